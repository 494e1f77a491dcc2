#!/usr/bin/env bash
# Regenerates the field tables of docs/deck-format.md from the deck field table
# (src/deck/deck_fields.cpp). Usage: tools/gen-deck-doc.sh [build-dir]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="${1:-$top/build}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEM_TEST_BUILD=ON >/dev/null
fi
ninja -C "$build" tests/kem_tests_deck
KEM_WRITE_DECK_DOC=1 "$build/tests/kem_tests_deck" --gtest_filter='DeckDoc.*'
echo "docs/deck-format.md regenerated"
