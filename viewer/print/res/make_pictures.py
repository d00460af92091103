#!/usr/bin/python3
# Draws the two header pictures of the pack-and-go markup list into one PNG
# sheet of two 16-pixel pictures, in resource order: every markup included
# (a ticked box) and none included (an empty box).
# Run with the Debian interpreter (python3-pil): /usr/bin/python3 make_pictures.py
import os

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
CLEAR = (255, 0, 255, 255)  # the grid leaves magenta out
PAPER = (255, 255, 255, 255)
FRAME = (90, 90, 100, 255)
TICK = (20, 20, 20, 255)


def box(d, x):
    d.rectangle([x + 1, 1, x + 14, 14], fill=PAPER, outline=FRAME)


def sheet():
    img = Image.new("RGBA", (32, 16), CLEAR)
    d = ImageDraw.Draw(img)
    box(d, 0)
    d.line([(4, 8), (6, 11), (11, 4)], fill=TICK, width=2)  # all included
    box(d, 16)  # none included
    img.save(os.path.join(HERE, "markupheader.png"))


if __name__ == "__main__":
    sheet()
