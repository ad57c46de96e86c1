"""The saver as a user meets it: full screen under Xvfb, cookies drawn and moving, input ending it."""

import os
import signal
import subprocess
import time

from harness import GREEN_ATTR, Failure, Session, check, cookie_box, is_green, main, wait_until


def configure(session, extra=""):
    session.write_ini(f"[ScreenSaver.quoravel]\nAttr={GREEN_ATTR}\n{extra}")


def start_saver(session):
    """Starts "/s" and waits until a green cookie shows on an otherwise black screen."""
    saver = session.start("/s")
    wait_until(lambda: cookie_box(session) is not None, 15, "a green cookie on the screen")
    session.check_running(saver)
    return saver


def pattern_in(shot, box):
    x0, y0, x1, y1 = box
    return tuple(tuple(is_green(*shot.pixel(x, y)) for x in range(x0, x1)) for y in range(y0, y1))


def cookie_pattern(session):
    shot = session.screenshot()
    box = cookie_box(session, shot)
    check(box is not None, "no cookie on the screen")
    return pattern_in(shot, box)


def cookie_step(session):
    """Two looks at one cookie: how far it moved, and the most ticks that can lie between."""
    start = time.monotonic()
    shot = session.screenshot()
    first = cookie_box(session, shot)
    check(first is not None, "no cookie on the screen")
    pattern = pattern_in(shot, first)
    shot = wait_until(lambda: (lambda s: s if cookie_box(session, s) not in (None, first) else None)(
        session.screenshot()), 5, "the cookie to move")
    ticks = (time.monotonic() - start) / 0.050 + 1
    second = cookie_box(session, shot)
    same = pattern_in(shot, second) == pattern
    return second[0] - first[0], second[1] - first[1], ticks, same


def test_cookie_is_drawn_in_its_colour_and_moves_diagonally(session):
    configure(session)
    saver = start_saver(session)
    shot = session.screenshot()
    # Antialiased edges are darker greens; any other hue means something else is drawn.
    others = shot.count(lambda r, g, b: max(r, b) > 24 and max(r, b) > g)
    check(others == 0, f"{others} pixels other than the green text and black show")
    # Each tick moves the bitmap one pixel on each axis, so both axes move by at most the
    # ticks between two looks and by amounts of the same parity, bounces or not. A bounce
    # can cancel an axis's move and a new cookie changes the box, so a few looks are allowed.
    for _ in range(5):
        dx, dy, ticks, same = cookie_step(session)
        if not same:
            continue
        check((dx - dy) % 2 == 0 and max(abs(dx), abs(dy)) <= ticks,
              f"the cookie moved by ({dx}, {dy}) in at most {ticks:.0f} ticks, not one pixel on each axis per tick")
        if dx != 0 and dy != 0:
            break
    else:
        raise Failure("the cookie never moved on both axes at once")
    session.check_running(saver)
    session.key("a")
    check(session.wait_exit(saver) == 0, "a key did not end the saver with exit code 0")


def test_shift_changes_the_cookie_and_keeps_the_saver(session):
    configure(session)
    saver = start_saver(session)
    before = cookie_pattern(session)

    def changed():
        session.key("shift")
        try:
            return wait_until(lambda: cookie_pattern(session) != before, 2, "a new cookie")
        except Failure:
            return False

    check(changed() or changed() or changed(), "Shift did not change the cookie")
    session.check_running(saver, "Shift ended the saver")
    session.key("a")
    check(session.wait_exit(saver) == 0, "a key did not end the saver")


def test_small_mouse_moves_keep_the_saver_and_a_large_one_ends_it(session):
    configure(session)
    saver = start_saver(session)
    x, y = session.pointer()
    session.move_pointer(x + 2, y)
    # The move reaches the saver; a screenshot later it still runs.
    wait_until(lambda: cookie_box(session) is not None, 5, "the saver after a 2-pixel move")
    session.check_running(saver, "a 2-pixel move ended the saver")
    session.move_pointer(x + 10, y)
    check(session.wait_exit(saver) == 0, "a 10-pixel move did not end the saver with exit code 0")


