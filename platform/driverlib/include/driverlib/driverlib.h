// Import format driver loader: the file record and callback table drivers
// report through, and the calls that run a document through its driver.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct DriverCallbackTable;

// Sees every piece of text an extraction writes: (0, 0, length, text).
using TextSink = int (*)(int32_t, int32_t, int32_t, const char*);

// The record a driver run works on; handed back to every callback. The
// first 64 bytes belong to the drivers.
struct DriverFileRecord {
  uint8_t driverArea[64];
  FILE* output;                  // the open text file; no output when null
  TextSink sink;                 // null: no sink
  char path[320];                // document path, zero-terminated
  int32_t kind;                  // 2 vector, 3 database, 4 spreadsheet, 5 text, 6 archive
  uint32_t flags;                // DRV_FLAG_*
  int32_t range[4];              // range values 1-4 (slot 6)
  int32_t page;                  // from 1
  int32_t item;                  // from 0
  int32_t selector;              // always 1
  int32_t itemCount;
  int32_t pageCount;
  DriverCallbackTable* table;    // null outside a run
  int32_t nesting;
  int32_t suppression;
};
static_assert(offsetof(DriverFileRecord, output) == 64, "drivers own the first 64 bytes");

constexpr uint32_t DRV_FLAG_WHOLE_RANGE = 0x4;
constexpr uint32_t DRV_FLAG_SKIP_PAGE = 0x400;
constexpr uint32_t DRV_FLAG_JOIN_BASELINE = 0x800;
constexpr uint32_t DRV_FLAG_LAYOUTS = 0x1000;

constexpr int DRV_KIND_VECTOR = 2;
constexpr int DRV_KIND_DATABASE = 3;
constexpr int DRV_KIND_SPREADSHEET = 4;
constexpr int DRV_KIND_TEXT = 5;
constexpr int DRV_KIND_ARCHIVE = 6;

// Result of PAN_ProcessFile that ends the page loop of a drawing with layouts.
constexpr int DRV_PROCESS_LAST_PAGE = 4;

// One function address per slot; a null slot is a callback not offered.
// Drivers cast a slot to the slot's type below before calling it.
using DriverProc = void (*)();
constexpr int kDriverCallbackSlots = 163;
struct DriverCallbackTable {
  DriverProc slot[kDriverCallbackSlots];
};

// Slots drivers call, with their types.
enum DriverSlot : int {
  DRV_SLOT_SETFILEKIND = 1,     // (record, kind, flags)
  DRV_SLOT_GETSELECTION = 5,    // (record, ignored, int* page, int* item, int* selector, int* count)
  DRV_SLOT_SETRANGE = 6,        // (record, v1, v2, v3, v4)
  DRV_SLOT_SETPAGECOUNT = 9,    // (record, count)
  DRV_SLOT_SETCACHEDDATA = 10,  // (record, value)
  DRV_SLOT_GETCACHEDDATA = 11,  // (record)
  DRV_SLOT_TEXTAT = 35,         // (record, word, x, y, z, text)
  DRV_SLOT_NOTIFY = 46,         // (record, code, word)
  DRV_SLOT_REFERENCELIST = 53,  // (record, count, DriverReference*)
  DRV_SLOT_FINDRESOURCE = 55,   // (record, kind, name, requested, kind value, entries, found, size)
  DRV_SLOT_TEXT = 61,           // (record, text)
  DRV_SLOT_LINEBREAK = 69,      // (record, word)
  DRV_SLOT_STRINGBLOCK = 84,    // (record, block, byte length)
  DRV_SLOT_RELEASEFILE = 116,   // (record, DriverReleasedFile*)
  DRV_SLOT_TRANSFORM = 142,     // (record, selector, operation, mode, boost::any*)
  DRV_SLOT_RESOURCEFACTORY = 161,  // (record) -> std::shared_ptr<zeph::CDOLVResourceFactory>*
};

using DrvSetFileKind = int (*)(DriverFileRecord*, int32_t kind, uint32_t flags);
using DrvGetSelection = int (*)(DriverFileRecord*, int32_t, int32_t*, int32_t*, int32_t*, int32_t*);
using DrvSetRange = int (*)(DriverFileRecord*, int32_t, int32_t, int32_t, int32_t);
using DrvSetPageCount = int (*)(DriverFileRecord*, int32_t);
using DrvSetCachedData = int (*)(DriverFileRecord*, intptr_t);
using DrvGetCachedData = intptr_t (*)(DriverFileRecord*);
using DrvTextAt = int (*)(DriverFileRecord*, int32_t, double x, double y, double z, const char* text);
using DrvNotify = int (*)(DriverFileRecord*, int32_t code, int32_t);
using DrvText = int (*)(DriverFileRecord*, const char* text);
using DrvLineBreak = int (*)(DriverFileRecord*, int32_t);
using DrvStringBlock = int (*)(DriverFileRecord*, const char* block, int32_t bytes);
using DrvFindResource = int (*)(DriverFileRecord*, int32_t kind, const char* name, const char* requested,
                                int32_t kindValue, const char* entries, char* found, int32_t size);
using DrvGetResourceFactory = void* (*)(DriverFileRecord*);

// An external reference as a driver lists it (528 bytes).
struct DriverReference {
  int32_t state;
  char name[260];
  char path[264];
};
static_assert(sizeof(DriverReference) == 528 && offsetof(DriverReference, path) == 264);

// A file a driver is done with (slot 116): bit 0x2 of flags marks a
// temporary file it made.
struct DriverReleasedFile {
  uint8_t head[36];
  char path[320];
  int32_t flags;
};
static_assert(offsetof(DriverReleasedFile, flags) == 356);

extern "C" {
// Loads the import drivers the profile section lists ("KEY=name" lines whose
// values name built-in drivers: "rtf" rich text, "engine" every document
// the engine reads: JSON documents, drawings, images); all of
// them when the section is missing or empty. The number loaded; 0: none.
int LoadPAFSImportDLLS(const char* profile, const char* section);
void UnLoadPAFSImportDLLS();
// The number of loaded drivers, and driver index's description and the
// extensions it declares ("*" and "." between them) into the buffers; 1,
// or 0 for an index outside the loaded drivers.
uint16_t PAN_GetNumDrivers();
int PAN_GetFileFmtDesc(int index, int flags, char* description, int descriptionSize, char* extensions,
                       int extensionsSize);
// Finds the driver for the document and lets it report kind, flags, range
// and page count through the table. 1 when a driver takes it, else 0.
int PAN_QueryFile(const char16_t* path, DriverFileRecord* record, DriverCallbackTable* table, int32_t,
                  int32_t, int32_t);
int PAN_BeginFile(DriverFileRecord* record, DriverCallbackTable* table);
// Reports the text of the record's page and item; DRV_PROCESS_LAST_PAGE
// after the last layout of a drawing.
int PAN_ProcessFile(DriverFileRecord* record, DriverCallbackTable* table);
int PAN_EndFile(DriverFileRecord* record, DriverCallbackTable* table);
int PAN_TerminateFile(DriverFileRecord* record, DriverCallbackTable* table);
// Forgets everything kept for the record.
int PAN_FinalizeFile(DriverFileRecord* record, DriverCallbackTable* table);
// A value kept for the record until PAN_FinalizeFile.
int PAN_SetCachedData(DriverFileRecord* record, DriverCallbackTable* table, intptr_t value);
intptr_t PAN_GetCachedData(DriverFileRecord* record, DriverCallbackTable* table);
}
