// The drawing colour palette and the character-set / code-page helpers.
#include "baseio.h"

#include "win32/codepage.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Indices 10-249: 24 hues 15 degrees apart, ten entries each. Even entries
// are the full colour at five brightness levels, odd entries the same with
// half saturation (the lowest channel at half the level).
COLORREF paletteColour(int index) {
  static const COLORREF fixed[10] = {
      RGB(0, 0, 0),       RGB(255, 0, 0),   RGB(255, 255, 0),   RGB(0, 255, 0),
      RGB(0, 255, 255),   RGB(0, 0, 255),   RGB(255, 0, 255),   RGB(255, 255, 255),
      RGB(128, 128, 128), RGB(192, 192, 192)};
  static const int greys[6] = {51, 80, 105, 130, 190, 255};
  if (index < 10) return fixed[index];
  if (index >= 250) {
    int g = greys[index - 250];
    return RGB(g, g, g);
  }
  static const double levels[5] = {255.0, 204.0, 153.0, 127.0, 76.0};
  int hue = (index - 10) / 10;  // 0..23, 15 degrees each
  int shade = index % 10;
  double level = levels[shade / 2];
  double low = (shade % 2) ? level / 2.0 : 0.0;
  // Channel weights of the hue: one sixth of the circle per four hues.
  int sector = hue / 4;
  double f = (hue % 4) / 4.0;
  double w[3];
  switch (sector) {
    case 0: w[0] = 1, w[1] = f, w[2] = 0; break;
    case 1: w[0] = 1 - f, w[1] = 1, w[2] = 0; break;
    case 2: w[0] = 0, w[1] = 1, w[2] = f; break;
    case 3: w[0] = 0, w[1] = 1 - f, w[2] = 1; break;
    case 4: w[0] = f, w[1] = 0, w[2] = 1; break;
    default: w[0] = 1, w[1] = 0, w[2] = 1 - f; break;
  }
  int ch[3];
  for (int i = 0; i < 3; ++i) ch[i] = static_cast<int>(std::floor(low + (level - low) * w[i]));
  return RGB(ch[0], ch[1], ch[2]);
}

struct CharsetCodepage {
  int charset;
  UINT codepage;
};

// In the order PanGetCharSetFromUnicode tries them.
const CharsetCodepage kCharsets[] = {
    {PAN_ANSI_CHARSET, 1252},       {PAN_EASTEUROPE_CHARSET, 1250}, {PAN_RUSSIAN_CHARSET, 1251},
    {PAN_GREEK_CHARSET, 1253},      {PAN_TURKISH_CHARSET, 1254},    {PAN_BALTIC_CHARSET, 1257},
    {PAN_HEBREW_CHARSET, 1255},     {PAN_ARABIC_CHARSET, 1256},     {PAN_VIETNAMESE_CHARSET, 1258},
    {PAN_THAI_CHARSET, 874},        {PAN_SHIFTJIS_CHARSET, 932},    {PAN_GB2312_CHARSET, 936},
    {PAN_HANGUL_CHARSET, 949},      {PAN_CHINESEBIG5_CHARSET, 950}, {PAN_JOHAB_CHARSET, 1361},
    {PAN_OEM_CHARSET, 437},
};
const int kTriedCharsets = 14;  // Johab and OEM are not tried

// Whether every character of the UTF-16 text has a form in the code page.
// The conversion goes through the code-page converters that stay open for
// the process, so asking is cheap.
bool encodable(const char16_t* text, size_t length, UINT codepage) {
  if (length == 0) return true;
  if (length > static_cast<size_t>(INT32_MAX)) return false;
  BOOL usedDefault = FALSE;
  const int bytes = WideCharToMultiByte(codepage, WC_NO_BEST_FIT_CHARS, text, static_cast<int>(length), nullptr, 0,
                                        nullptr, &usedDefault);
  return bytes > 0 && !usedDefault;
}

}  // namespace

COLORREF GetAcadRGBColor(int colour) {
  if (colour < 0) colour = colour == INT32_MIN ? 256 : -colour;
  if (colour == 256) return RGB(255, 255, 255);
  if (colour > 256) return 0;
  return paletteColour(colour);
}

UINT PanCharset2Codepage(int charset) {
  if (charset == PAN_DEFAULT_CHARSET) return 1252;
  if (charset == PAN_SYMBOL_CHARSET) return 42;
  if (charset == 77) return 10000;  // Mac
  for (const CharsetCodepage& e : kCharsets)
    if (e.charset == charset) return e.codepage;
  return 1252;
}

int PanCodepage2Charset(UINT codepage) {
  if (codepage == 42) return PAN_SYMBOL_CHARSET;
  if (codepage == 10000) return 77;
  for (const CharsetCodepage& e : kCharsets)
    if (e.codepage == codepage) return e.charset;
  return PAN_DEFAULT_CHARSET;
}

int PanGetCharSetFromUnicode(const char16_t* text) {
  size_t n = 0;
  if (text)
    while (text[n]) ++n;
  bool ascii = true;
  for (size_t i = 0; i < n && ascii; ++i) ascii = text[i] < 0x80;
  if (ascii) return PAN_ANSI_CHARSET;
  for (int i = 0; i < kTriedCharsets; ++i)
    if (encodable(text, n, kCharsets[i].codepage)) return kCharsets[i].charset;
  return PAN_DEFAULT_CHARSET;
}
