#!/usr/bin/python3
# Draws the toolbar and menu pictures into PNG sheets: every image of the
# toolbar image table at 24 and 16 pixels (one row, in table order), and the
# line-style, line-width and arrow-style strips of the drop-down menus.
# Run with the Debian interpreter (python3-pil): /usr/bin/python3 make_icons.py
import os
import re

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
S = 4            # drawing scale: pictures are drawn on a 96-pixel grid of 24 units
N = 24 * S

INK = (40, 40, 48)
BLUE = (40, 100, 200)
LBLUE = (150, 190, 240)
GREEN = (40, 150, 60)
RED = (210, 50, 40)
ORANGE = (235, 140, 30)
YELLOW = (250, 210, 60)
PAPER = (255, 255, 255)
GREY = (150, 150, 160)
LGREY = (215, 215, 222)
PURPLE = (130, 70, 180)
BROWN = (150, 100, 50)
TEAL = (30, 150, 150)


class Pic:
    def __init__(self):
        self.img = Image.new("RGBA", (N, N), (0, 0, 0, 0))
        self.d = ImageDraw.Draw(self.img)

    @staticmethod
    def p(pts):
        return [(x * S, y * S) for x, y in pts]

    def rect(self, x0, y0, x1, y1, fill=None, outline=INK, w=1.0):
        self.d.rectangle([x0 * S, y0 * S, x1 * S, y1 * S], fill=fill, outline=outline, width=int(w * S) if outline else 0)

    def ellipse(self, x0, y0, x1, y1, fill=None, outline=INK, w=1.0):
        self.d.ellipse([x0 * S, y0 * S, x1 * S, y1 * S], fill=fill, outline=outline, width=int(w * S) if outline else 0)

    def line(self, pts, color=INK, w=1.5):
        self.d.line(self.p(pts), fill=color, width=int(w * S), joint="curve")

    def poly(self, pts, fill=None, outline=INK, w=1.0):
        self.d.polygon(self.p(pts), fill=fill, outline=outline if outline else None, width=int(w * S) if outline else 0)

    def arc(self, x0, y0, x1, y1, a0, a1, color=INK, w=1.5):
        self.d.arc([x0 * S, y0 * S, x1 * S, y1 * S], a0, a1, fill=color, width=int(w * S))

    def text(self, x, y, s, color=INK, size=10):
        # Letters drawn as strokes so that no font is needed.
        glyphs = LETTERS
        cx = x
        for ch in s:
            for stroke in glyphs.get(ch, []):
                self.line([(cx + a * size / 10, y + b * size / 10) for a, b in stroke], color, max(1.2, size / 6))
            cx += size * 0.75

    def arrow(self, x0, y0, x1, y1, color=INK, w=1.5, head=3.5):
        import math
        self.line([(x0, y0), (x1, y1)], color, w)
        a = math.atan2(y1 - y0, x1 - x0)
        l, r = a + 2.6, a - 2.6
        self.poly([(x1, y1), (x1 + head * math.cos(l), y1 + head * math.sin(l)),
                   (x1 + head * math.cos(r), y1 + head * math.sin(r))], fill=color, outline=None)

    def result(self, size):
        return self.img.resize((size, size), Image.LANCZOS)


# Stroke letters on a 10-unit box (x 0..6, y 0..10).
LETTERS = {
    "A": [[(0, 10), (3, 0), (6, 10)], [(1, 6.5), (5, 6.5)]],
    "B": [[(0, 0), (0, 10), (4, 10), (6, 8), (4, 5), (0, 5)], [(0, 0), (4, 0), (5.5, 2.5), (4, 5)]],
    "I": [[(3, 0), (3, 10)], [(1, 0), (5, 0)], [(1, 10), (5, 10)]],
    "U": [[(0, 0), (0, 8), (2, 10), (4, 10), (6, 8), (6, 0)]],
    "D": [[(0, 0), (0, 10), (3, 10), (6, 7), (6, 3), (3, 0), (0, 0)]],
    "P": [[(0, 10), (0, 0), (4, 0), (6, 2.5), (4, 5), (0, 5)]],
    "F": [[(6, 0), (0, 0), (0, 10)], [(0, 5), (4, 5)]],
    "0": [[(1, 0), (5, 0), (6, 2), (6, 8), (5, 10), (1, 10), (0, 8), (0, 2), (1, 0)]],
    "1": [[(1, 2), (3, 0), (3, 10)]],
    "2": [[(0, 2), (2, 0), (5, 0), (6, 2), (0, 10), (6, 10)]],
    "3": [[(0, 0), (6, 0), (3, 4), (6, 7), (4, 10), (0, 10)]],
    "4": [[(5, 10), (5, 0), (0, 7), (6, 7)]],
    "5": [[(6, 0), (0, 0), (0, 4), (4, 4), (6, 6), (6, 8), (4, 10), (0, 10)]],
    "6": [[(5, 0), (1, 3), (0, 6), (0, 8), (2, 10), (4, 10), (6, 8), (6, 6), (4, 5), (0, 6)]],
    "7": [[(0, 0), (6, 0), (2, 10)]],
    "8": [[(3, 5), (0, 3), (1, 0), (5, 0), (6, 3), (3, 5), (0, 7), (1, 10), (5, 10), (6, 7), (3, 5)]],
    "9": [[(6, 4), (4, 5), (2, 5), (0, 3), (1, 0), (5, 0), (6, 2), (6, 5), (5, 8), (1, 10)]],
    "X": [[(0, 0), (6, 10)], [(6, 0), (0, 10)]],
    "Y": [[(0, 0), (3, 5), (6, 0)], [(3, 5), (3, 10)]],
    "Z": [[(0, 0), (6, 0), (0, 10), (6, 10)]],
    "T": [[(0, 0), (6, 0)], [(3, 0), (3, 10)]],
    "W": [[(0, 0), (1.5, 10), (3, 4), (4.5, 10), (6, 0)]],
    "N": [[(0, 10), (0, 0), (6, 10), (6, 0)]],
    "M": [[(0, 10), (0, 0), (3, 6), (6, 0), (6, 10)]],
    "?": [[(0, 2), (2, 0), (4, 0), (6, 2), (3, 5), (3, 7)], [(3, 9), (3, 10)]],
    "+": [[(0, 5), (6, 5)], [(3, 2), (3, 8)]],
    "-": [[(0, 5), (6, 5)]],
    "#": [[(2, 0), (1, 10)], [(5, 0), (4, 10)], [(0, 3.5), (6, 3.5)], [(0, 6.5), (6, 6.5)]],
}


