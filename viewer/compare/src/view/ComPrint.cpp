// Compare printing: one page per side and, for a comparable pair, one per
// difference class (deleted, added, unchanged) drawn from monochrome masks;
// the sides are suspended while the engines lay the pages out and print.
#include <3DComControl.h>
#include <ComPrintOptionsDlg.h>
#include <ComView.h>
#include <IPanApp.h>
#include <NyxPreviewView.h>
#include <NyxViewFile.h>
#include <PrintRecords.h>
#include <ViewHelpers.h>
#include <uilang.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Prints a compare through the MFC printing hooks, which PrintCompare calls itself in their usual
// order and a preview reaches through the framework. OnPreparePrinting obtains a printer DC,
// builds a CComUserData job, hangs it on the print info and suspends the sides. PreparePrintPages
// lets the controls lay out one request per page, and OnPrint draws the texts and the page's body
// from that layout. OnEndPrinting restores the sides and deletes the job, so it must follow each
// successful OnPreparePrinting.
constexpr char kPrintSection[] = "NyxPrintOptions";
// Render flag: the target is the 3D compare control.
constexpr DWORD kRender3DCompare = 0x20000;

}  // namespace

// The job of one compare print, kept in the print info.
class CComUserData : public CObject {
 public:
  // The job owns the options dialog and the masks; the view pointer is only borrowed.
  ~CComUserData() override {
    DeleteMasks();
    delete m_pOptions;
  }
  void DeleteMasks() {
    for (HBITMAP& m : m_masks) {
      if (m) ::DeleteObject(m);
      // Null tells GetPrintMask to render the mask again, and keeps a second call from deleting it
      // twice.
      m = nullptr;
    }
  }
  // The part of the drawing on the page and where it goes.
  BOOL GetPageLayout(int page, tagPAN_Rect& range, RECT& rect) const {
    // Pages count from 1, so page 1 is m_pages[0]. Pages that were never laid out give FALSE.
    if (page < 1 || page > int(m_pages.size())) return FALSE;
    return m_pages[size_t(page - 1)]->GetSheet(0, range, rect) ? TRUE : FALSE;
  }
  const PAN_CtlPrintOptions* Record(int page) const {
    return page >= 1 && page <= int(m_pages.size()) ? &m_pages[size_t(page - 1)]->Record() : nullptr;
  }

  COLORREF m_savedBackground = 0;
  DWORD m_savedModes[3] = {};
  BOOL m_b3D = FALSE;
  int m_nSaved3DCompareMode = 0;
  CComPrintOptionsDlg* m_pOptions = nullptr;
  CComView* m_pView = nullptr;
  HBITMAP m_masks[3] = {};
  int m_nFirstPage = 1, m_nLastPage = 1;
  std::vector<std::unique_ptr<CNyxPrintRequest>> m_pages;
  LOGFONTA m_font{};
  COLORREF m_headerColour = 0;
  // Left, centre and right text; %f is replaced by the page's title when the page is printed.
  CString m_header[3] = {"", "%f", ""};
  CString m_footer[3];
  int m_nScaling = 1;
  BOOL m_bForceBlack = FALSE;
  BOOL m_bArea = TRUE;
  short m_nOrientation = 1;
  double m_margins[4] = {};  // left, top, right, bottom
  // Set while the sides are suspended, so restoring takes effect once.
  BOOL m_bSuspended = FALSE;
};

CComUserData* CComView::PrintJob(CPrintInfo* info) const {
  return info ? static_cast<CComUserData*>(info->m_lpUserData) : nullptr;
}

void CComView::OnUpdateFilePrint(CCmdUI* ui) {
  const BOOL sides =
      Is3DCompare() ? Get3DControl() != nullptr : GetFirstControl() && GetSecondControl() && GetResultControl();
  IPanApp* app = GetPanApp();
  ui->Enable(sides && (!app || app->IsCommandEnabled(ui->m_nID)));
}

void CComView::OnFilePrint() { PrintCompare(); }

