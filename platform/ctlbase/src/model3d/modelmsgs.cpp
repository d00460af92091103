// The engine's answers to the model-tree, section-plane, node-transform,
// entity-data and show requests of a window: what the window's own model
// and its highlights and planes say; the nodes of a model and the entities
// of a 2D page as entity objects.
#include "model3d/brep.h"
#include "model3d/geometry.h"
#include "model3d/modelmsgs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>

#include <boost/make_shared.hpp>

#include "attrs/entityattrs.h"
#include "ctlbase/model3d.h"
#include "ctlbase/pandesign.h"
#include "ctlbase/panmodel.h"
#include "ctlbase/panshow.h"
#include "engine.h"
#include "model3d/modeldoc.h"
#include "model3d/partdata.h"
#include "model3d/vec.h"
#include "select/selection.h"
#include "solidlib/panconfig.h"
#include "solidlib/pantreeinfo.h"
#include "viewcore/pan2dgeom.h"
#include "viewcore/panstorage.h"
#include "viewcore/vecentity.h"
#include "viewcore/attribkeys.h"
#include "viewcore/attribtypes.h"
#include "viewcore/entitytypes.h"
#include "win32/utf8.h"

namespace ctlbase::model3d {
namespace {

// Answers the model messages sent to an engine window and presents tree nodes and 2D page entities
// as entity objects. HandleModelViewMessage is the entry: the camera and light handlers see a
// message first, then the argument, document and model are checked, and a helper does the work and
// returns an error code. Queries read the model the document holds, which others may share; the
// node changes made here go through OwnModel, which clones a shared model, so nodes must then be
// found again by id. Highlights, section planes and kept attributes belong to the window, stored
// by node id, with 0 for the root.
const char* TypeName(NodeKind k) {
  switch (k) {
    case NodeKind::Assembly: return DOLV3D_ENTITY_TYPE_ASSEMBLY;
    case NodeKind::Part: return DOLV3D_ENTITY_TYPE_PART;
    case NodeKind::Body: return DOLV3D_ENTITY_TYPE_BODY;
    case NodeKind::Face: return DOLV3D_ENTITY_TYPE_FACE;
    case NodeKind::Edge: return DOLV3D_ENTITY_TYPE_EDGE;
    case NodeKind::Vertex: return DOLV3D_ENTITY_TYPE_VERTEX;
    default: return DOLV3D_ENTITY_TYPE_PAGE;
  }
}

// A PMI annotation reports its own PMI type.
const char* TypeName(const Node& n) { return n.kind == NodeKind::Pmi ? n.pmiType.c_str() : TypeName(n.kind); }

// The handle is the node's address in this very model. After a clone the reference still resolves
// through its id, which Find tries first.
boost::any RefTo(const Node& n) { return PAN_EntityRef(n.kind == NodeKind::Model ? 0 : n.id, &n); }

}  // namespace

// any_cast matches the exact type, so both forms of the pair are tried. `error` is written on
// failure alone; the caller sets it beforehand.
Node* Resolve(Model& model, const boost::any& ref, int& error) {
  unsigned long id = 0;
  const void* handle = nullptr;
  if (const auto* r = boost::any_cast<PAN_EntityRef>(&ref)) {
    id = r->first, handle = r->second;
  } else if (const auto* r2 = boost::any_cast<std::pair<unsigned long, void*>>(&ref)) {
    id = r2->first, handle = r2->second;
  } else {
    error = PAN_ERR_BADPARAM;
    return nullptr;
  }
  Node* n = model.Find(id, handle);
  if (!n) error = PAN_ERR_NOTAVAILABLE;
  return n;
}

namespace {

void Redraw(EngineWindow* w) { RedrawModel(w); }

}  // namespace

// False means the node has no such attribute, and `value` is then untouched. The fixed keys are
// decided first and return either way, so a file property with the name of a fixed key cannot
// stand in for it.
bool NodeOwnAttribute(const Node& n, const std::string& key, boost::any& value) {
  if (key == DOLV_ATTRIB_LAYER_ID) {
    // The index of its layer in the model page's layer table.
    const uint32_t layer = n.LayerId();
    if (!layer) return false;
    // Layer ids count from 1 and 0 means none, so layer 3 answers index 2. The cast matters: a
    // reader's any_cast has to name exactly this type.
    value = static_cast<unsigned long>(layer - 1);
    return true;
  }
  if (key == PMI_ATTRIB_CONFIGURATION) {
    if (n.kind != NodeKind::Pmi || n.configuration.empty()) return false;
    value = n.configuration;
    return true;
  }
  if (key == DOLV_ATTRIB_HYPERLINK) {
    if (n.linkTargets.empty()) return false;
    CPanAttribList fields;
    fields.emplace_back(DOLV_ATTRIB_FIELD_TARGETS, n.linkTargets);
    fields.emplace_back(DOLV_ATTRIB_FIELD_DESCRIPTIONS, n.linkDescriptions);
    value = fields;
    return true;
  }
  if (key == DOLV_ATTRIB_CUSTOM_ATTRIBUTES) {
    // The file properties are the node's user-defined attributes.
    if (n.fileProperties.empty()) return false;
    CPanAttribCustomAttributes custom;
    for (const auto& [name, text] : n.fileProperties) custom.Set(name, text);
    value = custom;
    return true;
  }
  if (key == DOLV_ATTRIB_FILE_PROPERTIES) {
    if (n.fileProperties.empty()) return false;
    CPanAttribList props;
    for (const auto& [name, text] : n.fileProperties) props.emplace_back(name, text);
    value = props;
    return true;
  }
  // Each file property is also an attribute of its own name.
  for (const auto& [name, text] : n.fileProperties)
    if (name == key) {
      value = text;
      return true;
    }
  return false;
}

namespace {

// ---- Model tree ---------------------------------------------------------------

// Tree flag of a node that a design import added.
constexpr uint32_t kTreeImported = 0x10000000;

// Nodes the model tree shows: assemblies, parts, bodies and annotations.
bool InTree(const Node& n) {
  return n.kind == NodeKind::Assembly || n.kind == NodeKind::Part || n.kind == NodeKind::Body ||
         n.kind == NodeKind::Pmi;
}

uint32_t TreeFlags(const Node& n) { return n.treeFlags | (n.imported ? kTreeImported : 0); }

// A node the tree does not show is skipped with everything below it. `refs` gets its entries in
// the same parent-first order as the tree records.
void AddTree(const Model& model, const Node& n, CPanTreeInfo& into, std::vector<PAN_EntityRef>* refs) {
  for (const auto& c : n.children) {
    if (!InTree(*c)) continue;
    auto* t = new CPanTreeInfo(c->name, c->id, TypeName(*c));
    t->SetTransform(c->Placement());
    t->SetCompleteTransform(c->World());
    t->SetFlags(TreeFlags(*c));
    t->SetGroupID(model.GroupOf(*c));
    into.Add(t);
    if (refs) refs->emplace_back(c->id, c.get());
    AddTree(model, *c, *t, refs);
  }
}

// The model's page heads the tree with id 0 and has no entry in pNodes, so that list starts with
// the first node below it.
int ModelTree(Model& model, PAN_CtlModelTreeRequest& r) {
  if (!r.pInfo) return PAN_ERR_BADPARAM;
  r.pInfo->Clear();
  if (r.pNodes) r.pNodes->clear();
  auto* page = new CPanTreeInfo(model.name, 0, DOLV3D_ENTITY_TYPE_PAGE);
  page->SetTransform(model.Root().Placement());
  page->SetCompleteTransform(model.Root().World());
  r.pInfo->Add(page);
  AddTree(model, model.Root(), *page, r.pNodes);
  return PAN_ERR_NONE;
}

// PAN_CTLM_GETMODELTREE w 1: the tree data of the entity's subtree (the
// entity first, 0: the nodes below the model's page) as MODELDATA.md gives it.
// Only that subtree is walked.
int TreeData(Model& model, const PAN_CtlTreeDataRequest& r) {
  if (!r.pStorage) return PAN_ERR_BADPARAM;
  // Gathered before anything is written, because the count goes into the storage ahead of the
  // nodes.
  std::vector<const Node*> nodes;
  auto walk = [&](auto& self, const Node& n) -> void {
    nodes.push_back(&n);
    for (const auto& c : n.children)
      if (InTree(*c)) self(self, *c);
  };
  if (r.nEntity == 0) {
    for (const auto& c : model.Root().children)
      if (InTree(*c)) walk(walk, *c);
  } else {
    // An id that is not found leaves the loop below without a step and ends in the same error as a
    // node the tree hides.
    const Node* at = model.Find(r.nEntity, nullptr);
    // The tree holds the node when it and everything above it are shown there.
    for (const Node* up = at; up && up->kind != NodeKind::Model; up = up->parent)
      if (!InTree(*up)) at = nullptr;
    if (!at || at->kind == NodeKind::Model) return PAN_ERR_NOTAVAILABLE;
    walk(walk, *at);
  }
  CPanStorage& s = *r.pStorage;
  s.WriteLong(int32_t(nodes.size()));
  for (const Node* n : nodes) {
    s.WriteLong(int32_t(n->id));
    // A parent of 0 stands for the model's page. The first node of a requested subtree still names
    // its real parent, which is then not among the records written.
    s.WriteLong(int32_t(n->parent && n->parent->kind != NodeKind::Model ? n->parent->id : 0));
    s.WriteString(TypeName(*n));
    s.WriteString(n->name);
    s.WriteLong(int32_t(model.GroupOf(*n)));
    s.WriteLong(int32_t(TreeFlags(*n)));
    for (const auto& row : n->Placement().m)
      for (double v : row) s.Write(v);
    s.WriteLong(int32_t(n->color));
    s.WriteByte(n->visible ? 1 : 0);
  }
  // The storage is asked once, after the last write, so a failure at an earlier value is reported
  // here too.
  return s.HasFailed() ? PAN_ERR_BADPARAM : PAN_ERR_NONE;
}

// ---- Section planes -------------------------------------------------------------

bool SamePlane(const PAN_CtlDisplayItem& a, const PAN_CtlDisplayItem& b) {
  // Compared exactly and without normalising: the normals (0,0,1) and (0,0,2) through one point
  // count as two planes. To address a plane a caller has to send back the point and normal it was
  // stored with.
  return a.point.x == b.point.x && a.point.y == b.point.y && a.point.z == b.point.z && a.normal.x == b.normal.x &&
         a.normal.y == b.normal.y && a.normal.z == b.normal.z;
}

// With bOwners, `entities` runs parallel to `items`: a node with three planes is listed three
// times.
void CollectPlanes(EngineWindow* w, const Node& n, bool subtree, PAN_CtlDisplayItems& r) {
  auto it = w->sections.find(n.id);
  if (it != w->sections.end())
    for (const auto& p : it->second) {
      r.items.push_back(p);
      if (r.bOwners) r.entities.push_back(RefTo(n));
    }
  if (subtree)
    for (const auto& c : n.children) CollectPlanes(w, *c, subtree, r);
}

// The records of the server's tree modifier: code 0x40 resets the node's
// planes (every one goes); the plane-setting flag 0x10 with state
// PAN_SECTION_LEAVE makes the record's plane the node's only one, shown with
// the other display flags of the code.
constexpr int32_t kSectionReset = 0x40;

// A record that holds nothing but its node: every plane of the node goes.
bool OnlyNode(const PAN_CtlDisplayItem& item) {
  // Compares bytes, so the sender must have zeroed the whole record, reserved fields included, for
  // it to count as empty.
  PAN_CtlDisplayItem empty{};
  empty.nID = item.nID;
  return std::memcmp(&item, &empty, sizeof item) == 0;
}

// The planes are kept in the window under the node's id and the model is only read, so no clone of
// a shared model is needed here.
int SetPlane(EngineWindow* w, Model& model, const PAN_CtlDisplayItem& item) {
  Node* n = model.Find(item.nID, nullptr);
  if (!n) return PAN_ERR_NOTAVAILABLE;
  if (item.nState < PAN_SECTION_LEAVE || item.nState > PAN_SECTION_ENABLED) return PAN_ERR_BADPARAM;
  auto& planes = w->sections[n->id];
  // Tested before the other branches: a reset wins over whatever plane the same record carries.
  if ((item.nFlags & kSectionReset) || OnlyNode(item)) {
    planes.clear();
  } else if ((item.nFlags & PAN_SECTION_ALL) && item.nState == PAN_SECTION_LEAVE) {
    Vec3 pt{item.point.x, item.point.y, item.point.z}, nv{item.normal.x, item.normal.y, item.normal.z};
    // A plane needs finite numbers and a normal with a direction; its length is free, since the
    // cut normalises it where that matters.
    if (!Finite(pt) || !Finite(nv) || Length(nv) == 0) return PAN_ERR_BADPARAM;
    PAN_CtlDisplayItem p = item;
    p.nID = n->kind == NodeKind::Model ? 0 : n->id;
    p.nReserved = p.nReserved2 = 0;
    p.nFlags = item.nFlags & ~PAN_SECTION_ALL;
    p.nState = PAN_SECTION_ENABLED;
    p.dwStateFlags = 1;
    // Replaces the whole list, so the planes the node had before are gone.
    planes.assign(1, p);
  }
  if (item.nFlags & kSectionReset || OnlyNode(item) ||
      ((item.nFlags & PAN_SECTION_ALL) && item.nState == PAN_SECTION_LEAVE)) {
    // A node without planes loses its map entry, so SectionCurves does not visit it.
    if (planes.empty()) w->sections.erase(n->id);
    InvalidateRect(w->hwnd, nullptr, FALSE);
    return PAN_ERR_NONE;
  }
  // A state of PAN_SECTION_LEAVE keeps what the plane had. dwStateFlags is worked out anew in each
  // case, so that it agrees with nState.
  auto apply = [&](PAN_CtlDisplayItem& p) {
    if (item.nState == PAN_SECTION_DISABLED) p.nState = PAN_SECTION_DISABLED;
    if (item.nState == PAN_SECTION_ENABLED) p.nState = PAN_SECTION_ENABLED;
    p.dwStateFlags = p.nState == PAN_SECTION_ENABLED ? 1 : 0;
  };
  // The flag together with PAN_SECTION_LEAVE has returned above; what is left removes, disables or
  // enables the node's planes together.
  if (item.nFlags & PAN_SECTION_ALL) {
    if (item.nState == PAN_SECTION_REMOVE) planes.clear();
    else for (auto& p : planes) apply(p);
  } else {
    Vec3 pt{item.point.x, item.point.y, item.point.z}, nv{item.normal.x, item.normal.y, item.normal.z};
    if (!Finite(pt) || !Finite(nv) || Length(nv) == 0) return PAN_ERR_BADPARAM;
    auto found = std::find_if(planes.begin(), planes.end(), [&](const auto& p) { return SamePlane(p, item); });
    if (item.nState == PAN_SECTION_REMOVE) {
      if (found == planes.end()) return PAN_ERR_NOTAVAILABLE;
      planes.erase(found);
    } else if (found != planes.end()) {
      // The geometry already matches exactly, so the flags and the state are the only things to
      // update.
      found->nFlags = item.nFlags;
      apply(*found);
    } else {
      PAN_CtlDisplayItem p = item;
      p.nID = n->kind == NodeKind::Model ? 0 : n->id;
      p.nReserved = p.nReserved2 = 0;
      // A plane not seen before is added even by PAN_SECTION_LEAVE, and then starts enabled.
      p.nState = item.nState == PAN_SECTION_DISABLED ? PAN_SECTION_DISABLED : PAN_SECTION_ENABLED;
      apply(p);
      planes.push_back(p);
    }
  }
  if (planes.empty()) w->sections.erase(n->id);
  InvalidateRect(w->hwnd, nullptr, FALSE);
  return PAN_ERR_NONE;
}

// ---- Transforms -------------------------------------------------------------------

// A placement the model can take: finite, affine (last column 0, 0, 0, 1)
// and not singular.
bool Placeable(const hmatrix& h) {
  for (const auto& row : h.m)
    for (double v : row)
      if (!std::isfinite(v)) return false;
  // Compared exactly: a last column that is off by rounding is refused.
  if (h.m[0][3] != 0 || h.m[1][3] != 0 || h.m[2][3] != 0 || h.m[3][3] != 1) return false;
  const auto& m = h.m;
  double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  double scale = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) scale = std::max(scale, std::fabs(m[i][j]));
  // The determinant grows with the cube of the scale, so the limit does too. A uniform scale of
  // 0.001 has determinant 1e-9 against a limit of 1e-21 and passes; scales of 1, 1 and 1e-13 give
  // 1e-13 against 1e-12 and are refused.
  return scale > 0 && std::fabs(det) > 1e-12 * scale * scale * scale;
}

// Relies on the caller having checked that the document has a model.
int Transform(EngineWindow* w, bool set, WPARAM sub, PAN_CtlTransform& r) {
  if (sub != PAN_TRANSFORM_MODEL && sub != PAN_TRANSFORM_COMPLETE && sub != PAN_TRANSFORM_USER)
    return PAN_ERR_BADPARAM;
  // The complete transform is composed from the node and its ancestors, so there is no single
  // value to store it in.
  if (set && sub == PAN_TRANSFORM_COMPLETE) return PAN_ERR_BADPARAM;
  Model* model = w->doc->model.get();
  int error = PAN_ERR_NONE;
  // The root serves PAN_TRANSFORM_MODEL, and the other kinds when no entity is given.
  const Node* n = &model->Root();
  if (sub != PAN_TRANSFORM_MODEL && r.pEntity) {
    n = Resolve(*model, *static_cast<const boost::any*>(r.pEntity), error);
    if (!n) return error;
  }
  // The model and user kinds both read the user transform alone, without the placement from the
  // file; the complete kind includes both, up to the root.
  if (!set) {
    (sub == PAN_TRANSFORM_COMPLETE ? n->World() : n->user).ToHMatrix(r.Matrix);
    return PAN_ERR_NONE;
  }
  if (!Placeable(r.Matrix)) return PAN_ERR_BADPARAM;
  // The window changes its own model; other windows keep theirs.
  uint32_t id = n->kind == NodeKind::Model ? 0 : n->id;
  // OwnModel may have put a clone in place of the model, and n then still points into the one
  // other holders see. The id finds the same node in the clone.
  Node* own = OwnModel(*w->doc).Find(id, nullptr);
  own->user = CPanTransform(r.Matrix);
  Redraw(w);
  return PAN_ERR_NONE;
}

// ---- Configurations -------------------------------------------------------------------

// The window's model as the configuration presents it: the nodes it names
// shown, hidden or placed, and only its own annotations among those that
// belong to a configuration.
int ActivateConfiguration(EngineWindow* w, const PAN_CtlConfigurationActivation& r) {
  const auto* c = dynamic_cast<const zeph::CPanConfiguration*>(r.configuration.get());
  if (!c) return PAN_ERR_BADPARAM;
  Model& own = OwnModel(*w->doc);
  for (const auto& m : c->m_modifiers) {
    // Modifiers for node 0, or for a node that has since been removed, are passed over and the
    // rest still apply.
    Node* n = m.node ? own.Find(m.node, nullptr) : nullptr;
    if (!n) continue;
    for (const auto& [key, value] : m.attributes)
      if (const auto* shown = boost::any_cast<bool>(&value); shown && key == DOLV_ATTRIB_VISIBLE) n->visible = *shown;
    hmatrix h;
    m.transform.ToHMatrix(h);
    // A transform the model cannot take is left out without an error, and the node keeps its
    // former user placement.
    if ((m.flags & zeph::PAN_CONFIGMOD_TRANSFORM) && Placeable(h)) n->user = m.transform;
  }
  // Runs after the modifiers, so for an annotation that belongs to a configuration the name
  // decides and a visibility set above is overwritten. Annotations without a configuration keep
  // theirs.
  auto annotations = [&](auto& self, Node& n) -> void {
    for (auto& child : n.children) {
      if (child->kind == NodeKind::Pmi && !child->configuration.empty())
        child->visible = child->configuration == c->GetName();
      self(self, *child);
    }
  };
  annotations(annotations, own.Root());
  Redraw(w);
  return PAN_ERR_NONE;
}

// ---- Section curves -------------------------------------------------------------------

bool Below(const Node* n, const Node* ancestor) {
  // A node counts as below itself, which SectionCurves needs for planes set on the target itself.
  for (; n; n = n->parent)
    if (n == ancestor) return true;
  return false;
}

// The first colour up the tree from a body (none: grey).
COLORREF BodyColor(const Node& body) {
  // 0xFFFFFFFF marks a node without a colour of its own; the mask cuts a found colour down to its
  // 24 colour bits.
  for (const Node* n = &body; n; n = n->parent)
    if (n->color != 0xFFFFFFFF) return n->color & 0xFFFFFF;
  return RGB(192, 192, 192);
}

// A curve of a section: a line (a to b), a circle (centre a, radius) or an
// ellipse or elliptic arc (centre a; major-axis end relative to it; normal;
// minor to major ratio; start and end parameter in radians).
struct SectionCurve {
  int32_t type = PAN_SECTIONCURVE_LINE;
  Vec3 a, b;
  COLORREF color = 0;
  uint32_t body = 0;
  double radius = 0;
  Vec3 major, normal;
  double ratio = 1, start = 0, end = 0;
};

constexpr double kFullTurn = 6.283185307179586;

// A zero vector comes back unchanged instead of being divided by its length.
Vec3 UnitOf(const Vec3& v) {
  const double l = Length(v);
  return l > 0 ? v * (1 / l) : v;
}

// A circle of centre c and radius r in the plane of unit normal n: a circle
// record where the plane lies across z (a circle's record has no normal),
// else an ellipse of ratio 1 that keeps its plane.
SectionCurve PlaneCircle(const Vec3& c, double r, const Vec3& n, COLORREF color, uint32_t body) {
  SectionCurve k;
  k.a = c, k.color = color, k.body = body, k.radius = r;
  if (std::fabs(std::fabs(n.z) - 1) <= 1e-12) {
    k.type = PAN_SECTIONCURVE_CIRCLE;
    return k;
  }
  // The second axis steps in when n lies close to x, where the first cross product would shrink
  // towards zero. For n = (1,0,0) the result is (0,0,1).
  const Vec3 across = UnitOf(std::fabs(n.x) < 0.9 ? Cross(n, Vec3{1, 0, 0}) : Cross(n, Vec3{0, 1, 0}));
  k.type = PAN_SECTIONCURVE_ELLIPSE;
  k.major = across * r;
  k.normal = n;
  k.ratio = 1;
  k.start = 0;
  k.end = kFullTurn;
  return k;
}

// Where a plane (point p, unit normal n) cuts the side of a cylinder (base
// centre, unit axis, radius, height, all in model coordinates): the exact
// circle or ellipse, or the arcs of it between the end caps. False when the
// plane runs along the axis, where the cut is straight lines.
bool CylinderCut(const Vec3& base, const Vec3& axis, double radius, double height, const Vec3& p, const Vec3& n,
                 COLORREF color, uint32_t body, std::vector<SectionCurve>& out) {
  // The cosine of the angle between the axis and the plane's normal: 0 when the plane runs along
  // the axis, 1 or -1 when it cuts straight across.
  const double along = Dot(axis, n);
  if (std::fabs(along) < 1e-9) return false;
  const double s0 = Dot(p - base, n) / along;  // where the axis meets the plane
  const Vec3 c = base + axis * s0;
  if (std::fabs(std::fabs(along) - 1) <= 1e-9) {
    // A plane beyond the caps adds no curve but still returns true: the cut is settled, and the
    // caller must not fall back to the facets.
    if (s0 > 0 && s0 < height) out.push_back(PlaneCircle(c, radius, n, color, body));
    return true;
  }
  // Points of the cut: c + r cos t (u - k axis) + r sin t v, at height
  // s0 - r k cos t along the axis.
  const Vec3 u = UnitOf(n - axis * along), v = Cross(axis, u);
  // The tangent of the angle between normal and axis. At 45 degrees k is 1, so the major axis is r
  // times 1.414 and the ratio 0.707, which gives the minor axis the cylinder's own radius.
  const double k = Dot(n, u) / along;
  const Vec3 major = (u - axis * k) * radius;
  SectionCurve e;
  e.type = PAN_SECTIONCURVE_ELLIPSE;
  e.a = c, e.color = color, e.body = body, e.major = major;
  // Built so that normal x major points along v. AddToBox rebuilds the minor axis that way, so the
  // parameter t runs in the same sense in both places.
  e.normal = Cross(UnitOf(major), v);
  e.ratio = 1 / std::sqrt(1 + k * k);
  // The part between the caps: s0 - height < r k cos t < s0.
  const double q = radius * k;
  double lo = (s0 - height) / q, hi = s0 / q;
  // Dividing by a negative q turns the inequality round.
  if (q < 0) std::swap(lo, hi);
  // Clamped to the range of the cosine. An unclamped side means that cap cuts the ellipse; a
  // clamped one means it does not reach it.
  lo = std::max(lo, -1.0), hi = std::min(hi, 1.0);
  if (lo >= hi) return true;
  // acos falls as its argument rises, so the upper bound gives the first angle. With r = 1, k = 1,
  // height 10 and s0 = 0.5 the bounds are -1 and 0.5, and the angles 1.047 and pi.
  const double first = std::acos(hi), last = std::acos(lo);  // 0 <= first < last <= pi
  auto arc = [&](double from, double to) {
    e.start = from, e.end = to;
    out.push_back(e);
  };
  // These comparisons with the limits work because a clamped bound is exactly 1 or -1. The cosine
  // is the same at t and at a full turn minus t, so each part found between 0 and pi has a mirror
  // image.
  if (first <= 0 && last >= M_PI) {
    arc(0, kFullTurn);
  } else if (first <= 0) {
    // Here the start is greater than the end, and the arc runs on past the full turn: with last =
    // 1 it goes from 5.283 through 0 to 1.
    arc(kFullTurn - last, last);  // through t = 0
  } else if (last >= M_PI) {
    arc(first, kFullTurn - first);  // through t = pi
  } else {
    // Both caps cut the ellipse, which leaves two separate arcs, one on each side.
    arc(first, last);
    arc(kFullTurn - last, kFullTurn - first);
  }
  return true;
}

// Where a plane cuts a sphere: its circle.
bool SphereCut(const Vec3& centre, double radius, const Vec3& p, const Vec3& n, COLORREF color, uint32_t body,
               std::vector<SectionCurve>& out) {
  // The signed distance of the centre from the plane. A radius of 5 at distance 3 cuts a circle of
  // radius 4; a plane that misses or just touches the sphere adds nothing and still counts as
  // settled.
  const double d = Dot(centre - p, n);
  if (std::fabs(d) >= radius) return true;
  out.push_back(PlaneCircle(centre - n * d, std::sqrt(radius * radius - d * d), n, color, body));
  return true;
}

void AddToBox(const SectionCurve& c, Box& box) {
  if (c.type == PAN_SECTIONCURVE_LINE) {
    box.Add(c.a);
    box.Add(c.b);
    return;
  }
  if (c.type == PAN_SECTIONCURVE_CIRCLE) {
    // The radius is taken along z as well, which makes this an outer bound for the flat circle.
    box.Add(c.a - Vec3{c.radius, c.radius, c.radius});
    box.Add(c.a + Vec3{c.radius, c.radius, c.radius});
    return;
  }
  // Points along the arc, its ends among them (an arc record turns about
  // +z from +x; an ellipse's from its major axis).
  const bool arc = c.type == PAN_SECTIONCURVE_ARC;
  const Vec3 major = arc ? Vec3{c.radius, 0, 0} : c.major;
  const Vec3 minor = arc ? Vec3{0, c.radius, 0} : Cross(c.normal, c.major) * c.ratio;
  double sweep = c.end - c.start;
  // An end at or before the start means that the arc passes through angle 0, as CylinderCut writes
  // it.
  if (sweep <= 0) sweep += kFullTurn;
  // 65 points at equal steps. The arc's ends are hit, while an extreme that falls between two
  // points is approached and not reached.
  for (int i = 0; i <= 64; ++i) {
    const double t = c.start + sweep * i / 64;
    box.Add(c.a + major * std::cos(t) + minor * std::sin(t));
  }
}

// A curve of the kernel's cut (in the body's coordinates) as section curves
// in model coordinates: a circle or an arc as a circle or arc record where
// its plane lies across z (those records keep no normal), else as an
// ellipse of ratio 1 that keeps its plane; an ellipse as an ellipse; a
// polyline as lines. A placement that does not keep shapes gives lines.
void AddBrepCurve(const BrepCurve& k, const CPanTransform& world, COLORREF color, uint32_t body,
                  std::vector<SectionCurve>& out) {
  // Shapes are kept only under a positive uniform scale. The tests below are written as !(x > 0)
  // so that NaN also takes the way through lines.
  const double scale = UniformScale(world);
  SectionCurve c;
  c.color = color, c.body = body;
  // Takes points in the body's coordinates and places them itself; pieces without length are
  // dropped.
  auto line = [&](const std::vector<Vec3>& pts) {
    for (size_t i = 1; i < pts.size(); ++i) {
      c.type = PAN_SECTIONCURVE_LINE;
      c.a = Apply(world, pts[i - 1]), c.b = Apply(world, pts[i]);
      if (Dist2(c.a, c.b) > 0) out.push_back(c);
    }
  };
  if (k.kind == 1) return line(k.points);
  if (!(scale > 0) || !(k.radius > 0)) {
    // Along the curve, 64 pieces a turn.
    const Vec3 y = Cross(k.axis, k.xdir);
    const double r2 = k.kind == 3 ? k.radius2 : k.radius;
    // In proportion to the part of the turn covered and at least 2: a quarter turn gets 16 pieces,
    // a full one 64.
    const int n = std::max(2, int(std::ceil((k.end - k.start) / kFullTurn * 64)));
    std::vector<Vec3> pts;
    for (int i = 0; i <= n; ++i) {
      const double t = k.start + (k.end - k.start) * i / n;
      pts.push_back(k.centre + k.xdir * (k.radius * std::cos(t)) + y * (r2 * std::sin(t)));
    }
    return line(pts);
  }
  const Vec3 centre = Apply(world, k.centre);
  // Directions are mapped as the difference of two mapped points, so the translation cancels out,
  // and are then brought back to unit length because the placement may scale.
  const Vec3 axis = UnitOf(Apply(world, k.centre + k.axis) - centre);
  const Vec3 xdir = UnitOf(Apply(world, k.centre + k.xdir) - centre);
  const double radius = k.radius * scale;
  const bool full = !(k.end - k.start < kFullTurn - 1e-12);
  c.a = centre;
  c.radius = radius;
  if (k.kind == 2 && std::fabs(std::fabs(axis.z) - 1) <= 1e-12) {
    if (full) {
      c.type = PAN_SECTIONCURVE_CIRCLE;
    } else {
      // The arc turning counter-clockwise about +z: about -z the turn runs
      // the other way round.
      const double at = std::atan2(xdir.y, xdir.x);
      c.type = PAN_SECTIONCURVE_ARC;
      // About -z the point at parameter t stands at angle `at` - t, so the ends change places.
      // With at = 0 and a curve from 0 to pi/2 this gives -pi/2, which becomes 3pi/2 below, and
      // the arc ends at 2pi.
      double from = axis.z > 0 ? at + k.start : at - k.end;
      from = std::fmod(from, kFullTurn);
      if (from < 0) from += kFullTurn;
      c.start = from;
      // The start lies within one turn from 0, while the end may pass the full turn; end minus
      // start remains the true sweep.
      c.end = from + (k.end - k.start);
    }
    out.push_back(c);
    return;
  }
  c.type = PAN_SECTIONCURVE_ELLIPSE;
  c.major = xdir * radius;
  c.normal = axis;
  // Kind 3 has a second radius along the minor axis. A circle that is not level comes through here
  // as well, with a ratio of 1.
  c.ratio = k.kind == 3 ? k.radius2 / k.radius : 1;
  c.start = full ? 0 : k.start;
  c.end = full ? kFullTurn : k.end;
  out.push_back(c);
}

// Works in three passes: collect the planes that reach the target, have the kernel cut the B-rep
// bodies in one call, then walk the bodies again to turn kernel answers, analytic faces and mesh
// triangles into curves.
int SectionCurves(EngineWindow* w, Model& model, PAN_CtlSectionCurves& r) {
  // Cleared before the first check, so the caller finds no old handle after an error. A null
  // handle with PAN_ERR_NONE means that nothing was cut.
  r.hCurves = nullptr;
  r.nCurves = 0;
  r.extMin = r.extMax = tagPAN_Point{};
  const Node* target = model.Find(r.nID, nullptr);
  if (!target) return PAN_ERR_NOTAVAILABLE;
  std::vector<SectionCurve> curves;
  Box box;
  // The planes that reach the target, with the node whose subtree each cuts.
  struct Cut {
    Vec3 p, n;
    const Node* top;
  };
  std::vector<Cut> cuts;
  for (const auto& [owner, items] : w->sections) {
    const Node* holder = model.Find(owner, nullptr);
    // Planes of a node the model no longer holds are skipped.
    if (!holder) continue;
    // Planes of the node, above it or below it reach bodies under both.
    const Node* top = Below(target, holder) ? target : Below(holder, target) ? holder : nullptr;
    if (!top) continue;
    for (const PAN_CtlDisplayItem& it : items) {
      if (it.nState != PAN_SECTION_ENABLED) continue;
      Vec3 p{it.point.x, it.point.y, it.point.z}, n{it.normal.x, it.normal.y, it.normal.z};
      // The normal is stored as given. Whoever needs unit length, such as the exact cuts,
      // normalises it later.
      if (Length(n) > 0) cuts.push_back({p, n, top});
    }
  }
  // B-rep bodies are cut by the kernel, all at once: each plane in the
  // body's coordinates (points go x' = x L + t, so the normal there is L n).
  std::vector<BrepCutJob> jobs;
  // Finds the job of a body under one cut. The cut's number belongs to the key because several
  // planes may reach the same body.
  std::map<std::pair<size_t, const Node*>, size_t> jobOf;
  for (size_t ci = 0; ci < cuts.size(); ++ci) {
    auto collect = [&](auto& self, const Node& node) -> void {
      // A hidden node ends the descent, so its whole subtree stays uncut. The later walk stops at
      // the same nodes.
      if (node.Hidden()) return;
      if (node.kind == NodeKind::Body) {
        if (!node.brep) return;
        const CPanTransform world = node.World();
        CPanTransform back;
        const Box local = LocalBox(node);
        // Without an inverse the plane cannot be brought into the body's coordinates. Such a body
        // gets no job and goes on to the mesh cut.
        if (!world.Inverse(back) || local.Empty()) return;
        Vec3 ln;
        const Vec3& n = cuts[ci].n;
        for (int i = 0; i < 3; ++i) (&ln.x)[i] = world.m[i][0] * n.x + world.m[i][1] * n.y + world.m[i][2] * n.z;
        if (!(Length(ln) > 0)) return;
        jobOf[{ci, &node}] = jobs.size();
        // The last value is a thousandth of the diagonal of the body's box, so it follows the size
        // of the body.
        jobs.push_back({node.brep.get(), Apply(back, cuts[ci].p), ln, Length(local.hi - local.lo) * 1e-3});
        return;
      }
      for (const auto& c : node.children) self(self, *c);
    };
    collect(collect, *cuts[ci].top);
  }
  // Answers are read by job number, so the order of `jobs` must not change once jobOf has been
  // filled.
  const auto answers = BrepSections(jobs);
  for (size_t ci = 0; ci < cuts.size(); ++ci) {
    const Vec3 p = cuts[ci].p, n = cuts[ci].n;
    const Vec3 unit = UnitOf(n);
    auto cut = [&](auto& self, const Node& node) -> void {
      if (node.Hidden()) return;
      if (node.kind == NodeKind::Body && node.brep) {
        // The kernel's curves; where it gave none, the mesh is cut.
        auto job = jobOf.find({ci, &node});
        // The body is finished when the kernel answered, even with an empty list of curves; going
        // on would add the mesh's lines on top.
        if (job != jobOf.end() && answers[job->second]) {
          const CPanTransform world = node.World();
          for (const BrepCurve& k : *answers[job->second]) AddBrepCurve(k, world, BodyColor(node), node.id, curves);
          return;
        }
      }
      if (node.kind == NodeKind::Body && node.mesh) {
        CPanTransform world = node.World();
        COLORREF color = BodyColor(node);
        const Mesh& mesh = *node.mesh;
        std::vector<Vec3> pts(mesh.points.size());
        std::vector<double> side(mesh.points.size());
        for (size_t i = 0; i < pts.size(); ++i) {
          pts[i] = Apply(world, mesh.points[i]);
          // The distance from the plane times the length of n. The factor does no harm: the sign
          // and the ratio of two distances are all that is used.
          side[i] = Dot(pts[i] - p, n);
        }
        // Cylinder and sphere faces give their exact circles, ellipses
        // and elliptic arcs in place of the lines of their facets.
        std::vector<bool> skip(mesh.triangles.size(), false);
        for (const auto& face : node.children) {
          const Analytic* a = face->kind == NodeKind::Face ? face->analytic.get() : nullptr;
          if (!a || a->radius <= 0 || (a->kind != Analytic::Cylinder && a->kind != Analytic::Sphere)) continue;
          // B-rep faces are trimmed; their analytic surface alone is not the cut.
          if (node.brep) continue;
          const Vec3 centre = Apply(world, a->centre);
          const double scale = Length(Apply(world, a->centre + a->axis) - centre);
          if (scale <= 0) continue;
          const bool exact =
              a->kind == Analytic::Sphere
                  ? SphereCut(centre, a->radius * scale, p, unit, color, node.id, curves)
                  : CylinderCut(centre, UnitOf(Apply(world, a->centre + a->axis) - centre), a->radius * scale,
                                a->height * scale, p, unit, color, node.id, curves);
          // A plane along a cylinder's axis is not settled exactly; its triangles stay unmarked
          // and yield the straight lines.
          if (!exact) continue;
          // Marked even when the exact cut added no curve, because then the plane misses the face
          // and its facets should add none either.
          for (uint32_t tri : face->indices)
            if (tri < skip.size()) skip[tri] = true;
        }
        for (size_t ti = 0; ti < mesh.triangles.size(); ++ti) {
          if (skip[ti]) continue;
          const auto& t = mesh.triangles[ti];
          Vec3 ends[2];
          int count = 0;
          for (int e = 0; e < 3 && count < 2; ++e) {
            uint32_t i = t[size_t(e)], j = t[size_t((e + 1) % 3)];
            // A vertex on the plane counts with the negative side, so a triangle has either no
            // crossing edge or two. With sides 1, -1 and 0 the first edge crosses, the second does
            // not, and the third crosses exactly at its vertex on the plane.
            if ((side[i] > 0) == (side[j] > 0)) continue;
            // The share of the way from i to j at which the side becomes 0: sides 3 and -1 give
            // 0.75. The two differ in sign class, so the divisor is not 0.
            double f = side[i] / (side[i] - side[j]);
            ends[count++] = pts[i] + (pts[j] - pts[i]) * f;
          }
          // Equal ends come from a triangle that touches the plane at a single corner.
          if (count != 2 || Dist2(ends[0], ends[1]) == 0) continue;
          SectionCurve line;
          line.a = ends[0], line.b = ends[1], line.color = color, line.body = node.id;
          curves.push_back(line);
        }
      }
      for (const auto& c : node.children) self(self, *c);
    };
    cut(cut, *cuts[ci].top);
  }
  if (curves.empty()) return PAN_ERR_NONE;
  for (const SectionCurve& c : curves) AddToBox(c, box);
  // Movable memory handed over through r.hCurves. It is freed here only when locking fails; after
  // a success the handle belongs to the caller. Zeroing also clears the data fields a curve type
  // does not fill.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, curves.size() * sizeof(PAN_CtlSectionCurve));
  auto* out = h ? static_cast<PAN_CtlSectionCurve*>(GlobalLock(h)) : nullptr;
  if (!out) {
    if (h) GlobalFree(h);
    return PAN_ERR_NOTAVAILABLE;
  }
  for (size_t i = 0; i < curves.size(); ++i) {
    const SectionCurve& c = curves[i];
    out[i].nType = c.type;
    out[i].crColor = c.color;
    // The id of the body the curve was cut from travels in the reserved bytes.
    std::memcpy(out[i].reserved, &c.body, sizeof c.body);
    if (c.type == PAN_SECTIONCURVE_CIRCLE) {
      // The order of the numbers is the record's format, and each type has its own: a circle
      // stores centre and radius, and the branches below add angles, axes or a second point.
      const double v[4] = {c.a.x, c.a.y, c.a.z, c.radius};
      std::memcpy(out[i].data, v, sizeof v);
    } else if (c.type == PAN_SECTIONCURVE_ARC) {
      const double v[6] = {c.a.x, c.a.y, c.a.z, c.radius, c.start, c.end};
      std::memcpy(out[i].data, v, sizeof v);
    } else if (c.type == PAN_SECTIONCURVE_ELLIPSE) {
      const double v[12] = {c.a.x,      c.a.y,      c.a.z,      c.major.x, c.major.y, c.major.z,
                            c.normal.x, c.normal.y, c.normal.z, c.ratio,   c.start,   c.end};
      std::memcpy(out[i].data, v, sizeof v);
    } else {
      const double v[6] = {c.a.x, c.a.y, c.a.z, c.b.x, c.b.y, c.b.z};
      std::memcpy(out[i].data, v, sizeof v);
    }
  }
  GlobalUnlock(h);
  r.hCurves = h;
  r.nCurves = int32_t(curves.size());
  r.extMin = {box.lo.x, box.lo.y, box.lo.z};
  r.extMax = {box.hi.x, box.hi.y, box.hi.z};
  return PAN_ERR_NONE;
}

// ---- Entity data and definitions ---------------------------------------------------

std::string Text(const boost::any& v) {
  // any_cast does not convert, so each type is asked for by name; a value of a type not listed
  // here gives an empty text.
  if (const auto* s = boost::any_cast<std::string>(&v)) return *s;
  if (const auto* l = boost::any_cast<long>(&v)) return std::to_string(*l);
  if (const auto* u = boost::any_cast<unsigned long>(&v)) return std::to_string(*u);
  if (const auto* i = boost::any_cast<int>(&v)) return std::to_string(*i);
  if (const auto* b = boost::any_cast<bool>(&v)) return *b ? "1" : "0";
  if (const auto* d = boost::any_cast<double>(&v)) {
    char buf[64];
    // 17 significant digits bring a double back unchanged when read again, at the price of texts
    // such as 0.10000000000000001 for 0.1.
    std::snprintf(buf, sizeof buf, "%.17g", *d);
    return buf;
  }
  return {};
}

// The attributes a node answers: its own and those the window keeps for it.
std::vector<std::pair<std::string, std::string>> NodeAttributes(EngineWindow* w, const Node& n) {
  std::vector<std::pair<std::string, std::string>> out{{DOLV_ATTRIB_NAME, n.name},
                                                        {DOLV_ATTRIB_VISIBLE, n.visible ? "1" : "0"}};
  auto it = w->nodeAttribs.find(n.id);
  if (it != w->nodeAttribs.end())
    for (const auto& [k, v] : it->second) out.emplace_back(k, Text(v));
  // File properties called like the two attributes at the head of the list are left out, so that
  // the node's own name and visibility are not contradicted by the file.
  for (const auto& [k, v] : n.fileProperties)
    if (k != DOLV_ATTRIB_NAME && k != DOLV_ATTRIB_VISIBLE) out.emplace_back(k, v);
  if (boost::any layer; NodeOwnAttribute(n, DOLV_ATTRIB_LAYER_ID, layer)) out.emplace_back(DOLV_ATTRIB_LAYER_ID, Text(layer));
  return out;
}

template <class F>
void EachNode(const Node& n, F&& f) {
  // Parents come before their children, and the node passed in is itself not visited: started at
  // the root, the walk gives the nodes without the model.
  for (const auto& c : n.children) {
    f(*c);
    EachNode(*c, f);
  }
}

void AddDefinition(std::vector<PAN_CtlEntityDefinition>& defs, const std::string& type,
                   const std::vector<std::string>& keys) {
  // One definition per type, which collects the keys of its entities in the order first met. An
  // entity that has fewer attributes takes nothing away.
  auto it = std::find_if(defs.begin(), defs.end(), [&](const auto& d) { return d.typeName == type; });
  if (it == defs.end()) {
    defs.push_back({type, 0, {}});
    it = defs.end() - 1;
  }
  for (const auto& k : keys)
    if (std::find(it->attributes.begin(), it->attributes.end(), k) == it->attributes.end())
      it->attributes.push_back(k);
}

// Without a model, the entity list the window shows is read instead. The result is the number of
// types, not of entities.
int Definitions(EngineWindow* w, PAN_CtlEntityDefinitions& r, LRESULT& result) {
  r.definitions.clear();
  if (Model* model = w->doc->model.get()) {
    EachNode(model->Root(), [&](const Node& n) {
      std::vector<std::string> keys;
      for (const auto& [k, v] : NodeAttributes(w, n)) keys.push_back(k);
      AddDefinition(r.definitions, TypeName(n), keys);
    });
  } else if (std::vector<Entity>* list = ShownEntityList(w)) {
    for (const Entity& e : *list) {
      std::string type;
      std::vector<std::string> keys;
      for (const auto& [k, v] : EntityAttributes(w, e)) {
        keys.push_back(k);
        if (k == PAN_ATTRIB_TYPE) type = Text(v);
      }
      AddDefinition(r.definitions, type, keys);
    }
  }
  result = LRESULT(r.definitions.size());
  return PAN_ERR_NONE;
}

int EntityData(EngineWindow* w, PAN_CtlEntityData& r, LRESULT& result) {
  r.result.clear();
  bool byType = r.nKind == PAN_ENTITYDATA_BYTYPE;
  if (!byType && r.nKind != PAN_ENTITYDATA_BYATTRIBUTE) return PAN_ERR_BADPARAM;
  // An empty search term finds nothing and is no error.
  if (byType ? r.type.empty() : r.attribute.empty()) return PAN_ERR_NONE;
  auto matches = [&](const auto& attributes) {
    // An empty value asks whether the attribute is there at all; otherwise its text form has to be
    // equal, so a visibility is searched for as 1 or 0.
    for (const auto& [k, v] : attributes)
      if (k == r.attribute && (r.value.empty() || Text(v) == r.value)) return true;
    return false;
  };
  if (Model* model = w->doc->model.get()) {
    EachNode(model->Root(), [&](const Node& n) {
      // EachNode has no way to stop early, so after the first hit the remaining nodes are just
      // passed over.
      if (r.bFirstOnly && !r.result.empty()) return;
      if (byType ? r.type == TypeName(n) : matches(NodeAttributes(w, n))) r.result.push_back(RefTo(n));
    });
  } else if (std::vector<Entity>* list = ShownEntityList(w)) {
    for (const Entity& e : *list) {
      if (r.bFirstOnly && !r.result.empty()) break;
      CPanAttribList attributes = EntityAttributes(w, e);
      bool hit = false;
      if (byType) {
        for (const auto& [k, v] : attributes)
          if (k == PAN_ATTRIB_TYPE) hit = Text(v) == r.type;
      } else {
        for (const auto& [k, v] : attributes)
          if (k == r.attribute && (r.value.empty() || Text(v) == r.value)) hit = true;
      }
      if (hit) r.result.push_back(RefOf(e));
    }
  }
  result = LRESULT(r.result.size());
  return PAN_ERR_NONE;
}

// ---- Show requests ---------------------------------------------------------------------

int ShowNode(EngineWindow* w, const PAN_CtlShowEntityRef& r) {
  int error = PAN_ERR_NONE;
  Node* n = Resolve(*w->doc->model, r.entity, error);
  // HandleModelViewMessage takes PAN_ERR_NOTAVAILABLE from here as the sign to look for the entity
  // on the page instead.
  if (!n) return error;
  uint32_t id = n->kind == NodeKind::Model ? 0 : n->id;
  switch (r.nAction) {
    case PAN_SHOW_HIGHLIGHT:
      // -1 asks for the default, red; any other value is cut to its 24 colour bits.
      w->highlights[id] = r.nValues[3] == -1 ? RGB(255, 0, 0) : COLORREF(r.nValues[3]) & 0xFFFFFF;
      break;
    case PAN_SHOW_UNHIGHLIGHT:
      w->highlights.erase(id);
      break;
    case PAN_SHOW_CLEARALL:
      w->highlights.clear();
      break;
    case PAN_SHOW_REMOVE: {
      std::vector<uint32_t> removed;
      Model& own = OwnModel(*w->doc);
      // Looked up in the window's own model, as n may belong to the shared one. For the root,
      // Remove takes out the children and leaves the root.
      own.Remove(*own.Find(id, nullptr), &removed);
      // What the window keeps by node id must go with the nodes, children included, or highlights,
      // planes and the selection would name nodes that no longer exist.
      for (uint32_t gone : removed) {
        w->highlights.erase(gone);
        w->sections.erase(gone);
        w->nodeAttribs.erase(gone);
        w->selection.erase(std::remove(w->selection.begin(), w->selection.end(), gone), w->selection.end());
      }
      break;
    }
    default:
      return PAN_ERR_BADPARAM;
  }
  Redraw(w);
  return PAN_ERR_NONE;
}

// A 2D entity: taken out of its page.
int ShowPageEntity(EngineWindow* w, const PAN_CtlShowEntityRef& r) {
  if (r.nAction != PAN_SHOW_REMOVE) return PAN_ERR_UNSUPPORTED;
  const auto* ref = boost::any_cast<PAN_EntityRef>(&r.entity);
  if (!ref) return PAN_ERR_BADPARAM;
  // Page numbers count from 1, and 0 stands for the page the window is on.
  int page = r.nPage == 0 ? w->page : r.nPage;
  if (page < 1 || page > int(w->doc->pages.size())) return PAN_ERR_NOPAGE;
  // The window's own document changes; other windows read theirs.
  auto& entities = w->doc->pages[size_t(page - 1)].entities;
  auto end = std::remove_if(entities.begin(), entities.end(), [&](const Entity& e) { return e.id == ref->first; });
  if (end == entities.end()) return PAN_ERR_NOTAVAILABLE;
  entities.erase(end, entities.end());
  InvalidateRect(w->hwnd, nullptr, FALSE);
  return PAN_ERR_NONE;
}

// ---- Entity objects of 2D and 3D documents -------------------------------------

typedef std::map<uint32_t, std::map<std::string, boost::any>> NodeAttribMap;

// A node of a 3D model as an entity: its name and visibility, and what the
// window kept for it when the entity was handed out. It keeps the model it
// belongs to alive.
class NodeEntity : public IVecEntity {
 public:
  // The bare node pointer lasts as long as model_ holds the model. That share also raises the use
  // count, so a later change through OwnModel works on a clone and this entity goes on showing the
  // tree as it was.
  NodeEntity(std::shared_ptr<const Model> model, const Node* node, std::shared_ptr<const NodeAttribMap> kept)
      : model_(std::move(model)), node_(node), kept_(std::move(kept)) {}
  std::string GetTypeName() const override { return TypeName(*node_); }
  std::string GetName() const override { return node_->name; }
  boost::any GetId() const override { return RefTo(*node_); }
  // The box of the node's geometry in model coordinates.
  bool GetExtents(CPanRange& range, int) const override {
    // Emptied before the test, so that a node without geometry leaves no old range with the
    // caller.
    range = CPanRange();
    Box b = WorldBox(*node_);
    if (b.Empty()) return false;
    range = CPanRange({b.lo.x, b.lo.y, b.lo.z}, {b.hi.x, b.hi.y, b.hi.z});
    return true;
  }
  IVecEntityPtr GetParent() const override {
    const Node* p = node_->parent;
    // The model itself is not offered as an entity, so top-level nodes report no parent.
    if (!p || p->kind == NodeKind::Model) return {};
    return boost::make_shared<NodeEntity>(model_, p, kept_);
  }
  bool HasChildren() const override { return !node_->children.empty(); }
  void GetChildren(CVecEntityList& list, int) const override {
    for (const auto& c : node_->children) list.push_back(boost::make_shared<NodeEntity>(model_, c.get(), kept_));
  }
  // Name and visibility come first, then what the node answers itself, and last what the window
  // kept; a kept value cannot hide one of the node's own.
  bool GetAttribute(const std::string& name, boost::any& value) const override {
    if (name == DOLV_ATTRIB_NAME) value = node_->name;
    else if (name == DOLV_ATTRIB_VISIBLE) value = node_->visible;
    else if (NodeOwnAttribute(*node_, name, value)) return true;
    else {
      auto it = kept_->find(node_->id);
      if (it == kept_->end()) return false;
      auto a = it->second.find(name);
      if (a == it->second.end()) return false;
      value = a->second;
    }
    return true;
  }
  const IPan2DGeometry* GetNextGeometry(CPan2DGeomPool&, uint16_t) const override { return nullptr; }

