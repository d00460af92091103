// Records exchanged with the engine window. Byte layouts are the engine's and
// fixed: sizes and offsets are asserted. Records that carry pointers stay in
// the process; their pointers are native.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <windows.h>
#include <wingdi.h>

#include "viewcore/pangeom.h"

struct tagPAN_Point {
  double x, y, z;
};
typedef tagPAN_Point PAN_Point;

struct tagPAN_Rect {
  tagPAN_Point min;
  tagPAN_Point max;
};
typedef tagPAN_Rect PAN_Rect;

struct PAN_CtlInfo {
  int32_t nType;      // document kind (PAN_KIND_*)
  int32_t nReserved;
};

struct PAN_CtlInsertion {
  tagPAN_Point Offset;       // 472
  tagPAN_Point Scale;        // 496
  tagPAN_Point Resolution;   // 520, dots per inch (z: unit factor)
  double Rotation;           // 544, radians
  int16_t nFlip;             // 552
  int16_t nUnits;            // 554
  int16_t nPage;             // 556
  int16_t nReserved;
};

struct PAN_CtlFileInfo {
  int32_t nType;             // 0 document kind
  char szFile[320];          // 4 path as opened
  int32_t nSize;             // 324
  int32_t nDate;             // 328 seconds since 1970
  char szDesc[68];           // 332 format description
  tagPAN_Rect Coords;        // 400 extents (rasters: pixels)
  int16_t nColorDepth;       // 448 bits per pixel
  int16_t nReserved1;
  int32_t nPages;            // 452
  int32_t nReserved2[2];
  uint32_t dwHints;          // 464 PAN_HINT_*
  int32_t nReserved3;
  PAN_CtlInsertion Insert;   // 472
  int32_t nClips;            // 560
  int32_t bFromMetafile;     // 564
};

struct PAN_LAYER {
  int32_t nID;
  char szName[320];
  uint32_t dwColor;          // 324, 0xFFFFFFFF none
  int32_t nState;            // 328, 1 visible, 0 hidden
  int32_t nThawed;           // 332
  BYTE bReadOnly;            // 336
  BYTE bReserved1[3];
  BYTE bNoPrint;             // 340, non-zero: the layer does not print
  BYTE bReserved2[3];
};

struct PAN_BLOCK {
  int32_t nID;
  char szName[80];
};

struct PAN_VIEW {
  int32_t nID;
  char szName[84];
  tagPAN_Point vMin;         // 88
  tagPAN_Point vMax;         // 112
  hmatrix Matrix;            // 136
  int32_t nFlags;            // 272
  int32_t nReserved;
};

struct PAN_XREF {
  int32_t nID;
  char szName[260];
  char szFile[260];          // 264
  int32_t nState;            // 524, 1 loaded, 0 unloaded
};

struct PAN_BOOKMARK {
  int32_t nID;
  int32_t nLevel;
  int32_t nState;
  char16_t szName[260];      // 12
  char szTarget[1024];       // 532, KEY=VALUE lines
};

struct PAN_RESOURCEINFO {
  int32_t nType;             // 0 font, 1 line style, 2 shape, 3 and 4 external reference
  char szName[264];          // 4
  char szPath[264];          // 268 as referenced
  char szResolved[264];      // 532 empty when not found
  int32_t nID;               // 796
  char szStringID[8196];     // 800
  int32_t nFound;            // 8996, non-zero when the resource was found
};

struct PAN_OBJECT {
  int32_t nID;
  int32_t nType;
  tagPAN_Rect Range;
  char szName[664];
};

struct PAN_CtlSetMetafile {
  int32_t nFlags;
  int32_t nReserved[2];
  char16_t szFile[321];      // 12 the file to show
  char16_t szMetafile[321];  // 654 its prepared streaming metafile, or empty
  int32_t nReserved2;
};

struct PAN_CtlCaretPos {
  int32_t nPage;
  int32_t nRow;
  int32_t nCol;
};

struct PAN_CtlCaretRange {
  PAN_CtlCaretPos Start;
  PAN_CtlCaretPos End;
};

struct PAN_CtlPageInfo {
  int32_t nPage;
  int32_t nReserved;
  tagPAN_Rect Extents;
  uint32_t dwHints;
  char szTitle[260];
};

