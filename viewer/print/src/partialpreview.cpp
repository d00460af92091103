// The partial print preview dialog and its picture of the sheets.
#include <DOLVControl.h>
#include <DOLVException.h>
#include <PartialPreviewDlg.h>
#include <PrintMarginsDlg.h>
#include <PrintOptionsDlg.h>
#include <PrintRecords.h>
#include <PrintTextPages.h>
#include <afxdlgs.h>
#include <viewcore/panview.h>
#include <afxrescode.h>
#include <uilang.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

constexpr int kLayout = 6508, kSheets = 6509, kSize = 6510;

CString Tr(LPCSTR key, LPCSTR english) { return CTranslationUtils::sTranslate(key, english); }

void RegisterTemplate() {
  static std::once_flag once;
  std::call_once(once, [] {
    const std::pair<const char*, const char*> texts[] = {{"D_PARTIAL_PREVIEW_CAPTION", "Partial Print Preview"},
                                                         {"IDS_PARTIAL_SHEETS", "%d sheets (%d x %d)"},
                                                         {"IDS_PARTIAL_SHEET", "1 sheet"},
                                                         {"IDS_PARTIAL_SIZE", "Printable area of a sheet: %s x %s %s"},
                                                         {"D_CLOSE", "Close"}};
    CTranslationUtils::AddEnglishDefaults(texts);
    CDialogTemplateDesc t;
    t.caption = "D_PARTIAL_PREVIEW_CAPTION";
    t.cx = 420;
    t.cy = 380;
    t.items = {{"Static", "", kLayout, WS_BORDER, 10, 10, 400, 280},
               {"Static", "", kSheets, 0, 10, 298, 400, 18},
               {"Static", "", kSize, 0, 10, 318, 400, 18},
               {"Button", "D_CLOSE", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 324, 344, 86, 26}};
    AfxRegisterDialogTemplate(CPartialPrintPreviewDlg::IDD, t);
  });
}

// A length in printer pixels in the chosen unit.
CString Length(double pixels, double dpi, int units) {
  char text[64];
  if (units == 0 || dpi <= 0) std::snprintf(text, sizeof text, "%.0f", pixels);
  else if (units == 2) std::snprintf(text, sizeof text, "%.1f", pixels / dpi * 25.4);
  else std::snprintf(text, sizeof text, "%.2f", pixels / dpi);
  return text;
}

}  // namespace

// CSheetLayoutWnd ------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSheetLayoutWnd, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

CRect CSheetLayoutWnd::TileRect(int sheet) const {
  tagPAN_Rect range{}, all{};
  RECT device{};
  if (!m_pRequest || !m_pRequest->GetSheet(sheet, range, device)) return CRect();
  // The union of every sheet's range is what the picture shows.
  bool first = true;
  for (int i = 0; i < m_pRequest->SheetCount(); ++i) {
    tagPAN_Rect r{};
    RECT d{};
    if (!m_pRequest->GetSheet(i, r, d)) continue;
    double x1 = std::min(r.min.x, r.max.x), x2 = std::max(r.min.x, r.max.x);
    double y1 = std::min(r.min.y, r.max.y), y2 = std::max(r.min.y, r.max.y);
    if (first) all = {{x1, y1, 0}, {x2, y2, 0}};
    else all = {{std::min(all.min.x, x1), std::min(all.min.y, y1), 0}, {std::max(all.max.x, x2), std::max(all.max.y, y2), 0}};
    first = false;
  }
  double w = all.max.x - all.min.x, h = all.max.y - all.min.y;
  if (!(w > 0) || !(h > 0)) return CRect();
  CRect client;
  GetClientRect(&client);
  client.DeflateRect(8, 8);
  double k = std::min(client.Width() / w, client.Height() / h);
  double left = client.left + (client.Width() - w * k) / 2, top = client.top + (client.Height() - h * k) / 2;
  auto x = [&](double v) { return (int)std::lround(left + (v - all.min.x) * k); };
  auto y = [&](double v) {
    double t = m_bYUp ? all.max.y - v : v - all.min.y;
    return (int)std::lround(top + t * k);
  };
  CRect r(x(std::min(range.min.x, range.max.x)), y(m_bYUp ? std::max(range.min.y, range.max.y) : std::min(range.min.y, range.max.y)),
          x(std::max(range.min.x, range.max.x)), y(m_bYUp ? std::min(range.min.y, range.max.y) : std::max(range.min.y, range.max.y)));
  r.NormalizeRect();
  return r;
}

void CSheetLayoutWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, RGB(160, 160, 160));
  if (!m_pRequest) return;
  HDC h = dc.GetSafeHdc();
  HGDIOBJ pen = ::SelectObject(h, ::GetStockObject(BLACK_PEN));
  ::SetBkMode(h, TRANSPARENT);
  for (int i = 0; i < m_pRequest->SheetCount(); ++i) {
    CRect r = TileRect(i);
    if (r.IsRectEmpty()) continue;
    dc.FillSolidRect(&r, RGB(255, 255, 255));
    HGDIOBJ brush = ::SelectObject(h, ::GetStockObject(NULL_BRUSH));
    ::Rectangle(h, r.left, r.top, r.right + 1, r.bottom + 1);
    ::SelectObject(h, brush);
    CString number;
    number.Format("%d", i + 1);
    ::DrawTextA(h, number, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  ::SelectObject(h, pen);
}

// CPartialPrintPreviewDlg ----------------------------------------------------------------

CPartialPrintPreviewDlg::CPartialPrintPreviewDlg(CWnd* parent) : CDialog(IDD, parent) { RegisterTemplate(); }

CPartialPrintPreviewDlg::~CPartialPrintPreviewDlg() {
  if (m_layout.GetSafeHwnd()) m_layout.UnsubclassWindow();
  if (GetSafeHwnd()) DestroyWindow();
}

INT_PTR CPartialPrintPreviewDlg::ShowPreview(const CNyxPrintRequest& request, int units, bool yUp) {
  m_pRequest = &request;
  m_nUnits = units;
  m_bYUp = yUp;
  m_layout.m_pRequest = &request;
  m_layout.m_bYUp = yUp;
  INT_PTR answer = DoModal();
  m_layout.m_pRequest = nullptr;
  m_pRequest = nullptr;
  return answer;
}

CString CPartialPrintPreviewDlg::SheetText() const {
  int n = m_pRequest ? m_pRequest->SheetCount() : 0;
  if (n == 1) return Tr("IDS_PARTIAL_SHEET", "1 sheet");
  CString text;
  const PAN_CtlPrintOptions& rec = m_pRequest ? m_pRequest->Record() : PAN_CtlPrintOptions{};
  text.Format(Tr("IDS_PARTIAL_SHEETS", "%d sheets (%d x %d)"), n, (int)std::max<int16_t>(1, rec.nAcross),
              (int)std::max<int16_t>(1, rec.nDown));
  return text;
}

CString CPartialPrintPreviewDlg::SizeText() const {
  tagPAN_Rect range{};
  RECT device{};
  if (!m_pRequest || !m_pRequest->GetSheet(0, range, device)) return CString();
  const PAN_CtlPrintOptions& rec = m_pRequest->Record();
  HDC printer = rec.pPrintDlg ? rec.pPrintDlg->hDC : nullptr;
  double dpiX = printer ? ::GetDeviceCaps(printer, LOGPIXELSX) : 0, dpiY = printer ? ::GetDeviceCaps(printer, LOGPIXELSY) : 0;
  double w = printer ? ::GetDeviceCaps(printer, HORZRES) : device.right - device.left;
  double h = printer ? ::GetDeviceCaps(printer, VERTRES) : device.bottom - device.top;
  static const char* const kUnits[] = {"px", "in", "mm"};
  int units = m_nUnits >= 0 && m_nUnits <= 2 ? m_nUnits : 0;
  CString text = Tr("IDS_PARTIAL_SIZE", "Printable area of a sheet: %s x %s %s");
  CString out;
  out.Format(text, (LPCSTR)Length(w, dpiX, units), (LPCSTR)Length(h, dpiY, units), kUnits[units]);
  return out;
}

void CPartialPrintPreviewDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kLayout, m_layout);
}

BOOL CPartialPrintPreviewDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD);
  SetDlgItemText(kSheets, SheetText());
  SetDlgItemText(kSize, SizeText());
  return TRUE;
}

// The options page's partial preview ------------------------------------------------------

void CNyxPrintOptionsDlg::OnPartialPreview() {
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
    e->Delete();
  }
  const bool vector = info.nType == 2;

  CNyxPrintRequest request;
  auto fill = [&] {
    request.Reset();
    PAN_CtlPrintOptions& rec = request.Record();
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
    for (int i = 0; i < 6; ++i) rec.pszTexts[i] = m_partialTexts[i];
    rec.pszEmpty = "";
  };

  // The paper turned to the page for the preview, and back afterwards.
  short savedOrientation = -1;
  HGLOBAL modeHandle = m_pPrintDialog->m_pd.hDevMode;
  CWinApp* app = AfxGetApp();
  int autoDefault = info.nType == 5 || (vector && (info.dwHints & 0x800)) ? 1 : 0;
  bool autoOrientation = app && app->GetProfileInt("NyxPrintOptions", "AutoOrientation", autoDefault) != 0;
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
      e->Delete();
    }
    double w = std::fabs(page.max.x - page.min.x), h = std::fabs(page.max.y - page.min.y);
    if (w > 0 && h > 0 && w != h) savedOrientation = turn(w > h ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT);
  }

  fill();
  bool laidOut = false;
  try {
    m_pControl->PrintPreview(request.Record());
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
    laidOut = true;
  } catch (CDOLVException* e) {
    e->Delete();
  }
  wait.Restore();
  if (laidOut) {
    bool yUp = !(info.nType == 1 || info.nType == 3 || info.nType == 4 || info.nType == 5);
    CPartialPrintPreviewDlg dialog(m_hWnd ? this : nullptr);
    dialog.ShowPreview(request, m_nUnits, yUp);
  }
  if (savedOrientation != -1) turn(savedOrientation);
}
