// Markups written onto a copy of the document's drawing through the drawing
// library: lines and circles (and in R12 drawings arcs and texts) added to
// model space, saved by the library, and the copy renamed into place.
#include <dlfcn.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>

#include <dwgacc.h>

#include "formats.h"

namespace fs = std::filesystem;

namespace noteconv {

namespace {
// Functions found at run time. decltype takes each signature from dwgacc.h, so calls through the
// table are still type-checked although dlsym supplies the addresses.
struct DwgLib {
  decltype(&CE_LoadLibrary) loadLibrary = nullptr;
  decltype(&CE_Open) open = nullptr;
  decltype(&CE_Close) close = nullptr;
  decltype(&CE_Update) update = nullptr;
  decltype(&CE_GetHeaderVar) headerVar = nullptr;
  decltype(&CE_NewEntity) newEntity = nullptr;
};

// The drawing library beside this one, loaded once by full path.
const DwgLib* Library(std::string& error) {
  static DwgLib lib;
  // Both flags outlive the call: a failed first attempt is not repeated, and later callers get the
  // same error again.
  static bool tried = false, ok = false;
  if (!tried) {
    tried = true;
    Dl_info info{};
    void* handle = nullptr;
    // The address of this very function tells dladdr which loaded module holds it, and so which
    // folder to search.
    if (dladdr(reinterpret_cast<void*>(&Library), &info) && info.dli_fname) {
      fs::path folder = fs::absolute(info.dli_fname).parent_path();
      for (const char* name : {"libdwgacc.so", "dwgacc.so"})
        if ((handle = dlopen((folder / name).c_str(), RTLD_NOW | RTLD_LOCAL))) break;
    }
    if (handle) {
      lib.loadLibrary = reinterpret_cast<decltype(lib.loadLibrary)>(dlsym(handle, "CE_LoadLibrary"));
      lib.open = reinterpret_cast<decltype(lib.open)>(dlsym(handle, "CE_Open"));
      lib.close = reinterpret_cast<decltype(lib.close)>(dlsym(handle, "CE_Close"));
      lib.update = reinterpret_cast<decltype(lib.update)>(dlsym(handle, "CE_Update"));
      lib.headerVar = reinterpret_cast<decltype(lib.headerVar)>(dlsym(handle, "CE_GetHeaderVar"));
      lib.newEntity = reinterpret_cast<decltype(lib.newEntity)>(dlsym(handle, "CE_NewEntity"));
      // One missing function makes the whole library unavailable, so whoever gets a DwgLib may
      // call its pointers without testing them.
      ok = lib.loadLibrary && lib.open && lib.close && lib.update && lib.headerVar && lib.newEntity &&
           lib.loadLibrary("", "", 0);
    }
  }
  if (!ok) error = "the drawing library dwgacc is not available";
  return ok ? &lib : nullptr;
}

// Common start of every new entity. The whole record is zeroed first, so fields a caller does not
// set are zero; Text relies on this for its terminator.
CE_Entity Base(int type, int colour) {
  CE_Entity e;
  std::memset(&e, 0, sizeof e);
  e.type = e.entity_type = type;
  e.color = colour;
  e.linetype = -1;
  e.linetype_scale = 1.0;
  e.extrusion = {0, 0, 1};
  return e;
}

// Reduces a COLORREF, red in the low byte, to a basic colour index by calling each channel high
// above 127. 0x00A5FF has red 255, green 165, blue 0 and gives 2, yellow. Black, white and dark
// shades with no high channel all give 7; a negative colour gives 256, the layer's own.
int Aci(int32_t colour) {
  if (colour < 0) return 256;
  int r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
  if (r > 127 && g < 128 && b < 128) return 1;
  if (r > 127 && g > 127 && b < 128) return 2;
  if (r < 128 && g > 127 && b < 128) return 3;
  if (r < 128 && g > 127 && b > 127) return 4;
  if (r < 128 && g < 128 && b > 127) return 5;
  if (r > 127 && g < 128 && b > 127) return 6;
  return 7;
}

// Turns markup shapes into entities of one open drawing. It holds a reference to the library table
// and a drawing number it does not own, so it must not be used after the drawing is closed.
class Adder {
 public:
  Adder(const DwgLib& lib, int drawing, bool r12) : lib_(lib), d_(drawing), r12_(r12) {}
  bool Line(const tagPAN_Point& a, const tagPAN_Point& b, int colour) {
    CE_Entity e = Base(CE_ENT_LINE, colour);
    e.u.line.from = {a.x, a.y, 0};
    e.u.line.to = {b.x, b.y, 0};
    return Add(e);
  }
  // Writes a run of points as separate lines. Fewer than two points add nothing and still succeed;
  // the closing line needs three, since with two it would retrace the first.
  bool Chain(const std::vector<tagPAN_Point>& pts, bool closed, int colour) {
    for (size_t i = 1; i < pts.size(); ++i)
      if (!Line(pts[i - 1], pts[i], colour)) return false;
    return !closed || pts.size() < 3 || Line(pts.back(), pts.front(), colour);
  }
  bool Circle(double cx, double cy, double r, int colour) {
    CE_Entity e = Base(CE_ENT_CIRCLE, colour);
    e.u.circle.center = {cx, cy, 0};
    e.u.circle.radius_x = r;
    e.u.circle.radius_y = r;
    // The radius is stated both as x and y radii and as a major axis with ratio 1; keep the two in
    // step.
    e.u.circle.major_axis = {r, 0, 0};
    e.u.circle.ratio = 1;
    return Add(e);
  }
  bool Text(const tagPAN_Point& at, const std::string& text, double height, int colour) {
    if (!r12_ || text.empty()) return true;  // texts are written to R12 drawings only
    CE_Entity e = Base(CE_ENT_TEXT, colour);
    // The markup position is taken as the top of the text while the insertion point is its
    // baseline, hence the shift: y 10 with height 2.5 goes in at 7.5.
    e.u.text.insertion = {at.x, at.y - height, 0};
    // Text longer than the field is cut; the last byte stays zero from Base.
    std::strncpy(e.u.text.text, text.c_str(), sizeof e.u.text.text - 1);
    e.u.text.height = height;
    e.u.text.width_factor = 1;
    return Add(e);
  }
  int added = 0;

