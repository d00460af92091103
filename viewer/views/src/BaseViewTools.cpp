// The modeless tool dialogs of the view bases: each is made at most once per
// view over its outside interface, shown, and destroyed with or without its
// object.
#include <BaseView.h>
#include <DOLVException.h>
#include <EcadDialogs.h>
#include <EcadLogic.h>
#include <EcadSelector.h>
#include <EntityPropDlg.h>
#include <Manipulator3D.h>
#include <Measure3D.h>
#include <Tool3DDialogs.h>
#include <ViewPainter.h>
#include <ModelTools3D.h>
#include <uilang.h>

namespace {

// The measurement pages' feedback drawn by the view's painter.
class CViewPainterFeedback : public IMeasureFeedback3D {
 public:
  // Keeps the view, not its painter: Painter() asks the view anew on every call, so the painter
  // may appear or go while a sheet holds this object. Without a painter the calls do nothing.
  explicit CViewPainterFeedback(IPanConvertView* view) : m_pView(view) {}
  void AddVertex(const std::vector<CPanPoint>& points, COLORREF colour) override {
    if (CViewPainter* p = Painter()) p->AddVertex(Points(points), colour);
  }
  void AddPolyline(const std::vector<CPanPoint>& points, COLORREF colour) override {
    if (CViewPainter* p = Painter()) p->AddPolyline(Points(points), colour);
  }
  // The arguments are matched by position: at becomes the arrow's tip, normal its axis, and style
  // is handed on as the painter's head size.
  void AddArrow(const CPanPoint& at, const CPanPoint& normal, const CPanPoint& direction, int style,
                COLORREF colour) override {
    if (CViewPainter* p = Painter()) p->AddArrow(Point(at), Point(normal), Point(direction), style, colour);
  }
  void RemoveAll() override {
    if (CViewPainter* p = Painter()) p->RemoveAll();
  }
  void InvalidateView() override {
    if (CViewPainter* p = Painter()) p->InvalidateView();
  }

 private:
  CViewPainter* Painter() const { return m_pView ? m_pView->GetViewPainter() : nullptr; }
  static CViewPainterPoint Point(const CPanPoint& p) { return {p.x, p.y, p.z}; }
  // Builds a new vector because the painter's points are arrays of three doubles, while the
  // measurement pages use CPanPoint.
  static std::vector<CViewPainterPoint> Points(const std::vector<CPanPoint>& points) {
    std::vector<CViewPainterPoint> out;
    for (const CPanPoint& p : points) out.push_back(Point(p));
    return out;
  }
  IPanConvertView* m_pView;
};

// Creates the tool's window under parent, making the object first when
// there is none. keepObject: the object stays even when no window could be
// made (and the answer is then 1).
template <class T, class Make>
int CreateTool(T*& tool, CWnd* parent, IPanConvertView* view, bool keepObject, Make make) {
  // An existing window is left as it is, neither shown nor raised; callers that want it visible
  // call the matching Show method.
  if (tool && tool->GetSafeHwnd()) return 1;
  // A kept object is not given a second window here. It must first be deleted, with del TRUE,
  // before a new one is made.
  if (tool && keepObject) return 1;
  if (!parent || !view) return 0;
  // make runs only here, so whatever its lambda passes to a constructor counts for a new object
  // alone; an object that is reused keeps its first arguments.
  if (!tool) tool = make();
  if (!tool) return keepObject ? 1 : 0;
  if (!tool->CreateTool(parent)) {
    if (keepObject) return 1;
    // tool refers to the view's own member, so it has to be nulled along with the delete or the
    // next call would use a freed object.
    delete tool;
    tool = nullptr;
    return 0;
  }
  // A tool that could not fill itself has already gone (its close message
  // has the view delete it).
  if (tool->GetSafeHwnd()) tool->ShowWindow(SW_SHOW);
  // 1 does not promise a window: the tool may have closed itself while it was created. Code that
  // goes on to use it has to test the pointer and the handle again, as CreateSectionDlgBar does.
  return 1;
}

template <class T>
int ShowTool(T* tool, int show, bool always) {
  // show is a ShowWindow command, so SW_HIDE hides the tool through the same path. Without a
  // window the answer is 1 only for the tools that pass always.
  if (tool && tool->GetSafeHwnd()) {
    tool->ShowWindow(show);
    return 1;
  }
  return always ? 1 : 0;
}

template <class T>
int DestroyTool(T*& tool, BOOL del) {
  if (!tool) return 1;
  // The window goes before the object. With del FALSE the object and its members stay for a later
  // CreateTool; with del TRUE the view's pointer becomes null, which makes a repeated call
  // harmless.
  tool->DestroyQuietly();
  if (del) {
    delete tool;
    tool = nullptr;
  }
  return 1;
}

}  // namespace

