#!/usr/bin/python3
"""SMTP peers for the mail tests, all on 127.0.0.1.

  mailpeer.py start DIR   start the peers in the background; DIR/ports.txt lists "name port"
  mailpeer.py stop DIR    stop them
  mailpeer.py serve DIR   run in the foreground

"real" is aiosmtpd. Each message it accepts is parsed with Python's email package and
written out under DIR/real/<sender>/ (see store_message) so the Windows side can compare.
The other peers are scripted servers for refusals and misbehaviour; each connection's
dialogue is logged to DIR/scripted/<peer>-<sender>.log when it ends.
"""
import asyncio
import datetime
import email
import email.policy
import email.utils
import os
import re
import signal
import socket
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "kit"))
import peerprocess  # noqa: E402

from aiosmtpd.smtp import SMTP

LIFETIME = float(os.environ.get("MAILPEER_LIFETIME", "1800"))  # never outlive a run by much


def safe_name(address):
    return re.sub(r"[^A-Za-z0-9.@_-]", "_", address) or "_"


def write(path, data):
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("utf-8"))


def store_message(folder, mail_from, rcpt_tos, raw):
    """raw.eml: the data as received (dots unstuffed); envelope.txt; and the decoded parts:
    subject.utf8, from/to/cc.txt (one address a line), date.txt, body.utf8,
    att-N.name (UTF-8), att-N.type, att-N.bin, defects.txt, and done last."""
    os.makedirs(folder, exist_ok=True)
    write(os.path.join(folder, "raw.eml"), raw)
    write(os.path.join(folder, "envelope.txt"),
          "MAIL FROM:%s\n" % mail_from + "".join("RCPT TO:%s\n" % r for r in rcpt_tos))
    if mail_from.startswith("bench"):
        write(os.path.join(folder, "done"), "%d\n" % len(raw))
        return
    msg = email.message_from_bytes(raw, policy=email.policy.default)
    defects = [repr(d) for d in msg.defects]
    write(os.path.join(folder, "subject.utf8"), str(msg.get("Subject", "")))
    for field in ("From", "To", "CC"):
        addresses = msg.get_all(field, [])
        pairs = email.utils.getaddresses([str(a) for a in addresses])
        names = [str(a) for a in addresses]
        write(os.path.join(folder, field.lower() + ".txt"), "".join(p[1] + "\n" for p in pairs))
        write(os.path.join(folder, field.lower() + ".header"), "\n".join(names))
    date = msg.get("Date")
    skew = "none"
    if date is not None and date.datetime is not None and date.datetime.tzinfo is not None:
        now = datetime.datetime.now(datetime.timezone.utc)
        skew = "%d" % abs((now - date.datetime).total_seconds())
    zone = str(date).rsplit(" ", 1)[-1] if date is not None else ""
    write(os.path.join(folder, "date.txt"), "%s\n%s\n%s\n" % (date, zone, skew))
    body = msg.get_body(preferencelist=("plain",))
    text = body.get_content().replace("\r\n", "\n") if body is not None else ""
    write(os.path.join(folder, "body.utf8"), text)
    write(os.path.join(folder, "body.charset"), body.get_content_charset() if body is not None else "")
    index = 0
    for part in msg.iter_attachments():
        defects += [repr(d) for d in part.defects]
        write(os.path.join(folder, "att-%d.name" % index), part.get_filename() or "")
        write(os.path.join(folder, "att-%d.type" % index), part.get_content_type())
        write(os.path.join(folder, "att-%d.bin" % index), part.get_payload(decode=True) or b"")
        index += 1
    write(os.path.join(folder, "attachments.txt"), "%d\n" % index)
    write(os.path.join(folder, "multipart.txt"), "%d\n" % msg.is_multipart())
    write(os.path.join(folder, "defects.txt"), "".join(d + "\n" for d in defects))
    write(os.path.join(folder, "done"), "ok\n")


class RealHandler:
    def __init__(self, root):
        self.root = root

    async def handle_DATA(self, server, session, envelope):
        folder = os.path.join(self.root, "real", safe_name(envelope.mail_from))
        store_message(folder, envelope.mail_from, envelope.rcpt_tos, envelope.original_content)
        return "250 OK stored"


