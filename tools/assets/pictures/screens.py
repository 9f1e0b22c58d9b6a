# Full-screen backgrounds and the fixed bars of the level, title and world map screens, with the side menu.
import math
import random

import icons
import widgets as wd
from candies import draw_candy, draw_colour_bomb, shape_path
from draw import (BROWN, CANDIES, GOLD, GOLD_DARK, GREEN, LILAC, ORANGE, PANEL, RED, RIM, SKY, WHITE, Canvas,
                  darker, gloss, hex_rgb, lighter, mix, rgrad, rounded_rect, text, vgrad)
from words import word


def level_background():
    c = Canvas(480, 800)
    cr = c.cr
    cr.rectangle(0, 0, 480, 800)
    cr.set_source(vgrad(0, 800, [(0, hex_rgb("#7EC8F5")), (0.5, hex_rgb("#B7C6F3")), (1, hex_rgb("#D7B8EC"))]))
    cr.fill()
    rng = random.Random(7)
    # soft bokeh bubbles and faint candy silhouettes for depth
    for _ in range(40):
        x, y, r = rng.uniform(0, 480), rng.uniform(0, 800), rng.uniform(10, 46)
        cr.arc(x, y, r, 0, 2 * math.pi)
        cr.set_source(rgrad(x, y, 0, r, [(0, (1, 1, 1, 0.22)), (1, (1, 1, 1, 0.0))]))
        cr.fill()
    for _ in range(18):
        candy = CANDIES[rng.randrange(6)]
        x, y, r = rng.uniform(0, 480), rng.uniform(0, 800), rng.uniform(12, 24)
        shape_path(cr, candy["shape"], x, y, r)
        cr.set_source_rgba(1, 1, 1, 0.12)
        cr.fill()
    # a faint brightening where boards sit (they differ in shape, so no frame is drawn)
    cr.arc(240, 800 - 400, 260, 0, 2 * math.pi)
    cr.set_source(rgrad(240, 400, 0, 260, [(0, (1, 1, 1, 0.22)), (1, (1, 1, 1, 0.0))]))
    cr.fill()
    return c.image()


def bar_body(cr, x, y, w, h, r, colour):
    rounded_rect(cr, x, y + 3, w, h, r)
    cr.set_source_rgba(0, 0, 0, 0.2)
    cr.fill()
    rounded_rect(cr, x, y, w, h, r)
    cr.set_source(vgrad(y, y + h, [(0, lighter(colour, 0.25)), (1, darker(colour, 0.08))]))
    cr.fill_preserve()
    cr.set_line_width(3)
    cr.set_source_rgb(*darker(colour, 0.35))
    cr.stroke()