 private:
  std::shared_ptr<const Model> model_;
  const Node* node_;
  std::shared_ptr<const NodeAttribMap> kept_;
};

// An entity of a 2D page: its type (the type attribute), its handle as its
// name when it has one, its attributes and its drawn geometry, as they were
// when it was handed out.
class PageEntity : public IVecEntity {
 public:
  // Takes what it needs from e and holds no pointer to it, so the page may change or go while the
  // object lives on. The name is the id until a handle that is not empty replaces it.
  PageEntity(const Entity& e, CPanAttribList attributes) : ref_(RefOf(e)), attributes_(std::move(attributes)) {
    name_ = std::to_string(e.id);
    for (const auto& [k, v] : attributes_) {
      if (k == PAN_ATTRIB_TYPE) type_ = Text(v);
      if (k == PAN_ATTRIB_HANDLE && !Text(v).empty()) name_ = Text(v);
    }
    const uint16_t layer = uint16_t(e.layer);
    switch (e.type) {
      case EntityType::Line:
      case EntityType::Polyline:
        if (e.points.size() == 2 && e.points[0] == e.points[1]) {
          // A point of a drawing is drawn as a line without length.
          geometries_.push_back(
              std::make_shared<CPan2DPolyline>(IPan2DGeometry::PAN_GEOM_POINT, std::vector{e.points[0]}, layer));
        } else if (e.points.size() >= 2) {
          const uint16_t kind = e.points.size() == 2 ? IPan2DGeometry::PAN_GEOM_LINE : IPan2DGeometry::PAN_GEOM_POLY;
          geometries_.push_back(std::make_shared<CPan2DPolyline>(kind, e.points, layer));
        }
        break;
      case EntityType::Polygon: {
        // One closed outline; an area of several rings is one polygon set.
        size_t total = 0;
        for (uint32_t n : e.rings) total += n;
        // The ring sizes count only when they add up to the number of points, which keeps the
        // copying below inside the list. Sizes 4 and 3 split 7 points into two outlines; with 8
        // points the whole list is one outline.
        std::vector<uint32_t> rings = total == e.points.size() && !e.rings.empty()
                                          ? e.rings.get()
                                          : std::vector<uint32_t>{uint32_t(e.points.size())};
        std::vector<std::vector<CPanPoint>> outlines;
        size_t at = 0;
        for (uint32_t n : rings) {
          if (n >= 2) {
            std::vector<CPanPoint> closed(e.points.begin() + long(at), e.points.begin() + long(at + n));
            // Outlines are closed by repeating the first point, unless the ring already ends where
            // it starts.
            if (!(closed.front() == closed.back())) closed.push_back(closed.front());
            outlines.push_back(std::move(closed));
          }
          // Advances past rings that are too short as well, so the next ring starts at its own
          // points.
          at += n;
        }
        if (outlines.size() == 1)
          geometries_.push_back(
              std::make_shared<CPan2DPolyline>(IPan2DGeometry::PAN_GEOM_POLY, std::move(outlines.front()), layer));
        else if (outlines.size() > 1)
          geometries_.push_back(std::make_shared<CPan2DPolyPolygon>(std::move(outlines), layer));
        break;
      }
      case EntityType::Text:
      case EntityType::Image: {
        std::vector<CPanPoint> corners = EntityCorners(e);
        if (corners.empty()) break;
        // Repeats the first corner to close the outline.
        corners.push_back(corners.front());
        const uint16_t kind =
            e.type == EntityType::Text ? IPan2DGeometry::PAN_GEOM_TEXTBBOX : IPan2DGeometry::PAN_GEOM_RECTANGLE;
        geometries_.push_back(std::make_shared<CPan2DPolyline>(kind, corners, layer));
        break;
      }
      case EntityType::Arc:
        if (!e.points.empty())
          geometries_.push_back(
              std::make_shared<CPan2DArc>(e.points.front(), e.radius, e.startAngle, e.sweepAngle, layer));
        break;
      default:
        break;
    }
    for (const CPanPoint& p : e.points) extents_.Add(p);
    if (e.type == EntityType::Arc && !e.points.empty()) {
      // The box of the full circle, however short the arc's sweep is.
      const CPanPoint& c = e.points.front();
      extents_.Add(CPanPoint(c.x - e.radius, c.y - e.radius));
      extents_.Add(CPanPoint(c.x + e.radius, c.y + e.radius));
    }
  }
  std::string GetTypeName() const override { return type_; }
  std::string GetName() const override { return name_; }
  boost::any GetId() const override { return ref_; }
  bool GetExtents(CPanRange& range, int) const override {
    range = extents_;
    return !range.IsEmpty();
  }
  IVecEntityPtr GetParent() const override { return {}; }
  bool HasChildren() const override { return false; }
  void GetChildren(CVecEntityList&, int) const override {}
  bool GetAttribute(const std::string& name, boost::any& value) const override {
    const boost::any* v = PanFindAttribute(attributes_, name);
    if (v) value = *v;
    return v != nullptr;
  }
  const IPan2DGeometry* GetNextGeometry(CPan2DGeomPool& pool, uint16_t kinds) const override {
    return pool.Next(this, geometries_, kinds);
  }

