# Small vector icons drawn into a context at a centre and size: coin, heart, brush, scissors, note, speaker, ...
import math

import cairo

from draw import (BROWN, GOLD, GOLD_DARK, RED, WHITE, darker, gloss, heart_path, hex_rgb, lighter, rgrad,
                  rounded_rect, rounded_star_path, star_path, text)


def coin(cr, cx, cy, r):
    cr.arc(cx, cy + r * 0.08, r, 0, 2 * math.pi)
    cr.set_source_rgb(*darker(GOLD_DARK, 0.15))
    cr.fill()
    cr.arc(cx, cy, r, 0, 2 * math.pi)
    cr.set_source(rgrad(cx, cy, 0, r, [(0, lighter(GOLD, 0.5)), (0.7, GOLD), (1, GOLD_DARK)],
                        fx=cx - r * 0.3, fy=cy - r * 0.3))
    cr.fill_preserve()
    cr.set_line_width(max(1.0, r * 0.1))
    cr.set_source_rgb(*darker(GOLD_DARK, 0.2))
    cr.stroke()
    cr.arc(cx, cy, r * 0.68, 0, 2 * math.pi)
    cr.set_line_width(max(1.0, r * 0.08))
    cr.set_source_rgba(*darker(GOLD_DARK, 0.1), 0.8)
    cr.stroke()
    star_path(cr, cx, cy, r * 0.45, r * 0.2)
    cr.set_source_rgb(*lighter(GOLD, 0.55))
    cr.fill()


def heart(cr, cx, cy, s, col=RED):
    heart_path(cr, cx, cy, s)
    cr.set_source(rgrad(cx, cy, 0, s * 1.3, [(0, lighter(col, 0.35)), (1, darker(col, 0.15))],
                        fx=cx - s * 0.4, fy=cy - s * 0.4))
    cr.fill_preserve()
    cr.set_line_width(max(1.2, s * 0.1))
    cr.set_source_rgb(*darker(col, 0.45))
    cr.stroke_preserve()
    cr.save()
    cr.clip()
    gloss(cr, cx - s, cy - s * 0.9, 2 * s, 2 * s, alpha=0.6)
    cr.restore()
    cr.new_path()


def star(cr, cx, cy, r, lit=True):
    if lit:
        fill = [(0, (1.0, 0.97, 0.6)), (0.6, GOLD), (1, GOLD_DARK)]
        line = darker(GOLD_DARK, 0.3)
    else:
        fill = [(0, (0.88, 0.85, 0.8)), (1, (0.66, 0.62, 0.58))]
        line = (0.5, 0.46, 0.42)
    cr.save()
    cr.translate(0, r * 0.08)
    rounded_star_path(cr, cx, cy, r, r * 0.5, round_r=0.14)
    cr.set_source_rgba(0, 0, 0, 0.22)
    cr.fill()
    cr.restore()
    rounded_star_path(cr, cx, cy, r, r * 0.5, round_r=0.14)
    cr.set_source(rgrad(cx, cy, 0, r, fill, fx=cx - r * 0.2, fy=cy - r * 0.3))
    cr.fill_preserve()
    cr.set_line_width(max(1.2, r * 0.09))
    cr.set_source_rgb(*line)
    cr.stroke_preserve()
    cr.save()
    cr.clip()
    gloss(cr, cx - r, cy - r, 2 * r, 2 * r, alpha=0.55 if lit else 0.35)
    cr.restore()
    cr.new_path()