// A 3D compare prints the first model, the second model and the result. In 2D the two sides come
// first, and a comparable pair adds deleted, added and unchanged as pages 3 to 5. PrintPageBody
// and ExpandHeaderCode rely on these numbers.
int CComView::GetPrintPageCount() { return Is3DCompare() ? 3 : AreComparableFiles() ? 5 : 2; }

// Unused slots are null, so callers test each one; a 3D compare fills only the first.
void CComView::GetPrintControls(CComControl* (&controls)[3]) {
  controls[0] = controls[1] = controls[2] = nullptr;
  if (Is3DCompare()) {
    controls[0] = Get3DControl();
    return;
  }
  controls[0] = GetFirstControl();
  controls[1] = GetSecondControl();
  controls[2] = GetResultControl();
}

// ---- the job -----------------------------------------------------------------------------------

BOOL CComView::OnPreparePrinting(CPrintInfo* info) {
  CWinApp* app = AfxGetApp();
  CPrintDialog* dialog = info->m_pPD;
  if (!dialog) return FALSE;
  int copies = app ? (int)app->GetProfileInt(kPrintSection, "Copies", 0) : 0;
  if (copies > 0) dialog->m_pd.nCopies = WORD(copies);
  dialog->m_pd.Flags &= ~DWORD(PD_HIDEPRINTTOFILE | 0x80000);
  auto* options = new CComPrintOptionsDlg(GetPrintOwnerWindow(), dialog);
  // For use only until the job takes over the options dialog. It frees the DC as well, and nulls
  // it so that the caller's dialog holds no dead handle.
  auto cleanUp = [&]() -> BOOL {
    if (dialog->m_pd.hDC) ::DeleteDC(dialog->m_pd.hDC);
    dialog->m_pd.hDC = nullptr;
    delete options;
    return FALSE;
  };
  // The current printer, without the system print dialog. Only when no
  // printer is chosen and none is the default does the print dialog ask
  // for one (where printing to a file may be chosen too). No printer is
  // told as such; a cancelled dialog ends the job silently.
  CString device = GetCurrentPrinterName(app);
  HDC dc = nullptr;
  if (device.IsEmpty()) {
    dialog->m_pd.Flags |= PD_RETURNDC;
    if (dialog->DoModal() != IDOK) return cleanUp();
    dc = dialog->m_pd.hDC;
  } else {
    // The DEVMODE memory must stay locked while CreateDC reads it; with no DEVMODE the driver's
    // defaults apply.
    DEVMODEA* dm = app && app->m_hDevMode ? static_cast<DEVMODEA*>(::GlobalLock(app->m_hDevMode)) : nullptr;
    dc = ::CreateDCA(nullptr, device, nullptr, dm);
    if (dm) ::GlobalUnlock(app->m_hDevMode);
    if (dc) {
      dialog->m_pd.hDevMode = app ? app->m_hDevMode : nullptr;
      dialog->m_pd.hDevNames = app ? app->m_hDevNames : nullptr;
    }
  }
  if (!dc) {
    AfxMessageBox(CTranslationUtils::sTranslate("IDS_COMPARE_NO_PRINTER"), MB_ICONEXCLAMATION);
    return cleanUp();
  }
  // Stored before the options dialog runs, so that cleanUp deletes the DC when the user cancels
  // it.
  dialog->m_pd.hDC = dc;
  if (m_nShowPrintDialogs) {
    if (options->DoModal() != IDOK) return cleanUp();
    options->SaveSettings();
  }
  auto* job = new CComUserData;
  job->m_pOptions = options;
  job->m_pView = this;
  job->m_b3D = Is3DCompare();
  int scaling = 1;
  options->GetPrintSettings(job->m_bForceBlack, job->m_bArea, job->m_font, job->m_headerColour, scaling,
                            job->m_nOrientation, job->m_margins[0], job->m_margins[1], job->m_margins[2],
                            job->m_margins[3]);
  job->m_nScaling = scaling;
  // Attached before the sides are suspended, since OnEndPrinting finds the saved state only
  // through the print info.
  info->m_lpUserData = job;
  SuspendSidesForPrint(job);
  job->m_nLastPage = GetPrintPageCount();
  info->SetMinPage(1);
  info->SetMaxPage(UINT(job->m_nLastPage));
  // The panes describe no side while the sides print.
  UpdateStatusBar(1);
  return TRUE;
}

