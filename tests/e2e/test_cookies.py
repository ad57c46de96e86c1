"""A Debian fortune file made into cookies with quoravel-cookies, as a user would: the count
agrees, the export gives the sayings back, and the saver shows a cookie from the file."""

import os
import resource
import subprocess
import threading

from harness import GREEN_ATTR, check, cookie_box, main, wait_until

FORTUNES = "/usr/share/games/fortunes"
FORTUNE_FILE = os.path.join(FORTUNES, "riddles")


def ensure_fortunes():
    if os.path.isfile(FORTUNE_FILE):
        return
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    # A fresh machine may not have the package lists yet.
    for step in (["apt-get", "install", "-y", "-qq", "fortunes-min"], ["apt-get", "update", "-qq"],
                 ["apt-get", "install", "-y", "-qq", "fortunes-min"]):
        if os.path.isfile(FORTUNE_FILE):
            break
        subprocess.run(sudo + step, env=env, check=False, timeout=280, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
    check(os.path.isfile(FORTUNE_FILE), f"{FORTUNE_FILE} is missing and fortunes-min could not be installed")


def sayings(text):
    """The sayings of a fortune file as lists of lines, without blank lines around them."""
    result, current = [], []
    for line in text.split("\n") + ["%"]:
        if line == "%":
            while current and not current[-1].strip():
                current.pop()
            while current and not current[0].strip():
                current.pop(0)
            if current:
                result.append(current)
            current = []
        else:
            current.append(line)
    return result


def tool(session, *args, stdin=None):
    result = subprocess.run([os.path.join(session.build, "quoravel-cookies"), *args], env=session.env,
                            input=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
    return result.returncode, result.stdout, result.stderr


def test_an_imported_fortune_file_is_counted_exported_and_shown(session):
    ensure_fortunes()
    with open(FORTUNE_FILE, "rb") as f:
        original = f.read()
    expected = sayings(original.decode("utf-8"))
    cookies = os.path.join(session.windir, "riddles.dat")

    code, _, err = tool(session, "import", FORTUNE_FILE, "-o", cookies)
    check(code == 0, f"import failed ({code}): {err.decode(errors='replace')}")
    with open(cookies, "rb") as f:
        data = f.read()
    check(data.startswith(b"\x01\r\n") and b"\n" not in data.replace(b"\r\n", b""),
          "the cookie file does not start with a marker line or has line ends other than CR LF")
    code, piped, _ = tool(session, "import", stdin=original)
    check(code == 0 and piped == data, "importing from standard input gives another file")

    code, out, err = tool(session, "count", cookies)
    check(code == 0 and out == f"{len(expected)}\n".encode(),
          f"count gave {out!r}, the fortune file has {len(expected)} sayings")
    code, out, _ = tool(session, "check", cookies)
    check(code in (0, 1) and f"{len(expected)} cookies; the setup dialog counts {len(expected)}.".encode() in out,
          f"check did not agree on the cookies:\n{out.decode(errors='replace')}")

    code, exported, err = tool(session, "export", cookies)
    check(code == 0, f"export failed ({code}): {err.decode(errors='replace')}")
    check(sayings(exported.decode("utf-8")) == expected, "the export does not give the fortune file's sayings back")

    session.write_ini(f"[ScreenSaver.quoravel]\nCFile={cookies}\nAttr={GREEN_ATTR}\n")
    saver = session.start("/s")
    wait_until(lambda: cookie_box(session), 15, "a cookie from the imported file")
    session.check_running(saver)
    session.key("a")
    check(session.wait_exit(saver) == 0, "a key did not end the saver with exit code 0")


# Far below what a whole 2 GiB input would take, far above what one saying needs.
IMPORT_MEMORY_LIMIT = 256 * 1024 * 1024
LARGEST_COOKIE_FILE = 2147483647


def sanitized(session):
    """A sanitizer build reserves more address space than any limit allows, so none is set."""
    with open(os.path.join(session.build, "CMakeCache.txt")) as f:
        return "QUORAVEL_SANITIZE:BOOL=ON" in f.read()


def limited_import(session, stdin):
    limit = None if sanitized(session) else lambda: resource.setrlimit(
        resource.RLIMIT_AS, (IMPORT_MEMORY_LIMIT, IMPORT_MEMORY_LIMIT))
    return subprocess.Popen([os.path.join(session.build, "quoravel-cookies"), "import"], env=session.env,
                            stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, preexec_fn=limit)


def test_import_refuses_endless_input_in_bounded_memory(session):
    with open("/dev/zero", "rb") as zero:
        p = limited_import(session, zero)
        _, err = p.communicate(timeout=60)
    check(p.returncode == 2 and b"holds binary data" in err,
          f"import of /dev/zero ended with {p.returncode}: {err.decode(errors='replace')}")
    if sanitized(session):
        return   # 2 GiB through a sanitizer build takes minutes, and its memory is not limited

    p = limited_import(session, subprocess.PIPE)
    sayings = b"A saying that never ends,\nline after line.\n%\n" * 20000

    def feed():
        try:
            while True:
                p.stdin.write(sayings)
        except (BrokenPipeError, ValueError):
            pass

    feeder = threading.Thread(target=feed, daemon=True)
    feeder.start()
    try:
        err = p.stderr.read()   # to its end, when the import has ended
        p.wait(timeout=240)
    finally:
        p.kill()
    check(p.returncode == 2 and f"more than {LARGEST_COOKIE_FILE} bytes".encode() in err,
          f"an endless text input ended with {p.returncode}: {err.decode(errors='replace')[-500:]}")


if __name__ == "__main__":
    main([test_an_imported_fortune_file_is_counted_exported_and_shown,
          test_import_refuses_endless_input_in_bounded_memory])
