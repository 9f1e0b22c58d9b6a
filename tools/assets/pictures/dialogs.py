# Dialog backgrounds, captions and notices, each sized so its buttons and numbers rest where the layouts put them.
import math

import icons
import widgets as wd
from candies import draw_candy
from draw import BROWN, CANDIES, GOLD, RED, RIM, WHITE, Canvas, darker, hex_rgb, lighter, text, text_lines
from words import lines, word


class Frame:
    """A picture of w x h whose top-left corner rests at design point (left, top) once the dialog has dropped in.

    px(x, y) turns a resting design position into picture pixels, so every label is drawn where the code puts
    the element it belongs to."""

    def __init__(self, w, h, centre_x, top):
        self.c = Canvas(w, h)
        self.cr = self.c.cr
        self.w, self.h = w, h
        self.left = centre_x - w / 2.0
        self.top = top

    def px(self, x, y):
        return x - self.left, self.top - y

    def image(self):
        return self.c.image()


def caption(f, key, lang, x, y, size=24, align="center", max_w=None):
    px, py = f.px(x, y)
    text(f.cr, word(key, lang), px, py, size, fill=BROWN, outline=WHITE, outline_w=2.5, align=align, max_w=max_w,
         shadow=False)


def number_well(f, x0, x1, y, h=46):
    """A light well behind digits drawn from the digit strip (white with a brown outline)."""
    a = f.px(x0, y + h / 2.0)
    wd.inset(f.cr, a[0], a[1], x1 - x0, h, r=h / 2.0)


def label_well(f, x0, x1, y, h=44):
    """A dark well behind a number the game writes as a white text label."""
    a = f.px(x0, y + h / 2.0)
    wd.label_well(f.cr, a[0], a[1], x1 - x0, h)


def pre_level(lang):
    # rests with its top at 750 (anchor (0.5, 0.95) at (240, 720)); body from y 655 down to 150
    f = Frame(440, 600, 240, 750)
    bx, by = f.px(20, 655)
    wd.panel(f.cr, bx, by, 440, 505)
    rx, ry = f.px(220, 655)
    wd.ribbon(f.cr, rx, ry, 250, 56, wd.PINKISH, word("get_ready", lang))
    caption(f, "level", lang, 262, 595, 30, align="right", max_w=150)
    number_well(f, 266, 374, 595, 52)
    # the stored score (a size-40 label at 0.8, centred at 320) holds seven digits with room at both ends
    label_well(f, 246, 394, 434, 46)
    caption(f, "score", lang, 238, 434, 26, align="right", max_w=150)
    caption(f, "boosters", lang, 240, 372, 22, max_w=300)
    ix, iy = f.px(125, 352)
    wd.inset(f.cr, ix, iy, 230, 100, r=16, alpha=0.1)
    return f.image()


def passed(lang):
    # anchor (0.5, 0.95) at (240, 590): top 615, bottom 115
    f = Frame(440, 500, 240, 615)
    bx, by = f.px(20, 590)
    wd.panel(f.cr, bx, by, 440, 475)
    rx, ry = f.px(230, 592)
    wd.ribbon(f.cr, rx, ry, 250, 52, wd.GOLDEN, word("well_done", lang))
    number_well(f, 282, 378, 525, 52)
    # the score label (size 30, centred at 290) holds seven digits
    caption(f, "score", lang, 212, 245, 26, align="right", max_w=150)
    label_well(f, 218, 362, 245, 42)
    # a little glow behind the stars
    cx, cy = f.px(240, 435)
    cr = f.cr
    cr.save()
    cr.translate(cx, cy)
    cr.scale(1.9, 0.9)
    cr.arc(0, 0, 100, 0, 2 * math.pi)
    cr.restore()
    from draw import rgrad
    cr.set_source(rgrad(cx, cy, 0, 190, [(0, (1, 0.95, 0.6, 0.55)), (1, (1, 0.95, 0.6, 0.0))]))
    cr.fill()
    return f.image()


