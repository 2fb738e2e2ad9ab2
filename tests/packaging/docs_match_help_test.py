"""The manual pages and the bash, zsh and fish completions against the programs' --help: every
command, option, option value, exit code and environment variable that the programs name must
be there, so none of them falls behind when a command or option is added.

Run by ctest with the programs, the configured manual pages and the sources named in the
environment (see CMakeLists.txt); one shell's completion at a time when a class is named:
    python3 docs_match_help_test.py BashCompletionTest
"""

import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest
from email.utils import parsedate_to_datetime

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from help_text import ManPage, mentions, program_help  # noqa: E402

SOURCE_DIR = os.environ.get("TAVROLIN_SOURCE_DIR", "")
MAN_DIR = os.environ.get("TAVROLIN_MAN_DIR", "")
COMPLETION_DIR = os.path.join(SOURCE_DIR, "completion")
# Program name -> the built program; the desktop program only when it is built.
PROGRAMS = {name: path for name, path in (("tavrolin-cli", os.environ.get("TAVROLIN_CLI")),
                                           ("tavrolin", os.environ.get("TAVROLIN_GUI"))) if path}


def without_display():
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    return env


class ProgramInterface:
    """What one program offers on its command line, as its --help tells it."""

    def __init__(self, name):
        self.name = name
        self.top = program_help(PROGRAMS[name])
        self.commands = {c: program_help(PROGRAMS[name], c) for c in self.top.commands}

    def all_helps(self):
        return [self.top, *self.commands.values()]


_interfaces = {}


def interface(name):
    if name not in _interfaces:
        _interfaces[name] = ProgramInterface(name)
    return _interfaces[name]


def long_names(option):
    return [n for n in option.names if n.startswith("--")]


class VersionWithoutDisplayTest(unittest.TestCase):
    def test_help_and_version_answer_without_a_display(self):
        for name, path in PROGRAMS.items():
            for argument, expected in (("--version", f"{name} {os.environ['TAVROLIN_VERSION']}\n"),
                                       ("--help", None), ("-h", None)):
                with self.subTest(program=name, argument=argument):
                    result = subprocess.run([path, argument], capture_output=True, text=True,
                                            env=without_display(), timeout=30)
                    self.assertEqual(result.returncode, 0, result.stderr)
                    if expected is not None:
                        self.assertEqual(result.stdout, expected)
                    else:
                        self.assertIn(f"Usage: {name}", result.stdout)


class ManPageTest(unittest.TestCase):
    def page(self, name):
        return ManPage(os.path.join(MAN_DIR, f"{name}.1"))

    def test_every_option_before_the_command_has_an_entry(self):
        for name in PROGRAMS:
            tags = " ".join(ManPage.tags(self.page(name).sections["OPTIONS"]))
            for option in interface(name).top.options:
                for spelling in option.names:
                    with self.subTest(program=name, option=spelling):
                        self.assertTrue(mentions(tags, spelling), "no .TP entry in OPTIONS")

    def test_usage_line_and_synopsis_name_every_argument(self):
        for name in PROGRAMS:
            top = interface(name).top
            usage = re.search(r"^Usage: (.*)$", top.text, re.MULTILINE).group(1)
            synopsis = " ".join(self.page(name).sections["SYNOPSIS"])
            for positional in top.positionals:
                with self.subTest(program=name, positional=positional):
                    self.assertTrue(mentions(usage, positional), "not in the usage line")
                    self.assertTrue(mentions(synopsis, positional), "not in SYNOPSIS")

    def test_every_command_has_a_subsection_with_its_options_and_values(self):
        for name in PROGRAMS:
            page = self.page(name)
            for command, help_ in interface(name).commands.items():
                with self.subTest(program=name, command=command):
                    self.assertIn(command, page.subsections, "no .SS subsection")
                lines = page.subsections.get(command, [])
                tags = " ".join(ManPage.tags(lines))
                body = " ".join(lines)
                for option in help_.options:
                    for spelling in long_names(option):
                        if spelling == "--help":  # told once, under OPTIONS
                            continue
                        with self.subTest(program=name, command=command, option=spelling):
                            self.assertTrue(mentions(tags, spelling), "no .TP entry")
                        for value in option.choices:
                            with self.subTest(program=name, option=spelling, value=value):
                                self.assertTrue(mentions(body, value), "value not described")

    def test_every_exit_code_and_environment_variable_has_an_entry(self):
        for name in PROGRAMS:
            page = self.page(name)
            codes = {int(t.split()[-1]) for t in ManPage.tags(page.sections["EXIT STATUS"])
                     if re.fullmatch(r"\.B \d+", t)}
            variables = " ".join(ManPage.tags(page.sections.get("ENVIRONMENT", [])))
            for help_ in interface(name).all_helps():
                for code in help_.exit_codes():
                    with self.subTest(program=name, exit_code=code):
                        self.assertIn(code, codes)
                for variable in help_.environment_variables():
                    with self.subTest(program=name, variable=variable):
                        self.assertTrue(mentions(variables, variable))


