#!/usr/bin/python3
# Draws the pictures of the measurement pages' buttons into one PNG sheet:
# the seven snap buttons and the minimum-distance page's filter and set
# buttons, 20 x 20 pixels each, side by side in the order of PICTURES (the
# order the library registers them in).
# Run with the Debian interpreter (python3-pil): /usr/bin/python3 make_pictures.py
import math
import os

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 20        # pixels of one picture
S = 4            # drawing scale: each picture is drawn on a 24-unit grid
N = 24 * S

INK = (40, 40, 48)
RED = (210, 50, 40)
BLUE = (40, 100, 200)
GREEN = (40, 150, 60)
COPPER = (200, 120, 40)
GOLD = (230, 180, 40)
GREY = (140, 140, 150)
BODY = (90, 90, 100)
PAPER = (255, 255, 255)


class Pic:
    def __init__(self):
        self.img = Image.new("RGBA", (N, N), (0, 0, 0, 0))
        self.d = ImageDraw.Draw(self.img)

    def line(self, pts, color=INK, w=1.5):
        self.d.line([(x * S, y * S) for x, y in pts], fill=color, width=int(w * S), joint="curve")

    def rect(self, x0, y0, x1, y1, fill=None, outline=INK, w=1.0):
        self.d.rectangle([x0 * S, y0 * S, x1 * S, y1 * S], fill=fill, outline=outline,
                         width=int(w * S) if outline else 0)

    def ellipse(self, x0, y0, x1, y1, fill=None, outline=INK, w=1.0):
        self.d.ellipse([x0 * S, y0 * S, x1 * S, y1 * S], fill=fill, outline=outline,
                       width=int(w * S) if outline else 0)

    def poly(self, pts, fill=None, outline=INK):
        self.d.polygon([(x * S, y * S) for x, y in pts], fill=fill, outline=outline)

    def result(self):
        return self.img.resize((SIZE, SIZE), Image.LANCZOS)


def marker(c, x, y, r=2.5, color=RED):
    c.rect(x - r, y - r, x + r, y + r, outline=color, w=1.5)


def end_point(c):
    c.line([(3, 20), (18, 6)], INK, 2)
    marker(c, 18, 6)


def middle_point(c):
    c.line([(3, 20), (21, 4)], INK, 2)
    c.poly([(12, 7), (16.5, 15), (7.5, 15)], fill=RED, outline=INK)


def centre(c):
    c.ellipse(3, 3, 21, 21, outline=INK, w=1.8)
    c.line([(9, 9), (15, 15)], RED, 1.8)
    c.line([(15, 9), (9, 15)], RED, 1.8)


def pin(c):
    c.rect(6, 2, 18, 22, fill=BODY, outline=INK)
    for y in (5, 10.5, 16):
        c.rect(2, y, 6, y + 3, fill=GREY, outline=None)
        c.rect(18, y, 22, y + 3, fill=GREY, outline=None)
    c.rect(17, 9.5, 23, 14.5, fill=GOLD, outline=RED, w=1.2)


def via(c):
    c.ellipse(3, 3, 21, 21, fill=COPPER, outline=INK)
    c.ellipse(8.5, 8.5, 15.5, 15.5, fill=PAPER, outline=INK)


def component_origin(c):
    c.rect(8, 2, 22, 16, fill=(200, 215, 235), outline=INK)
    c.line([(2, 16), (14, 16)], RED, 2)
    c.line([(8, 10), (8, 22)], RED, 2)
    c.ellipse(6, 14, 10, 18, fill=RED, outline=None)


def free_point(c):
    c.line([(12, 2), (12, 9)], INK, 1.5)
    c.line([(12, 15), (12, 22)], INK, 1.5)
    c.line([(2, 12), (9, 12)], INK, 1.5)
    c.line([(15, 12), (22, 12)], INK, 1.5)
    c.ellipse(10, 10, 14, 14, fill=RED, outline=None)


def net(c):
    nodes = [(4, 18), (12, 5), (20, 16)]
    c.line([nodes[0], nodes[1], nodes[2]], GREEN, 2)
    c.line([nodes[0], (20, 16)], GREEN, 2)
    for x, y in nodes:
        c.ellipse(x - 2.5, y - 2.5, x + 2.5, y + 2.5, fill=GREEN, outline=INK)


def trace(c):
    c.line([(2, 19), (9, 19), (16, 8), (22, 8)], COPPER, 3.5)
    c.ellipse(0.5, 17, 4.5, 21, fill=COPPER, outline=INK)
    c.ellipse(19.5, 6, 23.5, 10, fill=COPPER, outline=INK)


def pointer(c, color):
    pts = [(5, 2), (5, 19), (9, 15), (12.5, 22), (15, 21), (11.5, 14), (17, 14)]
    c.poly(pts, fill=color, outline=INK)


# Resource id and drawing, in sheet order.
PICTURES = [
    (1529, end_point),
    (1531, pin),
    (1532, middle_point),
    (1533, centre),
    (1534, via),
    (1535, component_origin),
    (1536, free_point),
    (1540, net),
    (1541, pin),
    (1543, via),
    (1544, trace),
    (1078, lambda c: pointer(c, RED)),
    (1083, lambda c: pointer(c, (215, 215, 222))),
]


def main():
    sheet = Image.new("RGBA", (SIZE * len(PICTURES), SIZE), (0, 0, 0, 0))
    for i, (_, draw) in enumerate(PICTURES):
        c = Pic()
        draw(c)
        sheet.paste(c.result(), (i * SIZE, 0))
    sheet.save(os.path.join(HERE, "measure20.png"), optimize=True)


if __name__ == "__main__":
    main()
