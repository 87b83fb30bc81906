"""The journeys of a Zendarc user, each against a fresh run of the program in a folder of
its own: python3 journeys.py --binary <zendarc> --work <folder> [--installed] [journey ...]

Started by run-e2e.sh, which provides the virtual display, the session and accessibility
buses and the sound server.
"""

import argparse
import datetime
import json
import os
import re
import shutil
import subprocess
import sys
import time
import traceback

from zendarc_e2e import (Zendarc, cells, check, check_equal, children, decoded_pcm, enabled,
                         extents, find, find_all, hour_caption, make_recording, name_stamp,
                         showing, states, steady_value, text_of, value, wait_for)

SECTOR = 2352
PAUSE_SECTORS = 150  # the 2-second pause before every Track-At-Once track but the first


class DayChanged(Exception):
    """Midnight passed while the journey's recordings were being named: run it again."""


def free_hours():
    """Three hours of today that are not the current hour, nor the next one should the hour
    turn during the journey: for one recording, for three, and for none."""
    hour = datetime.datetime.now().hour
    return (hour + 2) % 24, (hour + 4) % 24, (hour + 6) % 24


def selection_of(wave):
    """The selection's start and end texts in the waveform's description, or None."""
    found = re.search(r"Selectie (\S+) tot (\S+)$", wave.description)
    return found.groups() if found else None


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
    # As a user does: click into the box and type. The click puts the cursor after the blank,
    # and the folder is taken without it.
    click_at(folder_box)
    subprocess.run(["xdotool", "type", "--delay", "5", program.recordings], check=True)
    wait_for(lambda: text_of(folder_box).strip() == program.recordings, "the typed folder")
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
    selection = steady_value(lambda: selection_of(wave),
                             "the dragged selection in the waveform's description")
    start, end = (seconds_of(text) for text in selection)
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
                              "CD gecontroleerd: de track komt overeen"),
             "the outcome of the check in the write dialog")

    with open(os.path.join(program.image_folder, "disc.cue"), encoding="utf-8") as file:
        cue = file.read()
    day = program.day.strftime("%d-%m-%Y")
    for line in ('PERFORMER "Radio Oost"', f'TITLE "Radio Oost {day}"',
                 f'    TITLE "{day} {one:02d}:00-{one:02d}:00:05"'):
        check(line in cue.splitlines(), f"{line!r} in the cue sheet:\n{cue}")
    pcm = decoded_pcm(recording)
    with open(os.path.join(program.image_folder, "disc.bin"), "rb") as file:
        image = file.read()
    check(image == pcm + bytes(-len(pcm) % SECTOR), "the image holds the recording gapless")

def cue_titles(cue_path):
    """The disc's title and each track's as cueprint of cuetools reads the cue sheet."""
    shown = subprocess.run(["cueprint", "-d", "%T\\n", "-t", "%n|%t\\n", cue_path],
                           capture_output=True, text=True, check=True).stdout
    return [line for line in shown.splitlines() if line]


def cd_writer_of_station(program, hour, recording):
    """Starts the program for the station "Radio Oost", looks up the hour and opens the CD
    writer with an empty track list."""
    program.write_settings()
    with open(program.settings_file, "a", encoding="utf-8") as file:
        file.write("\n[Station]\nName=Radio Oost\n")
    window = started(program)
    looked_up(program, window, hour, "1 opname gevonden")
    cd_window = open_cd_writer(program, window)
    tracks = find(cd_window, "tree", skip=False)
    wait_for(lambda: cells(tracks) == ["1", recording], "the loaded recording as track 1")
    program.press_named(cd_window, "Delete")
    wait_for(lambda: cells(tracks) == [], "the track list empty")
    return cd_window, tracks


def clock_tracks_with_cd_text(program):
    """A recording of hh:09 for 90 s added in tracks of 10 minutes on the clock, written in
    Disc-At-Once with CD-TEXT: the check after the write passes, the tracks follow each other
    without a gap, and cueprint reads their clock ranges back."""
    one, _, _ = free_hours()
    recording = os.path.join(program.recordings, name_stamp(program.day, one) + "09.wav")
    make_recording(recording, 90, noise=True)
    program.blank_cd_r()
    cd_window, tracks = cd_writer_of_station(program, one, recording)

    program.menu(cd_window, "per 10 minuten")
    stamp = name_stamp(program.day, one)
    pieces = wait_for(lambda: len(cells(tracks)) == 4 and cells(tracks),
                      "the recording as two tracks on the clock")
    check_equal([pieces[0], pieces[2]], ["1", "2"], "the track numbers")
    check_equal([os.path.basename(pieces[1]), os.path.basename(pieces[3])],
                [stamp + "09.wav", stamp + "10.wav"], "the tracks' names on the clock")

    program.press(find(cd_window, "radio button", "Disc-At-Once"))
    wait_for(lambda: "checked" in states(find(cd_window, "radio button", "Disc-At-Once")),
             "Disc-At-Once chosen")
    program.press_named(cd_window, "Schrijf Audio-CD")
    write_dialog = program.window("Schrijven", "dialog")
    check("checked" in states(find(write_dialog, "check box", "CD-TEXT schrijven",
                                   only_showing=False)), "CD-TEXT on")
    program.press_named(write_dialog, "Schrijf")
    program.expect_message("CD is geschreven !")
    wait_for(lambda: find_all(write_dialog, "label",
                              "CD gecontroleerd: alle 2 tracks komen overeen"),
             "the outcome of the check in the write dialog")

    cue_path = os.path.join(program.image_folder, "disc.cue")
    day = program.day.strftime("%d-%m-%Y")
    check_equal(cue_titles(cue_path),
                [f"Radio Oost {day}", f"1|{day} {one:02d}:09-{one:02d}:10",
                 f"2|{day} {one:02d}:10-{one:02d}:10:30"], "the CD-TEXT as cueprint reads it")
    breaks = subprocess.run(["cuebreakpoints", cue_path], capture_output=True, text=True,
                            check=True).stdout.split()
    check_equal(breaks, ["1:00.00"], "the second track's start, a minute into the disc")
    pcm = decoded_pcm(recording)
    with open(os.path.join(program.image_folder, "disc.bin"), "rb") as file:
        image = file.read()
    check(image == pcm + bytes(-len(pcm) % SECTOR), "the image holds the recording gapless")


