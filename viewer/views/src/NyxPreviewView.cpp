// The preview view of the document views, with its translated toolbar, and
// the view's print preview command around it.
#include <NyxPreviewView.h>
#include <NyxView.h>
#include <NyxViewFile.h>
#include <afxole.h>
#include <afxrescode.h>
#include <uilang.h>

#include <utility>

namespace {

// Runs the print preview of a document view inside its frame. OnFilePrintPreview makes the preview
// state, DoPrintPreview builds the preview view and its toolbar and connects them to the printed
// view, and OnEndPrintPreview restores the mode toolbars when the preview closes. The caller
// deletes the state only when DoPrintPreview returns FALSE; after TRUE it belongs to the preview.
// Zooming and clicking in the preview first drop the images cached by the printed view.
CString Tr(LPCSTR key, LPCSTR english) { return CTranslationUtils::sTranslate(key, english); }

// Runs during static initialisation, so the English texts are registered before a toolbar or
// message asks for them.
const bool kTexts = [] {
  const std::pair<const char*, const char*> texts[] = {
      {"D_PREVIEW_PRINT", "Print..."},     {"D_PREVIEW_NEXT", "Next Page"},    {"D_PREVIEW_PREV", "Prev Page"},
      {"IDS_PRE_TWO", "Two Page"},         {"IDS_PRE_ONE", "One Page"},        {"D_PREVIEW_ZOOMIN", "Zoom In"},
      {"D_PREVIEW_ZOOMOUT", "Zoom Out"},   {"D_PREVIEW_CLOSE", "Close"},
      {"AFX_IDP_COMMAND_FAILURE", "Command failed."}};
  CTranslationUtils::AddEnglishDefaults(texts);
  return true;
}();

}  // namespace

IMPLEMENT_DYNCREATE(CNyxPreviewView, CBCGPPrintPreviewView)

BEGIN_MESSAGE_MAP(CNyxPreviewView, CBCGPPrintPreviewView)
  ON_WM_QUERYNEWPALETTE()
  ON_WM_LBUTTONDOWN()
  ON_COMMAND(AFX_ID_PREVIEW_PRINT, &CNyxPreviewView::OnNyxPreviewPrint)
  ON_COMMAND(AFX_ID_PREVIEW_CLOSE, &CNyxPreviewView::OnNyxPreviewClose)
  ON_COMMAND(AFX_ID_PREVIEW_ZOOMIN, &CNyxPreviewView::OnNyxZoomIn)
  ON_COMMAND(AFX_ID_PREVIEW_ZOOMOUT, &CNyxPreviewView::OnNyxZoomOut)
  ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_NUMPAGE, &CNyxPreviewView::OnUpdateNumPage)
END_MESSAGE_MAP()

void CNyxPreviewView::RegisterToolBar(UINT id) {
  (void)kTexts;
  // The template is registered once per id; later previews reuse it.
  if (AfxFindDialogTemplate(id)) return;
  CDialogTemplateDesc t;
  t.dwStyle = WS_CHILD;
  // Seven buttons, each 72 wide with a gap of 4, after a left margin of 4: the last starts at 460
  // and ends at 532, which leaves 4 of the 536 on the right. Another button needs the count raised
  // here.
  t.cx = 7 * 76 + 4;
  t.cy = 30;
  const std::pair<const char*, int> buttons[] = {
      {"D_PREVIEW_PRINT", AFX_ID_PREVIEW_PRINT},     {"D_PREVIEW_NEXT", AFX_ID_PREVIEW_NEXT},
      {"D_PREVIEW_PREV", AFX_ID_PREVIEW_PREV},       {"IDS_PRE_TWO", AFX_ID_PREVIEW_NUMPAGE},
      {"D_PREVIEW_ZOOMIN", AFX_ID_PREVIEW_ZOOMIN},   {"D_PREVIEW_ZOOMOUT", AFX_ID_PREVIEW_ZOOMOUT},
      {"D_PREVIEW_CLOSE", AFX_ID_PREVIEW_CLOSE}};
  int x = 4;
  for (const auto& [text, command] : buttons) {
    t.items.push_back({"Button", text, command, BS_PUSHBUTTON | WS_TABSTOP, x, 4, 72, 22});
    x += 76;
  }
  AfxRegisterDialogTemplate(id, t);
}

