// Headers, footers and the watermark of a printed sheet, and the fields
// their texts hold.
#include "NyxPrintXCtrl.h"

#include <DOLVControl.h>
#include <DOLVException.h>
#include <PrintOptionsDlg.h>
#include <PrintTextPages.h>
#include <drawlib/rasterizer.h>
#include <viewcore/panprintsettings.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>

using nyxprintx::CUserData;

namespace {

// The user data is an untyped pointer; the cast is right only for print jobs that store a
// CUserData there.
CUserData* JobOf(CPrintInfo* info) { return info ? static_cast<CUserData*>(info->m_lpUserData) : nullptr; }

// A margin in margin units (1 inches, 2 millimetres, 4 twips) as pixels.
int MarginPixels(double value, int units, int dpi) {
  // Any unit other than 2 or 4 counts as inches. At 600 dots per inch, 12.7 millimetres, 720 twips
  // and 0.5 inches all give 300 pixels.
  double perInch = units == 2 ? 25.4 : units == 4 ? 1440 : 1;
  double px = value / perInch * dpi;
  // The clamp keeps the conversion within int, and a value that isn't finite counts as no margin.
  return std::isfinite(px) ? (int)std::clamp(px, -1e9, 1e9) : 0;
}

// A font height at 96 dots per inch, at the device's resolution.
LONG ScaleHeight(LONG height, int dpi, int base) { return (LONG)std::lround((double)height * dpi / base); }

int PageCount(CDOLVControl* engine) {
  try {
    // The sign of the engine's count is dropped and the result is at least 1. No engine or a
    // failing one also counts as one page, so a text field never stops a print.
    return engine ? std::max(1, std::abs(engine->GetNumPages())) : 1;
  } catch (CDOLVException* e) {
    e->Delete();
    return 1;
  }
}

}  // namespace

CString CNyxPrintXCtrl::FileFieldText(int slot) {
  // The document's settings are read once and then kept with their outcome. A failed read isn't
  // repeated as long as this object exists; the fields just stay empty.
  if (!m_pSheetSettings) {
    m_pSheetSettings = std::make_unique<CPanPrintSettings>(0, 0, 0, 100, 1, 1, 600, 0, 0, tag_HeaderFooter{},
                                                           tag_HeaderFooter{}, CPanPrintSettings::Margins{},
                                                           CPanRange());
    CDOLVControl* engine = GetEngineControl();
    // Cleared before the call, so an exception leaves it false and the text below is never taken
    // from a half-filled object.
    m_bFileSettingsAsked = false;
    try {
      m_bFileSettingsAsked = engine && engine->GetFilePrintSettings(0, m_pSheetSettings.get());
    } catch (CDOLVException* e) {
      e->Delete();
    }
  }
  if (!m_bFileSettingsAsked || slot < 0 || slot > 5) return CString();
  const std::u16string& text = m_pSheetSettings->Text(slot);
  if (text.empty()) return CString();
  // The first call measures and the second converts. The length is passed explicitly, so the size
  // has no terminator in it and matches the string exactly.
  int n = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), nullptr, 0, nullptr, nullptr);
  std::string narrow((size_t)std::max(n, 0), '\0');
  if (n > 0) ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), narrow.data(), n, nullptr, nullptr);
  return CString(narrow.c_str());
}

CString CNyxPrintXCtrl::ExpandText(int n, int p, int N, int P, LPCSTR text) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  bool haveTime = ::localtime_r(&now, &local) != nullptr;
  nyxprintx::FieldContext context;
  context.path = m_docInfo.szFile;
  // The context points to a local, which is fine because it is used only during this call.
  context.now = haveTime ? &local : nullptr;
  // Callers set the slot before they call; it decides which of the document's own texts an "F"
  // field brings in.
  context.slot = m_nHdrFtrSlot;
  context.fileText = [this](int slot) { return std::string((LPCSTR)FileFieldText(slot)); };
  return CString(nyxprintx::ExpandFieldText(text ? text : "", {n, p, N, P}, context).c_str());
}

