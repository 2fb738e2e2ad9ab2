#!/usr/bin/python3
"""A loopback SMTP server for the integration tests (aiosmtpd).

Every accepted message is kept in OUTDIR as NNNN.eml (the bytes as received after the
DATA end mark, dot-stuffing removed) and NNNN.envelope (MAIL FROM, RCPT TO, whether TLS
was on, the login used). The chosen port is written to --port-file once the server listens.

Like aiosmtpd, it does not offer PIPELINING (a client must wait for every reply) unless
--pipelining is given (aiosmtpd reads pipelined commands in turn). It offers 8BITMIME, as
aiosmtpd does, unless --no-8bitmime is given: then it is a server that takes 7-bit mail only. A
server that
answers slowly: --hold holds every reply that long; --hold-mail holds one MAIL FROM reply once
in the server's life, the --hold-after'th of the connection that gets there first. --timeline
names a file that gets a line for each accepted message ("accept TIME CONNECTION") and for
the one hold ("hold-start TIME CONNECTION", "hold-end TIME CONNECTION").

--hold-data FIFO holds every reply to the end of a message's data (before the message is kept)
until the test lets it go by writing to FIFO: each "1" lets one go (one held now, or the next
to come), "r" every one, now and from then on. The timeline notes each reply that waits
("held TIME CONNECTION") and each connection's start and end ("connect", "close"), so a test
can act while a run waits at a known message and know when a killed client's connection is
gone (its held message is then dropped, never kept). A reply that finds the client's next
bytes there already, sent before the client could have read it, is noted as "early".
"""

import argparse
import asyncio
import os
import signal
import ssl
import time

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Timeline:
    def __init__(self, path):
        self.file = open(path, "a", buffering=1) if path else None

    def note(self, what, connection):
        if self.file:
            self.file.write("%s %.6f %d\n" % (what, time.time(), connection))


class DataHold:
    """The replies held by --hold-data, and the releases read from its FIFO."""

    def __init__(self, path, timeline):
        # Open for writing too, so the FIFO never reads as ended between the test's writes.
        self.fd = os.open(path, os.O_RDWR | os.O_NONBLOCK)
        self.timeline = timeline
        self.credits = 0
        self.released = False
        self.waiters = []
        asyncio.get_running_loop().add_reader(self.fd, self.take_releases)

    def take_releases(self):
        try:
            data = os.read(self.fd, 4096)
        except BlockingIOError:
            return
        for byte in data:
            if byte == ord("1"):
                self.credits += 1
            elif byte == ord("r"):
                self.released = True
        while self.waiters and (self.released or self.credits > 0):
            waiter = self.waiters.pop(0)
            if waiter.done():  # its connection is gone
                continue
            if not self.released:
                self.credits -= 1
            waiter.set_result(None)

    async def pass_message(self, connection):
        # Releases written before this message came count for it.
        self.take_releases()
        if self.released:
            return
        if self.credits > 0 and not self.waiters:
            self.credits -= 1
            return
        waiter = asyncio.get_running_loop().create_future()
        self.waiters.append(waiter)
        self.timeline.note("held", connection)
        await waiter


class HoldingSMTP(SMTP):
    """aiosmtpd's SMTP, answering each whole reply after options.hold seconds, and one MAIL
    FROM reply after options.hold_mail seconds."""

    connections = 0
    mail_hold_taken = False

    def __init__(self, handler, options, timeline, **kwargs):
        super().__init__(handler, **kwargs)
        self.options = options
        self.timeline = timeline
        HoldingSMTP.connections += 1
        self.number = HoldingSMTP.connections
        self.mails = 0
        handler.timeline = timeline

    def connection_made(self, transport):
        self.timeline.note("connect", self.number)
        super().connection_made(transport)

    def connection_lost(self, error):
        self.timeline.note("close", self.number)
        super().connection_lost(error)

    async def push(self, status):
        text = status.decode() if isinstance(status, bytes) else status
        last_line = len(text) < 4 or text[3] != "-"
        if self.options.no_8bitmime and text == "250-8BITMIME":
            return
        if self.options.pipelining and text.startswith("250 HELP"):  # EHLO's last line
            await super().push("250-PIPELINING")
        if self.options.hold and last_line:
            await asyncio.sleep(self.options.hold)
        if last_line and self._reader._buffer:
            self.timeline.note("early", self.number)
        await super().push(status)

    async def smtp_MAIL(self, arg):
        self.mails += 1
        if (self.options.hold_mail and not HoldingSMTP.mail_hold_taken
                and self.mails == self.options.hold_after):
            HoldingSMTP.mail_hold_taken = True
            self.timeline.note("hold-start", self.number)
            await asyncio.sleep(self.options.hold_mail)
            self.timeline.note("hold-end", self.number)
        self.session.connection_number = self.number
        await super().smtp_MAIL(arg)