def level_top(lang):
    # 480 x 160, its top edge on the screen's top edge: picture y = 800 - design y
    c = Canvas(480, 162)
    cr = c.cr

    def p(y):
        return 800 - y

    # candy-pink awning with a cream board underneath
    rounded_rect(cr, -20, -20, 520, 170, 22)
    cr.set_source_rgba(0, 0, 0, 0.2)
    cr.fill()
    rounded_rect(cr, -20, -24, 520, 178, 24)
    cr.set_source(vgrad(0, 156, [(0, lighter(PANEL, 0.4)), (1, darker(PANEL, 0.04))]))
    cr.fill_preserve()
    cr.set_line_width(5)
    cr.set_source_rgb(*RIM)
    cr.stroke()
    # scalloped stripe along the top
    for i in range(12):
        x = i * 40 + 20
        cr.arc(x, 6, 20, 0, math.pi)
        cr.set_source_rgb(*(wd.PINKISH if i % 2 == 0 else lighter(wd.PINKISH, 0.5)))
        cr.fill()
    # moves bubble around (56, 744)
    cx, cy = 56, p(744)
    cr.arc(cx, cy + 3, 40, 0, 2 * math.pi)
    cr.set_source_rgba(0, 0, 0, 0.2)
    cr.fill()
    cr.arc(cx, cy, 40, 0, 2 * math.pi)
    cr.set_source(rgrad(cx, cy, 0, 40, [(0, lighter(wd.BLUE, 0.4)), (1, darker(wd.BLUE, 0.15))], fx=cx - 10,
                        fy=cy - 14))
    cr.fill_preserve()
    cr.set_line_width(4)
    cr.set_source_rgb(*WHITE)
    cr.stroke()
    text(cr, word("moves", lang), 56, p(692), 17, fill=WHITE, outline=darker(wd.BLUE, 0.4), max_w=96)
    # target: caption left of the number at (324, 762)
    # the well holds seven digits of the size-40 label (level 100's targets) with room at both ends
    text(cr, word("target", lang), 216, p(762), 22, fill=BROWN, outline=WHITE, outline_w=2.5, align="right",
         max_w=110, shadow=False)
    wd.label_well(cr, 222, p(762) - 23, 204, 46)
    icons.target(cr, 446, p(762), 14)
    # score: caption left of the number at (310, 675); seven digits of the size-30 label fit too
    text(cr, word("score", lang), 224, p(675), 22, fill=BROWN, outline=WHITE, outline_w=2.5, align="right",
         max_w=110, shadow=False)
    wd.label_well(cr, 230, p(675) - 19, 160, 38)
    # star bar trough from x 170 to 450 at y 715
    rounded_rect(cr, 164, p(715) - 14, 292, 28, 14)
    cr.set_source_rgb(*darker(RIM, 0.25))
    cr.fill()
    rounded_rect(cr, 167, p(715) - 11, 286, 22, 11)
    cr.set_source_rgb(*hex_rgb("#F3E2C4"))
    cr.fill()
    return c.image()


def star_bar():
    """The fill of the star bar: 280 wide, shown from the left by the score's percentage."""
    c = Canvas(280, 20)
    cr = c.cr
    rounded_rect(cr, 1, 1, 278, 18, 9)
    cr.set_source(vgrad(1, 19, [(0, hex_rgb("#FFE58A")), (0.5, GOLD), (1, GOLD_DARK)]))
    cr.fill()
    cr.save()
    rounded_rect(cr, 1, 1, 278, 18, 9)
    cr.clip()
    for i in range(-2, 30):
        x = i * 14
        cr.move_to(x, 20)
        cr.line_to(x + 7, 20)
        cr.line_to(x + 17, 0)
        cr.line_to(x + 10, 0)
        cr.close_path()
    cr.set_source_rgba(1, 1, 1, 0.3)
    cr.fill()
    rounded_rect(cr, 6, 3, 268, 5, 2.5)
    cr.set_source_rgba(1, 1, 1, 0.5)
    cr.fill()
    cr.restore()
    return c.image()


def level_bottom():
    # anchored at its bottom edge on y 70: 480 x 86
    c = Canvas(480, 86)
    cr = c.cr
    rounded_rect(cr, 150, 6, 340, 80, 20)
    cr.set_source_rgba(0, 0, 0, 0.18)
    cr.fill()
    rounded_rect(cr, 160, 2, 330, 80, 20)
    cr.set_source(vgrad(2, 82, [(0, lighter(PANEL, 0.3)), (1, darker(PANEL, 0.06))]))
    cr.fill_preserve()
    cr.set_line_width(4)
    cr.set_source_rgb(*RIM)
    cr.stroke()
    return c.image()


def item_slot():
    c = Canvas(84, 84)
    cr = c.cr
    cr.arc(42, 44, 38, 0, 2 * math.pi)
    cr.set_source_rgba(0, 0, 0, 0.18)
    cr.fill()
    cr.arc(42, 42, 38, 0, 2 * math.pi)
    cr.set_source(rgrad(42, 42, 0, 38, [(0, (1, 1, 1)), (1, hex_rgb("#F2DFC0"))]))
    cr.fill_preserve()
    cr.set_line_width(3)
    cr.set_source_rgb(*RIM)
    cr.stroke()
    return c.image()


