"""The desktop integration as installed: the desktop entry, the project file type, the icons and
the AppStream metainfo of each package, held against the running program, the MIME tools of the
desktops and packaging/identity.

Run by ctest with the installed components, the programs and the sources named in the
environment (see CMakeLists.txt); one class at a time when a class is named:
    python3 desktop_integration_test.py ProjectFileTypeTest
"""

import configparser
import os
import re
import selectors
import shlex
import shutil
import struct
import subprocess
import tempfile
import time
import unittest
import xml.etree.ElementTree as ElementTree

SOURCE_DIR = os.environ.get("TAVROLIN_SOURCE_DIR", "")
INSTALL_ROOT = os.environ.get("TAVROLIN_INSTALL_ROOT", "")
GUI = os.environ.get("TAVROLIN_GUI", "")
CLI = os.environ.get("TAVROLIN_CLI", "")
VERSION = os.environ.get("TAVROLIN_VERSION", "")

# The main categories desktop menus sort entries by: an entry names exactly one, or it is listed
# in more than one menu.
MAIN_CATEGORIES = {"AudioVideo", "Audio", "Video", "Development", "Education", "Game", "Graphics",
                   "Network", "Office", "Science", "Settings", "System", "Utility"}


def need(*tools):
    missing = [t for t in tools if shutil.which(t) is None]
    if missing:
        raise AssertionError(f"not installed: {' '.join(missing)} "
                             "(scripts/install-deps.sh --tests)")


def identity():
    """packaging/identity's KEY=value lines, as the shell reads them."""
    values = {}
    with open(os.path.join(SOURCE_DIR, "packaging", "identity"), encoding="utf-8") as f:
        for line in f:
            match = re.match(r"(TAVROLIN_[A-Z_]+)=(.*)$", line.strip())
            if match:
                values[match.group(1)] = shlex.split(match.group(2))[0]
    return values


class InstalledPackages:
    """Each component as installed into a folder of its own (the test packaging.InstallComponents
    does so before these run)."""

    @staticmethod
    def root(component):
        return os.path.join(INSTALL_ROOT, component)

    @classmethod
    def share(cls, component, *parts):
        return os.path.join(cls.root(component), "usr", "share", *parts)


def desktop_entry():
    parser = configparser.RawConfigParser(delimiters=("=",), interpolation=None)
    parser.optionxform = str
    parser.read(InstalledPackages.share("gui", "applications", identity()["TAVROLIN_APP_ID"]
                                        + ".desktop"), encoding="utf-8")
    return parser["Desktop Entry"]


def metainfo(component, name):
    return ElementTree.parse(InstalledPackages.share(component, "metainfo",
                                                     f"{name}.metainfo.xml")).getroot()


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    return struct.unpack(">II", header[16:24])


class DesktopEntryTest(unittest.TestCase):
    def test_entry_is_valid_and_names_what_the_package_holds(self):
        need("desktop-file-validate")
        path = InstalledPackages.share("gui", "applications",
                                       identity()["TAVROLIN_APP_ID"] + ".desktop")
        result = subprocess.run(["desktop-file-validate", path], capture_output=True, text=True)
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))
        entry = desktop_entry()
        bin_dir = os.path.join(InstalledPackages.root("gui"), "usr", "bin")
        for key, program in (("TryExec", entry["TryExec"]), ("Exec", entry["Exec"].split()[0])):
            with self.subTest(key=key):
                self.assertTrue(os.access(os.path.join(bin_dir, program), os.X_OK), program)
        with self.subTest(key="Icon"):
            self.assertTrue(os.path.exists(InstalledPackages.share(
                "gui", "icons", "hicolor", "scalable", "apps", entry["Icon"] + ".svg")))
        with self.subTest(key="Categories"):
            main = MAIN_CATEGORIES.intersection(entry["Categories"].split(";"))
            self.assertEqual(len(main), 1, f"main categories: {sorted(main)}")

    def test_every_text_has_its_german_translation(self):
        entry = desktop_entry()
        for key in ("Name", "GenericName", "Comment", "Keywords"):
            with self.subTest(key=key):
                self.assertIn(key, entry)
                self.assertTrue(entry.get(f"{key}[de]"), "no German translation")

    def test_startup_class_is_the_class_of_the_running_window(self):
        need("Xvfb", "openbox", "xprop")
        self.assertEqual(set(window_classes()), {desktop_entry()["StartupWMClass"]})


