#!/usr/bin/python3
"""Runs the card print test under Wine and checks the two printed post cards.

    compare-printed-card.py WINE_RUN TEST_EXE OUT_DIR PDF_DIR

The test prints the address side of one card twice on the CARD printer, once as it is and once
with the recipient's postal code shifted 2 mm to the right, as documents titled zlcard_TOKEN_0 and
zlcard_TOKEN_2 (TOKEN is this run's own, so other jobs in the shared PDF folder are never taken).
Each PDF is turned into a picture; the writing must lie in the card's boxes (address and name
columns, postal digits, sender block) with nothing elsewhere, and between the two cards only the
recipient's digits move, by 2 mm.
"""
import glob
import os
import subprocess
import sys
import time

from PIL import Image

wine_run, exe, out_dir, pdf_dir = sys.argv[1:5]
os.makedirs(out_dir, exist_ok=True)
os.makedirs(pdf_dir, exist_ok=True)
token = "%d%d" % (os.getpid(), int(time.time()))
env = dict(os.environ, PC_CARD_TOKEN=token, PC_CARD_OUT="Z:" + out_dir.replace("/", "\\"))
target_file = os.path.join(out_dir, "target.txt")
if os.path.exists(target_file):
    os.remove(target_file)
rc = subprocess.call([wine_run, exe], env=env)
if rc != 0:
    sys.exit(rc)


def pdf_of(shift):
    found = glob.glob(os.path.join(pdf_dir, "*zlcard_%s_%d*.pdf" % (token, shift)))
    return found[0] if found else None


deadline = time.time() + 60
while (not pdf_of(0) or not pdf_of(2)) and time.time() < deadline:
    time.sleep(0.5)
if not pdf_of(0) or not pdf_of(2):
    print("the two cards were not printed (token %s)" % token)
    sys.exit(1)
time.sleep(1)  # the last one may still be written
sheet_w, sheet_h, l, t, r, b, dpi = (int(v) for v in open(target_file).read().split())
RES = 150
cards = []
for shift in (0, 2):
    base = os.path.join(out_dir, "card%d" % shift)
    subprocess.check_call(["pdftoppm", "-png", "-r", str(RES), "-singlefile", pdf_of(shift), base])
    sheet = Image.open(base + ".png").convert("L")
    sx, sy = sheet.width / sheet_w, sheet.height / sheet_h
    cards.append(sheet.crop((round(l * sx), round(t * sy), round(r * sx), round(b * sy))))
W, H = cards[0].size

# the New-Year card's boxes, thousandths of the card
boxes = {"address": (682, 166, 952, 841), "name": (346, 179, 668, 810), "sender": (48, 395, 332, 816)}
digits = [(438, 74, 496, 129), (508, 74, 566, 129), (578, 74, 636, 129)] + \
         [(652 + 68 * i, 72, 714 + 68 * i, 131) for i in range(4)]
sender_digits = [(56, 837, 94, 881), (96, 837, 134, 881), (136, 837, 174, 881)] + \
                [(186 + 40 * i, 837, 224 + 40 * i, 881) for i in range(4)]


def px(box, grow=0):
    x0, y0, x1, y1 = box
    return (max(0, (x0 - grow) * W // 1000), max(0, (y0 - grow) * H // 1000),
            min(W, (x1 + grow) * W // 1000), min(H, (y1 + grow) * H // 1000))


def ink(img, box):
    x0, y0, x1, y1 = box
    data = img.crop(box).getdata()
    dark = sum(1 for v in data if v < 128)
    return dark / max(1, (x1 - x0) * (y1 - y0))


def centroid_x(img, box):
    x0, y0, x1, y1 = box
    part = img.crop(box)
    total = sx = 0
    for y in range(part.height):
        for x in range(part.width):
            if part.getpixel((x, y)) < 128:
                total += 1
                sx += x
    return x0 + sx / total if total else None


failures = []
card = cards[0]
for name, box in boxes.items():
    v = ink(card, px(box))
    print("%-8s ink %.3f" % (name, v))
    if v < 0.01:
        failures.append("no writing in the %s box" % name)
for i, box in enumerate(digits + sender_digits):
    v = ink(card, px(box))
    if v < 0.02:
        failures.append("postal digit box %d is empty (%.3f)" % (i, v))
# nothing outside the boxes (a little room for anti-aliased edges)
mask = Image.new("L", card.size, 0)
for box in list(boxes.values()) + digits + sender_digits:
    mask.paste(255, px(box, 6))
outside = sum(1 for v, m in zip(card.getdata(), mask.getdata()) if m == 0 and v < 128)
print("dark pixels outside the boxes:", outside)
if outside > W * H // 2000:
    failures.append("writing outside the boxes: %d pixels" % outside)
# the shift moves the recipient's digits only
row = px((430, 60, 1000, 140))
c0, c2 = centroid_x(cards[0], row), centroid_x(cards[1], row)
moved = (c2 - c0) * 25.4 / RES * (sheet_w / (r - l)) if c0 is not None and c2 is not None else 0
a0, a2 = centroid_x(cards[0], px(boxes["address"])), centroid_x(cards[1], px(boxes["address"]))
print("recipient digits moved %.2f mm, address moved %.2f px" % (moved, (a2 or 0) - (a0 or 0)))
if abs(moved - 2.0) > 0.4:
    failures.append("the 2 mm shift moved the digits %.2f mm" % moved)
if a0 is None or abs(a2 - a0) > 0.5:
    failures.append("the address moved with the postal shift")
side = Image.new("L", (W * 2 + 10, H), 255)
side.paste(cards[0], (0, 0))
side.paste(cards[1], (W + 10, 0))
side.save(os.path.join(out_dir, "printed-cards.png"))
for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
