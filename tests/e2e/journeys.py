"""The journeys of a Zendarc user, each against a fresh run of the program in a folder of
its own: python3 journeys.py --binary <zendarc> --work <folder> [--installed] [journey ...]

Started by run-e2e.sh, which provides the virtual display, the session and accessibility
buses and the sound server.
"""

import argparse
import datetime
import os
import re
import subprocess
import sys
import time
import traceback

from zendarc_e2e import (Zendarc, cells, check, check_equal, children, decoded_pcm, enabled,
                         extents, find, find_all, showing, states, text_of, value, wait_for)

SECTOR = 2352
PAUSE_SECTORS = 150  # the 2-second pause before every Track-At-Once track but the first


class DayChanged(Exception):
    """Midnight passed while the journey's recordings were being named: run it again."""


def free_hours():
    """Three hours of today that are not the current hour, nor the next one should the hour
    turn during the journey: for one recording, for three, and for none."""
    hour = datetime.datetime.now().hour
    return (hour + 2) % 24, (hour + 4) % 24, (hour + 6) % 24


def started(program):
    program.start()
    window = program.main_window()
    if datetime.date.today() != program.day:
        raise DayChanged()
    return window


def looked_up(program, window, hour, count_text):
    program.look_up(window, hour)
    wait_for(lambda: program.led_text(window) == count_text, f"the LED line {count_text!r}")


def player(window, name):
    return find(window, "push button", name)


def label_pairs(dialog):
    """A dialog's caption labels with the value label after each, as a dictionary."""
    texts = [label.name for label in find_all(dialog, role="label")]
    return {texts[i]: texts[i + 1] for i in range(len(texts) - 1) if texts[i].endswith(":")}


def status_panels(cd_window):
    bar = find(cd_window, "status bar")
    return {label.description: label.name for label in children(bar)}


def open_cd_writer(program, window):
    program.press(find(window, "push button", "Naar audio-cd schrijven"))
    cd_window = program.window("Zendarc CD-Schrijver", "frame")
    wait_for(lambda: status_panels(cd_window).get("Disk Status") == "Leeg",
             "the blank disc in the status bar")
    return cd_window


# ---- Journeys ----

def first_start(program):
    """No settings yet: the message, the folder dialog, the settings file written, and the
    folder used at once."""
    hour, _, _ = free_hours()
    recording = program.recording(hour, ".wav", 1)
    program.start()
    program.message("Mededeling")
    check(any(find_all(window, "label", "ZENDARC") for window in program.windows()),
          "the splash window shows while the program asks for the folder")
    program.expect_message("Geef eerst de locatie op waar zich de geluidsbestanden bevinden",
                           "Mededeling")
    dialog = program.window("Locatie van de geluidsbestanden", "dialog")
    folder_box = find(dialog, "text")
    check_equal(text_of(folder_box), " ", "the folder box without a setting")
    program.type_into(folder_box, program.recordings)
    program.press_named(dialog, "Verlaat dit scherm")
    program.gone("Locatie van de geluidsbestanden")
    window = program.main_window()
    wait_for(lambda: [w.name for w in program.windows()] == ["Zendarc"],
             "the splash window to close")

    with open(program.settings_file, encoding="utf-8") as file:
        lines = file.read().splitlines()
    check(lines[:2] == ["[Files]", f"RecPath={program.recordings}"],
          f"the settings file holds the folder: {lines}")
    if datetime.date.today() != program.day:
        raise DayChanged()
    looked_up(program, window, hour, "1 opname gevonden")
    check_equal(program.display_labels(window)[0].name, recording, "the loaded recording")


