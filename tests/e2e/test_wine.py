"""QUORAVEL.SCR, the same program built against the real platform, under Wine on Xvfb: the
saver, its password, the setup dialog and its help, the preview inside another program's window, and our
dialog manager's layout set beside the real one. One Wine prefix serves the whole run, since
its first start takes tens of seconds; each test starts from no control.ini."""

import os
import shutil
import subprocess
import sys
import time

from harness import GREEN_ATTR, Session, check, cookie_box, is_green, report_failure, wait_until

SECTION = "ScreenSaver.quoravel"
PASSWORD = "tulip"
SETUP_TITLE = "Parlavine Screen Saver"
SPEED = "7"
# The middle of the setup dialog's seconds box in its client area.
SPEED_BOX = (34, 71)
# The middle of its check box and button for the password, and of the Change Password
# dialog's boxes for the new password.
PROTECTED_BOX = (70, 234)
SET_PASSWORD_BUTTON = (217, 234)
CHANGE_TITLE = "Change Password"
NEW_PASSWORD_BOX = (186, 42)
RETYPE_PASSWORD_BOX = (186, 69)
# The middle of its Help button, and the title of the help file it opens.
HELP_BUTTON = (174, 279)
HELP_TITLE = "Parlavine Screen Saver Help"
LAYOUT_TOLERANCE = 2