def menu_button(pressed):
    c = Canvas(80, 80)
    img = wd.round_button(66, ORANGE, icons.menu_lines, pressed)
    from PIL import Image
    out = c.image()
    out.alpha_composite(img, (10, 4))
    return out


def side_panel():
    c = Canvas(140, 400)
    cr = c.cr
    rounded_rect(cr, -30, 4, 166, 392, 22)
    cr.set_source_rgba(0, 0, 0, 0.2)
    cr.fill()
    rounded_rect(cr, -30, 0, 164, 392, 22)
    cr.set_source(vgrad(0, 392, [(0, lighter(PANEL, 0.3)), (1, darker(PANEL, 0.05))]))
    cr.fill_preserve()
    cr.set_line_width(5)
    cr.set_source_rgb(*RIM)
    cr.stroke()
    return c.image()


def side_button(draw_icon, colour, off=False):
    c = Canvas(100, 72)
    cy = wd.candy_button(c.cr, 4, 2, 92, 68, colour)
    draw_icon(c.cr, 50, cy, 18)
    if off:
        icons.cross_out(c.cr, 50, cy, 20)
    return c.image()


def full_indicator(lang, full):
    c = Canvas(100, 38)
    colour = GREEN if full else ORANGE
    cy = wd.candy_button(c.cr, 2, 1, 96, 36, colour, r=14)
    wd.button_words(c.cr, word("full" if full else "refill", lang), 50, cy, 18, max_w=84)
    return c.image()


def coin_bar():
    # anchored at its left middle on (0, 760); the coin label is centred at x 130
    c = Canvas(220, 58)
    cr = c.cr
    bar_body(cr, -20, 8, 232, 42, 21, hex_rgb("#6B4A8C"))
    wd.inset(cr, 62, 13, 138, 32, r=16, alpha=0.25)
    icons.coin(cr, 34, 29, 22)
    return c.image()


def lives_bar():
    # anchored at its right middle on (480, 760): spans x 250..480; digit at 300, indicator at 390
    c = Canvas(230, 58)
    cr = c.cr
    bar_body(cr, 10, 8, 240, 42, 21, hex_rgb("#6B4A8C"))
    icons.heart(cr, 50, 30, 25)
    return c.image()


def shop_button(lang):
    # anchored at its bottom right corner; the lowest 24 points stay under the grass fringe
    c = Canvas(120, 112)
    cr = c.cr
    wd.candy_button(cr, 8, 2, 106, 86, wd.PINKISH, r=24)
    # awning stripes
    for i in range(5):
        x = 16 + i * 19
        cr.arc(x + 9, 14, 9.5, 0, math.pi)
        cr.set_source_rgb(*(WHITE if i % 2 == 0 else lighter(wd.PINKISH, 0.5)))
        cr.fill()
    icons.cart(cr, 61, 40, 15)
    wd.button_words(cr, word("shop", lang), 61, 68, 21, max_w=94)
    return c.image()


def map_bottom():
    """A low grass fringe along the world map's bottom edge, kept under the corner buttons' faces."""
    c = Canvas(480, 26)
    cr = c.cr
    cr.move_to(0, 26)
    for i in range(49):
        cr.line_to(i * 10, 8 + (i % 2) * 9)
    cr.line_to(480, 26)
    cr.close_path()
    cr.set_source(vgrad(6, 26, [(0, hex_rgb("#8CD46A")), (1, hex_rgb("#4E9A3C"))]))
    cr.fill()
    return c.image()


# ---- title screen ----

