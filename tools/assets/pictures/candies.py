# The board pictures: the candy sheet (6 colours x 4 kinds), the colour bomb, the cell background, hint and score pops.
import math

from draw import (CANDIES, BROWN, WHITE, GOLD, Canvas, darker, gloss, heart_path, hex_rgb, lighter, mix,
                  rgrad, rounded_rect, rounded_star_path, star_path, text)

CELL = 50


def shape_path(cr, shape, cx, cy, r):
    """The silhouette of one candy colour; r is about half the candy's size."""
    if shape == "drop":
        cr.new_sub_path()
        cr.move_to(cx, cy - r * 1.0)
        cr.curve_to(cx + r * 0.35, cy - r * 0.55, cx + r * 0.92, cy - r * 0.05, cx + r * 0.88, cy + r * 0.4)
        cr.curve_to(cx + r * 0.82, cy + r * 0.98, cx - r * 0.82, cy + r * 0.98, cx - r * 0.88, cy + r * 0.4)
        cr.curve_to(cx - r * 0.92, cy - r * 0.05, cx - r * 0.35, cy - r * 0.55, cx, cy - r * 1.0)
        cr.close_path()
    elif shape == "square":
        s = r * 0.86
        rounded_rect(cr, cx - s, cy - s, 2 * s, 2 * s, r * 0.32)
    elif shape == "star":
        rounded_star_path(cr, cx, cy + r * 0.06, r * 1.02, r * 0.5, round_r=0.2)
    elif shape == "leaf":
        # a pointed oval lying on the diagonal, with both ends sharp
        cr.new_sub_path()
        a = (cx - r * 0.85, cy + r * 0.85)
        b = (cx + r * 0.85, cy - r * 0.85)
        cr.move_to(*a)
        cr.curve_to(cx - r * 1.05, cy - r * 0.55, cx - r * 0.25, cy - r * 1.1, b[0], b[1])
        cr.curve_to(cx + r * 1.1, cy + r * 0.25, cx + r * 0.55, cy + r * 1.05, a[0], a[1])
        cr.close_path()
    elif shape == "diamond":
        cr.new_sub_path()
        pts = [(cx, cy - r * 1.02), (cx + r * 0.82, cy), (cx, cy + r * 1.02), (cx - r * 0.82, cy)]
        k = 0.16
        for i, p in enumerate(pts):
            p0, p2 = pts[i - 1], pts[(i + 1) % 4]
            a = (p[0] + (p0[0] - p[0]) * k, p[1] + (p0[1] - p[1]) * k)
            b = (p[0] + (p2[0] - p[0]) * k, p[1] + (p2[1] - p[1]) * k)
            if i == 0:
                cr.move_to(*a)
            else:
                cr.line_to(*a)
            cr.curve_to(p[0], p[1], p[0], p[1], *b)
        cr.close_path()
    elif shape == "heart":
        heart_path(cr, cx, cy + r * 0.02, r * 0.98)
    else:
        cr.arc(cx, cy, r, 0, 2 * math.pi)


def draw_candy(cr, candy, cx, cy, r, outline=True):
    col = hex_rgb(candy["rgb"])
    shape = candy["shape"]
    # drop shadow
    cr.save()
    cr.translate(1.2, 2.0)
    shape_path(cr, shape, cx, cy, r)
    cr.set_source_rgba(0, 0, 0, 0.28)
    cr.fill()
    cr.restore()
    shape_path(cr, shape, cx, cy, r)
    cr.set_source(rgrad(cx, cy, r * 0.1, r * 1.25, [(0, lighter(col, 0.45)), (0.55, col), (1, darker(col, 0.25))],
                        fx=cx - r * 0.3, fy=cy - r * 0.4))
    cr.fill_preserve()
    if outline:
        cr.set_line_width(max(1.5, r * 0.09))
        cr.set_source_rgb(*darker(col, 0.45))
        cr.stroke_preserve()
    cr.save()
    cr.clip()
    gloss(cr, cx - r, cy - r * 0.95, 2 * r, 2 * r, alpha=0.7)
    # a small bright spot, the "sugar shine"
    cr.arc(cx - r * 0.38, cy - r * 0.38, r * 0.12, 0, 2 * math.pi)
    cr.set_source_rgba(1, 1, 1, 0.9)
    cr.fill()
    cr.restore()
    cr.new_path()


