// The main view's answers to the engine reloading its file, resizing,
// changing the view, handing over markup shapes and asking for the
// single-page layout.
#include <CrossProbeManager.h>
#include <DOLVControl.h>
#include <DOLVPDFControl.h>
#include <MagnifyWnd.h>
#include <IPanApp.h>
#include <ModelTreeInfo.h>
#include <NyxView.h>
#include <NyxViewHooks.h>
#include <Overlays.h>
#include <UserViewMngr.h>
#include <uilang.h>

#include <utility>

namespace {

// The main window is the desktop program's main frame (not so inside a
// control's host).
bool MainIsMainFrame() { return dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd()) != nullptr; }

// The file's mode word bit that keeps the tree panels and menus as they are
// over a reload.
constexpr DWORD kModeKeepTrees = 0x2;

}  // namespace

// Finishes a cross-probe that was waiting for this file. Capable or not, the path is taken off the
// pending list at the end, so a later reload does not register the view or warn again for the same
// request.
void CNyxView::CrossProbeReloadedFile() {
  IPanApp* app = GetPanApp();
  CCrossProbeManager* probes = app ? app->GetAppCrossProbeManager() : nullptr;
  if (!probes) return;
  // The document's own path wins over the engine's file name when it is set. The same string
  // serves the lookup, the message and the removal.
  CString path = m_fileInfo.szFile;
  if (INyxViewDocument* doc = GetViewDocument()) {
    CString own = doc->GetFilePath();
    if (!own.IsEmpty()) path = own;
  }
  if (!probes->IsPendingDocument(path)) return;
  if (IsCrossProbeCapable()) {
    probes->RegisterView(this);
  } else {
    CString text = CTranslationUtils::sTranslate("IDS_CROSSPROBE_FILEINVALID",
                                                 "The file cannot take part in cross-probing:");
    AfxMessageBox(text + "\r\n" + path, MB_ICONWARNING);
  }
  probes->RemovePendingDocument(path);
}

void CNyxView::OnEngineUpdated(CDOLVControl* control, LPARAM flags) {
  INyxViewDocument* doc = GetViewDocument();
  INyxViewHooks* hooks = NyxGetViewHooks();
  // The file information is renewed first because later steps read it, among them the hint test
  // below and the path in CrossProbeReloadedFile.
  if (control && !control->IsDead()) RefreshFileInfo();
  bool treesAgain = false;
  if (flags & PAN_UPDATED_NEWFILE) {
    // A new file was loaded in place: the document refuses opens meanwhile,
    // and the flag is cleared however the steps end.
    if (doc) doc->SetInPlaceUpdate(TRUE);
    // The destructor runs at the end of the new-file block, also when a step throws. The status
    // bar and menus are therefore refreshed after the document has left its in-place update.
    struct ClearReload {
      INyxViewDocument* doc;
      ~ClearReload() {
        if (doc) doc->SetInPlaceUpdate(FALSE);
      }
    } clear{doc};
    CrossProbeReloadedFile();
    if (doc) doc->CountEngineResources(0);
    bool live = control && control->GetSafeHwnd();
    // Without a live window the mode word cannot be read, and the trees are then set up again as
    // if the bit were clear.
    if (!live || !(control->GetMode(0) & kModeKeepTrees)) {
      treesAgain = true;
      if (Is3D() && m_pModelTreeInfo) m_pModelTreeInfo->Invalidate();
      Clear3DEntityPropertyFlag();
      SetUpTreePanels();
      hooks->SetUpTreePanels(this);
      UpdateViewsMenus(TRUE, FALSE);
      if (Is3D()) ApplyNativeView(-1);
      // This only marks the release as pending; nothing is released here. The option counts as on
      // when it has no stored value.
      if ((m_fileInfo.dwHints & 0x10000) && AfxGetApp() &&
          AfxGetApp()->GetProfileInt("Options", "RELEASEBREPDATA", 1) != 0)
        m_bBrepReleasePending = TRUE;
      // The user sets follow the page the reloaded file shows.
      if (m_pUserDataMngr && live)
        if (CUserViewMngr* views = GetUserViewMngr()) views->SetCurrentPage((int)control->GetPage());
      RefreshViewTreeTabs(FALSE, TRUE, TRUE, FALSE, 0, FALSE);
      RefreshTreePanel();
      hooks->RefreshTreePanel(this);
      SavePageViewRange();
      OnEngineExtentsChanged();
      if (doc && doc->IsEcadDocument()) RefreshLayerSetCombo(0);
    }
    if (IsPdfDriven()) {
      if (doc) doc->OnFileLoaded(doc->GetFilePath(), this);
      // Remembering the page now keeps the next view change from taking the reload for a page
      // turn.
      m_nLastPdfPage = PdfPageShown();
    } else {
      FitVectorIfWanted();
    }
    // Zero means both "not asked yet" and "caching not off", so the hook is asked again at each
    // new file until it answers yes and 1 is stored.
    if (doc && doc->GetMetafileCachingWord() == 0 && live)
      doc->SetMetafileCachingWord(hooks->IsControlMetafileCachingOff(control->GetSafeHwnd()) ? 1 : 0);
  }
  // This part runs for every engine update, not just new files; the toolbar mode is reselected
  // only when the trees were set up again.
  if (MainIsMainFrame()) {
    hooks->RefreshStatusBar(this);
    hooks->RefreshMenus(this);
    if (treesAgain) hooks->ReselectToolbarMode(this);
  }
}

