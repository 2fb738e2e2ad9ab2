"""A private desktop for one test: an X server on a free display, a window manager, a D-Bus
session bus and the accessibility bus, as a screen reader's user has them.

Every process is started in its own process group and ended with it when the session closes,
also when the test fails or is interrupted, and is killed when the test's process dies.
"""

import contextlib
import ctypes
import fcntl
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
        self.x_server = None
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

    def _start_x(self):
        xvfb = shutil.which("Xvfb")
        if not xvfb:
            raise SessionError("Xvfb is not installed (scripts/install-deps.sh --tests)")
        # An X server choosing its display while another starts or ends can take one whose
        # socket the other then unlinks: the sessions of tests run side by side start and end
        # theirs one at a time.
        with self._x_servers_held():
            self._start_xvfb(xvfb)
            self.x_server = self.processes[-1]
            # The display takes connections before the next server may choose.
            wait_until(lambda: self._root_window_readable(), self.timeout,
                       "the X server on " + self.env["DISPLAY"])

    @staticmethod
    @contextlib.contextmanager
    def _x_servers_held():
        with open(os.path.join(tempfile.gettempdir(), "tavrolin-xvfb.lock"), "w") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            yield

    def _root_window_readable(self):
        return subprocess.run(["xprop", "-root", "_NET_SUPPORTED"], env=self.env,
                              capture_output=True, timeout=self.timeout).returncode == 0

    def _start_xvfb(self, xvfb):
        read_end, write_end = os.pipe()
        # Xvfb picks a free display itself and writes its number once it takes connections.
        self.spawn([xvfb, "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                    "-nolisten", "tcp"], pass_fds=(write_end,))
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + self.timeout
        os.set_blocking(read_end, False)
        while not number.endswith(b"\n"):
            if time.monotonic() > deadline:
                raise SessionError("Xvfb did not start: " + self.log_of(self.processes[-1]))
            try:
                chunk = os.read(read_end, 16)
            except BlockingIOError:
                time.sleep(0.02)
                continue
            if not chunk:
                raise SessionError("Xvfb ended: " + self.log_of(self.processes[-1]))
            number += chunk
        os.close(read_end)
        self.env["DISPLAY"] = ":" + number.decode().strip()
        for name in ("WAYLAND_DISPLAY", "AT_SPI_BUS_ADDRESS", "XAUTHORITY"):
            self.env.pop(name, None)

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
        for process in reversed([p for p in self.processes if p is not self.x_server]):
            self._stop(process)
        if self.x_server:
            with self._x_servers_held():
                self._stop(self.x_server)
            self.x_server = None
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
