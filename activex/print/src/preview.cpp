// Print preview of the control: a frame of its own inside the control (or
// the preview view alone) with the framework's preview machinery printing
// through the control's print road.
#include "NyxPrintXCtrl.h"

#include <DOLVControl.h>
#include <DOLVException.h>
#include <afxpriv.h>
#include <afxrescode.h>
#include <uilang.h>

#include <cstdio>

namespace {

constexpr UINT kPreviewToolBar = 173;

CString Tr(LPCSTR key, LPCSTR english) { return CTranslationUtils::sTranslate(key, english); }

// Registers the bar's template once per process: a later preview finds it under kPreviewToolBar
// and returns at once. It must run before the CDialogBar is created from that id.
void RegisterToolBar() {
  if (AfxFindDialogTemplate(kPreviewToolBar)) return;
  CDialogTemplateDesc t;
  t.dwStyle = WS_CHILD | WS_VISIBLE;
  // 330 x 16 dialog units with buttons of 44 x 12 every 46 units, in the
  // pixels of an 8-point font (3 pixels per 2 units across, 13 per 8 down).
  t.cx = 495;
  t.cy = 26;
  // Apart from the page count button, the texts are translation keys and not captions.
  // DoPrintPreview replaces them once the bar exists; OnUpdateNumPageChange supplies the caption
  // of AFX_ID_PREVIEW_NUMPAGE.
  const std::pair<const char*, int> buttons[] = {
      {"D_IDB_PREVIEW_PB1", AFX_ID_PREVIEW_PRINT},   {"D_IDB_PREVIEW_PB2", AFX_ID_PREVIEW_NEXT},
      {"D_IDB_PREVIEW_PB3", AFX_ID_PREVIEW_PREV},    {"", AFX_ID_PREVIEW_NUMPAGE},
      {"D_IDB_PREVIEW_PB6", AFX_ID_PREVIEW_ZOOMIN},  {"D_IDB_PREVIEW_PB7", AFX_ID_PREVIEW_ZOOMOUT},
      {"D_IDB_PREVIEW_PB5", AFX_ID_PREVIEW_CLOSE}};
  int x = 2;
  for (const auto& [text, id] : buttons) {
    // x counts dialog units and is converted here: the second button has x = 48 and starts at
    // pixel 72. The seventh has x = 278, starts at 417 and ends at 483, inside the width of 495.
    t.items.push_back({"Button", text, id, WS_CHILD | WS_VISIBLE | WS_TABSTOP, x * 3 / 2, 3, 66, 20});
    x += 46;
  }
  AfxRegisterDialogTemplate(kPreviewToolBar, t);
}

}  // namespace

// ---- the control's side ------------------------------------------------------------------------------

void CNyxPrintXCtrl::PrintPreview(long hDolvControl, long hMarkupControl, BOOL bPreviewDirect, BOOL bWantFrame) {
  // The handles arrive as 32-bit values. Going through uint32_t fills the upper half of a 64-bit
  // handle with zeros, where a plain cast of a negative long would fill it with ones.
  HWND engine = reinterpret_cast<HWND>((intptr_t)(uint32_t)hDolvControl);
  HWND markup = reinterpret_cast<HWND>((intptr_t)(uint32_t)hMarkupControl);
  // One preview at a time: a call made while a view exists is ignored, without an event or a
  // message.
  if (m_pPreviewView || !hDolvControl || !ValidEngineWindow(engine)) return;
  ApplyPrinterDefaults();
  if (engine != m_hEngine) ReleaseWrappers();
  m_hEngine = engine;
  m_pMarkup.reset();
  // A markup window that does not pass the check is no error; the preview goes on with a null
  // markup handle.
  m_hMarkup = ValidMarkupWindow(markup) ? markup : nullptr;
  if (!GetEngineControl()) return;
  // The flag is changed just for the start of the preview and put back at the end, on failure too.
  // A return added between here and the last line would leave the host's setting changed.
  BOOL saved = m_bShowSheet;
  m_bShowSheet = bPreviewDirect ? FALSE : TRUE;
  ReadDocInfo();
  m_pPreviewFrame = nullptr;
  // If no frame is wanted, or its creation fails, m_pPreviewFrame stays null. DoPrintPreview then
  // places the view directly in the control and builds no toolbar.
  if (bWantFrame) {
    CRect client;
    GetClientRect(&client);
    auto* frame = static_cast<CPreviewFrame*>(RUNTIME_CLASS(CPreviewFrame)->CreateObject());
    if (frame && frame->Create(nullptr, "", WS_CHILD | WS_VISIBLE, client, this, nullptr, 0, nullptr))
      m_pPreviewFrame = frame;
    else
      delete frame;
  }
  // The state passes to the view when DoPrintPreview returns TRUE. On FALSE it still belongs to
  // this method, which deletes it.
  auto* state = new CPrintPreviewState;
  if (!DoPrintPreview(kPreviewToolBar, RUNTIME_CLASS(CNyxXPreviewView), state)) {
    AfxMessageBox(Tr("AFX_IDP_COMMAND_FAILURE", "Command failed."), MB_OK);
    delete state;
    if (m_pPreviewFrame && m_pPreviewFrame->GetSafeHwnd()) m_pPreviewFrame->DestroyWindow();
    m_pPreviewFrame = nullptr;
  }
  m_bShowSheet = saved;
}

