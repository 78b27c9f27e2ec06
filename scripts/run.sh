#!/usr/bin/env bash
# Installs what is needed, builds, starts the simulated sensor and runs the
# control panel against it. Without a display the window runs under Xvfb and a
# screenshot is saved to build/screenshots/main-window.png.
# Ends with status 1, and says why on standard error, when the simulator
# cannot start (its TCP port in use) or the window ends before the screenshot;
# with a display, with the window's own status when that is not 0.
# Environment: SIM_TCP_PORT (default 5000; 0 picks a free one), XVFB_DISPLAY
# (the virtual display's number, default 97), SCREENSHOT_DELAY (seconds before
# the screenshot, default 5).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
. scripts/lib/display.sh
. scripts/lib/simulator.sh

scripts/install-deps.sh run

cmake --preset release > /dev/null
cmake --build --preset release -j"$(nproc)"
bin="$root/build/release/bin"

# The simulated sensor on TCP port 5000 (SIM_TCP_PORT) and on a
# pseudo-terminal that serial port 1 is mapped to. The window gets a settings
# folder of its own for the session ($XDG_CONFIG_HOME), with a settings file
# that opens that port: a sensor saved beside the program is never the one it
# connects to, and the settings there stay as they are.
workdir="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  # The window saves its settings as it ends: into the session's folder, so
  # that goes only after it.
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$workdir"
}
trap cleanup EXIT

start_simulator "$bin" "$workdir" --tcp-port "${SIM_TCP_PORT:-5000}" \
  --pty-link "$workdir/sensor-pty" || exit 1
export XDG_CONFIG_HOME="$workdir/config"
write_session_settings "$XDG_CONFIG_HOME" "$workdir/sensor-pty" "$sim_tcp_port"
echo "simulated sensor: $(head -n 2 "$workdir/sim.out" | tr '\n' ' ')"

if [ -n "${DISPLAY:-}" ]; then
  status=0
  "$bin/velmar-vudad" || status=$?
  [ "$status" -eq 0 ] || echo "velmar-vudad ended with status $status" >&2
  exit "$status"
fi

# No display: a virtual one, a screenshot of the window, then the program ends.
start_virtual_display "${XVFB_DISPLAY:-97}" 1024x768
"$bin/velmar-vudad" &
app=$!
pids+=("$app")
window="$(find_window 'VELMAR-Series CONTROL-PANEL')"
sleep "${SCREENSHOT_DELAY:-5}" # identification and GET of both sets
mkdir -p "$root/build/screenshots"
shot="$root/build/screenshots/main-window.png"
if kill -0 "$app" 2>/dev/null; then
  import -window "${window:-root}" "$shot"
  echo "screenshot of the window: $shot"
else
  wait "$app" || echo "velmar-vudad ended with status $?" >&2
  exit 1
fi