// Null when the view has no pan view or one of another type; CreateTool then makes nothing new.
IPanConvertView* CBaseView::GetConvertView() { return dynamic_cast<IPanConvertView*>(GetPanView()); }

int CBaseView::CreateEcadEntitySVDlg() {
  IPanConvertView* view = GetConvertView();
  // keepObject is true here: the answer is 1 as soon as the object exists, even when its window
  // could not be made.
  return CreateTool(m_pEcadEntitySVDlg, GetParentFrame(), view, true, [&] { return new CEcadEntitySVDlg(view); });
}
int CBaseView::ShowEcadEntitySVDlg(int show) { return ShowTool(m_pEcadEntitySVDlg, show, true); }
int CBaseView::DestroyEcadEntitySVDlg(BOOL del) { return DestroyTool(m_pEcadEntitySVDlg, del); }

// names and wholeDesign reach only a dialog that is made now; one that already exists keeps the
// names it was made with.
int CBaseView::CreateEcadBomDlg(const std::vector<std::string>& names, int wholeDesign) {
  IPanConvertView* view = GetConvertView();
  return CreateTool(m_pEcadBomDlg, GetParentFrame(), view, true,
                    [&] { return new CEcadBomDlg(GetParentFrame(), view, names, wholeDesign); });
}
int CBaseView::RunEcadBomDialogs(CEcadLogic* access) {
  CEcadBomConfigDlg config(AfxGetMainWnd(), access);
  if (config.DoModal() != IDOK) return 0;
  // Page 0 of the configuration dialog means the whole design (1), any other page gives 0. The
  // names are copied into the call while config is still alive.
  CreateEcadBomDlg(config.GetChosenNames(), config.GetCurrentPage() == 0 ? 1 : 0);
  // ShowEcadBomDlg answers 1 with or without a window, so 0 from this method means that the
  // configuration was cancelled.
  return ShowEcadBomDlg(SW_SHOW);
}
int CBaseView::ShowEcadBomDlg(int show) { return ShowTool(m_pEcadBomDlg, show, true); }
int CBaseView::DestroyEcadBomDlg(BOOL del) { return DestroyTool(m_pEcadBomDlg, del); }

int CBaseView::CreateEntityPropDlg() {
  IPanConvertView* view = GetConvertView();
  CEntityAccess* access = view ? view->GetEcadLogic() : nullptr;
  // Handed to the dialog as a function, so each call reads the selection as it is then. It
  // captures the view pointer by value, because the dialog outlives this method; without a
  // selector the list is empty.
  auto selection = [view] {
    CEcadSelector* selector = view ? view->GetEcadSelector() : nullptr;
    return selector ? selector->GetSelection() : CVecEntityList();
  };
  // The dialog brings its own template: a kept object gets a window again.
  return CreateTool(m_pEntityPropDlg, GetParentFrame(), view, false,
                    [&] { return new CEntityPropDlg(view, access, selection); });
}
int CBaseView::ShowEntityPropDlg(int show) { return ShowTool(m_pEntityPropDlg, show, true); }
int CBaseView::DestroyEntityPropDlg(BOOL del) { return DestroyTool(m_pEntityPropDlg, del); }

