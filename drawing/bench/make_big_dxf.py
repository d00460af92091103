# Writes a large R2000 DXF for dxf_walk_bench with python3-ezdxf (run it with
# /usr/bin/python3): about 112 000 entities of the common kinds on 40 layers,
# some 20 MB. The file goes where the first argument says, never into the
# source tree.
#
#   make_big_dxf.py OUT [COUNT [asc|bin [mixed|lines]]]
#
# "lines" writes COUNT long lines between random points of a 10 000-unit
# square instead (a fixed seed: the same file every time), some 183 bytes a
# line: 173 030 of them make 31.7 MB.
import math
import sys

import ezdxf

out = sys.argv[1]
count = int(sys.argv[2]) if len(sys.argv) > 2 else 112000
form = sys.argv[3] if len(sys.argv) > 3 else "asc"
kind_of_drawing = sys.argv[4] if len(sys.argv) > 4 else "mixed"
doc = ezdxf.new("R2000")
msp = doc.modelspace()
for i in range(40):
    doc.layers.new("LAYER_%02d" % i, dxfattribs={"color": i % 255 + 1})
if kind_of_drawing == "lines":
    import random
    rnd = random.Random(1)
    for i in range(count):
        msp.add_line((rnd.uniform(0, 10000), rnd.uniform(0, 10000), 0),
                     (rnd.uniform(0, 10000), rnd.uniform(0, 10000), 0),
                     dxfattribs={"layer": "LAYER_%02d" % (i % 40)})
    doc.saveas(out, fmt=form)
    sys.exit(0)
block = doc.blocks.new(name="MARK")
block.add_circle((0, 0), 1)
block.add_line((-1, 0), (1, 0))
for i in range(count):
    x, y = (i % 400) * 10.0, (i // 400) * 10.0
    attribs = {"layer": "LAYER_%02d" % (i % 40)}
    kind = i % 8
    if kind in (0, 1):
        msp.add_line((x, y, 0), (x + 7.5, y + 3.25, 0), dxfattribs=attribs)
    elif kind == 2:
        msp.add_circle((x, y), 2.5, dxfattribs=attribs)
    elif kind == 3:
        msp.add_arc((x, y), 3.0, 15, 255, dxfattribs=attribs)
    elif kind == 4:
        msp.add_text("Text %d" % i, dxfattribs=dict(attribs, insert=(x, y), height=1.25))
    elif kind == 5:
        points = [(x + math.cos(a / 3.0) * 4, y + math.sin(a / 3.0) * 4) for a in range(12)]
        msp.add_lwpolyline(points, dxfattribs=attribs)
    elif kind == 6:
        msp.add_point((x, y, 1.5), dxfattribs=attribs)
    else:
        msp.add_blockref("MARK", (x, y), dxfattribs=dict(attribs, rotation=30))
doc.saveas(out, fmt=form)
