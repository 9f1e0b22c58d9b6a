# Drawing helpers shared by every picture: canvases, rounded shapes, gradients, outlined text, saving.
import json
import math
import os
import subprocess

import cairo
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
PALETTE_FILE = os.path.join(HERE, "..", "palette.json")

LATIN_FONT = "Liberation Sans"
CJK_FONT = "Noto Sans CJK SC"


def missing_fonts():
    """Families the pictures need that fontconfig does not resolve to themselves (it would silently substitute
    another font and change every worded picture)."""
    missing = []
    for family in (LATIN_FONT, CJK_FONT):
        try:
            out = subprocess.run(["fc-match", "-f", "%{family}", f"{family}:bold"], capture_output=True, text=True,
                                 check=False).stdout
        except OSError:
            return []
        if family not in out.split(","):
            missing.append(family)
    return missing


def hex_rgb(text):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def load_palette():
    with open(PALETTE_FILE, encoding="utf-8") as f:
        data = json.load(f)
    candies = sorted(data["candies"], key=lambda c: c["index"])
    return data, candies


PALETTE, CANDIES = load_palette()
PANEL = hex_rgb(PALETTE["panel"])
RIM = hex_rgb(PALETTE["rim"])
GREEN = hex_rgb(PALETTE["button_primary"])
ORANGE = hex_rgb(PALETTE["button_secondary"])
RED = hex_rgb(PALETTE["close"])
BROWN = hex_rgb(PALETTE["text"])
WHITE = (1.0, 1.0, 1.0)
GOLD = hex_rgb("#FFC93C")
GOLD_DARK = hex_rgb("#D9901A")
GREY = hex_rgb("#B9B2A8")
SKY = hex_rgb("#8FD3FF")
LILAC = hex_rgb("#C9B6F2")
PINK = hex_rgb("#FF8FB8")


def mix(a, b, t):
    return tuple(a[i] * (1 - t) + b[i] * t for i in range(3))


def lighter(c, t=0.35):
    return mix(c, WHITE, t)


def darker(c, t=0.3):
    return mix(c, (0, 0, 0), t)


class Canvas:
    """A transparent ARGB surface of w x h pixels (one pixel is one design point)."""

    def __init__(self, w, h, background=None):
        self.w, self.h = int(w), int(h)
        self.surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, self.w, self.h)
        self.cr = cairo.Context(self.surface)
        self.cr.set_line_join(cairo.LINE_JOIN_ROUND)
        self.cr.set_line_cap(cairo.LINE_CAP_ROUND)
        if background is not None:
            self.cr.set_source_rgb(*background)
            self.cr.paint()

    def image(self):
        self.surface.flush()
        data = bytes(self.surface.get_data())
        return Image.frombuffer("RGBA", (self.w, self.h), data, "raw", "BGRa", self.surface.get_stride(), 1).copy()


def rounded_rect(cr, x, y, w, h, r):
    r = max(0.0, min(r, w / 2.0, h / 2.0))
    cr.new_sub_path()
    cr.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    cr.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    cr.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    cr.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    cr.close_path()


def _with_stops(g, stops):
    """Adds (offset, rgb or rgba) colour stops to a gradient; colours without alpha are opaque."""
    for off, col in stops:
        if len(col) == 4:
            g.add_color_stop_rgba(off, *col)
        else:
            g.add_color_stop_rgb(off, *col)
    return g


def vgrad(y0, y1, stops):
    return _with_stops(cairo.LinearGradient(0, y0, 0, y1), stops)


def rgrad(cx, cy, r0, r1, stops, fx=None, fy=None):
    return _with_stops(cairo.RadialGradient(cx if fx is None else fx, cy if fy is None else fy, r0, cx, cy, r1), stops)


def soft_shadow(cr, shape, offset=4, alpha=0.25, spread=(6, 3, 1)):
    """Stacked translucent copies of a shape, a cheap blur under panels and buttons."""
    for i, s in enumerate(spread):
        cr.save()
        cr.translate(0, offset)
        shape(cr, s)
        cr.set_source_rgba(0, 0, 0, alpha / len(spread))
        cr.fill()
        cr.restore()


def font_for(text):
    return CJK_FONT if any(ord(ch) > 0x2E80 for ch in text) else LATIN_FONT