BOOL CNyxPrintXCtrl::DoPrintPreview(UINT toolbarId, CRuntimeClass* viewClass, CPrintPreviewState* state) {
  CCreateContext context;
  context.m_pCurrentFrame = m_pPreviewFrame;
  auto* view = dynamic_cast<CNyxXPreviewView*>(viewClass->CreateObject());
  if (!view) return FALSE;
  view->m_pPreviewState = state;
  view->m_pToolBar = nullptr;
  if (m_pPreviewFrame) {
    RegisterToolBar();
    auto* bar = new CDialogBar;
    if (!bar->Create(m_pPreviewFrame, toolbarId, WS_VISIBLE | CBRS_TOP, AFX_IDW_PREVIEW_BAR)) {
      delete bar;
      // The view must let go of the state before it is deleted, because the caller deletes the
      // state after a FALSE return. The failed view creation below does the same.
      view->m_pPreviewState = nullptr;
      delete view;
      return FALSE;
    }
    // Set only after Create has succeeded: from here on the bar frees itself with its window, so
    // later paths call DestroyWindow and not delete.
    bar->m_bAutoDelete = TRUE;
    view->m_pToolBar = bar;
  }
  CRect rect;
  // Inside a frame the rectangle stays empty, since RecalcLayout sizes the pane under
  // AFX_IDW_PANE_FIRST later. Without a frame the view fills the control's client area.
  if (!m_pPreviewFrame) GetClientRect(&rect);
  CWnd* parent = m_pPreviewFrame ? static_cast<CWnd*>(m_pPreviewFrame) : static_cast<CWnd*>(this);
  if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, rect, parent, AFX_IDW_PANE_FIRST, &context)) {
    view->m_pPreviewState = nullptr;
    if (view->m_pToolBar && view->m_pToolBar->GetSafeHwnd()) view->m_pToolBar->DestroyWindow();
    view->m_pToolBar = nullptr;
    delete view;
    return FALSE;
  }
  // Stored before SetPrintView, because closing the view ends in OnEndPrintPreview, which resets
  // this pointer. Stored afterwards, it could point to a destroyed view.
  m_pPreviewView = view;
  if (!view->SetPrintView(this)) {
    // The view closes itself here and owns the state, so the result is TRUE: FALSE would make
    // PrintPreview delete the state as well.
    view->OnPreviewClose();
    return TRUE;
  }
  if (view->m_pToolBar) {
    // Captions of the bar in the user's language.
    const std::pair<int, const char*> english[] = {{AFX_ID_PREVIEW_PRINT, "Print"},      {AFX_ID_PREVIEW_NEXT, "Next Page"},
                                                   {AFX_ID_PREVIEW_PREV, "Prev Page"},   {AFX_ID_PREVIEW_ZOOMIN, "Zoom In"},
                                                   {AFX_ID_PREVIEW_ZOOMOUT, "Zoom Out"}, {AFX_ID_PREVIEW_CLOSE, "Close"}};
    // Each button's current text is its key, with the English word as the fallback. This works
    // once per bar, as the key is overwritten by the caption.
    for (const auto& [id, text] : english)
      if (CWnd* button = view->m_pToolBar->GetDlgItem(id)) {
        CString key;
        button->GetWindowText(key);
        button->SetWindowText(Tr(key, text));
      }
  }
  if (m_pPreviewFrame) {
    m_pPreviewFrame->SetActiveView(view, TRUE);
    m_pPreviewFrame->RecalcLayout();
    m_pPreviewFrame->UpdateWindow();
    // Gives the buttons their first enabled states at once instead of at the next idle pass. The 1
    // disables buttons that have no handler.
    if (view->m_pToolBar) view->m_pToolBar->SendMessage(WM_IDLEUPDATECMDUI, 1, 0);
  } else {
    view->UpdateWindow();
  }
  return TRUE;
}