void CNyxPrintXCtrl::DrawHeadersFooters(CDC* dc, CPrintInfo* info, const PAN_CtlPrintOptions& layout, int page,
                                        int sheet) {
  CUserData* job = JobOf(info);
  if (!job || !dc) return;
  HDC hdc = dc->GetSafeHdc();
  int dpiY = std::max(1, ::GetDeviceCaps(hdc, LOGPIXELSY));
  // The margin is a height in device pixels, but never less than the layout's floor.
  int header = std::max<int>(layout.nHeaderFloor, MarginPixels(layout.dTop, layout.nMarginUnits, dpiY));
  int footer = std::max<int>(layout.nFooterFloor, MarginPixels(layout.dBottom, layout.nMarginUnits, dpiY));
  int n = PageCount(m_pEngine);
  const nyxprintx::PageLayout* own = job->PageRecord(page);
  int N = own ? std::max(1, own->Sheets()) : 1;
  int P = sheet + 1;

  CString texts[6];
  // The texts are expanded before anything is measured, because a field can bring in further
  // lines.
  for (int i = 0; i < 6; ++i) {
    m_nHdrFtrSlot = i;
    if (!job->m_texts[i].IsEmpty()) texts[i] = ExpandText(n, page, N, P, job->m_texts[i]);
  }
  int lines = std::max({nyxprintx::CountTextLinesOf((LPCSTR)texts[3]), nyxprintx::CountTextLinesOf((LPCSTR)texts[4]),
                        nyxprintx::CountTextLinesOf((LPCSTR)texts[5])});
  SIZE sample{};
  ::GetTextExtentPoint32A(hdc, "abchp", 5, &sample);
  // The band shrinks to its text but never grows: two lines of 100 pixels turn a footer of 300
  // into 200 and leave one of 150. Without footer text it becomes 0.
  if (footer >= lines * sample.cy) footer = lines * sample.cy;
  POINT bands[3] = {{0, 0}, {0, header}, {0, footer}};
  ::DPtoLP(hdc, bands, 3);
  // Taking the difference from the converted origin removes any offset of the mapping, and the
  // absolute value also covers an upward y axis.
  int headerLogical = std::abs(bands[1].y - bands[0].y), footerLogical = std::abs(bands[2].y - bands[0].y);

  CRect draw = info->m_rectDraw;
  RECT headerRect{draw.left, draw.top, draw.right, draw.top + headerLogical};
  RECT footerRect{draw.left, draw.bottom - footerLogical, draw.right, draw.bottom};
  // The unexpanded texts decide here, so a header whose fields expand to nothing still keeps its
  // band free.
  if (!job->m_texts[0].IsEmpty() || !job->m_texts[1].IsEmpty() || !job->m_texts[2].IsEmpty()) draw.top += headerLogical;
  if (!job->m_texts[3].IsEmpty() || !job->m_texts[4].IsEmpty() || !job->m_texts[5].IsEmpty()) draw.bottom -= footerLogical;
  if (draw == info->m_rectDraw) return;
  // The drawing area shrinks for everything that follows, the watermark included. Headers and
  // footers therefore have to come before the content they make room for.
  info->m_rectDraw = draw;

  int saved = ::SaveDC(hdc);
  if (!saved) AfxThrowResourceException();
  LOGFONTA lf = job->m_font;
  // Font heights are stored for 96 dots per inch: -16 becomes -100 at 600.
  lf.lfHeight = ScaleHeight(lf.lfHeight, dpiY, 96);
  HFONT font = ::CreateFontIndirectA(&lf);
  HGDIOBJ old = font ? ::SelectObject(hdc, font) : nullptr;
  // AfxThrowResourceException doesn't return, so the saved state and the font are given back
  // before it.
  if (!old) {
    ::RestoreDC(hdc, saved);
    if (font) ::DeleteObject(font);
    AfxThrowResourceException();
  }
  ::SetTextColor(hdc, job->m_textColour);
  ::SetBkMode(hdc, TRANSPARENT);
  const UINT formats[3] = {DT_LEFT, DT_CENTER, DT_RIGHT};
  for (int i = 0; i < 6; ++i) {
    if (texts[i].IsEmpty()) continue;
    m_nHdrFtrSlot = i;
    // Slots 0 to 2 go into the header and 3 to 5 into the footer, each as left, centre and right.
    // DT_NOPREFIX keeps an "&" as a character.
    RECT r = i < 3 ? headerRect : footerRect;
    ::DrawTextA(hdc, texts[i], -1, &r, formats[i % 3] | DT_NOPREFIX);
  }
  ::SelectObject(hdc, old);
  ::RestoreDC(hdc, saved);
  ::DeleteObject(font);
}

