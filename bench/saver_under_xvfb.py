#!/usr/bin/env python3
"""What the saver costs on a real display, as ratios against references measured in the
same run, each program on an X server (Xvfb) of its own:

- the floor: bench/x11/cookie_floor, the least an Xlib program can do to show what the
  saver shows (a black full-screen window and a bitmap of the cookie's size moved by one
  pixel per tick with XCopyArea from a server pixmap), or with --put the same bitmap sent
  from client memory at every tick;
- xscreensaver's phosphor reading fortune (Debian's xscreensaver-data-extra).

It measures the CPU of the program and the X server together at Elapse 1 at 1920x1080 and
3840x2160; the same with a 50-line cookie at 3840x2160 against a put of the same bitmap;
start to the black cover on the screen and to the first cookie pixel, key press to the
saver's window gone and the setup dialog visible (1920x1080, timed from outside by
bench/x11/x11_probe); the peak resident memory
(VmHWM) of quoravel /s and of quoravel-xscreensaver against phosphor's; the shared
libraries that quoravel loads; and whether it starts any program at start.

    bench/saver_under_xvfb.py --build build [--seconds 20] [--rounds 1] [--samples 5]
                              [--dialog-samples 20] [--smoke]

CPU figures are medians over the rounds, times medians (and 90th percentiles) over the
samples.

The saver's own order sets a floor under its first cookie pixel: WM_CREATE draws the first
cookie and sets the timer before the window shows, the window then shows black, and the
cookie is drawn again at the first WM_TIMER, Elapse x 50 ms after the timer was set. So the
first pixel comes about that period after the start of the timer, whatever the display
does; the script prints the cover and the first tick's offset from it apart. --smoke checks only
that everything runs and is measured; otherwise the exit code is 1 when a target is missed.
"""

import argparse
import glob
import os
import re
import shutil
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from harness import GREEN_ATTR, Failure, Session, check, wait_until  # noqa: E402

HD, UHD = (1920, 1080), (3840, 2160)
SETTLE_SECONDS = 1.0
PICTURE_SECONDS = 20
PEER_PACKAGES = ["xscreensaver-data-extra", "fortune-mod"]
PHOSPHOR_PLACES = ["/usr/libexec/xscreensaver/phosphor", "/usr/lib/xscreensaver/phosphor"]
FORTUNE_PLACES = ["/usr/games/fortune", "/usr/bin/fortune"]

# A cookie of two text lines, which the saver joins into one line of text.
SHORT_COOKIE = ["The kettle you forgot about has been patiently waiting.", "Go and make the tea."]
# Fifty text lines, as long as still fits into the saver's 4096-byte read.
LONG_COOKIE = [f"{n:02d}: A small kindness travels further than a loud opinion, and it comes back." for n in range(1, 51)]

TARGET_START_MS, TARGET_GONE_MS, TARGET_DIALOG_MS = 40, 10, 30
TARGET_PUT_RATIO = 1.2
TARGET_LIBRARIES = 20


def first_existing(paths):
    return next((p for p in paths if os.access(p, os.X_OK)), None)


