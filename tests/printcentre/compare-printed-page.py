#!/usr/bin/python3
"""Runs the print test under Wine, then compares the printed PDF page with the page picture.

    compare-printed-page.py WINE_RUN TEST_EXE OUT_DIR PDF_DIR

The test prints the page twice (two copies, two documents) and once more through the whole job, and
writes page.bmp (the page at one pixel per design unit) and target.txt (sheet size and the page's
place on the sheet in printer pixels). The first new PDF, turned into a picture by pdftoppm, must
show the same layout: every cell of an 8 x 8 grid over the page within 40 of the page picture's mean
colour, and the mean difference below 12.
"""
import glob
import os
import subprocess
import sys
import time

from PIL import Image, ImageChops, ImageStat

wine_run, exe, out_dir, pdf_dir = sys.argv[1:5]
os.makedirs(out_dir, exist_ok=True)
os.makedirs(pdf_dir, exist_ok=True)
start = time.time() - 1
for f in ("page.bmp", "target.txt"):
    if os.path.exists(os.path.join(out_dir, f)):
        os.remove(os.path.join(out_dir, f))
env = dict(os.environ, PC_PRINT_OUT="Z:" + out_dir.replace("/", "\\"))
rc = subprocess.call([wine_run, exe], env=env)
if rc != 0:
    sys.exit(rc)


def new_pdfs():
    return sorted((p for p in glob.glob(os.path.join(pdf_dir, "*.pdf")) if os.path.getmtime(p) >= start),
                  key=os.path.getmtime)


deadline = time.time() + 60
while len(new_pdfs()) < 3 and time.time() < deadline:
    time.sleep(0.5)
pdfs = new_pdfs()
print("new PDFs:", pdfs)
if len(pdfs) < 3:
    print("expected 3 printed documents (2 copies and the whole job), got", len(pdfs))
    sys.exit(1)
time.sleep(1)  # the last one may still be written
sheet_w, sheet_h, l, t, r, b = (int(v) for v in open(os.path.join(out_dir, "target.txt")).read().split())
subprocess.check_call(["pdftoppm", "-png", "-r", "75", "-singlefile", pdfs[0], os.path.join(out_dir, "printed")])
printed = Image.open(os.path.join(out_dir, "printed.png")).convert("RGB")
sx, sy = printed.width / sheet_w, printed.height / sheet_h
area = printed.crop((round(l * sx), round(t * sy), round(r * sx), round(b * sy)))
page = Image.open(os.path.join(out_dir, "page.bmp")).convert("RGB").resize(area.size, Image.BILINEAR)
diff = ImageChops.difference(area, page)
mean = sum(ImageStat.Stat(diff).mean) / 3
worst = 0
for gy in range(8):
    for gx in range(8):
        box = (area.width * gx // 8, area.height * gy // 8, area.width * (gx + 1) // 8, area.height * (gy + 1) // 8)
        a = ImageStat.Stat(area.crop(box)).mean
        p = ImageStat.Stat(page.crop(box)).mean
        worst = max(worst, max(abs(x - y) for x, y in zip(a, p)))
side = Image.new("RGB", (area.width * 2 + 10, area.height), "white")
side.paste(area, (0, 0))
side.paste(page, (area.width + 10, 0))
side.save(os.path.join(out_dir, "printed-vs-page.png"))
print(f"printed page {area.size}, mean difference {mean:.1f}, worst cell {worst:.1f}")
sys.exit(0 if mean < 12 and worst < 40 else 1)
