#!/usr/bin/env bash
# The run command's simulated sensor: it starts and tells its TCP port; on a
# TCP port in use it says so on standard error and fails, leaving nothing
# running; the session's settings open the simulator and nothing else. And
# the README's simulator section names every fault kind the simulator takes,
# with its arguments. A virtual display whose number another X server holds
# is refused rather than shared.
# Usage: run_simulator_test.sh SOURCE_DIR BIN_DIR
set -uo pipefail
source_dir="$1"
bin="$2"
. "$source_dir/scripts/lib/simulator.sh"
. "$source_dir/scripts/lib/display.sh"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

workdir="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  rm -rf "$workdir"
}
trap cleanup EXIT
mkdir -p "$workdir/first" "$workdir/second"

# A simulator on a free port holds the port the second one is told to take.
start_simulator "$bin" "$workdir/first" --tcp-port 0 || fail "the first simulator did not start"
port="$sim_tcp_port"
[[ "$port" =~ ^[0-9]+$ ]] && [ "$port" -gt 0 ] || fail "no TCP port told: '$port'"

start_simulator "$bin" "$workdir/second" --tcp-port "$port" \
  --pty-link "$workdir/second/sensor-pty" 2> "$workdir/second/err"
status=$?
[ "$status" -eq 1 ] || fail "a port in use gave status $status"
grep -q "the simulated sensor did not start (ended with status 1)" "$workdir/second/err" ||
  fail "no reason on standard error: $(cat "$workdir/second/err")"
grep -q "cannot listen" "$workdir/second/err" ||
  fail "the simulator's own words are missing: $(cat "$workdir/second/err")"
if [ -n "$sim_pid" ] && kill -0 "$sim_pid" 2> /dev/null; then
  fail "the simulator that failed still runs"
fi

write_session_settings "$workdir/config" "$workdir/sensor-pty" "$port"
settings="$workdir/config/velmar-vudad/VELMAR-Vudad.ini"
grep -qx 'COMM TYPE = 0' "$settings" && grep -qx 'RS232 PORT = 1' "$settings" &&
  grep -qx "PORT NUMBER = \"$port\"" "$settings" &&
  grep -qx 'IP ADDRESS = "127.0.0.1"' "$settings" || fail "settings: $(cat "$settings")"
grep -qx "1 = $workdir/sensor-pty" "$workdir/config/velmar-vudad/serial-ports.conf" ||
  fail "port map: $(cat "$workdir/config/velmar-vudad/serial-ports.conf")"

# Every fault kind of the usage text, with its arguments, in the README's
# section on the simulator.
readme_section="$(sed -n '/^## The simulated sensor/,/^## /p' "$source_dir/README.md")"
kinds="$("$bin/velmar-sensor-sim" --help | sed -n '/^Fault kinds/,$p' |
  sed -n 's/^  \([a-z][^ ]*\( [A-Z]\+\)\?\( \[pause MS\]\)\?\)\( .*\)\?$/\1/p')"
[ "$(echo "$kinds" | wc -l)" -ge 12 ] || fail "fault kinds not found in --help: $kinds"
while read -r kind; do
  grep -qF "\`$kind\`" <<< "$readme_section" || fail "the README does not name \`$kind\`"
done <<< "$kinds"

# An X server on a free number of its own choosing holds that number.
if command -v Xvfb > /dev/null; then
  Xvfb -displayfd 3 -nolisten tcp 3> "$workdir/display" > /dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do grep -q '[0-9]' "$workdir/display" 2> /dev/null && break; sleep 0.1; done
  number="$(tr -dc 0-9 < "$workdir/display")"
  if [ -n "$number" ]; then
    (pids=() && start_virtual_display "$number" 640x480) 2> "$workdir/display-err"
    status=$?
    [ "$status" -eq 1 ] || fail "a display in use gave status $status"
    grep -q "the virtual display :$number is in use by another X server" "$workdir/display-err" ||
      fail "no reason for the display in use: $(cat "$workdir/display-err")"
  else
    fail "Xvfb told no display number"
  fi
fi

[ "$failures" -eq 0 ] && echo "all passed"
exit $((failures > 0))
