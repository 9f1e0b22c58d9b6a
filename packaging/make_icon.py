#!/usr/bin/env python3
"""Makes the desktop icon (128 x 128) from the game's own candy pictures: four candies on a rounded board tile.

Usage: make_icon.py ASSETS_DIR OUT.png   (Debian's python3-pil)
"""
import sys

from PIL import Image, ImageDraw


def main():
    assets, out = sys.argv[1], sys.argv[2]
    sheet = Image.open(f"{assets}/map/candy.png").convert("RGBA")
    bomb = Image.open(f"{assets}/map/candy_bomb.png").convert("RGBA")
    size, cell = 128, 56
    icon = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    ImageDraw.Draw(icon).rounded_rectangle((2, 2, size - 3, size - 3), radius=24, fill=(255, 236, 244, 255),
                                           outline=(214, 92, 150, 255), width=4)
    # Red and blue plain candies, the green bomb and the colour bomb: columns are colours, rows kinds.
    pieces = [sheet.crop((0, 0, 50, 50)), sheet.crop((200, 0, 250, 50)), sheet.crop((150, 150, 200, 200)), bomb]
    for i, piece in enumerate(pieces):
        x, y = 8 + (i % 2) * cell, 8 + (i // 2) * cell
        icon.alpha_composite(piece.resize((cell, cell), Image.LANCZOS), (x, y))
    icon.save(out, optimize=True)


if __name__ == "__main__":
    main()
