// A small entity plug-in for the tests: a box between two points, stored as
// a flags word and the two points (52 bytes).
#include <algorithm>
#include <cstring>

#include <notelib.h>
#include <notelib/mrkplugin.h>

namespace {
struct BoxData {
  tagPAN_Point a, b;
  int32_t state;
  int32_t pad;
};
BoxData* Data(MRK_CtlEntity* e) { return static_cast<BoxData*>(e->plugin.pData); }
}  // namespace

MRK_PLUGIN_EXPORT void WhoIAm(MRK_EntityKindInfo* info) {
  std::strcpy(info->szName, "Test Box");
  std::strcpy(info->szCaption, "Box entity");
  info->dwFlags = 1;
}

MRK_PLUGIN_EXPORT void InitEntity(MRK_CtlEntity* e) {
  e->plugin.pData = MrkAlloc(sizeof(BoxData));
  if (e->plugin.pData) e->plugin.nSize = sizeof(BoxData);
}

MRK_PLUGIN_EXPORT void ReleaseEntity(MRK_CtlEntity* e) {
  MrkFree(e->plugin.pData);
  e->plugin.pData = nullptr;
}

MRK_PLUGIN_EXPORT int Translate(const tagPAN_Point* d, MRK_CtlEntity* e) {
  BoxData* b = Data(e);
  b->a.x += d->x;
  b->a.y += d->y;
  b->b.x += d->x;
  b->b.y += d->y;
  return 1;
}

MRK_PLUGIN_EXPORT int WriteEntity(MRK_CtlEntity* e, int sizeOnly) {
  if (sizeOnly) return 52;
  auto* block = static_cast<unsigned char*>(MrkAlloc(52));
  if (!block) return 0;
  int32_t flags = 1;
  std::memcpy(block, &flags, 4);
  std::memcpy(block + 4, &Data(e)->a, 24);
  std::memcpy(block + 28, &Data(e)->b, 24);
  e->plugin.pData = block;
  e->plugin.nSize = 52;
  return 52;
}

MRK_PLUGIN_EXPORT int ReadEntity(MRK_CtlEntity* e) {
  auto* stored = static_cast<unsigned char*>(e->plugin.pData);
  e->plugin.pData = nullptr;
  e->plugin.nSize = 0;
  if (!stored) return 0;
  auto* b = static_cast<BoxData*>(MrkAlloc(sizeof(BoxData)));
  if (!b) return 0;
  std::memcpy(&b->a, stored + 4, 24);
  std::memcpy(&b->b, stored + 28, 24);
  MrkAdjustPoints(e->hWnd, &b->a, 1);
  MrkAdjustPoints(e->hWnd, &b->b, 1);
  b->state = 2;
  e->plugin.pData = b;
  e->plugin.nSize = sizeof(BoxData);
  return 52;
}

MRK_PLUGIN_EXPORT int DoEdit(void* a1, void* a2, MRK_CtlEntity* e) {
  if (!a1 || !a2) return (e->dwFlags & 1) ? 0 : 1;
  MrkDoEdit(&Data(e)->a, a1, a2);
  MrkDoEdit(&Data(e)->b, a1, a2);
  return 1;
}

MRK_PLUGIN_EXPORT void DoCopy(MRK_CtlEntity* e) {
  void* copy = MrkAlloc(sizeof(BoxData));
  if (copy) MrkMemCopy(copy, e->plugin.pData, sizeof(BoxData));
  e->plugin.pData = copy;
}

MRK_PLUGIN_EXPORT void Draw(MRK_DrawContext* context, MRK_CtlEntity* e) {
  BoxData* b = Data(e);
  tagPAN_Point corners[4] = {b->a, {b->b.x, b->a.y, 0}, b->b, {b->a.x, b->b.y, 0}};
  int32_t style[9] = {-1, -1, 1, -1, -1, 0, 0, 0, 0};
  MrkDrawPoly(e->nId, context->hDC, 4, corners, context->nFlags, style);
}

MRK_PLUGIN_EXPORT int SelectionTest(const tagPAN_Point* box, MRK_CtlEntity* e) {
  if (!e->plugin.pData) return 0;
  return MrkBoxVisibleInBox(&Data(e)->a, &Data(e)->b, &box[0], &box[1]);
}

MRK_PLUGIN_EXPORT int GetControlPoints(void*, void*, void*) { return 0; }

MRK_PLUGIN_EXPORT int BoundingBox(MRK_CtlEntity* e) {
  auto* box = static_cast<tagPAN_Point*>(MrkAlloc(2 * sizeof(tagPAN_Point)));
  if (box && e->plugin.pData) {
    BoxData* b = Data(e);
    box[0] = {std::min(b->a.x, b->b.x), std::min(b->a.y, b->b.y), 0};
    box[1] = {std::max(b->a.x, b->b.x), std::max(b->a.y, b->b.y), 0};
  }
  e->plugin.pData = box;
  return 1;
}

MRK_PLUGIN_EXPORT int MouseProc(int event, int, tagPAN_Point* p, MRK_CtlEntity* e) {
  BoxData* b = Data(e);
  if (event == MRK_MOUSE_DOWN) b->a = b->b = *p;
  else b->b = *p;
  return event == MRK_MOUSE_UP ? MRK_MOUSE_DONE : 1;
}
