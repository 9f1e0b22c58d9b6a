# Building blocks of the interface: cream panels, candy buttons, ribbons, badges, star pictures, the close button.
import math

import icons
from draw import (BROWN, GOLD, GREEN, GREY, ORANGE, PANEL, RED, RIM, WHITE, Canvas, darker, gloss, hex_rgb,
                  lighter, rgrad, rounded_rect, text, vgrad)


def panel(cr, x, y, w, h, r=16, rim=RIM, fill=PANEL, rim_w=6):
    """A dialog panel: soft shadow, darker rim, cream body with a faint inner line."""
    for i, grow in enumerate((7, 4, 2)):
        rounded_rect(cr, x - grow + 1, y - grow + 5, w + 2 * grow - 2, h + 2 * grow - 2, r + grow)
        cr.set_source_rgba(0, 0, 0, 0.07)
        cr.fill()
    rounded_rect(cr, x, y, w, h, r)
    cr.set_source(vgrad(y, y + h, [(0, lighter(rim, 0.15)), (1, darker(rim, 0.15))]))
    cr.fill()
    inner = rim_w
    rounded_rect(cr, x + inner, y + inner, w - 2 * inner, h - 2 * inner, max(4, r - inner * 0.6))
    cr.set_source(vgrad(y, y + h, [(0, lighter(fill, 0.5)), (0.5, fill), (1, darker(fill, 0.04))]))
    cr.fill()
    rounded_rect(cr, x + inner + 4, y + inner + 4, w - 2 * inner - 8, h - 2 * inner - 8, max(3, r - inner))
    cr.set_line_width(1.5)
    cr.set_dash([5, 4])
    cr.set_source_rgba(*rim, 0.35)
    cr.stroke()
    cr.set_dash([])


def inset(cr, x, y, w, h, r=10, alpha=0.12):
    """A recessed area on a panel (behind numbers and rows)."""
    rounded_rect(cr, x, y, w, h, r)
    cr.set_source_rgba(*darker(RIM, 0.2), alpha)
    cr.fill()
    rounded_rect(cr, x, y + 1.5, w, h - 1.5, r)
    cr.set_line_width(1.2)
    cr.set_source_rgba(1, 1, 1, 0.6)
    cr.stroke()


def label_well(cr, x, y, w, h, r=None, soft=False):
    """A dark chocolate well behind a number the game writes in white (caramel when soft)."""
    if r is None:
        r = h / 2.0
    top, bottom = ("#9A6034", "#C08050") if soft else ("#5A3521", "#8A5A3A")
    rounded_rect(cr, x, y + 1.5, w, h, r)
    cr.set_source_rgba(1, 1, 1, 0.8)
    cr.fill()
    rounded_rect(cr, x, y, w, h, r)
    cr.set_source(vgrad(y, y + h, [(0, hex_rgb(top)), (1, hex_rgb(bottom))]))
    cr.fill_preserve()
    cr.set_line_width(2)
    cr.set_source_rgb(*hex_rgb("#4A2A18"))
    cr.stroke()


def candy_button(cr, x, y, w, h, colour, pressed=False, r=None):
    """A glossy rounded button body; pressed is darker and sits lower."""
    if r is None:
        r = min(h / 2.0, 18)
    depth = 2 if pressed else 5
    if pressed:
        colour = darker(colour, 0.12)
    rounded_rect(cr, x + 1, y + 4, w - 2, h - 4, r)
    cr.set_source_rgba(0, 0, 0, 0.25)
    cr.fill()
    top = y + (5 - depth)
    body_h = h - 5
    rounded_rect(cr, x, top + depth - 1, w, body_h, r)
    cr.set_source_rgb(*darker(colour, 0.35))
    cr.fill()
    rounded_rect(cr, x, top, w, body_h, r)
    cr.set_source(vgrad(top, top + body_h, [(0, lighter(colour, 0.35)), (0.55, colour), (1, darker(colour, 0.1))]))
    cr.fill_preserve()
    cr.set_line_width(2.2)
    cr.set_source_rgb(*darker(colour, 0.4))
    cr.stroke()
    rounded_rect(cr, x + 3, top + 3, w - 6, body_h - 6, max(2, r - 3))
    cr.set_line_width(1.5)
    cr.set_source_rgba(1, 1, 1, 0.45)
    cr.stroke()
    cr.save()
    rounded_rect(cr, x, top, w, body_h, r)
    cr.clip()
    rounded_rect(cr, x + w * 0.08, top + body_h * 0.08, w * 0.84, body_h * 0.38, body_h * 0.19)
    cr.set_source(vgrad(top, top + body_h * 0.5, [(0, (1, 1, 1, 0.55)), (1, (1, 1, 1, 0.05))]))
    cr.fill()
    cr.restore()
    return top + body_h / 2.0


def button_words(cr, label, cx, cy, size, max_w=None):
    """Words on a button: white with a brown outline, whatever the button's colour."""
    return text(cr, label, cx, cy, size, fill=WHITE, outline=BROWN, outline_w=max(2.0, size * 0.12), max_w=max_w)


def label_button(w, h, label, colour, pressed=False, size=None, icon=None):
    c = Canvas(w, h)
    cy = candy_button(c.cr, 2, 2, w - 4, h - 4, colour, pressed)
    if size is None:
        size = min(h * 0.5, 34)
    tx = w / 2.0
    max_w = w - 30
    if icon is not None:
        icon(c.cr, 14 + h * 0.3, cy, h * 0.28)
        tx = w / 2.0 + h * 0.25
        max_w = w - 30 - h * 0.5
    button_words(c.cr, label, tx, cy, size, max_w=max_w)
    return c.image()


