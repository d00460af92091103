// Entity plug-ins of the measurement markups and the 3D leader, one library
// per kind built from this source: the private data the viewer fills (its
// layout fixed by the kind), then the clicked points. The entity is complete
// after the kind's number of points, or at the last point of a polyline.
#include <algorithm>
#include <cstring>

#include <notelib.h>
#include <notelib/mrkplugin.h>

#ifndef MEASURE_KIND_NAME
#error "MEASURE_KIND_NAME names the kind"
#endif

namespace {

constexpr int kDataSize = MEASURE_DATA_SIZE;
constexpr int kPoints = MEASURE_POINTS;  // 0: until the last point
constexpr int kMaxPoints = 64;
// Private data, then a point count and the points (aligned for doubles).
constexpr int kPointsOffset = (kDataSize + 4 + 7) / 8 * 8;
// With 32 bytes of private data the count sits at offset 32, the points start at 43 / 8 * 8 = 40,
// and the block takes 40 + 64 * 24 = 1576 bytes.
constexpr int kBlockSize = kPointsOffset + kMaxPoints * (int)sizeof(tagPAN_Point);

// The count lies directly behind the private data, so MEASURE_DATA_SIZE must be a multiple of 4 to
// keep it aligned. Needs a block in pData.
int32_t& Count(MRK_CtlEntity* e) { return *reinterpret_cast<int32_t*>(static_cast<char*>(e->plugin.pData) + kDataSize); }
tagPAN_Point* Points(MRK_CtlEntity* e) {
  return reinterpret_cast<tagPAN_Point*>(static_cast<char*>(e->plugin.pData) + kPointsOffset);
}

}  // namespace

MRK_PLUGIN_EXPORT void WhoIAm(MRK_EntityKindInfo* info) {
  std::strcpy(info->szName, MEASURE_KIND_NAME);
  std::strcpy(info->szMenuText, MEASURE_KIND_NAME);
  std::strcpy(info->szCaption, MEASURE_KIND_NAME);
  info->dwFlags = MEASURE_FLAGS;
}

MRK_PLUGIN_EXPORT void InitEntity(MRK_CtlEntity* e) {
  e->plugin.pData = MrkAlloc(kBlockSize);
  if (!e->plugin.pData) return;
  std::memset(e->plugin.pData, 0, kBlockSize);
  // nSize covers the private data alone, although the block also holds the count and points;
  // WriteEntity and ReadEntity use the full block size instead.
  e->plugin.nSize = kDataSize;
}

MRK_PLUGIN_EXPORT void ReleaseEntity(MRK_CtlEntity* e) {
  MrkFree(e->plugin.pData);
  e->plugin.pData = nullptr;
}

MRK_PLUGIN_EXPORT int Translate(const tagPAN_Point* d, MRK_CtlEntity* e) {
  for (int i = 0; i < Count(e); ++i) {
    Points(e)[i].x += d->x;
    Points(e)[i].y += d->y;
  }
  return 1;
}

// Swaps pData for a copy of the whole block and does not free the old one here. A size query
// leaves the entity untouched.
MRK_PLUGIN_EXPORT int WriteEntity(MRK_CtlEntity* e, int sizeOnly) {
  if (sizeOnly) return kBlockSize;
  void* block = MrkAlloc(kBlockSize);
  if (!block) return 0;
  std::memcpy(block, e->plugin.pData, kBlockSize);
  e->plugin.pData = block;
  e->plugin.nSize = kBlockSize;
  return kBlockSize;
}

