"""The setup dialog on a desktop with a real window manager (openbox, icewm): moved by the
manager, its controls still answer clicks at their new places and the dialogs it owns open
beside it; and no manager ever puts its own frame around a window of ours."""

from harness import DialogLayout, check, main, under, wait_until
from test_setup import SETUP_TITLE, SECTION, ini_value, wait_gone

MANAGERS = ("openbox", "icewm")


def wait_geometry(session, window, x, y, message):
    wait_until(lambda: session.window_geometry(window)[:2] == (x, y), 15, message)


def click_opens(session, point, title):
    """Clicks at point and waits for our dialog titled title to take the focus; returns it."""
    before = set(session.window_ids())
    session.click(*point)
    dialog = session.wait_new_focus(before, f"the {title} dialog after a click at {point}")
    check(session.window_name(dialog) == title, f"the click opened {session.window_name(dialog)!r}, not {title}")
    session.check_unframed(dialog, f"the {title} dialog")
    return dialog


def close_dialog(session, dialog, setup):
    session.key("Escape")
    wait_gone(session, dialog, "the dialog to close after Esc")
    wait_until(lambda: session.focused_window() == setup, 15, "the focus back on the setup dialog")


def font_dialog_offset(session, setup):
    """Opens Format Text by a click on it, closes it again; returns where it opened from the setup dialog."""
    layout = DialogLayout(session, setup, "DLG_SETUP")
    font = click_opens(session, layout.centre("IDC_FORMAT_TEXT"), "Font")
    x, y, _, _ = session.window_geometry(font)
    close_dialog(session, font, setup)
    return x - layout.x, y - layout.y


def black_text(session, layout, control):
    """How many black pixels the button's label has: none while it is disabled and drawn grey."""
    x, y, cx, cy = layout.controls[control]
    left, top = layout.client_point(x, y)
    right, bottom = layout.client_point(x + cx, y + cy)
    # Inside the black outline.
    face = (left + 3, top + 3, right - 3, bottom - 3)
    return session.screenshot().count(lambda r, g, b: (r, g, b) == (0, 0, 0), face)


def alt_drag(session, window, grip, to):
    """Moves window the way a user does with the manager: Alt and the left button held at grip,
    dragged until the window's top-left corner is at to."""
    x, y, _, _ = session.window_geometry(window)
    gx, gy = grip
    tx, ty = gx + to[0] - x, gy + to[1] - y
    session.xdotool("mousemove", gx, gy, "keydown", "alt", "mousedown", "1")

    # A manager starts the move on a motion past its drag threshold and follows the motions
    # after that, so the pointer goes on wiggling at the target until the window is there.
    def arrived():
        session.xdotool("mousemove", tx + 1, ty + 1, "mousemove", tx, ty)
        return session.window_geometry(window)[:2] == to

    try:
        wait_until(arrived, 15, f"the Alt+drag to move the window to {to}")
    finally:
        session.xdotool("mouseup", "1", "keyup", "alt")


def open_setup_checked(session):
    program = session.start()
    setup = session.wait_focus_named(SETUP_TITLE, "the setup dialog")
    session.check_unframed(setup, "the setup dialog")
    return program, setup


def test_the_moved_dialog_answers_at_its_new_place(session, manager):
    session.start_window_manager(manager)
    program, setup = open_setup_checked(session)
    offset = font_dialog_offset(session, setup)

    check(session.window_geometry(setup)[:2] != (40, 60), f"{manager} placed the dialog where it is to go")
    session.xdotool("windowmove", setup, 40, 60)
    wait_geometry(session, setup, 40, 60, "the manager to move the dialog to 40,60")
    check(font_dialog_offset(session, setup) == offset,
          f"after the manager moved the setup dialog, Format Text did not open at {offset} from it")

    # Alt+drag from a place in the dialog where a click does nothing of ours.
    layout = DialogLayout(session, setup, "DLG_SETUP")
    alt_drag(session, setup, layout.client_point(170, 45), (340, 230))
    check(font_dialog_offset(session, setup) == offset,
          f"after an Alt+drag, Format Text did not open at {offset} from the setup dialog")

    layout = DialogLayout(session, setup, "DLG_SETUP")
    close_dialog(session, click_opens(session, layout.centre("IDC_BROWSE"), "Open"), setup)
    session.click(*layout.centre("IDC_PROTECTED"))
    wait_until(lambda: black_text(session, layout, "IDC_SET_PASSWORD"), 10,
               "the click on the check box to enable Set Password")
    session.click(*layout.centre("IDOK"))
    code = session.wait_exit(program)
    check(code == 1, f"OK ended setup with {code}, not 1")
    check(ini_value(session, SECTION, b"Version") == b"01.50", "the click on OK did not write the settings")
    check(ini_value(session, SECTION, b"PWProtected") == b"1", "the click on the check box did not check it")


def test_a_manager_started_later_frames_nothing_of_ours(session, manager):
    program = session.start()
    setup = session.wait_focus_named(SETUP_TITLE, "the setup dialog on a bare server")
    session.start_window_manager(manager)
    # The manager takes on the windows it finds at its start by reparenting them.
    wait_until(lambda: session.frame_of(setup) != setup, 15, f"{manager} to take on the setup dialog")
    session.check_unframed(setup, f"the setup dialog that {manager} found at its start")
    if manager == "openbox":
        session.restart_window_manager()
        wait_until(lambda: session.frame_of(setup) != setup, 15, "openbox to take on the dialog again")
        session.check_unframed(setup, "the setup dialog after openbox --restart")
    # The dialog knows where it is after all this: a click on OK hits OK.
    session.click(*DialogLayout(session, setup, "DLG_SETUP").centre("IDOK"))
    code = session.wait_exit(program)
    check(code == 1, f"OK ended setup with {code}, not 1")
    check(ini_value(session, SECTION, b"Version") == b"01.50", "the click on OK did not write the settings")


if __name__ == "__main__":
    main([under(m, t) for t in (test_the_moved_dialog_answers_at_its_new_place,
                                test_a_manager_started_later_frames_nothing_of_ours) for m in MANAGERS])
