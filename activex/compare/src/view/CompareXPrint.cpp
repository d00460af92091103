// Printing and print preview of the compare control's view: the print job
// tied to the control's frame, the pane titles of headers and footers, and
// the control's preview view with its ending.
#include "CompareXView.h"

#include <BatchPrint.h>
#include <utf8text.h>
#include <uilang.h>

#include <algorithm>
#include <string>
#include <utility>

namespace nyxcomparex {

namespace {

CString Tr(LPCSTR key) { return CTranslationUtils::sTranslate(key); }

// The bool only carries the lambda: it runs while the module's globals are initialized and
// registers the English texts that Tr looks up later.
const bool kTexts = [] {
  const std::pair<const char*, const char*> texts[] = {
      {"AFX_IDP_FAILED_TO_START_PRINT", "Failed to start the print job."},
      {"AFX_IDS_PRINTONPORT", "on %1"},
      {"AFX_IDS_PRINTTOFILE", "to %1"},
      {"AFX_IDS_PRINTPAGENUM", "Page %1"},
      {"AFX_IDP_COMMAND_FAILURE", "Command failed."},
      {"IDS_COMPARE_PRINT_REFUSED", "The pages could not be set up for printing; nothing was printed."},
  };
  CTranslationUtils::AddEnglishDefaults(texts);
  return true;
}();

// The framework's page description: one page, then several.
constexpr char kPageDescription[] = "Page %u\nPages %u-%u\n";

}  // namespace

// ---- the print job -----------------------------------------------------------------------------

BOOL CComView::OnPreparePrinting(CPrintInfo* info) {
  // The leading :: names the base class, which shares this class's name; without it the call would
  // come straight back here and never end.
  if (!::CComView::OnPreparePrinting(info)) return FALSE;
  if (CCompareXMainFrm* frame = GetFrame()) frame->UpdateStatusPanes(TRUE);
  return TRUE;
}

// The device context may be null: PrintCompare ends the job this way when the file dialog is
// cancelled, before any CDC has been attached.
void CComView::OnEndPrinting(CDC* dc, CPrintInfo* info) {
  ::CComView::OnEndPrinting(dc, info);
  if (CFrameWnd* frame = GetParentFrame()) frame->RecalcLayout();
}

// Runs the whole job in its own page loop instead of the framework's. Returns the number of pages
// printed, and 0 when the user cancels, the job cannot start, a page fails or the first page is
// refused.
int CComView::PrintCompare() {
  (void)kTexts;
  CPrintInfo info;
  CPrintDialog dialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION, this);
  info.m_pPD = &dialog;
  // Must come before the dialog's flags, device context and port name are read, since the
  // preparation works on the dialog through info.m_pPD.
  if (!OnPreparePrinting(&info)) return 0;
  CFrameWnd* frame = GetParentFrame();

  // Printing to a file asks for the file.
  const bool toFile = (dialog.m_pd.Flags & PD_PRINTTOFILE) != 0;
  CString file;
  if (toFile) {
    CFileDialog ask(FALSE, "prn", "Output.prn", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    "Printer Files (*.prn)|*.prn|All Files (*.*)|*.*||", frame);
    ask.m_ofn.lpstrTitle = "Print to File";
    if (ask.DoModal() != IDOK) {
      // Preparation has already succeeded here, so it is balanced by its end, and the dialog's
      // device context, which this function owns, is deleted by hand.
      OnEndPrinting(nullptr, &info);
      if (dialog.m_pd.hDC) ::DeleteDC(dialog.m_pd.hDC);
      return 0;
    }
    file = ask.GetPathName();
  }

  CString title = m_pDocument ? m_pDocument->GetTitle() : CString();
  if (!m_pDocument && frame) frame->GetWindowText(title);
  // At most 31 bytes, with no character cut in two.
  title = title.Left(int(Utf8PrefixLength(title, 31)));
  DOCINFOA doc{};
  doc.cbSize = sizeof doc;
  // DOCINFOA only borrows these pointers, so title and file must stay alive and unchanged until
  // StartDocA has returned.
  doc.lpszDocName = title;
  doc.lpszOutput = toFile ? (LPCSTR)file : nullptr;
  CString port = Tr(toFile ? "AFX_IDS_PRINTTOFILE" : "AFX_IDS_PRINTONPORT");
  // On a printer the port name fills the pattern: with port "LPT1:" the text "on %1" becomes "on
  // LPT1:".
  port.Replace("%1", toFile ? "" : (LPCSTR)dialog.GetPortName());

