"""The installed program as a user meets it: installed into a fresh prefix and started from
another directory, where neither the source tree nor the build tree can be seen."""

import atexit
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile

from harness import GREEN_ATTR, Failure, check, cookie_box, main, wait_until, with_own_suppressions

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SETUP_TITLE = "Parlavine Screen Saver"
XSCREENSAVER_CONFIG = "/usr/share/xscreensaver/config"

_installed = {}


def build_dir():
    return os.path.abspath(sys.argv[sys.argv.index("--build") + 1])


def prefix():
    """Installs the build once per run into a temporary prefix."""
    if "prefix" not in _installed:
        root = tempfile.mkdtemp(prefix="quoravel-install-")
        atexit.register(shutil.rmtree, root, True)
        argv = ["cmake", "--install", build_dir(), "--prefix", os.path.join(root, "usr")]
        # The hack description goes into xscreensaver's own directory, whatever the prefix:
        # here into an empty one mounted in its place, so the machine's stays as it was.
        config = os.path.join(root, "xscreensaver-config")
        namespace = _namespace_command()
        if os.path.isdir(XSCREENSAVER_CONFIG) and namespace:
            os.mkdir(config)
            argv = [*namespace, "sh", "-c", 'mount --bind "$1" "$2" && shift 2 && exec "$@"', "bind", config,
                    XSCREENSAVER_CONFIG, *argv]
        result = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
        check(result.returncode == 0, f"cmake --install failed:\n{result.stdout.decode(errors='replace')}")
        if os.path.isdir(config):
            check(os.listdir(config) == ["quoravel-xscreensaver.xml"], "the hack description is not installed")
        _installed["prefix"] = os.path.join(root, "usr")
    return _installed["prefix"]


