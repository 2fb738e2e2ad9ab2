#!/usr/bin/python3
"""Reads mails the way software nobody on the project wrote reads them.

structure FILE...  parses each file with Python's email package in strict mode (a defect
                   raises) and prints one line per file: the MIME tree, as
                   type(child,child), then the decoded subject and From.
spam FILE...       runs SpamAssassin (spamassassin -t -L: local tests only, no network) over
                   each file and prints one line per file: the score, then the rules that
                   fired. Exits 77 when spamassassin is not installed.
"""

import email
import email.policy
import re
import shutil
import subprocess
import sys


def tree(part):
    kind = part.get_content_type()
    if part.is_multipart():
        return kind + "(" + ",".join(tree(p) for p in part.iter_parts()) + ")"
    # Every leaf must decode under its own charset and transfer encoding.
    if part.get_content_maintype() == "text":
        part.get_content()
    else:
        part.get_payload(decode=True)
    return kind


def structure(path):
    with open(path, "rb") as f:
        message = email.message_from_binary_file(f, policy=email.policy.strict)
    return "%s | %s | %s" % (tree(message), message["Subject"], message["From"])


def spam(path):
    with open(path, "rb") as f:
        report = subprocess.run(["spamassassin", "-t", "-L"], stdin=f, capture_output=True,
                                check=True).stdout.decode("utf-8", "replace")
    score = re.search(r"Content analysis details:\s+\((-?[0-9.]+) points", report)
    rules = re.findall(r"^\s*-?[0-9.]+\s+([A-Z0-9_]+)\s", report.split("Content analysis")[-1],
                       re.M)
    return "%s %s" % (score.group(1) if score else "?", " ".join(rules))


def main():
    mode, paths = sys.argv[1], sys.argv[2:]
    if mode == "spam" and not shutil.which("spamassassin"):
        print("spamassassin is not installed (Debian package spamassassin)")
        return 77
    for path in paths:
        print(structure(path) if mode == "structure" else spam(path))
    return 0


if __name__ == "__main__":
    sys.exit(main())
