"""quoravel-xscreensaver as xscreensaver runs it: the cookies drawn into a window that another
program owns, input left to that program, and a clean end on SIGTERM or when the window goes."""

import os
import shutil
import signal
import subprocess
import tempfile

from harness import DESKTOP, check, main, wait_until
from harness import GREEN_ATTR, is_green, with_own_suppressions
from test_saver import configure

DARK_BLUE = (0, 0, 128)


def program(session):
    return os.path.join(session.build, "quoravel-xscreensaver")


def start_with_env(session, argv, env):
    """Like session.start, with an environment of its own; the session still cleans it up."""
    log = open(os.path.join(session.tmp, f"program-{len(session.processes)}.log"), "wb")
    p = subprocess.Popen(argv, env=env, stdout=log, stderr=log, stdin=subprocess.DEVNULL)
    p.log_path = log.name
    session.processes.append(p)
    return p


def start_saver(session, *args, **env):
    saver_env = {k: v for k, v in session.env.items() if k != "XSCREENSAVER_WINDOW"}
    saver_env.update(env)
    return start_with_env(session, [program(session), *args], saver_env)


def open_window(session, x, y, width, height):
    """Another program's white window at (x, y); returns (process, window id, box)."""
    helper = session.start(*map(str, (x, y, width, height)), program=os.path.join(session.build, "tests", "foreign_window"))
    line = wait_until(lambda: session.log_of(helper).strip(), 10, "the test window's id")
    return helper, int(line), (x, y, x + width, y + height)


def changed_outside(shot, *boxes):
    """Pixels outside the (disjoint) boxes that are not the desktop's colour."""
    not_desktop = lambda r, g, b: (r, g, b) != DESKTOP
    return shot.count(not_desktop) - sum(shot.count(not_desktop, box) for box in boxes)


def within(inner, outer):
    return inner[0] >= outer[0] and inner[1] >= outer[1] and inner[2] <= outer[2] and inner[3] <= outer[3]


def green_in(shot, box):
    """The smallest box around the green pixels inside box, or None."""
    x0, y0, x1, y1 = box
    points = [(x, y) for y in range(y0, y1) for x in range(x0, x1) if is_green(*shot.pixel(x, y))]
    if not points:
        return None
    xs, ys = [x for x, _ in points], [y for _, y in points]
    return min(xs), min(ys), max(xs) + 1, max(ys) + 1


def cookie_in(session, *boxes):
    """(screenshot, green box in each box) once every box is a saver's: black corners and a cookie."""
    shot = session.screenshot()
    greens = []
    for x0, y0, x1, y1 in boxes:
        if any(shot.pixel(x, y) != (0, 0, 0) for x, y in ((x0, y0), (x1 - 1, y0), (x0, y1 - 1), (x1 - 1, y1 - 1))):
            return None
        greens.append(green_in(shot, (x0, y0, x1, y1)))
    return (shot, *greens) if all(greens) else None


def cookie_file(session, name, text):
    path = os.path.join(session.tmp, name)
    with open(path, "wb") as f:
        f.write(b"\x01\r\n" + text.encode("cp1252") + b"\r\n")
    return path


def end_with_signal(session, saver, sig=signal.SIGTERM):
    session.check_running(saver)
    saver.send_signal(sig)
    check(session.wait_exit(saver) == 0, f"{sig.name} did not end it with exit code 0: {session.log_of(saver)}")
    check(session.log_of(saver) == "", f"it reported on its way out: {session.log_of(saver)}")


def test_draws_into_the_window_it_is_handed_and_leaves_input_to_its_owner(session):
    configure(session)
    _, window, box = open_window(session, 100, 80, 400, 300)
    saver = start_saver(session, "-window-id", hex(window), "-install", "-visual", "default")
    shot, green = wait_until(lambda: cookie_in(session, box), 15, "a green cookie in the window")
    changed = changed_outside(shot, box)
    check(changed == 0, f"{changed} pixels changed outside the window")

    # Keys, moves and clicks belong to the window's owner: none of them ends the saver.
    session.key("a")
    session.move_pointer(300, 200)
    session.move_pointer(700, 600)
    session.xdotool("mousemove", 250, 150, "click", 1)
    wait_until(lambda: (lambda c: c and c[1] != green)(cookie_in(session, box)), 10, "the cookie to move on")
    end_with_signal(session, saver)


