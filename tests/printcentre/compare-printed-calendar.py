#!/usr/bin/python3
"""Runs the calendar print test under Wine and checks the printed page.

    compare-printed-calendar.py WINE_RUN TEST_EXE OUT_DIR PDF_DIR

The test prints one calendar page in style "3" (landscape: the picture in the left 47.5 % of the
page, the month in the right part from 20 % to 80 % of its height) as a document titled
zlcal_TOKEN. The PDF is turned into a picture: the paper must be landscape, the picture's colours
must fill its area and nothing else, the month's rules and numbers must be in the month's area with
red Sundays, and the rest of the page must stay white.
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
env = dict(os.environ, PC_CAL_TOKEN=token, PC_CAL_OUT="Z:" + out_dir.replace("/", "\\"))
target_file = os.path.join(out_dir, "target.txt")
if os.path.exists(target_file):
    os.remove(target_file)
rc = subprocess.call([wine_run, exe], env=env)
if rc != 0:
    sys.exit(rc)


def pdf():
    found = glob.glob(os.path.join(pdf_dir, "*zlcal_%s*.pdf" % token))
    return found[0] if found else None


deadline = time.time() + 60
while not pdf() and time.time() < deadline:
    time.sleep(0.5)
if not pdf():
    print("the calendar was not printed (token %s)" % token)
    sys.exit(1)
time.sleep(1)  # it may still be written
paper_w, paper_h, l, t, r, b = (int(v) for v in open(target_file).read().split())
base = os.path.join(out_dir, "calendar")
subprocess.check_call(["pdftoppm", "-png", "-r", "60", "-singlefile", pdf(), base])
sheet = Image.open(base + ".png").convert("RGB")
W, H = sheet.size
print("sheet %d x %d" % (W, H))
failures = []
if W <= H:
    failures.append("the paper is not landscape")
sx, sy = W / paper_w, H / paper_h


def box(fx0, fy0, fx1, fy1, grow=0):
    """A rectangle in fractions of the calendar's page, in sheet pixels."""
    pw, ph = r - l, b - t
    return (max(0, round((l + fx0 * pw) * sx) - grow), max(0, round((t + fy0 * ph) * sy) - grow),
            min(W, round((l + fx1 * pw) * sx) + grow), min(H, round((t + fy1 * ph) * sy) + grow))


def share(area, test):
    x0, y0, x1, y1 = area
    data = sheet.crop(area).getdata()
    return sum(1 for p in data if test(p)) / max(1, (x1 - x0) * (y1 - y0))


def coloured(p):
    return max(p) - min(p) > 40 or max(p) < 200


def dark(p):
    return sum(p) < 300


def red(p):
    return p[0] > 150 and p[1] < 110 and p[2] < 110


# the picture: 480 x 640 fitted into the left area keeps its width/height 3:4 and is centred
picture_area = box(0, 0, 0.475, 1)
fill = share(picture_area, coloured)
print("picture area covered %.3f" % fill)
if fill < 0.4:
    failures.append("the picture does not fill its area (%.3f)" % fill)
month = box(0.525, 0.2, 1, 0.8)
ink = share(month, dark)
sundays = share(box(0.525, 0.2 + 0.6 * 26 / 77, 0.525 + 0.475 / 7, 0.8), red)
print("month ink %.3f, red in the Sunday column %.4f" % (ink, sundays))
if ink < 0.01:
    failures.append("no month drawn in its area")
if sundays < 0.001:
    failures.append("no red Sundays")
# nothing outside the page's areas (the year label sits in the month's area top)
mask = Image.new("L", sheet.size, 0)
for a in (picture_area, box(0.525, 0.2, 1, 0.8, 4)):
    mask.paste(255, a)
stray = sum(1 for p, m in zip(sheet.getdata(), mask.getdata()) if m == 0 and coloured(p))
print("marks outside the areas:", stray)
if stray > W * H // 1000:
    failures.append("marks outside the page's areas: %d pixels" % stray)
sheet.save(os.path.join(out_dir, "printed-calendar.png"))
for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
