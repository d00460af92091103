// The main view's printing: the print command and its enabling, the saved
// printer of [NyxPrintOptions], the print loop (print to a file the profile
// names, page range, skipped pages, the progress window), batch printing in
// a shared document window, and the least print pipeline the loop drives:
// each page drawn by the engine fitted into the printable area.
#include <BatchPrint.h>
#include <DOLVException.h>
#include <IPanApp.h>
#include <NyxView.h>
#include <NyxViewFile.h>
#include <afxdlgs.h>
#include <printutils.h>
#include <uilang.h>
#include <winspool.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr char kPrintSection[] = "NyxPrintOptions";
constexpr DWORD kNoOwnPrintFlag = 0x20000000;

CString Tr(LPCSTR key, LPCSTR english) { return CTranslationUtils::sTranslate(key, english); }

// The device name of the application's printer settings (its names record),
// else the default printer's.
CString DeviceName(CWinApp* app) {
  if (app && app->m_hDevNames) {
    if (auto* names = static_cast<const BYTE*>(::GlobalLock(app->m_hDevNames))) {
      WORD offset = reinterpret_cast<const WORD*>(names)[1];
      CString device = reinterpret_cast<const char*>(names + offset);
      ::GlobalUnlock(app->m_hDevNames);
      if (!device.IsEmpty()) return device;
    }
  }
  char name[CCHDEVICENAME + 64] = {};
  DWORD size = sizeof name;
  return ::GetDefaultPrinterA(name, &size) ? CString(name) : CString();
}

// A menu holds the command somewhere in its popups.
bool MenuHolds(HMENU menu, UINT id) {
  if (!menu) return false;
  int n = ::GetMenuItemCount(menu);
  for (int i = 0; i < n; ++i) {
    if (::GetMenuItemID(menu, i) == id) return true;
    if (HMENU sub = ::GetSubMenu(menu, i); sub && MenuHolds(sub, id)) return true;
  }
  return false;
}

}  // namespace

// ---- enabling ---------------------------------------------------------------------------------

BOOL CNyxView::PrintTestsPass(UINT id) {
  IPanApp* app = GetPanApp();
  if (!IsCommandAllowed(id) || IsControlBusy() || NyxGetViewFileHooks()->IsEmbedded(this)) return FALSE;
  if (m_fileInfo.nType == 0) return FALSE;
  if (app && (!app->IsCommandEnabled(id) || app->IsFeatureDisabled("Print"))) return FALSE;
  // A document in the outside PDF viewer prints as the viewer permits; there
  // is no such viewer in this build.
  if (IsPdfViewerMode()) return FALSE;
  return MenuHolds(app ? app->GetMainMenuHandle() : nullptr, id);
}

void CNyxView::OnUpdateFilePrint(CCmdUI* ui) {
  BOOL on = PrintTestsPass(ID_FILE_PRINT);
  if (on && (m_fileInfo.dwHints & kNoOwnPrintFlag)) on = m_bBatchPrint;
  ui->Enable(on);
}

void CNyxView::OnUpdateFilePrintPreview(CCmdUI* ui) {
  BOOL on = PrintTestsPass(ID_FILE_PRINT_PREVIEW) && !(m_fileInfo.dwHints & kNoOwnPrintFlag) &&
            IsCommandEnabled(&CNyxView::OnUpdateFilePrint, ID_FILE_PRINT);
  ui->Enable(on);
}

// ---- the print command ------------------------------------------------------------------------

void CNyxView::OnFilePrint() { RunPrintCommand(ID_FILE_PRINT); }
void CNyxView::OnFilePrintDirect() { RunPrintCommand(ID_FILE_PRINT_DIRECT); }