def test_root_draws_into_the_window_xscreensaver_names_and_ends_when_it_goes(session):
    configure(session)
    helper, window, box = open_window(session, 300, 200, 400, 300)
    saver = start_saver(session, "-root", XSCREENSAVER_WINDOW=hex(window))
    shot, _ = wait_until(lambda: cookie_in(session, box), 15, "a green cookie in the named window")
    check(changed_outside(shot, box) == 0, "-root drew outside the named window")
    helper.kill()
    check(session.wait_exit(saver) == 0, f"the window went and it did not end with 0: {session.log_of(saver)}")


def test_it_ends_when_the_display_goes_away(session):
    configure(session)
    _, window, box = open_window(session, 100, 80, 400, 300)
    saver = start_saver(session, "-window-id", hex(window))
    wait_until(lambda: cookie_in(session, box), 15, "a green cookie in the window")
    session.xvfb.kill()
    check(session.wait_exit(saver) == 1, "it did not end with exit code 1 when the display went away")
    check("connection to the display was lost" in session.log_of(saver), "it did not say why it ended")


def test_small_windows_hold_a_tall_cookie_and_follow_their_size(session):
    # Two savers at once, as a preview runs beside the real one, each with its own settings.
    tall = cookie_file(session, "tall.dat", " ".join(["Many small words make one tall cookie"] * 4))
    configure(session, f"CFile={tall}\n")
    other_windir = os.path.join(session.tmp, "windir-short")
    os.mkdir(other_windir)
    with open(os.path.join(other_windir, "control.ini"), "w") as f:
        f.write(f"[ScreenSaver.quoravel]\nAttr={GREEN_ATTR}\nCFile={cookie_file(session, 'short.dat', 'Hi')}\n")
    _, tall_window, tall_box = open_window(session, 50, 50, 160, 120)
    _, short_window, short_box = open_window(session, 400, 50, 160, 120)
    savers = [start_saver(session, "-window-id", str(tall_window)),
              start_saver(session, "-window-id", str(short_window), QUORAVEL_WINDIR=other_windir)]
    shot, tall_green, _ = wait_until(lambda: cookie_in(session, tall_box, short_box), 15, "a cookie in both windows")
    changed = changed_outside(shot, tall_box, short_box)
    check(changed == 0, f"{changed} pixels changed outside the two windows")
    # Wrapped to the small window the cookie is taller than it: held at the bottom edge,
    # its top part cut off, so text shows in the window's top row.
    check(tall_green[1] == tall_box[1], f"the tall cookie at {tall_green} is not held with its top cut off")

    session.xdotool("windowsize", short_window, 500, 400)
    large = (400, 50, 900, 450)
    # The saver's screen grows with the window, so the cookie drifts on past the old right edge.
    past = lambda c: c and c[2][2] > short_box[2] and changed_outside(c[0], tall_box, large) == 0
    wait_until(lambda: past(cookie_in(session, tall_box, large)), 30, "the cookie past the old right edge")
    for saver in savers:
        end_with_signal(session, saver)


def test_a_box_over_the_saver_shows_in_the_window_and_sigint_still_ends_it(session):
    configure(session, "CFile=/nonexistent/cookies.dat\n")
    _, window, box = open_window(session, 100, 80, 600, 400)
    saver = start_saver(session, "-window-id", hex(window))

    def caption_shown():
        shot = session.screenshot()
        found = shot.bounding_box(lambda r, g, b: (r, g, b) == DARK_BLUE)
        return found if found and within(found, box) and changed_outside(shot, box) == 0 else None

    wait_until(caption_shown, 15, "the cookie-file box in the window")
    end_with_signal(session, saver, signal.SIGINT)