def title_background():
    c = Canvas(480, 800)
    cr = c.cr
    cr.rectangle(0, 0, 480, 800)
    cr.set_source(vgrad(0, 800, [(0, hex_rgb("#6EC6FF")), (0.55, hex_rgb("#BFE6FF")), (1, hex_rgb("#FFE9F3"))]))
    cr.fill()
    # sun rays
    cr.save()
    cr.translate(240, 330)
    for i in range(16):
        cr.rotate(math.pi / 8)
        cr.move_to(0, 0)
        cr.line_to(-40, -700)
        cr.line_to(40, -700)
        cr.close_path()
        cr.set_source_rgba(1, 1, 1, 0.12 if i % 2 == 0 else 0.0)
        cr.fill()
    cr.restore()
    cr.arc(240, 330, 150, 0, 2 * math.pi)
    cr.set_source(rgrad(240, 330, 0, 150, [(0, (1, 1, 0.85, 0.7)), (1, (1, 1, 0.85, 0.0))]))
    cr.fill()
    # a soft halo behind the fruit pile the title screen arranges around (240, 420)
    cr.save()
    cr.translate(240, 800 - 410)
    cr.scale(1.0, 1.25)
    cr.arc(0, 0, 150, 0, 2 * math.pi)
    cr.restore()
    cr.set_source(rgrad(240, 390, 0, 190, [(0, (1, 1, 1, 0.75)), (0.6, (1, 0.98, 0.9, 0.35)), (1, (1, 1, 1, 0.0))]))
    cr.fill()
    # clouds
    rng = random.Random(3)
    for (x, y, s) in ((60, 120, 1.0), (400, 90, 0.8), (420, 260, 0.7), (70, 300, 0.6)):
        for k in range(5):
            cr.arc(x + (k - 2) * 22 * s, y + (0 if k % 2 else 8) * s, 26 * s, 0, 2 * math.pi)
        cr.set_source_rgba(1, 1, 1, 0.85)
        cr.fill()
    # rolling hills
    for (y, col) in ((560, "#A8E07C"), (620, "#7FCB5C"), (690, "#5DB548")):
        cr.move_to(0, 800)
        cr.line_to(0, y)
        for x in range(0, 481, 40):
            cr.line_to(x, y + 18 * math.sin(x / 70.0 + y))
        cr.line_to(480, 800)
        cr.close_path()
        cr.set_source_rgb(*hex_rgb(col))
        cr.fill()
    # lollipops on the hills
    for (x, y, s, ci) in ((40, 600, 1.0, 0), (440, 620, 0.9, 4), (90, 700, 0.7, 5), (400, 720, 0.8, 2)):
        cr.move_to(x, y)
        cr.line_to(x, y + 70 * s)
        cr.set_line_width(6 * s)
        cr.set_source_rgb(1, 1, 1)
        cr.stroke()
        col = hex_rgb(CANDIES[ci]["rgb"])
        cr.arc(x, y, 26 * s, 0, 2 * math.pi)
        cr.set_source_rgb(*col)
        cr.fill()
        cr.set_line_width(5 * s)
        cr.set_source_rgba(1, 1, 1, 0.8)
        for k in range(3):
            cr.arc(x, y, (6 + 7 * k) * s, k, k + 4)
            cr.stroke()
    return c.image()


def title_bottom():
    """Grass and candy tufts at the screen's bottom corners; the middle stays clear for the start button."""
    c = Canvas(480, 64)
    cr = c.cr
    for side in (0, 1):
        x0 = 0 if side == 0 else 480
        d = 1 if side == 0 else -1
        cr.move_to(x0, 64)
        for i in range(9):
            cr.line_to(x0 + d * i * 15, 64 - (34 if i % 2 else 12) + i * 3)
        cr.line_to(x0 + d * 135, 64)
        cr.close_path()
        cr.set_source(vgrad(20, 64, [(0, hex_rgb("#8CD46A")), (1, hex_rgb("#3E8A30"))]))
        cr.fill()
        for k, ci in enumerate((1, 3)):
            draw_candy(cr, CANDIES[ci if side == 0 else ci + 1], x0 + d * (96 + k * 22), 46 - k * 4, 11)
    cr.rectangle(0, 58, 480, 6)
    cr.set_source_rgb(*hex_rgb("#3E8A30"))
    cr.fill()
    return c.image()


