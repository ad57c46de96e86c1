"""Without a display to show on, every program of ours says so, naming the display, and ends
at once with exit code 1, instead of running on where nobody can see or end it."""

import os
import subprocess

from harness import Failure, check, main


def absent_display():
    """A display name that no X server answers to: no socket and no lock file for it."""
    for number in range(4000 + os.getpid() % 1000, 6000):
        if not os.path.exists(f"/tmp/.X11-unix/X{number}") and not os.path.exists(f"/tmp/.X{number}-lock"):
            return f":{number}"
    raise Failure("every display number from 4000 up is taken")


def test_every_program_ends_at_once_with_1_without_a_display(session):
    quoravel = session.program
    bridge = os.path.join(session.build, "quoravel-xscreensaver")
    missing = absent_display()
    for display in (None, missing):
        env = {k: v for k, v in session.env.items() if k != "DISPLAY"}
        if display:
            env["DISPLAY"] = display
        # Unset, the message names the variable that would name the display.
        named = display or "DISPLAY"
        for argv in ([quoravel], [quoravel, "/s"], [bridge, "-root"]):
            what = f"{' '.join(os.path.basename(a) for a in argv)} with DISPLAY {display or 'unset'}"
            p = subprocess.Popen(argv, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            try:
                _, err = p.communicate(timeout=1.0)
            except subprocess.TimeoutExpired:
                p.kill()
                p.communicate()
                raise Failure(f"{what} still ran after a second")
            message = err.decode(errors="replace")
            check(p.returncode == 1, f"{what} ended with {p.returncode}, not 1: {message!r}")
            check(named in message, f"{what} did not name the display {named!r}: {message!r}")


if __name__ == "__main__":
    main([test_every_program_ends_at_once_with_1_without_a_display])
