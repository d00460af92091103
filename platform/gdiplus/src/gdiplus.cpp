// GDI+ flat entry points over the drawing stand-in: graphics on a DC with a
// world transform, fonts from LOGFONTs, solid brushes with alpha, string
// formats, rectangle clips and translucent transformed text.
#include <gdiplusflat.h>

#include <gdi/gdiextra.h>
#include <windows.h>

#include <cmath>
#include <mutex>
#include <set>
#include <string>

// Keeps a world transform beside a DC and uses it to place clips and text, since the DC itself is
// never given the matrix. Creating calls check that a start-up token is live, then hand the caller
// a heap object that its matching delete call frees. Transform calls only change the matrix;
// clipping and drawing read it when called, so a later change doesn't move a clip already set.
// Text goes out line by line through GdiTextOutAffine, with the DC's state saved around it.
struct GpGraphics {
  HDC hdc;
  // The level SaveDC returned, never 0 in a graphics made here; restoring to it also undoes any
  // saves made above it.
  int saved;
  // x' = a x + c y + e, y' = b x + d y + f
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};
struct GpFont {
  // A copy of the caller's record; each GdipDrawString makes its own HFONT from it.
  LOGFONTA lf;
};
struct GpBrush {
  // Alpha is in the top byte, then red, green and blue, so red and blue sit the other way round
  // from a COLORREF.
  ARGB color;
};
struct GpStringFormat {
  StringAlignment align = StringAlignmentNear;
};