# ---- building blocks ------------------------------------------------------------------

def page(c, x0=4, y0=2, x1=17, y1=21, fill=PAPER):
    c.poly([(x0, y0), (x1 - 4, y0), (x1, y0 + 4), (x1, y1), (x0, y1)], fill=fill)
    c.line([(x1 - 4, y0), (x1 - 4, y0 + 4), (x1, y0 + 4)], INK, 1)


def page_lines(c, x0=6, x1=14, y0=9, n=4):
    for i in range(n):
        c.line([(x0, y0 + i * 2.6), (x1, y0 + i * 2.6)], GREY, 1)


def folder(c, fill=YELLOW):
    c.poly([(2, 6), (8, 6), (10, 8), (21, 8), (21, 19), (2, 19)], fill=fill)
    c.poly([(2, 19), (5, 11), (23, 11), (21, 19)], fill=(255, 230, 120))


def printer(c):
    c.rect(6, 3, 17, 10, fill=PAPER)
    c.rect(2, 9, 21, 17, fill=LGREY)
    c.rect(6, 14, 17, 21, fill=PAPER)
    c.line([(8, 17), (15, 17)], GREY, 1)
    c.ellipse(17, 11, 19, 13, fill=GREEN, outline=None)


def magnifier(c, x=9, y=9, r=6, sign=None):
    c.line([(x + r * 0.7, y + r * 0.7), (x + r * 0.7 + 6, y + r * 0.7 + 6)], BROWN, 3)
    c.ellipse(x - r, y - r, x + r, y + r, fill=(225, 240, 255), outline=INK, w=1.5)
    if sign in ("+", "-"):
        c.line([(x - 3, y), (x + 3, y)], INK, 1.5)
        if sign == "+":
            c.line([(x, y - 3), (x, y + 3)], INK, 1.5)


def hand(c):
    # Four-way move arrows.
    c.arrow(12, 12, 12, 2, INK)
    c.arrow(12, 12, 12, 22, INK)
    c.arrow(12, 12, 2, 12, INK)
    c.arrow(12, 12, 22, 12, INK)


def rotate(c, cw=True, color=BLUE):
    c.arc(4, 4, 20, 20, 200, 470 if False else 110 + 360 if False else 110, color, 2)
    if cw:
        c.arc(4, 4, 20, 20, -150, 120, color, 2)
        c.poly([(17, 19), (11, 21), (15, 15)], fill=color, outline=None)
    else:
        c.arc(4, 4, 20, 20, 60, 330, color, 2)
        c.poly([(7, 19), (13, 21), (9, 15)], fill=color, outline=None)


def flip(c, horizontal=True):
    if horizontal:
        c.poly([(3, 4), (10, 12), (3, 20)], fill=LBLUE)
        c.poly([(21, 4), (14, 12), (21, 20)], fill=None)
        c.line([(12, 2), (12, 22)], RED, 1)
    else:
        c.poly([(4, 3), (12, 10), (20, 3)], fill=LBLUE)
        c.poly([(4, 21), (12, 14), (20, 21)], fill=None)
        c.line([(2, 12), (22, 12)], RED, 1)


def layers(c, n=3, color=LBLUE):
    for i in range(n):
        y = 14 - i * 4
        c.poly([(2, y + 2), (12, y - 2), (22, y + 2), (12, y + 6)], fill=color if i == n - 1 else PAPER)


def cube(c, fill=LBLUE, wire=False):
    f = None if wire else fill
    c.poly([(4, 8), (12, 4), (20, 8), (12, 12)], fill=None if wire else (200, 225, 250))
    c.poly([(4, 8), (12, 12), (12, 21), (4, 17)], fill=f)
    c.poly([(12, 12), (20, 8), (20, 17), (12, 21)], fill=None if wire else (90, 140, 210))
    if wire:
        c.line([(4, 17), (12, 13), (20, 17)], GREY, 1)
        c.line([(12, 4), (12, 13)], GREY, 1)


def badge(c, kind, color=None):
    # A small sign in the lower right corner.
    if kind == "+":
        c.ellipse(14, 14, 23, 23, fill=color or GREEN, outline=None)
        c.line([(16, 18.5), (21, 18.5)], PAPER, 1.5)
        c.line([(18.5, 16), (18.5, 21)], PAPER, 1.5)
    elif kind == "x":
        c.ellipse(14, 14, 23, 23, fill=color or RED, outline=None)
        c.line([(16.5, 16.5), (20.5, 20.5)], PAPER, 1.5)
        c.line([(20.5, 16.5), (16.5, 20.5)], PAPER, 1.5)
    elif kind == "check":
        c.line([(14, 18), (17, 21), (23, 13)], color or GREEN, 2.5)
    elif kind == "arrow":
        c.arrow(13, 21, 22, 14, color or GREEN, 2, 4)
    elif kind == "save":
        c.rect(14, 13, 23, 22, fill=color or BLUE, outline=INK)
        c.rect(16, 13, 21, 16, fill=PAPER, outline=None)
    elif kind == "star":
        c.poly([(18.5, 12), (20, 16.5), (23, 16.5), (20.5, 19), (21.5, 23), (18.5, 20.5), (15.5, 23), (16.5, 19),
                (14, 16.5), (17, 16.5)], fill=color or YELLOW)
    elif kind == "3":
        c.rect(13, 14, 23, 23, fill=PAPER, outline=INK)
        c.text(14.5, 15.5, "3D", color or BLUE, 6)


def ruler(c, color=YELLOW):
    c.poly([(2, 16), (16, 2), (22, 8), (8, 22)], fill=color)
    for i in range(1, 6):
        x, y = 2 + i * 2.4, 16 - i * 2.4
        c.line([(x + 1.2, y + 1.2), (x + 2.8, y + 2.8)], INK, 1)


def text_a(c, color=INK):
    c.text(7, 4, "A", color, 16)


def note(c):
    c.poly([(3, 3), (21, 3), (21, 15), (15, 21), (3, 21)], fill=(255, 240, 140))
    c.poly([(15, 21), (15, 15), (21, 15)], fill=(230, 200, 90))
    page_lines(c, 6, 17, 7, 3)


def leader(c, color=RED):
    c.rect(11, 3, 22, 11, fill=PAPER)
    c.line([(13, 7), (20, 7)], GREY, 1)
    c.arrow(11, 9, 2, 21, color, 1.5, 4)


