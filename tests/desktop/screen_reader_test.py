#!/usr/bin/python3
"""A screen reader's user at the desktop program: Tavrolin runs on a real X display with the
accessibility bus on, keys come through xdotool, and what the user would hear is what a
listener on the AT-SPI bus gets (pyatspi), as Orca gets it.

Run one case: screen_reader_test.py ScreenReaderTest.test_arrow_keys_are_heard
Environment: TAVROLIN_GUI (the program), TAVROLIN_TEST_DIR (tests/, for the SMTP server).
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from desktop_session import DesktopSession, wait_until  # noqa: E402
from screen_reader import ScreenReader  # noqa: E402

# Generous: a loaded machine starts a Qt program and its accessibility bridge slowly.
TIMEOUT = float(os.environ.get("TAVROLIN_DESKTOP_TIMEOUT", "90"))
STATUS_FILE_SIZE = 32000
RECORDS = [("Anna", "Berg", "anna.berg@example.com"),
           ("Bruno", "Costa", "bruno.costa@example.org"),
           ("Chloe", "Dupont", "chloe.dupont@example.com"),
           ("David", "Evans", "david.evans@example.net")]


def write(path, data):
    with open(path, "wb" if isinstance(data, bytes) else "w") as f:
        f.write(data)
    return path


class Project:
    """A project on disk: a tab-separated list, a message, the first records selected."""

    def __init__(self, folder, records, selected, settings):
        self.folder = folder
        write(os.path.join(folder, "news.list"),
              "First\tLast\tEmail\n" + "".join("\t".join(r) + "\n" for r in records))
        write(os.path.join(folder, "news.txt"),
              "To: [[Email]]\nFrom: \nSubject: Hello\nAttachment: \n"
              "Dear [[First]],\n\nNews.\n")
        write(os.path.join(folder, "news.prh"),
              b"\x80" * selected + b"\0" * (STATUS_FILE_SIZE - selected))
        self.path = write(os.path.join(folder, "news.prj"),
                          "[Settings]\nMessageFile=news.txt\nDBFile=news.list\nDBFileType=0\n"
                          "EmailFieldString=Email\nEmailFieldIndex=2\nHelperFile=news.prh\n"
                          "LastIndexSent=0\n")
        config = os.path.join(folder, "config")
        os.makedirs(os.path.join(config, "tavrolin"))
        write(os.path.join(config, "tavrolin", "tavrolin.ini"),
              "[Settings]\n" + "".join("%s=%s\n" % kv for kv in settings.items()))
        self.config = config


class SmtpServer:
    """The aiosmtpd server of the integration tests, each DATA reply held until let go."""

    def __init__(self, session, folder):
        self.outdir = os.path.join(folder, "mail")
        self.fifo = os.path.join(folder, "hold")
        self.timeline = os.path.join(folder, "timeline")
        port_file = os.path.join(folder, "port")
        os.mkfifo(self.fifo)
        script = os.path.join(os.environ["TAVROLIN_TEST_DIR"], "integration",
                              "smtp_recording_server.py")
        self.process = session.spawn([sys.executable, script, "--outdir", self.outdir,
                                      "--port-file", port_file, "--hold-data", self.fifo,
                                      "--timeline", self.timeline])
        wait_until(lambda: os.path.exists(port_file) or self.process.poll() is not None,
                   TIMEOUT, "the SMTP server")
        if self.process.poll() is not None:
            raise RuntimeError("the SMTP server ended: " + session.log_of(self.process))
        with open(port_file) as f:
            self.port = int(f.read())

    def release(self, what):
        """"1" lets one held reply go, "r" every one from now on."""
        fd = os.open(self.fifo, os.O_WRONLY | os.O_NONBLOCK)
        try:
            os.write(fd, what.encode())
        finally:
            os.close(fd)

    def held(self):
        """How many replies have waited for a release."""
        if not os.path.exists(self.timeline):
            return 0
        with open(self.timeline) as f:
            return sum(1 for line in f if line.startswith("held "))

    def recipients(self):
        if not os.path.isdir(self.outdir):
            return []
        found = []
        for name in sorted(os.listdir(self.outdir)):
            if name.endswith(".envelope"):
                with open(os.path.join(self.outdir, name)) as f:
                    found += [line[len("RCPT TO:"):].strip() for line in f
                              if line.startswith("RCPT TO:")]
        return found


class ScreenReaderTest(unittest.TestCase):
    # libatspi keeps one connection to one accessibility bus for the life of the process, so
    # a test process has one desktop; a case that needs a new start restarts the program.
    def setUp(self):
        self.session = DesktopSession(TIMEOUT).start()
        self.addCleanup(self.session.close)
        self.reader = ScreenReader(self.session.env)
        self.addCleanup(self.reader.close)
        self.program = None

    def start_program(self, records, selected, settings=None):
        if self.program is not None:
            self.stop_program()
        settings = dict(settings or {})
        settings.setdefault("ReturnAddress", "desk@example.com")
        folder = os.path.join(self.session.folder, "project%d" % self.reader.mark())
        os.makedirs(folder)
        self.project = Project(folder, records, selected, settings)
        env = dict(self.session.env)
        env.update({"XDG_CONFIG_HOME": self.project.config, "QT_QPA_PLATFORM": "xcb",
                    "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "LANGUAGE": "en",
                    "LC_ALL": "C.UTF-8", "LANG": "C.UTF-8"})
        self.program = self.session.spawn([os.environ["TAVROLIN_GUI"], self.project.path],
                                          env=env)
        self.addCleanup(self.report_program, self.program)
        self.app = self.reader.application("Tavrolin", TIMEOUT)
        self.status = self.reader.find(
            self.app, lambda n: n.name == "Status" and self.reader.role(n) == "status bar",
            TIMEOUT, "the status pane")
        self.wait_for_status("%d Selected" % selected)
        self.records = self.reader.find(self.app, lambda n: self.reader.role(n) == "table",
                                        TIMEOUT, "the record list")
        # The splash holds input back until the main window is up and active.
        self.session.activate_window("news")
        self.reader.wait(lambda: "focused" in self.reader.states(self.records) or
                         self.focus_records(), TIMEOUT, "the record list's focus")

    def stop_program(self):
        program, self.program = self.program, None
        self.report_program(program)
        self.session.end(program)
        self.reader.wait(lambda: not self.reader.applications("Tavrolin"), TIMEOUT,
                         "the program gone from the accessibility bus")

    def focus_records(self):
        self.records.queryComponent().grabFocus()
        return False

    def report_program(self, program):
        if program.poll() is not None and program.returncode != -15:
            self.fail("the program ended (%s): %s" % (program.returncode,
                                                      self.session.log_of(program)))

    def wait_for_status(self, text):
        try:
            self.reader.wait(lambda: self.reader.text(self.status) == text, TIMEOUT,
                             "the status pane to read %r" % text)
        except AssertionError as error:
            raise AssertionError("%s; it reads %r" % (error, self.reader.text(self.status)))

    def hear_status(self, text, since):
        """The pane's change to text was announced: a text insertion a screen reader speaks."""
        return self.reader.wait_to_hear(
            lambda h: h.type.startswith("object:text-changed:insert") and h.name == "Status" and
            h.data == text, TIMEOUT, "the status pane announcing %r" % text, since)

    def row(self, record):
        return self.records.getChildAtIndex(record)

    # ---- the record list ------------------------------------------------------------------

    def test_arrow_keys_are_heard(self):
        # Four records, the first two selected; keys pressed in the list from no current row.
        cases = [
            {"name": "arrows select (default)", "settings": {},
             "steps": [("Down", 0, False, "1 Selected"), ("Down", 1, False, "0 Selected"),
                       ("space", 1, True, "1 Selected")]},
            {"name": "arrows only move", "settings": {"ArrowKeysSelect": "0"},
             "steps": [("Down", 0, None, "2 Selected"), ("Down", 1, None, "2 Selected"),
                       ("space", 1, False, "1 Selected")]},
        ]
        for case in cases:
            with self.subTest(case["name"]):
                case_start = self.reader.mark()
                self.start_program(RECORDS, 2, case["settings"])
                for key, record, selected, pane in case["steps"]:
                    since = self.reader.mark()
                    self.session.keys(key)
                    name = "Record %d" % (record + 1)
                    # Each key moves the focus to the record, and a screen reader hears it.
                    self.reader.wait_to_hear(
                        lambda h: h.type.startswith("object:state-changed:focused") and
                        h.detail1 == 1 and h.name == name, TIMEOUT,
                        "%s: the focus on %s" % (key, name), since)
                    if selected is None:
                        self.wait_for_status(pane)
                        continue
                    heard = self.reader.wait_to_hear(
                        lambda h: h.type == "object:state-changed:checked" and h.name == name,
                        TIMEOUT, "%s: %s's state change" % (key, name), since)
                    self.assertEqual(heard.detail1, 1 if selected else 0, heard)
                    self.assertEqual("checked" in self.reader.states(self.row(record)), selected)
                    self.hear_status(pane, since)
                    self.assertEqual(self.reader.text(self.status), pane)
                # Only the keys that toggled announced a record's state.
                toggles = [h for h in self.reader.heard[case_start:]
                           if h.type == "object:state-changed:checked" and
                           h.name.startswith("Record ")]
                self.assertEqual(len(toggles),
                                 sum(1 for s in case["steps"] if s[2] is not None), toggles)

    # ---- a send run -----------------------------------------------------------------------

    def start_run_against(self, server):
        self.start_program(RECORDS[:3], 3, {"SMTPServer": "127.0.0.1", "SMTPPort": server.port,
                                            "SMTPSecurity": "none"})
        self.session.keys("ctrl+Return")

    def test_a_run_is_heard_to_its_end(self):
        server = SmtpServer(self.session, self.session.folder)
        server.release("r")
        since = self.reader.mark()
        self.start_run_against(server)
        last = since
        for text in ("Sending 1 of 3", "Sending 2 of 3", "Sending 3 of 3", "Complete"):
            heard = self.hear_status(text, last)
            last = self.reader.heard.index(heard) + 1
        self.assertEqual(self.reader.text(self.status), "Complete")
        self.assertEqual(sorted(server.recipients()), sorted(r[2] for r in RECORDS[:3]))

    def test_a_paused_run_is_heard(self):
        server = SmtpServer(self.session, self.session.folder)
        server.release("1")  # the first mail goes, the second waits for its reply
        since = self.reader.mark()
        self.start_run_against(server)
        self.hear_status("Sending 2 of 3", since)
        self.reader.wait(lambda: server.held() == 1, TIMEOUT, "the second mail held")
        # Message > Pause by keyboard, while the server holds the reply: the menu closes and
        # the focus is back in the list once the item was chosen.
        since = self.reader.mark()
        self.session.keys("alt+m", "p")
        self.reader.wait_to_hear(lambda h: h.type == "object:state-changed:focused" and
                                 h.detail1 == 1 and h.role == "table", TIMEOUT,
                                 "the focus back in the list after Pause", since)
        # The run stops once the mail under way has its reply.
        server.release("r")
        self.hear_status("Paused", since)
        self.assertEqual(self.reader.text(self.status), "Paused")
        self.assertEqual(sorted(server.recipients()), sorted(r[2] for r in RECORDS[:2]))
        # Send again: the question whether to start over is heard, its No (go on) focused.
        since = self.reader.mark()
        self.session.keys("ctrl+Return")
        self.reader.wait_to_hear(lambda h: h.type == "window:activate" and h.role == "alert",
                                 TIMEOUT, "the question whether to start over", since)
        self.reader.wait_to_hear(lambda h: h.type == "object:state-changed:focused" and
                                 h.detail1 == 1 and h.name == "No", TIMEOUT,
                                 "the focus on the question's No", since)
        self.session.keys("Return")
        last = self.hear_status("Sending 3 of 3", since)
        self.hear_status("Complete", self.reader.heard.index(last) + 1)
        self.assertEqual(sorted(server.recipients()), sorted(r[2] for r in RECORDS[:3]),
                         "each mail once, none lost to the pause")

    # ---- the preview ----------------------------------------------------------------------

    def test_the_preview_lines_are_readable(self):
        self.start_program(RECORDS, 2)
        self.session.keys("alt+m", "v")
        preview = self.reader.find(self.app, lambda n: self.reader.role(n) == "dialog" and
                                   n.name == "Preview of the merged mail", TIMEOUT,
                                   "the Preview window")
        texts = []

        def collect(node):
            try:
                texts.append(self.reader.text(node))
                for i in range(node.childCount):
                    collect(node.getChildAtIndex(i))
            except Exception:
                pass

        collect(preview)
        lines = [line for text in texts for line in text.splitlines()]
        for line in ("Record 1 of 4", "To: anna.berg@example.com", "Subject: Hello"):
            self.assertIn(line, lines, texts)


if __name__ == "__main__":
    unittest.main()
