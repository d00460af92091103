// The partial print preview dialog, its paper, printable and drawing area
// lines and its picture of the lay-out.
#include <DOLVControl.h>
#include <DOLVException.h>
#include <PartialPreviewDlg.h>
#include <PrintMarginsDlg.h>
#include <PrintOptionsDlg.h>
#include <PrintRecords.h>
#include <PrintTextPages.h>
#include <BatchPrint.h>
#include <PrintDC.h>
#include <afxdlgs.h>
#include <viewcore/panview.h>
#include <afxrescode.h>
#include <uilang.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace {

// Lays a print job out through the control without printing it, then shows the result as a small
// picture with three lines of sizes. OnPartialPreview fills a print record from the options page,
// lets the control compute the sheets and passes the record to the dialog, which lends it to its
// preview control. The picture and the sizes both read the sheet blocks in that record and the
// printer's device context. The printer may be turned for the preview, so the context must stay
// turned until the dialog has closed.
constexpr int kPreview = 6101, kPaperSize = 6102, kPrintableArea = 6103, kDrawingArea = 6104;
// A COLORREF holds blue, green and red from high to low, so 0xC8A0A0 is red 160, green 160, blue
// 200; the other two are greys.
constexpr COLORREF kBackground = 0x7D7D7D, kDrawing = 0x969696, kPrintable = 0xC8A0A0;

CString Tr(LPCSTR key, LPCSTR english) { return CTranslationUtils::sTranslate(key, english); }

// Runs from the dialog's constructor, ahead of the DoModal in Show. The English texts are
// registered with the template as fallbacks for its keys.
void RegisterTemplate() {
  static std::once_flag once;
  std::call_once(once, [] {
    const std::pair<const char*, const char*> texts[] = {{"D_PARTIAL_PREVIEW_CAPTION", "Partial Print Preview"},
                                                         {"IDS_PRINTABLE_AREA", "Printable area"},
                                                         {"IDS_DRAWING_AREA", "Drawing area"},
                                                         {"D_CLOSE", "Close"}};
    CTranslationUtils::AddEnglishDefaults(texts);
    CDialogTemplateDesc t;
    t.caption = "D_PARTIAL_PREVIEW_CAPTION";
    t.cx = 420;
    t.cy = 390;
    t.items = {{"Static", "", kPreview, WS_BORDER, 10, 10, 400, 280},
               {"Static", "", kPaperSize, 0, 10, 298, 400, 18},
               {"Static", "", kPrintableArea, 0, 10, 318, 400, 18},
               {"Static", "", kDrawingArea, 0, 10, 338, 400, 18},
               {"Button", "D_CLOSE", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 324, 358, 86, 26}};
    AfxRegisterDialogTemplate(CPartialPrintPreviewDlg::IDD, t);
  });
}

// The printer context belongs to the print dialog's structure; it is borrowed here and must not be
// deleted. Null means there is nothing to measure.
HDC PrinterOf(const PAN_CtlPrintOptions* record) {
  return record && record->pPrintDlg ? record->pPrintDlg->hDC : nullptr;
}

// The blocks the engine filled, each entry read only within its block.
std::vector<RECT> PageRects(const PAN_CtlPrintOptions& record) {
  std::vector<RECT> out;
  if (!record.hSheetRects || record.nSheets <= 0) return out;
  // The smaller of the sheet count and what the block can hold: 4 sheets with a 48-byte block give
  // 3 rectangles of 16 bytes.
  size_t n = std::min<size_t>((size_t)record.nSheets, ::GlobalSize(record.hSheetRects) / sizeof(RECT));
  if (const auto* rects = static_cast<const RECT*>(::GlobalLock(record.hSheetRects))) {
    // Copied out, so that the block can be unlocked at once and callers hold no lock.
    out.assign(rects, rects + n);
    ::GlobalUnlock(record.hSheetRects);
  }
  return out;
}

