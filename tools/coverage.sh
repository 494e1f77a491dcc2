#!/usr/bin/env bash
# Builds the coverage build (-DKEM_COVERAGE=ON: g++ at -O0 with gcov's counters), runs the
# whole test suite in it and writes the coverage of the model (src/) and the tool (app/)
# with gcovr: <build>/coverage/index.html (every file, line by line), summary.txt (a line
# per file) and coverage.json (gcovr's own record), then prints the line and branch
# figures of src/ and app/. Branches that only throw an exception and those the compiler
# proves unreachable are left out of the branch figures (each call that may throw would
# otherwise count as a branch). KEM_COVERAGE_DIR chooses the build directory (default
# build-coverage).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/install-deps.sh"
dir="${KEM_COVERAGE_DIR:-$top/build-coverage}"
out="$dir/coverage"
CXX=g++ cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKEM_TEST_BUILD=ON \
  -DKEM_COVERAGE=ON >/dev/null
cmake --build "$dir"
# Counts of an earlier run would add to this one's.
find "$dir" -name '*.gcda' -delete
rm -rf "$out"
mkdir -p "$out"
# A test that runs the tool under a file size limit leaves it no room for its counts: libgcov's
# complaint goes to a file, not into the standard error the test compares.
export GCOV_ERROR_FILE="$out/gcov-errors.txt"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"

gcov_options=(--root "$top" --object-directory "$dir" -j "$(nproc)"
  --exclude-throw-branches --exclude-unreachable-branches)
gcovr "${gcov_options[@]}" --filter "$top/src/" --filter "$top/app/" \
  --json "$out/coverage.json" --html-details "$out/index.html" --txt "$out/summary.txt"
echo "coverage: $out/index.html"
for part in src app; do
  gcovr --root "$top" --add-tracefile "$out/coverage.json" --filter "$top/$part/" \
    --print-summary --output /dev/null |
    sed -n -E "s#^(lines|branches): *#coverage of $part/, \1: #p"
done
