// The ECAD part of a document: boards and schematics as trees of entities
// (layers, layer sets, physical layers, padstacks, component instances with
// pins, nets with traces, vias) that the engine hands out through the entity
// interfaces, the entity-type schemas it reports, the JSON reader that builds
// them and the engine's answers to the entity, hit and show requests.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>
#include <nlohmann/json_fwd.hpp>
#include <windows.h>

#include "ctlbase/document.h"
#include "viewcore/attribtypes.h"
#include "viewcore/pan2dgeom.h"
#include "viewcore/vecentity.h"

class IVec2DCollisionDetectionRequest;

class CVec2DEntityMinimumDistance;

namespace ctlbase {
struct EngineWindow;
}

namespace ctlbase::ecad {

class EcadEntity;
typedef boost::shared_ptr<EcadEntity> EcadEntityPtr;

class EcadEntity : public IVecEntity, public boost::enable_shared_from_this<EcadEntity> {
 public:
  std::string type;
  std::string name;
  uint32_t id = 0;
  int page = 0;  // 1-based
  boost::weak_ptr<EcadEntity> parent;
  std::vector<EcadEntityPtr> children;
  // Attributes in the order the entity reports them.
  std::vector<std::pair<std::string, boost::any>> attributes;
  // The entity's own geometries (copies are handed out through the pool).
  std::vector<std::shared_ptr<const IPan2DGeometry>> geometries;

  std::string GetTypeName() const override { return type; }
  std::string GetName() const override { return name; }
  boost::any GetId() const override;
  bool GetExtents(CPanRange& range, int flags) const override;
  IVecEntityPtr GetParent() const override;
  bool HasChildren() const override { return !children.empty(); }
  void GetChildren(CVecEntityList& list, int flags) const override;
  bool GetAttribute(const std::string& name, boost::any& value) const override;
  const IPan2DGeometry* GetNextGeometry(CPan2DGeomPool& pool, uint16_t kinds) const override;

  void Set(const std::string& key, boost::any value);
  const boost::any* Find(const std::string& key) const;
  // Its extents and those of everything below it.
  CPanRange TreeExtents() const;
};

// One entity type as the engine reports it.
struct TypeSchema {
  std::string classes;
  std::string schema;
};

struct EcadPage {
  int kind = 0;                   // 1 schematic, 2 board
  std::vector<EcadEntityPtr> top; // top-level entities in file order
  std::vector<EcadEntityPtr> all; // every entity, depth first
};

struct EcadModel {
  bool board = true;
  std::vector<EcadPage> pages;  // one per page of the document
  // Entity types in the order they are reported, with their schemas.
  std::vector<std::pair<std::string, TypeSchema>> types;
  // Attribute names the engine gives identifiers to (identifier = index + 1);
  // the first `ownAttributes` are the engine's own.
  std::vector<std::string> attributeNames;
  size_t ownAttributes = 0;
  std::map<uint32_t, EcadEntityPtr> byId;

  EcadEntityPtr Find(uint32_t id) const;
};

// Reads the "ecad" member of a JSON document: the pages, their drawing and
// the entity model; PAN_ERR_BADFORMAT with why set on a fault.
int ReadJsonEcad(const nlohmann::json& ecad, LoadContext& ctx, Document& doc, std::string& why);

// Makes a 3D document the 3D view of a design's board: its page (a number
// from 1) becomes the design's PCB 3D view page in the design information,
// and the file information marks the document as a board besides a model.
void AddBoardModelDesign(Document& doc, const std::string& design, long page);

// The engine's answers for ECAD documents and the entity interfaces:
// PAN_CTLM_GETENTITYDEFINITIONS and PAN_CTLM_GETENTITYDATA with the
// program's interface objects, PAN_CTLM_GETENTITYINFO by identifier, the
// set attribute request and the 2D collision search. False when the message
// is none of these (the other handlers then answer it).
bool HandleEcadMessage(EngineWindow* w, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, int& error);

// The ECAD entities of the current page an entity set names, in page order.
std::vector<EcadEntityPtr> SetMembers(EngineWindow* w, IVecEntitySet& set);

// PAN_CTLM_DETECTCOLLISIONS with a 2D request: the pairs of the request's
// sets (or of its one set) lying within its search distance on a shared
// layer, each reported once with its smallest gap.
int DetectCollisions(EngineWindow* w, IVec2DCollisionDetectionRequest& request);
// PAN_CTLM_GETMINIMUMDISTANCE w 1: the smallest distance between two sets.
int MinimumDistance2D(EngineWindow* w, ::CVec2DEntityMinimumDistance& request);

// PAN_CTLM_GETHITS with a 2D snap request, and the ECAD show requests of
// PAN_CTLM_SHOWENTITY (highlight, end a highlight, end all, bring into sight).
bool HandleEcadHitMessage(EngineWindow* w, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, int& error);

}  // namespace ctlbase::ecad
