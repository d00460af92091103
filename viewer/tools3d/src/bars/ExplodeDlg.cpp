// Assembly explode: the tree copy, levels and groups, the offsets of every
// level (radial or pushed apart), the moves through user transforms with
// their animation, the arrows, and the dialog with its level list, slider,
// OK that keeps and Cancel that puts back.
#include "Explode3D.h"

#include <BoxRange3D.h>
#include <DOLVControl.h>
#include <DOLVEntityQueries.h>
#include <GL/gl.h>
#include <ModelTools3D.h>
#include <afxcmn.h>
#include <afxrescode.h>
#include <profileutils.h>
#include <solidlib/pantreeinfo.h>
#include <uilang.h>
#include <viewcore/entitytypes.h>

#include "Tool3DDialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>

namespace {

using Node = C3DExplodeMngr::C3DExplodeTreeInfo;

PAN_EntityRef Ref(int id) { return PAN_EntityRef(uint32_t(id), nullptr); }
// A box with no thickness on an axis is still valid, since min may equal max. Only a box turned
// inside out, as Empty() gives, is refused.
bool Valid(const tagPAN_Rect& r) { return r.min.x <= r.max.x && r.min.y <= r.max.y && r.min.z <= r.max.z; }
CPanPoint Centre(const tagPAN_Rect& r) {
  return {(r.min.x + r.max.x) / 2, (r.min.y + r.max.y) / 2, (r.min.z + r.max.z) / 2};
}
// Its min lies above its max on each axis, so Valid() refuses it and Union() ignores it. It serves
// both as the start value of a running union and as the answer for "no box".
tagPAN_Rect Empty() { return {{1, 1, 1}, {-1, -1, -1}}; }
tagPAN_Rect Union(const tagPAN_Rect& a, const tagPAN_Rect& b) {
  if (!Valid(a)) return b;
  if (!Valid(b)) return a;
  return {{std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y), std::min(a.min.z, b.min.z)},
          {std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y), std::max(a.max.z, b.max.z)}};
}
tagPAN_Rect Moved(const tagPAN_Rect& r, const CPanPoint& d) {
  return {{r.min.x + d.x, r.min.y + d.y, r.min.z + d.z}, {r.max.x + d.x, r.max.y + d.y, r.max.z + d.z}};
}
// Boxes that only touch count as intersecting. PushApart() leaves pairs touching, so a second call
// for such a pair finds next to nothing left to move.
bool Intersect(const tagPAN_Rect& a, const tagPAN_Rect& b) {
  return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
         a.min.z <= b.max.z && b.min.z <= a.max.z;
}
double Size(const tagPAN_Rect& r, int axis) {
  return axis == 0 ? r.max.x - r.min.x : axis == 1 ? r.max.y - r.min.y : r.max.z - r.min.z;
}
double At(const CPanPoint& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }
// The tolerance absorbs rounding in centres computed along different paths. The direction between
// two such centres would be noise.
bool Same(const CPanPoint& a, const CPanPoint& b) {
  return std::fabs(a.x - b.x) <= 1e-9 && std::fabs(a.y - b.y) <= 1e-9 && std::fabs(a.z - b.z) <= 1e-9;
}
bool IsType(const Node& n, const char* type) { return n.m_type == type; }
bool Zero(const CPanPoint& p) { return p.x == 0 && p.y == 0 && p.z == 0; }

// Milliseconds, compared later with GetTickCount(). Text that is not a number becomes 0 through
// atof, and AnimateLevel() then moves at once.
double Duration() {
  CString text = CProfileUtils::GetProfileStringA("Options", "AnimatedTransitionDuration", "500");
  return text.IsEmpty() ? 500.0 : std::atof(text);
}

// The constructor calls this inside its base class argument, so texts and template are registered
// before the base class receives the template id. The once flag makes further dialogs skip it.
void RegisterTemplate() {
  static std::once_flag once;
  std::call_once(once, [] {
    CTranslationUtils::AddTexts("en", {{"D_3DEXPLODE_CAPTION", "Explode"},
                                       {"D_3DEXPLODE_STATIC", "Levels"},
                                       {"D_3DEXPLODE_CHECK_ANIMATED", "Animated"},
                                       {"D_3DEXPLODE_CHECK_SHOW_ARROW", "Show arrows"},
                                       {"D_3DEXPLODE_3DEXPLODE_SAVEVIEWAS", "Save view as..."},
                                       {"D_3DEXPLODE_EXPLODEALL", "Explode all"},
                                       {"D_3DEXPLODE_COLLAPSEALL", "Collapse all"}});
    CDialogTemplateDesc d;
    d.caption = "D_3DEXPLODE_CAPTION";
    d.cx = 300;
    d.cy = 200;
    const DWORD push = WS_TABSTOP;
    d.items = {{"Static", "D_3DEXPLODE_STATIC", IDC_STATIC, 0, 10, 10, 80, 14},
               {"ComboBox", "", IDC_EXPLODE_LEVELS, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 94, 8, 196, 120},
               {"Button", "D_3DEXPLODE_CHECK_ANIMATED", IDC_EXPLODE_ANIMATED, push | BS_AUTOCHECKBOX, 10, 36, 140, 16},
               {"Button", "D_3DEXPLODE_CHECK_SHOW_ARROW", IDC_EXPLODE_SHOWARROW, push | BS_AUTOCHECKBOX, 154, 36, 136,
                16},
               {"Button", "<<", IDC_EXPLODE_IN, push, 10, 64, 36, 24},
               {TRACKBAR_CLASS, "", IDC_EXPLODE_SLIDER, push, 50, 64, 200, 24},
               {"Button", ">>", IDC_EXPLODE_OUT, push, 254, 64, 36, 24},
               {"Button", "D_3DEXPLODE_3DEXPLODE_SAVEVIEWAS", IDC_EXPLODE_SAVEVIEW, push, 10, 104, 140, 24},
               {"Button", "D_3DEXPLODE_EXPLODEALL", IDC_EXPLODE_ALL, push, 154, 104, 66, 24},
               {"Button", "D_3DEXPLODE_COLLAPSEALL", IDC_EXPLODE_COLLAPSEALL, push, 224, 104, 66, 24},
               {"Button", "D_OK", IDOK, push | BS_DEFPUSHBUTTON, 10, 160, 88, 26},
               {"Button", "D_CANCEL", IDCANCEL, push, 106, 160, 88, 26},
               {"Button", "D_HELP0", 57670, push, 202, 160, 88, 26}};
    AfxRegisterDialogTemplate(IDD_3DEXPLODE, d);
  });
}

}  // namespace

