// What the plug-in holds for the whole PDF viewer process: the viewer's
// function tables and the viewer's version. Internal.
#pragma once

#include <pdfviewer/pvsdk.h>

namespace zephpdf {

struct Viewer {
  const PVSupportTable* support = nullptr;
  const PVCosTable* cos = nullptr;
  const PVModelTable* model = nullptr;
  PVViewTable* view = nullptr;
  const PVWinTable* win = nullptr;
  int16_t major = 0, minor = 0;
  // The callback the control passes with its open parameters (viewer
  // versions above 2).
  PVOpenLinkProc openLink = nullptr;
};
Viewer& V();

}  // namespace zephpdf
