# The world map: one 1200 x 4000 picture with a candy road through every level icon, cut into 30 tiles of 400 x 400.
import math
import random

import icons
from candies import draw_candy
from draw import CANDIES, WHITE, BROWN, Canvas, darker, hex_rgb, lighter, mix, rgrad, text, vgrad
from map_positions import ICON_POSITIONS

MAP_W, MAP_H = 1200, 4000
TILE = 400

# ground colour by height (design y): spring meadow, summer fields, autumn, winter snow
SEASONS = [(0, "#8ED86B"), (1100, "#7CCB5A"), (1900, "#A9C94F"), (2300, "#E3B04B"), (2900, "#D9984A"),
           (3250, "#E8F1F7"), (4000, "#F4F8FC")]


def season_colour(y):
    for (y0, c0), (y1, c1) in zip(SEASONS, SEASONS[1:]):
        if y0 <= y <= y1:
            t = (y - y0) / float(y1 - y0)
            return mix(hex_rgb(c0), hex_rgb(c1), t)
    return hex_rgb(SEASONS[-1][1])


def season_at(y):
    if y < 1950:
        return "spring"
    if y < 3200:
        return "autumn"
    return "winter"


def road_points():
    """The path's control points in picture pixels (y down): in from the bottom edge, through every icon in
    level order, out at the top edge."""
    pts = [(150.0, MAP_H + 40.0), (170.0, MAP_H - 110.0)]
    pts += [(float(x), float(MAP_H - y)) for x, y in ICON_POSITIONS]
    pts += [(300.0, 200.0), (260.0, -40.0)]
    return pts


def catmull_rom(pts, steps=24):
    out = []
    for i in range(len(pts) - 1):
        p0 = pts[max(i - 1, 0)]
        p1, p2 = pts[i], pts[i + 1]
        p3 = pts[min(i + 2, len(pts) - 1)]
        for s in range(steps):
            t = s / float(steps)
            t2, t3 = t * t, t * t * t
            x = 0.5 * ((2 * p1[0]) + (-p0[0] + p2[0]) * t + (2 * p0[0] - 5 * p1[0] + 4 * p2[0] - p3[0]) * t2 +
                       (-p0[0] + 3 * p1[0] - 3 * p2[0] + p3[0]) * t3)
            y = 0.5 * ((2 * p1[1]) + (-p0[1] + p2[1]) * t + (2 * p0[1] - 5 * p1[1] + 4 * p2[1] - p3[1]) * t2 +
                       (-p0[1] + 3 * p1[1] - 3 * p2[1] + p3[1]) * t3)
            out.append((x, y))
    out.append(pts[-1])
    return out


