// The DWG section writer: the drawing access library bound by name, the
// empty drawing written from the program's template, the active viewport
// set to the view and one library entity per section curve.
#include "SecConvert.h"

#include <afxwin.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include <baseio.h>
#include <dwgacc.h>

#include "SecDwgTemplates.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kHalfPi = 1.5707963267948966;

// The library's entry points, looked up in this order; all must be present.
struct DwgAccBinding {
  HMODULE module = nullptr;
  decltype(&CE_LoadLibrary) LoadLibrary = nullptr;
  decltype(&CE_UnloadLibrary) UnloadLibrary = nullptr;
  decltype(&CE_Identify) Identify = nullptr;
  decltype(&CE_Open) Open = nullptr;
  decltype(&CE_Close) Close = nullptr;
  decltype(&CE_Update) Update = nullptr;
  decltype(&CE_GetFilename) GetFilename = nullptr;
  decltype(&CE_GetHeaderVar) GetHeaderVar = nullptr;
  decltype(&CE_SetHeaderVar) SetHeaderVar = nullptr;
  decltype(&CE_GetNumTableEntries) GetNumTableEntries = nullptr;
  decltype(&CE_GetTableEntryByIndex) GetTableEntryByIndex = nullptr;
  decltype(&CE_GetTableEntryByName) GetTableEntryByName = nullptr;
  decltype(&CE_SetTableEntryByIndex) SetTableEntryByIndex = nullptr;
  decltype(&CE_NewTableEntry) NewTableEntry = nullptr;
  decltype(&CE_NewEntity) NewEntity = nullptr;
};

// One binding serves the whole file: a writer's constructor fills it and its destructor clears it,
// so writers are to be used one after another.
DwgAccBinding g_dwg;
std::string g_libraryFile;

// The cast takes its type from the member passed in, so each name must be paired with the member
// declared from the same function. A missing name leaves null.
template <class F>
bool Find(const char* name, F& fn) {
  fn = reinterpret_cast<F>(GetProcAddress(g_dwg.module, name));
  return fn != nullptr;
}

void UnbindLibrary() {
  // The pointers are cleared before the module is freed, so none is left pointing into unloaded
  // code.
  HMODULE module = g_dwg.module;
  g_dwg = DwgAccBinding{};
  if (module) FreeLibrary(module);
}

// The library is taken from the program's own folder only, never from a
// search path or the working folder.
std::string ProgramFolderFile(const char* name) {
  char program[MAX_PATH] = "";
  const DWORD n = GetModuleFileNameA(nullptr, program, MAX_PATH);
  // A result of MAX_PATH means the path was cut short, and a cut path could name the wrong folder.
  if (!n || n >= MAX_PATH) return {};
  std::string folder(program, n);
  const size_t slash = folder.find_last_of("/\\");
  if (slash == std::string::npos) return {};
  // slash + 1 keeps the separator: C:\Viewer\app.exe with dwgacc.dll gives C:\Viewer\dwgacc.dll.
  return folder.substr(0, slash + 1) + name;
}

bool BindLibrary() {
  const std::string file = g_libraryFile.empty() ? ProgramFolderFile("dwgacc.dll") : g_libraryFile;
  if (file.empty()) return false;
  HMODULE module = LoadLibraryA(file.c_str());
  // 16-bit Windows reported load errors as handle values below 32; these count as no module.
  if (reinterpret_cast<uintptr_t>(module) < 32) module = nullptr;
  g_dwg.module = module;
  if (!module) return false;
  // The chain stops at the first missing name. The module then stays in g_dwg until the
  // destructor's UnbindLibrary frees it.
  return Find("CE_LoadLibrary", g_dwg.LoadLibrary) && Find("CE_UnloadLibrary", g_dwg.UnloadLibrary) &&
         Find("CE_Identify", g_dwg.Identify) && Find("CE_Open", g_dwg.Open) && Find("CE_Close", g_dwg.Close) &&
         Find("CE_Update", g_dwg.Update) && Find("CE_GetFilename", g_dwg.GetFilename) &&
         Find("CE_GetHeaderVar", g_dwg.GetHeaderVar) && Find("CE_SetHeaderVar", g_dwg.SetHeaderVar) &&
         Find("CE_GetNumTableEntries", g_dwg.GetNumTableEntries) &&
         Find("CE_GetTableEntryByIndex", g_dwg.GetTableEntryByIndex) &&
         Find("CE_GetTableEntryByName", g_dwg.GetTableEntryByName) &&
         Find("CE_SetTableEntryByIndex", g_dwg.SetTableEntryByIndex) &&
         Find("CE_NewTableEntry", g_dwg.NewTableEntry) && Find("CE_NewEntity", g_dwg.NewEntity);
}

