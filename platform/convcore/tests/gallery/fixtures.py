"""The gallery's own drawings: small DXF files made with ezdxf when the
gallery runs, each showing one thing the corpus does not (invisible
entities, a header that names no extents, a sheet frame on its limits, a
file cut short, texts and attributes in transformed blocks), with the check
its picture must pass besides its floors.

A maker writes the drawing we convert; where ezdxf cannot draw that file
as it should look (a file cut short), it returns the path of a drawing of
what the picture should show, which the reference draws instead.

A check sees our answer (page, window, warning) and the two ink masks (ours,
the reference's: numpy bool arrays, rows from the top) and returns None when
the picture is right, else why not.
"""
from pathlib import Path

PREFIX = "fixture/"
FIXTURES = {}  # name -> (maker(path), check or None, note)


def fixture(name, check=None, note=""):
    def register(maker):
        FIXTURES[name] = (maker, check, note)
        return maker
    return register


def make_all(folder):
    """Writes every fixture into the folder: [(gallery name, drawing we
    convert, drawing the reference draws)]."""
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    out = []
    for name, (maker, _, _) in FIXTURES.items():
        path = folder / name
        shown = maker(path)
        out.append((PREFIX + name, path, Path(shown) if shown else path))
    return out


def check_of(gallery_name):
    return FIXTURES.get(gallery_name[len(PREFIX):], (None, None, ""))[1] if gallery_name.startswith(PREFIX) else None


def note_of(gallery_name):
    return FIXTURES.get(gallery_name[len(PREFIX):], (None, None, ""))[2] if gallery_name.startswith(PREFIX) else ""


# --- Making ---------------------------------------------------------------

def new_doc(version="R2013"):
    import ezdxf
    return ezdxf.new(version)


def hide(path, handles):
    """Marks the entities of the handles invisible (group 60 = 1), which
    ezdxf reads but does not write."""
    lines = Path(path).read_text().split("\n")
    out, handle = [], None
    for i in range(0, len(lines) - 1, 2):
        code, value = lines[i].strip(), lines[i + 1].strip()
        out += [lines[i], lines[i + 1]]
        if code == "0":
            handle = None
        elif code == "5":
            handle = value
        elif code == "100" and value == "AcDbEntity" and handle in handles:
            out += [" 60", "1"]
    if len(lines) % 2:
        out.append(lines[-1])
    Path(path).write_text("\n".join(out))


# --- Checks ---------------------------------------------------------------

def no_ink(answer, ours, ref):
    n = int(ours.sum())
    return f"we draw {n} pixels of ink where nothing is visible" if n else None


def spans_width(share):
    def check(answer, ours, ref):
        cols = ours.any(axis=0).nonzero()[0]
        got = (cols.max() - cols.min() + 1) / ours.shape[1] if len(cols) else 0.0
        return None if got >= share else f"our ink spans {got:.1%} of the picture's width (at least {share:.0%})"
    return check


def every_edge(answer, ours, ref):
    """A frame's four sides: near each edge of the ink a row or column inked
    over most of the frame's length."""
    rows, cols = ours.any(axis=1).nonzero()[0], ours.any(axis=0).nonzero()[0]
    if not len(rows):
        return "we draw nothing"
    top, bottom, left, right = rows.min(), rows.max(), cols.min(), cols.max()
    h, w = bottom - top + 1, right - left + 1
    lost = []
    for side, lines, length in (("left", ours[top:bottom + 1, left:left + 3].T, h),
                                ("right", ours[top:bottom + 1, right - 2:right + 1].T, h),
                                ("top", ours[top:top + 3, left:right + 1], w),
                                ("bottom", ours[bottom - 2:bottom + 1, left:right + 1], w)):
        if max(int(l.sum()) for l in lines) < 0.8 * length:
            lost.append(side)
    return ("we lose the frame's " + ", ".join(lost)) if lost else None


def warns(word):
    def check(answer, ours, ref):
        said = answer.get("warning", "")
        return None if word in said else f"the open says nothing of {word!r} ({said!r})"
    return check


def both(*checks):
    def check(answer, ours, ref):
        for c in checks:
            why = c(answer, ours, ref)
            if why:
                return why
        return None
    return check


# --- The fixtures ---------------------------------------------------------