int CBaseView::Create3DEntityPropertySheet(int selectionMode) {
  IPanConvertView* view = GetConvertView();
  // Under the main window, which also owns it; an embedded view without
  // one keeps it under its frame.
  CWnd* parent = AfxGetMainWnd() ? AfxGetMainWnd() : GetParentFrame();
  // selectionMode counts only when the sheet object is made. A sheet whose window was destroyed
  // with del FALSE gets a new window and keeps its earlier mode.
  return CreateTool(m_p3DEntityPropSheet, parent, view, false, [&] {
    return new CNyx3DEntityPropertySheet(CTranslationUtils::sTranslate("IDS_3DENTITY_PROPS", "Entity Properties"), view,
                                         selectionMode);
  });
}

// At most one measurement sheet exists, either for markup or for plain measuring, and a request
// for the other kind replaces it. 0 when the view is not 3D, has no frame, lacks a plug-in that
// markup needs, or the window cannot be made.
int CBaseView::Create3DMeasureSheet(int page, BOOL markup) {
  IPanConvertView* view = GetConvertView();
  if (!view || !view->Is3DView()) return 0;
  if (m_p3DMeasureSheet && m_p3DMeasureSheet->GetSafeHwnd()) {
    // A sheet of the same kind that has its window is left on its current page; page is not
    // applied. Both flags are compared with FALSE first, so that two different non-zero values
    // count as equal.
    if ((m_p3DMeasureSheet->m_bMarkup != FALSE) == (markup != FALSE)) return 1;
    // Goes through the full destroy method, not DestroyTool, so that the sheet is marked as
    // aborted and the measurement timer stops. This happens before the plug-in test below, so a
    // refusal there leaves the view without a sheet.
    Destroy3DMeasureSheet(TRUE, TRUE);
  }
  CWnd* parent = GetParentFrame();
  if (!parent) return 0;
  if (markup && view->IsMarkupMode()) {
    static const char* const plugIns[] = {"rir_rowk.dll", "rir_pefs.dll", "rir_tuzb.dll"};
    for (const char* name : plugIns) {
      // All three libraries have to be present; the first one missing ends the attempt with a
      // single message. The base answer of HasEntityPlugIn is FALSE, so a view that keeps it gets
      // no markup sheet in markup mode.
      if (HasEntityPlugIn(name)) continue;
      ::MessageBeep(MB_ICONEXCLAMATION);
      CString text;
      text.Format(CTranslationUtils::sTranslate("IDS_MSG_UDEDLL_MISSING", "The library %s is missing."),
                  "rir_rowk.dll OR rir_tuzb.dll OR rir_pefs.dll");
      AfxMessageBox(text, MB_ICONWARNING);
      return 0;
    }
  }
  // Catches an object of the other kind that was kept without a window; the case with a window was
  // dealt with above.
  if (m_p3DMeasureSheet && (m_p3DMeasureSheet->m_bMarkup != FALSE) != (markup != FALSE))
    DestroyTool(m_p3DMeasureSheet, TRUE);
  if (!m_p3DMeasureSheet) {
    // The feedback is set once, together with the object, and the sheet owns it. A sheet that is
    // kept and opened again still draws through the same feedback.
    m_p3DMeasureSheet = new C3DMeasurePropSheetDlg(view, markup);
    m_p3DMeasureSheet->SetFeedback(std::make_unique<CViewPainterFeedback>(view));
  }
  // A kept sheet may still carry the flag from an earlier aborted close, so it is cleared before
  // the window is made.
  m_p3DMeasureSheet->m_bAborted = FALSE;
  m_p3DMeasureSheet->SetActivePage(page);
  // The window goes under the main window when there is one, although a parent frame is required
  // above in either case. On failure the object is deleted too, so the next call starts afresh.
  if (!m_p3DMeasureSheet->CreateTool(AfxGetMainWnd() ? AfxGetMainWnd() : parent)) {
    DestroyTool(m_p3DMeasureSheet, TRUE);
    return 0;
  }
  m_p3DMeasureSheet->ShowWindow(SW_SHOW);
  return 1;
}

