/*
 * Exports the section curves of a viewer control to a drawing file, and holds the DXF writer.
 * Convert drives a run: Open makes a work file and gathers geometry and palette, Write asks the
 * control for blocks of curves, and Close renames or discards the work file. The base class
 * decodes curve records by byte offset and hands plain values to writers such as WriteLine, which
 * each format supplies. Both sides share m_output, the extents and m_bComplete, which EndEntities
 * must set before Close or nothing is kept. The DXF header goes out before the section's extents
 * are known, so EndEntities goes back and patches it.
 */
#include "SecConvert.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include <DOLVControl.h>
#include <DOLVEntityQueries.h>
#include <baseio.h>
#include <fmtutil.h>
#include <ctlbase/panmodel.h>
#include <viewcore/panview.h>

#include "DxfGroups.h"

namespace {

// Offsets are bytes from the start of the record. Copying with memcpy avoids the alignment and
// aliasing rules a cast would run into. A point takes 24 bytes, so a line whose first point is at
// 32 has its second at 56.
CPanPoint PointAt(const PAN_CtlSectionCurve* c, size_t offset) {
  double v[3];
  std::memcpy(v, reinterpret_cast<const uint8_t*>(c) + offset, sizeof v);
  return {v[0], v[1], v[2]};
}

double DoubleAt(const PAN_CtlSectionCurve* c, size_t offset) {
  double v;
  std::memcpy(&v, reinterpret_cast<const uint8_t*>(c) + offset, sizeof v);
  return v;
}

int32_t IntAt(const PAN_CtlSectionCurve* c, size_t offset) {
  int32_t v;
  std::memcpy(&v, reinterpret_cast<const uint8_t*>(c) + offset, sizeof v);
  return v;
}

bool Is(const PAN_CtlSectionCurve* c, int type) { return c && c->nType == type; }

std::string Fixed(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%.6lf", v);
  return b;
}

// Extents are rewritten in place in a field of 20 characters: a value too
// long for it is written shorter rather than over the lines that follow.
std::string Padded(double v) {
  char b[400];
  int n = std::snprintf(b, sizeof b, "%-20.6lf", v);
  // For 1e20 the fixed form takes 28 characters, while %g gives 1e+20 padded to 20. Precision
  // drops a digit at a time: -1.23456789012345e+100 takes 22 characters with 15 digits and fits
  // with 13.
  for (int digits = 15; n > 20 && digits > 0; --digits) n = std::snprintf(b, sizeof b, "%-20.*g", digits, v);
  return b;
}

// Eight characters hold any uint32_t, so one handle can later be overwritten by another of equal
// length: 0x2F gives six spaces and 2F.
std::string Hex(uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "%8X", v);
  return b;
}

std::string Int(long v) { return std::to_string(v); }

}  // namespace

// ---- The base: curves from the engine ------------------------------------------------------

CSecConvert::CSecConvert(const char* path, CDOLVControl* control, IPanConvertView* view)
    : m_pControl(control), m_pView(view) {
  if (path) std::snprintf(m_path, sizeof m_path, "%s", path);
}

CSecConvert::~CSecConvert() {
  DropWorkFile();
  delete[] m_pPalette;
}

// The file at the path is replaced only by a complete drawing: a failed
// export leaves it as it was and answers 0.
int CSecConvert::Convert() {
  // Close runs even after a failed Open, which may have left a work file or a handle behind.
  // Clearing m_bComplete first makes Close discard that file.
  int result = Open() ? Write() : 0;
  if (!result) m_bComplete = false;
  Close();
  // A successful Write is not enough: the rename in Close can still fail, and m_bReplaced then
  // stays false.
  return result && m_bReplaced ? result : 0;
}

