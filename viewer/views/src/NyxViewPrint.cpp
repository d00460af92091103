// The main view's printing: the print command and its enabling, the saved
// printer of [NyxPrintOptions], the print loop (print to a file the profile
// names, page range, skipped pages, the progress window), batch printing in
// a shared document window, and the least print pipeline the loop drives:
// each page drawn by the engine fitted into the printable area.
#include <DOLVPDFControl.h>
#include <BatchPrint.h>
#include <NyxPrintJob.h>
#include <NyxViewInput.h>
#include <PrintDC.h>
#include <PrintOptionsDlg.h>
#include <PrintRecords.h>
#include <PrintMarginsDlg.h>
#include <PrintStampDlg.h>
#include <PrintTextPages.h>
#include <PrintPensDlg.h>
#include <DOLVException.h>
#include <IPanApp.h>
#include <NyxView.h>
#include <ViewHelpers.h>
#include <Overlays.h>
#include <NyxViewFile.h>
#include <afxdlgs.h>
#include <baseio.h>
#include <printutils.h>
#include <uilang.h>
#include <winspool.h>
#include <gdi/gdiextra.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr char kPrintSection[] = "NyxPrintOptions";
// A file with this hint cannot be printed from its own view: preview stays off, and the print
// command works only in batch mode with a filled batch list.
constexpr DWORD kNoOwnPrintFlag = 0x20000000;
constexpr DWORD kDisablePrintToFile = 0x00080000;  // PD_DISABLEPRINTTOFILE

CString Tr(LPCSTR key, LPCSTR english) { return CTranslationUtils::sTranslate(key, english); }

// The device name of the application's printer settings (its names record),
// else the default printer's.
// A menu holds the command somewhere in its popups.
bool MenuHolds(HMENU menu, UINT id) {
  // Ends the recursion, and also answers for a caller that has no menu at all.
  if (!menu) return false;
  int n = ::GetMenuItemCount(menu);
  for (int i = 0; i < n; ++i) {
    // GetMenuItemID gives -1 for an entry that opens a popup, so such an entry is searched through
    // its submenu below.
    if (::GetMenuItemID(menu, i) == id) return true;
    if (HMENU sub = ::GetSubMenu(menu, i); sub && MenuHolds(sub, id)) return true;
  }
  return false;
}

}  // namespace

namespace {

// The failures of print jobs while a caller gathers them.
struct PrintFailures {
  bool gathering = false;
  CString why;
};
// One record for the whole process, made on first use and shared by the reporting function and the
// two functions through which callers gather and take the reasons.
PrintFailures& Failures() {
  static PrintFailures f;
  return f;
}

// A print job that failed: its reason to the caller gathering failures,
// else the message box.
void ReportPrintFailure(const char* what) {
  // The reason kept by the print layer is preferred; the caller's words stand in only when there
  // is none. The message box shows a general text and leaves the reason out.
  CString why = GdiLastPrintFailure();
  if (why.IsEmpty()) why = what;
  PrintFailures& f = Failures();
  if (!f.gathering) {
    AfxMessageBox(Tr("AFX_IDP_FAILED_TO_START_PRINT", "Failed to start the print job."), MB_ICONEXCLAMATION);
    return;
  }
  // Reasons are joined with "; ". The search is for a substring, so ten files failing for the same
  // reason leave one entry, and a reason already contained in a longer one is not added.
  if (f.why.Find(why) < 0) f.why += (f.why.IsEmpty() ? "" : "; ") + why;
}

}  // namespace

// Switching on starts with an empty text. Switching off keeps what was gathered, so the reasons
// can still be taken afterwards.
void NyxGatherPrintFailures(bool on) {
  Failures().gathering = on;
  if (on) Failures().why.Empty();
}

// Hands the text over and empties it, so a second call returns nothing until another failure is
// gathered.
CString NyxTakePrintFailures() {
  CString why = Failures().why;
  Failures().why.Empty();
  return why;
}

// ---- enabling ---------------------------------------------------------------------------------

BOOL CNyxView::PrintTestsPass(UINT id) {
  IPanApp* app = GetPanApp();
  if (!IsCommandAllowed(id) || IsControlBusy() || NyxGetViewFileHooks()->IsEmbedded(this)) return FALSE;
  // File type 0 keeps printing off whatever the application and the menu say.
  if (m_fileInfo.nType == 0) return FALSE;
  if (app && (!app->IsCommandEnabled(id) || app->IsFeatureDisabled("Print"))) return FALSE;
  // A document in the PDF viewer prints as the document permits (bit 4).
  if (IsPdfViewerMode()) {
    // If the control is not the PDF one, its permissions cannot be read, and printing is refused
    // instead of allowed.
    auto* pdf = dynamic_cast<CDOLVPDFControl*>(GetViewControl());
    if (!pdf || !(pdf->GetPDFPermissions() & 0x4)) return FALSE;
  }
  // A command that is missing from the main menu stays disabled. Without an application there is
  // no menu to search, so the answer is then FALSE too.
  return MenuHolds(app ? app->GetMainMenuHandle() : nullptr, id);
}

void CNyxView::OnUpdateFilePrint(CCmdUI* ui) {
  BOOL on = PrintTestsPass(ID_FILE_PRINT);
  if (on && (m_fileInfo.dwHints & kNoOwnPrintFlag)) on = m_bBatchPrint;
  ui->Enable(on);
}