def find_peer():
    """Paths of phosphor and fortune, installing Debian's packages when they are missing."""
    phosphor, fortune = first_existing(PHOSPHOR_PLACES), first_existing(FORTUNE_PLACES)
    if phosphor and fortune:
        return phosphor, fortune
    apt = shutil.which("apt-get")
    sudo = [] if os.geteuid() == 0 else (["sudo", "-n"] if shutil.which("sudo") else None)
    if apt and sudo is not None:
        print(f"installing {' '.join(PEER_PACKAGES)} for the peer", flush=True)
        env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
        quiet = {"stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL, "env": env}
        subprocess.run(sudo + [apt, "update", "-qq"], **quiet)
        subprocess.run(sudo + [apt, "install", "-y", "-qq", *PEER_PACKAGES], **quiet)
    return first_existing(PHOSPHOR_PLACES), first_existing(FORTUNE_PLACES)


# --- what /proc tells about a process

def cpu_seconds(pid):
    """Time on a CPU of all threads of a live process, to the nanosecond (schedstat), in seconds."""
    total = 0
    for path in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            with open(path) as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass   # a thread that ended just now
    return total / 1e9


def status_kib(pid, key):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return 0


def shared_libraries(pid):
    """The shared object files mapped into a process."""
    found = set()
    with open(f"/proc/{pid}/maps") as f:
        for line in f:
            fields = line.split(maxsplit=5)
            if len(fields) == 6 and re.search(r"\.so(\.\d+)*$", fields[5].strip()):
                found.add(fields[5].strip())
    return sorted(found)


# --- the programs

class Bench:
    def __init__(self, build, seconds):
        self.build, self.seconds = build, seconds
        self.probe_path = os.path.join(build, "bench", "x11_probe")
        self.floor_path = os.path.join(build, "bench", "cookie_floor")
        for path in (os.path.join(build, "quoravel"), os.path.join(build, "quoravel-xscreensaver"), self.probe_path,
                     self.floor_path):
            check(os.access(path, os.X_OK), f"no program at {path}: build it first")
        self.phosphor, self.fortune = find_peer()

    def probe(self, session, *args):
        out = subprocess.run([self.probe_path, *args], env=session.env, stdout=subprocess.PIPE, timeout=60).stdout
        return dict(line.split(" ", 1) for line in out.decode().splitlines() if " " in line)

    def green_box(self, session, black_corners):
        """The box around the green pixels while the screen shows them (and black corners when asked)."""
        seen = self.probe(session, "green-box")
        if seen.get("box", "none") == "none" or (black_corners and seen.get("corners") != "black"):
            return None
        return tuple(int(v) for v in seen["box"].split())

    def configure(self, session, cookie):
        path = os.path.join(session.windir, "BENCH.DAT")
        with open(path, "wb") as f:
            f.write(("\x01\r\n" + "".join(line + "\r\n" for line in cookie)).encode("cp1252"))
        session.write_ini(f"[ScreenSaver.quoravel]\nCFile={path}\nAttr={GREEN_ATTR}\nElapse=1\n")

    def saver(self, cookie, bridge=False):
        def start(session):
            self.configure(session, cookie)
            if bridge:
                return session.start("-root", program=os.path.join(self.build, "quoravel-xscreensaver"))
            return session.start("/s")
        return start

    def floor(self, width, height, put=False):
        def start(session):
            return session.start("--width", str(width), "--height", str(height), *(["--put"] if put else []),
                                 program=self.floor_path)
        return start

    def peer(self, session):
        return session.start("-root", "-program", self.fortune, program=self.phosphor)

    def run(self, name, size, start, black_corners=True, cpu=True):
        """Runs one program on its own X server: its cookie box, CPU (own, server), VmHWM and libraries."""
        session = Session(self.build, *size)
        try:
            program = start(session)
            box = wait_until(lambda: self.green_box(session, black_corners), PICTURE_SECONDS, f"{name}'s picture")
            session.check_running(program, f"{name} ended before it was measured")
            time.sleep(SETTLE_SECONDS)
            own = server = 0.0
            if cpu:
                pids = (program.pid, session.xvfb.pid)
                before = [cpu_seconds(p) for p in pids]
                began = time.monotonic()
                time.sleep(self.seconds)
                after = [cpu_seconds(p) for p in pids]
                elapsed = time.monotonic() - began
                own, server = (100.0 * (a - b) / elapsed for a, b in zip(after, before))
            result = {"box": box, "own": own, "server": server, "hwm": status_kib(program.pid, "VmHWM"),
                      "libraries": shared_libraries(program.pid)}
            session.check_running(program, f"{name} ended while it was measured")
            check(self.green_box(session, black_corners), f"{name} no longer shows its picture")
            return result
        finally:
            session.close()

    def timed(self, session, what, *command):
        """Starts command under the probe; returns (process, milliseconds or None)."""
        process = subprocess.Popen([self.probe_path, what, "--", *command], env=session.env, stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL)
        session.processes.append(process)
        seen = {}
        for line in process.stdout:
            key, _, value = line.decode().strip().partition(" ")
            seen[key] = value
            if key in ("first-pixel", "visible"):
                break
        ms = seen.get("first-pixel", seen.get("visible", "none"))
        self.cover = None if seen.get("cover", "none") == "none" else float(seen["cover"])
        return process, int(seen["pid"]) if "pid" in seen else None, None if ms == "none" else float(ms)

    def start_and_end(self, start_args, samples):
        """Start to the black cover and to the first green pixel, and key press to window gone,
        `samples` times on one display."""
        session = Session(self.build, *HD)
        covers, starts, ends = [], [], []
        try:
            self.configure(session, SHORT_COOKIE)
            for _ in range(samples):
                probe, pid, ms = self.timed(session, "first-pixel", *start_args)
                check(ms is not None, f"{start_args[0]} showed no green pixel")
                check(self.cover is not None, f"{start_args[0]} showed no black cover")
                covers.append(self.cover)
                starts.append(ms)
                gone = self.probe(session, "key-to-gone").get("gone", "none")
                check(gone != "none", f"{start_args[0]}'s window stayed after a key")
                ends.append(float(gone))
                try:
                    probe.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    raise Failure(f"{start_args[0]} did not end after a key")
            return covers, starts, ends
        finally:
            session.close()

    def dialog(self, samples):
        session = Session(self.build, *HD)
        times = []
        try:
            for _ in range(samples):
                probe, pid, ms = self.timed(session, "window-visible", os.path.join(self.build, "quoravel"))
                check(ms is not None, "the setup dialog did not show")
                times.append(ms)
                os.kill(pid, 15)
                probe.wait(timeout=10)
            return times
        finally:
            session.close()

    def started_programs(self):
        """Programs that quoravel /s starts (strace's execve), until its picture shows."""
        strace = shutil.which("strace")
        if not strace:
            return None
        session = Session(self.build, *HD)
        try:
            self.configure(session, SHORT_COOKIE)
            log = os.path.join(session.tmp, "execve.log")
            tracer = session.start("-f", "-qq", "-e", "trace=execve", "-o", log, os.path.join(self.build, "quoravel"),
                                   "/s", program=strace)
            wait_until(lambda: self.green_box(session, True), PICTURE_SECONDS, "the saver's picture under strace")
            time.sleep(SETTLE_SECONDS)
            with open(f"/proc/{tracer.pid}/task/{tracer.pid}/children") as f:
                for child in f.read().split():
                    os.kill(int(child), 15)
            session.wait_exit(tracer)
            with open(log) as f:
                calls = re.findall(r'execve\("([^"]+)"', f.read())
            names = [os.path.basename(c) for c in calls[1:]]   # the first is quoravel itself
            return {name: names.count(name) for name in names}
        finally:
            session.close()


def floor_size(box, line_height):
    """The cookie bitmap around a box of glyphs: 2 pixels left and top, 6 right, a line below."""
    x0, y0, x1, y1 = box
    return x1 - x0 + 8, y1 - y0 + 2 + line_height


def mib(kib):
    return kib / 1024


def ratio(a, b):
    return a / b if b > 0 else float("inf")


def p90(values):
    return statistics.quantiles(values, n=10, method="inclusive")[8] if len(values) > 1 else values[0]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "build"))
    parser.add_argument("--seconds", type=float, default=20.0, help="CPU measured over this long")
    parser.add_argument("--rounds", type=int, default=1, help="CPU runs of each program")
    parser.add_argument("--samples", type=int, default=5, help="starts and ends timed")
    parser.add_argument("--dialog-samples", type=int, default=20, help="setup dialogs timed")
    parser.add_argument("--smoke", action="store_true")
    args = parser.parse_args()
    bench = Bench(os.path.abspath(args.build), args.seconds)
    verdicts = []

    # CPU and memory at both sizes. The floor moves a bitmap of the size the saver shows.
    cpu = {}   # (label, size) -> list of runs
    for _ in range(args.rounds):
        for size in (HD, UHD):
            saver = bench.run("the saver", size, bench.saver(SHORT_COOKIE))
            line_height = saver["box"][3] - saver["box"][1]
            cpu.setdefault(("quoravel /s", size), []).append(saver)
            w, h = floor_size(saver["box"], line_height)
            cpu.setdefault(("floor", size), []).append(bench.run("the floor", size, bench.floor(w, h)))
            if bench.phosphor and bench.fortune:
                cpu.setdefault(("phosphor", size), []).append(bench.run("phosphor", size, bench.peer, False))
        long = bench.run("the saver, 50 lines", UHD, bench.saver(LONG_COOKIE))
        cpu.setdefault(("quoravel /s, 50 lines", UHD), []).append(long)
        w, h = floor_size(long["box"], line_height)
        cpu.setdefault(("put of its bitmap", UHD), []).append(bench.run("the put", UHD, bench.floor(w, h, put=True)))
    for size in (HD, UHD):
        cpu[("quoravel-xscreensaver", size)] = [bench.run("the bridge", size, bench.saver(SHORT_COOKIE, True), True, False)]

    def total(label, size):
        runs = cpu.get((label, size))
        return statistics.median(r["own"] + r["server"] for r in runs) if runs else None

    def hwm(label, size):
        runs = cpu.get((label, size))
        return max(r["hwm"] for r in runs) if runs else None

    print(f"\nCPU at Elapse 1 over {args.seconds:.0f} s, % of one core (median of {args.rounds}), and VmHWM:")
    print(f"{'program':26} {'screen':>10} {'own':>7} {'X server':>9} {'together':>9} {'/ floor':>8} {'VmHWM':>10}"
          f" {'green box':>10}")
    for (label, size), runs in cpu.items():
        own = statistics.median(r["own"] for r in runs)
        server = statistics.median(r["server"] for r in runs)
        # The 50-line cookie is measured against the put of its bitmap, everything else against the floor.
        floor = total("put of its bitmap", size) if label == "quoravel /s, 50 lines" else total("floor", size)
        shown = f"{ratio(own + server, floor):8.2f}" if floor and label != "quoravel-xscreensaver" else " " * 8
        cpu_text = f"{own:6.2f}% {server:8.2f}% {own + server:8.2f}%" if label != "quoravel-xscreensaver" else " " * 27
        x0, y0, x1, y1 = runs[0]["box"]
        print(f"{label:26} {size[0]:>5}x{size[1]:<4} {cpu_text} {shown} {mib(hwm(label, size)):6.1f} MiB"
              f" {x1 - x0:>5}x{y1 - y0:<4}")
    for size in (HD, UHD):
        name = f"{size[0]}x{size[1]}"
        verdicts.append((f"saver CPU at most the floor's at {name}", total("quoravel /s", size) <= total("floor", size)))
        peer = hwm("phosphor", size)
        if peer:
            verdicts.append((f"quoravel /s VmHWM at most phosphor's at {name}", hwm("quoravel /s", size) <= peer))
            verdicts.append((f"quoravel-xscreensaver VmHWM at most phosphor's at {name}",
                             hwm("quoravel-xscreensaver", size) <= peer))
    long_ratio = ratio(total("quoravel /s, 50 lines", UHD), total("put of its bitmap", UHD))
    verdicts.append((f"50-line cookie at 3840x2160 within {TARGET_PUT_RATIO} times a put ({long_ratio:.2f})",
                     long_ratio <= TARGET_PUT_RATIO))
    if not (bench.phosphor and bench.fortune):
        print(f"phosphor skipped: it or fortune is missing and could not be installed "
              f"(Debian packages {', '.join(PEER_PACKAGES)})")

    # Waits a user sees, timed from outside.
    quoravel = os.path.join(bench.build, "quoravel")
    saver_covers, saver_starts, saver_ends = bench.start_and_end([quoravel, "/s"], args.samples)
    floor_w, floor_h = floor_size(cpu[("quoravel /s", HD)][0]["box"], line_height)
    floor_covers, floor_starts, floor_ends = bench.start_and_end(
        [bench.floor_path, "--width", str(floor_w), "--height", str(floor_h)], args.samples)
    dialogs = bench.dialog(args.dialog_samples)
    median = statistics.median
    saver_ticks = [s - c for s, c in zip(saver_starts, saver_covers)]
    floor_ticks = [s - c for s, c in zip(floor_starts, floor_covers)]
    print(f"\nWaits at 1920x1080, ms (median of {args.samples}, setup dialog of {args.dialog_samples}; 90th percentile"
          f" and least in brackets):")
    print(f"{'':34} {'quoravel':>23} {'floor':>23} {'/ floor':>8}")
    for label, ours, floor in (("start to black cover on screen", saver_covers, floor_covers),
                               ("start to first cookie pixel", saver_starts, floor_starts),
                               ("  of which after the cover", saver_ticks, floor_ticks),
                               ("key press to saver window gone", saver_ends, floor_ends)):
        print(f"{label:34} {median(ours):7.1f} ({p90(ours):6.1f} {min(ours):6.1f}) "
              f"{median(floor):7.1f} ({p90(floor):6.1f} {min(floor):6.1f}) {ratio(median(ours), median(floor)):8.1f}")
    print(f"{'setup dialog visible':34} {median(dialogs):7.1f} ({p90(dialogs):6.1f} {min(dialogs):6.1f})")
    print("The saver's first tick comes Elapse x 50 ms = 50 ms after WM_CREATE set its timer, before the window"
          " showed: its first cookie pixel cannot come sooner than that after the start.")
    verdicts.append((f"start below {TARGET_START_MS} ms", median(saver_starts) < TARGET_START_MS))
    verdicts.append((f"key to gone below {TARGET_GONE_MS} ms", median(saver_ends) < TARGET_GONE_MS))
    verdicts.append((f"dialog visible below {TARGET_DIALOG_MS} ms (median)", median(dialogs) < TARGET_DIALOG_MS))
    verdicts.append((f"dialog visible below {TARGET_DIALOG_MS} ms (90th percentile)", p90(dialogs) < TARGET_DIALOG_MS))

    # Weight.
    print("\nShared libraries loaded:")
    for label in ("quoravel /s", "floor", "phosphor"):
        runs = cpu.get((label, HD))
        if runs:
            print(f"{label:26} {len(runs[0]['libraries']):4}")
    libraries = cpu[("quoravel /s", HD)][0]["libraries"]
    print("quoravel's: " + " ".join(os.path.basename(p) for p in libraries))
    verdicts.append((f"at most {TARGET_LIBRARIES} shared libraries", len(libraries) <= TARGET_LIBRARIES))
    started = bench.started_programs()
    if started is None:
        print("programs started at start: not looked for (strace is missing)")
    else:
        tried = " ".join(f"{name} ({count} execve)" for name, count in started.items())
        print(f"programs started at start: {tried or 'none'}")
        verdicts.append(("nothing started at start", not started))

    print()
    for text, met in verdicts:
        print(f"{'met' if met else 'MISSED'}: {text}")
    if args.smoke:
        print("smoke run: every program ran and was measured; figures not judged")
        return 0
    return 0 if all(met for _, met in verdicts) else 1


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Failure as e:
        print(f"FAILED: {e}")
        sys.exit(1)
