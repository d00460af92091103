#!/usr/bin/python3
# Draws the bookmark pane's cursors, 32 x 32 with transparency: 141 a
# collapsed row (a box with a plus), 142 an expanded row (a box with a
# minus), 143 the text beam. Hot spots: the box centre (9, 9) and the beam's
# middle (15, 15), as the program registers them.
# Run with the Debian interpreter (python3-pil): /usr/bin/python3 make_cursors.py
import os

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
BLACK, WHITE = (0, 0, 0, 255), (255, 255, 255, 255)


def box(sign):
    im = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    d.rectangle((2, 2, 16, 16), fill=WHITE, outline=BLACK)
    d.line((5, 9, 13, 9), fill=BLACK, width=2)
    if sign == "+":
        d.line((9, 5, 9, 13), fill=BLACK, width=2)
    # A small arrow below the box points at the row.
    d.polygon([(18, 18), (18, 30), (21, 27), (24, 31), (26, 30), (23, 26), (27, 26)], fill=WHITE, outline=BLACK)
    return im


def beam():
    im = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    for width, colour in ((4, WHITE), (2, BLACK)):
        d.line((15, 6, 15, 24), fill=colour, width=width)
        d.line((11, 5, 19, 5), fill=colour, width=width)
        d.line((11, 25, 19, 25), fill=colour, width=width)
    return im


for name, im in (("cursor141", box("+")), ("cursor142", box("-")), ("cursor143", beam())):
    im.save(os.path.join(HERE, name + ".png"), optimize=True)