void CNyxView::RunPrintCommand(UINT id) {
  if (!m_bBatchPrint && !IsCommandEnabled(&CNyxView::OnUpdateFilePrint, ID_FILE_PRINT)) return;
  CStringList batch;
  GetBatchPrintList(batch);
  if ((m_fileInfo.dwHints & kNoOwnPrintFlag) && !(m_bBatchPrint && !batch.IsEmpty())) return;
  ApplySavedPrinter();
  INyxViewFileHooks* hooks = NyxGetViewFileHooks();
  m_nSavedModeToolbars = hooks->ShowModeToolbars(0);
  bool prepareOnly = m_bBatchPrint && !batch.IsEmpty();
  m_nPrintCommand = id;
  BOOL done = PrintDocument(prepareOnly);
  m_nPrintCommand = 0;
  if (done && prepareOnly) {
    ClearBatchPrintList();
    PrintBatchFiles(batch);
    hooks->ShowModeToolbars(m_nSavedModeToolbars);
  } else if (!done && IsEcad2DView()) {
    UpdateLayerSetCombo(this);
  }
}

void CNyxView::ApplySavedPrinter() {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  CPrintUtils printer(&app->m_hDevMode, &app->m_hDevNames);
  CString wanted = app->GetProfileString(kPrintSection, "PrinterName", "");
  if (!wanted.IsEmpty() && wanted != DeviceName(app)) printer.SetPrinterDevice(wanted);
  if (!app->m_hDevMode) {
    // The default printer's settings, made on first use.
    printer.SetPrinterOrientation(printer.GetPrinterOrientation() ? printer.GetPrinterOrientation() : DMORIENT_PORTRAIT);
  }
  auto* dm = app->m_hDevMode ? static_cast<DEVMODEA*>(::GlobalLock(app->m_hDevMode)) : nullptr;
  if (!dm) return;
  CString form = app->GetProfileString(kPrintSection, "PaperFormName", "");
  if (dm->dmFormName[0] && !form.IsEmpty()) {
    std::strncpy(reinterpret_cast<char*>(dm->dmFormName), form, sizeof dm->dmFormName - 1);
    dm->dmFormName[sizeof dm->dmFormName - 1] = 0;
  }
  int paper = app->GetProfileInt(kPrintSection, "PaperSize", -1);
  int orientation = app->GetProfileInt(kPrintSection, "Orientation", -1);
  if (paper != -1) {
    dm->dmPaperSize = (short)paper;
    dm->dmFields |= DM_PAPERSIZE;
  }
  if (orientation != -1) {
    dm->dmOrientation = (short)orientation;
    dm->dmFields |= DM_ORIENTATION;
  }
  ::GlobalUnlock(app->m_hDevMode);
}

