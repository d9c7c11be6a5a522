#!/usr/bin/python3
"""Draws the pictures of the design packs, the program's own design pictures, the bookends and the
cover library from DesignArt.json. Usage: make-design-art.py DESCRIPTION OUTDIR

Writes OUTDIR/<NAME>.bmp or .jpg for every picture, OUTDIR/<PACK>.rc for every pack (and
PROGRAM.rc for the program's own pictures), OUTDIR/bookend.bmp, OUTDIR/bookend.abk and
OUTDIR/COVER/{FRONT,BACK,SPINE}/*.jpg and scheme 0's OUTDIR/name.ini (Shift-JIS)."""
import json
import math
import os
import random
import struct
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont, ImageOps

def _tuples(v):
    """Colours come as JSON lists; Pillow wants tuples."""
    if isinstance(v, list):
        if len(v) == 3 and all(isinstance(x, int) for x in v):
            return tuple(v)
        return [_tuples(x) for x in v]
    if isinstance(v, dict):
        return {k: _tuples(x) for k, x in v.items()}
    return v


desc = _tuples(json.load(open(sys.argv[1], encoding="utf-8")))
out = sys.argv[2]
os.makedirs(out, exist_ok=True)
random.seed(8)

FONT_PATHS = ["/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
              "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf"]
FORMATS = {}  # name -> "bmp" or "jpg"


def font(size):
    for p in FONT_PATHS:
        if os.path.exists(p):
            return ImageFont.truetype(p, size)
    return ImageFont.load_default()


def save(name, img, fmt="jpg"):
    img = img.convert("RGB")
    if fmt == "jpg":
        img.save(os.path.join(out, name + ".jpg"), "JPEG", quality=90, subsampling=0)
    else:
        img.save(os.path.join(out, name + ".bmp"), "BMP")
    FORMATS[name] = fmt


# ---------------------------------------------------------------- materials

