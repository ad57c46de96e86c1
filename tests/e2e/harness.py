"""Runs the real program under Xvfb as a user meets it: xdotool input, screenshots,
exit codes and control.ini. Every wait has a deadline; nothing sleeps a fixed time."""

import argparse
import contextlib
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

SCREEN_W, SCREEN_H = 1024, 768
DESKTOP = (0, 128, 128)


# Cookies drawn in pure green on black are easy to find in a screenshot.
GREEN_ATTR = "-19 0 0 0 700 0 0 0 0 3 2 1 34 0 255 0"


def is_green(r, g, b):
    return g > 90 and r < 70 and b < 70


def cookie_box(session, shot=None):
    """The box of the green cookie on the saver's black screen, or None while none shows."""
    shot = shot or session.screenshot()
    # The saver covers the desktop colour completely.
    if shot.pixel(0, 0) != (0, 0, 0) or shot.pixel(shot.width - 1, shot.height - 1) != (0, 0, 0):
        return None
    return shot.bounding_box(is_green)


def with_own_suppressions(env, directory):
    """env with the sanitizers' suppression file copied into directory, for a program that may
    not read the source tree (another user's, or one whose trees are hidden)."""
    options = env.get("LSAN_OPTIONS", "")
    parts = []
    for part in options.split(":") if options else []:
        if part.startswith("suppressions=") and os.path.exists(part.split("=", 1)[1]):
            copy = os.path.join(directory, "lsan.supp")
            shutil.copyfile(part.split("=", 1)[1], copy)
            part = "suppressions=" + copy
        parts.append(part)
    return {**env, "LSAN_OPTIONS": ":".join(parts)} if parts else dict(env)


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_until(condition, timeout=10.0, message="condition", interval=0.05):
    """Polls condition() until it is truthy; returns its value or fails at the deadline."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout:.0f}s waiting for {message}")
        time.sleep(interval)


class Screenshot:
    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, pixels

    @staticmethod
    def from_ppm(data):
        """A binary PPM (P6, 8 bits) as a Screenshot."""
        # Header: magic, width, height, maxval, each followed by white space.
        fields, pos = [], 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            start = pos
            while not data[pos:pos + 1].isspace():
                pos += 1
            fields.append(data[start:pos])
        return Screenshot(int(fields[1]), int(fields[2]), data[pos + 1:])

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])

    def count(self, predicate, box=None):
        x0, y0, x1, y1 = box or (0, 0, self.width, self.height)
        n = 0
        for y in range(y0, y1):
            row = (y * self.width) * 3
            for x in range(x0, x1):
                i = row + x * 3
                if predicate(self.pixels[i], self.pixels[i + 1], self.pixels[i + 2]):
                    n += 1
        return n

    def bounding_box(self, predicate):
        """Smallest box (x0, y0, x1, y1) holding every pixel that matches, or None."""
        xs, ys = [], []
        w = self.width
        px = self.pixels
        for y in range(self.height):
            row = y * w * 3
            for x in range(w):
                i = row + x * 3
                if predicate(px[i], px[i + 1], px[i + 2]):
                    xs.append(x)
                    ys.append(y)
        if not xs:
            return None
        return min(xs), min(ys), max(xs) + 1, max(ys) + 1

    def all_black(self):
        return not any(self.pixels)

    def save(self, path):
        with open(path, "wb") as f:
            f.write(b"P6 %d %d 255\n" % (self.width, self.height) + bytes(self.pixels))


# Our own frame around a dialog, in pixels: the dialog frame on each side and the caption.
DIALOG_FRAME, CAPTION = 4, 20


def mul_div_rounded(value, numerator, denominator):
    return (value * numerator + denominator // 2) // denominator


RESOURCE_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "quoravel.rc")


def dialog_template(name):
    """The size of the dialog named name in the resource script, and its controls' rectangles
    by id name, all in dialog units: ((cx, cy), {"IDOK": (x, y, cx, cy), ...})."""
    with open(RESOURCE_SCRIPT) as f:
        lines = f.read().splitlines()
    start = next(i for i, line in enumerate(lines) if re.match(rf"{name}\s+DIALOG\b", line))
    size = tuple(int(v) for v in lines[start].split("DIALOG", 1)[1].split(",")[2:4])
    control = re.compile(r'\s*[A-Z]+\s+(?:"(?:[^"]|"")*"\s*,\s*)?([-\w]+)\s*,\s*(-?\d+)\s*,\s*(-?\d+)\s*,'
                         r'\s*(\d+)\s*,\s*(\d+)')
    controls = {}
    for line in lines[start + 1:]:
        if line.strip() == "END":
            break
        match = control.match(line)
        if match:
            controls[match.group(1)] = tuple(int(v) for v in match.groups()[1:])
    return size, controls


class DialogLayout:
    """Where a dialog's controls are on the screen now, from its template in the resource
    script and its window as the display has it: the base units are what make its size."""

    def __init__(self, session, window, template):
        (cx, cy), self.controls = dialog_template(template)
        self.x, self.y, width, height = session.window_geometry(window)
        client_w, client_h = width - 2 * DIALOG_FRAME, height - 2 * DIALOG_FRAME - CAPTION
        units = [(bx, by) for bx in range(1, 64) for by in range(1, 128)
                 if mul_div_rounded(cx, bx, 4) == client_w and mul_div_rounded(cy, by, 8) == client_h]
        check(units, f"the dialog's window {width}x{height} is not {cx}x{cy} dialog units in our frame")
        self.base_x, self.base_y = units[0]

    def centre(self, control):
        """The screen point in the middle of the control named control (its id's name)."""
        x, y, cx, cy = self.controls[control]
        left, top = self.client_point(x, y)
        return left + mul_div_rounded(cx, self.base_x, 4) // 2, top + mul_div_rounded(cy, self.base_y, 8) // 2

    def client_point(self, x, y):
        """The screen point at x, y dialog units in the client area."""
        return (self.x + DIALOG_FRAME + mul_div_rounded(x, self.base_x, 4),
                self.y + DIALOG_FRAME + CAPTION + mul_div_rounded(y, self.base_y, 8))


# XWayland under sway takes the first free display number up to 32 and gives up beyond, so
# our many Xvfb servers keep above that range, each from a random start so that tests run side
# by side seldom try the same number.
FIRST_DISPLAY, DISPLAY_SPAN, DISPLAY_TRIES = 100, 20000, 20


def start_xvfb(args):
    """An Xvfb on a free display number above XWayland's; returns (process, ":number") once it listens."""
    number = random.randrange(FIRST_DISPLAY, FIRST_DISPLAY + DISPLAY_SPAN)
    for _ in range(DISPLAY_TRIES):
        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", f":{number}", "-displayfd", str(write_fd), *args], pass_fds=(write_fd,),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        # Xvfb writes the number once it listens, and nothing when the number is taken.
        with os.fdopen(read_fd, "rb") as f:
            answer = f.readline().strip()
        if answer:
            return xvfb, ":" + answer.decode()
        xvfb.wait()
        number = FIRST_DISPLAY + (number - FIRST_DISPLAY + 1) % DISPLAY_SPAN
    raise Failure(f"Xvfb did not start on any of {DISPLAY_TRIES} display numbers")


class Session:
    """One Xvfb display with a fresh Windows directory and runtime directory."""

    def __init__(self, build, width=SCREEN_W, height=SCREEN_H, extra_xvfb_args=()):
        self.build = os.path.abspath(build)
        self.program = os.path.join(self.build, "quoravel")
        self.tmp = tempfile.mkdtemp(prefix="quoravel-e2e-")
        self.windir = os.path.join(self.tmp, "windir")
        self.runtime = os.path.join(self.tmp, "run")
        self.home = os.path.join(self.tmp, "home")
        for d in (self.windir, self.runtime, self.home):
            os.makedirs(d, mode=0o700)
        self.xvfb, self.display = start_xvfb(["-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp", "-noreset",
                                              *extra_xvfb_args])
        self.env = dict(os.environ)
        for k in list(self.env):
            if k.startswith("XDG_"):
                del self.env[k]
        self.env.update(DISPLAY=self.display, QUORAVEL_WINDIR=self.windir, XDG_RUNTIME_DIR=self.runtime,
                        HOME=self.home, XDG_CONFIG_HOME=os.path.join(self.home, ".config"))
        self.width, self.height = width, height
        self.run_tool(["xsetroot", "-solid", "#%02x%02x%02x" % DESKTOP])
        self.processes = []

    # --- programs

    def run_tool(self, argv, check_rc=True):
        result = subprocess.run(argv, env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=30)
        if check_rc and result.returncode != 0:
            raise Failure(f"{argv[0]} failed: {result.stderr.decode(errors='replace')}")
        return result.stdout

    def start(self, *args, program=None):
        log = open(os.path.join(self.tmp, f"program-{len(self.processes)}.log"), "wb")
        p = subprocess.Popen([program or self.program, *args], env=self.env, stdout=log, stderr=log,
                             stdin=subprocess.DEVNULL)
        p.log_path = log.name
        self.processes.append(p)
        return p

    def log_of(self, p):
        with open(p.log_path, "rb") as f:
            return f.read().decode(errors="replace")

    def wait_exit(self, p, timeout=10.0):
        try:
            return p.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"program did not end within {timeout:.0f}s")

    def check_running(self, p, message="program is still running"):
        check(p.poll() is None, f"{message} (it ended with {p.returncode}: {self.log_of(p)})")

    def helper(self, name):
        """One of our small X clients in tests/helpers."""
        return os.path.join(self.build, "tests", name)

    def start_helper(self, name, *args):
        return self.start(*args, program=self.helper(name))

    def wait_output(self, p, prefix, message, timeout=15.0):
        """Waits until p has printed a line starting with prefix; returns the rest of it."""
        def found():
            for line in self.log_of(p).splitlines():
                if line.startswith(prefix):
                    return line[len(prefix):].strip() or True
            check(p.poll() is None, f"{message}: the helper ended with {p.returncode}: {self.log_of(p)}")
            return None
        return wait_until(found, timeout, message)

    def grabs(self):
        """What another client gets when it grabs the keyboard and the pointer: (keyboard, pointer),
        each GrabSuccess, AlreadyGrabbed or another of the server's answers."""
        words = self.run_tool([self.helper("grab_probe")]).decode().split()
        check(len(words) == 4 and words[0] == "keyboard" and words[2] == "pointer", f"grab_probe said {words}")
        return words[1], words[3]

    # --- window managers

    def root_property(self, name):
        return self.window_property("root", name)

    def window_property(self, window, name):
        """The property's values as a list of texts, or None when the window has no such property."""
        target = ["-root"] if window == "root" else ["-id", str(window)]
        result = subprocess.run(["xprop", *target, name], env=self.env, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, timeout=30)
        # "NAME(TYPE) = a, b" for numbers, "NAME(WINDOW): window id # 0x..." for windows.
        match = re.match(r"[^(:=]+\(\w+\)(?: =|:)(.*)", result.stdout.decode(errors="replace"))
        if result.returncode != 0 or not match:
            return None
        return [v.strip() for v in match.group(1).replace("window id #", "").split(",")]

    def window_manager_check(self):
        """The window that the running manager names as its own (EWMH), or None while none manages."""
        values = self.root_property("_NET_SUPPORTING_WM_CHECK")
        if not values:
            return None
        check_window = values[0]
        own = self.window_property(check_window, "_NET_SUPPORTING_WM_CHECK")
        return check_window if own and own[0] == check_window else None

    def start_window_manager(self, name):
        """Starts openbox or icewm and waits until it has announced itself and maps new windows."""
        check(name in ("openbox", "icewm"), f"no such window manager in the tests: {name}")
        manager = self.start(program=name)
        wait_until(self.window_manager_check, 20, f"{name} to manage the screen")
        # Announced is not yet ready: openbox drops the windows mapped during the rest of its
        # start. A window of ours that the manager maps tells that it takes windows now.
        wait_until(self.manager_maps_a_window, 30, f"{name} to map a new window")
        return manager

    def manager_maps_a_window(self):
        probe = self.start_helper("foreign_window", "0", "0", "8", "8")
        try:
            window = self.wait_output(probe, "", "the manager to map a window", timeout=3.0)
        except Failure:
            window = None
        probe.kill()
        probe.wait()
        if window:
            # The server destroys the window when it notices that its client has gone.
            wait_until(lambda: subprocess.run(["xwininfo", "-id", window], env=self.env, stdout=subprocess.DEVNULL,
                                              stderr=subprocess.DEVNULL, timeout=30).returncode != 0,
                       10, "the probe window to go")
        return window is not None

    def restart_window_manager(self):
        """openbox --restart: the manager lets go of every window and takes them on again."""
        # The restarted manager comes back with the same process and often the same window ids,
        # so it is seen by its announcing itself on the root once more.
        spy = self.start("-root", "-spy", "_NET_SUPPORTING_WM_CHECK", program="xprop")

        def announcements():
            return self.log_of(spy).count("window id #")

        try:
            wait_until(announcements, 10, "the manager's present announcement")
            self.run_tool(["openbox", "--restart"])
            wait_until(lambda: announcements() >= 2 and self.window_manager_check(), 20, "openbox to come back")
        finally:
            spy.kill()
            spy.wait()

    def frame_of(self, window):
        """The child of the root that holds window: the manager's frame, or window itself."""
        current = window
        while True:
            out = self.run_tool(["xwininfo", "-tree", "-id", str(current)]).decode()
            root = int(re.search(r"Root window id: (0x[0-9a-f]+)", out).group(1), 16)
            parent = int(re.search(r"Parent window id: (0x[0-9a-f]+)", out).group(1), 16)
            if parent == root:
                return current
            current = parent

    def outer_size(self, window):
        out = self.run_tool(["xwininfo", "-id", str(window)]).decode()
        width = int(re.search(r"Width: (\d+)", out).group(1))
        height = int(re.search(r"Height: (\d+)", out).group(1))
        return width, height

    def check_unframed(self, window, what):
        """No manager's frame around window: its frame window is no larger, and it reports no extents."""
        frame = self.frame_of(window)
        check(self.outer_size(frame) == self.outer_size(window),
              f"{what} sits in a frame of {self.outer_size(frame)} around its own {self.outer_size(window)}")
        extents = self.window_property(window, "_NET_FRAME_EXTENTS")
        check(extents is None or all(v == "0" for v in extents), f"{what} has the frame extents {extents}")

    # --- input

    def xdotool(self, *args):
        self.run_tool(["xdotool", *map(str, args)])

    def key(self, *keys):
        self.xdotool("key", "--clearmodifiers", *keys)

    def type_text(self, text):
        self.xdotool("type", "--delay", "20", text)

    def move_pointer(self, x, y):
        self.xdotool("mousemove", x, y)

    def click(self, x, y, button=1):
        self.xdotool("mousemove", x, y, "click", button)

    def pointer(self):
        out = self.run_tool(["xdotool", "getmouselocation", "--shell"]).decode()
        values = dict(line.split("=") for line in out.split())
        return int(values["X"]), int(values["Y"])

    # --- the screen

    def screenshot(self):
        return Screenshot.from_ppm(
            self.run_tool(["import", "-display", self.display, "-window", "root", "-depth", "8", "ppm:-"]))

    def window_ids(self, name=None):
        argv = ["xdotool", "search", "--onlyvisible"]
        argv += ["--name", name] if name is not None else ["--name", ""]
        result = subprocess.run(argv, env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=30)
        return [int(w) for w in result.stdout.split()]

    def window_name(self, window):
        result = subprocess.run(["xdotool", "getwindowname", str(window)], env=self.env, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, timeout=30)
        return result.stdout.decode(errors="replace").rstrip("\n") if result.returncode == 0 else None

    def focused_window(self):
        """The window that has the X input focus, where typed keys go; None when none has it."""
        result = subprocess.run(["xdotool", "getwindowfocus", "-f"], env=self.env, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, timeout=30)
        text = result.stdout.strip()
        return int(text) if result.returncode == 0 and text.isdigit() else None

    def wait_focus_named(self, title, message, timeout=15.0):
        """Waits until the window titled title has the keyboard focus; returns it."""
        def found():
            window = self.focused_window()
            return window if window and self.window_name(window) == title else None
        return wait_until(found, timeout, message)

    def wait_new_focus(self, before, message, timeout=15.0):
        """Waits until a shown window that is not among before has the keyboard focus; returns it."""
        def found():
            window = self.focused_window()
            return window if window and window not in before and window in self.window_ids() else None
        return wait_until(found, timeout, message)

    def window_geometry(self, window):
        out = self.run_tool(["xdotool", "getwindowgeometry", "--shell", str(window)]).decode()
        v = dict(line.split("=") for line in out.split())
        return int(v["X"]), int(v["Y"]), int(v["WIDTH"]), int(v["HEIGHT"])

    # --- files

    def ini_path(self):
        return os.path.join(self.windir, "control.ini")

    def read_ini(self):
        try:
            with open(self.ini_path(), "rb") as f:
                return f.read().decode("cp1252")
        except FileNotFoundError:
            return ""

    def write_ini(self, text):
        with open(self.ini_path(), "wb") as f:
            f.write(text.replace("\n", "\r\n").encode("cp1252"))

    def close(self, keep=False):
        for p in self.processes:
            if p.poll() is None:
                p.kill()
                p.wait()
        self.xvfb.terminate()
        try:
            self.xvfb.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.xvfb.kill()
        if not keep:
            shutil.rmtree(self.tmp, ignore_errors=True)