def link(c, color=BLUE):
    c.ellipse(2, 8, 13, 16, outline=color, w=2)
    c.ellipse(11, 8, 22, 16, outline=color, w=2)


def eye(c):
    c.poly([(2, 12), (7, 7), (12, 6), (17, 7), (22, 12), (17, 17), (12, 18), (7, 17)], fill=PAPER)
    c.ellipse(9, 9, 15, 15, fill=BLUE, outline=None)
    c.ellipse(11, 11, 13, 13, fill=INK, outline=None)


def bulb(c):
    c.ellipse(6, 2, 18, 14, fill=YELLOW)
    c.rect(9, 14, 15, 19, fill=LGREY)
    c.line([(9, 16.5), (15, 16.5)], INK, 1)
    c.rect(10, 19, 14, 21, fill=INK, outline=None)


def pencil(c, color=ORANGE):
    c.poly([(4, 20), (5, 15), (17, 3), (21, 7), (9, 19)], fill=color)
    c.poly([(4, 20), (5, 15), (9, 19)], fill=PAPER)
    c.line([(4, 20), (5.5, 18.5)], INK, 1.5)


def monitor(c, fill=LBLUE):
    c.rect(2, 3, 22, 17, fill=PAPER)
    c.rect(4, 5, 20, 15, fill=fill, outline=None)
    c.line([(12, 17), (12, 20)], INK, 1.5)
    c.line([(7, 21), (17, 21)], INK, 1.5)


def chip(c):
    c.rect(6, 6, 18, 18, fill=(60, 60, 70))
    for i in range(4):
        p = 7.5 + i * 3
        c.line([(p, 2), (p, 6)], GREY, 1.2)
        c.line([(p, 18), (p, 22)], GREY, 1.2)
        c.line([(2, p), (6, p)], GREY, 1.2)
        c.line([(18, p), (22, p)], GREY, 1.2)


def axes(c):
    c.arrow(5, 19, 5, 3, GREEN, 1.5)
    c.arrow(5, 19, 21, 19, RED, 1.5)
    c.arrow(5, 19, 15, 10, BLUE, 1.5)


def envelope(c):
    c.rect(2, 6, 22, 19, fill=PAPER)
    c.line([(2, 6), (12, 14), (22, 6)], INK, 1)


def image_icon(c, invert=False, tone=(130, 180, 230)):
    c.rect(2, 4, 22, 20, fill=(30, 30, 40) if invert else tone)
    c.poly([(3, 19), (9, 11), (13, 16), (16, 13), (21, 19)], fill=(250, 250, 250) if invert else GREEN, outline=None)
    c.ellipse(15, 6, 19, 10, fill=YELLOW, outline=None)


def contrast(c, level):
    # level 0 darkest .. 3 light
    tones = [(40, 40, 50), (100, 100, 110), (170, 170, 180), (235, 235, 240)]
    c.ellipse(3, 3, 21, 21, fill=PAPER)
    c.poly([(12, 3), (12, 21), (10, 20.5), (7, 19), (5, 17), (3.5, 14), (3, 12), (3.5, 9), (5, 7), (7, 5), (10, 3.5)],
           fill=tones[level], outline=None)
    c.ellipse(3, 3, 21, 21)


def gear(c, color=GREY):
    import math
    pts = []
    for i in range(16):
        a = i * math.pi / 8
        r = 10 if i % 2 == 0 else 7.5
        pts.append((12 + r * math.cos(a), 12 + r * math.sin(a)))
    c.poly(pts, fill=color)
    c.ellipse(9, 9, 15, 15, fill=PAPER)


def tree_panel(c):
    c.rect(2, 3, 22, 21, fill=PAPER)
    c.rect(2, 3, 9, 21, fill=LGREY)
    for i in range(4):
        c.line([(3.5 + (i % 2) * 1.5, 6 + i * 4), (7.5, 6 + i * 4)], BLUE, 1.2)


def cloud_shape(c, color=RED):
    for x0, y0, x1, y1 in [(3, 9, 11, 17), (8, 5, 16, 13), (13, 8, 21, 16), (7, 11, 17, 19)]:
        c.ellipse(x0, y0, x1, y1, fill=None, outline=color, w=1.5)


def section(c):
    cube(c)
    c.poly([(1, 14), (15, 6), (23, 10), (9, 18)], fill=(250, 120, 120, 140), outline=RED)


def explode(c):
    c.rect(3, 3, 10, 10, fill=LBLUE)
    c.rect(14, 3, 21, 10, fill=(90, 140, 210))
    c.rect(3, 14, 10, 21, fill=(90, 140, 210))
    c.rect(14, 14, 21, 21, fill=LBLUE)


def sphere(c, fill=LBLUE):
    c.ellipse(3, 3, 21, 21, fill=fill)
    c.ellipse(7, 6, 12, 10, fill=PAPER, outline=None)


def bars(c, widths, color=INK, x0=3, x1=21):
    y = 5
    for w in widths:
        c.line([(x0, y), (x1, y)], color, w)
        y += w + 3


def swatch(c, rgb):
    c.rect(3, 3, 21, 21, fill=rgb)


def bucket(c, color=ORANGE):
    c.poly([(4, 10), (12, 3), (20, 11), (12, 19)], fill=PAPER)
    c.poly([(20, 11), (22, 17), (21, 20), (19, 17)], fill=color, outline=None)
    c.rect(2, 20, 22, 23, fill=color, outline=None)


# ---- pictures by bitmap -----------------------------------------------------------------

def doc_with(badge_kind, color=None, lines=True):
    def f(c):
        page(c)
        if lines:
            page_lines(c)
        badge(c, badge_kind, color)
    return f


def zoom(sign):
    return lambda c: magnifier(c, sign=sign)


def fit(kind):
    def f(c):
        c.rect(3, 3, 21, 21, fill=PAPER, outline=GREY)
        if kind in ("horz", "both"):
            c.arrow(12, 12, 4, 12, BLUE, 1.5, 3)
            c.arrow(12, 12, 20, 12, BLUE, 1.5, 3)
        if kind in ("vert", "both"):
            c.arrow(12, 12, 12, 4, BLUE, 1.5, 3)
            c.arrow(12, 12, 12, 20, BLUE, 1.5, 3)
    return f


def page_nav(direction):
    def f(c):
        page(c, 3, 2, 16, 21)
        if direction == "prev":
            c.poly([(22, 7), (22, 17), (15, 12)], fill=BLUE)
        elif direction == "next":
            c.poly([(15, 7), (15, 17), (22, 12)], fill=BLUE)
        else:
            c.text(6, 9, "#", BLUE, 9)
    return f


