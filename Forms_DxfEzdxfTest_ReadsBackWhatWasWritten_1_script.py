
import sys
import ezdxf

out, form = sys.argv[1], sys.argv[2]
doc = ezdxf.new("R12")
msp = doc.modelspace()
for i in range(150):
    doc.layers.new("L%d" % i, dxfattribs={"color": i % 250 + 1})
    msp.add_line((i, 0, 0), (i, 1, 0), dxfattribs={"layer": "L%d" % i})
doc.linetypes.new("DASHED2", dxfattribs={"description": "Dashed __ __",
                                          "pattern": [0.6, 0.5, -0.1]})
doc.styles.new("MYSTYLE", dxfattribs={"font": "romans.shx", "width": 0.8, "oblique": 15})
block = doc.blocks.new(name="BLK", base_point=(1, 2))
block.add_line((0, 0), (1, 1))
block.add_attdef("TAG1", (0, 0), "def", dxfattribs={"prompt": "Enter", "height": 0.5})
ref = msp.add_blockref("BLK", (10, 20), dxfattribs={"xscale": 2, "rotation": 30, "layer": "L5"})
ref.add_attrib("TAG1", "VAL1", (10, 20))
msp.add_polyline2d([(0, 0), (3, 0), (3, 4)], dxfattribs={"layer": "L7", "color": 3})
psp = doc.layout()
psp.add_viewport(center=(5, 5), size=(10, 8), view_center_point=(20, 30), view_height=40)
doc.saveas(out, fmt=form)
