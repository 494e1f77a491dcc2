#!/usr/bin/env bash
# Checks that every C++ source and header of src, app, include, tests, bench, fuzz and
# examples/api is as clang-format 14 writes it with the repository's .clang-format. Lists
# the files that differ and fails; `tools/check-format.sh --fix` rewrites them instead.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
fix=0
if [ "${1:-}" = "--fix" ]; then
  fix=1
fi

"$top/tools/install-deps.sh"
format=clang-format-14
command -v "$format" >/dev/null 2>&1 || format=clang-format
# Another major version lays out some constructs differently: the check needs 14.
if ! "$format" --version | grep -q 'version 14\.'; then
  echo "check-format: needs clang-format 14, found: $("$format" --version)" >&2
  exit 2
fi

folders=()
for d in src app include tests bench fuzz examples/api; do
  [ -d "$d" ] && folders+=("$d")
done
mapfile -t files < <(find "${folders[@]}" -type f \
  \( -name '*.cpp' -o -name '*.cc' -o -name '*.h' -o -name '*.hpp' \) | LC_ALL=C sort)

# One clang-format per file, on every core; the names of those that differ, sorted.
mapfile -t differ < <(printf '%s\0' "${files[@]}" |
  xargs -0 -n 1 -P "$(nproc)" sh -c '"$0" --style=file "$1" | cmp -s - "$1" || echo "$1"' \
    "$format" | LC_ALL=C sort)
if [ ${#differ[@]} -eq 0 ]; then
  echo "check-format: ${#files[@]} files as clang-format writes them"
  exit 0
fi
if [ "$fix" = 1 ]; then
  "$format" --style=file -i "${differ[@]}"
  printf 'check-format: rewrote %s\n' "${differ[@]}"
  exit 0
fi
echo "check-format: ${#differ[@]} of ${#files[@]} files differ from clang-format's layout" \
  "(tools/check-format.sh --fix rewrites them):" >&2
printf '  %s\n' "${differ[@]}" >&2
exit 1
