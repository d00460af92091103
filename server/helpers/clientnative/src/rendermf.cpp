// EMF page parts: the metafile stretched into its target, up to six header
// texts in strips above and below it, and a watermark through GDI+ (rotated
// and translucent) or through GDI.
#include "rendermf.h"

#include <gdiplusflat.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <vector>

#include "charset.h"
#include "jobs.h"

namespace jniprint {

// Maps Java's logical font names to printable faces. The match is exact, so "serif" in lower case
// passes through unchanged like a real face name.
std::string FaceOfJavaFont(const std::string& name) {
  if (name == "Serif") return "Times New Roman";
  if (name == "SansSerif") return "Helvetica";
  if (name == "Monospaced" || name == "DialogInput") return "Courier";
  return name;
}

namespace {

// a × b / c rounded to the nearest integer, as the system's MulDiv.
int MulDiv(int a, int b, int c) {
  if (!c) return -1;
  // The product is formed in 64 bits, since two large ints would overflow 32.
  const long long p = (long long)a * b;
  long long q = p / c;
  // Halves round away from zero. For 10 points at 300, 3000 / 72 is 41 with remainder 48; twice 48
  // reaches 72, so the result is 42. The sign test makes -3000 / 72 give -42.
  if (2 * std::llabs(p % c) >= std::llabs((long long)c)) q += (p < 0) != (c < 0) ? -1 : 1;
  return (int)q;
}

}  // namespace

LOGFONTA MakeFont(const std::string& javaName, int points, int resY, bool bold, bool italic, BYTE charset) {
  LOGFONTA lf{};
  // A positive height asks GDI for a cell of that many pixels, and the callers also use the number
  // as their line spacing.
  lf.lfHeight = MulDiv(points, resY, 72);
  lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = italic ? 1 : 0;
  lf.lfCharSet = charset;
  const std::string face = FaceOfJavaFont(javaName);
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face.c_str());
  if (strcasecmp(face.c_str(), "Courier") == 0) lf.lfPitchAndFamily = FIXED_PITCH;
  return lf;
}

std::vector<std::u16string> SplitLines(const std::u16string& text) {
  std::vector<std::u16string> lines;
  size_t start = 0;
  for (;;) {
    size_t end = text.find(u'\n', start);
    std::u16string line = text.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
    // The carriage return goes only when a line feed followed it; one at the very end of the text
    // stays in the last line.
    if (end != std::u16string::npos && !line.empty() && line.back() == u'\r') line.pop_back();
    lines.push_back(line);
    if (end == std::u16string::npos) return lines;
    start = end + 1;
  }
}

int WatermarkAngle(int orientation, const RECT& page) {
  switch (orientation) {
    case 0:
      // The slope of the page's diagonal, cut to whole tenths: 2480 by 3508 gives 54.7 degrees,
      // hence 547. GDI counts such angles counterclockwise, so the text climbs to the right.
      return (int)(std::atan2((double)(page.bottom - page.top), (double)(page.right - page.left)) * 180 / M_PI * 10);
    case 1: return 0;
    case 2: return 900;
    default: return 0;
  }
}

bool CRenderMF::DrawLines(HDC dc, const LOGFONTA& font, COLORREF color, UINT align, int x, int y, int lineHeight,
                          const std::u16string& text, const RECT& clip) {
  HFONT hf = CreateFontIndirectA(&font);
  if (!hf) return false;
  // The saved state covers colour, mode, alignment and font, so the caller's context comes back
  // unchanged. RestoreDC has to run before DeleteObject, because it takes the font out of the
  // context.
  int saved = SaveDC(dc);
  SetBkColor(dc, RGB(255, 255, 255));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, color);
  SetTextAlign(dc, align);
  SelectObject(dc, hf);
  bool ok = true;
  for (const std::u16string& line : SplitLines(text)) {
    // The draw call stands left of the &&, so the remaining lines are still drawn after one has
    // failed. An empty line draws nothing but moves y down.
    if (!line.empty()) ok = ExtTextOutW(dc, x, y, ETO_CLIPPED, &clip, line.c_str(), (UINT)line.size(), nullptr) && ok;
    y += lineHeight;
  }
  RestoreDC(dc, saved);
  DeleteObject(hf);
  return ok;
}

