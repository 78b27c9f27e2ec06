#!/usr/bin/env bash
# Pictures of teaching from the cloud against the simulated sensor, for the
# README: the simulator starts taught on its surface, its RAM table then made
# tighter (TOL 40) through its control socket before the window reads it. The
# window runs under Xvfb and is driven with xdotool clicks like an operator
# would: the 2D view shows the cloud over its full ranges, RUN fills the
# cloud for a few seconds, STOP; on the teach page the
# active row becomes row 3 and FROM CLOUD proposes it from the cloud: the
# proposal window beside the main window, the proposal dashed in the 2D view
# (docs/teach-proposal.png). TAKE writes it into the grid, where it collides
# with row 5: the overlap list, the red cells and the red outlines
# (docs/row-overlap.png).
# Usage: scripts/teach-screenshots.sh [FOLDER]   (default docs/)
# XVFB_DISPLAY picks the virtual display's number (default 97), JOBS the
# build's parallel jobs (default all processors).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
. scripts/lib/display.sh

scripts/install-deps.sh run
cmake --preset release > /dev/null
cmake --build --preset release --target velmar-vudad velmar-sensor-sim vudad_uir \
  -j"${JOBS:-$(nproc)}"
bin="$root/build/release/bin"
out="${1:-$root/docs}"
mkdir -p "$out"

workdir="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  rm -rf "$workdir"
}
trap cleanup EXIT

start_virtual_display "${XVFB_DISPLAY:-97}" 1400x800

# sim_control COMMAND: one command to the simulator's control socket; prints
# its reply without the leading "OK ".
sim_control() {
  /usr/bin/python3 - "$workdir/control" "$1" << 'PYTHON'
import socket, sys
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.connect(sys.argv[1])
s.sendall((sys.argv[2] + "\n").encode())
reply = b""
while not reply.endswith(b"\n"):
    chunk = s.recv(65536)
    if not chunk:
        break
    reply += chunk
print(reply.decode().strip().removeprefix("OK").strip())
PYTHON
}

# A taught simulator on a pseudo-terminal that serial port 1 (the program's
# default line) is mapped to.
mkdir -p "$workdir/config/velmar-vudad"
"$bin/velmar-sensor-sim" --no-tcp --pty-link "$workdir/sensor-pty" --control "$workdir/control" \
  --taught > "$workdir/sim.out" 2>&1 &
pids+=("$!")
for _ in $(seq 50); do
  [ -e "$workdir/sensor-pty" ] && [ -S "$workdir/control" ] && break
  sleep 0.1
done
printf '1 = %s\n' "$workdir/sensor-pty" > "$workdir/config/velmar-vudad/serial-ports.conf"

# The taught rows of SET0 with TOL 40 (word 5 of each 8-word row, low byte first).
table="$(sim_control "get ram 2")"
tight="$(/usr/bin/python3 - "$table" << 'PYTHON'
import sys
words = bytearray.fromhex(sys.argv[1])
for row in range(21):
    at = (row * 8 + 5) * 2
    words[at:at + 2] = (40).to_bytes(2, "little")
print(words.hex().upper())
PYTHON
)"
sim_control "set ram 2 $tight" > /dev/null

# The program keeps its settings beside itself: a copy of the folder keeps the
# build's own settings file out of it.
cp -r "$bin" "$workdir/bin"
XDG_CONFIG_HOME="$workdir/config" "$workdir/bin/velmar-vudad" &
app=$!
pids+=("$app")
window="$(find_window 'VELMAR-Series CONTROL-PANEL')"
[ -n "$window" ] || { echo "no window" >&2; exit 1; }
sleep "${STARTUP_DELAY:-4}" # identification and GET of both sets

click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
shoot_window() {
  sleep "${SHOT_DELAY:-2}"
  import -window "${2:-$window}" "$out/$1"
  echo "$out/$1"
}

click 713 79  # the 2D view
click 788 362 # CLOUD on: the cloud's panel opens beside the window
cloud="$(find_window '^CLOUD$')"
[ -n "$cloud" ] || { echo "no cloud panel" >&2; exit 1; }
xdotool windowmove "$cloud" 830 600 # below the pictures
click 752 388 # SCALE off: the full ranges, where the whole proposal shows
click 150 79  # the TEACH-TABLE page
click 498 457 # RUN
sleep "${RUN_SECONDS:-6}"
click 556 457 # STOP
sleep 1
click 452 180 # ACTIVE ROW up: row 2
click 452 180 # and row 3
click 420 259 # FROM CLOUD
proposal="$(find_window '^TEACH FROM CLOUD$')"
[ -n "$proposal" ] || { echo "no proposal window" >&2; exit 1; }
xdotool windowmove "$proposal" 830 0 # beside the main window
sleep "${SHOT_DELAY:-2}"
# The two windows side by side on a light ground, tops aligned.
import -window "$window" "$workdir/main.png"
import -window "$proposal" "$workdir/proposal.png"
convert "$workdir/main.png" \( "$workdir/proposal.png" -background '#e8e8e8' -gravity east \
  -splice 8x0 \) -background '#e8e8e8' -gravity north +append "$out/teach-proposal.png"
echo "$out/teach-proposal.png"
xdotool mousemove --window "$proposal" 56 262 click 1 # TAKE
shoot_window row-overlap.png

kill -TERM "$app"
wait "$app" || true