def disc_set(program):
    """The same two clock tracks on discs that hold only one of them: the window offers a set
    of two discs, writes the first, asks for the next, refuses a disc that is not blank and
    writes the second on a blank one; each image holds its track and its disc number."""
    one, _, _ = free_hours()
    recording = os.path.join(program.recordings, name_stamp(program.day, one) + "09.wav")
    make_recording(recording, 90, noise=True)
    disc_ini = os.path.join(program.image_folder, "disc.ini")

    def put_in_disc(status=0, sessions=0, used=0):
        # 5000 sectors: the minute of the first track, not the half minute after it as well.
        with open(disc_ini, "w", encoding="utf-8") as file:
            file.write(f"[Disc]\nPresent=1\nTrayOpen=0\nMediaType=1\nStatus={status}\n"
                       f"AtipBlocks=5000\nManufacturer=Taiyo Yuden Company Limited\nDye=1\n"
                       f"UsedBlocks={used}\nSessions={sessions}\nTracks={sessions}\n")

    put_in_disc()
    cd_window, tracks = cd_writer_of_station(program, one, recording)
    program.menu(cd_window, "per 10 minuten")
    pieces = wait_for(lambda: len(cells(tracks)) == 4 and cells(tracks), "two clock tracks")
    program.press(find(cd_window, "radio button", "Disc-At-Once"))
    wait_for(lambda: "checked" in states(find(cd_window, "radio button", "Disc-At-Once")),
             "Disc-At-Once chosen")

    program.press_named(cd_window, "Schrijf Audio-CD")
    box, offer = program.message()
    check_equal(offer, "De tracks passen niet op deze CD. Ze kunnen over 2 schijven verdeeld "
                "worden, de ene na de andere te schrijven:\n\nSchijf 1 van 2: track 1\n"
                "Schijf 2 van 2: track 2\n\nZo schrijven?", "the offer of a set")
    program.answer(box, "Ja")
    write_dialog = program.window("Schrijven", "dialog")
    check(find(cd_window, "panel", "Tracklijst - Schijf 1 van 2", only_showing=False),
          "the track list of disc 1 of 2")
    check_equal(cells(tracks), pieces[:2], "the first disc's track")
    program.press_named(write_dialog, "Schrijf")
    program.expect_message("CD is geschreven !")

    prompt = ("Schijf 1 van 2 is geschreven. Leg een lege CD in de schrijver voor schijf 2 van "
              "2.\n\nKies Ja om schijf 2 van 2 te schrijven, of Nee om de reeks te stoppen.")
    box, shown = program.message()
    check_equal(shown, prompt, "the prompt for the next disc")
    first_disc = os.path.join(program.folder, "schijf1")
    os.makedirs(first_disc)
    for name in ("disc.cue", "disc.bin"):
        shutil.move(os.path.join(program.image_folder, name), os.path.join(first_disc, name))
    put_in_disc(status=1, sessions=1, used=3000)
    program.answer(box, "Ja")
    program.expect_message("Schijf 2 van 2 moet op een lege CD; op deze CD staat al iets.")
    box, shown = program.message()
    check_equal(shown, prompt, "the prompt again")
    put_in_disc()
    program.answer(box, "Ja")
    program.expect_message("CD is geschreven !")
    program.expect_message("Alle 2 schijven zijn geschreven.")
    wait_for(lambda: cells(tracks) == pieces, "the whole list back after the set")

    day = program.day.strftime("%d-%m-%Y")
    pcm = decoded_pcm(recording)
    minute = 60 * 44100 * 4
    for folder, number, part, title in (
            (first_disc, 1, pcm[:minute], f"{day} {one:02d}:09-{one:02d}:10"),
            (program.image_folder, 2, pcm[minute:], f"{day} {one:02d}:10-{one:02d}:10:30")):
        check_equal(cue_titles(os.path.join(folder, "disc.cue")),
                    [f"Radio Oost {day} (schijf {number} van 2)", f"1|{title}"],
                    f"the CD-TEXT of disc {number}")
        with open(os.path.join(folder, "disc.bin"), "rb") as file:
            image = file.read()
        check(image == part + bytes(-len(part) % SECTOR), f"disc {number} holds its track")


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


