"""Setup mode as a user meets it: the setup dialog and the Change Password dialog under Xvfb,
driven by keys, judged by control.ini, the exit code and the windows that appear."""

import os
import subprocess

from harness import Failure, check, main, wait_until

SETUP_TITLE = "Parlavine Screen Saver"
CHANGE_PASSWORD_TITLE = "Change Password"
SECTION = b"screensaver.quoravel"
PASSWORD_SECTION = b"screensaver"
DEFAULT_ATTR = b"-19 0 0 0 700 0 0 0 0 3 2 1 34 0 0 255"


# --- control.ini as bytes: scrambled passwords need not be text

def read_ini_bytes(session):
    try:
        with open(session.ini_path(), "rb") as f:
            return f.read()
    except FileNotFoundError:
        return b""


def ini_entries(session, section):
    """The (key, value) pairs of one section in file order; keys as written, section found case-insensitively."""
    entries, inside = [], False
    for line in read_ini_bytes(session).splitlines():
        stripped = line.strip()
        if stripped.startswith(b"[") and stripped.endswith(b"]"):
            inside = stripped[1:-1].strip().lower() == section
        elif inside and b"=" in line and not stripped.startswith(b";"):
            key, value = line.split(b"=", 1)
            entries.append((key.strip(), value.strip()))
    return entries


def ini_value(session, section, key):
    for k, v in ini_entries(session, section):
        if k.lower() == key.lower():
            return v
    return None


def scrambled(session, password):
    helper = os.path.join(session.build, "tests", "scramble_password")
    return subprocess.run([helper, password], stdout=subprocess.PIPE, check=True, timeout=10).stdout


def marker_lines(path):
    with open(path, "rb") as f:
        return sum(1 for line in f.read().split(b"\n") if line.startswith(b"\x01"))


# --- windows

def wait_gone(session, window, message):
    wait_until(lambda: window not in session.window_ids(), 15, message)


def open_setup(session, *args):
    program = session.start(*args)
    dialog = session.wait_focus_named(SETUP_TITLE, "the setup dialog")
    session.check_running(program)
    return program, dialog


def end_setup(session, program, key):
    session.key(key)
    code = session.wait_exit(program)
    # Xlib ends a program on an X error with exit code 1 too, so the log tells the two apart.
    check("X Error" not in session.log_of(program), "the program died of an X error")
    check(code == 1, f"setup mode ended with exit code {code}, not 1")


def open_change_password(session, setup):
    """Alt+S on the setup dialog; returns the Change Password dialog's window."""
    before = set(session.window_ids())
    session.key("alt+s")
    dialog = session.wait_new_focus(before, "the Change Password dialog")
    check(session.window_name(dialog) == CHANGE_PASSWORD_TITLE,
          f"Alt+S opened {session.window_name(dialog)!r}, not the Change Password dialog")
    return dialog


def press_expecting_box(session, key, title, message):
    """Presses key and waits for a message box titled title to take the focus; returns it."""
    before = set(session.window_ids())
    session.key(key)
    box = session.wait_new_focus(before, message)
    name = session.window_name(box)
    check(name == title, f"the box that appeared is titled {name!r}, not {title!r}")
    return box


def dismiss_box(session, box, back_to):
    session.key("Return")
    wait_gone(session, box, "the message box to close")
    wait_until(lambda: session.focused_window() == back_to, 15, "the focus to come back to the dialog")


def fill_in(session, *fields):
    """Types each text into successive fields, Tab between them."""
    for i, text in enumerate(fields):
        if i:
            session.key("Tab")
        if text:
            session.type_text(text)


def change_password(session, setup, *fields):
    """Opens the Change Password dialog, fills it in and confirms; waits for it to close."""
    dialog = open_change_password(session, setup)
    fill_in(session, *fields)
    session.key("Return")
    wait_gone(session, dialog, "the Change Password dialog to close after OK")
    session.wait_focus_named(SETUP_TITLE, "the focus back on the setup dialog")


def stored_password(session):
    return ini_value(session, PASSWORD_SECTION, b"Password")


def wait_stored(session, expected, message):
    """The Change Password dialog is hidden as OK ends it, and the password is written after."""
    wait_until(lambda: stored_password(session) == expected, 10, message)


# --- tests

