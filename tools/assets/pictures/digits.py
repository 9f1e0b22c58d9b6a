# The two digit strips: 0-9 in 32 x 43 cells (white, brown outline) and in 19 x 32 cells (brown on light).
from draw import BROWN, WHITE, Canvas, hex_rgb, set_font, text


def strip(cell_w, cell_h, size, fill, outline, outline_w):
    c = Canvas(cell_w * 10, cell_h)
    cr = c.cr
    for d in range(10):
        s = str(d)
        # each digit is kept inside its own cell: clip so no outline bleeds into a neighbour
        cr.save()
        cr.rectangle(d * cell_w, 0, cell_w, cell_h)
        cr.clip()
        text(cr, s, d * cell_w + cell_w / 2.0, cell_h / 2.0, size, fill=fill, outline=outline, outline_w=outline_w,
             max_w=cell_w - 2 * outline_w - 1, shadow=False)
        cr.restore()
    return c.image()


def big_digits():
    return strip(32, 43, 40, WHITE, BROWN, 3.2)


def small_digits():
    return strip(19, 32, 27, BROWN, hex_rgb("#FFF8E8"), 2.2)
