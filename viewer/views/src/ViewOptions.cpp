// Brings an engine control in line with the display options of the profile.
#include <DOLVControl.h>
#include <DOLVException.h>
#include <EcadSelector.h>
#include <ModelTools3D.h>
#include <options/Cfg3DPages.h>
#include <ViewHelpers.h>
#include <ViewOptions.h>
#include <viewcore/panview.h>

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Mode word 0 bits.
constexpr DWORD kModeForceBlack = 0x100;
// The two style bits exclude each other: Apply3DOptions clears both before it sets one.
constexpr DWORD kModePmiStyle1 = 0x200000;
constexpr DWORD kModePmiStyle2 = 0x100000;
constexpr DWORD kModeEcadHighlight = 0x400000;
// File-information flag word: a 3D model.
constexpr DWORD kHint3D = 0x400;

// Option words of the control.
constexpr int kOptDynamicDisplay = 1;
constexpr int kOptShowAxes = 2;
constexpr int kOptCullBackFaces = 3;
constexpr int kOptPreciseHiddenLine = 4;
constexpr int kOptSectionEdgeColor = 5;
constexpr int kOptDisplayParts = 6;
constexpr int kOptSectionHatchBkColor = 7;
// Unlike the other options this one is a double, so GetDimLevel and SetDimLevel pass its address
// where SetOptionWord passes the value itself.
constexpr int kOptDimLevel = 8;

int ProfileInt(LPCSTR section, LPCSTR key, int fallback) {
  CWinApp* app = AfxGetApp();
  return app ? (int)app->GetProfileInt(section, key, fallback) : fallback;
}

CString ProfileText(LPCSTR section, LPCSTR key, LPCSTR fallback) {
  CWinApp* app = AfxGetApp();
  return app ? app->GetProfileString(section, key, fallback) : CString(fallback);
}

double ProfileReal(LPCSTR section, LPCSTR key, double fallback) {
  // A missing key and an empty entry look the same here, and both give the fallback.
  CString text = ProfileText(section, key, "");
  if (text.IsEmpty()) return fallback;
  char* end = nullptr;
  double v = std::strtod(text, &end);
  // strtod stops where no number could be read: "abc" gives the fallback, while "0.7x" gives 0.7.
  return end == (LPCSTR)text ? fallback : v;
}

DWORD GetOptionWord(CDOLVControl* control, int index) {
  DWORD v = 0;
  control->SendMessageA(PAN_CTLM_GETOPTION, (WPARAM)index, (LPARAM)&v);
  control->CheckError(PAN_CTLM_GETOPTION);
  return v;
}

void SetOptionWord(CDOLVControl* control, int index, DWORD value) {
  control->SendMessageA(PAN_CTLM_SETOPTION, (WPARAM)index, (LPARAM)value);
  control->CheckError(PAN_CTLM_SETOPTION);
}

double GetDimLevel(CDOLVControl* control) {
  // The same value as the profile default in Apply2DVectorOptions, so an engine that writes
  // nothing counts as having the default.
  double v = 0.5;
  control->SendMessageA(PAN_CTLM_GETOPTION, (WPARAM)kOptDimLevel, (LPARAM)&v);
  control->CheckError(PAN_CTLM_GETOPTION);
  return v;
}

void SetDimLevel(CDOLVControl* control, double level) {
  control->SendMessageA(PAN_CTLM_SETOPTION, (WPARAM)kOptDimLevel, (LPARAM)&level);
  control->CheckError(PAN_CTLM_SETOPTION);
}

// Makes the bits of mode word 0 equal to on; true when that changed them.
bool MatchMode(CDOLVControl* control, DWORD bits, bool on) {
  // All the bits must be set to count as on; a partly set group counts as off.
  bool set = (control->GetMode(0) & bits) == bits;
  if (set == on) return false;
  control->EnableModes(bits, on ? TRUE : FALSE);
  return true;
}

void ApplyBaseFont(CDOLVControl* control) {
  LOGFONTA current{};
  control->GetBaseFont(current);
  // Starting from the engine's own font keeps every field the profile does not name, and each
  // current value serves as the fallback for its key.
  LOGFONTA wanted = current;
  CString face = ProfileText("BaseFont", "Face", current.lfFaceName);
  std::strncpy(wanted.lfFaceName, face, sizeof wanted.lfFaceName - 1);
  // strncpy writes no terminator when the name fills the field.
  wanted.lfFaceName[sizeof wanted.lfFaceName - 1] = 0;
  wanted.lfHeight = ProfileInt("BaseFont", "Size", current.lfHeight);
  wanted.lfWeight = ProfileInt("BaseFont", "Weight", current.lfWeight);
  wanted.lfStrikeOut = (BYTE)ProfileInt("BaseFont", "IsStrikeOut", current.lfStrikeOut);
  wanted.lfUnderline = (BYTE)ProfileInt("BaseFont", "IsUnderLine", current.lfUnderline);
  wanted.lfItalic = (BYTE)ProfileInt("BaseFont", "IsItalic", current.lfItalic);
  LOGFONTA again{};
  control->GetBaseFont(again);
  // Face names are compared without regard to case, so "arial" and "Arial" do not cause a new font
  // to be set.
  bool differs = strcasecmp(wanted.lfFaceName, again.lfFaceName) != 0 || wanted.lfHeight != again.lfHeight ||
                 wanted.lfWeight != again.lfWeight || wanted.lfStrikeOut != again.lfStrikeOut ||
                 wanted.lfUnderline != again.lfUnderline || wanted.lfItalic != again.lfItalic;
  if (differs) control->SetBaseFont(wanted);
}

