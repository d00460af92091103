#!/usr/bin/python3
# Draws the viewer control's pictures: the toolbox picture (16 x 15) and
# the button pictures of its toolbars, 16 pixels wide, side by side in the
# order of the frame's toolbar table (kToolBars in src/docview.cpp) and of
# each toolbar's buttons (its AfxRegisterToolBar list), into one sheet per
# picture height (toolbar15.png, toolbar16.png). The pictures are the
# desktop viewer's where a command has one (viewer/gui/res/make_icons.py).
# Run with the Debian interpreter (python3-pil): /usr/bin/python3 make_toolbars.py
import os
import re
import sys

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "viewer", "gui", "res"))
import make_icons as mi  # noqa: E402

P = mi.PICTURES
c_ = mi.compose


def text_page(label):
    def f(c):
        mi.page(c, 5, 2, 19, 22)
        c.text(7 if len(label) < 3 else 5.5, 7, label, mi.BLUE, 6 if len(label) < 3 else 4.5)
    return f


def rotation(label, angle):
    def f(c):
        text_page(label)(c)
        if angle:
            mi.rotate(c, True, mi.RED)
    return f


def flip(kind):
    def f(c):
        mi.page(c, 5, 2, 19, 22)
        if kind in ("h", "both"):
            c.arrow(12, 12, 3, 12, mi.RED, 1.5, 3)
            c.arrow(12, 12, 21, 12, mi.RED, 1.5, 3)
        if kind in ("v", "both"):
            c.arrow(12, 12, 12, 3, mi.BLUE, 1.5, 3)
            c.arrow(12, 12, 12, 21, mi.BLUE, 1.5, 3)
    return f


def line_style(pattern):
    def f(c):
        if pattern == "circle":
            for i in range(4):
                c.ellipse(2 + i * 5.5, 9.5, 6 + i * 5.5, 13.5, fill=None)
        elif pattern == "triangle":
            c.line([(2 + i * 2.5, 14 if i % 2 == 0 else 9) for i in range(9)], mi.INK, 1.5)
        else:
            x = 2.0
            while x < 22:
                for dash in pattern:
                    end = min(22.0, x + dash)
                    c.line([(x, 12), (end, 12)], mi.INK, 2)
                    x = end + 2
    return f


def width(n):
    def f(c):
        if n:
            c.line([(3, 12), (21, 12)], mi.INK, n * 0.9 + 0.6)
        else:
            for i in range(3):
                c.line([(3, 7 + i * 5), (21, 7 + i * 5)], mi.INK, 0.8 + i)
            c.text(16, 1, "?", mi.BLUE, 6)
    return f


def arrow_round(forward):
    def f(c):
        c.arc(4, 5, 20, 21, 200, 340, mi.BLUE, 2) if forward else c.arc(4, 5, 20, 21, 200, 340, mi.BLUE, 2)
        if forward:
            c.arrow(18, 10, 20, 15, mi.BLUE, 2, 4)
        else:
            c.arrow(6, 10, 4, 15, mi.BLUE, 2, 4)
    return f


def group(joined):
    def f(c):
        c.rect(3, 3, 12, 12, fill=mi.LBLUE)
        c.rect(12, 12, 21, 21, fill=mi.LBLUE)
        if joined:
            c.rect(2, 2, 22, 22, fill=None, outline=mi.RED, w=1)
        else:
            c.line([(2, 22), (22, 2)], mi.RED, 1.2)
    return f


def scissors(c):
    c.ellipse(3, 14, 9, 20, fill=None, outline=mi.INK, w=1.5)
    c.ellipse(15, 14, 21, 20, fill=None, outline=mi.INK, w=1.5)
    c.line([(7, 15), (17, 3)], mi.GREY, 2)
    c.line([(17, 15), (7, 3)], mi.GREY, 2)


def dimmed_chip(c):
    mi.chip(c)
    c.rect(2, 2, 22, 22, fill=(255, 255, 255, 150), outline=None)


def filled_circle(c):
    c.ellipse(3, 3, 21, 21, fill=mi.ORANGE)


def markup_mode(c):
    mi.page(c)
    mi.pencil(c)