MRK_PLUGIN_EXPORT int ReadEntity(MRK_CtlEntity* e) {
  void* stored = e->plugin.pData;
  int size = e->plugin.nSize;
  // Cleared first, so a refused or failed read leaves no block and never the stored bytes, which
  // are not freed here.
  e->plugin.pData = nullptr;
  e->plugin.nSize = 0;
  if (!stored || size != kBlockSize) return 0;
  void* block = MrkAlloc(kBlockSize);
  if (!block) return 0;
  std::memcpy(block, stored, kBlockSize);
  e->plugin.pData = block;
  e->plugin.nSize = kDataSize;
  // The stored count is bounded before it serves as an index: -3 becomes 0 and 500 becomes 64.
  int32_t n = std::clamp(Count(e), 0, kMaxPoints);
  Count(e) = n;
  MrkAdjustPoints(e->hWnd, Points(e), n);
  return kBlockSize;
}

MRK_PLUGIN_EXPORT int DoEdit(void*, void*, MRK_CtlEntity*) { return 1; }

// Gives the entity its own block, since ReleaseEntity would otherwise free one shared with the
// source.
MRK_PLUGIN_EXPORT void DoCopy(MRK_CtlEntity* e) {
  void* copy = MrkAlloc(kBlockSize);
  if (copy) MrkMemCopy(copy, e->plugin.pData, kBlockSize);
  e->plugin.pData = copy;
}

MRK_PLUGIN_EXPORT void Draw(MRK_DrawContext* context, MRK_CtlEntity* e) {
  if (!e->plugin.pData || Count(e) < 1) return;
  int32_t style[9] = {-1, -1, 0, -1, -1, 0, 0, 0, 0};
  int n = std::min<int>(Count(e), kPoints ? kPoints : kMaxPoints);
  if (n >= 2) MrkDrawPoly(e->nId, context->hDC, n, Points(e), context->nFlags, style);
}

MRK_PLUGIN_EXPORT int SelectionTest(const tagPAN_Point* box, MRK_CtlEntity* e) {
  if (!e->plugin.pData) return 0;
  for (int i = 0; i < Count(e); ++i) {
    const tagPAN_Point& p = Points(e)[i];
    // The last point pairs with itself, so an entity of one point can still be hit; three points
    // test 0-1, 1-2 and 2-2.
    const tagPAN_Point& q = Points(e)[i + 1 < Count(e) ? i + 1 : i];
    if (MrkSegmentVisibleInBox(&p, &q, &box[0], &box[1])) return 1;
  }
  return 0;
}

MRK_PLUGIN_EXPORT int GetControlPoints(void*, void*, void*) { return 0; }

MRK_PLUGIN_EXPORT int BoundingBox(MRK_CtlEntity* e) {
  auto* box = static_cast<tagPAN_Point*>(MrkAlloc(2 * sizeof(tagPAN_Point)));
  if (box && e->plugin.pData && Count(e) > 0) {
    // Starting from the first point keeps the origin out of the box.
    box[0] = box[1] = Points(e)[0];
    for (int i = 1; i < Count(e); ++i) {
      const tagPAN_Point& p = Points(e)[i];
      box[0] = {std::min(box[0].x, p.x), std::min(box[0].y, p.y), 0};
      box[1] = {std::max(box[1].x, p.x), std::max(box[1].y, p.y), 0};
    }
  }
  e->plugin.pData = box;
  return 1;
}

MRK_PLUGIN_EXPORT int MouseProc(int event, int, tagPAN_Point* p, MRK_CtlEntity* e) {
  if (event != MRK_MOUSE_DOWN || !e->plugin.pData) return 1;
  // A reference into the block, so the increment below also updates the stored count.
  int32_t& n = Count(e);
  if (n < kMaxPoints) Points(e)[n++] = *p;
  // The first point is copied to bytes 8 to 31 of the private data, hence the minimum of 32.
  if (n == 1 && kDataSize >= 32) std::memcpy(static_cast<char*>(e->plugin.pData) + 8, p, sizeof *p);  // anchor
  // With kPoints 3 the third press completes the entity; with 0 this never reports completion, and
  // presses beyond 64 points are dropped.
  return kPoints && n >= kPoints ? MRK_MOUSE_DONE : 1;
}
