// The compare view base: side records and queries, range mapping between
// the sides, synchronisation, layout, maximising, display settings, zoom and
// the 3D entity ranges.
#include <BaseComView.h>
#include <IPanApp.h>
#include <ComparePCBArtwork.h>
#include <LayersetMngr.h>
#include <PanMode2D.h>
#include <Snap3D.h>
#include <DOLVEntityQueries.h>
#include <EcadLogic.h>
#include <ViewDirection3D.h>
#include <ViewHelpers.h>
#include <unitutils.h>
#include <viewcore/pangeom.h>
#include <baseio.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

// Drives two file sides and a result side as one compare view, or a single 3D control when
// Is3DCompare() holds. A visible range travels from control coordinates to the source file's
// coordinates, through units, scale and offset into the other file's, and back into that side's
// control; the result side works in the first side's coordinates. m_pActiveSide decides which side
// most queries and settings act on. Code that moves several sides holds m_nSync1 at zero, restores
// the saved value and only then calls SyncViews or RefreshView. Both of those discard the
// difference masks before anything is redrawn.
IMPLEMENT_DYNCREATE(CBaseComView, CBaseView)

namespace {

// Falls back to def when no application object exists, as well as when the key is missing, so it
// can be called without checking for either.
int ProfileInt(LPCSTR section, LPCSTR key, int def) {
  CWinApp* app = AfxGetApp();
  return app ? (int)app->GetProfileInt(section, key, def) : def;
}

void WriteProfileInt(LPCSTR section, LPCSTR key, int value) {
  if (CWinApp* app = AfxGetApp()) app->WriteProfileInt(section, key, value);
}

// Reals are stored as text. A missing or empty entry gives def, but text that does not start with
// a number gives 0, because that is what atof returns.
double ProfileReal(LPCSTR section, LPCSTR key, double def) {
  CWinApp* app = AfxGetApp();
  if (!app) return def;
  CString text = app->GetProfileString(section, key, "");
  if (text.IsEmpty()) return def;
  return std::atof(text);
}

bool HasWindow(CWnd* w) { return w && w->GetSafeHwnd(); }

}  // namespace

// ---- mapping --------------------------------------------------------------------------------

BOOL MapRangeToControl(CComControl* control, tagPAN_Rect& range, BOOL toControl, double factor) {
  if (!control) return FALSE;
  double ox, oy, s;
  control->GetAlignment(ox, oy, s);
  for (tagPAN_Point* p : {&range.min, &range.max}) {
    if (toControl) {
      p->x = factor * (p->x - ox) / s;
      p->y = factor * (p->y - oy) / s;
    } else {
      p->x = p->x * s / factor + ox;
      p->y = p->y * s / factor + oy;
    }
  }
  return TRUE;
}

// Carries a range from one file's coordinates to the other's, in place: units first, then the
// ratio of the insert scales, and the offsets too when align is set. After unit conversion, with
// scales 2 and 4 and offsets 10 and 5, an x of 30 becomes 4 * (30 - 10) / 2 + 5 = 45; without
// align it is 4 * 30 / 2 = 60. z is not touched.
BOOL MapRangeBetweenControls(CComControl* from, CComControl* to, tagPAN_Rect& range, BOOL align) {
  if (!from || !to) return FALSE;
  PAN_CtlFileInfo& a = from->FileInfo();
  PAN_CtlFileInfo& b = to->FileInfo();
  // 0xFFFF is -1 in the 16-bit field, an unset unit. a and b are references, so the replacement by
  // unit 1 stays in the side's own record after this call.
  if (uint16_t(a.Insert.nUnits) == 0xFFFF) a.Insert.nUnits = 1;
  if (uint16_t(b.Insert.nUnits) == 0xFFFF) b.Insert.nUnits = 1;
  short fu = a.Insert.nUnits, tu = b.Insert.nUnits;
  for (double* v : {&range.min.x, &range.min.y, &range.max.x, &range.max.y})
    CUnitUtils::ConvertUnits(*v, fu, tu, FALSE, 1.0);
  // A zero scale counts as 1. As the source scale it would divide by zero, and as the target scale
  // it would collapse the range to a point.
  auto nz = [](double v) { return v == 0 ? 1.0 : v; };
  double sx1 = nz(a.Insert.Scale.x), sy1 = nz(a.Insert.Scale.y);
  double sx2 = nz(b.Insert.Scale.x), sy2 = nz(b.Insert.Scale.y);
  double fx = a.Insert.Offset.x, fy = a.Insert.Offset.y;
  double tx = b.Insert.Offset.x, ty = b.Insert.Offset.y;
  CUnitUtils::ConvertUnits(tx, fu, tu, FALSE, 1.0);
  CUnitUtils::ConvertUnits(ty, fu, tu, FALSE, 1.0);
  for (tagPAN_Point* p : {&range.min, &range.max}) {
    if (align) {
      p->x = sx2 * (p->x - fx) / sx1 + tx;
      p->y = sy2 * (p->y - fy) / sy1 + ty;
    } else {
      p->x = sx2 * p->x / sx1;
      p->y = sy2 * p->y / sy1;
    }
  }
  return TRUE;
}