  HDC printer = dialog.m_pd.hDC;
  CDC dc;
  dc.Attach(printer);
  OnBeginPrinting(&dc, &info);
  ::SetAbortProc(printer, PrintAbortProc);
  if (frame) frame->EnableWindow(FALSE);
  CPrintingDialog progress(frame);
  progress.SetItemText(201, title);
  progress.SetItemText(202, dialog.GetDeviceName());
  progress.SetItemText(203, port);
  // Each way out below this point calls this once. The frame is enabled before the progress window
  // goes, so that Windows can give it the activation back. The job ends while dc still holds the
  // printer, and the handle is detached before it is deleted, or the CDC destructor would delete
  // it again.
  auto finish = [&] {
    if (frame) frame->EnableWindow(TRUE);
    OnEndPrinting(&dc, &info);
    if (progress.GetSafeHwnd()) progress.DestroyWindow();
    dc.Detach();
    ::DeleteDC(printer);
  };
  if (::StartDocA(printer, &doc) <= 0) {
    finish();
    AfxMessageBox(Tr("AFX_IDP_FAILED_TO_START_PRINT"), MB_ICONEXCLAMATION);
    return 0;
  }

  // The wanted range is held within the allowed pages and may run backwards. With pages 1 to 2
  // allowed and 5 to 1 wanted, start is 2, end 1, step -1 and stop 0, so page 2 prints before page
  // 1.
  const int low = int(info.GetMinPage()), high = int(info.GetMaxPage());
  const int start = std::clamp(int(info.GetFromPage()), low, high);
  const int end = std::clamp(int(info.GetToPage()), low, high);
  const int step = end < start ? -1 : 1;
  // 0xFFFF stands for an open end: the loop then relies on m_bContinuePrinting to finish.
  // Otherwise stop lies one step past the last page, so 1 to 3 stops at 4.
  const int stop = end == 0xFFFF ? 0xFFFF : end + step;
  const CString pageFormat = Tr("AFX_IDS_PRINTPAGENUM");
  bool failed = false, refused = false;
  int printed = 0;
  for (int page = start; page != stop; page += step) {
    info.m_nCurPage = UINT(page);
    // Has to run before StartPage, because it may clear m_bContinuePrinting; testing that later
    // would leave a blank page in the job.
    OnPrepareDC(&dc, &info);
    // After at least one printed page this is the normal end of an open range, and EndDoc follows.
    if (!info.m_bContinuePrinting) {
      // Pages the engine refused to lay out print nothing: the job is
      // aborted rather than ended empty.
      refused = failed = printed == 0;
      break;
    }
    // A fresh copy for each page, since Replace uses up the %1 that the next page needs.
    CString number = pageFormat;
    number.Replace("%1", std::to_string(page).c_str());
    progress.SetItemText(204, number);
    // The full printable area in pixels, turned into logical units under the mapping OnPrepareDC
    // has just set. The rectangle's two corners are passed as two points.
    info.m_rectDraw.SetRect(0, 0, ::GetDeviceCaps(printer, HORZRES), ::GetDeviceCaps(printer, VERTRES));
    ::DPtoLP(printer, reinterpret_cast<POINT*>(&info.m_rectDraw), 2);
    if (::StartPage(printer) <= 0) {
      failed = true;
      break;
    }
    OnPrint(&dc, &info);
    // The abort procedure is also asked directly after each page, so a cancel between pages stops
    // the loop; that page is not counted.
    if (::EndPage(printer) <= 0 || !PrintAbortProc(printer, 0)) {
      failed = true;
      break;
    }
    ++printed;
  }
  if (failed) ::AbortDoc(printer);
  else ::EndDoc(printer);
  finish();
  // Shown only after finish, when the progress window is gone and the frame takes input again.
  if (refused) AfxMessageBox(Tr("IDS_COMPARE_PRINT_REFUSED"), MB_ICONEXCLAMATION);
  return failed ? 0 : printed;
}

// ---- pane titles -------------------------------------------------------------------------------

void CComView::GetPaneTitle(int page, char code, CString& out) {
  // Emptied first, so that both early returns leave an empty title and not the caller's old text.
  out.Empty();
  CComDoc* doc = GetDocument();
  if (!doc) return;
  // Any code but 'f' is returned as its own character: 'x' gives "x".
  if (code != 'f') {
    out = CString(code);
    return;
  }
  if (Is3DCompare() && (page == 1 || page == 2) && !Get3DControl()) return;
  // The base must be named here: the override below calls GetPaneTitle, so an unqualified call
  // would recurse without end.
  out = ::CComView::ExpandHeaderCode(page, code);
}