def brush(cr, cx, cy, s):
    cr.save()
    cr.translate(cx, cy)
    cr.rotate(math.radians(-40))
    # handle
    rounded_rect(cr, -s * 0.12, -s * 0.95, s * 0.24, s * 0.9, s * 0.1)
    cr.set_source(rgrad(0, -s * 0.5, 0, s * 0.6, [(0, hex_rgb("#D98A4E")), (1, hex_rgb("#9A5526"))]))
    cr.fill_preserve()
    cr.set_line_width(s * 0.05)
    cr.set_source_rgb(*darker(hex_rgb("#9A5526"), 0.3))
    cr.stroke()
    # ferrule
    rounded_rect(cr, -s * 0.2, -s * 0.1, s * 0.4, s * 0.22, s * 0.05)
    cr.set_source_rgb(0.8, 0.82, 0.86)
    cr.fill_preserve()
    cr.set_source_rgb(0.45, 0.47, 0.52)
    cr.stroke()
    # rainbow bristles
    cols = ["#E8453C", "#F5942A", "#F7D03A", "#5CC85A", "#3D8FE8", "#A45CD6"]
    cr.move_to(-s * 0.2, s * 0.12)
    cr.curve_to(-s * 0.3, s * 0.5, -s * 0.1, s * 0.8, 0, s * 0.95)
    cr.curve_to(s * 0.1, s * 0.8, s * 0.3, s * 0.5, s * 0.2, s * 0.12)
    cr.close_path()
    g = rgrad(0, s * 0.5, 0, s * 0.6, [(i / 5.0, hex_rgb(c)) for i, c in enumerate(cols)])
    cr.set_source(g)
    cr.fill_preserve()
    cr.set_source_rgb(*BROWN)
    cr.stroke()
    cr.restore()
    # sparkles
    for (dx, dy, r) in ((0.55, 0.55, 0.16), (0.75, 0.15, 0.1), (0.2, 0.8, 0.1)):
        star_path(cr, cx + dx * s, cy + dy * s, r * s, r * s * 0.4, points=4, rot=0)
        cr.set_source_rgb(1, 0.95, 0.5)
        cr.fill()


def scissors(cr, cx, cy, s):
    cr.save()
    cr.translate(cx, cy)
    cr.rotate(math.radians(-45))
    for side in (-1, 1):
        cr.save()
        cr.rotate(side * math.radians(14))
        # blade
        cr.move_to(0, 0)
        cr.line_to(side * s * 0.12, -s * 0.2)
        cr.curve_to(side * s * 0.14, -s * 0.6, side * s * 0.04, -s * 0.9, 0, -s * 1.0)
        cr.curve_to(-side * s * 0.04, -s * 0.6, -side * s * 0.02, -s * 0.2, 0, 0)
        cr.set_source(rgrad(0, -s * 0.5, 0, s * 0.6, [(0, (0.96, 0.97, 1.0)), (1, (0.62, 0.66, 0.74))]))
        cr.fill_preserve()
        cr.set_line_width(s * 0.05)
        cr.set_source_rgb(0.35, 0.38, 0.45)
        cr.stroke()
        # handle ring
        cr.arc(-side * s * 0.18, s * 0.42, s * 0.22, 0, 2 * math.pi)
        cr.set_line_width(s * 0.13)
        cr.set_source_rgb(*darker(RED, 0.35))
        cr.stroke_preserve()
        cr.set_line_width(s * 0.09)
        cr.set_source_rgb(*RED)
        cr.stroke()
        cr.move_to(0, 0)
        cr.line_to(-side * s * 0.09, s * 0.22)
        cr.set_line_width(s * 0.1)
        cr.set_source_rgb(*RED)
        cr.stroke()
        cr.restore()
    cr.arc(0, 0, s * 0.07, 0, 2 * math.pi)
    cr.set_source_rgb(0.95, 0.85, 0.3)
    cr.fill_preserve()
    cr.set_line_width(s * 0.03)
    cr.set_source_rgb(0.4, 0.3, 0.1)
    cr.stroke()
    cr.restore()


def plus_five(cr, cx, cy, s):
    """The extra-moves item: a green bubble with +5 and a footprint."""
    cr.arc(cx, cy, s, 0, 2 * math.pi)
    col = hex_rgb("#3DBE6B")
    cr.set_source(rgrad(cx, cy, 0, s, [(0, lighter(col, 0.5)), (0.7, col), (1, darker(col, 0.2))],
                        fx=cx - s * 0.3, fy=cy - s * 0.4))
    cr.fill_preserve()
    cr.set_line_width(s * 0.08)
    cr.set_source_rgb(*WHITE)
    cr.stroke_preserve()
    cr.save()
    cr.clip()
    gloss(cr, cx - s, cy - s, 2 * s, 2 * s, alpha=0.5)
    cr.restore()
    cr.new_path()
    text(cr, "+5", cx, cy + s * 0.05, s * 1.05, fill=WHITE, outline=darker(col, 0.45), outline_w=s * 0.09)


