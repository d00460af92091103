// The 3D model data of a document context: the model tree with the client's
// three matrices per body, the tree stream, the model-data blocks (meshes,
// topology, mass properties, PMI) within the byte budget, and the attribute
// lists of 3D entities.
#include <algorithm>
#include <cstring>

#include <boost/shared_ptr.hpp>

#include "EntityAccess.h"
#include "ctlbase/panattrib.h"
#include "ctlbase/panmodel.h"
#include "ctlbase/panpartdata.h"
#include "fontsrv/fontserver.h"
#include "pmicore/pmiserializer.h"
#include "quor/CvtOutput.h"
#include "quor/DOLVContext.h"
#include "quor/DOLVControl.h"
#include "quor/ZEPHException.h"
#include "solidlib/pantreeinfo.h"
#include "viewcore/attribkeys.h"
#include "viewcore/attribtypes.h"
#include "viewcore/entitytypes.h"
#include "viewcore/panany.h"
#include "viewcore/panstorage.h"
#include "viewcore/vecentity.h"

using quor::CDOLVControl;

namespace {

constexpr int16_t kStreamMark = int16_t(0xA55A);
// Blocks of one model-data call stop once more than this has been written.
constexpr long kModelDataBudget = 0x40000;
constexpr long kExportCapacity = 0x20000;
constexpr uint8_t kBlockMesh = 1, kBlockTopology = 2, kBlockMass = 4, kBlockPmi = 8;
constexpr uint8_t kReleaseEntityData = 8;
constexpr int kTopologyOption = 0, kMassOption = 512;

// The engine object of a kind for an entity (empty when none).
template <class T>
boost::shared_ptr<T> EntityObject(CDOLVControl* control, uint32_t entity, int kind) {
  boost::shared_ptr<IPanEngineObject> object;
  PAN_CtlEntityDataRequest request;
  request.entity = EntityReference(entity);
  request.nKind = kind;
  request.pResult = &object;
  request.pfnDeliver = [](void* result, const boost::shared_ptr<IPanEngineObject>& o) {
    *static_cast<boost::shared_ptr<IPanEngineObject>*>(result) = o;
  };
  if (control) control->SendMessageA(PAN_CTLM_GETENTITYDATA, 0, reinterpret_cast<LPARAM>(&request));
  return boost::dynamic_pointer_cast<T>(object);
}

// One data block of the model-data stream around an export's bytes; the
// bytes written (none for an empty export).
long WriteBlock(CPanStorage& out, uint32_t entity, uint8_t kind, const CPanMemoryStorage& payload) {
  const long n = payload.GetPosition();
  if (n <= 0) return 0;
  long bytes = out.WriteLong(0);
  bytes += out.WriteLong(int32_t(entity));
  bytes += out.WriteByte(kind);
  bytes += out.WriteLong(int32_t(n));
  bytes += long(quor::WriteToStorage(out, payload.GetBuffer(), size_t(n)));
  bytes += out.WriteLong(-1);
  return bytes;
}

// The reduction ratio of a mesh asked for by budget (triangles) against the
// mesh server's count: in (0, 1]; a budget of 0 or less asks for no
// reduction.
float BudgetRatio(long budget, long count) {
  if (budget <= 0 || count <= 0 || budget >= count) return 1.0f;
  return float(double(budget) / double(count));
}

bool IsBody(const CPanTreeInfo& n) { return n.GetType() == DOLV3D_ENTITY_TYPE_BODY; }

}  // namespace

// ---- Model tree ---------------------------------------------------------------------

CPanTreeInfo* DOLVContext::GetTree(bool create) {
  if (!m_pTree && create) m_pTree.reset(new CPanTreeInfo);
  return m_pTree.get();
}

