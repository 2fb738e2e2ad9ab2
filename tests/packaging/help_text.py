"""Reads the --help output of the programs (CLI11's layout, which tavrolin's own help follows)
and the manual page sources, for the tests that hold the manual pages and the shell
completions against the programs."""

import re
import subprocess
from dataclasses import dataclass, field


@dataclass
class Option:
    names: list  # every spelling, such as ["-h", "--help"]
    choices: list = field(default_factory=list)  # the values it accepts, when it names them


@dataclass
class Help:
    text: str
    options: list = field(default_factory=list)
    positionals: list = field(default_factory=list)
    commands: list = field(default_factory=list)

    def exit_codes(self):
        """The numbers after "Exit codes:", such as 0, 1 and 2 in "Exit codes: 0 done, 1 ..."."""
        codes = set()
        for part in re.findall(r"Exit codes:(.*)", self.text):
            codes.update(int(n) for n in re.findall(r"(?:^|[;,])\s*(\d+)\s", part))
        return codes

    def environment_variables(self):
        return set(re.findall(r"\b[A-Z][A-Z0-9]*(?:_[A-Z0-9]+)+\b", self.text))


def _choices(usage):
    """The values named by an option's type: "tab|comma|odbc" or "TEXT:{none,tls}"."""
    braces = re.search(r"\{([^}]*)\}", usage)
    if braces:
        return [value.strip() for value in braces.group(1).split(",")]
    first = usage.split(" ")[0] if usage else ""
    return first.split("|") if "|" in first else []


def parse_help(text):
    help_ = Help(text)
    section = None
    for line in text.splitlines():
        if re.fullmatch(r"[A-Za-z]+:", line):
            section = line[:-1]
            continue
        entry = re.fullmatch(r"  (\S+)(.*)", line)
        if not entry:
            # A footer line ends the section; blank lines and wrapped descriptions do not.
            if line and not line.startswith(" "):
                section = None
            continue
        name, rest = entry.groups()
        usage = re.split(r"\s{2,}", rest.strip())[0] if rest.strip() else ""
        if section == "Options":
            help_.options.append(Option(name.split(","), _choices(usage)))
        elif section == "Positionals":
            help_.positionals.append(name)
        elif section == "Subcommands":
            help_.commands.append(name)
    return help_


def program_help(program, *words):
    result = subprocess.run([program, *words, "--help"], capture_output=True, text=True,
                            timeout=30, check=True)
    return parse_help(result.stdout)


class ManPage:
    """A manual page source split into its sections (.SH) and subsections (.SS), with font
    changes and escapes taken out so "\\fB\\-\\-list\\fR" reads "--list"."""

    def __init__(self, path):
        self.sections = {}  # title -> list of lines
        self.subsections = {}  # first word of the title -> list of lines
        current = None
        with open(path, encoding="utf-8") as source:
            for raw in source:
                line = self._plain(raw.rstrip("\n"))
                if line.startswith('.\\"'):
                    continue
                heading = re.match(r"\.(SH|SS)\s+(.*)", line)
                if heading:
                    title = heading.group(2).strip().strip('"')
                    if heading.group(1) == "SH":
                        current = self.sections.setdefault(title, [])
                    else:
                        current = self.subsections.setdefault(title.split()[0], [])
                    continue
                if current is not None:
                    current.append(line)

    @staticmethod
    def _plain(line):
        line = re.sub(r"\\f[BIRP]", "", line)
        return line.replace("\\-", "-").replace("\\&", "").replace("\\e", "\\")

    @staticmethod
    def tags(lines):
        """The tag lines of the .TP paragraphs: what each entry describes."""
        return [lines[i + 1] for i, line in enumerate(lines[:-1]) if line.startswith(".TP")]


def mentions(text, word):
    """word stands on its own in text (so --log does not count inside --login)."""
    return re.search(r"(?<![\w-])" + re.escape(word) + r"(?![\w-])", text) is not None