def view3d(face):
    def f(c):
        cube(c, wire=True)
        faces = {
            "top": [(4, 8), (12, 4), (20, 8), (12, 12)],
            "front": [(4, 8), (12, 12), (12, 21), (4, 17)],
            "right": [(12, 12), (20, 8), (20, 17), (12, 21)],
            "bottom": [(4, 17), (12, 13), (20, 17), (12, 21)],
            "back": [(12, 4), (20, 8), (20, 17), (12, 13)],
            "left": [(4, 8), (12, 4), (12, 13), (4, 17)],
        }
        if face == "iso":
            cube(c)
            c.line([(12, 12), (12, 21)], ORANGE, 1.5)
            c.line([(4, 8), (12, 12), (20, 8)], ORANGE, 1.5)
        else:
            c.poly(faces[face], fill=ORANGE)
    return f


def render(kind):
    def f(c):
        if kind == "wire":
            cube(c, wire=True)
        elif kind == "shaded":
            cube(c)
        elif kind == "hidden":
            cube(c, fill=PAPER)
            c.poly([(4, 8), (12, 12), (12, 21), (4, 17)], fill=PAPER)
            c.poly([(12, 12), (20, 8), (20, 17), (12, 21)], fill=PAPER)
            c.poly([(4, 8), (12, 4), (20, 8), (12, 12)], fill=PAPER)
        elif kind == "silhouette":
            c.poly([(4, 8), (12, 4), (20, 8), (20, 17), (12, 21), (4, 17)], fill=PAPER, w=2)
        elif kind == "wirepoly":
            cube(c, wire=True)
            c.line([(4, 8), (20, 17)], GREY, 1)
            c.line([(12, 4), (12, 21)], GREY, 1)
        elif kind == "shadedwire":
            cube(c)
            c.line([(4, 17), (12, 13), (20, 17)], PAPER, 1)
            c.line([(12, 4), (12, 13)], PAPER, 1)
        elif kind == "material":
            sphere(c, (200, 150, 90))
        elif kind == "materialwire":
            sphere(c, (200, 150, 90))
            c.arc(3, 8, 21, 16, 0, 360, INK, 1)
            c.arc(8, 3, 16, 21, 0, 360, INK, 1)
        elif kind == "menu":
            cube(c)
            badge(c, "star")
    return f


def mesh(level):
    def f(c):
        c.rect(3, 3, 21, 21, fill=PAPER)
        n = {"low": 2, "medium": 4, "high": 6, "menu": 3}[level]
        step = 18 / n
        for i in range(1, n):
            c.line([(3 + i * step, 3), (3 + i * step, 21)], BLUE, 1)
            c.line([(3, 3 + i * step), (21, 3 + i * step)], BLUE, 1)
        c.line([(3, 21), (21, 3)], BLUE, 1)
    return f


def entity(kind):
    def f(c):
        col = RED
        if kind == "box":
            c.rect(3, 5, 21, 19, outline=col, w=2)
        elif kind == "filledbox":
            c.rect(3, 5, 21, 19, fill=(250, 170, 160), outline=col, w=2)
        elif kind == "circle":
            c.ellipse(3, 3, 21, 21, outline=col, w=2)
        elif kind == "filledpoly":
            c.poly([(3, 18), (7, 4), (20, 7), (17, 20)], fill=(250, 170, 160), outline=col, w=2)
        elif kind == "cloud":
            cloud_shape(c, col)
        elif kind == "line":
            c.line([(3, 20), (21, 4)], col, 2)
        elif kind == "polyline":
            c.line([(3, 20), (8, 6), (15, 17), (21, 4)], col, 2)
        elif kind == "arc":
            c.arc(3, 5, 21, 27, 190, 350, col, 2)
        elif kind == "freestyle":
            c.line([(3, 15), (6, 8), (9, 14), (12, 9), (15, 16), (18, 7), (21, 12)], col, 2)
        elif kind == "highlight":
            c.rect(2, 8, 22, 16, fill=(255, 240, 80), outline=None)
            c.line([(4, 12), (20, 12)], INK, 1)
        elif kind == "text":
            text_a(c, col)
        elif kind == "leader":
            leader(c, col)
        elif kind == "3dleader":
            leader(c, col)
            badge(c, "3")
        elif kind == "note":
            note(c)
        elif kind == "symbol":
            c.poly([(12, 2), (15, 9), (22, 9), (16.5, 13.5), (19, 21), (12, 16.5), (5, 21), (7.5, 13.5), (2, 9),
                    (9, 9)], fill=YELLOW)
        elif kind == "stamp":
            c.rect(3, 15, 21, 20, fill=RED)
            c.rect(9, 4, 15, 15, fill=BROWN)
            c.ellipse(7, 2, 17, 7, fill=BROWN)
        elif kind == "signoff":
            page(c)
            c.line([(6, 16), (8, 12), (10, 17), (13, 11), (15, 15)], BLUE, 1.5)
            badge(c, "check")
        elif kind == "select":
            c.poly([(6, 3), (6, 19), (10, 15), (13, 21), (15, 20), (12, 14), (17, 14)], fill=PAPER)
        elif kind == "attach":
            c.line([(15, 4), (8, 11), (8, 17), (11, 20), (14, 17), (14, 9)], GREY, 1.5)
            page(c, 12, 9, 22, 22)
        elif kind == "ole":
            page(c)
            cube(c)
        c.img = c.img
    return f


