#!/usr/bin/env bash
# Pictures of the control panel against the simulated sensor, for the README:
# VIDEO running on the video page, the spectrum page and the 2D view with its
# teach vectors; then the teach-table page with the taught table, the 3D view
# after the calculation mode is set to 9, and the recorder page opened with
# Ctrl+R. Then the frame log, opened with Ctrl+L, during RUN against a
# simulator that answers now and then with an error reply, with the bytes of
# that reply shown. Then the 3D view again with the window drawn at 150 % and
# at 200 % (QT_SCALE_FACTOR), where small texts are most at risk. Last the
# connection page during RUN over TCP with "reconnect automatically" on, the
# simulator killed: the status line counts down to the next try. Then the
# compare window and SEND's preview, after the simulator's RAM was changed
# through its control socket. Between the first two sessions, RUN with the
# cloud of records shown on the 2D view, and the cloud's panel.
# The simulator starts taught on its surface (--taught), the window runs under
# Xvfb and is driven with xdotool clicks and keys like an operator would.
# Usage: scripts/screenshots.sh [FOLDER]   (default docs/)
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
. scripts/lib/display.sh
. scripts/lib/simulator.sh

scripts/install-deps.sh run
cmake --preset release > /dev/null
cmake --build --preset release --target velmar-vudad velmar-vudad-cli velmar-sensor-sim vudad_uir \
  -j"$(nproc)"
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

# A screen large enough for the window at 200 % (1640 x 1096).
start_virtual_display "${XVFB_DISPLAY:-96}" 1800x1200

# One session: a taught simulator on a pseudo-terminal that serial port 1 (the
# program's default line) is mapped to, and the window at a scale factor.
# Arguments after the factor go to the simulator. With $over_tcp set to 1 the
# simulator serves TCP on a free port instead, and the settings file points
# the window there, with $settings_extra added to its CONNECTION section.
# Sets $window and $scale; end_session ends both.
sim="" app="" window="" scale=1 sessions=0 over_tcp=0 settings_extra=""
start_session() {
  scale="$1"
  shift
  sessions=$((sessions + 1))
  local dir="$workdir/session-$sessions"
  mkdir -p "$dir/config/velmar-vudad"
  local line=(--no-tcp --pty-link "$dir/sensor-pty")
  [ "$over_tcp" = 1 ] && line=(--tcp-port 0)
  "$bin/velmar-sensor-sim" "${line[@]}" --taught "$@" > "$dir/sim.out" 2>&1 &
  sim=$!
  pids+=("$sim")
  for _ in $(seq 50); do
    [ -e "$dir/sensor-pty" ] || grep -q '^READY' "$dir/sim.out" && break
    sleep 0.1
  done
  printf '1 = %s\n' "$dir/sensor-pty" > "$dir/config/velmar-vudad/serial-ports.conf"
  # The program keeps its settings beside itself: a copy of the folder keeps
  # the build's own settings file out of it, and each session starts afresh.
  cp -r "$bin" "$dir/bin"
  if [ "$over_tcp" = 1 ]; then
    local port
    port="$(sed -n 's/^TCP //p' "$dir/sim.out")"
    printf '[CONNECTION]\nCOMM TYPE = 1\nIP ADDRESS = "127.0.0.1"\nPORT NUMBER = "%s"\n%s' \
      "$port" "$settings_extra" > "$dir/bin/VELMAR-Vudad.ini"
  fi
  XDG_CONFIG_HOME="$dir/config" QT_SCALE_FACTOR="$scale" "$dir/bin/velmar-vudad" &
  app=$!
  pids+=("$app")
  window="$(find_window 'VELMAR-Series CONTROL-PANEL')"
  [ -n "$window" ] || { echo "no window" >&2; exit 1; }
  sleep "${STARTUP_DELAY:-4}"  # identification and GET of both sets
}
end_session() {
  kill -TERM "$app"
  wait "$app" || true
  kill "$sim" 2> /dev/null || true
  wait "$sim" 2> /dev/null || true
}

# Places in the 820 x 548 window, drawn larger by the session's scale factor.
click() {
  local x y
  x="$(awk -v v="$1" -v s="$scale" 'BEGIN { printf "%d", v * s }')"
  y="$(awk -v v="$2" -v s="$scale" 'BEGIN { printf "%d", v * s }')"
  xdotool mousemove --window "$window" "$x" "$y" click 1
}
# shoot NAME [WINDOW]: the main window unless another is named.
shoot() {
  sleep "${SHOT_DELAY:-2}"
  import -window "${2:-$window}" "$out/$1"
  echo "$out/$1"
}
# Calculation mode 9 on the first parameter page, picked by keys as an operator
# may; the 3D view comes to the front.
show_3d_view() {
  click 30 79   # the PARA-1 page
  click 281 143 # the calculation mode's list
  xdotool key --window "$window" Home Down Down Down Down Down Down Down Down Down Return
}

