// One printed sheet of the document view: headers and footers with their
// fields, the watermark, the document drawn by the engine directly or in
// bands, overlays, stamps and markups; and the lineweight resolution.
#include <DOLVControl.h>
#include <DOLVException.h>
#include <IPanApp.h>
#include <IPanDMS.h>
#include <NyxPrintJob.h>
#include <NyxView.h>
#include <PrintBands.h>
#include <PrintDC.h>
#include <PrintFields.h>
#include <PrintOptionsDlg.h>
#include <PrintPensDlg.h>
#include <PrintRecords.h>
#include <PrintStampDlg.h>
#include <PrintTextPages.h>
#include <afxdlgs.h>
#include <baseio.h>
#include <gdi/gdiextra.h>
#include <strings.h>
#include <uilang.h>
#include <viewcore/panprintsettings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Profile section read for the watermark order and for hiding row and column headings. The
// watermark's layout setting is read from a section of its own in PrintWatermark.
constexpr char kPrintSection[] = "NyxPrintOptions";

// A failure that ends the job after the sheet.
struct SheetFailure {};

// The fields of the view's document.
class ViewFields : public INyxPrintFieldSource {
 public:
  // Holds plain pointers to the view and its document and owns neither, so an object of this class
  // is built on the stack for one expansion. The document may be null, and its fields then come
  // out empty.
  ViewFields(CNyxView* view, INyxViewDocument* doc) : m_view(view), m_doc(doc) {}
  CString GetFileHeaderFooter(int slot) override { return m_view->GetFileHeaderFooter(slot); }
  CString GetFilePath() override { return m_doc ? m_doc->GetFilePath() : CString(); }
  CString GetSourcePath() override { return m_doc ? m_doc->GetSourcePath() : CString(); }
  CString GetFileName() override { return m_doc ? m_doc->GetFileName() : CString(); }
  bool IsRestricted() override {
    IPanApp* app = GetPanApp();
    return app && app->IsPrintRestricted();
  }
  CString GetDMSAttribute(LPCSTR name) override { return m_doc ? m_doc->GetDMSAttribute(name) : CString(); }

 private:
  CNyxView* m_view;
  INyxViewDocument* m_doc;
};

// A font height given at 96 dots per inch, at the printer's resolution
// (rounded half away from zero).
int ScaleFromScreen(LONG height, HDC dc) {
  // Keeps the sign, because GDI reads a negative font height as character height and a positive
  // one as cell height. For example, -12 on a 600 dpi printer gives -12 * 600 / 96 = -75, and -13
  // at 300 dpi gives -40.625, rounded to -41.
  return (int)std::lround((double)height * ::GetDeviceCaps(dc, LOGPIXELSY) / 96.0);
}

// Whether text drawn on the DC can be blended with what lies below: every
// surface but a metafile's.
bool BlendsText(HDC dc) {
  DWORD type = ::GetObjectType(dc);
  return type != OBJ_METADC && type != OBJ_ENHMETADC;
}

// The device rectangle of a logical one.
RECT ToDevice(HDC dc, RECT r) {
  ::LPtoDP(dc, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace

// ---- fields -----------------------------------------------------------------------------------

CString CNyxView::ExpandHeaderFooterText(int pages, int page, int sheets, int sheet, LPCSTR text) {
  // The slot is not a parameter: the caller must set m_nHdrFtrSlot first, as PrintHeadersFooters
  // and PrintWatermark do. A field that asks for the file's own text comes back through ViewFields
  // to GetFileHeaderFooter with a slot. The time is taken anew at each call.
  ViewFields fields(this, GetViewDocument());
  return NyxExpandHeaderFooterText(text, m_nHdrFtrSlot, {pages, page, sheets, sheet}, fields, std::time(nullptr));
}

CString CNyxView::ExpandHeaderFooterField(int pages, int page, int sheets, int sheet, char code) {
  ViewFields fields(this, GetViewDocument());
  return NyxExpandHeaderFooterField(code, m_nHdrFtrSlot, {pages, page, sheets, sheet}, fields, std::time(nullptr));
}

// Returns one of the six texts, slots 0 to 5, that the engine reports for the file. Slot 6, which
// PrintWatermark sets, falls outside the range and gives an empty text. The settings object
// belongs to the view and lives until DeleteFilePrintSettings is called.
CString CNyxView::GetFileHeaderFooter(int slot) {
  if (slot < 0 || slot > 5) return CString();
  if (!m_pFilePrintSettings) {
    // The defaults stay cached when the engine has nothing, so a sheet asks once.
    m_pFilePrintSettings = new CPanPrintSettings(0, 0, 0, 100, 1, 1, 600, 0, 0, {}, {}, {}, CPanRange());
    CDOLVControl* control = GetViewControl();
    try {
      if (!control || !control->GetFilePrintSettings(0, m_pFilePrintSettings)) return CString();
    } catch (CDOLVException* e) {
      LogDOLVError(e);
      return CString();
    }
  }
  const std::u16string& text = m_pFilePrintSettings->Text(slot);
  if (text.empty()) return CString();
  // The first call only measures and the second converts into a buffer of that size. The length is
  // passed explicitly, so the count holds no terminating null. The result is in the system's ANSI
  // code page, and a character that page lacks is replaced by a substitute.
  int n = ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), (int)text.size(), nullptr, 0, nullptr, nullptr);
  std::string narrow((size_t)std::max(n, 0), '\0');
  if (n > 0) ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), (int)text.size(), narrow.data(), n, nullptr, nullptr);
  return CString(narrow);
}

