// Entity access: the definition cache, the single entity requests and the
// list and search operations built on the enumerators.
#include "EntityAccess.h"

#include "EntityEnumerators.h"
#include "EntitySet.h"
#include "SnapHits.h"
#include "TraceSegmentSet.h"
#include "ctlbase/panattrib.h"
#include "ctlbase/panmodel.h"
#include "ctlbase/panmsgs.h"
#include "viewcore/ecadkeys.h"

// ---- Enumerators ----------------------------------------------------------------

bool CGetEntDefs::AddDefinition(const std::string& typeName, const std::string& classes, const std::string& schema,
                                const IPanAttributeRegistry& registry) {
  CEntityDefinition d(typeName, classes, schema, &registry);
  for (auto& cached : *m_pCache)
    if (cached.GetTypeName() == typeName) {
      cached.Merge(d);
      return true;
    }
  m_pCache->push_back(std::move(d));
  return true;
}

bool CEcadListByAttr::AddEntity(IVecEntityPtr entity) {
  boost::any v;
  if (!entity || !entity->GetAttribute(m_attribute, v)) return true;
  if (!m_value.empty() && PanAny::ToString(v) != m_value) return true;
  m_pList->push_back(std::move(entity));
  return !m_bStop;
}

bool CEcadNPNetNodeList::GetType(int, std::string& type) {
  type = ECAD_ENTITY_TYPE_PIN;
  return true;
}

bool CEcadNPNetNodeList::AddEntity(IVecEntityPtr entity) {
  boost::any v;
  if (!entity || entity->GetTypeName() != ECAD_ENTITY_TYPE_PIN || !entity->GetAttribute(ECAD_ENTITY_TYPE_NET, v))
    return true;
  std::string net = PanAny::ToString(v);
  for (const auto& name : m_nets)
    if (name == net) {
      m_pList->push_back(std::move(entity));
      break;
    }
  return true;
}

bool CEcadNPPinList::GetType(int, std::string& type) {
  type = ECAD_ENTITY_TYPE_COMPINST;
  return true;
}

bool CEcadNPPinList::GetFilter(int index, const std::string& type, boost::any& value) {
  if (type == ECAD_ENTITY_TYPE_COMPINST && index >= 0 && size_t(index) < m_components.size())
    value = std::make_pair(std::string(ECAD_ENTITY_TYPE_COMPINST), m_components[size_t(index)]);
  return true;
}

void CEcadNPPinList::AddPins(const IVecEntityPtr& entity) {
  CVecEntityList children;
  entity->GetChildren(children, 0);
  for (const auto& c : children) {
    if (!c) continue;
    if (c->GetTypeName() == ECAD_ENTITY_TYPE_PIN) m_pList->push_back(c);
    AddPins(c);
  }
}

bool CEcadNPPinList::AddEntity(IVecEntityPtr entity) {
  if (entity && entity->GetTypeName() == ECAD_ENTITY_TYPE_COMPINST) AddPins(entity);
  return true;
}

// ---- Virtual operations ---------------------------------------------------------

std::string CEntityAccess::GetAttributeText(const IVecEntityPtr& entity, const std::string& attribute) {
  std::string text;
  boost::any v;
  if (entity && entity->GetAttribute(attribute, v)) text = PanAny::ToString(v);
  if (text.empty()) return text;
  if (const CEntityDefinition* d = LookupEntityDefinition(entity->GetTypeName())) {
    int i = d->FindAttribute(attribute);
    if (i >= 0 && d->HasAttributeSuffix(i)) text += " " + d->GetAttributeSuffix(i);
  }
  return text;
}

int CEntityAccess::GetBlock() {
  int32_t block = 0;
  Send(PAN_CTLM_GETBLOCK, 0, &block);
  return block;
}

LRESULT CEntityAccess::GetFile(PAN_CtlFileInfo& info) { return Send(PAN_CTLM_GETFILE, 0, &info); }

void CEntityAccess::SetPage(int page, int flag) {
  SendMessageA(m_hWnd, PAN_CTLM_SETPAGE, WPARAM(page & 0xFFFF), flag ? 1 : 0);
  if (GetPage() != GetDefinitionPage()) ResetEntityDefinitions();
}

int CEntityAccess::GetPage() {
  uint16_t page = 0;
  Send(PAN_CTLM_GETPAGE, 0, &page);
  return page;
}

// ---- Definitions ----------------------------------------------------------------

