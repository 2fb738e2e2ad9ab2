#!/usr/bin/python3
"""A loopback SMTP server for the integration tests (aiosmtpd).

Every accepted message is kept in OUTDIR as NNNN.eml (the bytes as received after the
DATA end mark, dot-stuffing removed) and NNNN.envelope (MAIL FROM, RCPT TO, whether TLS
was on, the login used). The chosen port is written to --port-file once the server listens.
"""

import argparse
import asyncio
import os
import signal
import ssl

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class RecordingHandler:
    def __init__(self, outdir, delay, refuse, reject, refuse_every):
        self.outdir = outdir
        self.delay = delay
        self.refuse = refuse
        self.reject = reject
        self.refuse_every = refuse_every
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.refuse_every:
            return self.refuse_every.replace("{address}", address)
        if self.refuse and self.refuse in address:
            return "550 5.1.1 No such user here"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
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
    server = await loop.create_server(lambda: SMTP(handler, **options), "127.0.0.1", 0)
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
    asyncio.run(serve(parser.parse_args()))


if __name__ == "__main__":
    main()
