// The print road of the control: printer defaults of the profile, the
// print property sheet in place of the system's print dialog, the job
// record, the print loop with its progress window and output file, and the
// engine window's state kept around the job.
#include "NyxPrintXCtrl.h"

#include <BatchPrint.h>
#include <DOLVControl.h>
#include <DOLVException.h>
#include <PrintMarginsDlg.h>
#include <PrintOptionsDlg.h>
#include <PrintPensDlg.h>
#include <PrintStampDlg.h>
#include <PrintTextPages.h>
#include <printutils.h>
#include <uilang.h>
#include <winspool.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;
using nyxprintx::CUserData;

namespace {

// Runs a print job from the stored profile to the finished output, then puts printer and engine
// back. RunPrintJob drives it: OnPreparePrinting opens the printer DC and hangs a job record on
// the print info, OnBeginPrinting saves and changes the engine's state, the loop calls OnPrepareDC
// and OnPrint sheet by sheet, and OnEndPrinting restores the state and deletes the record. The
// print dialog shares the application's DEVMODE and DEVNAMES handles, so edits for a job reach the
// application's settings too. The record must go before the printer DC, because its destructor
// still resets that DC.
constexpr char kSection[] = "NyxPrintOptions";
constexpr DWORD kDisablePrintToFile = 0x00080000;  // PD_DISABLEPRINTTOFILE

CString Tr(LPCSTR key, LPCSTR english) { return CTranslationUtils::sTranslate(key, english); }

CUserData* JobOf(CPrintInfo* info) { return info ? static_cast<CUserData*>(info->m_lpUserData) : nullptr; }

CString DeviceOfNames(HGLOBAL names) {
  CString device;
  if (auto* p = names ? static_cast<const BYTE*>(::GlobalLock(names)) : nullptr) {
    // The second WORD of a DEVNAMES block is the offset of the device name from the start of the
    // block. The name is copied into the CString before the unlock, since the pointer holds no
    // longer than the lock.
    device = reinterpret_cast<const char*>(p + reinterpret_cast<const WORD*>(p)[1]);
    ::GlobalUnlock(names);
  }
  return device;
}

// The application's printer settings, made for the default printer when
// there are none; false without any printer.
bool GetPrinterDeviceDefaults(CWinApp& app) {
  // Existing handles are kept as they are, so a printer chosen earlier is not replaced by the
  // system's default.
  if (app.m_hDevNames && app.m_hDevMode) return true;
  char name[256] = {};
  DWORD size = sizeof name;
  if (!::GetDefaultPrinterA(name, &size)) return false;
  // The helper gets the addresses of the application's handles, so selecting the printer fills
  // them in place. Both are tested afterwards because callers lock them without asking again.
  CPrintUtils utils(&app.m_hDevMode, &app.m_hDevNames);
  return utils.SetPrinterDevice(name) && app.m_hDevMode && app.m_hDevNames;
}

// Paper codes the printer lists.
bool PrinterListsPaper(const CString& device, const DEVMODEA* mode, int paper) {
  if (paper <= 0 || paper > 0x7FFF) return false;  // DEVMODE keeps a 16-bit code
  // The first call has no buffer and returns just the number of codes; the second fills a vector
  // of that size. A printer that reports none, or an error as a negative number, counts as not
  // listing the paper.
  int n = ::DeviceCapabilitiesA(device, nullptr, DC_PAPERS, nullptr, mode);
  if (n <= 0) return false;
  std::vector<WORD> papers((size_t)n);
  ::DeviceCapabilitiesA(device, nullptr, DC_PAPERS, reinterpret_cast<LPSTR>(papers.data()), mode);
  return std::find(papers.begin(), papers.end(), WORD(paper)) != papers.end();
}

// The output file of a job is refused when it is a folder or the printed
// document itself.
bool OutputFileRefused(const CString& output, const PAN_CtlFileInfo& doc) {
  std::error_code ec;
  fs::path out((LPCSTR)output);
  if (fs::is_directory(out, ec)) return true;
  // Comparing the files themselves rather than the path texts also catches a link or another
  // spelling of the document's path. The output must exist for that, hence the test before it. An
  // error in the comparison counts as a different file.
  if (doc.szFile[0] && fs::exists(out, ec) && fs::equivalent(out, fs::path(doc.szFile), ec)) return true;
  return false;
}

// A new file name beside the output file for the job to write, renamed
// into place after the document ended.
CString SpoolFileBeside(const CString& output) {
  fs::path out((LPCSTR)output);
  // The spool file stays in the output's own folder so that the later rename does not have to
  // cross file systems. A bare file name has no parent path and uses the current folder.
  fs::path folder = out.has_parent_path() ? out.parent_path() : fs::path(".");
  // The counter runs on across jobs and the process id keeps processes apart. For out/a.prn in
  // process 42 the first candidate is out/.a.prn.42.1.part.
  static int counter = 0;
  for (int i = 0; i < 1000; ++i) {
    fs::path candidate = folder / ("." + out.filename().string() + "." + std::to_string(::getpid()) + "." +
                                   std::to_string(++counter) + ".part");
    std::error_code ec;
    // The name is just checked here, not reserved; the file comes into being when the document is
    // started.
    if (!fs::exists(candidate, ec)) return CString(candidate.string().c_str());
  }
  // An empty name after 1000 taken candidates tells RunPrintJob to give the job up.
  return CString();
}

}  // namespace