CString CComView::ExpandHeaderCode(int page, char code) {
  CString out;
  GetPaneTitle(page, code, out);
  return out;
}

// ---- preview start and end ---------------------------------------------------------------------

BOOL CComView::StartComparePreview() {
  CCompareXMainFrm* frame = GetFrame();
  if (!frame) return FALSE;
  ::CNyxPreviewView::RegisterToolBar(kPreviewToolBar);
  // DoPrintPreview takes over the state when it returns TRUE, and the preview's end frees it. Only
  // on FALSE does it remain ours to delete.
  auto* state = new CPrintPreviewState;
  frame->m_pPreviewState = state;
  frame->RecalcLayout();
  const BOOL started = DoPrintPreview(kPreviewToolBar, this,
                                      const_cast<CRuntimeClass*>(&CNyxPreviewView::classCNyxPreviewView), state);
  if (!started) {
    delete state;
    AfxMessageBox(Tr("AFX_IDP_COMMAND_FAILURE"), MB_ICONEXCLAMATION);
  } else if (auto* preview = dynamic_cast<CNyxPreviewView*>(frame->GetActiveView())) {
    // The status bar stays while the preview runs (its last pane shows the
    // page numbers, once the preview is the frame's active view).
    HWND status = frame->m_wndStatusBar.GetSafeHwnd();
    const auto& hidden = preview->m_pPreviewState->hiddenBars;
    if (status && std::find(hidden.begin(), hidden.end(), status) != hidden.end()) {
      frame->m_wndStatusBar.ShowWindow(SW_SHOW);
      frame->RecalcLayout();
    }
    // Sends the numbers again now that the bar is visible. The second value is the count of pages
    // shown side by side.
    preview->OnDisplayPageNumber(preview->GetCurrentPage(), preview->m_nPages);
  }
  // The frame knows the state only while the preview starts; cleared on both outcomes, so it never
  // keeps a pointer to a deleted state.
  frame->m_pPreviewState = nullptr;
  return started;
}

void CComView::EndComparePreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewView* preview) {
  // Fetched before the framework's end, which destroys the preview window and with it the way to
  // its frame.
  CFrameWnd* frame = preview ? preview->GetParentFrame() : GetParentFrame();
  // The framework's end: the job, the frame out of preview mode, the view
  // active again, the preview window gone, the layout.
  CView::OnEndPrintPreview(dc, info, point, preview);
  if (frame) {
    frame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
    frame->UpdateWindow();
  }
}

// ---- the preview view --------------------------------------------------------------------------

CObject* CNyxPreviewView::CreateObject() { return new CNyxPreviewView; }
// Written out by hand in place of the MFC macros. DoPrintPreview creates the view through
// CreateObject, and the last entry links to the base class so that IsKindOf works.
const CRuntimeClass CNyxPreviewView::classCNyxPreviewView = {
    "nyxcomparex::CNyxPreviewView", sizeof(CNyxPreviewView), 0xFFFF, &CNyxPreviewView::CreateObject,
    const_cast<CRuntimeClass*>(&CPreviewView::classCPreviewView)};
CRuntimeClass* CNyxPreviewView::GetRuntimeClass() const {
  return const_cast<CRuntimeClass*>(&classCNyxPreviewView);
}

CNyxPreviewView::CNyxPreviewView() = default;
CNyxPreviewView::~CNyxPreviewView() = default;

// MFC searches this map before the base's, so these handlers replace the framework's for the same
// commands; whatever is not listed falls through to CPreviewView.
BEGIN_MESSAGE_MAP(CNyxPreviewView, CPreviewView)
ON_WM_QUERYNEWPALETTE()
ON_WM_LBUTTONDOWN()
ON_COMMAND(AFX_ID_PREVIEW_PRINT, &CNyxPreviewView::OnComparePreviewPrint)
ON_COMMAND(AFX_ID_PREVIEW_CLOSE, &CNyxPreviewView::OnComparePreviewClose)
ON_COMMAND(AFX_ID_PREVIEW_ZOOMIN, &CNyxPreviewView::OnCompareZoomIn)
ON_COMMAND(AFX_ID_PREVIEW_ZOOMOUT, &CNyxPreviewView::OnCompareZoomOut)
END_MESSAGE_MAP()

