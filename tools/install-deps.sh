#!/usr/bin/env bash
# Installs what the build and the tests need on a fresh Debian machine; does nothing when
# everything is already there.
set -euo pipefail
need=()
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
for pkg in g++ clang libclang-rt-14-dev cmake ninja-build libgtest-dev libgmock-dev libbenchmark-dev gfortran \
           clang-format python3 libcli11-dev nlohmann-json3-dev libxlsxwriter-dev \
           libtomlplusplus-dev libssl-dev libopenmpi-dev openmpi-bin chromium nodejs gcovr \
           poppler-utils pybind11-dev python3-pybind11 python3-pandas python3-numpy \
           python3-matplotlib python3-pytest; do
  have "$pkg" || need+=("$pkg")
done
# The Python package: pybind11 builds it for Debian's python3; pandas holds its tables,
# matplotlib draws the examples' charts and pytest runs its tests.
# poppler-utils reads and renders the run report's PDF in its print test.
# npm installs the run report's charting library in the build; some nodejs packages bring it.
command -v npm >/dev/null 2>&1 || need+=(npm)
if [ ${#need[@]} -gt 0 ]; then
  echo "installing: ${need[*]}" >&2
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${need[@]}" >/dev/null
fi
