"""A saver whose X server goes away ends at once instead of spinning on the dead display."""

from harness import check, main, wait_until


def showing_a_cookie(shot):
    """Black over the whole desktop, and something lit on it."""
    return shot.pixel(0, 0) == (0, 0, 0) and any(shot.pixels)


def test_saver_ends_when_its_display_is_lost(session):
    session.write_ini("[ScreenSaver.quoravel]\nElapse=1\n")
    saver = session.start("/s")
    wait_until(lambda: showing_a_cookie(session.screenshot()), 15, "the saver's first cookie")
    session.check_running(saver)
    session.xvfb.terminate()
    session.xvfb.wait(timeout=10)
    code = session.wait_exit(saver, 10)
    check(code == 1, f"the saver ended with {code}, not 1, when its display went away")
    check("connection to the display was lost" in session.log_of(saver), "the saver did not say why it ended")


if __name__ == "__main__":
    main([test_saver_ends_when_its_display_is_lost])