def music_note(cr, cx, cy, s, col=WHITE):
    cr.save()
    cr.translate(cx, cy)
    for x in (-0.45, 0.35):
        cr.save()
        cr.translate(x * s, 0.55 * s)
        cr.rotate(-0.45)
        cr.scale(0.3 * s, 0.22 * s)
        cr.arc(0, 0, 1, 0, 2 * math.pi)
        cr.restore()
    cr.set_source_rgb(*col)
    cr.fill()
    cr.set_line_width(s * 0.13)
    cr.move_to(-0.2 * s, 0.5 * s)
    cr.line_to(-0.2 * s, -0.65 * s)
    cr.line_to(0.6 * s, -0.85 * s)
    cr.line_to(0.6 * s, 0.4 * s)
    cr.set_line_join(1)
    cr.stroke()
    cr.move_to(-0.2 * s, -0.35 * s)
    cr.line_to(0.6 * s, -0.55 * s)
    cr.stroke()
    cr.restore()


def speaker(cr, cx, cy, s, col=WHITE):
    cr.move_to(cx - s * 0.85, cy - s * 0.3)
    cr.line_to(cx - s * 0.45, cy - s * 0.3)
    cr.line_to(cx - s * 0.0, cy - s * 0.75)
    cr.line_to(cx - s * 0.0, cy + s * 0.75)
    cr.line_to(cx - s * 0.45, cy + s * 0.3)
    cr.line_to(cx - s * 0.85, cy + s * 0.3)
    cr.close_path()
    cr.set_source_rgb(*col)
    cr.fill()
    cr.set_line_width(s * 0.13)
    for r in (0.35, 0.65):
        cr.arc(cx + s * 0.05, cy, s * r, -0.8, 0.8)
        cr.stroke()


def cross_out(cr, cx, cy, s):
    cr.move_to(cx - s, cy - s)
    cr.line_to(cx + s, cy + s)
    cr.set_line_width(s * 0.42)
    cr.set_source_rgb(*darker(RED, 0.4))
    cr.stroke()
    cr.move_to(cx - s, cy - s)
    cr.line_to(cx + s, cy + s)
    cr.set_line_width(s * 0.26)
    cr.set_source_rgb(*RED)
    cr.stroke()


def question(cr, cx, cy, s, col=WHITE):
    text(cr, "?", cx, cy, s * 2.0, fill=col, outline=None, shadow=False)


def exit_door(cr, cx, cy, s, col=WHITE):
    cr.set_line_width(s * 0.14)
    cr.set_source_rgb(*col)
    rounded_rect(cr, cx - s * 0.75, cy - s * 0.85, s * 0.9, s * 1.7, s * 0.1)
    cr.stroke()
    cr.move_to(cx - s * 0.05, cy)
    cr.line_to(cx + s * 0.85, cy)
    cr.stroke()
    cr.move_to(cx + s * 0.5, cy - s * 0.35)
    cr.line_to(cx + s * 0.88, cy)
    cr.line_to(cx + s * 0.5, cy + s * 0.35)
    cr.stroke()


def menu_lines(cr, cx, cy, s, col=WHITE):
    cr.set_line_width(s * 0.24)
    cr.set_source_rgb(*col)
    for dy in (-0.55, 0, 0.55):
        cr.move_to(cx - s * 0.7, cy + dy * s)
        cr.line_to(cx + s * 0.7, cy + dy * s)
        cr.stroke()


