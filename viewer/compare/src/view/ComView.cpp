// The compare view: sides from the document, creation and tear-down, engine
// notifications, paging and loading the two files.
#include <ComView.h>
#include <EcadLogic.h>
#include <IPanApp.h>
#include <UserCoordSys.h>
#include <ViewPainter.h>
#include <uilang.h>

#include <cstring>

// Runs a window that compares two files. The document creates and destroys the controls that show
// them, while this view arranges them, answers their notifications, and loads and pages the files.
// OnCreate builds the sides through CreateSides, LoadFiles fills them, and OnControlNotify reacts
// to what they report. GoToPage sets a page first and then checks whether the pages now shown need
// the other compare type, in which case the sides are rebuilt. Controls are looked up through the
// document on use, but the active side and active 3D window are kept as raw pointers and must be
// cleared whenever the controls go.
IMPLEMENT_DYNCREATE(CComView, CBaseComView)

namespace {

// The engine's notification that the selection of a 3D model changed.
constexpr UINT kSelectionChanged3D = PAN_CTLN_PICKDONE;

int ProfileInt(LPCSTR section, LPCSTR key, int def) {
  CWinApp* app = AfxGetApp();
  return app ? (int)app->GetProfileInt(section, key, def) : def;
}

// The English texts of the compare window.
void AddCompareTexts() {
  static const std::pair<const char*, const char*> texts[] = {
      {"IDS_COMPARE_FILE1", "First File"},
      {"IDS_COMPARE_FILE2", "Second File"},
      {"IDS_COMPARE_RESULT", "Compare Result"},
      {"IDS_COMPARE_WINDOW", "Compare"},
      {"IDS_COMPARE_CANNOT", "These files cannot be compared"},
      {"IDS_COMPARE_DELETED", "Deleted (only in the first file)"},
      {"IDS_COMPARE_ADDED", "Added (only in the second file)"},
      {"IDS_COMPARE_UNCHANGED", "Unchanged (in both files)"},
      {"IDS_COMPARE_NO_PRINTER", "There is no printer to print on."},
      {"IDS_VIEW_DISTANCE_1", "Click the first point"},
      {"IDS_VIEW_DISTANCE_2", "Click the second point"},
      {"IDS_VIEW_DISTANCE_CUM_2", "Click the next point; the right button ends"},
  };
  // The texts are registered once per process; views constructed later return here.
  static bool done = false;
  if (done) return;
  done = true;
  CTranslationUtils::AddEnglishDefaults(texts);
}

}  // namespace

// Registering in the constructor puts the texts in place before OnInitialUpdate translates the
// window title.
CComView::CComView() { AddCompareTexts(); }
CComView::~CComView() = default;

// Null when no document is attached or when its class does not implement IComDocument, so callers
// test the result before use.
IComDocument* CComView::GetComDocument() const { return dynamic_cast<IComDocument*>(m_pDocument); }

CComControl* CComView::GetFirstControl() {
  IComDocument* d = GetComDocument();
  return d ? d->GetFirstSide() : nullptr;
}

CComControl* CComView::GetSecondControl() {
  IComDocument* d = GetComDocument();
  return d ? d->GetSecondSide() : nullptr;
}

CComControl* CComView::GetResultControl() {
  IComDocument* d = GetComDocument();
  return d ? d->GetResultSide() : nullptr;
}

// Type 8 is the 3D compare. Without a document the answer is FALSE, and callers then take their 2D
// branch.
BOOL CComView::Is3DCompare() const {
  IComDocument* d = GetComDocument();
  return d && d->GetCompareDocType() == 8;
}

// ---- life -----------------------------------------------------------------------------------

int CComView::OnCreate(LPCREATESTRUCT cs) {
  if (CView::OnCreate(cs) == -1) return -1;
  m_nViewAdditions = ProfileInt("Compare", "ViewAdditions", 1);
  m_nViewDeletions = ProfileInt("Compare", "ViewDeletions", 1);
  m_nViewUnchanged = ProfileInt("Compare", "ViewUnchanged", 0);
  // Returning -1 makes MFC abandon the window, so a view without sides does not come up. A menu
  // that fails to load below is merely left untranslated.
  if (!CreateSides()) return -1;
  if (m_contextMenu.LoadMenu(17)) CTranslationUtils::TranslateMenu(&m_contextMenu);
  if (m_treeMenu.LoadMenu(278)) CTranslationUtils::TranslateMenu(&m_treeMenu);
  Create3DHelpers();
  return 0;
}