void CNyxView::OnUpdateFilePrintPreview(CCmdUI* ui) {
  // Preview asks more than printing does: its own tests, the print command being enabled as well,
  // and no kNoOwnPrintFlag, which batch mode does not lift here.
  BOOL on = PrintTestsPass(ID_FILE_PRINT_PREVIEW) && !(m_fileInfo.dwHints & kNoOwnPrintFlag) &&
            IsCommandEnabled(&CNyxView::OnUpdateFilePrint, ID_FILE_PRINT);
  ui->Enable(on);
}

// ---- the print command ------------------------------------------------------------------------

void CNyxView::OnFilePrint() { RunPrintCommand(ID_FILE_PRINT); }
// Differs from the plain command only by its id, which PrintDocument turns into m_bDirect so that
// the options sheet is not shown.
void CNyxView::OnFilePrintDirect() { RunPrintCommand(ID_FILE_PRINT_DIRECT); }

// An ordinary print sends this view's document. In batch mode with a filled list, PrintDocument
// only takes and saves the settings, and PrintBatchFiles then sends the print command to a view of
// each file, which comes back through this method.
void CNyxView::RunPrintCommand(UINT id) {
  // Batch mode skips the enabling test, which would otherwise look at the menu and at the state of
  // this view.
  if (!m_bBatchPrint && !IsCommandEnabled(&CNyxView::OnUpdateFilePrint, ID_FILE_PRINT)) return;
  CStringList batch;
  GetBatchPrintList(batch);
  if ((m_fileInfo.dwHints & kNoOwnPrintFlag) && !(m_bBatchPrint && !batch.IsEmpty())) return;
  ApplySavedPrinter();
  INyxViewFileHooks* hooks = NyxGetViewFileHooks();
  // The returned value is kept in the view because the ways out, here, in OnPreparePrinting and in
  // PrintDocument, hand it back to restore the toolbars.
  m_nSavedModeToolbars = hooks->ShowModeToolbars(0);
  bool prepareOnly = m_bBatchPrint && !batch.IsEmpty();
  // Set only while PrintDocument runs, so a later print is not taken for a direct one.
  m_nPrintCommand = id;
  BOOL done = PrintDocument(prepareOnly);
  m_nPrintCommand = 0;
  if (done && prepareOnly) {
    // Emptied before the files are printed: this view may itself show one of them, and a list
    // still filled would send it down the prepare-only path again. The local copy carries the
    // names.
    ClearBatchPrintList();
    PrintBatchFiles(batch);
    hooks->ShowModeToolbars(m_nSavedModeToolbars);
  } else if (!done && IsEcad2DView()) {
    // A print given up during preparation does not reach OnEndPrinting, so the layer combo is
    // refreshed here.
    UpdateLayerSetCombo(this);
  }
}

// Brings the saved printer, paper and orientation into the application's DEVMODE. It has to run
// before PrintDocument, since OnPreparePrinting creates the printer DC from that DEVMODE.
void CNyxView::ApplySavedPrinter() {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  CPrintUtils printer(&app->m_hDevMode, &app->m_hDevNames);
  CString wanted = app->GetProfileString(kPrintSection, "PrinterName", "");
  if (!wanted.IsEmpty() && wanted != GetCurrentPrinterName(app)) printer.SetPrinterDevice(wanted);
  if (!app->m_hDevMode) {
    // The default printer's settings, made on first use.
    printer.SetPrinterOrientation(printer.GetPrinterOrientation() ? printer.GetPrinterOrientation() : DMORIENT_PORTRAIT);
  }
  auto* dm = app->m_hDevMode ? static_cast<DEVMODEA*>(::GlobalLock(app->m_hDevMode)) : nullptr;
  if (!dm) return;
  CString form = app->GetProfileString(kPrintSection, "PaperFormName", "");
  if (dm->dmFormName[0] && !form.IsEmpty()) {
    std::strncpy(reinterpret_cast<char*>(dm->dmFormName), form, sizeof dm->dmFormName - 1);
    // strncpy adds no terminator when the name fills the buffer, so the last byte is set by hand;
    // a longer form name is cut to fit.
    dm->dmFormName[sizeof dm->dmFormName - 1] = 0;
  }
  // -1 stands for a value that was not saved, and the DEVMODE then keeps its own.
  int paper = app->GetProfileInt(kPrintSection, "PaperSize", -1);
  int orientation = app->GetProfileInt(kPrintSection, "Orientation", -1);
  if (paper != -1) {
    dm->dmPaperSize = (short)paper;
    // A driver heeds a DEVMODE member only when its bit in dmFields is set. OnPreparePrinting also
    // tests the orientation bit before it records the orientation.
    dm->dmFields |= DM_PAPERSIZE;
  }
  if (orientation != -1) {
    dm->dmOrientation = (short)orientation;
    dm->dmFields |= DM_ORIENTATION;
  }
  ::GlobalUnlock(app->m_hDevMode);
}