MONITOR_W, MONITOR_H = 1024, 768


@contextlib.contextmanager
def two_monitors(session):
    """A display of its own, two monitors wide: one 2048x768 Xvfb screen split by RandR into a
    left monitor at 0,0 without an output and the primary one at MONITOR_W,0 holding it."""
    wide = Session(session.build, 2 * MONITOR_W, MONITOR_H)
    try:
        outputs = [line.split()[0] for line in wide.run_tool(["xrandr", "-q"]).decode().splitlines()
                   if " connected" in line]
        check(outputs, "the X server shows no output")
        geometry = f"{MONITOR_W}/270x{MONITOR_H}/203"
        wide.run_tool(["xrandr", "--setmonitor", "left", f"{geometry}+0+0", "none"])
        wide.run_tool(["xrandr", "--setmonitor", "*right", f"{geometry}+{MONITOR_W}+0", outputs[0]])
        listed = wide.run_tool(["xrandr", "--listmonitors"]).decode()
        check("Monitors: 2" in listed, f"the X server did not take the two monitors: {listed}")
        wide.monitors = [(0, 0, MONITOR_W, MONITOR_H), (MONITOR_W, 0, 2 * MONITOR_W, MONITOR_H)]
        yield wide
    except Exception:
        for p in wide.processes:
            print(f"--- program log {p.args}:\n{wide.log_of(p)}")
        raise
    finally:
        wide.close()