def sad_candy(cr, cx, cy, r):
    draw_candy(cr, CANDIES[0], cx, cy, r)
    for dx in (-0.32, 0.32):
        cr.arc(cx + dx * r, cy + 0.05 * r, r * 0.1, 0, 2 * math.pi)
        cr.set_source_rgb(0.25, 0.1, 0.1)
        cr.fill()
    cr.arc(cx, cy + 0.55 * r, r * 0.25, math.pi * 1.15, math.pi * 1.85)
    cr.set_line_width(r * 0.08)
    cr.set_source_rgb(0.25, 0.1, 0.1)
    cr.stroke()
    # a tear
    cr.move_to(cx + 0.42 * r, cy + 0.18 * r)
    cr.curve_to(cx + 0.5 * r, cy + 0.35 * r, cx + 0.55 * r, cy + 0.45 * r, cx + 0.42 * r, cy + 0.5 * r)
    cr.curve_to(cx + 0.3 * r, cy + 0.45 * r, cx + 0.35 * r, cy + 0.35 * r, cx + 0.42 * r, cy + 0.18 * r)
    cr.set_source_rgb(0.55, 0.8, 1.0)
    cr.fill()


def failed(lang):
    # anchor (0.5, 1) at (240, 620): top 620, bottom 120
    f = Frame(440, 500, 240, 620)
    bx, by = f.px(20, 595)
    wd.panel(f.cr, bx, by, 440, 475)
    rx, ry = f.px(230, 597)
    wd.ribbon(f.cr, rx, ry, 250, 52, wd.BLUE, word("level_over", lang))
    number_well(f, 302, 398, 535, 52)
    caption(f, "score", lang, 212, 250, 26, align="right", max_w=150)
    label_well(f, 218, 362, 250, 42)
    cx, cy = f.px(240, 390)
    sad_candy(f.cr, cx, cy, 55)
    return f.image()


def quit_level_bg():
    # centred at (240, 400): 400 x 480; carries no words (the caption is its own picture)
    f = Frame(400, 480, 240, 640)
    wd.panel(f.cr, 6, 24, 388, 450)
    # between the progress rows and the buttons: three candies waiting for the player to decide
    for i, ci in enumerate((0, 2, 4)):
        cx, cy = f.px(180 + i * 60, 345)
        draw_candy(f.cr, CANDIES[ci], cx, cy - (6 if i == 1 else 0), 20)
    return f.image()


def lives_dialog(lang, can_buy):
    if can_buy:
        f = Frame(400, 300, 240, 675)
        top_body = 660
    else:
        f = Frame(400, 250, 240, 650)
        top_body = 635
    bx, by = f.px(40, top_body)
    wd.panel(f.cr, bx, by, 400, f.h - (f.top - top_body) - 4)
    # One heart with a badge, not a row of hearts: the dialog shows whatever the count is, so the picture
    # claims no number of lives (a refill badge where lives can be bought, a tick where they are full).
    hx, hy = f.px(240, 610 if can_buy else 585)
    icons.heart(f.cr, hx, hy, 26)
    for dx, dy, r in ((-46, -6, 7), (46, -10, 6), (-36, 16, 4)):
        icons.sparkle(f.cr, hx + dx, hy + dy, r)
    bx, by = hx + 23, hy + 14
    f.cr.arc(bx, by, 11, 0, 2 * math.pi)
    f.cr.set_source_rgb(*WHITE)
    f.cr.fill()
    f.cr.arc(bx, by, 9, 0, 2 * math.pi)
    f.cr.set_source_rgb(*(wd.PRIMARY if can_buy else hex_rgb("#3DBE6B")))
    f.cr.fill()
    if can_buy:
        icons.plus(f.cr, bx, by, 6)
    else:
        icons.check(f.cr, bx, by, 5.5)
    if can_buy:
        lx, ly = f.px(240, 525)
        text_lines(f.cr, lines("lives_refill", lang), lx, ly, 24, fill=BROWN, outline=WHITE, outline_w=2.5,
                   max_w=330, shadow=False)
    else:
        lx, ly = f.px(240, 530)
        text_lines(f.cr, lines("lives_full", lang), lx, ly, 26, fill=BROWN, outline=WHITE, outline_w=2.5,
                   max_w=330, shadow=False)
    return f.image()


def no_coins(lang):
    f = Frame(400, 230, 240, 620)
    wd.panel(f.cr, 4, 4, 392, 222)
    cx, cy = 70, 118
    for i, (dx, dy) in enumerate(((-14, 14), (10, 16), (-2, -4))):
        icons.coin(f.cr, cx + dx, cy + dy, 20)
    icons.cross_out(f.cr, cx + 2, cy + 5, 26)
    text_lines(f.cr, lines("no_coins", lang), 240, 122, 24, fill=BROWN, outline=WHITE, outline_w=2.5,
               max_w=270, shadow=False)
    return f.image()


