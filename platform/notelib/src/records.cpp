// Deep copies and release of entity records.
#include "records.h"

#include <cstring>

#include "plugins.h"

namespace notelib {

namespace {
void* CloneBlock(const void* block, int size) {
  if (!block || size <= 0) return nullptr;
  void* copy = MrkAlloc(size_t(size));
  if (copy) std::memcpy(copy, block, size_t(size));
  return copy;
}
}  // namespace

MRK_UserDataRecord* CloneUserData(const MRK_UserDataRecord* records, int count) {
  if (!records || count <= 0) return nullptr;
  auto* copy = static_cast<MRK_UserDataRecord*>(MrkAlloc(sizeof(MRK_UserDataRecord) * size_t(count)));
  if (!copy) return nullptr;
  for (int i = 0; i < count; ++i) {
    copy[i] = records[i];
    copy[i].pPayload = CloneBlock(records[i].pPayload, records[i].nSize);
    if (!copy[i].pPayload) copy[i].nSize = 0;
  }
  return copy;
}

void FreeUserData(MRK_UserDataRecord* records, int count) {
  if (!records) return;
  for (int i = 0; i < count; ++i) MrkFree(records[i].pPayload);
  MrkFree(records);
}

void CloneRecord(MRK_CtlEntity& target, const MRK_CtlEntity& source) {
  target = source;
  if (source.nPoints > MRK_INLINE_POINTS)
    target.pPoints = static_cast<tagPAN_Point*>(CloneBlock(source.pPoints, int(sizeof(tagPAN_Point)) * source.nPoints));
  else
    target.pPoints = nullptr;
  if (!target.pPoints && source.nPoints > MRK_INLINE_POINTS) target.nPoints = 0;
  target.pUserData = CloneUserData(source.pUserData, source.nUserData);
  if (!target.pUserData) target.nUserData = 0;
  target.pszText = MrkStrDup(source.pszText);
  if (UsesLink(source.nKind)) {
    target.link.pszText = MrkStrDup(source.link.pszText);
    target.link.pszDialog = MrkStrDup(source.link.pszDialog);
    target.link.pszTarget = MrkStrDup(source.link.pszTarget);
    target.link.pszSecond = MrkStrDup(source.link.pszSecond);
    target.link.pszStored = MrkStrDup(source.link.pszStored);
    target.link.pszTip = MrkStrDup(source.link.pszTip);
  } else {
    target.pszLabel = MrkStrDup(source.pszLabel);
    if (source.nKind == MRK_KIND_NOTE) {
      target.note.pszUnused = nullptr;
      target.note.pszRtf = static_cast<char*>(CloneBlock(source.note.pszRtf, source.note.nRtfLength + 1));
      if (!target.note.pszRtf) target.note.nRtfLength = 0;
    } else {
      std::memset(&target.link, 0, sizeof target.link);
    }
  }
  if (IsPlugInKind(source.nKind)) {
    PlugIn* plugin = PlugInOfKind(source.nKind);
    if (plugin && plugin->doCopy && source.plugin.pData) {
      plugin->doCopy(&target);  // the slot still points at the source's block
      if (target.plugin.pData == source.plugin.pData) target.plugin.pData = nullptr;
    } else {
      target.plugin.pData = CloneBlock(source.plugin.pData, source.plugin.nSize);
    }
  }
}

void ReleaseRecord(MRK_CtlEntity& record) {
  if (record.nPoints > MRK_INLINE_POINTS) MrkFree(record.pPoints);
  record.pPoints = nullptr;
  FreeUserData(record.pUserData, record.nUserData);
  record.pUserData = nullptr;
  record.nUserData = 0;
  MrkFree(record.pszText);
  record.pszText = nullptr;
  if (UsesLink(record.nKind)) {
    MrkFree(record.link.pszText);
    MrkFree(record.link.pszDialog);
    MrkFree(record.link.pszTarget);
    MrkFree(record.link.pszSecond);
    MrkFree(record.link.pszStored);
    MrkFree(record.link.pszTip);
    std::memset(&record.link, 0, sizeof record.link);
  } else {
    MrkFree(record.pszLabel);
    record.pszLabel = nullptr;
    if (record.nKind == MRK_KIND_NOTE) MrkFree(record.note.pszRtf);
    std::memset(&record.link, 0, sizeof record.link);
  }
  if (IsPlugInKind(record.nKind) && record.plugin.pData) {
    PlugIn* plugin = PlugInOfKind(record.nKind);
    if (plugin && plugin->releaseEntity) plugin->releaseEntity(&record);
    else MrkFree(record.plugin.pData);
    record.plugin.pData = nullptr;
  }
}

std::vector<tagPAN_Point> PointsOf(const MRK_CtlEntity& record) {
  if (record.nPoints <= 0) return {};
  const tagPAN_Point* p = MrkEntityPoints(&record);
  if (!p) return {};
  return std::vector<tagPAN_Point>(p, p + record.nPoints);
}

void SetPoints(MRK_CtlEntity& record, const std::vector<tagPAN_Point>& points) {
  if (record.nPoints > MRK_INLINE_POINTS) MrkFree(record.pPoints);
  record.pPoints = nullptr;
  record.nPoints = int32_t(points.size());
  if (points.size() > MRK_INLINE_POINTS) {
    record.pPoints = static_cast<tagPAN_Point*>(MrkAlloc(points.size() * sizeof(tagPAN_Point)));
    if (!record.pPoints) {
      record.nPoints = 0;
      return;
    }
    std::memcpy(record.pPoints, points.data(), points.size() * sizeof(tagPAN_Point));
  } else if (!points.empty()) {
    std::memcpy(record.points, points.data(), points.size() * sizeof(tagPAN_Point));
  }
}

}  // namespace notelib
