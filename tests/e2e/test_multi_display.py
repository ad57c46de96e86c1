"""The saver on two displays side by side: both black, the cookie on the primary one.

The two displays are one wide Xvfb screen split into two RandR monitors, the right one primary
and holding the screen's output, the left one without an output. The presentation reads the
X server's monitor list, as on a desktop with two monitors, so this is what it sees there."""

from harness import DESKTOP, MONITOR_H, MONITOR_W, Failure, check, is_green, main, two_monitors, wait_until
from test_saver import configure

# A magenta cookie: its antialiased pixels keep red equal to blue and no green, which nothing
# of icewm's taskbar (grey, with a green clock) does.
MAGENTA_ATTR = "-19 0 0 0 700 0 0 0 0 3 2 1 34 255 0 255"


def test_the_saver_covers_both_displays_and_a_key_ends_it(session):
    with two_monitors(session) as wide:
        configure(wide)
        saver = wide.start("/s")
        primary = (MONITOR_W, 0, 2 * MONITOR_W, MONITOR_H)

        def covered():
            shot = wide.screenshot()
            green = shot.bounding_box(is_green)
            return (shot, green) if green and shot.count(lambda r, g, b: (r, g, b) == DESKTOP) == 0 else None

        shot, green = wait_until(covered, 15, "black over both displays with a cookie")
        check(green[0] >= primary[0], f"the cookie at {green} is not on the primary display {primary}")
        left_lit = shot.count(lambda r, g, b: r or g or b, (0, 0, MONITOR_W, MONITOR_H))
        check(left_lit == 0, f"{left_lit} pixels of the left display are not black")
        wide.check_running(saver)

        wide.key("a")
        check(wide.wait_exit(saver) == 0, "a key did not end the saver with exit code 0")
        shot = wide.screenshot()
        for x in (MONITOR_W // 2, MONITOR_W + MONITOR_W // 2):
            check(shot.pixel(x, MONITOR_H // 2) == DESKTOP, f"a black window stayed at x = {x}")


def not_black_or_cookie(r, g, b):
    return g > 2 or abs(r - b) > 2


def within(box, monitor):
    return monitor[0] <= box[0] and monitor[1] <= box[1] and box[2] <= monitor[2] and box[3] <= monitor[3]


def test_under_icewm_each_monitor_is_black_above_the_taskbar_and_input_on_either_ends_the_saver(session):
    with two_monitors(session) as wide:
        wide.start_window_manager("icewm")
        taskbar = wait_until(lambda: wide.screenshot().bounding_box(lambda r, g, b: (r, g, b) != DESKTOP), 20,
                             "icewm's taskbar")
        wide.write_ini(f"[ScreenSaver.quoravel]\nAttr={MAGENTA_ATTR}\n")
        cases = [(0, "move"), (1, "move"), (0, "click"), (1, "click")]
        for monitor, action in cases:
            x0, y0, x1, y1 = wide.monitors[monitor]
            x, y = (x0 + x1) // 2, (y0 + y1) // 2
            wide.move_pointer(x, y)
            saver = wide.start("/s")

            seen = {}

            def covered():
                shot = wide.screenshot()
                seen.update(lit=shot.bounding_box(lambda r, g, b: r or g or b), other=shot.count(not_black_or_cookie))
                return seen["lit"] and seen["other"] == 0 and any(within(seen["lit"], m) for m in wide.monitors)

            try:
                wait_until(covered, 15, "both monitors black but for the cookie")
            except Failure as e:
                raise Failure(f"{e}: {seen['other']} pixels are neither black nor the cookie's, lit pixels lie in "
                              f"{seen['lit']}, the taskbar was at {taskbar}")
            wide.check_running(saver, f"the saver ended before the {action} on monitor {monitor}")
            if action == "move":
                wide.move_pointer(x + 2, y)
                wide.move_pointer(x + 20, y)
            else:
                wide.xdotool("click", "1")
            code = wide.wait_exit(saver)
            check(code == 0, f"a {action} on monitor {monitor} ended the saver with {code}, not 0")


if __name__ == "__main__":
    main([
        test_the_saver_covers_both_displays_and_a_key_ends_it,
        test_under_icewm_each_monitor_is_black_above_the_taskbar_and_input_on_either_ends_the_saver,
    ])