// ---- The tree copy ------------------------------------------------------------------------------

C3DExplodeMngr::C3DExplodeTreeInfo::C3DExplodeTreeInfo(const CPanTreeInfo& node)
    : m_type(node.GetType()), m_id(int(node.GetID())) {
  for (int i = 0; i < node.GetSize(); ++i) {
    const CPanTreeInfo* child = node.GetAt(i);
    // A null child keeps its slot as null, so child counts match the source tree. That is why
    // loops over m_children in this code test each child.
    m_children.push_back(child ? std::make_unique<C3DExplodeTreeInfo>(*child) : nullptr);
  }
}

// The motion is left out on purpose of the data flow: a clone begins with no offset and no
// progress, while type, id and range come along.
std::unique_ptr<Node> C3DExplodeMngr::C3DExplodeTreeInfo::Clone() const {
  auto copy = std::make_unique<Node>(m_type, m_id);
  copy->m_range = m_range;
  for (const auto& c : m_children) copy->m_children.push_back(c ? c->Clone() : nullptr);
  return copy;
}

void C3DExplodeMngr::C3DExplodeTreeInfo::Clear() {
  m_children.clear();
  m_type.clear();
  m_id = 0;
  m_motion.reset();
}

// Motions are created on first request. Code that only reads looks at m_motion itself, so a node
// that was not laid out or moved stays without one.
ExplodeMotion& C3DExplodeMngr::C3DExplodeTreeInfo::GetMotion() {
  if (!m_motion) m_motion = std::make_unique<ExplodeMotion>();
  return *m_motion;
}

// ---- The manager ----------------------------------------------------------------------------------

C3DExplodeMngr::C3DExplodeMngr(CDOLVControl* control, C3DExplodeDlg* dialog)
    : m_pControl(control), m_pDialog(dialog) {}

C3DExplodeMngr::~C3DExplodeMngr() = default;

namespace {
// Searches the node first and then its children in order, so the first match from the top wins.
// The pointer belongs to the tree and lives only as long as that tree does.
Node* FindNode(Node& n, int id) {
  if (n.m_id == id) return &n;
  for (auto& c : n.m_children)
    if (c)
      if (Node* found = FindNode(*c, id)) return found;
  return nullptr;
}
}  // namespace

// The old state is dropped before anything can fail, so after a false return there is no state and
// the other methods do nothing. Its progress and saved places go with it, so the dialog calls this
// only while its slider, if there is one, stands at the minimum. The model tree is copied on the
// first success and reused afterwards.
bool C3DExplodeMngr::Prepare(const std::vector<PanNodeRef>& nodes) {
  m_pState.reset();
  if (!m_pModelTree) {
    if (!m_pControl || !m_pControl->GetSafeHwnd()) return false;
    CPanTreeInfo tree;
    m_pControl->GetModelTree(&tree, 0);
    if (tree.GetSize() == 0 || !tree.GetAt(0)) return false;
    m_pModelTree = std::make_unique<Node>(*tree.GetAt(0));
  }
  std::unique_ptr<Node> root;
  Node* only = nodes.size() == 1 ? FindNode(*m_pModelTree, nodes[0].id) : nullptr;
  // No selection, or a single selected page, means the whole model is exploded.
  if (nodes.empty() || (only && IsType(*only, DOLV3D_ENTITY_TYPE_PAGE))) {
    root = m_pModelTree->Clone();
  } else {
    // A made-up root with id 0 gathers the selected nodes as if they were siblings. It takes the
    // type of the model's root because IsGroup() decides by type. Pages and ids not found in the
    // tree are skipped, so it can end up with no children, which gives zero levels.
    root = std::make_unique<Node>(m_pModelTree->m_type, 0);
    for (const PanNodeRef& ref : nodes) {
      Node* found = FindNode(*m_pModelTree, ref.id);
      if (found && !IsType(*found, DOLV3D_ENTITY_TYPE_PAGE)) root->m_children.push_back(found->Clone());
    }
  }
  m_pState = std::make_unique<C3DExplodeState>(std::move(root), m_pControl, m_pDialog);
  return true;
}

void C3DExplodeMngr::ComputeOffsetsFor(const ExplodeRequest& request) {
  // Offsets are laid out for one depth at a time, so they are computed again only when the
  // requested level differs from the one noted last.
  if (!m_pState || request.level == m_pState->m_nOffsetsLevel) return;
  m_pState->ComputeOffsets(*m_pState->GetRoot(), request.level, 1);
  m_pState->m_nOffsetsLevel = request.level;
}

void C3DExplodeMngr::StepAll(const ExplodeRequest& request, bool expand) {
  // While a level is animated, the dialog's OnProgress() dispatches waiting messages, so a click
  // or a slider move can arrive here in the middle of a move. The flag drops such a nested call.
  // AnimateTo() and MoveTo() use it in the same way.
  if (!m_pState || m_bBusy) return;
  m_bBusy = true;
  m_pState->StepAll(request, expand);
  m_bBusy = false;
}

void C3DExplodeMngr::AnimateTo(const ExplodeRequest& request, double x) {
  if (!m_pState || m_bBusy) return;
  m_bBusy = true;
  m_pState->AnimateTo(request, x);
  m_bBusy = false;
}

void C3DExplodeMngr::MoveTo(const ExplodeRequest& request, double x) {
  if (!m_pState || m_bBusy) return;
  m_bBusy = true;
  m_pState->MoveTo(request, x);
  m_bBusy = false;
}

void C3DExplodeMngr::DrawArrows(const ExplodeRequest& request, double) {
  if (m_pState) m_pState->DrawArrows(request);
}

void C3DExplodeMngr::CollectMovedNodes(std::vector<PanNodeRef>& out, int level) const {
  if (!m_pState) return;
  // A first level of 0 means there is nothing to explode, and the test l >= 1 then ends the loop
  // at once. Without it, Groups(0) would hand back the root.
  for (int l = m_pState->GetFirstLevel(); l >= 1 && l <= level; ++l)
    for (Node* g : m_pState->Groups(l))
      for (auto& c : g->m_children)
        if (c && c->m_motion && !Zero(c->m_motion->offset) && c->m_motion->progress != 0)
          out.push_back(PanNodeRef{c->m_id, 0});
}

// ---- The state: levels and groups -------------------------------------------------------------

C3DExplodeState::C3DExplodeState(std::unique_ptr<Node> root, CDOLVControl* control, C3DExplodeDlg* dialog)
    : m_pRoot(std::move(root)), m_pControl(control), m_pDialog(dialog) {}

