"""quoravel-idle on a desktop: the saver comes on after the X server's idle time, a key ends
it as always, and it stays off while a program holds an inhibitor on the session bus."""

import os
import subprocess
import time

from harness import DESKTOP, check, main, under, wait_until
from test_saver import configure

IDLE_SECONDS = 2
HOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "hold_inhibitor.py")


def start_bus(session):
    """A private session bus for this display; its address goes into the session's environment."""
    log = open(os.path.join(session.tmp, "bus.log"), "wb")
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"], env=session.env,
                           stdout=subprocess.PIPE, stderr=log, stdin=subprocess.DEVNULL)
    bus.log_path = log.name
    session.processes.append(bus)
    address = bus.stdout.readline().decode().strip()
    check(address, "dbus-daemon gave no address")
    session.env["DBUS_SESSION_BUS_ADDRESS"] = address


def service_owned(session):
    result = subprocess.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                             "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.NameHasOwner",
                             "org.freedesktop.ScreenSaver"], env=session.env, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, timeout=30)
    return b"true" in result.stdout


def start_watcher(session):
    configure(session)
    start_bus(session)
    watcher = session.start(program=os.path.join(session.build, "quoravel-idle"))
    wait_until(lambda: service_owned(session), 15, "quoravel-idle to answer on the session bus")
    session.check_running(watcher)
    return watcher


def savers(watcher):
    """The pids of the savers that the watcher has started and that still run."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[1]) == watcher.pid and fields[0] != "Z":
            found.append(int(pid))
    return found


def saver_shows(session, watcher):
    shot = session.screenshot()
    covered = all(shot.pixel(x, y) == (0, 0, 0) for x, y in ((0, 0), (shot.width - 1, shot.height - 1)))
    return covered and savers(watcher)


def desktop_shows(session, watcher):
    return not savers(watcher) and session.screenshot().pixel(0, 0) == DESKTOP


def idle_from_now(session):
    """Sets the idle time, gives input, and returns the time of that last input."""
    session.run_tool(["xset", "s", str(IDLE_SECONDS), "0"])
    session.move_pointer(500, 400)
    return time.monotonic()


def started_at(pid):
    """When the process began, on time.monotonic()'s clock: the kernel counts ticks since boot."""
    with open(f"/proc/{pid}/stat") as f:
        ticks = int(f.read().rsplit(")", 1)[1].split()[19])
    return ticks / os.sysconf("SC_CLK_TCK") - (time.clock_gettime(time.CLOCK_BOOTTIME) - time.monotonic())


def check_comes_on(session, watcher, last_input, reason):
    """Waits for the saver; returns how long after last_input the watcher started it."""
    pids = wait_until(lambda: saver_shows(session, watcher), 15, f"the saver, {reason}")
    # The watcher answers for when the saver starts; how long the saver then takes to show
    # depends on the build (several times slower under the sanitizers) and on the load.
    waited = min(started_at(pid) for pid in pids) - last_input
    check(waited <= 3, f"the saver started {waited:.2f} s after the last input, {reason}, not within 3 s")
    return waited


