#!/usr/bin/env bash
# Builds the model and runs the sample assessment of examples/small-site in build/sample.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/install-deps.sh"
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKEM_BUILD_TESTS=OFF >/dev/null
cmake --build "$top/build" --target kem
sample="${1:-small-site}"
run="$top/build/sample/$sample"
rm -rf "$run" && mkdir -p "$run"
cp "$top/examples/$sample"/* "$run/"
"$top/build/kem" "$run"
echo "report: $run/KEM.OUT"
echo "results: $run/KEM.GRP"
