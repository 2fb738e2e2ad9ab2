"""A private desktop for one test: an X server on a free display, a window manager, a D-Bus
session bus and the accessibility bus, as a screen reader's user has them.

Every process is started in its own process group and ended with it when the session closes,
also when the test fails or is interrupted, and is killed when the test's process dies.
"""

import ctypes
import os
import shutil
import signal
import subprocess
import tempfile
import time


class SessionError(RuntimeError):
    pass


_libc = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1


def _end_with_parent():
    # A test killed on its timeout takes its processes with it.
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)


def wait_until(condition, timeout, what, step=None):
    """Waits for condition() to be true; step() is called in between (an event loop's turn)."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timed out after %g s waiting for %s" % (timeout, what))
        if step:
            step()
        else:
            time.sleep(0.02)


class DesktopSession:
    def __init__(self, timeout=60):
        self.timeout = timeout
        self.processes = []
        self.folder = tempfile.mkdtemp(prefix="tavrolin-desktop-")
        self.env = dict(os.environ)

    # ---- starting ---------------------------------------------------------------------------

    def start(self):
        try:
            self._start_x()
            self._start_session_bus()
            self._start_accessibility_bus()
            self._start_window_manager()
        except BaseException:
            self.close()
            raise
        return self

    def spawn(self, argv, env=None, **kwargs):
        """Starts a process of the session; it ends when the session closes."""
        log = open(os.path.join(self.folder, "%s-%d.log" % (os.path.basename(argv[0]),
                                                             len(self.processes))), "wb")
        process = subprocess.Popen(argv, env=env or self.env, stdout=kwargs.pop("stdout", log),
                                   stderr=log, start_new_session=True,
                                   preexec_fn=_end_with_parent, **kwargs)
        process.log_path = log.name
        log.close()
        self.processes.append(process)
        return process

    def log_of(self, process):
        with open(process.log_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    # Displays tried, from a number of their own: far above the ones servers started with
    # -displayfd choose (from :0 up), which take a display's socket before they lock it.
    FIRST_DISPLAY = 170
    DISPLAYS = 200

    def _start_x(self):
        xvfb = shutil.which("Xvfb")
        if not xvfb:
            raise SessionError("Xvfb is not installed (scripts/install-deps.sh --tests)")
        # A server given its display locks it first (its pid in /tmp/.XN-lock) and ends when
        # another holds it: then the next display is tried.
        first = os.getpid() % self.DISPLAYS
        for offset in range(self.DISPLAYS):
            number = self.FIRST_DISPLAY + (first + offset) % self.DISPLAYS
            if not os.path.exists("/tmp/.X%d-lock" % number) and self._start_xvfb(xvfb, number):
                break
        else:
            raise SessionError("no free display from :%d on" % self.FIRST_DISPLAY)
        for name in ("WAYLAND_DISPLAY", "AT_SPI_BUS_ADDRESS", "XAUTHORITY"):
            self.env.pop(name, None)

    def _start_xvfb(self, xvfb, number):
        """Starts Xvfb on :number; False when another server holds the display."""
        server = self.spawn([xvfb, ":%d" % number, "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp"])
        self.env["DISPLAY"] = ":%d" % number

        def ours_and_ready():
            if server.poll() is not None:
                return True
            try:
                with open("/tmp/.X%d-lock" % number) as f:
                    holder = int(f.read().strip() or 0)
            except (OSError, ValueError):
                return False
            return holder == server.pid and self._root_window_readable()

        wait_until(ours_and_ready, self.timeout, "the X server on :%d" % number)
        if server.poll() is None:
            return True
        self.processes.remove(server)
        if "already active" in self.log_of(server):
            return False
        raise SessionError("Xvfb ended: " + self.log_of(server))

    def _root_window_readable(self):
        return subprocess.run(["xprop", "-root", "_NET_SUPPORTED"], env=self.env,
                              capture_output=True, timeout=self.timeout).returncode == 0

    def _start_session_bus(self):
        bus = self.spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                         stdout=subprocess.PIPE)
        address = bus.stdout.readline().decode().strip()
        if not address:
            raise SessionError("the D-Bus session bus did not start: " + self.log_of(bus))
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        # The settings of whoever runs the test stay out of the session.
        self.env["XDG_RUNTIME_DIR"] = self.folder
        os.chmod(self.folder, 0o700)

    def _start_accessibility_bus(self):
        launcher = "/usr/libexec/at-spi-bus-launcher"
        if not os.access(launcher, os.X_OK):
            raise SessionError("at-spi-bus-launcher is not installed (at-spi2-core)")
        self.spawn([launcher, "--launch-immediately"])
        # The launcher owns org.a11y.Bus on the session bus once the accessibility bus runs.
        wait_until(lambda: self._bus_name_owned("org.a11y.Bus"), self.timeout,
                   "the accessibility bus launcher")
        # Programs that ask whether a screen reader is on are told yes.
        subprocess.run(["dbus-send", "--session", "--dest=org.a11y.Bus", "--print-reply",
                        "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set",
                        "string:org.a11y.Status", "string:IsEnabled", "variant:boolean:true"],
                       env=self.env, check=True, stdout=subprocess.DEVNULL, timeout=self.timeout)

    def _bus_name_owned(self, name):
        result = subprocess.run(["dbus-send", "--session", "--dest=org.freedesktop.DBus",
                                 "--print-reply", "/org/freedesktop/DBus",
                                 "org.freedesktop.DBus.NameHasOwner", "string:" + name],
                                env=self.env, capture_output=True, timeout=self.timeout)
        return b"boolean true" in result.stdout

    def _start_window_manager(self):
        openbox = shutil.which("openbox")
        if not openbox:
            raise SessionError("openbox is not installed (scripts/install-deps.sh --tests)")
        manager = self.spawn([openbox, "--sm-disable"])
        # A window manager owns the screen's WM_S0 selection once it manages windows.
        wait_until(lambda: manager.poll() is not None or self._window_manager_running(),
                   self.timeout, "the window manager")
        if manager.poll() is not None:
            raise SessionError("openbox ended on %s: %s; Xvfb: %s" % (
                self.env["DISPLAY"], self.log_of(manager), self.log_of(self.processes[0])))

    def _window_manager_running(self):
        # A manager that can activate windows says so on the root window once it runs.
        result = subprocess.run(["xprop", "-root", "_NET_SUPPORTED"], env=self.env,
                                capture_output=True, timeout=self.timeout)
        return b"_NET_ACTIVE_WINDOW" in result.stdout

    # ---- input ------------------------------------------------------------------------------

    def keys(self, *keys):
        """Types keys (xdotool names: Down, space, ctrl+Return) into the focused window."""
        subprocess.run(["xdotool", "key", "--delay", "50", *keys], env=self.env, check=True,
                       timeout=self.timeout)

    def activate_window(self, title_pattern):
        """Raises and focuses the first window whose title matches, as a click on it would."""
        result = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                                 title_pattern, "windowactivate", "--sync"],
                                env=self.env, capture_output=True, timeout=self.timeout)
        if result.returncode != 0:
            raise AssertionError("no window titled %r: %s" % (title_pattern,
                                                              result.stderr.decode()))

    # ---- ending -----------------------------------------------------------------------------

    def end(self, process):
        """Ends one process of the session, as a logout would (SIGTERM, then SIGKILL)."""
        self._stop(process)

    def close(self):
        # The last started first: the program before the buses and the X server.
        for process in reversed(self.processes):
            self._stop(process)
        self.processes = []
        shutil.rmtree(self.folder, ignore_errors=True)

    def _stop(self, process):
        if process.poll() is None:
            try:
                os.killpg(process.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        try:
            process.wait(timeout=self.timeout)
        except subprocess.TimeoutExpired:
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            process.wait()
        if process.stdout:
            process.stdout.close()

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.close()