// The export goes to a new file beside the path, made exclusively, which
// replaces the path only once the drawing is complete.
bool CSecConvert::MakeWorkFile() {
  DropWorkFile();
  namespace fs = std::filesystem;
  const fs::path target(m_path);
  // Staying in the target's folder keeps the later rename on one file system. A bare name such as
  // part.dxf uses the current folder.
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::random_device random;
  for (int attempt = 0; attempt < 16; ++attempt) {
    const fs::path temp = dir / ("." + target.filename().string() + "." + std::to_string(random()) + ".tmp");
    // O_EXCL makes the open fail if the name is taken, so nothing already there is truncated. Only
    // that clash is worth another random name; other errors end the search.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    ::close(fd);
    m_work = temp.string();
    return true;
  }
  return false;
}

void CSecConvert::DropWorkFile() {
  if (m_work.empty()) return;
  std::error_code error;
  std::filesystem::remove(m_work, error);
  m_work.clear();
}

// Settles the work file after its handle is closed. With m_work empty it does nothing, so a second
// Close, as from a destructor, cannot undo a finished export.
int CSecConvert::FinishWorkFile() {
  if (m_work.empty()) return 0;
  if (!m_bComplete) {
    DropWorkFile();
    return 0;
  }
  std::error_code error;
  std::filesystem::rename(m_work, m_path, error);
  if (error) {
    DropWorkFile();
    return 0;
  }
  m_work.clear();
  m_bReplaced = true;
  return 1;
}

int CSecConvert::Open() {
  if (!m_path[0] || IsOpen()) return 0;
  m_bComplete = m_bReplaced = false;
  if (!MakeWorkFile()) return 0;
  int handle = 0;
  if (!PanOpenFile(m_work.c_str(), &handle, PAN_OPEN_CREATE_READWRITE)) {
    DropWorkFile();
    return 0;
  }
  m_output = handle;
  // Both run before a derived Open writes its header, which takes extents, centre, target and
  // direction from here.
  PrepareGeometry();
  BuildPalette();
  return 1;
}

// m_output is zeroed so that a repeated call does not close the handle twice. The answer is 1 even
// when the export was dropped; m_bReplaced holds the outcome.
int CSecConvert::Close() {
  if (m_output) PanCloseFile(m_output);
  m_output = 0;
  FinishWorkFile();
  return 1;
}