// The printed view may support either cache interface, both or neither; the casts give null where
// it does not, also when there is no printed view.
void CNyxPreviewView::ReleaseCachedImage() {
  if (auto* cache = dynamic_cast<INyxPrintImageCache*>(m_pPrintView)) cache->ReleasePrintImage();
  if (auto* masks = dynamic_cast<INyxPrintInfoCache*>(m_pPrintView)) masks->ReleasePrintMasks(m_pPreviewInfo);
}

BOOL CNyxPreviewView::OnQueryNewPalette() {
  if (!m_pPrintView || !::IsWindow(m_pPrintView->GetSafeHwnd())) return FALSE;
  return (BOOL)m_pPrintView->SendMessage(WM_QUERYNEWPALETTE);
}

void CNyxPreviewView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  CBCGPPrintPreviewView::OnActivateView(bActivate, pActivateView, pDeactiveView);
  if (bActivate && m_pPrintView && ::IsWindow(m_pPrintView->GetSafeHwnd()))
    m_pPrintView->SendMessage(WM_QUERYNEWPALETTE);
}

// A click can change the zoom, so the cached image has to go before the base class handles it.
void CNyxPreviewView::OnLButtonDown(UINT nFlags, CPoint point) {
  ReleaseCachedImage();
  CBCGPPrintPreviewView::OnLButtonDown(nFlags, point);
}

void CNyxPreviewView::OnNyxPreviewPrint() {
  // The print sheet was shown when the preview began; its settings stand.
  auto* view = dynamic_cast<CBaseView*>(m_pPrintView);
  // Points at a setting inside the printed view, which outlives the preview. That matters because
  // MFC's OnPreviewPrint closes the preview before it prints, so only local variables may be used
  // after it.
  int* ask = view ? view->PrintOptionsSwitch() : nullptr;
  if (!ask) {
    OnPreviewPrint();
    return;
  }
  int asked = *ask;
  *ask = 0;
  OnPreviewPrint();
  *ask = asked;
}

void CNyxPreviewView::OnNyxPreviewClose() { OnPreviewClose(); }

void CNyxPreviewView::OnNyxZoomIn() {
  ReleaseCachedImage();
  OnZoomIn();
}

void CNyxPreviewView::OnNyxZoomOut() {
  ReleaseCachedImage();
  OnZoomOut();
}

void CNyxPreviewView::OnUpdateNumPage(CCmdUI* pCmdUI) {
  // When zoomed in, the number of pages on display says nothing of the layout to return to, so the
  // remembered zoomed-out count is used. The caption names the layout a click would give: one page
  // shown reads "Two Page".
  UINT pages = m_nZoomState == ZOOM_OUT ? m_nPages : m_nZoomOutPages;
  pCmdUI->SetText(pages == 1 ? Tr("IDS_PRE_TWO", "Two Page") : Tr("IDS_PRE_ONE", "One Page"));
  UINT maxPage = m_pPreviewInfo ? m_pPreviewInfo->GetMaxPage() : 1;
  // The layout can be switched only when fully zoomed out, when more than one page is allowed, and
  // when the document has, or the preview shows, more than one.
  pCmdUI->Enable(m_nZoomState == ZOOM_OUT && m_nMaxPages != 1 && (maxPage > 1 || m_nPages > 1));
}

// ---- the view's preview command ---------------------------------------------------------

void CNyxView::OnFilePrintPreview() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateFilePrintPreview, ID_FILE_PRINT_PREVIEW)) return;
  INyxViewFileHooks* hooks = NyxGetViewFileHooks();
  m_bInPreview = TRUE;
  auto* state = new CPrintPreviewState;
  hooks->SetPrintPreviewState(state);
  // Saved before the preview starts, because the preview can end within DoPrintPreview and
  // OnEndPrintPreview then reads this value.
  m_nSavedModeToolbars = hooks->ShowModeToolbars(0);
  ApplySavedPrinter();
  if (!DoPrintPreview(kNyxPreviewToolBar, this, RUNTIME_CLASS(CNyxPreviewView), state)) {
    AfxMessageBox(Tr("AFX_IDP_COMMAND_FAILURE", "Command failed."), MB_ICONEXCLAMATION);
    // On failure the state is still owned here and OnEndPrintPreview is not reached, so what was
    // set up above is undone by hand.
    delete state;
    m_bInPreview = FALSE;
    hooks->ShowModeToolbars(m_nSavedModeToolbars);
  }
  hooks->SetPrintPreviewState(nullptr);
}