CE_Point P(const CPanPoint& p) { return {p.x, p.y, p.z}; }

// The record fields every entity shares.
CE_Entity Record(int type, int colour, const CE_Point& extrusion) {
  CE_Entity e;
  // Clearing the union along with the shared fields lets a writer set just what its entity uses.
  std::memset(&e, 0, sizeof e);
  e.type = type;
  e.entity_type = type;
  e.color = colour;
  e.layer = 0;
  e.linetype = 0;
  e.linetype_scale = 1.0;
  e.extrusion = extrusion;
  return e;
}

}  // namespace

CSecConvert_DWG::CSecConvert_DWG(const char* path, CDOLVControl* control, IPanConvertView* view)
    : CSecConvert(path, control, view) {
  // A failure to bind is not reported here; Open tests m_nLibraryReady and refuses to start.
  if (BindLibrary()) {
    CWinApp* app = AfxGetApp();
    const char* profile = app && app->m_pszProfileName ? app->m_pszProfileName : "";
    m_nLibraryReady = g_dwg.LoadLibrary("nyxwinreg.ini", profile, 0);
  }
}

// The order matters: closing the drawing and UnloadLibrary both call into the module, so it is
// freed last.
CSecConvert_DWG::~CSecConvert_DWG() {
  Close();
  if (m_nLibraryReady && g_dwg.UnloadLibrary) g_dwg.UnloadLibrary();
  m_nLibraryReady = 0;
  UnbindLibrary();
}

// Takes effect for writers made afterwards, since the constructor binds the library.
void CSecConvert_DWG::SetLibraryFile(const char* file) { g_libraryFile = file ? file : ""; }

// Templates exist for versions 13 and 14; with another number WriteTemplate fails and the target
// stays as it was.
int CSecConvert_DWG::Export(int version) {
  m_nVersion = version;
  return Convert() ? 1 : 0;
}

// Writes the blank drawing that the library then opens for editing. It uses the handle left by the
// base Open, or opens the work file itself when m_output is a drawing.
int CSecConvert_DWG::WriteTemplate() {
  if (!m_path[0] || m_work.empty()) return 0;
  int file = m_bDrawing ? 0 : m_output;
  if (!file && !PanOpenFile(m_work.c_str(), &file, PAN_OPEN_CREATE_READWRITE)) return 0;
  const unsigned char* bytes = m_nVersion == 14 ? secdwg::kBlank14 : m_nVersion == 13 ? secdwg::kBlank13 : nullptr;
  const size_t size = m_nVersion == 14 ? secdwg::kBlank14Size : m_nVersion == 13 ? secdwg::kBlank13Size : 0;
  const bool ok = bytes && PanWriteFile(bytes, int(size), file) == int(size);
  // The file is closed on success and failure alike, since the library opens it by name. Zeroing
  // m_output keeps Close from closing the same handle again.
  PanCloseFile(file);
  if (!m_bDrawing) m_output = 0;
  return ok ? 1 : 0;
}

int CSecConvert_DWG::Open() {
  if (!m_nLibraryReady) return 0;
  if (!CSecConvert::Open()) return 0;
  if (!WriteTemplate()) return 0;
  const int drawing = g_dwg.Open(m_work.c_str(), CE_OPEN_EDIT);
  if (!drawing) return 0;
  // From here m_output is the library's drawing handle, not a file handle. m_bDrawing tells which,
  // and Close picks the matching call by it.
  m_output = drawing;
  m_bDrawing = true;
  m_nEntityArg = -1;
  return WriteHeader();
}

// The library lets go of the file before the base class renames it. With m_output at 0 the base
// does not pass a drawing handle to PanCloseFile.
int CSecConvert_DWG::Close() {
  if (m_bDrawing) {
    if (m_output && g_dwg.Close) g_dwg.Close(m_output);
    m_output = 0;
    m_bDrawing = false;
  }
  return CSecConvert::Close();
}

