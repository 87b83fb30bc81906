#!/usr/bin/env bash
# scripts/check-layers.sh on small source trees: a tree that keeps its layers passes, and
# each kind of break fails with the file, the line and the row it breaks.
# check-layers-test.sh <check-layers.sh>
set -euo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# low/Part builds as a library of its own inside low/; high sits on low and may use
# libsndfile; the tests of high may include any part of src/.
matrix='low/Part:
low: low/Part
high: low
  sndfile
tests/high: src'

# make_tree <folder>: the matrix and one file per part, each including only what it may.
make_tree() {
  mkdir -p "$1/scripts" "$1/src/low" "$1/src/high" "$1/tests/high"
  printf '%s\n' "$matrix" >"$1/scripts/layers.txt"
  printf '#pragma once\n' >"$1/src/low/Part.h"
  printf '#pragma once\n#include "low/Part.h"\n#include <vector>\n' >"$1/src/low/Low.h"
  printf '#include "low/Low.h"\n#include "high/High.h"\n#include <sndfile.h>\n' \
    >"$1/src/high/High.cpp"
  printf '#pragma once\n#include "low/Low.h"\n' >"$1/src/high/High.h"
  printf '#include "high/High.h"\n#include "low/Part.h"\n' >"$1/tests/high/HighTest.cpp"
}

# expect <case> <status> <expected line or empty> <change to the tree, run in it>
expect() {
  local name=$1 status=$2 line=$3 change=$4 tree output actual=0
  tree=$work/$(echo "$name" | tr -c 'a-z0-9\n' '-')
  make_tree "$tree"
  (cd "$tree" && eval "$change")
  output=$("$check" "$tree" 2>&1) || actual=$?
  if [ "$actual" -ne "$status" ] || { [ -n "$line" ] && ! grep -qxF -- "$line" <<<"$output"; }; then
    echo "FAIL: $name: exit status $actual (expected $status), output:"
    printf '%s\n' "$output"
    [ -n "$line" ] && echo "expected the line: $line"
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
}

expect "a tree that keeps its layers" 0 "" ":"
expect "a lower part includes a higher one" 1 \
  'src/low/Low.h:4: "high/High.h" is in high, which low may not include (scripts/layers.txt:2: low: low/Part)' \
  'printf "#include \"high/High.h\"\n" >>src/low/Low.h'
expect "a part includes a library its row does not name" 1 \
  'src/low/Low.h:4: <sndfile.h> is sndfile, which low may not include (scripts/layers.txt:2: low: low/Part)' \
  'printf "#include <sndfile.h>\n" >>src/low/Low.h'
expect "a library comes in through a project header" 1 \
  'src/high/High.cpp:1: "low/Low.h" brings in <libavformat/avformat.h> through low/Low.h: ffmpeg, which high may not include (scripts/layers.txt:3: high: low sndfile)' \
  'printf "#include <libavformat/avformat.h>\n" >>src/low/Low.h'
expect "a library of one file inside a folder is a part of its own" 1 \
  'src/low/Part.h:2: "low/Low.h" is in low, which low/Part may not include (scripts/layers.txt:1: low/Part:)' \
  'printf "#include \"low/Low.h\"\n" >>src/low/Part.h'
expect "a test includes a library its row does not name" 1 \
  'tests/high/HighTest.cpp:3: <sndfile.h> is sndfile, which tests/high may not include (scripts/layers.txt:5: tests/high: src)' \
  'printf "#include <sndfile.h>\n" >>tests/high/HighTest.cpp'
expect "a test includes another folder's test helpers" 1 \
  'tests/high/HighTest.cpp:3: "other/Helper.h" is in tests/other, which tests/high may not include (scripts/layers.txt:5: tests/high: src)' \
  'mkdir -p tests/other && : >tests/other/Helper.h && printf "tests/other:\n" >>scripts/layers.txt &&
   printf "#include \"other/Helper.h\"\n" >>tests/high/HighTest.cpp'
expect "an include that names no header of the project" 1 \
  'src/high/High.h:3: "low/Gone.h" is no header of src/ or tests/' \
  'printf "#include \"low/Gone.h\"\n" >>src/high/High.h'
expect "a file that no row holds" 1 \
  'src/new/New.h: no row of scripts/layers.txt holds this file' \
  'mkdir -p src/new && : >src/new/New.h'
expect "a row that holds no file" 1 \
  'scripts/layers.txt:6: no file is in gone' \
  'printf "gone:\n" >>scripts/layers.txt'
expect "a row that names a part below it" 1 \
  'scripts/layers.txt:1: low is no part above this row and no system library (ffmpeg, sndfile, libburn, ebur128)' \
  'sed -i "1s/.*/low\/Part: low/" scripts/layers.txt'
expect "a row of src/ that names src" 1 \
  'scripts/layers.txt:3: only the rows of tests/, bench and fuzz may name src' \
  'sed -i "3s/.*/high: src/" scripts/layers.txt'

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
