# Item pictures (board tools, boosters, shop rows), their count badge, shop tips and the item descriptions.
import math

import icons
import widgets as wd
from candies import candy_cell, draw_colour_bomb
from draw import BROWN, CANDIES, GOLD, RIM, WHITE, Canvas, darker, hex_rgb, lighter, rgrad, text, text_lines
from words import lines

ITEM_COLOURS = {1001: "#3DBE6B", 1002: "#A45CD6", 1003: "#3D8FE8", 1005: "#F5942A", 1006: "#E8453C"}


def disc(cr, cx, cy, r, colour, pressed=False):
    if pressed:
        colour = darker(colour, 0.15)
    cr.arc(cx, cy + 3, r, 0, 2 * math.pi)
    cr.set_source_rgba(0, 0, 0, 0.25)
    cr.fill()
    cr.arc(cx, cy, r, 0, 2 * math.pi)
    cr.set_source_rgb(*WHITE)
    cr.fill()
    cr.arc(cx, cy, r - 4, 0, 2 * math.pi)
    cr.set_source(rgrad(cx, cy, 0, r, [(0, lighter(colour, 0.75)), (1, lighter(colour, 0.35))],
                        fx=cx - r * 0.3, fy=cy - r * 0.4))
    cr.fill_preserve()
    cr.set_line_width(2.5)
    cr.set_source_rgb(*darker(colour, 0.2))
    cr.stroke()


def draw_item(cr, item, cx, cy, s):
    if item in (1001, 1004):
        icons.plus_five(cr, cx, cy, s * 0.7)
    elif item == 1002:
        icons.brush(cr, cx, cy, s * 0.8)
    elif item == 1003:
        icons.scissors(cr, cx, cy + s * 0.05, s * 0.85)
    elif item == 1005:
        cell = candy_cell(CANDIES[1], 1)
        cr.save()
        cr.translate(cx - s * 0.75, cy - s * 0.75)
        cr.scale(s * 1.5 / 50.0, s * 1.5 / 50.0)
        cr.set_source_surface(cell.surface, 0, 0)
        cr.paint()
        cr.restore()
    elif item == 1006:
        draw_colour_bomb(cr, cx, cy, s * 0.72)
    elif item == "lives":
        icons.heart(cr, cx, cy, s * 0.7)


def item_picture(item, size=90, pressed=False):
    c = Canvas(size, size)
    colour = hex_rgb(ITEM_COLOURS[item])
    disc(c.cr, size / 2.0, size / 2.0 - 2, size / 2.0 - 4, colour, pressed)
    draw_item(c.cr, item, size / 2.0, size / 2.0 - 2 + (1 if pressed else 0), size * 0.36)
    return c.image()


SHOP_ROWS = {1001: ("lives", "#E8453C"), 1002: (1002, "#A45CD6"), 1003: (1003, "#3D8FE8"), 1004: (1004, "#3DBE6B")}


def shop_picture(row):
    """A shop row's picture; drawn at 100 x 100 and shown at 0.6 scale."""
    item, colour = SHOP_ROWS[row]
    c = Canvas(100, 100)
    disc(c.cr, 50, 48, 46, hex_rgb(colour))
    draw_item(c.cr, item, 50, 48, 38)
    return c.image()


def shop_tip(row, lang):
    """The words of one shop row, between its picture and its buy button."""
    c = Canvas(150, 72)
    text_lines(c.cr, lines(f"tip_{row}", lang), 2, 36, 19, fill=BROWN, outline=None, max_w=132, shadow=False,
               align="left")
    return c.image()


def buy_button(pressed):
    """The shop's buy button: a coin on the left; the price label is drawn by the game right of the centre."""
    c = Canvas(124, 58)
    cy = wd.candy_button(c.cr, 2, 1, 120, 56, wd.PRIMARY, pressed)
    icons.coin(c.cr, 28, cy, 14)
    return c.image()


def item_info(item, lang):
    c = Canvas(380, 86)
    text_lines(c.cr, lines(f"infor_{item}", lang), 190, 43, 20, gap=1.25, fill=BROWN, outline=None, max_w=370,
               shadow=False)
    return c.image()