def test_first_start_stores_the_count_of_the_bundled_cookies_and_cancel_writes_nothing_more(session):
    program, setup = open_setup(session)
    expected = marker_lines(os.path.join(session.build, "QUORAVEL.DAT"))
    check(marker_lines(os.path.join(session.windir, "QUORAVEL.DAT")) == expected,
          "the Windows directory did not get the bundled cookie file")
    check(ini_entries(session, SECTION) == [(b"CookieCount", str(expected).encode())],
          f"the first start stored {ini_entries(session, SECTION)}, not CookieCount={expected} alone")
    after_start = read_ini_bytes(session)
    # Changes in the dialog that Cancel must throw away: protection, the cookie file, the seconds.
    session.type_text("/tmp/other.dat")
    session.key("shift+Tab")
    session.type_text("12")
    session.key("alt+p")
    end_setup(session, program, "Escape")
    check(read_ini_bytes(session) == after_start, "Cancel changed control.ini")


def test_cancel_leaves_an_existing_control_ini_byte_for_byte(session):
    # A stored count that is not the file's true one: it is shown, not recounted and not rewritten.
    session.write_ini("; kept by hand\n[Desktop]\nPattern=(None)\n\n"
                      f"[screensaver.QUORAVEL]\nCFile={session.windir}/QUORAVEL.DAT\n"
                      "CookieCount=3\nSpeed=9\nElapse=7\nPWProtected=1\n")
    before = read_ini_bytes(session)
    program, setup = open_setup(session)
    session.type_text("/tmp/other.dat")
    session.key("alt+p")
    end_setup(session, program, "Escape")
    check(read_ini_bytes(session) == before, "opening and cancelling the dialog changed control.ini")


def test_ok_without_change_writes_every_setting_in_order(session):
    program, setup = open_setup(session)
    count = ini_value(session, SECTION, b"CookieCount")
    end_setup(session, program, "Return")
    expected = [
        (b"CookieCount", count),
        (b"CFile", f"{session.windir}/QUORAVEL.DAT".encode()),
        (b"Elapse", b"1"),
        (b"Speed", b"4"),
        (b"PWProtected", b"0"),
        (b"Attr", DEFAULT_ATTR),
        (b"Font", b"Arial"),
        (b"Version", b"01.50"),
    ]
    entries = ini_entries(session, SECTION)
    check(entries == expected, f"OK wrote {entries}")


def test_a_cookie_file_that_does_not_exist_keeps_the_dialog_open_with_the_saver_error_box(session):
    program, setup = open_setup(session)
    after_start = read_ini_bytes(session)
    # The name is selected as the dialog opens, so typing replaces it.
    session.type_text("/nonexistent/cookies.dat")
    box = press_expecting_box(session, "Return", "Saver Error", "the Saver Error box")
    check(setup in session.window_ids(), "the setup dialog closed behind the Saver Error box")
    check(read_ini_bytes(session) == after_start, "a refused OK wrote to control.ini")
    dismiss_box(session, box, setup)
    session.check_running(program, "the program ended after the Saver Error box")

    # The typed name stays; going round to the box selects it for a better one.
    other = os.path.join(session.tmp, "other.dat")
    with open(other, "wb") as f:
        f.write(b"\x01\r\nOne.\r\n\x01\r\nTwo.\r\n")
    session.key("shift+Tab")
    session.key("Tab")
    session.type_text(other)
    end_setup(session, program, "Return")
    check(ini_value(session, SECTION, b"CFile") == other.encode(), "OK did not store the corrected file name")
    check(ini_value(session, SECTION, b"CookieCount") is None,
          "OK with another cookie file kept the count of the old one")


def test_a_password_set_in_setup_is_the_one_the_saver_asks_for(session):
    program, setup = open_setup(session)
    session.key("alt+p")
    change_password(session, setup, "Secret", "Secret")
    wait_stored(session, scrambled(session, "Secret"), "the new password to be stored")
    check(ini_value(session, SECTION, b"PWProtected") is None, "protection was written before OK")
    # The focus is on OK after the Change Password dialog.
    end_setup(session, program, "Return")
    check(ini_value(session, SECTION, b"PWProtected") == b"1", "OK did not store the protection")

    saver = session.start("/s")

    def saver_running():
        shot = session.screenshot()
        return shot.pixel(0, 0) == (0, 0, 0) and not shot.all_black()

    wait_until(saver_running, 15, "the saver with a cookie")
    before = set(session.window_ids())
    x, y = session.pointer()
    session.move_pointer(x + 20, y + 20)
    session.wait_new_focus(before, "the password prompt")
    session.type_text("secret")
    session.key("Return")
    check(session.wait_exit(saver) == 0, "the password set in setup did not end the saver")


