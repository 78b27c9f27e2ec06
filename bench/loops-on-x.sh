#!/usr/bin/env bash
# Runs the loop benchmarks (run_loop_bench, video_loop_bench) with the window
# shown on a real X server: a private Xvfb on a display number it picks
# itself, ended again when they are done. Xvfb is installed with apt-get when
# it is missing. The benchmarks are taken from the folder given (default:
# build/release/bin); further arguments name which of them to run.
#
#   bench/loops-on-x.sh [BIN_DIR] [run_loop_bench] [video_loop_bench]
set -euo pipefail

bin=${1:-build/release/bin}
shift || true
benches=("$@")
[ ${#benches[@]} -gt 0 ] || benches=(run_loop_bench video_loop_bench)

if ! command -v Xvfb >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get install -y xvfb >/dev/null
fi

workdir=$(mktemp -d)
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$workdir"
}
trap cleanup EXIT

# Xvfb writes the display number it took to descriptor 3 once it is ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$workdir/display" \
  2>"$workdir/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$workdir/display" ] && break
  sleep 0.1
done
if [ ! -s "$workdir/display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$workdir/xvfb.log" >&2
  exit 1
fi
display=":$(tr -d '[:space:]' <"$workdir/display")"

status=0
for bench in "${benches[@]}"; do
  echo "== $bench on X server $display"
  DISPLAY=$display QT_QPA_PLATFORM=xcb "$bin/$bench" || status=$?
done
exit $status