def key_to_window(program, title, keys):
    """Presses keys in the program's window with this title, given the input focus."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                            str(program.process.pid), "--name", f"^{title}$"],
                           capture_output=True, text=True, check=False).stdout.split()
    check(found, f"the window {title!r} on the display")
    subprocess.run(["xdotool", "windowfocus", "--sync", found[0], "key", "--clearmodifiers",
                    keys], check=True)


def evidence_and_goto(program):
    """Ctrl+G to a moment in the third file of an hour, which is loaded with the cursor
    there; a part of it saved with "Met controlegegevens" and a second of pre-roll, and the
    proof of origin checked by sha256sum -c and field by field."""
    hour, _, _ = free_hours()
    files = [program.recording(hour, suffix, 4, noise=True) for suffix in ("a.wav", "b.wav",
                                                                          "c.wav")]
    with open(files[2], "rb") as source:
        third_bytes = source.read()
    program.write_settings()
    with open(program.settings_file, "a", encoding="utf-8") as settings:
        settings.write("\n[Station]\nName=Radio Proef\n")
    window = started(program)
    today = program.day.strftime("%d-%m-%Y")

    key_to_window(program, "Zendarc", "ctrl+g")
    dialog = program.window("Ga naar tijd", "dialog")
    check_equal(find(dialog, "text", "Datum").queryText().getText(0, -1), today,
                "the date offered, the calendar's")
    program.type_into(find(dialog, "text", "Tijd"), f"{hour:02d}:00:09")
    program.press_named(dialog, "OK")
    program.gone("Ga naar tijd")
    wait_for(lambda: program.led_text(window) == "3 opnames gevonden", "the hour looked up")
    file_label, _, time_label = program.display_labels(window)
    wait_for(lambda: file_label.name == files[2], "the third file, which sounds at :00:09")
    wave = find(window, "filler", "Golfvorm")
    wait_for(lambda: wave.description.endswith("Cursor 00:00:01.000"),
             "the cursor a second into the third file")
    check_equal(time_label.name, "00:00:01.000", "the time display at the cursor")

    x, y, width, height = extents(wave)
    program.drag(x + width * 2 // 5, y + height // 2, x + width * 3 // 5, y + height // 2)
    selection = steady_value(lambda: selection_of(wave),
                             "the dragged selection in the waveform's description")
    start, end = (seconds_of(text) for text in selection)
    check(1.2 < start < end < 3.0, f"the selection lies inside the file: {start} to {end}")

    program.press(find(window, "push button", "Exporteren"))
    dialog = program.window("Opslaan", "dialog")
    program.press(find(dialog, "check box", "Met controlegegevens"))
    preroll = find(dialog, "spin button", "Voorloop")
    wait_for(lambda: enabled(preroll), "the pre-roll box enabled")
    preroll.queryValue().currentValue = 1
    wait_for(lambda: value(preroll) == 1, "a second of pre-roll")
    program.press(find(dialog, "radio button", "Geselecteerd gedeelte"))
    name_box = wait_for(lambda: [box for box in find_all(dialog, role="text") if enabled(box)],
                        "the name box enabled")[0]
    program.type_into(name_box, "bewijs")
    program.press_named(dialog, "Bestand opslaan")
    clip = os.path.join(program.export_folder, "bewijs.wav")
    text = os.path.join(program.export_folder, "bewijs.txt")
    sums = os.path.join(program.export_folder, "bewijs.sha256")
    program.expect_message(f"Het geselecteerde gedeelte werd opgeslagen als {clip}.\n"
                           f"Controlegegevens: {text} en {sums}", "Mededeling")

    checked = subprocess.run(["sha256sum", "-c", "bewijs.sha256"], cwd=program.export_folder,
                             capture_output=True, text=True, check=False)
    check_equal(checked.returncode, 0, f"sha256sum -c bewijs.sha256 ({checked.stdout.strip()})")
    with open(text, encoding="utf-8") as proof:
        fields = dict(line.split(": ", 1) for line in proof.read().splitlines() if ": " in line)
    check_equal(fields["Zender"], "Radio Proef", "the station")
    check_equal(fields["Datum"], today, "the date")
    check_equal(fields["Bron 1"], os.path.basename(files[2]), "the source")
    check_equal(fields["Voorloop"], "1,000 s", "the pre-roll")
    check_equal(fields["Naloop"], "0,000 s", "the post-roll")
    for field, seconds in (("Begin", 8 + start - 1), ("Einde", 8 + end),
                           ("Gevraagd begin", 8 + start)):
        stamp = re.match(rf"{today} {hour:02d}:00:(\d\d\.\d{{3}}) \(UTC[+-]\d\d:\d\d\)$",
                         fields[field])
        check(stamp and abs(float(stamp.group(1)) - seconds) < 0.0015,
              f"{field} {fields[field]!r} at {seconds:.3f} s past the hour")
    frames = len(decoded_pcm(clip)) // 4
    check_equal(fields["Fragment opmaak"],
                f"WAV, 16 bits PCM, 44100 Hz, 2 kanalen, {frames} monsters per kanaal",
                "the clip's format and length")
    # The waveform's times are whole milliseconds.
    check(abs(frames - (end - start + 1) * 44100) <= 90,
          f"the clip holds the selection and the pre-roll: {frames} frames")
    with open(files[2], "rb") as source:
        check(source.read() == third_bytes, "the recording is unchanged")


def continuous(program):
    """"Doorlopend" turned on and kept in the settings file; an hour looked up whose only
    file runs to the hour's end, where the next hour's file goes on; next and previous step
    from file start to file start across the hour; a selection made with the keyboard from
    the first file into the next hour, saved with "Met controlegegevens": the clip is both
    sources' audio back to back, and sha256sum -c accepts the proof of origin."""
    now = datetime.datetime.now().hour
    hour = next(candidate for candidate in ((now + offset) % 24 for offset in range(2, 22))
                if candidate < 23)
    # A minute from hh:59:00, then the next hour's file; their right channels differ.
    files = [program.recording(hour, "59.wav", 60, 440, noise=True),
             program.recording(hour + 1, ".wav", 60, 550, noise=True)]
    originals = []
    for path in files:
        with open(path, "rb") as source:
            originals.append(source.read())
    program.write_settings()
    window = started(program)
    today = program.day.strftime("%d-%m-%Y")

    program.menu(window, "Doorlopend")
    wait_for(lambda: program.setting("Player", "Doorlopend") == "1",
             "the setting kept in the settings file")
    looked_up(program, window, hour, "1 opname gevonden")
    file_label, _, time_label = program.display_labels(window)
    wait_for(lambda: file_label.name == files[0], "the hour's file under the cursor")
    wait_for(lambda: time_label.name == f"{hour:02d}:59:00.000",
             "the time of day at the start of the hour's file")

    previous, following = (player(window, name) for name in ("Vorige opname",
                                                             "Volgende opname"))
    program.press(following)
    wait_for(lambda: file_label.name == files[1], "next: the next hour's file")
    wait_for(lambda: time_label.name == f"{hour + 1:02d}:00:00.000", "next: at the next hour")
    program.press(previous)
    wait_for(lambda: file_label.name == files[0], "previous: back to the hour's file")
    wait_for(lambda: time_label.name == f"{hour:02d}:59:00.000", "previous: at its start")

    # Each shift+right widens the selection by a hundredth of the hour in view: 36 seconds.
    wave = find(window, "filler", "Golfvorm")
    program.focus(wave)
    for _ in range(2):
        key_to_window(program, "Zendarc", "shift+Right")
    steady_value(lambda: selection_of(wave), "the selection made with the keyboard")

    program.press(find(window, "push button", "Exporteren"))
    dialog = program.window("Opslaan", "dialog")
    program.press(find(dialog, "check box", "Met controlegegevens"))
    program.press(find(dialog, "radio button", "Geselecteerd gedeelte"))
    name_box = wait_for(lambda: [box for box in find_all(dialog, role="text") if enabled(box)],
                        "the name box enabled")[0]
    program.type_into(name_box, "doorlopend")
    program.press_named(dialog, "Bestand opslaan")
    clip = os.path.join(program.export_folder, "doorlopend.wav")
    text = os.path.join(program.export_folder, "doorlopend.txt")
    sums = os.path.join(program.export_folder, "doorlopend.sha256")
    program.expect_message(f"Het geselecteerde gedeelte werd opgeslagen als {clip}.\n"
                           f"Controlegegevens: {text} en {sums}", "Mededeling")

    checked = subprocess.run(["sha256sum", "-c", "doorlopend.sha256"],
                             cwd=program.export_folder, capture_output=True, text=True,
                             check=False)
    check_equal(checked.returncode, 0,
                f"sha256sum -c doorlopend.sha256 ({checked.stdout.strip()})")
    with open(text, encoding="utf-8") as proof:
        fields = dict(line.split(": ", 1) for line in proof.read().splitlines() if ": " in line)
    check_equal(fields["Datum"], today, "the date")
    check_equal((fields.get("Bron 1"), fields.get("Bron 2"), fields.get("Bron 3")),
                (os.path.basename(files[0]), os.path.basename(files[1]), None),
                "both sources, in clock order")
    check(re.match(rf"{today} {hour:02d}:59:00\.000 \(UTC", fields["Begin"]),
          f"the clip begins at the cursor, the file's start: {fields['Begin']!r}")
    ends = re.match(rf"{today} {hour + 1:02d}:00:(\d\d\.\d{{3}}) \(UTC", fields["Einde"])
    check(ends and float(ends.group(1)) > 1, f"the clip ends in the next hour: {fields['Einde']!r}")
    pcm = decoded_pcm(clip)
    sources = decoded_pcm(files[0]) + decoded_pcm(files[1])
    check_equal(len(pcm), round((60 + float(ends.group(1))) * 44100) * 4,
                "the clip's length, from its clock range")
    check(pcm == sources[:len(pcm)], "the clip is the first file and the start of the next")
    cli_clip = os.path.join(program.folder, "cli.wav")
    stamp = lambda field: fields[field].split(" (UTC")[0]
    exported = program.cli("export", "--from", stamp("Begin"), "--to", stamp("Einde"), "-o",
                           cli_clip)
    check_equal(exported.returncode, 0, f"zendarc-cli export ({exported.stderr.strip()})")
    with open(clip, "rb") as dialog_file, open(cli_clip, "rb") as cli_file:
        check(dialog_file.read() == cli_file.read(),
              "the clip is the file zendarc-cli writes for the same range")
    for path, original in zip(files, originals):
        with open(path, "rb") as source:
            check(source.read() == original, f"{path} is unchanged")