def cart(cr, cx, cy, s, col=WHITE):
    cr.set_line_width(s * 0.14)
    cr.set_source_rgb(*col)
    cr.move_to(cx - s * 0.95, cy - s * 0.7)
    cr.line_to(cx - s * 0.65, cy - s * 0.7)
    cr.line_to(cx - s * 0.4, cy + s * 0.35)
    cr.line_to(cx + s * 0.7, cy + s * 0.35)
    cr.line_to(cx + s * 0.9, cy - s * 0.4)
    cr.line_to(cx - s * 0.55, cy - s * 0.4)
    cr.stroke()
    for x in (-0.3, 0.55):
        cr.arc(cx + x * s, cy + s * 0.68, s * 0.16, 0, 2 * math.pi)
        cr.fill()


def lock(cr, cx, cy, s):
    cr.set_line_width(s * 0.2)
    cr.set_source_rgb(0.5, 0.47, 0.44)
    cr.arc(cx, cy - s * 0.2, s * 0.42, math.pi, 2 * math.pi)
    cr.stroke()
    rounded_rect(cr, cx - s * 0.65, cy - s * 0.25, s * 1.3, s * 1.05, s * 0.18)
    cr.set_source(rgrad(cx, cy, 0, s, [(0, (1.0, 0.85, 0.4)), (1, (0.8, 0.6, 0.2))]))
    cr.fill_preserve()
    cr.set_line_width(s * 0.08)
    cr.set_source_rgb(0.5, 0.35, 0.1)
    cr.stroke()
    cr.arc(cx, cy + s * 0.22, s * 0.14, 0, 2 * math.pi)
    cr.set_source_rgb(0.45, 0.3, 0.1)
    cr.fill()


def flag(cr, cx, cy, s):
    cr.set_line_width(s * 0.14)
    cr.set_source_rgb(*BROWN)
    cr.move_to(cx - s * 0.5, cy + s * 0.9)
    cr.line_to(cx - s * 0.5, cy - s * 0.9)
    cr.stroke()
    cr.move_to(cx - s * 0.45, cy - s * 0.85)
    cr.curve_to(cx, cy - s * 1.05, cx + s * 0.3, cy - s * 0.55, cx + s * 0.8, cy - s * 0.75)
    cr.line_to(cx + s * 0.8, cy - s * 0.05)
    cr.curve_to(cx + s * 0.3, cy + s * 0.15, cx, cy - s * 0.35, cx - s * 0.45, cy - s * 0.15)
    cr.close_path()
    cr.set_source_rgb(*RED)
    cr.fill_preserve()
    cr.set_line_width(s * 0.07)
    cr.set_source_rgb(*darker(RED, 0.4))
    cr.stroke()


def target(cr, cx, cy, s):
    for i, col in enumerate((RED, WHITE, RED, WHITE)):
        cr.arc(cx, cy, s * (1 - i * 0.25), 0, 2 * math.pi)
        cr.set_source_rgb(*col)
        cr.fill()
    cr.arc(cx, cy, s, 0, 2 * math.pi)
    cr.set_line_width(s * 0.08)
    cr.set_source_rgb(*darker(RED, 0.4))
    cr.stroke()


def sparkle(cr, cx, cy, r):
    """A small four-pointed gold glint."""
    star_path(cr, cx, cy, r, r * 0.32, points=4)
    cr.set_source_rgb(*lighter(GOLD, 0.3))
    cr.fill()


def plus(cr, cx, cy, s, col=WHITE):
    cr.set_line_width(s * 0.45)
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.set_source_rgb(*col)
    cr.move_to(cx - s, cy)
    cr.line_to(cx + s, cy)
    cr.move_to(cx, cy - s)
    cr.line_to(cx, cy + s)
    cr.stroke()
    cr.set_line_cap(cairo.LINE_CAP_BUTT)


def check(cr, cx, cy, s, col=WHITE):
    cr.move_to(cx - s * 0.8, cy)
    cr.line_to(cx - s * 0.2, cy + s * 0.6)
    cr.line_to(cx + s * 0.9, cy - s * 0.6)
    cr.set_line_width(s * 0.5)
    cr.set_source_rgb(*darker(hex_rgb("#3DBE6B"), 0.4))
    cr.stroke_preserve()
    cr.set_line_width(s * 0.3)
    cr.set_source_rgb(*col)
    cr.stroke()