def title_start(lang, pressed):
    """The big start button; anchored a quarter up from its bottom at the screen's bottom edge, so its lower
    part lies off screen and the body is drawn in the upper part."""
    c = Canvas(300, 160)
    cy = wd.candy_button(c.cr, 30, 14 + (3 if pressed else 0), 240, 92, GREEN, pressed, r=34)
    wd.button_words(c.cr, word("play", lang), 150, cy, 48, max_w=200)
    return c.image()


def logo(lang):
    c = Canvas(440, 190)
    cr = c.cr
    title = word("logo_title", lang)
    sub = word("logo_sub", lang)

    def grad(y0, y1):
        return vgrad(y0, y1, [(0, hex_rgb("#FFF3A0")), (0.45, hex_rgb("#FFB13B")), (1, hex_rgb("#FF6F61"))])

    text(cr, title, 220, 74, 92, fill=WHITE, outline=hex_rgb("#7A2E5E"), outline_w=9, max_w=330, gradient=grad)
    wd.ribbon(cr, 220, 150, 270, 46, wd.PINKISH, sub, size=28)
    for (x, y, ci) in ((28, 36, 2), (414, 32, 5), (36, 140, 0), (404, 140, 4)):
        draw_candy(cr, CANDIES[ci], x, y, 18)
    return c.image()


# ---- fruit decorations of the title screen ----