 private:
  PAN_EntityRef ref_;
  std::string type_, name_;
  CPanAttribList attributes_;
  std::vector<std::shared_ptr<const IPan2DGeometry>> geometries_;
  CPanRange extents_;
};

// Every entity of the document shown, as entity objects, in tree or page
// order; visit answering false ends the walk.
void EachEntityObject(EngineWindow* w, const std::function<bool(uint32_t, const void*, IVecEntityPtr)>& visit) {
  if (!w->doc) return;
  // This copy keeps the model alive through the walk, even if `visit` makes the window change or
  // replace its own.
  if (std::shared_ptr<const Model> model = w->doc->model) {
    // One copy of the kept attributes, shared by the objects of this walk: later changes in the
    // window do not show in them.
    auto kept = std::make_shared<const NodeAttribMap>(w->nodeAttribs);
    // Stands in for the early exit that EachNode lacks: after a false no further objects are made,
    // though the walk runs on.
    bool go = true;
    EachNode(model->Root(), [&](const Node& n) {
      if (go) go = visit(n.id, &n, boost::make_shared<NodeEntity>(model, &n, kept));
    });
  } else if (std::vector<Entity>* list = ShownEntityList(w)) {
    for (const Entity& e : *list)
      if (!visit(e.id, &e, boost::make_shared<PageEntity>(e, EntityAttributes(w, e)))) break;
  }
}

}  // namespace