BOOL CNyxView::PrintDocument(BOOL prepareOnly) {
  CWinApp* app = AfxGetApp();
  CDOLVControl* control = GetViewControl();
  INyxViewFileHooks* hooks = NyxGetViewFileHooks();
  if (control && control->GetSafeHwnd()) ::SendMessage(control->GetSafeHwnd(), 1038, 0, 0);
  CString outputFile = app ? app->GetProfileString(kPrintSection, "OUTPUTFILE", "") : CString();

  CPrintInfo info;
  CPrintDialog dialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION, this);
  info.m_pPD = &dialog;
  info.m_bDirect = m_nPrintCommand == ID_FILE_PRINT_DIRECT;
  if (!OnPreparePrinting(&info)) return FALSE;
  if (prepareOnly) return TRUE;

  // The print job's file: the one the profile names, else asked for.
  CString printFile;
  bool toFile = (dialog.m_pd.Flags & PD_PRINTTOFILE) != 0;
  if (toFile) {
    if (outputFile.IsEmpty()) {
      CFileDialog ask(FALSE, Tr("IDS_PRINT_FILE_EXT", "prn"), Tr("IDS_PRINT_FILE_NAME", "Output.prn"),
                      OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                      Tr("IDS_PRINT_FILE_FILTER", "Printer Files (*.prn)|*.prn|All Files (*.*)|*.*||"), this);
      ask.m_ofn.lpstrTitle = "Print to File";
      if (ask.DoModal() != IDOK) {
        if (info.m_pPD->m_pd.hDC) ::DeleteDC(info.m_pPD->m_pd.hDC);
        hooks->ShowModeToolbars(m_nSavedModeToolbars);
        return FALSE;
      }
      printFile = ask.GetPathName();
    } else {
      printFile = outputFile;
    }
  }
  HDC printerDC = dialog.m_pd.hDC;
  CString title = GetDocument() ? GetDocument()->GetTitle() : CString();
  if (title.IsEmpty() && GetParentFrame()) GetParentFrame()->GetWindowText(title);
  title = title.Left(31);
  DOCINFOA doc{};
  doc.cbSize = sizeof doc;
  doc.lpszDocName = title;
  doc.lpszOutput = toFile ? (LPCSTR)printFile : nullptr;
  CString where = toFile ? Tr("AFX_IDS_PRINTTOFILE", "to %1").Mid(0) : Tr("AFX_IDS_PRINTONPORT", "on %1");
  where.Replace("%1", toFile ? (LPCSTR)printFile : (LPCSTR)dialog.GetPortName());

  CDC dc;
  dc.Attach(printerDC);
  OnBeginPrinting(&dc, &info);
  ::SetAbortProc(printerDC, PrintAbortProc);
  CWnd* main = AfxGetMainWnd();
  if (main) main->EnableWindow(FALSE);
  CPrintingDialog progress(main);
  progress.SetItemText(201, title);
  progress.SetItemText(202, dialog.GetDeviceName());
  progress.SetItemText(203, where);
  auto finish = [&] {
    if (main) main->EnableWindow(TRUE);
    OnEndPrinting(&dc, &info);
    hooks->ShowModeToolbars(m_nSavedModeToolbars);
    if (progress.GetSafeHwnd()) progress.DestroyWindow();
  };
  if (::StartDocA(printerDC, &doc) <= 0) {
    finish();
    dc.Detach();
    ::DeleteDC(printerDC);
    AfxMessageBox(Tr("AFX_IDP_FAILED_TO_START_PRINT", "Failed to start the print job."), MB_ICONEXCLAMATION);
    return FALSE;
  }
  UINT lowest = info.GetMinPage(), highest = info.GetMaxPage();
  UINT from = std::clamp(info.GetFromPage(), lowest, highest), to = std::clamp(info.GetToPage(), lowest, highest);
  int step = to < from ? -1 : 1;
  bool failed = false;
  int docType = GetViewDocument() ? GetViewDocument()->GetDocType() : 0;
  for (info.m_nCurPage = from; info.m_nCurPage != to + step && (to != 0xFFFF || info.m_nCurPage != 0xFFFF);
       info.m_nCurPage += step) {
    OnPrepareDC(&dc, &info);
    if (!info.m_bContinuePrinting) break;
    if ((m_fileInfo.nType == 2 || m_fileInfo.nType == 4) && docType != 3 && docType != 7 && control) {
      PAN_CtlPageInfo page{};
      try {
        control->GetPageInfo(page, info.m_nCurPage);
      } catch (CDOLVException*) {
      }
      if (page.nReserved != 0) continue;  // not to be printed
    }
    CString text = Tr("AFX_IDS_PRINTPAGENUM", "Page %1");
    text.Replace("%1", std::to_string(info.m_nCurPage).c_str());
    progress.SetItemText(204, text);
    info.m_rectDraw.SetRect(0, 0, ::GetDeviceCaps(printerDC, HORZRES), ::GetDeviceCaps(printerDC, VERTRES));
    ::DPtoLP(printerDC, reinterpret_cast<POINT*>(&info.m_rectDraw), 2);
    if (::StartPage(printerDC) <= 0) {
      failed = true;
      break;
    }
    OnPrepareDC(&dc, &info);
    OnPrint(&dc, &info);
    if (::EndPage(printerDC) <= 0 || IsPrintAborted()) {
      failed = true;
      break;
    }
  }
  if (failed) ::AbortDoc(printerDC);
  else ::EndDoc(printerDC);
  finish();
  dc.Detach();
  ::DeleteDC(printerDC);
  if (!outputFile.IsEmpty() && app) app->WriteProfileString(kPrintSection, "OUTPUTFILE", nullptr);
  return TRUE;
}