int CSecConvert_DWG::WriteHeader() {
  if (!m_bDrawing) return 0;
  CE_TableEntry entry;
  std::memset(&entry, 0, sizeof entry);
  // The entry is read first so that fields not set below go back as the template has them.
  if (!g_dwg.GetTableEntryByIndex(m_output, CE_TABLE_VPORT, 0, &entry)) return 0;
  const double dx = m_extMax.x - m_extMin.x, dy = m_extMax.y - m_extMin.y, dz = m_extMax.z - m_extMin.z;
  const double h = 1.25 * std::sqrt(dx * dx + dy * dy + dz * dz);
  CE_TeVport& v = entry.u.vport;
  // The window is a square of side h about target plus centre. Extents of 300 by 400 by 0 give h =
  // 625; with target x 0 and centre x 100 it runs from -212.5 to 412.5.
  v.window[0] = m_target.x + m_centre.x - h / 2;
  v.window[1] = m_target.y + m_centre.y - h / 2;
  v.window[2] = m_target.z;
  v.window[3] = m_target.x + m_centre.x + h / 2;
  v.window[4] = m_target.y + m_centre.y + h / 2;
  v.direction = P(m_direction);
  v.target = P(m_target);
  v.center_x = m_centre.x;
  v.center_y = m_centre.y;
  return g_dwg.SetTableEntryByIndex(m_output, CE_TABLE_VPORT, 0, entry) ? 1 : 0;
}

int CSecConvert_DWG::EndEntities() {
  if (!m_bDrawing || !g_dwg.Update(m_output)) return 0;
  // Set after a successful Update, so Close drops a drawing the library did not save.
  m_bComplete = true;
  return 1;
}

// record must point to a CE_Entity, as the cast cannot check it. The new handle is not kept.
int CSecConvert_DWG::NewEntity(void* record) {
  if (!m_bDrawing) return 0;
  uint32_t handle[2] = {};  // the new entity's handle, low word first
  return g_dwg.NewEntity(m_output, *static_cast<CE_Entity*>(record), m_nEntityArg, handle);
}

int CSecConvert_DWG::WriteLine(COLORREF colour, const CPanPoint& start, const CPanPoint& end) {
  if (!IsOpen()) return 0;
  CE_Entity e = Record(CE_ENT_LINE, ColorIndex(colour), {0, 0, 1});
  e.u.line.from = P(start);
  e.u.line.to = P(end);
  return NewEntity(&e);
}

int CSecConvert_DWG::WriteCircle(COLORREF colour, const CPanPoint& centre, double radius) {
  if (!IsOpen()) return 0;
  CE_Entity e = Record(CE_ENT_CIRCLE, ColorIndex(colour), {0, 0, 1});
  e.u.circle.center = P(centre);
  // A circle uses the same record as an ellipse, so it is given as a full one: major axis along x,
  // ratio 1, sweep 0 to 2 pi.
  e.u.circle.major_axis.x = radius;
  e.u.circle.radius_x = radius;
  e.u.circle.radius_y = radius;
  e.u.circle.ratio = 1.0;
  e.u.circle.start_angle = 0.0;
  e.u.circle.end_angle = kTwoPi;
  return NewEntity(&e);
}

int CSecConvert_DWG::WriteArc(COLORREF colour, const CPanPoint& centre, double radius, double start, double end) {
  if (!IsOpen()) return 0;
  // Angles stay in radians and move by one turn at most: -pi / 2 becomes 3 pi / 2 and 5 pi / 2
  // becomes pi / 2, while exactly 2 pi is kept.
  if (start < 0) start += kTwoPi;
  if (end < 0) end += kTwoPi;
  if (start > kTwoPi) start -= kTwoPi;
  if (end > kTwoPi) end -= kTwoPi;
  CE_Entity e = Record(CE_ENT_ARC, ColorIndex(colour), {0, 0, 1});
  e.u.arc.center = P(centre);
  e.u.arc.radius_x = radius;
  e.u.arc.radius_y = radius;
  e.u.arc.start_angle = start;
  e.u.arc.end_angle = end;
  return NewEntity(&e);
}

