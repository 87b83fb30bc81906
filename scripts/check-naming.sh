#!/usr/bin/env bash
# Runs clang-tidy's identifier-naming check (.clang-tidy) over the program's, the tests',
# the benchmarks' and the fuzz target's sources in a build folder's compile_commands.json
# and prints the findings, then their count per folder (src/audio, tests/cdwriter, ...):
# scripts/check-naming.sh [build folder, default build]. The folder needs the tests and
# benchmarks configured in (ZENDARC_BUILD_TESTS, ZENDARC_BUILD_BENCH); it need not be built.
# Exits 1 when there are findings, or when clang-tidy could not parse a unit (some of whose
# names may then go unchecked).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd -P)
build=$(cd "${1:-$top/build}" && pwd)
[ -f "$build/compile_commands.json" ] || {
  echo "no compile_commands.json in $build: configure it with cmake first" >&2
  exit 2
}
command -v clang-tidy >/dev/null || {
  echo "clang-tidy is not installed" >&2
  exit 2
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Every translation unit of src/, tests/ and bench/, not the moc and resource files CMake
# generates in the build folder. A header's findings come once per unit that includes it
# and are counted once.
python3 -c '
import json, os, sys
top = sys.argv[1]
folders = tuple(os.path.join(top, name) + os.sep for name in ("src", "tests", "bench"))
units = {entry["file"] for entry in json.load(open(sys.argv[2]))}
units = {unit for unit in units if unit.startswith(folders) and "_autogen" not in unit}
for name in ("tests", "bench"):
    if not any(unit.startswith(os.path.join(top, name) + os.sep) for unit in units):
        sys.exit(f"no {name}/ in the compile commands: configure with -DZENDARC_BUILD_TESTS=ON "
                 "-DZENDARC_BUILD_BENCH=ON")
print("\n".join(sorted(units)))
' "$top" "$build/compile_commands.json" >"$work/units" || exit 2
xargs -P "$(nproc)" -n 8 clang-tidy -p "$build" --quiet <"$work/units" >"$work/output" 2>/dev/null ||
  true
# The fuzz target is configured only with Clang (ZENDARC_BUILD_FUZZ), so its sources are
# usually missing from the compile commands: clang-tidy parses them with the flags of the
# nearest unit that is there, and with every library's headers in reach.
headers=()
for folder in "$build"/zendarc-headers/*/; do
  headers+=("--extra-arg=-I$folder")
done
clang-tidy -p "$build" --quiet "${headers[@]}" "$top"/fuzz/*.cpp >>"$work/output" 2>/dev/null ||
  true
# A header is reached through its library's link in the build tree's zendarc-headers/
# (cmake/ZendarcHeaders.cmake); it is named by the file the link points to.
source_paths() {
  python3 -c '
import os, sys
for line in sys.stdin:
    path, colon, rest = line.partition(":")
    print(os.path.realpath(path) + colon + rest, end="")
'
}
grep -E '^/.*: error: ' "$work/output" | source_paths | sort -u >"$work/errors" || true
grep -E '^/.*: warning: .*\[readability-identifier-naming\]$' "$work/output" | source_paths |
  sort -u >"$work/findings" || true
sed "s|^$top/||" "$work/findings"
echo "Findings per folder:"
sed -E "s|^$top/([^/]+)/([^/:]+)/.*|\1/\2|; t; s|^$top/([^/]+)/.*|\1|" "$work/findings" |
  sort | uniq -c | sort -rn
total=$(wc -l <"$work/findings")
echo "Total: $total"
if [ -s "$work/errors" ]; then
  echo "clang-tidy could not parse these units; names in them may go unchecked:"
  sed "s|^$top/||" "$work/errors"
  exit 1
fi
[ "$total" -eq 0 ]