bool CRenderMF::DrawHeaderRow(HDC dc, bool top, BYTE charset) {
  const PageSettings& s = m_settings;
  const std::u16string* texts[3] = {top ? &s.topLeft : &s.bottomLeft, top ? &s.topCenter : &s.bottomCenter,
                                    top ? &s.topRight : &s.bottomRight};
  int lines = 0;
  // The longest of the three texts sets the height of the row, and all of them start at its top:
  // with two lines on the left and one in the centre, the row is two lines high.
  for (auto* t : texts)
    if (!t->empty()) lines = std::max(lines, (int)SplitLines(*t).size());
  if (!lines) return true;
  const LOGFONTA font = MakeFont(s.headersFontName, s.headersFontSize, s.resY, s.headersBold, s.headersItalic, charset);
  const int lineHeight = font.lfHeight, block = lines * lineHeight;
  // Aligned headers take the target's width and lie just outside it; the others take the page's
  // width and lie inside its top or bottom edge.
  const RECT& across = s.headersAlignedToMargins ? s.target : s.page;
  RECT strip{across.left, 0, across.right, 0};
  // With the target's top at 200 and two lines of 20 pixels the strip runs from 160 to 200. It is
  // also the clip rectangle of the texts.
  if (top) strip.top = s.headersAlignedToMargins ? s.target.top - block : s.page.top;
  else strip.top = s.headersAlignedToMargins ? s.target.bottom : s.page.bottom - block;
  strip.bottom = strip.top + block;
  // Each anchor belongs to the alignment at the same index: left edge, middle, right edge.
  const int xs[3] = {strip.left, (strip.left + strip.right) / 2, strip.right};
  const UINT aligns[3] = {TA_LEFT, TA_CENTER, TA_RIGHT};
  bool ok = true;
  for (int i = 0; i < 3; ++i)
    if (!texts[i]->empty())
      ok = DrawLines(dc, font, RGB(0, 0, 0), aligns[i] | TA_TOP, xs[i], strip.top, lineHeight, *texts[i], strip) && ok;
  return ok;
}

bool CRenderMF::DrawWatermarkGdiPlus(HDC dc, const LOGFONTA& font, int x, int y, int angle) {
  // Every function by name at each watermark; one missing: no watermark.
  struct {
    decltype(&GdipCreateFromHDC) createFromHDC;
    decltype(&GdipDeleteGraphics) deleteGraphics;
    decltype(&GdipSetPageUnit) setPageUnit;
    decltype(&GdipCreateFontFromLogfontA) createFont;
    decltype(&GdipDeleteFont) deleteFont;
    decltype(&GdipCreateSolidFill) createSolidFill;
    decltype(&GdipDeleteBrush) deleteBrush;
    decltype(&GdipRotateWorldTransform) rotate;
    decltype(&GdipTranslateWorldTransform) translate;
    decltype(&GdipResetWorldTransform) reset;
    decltype(&GdipSetClipRect) setClipRect;
    decltype(&GdipStringFormatGetGenericTypographic) typographic;
    decltype(&GdipSetStringFormatAlign) setAlign;
    decltype(&GdipDeleteStringFormat) deleteFormat;
    decltype(&GdipDrawString) drawString;
  } f;
  // The names must keep the order of the struct's members, because each address is stored by
  // position. The size assertion below catches a missing entry but not two swapped ones.
  const char* names[] = {"GdipCreateFromHDC",          "GdipDeleteGraphics",
                         "GdipSetPageUnit",            "GdipCreateFontFromLogfontA",
                         "GdipDeleteFont",             "GdipCreateSolidFill",
                         "GdipDeleteBrush",            "GdipRotateWorldTransform",
                         "GdipTranslateWorldTransform", "GdipResetWorldTransform",
                         "GdipSetClipRect",            "GdipStringFormatGetGenericTypographic",
                         "GdipSetStringFormatAlign",   "GdipDeleteStringFormat",
                         "GdipDrawString"};
  static_assert(sizeof f == sizeof names);
  void** slots = reinterpret_cast<void**>(&f);
  for (size_t i = 0; i < std::size(names); ++i)
    if (!(slots[i] = reinterpret_cast<void*>(GetProcAddress(m_gdiplus, names[i])))) return false;

  const PageSettings& s = m_settings;
  GpGraphics* g = nullptr;
  GpFont* gf = nullptr;
  GpSolidFill* brush = nullptr;
  GpStringFormat* format = nullptr;
  // The chain stops at its first failure, leaving later objects null for the cleanup. Pixel units
  // make the coordinates agree with those of GDI. The brush takes its opacity from the low byte of
  // the alpha: 128 gives 0x80C0C0C0.
  bool ok = f.createFromHDC(dc, &g) == Ok && f.setPageUnit(g, UnitPixel) == Ok &&
            f.createFont(dc, &font, &gf) == Ok &&
            f.createSolidFill(((ARGB)(s.watermarkAlpha & 0xFF) << 24) | 0xC0C0C0, &brush) == Ok;
  // Prepended transforms act in reverse order: the anchor moves to the origin, the text turns, and
  // the anchor moves back, so the rotation is about (x, y). GDI+ turns clockwise in degrees, so
  // 547 tenths counterclockwise become -54.7.
  ok = ok && f.translate(g, (REAL)x, (REAL)y, MatrixOrderPrepend) == Ok &&
       f.rotate(g, -angle / 10.0f, MatrixOrderPrepend) == Ok &&
       f.translate(g, (REAL)-x, (REAL)-y, MatrixOrderPrepend) == Ok &&
       f.setClipRect(g, (REAL)s.page.left, (REAL)s.page.top, (REAL)(s.page.right - s.page.left),
                     (REAL)(s.page.bottom - s.page.top), CombineModeIntersect) == Ok &&
       f.typographic(&format) == Ok && f.setAlign(format, StringAlignmentCenter) == Ok;
  if (ok) {
    REAL top = (REAL)y;
    for (const std::u16string& line : SplitLines(s.watermarkText)) {
      // A layout box without width or height sets no limits, so the line does not wrap and is
      // centred on x.
      RectF at{(REAL)x, top, 0, 0};
      if (!line.empty())
        ok = f.drawString(g, line.c_str(), (INT)line.size(), gf, &at, format, brush) == Ok && ok;
      top += font.lfHeight;
    }
  }
  // Each object is tested because the setup may have stopped before creating it. The graphics
  // object goes last.
  if (g) f.reset(g);
  if (format) f.deleteFormat(format);
  if (brush) f.deleteBrush(brush);
  if (gf) f.deleteFont(gf);
  if (g) f.deleteGraphics(g);
  return ok;
}

