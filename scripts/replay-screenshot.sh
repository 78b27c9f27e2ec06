#!/usr/bin/env bash
# The picture of the window playing back a capture, for the README: the
# window test's capture of a session against the simulated sensor
# (identification and VIDEO) is kept, the window starts on it under Xvfb
# (velmar-vudad --replay), shows the teach-table page and the video page, and
# VIDEO is pressed: the passes the capture holds play at a two-hundredth of their
# recorded pace, and the picture is taken while they play, the window's title
# (which Xvfb draws no frame for) above it.
# Usage: scripts/replay-screenshot.sh [FOLDER]   (default docs/)
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
. scripts/lib/display.sh

cmake --preset debug > /dev/null
cmake --build --preset debug --target velmar-vudad test_app vudad_uir -j4
bin="$root/build/debug/bin"
out="${1:-$root/docs}"
mkdir -p "$out"

workdir="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$workdir"
}
trap cleanup EXIT

capture="$workdir/window.pcapng"
VUDAD_KEEP_REPLAY_CAPTURE="$capture" QT_QPA_PLATFORM=offscreen \
  "$bin/test_app" --gtest_filter=WindowReplayTest.Video* > "$workdir/test.out" 2>&1 ||
  { cat "$workdir/test.out" >&2; exit 1; }
[ -s "$capture" ] || { echo "the test kept no capture" >&2; exit 1; }

start_virtual_display "${XVFB_DISPLAY:-97}" 1024x768
mkdir -p "$workdir/config/velmar-vudad"
cp -r "$bin" "$workdir/bin"
XDG_CONFIG_HOME="$workdir/config" "$workdir/bin/velmar-vudad" --replay "$capture" --speed 0.005 &
app=$!
pids+=("$app")
window="$(find_window 'REPLAY of window.pcapng')"
[ -n "$window" ] || { echo "no window" >&2; exit 1; }
sleep "${STARTUP_DELAY:-15}"  # identification and both sets, slowed down too
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
click 150 79  # the TEACH-TABLE page: the record display
click 662 79  # the VIDEO page
click 614 456 # VIDEO
sleep "${SHOT_DELAY:-2}"
title="$(xdotool getwindowname "$window")"
import -window "$window" "$workdir/shot.png"
convert "$workdir/shot.png" -background '#3c3c3c' -fill white -font DejaVu-Sans -pointsize 14 \
  -gravity north -splice 0x26 -annotate +0+5 "$title" "$out/replay-window.png"
echo "$out/replay-window.png"
kill -TERM "$app"
wait "$app" || true
