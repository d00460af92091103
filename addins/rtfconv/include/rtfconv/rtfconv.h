// rtfconv: rich text (RTF) to and from the engine's text layer record.
//
// Exports (C linkage) and their ordinals:
//   1  TX_Import
//   2  TX_Export
//   4  TX_ImportEx
// The linker version script src/rtfconv.map keeps every other symbol local.
//
// Whoever receives a global memory handle owns it and frees it with
// GlobalFree. File handles are those of the base I/O library (PanOpenFile).
#pragma once

#include <windows.h>

#include <rtfconv/textlayer.h>

// Status codes.
#define TX_OK 0
#define TX_NOT_RTF 1      // does not begin with "{\rtf", or has no "}"
#define TX_NO_MEMORY 3    // out of memory, or the output could not be written
#define TX_NO_INPUT 4     // the RTF block cannot be locked, or the file size is unknown
#define TX_FAILED 9       // a list or the record could not be made or read
#define TX_BAD_VERSION 10 // the format version is not TX_FORMAT_VERSION

// Handle value of TX_Export that asks for the RTF text in memory.
#define TX_TO_MEMORY (-1)

#pragma pack(push, 1)

typedef struct ImportOptions {
  WORD version;   // TX_FORMAT_VERSION
  WORD linkMode;  // 0 off, 1 on; any other value reads one block and fails with TX_FAILED
  // Folder in which linked pictures (INCLUDEPICTURE fields) are looked for:
  // only their file name is joined to it. Empty: linked pictures are left out.
  char pictureFolder[MAX_PATH];
} ImportOptions;

// Extended import data (link mode): four lists, each a WORD count followed
// by its entries, in this order:
//   1 TxRangeEntry       runs with a background colour other than 0 and
//                        TX_COLOR_AUTO, as document character offsets
//   2 TxLinkEntry        links of type 18 and below; their text carries the
//                        link number (1 for the first entry, and so on)
//   3 TxPlacedLinkEntry  links of type 19 and above, with where they stand
//   4 DWORD              document offset of each section break
// Document offsets count the characters of all earlier blocks plus the
// 1-based position inside the block. Every link handle is a global memory
// block holding the link's zero-terminated data text; the caller frees them.
typedef struct TxRangeEntry {
  DWORD first;
  DWORD end;
} TxRangeEntry;

typedef struct TxLinkEntry {
  WORD type;
  HGLOBAL data;
} TxLinkEntry;

typedef struct TxPlacedLinkEntry {
  WORD type;
  DWORD offset;
  HGLOBAL data;
} TxPlacedLinkEntry;

#pragma pack(pop)

static_assert(sizeof(TxRangeEntry) == 8 && sizeof(TxLinkEntry) == 2 + sizeof(HGLOBAL) &&
              sizeof(TxPlacedLinkEntry) == 6 + sizeof(HGLOBAL));
static_assert(offsetof(ImportOptions, pictureFolder) == 4);

extern "C" {

// Reads RTF from the global memory block `rtf` or, when it is null, from the
// whole of the open file `file`, and makes a text layer block (*textLayer).
// Only the bytes after the last "}" of the block are changed (cleared).
// *extended receives the extended data in link mode; it may be null otherwise.
WORD TX_ImportEx(HGLOBAL rtf, int file, HGLOBAL* textLayer, const ImportOptions* options,
                 HGLOBAL* extended);

// TX_ImportEx without links or picture folder. *textLayer carries the format
// version in its low 16 bits when called.
WORD TX_Import(HGLOBAL rtf, int file, HGLOBAL* textLayer);

// Writes the text layer as RTF: into the open file `file`, or with
// TX_TO_MEMORY into a new zero-terminated global memory block (*rtf). On a
// failure the text written up to it is still handed over.
WORD TX_Export(HGLOBAL textLayer, int file, HGLOBAL* rtf);

}  // extern "C"
