#!/usr/bin/python3
"""Draws the shipped clip art from ClipArt.json.

    make-clip-art.py ClipArt.json OUT_DIR

Writes OUT_DIR/CLIPART/<n>/ for every category: its pictures (GIF, white transparent) and
name.ini ([name] 0=title) in Shift-JIS.
"""
import json
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFont

desc_path, out = sys.argv[1:3]
with open(desc_path, encoding="utf-8") as f:
    desc = json.load(f)
W, H = desc["size"]
KEY = (255, 255, 255)
PAPER = (250, 250, 250)  # white inside a picture, kept apart from the transparent key
FONT_PATHS = ["/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
              "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf"]


def font(size):
    for p in FONT_PATHS:
        if os.path.exists(p):
            return ImageFont.truetype(p, size)
    return ImageFont.load_default()


def darker(c, by=70):
    return tuple(max(0, v - by) for v in c)


def lighter(c, by=60):
    return tuple(min(250, v + by) for v in c)


def write_name(folder, title):
    with open(os.path.join(folder, "name.ini"), "wb") as f:
        f.write(("[name]\r\n0=" + title + "\r\n").encode("cp932"))


def text_icon(d, item):
    c = tuple(item["colour"])
    f = font(52)
    d.rounded_rectangle([20, 20, W - 21, H - 21], radius=24, fill=PAPER, outline=c, width=6)
    text = item["text"]
    if item.get("vertical"):
        step = 56
        y = (H - step * len(text)) // 2
        for ch in text:
            d.text((W // 2, y + step // 2), ch, font=f, fill=c, anchor="mm")
            y += step
    else:
        d.text((W // 2, H // 2), text, font=f, fill=c, anchor="mm")
    if item.get("pen"):
        d.polygon([(W - 70, H - 40), (W - 40, H - 70), (W - 34, H - 64), (W - 64, H - 34)], fill=darker(c))
        d.polygon([(W - 70, H - 40), (W - 64, H - 34), (W - 76, H - 28)], fill=(240, 200, 120))


def calendar(d, item):
    c = tuple(item["colour"])
    left, top, right, bottom = 70, 24, W - 70, H - 24
    d.rectangle([left, top, right, bottom], fill=PAPER, outline=darker(c, 40), width=4)
    d.rectangle([left, top, right, top + 50], fill=c)
    for x in (left + 40, right - 40):
        d.rectangle([x - 5, top - 12, x + 5, top + 14], fill=(90, 90, 90))
    d.text(((left + right) // 2, top + 26), item["text"], font=font(34), fill=PAPER, anchor="mm")
    d.text(((left + right) // 2, (top + 50 + bottom) // 2 + 4), "1", font=font(96), fill=(40, 40, 40),
           anchor="mm")


def ribbon(d, c):
    dark = darker(c)
    d.polygon([(10, 90), (60, 90), (60, 170), (10, 170), (36, 130)], fill=dark)
    d.polygon([(W - 10, 90), (W - 60, 90), (W - 60, 170), (W - 10, 170), (W - 36, 130)], fill=dark)
    d.rectangle([44, 70, W - 45, 160], fill=c, outline=dark, width=3)
    d.rectangle([56, 82, W - 57, 148], fill=PAPER)


def plaque(d, c):
    dark = darker(c)
    d.rounded_rectangle([16, 40, W - 17, H - 41], radius=30, fill=c, outline=dark, width=4)
    d.rounded_rectangle([36, 60, W - 37, H - 61], radius=18, fill=lighter(c, 90))
    for x, y in ((30, 54), (W - 31, 54), (30, H - 55), (W - 31, H - 55)):
        d.ellipse([x - 6, y - 6, x + 6, y + 6], fill=dark)


def balloon(d, c):
    dark = darker(c)
    d.polygon([(90, 150), (60, 225), (150, 160)], fill=c, outline=dark)
    d.ellipse([14, 14, W - 15, 180], fill=c, outline=dark, width=3)
    d.ellipse([34, 30, W - 35, 164], fill=PAPER)


def heart(d, c):
    pts = []
    for k in range(200):
        t = 2 * math.pi * k / 200
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((W / 2 + x * 6.5, H / 2 - y * 6.5 - 6))
    d.polygon(pts, fill=c, outline=darker(c))
    d.ellipse([W / 2 - 70, H / 2 - 70, W / 2 - 40, H / 2 - 40], fill=lighter(c, 80))


def note(d, c):
    d.ellipse([90, 150, 150, 195], fill=c)
    d.ellipse([190, 130, 250, 175], fill=c)
    d.rectangle([138, 50, 150, 172], fill=c)
    d.rectangle([238, 30, 250, 152], fill=c)
    d.polygon([(138, 50), (250, 30), (250, 60), (138, 80)], fill=c)


def star(d, c):
    pts = []
    for k in range(10):
        r = 110 if k % 2 == 0 else 45
        a = -math.pi / 2 + k * math.pi / 5
        pts.append((W / 2 + r * math.cos(a), H / 2 + 8 + r * math.sin(a)))
    d.polygon(pts, fill=c, outline=darker(c))


def sun(d, c):
    m, n = W / 2, H / 2
    for k in range(12):
        a = k * math.pi / 6
        d.line([(m + 70 * math.cos(a), n + 70 * math.sin(a)), (m + 108 * math.cos(a), n + 108 * math.sin(a))],
               fill=c, width=12)
    d.ellipse([m - 62, n - 62, m + 62, n + 62], fill=c, outline=darker(c))


def leaf(d, c):
    m, n = W / 2, H / 2
    pts = []
    for k in range(120):
        t = math.pi * k / 119
        pts.append((m - 110 * math.cos(t), n - 70 * math.sin(t) * math.sin(t / 2 + 0.3)))
    for k in range(120):
        t = math.pi * k / 119
        pts.append((m + 110 * math.cos(t), n + 70 * math.sin(t) * math.sin(t / 2 + 0.3)))
    d.polygon(pts, fill=c, outline=darker(c))
    d.line([(m - 130, n + 30), (m + 100, n - 10)], fill=darker(c, 90), width=5)


def snowman(d, c):
    m = W / 2
    d.ellipse([m - 80, 110, m + 80, 232], fill=PAPER, outline=(150, 170, 200), width=3)
    d.ellipse([m - 55, 30, m + 55, 130], fill=PAPER, outline=(150, 170, 200), width=3)
    d.rectangle([m - 60, 100, m + 60, 118], fill=c)
    d.rectangle([m - 40, 6, m + 40, 40], fill=(40, 40, 40))
    d.rectangle([m - 56, 34, m + 56, 44], fill=(40, 40, 40))
    for x in (m - 20, m + 20):
        d.ellipse([x - 6, 66, x + 6, 78], fill=(30, 30, 30))
    d.polygon([(m, 82), (m + 36, 90), (m, 96)], fill=(240, 140, 30))


def tulip(d, c):
    m = W / 2
    green = (60, 150, 60)
    d.rectangle([m - 5, 110, m + 5, 232], fill=green)
    d.ellipse([m - 90, 150, m - 4, 190], fill=green)
    d.ellipse([m - 60, 30, m + 60, 140], fill=c, outline=darker(c))
    d.polygon([(m - 60, 80), (m - 56, 14), (m - 20, 50)], fill=c)
    d.polygon([(m + 60, 80), (m + 56, 14), (m + 20, 50)], fill=c)
    d.polygon([(m - 22, 50), (m, 8), (m + 22, 50)], fill=lighter(c, 40))


def umbrella(d, c):
    m = W / 2
    d.pieslice([m - 130, 20, m + 130, 200], 180, 360, fill=c, outline=darker(c), width=3)
    for k in range(1, 4):
        x = m - 130 + 65 * k
        d.line([(m, 22), (x, 110)], fill=darker(c), width=3)
    d.rectangle([m - 5, 110, m + 5, 210], fill=(90, 70, 50))
    d.arc([m - 36, 190, m + 4, 230], 0, 180, fill=(90, 70, 50), width=10)


SHAPES = {"ribbon": ribbon, "plaque": plaque, "balloon": balloon, "heart": heart, "note": note,
          "star": star, "sun": sun, "leaf": leaf, "snowman": snowman, "tulip": tulip, "umbrella": umbrella}


def draw(item):
    img = Image.new("RGB", (W, H), KEY)
    d = ImageDraw.Draw(img)
    shape = item["shape"]
    if shape == "text":
        text_icon(d, item)
    elif shape == "calendar":
        calendar(d, item)
    else:
        SHAPES[shape](d, tuple(item["colour"]))
    return keyed_palette(img)


def keyed_palette(img):
    """63 colours for the picture and one last entry for the key, so that no colour of the picture
    is merged into the transparent one."""
    key_mask = Image.eval(img.convert("L"), lambda v: 0)
    pixels, mask = img.load(), key_mask.load()
    for y in range(H):
        for x in range(W):
            if pixels[x, y] == KEY:
                mask[x, y] = 255
                pixels[x, y] = PAPER
    pal = img.quantize(colors=63, method=Image.Quantize.MEDIANCUT)
    palette = pal.getpalette()[:63 * 3]
    palette += [0, 0, 0] * (63 - len(palette) // 3) + list(KEY)
    pal.putpalette(palette)
    pal.paste(63, mask=key_mask)
    return pal, 63


for category in desc["categories"]:
    folder = os.path.join(out, "CLIPART", "%d" % category["folder"])
    os.makedirs(folder, exist_ok=True)
    write_name(folder, category["title"])
    for item in category["items"]:
        img, index = draw(item)
        img.save(os.path.join(folder, item["file"]), transparency=index)