void CEntityAccess::LoadEntityDefinitions() {
  CGetEntDefs defs(&m_definitions);
  Send(PAN_CTLM_GETENTITYDEFINITIONS, 0, static_cast<IVecEntityDefinitions*>(&defs));
  m_bLoaded = true;
}

void CEntityAccess::ResetEntityDefinitions() {
  m_definitions.clear();
  m_bLoaded = false;
  ++m_nResets;
}

int CEntityAccess::GetEntityDefinitionCount() {
  EnsureDefinitions();
  return int(m_definitions.size());
}

CEntityDefinition CEntityAccess::GetEntityDefinitionAt(int index) {
  EnsureDefinitions();
  if (index < 0 || size_t(index) >= m_definitions.size()) return CEntityDefinition();
  return m_definitions[size_t(index)];
}

CEntityDefinition CEntityAccess::FindEntityDefinition(const std::string& type) {
  const CEntityDefinition* d = LookupEntityDefinition(type);
  return d ? *d : CEntityDefinition();
}

const CEntityDefinition* CEntityAccess::LookupEntityDefinition(const std::string& type) {
  EnsureDefinitions();
  for (const auto& d : m_definitions)
    if (d.GetTypeName() == type) return &d;
  return nullptr;
}

bool CEntityAccess::HasEntityDefinition(const std::string& type) { return LookupEntityDefinition(type) != nullptr; }

// ---- Single requests ------------------------------------------------------------

IVecEntityPtr CEntityAccess::GetEntityById(const boost::any& id) {
  PAN_CtlEntityIdRequest request;
  request.id = id;
  Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_BYID, &request);
  return request.entity;
}

bool CEntityAccess::SetEntityAttribute(const std::string& attribute, const boost::any& value,
                                       IVecEntitySet* entities) {
  if (!entities) return false;
  CPan2DEntityAttrib request(attribute, value, entities);
  Send(PAN_CTLM_SETATTRIBUTE, PAN_ATTRIB_TARGET_SET, static_cast<IVecEntityAttribute*>(&request));
  return true;
}

int CEntityAccess::ShowEntities(int action, const CVecEntityList& entities, int mode, const int& colour, bool flag) {
  CEcadShowEntity request;
  request.SetEntities(entities);
  request.m_nMode = mode;
  request.m_nColor = colour;
  request.m_bFlag = flag;
  return int(Send(PAN_CTLM_SHOWENTITY, WPARAM(action), static_cast<IVec2DShowEntity*>(&request)));
}

bool CEntityAccess::HitTest2D(C2DSnapHitsInfo& hits, const CPanPoint& point, double tolX, double tolY,
                              uint32_t flags, uint16_t snapKinds, uint16_t geometryKinds,
                              const std::vector<std::string>* typeFilter, double b, double a) {
  CVec2DSnap request(&hits, point, tolX, tolY, flags, snapKinds, geometryKinds, typeFilter, b, a);
  Send(PAN_CTLM_GETHITS, PAN_GETHITS_ENTITYSNAP, static_cast<IVec2DEntitySnap*>(&request));
  return hits.GetCount() > 0;
}

void CEntityAccess::EndHighlight(int id) {
  if (id == -1) SendMessageA(m_hWnd, PAN_CTLM_SHOWENTITY, 6, 0);
  else SendMessageA(m_hWnd, PAN_CTLM_SHOWENTITY, 3, LPARAM(id));
}

bool CEntityAccess::RunCollisionDetection(IVec2DCollisionDetectionRequest* request) {
  Send(PAN_CTLM_DETECTCOLLISIONS, 0, request);
  return true;
}

void CEntityAccess::GetVec2DMinimumDistance(CVec2DEntityMinimumDistance* request) {
  if (request) Send(PAN_CTLM_GETMINIMUMDISTANCE, 1, request);
}

// ---- Lists and searches ---------------------------------------------------------

IVecEntityPtr CEntityAccess::FindEntityByName(const std::string& type, const std::string& name) {
  CGetEntInfo info(std::make_pair(type, name), type);
  Send(PAN_CTLM_GETENTITYDATA, 1, static_cast<IVecEnumEntities*>(&info));
  return info.GetEntity();
}

int CEntityAccess::ListEntitiesByType(CVecEntityList& list, const std::string& type) {
  if (GetBlock() != 0 && type != DOLV_ENTITY_TYPE_LAYER && type != DOLV_ENTITY_TYPE_LAYERSET) {
    list.clear();
    return 0;
  }
  if (!type.empty()) {
    CEcadListByType e(&list, type);
    Send(PAN_CTLM_GETENTITYDATA, 1, static_cast<IVecEnumEntities*>(&e));
  }
  return int(list.size());
}

