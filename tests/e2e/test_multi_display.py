"""The saver on two displays side by side: both black, the cookie on the primary one.

The two displays are one wide Xvfb screen split into two RandR monitors, the right one primary
and holding the screen's output, the left one without an output. The presentation reads the
X server's monitor list, as on a desktop with two monitors, so this is what it sees there."""

from harness import DESKTOP, MONITOR_H, MONITOR_W, check, is_green, main, two_monitors, wait_until
from test_saver import configure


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


if __name__ == "__main__":
    main([test_the_saver_covers_both_displays_and_a_key_ends_it])