void CComView::SuspendSidesForPrint(CComUserData* job) {
  IComDocument* d = GetComDocument();
  if (d) {
    job->m_savedBackground = d->GetBackgroundColor();
    d->SetBackgroundColor(0xFFFFFF);
  }
  CComControl* sides[3];
  GetPrintControls(sides);
  for (int i = 0; i < 3; ++i)
    if (sides[i] && sides[i]->GetSafeHwnd()) sides[i]->UpdateWindow();
  for (int i = 0; i < 3; ++i) {
    if (!sides[i]) continue;
    // Bits 0x30 are cleared and 0x2 is set, the rest stays: a mode of 0x31 becomes 0x03.
    job->m_savedModes[i] = sides[i]->GetMode(0);
    sides[i]->SetMode(0, (job->m_savedModes[i] & ~DWORD(0x30)) | 0x2);
  }
  if (C3DComControl* c = job->m_b3D ? Get3DControl() : nullptr) job->m_nSaved3DCompareMode = c->GetCompareMode();
  if (CWnd* main = GetPrintOwnerWindow()) main->DragAcceptFiles(FALSE);
  // Moves the view far off in its parent without changing its size; RestoreSidesAfterPrint brings
  // it back to 0, 0.
  if (GetSafeHwnd()) SetWindowPos(nullptr, 2048, 2048, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
  job->m_bSuspended = TRUE;
}

void CComView::RestoreSidesAfterPrint(CComUserData* job) {
  if (!job || !job->m_bSuspended) return;
  job->m_bSuspended = FALSE;
  if (IComDocument* d = GetComDocument()) d->SetBackgroundColor(job->m_savedBackground);
  CComControl* sides[3];
  GetPrintControls(sides);
  for (int i = 0; i < 3; ++i) {
    if (!sides[i]) continue;
    // Only bits 0x10, 0x20 and 0x2 are put back; any others keep their present state. Saved 0x31
    // with a present 0x03 gives 0x33 and, after clearing 0x2, 0x31. File drops are accepted again
    // only if the first side had 0x10.
    DWORD saved = job->m_savedModes[i], mode = sides[i]->GetMode(0);
    if (saved & 0x10) {
      mode |= 0x10;
      if (i == 0)
        if (CWnd* main = GetPrintOwnerWindow()) main->DragAcceptFiles(TRUE);
    }
    if (saved & 0x20) mode |= 0x20;
    if (!(saved & 0x2)) mode &= ~DWORD(0x2);
    sides[i]->SetMode(0, mode);
  }
  if (C3DComControl* c = job->m_b3D ? Get3DControl() : nullptr) c->SetCompareMode(job->m_nSaved3DCompareMode);
  if (GetSafeHwnd()) SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
}

void CComView::OnBeginPrinting(CDC* dc, CPrintInfo* info) {
  CView::OnBeginPrinting(dc, info);
  // A failed layout does not throw: the flag stops the job, and OnEndPrinting still restores the
  // sides.
  if (!PreparePrintPages(info)) info->m_bContinuePrinting = FALSE;
}

BOOL CComView::PreparePrintPages(CPrintInfo* info) {
  CComUserData* job = PrintJob(info);
  if (!job || !info->m_pPD) return FALSE;
  // Page n is looked up at n - 1, so the list must start empty at each begin.
  job->m_pages.clear();
  BOOL comparable = AreComparableFiles();
  try {
    for (int page = 1; page <= job->m_nLastPage; ++page) {
      C3DComControl* model = job->m_b3D ? Get3DControl() : nullptr;
      // In 2D, odd pages are laid out by the first side and even ones by the second, so deleted
      // (3) and unchanged (5) follow the first and added (4) the second.
      CComControl* control = job->m_b3D ? model : page % 2 ? GetFirstControl() : GetSecondControl();
      CComControl* other = page % 2 ? GetSecondControl() : GetFirstControl();
      if (!control) return FALSE;
      tagPAN_Rect range{};
      if (model) {
        // The first model, the second, the result.
        model->SetCompareMode(page - 1);
        range = Get3DRange(job->m_bArea ? 0 : 1, {});
        // A range whose max lies below its min holds nothing; a unit cube stands in, so the layout
        // has a size to work with.
        if (range.max.x < range.min.x) range = {{0, 0, 0}, {1, 1, 1}};
      } else if (!job->m_bArea) {
        control->GetViewExtents(range);
      } else {
        control->GetPageSize(range, 0);
        if (comparable && other) {
          // The page grows to also cover the other side's placement.
          tagPAN_Rect shift{};
          if (MapRangeToControl(other, shift, FALSE, 1.0)) MapRangeBetweenControls(other, control, shift, TRUE);
          // With x from 0 to 100 and a shift of 10 at both ends, moved runs from 10 to 110 and the
          // page then covers 0 to 110.
          tagPAN_Rect moved = range;
          moved.min.x += shift.min.x;
          moved.min.y += shift.min.y;
          moved.max.x += shift.max.x;
          moved.max.y += shift.max.y;
          range.min = {std::min(range.min.x, moved.min.x), std::min(range.min.y, moved.min.y), 0};
          range.max = {std::max(range.max.x, moved.max.x), std::max(range.max.y, moved.max.y), 0};
        }
      }
      auto request = std::make_unique<CNyxPrintRequest>();
      PAN_CtlPrintOptions& rec = request->Record();
      // The record keeps pointers into the print dialog and the job's strings, so both must
      // outlive the request; OnEndPrinting deletes the job before PrintCompare's dialog goes.
      rec.pPrintDlg = reinterpret_cast<PAN_PrintDlgHead*>(&info->m_pPD->m_pd);
      rec.nUnits = int16_t(job->m_nScaling == 4 ? PAN_PRINTUNITS_TWIPS : job->m_nScaling);
      rec.Range = range;
      rec.nMarginUnits = job->m_nOrientation;
      rec.dLeft = job->m_margins[0];
      rec.dTop = job->m_margins[1];
      rec.dRight = job->m_margins[2];
      rec.dBottom = job->m_margins[3];
      rec.HeaderFont = job->m_font;
      for (int i = 0; i < 3; ++i) {
        rec.pszTexts[i] = job->m_header[i];
        rec.pszTexts[3 + i] = job->m_footer[i];
      }
      rec.pszEmpty = "";
      control->PrintPreview(rec);
      // No sheet means no layout to print from, and one such page fails the whole job.
      if (rec.nSheets < 1) return FALSE;
      job->m_pages.push_back(std::move(request));
    }
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    return FALSE;
  }
  return TRUE;
}

void CComView::OnPrint(CDC* dc, CPrintInfo* info) {
  CComUserData* job = PrintJob(info);
  if (!job || !dc) return;
  int page = int(info->m_nCurPage);
  const PAN_CtlPrintOptions* rec = job->Record(page);
  if (!rec) return;
  try {
    PrintHeaderFooter(dc, info, *rec, page);
    PrintPageBody(dc, info, page);
  } catch (CResourceException* e) {
    // PrintHeaderFooter throws this when the DC state or the font cannot be had; the remaining
    // pages are then given up.
    e->Delete();
    AfxMessageBox(CTranslationUtils::sTranslate("IDP_NO_MEMORY"), MB_ICONEXCLAMATION);
    info->m_bContinuePrinting = FALSE;
  }
}

void CComView::OnEndPrinting(CDC* dc, CPrintInfo* info) {
  (void)dc;
  CComUserData* job = PrintJob(info);
  // Runs before the job is deleted, since the saved modes and background live in it.
  RestoreSidesAfterPrint(job);
  if (job) {
    delete job;
    info->m_lpUserData = nullptr;
  }
}

// ---- headers --------------------------------------------------------------------------------------

CString CComView::ExpandHeaderCode(int page, char code) {
  // An unknown code stands for itself, so %% gives % and %x gives x.
  if (code != 'f') return CString(code);
  IComDocument* d = GetComDocument();
  if (Is3DCompare()) {
    // Compare sets are named as such; the third page is the result.
    if ((page == 1 || page == 2) && HasBothNodeSets())
      return CTranslationUtils::sTranslate(page == 1 ? "IDS_3DCOMPARE_SET1" : "IDS_3DCOMPARE_SET2");
    // Without both node sets, pages 1 and 2 of a 3D compare go on to the side names below.
    if (page == 3) return CTranslationUtils::sTranslate("IDS_COMPARE_RESULT");
    if (page > 3) return CString();
  }
  switch (page) {
    case 1:
    case 2: {
      CString path = d ? d->GetSideDisplayName(page == 1) : CString();
      return path;
    }
    case 3:
      return CTranslationUtils::sTranslate("IDS_COMPARE_DELETED");
    case 4:
      return CTranslationUtils::sTranslate("IDS_COMPARE_ADDED");
    case 5:
      return CTranslationUtils::sTranslate("IDS_COMPARE_UNCHANGED");
    default:
      return CString();
  }
}

CString CComView::ExpandHeaderText(int page, LPCSTR source) {
  CString out;
  for (const char* c = source ? source : ""; *c; ++c) {
    if (*c != '%') {
      out += *c;
      continue;
    }
    // A "%" at the very end stands for itself.
    if (!c[1]) {
      out += '%';
      break;
    }
    out += ExpandHeaderCode(page, *++c);
  }
  return out;
}

void CComView::PrintHeaderFooter(CDC* dc, CPrintInfo* info, const PAN_CtlPrintOptions& rec, int page) {
  CComUserData* job = PrintJob(info);
  if (!job) return;
  HDC h = dc->GetSafeHdc();
  // The floors come in device units and are converted to logical units, in which the drawing
  // rectangle is given.
  POINT heights[2] = {{0, rec.nHeaderFloor}, {0, rec.nFooterFloor}};
  ::DPtoLP(h, heights, 2);
  CRect draw = info->m_rectDraw;
  CRect header(draw.left, draw.top, draw.right, draw.top), footer(draw.left, draw.bottom, draw.right, draw.bottom);
  bool anyHeader = false, anyFooter = false;
  for (int i = 0; i < 3; ++i) {
    anyHeader |= !job->m_header[i].IsEmpty();
    anyFooter |= !job->m_footer[i].IsEmpty();
  }
  CRect reduced = draw;
  if (anyHeader) {
    reduced.top += heights[0].y;
    header.bottom = reduced.top;
  }
  if (anyFooter) {
    reduced.bottom -= heights[1].y;
    footer.top = reduced.bottom;
  }
  if (reduced == draw) return;
  info->m_rectDraw = reduced;
  int state = ::SaveDC(h);
  if (!state) AfxThrowResourceException();
  LOGFONTA lf = rec.HeaderFont;
  // The height is meant for 96 dpi and is scaled to the printer: -12 at 600 dpi becomes -75. The
  // product is taken in 64 bits so it cannot overflow before the division.
  lf.lfHeight = LONG(int64_t(lf.lfHeight) * ::GetDeviceCaps(h, LOGPIXELSY) / 96);
  HFONT font = ::CreateFontIndirectA(&lf);
  if (!font) {
    ::RestoreDC(h, state);
    AfxThrowResourceException();
  }
  HGDIOBJ old = ::SelectObject(h, font);
  ::SetTextColor(h, job->m_headerColour);
  ::SetBkMode(h, TRANSPARENT);
  const UINT align[3] = {DT_LEFT, DT_CENTER, DT_RIGHT};
  for (int i = 0; i < 3; ++i) {
    if (!job->m_header[i].IsEmpty()) {
      CString text = ExpandHeaderText(page, job->m_header[i]);
      RECT box = header;
      ::DrawTextA(h, text, text.GetLength(), &box, align[i]);
    }
    if (!job->m_footer[i].IsEmpty()) {
      CString text = ExpandHeaderText(page, job->m_footer[i]);
      RECT box = footer;
      ::DrawTextA(h, text, text.GetLength(), &box, align[i]);
    }
  }
  ::SelectObject(h, old);
  ::DeleteObject(font);
  ::RestoreDC(h, state);
}

// ---- page bodies -------------------------------------------------------------------------------

HBITMAP CComView::GetPrintMask(CComUserData* job, int index, const RECT& rect, const tagPAN_Rect& range) {
  // A mask is rendered once and kept until DeleteMasks. The size and range are not compared, so a
  // new size needs the masks dropped first.
  if (job->m_masks[index]) return job->m_masks[index];
  tagPAN_Rect r = range;
  if (index == 1) {
    // The added page is laid out by the second side.
    CComControl* first = GetFirstControl();
    CComControl* second = GetSecondControl();
    MapRangeToControl(second, r, FALSE, 1.0);
    MapRangeBetweenControls(second, first, r, TRUE);
    MapRangeToControl(first, r, TRUE, 1.0);
  }
  // Only the wanted class gets an output pointer; the other two are passed as null.
  HBITMAP* outs[3] = {nullptr, nullptr, nullptr};
  outs[index] = &job->m_masks[index];
  RenderDifferenceMasks(outs[0], outs[1], outs[2], &rect, &r);
  return job->m_masks[index];
}

void CComView::PrintPageBody(CDC* dc, CPrintInfo* info, int page) {
  CComUserData* job = PrintJob(info);
  tagPAN_Rect range{};
  RECT rect{};
  if (!job || !job->GetPageLayout(page, range, rect)) return;
  HDC h = dc->GetSafeHdc();
  ::LPtoDP(h, reinterpret_cast<POINT*>(&rect), 2);
  C3DComControl* model = job->m_b3D ? Get3DControl() : nullptr;
  // In a 3D compare the model control renders all three pages. In 2D the sides render pages 1 and
  // 2, and the rest come from masks.
  if (model || page == 1 || page == 2) {
    CComControl* side = model ? model : page == 1 ? GetFirstControl() : GetSecondControl();
    if (!side || page < 1 || page > 3) return;
    if (model) model->SetCompareMode(page - 1);
    PAN_CtlRenderOptions ro{};
    ro.hDC = h;
    ro.Range = range;
    ro.dwFlags = (job->m_bForceBlack ? PAN_RENDER_BLACK : 0) | (model ? kRender3DCompare : 0);
    ro.rcDest = rect;
    side->RenderOntoDC(ro);
    return;
  }
  if (page < 3 || page > 5) return;
  const COLORREF colours[3] = {kCompareOnlyFirst, kCompareOnlySecond, kCompareInBoth};
  int index = page - 3;
  // Measured in device pixels, because rect was converted above, so one mask pixel matches one
  // pixel of the page.
  RECT size{0, 0, rect.right - rect.left, rect.bottom - rect.top};
  HBITMAP mask = GetPrintMask(job, index, size, range);
  if (!mask) return;
  // The rectangle is already in device units, so mapping mode and origins are reset for the
  // drawing and put back by RestoreDC.
  int state = ::SaveDC(h);
  ::SetMapMode(h, MM_TEXT);
  ::SetViewportOrgEx(h, 0, 0, nullptr);
  ::SetWindowOrgEx(h, 0, 0, nullptr);
  DrawMonoBitmap(h, mask, rect, 0xFFFFFF, job->m_bForceBlack ? 0 : colours[index], SRCCOPY);
  ::RestoreDC(h, state);
}

// ---- preview ----------------------------------------------------------------------------------------

void CComView::ReleasePrintMasks(CPrintInfo* info) {
  if (CComUserData* job = PrintJob(info)) job->DeleteMasks();
}

void CComView::OnFilePrintPreview() {
  if (!IsCommandEnabled(&CComView::OnUpdateFilePrint)) return;
  INyxViewFileHooks* hooks = NyxGetViewFileHooks();
  m_bInPreview = TRUE;
  // MFC needs the state to live on while the preview is open, so it comes from the heap and is
  // deleted here only when the preview does not start.
  auto* state = new CPrintPreviewState;
  hooks->SetPrintPreviewState(state);
  m_nSavedModeToolbars = hooks->ShowModeToolbars(0);
  CNyxPreviewView::RegisterToolBar();
  if (!DoPrintPreview(kNyxPreviewToolBar, this, RUNTIME_CLASS(CNyxPreviewView), state)) {
    AfxMessageBox(CTranslationUtils::sTranslate("AFX_IDP_COMMAND_FAILURE"), MB_ICONEXCLAMATION);
    delete state;
    m_bInPreview = FALSE;
    hooks->ShowModeToolbars(m_nSavedModeToolbars);
  }
  hooks->SetPrintPreviewState(nullptr);
}

void CComView::OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewView* view) {
  CView::OnEndPrintPreview(dc, info, point, view);
  m_bInPreview = FALSE;
  NyxGetViewFileHooks()->ShowModeToolbars(m_nSavedModeToolbars);
}