namespace {

// Guards the token set and the counter below.
std::mutex g_mu;
std::set<ULONG_PTR> g_tokens;
ULONG_PTR g_nextToken = 1;

bool started() {
  std::lock_guard<std::mutex> lock(g_mu);
  return !g_tokens.empty();
}

// this = this ∘ op (prepend: op applies to points first) or op ∘ this.
void combine(GpGraphics& g, double a, double b, double c, double d, double e, double f, GpMatrixOrder order) {
  // The old matrix is copied first because the assignments below overwrite members that later ones
  // still read.
  const GpGraphics m = g;
  if (order == MatrixOrderPrepend) {
    // Translating by (200, 200), rotating by -90 and translating by (-200, -200), all prepended,
    // gives x' = y and y' = 400 - x, which leaves (200, 200) in place.
    g.a = m.a * a + m.c * b;
    g.b = m.b * a + m.d * b;
    g.c = m.a * c + m.c * d;
    g.d = m.b * c + m.d * d;
    g.e = m.a * e + m.c * f + m.e;
    g.f = m.b * e + m.d * f + m.f;
  } else {
    // Appending also transforms the shift already there: a translation by (10, 0) followed by an
    // appended 90 degree turn becomes a shift of (0, 10), where prepending would keep (10, 0).
    g.a = a * m.a + c * m.b;
    g.b = b * m.a + d * m.b;
    g.c = a * m.c + c * m.d;
    g.d = b * m.c + d * m.d;
    g.e = a * m.e + c * m.f + e;
    g.f = b * m.e + d * m.f + f;
  }
}

POINT map(const GpGraphics& g, double x, double y) {
  // Rounds to the nearest pixel with halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
  return {(LONG)std::lround(g.a * x + g.c * y + g.e), (LONG)std::lround(g.b * x + g.d * y + g.f)};
}

std::string utf8(const WCHAR* text, size_t count) {
  // WideCharToMultiByte treats a length of 0 as an error, so empty text returns before it.
  if (!count) return {};
  // The first call only measures. With an explicit count no terminating zero is counted or
  // written, so n is exactly the string's size.
  int n = WideCharToMultiByte(CP_UTF8, 0, text, (int)count, nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? (size_t)n : 0, '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text, (int)count, out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace

extern "C" {

GpStatus WINAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput*) {
  if (!token || !input) return InvalidParameter;
  if (input->GdiplusVersion != 1) return UnsupportedGdiplusVersion;
  std::lock_guard<std::mutex> lock(g_mu);
  *token = g_nextToken++;
  g_tokens.insert(*token);
  return Ok;
}

void WINAPI GdiplusShutdown(ULONG_PTR token) {
  std::lock_guard<std::mutex> lock(g_mu);
  // Erasing a token that isn't in the set does nothing, so a repeated shutdown can't end another
  // user's start-up.
  g_tokens.erase(token);
}

GpStatus WINAPI GdipCreateFromHDC(HDC hdc, GpGraphics** graphics) {
  if (!started()) return GdiplusNotInitialized;
  if (!hdc || !graphics) return InvalidParameter;
  int saved = SaveDC(hdc);
  if (!saved) return Win32Error;
  *graphics = new GpGraphics{hdc, saved};
  return Ok;
}

GpStatus WINAPI GdipDeleteGraphics(GpGraphics* g) {
  if (!g) return InvalidParameter;
  RestoreDC(g->hdc, g->saved);
  delete g;
  return Ok;
}

GpStatus WINAPI GdipSetPageUnit(GpGraphics* g, GpUnit unit) {
  if (!started()) return GdiplusNotInitialized;
  if (!g) return InvalidParameter;
  // The accepted units all map one to one to pixels, so there is no scale to store.
  return unit == UnitPixel || unit == UnitWorld || unit == UnitDisplay ? Ok : NotImplemented;
}

GpStatus WINAPI GdipCreateFontFromLogfontA(HDC hdc, const LOGFONTA* lf, GpFont** font) {
  if (!started()) return GdiplusNotInitialized;
  if (!hdc || !lf || !font) return InvalidParameter;
  // A font needs a face name and a nonzero height, of either sign.
  if (!lf->lfFaceName[0] || lf->lfHeight == 0) return FontFamilyNotFound;
  *font = new GpFont{*lf};
  return Ok;
}

GpStatus WINAPI GdipDeleteFont(GpFont* font) {
  if (!font) return InvalidParameter;
  delete font;
  return Ok;
}

GpStatus WINAPI GdipCreateSolidFill(ARGB color, GpSolidFill** brush) {
  if (!started()) return GdiplusNotInitialized;
  if (!brush) return InvalidParameter;
  *brush = new GpBrush{color};
  return Ok;
}

GpStatus WINAPI GdipDeleteBrush(GpBrush* brush) {
  if (!brush) return InvalidParameter;
  delete brush;
  return Ok;
}

GpStatus WINAPI GdipRotateWorldTransform(GpGraphics* g, REAL angle, GpMatrixOrder order) {
  if (!started()) return GdiplusNotInitialized;
  if (!g || !std::isfinite(angle)) return InvalidParameter;
  const double r = angle * M_PI / 180, cs = std::cos(r), sn = std::sin(r);
  // The x axis (1, 0) goes to (cs, sn): at 90 degrees that is (0, 1), which points down the page.
  combine(*g, cs, sn, -sn, cs, 0, 0, order);
  return Ok;
}

GpStatus WINAPI GdipTranslateWorldTransform(GpGraphics* g, REAL dx, REAL dy, GpMatrixOrder order) {
  if (!started()) return GdiplusNotInitialized;
  if (!g || !std::isfinite(dx) || !std::isfinite(dy)) return InvalidParameter;
  combine(*g, 1, 0, 0, 1, dx, dy, order);
  return Ok;
}

GpStatus WINAPI GdipResetWorldTransform(GpGraphics* g) {
  if (!started()) return GdiplusNotInitialized;
  if (!g) return InvalidParameter;
  g->a = g->d = 1;
  g->b = g->c = g->e = g->f = 0;
  return Ok;
}

GpStatus WINAPI GdipSetClipRect(GpGraphics* g, REAL x, REAL y, REAL w, REAL h, CombineMode mode) {
  if (!started()) return GdiplusNotInitialized;
  if (!g || (mode != CombineModeReplace && mode != CombineModeIntersect)) return InvalidParameter;
  // The corners go round the rectangle in order, so the polygon stays a plain quadrilateral when
  // rotated. With x' = y and y' = 400 - x, the rectangle from (200, 0) to (400, 400) covers x 0 to
  // 400 and y 0 to 200.
  const POINT corners[4] = {map(*g, x, y), map(*g, x + w, y), map(*g, x + w, y + h), map(*g, x, y + h)};
  HRGN rgn = CreatePolygonRgn(corners, 4, ALTERNATE);
  if (!rgn) return OutOfMemory;
  int r = ExtSelectClipRgn(g->hdc, rgn, mode == CombineModeIntersect ? RGN_AND : RGN_COPY);
  // ExtSelectClipRgn works on a copy of the region, so this one is still ours to delete.
  DeleteObject(rgn);
  return r == ERROR ? Win32Error : Ok;
}

GpStatus WINAPI GdipStringFormatGetGenericTypographic(GpStringFormat** format) {
  if (!started()) return GdiplusNotInitialized;
  if (!format) return InvalidParameter;
  *format = new GpStringFormat;
  return Ok;
}

GpStatus WINAPI GdipSetStringFormatAlign(GpStringFormat* format, StringAlignment align) {
  if (!format || align < StringAlignmentNear || align > StringAlignmentFar) return InvalidParameter;
  format->align = align;
  return Ok;
}

GpStatus WINAPI GdipDeleteStringFormat(GpStringFormat* format) {
  if (!format) return InvalidParameter;
  delete format;
  return Ok;
}

GpStatus WINAPI GdipDrawString(GpGraphics* g, const WCHAR* text, INT length, const GpFont* font, const RectF* layout,
                               const GpStringFormat* format, const GpBrush* brush) {
  if (!started()) return GdiplusNotInitialized;
  if (!g || !text || !font || !layout || !brush || length < -1) return InvalidParameter;
  size_t count = length < 0 ? std::char_traits<WCHAR>::length(text) : (size_t)length;
  const StringAlignment align = format ? format->align : StringAlignmentNear;
  HFONT hf = CreateFontIndirectA(&font->lf);
  if (!hf) return FontFamilyNotFound;
  // A save of its own keeps the font, colour, alpha and alignment set below from outlasting this
  // call.
  int saved = SaveDC(g->hdc);
  SelectObject(g->hdc, hf);
  TEXTMETRICA tm{};
  GetTextMetricsA(g->hdc, &tm);
  // The em is the cell height without internal leading, while lines are a whole cell apart. The
  // floor of 1 keeps the matrix from collapsing and the lines from coinciding.
  const double em = std::max<LONG>(1, tm.tmHeight - tm.tmInternalLeading), line = std::max<LONG>(1, tm.tmHeight);
  const ARGB c = brush->color;
  SetTextColor(g->hdc, RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
  SetBkMode(g->hdc, TRANSPARENT);
  GdiSetTextAlpha(g->hdc, (BYTE)(c >> 24));
  // The DC aligns each line about its anchor point, so no text width has to be measured here.
  SetTextAlign(g->hdc, TA_TOP | TA_NOUPDATECP |
                           (align == StringAlignmentCenter ? TA_CENTER : align == StringAlignmentFar ? TA_RIGHT : TA_LEFT));
  double x = layout->X;
  // Moves the anchor to the middle or right edge: X = 10 and Width = 200 give 110 for centred and
  // 210 for far.
  if (layout->Width > 0) x += align == StringAlignmentCenter ? layout->Width / 2 : align == StringAlignmentFar ? layout->Width : 0;
  // The em box follows the world transform's linear part.
  const double m[4] = {g->a * em, g->b * em, g->c * em, g->d * em};
  double y = layout->Y;
  bool ok = true;
  size_t start = 0;
  // Includes start == count, so text ending in a line feed gets one last empty line, and empty
  // text makes a single pass that draws nothing.
  while (start <= count) {
    size_t end = start;
    while (end < count && text[end] != u'\n') ++end;
    // Drops the carriage return of a CR LF pair: in "ab\r\ncd" end is 3 and stop is 2.
    size_t stop = end > start && text[end - 1] == u'\r' ? end - 1 : end;
    std::string s = utf8(text + start, stop - start);
    if (!s.empty()) {
      // Each line's start is mapped from world units, so under a rotation the lines step along the
      // turned y axis. The result stays fractional, unlike the corners from map.
      const double px = g->a * x + g->c * y + g->e, py = g->b * x + g->d * y + g->f;
      // The call comes before ok in the condition, so a line that fails doesn't keep later ones
      // from being drawn.
      ok = GdiTextOutAffine(g->hdc, px, py, m, s.c_str(), (int)s.size()) && ok;
    }
    // Advances for empty lines too, so blank lines keep their height.
    y += line;
    if (end >= count) break;
    start = end + 1;
  }
  // Restoring first takes the font out of the DC, as a selected font must not be deleted.
  RestoreDC(g->hdc, saved);
  DeleteObject(hf);
  return ok ? Ok : GenericError;
}

}  // extern "C"
