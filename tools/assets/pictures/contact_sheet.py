#!/usr/bin/python3
# Lays pictures out on one checkered sheet for looking at them: contact_sheet.py ASSETS_DIR OUT.png [GLOB...]
import fnmatch
import os
import sys

from PIL import Image, ImageDraw


def checker(w, h, s=10):
    img = Image.new("RGBA", (w, h), (200, 210, 230, 255))
    d = ImageDraw.Draw(img)
    for y in range(0, h, s):
        for x in range(0, w, s):
            if (x // s + y // s) % 2:
                d.rectangle((x, y, x + s - 1, y + s - 1), fill=(180, 190, 215, 255))
    return img


def main(argv):
    root, out = argv[1], argv[2]
    patterns = argv[3:] or ["*"]
    names = []
    for dirpath, _, files in os.walk(root):
        for f in files:
            rel = os.path.relpath(os.path.join(dirpath, f), root)
            if f.endswith((".png", ".jpg")) and any(fnmatch.fnmatch(rel, p) for p in patterns):
                names.append(rel)
    names.sort()
    width = 1400
    x = y = 0
    row_h = 0
    placed = []
    for rel in names:
        img = Image.open(os.path.join(root, rel)).convert("RGBA")
        w, h = img.size
        if x + w > width:
            x = 0
            y += row_h + 16
            row_h = 0
        placed.append((rel, img, x, y))
        x += w + 12
        row_h = max(row_h, h)
    sheet = checker(width, y + row_h + 16)
    d = ImageDraw.Draw(sheet)
    for rel, img, px, py in placed:
        sheet.alpha_composite(img, (px, py))
        d.text((px, py + img.size[1]), os.path.basename(rel), fill=(0, 0, 0, 255))
    sheet.save(out)


if __name__ == "__main__":
    main(sys.argv)
