"""Start, stop and serve a test peer as a background process: the shared half of the peer scripts.

A peer script calls run(__file__, __doc__, serve, ready, name, prepare): "start DIR" runs
"<script> serve DIR" detached and waits for DIR/<ready>, whose text it prints; "stop DIR" ends it.
"""
import os
import shutil
import signal
import subprocess
import sys
import time


def _write(path, text):
    with open(path, "w") as f:
        f.write(text)


def start(script, root, ready, name, prepare):
    stop(root)
    shutil.rmtree(root, ignore_errors=True)
    os.makedirs(root)
    if prepare:
        prepare(root)
    with open(os.path.join(root, "peer.out"), "wb") as out, open(os.devnull, "rb") as devnull:
        child = subprocess.Popen([sys.executable, os.path.abspath(script), "serve", root],
                                 stdin=devnull, stdout=out, stderr=subprocess.STDOUT, start_new_session=True)
    _write(os.path.join(root, "peer.pid"), "%d\n" % child.pid)
    deadline = time.time() + 30
    while time.time() < deadline:
        if os.path.exists(os.path.join(root, ready)):
            sys.stdout.write(open(os.path.join(root, ready)).read())
            return 0
        if child.poll() is not None:
            break
        time.sleep(0.05)
    sys.stderr.write("%s did not start\n" % name)
    sys.stderr.write(open(os.path.join(root, "peer.out"), errors="replace").read())
    return 1


def stop(root):
    pid_file = os.path.join(root, "peer.pid")
    if not os.path.exists(pid_file):
        return 0
    pid = int(open(pid_file).read().strip() or "0")
    os.remove(pid_file)
    if pid <= 0:
        return 0
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        return 0
    for _ in range(100):
        try:
            os.kill(pid, 0)
        except ProcessLookupError:
            return 0
        time.sleep(0.05)
    try:
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    return 0


def run(script, doc, serve, ready, name, prepare=None):
    if len(sys.argv) != 3 or sys.argv[1] not in ("start", "stop", "serve"):
        sys.stderr.write(doc)
        return 2
    root = os.path.abspath(sys.argv[2])
    if sys.argv[1] == "start":
        return start(script, root, ready, name, prepare)
    if sys.argv[1] == "stop":
        return stop(root)
    os.makedirs(root, exist_ok=True)
    serve(root)
    return 0