// The world range the first sheet starts at: x minimum, y minimum, y maximum.
bool Placement(const PAN_CtlPrintOptions& record, double& xMin, double& yMin, double& yMax) {
  // On failure the outputs are left as they were; PaintScaleLayout sets them to 0 beforehand and
  // goes on with that.
  if (!record.hSheetRanges || record.nSheets <= 0 || ::GlobalSize(record.hSheetRanges) < sizeof(tagPAN_Rect))
    return false;
  const auto* range = static_cast<const tagPAN_Rect*>(::GlobalLock(record.hSheetRanges));
  if (!range) return false;
  // The corners may come in either order, so the smaller and larger values are picked here.
  xMin = std::min(range->min.x, range->max.x);
  yMin = std::min(range->min.y, range->max.y);
  yMax = std::max(range->min.y, range->max.y);
  ::GlobalUnlock(record.hSheetRanges);
  return true;
}

void FillHatched(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH brush = ::CreateHatchBrush(HS_DIAGCROSS, colour);
  ::FillRect(dc, &r, brush);
  ::DeleteObject(brush);
}

void FillSolid(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH brush = ::CreateSolidBrush(colour);
  ::FillRect(dc, &r, brush);
  ::DeleteObject(brush);
}

}  // namespace

// CPartialPreviewCtrl --------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPartialPreviewCtrl, CStatic)
  ON_WM_PAINT()
END_MESSAGE_MAP()

void CPartialPreviewCtrl::OnPaint() {
  // The picture goes on a client device context; the paint one only validates.
  {
    // Beginning and ending a paint clears the update region. Without it Windows would keep sending
    // WM_PAINT.
    CPaintDC validate(this);
  }
  CRect client;
  GetClientRect(&client);
  HDC dc = ::GetDC(m_hWnd);
  Paint(dc, client);
  ::ReleaseDC(m_hWnd, dc);
}

// Turns layout coordinates, in printer pixels, into preview pixels. With origin 0, scale 0.1 and
// left margin 3, x = 500 becomes 53.
POINT CPartialPreviewCtrl::Map(double x, double y) const {
  return POINT{(int)((x - m_dOriginX) * m_dScale) + m_nLeft, (int)((y - m_dOriginY) * m_dScale) + m_nTop};
}

