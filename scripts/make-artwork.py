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


# The list-style menu's item icons, one pair per command: the enabled look under the command id and
# the disabled look (the same drawing in pale greys) under the id + 3000. Each icon is a stack of
# simple shapes on the transparent magenta, drawn in order, the last on top.
INK = (40, 40, 40)


def shape_page(colour=(255, 255, 255), box=(7, 3, 24, 28)):
    l, t, r, b = box

    def draw(x, y, s):
        if not (l <= x <= r and t <= y <= b):
            return None
        if x - (r - 5) > y - t:  # the folded corner
            return None
        if x in (l, r) or y in (t, b) or x - (r - 5) == y - t:
            return INK
        return colour
    return draw


def shape_lines(colour=(70, 90, 150), box=(10, 9, 21, 25)):
    l, t, r, b = box
    return lambda x, y, s: colour if l <= x <= r and t <= y <= b and (y - t) % 4 == 0 else None


def shape_picture(box=(5, 7, 26, 24)):
    l, t, r, b = box
    w, h = r - l, b - t

    def draw(x, y, s):
        if not (l <= x <= r and t <= y <= b):
            return None
        if x in (l, r) or y in (t, b):
            return INK
        u, v = (x - l) / w, (y - t) / h
        if math.hypot(u - 0.72, v - 0.3) < 0.13:
            return (250, 200, 40)                      # the sun
        if v > 0.55 + 0.35 * abs(u - 0.35) - 0.2:
            return (60, 150, 70)                       # the hill
        return (150, 200, 250)                         # the sky
    return draw


def shape_pictures():
    back, front = shape_picture((9, 3, 29, 19)), shape_picture((3, 11, 23, 27))
    return lambda x, y, s: front(x, y, s) or back(x, y, s)


def shape_rect(colour, box, outline=INK):
    l, t, r, b = box

    def draw(x, y, s):
        if not (l <= x <= r and t <= y <= b):
            return None
        return outline if outline and (x in (l, r) or y in (t, b)) else colour
    return draw


def shape_folder(colour=(240, 200, 80)):
    body, tab = shape_rect(colour, (3, 9, 28, 26)), shape_rect(colour, (3, 6, 13, 9))
    return lambda x, y, s: body(x, y, s) or tab(x, y, s)


def shape_album(colour=(170, 50, 50), box=(7, 4, 24, 27)):
    l, t, r, b = box
    cover = shape_rect(colour, box)

    def draw(x, y, s):
        if l + 1 <= x <= l + 3 and t < y < b:
            return (90, 30, 30)                        # the spine
        if l + 7 <= x <= r - 3 and t + 5 <= y <= t + 10:
            return (250, 240, 200)                     # the label
        return cover(x, y, s)
    return draw


def shape_shelf():
    frame = shape_rect((150, 100, 50), (2, 3, 29, 28))
    colours = [(200, 60, 60), (60, 110, 200), (60, 160, 80), (220, 170, 40), (150, 80, 170)]

    def draw(x, y, s):
        for row, (t, b) in enumerate(((5, 14), (17, 26))):
            if t <= y <= b and 4 <= x <= 27:
                k = (x - 4) // 5
                if (x - 4) % 5 == 4 or k > 4:
                    return (120, 80, 40)
                return colours[(k + row * 2) % 5]
        return frame(x, y, s)
    return draw


def shape_clipboard():
    board = shape_rect((190, 140, 80), (5, 4, 26, 29))
    clip = shape_rect((170, 170, 180), (11, 2, 20, 6))
    paper = shape_rect((255, 255, 255), (8, 8, 23, 26), None)
    return lambda x, y, s: clip(x, y, s) or paper(x, y, s) or board(x, y, s)


def shape_card():
    def draw(x, y, s):
        if not (8 <= x <= 24 and 3 <= y <= 28) or x - 18 > y - 3:
            return None
        if x in (8, 24) or y in (3, 28) or x - 18 == y - 3:
            return INK
        if 11 <= x <= 21 and 20 <= y <= 25 and x % 3 != 1:
            return (230, 190, 60)                      # contacts
        return (60, 80, 160)
    return draw


def shape_scanner():
    lid, body = shape_rect((200, 200, 210), (2, 8, 29, 13)), shape_rect((150, 150, 165), (2, 14, 29, 25))
    light = shape_rect((120, 240, 160), (5, 17, 26, 18), None)
    return lambda x, y, s: light(x, y, s) or lid(x, y, s) or body(x, y, s)


def shape_window(box=(3, 4, 28, 27)):
    l, t, r, b = box
    frame = shape_rect((255, 255, 255), box)
    return lambda x, y, s: ((50, 90, 190) if l < x < r and t < y <= t + 5 else frame(x, y, s))


def shape_windows():
    back, front = shape_window((9, 3, 29, 20)), shape_window((3, 10, 23, 28))
    return lambda x, y, s: front(x, y, s) or back(x, y, s)


