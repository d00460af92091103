// The group entity plug-in: a group has no geometry of its own. Its members
// are the grouped entities, which the markup library draws, hits, moves and
// stores with it; the group keeps only a small block that names its format.
#include <cstring>

#include <notelib.h>
#include <notelib/mrkplugin.h>

namespace {
constexpr int kDataSize = 16;
constexpr int32_t kFormat = 1;  // first word of the block
}  // namespace

MRK_PLUGIN_EXPORT void WhoIAm(MRK_EntityKindInfo* info) {
  std::strcpy(info->szName, "Group");
  std::strcpy(info->szMenuText, "Group");
  std::strcpy(info->szCaption, "Group");
  // Groups are made of a selection, never drawn with a tool.
  info->dwFlags = MRK_KINDF_HIDDEN;
}

MRK_PLUGIN_EXPORT void InitEntity(MRK_CtlEntity* e) {
  e->plugin.pData = MrkAlloc(kDataSize);
  if (!e->plugin.pData) return;
  std::memset(e->plugin.pData, 0, kDataSize);
  std::memcpy(e->plugin.pData, &kFormat, sizeof kFormat);
  e->plugin.nSize = kDataSize;
}

MRK_PLUGIN_EXPORT void ReleaseEntity(MRK_CtlEntity* e) {
  MrkFree(e->plugin.pData);
  e->plugin.pData = nullptr;
}

MRK_PLUGIN_EXPORT int WriteEntity(MRK_CtlEntity* e, int sizeOnly) {
  if (sizeOnly) return kDataSize;
  void* block = MrkAlloc(kDataSize);
  if (!block || !e->plugin.pData) {
    MrkFree(block);
    return 0;
  }
  std::memcpy(block, e->plugin.pData, kDataSize);
  e->plugin.pData = block;
  e->plugin.nSize = kDataSize;
  return kDataSize;
}

MRK_PLUGIN_EXPORT int ReadEntity(MRK_CtlEntity* e) {
  const void* stored = e->plugin.pData;
  int size = e->plugin.nSize;
  e->plugin.pData = nullptr;
  e->plugin.nSize = 0;
  int32_t format = 0;
  if (!stored || size != kDataSize) return 0;
  std::memcpy(&format, stored, sizeof format);
  if (format != kFormat) return 0;
  void* block = MrkAlloc(kDataSize);
  if (!block) return 0;
  std::memcpy(block, stored, kDataSize);
  e->plugin.pData = block;
  e->plugin.nSize = kDataSize;
  return kDataSize;
}

MRK_PLUGIN_EXPORT void DoCopy(MRK_CtlEntity* e) {
  void* copy = MrkAlloc(kDataSize);
  if (copy && e->plugin.pData) MrkMemCopy(copy, e->plugin.pData, kDataSize);
  e->plugin.pData = copy;
}

// The members draw themselves.
MRK_PLUGIN_EXPORT void Draw(MRK_DrawContext*, MRK_CtlEntity*) {}

// Only the members are hit.
MRK_PLUGIN_EXPORT int SelectionTest(const tagPAN_Point*, MRK_CtlEntity*) { return 0; }