BOOL CNyxView::DoPrintPreview(UINT nIDResource, CView* pPrintView, CRuntimeClass* pPreviewViewClass,
                              CPrintPreviewState* pState) {
  if (!pPrintView || !pPreviewViewClass || !pState) return FALSE;
  CNyxPreviewView::RegisterToolBar();
  CFrameWnd* frame = GetParentFrame();
  if (!frame) frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  if (!frame) return FALSE;
  CCreateContext context;
  context.m_pCurrentFrame = frame;
  context.m_pCurrentDoc = GetDocument();
  context.m_pLastView = this;

  auto* view = dynamic_cast<CPreviewView*>(pPreviewViewClass->CreateObject());
  if (!view) return FALSE;
  view->m_pPreviewState = pState;
  view->m_pOrigView = this;
  frame->OnSetPreviewMode(TRUE, pState);

  // Everything made so far goes; the frame is back as it was.
  CFrameWnd* barFrame = frame;
  // Shared way out of each later failure. The bar is taken out of the view before it goes, and is
  // destroyed as a window if it has one, else simply deleted. The preview state is detached so
  // that the view does not delete what the caller will delete.
  auto fail = [&](bool windowMade) {
    frame->OnSetPreviewMode(FALSE, pState);
    if (CDialogBar* bar = std::exchange(view->m_pToolBar, nullptr)) {
      if (::IsWindow(bar->GetSafeHwnd())) bar->DestroyWindow();
      else delete bar;
    }
    view->m_pPreviewState = nullptr;  // the caller keeps it
    if (windowMade) view->DestroyWindow();
    else delete view;
    frame->RecalcLayout();
    if (barFrame != frame) barFrame->RecalcLayout();
    return FALSE;
  };

  view->m_pToolBar = new CDialogBar;
  if (auto* inPlace = dynamic_cast<COleIPFrameWnd*>(frame)) {
    // In place, the bar sits in the container's frame and serves the
    // in-place frame.
    if (!inPlace->m_pServerDoc) return fail(false);
    barFrame = inPlace->m_pMainFrame;
    if (!barFrame || !view->m_pToolBar->Create(barFrame, nIDResource, WS_VISIBLE | CBRS_TOP, AFX_IDW_PREVIEW_BAR))
      return fail(false);
    // Set only after Create has succeeded: from here on destroying the window also frees the bar
    // object.
    view->m_pToolBar->m_bAutoDelete = TRUE;
    // The bar's parent is the container's frame, so without this owner its button commands would
    // not go to the in-place frame.
    view->m_pToolBar->SetOwner(inPlace);
    barFrame->RecalcLayout();
  } else {
    if (!view->m_pToolBar->Create(frame, nIDResource, WS_VISIBLE | CBRS_TOP, AFX_IDW_PREVIEW_BAR)) return fail(false);
    view->m_pToolBar->m_bAutoDelete = TRUE;
  }
  if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), frame,
                    AFX_IDW_PANE_FIRST, &context))
    return fail(true);

  CDialogTranslate::Translate(view->m_pToolBar);
  pState->pViewActiveOld = frame->GetActiveView();
  // The old view is told it is no longer active before the preview attaches, and was noted in the
  // state so that it can be activated again later.
  if (CView* active = frame->GetActiveView()) active->OnActivateView(FALSE, active, active);
  frame->RecalcLayout();
  // From here a failure is closed through OnPreviewClose instead of fail. It still returns TRUE,
  // or the caller would report an error and delete a state that has gone with the preview.
  if (!view->SetPrintView(pPrintView)) {
    view->OnPreviewClose();
    return TRUE;  // the preview ended by itself
  }
  // The toolbar in the user's language, when the preview runs.
  CDialogTranslate::TranslateDlg(view->m_pToolBar, nIDResource);
  frame->SetActiveView(view);
  view->m_pToolBar->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
  frame->RecalcLayout();
  frame->UpdateWindow();
  return TRUE;
}

void CNyxView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView) {
  // The frame is looked up before the base class call, which destroys the preview view and makes
  // pView unusable afterwards.
  auto* inPlace = dynamic_cast<COleIPFrameWnd*>(pView ? pView->GetParentFrame() : GetParentFrame());
  CBaseRegView::OnEndPrintPreview(pDC, pInfo, point, pView);
  // The container's frame takes back the room of the preview bar.
  if (inPlace && inPlace->m_pMainFrame && ::IsWindow(inPlace->m_pMainFrame->GetSafeHwnd()))
    inPlace->m_pMainFrame->RecalcLayout();
  m_bInPreview = FALSE;
  NyxGetViewFileHooks()->ShowModeToolbars(m_nSavedModeToolbars);
}