// PAN_CTLM_GETEXTENTS: the extents of one kind of the current page written
// into pRect (kind 5, part 2: the page's logical extents).
struct PAN_CtlExtentsRequest {
  int32_t nReserved;
  int32_t nKind;
  uint8_t bFlag;
  uint8_t nPart;
  uint8_t bFiller[2];
  tagPAN_Rect* pRect;
};

struct PAN_CtlDimensions {
  int32_t nWidth;            // client size of the engine window
  int32_t nHeight;
  int32_t nRows;             // spreadsheets and databases, else 0
  int32_t nCols;
};

// One entry of the format list (192 bytes, the format name first).
struct PAN_CtlFileFmt {
  char szDesc[64];           // format name
  char szExt[120];           // "*.png;*.PNG"
  int32_t nKind;             // document kind
  int32_t nReserved;
};
// Format list of PAN_CTLM_GETFILEFMTS: the engine allocates a movable global
// block of nFormats entries; the caller frees it.
struct PAN_CtlFileFmtList {
  WORD nFormats;
  HGLOBAL hFormats;
};

// Request of PAN_CTLM_GETTRANSFORM / PAN_CTLM_SETTRANSFORM (144 bytes): the
// entity the matrix belongs to (null: the view) and the matrix.
struct PAN_CtlTransform {
  void* pEntity;
  hmatrix Matrix;            // 8
};

struct PAN_CtlClpbrdFmtList {
  int32_t nFormats;
  UINT Formats[8];
};

// Render request of PAN_CTLM_RENDERONTODC. The device context is a native
// handle; the offsets up to the pen-width table are those of the engine.
struct PAN_CtlRenderOptions {
  HDC hDC;                   // 0
  tagPAN_Rect Range;         // 8 world range to draw (all zero: the view extents)
  DWORD dwFlags;             // 56 PAN_RENDER_*
  RECT rcDest;               // 60 destination in device units
  LONG nXRes;                // 76 dots per inch, 0 = the device's
  LONG nYRes;                // 80
  WORD nThickScales;         // 84
  const double* pThickScales;  // 88
  WORD nPenWidths;
  const short* pPenWidths;
  DWORD dwDeviceFlags;       // 0x80000000: the device is a raster printer
  int32_t nBandSize;
  // Colours by pen number beside the pen widths (CLR_INVALID: the
  // entity's own colour).
  WORD nPenColors;
  const COLORREF* pPenColors;
};

// One hyperlink of the document (PAN_CTLM_GETLINKS).
class CPanLink {
 public:
  int32_t nType = 0;
  int32_t nPage = 0;
  tagPAN_Rect Range{};
  std::string Target;
  std::string Description;
};

struct PAN_RESOURCEINFO;
typedef int(CALLBACK* PAN_RESOLVEPROC)(PAN_RESOURCEINFO* resource, void* context);

class IPanResourceInfo;
class IPanResourceContext;
class CResourceTracker;
typedef void (*PAN_RESOLVERESOURCESPROC)(const std::vector<IPanResourceInfo*>& resources,
                                         IPanResourceContext* context, bool secondPass);

namespace zeph {
// Open request of PAN_CTLM_SETFILEEX: the engine calls pfnResolve for every
// resource that the document references and that it cannot find itself; or,
// when pfnResolveResources is set, that resolver once with all of them and a
// resource context that hands out pTracker (ctlbase/panresource.h).
struct PAN_CtlSetFile {
  char16_t szFile[321];
  PAN_RESOLVEPROC pfnResolve;
  void* pContext;            // passed to pfnResolve; the resource context's value for pfnResolveResources
  CResourceTracker* pTracker;  // the caller's resource tracker
  PAN_RESOLVERESOURCESPROC pfnResolveResources;
};
}  // namespace zeph

