"""What the end-to-end journeys share: a Zendarc program started in a folder of its own,
found on the accessibility bus (AT-SPI), its controls found by role and name, pressed,
filled in and read back, mouse drags through xdotool, waits for a condition with a
timeout, and recordings made with ffmpeg.

Runs under Debian's python (/usr/bin/python3) with pyatspi; run-e2e.sh sets up the
display, the session bus and the accessibility bus first.
"""

import datetime
import os
import shutil
import signal
import subprocess
import time

import pyatspi
from gi.repository import Gio, GLib

# Long enough for a loaded CI machine running other tests beside this one.
TIMEOUT = 30.0
POLL = 0.05
# ZENDARC_E2E_TRACE=1 prints how long each wait took.
TRACE = bool(os.environ.get("ZENDARC_E2E_TRACE"))


class JourneyFailed(AssertionError):
    pass


def check(condition, what):
    if not condition:
        raise JourneyFailed(what)


def check_equal(seen, expected, what):
    if seen != expected:
        raise JourneyFailed(f"{what}: expected {expected!r}, seen {seen!r}")


def wait_for(condition, what, timeout=TIMEOUT):
    """Polls condition() until it gives a true value, and returns that value; fails with
    `what` and the last exception when the time is up."""
    began = time.monotonic()
    deadline = began + timeout
    last_error = None
    while True:
        try:
            value = condition()
            if value:
                if TRACE:
                    print(f"  {time.monotonic() - began:5.2f} s  {what}", flush=True)
                return value
        except (GLib.GError, LookupError, AttributeError) as error:
            # The tree changes while it is read: a window closing, a row replaced.
            last_error = error
        if time.monotonic() > deadline:
            detail = f" (last error: {last_error})" if last_error else ""
            raise JourneyFailed(f"timed out after {timeout:.0f} s waiting for {what}{detail}")
        time.sleep(POLL)


def steady_value(read, what, quiet=0.5, timeout=TIMEOUT):
    """Polls read() until it gives a true value that then stays the same for `quiet`
    seconds, and returns it: for a state the program is still working towards, such as a
    selection while the events of a drag are handled one by one."""
    began = time.monotonic()
    holding = None
    since = began

    def steady():
        nonlocal holding, since
        value = read()
        if not value or value != holding:
            holding, since = value, time.monotonic()
            return None
        return value if time.monotonic() - since >= quiet else None

    return wait_for(steady, what, timeout=timeout - (time.monotonic() - began))


# ---- The accessibility tree ----

def states(accessible):
    return {pyatspi.stateToString(s) for s in accessible.getState().getStates()}


def showing(accessible):
    return "showing" in states(accessible)


def enabled(accessible):
    return "enabled" in states(accessible)


def children(accessible):
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is not None:
            yield child


# Tables, trees and lists (the calendar's days, the export dialog's folders, the drive
# list) hold most of the controls and every child costs a call on the bus; a search goes
# into them only when asked to.
CONTAINER_ROLES = {"table", "tree", "tree table", "list"}


def find_all(root, role=None, name=None, description=None, only_showing=True, skip=True):
    found = []
    pending = [root]
    while pending:
        node = pending.pop(0)
        node_role = node.getRoleName()
        if ((role is None or node_role == role) and (name is None or node.name == name) and
                (description is None or node.description == description) and
                (not only_showing or showing(node))):
            found.append(node)
        if skip and node_role in CONTAINER_ROLES and node is not root:
            continue
        pending.extend(children(node))
    return found


def find(root, role=None, name=None, description=None, only_showing=True, skip=True):
    found = find_all(root, role, name, description, only_showing, skip)
    if not found:
        raise LookupError(f"no {role or 'control'} named {name!r} "
                          f"(description {description!r}) under {root.name!r}")
    return found[0]


def cells(table):
    """The texts of a table's or tree's cells, row by row."""
    return [child.name for child in children(table) if child.getRoleName() == "table cell"]


