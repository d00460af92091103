# Where the design tool's own plotter (Debian's kicad Python module) puts the
# strokes of a board's texts: the copper layers are plotted to SVG in a
# folder and, for each board text, "x y x0 y0 x1 y1" is printed: the text's
# point and the box of its strokes' points (millimetres, the file's axes).
# Each plotted text goes to the board text whose point is nearest.
# Usage: kicad_texts.py BOARD FOLDER
import re
import sys

import pcbnew

sys.dont_write_bytecode = True  # no cache beside the sources
from kicad_svg import plot_layers  # noqa: E402

board = pcbnew.LoadBoard(sys.argv[1])
svgs = [svg for _, svg in plot_layers(board, sys.argv[2], ('F.Cu', 'B.Cu'))]

texts = [d for d in board.GetDrawings() if d.GetClass() == 'PTEXT']
points = [(t.GetPosition().x / 1e6, t.GetPosition().y / 1e6) for t in texts]
boxes = [None] * len(texts)
for svg in svgs:
    for group in re.findall(r'<g class="stroked-text">(.*?)</g>', open(svg).read(), re.S):
        pts = [(int(x) / 1e6, int(y) / 1e6) for x, y in re.findall(r'[ML](-?\d+) (-?\d+)', group)]
        if not pts:
            continue
        cx = sum(p[0] for p in pts) / len(pts)
        cy = sum(p[1] for p in pts) / len(pts)
        i = min(range(len(points)), key=lambda k: (points[k][0] - cx) ** 2 + (points[k][1] - cy) ** 2)
        b = boxes[i] or (pts[0][0], pts[0][1], pts[0][0], pts[0][1])
        for x, y in pts:
            b = (min(b[0], x), min(b[1], y), max(b[2], x), max(b[3], y))
        boxes[i] = b
for (x, y), b in zip(points, boxes):
    if b:
        print(x, y, *b)