// ---- life -----------------------------------------------------------------------------------

CBaseComView::CBaseComView() {
  // The flag starts at 1 only when the stored TILEMODE is 2; SetTileMode flips it from then on.
  m_nNoViewports = ProfileInt("Options", "TILEMODE", -1) == 2 ? 1 : 0;
  m_nPropagatePage = ProfileInt("Compare", "COMPARE_PROPAGATE_PAGE", 0);
}

CBaseComView::~CBaseComView() {
  // Tools are closed before the objects deleted below go away.
  CloseTools(FALSE, TRUE);
  delete m_p3DPick;
  delete m_pPressPoint;
  DestroyNodeCompareDlg(TRUE);
  Delete3DHelpers();
  DeleteGdiObjects();
  delete m_pPanMode;
  DeleteLayersetMngrs();
  DiscardDifferenceMasks();
  // The page propagation choice is written back only here, so a change made during the session
  // reaches the profile when the view is destroyed.
  WriteProfileInt("Compare", "COMPARE_PROPAGATE_PAGE", m_nPropagatePage);
}

// ---- records and queries ----------------------------------------------------------------------

const PAN_CtlFileInfo& CBaseComView::GetFileInfo1() {
  CComControl* c = GetFirstControl();
  return c ? c->FileInfo() : m_emptyInfo;
}

const PAN_CtlFileInfo& CBaseComView::GetFileInfo2() {
  CComControl* c = GetSecondControl();
  return c ? c->FileInfo() : m_emptyInfo;
}

const PAN_CtlFileInfo& CBaseComView::GetActiveFileInfo() {
  return m_pActiveSide ? m_pActiveSide->FileInfo() : m_emptyInfo;
}

const PAN_CtlFileInfo& CBaseComView::GetFileInfo() const {
  return m_pActiveSide ? m_pActiveSide->FileInfo() : m_emptyInfo;
}

BOOL CBaseComView::IsActiveSideLoaded() { return Is3DCompare() || GetActiveFileInfo().nType > 0; }

// Decides whether the sides can be synchronised and have a result. Both must be of the same type:
// type 1 always qualifies, type 2 only when neither file has hint 0x400, and any other type is
// refused.
BOOL CBaseComView::AreComparableFiles() {
  CComControl* a = GetFirstControl();
  CComControl* b = GetSecondControl();
  if (!a || !b) return FALSE;
  const PAN_CtlFileInfo& x = a->FileInfo();
  const PAN_CtlFileInfo& y = b->FileInfo();
  if (x.nType != y.nType) return FALSE;
  if (x.nType == 1) return TRUE;
  return x.nType == 2 && !(x.dwHints & 0x400) && !(y.dwHints & 0x400);
}

BOOL CBaseComView::HasActiveFile() {
  int kind = GetActiveFileInfo().nType;
  return kind == 1 || kind == 2;
}

BOOL CBaseComView::IsMonoRaster(CComControl* control) {
  return control && control->FileInfo().nType == 1 && control->FileInfo().nColorDepth == 1;
}

CComControl* CBaseComView::GetFirstMonoRasterSide() {
  if (IsMonoRaster(GetFirstControl())) return GetFirstControl();
  return IsMonoRaster(GetSecondControl()) ? GetSecondControl() : nullptr;
}

// The result side is excluded even when it is a one-bit raster, so adjustments apply to a source
// file only.
BOOL CBaseComView::IsImageAdjustable() {
  return m_pActiveSide && m_pActiveSide != GetResultControl() && IsMonoRaster(m_pActiveSide);
}

BOOL CBaseComView::IsActiveVector() { return GetActiveFileInfo().nType == 2; }

BOOL CBaseComView::CanMeasure() { return IsSide(m_pActiveSide) && m_pActiveSide->FileInfo().nType > 0; }

// In a 3D compare one control holds both files, so the compare mode picks whose pages count: mode
// 1 asks the second file's record, mode 2 answers FALSE, and other modes ask the control itself.
BOOL CBaseComView::HasSeveralPages() {
  if (Is3DCompare()) {
    C3DComControl* c = Get3DControl();
    if (!c || c->GetCompareMode() == 2) return FALSE;
    if (c->GetCompareMode() == 1) {
      PAN_CtlFileInfo second{};
      c->GetSecondFileInfo(second);
      return second.nType > 0 && second.nPages != 1;
    }
    return c->FileInfo().nType > 0 && c->GetNumPages() != 1;
  }
  if (!IsSide(m_pActiveSide)) return FALSE;
  return m_pActiveSide->FileInfo().nType > 0 && m_pActiveSide->GetNumPages() != 1;
}

// The 3D control's own page belongs to the first file. When compare side 1 is active the page
// comes from the second file's record instead, reduced to its low 16 bits.
int CBaseComView::GetCurrentPage() {
  if (Is3DCompare()) {
    C3DComControl* c = Get3DControl();
    if (!c) return 0;
    if (GetActiveCompareSide() != 1) return (int)c->GetPage();
    PAN_CtlFileInfo second{};
    c->GetSecondFileInfo(second);
    return second.Insert.nPage & 0xFFFF;
  }
  return m_pActiveSide ? (int)m_pActiveSide->GetPage() : 0;
}

