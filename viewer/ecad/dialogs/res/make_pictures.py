#!/usr/bin/python3
# Draws the pictures of the ECAD layer window into two PNG sheets: the four
# 13-pixel check states of the layer grids (on, off, mixed, none) and the
# 16-pixel header and button pictures (visibility, colour, collapse, expand,
# bring to front, visibility, colour, move up, move down), in resource order.
# Run with the Debian interpreter (python3-pil): /usr/bin/python3 make_pictures.py
import os

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
INK = (40, 40, 48, 255)
GREY = (150, 150, 160, 255)
LGREY = (215, 215, 222, 255)
PAPER = (255, 255, 255, 255)
BLUE = (40, 100, 200, 255)
MAGENTA = (255, 0, 255, 255)  # left out when the grid draws a header picture


def check(d, x, ink, box, ticked):
    d.rectangle([x, 0, x + 12, 12], fill=PAPER if box == INK else LGREY, outline=box)
    if ticked:
        d.line([(x + 3, 6), (x + 5, 9), (x + 10, 3)], fill=ink, width=2)


def states():
    img = Image.new("RGBA", (13 * 4, 13), PAPER)
    d = ImageDraw.Draw(img)
    check(d, 0, INK, INK, True)     # on
    check(d, 13, INK, INK, False)   # off
    check(d, 26, GREY, GREY, True)  # mixed
    check(d, 39, GREY, GREY, False) # none
    img.save(os.path.join(HERE, "ecadlayerstates.png"))


def eye(d, x):
    d.ellipse([x + 1, 4, x + 14, 11], outline=INK, fill=PAPER)
    d.ellipse([x + 5, 5, x + 10, 10], fill=BLUE)


def palette(d, x):
    colours = [(200, 40, 40, 255), (40, 160, 60, 255), (40, 80, 200, 255), (240, 200, 40, 255)]
    for i, c in enumerate(colours):
        cx, cy = x + 2 + (i % 2) * 6, 2 + (i // 2) * 6
        d.rectangle([cx, cy, cx + 5, cy + 5], fill=c, outline=INK)


def arrow(d, x, up):
    if up:
        d.polygon([(x + 8, 2), (x + 14, 9), (x + 2, 9)], fill=INK)
        d.rectangle([x + 6, 9, x + 10, 14], fill=INK)
    else:
        d.polygon([(x + 8, 14), (x + 14, 7), (x + 2, 7)], fill=INK)
        d.rectangle([x + 6, 2, x + 10, 7], fill=INK)


def chevron(d, x, up):
    pts = [(x + 3, 10), (x + 8, 5), (x + 13, 10)] if up else [(x + 3, 6), (x + 8, 11), (x + 13, 6)]
    d.line(pts, fill=INK, width=2)


def front(d, x):
    d.rectangle([x + 5, 5, x + 14, 14], fill=LGREY, outline=GREY)
    d.rectangle([x + 1, 1, x + 10, 10], fill=BLUE, outline=INK)


def buttons():
    img = Image.new("RGBA", (16 * 9, 16), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rectangle([0, 0, 31, 15], fill=MAGENTA)  # the grid's header pictures
    eye(d, 0)          # 1526 visibility header
    palette(d, 16)     # 1528 colour header
    chevron(d, 32, True)   # 1594 collapse
    chevron(d, 48, False)  # 1598 expand
    front(d, 64)       # 1599 bring to front
    eye(d, 80)         # 1600 visibility
    palette(d, 96)     # 1602 colour
    arrow(d, 112, True)    # 1603 move up
    arrow(d, 128, False)   # 1604 move down
    img.save(os.path.join(HERE, "ecadlayerbuttons.png"))


states()
buttons()