def shop_awning(cr, x, y, w, h):
    """A striped sweet-shop awning filling the panel's head down to just above the first row; its scalloped
    edge hangs over the gap between the title and the rows."""
    from draw import rounded_rect, vgrad
    stripes = 12
    sw = w / float(stripes)
    body = h - sw / 2.0
    cr.save()
    rounded_rect(cr, x, y, w, body, 12)
    cr.rectangle(x, y + body - 12, w, 12 + sw / 2.0)
    cr.clip()
    for i in range(stripes):
        sx = x + i * sw
        colour = wd.PINKISH if i % 2 == 0 else lighter(wd.PINKISH, 0.8)
        cr.rectangle(sx, y, sw, body)
        cr.arc(sx + sw / 2.0, y + body, sw / 2.0, 0, math.pi)
        cr.set_source(vgrad(y, y + h, [(0, lighter(colour, 0.25)), (1, darker(colour, 0.06))]))
        cr.fill()
    cr.restore()
    # a soft shade under the scallops and a darker fold along the top
    for i in range(stripes):
        cr.arc(x + i * sw + sw / 2.0, y + body + 3, sw / 2.0, 0, math.pi)
    cr.set_source_rgba(0, 0, 0, 0.08)
    cr.fill()
    rounded_rect(cr, x, y, w, 10, 5)
    cr.set_source_rgb(*darker(wd.PINKISH, 0.25))
    cr.fill()


def shop_bg():
    # anchor (0.5, 1) at the top, dropped by 100: top rests at 700; rows at y 490, 390, 290, 190
    f = Frame(440, 580, 240, 700)
    wd.panel(f.cr, 4, 4, 432, 572)
    cr = f.cr
    shop_awning(cr, 14, 14, 412, 124)
    for y in (490, 390, 290, 190):
        x0, y0 = f.px(48, y + 45)
        wd.inset(cr, x0, y0, 384, 90, r=14, alpha=0.1)
    return f.image()


def item_dialog_bg():
    # centred at (240, 380) after rising: 420 x 350
    f = Frame(420, 350, 240, 555)
    wd.panel(f.cr, 4, 4, 412, 342)
    from draw import rounded_rect, vgrad
    rounded_rect(f.cr, 14, 14, 392, 62, 12)
    f.cr.set_source(vgrad(14, 76, [(0, lighter(wd.PINKISH, 0.55)), (1, lighter(wd.PINKISH, 0.25))]))
    f.cr.fill()
    # stars sprinkled on the header band, right of the item picture
    for i, x in enumerate((150, 200, 250, 300)):
        icons.star(f.cr, x, 44 + (i % 2) * 6 - 3, 9 + (i % 2) * 2, True)
    wd.inset(f.cr, 20, 90, 380, 92, r=14, alpha=0.08)
    return f.image()


def daily_reward_bg():
    # in the 640 x 960 space: centred at (320, 480)
    c = Canvas(520, 640)
    wd.panel(c.cr, 6, 6, 508, 628, r=22, rim_w=8)
    return c.image()


def daily_title(lang):
    # centred at (320, 730) of the 640 x 960 design: x 130..510, y 778..682. The close button rests at
    # (510, 700), 60 across, so it covers this picture right of x 350 and below y 48: the ribbon, tails
    # included, stays left of x 335 and mostly above that line.
    c = Canvas(380, 96)
    wd.ribbon(c.cr, 190, 40, 240, 56, wd.PINKISH, word("daily_reward", lang), size=32)
    return c.image()


def daily_slot(big, reached):
    c = Canvas(200, 190)
    cr = c.cr
    colour = hex_rgb("#FFE7A8") if reached else hex_rgb("#E4DED6")
    from draw import rounded_rect, vgrad
    rounded_rect(cr, 6, 8, 188, 176, 18)
    cr.set_source_rgba(0, 0, 0, 0.15)
    cr.fill()
    rounded_rect(cr, 4, 4, 188, 176, 18)
    cr.set_source(vgrad(4, 180, [(0, lighter(colour, 0.4)), (1, darker(colour, 0.05))]))
    cr.fill_preserve()
    cr.set_line_width(4)
    cr.set_source_rgb(*(darker(RIM, 0.05) if reached else (0.7, 0.66, 0.62)))
    cr.stroke()
    if big:
        coins = [(-40, 30), (0, 36), (40, 30), (-20, 12), (20, 12), (0, -8), (-40, -2), (40, -2)]
    else:
        coins = [(-26, 28), (8, 34), (34, 22), (-8, 8), (18, -6)]
    for dx, dy in coins:
        icons.coin(cr, 98 + dx, 82 + dy * -0.8 + 12, 24 if big else 22)
    amount = "200" if big else "100"
    text(cr, amount, 98, 150, 38, fill=WHITE, outline=darker(GOLD, 0.5) if reached else (0.55, 0.5, 0.46))
    if reached:
        icons.check(cr, 160, 34, 20)
    else:
        # not reached yet: a soft grey veil and a small lock
        rounded_rect(cr, 4, 4, 188, 176, 18)
        cr.set_source_rgba(0.93, 0.91, 0.88, 0.55)
        cr.fill()
        text(cr, amount, 98, 150, 38, fill=(0.97, 0.96, 0.94), outline=(0.6, 0.56, 0.52))
        icons.lock(cr, 162, 36, 18)
    return c.image()


