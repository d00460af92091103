// Model-tree, section-plane, transform, entity-data and show requests of the
// engine window: message numbers and the records they carry. The records
// stay in the process; entity references travel as typed values holding a
// PAN_EntityRef (identifier, engine handle).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <boost/any.hpp>
#include <boost/shared_ptr.hpp>

#include "ctlbase/panquery.h"
#include "viewcore/vecentity.h"

class CPanTreeInfo;
namespace zeph {
class CPanConfigurationNode;
class CPanConfigurationSet;
}  // namespace zeph

#define PAN_CTLM_GETMODELTREE (WM_USER + 96)          // 1120
#define PAN_CTLM_SETCAMERA (WM_USER + 98)             // 1122
#define PAN_CTLM_GETCAMERA (WM_USER + 99)             // 1123
#define PAN_CTLM_GETDISPLAYITEMS (WM_USER + 100)      // 1124
#define PAN_CTLM_SETDISPLAYITEM (WM_USER + 101)       // 1125
#define PAN_CTLM_GETENTITYDATA (WM_USER + 112)        // 1136
#define PAN_CTLM_GETENTITYDEFINITIONS (WM_USER + 113) // 1137
#define PAN_CTLM_GETSECTIONCURVES (WM_USER + 108)     // 1132
#define PAN_CTLM_GET3DCONFIGURATION (WM_USER + 125)   // 1149
#define PAN_CTLM_SETCONFIGURATION (WM_USER + 126)     // 1150
#ifndef PAN_CTLM_DETECTCOLLISIONS
#define PAN_CTLM_DETECTCOLLISIONS (WM_USER + 93)      // 1117
#endif

// PAN_CTLM_GETMODELTREE (w 0): the engine fills pInfo (its children are
// replaced) with one node of type DOLV3D_ENTITY_TYPE_PAGE named after the
// model, below which the assemblies, parts and bodies hang in order; each
// node has its id, name, group (bodies of one mesh share the id of the
// first), its placement in the parent and in the world. pNodes, when given,
// receives the references of those nodes in the same order (depth first).
struct PAN_CtlModelTreeRequest {
  CPanTreeInfo* pInfo = nullptr;
  std::vector<PAN_EntityRef>* pNodes = nullptr;
  int32_t nMode = 0;  // 0 the whole tree; 2 the form of the identical-part search (the same tree)
};

// PAN_CTLM_GET3DCONFIGURATION (w 0, l a boost::shared_ptr<zeph::
// CPanConfigurationSet>*): the model's configurations (solidlib/panconfig.h),
// null when the model has none. PAN_CTLM_SETCONFIGURATION (w 0, l this
// record): the configuration is applied to the window's model: the nodes it
// names are shown, hidden or placed as it says, and the PMI annotations of
// that configuration are shown while those of every other configuration are
// hidden (annotations of no configuration stay as they are). The highlight
// fields are those of the caller's selection (-1, 0 and -1 when not set).
struct PAN_CtlConfigurationActivation {
  boost::shared_ptr<zeph::CPanConfigurationNode> configuration;
  int32_t nHighlightColor = -1;
  int32_t nHighlightStyle = 0;
  int32_t nValue = -1;
};

// Section planes of model nodes (72 bytes): a point of the plane and its
// normal; the cut keeps the side the normal points away from.
#define PAN_SECTION_LEAVE 0     // nState: keep the plane's state
#define PAN_SECTION_REMOVE 1
#define PAN_SECTION_DISABLED 2
#define PAN_SECTION_ENABLED 3
#define PAN_SECTION_REVERSED 0x1   // nFlags: display flags of the plane
#define PAN_SECTION_EDGESONLY 0x2
#define PAN_SECTION_CUT 0x4
#define PAN_SECTION_BOTHSIDES 0x8
#define PAN_SECTION_ALL 0x10       // the state applies to every plane of the node
#define PAN_SECTION_SHADED 0x20
// PAN_CTLM_SETCAMERA / PAN_CTLM_GETCAMERA (w 0): the 3D view's camera in
// model coordinates. The up direction must not lie along the line of sight.
struct PAN_CtlCamera {
  tagPAN_Point position;  // 0 the eye
  tagPAN_Point target;    // 24
  tagPAN_Point up;        // 48
};
static_assert(sizeof(PAN_CtlCamera) == 72);

struct PAN_CtlDisplayItem {
  uint32_t nID;            // 0 the node (0: the whole model)
  uint32_t nReserved;      // 4
  tagPAN_Point point;      // 8 a point of the plane
  tagPAN_Point normal;     // 32
  int32_t nState;          // 56 PAN_SECTION_ state
  int32_t nFlags;          // 60 display flags
  uint32_t dwStateFlags;   // 64 the engine's: 1 while the plane cuts
  uint32_t nReserved2;     // 68
};
static_assert(sizeof(PAN_CtlDisplayItem) == 72);

// PAN_CTLM_GETDISPLAYITEMS (w 0): the planes of node nID; with bSubtree
// those of the nodes below it too; with bOwners the node of each plane
// (a reference) in entities. The answer is the number of planes.
// PAN_CTLM_SETDISPLAYITEM (w 0, l a PAN_CtlDisplayItem): with
// PAN_SECTION_ALL the state goes to every plane of the node; else the plane
// with the same point and normal takes the state and the flags, and a new
// plane is added (enabled unless the state says otherwise).
struct PAN_CtlDisplayItems {
  uint32_t nID = 0;
  int32_t bSubtree = 0;
  int32_t bOwners = 0;
  std::vector<PAN_CtlDisplayItem> items;
  std::vector<boost::any> entities;
};