def _namespace_command():
    """unshare's form that lets this user mount in a namespace of its own, or None."""
    for argv in (["unshare", "-m", "--propagation", "private"], ["unshare", "-rm", "--propagation", "private"]):
        probe = subprocess.run(argv + ["sh", "-c", "mount -t tmpfs none /mnt 2>/dev/null || mount -t tmpfs none /tmp"],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if probe.returncode == 0:
            return argv
    return None


def launcher(session):
    """A script that runs a program of the installed copy from an empty directory, with the
    source and build trees covered by empty file systems that only it sees."""
    path = os.path.join(session.tmp, "run-installed")
    if os.path.exists(path):
        return path
    session.env = with_own_suppressions(session.env, session.tmp)
    cwd = os.path.join(session.tmp, "elsewhere")
    os.makedirs(cwd)
    namespace = _namespace_command()
    if namespace is None:
        raise Failure("cannot hide the trees: unshare may not mount here")
    # The build tree first: it may lie inside the source tree, which then covers it.
    hide = ('mount -t tmpfs none "$1" && { [ "$2" = "$1" ] || mount -t tmpfs none "$2"; } && '
            'cd "$3" && shift 3 && exec "$@"')
    with open(path, "w") as f:
        f.write("#!/bin/sh\n")
        f.write(f"exec {' '.join(namespace)} sh -c '{hide}' hide '{build_dir()}' '{SOURCE}' '{cwd}' \"$@\"\n")
    os.chmod(path, 0o755)
    return path


def run_installed(session, *argv):
    result = subprocess.run([launcher(session), *argv], env=session.env, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, timeout=60)
    return result.returncode, result.stdout, result.stderr


def test_the_trees_are_hidden_from_the_installed_copy(session):
    code, out, _ = run_installed(session, "sh", "-c", '{ ls -A "$0"; ls -A "$1"; } | wc -l; pwd', build_dir(), SOURCE)
    lines = out.decode().split()
    check(code == 0 and lines[0] == "0", f"the trees are still visible: {out!r}")
    check(lines[1] != SOURCE and not lines[1].startswith(build_dir()), "the program starts in the source tree")


def test_installed_saver_seeds_the_windows_directory_and_draws_a_cookie(session):
    usr = prefix()
    check(os.readlink(os.path.join(usr, "bin", "quoravel")) == "../lib/quoravel/quoravel",
          "bin/quoravel is not the relative link to the program")
    session.write_ini(f"[ScreenSaver.quoravel]\nAttr={GREEN_ATTR}\n")
    saver = session.start(os.path.join(usr, "bin", "quoravel"), "/s", program=launcher(session))
    wait_until(lambda: cookie_box(session), 15, "a green cookie from the installed cookie file")
    session.check_running(saver)
    for name in ("QUORAVEL.DAT", "control.hlp"):
        check(filecmp.cmp(os.path.join(session.windir, name), os.path.join(usr, "share", "quoravel", name), shallow=False),
              f"{name} in the Windows directory is not the installed one")
    session.key("a")
    check(session.wait_exit(saver) == 0, "a key did not end the installed saver with exit code 0")


def test_installed_setup_dialog_finds_its_help_and_ends_on_esc(session):
    usr = prefix()
    setup = session.start(os.path.join(usr, "bin", "quoravel"), program=launcher(session))
    dialog = session.wait_focus_named(SETUP_TITLE, "the setup dialog of the installed program")
    session.check_running(setup)
    # The help file beside the program is found through the link, from the program's real path.
    with open(os.path.join(usr, "lib", "quoravel", "orbex.hlp"), encoding="cp1252") as f:
        help_title = f.read().splitlines()[1]
    before = set(session.window_ids())
    session.key("alt+h")
    help_window = session.wait_new_focus(before, "the help window")
    check(session.window_name(help_window) == help_title,
          f"Help opened {session.window_name(help_window)!r}, not {help_title!r}")
    session.key("Escape")
    wait_until(lambda: help_window not in session.window_ids(), 15, "the help window to close")
    wait_until(lambda: session.focused_window() == dialog, 15, "the focus back on the setup dialog")
    session.key("Escape")
    code = session.wait_exit(setup)
    check(code == 1, f"Esc ended the installed setup dialog with exit code {code}, not 1")


def test_installed_cookie_tool_reads_the_bundled_cookies(session):
    usr = prefix()
    dat = os.path.join(usr, "share", "quoravel", "QUORAVEL.DAT")
    with open(dat, "rb") as f:
        markers = sum(1 for line in f.read().split(b"\n") if line.startswith(b"\x01"))
    code, out, err = run_installed(session, os.path.join(usr, "bin", "quoravel-cookies"), "count", dat)
    check(code == 0 and out == f"{markers}\n".encode(), f"count gave {out!r} ({code}): {err!r}")
    code, out, err = run_installed(session, os.path.join(usr, "bin", "quoravel-cookies"), "check", dat)
    check(code == 0, f"the bundled cookies do not check clean: {out.decode(errors='replace')}")
    man = os.path.join(usr, "share", "man", "man6")
    check(os.path.isfile(os.path.join(man, "quoravel.6")), "the manual page is not installed")
    for program in ("quoravel-cookies", "quoravel-xscreensaver", "quoravel-idle"):
        check(os.path.realpath(os.path.join(man, f"{program}.6")) == os.path.realpath(os.path.join(man, "quoravel.6")),
              f"man {program} does not find the manual page")


def desktop_entry(path):
    with open(path) as f:
        return dict(line.split("=", 1) for line in f.read().splitlines() if "=" in line)


def test_installed_desktop_entries_are_valid_and_start_the_installed_programs_whatever_the_path(session):
    usr = prefix()
    menu = os.path.join(usr, "share", "applications", "quoravel.desktop")
    autostart = os.path.join(usr, "share", "quoravel", "quoravel-idle.desktop")
    result = subprocess.run(["desktop-file-validate", menu, autostart], stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, timeout=30)
    check(result.returncode == 0 and not result.stdout, f"desktop-file-validate: {result.stdout.decode()}")
    for path, program in ((menu, "quoravel"), (autostart, "quoravel-idle")):
        entry = desktop_entry(path)
        check(entry["Exec"] == f'"{usr}/bin/{program}"', f"{path} runs {entry['Exec']}")
        check(os.access(os.path.join(usr, "bin", program), os.X_OK), f"{program} is not installed")
    check(os.path.isfile(os.path.join(usr, "share", "icons", "hicolor", "256x256", "apps",
                                      desktop_entry(menu)["Icon"] + ".png")), "the desktop entry's icon is not installed")

    # Started as the desktop's menu starts it, with a PATH that does not hold the prefix.
    session.env["PATH"] = "/usr/bin:/bin"
    setup = session.start("gio", "launch", menu, program=launcher(session))
    session.wait_focus_named(SETUP_TITLE, "the setup dialog started from the desktop entry")
    session.key("Escape")
    session.wait_exit(setup)
    wait_until(lambda: not session.window_ids(SETUP_TITLE), 15, "the setup dialog to close")


if __name__ == "__main__":
    main([
        test_the_trees_are_hidden_from_the_installed_copy,
        test_installed_saver_seeds_the_windows_directory_and_draws_a_cookie,
        test_installed_setup_dialog_finds_its_help_and_ends_on_esc,
        test_installed_cookie_tool_reads_the_bundled_cookies,
        test_installed_desktop_entries_are_valid_and_start_the_installed_programs_whatever_the_path,
    ])