int CBaseView::Create3DReCenterDlg() {
  IPanConvertView* view = GetConvertView();
  return CreateTool(m_p3DReCenterDlg, GetParentFrame(), view, false, [&] { return new C3DReCenterDlg(view); });
}

int CBaseView::CreateUserCoordinateSysDlg() {
  IPanConvertView* view = GetConvertView();
  return CreateTool(m_pUserCoordSysDlg, GetParentFrame(), view, false,
                    [&] { return new CUserCoordinateSysDlg(view); });
}

// Unlike the ECAD and property dialogs above, these answer 0 when there is no window, which tells
// the caller that the tool has to be created first.
int CBaseView::Show3DEntityPropertySheet(int show) { return ShowTool(m_p3DEntityPropSheet, show, false); }
int CBaseView::Show3DMeasureSheet(int show) { return ShowTool(m_p3DMeasureSheet, show, false); }
int CBaseView::Show3DReCenterDlg(int show) { return ShowTool(m_p3DReCenterDlg, show, false); }
int CBaseView::ShowUserCoordinateSysDlg(int show) { return ShowTool(m_pUserCoordSysDlg, show, false); }
int CBaseView::Destroy3DEntityPropertySheet(BOOL del) { return DestroyTool(m_p3DEntityPropSheet, del); }

// Both flags are independent: abort marks the sheet before its window goes, so the mark is there
// while it closes, and del decides whether the object goes as well. With del FALSE the mark stays
// until Create3DMeasureSheet clears it.
int CBaseView::Destroy3DMeasureSheet(BOOL del, BOOL abort) {
  if (m_p3DMeasureSheet && abort) m_p3DMeasureSheet->m_bAborted = TRUE;
  if (m_n3DMeasureTimer && GetSafeHwnd()) KillTimer(m_n3DMeasureTimer);
  // Forgotten even when the view has no window left to kill the timer with, so that a stale id is
  // not used later.
  m_n3DMeasureTimer = 0;
  return DestroyTool(m_p3DMeasureSheet, del);
}

// TRUE when the command was dealt with here, FALSE when the caller still has to create or show the
// sheet. With the sheet visible on page 2, a call for page 2 closes it and a call for page 0 turns
// to page 0; both give TRUE. A sheet of the other kind is destroyed first and gives FALSE.
BOOL CBaseView::ToggleShown3DMeasureSheet(int page, BOOL markup, BOOL deleteOnClose) {
  C3DMeasurePropSheetDlg* sheet = m_p3DMeasureSheet;
  if (sheet && (sheet->m_bMarkup != FALSE) != (markup != FALSE)) {
    Destroy3DMeasureSheet(TRUE, TRUE);
    // The object was deleted just now, so the local copy of the pointer must not be used in the
    // test below.
    sheet = nullptr;
  }
  if (!sheet || !sheet->GetSafeHwnd() || !sheet->IsWindowVisible()) return FALSE;
  if (sheet->GetActiveIndex() == page) Destroy3DMeasureSheet(deleteOnClose, FALSE);
  else sheet->SetActivePage(page);
  return TRUE;
}

int CBaseView::Destroy3DReCenterDlg(BOOL del) { return DestroyTool(m_p3DReCenterDlg, del); }
int CBaseView::DestroyUserCoordinateSysDlg(BOOL del) { return DestroyTool(m_pUserCoordSysDlg, del); }

int CBaseView::Create3DSearchSheet() {
  IPanConvertView* view = GetConvertView();
  // The parent is the view itself, where the other tools go under the frame or the main window.
  return CreateTool(m_p3DSearchSheet, this, view, false, [&] { return new C3DSearchPropSheetDlg(view); });
}
int CBaseView::Destroy3DSearchSheet(BOOL del) { return DestroyTool(m_p3DSearchSheet, del); }
int CBaseView::Show3DSearchSheet(int show) { return ShowTool(m_p3DSearchSheet, show, false); }