def measure(kind):
    def f(c):
        if kind == "dist":
            c.arrow(12, 12, 3, 12, RED, 1.5, 3)
            c.arrow(12, 12, 21, 12, RED, 1.5, 3)
            c.line([(3, 6), (3, 18)], INK, 1)
            c.line([(21, 6), (21, 18)], INK, 1)
        elif kind == "area":
            c.poly([(3, 19), (5, 5), (19, 4), (21, 17)], fill=(250, 200, 160), outline=RED, w=1.5)
        elif kind == "angle":
            c.line([(3, 20), (21, 20)], INK, 1.5)
            c.line([(3, 20), (17, 5)], INK, 1.5)
            c.arc(-7, 10, 13, 30, 300, 360, RED, 1.5)
        elif kind == "arc":
            c.arc(3, 5, 21, 27, 190, 350, INK, 1.5)
            c.arrow(12, 16, 18, 9, RED, 1.5, 3)
        elif kind == "mindist":
            c.ellipse(2, 2, 10, 10, fill=LBLUE)
            c.rect(14, 14, 22, 22, fill=LBLUE)
            c.line([(9, 9), (15, 15)], RED, 1.5)
        elif kind == "vertex":
            axes(c)
            c.ellipse(13, 4, 19, 10, fill=RED, outline=None)
        elif kind == "edge":
            cube(c, wire=True)
            c.line([(4, 8), (4, 17)], RED, 2.5)
        elif kind == "face":
            cube(c, wire=True)
            c.poly([(12, 12), (20, 8), (20, 17), (12, 21)], fill=RED)
        elif kind == "mass":
            c.poly([(5, 21), (8, 9), (16, 9), (19, 21)], fill=GREY)
            c.ellipse(9, 3, 15, 9, outline=INK, w=1.5)
        elif kind == "dialog":
            ruler(c)
        elif kind == "menu2d":
            ruler(c)
            badge(c, "arrow", RED)
        elif kind == "menu3d":
            ruler(c, LBLUE)
            badge(c, "3")
        elif kind == "simple":
            ruler(c)
            c.line([(2, 22), (22, 22)], RED, 1.5)
    return f


def colorbar(kind):
    def f(c):
        if kind == "line":
            c.line([(3, 19), (21, 5)], INK, 2)
            c.rect(2, 20, 22, 23, fill=RED, outline=None)
        elif kind == "fill":
            bucket(c, BLUE)
        elif kind == "filltype":
            c.rect(3, 3, 11, 11, fill=None)
            c.rect(13, 3, 21, 11, fill=INK)
            c.rect(3, 13, 11, 21, fill=(170, 200, 250))
            c.rect(13, 13, 21, 21, fill=LBLUE)
        elif kind == "linestyle":
            c.line([(3, 6), (21, 6)], INK, 2)
            for x in range(3, 21, 5):
                c.line([(x, 12), (x + 3, 12)], INK, 2)
            for x in range(3, 21, 3):
                c.line([(x, 18), (x + 1, 18)], INK, 2)
        elif kind == "linewidth":
            bars(c, [1, 2, 3, 4])
        elif kind == "arrowstyle":
            c.arrow(3, 12, 21, 12, INK, 2, 5)
        elif kind == "fillline":
            bucket(c, RED)
            c.line([(2, 21.5), (22, 21.5)], INK, 1)
        elif kind == "nofill":
            c.rect(3, 3, 21, 21, fill=PAPER)
            c.line([(3, 21), (21, 3)], RED, 1.5)
        elif kind == "solid":
            c.rect(3, 3, 21, 21, fill=BLUE)
        elif kind == "transparent":
            c.rect(3, 3, 21, 21, fill=(180, 205, 245))
            c.line([(3, 12), (21, 12)], INK, 1)
    return f


def letter(s, color=INK, underline=False, italic=False):
    def f(c):
        if italic:
            c.line([(14, 3), (9, 21)], color, 2.5)
            c.line([(11, 3), (18, 3)], color, 2)
            c.line([(6, 21), (13, 21)], color, 2)
            return
        c.text(7, 3, s, color, 15)
        if underline:
            c.line([(5, 21.5), (19, 21.5)], color, 2)
    return f


def compose(*fs):
    def f(c):
        for g in fs:
            g(c)
    return f


def b(kind, color=None):
    return lambda c: badge(c, kind, color)


def menu_tri(c):
    c.poly([(17, 19), (23, 19), (20, 23)], fill=INK, outline=None)