// True when the profile asks for paper that follows the drawing and also names the converter
// printer; both texts must match exactly. The answer is read from the profile at each call, and it
// turns off the file question in RunPrintJob as well as switching the layout to automatic paper.
BOOL CNyxPrintXCtrl::IsAutoPdfPaper() {
  CWinApp& app = NyxPrintXApp();
  return app.GetProfileString(kSection, "PDFPAPERSIZE", "") == "AUTO" &&
         app.GetProfileString(kSection, "PrinterName", "") == "Sorvano Document Converter";
}

// ---- printer defaults ---------------------------------------------------------------------------------

void CNyxPrintXCtrl::ApplyPrinterDefaults() {
  CNyxPrintXApp& app = NyxPrintXApp();
  if (!GetPrinterDeviceDefaults(app)) return;
  CString printer = app.GetProfileString(kSection, "PrinterName", "");
  CString form = app.GetProfileString(kSection, "PaperFormName", "");
  // -1 stands for a value the profile does not have and leaves the printer's setting alone.
  int paper = (int)app.GetProfileInt(kSection, "PaperSize", -1);
  int orientation = (int)app.GetProfileInt(kSection, "PageOrient", -1);
  // The printer is switched before the DEVMODE is locked below, so that form, paper and
  // orientation are written into the settings of the new printer and not into those of the one
  // before.
  if (!printer.IsEmpty() && printer != DeviceOfNames(app.m_hDevNames) && app.PrintUtils())
    app.PrintUtils()->SetPrinterDevice(printer);
  auto* mode = app.m_hDevMode ? static_cast<DEVMODEA*>(::GlobalLock(app.m_hDevMode)) : nullptr;
  if (!mode) return;
  // The form name is replaced only where the settings already carry one.
  if (mode->dmFormName[0] && !form.IsEmpty()) {
    // One byte of the fixed field is kept back for the closing zero, which the memset supplies.
    // The cut is made on UTF-8 text, so the limit counts bytes and not characters.
    std::string cut = nyxprintx::CutUtf8Bytes((LPCSTR)form, sizeof mode->dmFormName - 1);
    std::memset(mode->dmFormName, 0, sizeof mode->dmFormName);
    std::memcpy(mode->dmFormName, cut.data(), cut.size());
  }
  // Only values the printer can take; anything else leaves the setting.
  if (paper != -1 && PrinterListsPaper(DeviceOfNames(app.m_hDevNames), mode, paper)) mode->dmPaperSize = (short)paper;
  if (orientation != -1 && nyxprintx::ValidOrientation(orientation)) mode->dmOrientation = (short)orientation;
  ::GlobalUnlock(app.m_hDevMode);
}

// ---- the job --------------------------------------------------------------------------------------------