// Drops a refresh the sheet still has pending, but only while it is visible; a hidden sheet keeps
// its request.
void CBaseView::Clear3DEntityPropertyFlag() {
  if (m_p3DEntityPropSheet && m_p3DEntityPropSheet->GetSafeHwnd() && m_p3DEntityPropSheet->IsWindowVisible())
    m_p3DEntityPropSheet->m_nPendingRefresh = 0;
}

// Deletes every tool of this class, with or without a window, and nulls its pointer. It may
// therefore run more than once, as it does when ~CBaseRegView is followed by ~CBaseView.
void CBaseView::DeleteToolObjects() {
  DestroyTool(m_pEcadEntitySVDlg, TRUE);
  DestroyTool(m_pEcadBomDlg, TRUE);
  DestroyTool(m_pEntityPropDlg, TRUE);
  DestroyTool(m_p3DEntityPropSheet, TRUE);
  DestroyTool(m_p3DMeasureSheet, TRUE);
  DestroyTool(m_p3DReCenterDlg, TRUE);
  DestroyTool(m_pUserCoordSysDlg, TRUE);
  DestroyTool(m_p3DSearchSheet, TRUE);
}

// CBaseRegView ---------------------------------------------------------------------------------

int CBaseRegView::Create3DViewToolsDlg() {
  // This tool and the ones after it pass keepObject false: a failed window takes the new object
  // with it, and an object kept without a window gets a new one on the next call.
  IPanConvertView* view = GetConvertView();
  return CreateTool(m_p3DViewToolsDlg, GetParentFrame(), view, false, [&] { return new C3DViewToolsDlg2(view); });
}
int CBaseRegView::Create3DLightToolsDlg() {
  IPanConvertView* view = GetConvertView();
  return CreateTool(m_p3DLightToolsDlg, GetParentFrame(), view, false, [&] { return new C3DLightToolsDlg(view); });
}
int CBaseRegView::Create3DClearanceDlg() {
  IPanConvertView* view = GetConvertView();
  return CreateTool(m_p3DClearanceDlg, GetParentFrame(), view, false, [&] { return new C3DClearanceDlg(view); });
}
int CBaseRegView::Create3DTransparencyDlg() {
  IPanConvertView* view = GetConvertView();
  return CreateTool(m_p3DTransparencyDlg, GetParentFrame(), view, false, [&] { return new C3DViewTranpDlg(view); });
}
int CBaseRegView::CreateHealDlg() {
  IPanConvertView* view = GetConvertView();
  return CreateTool(m_pHealDlg, GetParentFrame(), view, false, [&] { return new CNyxHealDlg(view); });
}
int CBaseRegView::CreatePartAlignDlg() {
  IPanConvertView* view = GetConvertView();
  return CreateTool(m_pPartAlignDlg, GetParentFrame(), view, false, [&] { return new CPartAlignDlg(view); });
}
int CBaseRegView::Create3DExplodeDlg() {
  IPanConvertView* view = GetConvertView();
  return CreateTool(m_p3DExplodeDlg, GetParentFrame(), view, false, [&] { return new C3DExplodeDlg(view); });
}
int CBaseRegView::Create3DBomDlg() {
  IPanConvertView* view = GetConvertView();
  return CreateTool(m_p3DBomDlg, GetParentFrame(), view, false, [&] { return new C3DBomDlg(view); });
}