int CBaseComView::GetPageCount() {
  if (Is3DCompare()) {
    C3DComControl* c = Get3DControl();
    if (!c) return 0;
    if (GetActiveCompareSide() != 1) return c->GetNumPages();
    PAN_CtlFileInfo second{};
    c->GetSecondFileInfo(second);
    return second.nPages;
  }
  return m_pActiveSide ? m_pActiveSide->GetNumPages() : 0;
}

BOOL CBaseComView::IsEcadDocument() const {
  return (GetFileInfo().dwHints & 0x180000) != 0;
}

BOOL CBaseComView::Is2DVectorDocument() {
  const PAN_CtlFileInfo& f = GetActiveFileInfo();
  return f.nType == 2 && !(f.dwHints & 0x400);
}

// Const queries such as GetFileInfo's callers need the control too, while Get3DControl is not
// const; hence the cast. The result may be null when there is no active side.
CDOLVControl* CBaseComView::GetViewControl() const {
  if (Is3DCompare()) return const_cast<CBaseComView*>(this)->Get3DControl();
  return m_pActiveSide;
}

int CBaseComView::GetDocumentUnits() {
  if (CDOLVControl* c = GetViewControl()) {
    PAN_CtlFileInfo f{};
    c->GetFile(f);
    // The cast to unsigned rejects negative units in the same test: -1 becomes 65535, fails the
    // comparison and falls through to the profile default. Units 0 to 15 are accepted.
    if (uint16_t(f.Insert.nUnits) < 16) return f.Insert.nUnits;
  }
  return (int)ProfileReal("Options", "DEFAULTFILEUNITS", 1);
}

// A unit up to 15 is already concrete and comes back unchanged. Anything larger asks for the
// file's own unit, and then for the profile default if the file has no usable one.
int CBaseComView::GetFileUnits(int unit) {
  if (unit <= 15) return unit;
  if (CDOLVControl* c = GetViewControl()) {
    PAN_CtlFileInfo f{};
    c->GetFile(f);
    if (uint16_t(f.Insert.nUnits) <= 15) return f.Insert.nUnits;
  }
  return (int)ProfileReal("Options", "DEFAULTFILEUNITS", 1);
}

BOOL CBaseComView::PostToView(UINT message, WPARAM w, LPARAM l) {
  return GetSafeHwnd() ? ::PostMessageA(m_hWnd, message, w, l) : FALSE;
}

LRESULT CBaseComView::SendToView(UINT message, WPARAM w, LPARAM l) {
  return GetSafeHwnd() ? ::SendMessageA(m_hWnd, message, w, l) : 0;
}

LRESULT CBaseComView::OnControlNotify(CComControl*, UINT, WPARAM, LPARAM) { return 0; }

HWND CBaseComView::GetFrameWindowHandle() {
  CFrameWnd* frame = GetSafeHwnd() ? GetParentFrame() : nullptr;
  return frame ? frame->GetSafeHwnd() : nullptr;
}

BYTE* CBaseComView::GetPageValue1() { return m_pActiveSide ? m_pActiveSide->GetPageValue1() : nullptr; }
BYTE* CBaseComView::GetPageValue2() { return m_pActiveSide ? m_pActiveSide->GetPageValue2() : nullptr; }

// Writing through the result side is ignored, although GetPageValue1 will read from it.
void CBaseComView::SetPageValue1(BYTE* value) {
  if (m_pActiveSide && m_pActiveSide != GetResultControl()) m_pActiveSide->SetPageValue1(value);
}

void CBaseComView::SetPageValue2(BYTE* value) {
  RedrawAllSides();
  if (m_pActiveSide && m_pActiveSide != GetResultControl()) m_pActiveSide->SetPageValue2(value);
}

// ---- synchronisation ----------------------------------------------------------------------------

int CBaseComView::SyncViews(CComControl* source, const tagPAN_Rect* given) {
  if (!source || !AreComparableFiles()) return 1;
  DiscardDifferenceMasks();
  tagPAN_Rect common{};
  if (given) {
    common = *given;
  } else {
    source->GetViewExtents(common);
    MapRangeToControl(source, common, FALSE, 1.0);
  }
  CComControl* first = GetFirstControl();
  CComControl* second = GetSecondControl();
  CComControl* result = GetResultControl();
  int saved = m_nSync1;
  // Held at zero while the sides are being moved, then put back to the value found rather than to
  // a constant, so a caller that had already cleared it keeps its setting.
  m_nSync1 = 0;
  for (CComControl* side : {first, second}) {
    if (!side || side == source) continue;
    // Each side starts from a fresh copy of the common range, since both mapping functions change
    // their argument.
    tagPAN_Rect r = common;
    MapRangeBetweenControls(source, side, r, TRUE);
    MapRangeToControl(side, r, TRUE, 1.0);
    side->SetViewExtents(r);
  }
  if (result && result != source) {
    tagPAN_Rect r = common;
    // The result side uses the first side's coordinates. A range from the second side must
    // therefore be mapped to the first; one from the first side can be used as it is.
    if (source != first) MapRangeBetweenControls(source, first, r, TRUE);
    result->SetViewExtents(r);
  }
  m_nSync1 = saved;
  return 1;
}

