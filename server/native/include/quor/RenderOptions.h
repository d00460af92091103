// The native render request built from the Java RenderOptions, with its
// print information, overlay entries and markup placement.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ctlbase/panrecords.h"
#include "viewcore/mbstring.h"

namespace quor {

// Overlay of a render or conversion request.
struct OverlayInfo {
  double dXOffset = 0, dYOffset = 0, dXScale = 0;
  uint32_t nDocID = 0;
  HWND hWnd = nullptr;  // the overlay's engine window, set by AttachOverlayWindows
};

// Markup placement of a render or conversion request.
struct MarkupInfo {
  int32_t nRotate = 0, nFlip = 0;
};

struct PrintInfo {
  RECT rcPrinterPage{};  // left, top, right, bottom
  int32_t nPrinterResY = 0, nPrinterResX = 0;
  std::u16string strHeaderTopLeft, strHeaderTopCenter, strHeaderTopRight;
  std::u16string strFooterBottomLeft, strFooterBottomCenter, strFooterBottomRight;
  MBString strHeaderFontName;
  int32_t nHeaderFontSize = 0, bHeaderFontItalic = 0, bHeaderFontBold = 0;
  std::u16string strWatermarkText;
  int32_t nWatermarkOrientation = 0;
  MBString strWatermarkFontName;
  int32_t nWatermarkFontSize = 0, bWatermarkFontItalic = 0, bWatermarkFontBold = 0;
  std::vector<MBString> markupFiles;
  std::vector<OverlayInfo> overlays;
  MarkupInfo markupPlacement;
};

struct RenderOptions {
  MBString strFormat;
  tagPAN_Rect srcRange{};
  tagPAN_Rect dstRange{};
  int32_t nPage = 0;
  int32_t nClone = 0;
  COLORREF crBackground = 0;
  COLORREF crForeground = 0;
  uint32_t dwModes = 0;
  int32_t nDisplayListIndex = 0;
  uint8_t bPrinting = 0;
  PrintInfo printInfo;
  std::vector<double> penWidths;
  int32_t nRotation = 0, nFlip = 0;
  uint8_t bNoPageBorder = 0;
  int32_t nViewState = 0;
  double dDimLevel = 0;
  uint8_t bForceToBlack = 0;
  // The engine window the converters render (the clone field of the record
  // holds only 32 bits).
  HWND hCloneWnd = nullptr;
};

}  // namespace quor