BOOL CNyxPrintXCtrl::DrawWatermark(CDC* dc, CPrintInfo* info, const PAN_CtlPrintOptions&, int page, int sheet) {
  CUserData* job = JobOf(info);
  if (!job || !job->m_pOptions || !dc) return FALSE;
  LOGFONTA lf{};
  COLORREF colour = 0xC0C0C0;
  CString raw;
  CNyxWatermarkDlg* page6 = job->m_pOptions->GetWatermarkPage();
  page6->GetSettings(lf, colour, raw);
  // Without a text nothing is drawn and the device is left untouched.
  if (raw.IsEmpty()) return FALSE;
  int layout = page6->m_nLayout;
  const nyxprintx::PageLayout* own = job->PageRecord(page);
  // Slot 6 has no text of the document's own, so an "F" field gives nothing in a watermark.
  m_nHdrFtrSlot = 6;
  CString text = ExpandText(PageCount(m_pEngine), page, own ? std::max(1, own->Sheets()) : 1, sheet + 1, raw);

  HDC hdc = dc->GetSafeHdc();
  RECT area = info->m_rectDraw;
  RECT clip = area;
  ::LPtoDP(hdc, reinterpret_cast<POINT*>(&clip), 2);
  int saved = ::SaveDC(hdc);
  // Clip regions are in device units, hence the converted rectangle. The device copies the region
  // when it is selected, so it can be deleted at once.
  HRGN region = ::CreateRectRgn(clip.left, clip.top, clip.right, clip.bottom);
  if (!saved || !region) {
    if (saved) ::RestoreDC(hdc, saved);
    AfxThrowResourceException();
  }
  ::SelectClipRgn(hdc, region);
  ::DeleteObject(region);
  int width = clip.right - clip.left, height = clip.bottom - clip.top;
  // Tenths of a degree: layout 2 runs upwards, 1 is level, and any other follows the diagonal of
  // the area. A square area gives 450.
  int escapement = layout == 2 ? 900 : layout == 1 ? 0
                   : (width == 0 && height == 0) ? 0
                                                   : (int)(std::atan2((double)height, (double)width) * 1800.0 / M_PI);
  lf.lfHeight = ScaleHeight(lf.lfHeight, ::GetDeviceCaps(hdc, LOGPIXELSY), 96);
  lf.lfEscapement = lf.lfOrientation = escapement;
  HFONT font = ::CreateFontIndirectA(&lf);
  if (!font) {
    ::RestoreDC(hdc, saved);
    AfxThrowResourceException();
  }
  HGDIOBJ old = ::SelectObject(hdc, font);
  ::SetBkMode(hdc, TRANSPARENT);
  ::SetTextAlign(hdc, TA_BOTTOM);
  // Lines counted and drawn from the same whole-character cut.
  std::vector<std::string> lines = nyxprintx::SplitTextLines((LPCSTR)text, 1023);
  int k = (int)lines.size(), total = 0;
  for (const std::string& line : lines) {
    SIZE size{};
    ::GetTextExtentPoint32A(hdc, line.c_str(), (int)line.size(), &size);
    total += size.cy;
  }
  // The mean line height spaces the lines. The 16 only avoids dividing by zero when the text has
  // no lines.
  int r = k ? total / k : 16;
  double e = escapement / 10.0 * M_PI / 180.0;
  // Half a line height, turned with the text. The start moves back by one half per line and each
  // line then advances two halves. Three level lines of 100 start at 150 above the centre, then 50
  // above, then 50 below. Upright text steps sideways instead.
  int S = (int)(std::sin(e) * r * 0.5), C = (int)(std::cos(e) * r * 0.5);
  int x = area.left + (area.right - area.left) / 2 - S * k;
  int y = area.top + (area.bottom - area.top) / 2 - C * k;
  std::unique_ptr<csi::IRasterizer> rasterizer{csi::CreateGdiPlusRasterizer(hdc)};
  for (const std::string& line : lines) {
    SIZE size{};
    ::GetTextExtentPoint32A(hdc, line.c_str(), (int)line.size(), &size);
    ::SetTextColor(hdc, colour);
    if (rasterizer) {
      // Centred on its point, half transparent.
      int dx = (int)(std::cos(e) * 0.5 * size.cx), dy = (int)(std::sin(e) * 0.5 * size.cx);
      // Half the line's width is taken back along its slope. The y part is added because the text
      // rises while y grows downwards.
      rasterizer->DrawText(line.c_str(), lf, colour, 128, x - dx, y + dy);
    } else {
      ::TextOutA(hdc, x, y, line.c_str(), (int)line.size());
    }
    x += 2 * S;
    y += 2 * C;
  }
  // The rasterizer draws on this device context, so it has to go before the context is restored.
  rasterizer.reset();
  ::SelectObject(hdc, old);
  ::RestoreDC(hdc, saved);
  ::DeleteObject(font);
  return TRUE;
}