IVecEntityPtr PageEntityObject(EngineWindow* w, const Entity& e) {
  return boost::make_shared<PageEntity>(e, EntityAttributes(w, e));
}

void RedrawModel(EngineWindow* w) {
  // Redrawn only if the page was made from the model and its number, counted from 1, is within the
  // document. In every case the window is invalidated, which suits changes that do not touch the
  // page.
  if (w->doc && w->doc->model && w->doc->model->ownPage && w->doc->model->page >= 1 &&
      w->doc->model->page <= int(w->doc->pages.size()))
    DrawModelPage(*w->doc->model, w->doc->pages[size_t(w->doc->model->page - 1)], &ShownColors(w));
  InvalidateRect(w->hwnd, nullptr, FALSE);
}

void AfterModelMessage(EngineWindow* w, UINT msg, int error) {
  // Nothing to do except after a mending that succeeded on a document with a model.
  if (msg != PAN_CTLM_HEAL || error != PAN_ERR_NONE || !w->doc || !w->doc->model) return;
  // The mended bodies are drawn, and the host reads the document again.
  RedrawModel(w);
  // Comes last, so the page is already up to date when the host answers the notice by reading it.
  if (w->notifyProc) w->notifyProc(w->hwnd, PAN_CTLN_UPDATED, 0, 0);
}