def sheet_pictures():
    # Command names of the toolbars as the frame lists them, with an offset
    # where it adds one ("ID_COLOR_0 + 3").
    colours = [mi.swatch_pic(14), mi.swatch_pic(15)] + [mi.swatch_pic(n) for n in range(13)] + [mi.swatch_pic(13)]
    return {
        "IDM_PROPS": P[32032], "IDM_PRINTPREVIEW": P[57609], "IDM_PRINT": P[57607], "IDM_MARKUPMODE": markup_mode,
        "IDM_ZOOM_IN": P[32114], "IDM_ZOOM_OUT": P[32115], "IDM_ZOOM_FIT": P[32110], "IDM_ZOOM_WIDTH": P[32111],
        "ID_IMAGE_ANTIALIAS": P[32088], "ID_VIEW_NAMED_VIEWS": P[32108], "ID_VIEW_LAYERS": P[32094],
        "ID_VIEW_BLOCKS": P[32083], "ID_VIEW_XREFS": P[40034], "IDM_VIEW_BIRDSEYE": P[32082],
        "IDM_VIEW_PAN": P[32098], "IDM_VIEW_MAGNIFYGLASS": P[40001], "IDM_VIEW_MAGNIFYWINDOW": P[40002],
        "IDM_VIEW_TREEMODEL": P[41022], "ID_MEASUREMENTS_DLG": P[63316],
        "ID_VIEWX_ECAD_ENTITYSELECT": P[41102], "ID_VIEWX_ECAD_ENTITYVISIBILITY": P[1606],
        "ID_VIEWX_ECAD_VERIFYDESIGN": P[1609], "ID_VIEWX_ECAD_ENTITYBROWSER": P[41103],
        "ID_VIEWX_ECAD_BILLOFMATERIAL": P[1608], "ID_ECAD_ENTITY_PROPERTIES": P[1610],
        "ID_VIEWX_ECAD_DIMUNSELECTED": dimmed_chip,
        "IDM_PAGEPREV": P[32097], "IDM_PAGENEXT": P[32095], "IDM_PAGESELECT": P[32096],
        "IDM_ROTATE_0": [rotation("0", 0), rotation("90", 1), rotation("180", 1), rotation("270", 1)],
        "IDM_FLIP_NONE": [flip("none"), flip("h"), flip("v"), flip("both")],
        "IDM_IMPORTDESIGN": P[41071], "IDM_VIEW3D_SELECT": P[41041], "IDM_VIEW3D_ZOOMINOUT": P[41003],
        "IDM_ZOOM_BOX": P[32109], "IDM_VIEW3D_SPIN": P[41002], "IDM_VIEW3D_ROTATE": P[41004],
        "ID_VIEW3D_PMI_FILTER": P[41152], "IDM_VIEW3D_RENDER": P[41011], "IDM_VIEW3D_LIGHT": P[41012],
        "IDM_VIEW3D_TREEMODEL": P[41022], "ID_VIEW3D_MANIPULATORTRANSFORM": P[41056],
        "ID_VIEW3D_PARTALIGN": P[41144], "IDM_VIEW3D_TRANSFORM": P[41298], "ID_VIEW3D_CLEARANCE": P[41145],
        "ID_VIEW3D_BOM": P[41151], "ID_3DVIEW_3DSEARCH": P[41005], "ID_3DMEASURE_MASSPROPS": P[41027],
        "ID_VIEW_COORD_SYSTEM": P[41143], "ID_VIEW3D_SECTION": P[41025],
        "ID_VIEW3D_RENDER_WIREFRAME": P[41006], "ID_VIEW3D_RENDER_SHADED": P[41007],
        "ID_VIEW3D_RENDER_HIDDEN": P[41008], "ID_VIEW3D_RENDER_SIL": P[41009], "ID_VIEW3D_RENDER_WIREPOLY": P[41010],
        "ID_VIEW3D_RENDER_SHADEDWIRE": P[41140], "ID_VIEW3D_RENDER_MATERIAL": P[41164],
        "ID_VIEW3D_RENDER_MATERIALWIRE": P[41165],
        "IDM_MRK_PROPS": c_(mi.doc_with("check", mi.BLUE), mi.pencil), "ID_FILE_NEW": P[32048],
        "ID_MARKUP_OPENFILE": P[57601], "ID_FILE_SAVE_MARKUP": P[32049], "ID_FILE_CONSOLIDATE": P[32068],
        "ID_MODIFY_UNDO": arrow_round(False), "ID_MODIFY_REDO": arrow_round(True), "ID_MODIFY_GROUP": group(True),
        "ID_MODIFY_UNGROUP": group(False), "IDM_MARKUPQUIT": P[32046], "ID_EDIT_CUT": scissors,
        "ID_EDIT_COPY": P[57634], "ID_EDIT_PASTE": P[57637], "ID_MODIFY_LAYERS": P[32438],
        "ID_MARKUP_COMMAND40310": P[32439],
        "ID_MODIFY_LINESTYLE_SOLID": [line_style([20]), line_style([4]), line_style([1])],
        "ID_MODIFY_LINESTYLE_DASHDOT": line_style([4, 1]), "ID_MODIFY_LINESTYLE_DASHDOTDOT": line_style([4, 1, 1]),
        "ID_MODIFY_LINESTYLE_CIRCLE": line_style("circle"), "ID_MODIFY_LINESTYLE_TRIANGLE": line_style("triangle"),
        "ID_MODIFY_LINETHICKNESS_1PIXEL": [width(n) for n in range(1, 6)], "ID_MODIFY_LINETHICKNESS_CUSTOM": width(0),
        "ID_POPUP_FILETYPE_NOFILL": [P[32333], P[32334], P[32335]], "ID_MODIFY_FONT": mi.letter("A"),
        "ID_ENTITIES_LINE": P[32134], "ID_ENTITIES_POLYLINE": P[32015], "ID_ENTITIES_ARC": P[32006],
        "ID_ENTITIES_BOX": P[32007], "ID_ENTITIES_CIRCLE": P[32008], "ID_ENTITIES_FILLED_CIRCLE": filled_circle,
        "ID_ENTITIES_FILLED_POLYLINE": P[40042], "ID_ENTITIES_LEADER": P[32013], "ID_ENTITIES_FREESTYLE": P[32011],
        "ID_ENTITIES_CLOUD": P[32009], "ID_ENTITIES_TEXT": P[32017], "ID_ENTITIES_HIGHLIGHT": P[32012],
        "ID_ENTITIES_NOTE": P[32014], "ID_ENTITIES_SYMBOL": P[32016], "ID_ENTITIES_MORE_OLE": P[40029],
        "ID_ENTITIES_MEASUREMENTS": P[63325], "ID_ENTITIES_SIGNOFF": P[41157],
        "ID_MRK3D_TEXT": c_(mi.cube, mi.entity("text")), "ID_MRK3D_NOTE": c_(mi.cube, mi.entity("note")),
        "ID_COLOR_BYLAYER": colours[0], "ID_COLOR_HIDE": colours[1], "ID_COLOR_0": colours[2:15],
        "ID_COLOR_USERDEF": colours[15],
    }