void CNyxPrintXCtrl::RunPrintJob() {
  CNyxPrintXApp& app = NyxPrintXApp();
  // The document's record is read first: the job title, the test of the output path and the
  // skipping of pages all take their data from it.
  ReadDocInfo();
  CString docName = nyxprintx::PathFileName(m_docInfo.szFile).c_str();

  CPrintInfo info;
  // This dialog is not shown. It carries the DC, the DEVMODE and the page numbers between the
  // steps, while the property sheet in OnPreparePrinting asks the user.
  CPrintDialog dialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION, this);
  info.m_pPD = &dialog;
  // On FALSE there is nothing to clean up here: OnPreparePrinting has already deleted the DC and
  // the option pages, and no job record exists yet.
  if (!OnPreparePrinting(&info)) return;
  HDC printer = dialog.m_pd.hDC;
  // The way out for a job that is prepared but not begun. OnEndPrinting comes first because
  // deleting the job record may reset the DC, which must still exist then. The engine is left
  // alone, as no state has been saved.
  auto endWithoutPrinting = [&] {
    OnEndPrinting(nullptr, &info);
    if (dialog.m_pd.hDC) ::DeleteDC(dialog.m_pd.hDC);
    dialog.m_pd.hDC = nullptr;
  };

  // A file named in the profile sends the job to that file even without the print-to-file flag.
  // With the flag set, the file dialog's answer replaces it.
  CString output = app.GetProfileString(kSection, "OUTPUTFILE", "");
  if ((dialog.m_pd.Flags & PD_PRINTTOFILE) && !IsAutoPdfPaper()) {
    CFileDialog ask(FALSE, Tr("AFX_IDS_PRINTDEFAULTEXT", "prn"), Tr("AFX_IDS_PRINTDEFAULT", "Output.prn"),
                    OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    Tr("AFX_IDS_PRINTFILTER", "Printer Files (*.prn)|*.prn|All Files (*.*)|*.*||"), this);
    // The dialog structure keeps a bare pointer to the title, so the string has to live until
    // DoModal returns.
    CString title = Tr("AFX_IDS_PRINTCAPTION", "Print to File");
    ask.m_ofn.lpstrTitle = title;
    if (ask.DoModal() != IDOK) {
      // Cancelled: the job ends as every job ends.
      endWithoutPrinting();
      return;
    }
    output = ask.GetPathName();
  }
  if (!output.IsEmpty() && OutputFileRefused(output, m_docInfo)) {
    AfxMessageBox(Tr("IDS_PRINT_OUTPUTFILE_REFUSED", "The print file cannot be written there."), MB_OK | MB_ICONEXCLAMATION);
    endWithoutPrinting();
    return;
  }
  // The job is written under a temporary name, so an existing output file stays untouched until
  // the new one is complete.
  CString spool = output.IsEmpty() ? CString() : SpoolFileBeside(output);
  if (!output.IsEmpty() && spool.IsEmpty()) {
    endWithoutPrinting();
    return;
  }

  // The title is held in a local string because the document record below points into it; it must
  // outlive StartDoc. The limit of 31 is in bytes.
  std::string title = nyxprintx::CutUtf8Bytes((LPCSTR)docName, 31);
  DOCINFOA doc{};
  doc.cbSize = 20;
  doc.lpszDocName = title.c_str();
  // With no output file the pointer stays null and the job goes to the printer's own port.
  doc.lpszOutput = output.IsEmpty() ? nullptr : (LPCSTR)spool;
  CString where = output.IsEmpty() ? CTranslationUtils::sTranslateFormatString1("AFX_IDS_PRINTONPORT", dialog.GetPortName())
                                   : CTranslationUtils::sTranslateFormatString1("AFX_IDS_PRINTTOFILE", "");

  CDC dc;
  // The CDC borrows the printer DC. It has to be detached before the DC is deleted, or the CDC's
  // destructor would delete the handle a second time.
  dc.Attach(printer);
  OnBeginPrinting(&dc, &info);
  ::SetAbortProc(printer, PrintAbortProc);
  CPrintingDialog progress(this);
  progress.SetItemText(201, title.c_str());
  progress.SetItemText(202, dialog.GetDeviceName());
  progress.SetItemText(203, where);
  if (progress.GetSafeHwnd()) {
    progress.ShowWindow(SW_SHOW);
    progress.UpdateWindow();
  }
  // Takes down the progress window and the DC. It runs after the job record is gone, for the same
  // reason as in endWithoutPrinting.
  auto release = [&] {
    if (progress.GetSafeHwnd()) progress.DestroyWindow();
    dc.Detach();
    ::DeleteDC(printer);
    dialog.m_pd.hDC = nullptr;
  };

  // When the document cannot be started, the engine's state is restored, the DC released and a
  // spool file already created is removed before the message appears.
  if (::StartDocA(printer, &doc) <= 0) {
    if (CWnd* main = AfxGetMainWnd()) main->EnableWindow(TRUE);
    OnEndPrinting(&dc, &info);
    release();
    if (!spool.IsEmpty()) {
      std::error_code ec;
      fs::remove((LPCSTR)spool, ec);
    }
    AfxMessageBox(Tr("AFX_IDP_FAILED_TO_START_PRINT", "Failed to start the print job."), MB_OK);
    return;
  }

  // The print dialog's 16-bit page numbers, as the framework runs them.
  UINT minPage = dialog.m_pd.nMinPage, maxPage = dialog.m_pd.nMaxPage;
  // The upper bound is raised to the lower one where needed, because std::clamp requires its
  // bounds in order.
  UINT to = std::clamp<UINT>(dialog.m_pd.nToPage, minPage, std::max(minPage, maxPage));
  UINT from = std::clamp<UINT>(dialog.m_pd.nFromPage, minPage, std::max(minPage, maxPage));
  int step = to < from ? -1 : 1;
  // The end is the first number past the range in the direction of travel. From 1 to 3 gives step
  // 1 and end 4; from 3 to 1 gives step -1 and end 0. 0xFFFF is the open end and is not moved, so
  // it cannot overflow the 16-bit range.
  UINT end = to == 0xFFFF ? 0xFFFF : UINT(int(to) + step);
  CString pageFormat = Tr("IDS_PRINTPAGENUM", "Page %u");

  bool ended = false, aborted = false;
  info.m_nCurPage = from;
  if (info.m_nCurPage == end) {
    ::EndDoc(printer);
    ended = true;
  }
  while (!ended && !aborted) {
    OnPrepareDC(&dc, &info);
    bool skip = false;
    // Without a markup, documents of type 2 and 4 are asked about each page before its sheet is
    // started, so that a skipped page does not eject blank paper.
    if (!m_hMarkup && (m_docInfo.nType == 2 || m_docInfo.nType == 4) && m_pEngine) {
      CUserData* job = JobOf(&info);
      int inPage = 0;
      // Sheet numbers count from 1 in the print info and from 0 in the map. A result of -1 means a
      // sheet of notes, which has no document page to ask about.
      int page = job ? job->MapPrintPage((int)info.m_nCurPage - 1, inPage) : (int)info.m_nCurPage;
      if (page > 0) {
        // The record starts zeroed, so a query that fails before filling it in does not cause a
        // skip.
        PAN_CtlPageInfo pageInfo{};
        try {
          m_pEngine->GetPageInfo(pageInfo, (UINT)page);
        } catch (CDOLVException* e) {
          e->Delete();
        }
        int32_t fields[2] = {};
        std::memcpy(fields, &pageInfo, std::min(sizeof fields, sizeof pageInfo));
        skip = fields[1] == 1;
      }
    }
    if (!skip) {
      // OnPrepareDC has cleared this flag when the sheet lies past the last one. The document is
      // ended properly here, so the output counts as complete.
      if (!info.m_bContinuePrinting) {
        ::EndDoc(printer);
        ended = true;
        break;
      }
      CString text;
      text.Format(pageFormat, info.m_nCurPage);
      progress.SetItemText(204, text);
      // The drawing rectangle covers the printable area in device pixels and is then turned into
      // logical units. It is set anew for each sheet since OnPrepareDC may have changed
      // orientation or paper.
      info.m_rectDraw.SetRect(0, 0, ::GetDeviceCaps(printer, HORZRES), ::GetDeviceCaps(printer, VERTRES));
      ::DPtoLP(printer, reinterpret_cast<POINT*>(&info.m_rectDraw), 2);
      if (::StartPage(printer) <= 0) {
        aborted = true;
        break;
      }
      OnPrint(&dc, &info);
      // The abort procedure is also called directly after a sheet, so a cancel is noticed between
      // sheets even if the printer driver did not call it.
      if (::EndPage(printer) <= 0 || !PrintAbortProc(printer, 0)) {
        aborted = true;
        break;
      }
    }
    info.m_nCurPage = UINT(int(info.m_nCurPage) + step);
    if (info.m_nCurPage == end) {
      ::EndDoc(printer);
      ended = true;
    }
  }
  if (aborted) ::AbortDoc(printer);

  if (!m_pPreviewView) {
    OnEndPrinting(&dc, &info);
  } else {
    // A print of the open preview: its job record goes now, the end of
    // printing comes with the closing of the preview.
    if (CUserData* job = JobOf(&info)) {
      // The record's destructor does not delete the option pages, so they are deleted by hand
      // first. The record itself goes before release() deletes the DC it may reset.
      delete job->m_pOptions;
      job->m_pOptions = nullptr;
      delete job;
      info.m_lpUserData = nullptr;
    }
  }
  release();

  if (!spool.IsEmpty()) {
    std::error_code ec;
    // Just a document that ended normally is moved over the output name. After an abort or a
    // failed rename the spool file is removed, and an earlier output file remains.
    if (ended && !aborted) fs::rename((LPCSTR)spool, (LPCSTR)output, ec);
    if (!ended || aborted || ec) fs::remove((LPCSTR)spool, ec);
  }
}

