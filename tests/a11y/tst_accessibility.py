#!/usr/bin/python3
# The built program read as a screen reader reads it: on an X server, a session bus and an
# accessibility bus of the test's own, through AT-SPI (pyatspi), with keys from xdotool.
#
# Usage: tst_accessibility.py MORVANE_EXECUTABLE
# Exit status 0 when every check passes, 1 when one fails, 2 when the test cannot run.

import ctypes
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

TIMEOUT = 20.0  # seconds for anything the program does in answer to a step

ROWS4 = "ABCD" * 4
ROWS10 = "ABCDEFGHIJ" * 10
# Not symmetric, so a reading that swaps columns and rows fails.
CORNER5 = "AAAAB" "CCAAB" "CDDEB" "CDEEB" "CDEEE"

# Far wider than the window: the bar shows its start, a reader hears it whole.
LONG_TITLE = "Ten rows of ten cells, each row a section of its own, " * 12

CASES = f"""[Default]
Title=Four rows
Starcount=4
Cells={ROWS4}

[Corner5]
Title=Five sections from the corners
Starcount=5
Cells={CORNER5}

[Rows10]
Title={LONG_TITLE.strip()}
Starcount=10
Cells={ROWS10}
"""

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what, flush=True)
    return ok


class Abort(Exception):
    """A step failed that later steps stand on."""


def need(ok, what):
    if not check(ok, what):
        raise Abort(what)


def wait_until(probe, timeout=TIMEOUT, step=0.05):
    """Polls `probe` until it returns a true value or the time is up; returns the last value."""
    end = time.monotonic() + timeout
    while True:
        value = probe()
        if value or time.monotonic() > end:
            return value
        pump(step)


# ---- Processes ----

children = []


def start(args, env, **kwargs):
    # Each in a process group of its own, so what it starts (the bus's services) ends with it.
    process = subprocess.Popen(args, env=env, start_new_session=True, **kwargs)
    children.append(process)
    return process