// The order matters. Printing ends while the view, and with it dc and info, still exists; then the
// windows go, the view before its frame. The event comes last, when both pointers are null, so a
// host that starts another preview from its handler is not turned away.
void CNyxPrintXCtrl::OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT, CNyxXPreviewView* view) {
  if (view && view->GetControl()) OnEndPrinting(dc, info);
  if (view && view->GetSafeHwnd()) view->DestroyWindow();
  if (m_pPreviewFrame && m_pPreviewFrame->GetSafeHwnd()) m_pPreviewFrame->DestroyWindow();
  m_pPreviewView = nullptr;
  m_pPreviewFrame = nullptr;
  FireEndPrintPreview();
}

void CNyxPrintXCtrl::PrintPreviewFile(LPCSTR fileName, BOOL bPreviewDirect, BOOL bWantFrame) {
  // PrintPreview ignores calls while a view exists, so a running preview has to be closed first.
  if (m_pPreviewView) m_pPreviewView->OnPreviewClose();
  auto* engine = new (std::nothrow) CDOLVControl;
  if (!engine) return;
  bool opened = false;
  try {
    RECT place{0, 0, 1, 1};
    if (engine->Create(place, this, 99)) {
      engine->SetMode(0, 17);
      engine->SetFile(fileName ? fileName : "", 0xFFFF);
      PAN_CtlFileInfo info{};
      engine->GetFile(info);
      // A file counts as opened only if the engine reports a type other than 0. An exception
      // leaves opened at false, and no preview starts.
      opened = info.nType != 0;
    }
  } catch (CDOLVException* e) {
    e->Delete();
  }
  HWND window = engine->GetSafeHwnd();
  // Window handles have 32 significant bits, so narrowing to long loses nothing; PrintPreview
  // widens the value again.
  if (opened && window) PrintPreview((long)(intptr_t)window, 0, bPreviewDirect, bWantFrame);
  // The temporary window stays a child of the control; its wrapper goes.
  if (window && !opened) engine->DestroyWindow();
  else engine->Detach();
  // Detach has separated the wrapper from a window that is still needed, so this delete does not
  // take the window with it.
  delete engine;
}

// ---- the preview view -----------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CNyxXPreviewView, CPreviewView)

BEGIN_MESSAGE_MAP(CNyxXPreviewView, CPreviewView)
  ON_COMMAND(AFX_ID_PREVIEW_PRINT, &CNyxXPreviewView::OnNyxPreviewPrint)
  ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_PRINT, &CNyxXPreviewView::OnUpdateNyxPreviewPrint)
  ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_NUMPAGE, &CNyxXPreviewView::OnUpdateNumPageChange)
END_MESSAGE_MAP()

CNyxXPreviewView::CNyxXPreviewView() = default;

BOOL CNyxXPreviewView::SetPrintView(CNyxPrintXCtrl* control) {
  if (!control) return FALSE;
  // Must be set before the job begins: the Target methods below use m_pCtrl without testing it.
  m_pCtrl = control;
  return BeginPreviewJob();
}

// These four send the framework's preview calls to the control's own print handlers, so that a
// previewed sheet and a printed one are drawn by the same code.
BOOL CNyxXPreviewView::TargetPreparePrinting(CPrintInfo* info) { return m_pCtrl->OnPreparePrinting(info); }
void CNyxXPreviewView::TargetBeginPrinting(CDC* dc, CPrintInfo* info) { m_pCtrl->OnBeginPrinting(dc, info); }
void CNyxXPreviewView::TargetPrepareDC(CDC* dc, CPrintInfo* info) { m_pCtrl->OnPrepareDC(dc, info); }
void CNyxXPreviewView::TargetPrint(CDC* dc, CPrintInfo* info) { m_pCtrl->OnPrint(dc, info); }

bool CNyxXPreviewView::TargetEndPreview(CDC* dc, CPrintInfo* info, POINT point) {
  if (!m_pCtrl) return false;
  // The page last shown goes into the info, which OnEndPrintPreview hands on to OnEndPrinting.
  // That call also destroys this view, so no member may be used after it.
  if (m_pPreviewInfo) m_pPreviewInfo->m_nCurPage = m_nCurrentPage;
  m_pCtrl->OnEndPrintPreview(dc, info, point, this);
  return true;
}