def faster_continuous(program):
    """"Doorlopend" on and double speed chosen with the key ]: kept in the settings file and
    shown on the speed button; played from ten seconds before the hour into the next hour's
    file, the time display runs at twice the clock, without a jump, across the boundary."""
    now = datetime.datetime.now().hour
    hour = next(candidate for candidate in ((now + offset) % 24 for offset in range(2, 22))
                if candidate < 23)
    # Ten seconds from hh:59:50, then the next hour's file.
    files = [program.recording(hour, "5950.wav", 10, 440),
             program.recording(hour + 1, ".wav", 60, 550)]
    program.write_settings()
    window = started(program)
    program.menu(window, "Doorlopend")
    wait_for(lambda: program.setting("Player", "Doorlopend") == "1", "Doorlopend kept")
    looked_up(program, window, hour, "1 opname gevonden")
    file_label, _, time_label = program.display_labels(window)
    wait_for(lambda: file_label.name == files[0], "the hour's file under the cursor")
    wait_for(lambda: time_label.name == f"{hour:02d}:59:50.000", "the cursor at its start")

    speed = find(window, "push button", "1×")
    for _ in range(3):  # 1.25, 1.5, 2
        key_to_window(program, "Zendarc", "bracketright")
    wait_for(lambda: speed.name == "2×", "the speed button at 2×")
    wait_for(lambda: program.setting("Player", "Speed") == "2", "the speed kept")

    program.press(player(window, "Afspelen"))
    boundary = seconds_of(f"{hour + 1:02d}:00:00")
    readings = []  # (clock, display) in seconds
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        readings.append((time.monotonic(), seconds_of(time_label.name)))
        if readings[-1][1] >= boundary + 8:
            break
        time.sleep(0.1)
    check(readings[-1][1] >= boundary + 8, f"playback into the next hour: {readings[-1]}")
    check_equal(file_label.name, files[1], "the next hour's file under the cursor")
    steps = [after[1] - before[1] for before, after in zip(readings, readings[1:])]
    check(min(steps) >= 0, "the time display never runs back")
    check(max(steps) < 1.5, f"no jump in the time display: largest step {max(steps):.3f} s")
    # The sound server's first second runs at its own pace; from hh:59:53 on the display
    # must keep to twice the clock.
    settled = [reading for reading in readings if reading[1] >= boundary - 7]
    rate = (settled[-1][1] - settled[0][1]) / (settled[-1][0] - settled[0][0])
    check(1.7 < rate < 2.3, f"the time display at twice the clock: {rate:.2f}")


def type_selection(program, window, field, text):
    """Types into a field of the selection bar under the waveform and presses Enter."""
    box = find(window, "text", field)
    program.focus(box)
    program.type_into(box, text)
    key_to_window(program, "Zendarc", "Return")


def typed_selection(program):
    """The selection typed in clock time in the bar under the waveform: with "Doorlopend"
    off within the loaded recording, the waveform showing it from the file's start, and a
    typed end past the recording refused with the reason; with "Doorlopend" on from the last
    minute of one hour into the next, the waveform showing the times of day."""
    now = datetime.datetime.now().hour
    hour = next(candidate for candidate in ((now + offset) % 24 for offset in range(2, 22))
                if candidate < 23)
    program.recording(hour, "59.wav", 60, 440, noise=True)
    program.recording(hour + 1, ".wav", 60, 550, noise=True)
    program.write_settings()
    window = started(program)
    today = program.day.strftime("%d-%m-%Y")
    looked_up(program, window, hour, "1 opname gevonden")
    wave = find(window, "filler", "Golfvorm")
    length = find(window, "text", "Lengte")
    wait_for(lambda: enabled(length), "the selection bar for the loaded recording")

    type_selection(program, window, "Begin", f"{hour:02d}:59:10.500")
    type_selection(program, window, "Einde", f"{hour:02d}:59:40")
    wait_for(lambda: selection_of(wave) == ("00:00:10.500", "00:00:40.000"),
             "the typed selection in the waveform, from the file's start")
    wait_for(lambda: text_of(length) == "00:00:29.500", "its length in the bar")

    type_selection(program, window, "Einde", f"{hour + 1:02d}:00:05")
    program.expect_message(
        f"De selectie van {today} {hour:02d}:59:10.500 tot {today} {hour + 1:02d}:00:05.000 "
        f"ligt buiten de geladen opname, die loopt van {today} {hour:02d}:59:00.000 tot "
        f"{today} {hour + 1:02d}:00:00.000. Zet \"Doorlopend\" aan om over bestanden en uren "
        "heen te selecteren.", "Selectie")
    check_equal(selection_of(wave), ("00:00:10.500", "00:00:40.000"),
                "the selection kept after the refusal")
    check_equal(text_of(find(window, "text", "Einde")), f"{hour:02d}:59:40.000",
                "the end shown again")

    program.menu(window, "Doorlopend")
    wait_for(lambda: selection_of(wave) is None and "Cursor " in wave.description,
             "the hours around the chosen one loaded")
    type_selection(program, window, "Begin", f"{hour:02d}:59:10.500")
    type_selection(program, window, "Einde", f"{hour + 1:02d}:00:05")
    wait_for(lambda: selection_of(wave) == (f"{hour:02d}:59:10.500",
                                            f"{hour + 1:02d}:00:05.000"),
             "the typed selection across the hour, in the time of day")
    wait_for(lambda: text_of(length) == "00:00:54.500", "its length in the bar")