void CNyxPreviewView::DropCachedPictures() {
  if (auto* view = dynamic_cast<CComView*>(m_pPrintView); view && m_pPreviewInfo && m_pPreviewInfo->m_lpUserData)
    view->ReleasePrintMasks(m_pPreviewInfo);
}

BOOL CNyxPreviewView::SetPrintView(CView* view) {
  // The framework has set m_pOrigView and the toolbar by now. If the original view is of another
  // class, m_pStartView stays null: no page text is sent, and closing merely destroys the window.
  m_pStartView = dynamic_cast<CComView*>(m_pOrigView);
  if (m_pToolBar) CDialogTranslate::TranslateDlg(m_pToolBar, kPreviewToolBar);
  return CPreviewView::SetPrintView(view);
}

BOOL CNyxPreviewView::OnQueryNewPalette() {
  if (!m_pPrintView || !::IsWindow(m_pPrintView->GetSafeHwnd())) return FALSE;
  return (BOOL)m_pPrintView->SendMessage(WM_QUERYNEWPALETTE);
}

void CNyxPreviewView::OnActivateView(BOOL activate, CView* activated, CView* deactivated) {
  CPreviewView::OnActivateView(activate, activated, deactivated);
  if (activate && m_pPrintView && ::IsWindow(m_pPrintView->GetSafeHwnd())) m_pPrintView->SendMessage(WM_QUERYNEWPALETTE);
}

void CNyxPreviewView::OnDisplayPageNumber(UINT page, UINT shown) {
  CFrameWnd* frame = m_pStartView ? m_pStartView->GetParentFrame() : nullptr;
  if (!frame || !m_pPreviewInfo) return;
  CString formats = m_pPreviewInfo->m_strPageDesc.IsEmpty() ? CString(kPageDescription) : m_pPreviewInfo->m_strPageDesc;
  // The description holds two formats divided by a newline. With the default text, page 5 alone
  // gives "Page 5", while two pages from 5 give "Pages 5-6". A description without a newline shows
  // nothing.
  const int cut = formats.Find('\n');
  if (cut < 0) return;
  CString format = shown == 1 ? formats.Left(cut) : formats.Mid(cut + 1);
  if (format.Right(1) == "\n") format = format.Left(format.GetLength() - 1);
  CString text;
  if (shown == 1) text.Format(format, page);
  else text.Format(format, page, page + shown - 1);
  // Sent and not posted, because text dies when this function returns.
  frame->SendMessage(kFrameStatusText, 0, (LPARAM)(LPCSTR)text);
}

void CNyxPreviewView::OnLButtonDown(UINT flags, CPoint point) {
  // The masks belong to the page as drawn so far, so they are released before the base handles the
  // click, which can change the zoom.
  DropCachedPictures();
  CPreviewView::OnLButtonDown(flags, point);
}

void CNyxPreviewView::OnCompareZoomIn() {
  DropCachedPictures();
  OnZoomIn();
}

void CNyxPreviewView::OnCompareZoomOut() {
  DropCachedPictures();
  OnZoomOut();
}

void CNyxPreviewView::OnComparePreviewPrint() {
  if (auto* view = dynamic_cast<CComView*>(m_pPrintView)) {
    // The options were asked when the preview began.
    const int asked = std::exchange(view->m_nShowPrintDialogs, 0);
    view->PrintCompare();
    // Put back before the close, since the preview view may no longer exist afterwards.
    view->m_nShowPrintDialogs = asked;
    OnPreviewClose();
  } else {
    // The framework's print from the preview closes it itself.
    CPreviewView::OnPreviewPrint();
  }
}

void CNyxPreviewView::OnComparePreviewClose() { OnPreviewClose(); }

void CNyxPreviewView::OnPreviewClose() {
  // Ending destroys windows and can lead back here, so a second call must do nothing.
  if (m_bEnding) return;
  m_bEnding = TRUE;
  if (m_pToolBar && ::IsWindow(m_pToolBar->GetSafeHwnd())) m_pToolBar->DestroyWindow();
  m_pToolBar = nullptr;
  // Hands the page last looked at to the view that ends the preview.
  if (m_pPreviewInfo) m_pPreviewInfo->m_nCurPage = m_nCurrentPage;
  if (m_pStartView) m_pStartView->EndComparePreview(m_pPreviewDC, m_pPreviewInfo, POINT{0, 0}, this);
  else DestroyWindow();
}

}  // namespace nyxcomparex
