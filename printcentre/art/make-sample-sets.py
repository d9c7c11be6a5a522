#!/usr/bin/python3
"""Draws the print centre's sample sets from SampleSets.json.

    make-sample-sets.py SampleSets.json OUT_DIR

Writes OUT_DIR/PCFXPUSH/<n>/ (frames) and OUT_DIR/PCFXPUSH/c<n>/ (clip art, GIF with a
transparent key colour), each with name.ini ([name] 0=title) in Shift-JIS.
"""
import json
import math
import os
import sys

from PIL import Image, ImageDraw

desc_path, out = sys.argv[1:3]
with open(desc_path, encoding="utf-8") as f:
    desc = json.load(f)
root = os.path.join(out, "PCFXPUSH")


def write_name(folder, title):
    with open(os.path.join(folder, "name.ini"), "wb") as f:
        f.write(("[name]\r\n0=" + title + "\r\n").encode("cp932"))


def frame(item):
    w, h = item["size"]
    b = item["border"]
    outer, inner = tuple(item["outer"]), tuple(item["inner"])
    img = Image.new("RGB", (w, h), outer)
    d = ImageDraw.Draw(img)
    if item["style"] == "stripes":
        light = tuple(min(255, c + 40) for c in outer)
        for x in range(-h, w, 24):
            d.line([(x, 0), (x + h, h)], fill=light, width=8)
    elif item["style"] == "dots":
        light = tuple(min(255, c + 45) for c in outer)
        for y in range(b // 4, h, b // 2):
            for x in range(b // 4, w, b // 2):
                d.ellipse([x - 8, y - 8, x + 8, y + 8], fill=light)
    d.rectangle([b - 6, b - 6, w - b + 5, h - b + 5], fill=(255, 255, 255))
    d.rectangle([b, b, w - b - 1, h - b - 1], fill=inner)
    return img


def clipart(item):
    size, key = 240, (255, 255, 255)  # white: smoothing at the edges blends into the paper
    img = Image.new("RGB", (size, size), key)
    d = ImageDraw.Draw(img)
    c = tuple(item["colour"])
    dark = tuple(max(0, v - 70) for v in c)
    m = size / 2
    shape = item["shape"]
    if shape == "star":
        pts = []
        for k in range(10):
            r = 110 if k % 2 == 0 else 45
            a = -math.pi / 2 + k * math.pi / 5
            pts.append((m + r * math.cos(a), m + r * math.sin(a)))
        d.polygon(pts, fill=c, outline=dark)
    elif shape == "heart":
        pts = []
        for k in range(200):
            t = 2 * math.pi * k / 200
            x = 16 * math.sin(t) ** 3
            y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
            pts.append((m + x * 6.5, m - y * 6.5 - 10))
        d.polygon(pts, fill=c, outline=dark)
    elif shape == "flower":
        for k in range(6):
            a = k * math.pi / 3
            x, y = m + 58 * math.cos(a), m + 58 * math.sin(a)
            d.ellipse([x - 48, y - 48, x + 48, y + 48], fill=c, outline=dark)
        d.ellipse([m - 40, m - 40, m + 40, m + 40], fill=(250, 220, 60), outline=dark)
    elif shape == "sun":
        for k in range(12):
            a = k * math.pi / 6
            d.line([(m + 70 * math.cos(a), m + 70 * math.sin(a)), (m + 112 * math.cos(a), m + 112 * math.sin(a))],
                   fill=c, width=12)
        d.ellipse([m - 62, m - 62, m + 62, m + 62], fill=c, outline=dark)
    pal = img.convert("P", palette=Image.ADAPTIVE, colors=32)
    # the key colour's palette entry becomes the transparent one
    index = pal.getpixel((0, 0))
    return pal, index


for n, s in enumerate(desc["frames"]):
    folder = os.path.join(root, "%d" % n)
    os.makedirs(folder, exist_ok=True)
    write_name(folder, s["title"])
    for item in s["items"]:
        frame(item).save(os.path.join(folder, item["file"]))
for n, s in enumerate(desc["clipart"]):
    folder = os.path.join(root, "c%d" % n)
    os.makedirs(folder, exist_ok=True)
    write_name(folder, s["title"])
    for item in s["items"]:
        img, index = clipart(item)
        img.save(os.path.join(folder, item["file"]), transparency=index)