// ---- preparation ---------------------------------------------------------------------------------------

BOOL CNyxPrintXCtrl::DoPreparePrinting(CPrintInfo* info) {
  CNyxPrintXApp& app = NyxPrintXApp();
  CPrintDialog* dialog = info->m_pPD;
  // Keeps the page limits in order, because the start and end pages are taken from them below.
  if (dialog->m_pd.nMinPage > dialog->m_pd.nMaxPage) dialog->m_pd.nMaxPage = dialog->m_pd.nMinPage;
  // A DC that is already there is used as it is. Otherwise one is made from the application's
  // settings; the two handles are shared, not copied, so callers delete the DC and leave the
  // handles alone.
  if (!dialog->m_pd.hDC) {
    if (!GetPrinterDeviceDefaults(app)) return FALSE;
    dialog->m_pd.hDevMode = app.m_hDevMode;
    dialog->m_pd.hDevNames = app.m_hDevNames;
    dialog->m_strDeviceName = DeviceOfNames(app.m_hDevNames);
    dialog->m_strPortName = "FILE:";
    auto* mode = static_cast<DEVMODEA*>(::GlobalLock(app.m_hDevMode));
    dialog->m_pd.hDC = ::CreateDCA(nullptr, dialog->m_strDeviceName, nullptr, mode);
    if (mode) ::GlobalUnlock(app.m_hDevMode);
    if (!dialog->m_pd.hDC) return FALSE;
  }
  dialog->m_pd.nFromPage = dialog->m_pd.nMinPage;
  dialog->m_pd.nToPage = dialog->m_pd.nMaxPage;
  info->m_nNumPreviewPages = 1;
  info->m_strPageDesc = Tr("AFX_IDS_PREVIEWPAGEDESC", "Page %u\nPages %u-%u\n");
  // The orientation of the profile, when it is one.
  int orientation = nyxprintx::ValidOrientation((int)app.GetProfileInt(kSection, "Orientation", 1));
  if (orientation && dialog->m_pd.hDevMode) {
    if (auto* mode = static_cast<DEVMODEA*>(::GlobalLock(dialog->m_pd.hDevMode))) {
      mode->dmOrientation = (short)orientation;
      // The flag marks the orientation as set. OnPreparePrinting and OnPrepareDC test it before
      // they save or change the orientation for a page.
      mode->dmFields |= DM_ORIENTATION;
      ::ResetDCA(dialog->m_pd.hDC, mode);
      ::GlobalUnlock(dialog->m_pd.hDevMode);
    }
  }
  return TRUE;
}

