#!/usr/bin/env python3
"""Draws the program's own artwork: 20 cursors, the slider, the hidden animation's five pictures,
the sound effects, the list-style menu's pictures and the multi-page panel. Usage: make-artwork.py OUTDIR"""
import math
import os
import struct
import sys
import wave

out = sys.argv[1]
os.makedirs(out, exist_ok=True)


def write_cursor(name, shape, hotspot):
    """A 32x32 monochrome cursor; shape(x, y) -> 0 transparent, 1 black, 2 white."""
    size = 32
    xor_rows, and_rows = [], []
    for y in range(size - 1, -1, -1):           # bottom-up rows
        xb, ab = 0, 0
        xr, ar = bytearray(), bytearray()
        for x in range(size):
            v = shape(x, y)
            xbit = 1 if v == 2 else 0            # white
            abit = 1 if v == 0 else 0            # transparent
            xb = (xb << 1) | xbit
            ab = (ab << 1) | abit
            if x % 8 == 7:
                xr.append(xb)
                ar.append(ab)
                xb = ab = 0
        xor_rows.append(bytes(xr))
        and_rows.append(bytes(ar))
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 1, 0, 0, 0, 0, 2, 0)
    palette = struct.pack('<II', 0x000000, 0xFFFFFF)
    image = header + palette + b''.join(xor_rows) + b''.join(and_rows)
    entry = struct.pack('<BBBBHHII', size, size, 2, 0, hotspot[0], hotspot[1], len(image), 6 + 16)
    with open(os.path.join(out, name + '.cur'), 'wb') as f:
        f.write(struct.pack('<HHH', 0, 2, 1) + entry + image)


def outline(inside):
    """Black outline around a white shape given by inside(x, y)."""
    def shape(x, y):
        if inside(x, y):
            return 2
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                if inside(x + dx, y + dy):
                    return 1
        return 0
    return shape


def arrow(direction):
    def inside(x, y):
        dx, dy = direction
        u = x if dx > 0 else 31 - x
        v = y if dy > 0 else 31 - y
        return u + v < 22 and abs(u - v) < 6 or (u < 12 and v < 12 and u + v < 14)
    return inside


def hand(offset=0, point=0):
    def inside(x, y):
        palm = 8 <= x <= 22 and 14 <= y <= 28
        finger = 12 + point <= x <= 15 + point and 2 + offset <= y <= 14
        return palm or finger
    return inside


def plus_sign(base):
    def inside(x, y):
        return base(x, y) or (22 <= x <= 30 and 25 <= y <= 27) or (25 <= x <= 27 and 22 <= y <= 30)
    return inside


def circle(r, cross):
    def inside(x, y):
        d = math.hypot(x - 12, y - 12)
        lens = r - 2 <= d <= r
        handle = x >= 18 and y >= 18 and abs(x - y) <= 2 and x <= 29
        mark = cross and ((10 <= x <= 14 and y == 12) or (x == 12 and 10 <= y <= 14))
        return lens or handle or mark
    return inside


def split(x, y):
    return 15 <= x <= 16 or (abs(y - 16) <= 1 and (x < 8 or x > 23))


def pointer(x, y):
    return x <= 16 and y <= 24 and x <= y * 0.7 + 1


def flip(x, y):
    return abs(math.hypot(x - 16, y - 16) - 11) <= 1.5 or (22 <= x <= 28 and 3 <= y <= 6)


cursors = {
    'dragcopy': (plus_sign(pointer), (0, 0)), 'dragcopy2': (plus_sign(hand()), (13, 2)),
    'dragmove': (pointer, (0, 0)), 'dragmove2': (hand(), (13, 2)),
    'handcur': (hand(), (13, 2)), 'handcur2': (hand(4), (13, 6)), 'handcur3': (hand(0, 4), (17, 2)),
    'handlcur': (arrow((-1, 0)), (0, 16)), 'handrcur': (arrow((1, 0)), (31, 16)),
    'handllcur': (arrow((-1, -1)), (0, 0)), 'handrrcur': (arrow((1, 1)), (31, 31)),
    'zoomcur0': (circle(9, False), (12, 12)), 'zoomcur1': (circle(9, True), (12, 12)),
    'zoomcur2': (circle(6, True), (12, 12)), 'splitcur': (split, (16, 16)),
    'arw_ne': (arrow((1, -1)), (31, 0)), 'arw_nw': (arrow((-1, -1)), (0, 0)),
    'arw_se': (arrow((1, 1)), (31, 31)), 'arw_sw': (arrow((-1, 1)), (0, 31)),
    'flipcur': (flip, (16, 16)),
}
for name, (inside, hot) in cursors.items():
    write_cursor(name, outline(inside), hot)