void CNyxView::PrintBatchFiles(const CStringList& list) {
  if (list.IsEmpty()) return;
  INyxViewFileHooks* hooks = NyxGetViewFileHooks();
  CMDIFrameWnd* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  CMDIChildWnd* remembered = main ? main->MDIGetActive() : nullptr;
  CDocument* shared = nullptr;
  for (POSITION p = list.GetHeadPosition(); p;) {
    CString path = list.GetNext(p);
    CNyxView* view = nullptr;
    CPtrList documents;
    hooks->GetOpenViewDocuments(documents);
    for (POSITION d = documents.GetHeadPosition(); d && !view;) {
      auto* doc = static_cast<CDocument*>(documents.GetNext(d));
      auto* viewDoc = dynamic_cast<INyxViewDocument*>(doc);
      if (!viewDoc || doc == shared || viewDoc->GetFilePath() != path) continue;
      for (POSITION v = doc->GetFirstViewPosition(); v && !view;) view = dynamic_cast<CNyxView*>(doc->GetNextView(v));
    }
    if (!view) {
      if (!shared) shared = hooks->NewBatchDocument();
      if (!shared || !shared->OnOpenDocument(path)) continue;
      for (POSITION v = shared->GetFirstViewPosition(); v && !view;) view = dynamic_cast<CNyxView*>(shared->GetNextView(v));
      if (!view) continue;
      view->RefreshFileInfo();
    }
    if (CFrameWnd* frame = view->GetParentFrame(); frame && main)
      main->SendMessage(WM_MDIACTIVATE, (WPARAM)frame->GetSafeHwnd(), 0);
    BOOL batch = view->m_bBatchPrint;
    int dialog = view->m_nPrintDialog;
    view->m_bBatchPrint = TRUE;
    view->m_nPrintDialog = 0;
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    view->m_bBatchPrint = batch;
    view->m_nPrintDialog = dialog;
  }
  if (shared) shared->OnCloseDocument();
  if (remembered && main && ::IsWindow(remembered->GetSafeHwnd()))
    main->SendMessage(WM_MDIACTIVATE, (WPARAM)remembered->GetSafeHwnd(), 0);
}

// ---- the print pipeline -----------------------------------------------------------------------

