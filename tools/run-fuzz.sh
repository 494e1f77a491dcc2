#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ (clang++, address and undefined-behaviour
# sanitizers) and runs each on its seed corpus for a bounded time, all at once. Fails when
# a target finds a crash, a leak, a hang or a broken property; the input that shows it is
# kept in <build>/fuzz-findings/ and becomes a regression test.
#
#   tools/run-fuzz.sh [SECONDS]   seconds per target (default $KEM_FUZZ_SECONDS, else 60)
#   tools/run-fuzz.sh --sweep     then also every field of the reference decks set to edge
#                                 values one at a time (fuzz/sweep_fields.py), run once each
#   KEM_FUZZ_TARGETS="fuzz_run"   run only these targets
#   KEM_FUZZ_BUILD_DIR=DIR        build directory (default build-fuzz)
#
# New inputs found while fuzzing go to a scratch corpus that is removed at the end; the
# seed corpora in fuzz/corpus/ stay as they are (fuzz/make_corpus.py writes them).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
sweep=0
if [ "${1:-}" = "--sweep" ]; then
  sweep=1
  shift
fi
seconds=${1:-${KEM_FUZZ_SECONDS:-60}}
dir=${KEM_FUZZ_BUILD_DIR:-$top/build-fuzz}
read -r -a targets <<<"${KEM_FUZZ_TARGETS:-fuzz_number_field fuzz_input_record fuzz_deck_reader fuzz_climate_file fuzz_run fuzz_format fuzz_deck_toml}"

"$top/tools/install-deps.sh"
CXX=clang++ cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKEM_TEST_BUILD=ON -DKEM_BUILD_FUZZ=ON -DKEM_BUILD_TESTS=OFF >/dev/null
cmake --build "$dir" --target fuzz_targets

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
findings="$dir/fuzz-findings"
mkdir -p "$findings"
for t in "${targets[@]}"; do
  mkdir -p "$work/$t"
  # -timeout: one input running longer is a hang; -rss_limit_mb: a runaway allocation.
  "$dir/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=20000 \
    -dict="$top/fuzz/deck.dict" -print_final_stats=1 -artifact_prefix="$findings/$t-" \
    "$work/$t" "$top/fuzz/corpus/$t" >"$work/$t.log" 2>&1 &
  echo $! >"$work/$t.pid"
done

status=0
for t in "${targets[@]}"; do
  if wait "$(cat "$work/$t.pid")"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$t.log")
    echo "$t: no finding in ${seconds} s, ${runs:-?} executions"
  else
    status=1
    echo "$t: FINDING (input kept in $findings/)"
    grep -E 'ERROR|runtime error|SUMMARY|fuzz:|Assertion|Test unit written' "$work/$t.log" | head -20
    tail -40 "$work/$t.log"
  fi
done
if [ "$sweep" = 1 ]; then
  python3 "$top/fuzz/sweep_fields.py" "$work/sweep" >/dev/null
  if "$dir/fuzz/fuzz_run" -runs=0 -timeout=20 -rss_limit_mb=2048 \
    -artifact_prefix="$findings/sweep-" "$work/sweep" >"$work/sweep.log" 2>&1; then
    echo "sweep: no finding in $(ls "$work/sweep" | wc -l) decks"
  else
    status=1
    echo "sweep: FINDING (input kept in $findings/)"
    tail -40 "$work/sweep.log"
  fi
fi
exit "$status"