PICTURES = {
    57601: compose(folder, b("arrow", BLUE)),             # open
    32020: compose(folder, lambda c: magnifier(c, 15, 14, 5)),   # browse
    32437: compose(lambda c: page(c, 2, 2, 13, 20), lambda c: page(c, 11, 4, 22, 22, (255, 230, 230)), b("x")),
    32028: compose(lambda c: page(c, 2, 4, 13, 21), lambda c: page(c, 5, 2, 16, 19),
                   lambda c: c.poly([(16, 7), (16, 17), (23, 12)], fill=GREEN)),          # next file
    32031: compose(lambda c: page(c, 2, 4, 13, 21), lambda c: page(c, 5, 2, 16, 19),
                   lambda c: c.poly([(23, 7), (23, 17), (16, 12)], fill=GREEN)),          # previous file
    32030: compose(lambda c: page(c, 2, 2, 14, 20), lambda c: page(c, 9, 5, 21, 22, (220, 235, 255))),  # overlays
    32029: compose(lambda c: page(c, 2, 2, 14, 20), lambda c: page(c, 9, 5, 21, 22, (220, 235, 255)), pencil),
    32032: compose(doc_with("check", BLUE), lambda c: c.text(18, 3, "?", BLUE, 7)),  # properties
    57609: compose(lambda c: page(c), lambda c: magnifier(c, 13, 13, 5)),  # print preview
    57607: printer,
    32068: compose(lambda c: [c.rect(2 + (i % 2) * 11, 2 + (i // 2) * 11, 11 + (i % 2) * 11, 11 + (i // 2) * 11,
                                     fill=LBLUE) for i in range(4)]),
    32022: compose(lambda c: page(c, 2, 2, 13, 18), lambda c: c.arrow(9, 19, 18, 19, GREEN, 2, 4),
                   lambda c: page(c, 13, 6, 22, 16, (220, 255, 220))),
    41062: compose(lambda c: cube(c), b("arrow", GREEN)),
    32005: entity("select"),
    57634: compose(lambda c: page(c, 2, 2, 13, 16), lambda c: page(c, 9, 7, 21, 22)),
    57637: compose(lambda c: c.rect(3, 4, 18, 22, fill=BROWN), lambda c: c.rect(7, 2, 14, 6, fill=LGREY),
                   lambda c: page(c, 9, 8, 21, 22)),
    32052: compose(lambda c: c.line([(4, 4), (20, 20)], RED, 3), lambda c: c.line([(20, 4), (4, 20)], RED, 3)),
    32004: zoom(None),
    32111: fit("horz"),
    32112: fit("vert"),
    32110: fit("both"),
    40001: compose(lambda c: magnifier(c, 10, 10, 8)),
    40002: compose(lambda c: c.rect(2, 2, 22, 22, fill=PAPER), lambda c: magnifier(c, 11, 11, 6)),
    32082: compose(lambda c: c.rect(2, 2, 22, 22, fill=PAPER), lambda c: c.rect(5, 6, 14, 13, fill=None, outline=RED,
                                                                                  w=1.5)),
    32098: hand,
    32039: compose(link, b("arrow", GREEN)),
    32040: compose(link, lambda c: c.arrow(22, 20, 13, 20, RED, 2, 4)),
    32108: compose(monitor),
    32097: page_nav("prev"),
    32096: page_nav("number"),
    32095: page_nav("next"),
    41103: compose(chip, lambda c: magnifier(c, 15, 15, 5)),
    41005: compose(cube, lambda c: magnifier(c, 15, 15, 5)),
    41023: compose(cube, lambda c: c.ellipse(10, 10, 14, 14, fill=RED, outline=None)),
    32094: layers,
    32083: compose(lambda c: cube(c, fill=(250, 200, 120))),
    40034: compose(lambda c: page(c), link),
    32090: lambda c: contrast(c, 0),
    32089: lambda c: contrast(c, 1),
    32092: lambda c: contrast(c, 2),
    32091: lambda c: contrast(c, 3),
    32088: compose(lambda c: c.line([(3, 20), (21, 4)], INK, 3), lambda c: c.line([(3, 21), (21, 5)], GREY, 1)),
    32093: lambda c: image_icon(c, invert=True),
    41102: compose(chip, lambda c: entity("select")(c)),
    41152: compose(lambda c: c.poly([(2, 3), (22, 3), (14, 12), (14, 21), (10, 19), (10, 12)], fill=LBLUE)),
    41021: compose(lambda c: c.poly([(2, 4), (22, 9), (22, 15), (2, 20)], fill=LBLUE)),
    41012: bulb,
    41011: render("menu"),
    41074: mesh("menu"),
    41053: compose(cube, lambda c: c.ellipse(14, 13, 23, 22, fill=RED)),
    41064: compose(lambda c: cube(c, fill=(200, 225, 250)), lambda c: c.rect(10, 10, 22, 22, fill=(200, 200, 255, 120),
                                                                               outline=BLUE)),
    41025: section,
    41024: explode,
    41144: compose(lambda c: c.rect(3, 3, 11, 11, fill=LBLUE), lambda c: c.rect(13, 13, 21, 21, fill=(90, 140, 210)),
                   lambda c: c.line([(2, 12), (22, 12)], RED, 1)),
    63316: measure("dialog"),
    41145: compose(lambda c: c.rect(2, 6, 10, 18, fill=LBLUE), lambda c: c.rect(14, 6, 22, 18, fill=LBLUE),
                   lambda c: c.arrow(12, 12, 10, 12, RED, 1.2, 2), lambda c: c.arrow(12, 12, 14, 12, RED, 1.2, 2)),
    1605: compose(chip, lambda c: c.arrow(2, 22, 10, 14, RED, 2, 4)),       # cross-probe
    1606: compose(chip, eye),                                                # entity visibility
    1607: compose(lambda c: c.rect(2, 3, 16, 21, fill=PAPER), page_lines, lambda c: magnifier(c, 15, 14, 5)),  # search
    1608: compose(lambda c: c.rect(3, 2, 21, 22, fill=PAPER), lambda c: [c.line([(6, 6 + i * 4), (18, 6 + i * 4)], INK, 1)
                                                                         for i in range(4)]),           # bill of material
    1609: compose(chip, b("check")),                                         # verify design
    1610: compose(chip, lambda c: c.text(16, 12, "?", BLUE, 9)),            # entity properties
    41143: axes,
    41027: measure("mass"),
    32048: compose(doc_with("+"), lambda c: c.line([(6, 9), (13, 9)], RED, 1.5)),
    32046: compose(lambda c: page(c), lambda c: c.arrow(14, 12, 23, 12, RED, 2, 4)),
    32049: compose(lambda c: page(c), b("save")),
    61283: compose(entity("select"), lambda c: c.rect(12, 14, 22, 22, outline=RED, w=1.2)),
    63325: measure("menu2d"),
    32017: entity("text"),
    32013: entity("leader"),
    32014: entity("note"),
    32012: entity("highlight"),
    32007: entity("box"),
    32008: entity("circle"),
    40042: entity("filledpoly"),
    32009: entity("cloud"),
    32134: entity("line"),
    32015: entity("polyline"),
    32006: entity("arc"),
    32011: entity("freestyle"),
    41201: entity("attach"),
    32038: compose(link, b("+")),
    41157: entity("signoff"),
    32016: entity("symbol"),
    32436: entity("stamp"),
    32401: letter("B"),
    32402: letter("I", italic=True),
    32403: letter("U", underline=True),
    32405: colorbar("fill"),
    32406: colorbar("filltype"),
    32404: colorbar("line"),
    32407: colorbar("linestyle"),
    32408: colorbar("linewidth"),
    35500: colorbar("arrowstyle"),
    32037: compose(link, pencil),
    32036: compose(link, lambda c: c.line([(12, 4), (12, 20)], RED, 2)),
    32439: compose(lambda c: c.poly([(2, 3), (22, 3), (14, 12), (14, 21), (10, 19), (10, 12)], fill=(255, 200, 200))),
    32438: compose(lambda c: layers(c, 3, (255, 200, 200))),
    41022: tree_panel,
    63317: measure("simple"),
    32332: colorbar("fillline"),
    32333: colorbar("nofill"),
    32334: colorbar("solid"),
    32335: colorbar("transparent"),
    32109: compose(lambda c: c.rect(2, 2, 16, 16, fill=None, outline=BLUE), lambda c: magnifier(c, 14, 14, 5)),
    32113: compose(lambda c: magnifier(c), lambda c: c.text(15, 13, "1", BLUE, 9)),
    32114: zoom("+"),
    32115: zoom("-"),
    40030: compose(lambda c: magnifier(c), lambda c: c.arrow(22, 20, 13, 20, RED, 2, 4)),
    32100: lambda c: rotate(c, True),
    32101: lambda c: rotate(c, False),
    32084: lambda c: flip(c, True),
    32085: lambda c: flip(c, False),
    41002: compose(sphere, lambda c: c.arc(1, 8, 23, 16, 0, 300, RED, 1.5)),
    41003: compose(cube, lambda c: c.arrow(16, 16, 22, 22, RED, 1.5, 3), lambda c: c.arrow(16, 16, 10, 10, RED, 1.5, 3)),
    41004: compose(cube, lambda c: rotate(c, True, RED)),
    41006: render("wire"),
    41007: render("shaded"),
    41008: render("hidden"),
    41009: render("silhouette"),
    41010: render("wirepoly"),
    41140: render("shadedwire"),
    41164: render("material"),
    41165: render("materialwire"),
    41013: view3d("iso"),
    41014: view3d("top"),
    41015: view3d("bottom"),
    41016: view3d("front"),
    41017: view3d("back"),
    41018: view3d("right"),
    41019: view3d("left"),
    41056: compose(cube, lambda c: c.arrow(12, 12, 22, 2, RED, 1.5, 3)),
    41146: compose(axes, lambda c: c.ellipse(3, 17, 7, 21, fill=ORANGE)),
    41077: mesh("high"),
    41078: mesh("medium"),
    41080: mesh("low"),
    41041: compose(cube, lambda c: entity("select")(c)),
    41039: measure("edge"),
    41040: measure("face"),
    41071: compose(lambda c: cube(c), lambda c: page(c, 14, 10, 23, 23, (220, 255, 220)),
                   lambda c: c.arrow(9, 14, 19, 17, GREEN, 2, 3.5)),
    32010: entity("filledbox"),
    32018: compose(lambda c: page(c), lambda c: gear(c)),
    32025: envelope,
    32042: compose(link, lambda c: [c.line([(4, 18 + i * 2), (20, 18 + i * 2)], GREY, 1) for i in range(2)]),
    32435: compose(letter("A"), lambda c: c.rect(3, 20, 21, 23, fill=RED, outline=None)),
    40029: entity("ole"),
    41081: compose(view3d("front"), menu_tri),
    57666: compose(lambda c: c.ellipse(2, 2, 22, 22, fill=BLUE), lambda c: c.text(9, 6, "?", PAPER, 12)),
    41282: compose(image_icon, b("+")),
    41283: compose(image_icon, lambda c: envelope(c) if False else None, b("arrow", ORANGE)),
    41151: compose(cube, lambda c: c.rect(13, 10, 23, 22, fill=PAPER),
                   lambda c: [c.line([(15, 13 + i * 3), (21, 13 + i * 3)], INK, 1) for i in range(3)]),
    41035: measure("arc"),
    41036: measure("angle"),
    63319: measure("area"),
    41051: measure("mindist"),
    41034: measure("vertex"),
    41298: compose(lambda c: entity("box")(c), lambda c: rotate(c, True, BLUE)),
    41155: compose(lambda c: c.rect(2, 2, 14, 14, fill=LBLUE), lambda c: c.rect(10, 10, 22, 22, fill=(255, 200, 200)),
                   lambda c: c.rect(1, 1, 23, 23, outline=GREY)),
    32124: compose(lambda c: c.arc(4, 6, 20, 22, 180, 360, BLUE, 2), lambda c: c.poly([(1, 12), (7, 12), (4, 17)],
                                                                                      fill=BLUE, outline=None)),
    32127: compose(lambda c: c.arc(4, 6, 20, 22, 180, 360, BLUE, 2), lambda c: c.poly([(17, 12), (23, 12), (20, 17)],
                                                                                      fill=BLUE, outline=None)),
}

# Ten tool slots, nineteen PDF viewer commands, three thumbnail commands and
# sixteen colour swatches.
TOOL_COLORS = [RED, ORANGE, YELLOW, GREEN, TEAL, BLUE, PURPLE, BROWN, GREY, INK]


def tool(n):
    def f(c):
        gear(c, TOOL_COLORS[n])
        c.text(9.7, 8, str(n), INK, 8)
    return f


def pdf(extra):
    def f(c):
        page(c, 3, 2, 16, 21, (255, 235, 235))
        c.text(5, 12, "P", RED, 7)
        extra(c)
    return f


PDF = [
    pdf(lambda c: None),                                                     # page only
    pdf(lambda c: c.rect(14, 4, 22, 20, fill=LGREY)),                        # bookmarks
    pdf(lambda c: [c.rect(15, 3 + i * 6, 22, 8 + i * 6, fill=PAPER) for i in range(3)]),  # thumbnails
    pdf(lambda c: hand(c)),
    pdf(lambda c: magnifier(c, 15, 14, 5, "+")),
    pdf(lambda c: magnifier(c, 15, 14, 5, "-")),
    pdf(lambda c: letter("T", BLUE)(c)),                                     # select text
    pdf(lambda c: c.rect(12, 10, 22, 20, outline=BLUE, w=1.5)),              # select graphics
    pdf(lambda c: c.poly([(22, 6), (22, 18), (16, 12)], fill=BLUE) or c.line([(15, 6), (15, 18)], BLUE, 2)),  # first
    pdf(lambda c: c.poly([(22, 6), (22, 18), (16, 12)], fill=BLUE)),        # previous
    pdf(lambda c: c.poly([(16, 6), (16, 18), (22, 12)], fill=BLUE)),        # next
    pdf(lambda c: c.poly([(15, 6), (15, 18), (21, 12)], fill=BLUE) or c.line([(22, 6), (22, 18)], BLUE, 2)),  # last
    pdf(lambda c: c.arrow(23, 12, 13, 12, GREEN, 2, 4)),                    # previous view
    pdf(lambda c: c.arrow(13, 12, 23, 12, GREEN, 2, 4)),                    # next view
    pdf(lambda c: c.text(14, 12, "1", BLUE, 9)),                            # full resolution
    pdf(lambda c: fit("both")(c)),
    pdf(lambda c: fit("horz")(c)),
    pdf(lambda c: magnifier(c, 15, 14, 5)),                                  # search
    printer,                                                                 # print
]

THUMBS = [
    compose(folder, lambda c: [c.rect(12 + (i % 2) * 5, 12 + (i // 2) * 5, 16 + (i % 2) * 5, 16 + (i // 2) * 5,
                                      fill=LBLUE) for i in range(4)]),
    compose(lambda c: [c.rect(2 + (i % 2) * 11, 2 + (i // 2) * 11, 11 + (i % 2) * 11, 11 + (i // 2) * 11, fill=LBLUE)
                       for i in range(4)], lambda c: c.arc(12, 12, 23, 23, 0, 300, GREEN, 2)),
    compose(lambda c: [c.rect(2 + (i % 2) * 11, 2 + (i // 2) * 11, 11 + (i % 2) * 11, 11 + (i // 2) * 11, fill=LBLUE)
                       for i in range(4)], b("x")),
]

# Black ... white, custom, by layer, hidden.
SWATCHES = [(0, 0, 0), (128, 64, 0), (255, 0, 0), (0, 255, 255), (0, 128, 0), (0, 255, 0), (128, 0, 128),
            (0, 128, 128), (0, 0, 255), (0, 0, 128), (255, 0, 255), (255, 255, 0), (255, 255, 255)]


def swatch_pic(n):
    def f(c):
        if n < 13:
            swatch(c, SWATCHES[n])
        elif n == 13:   # custom
            for i, col in enumerate([RED, GREEN, BLUE, YELLOW]):
                c.rect(3 + (i % 2) * 9, 3 + (i // 2) * 9, 12 + (i % 2) * 9, 12 + (i // 2) * 9, fill=col, outline=None)
            c.rect(3, 3, 21, 21)
        elif n == 14:   # by layer
            layers(c)
        else:           # hidden
            c.rect(3, 3, 21, 21, fill=PAPER, outline=GREY)
            c.line([(3, 21), (21, 3)], RED, 1.5)
    return f


STRIPS = {
    128: [tool(n) for n in range(10)],
    152: PDF,
    112: THUMBS,
    116: [swatch_pic(n) for n in range(16)],
}


def image_table():
    src = open(os.path.join(HERE, "..", "src", "cmddefs.cpp")).read()
    body = src[src.index("kImageTable[] = {"):src.index("static_assert(std::size(kImageTable)")]
    names = {"nyxres::kBitmapTools": 128, "nyxres::kBitmapPdf": 152, "nyxres::kBitmapThumbnails": 112,
             "nyxres::kBitmapColors": 116}
    table = []
    for m in re.finditer(r"\{([\w:]+), (\d+)\}", body):
        bmp = names.get(m.group(1)) or int(m.group(1))
        table.append((bmp, int(m.group(2))))
    return table


def sheet(size):
    table = image_table()
    total = sum(n for _, n in table)
    out = Image.new("RGBA", (total * size, size), (0, 0, 0, 0))
    x = 0
    for bmp, count in table:
        pics = STRIPS.get(bmp) or [PICTURES[bmp]]
        assert len(pics) == count, bmp
        for f in pics:
            c = Pic()
            f(c)
            out.paste(c.result(size), (x, 0))
            x += size
    return out


def dropdown_strips():
    # Menu items 80 (line styles, widths) or 96 (arrows) pixels wide, 16 high.
    def strip(width, count, draw):
        img = Image.new("RGBA", (width * count * S, 16 * S), (0, 0, 0, 0))
        d = ImageDraw.Draw(img)
        for n in range(count):
            draw(d, n * width * S, width * S)
        return img.resize((width * count, 16), Image.LANCZOS)

    def styles(d, x0, w):
        n = x0 // w
        y = 8 * S
        patterns = [[(0, 1)], [(0, 0.09), (0.14, 0.23), (0.28, 0.37), (0.42, 0.51), (0.56, 0.65), (0.7, 0.79),
                               (0.84, 0.93)],
                    [(i * 0.05, i * 0.05 + 0.02) for i in range(20)],
                    [(0, 0.12), (0.17, 0.19), (0.24, 0.36), (0.41, 0.43), (0.48, 0.6), (0.65, 0.67), (0.72, 0.84),
                     (0.89, 0.91)],
                    [(0, 0.12), (0.16, 0.18), (0.22, 0.24), (0.28, 0.4), (0.44, 0.46), (0.5, 0.52), (0.56, 0.68),
                     (0.72, 0.74), (0.78, 0.8), (0.84, 0.96)]]
        x1 = x0 + 6 * S
        length = w - 12 * S
        if n < 5:
            for a, bb in patterns[n]:
                d.line([(x1 + a * length, y), (x1 + bb * length, y)], fill=INK, width=2 * S)
        elif n == 5:   # cloud
            for i in range(7):
                d.arc([x1 + i * length / 7, y - 4 * S, x1 + (i + 1) * length / 7, y + 4 * S], 180, 360, fill=INK,
                      width=int(1.5 * S))
        else:          # triangle
            pts = []
            for i in range(9):
                pts.append((x1 + i * length / 8, y + (-4 if i % 2 else 4) * S))
            d.line(pts, fill=INK, width=int(1.5 * S))

    def widths(d, x0, w):
        n = x0 // w
        y = 8 * S
        if n < 5:
            d.line([(x0 + 6 * S, y), (x0 + w - 6 * S, y)], fill=INK, width=(n + 1) * S)
        else:
            for i in range(3):
                d.ellipse([x0 + (24 + i * 14) * S, y - 2 * S, x0 + (28 + i * 14) * S, y + 2 * S], fill=INK)

    def arrows(d, x0, w):
        n = x0 // w
        y = 8 * S
        a, bb = x0 + 8 * S, x0 + w - 8 * S
        d.line([(a, y), (bb, y)], fill=INK, width=2 * S)
        h = 5 * S
        if n in (1, 3):
            d.polygon([(bb + 2 * S, y), (bb - h, y - h * 0.7), (bb - h, y + h * 0.7)], fill=INK)
        if n in (2, 3):
            d.polygon([(a - 2 * S, y), (a + h, y - h * 0.7), (a + h, y + h * 0.7)], fill=INK)

    return {"linestyles.png": strip(80, 7, styles), "linewidths.png": strip(80, 6, widths),
            "arrows.png": strip(96, 4, arrows)}


def save(img, name):
    # Palette images with transparency keep the sheets small.
    img.quantize(colors=255, method=Image.Quantize.FASTOCTREE).save(os.path.join(HERE, name), optimize=True)


def dim_preview():
    # The ECAD page's dimming preview: a piece of board with a component, a
    # few traces and pads, drawn opaque; the page blends it by the level.
    img = Image.new("RGBA", (60, 60), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rectangle([2, 2, 57, 57], fill=(0, 100, 0), outline=(0, 70, 0))
    for y in (12, 30, 48):
        d.line([(6, y), (54, y)], fill=(200, 160, 40), width=3)
    d.rectangle([18, 20, 42, 40], fill=(40, 40, 40), outline=(90, 90, 90))
    for x in (22, 30, 38):
        d.rectangle([x - 2, 17, x + 2, 20], fill=(220, 220, 220))
        d.rectangle([x - 2, 40, x + 2, 43], fill=(220, 220, 220))
    return img


def main():
    save(sheet(24), "toolbar24.png")
    save(sheet(16), "toolbar16.png")
    for name, img in dropdown_strips().items():
        save(img, name)
    save(dim_preview(), "dimpreview.png")


if __name__ == "__main__":
    main()