// Sorts the corners after mapping, so sides given in reverse still yield a proper rectangle for
// FillRect.
RECT CPartialPreviewCtrl::MapRect(double left, double top, double right, double bottom) const {
  POINT a = Map(left, top), b = Map(right, bottom);
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Paints the background, then picks the layout by the record's scale factors. Without a record,
// sheets or a printer just the background is shown.
void CPartialPreviewCtrl::Paint(HDC dc, const CRect& client) {
  m_nClientHeight = client.Height();
  FillSolid(dc, client, kBackground);
  if (!m_pRecord || m_pRecord->nAcross <= 0 || m_pRecord->nDown <= 0) return;
  HDC printer = PrinterOf(m_pRecord);
  if (!printer) return;
  // The record holds 0 for a fitted print; both values set give a scale. A
  // device context that is no printer has no paper: the background alone.
  try {
    if (m_pRecord->dScaleDrawing != 0 && m_pRecord->dScalePaper != 0)
      PaintScaleLayout(dc, client, printer);
    else
      PaintPageLayout(dc, client, printer);
  } catch (CException* e) {
    e->Delete();
  }
}

// Draws one sheet with the whole drawing around it, to show how much falls off the paper.
// Everything is worked out in printer pixels and scaled to the control at the end.
void CPartialPreviewCtrl::PaintScaleLayout(HDC dc, const CRect& client, HDC printer) {
  m_nLeft = m_nTop = 3;
  m_dOriginX = m_dOriginY = 0;
  const double availW = client.Width() - 7, availH = client.Height() - 7;
  CPrintDC pdc(printer);
  double pw = 0, ph = 0;
  pdc.GetPhysicalPageSize(pw, ph, kDCUnitPixels);
  // Becomes the number of printer pixels per world unit. With inches, a paper factor of 1, a
  // drawing factor of 2 and 300 pixels per inch, 0.5 inch gives 150.
  double e[2] = {m_pRecord->dScalePaper / m_pRecord->dScaleDrawing, 0};
  pdc.ConvertUnits(e, 1, PanUnitsToDCUnits(m_pRecord->nUnits), kDCUnitPixels, FALSE);
  const double k = e[0];
  const std::vector<RECT> pages = PageRects(*m_pRecord);
  const RECT printable = pages.empty() ? RECT{} : pages[0];
  double px = 0, py = 0, pyMax = 0;
  Placement(*m_pRecord, px, py, pyMax);
  const tagPAN_Rect& range = m_pRecord->Range;
  const double xMin = std::min(range.min.x, range.max.x), xMax = std::max(range.min.x, range.max.x);
  const double yMin = std::min(range.min.y, range.max.y), yMax = std::max(range.min.y, range.max.y);
  // The shift puts the world point where the first sheet starts on the corner of the printable
  // area. With k = 2, a start at x = 10 and printable.left = 100, dx is 80, and 10 * 2 + 80 = 100.
  double dl = xMin * k, dr = xMax * k, dt, db, dx = printable.left - px * k, dy;
  if (m_bYUp) {
    // World y grows upwards but paper y grows downwards, so the signs turn and the sheet's largest
    // y meets the printable top. With k = 2, pyMax = 200 and top = 50, dy is 450, and -400 + 450 =
    // 50.
    dt = -(yMax * k), db = -(yMin * k), dy = printable.top + pyMax * k;
  } else {
    dt = yMin * k, db = yMax * k, dy = printable.top - py * k;
  }
  dl += dx, dr += dx, dt += dy, db += dy;
  // The bounds enclose paper, printable area and drawing together, so that a drawing reaching
  // beyond the paper on any side still fits in the picture.
  const double boundsL = std::min({0.0, (double)printable.left, dl}), boundsT = std::min({0.0, (double)printable.top, dt});
  const double boundsR = std::max({pw, (double)printable.right, dr}), boundsB = std::max({ph, (double)printable.bottom, db});
  const double bw = boundsR - boundsL, bh = boundsB - boundsT;
  // Nothing to lay out: the background alone.
  if (!(bw > 0) || !(bh > 0) || !(availW > 0) || !(availH > 0)) return;
  // The smaller ratio keeps the proportions and fits both ways.
  m_dScale = std::min(availH / bh, availW / bw);
  m_dOriginX = boundsL, m_dOriginY = boundsT;
  // The order matters: the white paper covers the drawing's hatching, leaving visible just the
  // part that overshoots the paper.
  FillHatched(dc, MapRect(dl, dt, dr, db), kDrawing);
  FillSolid(dc, MapRect(0, 0, pw, ph), RGB(255, 255, 255));
  FillHatched(dc, MapRect(printable.left, printable.top, printable.right, printable.bottom), kPrintable);
}

// Draws all sheets of a fitted print side by side as one white area, with the printable part of
// each hatched and lines between them.
void CPartialPreviewCtrl::PaintPageLayout(HDC dc, const CRect& client, HDC printer) {
  CPrintDC pdc(printer);
  double pw = 0, ph = 0;
  pdc.GetPhysicalPageSize(pw, ph, kDCUnitPixels);
  const int across = m_pRecord->nAcross, down = m_pRecord->nDown;
  const double W = pw * across, H = ph * down;
  if (!(W > 0) || !(H > 0)) return;
  const double availW = client.Width() - 7, availH = client.Height() - 7;
  m_dScale = std::min(availW / W, availH / H);
  // A control narrower or lower than the 7 pixels of margin gives no usable scale.
  if (!(m_dScale > 0)) return;
  // Centres the sheets in the space left over. With 393 pixels available and 200 used, the left
  // edge is 3 + 193 / 2 = 99.
  m_nLeft = 3 + (int)(availW - W * m_dScale) / 2;
  m_nTop = 3 + (int)(availH - H * m_dScale) / 2;
  m_dOriginX = m_dOriginY = 0;
  FillSolid(dc, MapRect(0, 0, W, H), RGB(255, 255, 255));
  const std::vector<RECT> pages = PageRects(*m_pRecord);
  for (size_t i = 0; i < pages.size() && i < size_t(across) * down; ++i) {
    // Sheets run row by row, and each rectangle is relative to its own sheet. With 3 across, sheet
    // 4 sits in column 1, row 1. Rectangles beyond the grid are not drawn.
    const double ox = double(i % across) * pw, oy = double(i / across) * ph;
    const RECT& r = pages[i];
    FillHatched(dc, MapRect(r.left + ox, r.top + oy, r.right + ox, r.bottom + oy), kPrintable);
  }
  HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
  // Starts at 1 because just the inner borders are drawn: 3 sheets across need 2 lines.
  for (int c = 1; c < across; ++c) {
    POINT a = Map(c * pw, 0), b = Map(c * pw, H);
    ::MoveToEx(dc, a.x, a.y, nullptr);
    ::LineTo(dc, b.x, b.y);
  }
  for (int r = 1; r < down; ++r) {
    POINT a = Map(0, r * ph), b = Map(W, r * ph);
    ::MoveToEx(dc, a.x, a.y, nullptr);
    ::LineTo(dc, b.x, b.y);
  }
  ::SelectObject(dc, old);
}

// CPartialPrintPreviewDlg ----------------------------------------------------------------

CPartialPrintPreviewDlg::CPartialPrintPreviewDlg(CWnd* parent) : CDialog(IDD, parent) { RegisterTemplate(); }

// The preview control is a member attached to the dialog's static item, so it lets go of that
// window before the dialog destroys it.
CPartialPrintPreviewDlg::~CPartialPrintPreviewDlg() {
  if (m_preview.GetSafeHwnd()) m_preview.UnsubclassWindow();
  if (GetSafeHwnd()) DestroyWindow();
}

// The record is borrowed, not copied, and must live until DoModal returns. The pointers are
// cleared afterwards, so neither the dialog nor the preview control keeps one to a record the
// caller may discard.
INT_PTR CPartialPrintPreviewDlg::Show(const PAN_CtlPrintOptions& record, int units, bool yUp) {
  m_pRecord = &record;
  m_nUnits = units;
  m_bYUp = yUp;
  m_preview.SetRecord(&record, yUp);
  INT_PTR answer = DoModal();
  m_preview.SetRecord(nullptr, yUp);
  m_pRecord = nullptr;
  return answer;
}

BOOL CPartialPrintPreviewDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD);
  if (CWnd* item = GetDlgItem(kPreview)) m_preview.SubclassWindow(item->GetSafeHwnd());
  HDC printer = PrinterOf(m_pRecord);
  // Without a record, a printer or one of the text items the sizes stay blank, but the dialog
  // still opens.
  if (!m_pRecord || !GetDlgItem(kPaperSize) || !GetDlgItem(kPrintableArea) || !GetDlgItem(kDrawingArea) || !printer)
    return TRUE;
  const int dcUnits = PrintUnitsToDCUnits(m_nUnits);
  CString unit = GetPrintUnitsName(dcUnits);
  if (unit.IsEmpty()) unit = "in";
  CPrintDC pdc(printer);
  double pw = 0, ph = 0, uw = 0, uh = 0;
  // The paper is measured twice, in pixels and in the user's units; the ratio of the two converts
  // every other size.
  pdc.GetPhysicalPageSize(pw, ph, kDCUnitPixels);
  pdc.GetPhysicalPageSize(uw, uh, dcUnits);
  auto line = [&](LPCSTR key, LPCSTR english, double w, double h) {
    CString text;
    text.Format("%s: %.2f %s x %.2f %s", (LPCSTR)Tr(key, english), w, (LPCSTR)unit, h, (LPCSTR)unit);
    return text;
  };
  SetDlgItemText(kPaperSize, line("IDS_PRINTER_PAPER_SIZE", "Paper", uw, uh));
  // Avoids dividing by zero in the conversions below.
  if (uw == 0 || pw == 0) return TRUE;
  // Printer pixels per unit: 2550 pixels over 8.5 inches is 300.
  const double k = pw / uw;
  // The printable area in printer pixels: the printer's border to its far side.
  const double left = ::GetDeviceCaps(printer, PHYSICALOFFSETX), top = ::GetDeviceCaps(printer, PHYSICALOFFSETY);
  const double right = left + ::GetDeviceCaps(printer, HORZRES), bottom = top + ::GetDeviceCaps(printer, VERTRES);
  SetDlgItemText(kPrintableArea, line("IDS_PRINTABLE_AREA", "Printable area", (right - left) / k, (bottom - top) / k));
  const std::vector<RECT> pages = PageRects(*m_pRecord);
  // At least 1, so that the row step r * across below moves on even if the record holds no count.
  const int across = std::max<int>(1, m_pRecord->nAcross), down = std::max<int>(1, m_pRecord->nDown);
  double width = 0, height = 0;
  // The width adds up the first row of sheets, the height the first column. With 3 across, row 1
  // starts at sheet 3. Three sheets of 2400 pixels at 300 per inch read 24.00.
  for (int c = 0; c < across && c < (int)pages.size(); ++c) width += pages[c].right - pages[c].left;
  for (int r = 0; r < down && size_t(r) * across < pages.size(); ++r)
    height += pages[size_t(r) * across].bottom - pages[size_t(r) * across].top;
  SetDlgItemText(kDrawingArea, line("IDS_DRAWING_AREA", "Drawing area", width / k, height / k));
  return TRUE;
}

