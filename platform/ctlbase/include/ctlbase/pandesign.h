// Design import: another 3D document's model added to the model a window
// shows.
#pragma once

#include <cstddef>
#include <cstdint>

#include <string>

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

// PAN_CTLM_IMPORTFILE (w 0): reads a 3D document (as PAN_CTLM_IMPORTDESIGN
// does) and hangs copies of its top nodes under a new assembly named after
// the file, below the node nParentID (0 the model's root). With nCompare 1
// the assembly is the second model of a 3D compare: the model tree reports it
// with PAN_TREEFLAG_COMPAREMODEL (the nodes below it are not flagged);
// otherwise it is a design import, which flags every node it adds with the
// same bit. Answers 0 and fills nRootID (the
// assembly's id), nPage (the page count of the imported document) and, when
// pFileInfo is given, its file information; PAN_IMPORTDESIGN_FAILED (55)
// changes nothing. A given metafile path is the file's cached rendition and
// is read in its place. With pfnResolveResources set, the resources the
// imported document misses go to it as they do for PAN_CTLM_SETFILEEX (a
// resource context of pTracker and pContext) before its model is added.
#define PAN_TREEFLAG_COMPAREMODEL 0x10000000
struct PAN_CtlImportFile {
  uint32_t nParentID = 0;           // the node to hang the model under
  std::u16string wszPath;           // the file to import
  uint32_t nRootID = 0;             // result: the imported model's assembly
  uint32_t nPage = 0;               // in: the page to read; out: the document's page count
  PAN_CtlFileInfo* pFileInfo = nullptr;  // receives the imported file's information
  std::u16string wszMetafile;       // the file's streaming metafile, when one is cached
  uint32_t nCompare = 0;            // 1: the second model of a compare
  PAN_RESOLVERESOURCESPROC pfnResolveResources = nullptr;  // the resolver of the imported file's resources
  void* pContext = nullptr;                                // the resource context's value
  CResourceTracker* pTracker = nullptr;                    // the caller's resource tracker
};
static_assert(offsetof(PAN_CtlImportFile, nParentID) == 0);

// PAN_CTLM_GRAPHICALCOMPARE3D: w 0 with an IVec3DGraphicalCompareRequest
// (viewcore/pan3dcompare.h) sets what the window shows of a 3D compare:
// mode 0 the first model (the second model's nodes hidden), 1 the second
// model, 2 both, each body in the request's colour of its body state (red
// only in the first model, green only in the second, blue the same in both;
// a body that differs shows the first model's in red and the second's in
// green). w 1 with an IVec3DIdentDetectRequest answers whether two bodies'
// meshes coincide after a rigid motion, and that motion.
#define PAN_CTLM_GRAPHICALCOMPARE3D (WM_USER + 124)  // 1148
