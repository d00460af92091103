#!/usr/bin/python3
# Draws the vertex, edge and face toggles of the 3D tools into one PNG sheet
# of three 20 x 20 pictures, in resource order (1126, 1127, 1128): a small
# cube with the picked kind in red -- a corner, an edge, the front face.
# Run with the Debian interpreter (python3-pil): /usr/bin/python3 make_pictures.py
import os

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 20        # pixels of one picture
S = 4            # drawing scale: each picture is drawn on a 24-unit grid
N = 24 * S

INK = (60, 60, 72)
RED = (215, 45, 35)
FRONT = (200, 210, 225)
TOP = (225, 232, 242)
SIDE = (170, 182, 200)

# The cube's corners on the 24-unit grid: the front square and its copy
# moved up and right.
F = [(3, 9), (15, 9), (15, 21), (3, 21)]
B = [(x + 6, y - 6) for x, y in F]


def scaled(points):
    return [(x * S, y * S) for x, y in points]


def cube(d, front=FRONT):
    d.polygon(scaled([F[0], F[1], B[1], B[0]]), fill=TOP)
    d.polygon(scaled([F[1], F[2], B[2], B[1]]), fill=SIDE)
    d.polygon(scaled(F), fill=front)
    for a, b in [(F[0], F[1]), (F[1], F[2]), (F[2], F[3]), (F[3], F[0]), (F[0], B[0]), (F[1], B[1]),
                 (F[2], B[2]), (B[0], B[1]), (B[1], B[2])]:
        d.line(scaled([a, b]), fill=INK, width=int(1.2 * S))


def vertex(d):
    cube(d)
    x, y = F[1]
    d.ellipse([(x - 3) * S, (y - 3) * S, (x + 3) * S, (y + 3) * S], fill=RED, outline=INK, width=S)


def edge(d):
    cube(d)
    d.line(scaled([F[1], F[2]]), fill=RED, width=int(3.2 * S))


def face(d):
    cube(d, front=RED)


PICTURES = [(1126, vertex), (1127, edge), (1128, face)]


def main():
    sheet = Image.new("RGBA", (SIZE * len(PICTURES), SIZE), (0, 0, 0, 0))
    for i, (_, draw) in enumerate(PICTURES):
        img = Image.new("RGBA", (N, N), (0, 0, 0, 0))
        draw(ImageDraw.Draw(img))
        sheet.paste(img.resize((SIZE, SIZE), Image.LANCZOS), (i * SIZE, 0))
    sheet.save(os.path.join(HERE, "toggles20.png"), optimize=True)


if __name__ == "__main__":
    main()