@fixture("invisible-line.dxf", no_ink)
def invisible_line(path):
    doc = new_doc()
    line = doc.modelspace().add_line((0, 0), (100, 50))
    doc.saveas(path)
    hide(path, {line.dxf.handle})


@fixture("invisible-in-blocks.dxf", spans_width(0.9))
def invisible_in_blocks(path):
    """Hidden entities in a block, a hidden insert inside a block, a hidden
    insert with its attribute, and a hidden line far off: none is drawn or
    counted in the extents."""
    doc = new_doc()
    msp = doc.modelspace()
    hidden = set()
    inner = doc.blocks.new("INNER")
    inner.add_circle((0, 0), 1)
    block = doc.blocks.new("PART")
    block.add_line((0, 0), (10, 0))
    block.add_line((10, 0), (10, 10))
    hidden.add(block.add_line((0, 0), (0, 10)).dxf.handle)
    hidden.add(block.add_circle((5, 5), 3).dxf.handle)
    hidden.add(block.add_blockref("INNER", (5, 5)).dxf.handle)
    block.add_blockref("INNER", (10, 10))
    msp.add_blockref("PART", (0, 0))
    msp.add_blockref("PART", (20, 0), dxfattribs={"xscale": 2, "yscale": 0.5, "rotation": 30})
    tagged = doc.blocks.new("TAGGED")
    tagged.add_attdef("NAME", (0, 0), dxfattribs={"height": 2})
    tagged.add_line((0, 0), (8, 8))
    ref = msp.add_blockref("TAGGED", (45, 0))
    ref.add_attrib("NAME", "hidden insert", (45, 0), dxfattribs={"height": 2})
    hidden.add(ref.dxf.handle)
    hidden.add(msp.add_line((0, 0), (400, 300)).dxf.handle)
    doc.saveas(path)
    hide(path, hidden)


@fixture("header-no-extents.dxf", spans_width(0.95))
def header_no_extents(path):
    """A header whose extents say "none" (+-1e20) and that has no view: the
    reader's stand-in sheet is no frame for the content."""
    doc = new_doc()
    doc.modelspace().add_line((0, 0), (10000, 6000))
    doc.saveas(path)


@fixture("sheet-frame.dxf", every_edge)
def sheet_frame(path):
    """A layout whose frame lies on its limits, opened on that layout."""
    doc = new_doc()
    layout = doc.layouts.get("Layout1")
    layout.add_lwpolyline([(0, 0), (420, 0), (420, 297), (0, 297)], close=True)
    layout.add_line((0, 0), (420, 297))
    doc.header["$TILEMODE"] = 0
    doc.saveas(path)


@fixture("cut-short.dxf", warns("ends early"))
def cut_short(path):
    """A drawing cut off in its ENTITIES section: what it holds is shown, and
    the open says where it ends. The reference (which reads no entity of a
    section without its end) draws the lines the cut file holds."""
    doc = new_doc()
    msp = doc.modelspace()
    for i in range(12):
        msp.add_line((i * 10, 0), (i * 10 + 5, 100))
    shown = Path(path).with_suffix(".shown.dxf")
    doc.saveas(shown)
    msp.add_circle((200, 50), 40)
    doc.saveas(path)
    text = Path(path).read_text()
    Path(path).write_text(text[:text.index("AcDbCircle")])
    return shown


def add_texts(layout, at=(0, 0)):
    """Texts of every kind of placing: left, centred, right, middle, top,
    aligned and fitted between two points, widened, narrowed and slanted."""
    x, y = at
    layout.add_text("LEFT 0.7 WIDE", dxfattribs={"height": 2, "width": 0.7, "insert": (x, y)})
    layout.add_text("CENTRED", dxfattribs={"height": 2, "halign": 1, "insert": (x + 20, y + 4),
                                           "align_point": (x + 20, y + 4)})
    layout.add_text("RIGHT 1.5", dxfattribs={"height": 1.5, "width": 1.5, "halign": 2, "insert": (x + 40, y + 8),
                                             "align_point": (x + 40, y + 8)})
    layout.add_text("MIDDLE", dxfattribs={"height": 2, "halign": 4, "insert": (x + 20, y + 12),
                                          "align_point": (x + 20, y + 12)})
    layout.add_text("TOP RIGHT", dxfattribs={"height": 2, "halign": 2, "valign": 3, "insert": (x + 40, y + 18),
                                             "align_point": (x + 40, y + 18)})
    layout.add_text("ALIGNED", dxfattribs={"height": 2, "halign": 3, "insert": (x, y + 22),
                                           "align_point": (x + 40, y + 22)})
    layout.add_text("FIT", dxfattribs={"height": 2, "halign": 5, "insert": (x, y + 27),
                                       "align_point": (x + 40, y + 27)})
    layout.add_text("SLANTED 20", dxfattribs={"height": 2, "oblique": 20, "insert": (x, y + 31)})


