"""The saver on Wayland, as a sway user runs it: sway's headless backend with XWayland, the
saver started by swayidle on idle, covering every output, ended by a key from wtype, and the
setup dialog opened and used. sway refuses to run as root, so as root this runs as a user of
its own, made when missing."""

import os
import pwd
import shutil
import subprocess
import tempfile
import time

from harness import GREEN_ATTR, Failure, Screenshot, check, main, is_green, wait_until, with_own_suppressions

USER = "quoravel-e2e"
SETUP_TITLE = "Parlavine Screen Saver"
OUTPUTS = (("HEADLESS-1", 800, 600, 0), ("HEADLESS-2", 640, 480, 800))


def test_user():
    """(uid, gid) to run sway as: this user unless it is root, else USER, made when missing."""
    if os.geteuid() != 0:
        return os.getuid(), os.getgid()
    try:
        entry = pwd.getpwnam(USER)
    except KeyError:
        subprocess.run(["useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin", USER], check=True)
        entry = pwd.getpwnam(USER)
    return entry.pw_uid, entry.pw_gid


class Sway:
    """One headless sway with XWayland, its own runtime directory, home and installed copy."""

    def __init__(self, build, swayidle=False):
        self.uid, self.gid = test_user()
        self.tmp = tempfile.mkdtemp(prefix="quoravel-sway-")
        os.chmod(self.tmp, 0o755)
        self.runtime = os.path.join(self.tmp, "run")
        self.home = os.path.join(self.tmp, "home")
        self.windir = os.path.join(self.home, "windir")
        for d in (self.runtime, self.home, self.windir):
            os.makedirs(d, mode=0o700)
        self.install(build)
        self.processes = []
        with open(os.path.join(self.windir, "control.ini"), "wb") as f:
            f.write(f"[ScreenSaver.quoravel]\r\nAttr={GREEN_ATTR}\r\n".encode())
        config = os.path.join(self.home, "sway.config")
        with open(config, "w") as f:
            for name, width, height, x in OUTPUTS:
                f.write(f"output {name} resolution {width}x{height} position {x} 0 bg #008080 solid_color\n")
            f.write("xwayland enable\n")
            if swayidle:
                f.write(f"exec swayidle -w timeout 3 '{self.program} /s'\n")
        self.env = {k: v for k, v in os.environ.items()
                    if not k.startswith(("XDG_", "QUORAVEL_", "WAYLAND_", "SWAYSOCK", "DBUS_")) and k != "DISPLAY"}
        self.env.update(HOME=self.home, XDG_RUNTIME_DIR=self.runtime, QUORAVEL_WINDIR=self.windir,
                        WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1", WLR_RENDERER="pixman",
                        WLR_HEADLESS_OUTPUTS=str(len(OUTPUTS)))
        self.env = with_own_suppressions(self.env, self.home)
        for root, dirs, files in os.walk(self.tmp):
            for name in [root, *(os.path.join(root, n) for n in dirs + files)]:
                os.lchown(name, self.uid, self.gid)
        self.sway = self.start(["sway", "-c", config])
        socket = wait_until(lambda: self.socket("sway-ipc."), 20, "sway's IPC socket")
        self.env.update(SWAYSOCK=socket, WAYLAND_DISPLAY=os.path.basename(self.socket("wayland-")))
        wait_until(lambda: self.run(["swaymsg", "-t", "get_version"], check_rc=False).returncode == 0, 20,
                   "sway to answer")
        self.display = wait_until(self.xwayland_display, 20, "XWayland")

    def install(self, build):
        tree = os.path.join(self.tmp, "installed")
        result = subprocess.run(["cmake", "--install", build, "--prefix", "/usr"], env={**os.environ, "DESTDIR": tree},
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
        check(result.returncode == 0, f"cmake --install failed: {result.stdout.decode(errors='replace')}")
        self.program = os.path.join(tree, "usr", "bin", "quoravel")

    def as_user(self, argv):
        if os.geteuid() != 0:
            return argv
        return ["setpriv", f"--reuid={self.uid}", f"--regid={self.gid}", "--clear-groups", "--", *argv]

    def start(self, argv):
        log = open(os.path.join(self.tmp, f"log-{len(self.processes)}"), "wb")
        p = subprocess.Popen(self.as_user(argv), env=self.env, stdout=log, stderr=log, stdin=subprocess.DEVNULL)
        p.log_path = log.name
        self.processes.append(p)
        return p

    def run(self, argv, check_rc=True, env=None):
        result = subprocess.run(self.as_user(argv), env=env or self.env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, timeout=30)
        if check_rc and result.returncode != 0:
            raise Failure(f"{argv[0]} failed: {result.stderr.decode(errors='replace')}")
        return result

    def socket(self, prefix):
        names = [n for n in os.listdir(self.runtime) if n.startswith(prefix) and not n.endswith(".lock")]
        return os.path.join(self.runtime, names[0]) if names else None

    def xwayland_display(self):
        """XWayland's display, as sway hands it to what it starts."""
        probe = os.path.join(self.tmp, "display")
        self.run(["swaymsg", "exec", f"echo $DISPLAY > {probe}"])
        try:
            with open(probe) as f:
                value = f.read().strip()
        except FileNotFoundError:
            return None
        return value or None

    def screenshot(self):
        return Screenshot.from_ppm(self.run(["grim", "-t", "ppm", "-"]).stdout)

    def key(self, key):
        # wtype drops a key sent before its keymap has reached the X client: hence the pause.
        self.run(["wtype", "-s", "500", "-k", key])

    def close(self):
        for p in reversed(self.processes):
            if p.poll() is None:
                p.kill()
                p.wait()
        shutil.rmtree(self.tmp, ignore_errors=True)


def output_boxes():
    return [(x, 0, x + width, height) for _, width, height, x in OUTPUTS]


def covers_every_output(sway):
    """True when every output shows the saver: black with a green cookie, nothing else."""
    shot = sway.screenshot()
    other = lambda r, g, b: r >= 70 or b >= 70   # neither black nor the cookie's (smoothed) green
    if any(shot.count(other, box) for box in output_boxes()):
        return False
    return shot.bounding_box(is_green) is not None


def desktop_on_every_output(sway):
    shot = sway.screenshot()
    return all(shot.pixel(x0 + 5, y0 + 5) == (0, 128, 128) for x0, y0, _, _ in output_boxes())


def processes_of(program, *args):
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                argv = [a.decode(errors="replace") for a in f.read().split(b"\0") if a]
            with open(f"/proc/{pid}/stat") as f:
                state = f.read().rsplit(")", 1)[1].split()[0]
        except OSError:
            continue
        if argv[:1 + len(args)] == [program, *args] and state != "Z":
            found.append(int(pid))
    return found


def test_swayidle_starts_the_saver_on_idle_over_every_output_and_a_key_ends_it(session):
    sway = Sway(session.build, swayidle=True)
    try:
        started = time.monotonic()
        wait_until(lambda: covers_every_output(sway), 20, "the saver over every output")
        check(time.monotonic() - started > 2, "the saver came on before swayidle's 3 s of idle")
        saver = processes_of(sway.program, "/s")
        check(len(saver) == 1, f"not one saver running: {saver}")
        sway.key("a")
        wait_until(lambda: not processes_of(sway.program, "/s"), 15, "a key from wtype to end the saver")
        wait_until(lambda: desktop_on_every_output(sway), 15, "the desktop back on every output")
    finally:
        sway.close()


def test_the_setup_dialog_opens_and_takes_the_keyboard(session):
    sway = Sway(session.build)
    try:
        sway.run(["swaymsg", "exec", sway.program])
        x_env = {**sway.env, "DISPLAY": sway.display}

        def dialog_focused():
            result = sway.run(["xdotool", "getwindowfocus", "getwindowname"], check_rc=False, env=x_env)
            return result.stdout.decode(errors="replace").strip() == SETUP_TITLE

        wait_until(dialog_focused, 20, "the setup dialog with the keyboard")
        wait_until(lambda: sway.screenshot().count(lambda r, g, b: (r, g, b) == (0, 0, 128)) > 1000, 15,
                   "the dialog's active caption on the screen")
        sway.run(["wtype", "-s", "500", "-M", "alt", "p", "-m", "alt", "-k", "Return"])
        wait_until(lambda: not processes_of(sway.program), 15, "OK to end the setup dialog")
        with open(os.path.join(sway.windir, "control.ini"), "rb") as f:
            ini = f.read().decode("cp1252")
        check("PWProtected=1" in ini and "Version=01.50" in ini, f"Alt+P and Enter did not store the settings: {ini}")
    finally:
        sway.close()


if __name__ == "__main__":
    # The harness's Xvfb stands unused beside each test's own sway.
    main([
        test_swayidle_starts_the_saver_on_idle_over_every_output_and_a_key_ends_it,
        test_the_setup_dialog_opens_and_takes_the_keyboard,
    ])