double DensityInModelUnits(const Model& model, double value, int engineLength, int engineMass) {
  // Length is the unit that differs from model to model; the mass unit asked for is the same for
  // all of them.
  int modelLength = PanUtil_ConvertLengthUnit(model.units);
  return value * PanUtil_DensityFactor(engineLength, engineMass, modelLength, 1);
}

const std::vector<Layer>* ModelLayers(const Document& doc) {
  // Null when the document has no page drawn from its model. The pointer leads into the page, so
  // it holds only until the document's pages change.
  if (!doc.model || !doc.model->ownPage || doc.model->page < 1 || doc.model->page > int(doc.pages.size()))
    return nullptr;
  return &doc.pages[size_t(doc.model->page - 1)].layers;
}

void ApplyLayerStates(Document& doc) {
  const std::vector<Layer>* layers = ModelLayers(doc);
  if (!layers) return;
  // A layer is off when it is invisible or frozen. An id that the table does not hold counts as
  // on.
  auto off = [&](uint32_t id) {
    for (const Layer& l : *layers)
      if (l.id == id) return !l.visible || !l.thawed;
    return false;
  };
  // The first walk only compares, because asking for the own model may clone all of it. The second
  // walk runs only when some node's state really differs.
  bool changed = false;
  auto walk = [&](auto& self, const Node& n) -> void {
    changed = changed || n.layerOff != (n.layer && off(n.layer));
    for (const auto& c : n.children) self(self, *c);
  };
  walk(walk, doc.model->Root());
  if (!changed) return;
  auto set = [&](auto& self, Node& n) -> void {
    n.layerOff = n.layer && off(n.layer);
    for (auto& c : n.children) self(self, *c);
  };
  set(set, OwnModel(doc).Root());
}