// Works as a switch: a visible bar is destroyed, a hidden one is shown again, and without a window
// one is made. 1 is also the answer after closing, so it does not tell that a bar is on screen.
int CBaseRegView::CreateSectionDlgBar() {
  if (m_pSectionDlgBar && m_pSectionDlgBar->GetSafeHwnd()) {
    if (m_pSectionDlgBar->IsWindowVisible()) return DestroyTool(m_pSectionDlgBar, TRUE);
    m_pSectionDlgBar->ShowWindow(SW_SHOW);
    m_pSectionDlgBar->Invalidate(FALSE);
    // The selection may have changed while the bar was hidden, so the bar is told to take it up
    // again.
    m_pSectionDlgBar->OnSelectionChanged();
    return 1;
  }
  IPanConvertView* view = GetConvertView();
  CFrameWnd* frame = GetParentFrame();
  int made = CreateTool(m_pSectionDlgBar, frame, view, false, [&] { return new CNyxSecDlgBar(view, 1); });
  // CreateTool can answer 1 although the bar closed itself during creation, hence the second look
  // at pointer and handle before InitBar.
  if (made && m_pSectionDlgBar && m_pSectionDlgBar->GetSafeHwnd()) {
    m_pSectionDlgBar->InitBar();
    m_pSectionDlgBar->ShowWindow(SW_SHOW);
  }
  // The bar is made under the frame, so the frame lays out its bars and the view again once it is
  // there.
  if (made && frame) frame->RecalcLayout();
  return made;
}

int CBaseRegView::ShowSectionDlgBar(int show) { return ShowTool(m_pSectionDlgBar, show, false); }
int CBaseRegView::Show3DExplodeDlg(int show) { return ShowTool(m_p3DExplodeDlg, show, false); }
int CBaseRegView::ShowPartAlignDlg(int show) { return ShowTool(m_pPartAlignDlg, show, false); }
int CBaseRegView::Show3DLightToolsDlg(int show) { return ShowTool(m_p3DLightToolsDlg, show, false); }
int CBaseRegView::Show3DClearanceDlg(int show) { return ShowTool(m_p3DClearanceDlg, show, false); }
int CBaseRegView::Show3DBomDlg(int show) { return ShowTool(m_p3DBomDlg, show, false); }
int CBaseRegView::Show3DTransparencyDlg(int show) { return ShowTool(m_p3DTransparencyDlg, show, false); }
int CBaseRegView::Show3DViewToolsDlg(int show) { return ShowTool(m_p3DViewToolsDlg, show, false); }
int CBaseRegView::DestroyHealDlg(BOOL del) { return DestroyTool(m_pHealDlg, del); }
int CBaseRegView::DestroySectionDlgBar(BOOL del) { return DestroyTool(m_pSectionDlgBar, del); }
int CBaseRegView::Destroy3DViewToolsDlg(BOOL del) { return DestroyTool(m_p3DViewToolsDlg, del); }
int CBaseRegView::Destroy3DExplodeDlg(BOOL del) { return DestroyTool(m_p3DExplodeDlg, del); }
int CBaseRegView::Destroy3DTransparencyDlg(BOOL del) { return DestroyTool(m_p3DTransparencyDlg, del); }
int CBaseRegView::Destroy3DLightToolsDlg(BOOL del) { return DestroyTool(m_p3DLightToolsDlg, del); }
int CBaseRegView::Destroy3DClearanceDlg(BOOL del) { return DestroyTool(m_p3DClearanceDlg, del); }
int CBaseRegView::DestroyPartAlignDlg(BOOL del) { return DestroyTool(m_pPartAlignDlg, del); }
int CBaseRegView::Destroy3DBomDlg(BOOL del) { return DestroyTool(m_p3DBomDlg, del); }

