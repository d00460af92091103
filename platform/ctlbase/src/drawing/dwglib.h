// The drawing access library as the engine loads it: dwgacc found by full
// path beside the engine or the program, its CE_ functions looked up by name.
#pragma once

#include <mutex>
#include <string>

#include <dwgacc.h>

namespace ctlbase::drawing {

struct DwgLib {
  int (*StartLibrary)(const char*, const char*, int) = nullptr;
  int (*Identify)(const char*) = nullptr;
  int (*Open)(const char*, int) = nullptr;
  int (*Close)(int) = nullptr;
  int (*GetHeaderVar)(int, const char*, void*) = nullptr;
  int (*GetNumTableEntries)(int, int) = nullptr;
  int (*GetTableEntryByIndex)(int, int, int, CE_TableEntry*) = nullptr;
  int (*IsLayerOn)(int, const CE_TableEntry*, int) = nullptr;
  int (*IsLayerFrozen)(int, const CE_TableEntry*, int) = nullptr;
  int (*IsLayerLocked)(int, const CE_TableEntry*, int) = nullptr;
  uint32_t (*GetColorMap)(int, int) = nullptr;
  int (*GetFirstEntityPosition)(int, int32_t*) = nullptr;
  int (*SetEntityPosition)(int, int32_t) = nullptr;
  int (*GetNextEntity)(int, CE_Entity*) = nullptr;
  int (*FindBlockByIndex)(int, int) = nullptr;
  // Optional drawing aids (null when the library has none).
  void* GetLinetypePattern = nullptr;
  void* GetTextStrokes = nullptr;
  void* GetStyleFont = nullptr;
  void* GetHatch = nullptr;
  // Page colours, layouts and viewport views (null when the library has none).
  void* GetEntityTrueColor = nullptr;
  void* GetLayerInfo = nullptr;
  void* GetLayouts = nullptr;
  void* GetViewportView = nullptr;
  void* DecodeEntity = nullptr;  // later entity kinds of DXF drawings
  // Why the last open failed (null when the library does not tell).
  int (*GetOpenFailure)(char* release) = nullptr;
  int (*GetDrawingDamage)(int drawing, int32_t* at) = nullptr;
  // Glyphs of shape files, paragraph-text formats and multilines.
  void* GetGlyphStrokes = nullptr;
  void* GetMTextFormat = nullptr;
  void* GetMLine = nullptr;
  void* GetHatchGradient = nullptr;  // the colours of gradient fills
  void* GetWires = nullptr;  // edges of meshes and ACIS bodies
};

// The library, loaded on first use; null when it is missing or lacks a
// function (reason then says why). Calls into it hold Mutex(): its drawing
// slots are shared by the whole process.
const DwgLib* Library(std::string* reason = nullptr);
std::recursive_mutex& Mutex();

// Tests: load the library from this path instead (empty: the usual places);
// forgets a library loaded before.
void SetLibraryPath(const std::string& path);

}  // namespace ctlbase::drawing
