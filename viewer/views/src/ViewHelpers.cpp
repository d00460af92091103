// Helpers shared by the views: background colour by document kind, the
// model-file test, layer names, the 3D axes size, ranges as rectangles and
// the 3D commands both views answer alike.
#include <DOLVControl.h>
#include <Clearance3D.h>
#include <DOLVException.h>
#include <MeasureSheet3D.h>
#include <ModelTools3D.h>
#include <ViewDirection3D.h>
#include <ModelTreeInfo.h>
#include <PmiVisibDlg.h>
#include <ViewHelpers.h>
#include <ctlbase/panattrib.h>
#include <ctlbase/panmsgs.h>
#include <profileutils.h>
#include <viewcore/pangeom.h>
#include <winspool.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Queries and changes an engine control for the views, keeping no document state here between
// calls. Zooming works on world ranges: ZoomEngineTo reads the shown range, reshapes it or leaves
// that to ScaleViewRange, and sets it again. The axes size is one item in a text attribute, so
// SetAxesSize reads the whole text, replaces that item and writes everything back. Several helpers
// log an engine exception and return a neutral result instead of passing it on.
COLORREF GetDocBackgroundColor(CDOLVControl* control) {
  constexpr COLORREF kGrey = 0xC0C0C0, kWhite = 0xFFFFFF;
  if (!control || !control->GetSafeHwnd()) return kGrey;
  PAN_CtlFileInfo info{};
  try {
    control->GetFile(info);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    return kGrey;
  }
  const char* key = nullptr;
  COLORREF fallback = kWhite;
  switch (info.nType) {
    case 1: key = info.nColorDepth < 2 ? "BKCOLORMONORASTER" : "BKCOLORCOLORRASTER"; break;
    case 2:
      fallback = kGrey;
      // The order decides when several hints are set: 0x400 wins over the bits in 0x180000.
      if (info.dwHints & 0x400) key = "BKCOLOR3DOPTION";
      else if (info.dwHints & 0x180000) key = "BKCOLOREDA";
      else key = "BKCOLORVECTOR";
      break;
    case 3: key = "BKCOLORDATABASE"; break;
    case 4: key = "BKCOLORSPREADSHEET"; break;
    case 5: key = "BKCOLORDOCUMENT"; break;
    case 6: key = "BKCOLORARCHIVE"; break;
    default: return kGrey;
  }
  // The fallback, grey for type 2 and white for the others, counts when the profile has no colour
  // under the key.
  return CProfileUtils::GetProfileColor("UI Colors", key, fallback);
}

// Really loads the file into a hidden temporary control and reads the hints the engine then
// reports, so a call costs as much as opening the file.
bool IsModelFile(LPCSTR path) {
  if (!path || !*path) return false;
  PAN_CtlRect rect{0, 0, 1024, 1024};
  HWND window = PAN_CreateControl(nullptr, 0, &rect, nullptr, nullptr);
  if (!window) return false;
  ::ShowWindow(window, SW_HIDE);
  // The plain message is the second attempt, made only when LoadFileIntoControl reports failure.
  if (!LoadFileIntoControl(window, path)) ::SendMessage(window, PAN_CTLM_SETFILE, 0xFFFF, (LPARAM)path);
  PAN_CtlFileInfo info{};
  ::SendMessage(window, PAN_CTLM_GETFILE, 0, (LPARAM)&info);
  ::SendMessage(window, PAN_CTLM_CLOSE, 0, 0);
  ::DestroyWindow(window);
  // An error left by this trial load must not be taken for one of a later engine call.
  PAN_ClearCtlErrorCode();
  // Either bit is enough: 0x20000 or 0x400.
  return (info.dwHints & 0x20400) != 0;
}

CString GetLayerName(CDOLVControl* control, int index) {
  if (!control || !control->GetSafeHwnd() || index < 0) return CString();
  try {
    // Without a buffer the call only gives the count, which sizes the vector for the second call.
    int count = control->GetLayerState(nullptr, 0, 0);
    if (index >= count) return CString();
    std::vector<PAN_LAYER> layers((size_t)count);
    int got = control->GetLayerState(layers.data(), count, 0);
    // The second call may fill fewer entries than were counted, so the index is checked again.
    if (index >= got) return CString();
    PAN_LAYER& layer = layers[(size_t)index];
    // Ends the name within its array even if the engine filled it completely.
    layer.szName[sizeof layer.szName - 1] = '\0';
    return CString(layer.szName);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    return CString();
  }
}