def test_options_are_checked_before_anything_is_drawn(session):
    env = dict(session.env)
    env.pop("XSCREENSAVER_WINDOW", None)
    cases = [
        (["--help"], 0, "usage:"),
        (["-frobnicate"], 2, "unknown option '-frobnicate'"),
        (["-window-id"], 2, "-window-id needs a value"),
        (["-window-id", "12abc"], 2, "'12abc' is no window id"),
        (["-window-id", "0x"], 2, "'0x' is no window id"),
        (["--root", "--window-id", "0x1ffffffe"], 1, "there is no window 0x1ffffffe"),
        ([], 2, "no window to draw into"),
        (["-window-id", "0x1fffffff"], 1, "there is no window 0x1fffffff"),
    ]
    for args, code, text in cases:
        result = subprocess.run([program(session), *args], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                stdin=subprocess.DEVNULL, timeout=30)
        output = (result.stdout + result.stderr).decode(errors="replace")
        check(result.returncode == code, f"{args} ended with {result.returncode}, not {code}: {output}")
        check(text in output, f"{args} did not say {text!r}: {output}")
        if code == 2:
            check("usage:" in output, f"{args} did not show the usage")


# --- the xscreensaver daemon itself

NOBODY = 65534


def for_nobody(path):
    if os.geteuid() == 0:
        os.chown(path, NOBODY, NOBODY)


def daemon_home(session, installed=False):
    """A home for the daemon's user, holding a copy of the program (installed there with
    DESTDIR, or copied from the build), its cookies and settings: the user may not reach into
    the build tree or the session's own folders."""
    home = tempfile.mkdtemp(prefix="quoravel-xscreensaver-home-")
    if installed:
        tree = os.path.join(home, "installed")
        result = subprocess.run(["cmake", "--install", session.build, "--prefix", "/usr"],
                                env={**os.environ, "DESTDIR": tree}, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, timeout=120)
        check(result.returncode == 0, f"cmake --install failed: {result.stdout.decode(errors='replace')}")
        copy = os.path.join(tree, "usr", "bin", "quoravel-xscreensaver")
    else:
        copy = os.path.join(home, "quoravel-xscreensaver")
        shutil.copy2(program(session), copy)
        shutil.copy2(os.path.join(session.build, "QUORAVEL.DAT"), home)
    windir = os.path.join(home, "windir")
    os.mkdir(windir)
    shutil.copy2(session.ini_path(), windir)
    with open(os.path.join(home, ".xscreensaver"), "w") as f:
        f.write("mode: one\nselected: 0\nlock: False\nfade: False\nunfade: False\nsplash: False\n"
                "dpmsEnabled: False\ntimeout: 0:30:00\n"
                f"programs: {copy} -root \\n\n")
    env = {k: v for k, v in session.env.items() if not k.startswith(("XDG_", "QUORAVEL_", "XSCREENSAVER"))}
    env.update(HOME=home, QUORAVEL_WINDIR=windir)
    env = with_own_suppressions(env, home)
    for root, dirs, files in os.walk(home):
        for name in [root, *(os.path.join(root, n) for n in dirs + files)]:
            for_nobody(name)
    return home, copy, env


def as_daemon_user(argv):
    """The daemon will not launch programs as root: as root, run it as nobody."""
    if os.geteuid() != 0:
        return argv
    return ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups", "--", *argv]


