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

// What PAN_CTLM_TAKESNAPSHOT takes: the document's display data (nWhat 0),
// or the bands nFirstBand to nFirstBand + nBands - 1 of the current page's
// display list nDisplayList (nWhat 1; cut to the bands the page has).
typedef struct PAN_SnapshotRec* PAN_HSNAPSHOT;
struct PAN_CtlSnapshotRequest {
  int32_t nWhat = 0;
  int32_t nDisplayList = 0;
  int32_t nFirstBand = 0;
  int32_t nBands = 0;
  PAN_HSNAPSHOT hSnapshot = nullptr;  // out: the snapshot, or null when there is nothing to take
};