def lookup(program):
    """Hours with no, one and three recordings, the current hour refused, and stepping
    through an hour's recordings."""
    one, three, none = free_hours()
    single = program.recording(one, ".wav", 1)
    hour_files = [program.recording(three, "a.wav", 1, 330),
                  program.recording(three, "b.mp3", 1, 392),
                  program.recording(three, "c.ogg", 1, 494)]
    program.write_settings()
    window = started(program)
    file_label, format_label, _ = program.display_labels(window)
    previous, play, following = (player(window, name) for name in
                                 ("Vorige opname", "Afspelen", "Volgende opname"))
    check(not enabled(play), "play is unavailable before a lookup")

    looked_up(program, window, none, "Geen opnames gevonden")
    check_equal(file_label.name, "", "the file label after finding nothing")

    looked_up(program, window, one, "1 opname gevonden")
    check_equal(file_label.name, single, "the file label")
    check(format_label.name.startswith("WAV-bestand, PCM 16 bit, 44100 Hz, stereo"),
          f"the format line: {format_label.name!r}")
    check(enabled(play) and not enabled(following) and not enabled(previous),
          "one recording: play available, next and previous not")

    looked_up(program, window, three, "3 opnames gevonden")
    check_equal(file_label.name, hour_files[0], "the first of three is loaded")
    check(enabled(following) and not enabled(previous), "next available, previous not")

    def step(button, index, next_available, previous_available):
        program.press(button)
        wait_for(lambda: file_label.name == hour_files[index], f"recording {index + 1} loaded")
        check_equal((enabled(following), enabled(previous)),
                    (next_available, previous_available),
                    f"next and previous available at recording {index + 1}")

    step(following, 1, True, True)
    step(following, 2, False, True)
    step(previous, 1, True, True)
    step(previous, 0, True, False)

    # The current hour of today is refused. Should the hour turn just before the click, the
    # click searches the hour before; then the three recordings are looked up again and the
    # new current hour is tried.
    for _ in range(2):
        program.look_up(window, datetime.datetime.now().hour)
        refused = wait_for(lambda: program.shown_window("Zendarc", "alert") or
                           program.led_text(window) != "3 opnames gevonden",
                           "the current-hour message")
        if refused is not True:
            break
        looked_up(program, window, three, "3 opnames gevonden")
    box, text = program.message()
    program.answer(box)
    check_equal(text, "Huidig uur kan niet getoond worden", "the current-hour message")
    check_equal(program.led_text(window), "3 opnames gevonden", "the LED line keeps its count")
    check_equal(file_label.name, hour_files[0], "the loaded recording stays")


def seconds_of(time_text):
    hours, minutes, seconds = time_text.split(":")
    return int(hours) * 3600 + int(minutes) * 60 + float(seconds)


def playback(program):
    """Play, stop, looped play, and zooming in, out and to the whole file."""
    hour, _, _ = free_hours()
    program.recording(hour, ".wav", 2)
    program.write_settings()
    window = started(program)
    looked_up(program, window, hour, "1 opname gevonden")
    time_label = program.display_labels(window)[2]
    check_equal(time_label.name, "00:00:00.000", "the time display at rest")
    gauges = find_all(time_label.parent, role="progress bar")
    check_equal(len(gauges), 2, "two level gauges")

    program.press(player(window, "Afspelen"))
    wait_for(lambda: seconds_of(time_label.name) > 0.2, "the play position to move")
    wait_for(lambda: all(value(gauge) > 0 for gauge in gauges), "both gauges to show a level")

    stop = [button for button in find_all(window, "push button", "Stoppen")
            if button.parent.name == "AudioSpeler"][0]
    program.press(stop)
    settled = wait_for(lambda: stable_text(time_label), "the play position to stand still")
    check(seconds_of(settled) < 2.0, f"stopped before the end: {settled}")

    program.press(find(window, "push button", "Herhaald afspelen"))
    wait_for(lambda: seconds_of(time_label.name) > 1.5, "looped play to near the end")
    wait_for(lambda: seconds_of(time_label.name) < 1.0, "looped play to start again")
    wait_for(lambda: seconds_of(time_label.name) > 0.2, "looped play to go on")
    program.press(stop)
    wait_for(lambda: stable_text(time_label), "the play position to stand still")

    scroll_bar = find(window, "scroll bar", "Schuiven door de golfvorm", only_showing=False)
    check(not showing(scroll_bar), "no scroll bar for the whole file")
    zoom_in, zoom_out, zoom_full = (find(window, "push button", name) for name in
                                    ("Inzoomen", "Uitzoomen", "Volledig weergeven"))
    program.press(zoom_in)
    wait_for(lambda: showing(scroll_bar), "the scroll bar after zooming in")
    first = wait_for(lambda: scroll_bar.queryValue().maximumValue, "a scroll range")
    program.press(zoom_in)
    wait_for(lambda: scroll_bar.queryValue().maximumValue > first, "a longer scroll range")
    program.press(zoom_out)
    wait_for(lambda: scroll_bar.queryValue().maximumValue == first,
             "the scroll range of the first zoom step")
    program.press(zoom_full)
    wait_for(lambda: not showing(scroll_bar), "the whole file again, without scroll bar")