// Drives the job itself in the usual MFC order: OnPreparePrinting, OnBeginPrinting, then
// OnPrepareDC and OnPrint for each sheet, and OnEndPrinting. With prepareOnly it stops after the
// first step, before any spooler job exists.
BOOL CNyxView::PrintDocument(BOOL prepareOnly) {
  CWinApp* app = AfxGetApp();
  CDOLVControl* control = GetViewControl();
  INyxViewFileHooks* hooks = NyxGetViewFileHooks();
  // The control's window is brought up to date; one with nothing left to
  // paint is not painted again for the print.
  if (control) control->PaintPending();
  // Read before the preparation, where a name in this entry also sets PD_PRINTTOFILE. The entry is
  // removed at the end of the job.
  CString outputFile = app ? app->GetProfileString(kPrintSection, "OUTPUTFILE", "") : CString();

  CPrintInfo info;
  // This dialog is not run here. It carries the flags, the DC and the device settings that
  // OnPreparePrinting fills in.
  CPrintDialog dialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION, this);
  info.m_pPD = &dialog;
  info.m_bDirect = m_nPrintCommand == ID_FILE_PRINT_DIRECT;
  if (!OnPreparePrinting(&info)) return FALSE;
  if (prepareOnly) {
    // The settings are saved; each file of the batch makes its own job.
    delete PrintJob(&info);
    info.m_lpUserData = nullptr;
    // OnPreparePrinting created this DC for a job that will not be started, so it is released
    // here.
    if (dialog.m_pd.hDC) ::DeleteDC(dialog.m_pd.hDC);
    dialog.m_pd.hDC = nullptr;
    return TRUE;
  }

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
  // The job's name as the spooler lists it: 31 characters at most, cut
  // between characters (a cut inside one would leave the job's PDF empty).
  int cut = 0;
  // Each round steps over one UTF-8 character: its first byte, then the bytes of the form
  // 10xxxxxx. The two bytes C3 A9 count as one character, so a title of 40 such letters is cut at
  // byte 62, after 31 letters.
  for (int chars = 0; cut < title.GetLength() && chars < 31; ++chars) {
    ++cut;
    while (cut < title.GetLength() && (static_cast<unsigned char>(title[cut]) & 0xC0) == 0x80) ++cut;
  }
  title = title.Left(cut);
  DOCINFOA doc{};
  doc.cbSize = sizeof doc;
  doc.lpszDocName = title;
  doc.lpszOutput = toFile ? (LPCSTR)printFile : nullptr;
  CString where = toFile ? Tr("AFX_IDS_PRINTTOFILE", "to %1").Mid(0) : Tr("AFX_IDS_PRINTONPORT", "on %1");
  where.Replace("%1", toFile ? (LPCSTR)printFile : (LPCSTR)dialog.GetPortName());

  CDC dc;
  // The CDC only borrows the handle. It is detached before DeleteDC on both ways out, as its
  // destructor would otherwise delete the handle a second time.
  dc.Attach(printerDC);
  OnBeginPrinting(&dc, &info);
  ::SetAbortProc(printerDC, PrintAbortProc);
  CWnd* main = AfxGetMainWnd();
  // Keeps the user from giving the main window commands that would change the document while its
  // pages are printed.
  if (main) main->EnableWindow(FALSE);
  CPrintingDialog progress(main);
  progress.SetItemText(201, title);
  progress.SetItemText(202, dialog.GetDeviceName());
  progress.SetItemText(203, where);
  // Needed even when the job does not start, since OnBeginPrinting has already changed the view.
  // The main window is enabled before the progress window goes, or Windows could activate another
  // program's window. OnEndPrinting deletes the job, so nothing may use it after this call.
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
    ReportPrintFailure("the print job did not start");
    return FALSE;
  }
  // Sheets are counted from 1 until the job runs out of pages; the job
  // lowers the last sheet once it knows every page's sheets.
  bool failed = false;
  int docType = GetViewDocument() ? GetViewDocument()->GetDocType() : 0;
  // The copies the printer settings ask for, each whole, one after the
  // other: the printer writes what it is sent once.
  int copies = std::max<int>(1, dialog.m_pd.nCopies);
  if (auto* mode = dialog.m_pd.hDevMode ? static_cast<DEVMODEA*>(::GlobalLock(dialog.m_pd.hDevMode)) : nullptr) {
    // A positive count marked valid in the DEVMODE wins over the dialog's: with nCopies 1 and
    // dmCopies 3, three copies are sent, and a document of two pages comes out as 1, 2, 1, 2, 1,
    // 2.
    if ((mode->dmFields & DM_COPIES) && mode->dmCopies > 0) copies = mode->dmCopies;
    ::GlobalUnlock(dialog.m_pd.hDevMode);
  }
  copies = std::clamp(copies, 1, 999);
  for (int copy = 0; copy < copies && !failed; ++copy) {
    // OnPrepareDC cleared this at the end of the previous copy, so without the reset the next copy
    // would stop at its first sheet.
    info.m_bContinuePrinting = TRUE;
    for (info.m_nCurPage = std::max(1u, info.GetFromPage()); info.m_nCurPage <= info.GetMaxPage(); ++info.m_nCurPage) {
      OnPrepareDC(&dc, &info);
      // Only OnPrepareDC finds out whether this sheet exists. The test stands before StartPage so
      // that no blank sheet follows the last one.
      if (!info.m_bContinuePrinting) break;
      CUserData* job = PrintJob(&info);
      int inPage = 0;
      // The job counts sheets from 0 and m_nCurPage from 1, so the third sheet is asked for as 2.
      // A sheet beyond the pages, such as one of notes, maps to -1 and passes by the page test
      // below.
      int page = job ? job->MapSheetToPage((int)info.m_nCurPage - 1, inPage) : (int)info.m_nCurPage;
      if ((m_fileInfo.nType == 2 || m_fileInfo.nType == 4) && docType != 3 && docType != 7 && control && page > 0) {
        PAN_CtlPageInfo pageInfo{};
        try {
          control->GetPageInfo(pageInfo, (UINT)page);
        } catch (CDOLVException* e) {
          LogDOLVError(e);
        }
        // Left before StartPage, so a skipped page costs no paper. pageInfo starts as zeros, so a
        // page whose info cannot be read is printed.
        if (pageInfo.nReserved != 0) continue;  // not to be printed
      }
      CString text = Tr("AFX_IDS_PRINTPAGENUM", "Page %1");
      text.Replace("%1", std::to_string(info.m_nCurPage).c_str());
      progress.SetItemText(204, text);
      // The printable area in device pixels, turned into logical units by the mapping OnPrepareDC
      // has just set.
      info.m_rectDraw.SetRect(0, 0, ::GetDeviceCaps(printerDC, HORZRES), ::GetDeviceCaps(printerDC, VERTRES));
      ::DPtoLP(printerDC, reinterpret_cast<POINT*>(&info.m_rectDraw), 2);
      if (::StartPage(printerDC) <= 0) {
        failed = true;
        break;
      }
      // StartPage can reset the attributes of the DC, so it is prepared again. The layout is not
      // repeated, because the page already has its record.
      OnPrepareDC(&dc, &info);
      OnPrint(&dc, &info);
      // A failed page and a cancel by the user both set the flag that also ends the loop over the
      // copies.
      if (::EndPage(printerDC) <= 0 || IsPrintAborted()) {
        failed = true;
        break;
      }
    }
  }
  if (failed) {
    ::AbortDoc(printerDC);
    // A cancel is the user's own wish and is not reported as a failure.
    if (!IsPrintAborted()) ReportPrintFailure("a page of the print job could not be printed");
  } else if (::EndDoc(printerDC) <= 0) {
    ReportPrintFailure("the print job could not be finished");
  }
  finish();
  dc.Detach();
  ::DeleteDC(printerDC);
  // A null value removes the entry, so the named file serves this job and a later print goes to
  // the printer again.
  if (!outputFile.IsEmpty() && app) app->WriteProfileString(kPrintSection, "OUTPUTFILE", nullptr);
  return TRUE;
}