int CEntityAccess::ListEntitiesByAttribute(CVecEntityList& list, const std::string& attribute,
                                           const std::string& value, bool stopAtFirst) {
  if (attribute.empty()) return int(list.size());
  EnsureDefinitions();
  std::vector<std::string> types;
  for (const auto& d : m_definitions)
    if (d.HasAttribute(attribute)) types.push_back(d.GetTypeName());
  CEcadListByAttr e(&list, stopAtFirst, attribute, value, std::move(types));
  Send(PAN_CTLM_GETENTITYDATA, 1, static_cast<IVecEnumEntities*>(&e));
  return int(list.size());
}

int CEntityAccess::ListNetNodes(CVecEntityList& list, const std::vector<std::string>& nets) {
  CEcadNPNetNodeList e(&list, nets);
  Send(PAN_CTLM_GETENTITYDATA, 1, static_cast<IVecEnumEntities*>(&e));
  return int(list.size());
}

int CEntityAccess::ListPins(CVecEntityList& list, const std::vector<std::string>& components) {
  CEcadNPPinList e(&list, components);
  Send(PAN_CTLM_GETENTITYDATA, 1, static_cast<IVecEnumEntities*>(&e));
  return int(list.size());
}

int CEntityAccess::CollectRelatedEntities(CVecEntityList& list, const IVecEntityPtr& entity) {
  if (!entity) return int(list.size());
  if (IVecEntityPtr parent = entity->GetParent()) list.push_back(parent);
  if (entity->HasChildren()) {
    CVecEntityList children;
    entity->GetChildren(children, 0);
    for (const auto& c : children)
      if (c) list.push_back(c);
  }
  std::string type = entity->GetTypeName();
  if (const CEntityDefinition* found = LookupEntityDefinition(type)) {
    CEntityDefinition d = *found;  // the lookups below may not move the cache, but keep a copy
    for (int i = 0; i < d.GetAttributeCount(); ++i) {
      const std::string& name = d.GetAttributeName(i);
      boost::any v;
      if (name.empty() || !HasEntityDefinition(name) || !entity->GetAttribute(name, v)) continue;
      std::string text = PanAny::ToString(v);
      if (text.empty()) continue;
      if (IVecEntityPtr other = FindEntityByName(name, text)) list.push_back(other);
    }
  }
  ListEntitiesByAttribute(list, type, entity->GetName(), false);
  return int(list.size());
}

int CEntityAccess::CollectMixedEntities(CVecEntityList& list, const CVecEntityList& entities) {
  auto mixed = [&](const IVecEntityPtr& e) {
    const CEntityDefinition* d = e ? LookupEntityDefinition(e->GetTypeName()) : nullptr;
    return d && d->IsMixed();
  };
  for (const auto& e : entities)
    if (mixed(e)) list.push_back(e);
  for (const auto& e : entities) {
    if (!e) continue;
    CVecEntityList scratch;
    ListEntitiesByAttribute(scratch, e->GetTypeName(), e->GetName(), false);
    for (const auto& s : scratch)
      if (mixed(s)) list.push_back(s);
  }
  return int(list.size());
}

bool CEntityAccess::HasEntityAttribute(const IVecEntityPtr& entity, const std::string& attribute) {
  boost::any v;
  return entity && entity->GetAttribute(attribute, v);
}

void CEntityAccess::ListAttributeNames(std::vector<std::string>& names, const std::string& type,
                                       bool displayableOnly) {
  const CEntityDefinition* d = LookupEntityDefinition(type);
  if (!d) return;
  for (int i = 0; i < d->GetAttributeCount(); ++i)
    if (!displayableOnly || d->IsAttributeDisplayable(i)) names.push_back(d->GetAttributeName(i));
}

double CEntityAccess::GetMinimumAngle(const IVecEntityPtr& net) {
  CTraceSegmentSet segments(this);
  return segments.GetMinimumAngle(net);
}

std::string GetEcadEntityDisplayName(const IVecEntityPtr& entity) {
  if (!entity) return {};
  boost::any v;
  if (entity->GetAttribute(ECAD_ATTRIB_DISPLAYNAME, v)) {
    std::string s = PanAny::ToString(v);
    if (!s.empty()) return s;
  }
  if (entity->GetAttribute(ECAD_ATTRIB_REFDES, v)) {
    std::string s = PanAny::ToString(v);
    if (!s.empty()) return s;
  }
  return entity->GetName();
}