// Call before changing nodes. The use count includes entity objects handed out as well as other
// documents. After a clone, pointers taken earlier lead into the old model, where a change would
// not reach this document; look the nodes up again by id.
Model& OwnModel(Document& doc) {
  if (doc.model.use_count() > 1) doc.model = std::shared_ptr<Model>(doc.model->Clone());
  return *doc.model;
}

EntitySetFilter::EntitySetFilter(IVecEntitySet& set) : typeCount_(set.GetTypeCount()) {
  for (int i = 0; i < typeCount_; ++i) {
    std::string type;
    if (!set.GetType(i, type)) continue;
    Wanted& want = wanted_[type];
    const int filters = set.GetFilterCount(type);
    // A negative count leaves the type unrestricted. With 0 filters `all` is switched off and
    // nothing is listed, so no entity of that type passes.
    if (filters < 0) continue;
    want.all = false;
    for (int k = 0; k < filters; ++k) {
      boost::any v;
      if (!set.GetFilter(k, type, v)) continue;
      if (const auto* r = boost::any_cast<PAN_EntityRef>(&v))
        want.refs.emplace(r->first, r->second);
      else if (const auto* r2 = boost::any_cast<std::pair<unsigned long, void*>>(&v))
        want.refs.emplace(r2->first, r2->second);
      else if (const auto* p = boost::any_cast<std::pair<std::string, std::string>>(&v))
        want.names.insert(p->first + '\0' + p->second);
    }
  }
}