CString CNyxView::GetDMSFieldNames() {
  // The cast succeeds only for a document that also implements IPanDMS. Any other document, a null
  // one, or a failed query gives an empty string, so the caller needs no separate error check.
  auto* dms = dynamic_cast<IPanDMS*>(GetViewDocument());
  CString names;
  if (!dms || !dms->GetAttributeNames(names)) return CString();
  return names;
}

CString CNyxView::DMSFieldNamesOf(IPanConvertView* view) {
  auto* nyxView = dynamic_cast<CNyxView*>(view);
  return nyxView ? nyxView->GetDMSFieldNames() : CString();
}

// Drops the cached file texts, so the next GetFileHeaderFooter call asks the engine again. Calling
// it with nothing cached does no harm, since deleting null has no effect and the pointer is
// cleared afterwards.
void CNyxView::DeleteFilePrintSettings() {
  delete m_pFilePrintSettings;
  m_pFilePrintSettings = nullptr;
}

int CNyxView::PageCountForFields() {
  CDOLVControl* control = GetViewControl();
  int n = 1;
  try {
    // A negative count is used by its size, so -5 becomes 5. Without a control window, or after an
    // engine error, the answer stays 1.
    if (control && control->GetSafeHwnd()) n = std::abs(control->GetNumPages());
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
  return n;
}

// ---- orientation ------------------------------------------------------------------------------

BOOL CNyxView::ApplyPageOrientation(CDOLVControl* control, CPrintInfo* info, int page) {
  // Sets the paper orientation for one page in the print dialog's DEVMODE and, if it changed, in
  // the printer DC. It returns FALSE when there is no device mode to work on or the page is not
  // positive, and TRUE even when the orientation was already right. ResetDC is not allowed between
  // StartPage and EndPage, so this has to run before the sheet is started.
  CPrintDialog* dialog = info ? info->m_pPD : nullptr;
  if (!control || !dialog || !dialog->m_pd.hDevMode || page <= 0) return FALSE;
  short current = 0;
  if (auto* mode = static_cast<DEVMODEA*>(::GlobalLock(dialog->m_pd.hDevMode))) {
    current = mode->dmOrientation;
    ::GlobalUnlock(dialog->m_pd.hDevMode);
  } else {
    return FALSE;
  }
  // No lock is held during this call, which gets the dialog and with it the same memory handle.
  // The pointer from the first lock is no longer valid, so the block is locked again below and
  // checked again.
  short wanted = ChooseOrientationForPage(control, dialog, page, current);
  auto* mode = static_cast<DEVMODEA*>(::GlobalLock(dialog->m_pd.hDevMode));
  if (!mode) return FALSE;
  // The DC is reset only on a real change. Without a DC in the dialog, the new orientation is just
  // kept in the DEVMODE.
  if (wanted != mode->dmOrientation) {
    mode->dmOrientation = wanted;
    if (dialog->m_pd.hDC) ::ResetDCA(dialog->m_pd.hDC, mode);
  }
  ::GlobalUnlock(dialog->m_pd.hDevMode);
  return TRUE;
}

// ---- the sheet --------------------------------------------------------------------------------

void CNyxView::OnPrint(CDC* frameworkDC, CPrintInfo* info) {
  CUserData* job = PrintJob(info);
  CDOLVControl* control = GetViewControl();
  if (!frameworkDC || !info || !job || !control || !control->GetSafeHwnd()) return;
  HDC hdc = frameworkDC->GetSafeHdc();
  CWinApp* app = AfxGetApp();
  int inPage = 0;
  // The framework counts sheets from 1 and the job from 0. A positive result is a document page,
  // with inPage as the sheet within that page; -1 means a notes sheet, with inPage as the index
  // among the notes. For any other value no record is looked up and nothing is printed.
  int page = job->MapSheetToPage((int)info->m_nCurPage - 1, inPage);
  try {
    // The engine is moved only if it shows another page. An error here is merely logged, because
    // RenderPrintSheet makes the same check again and a failure there ends the job.
    if (page > 0 && (int)control->GetPage() != page) {
      control->SetPage((UINT)page, FALSE);
      control->Paint();
    }
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
  int pages = 0, from = 1, to = 1, area = 0, scaling = 0, units = 1, adjust = 1, thicknessUnits = 0, alignment = 1;
  double factor1 = 1, factor2 = 1, offsets[2] = {};
  BOOL black = FALSE, notes = FALSE, onePerPage = FALSE, toFile = FALSE;
  short thicknessCount = 0;
  const double* thickness = nullptr;
  UINT copies = 0;
  // Everything is read in one call, but this method goes on to use only the force-to-black switch,
  // the resolution switch and the pen thickness values with their unit and count.
  job->m_pOptions->GetPrintSettings(pages, from, to, area, scaling, factor1, factor2, units, black, adjust, notes,
                                    onePerPage, thicknessUnits, thicknessCount, thickness, toFile, copies, alignment,
                                    offsets);
  // A notes sheet has no headers, watermark or markups and returns before the notification at the
  // end. The saved DC state keeps its fonts and mapping from reaching later output.
  if (page == -1) {
    if (job->m_pNotes && inPage < job->NoteSheetCount()) {
      int saved = ::SaveDC(hdc);
      PrintNotesSheet(frameworkDC, info, job->m_pNotes->Record(), inPage + 1);  // numbered from 1
      ::RestoreDC(hdc, saved);
    }
    return;
  }
  const CNyxPrintRequest* request = page > 0 ? job->PageRecord(page) : nullptr;
  if (!request) return;

  COLORREF background = 0xFFFFFF;
  try {
    // The present background colour is kept so that it can be put back after the sheet; white
    // stands in if the engine cannot tell. The document is set to white for the time of printing.
    background = control->GetFgBgColor(1);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
  INyxViewDocument* doc = GetViewDocument();
  if (doc) doc->SetBackgroundColor(0xFFFFFF);
  try {
    // This has to come first: it takes the header and footer bands off info->m_rectDraw, and the
    // watermark and the stamps are placed in the rectangle that remains.
    PrintHeadersFooters(frameworkDC, nullptr, info, request->Record(), page, inPage);
    // A watermark that blends with the drawing goes over it; one drawn
    // solid goes under a direct render unless the settings say otherwise.
    bool onTop = !job->m_bDirectRender || BlendsText(hdc) ||
                 (app && app->GetProfileInt(kPrintSection, "WaterMarkOnTop", 0));
    // Stays FALSE when the watermark is to go on top, so it says only whether one has already been
    // drawn underneath. With the setting off, that happens only for a direct render onto a
    // metafile DC.
    BOOL watermark = FALSE;
    if (!onTop) watermark = PrintWatermark(frameworkDC, nullptr, info, request->Record(), page, inPage);
    // Works on a copy, so the flag change below does not reach the job's own record. The drawing,
    // overlays, stamps and markups get this copy. The opaque flag is cleared only if a watermark
    // already lies on the sheet, which an opaque drawing would cover.
    PAN_CtlPrintOptions record = request->Record();
    if (!watermark) record.dwFlags |= PAN_PRINT_OPAQUE;
    else record.dwFlags &= ~(DWORD)PAN_PRINT_OPAQUE;
    // Pen widths by colour index from the pens page; by pen number only
    // for the documents whose format keeps pen numbers.
    std::vector<double> colourWidths = job->m_pOptions->GetPensPage()->GetPenTable();
    // Only the beginning of the format text is compared, without regard to case, so whatever
    // follows the format's name does not matter. For other formats the pen-number table is passed
    // as empty, while the widths by colour index are passed for every format.
    bool penNumbers = strncasecmp(m_fileInfo.szDesc, "MicroStation", 12) == 0;
    int xRes = 0, yRes = 0;
    GetLineweightResolution(hdc, adjust, info->m_bPreview, xRes, yRes);
    RenderPrintSheet(frameworkDC, nullptr, info, record, page, inPage, black, xRes, yRes,
                     penNumbers ? thicknessUnits : 0, penNumbers ? thicknessCount : 0,
                     penNumbers ? thickness : nullptr, (int)colourWidths.size(),
                     colourWidths.empty() ? nullptr : colourWidths.data());
    // Overlays and stamps get the printer's plain resolution, without the display scale that
    // GetLineweightResolution applies for the drawing. Both values stay 0 in a preview or when the
    // adjustment is off.
    int overlayX = 0, overlayY = 0;
    if (adjust && !info->m_bPreview) {
      overlayX = ::GetDeviceCaps(hdc, LOGPIXELSX);
      overlayY = ::GetDeviceCaps(hdc, LOGPIXELSY);
    }
    PrintOverlays(frameworkDC, nullptr, info, record, page, inPage, black, overlayX, overlayY);
    if (onTop) PrintWatermark(frameworkDC, nullptr, info, request->Record(), page, inPage);
    PrintStamps(frameworkDC, nullptr, info, record, page, inPage, black, overlayX, overlayY);
    IPanApp* panApp = GetPanApp();
    BOOL markupBlack = black && !(panApp && panApp->IsFeatureDisabled("MarkupForceToBlack"));
    PrintSheetMarkups(frameworkDC, info, record, page, inPage, overlayX, overlayY, markupBlack);
  } catch (SheetFailure&) {
    AfxMessageBox(CTranslationUtils::sTranslate("IDP_NO_MEMORY", "Out of memory."), MB_ICONEXCLAMATION);
    // Ends the framework's print loop after this sheet. The code below still runs, so the
    // background colour is restored after a failure too.
    info->m_bContinuePrinting = FALSE;
  }
  if (doc) doc->SetBackgroundColor(background);
  RECT clip{};
  ::GetClipBox(hdc, &clip);
  // Reached for a failed sheet as well. The DC handle travels in the string parameter, so the
  // receiver must not read it as text, and the clip box is a local that is gone once this method
  // returns.
  if (IPanApp* panApp = GetPanApp()) panApp->CallNotifyProc(control->GetSafeHwnd(), 1029, reinterpret_cast<LPCSTR>(hdc), (LPARAM)&clip);
}

void CNyxView::RenderPrintSheet(CDC* dc, HDC other, CPrintInfo* info, const PAN_CtlPrintOptions& record, int page,
                                int sheetInPage, BOOL forceToBlack, int xRes, int yRes, int penUnits, int penCount,
                                const double* penWidths, int colourCount, const double* colourWidths) {
  (void)other;
  CUserData* job = PrintJob(info);
  CDOLVControl* control = GetViewControl();
  if (!job || !control) return;
  HDC hdc = dc->GetSafeHdc();
  tagPAN_Rect range{};
  RECT device{};
  // Without an area for this sheet nothing is drawn and the job goes on. The device rectangle
  // comes in logical units and is converted next, before the DC state is saved and handed to the
  // engine.
  if (!CUserData::GetSheetArea(record, sheetInPage, range, device)) return;
  device = ToDevice(hdc, device);
  int saved = ::SaveDC(hdc);
  CWinApp* app = AfxGetApp();
  try {
    if ((int)control->GetPage() != page) {
      control->SetPage((UINT)page, FALSE);
      control->Paint();
    }
    NyxRenderChoices choices;
    choices.forceToBlack = forceToBlack != FALSE;
    int kind = m_fileInfo.nType;
    // Both settings default to 0, which keeps the headings, and they are read only for these three
    // document kinds.
    if ((kind == 3 || kind == 4 || kind == 6) && app) {
      choices.noRowHeaders = app->GetProfileInt(kPrintSection, "SSNoPrintRowHeader", 0) != 0;
      choices.noColumnHeaders = app->GetProfileInt(kPrintSection, "SSNoPrintColHeader", 0) != 0;
    }
    choices.region = job->m_bRegion != FALSE;
    PAN_CtlRenderOptions render;
    NyxInitRenderOptions(render, hdc, range, device, record.dwFlags, choices);
    render.nXRes = xRes;
    render.nYRes = yRes;
    // Pen widths by pen number in device pixels; by colour index as whole
    // pixels, -1 where none is set.
    double t = 1;
    // One mean resolution serves widths that have no direction. Unit 1 is multiplied by dots per
    // inch and unit 2 by dots per millimetre, so 0.5 in unit 2 at 600 dpi gives 0.5 * 600 / 25.4,
    // about 11.8 pixels. Values in any other unit pass unchanged.
    double dpi = (::GetDeviceCaps(hdc, LOGPIXELSX) + ::GetDeviceCaps(hdc, LOGPIXELSY)) / 2.0;
    if (penUnits == 1) t = dpi;
    else if (penUnits == 2) t = dpi / 25.4;
    std::vector<double> pens;
    for (int i = 0; penWidths && i < penCount; ++i) pens.push_back(penWidths[i] * t);
    std::vector<short> colours;
    // The fraction is cut off, not rounded: 0.0125 at 600 dpi gives 7.5 and becomes 7. A positive
    // width under one pixel becomes 0, which differs from the -1 for a width that is not set.
    for (int i = 0; colourWidths && i < colourCount; ++i)
      colours.push_back(colourWidths[i] > 0 ? (short)(colourWidths[i] * ::GetDeviceCaps(hdc, LOGPIXELSX)) : (short)-1);
    // The options only point into the two local vectors. These must stay alive and unchanged until
    // the last RenderOntoDC call, including those on the per-band copies.
    render.nThickScales = (WORD)pens.size();
    render.pThickScales = pens.empty() ? nullptr : pens.data();
    render.nPenWidths = (WORD)colours.size();
    render.pPenWidths = colours.empty() ? nullptr : colours.data();

    if (job->m_bDirectRender) {
      control->RenderOntoDC(render);
    } else {
      NyxPrintBanding banding;
      // When no bands can be computed, the drawing is left out without an error. Otherwise one
      // bitmap of full band height is used again for each band, which limits the memory needed on
      // a large sheet.
      if (NyxComputePrintBands(device, range, m_fileInfo.nType == 2, banding)) {
        HDC memory = ::CreateCompatibleDC(hdc);
        // Made to match the printer's DC and not the memory DC. A new memory DC holds a monochrome
        // bitmap, and one made to match it would lose the colours.
        HBITMAP bitmap = ::CreateCompatibleBitmap(hdc, banding.width, banding.bandHeight);
        HGDIOBJ old = memory && bitmap ? ::SelectObject(memory, bitmap) : nullptr;
        bool ok = memory && bitmap;
        for (size_t i = 0; ok && i < banding.bands.size(); ++i) {
          const NyxPrintBand& band = banding.bands[i];
          int height = band.dest.bottom - band.dest.top;
          // Clears the whole bitmap before each band; otherwise whatever the band does not paint
          // would still show the previous one.
          RECT fill{0, 0, banding.width, banding.bandHeight};
          ::FillRect(memory, &fill, (HBRUSH)::GetStockObject(WHITE_BRUSH));
          PAN_CtlRenderOptions part = render;
          part.hDC = memory;
          part.Range = band.range;
          // Each band is drawn at the top left of the bitmap and copied to its own place on the
          // sheet. The band's own height is used for both steps, because it may be smaller than
          // the bitmap's.
          part.rcDest = RECT{0, 0, banding.width, height};
          part.dwFlags |= PAN_RENDER_BAND;
          control->RenderOntoDC(part);
          ::BitBlt(hdc, band.dest.left, band.dest.top, banding.width, height, memory, 0, 0, SRCCOPY);
        }
        // The bitmap has to be taken out of the DC before it is deleted, since GDI does not delete
        // one that is still selected.
        if (old) ::SelectObject(memory, old);
        if (bitmap) ::DeleteObject(bitmap);
        if (memory) ::DeleteDC(memory);
        if (!ok) throw SheetFailure{};
      }
    }
  } catch (CDOLVException* e) {
    e->Delete();
    ::RestoreDC(hdc, saved);
    throw SheetFailure{};
  }
  ::RestoreDC(hdc, saved);
}

void CNyxView::PrintOverlays(CDC* dc, HDC other, CPrintInfo* info, const PAN_CtlPrintOptions& record, int page,
                             int sheetInPage, BOOL forceToBlack, int xRes, int yRes) {
  (void)other, (void)info, (void)page;
  HDC hdc = dc->GetSafeHdc();
  int saved = ::SaveDC(hdc);
  tagPAN_Rect range{};
  RECT device{};
  // Overlays use the same sheet area as the drawing, so both line up. If there is none, the
  // overlays are skipped without a failure.
  if (CUserData::GetSheetArea(record, sheetInPage, range, device)) {
    PAN_CtlRenderOptions render{};
    render.hDC = hdc;
    render.Range = range;
    render.rcDest = ToDevice(hdc, device);
    render.dwFlags = (forceToBlack ? PAN_RENDER_BLACK : 0) | PAN_RENDER_PRINTING;
    render.nXRes = xRes;
    render.nYRes = yRes;
    ApplyViewToOverlays(render);
  }
  ::RestoreDC(hdc, saved);
}

// ---- headers and footers ----------------------------------------------------------------------

void CNyxView::PrintHeadersFooters(CDC* dc, HDC other, CPrintInfo* info, const PAN_CtlPrintOptions& record,
                                   int page, int sheetInPage) {
  (void)other;
  CUserData* job = PrintJob(info);
  if (!job) return;
  HDC hdc = dc->GetSafeHdc();
  // Band heights: the larger of the engine's floor and the margin.
  auto toPixels = [&](double value, int axis) {
    // Turns a margin into pixels through inches. Unit 2 counts 25.4 to the inch, unit 4 counts
    // 1440, and any other unit is taken as inches. At 600 dpi, 12.7 in unit 2 and 720 in unit 4
    // are both half an inch, which is 300 pixels.
    double perInch = record.nMarginUnits == 2 ? 25.4 : record.nMarginUnits == 4 ? 1440 : 1;
    return value / perInch * ::GetDeviceCaps(hdc, axis);
  };
  int headerBand = std::max<int>(record.nHeaderFloor, (int)toPixels(record.dTop, LOGPIXELSX));
  int footerBand = std::max<int>(record.nFooterFloor, (int)toPixels(record.dBottom, LOGPIXELSY));
  LOGFONTA lf = record.HeaderFont;
  lf.lfHeight = ScaleFromScreen(lf.lfHeight, hdc);
  HFONT font = ::CreateFontIndirectA(&lf);
  if (!font) throw SheetFailure{};
  int saved = ::SaveDC(hdc);
  ::SelectObject(hdc, font);
  int pages = PageCountForFields();
  int sheets = 1;
  if (const CNyxPrintRequest* request = job->PageRecord(page)) sheets = request->SheetCount();
  DeleteFilePrintSettings();  // every sheet asks the engine again
  CString texts[6];
  for (int i = 0; i < 6; ++i) {
    // Must be set before the text is expanded, because ExpandHeaderFooterText reads the slot from
    // this member. Slots 0 to 2 are the header's left, centre and right texts, and 3 to 5 the
    // footer's.
    m_nHdrFtrSlot = i;
    if (!job->m_texts[i].IsEmpty()) texts[i] = ExpandHeaderFooterText(pages, page, sheets, sheetInPage + 1, job->m_texts[i]);
  }
  int lines = std::max({CountTextLines(texts[3]), CountTextLines(texts[4]), CountTextLines(texts[5])});
  SIZE sample{};
  ::GetTextExtentPoint32A(hdc, "Aabchp0", 7, &sample);
  // The footer band can only shrink here. With a band of 300 and two lines of 90 it becomes 180;
  // with a band of 150 it stays 150. The header band keeps its full height.
  if (lines * sample.cy < footerBand) footerBand = lines * sample.cy;
  bool headers = !texts[0].IsEmpty() || !texts[1].IsEmpty() || !texts[2].IsEmpty();
  bool footers = !texts[3].IsEmpty() || !texts[4].IsEmpty() || !texts[5].IsEmpty();
  CRect draw = info->m_rectDraw;
  // Each height is converted as the distance between two points, so a shifted origin of the DC
  // cancels out. The absolute value covers mapping modes in which y runs upwards.
  POINT bands[2] = {{0, 0}, {0, headerBand}}, fbands[2] = {{0, 0}, {0, footerBand}};
  ::DPtoLP(hdc, bands, 2);
  ::DPtoLP(hdc, fbands, 2);
  int headerLogical = std::abs(bands[1].y - bands[0].y), footerLogical = std::abs(fbands[1].y - fbands[0].y);
  RECT header{draw.left, draw.top, draw.right, draw.top + headerLogical};
  RECT footer{draw.left, draw.bottom - footerLogical, draw.right, draw.bottom};
  // A band is taken off the drawing area only if one of its three texts is not empty after
  // expansion. A field that expands to nothing therefore costs no space.
  if (headers) draw.top += headerLogical;
  if (footers) draw.bottom -= footerLogical;
  if (draw != info->m_rectDraw) {
    info->m_rectDraw = draw;
    ::SetTextColor(hdc, job->m_pOptions->GetHeaderFooterPage()->GetTextColor());
    ::SetBkMode(hdc, TRANSPARENT);
    // In slot order. Only the centre header wraps at words; the other texts break just at their
    // own line ends. DT_NOPREFIX below makes an ampersand print as itself.
    const UINT formats[6] = {DT_LEFT, DT_CENTER | DT_WORDBREAK, DT_RIGHT, DT_LEFT, DT_CENTER, DT_RIGHT};
    for (int i = 0; i < 6; ++i) {
      if (texts[i].IsEmpty()) continue;
      RECT r = i < 3 ? header : footer;
      ::DrawTextA(hdc, texts[i], texts[i].GetLength(), &r, formats[i] | DT_NOPREFIX);
    }
  }
  DeleteFilePrintSettings();
  ::RestoreDC(hdc, saved);
  ::DeleteObject(font);
}

// ---- watermark --------------------------------------------------------------------------------

BOOL CNyxView::PrintWatermark(CDC* dc, HDC other, CPrintInfo* info, const PAN_CtlPrintOptions& record, int page,
                              int sheetInPage) {
  (void)other, (void)record;
  CUserData* job = PrintJob(info);
  if (!job) return FALSE;
  LOGFONTA lf{};
  COLORREF colour = 0;
  CString text;
  job->m_pOptions->GetWatermarkPage()->GetSettings(lf, colour, text);
  // FALSE tells OnPrint that nothing lies under the drawing, so the opaque flag is set.
  if (text.IsEmpty()) return FALSE;
  CWinApp* app = AfxGetApp();
  int layout = app ? app->GetProfileInt("NyxPrintWaterMark", "Layout", 0) : 0;
  HDC hdc = dc->GetSafeHdc();
  int pages = PageCountForFields();
  int sheets = 1;
  if (const CNyxPrintRequest* request = job->PageRecord(page)) sheets = request->SheetCount();
  m_nHdrFtrSlot = 6;
  text = ExpandHeaderFooterText(pages, page, sheets, sheetInPage + 1, text);
  int saved = ::SaveDC(hdc);
  RECT area = info->m_rectDraw;
  // Clip regions are measured in device units, so the rectangle is converted first. Selecting a
  // region into a DC copies it, which is why it can be deleted at once.
  RECT clip = ToDevice(hdc, area);
  HRGN region = ::CreateRectRgn(clip.left, clip.top, clip.right, clip.bottom);
  if (!region) {
    ::RestoreDC(hdc, saved);
    throw SheetFailure{};
  }
  ::SelectClipRgn(hdc, region);
  ::DeleteObject(region);
  // The angle is in tenths of a degree: layout 1 is level, layout 2 is upright, and the rest
  // follow the area's diagonal. An area 800 wide and 600 high gives atan2(600, 800), about 36.87
  // degrees, cut to 368.
  int escapement = layout == 1 ? 0
                   : layout == 2 ? 900
                                 : (int)(std::atan2((double)(area.bottom - area.top), (double)(area.right - area.left)) *
                                         1800.0 / M_PI);
  lf.lfHeight = ScaleFromScreen(lf.lfHeight, hdc);
  lf.lfEscapement = lf.lfOrientation = escapement;
  HFONT font = ::CreateFontIndirectA(&lf);
  if (!font) {
    ::RestoreDC(hdc, saved);
    throw SheetFailure{};
  }
  ::SelectObject(hdc, font);
  ::SetBkMode(hdc, TRANSPARENT);
  ::SetTextAlign(hdc, TA_BOTTOM);
  ::SetTextColor(hdc, colour);
  ::GdiSetTextAlpha(hdc, 128);  // the document shows through the watermark
  // Cuts the text at the limit first and then splits it. A carriage return and a line feed each
  // end a line and empty lines are dropped, so "A\r\n\r\nB" gives just two lines.
  auto split = [](const CString& all, int limit) {
    std::vector<CString> lines;
    CString copy = all.Left(limit);
    CString line;
    for (int i = 0; i < copy.GetLength(); ++i) {
      char c = copy[i];
      if (c == '\r' || c == '\n') {
        if (!line.IsEmpty()) lines.push_back(line);
        line.Empty();
      } else {
        line += c;
      }
    }
    if (!line.IsEmpty()) lines.push_back(line);
    return lines;
  };
  std::vector<CString> lines = split(text, 1023);
  int k = (int)lines.size();
  int total = 0;
  for (const CString& line : lines) {
    SIZE size{};
    ::GetTextExtentPoint32A(hdc, line, line.GetLength(), &size);
    total += size.cy;
  }
  // The mean line height sets the spacing. The fallback of 16 avoids a division by zero when the
  // expanded text has no lines.
  int h = k ? total / k : 16;
  double a = escapement / 10.0 * M_PI / 180.0;
  int S = (int)(std::sin(a) * h / 2), T = (int)(std::cos(a) * h / 2);
  int x = area.left + (area.right - area.left) / 2 - k * S;
  int y = area.top + (area.bottom - area.top) / 2 - T * k;
  for (const CString& line : split(text, 259)) {
    SIZE size{};
    ::GetTextExtentPoint32A(hdc, line, line.GetLength(), &size);
    // Steps back half the line's width along the slanted baseline, so that each line is centred on
    // its own reference point.
    int sx = x - (int)(std::cos(a) * size.cx / 2), sy = y + (int)(std::sin(a) * size.cx / 2);
    ::TextOutA(hdc, sx, sy, line, line.GetLength());
    x += 2 * S;
    y += 2 * T;
  }
  ::RestoreDC(hdc, saved);
  ::DeleteObject(font);
  return TRUE;
}

// ---- stamps -----------------------------------------------------------------------------------

void CNyxView::PrintStamps(CDC* dc, HDC other, CPrintInfo* info, const PAN_CtlPrintOptions& record, int page,
                           int sheetInPage, BOOL forceToBlack, int xRes, int yRes) {
  (void)other, (void)record, (void)sheetInPage;
  CUserData* job = PrintJob(info);
  if (!job) return;
  HDC hdc = dc->GetSafeHdc();
  int position = 0;
  for (STAMPInfo* stamp : job->m_pOptions->GetStampsPage()->GetStampList()) {
    // Choice 0 prints the stamp on page 1 only, choice 1 on every page but the first, and any
    // other value on all pages.
    bool admitted = stamp->m_nPageChoice == 0 ? page == 1 : stamp->m_nPageChoice == 1 ? page != 1 : true;
    if (!admitted) continue;
    RECT target{};
    stamp->MapToPage(target, info->m_rectDraw, ::GetDeviceCaps(hdc, HORZSIZE), ::GetDeviceCaps(hdc, VERTSIZE));
    target = ToDevice(hdc, target);
    if (direct_f(stamp->m_strFileName) != 1) continue;
    ++position;
    auto* control = static_cast<CDOLVControl*>(stamp->m_pImage);
    try {
      // The control is made on the first sheet that needs the stamp and kept in the stamp's
      // record, so later sheets do not load the file again. It is a child window of this view,
      // placed far from the origin.
      if (!control) {
        control = new CDOLVControl;
        RECT place{2048, 2048, 3000, 3000};
        if (!control->Create(place, this, 2000 + position)) {
          delete control;
          continue;
        }
        stamp->m_pImage = control;
        control->SetFile(stamp->m_strFileName, 0xFFFF);
      }
      PAN_CtlFileInfo file{};
      control->GetFile(file);
      bool drawable = file.nType == 1 || (file.nType == 2 && !(file.dwHints & 0x400));
      if (!drawable) continue;
      int saved = ::SaveDC(hdc);
      PAN_CtlRenderOptions render{};
      render.hDC = hdc;
      render.Range = file.Coords;
      render.dwFlags = (forceToBlack ? PAN_RENDER_BLACK : 0) | PAN_RENDER_PRINTING;
      render.rcDest = target;
      render.nXRes = xRes;
      render.nYRes = yRes;
      // An error while drawing the stamp ends the whole job, whereas one while opening its file is
      // only logged below. The DC state is restored on both ways out of this block.
      try {
        control->RenderOntoDC(render);
      } catch (CDOLVException* e) {
        e->Delete();
        ::RestoreDC(hdc, saved);
        throw SheetFailure{};
      }
      ::RestoreDC(hdc, saved);
    } catch (CDOLVException* e) {
      // A stamp file that does not open is left out.
      LogDOLVError(e);
    }
  }
}

// ---- lineweights ------------------------------------------------------------------------------

void CNyxView::GetLineweightResolution(HDC dc, int adjustResolution, BOOL preview, int& x, int& y) {
  // Gives the resolution the engine scales line widths by. On paper it is the printer's, if the
  // adjustment is on; in a preview it is the screen's. With the adjustment off and no preview,
  // both values stay 0.
  x = y = 0;
  if (adjustResolution && !preview) {
    x = ::GetDeviceCaps(dc, LOGPIXELSX);
    y = ::GetDeviceCaps(dc, LOGPIXELSY);
  }
  double s = 1;
  if (strncasecmp(m_fileInfo.szDesc, "AutoCAD", 7) == 0) {
    CWinApp* app = AfxGetApp();
    int v = app ? app->GetProfileInt("Options", "LWDISPLAYSCALE", 25) : 25;
    // A value outside 0 to 100 counts as 25, which means a scale of 1. A setting of 50 gives a
    // scale of 2, so 600 dpi is reported as 300. A setting of 0 is held at 0.5, which gives 1200
    // and keeps the divisions below from dividing by zero.
    if (v < 0 || v > 100) v = 25;
    s = std::max(0.5, v / 25.0);
  }
  if (x == 0 && y == 0 && preview) PAN_GetScreenResolution(&x, &y);
  x = (int)(x / s);
  y = (int)(y / s);
}