def hack_processes(copy):
    """(pid, arguments, environment) of each running copy of the program at that path."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                argv = f.read().split(b"\0")
            if argv[0].decode(errors="replace") != copy:
                continue
            with open(f"/proc/{pid}/environ", "rb") as f:
                environ = dict(e.split(b"=", 1) for e in f.read().split(b"\0") if b"=" in e)
            found.append((int(pid), [a.decode() for a in argv if a], environ))
        except OSError:
            continue
    return found


def test_the_xscreensaver_daemon_runs_it_and_ends_it(session):
    configure(session)
    home, copy, env = daemon_home(session)
    try:
        daemon = start_with_env(session, as_daemon_user(["xscreensaver", "--no-splash"]), env)

        def command(*args):
            result = subprocess.run(as_daemon_user(["xscreensaver-command", *args]), env=env,
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=30)
            return result.returncode == 0

        wait_until(lambda: command("-activate"), 20, "the daemon to take -activate")
        hacks = wait_until(lambda: hack_processes(copy), 20, "the daemon to start quoravel-xscreensaver")
        pid, argv, environ = hacks[0]
        check("-root" in argv or "--root" in argv or b"XSCREENSAVER_WINDOW" in environ,
              f"started as {argv} without a window to draw into")

        def blanked_with_cookie():
            shot = session.screenshot()
            black = shot.pixel(0, 0) == (0, 0, 0) and shot.pixel(shot.width - 1, shot.height - 1) == (0, 0, 0)
            return black and shot.bounding_box(is_green)

        wait_until(blanked_with_cookie, 20, "cookie pixels on the blanked screen")
        check(command("-deactivate"), "the daemon refused -deactivate")
        wait_until(lambda: not hack_processes(copy), 20, "quoravel-xscreensaver to end")
        command("-exit")
        session.wait_exit(daemon, 20)
    finally:
        shutil.rmtree(home, ignore_errors=True)


XSCREENSAVER_CONFIG = "/usr/share/xscreensaver/config"


def test_the_settings_panel_describes_the_installed_bridge_and_previews_cookies(session):
    configure(session)
    home, copy, env = daemon_home(session, installed=True)
    try:
        description = os.path.join(os.path.dirname(copy), "..", "share", "xscreensaver", "config",
                                   "quoravel-xscreensaver.xml")
        check(os.path.isfile(description), "cmake --install put no hack description where the panel reads it")
        # The panel reads descriptions from its own directory only: it sees the machine's
        # with ours added, in a mount namespace of its own, and the machine's stays as it was.
        config = os.path.join(home, "config")
        shutil.copytree(XSCREENSAVER_CONFIG, config)
        shutil.copy2(description, config)
        for_nobody(config)
        daemon = start_with_env(session, as_daemon_user(["xscreensaver", "--no-splash"]), env)
        wait_until(lambda: subprocess.run(as_daemon_user(["xscreensaver-command", "-version"]), env=env,
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0,
                   20, "the daemon to answer")
        panel = start_with_env(session, ["unshare", "-m", "--propagation", "private", "sh", "-c",
                                         'mount --bind "$1" "$2" && shift 2 && exec "$@"', "bind", config,
                                         XSCREENSAVER_CONFIG, *as_daemon_user(["xscreensaver-settings"])], env)

        # The preview runs the bridge as the panel starts it, into a window of the panel.
        hacks = wait_until(lambda: hack_processes(copy), 30, "the panel to start the bridge for its preview")
        _, argv, _ = hacks[0]
        check("--root" in argv and "--window-id" in argv, f"the preview started it as {argv}")

        def preview_with_cookie():
            shot = session.screenshot()
            green = shot.bounding_box(is_green)
            # Cookie pixels, with the desktop still showing beside the panel: a preview, not the saver.
            return green if green and shot.pixel(shot.width - 1, shot.height - 1) == DESKTOP else None

        wait_until(preview_with_cookie, 30, "cookies in the panel's preview")
        session.check_running(panel, "the panel ended")
        panel.kill()
        subprocess.run(as_daemon_user(["xscreensaver-command", "-exit"]), env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=30)
        session.wait_exit(daemon, 20)
    finally:
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main([
        test_draws_into_the_window_it_is_handed_and_leaves_input_to_its_owner,
        test_root_draws_into_the_window_xscreensaver_names_and_ends_when_it_goes,
        test_it_ends_when_the_display_goes_away,
        test_small_windows_hold_a_tall_cookie_and_follow_their_size,
        test_a_box_over_the_saver_shows_in_the_window_and_sigint_still_ends_it,
        test_options_are_checked_before_anything_is_drawn,
        test_the_xscreensaver_daemon_runs_it_and_ends_it,
        test_the_settings_panel_describes_the_installed_bridge_and_previews_cookies,
    ])