def fruit(kind):
    sizes = {"f_pingguo1": 96, "f_pingguo2": 90, "f_pingguo3": 86, "f_caomei1": 84, "f_caomei2": 80,
             "f_li": 90, "f_xigua": 170, "f_xigua2": 110, "f_xiangjiao": 130}
    s = sizes[kind]
    c = Canvas(s, s)
    cr = c.cr
    cx = cy = s / 2.0
    r = s * 0.4
    if kind == "f_li":
        r, cy = s * 0.36, s * 0.54
    elif kind == "f_xiangjiao":
        r, cx = s * 0.34, s * 0.54
    elif kind.startswith("f_caomei") or kind.startswith("f_pingguo"):
        r, cy = s * 0.38, s * 0.53

    def shaded(path, col, outline=True):
        path()
        cr.set_source(rgrad(cx, cy, 0, r * 1.3, [(0, lighter(col, 0.4)), (0.6, col), (1, darker(col, 0.25))],
                            fx=cx - r * 0.35, fy=cy - r * 0.35))
        cr.fill_preserve()
        if outline:
            cr.set_line_width(max(2, s * 0.03))
            cr.set_source_rgb(*darker(col, 0.5))
            cr.stroke_preserve()
        cr.save()
        cr.clip()
        gloss(cr, cx - r, cy - r * 0.9, 2 * r, 2 * r, alpha=0.5)
        cr.restore()
        cr.new_path()

    def leaf(x, y, ang, ln):
        cr.save()
        cr.translate(x, y)
        cr.rotate(ang)
        cr.move_to(0, 0)
        cr.curve_to(ln * 0.3, -ln * 0.35, ln * 0.8, -ln * 0.3, ln, 0)
        cr.curve_to(ln * 0.8, ln * 0.3, ln * 0.3, ln * 0.35, 0, 0)
        cr.set_source_rgb(*hex_rgb("#4CAF50"))
        cr.fill_preserve()
        cr.set_line_width(1.5)
        cr.set_source_rgb(*hex_rgb("#2E7D32"))
        cr.stroke()
        cr.restore()

    def stem(x, y, ln):
        cr.move_to(x, y)
        cr.curve_to(x, y - ln * 0.5, x + ln * 0.2, y - ln * 0.8, x + ln * 0.3, y - ln)
        cr.set_line_width(max(3, s * 0.05))
        cr.set_source_rgb(*hex_rgb("#7A4A22"))
        cr.stroke()

    if kind.startswith("f_pingguo"):
        col = {"f_pingguo1": "#E8453C", "f_pingguo2": "#8BC34A", "f_pingguo3": "#F25A4A"}[kind]

        def apple():
            cr.move_to(cx, cy - r * 0.6)
            cr.curve_to(cx + r * 0.6, cy - r * 1.1, cx + r * 1.25, cy - r * 0.5, cx + r * 1.0, cy + r * 0.4)
            cr.curve_to(cx + r * 0.8, cy + r * 1.0, cx + r * 0.3, cy + r * 1.1, cx, cy + r * 0.9)
            cr.curve_to(cx - r * 0.3, cy + r * 1.1, cx - r * 0.8, cy + r * 1.0, cx - r * 1.0, cy + r * 0.4)
            cr.curve_to(cx - r * 1.25, cy - r * 0.5, cx - r * 0.6, cy - r * 1.1, cx, cy - r * 0.6)
            cr.close_path()
        shaded(apple, hex_rgb(col))
        stem(cx, cy - r * 0.55, r * 0.6)
        leaf(cx + r * 0.1, cy - r * 0.85, -0.5, r * 0.7)
    elif kind.startswith("f_caomei"):
        col = hex_rgb("#F0384B")

        def berry():
            cr.move_to(cx, cy + r * 1.05)
            cr.curve_to(cx - r * 0.9, cy + r * 0.4, cx - r * 1.15, cy - r * 0.6, cx - r * 0.5, cy - r * 0.75)
            cr.curve_to(cx - r * 0.2, cy - r * 0.85, cx + r * 0.2, cy - r * 0.85, cx + r * 0.5, cy - r * 0.75)
            cr.curve_to(cx + r * 1.15, cy - r * 0.6, cx + r * 0.9, cy + r * 0.4, cx, cy + r * 1.05)
            cr.close_path()
        shaded(berry, col)
        rng = random.Random(len(kind))
        for i in range(14):
            a = rng.uniform(0, 2 * math.pi)
            d = rng.uniform(0.1, 0.7)
            x, y = cx + math.cos(a) * r * d * 0.9, cy + r * 0.1 + math.sin(a) * r * d
            cr.save()
            cr.translate(x, y)
            cr.scale(1, 1.5)
            cr.arc(0, 0, max(1.5, s * 0.015), 0, 2 * math.pi)
            cr.restore()
            cr.set_source_rgb(1, 0.92, 0.5)
            cr.fill()
        for k in range(5):
            leaf(cx, cy - r * 0.75, -math.pi / 2 + (k - 2) * 0.6, r * 0.55)
    elif kind == "f_li":
        col = hex_rgb("#D9E35A")

        def pear():
            cr.move_to(cx, cy - r * 1.0)
            cr.curve_to(cx + r * 0.45, cy - r * 1.0, cx + r * 0.4, cy - r * 0.3, cx + r * 0.75, cy + r * 0.2)
            cr.curve_to(cx + r * 1.1, cy + r * 0.7, cx + r * 0.7, cy + r * 1.1, cx, cy + r * 1.1)
            cr.curve_to(cx - r * 0.7, cy + r * 1.1, cx - r * 1.1, cy + r * 0.7, cx - r * 0.75, cy + r * 0.2)
            cr.curve_to(cx - r * 0.4, cy - r * 0.3, cx - r * 0.45, cy - r * 1.0, cx, cy - r * 1.0)
            cr.close_path()
        shaded(pear, col)
        stem(cx, cy - r * 0.95, r * 0.4)
        leaf(cx + r * 0.1, cy - r * 1.15, -0.3, r * 0.5)
    elif kind == "f_xigua":
        # a big watermelon slice
        cr.move_to(cx - r * 1.15, cy - r * 0.1)
        cr.arc_negative(cx, cy - r * 0.1, r * 1.15, math.pi, 0)
        cr.close_path()
        cr.new_path()
        cr.arc(cx, cy - r * 0.2, r * 1.15, 0, math.pi)
        cr.close_path()
        cr.set_source_rgb(*hex_rgb("#2E8B3A"))
        cr.fill()
        cr.arc(cx, cy - r * 0.2, r * 1.05, 0, math.pi)
        cr.close_path()
        cr.set_source_rgb(*hex_rgb("#E9F5C8"))
        cr.fill()
        cr.arc(cx, cy - r * 0.2, r * 0.95, 0, math.pi)
        cr.close_path()
        cr.set_source(rgrad(cx, cy - r * 0.2, 0, r, [(0, hex_rgb("#FF7A85")), (1, hex_rgb("#F0384B"))]))
        cr.fill()
        rng = random.Random(5)
        for i in range(9):
            a = math.pi * (0.12 + 0.76 * i / 8.0)
            d = r * (0.5 + 0.2 * (i % 2))
            x, y = cx + math.cos(a) * d, cy - r * 0.2 + math.sin(a) * d
            cr.save()
            cr.translate(x, y)
            cr.rotate(a)
            cr.scale(1.6, 1)
            cr.arc(0, 0, s * 0.018, 0, 2 * math.pi)
            cr.restore()
            cr.set_source_rgb(0.2, 0.1, 0.1)
            cr.fill()
        cr.move_to(cx - r * 0.8, cy - r * 0.15)
        cr.line_to(cx + r * 0.8, cy - r * 0.15)
        cr.set_line_width(3)
        cr.set_source_rgba(1, 1, 1, 0.5)
        cr.stroke()
    elif kind == "f_xigua2":
        col = hex_rgb("#3FA34D")

        def melon():
            cr.save()
            cr.translate(cx, cy)
            cr.scale(1.1, 0.95)
            cr.arc(0, 0, r, 0, 2 * math.pi)
            cr.restore()
        shaded(melon, col)
        cr.save()
        melon()
        cr.clip()
        for k in range(-3, 4):
            cr.move_to(cx + k * r * 0.3, cy - r)
            cr.curve_to(cx + k * r * 0.45, cy - r * 0.3, cx + k * r * 0.45, cy + r * 0.3, cx + k * r * 0.3, cy + r)
            cr.set_line_width(r * 0.12)
            cr.set_source_rgba(*hex_rgb("#1E6B2A"), 0.7)
            cr.stroke()
        cr.restore()
        stem(cx, cy - r * 0.9, r * 0.3)
    elif kind == "f_xiangjiao":
        col = hex_rgb("#FFD54A")
        for k, (dx, dy, rot) in enumerate(((-0.08, -0.22, -0.55), (0.0, 0.0, -0.35), (0.08, 0.2, -0.15))):
            cr.save()
            cr.translate(cx + dx * r, cy + dy * r)
            cr.rotate(rot)
            cr.move_to(-r * 1.1, -r * 0.35)
            cr.curve_to(-r * 0.7, r * 0.7, r * 0.7, r * 0.7, r * 1.1, -r * 0.4)
            cr.curve_to(r * 0.55, r * 0.05, -r * 0.55, r * 0.05, -r * 1.1, -r * 0.35)
            cr.close_path()
            cr.set_source(vgrad(-r * 0.3, r * 0.6, [(0, lighter(col, 0.45)), (1, darker(col, 0.12))]))
            cr.fill_preserve()
            cr.set_line_width(2.5)
            cr.set_source_rgb(*darker(col, 0.5))
            cr.stroke()
            cr.move_to(-r * 1.1, -r * 0.36)
            cr.line_to(-r * 1.2, -r * 0.5)
            cr.set_line_width(5)
            cr.set_source_rgb(*hex_rgb("#5A4A22"))
            cr.stroke()
            cr.restore()
        cr.move_to(cx + r * 1.0, cy - r * 0.75)
        cr.line_to(cx + r * 1.15, cy - r * 0.95)
        cr.set_line_width(7)
        cr.set_source_rgb(*hex_rgb("#7A5A22"))
        cr.stroke()
    return c.image()


FRUITS = ["f_pingguo1", "f_pingguo2", "f_pingguo3", "f_caomei1", "f_caomei2", "f_li", "f_xigua", "f_xigua2",
          "f_xiangjiao"]