void DOLVContext::create3DTree() {
  CDOLVControl* control = GetControl();
  if (GetTestIdenticalParts() && control) {
    boost::any whole = EntityReference(0);
    control->SendMessageA(PAN_CTLM_MODELCOMMAND, 1, reinterpret_cast<LPARAM>(&whole));
  }
  CPanTreeInfo* tree = GetTree(true);
  if (!tree) throw ZEPHException("create3DTree: tree is NULL");
  tree->Clear();
  PAN_CtlModelTreeRequest request;
  request.pInfo = tree;
  if (control) control->SendMessageA(PAN_CTLM_GETMODELTREE, 0, reinterpret_cast<LPARAM>(&request));
  tree->InitNodeIter();
  while (CPanTreeInfo* node = tree->GetNextNode()) {
    if (!IsBody(*node)) continue;
    hmatrix* slots = node->GetNodeInfo().matrices;
    node->GetTransform().Then(node->GetIBodyTransform()).ToHMatrix(slots[0]);
    node->GetCompleteTransform().Then(node->GetIBodyTransform()).ToHMatrix(slots[1]);
    CPanTransform().ToHMatrix(slots[2]);
  }
}

CPanTreeInfo* DOLVContext::Get3DTree() {
  if (!m_pTree) create3DTree();
  if (!m_pTree) throw ZEPHException("fileGet3DJetMeshArray: Tree is NULL");
  return m_pTree.get();
}

void DOLVContext::Regen3DTree() {
  const C3DLock lock = Lock3D();
  m_pTree.reset();
  m_pTreeModifier.reset();
  Get3DTree();
}

uint32_t DOLVContext::GetGroupID(uint32_t entity) {
  if (!m_pTree) return 0xFFFFFFFFu;
  m_pTree->InitNodeIter();
  while (CPanTreeInfo* node = m_pTree->GetNextNode())
    if (IsBody(*node) && node->GetID() == entity) return node->GetGroupID();
  return 0xFFFFFFFFu;
}

boost::shared_ptr<IPanJetMeshServer> DOLVContext::GetMeshServer(uint32_t entity) {
  return EntityObject<IPanJetMeshServer>(GetControl(), entity, PAN_ENTITYDATA_MESHSERVER);
}

// ---- Tree stream ----------------------------------------------------------------------

void DOLVContext::fileGet3DTreeStream(unsigned page, uint32_t entity, CPanStorage& storage) {
  Delete3dData();
  fileSetPage(page);
  CDOLVControl* control = GetControl();
  control->Paint();
  if (GetTestIdenticalParts()) {
    boost::any ref = EntityReference(entity);
    control->SendMessageA(PAN_CTLM_MODELCOMMAND, 1, reinterpret_cast<LPARAM>(&ref));
  }
  storage.WriteInt(kStreamMark);
  SaveEntityDefinitions(storage);
  PAN_CtlTreeDataRequest request;
  request.nEntity = entity;
  request.pStorage = &storage;
  const long before = storage.GetPosition();
  control->SendMessageA(PAN_CTLM_GETMODELTREE, 1, reinterpret_cast<LPARAM>(&request));
  // Without a model (or the entity) the engine writes nothing: an empty
  // node list keeps the stream readable.
  if (storage.GetPosition() == before) storage.WriteLong(0);
  SavePageAttributes(storage);
  SaveExtraEntityAttributes(storage);
}

void DOLVContext::SavePageAttributes(CPanStorage& storage) {
  CDOLVControl* control = GetControl();
  if (!control) throw ZEPHException("DOLVContext::fileGetPageSheetMeshLogic : NULL Control");
  PAN_CtlAttribRequest request;
  request.target = EntityReference(0);
  request.key = DOLV_ATTRIB_MASSPROPS_SHEET_MESH_LOGIC;
  control->SendMessageA(PAN_CTLM_GETATTRIBUTE, PAN_ATTRIB_TARGET_ANY, reinterpret_cast<LPARAM>(&request));
  unsigned char sheet = 2, mesh = 1;
  if (const auto* list = boost::any_cast<CPanAttribList>(&request.value)) {
    for (const auto& [key, value] : *list) {
      const bool isSheet = key == DOLV_ATTRIB_MASSPROPS_SHEET_LOGIC, isMesh = key == DOLV_ATTRIB_MASSPROPS_MESH_LOGIC;
      if (!isSheet && !isMesh) continue;
      const auto* byte = boost::any_cast<unsigned char>(&value);
      if (!byte) break;
      (isSheet ? sheet : mesh) = *byte;
    }
  }
  storage.WriteByte(sheet);
  storage.WriteByte(mesh);
}

