// The engine's objects of a 3D part (mesh server, mass properties, PMI) and
// the requests around them: the entity-data request that hands them out,
// the tree-data request, identical-part detection and the release of the
// engine's cached data. The records stay in the process; the objects write
// their exports into a storage in the formats server/native/MODELDATA.md
// gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <boost/any.hpp>
#include <boost/shared_ptr.hpp>

#include "ctlbase/panrecords.h"
#include "viewcore/pangeom.h"

class CPanStorage;
namespace zeph {
class FontServer;
}

#define PAN_CTLM_MODELCOMMAND (WM_USER + 123)  // 1147

// PAN_CTLM_GETENTITYDATA (w 0, l a PAN_CtlEntityDataRequest*): the engine
// object of kind nKind for the entity (a PAN_EntityRef; a body, or a part or
// assembly whose bodies it covers) is handed to pfnDeliver with pResult; no
// call when the entity has no such object. The answer is 1 when delivered.
#define PAN_ENTITYDATA_MESHSERVER 2289
#define PAN_ENTITYDATA_MASSPROPERTIES 4081
#define PAN_ENTITYDATA_PMI 8

class IPanEngineObject {
 public:
  virtual ~IPanEngineObject() = default;
};
typedef void (*PAN_ENTITYDATAPROC)(void* pResult, const boost::shared_ptr<IPanEngineObject>& object);

struct PAN_CtlEntityDataRequest {
  boost::any entity;
  int32_t nReserved = 0;
  int32_t nKind = 0;
  void* pResult = nullptr;
  PAN_ENTITYDATAPROC pfnDeliver = nullptr;
  double dReserved = 0.0;
};

// What a mesh export asks for: the level of detail (-1: by the reduction
// ratio), a second detail value (-1 none), the ratio of triangles kept (in
// (0, 1]), the caller's flag word, and the export word the caller sets to 1
// just before the export.
struct PAN_CtlMeshRequest {
  int32_t nLevel = -1;
  int32_t nSecond = -1;
  float fRatio = 1.0f;
  uint32_t dwFlags = 0;
  int32_t nReserved = 0;
  int32_t nExport = 0;
  int32_t nReserved2[3] = {0, 0, 0};
};
static_assert(sizeof(PAN_CtlMeshRequest) == 36);

// Sub-entity kinds of IPanJetMeshServer::MapSubEntity.
#define PAN_SUBENTITY_VERTEX 1
#define PAN_SUBENTITY_EDGE 4
#define PAN_SUBENTITY_FACE 5

// The triangle meshes of a part's bodies, each in its body's own
// coordinates, and their faces, edges and vertices.
class IPanJetMeshServer : public IPanEngineObject {
 public:
  // The number of triangles at full detail.
  virtual long GetCount() const = 0;
  // The mesh at the detail asked for; false when there is nothing to write.
  virtual bool ExportMesh(const PAN_CtlMeshRequest& request, CPanStorage& storage) const = 0;
  // The faces, edges and vertices (option 0 is the only one); false when
  // there is nothing to write.
  virtual bool ExportTopology(int option, CPanStorage& storage) const = 0;
  // The engine's identifier of a sub-entity that clients number by their
  // place in the topology export (from 0, per kind): the face, edge or
  // vertex node's id; -1 when there is none.
  virtual int32_t MapSubEntity(int kind, int32_t index) const = 0;
};

// Volume, area, centroid and inertia of a part's bodies in model
// coordinates.
class IPanMassPropertiesObject : public IPanEngineObject {
 public:
  // Option 512 is the only one; false for another option.
  virtual bool Export(int option, CPanStorage& storage) const = 0;
};

// One product-manufacturing annotation of a part, in model coordinates.
struct PAN_PMIAnnotation {
  uint32_t nID = 0;
  std::string type;           // a DOLV3D_ENTITY_TYPE_PMI_ name
  std::string text;           // what the annotation says
  std::string configuration;  // the configuration it belongs to, or empty
  tagPAN_Point origin{}, xDir{1, 0, 0}, yDir{0, 1, 0};
};

class IPanPMIObject : public IPanEngineObject {
 public:
  virtual const std::vector<PAN_PMIAnnotation>& GetAnnotations() const = 0;
};

// PAN_CTLM_GETFONTSERVER (w 0, l a zeph::FontServer**): the window's font
// server, which lives as long as the window.

// PAN_CTLM_GETMODELTREE w 1: the engine's tree data of the entity (0: the
// whole model) written into the storage (server/native/MODELDATA.md).
struct PAN_CtlTreeDataRequest {
  uint32_t nEntity = 0;
  CPanStorage* pStorage = nullptr;
};

// PAN_CTLM_MODELCOMMAND w 1 (l a boost::any holding a PAN_EntityRef; entity
// 0 the whole model): bodies below the entity whose meshes are equal come to
// share one mesh, and so one group in the model tree. w 2 (l this record):
// the engine drops what it keeps for the entities' data of the kinds given
// (bit 0x8 the objects of PAN_CTLM_GETENTITYDATA w 0). The entity list is
// read only when the count is above 0, so that the viewer's 8-byte form
// (kinds, 0) that puts the engine's tools back to rest is a release of no
// entities.
struct PAN_CtlReleaseData {
  uint8_t nCleanupTypes = 0;  // 0
  int32_t nEntities = 0;      // 4
  const int32_t* pEntities = nullptr;  // 8
};
static_assert(offsetof(PAN_CtlReleaseData, nEntities) == 4 && offsetof(PAN_CtlReleaseData, pEntities) == 8);