bool C3DExplodeState::IsShown(const Node& n) const {
  // Without a window nodes count as shown, so levels can still be counted.
  if (!m_pControl || !m_pControl->GetSafeHwnd()) return true;
  return m_pControl->GetVisible(Ref(n.m_id), 6);
}

bool C3DExplodeState::IsExplodable(const Node& n) const {
  return (IsType(n, DOLV3D_ENTITY_TYPE_ASSEMBLY) || IsType(n, DOLV3D_ENTITY_TYPE_PAGE) ||
          IsType(n, DOLV3D_ENTITY_TYPE_PART) || IsType(n, DOLV3D_ENTITY_TYPE_BODY)) &&
         IsShown(n);
}

// A shown assembly or page is a group whatever it holds. A part is one only if it has two or more
// children, or a single child that is not a body. A part with just one body is therefore a leaf
// and moves as a whole.
bool C3DExplodeState::IsGroup(const Node& n) const {
  if (!IsShown(n)) return false;
  if (IsType(n, DOLV3D_ENTITY_TYPE_ASSEMBLY) || IsType(n, DOLV3D_ENTITY_TYPE_PAGE)) return true;
  if (!IsType(n, DOLV3D_ENTITY_TYPE_PART)) return false;
  if (n.m_children.size() >= 2) return true;
  return n.m_children.size() == 1 && n.m_children[0] && !IsType(*n.m_children[0], DOLV3D_ENTITY_TYPE_BODY);
}

// Returns the deepest level that can be exploded, or 0. Single-child chains add depth but nothing
// to part. For a page holding one assembly of three one-body parts, the loop steps to the assembly
// with depth 1, finds three explodable children and returns 2; the parts themselves return 0.
int C3DExplodeState::CountLevels(const Node& start, int depth) const {
  const Node* n = &start;
  while (IsGroup(*n) && n->m_children.size() == 1 && n->m_children[0]) {
    n = n->m_children[0].get();
    ++depth;
  }
  if (!IsGroup(*n) || n->m_children.empty()) return 0;
  int explodable = 0;
  for (const auto& c : n->m_children)
    if (c && IsExplodable(*c)) ++explodable;
  // One movable child has nothing to be parted from, so the branch ends here, even if groups lie
  // deeper in it.
  if (explodable < 2) return 0;
  int levels = depth + 1;
  for (const auto& c : n->m_children)
    if (c) levels = std::max(levels, CountLevels(*c, depth + 1));
  return levels;
}

int C3DExplodeState::GetLevelCount() {
  // A negative value means not counted yet. Visibility is read during the count, so hiding or
  // showing nodes later changes the result only after Prepare() has built a new state.
  if (m_nLevelCount < 0) m_nLevelCount = CountLevels(*m_pRoot, 0);
  return m_nLevelCount;
}

// Collects nodes at exactly the wanted depth. Branches that end sooner add nothing, so the list
// may be empty.
void C3DExplodeState::CollectNodesAtDepth(Node& n, int depth, int want, std::vector<Node*>& out) {
  if (depth == want) {
    out.push_back(&n);
    return;
  }
  for (auto& c : n.m_children)
    if (c) CollectNodesAtDepth(*c, depth + 1, want, out);
}

// Level 1 is the root itself and level n the nodes at depth n - 1. The nodes returned are the
// parents; what moves at a level are their children.
std::vector<Node*> C3DExplodeState::Groups(int level) {
  std::vector<Node*> out;
  if (level < 2) out.push_back(m_pRoot.get());
  else CollectNodesAtDepth(*m_pRoot, 0, level - 1, out);
  return out;
}

// Finds the level where parting can begin, or 0 if there is none. For the page with one assembly
// of three parts, level 1 is the page with a single child and is passed over, level 2 is the
// assembly with three, so the answer is 2. The dialog disables its explode controls on 0.
int C3DExplodeState::GetFirstLevel() {
  if (m_nFirstLevel >= 0) return m_nFirstLevel;
  const int count = GetLevelCount();
  m_nFirstLevel = 0;
  for (int i = 1; i <= count; ++i) {
    const std::vector<Node*> list = Groups(i);
    if (list.size() == 1 && list[0]->m_children.size() >= 2) {
      m_nFirstLevel = i;
      break;
    }
    if (list.size() >= 2) {
      m_nFirstLevel = i - 1;
      break;
    }
  }
  return m_nFirstLevel;
}

// ---- Offsets ------------------------------------------------------------------------------------

// Enlarged about the box's own centre, so that a box far from the origin
// stays where it is.
tagPAN_Rect C3DExplodeState::GetNodeBox(int id, double factor) const {
  tagPAN_Rect box = Empty();
  if (!m_pControl || !m_pControl->GetSafeHwnd()) return box;
  GetNodesBoxRange(m_pControl, {PanNodeRef{id, 0}}, false, box);
  if (!Valid(box) || factor == 1.0) return box;
  const CPanPoint c = Centre(box);
  auto grow = [&](double lo, double hi, double mid, double& outLo, double& outHi) {
    // With lo 10, hi 20 and factor 1.2 the middle 15 stays and the ends become 9 and 21.
    outLo = mid + (lo - mid) * factor;
    outHi = mid + (hi - mid) * factor;
  };
  tagPAN_Rect r;
  grow(box.min.x, box.max.x, c.x, r.min.x, r.max.x);
  grow(box.min.y, box.max.y, c.y, r.min.y, r.max.y);
  grow(box.min.z, box.max.z, c.z, r.min.z, r.max.z);
  return r;
}

// Gives the factor s by which both centres must move away from a common point, in multiples of
// their distance to it, until the boxes touch. Two boxes 10 wide with centres 4 apart on x give
// (10 - 4) / 4 = 1.5, and the gap between centres grows from 4 to 4 + 1.5 * 4 = 10. Boxes already
// apart give 0.
double C3DExplodeState::PairSeparationFactor(const tagPAN_Rect& a, const tagPAN_Rect& b) {
  if (!Intersect(a, b)) return 0;
  const CPanPoint ca = Centre(a), cb = Centre(b);
  // Coinciding centres cannot be parted by scaling. The huge value sends ComputeOffsets() to the
  // sequential layout.
  if (Same(ca, cb)) return 1e12;
  double s = 1e12;
  for (int axis = 0; axis < 3; ++axis) {
    const double d = At(ca, axis) - At(cb, axis);
    // On an axis where the centres agree, scaling changes nothing, and the division below would be
    // by zero.
    if (d == 0) continue;
    // The least value over the axes is enough, because boxes are apart as soon as one axis
    // separates them.
    s = std::min(s, ((Size(a, axis) + Size(b, axis)) / 2 - std::fabs(d)) / std::fabs(d));
  }
  return s;
}

