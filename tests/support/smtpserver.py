#!/usr/bin/python3
"""The real SMTP server the tests that send mail talk to.

One process serves several kinds of server, each on a free loopback port:

  plain     no encryption; it offers AUTH anyway, so a client that would send
            a password in the clear can be caught doing it
  starttls  STARTTLS, AUTH only after it
  tls       TLS from the first byte (the way servers on port 465 speak), AUTH
            LOGIN only (the STARTTLS server takes PLAIN first)
  refuse    refuses every recipient whose address holds "nobody"
  close     drops the connection when the message has been sent, before its reply
  silent    accepts connections and never says a word

It makes a throwaway authority and a server certificate signed by it (openssl),
prints one JSON line {"ports": {...}, "ca": path} when it listens, and runs
until its standard input closes. Every message taken is parsed with Python's
email package and written as message-NNNN.json into the output folder before
the server answers 250; every AUTH attempt and RCPT is logged in events.log.
"""

import argparse
import asyncio
import base64
import email
import email.policy
import json
import logging
import os
import ssl
import subprocess
import sys
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

USER = b"clubuser"
PASSWORD = b"Tee-Time 4 all!"


def make_certificates(folder):
    def openssl(*args):
        subprocess.run(["openssl", *args], check=True, capture_output=True)

    ca_key, ca = os.path.join(folder, "ca.key"), os.path.join(folder, "ca.pem")
    key, csr, cert = (os.path.join(folder, n) for n in ("server.key", "server.csr", "server.pem"))
    ext = os.path.join(folder, "server.ext")
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=Test Mail Authority",
            "-keyout", ca_key, "-out", ca)
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=localhost", "-keyout", key, "-out", csr)
    with open(ext, "w") as f:
        f.write("subjectAltName=DNS:localhost,IP:127.0.0.1\n")
    openssl("x509", "-req", "-in", csr, "-CA", ca, "-CAkey", ca_key, "-CAcreateserial", "-days", "2",
            "-extfile", ext, "-out", cert)
    return os.path.abspath(ca), cert, key


def describe(content):
    """What a mail reader makes of the message: headers, parts and defects."""
    msg = email.message_from_bytes(content, policy=email.policy.default)
    defects = []
    html = None
    attachments = []
    for part in msg.walk():
        defects += [type(d).__name__ for d in part.defects]
        for _, value in part.items():
            defects += [type(d).__name__ for d in getattr(value, "defects", ())]
        if part.is_multipart():
            continue
        if part.get_content_disposition() == "attachment":
            attachments.append({
                "filename": part.get_filename(),
                "contentId": part.get("Content-ID"),
                "contentType": part.get_content_type(),
                "data": base64.b64encode(part.get_payload(decode=True)).decode(),
            })
        elif part.get_content_type() == "text/html" and html is None:
            html = {
                "text": part.get_content(),
                "charset": part.get_content_charset(),
                "transferEncoding": part.get("Content-Transfer-Encoding"),
            }
    date = msg["Date"]
    lines = content.split(b"\r\n")
    return {
        "from": str(msg["From"]) if msg["From"] else None,
        "fromAddress": msg["From"].addresses[0].addr_spec if msg["From"] else None,
        "fromName": msg["From"].addresses[0].display_name if msg["From"] else None,
        "to": str(msg["To"]) if msg["To"] else None,
        "subject": str(msg["Subject"]) if msg["Subject"] is not None else None,
        "date": date.datetime.isoformat() if date is not None and date.datetime else None,
        "dateHasZone": bool(date is not None and date.datetime and date.datetime.tzinfo),
        "messageId": str(msg["Message-ID"]) if msg["Message-ID"] else None,
        "contentType": msg.get_content_type(),
        "boundary": msg.get_boundary(),
        "headerNames": list(msg.keys()),
        "defects": defects,
        "html": html,
        "attachments": attachments,
        "bareLineFeed": b"\n" in content.replace(b"\r\n", b""),
        "bareCarriageReturn": b"\r" in content.replace(b"\r\n", b""),
        "longestLine": max(len(line) for line in lines),
        "raw": base64.b64encode(content).decode(),
    }


def is_encrypted(server):
    """Whether the client's connection is encrypted: after STARTTLS, or TLS
    from the first byte, of which aiosmtpd's session knows nothing."""
    transport = server.transport
    return transport is not None and transport.get_extra_info("ssl_object") is not None