BOOL CNyxPrintXCtrl::OnPreparePrinting(CPrintInfo* info) {
  CNyxPrintXApp& app = NyxPrintXApp();
  CPrintDialog* dialog = info->m_pPD;
  dialog->m_pd.Flags &= ~(DWORD)(PD_HIDEPRINTTOFILE | kDisablePrintToFile);

  CPrintPropSheetDlg sheet(20004, AfxGetMainWnd());
  CDOLVControl* engine = GetEngineControl();
  // The option pages live on the heap because the layout code reads them throughout the job. Until
  // the job record takes them over near the end of this method, the exits on failure have to
  // delete them.
  auto* options = new CNyxPrintOptionsDlg(AfxGetMainWnd(), dialog, engine, this, info->m_bPreview, FALSE, &sheet);
  sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
  sheet.AddPage(options);
  sheet.AddPage(options->GetMarginsPage());
  sheet.AddPage(options->GetHeaderFooterPage());
  sheet.AddPage(options->GetWatermarkPage());
  sheet.AddPage(options->GetStampsPage());
  sheet.AddPage(options->GetPensPage());

  // Common exit once the DC exists: it frees DC and option pages and returns FALSE, so the caller
  // has nothing left to release.
  auto fail = [&] {
    if (dialog->m_pd.hDC) ::DeleteDC(dialog->m_pd.hDC);
    dialog->m_pd.hDC = nullptr;
    delete options;
    return FALSE;
  };

  BOOL preview = info->m_bPreview;
  info->m_bPreview = TRUE;
  BOOL prepared = DoPreparePrinting(info);
  info->m_bPreview = preview;
  // Preparation fails without leaving a DC behind, so the option pages are all there is to delete.
  if (!prepared) {
    AfxMessageBox(Tr("IDP_NO_MEMORY", "Out of memory."), MB_OK);
    delete options;
    return FALSE;
  }
  HDC dc = dialog->m_pd.hDC;
  // The pages that depend on the printer get its DC before the sheet opens, so this has to follow
  // DoPreparePrinting.
  options->GetMarginsPage()->SetPrinterDC(dc);
  options->GetHeaderFooterPage()->SetPrinterDC(dc);
  options->GetStampsPage()->SetPrinterPageSize(dc);

  // Without the sheet the job runs straight from the settings the option pages already hold.
  if (m_bShowSheet) {
    if (m_hHost && ::IsWindow(m_hHost)) {
      // The host window answers through the two pointers. If it does not handle the message, the
      // flag stays 0 and no region is taken over.
      int32_t have = 0;
      tagPAN_Rect region{};
      ::SendMessage(m_hHost, WM_NYX_PRINTVIEW_GETREGION, (WPARAM)&have, (LPARAM)&region);
      if (have) {
        ::SendMessage(m_hHost, WM_NYX_PRINTVIEW_SELECTREGION, 0, 0);
        // The host may give the corners in any order, so they are sorted axis by axis: (5,2) and
        // (1,8) become min (1,2) and max (5,8).
        options->m_region = {{std::min(region.min.x, region.max.x), std::min(region.min.y, region.max.y),
                              std::min(region.min.z, region.max.z)},
                             {std::max(region.min.x, region.max.x), std::max(region.min.y, region.max.y),
                              std::max(region.min.z, region.max.z)}};
        options->m_bRegionValid = true;
        options->m_bRegionFromView = true;
      }
    }
    BeginModalState();
    INT_PTR answer = sheet.DoModal();
    EndModalState();
    // The user wants to pick the region in the view. The settings are saved and the host is put
    // into selection, then this job ends; the next print reads the region from the host as above.
    if (answer == NYX_PRINT_SELECT_REGION) {
      options->SaveSettings();
      if (m_hHost && ::IsWindow(m_hHost)) ::SendMessage(m_hHost, WM_NYX_PRINTVIEW_SELECTREGION, 1, 0);
      return fail();
    }
    if (answer != IDOK) return fail();
    options->SaveSettings();
    if (options->NeedsRegionSelection()) {
      AfxMessageBox(Tr("IDS_MISSING_PRINT_RGN_SELECTION", "Select the area to print first."), MB_ICONWARNING);
      return fail();
    }
  }

  auto* job = new (std::nothrow) CUserData;
  if (!job) {
    AfxMessageBox(Tr("IDP_NO_MEMORY", "Out of memory."), MB_OK);
    return fail();
  }
  info->m_lpUserData = job;
  ReadDocInfo();
  job->m_bAutoOrientation = GetAutoOrientationSetting(m_docInfo);
  if (job->m_bAutoOrientation && dialog->m_pd.hDevMode) {
    if (auto* mode = static_cast<DEVMODEA*>(::GlobalLock(dialog->m_pd.hDevMode))) {
      // The orientation is noted before any page changes it. The destructor of the record writes
      // it back, using the DC and DEVMODE stored alongside.
      if (mode->dmFields & DM_ORIENTATION) {
        job->m_nSavedOrientation = mode->dmOrientation;
        job->m_hPrinterDC = dc;
        job->m_hDevMode = dialog->m_pd.hDevMode;
      }
      ::GlobalUnlock(dialog->m_pd.hDevMode);
    }
  }
  // From here the job record holds the option pages, and whoever deletes the record deletes them
  // too.
  job->m_pOptions = options;
  job->m_pCtrl = this;
  dialog->m_pd.nMinPage = 1;
  // The number of sheets is unknown until the pages are laid out, so the limit starts at its
  // maximum. OnPrepareDC lowers it once the layouts are complete.
  dialog->m_pd.nMaxPage = nyxprintx::kMaxPrintPage;
  info->SetMinPage(1);
  info->SetMaxPage(nyxprintx::kMaxPrintPage);
  int pages = 0, from = 1, to = 1, area = 0, scaling = 0, units = 1, adjust = 1, thicknessUnits = 0, alignment = 1;
  double factor1 = 1, factor2 = 1, offsets[2] = {};
  BOOL black = FALSE, notes = FALSE, onePerPage = FALSE, toFile = FALSE;
  short thicknessCount = 0;
  const double* thickness = nullptr;
  UINT copies = 0;
  options->GetPrintSettings(pages, from, to, area, scaling, factor1, factor2, units, black, adjust, notes, onePerPage,
                            thicknessUnits, thicknessCount, thickness, toFile, copies, alignment, offsets);
  // The stored number of copies is applied just for a job without the sheet.
  if (!m_bShowSheet && copies > 0) app.SetPrinterNumCopies(dialog, (int)copies);
  // RunPrintJob reads this flag afterwards to decide whether to ask for a file.
  if (toFile) dialog->m_pd.Flags |= PD_PRINTTOFILE;
  else dialog->m_pd.Flags &= ~(DWORD)PD_PRINTTOFILE;
  if (pages == 1) {
    int current = 1;
    try {
      if (engine) current = (int)engine->GetPage();
    } catch (CDOLVException* e) {
      e->Delete();
    }
    // The current page becomes a range of one page. Page 1 is used when the engine is missing,
    // fails or reports less than 1.
    job->m_nFirstPage = job->m_nLastPage = std::max(1, current);
  } else if (pages == 2) {
    // Pages from 1 and in order: page 0 has no layout, a reversed range
    // prints its pages the right way round.
    nyxprintx::PageRange r = nyxprintx::ClampPageRange(from, to);
    job->m_nFirstPage = r.first;
    job->m_nLastPage = r.last;
  } else {
    job->m_nFirstPage = 1;
    // All pages means an open end; PreparePage pulls it in when the engine reports its page count
    // or the document stops earlier.
    job->m_nLastPage = nyxprintx::kMaxPrintPage;
  }
  if (Is3DView()) job->m_bRegion3D = area == 3;
  options->GetHeaderFooterPage()->GetSettings(job->m_font, job->m_textColour, job->m_texts[0], job->m_texts[1],
                                              job->m_texts[2], job->m_texts[3], job->m_texts[4], job->m_texts[5]);
  job->m_bDirectRender = TRUE;
  // The profile can turn direct rendering off for a real print of a type 2 document; a preview and
  // other types keep it on.
  if (!info->m_bPreview && m_docInfo.nType == 2) job->m_bDirectRender = app.GetProfileInt(kSection, "VecDirectRender", 1);
  return TRUE;
}

