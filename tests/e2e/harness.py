"""Runs the real program under Xvfb as a user meets it: xdotool input, screenshots,
exit codes and control.ini. Every wait has a deadline; nothing sleeps a fixed time."""

import argparse
import os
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
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp",
             "-noreset", *extra_xvfb_args],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        number = b""
        with os.fdopen(read_fd, "rb") as f:
            while not number.endswith(b"\n"):
                chunk = f.read(1)
                if not chunk:
                    break
                number += chunk
        check(number.strip(), "Xvfb did not start")
        self.display = ":" + number.decode().strip()
        self.env = dict(os.environ)
        for k in list(self.env):
            if k.startswith(("SDL_", "XDG_")):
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

    # --- input

    def xdotool(self, *args):
        self.run_tool(["xdotool", *map(str, args)])

    def key(self, *keys):
        self.xdotool("key", "--clearmodifiers", *keys)

    def type_text(self, text):
        self.xdotool("type", "--delay", "20", text)

    def move_pointer(self, x, y):
        self.xdotool("mousemove", x, y)

    def pointer(self):
        out = self.run_tool(["xdotool", "getmouselocation", "--shell"]).decode()
        values = dict(line.split("=") for line in out.split())
        return int(values["X"]), int(values["Y"])

    # --- the screen

    def screenshot(self):
        data = self.run_tool(["import", "-display", self.display, "-window", "root", "-depth", "8", "ppm:-"])
        # P6 header: magic, width, height, maxval, each followed by white space.
        fields, pos = [], 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            start = pos
            while not data[pos:pos + 1].isspace():
                pos += 1
            fields.append(data[start:pos])
        pos += 1
        return Screenshot(int(fields[1]), int(fields[2]), data[pos:])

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
            print(f"FAIL {test.__name__}: {e}")
            if not isinstance(e, Failure):
                traceback.print_exc()
            for p in session.processes:
                print(f"--- program log {p.args}:\n{session.log_of(p)}")
            shot = os.path.join(tempfile.gettempdir(), f"quoravel-{test.__name__}.ppm")
            try:
                session.screenshot().save(shot)
                print(f"screen saved to {shot}")
            except Exception:
                pass
        finally:
            if args.keep:
                print(f"kept {session.tmp}")
            session.close(keep=args.keep)
    print(f"{passed} passed, {failed} failed")
    sys.exit(1 if failed else 0)