// Order matters: the result is rebuilt first, then the sides are synchronised, and the result
// control is fetched again for the redraw because the rebuild may have changed it.
int CBaseComView::RefreshView(CComControl* control, BOOL checkResult, BOOL synchronise) {
  DiscardDifferenceMasks();
  if (checkResult) {
    CComControl* result = GetResultControl();
    BOOL comparable = AreComparableFiles();
    int resultKind = result ? result->FileInfo().nType : 0;
    // A rebuild is needed when the result's existence disagrees with whether the files are
    // comparable, or when the first side of a comparable pair is the one being refreshed.
    if ((comparable && resultKind == 0) || (!comparable && resultKind > 0) ||
        (comparable && control == GetFirstControl()))
      RebuildResultControl();
  }
  if (synchronise) SyncViews(control, nullptr);
  if (CComControl* result = GetResultControl())
    if (result->GetSafeHwnd()) result->InvalidateRect(nullptr, FALSE);
  return 1;
}

// Returns the side that was active before, or null without changing anything in a 3D compare.
// Passing null clears the active side.
CComControl* CBaseComView::SetActiveSide(CComControl* control) {
  if (Is3DCompare()) return nullptr;
  CComControl* previous = m_pActiveSide;
  if (previous && previous != control) {
    if (HasWindow(previous)) previous->SendMessageA(WM_NCACTIVATE, FALSE, 0);
    // Runs while m_pActiveSide still refers to the old side; the member is reassigned only after
    // the new side has taken the focus.
    CloseTools(TRUE, FALSE);
  }
  if (HasWindow(control)) {
    control->SendMessageA(WM_NCACTIVATE, TRUE, 0);
    control->SetFocus();
  }
  m_pActiveSide = control;
  UpdateStatusBar(0);
  UpdateMenuPopups();
  if (IPanApp* app = GetPanApp()) app->ReapplyModeToolbars();
  return previous;
}

BOOL CBaseComView::MatchPageCounts() {
  if (Is3DCompare()) {
    C3DComControl* c = Get3DControl();
    if (!c) return FALSE;
    PAN_CtlFileInfo second{};
    c->GetSecondFileInfo(second);
    return c->GetNumPages() == second.nPages;
  }
  CComControl* a = GetFirstControl();
  CComControl* b = GetSecondControl();
  return a && b && a->GetNumPages() == b->GetNumPages();
}

// Moves to the opposite side and opens there the page shown on the side being left. It does
// nothing unless page propagation is on and both files have the same number of pages, as otherwise
// the page might not exist on the other side.
BOOL CBaseComView::SwitchSide() {
  if (!m_nPropagatePage || !MatchPageCounts()) return FALSE;
  if (Is3DCompare()) {
    C3DComControl* c = Get3DControl();
    int side = GetActiveCompareSide();
    if (!m_pActive3DWindow || !c) return FALSE;
    int page = 0;
    if (side == 1) {
      PAN_CtlFileInfo second{};
      c->GetSecondFileInfo(second);
      // The page is read before the active window changes; afterwards the target would be the
      // active side.
      page = second.Insert.nPage & 0xFFFF;
      SetActive3DWindow(GetFirstWindow());
    } else {
      page = (int)c->GetPage();
      SetActive3DWindow(GetSecondWindow());
    }
    GoToPage(0, page, TRUE, TRUE);
    return TRUE;
  }
  CComControl* first = GetFirstControl();
  CComControl* second = GetSecondControl();
  CComControl* target = nullptr;
  // The result side counts as the first one here, so switching away from it leads to the second
  // side.
  if (m_pActiveSide == first || m_pActiveSide == GetResultControl()) target = second;
  else if (m_pActiveSide == second) target = first;
  if (!target) return FALSE;
  int page = (int)m_pActiveSide->GetPage();
  SetActiveSide(target);
  GoToPage(0, page, TRUE, TRUE);
  return TRUE;
}