void DOLVContext::SaveExtraEntityAttributes(CPanStorage& storage) {
  static const char kMissingXref[] = "_NYX_MISSINGXREF";
  CEntityAccess access(m_hWnd);
  bool wanted = false;
  for (int i = 0, n = access.GetEntityDefinitionCount(); i < n && !wanted; ++i)
    wanted = access.GetEntityDefinitionAt(i).HasAttribute(kMissingXref);
  std::vector<std::pair<uint32_t, CPanAttribList>> found;
  if (wanted) GetExtraEntityAttributes(found, Get3DTree(), access, kMissingXref);
  storage.WriteLong(int32_t(found.size()));
  for (const auto& [entity, attributes] : found) {
    storage.WriteLong(int32_t(entity));
    PanAny::Save(attributes, storage);
  }
}

void DOLVContext::GetExtraEntityAttributes(std::vector<std::pair<uint32_t, CPanAttribList>>& result,
                                           const CPanTreeInfo* node, CEntityAccess& access,
                                           const std::string& attribute) {
  if (!GetControl()) throw ZEPHException("DOLVContext::SaveExtraEntityAttributes : NULL Control");
  if (!node) return;
  for (int i = 0; i < node->GetSize(); ++i) {
    const CPanTreeInfo* child = node->GetAt(i);
    if (!child) continue;
    if (IVecEntityPtr entity = access.GetEntityById(EntityReference(child->GetID()))) {
      boost::any value;
      if (entity->GetAttribute(attribute, value)) {
        CPanAttribList list;
        fileGet3DEntityAttributeData(list, child->GetID(), access);
        result.emplace_back(child->GetID(), std::move(list));
      }
    }
    GetExtraEntityAttributes(result, child, access, attribute);
  }
}

void DOLVContext::fileGet3DEntityAttributeData(CPanAttribList& result, uint32_t entity, CEntityAccess& access) {
  IVecEntityPtr e = access.GetEntityById(EntityReference(entity));
  if (!e) return;
  const CEntityDefinition definition = access.FindEntityDefinition(e->GetTypeName());
  static const char* const kept[] = {ENTITY_ATTRIB_FORMAT_INTEGRAL, ENTITY_ATTRIB_FORMAT_FLOATING,
                                     ENTITY_ATTRIB_FORMAT_STRING,   ENTITY_ATTRIB_FORMAT_BOOLEAN,
                                     ENTITY_ATTRIB_FORMAT_POINT,    ENTITY_ATTRIB_FORMAT_COLOR,
                                     ENTITY_ATTRIB_FORMAT_COMPOSITE};
  for (int i = 0; i < definition.GetAttributeCount(); ++i) {
    const std::string& name = definition.GetAttributeName(i);
    boost::any value;
    if (!e->GetAttribute(name, value)) continue;
    const std::string& type = definition.GetAttributeValueType(i);
    bool typed = type.rfind(ENTITY_ATTRIB_FORMAT_PHYSICAL, 0) == 0;
    for (const char* k : kept) typed = typed || type == k;
    if (typed) result.emplace_back(name, value);
    else result.emplace_back(name, PanAny::ToString(value));
  }
}

// ---- Model data -----------------------------------------------------------------------