start_session 1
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
show_3d_view
shoot view-3d.png
xdotool key --window "$window" ctrl+r
shoot recorder-page.png
end_session

# RUN with the cloud of records shown on the 2D view; the cloud's panel,
# beside the main window, with its statistics.
start_session 1
click 713 79  # the 2D view
click 770 359 # its CLOUD switch
cloud="$(find_window '^CLOUD$')"
[ -n "$cloud" ] || { echo "no cloud panel" >&2; exit 1; }
xdotool windowmove "$cloud" 830 0 # beside the main window
click 498 457 # RUN
sleep 8       # the cloud fills, the surface drifts
shoot cloud-run.png
shoot cloud-statistics.png "$cloud"
click 556 457 # STOP
end_session

# About one record in 30 answered with error reply 3, which ends RUN; the
# seed makes it the same record every time.
start_session 1 --fault "error 3 order 8 random 3 seed 5"
xdotool key --window "$window" ctrl+l
log="$(find_window '^FRAME LOG$')"
[ -n "$log" ] || { echo "no frame log" >&2; exit 1; }
xdotool windowmove "$log" 830 0 # beside the main window
click 498 457                   # RUN
sleep 3
# The last frame, the error reply that ended RUN, picked to show its bytes.
xdotool mousemove --window "$log" 200 40 click 1
xdotool key --window "$log" ctrl+End
shoot frame-log.png "$log"
end_session

for factor in 1.5 2; do
  start_session "$factor"
  show_3d_view
  shoot "main-window-$(awk -v s="$factor" 'BEGIN { printf "%d", s * 100 }').png"
  end_session
done

# RUN over TCP with "reconnect automatically" on; the simulator is killed as a
# sensor that loses its power, and nothing answers on its port any more: the
# connection page shows the check box and the log of the tries, the status
# line the countdown to the next one (1 s, 2 s, then 4 s).
over_tcp=1 settings_extra=$'AUTO RECONNECT = 1\n'
start_session 1
click 498 457 # RUN
sleep 2
kill -KILL "$sim"
wait "$sim" 2> /dev/null || true # its end was asked for, not news
click 297 79 # the CONNECTION page
sleep 3.5
shoot reconnect-countdown.png
end_session

# sim_control SOCKET COMMAND: one command to the simulator's control socket;
# prints its reply without the leading "OK ".
sim_control() {
  /usr/bin/python3 - "$1" "$2" << 'PYTHON'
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

# A parameter file of the taught sensor's EEPROM with one tolerance changed,
# from a simulator of its own.
mkdir -p "$workdir/file-sim"
start_simulator "$bin" "$workdir/file-sim" --tcp-port 0 --taught
para="$workdir/night-shift.ini"
"$bin/velmar-vudad-cli" --tcp "127.0.0.1:$sim_tcp_port" get --from eeprom --out "$para"
kill "$sim_pid"
sed -i '0,/^Tolerance = .*/s//Tolerance = 9\r/' "$para"

# The window reads the sets from RAM at its start; then RAM changes under it
# (SET0's Power and Calc-Mode, the exposure time of its teach row 2), as
# another program might change it. COMPARE... on the connection page shows
# RAM, EEPROM and the file; SEND then asks whether to write its set back.
over_tcp=0 settings_extra=""
control="$workdir/control"
start_session 1 --control "$control"
set0="$(sim_control "$control" "get ram 0")"
sim_control "$control" "set ram 0 F401${set0:4:16}0500${set0:24}" > /dev/null
table0="$(sim_control "$control" "get ram 2")"
sim_control "$control" "set ram 2 ${table0:0:48}0C00${table0:52}" > /dev/null
click 297 79  # the CONNECTION page
click 390 110 # COMPARE...
compare="$(find_window '^COMPARE PARAMETERS$')"
[ -n "$compare" ] || { echo "no compare window" >&2; exit 1; }
xdotool windowmove "$compare" 830 0 # beside the main window
sleep 1
xdotool mousemove --window "$compare" 166 438 click 1 # FILE...
sleep 2
xdotool type --delay 20 "$para"
xdotool key Return
shoot compare-window.png "$compare"
click 730 457 # SEND
preview="$(find_window '^SEND!$')"
[ -n "$preview" ] || { echo "no SEND preview" >&2; exit 1; }
shoot send-preview.png "$preview"
xdotool key Escape # nothing is sent
end_session