// Turns a tool's closed message into the deletion of its object, so the view's pointer is null
// afterwards and the next command makes a new tool. FALSE leaves any other message to the caller.
// A new tool needs its case here, or its object stays behind without a window.
BOOL CBaseRegView::CloseTool3DOnMessage(UINT message) {
  switch (message) {
    case WM_NYX_3DVIEWTOOLS_CLOSED: Destroy3DViewToolsDlg(TRUE); break;
    case WM_NYX_3DLIGHTTOOLS_CLOSED: Destroy3DLightToolsDlg(TRUE); break;
    case WM_NYX_3DTRANSPARENCY_CLOSED: Destroy3DTransparencyDlg(TRUE); break;
    case WM_NYX_3DRECENTER_CLOSED: Destroy3DReCenterDlg(TRUE); break;
    // The user closed the sheet in the normal way, so it is not marked as aborted; the method also
    // stops the measurement timer.
    case WM_NYX_3DMEASURE_CLOSED: Destroy3DMeasureSheet(TRUE, FALSE); break;
    case WM_NYX_SECTIONBAR_CLOSED:
      DestroySectionDlgBar(TRUE);
      // The engine's window is a window of its own, so it is invalidated by its handle after the
      // bar has gone. FALSE leaves out the erase.
      if (CDOLVControl* control = GetViewControl(); control && control->GetSafeHwnd())
        ::InvalidateRect(control->GetSafeHwnd(), nullptr, FALSE);
      break;
    case WM_NYX_HEALBAR_CLOSED: DestroyHealDlg(TRUE); break;
    case WM_NYX_USERCOORDSYS_CLOSED: DestroyUserCoordinateSysDlg(TRUE); break;
    case WM_NYX_PARTALIGN_CLOSED: DestroyPartAlignDlg(TRUE); break;
    case WM_NYX_CLEARANCE_CLOSED: Destroy3DClearanceDlg(TRUE); break;
    case WM_NYX_3DEXPLODE_CLOSED: Destroy3DExplodeDlg(TRUE); break;
    case WM_NYX_3DBOM_CLOSED: Destroy3DBomDlg(TRUE); break;
    case WM_NYX_3DENTITYPROPS_CLOSED: Destroy3DEntityPropertySheet(TRUE); break;
    case WM_NYX_3DSEARCH_CLOSED: Destroy3DSearchSheet(TRUE); break;
    default: return FALSE;
  }
  return TRUE;
}

// Deletes this class's tools and the manipulator manager, then calls the base version for the
// rest, so one call empties the whole view. A tool added to this class has to be listed here as
// well, or it outlives the view that it points to.
void CBaseRegView::DeleteToolObjects() {
  DestroyTool(m_p3DViewToolsDlg, TRUE);
  DestroyTool(m_p3DLightToolsDlg, TRUE);
  DestroyTool(m_p3DClearanceDlg, TRUE);
  DestroyTool(m_p3DBomDlg, TRUE);
  DestroyTool(m_pSectionDlgBar, TRUE);
  DestroyTool(m_p3DTransparencyDlg, TRUE);
  DestroyTool(m_pHealDlg, TRUE);
  DestroyTool(m_pPartAlignDlg, TRUE);
  DestroyTool(m_p3DExplodeDlg, TRUE);
  delete m_pManipulatorMngr;
  m_pManipulatorMngr = nullptr;
  CBaseView::DeleteToolObjects();
}

// Each flag picks one part to bring up to date. Engine errors from the manipulators are ignored,
// so they do not keep the tools dialog from refreshing; a dialog that is hidden or has no window
// is passed over.
void CBaseRegView::RefreshViewTools(BOOL manipulators, BOOL viewTools) {
  if (manipulators && m_pManipulatorMngr) IgnoreDOLVError([&] { m_pManipulatorMngr->ApplyAll(); });
  if (viewTools && m_p3DViewToolsDlg && m_p3DViewToolsDlg->GetSafeHwnd() && m_p3DViewToolsDlg->IsWindowVisible())
    m_p3DViewToolsDlg->RefreshValues();
}

// Without an engine window the answer is TRUE; otherwise it rests on the faceted hint in the
// stored file information, and the engine is not asked.
BOOL CBaseRegView::IsMeshFromFacets() const {
  CDOLVControl* control = GetViewControl();
  if (!control || !control->GetSafeHwnd()) return TRUE;
  return (m_fileInfo.dwHints & PAN_HINT_FACETED) != 0;
}

// Read from the profile on every call, so a changed option counts from the next call on. Off when
// the key is absent or there is no application object.
BOOL CBaseRegView::ShadedSectionFaces() {
  return AfxGetApp() && AfxGetApp()->GetProfileInt("Options", "SHADEDSECTIONFACE", 0) != 0;
}
