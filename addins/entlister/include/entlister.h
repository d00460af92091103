// The entity lister's export and the records it exchanges with the engine
// window and its callers.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

// Lists the entities of the drawing at path that lie in a box of the drawing
// shown by the engine window `window` (whose parent is the host view):
// pickBox null lets the user pick rectangles in the view, otherwise it points
// to six doubles (two corners x, y, z in drawing coordinates). outputPath
// null shows the report in a dialog while the entities are highlighted,
// otherwise the report is written to that file and nothing is shown.
// Returns 0; the callers use no result.
extern "C" int WINAPI LIST_ENTITIES(LPCSTR path, HWND window, const void* pickBox, LPCSTR outputPath);

namespace entlister {

// Box hit request sent with the engine's hit message, wparam 0. The engine
// fills count and hits: `count` groups laid end to end in movable global
// memory, each a 4-byte header whose low 16 bits are n, then n + 1 entity
// references of two 32-bit words (low, high). Only the first reference of a
// group is listed; a negative high word means the low word is a position.
struct BoxHitRequest {
  double box[6];   // lower-left corner x, y, z, upper-right corner x, y, z
  int32_t mode;    // always 3
  int32_t count;   // out: number of hit groups
  HGLOBAL hits;    // out: the hit list, owned by the lister once returned
};
static_assert(offsetof(BoxHitRequest, mode) == 48 && offsetof(BoxHitRequest, count) == 52 &&
              offsetof(BoxHitRequest, hits) == 56);

// One entry of the highlight list sent with the engine's show message.
struct ShowEntityEntry {
  uint32_t low;
  uint32_t high;
  int32_t flags;   // 2: highlight
  int32_t colour;  // R | G << 8 | B << 16
};
static_assert(sizeof(ShowEntityEntry) == 16);

// Messages of the host view (the engine window's parent).
constexpr UINT kPickRectMessage = 1795;       // lparam: RECT*; 0 when the user ended with the right button
constexpr UINT kSetStatusTextMessage = 1800;  // lparam: text; empty clears

}  // namespace entlister