// Only b moves; a stays. The direction runs from p through the centre of b, so boxes travel
// outwards from the parent's centre.
void C3DExplodeState::PushApart(const tagPAN_Rect& a, tagPAN_Rect& b, const CPanPoint& p) {
  if (!Intersect(a, b)) return;
  const CPanPoint ca = Centre(a), cb = Centre(b);
  double half[3];
  for (int axis = 0; axis < 3; ++axis) half[axis] = (Size(a, axis) + Size(b, axis)) / 2;
  // With both centres on p there is no outward direction, so b takes the axis that needs the
  // shortest move. Half sums of 5, 8 and 3 give a move of 3 along z. On a tie x goes before y and
  // y before z.
  if (Same(ca, p) && Same(cb, p)) {
    CPanPoint move{0, 0, half[2]};
    if (half[0] <= half[1] && half[0] <= half[2]) move = {half[0], 0, 0};
    else if (half[1] <= half[0] && half[1] <= half[2]) move = {0, half[1], 0};
    b = Moved(b, move);
    return;
  }
  CPanPoint u{cb.x - p.x, cb.y - p.y, cb.z - p.z};
  const double len = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
  // If only b is centred on p, it has no direction and stays put. The negated test also catches a
  // length that is not a number.
  if (!(len > 0)) return;
  u = {u.x / len, u.y / len, u.z / len};
  double t = 1e12;
  for (int axis = 0; axis < 3; ++axis) {
    const double ua = At(u, axis), r = At(ca, axis) - At(cb, axis);
    // The distance along u until b reaches the side of a that it is heading for. With a at 0, b at
    // 2, a half sum of 5 and u pointing along x, r is -2 and the distance 3, which puts b at 5.
    // The shortest of the axes is kept, since clearing one is enough.
    if (ua > 0) t = std::min(t, std::fabs((half[axis] + r) / ua));
    else if (ua < 0) t = std::min(t, std::fabs((half[axis] - r) / ua));
  }
  if (t >= 1e12) return;
  b = Moved(b, {u.x * t, u.y * t, u.z * t});
}

// Places boxes from the inside out, each outer one giving way to the inner ones. ComputeOffsets()
// uses it when one common factor would spread the children too far. It writes the offsets into the
// nodes and returns the box around the result.
tagPAN_Rect C3DExplodeState::SequentialLayout(std::vector<std::pair<Node*, tagPAN_Rect>>& children,
                                              const tagPAN_Rect& parent) {
  if (children.size() == 1) return children[0].second;
  const CPanPoint p = Centre(parent);
  struct Item {
    Node* node;
    tagPAN_Rect box, unmoved;
    double key, cube;
  };
  std::vector<Item> items;
  for (auto& [node, box] : children) {
    // The order follows the node's own box as the control reports it now. The box passed in may be
    // enlarged, or already spread by the layout of a deeper level.
    const CPanPoint c = Centre(GetNodeBox(node->m_id, 1.0));
    const double key = std::sqrt((c.x - p.x) * (c.x - p.x) + (c.y - p.y) * (c.y - p.y) + (c.z - p.z) * (c.z - p.z));
    items.push_back({node, box, box, key, std::max({Size(box, 0), Size(box, 1), Size(box, 2)})});
  }
  // At equal distance the box with the smaller longest side goes first and so stays further in.
  // The stable sort keeps tree order for full ties, so the same input gives the same layout.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return a.key < b.key || (a.key == b.key && a.cube < b.cube);
  });
  // Both branches push the box with the higher index, so the innermost one stays where it is. Each
  // pair comes up twice, once from either side, because a push away from one box can bring a box
  // up against another.
  for (size_t k = 0; k < items.size(); ++k)
    for (size_t i = 0; i < items.size(); ++i) {
      if (i == k) continue;
      if (i < k) PushApart(items[i].box, items[k].box, p);
      else PushApart(items[k].box, items[i].box, p);
    }
  tagPAN_Rect result = Empty();
  for (Item& it : items) {
    // Many pushes may have acted on one box. What counts as its offset is the straight line from
    // its first centre to its last.
    const CPanPoint from = Centre(it.unmoved), to = Centre(it.box);
    it.node->GetMotion().offset = {to.x - from.x, to.y - from.y, to.z - from.z};
    result = Union(result, it.box);
  }
  return result;
}

// Works from the bottom up: deeper groups are laid out first and return the room they need when
// exploded, and this level then parts those larger boxes. Offsets go into the children, and the
// returned box covers them after the move. Boxes come from the control as it stands, so the layout
// assumes parts that are in their places.
tagPAN_Rect C3DExplodeState::ComputeOffsets(Node& n, int maxLevel, int depth) {
  if (!m_pControl || !m_pControl->GetSafeHwnd() || n.m_children.empty()) return Empty();
  const tagPAN_Rect parent = GetNodeBox(n.m_id, 1.0);
  std::vector<std::pair<Node*, tagPAN_Rect>> noted;
  for (auto& child : n.m_children) {
    if (!child) continue;
    Node& s = *child;
    tagPAN_Rect box = Empty();
    const bool part = IsType(s, DOLV3D_ENTITY_TYPE_PART);
    // A part with a single child moves as one block, so the child's own offset is set to zero.
    if (part && s.m_children.size() == 1) {
      box = GetNodeBox(s.m_id, 1.2);
      if (s.m_children[0]) s.m_children[0]->GetMotion().offset = {0, 0, 0};
    } else if (IsType(s, DOLV3D_ENTITY_TYPE_ASSEMBLY) || part) {
      // Below the requested level a subtree is not opened and counts as one box. With maxLevel 1,
      // only the root's children are parted.
      box = depth < maxLevel ? ComputeOffsets(s, maxLevel, depth + 1) : GetNodeBox(s.m_id, 1.2);
    } else if (IsType(s, DOLV3D_ENTITY_TYPE_BODY)) {
      // The factor 1.2 leaves a visible gap: a body 10 wide gets a box 12 wide, so two such boxes
      // that touch still have 2 between the bodies.
      box = GetNodeBox(s.m_id, 1.2);
    }
    // Children of other types, or without a box, drop out here and get no offset.
    if (Valid(box)) noted.push_back({&s, box});
  }
  if (noted.empty()) return Empty();
  // A lone child gets no offset at this level; its box is simply passed up.
  if (noted.size() == 1) return noted[0].second;
  tagPAN_Rect u = Empty();
  for (auto& [node, box] : noted) u = Union(u, box);
  n.m_range = u;
  const CPanPoint p = Centre(parent);
  double d = 0;
  // The largest factor of the pairs is used for all children, so the pair that needs most is
  // parted too and the arrangement keeps its shape. If no boxes meet, it stays 0 and nothing
  // moves.
  for (size_t i = 0; i < noted.size(); ++i)
    for (size_t j = i + 1; j < noted.size(); ++j) d = std::max(d, PairSeparationFactor(noted[i].second, noted[j].second));
  // Beyond 3, centres would end up more than four times as far from the parent's centre. The
  // sequential layout keeps things closer, and it also takes the pairs with coinciding centres.
  if (d > 3) return SequentialLayout(noted, parent);
  tagPAN_Rect result = Empty();
  // Each child moves straight out from the parent's centre. With the parent at 0, a child at 4 and
  // d at 1.5, the offset is 6 and the child lands at 10.
  for (auto& [node, box] : noted) {
    const CPanPoint c = Centre(box);
    // A child centred on the parent has no direction to move in.
    const CPanPoint offset{(c.x - p.x) * d, (c.y - p.y) * d, (c.z - p.z) * d};
    node->GetMotion().offset = offset;
    result = Union(result, Moved(box, offset));
  }
  return result;
}

