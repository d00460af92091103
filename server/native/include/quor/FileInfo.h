// The extended file information of a document context: the engine's file
// record with its pages, extents, dimensions, bands, palette, print settings
// and custom properties, as the Java server asks for it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "ctlbase/panrecords.h"
#include "viewcore/panprintsettings.h"

namespace quor {

struct FileInfoEx {
  PAN_CtlFileInfo info{};         // page count preset to 1; an answer of 0 is -1
  PAN_CtlPageInfo pageInfo{};     // its second word is the page-empty flag
  std::vector<tagPAN_Rect> pageSizes;
  tagPAN_Rect defaultExtents{};
  PAN_CtlDimensions dims{};
  tagPAN_Rect logicalExtents{};
  int32_t nOverlays = 0;
  int32_t nDisplayLists = 0;
  std::vector<double> tiles;      // band heights of cell documents
  std::vector<PALETTEENTRY> palette;
  boost::shared_ptr<CPanPrintSettings> printSettings;  // empty: the file keeps none
  tagPAN_Rect tightExtents{};
  std::vector<std::pair<std::u16string, std::u16string>> customProperties;
};

}  // namespace quor