def shape_monitor(inner=None):
    screen = shape_rect((30, 40, 80), (3, 4, 28, 22))
    stand = shape_rect((140, 140, 150), (12, 23, 19, 27))

    def draw(x, y, s):
        if inner and 5 <= x <= 26 and 6 <= y <= 20:
            v = inner(x, y, s)
            if v:
                return v
        return screen(x, y, s) or stand(x, y, s)
    return draw


def shape_stars(colour=(250, 230, 90)):
    pts = ((9, 9), (20, 8), (15, 15), (23, 17), (8, 18))
    return lambda x, y, s: colour if any(abs(x - a) + abs(y - b) <= 1 for a, b in pts) else None


def shape_magnifier(cx=13, cy=13, r=7, colour=(60, 60, 60)):
    def draw(x, y, s):
        d = math.hypot(x - cx, y - cy)
        if r - 2 <= d <= r:
            return colour
        if d < r - 2:
            return (210, 235, 255)
        if x > cx + 3 and y > cy + 3 and abs((x - cx) - (y - cy)) <= 2 and x < cx + r + 9:
            return (120, 70, 30)
        return None
    return draw


def shape_gear(cx=15.5, cy=15.5, r=12, colour=(150, 150, 165)):
    def draw(x, y, s):
        d = math.hypot(x - cx, y - cy)
        outer = r if math.cos(8 * math.atan2(y - cy, x - cx)) > 0.2 else r - 3.5
        if d > outer or d <= 3.5:
            return None
        return INK if d > outer - 1.3 or d < 4.8 else colour
    return draw


def shape_small(draw, dx, dy, scale=2):
    """A shape drawn half size with its top-left corner at (dx, dy)."""
    return lambda x, y, s: draw(int((x - dx) * scale), int((y - dy) * scale), s) \
        if x >= dx and y >= dy and (x - dx) * scale < s and (y - dy) * scale < s else None


def badge_plus(colour=(40, 160, 60)):
    def draw(x, y, s):
        d = math.hypot(x - 24, y - 24)
        if d <= 7:
            if (abs(x - 24) <= 1 and abs(y - 24) <= 4) or (abs(y - 24) <= 1 and abs(x - 24) <= 4):
                return (255, 255, 255)
            return colour if d < 6.5 else INK
        return None
    return draw


def badge_cross():
    def draw(x, y, s):
        if 17 <= x <= 30 and 17 <= y <= 30 and (abs((x - 17) - (y - 17)) <= 1 or abs((x - 17) - (30 - y)) <= 1):
            return (210, 30, 30)
        return None
    return draw


def badge_arrow(direction, colour=(40, 110, 210)):
    """A bold arrow in the lower-right quarter: 'in' points down-left into the picture, 'out' up-right
    away from it, 'up' straight up."""
    def draw(x, y, s):
        u, v = x - 23, y - 23
        if direction == 'up':
            if (abs(u) <= 2 and -2 <= v <= 7) or (-6 <= v <= -2 and abs(u) <= v + 7):
                return colour
            return None
        if direction == 'in':
            u, v = -u, -v
        # along the diagonal towards the upper right
        along, across = (u - v) / 1.414, (u + v) / 1.414
        if -5 <= along <= 2 and abs(across) <= 1.6:
            return colour
        if 2 <= along <= 7 and abs(across) <= 7 - along:
            return colour
        return None
    return draw


def shape_pencil():
    def draw(x, y, s):
        along, across = (x - y) / 1.414, (x + y - 31) / 1.414
        if abs(along) <= 2.2 and -10 <= across <= 10:
            if across > 7:
                return (240, 200, 150) if across < 9.5 else INK   # the point
            return (240, 170, 40) if abs(along) < 1.4 else (150, 100, 20)
        return None
    return lambda x, y, s: draw(x - 8, y - 8, s) if x >= 8 and y >= 8 else None


def shape_floppy():
    body = shape_rect((60, 70, 110), (4, 4, 27, 27))
    shutter = shape_rect((200, 200, 210), (10, 4, 21, 11))
    label = shape_rect((255, 255, 255), (8, 16, 23, 27), None)
    return lambda x, y, s: shutter(x, y, s) or label(x, y, s) or body(x, y, s)


def shape_speaker():
    def draw(x, y, s):
        if 5 <= x <= 10 and 12 <= y <= 19:
            return INK
        if 10 <= x <= 16 and abs(y - 15.5) <= (x - 10) + 3.5:
            return (80, 80, 90)
        for r in (6, 10):
            d = math.hypot(x - 15, y - 15.5)
            if abs(d - r) <= 0.8 and x > 18 and abs(y - 15.5) < r * 0.75:
                return (40, 110, 210)
        return None
    return draw


def shape_circle(colour, cx=16, cy=16, r=12):
    def draw(x, y, s):
        d = math.hypot(x - cx, y - cy)
        return (INK if d > r - 1 else colour) if d <= r else None
    return draw


def shape_glyph(rows, colour=(255, 255, 255), left=11, top=7, scale=2):
    """A little bitmap letter; rows of '#' and '.' at the given scale."""
    def draw(x, y, s):
        i, j = (y - top) // scale, (x - left) // scale
        if 0 <= i < len(rows) and 0 <= j < len(rows[i]) and y >= top and x >= left:
            return colour if rows[i][j] == '#' else None
        return None
    return draw