class Recorder:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    def event(self, mode, *words):
        with open(os.path.join(self.folder, "events.log"), "a") as f:
            f.write(" ".join([mode, *words]) + "\n")

    def message(self, mode, server, session, envelope):
        self.count += 1
        record = describe(envelope.original_content)
        record.update({
            "server": mode,
            "mailFrom": envelope.mail_from,
            "rcptTos": envelope.rcpt_tos,
            "authenticatedAs": session.auth_data.login.decode() if session.authenticated else None,
            "encrypted": is_encrypted(server),
        })
        path = os.path.join(self.folder, "message-%04d.json" % self.count)
        with open(path + ".part", "w") as f:
            json.dump(record, f)
        os.replace(path + ".part", path)


class Handler:
    def __init__(self, mode, recorder):
        self.mode = mode
        self.recorder = recorder

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        self.recorder.event(self.mode, "EHLO", hostname)
        session.host_name = hostname
        return responses

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.mode == "refuse" and "nobody" in address:
            self.recorder.event(self.mode, "RCPT-REFUSED", address)
            return "550 5.1.1 <%s>: Recipient address rejected" % address
        self.recorder.event(self.mode, "RCPT", address)
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.mode == "close":
            self.recorder.event(self.mode, "DATA-DROPPED")
            server.transport.abort()
            return "421 never seen"
        self.recorder.message(self.mode, server, session, envelope)
        return "250 2.0.0 Queued as %d" % self.recorder.count


def authenticator_for(mode, recorder):
    def authenticate(server, session, envelope, mechanism, auth_data):
        ok = isinstance(auth_data, LoginPassword) and auth_data.login == USER and auth_data.password == PASSWORD
        recorder.event(mode, "AUTH", mechanism, "accepted" if ok else "refused",
                       "encrypted" if is_encrypted(server) else "unencrypted")
        # Not "handled": the server itself answers 235 or 535.
        return AuthResult(success=ok, handled=False, auth_data=auth_data)
    return authenticate


async def serve(folder, certdir):
    ca, cert, key = make_certificates(certdir)
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    recorder = Recorder(folder)
    loop = asyncio.get_running_loop()
    ports = {}

    def smtp(mode, **options):
        return lambda: SMTP(Handler(mode, recorder), hostname="mail.test", **options)

    factories = {
        "plain": (smtp("plain", authenticator=authenticator_for("plain", recorder), auth_require_tls=False), None),
        "starttls": (smtp("starttls", tls_context=context, authenticator=authenticator_for("starttls", recorder)),
                     None),
        "tls": (smtp("tls", authenticator=authenticator_for("tls", recorder), auth_require_tls=False,
                     auth_exclude_mechanism=["PLAIN"]), context),
        "refuse": (smtp("refuse"), None),
        "close": (smtp("close"), None),
    }
    servers = []
    for mode, (factory, tls) in factories.items():
        server = await loop.create_server(factory, host="127.0.0.1", port=0, ssl=tls)
        servers.append(server)
        ports[mode] = server.sockets[0].getsockname()[1]

    async def say_nothing(reader, writer):
        recorder.event("silent", "CONNECTED")
        await reader.read()
        writer.close()

    silent = await asyncio.start_server(say_nothing, host="127.0.0.1", port=0)
    servers.append(silent)
    ports["silent"] = silent.sockets[0].getsockname()[1]

    print(json.dumps({"ports": ports, "ca": ca}), flush=True)

    stopped = loop.create_future()
    loop.add_reader(sys.stdin.fileno(), lambda: stopped.done() or (sys.stdin.buffer.read1(4096) or
                                                                    stopped.set_result(None)))
    await stopped
    for server in servers:
        server.close()


def main():
    # Refused handshakes and aiosmtpd's own deprecation notes are expected
    # here; the tests judge by what the client reports.
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)
    warnings.filterwarnings("ignore", message="Session.login_data is deprecated")
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True, help="folder for the messages taken and the event log")
    parser.add_argument("--certs", required=True, help="folder for the throwaway certificates")
    args = parser.parse_args()
    asyncio.run(serve(args.out, args.certs))


if __name__ == "__main__":
    main()
