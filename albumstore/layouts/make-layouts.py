#!/usr/bin/env python3
"""Writes the built-in page layout files (.zll) from their readable description.

usage: make-layouts.py BuiltinLayouts.json OUTPUT_FOLDER

Beside them name.ini, whose [name] key "0" is the group's name in Shift-JIS.

Each file: the 8224-byte header ("zelmio_pagecfg01", frame count, preview offset and size, no
pattern pictures), one 432-byte frame record per frame, then a small preview of the spread as
JPEG 2000 file bytes (a JP2 file, through Pillow's OpenJPEG writer).
"""
import io
import json
import os
import struct
import sys

from PIL import Image

HEADER_SIZE = 8224
RECORD_SIZE = 432
MAGIC = b"zelmio_pagecfg01"
PREVIEW_W, PREVIEW_H = 192, 137
# The program's standard font at size 12: "ＭＳ ゴシック" in Shift-JIS
FACE = b"\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e"


def stored_font():
    # height, width, escapement, orientation, weight; italic .. pitch and family; face
    return struct.pack("<5i8B32s", 12, 0, 0, 0, 400, 0, 0, 0, 128, 0, 0, 0, 0x31, FACE)


def frame_record(frame, text):
    frame_spec = struct.pack("<H4h4hH", 0, *frame, *(text or (0, 0, 0, 0)), 0) + stored_font() + struct.pack("<I", 0)
    assert len(frame_spec) == 84
    record = bytearray(RECORD_SIZE)
    record[332:416] = frame_spec
    return bytes(record)


def preview_j2k(frames):
    image = Image.new("RGB", (PREVIEW_W, PREVIEW_H), (255, 255, 255))
    pixels = image.load()

    def fill(rect, colour, border=None):
        l, t, r, b = (int(rect[0] * PREVIEW_W / 1000), int(rect[1] * PREVIEW_H / 1000),
                      int(rect[2] * PREVIEW_W / 1000), int(rect[3] * PREVIEW_H / 1000))
        for y in range(max(t, 0), min(b, PREVIEW_H)):
            for x in range(max(l, 0), min(r, PREVIEW_W)):
                edge = border and (y in (t, b - 1) or x in (l, r - 1))
                pixels[x, y] = border if edge else colour

    fill((496, 0, 504, 1000), (200, 200, 200))
    for f in frames:
        fill(f["frame"], (176, 176, 176), (96, 96, 96))
        if f.get("text"):
            fill(f["text"], (208, 224, 255), (128, 144, 208))
    out = io.BytesIO()
    # lossless, so the same description always gives the same bytes
    image.save(out, format="JPEG2000", irreversible=False, no_jp2=False)
    data = out.getvalue()
    assert data[4:8] == b"jP  ", "not a JP2 file"
    return data


def layout_file(frames):
    records = b"".join(frame_record(f["frame"], f.get("text")) for f in frames)
    preview = preview_j2k(frames)
    preview_offset = HEADER_SIZE + len(records)
    header = bytearray(HEADER_SIZE)
    header[0:16] = MAGIC
    header[16:32] = struct.pack("<iIIi", len(frames), preview_offset, len(preview), 0)
    return bytes(header) + records + preview


def main():
    source, out = sys.argv[1], sys.argv[2]
    with open(source, encoding="utf-8") as f:
        description = json.load(f)
    layouts = description["layouts"]
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "name.ini"), "wb") as f:
        f.write(("[name]\r\n0=" + description["group_name"] + "\r\n").encode("cp932"))
    for name, layout in layouts.items():
        for f in layout["frames"]:
            for key in ("frame", "text"):
                if key in f:
                    l, t, r, b = f[key]
                    assert 0 <= l < r <= 1000 and 0 <= t < b <= 1000, (name, f)
        with open(os.path.join(out, name), "wb") as f:
            f.write(layout_file(layout["frames"]))


if __name__ == "__main__":
    main()
