#!/usr/bin/env python3
"""The spots of the demo that ./run.sh makes: scripts/make-demo.sh into a folder of its own,
then `zendarc-cli find` on each spot of demo/fragmenten over yesterday and today, whose hits
must be the airings the README's table lists, each starting on its minute and as long as
what aired of the spot.
    demo-spots-test.py <zendarc-cli> <source folder>"""
import datetime
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

# The spot names of the README's table and their files in demo/fragmenten.
FILES = {
    "Bakkerij De Korenschoof": "bakkerij-de-korenschoof.wav",
    "Garage Hendriks": "garage-hendriks.wav",
    "Tuincentrum De Linde": "tuincentrum-de-linde.wav",
}
# The MP3 encoder's delay and the fingerprint's step: a spot put on the minute is heard
# within this many seconds after it.
LATE = 0.1


def readme_airings(source):
    """Each spot's airings as the README's table gives them: (hh:mm, yesterday only, the
    seconds aired: the spot's length unless it was cut short)."""
    with open(os.path.join(source, "README.md"), encoding="utf-8") as file:
        text = file.read()
    airings = {}
    for name, seconds, times in re.findall(r"^\| ([A-Z][^|]*?) \| (\d+) s \| ([^|]*?) \|$",
                                           text, re.M):
        listed = []
        for part in re.split(r"[;,] ", times):
            found = re.match(r"(\d\d:\d\d)( yesterday)?(?: cut short after (\d+) s)?", part)
            if not found:
                sys.exit(f"FAIL: the README's airing {part!r} of {name} is not a time")
            listed.append((found.group(1), found.group(2) is not None,
                           float(found.group(3) or seconds)))
        airings[name] = listed
    if sorted(airings) != sorted(FILES):
        sys.exit(f"FAIL: the README's table names the spots {sorted(airings)}")
    return airings


def expected(listed, yesterday, made_at):
    """The local moments a spot was heard: every airing yesterday, and today's in the hours
    the demo made (from 02:00 to the hour it was made in, not that one)."""
    moments = set()
    for clock, yesterday_only, _ in listed:
        hour, minute = (int(part) for part in clock.split(":"))
        moments.add(datetime.datetime.combine(yesterday, datetime.time(hour, minute)))
        today = yesterday + datetime.timedelta(days=1)
        if not yesterday_only and 2 <= hour < made_at.hour and today == made_at.date():
            moments.add(datetime.datetime.combine(today, datetime.time(hour, minute)))
    return moments


def found(cli, work, demo, clip, yesterday):
    program = os.path.join(work, "program")
    os.makedirs(program, exist_ok=True)
    shutil.copy2(cli, program)
    with open(os.path.join(program, "zendarc.ini"), "w", encoding="utf-8") as file:
        file.write(f"[Files]\nRecPath={demo}/opnames\n")
    environment = dict(os.environ, XDG_CACHE_HOME=os.path.join(work, "cache"))
    days = [(yesterday + datetime.timedelta(days=n)).strftime("%d-%m-%Y") for n in (0, 1)]
    answer = subprocess.run([os.path.join(program, os.path.basename(cli)), "find", clip,
                             "--from", days[0], "--to", days[1], "--json"],
                            env=environment, capture_output=True, text=True, check=False)
    if answer.returncode != 0:
        sys.exit(f"FAIL: zendarc-cli find {clip} ended with {answer.returncode}: "
                 f"{answer.stderr}")
    starts = []
    lengths = {}
    for hit in json.loads(answer.stdout)["hits"]:
        start = datetime.datetime.fromisoformat(hit["start"].replace("Z", "+00:00"))
        starts.append(start.astimezone().replace(tzinfo=None))
        lengths[starts[-1].replace(second=0, microsecond=0)] = hit["length_seconds"]
    return starts, lengths


def main(cli):
    airings = readme_airings(SOURCE)
    with tempfile.TemporaryDirectory() as work:
        demo = os.path.join(work, "demo")
        # A demo made just before midnight or an hour's end is made again.
        for _ in range(2):
            made_at = datetime.datetime.now()
            shutil.rmtree(demo, ignore_errors=True)
            subprocess.run([os.path.join(SOURCE, "scripts", "make-demo.sh"), demo], check=True)
            if datetime.datetime.now().hour == made_at.hour:
                break
        yesterday = made_at.date() - datetime.timedelta(days=1)
        failures = 0
        for name, listed in airings.items():
            starts, lengths = found(cli, work, demo,
                                    os.path.join(demo, "fragmenten", FILES[name]), yesterday)
            # Each hit is as long as what aired of the spot, within half a second.
            for clock, _, aired in listed:
                hour, minute = (int(part) for part in clock.split(":"))
                moment = datetime.datetime.combine(yesterday, datetime.time(hour, minute))
                if moment in lengths and abs(lengths[moment] - aired) > 0.5:
                    print(f"FAIL: {name} at {moment} is {lengths[moment]:.3f} s long, "
                          f"the README gives {aired:.0f} s")
                    failures += 1
            heard = {start.replace(second=0, microsecond=0) for start in starts}
            want = expected(listed, yesterday, made_at)
            if heard != want or len(starts) != len(want):
                print(f"FAIL: {name} is found at {sorted(map(str, starts))}, the README gives "
                      f"{sorted(map(str, want))}")
                failures += 1
            for start in starts:
                late = start.second + start.microsecond / 1e6
                if late > LATE:
                    print(f"FAIL: {name} at {start} starts {late:.3f} s after its minute")
                    failures += 1
    if failures:
        sys.exit(f"{failures} findings differ from the README")
    print("The demo's spots are heard where the README's table says")


SOURCE = sys.argv[2]
main(sys.argv[1])
