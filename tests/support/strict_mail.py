#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads the mail in the file named by the argument with Python's email package in strict mode
(any defect raises) and prints what a reader makes of it, a line each:

  structure multipart/mixed(multipart/alternative(text/plain,text/html),application/pdf)
  part TYPE charset=C disposition=D filename=F content-id=ID   (one per leaf part)
  cid URL -> TYPE disposition=D filename=F     (each cid: link of an attribute or url() of the HTML)
  cid URL -> unresolved
"""
import email
import email.policy
import re
import sys


def structure(part):
    if part.is_multipart():
        return part.get_content_type() + "(" + ",".join(
            structure(p) for p in part.iter_parts()) + ")"
    return part.get_content_type()


def leaves(part):
    if part.is_multipart():
        for p in part.iter_parts():
            yield from leaves(p)
    else:
        yield part


def main():
    with open(sys.argv[1], "rb") as f:
        mail = email.message_from_bytes(f.read(), policy=email.policy.strict)
    for part in [mail, *mail.walk()]:
        for _, value in part.items():  # each header parsed, so a defect in one raises
            str(value)
    print("structure", structure(mail))
    by_cid = {}
    html = ""
    for part in leaves(mail):
        content = part.get_content()  # decoded by its charset and transfer encoding
        cid = part.get("Content-ID", "")
        print("part", part.get_content_type(),
              "charset=" + (part.get_param("charset") or ""),
              "disposition=" + (part.get_content_disposition() or ""),
              "filename=" + (part.get_filename() or ""),
              "content-id=" + str(cid))
        if cid:
            by_cid[str(cid).strip().strip("<>")] = part
        if part.get_content_type() == "text/html" and part.get_content_disposition() is None:
            html = content
    for url in re.findall(r"""(?<=["'=(])cid:([^"'\s>)]+)""", html, re.IGNORECASE):
        part = by_cid.get(url)
        if part is None:
            print("cid", url, "-> unresolved")
        else:
            print("cid", url, "->", part.get_content_type(),
                  "disposition=" + (part.get_content_disposition() or ""),
                  "filename=" + (part.get_filename() or ""))


if __name__ == "__main__":
    main()
