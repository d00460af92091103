#!/usr/bin/python3
"""The drawing gallery: every corpus DXF, every corpus DWG with a DXF twin and
the gallery's own small drawings (fixtures.py, made when it runs), converted
by us and drawn by ezdxf's drawing add-on at the same window, size and white
background; the two ink masks are compared and each file must stay at or
above its floor (floors.txt beside this script). A fixture's picture must
also pass the fixture's own check.

recall    = share of the reference's ink that lies near our ink
precision = share of our ink that lies near the reference's ink
("near": within the dilation radius, a couple of pixels).

The contact sheet (one PNG per file: ours | reference | difference, and
index.html) is written into the work folder. Reference pictures are kept in
its cache folder, keyed by the DXF file's hash, ezdxf's version, the window,
the size and this script's drawing code.
"""
import argparse
import concurrent.futures as futures
import hashlib
import html
import inspect
import json
import math
import os
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
import fixtures  # noqa: E402

SKIP = "the drawing gallery skips"
RADIUS = 2          # dilation of both ink masks, in pixels
INK_STEP = 48       # a pixel is ink when a channel lies this far below white
HUGE = 16 << 20     # larger DXF files are not drawn by ezdxf (bytes)


def draw_reference(dxf, title, window, width, height, out):
    """ezdxf's picture of the layout titled `title` ("Model": model space) of
    the DXF file, the world window filling width x height pixels on white."""
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    from ezdxf import recover
    from ezdxf.addons.drawing import Frontend, RenderContext
    from ezdxf.addons.drawing.config import Configuration
    from ezdxf.addons.drawing.matplotlib import MatplotlibBackend

    doc, _ = recover.readfile(dxf)
    layout = doc.modelspace()
    if title.lower() != "model":
        layout = doc.layouts.get(title) or next(
            (l for l in doc.layouts if l.name.lower() == title.lower()), layout)
    helices_as_splines(doc)
    if layout is doc.modelspace():
        seen_as_model_view(doc, layout)
    x0, y0, x1, y1 = window
    dpi = 100
    fig = plt.figure(figsize=(width / dpi, height / dpi), dpi=dpi)
    ax = fig.add_axes([0, 0, 1, 1])
    ctx = RenderContext(doc)
    ctx.set_current_layout(layout)
    ctx.current_layout_properties.set_colors("#ffffff")
    # Rays and construction lines reach across the whole window; points as
    # the drawing's header sets them.
    config = Configuration.defaults().with_changes(
        infinite_line_length=4 * math.hypot(x1 - x0, y1 - y0) + abs(x0) + abs(y0) + abs(x1) + abs(y1),
        pdsize=None, pdmode=None)
    backend = MatplotlibBackend(ax, adjust_figure=False)
    Frontend(ctx, backend, config=config).draw_layout(
        layout, finalize=True, layout_properties=ctx.current_layout_properties)
    ax.set_aspect("auto")
    ax.set_xlim(x0, x1)
    ax.set_ylim(y0, y1)
    fig.savefig(out, dpi=dpi, facecolor="#ffffff")
    plt.close(fig)


def model_view(doc):
    """The page axes (x, y, depth) of model space as its active view shows
    it: the view direction's arbitrary axes turned by the view's twist."""
    from ezdxf.math import Vec3
    direction, twist = Vec3(doc.header.get("$VIEWDIR", (0, 0, 1))), 0.0
    active = doc.viewports.get("*Active") or []
    if active:
        direction, twist = Vec3(active[0].dxf.get("direction", (0, 0, 1))), active[0].dxf.get("view_twist", 0.0)
    if direction.magnitude < 1e-12:
        direction = Vec3(0, 0, 1)
    n = direction.normalize()
    ax = Vec3(n.z, 0, -n.x) if abs(n.x) < 1 / 64 and abs(n.y) < 1 / 64 else Vec3(-n.y, n.x, 0)
    ax = ax.normalize()
    ay = n.cross(ax)
    c, s = math.cos(math.radians(twist)), math.sin(math.radians(twist))
    return c * ax + s * ay, -s * ax + c * ay, n


def helices_as_splines(doc):
    """The drawing add-on draws no HELIX: each is drawn as the spline it is
    (its control points, knots and weights), in every layout and block."""
    for block in doc.blocks:
        for e in list(block.query("HELIX")):
            spline = block.add_spline(dxfattribs=e.graphic_properties())
            spline.apply_construction_tool(e.construction_tool())
            block.delete_entity(e)