def write_bmp(name, width, height, pixel):
    """24-bit bottom-up BMP; pixel(x, y) -> (r, g, b) with y from the top."""
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += bytes(stride - width * 3)
        rows.append(bytes(row))
    data = b''.join(rows)
    header = struct.pack('<2sIHHI', b'BM', 14 + 40 + len(data), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(os.path.join(out, name + '.bmp'), 'wb') as f:
        f.write(header + info + data)


# Slider: the 100 x 4 track in the top rows, the 8 x 14 thumb below it.
def slider(x, y):
    if y < 4:
        return (96, 96, 96) if y in (0, 3) else (200, 200, 200)
    if x < 8:
        ty = y - 4
        edge = x in (0, 7) or ty in (0, 13)
        return (64, 64, 64) if edge else ((248, 248, 248) if x < 4 else (208, 208, 208))
    return (255, 0, 255)


write_bmp('slider', 100, 18, slider)


# The hidden animation: a small figure waving, five poses.
def figure(pose):
    angle = math.radians(-60 + pose * 30)

    def pixel(x, y):
        cx = 64
        if math.hypot(x - cx, y - 40) < 22:
            eye = math.hypot(x - cx + 8, y - 36) < 3 or math.hypot(x - cx - 8, y - 36) < 3
            return (20, 20, 20) if eye else (255, 214, 160)
        if 62 <= y <= 130 and abs(x - cx) < 20 - (y - 62) // 10:
            return (40 + pose * 40, 90, 200 - pose * 30)
        for side in (-1, 1):
            ex = cx + side * 18 + side * 40 * math.cos(angle * side)
            ey = 75 - 40 * math.sin(angle)
            sx, sy = cx + side * 18, 75
            t = max(0.0, min(1.0, ((x - sx) * (ex - sx) + (y - sy) * (ey - sy)) /
                             ((ex - sx) ** 2 + (ey - sy) ** 2)))
            if math.hypot(x - (sx + t * (ex - sx)), y - (sy + t * (ey - sy))) < 4:
                return (255, 214, 160)
        for side in (-1, 1):
            if 130 <= y <= 180 and abs(x - (cx + side * 10)) < 5:
                return (60, 60, 60)
        return (0, 0, 0)
    return pixel


for i in range(5):
    write_bmp('bipo%d' % i, 128, 186, figure(i))


# The full-screen window's background tile: soft diagonal weave.
def shadow_background(x, y):
    v = 214 + 14 * (((x + y) // 4) % 2) - 8 * (((x - y) // 8) % 2)
    return (v, v - 4, v - 12)


write_bmp('shadowbk', 64, 64, shadow_background)


# The multi-page panel: four 32 x 32 buttons (previous off, previous, next, next off) up in row 0
# and pressed in row 32, and the 128 x 40 panel background at (0, 64).
def page_panel(x, y):
    if y >= 64:
        py = y - 64
        if x in (0, 127) or py in (0, 39):
            return (90, 96, 110)
        if 76 <= x < 124 and 4 <= py < 36:
            edge = x in (76, 123) or py in (4, 35)
            return (150, 156, 170) if edge else (248, 248, 240)
        v = 226 - py
        return (v - 10, v - 4, v)
    cell, pressed = x // 32, y >= 32
    cx, cy = x % 32, y % 32
    if pressed:
        cx, cy = cx - 1, cy - 1
    enabled = cell in (1, 2)
    if not (1 <= cx <= 30 and 1 <= cy <= 30) or (min(cx, 31 - cx) + min(cy, 31 - cy) < 5):
        return (226, 222, 216)
    if cx in (1, 30) or cy in (1, 30):
        return (70, 80, 100)
    base = (70, 120, 210) if enabled else (168, 168, 168)
    if pressed:
        base = tuple(c * 3 // 4 for c in base)
    u = cx if cell >= 2 else 31 - cx      # arrow points right for next, left for previous
    if 10 <= u <= 21 and abs(cy - 15.5) <= (21 - u) * 0.75 + 0.5:
        return (255, 255, 255) if enabled else (224, 224, 224)
    shade = 24 - cy
    return tuple(max(0, min(255, c + shade)) for c in base)


write_bmp('mpimgcpl', 128, 104, page_panel)

def write_wav(name, freqs, ms):
    rate = 22050
    n = rate * ms // 1000
    with wave.open(os.path.join(out, name + '.wav'), 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(1)
        w.setframerate(rate)
        frames = bytearray()
        for i in range(n):
            f = freqs[min(len(freqs) - 1, i * len(freqs) // n)]
            env = 1.0 - i / n
            frames.append(int(128 + 90 * env * math.sin(2 * math.pi * f * i / rate)))
        w.writeframes(bytes(frames))


write_wav('pushbtn', [880], 60)
write_wav('drag', [440, 660], 120)
write_wav('drop', [660, 440], 120)
write_wav('dame', [220, 180], 250)
write_wav('paging', [1200, 900, 600, 400], 180)


# The list-style menu: background tile, logo strip, item face and its small icons. Icons keep their
# transparent colour in the top-right pixel (magenta); the sub-menu arrows are drawn on black.
KEY = (255, 0, 255)


def menu_background(x, y):
    v = 236 + ((x + y) // 8 % 2) * 6
    return (v, v - 4, v - 16)


def menu_logo(x, y):
    if 1 <= y <= 14 and x < 180 and (x // 12) % 2 == 0:
        return (40 + x, 90, 160 - x // 2)
    return menu_background(x, y)


def menu_face(x, y):
    v = 250 - (y * 30) // 64
    return (v, v, v - 6)


def icon(draw, size=16, background=KEY):
    def pixel(x, y):
        return draw(x, y, size) or background
    return pixel


def cross(x, y, s):
    return (200, 40, 40) if 2 <= x < s - 2 and (abs(x - y) <= 1 or abs(x - (s - 1 - y)) <= 1) else None


def back_arrow(x, y, s):
    m = s // 2
    if abs(y - m) <= max(0, m - x - 2) + 1 and x >= 2:
        return (40, 80, 180)
    if abs(y - m) <= 1 and 2 <= x < s - 2:
        return (40, 80, 180)
    return None


def check(x, y, s):
    a = y - (s - 4 - abs(x - s // 3) * 2 if x < s // 3 else s - 4 - (x - s // 3))
    return (20, 140, 20) if 2 <= x < s - 2 and abs(a) <= 1 else None


def page(colour):
    def draw(x, y, s):
        if 6 <= x < s - 6 and 3 <= y < s - 3:
            return (60, 60, 60) if x in (6, s - 7) or y in (3, s - 4) else colour
        return None
    return draw


def forward(colour):
    def draw(x, y, s):
        m = s // 2
        return colour if x >= s // 3 and abs(y - m) <= (s - x) // 3 and x < s - 4 else None
    return draw


write_bmp('mbmp_bkgnd', 128, 128, menu_background)
write_bmp('mbmp_logo', 190, 16, menu_logo)
write_bmp('mbmp_bkbtn', 64, 64, menu_face)
write_bmp('micon_exit', 16, 16, icon(cross))
write_bmp('micon_back', 16, 16, icon(back_arrow, background=(0, 0, 0)))
write_bmp('micon_check', 16, 16, icon(check))
write_bmp('micone_def', 32, 32, icon(page((250, 240, 200)), 32))
write_bmp('micond_def', 32, 32, icon(page((200, 200, 200)), 32))
write_bmp('micone_fwd', 32, 32, icon(forward((60, 120, 220)), 32, (0, 0, 0)))
write_bmp('micond_fwd', 32, 32, icon(forward((150, 150, 150)), 32, (0, 0, 0)))
