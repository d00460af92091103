// The design-rule check's entity queries through the view's entity access,
// the file record and the document frame.
#include "DrcAccess.h"

#include <cstring>

#include "EntityAccess.h"

namespace drc {

// Wraps each query so a check can also run with a null access: the list queries then leave the
// list alone and answer its current size, the name lookup gives an empty pointer, and the
// collision run does nothing. DocFrame is filled from the file record through GetFile and then
// converts points and lengths.
int ListByType(CEntityAccess* access, CVecEntityList& list, const std::string& type) {
  return access ? access->ListEntitiesByType(list, type) : int(list.size());
}

int ListByAttribute(CEntityAccess* access, CVecEntityList& list, const std::string& attribute,
                    const std::string& value, bool stopAtFirst) {
  return access ? access->ListEntitiesByAttribute(list, attribute, value, stopAtFirst) : int(list.size());
}

IVecEntityPtr FindByName(CEntityAccess* access, const std::string& type, const std::string& name) {
  return access ? access->FindEntityByName(type, name) : IVecEntityPtr();
}

bool GetFile(CEntityAccess* access, PAN_CtlFileInfo& info) {
  // Cleared before the access test, so a caller that ignores a false result still reads zeros.
  std::memset(&info, 0, sizeof info);
  if (!access) return false;
  access->GetFile(info);
  return true;
}

void RunCollisionDetection(CEntityAccess* access, IVec2DCollisionDetectionRequest* request) {
  if (access && request) access->RunCollisionDetection(request);
}

bool AttributeText(const IVecEntityPtr& entity, const std::string& name, std::string& text) {
  boost::any v;
  if (!entity || !entity->GetAttribute(name, v)) return false;
  text = PanAny::ToString(v);
  return true;
}

DocFrame::DocFrame(const PAN_CtlFileInfo& info)
    : origin(info.Insert.Offset.x, info.Insert.Offset.y, info.Insert.Offset.z),
      scale(info.Insert.Scale.x, info.Insert.Scale.y, info.Insert.Scale.z) {}

bool DocFrame::Read(CEntityAccess* access) {
  PAN_CtlFileInfo info;
  // The frame is assigned even when ok is false; its scales are then 0 and both conversions leave
  // out the division.
  bool ok = GetFile(access, info);
  *this = DocFrame(info);
  return ok;
}

CPanPoint DocFrame::ToDocument(const CPanPoint& p) const {
  // With origin 100 and scale 4 on x, an engine x of 120 becomes (120 - 100) / 4 = 5.
  CPanPoint d(p.x - origin.x, p.y - origin.y, p.z - origin.z);
  if (scale.x > 0) d.x /= scale.x;
  if (scale.y > 0) d.y /= scale.y;
  if (scale.z > 0) d.z /= scale.z;
  return d;
}

double DocFrame::Length(double d) const {
  if (scale.x > 0) return d / scale.x;
  if (scale.y > 0) return d / scale.y;
  return d;
}

}  // namespace drc