class Wine:
    """Wine in a prefix of its own inside the session's temporary folder."""

    def __init__(self, session):
        self.session = session
        self.native = os.path.join(session.build, "windows")
        check(os.path.exists(os.path.join(self.native, "QUORAVEL.SCR")), f"no QUORAVEL.SCR in {self.native}")
        check(shutil.which("wine") and shutil.which("wineserver"), "Wine is not installed (tools/dev.sh installs it)")
        self.prefix = os.path.join(session.tmp, "wine")
        session.env.update(WINEPREFIX=self.prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
        started = time.monotonic()
        result = subprocess.run(["wineboot", "-i"], env=session.env, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, timeout=240)
        self.windows_dir = os.path.join(self.prefix, "drive_c", "windows")
        check(result.returncode == 0 and os.path.isdir(self.windows_dir),
              f"Wine cannot start here (wineboot ended with {result.returncode}): "
              f"{result.stdout.decode(errors='replace')[-2000:]}")
        print(f"wineboot took {time.monotonic() - started:.1f}s")
        # The saver's default cookie file is in the Windows directory.
        shutil.copy(os.path.join(self.native, "QUORAVEL.DAT"), self.windows_dir)

    def start(self, program, *args):
        return self.session.start(os.path.join(self.native, program), *args, program="wine")

    def run(self, program, *args):
        result = subprocess.run(["wine", os.path.join(self.native, program), *args], env=self.session.env,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
        check(result.returncode == 0, f"{program} {args} ended with {result.returncode}: {result.stderr.decode()}")
        return result.stdout.decode(errors="replace").replace("\r\n", "\n")

    def set_setting(self, section, key, value):
        self.run("tests/profile.exe", "set", section, key, value)

    def setting(self, section, key):
        return self.run("tests/profile.exe", "get", section, key)

    def reset(self):
        """Ends every program of the prefix and forgets the settings."""
        for p in self.session.processes:
            if p.poll() is None:
                p.kill()
                p.wait()
        subprocess.run(["wineserver", "-k"], env=self.session.env, timeout=60)
        subprocess.run(["wineserver", "-w"], env=self.session.env, timeout=60)
        ini = os.path.join(self.windows_dir, "control.ini")
        if os.path.exists(ini):
            os.remove(ini)


def wait_window(session, title, message, timeout=20):
    return wait_until(lambda: session.window_ids(title), timeout, message)[0]


def wait_cookie(session):
    return wait_until(lambda: cookie_box(session), 20, "a green cookie on a black screen")


def set_password(wine, password):
    scrambled = subprocess.run([wine.session.helper("scramble_password"), password], stdout=subprocess.PIPE,
                               check=True).stdout.decode("cp1252")
    wine.set_setting("ScreenSaver", "Password", scrambled)


def wake_and_answer(session, saver, password):
    """Moves the mouse to wake the saver, waits for the prompt and types the password."""
    before = set(session.window_ids())
    session.move_pointer(10, 10)
    session.move_pointer(200, 200)
    prompt = wait_until(lambda: set(session.window_ids()) - before, 20, "the password prompt").pop()
    session.xdotool("windowfocus", "--sync", str(prompt))
    session.type_text(password)
    session.key("Return")
    check(session.wait_exit(saver, 15) == 0, "the saver did not end with 0 after the right password")


def test_saver_covers_the_screen_draws_its_colour_moves_and_ends_on_a_key(wine):
    session = wine.session
    wine.set_setting(SECTION, "Attr", GREEN_ATTR)
    saver = wine.start("QUORAVEL.SCR", "/s")
    first = wait_cookie(session)
    shot = session.screenshot()
    check(shot.count(lambda r, g, b: (r, g, b) == (0, 0, 0)) > shot.width * shot.height // 2,
          "the saver does not cover the screen with black")
    wait_until(lambda: cookie_box(session) not in (None, first), 10, "the cookie to move")
    session.key("a")
    check(session.wait_exit(saver, 15) == 0, "a key did not end the saver with 0")


def test_protected_saver_asks_for_the_password_and_the_right_one_ends_it(wine):
    session = wine.session
    wine.set_setting(SECTION, "Attr", GREEN_ATTR)
    wine.set_setting(SECTION, "PWProtected", "1")
    set_password(wine, PASSWORD)
    saver = wine.start("QUORAVEL.SCR", "/s")
    wait_cookie(session)
    wake_and_answer(session, saver, PASSWORD)


def test_setup_ok_stores_what_the_next_start_reads(wine):
    session = wine.session
    wine.set_setting(SECTION, "Attr", GREEN_ATTR)
    setup = wine.start("QUORAVEL.SCR")
    dialog = wait_window(session, SETUP_TITLE, "the setup dialog")
    # The seconds box, at its place in the layout table that both dialog managers share.
    x, y, _, _ = session.window_geometry(dialog)
    session.click(x + SPEED_BOX[0], y + SPEED_BOX[1])
    session.key("End", "BackSpace", "BackSpace", "BackSpace")
    session.type_text(SPEED)
    session.key("Return")
    check(session.wait_exit(setup, 15) == 1, "the setup dialog did not end with 1")
    check(wine.setting(SECTION, "Speed") == SPEED, f"OK stored Speed={wine.setting(SECTION, 'Speed')!r}")
    check(wine.setting(SECTION, "Attr") == GREEN_ATTR, f"OK stored Attr={wine.setting(SECTION, 'Attr')!r}")
    saver = wine.start("QUORAVEL.SCR", "/s")
    wait_cookie(session)
    session.key("a")
    check(session.wait_exit(saver, 15) == 0, "the saver after setup did not end with 0")


def test_set_password_sets_the_password_that_the_saver_asks_for(wine):
    session = wine.session
    wine.set_setting(SECTION, "Attr", GREEN_ATTR)
    setup = wine.start("QUORAVEL.SCR")
    dialog = wait_window(session, SETUP_TITLE, "the setup dialog")
    x, y, _, _ = session.window_geometry(dialog)
    session.click(x + PROTECTED_BOX[0], y + PROTECTED_BOX[1])
    before = set(session.window_ids())
    session.click(x + SET_PASSWORD_BUTTON[0], y + SET_PASSWORD_BUTTON[1])
    change = wait_until(lambda: set(session.window_ids(CHANGE_TITLE)) - before, 20, "the Change Password dialog").pop()
    cx, cy, _, _ = session.window_geometry(change)
    for field in (NEW_PASSWORD_BOX, RETYPE_PASSWORD_BOX):
        session.click(cx + field[0], cy + field[1])
        session.type_text(PASSWORD)
    session.key("Return")
    wait_until(lambda: change not in session.window_ids(), 20, "the Change Password dialog to close")
    session.xdotool("windowfocus", "--sync", str(dialog))
    session.key("Return")
    check(session.wait_exit(setup, 15) == 1, "the setup dialog did not end with 1")
    check(wine.setting(SECTION, "PWProtected") == "1", "OK did not store the protection")
    saver = wine.start("QUORAVEL.SCR", "/s")
    wait_cookie(session)
    wake_and_answer(session, saver, PASSWORD)


def test_help_shows_the_setup_topic_in_our_viewer(wine):
    session = wine.session
    setup = wine.start("QUORAVEL.SCR")
    dialog = wait_window(session, SETUP_TITLE, "the setup dialog")
    x, y, _, _ = session.window_geometry(dialog)
    session.click(x + HELP_BUTTON[0], y + HELP_BUTTON[1])
    wait_window(session, HELP_TITLE, "the help viewer with orbex.hlp")
    session.check_running(setup, "the setup dialog ended on Help")


def test_setup_is_owned_by_the_window_named_after_c(wine):
    session = wine.session
    close_file = os.path.join(session.tmp, "close-host")
    host = wine.start("tests/preview_host.exe", close_file)
    handle = session.wait_output(host, "window", "the host window")
    setup = wine.start("QUORAVEL.SCR", f"/c:{handle}")
    dialog = wait_window(session, SETUP_TITLE, "the setup dialog")
    host_window = wait_window(session, "Preview host", "the host's window")
    owner = session.window_property(dialog, "WM_TRANSIENT_FOR")
    check(owner and int(owner[0], 16) == host_window, f"the dialog's owner is {owner}, not {host_window:#x}")
    session.xdotool("windowfocus", "--sync", str(dialog))
    session.key("Escape")
    check(session.wait_exit(setup, 15) == 1, "the setup dialog did not end with 1")


def test_preview_runs_inside_the_given_window_until_it_goes(wine):
    session = wine.session
    close_file = os.path.join(session.tmp, "close-preview")
    host = wine.start("tests/preview_host.exe", close_file)
    handle = session.wait_output(host, "window", "the host window")
    preview = wine.start("QUORAVEL.SCR", "/p", handle)
    size = session.wait_output(host, "preview", "the saver's window inside the host's")
    check(size == "320 240", f"the preview is {size}, not the host's client area of 320 240")
    session.check_running(preview, "the preview ended while its window was there")
    check(not session.window_ids(SETUP_TITLE), "the preview opened the setup dialog")
    open(close_file, "w").close()
    check(session.wait_exit(host, 15) == 0, "the host did not end")
    check(session.wait_exit(preview, 15) == 0, "the preview did not end with 0 when its window went")


def layouts(lines):
    """{dialog: (client size, [control places in template order])} from a layout report."""
    found = {}
    for line in lines.splitlines():
        words = line.split()
        if words[0] == "dialog":
            found[int(words[1])] = ((int(words[2]), int(words[3])), [])
        elif words[0] == "control":
            found[int(words[1])][1].append((int(words[2]) & 0xFFFF, *map(int, words[3:7])))
    return found


def test_our_dialog_manager_lays_out_the_templates_as_the_platforms_does(wine):
    session = wine.session
    ours = layouts(session.run_tool([session.helper("dialog_layout_report")]).decode())
    theirs = layouts(wine.run("tests/dialog_layout_report.exe"))
    check(sorted(ours) == sorted(theirs) == [2000, 2001, 2002, 2003], f"dialogs {sorted(ours)} and {sorted(theirs)}")
    faults = []
    print("dialog  control   ours (x y w h)       Wine (x y w h)")
    for dialog in sorted(ours):
        (our_size, our_controls), (their_size, their_controls) = ours[dialog], theirs[dialog]
        print(f"{dialog}    client    {our_size[0]:3} {our_size[1]:3}              {their_size[0]:3} {their_size[1]:3}")
        if any(abs(a - b) > LAYOUT_TOLERANCE for a, b in zip(our_size, their_size)):
            faults.append(f"dialog {dialog}: client {our_size} here, {their_size} on the platform")
        if len(our_controls) != len(their_controls):
            faults.append(f"dialog {dialog}: {len(our_controls)} controls here, {len(their_controls)} there")
            continue
        for mine, real in zip(our_controls, their_controls):
            print(f"{dialog}    {mine[0]:5}     {mine[1]:3} {mine[2]:3} {mine[3]:3} {mine[4]:3}      "
                  f"{real[1]:3} {real[2]:3} {real[3]:3} {real[4]:3}")
            if mine[0] != real[0] or any(abs(a - b) > LAYOUT_TOLERANCE for a, b in zip(mine[1:], real[1:])):
                faults.append(f"dialog {dialog} control {mine[0]}: {mine[1:]} here, {real[0]} {real[1:]} there")
    check(not faults, "; ".join(faults))


TESTS = [
    test_saver_covers_the_screen_draws_its_colour_moves_and_ends_on_a_key,
    test_protected_saver_asks_for_the_password_and_the_right_one_ends_it,
    test_setup_ok_stores_what_the_next_start_reads,
    test_set_password_sets_the_password_that_the_saver_asks_for,
    test_help_shows_the_setup_topic_in_our_viewer,
    test_setup_is_owned_by_the_window_named_after_c,
    test_preview_runs_inside_the_given_window_until_it_goes,
    test_our_dialog_manager_lays_out_the_templates_as_the_platforms_does,
]


def main():
    import argparse
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--keep", action="store_true", help="keep the temporary folders")
    parser.add_argument("only", nargs="*")
    args = parser.parse_args()
    session = Session(args.build)
    passed = failed = 0
    try:
        try:
            wine = Wine(session)
        except Exception as e:
            print(f"FAIL Wine: {e}")
            return 1
        for test in TESTS:
            if args.only and test.__name__ not in args.only:
                continue
            try:
                test(wine)
                passed += 1
                print(f"PASS {test.__name__}")
            except Exception as e:
                failed += 1
                report_failure(session, test.__name__, e, session.tmp if args.keep else "/tmp")
            finally:
                wine.reset()
                session.processes.clear()
    finally:
        if args.keep:
            print(f"kept {session.tmp}")
        session.close(keep=args.keep)
    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 and passed > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