class Dialogue:
    """One scripted connection: reads command lines, logs them, answers by the peer's rules."""

    def __init__(self, root, peer, reader, writer):
        self.root, self.peer, self.reader, self.writer = root, peer, reader, writer
        self.log = []
        self.sender = "unknown"
        self.rcpt_count = 0

    async def say(self, text):
        self.log.append("S: " + text.replace("\r\n", "\\r\\n"))
        self.writer.write(text.encode("ascii"))
        await self.writer.drain()

    async def read_line(self):
        line = await self.reader.readline()
        if not line:
            return None
        self.log.append("C: " + line.decode("latin-1").rstrip("\r\n"))
        return line

    async def read_data(self):
        raw = bytearray()
        while True:
            line = await self.reader.readline()
            if not line:
                return None
            if line == b".\r\n":
                return bytes(raw)
            raw += line

    def save(self):
        folder = os.path.join(self.root, "scripted")
        os.makedirs(folder, exist_ok=True)
        name = "%s-%s" % (self.peer, safe_name(self.sender))
        write(os.path.join(folder, name + ".log.tmp"), "\n".join(self.log) + "\n")
        os.replace(os.path.join(folder, name + ".log.tmp"), os.path.join(folder, name + ".log"))

    async def run(self):
        try:
            await self.script()
        except (ConnectionError, asyncio.IncompleteReadError):
            self.log.append("-- connection lost")
        finally:
            self.log.append("-- end")
            self.save()
            self.writer.close()

    async def script(self):
        peer = self.peer
        if peer == "silent":                 # accepts and never says a word
            while await self.reader.read(4096):
                pass
            return
        if peer == "multiline":              # the whole greeting in one packet, one line longer than 512
            await self.say("220-peer.test first line\r\n220-" + "long " * 150 + "\r\n220-third line\r\n220 ready\r\n")
        else:
            await self.say("220 peer.test ready\r\n")
        if peer == "close-after-greeting":
            await self.read_line()
            return
        while True:
            line = await self.read_line()
            if line is None:
                return
            verb = line[:4].upper()
            if verb == b"HELO":
                if peer == "multiline":
                    await self.say("250-peer.test hello\r\n250 nice to meet you\r\n")
                else:
                    await self.say("250 peer.test\r\n")
            elif verb == b"MAIL":
                m = re.search(rb"<([^>]*)>", line)
                self.sender = m.group(1).decode("latin-1") if m else "unknown"
                await self.say("250 sender ok\r\n")
            elif verb == b"RCPT":
                self.rcpt_count += 1
                if peer == "refuse-second" and self.rcpt_count == 2:
                    await self.say("550 5.1.1 no such user\r\n")
                else:
                    await self.say("250 recipient ok\r\n")
            elif verb == b"DATA":
                await self.say("354 go ahead\r\n")
                if peer == "stall-data":     # stops reading: the client's writes back up
                    self.save()
                    await asyncio.sleep(LIFETIME)
                    return
                raw = await self.read_data()
                if raw is None:
                    return
                folder = os.path.join(self.root, "scripted")
                os.makedirs(folder, exist_ok=True)
                write(os.path.join(folder, "%s-%s.data" % (peer, safe_name(self.sender))), raw)
                await self.say("250 message ok\r\n")
            elif verb == b"QUIT":
                await self.say("221 bye\r\n")
                return
            else:
                await self.say("500 what\r\n")


def stuck_listener():
    """A listener whose accept queue is full, so a connect to it never completes."""
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(0)
    fillers = []
    for _ in range(3):
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        s.setblocking(False)
        try:
            s.connect(listener.getsockname())
        except BlockingIOError:
            pass
        fillers.append(s)
    time.sleep(0.2)
    return listener, fillers


async def serve(root):
    loop = asyncio.get_running_loop()
    ports = {}
    handler = RealHandler(root)
    real = await loop.create_server(
        lambda: SMTP(handler, hostname="peer.test", data_size_limit=64 * 1024 * 1024), "127.0.0.1", 0)
    ports["real"] = real.sockets[0].getsockname()[1]
    servers = [real]
    for peer in ("refuse-second", "multiline", "silent", "close-after-greeting", "stall-data"):
        async def on_connect(reader, writer, peer=peer):
            await Dialogue(root, peer, reader, writer).run()
        server = await asyncio.start_server(on_connect, "127.0.0.1", 0)
        ports[peer] = server.sockets[0].getsockname()[1]
        servers.append(server)
    listener, fillers = stuck_listener()
    ports["no-accept"] = listener.getsockname()[1]
    # a port nobody listens on
    probe = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    probe.bind(("127.0.0.1", 0))
    ports["closed"] = probe.getsockname()[1]
    probe.close()

    write(os.path.join(root, "ports.tmp"), "".join("%s %d\n" % kv for kv in ports.items()))
    os.replace(os.path.join(root, "ports.tmp"), os.path.join(root, "ports.txt"))
    stop = asyncio.Event()
    loop.add_signal_handler(signal.SIGTERM, stop.set)
    loop.add_signal_handler(signal.SIGINT, stop.set)
    try:
        await asyncio.wait_for(stop.wait(), LIFETIME)
    except asyncio.TimeoutError:
        pass
    for server in servers:
        server.close()
    listener.close()
    for s in fillers:
        s.close()


def main():
    return peerprocess.run(__file__, __doc__, lambda root: asyncio.run(serve(root)), "ports.txt", "mail peers")


if __name__ == "__main__":
    sys.exit(main())
