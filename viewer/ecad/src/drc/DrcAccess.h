// The design-rule check's entity queries: the view's entity access, guarded
// against a check run without one; and the document frame that turns engine
// coordinates into document units.
#pragma once

#include <string>

#include <ctlbase/panrecords.h>
#include <viewcore/vecentity.h>

class CEntityAccess;
class IVec2DCollisionDetectionRequest;

namespace drc {

int ListByType(CEntityAccess* access, CVecEntityList& list, const std::string& type);
int ListByAttribute(CEntityAccess* access, CVecEntityList& list, const std::string& attribute,
                    const std::string& value, bool stopAtFirst);
IVecEntityPtr FindByName(CEntityAccess* access, const std::string& type, const std::string& name);
// The file-information record, zero-filled first; false without access.
bool GetFile(CEntityAccess* access, PAN_CtlFileInfo& info);
void RunCollisionDetection(CEntityAccess* access, IVec2DCollisionDetectionRequest* request);
// The attribute's text; false when the entity lacks it.
bool AttributeText(const IVecEntityPtr& entity, const std::string& name, std::string& text);

// Origin and scale of the document in the engine's coordinates (offsets 472
// and 496 of the file-information record). A coordinate becomes document
// units as (c - origin) / scale, the division left out on an axis whose
// scale is not above 0.
struct DocFrame {
  CPanPoint origin;
  CPanPoint scale;
  DocFrame() = default;
  explicit DocFrame(const PAN_CtlFileInfo& info);
  bool Read(CEntityAccess* access);
  bool HasScale() const { return scale.x > 0 || scale.y > 0; }
  bool HasBothScales() const { return scale.x > 0 && scale.y > 0; }
  CPanPoint ToDocument(const CPanPoint& p) const;
  // A length of the engine in document units: divided by the x scale, or
  // the y scale when only that one is above 0.
  double Length(double d) const;
};

}  // namespace drc
