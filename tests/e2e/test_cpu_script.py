"""A short run of bench/saver_cpu_under_xvfb.py, so that the CPU benchmark keeps working:
both the saver and its peer start under Xvfb, show a picture and are measured."""

import os
import subprocess
import sys

from harness import check, main

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench", "saver_cpu_under_xvfb.py")


def test_cpu_script_measures_the_saver_and_its_peer(session):
    result = subprocess.run([sys.executable, SCRIPT, "--build", session.build, "--seconds", "3", "--smoke"],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=240)
    out = result.stdout.decode(errors="replace")
    check(result.returncode == 0, f"the script failed:\n{out}")
    check("quoravel /s, Elapse 1" in out, f"the saver was not measured:\n{out}")
    check("phosphor" in out, f"the peer was neither measured nor skipped:\n{out}")


if __name__ == "__main__":
    main([test_cpu_script_measures_the_saver_and_its_peer])