void ApplyColourOption(CDOLVControl* control, int index, LPCSTR key, int fallback) {
  int colour = ProfileInt("Options", key, fallback);
  // A stored -1 leaves the control's colour as it is.
  if (colour == -1) return;
  if (GetOptionWord(control, index) == (DWORD)colour) return;
  COLORREF c = (COLORREF)colour;
  // Any index but the section edge ends at the hatch background, so only these two options may be
  // passed in.
  if (index == kOptSectionEdgeColor)
    control->SetSectionEdgeColor(&c);
  else
    control->SetSectionHatchBkColor(&c);
}

void Apply3DOptions(CDOLVControl* control) {
  // Asks the engine first and calls the setter only when bit 0 of the option differs from the
  // profile, so applying unchanged options alters nothing.
  auto matchFlag = [&](int index, LPCSTR key, int fallback, void (CDOLVControl::*set)(BOOL)) {
    bool on = ProfileInt("Options", key, fallback) != 0;
    if (((GetOptionWord(control, index) & 1) != 0) != on) (control->*set)(on ? TRUE : FALSE);
  };
  matchFlag(kOptCullBackFaces, "CULLBACKFACES", 0, &CDOLVControl::SetCullBackFaces);
  matchFlag(kOptPreciseHiddenLine, "PRECISEHIDDENLINE", 0, &CDOLVControl::SetPreciseHiddenLine);
  matchFlag(kOptShowAxes, "SHOWAXES", 1, &CDOLVControl::SetShowAxes);
  ApplyColourOption(control, kOptSectionEdgeColor, "SECTIONEDGECOLOR", 255);
  ApplyColourOption(control, kOptSectionHatchBkColor, "SECTIONHATCHBKCOLOR", 0);
  int axes = ProfileInt("Options", "AxesSize", 100);
  // Compared in percent, as stored in the profile. One decimal is enough for the round trip: 33 is
  // written as 43.1 and reads back as 33, so an unchanged size is not written again.
  if (axes != GetAxesSize(control)) SetAxesSize(control, axes);

  // Smooth or flat shading of the whole model.
  {
    const PAN_EntityRef model(0, nullptr);
    const DWORD shading = ProfileInt("Options", "SMOOTHSHADING", 1) != 0 ? 0x20000 : 0x10000;
    // Caught here so that a model refusing the shading still receives the options that follow.
    try {
      // The mask leaves only the two shading bits; the other display bits play no part in the
      // comparison.
      if ((control->GetDisplayMode(model, 6) & 0x30000) != shading) control->SetDisplayMode(shading, model);
    } catch (CDOLVException* e) {
      LogDOLVError(e);
    }
  }
  // A model read from its exact geometry is meshed at the chosen resolution.
  if (ProfileInt("Options", "LOADFACETEDDATA", 1) == 0) {
    const PAN_EntityRef model(0, nullptr);
    unsigned char level = 0, wanted = (unsigned char)ProfileInt("Options", "MESHRESOLUTIONDEFAULT", 0);
    try {
      // The level is also set when the engine has none to report, as the comparison is then
      // skipped.
      if (!control->GetMeshResolution(&level, model, 6) || level != wanted) control->SetMeshResolution(&wanted, model);
    } catch (CDOLVException* e) {
      LogDOLVError(e);  // a model without a resolution of its own
    }
  }

  int style = ProfileInt("Options", "PMITEXTRENDERINGSTYLE", 0);
  DWORD mode = control->GetMode(0);
  // If both bits are set, style 1 wins.
  int current = (mode & kModePmiStyle1) ? 1 : (mode & kModePmiStyle2) ? 2 : 0;
  if (style != current) {
    // Both go first, so a change from 1 to 2 leaves only the second bit, and style 0 leaves
    // neither.
    control->EnableModes(kModePmiStyle1 | kModePmiStyle2, FALSE);
    if (style == 1) control->EnableModes(kModePmiStyle1, TRUE);
    if (style == 2) control->EnableModes(kModePmiStyle2, TRUE);
  }

  DWORD dynamic = (DWORD)ProfileInt("Options", "DYNAMICDISPLAY", 0x200000);
  if (GetOptionWord(control, kOptDynamicDisplay) != dynamic) control->SetDynamicDisplay(dynamic);
}