def help_page(lang):
    c = Canvas(440, 660)
    cr = c.cr
    wd.panel(cr, 4, 14, 432, 640)
    wd.ribbon(cr, 220, 56, 280, 56, wd.PINKISH, word("help_title", lang))
    from candies import candy_cell
    from candies import draw_colour_bomb
    from draw import fit_size
    y = 140
    rows = [("help_1", [(0, 0), (0, 0), (3, 0)]), ("help_2", [(1, 1)]), ("help_3", [(4, 3)]), ("help_4", None),
            ("help_5", "stars")]
    size = min(fit_size(cr, line, 19, 262) for key, _ in rows for line in lines(key, lang))
    for key, pics in rows:
        wd.inset(cr, 20, y - 50, 400, 100, r=14, alpha=0.09)
        if pics == "stars":
            for i in range(3):
                icons.star(cr, 44 + i * 28, y - (6 if i == 1 else 0), 14, True)
        elif pics is None:
            draw_colour_bomb(cr, 70, y, 26)
        else:
            n = len(pics)
            for i, (col, kind) in enumerate(pics):
                cell = candy_cell(CANDIES[col], kind)
                x = 80 - (n - 1) * 19 + i * 38 - 25
                cr.save()
                cr.translate(x, y - 25)
                if n > 1:
                    cr.translate(25, 25)
                    cr.scale(0.76, 0.76)
                    cr.translate(-25, -25)
                cr.set_source_surface(cell.surface, 0, 0)
                cr.paint()
                cr.restore()
        text_lines(cr, lines(key, lang), 275, y, size, gap=1.3, fill=BROWN, outline=None, shadow=False)
        y += 112
    return c.image()


def notice(lang, key, w, h, colour, size=26, icon=None):
    """A floating message card (tips, refusals, the no-move notice)."""
    c = Canvas(w, h)
    wd.panel(c.cr, 4, 4, w - 8, h - 8, r=18, rim=darker(colour, 0.1), fill=lighter(colour, 0.82))
    tx = w / 2.0
    mw = w - 40
    if icon is not None:
        icon(c.cr, 44, h / 2.0, 20)
        tx = w / 2.0 + 28
        mw = w - 100
    text_lines(c.cr, lines(key, lang), tx, h / 2.0, size, fill=WHITE, outline=darker(colour, 0.35), max_w=mw)
    return c.image()


def banner(lang, key, colour):
    c = Canvas(440, 130)
    cr = c.cr
    wd.ribbon(cr, 220, 68, 350, 84, colour)
    for i, dx in enumerate((-150, 150)):
        icons.star(cr, 220 + dx, 30, 20, True)
    text(cr, word(key, lang), 220, 64, 44, fill=WHITE, outline=darker(colour, 0.5), max_w=320)
    return c.image()


def level_caption():
    """The level caption beside the level number: a small flag pennant (carries no words)."""
    c = Canvas(120, 56)
    cr = c.cr
    wd.ribbon(cr, 60, 28, 80, 40, wd.PINKISH)
    icons.flag(cr, 60, 28, 14)
    return c.image()


def caption_ribbon(lang, key, w, h, colour):
    c = Canvas(w, h)
    wd.ribbon(c.cr, w / 2.0, h / 2.0 + 2, w - 70, h - 18, colour, word(key, lang))
    return c.image()


def progress_row():
    # centred at x 240 of the quit confirmation: x 70..410, inside its panel (40..440), so that the score and
    # target label centred on it ("4499999/4500000" at size 30 is about 250 wide) clears the icon on its left
    c = Canvas(340, 46)
    wd.label_well(c.cr, 2, 2, 336, 41, soft=True)
    return c.image()


def progress_icon():
    # centred at x 136 by the quit confirmation; the target is drawn 44 points left of the picture's centre,
    # at the row's left end, clear of the widest score and target label
    c = Canvas(130, 40)
    icons.target(c.cr, 21, 20, 16)
    return c.image()
