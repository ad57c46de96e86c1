#!/usr/bin/env python3
"""Photographs the real program under Xvfb for the README: the setup dialog, the Change Password
dialog, the font dialog of "Format Text..." and the running saver.
    tools/make_screenshots.py [build directory]   (default: build)
Needs Xvfb, xdotool and ImageMagick, like the end-to-end tests."""

import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

from harness import Session, check, wait_until  # noqa: E402

SETUP_TITLE = "Parlavine Screen Saver"
SAVER_SIZE = "640x480"


def settled_shot(session, box):
    """A screenshot whose box looks the same twice running: painting is done (a caret may blink)."""
    previous = [None]

    def same_twice():
        shot = session.screenshot()
        x, y, w, h = box
        rows = tuple(bytes(shot.pixels[((y + r) * shot.width + x) * 3:((y + r) * shot.width + x + w) * 3])
                     for r in range(h))
        settled = rows == previous[0]
        previous[0] = rows
        return shot if settled else None

    return wait_until(same_twice, 15, "the window to finish painting")


def save_png(session, shot, path, crop=None, resize=None):
    raw = os.path.join(session.tmp, "shot.ppm")
    shot.save(raw)
    argv = ["convert", raw]
    if crop:
        x, y, w, h = crop
        argv += ["-crop", f"{w}x{h}+{x}+{y}", "+repage"]
    if resize:
        argv += ["-resize", resize]
    # No time stamps, so an unchanged picture gives an unchanged file.
    argv += ["-strip", "-define", "png:exclude-chunks=date,time", path]
    subprocess.run(argv, check=True, timeout=60)
    print(f"wrote {os.path.relpath(path, ROOT)}")


def photograph_window(session, window, path):
    box = session.window_geometry(window)
    save_png(session, settled_shot(session, box), path, crop=box)


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
    subprocess.run(["cmake", "-S", ROOT, "-B", build], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build, "--target", "quoravel", "-j", str(os.cpu_count() or 2)], check=True)
    docs = os.path.join(ROOT, "docs")
    session = Session(build)
    try:
        # The Windows directory where a user's would be, so the cookie file's path reads naturally.
        del session.env["QUORAVEL_WINDIR"]
        session.windir = os.path.join(session.env["XDG_CONFIG_HOME"], "quoravel")

        setup = session.start()
        dialog = session.wait_focus_named(SETUP_TITLE, "the setup dialog")
        photograph_window(session, dialog, os.path.join(docs, "setup-dialog.png"))

        before = set(session.window_ids())
        session.key("alt+p")
        session.key("alt+s")
        change = session.wait_new_focus(before, "the Change Password dialog")
        photograph_window(session, change, os.path.join(docs, "change-password.png"))
        session.key("Escape")
        wait_until(lambda: session.focused_window() == dialog, 15, "the setup dialog again")

        # The focus is back on OK; "Format Text..." is four tab stops before it.
        for _ in range(4):
            session.key("shift+Tab")
        before = set(session.window_ids())
        session.key("space")
        font = session.wait_new_focus(before, "the font dialog")
        photograph_window(session, font, os.path.join(docs, "setup-font-dialog.png"))
        session.key("Escape")
        wait_until(lambda: session.focused_window() == dialog, 15, "the setup dialog again")
        session.key("Escape")
        check(session.wait_exit(setup) == 1, "the setup dialog did not end")

        saver = session.start("/s")

        def cookie_shown():
            shot = session.screenshot()
            corners_black = shot.pixel(0, 0) == (0, 0, 0) and shot.pixel(shot.width - 1, shot.height - 1) == (0, 0, 0)
            return shot if corners_black and shot.count(lambda r, g, b: b > 128) > 200 else None

        shot = wait_until(cookie_shown, 15, "a cookie on the saver's screen")
        save_png(session, shot, os.path.join(docs, "saver.png"), resize=SAVER_SIZE)
        session.key("a")
        check(session.wait_exit(saver) == 0, "the saver did not end")
    finally:
        session.close()


if __name__ == "__main__":
    main()