def set_font(cr, text, size):
    cr.select_font_face(font_for(text), cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    cr.set_font_size(size)


def fit_size(cr, text, size, max_w, max_h=None):
    """Largest font size not above `size` at which text fits max_w (and max_h)."""
    while size > 6:
        set_font(cr, text, size)
        ext = cr.text_extents(text)
        fe = cr.font_extents()
        if ext.x_advance <= max_w and (max_h is None or fe[0] * 0.95 <= max_h):
            break
        size -= 1
    return size


def text(cr, s, cx, cy, size, fill=WHITE, outline=BROWN, outline_w=None, max_w=None, align="center",
         gradient=None, shadow=True):
    """Draws s with its visual centre at (cx, cy) (align left: starts at cx)."""
    if max_w is not None:
        size = fit_size(cr, s, size, max_w)
    set_font(cr, s, size)
    ext = cr.text_extents(s)
    if align == "center":
        x = cx - ext.x_advance / 2.0
    elif align == "right":
        x = cx - ext.x_advance
    else:
        x = cx
    y = cy - (ext.y_bearing + ext.height / 2.0)
    if outline_w is None:
        outline_w = max(2.0, size * 0.16)
    if shadow and outline is not None:
        cr.new_path()
        cr.move_to(x, y + max(1.5, size * 0.06))
        cr.text_path(s)
        cr.set_line_width(outline_w * 2)
        cr.set_source_rgba(0, 0, 0, 0.22)
        cr.stroke_preserve()
        cr.fill()
    cr.new_path()
    cr.move_to(x, y)
    cr.text_path(s)
    if outline is not None:
        cr.set_line_width(outline_w * 2)
        cr.set_source_rgb(*outline)
        cr.stroke_preserve()
    if gradient is not None:
        cr.set_source(gradient(y + ext.y_bearing, y + ext.y_bearing + ext.height))
    else:
        cr.set_source_rgb(*fill)
    cr.fill()
    cr.new_path()
    return size


def text_lines(cr, lines, cx, cy, size, gap=1.18, **kw):
    """Several centred lines around (cx, cy), each shrunk to max_w if given."""
    n = len(lines)
    if kw.get("max_w") is not None:
        # one size for the whole block, so that a long line does not look smaller than its neighbours
        size = min(fit_size(cr, line, size, kw["max_w"]) for line in lines)
    step = size * gap
    y0 = cy - step * (n - 1) / 2.0
    for i, line in enumerate(lines):
        text(cr, line, cx, y0 + i * step, size, **kw)


def star_path(cr, cx, cy, r_out, r_in, points=5, rot=-math.pi / 2):
    cr.new_sub_path()
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = rot + i * math.pi / points
        px, py = cx + r * math.cos(a), cy + r * math.sin(a)
        if i == 0:
            cr.move_to(px, py)
        else:
            cr.line_to(px, py)
    cr.close_path()


def rounded_star_path(cr, cx, cy, r_out, r_in, points=5, rot=-math.pi / 2, round_r=0.18):
    """A star whose tips are softened by quadratic curves (reads as candy, not as a badge)."""
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = rot + i * math.pi / points
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    n = len(pts)
    cr.new_sub_path()
    for i in range(n):
        p0 = pts[i - 1]
        p1 = pts[i]
        p2 = pts[(i + 1) % n]
        t = round_r
        a = (p1[0] + (p0[0] - p1[0]) * t, p1[1] + (p0[1] - p1[1]) * t)
        b = (p1[0] + (p2[0] - p1[0]) * t, p1[1] + (p2[1] - p1[1]) * t)
        if i == 0:
            cr.move_to(*a)
        else:
            cr.line_to(*a)
        cr.curve_to(p1[0], p1[1], p1[0], p1[1], b[0], b[1])
    cr.close_path()


def heart_path(cr, cx, cy, s):
    """Heart fitting a box of about 2s x 2s centred at (cx, cy)."""
    cr.new_sub_path()
    cr.move_to(cx, cy + s * 0.95)
    cr.curve_to(cx - s * 1.35, cy + s * 0.05, cx - s * 1.0, cy - s * 1.15, cx, cy - s * 0.45)
    cr.curve_to(cx + s * 1.0, cy - s * 1.15, cx + s * 1.35, cy + s * 0.05, cx, cy + s * 0.95)
    cr.close_path()


def save_png(img, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, "PNG", optimize=True)


def save_jpg(img, path, quality=86):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.convert("RGB").save(path, "JPEG", quality=quality, optimize=True, progressive=False)


def gloss(cr, x, y, w, h, alpha=0.55):
    """A white highlight ellipse in the upper part of a shape's box (call inside a clip)."""
    cr.save()
    cr.translate(x + w * 0.5, y + h * 0.3)
    cr.scale(w * 0.36, h * 0.18)
    cr.arc(0, 0, 1, 0, 2 * math.pi)
    cr.restore()
    cr.set_source(vgrad(y + h * 0.1, y + h * 0.5, [(0, (1, 1, 1, alpha)), (1, (1, 1, 1, 0.0))]))
    cr.fill()
