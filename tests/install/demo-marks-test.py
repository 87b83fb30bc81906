#!/usr/bin/env python3
"""The demo that ./run.sh makes: scripts/make-demo.sh into a folder of its own, then
`zendarc-cli hours` on yesterday, whose marks must be those the README names hour by hour.
    demo-marks-test.py <zendarc-cli> <source folder>"""
import datetime
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

# The README's names of the marks: the state `hours --json` gives, and whether the hour has
# a gap (None: either).
MARKS = {
    "whole": ("whole", False),
    "silent": ("silent", False),
    "partial": ("partial", False),
    "partial with a gap": ("partial", True),
    "damaged": ("damaged", None),
    "missing": ("missing", False),
}


def readme_marks(source):
    """Each hour of yesterday with the mark the README gives it."""
    with open(os.path.join(source, "README.md"), encoding="utf-8") as file:
        text = " ".join(file.read().split())
    found = re.search(r"Yesterday's hours show every archive mark: (.*?)\.", text)
    if not found:
        sys.exit("FAIL: the README does not list the marks of yesterday's demo hours")
    marks, others = {}, None
    listed = re.sub(r"\band ", "", found.group(1))
    for name, hours in re.findall(r"([a-z][a-z ]*?) \(([^)]*)\)", listed):
        if name not in MARKS:
            sys.exit(f"FAIL: the README names a mark {name!r} the test does not know")
        if hours == "the others":
            others = name
            continue
        for hour in hours.split(", "):
            marks[int(hour)] = name
    if others is None:
        sys.exit("FAIL: the README does not say what the other hours show")
    return {hour: marks.get(hour, others) for hour in range(24)}


def demo_hours(cli, work):
    """Yesterday's hours of a fresh demo, as `zendarc-cli hours --json` gives them."""
    demo = os.path.join(work, "demo")
    subprocess.run([os.path.join(SOURCE, "scripts", "make-demo.sh"), demo], check=True)
    program = os.path.join(work, "program")
    os.makedirs(program)
    shutil.copy2(cli, program)
    with open(os.path.join(program, "zendarc.ini"), "w", encoding="utf-8") as file:
        file.write(f"[Files]\nRecPath={demo}/opnames\n")
    yesterday = datetime.date.today() - datetime.timedelta(days=1)
    environment = dict(os.environ, XDG_CACHE_HOME=os.path.join(work, "cache"))
    answer = subprocess.run([os.path.join(program, os.path.basename(cli)), "hours",
                             yesterday.strftime("%d-%m-%Y"), "--json"],
                            env=environment, capture_output=True, text=True, check=False)
    if answer.returncode != 0:
        sys.exit(f"FAIL: zendarc-cli hours ended with {answer.returncode}: {answer.stderr}")
    return yesterday, {hour["hour"]: hour for hour in json.loads(answer.stdout)["hours"]}


def main(cli):
    expected = readme_marks(SOURCE)
    # A demo made just before midnight belongs to the day before: make it again then.
    for _ in range(2):
        with tempfile.TemporaryDirectory() as work:
            day, hours = demo_hours(cli, work)
        if day == datetime.date.today() - datetime.timedelta(days=1):
            break
    failures = 0
    for hour, name in expected.items():
        state, gap = MARKS[name]
        shown = hours[hour]
        if shown["state"] != state or (gap is not None and shown["gap"] != gap):
            print(f"FAIL: hour {hour} is {name} in the README, the demo gives state "
                  f"{shown['state']} with gap {shown['gap']}")
            failures += 1
    if failures:
        sys.exit(f"{failures} hours differ")
    print("The demo's hours of yesterday show the marks the README names")


SOURCE = sys.argv[2]
main(sys.argv[1])