// ---- the print command -------------------------------------------------------------------------

int CComView::PrintCompare() {
  CWinApp* app = AfxGetApp();
  CPrintInfo info;
  CPrintDialog dialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION, this);
  info.m_pPD = &dialog;
  if (!OnPreparePrinting(&info)) return 0;
  HDC printer = dialog.m_pd.hDC;
  // An output file set in the profile serves one print: the entry is deleted at the end, so the
  // next job goes to the printer again.
  CString output = app ? app->GetProfileString(kPrintSection, "OUTPUTFILE", "") : CString();
  CString title = CTranslationUtils::sTranslate("IDS_COMPARE_WINDOW");
  DOCINFOA doc{};
  doc.cbSize = sizeof doc;
  doc.lpszDocName = title;
  doc.lpszOutput = output.IsEmpty() ? nullptr : (LPCSTR)output;
  CDC dc;
  dc.Attach(printer);
  OnBeginPrinting(&dc, &info);
  int printed = 0;
  // A failed begin or StartDoc skips the pages, but the clean-up below still runs.
  if (info.m_bContinuePrinting && ::StartDocA(printer, &doc) > 0) {
    bool failed = false;
    for (info.m_nCurPage = info.GetMinPage(); info.m_nCurPage <= info.GetMaxPage() && info.m_bContinuePrinting;
         ++info.m_nCurPage) {
      // Reset for each page, since PrintHeaderFooter narrows m_rectDraw.
      info.m_rectDraw.SetRect(0, 0, ::GetDeviceCaps(printer, HORZRES), ::GetDeviceCaps(printer, VERTRES));
      ::DPtoLP(printer, reinterpret_cast<POINT*>(&info.m_rectDraw), 2);
      if (::StartPage(printer) <= 0) {
        failed = true;
        break;
      }
      OnPrint(&dc, &info);
      if (::EndPage(printer) <= 0) {
        failed = true;
        break;
      }
      ++printed;
    }
    // A page that cannot be started or ended discards the whole document; a stop through
    // m_bContinuePrinting ends it normally with the pages so far.
    if (failed) ::AbortDoc(printer);
    else ::EndDoc(printer);
  }
  OnEndPrinting(&dc, &info);
  // Detached before DeleteDC, or the CDC destructor would delete the handle a second time.
  dc.Detach();
  ::DeleteDC(printer);
  if (!output.IsEmpty() && app) app->WriteProfileString(kPrintSection, "OUTPUTFILE", nullptr);
  return printed;
}
