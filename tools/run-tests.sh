#!/usr/bin/env bash
# Builds the test build (standard-library assertions on) and runs the whole test suite.
# With --sanitize, the same at -O0 with address and undefined-behaviour sanitizers, so
# the byte-exact reference tests also show that -O0 and -O2 give the same files.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/install-deps.sh"
dir="$top/build-test"
extra=()
build_type=RelWithDebInfo
if [ "${1:-}" = "--sanitize" ]; then
  dir="$top/build-sanitize"
  build_type=Debug
  extra=(-DKEM_SANITIZE=ON)
elif command -v mpicxx >/dev/null 2>&1; then
  extra=(-DKEM_BUILD_MPI=ON)  # kem-sweep-mpi, which a sweep test runs under mpirun
fi
cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" -DKEM_TEST_BUILD=ON \
  "${extra[@]}" >/dev/null
cmake --build "$dir"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