def test_a_click_ends_the_saver_and_leaves_the_pointer_nudged_up_and_right(session):
    configure(session)
    w, h = session.width, session.height
    # In the bottom-right corner the pointer cannot go right, so it goes left.
    for start, end in (((300, 400), (301, 399)), ((w - 1, h - 1), (w - 2, h - 2))):
        session.move_pointer(*start)
        saver = start_saver(session)
        session.xdotool("click", "1")
        check(session.wait_exit(saver) == 0, f"a click at {start} did not end the saver with exit code 0")
        check(session.pointer() == end, f"a click at {start} left the pointer at {session.pointer()}, not {end}")


def test_ctrl_ends_the_saver_without_the_companion(session):
    configure(session)
    saver = start_saver(session)
    session.key("ctrl")
    check(session.wait_exit(saver) == 0, "Ctrl did not end the saver without the companion")


def test_ctrl_goes_to_the_companion_while_it_runs(session):
    configure(session)
    count_file = os.path.join(session.tmp, "commands")
    companion = session.start(count_file, program=os.path.join(session.build, "tests", "tormalin"))
    wait_until(lambda: os.path.exists(count_file), 10, "the companion window")
    saver = start_saver(session)
    for _ in range(3):
        session.key("ctrl")
    wait_until(lambda: open(count_file).read().strip() == "3", 10, "three commands at the companion")
    session.check_running(saver, "Ctrl ended the saver although the companion runs")
    session.key("a")
    check(session.wait_exit(saver) == 0, "a key did not end the saver")
    companion.kill()


