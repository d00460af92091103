// One band of a page's display list (PAN_CTLM_GETMETAFILEBAND, l the
// record): the engine writes the band's bytes into the storage, carries the
// stream on in the state bytes, and records the glyphs its texts use.
#pragma once

#include <cstdint>
#include <vector>

class CPanStorage;
namespace zeph {
class CPan2DCharCache;
}

struct PAN_CtlBand {
  int32_t nDisplayList;                   // the display list (band list) of the page
  int32_t nBand;                          // its band, from 0
  CPanStorage* pStorage;                  // where the band's bytes go
  std::vector<uint8_t>* pStreamingState;  // the stream so far, read and updated; may be null
  zeph::CPan2DCharCache* pCharCache;      // the glyphs the band uses, or null
};