void ZoomEngineTo(CDOLVControl* control, int mode, double factor, const tagPAN_Rect& page, int kind, int inset) {
  if (!control) return;
  RECT client{};
  if (control->GetSafeHwnd()) ::GetClientRect(control->GetSafeHwnd(), &client);
  double cw = client.right - client.left, ch = client.bottom - client.top;
  // Without a client area the whole page is shown; modes 1 and 2 would otherwise divide by a zero
  // width or height.
  if (cw <= 0 || ch <= 0) mode = 3;
  tagPAN_Rect shown{};
  control->GetViewExtents(shown);
  switch (mode) {
    case 1:
      shown.min.x = page.min.x;
      shown.max.x = page.max.x;
      // The height follows the window's proportions: a page 200 wide in a client area of 800 x 400
      // gives a range 100 high, counted from the present lower y.
      shown.max.y = shown.min.y + (page.max.x - page.min.x) * ch / cw;
      break;
    case 2:
      shown.min.y = page.min.y;
      shown.max.y = page.max.y;
      // The same for the height: a page 100 high in 800 x 400 gives a range 200 wide.
      shown.max.x = shown.min.x + (page.max.y - page.min.y) * cw / ch;
      break;
    case 3:
      shown = page;
      break;
    case 4:
      if (kind != PAN_KIND_RASTER) {
        // Scales go to the engine multiplied by 100000, as in mode 5, so this is a factor of 1.
        control->SetZoom(2, 100000);
        return;
      }
      // One world unit per pixel: a client area 800 wide with an inset of 10 shows 790 units.
      shown.max.x = shown.min.x + cw - inset;
      shown.max.y = shown.min.y + ch - inset;
      break;
    case 5:
      control->SetZoom(2, LONG(std::lround(factor * 100000)));
      return;
    default:
      // The factor applies to the range, not to the picture, so 0.5 halves what is shown and
      // thereby enlarges it.
      ScaleViewRange(shown, factor, kind == PAN_KIND_RASTER || kind == PAN_KIND_VECTOR);
      break;
  }
  control->SetViewExtents(shown);
}

tagPAN_Rect ModelFitRange(CDOLVControl* control, const tagPAN_Rect& page) {
  const double cx = (page.min.x + page.max.x) / 2, cy = (page.min.y + page.max.y) / 2,
               cz = (page.min.z + page.max.z) / 2;
  // Half the longest side in all three directions makes x and y a square: a model of 10 x 4 x 6
  // gives 5, so both run from centre - 5 to centre + 5, while z keeps the page's own limits.
  const double half = std::max({page.max.x - page.min.x, page.max.y - page.min.y, page.max.z - page.min.z}) / 2;
  tagPAN_Rect fit{{cx - half, cy - half, page.min.z}, {cx + half, cy + half, page.max.z}};
  if (!control || !control->GetSafeHwnd()) return fit;
  hmatrix view;
  // Starts as the identity, so if the engine cannot give its transform the range is not shifted.
  CPanTransform().ToHMatrix(view);
  IgnoreDOLVError([&] { control->GetTransform(PAN_TRANSFORM_VIEW, &view, PAN_EntityRef(0, nullptr)); });
  // The range is only moved, by the way its centre travels under the view transform; its size
  // stays.
  const CPanPoint moved = CPanTransform(view).Apply(CPanPoint(cx, cy, cz));
  for (tagPAN_Point* p : {&fit.min, &fit.max}) {
    p->x += moved.x - cx;
    p->y += moved.y - cy;
    p->z += moved.z - cz;
  }
  return fit;
}

// The seven views below the heading stand in the same order as kViews in Set3DStandardView; keep
// the two in step.
const ViewsTabRow kStandardViewRows[8] = {
    {"IDS_3DVIEW_STANDARD", "Standard Views", 0, 0}, {"IDS_3DVIEW_ISOMETRIC", "Isometric", 1, 8},
    {"IDS_3DVIEW_TOP", "Top", 1, 3},                 {"IDS_3DVIEW_BOTTOM", "Bottom", 1, 7},
    {"IDS_3DVIEW_FRONT", "Front", 1, 2},             {"IDS_3DVIEW_BACK", "Back", 1, 6},
    {"IDS_3DVIEW_LEFT", "Left", 1, 4},               {"IDS_3DVIEW_RIGHT", "Right", 1, 5}};
const ViewsTabRow kUserViewsHeading{"IDS_3DVIEW_USER_DEFINED", "User Defined Views", 0, 1};

// With factor 0.5 a side from 0 to 100 becomes 25 to 75 about the centre, else 0 to 50 from the
// lower corner. The z limits are not touched.
void ScaleViewRange(tagPAN_Rect& range, double factor, bool aboutCentre) {
  if (aboutCentre) {
    double cx = (range.min.x + range.max.x) / 2, cy = (range.min.y + range.max.y) / 2;
    double hx = (range.max.x - range.min.x) / 2 * factor, hy = (range.max.y - range.min.y) / 2 * factor;
    range.min.x = cx - hx;
    range.max.x = cx + hx;
    range.min.y = cy - hy;
    range.max.y = cy + hy;
  } else {
    range.max.x = range.min.x + factor * (range.max.x - range.min.x);
    range.max.y = range.min.y + factor * (range.max.y - range.min.y);
  }
}