def marks(program):
    """A mark made of a typed selection with "Markering" and a note, drawn on the waveform and
    seen by zendarc-cli marks, and a moment marked with the key M; later, in another hour, the
    marks list filtered by typing part of the note, and a double click on it going there with
    the mark's stretch selected."""
    now = datetime.datetime.now().hour
    hour, other = [candidate for candidate in ((now + offset) % 24 for offset in range(2, 22))
                   if candidate < 23][:2]
    recording = program.recording(hour, ".wav", 60, 440, noise=True)
    program.recording(other, ".wav", 30, 550, noise=True)
    program.write_settings()
    window = started(program)
    today = program.day.strftime("%d-%m-%Y")
    looked_up(program, window, hour, "1 opname gevonden")
    wave = find(window, "filler", "Golfvorm")
    wait_for(lambda: enabled(find(window, "text", "Lengte")), "the selection bar")

    type_selection(program, window, "Begin", f"{hour:02d}:00:10")
    type_selection(program, window, "Einde", f"{hour:02d}:00:20")
    program.press(find(window, "push button", "Markering"))
    dialog = program.window("Nieuwe markering", "dialog")
    check_equal(text_of(find(dialog, "text", "Van")), f"{today} {hour:02d}:00:10.000",
                "the mark's start, the selection's")
    check_equal(text_of(find(dialog, "text", "Tot")), f"{today} {hour:02d}:00:20.000",
                "the mark's end")
    program.type_into(find(dialog, "text", "Notitie"), "interview met de burgemeester")
    program.press_named(dialog, "OK")
    spoken = f"{hour:02d}:00:10.000 tot {hour:02d}:00:20.000 interview met de burgemeester"
    wait_for(lambda: f"Markeringen: {spoken}" in wave.description,
             "the mark on the waveform, in its accessible description")

    listed = program.cli("marks", "--from", today, "--to", today, "--json")
    check_equal(listed.returncode, 0, f"zendarc-cli marks ({listed.stderr.strip()})")
    made = json.loads(listed.stdout)["marks"]
    check_equal([(mark["note"], mark["seconds"], mark["moment"]) for mark in made],
                [("interview met de burgemeester", 10.0, False)],
                "the mark as the command line reads it from the marks folder")
    check(made[0]["author"], "the mark names who made it")

    type_selection(program, window, "Begin", f"{hour:02d}:00:40")
    type_selection(program, window, "Einde", f"{hour:02d}:00:40")
    program.focus(wave)
    key_to_window(program, "Zendarc", "m")
    dialog = program.window("Nieuwe markering", "dialog")
    check_equal(text_of(find(dialog, "text", "Tot")), "", "a moment has no end")
    program.type_into(find(dialog, "text", "Notitie"), "jingle viel weg")
    program.press_named(dialog, "OK")
    wait_for(lambda: f"{hour:02d}:00:40.000 jingle viel weg" in wave.description,
             "the moment on the waveform")

    looked_up(program, window, other, "1 opname gevonden")
    wait_for(lambda: "Markeringen" not in wave.description, "another hour without marks")
    program.menu(window, "Markeringen ...")
    marks_window = program.window("Markeringen")
    table = find(marks_window, "tree", skip=False)
    wait_for(lambda: len(cells(table)) == 10, "the two marks of today in the list")
    program.type_into(find(marks_window, "text", "Zoeken"), "burgemeester")
    wait_for(lambda: cells(table)[-5:] == [today, f"{hour:02d}:00:10", "00:00:10",
                                           "interview met de burgemeester", made[0]["author"]],
             "the list filtered by part of the note")
    check_equal(len(cells(table)), 5, "one mark left in the list")
    check(find(marks_window, "label", "1 van 2 markeringen"), "the count of the filtered list")
    note_cell = [cell for cell in find_all(table, role="table cell")
                 if cell.name == "interview met de burgemeester"][0]
    x, y, width, height = extents(note_cell)
    subprocess.run(["xdotool", "mousemove", "--sync", str(x + width // 2), str(y + height // 2),
                    "click", "--repeat", "2", "--delay", "80", "1"], check=True)
    file_label, _, _ = program.display_labels(window)
    wait_for(lambda: file_label.name == recording, "the mark's recording loaded")
    wait_for(lambda: selection_of(wave) == ("00:00:10.000", "00:00:20.000"),
             "the mark's stretch selected")


def compilation(program):
    """Two marks in two hours' recordings, made with zendarc-cli mark add, chosen together in
    the marks list (both on the waveform with "Doorlopend") and exported as one file with a
    pause of 2 seconds and a proof of origin:
    the file is each mark's stretch of its recording as ffmpeg decodes it, in clock order, with
    silence between them, and the proof lists each piece with its clock range, its note and
    its source, and sha256sum -c accepts it. Then the two as tracks of the CD writer's list,
    named after their notes."""
    now = datetime.datetime.now().hour
    hour = next(candidate for candidate in ((now + offset) % 24 for offset in range(2, 22))
                if candidate < 23)
    files = [program.recording(hour, ".wav", 60, 440, noise=True),
             program.recording(hour + 1, ".wav", 60, 550, noise=True)]
    program.write_settings()
    today = program.day.strftime("%d-%m-%Y")
    # Made in the later one's order first: the file follows the clock, not the making.
    for start, end, note in ((f"{hour + 1:02d}:00:20", f"{hour + 1:02d}:00:26", "jingle viel weg"),
                             (f"{hour:02d}:00:05", f"{hour:02d}:00:15", "interview")):
        made = program.cli("mark", "add", "--at", f"{today} {start}", "--to", f"{today} {end}",
                           "--note", note)
        check_equal(made.returncode, 0, f"zendarc-cli mark add ({made.stderr.strip()})")
    window = started(program)
    # With "Doorlopend" the waveform holds both hours, and both marks across their files.
    program.menu(window, "Doorlopend")
    looked_up(program, window, hour, "1 opname gevonden")
    wave = find(window, "filler", "Golfvorm")
    wait_for(lambda: f"Markeringen: {hour:02d}:00:05.000 tot {hour:02d}:00:15.000 interview; "
                     f"{hour + 1:02d}:00:20.000 tot {hour + 1:02d}:00:26.000 jingle viel weg"
                     in wave.description, "both marks on the waveform of the two hours")
    program.menu(window, "Markeringen ...")
    marks_window = program.window("Markeringen")
    table = find(marks_window, "tree", skip=False)
    wait_for(lambda: len(cells(table)) == 10, "both marks in the list")
    # The first row clicked, the last one shift-clicked: both chosen.
    note_cell = lambda note: [cell for cell in find_all(table, role="table cell")
                              if cell.name == note][0]
    click_at(note_cell("interview"))
    x, y, width, height = extents(note_cell("jingle viel weg"))
    subprocess.run(["xdotool", "mousemove", "--sync", str(x + width // 2), str(y + height // 2),
                    "keydown", "shift", "click", "1", "keyup", "shift"], check=True)
    export_button = find(marks_window, "push button", "Exporteren als één bestand ...")
    wait_for(lambda: enabled(export_button), "the export of the chosen marks")
    program.press(export_button)
    dialog = program.window("Exporteren als één bestand", "dialog")
    check(find(dialog, "label", "2 markeringen, samen 00:00:16"), "what is exported")
    clip = os.path.join(program.export_folder, "compilatie.wav")
    text = os.path.join(program.export_folder, "compilatie.txt")
    sums = os.path.join(program.export_folder, "compilatie.sha256")
    program.type_into(find(dialog, "text", "Bestand"), clip)
    find(dialog, "spin button", "Pauze").queryValue().currentValue = 2
    program.press(find(dialog, "check box", "Met controlegegevens"))
    program.press_named(dialog, "Exporteren")
    program.expect_message(f"2 markeringen werden als één bestand opgeslagen: {clip}.\n"
                           f"Controlegegevens: {text} en {sums}", "Mededeling")

    second = 44100 * 4
    first_source, second_source = (decoded_pcm(path) for path in files)
    expected = (first_source[5 * second:15 * second] + bytes(2 * second) +
                second_source[20 * second:26 * second])
    pcm = decoded_pcm(clip)
    check_equal(len(pcm), len(expected), "the length: both pieces and the pause")
    check(pcm == expected, "each piece is its recording's stretch, the pause silence")
    checked = subprocess.run(["sha256sum", "-c", "compilatie.sha256"],
                             cwd=program.export_folder, capture_output=True, text=True,
                             check=False)
    check_equal(checked.returncode, 0, f"sha256sum -c ({checked.stdout.strip()})")
    with open(text, encoding="utf-8") as proof:
        fields = dict(line.split(": ", 1) for line in proof.read().splitlines() if ": " in line)
    check_equal((fields["Stukken"], fields["Stuk 1 notitie"], fields["Stuk 2 notitie"]),
                ("2", "interview", "jingle viel weg"), "the pieces with their notes")
    check_equal((fields["Stuk 1 bron 1"], fields["Stuk 2 bron 1"], fields.get("Stuk 1 bron 2")),
                (os.path.basename(files[0]), os.path.basename(files[1]), None),
                "each piece's source")
    check(fields["Stuk 1"].startswith(f"{today} {hour:02d}:00:05.000")
          and f" tot {today} {hour:02d}:00:15.000" in fields["Stuk 1"],
          f"the first piece's clock range: {fields['Stuk 1']!r}")
    check(fields["Stuk 2"].startswith(f"{today} {hour + 1:02d}:00:20.000"),
          f"the second piece's clock range: {fields['Stuk 2']!r}")

    # The same two marks as tracks of the CD writer, each named after its note, its title.
    program.press(find(marks_window, "push button", "Naar de cd-lijst"))
    cd_window = program.window("Zendarc CD-Schrijver")
    tracks = find(cd_window, "tree", skip=False)
    listed = wait_for(lambda: len(cells(tracks)) == 4 and cells(tracks), "a track per mark")
    check_equal([listed[0], os.path.basename(listed[1]), listed[2], os.path.basename(listed[3])],
                ["1", "interview.wav", "2", "jingle viel weg.wav"], "the tracks, in clock order")
    check_equal(len(decoded_pcm(listed[1])), 10 * second, "the first track's length")
    check(decoded_pcm(listed[3]) == second_source[20 * second:26 * second],
          "the second track is its mark's stretch")


def archive_hour(path, seconds, quiet=None):
    """A recording as cheap as the index can judge: 4 kHz, 8-bit mono. quiet: (from, to) in
    seconds, silence there."""
    volume = f"volume=enable='between(t,{quiet[0]},{quiet[1]})':volume=0" if quiet else "anull"
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                    f"sine=frequency=440:sample_rate=4000:duration={seconds}", "-af", volume,
                    "-c:a", "pcm_u8", path], check=True)