// One light of PAN_CTLM_SET3DLIGHTS and PAN_CTLM_GET3DLIGHTS: diffuse and
// specular colour, a unit direction as the viewer sees it (0, 0, 1 from the
// eye towards the model) and the on switch. Engine lights are numbered from
// 1. PAN_CTLM_SET3DLIGHTS: w 0 appends the light at l, w n replaces light n
// (l a record) or removes it (l 0; the later lights move down), w -1 sets
// the ambient level from the double at l (0 to 1), w -2 takes the preset
// named by the int at l (0 fast, 1 nice; l 0 the fast one) with its lights
// and ambient level. PAN_CTLM_GET3DLIGHTS: w 0 answers the number of
// lights, w -1 fills the double at l with the ambient level, w n fills the
// record at l with light n.
#pragma pack(push, 4)
struct PAN_CtlLight {
  COLORREF Color1;           // R | G << 8 | B << 16
  COLORREF Color2;
  double Direction[3];       // 8
  int32_t bOn;               // 32
  int32_t nReserved;         // 36
};
#pragma pack(pop)

// Show-entity record of PAN_CTLM_SHOWENTITY with w 0 (one record; l 0 ends
// every highlight) or w = minus a count (an array of that many): the
// entity as a box hit names it, flags 0x2 highlight or 0x1 end the
// highlight, and the colour (R | G << 8 | B << 16, -1 red).
struct PAN_CtlShowEntity {
  int64_t hEntity;
  uint32_t dwFlags;
  int32_t nColorIndex;
};
static_assert(sizeof(PAN_CtlShowEntity) == 16);

// Show record of one 3D entity: the model-tree node (named twice), what to
// do with it and how, and the colour to use.
struct tagPAN_CtlShow3DEntity {
  uint32_t nID;          // 0
  uint32_t nReserved;    // 4, 0
  uint32_t nEntityID;    // 8, the identifier again
  uint16_t nAction;      // 12
  uint16_t nReserved2;   // 14, 0
  uint32_t nOptions;     // 16
  uint32_t nTopology;    // 20
  uint32_t nGeometry;    // 24
  int32_t nColorIndex;   // 28
};
static_assert(sizeof(tagPAN_CtlShow3DEntity) == 32);
static_assert(offsetof(tagPAN_CtlShow3DEntity, nEntityID) == 8 && offsetof(tagPAN_CtlShow3DEntity, nAction) == 12 &&
              offsetof(tagPAN_CtlShow3DEntity, nOptions) == 16 && offsetof(tagPAN_CtlShow3DEntity, nColorIndex) == 28);

// Box hit request of PAN_CTLM_GETHITS with w PAN_GETHITS_BOX: the entities
// whose drawing crosses or lies in the box (corners in any order). The
// engine sets count and hits, and answers 0, else its error code: count
// groups laid end to end in a movable global block that the caller frees
// (none without hits), each a 4-byte header whose low 16 bits say how many
// further references follow the first, then those references of two 32-bit
// words (low, high). A high word with the sign bit set holds a position in
// the drawing file in the low word; any other reference is a 64-bit handle
// (the engine's identifier for entities that came from no drawing).
#define PAN_GETHITS_BOX 0
struct PAN_CtlBoxHits {
  tagPAN_Rect box;
  int32_t mode;   // 3
  int32_t count;
  HGLOBAL hits;
};

// One selected entity (PAN_CTLM_GETSELS): its identifier, page and engine
// handle, the reference entity requests take.
struct PAN_CtlSelItem {
  uint32_t nID;
  int32_t nPage;
  const void* hEntity;
};

// Selection list of PAN_CTLM_GETSELS: the caller gives room for nMax items
// at pSels (0 and null to count); the engine fills as many and sets nSels
// to the size of the selection.
struct PAN_CtlSelList {
  int32_t nSels;
  int32_t nMax;
  PAN_CtlSelItem* pSels;
};

// Archive extraction record of PAN_CTLM_EXTRACTARCHIVE.
struct PAN_ARCHIVE_EXTRACT_INFO {
  void* pObserver;           // 0 (native width here)
  char szFolder[320];        // destination folder
  BYTE reserved[196];
};

static_assert(sizeof(tagPAN_Point) == 24 && sizeof(tagPAN_Rect) == 48);
static_assert(sizeof(PAN_CtlInfo) == 8);
static_assert(sizeof(PAN_CtlFileInfo) == 568);
static_assert(offsetof(PAN_CtlFileInfo, szFile) == 4 && offsetof(PAN_CtlFileInfo, nSize) == 324 &&
              offsetof(PAN_CtlFileInfo, nDate) == 328 && offsetof(PAN_CtlFileInfo, szDesc) == 332 &&
              offsetof(PAN_CtlFileInfo, Coords) == 400 && offsetof(PAN_CtlFileInfo, nColorDepth) == 448 &&
              offsetof(PAN_CtlFileInfo, nPages) == 452 && offsetof(PAN_CtlFileInfo, dwHints) == 464 &&
              offsetof(PAN_CtlFileInfo, Insert) == 472 && offsetof(PAN_CtlFileInfo, nClips) == 560 &&
              offsetof(PAN_CtlFileInfo, bFromMetafile) == 564);