CString GetCurrentPrinterName(CWinApp* app) {
  if (app && app->m_hDevNames) {
    if (auto* names = static_cast<const BYTE*>(::GlobalLock(app->m_hDevNames))) {
      // The second word of a DEVNAMES block is the offset of the device name from the start of the
      // block.
      WORD offset = reinterpret_cast<const WORD*>(names)[1];
      // Copied into a CString before the unlock, after which the pointer is no longer valid.
      CString device = reinterpret_cast<const char*>(names + offset);
      ::GlobalUnlock(app->m_hDevNames);
      if (!device.IsEmpty()) return device;
    }
  }
  // Reached when the application has no printer of its own or its name is empty; the system's
  // default printer then answers.
  char name[CCHDEVICENAME + 64] = {};
  DWORD size = sizeof name;
  return ::GetDefaultPrinterA(name, &size) ? CString(name) : CString();
}

// Rounds to the nearest integer, halves away from zero: 2.5 becomes 3 and -2.5 becomes -3. Minimum
// and maximum are not exchanged.
RECT RectFromRange(const tagPAN_Rect& range) {
  return RECT{(LONG)std::lround(range.min.x), (LONG)std::lround(range.min.y), (LONG)std::lround(range.max.x),
              (LONG)std::lround(range.max.y)};
}

// ---- 3D axes size -------------------------------------------------------------

namespace {

// The axes configuration: "KEY=value" items separated by ';', the size under
// SIZE.
constexpr char kAxesSizeKey[] = "SIZE";

bool ReadAxesConfiguration(CDOLVControl* control, std::string& text) {
  PAN_CtlAttribRequest request;
  request.target = PAN_AttribTarget(0, nullptr);
  request.key = DOLV_ATTRIB_AXES_CONFIGURATION;
  control->SendMessageA(PAN_CTLM_GETATTRIBUTE, 0, reinterpret_cast<LPARAM>(&request));
  const auto* value = boost::any_cast<std::string>(&request.value);
  // The pointer form of any_cast gives null for a value that is not a string, and text then stays
  // as the caller set it.
  if (!value) return false;
  text = *value;
  return true;
}

// The size item of a configuration text; false when it has none.
bool DecodeAxesSize(const std::string& text, double& size) {
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find(';', at);
    if (end == std::string::npos) end = text.size();
    std::string item = text.substr(at, end - at);
    size_t eq = item.find('=');
    if (eq != std::string::npos && item.substr(0, eq) == kAxesSizeKey) {
      char* stop = nullptr;
      std::string number = item.substr(eq + 1);
      double value = std::strtod(number.c_str(), &stop);
      // The number must fill the item: "SIZE=90" is taken, "SIZE=90x" and "SIZE=" are refused and
      // leave size unchanged.
      if (!stop || stop == number.c_str() || *stop != 0) return false;
      size = value;
      return true;
    }
    at = end + 1;
  }
  return false;
}

}  // namespace

int GetAxesSize(CDOLVControl* control) {
  if (!control || !control->GetSafeHwnd()) return 0;
  std::string text;
  // The size that stands when the configuration has none; it comes out as 100 percent.
  double size = 90;
  if (ReadAxesConfiguration(control, text)) DecodeAxesSize(text, size);
  // Sizes 20 to 90 map to 0 to 100 percent, so 55 gives (55 - 20) / 70 * 100 = 50.
  return (int)std::lround((size - 20) / 70 * 100);
}

void SetAxesSize(CDOLVControl* control, int percent) {
  if (!control || !control->GetSafeHwnd()) return;
  std::string text;
  // If nothing can be read the text stays empty, and the new configuration holds the size alone.
  ReadAxesConfiguration(control, text);
  char size[32];
  // The inverse of GetAxesSize: 50 percent is written as "SIZE=55.0".
  std::snprintf(size, sizeof size, "%s=%.1f", kAxesSizeKey, percent * 70.0 / 100 + 20);
  // Every item but the old size stays as it was.
  std::string kept;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(';', at);
    if (end == std::string::npos) end = text.size();
    std::string item = text.substr(at, end - at);
    // The "=" belongs to the comparison, so a longer key that merely begins with SIZE is kept.
    if (!item.empty() && item.rfind(std::string(kAxesSizeKey) + "=", 0) != 0) kept += item + ";";
    at = end + 1;
  }
  std::string configuration = kept + size;
  double decoded = 0;
  // Nothing is sent unless the size can be read back from the composed text.
  if (!DecodeAxesSize(configuration, decoded)) return;
  PAN_CtlAttribRequest request;
  request.target = PAN_AttribTarget(0, nullptr);
  request.key = DOLV_ATTRIB_AXES_CONFIGURATION;
  request.flags = 1;
  request.value = configuration;
  control->SendMessageA(PAN_CTLM_SETATTRIBUTE, 0, reinterpret_cast<LPARAM>(&request));
}

