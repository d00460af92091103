// The design-rule check's entity queries: enumerator requests sent to the
// engine window of the entity access, the file record and the document frame.
#include "DrcAccess.h"

#include <cstring>

#include <ctlbase/panmodel.h>
#include <ctlbase/panmsgs.h>
#include <viewcore/ecadkeys.h>

#include "EntityAccess.h"

#ifndef PAN_CTLM_DETECTCOLLISIONS
#define PAN_CTLM_DETECTCOLLISIONS (WM_USER + 93)  // 1117
#endif

namespace drc {
namespace {

// Every entity the engine passes that the filter keeps goes to the list.
class CDrcEnum : public IVecEnumEntities {
 public:
  CDrcEnum(CVecEntityList& out, std::string type, std::string attribute, std::string value, bool stop)
      : m_out(out), m_type(std::move(type)), m_attr(std::move(attribute)), m_value(std::move(value)), m_stop(stop) {}
  int GetTypeCount() override { return m_type.empty() ? -1 : 1; }
  bool GetType(int, std::string& type) override {
    type = m_type;
    return true;
  }
  int GetFilterCount(const std::string&) override { return -1; }
  bool GetFilter(int, const std::string&, boost::any&) override { return true; }
  bool AddEntity(IVecEntityPtr e) override {
    if (!e) return true;
    if (!m_attr.empty()) {
      boost::any v;
      if (!e->GetAttribute(m_attr, v)) return true;
      if (!m_value.empty() && PanAny::ToString(v) != m_value) return true;
    } else if (!m_value.empty() && e->GetName() != m_value) {
      return true;
    }
    m_out.push_back(e);
    return !m_stop;
  }

 private:
  CVecEntityList& m_out;
  std::string m_type, m_attr, m_value;
  bool m_stop;
};

HWND Window(CEntityAccess* access) { return access ? access->GetControlWindow() : nullptr; }

}  // namespace

int ListByType(CEntityAccess* access, CVecEntityList& list, const std::string& type) {
  if (!Window(access) || type.empty()) return int(list.size());
  CDrcEnum e(list, type, "", "", false);
  SendMessageA(Window(access), PAN_CTLM_GETENTITYDATA, 1, LPARAM(static_cast<IVecEnumEntities*>(&e)));
  return int(list.size());
}

int ListByAttribute(CEntityAccess* access, CVecEntityList& list, const std::string& attribute,
                    const std::string& value, bool stopAtFirst) {
  if (!Window(access) || attribute.empty()) return int(list.size());
  CDrcEnum e(list, "", attribute, value, stopAtFirst);
  SendMessageA(Window(access), PAN_CTLM_GETENTITYDATA, 1, LPARAM(static_cast<IVecEnumEntities*>(&e)));
  return int(list.size());
}

IVecEntityPtr FindByName(CEntityAccess* access, const std::string& type, const std::string& name) {
  CVecEntityList list;
  if (!Window(access) || type.empty()) return {};
  CDrcEnum e(list, type, "", name, false);
  SendMessageA(Window(access), PAN_CTLM_GETENTITYDATA, 1, LPARAM(static_cast<IVecEnumEntities*>(&e)));
  return list.empty() ? IVecEntityPtr() : list.back();
}

bool GetFile(CEntityAccess* access, PAN_CtlFileInfo& info) {
  std::memset(&info, 0, sizeof info);
  if (!Window(access)) return false;
  SendMessageA(Window(access), PAN_CTLM_GETFILE, 0, LPARAM(&info));
  return true;
}

void RunCollisionDetection(CEntityAccess* access, IVec2DCollisionDetectionRequest* request) {
  if (!Window(access) || !request) return;
  SendMessageA(Window(access), PAN_CTLM_DETECTCOLLISIONS, 0, LPARAM(request));
}

bool AttributeText(const IVecEntityPtr& entity, const std::string& name, std::string& text) {
  boost::any v;
  if (!entity || !entity->GetAttribute(name, v)) return false;
  text = PanAny::ToString(v);
  return true;
}

std::string DisplayName(const IVecEntityPtr& entity) {
  if (!entity) return {};
  std::string t;
  if (AttributeText(entity, ECAD_ATTRIB_DISPLAYNAME, t) && !t.empty()) return t;
  if (AttributeText(entity, ECAD_ATTRIB_REFDES, t) && !t.empty()) return t;
  return entity->GetName();
}

DocFrame::DocFrame(const PAN_CtlFileInfo& info)
    : origin(info.Insert.Offset.x, info.Insert.Offset.y, info.Insert.Offset.z),
      scale(info.Insert.Scale.x, info.Insert.Scale.y, info.Insert.Scale.z) {}

bool DocFrame::Read(CEntityAccess* access) {
  PAN_CtlFileInfo info;
  bool ok = GetFile(access, info);
  *this = DocFrame(info);
  return ok;
}

CPanPoint DocFrame::ToDocument(const CPanPoint& p) const {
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