// ---- Moves ----------------------------------------------------------------------------------------

void C3DExplodeState::ApplyNodeOffset(Node& n, const CPanPoint& centre, bool starting) {
  (void)centre;  // a pure translation moves the same about any centre
  // Only the change since the last call is applied, so callers must store the old progress in
  // m.previous before they set the new one. With an offset of 10, going from 0.3 to 0.5 moves the
  // node by 2. It also means the offset must stay the same while the node is out, or the way back
  // would not match.
  ExplodeMotion& m = n.GetMotion();
  const double f = m.progress - m.previous;
  const CPanPoint delta{m.offset.x * f, m.offset.y * f, m.offset.z * f};
  if (Zero(delta) || !m_pControl || !m_pControl->GetSafeHwnd()) return;
  const PAN_EntityRef ref = Ref(n.m_id);
  // Noted only when the node leaves its place, and before the transform changes, because
  // DrawArrows() starts its line here.
  if (starting && m.previous == 0) m.startCentre = Centre(GetNodeBox(n.m_id, 1.0));
  hmatrix h{};
  m_pControl->GetTransform(PAN_TRANSFORM_USER, &h, ref);
  // The place the node had before its first move comes back exactly.
  if (!m_saved.count(n.m_id)) m_saved[n.m_id] = h;
  CPanTransform user(h), move = CPanTransform::Translation(delta.x, delta.y, delta.z), moved;
  // These two ids take the move directly, without asking for a parent transform.
  if (n.m_id == 0 || n.m_id == 1) {
    moved = user.Then(move);
  } else {
    DOLV_ParentNodeRequest parent{};
    parent.nId = uint32_t(n.m_id);
    m_pControl->GetParentNode(parent);
    hmatrix ph{};
    m_pControl->GetTransform(PAN_TRANSFORM_COMPLETE, &ph, Ref(int(parent.nParentId)));
    CPanTransform world(ph), back;
    if (!world.Inverse(back)) return;
    // The offset is measured in world axes, but the user transform acts within the parent. The
    // node is therefore taken out to the world, moved, and brought back. Under a parent turned by
    // 90 degrees about z, a world move along x becomes a move along the parent's y axis.
    moved = user.Then(world).Then(move).Then(back);
  }
  moved.ToHMatrix(h);
  m_pControl->SetTransform(PAN_TRANSFORM_USER, &h, ref);
}

// Writes back the stored matrices instead of subtracting moves, so no rounding is left over.
// Progress and position are set to zero with them, since later moves are worked out from the
// difference to the old progress.
void C3DExplodeState::RestorePlaces() {
  if (!m_pControl || !m_pControl->GetSafeHwnd()) return;
  for (auto& [id, h] : m_saved) m_pControl->SetTransform(PAN_TRANSFORM_USER, &h, Ref(id));
  m_saved.clear();
  // The lambda calls itself, which needs a named std::function.
  std::function<void(Node&)> reset = [&](Node& n) {
    if (n.m_motion) n.m_motion->progress = n.m_motion->previous = 0;
    for (auto& c : n.m_children)
      if (c) reset(*c);
  };
  reset(*m_pRoot);
  m_dPosition = 0;
}

// Moves the children of one level's groups to fully out or fully in, from wherever they are. f is
// the share of time that has passed and step the part of it since the last frame. The call returns
// only when the level is done; waiting messages get through by way of the dialog's OnProgress().
void C3DExplodeState::AnimateLevel(const ExplodeRequest& request, int level, bool expand) {
  const std::vector<Node*> groups = Groups(level);
  const double duration = Duration();
  // Without a length of time the level moves at once.
  const bool animated = request.animated && duration > 0;
  const DWORD t0 = GetTickCount();
  double previous = 0;
  const int first = GetFirstLevel();
  std::map<Node*, double> remaining;
  for (;;) {
    double f = 1, step = 1;
    if (animated) {
      f = double(GetTickCount() - t0) / duration;
      // The tick count can still be unchanged on the first pass. A share of 0.04 is used then, so
      // that something moves at once; if the clock has still not advanced on the next pass, step
      // is 0.
      if (f == 0) {
        f = 0.04;
        step = 0.04 - previous;
      } else if (f > 1) {
        f = 1;
        step = 1 - previous;
      } else {
        step = f - previous;
      }
    }
    const bool starting = !animated || f <= 0.04;
    double last = 0;
    for (Node* g : groups) {
      const CPanPoint centre = Centre(g->m_range);
      for (auto& c : g->m_children) {
        if (!c) continue;
        ExplodeMotion& m = c->GetMotion();
        // The way left to go is noted at the start and then held, so each frame takes its share of
        // the same whole. A child at 0.25 that goes out has 0.75 left, and a step of 0.04 moves it
        // by 0.03.
        if (starting || !remaining.count(c.get())) remaining[c.get()] = expand ? 1 - m.progress : m.progress;
        last = m.progress;
        m.previous = m.progress;
        m.progress += (expand ? 1 : -1) * remaining[c.get()] * step;
        // The last frame sets the exact end value, so rounding in the steps does not pile up from
        // one move to the next.
        if (f >= 1) m.progress = expand ? 1 : 0;
        ApplyNodeOffset(*c, centre, starting);
      }
    }
    if (m_pControl && m_pControl->GetSafeHwnd()) {
      m_pControl->Invalidate(FALSE);
      // Paints right now, because this loop does not go back to the message loop between frames.
      m_pControl->UpdateWindow();
    }
    // The whole part counts the levels that are out, the rest is the progress of this one. With
    // first level 2, level 3 ends at 2 when it goes out and at 1 when it comes in.
    double position = (level - first) + (expand ? last + f * (1 - last) : (1 - f) * last);
    m_dPosition = position;
    // The message carries the address of a local variable. That works because SendMessage()
    // returns only after the handler has run; a posted message would read it too late.
    if (m_pDialog && m_pDialog->GetSafeHwnd())
      m_pDialog->SendMessage(WM_NYX_EXPLODEPROGRESS, 0, reinterpret_cast<LPARAM>(&position));
    previous = f;
    if (!animated || f >= 1) break;
  }
}