void CNyxView::PrintFileList(const CStringList& files, CStringList* unopened) {
  // The 10 is the list's allocation block, not a limit on the number of names.
  CStringList full(10);
  for (POSITION p = files.GetHeadPosition(); p;) {
    CString name = files.GetNext(p);
    char path[MAX_PATH] = {};
    // PrintBatchFiles compares paths as plain strings to find files already open, so names are
    // normalized first. One that cannot be normalized is passed on as it came.
    full.AddTail(PAN_GetNormalizedFName(name, path, sizeof path) ? CString(path) : name);
  }
  PrintBatchFiles(full, unopened);
}

// A file already open is printed from its own view. The others are loaded one after another into a
// single shared document. Files that cannot be opened or get no view are skipped and added to
// unopened, which may be null.
void CNyxView::PrintBatchFiles(const CStringList& list, CStringList* unopened) {
  if (list.IsEmpty()) return;
  INyxViewFileHooks* hooks = NyxGetViewFileHooks();
  CMDIFrameWnd* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  CMDIChildWnd* remembered = main ? main->MDIGetActive() : nullptr;
  CDocument* shared = nullptr;
  for (POSITION p = list.GetHeadPosition(); p;) {
    CString path = list.GetNext(p);
    CNyxView* view = nullptr;
    CPtrList documents;
    // Gathered anew for each file, as the set of open documents can change while the previous one
    // prints.
    hooks->GetOpenViewDocuments(documents);
    for (POSITION d = documents.GetHeadPosition(); d && !view;) {
      auto* doc = static_cast<CDocument*>(documents.GetNext(d));
      auto* viewDoc = dynamic_cast<INyxViewDocument*>(doc);
      // The shared document is passed over: it still holds the previous file, and is loaded afresh
      // even if the list names that file twice.
      if (!viewDoc || doc == shared || viewDoc->GetFilePath() != path) continue;
      for (POSITION v = doc->GetFirstViewPosition(); v && !view;) view = dynamic_cast<CNyxView*>(doc->GetNextView(v));
    }
    if (!view) {
      // Made only when the first file that is not open needs it, so a batch of open files creates
      // no window.
      if (!shared) shared = hooks->NewBatchDocument();
      if (!shared || !shared->OnOpenDocument(path)) {
        if (unopened) unopened->AddTail(path);
        continue;
      }
      for (POSITION v = shared->GetFirstViewPosition(); v && !view;) view = dynamic_cast<CNyxView*>(shared->GetNextView(v));
      if (!view) {
        if (unopened) unopened->AddTail(path);
        continue;
      }
      // The view was used for the previous file, and the print command reads the type and hints
      // from m_fileInfo.
      view->RefreshFileInfo();
    }
    if (CFrameWnd* frame = view->GetParentFrame(); frame && main)
      main->SendMessage(WM_MDIACTIVATE, (WPARAM)frame->GetSafeHwnd(), 0);
    BOOL batch = view->m_bBatchPrint;
    int dialog = view->m_nPrintDialog;
    view->m_bBatchPrint = TRUE;
    view->m_nPrintDialog = 0;
    // SendMessage returns only when the command has been handled, so the two members can be put
    // back right after it. A posted message would find them already restored.
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    view->m_bBatchPrint = batch;
    view->m_nPrintDialog = dialog;
  }
  // Closed once after the last file, because each load reuses the same document.
  if (shared) shared->OnCloseDocument();
  if (remembered && main && ::IsWindow(remembered->GetSafeHwnd()))
    main->SendMessage(WM_MDIACTIVATE, (WPARAM)remembered->GetSafeHwnd(), 0);
}