QUESTION = ['.##.', '#..#', '...#', '..#.', '.#..', '....', '.#..']
INFO = ['.#.', '...', '##.', '.#.', '.#.', '.#.', '###']
COPYRIGHT = ['.###', '#...', '#...', '#...', '.###']
LETTER_T = ['#####', '..#..', '..#..', '..#..', '..#..']


def shape_globe(colour=(60, 130, 210)):
    def draw(x, y, s):
        d = math.hypot(x - 16, y - 16)
        if d > 12:
            return None
        if d > 11:
            return INK
        if abs(x - 16) <= 0.6 or abs(y - 16) <= 0.6 or abs(math.hypot((x - 16) * 2, y - 16) - 11) < 1:
            return (230, 240, 255)
        return (80, 170, 90) if (x + y) % 11 < 4 and d < 9 else colour
    return draw


def shape_envelope():
    body = shape_rect((250, 245, 225), (3, 8, 28, 24))

    def draw(x, y, s):
        if 3 <= x <= 28 and 8 <= y <= 24 and abs(y - 8 - min(x - 3, 28 - x) * 0.6) < 0.8:
            return INK
        return body(x, y, s)
    return draw


def shape_phone():
    body = shape_rect((70, 70, 85), (9, 2, 22, 29))
    screen = shape_rect((150, 210, 240), (11, 5, 20, 15), None)
    keys = lambda x, y, s: (220, 220, 220) if 11 <= x <= 20 and 18 <= y <= 27 and x % 3 == 0 and y % 3 == 0 else None
    return lambda x, y, s: screen(x, y, s) or keys(x, y, s) or body(x, y, s)


def shape_printer():
    paper = shape_rect((255, 255, 255), (9, 3, 22, 12))
    body = shape_rect((150, 150, 160), (3, 12, 28, 23))
    out = shape_rect((255, 255, 255), (8, 20, 23, 28))
    return lambda x, y, s: out(x, y, s) or body(x, y, s) or paper(x, y, s)


def shape_door():
    frame = shape_rect((120, 80, 40), (6, 2, 20, 29))
    knob = lambda x, y, s: (240, 200, 60) if math.hypot(x - 17, y - 16) < 1.5 else None
    return lambda x, y, s: knob(x, y, s) or frame(x, y, s)


def shape_tree():
    nodes = ((6, 6), (14, 14), (14, 24), (24, 14))

    def draw(x, y, s):
        for a, b in nodes:
            if abs(x - a) <= 3 and abs(y - b) <= 3:
                return INK if abs(x - a) == 3 or abs(y - b) == 3 else (250, 220, 100)
        if (x == 6 and 6 <= y <= 24) or (6 <= x <= 14 and y in (14, 24)) or (14 <= x <= 24 and y == 14):
            return (100, 100, 100)
        return None
    return draw


def shape_bookmark(colour=(220, 60, 90)):
    def draw(x, y, s):
        if 9 <= x <= 20 and 2 <= y <= 28 and not (y > 20 and abs(x - 14.5) < (y - 20)):
            return INK if x in (9, 20) or y == 2 else colour
        return None
    return draw


def shape_resize():
    def draw(x, y, s):
        along, across = (x + y - 31) / 1.414, (x - y) / 1.414
        if abs(across) <= 1.5 and abs(along) <= 10:
            return (40, 110, 210)
        for end in (1, -1):
            a = along * end
            if 5 <= a <= 12 and abs(across) <= 12 - a:
                return (40, 110, 210)
        return None
    return lambda x, y, s: draw(31 - x, y, s)


def shape_wave(count=1):
    def draw(x, y, s):
        for k in range(count):
            c = 16 + (k - (count - 1) / 2) * 8
            if 3 <= x <= 28 and abs(y - (c + 5 * math.sin((x - 3) / 26 * 2 * math.pi))) <= 1.4:
                return (40, 110, 210)
        return None
    return draw


def shape_puzzle(colour):
    body = shape_rect(colour, (5, 9, 24, 28))

    def draw(x, y, s):
        if math.hypot(x - 14.5, y - 6) <= 4:
            return INK if math.hypot(x - 14.5, y - 6) > 3 else colour
        if math.hypot(x - 27, y - 18.5) <= 4:
            return INK if math.hypot(x - 27, y - 18.5) > 3 else colour
        return body(x, y, s)
    return draw


def shape_drive():
    body = shape_rect((170, 170, 180), (2, 11, 29, 22))
    lamp = lambda x, y, s: (60, 220, 60) if 23 <= x <= 26 and 16 <= y <= 17 else None
    return lambda x, y, s: lamp(x, y, s) or body(x, y, s)


def shape_link():
    def draw(x, y, s):
        for cx, cy in ((11, 20), (20, 11)):
            d = math.hypot((x - cx) * 0.8 + (y - cy) * 0.6, (x - cx) * 0.6 - (y - cy) * 0.8)
            if 4 <= math.hypot(x - cx, y - cy) <= 6.5 and d < 7:
                return (90, 90, 100)
        return None
    return draw