int DOLVContext::fileGet3DModelData(unsigned page, const _modelDataRequest* requests, int count, bool flag,
                                    bool /*secondFlag*/, uint8_t /*byte*/, CPanStorage& storage) {
  fileSetPage(page);
  CDOLVControl* control = GetControl();
  control->Paint();
  storage.WriteInt(kStreamMark);
  std::vector<int32_t> served;
  long written = 0;
  int done = 0;
  for (int i = 0; i < count; ++i) {
    const _modelDataRequest& r = requests[i];
    served.push_back(int32_t(r.nEntity));
    if (written > kModelDataBudget) break;
    const uint8_t kinds = uint8_t(r.nType & 0xFF);
    if (kinds & kBlockMesh)
      written += Get3DJetMeshArray(r.nEntity, r.nLevel, r.nSecond, r.nBudget, flag, false, 0, storage);
    if (kinds & kBlockTopology) written += Get3DTopologicalMassPropertiesData(r.nEntity, kBlockTopology, storage);
    if (kinds & kBlockMass) written += Get3DTopologicalMassPropertiesData(r.nEntity, kBlockMass, storage);
    if (kinds & kBlockPmi) written += Get3DPMIData(r.nEntity, storage);
    ++done;
  }
  storage.WriteLong(-1);
  PAN_CtlReleaseData release;
  release.nCleanupTypes = kReleaseEntityData;
  release.pEntities = served.data();
  release.nEntities = int32_t(served.size());
  fileCleanupData(&release);
  return done;
}

long DOLVContext::Get3DJetMeshArray(uint32_t entity, int32_t level, int32_t second, int32_t budget, bool flag,
                                    bool /*secondFlag*/, uint8_t /*byte*/, CPanStorage& storage) {
  boost::shared_ptr<IPanJetMeshServer> mesh = GetMeshServer(entity);
  if (!mesh) return 0;
  PAN_CtlMeshRequest request;
  if (level == -1) {
    request.fRatio = BudgetRatio(budget, mesh->GetCount());
  } else {
    request.nLevel = level;
    request.nSecond = second;
  }
  request.dwFlags = flag ? 1 : 0;
  request.nExport = 1;
  CPanMemoryStorage payload(nullptr, -1, 0, kExportCapacity);
  if (!mesh->ExportMesh(request, payload)) return 0;
  return WriteBlock(storage, entity, kBlockMesh, payload);
}

long DOLVContext::Get3DTopologicalMassPropertiesData(uint32_t entity, int kind, CPanStorage& storage) {
  CPanMemoryStorage payload(nullptr, -1, 0, kExportCapacity);
  bool exported = false;
  if (kind == kBlockTopology) {
    if (auto mesh = EntityObject<IPanJetMeshServer>(GetControl(), entity, PAN_ENTITYDATA_MESHSERVER))
      exported = mesh->ExportTopology(kTopologyOption, payload);
  } else if (kind == kBlockMass) {
    if (auto mass = EntityObject<IPanMassPropertiesObject>(GetControl(), entity, PAN_ENTITYDATA_MASSPROPERTIES))
      exported = mass->Export(kMassOption, payload);
  }
  return exported ? WriteBlock(storage, entity, uint8_t(kind), payload) : 0;
}

long DOLVContext::Get3DPMIData(uint32_t entity, CPanStorage& storage) {
  CDOLVControl* control = GetControl();
  auto pmi = EntityObject<IPanPMIObject>(control, entity, PAN_ENTITYDATA_PMI);
  if (!pmi) return 0;
  zeph::FontServer* fonts = nullptr;
  control->SendMessageA(PAN_CTLM_GETFONTSERVER, 0, reinterpret_cast<LPARAM>(&fonts));
  if (!fonts) return 0;
  CPanMemoryStorage payload(nullptr, -1, 0, kExportCapacity);
  CPanPMISerializer serializer(*fonts);
  serializer.Prepare(*pmi);
  fonts->SaveDelta(*GetGlyphCacheState(), zeph::kGlyphDeltaWrite | zeph::kGlyphDeltaRecord, payload);
  serializer.Save(*pmi, payload);
  return WriteBlock(storage, entity, kBlockPmi, payload);
}