BOOL CNyxView::OnPreparePrinting(CPrintInfo* info) {
  CDOLVControl* control = GetViewControl();
  CWinApp* app = AfxGetApp();
  int pages = 1;
  try {
    if (control && control->GetSafeHwnd()) pages = std::max(1, control->GetNumPages());
  } catch (CDOLVException*) {
  }
  info->SetMinPage(1);
  info->SetMaxPage((UINT)pages);
  int current = control && control->GetSafeHwnd() ? (int)control->GetPage() : 1;
  int which = app ? app->GetProfileInt(kPrintSection, "Pages", 0) : 0;
  if (which == 1) {
    info->m_nFromPage = info->m_nToPage = (UINT)current;
  } else if (which == 2) {
    int from = app->GetProfileInt(kPrintSection, "FromPage", 1), to = app->GetProfileInt(kPrintSection, "ToPage", -1);
    info->m_nFromPage = (UINT)std::max(from, 1);
    info->m_nToPage = to < 0 ? (UINT)pages : (UINT)to;
  }
  CPrintDialog* dialog = info->m_pPD;
  CString device = DeviceName(app);
  dialog->m_strDeviceName = device;
  dialog->m_strPortName = "FILE:";
  if (app) {
    CString file = app->GetProfileString(kPrintSection, "OUTPUTFILE", "");
    if (!file.IsEmpty()) dialog->m_pd.Flags |= PD_PRINTTOFILE;
  }
  dialog->m_pd.nFromPage = (WORD)info->GetFromPage();
  dialog->m_pd.nToPage = (WORD)info->GetToPage();
  if (m_nPrintDialog && !info->m_bDirect && !m_bBatchPrint) {
    if (dialog->DoModal() != IDOK) {
      NyxGetViewFileHooks()->ShowModeToolbars(m_nSavedModeToolbars);
      return FALSE;
    }
    if (dialog->PrintRange()) {
      info->m_nFromPage = dialog->m_pd.nFromPage;
      info->m_nToPage = dialog->m_pd.nToPage;
    }
  }
  DEVMODEA* dm = app && app->m_hDevMode ? static_cast<DEVMODEA*>(::GlobalLock(app->m_hDevMode)) : nullptr;
  HDC dc = device.IsEmpty() ? nullptr : ::CreateDCA(nullptr, dialog->m_strDeviceName, nullptr, dm);
  if (dm) ::GlobalUnlock(app->m_hDevMode);
  if (!dc) {
    AfxMessageBox(Tr("AFX_IDP_FAILED_TO_START_PRINT", "Failed to start the print job."), MB_ICONEXCLAMATION);
    NyxGetViewFileHooks()->ShowModeToolbars(m_nSavedModeToolbars);
    return FALSE;
  }
  dialog->m_pd.hDC = dc;
  return TRUE;
}

void CNyxView::OnBeginPrinting(CDC*, CPrintInfo*) {
  CDOLVControl* control = GetViewControl();
  m_nPageBeforePrint = control && control->GetSafeHwnd() ? (int)control->GetPage() : 0;
}

void CNyxView::OnPrepareDC(CDC* dc, CPrintInfo* info) {
  CBaseRegView::OnPrepareDC(dc, info);
  if (!info || !dc) return;
  CDOLVControl* control = GetViewControl();
  try {
    if (control && control->GetSafeHwnd() && (int)control->GetPage() != (int)info->m_nCurPage)
      control->SetPage(info->m_nCurPage, FALSE);
  } catch (CDOLVException*) {
    info->m_bContinuePrinting = FALSE;
  }
}

void CNyxView::OnPrint(CDC* dc, CPrintInfo* info) {
  CDOLVControl* control = GetViewControl();
  if (!dc || !info || !control || !control->GetSafeHwnd()) return;
  try {
    tagPAN_Rect page{};
    control->GetPageSize(page, info->m_nCurPage);
    double w = std::fabs(page.max.x - page.min.x), h = std::fabs(page.max.y - page.min.y);
    CRect area = info->m_rectDraw;
    if (w <= 0 || h <= 0 || area.Width() <= 0 || area.Height() <= 0) return;
    // The whole page, as large as the printable area allows.
    double scale = std::min(area.Width() / w, area.Height() / h);
    int dw = (int)std::lround(w * scale), dh = (int)std::lround(h * scale);
    PAN_CtlRenderOptions render{};
    render.hDC = dc->GetSafeHdc();
    render.Range = page;
    render.rcDest = {area.left + (area.Width() - dw) / 2, area.top + (area.Height() - dh) / 2, 0, 0};
    render.rcDest.right = render.rcDest.left + dw;
    render.rcDest.bottom = render.rcDest.top + dh;
    control->RenderOntoDC(render);
  } catch (CDOLVException*) {
    info->m_bContinuePrinting = FALSE;
  }
}

void CNyxView::OnEndPrinting(CDC*, CPrintInfo*) {
  CDOLVControl* control = GetViewControl();
  try {
    if (m_nPageBeforePrint > 0 && control && control->GetSafeHwnd() && (int)control->GetPage() != m_nPageBeforePrint)
      control->SetPage((UINT)m_nPageBeforePrint, FALSE);
  } catch (CDOLVException*) {
  }
  m_nPageBeforePrint = 0;
}