// Also called by SwitchCompareType once the old controls are gone, which is why the active side
// and 3D window are set afresh here. On failure it returns before touching either pointer.
BOOL CComView::CreateSides() {
  IComDocument* d = GetComDocument();
  if (!d || !d->CreateControls(this)) return FALSE;
  SetActiveSide(GetFirstControl());
  SetActive3DWindow(GetResultWindow());
  RecalcLayout();
  C3DComControl* c = Get3DControl();
  CWnd* windows[3] = {GetFirstWindow(), GetSecondWindow(), GetResultWindow()};
  // Fills the three 3D windows with the control's background colour right away instead of waiting
  // for a paint. One brush serves all three and is deleted after the loop.
  if (Is3DCompare() && c && windows[0] && windows[1] && windows[2]) {
    COLORREF background = c->GetFgBgColor(1);
    HBRUSH brush = ::CreateSolidBrush(background);
    for (CWnd* w : windows) {
      RECT r;
      ::GetClientRect(w->GetSafeHwnd(), &r);
      if (HDC dc = ::GetDC(w->GetSafeHwnd())) {
        ::FillRect(dc, &r, brush);
        ::ReleaseDC(w->GetSafeHwnd(), dc);
      }
    }
    ::DeleteObject(brush);
  }
  return TRUE;
}

// Order matters: tools, masks, dialog and tree pane are closed while the controls they work with
// still exist, then the document destroys the controls and the raw pointers are cleared. The pane
// also needs the document's compare type to decide whether to save its state.
void CComView::OnDestroy() {
  CancelMode();
  CloseTools(FALSE, TRUE);
  DiscardDifferenceMasks();
  DestroyNodeCompareDlg(TRUE);
  DestroyModelTreePane();
  DeleteGdiObjects();
  DeleteLayersetMngrs();
  if (IComDocument* d = GetComDocument()) d->DestroyControls();
  Delete3DHelpers();
  m_pActiveSide = nullptr;
  m_pActive3DWindow = nullptr;
  CView::OnDestroy();
}

void CComView::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  // A minimized window reports 0 by 0; the layout is then left as it was.
  if (cx > 0 || cy > 0) RecalcLayout();
}

void CComView::OnDraw(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  CBrush grey(RGB(0xC0, 0xC0, 0xC0));
  dc->FillRect(&client, &grey);
}

void CComView::OnInitialUpdate() {
  if (m_pDocument) m_pDocument->SetTitle(CTranslationUtils::sTranslate("IDS_COMPARE_WINDOW"));
  CView::OnInitialUpdate();
}

void CComView::OnActivateView(BOOL activate, CView* activeView, CView* deactiveView) {
  CView::OnActivateView(activate, activeView, deactiveView);
  if (activate) {
    // The active side is remembered while the view is inactive, so the same side becomes active
    // again.
    if (m_pActiveSide) SetActiveSide(m_pActiveSide);
  } else if (m_pActiveSide && m_pActiveSide->GetSafeHwnd()) {
    m_pActiveSide->SendMessageA(WM_NCACTIVATE, 0, 0);
  }
}

void CComView::OnSideFileOpened(CComControl* control) {
  if (IComDocument* d = GetComDocument()) d->OnSideFileOpened(control, this);
}

void CComView::RebuildResultControl() {
  if (IComDocument* d = GetComDocument()) d->RecreateResultControl();
}

// ---- notifications ----------------------------------------------------------------------------