 private:
  bool Add(const CE_Entity& e) {
    uint32_t handle[2] = {};
    if (lib_.newEntity(d_, e, -1, handle) != 1) return false;
    ++added;
    return true;
  }
  const DwgLib& lib_;
  int d_;
  bool r12_;
};

// Gives n + 1 points for n steps, both ends included. Over a full turn the last point falls on the
// first, so callers chain the result as open.
std::vector<tagPAN_Point> Ring(double cx, double cy, double rx, double ry, double a0, double sweep, int n) {
  std::vector<tagPAN_Point> pts;
  for (int i = 0; i <= n; ++i) {
    double t = a0 + sweep * i / n;
    pts.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t), 0});
  }
  return pts;
}

// Draws one item, then its members by recursion. An item with too few points for its kind is
// passed over without counting as a failure; false means the library refused an entity.
bool AddItem(Adder& add, const Item& item) {
  const MRK_CtlEntity& r = item.rec;
  const auto& p = item.points;
  const int colour = Aci(r.crColor);
  auto box = [&](const tagPAN_Point& a, const tagPAN_Point& b) {
    return add.Chain({a, {b.x, a.y, 0}, b, {a.x, b.y, 0}}, true, colour);
  };
  bool ok = true;
  switch (r.nKind) {
    case MRK_KIND_LINE:
    case MRK_KIND_POLYLINE:
    case MRK_KIND_SKETCH:
    case MRK_KIND_LEADER: ok = add.Chain(p, false, colour); break;
    case MRK_KIND_FILLED_POLYLINE: ok = add.Chain(p, true, colour); break;
    case MRK_KIND_BOX:
    case MRK_KIND_SYMBOL:
    case MRK_KIND_STAMP:
      if (p.size() >= 2) ok = box(p[0], p[1]);
      break;
    case MRK_KIND_CIRCLE:
      if (p.size() >= 2) {
        double cx = (p[0].x + p[1].x) / 2, cy = (p[0].y + p[1].y) / 2;
        double rx = std::fabs(p[1].x - p[0].x) / 2, ry = std::fabs(p[1].y - p[0].y) / 2;
        // The two points are opposite corners of the bounding box. (8,3) and (12,7) give centre
        // (10,5) and both radii 2, a true circle; unequal radii become an ellipse of 72 lines, 5
        // degrees each.
        ok = std::fabs(rx - ry) < 1e-9 * std::max(1.0, rx) ? add.Circle(cx, cy, rx, colour)
                                                           : add.Chain(Ring(cx, cy, rx, ry, 0, 2 * M_PI, 72), false, colour);
      }
      break;
    case MRK_KIND_ARC:
      if (p.size() >= 3) {
        double radius = std::hypot(p[1].x - p[0].x, p[1].y - p[0].y);
        double a0 = std::atan2(p[1].y - p[0].y, p[1].x - p[0].x), a1 = std::atan2(p[2].y - p[0].y, p[2].x - p[0].x);
        // Arcs run counterclockwise from the second point to the third. A start at 90 degrees and
        // an end at 0 give -90, which the loop turns into 270; equal angles become a full turn.
        // The radius comes from the second point alone.
        double sweep = a1 - a0;
        while (sweep <= 0) sweep += 2 * M_PI;
        ok = add.Chain(Ring(p[0].x, p[0].y, radius, radius, a0, sweep, 36), false, colour);
      }
      break;
    case MRK_KIND_TEXT: ok = add.Text(r.textPos, item.text, 2.5, colour); break;
    case MRK_KIND_NOTE: ok = add.Text(r.textPos, item.note, 2.5, colour); break;
    case MRK_KIND_HYPERLINK:
    case MRK_KIND_GROUP: break;
    default:
      // A group of the group plug-in is its members alone.
      if (item.hasBox && item.plugin != "rir_grop") ok = box(item.box.min, item.box.max);
      if (ok && item.hasBox && item.plugin == "rir_dm" && !item.text.empty())
        ok = add.Text({item.box.min.x, item.box.max.y, 0}, item.text, 2.5, colour);
      break;
  }
  // Once an entity has been refused, the remaining members are not tried.
  for (const auto& member : item.members) ok = ok && AddItem(add, member);
  return ok;
}
}  // namespace

