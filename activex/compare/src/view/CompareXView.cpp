// The compare control's view: creation, the compare road from the two file
// properties (3D test, opens, mode switch), engine notifications turned into
// the control's events, zoom by type, paging, image settings and the host
// values it takes.
#include "CompareXView.h"

#include <ModelTools3D.h>
#include <NavigationDlgs.h>
#include <solidlib/pantreeinfo.h>
#include <profileutils.h>
#include <uilang.h>

#include <cmath>

namespace nyxcomparex {

namespace {

// All four coordinates must be finite; a single NaN or infinity rejects the box.
bool Finite(const tagPAN_Rect& r) {
  return std::isfinite(r.min.x) && std::isfinite(r.min.y) && std::isfinite(r.max.x) && std::isfinite(r.max.y);
}

// Whether the file at the path is a 3D model, read in the hidden window.
bool Is3DFile(HWND hidden, LPCSTR path) {
  if (!path || !*path) return false;
  // The second message is a fallback, sent only when the loader returns 0.
  if (LoadFileIntoControl(hidden, path) == 0) ::SendMessageA(hidden, PAN_CTLM_SETFILE, WPARAM(-1), LPARAM(path));
  // Zeroed, so a window that fills in nothing counts as not 3D.
  PAN_CtlFileInfo info{};
  ::SendMessageA(hidden, PAN_CTLM_GETFILE, 0, LPARAM(&info));
  // A file that could not be read here must not leave its error code for whoever asks next.
  PAN_ClearCtlErrorCode();
  return (info.dwHints & 0x400) != 0;
}

// A raster of one bit a pixel, whose image settings the image commands set.
}  // namespace

CObject* CComView::CreateObject() { return new CComView; }
// The name carries the namespace, which tells this class from the base of the same name that it
// links to.
const CRuntimeClass CComView::classCComView = {"nyxcomparex::CComView", sizeof(CComView), 0xFFFF,
                                               &CComView::CreateObject, const_cast<CRuntimeClass*>(&::CComView::classCComView)};
CRuntimeClass* CComView::GetRuntimeClass() const { return const_cast<CRuntimeClass*>(&classCComView); }

CComView::CComView() = default;
CComView::~CComView() = default;

// Null when there is no document yet or it is of another class; callers test for it.
CComDoc* CComView::GetDocument() const { return dynamic_cast<CComDoc*>(m_pDocument); }

CCompareXMainFrm* CComView::GetFrame() const {
  return dynamic_cast<CCompareXMainFrm*>(const_cast<CComView*>(this)->GetParentFrame());
}

// The way to the host leads through the frame, so it is null whenever the view is not inside the
// control's own frame.
ICompareXOwner* CComView::GetOwner() const {
  CCompareXMainFrm* frame = GetFrame();
  return frame ? frame->m_pOwnerCtrl : nullptr;
}

// The window that zooming works on: the 3D control in 3D mode, else the active 2D side. Either may
// be null.
CComControl* CComView::GetCurrentWindow() { return Is3DCompare() ? Get3DControl() : m_pActiveSide; }

// ---- life ------------------------------------------------------------------------------------------

int CComView::OnCreate(LPCREATESTRUCT cs) {
  if (CView::OnCreate(cs) == -1) return -1;
  CComDoc* doc = GetDocument();
  // Returning -1 makes the window's creation fail, so the document must already be attached and
  // able to create the compare windows.
  if (!doc || !doc->CreateCompareWindows(this)) return -1;
  // Only now do the controls exist that these calls select. SwitchMode repeats the same sequence
  // after it has rebuilt the windows.
  SetActiveSide(GetFirstControl());
  SetActive3DWindow(GetFirstWindow());
  RecalcLayout();
  if (m_contextMenu.LoadMenu(225)) CTranslationUtils::TranslateMenu(&m_contextMenu);
  if (m_treeMenu.LoadMenu(226)) CTranslationUtils::TranslateMenu(&m_treeMenu);
  if (ICompareXOwner* owner = GetOwner()) {
    // The host's filter numbers are those of SetResultFilter: 0 additions, 1 deletions, 2
    // unchanged.
    m_nViewAdditions = owner->GetResultFilter(0) ? 1 : 0;
    m_nViewDeletions = owner->GetResultFilter(1) ? 1 : 0;
    m_nViewUnchanged = owner->GetResultFilter(2) ? 1 : 0;
  }
  Create3DHelpers();
  return 0;
}

void CComView::OnInitialUpdate() {
  // The title is set on the first update only, so a later one keeps whatever title the document
  // has by then.
  if (!m_bTitled && m_pDocument) {
    m_bTitled = TRUE;
    m_pDocument->SetTitle(CTranslationUtils::sTranslate("IDS_COMPARE_WINDOW"));
  }
  CView::OnInitialUpdate();
}

void CComView::UpdateStatusBar(int) {
  if (CCompareXMainFrm* frame = GetFrame()) frame->UpdateStatusPanes(FALSE);
}

// ---- compare road ------------------------------------------------------------------------------------

BOOL CComView::AreBoth3D(LPCSTR first, LPCSTR second) {
  // The test reads the files themselves in a window of its own, whatever the
  // view shows or whether it has a window yet.
  PAN_CtlRect r{0, 0, 1024, 1024};
  HWND hidden = PAN_CreateControl(nullptr, 0, &r, nullptr, nullptr);
  // Without the test window the files count as not 3D, and OpenFiles takes the 2D road.
  if (!hidden) return FALSE;
  ::ShowWindow(hidden, SW_HIDE);
  // The second file is read only if the first one is 3D.
  const bool both = Is3DFile(hidden, first) && Is3DFile(hidden, second);
  ::SendMessageA(hidden, PAN_CTLM_CLOSE, 0, 0);
  ::DestroyWindow(hidden);
  return both ? TRUE : FALSE;
}

// FALSE means nothing was opened: a path is empty, the document is missing, or both files are 3D
// and there is no 3D control. TRUE says that the opens were issued.
BOOL CComView::OpenFiles(LPCSTR first, LPCSTR second) {
  CComDoc* doc = GetDocument();
  if (!first || !*first || !second || !*second || !doc) return FALSE;
  // The files decide the road, not the current mode. Both must be 3D; one model beside one drawing
  // is opened as 2D.
  if (!AreBoth3D(first, second)) {
    PushCursor(32514);
    doc->OpenSideFile(first, GetFirstControl(), nullptr, FALSE, FALSE);
    doc->OpenSideFile(second, GetSecondControl(), nullptr, TRUE, FALSE);
    RefreshView(GetSecondControl(), FALSE, FALSE);
    RefreshView(GetFirstControl(), TRUE, FALSE);
  } else {
    // Tested before the cursor is pushed, so this early return leaves no cursor behind. Both roads
    // share the PopCursor below.
    if (!Get3DControl()) return FALSE;
    PushCursor(32514);
    doc->Open3DFirstFile(first, nullptr, 0);
    doc->Open3DSecondFile(second);
    // The compare's node sets come from the model tree: its pane is there
    // before the sides are refreshed, as in the desktop compare.
    if (!GetModelTreePane()) CreateModelTreePane();
    RefreshCompareSides();
  }
  PopCursor();
  return TRUE;
}

// Rebuilds the compare windows for the other mode, then opens the files. FALSE after the teardown
// means the new windows could not be created, and the old ones are gone by then.
BOOL CComView::SwitchMode(BOOL threeD, LPCSTR first, LPCSTR second) {
  CComDoc* doc = GetDocument();
  if (!first || !*first || !second || !*second || !doc) return FALSE;
  // Copies: the paths may be the document's own, which the opens replace.
  const CString a = first, b = second;
  // Whatever works on the old windows (modes, picks, masks, tools, the tree pane) is ended first,
  // while the controls still exist; DestroyControls comes after.
  CancelMode();
  End3DPick(TRUE);
  DiscardDifferenceMasks();
  CloseTools(FALSE, TRUE);
  DestroyModelTreePane();
  DeleteGdiObjects();
  DeleteLayersetMngrs();
  doc->DestroyControls();
  Delete3DHelpers();
  // The mode flag changes between teardown and creation, so the old windows are taken down under
  // the old mode.
  if (auto* t = dynamic_cast<CCompareXDocTemplate*>(doc->GetDocTemplate())) t->m_b3D = threeD;
  if (!doc->CreateCompareWindows(this)) return FALSE;
  // The former active windows were destroyed above, so both selections must be made anew before
  // the layout and the 3D helpers.
  SetActiveSide(GetFirstControl());
  SetActive3DWindow(GetFirstWindow());
  RecalcLayout();
  Create3DHelpers();
  OpenFiles(a, b);
  return TRUE;
}

// ---- zoom -------------------------------------------------------------------------------------------

void CComView::Zoom(int kind, double factor) {
  CComControl* c = GetCurrentWindow();
  if (!c) return;
  // Kind 6 takes its box from the host and ignores the factor, which is why it is handled before
  // the factor is checked. The host is told only if the box was accepted.
  if (kind == 6) {
    ICompareXOwner* owner = GetOwner();
    if (!owner) return;
    double extents[4] = {};
    owner->GetHostExtents(extents[0], extents[1], extents[2], extents[3]);
    if (SetActiveExtents(extents)) owner->FireExtentsChanged();
    return;
  }
  // Zero, negative, infinite and NaN factors are dropped without a word.
  if (!std::isfinite(factor) || factor <= 0) return;
  ::CComView::Zoom(kind, factor);
}

BOOL CComView::ApplyHostZoomFactor(double factor) {
  // Repeats the checks of Zoom, which returns nothing, so that the host learns whether its value
  // was taken.
  if (!std::isfinite(factor) || factor <= 0 || !GetCurrentWindow()) return FALSE;
  Zoom(5, factor);
  return TRUE;
}

// ---- pages ------------------------------------------------------------------------------------------

void CComView::GoToPage(int direction, int page, BOOL keepRange, BOOL skipSamePage) {
  CComControl* c = m_pActiveSide;
  // A step goes through the base, which comes back here with the page.
  if (Is3DCompare() || !c || direction != 0) {
    ::CComView::GoToPage(direction, page, keepRange, skipSamePage);
    return;
  }
  const int count = c->GetNumPages();
  // A count of 0 sets no upper limit: with 5 pages, page 6 is ignored, but with a count of 0 it
  // goes through. Pages below 1 are always ignored.
  if ((count > 0 && page > count) || page <= 0 || (skipSamePage && page == (int)c->GetPage())) return;
  CloseTools(FALSE, FALSE);
  ::CComView::GoToPage(0, page, keepRange, FALSE);
  // Fired after the base has changed the page, so a host that asks back during the event finds the
  // change made.
  if (ICompareXOwner* owner = GetOwner()) owner->FirePageChanged(page);
}

BOOL CComView::ApplyHostPage(long page) {
  CComControl* c = m_pActiveSide;
  if (!c || page < 1) return FALSE;
  const int count = c->GetNumPages();
  if (count > 0 && page > count) return FALSE;
  // The page already shown counts as not applied, so no page event is fired for it.
  if ((int)c->GetPage() == page) return FALSE;
  GoToPage(0, (int)page, TRUE, TRUE);
  return TRUE;
}

void CComView::NotifyRotateChanged(int angle) {
  if (ICompareXOwner* owner = GetOwner()) owner->OnViewRotateChanged(angle);
}

void CComView::NotifyFlipChanged(int code) {
  if (ICompareXOwner* owner = GetOwner()) owner->OnViewFlipChanged(code);
}

void CComView::NotifyPageChanged() {
  ICompareXOwner* owner = GetOwner();
  if (owner && m_pActiveSide) owner->OnViewPageChanged((int)m_pActiveSide->GetPage());
}

BOOL CComView::ApplyHostRotate(long angle) {
  // Only these four values pass; 360 or -90 is refused and not converted.
  if (angle != 0 && angle != 90 && angle != 180 && angle != 270) return FALSE;
  if (!HasActiveFile()) return FALSE;
  Rotate((int)angle, 0);
  NotifyRotateChanged((int)angle);
  return TRUE;
}

BOOL CComView::ApplyHostFlip(long code) {
  if (code < 0 || code > 3) return FALSE;
  if (!HasActiveFile()) return FALSE;
  Flip((int)code, 0);
  NotifyFlipChanged((int)code);
  return TRUE;
}

void CComView::SelectPage() {
  CComControl* c = m_pActiveSide;
  if (!c) return;
  // The dialog goes without a parent while the view has no window.
  CPageNumberDlg dlg(GetSafeHwnd() ? this : nullptr, (int)c->GetPage());
  if (dlg.DoModal() != IDOK) return;
  // The typed number needs no check here: GoToPage ignores pages out of range and the page already
  // shown.
  GoToPage(0, dlg.m_nPage, TRUE, TRUE);
}

// ---- image -------------------------------------------------------------------------------------------

void CComView::ToggleAntiAlias() {
  DiscardDifferenceMasks();
  CComControl* first = GetFirstControl();
  CComControl* second = GetSecondControl();
  int state = 1;
  // The first side that is a one-bit raster decides, and both sides then get the same state. If
  // the first is on and the second off, both end up off.
  if (IsMonoRaster(first)) state = first->GetImageEx(1) ? 0 : 1;
  else if (IsMonoRaster(second)) state = second->GetImageEx(1) ? 0 : 1;
  for (CComControl* c : {first, second})
    if (IsMonoRaster(c)) c->SetImageEx(1, state);
  if (AreComparableFiles())
    if (CComControl* result = GetResultControl()) result->Invalidate();
  CProfileUtils::WriteProfileInt("Options", "AntiAlias", state);
}

void CComView::SetContrast(int value) {
  DiscardDifferenceMasks();
  for (CComControl* c : {GetFirstControl(), GetSecondControl()})
    if (IsMonoRaster(c)) c->SetImageEx(0, value);
  if (AreComparableFiles())
    if (CComControl* result = GetResultControl()) result->Invalidate();
  // Stored even when neither side is a one-bit raster, so the setting does not depend on the files
  // open now.
  CProfileUtils::WriteProfileInt("Options", "Contrast", value);
}

int CComView::GetContrast() {
  CComControl* c = m_pActiveSide;
  // -1 says there is no contrast to report: no active side, or one that is neither the first nor
  // the second file's window, such as the result.
  if (!c || (c != GetFirstControl() && c != GetSecondControl())) return -1;
  return c->GetImageEx(0);
}

void CComView::SetScrollBars(BOOL on) {
  // Only the bits of 0x60 change: caps of 0x01 become 0x61 when on and return to 0x01 when off.
  // Controls without a window are skipped.
  for (CComControl* c : {GetResultControl(), GetFirstControl(), GetSecondControl()})
    if (c && c->GetSafeHwnd()) c->SetCaps(0, on ? (c->GetCaps(0) | 0x60) : (c->GetCaps(0) & ~DWORD(0x60)));
}

void CComView::SetFileBackground(COLORREF colour) {
  // The result window is left out and keeps its background.
  for (CComControl* c : {GetFirstControl(), GetSecondControl()})
    if (c && c->GetSafeHwnd()) c->SetFgBgColor(1, colour);
}

void CComView::SetResultFilter(int which, BOOL show) {
  if (which < 0 || which > 2) return;
  (which == 0 ? m_nViewAdditions : which == 1 ? m_nViewDeletions : m_nViewUnchanged) = show ? 1 : 0;
  // Discarded before the result is invalidated, so that the repaint cannot use masks made under
  // the old filter.
  DiscardDifferenceMasks();
  if (CComControl* result = GetResultControl()) result->Invalidate();
}

// The array is both input and output, in the order min x, min y, max x, max y. A refused box
// leaves it untouched.
BOOL CComView::SetActiveExtents(double extents[4]) {
  CComControl* c = m_pActiveSide;
  if (!c || !extents) return FALSE;
  // An empty, inverted or non-finite box would leave the window unusable.
  tagPAN_Rect r{};
  r.min.x = extents[0], r.min.y = extents[1], r.max.x = extents[2], r.max.y = extents[3];
  // A box of 0, 0, 0, 10 has no width and is refused.
  if (!Finite(r) || !(r.max.x > r.min.x) || !(r.max.y > r.min.y)) return FALSE;
  c->SetViewExtents(r);
  // Reads the extents back, so the caller gets what the window reports and not what it asked for.
  return GetActiveExtents(extents);
}

BOOL CComView::GetActiveExtents(double extents[4]) {
  CComControl* c = m_pActiveSide;
  if (!c || !extents) return FALSE;
  tagPAN_Rect r{};
  c->GetViewExtents(r);
  extents[0] = r.min.x, extents[1] = r.min.y, extents[2] = r.max.x, extents[3] = r.max.y;
  return TRUE;
}

// ---- notifications -------------------------------------------------------------------------------------

LRESULT CComView::OnControlNotify(CComControl* control, UINT code, WPARAM w, LPARAM l) {
  if (!control || !GetParentFrame()) return 0;
  // The owner comes from the entry of the window that sent the notification, and it can be null.
  const EngineWindowEntry* entry = FindEngineWindow(control->GetSafeHwnd());
  ICompareXOwner* owner = entry ? entry->owner : nullptr;
  switch (code) {
    case PAN_CTLN_FILEOPENED:
      // In 3D the base is not called: the view history starts afresh and the left button gets its
      // action again.
      if (Is3DCompare()) {
        if (C3DComControl* c = Get3DControl()) {
          c->ClearViewHistory();
          c->SetLMBAction(3);
        }
        return 0;
      }
      ::CComView::OnControlNotify(control, code, w, l);
      DiscardDifferenceMasks();
      return 0;
    case PAN_CTLN_UPDATED:
      ::CComView::OnControlNotify(control, code, w, l);
      if (owner) owner->FireStatusChanged((long)l);
      return 0;
    case PAN_CTLN_STATUSTEXT: {
      auto* text = reinterpret_cast<LPCSTR>(l);
      CCompareXMainFrm* frame = GetFrame();
      // Only the active side may speak; texts from the other windows are dropped.
      if (!text || control != m_pActiveSide || !frame) return 0;
      // While another view is active in the frame, such as the print preview, the pane is left to
      // it. The owner still gets the text.
      if (frame->GetActiveView() == this && frame->m_wndStatusBar.GetSafeHwnd())
        frame->m_wndStatusBar.SetPaneText(7, text);
      if (owner) owner->FireHelpString(text);
      return 0;
    }
    case PAN_CTLN_PAINTED:
    case PAN_CTLN_VIEWCHANGED:
    case PAN_CTLN_PICKDONE:
      return ::CComView::OnControlNotify(control, code, w, l);
    default:
      return 0;
  }
}

// ---- right button -----------------------------------------------------------------------------------------

void CComView::OnRButtonDown(UINT flags, CPoint point) {
  CView::OnRButtonDown(flags, point);
  // With the popup switched off, a right click zooms instead, provided the active side has a file.
  if (!m_bPopup) {
    if (IsActiveSideLoaded()) Zoom(3, 1.0);
    return;
  }
  // The popups of menu 225 by position: 2D, 3D with nothing selected, a
  // selection, a selection whose first item was modified or moved.
  int position = 0;
  if (Is3DCompare() && Get3DSelector()) {
    std::vector<PanNodeRef> nodes;
    Get3DSelector()->GetSelectedNodes(nodes, false);
    if (nodes.empty()) {
      position = 1;
    } else {
      CPanTreeInfo* item = FindCompareTreeNode(nodes.front().id);
      // A compare state of 3 or more picks popup 3. State 2 or less, or a node not found in the
      // tree, picks popup 2. Only the first selected node counts.
      position = item && item->GetCompareState() > 2 ? 3 : 2;
    }
  }
  // The menu is empty if its load in OnCreate failed; then no popup appears.
  CMenu* popup = m_contextMenu.GetSafeHmenu() ? m_contextMenu.GetSubMenu(position) : nullptr;
  if (!popup) return;
  CPoint screen = point;
  ClientToScreen(&screen);
  // The popup needs screen coordinates, and its commands go to the parent window, not to this
  // view.
  popup->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, GetParent());
}

}  // namespace nyxcomparex
