// Entity and 3D model queries of the engine window: message numbers, the
// sub-codes of PAN_CTLM_GETENTITYINFO and the request records. The records
// stay in the process; entity references travel as typed values holding a
// PAN_EntityRef (identifier, engine handle).
#pragma once

#include <cstdint>
#include <utility>
#include <string>
#include <vector>

#include <boost/any.hpp>

#include "ctlbase/panmsgs.h"
#include "ctlbase/panrecords.h"
#include "viewcore/pangeom.h"

typedef std::pair<unsigned long, const void*> PAN_EntityRef;

#define PAN_CTLM_GETMASSPROPERTIES (WM_USER + 97)     // 1121
#define PAN_CTLM_GETENTITYINFO (WM_USER + 111)        // 1135
#define PAN_CTLM_HEAL (WM_USER + 115)                 // 1139

// Sub-codes of PAN_CTLM_GETENTITYINFO (w).
#define PAN_ENTITYINFO_KIND 1       // PAN_CtlEntityInfo: kind (model3d::NodeKind) and child count
#define PAN_ENTITYINFO_BBOX 2       // a CVecEntityBBoxRange or CVecEntityBBoxOrientedRange
#define PAN_ENTITYINFO_RELATED 3    // PAN_CtlRelatedEntity
#define PAN_ENTITYINFO_LIST 4       // PAN_CtlEntityList
#define PAN_ENTITYINFO_MEASURE 5    // PAN_CtlEntityMeasure
#define PAN_ENTITYINFO_POINTS 6     // PAN_CtlEntityPoints
#define PAN_ENTITYINFO_GEOMETRY 10  // PAN_CtlEntityGeometry (7 is PAN_ENTITYINFO_BYID of viewcore/vecentity.h)
#define PAN_ENTITYINFO_RAYHIT 8     // PAN_CtlRayHit
#define PAN_ENTITYINFO_NEAREST 9    // PAN_CtlNearestPoint

// Sub-code 1: the entity's kind and the number of its children.
struct PAN_CtlEntityInfo {
  boost::any entity;
  int32_t nKind = 0;
  int32_t nChildren = 0;
};

// Sub-code 2: bounding boxes. The engine fills the range of the object it is
// given.
class CVecEntityBBox {
 public:
  CVecEntityBBox() = default;
  explicit CVecEntityBBox(boost::any e, uint32_t flags = 0) : entity(std::move(e)), dwFlags(flags) {}
  virtual ~CVecEntityBBox() = default;
  boost::any entity;
  uint32_t dwFlags = 0;
};

// Axis-aligned box in model coordinates (empty without geometry); with
// PAN_BBOX_UNTRANSFORMED in the flags, in the entity's own coordinates.
#define PAN_BBOX_UNTRANSFORMED 0x1
class CVecEntityBBoxRange : public CVecEntityBBox {
 public:
  using CVecEntityBBox::CVecEntityBBox;
  CPanRange range;
};

// A box along three orthogonal unit axes: low and high are coordinates along
// the axes (a point p is inside when low.x <= p . xAxis <= high.x, ...).
struct CPanOrientedRange {
  tagPAN_Point low;
  tagPAN_Point high;
  tagPAN_Point xAxis;
  tagPAN_Point yAxis;
  tagPAN_Point zAxis;
};
static_assert(sizeof(CPanOrientedRange) == 120);

class CVecEntityBBoxOrientedRange : public CVecEntityBBox {
 public:
  using CVecEntityBBox::CVecEntityBBox;
  CPanOrientedRange range{};
};

// Sub-code 3: a related entity. nParam: 0 parent, 1 first child, 2 next
// sibling, 3 previous sibling, 4 the body a face, edge or vertex belongs to,
// 5 the part above it, 6 the child named by pParam (UTF-8 text). The result
// stays empty when there is none.
#define PAN_RELATED_PARENT 0
#define PAN_RELATED_FIRSTCHILD 1
#define PAN_RELATED_NEXT 2
#define PAN_RELATED_PREVIOUS 3
#define PAN_RELATED_BODY 4
#define PAN_RELATED_PART 5
#define PAN_RELATED_CHILDNAMED 6
struct PAN_CtlRelatedEntity {
  boost::any entity;
  int32_t nParam = 0;
  const void* pParam = nullptr;
  boost::any result;
};

