#!/usr/bin/env bash
# Runs clang-tidy's identifier-naming check (.clang-tidy) over the program's, the tests',
# the benchmarks' and the fuzz target's sources in a build folder's compile_commands.json
# and prints the findings, then their count per folder (src/audio, tests/cdwriter, ...):
# scripts/check-naming.sh [build folder, default build]. The folder needs the tests and
# benchmarks configured in (ZENDARC_BUILD_TESTS, ZENDARC_BUILD_BENCH); it need not be built.
# Exits 1 when there are findings, or when clang-tidy could not parse a unit (some of whose
# names may then go unchecked).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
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
# Every translation unit of src/, tests/, bench/ and fuzz/, not the moc and resource files
# CMake generates in the build folder. The fuzz target is configured only with Clang
# (ZENDARC_BUILD_FUZZ), so its sources are usually missing from the compile commands;
# clang-tidy then parses them with the flags of the nearest unit that is there. A header's
# findings come once per unit that includes it and are counted once.
python3 -c '
import glob, json, os, sys
top = sys.argv[1]
folders = tuple(os.path.join(top, name) + os.sep for name in ("src", "tests", "bench", "fuzz"))
units = {entry["file"] for entry in json.load(open(sys.argv[2]))}
units = {unit for unit in units if unit.startswith(folders) and "_autogen" not in unit}
for name in ("tests", "bench"):
    if not any(unit.startswith(os.path.join(top, name) + os.sep) for unit in units):
        sys.exit(f"no {name}/ in the compile commands: configure with -DZENDARC_BUILD_TESTS=ON "
                 "-DZENDARC_BUILD_BENCH=ON")
units.update(glob.glob(os.path.join(top, "fuzz", "*.cpp")))
print("\n".join(sorted(units)))
' "$top" "$build/compile_commands.json" >"$work/units" || exit 2
xargs -P "$(nproc)" -n 8 clang-tidy -p "$build" --quiet <"$work/units" >"$work/output" 2>/dev/null ||
  true
grep -E '^/.*: error: ' "$work/output" | sort -u >"$work/errors" || true
grep -E '^/.*: warning: .*\[readability-identifier-naming\]$' "$work/output" | sort -u \
  >"$work/findings" || true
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
