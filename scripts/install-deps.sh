#!/usr/bin/env bash
# Installs the distribution packages the build, the tests and the run command need.
# Usage: scripts/install-deps.sh [build|run|test|package]
#   build: what building alone needs; package: that and what CPack's Debian package needs
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-tools-dev qt6-tools-dev-tools libqt6uitools6 libqt6opengl6-dev libgl-dev
  libfftw3-dev libmosquitto-dev libssl-dev nlohmann-json3-dev libmodbus-dev libprotobuf-dev
  protobuf-compiler
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core
)
case "${1:-test}" in
  run) packages+=(xvfb xauth imagemagick x11-utils xdotool) ;;
  test) packages+=(clang libclang-rt-14-dev mosquitto mosquitto-clients openssl xvfb) ;;
  package) packages+=(file dpkg-dev) ;;
esac
# The capture dissector's test decodes captures with Wireshark's own tshark.
if [ "${1:-test}" = test ]; then packages+=(tshark); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