def click_at(accessible):
    x, y, width, height = extents(accessible)
    subprocess.run(["xdotool", "mousemove", "--sync", str(x + width // 2), str(y + height // 2),
                    "click", "1"], check=True)


def archive_marks(program):
    """Yesterday prepared with a whole, a partial, a silent, a damaged and a missing hour and
    one with a gap, the day before it with 24 whole hours, and the day before that empty: the
    marks the archive index puts on the hour panels and on the days of the calendar, as a
    screen reader reads them, with the date until which each is kept."""
    day = program.day - datetime.timedelta(days=1)
    path = lambda hour, suffix: os.path.join(program.recordings, name_stamp(day, hour) + suffix)
    archive_hour(path(8, ".wav"), 3600)
    archive_hour(path(9, ".wav"), 600)
    archive_hour(path(10, ".wav"), 3600, quiet=(900, 2700))
    with open(path(11, ".mp3"), "wb") as file:
        file.write(b"Dit is geen geluid.\n" * 50)
    archive_hour(path(13, "a.wav"), 3600)
    with open(path(13, "b.mp3"), "wb") as file:
        file.write(b"Dit is geen geluid.\n" * 50)
    # A whole day: the same whole hour under the 24 names, as links, so it costs no room.
    whole_day = day - datetime.timedelta(days=1)
    for hour in range(24):
        os.link(path(8, ".wav"),
                os.path.join(program.recordings, name_stamp(whole_day, hour) + ".wav"))
    # Finished recordings, as a recorder leaves them.
    finished = time.time() - 600
    for name in os.listdir(program.recordings):
        os.utime(os.path.join(program.recordings, name), (finished, finished))
    program.write_settings(archive={"RetentionDays": 30})
    window = started(program)

    def kept_until(hour):
        end = datetime.datetime.combine(day, datetime.time(hour)) + datetime.timedelta(
            days=30, hours=1)
        return end.strftime("Bewaard tot %d-%m-%Y %H:%M")

    # The calendar shows itself as a table holding the grid of days, another table.
    calendar = find(window, "table")
    grid = [child for child in children(calendar) if child.getRoleName() == "table"][0]
    days = [cell for cell in children(grid) if cell.getRoleName() == "table cell"]
    today = [index for index, cell in enumerate(days) if "selected" in states(cell)]
    check(len(today) == 1 and days[today[0]].name == str(program.day.day),
          f"today selected in the calendar: {[cell.name for cell in days]}")
    click_at(days[today[0] - 1])

    clicked = "Klik op het gewenste uur"
    # The hours with sound end with their loudness (the loudness journey checks its figures).
    loud = "\nLuidheid: \u2212\\d+,\\d LUFS, piek \u2212\\d+,\\d dBTP"
    expected = {
        8: re.escape(f"Volledig: het hele uur is opgenomen\nLengte: 60:00\n{kept_until(8)}") + loud,
        9: re.escape(f"Gedeeltelijk: 10:00 van het uur opgenomen\n{kept_until(9)}") + loud,
        10: rf"Stil: \d+ minuten onder -50 dB\nLengte: 60:00\n{re.escape(kept_until(10))}" + loud,
        11: re.escape(f"Beschadigd: de opname kan niet worden geopend\n{kept_until(11)}"),
        12: re.escape("Ontbreekt: er is geen opname van dit uur"),
        13: re.escape(f"Gedeeltelijk: de opname heeft een onderbreking\n{kept_until(13)}") + loud,
        0: re.escape("Ontbreekt: er is geen opname van dit uur"),
    }
    panels = {hour: find(window, "push button", hour_caption(hour)) for hour in expected}

    # An hour still to be read says so in its description, without a mark.
    def marked():
        return all(panel.description.startswith(clicked + "\n") and
                   "\nOnbekend: " not in panel.description for panel in panels.values())

    wait_for(marked, "the marks on the hour panels of the chosen day", timeout=90)
    for hour, explanation in expected.items():
        described = panels[hour].description
        check(re.fullmatch(re.escape(clicked + "\n") + explanation, described),
              f"the description of {hour_caption(hour)!r}: {described!r}")
    silent = int(re.search(r"Stil: (\d+) minuten", panels[10].description).group(1))
    check(29 <= silent <= 30, f"the silent hour's quiet minutes: {silent}")
    day_text = "Dag gedeeltelijk: 2 van de 24 uren volledig"
    wait_for(lambda: grid.description == day_text and calendar.parent.description == day_text,
             "the chosen day's mark in the calendar's description")

    # The marks leave the panels as they were: captions, and a click looks the hour up.
    looked_up(program, window, 8, "1 opname gevonden")
    check_equal(program.display_labels(window)[0].name, path(8, ".wav"), "the loaded recording")
    wait_for(lambda: find(window, "label", kept_until(8)), "the loaded recording's kept-until line")
    check(os.path.isdir(os.path.join(program.cache_home, "zendarc")),
          "the index's cache in the journey's own cache folder")

    # The days before it, chosen in the calendar: a whole day, and one without recordings.
    for offset, day_text in ((2, "Dag compleet: alle 24 uren opgenomen"),
                             (3, "Dag leeg: geen opnames")):
        cells = [cell for cell in children(grid) if cell.getRoleName() == "table cell"]
        chosen = [index for index, cell in enumerate(cells) if "selected" in states(cell)][0]
        click_at(cells[chosen - 1])
        wait_for(lambda: grid.description == day_text,
                 f"the mark of the day {offset} days back: {day_text!r}", timeout=90)


def ebur128_of(paths):
    """The integrated loudness (LUFS) and true peak (dBTP) that ffmpeg's own meter gives the
    files heard one after another."""
    inputs = [argument for path in paths for argument in ("-i", path)]
    graph = "".join(f"[{index}:a]" for index in range(len(paths)))
    graph += f"concat=n={len(paths)}:v=0:a=1,ebur128=peak=true"
    meter = subprocess.run(["ffmpeg", "-nostats", "-hide_banner", *inputs, "-filter_complex",
                            graph, "-f", "null", "-"], check=True, capture_output=True,
                           text=True).stderr
    summary = meter[meter.rindex("Summary:"):]
    return (float(re.search(r"I:\s+(-?[\d.]+) LUFS", summary).group(1)),
            float(re.search(r"Peak:\s+(-?[\d.]+) dBFS", summary).group(1)))


def loudness_figures(text):
    """The LUFS and dBTP of "−23,1 LUFS, piek −1,2 dBTP" in a text, as numbers."""
    found = re.search(r"(\u2212?\d+,\d) LUFS, piek (\u2212?\d+,\d) dBTP", text)
    check(found, f"loudness figures in {text!r}")
    return tuple(float(part.replace("\u2212", "-").replace(",", ".")) for part in found.groups())


def loudness(program):
    """An hour of two files at different levels: the hour panel's tooltip gives the loudness
    of both together as ffmpeg's ebur128 meter measures them one after another, the strip
    under the waveform and the format line that of the file loaded; "Luidheid tonen" hides
    the strip and is kept in the settings file."""
    day = program.day - datetime.timedelta(days=1)
    files = [os.path.join(program.recordings, name_stamp(day, 8) + suffix)
             for suffix in (".wav", "30.wav")]
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                    "sine=frequency=1000:sample_rate=48000:duration=90", "-af",
                    "volume=-8dB", "-ac", "2", files[0]], check=True)
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                    "anoisesrc=color=pink:amplitude=0.6:sample_rate=48000:duration=60:seed=3",
                    "-ac", "2", files[1]], check=True)
    finished = time.time() - 600
    for path in files:
        os.utime(path, (finished, finished))
    hour_reference = ebur128_of(files)
    file_reference = ebur128_of(files[:1])
    program.write_settings()
    window = started(program)
    calendar = find(window, "table")
    grid = [child for child in children(calendar) if child.getRoleName() == "table"][0]
    days = [cell for cell in children(grid) if cell.getRoleName() == "table cell"]
    today = [index for index, cell in enumerate(days) if "selected" in states(cell)][0]
    click_at(days[today - 1])

    panel = find(window, "push button", hour_caption(8))
    wait_for(lambda: "\nLuidheid: " in panel.description, "the hour's loudness in its tooltip",
             timeout=90)
    integrated, peak = loudness_figures(panel.description)
    check(abs(integrated - hour_reference[0]) <= 0.15,
          f"the hour's loudness {integrated} against ffmpeg's {hour_reference[0]}")
    check(abs(peak - hour_reference[1]) <= 0.25,
          f"the hour's true peak {peak} against ffmpeg's {hour_reference[1]}")

    looked_up(program, window, 8, "2 opnames gevonden")
    strip = wait_for(lambda: find(window, "chart"), "the loudness strip")
    wait_for(lambda: "LUFS" in strip.name, "the loaded file's loudness in the strip")
    integrated, peak = loudness_figures(strip.name)
    check(abs(integrated - file_reference[0]) <= 0.15,
          f"the file's loudness {integrated} against ffmpeg's {file_reference[0]}")
    check(abs(peak - file_reference[1]) <= 0.25,
          f"the file's true peak {peak} against ffmpeg's {file_reference[1]}")
    check("doel van \u221223,0 LUFS" in strip.description, f"the target: {strip.description!r}")
    format_line = program.display_labels(window)[1]
    wait_for(lambda: loudness_figures(format_line.name) == (integrated, peak) if "LUFS" in
             format_line.name else False, "the file's loudness on the format line")

    program.menu(window, "Luidheid tonen")
    wait_for(lambda: program.setting("Player", "Luidheid") == "0",
             "the hidden strip kept in the settings file")
    wait_for(lambda: not find_all(window, "chart"), "the strip hidden")