void CNyxXPreviewView::OnPreviewClose() {
  // Closing destroys the view. The control is therefore held in a local, and the module scope
  // depends on the control and not on a member.
  CNyxPrintXCtrl* control = m_pCtrl;
  if (!control) {
    CPreviewView::OnPreviewClose();
    return;
  }
  CAfxModuleScope scope(control->GetModule());
  CPreviewView::OnPreviewClose();
}

void CNyxXPreviewView::OnDraw(CDC* pDC) {
  if (!m_pCtrl) return CPreviewView::OnDraw(pDC);
  CAfxModuleScope scope(m_pCtrl->GetModule());
  CPreviewView::OnDraw(pDC);
}

void CNyxXPreviewView::OnDisplayPageNumber(UINT nPage, UINT nPagesDisplayed) {
  if (!m_pCtrl || !m_pPreviewInfo || !m_pCtrl->m_pPreviewFrame) return;  // without frame the text is dropped
  CString desc = m_pPreviewInfo->m_strPageDesc;
  int line = nPagesDisplayed > 1 ? 1 : 0;
  CString format;
  // m_strPageDesc holds two formats separated by a newline, the first for one page and the second
  // for two. With "Page %u\nPages %u-%u" and two pages from page 3, the second pass picks "Pages
  // %u-%u" and the text becomes "Pages 3-4". If the wanted line is missing, format stays empty and
  // nothing is shown.
  for (int i = 0, start = 0; i <= line; ++i) {
    int end = desc.Find('\n', start);
    if (end < 0) {
      if (i == line) format = desc.Mid(start);
      break;
    }
    if (i == line) format = desc.Mid(start, end - start);
    start = end + 1;
  }
  if (format.IsEmpty()) return;
  char text[80];
  if (line == 0) std::snprintf(text, sizeof text, format, nPage);
  else std::snprintf(text, sizeof text, format, nPage, nPage + nPagesDisplayed - 1);
  m_pCtrl->m_pPreviewFrame->SendMessage(WM_SETMESSAGESTRING, 0, (LPARAM)text);
}

void CNyxXPreviewView::OnNyxPreviewPrint() {
  // The flag blocks a second print command while PrintIt runs, and the update handler below greys
  // the button meanwhile.
  if (m_bPrintBusy || !m_pCtrl) return;
  m_bPrintBusy = TRUE;
  CNyxPrintXCtrl* control = m_pCtrl;
  CAfxModuleScope scope(control->GetModule());
  control->PrintIt(0, 0, TRUE);
  // Has to be reset before the close, since the member no longer exists afterwards.
  m_bPrintBusy = FALSE;
  OnPreviewClose();  // the view is gone afterwards
}

void CNyxXPreviewView::OnUpdateNyxPreviewPrint(CCmdUI* ui) { ui->Enable(!m_bPrintBusy); }

void CNyxXPreviewView::OnUpdateNumPageChange(CCmdUI* ui) {
  // The caption names the layout a click would switch to, so one page gives "Two Page". While
  // zoomed in, the count kept for zooming out decides, not the single page on screen.
  UINT pages = m_nZoomState != ZOOM_OUT ? m_nZoomOutPages : m_nPages;
  ui->SetText(pages == 1 ? Tr("IDS_PRE_TWO", "Two Page") : Tr("IDS_PRE_ONE", "One Page"));
  ui->Enable(m_nZoomState == ZOOM_OUT && m_nMaxPages != 1 && m_pPreviewInfo &&
             (m_pPreviewInfo->GetMaxPage() > 1 || m_nPages > 1));
}

// ---- the preview frame ------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CPreviewFrame, CFrameWnd)

LRESULT CPreviewFrame::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The control has no message loop of its own: the frame's bar takes its
  // states from an idle pass before each message.
  static bool busy = false;
  // The idle pass can itself send messages to this frame. With busy set they go straight to the
  // base class; otherwise each would start another pass without end.
  if (!busy) {
    busy = true;
    CNyxPrintXApp& app = NyxPrintXApp();
    CAfxModuleScope scope(&app);
    // OnIdle updates the command states of the main window, so the frame takes that role for the
    // pass. It is reset afterwards so that the application does not keep a pointer to a frame that
    // may be destroyed.
    app.m_pMainWnd = this;
    app.OnIdle(0);
    app.m_pMainWnd = nullptr;
    busy = false;
  }
  return CFrameWnd::DefWindowProc(message, wParam, lParam);
}