def test_changing_the_password_needs_the_right_old_one(session):
    old = scrambled(session, "Old1")
    with open(session.ini_path(), "wb") as f:
        f.write(b"[ScreenSaver.quoravel]\r\nPWProtected=1\r\n[ScreenSaver]\r\nPassword=" + old + b"\r\n")
    program, setup = open_setup(session)

    dialog = open_change_password(session, setup)
    # New and Retype agree, so the only fault is the old password.
    fill_in(session, "nope", "New1", "New1")
    box = press_expecting_box(session, "Return", CHANGE_PASSWORD_TITLE, "the wrong-old-password box")
    check(stored_password(session) == old, "a wrong old password changed the stored one")
    dismiss_box(session, box, dialog)
    # All three boxes were emptied and the focus is on Old: the right one now goes through,
    # in other letter case, with New and Retype differing only in case.
    fill_in(session, "OLD1", "New1", "nEW1")
    session.key("Return")
    wait_gone(session, dialog, "the Change Password dialog to close")
    wait_stored(session, scrambled(session, "New1"), "the changed password to be stored")
    session.wait_focus_named(SETUP_TITLE, "the focus back on the setup dialog")
    end_setup(session, program, "Escape")
    check(stored_password(session) == scrambled(session, "New1"), "Cancel in setup undid the password")


def test_mismatched_new_passwords_are_refused_and_an_empty_new_one_clears_it(session):
    program, setup = open_setup(session)
    session.key("alt+p")
    dialog = open_change_password(session, setup)
    fill_in(session, "abc", "abd")
    box = press_expecting_box(session, "Return", CHANGE_PASSWORD_TITLE, "the mismatch box")
    check(stored_password(session) is None, "mismatched passwords were stored")
    dismiss_box(session, box, dialog)
    # Both new boxes were emptied and the focus is on New.
    fill_in(session, "xyz", "xyz")
    session.key("Return")
    wait_gone(session, dialog, "the Change Password dialog to close")
    wait_stored(session, scrambled(session, "xyz"), "the password to be stored")
    session.wait_focus_named(SETUP_TITLE, "the focus back on the setup dialog")

    # The right old password with New and Retype left empty clears it.
    change_password(session, setup, "XYZ")
    wait_stored(session, b"", "clearing the password")
    end_setup(session, program, "Escape")


def test_f1_in_change_password_opens_its_help_and_cancel_closes_it(session):
    program, setup = open_setup(session)
    session.key("alt+p")
    dialog = open_change_password(session, setup)
    before = set(session.window_ids())
    session.key("F1")
    help_window = session.wait_new_focus(before, "a help window after F1")
    check(session.window_name(help_window) not in (CHANGE_PASSWORD_TITLE, SETUP_TITLE),
          "F1 opened a dialog, not help")
    check(dialog in session.window_ids(), "F1 closed the Change Password dialog")

    # Back in the dialog by a click on its caption; Cancel then closes the help it opened.
    x, y, w, h = session.window_geometry(dialog)
    session.move_pointer(x + w // 2, y + 8)
    session.xdotool("click", "1")
    wait_until(lambda: session.focused_window() == dialog, 15, "the Change Password dialog to take the focus")
    session.key("Escape")
    wait_gone(session, dialog, "the Change Password dialog to close on Esc")
    wait_gone(session, help_window, "the help window to close with the dialog's Cancel")
    session.wait_focus_named(SETUP_TITLE, "the focus back on the setup dialog")
    end_setup(session, program, "Escape")


def test_setup_tails_open_the_dialog_and_end_with_1(session):
    # Without a window manager no other program's window is active, so "/c" has no owner to show.
    for args in (["/c"], ["-C"], ["/s", "1"]):
        try:
            program, setup = open_setup(session, *args)
            end_setup(session, program, "Escape")
        except Failure as e:
            raise Failure(f"{' '.join(args)}: {e}")


if __name__ == "__main__":
    main([
        test_first_start_stores_the_count_of_the_bundled_cookies_and_cancel_writes_nothing_more,
        test_cancel_leaves_an_existing_control_ini_byte_for_byte,
        test_ok_without_change_writes_every_setting_in_order,
        test_a_cookie_file_that_does_not_exist_keeps_the_dialog_open_with_the_saver_error_box,
        test_a_password_set_in_setup_is_the_one_the_saver_asks_for,
        test_changing_the_password_needs_the_right_old_one,
        test_mismatched_new_passwords_are_refused_and_an_empty_new_one_clears_it,
        test_f1_in_change_password_opens_its_help_and_cancel_closes_it,
        test_setup_tails_open_the_dialog_and_end_with_1,
    ])
