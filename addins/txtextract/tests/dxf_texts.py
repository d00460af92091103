# The texts an independent reader finds in drawings: TEXT and ATTRIB values,
# paragraph text as plain text split at its line breaks, in every layout and
# in the blocks that inserts draw (once per array cell) and in the anonymous
# blocks that tables are drawn as; blank lines left out.
#
#   dxf_texts.py fixture OUT.dxf   writes a small drawing, then lists it
#   dxf_texts.py list FILE...      lists each file
#
# One JSON object a line: {"file": path, "texts": [...]} or, when the reader
# cannot read the file, {"file": path, "error": message}.
import json
import sys

import ezdxf
from ezdxf import recover


def texts_of(entities, doc, depth, out):
    for e in entities:
        kind = e.dxftype()
        if kind in ("TEXT", "ATTRIB"):
            out.extend(e.dxf.text.splitlines())
        elif kind == "MTEXT":
            out.extend(e.plain_text().splitlines())
        elif kind == "INSERT":
            for a in e.attribs:
                out.extend(a.dxf.text.splitlines())
            block = doc.blocks.get(e.dxf.name)
            if block is None or block.block.is_xref or depth >= 16:
                continue
            for _ in range(e.mcount):
                texts_of(block, doc, depth + 1, out)
        elif kind == "ACAD_TABLE" and depth < 16:
            # the table's cells as its anonymous block holds them
            name = e.xtags.get_subclass("AcDbBlockReference").get_first_value(2, None)
            block = doc.blocks.get(name) if name else None
            if block is not None:
                texts_of(block, doc, depth + 1, out)


def listing(path):
    try:
        try:
            doc = ezdxf.readfile(path)
        except ezdxf.DXFStructureError:
            doc, _ = recover.readfile(path)
    except Exception as e:  # the reader's own failure, reported as such
        return {"file": path, "error": str(e)}
    out = []
    for layout in doc.layouts:
        texts_of(layout, doc, 0, out)
    return {"file": path, "texts": [t for t in out if t.strip()]}


def write_fixture(path):
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    msp.add_text("Plain title", dxfattribs={"height": 2.5}).set_placement((10, 90))
    msp.add_text("Second note", dxfattribs={"height": 2.5}).set_placement((10, 80))
    msp.add_mtext(r"{\fArial|b1;Bold} start\PSecond \H2.0x;line\Pthird",
                  dxfattribs={"char_height": 2}).set_location((50, 60))
    tag = doc.blocks.new("TAG")
    tag.add_line((0, 0), (10, 0))
    tag.add_text("Room tag", dxfattribs={"height": 1}).set_placement((0, 3))
    tag.add_mtext(r"Block\Pparagraph", dxfattribs={"char_height": 1}).set_location((0, 6))
    tag.add_attdef("ROOM", (0, 1), dxfattribs={"height": 1})
    tag.add_attdef("AREA", (0, -2), dxfattribs={"height": 1})
    msp.add_blockref("TAG", (20, 20)).add_auto_attribs({"ROOM": "Kitchen", "AREA": "12 m2"})
    msp.add_blockref("TAG", (60, 20), dxfattribs={"rotation": 90}).add_auto_attribs({"ROOM": "Hall", "AREA": "4 m2"})
    doc.saveas(path)


def main(argv):
    if len(argv) >= 3 and argv[1] == "fixture":
        write_fixture(argv[2])
        print(json.dumps(listing(argv[2])))
    elif len(argv) >= 2 and argv[1] == "list":
        for path in argv[2:]:
            print(json.dumps(listing(path)))
    else:
        print("usage: dxf_texts.py fixture OUT.dxf | list FILE...", file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