static_assert(offsetof(PAN_CtlFileInfo, Insert.Scale) == 496 &&
              offsetof(PAN_CtlFileInfo, Insert.Resolution) == 520 &&
              offsetof(PAN_CtlFileInfo, Insert.Rotation) == 544 && offsetof(PAN_CtlFileInfo, Insert.nFlip) == 552 &&
              offsetof(PAN_CtlFileInfo, Insert.nUnits) == 554 && offsetof(PAN_CtlFileInfo, Insert.nPage) == 556);
static_assert(sizeof(PAN_LAYER) == 344 && offsetof(PAN_LAYER, dwColor) == 324 && offsetof(PAN_LAYER, nState) == 328 &&
              offsetof(PAN_LAYER, nThawed) == 332 && offsetof(PAN_LAYER, bReadOnly) == 336 &&
              offsetof(PAN_LAYER, bNoPrint) == 340);
static_assert(sizeof(PAN_BLOCK) == 84 && offsetof(PAN_BLOCK, szName) == 4);
static_assert(sizeof(PAN_VIEW) == 280 && offsetof(PAN_VIEW, vMin) == 88 && offsetof(PAN_VIEW, vMax) == 112 &&
              offsetof(PAN_VIEW, Matrix) == 136 && offsetof(PAN_VIEW, nFlags) == 272);
static_assert(sizeof(PAN_XREF) == 528 && offsetof(PAN_XREF, szFile) == 264 && offsetof(PAN_XREF, nState) == 524);
static_assert(sizeof(PAN_BOOKMARK) == 1556 && offsetof(PAN_BOOKMARK, szName) == 12 &&
              offsetof(PAN_BOOKMARK, szTarget) == 532);
static_assert(sizeof(PAN_RESOURCEINFO) == 9000 && offsetof(PAN_RESOURCEINFO, szPath) == 268 &&
              offsetof(PAN_RESOURCEINFO, szResolved) == 532 && offsetof(PAN_RESOURCEINFO, nFound) == 8996);
static_assert(sizeof(PAN_OBJECT) == 720);
static_assert(sizeof(PAN_CtlFileFmt) == 192 && offsetof(PAN_CtlFileFmt, szDesc) == 0);
static_assert(sizeof(PAN_CtlTransform) == 144 && offsetof(PAN_CtlTransform, Matrix) == 8);
static_assert(sizeof(PAN_CtlLight) == 40 && offsetof(PAN_CtlLight, Direction) == 8 && offsetof(PAN_CtlLight, bOn) == 32);
static_assert(sizeof(PAN_CtlShowEntity) == 16 && offsetof(PAN_CtlShowEntity, dwFlags) == 8 &&
              offsetof(PAN_CtlShowEntity, nColorIndex) == 12);
static_assert(offsetof(PAN_CtlBoxHits, mode) == 48 && offsetof(PAN_CtlBoxHits, count) == 52 &&
              offsetof(PAN_CtlBoxHits, hits) == 56);
static_assert(sizeof(PAN_CtlSetMetafile) == 1300 && offsetof(PAN_CtlSetMetafile, szFile) == 12 &&
              offsetof(PAN_CtlSetMetafile, szMetafile) == 654);
static_assert(offsetof(PAN_CtlRenderOptions, Range) == 8 && offsetof(PAN_CtlRenderOptions, dwFlags) == 56 &&
              offsetof(PAN_CtlRenderOptions, rcDest) == 60 && offsetof(PAN_CtlRenderOptions, nXRes) == 76 &&
              offsetof(PAN_CtlRenderOptions, nYRes) == 80 && offsetof(PAN_CtlRenderOptions, nThickScales) == 84 &&
              offsetof(PAN_CtlRenderOptions, pThickScales) == 88);
