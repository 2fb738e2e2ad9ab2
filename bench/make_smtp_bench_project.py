#!/usr/bin/python3
"""Writes the throughput benchmark's project: COUNT records (all selected), a message of
about 2 KB once merged, and a settings file pointing at 127.0.0.1:PORT with CONNECTIONS
parallel connections (default 1).

usage: make_smtp_bench_project.py DIR COUNT PORT [CONNECTIONS]
"""

import os
import sys


def main():
    folder, count, port = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    connections = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "list.txt"), "w") as f:
        f.write("First\tLast\tEmail\tCity\n")
        for i in range(count):
            f.write("First%d\tLast%d\tuser%d@example.com\tCity%d\n" % (i, i, i, i % 97))
    paragraph = ("This is the monthly letter for [[First]] [[Last]] of [[City]]. It is long "
                 "enough to make the mail about two kilobytes, as a real one would be.\r\n")
    body = "Dear [[First]],\r\n\r\n" + paragraph * 13 + "\r\nRegards,\r\nThe sender\r\n"
    with open(os.path.join(folder, "message.txt"), "w", newline="") as f:
        f.write("To: \nFrom:  \nSubject: Monthly letter\nAttachment: \n" + body)
    with open(os.path.join(folder, "bench.prh"), "wb") as f:
        f.write(b"\x80" * count + b"\0" * (32000 - count))
    with open(os.path.join(folder, "bench.prj"), "w") as f:
        f.write("[Settings]\nMessageFile=message.txt\nDBFile=list.txt\nDBFileType=0\n"
                "EmailFieldString=Email\nEmailFieldIndex=2\nHelperFile=bench.prh\n"
                "LastIndexSent=0\n")
    with open(os.path.join(folder, "settings.ini"), "w") as f:
        f.write("[Settings]\nRealName=Bench Sender\nReturnAddress=bench@example.com\n"
                "SMTPServer=127.0.0.1\nSMTPPort=%d\nSMTPSecurity=none\nSMTPConnections=%d\n"
                "Log=0\n" % (port, connections))


if __name__ == "__main__":
    main()