void CBaseComView::SetLayerState(PAN_LAYER* layers, int count) {
  if (!m_pActiveSide) return;
  int s1 = m_nSync1, s2 = m_nSync2;
  // Both sync flags are cleared while layers change on one or two sides, and restored before
  // RefreshView runs.
  m_nSync1 = m_nSync2 = 0;
  m_pActiveSide->SetLayerState(layers, count, -1);
  CComControl* other = m_pActiveSide == GetFirstControl() ? GetSecondControl() : GetFirstControl();
  // Layers are passed on only when the profile allows it, which is the default, and both files
  // carry hint 0x100000.
  if (ProfileInt("ECAD", "COMPARE_PROPAGATE_LAYER", 1) && other && (m_pActiveSide->FileInfo().dwHints & 0x100000) &&
      (other->FileInfo().dwHints & 0x100000)) {
    CEcadLogic active(m_pActiveSide->GetSafeHwnd()), target(other->GetSafeHwnd());
    if (m_ecadCompare.PropagateLayers(&active, &target)) {
      // Makes sure the managers exist; without this GetLayersetMngrOf could return null and the
      // user-defined layer set would not be made active.
      ResetLayersetMngr();
      if (C2DLayersetMngr* sets = GetLayersetMngrOf(other))
        sets->SetActiveLayerset(int(other->GetPage()), GetUserDefinedLayersetName());
    }
  }
  m_nSync1 = s1;
  m_nSync2 = s2;
  RefreshView(m_pActiveSide, m_pActiveSide == GetFirstControl(), FALSE);
}

// ---- pan mode -------------------------------------------------------------------------------

void CBaseComView::TogglePanMode() {
  if (m_pPanMode) {
    CancelMode();
    return;
  }
  CDOLVControl* control = GetViewControl();
  if (!control || !control->GetSafeHwnd()) return;
  m_pPanMode = new CPanMode2D(control);
  // Must be read before the action is replaced below, since CancelMode gives it back to a 2D
  // control.
  m_nPanSavedAction = control->GetLMBAction();
  if (Is3DCompare()) {
    ::ReleaseCapture();
    control->SetLMBAction(4);
  } else {
    control->SetLMBAction(0);
  }
  control->EnableModes(0x20, FALSE);
  m_hPanCursor = GetModeCursor(0, FALSE);
  m_hPanDragCursor = GetModeCursor(1, FALSE);
  ::SetCursor(m_hPanCursor);
}

// Releases the mouse capture even when no pan mode is active, then undoes what TogglePanMode set
// up. The pointer is cleared before the control is looked up, so the mode counts as ended even if
// the control has lost its window.
void CBaseComView::CancelMode() {
  ::ReleaseCapture();
  if (!m_pPanMode) return;
  delete m_pPanMode;
  m_pPanMode = nullptr;
  CDOLVControl* control = GetViewControl();
  if (control && control->GetSafeHwnd()) {
    if (Is3DCompare()) {
      control->EnableCaps(0x80, TRUE);
      // A 3D control goes back to the fixed action 3, not to the saved one; the saved action is
      // used for 2D only.
      control->SetLMBAction(3);
    } else {
      control->SetLMBAction(m_nPanSavedAction);
    }
    control->EnableModes(0x20, TRUE);
  }
  ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
  m_nPanSavedAction = 0;
  m_hPanCursor = m_hPanDragCursor = nullptr;
}

// ---- layer sets -------------------------------------------------------------------------------

void CBaseComView::ResetLayersetMngr() {
  for (C2DLayersetMngr*& sets : m_pLayersetMngr)
    if (!sets) sets = new C2DLayersetMngr;
}

// Slot 0 belongs to the first side and slot 1 to the second. The result side, or any other
// control, has no manager and gives null, as does a slot that is still empty.
C2DLayersetMngr* CBaseComView::GetLayersetMngrOf(CComControl* side) {
  if (!side) return nullptr;
  if (side == GetFirstControl()) return m_pLayersetMngr[0];
  if (side == GetSecondControl()) return m_pLayersetMngr[1];
  return nullptr;
}

// Anything but an active first side selects slot 1, including the result side and no active side
// at all.
C2DLayersetMngr* CBaseComView::GetActiveLayersetMngr() {
  return m_pLayersetMngr[m_pActiveSide && m_pActiveSide == GetFirstControl() ? 0 : 1];
}

BOOL CBaseComView::DeleteActiveLayersetMngr() {
  return DeleteLayersetMngrOf(m_pActiveSide && m_pActiveSide == GetFirstControl() ? GetFirstControl()
                                                                                   : GetSecondControl());
}

BOOL CBaseComView::DeleteLayersetMngrOf(CComControl* side) {
  if (!side || (side != GetFirstControl() && side != GetSecondControl())) return FALSE;
  // Held by reference so that clearing it below empties the slot itself, and ResetLayersetMngr can
  // later create a new manager there.
  C2DLayersetMngr*& sets = m_pLayersetMngr[side == GetFirstControl() ? 0 : 1];
  if (!sets) return FALSE;
  delete sets;
  sets = nullptr;
  return TRUE;
}

void CBaseComView::DeleteLayersetMngrs() {
  for (C2DLayersetMngr*& sets : m_pLayersetMngr) {
    delete sets;
    sets = nullptr;
  }
}

