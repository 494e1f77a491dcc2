#!/usr/bin/env bash
# Builds the ThreadSanitizer build (-DKEM_TSAN=ON) and runs the whole test suite in it.
# The tests it is there for run several assessments at once in one process and compare
# their files with sequential runs: the threaded sweeps (SweepRuns.*, SweepCommand.*,
# SweepManifest.*: run_sweep and `kem sweep --jobs N` in the test process) and
# RunApi.RunsInDifferentDirectoriesMayRunAtOnce (run_assessment on several threads);
# BoundedInput.DeckOnANamedPipeRunsThroughTheToolAndTheLibrary feeds a run's deck from
# another thread. The rest costs a few seconds more and covers every thread that a later
# test starts. Any data race fails the script. KEM_TSAN_DIR chooses the build directory.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/install-deps.sh"
dir="${KEM_TSAN_DIR:-$top/build-tsan}"
cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEM_TEST_BUILD=ON \
  -DKEM_TSAN=ON >/dev/null
cmake --build "$dir"
# halt_on_error: the first race ends the test process with a failure.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
