"""What a screen reader hears of a program: the AT-SPI events it gets and the objects it reads.

pyatspi connects to the accessibility bus named by the environment when it is first imported,
so the module is imported only once the desktop session runs (connect()).
"""

import os
import time

from desktop_session import wait_until


class Heard:
    """One event as a screen reader got it, with what it read of the source at that moment."""

    def __init__(self, event, pyatspi):
        self.type = event.type
        self.detail1 = event.detail1
        self.data = event.any_data if isinstance(event.any_data, str) else None
        source = event.source
        try:
            self.name = source.name or ""
            self.role = source.getRoleName()
            self.text = ""
            if "Text" in pyatspi.listInterfaces(source):
                self.text = source.queryText().getText(0, -1)
        except Exception:  # the source went away before it was read
            self.name, self.role, self.text = "", "", ""

    def __repr__(self):
        return "%s(%s) on %s %r text %r data %r" % (self.type, self.detail1, self.role,
                                                    self.name, self.text, self.data)


class ScreenReader:
    EVENTS = ("object:state-changed", "object:text-changed", "object:property-change",
              "focus:", "window:activate")

    def __init__(self, env):
        for name in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"):
            os.environ[name] = env[name]
        import pyatspi
        from gi.repository import GLib

        self.pyatspi = pyatspi
        self.context = GLib.MainContext.default()
        self.heard = []
        self._listener = self._hear
        pyatspi.Registry.registerEventListener(self._listener, *self.EVENTS)

    def _hear(self, event):
        self.heard.append(Heard(event, self.pyatspi))

    def close(self):
        try:
            self.pyatspi.Registry.deregisterEventListener(self._listener, *self.EVENTS)
        except Exception:  # the bus is gone already
            pass

    # ---- waiting ----------------------------------------------------------------------------

    def pump(self):
        """One turn of the event loop that delivers the bus's events."""
        if not self.context.iteration(False):
            time.sleep(0.02)

    def wait(self, condition, timeout, what):
        return wait_until(condition, timeout, what, step=self.pump)

    def wait_to_hear(self, matches, timeout, what, since=0):
        """Waits for an event matching; returns it. since: the index heard from."""
        def found():
            for heard in self.heard[since:]:
                if matches(heard):
                    return heard
            return None

        try:
            return self.wait(found, timeout, what)
        except AssertionError as error:
            raise AssertionError("%s; heard:\n  %s" % (
                error, "\n  ".join(map(repr, self.heard[since:])))) from None

    def mark(self):
        return len(self.heard)

    # ---- reading ----------------------------------------------------------------------------

    def applications(self, name):
        desktop = self.pyatspi.Registry.getDesktop(0)
        found = []
        for i in range(desktop.childCount):
            try:
                app = desktop.getChildAtIndex(i)
                if app is not None and app.name == name:
                    found.append(app)
            except Exception:  # a program that went away while asked
                continue
        return found

    def application(self, name, timeout):
        found = self.wait(lambda: self.applications(name), timeout,
                          "the application %r on the accessibility bus" % name)
        return found[0]

    def find(self, root, matches, timeout, what):
        """Waits for a descendant of root that matches (walked breadth first)."""
        def search():
            queue = [root]
            while queue:
                node = queue.pop(0)
                try:
                    if node is not root and matches(node):
                        return node
                    queue.extend(c for c in (node.getChildAtIndex(i)
                                             for i in range(min(node.childCount, 400)))
                                 if c is not None)
                except Exception:  # a part that went away while walked
                    continue
            return None

        return self.wait(search, timeout, what)

    def role(self, node):
        return node.getRoleName()

    def text(self, node):
        """The text a screen reader reads of an object: its text interface, else its name."""
        if "Text" in self.pyatspi.listInterfaces(node):
            return node.queryText().getText(0, -1)
        return node.name

    def states(self, node):
        states = node.getState()
        return {name for name, value in (("checked", self.pyatspi.STATE_CHECKED),
                                          ("selected", self.pyatspi.STATE_SELECTED),
                                          ("focused", self.pyatspi.STATE_FOCUSED))
                if states.contains(value)}