// Finds which side holds the artwork and which the design, in either order, and compares them. A
// successful run activates the user-defined layer set for page 1 on the design side. The return
// value is 0 in each case.
int CBaseComView::ArtworkLayerset() {
  ResetLayersetMngr();
  CComControl* design = nullptr;
  CComControl* artwork = nullptr;
  for (CComControl* side : {GetFirstControl(), GetSecondControl()}) {
    if (!side) continue;
    DWORD hints = side->FileInfo().dwHints;
    // Tested first, so a file with both hint bits is treated as artwork and not as the design.
    if (hints & 0x1000000) artwork = side;
    else if (hints & 0x100000) design = side;
  }
  C2DLayersetMngr* sets = GetLayersetMngrOf(design);
  if (!design || !artwork || !sets) return 0;
  CEcadLogic logic(design->GetSafeHwnd());
  if (CNyxComparePCBArtwork::Run(&logic, GetControlFileName(design).c_str(), GetControlFileName(artwork).c_str()))
    sets->SetActiveLayerset(1, GetUserDefinedLayersetName());
  return 0;
}

// ---- layout ---------------------------------------------------------------------------------

void CBaseComView::RecalcLayout() {
  if (!GetSafeHwnd()) return;
  int saved = m_nSync1;
  m_nSync1 = 0;
  CRect client;
  GetClientRect(&client);
  SIZE least{};
  GetMinimumViewSize(least);
  // A client smaller than the minimum is laid out at the minimum size, so the panes then run past
  // its edge instead of shrinking further.
  int width = std::max<int>(client.Width(), least.cx);
  int height = std::max<int>(client.Height(), least.cy);
  int w = std::max(0, (width - 24) / 2);
  int h = std::max(0, (height - 24) / 2);
  POINT places[3] = {{8, 8}, {w + 16, 8}, {std::max(0, (width - w) / 2), h + 16}};
  CWnd* sides[3] = {GetFirstControl(), GetSecondControl(), GetResultControl()};
  CWnd* windows[3] = {GetFirstWindow(), GetSecondWindow(), GetResultWindow()};
  for (int i = 0; i < 3; ++i) {
    if (HasWindow(sides[i]))
      sides[i]->SetWindowPos(nullptr, places[i].x, places[i].y, w, h, SWP_NOZORDER | SWP_SHOWWINDOW);
    if (HasWindow(windows[i]))
      windows[i]->SetWindowPos(nullptr, places[i].x, places[i].y, w, h, SWP_NOZORDER | SWP_SHOWWINDOW);
  }
  Place3DControl();
  DeleteGdiObjects();
  // Restored before SyncViews, which matches the other sides to the first one at their new sizes.
  m_nSync1 = saved;
  if (CComControl* first = GetFirstControl()) SyncViews(first, nullptr);
}

// Mirrors the arithmetic of RecalcLayout: at the minimum width each pane is (2 * scroll bar + 44 -
// 24) / 2, the scroll bar width plus 10. A scroll bar of 17 gives a minimum of 78 and panes of 27.
// The height adds the caption in the same way.
void CBaseComView::GetMinimumViewSize(SIZE& size) const {
  size.cx = 2 * ::GetSystemMetrics(SM_CXVSCROLL) + 44;
  size.cy = 2 * (::GetSystemMetrics(SM_CYCAPTION) + ::GetSystemMetrics(SM_CYHSCROLL)) + 44;
}

BOOL CBaseComView::IsMaximized() {
  CWnd* active = Is3DCompare() ? m_pActive3DWindow : m_pActiveSide;
  if (!HasWindow(active) || !GetSafeHwnd()) return FALSE;
  CRect client, side;
  GetClientRect(&client);
  active->GetWindowRect(&side);
  // Only sizes are compared, because GetWindowRect is in screen coordinates and GetClientRect is
  // not. No separate flag is kept; the window size is the state.
  return side.Width() == client.Width() && side.Height() == client.Height();
}