// Moves one level per call, to its end. Outwards it is the level that holds the present position,
// inwards the one that holds x. With first level 1, going from 1.4 to 2 or back to 1 works on
// level 2 in both cases. The target should thus be the nearest whole position, as OnStepLevel()
// passes it.
void C3DExplodeState::AnimateTo(const ExplodeRequest& request, double x) {
  const int first = GetFirstLevel();
  if (x < m_dPosition) AnimateLevel(request, first + int(std::floor(x)), false);
  else if (x > m_dPosition) AnimateLevel(request, first + int(std::floor(m_dPosition)), true);
}

// Jumps to a position without animation. With first level 1 and a request for level 3, a move from
// 0.5 to 2.25 sets levels 1 and 2 to 1 and level 3 to 0.25. Going inwards, levels past the target
// return to 0.
void C3DExplodeState::MoveTo(const ExplodeRequest& request, double x) {
  if (x == m_dPosition || m_bBusy) return;
  const int first = GetFirstLevel();
  const int currentLevel = first + int(std::floor(m_dPosition)), targetLevel = first + int(std::floor(x));
  const double targetFraction = x - std::floor(x);
  const int lo = std::max(first, std::min(currentLevel, targetLevel));
  // At the far end the whole part of x points one past the last level. With first level 1, two
  // levels and x = 2, the target is level 3, so the loop is cut at 2 and both levels are set to 1.
  const int hi = std::min(request.level, std::max(currentLevel, targetLevel));
  for (int t = lo; t <= hi; ++t)
    for (Node* g : Groups(t)) {
      const CPanPoint centre = Centre(g->m_range);
      for (auto& c : g->m_children) {
        if (!c) continue;
        ExplodeMotion& m = c->GetMotion();
        // The move starts from where the node is now.
        m.previous = m.progress;
        m.progress = t < targetLevel ? 1 : t == targetLevel ? targetFraction : 0;
        ApplyNodeOffset(*c, centre, true);
      }
    }
  m_dPosition = x;
}

void C3DExplodeState::StepAll(const ExplodeRequest& request, bool expand) {
  const int first = GetFirstLevel();
  if (expand) ComputeOffsets(*m_pRoot, request.level, 1);
  // Makes a MoveTo() that comes in through dispatched messages return at once.
  m_bBusy = true;
  if (expand) {
    // Levels go out one after another, beginning with the one the position is in.
    for (int l = std::max(first, first + int(std::floor(m_dPosition))); l <= request.level; ++l)
      AnimateLevel(request, l, true);
  } else {
    // Levels come in from the deepest to the first, so inner groups close before the groups that
    // hold them. When all is out, the position points past the last level, hence the cap by the
    // level count.
    for (int l = std::min(GetLevelCount(), first + int(std::floor(m_dPosition))); l >= first && l >= 1; --l)
      AnimateLevel(request, l, false);
  }
  m_bBusy = false;
}

void C3DExplodeState::DrawArrows(const ExplodeRequest& request) {
  if (!request.showArrows || m_dPosition == 0) return;
  const int first = GetFirstLevel();
  const int last = std::min(first + int(std::floor(m_dPosition)), request.level);
  for (int l = first; l >= 1 && l <= last; ++l)
    for (Node* g : Groups(l))
      for (auto& c : g->m_children) {
        // A node without a motion has no start point to draw from.
        if (!c || !c->m_motion) continue;
        const ExplodeMotion& m = *c->m_motion;
        GLfloat width = 1;
        glGetFloatv(GL_LINE_WIDTH, &width);
        // The attributes pushed below cover line width and current colour, not the switches for
        // depth test and lighting. Those two are read here and put back by hand, so that the
        // drawing around this call is not changed.
        const GLboolean depth = glIsEnabled(GL_DEPTH_TEST), lighting = glIsEnabled(GL_LIGHTING);
        glPushAttrib(GL_LINE_BIT | GL_CURRENT_BIT);
        glDisable(GL_LIGHTING);
        glEnable(GL_DEPTH_TEST);
        glColor3d(0, 1, 0);
        glLineWidth(1);
        glBegin(GL_LINE_STRIP);
        glVertex3d(m.startCentre.x, m.startCentre.y, m.startCentre.z);
        // The line ends where the node stands at present. An offset of 10 at progress 0.5 gives a
        // line of length 5.
        glVertex3d(m.startCentre.x + m.offset.x * m.progress, m.startCentre.y + m.offset.y * m.progress,
                   m.startCentre.z + m.offset.z * m.progress);
        glEnd();
        glPopAttrib();
        glLineWidth(width);
        if (depth) glEnable(GL_DEPTH_TEST);
        else glDisable(GL_DEPTH_TEST);
        // Lighting was switched off above, so it needs touching only if it was on before.
        if (lighting) glEnable(GL_LIGHTING);
      }
}

// ---- The dialog -----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(C3DExplodeDlg, CDialog)
  ON_WM_HSCROLL()
  ON_CBN_SELCHANGE(IDC_EXPLODE_LEVELS, &C3DExplodeDlg::OnLevelChange)
  ON_BN_CLICKED(IDC_EXPLODE_ANIMATED, &C3DExplodeDlg::OnChecks)
  ON_BN_CLICKED(IDC_EXPLODE_SHOWARROW, &C3DExplodeDlg::OnArrows)
  ON_BN_CLICKED(IDC_EXPLODE_IN, &C3DExplodeDlg::OnIn)
  ON_BN_CLICKED(IDC_EXPLODE_OUT, &C3DExplodeDlg::OnOut)
  ON_BN_CLICKED(IDC_EXPLODE_SAVEVIEW, &C3DExplodeDlg::OnSaveView)
  ON_COMMAND(IDC_EXPLODE_ALL, &C3DExplodeDlg::OnExplodeAll)
  ON_COMMAND(IDC_EXPLODE_COLLAPSEALL, &C3DExplodeDlg::OnCollapseAll)
  ON_MESSAGE(WM_NYX_EXPLODEPROGRESS, &C3DExplodeDlg::OnProgress)
