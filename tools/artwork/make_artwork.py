#!/usr/bin/env python3
"""Draw Palvo's pictures and write them into src/assets/.

Everything is drawn from simple geometry with the Python standard library
alone: shapes are sampled on a grid of sub-pixels (anti-aliasing by
supersampling), small lettering comes from a built-in 5x7 bitmap font, large
lettering from block letters made of rectangles and slanted bars. The
pictures are written as uncompressed BMP files, which is what the program
compiles in; the icons for the desktop's menu are written as PNGs.

    python3 tools/artwork/make_artwork.py                 # re-draw src/assets/
    python3 tools/artwork/make_artwork.py --preview /tmp/p  # also 4x PNG previews

The output is deterministic: running the script twice gives the same bytes.
"""

import argparse
import math
import os
import struct
import zlib

WHITE = (255, 255, 255)
STRIP_GREY = (128, 128, 128)  # the grey of the disc strip in the main window


# ---------------------------------------------------------------------------
# Canvas: premultiplied RGBA in floats, shapes composited with "over"
# ---------------------------------------------------------------------------


class Canvas:
    def __init__(self, width, height, samples=4):
        self.width = width
        self.height = height
        self.samples = samples
        # premultiplied r, g, b and alpha, all 0..1
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]

    def _offsets(self):
        s = self.samples
        return [(k + 0.5) / s for k in range(s)]

    def fill(self, inside, colour, box=None):
        """Composite a shape over the canvas.

        inside(x, y) tells whether a point belongs to the shape; colour is an
        RGB tuple (0..255) or a function (x, y) -> RGB giving the shade at
        that point. box = (x0, y0, x1, y1) limits the pixels examined.
        """
        x0, y0, x1, y1 = box if box else (0, 0, self.width, self.height)
        x0 = max(0, int(math.floor(x0)))
        y0 = max(0, int(math.floor(y0)))
        x1 = min(self.width, int(math.ceil(x1)))
        y1 = min(self.height, int(math.ceil(y1)))
        offs = self._offsets()
        total = len(offs) ** 2
        shader = colour if callable(colour) else None
        for j in range(y0, y1):
            for i in range(x0, x1):
                n = 0
                r = g = b = 0.0
                for oy in offs:
                    y = j + oy
                    for ox in offs:
                        x = i + ox
                        if inside(x, y):
                            c = shader(x, y) if shader else colour
                            r += c[0]
                            g += c[1]
                            b += c[2]
                            n += 1
                if n:
                    a = n / total
                    p = self.px[j * self.width + i]
                    k = 1.0 - a
                    # r/total is the premultiplied shade of the covered part
                    p[0] = r / 255.0 / total + p[0] * k
                    p[1] = g / 255.0 / total + p[1] * k
                    p[2] = b / 255.0 / total + p[2] * k
                    p[3] = a + p[3] * k

    def set_pixel(self, i, j, rgb):
        if 0 <= i < self.width and 0 <= j < self.height:
            self.px[j * self.width + i] = [c / 255.0 for c in rgb] + [1.0]

    def flatten(self, background):
        """Opaque RGB rows composited on a background colour."""
        bg = [c / 255.0 for c in background]
        rows = []
        for j in range(self.height):
            row = []
            for i in range(self.width):
                p = self.px[j * self.width + i]
                k = 1.0 - p[3]
                row.append(tuple(_byte(p[c] + bg[c] * k) for c in range(3)))
            rows.append(row)
        return rows

    def rgba(self):
        """Straight (not premultiplied) RGBA rows, for PNG."""
        rows = []
        for j in range(self.height):
            row = []
            for i in range(self.width):
                r, g, b, a = self.px[j * self.width + i]
                if a <= 0.0:
                    row.append((0, 0, 0, 0))
                else:
                    row.append((_byte(r / a), _byte(g / a), _byte(b / a), _byte(a)))
            rows.append(row)
        return rows


def _byte(v):
    return max(0, min(255, int(round(v * 255.0))))


def mix(c1, c2, t):
    return tuple(a + (b - a) * t for a, b in zip(c1, c2))


def scale(c, f):
    return tuple(min(255.0, max(0.0, v * f)) for v in c)


# ---------------------------------------------------------------------------
# Shapes
# ---------------------------------------------------------------------------


def circle(cx, cy, r):
    r2 = r * r
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r2


