#!/usr/bin/python3
# Draws the set markers of the compare-sets dialog into one PNG sheet of two
# 16-pixel pictures, in resource order: the marker of the set the tree picks
# go to (a filled blue arrow) and the marker of the other set (a hollow grey
# arrow).
# Run with the Debian interpreter (python3-pil): /usr/bin/python3 make_pictures.py
import os

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
PAPER = (236, 236, 240, 255)
BLUE = (40, 100, 200, 255)
INK = (30, 40, 90, 255)
GREY = (150, 150, 160, 255)


def arrow(d, x, fill, outline):
    d.polygon([(x + 3, 2), (x + 12, 8), (x + 3, 13)], fill=fill, outline=outline)


def sheet():
    img = Image.new("RGBA", (32, 16), PAPER)
    d = ImageDraw.Draw(img)
    arrow(d, 0, BLUE, INK)    # the active set
    arrow(d, 16, PAPER, GREY)  # the other set
    img.save(os.path.join(HERE, "comsetmarkers.png"))


if __name__ == "__main__":
    sheet()
