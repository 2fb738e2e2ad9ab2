"""The Debian source package against the files it must agree with: the names and addresses of
packaging/identity, the packages scripts/install-deps.sh installs for building, and the
project's version. debian/ cannot read those files, so a change on one side fails here until
the other follows.

Run by ctest with the sources and the version named in the environment (see CMakeLists.txt).
"""

import os
import re
import shlex
import unittest

SOURCE_DIR = os.environ.get("TAVROLIN_SOURCE_DIR", "")

# Installed by scripts/install-deps.sh but not build dependencies: build-essential is implied
# for every Debian build (lintian rejects it in Build-Depends); the others only serve the
# programs at run time or the tests, which the package build leaves out.
NOT_BUILD_DEPENDS = {"build-essential", "fonts-dejavu-core", "qt6-translations-l10n"}


def read(*path):
    with open(os.path.join(SOURCE_DIR, *path), encoding="utf-8") as f:
        return f.read()


def identity():
    values = {}
    for line in read("packaging", "identity").splitlines():
        for word in shlex.split(line, comments=True):
            key, _, value = word.partition("=")
            values[key] = value
    return values


def deb822(text):
    """The paragraphs of a control-style file as dictionaries, continuation lines joined."""
    paragraphs = []
    for block in re.split(r"\n\s*\n", text.strip()):
        fields = {}
        key = None
        for line in block.splitlines():
            if line.startswith("#"):
                continue
            if line[:1] in (" ", "\t") and key:
                fields[key] += "\n" + line.strip()
            else:
                key, _, value = line.partition(":")
                fields[key] = value.strip()
        paragraphs.append(fields)
    return paragraphs


def package_names(relations):
    """The package names of a relation field, alternatives and versions dropped."""
    names = set()
    for relation in relations.replace("\n", " ").split(","):
        for alternative in relation.split("|"):
            name = alternative.split("(")[0].strip()
            if name:
                names.add(name)
    return names


class IdentityTest(unittest.TestCase):
    def test_debian_files_state_the_identity(self):
        ident = identity()
        maintainer = f'{ident["TAVROLIN_MAINTAINER_NAME"]} <{ident["TAVROLIN_MAINTAINER_EMAIL"]}>'
        source = deb822(read("debian", "control"))[0]
        copyright_header = deb822(read("debian", "copyright"))[0]
        metadata = dict(line.split(": ", 1) for line in read("debian", "upstream", "metadata")
                        .splitlines() if line.strip())
        cases = [
            ("debian/control", "Maintainer", source, maintainer),
            ("debian/control", "Homepage", source, ident["TAVROLIN_HOMEPAGE"]),
            ("debian/control", "Vcs-Browser", source, ident["TAVROLIN_VCS_BROWSER"]),
            ("debian/control", "Vcs-Git", source, ident["TAVROLIN_VCS_GIT"]),
            ("debian/copyright", "Upstream-Contact", copyright_header, maintainer),
            ("debian/copyright", "Source", copyright_header, ident["TAVROLIN_HOMEPAGE"]),
            ("debian/upstream/metadata", "Bug-Database", metadata, ident["TAVROLIN_BUGTRACKER"]),
            ("debian/upstream/metadata", "Bug-Submit", metadata,
             ident["TAVROLIN_BUGTRACKER"] + "/new"),
            ("debian/upstream/metadata", "Repository", metadata, ident["TAVROLIN_VCS_GIT"]),
            ("debian/upstream/metadata", "Repository-Browse", metadata,
             ident["TAVROLIN_VCS_BROWSER"]),
        ]
        for name, field, fields, expected in cases:
            with self.subTest(file=name, field=field):
                self.assertEqual(fields.get(field), expected)

    def test_watch_file_looks_at_the_homepage_tags(self):
        watch = read("debian", "watch")
        self.assertRegex(watch, r"^version=4\n")
        self.assertIn(identity()["TAVROLIN_HOMEPAGE"] + "/tags ", watch)


class BuildDependsTest(unittest.TestCase):
    def test_build_depends_are_what_install_deps_installs_for_building(self):
        script = read("scripts", "install-deps.sh")
        base = re.search(r"^packages=\(\n(.*?)^\)", script, re.MULTILINE | re.DOTALL)
        self.assertIsNotNone(base, "no packages=( ... ) list in install-deps.sh")
        installed = set(base.group(1).split()) - NOT_BUILD_DEPENDS
        build_depends = package_names(deb822(read("debian", "control"))[0]["Build-Depends"])
        build_depends.discard("debhelper-compat")
        self.assertEqual(sorted(installed - build_depends), [], "missing from Build-Depends")
        self.assertEqual(sorted(build_depends - installed), [], "not installed by install-deps.sh")


class DebianVersionTest(unittest.TestCase):
    def test_newest_debian_revision_packages_the_project_version(self):
        top = re.match(r"tavrolin \(([^)]+)\) ", read("debian", "changelog"))
        self.assertIsNotNone(top, "debian/changelog does not start with a tavrolin entry")
        upstream, _, revision = top.group(1).rpartition("-")
        self.assertEqual(upstream, os.environ["TAVROLIN_VERSION"])
        self.assertRegex(revision, r"^[0-9]+$")


if __name__ == "__main__":
    unittest.main()
