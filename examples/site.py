#!/usr/bin/python3
# Writes examples/site.dxf, the example drawing (an R12 DXF): a small site
# plan with layers, a block, texts, a dimension, wide and curved polylines,
# filled solids and a paper space whose viewport shows the plan. Run with
# /usr/bin/python3 (needs python3-ezdxf).
import os
import ezdxf

doc = ezdxf.new("R12")
doc.header["$LTSCALE"] = 1.0
doc.layers.add("WALLS", color=1)
doc.layers.add("DOORS", color=5)
doc.layers.add("TEXT", color=3)
doc.layers.add("GREEN", color=94)
doc.layers.add("DIMS", color=6)
msp = doc.modelspace()

# Walls: an outline with a rounded corner, and an inner wall.
outline = msp.add_polyline2d([(0, 0), (40, 0), (40, 20), (30, 30), (0, 30)], close=True,
                             dxfattribs={"layer": "WALLS", "default_start_width": 0.4, "default_end_width": 0.4})
outline.vertices[2].dxf.bulge = 0.4142
msp.add_line((20, 0), (20, 18), dxfattribs={"layer": "WALLS"})

# A door block inserted twice.
door = doc.blocks.new("DOOR")
door.add_line((0, 0), (4, 0))
door.add_arc((0, 0), 4, 0, 90)
msp.add_blockref("DOOR", (20, 18), dxfattribs={"layer": "DOORS", "rotation": 0})
msp.add_blockref("DOOR", (6, 0), dxfattribs={"layer": "DOORS", "rotation": 90, "xscale": 1.5, "yscale": 1.5})

# Trees, a pond and a path.
for x, y in [(50, 5), (55, 15), (52, 27)]:
    msp.add_circle((x, y), 2.5, dxfattribs={"layer": "GREEN"})
msp.add_arc((60, -8), 5, 180, 360, dxfattribs={"layer": "GREEN", "color": 4})
msp.add_polyline2d([(42, -2), (48, -6), (54, -3), (62, 2)], dxfattribs={"layer": "GREEN", "color": 30})
msp.add_solid([(44, 30), (48, 30), (44, 34), (48, 34)], dxfattribs={"layer": "GREEN", "color": 150})

# Texts.
msp.add_text("SITE PLAN", height=2.5, dxfattribs={"layer": "TEXT"}).set_placement((0, 36))
msp.add_text("Garden", height=1.5, rotation=30, dxfattribs={"layer": "TEXT"}).set_placement((46, 20))
msp.add_text("Ground floor", height=1.5, dxfattribs={"layer": "TEXT", "color": 1}).set_placement((2, 26))
dim = msp.add_linear_dim(base=(20, -6), p1=(0, 0), p2=(40, 0), dxfattribs={"layer": "DIMS"})
dim.render()

# A sheet whose viewport shows the plan.
sheet = doc.layout()
sheet.add_viewport(center=(148, 105), size=(297, 210), view_center_point=(148, 105), view_height=210)
sheet.add_viewport(center=(140, 110), size=(240, 160), view_center_point=(33, 14), view_height=56)
sheet.add_text("Sheet 1", height=5).set_placement((20, 20))

here = os.path.dirname(os.path.abspath(__file__))
doc.saveas(os.path.join(here, "site.dxf"))