END_MESSAGE_MAP()

C3DExplodeDlg::C3DExplodeDlg(IPanConvertView* view)
    : CPanToolDialog(view, (RegisterTemplate(), IDD_3DEXPLODE), WM_NYX_3DEXPLODE_CLOSED) {
  // Without a view control no manager is made. The handlers test for that and do nothing.
  CDOLVControl* control = view ? view->GetViewControl() : nullptr;
  if (control) m_pManager = std::make_unique<C3DExplodeMngr>(control, this);
  if (view) view->GetSelectedNodes(m_nodes, FALSE);
}

C3DExplodeDlg::~C3DExplodeDlg() = default;

BOOL C3DExplodeDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_3DEXPLODE);
  FillLevels();
  m_bAnimated = CProfileUtils::GetProfileIntA("Options", "3DEXPLODE_ANIMATED", 1) ? 1 : 0;
  m_bShowArrows = CProfileUtils::GetProfileIntA("Options", "3DEXPLODE_SHOWARROW", 0) ? 1 : 0;
  CheckDlgButton(IDC_EXPLODE_ANIMATED, m_bAnimated);
  CheckDlgButton(IDC_EXPLODE_SHOWARROW, m_bShowArrows);
  return TRUE;
}

// The slider counts in hundredths of a level: 150 means one level out and the next halfway.
int C3DExplodeDlg::GetSliderPos() const {
  auto* slider = static_cast<CSliderCtrl*>(GetDlgItem(IDC_EXPLODE_SLIDER));
  return slider ? slider->GetPos() : 0;
}

ExplodeRequest C3DExplodeDlg::GetExplodeRequest() const {
  ExplodeRequest r;
  r.animated = m_bAnimated == 1;
  r.showArrows = m_bShowArrows == 1;
  auto* levels = static_cast<CComboBox*>(GetDlgItem(IDC_EXPLODE_LEVELS));
  C3DExplodeState* state = m_pManager ? m_pManager->GetState() : nullptr;
  // The first entry of the list stands for the first level that can be exploded, not for level 1.
  // With first level 2, the second entry asks for level 3.
  r.level = state && levels ? levels->GetCurSel() + state->GetFirstLevel() : 0;
  return r;
}

void C3DExplodeDlg::SetSliderLevels(int levels, int position) {
  auto* slider = static_cast<CSliderCtrl*>(GetDlgItem(IDC_EXPLODE_SLIDER));
  if (!slider) return;
  // Two levels give a range of 0 to 200, with page steps of 20 and line steps of 10.
  slider->SetRange(0, levels * 100);
  slider->SetPageSize(levels * 100 / 10);
  slider->SendMessage(TBM_SETLINESIZE, 0, levels * 100 / 20);
  slider->SetPos(position);
}

void C3DExplodeDlg::FillLevels() {
  auto* slider = static_cast<CSliderCtrl*>(GetDlgItem(IDC_EXPLODE_SLIDER));
  // With parts moved out, Prepare() would throw away the progress and the saved places needed to
  // bring them back. So the list is filled only while the slider is at its minimum.
  if (!m_pManager || (slider && slider->GetPos() != slider->GetRangeMin())) return;
  auto* levels = static_cast<CComboBox*>(GetDlgItem(IDC_EXPLODE_LEVELS));
  if (levels) levels->ResetContent();
  if (m_pManager->Prepare(m_nodes) && levels) {
    C3DExplodeState* state = m_pManager->GetState();
    const int count = state->GetLevelCount(), first = state->GetFirstLevel();
    if (first > 0) {
      for (int n = first; n <= count; ++n) levels->SetItemData(levels->AddString(("Level " + std::to_string(n)).c_str()), n);
      // The deepest level is chosen to begin with. With levels 2 and 3 in the list, the slider
      // then covers 0 to 200.
      levels->SetCurSel(levels->GetCount() - 1);
      SetSliderLevels(levels->GetCurSel() + 1, 0);
    }
  }
  UpdateControls();
}

void C3DExplodeDlg::UpdateControls() {
  if (!m_pManager || !GetSafeHwnd()) return;
  auto* slider = static_cast<CSliderCtrl*>(GetDlgItem(IDC_EXPLODE_SLIDER));
  C3DExplodeState* state = m_pManager->GetState();
  const int p = GetSliderPos(), lo = slider ? slider->GetRangeMin() : 0, hi = slider ? slider->GetRangeMax() : 0;
  const bool e = state && state->GetFirstLevel() > 0;
  const bool inside = p >= lo && p <= hi;
  auto enable = [&](UINT id, bool on) {
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
  };
  // The level can be changed only while all is in. Another level means other offsets, and parts
  // already out would not find their way back with them.
  enable(IDC_EXPLODE_LEVELS, p == lo && e);
  enable(IDC_EXPLODE_OUT, e && p < hi && inside);
  enable(IDC_EXPLODE_IN, e && p > lo && inside);
  enable(IDC_EXPLODE_SLIDER, e);
  enable(IDC_EXPLODE_SAVEVIEW, !m_pManager->IsBusy());
}

void C3DExplodeDlg::UpdateExplode() {
  if (m_bShowArrows && m_pManager) m_pManager->DrawArrows(GetExplodeRequest(), GetSliderPos() / 100.0);
}

void C3DExplodeDlg::ReloadSelection() {
  auto* slider = static_cast<CSliderCtrl*>(GetDlgItem(IDC_EXPLODE_SLIDER));
  if (!m_pPanView || (slider && slider->GetPos() != slider->GetRangeMin())) return;
  m_pPanView->GetSelectedNodes(m_nodes, FALSE);
  FillLevels();
}

// Compares sorted ids, so the order in which nodes were selected makes no difference.
bool C3DExplodeDlg::SelectionChanged() const {
  if (!m_pPanView) return false;
  std::vector<PanNodeRef> now;
  m_pPanView->GetSelectedNodes(now, FALSE);
  if (now.size() != m_nodes.size()) return true;
  std::vector<int> a, b;
  for (const PanNodeRef& n : now) a.push_back(n.id);
  for (const PanNodeRef& n : m_nodes) b.push_back(n.id);
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a != b;
}