// The options page's partial preview ------------------------------------------------------

void CNyxPrintOptionsDlg::OnPartialPreview() {
  // The options may be used without their page being open, so the controls are read only when
  // there is a window.
  if (m_hWnd) UpdateData(TRUE);
  if (m_nArea == 3 && !m_bPanMode && !m_bRegionValid) {
    AfxMessageBox(Tr("IDS_MISSING_PRINT_RGN_SELECTION", "Select the area to print first."), MB_ICONEXCLAMATION);
    return;
  }
  if (!m_pControl || !m_pControl->GetSafeHwnd() || !m_pPrintDialog) return;
  CWaitCursor wait;
  PAN_CtlFileInfo info{};
  try {
    m_pControl->GetFile(info);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
  const bool vector = info.nType == 2;

  CNyxPrintRequest request;
  // A lambda because the record is built again from scratch if the scaling is refused. It leaves
  // both scale factors unset for a fitted print, which is also how the preview control tells the
  // two layouts apart.
  auto fill = [&] {
    request.Reset();
    PAN_CtlPrintOptions& rec = request.Record();
    // The record points at the print dialog's own structure, so the engine and the preview use the
    // same device context that turn() resets.
    rec.pPrintDlg = reinterpret_cast<PAN_PrintDlgHead*>(&m_pPrintDialog->m_pd);
    int units = 1, scaling = 0;
    double factor1 = 1, factor2 = 1, offsets[2] = {};
    rec.nAlignment = m_nScaling == 0 && m_nAlignment == 0 ? 1 : m_nAlignment;
    if (m_nAlignment == 0) offsets[0] = m_dOffsetX, offsets[1] = m_dOffsetY;
    ComputeScaling(units, scaling, factor1, factor2, m_nAlignment == 0 ? offsets : nullptr);
    rec.nUnits = (int16_t)units;
    if (m_nAlignment == 0) rec.dOffsetX = offsets[0], rec.dOffsetY = offsets[1];
    if (scaling != 0) rec.dScaleDrawing = factor1, rec.dScalePaper = factor2;
    ComputePrintSettings(rec.Range);
    if (m_bPrintFirstPageOnly) rec.dwFlags |= PAN_PRINT_FIRSTSHEET;
    short marginUnits = 1;
    BOOL ignoreMin = FALSE;
    m_pMargins->GetMargins(marginUnits, rec.dLeft, rec.dTop, rec.dRight, rec.dBottom, ignoreMin);
    rec.nMarginUnits = marginUnits;
    if (ignoreMin) rec.dwFlags |= PAN_PRINT_IGNOREMIN;
    COLORREF colour = 0;
    m_pHdrFtr->GetSettings(rec.HeaderFont, colour, m_partialTexts[0], m_partialTexts[1], m_partialTexts[2],
                           m_partialTexts[3], m_partialTexts[4], m_partialTexts[5]);
    // The record stores bare pointers, so the texts are kept in members that outlive both the
    // layout and the dialog.
    for (int i = 0; i < 6; ++i) rec.pszTexts[i] = m_partialTexts[i];
    rec.pszEmpty = "";
  };

  // The paper turned to the page for the preview, and back afterwards.
  short savedOrientation = -1;
  HGLOBAL modeHandle = m_pPrintDialog->m_pd.hDevMode;
  CWinApp* app = AfxGetApp();
  // Just the default: a stored AutoOrientation setting takes precedence.
  int autoDefault = info.nType == 5 || (vector && (info.dwHints & 0x800)) ? 1 : 0;
  bool autoOrientation = app && app->GetProfileInt("NyxPrintOptions", "AutoOrientation", autoDefault) != 0;
  // Sets the paper orientation in the shared DEVMODE and returns the previous one, or -1 if the
  // structure cannot be locked. The device context is reset only on a real change, since it does
  // not notice edits to the DEVMODE by itself.
  auto turn = [&](short orientation) {
    auto* mode = modeHandle ? static_cast<DEVMODEA*>(::GlobalLock(modeHandle)) : nullptr;
    if (!mode) return (short)-1;
    short before = mode->dmOrientation;
    if (orientation != before) {
      mode->dmOrientation = orientation;
      mode->dmFields |= DM_ORIENTATION;
      if (m_pPrintDialog->m_pd.hDC) ::ResetDCA(m_pPrintDialog->m_pd.hDC, mode);
    }
    ::GlobalUnlock(modeHandle);
    return before;
  };
  if (autoOrientation) {
    tagPAN_Rect page{};
    try {
      m_pControl->GetPageSize(page, 0);
    } catch (CDOLVException* e) {
      LogDOLVError(e);
    }
    double w = std::fabs(page.max.x - page.min.x), h = std::fabs(page.max.y - page.min.y);
    // A square page, or one whose size could not be read, leaves the paper as it is. Otherwise a
    // page wider than high gets landscape. This happens before the layout, which depends on the
    // paper's size.
    if (w > 0 && h > 0 && w != h) savedOrientation = turn(w > h ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT);
  }

  fill();
  bool laidOut = false;
  try {
    m_pControl->PrintPreview(request.Record());
    // A vector layout that fails the check with a limit of 32 sheets is replaced by a fitted one.
    // The options page is updated as well, so it shows the scaling really in use.
    if (vector && !request.IsLayoutSound(32)) {
      AfxMessageBox(Tr("IDS_PRINT_BAD_SCALING", "This scale needs more than 32 sheets; the drawing is fitted to the paper."),
                    MB_OK | MB_ICONEXCLAMATION);
      m_nScaling = 0;
      if (m_hWnd) {
        UpdateData(FALSE);
        UpdateControls();
      }
      fill();
      request->dScaleDrawing = request->dScalePaper = 0;
      m_pControl->PrintPreview(request.Record());
    }
    // Reached only if no layout call threw, so the dialog never opens on a record the engine gave
    // up on.
    laidOut = true;
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
  wait.Restore();
  if (laidOut) {
    bool yUp = !(info.nType == 1 || info.nType == 3 || info.nType == 4 || info.nType == 5);
    CPartialPrintPreviewDlg dialog(m_hWnd ? this : nullptr);
    dialog.Show(request.Record(), m_nUnits, yUp);
  }
  // Done after the dialog has closed, because its painting still measures the turned device
  // context.
  if (savedOrientation != -1) turn(savedOrientation);
}
