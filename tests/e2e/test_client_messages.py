"""Any client may send our windows client messages of any type and content: a drag from a
source window that does not exist, and a seeded burst of random ones, leave the saver, the
password prompt and the setup dialog running and answering keys."""

from harness import check, main, wait_until
from test_saver import configure_password, prompt_box, start_saver, wake_into_prompt
from test_setup import SETUP_TITLE, end_setup

SEED, COUNT = 9, 20000


def send_hostile_messages(session, program, window, what):
    """The bogus drag, then the burst, each followed by a look that the program still runs."""
    for args in (["xdnd"], ["burst", SEED, COUNT]):
        out = session.run_tool([session.helper("send_client_messages"), str(window), *map(str, args)],
                               check_rc=False).decode()
        session.check_running(program, f"{what} did not survive the client messages {args[0]}")
        check(out.startswith("sent "), f"{what}'s window went away during the client messages {args[0]}")
    check("X Error" not in session.log_of(program), f"{what} met an X error: {session.log_of(program)}")


def saver_window(session):
    """Our window under the pointer, which covers the whole screen."""
    out = session.run_tool(["xdotool", "getmouselocation", "--shell"]).decode()
    window = int(dict(line.split("=") for line in out.split())["WINDOW"])
    geometry = session.window_geometry(window)
    check(geometry == (0, 0, session.width, session.height), f"the window under the pointer is {geometry}")
    return window


def test_the_saver_and_its_prompt_survive_hostile_client_messages(session):
    configure_password(session, "Secret")
    saver = start_saver(session)
    window = saver_window(session)
    send_hostile_messages(session, saver, window, "the saver")
    session.key("a")
    box = wait_until(lambda: session.check_running(saver, "the saver ended after the client messages")
                     or prompt_box(session), 10, "the password prompt after a key")

    prompt = session.focused_window()
    check(prompt is not None and prompt != window, "the prompt does not have the focus")
    send_hostile_messages(session, saver, prompt, "the password prompt")
    check(prompt_box(session) == box, "the client messages moved or closed the prompt")
    session.type_text("Secret")
    session.key("Return")
    check(session.wait_exit(saver) == 0, "the right password did not end the saver with exit code 0")


def test_the_setup_dialog_survives_hostile_client_messages(session):
    program = session.start()
    dialog = session.wait_focus_named(SETUP_TITLE, "the setup dialog")
    send_hostile_messages(session, program, dialog, "the setup dialog")
    end_setup(session, program, "Escape")


if __name__ == "__main__":
    main([
        test_the_saver_and_its_prompt_survive_hostile_client_messages,
        test_the_setup_dialog_survives_hostile_client_messages,
    ])