bool EntitySetFilter::Accepts(const std::string& type, uint32_t id, const void* handle,
                              const std::string& name) const {
  // A negative type count means that the set does not restrict types, so everything passes.
  // Otherwise a type not in the set is refused.
  if (typeCount_ < 0) return true;
  auto it = wanted_.find(type);
  if (it == wanted_.end()) return false;
  const Wanted& want = it->second;
  if (want.all) return true;
  // An id may be listed several times with different handles. An entry without a handle accepts
  // the id alone, otherwise both must agree.
  auto [lo, hi] = want.refs.equal_range(id);
  for (auto r = lo; r != hi; ++r)
    if (!r->second || r->second == handle) return true;
  // The zero character keeps the two parts apart: type "ab" with name "c" and type "a" with name
  // "bc" would otherwise form the same key.
  return !want.names.empty() && want.names.count(type + '\0' + name) > 0;
}

bool FilterNames(const boost::any& filter, uint32_t id, const void* handle, const std::string& type,
                 const std::string& name) {
  // The handle is an extra condition here and not a second way to find the entity, as it is in
  // Model::Find: with a handle given, both id and handle must match.
  if (const auto* r = boost::any_cast<PAN_EntityRef>(&filter)) return r->first == id && (!r->second || r->second == handle);
  if (const auto* r = boost::any_cast<std::pair<unsigned long, void*>>(&filter))
    return r->first == id && (!r->second || r->second == handle);
  if (const auto* p = boost::any_cast<std::pair<std::string, std::string>>(&filter))
    return p->first == type && p->second == name;
  return false;
}

int EnumerateEntities(EngineWindow* w, IVecEnumEntities& r, LRESULT& result) {
  result = 0;
  if (!w->doc) return PAN_ERR_NODOCUMENT;
  // Reads the set's types and filters once, so they are not asked for again with each entity.
  const EntitySetFilter filter(r);
  EachEntityObject(w, [&](uint32_t id, const void* handle, IVecEntityPtr e) {
    if (!filter.Accepts(e->GetTypeName(), id, handle, e->GetName())) return true;
    // Counted before the caller answers, so the entity on which AddEntity ends the walk is
    // included in the result.
    ++result;
    return r.AddEntity(std::move(e));
  });
  return PAN_ERR_NONE;
}

IVecEntityPtr EntityOfRef(EngineWindow* w, const boost::any& ref) {
  // A pair of type and name, which FilterNames would accept, is not a reference and gives an empty
  // pointer. So does the root, since the walk does not visit it.
  if (!boost::any_cast<PAN_EntityRef>(&ref) && !boost::any_cast<std::pair<unsigned long, void*>>(&ref)) return {};
  IVecEntityPtr found;
  EachEntityObject(w, [&](uint32_t id, const void* handle, IVecEntityPtr e) {
    if (!FilterNames(ref, id, handle, e->GetTypeName(), e->GetName())) return true;
    found = std::move(e);
    return false;
  });
  return found;
}

// ---- Design import -------------------------------------------------------------------

namespace {

// A copy of another model's node and its subtree under parent, with the
// model's next free ids.
Node& Graft(Model& model, Node& parent, const Node& from) {
  // A model node has its place only at the top of a tree, so it becomes an assembly here.
  Node& into = model.Add(parent, from.kind == NodeKind::Model ? NodeKind::Assembly : from.kind, from.name);
  into.CopyAttributes(from);
  // Faces, edges and vertices are copied as children and not derived again, so they keep their
  // indices into the shared mesh.
  for (const auto& c : from.children) Graft(model, into, *c);
  return into;
}

// The design's model under the window's root; PAN_IMPORTDESIGN_FAILED when
// there is nothing to add it to or nothing to add.
LRESULT ImportDesign(EngineWindow* w, PAN_CtlImportDesign& r) {
  static uint32_t designs = 0;
  if (!r.pszPath) return PAN_IMPORTDESIGN_FAILED;
  const std::string path = nyx::win32::utf16FieldToUtf8(r.pszPath, 4096);
  ImportedModel done;
  if (!ImportModel(w, path, 0, 0, r.pFileInfo, done)) return PAN_IMPORTDESIGN_FAILED;
  // Numbers start at 1 and run on over the windows of the process. A failed import does not use
  // one up.
  r.hDesign = ++designs;
  r.nRootID = done.rootId;
  return 0;
}

}  // namespace