def seen_as_model_view(doc, msp):
    """Turns the model space entities onto the page of its active view, as
    the drawing opens (the drawing add-on itself draws the top view)."""
    from ezdxf.math import Matrix44
    ux, uy, uz = model_view(doc)
    if ux.isclose((1, 0, 0)) and uy.isclose((0, 1, 0)):
        return
    m = Matrix44.ucs(ux, uy, uz).copy()
    m.transpose()  # world to view: (ux . p, uy . p, uz . p)
    for e in list(msp):
        try:
            e.transform(m)
        except Exception:  # an entity that cannot be turned is left out
            msp.delete_entity(e)


def ink(path, size):
    """The ink mask of a PNG (numpy bool array) and its RGB pixels."""
    import numpy as np
    from PIL import Image
    img = Image.open(path).convert("RGB")
    if img.size != size:
        img = img.resize(size)
    rgb = np.asarray(img)
    return (rgb.min(axis=2) < 255 - INK_STEP), rgb


def dilate(mask, radius):
    import numpy as np
    out = mask.copy()
    h, w = mask.shape
    for dy in range(-radius, radius + 1):
        for dx in range(-radius, radius + 1):
            if (dx or dy) and dx * dx + dy * dy <= radius * radius + 1:
                ys, yd = (slice(0, h - dy), slice(dy, h)) if dy >= 0 else (slice(-dy, h), slice(0, h + dy))
                xs, xd = (slice(0, w - dx), slice(dx, w)) if dx >= 0 else (slice(-dx, w), slice(0, w + dx))
                out[yd, xd] |= mask[ys, xs]
    return out


def compare(ours_png, ref_png, size, sheet_png):
    """Recall and precision of our ink against the reference's; writes the
    contact sheet of the file."""
    import numpy as np
    from PIL import Image
    ours, ours_rgb = ink(ours_png, size)
    ref, ref_rgb = ink(ref_png, size)
    near_ours, near_ref = dilate(ours, RADIUS), dilate(ref, RADIUS)
    n_ref, n_ours = int(ref.sum()), int(ours.sum())
    recall = float((ref & near_ours).sum()) / n_ref if n_ref else 1.0
    precision = float((ours & near_ref).sum()) / n_ours if n_ours else (1.0 if not n_ref else 0.0)
    # Difference: reference ink we lack in red, our ink the reference lacks
    # in blue, ink both have in light grey.
    diff = np.full(ours_rgb.shape, 255, dtype=np.uint8)
    diff[ours | ref] = (200, 200, 200)
    diff[ref & ~near_ours] = (220, 0, 0)
    diff[ours & ~near_ref] = (0, 0, 220)
    w, h = size
    gap = 6
    sheet = Image.new("RGB", (3 * w + 2 * gap, h), (128, 128, 128))
    for i, part in enumerate((ours_rgb, ref_rgb, diff)):
        sheet.paste(Image.fromarray(part), (i * (w + gap), 0))
    sheet.save(sheet_png)
    return recall, precision, n_ours, n_ref


def read_floors(path):
    """file -> (recall floor, precision floor); '*' is the floor of a file
    the table does not name."""
    floors = {}
    for line in Path(path).read_text().splitlines():
        words = line.split("#", 1)[0].split()
        if not words:
            continue
        if len(words) != 3:
            raise SystemExit(f"{path}: a floor line is 'FILE RECALL PRECISION': {line!r}")
        floors[words[0]] = (float(words[1]), float(words[2]))
    return floors


def items(corpus, made):
    """(name, drawing we convert, DXF ezdxf draws) for every corpus DXF,
    every corpus DWG whose DXF twin (same folder and name under dxf/) exists
    and every fixture made; no corpus files without a corpus."""
    out = list(made)
    if not corpus:
        return out
    for dxf in sorted((corpus / "dxf").rglob("*")):
        if dxf.suffix.lower() == ".dxf":
            out.append((str(dxf.relative_to(corpus)), dxf, dxf))
    for dwg in sorted((corpus / "dwg").rglob("*")):
        if dwg.suffix.lower() != ".dwg":
            continue
        twin = corpus / "dxf" / dwg.relative_to(corpus / "dwg").with_suffix(".dxf")
        if twin.is_file():
            out.append((str(dwg.relative_to(corpus)), dwg, twin))
    return out


def slug(name):
    return name.replace("/", "_").replace(".", "_")