def check_stays_off(session, watcher, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        check(desktop_shows(session, watcher), "the saver came on while an inhibitor was held")
        time.sleep(0.2)


def end_with_key(session, watcher):
    session.key("a")
    wait_until(lambda: desktop_shows(session, watcher), 10, "a key to end the saver")


def hold_inhibitor(session):
    log = open(os.path.join(session.tmp, "holder.log"), "wb")
    holder = subprocess.Popen(["/usr/bin/python3", HOLDER], env=session.env, stdin=subprocess.PIPE,
                              stdout=subprocess.PIPE, stderr=log)
    holder.log_path = log.name
    session.processes.append(holder)
    cookie = holder.stdout.readline().strip()
    check(cookie.isdigit() and int(cookie) != 0, f"Inhibit gave no cookie: {cookie!r} {session.log_of(holder)}")
    holder.cookie = int(cookie)
    return holder


def test_the_saver_comes_on_after_the_idle_time_and_a_key_ends_it(session, manager=None):
    # Under a window manager the saver must also cover its panel (icewm's taskbar).
    if manager:
        session.start_window_manager(manager)
    watcher = start_watcher(session)
    waited = check_comes_on(session, watcher, idle_from_now(session), "with no inhibitor")
    check(waited > IDLE_SECONDS - 0.5, f"the saver started {waited:.1f} s after the last input, before the idle time")
    end_with_key(session, watcher)
    # Idle again: it comes on again.
    last_input = time.monotonic()
    check_comes_on(session, watcher, last_input, "the second time")
    end_with_key(session, watcher)
    session.check_running(watcher)


def test_an_inhibitor_keeps_it_off_until_it_is_released(session):
    watcher = start_watcher(session)
    holder = hold_inhibitor(session)
    idle_from_now(session)
    check_stays_off(session, watcher, 10)
    released = time.monotonic()
    holder.stdin.write(b"release\n")
    holder.stdin.flush()
    check(holder.stdout.readline().strip() == b"released", "UnInhibit was refused")
    # The server's timer starts anew at the release, so the 3 s count from there.
    check_comes_on(session, watcher, released, "after the release")
    end_with_key(session, watcher)


def test_a_holder_that_ends_gives_back_its_inhibitor(session):
    watcher = start_watcher(session)
    holder = hold_inhibitor(session)
    idle_from_now(session)
    check_stays_off(session, watcher, IDLE_SECONDS + 2)
    holder.kill()
    holder.wait()
    check_comes_on(session, watcher, time.monotonic(), "after the holder ended")
    end_with_key(session, watcher)


def gdbus_call(session, path, method, *args):
    result = subprocess.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.ScreenSaver", "--object-path",
                             path, "--method", method, *args], env=session.env, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, timeout=30)
    return result.returncode, result.stdout.decode(errors="replace")


def test_calls_on_either_path_are_answered_and_wrong_ones_refused(session):
    watcher = start_watcher(session)
    cases = [
        # A caller that leaves at once (gdbus call) gives its cookie back as it goes.
        ("/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver.Inhibit", ["player", "film"], 0, "(uint32 "),
        ("/ScreenSaver", "org.freedesktop.ScreenSaver.Inhibit", ["player", "film"], 0, "(uint32 "),
        ("/ScreenSaver", "org.freedesktop.DBus.Introspectable.Introspect", [], 0, "UnInhibit"),
        ("/ScreenSaver", "org.freedesktop.ScreenSaver.UnInhibit", ["1"], 1, "InvalidArgs"),
        ("/ScreenSaver", "org.freedesktop.ScreenSaver.Inhibit", ["only one"], 1, "InvalidArgs"),
        ("/ScreenSaver", "org.freedesktop.ScreenSaver.Frobnicate", [], 1, "UnknownMethod"),
        ("/elsewhere", "org.freedesktop.ScreenSaver.Inhibit", ["player", "film"], 1, "UnknownMethod"),
    ]
    for path, method, args, code, text in cases:
        got, output = gdbus_call(session, path, method, *args)
        check(got == code and text in output, f"{method} on {path} {args}: {got} {output}")
    session.check_running(watcher, "a wrong call ended the watcher")
    # Another program's cookie is not released by a stranger.
    holder = hold_inhibitor(session)
    got, output = gdbus_call(session, "/ScreenSaver", "org.freedesktop.ScreenSaver.UnInhibit",
                              str(holder.cookie))
    check(got == 1 and "InvalidArgs" in output, f"a stranger released the holder's cookie: {output}")
    idle_from_now(session)
    check_stays_off(session, watcher, IDLE_SECONDS + 1)
    holder.kill()


if __name__ == "__main__":
    main([
        test_the_saver_comes_on_after_the_idle_time_and_a_key_ends_it,
        under("openbox", test_the_saver_comes_on_after_the_idle_time_and_a_key_ends_it),
        under("icewm", test_the_saver_comes_on_after_the_idle_time_and_a_key_ends_it),
        test_an_inhibitor_keeps_it_off_until_it_is_released,
        test_a_holder_that_ends_gives_back_its_inhibitor,
        test_calls_on_either_path_are_answered_and_wrong_ones_refused,
    ])
