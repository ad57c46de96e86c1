"""A short run of bench/saver_under_xvfb.py, so that the measurements keep working: the saver,
the bridge, the floor and the peer start under Xvfb, show a picture and are measured; starts,
ends and the dialog are timed. No figure is judged."""

import os
import subprocess
import sys

from harness import check, main

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench", "saver_under_xvfb.py")


def test_bench_script_measures_the_saver_against_the_floor_and_its_peer(session):
    result = subprocess.run([sys.executable, SCRIPT, "--build", session.build, "--seconds", "2", "--samples", "1",
                             "--dialog-samples", "2", "--smoke"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=280)
    out = result.stdout.decode(errors="replace")
    check(result.returncode == 0, f"the script failed:\n{out}")
    for row in ("quoravel /s ", "floor ", "put of its bitmap", "quoravel-xscreensaver", "start to black cover on screen",
                "start to first cookie pixel", "of which after the cover", "key press to saver window gone",
                "setup dialog visible", "Shared libraries loaded"):
        check(row in out, f"no '{row}' in the figures:\n{out}")
    check("phosphor" in out, f"the peer was neither measured nor skipped:\n{out}")


if __name__ == "__main__":
    main([test_bench_script_measures_the_saver_against_the_floor_and_its_peer])
