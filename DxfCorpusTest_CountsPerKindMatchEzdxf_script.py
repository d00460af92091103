
import sys
import ezdxf

for path in sys.argv[1:]:
    try:
        doc = ezdxf.readfile(path)
    except Exception:
        print(path + "\tERROR\t0")
        continue
    counts = {}
    def add(kind, n=1):
        counts[kind] = counts.get(kind, 0) + n
    for layout in (doc.modelspace(), doc.layout()):
        for e in layout:
            kind = e.dxftype()
            add(kind)
            if kind == "POLYLINE":
                add("VERTEX", len(e.vertices))
                add("SEQEND")
            elif kind == "INSERT" and len(e.attribs):
                add("ATTRIB", len(e.attribs))
                add("SEQEND")
    for kind, n in counts.items():
        print("%s\t%s\t%d" % (path, kind, n))