bool ImportModel(EngineWindow* w, const std::string& path, uint32_t parent, uint32_t treeFlags,
                 PAN_CtlFileInfo* info, ImportedModel& done, const zeph::PAN_CtlSetFile* resolver) {
  if (!w->doc || !w->doc->model || path.empty()) return false;
  // Checked before the load, so that a wrong parent does not cost the reading of a whole file.
  if (!w->doc->model->Find(parent, nullptr)) return false;
  QuietLoad ctx;
  int error = PAN_ERR_NONE;
  std::shared_ptr<Document> design = LoadDocument(path, ctx, error);
  if (!design || !design->model) return false;
  if (resolver && resolver->pfnResolveResources) ResolveAll(w->hwnd, *design, path, *resolver);
  // The resolver may have let messages through: the window's model must
  // still hold the parent.
  if (!w->doc || !w->doc->model || !w->doc->model->Find(parent, nullptr)) return false;
  Model& own = OwnModel(*w->doc);
  // Found by id in the model OwnModel returned, which need not be the one checked above.
  Node* under = own.Find(parent, nullptr);
  const Node& top = design->model->Root();
  // Both kinds of slash separate folders, so "C:\parts\bolt.stl" gives "bolt.stl"; a path without
  // either is used whole.
  size_t slash = path.find_last_of("/\\");
  std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  Node& assembly = own.Add(*under, NodeKind::Assembly, name);
  assembly.treeFlags = treeFlags;
  // The children of the design's root are hung directly under the assembly, which takes the root's
  // place.
  for (const auto& child : top.children) Graft(own, assembly, *child);
  // A design import marks everything it added; the second model of a
  // compare is marked by the flags of its assembly alone.
  if (treeFlags == 0) {
    // A list of nodes still to visit, in place of recursion; the order in which they are marked
    // does not matter.
    std::vector<Node*> imported{&assembly};
    while (!imported.empty()) {
      Node* n = imported.back();
      imported.pop_back();
      n->imported = true;
      for (const auto& c : n->children) imported.push_back(c.get());
    }
  }
  done.rootId = assembly.id;
  done.pages = int(design->pages.size());
  if (info) {
    PAN_CtlFileInfo& fi = *info;
    // Zeroed first, so fields not set below read as 0. snprintf cuts a path that is too long and
    // still ends it with a zero character.
    std::memset(&fi, 0, sizeof fi);
    fi.nType = design->kind;
    std::snprintf(fi.szFile, sizeof fi.szFile, "%s", path.c_str());
    std::snprintf(fi.szDesc, sizeof fi.szDesc, "%s", design->description.c_str());
    fi.nPages = int32_t(design->pages.size());
    fi.dwHints = design->hints;
  }
  RedrawModel(w);
  return true;
}

// Returns whether the message was dealt with here, which is separate from success: a message with
// bad arguments returns true with `error` set, and false leaves it to other handlers.
bool HandleModelViewMessage(EngineWindow* w, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, int& error) {
  if (HandleCameraMessage(w, msg, wp, lp, result, error)) return true;
  if (HandleLightMessage(w, msg, wp, lp, result, error)) return true;
  if (msg == PAN_CTLM_IMPORTDESIGN) {
    error = PAN_ERR_NONE;
    result = wp == 0 && lp ? ImportDesign(w, *reinterpret_cast<PAN_CtlImportDesign*>(lp)) : PAN_IMPORTDESIGN_FAILED;
    return true;
  }
  if (msg == PAN_CTLM_GETFONTSERVER) {
    error = PAN_ERR_NONE;
    result = 0;
    if (wp != 0 || !lp) {
      error = PAN_ERR_BADPARAM;
      return true;
    }
    // Made on the first request and kept by the window. The caller receives a bare pointer that is
    // good for as long as the window holds the server.
    if (!w->fontServer) w->fontServer = std::make_shared<zeph::FontServer>();
    *reinterpret_cast<zeph::FontServer**>(lp) = w->fontServer.get();
    result = 1;
    return true;
  }
  // Answered ahead of the checks below, so releasing data does not need an open document.
  if (msg == PAN_CTLM_MODELCOMMAND && wp == 2) {
    result = 0;
    error = lp ? ReleaseData(w, *reinterpret_cast<const PAN_CtlReleaseData*>(lp)) : PAN_ERR_BADPARAM;
    return true;
  }
  switch (msg) {
    case PAN_CTLM_MODELCOMMAND:
      if (wp != 1) return false;
      break;
    case PAN_CTLM_GETMODELTREE:
    case PAN_CTLM_GETDISPLAYITEMS:
    case PAN_CTLM_SETDISPLAYITEM:
    case PAN_CTLM_GETENTITYDATA:
    case PAN_CTLM_GETENTITYDEFINITIONS:
    case PAN_CTLM_SHOWENTITY:
    case PAN_CTLM_GET3DCONFIGURATION:
    case PAN_CTLM_SETCONFIGURATION:
    case PAN_CTLM_GETSECTIONCURVES:
      break;
    case PAN_CTLM_GETTRANSFORM:
    case PAN_CTLM_SETTRANSFORM:
      // The view's transform is not a matter of the model; the message is passed on unanswered.
      if (wp == PAN_TRANSFORM_VIEW) return false;
      break;
    default:
      return false;
  }
  result = 0;
  error = PAN_ERR_NONE;
  // Has to come before the test of lp, since this request carries no argument.
  if (msg == PAN_CTLM_SHOWENTITY && wp == 6) {
    // Every highlight ends.
    w->highlights.clear();
    Redraw(w);
    return true;
  }
  if (!lp) {
    error = PAN_ERR_BADPARAM;
    return true;
  }
  if (!w->doc) {
    error = PAN_ERR_NODOCUMENT;
    return true;
  }
  Model* model = w->doc->model.get();
  // These three also work on the entities of a 2D page, so a missing model is no error for them.
  bool needsModel = msg != PAN_CTLM_GETENTITYDATA && msg != PAN_CTLM_GETENTITYDEFINITIONS && msg != PAN_CTLM_SHOWENTITY;
  if (needsModel && !model) {
    error = PAN_ERR_UNSUPPORTED;
    return true;
  }
  switch (msg) {
    case PAN_CTLM_GETMODELTREE:
      error = wp == 0   ? ModelTree(*model, *reinterpret_cast<PAN_CtlModelTreeRequest*>(lp))
              : wp == 1 ? TreeData(*model, *reinterpret_cast<const PAN_CtlTreeDataRequest*>(lp))
                        : PAN_ERR_BADPARAM;
      break;
    case PAN_CTLM_MODELCOMMAND:
      error = DetectIdenticalParts(w, *reinterpret_cast<const boost::any*>(lp), result);
      // The page is redrawn only when the command reports that it found something.
      if (error == PAN_ERR_NONE && result > 0) RedrawModel(w);
      break;
    case PAN_CTLM_GETDISPLAYITEMS: {
      auto& r = *reinterpret_cast<PAN_CtlDisplayItems*>(lp);
      r.items.clear();
      r.entities.clear();
      const Node* n = model->Find(r.nID, nullptr);
      if (!n) {
        error = PAN_ERR_NOTAVAILABLE;
        break;
      }
      CollectPlanes(w, *n, r.bSubtree != 0, r);
      result = LRESULT(r.items.size());
      break;
    }
    case PAN_CTLM_SETDISPLAYITEM:
      error = SetPlane(w, *model, *reinterpret_cast<const PAN_CtlDisplayItem*>(lp));
      break;
    case PAN_CTLM_GETTRANSFORM:
    case PAN_CTLM_SETTRANSFORM:
      error = Transform(w, msg == PAN_CTLM_SETTRANSFORM, wp, *reinterpret_cast<PAN_CtlTransform*>(lp));
      break;
    case PAN_CTLM_GET3DCONFIGURATION: {
      // A copy: what the caller does with it leaves the model's own alone.
      auto& out = *reinterpret_cast<boost::shared_ptr<zeph::CPanConfigurationSet>*>(lp);
      // Cleared first, so the caller gets an empty pointer both on an error and when the model has
      // no configurations.
      out.reset();
      if (wp != 0) error = PAN_ERR_BADPARAM;
      else if (model->configurations)
        out = boost::static_pointer_cast<zeph::CPanConfigurationSet>(model->configurations->Copy());
      break;
    }
    case PAN_CTLM_GETSECTIONCURVES:
      error = wp == 0 ? SectionCurves(w, *model, *reinterpret_cast<PAN_CtlSectionCurves*>(lp)) : PAN_ERR_BADPARAM;
      break;
    case PAN_CTLM_SETCONFIGURATION:
      error = wp == 0 ? ActivateConfiguration(w, *reinterpret_cast<const PAN_CtlConfigurationActivation*>(lp))
                      : PAN_ERR_BADPARAM;
      break;
    case PAN_CTLM_GETENTITYDEFINITIONS:
      error = wp == 0 ? Definitions(w, *reinterpret_cast<PAN_CtlEntityDefinitions*>(lp), result) : PAN_ERR_BADPARAM;
      break;
    case PAN_CTLM_GETENTITYDATA:
      error = wp == 1   ? EntityData(w, *reinterpret_cast<PAN_CtlEntityData*>(lp), result)
              : wp == 0 ? PartObject(w, *reinterpret_cast<const PAN_CtlEntityDataRequest*>(lp), result)
                        : PAN_ERR_BADPARAM;
      break;
    case PAN_CTLM_SHOWENTITY: {
      if (wp != 1) {
        error = PAN_ERR_UNSUPPORTED;
        break;
      }
      const auto& r = *reinterpret_cast<const PAN_CtlShowEntityRef*>(lp);
      // A 3D document's nodes come first, as for attributes.
      if (model) {
        error = ShowNode(w, r);
        // Another error, or success, is final. PAN_ERR_NOTAVAILABLE means that no node matched, so
        // the entities of the page are tried.
        if (error != PAN_ERR_NOTAVAILABLE) break;
      }
      error = ShowPageEntity(w, r);
      break;
    }
  }
  return true;
}

}  // namespace ctlbase::model3d
