#!/usr/bin/python3
"""Runs the catalogue print test under Wine and compares the printed pages with their previews.

    compare-printed-catalog.py WINE_RUN TEST_EXE OUT_DIR PDF_DIR

The test prints an album of two spreads as album pages (four sheets) in documents titled
zlcat_TOKEN, one document a page, and writes each page's preview and the print area's place. Each
PDF is turned into a picture, cut to the printable area and set beside its preview at the preview's
size: inside the margins the two must agree (mean difference small, the same pixels coloured).
"""
import glob
import os
import re
import subprocess
import sys
import time

from PIL import Image, ImageChops, ImageStat

wine_run, exe, out_dir, pdf_dir = sys.argv[1:5]
os.makedirs(out_dir, exist_ok=True)
os.makedirs(pdf_dir, exist_ok=True)
token = "%d%d" % (os.getpid(), int(time.time()))
env = dict(os.environ, PC_CAT_TOKEN=token, PC_CAT_OUT="Z:" + out_dir.replace("/", "\\"))
for old in glob.glob(os.path.join(out_dir, "preview-*.bmp")) + glob.glob(os.path.join(out_dir, "target.txt")):
    os.remove(old)
rc = subprocess.call([wine_run, exe], env=env)
if rc != 0:
    sys.exit(rc)


def pdfs():
    found = glob.glob(os.path.join(pdf_dir, "*zlcat_%s*.pdf" % token))
    job = lambda p: int(re.search(r"job_(\d+)", p).group(1)) if re.search(r"job_(\d+)", p) else 0
    return sorted(found, key=job)


deadline = time.time() + 60
while len(pdfs()) < 4 and time.time() < deadline:
    time.sleep(0.5)
time.sleep(1)  # the last may still be written
failures = []
found = pdfs()
print("documents:", len(found))
if len(found) != 4:
    failures.append("%d documents printed, not one for each of the 4 pages" % len(found))
paper_w, paper_h, ox, oy, pw, ph, al, at, aw, ah = (int(v) for v in open(os.path.join(out_dir, "target.txt")).read().split())


def coloured(p):
    return max(p) - min(p) > 40


for n, pdf in enumerate(found[:4], start=1):
    base = os.path.join(out_dir, "printed-%d" % n)
    subprocess.check_call(["pdftoppm", "-png", "-r", "50", "-singlefile", pdf, base])
    sheet = Image.open(base + ".png").convert("RGB")
    preview = Image.open(os.path.join(out_dir, "preview-%d.bmp" % n)).convert("RGB")
    W, H = sheet.size
    sx, sy = W / paper_w, H / paper_h
    printable = sheet.crop((round(ox * sx), round(oy * sy), round((ox + pw) * sx), round((oy + ph) * sy)))
    printable = printable.resize(preview.size, Image.BILINEAR)
    k = preview.size[0] / pw
    area = (round(al * k), round(at * k), round((al + aw) * k), round((at + ah) * k))
    a, b = printable.crop(area), preview.crop(area)
    diff = ImageStat.Stat(ImageChops.difference(a, b).convert("L")).mean[0]
    ca = sum(1 for p in a.getdata() if coloured(p))
    cb = sum(1 for p in b.getdata() if coloured(p))
    print("page %d: mean difference %.2f, coloured %d printed / %d preview" % (n, diff, ca, cb))
    side = Image.new("RGB", (preview.size[0] * 2, preview.size[1]), "white")
    side.paste(printable, (0, 0))
    side.paste(preview, (preview.size[0], 0))
    side.save(base + "-beside-preview.png")
    if cb == 0:
        failures.append("page %d: the preview shows no picture" % n)
    if diff > 12:
        failures.append("page %d: the printed page differs from its preview (%.2f)" % (n, diff))
    if abs(ca - cb) > 0.15 * max(cb, 1):
        failures.append("page %d: %d coloured pixels printed against %d in the preview" % (n, ca, cb))
for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
