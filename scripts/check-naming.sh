#!/usr/bin/env bash
# Runs clang-tidy's identifier-naming check (.clang-tidy) over the program's sources in a
# build folder's compile_commands.json and prints the findings, then their count per folder
# of src/: scripts/check-naming.sh [build folder, default build]. Exits 1 when there are any.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
[ -f "$build/compile_commands.json" ] || {
  echo "no compile_commands.json in $build: configure it with cmake first" >&2
  exit 2
}
findings=$(mktemp)
trap 'rm -f "$findings"' EXIT
# Every translation unit of src/; a header's findings come once per unit that includes it
# and are counted once.
python3 -c '
import json, sys
for entry in json.load(open(sys.argv[1])):
    if "/src/" in entry["file"] and "_autogen" not in entry["file"]:
        print(entry["file"])
' "$build/compile_commands.json" | sort -u |
  xargs -P "$(nproc)" -n 8 clang-tidy -p "$build" --quiet 2>/dev/null |
  grep -E '^/.*: warning: .*\[readability-identifier-naming\]$' | sort -u >"$findings" || true
sed "s|^$top/||" "$findings"
echo "Findings per folder:"
sed -E "s|^$top/src/([^/]+)/.*|\1|" "$findings" | sort | uniq -c | sort -rn
total=$(wc -l <"$findings")
echo "Total: $total"
[ "$total" -eq 0 ]