// ---- engine state --------------------------------------------------------------------------------------

void CNyxPrintXCtrl::OnBeginPrinting(CDC*, CPrintInfo* info) {
  CUserData* job = JobOf(info);
  CDOLVControl* engine = GetEngineControl();
  if (!job || !engine) return;
  ReadDocInfo();
  ::UpdateWindow(engine->GetSafeHwnd());
  try {
    // The old colours are read before white paper and black ink are set for the print. Documents
    // with hint 0x400 keep their own foreground.
    job->m_savedBack = engine->GetFgBgColor(1);
    job->m_savedFore = engine->GetFgBgColor(0);
    engine->SetFgBgColor(1, (COLORREF)0xFFFFFF);
    if (!(m_docInfo.dwHints & 0x400)) engine->SetFgBgColor(0, (COLORREF)0);
    if (nyxprintx::CMarkupControl* markup = GetMarkupControl()) markup->SendMsg(5160, 1, 0xFFFFFF);
    job->m_nSavedPage = (int)(engine->GetPage() & 0xFFFF);
    engine->GetViewExtents(job->m_savedExtents);
    job->m_dwSavedMode = engine->GetMode(0);
    // Set after the last value has been read, so OnEndPrinting works from a full record.
    job->m_bStateSaved = true;
    engine->EnableModes(0x20, FALSE);
    engine->EnableModes(0x2, TRUE);
    if (m_docInfo.nType == 5) engine->EnableModes(0x4, TRUE);
  } catch (CDOLVException* e) {
    e->Delete();
  }
}

