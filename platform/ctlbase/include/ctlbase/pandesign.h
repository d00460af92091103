// Design import: another 3D document's model added to the model a window
// shows.
#pragma once

#include <cstdint>

#include "ctlbase/panrecords.h"

#define PAN_CTLM_IMPORTDESIGN (WM_USER + 232)  // 1256

// PAN_CTLM_IMPORTDESIGN (w 0): reads a design file (any document with a 3D
// model the engine opens: the JSON 3D format, STL, OBJ, ...) and adds its
// model under the root of the window's model, as an assembly named after the
// file whose children are copies of the design's top nodes (new node ids,
// the next free ones). The window changes its own model; other windows keep
// theirs. Answers 0 and fills the design's handle, the id of its assembly
// and, when pFileInfo is given, the design's file information; answers
// PAN_IMPORTDESIGN_FAILED and changes nothing when the window shows no 3D
// model, or the file cannot be read or holds none.
#define PAN_IMPORTDESIGN_FAILED 55
struct PAN_CtlImportDesign {
  const char16_t* pszPath = nullptr;      // the design file
  const char16_t* pszMetafile = nullptr;  // its cached streaming metafile (unused here)
  PAN_CtlFileInfo* pFileInfo = nullptr;   // receives the design's file information
  uint32_t hDesign = 0;                   // result: the engine's handle of the design
  uint32_t nRootID = 0;                   // result: the node id of the design's assembly
};