// Fills the client area with one window and hides the others. They are made visible again by
// RecalcLayout, whose SetWindowPos calls pass SWP_SHOWWINDOW.
void CBaseComView::MaximizeWindow(CWnd* window) {
  if (!HasWindow(window) || !GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  window->MoveWindow(0, 0, client.Width(), client.Height(), TRUE);
  if (Is3DCompare()) {
    for (CWnd* side : {GetFirstWindow(), GetSecondWindow(), GetResultWindow()})
      if (HasWindow(side) && side != window) side->ShowWindow(SW_HIDE);
    Place3DControl();
    return;
  }
  for (CComControl* side : {GetFirstControl(), GetSecondControl(), GetResultControl()})
    if (HasWindow(side) && side != window) side->ShowWindow(SW_HIDE);
}

void CBaseComView::ToggleMaximize(CWnd* window) {
  if (IsMaximized()) RecalcLayout();
  else MaximizeWindow(window);
}

// ---- display settings ----------------------------------------------------------------------

void CBaseComView::Rotate(int angle, int) {
  int saved = m_nSync1;
  m_nSync1 = 0;
  for (CComControl* c : {GetFirstControl(), GetSecondControl(), GetResultControl()})
    if (c) c->Rotate(WORD(angle));
  // Restored before the call below, so the sides turn without interference and are then aligned
  // once to the active one.
  m_nSync1 = saved;
  SyncViews(m_pActiveSide, nullptr);
  // Stores the rotation the control reports afterwards, not the angle passed in.
  if (m_pActiveSide) WriteProfileInt("Options", "Rotate", m_pActiveSide->GetRotation());
}

void CBaseComView::Flip(int mode, int) {
  int saved = m_nSync1;
  m_nSync1 = 0;
  for (CComControl* c : {GetFirstControl(), GetSecondControl(), GetResultControl()})
    if (c) c->Flip(WORD(mode));
  m_nSync1 = saved;
  SyncViews(m_pActiveSide, nullptr);
  if (m_pActiveSide) WriteProfileInt("Options", "Flip", m_pActiveSide->GetFlip());
}

void CBaseComView::ToggleInvert() {
  DiscardDifferenceMasks();
  if (!m_pActiveSide) return;
  int v = m_pActiveSide->GetImageEx(2);
  // The logical negation turns any non-zero setting into 0 and zero into 1, and the same value
  // goes to the profile below.
  m_pActiveSide->SetImageEx(2, !v);
  if (AreComparableFiles())
    if (CComControl* r = GetResultControl()) r->InvalidateRect(nullptr, FALSE);
  WriteProfileInt("Options", "Invert", !v);
}

void CBaseComView::SetContrast(int value) {
  DiscardDifferenceMasks();
  // Unlike ToggleInvert, this reaches both sides, skipping any that is not a one-bit raster.
  for (CComControl* c : {GetFirstControl(), GetSecondControl()})
    if (IsMonoRaster(c)) c->SetImageEx(0, value);
  if (AreComparableFiles())
    if (CComControl* r = GetResultControl()) r->InvalidateRect(nullptr, FALSE);
  WriteProfileInt("Options", "Contrast", value);
}

// Builds a view matrix from the direction, applies it to the active side only and regenerates it.
// The result is checked for a rebuild only if that side is the first.
void CBaseComView::SetViewDirection(double x, double y, double z) {
  if (!m_pActiveSide) return;
  PAN_VIEW view{};
  view.nID = -2;
  create_vmatrix(&view.Matrix, x, y, z, 0);
  m_pActiveSide->SetView(0xFFFE, &view);
  m_pActiveSide->Regen(24);
  RefreshView(m_pActiveSide, m_pActiveSide == GetFirstControl(), FALSE);
}

// Regenerates the vector sides under the new tile mode. Mode 2 is a toggle: the profile holds 2,
// or 1 if m_nNoViewports is already set, only while the sides regenerate, after which the old
// entry returns and the flag flips. Other modes stay in the profile and clear the flag.
void CBaseComView::SetTileMode(int mode) {
  int old = ProfileInt("Options", "TILEMODE", -1);
  WriteProfileInt("Options", "TILEMODE", mode == 2 ? (m_nNoViewports ? 1 : 2) : mode);
  CComControl* first = GetFirstControl();
  CComControl* second = GetSecondControl();
  bool firstVector = first && first->FileInfo().nType == 2;
  if (firstVector) {
    int saved = m_nSync1;
    m_nSync1 = 0;
    first->Regen(12);
    m_nSync1 = saved;
  }
  if (second && second->FileInfo().nType == 2) {
    int saved = m_nSync1;
    m_nSync1 = 0;
    if (firstVector) {
      tagPAN_Rect r{};
      // With two vector sides the second takes over the first's extents and regenerates with a
      // different argument; on its own it is regenerated like the first.
      first->GetViewExtents(r);
      second->SetViewExtents(r);
      second->Regen(4);
    } else {
      second->Regen(12);
    }
    m_nSync1 = saved;
    DiscardDifferenceMasks();
    if (CComControl* res = GetResultControl()) res->InvalidateRect(nullptr, TRUE);
  }
  if (firstVector) RefreshView(first, TRUE, FALSE);
  if (mode == 2) {
    WriteProfileInt("Options", "TILEMODE", old);
    m_nNoViewports = !m_nNoViewports;
  } else {
    m_nNoViewports = 0;
  }
}

void CBaseComView::ViewPrevious() {
  // For a comparable pair the step back is taken on the first side, whichever side is active.
  CComControl* c = Is3DCompare() ? Get3DControl() : AreComparableFiles() ? GetFirstControl() : m_pActiveSide;
  if (c) c->GoBack();
}

// For the result side, returns the union of both pages in the first file's coordinates: x from 0
// to 100 and x from -20 to 80 give -20 to 100. Any other control just reports its own page. The
// control must not be null unless both sides exist and there is no result.
BOOL CBaseComView::GetZoomPageRange(CComControl* control, tagPAN_Rect& range) {
  CComControl* first = GetFirstControl();
  CComControl* second = GetSecondControl();
  if (control == GetResultControl() && first && second) {
    tagPAN_Rect a{}, b{};
    first->GetPageSize(a, 0);
    MapRangeToControl(first, a, FALSE, 1.0);
    second->GetPageSize(b, 0);
    MapRangeToControl(second, b, FALSE, 1.0);
    MapRangeBetweenControls(second, first, b, TRUE);
    // Both corners of each page go into the minimum and the maximum, because a negative scale in
    // the mapping can swap them.
    range.min = {std::min({a.min.x, a.max.x, b.min.x, b.max.x}), std::min({a.min.y, a.max.y, b.min.y, b.max.y}),
                 std::min({a.min.z, a.max.z, b.min.z, b.max.z})};
    range.max = {std::max({a.min.x, a.max.x, b.min.x, b.max.x}), std::max({a.min.y, a.max.y, b.min.y, b.max.y}),
                 std::max({a.min.z, a.max.z, b.min.z, b.max.z})};
    return TRUE;
  }
  control->GetPageSize(range, 0);
  return TRUE;
}

// Works out the page range to aim at and leaves the zoom itself to ZoomEngineTo. Kind 3 on a model
// with a window takes the cube route; if that throws, the error is logged and no zoom takes place.
void CBaseComView::Zoom(int kind, double factor) {
  CComControl* c = Is3DCompare() ? Get3DControl() : m_pActiveSide;
  if (!c) return;
  tagPAN_Rect page{};
  const bool model = (c->FileInfo().dwHints & 0x400) != 0;
  if (kind == 3 && model && c->GetSafeHwnd()) {
    // A model fits as the cube about its page, centred where the model
    // transform puts the page's centre, after the camera is re-centred on it.
    try {
      Recenter3DView(c);
      GetZoomPageRange(c, page);
      page = BoundingCubeOf(c, page);
    } catch (CDOLVException* e) {
      LogDOLVError(e);
      return;
    }
  } else {
    GetZoomPageRange(c, page);
    // The other kinds take what the display mode shows, placed by the
    // model transform.
    if (c == Get3DControl() && model) page = Get3DRange(0, {});
  }
  ZoomEngineTo(c, kind, factor, page, c->FileInfo().nType, 0);
}

// Only the centre goes through the transform; the edge is the longest side of the untransformed
// range. A page of 10 by 4 by 0 from the origin has centre (5, 2, 0) and half 5, so under an
// identity transform the cube runs from (0, -3, -5) to (10, 7, 5).
tagPAN_Rect CBaseComView::BoundingCubeOf(CComControl* control, const tagPAN_Rect& range) {
  const CPanPoint centre((range.min.x + range.max.x) / 2, (range.min.y + range.max.y) / 2,
                         (range.min.z + range.max.z) / 2);
  const double half =
      std::max({range.max.x - range.min.x, range.max.y - range.min.y, range.max.z - range.min.z}) / 2;
  hmatrix m{};
  // Start from the identity, so m is a valid matrix before GetTransform is given it to fill.
  create_unitmatrix(&m);
  control->GetTransform(3, &m, PAN_EntityRef(0, nullptr));
  const CPanPoint moved = CPanTransform(m).Apply(centre);
  return tagPAN_Rect{{moved.x - half, moved.y - half, moved.z - half}, {moved.x + half, moved.y + half, moved.z + half}};
}

// ---- tools -----------------------------------------------------------------------------------

void CBaseComView::UpdateStatusBar(int flag) {
  if (IPanApp* app = GetPanApp()) app->RefreshStatusBar(flag);
}

// Loads the add-in, calls one function with the active file's name and window, and releases the
// library once the call returns. A missing library or export ends quietly without a message. The
// export must match ToolFunction exactly, as the cast cannot check it; note that it receives
// second before first.
void CBaseComView::RunToolFunction(LPCSTR library, LPCSTR function, int first, int second) {
  if (!m_pActiveSide || !library || !function) return;
  // The add-in is taken from the program's own folder, never looked up by
  // bare name.
  char program[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, program, sizeof program);
  std::string path = (std::filesystem::path(program).parent_path() / library).string();
  HMODULE module = ::LoadLibraryA(path.c_str());
  if (!module) return;
  using ToolFunction = int (*)(LPCSTR, HWND, int, int);
  if (auto fn = reinterpret_cast<ToolFunction>(::GetProcAddress(module, function)))
    fn(m_pActiveSide->FileInfo().szFile, m_pActiveSide->GetSafeHwnd(), second, first);
  ::FreeLibrary(module);
}

// ---- 3D ranges ----------------------------------------------------------------------------------

void CBaseComView::GetEntitySetRange(tagPAN_Rect& range, const std::vector<PanNodeRef>& entities, DWORD value) {
  CPanRange result;
  CDOLVControl* c = GetViewControl();
  if (c) {
    for (const PanNodeRef& e : entities) {
      DOLV_BBoxRequest request{};
      request.nId = uint32_t(e.id);
      // Bit 0x2 of value is masked off and the other bits pass through: 0x7 is requested as 0x5.
      request.dwFlags = value & ~DWORD(0x2);
      c->GetEntityBBox(request);
      CPanRange one({request.range.min.x, request.range.min.y, request.range.min.z},
                    {request.range.max.x, request.range.max.y, request.range.max.z});
      result.Union(one);
    }
  }
  range = {};
  if (!result.IsEmpty()) {
    range.min = {result.low.x, result.low.y, result.low.z};
    range.max = {result.high.x, result.high.y, result.high.z};
  }
}