def under(manager, test):
    """test(session, manager) as a test of its own, named for the window manager it runs under."""
    def run(session):
        test(session, manager)
    run.__name__ = f"{test.__name__}__{manager}"
    return run


def report_failure(session, name, error, shot_dir):
    """Prints what a failed test leaves to look at: the error, the programs' logs, the screen."""
    print(f"FAIL {name}: {error}")
    if not isinstance(error, Failure):
        traceback.print_exc()
    for p in session.processes:
        print(f"--- program log {p.args}:\n{session.log_of(p)}")
    shot = os.path.join(shot_dir, f"quoravel-{name}.ppm")
    try:
        session.screenshot().save(shot)
        print(f"screen saved to {shot}")
    except Exception:
        pass


def main(tests):
    """Runs each test(session) on its own display; prints a summary line like the others."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--keep", action="store_true", help="keep the temporary folders")
    parser.add_argument("only", nargs="*")
    args = parser.parse_args()
    passed = failed = 0
    for test in tests:
        if args.only and test.__name__ not in args.only:
            continue
        session = Session(args.build)
        try:
            test(session)
            passed += 1
            print(f"PASS {test.__name__}")
        except Exception as e:
            failed += 1
            report_failure(session, test.__name__, e, tempfile.gettempdir())
        finally:
            if args.keep:
                print(f"kept {session.tmp}")
            session.close(keep=args.keep)
    print(f"{passed} passed, {failed} failed")
    sys.exit(1 if failed else 0)