LRESULT CComView::OnControlNotify(CComControl* control, UINT code, WPARAM w, LPARAM l) {
  if (!control) return 0;
  // While the application is busy (a conversion running) the sides'
  // reports change nothing in the view.
  if (IPanApp* app = GetPanApp(); app && app->IsAppBusy()) return 0;
  switch (code) {
    case PAN_CTLN_FILEOPENED:
      if (Is3DCompare()) {
        if (C3DComControl* c = Get3DControl()) c->ClearViewHistory();
      } else {
        OnSideFileOpened(control);
        if (IsSide(control)) control->ClearViewHistory();
        // Masks computed with the previous file no longer fit the new one.
        DiscardDifferenceMasks();
        control->ReloadFileInfo();
      }
      UpdateMenuPopups();
      // The menu bar holds copies of the submenus' states: it shows the
      // menu again so that the new file's submenus are the ones offered.
      ResetMenuBar();
      break;
    case PAN_CTLN_UPDATED:
      if (l & PAN_UPDATED_NEWFILE) {
        control->ReloadFileInfo();
        ArtworkLayerset();
      }
      if (control == m_pActiveSide) UpdateStatusBar(0);
      UpdateMenuPopups();
      // The tree pane waits until the 3D control reports a new file, and is not created while bit
      // 0x2 of the control's mode is set.
      if ((l & PAN_UPDATED_NEWFILE) && control == Get3DControl() && !(control->GetMode(0) & 0x2))
        CreateModelTreePane();
      UpdateStatusBar(0);
      break;
    case PAN_CTLN_PAINTED: {
      // The painter's shapes go over the picture: the engine's 3D drawing
      // hook (w 1), or a painted rectangle that is not empty.
      const RECT* r = reinterpret_cast<const RECT*>(l);
      bool painted = w == 1 || (r && (r->left || r->top || r->right || r->bottom));
      if (!painted) break;
      if (m_pViewPainter) m_pViewPainter->Paint(Is3DCompare() != FALSE);
      // The axes of the coordinate systems shown, drawn while the engine's
      // OpenGL context of the 3D picture is current.
      if (w == 1 && m_pUserCoordSysMngr) m_pUserCoordSysMngr->DrawAxes();
      break;
    }
    case kSelectionChanged3D:
      UpdateModelTree();
      // With m_bTreeReentry set only the view's own selection handler is skipped; the tree and
      // snapshots are still refreshed.
      if (!m_bTreeReentry) OnSelectionChanged();
      RefreshSnapshots();
      break;
    case PAN_CTLN_STATUSTEXT:
      if (l && control == m_pActiveSide)
        if (CWnd* main = AfxGetMainWnd()) main->SendMessage(1800, 0, l);
      break;
    case PAN_CTLN_VIEWCHANGED:
      if (Is3DCompare()) {
        // GoToPage sets m_nSync1 to 0 around SetPage, so view changes reported during that call
        // are neither recorded nor copied to the snapshots.
        if (m_nSync1 && control == Get3DControl()) {
          RefreshSnapshots();
          control->RecordView();
        }
        break;
      }
      if (!l) break;
      // The first 2D view change that carries a rectangle only sets this flag; synchronizing and
      // recording start with the second.
      if (!m_nIgnoreFirstViewChange) {
        m_nIgnoreFirstViewChange = 1;
        break;
      }
      if (m_nSync1) {
        // Works on a copy, so mapping the range leaves the sender's rectangle untouched.
        tagPAN_Rect r = *reinterpret_cast<const tagPAN_Rect*>(l);
        MapRangeToControl(control, r, FALSE, 1.0);
        SyncViews(control, &r);
      }
      if (m_nSync2 && IsSide(control)) control->RecordView();
      if (control == m_pActiveSide) UpdateStatusBar(0);
      break;
    default:
      break;
  }
  return 0;
}

// ---- paging and loading -----------------------------------------------------------------------