def run_ours(render, drawing, out, size, timeout):
    try:
        p = subprocess.run([render, str(drawing), str(out), str(size[0]), str(size[1])],
                           capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return {"error": f"our conversion took over {timeout} s"}
    line = (p.stdout.strip().splitlines() or [""])[-1]
    try:
        answer = json.loads(line)
    except ValueError:
        answer = {"error": f"the converter ended with {p.returncode}: {p.stderr.strip()[-300:]}"}
    if p.returncode != 0 and "error" not in answer:
        answer["error"] = f"the converter ended with {p.returncode}"
    return answer


def reference_key(dxf, title, window, size, ezdxf_version):
    h = hashlib.sha256()
    h.update(Path(dxf).read_bytes())
    h.update(repr((title, [f"{v:.9g}" for v in window], size, ezdxf_version, RADIUS)).encode())
    for drawn in (draw_reference, helices_as_splines):
        h.update(inspect.getsource(drawn).encode())
    return h.hexdigest()[:24]


def in_child(call, timeout):
    """Runs `gallery.<call>` in a child process; None when it ended well,
    else why not."""
    code = f"import sys; sys.path.insert(0, {str(Path(__file__).parent)!r}); import gallery; gallery.{call}"
    try:
        p = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return f"ezdxf took over {timeout:.0f} s"
    if p.returncode != 0:
        return "ezdxf failed: " + (p.stderr.strip().splitlines() or ["?"])[-1]
    return None


def run_reference(dxf, title, window, size, out, timeout):
    """Draws the reference picture in a child process, at most `timeout` s."""
    if out.is_file():
        return None
    part = out.with_suffix(".part.png")
    why = in_child(f"draw_reference({str(dxf)!r}, {title!r}, {list(window)!r}, {size[0]}, {size[1]}, "
                   f"{str(part)!r})", timeout)
    if why or not part.is_file():
        part.unlink(missing_ok=True)
        return why or "ezdxf drew no picture"
    part.replace(out)
    return None


def read_reference(dxf):
    """Reads the DXF file as the reference does (fails when it cannot)."""
    from ezdxf import recover
    recover.readfile(dxf)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--render", required=True, help="the gallery_render program")
    ap.add_argument("--corpus", required=True)
    ap.add_argument("--floors", required=True)
    ap.add_argument("--work", required=True, help="the gallery's own folder")
    ap.add_argument("--size", default="800x600")
    ap.add_argument("--jobs", type=int, default=0, help="files at once (default: up to 4, as cores allow)")
    ap.add_argument("--timeout", type=float, default=120, help="seconds for one ezdxf drawing")
    ap.add_argument("--only", default="", help="only files whose name holds this text")
    args = ap.parse_args()

    corpus = Path(args.corpus)
    if not all((corpus / d).is_dir() for d in ("dxf", "dwg")):
        if os.environ.get("NYX_REQUIRE_CORPUS"):
            print(f"no drawing corpus at {corpus}, and this run needs it (NYX_REQUIRE_CORPUS)")
            return 1
        print(f"the drawing corpus is absent ({corpus}): the gallery draws its own fixtures only")
        corpus = None
    try:
        import ezdxf
        import matplotlib  # noqa: F401
        import numpy  # noqa: F401
        import PIL  # noqa: F401
    except ImportError as e:
        print(f"{e.name} is not installed (python3-ezdxf, python3-matplotlib, python3-pil): {SKIP}")
        return 0

    size = tuple(int(v) for v in args.size.lower().split("x"))
    work = Path(args.work)
    sheets, ours_dir, cache = work / "sheet", work / "ours", work / "cache"
    for d in (sheets, ours_dir, cache):
        d.mkdir(parents=True, exist_ok=True)
    floors = read_floors(args.floors)
    jobs = args.jobs or max(1, min(4, len(os.sched_getaffinity(0))))
    todo = [t for t in items(corpus, fixtures.make_all(work / "fixtures")) if args.only in t[0]]
    start = time.monotonic()

    # Our pictures, then the references at the windows ours filled.
    results = {}
    with futures.ThreadPoolExecutor(jobs) as pool:
        ours = {name: pool.submit(run_ours, args.render, drawing, ours_dir / (slug(name) + ".png"), size,
                                  max(args.timeout, 60))
                for name, drawing, _ in todo}
        refs, drawn = {}, {}
        for name, drawing, dxf in todo:
            answer = ours[name].result()
            results[name] = {"ours": answer}
            if "error" in answer:
                # A file that neither reader reads is no fault of ours.
                results[name]["reference reads"] = pool.submit(in_child, f"read_reference({str(dxf)!r})",
                                                               args.timeout)
                continue
            if dxf.stat().st_size > HUGE:
                results[name]["skip"] = f"{dxf.stat().st_size >> 20} MB: too large for ezdxf here"
                continue
            key = reference_key(dxf, answer["title"], answer["window"], size, ezdxf.__version__)
            ref = cache / f"{key}.png"
            results[name]["ref"] = ref
            # A DWG and its DXF twin seen at the same window share one drawing.
            if key not in drawn:
                drawn[key] = pool.submit(run_reference, dxf, answer["title"], answer["window"], size, ref,
                                         args.timeout)
            refs[name] = drawn[key]
        for name, f in refs.items():
            why = f.result()
            if why:
                results[name]["skip"] = why

    failures, rows = [], []
    print(f"{'file':34} {'page':10} {'recall':>7} {'floor':>6} {'precis.':>7} {'floor':>6}  note")
    for name, drawing, dxf in todo:
        r = results[name]
        floor = floors.get(name, floors.get("*", (0.0, 0.0)))
        title = r["ours"].get("title", "")
        if "error" in r["ours"] and r["reference reads"].result():
            note = f"neither reads it: {r['ours']['error']}; {r['reference reads'].result()}"
            print(f"{name:34} {'':10} {'':>7} {'':>6} {'':>7} {'':>6}  skipped: {note}")
            rows.append((name, title, None, None, floor, "skipped: " + note))
            continue
        if "error" in r["ours"]:
            note = r["ours"]["error"]
            failures.append(f"{name}: {note}")
            print(f"{name:34} {'':10} {'':>7} {'':>6} {'':>7} {'':>6}  FAIL {note}")
            rows.append((name, title, None, None, floor, "FAIL " + note))
            continue
        if "skip" in r:
            print(f"{name:34} {title[:10]:10} {'':>7} {'':>6} {'':>7} {'':>6}  skipped: {r['skip']}")
            rows.append((name, title, None, None, floor, "skipped: " + r["skip"]))
            continue
        sheet = sheets / (slug(name) + ".png")
        ours_png = ours_dir / (slug(name) + ".png")
        recall, precision, n_ours, n_ref = compare(ours_png, r["ref"], size, sheet)
        low = [w for w, v, f in (("recall", recall, floor[0]), ("precision", precision, floor[1])) if v < f]
        notes = [("BELOW FLOOR: " + ", ".join(low))] if low else []
        if not n_ours and not n_ref:
            notes.append("both pictures are blank")
        if low:
            failures.append(f"{name}: {', '.join(low)} below the floor "
                            f"(recall {recall:.3f}/{floor[0]:.2f}, precision {precision:.3f}/{floor[1]:.2f})")
        check = fixtures.check_of(name)
        if check:
            why = check(r["ours"], ink(ours_png, size)[0], ink(r["ref"], size)[0])
            if why:
                notes.append("CHECK FAILS: " + why)
                failures.append(f"{name}: {why}")
        if r["ours"].get("warning"):
            notes.append("warned: " + r["ours"]["warning"])
        if fixtures.note_of(name):
            notes.append(fixtures.note_of(name))
        note = "; ".join(notes)
        print(f"{name:34} {title[:10]:10} {recall:7.3f} {floor[0]:6.2f} {precision:7.3f} {floor[1]:6.2f}  {note}")
        rows.append((name, title, recall, precision, floor, note, sheet.name, n_ours, n_ref))

    write_index(work / "index.html", rows, size)
    print(f"\n{len(todo)} files in {time.monotonic() - start:.0f} s on {jobs} at once; "
          f"contact sheet: {work / 'index.html'}")
    if failures:
        print("\nbelow their floors or not converted:\n  " + "\n  ".join(failures))
        return 1
    return 0


def write_index(path, rows, size):
    e = html.escape
    out = ["<!DOCTYPE html><meta charset='utf-8'><title>Drawing gallery</title>",
           "<style>body{font-family:sans-serif} td{padding:2px 8px} .bad{color:#c00} img{width:100%}</style>",
           "<h1>Drawing gallery</h1><p>Each picture: ours | reference (ezdxf) | difference "
           "(red: reference ink we lack, blue: our ink the reference lacks, grey: both).</p>",
           "<table><tr><th>file</th><th>page</th><th>recall</th><th>precision</th><th>floors</th><th>note</th></tr>"]
    for row in rows:
        name, title, recall, precision, floor, note = row[:6]
        fmt = (lambda v: "" if v is None else f"{v:.3f}")
        cls = " class='bad'" if any(w in note for w in ("BELOW", "FAIL")) else ""
        link = f"<a href='#{e(slug(name))}'>{e(name)}</a>" if len(row) > 6 else e(name)
        out.append(f"<tr{cls}><td>{link}</td><td>{e(title)}</td><td>{fmt(recall)}</td><td>{fmt(precision)}</td>"
                   f"<td>{floor[0]:.2f} / {floor[1]:.2f}</td><td>{e(note)}</td></tr>")
    out.append("</table>")
    for row in rows:
        if len(row) > 6:
            name, sheet = row[0], row[6]
            out.append(f"<h3 id='{e(slug(name))}'>{e(name)}: recall {row[2]:.3f}, precision {row[3]:.3f} "
                       f"(ink: ours {row[7]}, reference {row[8]} pixels)</h3>"
                       f"<img src='sheet/{e(sheet)}' alt='{e(name)}'>")
    Path(path).write_text("\n".join(out) + "\n")


if __name__ == "__main__":
    sys.exit(main())
