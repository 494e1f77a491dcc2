#!/usr/bin/env bash
# Builds the ThreadSanitizer build (-DKEM_TSAN=ON) and runs the tests that run several
# assessments at once on threads and compare their files with sequential runs. Any data
# race between runs fails the script. KEM_TSAN_DIR chooses the build directory.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir="${KEM_TSAN_DIR:-$top/build-tsan}"
cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEM_TEST_BUILD=ON \
  -DKEM_TSAN=ON >/dev/null
cmake --build "$dir" --target kem_tests_app
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
"$dir/tests/kem_tests_app" --gtest_filter='SweepRuns.*'