void CComView::GoToPage(int direction, int page, BOOL keepRange, BOOL skipSamePage) {
  // With the second side active, a 3D compare pages the second model, which has its own page
  // number and count.
  if (Is3DCompare() && GetActiveCompareSide() == 1) {
    GoTo3DPage(direction, page, skipSamePage);
    return;
  }
  CComControl* c = Is3DCompare() ? Get3DControl() : m_pActiveSide;
  if (!c) return;
  int current = (int)c->GetPage();
  int count = c->GetNumPages();
  // Steps re-enter with direction 0 and an absolute page. Pages count from 1, so there is no step
  // back from page 1.
  if (direction == -1) {
    if (current < 2) return;
    GoToPage(0, current - 1, keepRange, FALSE);
    return;
  }
  if (direction == 1) {
    // The upper limit applies only when the count is positive. On page 3 of 3, 3 < 4 stops the
    // step; with a count of 0 it goes ahead.
    if (count > 0 && count < current + 1) return;
    GoToPage(0, current + 1, keepRange, FALSE);
    return;
  }
  if ((count > 0 && page > count) || page == 0 || (skipSamePage && page == current)) return;
  // Saved before SetPage, because the range may have to be restored on the new page when keepRange
  // is set.
  tagPAN_Rect saved{};
  c->GetViewExtents(saved);
  if (Is3DCompare()) {
    m_nSync1 = 0;
    c->SetPage(UINT(page), FALSE);
    m_nSync1 = 1;
  } else {
    c->SetPage(UINT(page), FALSE);
  }
  c->ReloadFileInfo();
  CString first, second;
  int firstPage = 0, secondPage = 0;
  // Must follow ReloadFileInfo, since the type is decided from the file info of the page now
  // shown.
  int type = GetPageCompareType(first, second, firstPage, secondPage);
  // TRUE means the old controls have been destroyed, so c must not be used any more.
  if (SwitchCompareType(type, first, second, firstPage, secondPage)) return;
  if (Is3DCompare()) {
    LoadFiles(first, second, firstPage, secondPage);
    return;
  }
  // Stays null when the result side is being paged, so no other side follows.
  CComControl* other = c == GetFirstControl() ? GetSecondControl() : c == GetSecondControl() ? GetFirstControl() : nullptr;
  if (other && ProfileInt("ECAD", "COMPARE_PROPAGATE_PAGE", 1) && (c->FileInfo().dwHints & 0x80000) &&
      (other->FileInfo().dwHints & 0x80000)) {
    CEcadLogic design(other->GetSafeHwnd());
    m_ecadCompare.GoToPage(&design, page);
    other->ReloadFileInfo();
  }
  // The result follows the first side's pages only.
  if (c == GetFirstControl())
    if (CComControl* result = GetResultControl()) result->SetPage(UINT(page), FALSE);
  int kind = c->FileInfo().nType;
  if (keepRange && (kind == 1 || kind == 2)) c->SetViewExtents(saved);
  RefreshView(c, FALSE, FALSE);
}

// In a 2D compare a null path leaves that side's file alone; in a 3D compare it is passed on as an
// empty path. TRUE requires every attempted open to succeed.
BOOL CComView::LoadFiles(LPCSTR first, LPCSTR second, int firstPage, int secondPage) {
  IComDocument* d = GetComDocument();
  if (!d) return FALSE;
  if (Is3DCompare()) {
    if (!Get3DControl()) return FALSE;
    PushCursor(32514);
    BOOL ok = FALSE;
    try {
      // Copies: the paths may be the document's own records, which the
      // opens replace.
      const CString a = first ? first : "", b = second ? second : "";
      ok = d->OpenFirst3DFile(a, firstPage);
      // The call stands before "&& ok" so that the second file is opened even if the first one
      // failed.
      ok = d->OpenSecond3DFile(b, secondPage) && ok;
      if (!GetModelTreePane()) CreateModelTreePane();
      RefreshCompareSides();
    } catch (CDOLVException* e) {
      LogDOLVError(e);
      ok = FALSE;
    }
    PopCursor();
    return ok;
  }
  PushCursor(32514);
  BOOL ok = TRUE;
  try {
    CComControl* a = GetFirstControl();
    CComControl* b = GetSecondControl();
    if (first) ok = d->OpenFileIntoSide(first, a, FALSE, FALSE, firstPage) && ok;
    // Shows the whole page of the first file before the second is opened, provided the file info
    // reports a type above 0.
    if (a && a->FileInfo().nType > 0) {
      tagPAN_Rect page{};
      a->GetPageSize(page, 0);
      a->SetViewExtents(page);
    }
    if (second) ok = d->OpenFileIntoSide(second, b, TRUE, FALSE, secondPage) && ok;
    RefreshView(b, FALSE, FALSE);
    RefreshView(a, TRUE, FALSE);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    ok = FALSE;
  }
  // Reached after a caught CDOLVException too, so each PushCursor keeps its matching PopCursor.
  PopCursor();
  return ok;
}