int CSecConvert_DWG::WriteEllipse(COLORREF colour, const CPanPoint& centre, const CPanPoint& major,
                                  const CPanPoint& normal, double ratio, double start, double end) {
  if (!IsOpen()) return 0;
  double majorRadius = std::sqrt(major.x * major.x + major.y * major.y + major.z * major.z);
  double minorRadius = majorRadius * ratio;
  if (ratio == 1.0) majorRadius += 1e-12;
  bool swapped = false;
  // A ratio above 1 makes the second axis the longer: a major length of 10 with ratio 2 gives 10
  // and 20, swapped to 20 and 10.
  if (majorRadius < minorRadius) {
    std::swap(majorRadius, minorRadius);
    swapped = true;
  }
  CE_Entity e = Record(CE_ENT_CIRCLE, ColorIndex(colour), P(normal));
  e.angle = swapped ? kHalfPi : 0.0;
  e.u.circle.center = P(centre);
  e.u.circle.major_axis = P(major);
  e.u.circle.radius_x = majorRadius;
  e.u.circle.radius_y = minorRadius;
  e.u.circle.ratio = ratio;
  e.u.circle.start_angle = start;
  e.u.circle.end_angle = end;
  if (swapped && ratio > 0) {
    // The longer axis leads, as drawings keep ellipses (ratio at most 1):
    // the axis turned a quarter about the normal, the parameters with it.
    const double n = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
    const CPanPoint u = n > 0 ? CPanPoint{normal.x / n, normal.y / n, normal.z / n} : CPanPoint{0, 0, 1};
    // The normal crossed with the major axis points along the second axis, and ratio scales it to
    // length. Major (10, 0, 0), normal (0, 0, 1) and ratio 2 give (0, 20, 0), with a new ratio of
    // 0.5.
    e.u.circle.major_axis = {(u.y * major.z - u.z * major.y) * ratio, (u.z * major.x - u.x * major.z) * ratio,
                             (u.x * major.y - u.y * major.x) * ratio};
    e.u.circle.ratio = 1.0 / ratio;
    // A full ellipse covers the same points from any start, so just partial ones shift. A sweep of
    // 0 to pi becomes 3 pi / 2 to pi / 2.
    if (end - start < kTwoPi) {
      start -= kHalfPi;
      end -= kHalfPi;
      if (start < 0) start += kTwoPi;
      if (end < 0) end += kTwoPi;
      e.u.circle.start_angle = start;
      e.u.circle.end_angle = end;
    }
  }
  return NewEntity(&e);
}

int CSecConvert_DWG::WritePolyline(COLORREF colour, int count, const double* points) {
  if (!IsOpen() || count < 2 || !points) return 0;
  int ok = 1;
  // Each pair of neighbours becomes a line entity, so 4 points make 3. A failed line does not stop
  // the rest but turns the answer to 0.
  for (int i = 0; i + 1 < count; ++i) {
    const double* a = points + size_t(i) * 3;
    const double* b = a + 3;
    if (!WriteLine(colour, {a[0], a[1], a[2]}, {b[0], b[1], b[2]})) ok = 0;
  }
  return ok;
}

int CSecConvert_DWG::WriteSpline(int flags, int degree, COLORREF colour, int controlCount, const double* controls,
                                 int knotCount, const double* knots, int /*weightCount*/, const double* weights,
                                 const CPanPoint& normal, const CPanPoint& startTangent,
                                 const CPanPoint& endTangent) {
  if (!IsOpen() || !controls) return 0;
  CE_Entity e = Record(CE_ENT_SPLINE, ColorIndex(colour), P(normal));
  CE_EntSpline& s = e.u.spline;
  s.degree = degree;
  // Keeps the five low flag bits: 0x2B becomes 0x0B.
  s.wFlags = int16_t(flags & 0x1F);
  s.nKnot = knotCount;
  s.nCont = controlCount;
  s.stTang = P(startTangent);
  s.endTang = P(endTangent);
  // The arrays stay the curve block's until it is released after writing.
  s.lpKnots = const_cast<double*>(knots);
  s.lpWeights = const_cast<double*>(weights);
  // Relies on CE_Point being laid out as three doubles in a row, like the points in the curve
  // block.
  s.lpConts = reinterpret_cast<CE_Point*>(const_cast<double*>(controls));
  return NewEntity(&e);
}