def stop_all():
    for process in reversed(children):
        if process.poll() is None:
            try:
                os.killpg(process.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
    for process in reversed(children):
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait(5)


def start_x_server(env, log):
    for n in range(120, 220):
        if os.path.exists(f"/tmp/.X11-unix/X{n}") or os.path.exists(f"/tmp/.X{n}-lock"):
            continue
        display = f":{n}"
        xvfb = start(["Xvfb", display, "-screen", "0", "1600x1000x24", "-noreset",
                      "-nolisten", "tcp"], env, stdout=log, stderr=log)
        end = time.monotonic() + 15
        while time.monotonic() < end:
            if xvfb.poll() is not None:
                break  # lost a race for the number: try the next
            probe = subprocess.run(["xdpyinfo", "-display", display], env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if probe.returncode == 0 and read_lock(n) == xvfb.pid:
                return display
            time.sleep(0.1)
        if xvfb.poll() is None:
            os.killpg(xvfb.pid, signal.SIGTERM)
            xvfb.wait(5)
    return None


def read_lock(n):
    try:
        with open(f"/tmp/.X{n}-lock") as lock:
            return int(lock.read().strip())
    except (OSError, ValueError):
        return 0


def start_session_bus(env, log):
    bus = start(["dbus-daemon", "--session", "--nofork", "--print-address=1"], env,
                stdout=subprocess.PIPE, stderr=log, text=True)
    address = bus.stdout.readline().strip()
    return address or None


def ask_to_close(display, window):
    """Asks a window to close as a window manager's close button does: the WM_DELETE_WINDOW
    message, which xdotool cannot send."""
    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

    try:
        x11 = ctypes.CDLL("libX11.so.6")
    except OSError:
        return False
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        return False
    event = Event()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = int(window)
    event.xclient.message_type = x11.XInternAtom(connection, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x11.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
    sent = x11.XSendEvent(connection, int(window), 0, 0, ctypes.byref(event))
    x11.XFlush(connection)
    x11.XCloseDisplay(connection)
    return sent != 0


# ---- Reading the accessibility tree ----

pyatspi = None
GLib = None


def pump(seconds):
    """Lets the events that arrived reach their listeners, for about `seconds`."""
    end = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while True:
        while context.iteration(False):
            pass
        if time.monotonic() >= end:
            return
        time.sleep(0.01)


def role(obj):
    return obj.getRoleName()


def children_of(obj):
    return [obj.getChildAtIndex(i) for i in range(obj.childCount)]


def find_app():
    def probe():
        desktop = pyatspi.Registry.getDesktop(0)
        for app in children_of(desktop):
            if app is not None and app.name == "Morvane":
                return app
        return None
    return wait_until(probe, 30)


def states(obj):
    return obj.getState()


def has_state(obj, state):
    return states(obj).contains(state)


def find(root, predicate, depth=6):
    """The first descendant, breadth first, that satisfies `predicate`."""
    level = [root]
    for _ in range(depth):
        following = []
        for obj in level:
            for child in children_of(obj):
                if child is None:
                    continue
                try:
                    if predicate(child):
                        return child
                except Exception:
                    continue
                # Lists and tables keep their own children: a cell is no control.
                if role(child) not in ("list", "table"):
                    following.append(child)
        level = following
    return None


def by_role_name(root, role_name, name):
    return find(root, lambda o: role(o) == role_name and o.name == name)


class Events:
    """The events of the kinds given, as a screen reader would get them."""

    def __init__(self, *kinds):
        self.seen = []
        self.kinds = kinds
        pyatspi.Registry.registerEventListener(self.take, *kinds)

    def take(self, event):
        try:
            self.seen.append((event.type, event.source.name, role(event.source), event.detail1))
        except Exception:
            pass  # the source went before we read it

    def clear(self):
        pump(0.2)
        self.seen = []

    def wait_for(self, match, timeout=TIMEOUT):
        return wait_until(lambda: next((e for e in self.seen if match(e)), None), timeout)

    def close(self):
        pyatspi.Registry.deregisterEventListener(self.take, *self.kinds)


# ---- The scenario ----

def xdotool(env, *args):
    subprocess.run(["xdotool", *args], env=env, check=False, timeout=20)


main_window_id = None


def focus(obj, env=None):
    """Gives a control the focus, as a reader's "go to" does, and waits until it has it. Without
    a window manager, nobody gives the X focus back to the window when a box closes: the test
    does, as a user's click would."""
    if env is not None and main_window_id is not None:
        xdotool(env, "windowfocus", "--sync", main_window_id)
    for _ in range(2):
        obj.queryComponent().grabFocus()
        if wait_until(lambda: has_state(obj, pyatspi.STATE_FOCUSED), 3):
            return True
        if env is None or main_window_id is None:
            return False
        xdotool(env, "windowfocus", "--sync", main_window_id)
    return False


def item_names(listing):
    return [listing.getChildAtIndex(i).name for i in range(listing.childCount)]


def cell_names(board, cells, n):
    # The table's children go row by row; the case's letters column by column.
    want = []
    for r in range(n):
        for c in range(n):
            want.append(f"Column {c + 1}, row {r + 1}, section {cells[c * n + r]}")
    return want


def table_names(board):
    table = board.queryTable()
    return [table.getAccessibleAt(r, c).name
            for r in range(table.nRows) for c in range(table.nColumns)]


def press_button(button):
    """Presses a dialog's button as a reader's user does, through its action, not a key: Qt's
    AT-SPI bridge keeps a copy of each key event until the registry answers, and drops the copy
    without freeing it when the key's target is gone by then, as a closed box's field is; the
    sanitized build would report that copy as a leak at exit."""
    if button is not None:
        button.queryAction().doAction(0)


def scenario(env, window):
    panel = find(window, lambda o: role(o) == "push button")
    need(panel is not None, "the window shows no buttons to the reader")

    # -- Every control, by its role and name --
    expected = [
        ("push button", "FIND ALL SOLUTIONS"),
        ("push button", "SAVE CASE AS..."),
        ("push button", "Clear Stars"),
        ("list", "Solutions"),
        ("table", "Board"),
        ("list", "Palette"),
        ("spin button", "Number of stars to place"),
        ("combo box", "LOAD A CASE"),
        ("text", "Introduction"),
        ("text", "Creating and changing cases"),
        ("text", "Reading the solution list"),
        ("text", "Placing stars by hand"),
        ("image", "Current Tile Color: none"),
        ("status bar", "Case: Default     Title: Four rows"),
        ("label", "Number of stars to place"),
        ("label", "Current Tile Color"),
    ]
    found = {}
    for role_name, name in expected:
        found[name] = by_role_name(window, role_name, name)
        check(found[name] is not None, f"no {role_name} named {name!r}")
    unnamed = []
    def collect(obj, depth=0):
        for child in children_of(obj):
            if child is None:
                continue
            if has_state(child, pyatspi.STATE_FOCUSABLE) and not child.name and \
                    role(child) not in ("list item", "table cell"):
                unnamed.append(role(child))
            if depth < 4 and role(child) not in ("list", "table", "combo box"):
                collect(child, depth + 1)
    collect(window)
    check(not unnamed, f"controls that take the focus without a name: {unnamed}")
    need(all(found[name] for name in ("FIND ALL SOLUTIONS", "Solutions", "Board", "Palette",
                                      "LOAD A CASE")), "the controls the steps use are missing")
    search = found["FIND ALL SOLUTIONS"]
    solutions = found["Solutions"]
    board = found["Board"]
    palette = found["Palette"]
    cases = found["LOAD A CASE"]
    check(solutions.childCount == 0, "the solution list is not empty before a search")
    check(cases.description == "Default", f"the case list describes itself as {cases.description!r}")

    # -- The board after the start-up load --
    check(board.queryTable().nRows == 4 and board.queryTable().nColumns == 4,
          "the board is not a table of 4 rows and 4 columns")
    check(table_names(board) == cell_names(board, ROWS4, 4), "the board's cells are misnamed")
    check(item_names(palette) == ["Section A, blue", "Section B, yellow", "Section C, red",
                                  "Section D, green"], f"the palette reads {item_names(palette)}")

    # -- The search on the rows board of side 4: its lines, then the summary --
    search.queryAction().doAction(0)
    need(wait_until(lambda: solutions.childCount == 3), "the search listed no 3 lines")
    check(item_names(solutions) == ["2413", "3142", " 2 solutions found"],
          f"the list reads {item_names(solutions)}")
    check(solutions.queryTable().nRows == 3, "the list's table has not 3 rows")

    # -- A line chosen from the keyboard: the reader follows it, and its stars show --
    events = Events("object:state-changed:focused", "object:state-changed:selected",
                    "object:property-change:accessible-name")
    events.clear()
    need(focus(solutions), "the solution list did not take the focus")
    xdotool(env, "key", "Down")
    # The list's focus goes on to its first line, at the latest with the key.
    check(events.wait_for(lambda e: e[0] == "object:state-changed:focused" and e[1] == "2413"
                          and e[3] == 1), f"no focus event for the line 2413: {events.seen}")
    check(events.wait_for(lambda e: e[0] == "object:state-changed:selected" and e[1] == "2413"
                          and e[3] == 1), f"no selection event for the line 2413: {events.seen}")
    first = solutions.getChildAtIndex(0)
    check(has_state(first, pyatspi.STATE_SELECTED), "the line 2413 is not selected")
    check(has_state(first, pyatspi.STATE_FOCUSED), "the line 2413 is not focused")
    check(list(solutions.queryTable().getSelectedRows()) == [0],
          "the list does not report its first row selected")
    # 2413: the stars of columns 1 to 4 in rows 2, 4, 1 and 3, after the one-second pause.
    starred = ["Column 1, row 2, section B, star", "Column 2, row 4, section D, star",
               "Column 3, row 1, section A, star", "Column 4, row 3, section C, star"]
    check(wait_until(lambda: all(name in table_names(board) for name in starred), 10),
          f"the shown solution's stars are not in the cell names: {table_names(board)}")
    check(events.wait_for(lambda e: e[0] == "object:property-change:accessible-name"
                          and e[2] == "status bar" and e[1] == "Program solution 2413 displayed"),
          f"the message bar's new text was not announced: {events.seen}")
    events.clear()
    xdotool(env, "key", "Down")
    check(events.wait_for(lambda e: e[0] == "object:state-changed:focused" and e[1] == "3142"
                          and e[3] == 1), f"no focus event for the line 3142: {events.seen}")
    check(wait_until(lambda: list(solutions.queryTable().getSelectedRows()) == [1], 5)
          and not has_state(first, pyatspi.STATE_SELECTED),
          "the selection did not move on to the second line alone")
    check(events.wait_for(lambda e: e[0] == "object:property-change:accessible-name"
                          and e[2] == "status bar" and e[1] == "Program solution 3142 displayed"),
          f"the second line's solution was not announced: {events.seen}")

    # -- A load from the case list: the board's cells by the new case --
    need(focus(cases), "the case list did not take the focus")
    xdotool(env, "key", "Down")
    need(wait_until(lambda: board.queryTable().nRows == 5), "Corner5 did not load")
    check(wait_until(lambda: table_names(board) == cell_names(board, CORNER5, 5), 5),
          f"after the load the board reads {table_names(board)}")
    check(solutions.childCount == 0, "the load left lines in the solution list")
    check(cases.description == "Corner5", f"after the load the case list says {cases.description!r}")

    # -- The board played from the keyboard --
    need(focus(board), "the board did not take the focus")
    events.clear()
    xdotool(env, "key", "Right")
    check(events.wait_for(lambda e: e[0] == "object:state-changed:focused" and e[3] == 1
                          and e[1] == "Column 1, row 1, section A"),
          f"the first arrow raised no focus on the top left cell: {events.seen}")
    events.clear()
    xdotool(env, "key", "Right")
    check(events.wait_for(lambda e: e[0] == "object:state-changed:focused" and e[3] == 1
                          and e[1] == "Column 2, row 1, section C"),
          f"the cursor's move raised no focus on the next cell: {events.seen}")
    events.clear()
    xdotool(env, "key", "Return")
    check(events.wait_for(lambda e: e[0] == "object:property-change:accessible-name"
                          and e[1] == "Column 2, row 1, section C, star"),
          f"the star raised no new name for its cell: {events.seen}")
    check(events.wait_for(lambda e: e[0] == "object:property-change:accessible-name"
                          and e[2] == "status bar" and e[1] == "1 Star placed OK so far."),
          f"the hand check's verdict was not announced: {events.seen}")
    check(board.queryTable().getAccessibleAt(0, 1).name == "Column 2, row 1, section C, star",
          "the starred cell does not say its star")
    # A cross takes the star's place, and the cell says so.
    events.clear()
    xdotool(env, "key", "x")
    check(events.wait_for(lambda e: e[0] == "object:property-change:accessible-name"
                          and e[1] == "Column 2, row 1, section C, cross"),
          f"the cross raised no new name for its cell: {events.seen}")
    events.clear()
    xdotool(env, "key", "h")
    check(events.wait_for(lambda e: e[0] == "object:property-change:accessible-name"
                          and e[2] == "status bar" and e[1]
                          and e[1] != "1 Star placed OK so far."),
          f"the hint was not announced: {events.seen}")

    # -- The palette: the chosen colour is selected, and the swatch names it --
    need(focus(palette), "the palette did not take the focus")
    xdotool(env, "key", "Down")
    check(wait_until(lambda: by_role_name(window, "image", "Current Tile Color: Section B, yellow")),
          "the swatch does not name the chosen colour")
    check(has_state(palette.getChildAtIndex(1), pyatspi.STATE_SELECTED)
          and not has_state(palette.getChildAtIndex(0), pyatspi.STATE_SELECTED),
          "the palette does not select the chosen colour alone")

    # -- A message box and the input box read as dialogs with their text and buttons --
    need(focus(search), "the search button did not take the focus")
    xdotool(env, "key", "F1")
    app = window.parent
    box = wait_until(lambda: find(app, lambda o: role(o) in ("alert", "dialog")), 10)
    if check(box is not None, "F1 showed no box to the reader"):
        texts = [o.name for o in children_of(box)] + [box.name, box.description]
        check(any("KEYS ON THE BOARD" in t for t in texts),
              f"the box of keys does not read its text: {texts}")
        ok = find(box, lambda o: role(o) == "push button" and o.name == "OK")
        check(ok is not None, "the box of keys has no OK button for the reader")
        press_button(ok)
        check(wait_until(lambda: find(app, lambda o: role(o) in ("alert", "dialog")) is None, 10),
              "the box of keys did not close")
    found["SAVE CASE AS..."].queryAction().doAction(0)
    box = wait_until(lambda: find(app, lambda o: role(o) == "dialog"), 10)
    if check(box is not None, "SAVE CASE AS... showed no dialog to the reader"):
        check(find(box, lambda o: role(o) == "label" and o.name) is not None,
              "the input box has no prompt for the reader")
        check(find(box, lambda o: role(o) == "text") is not None,
              "the input box has no edit field for the reader")
        for button in ("OK", "Cancel"):
            check(find(box, lambda o: role(o) == "push button" and o.name == button) is not None,
                  f"the input box has no {button} button for the reader")
        # Cancel keeps the proposed name and title, and the save goes to the test's own file.
        for caption in ("Save Case", "Title:"):
            box = wait_until(lambda: find(app, lambda o: role(o) == "dialog" and o.name == caption),
                             10)
            check(box is not None, f"no input box {caption!r}")
            press_button(box and find(box, lambda o: role(o) == "push button"
                                      and o.name == "Cancel"))
            wait_until(lambda: find(app, lambda o: role(o) == "dialog" and o.name == caption) is None,
                       10)

    # -- The rows board of side 10: every line, lazily --
    # The save filled the list afresh: the case is picked by its name in the open list.
    need(focus(cases, env), "the case list did not take the focus again")
    xdotool(env, "key", "alt+Down")
    need(wait_until(lambda: has_state(cases, pyatspi.STATE_EXPANDED), 5),
         "the case list did not drop down")
    pump(0.2)
    xdotool(env, "type", "Rows10")
    need(wait_until(lambda: board.queryTable().nRows == 10),
         f"Rows10 did not load: the case list shows {item_names(cases.getChildAtIndex(0))}, "
         f"windows {[(role(w), w.name) for w in children_of(window.parent)]}")
    bar = find(window, lambda o: role(o) == "status bar")
    want = "Case: Rows10     Title: " + LONG_TITLE.strip()
    check(bar is not None and wait_until(lambda: bar.name == want, 5),
          f"the status bar does not read the long title whole: {bar.name if bar else None!r}")
    search.queryAction().doAction(0)
    need(wait_until(lambda: solutions.childCount == 479307, 60),
         f"the list holds {solutions.childCount} items, not 479,307")
    check(solutions.getChildAtIndex(479306).name == " 479306 solutions found",
          "the last item is not the summary line")
    check(solutions.getChildAtIndex(0).name == "1352468079", "the first line is not 1357924680")
    check(solutions.queryTable().nRows == 479307, "the list's table has not 479,307 rows")

    # -- Two stars per unit on the same board: the bar and the labels say it, the list reads
    # each column's rows --
    two = "2 stars per row, column and section"
    need(focus(board, env), "the board did not take the focus again")
    events.clear()
    xdotool(env, "key", "ctrl+k")
    check(events.wait_for(lambda e: e[0] == "object:property-change:accessible-name"
                          and e[2] == "status bar" and e[1] == want + "     " + two),
          f"the new count was not announced: {events.seen}")
    case_label = find(window, lambda o: role(o) == "label" and o.name == "Case: Rows10")
    check(case_label is not None and case_label.description == two,
          f"the case label does not describe the count: "
          f"{case_label.description if case_label else None!r}")
    check(solutions.childCount == 0, "the new count left lines in the solution list")
    search.queryAction().doAction(0)
    need(wait_until(lambda: solutions.childCount == 146511, 60),
         f"the list holds {solutions.childCount} items, not 146,511")
    check(solutions.getChildAtIndex(146510).name == " 146510 solutions found",
          "the last item is not the summary line")
    first_line = solutions.getChildAtIndex(0).name
    columns = first_line.split(" ")
    check(len(columns) == 10 and all(len(c.split(",")) == 2 for c in columns),
          f"the first line {first_line!r} does not name two rows for each of ten columns")
    events.close()


def main():
    if len(sys.argv) != 2:
        print(__doc__ or "usage: tst_accessibility.py MORVANE_EXECUTABLE", file=sys.stderr)
        return 2
    program = os.path.abspath(sys.argv[1])
    for tool in ("Xvfb", "xdpyinfo", "xdotool", "dbus-daemon"):
        if shutil.which(tool) is None:
            print(f"cannot run: {tool} is missing", file=sys.stderr)
            return 2
    work = tempfile.mkdtemp(prefix="morvane-a11y-")
    log = open(os.path.join(work, "log.txt"), "w")
    env = dict(os.environ)
    for key in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "QT_QPA_PLATFORM"):
        env.pop(key, None)
    env["XDG_RUNTIME_DIR"] = work
    os.chmod(work, 0o700)
    env["HOME"] = work
    try:
        display = start_x_server(env, log)
        if display is None:
            print("cannot run: no X server started", file=sys.stderr)
            return 2
        env["DISPLAY"] = display
        address = start_session_bus(env, log)
        if address is None:
            print("cannot run: no session bus started", file=sys.stderr)
            return 2
        env["DBUS_SESSION_BUS_ADDRESS"] = address
        # The reader's side reads its buses from the environment as it loads.
        os.environ.update({"DISPLAY": display, "DBUS_SESSION_BUS_ADDRESS": address,
                           "XDG_RUNTIME_DIR": work})
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)
        global pyatspi, GLib
        try:
            import pyatspi as atspi
            from gi.repository import GLib as glib
        except ImportError as error:
            print(f"cannot run: {error} (Debian: python3-pyatspi)", file=sys.stderr)
            return 2
        pyatspi, GLib = atspi, glib

        case_file = os.path.join(work, "Morvane.ini")
        with open(case_file, "w") as out:
            out.write(CASES)
        app_env = dict(env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        program_process = start([program, "--cases", case_file], app_env, stdout=log, stderr=log)

        app = find_app()
        if not check(app is not None, "the program did not appear on the accessibility bus"):
            return 1
        window = wait_until(lambda: next((w for w in children_of(app)
                                          if w is not None and w.name == "Morvane, Version 2.0"
                                          and w.childCount > 0), None))
        if not check(window is not None, "the main window did not appear"):
            return 1
        check(role(window) == "frame", f"the main window reads as {role(window)}, not a frame")
        window_id = subprocess.run(["xdotool", "search", "--name", r"^Morvane, Version 2\.0$"],
                                   env=env, capture_output=True, text=True).stdout.split()
        if window_id:
            global main_window_id
            main_window_id = window_id[0]
            xdotool(env, "windowfocus", "--sync", main_window_id)
        try:
            scenario(env, window)
            # The program ends cleanly with every interface a reader asked for: their clean-up
            # runs, and a sanitized build checks it.
            if check(main_window_id and ask_to_close(display, main_window_id),
                     "the close request could not be sent"):
                try:
                    code = program_process.wait(30)
                    check(code == 0, f"the program ended with status {code}")
                except subprocess.TimeoutExpired:
                    check(False, "the program did not end on closing")
        except Abort:
            pass
    finally:
        stop_all()
        log.close()
        if failures:
            with open(os.path.join(work, "log.txt")) as kept:
                sys.stdout.write(kept.read()[-4000:])
        shutil.rmtree(work, ignore_errors=True)
    print(f"{len(failures)} failed" if failures else "all passed", flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