// Sub-code 4: the entity's children (flag bit 0: its whole subtree, depth
// first); nParam non-zero keeps only entities of that kind.
#define PAN_ENTITYLIST_SUBTREE 0x1
struct PAN_CtlEntityList {
  boost::any entity;
  uint32_t dwFlags = 0;
  int32_t nParam = 0;
  std::vector<boost::any> result;
};

// Sub-code 5: length of the edges, area of the faces and volume of the
// bodies under the entity; nStatus as the mass properties'.
struct PAN_CtlEntityMeasure {
  boost::any entity;
  double dLength = 0;
  double dArea = 0;
  double dVolume = 0;
  int32_t nStatus = 0;
};

// Sub-code 6: points of the entity. A vertex: 1, its point. An edge: 3, its
// start, its end and the point halfway along it. A face: 3, the centroid of
// its area, its mean unit normal and the point of the face nearest that
// centroid. Others: 1, their centroid.
struct PAN_CtlEntityPoints {
  boost::any entity;
  int32_t nValue = 0;
  tagPAN_Point points[3]{};
};

// Sub-code 10: the exact shape of a vertex, an edge or a face in model
// coordinates, as a PanGeomShape (viewcore/pangeometry.h) with its origin,
// unit direction and radius: a vertex's point, a straight edge's line, a
// circle edge, and the plane, cylinder, cone or sphere of a primitive's
// face. nShape stays 0 where the engine knows no exact shape (faces of a
// mesh, curved polylines). dwShapes carries the caller's shape flags.
struct PAN_CtlEntityGeometry {
  boost::any entity;
  uint32_t dwShapes = 0;
  int32_t nShape = 0;
  tagPAN_Point origin{};
  tagPAN_Point direction{};
  double dRadius = 0;
};

// Sub-code 8: the first face a ray meets (origin + t * direction, t >= 0) in
// the entity's geometry (empty entity: the whole model). The answer is 1 on
// a hit.
struct PAN_CtlRayHit {
  boost::any entity;
  tagPAN_Point origin{};
  tagPAN_Point direction{};
  boost::any result;  // the face (or body without faces) hit
  tagPAN_Point point{};
  double dT = 0;
};

// Sub-code 9: the point of the entity's geometry nearest a point.
struct PAN_CtlNearestPoint {
  boost::any entity;
  tagPAN_Point point{};
  tagPAN_Point nearest{};
  double dDistance = 0;
};

// PAN_CTLM_GETMASSPROPERTIES (w 0): mass properties of the entities together
// (none: the whole model). dParam1 > 0 replaces the model's densities.
// Status bits PAN_MASS_*.
#define PAN_MASS_OPEN 1          // some geometry encloses no volume (volume and mass count only closed bodies)
#define PAN_MASS_NONMANIFOLD 2   // edges used by three or more triangles
#define PAN_MASS_DEGENERATE 4    // triangles without three distinct points were left out
#define PAN_MASS_REORIENTED 8    // triangles facing against their shell were turned
#define PAN_MASS_EMPTY 16        // no geometry
struct PAN_CtlMassProperties {
  std::vector<boost::any> entities;
  int32_t nMode = 0;
  double dParam1 = 0;
  int32_t nValue1 = 0;
  int32_t nValue2 = 0;
  double dParam2 = 0;
  // Results.
  double dVolume = 0;
  double dArea = 0;
  double dMass = 0;
  double dDensity = 0;
  tagPAN_Point centroid{};       // of the mass (of the area without volume)
  tagPAN_Point areaCentroid{};
  tagPAN_Point axes[3]{};        // principal axes of inertia, smallest moment first
  double inertia[3][3]{};        // about the centroid
  int32_t nStatus = 0;
  // The request form (nRequest not 0: the properties asked for, PAN_MASSPROP_*):
  // dParam1 is the density, above 0 for the bodies without one of their
  // own, below 0 (negated) for every body; a body's own density (kilograms
  // per cubic model unit) is then taken in the mass unit nValue1 (the
  // engine's mass codes; the density's length unit nValue2 is the model's).
  // dParam2 is the accuracy (0.7 to 1.0), which exact integration does not
  // need. The answer adds the principal moments (in the order of the axes),
  // the inertia tensor about the origin (row by row; off the diagonal the
  // product integrals such as the integral of x y dm, positive) and the
  // properties computed (PAN_MASSPROP_FAILED when nothing could be).
  uint32_t nRequest = 0;
  double moments[3]{};
  double tensorOrigin[3][3]{};
  uint32_t nComputed = 0;
};
#define PAN_MASSPROP_VOLUME 0x01
#define PAN_MASSPROP_MASS 0x02
#define PAN_MASSPROP_AREA 0x04
#define PAN_MASSPROP_CENTER 0x08
#define PAN_MASSPROP_MOMENTS 0x10
#define PAN_MASSPROP_LENGTH 0x20
#define PAN_MASSPROP_TENSOR 0x40
#define PAN_MASSPROP_FAILED 0x1000