void C3DExplodeDlg::CheckSelection() {
  auto* slider = static_cast<CSliderCtrl*>(GetDlgItem(IDC_EXPLODE_SLIDER));
  // A new selection is taken over only while nothing is exploded. Otherwise the present one stays
  // in use and just the controls are refreshed.
  if (slider && slider->GetPos() == slider->GetRangeMin() && SelectionChanged()) ReloadSelection();
  else UpdateControls();
}

void C3DExplodeDlg::Slide(int code, int position) {
  // Trackbar codes run from 0 to 8. The last one only reports the end of tracking, when the
  // position has already been handled, and is dropped.
  if (!m_pPanView || !m_pManager || code < 0 || code > 7) return;
  const ExplodeRequest request = GetExplodeRequest();
  // The offsets must be there before the move, which multiplies them by the progress.
  m_pManager->ComputeOffsetsFor(request);
  m_pManager->MoveTo(request, position / 100.0);
  UpdateControls();
  CheckSelection();
}

// Takes the position from the slider itself, because the message carries one only for the thumb
// codes.
void C3DExplodeDlg::OnHScroll(UINT code, UINT, CScrollBar*) { Slide(int(code), GetSliderPos()); }

void C3DExplodeDlg::OnLevelChange() {
  auto* levels = static_cast<CComboBox*>(GetDlgItem(IDC_EXPLODE_LEVELS));
  // Changes only the range of the slider. The offsets for the new level are computed with the next
  // move.
  if (levels && levels->GetCurSel() >= 0) SetSliderLevels(levels->GetCurSel() + 1, GetSliderPos());
}

void C3DExplodeDlg::OnChecks() {
  // The choices are held in the dialog only; OnOK() writes them to the profile, so Cancel does not
  // keep them.
  m_bAnimated = IsDlgButtonChecked(IDC_EXPLODE_ANIMATED) ? 1 : 0;
  m_bShowArrows = IsDlgButtonChecked(IDC_EXPLODE_SHOWARROW) ? 1 : 0;
}

void C3DExplodeDlg::OnArrows() {
  OnChecks();
  if (CDOLVControl* control = m_pPanView ? m_pPanView->GetViewControl() : nullptr; control && control->GetSafeHwnd()) {
    control->Invalidate(FALSE);
    control->UpdateWindow();
  }
}

// Goes to the next whole level. From 1.4 the target is 2 outwards and 1 inwards; from exactly 1 it
// is 2 or 0.
void C3DExplodeDlg::OnStepLevel(bool out) {
  if (!m_pManager) return;
  auto* slider = static_cast<CSliderCtrl*>(GetDlgItem(IDC_EXPLODE_SLIDER));
  if (!slider) return;
  const double p = GetSliderPos() / 100.0, lo = slider->GetRangeMin() / 100.0, hi = slider->GetRangeMax() / 100.0;
  double target;
  if (out) {
    if (p >= hi) return;
    target = std::min(hi, p == std::floor(p) ? p + 1 : std::ceil(p));
  } else {
    if (p <= lo) {
      CheckSelection();
      return;
    }
    target = std::max(lo, p == std::floor(p) ? p - 1 : std::floor(p));
  }
  const ExplodeRequest request = GetExplodeRequest();
  m_pManager->ComputeOffsetsFor(request);
  m_pManager->AnimateTo(request, target);
  // OnProgress() cuts the position down to whole hundredths while moving, so the slider is set to
  // the rounded target at the end.
  slider->SetPos(int(std::lround(target * 100)));
  UpdateControls();
  if (target == lo) CheckSelection();
}

void C3DExplodeDlg::StepAll(bool expand) {
  if (!m_pManager || !m_pPanView || !m_pPanView->GetViewControl()) return;
  m_pManager->StepAll(GetExplodeRequest(), expand);
  UpdateControls();
}

void C3DExplodeDlg::OnSaveView() {
  if (m_pPanView) m_pPanView->AddUserView(nullptr);
}

LRESULT C3DExplodeDlg::OnProgress(WPARAM, LPARAM l) {
  const double* value = reinterpret_cast<const double*>(l);
  if (!value) return -1;
  if (auto* slider = static_cast<CSliderCtrl*>(GetDlgItem(IDC_EXPLODE_SLIDER))) slider->SetPos(int(*value * 100));
  MSG msg;
  // Lets the dialog repaint and react between frames, as AnimateLevel() does not return to the
  // message loop. Input is dispatched here too, which is why the manager's busy flag guards its
  // moves and OK and Cancel do nothing while it is set.
  while (::PeekMessage(&msg, GetSafeHwnd(), 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
  UpdateControls();
  return 0;
}

// Keeps the parts where they are: the user transforms are already set in the control, so only the
// settings, the tree and the selection have to follow. It refuses while a move runs, because
// closing would take the dialog away under the animation.
void C3DExplodeDlg::OnOK() {
  if (!m_pManager || m_pManager->IsBusy() || !m_pPanView) return;
  const ExplodeRequest request = GetExplodeRequest();
  CProfileUtils::WriteProfileInt("Options", "3DEXPLODE_ANIMATED", m_bAnimated ? 1 : 0);
  CProfileUtils::WriteProfileInt("Options", "3DEXPLODE_SHOWARROW", m_bShowArrows ? 1 : 0);
  std::vector<PanNodeRef> moved;
  m_pManager->CollectMovedNodes(moved, request.level);
  if (!moved.empty()) {
    if (C3DModelTree* tree = m_pPanView->GetModelTree()) tree->SyncNodeStates(&moved, 2, 1);
    m_pPanView->OnSelectionChanged3D();
  }
  if (CDOLVControl* control = m_pPanView->GetViewControl(); control && control->GetSafeHwnd()) {
    control->Invalidate(FALSE);
    control->UpdateWindow();
  }
  DestroyWindow();
}

void C3DExplodeDlg::OnCancel() {
  if (!m_pManager || m_pManager->IsBusy()) return;
  auto* slider = static_cast<CSliderCtrl*>(GetDlgItem(IDC_EXPLODE_SLIDER));
  // The parts are first moved back level by level, then RestorePlaces() writes the stored matrices
  // over the result and removes any rounding. The order matters, since the restore empties the
  // saved places and sets the position to 0.
  m_pManager->MoveTo(GetExplodeRequest(), slider ? slider->GetRangeMin() / 100.0 : 0);
  if (C3DExplodeState* state = m_pManager->GetState()) state->RestorePlaces();
  if (CDOLVControl* control = m_pPanView ? m_pPanView->GetViewControl() : nullptr; control && control->GetSafeHwnd())
    control->Invalidate(FALSE);
  DestroyWindow();
}
