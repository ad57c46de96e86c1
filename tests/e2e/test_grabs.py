"""The running saver holds the keyboard and the pointer from its start to its end, so that no
other program gets the keys typed "into the saver": another client's grab on the root is
refused in every state of the saver and of its password boxes, and a window that another
program maps, even one that takes the input focus, receives no key."""

from harness import check, main, under, wait_until
from test_saver import configure_password, prompt_box, start_saver, wake_into_prompt

HELD = ("AlreadyGrabbed", "AlreadyGrabbed")
FREE = ("GrabSuccess", "GrabSuccess")


def check_held(session, state):
    grabs = session.grabs()
    check(grabs == HELD, f"{state}: another client's grabs of the keyboard and the pointer got {grabs}")


def start_listener(session, *args):
    listener = session.start_helper("key_listener", *args)
    session.wait_output(listener, "window ", "the other program's window")
    return listener


def test_the_saver_keeps_keyboard_and_pointer_through_its_password_boxes(session, manager=None):
    if manager:
        session.start_window_manager(manager)
    configure_password(session, "Secret")
    check(session.grabs() == FREE, "the keyboard or the pointer is taken before the saver starts")
    saver = start_saver(session)
    wait_until(lambda: session.grabs() == HELD, 5, "the saver to hold the keyboard and the pointer")

    mapped = start_listener(session)
    check_held(session, "after another program mapped a window")
    focused = start_listener(session, "--focus")
    check_held(session, "after another program took the input focus")

    box = wake_into_prompt(session)
    check_held(session, "while the password prompt is up")
    session.type_text("wrong")
    session.key("Return")
    wait_until(lambda: (lambda b: b if b and b != box else None)(prompt_box(session)), 10, "the wrong-password box")
    check_held(session, "while the wrong-password box is up")
    session.key("Return")
    wait_until(lambda: prompt_box(session) is None, 10, "both boxes to close")
    check_held(session, "after the password boxes closed")

    wake_into_prompt(session)
    session.type_text("Secret")
    session.key("Return")
    check(session.wait_exit(saver) == 0, "the right password did not end the saver with exit code 0")
    check(session.grabs() == FREE, "the keyboard or the pointer stayed taken after the saver ended")
    for listener, what in ((mapped, "mapped"), (focused, "focused")):
        keys = [line for line in session.log_of(listener).splitlines() if line.startswith("key ")]
        check(not keys, f"the {what} window of another program received {len(keys)} keys typed at the saver")


if __name__ == "__main__":
    test = test_the_saver_keeps_keyboard_and_pointer_through_its_password_boxes
    main([test, under("openbox", test), under("icewm", test)])
