# Writes a small drawing with texts, paragraph text and attributes, and
# prints the texts an independent reader finds in it, one JSON string a line.
import json
import sys

import ezdxf

path = sys.argv[1]
doc = ezdxf.new("R2010")
msp = doc.modelspace()
msp.add_text("Plain title", dxfattribs={"height": 2.5}).set_placement((10, 90))
msp.add_text("Second note", dxfattribs={"height": 2.5}).set_placement((10, 80))
msp.add_mtext(r"{\fArial|b1;Bold} start\PSecond \H2.0x;line\Pthird", dxfattribs={"char_height": 2}).set_location((50, 60))
block = doc.blocks.new("TAG")
block.add_line((0, 0), (10, 0))
block.add_attdef("ROOM", (0, 1), dxfattribs={"height": 1})
block.add_attdef("AREA", (0, -2), dxfattribs={"height": 1})
insert = msp.add_blockref("TAG", (20, 20))
insert.add_auto_attribs({"ROOM": "Kitchen", "AREA": "12 m2"})
doc.saveas(path)

doc = ezdxf.readfile(path)
texts = []
for e in doc.modelspace():
    kind = e.dxftype()
    if kind == "TEXT":
        texts.append(e.dxf.text)
    elif kind == "MTEXT":
        texts.extend(e.plain_text().splitlines())
    elif kind == "INSERT":
        texts.extend(a.dxf.text for a in e.attribs)
for t in texts:
    if t.strip():
        print(json.dumps(t))
