#!/usr/bin/env bash
# Pictures of the control panel against the simulated sensor, for the README:
# VIDEO running on the video page, the spectrum page and the 2D view with its
# teach vectors; then the teach-table page with the taught table, and the 3D
# view after the calculation mode is set to 9.
# The simulator starts taught on its surface (--taught), the window runs under
# Xvfb and is driven with xdotool clicks like an operator would.
# Usage: scripts/screenshots.sh [FOLDER]   (default docs/)
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

scripts/install-deps.sh run
cmake --preset release > /dev/null
cmake --build --preset release --target velmar-vudad velmar-sensor-sim vudad_uir -j"$(nproc)"
bin="$root/build/release/bin"
out="${1:-$root/docs}"
mkdir -p "$out"

workdir="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$workdir"
}
trap cleanup EXIT

# Serial port 1, the program's default line, is the simulator's pseudo-terminal.
"$bin/velmar-sensor-sim" --no-tcp --pty-link "$workdir/sensor-pty" --taught \
  > "$workdir/sim.out" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -e "$workdir/sensor-pty" ] && break; sleep 0.1; done
export XDG_CONFIG_HOME="$workdir/config"
mkdir -p "$XDG_CONFIG_HOME/velmar-vudad"
printf '1 = %s\n' "$workdir/sensor-pty" > "$XDG_CONFIG_HOME/velmar-vudad/serial-ports.conf"

display=":${XVFB_DISPLAY:-96}"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp > /dev/null 2>&1 &
pids+=($!)
export DISPLAY="$display"
for _ in $(seq 50); do xdpyinfo > /dev/null 2>&1 && break; sleep 0.1; done

# The program keeps its settings beside itself: a copy of the folder keeps
# the build's own settings file out of it.
cp -r "$bin" "$workdir/bin"
"$workdir/bin/velmar-vudad" &
app=$!
pids+=("$app")
window=""
for _ in $(seq 100); do
  window="$(xdotool search --name 'VELMAR-Series CONTROL-PANEL' 2> /dev/null | head -n 1 || true)"
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no window" >&2; exit 1; }
sleep "${STARTUP_DELAY:-4}"  # identification and GET of both sets

# Places in the 820 x 548 window: the VIDEO button and the graph tabs.
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
shoot() {
  sleep "${SHOT_DELAY:-2}"
  import -window "$window" "$out/$1"
  echo "$out/$1"
}
click 662 79  # the VIDEO page
click 614 456 # VIDEO
shoot video-page.png
click 596 79  # the SPECTRA page
shoot spectrum-page.png
click 713 79  # the 2D view
shoot view-2d.png
click 556 457 # STOP
click 150 79  # the TEACH-TABLE page
shoot teach-table.png
click 30 79   # the PARA-1 page
click 281 143 # the calculation mode's list, picked by keys as an operator may
xdotool key --window "$window" Home Down Down Down Down Down Down Down Down Down Return
shoot view-3d.png
kill -TERM "$app"
wait "$app" || true
