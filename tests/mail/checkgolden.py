#!/usr/bin/python3
"""Reads the golden message files with Python's email package and checks what they say,
independently of the writer that made them: structure, decoded texts and attachment bytes."""
import email
import email.policy
import email.utils
import os
import sys

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "golden")
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


def load(name):
    raw = open(os.path.join(here, name), "rb").read()
    for i, b in enumerate(raw):
        if b >= 0x80:
            failures.append("%s: 8-bit byte at %d" % (name, i))
            break
    lines = raw.split(b"\r\n")
    check(lines[-1] == b"", name + ": does not end in CR LF")
    check(all(b"\n" not in l and b"\r" not in l for l in lines), name + ": bare CR or LF")
    check(all(len(l) <= 998 for l in lines), name + ": line over 998")
    return email.message_from_bytes(raw, policy=email.policy.default)


def addresses(msg, field):
    return email.utils.getaddresses([str(v) for v in msg.get_all(field, [])])


msg = load("text-only.eml")
check(not msg.is_multipart(), "text-only: multipart")
check(str(msg["Subject"]) == "写真を送ります", "text-only: subject %r" % str(msg["Subject"]))
check(addresses(msg, "From") == [("", "taro@example.jp")], "text-only: from")
check(addresses(msg, "To") == [("", "hanako@example.jp"), ("", "jiro@example.jp")], "text-only: to")
check(addresses(msg, "CC") == [("山田 太郎", "yamada@example.jp")], "text-only: cc %r" % addresses(msg, "CC"))
check(msg.get_content_charset() == "iso-2022-jp", "text-only: charset")
text = msg.get_content().replace("\r\n", "\n")
check(text == "こんにちは。\nデジカメの写真です。\n\n", "text-only: body %r" % text)
check(msg["MIME-Version"] == "1.0", "text-only: MIME-Version")

msg = load("attachments.eml")
check(msg.get_content_type() == "multipart/mixed", "attachments: type")
check(msg.get_boundary() == "----=_NextPart_000_01BD9BCC.27000BB0", "attachments: boundary")
check(str(msg["Subject"]) == "Photos", "attachments: subject")
check(addresses(msg, "From") == [("Taro", "taro@example.jp")], "attachments: from")
body = msg.get_body(preferencelist=("plain",))
text = body.get_content().replace("\r\n", "\n")
check(text == "See the files.\nBye\n", "attachments: body %r" % text)
parts = list(msg.iter_attachments())
expected = [("写真.jpg", bytes(range(57))), ("empty.bin", b""), ("58.bin", bytes(range(58)))]
check(len(parts) == len(expected), "attachments: %d parts" % len(parts))
for part, (name, data) in zip(parts, expected):
    check(part.get_filename() == name, "attachments: name %r" % part.get_filename())
    check(part.get_content_type() == "application/octet-stream", "attachments: part type")
    check(part.get_payload(decode=True) == data, "attachments: bytes of " + name)

for f in failures:
    print("FAIL", f)
print("golden files: %d failures" % len(failures))
sys.exit(1 if failures else 0)