def arrow_path(cr, cx, cy, length, thick, vertical):
    """A double-headed arrow centred at (cx, cy)."""
    h = length / 2.0
    t = thick / 2.0
    head = thick * 1.05
    head_len = thick * 1.15
    pts = [(-h, 0), (-h + head_len, -head), (-h + head_len, -t), (h - head_len, -t), (h - head_len, -head),
           (h, 0), (h - head_len, head), (h - head_len, t), (-h + head_len, t), (-h + head_len, head)]
    cr.new_sub_path()
    for i, (x, y) in enumerate(pts):
        if vertical:
            x, y = y, x
        if i == 0:
            cr.move_to(cx + x, cy + y)
        else:
            cr.line_to(cx + x, cy + y)
    cr.close_path()


def draw_arrow(cr, cx, cy, length, thick, vertical):
    cr.set_line_join(1)
    arrow_path(cr, cx, cy, length, thick, vertical)
    cr.set_line_width(3.2)
    cr.set_source_rgba(*darker(BROWN, 0.2), 0.85)
    cr.stroke_preserve()
    cr.set_source_rgb(*WHITE)
    cr.fill()


def draw_spark(cr, cx, cy, r):
    cr.arc(cx, cy, r * 1.6, 0, 2 * math.pi)
    cr.set_source(rgrad(cx, cy, 0, r * 1.6, [(0, (1, 0.95, 0.6, 0.9)), (1, (1, 0.6, 0.1, 0.0))]))
    cr.fill()
    rounded_star_path(cr, cx, cy, r, r * 0.45, points=6, rot=0.3, round_r=0.1)
    cr.set_source_rgb(1.0, 0.82, 0.2)
    cr.fill_preserve()
    cr.set_line_width(0.8)
    cr.set_source_rgb(0.95, 0.4, 0.1)
    cr.stroke()
    cr.arc(cx, cy, r * 0.35, 0, 2 * math.pi)
    cr.set_source_rgb(1, 1, 0.9)
    cr.fill()


def draw_bomb_marks(cr, candy, cx, cy, r):
    """Turns a candy into a bomb: a dark wrapper ring, a fuse and a lit spark."""
    col = hex_rgb(candy["rgb"])
    # dark core disc that says "explosive", still showing the candy's colour rim around it
    cr.arc(cx, cy + r * 0.08, r * 0.46, 0, 2 * math.pi)
    cr.set_source(rgrad(cx, cy, 0, r * 0.5, [(0, mix(darker(col, 0.55), (0.2, 0.15, 0.15), 0.5)),
                                              (1, (0.12, 0.09, 0.1))], fx=cx - r * 0.15, fy=cy - r * 0.1))
    cr.fill_preserve()
    cr.set_line_width(1.6)
    cr.set_source_rgb(1, 1, 1)
    cr.stroke()
    cr.arc(cx - r * 0.15, cy - r * 0.08, r * 0.12, 0, 2 * math.pi)
    cr.set_source_rgba(1, 1, 1, 0.75)
    cr.fill()
    # fuse from the top right of the core up to the spark
    cr.move_to(cx + r * 0.3, cy - r * 0.25)
    cr.curve_to(cx + r * 0.55, cy - r * 0.65, cx + r * 0.55, cy - r * 0.85, cx + r * 0.78, cy - r * 0.92)
    cr.set_line_width(3.4)
    cr.set_source_rgb(0.25, 0.16, 0.1)
    cr.stroke_preserve()
    cr.set_line_width(1.8)
    cr.set_source_rgb(0.85, 0.7, 0.45)
    cr.stroke()
    draw_spark(cr, cx + r * 0.8, cy - r * 0.94, r * 0.3)