def test_missing_cookie_file_shows_the_box_and_ends(session):
    configure(session, "CFile=/nonexistent/cookies.dat\n")
    saver = session.start("/s")

    def box_shown():
        shot = session.screenshot()
        # A message box over the desktop: white body, dark blue caption, and no black saver.
        return shot.count(lambda r, g, b: (r, g, b) == (255, 255, 255)) > 2000 and shot.pixel(0, 0) != (0, 0, 0)

    wait_until(box_shown, 15, "the cookie-file box")
    session.check_running(saver, "the program ended before the box was answered")
    session.key("Return")
    check(session.wait_exit(saver) == 0, "the program did not end with exit code 0 after the box")
    shot = session.screenshot()
    check(shot.pixel(shot.width // 2, shot.height // 2) != (0, 0, 0), "a black saver window remained")


def test_a_second_saver_ends_at_once(session):
    configure(session)
    first = start_saver(session)
    second = session.start("/s")
    check(session.wait_exit(second, 10) == 0, "the second saver did not end with exit code 0")
    session.check_running(first, "the first saver ended")
    session.key("a")
    check(session.wait_exit(first) == 0, "a key did not end the first saver")


def test_two_displays_of_one_user_each_run_a_saver(session):
    """A local and a remote session of one user: one runtime directory, one saver on each display."""
    other = Session(session.build)
    try:
        other.env["XDG_RUNTIME_DIR"] = session.runtime
        configure(session)
        configure(other)
        first = start_saver(session)
        second = start_saver(other)
        session.check_running(first, "the first display's saver ended when the second display's started")
        again = other.start("/s")
        check(other.wait_exit(again, 10) == 0, "a second saver on the same display did not end with exit code 0")
        for s, saver in ((session, first), (other, second)):
            s.check_running(saver, f"the saver on {s.display} ended")
            s.key("a")
            check(s.wait_exit(saver) == 0, f"a key did not end the saver on {s.display}")
    except Exception:
        for p in other.processes:
            print(f"--- program log {p.args}:\n{other.log_of(p)}")
        raise
    finally:
        other.close()


def test_sigterm_ends_the_saver(session):
    configure(session)
    saver = start_saver(session)
    saver.terminate()
    check(session.wait_exit(saver) == -signal.SIGTERM, "SIGTERM did not end the saver")


def test_the_cookie_shows_on_a_display_without_shared_memory(session):
    # A display of its own whose server lacks MIT-SHM, as a remote one does: plain puts then.
    plain = Session(session.build, extra_xvfb_args=("-extension", "MIT-SHM"))
    try:
        check(b"MIT-SHM" not in plain.run_tool(["xdpyinfo"]), "the X server still offers MIT-SHM")
        configure(plain)
        saver = start_saver(plain)
        plain.key("a")
        check(plain.wait_exit(saver) == 0, "a key did not end the saver with exit code 0")
        check(plain.log_of(saver) == "", f"the saver complained: {plain.log_of(saver)}")
    finally:
        plain.close()


def scrambled(session, password):
    helper = os.path.join(session.build, "tests", "scramble_password")
    return subprocess.run([helper, password], stdout=subprocess.PIPE, check=True, timeout=10).stdout


def configure_password(session, password):
    stored = scrambled(session, password)
    text = (f"[ScreenSaver.quoravel]\r\nAttr={GREEN_ATTR}\r\nPWProtected=1\r\n[ScreenSaver]\r\nPassword=").encode()
    with open(session.ini_path(), "wb") as f:
        f.write(text + stored + b"\r\n")


def prompt_box(session):
    """The prompt's box: the white area on the black saver, as (x0, y0, x1, y1)."""
    shot = session.screenshot()
    return shot.bounding_box(lambda r, g, b: (r, g, b) == (255, 255, 255) or (r, g, b) == (0, 0, 128))


def wake_into_prompt(session):
    x, y = session.pointer()
    session.move_pointer(x + 20, y + 20)
    return wait_until(lambda: prompt_box(session), 10, "the password prompt")


def test_password_prompt_guards_the_saver(session):
    configure_password(session, "Secret")
    saver = start_saver(session)
    box = wake_into_prompt(session)
    cx, cy = (box[0] + box[2]) / 2, (box[1] + box[3]) / 2
    check(abs(cx - session.width / 2) <= 3 and abs(cy - session.height / 2) <= 3,
          f"the prompt is not centred: its box is {box}")

    session.key("Escape")
    wait_until(lambda: prompt_box(session) is None, 10, "the prompt to close after Esc")
    session.check_running(saver, "Esc ended the saver")

    box = wake_into_prompt(session)
    for keys in (["alt+Tab"], ["alt+F4"], ["ctrl+Escape"]):
        session.key(*keys)
        session.check_running(saver, f"{keys[0]} ended the saver")
        check(prompt_box(session) == box, f"{keys[0]} removed or moved the prompt")

    session.type_text("wrong")
    session.key("Return")
    wrong_box = wait_until(lambda: (lambda b: b if b and b != box else None)(prompt_box(session)), 10,
                           "the wrong-password box")
    session.key("Return")
    wait_until(lambda: prompt_box(session) is None, 10, "both boxes to close after the wrong-password box")
    session.check_running(saver, "a wrong password ended the saver")
    check(wrong_box is not None, "no wrong-password box")

    wake_into_prompt(session)
    session.type_text("sEcReT")
    session.key("Return")
    check(session.wait_exit(saver) == 0, "the right password did not end the saver with exit code 0")


if __name__ == "__main__":
    main([
        test_cookie_is_drawn_in_its_colour_and_moves_diagonally,
        test_shift_changes_the_cookie_and_keeps_the_saver,
        test_small_mouse_moves_keep_the_saver_and_a_large_one_ends_it,
        test_a_click_ends_the_saver_and_leaves_the_pointer_nudged_up_and_right,
        test_ctrl_ends_the_saver_without_the_companion,
        test_ctrl_goes_to_the_companion_while_it_runs,
        test_missing_cookie_file_shows_the_box_and_ends,
        test_a_second_saver_ends_at_once,
        test_two_displays_of_one_user_each_run_a_saver,
        test_sigterm_ends_the_saver,
        test_the_cookie_shows_on_a_display_without_shared_memory,
        test_password_prompt_guards_the_saver,
    ])