def value(accessible):
    return accessible.queryValue().currentValue


def text_of(accessible):
    text = accessible.queryText()
    return text.getText(0, text.characterCount)


def extents(accessible):
    box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


class Bus:
    """A second connection to the accessibility bus, for actions whose reply would only
    come once the modal dialog they open has closed."""

    def __init__(self):
        session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                    "GetAddress", None, GLib.VariantType("(s)"), 0, -1,
                                    None).unpack()[0]
        self.connection = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
            Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)

    def press(self, accessible):
        """Runs the control's first action (click, toggle, trigger) without waiting for it
        to finish."""
        self.connection.call(accessible.app.bus_name, accessible.path, "org.a11y.atspi.Action",
                             "DoAction", GLib.Variant("(i)", (0,)), None,
                             Gio.DBusCallFlags.NONE, -1, None, None, None)
        self.connection.flush_sync(None)


# ---- Recordings ----

def make_recording(path, seconds, frequency=440, noise=False):
    """A stereo recording at 44.1 kHz; the kind follows the extension. With noise the left
    channel is seeded white noise, so every stretch of it is unique."""
    left = (f"anoisesrc=d={seconds}:c=white:r=44100:a=0.5:seed=7" if noise else
            f"sine=frequency={frequency}:sample_rate=44100:duration={seconds}")
    right = f"sine=frequency={frequency * 3 // 2}:sample_rate=44100:duration={seconds}"
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", left, "-f", "lavfi",
                    "-i", right, "-filter_complex",
                    "[0:a][1:a]join=inputs=2:channel_layout=stereo", path], check=True)


def decoded_pcm(path):
    """The recording as a CD holds it: signed 16-bit little-endian, 44.1 kHz, stereo."""
    return subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-f", "s16le", "-ar", "44100",
                           "-ac", "2", "-"], check=True, capture_output=True).stdout


def name_stamp(day, hour):
    """The start of the recorder's file names for a day and an hour: ddmm20yyhh."""
    return day.strftime("%d%m20%y") + f"{hour:02d}"


def hour_caption(hour):
    return f"{hour} - {(hour + 1) % 24} uur"


# ---- The program ----