def candy_cell(candy, kind):
    c = Canvas(CELL, CELL)
    cr = c.cr
    cx, cy, r = 25, 25.5, 20.5
    if kind == 3:
        r = 19.5
        cy = 27
    draw_candy(cr, candy, cx, cy, r)
    if kind == 1:
        draw_arrow(cr, cx, cy + 1, 34, 7, vertical=False)
    elif kind == 2:
        draw_arrow(cr, cx, cy + 1, 34, 7, vertical=True)
    elif kind == 3:
        draw_bomb_marks(cr, candy, cx, cy, r)
    return c


def candy_sheet():
    sheet = Canvas(6 * CELL, 4 * CELL)
    for kind in range(4):
        for candy in CANDIES:
            cell = candy_cell(candy, kind)
            sheet.cr.set_source_surface(cell.surface, candy["index"] * CELL, kind * CELL)
            sheet.cr.paint()
    return sheet.image()


def draw_colour_bomb(cr, cx, cy, r):
    # outer glow
    cr.arc(cx, cy, r * 1.18, 0, 2 * math.pi)
    cr.set_source(rgrad(cx, cy, r * 0.7, r * 1.2, [(0, (1, 1, 0.85, 0.9)), (1, (1, 0.9, 0.5, 0.0))]))
    cr.fill()
    # chocolate orb
    cr.arc(cx, cy, r * 0.92, 0, 2 * math.pi)
    cr.set_source(rgrad(cx, cy, 0, r, [(0, (0.45, 0.28, 0.2)), (1, (0.16, 0.08, 0.06))], fx=cx - r * 0.3,
                        fy=cy - r * 0.35))
    cr.fill()
    # six coloured swirl arms
    cr.save()
    cr.arc(cx, cy, r * 0.92, 0, 2 * math.pi)
    cr.clip()
    for i, candy in enumerate(CANDIES):
        a0 = i * math.pi / 3
        cr.new_path()
        steps = 16
        inner = []
        outer = []
        for s in range(steps + 1):
            t = s / steps
            rad = r * (0.08 + 0.9 * t)
            ang = a0 + t * 2.2
            w = 0.28 * (0.3 + t)
            inner.append((cx + rad * math.cos(ang - w * 0.5), cy + rad * math.sin(ang - w * 0.5)))
            outer.append((cx + rad * math.cos(ang + w * 0.5), cy + rad * math.sin(ang + w * 0.5)))
        cr.move_to(*inner[0])
        for p in inner[1:]:
            cr.line_to(*p)
        for p in reversed(outer):
            cr.line_to(*p)
        cr.close_path()
        cr.set_source_rgb(*lighter(hex_rgb(candy["rgb"]), 0.1))
        cr.fill()
    cr.restore()
    cr.arc(cx, cy, r * 0.92, 0, 2 * math.pi)
    cr.set_line_width(2)
    cr.set_source_rgb(1, 0.95, 0.8)
    cr.stroke()
    # sprinkles of light and a gloss
    cr.save()
    cr.arc(cx, cy, r * 0.92, 0, 2 * math.pi)
    cr.clip()
    gloss(cr, cx - r, cy - r, 2 * r, 2 * r, alpha=0.65)
    cr.restore()
    cr.arc(cx, cy, r * 0.16, 0, 2 * math.pi)
    cr.set_source_rgb(1, 1, 0.95)
    cr.fill()


def colour_bomb():
    c = Canvas(CELL, CELL)
    draw_colour_bomb(c.cr, 25, 25, 21)
    return c.image()


