// The cloud plug-in's entity life: kind record, private data, stored form,
// moving, editing and copying.
#include <cloudent/cloudent.h>

#include <cstring>

#include <baseio.h>
#include <windows.h>

using cloudent::CloudEntityData;

namespace {
HINSTANCE g_module = nullptr;

// The module handle of this library, for its own resources.
__attribute__((constructor)) void RecordModule() {
  HMODULE module = nullptr;
  if (::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCSTR>(&RecordModule), &module))
    g_module = module;
}

CloudEntityData* Data(MRK_CtlEntity* e) { return static_cast<CloudEntityData*>(e->plugin.pData); }

void CopyText(char* field, const char* text) {
  std::strncpy(field, text, 259);
  field[259] = 0;
}

constexpr int kBitmapId = 105;
constexpr int kCursorId = 101;
}  // namespace

MRK_PLUGIN_EXPORT void WhoIAm(MRK_EntityKindInfo* info) {
  if (!info) return;
  CopyText(info->szName, "Cloud");
  CopyText(info->szCaption, "Cloud entity");
  CopyText(info->szDescription, "Cloud entity which is based on two definition points, one center and one for the axes");
  CopyText(info->szCaption2, "Cloud entity");
  info->nBitmap = kBitmapId;
  info->hCursor = ::LoadCursorA(g_module, MAKEINTRESOURCEA(kCursorId));
  info->dwFlags = 1;
}

MRK_PLUGIN_EXPORT void InitEntity(MRK_CtlEntity* e) {
  auto* data = static_cast<CloudEntityData*>(MrkAlloc(sizeof(CloudEntityData)));
  e->plugin.pData = data;
  if (!data) return;
  *data = CloudEntityData{{0, 0, 0}, {0, 0, 0}, 0, 1};
  e->plugin.nSize = int32_t(sizeof(CloudEntityData));
}

MRK_PLUGIN_EXPORT void ReleaseEntity(MRK_CtlEntity* e) {
  if (!e->plugin.pData) return;
  MrkFree(e->plugin.pData);
  e->plugin.pData = nullptr;
}

MRK_PLUGIN_EXPORT int Translate(const tagPAN_Point* delta, MRK_CtlEntity* e) {
  CloudEntityData* d = Data(e);
  if (!d || !delta) return 1;
  d->firstPoint.x += delta->x;
  d->firstPoint.y += delta->y;
  d->secondPoint.x += delta->x;
  d->secondPoint.y += delta->y;
  return 1;
}

// The stored form: flags word (bit 0 rectangular), first point, second point,
// all little-endian. The markup library keeps the private data pointer across
// the call and takes the block left in the slot.
MRK_PLUGIN_EXPORT int WriteEntity(MRK_CtlEntity* e, int sizeOnly) {
  const int size = cloudent::kStoredSize;
  if (sizeOnly) return size;
  const CloudEntityData* d = Data(e);
  if (!d) return 0;
  auto* block = static_cast<unsigned char*>(MrkAlloc(size));
  if (!block) return 0;
  int32_t flags = d->rectangular ? 1 : 0;
  memcpyIntelLong(block, &flags);
  const double values[6] = {d->firstPoint.x,  d->firstPoint.y,  d->firstPoint.z,
                            d->secondPoint.x, d->secondPoint.y, d->secondPoint.z};
  for (int i = 0; i < 6; ++i) memcpyIntelDouble(block + 4 + 8 * i, &values[i]);
  e->plugin.pData = block;
  e->plugin.nSize = size;
  return size;
}

// The stored block arrives in the private slot with its size; the markup
// library keeps it. A block shorter than the stored form is refused rather
// than read past its end.
MRK_PLUGIN_EXPORT int ReadEntity(MRK_CtlEntity* e) {
  const auto* stored = static_cast<const unsigned char*>(e->plugin.pData);
  const int32_t storedSize = e->plugin.nSize;
  e->plugin.pData = nullptr;
  e->plugin.nSize = 0;
  if (!stored || storedSize < cloudent::kStoredSize) return 0;
  auto* d = static_cast<CloudEntityData*>(MrkAlloc(sizeof(CloudEntityData)));
  if (!d) return 0;
  int32_t flags = 0;
  memcpyIntelLong(&flags, stored);
  double values[6];
  for (int i = 0; i < 6; ++i) memcpyIntelDouble(&values[i], stored + 4 + 8 * i);
  d->firstPoint = {values[0], values[1], values[2]};
  d->secondPoint = {values[3], values[4], values[5]};
  d->rectangular = (flags & 1) ? 1 : 0;
  MrkAdjustPoints(e->hWnd, &d->firstPoint, 1);
  MrkAdjustPoints(e->hWnd, &d->secondPoint, 1);
  d->creationState = 2;
  e->plugin.pData = d;
  e->plugin.nSize = int32_t(sizeof(CloudEntityData));
  return cloudent::kStoredSize;
}

MRK_PLUGIN_EXPORT int DoEdit(void* edit1, void* edit2, MRK_CtlEntity* e) {
  if (!edit1 || !edit2) return (e->dwFlags & 1) ? 0 : 1;
  CloudEntityData* d = Data(e);
  if (!d) return 1;
  MrkDoEdit(&d->firstPoint, edit1, edit2);
  MrkDoEdit(&d->secondPoint, edit1, edit2);
  return 1;
}

// The record was copied from another one, so its slot still names the source
// block. Whatever happens the slot stops naming it: a failed copy leaves the
// entity without private data rather than sharing the source's block.
MRK_PLUGIN_EXPORT void DoCopy(MRK_CtlEntity* e) {
  const void* source = e->plugin.pData;
  e->plugin.pData = nullptr;
  if (!source) return;
  void* copy = MrkAlloc(sizeof(CloudEntityData));
  if (!copy) return;
  MrkMemCopy(copy, source, sizeof(CloudEntityData));
  e->plugin.pData = copy;
}

MRK_PLUGIN_EXPORT int GetControlPoints(void*, void*, void*) { return 0; }