def frame_source():
    return open(os.path.join(HERE, "..", "src", "docview.cpp")).read()


def toolbar_table(src):
    # (toolbar name, picture height) in the frame's creation order.
    body = src[src.index("const ToolBarDef kToolBars[] = {"):src.index("void RegisterFrameResources()")]
    return [(m.group(1), int(m.group(2))) for m in re.finditer(r"\{(IDR_\w+), [^{}]*?, (15|16)\}", body)]


def toolbar_buttons(src):
    # Each toolbar's buttons: (name, offset) of every command that is not a
    # separator; a list given by name ("pages") stands for its items.
    lists = {m.group(1): m.group(2) for m in
             re.finditer(r"std::initializer_list<UINT> (\w+) = \{([^}]*)\}", src)}
    out = {}
    for m in re.finditer(r"AfxRegisterToolBar\((IDR_\w+),\s*(\{[^}]*\}|\w+)\)", src):
        items = m.group(2)
        items = lists[items] if not items.startswith("{") else items.strip("{}")
        buttons = []
        for word in items.split(","):
            word = word.strip()
            if not word or word == "0":
                continue
            name, _, offset = word.partition("+")
            buttons.append((name.strip(), int(offset) if offset else 0))
        out[m.group(1)] = buttons
    return out


def draw(f, height):
    c = mi.Pic()
    f(c)
    return c.img.resize((16, height), Image.LANCZOS)


def sheets():
    src = frame_source()
    table, buttons, pictures = toolbar_table(src), toolbar_buttons(src), sheet_pictures()
    out = {}
    for height in (15, 16):
        pics = []
        for name, h in table:
            if h != height:
                continue
            for command, offset in buttons[name]:
                p = pictures[command]
                pics.append(p[offset] if isinstance(p, list) else p)
        img = Image.new("RGBA", (16 * len(pics), height), (0, 0, 0, 0))
        for i, f in enumerate(pics):
            img.paste(draw(f, height), (16 * i, 0))
        out["toolbar%d.png" % height] = img
    return out


def toolbox():
    # The toolbox picture: a drawing under the viewer's magnifier.
    return draw(c_(lambda c: mi.page(c, 2, 2, 16, 21), mi.page_lines,
                   lambda c: mi.magnifier(c, 14, 13, 6)), 15)


def main():
    for name, img in sheets().items():
        mi.save(img, name)
    mi.save(toolbox(), "toolbox.png")


if __name__ == "__main__":
    mi.HERE = HERE  # save() writes beside this script
    main()