def shape_cloud(colour=(235, 245, 255)):
    parts = ((11, 18, 6), (18, 14, 7), (24, 19, 5))

    def draw(x, y, s):
        inside = any(math.hypot(x - a, y - b) <= r for a, b, r in parts) or (11 <= x <= 24 and 18 <= y <= 24)
        if not inside:
            return None
        edge = not all(any(math.hypot(x + dx - a, y + dy - b) <= r for a, b, r in parts)
                       or (11 <= x + dx <= 24 and 18 <= y + dy <= 24) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
        return (60, 110, 180) if edge else colour
    return draw


def shape_leaf():
    def draw(x, y, s):
        u, v = (x + y - 31) / 1.414, (x - y) / 1.414
        if abs(v) <= 7 * math.cos(min(1.5, abs(u) / 12 * 1.5)) and abs(u) <= 12:
            return (230, 250, 220) if abs(v) < 0.7 else (60, 160, 60)
        return None
    return draw


def shape_pages():
    back, front = shape_page((240, 240, 240), (11, 2, 27, 24)), shape_page((255, 255, 255), (5, 8, 21, 29))
    return lambda x, y, s: front(x, y, s) or back(x, y, s)


def shape_two_albums():
    a, b = shape_album((60, 110, 200), (3, 6, 15, 27)), shape_album((170, 50, 50), (17, 6, 29, 27))
    return lambda x, y, s: a(x, y, s) or b(x, y, s)


def small(draw):
    """A shape shrunk into the upper-left part, leaving room for a badge."""
    return shape_small(draw, 0, 0, 1.4)


def gold_page():
    return shape_page((255, 240, 180))


# Command id: what its icon shows (a readable description) and the shapes, bottom first.
MENU_ITEM_ICONS = {
    15000: ('plug-in: a green puzzle piece', [shape_puzzle((90, 170, 90))]),
    20000: ('albums: a red album', [shape_album()]),
    20003: ('find text: a written page under a magnifier', [shape_page(), shape_lines(), shape_magnifier(18, 14)]),
    20011: ('album to the clipboard: a clipboard with a small album', [shape_clipboard(), shape_small(shape_album(), 8, 9)]),
    20012: ('album from the clipboard: a clipboard, an album and an arrow in', [shape_clipboard(), shape_small(shape_album(), 6, 8), badge_arrow('in')]),
    20021: ('add pictures: a picture with a green plus', [shape_picture(), badge_plus()]),
    20022: ('add files: a page with a small picture and a plus', [shape_page(), shape_small(shape_picture(), 7, 7), badge_plus()]),
    20023: ('add a folder: a yellow folder with a plus', [shape_folder(), badge_plus()]),
    20025: ('pictures from the clipboard: a clipboard with a picture', [shape_clipboard(), shape_small(shape_picture(), 8, 10)]),
    20026: ('from a scanner: a flatbed scanner', [shape_scanner(), badge_arrow('in')]),
    20030: ('clipboard: a clipboard', [shape_clipboard()]),
    20031: ('picture to the clipboard: a clipboard, a picture and an arrow out', [shape_clipboard(), shape_small(shape_picture(), 6, 8), badge_arrow('out')]),
    20035: ('wallpaper: a screen showing a picture', [shape_monitor(shape_picture((5, 6, 26, 20)))]),
    20036: ('add a plain picture: a blank white picture with a plus', [shape_rect((255, 255, 255), (4, 6, 26, 25)), badge_plus()]),
    20038: ('picture: a picture', [shape_picture()]),
    20041: ('save a picture: a floppy disk with a picture', [shape_floppy(), shape_small(shape_picture(), 8, 15, 2.4)]),
    20050: ('capture a window: a window with an arrow in', [shape_window(), badge_arrow('in')]),
    20054: ('sound: a loudspeaker', [shape_speaker()]),
    20058: ('text: a written page', [shape_page(), shape_lines()]),
    20059: ('edit text: a written page and a pencil', [shape_page(), shape_lines(), shape_pencil()]),
    20061: ('page count: two pages with a plus', [shape_pages(), badge_plus((40, 110, 210))]),
    20062: ('page count: two pages with a plus', [shape_pages(), badge_plus((40, 110, 210))]),
    20063: ('split an album: two albums apart', [shape_two_albums()]),
    20064: ('join two albums: two albums with a plus', [shape_two_albums(), badge_plus()]),
    20074: ('delete all contents: two pages with a red cross', [shape_pages(), badge_cross()]),
    20076: ('new album: an album with a plus', [shape_album(), badge_plus()]),
    20077: ('delete the album: an album with a red cross', [shape_album(), badge_cross()]),
    20079: ('album file: a floppy disk with an album', [shape_floppy(), shape_small(shape_album(), 8, 14, 2.2)]),
    20080: ('read an album file: a folder, an album and an arrow in', [shape_folder(), shape_small(shape_album(), 6, 8), badge_arrow('in')]),
    20081: ('save an album file: a floppy disk with an album and an arrow out', [shape_floppy(), shape_small(shape_album(), 8, 14, 2.2), badge_arrow('out')]),
    20082: ('save the pictures: a floppy disk with two pictures', [shape_floppy(), shape_small(shape_pictures(), 8, 15, 2.4)]),
    20088: ('shelf settings: a bookshelf and a gear', [shape_shelf(), shape_small(shape_gear(), 14, 14)]),
    20094: ('program settings: a gear', [shape_gear()]),
    20105: ('edit the picture: a picture and a pencil', [shape_picture(), shape_pencil()]),
    20113: ('print the album: a printer with an album', [shape_printer(), shape_small(shape_album(), 11, 1, 2.4)]),
    20300: ('save a backup: a floppy disk with a bookshelf', [shape_floppy(), shape_small(shape_shelf(), 8, 15, 2.4)]),
    20308: ('help: a blue circle with a question mark', [shape_circle((50, 110, 210)), shape_glyph(QUESTION)]),
    20319: ('show the help: a page with a question mark', [shape_page(), shape_glyph(QUESTION, (50, 110, 210), 12, 8)]),
    20320: ('version: a blue circle with an i', [shape_circle((50, 110, 210)), shape_glyph(INFO, left=13)]),
    20321: ('copyright: a green circle with a c', [shape_circle((60, 150, 80)), shape_glyph(COPYRIGHT, left=12, top=11)]),
    20322: ('help: a blue circle with a question mark', [shape_circle((50, 110, 210)), shape_glyph(QUESTION)]),
    20323: ('help: a page with a question mark', [shape_page(), shape_glyph(QUESTION, (50, 110, 210), 12, 8)]),
    20329: ('end the program: a door and an arrow out', [shape_door(), badge_arrow('out', (200, 40, 40))]),
    20330: ('close all pictures: two windows with a red cross', [shape_windows(), badge_cross()]),
    20331: ('close: a window with a red cross', [shape_window(), badge_cross()]),
    20332: ('tree view: a little tree of nodes', [shape_tree()]),
    20334: ('screen saver: a screen with stars', [shape_monitor(shape_stars())]),
    20335: ('bookshelf: a bookshelf', [shape_shelf()]),
    20354: ('edit the bookmark: a bookmark and a pencil', [shape_bookmark(), shape_pencil()]),
    20408: ('resize: a picture with a diagonal double arrow', [shape_picture(), shape_resize()]),
    20431: ('viewer output: a screen with an arrow out', [shape_monitor(), badge_arrow('out')]),
    20432: ('search: a magnifier', [shape_magnifier(14, 14, 9)]),
    20433: ('find the same pictures: two pictures under a magnifier', [shape_pictures(), shape_magnifier(19, 19, 6)]),
    20439: ('resize the pictures: two pictures with a double arrow', [shape_pictures(), shape_resize()]),
    20448: ('read a backup: a folder, a bookshelf and an arrow in', [shape_folder(), shape_small(shape_shelf(), 5, 9), badge_arrow('in')]),
    20449: ('backup: a floppy disk with a bookshelf', [shape_floppy(), shape_small(shape_shelf(), 8, 15, 2.4)]),
    20451: ('delete: a red cross', [lambda x, y, s: (210, 30, 30) if 4 <= x <= 27 and (abs(x - y) <= 2 or abs(x - (31 - y)) <= 2) else None]),
    20452: ('delete all sounds: a loudspeaker with a red cross', [shape_speaker(), badge_cross()]),
    20453: ('delete all texts: a written page with a red cross', [shape_page(), shape_lines(), badge_cross()]),
    20455: ('online services: a globe', [shape_globe()]),
    20459: ('edit the master text: a golden written page and a pencil', [gold_page(), shape_lines(), shape_pencil()]),
    20460: ('copy the master text: two golden pages', [shape_page((255, 240, 180), (11, 2, 27, 24)), shape_page((255, 240, 180), (5, 8, 21, 29))]),
    20480: ('wave: one wavy line', [shape_wave(1)]),
    20482: ('waves: two wavy lines', [shape_wave(2)]),
    20496: ('picture plug-ins: an orange puzzle piece', [shape_puzzle((240, 150, 60))]),
    20497: ('album plug-ins: a blue puzzle piece', [shape_puzzle((80, 130, 220))]),
    20509: ('add from a drive: a disk drive with a plus', [shape_drive(), badge_plus()]),
    20539: ('add an internet link: a globe, a chain link and a plus', [shape_globe(), shape_link(), badge_plus()]),
    20547: ('album settings: an album and a gear', [shape_album(), shape_small(shape_gear(), 14, 14)]),
    20549: ('new pictures of the link folder: a folder, a chain link and a plus', [shape_folder(), shape_link(), badge_plus()]),
    20565: ('bookshelf file: a floppy disk with a bookshelf', [shape_floppy(), shape_small(shape_shelf(), 8, 15, 2.4)]),
    20600: ('open with a program: a window showing a picture', [shape_window(), shape_small(shape_picture(), 7, 11, 1.6)]),
    20601: ('picture information as text: a picture and written lines', [shape_picture((3, 3, 20, 18)), shape_lines((70, 90, 150), (6, 21, 28, 29))]),
    20602: ('information of all pictures as text: two pictures and written lines', [shape_small(shape_pictures(), 0, 0, 1.4), shape_lines((70, 90, 150), (6, 21, 28, 29))]),
    20604: ('mail a picture: an envelope with a picture', [shape_envelope(), shape_small(shape_picture(), 16, 14, 2.2)]),
    20609: ('using pictures: a picture with stars', [shape_picture(), shape_stars((250, 250, 120))]),
    20610: ('using albums: an album with stars', [shape_album(), shape_stars()]),
    20611: ('editing window: a window and a pencil', [shape_window(), shape_pencil()]),
    20614: ('mail an album file: an envelope with an album', [shape_envelope(), shape_small(shape_album(), 16, 12, 2.2)]),
    20616: ('home page: a globe and an arrow out', [shape_globe(), badge_arrow('out')]),
    20617: ('the take-along service: a cloud with a T', [shape_cloud(), shape_glyph(LETTER_T, (60, 110, 180), 12, 15, 2)]),
    20618: ('how to use the service: a cloud with a question mark', [shape_cloud(), shape_glyph(QUESTION, (60, 110, 180), 14, 12, 2)]),
    20619: ('about the maker: a green leaf', [shape_leaf()]),
    20620: ('the service: a cloud', [shape_cloud()]),
    20621: ('register the chosen pictures: a cloud, a picture and an arrow up', [shape_cloud(), shape_small(shape_picture(), 2, 16, 2.4), badge_arrow('up')]),
    20622: ('register all pictures: a cloud, two pictures and an arrow up', [shape_cloud(), shape_small(shape_pictures(), 1, 15, 2.2), badge_arrow('up')]),
    20634: ('find by file name: a page under a magnifier', [shape_page(), shape_magnifier(18, 14)]),
    20652: ('frame settings: a picture frame and a gear', [shape_rect((230, 200, 150), (3, 3, 22, 22)), shape_rect((255, 255, 255), (7, 7, 18, 18)), shape_small(shape_gear(), 14, 14)]),
    20708: ('add from a mobile phone: a phone with a plus', [shape_phone(), badge_plus()]),
}
MENU_ITEM_ICONS_ENABLED_ONLY = {20509}


def icon_pixel(shapes, disabled):
    def pixel(x, y):
        colour = None
        for shape in shapes:
            c = shape(x, y, 32)
            if c:
                colour = c
        if not colour:
            return KEY
        if disabled:  # pale greys, the drawing still readable
            v = (colour[0] * 30 + colour[1] * 59 + colour[2] * 11) // 100
            v = 150 + v * 90 // 255
            return (v, v, v)
        return colour
    return pixel


with open(os.path.join(out, 'menuicons.rc'), 'w') as rc:
    rc.write('// The list-style menu\'s item icons, written by make-artwork.py.\n')
    for command, (description, shapes) in sorted(MENU_ITEM_ICONS.items()):
        write_bmp('mi%d' % command, 32, 32, icon_pixel(shapes, False))
        rc.write('%d BITMAP "mi%d.bmp" // %s\n' % (command, command, description))
        if command not in MENU_ITEM_ICONS_ENABLED_ONLY:
            write_bmp('mi%d' % (command + 3000), 32, 32, icon_pixel(shapes, True))
            rc.write('%d BITMAP "mi%d.bmp"\n' % (command + 3000, command + 3000))


# The slide show's control panel: seven 20 x 20 cells every 19 pixels (grip, previous, play, pause,
# stop, next, close), one row every 19 pixels for each state (normal, disabled, highlighted,
# pressed), and the counter's plate at x 133 in the first row.
def show_panel_glyph(cell, u, v):
    """Whether (u, v) inside a 20 x 20 cell belongs to the cell's sign."""
    cy = 9.5
    if cell == 0:
        return 7 <= u <= 12 and 4 <= v <= 15 and u % 3 == 1 and v % 2 == 0
    if cell == 1:   # previous: a bar and a left-pointing triangle
        return (5 <= u <= 6 and 5 <= v <= 14) or (7 <= u <= 14 and abs(v - cy) <= (u - 7) * 0.62 + 0.5)
    if cell == 2:   # play
        return 6 <= u <= 14 and abs(v - cy) <= (14 - u) * 0.6 + 0.5
    if cell == 3:   # pause
        return 5 <= v <= 14 and (6 <= u <= 8 or 11 <= u <= 13)
    if cell == 4:   # stop
        return 6 <= u <= 13 and 6 <= v <= 13
    if cell == 5:   # next: a right-pointing triangle and a bar
        return (13 <= u <= 14 and 5 <= v <= 14) or (5 <= u <= 12 and abs(v - cy) <= (12 - u) * 0.62 + 0.5)
    return abs(u - v) <= 1 and 5 <= u <= 14 or abs(u + v - 19) <= 1 and 5 <= u <= 14  # close


def show_panel(x, y):
    state = min(y // 19, 3)
    v = y - 19 * state
    if x >= 134 and state == 0:
        u = x - 133
        if u == 0 or v == 0 or u == 76 or v == 19:
            return (96, 96, 104)
        return (236, 234, 222)
    cell = min(x // 19, 6)
    u = x - 19 * cell
    if u == 0 or v == 0:
        return (250, 250, 250) if state != 3 else (90, 90, 96)
    if u == 19 or v == 19:
        return (90, 90, 96) if state != 3 else (250, 250, 250)
    face = {0: (208, 208, 212), 1: (208, 208, 212), 2: (176, 200, 240), 3: (150, 164, 196)}[state]
    gu, gv = (u - 1, v - 1) if state == 3 else (u, v)
    if show_panel_glyph(cell, gu, gv):
        if state == 1:
            return (150, 150, 150)
        return (28, 40, 80) if cell else (110, 110, 120)
    shade = (9 - v) * 2
    return tuple(max(0, min(255, c + shade)) for c in face)


write_bmp('sscpl', 210, 77, show_panel)


# The explorer's tree icons (16 x 16, 32-bit with an AND mask): the program's book icons ALBUMA and
# ALBUMB, then TV3ICO..TV15ICO for drives, folders, the computer and the network. Each is a list of
# (shape, colour) layers drawn bottom first; None in a pixel leaves it clear.
def write_ico(name, pixel):
    size = 16
    xor = bytearray()
    mask_rows = []
    for y in range(size - 1, -1, -1):
        bits = 0
        row_mask = bytearray(4)
        for x in range(size):
            p = pixel(x, y)
            if p is None:
                xor += bytes((0, 0, 0, 0))
                row_mask[x // 8] |= 0x80 >> (x % 8)
            else:
                r, g, b = p
                xor += bytes((b, g, r, 255))
        mask_rows.append(bytes(row_mask))
    image = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, len(xor) + 64, 0, 0, 0, 0) + bytes(xor) + b''.join(mask_rows)
    head = struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', size, size, 0, 0, 1, 32, len(image), 22)
    with open(os.path.join(out, name + '.ico'), 'wb') as f:
        f.write(head + image)


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def outline(x0, y0, x1, y1):
    return lambda x, y: (x0 <= x <= x1 and y0 <= y <= y1) and (x in (x0, x1) or y in (y0, y1))


def layered(*layers):
    def pixel(x, y):
        colour = None
        for shape, c in layers:
            if shape(x, y):
                colour = c
        return colour
    return pixel


DARK = (40, 40, 40)
TREE_ICONS = {
    # a closed book: red cover, pale page edge
    'ALBUMA': layered((rect(3, 1, 12, 14), (200, 40, 40)), (rect(11, 2, 12, 13), (250, 240, 210)),
                      (outline(3, 1, 12, 14), DARK), (rect(5, 4, 9, 5), (250, 220, 120))),
    # an open album: two pages with a picture
    'ALBUMB': layered((rect(0, 3, 15, 12), (250, 245, 225)), (outline(0, 3, 15, 12), DARK),
                      (rect(7, 3, 8, 12), (150, 120, 90)), (rect(2, 5, 5, 9), (90, 150, 220)),
                      (rect(10, 5, 13, 9), (100, 180, 90))),
    # fixed disk
    'TV3ICO': layered((rect(1, 5, 14, 11), (190, 190, 190)), (outline(1, 5, 14, 11), DARK),
                      (rect(11, 8, 12, 9), (40, 200, 40))),
    # removable disk / floppy
    'TV4ICO': layered((rect(2, 2, 13, 13), (60, 60, 110)), (rect(5, 2, 10, 6), (200, 200, 200)),
                      (rect(4, 9, 11, 13), (240, 240, 240)), (outline(2, 2, 13, 13), DARK)),
    # CD-ROM
    'TV5ICO': layered((lambda x, y: (x - 7.5) ** 2 + (y - 7.5) ** 2 <= 49, (210, 210, 230)),
                      (lambda x, y: 4 <= (x - 7.5) ** 2 + (y - 7.5) ** 2 <= 9, (120, 120, 160)),
                      (lambda x, y: (x - 7.5) ** 2 + (y - 7.5) ** 2 < 4, None)),
    # network drive: a disk on a cable
    'TV6ICO': layered((rect(1, 3, 14, 9), (190, 190, 190)), (outline(1, 3, 14, 9), DARK),
                      (rect(7, 10, 8, 13), DARK), (rect(3, 13, 12, 14), (60, 120, 60))),
    # RAM disk
    'TV7ICO': layered((rect(1, 5, 14, 10), (40, 140, 60)), (rect(3, 11, 3, 12), (200, 180, 60)),
                      (rect(6, 11, 6, 12), (200, 180, 60)), (rect(9, 11, 9, 12), (200, 180, 60)),
                      (rect(12, 11, 12, 12), (200, 180, 60)), (rect(3, 6, 12, 9), DARK)),
    # folder, closed and open
    'TV8ICO': layered((rect(1, 3, 6, 5), (220, 180, 60)), (rect(1, 5, 14, 13), (240, 200, 80)),
                      (outline(1, 5, 14, 13), (150, 110, 30))),
    'TV9ICO': layered((rect(1, 3, 6, 5), (220, 180, 60)), (rect(1, 5, 13, 13), (220, 180, 60)),
                      (lambda x, y: 8 <= y <= 13 and 3 + (13 - y) // 2 <= x <= 15 - (13 - y) // 3, (250, 220, 120)),
                      (outline(1, 5, 13, 13), (150, 110, 30))),
    # My Computer: a screen on a stand
    'TV10ICO': layered((rect(2, 1, 13, 10), (200, 200, 200)), (rect(4, 3, 11, 8), (40, 110, 200)),
                       (outline(2, 1, 13, 10), DARK), (rect(6, 11, 9, 12), (150, 150, 150)),
                       (rect(3, 13, 12, 14), (180, 180, 180))),
    # server
    'TV11ICO': layered((rect(4, 0, 11, 15), (190, 190, 190)), (outline(4, 0, 11, 15), DARK),
                       (rect(6, 3, 9, 3), DARK), (rect(6, 6, 9, 6), DARK), (rect(9, 12, 9, 12), (40, 200, 40))),
    # share: a folder on a cable
    'TV12ICO': layered((rect(1, 2, 6, 4), (220, 180, 60)), (rect(1, 4, 14, 10), (240, 200, 80)),
                       (outline(1, 4, 14, 10), (150, 110, 30)), (rect(7, 11, 8, 13), DARK),
                       (rect(3, 13, 12, 14), (60, 120, 60))),
    # domain: three small screens
    'TV13ICO': layered((rect(0, 1, 6, 6), (40, 110, 200)), (rect(9, 1, 15, 6), (40, 110, 200)),
                       (rect(4, 9, 11, 14), (40, 110, 200)), (outline(0, 1, 6, 6), DARK),
                       (outline(9, 1, 15, 6), DARK), (outline(4, 9, 11, 14), DARK)),
    # My Network: two screens joined
    'TV14ICO': layered((rect(0, 2, 7, 8), (40, 110, 200)), (rect(8, 7, 15, 13), (40, 110, 200)),
                       (outline(0, 2, 7, 8), DARK), (outline(8, 7, 15, 13), DARK),
                       (rect(3, 9, 3, 11), DARK), (rect(3, 11, 7, 11), DARK)),
    # Entire Network: a globe
    'TV15ICO': layered((lambda x, y: (x - 7.5) ** 2 + (y - 7.5) ** 2 <= 49, (60, 140, 220)),
                       (lambda x, y: (x - 7.5) ** 2 + (y - 7.5) ** 2 <= 49 and (x in (7, 8) or y in (7, 8)),
                        (90, 190, 90))),
}
with open(os.path.join(out, 'treeicons.rc'), 'w') as rc:
    rc.write('// The explorer tree\'s icons, written by make-artwork.py.\n')
    for name, pixel in TREE_ICONS.items():
        write_ico(name.lower(), pixel)
        rc.write('%s ICON "%s.ico"\n' % (name, name.lower()))
# The quality dialogs' sample picture: a small landscape with fine detail (leaves, roof tiles, a
# striped flag) and smooth sky, so that compression shows in both.
def sample_landscape(x, y):
    w, h = 320, 240
    horizon = 150 + int(12 * math.sin(x / 37.0))
    # sun and sky
    if (x - 250) ** 2 + (y - 50) ** 2 < 22 ** 2:
        return (255, 236, 150)
    if y < horizon:
        t = y / horizon
        r, g, b = int(90 + 120 * t), int(150 + 80 * t), int(235 - 20 * t)
        # a soft cloud
        d = ((x - 90) / 60.0) ** 2 + ((y - 60) / 18.0) ** 2
        if d < 1:
            k = 1 - d
            r, g, b = (int(c + (250 - c) * k) for c in (r, g, b))
        # the house: wall, tiled roof, window, door
        if 40 <= x < 130 and horizon - 50 <= y < horizon:
            if 60 <= x < 80 and horizon - 38 <= y < horizon - 22:
                return (60, 90, 140) if (x - 60) % 10 and (y - horizon + 38) % 8 else (240, 240, 240)
            if 100 <= x < 115 and horizon - 30 <= y:
                return (110, 60, 30)
            return (236, 222, 196)
        if 30 <= x < 140 and horizon - 80 <= y < horizon - 50:
            top = horizon - 80
            if abs(x - 85) <= (y - top) * 55 // 30:
                return (170, 50, 40) if (x + (y // 4) * 3) % 6 else (120, 30, 25)
        # a flag on a pole
        if x == 200 and horizon - 70 <= y < horizon:
            return (70, 70, 70)
        if 201 <= x < 231 and horizon - 70 <= y < horizon - 52:
            return (220, 30, 40) if ((y - horizon + 70) // 3) % 2 else (250, 250, 250)
        return (r, g, b)
    # meadow with leaves: a noisy green that changes every pixel
    n = (x * 73856093 ^ y * 19349663) & 0xFF
    shade = (n % 40) - 20
    t = (y - horizon) / max(1, h - horizon)
    return (max(0, 60 + shade), min(255, int(150 - 50 * t) + shade), max(0, 50 + shade // 2))


write_bmp('preview', 320, 240, sample_landscape)
