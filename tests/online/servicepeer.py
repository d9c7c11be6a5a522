#!/usr/bin/python3
"""The online service as the tests see it: one HTTP server on 127.0.0.1.

  servicepeer.py start DIR   start it in the background; DIR/port.txt holds its port
  servicepeer.py stop DIR    stop it
  servicepeer.py serve DIR   run in the foreground

A request for /s/<scenario>/<anything> is answered from DIR/scenarios/<scenario>/: the operation is
the value of the query key "file" (GetInfo, ADLeave, ...) or else the last path segment, and
  <op>.reply   the body to send (200, with Content-Length)
  <op>.mode    optional misbehaviour, one line:
               "status N"      answer status N with the body
               "nolength"      no Content-Length; the body ends when the connection closes
               "stop-mid-body" announce twice the body's length, send the body, close
               "overlong"      announce half the body's length, send all of it
               "never"         read the request and never answer
               "redirect URL"  302 to URL
               "slow N"        N bytes of body in pieces of 4,096 every 40 ms
               "slow-read"     read the request body in pieces of 64 KiB every 50 ms
A missing <op>.reply is a 404. Each request is recorded as it arrived under
DIR/log/<scenario>/NNNN-<op>.body (the raw body) and .head (request line and headers), .head last.
"""
import http.server
import os
import re
import signal
import socketserver
import sys
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "kit"))
import peerprocess  # noqa: E402

LIFETIME = float(os.environ.get("SERVICEPEER_LIFETIME", "1800"))


def write_atomic(path, data):
    with open(path + ".tmp", "wb") as f:
        f.write(data)
    os.replace(path + ".tmp", path)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    counter = 0
    lock = threading.Lock()

    def log_message(self, *args):
        pass

    def do_GET(self):
        self.answer()

    def do_POST(self):
        self.answer()

    def read_body(self, slow=False):
        length = self.headers.get("Content-Length")
        if length is not None and slow:
            body = b""
            while len(body) < int(length):
                piece = self.rfile.read(min(65536, int(length) - len(body)))
                if not piece:
                    break
                body += piece
                time.sleep(0.05)
            return body
        if length is not None:
            return self.rfile.read(int(length))
        if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
            body = b""
            while True:
                size = int(self.rfile.readline().strip() or b"0", 16)
                if size == 0:
                    self.rfile.readline()
                    return body
                body += self.rfile.read(size)
                self.rfile.readline()
        return b""

    def answer(self):
        root = self.server.root
        parsed = urllib.parse.urlsplit(self.path)
        m = re.match(r"^/s/([A-Za-z0-9_-]+)(/.*)?$", parsed.path)
        if not m:
            self.read_body()
            return self.send(404, b"")
        scenario = m.group(1)
        query = urllib.parse.parse_qs(parsed.query)
        op = query.get("file", [""])[0] or os.path.basename(m.group(2) or "") or "index"
        op = re.sub(r"[^A-Za-z0-9._-]", "_", op)
        folder = os.path.join(root, "scenarios", scenario)
        mode_path = os.path.join(folder, op + ".mode")
        mode = open(mode_path).read().strip() if os.path.exists(mode_path) else ""
        body = self.read_body(slow=(mode == "slow-read"))
        log = os.path.join(root, "log", scenario)
        os.makedirs(log, exist_ok=True)
        with Handler.lock:
            Handler.counter += 1
            n = Handler.counter
        base = os.path.join(log, "%04d-%s" % (n, op))
        write_atomic(base + ".body", body)
        head = "%s\r\n%s" % (self.requestline, "".join("%s: %s\r\n" % kv for kv in self.headers.items()))
        write_atomic(base + ".head", head.encode("latin-1", "replace"))

        reply_path = os.path.join(folder, op + ".reply")
        reply = open(reply_path, "rb").read() if os.path.exists(reply_path) else None
        if mode == "never":
            time.sleep(30)
            self.close_connection = True
            return
        if mode.startswith("redirect "):
            self.send_response(302)
            self.send_header("Location", mode.split(" ", 1)[1])
            self.send_header("Content-Length", "0")
            self.send_header("Connection", "close")
            self.end_headers()
            self.close_connection = True
            return
        if mode.startswith("slow "):
            size = int(mode.split()[1])
            self.send_response(200)
            self.send_header("Content-Length", str(size))
            self.send_header("Connection", "close")
            self.end_headers()
            sent = 0
            try:
                while sent < size:
                    piece = min(4096, size - sent)
                    self.wfile.write(b"x" * piece)
                    self.wfile.flush()
                    sent += piece
                    time.sleep(0.04)
            except (BrokenPipeError, ConnectionResetError):
                pass
            self.close_connection = True
            return
        if reply is None:
            return self.send(404, b"not here")
        if mode.startswith("status "):
            return self.send(int(mode.split()[1]), reply)
        if mode == "nolength":
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(reply)
            self.close_connection = True
            return
        if mode == "overlong":
            self.send_response(200)
            self.send_header("Content-Length", str(len(reply) // 2))
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(reply)
            self.close_connection = True
            return
        if mode == "stop-mid-body":
            self.send_response(200)
            self.send_header("Content-Length", str(len(reply) * 2))
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(reply)
            self.wfile.flush()
            self.close_connection = True
            return
        self.send(200, reply)

    def send(self, status, body):
        self.send_response(status)
        self.send_header("Content-Type", "text/plain; charset=Shift_JIS")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)
        self.close_connection = True


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def serve(root):
    server = Server(("127.0.0.1", 0), Handler)
    server.root = root
    write_atomic(os.path.join(root, "port.txt"), b"%d\n" % server.server_address[1])
    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *a: stop.set())
    signal.signal(signal.SIGINT, lambda *a: stop.set())
    threading.Thread(target=server.serve_forever, daemon=True).start()
    stop.wait(LIFETIME)
    server.shutdown()
    server.server_close()


def prepare(root):
    os.makedirs(os.path.join(root, "scenarios"))


def main():
    return peerprocess.run(__file__, __doc__, serve, "port.txt", "service peer", prepare)


if __name__ == "__main__":
    sys.exit(main())