// ---- the print job ----------------------------------------------------------------------------

CUserData* CNyxView::PrintJob(CPrintInfo* info) const {
  // The job hangs on m_lpUserData from the end of OnPreparePrinting until OnEndPrinting deletes
  // it. Outside that span the result is null, which callers have to test.
  return info ? static_cast<CUserData*>(info->m_lpUserData) : nullptr;
}

// Creates the printer DC, shows the options sheet where it is wanted, and turns the settings into
// a job on m_lpUserData. The failing exits all lie before the job is made.
BOOL CNyxView::OnPreparePrinting(CPrintInfo* info) {
  CWinApp* app = AfxGetApp();
  CDOLVControl* control = GetViewControl();
  INyxViewDocument* doc = GetViewDocument();
  INyxViewFileHooks* hooks = NyxGetViewFileHooks();
  if (doc) doc->NotifyDmsAction(11, "PRINT_BEFORE");
  CPrintDialog* dialog = info->m_pPD;
  // Clears the flags that would hide or disable the print-to-file choice.
  dialog->m_pd.Flags &= ~(DWORD)(PD_HIDEPRINTTOFILE | kDisablePrintToFile);

  auto sheet = std::make_unique<CPrintPropSheetDlg>(20004, AfxGetMainWnd());
  // The options outlive the sheet, which ends with this method: the job refers to them while it
  // prints, and OnEndPrinting deletes them.
  auto* options = new CNyxPrintOptionsDlg(AfxGetMainWnd(), dialog, control, this, info->m_bPreview, m_bBatchPrint,
                                          sheet.get());
  sheet->AddPage(options);
  sheet->AddPage(options->GetMarginsPage());
  sheet->AddPage(options->GetHeaderFooterPage());
  sheet->AddPage(options->GetWatermarkPage());
  sheet->AddPage(options->GetStampsPage());
  sheet->AddPage(options->GetPensPage());
  if (m_bBatchPrint) sheet->m_bCreatePreviewButton = FALSE;

  // Releases what exists before the job does: the DC, the options and the hidden toolbars. It is
  // also the way out for a cancel and for a print put off to select an area.
  auto fail = [&] {
    if (dialog->m_pd.hDC) ::DeleteDC(dialog->m_pd.hDC);
    dialog->m_pd.hDC = nullptr;
    delete options;
    hooks->ShowModeToolbars(m_nSavedModeToolbars);
    return FALSE;
  };

  // The current printer's DC, without the system print dialog.
  CString device = GetCurrentPrinterName(app);
  dialog->m_strDeviceName = device;
  dialog->m_strPortName = "FILE:";
  dialog->m_pd.hDevMode = app ? app->m_hDevMode : nullptr;
  dialog->m_pd.hDevNames = app ? app->m_hDevNames : nullptr;
  DEVMODEA* dm = app && app->m_hDevMode ? static_cast<DEVMODEA*>(::GlobalLock(app->m_hDevMode)) : nullptr;
  // An empty device name means there is no current printer, and is handled like a DC that could
  // not be created. The DEVMODE is locked only for this call.
  HDC dc = device.IsEmpty() ? nullptr : ::CreateDCA(nullptr, device, nullptr, dm);
  if (dm) ::GlobalUnlock(app->m_hDevMode);
  if (!dc) {
    AfxMessageBox(Tr("IDP_NO_MEMORY", "Out of memory."), MB_ICONEXCLAMATION);
    return fail();
  }
  dialog->m_pd.hDC = dc;
  options->GetMarginsPage()->SetPrinterDC(dc);
  options->GetHeaderFooterPage()->SetPrinterDC(dc);
  options->GetStampsPage()->SetPrinterPageSize(dc);

  // Direct printing, batch printing and m_nPrintDialog at 0 all go on with the saved settings and
  // show no sheet.
  if (m_nPrintDialog && !info->m_bDirect && !m_bBatchPrint) {
    if (m_nPrintRegionSelection > 0) {
      // The mark was set when an earlier run ended to let the user select an area. It is cleared
      // so that the selection is used for one print only.
      m_nPrintRegionSelection = 0;
      options->m_bRegionFromView = true;
      options->m_bRegionValid = true;
      options->m_nArea = 3;
      // Two corners as x, y, z and x, y, z in any order. Sorting each axis makes a proper box: x
      // values 8 and 3 give min 3 and max 8.
      const double* r = m_printRegion;
      options->m_region = {{std::min(r[0], r[3]), std::min(r[1], r[4]), std::min(r[2], r[5])},
                           {std::max(r[0], r[3]), std::max(r[1], r[4]), std::max(r[2], r[5])}};
    }
    options->SetViewState(IsInPanMode(), IsInPanMode() ? GetSelectedNodeCount() : 0, HasPrintNotes() != FALSE);
    INT_PTR answer = sheet->DoModal();
    if (answer == IDOK) {
      options->SaveSettings();
      if (options->NeedsRegionSelection()) {
        AfxMessageBox(Tr("IDS_MISSING_PRINT_RGN_SELECTION", "Select the area to print first."), MB_ICONEXCLAMATION);
        return fail();
      }
    } else if (answer == NYX_PRINT_SELECT_REGION) {
      // This run ends here and the sheet is built anew next time, so the choices made so far are
      // saved first.
      options->SaveSettings();
      m_nPrintRegionSelection = m_bInPreview ? 2 : 1;
      if (control && control->GetSafeHwnd()) {
        try {
          // The earlier capabilities are kept in the view, because this call returns before the
          // area is selected.
          m_dwSavedCaps = control->GetCaps(0);
          control->SetCaps(0, m_dwSavedCaps & ~0x80u);
        } catch (CDOLVException* e) {
          LogDOLVError(e);
        }
      }
      if (HWND markup = doc ? doc->GetMarkupWindow() : nullptr) ::SendMessage(markup, 5156, 0, 0);
      CString status = Tr("IDS_PRINT_SELECT_MSG", "Select the area to print");
      if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_NYX_SETSTATUSTEXT_VIEW, 0, (LPARAM)(LPCSTR)status);
      return fail();
    } else {
      ClearBatchPrintList();
      return fail();
    }
  }

  // The job.
  auto* job = new CUserData;
  info->m_lpUserData = job;
  job->m_pOptions = options;
  job->m_pView = this;
  RefreshFileInfo();
  int kind = m_fileInfo.nType;
  // The whole condition is tested before the question mark: type 5, or type 2 with hint 0x800,
  // turns orientation by page on by default. A value in the profile overrides it.
  int autoDefault = kind == 5 || (kind == 2 && (m_fileInfo.dwHints & 0x800)) ? 1 : 0;
  job->m_bAutoOrientation = app ? app->GetProfileInt(kPrintSection, "AutoOrientation", autoDefault) : autoDefault;
  if (job->m_bAutoOrientation && dialog->m_pd.hDevMode) {
    if (auto* mode = static_cast<DEVMODEA*>(::GlobalLock(dialog->m_pd.hDevMode))) {
      // Recorded only when the DEVMODE marks its orientation as valid, and before
      // ApplyPageOrientation is called for any page.
      if (mode->dmFields & DM_ORIENTATION) {
        job->m_nSavedOrientation = mode->dmOrientation;
        job->m_hPrinterDC = dc;
        job->m_hDevMode = dialog->m_pd.hDevMode;
      }
      ::GlobalUnlock(dialog->m_pd.hDevMode);
    }
  }
  info->SetMinPage(1);
  // The number of sheets is not known before the pages are laid out, so the ceiling is set here
  // and OnPrepareDC finds the real end.
  info->SetMaxPage(kNyxMaxPrintSheets);
  int pages = 0, from = 1, to = 1, area = 0, scaling = 0, units = 1, adjust = 1, thicknessUnits = 0, alignment = 1;
  double factor1 = 1, factor2 = 1, offsets[2] = {};
  BOOL black = FALSE, notes = FALSE, onePerPage = FALSE, toFile = FALSE;
  short thicknessCount = 0;
  const double* thickness = nullptr;
  UINT copies = 0;
  options->GetPrintSettings(pages, from, to, area, scaling, factor1, factor2, units, black, adjust, notes, onePerPage,
                            thicknessUnits, thicknessCount, thickness, toFile, copies, alignment, offsets);
  if (m_bBatchPrint && app) {
    CString range = app->GetProfileString("BatchPrintPages", m_fileInfo.szDesc, "");
    if (!range.IsEmpty()) {
      // "3-7" gives pages 3 to 7, "5" gives page 5 alone, and "4-" runs from 4 to the ceiling.
      // "-6" reads as from -6 to 6, and the lower bound below turns that into 1 to 6.
      int dash = range.Find('-');
      from = atoi(range);
      to = dash < 0 ? from : (range.Mid(dash + 1).Trim().IsEmpty() ? (int)kNyxMaxPrintSheets : atoi(range.Mid(dash + 1)));
      pages = 2;
    }
  }
  // Without the dialog the settings give the copies: one unless they say.
  if (!m_nPrintDialog) {
    if (IPanApp* panApp = GetPanApp()) panApp->SetPrinterNumCopies(dialog, copies > 0 ? (int)copies : 1);
  }
  if (toFile || (app && !app->GetProfileString(kPrintSection, "OUTPUTFILE", "").IsEmpty()))
    dialog->m_pd.Flags |= PD_PRINTTOFILE;
  else
    dialog->m_pd.Flags &= ~(DWORD)PD_PRINTTOFILE;
  // 1 prints the page now shown, 2 a range, and other values all pages.
  if (pages == 1) {
    job->m_nFirstPage = job->m_nLastPage = control && control->GetSafeHwnd() ? (int)control->GetPage() : 1;
  } else if (pages == 2) {
    job->m_nFirstPage = std::max(1, from);
    // A range given backwards shrinks to its first page: 7 to 3 prints page 7.
    job->m_nLastPage = std::max(job->m_nFirstPage, to);
  } else {
    job->m_nFirstPage = 1;
    job->m_nLastPage = (int)kNyxMaxPrintSheets;
  }
  int docType = doc ? doc->GetDocType() : 0;
  job->m_bRegion = (docType == 6 || docType == 7) && area == 3;
  COLORREF colour = 0;
  options->GetHeaderFooterPage()->GetSettings(job->m_font, colour, job->m_texts[0], job->m_texts[1], job->m_texts[2],
                                              job->m_texts[3], job->m_texts[4], job->m_texts[5]);
  job->m_bDirectRender = TRUE;
  // Only files of type 2 going to paper can have direct rendering switched off by the profile;
  // previews and other types keep it on.
  if (!info->m_bPreview && kind == 2 && app) job->m_bDirectRender = app->GetProfileInt(kPrintSection, "VecDirectRender", 1);
  return TRUE;
}

