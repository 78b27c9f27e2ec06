#!/usr/bin/env bash
# Installs what is needed, builds, starts the simulated sensor and runs the
# control panel against it. Without a display the window runs under Xvfb and a
# screenshot is saved to build/screenshots/main-window.png.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
. scripts/lib/display.sh

scripts/install-deps.sh run

cmake --preset release > /dev/null
cmake --build --preset release -j"$(nproc)"
bin="$root/build/release/bin"

# The simulated sensor on TCP port 5000 and on a pseudo-terminal that serial
# port 1 is mapped to, so the program finds a sensor with its default settings.
workdir="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$workdir"
}
trap cleanup EXIT

if [ -x "$bin/velmar-sensor-sim" ]; then
  "$bin/velmar-sensor-sim" --tcp-port "${SIM_TCP_PORT:-5000}" --pty \
    --pty-link "$workdir/sensor-pty" > "$workdir/sim.out" 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do [ -e "$workdir/sensor-pty" ] && break; sleep 0.1; done
  if [ -e "$workdir/sensor-pty" ]; then
    # The user's own configuration folder is left alone: this session has one of its own.
    export XDG_CONFIG_HOME="$workdir/config"
    mkdir -p "$XDG_CONFIG_HOME/velmar-vudad"
    printf '# written by scripts/run.sh: port 1 is the simulated sensor\n1 = %s\n' \
      "$workdir/sensor-pty" > "$XDG_CONFIG_HOME/velmar-vudad/serial-ports.conf"
    echo "simulated sensor: $(head -n 2 "$workdir/sim.out" | tr '\n' ' ')"
  fi
fi

if [ -n "${DISPLAY:-}" ]; then
  "$bin/velmar-vudad"
  exit $?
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
  wait "$app" || echo "velmar-vudad ended with status $?"
  exit 1
fi