def lerp(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


def shade(c, f):
    return tuple(max(0, min(255, int(v * f))) for v in c)


def wood(w, h, look, vertical=False, seed=0):
    """Wood with long grain streaks, knots of darker rings and fine pores."""
    random.seed(seed)
    if vertical:
        w, h = h, w
    streak = Image.effect_noise((max(2, w // 40), h), 64).resize((w, h), Image.BICUBIC)
    fine = Image.effect_noise((max(2, w // 6), h), 30).resize((w, h), Image.BICUBIC)
    g = ImageChops.add(streak.point(lambda v: int(v * 0.82)), fine.point(lambda v: int(v * 0.18)))
    g = g.filter(ImageFilter.GaussianBlur(0.5))
    # growth rings: waving dark lines along the board
    rings = Image.new("L", (w, h), 0)
    d = ImageDraw.Draw(rings)
    for k in range(max(3, h // 9)):
        y0 = random.uniform(0, h)
        amp = random.uniform(1, 5)
        per = random.uniform(w * 0.4, w * 1.6)
        ph = random.uniform(0, 6.28)
        pts = [(x, y0 + amp * math.sin(x / per * 6.28 + ph)) for x in range(0, w + 8, 8)]
        d.line(pts, fill=int(120 * look["grain"]), width=1)
    rings = rings.filter(ImageFilter.GaussianBlur(0.8))
    g = ImageChops.subtract(g, rings)
    g = ImageOps.autocontrast(g, cutoff=1)
    img = ImageOps.colorize(g, look["dark"], look["light"], mid=look["base"])
    if vertical:
        img = img.transpose(Image.Transpose.ROTATE_90)
    return img


def paper(w, h, look, seed=0):
    random.seed(seed)
    base = Image.new("RGB", (w, h), tuple(look["colour"]))
    n = Image.effect_noise((w, h), look["fibre"] * 3).filter(ImageFilter.GaussianBlur(0.6))
    n = n.point(lambda v: 128 + int((v - 128) * 0.5))
    grey = Image.merge("RGB", (n, n, n))
    img = ImageChops.overlay(base, grey)
    if look.get("weave"):
        d = ImageDraw.Draw(img)
        for x in range(0, w, 3):
            d.line([(x, 0), (x, h)], fill=shade(look["colour"], 0.96))
        for y in range(0, h, 3):
            d.line([(0, y), (w, y)], fill=shade(look["colour"], 0.97))
    return img


def cloth(w, h, colour, seed=0):
    random.seed(seed)
    img = Image.new("RGB", (w, h), tuple(colour))
    d = ImageDraw.Draw(img)
    for x in range(0, w, 2):
        d.line([(x, 0), (x, h)], fill=shade(colour, 0.9 + 0.08 * random.random()))
    for y in range(0, h, 2):
        d.line([(0, y), (w, y)], fill=shade(colour, 0.92 + 0.1 * random.random()))
    n = Image.effect_noise((w, h), 18).point(lambda v: 128 + (v - 128) // 3)
    return ImageChops.overlay(img, Image.merge("RGB", (n, n, n))).filter(ImageFilter.GaussianBlur(0.4))


def leather(w, h, colour, seed=0):
    random.seed(seed)
    n = Image.effect_noise((w // 3 + 1, h // 3 + 1), 70).resize((w, h), Image.BICUBIC)
    pores = Image.effect_noise((w, h), 40).filter(ImageFilter.GaussianBlur(1.2))
    g = ImageChops.add(n.point(lambda v: int(v * 0.6)), pores.point(lambda v: int(v * 0.4)))
    g = ImageOps.autocontrast(g, cutoff=2).point(lambda v: 100 + int(v * 0.4))
    return ImageOps.colorize(g, shade(colour, 0.55), shade(colour, 1.35), mid=tuple(colour))


def vgradient(img, box, top, bottom):
    d = ImageDraw.Draw(img)
    x0, y0, x1, y1 = box
    for y in range(y0, y1):
        t = (y - y0) / max(1, y1 - y0 - 1)
        d.line([(x0, y), (x1 - 1, y)], fill=lerp(top, bottom, t))


def darken(img, box, strength, direction):
    """Shadow over a band: direction 'down' darkest at the top edge, 'up' at the bottom, etc."""
    x0, y0, x1, y1 = box
    band = img.crop(box)
    bw, bh = band.size
    mask = Image.new("L", (bw, bh))
    md = ImageDraw.Draw(mask)
    n = bh if direction in ("down", "up") else bw
    for i in range(n):
        t = i / max(1, n - 1)
        a = int(255 * strength * (1 - t) ** 2)
        if direction == "down":
            md.line([(0, i), (bw, i)], fill=a)
        elif direction == "up":
            md.line([(0, bh - 1 - i), (bw, bh - 1 - i)], fill=a)
        elif direction == "right":
            md.line([(i, 0), (i, bh)], fill=a)
        else:
            md.line([(bw - 1 - i, 0), (bw - 1 - i, bh)], fill=a)
    img.paste(Image.composite(Image.new("RGB", band.size, (0, 0, 0)), band, mask), box[:2])


def bevel(img, box, depth=2, light=1.35, dark=0.6):
    d = ImageDraw.Draw(img)
    x0, y0, x1, y1 = box
    for i in range(depth):
        px = img.getpixel((min(x1 - 1, x0 + depth + 1), min(y1 - 1, y0 + depth + 1)))
        d.line([(x0 + i, y0 + i), (x1 - 1 - i, y0 + i)], fill=shade(px, light))
        d.line([(x0 + i, y0 + i), (x0 + i, y1 - 1 - i)], fill=shade(px, light * 0.95))
        d.line([(x0 + i, y1 - 1 - i), (x1 - 1 - i, y1 - 1 - i)], fill=shade(px, dark))
        d.line([(x1 - 1 - i, y0 + i), (x1 - 1 - i, y1 - 1 - i)], fill=shade(px, dark * 1.1))


def supersample(w, h, draw, bg=(0, 0, 0, 0), k=4):
    """Draws at k times the size and reduces, for smooth edges."""
    big = Image.new("RGBA", (w * k, h * k), bg)
    draw(ImageDraw.Draw(big), k)
    return big.resize((w, h), Image.LANCZOS)


# ---------------------------------------------------------------- bookshelf

def paste_over(img, rgba, at):
    img.paste(rgba.convert("RGB"), at, rgba)


def arrow_face(w, h, left, look):
    """A scroll arrow in the middle of a band tile, pointing left or right."""
    def draw(d, k):
        cx, cy, r = w / 2 * k, h / 2 * k, 6 * k
        tip, back = (cx - r, cx + r * 0.8) if left else (cx + r, cx - r * 0.8)
        pts = [(tip, cy), (back, cy - r), (back, cy + r)]
        d.polygon(pts, fill=look["fill"] + (255,), outline=look["edge"] + (255,))
        d.line(pts + [pts[0]], fill=look["edge"] + (255,), width=k)
    return supersample(w, h, draw)


def button_face(glyph, look):
    """A 20 x 20 raised wooden button with its glyph; 'news' is the plain face the INFO picture goes on."""
    def draw(d, k):
        base, ink = look["face"], look["ink"] + (255,)
        d.rounded_rectangle((1 * k, 1 * k, 19 * k, 19 * k), 4 * k, fill=shade(base, 0.55) + (255,))
        d.rounded_rectangle((2 * k, 2 * k, 18 * k, 18 * k), 3 * k, fill=base + (255,))
        d.rounded_rectangle((3 * k, 3 * k, 17 * k, 9 * k), 3 * k, fill=shade(base, 1.25) + (255,))
        if glyph == "close":
            d.line([(6 * k, 6 * k), (14 * k, 14 * k)], fill=ink, width=2 * k)
            d.line([(14 * k, 6 * k), (6 * k, 14 * k)], fill=ink, width=2 * k)
        elif glyph == "minimise":
            d.rectangle((6 * k, 13 * k, 14 * k, 15 * k), fill=ink)
        elif glyph == "shelves":
            # three books of a shelf on their board
            for x, top in ((5, 6), (8.5, 5), (12, 7)):
                d.rectangle((x * k, top * k, (x + 2.5) * k, 13.5 * k), fill=ink)
            d.rectangle((4 * k, 14 * k, 16 * k, 15.5 * k), fill=ink)
        elif glyph == "settings":
            cx = cy = 10 * k
            for i in range(8):
                a = i * math.pi / 4
                d.line([(cx, cy), (cx + math.cos(a) * 6 * k, cy + math.sin(a) * 6 * k)], fill=ink, width=2 * k)
            d.ellipse((cx - 4.5 * k, cy - 4.5 * k, cx + 4.5 * k, cy + 4.5 * k), fill=ink)
            d.ellipse((cx - 2 * k, cy - 2 * k, cx + 2 * k, cy + 2 * k), fill=base + (255,))
    return supersample(20, 20, draw)


def make_frame():
    f = desc["bookshelf"]["frame"]
    W, H = f["width"], f["height"]
    look = desc["wood"]["frame"]
    img = Image.new("RGB", (W, H))
    col = W // 2
    # side columns, rows 0..479: posts lit from the left with a rounded edge
    for side in (0, 1):
        post = wood(col, 480, look, vertical=True, seed=11 + side)
        pd = ImageDraw.Draw(post)
        for x in range(col):
            t = x / (col - 1)
            f_ = 1.25 - 0.55 * t if side == 0 else 0.7 + 0.55 * (1 - abs(t - 0.35) * 1.5)
            strip = post.crop((x, 0, x + 1, 480)).point(lambda v, f_=f_: max(0, min(255, int(v * f_))))
            post.paste(strip, (x, 0))
        inner = col - 1 if side == 0 else 0
        pd.line([(inner, 0), (inner, 479)], fill=(30, 16, 6))
        img.paste(post, (side * col, 0))
    # eight 20-row tiles, full width: 0 the top and bottom band, 1 and 2 the scroll arrows on that band,
    # 5 to 7 the tool-button faces (two 20 x 20 cells each), 3 and 4 plain band
    band = wood(W, 20, look, seed=30)
    # the band repeats along the window: grain that runs straight along it tiles without seams
    band = band.crop((W // 2, 0, W // 2 + 1, 20)).resize((W, 20))
    d = ImageDraw.Draw(band)
    d.line([(0, 0), (W, 0)], fill=shade(look["light"], 1.1))
    d.line([(0, 1), (W, 1)], fill=shade(look["light"], 0.95))
    darken(band, (0, 12, W, 20), 0.6, "up")
    faces = f["button_faces"]
    for k in range(8):
        tile = band.copy()
        if k in (1, 2):
            paste_over(tile, arrow_face(W, 20, k == 1, f["arrows"]), (0, 0))
        elif str(k) in faces:
            for c, glyph in enumerate(faces[str(k)]):
                if glyph:
                    paste_over(tile, button_face(glyph, f["button"]), (c * (W // 2), 0))
        img.paste(tile, (0, 480 + 20 * k))
    save("FRAME", img, "bmp")


def make_backdrop():
    b = desc["bookshelf"]["backdrop"]
    S, board = b["size"], b["board_height"]
    look = desc["wood"]["shelf"]
    img = wood(S, S, look, seed=3)
    # the back wall lies deeper: darker, with a shadow from the shelf above and the side posts
    img = img.point(lambda v: int(v * 0.72))
    darken(img, (0, 0, S, b["back_shadow"] * 2), 0.75, "down")
    # vertical panel joints of the back wall, a third apart: the painter repeats the wall from the
    # first joint on, so the panels stay regular however wide the shelf is
    d = ImageDraw.Draw(img)
    for x in (0, S // 3, 2 * S // 3):
        d.line([(x, 0), (x, S - board)], fill=shade(look["dark"], 0.55))
        d.line([(x + 1, 0), (x + 1, S - board)], fill=shade(look["base"], 0.8))
    # the shelf board the books stand on: top face, then the front edge
    top = S - board
    face = wood(S, 10, look, seed=5)
    face = face.point(lambda v: min(255, int(v * 1.18)))
    darken(face, (0, 0, S, 10), 0.55, "down")
    img.paste(face, (0, top))
    front = wood(S, board - 10, look, seed=6)
    bevel(front, (0, 0, S, board - 10), 2, 1.4, 0.55)
    img.paste(front, (0, top + 10))
    # soft shadow on the wall just above the board
    darken(img, (0, top - 14, S, top), 0.35, "up")
    save("BKSBTM", img, "jpg")


def bookend_plain():
    be = desc["bookshelf"]["bookend"]
    w, h, key = be["width"], be["height"], tuple(be["key"])
    metal = be["metal"]

    def draw(d, k):
        # an L-shaped brass-and-steel bookend with a cut-out, seen from the side
        d.polygon([(6 * k, 8 * k), (20 * k, 8 * k), (22 * k, (h - 14) * k), (w * k - 4 * k, (h - 14) * k),
                   (w * k - 4 * k, h * k), (2 * k, h * k)], fill=tuple(metal) + (255,))
        d.polygon([(8 * k, 10 * k), (12 * k, 10 * k), (14 * k, (h - 16) * k), (8 * k, (h - 16) * k)],
                  fill=(236, 238, 244, 255))
        d.ellipse((9 * k, 34 * k, 17 * k, 42 * k), fill=(90, 94, 100, 255))
        d.polygon([(20 * k, 8 * k), (22 * k, 8 * k), (24 * k, (h - 14) * k), (22 * k, (h - 14) * k)],
                  fill=(110, 114, 122, 255))
        d.rectangle((2 * k, (h - 4) * k, w * k - 4 * k, h * k), fill=(80, 84, 92, 255))

    fg = supersample(w, h, draw)
    img = Image.new("RGB", (w, h), key)
    # shading: a vertical gradient over the metal
    shaded = fg.copy()
    grad = Image.linear_gradient("L").resize((w, h)).point(lambda v: 255 - v // 3)
    rgb = ImageChops.multiply(shaded.convert("RGB"), Image.merge("RGB", (grad, grad, grad)))
    alpha = fg.split()[3].point(lambda v: 255 if v > 127 else 0)
    img.paste(rgb, (0, 0), alpha)
    img.putpixel((w - 1, 0), key)
    img.save(os.path.join(out, "bookend.bmp"), "BMP")


def bookend_animated():
    a = desc["bookshelf"]["animated_bookend"]
    w, h, n = a["width"], a["height"], a["frames"]
    key = (255, 0, 255)
    frames = []
    for i in range(n):
        def draw(d, k, i=i):
            cx, cy, r = w / 2 * k, 44 * k, 26 * k
            d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=tuple(a["sea"]) + (255,))
            # continents slide across the globe from frame to frame
            for j, (lon, lat, s) in enumerate([(0.0, -0.3, 0.55), (2.1, 0.25, 0.45), (4.0, -0.05, 0.6)]):
                ang = lon + i * 2 * math.pi / n
                x = math.sin(ang)
                if math.cos(ang) < -0.1:
                    continue
                ex = cx + x * r * 0.8
                ey = cy + lat * r
                sw = s * r * max(0.25, math.cos(ang))
                d.ellipse((ex - sw, ey - s * r * 0.7, ex + sw, ey + s * r * 0.7), fill=tuple(a["land"]) + (255,))
            d.arc((cx - r - 4 * k, cy - r - 4 * k, cx + r + 4 * k, cy + r + 4 * k), 100, 260,
                  fill=tuple(a["stand"]) + (255,), width=3 * k)
            d.rectangle((cx - 2 * k, cy + r + 2 * k, cx + 2 * k, (h - 30) * k), fill=tuple(a["stand"]) + (255,))
            d.polygon([(cx - 20 * k, (h - 4) * k), (cx + 20 * k, (h - 4) * k), (cx + 10 * k, (h - 30) * k),
                       (cx - 10 * k, (h - 30) * k)], fill=shade(a["stand"], 0.8) + (255,))
            d.rectangle((cx - 24 * k, (h - 6) * k, cx + 24 * k, h * k), fill=shade(a["stand"], 0.6) + (255,))
        fg = supersample(w, h, draw)
        img = Image.new("RGB", (w, h), key)
        hl = Image.new("RGB", (w, h), (255, 255, 255))
        alpha = fg.split()[3].point(lambda v: 255 if v > 127 else 0)
        img.paste(fg.convert("RGB"), (0, 0), alpha)
        # a highlight on the globe
        glow = Image.new("L", (w, h), 0)
        ImageDraw.Draw(glow).ellipse((w / 2 - 16, 28, w / 2 - 2, 42), fill=70)
        glow = ImageChops.multiply(glow.filter(ImageFilter.GaussianBlur(4)), alpha)
        img = Image.composite(hl, img, glow)
        img.putpixel((w - 1, 0), key)
        frames.append(img)
    data = bytearray()
    for f in frames:
        data += dib24(f)
    header = b"Zelmio_AnimatedBookend\0".ljust(24, b"\0") + struct.pack("<IIII", n, w, h, a["delay"])
    with open(os.path.join(out, "bookend.abk"), "wb") as fh:
        fh.write(header + data)


def dib24(img):
    w, h = img.size
    stride = (w * 3 + 3) & ~3
    rows = bytearray()
    px = img.convert("RGB").load()
    for y in range(h - 1, -1, -1):
        row = bytearray()
        for x in range(w):
            r, g, b = px[x, y]
            row += bytes((b, g, r))
        row += b"\0" * (stride - w * 3)
        rows += row
    return struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(rows), 0, 0, 0, 0) + rows


def small_marks():
    # KEY: a padlock for locked albums
    def key(d, k):
        d.arc((3 * k, 1 * k, 13 * k, 13 * k), 180, 360, fill=(150, 150, 160, 255), width=2 * k)
        d.line([(3 * k, 7 * k), (3 * k, 10 * k)], fill=(150, 150, 160, 255), width=2 * k)
        d.line([(13 * k, 7 * k), (13 * k, 10 * k)], fill=(150, 150, 160, 255), width=2 * k)
        d.rounded_rectangle((1 * k, 9 * k, 15 * k, 20 * k), 2 * k, fill=(212, 168, 40, 255),
                            outline=(120, 86, 10, 255), width=k)
        d.ellipse((6.5 * k, 12 * k, 9.5 * k, 15 * k), fill=(60, 40, 10, 255))
        d.rectangle((7.4 * k, 14 * k, 8.6 * k, 18 * k), fill=(60, 40, 10, 255))
    on_key_colour("KEY", supersample(16, 21, key), (0, 255, 0))

    # FOCUS: two cells (active, inactive): a glowing pointer under the focused book
    def focus(d, k):
        for c, col in enumerate([(255, 200, 40, 255), (200, 200, 200, 255)]):
            x = c * 24 * k
            d.polygon([(x + 12 * k, 3 * k), (x + 21 * k, 18 * k), (x + 3 * k, 18 * k)], fill=col,
                      outline=(90, 60, 10, 255))
            d.ellipse((x + 9 * k, 11 * k, x + 15 * k, 17 * k), fill=(255, 255, 255, 200))
    on_key_colour("FOCUS", supersample(48, 22, focus), (0, 255, 0))

    # LINKABM: two chain links
    def link(d, k):
        d.rounded_rectangle((1 * k, 5 * k, 10 * k, 11 * k), 3 * k, outline=(40, 90, 200, 255), width=2 * k)
        d.rounded_rectangle((6 * k, 5 * k, 15 * k, 11 * k), 3 * k, outline=(70, 130, 230, 255), width=2 * k)
    on_key_colour("LINKABM", supersample(16, 16, link), (0, 255, 0))

    # INFO: 20 x 60, three states stacked (normal, hover, pressed)
    img = Image.new("RGB", (20, 60))
    for s in range(3):
        def btn(d, k, s=s):
            face = [(120, 84, 48), (170, 124, 70), (90, 60, 34)][s]
            d.ellipse((1 * k, 1 * k, 19 * k, 19 * k), fill=shade(face, 0.6) + (255,))
            d.ellipse((2 * k, 2 * k, 18 * k, 18 * k), fill=face + (255,))
            d.ellipse((4 * k, 3 * k, 16 * k, 10 * k), fill=shade(face, 1.3 if s != 2 else 0.9) + (255,))
            off = k if s == 2 else 0
            d.ellipse((9 * k + off, 4.5 * k + off, 11 * k + off, 6.5 * k + off), fill=(255, 246, 220, 255))
            d.rectangle((9 * k + off, 8 * k + off, 11 * k + off, 15 * k + off), fill=(255, 246, 220, 255))
        # grey ground: the tool button's face shows through it
        cell = Image.new("RGB", (20, 20), (128, 128, 128))
        c = supersample(20, 20, btn)
        cell.paste(c.convert("RGB"), (0, 0), c.split()[3].point(lambda v: 255 if v > 100 else 0))
        img.paste(cell, (0, s * 20))
    save("INFO", img, "bmp")


def on_key_colour(name, rgba, key):
    img = Image.new("RGB", rgba.size, key)
    alpha = rgba.split()[3].point(lambda v: 255 if v > 100 else 0)
    img.paste(rgba.convert("RGB"), (0, 0), alpha)
    save(name, img, "bmp")


# ---------------------------------------------------------------- album

def make_desk():
    look = desc["wood"]["desk"]
    desk = wood(640, 480, look, seed=21)
    # planks
    d = ImageDraw.Draw(desk)
    for y in range(0, 480, 96):
        d.line([(0, y), (640, y)], fill=shade(look["dark"], 0.7))
        d.line([(0, y + 1), (640, y + 1)], fill=shade(look["light"], 0.95))
    # a soft vignette so the book stands out
    v = Image.new("L", (640, 480), 0)
    ImageDraw.Draw(v).ellipse((-120, -80, 760, 560), fill=255)
    v = v.filter(ImageFilter.GaussianBlur(60))
    dark = desk.point(lambda x: int(x * 0.7))
    desk = Image.composite(desk, dark, v)
    save("DESK", desk, "jpg")
    hl = wood(640, 8, look, seed=22)
    darken(hl, (0, 0, 640, 8), 0.5, "up")
    save("DESKHL", hl, "jpg")
    vl = wood(16, 480, look, vertical=True, seed=23)
    save("DESKVL", vl, "jpg")


def make_window_buttons():
    # ABMWBTN: square 20-pixel cells. The album window takes cell 0 (close), cell 1 (minimise) and
    # cell 6 (the plain face its other caption buttons draw their icons on); the rest are the
    # hover and pressed faces and the spare glyphs.
    cells = [("close", 0), ("min", 0), ("close", 1), ("close", 2), ("min", 1), ("min", 2), ("plain", 0),
             ("plain", 1), ("plain", 2), ("max", 0), ("max", 1), ("max", 2), ("restore", 0), ("help", 0),
             ("help", 1)]
    img = Image.new("RGB", (20 * len(cells), 20))
    for n, (glyph, s) in enumerate(cells):
        def draw(d, k, glyph=glyph, s=s):
            base = [(112, 76, 44), (160, 112, 64), (80, 52, 28)][s]
            if glyph == "close" and s == 1:
                base = (200, 60, 50)
            d.rounded_rectangle((1 * k, 1 * k, 19 * k, 19 * k), 4 * k, fill=shade(base, 0.6) + (255,))
            d.rounded_rectangle((2 * k, 2 * k, 18 * k, 18 * k), 3 * k, fill=base + (255,))
            d.rounded_rectangle((3 * k, 3 * k, 17 * k, 9 * k), 3 * k,
                                fill=shade(base, 1.25 if s < 2 else 0.95) + (255,))
            o = k if s == 2 else 0
            ink = (255, 244, 224, 255)
            if glyph == "close":
                d.line([(6 * k + o, 6 * k + o), (14 * k + o, 14 * k + o)], fill=ink, width=2 * k)
                d.line([(14 * k + o, 6 * k + o), (6 * k + o, 14 * k + o)], fill=ink, width=2 * k)
            elif glyph == "min":
                d.rectangle((6 * k + o, 13 * k + o, 14 * k + o, 15 * k + o), fill=ink)
            elif glyph == "max":
                d.rectangle((6 * k + o, 6 * k + o, 14 * k + o, 14 * k + o), outline=ink, width=2 * k)
            elif glyph == "restore":
                d.rectangle((8 * k + o, 5 * k + o, 15 * k + o, 12 * k + o), outline=ink, width=k)
                d.rectangle((5 * k + o, 8 * k + o, 12 * k + o, 15 * k + o), outline=ink, width=2 * k)
            elif glyph == "help":
                d.text((6.5 * k + o, 2.5 * k + o), "?", fill=ink, font=font(14 * k))
        c = supersample(20, 20, draw)
        cell = Image.new("RGB", (20, 20), desc["wood"]["desk"]["base"])
        cell.paste(c, (0, 0), c)
        img.paste(cell, (n * 20, 0))
    save("ABMWBTN", img, "bmp")

    # ABMFOCUS: window-menu button, active and inactive side by side
    img = Image.new("RGB", (40, 20))
    for s in range(2):
        def draw(d, k, s=s):
            base = (186, 136, 60) if s == 0 else (140, 120, 100)
            d.rounded_rectangle((1 * k, 1 * k, 19 * k, 19 * k), 4 * k, fill=shade(base, 0.6) + (255,))
            d.rounded_rectangle((2 * k, 2 * k, 18 * k, 18 * k), 3 * k, fill=base + (255,))
            for y in (6, 10, 14):
                d.rectangle((5 * k, (y - 1) * k, 15 * k, y * k), fill=(255, 248, 230, 255))
        c = supersample(20, 20, draw)
        cell = Image.new("RGB", (20, 20), desc["wood"]["desk"]["base"])
        cell.paste(c, (0, 0), c)
        img.paste(cell, (s * 20, 0))
    save("ABMFOCUS", img, "bmp")

    def link(d, k):
        d.rounded_rectangle((1 * k, 5 * k, 10 * k, 11 * k), 3 * k, outline=(30, 80, 200, 255), width=2 * k)
        d.rounded_rectangle((6 * k, 5 * k, 15 * k, 11 * k), 3 * k, outline=(60, 120, 230, 255), width=2 * k)
    on_key_colour("LINKIMG", supersample(16, 16, link), (255, 255, 255))

    def loss(d, k):
        d.polygon([(8 * k, 1 * k), (15 * k, 15 * k), (1 * k, 15 * k)], fill=(230, 180, 20, 255),
                  outline=(120, 80, 0, 255))
        d.rectangle((7.2 * k, 5 * k, 8.8 * k, 10.5 * k), fill=(40, 30, 0, 255))
        d.rectangle((7.2 * k, 12 * k, 8.8 * k, 13.5 * k), fill=(40, 30, 0, 255))
    on_key_colour("LOSSIMG", supersample(16, 16, loss), (255, 255, 255))


def make_surfaces():
    p = desc["page"]
    pw, ph, gw, cs = p["width"], p["height"], p["gutter_width"], p["curl"]
    papers = desc["papers"]
    sfc = Image.new("RGB", (pw, ph * 8))
    gut = Image.new("RGB", (gw * 8, ph))
    curl = Image.new("RGB", (cs * 2, cs * 8))
    for t, look in enumerate(papers):
        page = paper(pw, ph, look, seed=40 + t)
        sfc.paste(page, (0, t * ph))
        # gutter: the paper dipping into the binding, darkest in the middle
        g = paper(gw, ph, look, seed=60 + t)
        mask = Image.new("L", (gw, ph))
        md = ImageDraw.Draw(mask)
        for x in range(gw):
            dist = abs(x - (gw - 1) / 2) / ((gw - 1) / 2)
            md.line([(x, 0), (x, ph)], fill=int(150 * (1 - dist) ** 1.6))
        g = Image.composite(Image.new("RGB", (gw, ph), (0, 0, 0)), g, mask)
        gut.paste(g, (t * gw, 0))
        # curl cell: page colour under the fold (left and right corner)
        c = paper(cs * 2, cs, look, seed=80 + t)
        curl.paste(c, (0, t * cs))
    save("ABMSFC", sfc, "jpg")
    save("ABMSFCM", gut, "jpg")
    save("ABMPCURL", curl, "bmp")
    # overlay: the folded-back corner with its shadow; white is see-through
    ov = Image.new("RGB", (cs * 2, cs), (255, 255, 255))
    for side in (0, 1):
        def draw(d, k, side=side):
            s = cs * k
            if side == 0:   # bottom-left corner of the left page
                tri = [(0, s - 1), (0, s * 0.25), (s * 0.75, s - 1)]
                fold = [(0, s * 0.25), (s * 0.62, s * 0.38), (s * 0.75, s - 1)]
            else:           # bottom-right corner of the right page
                tri = [(s - 1, s - 1), (s - 1, s * 0.25), (s * 0.25, s - 1)]
                fold = [(s - 1, s * 0.25), (s * 0.38, s * 0.38), (s * 0.25, s - 1)]
            d.polygon(tri, fill=(96, 70, 46, 255))          # the desk seen under the lifted corner
            d.polygon(fold, fill=(236, 232, 222, 255))      # back of the page
            d.line([fold[0], fold[2]], fill=(150, 140, 128, 255), width=k)
        c = supersample(cs, cs, draw)
        cell = Image.new("RGB", (cs, cs), (255, 255, 255))
        cell.paste(c, (0, 0), c.split()[3].point(lambda v: 255 if v > 110 else 0))
        ov.paste(cell, (side * cs, 0))
    save("ABMPCURLTMP", ov, "bmp")


def make_album_buttons():
    # ABMBTN: 4 x 3 cells of 32; pure green shows the page surface
    green = (0, 255, 0)
    img = Image.new("RGB", (128, 96), green)
    names = ["sound", "prev", "next", "zoom", "play", "stop", "first", "last", "memo", "text", "link", "mark"]
    for i, n in enumerate(names):
        cx, cy = (i % 4) * 32, (i // 4) * 32

        def draw(d, k, n=n):
            ink = (70, 50, 34, 255)
            d.rounded_rectangle((2 * k, 2 * k, 30 * k, 30 * k), 7 * k, outline=(120, 96, 70, 255), width=k)
            if n == "sound":
                d.polygon([(7 * k, 13 * k), (12 * k, 13 * k), (18 * k, 7 * k), (18 * k, 25 * k), (12 * k, 19 * k),
                           (7 * k, 19 * k)], fill=ink)
                d.arc((14 * k, 10 * k, 26 * k, 22 * k), 300, 60, fill=ink, width=2 * k)
            elif n == "memo":
                d.rectangle((8 * k, 6 * k, 24 * k, 26 * k), fill=(255, 244, 170, 255), outline=ink, width=k)
                for y in (11, 15, 19):
                    d.line([(11 * k, y * k), (21 * k, y * k)], fill=ink, width=k)
            elif n in ("prev", "first"):
                d.polygon([(20 * k, 8 * k), (20 * k, 24 * k), (10 * k, 16 * k)], fill=ink)
                if n == "first":
                    d.rectangle((7 * k, 8 * k, 9 * k, 24 * k), fill=ink)
            elif n in ("next", "last"):
                d.polygon([(12 * k, 8 * k), (12 * k, 24 * k), (22 * k, 16 * k)], fill=ink)
                if n == "last":
                    d.rectangle((23 * k, 8 * k, 25 * k, 24 * k), fill=ink)
            elif n == "zoom":
                d.ellipse((7 * k, 7 * k, 20 * k, 20 * k), outline=ink, width=2 * k)
                d.line([(18 * k, 18 * k), (25 * k, 25 * k)], fill=ink, width=3 * k)
            elif n == "play":
                d.polygon([(11 * k, 7 * k), (11 * k, 25 * k), (25 * k, 16 * k)], fill=ink)
            elif n == "stop":
                d.rectangle((9 * k, 9 * k, 23 * k, 23 * k), fill=ink)
            elif n == "text":
                d.text((9 * k, 4 * k), "A", fill=ink, font=font(22 * k))
            elif n == "link":
                d.rounded_rectangle((5 * k, 12 * k, 18 * k, 20 * k), 4 * k, outline=ink, width=2 * k)
                d.rounded_rectangle((14 * k, 12 * k, 27 * k, 20 * k), 4 * k, outline=ink, width=2 * k)
            else:
                d.polygon([(16 * k, 5 * k), (19 * k, 13 * k), (27 * k, 13 * k), (21 * k, 18 * k), (23 * k, 26 * k),
                           (16 * k, 21 * k), (9 * k, 26 * k), (11 * k, 18 * k), (5 * k, 13 * k), (13 * k, 13 * k)],
                          fill=(220, 160, 30, 255))
        c = supersample(32, 32, draw)
        img.paste(c.convert("RGB"), (cx, cy), c.split()[3].point(lambda v: 255 if v > 110 else 0))
    save("ABMBTN", img, "bmp")

    # TRASH: a metal bin 64 x 64 on white
    def trash(d, k):
        d.polygon([(14 * k, 18 * k), (50 * k, 18 * k), (46 * k, 60 * k), (18 * k, 60 * k)], fill=(150, 158, 168, 255),
                  outline=(80, 86, 96, 255))
        for x in (24, 32, 40):
            d.line([(x * k, 24 * k), (x * k, 54 * k)], fill=(100, 108, 118, 255), width=2 * k)
        d.rounded_rectangle((10 * k, 10 * k, 54 * k, 18 * k), 2 * k, fill=(120, 128, 138, 255))
        d.rectangle((26 * k, 5 * k, 38 * k, 10 * k), outline=(90, 96, 106, 255), width=2 * k)
    on_key_colour("TRASH", supersample(64, 64, trash), (255, 255, 255))

    # ALTBTN: 32 x 32 icons on red (the key the caption buttons leave out), two rows: column 0 the
    # layout lock (locked above, open below), column 1 album settings, column 2 card view, column 3
    # delete; the lower row of the others is their pressed look.
    img = Image.new("RGB", (128, 64), (255, 0, 0))
    for i, n in enumerate(["lock", "settings", "cards", "delete"]):
        for s in range(2):
            def draw(d, k, n=n, s=s):
                ink = (255, 244, 224, 255)
                o = k if s and n != "lock" else 0
                if n == "lock":
                    d.rounded_rectangle((8 * k, 15 * k, 24 * k, 27 * k), 2 * k, fill=ink)
                    if s == 0:
                        d.arc((10 * k, 5 * k, 22 * k, 19 * k), 180, 360, fill=ink, width=3 * k)
                        d.line([(11.5 * k, 11 * k), (11.5 * k, 16 * k)], fill=ink, width=3 * k)
                        d.line([(20.5 * k, 11 * k), (20.5 * k, 16 * k)], fill=ink, width=3 * k)
                    else:
                        d.arc((16 * k, 3 * k, 28 * k, 19 * k), 180, 360, fill=ink, width=3 * k)
                        d.line([(26 * k, 10 * k), (26 * k, 14 * k)], fill=ink, width=3 * k)
                    d.rectangle((15 * k, 19 * k, 17 * k, 23 * k), fill=(80, 52, 28, 255))
                elif n == "settings":
                    d.ellipse((8 * k + o, 8 * k + o, 24 * k + o, 24 * k + o), outline=ink, width=4 * k)
                    for a in range(0, 360, 45):
                        x = 16 + 10 * math.cos(math.radians(a))
                        y = 16 + 10 * math.sin(math.radians(a))
                        d.ellipse(((x - 2.5) * k + o, (y - 2.5) * k + o, (x + 2.5) * k + o, (y + 2.5) * k + o),
                                  fill=ink)
                elif n == "cards":
                    for cx in (6, 17):
                        for cy in (6, 17):
                            d.rectangle((cx * k + o, cy * k + o, (cx + 9) * k + o, (cy + 9) * k + o), fill=ink)
                else:
                    d.line([(9 * k + o, 9 * k + o), (23 * k + o, 23 * k + o)], fill=ink, width=3 * k)
                    d.line([(23 * k + o, 9 * k + o), (9 * k + o, 23 * k + o)], fill=ink, width=3 * k)
            c = supersample(32, 32, draw)
            img.paste(c.convert("RGB"), (i * 32, s * 32), c.split()[3].point(lambda v: 255 if v > 110 else 0))
    save("ALTBTN", img, "bmp")


def cover_picture(look, w, h, seed, title=True):
    mat = cloth if look.get("material", "cloth") == "cloth" else leather
    img = mat(w, h, look["colour"], seed=seed)
    d = ImageDraw.Draw(img)
    acc = tuple(look["accent"])
    # hinge groove near the spine, tooled border and an emblem
    d.line([(10, 0), (10, h)], fill=shade(look["colour"], 0.6), width=2)
    d.line([(13, 0), (13, h)], fill=shade(look["colour"], 1.25), width=1)
    d.rectangle((26, 22, w - 18, h - 22), outline=acc, width=2)
    d.rectangle((32, 28, w - 24, h - 28), outline=shade(acc, 0.8), width=1)
    cx, cy = (w + 8) // 2, h // 2 - 20
    for r in (34, 26):
        d.ellipse((cx - r, cy - r, cx + r, cy + r), outline=acc, width=2)
    for a in range(8):
        ang = a * math.pi / 4
        d.line([(cx + math.cos(ang) * 8, cy + math.sin(ang) * 8), (cx + math.cos(ang) * 22, cy + math.sin(ang) * 22)],
               fill=acc, width=2)
    if title:
        d.text((cx, cy + 80), "ALBUM", fill=acc, font=font(30), anchor="mm")
        d.text((cx, cy + 112), "アルバム", fill=shade(acc, 0.9), font=font(20), anchor="mm")
    # light from the top-left over the whole board, and worn corners
    lightmask = Image.linear_gradient("L").resize((w, h)).point(lambda v: 40 + v // 3)
    img = Image.composite(img.point(lambda v: int(v * 0.8)), img, lightmask)
    bevel(img, (0, 0, w, h), 3, 1.3, 0.6)
    return img


def spine_picture(look, w, h, seed):
    mat = cloth if look.get("material", "cloth") == "cloth" else leather
    img = mat(w, h, look["colour"], seed=seed)
    # rounded spine: light in the middle, darker towards both edges
    for x in range(w):
        t = abs(x - (w - 1) / 2) / ((w - 1) / 2)
        f = 1.15 - 0.5 * t * t
        col = img.crop((x, 0, x + 1, h)).point(lambda v, f=f: max(0, min(255, int(v * f))))
        img.paste(col, (x, 0))
    d = ImageDraw.Draw(img)
    acc = tuple(look["accent"])
    for y in (24, 30, h - 36, h - 30):
        d.line([(4, y), (w - 5, y)], fill=acc, width=2)
    d.rectangle((8, 60, w - 9, 150), outline=acc, width=1)
    d.text((w // 2, 105), "AL", fill=acc, font=font(18), anchor="mm")
    return img


def make_covers():
    c = desc["cover"]
    for i, look in enumerate(desc["covers"]):
        save("COVER%d" % i, cover_picture(look, c["width"], c["height"], 100 + i), "jpg")
        save("SPINE%d" % i, spine_picture(look, c["spine_width"], c["spine_height"], 200 + i), "jpg")
    for folder in ("FRONT", "BACK", "SPINE"):
        os.makedirs(os.path.join(out, "COVER", folder), exist_ok=True)
    for i, look in enumerate(desc["library_covers"]):
        look = dict(look, material="cloth")
        name = look["name"] + ".jpg"
        cover_picture(look, c["width"], c["height"], 300 + i).convert("RGB").save(
            os.path.join(out, "COVER", "FRONT", name), "JPEG", quality=88)
        cover_picture(look, c["width"], c["height"], 320 + i, title=False).convert("RGB").save(
            os.path.join(out, "COVER", "BACK", name), "JPEG", quality=88)
        spine_name = name if look["spine"] == "named" else name.replace("cover", "spine", 1)
        spine_picture(look, c["spine_width"], c["spine_height"], 340 + i).convert("RGB").save(
            os.path.join(out, "COVER", "SPINE", spine_name), "JPEG", quality=88)


# ---------------------------------------------------------------- icons

def glyph(d, k, kind, col, box):
    """Draws one symbol into box (x0, y0, size) at scale k."""
    x0, y0, s = box
    X = lambda v: (x0 + v * s) * k
    Y = lambda v: (y0 + v * s) * k
    col = tuple(col[:3]) + (255,)
    dark = shade(col[:3], 0.55) + (255,)
    light = shade(col[:3], 1.35) + (255,)
    white = (255, 255, 255, 255)
    W = max(1, int(s * k / 24))
    if kind == "book":
        d.rounded_rectangle((X(.18), Y(.1), X(.82), Y(.9)), int(s * k * .05), fill=col, outline=dark, width=W)
        d.rectangle((X(.18), Y(.1), X(.28), Y(.9)), fill=dark)
        d.rectangle((X(.36), Y(.25), X(.74), Y(.4)), fill=light)
    elif kind == "folder":
        d.polygon([(X(.08), Y(.22)), (X(.38), Y(.22)), (X(.46), Y(.32)), (X(.92), Y(.32)), (X(.92), Y(.85)),
                   (X(.08), Y(.85))], fill=col, outline=dark)
        d.rectangle((X(.08), Y(.42), X(.92), Y(.85)), fill=light, outline=dark, width=W)
    elif kind == "disk":
        d.rounded_rectangle((X(.15), Y(.12), X(.85), Y(.88)), int(s * k * .06), fill=col, outline=dark, width=W)
        d.rectangle((X(.3), Y(.12), X(.7), Y(.38)), fill=(230, 230, 236, 255))
        d.rectangle((X(.28), Y(.55), X(.72), Y(.88)), fill=white)
    elif kind == "scanner":
        d.rounded_rectangle((X(.08), Y(.45), X(.92), Y(.82)), int(s * k * .06), fill=col, outline=dark, width=W)
        d.polygon([(X(.12), Y(.45)), (X(.3), Y(.18)), (X(.9), Y(.18)), (X(.88), Y(.45))], fill=light,
                  outline=dark)
        d.rectangle((X(.2), Y(.58), X(.8), Y(.64)), fill=(120, 230, 255, 255))
    elif kind == "clipboard":
        d.rounded_rectangle((X(.18), Y(.14), X(.82), Y(.9)), int(s * k * .05), fill=col, outline=dark, width=W)
        d.rectangle((X(.26), Y(.24), X(.74), Y(.84)), fill=white)
        d.rounded_rectangle((X(.36), Y(.06), X(.64), Y(.2)), int(s * k * .03), fill=(180, 180, 190, 255))
    elif kind == "bookmark":
        d.rectangle((X(.2), Y(.1), X(.8), Y(.9)), fill=(250, 246, 236, 255), outline=(150, 140, 120, 255), width=W)
        d.polygon([(X(.5), Y(.06)), (X(.72), Y(.06)), (X(.72), Y(.62)), (X(.61), Y(.52)), (X(.5), Y(.62))], fill=col)
    elif kind == "text":
        d.text((X(.5), Y(.52)), "あ", fill=col, font=font(int(s * k * .7)), anchor="mm")
    elif kind == "phone":
        d.rounded_rectangle((X(.3), Y(.06), X(.7), Y(.94)), int(s * k * .08), fill=col, outline=dark, width=W)
        d.rectangle((X(.36), Y(.16), X(.64), Y(.56)), fill=(200, 240, 255, 255))
        for r in range(3):
            for c in range(3):
                d.ellipse((X(.37 + c * .1), Y(.62 + r * .09), X(.43 + c * .1), Y(.67 + r * .09)), fill=light)
    elif kind == "envelope":
        d.rectangle((X(.1), Y(.24), X(.9), Y(.78)), fill=(252, 248, 236, 255), outline=dark, width=W)
        d.line([(X(.1), Y(.24)), (X(.5), Y(.56)), (X(.9), Y(.24))], fill=col, width=2 * W)
    elif kind == "screen":
        d.rounded_rectangle((X(.08), Y(.14), X(.92), Y(.72)), int(s * k * .04), fill=dark)
        d.rectangle((X(.14), Y(.2), X(.86), Y(.66)), fill=col)
        d.rectangle((X(.42), Y(.72), X(.58), Y(.84)), fill=dark)
        d.rectangle((X(.28), Y(.84), X(.72), Y(.9)), fill=dark)
    elif kind == "disc":
        d.ellipse((X(.1), Y(.1), X(.9), Y(.9)), fill=(214, 218, 230, 255), outline=dark, width=W)
        d.pieslice((X(.1), Y(.1), X(.9), Y(.9)), 200, 260, fill=(180, 220, 250, 255))
        d.ellipse((X(.4), Y(.4), X(.6), Y(.6)), fill=white, outline=dark)
    elif kind == "globe":
        d.ellipse((X(.1), Y(.1), X(.9), Y(.9)), fill=col, outline=dark, width=W)
        d.ellipse((X(.3), Y(.1), X(.7), Y(.9)), outline=light, width=W)
        d.line([(X(.1), Y(.5)), (X(.9), Y(.5))], fill=light, width=W)
        d.line([(X(.5), Y(.1)), (X(.5), Y(.9))], fill=light, width=W)
    elif kind == "printer":
        d.rectangle((X(.28), Y(.1), X(.72), Y(.38)), fill=white, outline=dark, width=W)
        d.rounded_rectangle((X(.08), Y(.36), X(.92), Y(.72)), int(s * k * .05), fill=col, outline=dark, width=W)
        d.rectangle((X(.26), Y(.6), X(.74), Y(.92)), fill=white, outline=dark, width=W)
        d.ellipse((X(.78), Y(.44), X(.85), Y(.51)), fill=(120, 230, 120, 255))
    elif kind == "picture":
        d.rectangle((X(.1), Y(.16), X(.9), Y(.84)), fill=white, outline=dark, width=W)
        d.rectangle((X(.16), Y(.22), X(.84), Y(.78)), fill=(170, 214, 250, 255))
        d.polygon([(X(.16), Y(.78)), (X(.42), Y(.44)), (X(.6), Y(.64)), (X(.7), Y(.54)), (X(.84), Y(.78))], fill=col)
        d.ellipse((X(.64), Y(.28), X(.76), Y(.4)), fill=(255, 220, 80, 255))
    elif kind == "film":
        d.rectangle((X(.16), Y(.08), X(.84), Y(.92)), fill=(40, 40, 46, 255))
        for i in range(6):
            d.rectangle((X(.19), Y(.12 + i * .135), X(.25), Y(.19 + i * .135)), fill=white)
            d.rectangle((X(.75), Y(.12 + i * .135), X(.81), Y(.19 + i * .135)), fill=white)
        d.rectangle((X(.3), Y(.14), X(.7), Y(.46)), fill=(120, 190, 240, 255))
        d.rectangle((X(.3), Y(.54), X(.7), Y(.86)), fill=(250, 190, 90, 255))
    elif kind == "puzzle":
        d.rectangle((X(.16), Y(.26), X(.74), Y(.84)), fill=col, outline=dark, width=W)
        d.ellipse((X(.36), Y(.1), X(.54), Y(.3)), fill=col, outline=dark, width=W)
        d.ellipse((X(.68), Y(.46), X(.88), Y(.64)), fill=col, outline=dark, width=W)
    elif kind == "magnifier":
        d.ellipse((X(.12), Y(.12), X(.62), Y(.62)), fill=(210, 236, 255, 255), outline=col, width=3 * W)
        d.line([(X(.56), Y(.56)), (X(.88), Y(.88))], fill=dark, width=5 * W)
    elif kind == "trash":
        d.polygon([(X(.22), Y(.28)), (X(.78), Y(.28)), (X(.72), Y(.9)), (X(.28), Y(.9))], fill=col, outline=dark)
        d.rectangle((X(.14), Y(.16), X(.86), Y(.26)), fill=dark)
        d.rectangle((X(.4), Y(.08), X(.6), Y(.16)), outline=dark, width=W)
        for x in (.38, .5, .62):
            d.line([(X(x), Y(.36)), (X(x), Y(.82))], fill=light, width=W)
    elif kind == "brush":
        d.line([(X(.82), Y(.12)), (X(.42), Y(.56))], fill=(150, 100, 50, 255), width=4 * W)
        d.polygon([(X(.38), Y(.5)), (X(.5), Y(.62)), (X(.3), Y(.9)), (X(.1), Y(.9))], fill=col)
    elif kind == "note":
        d.ellipse((X(.16), Y(.64), X(.4), Y(.84)), fill=col)
        d.ellipse((X(.58), Y(.56), X(.82), Y(.76)), fill=col)
        d.line([(X(.38), Y(.74)), (X(.38), Y(.16))], fill=col, width=3 * W)
        d.line([(X(.8), Y(.66)), (X(.8), Y(.1))], fill=col, width=3 * W)
        d.polygon([(X(.38), Y(.16)), (X(.8), Y(.1)), (X(.8), Y(.22)), (X(.38), Y(.28))], fill=col)
    elif kind == "gear":
        cx, cy = X(.5), Y(.5)
        for a in range(8):
            ang = a * math.pi / 4
            d.line([(cx, cy), (cx + math.cos(ang) * s * k * .42, cy + math.sin(ang) * s * k * .42)], fill=col,
                   width=int(s * k * .16))
        d.ellipse((X(.2), Y(.2), X(.8), Y(.8)), fill=col)
        d.ellipse((X(.38), Y(.38), X(.62), Y(.62)), fill=white)
    elif kind == "cross":
        d.ellipse((X(.08), Y(.08), X(.92), Y(.92)), fill=col)
        d.line([(X(.3), Y(.3)), (X(.7), Y(.7))], fill=white, width=4 * W)
        d.line([(X(.7), Y(.3)), (X(.3), Y(.7))], fill=white, width=4 * W)
    elif kind == "card":
        d.rounded_rectangle((X(.1), Y(.2), X(.9), Y(.8)), int(s * k * .06), fill=col, outline=dark, width=W)
        d.rectangle((X(.18), Y(.3), X(.4), Y(.46)), fill=(230, 200, 90, 255))
        d.rectangle((X(.18), Y(.6), X(.82), Y(.66)), fill=light)
    elif kind == "question":
        d.ellipse((X(.08), Y(.08), X(.92), Y(.92)), fill=col)
        d.text((X(.5), Y(.52)), "?", fill=white, font=font(int(s * k * .66)), anchor="mm")
    elif kind == "frame":
        d.rectangle((X(.1), Y(.12), X(.9), Y(.88)), outline=col, width=4 * W)
        d.rectangle((X(.24), Y(.26), X(.76), Y(.74)), fill=(220, 234, 248, 255))
    elif kind == "spread":
        d.polygon([(X(.06), Y(.22)), (X(.5), Y(.3)), (X(.5), Y(.86)), (X(.06), Y(.78))], fill=white, outline=dark)
        d.polygon([(X(.94), Y(.22)), (X(.5), Y(.3)), (X(.5), Y(.86)), (X(.94), Y(.78))], fill=white, outline=dark)
        d.rectangle((X(.14), Y(.38), X(.42), Y(.62)), fill=col)
        d.rectangle((X(.58), Y(.38), X(.86), Y(.62)), fill=light)
    elif kind == "wand":
        d.line([(X(.14), Y(.86)), (X(.62), Y(.38))], fill=(60, 50, 70, 255), width=4 * W)
        glyph(d, k, "star", col, (x0 + s * .42, y0 + s * .04, s * .54))
    elif kind == "star":
        pts = []
        for i in range(10):
            r = .46 if i % 2 == 0 else .2
            ang = -math.pi / 2 + i * math.pi / 5
            pts.append((X(.5 + math.cos(ang) * r), Y(.52 + math.sin(ang) * r)))
        d.polygon(pts, fill=col, outline=dark)
    elif kind == "arrows":
        d.arc((X(.14), Y(.14), X(.86), Y(.86)), 200, 340, fill=col, width=4 * W)
        d.arc((X(.14), Y(.14), X(.86), Y(.86)), 20, 160, fill=col, width=4 * W)
        d.polygon([(X(.8), Y(.18)), (X(.9), Y(.44)), (X(.64), Y(.4))], fill=col)
        d.polygon([(X(.2), Y(.82)), (X(.1), Y(.56)), (X(.36), Y(.6))], fill=col)
    elif kind == "grid":
        for i in range(3):
            for j in range(3):
                d.rectangle((X(.12 + i * .27), Y(.12 + j * .27), X(.34 + i * .27), Y(.34 + j * .27)), fill=col)
    elif kind == "palette":
        d.ellipse((X(.08), Y(.14), X(.92), Y(.86)), fill=(236, 210, 170, 255), outline=dark, width=W)
        for i, c in enumerate([(220, 50, 50), (240, 200, 40), (60, 160, 70), (50, 100, 210)]):
            a = math.pi * (1.1 + i * 0.28)
            px, py = .5 + math.cos(a) * .26, .5 + math.sin(a) * .22
            d.ellipse((X(px - .08), Y(py - .08), X(px + .08), Y(py + .08)), fill=c + (255,))
    elif kind in ("portrait", "landscape"):
        box = (.28, .1, .72, .9) if kind == "portrait" else (.08, .26, .92, .74)
        d.rectangle((X(box[0]), Y(box[1]), X(box[2]), Y(box[3])), fill=white, outline=dark, width=2 * W)
    elif kind.startswith("cal"):
        d.rectangle((X(.1), Y(.1), X(.9), Y(.9)), fill=white, outline=dark, width=W)
        band = {"calendar": None, "cal_bottom": (.1, .6, .9, .9), "cal_top": (.1, .1, .9, .4),
                "cal_left": (.1, .1, .4, .9), "cal_right": (.6, .1, .9, .9)}[kind]
        if band is None:
            d.rectangle((X(.1), Y(.1), X(.9), Y(.3)), fill=col)
            for i in range(4):
                for j in range(3):
                    d.rectangle((X(.18 + i * .17), Y(.4 + j * .16), X(.28 + i * .17), Y(.5 + j * .16)), fill=dark)
        else:
            d.rectangle((X(band[0]), Y(band[1]), X(band[2]), Y(band[3])), fill=col)
    elif kind == "plus":
        d.rectangle((X(.42), Y(.14), X(.58), Y(.86)), fill=col)
        d.rectangle((X(.14), Y(.42), X(.86), Y(.58)), fill=col)


def badge(d, k, kind, box):
    x0, y0, s = box
    if not kind:
        return
    bx, by, bs = x0 + s * .56, y0 + s * .56, s * .44
    X = lambda v: (bx + v * bs) * k
    Y = lambda v: (by + v * bs) * k
    d.ellipse((X(0), Y(0), X(1), Y(1)), fill=(255, 255, 255, 255), outline=(90, 90, 90, 255), width=max(1, k))
    if kind == "plus":
        glyph(d, k, "plus", (40, 160, 60), (bx + bs * .1, by + bs * .1, bs * .8))
    elif kind in ("in", "out"):
        col = (40, 120, 220, 255) if kind == "in" else (230, 120, 30, 255)
        if kind == "in":
            d.polygon([(X(.5), Y(.82)), (X(.2), Y(.46)), (X(.4), Y(.46)), (X(.4), Y(.18)), (X(.6), Y(.18)),
                       (X(.6), Y(.46)), (X(.8), Y(.46))], fill=col)
        else:
            d.polygon([(X(.5), Y(.18)), (X(.2), Y(.54)), (X(.4), Y(.54)), (X(.4), Y(.82)), (X(.6), Y(.82)),
                       (X(.6), Y(.54)), (X(.8), Y(.54))], fill=col)
    elif kind == "dots":
        for i in range(3):
            d.ellipse((X(.18 + i * .24), Y(.42), X(.34 + i * .24), Y(.58)), fill=(80, 80, 80, 255))
    elif kind == "play":
        d.polygon([(X(.34), Y(.24)), (X(.34), Y(.76)), (X(.78), Y(.5))], fill=(220, 60, 60, 255))
    elif kind == "heart":
        d.ellipse((X(.16), Y(.22), X(.52), Y(.56)), fill=(220, 50, 90, 255))
        d.ellipse((X(.48), Y(.22), X(.84), Y(.56)), fill=(220, 50, 90, 255))
        d.polygon([(X(.18), Y(.44)), (X(.82), Y(.44)), (X(.5), Y(.84))], fill=(220, 50, 90, 255))
    else:
        sub = {"picture": "picture", "gear": "gear", "star": "star", "book": "book", "cart": "card",
               "disk": "disk"}[kind]
        glyph(d, k, sub, (120, 120, 140) if sub != "star" else (240, 180, 30), (bx + bs * .1, by + bs * .1, bs * .8))


def icon_image(kind, badge_kind, col, size, hover):
    def draw(d, k):
        if hover:
            d.rounded_rectangle((1 * k, 1 * k, (size - 1) * k, (size - 1) * k), int(size * k * .16),
                                fill=(255, 244, 200, 255), outline=(230, 180, 60, 255), width=k)
        glyph(d, k, kind, col, (size * .1, size * .08, size * .8))
        badge(d, k, badge_kind, (size * .1, size * .08, size * .8))
    return supersample(size, size, draw)


def make_menu_sheet():
    icons = desc["icon_glyphs"]
    n = len(icons)
    strip = Image.new("RGB", (64 * n, 128), (250, 246, 236))
    for i, (kind, bk, col) in enumerate(icons):
        for row in range(2):
            cell = Image.new("RGB", (64, 64), (250, 246, 236))
            im = icon_image(kind, bk, col, 64, hover=(row == 0))
            cell.paste(im, (0, 0), im)
            strip.paste(cell, (64 * i, 64 * row))
    save("MSICONS", strip, "jpg")
    back = paper(706, 546, desc["papers"][0], seed=90)
    d = ImageDraw.Draw(back)
    d.rectangle((0, 0, 705, 545), outline=(150, 120, 80), width=3)
    vgradient(back, (3, 3, 703, 34), (140, 96, 56), (100, 66, 36))
    for r in range(3):
        y = 60 + r * 160
        d.rounded_rectangle((16, y, 690, y + 150), 10, fill=shade(desc["papers"][0]["colour"], 0.96),
                            outline=(200, 180, 150))
    save("MSBACK", back, "jpg")
    btns = Image.new("RGB", (40, 40))
    for c, g in enumerate(["question", "cross"]):
        for s in range(2):
            cell = Image.new("RGB", (20, 20), (120, 82, 46) if s == 0 else (90, 60, 32))
            im = icon_image(g, "", (70, 120, 200) if g == "question" else (190, 50, 50), 20, False)
            cell.paste(im, (1 if s else 0, 1 if s else 0), im)
            btns.paste(cell, (c * 20, s * 20))
    save("MSBTNS", btns, "bmp")


# ---------------------------------------------------------------- print centre and wizard

def button_pair(w, h, kind, col, face, edge, inactive=False):
    """A button picture with its looks stacked: normal, pressed (and inactive when asked)."""
    rows = 3 if inactive else 2
    img = Image.new("RGB", (w, h * rows), (255, 255, 255))
    for s in range(rows):
        def draw(d, k, s=s):
            f = tuple(face) if s == 0 else (shade(face, 0.86) if s == 1 else (210, 210, 210))
            d.rounded_rectangle((1 * k, 1 * k, (w - 2) * k, (h - 2) * k), int(h * k * .18), fill=f + (255,),
                                outline=tuple(edge) + (255,), width=max(1, k))
            if s == 0:
                d.rounded_rectangle((3 * k, 3 * k, (w - 4) * k, (h * .45) * k), int(h * k * .14),
                                    fill=shade(face, 1.08) + (255,))
            gs = h * .72
            o = 1 if s == 1 else 0
            glyph(d, k, kind, col if s < 2 else (160, 160, 160), ((w - gs) / 2 + o, (h - gs) / 2 + o, gs))
        im = supersample(w, h, draw)
        img.paste(im, (0, s * h), im)
    return img


def make_print_centre():
    b = desc["button"]
    for name, kind in desc["print_buttons"].items():
        save(name, button_pair(b["width"], b["height"] // 2, kind, (110, 80, 50), b["face"], b["edge"]), "jpg")
    # PCBTNS: help on the left half, close on the right half, each normal above pressed
    pcb = Image.new("RGB", (40, 40))
    for c, g in enumerate(["question", "cross"]):
        pair = button_pair(20, 20, g, (70, 120, 200) if c == 0 else (190, 50, 50), (236, 226, 204), (120, 96, 70))
        pcb.paste(pair, (c * 20, 0))
    save("PCBTNS", pcb, "bmp")
    cork = Image.effect_noise((400, 300), 60).filter(ImageFilter.GaussianBlur(0.7))
    cork = ImageOps.colorize(ImageOps.autocontrast(cork), (120, 76, 38), (222, 170, 110), mid=(178, 122, 70))
    speck = Image.effect_noise((400, 300), 90).point(lambda v: 255 if v > 230 else 0)
    cork = Image.composite(Image.new("RGB", (400, 300), (90, 54, 24)), cork, speck)
    save("PCCORK", cork, "jpg")
    for name, festive in (("HAGAKI", False), ("NENGAJYOU", True)):
        card = paper(400, 592, desc["papers"][1], seed=7 if festive else 8)
        d = ImageDraw.Draw(card)
        red = (200, 40, 40)
        # the postal boxes where the address side prints its digits (thousandths of the card)
        if festive:
            boxes = [(438, 74, 496, 129), (508, 74, 566, 129), (578, 74, 636, 129)]
            boxes += [(652 + 68 * i, 72, 714 + 68 * i, 131) for i in range(4)]
            boxes += [(56, 837, 94, 881), (96, 837, 134, 881), (136, 837, 174, 881)]
            boxes += [(186 + 40 * i, 837, 224 + 40 * i, 881) for i in range(4)]
        else:
            boxes = [(442, 82, 496, 137), (512, 82, 570, 137), (582, 82, 640, 137)]
            boxes += [(656 + 68 * i, 81, 718 + 68 * i, 139) for i in range(4)]
        for l, t, r, b in boxes:
            d.rectangle((l * 400 // 1000, t * 592 // 1000, r * 400 // 1000, b * 592 // 1000), outline=red,
                        width=2 if b < 500 else 1)
        d.line((640 * 400 // 1000 + 2, 110 * 592 // 1000, 652 * 400 // 1000 - 2, 110 * 592 // 1000), fill=red,
               width=2)
        d.rectangle((24, 24, 120, 140), outline=red, width=2)
        d.text((72, 82), "切手", fill=red, font=font(22), anchor="mm")
        d.text((200, 560), "郵便はがき", fill=red, font=font(24), anchor="mm")
        if festive:
            d.text((72, 172), "年賀", fill=red, font=font(30), anchor="mm")
            # a plum blossom in the free corner at the bottom right
            for i in range(5):
                a = i * 2 * math.pi / 5 - math.pi / 2
                cx, cy = 352 + math.cos(a) * 16, 548 + math.sin(a) * 16
                d.ellipse((cx - 8, cy - 8, cx + 8, cy + 8), fill=(236, 120, 140))
            d.ellipse((345, 541, 359, 555), fill=(250, 210, 80))
        save(name, card, "jpg")
    prev = cork.resize((256, 192))
    d = ImageDraw.Draw(prev)
    d.rectangle((70, 30, 186, 170), fill=(250, 250, 248), outline=(90, 60, 30))
    d.rectangle((82, 44, 174, 114), fill=(150, 196, 236))
    d.polygon([(82, 114), (116, 76), (140, 98), (174, 114)], fill=(80, 150, 90))
    for i in range(3):
        d.rounded_rectangle((200, 30 + i * 46, 246, 66 + i * 46), 6, fill=(236, 226, 204), outline=(120, 96, 70))
    save("PCDESIGN", prev, "jpg")


def make_wizard():
    face, edge = (250, 236, 206), (170, 120, 70)
    cork = paper(100, 100, {"colour": [244, 226, 196], "fibre": 9}, seed=12)
    bevel(cork, (0, 0, 100, 100), 5, 1.2, 0.75)
    save("WIZCORK", cork, "jpg")
    area = Image.new("RGB", (30, 30), (255, 250, 240))
    d = ImageDraw.Draw(area)
    d.rounded_rectangle((0, 0, 29, 29), 8, fill=(255, 252, 244), outline=(200, 160, 110), width=2)
    save("WIZAREABMP", area, "jpg")
    btns = Image.new("RGB", (40, 40), (244, 226, 196))
    btns.paste(button_pair(20, 20, "cross", (190, 50, 50), face, edge), (20, 0))
    save("WIZBTNS", btns, "jpg")
    arrow_prev = button_pair(64, 64, "arrows", (60, 120, 200), face, edge, inactive=True)
    save("WIZPRVBTN", arrow_prev, "jpg")

    def arrow_button(direction):
        img = Image.new("RGB", (64, 192), (244, 226, 196))
        for s in range(3):
            def draw(d, k, s=s):
                f = face if s == 0 else (shade(face, 0.86) if s == 1 else (214, 214, 214))
                d.ellipse((2 * k, 2 * k, 62 * k, 62 * k), fill=tuple(f) + (255,), outline=tuple(edge) + (255,),
                          width=2 * k)
                col = (230, 120, 40, 255) if s < 2 else (170, 170, 170, 255)
                o = k if s == 1 else 0
                pts = [(40, 16), (40, 48), (16, 32)] if direction < 0 else [(24, 16), (24, 48), (48, 32)]
                d.polygon([(x * k + o, y * k + o) for x, y in pts], fill=col)
            im = supersample(64, 64, draw)
            img.paste(im, (0, s * 64), im)
        return img
    save("WIZPRVBTN", arrow_button(-1), "jpg")
    save("WIZNXTBTN", arrow_button(1), "jpg")

    def text_button(label, col):
        img = Image.new("RGB", (100, 64), (244, 226, 196))
        for s in range(2):
            def draw(d, k, s=s):
                f = face if s == 0 else shade(face, 0.86)
                d.rounded_rectangle((1 * k, 1 * k, 98 * k, 30 * k), 8 * k, fill=tuple(f) + (255,),
                                    outline=tuple(edge) + (255,), width=k)
                d.text((50 * k + s * k, 16 * k + s * k), label, fill=tuple(col) + (255,), font=font(15 * k),
                       anchor="mm")
            im = supersample(100, 32, draw)
            img.paste(im, (0, s * 32), im)
        return img
    save("WIZOK", text_button("OK", (40, 110, 40)), "jpg")
    save("WIZCANCEL", text_button("キャンセル", (150, 40, 40)), "jpg")
    save("WIZSELALLBTN", text_button("全て選択", (60, 80, 150)), "jpg")
    save("WIZDELSELBTN", text_button("選択解除", (60, 80, 150)), "jpg")
    key = (247, 231, 214)
    icons = desc["icon_glyphs"]
    func = Image.new("RGB", (832, 64), key)
    for c, idx in enumerate([0, 3, 28, 4, 9, 5, 30, 32, 37, 11, 14, 41, 25]):
        kind, bk, col = icons[idx]
        im = icon_image(kind, bk, col, 64, False)
        func.paste(im.convert("RGB"), (64 * c, 0), im.split()[3].point(lambda v: 255 if v > 110 else 0))
    save("WIZFUNCABMP", func, "jpg")
    inp = Image.new("RGB", (576, 64), key)
    for c, idx in enumerate([3, 28, 4, 9, 5, 6, 1, 42, 37]):
        kind, bk, col = icons[idx]
        im = icon_image(kind, bk, col, 64, False)
        inp.paste(im.convert("RGB"), (64 * c, 0), im.split()[3].point(lambda v: 255 if v > 110 else 0))
    save("WIZINPUTBMP", inp, "jpg")
    ecv = Image.new("RGB", (120, 120), (244, 226, 196))
    for col_, g in enumerate(["picture", "text"]):
        pair = button_pair(60, 60, g, (90, 120, 170), face, edge)
        ecv.paste(pair, (col_ * 60, 0))
    save("WIZECVRBTNBMP", ecv, "jpg")
    hint = Image.new("RGB", (366, 32), (255, 250, 232))
    d = ImageDraw.Draw(hint)
    d.rounded_rectangle((0, 0, 365, 31), 8, outline=edge, width=1)
    d.text((183, 16), "画像や文章をドラッグして配置できます", fill=(110, 80, 50), font=font(14), anchor="mm")
    save("WIZECVRRBTNBMP", hint, "jpg")
    trash = Image.open(os.path.join(out, "TRASH.bmp")).resize((60, 60), Image.LANCZOS)
    trash.convert("P", palette=Image.ADAPTIVE, colors=256).save(os.path.join(out, "WIZECVRTRASHBMP.bmp"), "BMP")
    FORMATS["WIZECVRTRASHBMP"] = "bmp"
    prev = cork.resize((256, 192))
    d = ImageDraw.Draw(prev)
    d.rounded_rectangle((20, 20, 236, 60), 8, fill=(255, 252, 244), outline=(200, 160, 110), width=2)
    d.text((128, 40), "アルバム作成ウィザード", fill=(110, 80, 50), font=font(16), anchor="mm")
    small = func.crop((0, 0, 192, 64))
    prev.paste(small, (32, 90))
    save("WIZDESIGN", prev, "jpg")


def write_rc_files():
    for pack, names in desc["packs"].items():
        lines = ["// Pictures of %s, drawn by make-design-art.py from DesignArt.json." % pack]
        for n in names:
            lines.append('%-20s RCDATA "%s.%s"' % (n, n, FORMATS[n]))
        with open(os.path.join(out, pack + ".rc"), "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")


def write_scheme_name():
    # the program reads INI files in the ANSI code page
    text = "[scheme]\r\nname=%s\r\n" % desc["scheme"]["name"]
    with open(os.path.join(out, "name.ini"), "wb") as f:
        f.write(text.encode("cp932"))


make_frame()
make_backdrop()
bookend_plain()
bookend_animated()
small_marks()
make_desk()
make_window_buttons()
make_surfaces()
make_album_buttons()
make_covers()
make_menu_sheet()
make_print_centre()
make_wizard()
write_rc_files()
write_scheme_name()
