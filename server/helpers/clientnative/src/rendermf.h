// The page renderer of EMF page parts: the page settings of one call and
// CRenderMF, which draws the metafile, the headers and the watermark.
#pragma once

#include <wingdi.h>

#include <string>
#include <vector>

namespace jniprint {

struct PageSettings {
  std::string format = "EMF";
  std::string fileName;
  RECT target{};
  RECT page{};
  int resY = 0, resX = 0;
  bool startPage = false, endPage = false;
  std::u16string topLeft, topCenter, topRight, bottomLeft, bottomCenter, bottomRight;
  std::string headersFontName;
  int headersFontSize = 0;
  bool headersItalic = false, headersBold = false, headersAlignedToMargins = false;
  std::u16string watermarkText;
  int watermarkOrientation = 0;
  std::string watermarkFontName;
  int watermarkFontSize = 0;
  bool watermarkItalic = false, watermarkBold = false, watermarkOnTop = false;
  int watermarkAlpha = 0;
};

// The face a Java font name prints in.
std::string FaceOfJavaFont(const std::string& javaName);
// The font record of a text: height MulDiv(points, resY, 72), weight,
// italic, charset, the face in 31 bytes and a terminating zero, fixed pitch
// for "Courier".
LOGFONTA MakeFont(const std::string& javaName, int points, int resY, bool bold, bool italic, BYTE charset);
// Lines of a text, split at line feeds (a carriage return before one
// dropped); a text ending in a line feed ends in an empty line.
std::vector<std::u16string> SplitLines(const std::u16string& text);
// The watermark's angle in tenths of a degree, 0 for an unknown orientation.
int WatermarkAngle(int orientation, const RECT& page);

class CRenderMF {
 public:
  CRenderMF(const PageSettings& settings, HMODULE gdiplus) : m_settings(settings), m_gdiplus(gdiplus) {}
  virtual ~CRenderMF() = default;
  // Top headers and an under-content watermark with the start-page flag,
  // the metafile, bottom headers and an on-top watermark with the end-page
  // flag. True only when every step run succeeded; metafileOpened tells
  // whether the metafile file was one.
  bool Render(HDC dc, bool* metafileOpened = nullptr);

 private:
  bool PlayMetafile(HDC dc, bool& opened);
  bool DrawHeaderRow(HDC dc, bool top, BYTE charset);
  bool DrawWatermark(HDC dc);
  bool DrawWatermarkGdiPlus(HDC dc, const LOGFONTA& font, int x, int y, int angle);
  bool DrawLines(HDC dc, const LOGFONTA& font, COLORREF color, UINT align, int x, int y, int lineHeight,
                 const std::u16string& text, const RECT& clip);
  PageSettings m_settings;
  HMODULE m_gdiplus;
};

// The native's work once the table was read: the page part on the job's DC
// (a new page, the render, the page's end as the flags say), the metafile
// file removed when it opened as one.
void PrintEmfPart(HDC dc, const PageSettings& settings, HMODULE gdiplus);

}  // namespace jniprint