def annulus(cx, cy, r_in, r_out):
    a, b = r_in * r_in, r_out * r_out
    return lambda x, y: a <= (x - cx) ** 2 + (y - cy) ** 2 <= b


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def polygon(points):
    """Even-odd point-in-polygon test."""
    pts = list(points)

    def inside(x, y):
        hit = False
        n = len(pts)
        for k in range(n):
            xa, ya = pts[k]
            xb, yb = pts[(k + 1) % n]
            if (ya > y) != (yb > y):
                xc = xa + (y - ya) * (xb - xa) / (yb - ya)
                if x < xc:
                    hit = not hit
        return hit

    return inside


def union(shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def shape_box(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return (min(xs), min(ys), max(xs), max(ys))


# ---------------------------------------------------------------------------
# The emblem: a ringed planet
# ---------------------------------------------------------------------------


def _norm(v):
    d = math.sqrt(sum(c * c for c in v))
    return tuple(c / d for c in v)


class RingedPlanet:
    """A banded planet with a flat ring, seen from a little above the ring.

    Screen coordinates run right (x) and down (y); z points to the viewer.
    The ring is tilted by `tilt` degrees on screen and opened by `opening`
    (the ratio of its minor to its major axis).
    """

    def __init__(self, cx, cy, r, ring_in, ring_out, tilt=-16.0, opening=0.30,
                 bands=None, ring_bands=None, detail=True, outline=None):
        self.cx, self.cy, self.r = cx, cy, r
        self.ring_in, self.ring_out = ring_in, ring_out
        self.cos_t = math.cos(math.radians(tilt))
        self.sin_t = math.sin(math.radians(tilt))
        self.k = opening
        cos_e = math.sqrt(1.0 - opening * opening)
        # planet axis in screen space (before the tilt): up and toward the viewer
        self.axis = (0.0, -cos_e, opening)
        self.light = _norm((-0.55, -0.65, 0.75))
        self.half = _norm((self.light[0], self.light[1], self.light[2] + 1.0))
        self.bands = bands or BLUE_BANDS
        self.ring_bands = ring_bands or GREY_RING
        self.detail = detail
        self.outline = outline

    # local frame: rotate screen offsets by -tilt so that the ring lies along u
    def _local(self, x, y):
        dx, dy = x - self.cx, y - self.cy
        u = dx * self.cos_t + dy * self.sin_t
        v = -dx * self.sin_t + dy * self.cos_t
        return u, v

    def ring_radius(self, x, y):
        u, v = self._local(x, y)
        return math.sqrt(u * u + (v / self.k) ** 2), v

    def in_ring(self, x, y):
        rho, _ = self.ring_radius(x, y)
        return self.ring_in <= rho <= self.ring_out

    def in_front_ring(self, x, y):
        rho, v = self.ring_radius(x, y)
        return v > 0.0 and self.ring_in <= rho <= self.ring_out

    def in_planet(self, x, y):
        return (x - self.cx) ** 2 + (y - self.cy) ** 2 <= self.r * self.r

    def box(self):
        m = self.ring_out + 1
        return (self.cx - m, self.cy - m, self.cx + m, self.cy + m)

    def _ring_hit(self, p):
        """Does a ray from p (local 3-D point) toward the light cross the ring?"""
        a = self.axis
        ld = self.light_local
        den = sum(x * y for x, y in zip(ld, a))
        if abs(den) < 1e-9:
            return False
        t = -sum(x * y for x, y in zip(p, a)) / den
        if t <= 0:
            return False
        q = [p[i] + ld[i] * t for i in range(3)]
        d = math.sqrt(sum(c * c for c in q))
        return self.ring_in <= d <= self.ring_out

    @property
    def light_local(self):
        lx, ly, lz = self.light
        return (lx * self.cos_t + ly * self.sin_t,
                -lx * self.sin_t + ly * self.cos_t, lz)

    def planet_shade(self, x, y):
        u, v = self._local(x, y)
        r = self.r
        w = math.sqrt(max(0.0, r * r - u * u - v * v))
        n = (u / r, v / r, w / r)
        ld = self.light_local
        diffuse = max(0.0, sum(a * b for a, b in zip(n, ld)))
        # latitude against the planet's own axis gives curved bands
        lat = sum(a * b for a, b in zip(n, self.axis))
        base = band_colour(self.bands, lat)
        c = scale(base, 0.30 + 0.85 * diffuse)
        if self.detail and self._ring_hit((u, v, w)):
            c = scale(c, 0.55)
        # soft highlight
        hl = max(0.0, sum(a * b for a, b in zip(n, self.half_local)))
        c = mix(c, (255, 255, 255), 0.45 * hl ** 24)
        if self.outline and r - math.sqrt(u * u + v * v) < self.outline[1]:
            c = self.outline[0]
        return c

    @property
    def half_local(self):
        hx, hy, hz = self.half
        return (hx * self.cos_t + hy * self.sin_t,
                -hx * self.sin_t + hy * self.cos_t, hz)

    def ring_shade(self, x, y):
        rho, v = self.ring_radius(x, y)
        t = (rho - self.ring_in) / (self.ring_out - self.ring_in)
        c = band_colour(self.ring_bands, 2.0 * t - 1.0)
        u, _ = self._local(x, y)
        # a little lighter on the lit (left) side
        c = scale(c, 1.0 - 0.12 * (u / self.ring_out))
        if self.detail and v > 0.0:
            # the planet's shadow falls on the near ring away from the light
            z = v * math.sqrt(1.0 - self.k ** 2) / self.k
            p = (u, v, z)
            ld = self.light_local
            # closest approach of the ray p + s*ld to the centre
            s = -sum(a * b for a, b in zip(p, ld))
            if s > 0:
                q = [p[i] + ld[i] * s for i in range(3)]
                if sum(c2 * c2 for c2 in q) < self.r * self.r:
                    c = scale(c, 0.55)
        return c

    def draw(self, canvas):
        b = self.box()
        canvas.fill(self.in_ring, self.ring_shade, b)
        canvas.fill(self.in_planet, self.planet_shade, b)
        canvas.fill(self.in_front_ring, self.ring_shade, b)


def band_colour(bands, t):
    """Piecewise linear colour ramp; bands is a list of (t, rgb), t in -1..1."""
    if t <= bands[0][0]:
        return bands[0][1]
    for (t0, c0), (t1, c1) in zip(bands, bands[1:]):
        if t <= t1:
            return mix(c0, c1, (t - t0) / (t1 - t0))
    return bands[-1][1]


# latitude bands of the blue planet, from the south pole (-1) to the north (1)
BLUE_BANDS = [
    (-1.00, (40, 80, 170)),
    (-0.55, (58, 110, 210)),
    (-0.35, (92, 150, 235)),
    (-0.20, (60, 118, 222)),
    (0.05, (104, 164, 242)),
    (0.25, (70, 128, 228)),
    (0.45, (110, 170, 245)),
    (0.70, (76, 132, 226)),
    (1.00, (96, 150, 232)),
]

# grey ring from its inner edge (-1) to its outer edge (1), with a dark gap
GREY_RING = [
    (-1.00, (150, 150, 158)),
    (-0.40, (196, 196, 204)),
    (0.18, (214, 214, 220)),
    (0.26, (120, 120, 128)),
    (0.36, (120, 120, 128)),
    (0.44, (186, 186, 194)),
    (1.00, (160, 160, 168)),
]

# a plainer, darker ring that still reads on white at icon size
PLAIN_RING = [
    (-1.00, (112, 112, 122)),
    (-0.50, (168, 168, 178)),
    (0.40, (182, 182, 192)),
    (1.00, (108, 108, 118)),
]


# ---------------------------------------------------------------------------
# Lettering
# ---------------------------------------------------------------------------

# 5x7 bitmap font (lowercase letters with descenders use two rows more).
FONT = {
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"],
    "H": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "I": ["###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"],
    "J": ["..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "N": ["#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "Q": [".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "W": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."],
    "X": ["#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"],
    "Y": ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
    "Z": ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
    "a": [".....", ".....", ".###.", "....#", ".####", "#...#", ".####"],
    "b": ["#....", "#....", "####.", "#...#", "#...#", "#...#", "####."],
    "c": [".....", ".....", ".###.", "#....", "#....", "#...#", ".###."],
    "d": ["....#", "....#", ".####", "#...#", "#...#", "#...#", ".####"],
    "e": [".....", ".....", ".###.", "#...#", "#####", "#....", ".###."],
    "f": ["..##", ".#..", ".#..", "###.", ".#..", ".#..", ".#.."],
    "g": [".....", ".....", ".####", "#...#", "#...#", ".####", "....#", ".###."],
    "h": ["#....", "#....", "#.##.", "##..#", "#...#", "#...#", "#...#"],
    "i": [".#.", "...", "##.", ".#.", ".#.", ".#.", "###"],
    "j": ["...#", "....", "..##", "...#", "...#", "...#", "...#", "#..#", ".##."],
    "k": ["#...", "#...", "#..#", "#.#.", "##..", "#.#.", "#..#"],
    "l": ["##.", ".#.", ".#.", ".#.", ".#.", ".#.", "###"],
    "m": [".....", ".....", "##.#.", "#.#.#", "#.#.#", "#...#", "#...#"],
    "n": [".....", ".....", "#.##.", "##..#", "#...#", "#...#", "#...#"],
    "o": [".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."],
    "p": [".....", ".....", "####.", "#...#", "#...#", "####.", "#....", "#...."],
    "q": [".....", ".....", ".####", "#...#", "#...#", ".####", "....#", "....#"],
    "r": [".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."],
    "s": [".....", ".....", ".####", "#....", ".###.", "....#", "####."],
    "t": [".#..", ".#..", "###.", ".#..", ".#..", ".#..", "..##"],
    "u": [".....", ".....", "#...#", "#...#", "#...#", "#..##", ".##.#"],
    "v": [".....", ".....", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "w": [".....", ".....", "#...#", "#...#", "#.#.#", "#.#.#", ".#.#."],
    "x": [".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#"],
    "y": [".....", ".....", "#...#", "#...#", "#...#", ".####", "....#", ".###."],
    "z": [".....", ".....", "#####", "...#.", "..#..", ".#...", "#####"],
    "0": [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "2": [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    "3": ["#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."],
    "4": ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    "5": ["#####", "#....", "####.", "....#", "....#", "#...#", ".###."],
    "6": ["..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."],
    "7": ["#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."],
    "8": [".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."],
    "9": [".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."],
    ".": [".", ".", ".", ".", ".", ".", "#"],
    ",": ["..", "..", "..", "..", "..", ".#", ".#", "#."],
    ":": [".", ".", "#", ".", ".", "#", "."],
    "-": ["....", "....", "....", "####", "....", "....", "...."],
    " ": ["...", "...", "...", "...", "...", "...", "..."],
}


def text_width(text, px=1, spacing=1):
    widths = [len(FONT[ch][0]) for ch in text]
    return (sum(widths) + spacing * (len(widths) - 1)) * px


def draw_text(canvas, text, x, y, colour, px=1, spacing=1):
    """Bitmap text with its top-left corner at (x, y), each font dot px by px."""
    for ch in text:
        glyph = FONT[ch]
        for row, line in enumerate(glyph):
            for col, dot in enumerate(line):
                if dot == "#":
                    for dy in range(px):
                        for dx in range(px):
                            canvas.set_pixel(x + col * px + dx, y + row * px + dy, colour)
        x += (len(glyph[0]) + spacing) * px


def block_letter(ch, x, y, w, h, t):
    """Plain block capitals built from bars of thickness t in a w by h box.

    Returns a list of shapes (inside-tests) and their common bounding box.
    """
    mid = round((h - t) / 2)  # top of the middle bar
    X0, X1, Y0, Y1 = x, x + w, y, y + h

    def r(a, b, c, d):
        return rect(x + a, y + b, x + c, y + d)

    top = r(0, 0, w, t)
    bottom = r(0, h - t, w, h)
    middle = r(0, mid, w, mid + t)
    left = r(0, 0, t, h)
    right = r(w - t, 0, w, h)
    if ch == "S":
        parts = [top, r(0, 0, t, mid + t), middle, r(w - t, mid, w, h), bottom]
    elif ch == "A":
        parts = [top, left, right, middle]
    elif ch == "T":
        c = round((w - t) / 2)
        parts = [top, r(c, 0, c + t, h)]
    elif ch == "U":
        parts = [left, right, bottom]
    elif ch == "R":
        leg = polygon([(x + w - t - round(t * 0.9), y + mid + t), (x + w - round(t * 0.9), y + mid + t),
                       (x + w, y + h), (x + w - t, y + h)])
        parts = [left, top, r(w - t, 0, w, mid + t), r(0, mid, w - t, mid + t), leg,
                 r(w - t - round(t * 0.9), mid, w - round(t * 0.9), mid + t)]
    elif ch == "N":
        dx = t * 1.15
        diag = polygon([(x + t - dx, y), (x + t, y), (x + w - t + dx, y + h), (x + w - t, y + h)])
        parts = [left, right, lambda px, py, d=diag: X0 + t <= px < X1 - t and d(px, py)]
    else:
        raise ValueError("no block letter for %r" % ch)
    return parts, (X0, Y0, X1, Y1)


def draw_block_text(canvas, text, x, y, w, h, t, gap, colour):
    for ch in text:
        parts, box = block_letter(ch, x, y, w, h, t)
        canvas.fill(union(parts), colour, box)
        x += w + gap


def block_text_width(text, w, gap):
    return len(text) * w + (len(text) - 1) * gap


def vertical_gradient(y0, y1, top, bottom):
    return lambda x, y: mix(top, bottom, min(1.0, max(0.0, (y - y0) / (y1 - y0))))


# ---------------------------------------------------------------------------
# The pictures
# ---------------------------------------------------------------------------

TITLE_TOP = (70, 140, 235)
TITLE_BOTTOM = (20, 50, 140)
INK = (30, 45, 90)


def draw_splash():
    c = Canvas(170, 112, samples=4)
    RingedPlanet(85, 32, 21, 29, 48, tilt=-16, opening=0.30).draw(c)

    # the console's name in block capitals
    w, h, t, gap = 12, 16, 3, 3
    tw = block_text_width("SATURN", w, gap)
    x = (170 - tw) // 2
    draw_block_text(c, "SATURN", x, 61, w, h, t, gap, vertical_gradient(61, 77, TITLE_TOP, TITLE_BOTTOM))

    # a thin rule, then the product name and its short version
    c.fill(rect(x, 82, x + tw, 83), (150, 170, 210))
    name_w = text_width("Palvo", px=2)
    ver_w = text_width("v0.07")
    gx = (170 - (name_w + 6 + ver_w)) // 2
    draw_text(c, "Palvo", gx, 88, INK, px=2)
    draw_text(c, "v0.07", gx + name_w + 6, 95, (90, 100, 130))
    return c


def draw_about_logo():
    c = Canvas(176, 176, samples=4)
    # planet from row 12 to row 81: centre 47, radius 35
    RingedPlanet(88, 47, 35, 48, 84, tilt=-14, opening=0.30).draw(c)

    # the console's name from row 103 to row 154, inside the columns the About text covers
    w, h, t, gap = 22, 52, 8, 4
    tw = block_text_width("SATURN", w, gap)
    x = (176 - tw) // 2
    draw_block_text(c, "SATURN", x, 103, w, h, t, gap, vertical_gradient(103, 155, TITLE_TOP, TITLE_BOTTOM))
    return c


def rainbow(h):
    """Hue 0..1 to a saturated RGB."""
    h = (h % 1.0) * 6.0
    k = int(h)
    f = h - k
    q = 1.0 - f
    return [(1, f, 0), (q, 1, 0), (0, 1, f), (0, q, 1), (f, 0, 1), (1, 0, q)][k]


def draw_disc_in():
    c = Canvas(58, 58, samples=4)
    cx = cy = 29.0
    r_out, r_rim, r_hub, r_hole = 27.5, 25.5, 9.0, 3.0
    gold_light, gold_dark = (252, 218, 110), (196, 140, 30)

    def surface(x, y):
        dx, dy = x - cx, y - cy
        d = math.hypot(dx, dy)
        ang = math.atan2(dy, dx)
        # a gold face, lighter toward the upper left
        g = mix(gold_light, gold_dark, min(1.0, max(0.0, 0.5 + (dx + dy) / (2.6 * r_rim))))
        # two opposite rainbow reflections, their hue changing with the radius
        w = max(0.0, math.cos(2.0 * (ang - math.radians(-40)))) ** 3
        hue = 0.85 - 0.85 * (d - r_hub) / (r_rim - r_hub)
        rb = tuple(80 + 175 * v for v in rainbow(hue))
        col = mix(g, rb, 0.8 * w)
        # a faint sheen across the other diagonal
        s = max(0.0, math.cos(2.0 * (ang - math.radians(50)))) ** 10
        return mix(col, (255, 245, 210), 0.25 * s)

    def rim(x, y):
        dx, dy = x - cx, y - cy
        return mix((215, 215, 222), (120, 120, 128), min(1.0, max(0.0, 0.5 + (dx + dy) / (2.0 * r_out))))

    def hub(x, y):
        dx, dy = x - cx, y - cy
        return mix((250, 250, 252), (200, 200, 208), min(1.0, max(0.0, 0.5 + (dx + dy) / (2.0 * r_hub))))

    c.fill(annulus(cx, cy, r_rim - 0.5, r_out), rim)
    c.fill(annulus(cx, cy, r_hub, r_rim), surface)
    c.fill(annulus(cx, cy, r_hole, r_hub), hub)
    # a fine grey ring where the hub meets the data area
    c.fill(annulus(cx, cy, r_hub - 0.2, r_hub + 0.8), (170, 150, 110))
    c.fill(annulus(cx, cy, r_hole, r_hole + 0.9), (150, 150, 158))
    return c


def draw_no_disc():
    c = Canvas(58, 58, samples=4)
    cx = cy = 28.5
    light, dark = (208, 208, 208), (60, 60, 60)
    width = 1.2
    # engraved outline: the dark line, with its light edge one pixel down-right
    for r in (26.5, 9.0, 3.0):
        c.fill(annulus(cx + 1, cy + 1, r - width / 2, r + width / 2), light)
        c.fill(annulus(cx, cy, r - width / 2, r + width / 2), dark)
    return c


def draw_icon_planet(size, samples, detail):
    c = Canvas(size, size, samples=samples)
    s = size / 32.0
    RingedPlanet(16 * s, 16 * s, 9.8 * s, 12.0 * s, 15.8 * s, tilt=-22, opening=0.38,
                 ring_bands=GREY_RING if detail else PLAIN_RING, detail=detail).draw(c)
    return c


# ---------------------------------------------------------------------------
# Colour reduction
# ---------------------------------------------------------------------------


def median_cut(counts, n):
    """Reduce {rgb: count} to at most n colours by median cut."""
    boxes = [list(counts.items())]
    while len(boxes) < n:
        best, best_score = None, 0
        for bi, box in enumerate(boxes):
            if len(box) < 2:
                continue
            score = 0
            for ch in range(3):
                vals = [c[ch] for c, _ in box]
                score = max(score, (max(vals) - min(vals)))
            score *= math.sqrt(sum(k for _, k in box))
            if score > best_score:
                best, best_score = bi, score
        if best is None:
            break
        box = boxes.pop(best)
        ranges = []
        for ch in range(3):
            vals = [c[ch] for c, _ in box]
            ranges.append(max(vals) - min(vals))
        ch = ranges.index(max(ranges))
        box.sort(key=lambda e: (e[0][ch], e[0]))
        total = sum(k for _, k in box)
        acc, cut = 0, 1
        for idx, (_, k) in enumerate(box):
            acc += k
            if acc >= total / 2:
                cut = max(1, min(len(box) - 1, idx + 1))
                break
        boxes.append(box[:cut])
        boxes.append(box[cut:])
    palette = []
    for box in boxes:
        total = sum(k for _, k in box)
        palette.append(tuple(int(round(sum(c[ch] * k for c, k in box) / total)) for ch in range(3)))
    return palette


def quantise(rows, size, fixed):
    """Indexed rows and a palette of `size` entries; fixed colours come first
    and are kept exact (the background stays pure)."""
    counts = {}
    for row in rows:
        for c in row:
            if c not in fixed:
                counts[c] = counts.get(c, 0) + 1
    free = size - len(fixed)
    if len(counts) <= free:
        palette = list(fixed) + sorted(counts)
    else:
        palette = list(fixed) + sorted(median_cut(counts, free))
    lookup = {}

    def nearest(c):
        if c in lookup:
            return lookup[c]
        best, bd = 0, None
        for idx, p in enumerate(palette):
            d = 2 * (c[0] - p[0]) ** 2 + 4 * (c[1] - p[1]) ** 2 + 3 * (c[2] - p[2]) ** 2
            if bd is None or d < bd:
                best, bd = idx, d
        lookup[c] = best
        return best

    indexed = [[nearest(c) for c in row] for row in rows]
    while len(palette) < size:
        palette.append((0, 0, 0))
    return indexed, palette


# ---------------------------------------------------------------------------
# File writers
# ---------------------------------------------------------------------------

PELS_PER_METRE = 3780  # 96 dots per inch


def _bmp(width, height, bpp, palette, pixel_bytes):
    row_bytes = ((width * bpp + 31) // 32) * 4
    image_size = row_bytes * height
    pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    offset = 14 + 40 + len(pal)
    header = struct.pack("<2sIHHI", b"BM", offset + image_size, 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bpp, 0, image_size,
                       PELS_PER_METRE, PELS_PER_METRE, len(palette), 0)
    body = bytearray()
    for row in reversed(pixel_bytes):  # BMP rows run bottom-up
        body += row + b"\0" * (row_bytes - len(row))
    return header + info + pal + bytes(body)


def bmp24(rows):
    data = [bytes(v for r, g, b in row for v in (b, g, r)) for row in rows]
    return _bmp(len(rows[0]), len(rows), 24, [], data)


def bmp8(indexed, palette):
    return _bmp(len(indexed[0]), len(indexed), 8, palette, [bytes(row) for row in indexed])


def bmp4(indexed, palette):
    data = []
    for row in indexed:
        padded = list(row) + [0] * (len(row) % 2)
        data.append(bytes((padded[k] << 4) | padded[k + 1] for k in range(0, len(padded), 2)))
    return _bmp(len(indexed[0]), len(indexed), 4, palette, data)


def png(rows, alpha):
    """A PNG of RGB or RGBA rows (8 bits a channel, no interlace)."""
    height, width = len(rows), len(rows[0])
    raw = bytearray()
    for row in rows:
        raw.append(0)  # filter: none
        for px in row:
            raw += bytes(px[:4] if alpha else px[:3])

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def enlarge(rows, factor):
    out = []
    for row in rows:
        wide = [px for px in row for _ in range(factor)]
        out.extend([wide] * factor)
    return out


# ---------------------------------------------------------------------------


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.normpath(os.path.join(here, "..", "..", "src", "assets"))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=default_out, help="folder for the pictures (default: src/assets)")
    ap.add_argument("--preview", help="also write 4x enlarged PNG previews into this folder")
    args = ap.parse_args()

    outputs = {}  # name -> (file bytes, RGB rows as stored, for the preview)

    def indexed_bmp(name, canvas, colours, writer):
        rows = canvas.flatten(WHITE)
        idx, pal = quantise(rows, colours, [WHITE])
        outputs[name] = (writer(idx, pal), [[pal[i] for i in row] for row in idx])

    indexed_bmp("splash.bmp", draw_splash(), 256, bmp8)
    indexed_bmp("about-logo.bmp", draw_about_logo(), 256, bmp8)
    indexed_bmp("palvo-icon.bmp", draw_icon_planet(32, 6, detail=False), 16, bmp4)
    for name, canvas in (("disc-in.bmp", draw_disc_in()), ("no-disc.bmp", draw_no_disc())):
        rows = canvas.flatten(STRIP_GREY)
        outputs[name] = (bmp24(rows), rows)
    big = draw_icon_planet(256, 3, detail=True).rgba()
    outputs["palvo-256.png"] = (png(big, alpha=True), big)
    # The desktop's icon theme takes PNGs only; the small one is the window icon's drawing
    # with its true colours and a clear background instead of 16 colours on white.
    small = draw_icon_planet(32, 6, detail=False).rgba()
    outputs["palvo-32.png"] = (png(small, alpha=True), small)

    os.makedirs(args.out, exist_ok=True)
    for name, (data, _) in outputs.items():
        with open(os.path.join(args.out, name), "wb") as f:
            f.write(data)
        print("wrote", os.path.join(args.out, name), len(data), "bytes")

    if args.preview:
        os.makedirs(args.preview, exist_ok=True)
        for name, (_, rows) in outputs.items():
            factor = 1 if name.endswith(".png") else 4
            alpha = len(rows[0][0]) == 4
            path = os.path.join(args.preview, os.path.splitext(name)[0] + "-x%d.png" % factor)
            with open(path, "wb") as f:
                f.write(png(enlarge(rows, factor), alpha))


if __name__ == "__main__":
    main()