def cell_background():
    c = Canvas(CELL, CELL)
    cr = c.cr
    rounded_rect(cr, 1.5, 1.5, 47, 47, 9)
    cr.set_source_rgba(1, 0.98, 0.93, 0.55)
    cr.fill_preserve()
    cr.set_line_width(1.5)
    cr.set_source_rgba(1, 1, 1, 0.8)
    cr.stroke()
    rounded_rect(cr, 4, 4, 42, 42, 7)
    cr.set_source_rgba(0.75, 0.6, 0.9, 0.12)
    cr.fill()
    return c.image()


def tile_tips():
    """The blinking hint over a candy that can be moved. It lies over the candy and blinks from clear to full,
    so at full it must read at a glance on any candy: a thick gold frame with a white core line, a warm glow
    washing the cell from the rim inwards, and a glint in two corners. The centre stays clear enough to
    show which candy it is."""
    c = Canvas(CELL, CELL)
    cr = c.cr
    rounded_rect(cr, 0, 0, 50, 50, 12)
    cr.set_source(rgrad(25, 25, 6, 34, [(0, (1, 1, 0.9, 0.0)), (0.5, (1, 0.97, 0.7, 0.3)),
                                         (1, (1, 0.8, 0.2, 0.85))]))
    cr.fill()
    rounded_rect(cr, 3.5, 3.5, 43, 43, 10)
    cr.set_line_width(7)
    cr.set_source_rgba(*darker(GOLD, 0.3), 1.0)
    cr.stroke()
    rounded_rect(cr, 3.5, 3.5, 43, 43, 10)
    cr.set_line_width(4.5)
    cr.set_source_rgba(*GOLD, 1.0)
    cr.stroke()
    rounded_rect(cr, 3.5, 3.5, 43, 43, 10)
    cr.set_line_width(1.8)
    cr.set_source_rgba(1, 1, 0.95, 1)
    cr.stroke()
    for gx, gy, r in ((8, 8, 6.5), (42, 42, 5)):
        star_path(cr, gx, gy, r, r * 0.3, points=4)
        cr.set_source_rgb(1, 1, 1)
        cr.fill()
    return c.image()


SCORE_COLOURS = ["#FF6F61", "#FFB627", "#4FC3F7", "#9CCC65"]


def tile_score(i):
    c = Canvas(56, 34)
    col = hex_rgb(SCORE_COLOURS[i])
    text(c.cr, "60", 28, 17, 26, fill=WHITE, outline=darker(col, 0.15), outline_w=3.2)
    return c.image()


def item_select_tip():
    """The pulsing ring under the selected tool's button (shown at 0.6 scale)."""
    c = Canvas(130, 130)
    cr = c.cr
    cr.arc(65, 65, 60, 0, 2 * math.pi)
    cr.set_source(rgrad(65, 65, 30, 62, [(0, (1, 1, 0.7, 0.0)), (0.7, (1, 0.9, 0.3, 0.5)),
                                          (1, (1, 0.8, 0.1, 0.0))]))
    cr.fill()
    cr.arc(65, 65, 50, 0, 2 * math.pi)
    cr.set_line_width(6)
    cr.set_source_rgba(1, 1, 1, 0.9)
    cr.stroke()
    for k in range(8):
        a = k * math.pi / 4
        cr.move_to(65 + 52 * math.cos(a), 65 + 52 * math.sin(a))
        cr.line_to(65 + 62 * math.cos(a), 65 + 62 * math.sin(a))
    cr.set_line_width(4)
    cr.set_source_rgb(*GOLD)
    cr.stroke()
    return c.image()


def write_board_pictures(out, save_png):
    save_png(candy_sheet(), f"{out}/map/candy.png")
    save_png(colour_bomb(), f"{out}/map/candy_bomb.png")
    save_png(cell_background(), f"{out}/map/dx.png")
    save_png(tile_tips(), f"{out}/images/tiletips.png")
    for i in range(4):
        save_png(tile_score(i), f"{out}/images/tile_score_{i}.png")
    save_png(item_select_tip(), f"{out}/images/item_select_tip.png")