class WaylandAppIdTest(unittest.TestCase):
    def test_every_window_carries_the_desktop_entry_as_its_app_id(self):
        need("weston")
        expected = identity()["TAVROLIN_APP_ID"]
        self.assertTrue(os.path.exists(InstalledPackages.share("gui", "applications",
                                                               expected + ".desktop")))
        windows = wayland_windows()
        self.assertTrue(any("demo.prj" in (title or "") for title, _ in windows.values()),
                        windows)
        for title, app_id in windows.values():
            with self.subTest(window=title):
                self.assertEqual(app_id, expected)


def stop_all(processes):
    """Ends the processes a test started, the last started first."""
    for process in reversed(processes):
        process.terminate()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def wayland_windows():
    """Title and app id of each window the desktop program opens at start, on a headless
    Weston, as the program's own Wayland requests (WAYLAND_DEBUG) name them: until the main
    window has both."""
    with tempfile.TemporaryDirectory() as folder:
        shutil.copytree(os.path.join(SOURCE_DIR, "examples", "demo"),
                        os.path.join(folder, "demo"))
        runtime = os.path.join(folder, "runtime")
        os.mkdir(runtime, 0o700)
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "QT_QPA_PLATFORM")}
        env.update(XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=os.path.join(folder, "config"),
                   XDG_STATE_HOME=os.path.join(folder, "state"),
                   XDG_DATA_HOME=os.path.join(folder, "data"))
        processes = [subprocess.Popen(["weston", "--backend=headless-backend.so",
                                       "--socket=tavrolin-test", "--idle-time=0"], env=env,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)]
        try:
            deadline = time.monotonic() + 60
            while not os.path.exists(os.path.join(runtime, "tavrolin-test")):
                if processes[0].poll() is not None or time.monotonic() > deadline:
                    raise AssertionError("weston did not start")
                time.sleep(0.1)
            env.update(WAYLAND_DISPLAY="tavrolin-test", QT_QPA_PLATFORM="wayland",
                       WAYLAND_DEBUG="client")
            program = subprocess.Popen([GUI, os.path.join(folder, "demo", "demo.prj")], env=env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            processes.append(program)
            windows = {}  # xdg_toplevel object -> [title, app id]
            selector = selectors.DefaultSelector()
            selector.register(program.stderr, selectors.EVENT_READ)
            pending = b""
            while time.monotonic() < deadline:
                if not selector.select(timeout=1):
                    continue
                chunk = os.read(program.stderr.fileno(), 65536)
                if not chunk:
                    raise AssertionError(f"tavrolin ended with {program.wait()}")
                pending += chunk
                *lines, pending = pending.split(b"\n")
                for line in lines:
                    request = re.search(rb'-> (xdg_toplevel@\d+)\.set_(title|app_id)\("(.*)"\)',
                                        line)
                    if request:
                        window = windows.setdefault(request.group(1).decode(), [None, None])
                        window[request.group(2) == b"app_id"] = request.group(3).decode()
                if any(title and "demo.prj" in title and app_id
                       for title, app_id in windows.values()):
                    return windows
            raise AssertionError(f"the main window did not appear within 60 s: {windows}")
        finally:
            stop_all(processes)


def window_classes():
    """The X11 class of every window the desktop program maps at start, on its own X server
    with a window manager (which lists the windows it manages)."""
    with tempfile.TemporaryDirectory() as folder:
        shutil.copytree(os.path.join(SOURCE_DIR, "examples", "demo"),
                        os.path.join(folder, "demo"))
        runtime = os.path.join(folder, "runtime")
        os.mkdir(runtime, 0o700)
        read_end, write_end = os.pipe()
        server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp",
                                   "-screen", "0", "1280x1024x24"], pass_fds=(write_end,),
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        processes = [server]
        try:
            with os.fdopen(read_end) as displayfd:
                display = ":" + displayfd.readline().strip()
            env = {k: v for k, v in os.environ.items()
                   if k not in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
            env.update(DISPLAY=display, XDG_RUNTIME_DIR=runtime,
                       XDG_CONFIG_HOME=os.path.join(folder, "config"),
                       XDG_STATE_HOME=os.path.join(folder, "state"),
                       XDG_DATA_HOME=os.path.join(folder, "data"), QT_QPA_PLATFORM="xcb")
            processes.append(subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL,
                                              stderr=subprocess.DEVNULL))
            program = subprocess.Popen([GUI, os.path.join(folder, "demo", "demo.prj")], env=env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            processes.append(program)
            deadline = time.monotonic() + 60
            while time.monotonic() < deadline:
                classes = classes_of(program.pid, env)
                if classes:
                    return classes
                if program.poll() is not None:
                    raise AssertionError(f"tavrolin ended with {program.returncode}: "
                                         f"{program.stderr.read().decode(errors='replace')}")
                time.sleep(0.2)
            raise AssertionError("no window of tavrolin was mapped within 60 s")
        finally:
            stop_all(processes)


def classes_of(pid, env):
    def prop(*args):
        return subprocess.run(["xprop", *args], env=env, capture_output=True, text=True,
                              timeout=10).stdout
    listed = re.search(r"# (.*)", prop("-root", "_NET_CLIENT_LIST"))
    classes = []
    for window in re.findall(r"0x[0-9a-f]+", listed.group(1) if listed else ""):
        text = prop("-id", window, "_NET_WM_PID", "WM_CLASS")
        owner = re.search(r"_NET_WM_PID\(CARDINAL\) = (\d+)", text)
        instance_class = re.search(r'WM_CLASS\(STRING\) = "([^"]*)", "([^"]*)"', text)
        if owner and int(owner.group(1)) == pid and instance_class:
            classes.append(instance_class.group(2))
    return classes


class ProjectFileTypeTest(unittest.TestCase):
    """What the desktops' MIME tools call a .prj file, with only the stock database and the
    installed type."""

    TYPE = "application/x-tavrolin-project"

    @classmethod
    def setUpClass(cls):
        need("update-mime-database", "gio", "xdg-mime", "mimetype")
        cls.folder = tempfile.TemporaryDirectory()
        system = os.path.join(cls.folder.name, "system")
        user = os.path.join(cls.folder.name, "user")
        for data, package in ((system, "/usr/share/mime/packages/freedesktop.org.xml"),
                              (user, InstalledPackages.share("gui", "mime", "packages",
                                                             "tavrolin.xml"))):
            os.makedirs(os.path.join(data, "mime", "packages"))
            shutil.copy(package, os.path.join(data, "mime", "packages"))
            subprocess.run(["update-mime-database", os.path.join(data, "mime")], check=True,
                           capture_output=True, timeout=120)
        cls.env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_")}
        cls.env.update(XDG_DATA_HOME=user, XDG_DATA_DIRS=system)
        cls.files = os.path.join(cls.folder.name, "files")
        os.mkdir(cls.files)
        # A project as the program saves it.
        with open(os.path.join(cls.files, "contacts.txt"), "w", encoding="utf-8") as f:
            f.write("First\tEmail\nAnn\tann@example.com\n")
        subprocess.run([CLI, "--settings", os.path.join(cls.folder.name, "settings.ini"), "new",
                        os.path.join(cls.files, "news.prj"), "--list",
                        os.path.join(cls.files, "contacts.txt"), "--email-field", "Email"],
                       check=True, capture_output=True, timeout=30)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def write(self, name, content):
        path = os.path.join(self.files, name)
        with open(path, "wb") as f:
            f.write(content)
        return path

    def types(self, path):
        """The type gio, xdg-mime on a generic desktop (File::MimeInfo) and xdg-mime on GNOME
        (gio again, through xdg-mime) give the file."""
        def run(args, **env):
            result = subprocess.run(args, env={**self.env, **env}, capture_output=True,
                                    text=True, timeout=30, check=True)
            return result.stdout
        gio = re.search(r"standard::content-type: (\S+)",
                        run(["gio", "info", "-a", "standard::content-type", path]))
        return {"gio info": gio.group(1) if gio else None,
                "xdg-mime": run(["xdg-mime", "query", "filetype", path],
                                XDG_CURRENT_DESKTOP="X-Generic").strip(),
                "xdg-mime on GNOME": run(["xdg-mime", "query", "filetype", path],
                                         XDG_CURRENT_DESKTOP="GNOME").strip()}

    def test_projects_are_told_from_other_prj_files_by_their_contents(self):
        with open(os.path.join(self.files, "news.prj"), "rb") as f:
            saved = f.read()
        cases = [
            ("news.prj", None, self.TYPE),
            ("windows.prj", b"\xef\xbb\xbf" + saved.replace(b"\n", b"\r\n"), self.TYPE),
            ("zone33.prj",
             b'PROJCS["WGS_1984_UTM_Zone_33N",GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",'
             b'SPHEROID["WGS_1984",6378137.0,298.257223563]],PRIMEM["Greenwich",0.0],'
             b'UNIT["Degree",0.0174532925199433]],PROJECTION["Transverse_Mercator"],'
             b'PARAMETER["False_Easting",500000.0],PARAMETER["Central_Meridian",15.0],'
             b'PARAMETER["Scale_Factor",0.9996],UNIT["Meter",1.0]]', "text/plain"),
            ("settings.prj", b"[Settings]\nTheme=dark\nLanguage=en\n", "text/plain"),
        ]
        for name, content, expected in cases:
            path = os.path.join(self.files, name) if content is None else self.write(name,
                                                                                   content)
            for tool, found in self.types(path).items():
                with self.subTest(file=name, tool=tool):
                    self.assertEqual(found, expected)

    def test_type_has_its_icon_in_every_size_of_the_program_icon(self):
        package = ElementTree.parse(InstalledPackages.share("gui", "mime", "packages",
                                                            "tavrolin.xml")).getroot()
        ns = {"m": "http://www.freedesktop.org/standards/shared-mime-info"}
        icon = package.find(f"m:mime-type[@type='{self.TYPE}']/m:icon", ns)
        name = icon.get("name") if icon is not None else self.TYPE.replace("/", "-")
        hicolor = InstalledPackages.share("gui", "icons", "hicolor")
        for size in sorted(os.listdir(hicolor)):
            apps = os.listdir(os.path.join(hicolor, size, "apps"))
            with self.subTest(size=size):
                file = name + os.path.splitext(apps[0])[1]
                self.assertIn(file, os.listdir(os.path.join(hicolor, size, "mimetypes")))
                if size != "scalable":
                    side = int(size.split("x")[0])
                    self.assertEqual(png_size(os.path.join(hicolor, size, "mimetypes", file)),
                                     (side, side))


class MetainfoTest(unittest.TestCase):
    COMPONENTS = {"gui": "", "cli": ".Cli"}  # component -> the suffix of its metainfo's id

    def component_id(self, component):
        return identity()["TAVROLIN_APP_ID"] + self.COMPONENTS[component]

    def test_each_package_tree_validates(self):
        need("appstreamcli")
        for component in self.COMPONENTS:
            with self.subTest(component=component):
                result = subprocess.run(["appstreamcli", "validate-tree", "--no-net",
                                         InstalledPackages.root(component)],
                                        capture_output=True, text=True, timeout=120)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_provided_programs_and_translations_are_in_the_same_package(self):
        for component in self.COMPONENTS:
            root = InstalledPackages.root(component)
            info = metainfo(component, self.component_id(component))
            for binary in info.iterfind("provides/binary"):
                with self.subTest(component=component, binary=binary.text):
                    self.assertTrue(os.access(os.path.join(root, "usr", "bin", binary.text),
                                              os.X_OK))
            for translation in info.iterfind("translation[@type='qt']"):
                folder = InstalledPackages.share(component, translation.text, "translations")
                with self.subTest(component=component, translation=translation.text):
                    self.assertTrue(os.path.isdir(folder) and any(
                        f.startswith(translation.text + "_") and f.endswith(".qm")
                        for f in os.listdir(folder)))

    def test_names_and_addresses_are_those_of_the_identity_file(self):
        names = identity()
        urls = {"homepage": names["TAVROLIN_HOMEPAGE"],
                "bugtracker": names["TAVROLIN_BUGTRACKER"],
                "vcs-browser": names["TAVROLIN_VCS_BROWSER"]}
        gui_releases = None
        for component in self.COMPONENTS:
            info = metainfo(component, self.component_id(component))
            with self.subTest(component=component):
                self.assertEqual(info.findtext("id"), self.component_id(component))
                self.assertEqual({u.get("type"): u.text for u in info.iterfind("url")}, urls)
                self.assertEqual(info.findtext("developer_name"),
                                 names["TAVROLIN_MAINTAINER_NAME"])
                self.assertEqual(info.findtext("update_contact"),
                                 names["TAVROLIN_MAINTAINER_EMAIL"])
                self.assertLess(len(info.findtext("summary")), 60)
                releases = [(r.get("version"), r.get("date")) for r in info.iterfind(
                    "releases/release")]
                gui_releases = gui_releases or releases
                self.assertEqual(releases, gui_releases, "the releases differ")
        launchable = metainfo("gui", self.component_id("gui")).findtext("launchable")
        self.assertEqual(launchable, names["TAVROLIN_APP_ID"] + ".desktop")

    def test_screenshots_are_the_drawn_pictures_of_this_release(self):
        folder = os.path.join(SOURCE_DIR, "res", "screenshots")
        base = f"{identity()['TAVROLIN_RELEASE_FILES_URL']}/v{VERSION}/res/screenshots/"
        shown = set()
        for image in metainfo("gui", self.component_id("gui")).iterfind(
                "screenshots/screenshot/image"):
            name = image.text[len(base):]
            with self.subTest(image=image.text):
                self.assertTrue(image.text.startswith(base), f"not under {base}")
                path = os.path.join(folder, name)
                self.assertTrue(os.path.isfile(path), "not in res/screenshots")
                self.assertEqual(png_size(path), (int(image.get("width")),
                                                  int(image.get("height"))))
            shown.add(name)
        # What scripts/make-screenshots.sh draws is what the metainfo shows, no more.
        self.assertEqual(shown, set(os.listdir(folder)))


if __name__ == "__main__":
    unittest.main()