# The demo of ./run.sh, whose hours carry the station's spots at the times its README gives.
MAKE_DEMO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                         "make-demo.sh")


def find_by_sound(program):
    """A spot looked for with "Zoek fragment" (Ctrl+F) in hours of yesterday taken from the
    demo: each airing listed with its date, clock time, length and recording, the quieter
    airing among them; one hit opened with a double click and another with Enter, each
    loaded in the main window with the spot selected."""
    day = program.day - datetime.timedelta(days=1)
    demo = os.path.join(program.folder, "demo")
    subprocess.run([MAKE_DEMO, demo], check=True)
    # The spot of the bakery airs at 08:20, 12:20, 16:50 and, quieter, at 19:20; 13:00 holds
    # other spots only.
    airings = {8: "08:20:00.", 12: "12:20:00.", 16: "16:50:00.", 19: "19:20:00."}
    for hour in (*airings, 13):
        name = name_stamp(day, hour) + ".mp3"
        source = os.path.join(demo, "opnames", name)
        if not os.path.exists(source):
            raise DayChanged()
        shutil.copy2(source, os.path.join(program.recordings, name))
    clip = os.path.join(demo, "fragmenten", "bakkerij-de-korenschoof.wav")
    program.write_settings()
    window = started(program)

    key_to_window(program, "Zendarc", "ctrl+f")
    dialog = program.window("Zoek fragment", "dialog")
    check(find(dialog, "label", "Er is niets geselecteerd."),
          "no selection to look for before a recording is loaded")
    program.type_into(find(dialog, "text", "Geluidsbestand"), clip)
    program.press_named(dialog, "Zoeken")

    def status():
        texts = [label.name for label in find_all(dialog, role="label")]
        return next((text for text in texts if re.match(r".* gevonden in \d+ opnamen?\.", text)),
                    None)
    found = wait_for(status, "the search's end", timeout=180)
    check(found.startswith("4 keer gevonden in "), f"the status after the search: {found!r}")
    tree = find(dialog, "tree", skip=False)
    rows = wait_for(lambda: len(cells(tree)) == 20 and cells(tree), "the four hits listed")
    rows = [rows[index:index + 5] for index in range(0, 20, 5)]
    for (date, start, length, recording, score), hour in zip(rows, airings):
        what = f"the hit of {hour:02d}:00"
        check_equal(date, day.strftime("%d-%m-%Y"), f"{what}: its date")
        check(start.startswith(airings[hour]) and float(start[6:]) < 0.15,
              f"{what}: it starts where the spot was put, {start}")
        minutes, seconds = length.split(":")
        check(minutes == "0" and 18.0 <= float(seconds) <= 20.5, f"{what}: its length {length}")
        check_equal(recording, name_stamp(day, hour) + ".mp3", f"{what}: its recording")
        check(int(score) > 0, f"{what}: a score, {score}")

    # The hit of 12:20 opened with a double click: its hour looked up, the stretch selected.
    second = [child for child in children(tree) if child.getRoleName() == "table cell"][5]
    x, y, width, height = extents(second)
    subprocess.run(["xdotool", "mousemove", "--sync", str(x + width // 2), str(y + height // 2),
                    "click", "--repeat", "2", "--delay", "80", "1"], check=True)
    wait_for(lambda: program.led_text(window) == "1 opname gevonden", "the hour of the hit")
    file_label = program.display_labels(window)[0]
    wait_for(lambda: file_label.name == os.path.join(program.recordings, rows[1][3]),
             "the hit's recording loaded")
    wave = find(window, "filler", "Golfvorm")
    selection = steady_value(lambda: selection_of(wave), "the found stretch selected")
    start, end = (seconds_of(text) for text in selection)
    check(1200.0 <= start < 1200.15 and 1218.0 <= end <= 1220.5,
          f"the selection is the spot's airing, 20 minutes into the hour: {start} to {end}")

    # The quieter airing of 19:20 chosen with a click and opened with Enter.
    click_at([child for child in children(tree) if child.getRoleName() == "table cell"][15])
    subprocess.run(["xdotool", "key", "--clearmodifiers", "Return"], check=True)
    wait_for(lambda: file_label.name == os.path.join(program.recordings, rows[3][3]),
             "the recording of the quieter airing loaded")
    selection = steady_value(lambda: selection_of(wave), "the quieter airing selected")
    check(1200.0 <= seconds_of(selection[0]) < 1200.15,
          f"the selection starts at the quieter airing, 19:20: {selection}")

    # That selection, the quieter airing itself, looked for in its turn finds every airing.
    program.press(find(dialog, "radio button", "Geselecteerd gedeelte"))
    offered = f"{day.strftime('%d-%m-%Y')} 19:20:00."
    # Twenty seconds at 24 kHz: a whole number of frames, and exactly that long on the clock.
    wait_for(lambda: any(label.name.startswith(offered) and label.name.endswith(" (0:20.000)")
                         for label in find_all(dialog, role="label")),
             "the selection of 19:20 offered as the clip")
    listed = cells(tree)
    search = program.press_named(dialog, "Zoeken")
    wait_for(lambda: not enabled(search) or cells(tree) != listed,
             "the search for the selection begun")
    wait_for(lambda: enabled(search), "the end of the search for the selection", timeout=180)
    found = status()
    check(found.startswith("4 keer gevonden in "), f"the status after the search: {found!r}")
    starts = wait_for(lambda: len(cells(tree)) == 20 and cells(tree)[1::5],
                      "the four airings found from the selection")
    check([start[:9] for start in starts] == list(airings.values()),
          f"every airing found from the selection: {starts}")

    # The proof of broadcast, beside the program's working folder, checks with sha256sum.
    program.press_named(dialog, "Bewijs van uitzending opslaan ...")
    chooser = program.window("Bewijs van uitzending opslaan", "dialog")
    program.type_into(find(chooser, "text", "Bestandsnaam:"),
                      os.path.join(program.export_folder, "bakkerij.txt"))
    program.press_named(chooser, "Opslaan")
    box, text = program.message("Zoek fragment")
    program.answer(box)
    check(text.startswith("Het bewijs van uitzending werd opgeslagen: "), f"the message {text!r}")
    checked = subprocess.run(["sha256sum", "-c", "bakkerij.sha256"], cwd=program.export_folder,
                             capture_output=True, text=True, check=False)
    check_equal(checked.returncode, 0, f"sha256sum -c bakkerij.sha256 ({checked.stdout.strip()})")
    with open(os.path.join(program.export_folder, "bakkerij.txt"), encoding="utf-8") as proof:
        named = proof.read()
    for hour in airings:
        check(name_stamp(day, hour) + ".mp3" in named, f"the proof names the airing of {hour}")
    check(name_stamp(day, 13) + ".mp3" not in named, "the proof names no other recording")


JOURNEYS = {journey.__name__: journey for journey in
            (first_start, lookup, playback, export, cd_write, disc_information,
             evidence_and_goto, archive_marks, cd_text_and_check, clock_tracks_with_cd_text,
             disc_set, continuous, loudness, find_by_sound, faster_continuous,
             typed_selection, marks, compilation)}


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
