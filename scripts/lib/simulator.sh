# The simulated sensor for the scripts that run the window against it.
# Source it from a script that keeps the processes it starts in the array
# "pids" and ends them on exit.

# start_simulator BIN FOLDER [ARGUMENTS...]: starts BIN/velmar-sensor-sim with
# the arguments, its output in FOLDER/sim.out, and returns once it is ready,
# with its process in $sim_pid and its TCP port (empty without one) in
# $sim_tcp_port. When it ends before it is ready (a TCP port in use, a
# pseudo-terminal that cannot be had) or is not ready within 20 s, it says so
# on standard error with the simulator's own words and returns 1.
start_simulator() {
  local bin="$1" folder="$2"
  shift 2
  local out="$folder/sim.out"
  sim_pid="" sim_tcp_port=""
  if [ ! -x "$bin/velmar-sensor-sim" ]; then
    echo "the simulated sensor is missing: $bin/velmar-sensor-sim" >&2
    return 1
  fi
  "$bin/velmar-sensor-sim" "$@" > "$out" 2>&1 &
  sim_pid=$!
  pids+=("$sim_pid")
  for _ in $(seq 200); do
    if grep -qs '^READY' "$out"; then
      sim_tcp_port="$(sed -n 's/^TCP //p' "$out")"
      return 0
    fi
    kill -0 "$sim_pid" 2> /dev/null || break
    sleep 0.1
  done
  local status=""
  if kill -0 "$sim_pid" 2> /dev/null; then
    kill "$sim_pid" 2> /dev/null || true
    status="not ready within 20 s"
  else
    wait "$sim_pid" && status="ended" || status="ended with status $?"
  fi
  {
    echo "the simulated sensor did not start ($status):"
    sed 's/^/  /' "$out"
  } >&2
  return 1
}

# write_session_settings FOLDER PTY TCP_PORT: the window's configuration for a
# session against the simulator, in FOLDER (the session's $XDG_CONFIG_HOME):
# serial port 1 mapped to the simulator's pseudo-terminal, and a settings file
# that opens port 1 at 115200 baud and keeps the simulator's TCP address for
# the connection page. A settings file there is the one the window reads and
# writes, so the settings beside the program, and any sensor saved in them,
# stay out of the session.
write_session_settings() {
  local config="$1/velmar-vudad"
  mkdir -p "$config"
  printf '# written by scripts/run.sh: port 1 is the simulated sensor\n1 = %s\n' "$2" \
    > "$config/serial-ports.conf"
  printf '[CONNECTION]\nCOMM TYPE = 0\nRS232 PORT = 1\nRS232 BAUDRATE = 4\nIP ADDRESS = "127.0.0.1"\nPORT NUMBER = "%s"\n' \
    "${3:-5000}" > "$config/VELMAR-Vudad.ini"
}