bool WriteDwg(const std::string& document, const std::vector<Item>& items, int version, const std::string& output,
              std::string& error) {
  // Indexed by the version argument; slot 0 only fills the place below version 1.
  static const int kRelease[] = {0, 12, 13, 14};
  if (version < 1 || version > 3) {
    error = "DWG export has versions 1 (R12), 2 (R13) and 3 (R14)";
    return false;
  }
  const DwgLib* lib = Library(error);
  if (!lib) return false;
  std::error_code ec;
  if (document.empty() || !fs::is_regular_file(document, ec)) {
    error = "DWG export writes onto the document's drawing, and there is none";
    return false;
  }
  std::random_device rd;
  // The copy lies in the output's own folder, so the final rename stays within one file system.
  // All editing is done on it, and the document itself is only read.
  fs::path temp = output + ".~" + std::to_string(rd() % 1000000) + ".dwg";
  if (!fs::copy_file(document, temp, ec)) {
    error = "cannot write beside " + output + ": " + ec.message();
    return false;
  }
  bool ok = false;
  int d = lib->open(temp.c_str(), CE_OPEN_EDIT);
  if (d <= 0) {
    error = document + " is not a drawing the drawing library can edit";
  } else {
    // Starts at 0, which matches no entry of kRelease that can be selected, so a release that was
    // not filled in is refused.
    int32_t release = 0;
    lib->headerVar(d, "ACADVER", &release);
    if (release != kRelease[version]) {
      error = document + " is a drawing of release " + std::to_string(release) + ", not " +
              std::to_string(kRelease[version]) + ": markups are written onto the document's own release";
    } else {
      Adder add(*lib, d, release == 12);
      ok = true;
      for (const auto& item : items) ok = ok && AddItem(add, item);
      if (!ok) error = "the drawing library refused a markup entity";
      // Saving comes only after every item was accepted, so a partly marked drawing is never saved
      // by this call.
      if (ok && !lib->update(d)) {
        ok = false;
        error = "the drawing library could not save the drawing";
      }
    }
    // Closed on success and failure alike, and before the copy is renamed or removed below.
    lib->close(d);
  }
  if (ok) {
    fs::rename(temp, output, ec);
    if (ec) {
      ok = false;
      error = "cannot write " + output + ": " + ec.message();
    }
  }
  // Every failure after the copy was made ends here, so the temporary drawing does not stay
  // behind.
  if (!ok) fs::remove(temp, ec);
  return ok;
}

}  // namespace noteconv