def round_button(size, colour, draw_icon, pressed=False):
    c = Canvas(size, size)
    cr = c.cr
    cx = cy = size / 2.0
    r = size / 2.0 - 3
    if pressed:
        colour = darker(colour, 0.12)
    cr.arc(cx, cy + 3, r, 0, 2 * math.pi)
    cr.set_source_rgba(0, 0, 0, 0.28)
    cr.fill()
    cr.arc(cx, cy, r, 0, 2 * math.pi)
    cr.set_source_rgb(*WHITE)
    cr.fill()
    cr.arc(cx, cy, r - 3, 0, 2 * math.pi)
    cr.set_source(rgrad(cx, cy, 0, r, [(0, lighter(colour, 0.35)), (0.7, colour), (1, darker(colour, 0.2))],
                        fx=cx - r * 0.3, fy=cy - r * 0.4))
    cr.fill_preserve()
    cr.set_line_width(1.5)
    cr.set_source_rgb(*darker(colour, 0.4))
    cr.stroke()
    cr.save()
    cr.arc(cx, cy, r - 3, 0, 2 * math.pi)
    cr.clip()
    gloss(cr, cx - r, cy - r, 2 * r, 2 * r, alpha=0.45)
    cr.restore()
    draw_icon(cr, cx, cy + (1 if pressed else 0), r * 0.5)
    return c.image()


def close_button():
    def cross(cr, cx, cy, s):
        for col, wdt in ((darker(RED, 0.45), s * 0.62), (WHITE, s * 0.4)):
            cr.set_line_width(wdt)
            cr.set_source_rgb(*col)
            cr.move_to(cx - s * 0.75, cy - s * 0.75)
            cr.line_to(cx + s * 0.75, cy + s * 0.75)
            cr.move_to(cx + s * 0.75, cy - s * 0.75)
            cr.line_to(cx - s * 0.75, cy + s * 0.75)
            cr.stroke()
    return round_button(60, RED, cross)


def ribbon(cr, cx, cy, w, h, colour, label=None, size=None):
    """A banner ribbon with folded tails, optionally carrying words."""
    tail = h * 0.55
    dk = darker(colour, 0.3)
    for side in (-1, 1):
        x0 = cx + side * (w / 2.0 - tail * 0.6)
        x1 = cx + side * (w / 2.0 + tail * 0.7)
        cr.move_to(x0, cy - h * 0.3)
        cr.line_to(x1, cy - h * 0.3)
        cr.line_to(x1 - side * tail * 0.45, cy + h * 0.12)
        cr.line_to(x1, cy + h * 0.55)
        cr.line_to(x0, cy + h * 0.55)
        cr.close_path()
        cr.set_source_rgb(*dk)
        cr.fill()
    x = cx - w / 2.0
    y = cy - h / 2.0
    cr.move_to(x, y)
    cr.curve_to(x + w * 0.3, y - h * 0.12, x + w * 0.7, y - h * 0.12, x + w, y)
    cr.line_to(x + w, y + h)
    cr.curve_to(x + w * 0.7, y + h - h * 0.12, x + w * 0.3, y + h - h * 0.12, x, y + h)
    cr.close_path()
    cr.set_source(vgrad(y, y + h, [(0, lighter(colour, 0.3)), (1, darker(colour, 0.1))]))
    cr.fill_preserve()
    cr.set_line_width(2.5)
    cr.set_source_rgb(*darker(colour, 0.45))
    cr.stroke()
    if label:
        text(cr, label, cx, cy - h * 0.04, size or h * 0.55, fill=WHITE, outline=darker(colour, 0.55),
             max_w=w - 24)


def star_picture(size, lit):
    c = Canvas(size, size)
    icons.star(c.cr, size / 2.0, size / 2.0 - size * 0.02, size / 2.0 - 4, lit)
    return c.image()


def star_row(n):
    """Stars under a level icon on the map: n of 3 lit."""
    c = Canvas(72, 28)
    for i in range(3):
        cx = 14 + i * 22
        cy = 15 if i == 1 else 16
        r = 11 if i == 1 else 10
        icons.star(c.cr, cx, cy - (2 if i == 1 else 0), r, lit=(i < n))
    return c.image()


def count_badge():
    c = Canvas(32, 32)
    cr = c.cr
    cr.arc(16, 17, 14, 0, 2 * math.pi)
    cr.set_source_rgba(0, 0, 0, 0.25)
    cr.fill()
    cr.arc(16, 16, 14, 0, 2 * math.pi)
    cr.set_source_rgb(*WHITE)
    cr.fill()
    cr.arc(16, 16, 12, 0, 2 * math.pi)
    cr.set_source(rgrad(16, 16, 0, 12, [(0, lighter(RED, 0.3)), (1, darker(RED, 0.15))], fx=12, fy=11))
    cr.fill()
    return c.image()


def button_set(name, w, h, label, colour, size=None, icon=None):
    """Normal and pressed variants of one worded button."""
    return {name: label_button(w, h, label, colour, False, size, icon),
            name + "2": label_button(w, h, label, colour, True, size, icon)}


def disabled_button(w, h, label):
    c = Canvas(w, h)
    cy = candy_button(c.cr, 2, 2, w - 4, h - 4, GREY)
    icons.lock(c.cr, 26, cy, 13)
    text(c.cr, label, w / 2.0 + 12, cy, min(h * 0.5, 30), fill=(0.96, 0.95, 0.93), outline=(0.5, 0.47, 0.44),
         max_w=w - 64)
    return c.image()


PRIMARY = GREEN
SECONDARY = ORANGE
GOLDEN = GOLD
BLUE = hex_rgb("#4AA8F0")
PINKISH = hex_rgb("#F06EA9")
TEXT = BROWN
RED_SOFT = hex_rgb("#EE6A5F")