// Undoes OnBeginPrinting and ends the job record. It also serves jobs that were never begun:
// without saved state the engine part is skipped, while the wrappers are still released and the
// end event still fires.
void CNyxPrintXCtrl::OnEndPrinting(CDC*, CPrintInfo* info) {
  CUserData* job = JobOf(info);
  CDOLVControl* engine = m_pEngine;
  if (job && job->m_bStateSaved && engine && engine->GetSafeHwnd()) {
    try {
      engine->SetFgBgColor(1, job->m_savedBack);
      engine->SetFgBgColor(0, job->m_savedFore);
      if (nyxprintx::CMarkupControl* markup = GetMarkupControl()) markup->SendMsg(5160, 1, (LPARAM)job->m_savedBack);
      // The page is restored before the extents, so that the extents are applied to the page they
      // were read from.
      if (job->m_nSavedPage > 0 && (int)engine->GetPage() != job->m_nSavedPage) engine->SetPage((UINT)job->m_nSavedPage, FALSE);
      engine->SetViewExtents(job->m_savedExtents);
      DWORD mode = job->m_dwSavedMode;
      // Each bit is switched only where the print setting differs from the saved one. A saved mode
      // of 0x22 turns 0x20 on again, leaves 0x2 on and turns 0x4 off.
      if (mode & 0x20) engine->EnableModes(0x20, TRUE);
      if (!(mode & 0x2)) engine->EnableModes(0x2, FALSE);
      if (!(mode & 0x4)) engine->EnableModes(0x4, FALSE);
    } catch (CDOLVException* e) {
      e->Delete();
    }
  }
  if (job) {
    // The note pages are closed while the record that holds their layout still exists.
    if (job->m_pNoteLayout) EndNotePages();
    delete job->m_pOptions;
    job->m_pOptions = nullptr;
    delete job;
    info->m_lpUserData = nullptr;
  }
  ReleaseWrappers();
  FireEndPrint();
}

// ---- the job record ------------------------------------------------------------------------------------

namespace nyxprintx {

// Puts back the orientation that pages of the job may have changed. The DEVMODE is shared with the
// application, so without this the last page's orientation would carry over to the next job. -1
// means none was saved. The DC must still be open here.
CUserData::~CUserData() {
  m_layouts.clear();
  m_pNoteLayout.reset();
  if (m_nSavedOrientation != -1 && m_hPrinterDC && m_hDevMode) {
    if (auto* mode = static_cast<DEVMODEA*>(::GlobalLock(m_hDevMode))) {
      if (mode->dmOrientation != m_nSavedOrientation) {
        mode->dmOrientation = (short)m_nSavedOrientation;
        ::ResetDCA(m_hPrinterDC, mode);
      }
      ::GlobalUnlock(m_hDevMode);
    }
  }
}

}  // namespace nyxprintx
