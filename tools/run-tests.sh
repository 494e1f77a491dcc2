#!/usr/bin/env bash
# Builds the test build (standard-library assertions on) and runs the whole test suite.
# With --sanitize, the same at -O0 with address and undefined-behaviour sanitizers, so
# the byte-exact reference tests also show that -O0 and -O2 give the same files. With
# --release, the same in the shipped build (Release: -O3 and link-time optimisation, no
# standard-library assertions), so the tests also cover the code that users run.
# The test and the shipped builds also build the Python package and run its tests.
# KEM_BUILD_DIR chooses the build directory (default build-test, build-sanitize,
# build-release).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/install-deps.sh"
dir="$top/build-test"
extra=()
build_type=RelWithDebInfo
test_build=ON
mpi=0
case "${1:-}" in
  --sanitize)
    dir="$top/build-sanitize"
    build_type=Debug
    extra=(-DKEM_SANITIZE=ON)
    ;;
  --release)
    dir="$top/build-release"
    build_type=Release
    test_build=OFF
    mpi=1
    ;;
  *) mpi=1 ;;
esac
dir="${KEM_BUILD_DIR:-$dir}"
if [ "$mpi" = 1 ] && command -v mpicxx >/dev/null 2>&1; then
  extra=(-DKEM_BUILD_MPI=ON)  # kem-sweep-mpi, which a sweep test runs under mpirun
fi
if [ "$mpi" = 1 ]; then
  # The Python package and its pytest suite, for Debian's interpreter (its pandas).
  extra+=(-DKEM_BUILD_PYTHON=ON -DPython3_EXECUTABLE=/usr/bin/python3)
fi
cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" -DKEM_TEST_BUILD="$test_build" \
  "${extra[@]}" >/dev/null
cmake --build "$dir"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
