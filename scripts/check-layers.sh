#!/usr/bin/env bash
# Checks every include of src/, tests/, bench/ and fuzz/ against the layers written in
# scripts/layers.txt: a file may include the headers of its own part and of the parts its
# row names, and FFmpeg, libsndfile, libburn or libebur128 only where its row names them, also when
# they come in through a project header. Prints each include that breaks a rule with its
# file, its line and the row it breaks, and exits 1 on any; it also fails on a file that no
# row holds and on a row that holds no file. Needs no build: ./test.sh runs it first.
# scripts/check-layers.sh [source tree, default this script's]
set -euo pipefail
top=$(cd "${1:-$(dirname "$0")/..}" && pwd)
exec python3 - "$top" <<'PYTHON'
import os
import re
import sys

top = sys.argv[1]
matrix = os.path.join("scripts", "layers.txt")
roots = ("src", "tests", "bench", "fuzz")
libraries = {
    "ffmpeg": re.compile(r"^(libav[a-z]*|libsw[a-z]*)/"),
    "sndfile": re.compile(r"^sndfile\.hh?$"),
    "libburn": re.compile(r"^(lib)?burn/libburn\.h$|^libburn"),
    "ebur128": re.compile(r"^ebur128\.h$"),
}
include = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
problems = []


def part_name(path):
    # src/ parts are named without their root ("audio/decode"), the others with it.
    return path[len("src/"):] if path.startswith("src/") else path


def read_rows():
    # A row is "<part>: <names>"; an indented line goes on with the row above it.
    lines = []
    with open(os.path.join(top, matrix)) as text:
        for number, line in enumerate(text, 1):
            words = line.split("#", 1)[0]
            if not words.strip():
                continue
            if words[0].isspace() and lines:
                lines[-1][1] += " " + words.strip()
            else:
                lines.append([number, words.strip()])
    rows = {}
    for number, line in lines:
        part, colon, allowed = line.partition(":")
        part = part.strip()
        where = f"{matrix}:{number}"
        if not colon or not part or " " in part:
            problems.append(f"{where}: a row is <part>: <what it may include>")
            continue
        if part in rows:
            problems.append(f"{where}: {part} has a row above already")
        for name in allowed.split():
            if name == "src":
                if part.split("/")[0] not in roots[1:]:
                    problems.append(f"{where}: only the rows of tests/, bench and fuzz may "
                                    "name src")
            elif name not in rows and name not in libraries:
                problems.append(f"{where}: {name} is no part above this row and no system "
                                f"library ({', '.join(libraries)})")
        rows[part] = (set(allowed.split()) | {part}, where, f"{where}: {' '.join(line.split())}")
    return rows


rows = read_rows()


def part_of(path):
    name = part_name(path)
    stem = os.path.splitext(name)[0]
    holders = [part for part in rows if name.startswith(part + "/") or stem == part]
    return max(holders, key=len) if holders else None


def includes_of(path):
    with open(os.path.join(top, path), errors="replace") as text:
        for number, line in enumerate(text, 1):
            found = include.match(line)
            if found:
                yield number, found.group(1) == '"', found.group(2)


def resolve(path, spelled, quoted):
    folders = [os.path.dirname(path)] if quoted else []
    folders.append("src")
    if not path.startswith("src/"):
        folders.append("tests")
    for folder in folders:
        candidate = os.path.normpath(os.path.join(folder, spelled))
        if os.path.isfile(os.path.join(top, candidate)):
            return candidate
    return None


def library_of(spelled):
    return next((name for name, pattern in libraries.items() if pattern.match(spelled)), None)


brought = {}


def libraries_brought_in(header, visiting=()):
    # The system libraries a header brings in, itself or through the headers it includes:
    # {library: (the library's header, the project header that includes it)}.
    if header in brought:
        return brought[header]
    found = {}
    for _, quoted, spelled in includes_of(header):
        target = resolve(header, spelled, quoted)
        if target is None:
            library = library_of(spelled)
            if library:
                found.setdefault(library, (spelled, header))
        elif target not in visiting:
            for library, origin in libraries_brought_in(target, visiting + (header,)).items():
                found.setdefault(library, origin)
    brought[header] = found
    return found


files = sorted(
    os.path.relpath(os.path.join(folder, name), top)
    for root in roots
    for folder, _, names in os.walk(os.path.join(top, root))
    for name in names
    if name.endswith((".h", ".cpp")))
used = set()
for path in files:
    part = part_of(path)
    if part is None:
        problems.append(f"{path}: no row of {matrix} holds this file")
        continue
    used.add(part)
    allowed, _, row = rows[part]
    for number, quoted, spelled in includes_of(path):
        where = f'{path}:{number}: "{spelled}"' if quoted else f"{path}:{number}: <{spelled}>"
        target = resolve(path, spelled, quoted)
        if target is None:
            library = library_of(spelled)
            if library and library not in allowed:
                problems.append(f"{where} is {library}, which {part} may not include ({row})")
            elif not library and quoted:
                problems.append(f"{where} is no header of src/ or tests/")
            continue
        owner = part_of(target)
        if owner is None:
            continue
        if owner not in allowed and not ("src" in allowed and target.startswith("src/")):
            problems.append(f"{where} is in {owner}, which {part} may not include ({row})")
        for library, (header, via) in sorted(libraries_brought_in(target).items()):
            if library not in allowed:
                problems.append(f"{where} brings in <{header}> through {part_name(via)}: "
                                f"{library}, which {part} may not include ({row})")
for part in rows:
    if part not in used:
        problems.append(f"{rows[part][1]}: no file is in {part}")
for problem in problems:
    print(problem)
if problems:
    print(f"{len(problems)} include(s) or row(s) break the layers of {matrix}")
    sys.exit(1)
PYTHON