class CompletionContract:
    """The same checks for every shell; a subclass says how its shell completes a line."""

    shell = None

    def complete(self, program, words, cwd=None):
        """The words offered for the last of words (the one being typed)."""
        raise NotImplementedError

    def offered(self, program, words, cwd=None):
        return {w.rstrip("/") for w in self.complete(program, words, cwd)}

    def setUp(self):
        if shutil.which(self.shell) is None:
            self.fail(f"{self.shell} is not installed (scripts/install-deps.sh --tests)")

    def test_commands_and_options_before_the_command(self):
        for name in PROGRAMS:
            top = interface(name).top
            with self.subTest(program=name, typed="--"):
                expected = {n for o in top.options for n in long_names(o)}
                self.assertLessEqual(expected, self.offered(name, ["--"]))
            if top.commands:
                with self.subTest(program=name, typed=""):
                    self.assertLessEqual(set(top.commands), self.offered(name, [""]))

    def test_each_command_offers_its_options_and_their_values(self):
        for name in PROGRAMS:
            for command, help_ in interface(name).commands.items():
                # A project named first, as one usually types it.
                before = [command, "x.prj"] if "PROJECT" in help_.positionals else [command]
                with self.subTest(program=name, command=command):
                    expected = {n for o in help_.options for n in long_names(o)}
                    self.assertLessEqual(expected, self.offered(name, [*before, "--"]))
                for option in help_.options:
                    if not option.choices:
                        continue
                    with self.subTest(program=name, command=command, option=option.names):
                        offered = self.offered(name, [*before, long_names(option)[0], ""])
                        self.assertEqual(set(option.choices), offered)

    def test_project_arguments_offer_project_files_and_folders_only(self):
        with tempfile.TemporaryDirectory() as folder:
            for file in ("news.prj", "contacts.txt"):
                open(os.path.join(folder, file), "w").close()
            os.mkdir(os.path.join(folder, "archive"))
            for name in PROGRAMS:
                helps = {None: interface(name).top, **interface(name).commands}
                for command, help_ in helps.items():
                    if "PROJECT" not in help_.positionals:
                        continue
                    with self.subTest(program=name, command=command):
                        words = [command, ""] if command else [""]
                        self.assertEqual({"news.prj", "archive"},
                                         self.offered(name, words, cwd=folder))


class BashCompletionTest(CompletionContract, unittest.TestCase):
    shell = "bash"

    def complete(self, program, words, cwd=None):
        script = (f"source {shlex.quote(os.path.join(COMPLETION_DIR, 'bash', program))}\n"
                  f"COMP_WORDS=({' '.join(shlex.quote(w) for w in [program, *words])})\n"
                  f"COMP_CWORD={len(words)}\n"
                  f"completer=$(complete -p {program}); completer=${{completer##*-F }}; ${{completer%% *}}\n"
                  'printf "%s\\n" "${COMPREPLY[@]}"\n')
        result = subprocess.run(["bash", "--norc", "--noprofile", "-c", script], cwd=cwd,
                                capture_output=True, text=True, timeout=30, check=True)
        return [w for w in result.stdout.splitlines() if w]


class FishCompletionTest(CompletionContract, unittest.TestCase):
    shell = "fish"

    def complete(self, program, words, cwd=None):
        line = " ".join([program, *(shlex.quote(w) if w else "" for w in words)])
        result = subprocess.run(
            ["fish", "--no-config", "-c", "source $argv[1]; complete -C $argv[2]",
             os.path.join(COMPLETION_DIR, "fish", f"{program}.fish"), line],
            cwd=cwd, capture_output=True, text=True, timeout=30, check=True)
        return [w.split("\t")[0] for w in result.stdout.splitlines() if w]


class ZshCompletionTest(CompletionContract, unittest.TestCase):
    shell = "zsh"

    def complete(self, program, words, cwd=None):
        line = " ".join([program, *(shlex.quote(w) if w else "" for w in words)])
        harness = os.path.join(os.path.dirname(os.path.abspath(__file__)), "zsh_complete.zsh")
        result = subprocess.run(["zsh", "-f", harness, os.path.join(COMPLETION_DIR, "zsh"), line],
                                cwd=cwd, capture_output=True, text=True, timeout=60, check=True)
        return [w for w in result.stdout.splitlines() if w]


class ReleaseNotesTest(unittest.TestCase):
    """The newest release in the metainfo and in the Debian changelog is the project's version,
    of the same day."""

    def test_newest_release_is_the_project_version(self):
        with open(os.path.join(SOURCE_DIR, "res", "io.github.tavrolin.Tavrolin.metainfo.xml"),
                  encoding="utf-8") as f:
            release = re.search(r'<release version="([^"]+)" date="([^"]+)"', f.read())
        with open(os.path.join(SOURCE_DIR, "packaging", "changelog"), encoding="utf-8") as f:
            changelog = f.read()
        top = re.match(r"tavrolin \(([^)]+)\)", changelog)
        trailer = re.search(r"^ -- .+?  (.+)$", changelog, re.MULTILINE)
        version = os.environ["TAVROLIN_VERSION"]
        self.assertEqual(release.group(1), version, "metainfo")
        self.assertEqual(top.group(1), version, "changelog")
        self.assertEqual(parsedate_to_datetime(trailer.group(1)).date().isoformat(),
                         release.group(2), "changelog and metainfo dates")


if __name__ == "__main__":
    unittest.main()