// PAN_CTLM_GETMINIMUMDISTANCE (w 0): the smallest distance between the
// surfaces of two sets of entities; with PAN_DISTANCE_SOLIDS in nMode,
// geometry inside a closed body of the other set is 0 away from it. nMode
// comes back as the result code (0 found, else the PAN_ERR_ code of the
// message). An entity reference whose second member is the id of a face,
// edge or vertex below its entity measures that sub-entity alone.
#define PAN_DISTANCE_SOLIDS 0x1
struct PAN_CtlDistanceEntity {
  boost::any entity;
  int32_t nValue = 0;  // carried along
};
struct PAN_CtlMinimumDistance {
  std::vector<PAN_CtlDistanceEntity> first;
  std::vector<PAN_CtlDistanceEntity> second;
  int32_t nMode = 0;
  // Results: the nearest item of each set, the nearest points, the distance.
  PAN_CtlDistanceEntity nearestFirst;
  PAN_CtlDistanceEntity nearestSecond;
  tagPAN_Point pointFirst{};
  tagPAN_Point pointSecond{};
  double dDistance = 0;
};

// PAN_CTLM_HEAL (w 0): mends the meshes of the bodies under the entities
// (none: every body). nValue1 selects the steps (PAN_HEAL_*; 0 all of them).
// The result lists the bodies that changed; dResults: points joined,
// degenerate triangles removed, duplicate triangles removed, triangles
// turned, holes filled, open edges left, non-manifold edges left, bodies
// changed, the volume and the area of the bodies afterwards.
#define PAN_HEAL_JOIN 0x1         // join points closer than a billionth of the model's size
#define PAN_HEAL_DEGENERATE 0x2   // remove triangles without area
#define PAN_HEAL_DUPLICATES 0x4   // remove repeated triangles (and pairs back to back)
#define PAN_HEAL_ORIENT 0x8       // turn triangles to agree with their shell, shells outward
#define PAN_HEAL_HOLES 0x10       // close the holes of open shells
//
// With PAN_HEAL_CHECK in nValue1 nothing is mended: the bodies are checked
// for the kinds of nKinds (PAN_HEALCHECK_*); result lists the faulty
// vertices, then the open edges, then the non-manifold edges, then the
// faces, and nCounts[0], [1], [2] and [5] count them ([3], [4] stay 0).
// A report line per body goes to strOutput when it is not empty. The
// progress callback is asked before each body (done, total, context); a
// nonzero answer stops the check without a result or report.
#define PAN_HEAL_CHECK 0x40
#define PAN_HEALCHECK_VERTICES 0x40
#define PAN_HEALCHECK_EDGES 0x20
#define PAN_HEALCHECK_FACES 0x4
typedef int (*PAN_HealProgressProc)(int32_t done, int32_t total, void* context);
struct PAN_CtlHeal {
  int32_t nValue1 = 0;
  int32_t nValue2 = 0;
  std::vector<boost::any> entities;
  int32_t nParam[3]{};
  std::vector<boost::any> result;
  double dResults[10]{};
  int32_t nKinds = 0;
  int32_t nCounts[20]{};
  std::string strOutput;
  PAN_HealProgressProc pfnProgress = nullptr;
  void* pContext = nullptr;
};