def display_answers():
    return subprocess.run(["xdpyinfo"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0


class Zendarc:
    """One run of the program under test in a folder of the journey's own.

    The program reads zendarc.ini from its own folder, so by default the binary is copied
    into `program/` beside the journey's settings file. For an installed binary whose folder
    is not writable (installed=True) it runs where it is, and its settings file is
    $XDG_CONFIG_HOME/zendarc/zendarc.ini with XDG_CONFIG_HOME in the journey's folder.
    The working folder, where the export dialog starts, is `export/`.
    """

    def __init__(self, binary, folder, installed=False):
        self.folder = folder
        self.recordings = os.path.join(folder, "opnames")
        self.image_folder = os.path.join(folder, "cd-image")
        self.export_folder = os.path.join(folder, "export")
        self.config_home = os.path.join(folder, "config")
        # The archive index's cache of this journey, never the user's nor another journey's.
        self.cache_home = os.path.join(folder, "cache")
        # The default marks folder lies under it: the journey's own, never the user's.
        self.data_home = os.path.join(folder, "data")
        for made in (self.recordings, self.image_folder, self.export_folder, self.config_home,
                     self.cache_home, self.data_home):
            os.makedirs(made, exist_ok=True)
        # The command line of the same build, beside the program so it reads the same
        # settings file.
        built_cli = os.path.join(os.path.dirname(binary), "zendarc-cli")
        if installed:
            self.binary = binary
            self.cli_binary = built_cli
            self.settings_file = os.path.join(self.config_home, "zendarc", "zendarc.ini")
            os.makedirs(os.path.dirname(self.settings_file), exist_ok=True)
        else:
            program_folder = os.path.join(folder, "program")
            os.makedirs(program_folder, exist_ok=True)
            self.binary = os.path.join(program_folder, "zendarc")
            shutil.copy2(binary, self.binary)
            self.cli_binary = os.path.join(program_folder, "zendarc-cli")
            if os.path.exists(built_cli):
                shutil.copy2(built_cli, self.cli_binary)
            self.settings_file = os.path.join(program_folder, "zendarc.ini")
        self.process = None
        self.app = None
        self.bus = Bus()
        self.day = datetime.date.today()

    # -- set-up --

    def write_settings(self, rec_path=None, image_folder=True, archive=None):
        """archive: the keys of section Archive, as a dictionary."""
        rec_path = self.recordings if rec_path is None else rec_path
        text = f"[Files]\nRecPath={rec_path}\n"
        if image_folder:
            text += f"\n[CDWriter]\nImageFolder={self.image_folder}\n"
        if archive:
            text += "\n[Archive]\n" + "".join(f"{key}={value}\n" for key, value in archive.items())
        with open(self.settings_file, "w", encoding="utf-8") as file:
            file.write(text)

    def setting(self, section, key):
        """The value of a key in the run's settings file as the program reads it (the last
        occurrence in the section), or None."""
        found = None
        current = None
        with open(self.settings_file, encoding="utf-8") as file:
            for line in file.read().splitlines():
                line = line.strip()
                if line.startswith("[") and line.endswith("]"):
                    current = line[1:-1].lower()
                elif current == section.lower() and "=" in line:
                    name, text = line.split("=", 1)
                    if name.strip().lower() == key.lower():
                        found = text.strip()
        return found

    def blank_cd_r(self):
        """Puts a blank 80-minute CD-R into the virtual recorder's tray."""
        with open(os.path.join(self.image_folder, "disc.ini"), "w", encoding="utf-8") as file:
            file.write("[Disc]\nPresent=1\nTrayOpen=0\nMediaType=1\nStatus=0\n"
                       "AtipBlocks=359846\nManufacturer=Taiyo Yuden Company Limited\nDye=1\n"
                       "UsedBlocks=0\nSessions=0\nTracks=0\n")

    def recording(self, hour, suffix, seconds, frequency=440, noise=False):
        path = os.path.join(self.recordings, name_stamp(self.day, hour) + suffix)
        make_recording(path, seconds, frequency, noise)
        return path

    # -- the process --

    def start(self):
        env = dict(os.environ, XDG_CONFIG_HOME=self.config_home, XDG_CACHE_HOME=self.cache_home,
                   XDG_DATA_HOME=self.data_home)
        log_path = os.path.join(self.folder, "zendarc.log")
        # On a loaded machine the program's first connection to the display now and then
        # fails although the display answers; that one failure is tried once more.
        for attempt in range(2):
            self.log = open(log_path, "ab")
            self.process = subprocess.Popen([self.binary], cwd=self.export_folder, env=env,
                                            stdout=self.log, stderr=subprocess.STDOUT)
            try:
                self.app = wait_for(self._application, "the program on the accessibility bus")
                return self
            except JourneyFailed:
                self.log.close()
                with open(log_path, "rb") as log:
                    display_refused = b"could not connect to display" in log.read()
                answers = display_answers()
                if attempt > 0 or not display_refused or not answers:
                    raise JourneyFailed(f"the program did not start (display answers: "
                                        f"{answers}; see {log_path})") from None
                print("  the program could not reach the display; starting it again",
                      flush=True)

    def cli(self, *arguments):
        """Runs zendarc-cli on the run's settings and gives the finished process."""
        env = dict(os.environ, XDG_CONFIG_HOME=self.config_home, XDG_CACHE_HOME=self.cache_home,
                   XDG_DATA_HOME=self.data_home)
        return subprocess.run([self.cli_binary, *arguments], cwd=self.folder, env=env,
                              capture_output=True, text=True, check=False, timeout=TIMEOUT)

    def _application(self):
        if self.process.poll() is not None:
            raise JourneyFailed(f"the program ended at start with code "
                                f"{self.process.returncode}")
        desktop = pyatspi.Registry.getDesktop(0)
        for app in children(desktop):
            if app.get_process_id() == self.process.pid:
                return app
        return None

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        if self.process:
            self.log.close()

    def quit(self):
        """Ends the program as its user does, with "Afsluiten", and checks that it ended
        cleanly (a sanitizer's report at exit makes the code other than 0)."""
        self.menu(self.main_window(), "Afsluiten")
        try:
            code = self.process.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            raise JourneyFailed("the program did not end after \"Afsluiten\"") from None
        check_equal(code, 0, "the program's exit code after \"Afsluiten\"")

    # -- windows --

    def windows(self):
        return [window for window in children(self.app) if showing(window)]

    def shown_window(self, title, role=None):
        """The window (frame, dialog or message box) with this title that shows, or None."""
        for window in self.windows():
            if window.name == title and (role is None or window.getRoleName() == role):
                return window
        return None

    def window(self, title, role=None, timeout=TIMEOUT):
        """Waits for a window with this title to show."""
        return wait_for(lambda: self.shown_window(title, role), f"the window {title!r}", timeout)

    def gone(self, title):
        wait_for(lambda: all(window.name != title for window in self.windows()),
                 f"the window {title!r} to close")

    def main_window(self):
        return self.window("Zendarc", "frame")

    def message(self, title="Zendarc"):
        """Waits for a message box and gives its title and text."""
        box = self.window(title, "alert")
        texts = [label.name for label in find_all(box, role="label") if label.name]
        return box, "\n".join(texts)

    def answer(self, box, button="OK"):
        self.press(find(box, "push button", button))
        wait_for(lambda: not any(window.path == box.path for window in self.windows()),
                 "the message box to close")

    def expect_message(self, text, title="Zendarc"):
        box, shown = self.message(title)
        check_equal(shown, text, f"the text of the message box {title!r}")
        self.answer(box)

    # -- controls --

    def press(self, accessible):
        self.bus.press(accessible)

    def press_named(self, root, name, role="push button"):
        control = wait_for(lambda: find(root, role, name), f"{role} {name!r}")
        wait_for(lambda: enabled(control), f"{role} {name!r} to be enabled")
        self.press(control)
        return control

    def menu(self, window, item):
        """Runs a menu item of the window, found by its text."""
        self.press(find(window, "menu item", item, only_showing=False))

    def focus(self, accessible):
        """Makes the control its window's focus widget, as Tab does, without clicking into
        it; it has the keyboard once its window is active."""
        check(accessible.queryComponent().grabFocus(), "the control took the keyboard focus")

    def type_into(self, text_box, text):
        check(text_box.queryEditableText().setTextContents(text), "the text was refused")

    def drag(self, x1, y1, x2, y2):
        """A mouse drag with the left button, in screen coordinates, through xdotool."""
        subprocess.run(["xdotool", "mousemove", "--sync", str(x1), str(y1), "mousedown", "1",
                        "mousemove", "--sync", str((x1 + x2) // 2), str((y1 + y2) // 2),
                        "mousemove", "--sync", str(x2), str(y2), "mouseup", "1"], check=True)

    # -- the main window --

    def led_text(self, window):
        """The LED line under the hour panels."""
        hours = find(window, "push button", hour_caption(0)).parent
        return [child for child in children(hours) if child.getRoleName() == "label"][0].name

    def look_up(self, window, hour):
        self.press(find(window, "push button", hour_caption(hour)))

    def display_labels(self, window):
        """The player's display panel: file, format and time, top to bottom."""
        play = find(window, "push button", "Afspelen").parent
        panel = [child for child in children(play.parent) if child.getRoleName() == "panel"
                 and child.path != play.path][0]
        return [child for child in children(panel) if child.getRoleName() == "label"]
