#!/usr/bin/env bash
# Proves the Debian package on this machine (meant for a fresh root: run it
# through fresh-check): builds it, removes every build dependency again so
# that only what the package declares can make it work, installs it with apt,
# asks both programs for their version, and starts the window under Xvfb from
# the desktop entry's command against the installed simulated sensor. The
# window must come up and identify the sensor.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/display.sh

deb="$(scripts/package.sh | tail -n 1)"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive

# Nothing of the build may be left to help the package along.
"${sudo_cmd[@]}" apt-get purge -y -qq qt6-base-dev qt6-tools-dev qt6-tools-dev-tools \
  libqt6uitools6 libqt6opengl6-dev libgl-dev libfftw3-dev libmosquitto-dev libmodbus-dev \
  libprotobuf-dev protobuf-compiler > /dev/null
"${sudo_cmd[@]}" apt-get autoremove --purge -y -qq > /dev/null
if dpkg-query -W -f='${Status}\n' libqt6widgets6 libfftw3-double3 libmosquitto1 libmodbus5 \
  libprotobuf32 2>/dev/null | grep -q "ok installed"; then
  echo "package-check: the build's libraries are still installed" >&2
  exit 1
fi

"${sudo_cmd[@]}" apt-get install -y -qq "./$deb" > /dev/null
velmar-vudad --version
velmar-vudad-cli --version
velmar-sensor-sim --help > /dev/null
grep -q '^Exec=velmar-vudad$' /usr/share/applications/velmar-vudad.desktop
test -s /usr/share/icons/hicolor/scalable/apps/velmar-vudad.svg
test -s "/usr/share/doc/velmar-vudad/examples/velmar-vudad-cli@.service"
test -s /usr/share/doc/velmar-vudad/modbus-registers.csv
dpkg -L velmar-vudad | grep -q '^/usr/lib/.*/wireshark/plugins/velmar-vudad\.lua$'

# The window against the simulated sensor, as an operator starts it from the menu.
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends xvfb xauth x11-utils xdotool socat > /dev/null
workdir="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$workdir"
}
trap cleanup EXIT

velmar-sensor-sim --tcp-port 0 --control "$workdir/control" > "$workdir/sim.out" 2>&1 &
pids+=($!)
for _ in $(seq 50); do grep -q READY "$workdir/sim.out" && break; sleep 0.1; done
port="$(awk '/^TCP / {print $2}' "$workdir/sim.out")"
[ -n "$port" ] || { echo "package-check: the simulated sensor did not start" >&2; exit 1; }

export XDG_CONFIG_HOME="$workdir/config"
mkdir -p "$XDG_CONFIG_HOME/velmar-vudad"
printf '[CONNECTION]\nCOMM TYPE = 1\nIP ADDRESS = "127.0.0.1"\nPORT NUMBER = "%s"\n' "$port" \
  > "$XDG_CONFIG_HOME/velmar-vudad/VELMAR-Vudad.ini"

start_virtual_display "${XVFB_DISPLAY:-97}" 1024x768

velmar-vudad &
app=$!
pids+=("$app")
window="$(find_window 'VELMAR-Series CONTROL-PANEL')"
[ -n "$window" ] || { echo "package-check: no window" >&2; exit 1; }
# Identified: the sensor was asked for its version and hardware and both sets were read.
orders=""
for _ in $(seq 100); do
  orders="$(echo "get log" | socat - "UNIX-CONNECT:$workdir/control")"
  case "$orders" in *"10:0"*"2:1"*"2:0"*) break ;; esac
  sleep 0.1
done
case "$orders" in
  *"10:0"*"2:1"*"2:0"*) ;;
  *) echo "package-check: the window did not identify the sensor (orders: $orders)" >&2; exit 1 ;;
esac
kill -TERM "$app"
wait "$app" 2> /dev/null || true
# The command line finds the same sensor, and captures the line for Wireshark:
# tshark decodes it with the dissector the package installed.
velmar-vudad-cli --tcp "127.0.0.1:$port" --capture "$workdir/line.pcapng" identify
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends tshark > /dev/null
decoded="$(tshark -r "$workdir/line.pcapng" 2> /dev/null)"
case "$decoded" in
  *"VUDAD"*"out ECHO (5)"*"in ECHO (5)"*"answered"*) ;;
  *) echo "package-check: tshark did not decode the capture with the dissector: $decoded" >&2; exit 1 ;;
esac
# ... and serves it over Modbus TCP with the libmodbus the package declares.
velmar-vudad-cli --tcp "127.0.0.1:$port" serve --modbus 0 --count 20
echo "package-check: installed, the window came up and identified the sensor, so did the command line; tshark decoded its capture, and serve served Modbus TCP"