bool CRenderMF::DrawWatermark(HDC dc) {
  const PageSettings& s = m_settings;
  if (s.watermarkText.empty()) return true;
  LOGFONTA font = MakeFont(s.watermarkFontName, s.watermarkFontSize, s.resY, s.watermarkBold, s.watermarkItalic,
                           CharsetOfText(s.watermarkText).charset);
  const int lines = (int)SplitLines(s.watermarkText).size();
  const int x = (s.page.left + s.page.right) / 2;
  // Centres the block of lines on the page: on a 400 by 560 page one line of 60 pixels starts at
  // 280 - 30 = 250.
  const int y = (s.page.top + s.page.bottom) / 2 - lines * font.lfHeight / 2;
  const int angle = WatermarkAngle(s.watermarkOrientation, s.page);
  if (m_gdiplus) return DrawWatermarkGdiPlus(dc, font, x, y, angle);
  // In GDI's compatible graphics mode both angles have to be equal. This path has no transparency
  // and uses a plain light grey.
  font.lfEscapement = font.lfOrientation = angle;
  return DrawLines(dc, font, RGB(0xC8, 0xC8, 0xC8), TA_CENTER | TA_TOP, x, y, font.lfHeight, s.watermarkText,
                   s.page);
}

bool CRenderMF::PlayMetafile(HDC dc, bool& opened) {
  opened = false;
  const PageSettings& s = m_settings;
  if (s.format != "EMF" || s.fileName.empty()) return false;
  HENHMETAFILE emf = GetEnhMetaFileA(s.fileName.c_str());
  if (!emf) return false;
  // Reported apart from the result, since a metafile that opens may still fail to play, and
  // PrintEmfPart removes it either way.
  opened = true;
  int saved = SaveDC(dc);
  // Puts the context in plain device pixels, the unit of the target rectangle, whatever mapping
  // the caller had.
  SetMapMode(dc, MM_TEXT);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  bool ok = PlayEnhMetaFile(dc, emf, &s.target) != FALSE;
  RestoreDC(dc, saved);
  DeleteEnhMetaFile(emf);
  return ok;
}

bool CRenderMF::Render(HDC dc, bool* metafileOpened) {
  const PageSettings& s = m_settings;
  // With GDI+ the watermark goes over the content even if the settings do not ask for it. The GDI
  // one is opaque and goes underneath unless they do.
  const bool onTop = s.watermarkOnTop || m_gdiplus;
  const std::u16string headers[6] = {s.topLeft, s.topCenter, s.topRight, s.bottomLeft, s.bottomCenter, s.bottomRight};
  // One character set is chosen from all six texts, so the top and bottom rows use the same font.
  const BYTE charset = SharedCharset(headers, 6);
  bool ok = true, opened = false;
  if (s.startPage) {
    // Each step stands left of its &&, so a failed header does not keep the metafile or the
    // watermark from being drawn.
    ok = DrawHeaderRow(dc, true, charset) && ok;
    if (!onTop) ok = DrawWatermark(dc) && ok;
  }
  ok = PlayMetafile(dc, opened) && ok;
  if (s.endPage) {
    ok = DrawHeaderRow(dc, false, charset) && ok;
    if (onTop) ok = DrawWatermark(dc) && ok;
  }
  if (metafileOpened) *metafileOpened = opened;
  return ok;
}

void PrintEmfPart(HDC dc, const PageSettings& settings, HMODULE gdiplus) {
  bool opened = false;
  if (SetAbortProc(dc, AbortProc) > 0) {
    // A page must be open before anything is drawn on it. Without the flag the part lands on the
    // page an earlier call began.
    if (settings.startPage) StartPage(dc);
    CRenderMF(settings, gdiplus).Render(dc, &opened);
    if (settings.endPage) EndPage(dc);
  } else if (HENHMETAFILE emf = GetEnhMetaFileA(settings.fileName.c_str())) {
    // Nothing is printed when the abort procedure could not be set. The file was opened just to
    // learn whether it is a metafile, so that it is still removed below.
    opened = true;
    DeleteEnhMetaFile(emf);
  }
  // Only a file that opened as a metafile is removed.
  if (opened) DeleteFileA(settings.fileName.c_str());
}

}  // namespace jniprint