class RecordingHandler:
    def __init__(self, outdir, delay, refuse, reject, refuse_every):
        self.outdir = outdir
        self.delay = delay
        self.refuse = refuse
        self.reject = reject
        self.refuse_every = refuse_every
        self.count = 0
        self.timeline = Timeline(None)
        self.hold = None

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.refuse_every:
            return self.refuse_every.replace("{address}", address)
        if self.refuse and self.refuse in address:
            return "550 5.1.1 No such user here"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.hold:
            await self.hold.pass_message(getattr(session, "connection_number", 0))
        if self.delay:
            await asyncio.sleep(self.delay)
        if self.reject and any(self.reject in rcpt for rcpt in envelope.rcpt_tos):
            return "554 5.7.1 Message refused: it looks like bulk mail to " + envelope.rcpt_tos[0]
        self.count += 1
        base = os.path.join(self.outdir, "%04d" % self.count)
        login = ""
        if session.authenticated and isinstance(session.auth_data, LoginPassword):
            login = session.auth_data.login.decode()
        with open(base + ".eml.part", "wb") as f:
            f.write(envelope.original_content)
        with open(base + ".envelope.part", "w") as f:
            f.write("MAIL FROM:%s\n" % envelope.mail_from)
            for rcpt in envelope.rcpt_tos:
                f.write("RCPT TO:%s\n" % rcpt)
            f.write("TLS:%s\n" % ("yes" if session.ssl else "no"))
            f.write("AUTH:%s\n" % login)
        os.rename(base + ".eml.part", base + ".eml")
        os.rename(base + ".envelope.part", base + ".envelope")
        self.timeline.note("accept", getattr(session, "connection_number", 0))
        return "250 Message accepted"


def make_authenticator(user, password):
    def authenticate(server, session, envelope, mechanism, auth_data):
        if isinstance(auth_data, LoginPassword):
            if auth_data.login.decode() == user and auth_data.password.decode() == password:
                return AuthResult(success=True, auth_data=auth_data)
        return AuthResult(success=False, handled=False)

    return authenticate


async def serve(args):
    os.makedirs(args.outdir, exist_ok=True)
    handler = RecordingHandler(args.outdir, args.delay, args.refuse, args.reject, args.refuse_every)
    options = {"hostname": "tavrolin-test-server"}
    if args.cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)
        options["tls_context"] = context
        options["require_starttls"] = True
    if args.user:
        options["authenticator"] = make_authenticator(args.user, args.password)
        options["auth_required"] = True
        options["auth_require_tls"] = bool(args.cert)

    loop = asyncio.get_running_loop()
    timeline = Timeline(args.timeline)
    if args.hold_data:
        handler.hold = DataHold(args.hold_data, timeline)
    server = await loop.create_server(lambda: HoldingSMTP(handler, args, timeline, **options),
                                      "127.0.0.1", 0)
    port = server.sockets[0].getsockname()[1]
    with open(args.port_file + ".part", "w") as f:
        f.write("%d\n" % port)
    os.rename(args.port_file + ".part", args.port_file)

    stop = loop.create_future()
    loop.add_signal_handler(signal.SIGTERM, stop.set_result, None)
    await stop
    server.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--outdir", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--user")
    parser.add_argument("--password")
    parser.add_argument("--delay", type=float, default=0.0)
    parser.add_argument("--refuse", default="")
    parser.add_argument("--reject", default="")
    # Every RCPT TO gets this reply, {address} standing for the recipient.
    parser.add_argument("--refuse-every", default="")
    parser.add_argument("--hold", type=float, default=0.0)
    parser.add_argument("--hold-mail", type=float, default=0.0)
    parser.add_argument("--hold-after", type=int, default=1)
    parser.add_argument("--hold-data")
    parser.add_argument("--timeline")
    parser.add_argument("--pipelining", action="store_true")
    parser.add_argument("--no-8bitmime", action="store_true")
    asyncio.run(serve(parser.parse_args()))


if __name__ == "__main__":
    main()