// PAN_CTLM_GETSECTIONCURVES (w 0): where the enabled section planes cut the
// visible bodies, as curve records in a movable global block (the caller
// frees it): node nID's bodies (0: the whole model) cut by the planes of the
// node, of the nodes above it and of those below it that hold them. The
// extents are those of the curves; no curves: count 0 and no block. The
// engine gives lines (type 1), one per cut triangle, in the colour of the
// body; cylinder and sphere faces give their exact curves instead: a
// circle (type 2: centre, radius) where the plane lies across z, else an
// ellipse (type 3: centre, major-axis end relative to it, normal, minor to
// major ratio, start and end parameter in radians), an elliptic arc where
// an oblique cut of a cylinder meets its end caps.
#define PAN_SECTIONCURVE_LINE 1
#define PAN_SECTIONCURVE_CIRCLE 2
#define PAN_SECTIONCURVE_ELLIPSE 3
#define PAN_SECTIONCURVE_ARC 4
#define PAN_SECTIONCURVE_POLYLINE 5
#define PAN_SECTIONCURVE_SPLINE 6
struct PAN_CtlSectionCurve {
  int32_t nType;           // 0 PAN_SECTIONCURVE_
  uint32_t crColor;        // 4 colour reference
  uint8_t reserved[24];    // 8: the engine's; 8-11 the id of the body cut
  uint8_t data[112];       // 32 the curve's values by type (a line: start, end as 3 doubles each)
};
static_assert(sizeof(PAN_CtlSectionCurve) == 144);
struct PAN_CtlSectionCurves {
  int32_t nID = 0;
  HGLOBAL hCurves = nullptr;  // result
  int32_t nCurves = 0;        // result
  int32_t nReserved = 0;
  tagPAN_Point extMin{}, extMax{};  // result
};

// Sub-codes of PAN_CTLM_GETTRANSFORM and PAN_CTLM_SETTRANSFORM beside
// PAN_TRANSFORM_VIEW. The request's pEntity, when not null, points to a
// boost::any holding the node's reference (null: the whole model).
#define PAN_TRANSFORM_MODEL 1      // the transform of the whole model
#define PAN_TRANSFORM_COMPLETE 2   // the node's placement in the world (read only)
#define PAN_TRANSFORM_USER 4       // the node's user transform, applied after its own placement

// PAN_CTLM_GETENTITYDEFINITIONS (w 0) takes an IVecEntityDefinitions
// (viewcore/vecentity.h). This receiver lists the entity types of the
// document shown with the names of the attributes their entities carry; the
// answer is then the count.
struct PAN_CtlEntityDefinition {
  std::string typeName;
  uint32_t dwFlags = 0;
  std::vector<std::string> attributes;
};
struct PAN_CtlEntityDefinitions : public IVecEntityDefinitions {
  std::vector<PAN_CtlEntityDefinition> definitions;

  int GetVersion() override { return -1; }
  bool BeginDefinitions(int, int) override { return true; }
  // Keeps the type with the NAME fields of its schema.
  bool AddDefinition(const std::string& typeName, const std::string&, const std::string& schema,
                     const IPanAttributeRegistry&) override {
    PAN_CtlEntityDefinition d;
    d.typeName = typeName;
    size_t at = 0;
    while ((at = schema.find("NAME=", at)) != std::string::npos) {
      if (at == 0 || schema[at - 1] == ';' || schema[at - 1] == ',') {
        size_t end = schema.find_first_of(",;", at);
        d.attributes.push_back(schema.substr(at + 5, end == std::string::npos ? end : end - at - 5));
      }
      at += 5;
    }
    definitions.push_back(std::move(d));
    return true;
  }
};

// PAN_CTLM_GETENTITYDATA (w 1) takes an IVecEnumEntities (viewcore/
// vecentity.h). This enumerator collects the identifiers of the entities of
// a type, or of those that carry an attribute (whose value as text equals
// `value` when that is not empty); the answer is then the count.
#define PAN_ENTITYDATA_BYTYPE 1
#define PAN_ENTITYDATA_BYATTRIBUTE 2
struct PAN_CtlEntityData : public IVecEnumEntities {
  int32_t nKind = PAN_ENTITYDATA_BYTYPE;
  std::string type;
  std::string attribute;
  std::string value;
  bool bFirstOnly = false;
  std::vector<boost::any> result;

  int GetTypeCount() override { return nKind == PAN_ENTITYDATA_BYTYPE ? 1 : -1; }
  bool GetType(int index, std::string& out) override {
    out = type;
    return index == 0;
  }
  int GetFilterCount(const std::string&) override { return -1; }
  bool GetFilter(int, const std::string&, boost::any&) override { return false; }
  bool AddEntity(IVecEntityPtr entity) override {
    if (!entity) return true;
    if (nKind != PAN_ENTITYDATA_BYTYPE) {
      boost::any v;
      if (!entity->GetAttribute(attribute, v) || (!value.empty() && PanAny::ToString(v) != value)) return true;
    }
    result.push_back(entity->GetId());
    return !bFirstOnly;
  }
};

// PAN_CTLM_SHOWENTITY (w 1): what to do with one entity (PAN_SHOW_*,
// ctlbase/panshow.h) on a page (0: the current one); nValues: style, entity
// class, class parameter, colour (COLORREF, -1 the engine's).
struct PAN_CtlShowEntityRef {
  boost::any entity;
  int32_t nPage = 0;
  int16_t nAction = 0;
  int32_t nValues[4]{};
};