void CNyxView::OnEngineResizedNote() {
  if (m_pOverlays && m_pOverlays->GetCount() > 0) m_pOverlays->ResizeAll();
  OnEngineResized();
}

void CNyxView::OnEngineViewChangedNote(CDOLVControl* control) {
  INyxViewHooks* hooks = NyxGetViewHooks();
  if (m_pOverlays && m_pOverlays->GetCount() > 0) m_pOverlays->UpdateAll();
  if (IsPdfDriven() && IsMarkupMode()) {
    int page = PdfPageShown();
    // View changes arrive for zooming and panning too, so markups are resynchronised only when the
    // page differs from the last one noted.
    if (page != m_nLastPdfPage) {
      hooks->ResyncMarkupPage(this);
      m_nLastPdfPage = page;
    }
  }
  OnEngineViewChanged();
  FollowBirdsEye();
  if (MainIsMainFrame()) hooks->RefreshStatusBar(this);
  if (CMagnifyWnd* magnifier = GetMagnifier()) magnifier->EmptySource();
  hooks->EmptyMagnifierSource(this);
  if (!control || !control->GetSafeHwnd()) return;
  int zoom = (int)control->GetZoom(PAN_ZOOM_PERCENT);
  // A view is recorded only when its whole percentage differs from entry 0. Panning at 100 adds
  // nothing; going from 100 to 150 adds one entry with the new extents.
  if (m_viewHistory.count != 0 && m_viewHistory.entries[0].zoom == zoom) return;
  tagPAN_Rect extents{};
  control->GetViewExtents(extents);
  m_viewHistory.Push(extents, zoom);
}

void CNyxView::OnEnginePageChanged(CDOLVControl* control) {
  CompletePageTurn(control);
  // With the new page noted here, a later view change on it finds no difference and does not call
  // ResyncMarkupPage.
  if (IsPdfDriven()) m_nLastPdfPage = PdfPageShown();
  if (IsEcad2DView()) {
    // The ECAD tools worked on the page that went; the combo shows the
    // layer set of the new one.
    EndEcadMeasurement(TRUE);
    DestroyEcadDialogs();
    UpdateLayerSetCombo(this);
  }
  SelectPageBookmark();
  if (control) OnPageSwitch((int)control->GetPage());
}

// Shapes are accepted only while the document's markup window is visible; otherwise they are
// dropped.
void CNyxView::OnEngineMarkupShape(WPARAM w, double* record) {
  INyxViewDocument* doc = GetViewDocument();
  HWND markup = doc ? doc->GetMarkupWindow() : nullptr;
  if (!record || !markup || !::IsWindowVisible(markup)) return;
  // The swap changes the caller's record in place, and the record must hold at least six doubles.
  // Values of 10 at index 2 and 4 at index 5 become 4 and 10.
  if (w == 2) std::swap(record[2], record[5]);
  NyxGetViewHooks()->CreateMarkupEntity(this, record);
}

void CNyxView::OnEngineSinglePageLayout(WPARAM w) {
  INyxViewDocument* doc = GetViewDocument();
  HWND markup = doc ? doc->GetMarkupWindow() : nullptr;
  // Nothing happens when w is 1 or the document has no markup window. Otherwise the message box
  // comes first, and the layout changes once the user has closed it.
  if (!IsPdfDriven() || w == 1 || !markup || !::IsWindow(markup)) return;
  AfxMessageBox(CTranslationUtils::sTranslate("IDS_STRING_SINGLEPAGE_LAYOUT",
                                              "Markups need the single page layout: the document is shown one "
                                              "page at a time."),
                MB_ICONINFORMATION);
  // In PDF viewer mode the control is told directly. Outside it, or if the control is of another
  // class, the hook sets the layout.
  if (auto* pdf = IsPdfViewerMode() ? dynamic_cast<CDOLVPDFControl*>(GetViewControl()) : nullptr)
    IgnoreDOLVError([&] { pdf->PDFCommand1528(1); });
  else
    NyxGetViewHooks()->SetPdfSinglePageLayout(this, 1);
}

int CNyxView::PdfPageShown() {
  if (!IsPdfViewerMode()) return NyxGetViewHooks()->GetPdfCurrentPage(this);
  // The starting 1 is what callers get if the engine call throws before it assigns a page.
  int page = 1;
  IgnoreDOLVError([&] { page = int(GetViewControl()->GetPage()); });
  return page;
}
