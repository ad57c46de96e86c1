#!/usr/bin/env python3
"""The saver's CPU use on a 1920x1080 Xvfb screen at Elapse 1, its own and the X server's
together (showing the picture is part of the cost), next to xscreensaver's phosphor reading
fortune measured the same way in the same run; and the saver's peak resident memory.

Each program gets a fresh X server. After it shows its picture and settles, the utime and
stime of both processes are read from /proc/<pid>/stat before and after the measured
interval. Targets: the saver below 1% of one core and at most the peer; VmHWM below 30 MiB.

    bench/saver_cpu_under_xvfb.py --build build [--seconds 20] [--smoke]

--smoke checks only that both run and are measured (for a short run whose figures are too
coarse to judge); otherwise the exit code is 1 when a target is missed.
"""

import argparse
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from harness import Failure, Session, check, wait_until  # noqa: E402

WIDTH, HEIGHT = 1920, 1080
SETTLE_SECONDS = 1.0
TARGET_PERCENT = 1.0
TARGET_HWM_KIB = 30 * 1024
PEER_PACKAGES = ["xscreensaver-data-extra", "fortune-mod"]
PHOSPHOR_PLACES = ["/usr/libexec/xscreensaver/phosphor", "/usr/lib/xscreensaver/phosphor"]
FORTUNE_PLACES = ["/usr/games/fortune", "/usr/bin/fortune"]
TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")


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


def cpu_seconds(pid):
    """utime + stime of a live process, in seconds."""
    with open(f"/proc/{pid}/stat") as f:
        # The command name in parentheses may hold blanks; the fields after it do not.
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS_PER_SECOND


def status_kib(pid, key):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return 0


def shows_picture(session, black_corners):
    shot = session.screenshot()
    corners = [shot.pixel(0, 0), shot.pixel(shot.width - 1, shot.height - 1)]
    lit = any(shot.pixels)
    return lit and (not black_corners or all(c == (0, 0, 0) for c in corners))


def measure(name, build, seconds, start, black_corners):
    """Runs one program on its own X server; returns (program %, X server %, VmHWM KiB)."""
    session = Session(build, WIDTH, HEIGHT)
    try:
        program = start(session)
        wait_until(lambda: shows_picture(session, black_corners), 20, f"{name}'s picture")
        session.check_running(program, f"{name} ended before it was measured")
        time.sleep(SETTLE_SECONDS)
        pids = (program.pid, session.xvfb.pid)
        before = [cpu_seconds(p) for p in pids]
        began = time.monotonic()
        time.sleep(seconds)
        after = [cpu_seconds(p) for p in pids]
        elapsed = time.monotonic() - began
        hwm = status_kib(program.pid, "VmHWM")
        session.check_running(program, f"{name} ended while it was measured")
        check(shows_picture(session, black_corners), f"{name} no longer shows its picture")
        own, server = (100.0 * (a - b) / elapsed for a, b in zip(after, before))
        return own, server, hwm
    finally:
        session.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "build"))
    parser.add_argument("--seconds", type=float, default=20.0)
    parser.add_argument("--smoke", action="store_true")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    check(os.access(os.path.join(build, "quoravel"), os.X_OK), f"no program at {build}/quoravel: build it first")

    def start_saver(session):
        session.write_ini("[ScreenSaver.quoravel]\nElapse=1\n")
        return session.start("/s")

    rows = []
    own, server, hwm = measure("the saver", build, args.seconds, start_saver, True)
    rows.append(("quoravel /s, Elapse 1", own, server, hwm))

    phosphor, fortune = find_peer()
    if not (phosphor and fortune):
        print(f"peer skipped: phosphor or fortune is missing and could not be installed "
              f"(Debian packages {', '.join(PEER_PACKAGES)})")
    else:
        def start_peer(session):
            return session.start("-root", "-program", fortune, program=phosphor)
        peer = measure("phosphor", build, args.seconds, start_peer, False)
        rows.append(("phosphor -root -program fortune", *peer))

    print(f"\nCPU over {args.seconds:.0f} s on a {WIDTH}x{HEIGHT} Xvfb screen, % of one core:")
    print(f"{'program':34} {'own':>7} {'X server':>9} {'together':>9} {'VmHWM':>10}")
    for label, own, server, hwm in rows:
        print(f"{label:34} {own:6.2f}% {server:8.2f}% {own + server:8.2f}% {hwm / 1024:6.1f} MiB")

    saver_total = rows[0][1] + rows[0][2]
    saver_hwm = rows[0][3]
    verdicts = [(f"saver below {TARGET_PERCENT:.0f}% of one core", saver_total < TARGET_PERCENT),
                (f"saver VmHWM below {TARGET_HWM_KIB // 1024} MiB", saver_hwm < TARGET_HWM_KIB)]
    if len(rows) > 1:
        peer_total = rows[1][1] + rows[1][2]
        ratio = saver_total / peer_total if peer_total > 0 else float("inf")
        print(f"saver / peer = {ratio:.2f} (target at most 1)")
        verdicts.append(("saver at most the peer", saver_total <= peer_total))
    for text, met in verdicts:
        print(f"{'met' if met else 'MISSED'}: {text}")
    if args.smoke:
        print("smoke run: both programs ran and were measured; figures not judged")
        return 0
    return 0 if all(met for _, met in verdicts) else 1


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Failure as e:
        print(f"FAILED: {e}")
        sys.exit(1)