def stable_text(label, interval=0.3):
    before = label.name
    time.sleep(interval)
    return before if label.name == before else None


def export(program):
    """A range selected by dragging; the whole recording copied and the selection saved."""
    hour, _, _ = free_hours()
    recording = program.recording(hour, ".wav", 4, noise=True)
    program.write_settings()
    window = started(program)
    looked_up(program, window, hour, "1 opname gevonden")

    wave = find(window, "filler", "Golfvorm")
    x, y, width, height = extents(wave)
    program.drag(x + width // 4, y + height // 2, x + width * 3 // 5, y + height // 2)
    selection = wait_for(lambda: re.search(r"Selectie (\S+) tot (\S+)$", wave.description),
                         "a selection in the waveform's description")
    start, end = (seconds_of(selection.group(n)) for n in (1, 2))
    check(0.5 < start < end < 3.5, f"the selection lies inside the file: {start} to {end}")

    program.press(find(window, "push button", "Exporteren"))
    dialog = program.window("Opslaan", "dialog")
    check_equal(find(dialog, "tree").name, program.export_folder, "the target folder")
    program.press_named(dialog, "Bestand opslaan")
    copy = os.path.join(program.export_folder, os.path.basename(recording))
    program.expect_message(f"Bestand werd gecopieerd naar {copy}", "Mededeling")
    with open(recording, "rb") as source, open(copy, "rb") as copied:
        check(source.read() == copied.read(), "the copy holds the recording's bytes")

    program.press(find(dialog, "radio button", "Geselecteerd gedeelte"))
    name_box = wait_for(lambda: [box for box in find_all(dialog, role="text") if enabled(box)],
                        "the name box enabled")[0]
    program.press_named(dialog, "Bestand opslaan")
    program.expect_message("Geef een bestandsnaam ZONDER extensie op !", "Ontbrekende gegevens")
    program.type_into(name_box, "  fragment ")
    program.press_named(dialog, "Bestand opslaan")
    part = os.path.join(program.export_folder, "fragment.wav")
    saved = wait_for(lambda: os.path.exists(part) and decoded_pcm(part), "fragment.wav written")

    frames = len(saved) // 4
    expected = round((end - start) * 44100)
    check(abs(frames - expected) <= 45,
          f"the selection holds {frames} frames, its times say {expected}")
    source = decoded_pcm(recording)
    first_frame = round(start * 44100)
    offsets = [offset for offset in range(max(first_frame - 45, 0), first_frame + 46)
               if source[offset * 4:(offset + frames) * 4] == saved]
    check(len(offsets) == 1, f"the selection is the recording's frames from {first_frame}")


def cd_write(program):
    """The CD writer window from the burn button on the virtual recorder with its blank disc,
    a second file added, a Track-At-Once write, and the image checked against the sources."""
    one, three, _ = free_hours()
    first = program.recording(one, ".wav", 5, 330)
    second = program.recording(three, "b.mp3", 5, 523)
    program.blank_cd_r()
    program.write_settings()
    window = started(program)
    looked_up(program, window, one, "1 opname gevonden")
    cd_window = open_cd_writer(program, window)
    check_equal(status_panels(cd_window)["Disc Type"], "CD-R", "the disc type")
    tracks = find(cd_window, "tree", skip=False)
    wait_for(lambda: cells(tracks) == ["1", first], "the loaded recording as track 1")

    program.menu(cd_window, "Kies Schrijver ...")
    recorders = program.window("Kies Schrijver", "dialog")
    check(any("VIRTUAL CD-RW" in item.name for item in find_all(recorders, skip=False)),
          "the virtual recorder among the recorders")
    program.press_named(recorders, "OK")
    program.gone("Kies Schrijver")

    program.press_named(cd_window, "Bestand toevoegen")
    chooser = program.window("Selecteer geluidsbestand", "dialog")
    program.type_into(find(chooser, "text", "Bestandsnaam:"), second)
    program.press_named(chooser, "Openen")
    wait_for(lambda: cells(tracks) == ["1", first, "2", second], "the second file as track 2")

    check("checked" in states(find(cd_window, "radio button", "Track-At-Once")),
          "Track-At-Once chosen")
    program.press_named(cd_window, "Schrijf Audio-CD")
    write_dialog = program.window("Schrijven", "dialog")
    program.press_named(write_dialog, "Schrijf")
    program.expect_message("CD is geschreven !")
    wait_for(lambda: status_panels(cd_window).get("Disk Status") == "Open",
             "the disc open after the write")

    with open(os.path.join(program.image_folder, "disc.cue"), encoding="utf-8") as file:
        cue = file.read()
    check('FILE "disc.bin" BINARY' in cue and cue.count("TRACK ") == 2,
          f"a cue sheet of two audio tracks:\n{cue}")
    with open(os.path.join(program.image_folder, "disc.bin"), "rb") as file:
        image = file.read()
    expected = b""
    for index, source in enumerate((first, second)):
        if index > 0:
            expected += bytes(PAUSE_SECTORS * SECTOR)
        pcm = decoded_pcm(source)
        expected += pcm + bytes(-len(pcm) % SECTOR)
    check_equal(len(image), len(expected), "the image's length")
    check(image == expected, "the image holds the decoded sources and the pause")


def cd_text_and_check(program):
    """A Disc-At-Once write with CD-TEXT on the virtual recorder: the write dialog keeps the
    outcome of the read-back check, and the cue sheet carries the station, the date and the
    recording's clock range."""
    one, _, _ = free_hours()
    recording = program.recording(one, ".wav", 5, 440, noise=True)
    program.blank_cd_r()
    program.write_settings()
    with open(program.settings_file, "a", encoding="utf-8") as file:
        file.write("\n[Station]\nName=Radio Oost\n")
    window = started(program)
    looked_up(program, window, one, "1 opname gevonden")
    cd_window = open_cd_writer(program, window)

    program.menu(cd_window, "Kies Schrijver ...")
    recorders = program.window("Kies Schrijver", "dialog")
    program.press_named(recorders, "OK")
    program.gone("Kies Schrijver")

    program.press(find(cd_window, "radio button", "Disc-At-Once"))
    wait_for(lambda: "checked" in states(find(cd_window, "radio button", "Disc-At-Once")),
             "Disc-At-Once chosen")
    program.press_named(cd_window, "Schrijf Audio-CD")
    write_dialog = program.window("Schrijven", "dialog")
    check("checked" in states(find(write_dialog, "check box", "CD-TEXT schrijven",
                                   only_showing=False)), "CD-TEXT on by default")
    check("checked" in states(find(write_dialog, "check box", "Controleren na schrijven",
                                   only_showing=False)), "the check on by default")
    program.press_named(write_dialog, "Schrijf")
    program.expect_message("CD is geschreven !")
    wait_for(lambda: find_all(write_dialog, "label",
                              "CD gecontroleerd: alle 1 tracks komen overeen"),
             "the outcome of the check in the write dialog")

    with open(os.path.join(program.image_folder, "disc.cue"), encoding="utf-8") as file:
        cue = file.read()
    day = program.day.strftime("%d-%m-%Y")
    for line in ('PERFORMER "Radio Oost"', f'TITLE "Radio Oost {day}"',
                 f'    TITLE "{day} {one:02d}:00-{one:02d}:00"'):
        check(line in cue.splitlines(), f"{line!r} in the cue sheet:\n{cue}")
    pcm = decoded_pcm(recording)
    with open(os.path.join(program.image_folder, "disc.bin"), "rb") as file:
        image = file.read()
    check(image == pcm + bytes(-len(pcm) % SECTOR), "the image holds the recording gapless")

def disc_information(program):
    """The disc information of a blank CD-R, and an erase refused on it."""
    hour, _, _ = free_hours()
    program.recording(hour, ".wav", 1)
    program.blank_cd_r()
    program.write_settings()
    window = started(program)
    looked_up(program, window, hour, "1 opname gevonden")
    cd_window = open_cd_writer(program, window)

    program.menu(cd_window, "Schijf Info ...")
    info = program.window("Schijf Info", "dialog")
    pairs = wait_for(lambda: label_pairs(info).get("Dye Type :") and label_pairs(info),
                     "the disc information")
    for caption, shown in (("Type :", "CD-R"), ("Status :", "Leeg"), ("Grootte :", "702.82 MB"),
                           ("Producent :", "Taiyo Yuden Company Limited"),
                           ("Dye Type :", "Cyanine")):
        check_equal(pairs.get(caption), shown, f"the disc information's {caption!r}")
    check(not enabled(find(info, "push button", "Wissen")), "no erase for a CD-R")
    program.press_named(info, "OK")
    program.gone("Schijf Info")

    program.menu(cd_window, "Wis CD-RW ...")
    program.expect_message("De schijf kan niet gewist worden ! Plaats een CD-RW schijf.")


JOURNEYS = {journey.__name__: journey for journey in
            (first_start, lookup, playback, export, cd_write, disc_information,
              cd_text_and_check)}


def run(name, args):
    for attempt in range(2):
        folder = os.path.join(args.work, f"{name}-{attempt}")
        program = Zendarc(args.binary, folder, installed=args.installed)
        try:
            JOURNEYS[name](program)
            program.quit()
            return None
        except DayChanged:
            continue
        except Exception:  # every failure is reported with what the screen showed
            shot = os.path.join(folder, "screen.png")
            subprocess.run(["import", "-window", "root", shot], check=False,
                           stderr=subprocess.DEVNULL)
            return f"{traceback.format_exc()}  screen: {shot}\n  log: {folder}/zendarc.log"
        finally:
            program.stop()
    return "midnight passed twice"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--installed", action="store_true")
    parser.add_argument("journeys", nargs="*", metavar="journey", help=", ".join(JOURNEYS))
    args = parser.parse_args()
    beside = os.path.join(os.path.dirname(args.binary), "zendarc.ini")
    if args.installed and os.path.exists(beside):
        parser.error(f"{beside} exists and the program would read it instead of the run's "
                     "own settings: run without --installed")
    unknown = [name for name in args.journeys if name not in JOURNEYS]
    if unknown:
        parser.error(f"unknown journeys: {', '.join(unknown)}; known: {', '.join(JOURNEYS)}")
    failed = []
    for name in args.journeys or JOURNEYS:
        began = time.monotonic()
        failure = run(name, args)
        verdict = "FAIL" if failure else "ok"
        print(f"{verdict:4} {name} ({time.monotonic() - began:.1f} s)", flush=True)
        if failure:
            print(failure, flush=True)
            failed.append(name)
    if args.installed and os.path.exists(beside):
        # Made by this run, which must leave nothing beside an installed program.
        os.remove(beside)
        print(f"FAIL the program wrote {beside} instead of its settings in $XDG_CONFIG_HOME")
        failed.append("settings beside the program")
    if failed:
        print(f"{len(failed)} journeys failed: {', '.join(failed)}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