namespace {
// Documents of types 6 and 7 are models.
bool IsModelType(INyxViewDocument* doc) { return doc && (doc->GetDocType() == 6 || doc->GetDocType() == 7); }
}  // namespace

void CNyxView::OnBeginPrinting(CDC*, CPrintInfo* info) { PrepareViewForPrinting(PrintJob(info)); }

// Stores the view's state in the job before changing it, for RestoreViewAfterPrinting to put back.
// A setting changed here needs its counterpart there.
void CNyxView::PrepareViewForPrinting(CUserData* job) {
  CDOLVControl* control = GetViewControl();
  if (!job || !control || !control->GetSafeHwnd()) return;
  CWinApp* app = AfxGetApp();
  control->UpdateWindow();
  try {
    job->m_savedBackground = control->GetFgBgColor(1);
    if (INyxViewDocument* doc = GetViewDocument()) doc->SetBackgroundColor(0xFFFFFF);
    // The overlays follow the background, so they are synchronized after it has changed, here and
    // on restoring.
    if (m_pOverlays && m_pOverlays->GetCount() > 0) m_pOverlays->SyncColors();
    job->m_nSavedAntiAlias = control->GetImageEx(1);
    // The same condition guards the restoring, so the saved value is written back only where it
    // was changed. The two must stay alike.
    if (m_fileInfo.nType == 2 && (m_fileInfo.dwHints & 0x800) &&
        !(app && app->GetProfileInt(kPrintSection, "DisableNoAntiAlias", 0)))
      control->SetImageEx(1, 0);
    job->m_nSavedPage = (int)control->GetPage();
    control->GetViewExtents(job->m_savedExtents);
    // Has to be read before the calls below, since the restoring decides from this value which
    // modes to switch back.
    job->m_dwSavedMode = control->GetMode(0);
    control->EnableModes(0x20, FALSE);
    control->EnableModes(0x10, FALSE);
    control->EnableModes(0x2, TRUE);
    if (m_fileInfo.nType == 5) control->EnableModes(0x4, TRUE);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
  if (CWnd* main = AfxGetMainWnd()) main->DragAcceptFiles(FALSE);
  // Out of sight while the engine draws the sheets.
  if (CWnd* parent = GetParent()) {
    ::GetWindowRect(GetSafeHwnd(), &job->m_viewRect);
    ::MapWindowPoints(nullptr, parent->GetSafeHwnd(), reinterpret_cast<POINT*>(&job->m_viewRect), 2);
    // Marks the rectangle as valid. It is in the parent's client coordinates, which SetWindowPos
    // expects for a child window when the view is moved back.
    job->m_bViewMoved = true;
  }
  SetWindowPos(nullptr, 2048, 2048, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // A model's selection is not highlighted on paper.
  if (IsModelType(GetViewDocument())) HighlightSelection(FALSE);
}

void CNyxView::RestoreViewAfterPrinting(CUserData* job) {
  INyxViewFileHooks* hooks = NyxGetViewFileHooks();
  CDOLVControl* control = GetViewControl();
  // Without a job no state was saved, so only the toolbars come back.
  if (!job) {
    hooks->ShowModeToolbars(m_nSavedModeToolbars);
    return;
  }
  CWinApp* app = AfxGetApp();
  if (control && control->GetSafeHwnd()) {
    try {
      if (m_fileInfo.nType == 2 && (m_fileInfo.dwHints & 0x800) &&
          !(app && app->GetProfileInt(kPrintSection, "DisableNoAntiAlias", 0)))
        control->SetImageEx(1, job->m_nSavedAntiAlias);
      // The page goes before the extents, which were saved while that page was shown.
      if (job->m_nSavedPage > 0 && (int)control->GetPage() != job->m_nSavedPage)
        control->SetPage((UINT)job->m_nSavedPage, FALSE);
      if (INyxViewDocument* doc = GetViewDocument()) doc->SetBackgroundColor(job->m_savedBackground);
      if (m_pOverlays && m_pOverlays->GetCount() > 0) m_pOverlays->SyncColors();
      if (job->m_savedExtents.max.x > job->m_savedExtents.min.x) control->SetViewExtents(job->m_savedExtents);
      // Printing switched 0x20 and 0x10 off and 0x2 on, and 0x4 on for type 5, so each is changed
      // back only where it differed. A saved 0x12 switches 0x10 on again, leaves 0x2 on and 0x20
      // off, and switches 0x4 off.
      DWORD mode = job->m_dwSavedMode;
      if (mode & 0x10) {
        control->EnableModes(0x10, TRUE);
        if (CWnd* main = AfxGetMainWnd()) main->DragAcceptFiles(TRUE);
      }
      if (mode & 0x20) control->EnableModes(0x20, TRUE);
      if (!(mode & 0x2)) control->EnableModes(0x2, FALSE);
      if (!(mode & 0x4)) control->EnableModes(0x4, FALSE);
    } catch (CDOLVException* e) {
      LogDOLVError(e);
    }
  }
  if (IsModelType(GetViewDocument())) HighlightSelection(TRUE);
  if (job->m_bViewMoved) {
    const RECT& r = job->m_viewRect;
    SetWindowPos(nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// Finds the part of the drawing to print: 1 the displayed view, 2 the file's print limits, 3 the
// given region, other values the whole page. Without a usable control the range stays all zeros.
void CNyxView::ComputePrintRange(int area, const tagPAN_Rect* region, tagPAN_Rect& range) {
  range = tagPAN_Rect{};
  CDOLVControl* control = GetViewControl();
  if (!control || !control->GetSafeHwnd()) return;
  // Area 1 is passed on as 1 and 3 as 2, while the others, including 2, become 0. The region
  // argument is not used for these files.
  if (m_fileInfo.nType == 2 && (m_fileInfo.dwHints & 0x400)) {
    // Layered vector files: the view tells the page, the displayed part or
    // the selection.
    GetViewRange(range, area == 1 ? 1 : area == 3 ? 2 : 0, nullptr);
    return;
  }
  try {
    switch (area) {
      case 1: control->GetViewExtents(range); break;
      case 2:
        // A file without print limits of its own falls back to its page size.
        if (!NyxGetFilePrintLimits(control, range)) control->GetPageSize(range, 0);
        break;
      case 3:
        if (region) range = *region;
        break;
      default:
        ResetViewExtentsToPage(control, m_fileInfo);
        control->GetPageSize(range, 0);
        break;
    }
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    // Drops a range that was only partly filled when the engine failed.
    range = tagPAN_Rect{};
  }
}

// Runs before each sheet, and again once the page is started. It lays pages out only as far as the
// current sheet needs, and tells the print loop through m_bContinuePrinting when there is no such
// sheet.
void CNyxView::OnPrepareDC(CDC* dc, CPrintInfo* info) {
  CBaseRegView::OnPrepareDC(dc, info);
  CUserData* job = PrintJob(info);
  if (!info || !dc || !job) return;
  CDOLVControl* control = GetViewControl();
  int sheet = (int)info->m_nCurPage - 1;
  int inPage = 0;
  int page = job->MapSheetToPage(sheet, inPage);
  if (job->m_bAutoOrientation && page > 0) {
    // One failure, or missing options, ends the turning by page for the rest of the job.
    if (!job->m_pOptions || !ApplyPageOrientation(control, info, page)) job->m_bAutoOrientation = FALSE;
  }
  // Pages are laid out until one holds the sheet, or none is left.
  for (int guard = 0; guard <= (int)kNyxMaxPrintSheets; ++guard) {
    // Asked again in each round, because laying out a page settles how many sheets it takes and so
    // can move the sheet to another page. The guard ends the loop even if no round gets further.
    page = job->MapSheetToPage(sheet, inPage);
    if (page == -1) {
      int notes = job->NoteSheetCount();
      // Past the last page, inPage counts into the sheets of notes: with two of them, 0 and 1 are
      // printed and 2 ends the job.
      if (inPage >= notes) info->m_bContinuePrinting = FALSE;
      break;
    }
    if (job->PageRecord(page)) break;
    // When there is no further page to prepare, the notes are laid out, which gives the next round
    // their sheet count.
    if (!job->PreparePage(info, control, page)) job->LayoutNotes(info, control);
  }
  int total = 0;
  if (job->CountSheets(total)) {
    int notes = job->NoteSheetCount();
    // Known once the pages' sheets can be counted: five of pages and two of notes make 7, and
    // sheet 8 stops the job. The least is 1, even when nothing was counted.
    info->m_nMaxPage = (UINT)std::max(1, total + notes);
    if (info->m_nCurPage > info->m_nMaxPage) info->m_bContinuePrinting = FALSE;
  }
}

// The counterpart of OnPreparePrinting and OnBeginPrinting, also called when the spooler job did
// not start. The view is restored first, as that reads the job. The options are deleted before the
// job that refers to them, and the cleared pointer makes PrintJob answer null from then on.
void CNyxView::OnEndPrinting(CDC*, CPrintInfo* info) {
  CUserData* job = PrintJob(info);
  RestoreViewAfterPrinting(job);
  if (job) {
    if (job->m_pNotes) EndPrintNotes();
    delete job->m_pOptions;
    job->m_pOptions = nullptr;
    delete job;
    info->m_lpUserData = nullptr;
  }
  if (INyxViewDocument* doc = GetViewDocument()) {
    doc->NotifyDmsAction(11, "PRINT_AFTER");
    int type = doc->GetDocType();
    if ((type == 1 || type == 3) && IsEcad2DView()) UpdateLayerSetCombo(this);
  }
}