@fixture("text-kinds.dxf", note="texts of every placing; the reference draws the slanted one upright and its "
                                "face's widths differ a little (the reference's); recall was 0.268 before "
                                "width factors, aligned and fitted texts were mended")
def text_kinds(path):
    doc = new_doc()
    add_texts(doc.modelspace())
    doc.saveas(path)


@fixture("text-block-transform.dxf", note="the same texts in inserts scaled, turned and mirrored; where the "
                                          "block is stretched along x the reference fits the aligned text anew "
                                          "(taller), we stretch it with the block (the reference's); recall "
                                          "was 0.344 before")
def text_block_transform(path):
    doc = new_doc()
    msp = doc.modelspace()
    block = doc.blocks.new("TEXTS")
    add_texts(block)
    msp.add_blockref("TEXTS", (0, 0))
    msp.add_blockref("TEXTS", (60, 0), dxfattribs={"xscale": 1.5, "yscale": 1.5, "rotation": 30})
    msp.add_blockref("TEXTS", (0, -60), dxfattribs={"xscale": 2, "yscale": 1, "rotation": 0})
    msp.add_blockref("TEXTS", (150, -60), dxfattribs={"xscale": -1, "yscale": 1, "rotation": 0})
    doc.saveas(path)


def tagged_block(doc, name):
    """A block with a frame and three attribute definitions: a plain one, an
    invisible one and a constant one. Inserts take attributes of the first
    two (the second invisible, as its definition); a constant definition has
    none."""
    block = doc.blocks.new(name)
    block.add_lwpolyline([(0, 0), (30, 0), (30, 12), (0, 12)], close=True)
    block.add_attdef("NAME", (1, 8), dxfattribs={"height": 2.5})
    block.add_attdef("SECRET", (1, 4), dxfattribs={"height": 2, "flags": 1})
    block.add_attdef("KIND", (1, 1), text="CONST", dxfattribs={"height": 1.5, "flags": 2})
    return block


def tag(ref, values):
    """The attributes of an insert of tagged_block: those of its definitions
    but the constant one, which has no attribute of its own."""
    ref.add_auto_attribs(values)
    ref.delete_attrib("KIND")


@fixture("attrib-nested.dxf", note="attributes of an insert inside a block, the outer one scaled and turned; "
                                   "the constant attribute's value only we draw (the reference draws no "
                                   "definition of a block)")
def attrib_nested(path):
    doc = new_doc()
    msp = doc.modelspace()
    tagged_block(doc, "TAG")
    outer = doc.blocks.new("OUTER")
    outer.add_circle((0, 0), 3)
    tag(outer.add_blockref("TAG", (5, 5), dxfattribs={"rotation": 15}), {"NAME": "INNER-1", "SECRET": "no"})
    msp.add_blockref("OUTER", (0, 0))
    msp.add_blockref("OUTER", (60, 0), dxfattribs={"xscale": 2, "yscale": 2, "rotation": 40})
    doc.saveas(path)


@fixture("attrib-flags.dxf", note="an invisible attribute (not drawn), a constant one (its definition's value "
                                  "shows: only we draw it, the reference's), an invisible definition outside a "
                                  "block (its tag shows)")
def attrib_flags(path):
    doc = new_doc()
    msp = doc.modelspace()
    tagged_block(doc, "TAG")
    tag(msp.add_blockref("TAG", (0, 0), dxfattribs={"xscale": 1.5, "yscale": 1.5, "rotation": 10}),
        {"NAME": "PUMP-7", "SECRET": "hidden value"})
    msp.add_attdef("LOOSE", (0, -10), dxfattribs={"height": 2, "flags": 1})
    doc.saveas(path)