class Occupancy:
    """A coarse grid of what is already covered (road, river, decorations) to keep scenery apart."""

    def __init__(self, cell=20):
        self.cell = cell
        self.cells = set()

    def mark_disc(self, x, y, r):
        c = self.cell
        for gx in range(int((x - r) // c), int((x + r) // c) + 1):
            for gy in range(int((y - r) // c), int((y + r) // c) + 1):
                if (gx * c + c / 2 - x) ** 2 + (gy * c + c / 2 - y) ** 2 <= (r + c) ** 2:
                    self.cells.add((gx, gy))

    def free(self, x, y, r):
        c = self.cell
        for gx in range(int((x - r) // c), int((x + r) // c) + 1):
            for gy in range(int((y - r) // c), int((y + r) // c) + 1):
                if (gx, gy) in self.cells and (gx * c + c / 2 - x) ** 2 + (gy * c + c / 2 - y) ** 2 <= r * r:
                    return False
        return True


def stroke_path(cr, path, width, colour, alpha=1.0, dash=None):
    cr.new_path()
    cr.move_to(*path[0])
    for p in path[1:]:
        cr.line_to(*p)
    cr.set_line_width(width)
    if dash:
        cr.set_dash(dash)
    cr.set_source_rgba(*colour, alpha)
    cr.stroke()
    cr.set_dash([])


def draw_ground(cr, rng):
    band = 20
    for y in range(0, MAP_H, band):
        cr.rectangle(0, y, MAP_W, band + 1)
        cr.set_source_rgb(*season_colour(MAP_H - y - band / 2))
        cr.fill()
    # mottled patches of lighter and darker grass or snow
    for _ in range(700):
        x, y = rng.uniform(0, MAP_W), rng.uniform(0, MAP_H)
        r = rng.uniform(20, 70)
        base = season_colour(MAP_H - y)
        col = lighter(base, 0.18) if rng.random() < 0.5 else darker(base, 0.06)
        cr.save()
        cr.translate(x, y)
        cr.scale(1.0, 0.6)
        cr.arc(0, 0, r, 0, 2 * math.pi)
        cr.restore()
        cr.set_source_rgba(*col, 0.45)
        cr.fill()


def river_path(y_left, y_right, wobble, rng):
    pts = []
    n = 14
    for i in range(n + 1):
        x = -40 + (MAP_W + 80) * i / float(n)
        y = y_left + (y_right - y_left) * i / float(n) + wobble * math.sin(i * 1.3 + rng.uniform(-0.3, 0.3))
        pts.append((x, y))
    return catmull_rom(pts, 10)


def draw_river(cr, path, frozen):
    water = hex_rgb("#BFE3F5") if frozen else hex_rgb("#4FB3E8")
    stroke_path(cr, path, 70, darker(water, 0.15) if not frozen else hex_rgb("#A9CFE0"))
    stroke_path(cr, path, 58, water)
    stroke_path(cr, path, 18, lighter(water, 0.5), 0.5, dash=[30, 40])


def draw_road(cr, path):
    stroke_path(cr, path, 52, hex_rgb("#7A4A2A"), 0.35)
    stroke_path(cr, path, 46, hex_rgb("#8A5533"))
    stroke_path(cr, path, 40, hex_rgb("#FF8FB8"))
    stroke_path(cr, path, 40, WHITE, 1.0, dash=[16, 16])
    stroke_path(cr, path, 30, hex_rgb("#FFF1D6"))
    stroke_path(cr, path, 5, hex_rgb("#F7C873"), 0.8, dash=[14, 18])


def draw_tree(cr, x, y, s, season, rng):
    if season == "winter":
        # snowy pine
        cr.move_to(x, y + s * 0.4)
        cr.line_to(x, y + s * 0.7)
        cr.set_line_width(s * 0.16)
        cr.set_source_rgb(*hex_rgb("#7A4A22"))
        cr.stroke()
        for k, (w, dy) in enumerate(((0.75, 0.45), (0.6, 0.05), (0.42, -0.3))):
            cr.move_to(x - s * w, y + s * dy)
            cr.line_to(x + s * w, y + s * dy)
            cr.line_to(x, y + s * (dy - 0.6))
            cr.close_path()
            cr.set_source_rgb(*hex_rgb("#2F7D5B"))
            cr.fill()
            cr.move_to(x - s * w * 0.55, y + s * (dy - 0.25))
            cr.line_to(x + s * w * 0.55, y + s * (dy - 0.25))
            cr.line_to(x, y + s * (dy - 0.6))
            cr.close_path()
            cr.set_source_rgb(*WHITE)
            cr.fill()
        return
    crown = hex_rgb("#4CAF50") if season == "spring" else rng.choice([hex_rgb("#E8823A"), hex_rgb("#D9542B"),
                                                                      hex_rgb("#F2B33D")])
    cr.save()
    cr.translate(3, 6)
    cr.arc(x, y, s * 0.62, 0, 2 * math.pi)
    cr.set_source_rgba(0, 0, 0, 0.15)
    cr.fill()
    cr.restore()
    cr.move_to(x, y + s * 0.2)
    cr.line_to(x, y + s * 0.8)
    cr.set_line_width(s * 0.18)
    cr.set_source_rgb(*hex_rgb("#8A5A2B"))
    cr.stroke()
    for dx, dy, r in ((-0.3, 0.05, 0.42), (0.3, 0.05, 0.42), (0, -0.25, 0.5)):
        cr.arc(x + dx * s, y + dy * s, r * s, 0, 2 * math.pi)
        cr.set_source(rgrad(x + dx * s, y + dy * s, 0, r * s, [(0, lighter(crown, 0.3)), (1, darker(crown, 0.1))],
                            fx=x + (dx - 0.15) * s, fy=y + (dy - 0.2) * s))
        cr.fill()
    if season == "spring" and rng.random() < 0.5:
        for _ in range(4):
            cr.arc(x + rng.uniform(-0.5, 0.5) * s, y + rng.uniform(-0.5, 0.2) * s, s * 0.07, 0, 2 * math.pi)
            cr.set_source_rgb(*hex_rgb("#E8453C"))
            cr.fill()


def draw_lollipop(cr, x, y, s, ci):
    cr.move_to(x, y)
    cr.line_to(x, y + s * 1.1)
    cr.set_line_width(s * 0.14)
    cr.set_source_rgb(1, 1, 1)
    cr.stroke()
    col = hex_rgb(CANDIES[ci]["rgb"])
    cr.arc(x, y, s * 0.5, 0, 2 * math.pi)
    cr.set_source_rgb(*col)
    cr.fill_preserve()
    cr.set_line_width(2)
    cr.set_source_rgb(*darker(col, 0.35))
    cr.stroke()
    cr.set_line_width(s * 0.1)
    cr.set_source_rgba(1, 1, 1, 0.85)
    for k in range(3):
        cr.arc(x, y, s * (0.12 + 0.13 * k), k * 1.2, k * 1.2 + 3.6)
        cr.stroke()


def draw_house(cr, x, y, s, rng):
    wall = rng.choice([hex_rgb("#FFE0B2"), hex_rgb("#FFD1DC"), hex_rgb("#D7F0FF")])
    roof = rng.choice([hex_rgb("#E8453C"), hex_rgb("#A45CD6"), hex_rgb("#F5942A")])
    cr.rectangle(x - s * 0.5 + 4, y - s * 0.2 + 6, s, s * 0.7)
    cr.set_source_rgba(0, 0, 0, 0.15)
    cr.fill()
    cr.rectangle(x - s * 0.5, y - s * 0.2, s, s * 0.7)
    cr.set_source_rgb(*wall)
    cr.fill_preserve()
    cr.set_line_width(2)
    cr.set_source_rgb(*darker(wall, 0.4))
    cr.stroke()
    cr.move_to(x - s * 0.65, y - s * 0.15)
    cr.line_to(x, y - s * 0.75)
    cr.line_to(x + s * 0.65, y - s * 0.15)
    cr.close_path()
    cr.set_source_rgb(*roof)
    cr.fill_preserve()
    cr.set_source_rgb(*darker(roof, 0.4))
    cr.stroke()
    # icing drips along the roof
    for k in range(6):
        cr.arc(x - s * 0.5 + k * s * 0.2, y - s * 0.17, s * 0.07, 0, math.pi)
        cr.set_source_rgb(1, 1, 1)
        cr.fill()
    cr.rectangle(x - s * 0.12, y + s * 0.15, s * 0.24, s * 0.35)
    cr.set_source_rgb(*hex_rgb("#8A5A2B"))
    cr.fill()


def draw_flowers(cr, x, y, rng):
    for _ in range(5):
        fx, fy = x + rng.uniform(-25, 25), y + rng.uniform(-15, 15)
        col = rng.choice(["#FFFFFF", "#FFE066", "#FF8FB8", "#C9B6F2"])
        for k in range(5):
            a = k * 2 * math.pi / 5
            cr.arc(fx + 4 * math.cos(a), fy + 4 * math.sin(a), 3, 0, 2 * math.pi)
        cr.set_source_rgb(*hex_rgb(col))
        cr.fill()
        cr.arc(fx, fy, 2.2, 0, 2 * math.pi)
        cr.set_source_rgb(*hex_rgb("#F5942A"))
        cr.fill()


def draw_hill(cr, x, y, s, season):
    base = season_colour(MAP_H - y)
    cr.move_to(x - s, y)
    cr.curve_to(x - s * 0.6, y - s * 0.9, x + s * 0.6, y - s * 0.9, x + s, y)
    cr.close_path()
    cr.set_source(vgrad(y - s * 0.7, y, [(0, lighter(base, 0.2)), (1, darker(base, 0.15))]))
    cr.fill()
    if season == "winter":
        cr.move_to(x - s * 0.45, y - s * 0.5)
        cr.curve_to(x - s * 0.2, y - s * 0.72, x + s * 0.2, y - s * 0.72, x + s * 0.45, y - s * 0.5)
        cr.close_path()
        cr.set_source_rgb(1, 1, 1)
        cr.fill()


def draw_snowman(cr, x, y, s):
    for dy, r in ((0.3, 0.42), (-0.25, 0.3)):
        cr.arc(x, y + dy * s, r * s, 0, 2 * math.pi)
        cr.set_source_rgb(1, 1, 1)
        cr.fill_preserve()
        cr.set_line_width(2)
        cr.set_source_rgb(*hex_rgb("#A9C4D6"))
        cr.stroke()
    cr.move_to(x, y - s * 0.25)
    cr.line_to(x + s * 0.22, y - s * 0.2)
    cr.line_to(x, y - s * 0.17)
    cr.set_source_rgb(*hex_rgb("#F5942A"))
    cr.fill()
    cr.rectangle(x - s * 0.3, y - s * 0.48, s * 0.6, s * 0.08)
    cr.set_source_rgb(*hex_rgb("#E8453C"))
    cr.fill()


def draw_castle(cr, x, y, s):
    """The candy castle waiting beyond the last level."""
    wall = hex_rgb("#FFD1DC")
    roofs = [hex_rgb("#A45CD6"), hex_rgb("#E8453C"), hex_rgb("#3D8FE8")]
    cr.save()
    cr.translate(x + 8, y + s * 0.52)
    cr.scale(s * 1.15, s * 0.18)
    cr.arc(0, 0, 1, 0, 2 * math.pi)
    cr.restore()
    cr.set_source_rgba(0, 0, 0, 0.15)
    cr.fill()
    for k, (dx, w, h) in enumerate(((-0.7, 0.4, 1.3), (0.7, 0.4, 1.3), (0.0, 0.6, 1.7))):
        tx = x + dx * s
        cr.rectangle(tx - w * s / 2, y + s * 0.5 - h * s, w * s, h * s)
        cr.set_source(vgrad(y - s, y + s * 0.5, [(0, lighter(wall, 0.4)), (1, darker(wall, 0.08))]))
        cr.fill_preserve()
        cr.set_line_width(2.5)
        cr.set_source_rgb(*darker(wall, 0.45))
        cr.stroke()
        top = y + s * 0.5 - h * s
        cr.move_to(tx - w * s * 0.65, top)
        cr.line_to(tx, top - s * 0.6)
        cr.line_to(tx + w * s * 0.65, top)
        cr.close_path()
        cr.set_source_rgb(*roofs[k])
        cr.fill_preserve()
        cr.set_source_rgb(*darker(roofs[k], 0.4))
        cr.stroke()
        cr.move_to(tx, top - s * 0.6)
        cr.line_to(tx, top - s * 0.85)
        cr.stroke()
        cr.move_to(tx, top - s * 0.85)
        cr.line_to(tx + s * 0.2, top - s * 0.78)
        cr.line_to(tx, top - s * 0.7)
        cr.close_path()
        cr.set_source_rgb(*hex_rgb("#F7D03A"))
        cr.fill()
        cr.arc(tx, top + s * 0.3, s * 0.08, 0, 2 * math.pi)
        cr.set_source_rgb(*hex_rgb("#7A4A9C"))
        cr.fill()
    cr.rectangle(x - s * 0.9, y - s * 0.1, s * 1.8, s * 0.6)
    cr.set_source(vgrad(y - s * 0.1, y + s * 0.5, [(0, lighter(wall, 0.3)), (1, darker(wall, 0.1))]))
    cr.fill_preserve()
    cr.set_source_rgb(*darker(wall, 0.45))
    cr.stroke()
    for k in range(7):
        cr.arc(x - s * 0.9 + k * s * 0.3, y - s * 0.1, s * 0.1, 0, math.pi)
        cr.set_source_rgb(1, 1, 1)
        cr.fill()
    cr.arc(x, y + s * 0.5, s * 0.2, math.pi, 2 * math.pi)
    cr.line_to(x + s * 0.2, y + s * 0.5)
    cr.close_path()
    cr.set_source_rgb(*hex_rgb("#8A5A2B"))
    cr.fill()


def normals(path):
    """Unit normals of a polyline at its inner points."""
    out = []
    for i in range(1, len(path) - 1):
        (x0, y0), (x1, y1) = path[i - 1], path[i + 1]
        d = math.hypot(x1 - x0, y1 - y0) or 1.0
        out.append((-(y1 - y0) / d, (x1 - x0) / d))
    return out


def world_picture():
    rng = random.Random(2024)
    c = Canvas(MAP_W, MAP_H)
    cr = c.cr
    draw_ground(cr, rng)
    occ = Occupancy()
    road = catmull_rom(road_points())
    for x, y in road:
        occ.mark_disc(x, y, 34)
    for x, y in ICON_POSITIONS:
        occ.mark_disc(x, MAP_H - y, 48)
    castle = (640, 150, 90)
    occ.mark_disc(castle[0], castle[1] - 20, 150)
    # two rivers (the upper one frozen) crossing the map
    rivers = [(river_path(MAP_H - 1280, MAP_H - 1200, 40, rng), False),
              (river_path(MAP_H - 3010, MAP_H - 3060, 35, rng), True)]
    for path, frozen in rivers:
        draw_river(cr, path, frozen)
        for x, y in path:
            occ.mark_disc(x, y, 40)
    # scenery: hills first (behind), then trees, houses, lollipops and flowers
    placed = []
    for kind, count, size in (("hill", 60, (70, 130)), ("tree", 420, (24, 40)), ("house", 26, (44, 56)),
                              ("lolly", 70, (20, 30)), ("flowers", 160, (26, 26)), ("snowman", 10, (34, 40))):
        tries = 0
        n = 0
        while n < count and tries < count * 40:
            tries += 1
            x, y = rng.uniform(20, MAP_W - 20), rng.uniform(20, MAP_H - 20)
            s = rng.uniform(*size)
            season = season_at(MAP_H - y)
            if kind == "snowman" and season != "winter":
                continue
            if kind == "flowers" and season != "spring":
                continue
            clear = s * (0.9 if kind != "hill" else 0.7)
            if not occ.free(x, y, clear):
                continue
            occ.mark_disc(x, y, clear * (0.8 if kind == "hill" else 1.0))
            placed.append((y, kind, x, s, season))
            n += 1
    placed.sort(key=lambda p: (p[1] != "hill", p[0]))
    for y, kind, x, s, season in placed:
        if kind == "hill":
            draw_hill(cr, x, y, s, season)
        elif kind == "tree":
            draw_tree(cr, x, y, s, season, rng)
        elif kind == "house":
            draw_house(cr, x, y, s, rng)
        elif kind == "lolly":
            draw_lollipop(cr, x, y, s, rng.randrange(6))
        elif kind == "flowers":
            draw_flowers(cr, x, y, rng)
        elif kind == "snowman":
            draw_snowman(cr, x, y, s)
    draw_castle(cr, *castle)
    # the road over everything; where it crosses a river it becomes a wooden bridge with rails
    draw_road(cr, road)
    for path, frozen in rivers:
        on_bridge = [min((x - px) ** 2 + (y - py) ** 2 for px, py in path[::2]) < 42 ** 2 for x, y in road]
        for i in range(1, len(road) - 1):
            if not on_bridge[i]:
                continue
            (x0, y0), (x1, y1) = road[i - 1], road[i + 1]
            d = math.hypot(x1 - x0, y1 - y0) or 1.0
            nx, ny = -(y1 - y0) / d, (x1 - x0) / d
            x, y = road[i]
            cr.move_to(x - nx * 22, y - ny * 22)
            cr.line_to(x + nx * 22, y + ny * 22)
            cr.set_line_width(7)
            cr.set_source_rgb(*(hex_rgb("#B07A45") if i % 2 else hex_rgb("#9A6535")))
            cr.stroke()
        for side in (-1, 1):
            rail = [(x + side * 24 * n[0], y + side * 24 * n[1]) for (x, y), n, b in
                    zip(road[1:-1], normals(road), on_bridge[1:-1]) if b]
            if len(rail) > 1:
                stroke_path(cr, rail, 6, hex_rgb("#6E4322"))
    # a round stepping plate at every level stop, under the icon the game draws there
    for x, y in ICON_POSITIONS:
        cr.arc(x, MAP_H - y + 4, 34, 0, 2 * math.pi)
        cr.set_source_rgba(0, 0, 0, 0.18)
        cr.fill()
        cr.arc(x, MAP_H - y, 34, 0, 2 * math.pi)
        cr.set_source_rgb(*hex_rgb("#FFF1D6"))
        cr.fill_preserve()
        cr.set_line_width(4)
        cr.set_source_rgb(*hex_rgb("#FF8FB8"))
        cr.stroke()
    return c.image()


def tiles(world):
    """Tile k = 3r + c + 1 has its lower left corner at (400c, 400r), r counted from the bottom."""
    out = {}
    for r in range(10):
        for col in range(3):
            k = 3 * r + col + 1
            top = MAP_H - TILE * (r + 1)
            out[k] = world.crop((TILE * col, top, TILE * (col + 1), top + TILE))
    return out


def level_icon():
    """The icon of a level on the map; its light centre carries the brown level number."""
    c = Canvas(68, 68)
    cr = c.cr
    cr.arc(34, 37, 31, 0, 2 * math.pi)
    cr.set_source_rgba(0, 0, 0, 0.25)
    cr.fill()
    cr.arc(34, 34, 31, 0, 2 * math.pi)
    col = hex_rgb("#F06EA9")
    cr.set_source(rgrad(34, 34, 0, 31, [(0, lighter(col, 0.3)), (1, darker(col, 0.15))], fx=26, fy=24))
    cr.fill_preserve()
    cr.set_line_width(2.5)
    cr.set_source_rgb(*darker(col, 0.4))
    cr.stroke()
    # candy swirl stripes on the rim
    cr.save()
    cr.arc(34, 34, 30, 0, 2 * math.pi)
    cr.clip()
    for k in range(12):
        a = k * math.pi / 6
        cr.move_to(34, 34)
        cr.arc(34, 34, 32, a, a + math.pi / 12)
        cr.close_path()
    cr.set_source_rgba(1, 1, 1, 0.35)
    cr.fill()
    cr.restore()
    cr.arc(34, 34, 23, 0, 2 * math.pi)
    cr.set_source(rgrad(34, 34, 0, 23, [(0, (1, 1, 1)), (1, hex_rgb("#FFF0DA"))], fx=30, fy=28))
    cr.fill_preserve()
    cr.set_line_width(2)
    cr.set_source_rgb(*darker(col, 0.3))
    cr.stroke()
    return c.image()