// Without a window, or after an exception part way, the members not yet assigned keep their
// earlier values and the export goes on.
void CSecConvert::PrepareGeometry() {
  if (!m_pControl || !m_pControl->GetSafeHwnd()) return;
  try {
    tagPAN_Rect page{};
    // The page extents are a first answer; Write puts the extents of the curves in their place.
    m_pControl->GetPageSize(page, 0);
    m_extMin = page.min;
    m_extMax = page.max;
    PAN_CtlCamera camera{};
    m_pControl->Request1123(reinterpret_cast<LPARAM>(&camera));
    m_target = {camera.target.x, camera.target.y, camera.target.z};
    tagPAN_Rect shown{};
    m_pControl->GetViewExtents(shown);
    hmatrix h{};
    m_pControl->GetTransform(PAN_TRANSFORM_COMPLETE, &h, PAN_EntityRef(0, nullptr));
    CPanTransform t(h);
    CPanPoint lo = t.Apply({shown.min.x, shown.min.y, shown.min.z});
    CPanPoint hi = t.Apply({shown.max.x, shown.max.y, shown.max.z});
    m_viewExtents = {{lo.x, lo.y, lo.z}, {hi.x, hi.y, hi.z}};
    m_centre = {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, 0};
    DOLV_DisplayItemsRequest planes{};
    m_pControl->GetDisplayItems(planes);
    if (planes.hItems) {
      if (const auto* items = static_cast<const PAN_CtlDisplayItem*>(GlobalLock(planes.hItems))) {
        // The first display item's normal serves as the view direction; with no items the earlier
        // direction stays.
        if (planes.nItems > 0) m_direction = {items[0].normal.x, items[0].normal.y, items[0].normal.z};
        GlobalUnlock(planes.hItems);
      }
      GlobalFree(planes.hItems);
    }
    // The entity list is not used, but its handle came with the request and has to be freed as
    // well.
    if (planes.hEntities) GlobalFree(planes.hEntities);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
}

void CSecConvert::BuildPalette() {
  if (m_pPalette) return;
  uint8_t r[256], g[256], b[256];
  CreateDefaultColors(r, g, b);
  // Four bytes an entry, so colour 5 starts at byte 20. The table is kept for later runs and
  // released by the destructor.
  m_pPalette = new uint8_t[1024];
  for (int i = 0; i < 256; ++i) {
    m_pPalette[i * 4] = r[i];
    m_pPalette[i * 4 + 1] = g[i];
    m_pPalette[i * 4 + 2] = b[i];
    m_pPalette[i * 4 + 3] = 0;
  }
  m_nPalette = 256;
}

// Finds the nearest palette entry by squared RGB distance. The search starts at 1 because DXF
// reads colour 0 as BYBLOCK. On a tie the lower index stays.
int CSecConvert::ColorIndex(COLORREF colour) const {
  if (!m_pPalette) return 1;
  int red = GetRValue(colour), green = GetGValue(colour), blue = GetBValue(colour);
  int best = 1;
  // The greatest possible distance is 3 * 255 * 255 = 195075, below this start of 196609, so the
  // first entry compared always replaces it.
  long bestDistance = 0x30001;
  for (int i = 1; i < m_nPalette; ++i) {
    long dr = m_pPalette[i * 4] - red, dg = m_pPalette[i * 4 + 1] - green, db = m_pPalette[i * 4 + 2] - blue;
    long d = dr * dr + dg * dg + db * db;
    if (d == 0) return i;
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

// A 0 from here stops the export, so a null curve or a type with no writer answers 1 and is passed
// over.
int CSecConvert::WriteCurve(const PAN_CtlSectionCurve* curve) {
  if (!IsOpen()) return 0;
  if (!curve) return 1;
  switch (curve->nType) {
    case PAN_SECTIONCURVE_LINE: return WriteLineRecord(curve);
    case PAN_SECTIONCURVE_CIRCLE: return WriteCircleRecord(curve);
    case PAN_SECTIONCURVE_ELLIPSE: return WriteEllipseRecord(curve);
    case PAN_SECTIONCURVE_ARC: return WriteArcRecord(curve);
    case PAN_SECTIONCURVE_POLYLINE: return WritePolylineRecord(curve);
    case PAN_SECTIONCURVE_SPLINE: return WriteSplineRecord(curve);
    default: return 1;
  }
}

// The record methods check the type themselves because the offsets hold for one type: at 56 a line
// keeps its second point, a circle its radius.
int CSecConvert::WriteLineRecord(const PAN_CtlSectionCurve* c) {
  if (!Is(c, PAN_SECTIONCURVE_LINE)) return 0;
  return WriteLine(c->crColor, PointAt(c, 32), PointAt(c, 56));
}

int CSecConvert::WriteCircleRecord(const PAN_CtlSectionCurve* c) {
  if (!Is(c, PAN_SECTIONCURVE_CIRCLE)) return 0;
  return WriteCircle(c->crColor, PointAt(c, 32), DoubleAt(c, 56));
}

int CSecConvert::WriteArcRecord(const PAN_CtlSectionCurve* c) {
  if (!Is(c, PAN_SECTIONCURVE_ARC)) return 0;
  return WriteArc(c->crColor, PointAt(c, 32), DoubleAt(c, 56), DoubleAt(c, 64), DoubleAt(c, 72));
}

int CSecConvert::WriteEllipseRecord(const PAN_CtlSectionCurve* c) {
  if (!Is(c, PAN_SECTIONCURVE_ELLIPSE)) return 0;
  return WriteEllipse(c->crColor, PointAt(c, 32), PointAt(c, 56), PointAt(c, 80), DoubleAt(c, 104), DoubleAt(c, 112),
                      DoubleAt(c, 120));
}

// The array of count doubles whose distance from the record stands in the
// slot at offset; null for none, a negative count, or an array that leaves
// the block being written.
const double* CSecConvert::ArrayAt(const PAN_CtlSectionCurve* c, size_t offset, int64_t count) const {
  uint32_t distance = 0;
  std::memcpy(&distance, reinterpret_cast<const uint8_t*>(c) + offset, sizeof distance);
  // The cap keeps the byte count from overflowing: 2^40 doubles are 2^43 bytes, within a 64-bit
  // size_t.
  if (!distance || count < 0 || count > (int64_t(1) << 40)) return nullptr;
  const uint8_t* at = reinterpret_cast<const uint8_t*>(c) + distance;
  const size_t bytes = size_t(count) * sizeof(double);
  // The position is tested before the subtraction, so the room left cannot be negative. With 100
  // bytes left, 12 doubles (96 bytes) pass and 13 do not. While m_pBlock is null there are no
  // bounds to test.
  if (m_pBlock && (at < m_pBlock || at > m_pBlock + m_nBlockSize || bytes > size_t(m_pBlock + m_nBlockSize - at)))
    return nullptr;
  return reinterpret_cast<const double*>(at);
}

int CSecConvert::WritePolylineRecord(const PAN_CtlSectionCurve* c) {
  if (!Is(c, PAN_SECTIONCURVE_POLYLINE)) return 0;
  const int count = IntAt(c, 32);
  // The count is widened before it is tripled: 800 million points would overflow an int at three
  // doubles each.
  return WritePolyline(c->crColor, count, ArrayAt(c, 36, int64_t(count) * 3));
}

int CSecConvert::WriteSplineRecord(const PAN_CtlSectionCurve* c) {
  if (!Is(c, PAN_SECTIONCURVE_SPLINE)) return 0;
  // The counts at 40, 44 and 48 match the distances at 56, 60 and 64. Control points are required;
  // absent knots or weights reach the writer as null.
  const int controls = IntAt(c, 40), knots = IntAt(c, 44), weights = IntAt(c, 48);
  const double* controlPoints = ArrayAt(c, 56, int64_t(controls) * 3);
  if (!controlPoints) return 0;
  return WriteSpline(IntAt(c, 32), IntAt(c, 36), c->crColor, controls, controlPoints, knots,
                     ArrayAt(c, 60, knots), weights, ArrayAt(c, 64, weights), PointAt(c, 120), PointAt(c, 72),
                     PointAt(c, 96));
}

// With nodes selected, the curves of each are requested and written, and nodes without curves are
// skipped. With none selected, a single request for node 0 must return curves.
int CSecConvert::Write() {
  if (!BeginEntities()) return 0;
  std::vector<PanNodeRef> nodes;
  if (m_pView) m_pView->GetSelectedNodes(nodes, FALSE);
  // Takes over the request's memory: the handle is freed on both return paths, so a request can be
  // passed here once.
  auto each = [&](PAN_CtlSectionCurves& request) {
    auto* curves = static_cast<const PAN_CtlSectionCurve*>(GlobalLock(request.hCurves));
    if (!curves) {
      GlobalFree(request.hCurves);
      return 0;
    }
    // ArrayAt checks arrays against these bounds, so they are set just while the block is locked.
    m_pBlock = reinterpret_cast<const uint8_t*>(curves);
    m_nBlockSize = GlobalSize(request.hCurves);
    int ok = 1;
    // The record count is held against the block's size before a record is read; a negative or too
    // large count keeps the loop from starting.
    if (request.nCurves < 0 || size_t(request.nCurves) > m_nBlockSize / sizeof(PAN_CtlSectionCurve)) ok = 0;
    for (int i = 0; i < request.nCurves && ok; ++i) ok = WriteCurve(&curves[i]);
    m_pBlock = nullptr;
    m_nBlockSize = 0;
    GlobalUnlock(request.hCurves);
    GlobalFree(request.hCurves);
    return ok;
  };
  auto ask = [&](uint32_t node, PAN_CtlSectionCurves& request) {
    // An empty request leaves hCurves null when there is no control window, which the callers take
    // as no curves.
    request = PAN_CtlSectionCurves{};
    request.nID = int32_t(node);
    if (!m_pControl || !m_pControl->GetSafeHwnd()) return;
    try {
      m_pControl->Request1132(reinterpret_cast<LPARAM>(&request));
    } catch (CDOLVException* e) {
      LogDOLVError(e);
      request.hCurves = nullptr;
    }
  };
  if (!nodes.empty()) {
    bool any = false;
    tagPAN_Point lo{}, hi{};
    for (const PanNodeRef& n : nodes) {
      PAN_CtlSectionCurves request;
      ask(uint32_t(n.id), request);
      if (!request.hCurves) continue;
      // The first node with curves starts the box; starting from zeros would pull the origin into
      // it. X ranges of 10 to 20 and 15 to 40 join to 10 to 40.
      if (!any) {
        lo = request.extMin;
        hi = request.extMax;
      } else {
        lo = {std::fmin(lo.x, request.extMin.x), std::fmin(lo.y, request.extMin.y), std::fmin(lo.z, request.extMin.z)};
        hi = {std::fmax(hi.x, request.extMax.x), std::fmax(hi.y, request.extMax.y), std::fmax(hi.z, request.extMax.z)};
      }
      any = true;
      if (!each(request)) return 0;
    }
    if (any) {
      // The joined box has to be in place before EndEntities, which writes it into the DXF header.
      m_extMin = lo;
      m_extMax = hi;
    }
    // A failure here still reaches the caller: m_bComplete stays false, Close drops the file and
    // Convert answers 0.
    EndEntities();
    return 1;
  }
  PAN_CtlSectionCurves request;
  ask(0, request);
  if (!request.hCurves) return 0;
  m_extMin = request.extMin;
  m_extMax = request.extMax;
  if (!each(request)) return 0;
  return EndEntities() ? 1 : 0;
}

// ---- The DXF writer ------------------------------------------------------------------------------

CSecConvert_DXF::CSecConvert_DXF(const char* path, CDOLVControl* control, IPanConvertView* view)
    : CSecConvert(path, control, view) {}

CSecConvert_DXF::~CSecConvert_DXF() { Close(); }

// Turns a table of DXF groups into text, a code line and a value line each. A value with a % is a
// slot filled by the next of values, so their order must follow the table: {"  5", "%s"} with "2A"
// gives the lines "  5" and "2A". A slot with no value left becomes an empty line, and a short
// write answers 0.
int CSecConvert_DXF::Put(const void* groups, size_t count, const std::vector<std::string>& values) {
  if (!IsOpen()) return 0;
  const auto* g = static_cast<const secdxf::Group*>(groups);
  size_t next = 0;
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    text += g[i].code;
    text += '\n';
    const char* v = g[i].value;
    if (const char* pct = std::strchr(v, '%')) {
      text.append(v, pct);  // a tab before some values
      text += next < values.size() ? values[next++] : std::string();
    } else {
      text += v;
    }
    text += '\n';
  }
  return PanWriteFile(text.data(), int(text.size()), m_output) == int(text.size()) ? 1 : 0;
}

int CSecConvert_DXF::Open() { return CSecConvert::Open() && WriteHeader(); }

// Written twice over the same bytes, first from WriteHeader and then from EndEntities, so the text
// must keep its length; Padded sees to that.
int CSecConvert_DXF::WriteExtents() {
  return Put(secdxf::kExtentsPatch, std::size(secdxf::kExtentsPatch),
             {Padded(m_extMin.x), Padded(m_extMin.y), Padded(m_extMin.z), Padded(m_extMax.x), Padded(m_extMax.y),
              Padded(m_extMax.z)});
}

int CSecConvert_DXF::WriteHeader() {
  using namespace secdxf;
  if (!Put(kHeaderStart, std::size(kHeaderStart), {})) return 0;
  // The seed's code is written apart from its value, because Put writes both at once and the file
  // position of the value itself is needed.
  const char seedCode[] = "  5\n";
  if (PanWriteFile(seedCode, 4, m_output) != 4) return 0;
  m_handSeedAt = PanTellFile(m_output);
  std::string seed = Hex(m_nHandle) + "\n";
  if (PanWriteFile(seed.data(), int(seed.size()), m_output) != int(seed.size())) return 0;
  m_extentsAt = PanTellFile(m_output);
  // The extents lead the fixed header variables.
  const size_t extentGroups = std::size(kExtentsPatch);
  if (!WriteExtents() || !Put(kExtents + extentGroups, std::size(kExtents) - extentGroups, {})) return 0;
  double dx = m_extMax.x - m_extMin.x, dy = m_extMax.y - m_extMin.y, dz = m_extMax.z - m_extMin.z;
  // The view height is the diagonal of the extents plus a quarter: 300 by 400 by 0 gives 500, then
  // 625.
  double height = 1.25 * std::sqrt(dx * dx + dy * dy + dz * dz);
  static const Group tables[] = {{"  0", "SECTION"}, {"  2", "TABLES"}};
  return Put(kClasses, std::size(kClasses), {}) && Put(tables, 2, {}) &&
         Put(kViewport, std::size(kViewport),
             {Fixed(m_centre.x), Fixed(m_centre.y), Fixed(m_direction.x), Fixed(m_direction.y), Fixed(m_direction.z),
              Fixed(m_target.x), Fixed(m_target.y), Fixed(m_target.z), Fixed(height), Fixed(1.0)}) &&
         Put(kLinetypes, std::size(kLinetypes), {}) && Put(kLayers, std::size(kLayers), {}) &&
         Put(kStyles, std::size(kStyles), {}) && Put(kViews, std::size(kViews), {}) &&
         Put(kUcs, std::size(kUcs), {}) && Put(kAppIds, std::size(kAppIds), {}) &&
         Put(kDimStyles, std::size(kDimStyles), {}) && Put(kBlockRecords, std::size(kBlockRecords), {}) &&
         Put(kBlocks, std::size(kBlocks), {});
}

int CSecConvert_DXF::BeginEntities() {
  static const secdxf::Group start[] = {{"  0", "SECTION"}, {"  2", "ENTITIES"}};
  return Put(start, 2, {});
}

int CSecConvert_DXF::WriteLine(COLORREF colour, const CPanPoint& a, const CPanPoint& b) {
  if (!IsOpen()) return 0;
  // The handle is raised before use, so m_nHandle is the last one given out, which EndEntities
  // relies on.
  return Put(secdxf::kLine, std::size(secdxf::kLine),
             {Hex(++m_nHandle), Int(ColorIndex(colour)), Fixed(a.x), Fixed(a.y), Fixed(a.z), Fixed(b.x), Fixed(b.y),
              Fixed(b.z)});
}

int CSecConvert_DXF::WriteCircle(COLORREF colour, const CPanPoint& c, double radius) {
  if (!IsOpen()) return 0;
  return Put(secdxf::kCircle, std::size(secdxf::kCircle),
             {Hex(++m_nHandle), Int(ColorIndex(colour)), Fixed(c.x), Fixed(c.y), Fixed(c.z), Fixed(radius)});
}

// The engine's arc angles are radians; DXF keeps arc angles in degrees.
int CSecConvert_DXF::WriteArc(COLORREF colour, const CPanPoint& c, double radius, double start, double end) {
  if (!IsOpen()) return 0;
  // A quarter turn, pi / 2, comes out as 90.000000.
  constexpr double kDegrees = 180.0 / 3.14159265358979323846;
  return Put(secdxf::kArc, std::size(secdxf::kArc),
             {Hex(++m_nHandle), Int(ColorIndex(colour)), Fixed(c.x), Fixed(c.y), Fixed(c.z), Fixed(radius),
              Fixed(start * kDegrees), Fixed(end * kDegrees)});
}

// Start and end are ellipse parameters, which DXF keeps in radians, so unlike arc angles they are
// not converted.
int CSecConvert_DXF::WriteEllipse(COLORREF colour, const CPanPoint& c, const CPanPoint& major,
                                  const CPanPoint& normal, double ratio, double start, double end) {
  if (!IsOpen()) return 0;
  return Put(secdxf::kEllipse, std::size(secdxf::kEllipse),
             {Hex(++m_nHandle), Int(ColorIndex(colour)), Fixed(c.x), Fixed(c.y), Fixed(c.z), Fixed(major.x),
              Fixed(major.y), Fixed(major.z), Fixed(normal.x), Fixed(normal.y), Fixed(normal.z), Fixed(ratio),
              Fixed(start), Fixed(end)});
}

// The polyline, its vertices and the closing record each take a handle, so 4 points use 6. Fewer
// than two points or no array answers 0, which ends the export.
int CSecConvert_DXF::WritePolyline(COLORREF colour, int count, const double* points) {
  if (!IsOpen() || count < 2 || !points) return 0;
  int index = ColorIndex(colour);
  if (!Put(secdxf::kPolyline, std::size(secdxf::kPolyline), {Hex(++m_nHandle), Int(index), Int(1)})) return 0;
  for (int i = 0; i < count; ++i) {
    const double* p = points + size_t(i) * 3;
    if (!Put(secdxf::kVertex, std::size(secdxf::kVertex),
             {Hex(++m_nHandle), Int(index), Fixed(p[0]), Fixed(p[1]), Fixed(p[2])}))
      return 0;
  }
  return Put(secdxf::kSeqEnd, std::size(secdxf::kSeqEnd), {Hex(++m_nHandle)});
}

int CSecConvert_DXF::WriteSpline(int flags, int degree, COLORREF colour, int controlCount, const double* controls,
                                 int knotCount, const double* knots, int weightCount, const double* weights,
                                 const CPanPoint& normal, const CPanPoint& startTangent,
                                 const CPanPoint& endTangent) {
  if (!IsOpen() || !controls) return 0;
  using namespace secdxf;
  if (!Put(kSplineStart, std::size(kSplineStart), {Hex(++m_nHandle), Int(ColorIndex(colour))})) return 0;
  // In DXF spline flags 8 means planar and 16 linear. The normal is written for a planar curve
  // that is not a straight line: flags 8 get one, 24 do not.
  if ((flags & 8) && !(flags & 16) &&
      !Put(kSplineNormal, std::size(kSplineNormal), {Fixed(normal.x), Fixed(normal.y), Fixed(normal.z)}))
    return 0;
  if (!Put(kSplineCounts, std::size(kSplineCounts),
           {std::to_string(unsigned(flags)), Int(degree), Int(knotCount), Int(controlCount), Fixed(startTangent.x),
            Fixed(startTangent.y), Fixed(startTangent.z), Fixed(endTangent.x), Fixed(endTangent.y),
            Fixed(endTangent.z)}))
    return 0;
  for (int i = 0; knots && i < knotCount; ++i)
    if (!Put(kSplineKnot, 1, {Fixed(knots[i])})) return 0;
  for (int i = 0; i < controlCount; ++i) {
    const double* p = controls + size_t(i) * 3;
    if (!Put(kSplinePoint, std::size(kSplinePoint), {Fixed(p[0]), Fixed(p[1]), Fixed(p[2])})) return 0;
    // A weight directly follows its own control point; points from weightCount on get none.
    if (weights && i < weightCount && !Put(kSplineWeight, 1, {Fixed(weights[i])})) return 0;
  }
  return 1;
}

int CSecConvert_DXF::EndEntities() {
  if (!Put(secdxf::kTail, std::size(secdxf::kTail), {})) return 0;
  LONG end = PanTellFile(m_output);
  // The seed names the next free handle; the extents are the section's.
  std::string seed = Hex(m_nHandle + 1);
  // Both patches replace text of equal length, so the lines after them stay in place. The seed is
  // 8 characters and keeps the newline already there; after a last handle of 2F it reads 30.
  bool ok = PanSeekFile(m_output, m_handSeedAt, 0) >= 0 &&
            PanWriteFile(seed.data(), int(seed.size()), m_output) == int(seed.size()) &&
            PanSeekFile(m_output, m_extentsAt, 0) >= 0 && WriteExtents();
  PanSeekFile(m_output, end, 0);
  // Set last: until the tail, seed and extents are all written, Close discards the file.
  if (ok) m_bComplete = true;
  return ok ? 1 : 0;
}
