#!/usr/bin/python3
# Checks the generated pictures: every expected file in both language trees, fixed sizes, matching pairs, and
# full-width punctuation in the Chinese words.
# Usage: check_pictures.py [ASSETS_DIR]; prints one line per problem and exits 1 if there is any.
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import manifest  # noqa: E402
import words  # noqa: E402

# Half-width marks that Chinese text sets in their full-width forms.
HALF_WIDTH_MARKS = "!?:,;()"


def half_width_in_chinese():
    """Chinese words carrying a half-width mark (or three dots for an ellipsis)."""
    found = []
    for key, (_, zh) in words.WORDS.items():
        for line in zh if isinstance(zh, list) else [zh]:
            if "..." in line or any(m in line for m in HALF_WIDTH_MARKS):
                found.append(f"half-width punctuation in Chinese words: {key}: {line}")
    return found


def picture_size(path):
    """Width and height of a PNG or JPEG, read from its header (no imaging library needed); None if unreadable."""
    try:
        return _picture_size(path)
    except (OSError, struct.error, IndexError):
        return None


def _picture_size(path):
    with open(path, "rb") as f:
        head = f.read(26)
        if head[:8] == b"\x89PNG\r\n\x1a\n" and head[12:16] == b"IHDR":
            return struct.unpack(">II", head[16:24])
        if head[:2] == b"\xff\xd8":
            f.seek(2)
            while True:
                marker = f.read(2)
                if len(marker) < 2 or marker[0] != 0xFF:
                    return None
                if marker[1] in (0xD8, 0x01) or 0xD0 <= marker[1] <= 0xD7:
                    continue
                length = struct.unpack(">H", f.read(2))[0]
                if marker[1] in (0xC0, 0xC1, 0xC2):
                    data = f.read(5)
                    h, w = struct.unpack(">HH", data[1:5])
                    return w, h
                f.seek(length - 2, 1)
    return None


def check(root):
    problems = []
    sizes = {}
    for rel in manifest.expected_files():
        path = os.path.join(root, rel)
        if not os.path.isfile(path):
            problems.append(f"missing: {rel}")
            continue
        size = picture_size(path)
        if size is None:
            problems.append(f"not a PNG or JPEG picture: {rel}")
            continue
        sizes[rel] = size
    for rel, want in manifest.FIXED.items():
        if rel in sizes and tuple(sizes[rel]) != want:
            problems.append(f"wrong size: {rel} is {sizes[rel][0]}x{sizes[rel][1]}, needs {want[0]}x{want[1]}")
    for rel, want in manifest.MIN_SIZE.items():
        if rel in sizes and (sizes[rel][0] < want[0] or sizes[rel][1] < want[1]):
            problems.append(f"too small: {rel} is {sizes[rel][0]}x{sizes[rel][1]}, needs at least "
                            f"{want[0]}x{want[1]}")
    for rel, want in manifest.FIXED_WIDTH.items():
        if rel in sizes and sizes[rel][0] != want:
            problems.append(f"wrong width: {rel} is {sizes[rel][0]} wide, needs {want}")
    for folder in ("images", "zhimages"):
        for a, b in manifest.SAME_SIZE:
            ra, rb = f"{folder}/{a}", f"{folder}/{b}"
            if ra in sizes and rb in sizes and sizes[ra] != sizes[rb]:
                problems.append(f"size mismatch: {ra} {sizes[ra]} and {rb} {sizes[rb]}")
    for name in manifest.LOCALISED:
        en, zh = f"images/{name}", f"zhimages/{name}"
        if en in sizes and zh in sizes and sizes[en] != sizes[zh]:
            problems.append(f"language variants differ in size: {en} {sizes[en]} and {zh} {sizes[zh]}")
    return problems + half_width_in_chinese()


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                                      "..", "assets")
    if not os.path.isdir(root):
        print(f"check_pictures: no assets directory at {root}")
        return 1
    problems = check(root)
    for p in problems:
        print(f"check_pictures: {p}")
    total = len(manifest.expected_files())
    if problems:
        print(f"check_pictures: {len(problems)} problem(s) in {total} pictures")
        return 1
    print(f"check_pictures: all {total} pictures present with their sizes")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