void Apply2DVectorOptions(IPanConvertView* view, CDOLVControl* control) {
  // Values of 1 and above all switch the highlight on.
  bool changed = MatchMode(control, kModeEcadHighlight, ProfileInt("ECAD", "ECAD_3D_DEFAULTHIGHLIGHTSELECTION", 0) >= 1);
  double dim = ProfileReal("Options", "2DSELECTION_DIMLEVEL", 0.5);
  if (GetDimLevel(control) != dim) {
    SetDimLevel(control, dim);
    changed = true;
  }
  // An ECAD view shows its selection again in the style now chosen.
  if (view && view->IsEcad2DView())
    if (CEcadSelector* selector = view->GetEcadSelector()) selector->ShowSelection();
  // Painted only for a changed mode or dimming level.
  if (changed) control->Paint();
}

// A 3D view's selection follows a changed highlight style or colour.
void Apply3DHighlight(IPanConvertView* view) {
  C3DSelector* selector = view ? view->Get3DSelector() : nullptr;
  if (!selector) return;
  // Both style and colour must match the profile for the selection to be left alone.
  if (selector->GetHighlightStyle() == ProfileInt("Options", "HIGHLIGHT", 0) &&
      selector->GetHighlightColor() == (COLORREF)ProfileInt("Options", "HIGHLIGHTCOLOR", 255))
    return;
  // The settings are loaded before the view is told, so that it reacts with the new style and
  // colour already in the selector.
  selector->LoadHighlightSettings();
  view->OnSelectionChanged3D();
}

}  // namespace

// A bit stands for a part that is hidden, not shown: SHOWTEXT and SHOWXREFS at 0 give 0x2 | 0x10 =
// 0x12, and a profile without these keys gives 0.
unsigned long DisplayPartsFromProfile() {
  static const struct {
    LPCSTR key;
    unsigned long bit;
  } parts[] = {{"SHOWFILL", 0x1},        {"SHOWLINESTYLE", 0x20},  {"SHOWTEXT", 0x2},
               {"SHOWDIMENSION", 0x8},   {"SHOWLINEWEIGHT", 0x80}, {"SHOWXREFS", 0x10}};
  unsigned long bits = 0;
  for (const auto& p : parts)
    if (ProfileInt("Options", p.key, 1) == 0) bits |= p.bit;
  return bits;
}

int ApplyViewOptions(CView* view, CDOLVControl* control) {
  if (!view || !control) return 0;
  PAN_CtlFileInfo info{};
  // The file information decides which options apply. An engine exception here reaches the caller
  // before any option has changed.
  control->GetFile(info);
  ApplyBaseFont(control);
  int kind = info.nType;
  if (kind == PAN_KIND_VECTOR) {
    DWORD parts = (DWORD)DisplayPartsFromProfile();
    if (GetOptionWord(control, kOptDisplayParts) != parts) SetOptionWord(control, kOptDisplayParts, parts);
    // Null for a view without this interface; the functions it is passed to accept that and still
    // set the control's own options.
    IPanConvertView* tools = dynamic_cast<IPanConvertView*>(view);
    if (info.dwHints & kHint3D) {
      Apply3DOptions(control);
      Apply3DHighlight(tools);
    } else {
      Apply2DVectorOptions(tools, control);
    }
  }
  if (kind == PAN_KIND_RASTER || kind == PAN_KIND_VECTOR)
    MatchMode(control, kModeForceBlack, ProfileInt("Options", "FORCETOBLACK", 0) != 0);
  // One redraw after all the options, with UpdateWindow making it happen before the return.
  if (HWND hwnd = control->GetSafeHwnd()) {
    ::InvalidateRect(hwnd, nullptr, TRUE);
    ::UpdateWindow(hwnd);
  }
  // 1 means that the options were gone through, even if none differed; 0 is only for a missing
  // view or control.
  return 1;
}

int ApplyOptionsSheetToView(IPanConvertView* view, const CCfg3DPMIDlg* page) {
  if (!view || !page) return 0;
  C3DModelTree* tree = view->GetModelTree();
  // No change on the page, or no tree to show it in, still counts as done.
  if (!page->m_bPmiChanged || !tree) return 1;
  std::map<int, BYTE> listed;
  C3DModelTree::PmiVisibility shown;
  page->GetTreeFilter(listed);
  page->GetViewFilter(shown);
  // The page fills a std::map, so its entries are copied into the filter type that Rebuild takes.
  const C3DModelTree::PmiFilter filter(listed.begin(), listed.end());
  // Cleared before the rebuild, which brings the tree up to date at once.
  tree->m_bPending = FALSE;
  tree->Rebuild(TRUE, &filter, &shown);
  return 1;
}
