# A virtual display for the scripts that run the window without a screen.
# Source it from a script that keeps the processes it starts in the array
# "pids" and ends them on exit.

# start_virtual_display NUMBER WIDTHxHEIGHT: starts Xvfb on :NUMBER, exports
# DISPLAY and returns once the display answers (at most 5 s). A number another
# X server holds is refused: the window would open on that server instead.
start_virtual_display() {
  local display=":$1"
  if [ -e "/tmp/.X$1-lock" ] || [ -e "/tmp/.X11-unix/X$1" ]; then
    echo "the virtual display $display is in use by another X server; set XVFB_DISPLAY to a free number" >&2
    return 1
  fi
  Xvfb "$display" -screen 0 "$2x24" -nolisten tcp > /dev/null 2>&1 &
  local xvfb=$!
  pids+=("$xvfb")
  export DISPLAY="$display"
  for _ in $(seq 50); do
    if ! kill -0 "$xvfb" 2> /dev/null; then
      echo "the virtual display $display could not start; set XVFB_DISPLAY to a free number" >&2
      return 1
    fi
    xdpyinfo > /dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "no virtual display on $display" >&2
  return 1
}

# find_window NAME: prints the id of the first window whose name matches the
# pattern NAME, waiting for it at most 10 s; prints nothing if none came.
find_window() {
  local window=""
  for _ in $(seq 100); do
    window="$(xdotool search --name "$1" 2> /dev/null | head -n 1 || true)"
    [ -n "$window" ] && break
    sleep 0.1
  done
  echo "$window"
}