// ---- 3D commands both views answer alike -------------------------------------------------------------

BOOL Set3DStandardView(CDOLVControl* control, int index) {
  using Setter = BOOL (*)(CDOLVControl*);
  static const Setter kViews[7] = {Set3DViewIso,  Set3DViewTop,  Set3DViewBottom, Set3DViewFront,
                                   Set3DViewBack, Set3DViewLeft, Set3DViewRight};
  if (index < 0 || index >= 7) return FALSE;
  return kViews[index](control);
}

BOOL Toggle3DPerspective(CDOLVControl* control) {
  constexpr DWORD kPerspective = 0x1000;
  // The new state is the opposite of the present one and is also returned, so the caller need not
  // ask again.
  const BOOL on = (control->GetMode(0) & kPerspective) ? FALSE : TRUE;
  control->EnableModes(kPerspective, on);
  return on;
}

DWORD Render3DFlag(Render3D mode) {
  switch (mode) {
    case Render3D::Wireframe: return 0x4;
    case Render3D::Shaded: return 0x1;
    case Render3D::Hidden: return 0x8;
    case Render3D::Silhouette: return 0x10;
    case Render3D::WirePoly: return 0x2;
    case Render3D::ShadedWire: return 0x20;
    case Render3D::Material: return 0x4000;
    case Render3D::MaterialWire: return 0x8000;
  }
  return 0;
}

void SetRender3DOnSelection(C3DSelector* selector, Render3D mode, int smooth) {
  if (!selector) return;
  DWORD flag = Render3DFlag(mode);
  // On a selection the shaded flag also carries the shading kind, 0x20000 for smooth or 0x10000
  // for flat, the same bits Apply3DOptions sets for the whole model.
  if (mode == Render3D::Shaded) flag = smooth ? 0x20001 : 0x10001;
  try {
    selector->SetFlagOnSelected(flag, true);
  } catch (CDOLVException* e) {
    // The engine's error object is process-wide and never deleted.
    LogDOLVError(e);
  }
}

void Select3DAncestorLevel(C3DMeasurePropSheetDlg* sheet, C3DClearanceDlg* clearance, C3DSelector* selector,
                           int level) {
  try {
    // Only one receives the command: an open measuring sheet comes before the clearance dialog,
    // and both before the plain selector.
    if (sheet) sheet->SelectAncestorLevel(level);
    else if (clearance) clearance->SelectAncestorLevel(level);
    else if (selector) selector->SelectAncestorLevel(level);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
}

COLORREF Options3DBackground(CDOLVControl* control, const char* stored, BOOL model, BOOL backgroundPageChanged) {
  constexpr COLORREF kGrey = 0xC0C0C0, kNone = COLORREF(-1);
  COLORREF wanted = kGrey;
  if (!CProfileUtils::ParseProfileColor(stored, wanted)) wanted = kGrey;
  // "No colour" (-1) would make the engine's background -1: the default
  // stands instead.
  if (!control || !control->GetSafeHwnd()) return kNone;
  if (wanted != control->GetFgBgColor(1)) return wanted;
  // An unchanged colour is still returned for a model whose background page was changed; otherwise
  // there is nothing to do.
  return model && backgroundPageChanged ? wanted : kNone;
}

std::string ModelNodeName(C3DModelTreeInfo* info, CDOLVControl* control, int id) {
  std::string name = info ? info->GetNodeName(id) : std::string();
  // The engine is asked only when the tree gives no name.
  if (name.empty() && control && control->GetSafeHwnd()) {
    char text[256] = "";
    IgnoreDOLVError([&] {
      // The length is bounded by the buffer, so a name that fills it without a terminator is not
      // read past its end.
      if (control->GetName(text, PAN_EntityRef(uint32_t(id), nullptr))) name.assign(text, strnlen(text, sizeof text));
    });
  }
  return name;
}

void RefreshModelTab(C3DModelTree* tree, BOOL resync) {
  if (!tree) return;
  C3DModelTree::PmiFilter flags;
  C3DModelTree::PmiVisibility states;
  // Read from the settings at each refresh, so the tab follows the latest choice.
  LoadPmiVisibilitySettings(flags, states);
  try {
    tree->Refresh(resync, &flags, &states);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
}
