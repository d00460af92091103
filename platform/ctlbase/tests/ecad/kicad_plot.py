# Plots layers of a KiCad board with the design tool's own Python module
# (Debian's kicad): one SVG a layer into a folder, without drill marks or
# the sheet's frame, at scale 1, rasterised by rsvg-convert at 20 pixels a
# millimetre (fewer where the picture would pass 4000 pixels) and cut to
# the layer's ink with 1 mm about it (NAME.png, NAME the layer's name with
# '_' for '.'). Prints "LAYER x y n" for each picture (its top left corner
# on the sheet in millimetres, its pixels a millimetre; "LAYER -" for a
# layer with no ink), then "REF x y" for each footprint (its position,
# millimetres).
# Usage: kicad_plot.py BOARD FOLDER LAYER...
import os
import subprocess
import sys

import pcbnew
from PIL import Image

sys.dont_write_bytecode = True  # no cache beside the sources
from kicad_svg import plot_layers  # noqa: E402

PER_MM = 20
board = pcbnew.LoadBoard(sys.argv[1])
folder = sys.argv[2]
plotted = plot_layers(board, folder, sys.argv[3:])
for name in sys.argv[3:]:
    if name not in dict(plotted):
        print(name, '-')

def raster(svg, per_mm):
    full = os.path.join(folder, 'sheet.png')
    subprocess.run(['rsvg-convert', '-b', 'white', '-d', str(per_mm * 25.4), '-p', str(per_mm * 25.4), svg, '-o', full],
                   check=True, stderr=subprocess.DEVNULL)
    im = Image.open(full).convert('L')
    os.remove(full)
    box = im.point(lambda v: 255 if v < 200 else 0).getbbox()
    if box:
        box = (max(0, box[0] - per_mm), max(0, box[1] - per_mm), min(im.width, box[2] + per_mm),
               min(im.height, box[3] + per_mm))
    return im, box


for name, svg in plotted:
    per_mm = PER_MM
    im, box = raster(svg, per_mm)
    if box and max(box[2] - box[0], box[3] - box[1]) > 4000:
        per_mm = int(PER_MM * 4000 / max(box[2] - box[0], box[3] - box[1]))
        im, box = raster(svg, per_mm)
    if not box:
        print(name, '-')
        continue
    im.crop(box).save(os.path.join(folder, name.replace('.', '_') + '.png'))
    print(name, box[0] / per_mm, box[1] / per_mm, per_mm)
for fp in board.GetFootprints():
    print(fp.GetReference(), fp.GetPosition().x / 1e6, fp.GetPosition().y / 1e6)
