// The stand-in engine window of the design-rule tests.
#include "DrcBoard.h"

#include <algorithm>

#include <viewcore/collision2d.h>
#include <viewcore/segindex.h>

#ifndef PAN_CTLM_DETECTCOLLISIONS
// Used only where the included headers do not define the message.
#define PAN_CTLM_DETECTCOLLISIONS (WM_USER + 93)
#endif

namespace drctest {
namespace {

// The board that the static window procedure answers for. There is one slot, so tests keep only
// one board alive at a time.
Board* g_board = nullptr;

// AddDefinition requires a registry; this one answers 0 and false for every attribute.
class NoRegistry : public IPanAttributeRegistry {
 public:
  uint16_t GetAttributeId(const std::string&) const override { return 0; }
  bool GetAttributeProperty(uint16_t) const override { return false; }
};

// Offers the entities that pass the request's type list and filters. A negative count means no
// restriction, whereas a count of zero lets nothing through.
void Enumerate(Board& b, IVecEnumEntities* e) {
  std::vector<std::string> types;
  int n = e->GetTypeCount();
  for (int i = 0; i < n; ++i) {
    std::string t;
    if (e->GetType(i, t)) types.push_back(t);
  }
  for (const EntityPtr& x : b.entities) {
    if (n >= 0 && std::find(types.begin(), types.end(), x->type) == types.end()) continue;
    int filters = e->GetFilterCount(x->type);
    if (filters >= 0) {
      bool match = false;
      for (int i = 0; i < filters && !match; ++i) {
        boost::any v;
        if (!e->GetFilter(i, x->type, v)) continue;
        // A filter holds a type and a name, and one matching filter is enough. A value of another
        // type never matches.
        if (auto* p = boost::any_cast<std::pair<std::string, std::string>>(&v))
          match = p->first == x->type && p->second == x->name;
      }
      if (!match) continue;
    }
    if (!e->AddEntity(x)) break;
  }
}

// Sends each type with its attributes as one string; a type with attributes A and B gives
// "NAME=A;NAME=B;".
void Definitions(Board& b, IVecEntityDefinitions* d) {
  d->BeginDefinitions(int(b.schema.size()), 0);
  NoRegistry reg;
  for (const auto& [type, attributes] : b.schema) {
    std::string schema;
    for (const std::string& a : attributes) schema += "NAME=" + a + ";";
    if (!d->AddDefinition(type, "", schema, reg)) break;
  }
}

// Turns the ids in a set back into board entities. The filter value has the form Entity::GetId
// returns, but only the number and the type are compared, not the pointer. A null set gives an
// empty list.
std::vector<EntityPtr> Resolve(Board& b, IVecEntitySet* set) {
  std::vector<EntityPtr> out;
  if (!set) return out;
  for (int i = 0; i < set->GetTypeCount(); ++i) {
    std::string t;
    if (!set->GetType(i, t)) continue;
    int n = set->GetFilterCount(t);
    for (int k = 0; k < n; ++k) {
      boost::any v;
      if (!set->GetFilter(k, t, v)) continue;
      auto* ref = boost::any_cast<std::pair<unsigned long, const void*>>(&v);
      for (const EntityPtr& e : b.entities)
        if (ref && e->id == ref->first && e->type == t) out.push_back(e);
    }
  }
  return out;
}

// Breaks geometry into strokes whose owner is base plus the list position, so that two lists can
// share one numbering.
void Strokes(const std::vector<EntityPtr>& list, size_t base, std::vector<PanStroke>& out) {
  for (size_t i = 0; i < list.size(); ++i) {
    const Entity& e = *list[i];
    for (const auto& g : e.geometries) {
      PanStroke s;
      s.owner = base + i;
      // An arc becomes a stroke of zero length at its centre. Its width of twice the radius makes
      // it a disc: radius 0.5 gives width 1.
      if (auto* arc = dynamic_cast<const CPan2DArc*>(g.get())) {
        s.x1 = s.x2 = arc->GetCenter().x;
        s.y1 = s.y2 = arc->GetCenter().y;
        s.width = 2 * arc->GetRadius();
        s.layer = PAN_STROKE_ALLLAYERS;
        out.push_back(s);
        continue;
      }
      s.width = g->GetThickness();
      s.layer = g->GetLayerIndex();
      // A line of n vertices gives n - 1 strokes, so a single vertex gives none.
      for (int k = 1; k < g->GetVertexCount(); ++k) {
        s.x1 = g->GetVertex(k - 1).x;
        s.y1 = g->GetVertex(k - 1).y;
        s.x2 = g->GetVertex(k).x;
        s.y2 = g->GetVertex(k).y;
        out.push_back(s);
      }
    }
  }
}

struct Layer : IVec2DCollisionLayer {
  uint16_t index;
  explicit Layer(uint16_t i) : index(i) {}
  uint16_t GetLayerIndex() const override { return index; }
};

// Carries one found pair to the request. It lives on the stack of the callback in Collide, for the
// duration of that call.
struct Hit : IVec2DCollisionHit {
  IVecEntityPtr e1, e2;
  PanStrokeHit h;
  IVecEntityPtr GetEntity1() const override { return e1; }
  IVecEntityPtr GetEntity2() const override { return e2; }
  double GetDistance() const override { return h.gap.gap; }
  CPanPoint GetPoint1() const override { return h.gap.p1; }
  CPanPoint GetPoint2() const override { return h.gap.p2; }
  boost::shared_ptr<IVec2DCollisionLayer> GetLayer() const override { return boost::make_shared<Layer>(h.layer); }
};

// Runs the real stroke search over the sets of the request and passes each hit back through
// OnCollision.
void Collide(Board& b, IVec2DCollisionDetectionRequest* r) {
  std::vector<EntityPtr> first = Resolve(b, r->GetFirstSet());
  // The same set given twice means a search within that set; the second list then stays empty and
  // a null pointer is passed for it.
  const bool self = r->GetSecondSet() == r->GetFirstSet();
  std::vector<EntityPtr> second = self ? std::vector<EntityPtr>() : Resolve(b, r->GetSecondSet());
  std::vector<PanStroke> s1, s2;
  Strokes(first, 0, s1);
  Strokes(second, first.size(), s2);
  // Undoes the numbering from Strokes: with three entities in first, owner 4 is second[1].
  auto owner = [&](size_t i) { return i < first.size() ? first[i] : second[i - first.size()]; };
  std::string netAttr;
  r->GetNetAttribute(netAttr);
  // A pair is skipped only if the request wants it and both entities have the net attribute with
  // equal text. An entity without a net is therefore still tested against everything.
  auto sameNet = [&](size_t a, size_t c) {
    boost::any va, vc;
    return r->SkipSameNet() && owner(a)->GetAttribute(netAttr, va) && owner(c)->GetAttribute(netAttr, vc) &&
           PanAny::ToString(va) == PanAny::ToString(vc);
  };
  PanFindStrokeHits(s1, self ? nullptr : &s2, r->GetSearchDistance(), sameNet, [&](const PanStrokeHit& h) {
    Hit hit;
    hit.e1 = owner(h.owner1);
    hit.e2 = owner(h.owner2);
    hit.h = h;
    // KeepGoing is asked only after OnCollision has accepted the hit.
    return r->OnCollision(hit) && r->KeepGoing(0, 0, 0);
  });
}

}  // namespace

LRESULT CALLBACK Board::Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // Messages below WM_USER, such as those sent while the window is created or destroyed, take the
  // default route and never reach the log.
  if (!g_board || m < WM_USER) return DefWindowProcA(h, m, w, l);
  Board& b = *g_board;
  b.log.push_back(m);
  switch (m) {
    case PAN_CTLM_GETENTITYDATA:
      Enumerate(b, reinterpret_cast<IVecEnumEntities*>(l));
      return 0;
    case PAN_CTLM_GETENTITYDEFINITIONS:
      Definitions(b, reinterpret_cast<IVecEntityDefinitions*>(l));
      return 0;
    case PAN_CTLM_GETFILE:
      *reinterpret_cast<PAN_CtlFileInfo*>(l) = b.info;
      return 1;
    case PAN_CTLM_DETECTCOLLISIONS:
      ++b.collisionRequests;
      // A test's own handler replaces the search altogether, but the request has already been
      // counted and logged.
      if (b.onCollisions) b.onCollisions(l);
      else Collide(b, reinterpret_cast<IVec2DCollisionDetectionRequest*>(l));
      return 0;
    case PAN_CTLM_GETBLOCK:  // no block shown
      if (l) *reinterpret_cast<uint32_t*>(l) = 0;
      return 0;
    default:
      return 0;
  }
}

Board::Board() {
  static bool registered = false;
  // A window class can be registered only once under its name in a process, while each test makes
  // a new board.
  if (!registered) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "DrcTestEngine";
    RegisterClassA(&wc);
    registered = true;
  }
  // Set before the window exists, so that the first engine message already finds its board.
  g_board = this;
  window = CreateWindowExA(0, "DrcTestEngine", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  m_access = std::make_unique<CEntityAccess>(window);
  SetScale(1, 1);
  const std::string net = ECAD_ENTITY_TYPE_NET, stack = ECAD_ENTITY_TYPE_PADSTACK;
  const std::vector<std::pair<const char*, std::vector<std::string>>> types = {
      {ECAD_ENTITY_TYPE_NET, {ECAD_ATTRIB_DISPLAYNAME, ECAD_ATTRIB_VIACOUNT}},
      {ECAD_ENTITY_TYPE_TRACE, {net}},
      {ECAD_ENTITY_TYPE_TRACESEG, {net}},
      {ECAD_ENTITY_TYPE_PIN, {net, stack, ECAD_ATTRIB_LOCATION, ECAD_ATTRIB_HOLEDIAMETER, ECAD_ATTRIB_REFDES}},
      {ECAD_ENTITY_TYPE_VIA, {net, stack, ECAD_ATTRIB_LOCATION, ECAD_ATTRIB_HOLEDIAMETER}},
      {ECAD_ENTITY_TYPE_PADSTACK, {ECAD_ATTRIB_HOLEDIAMETER}},
      {ECAD_ENTITY_TYPE_COMPINST, {ECAD_ATTRIB_REFDES, ECAD_ATTRIB_DISPLAYNAME}},
      {ECAD_ENTITY_TYPE_RATSNEST, {net}},
      {DOLV_ENTITY_TYPE_LAYER, {ECAD_ATTRIB_DISPLAYNAME}},
  };
  for (const auto& [type, attributes] : types)
    for (const std::string& a : attributes) Declare(type, a);
}

// Repeating a declaration changes nothing. New types go to the end, which keeps the schema in
// order of first declaration.
void Board::Declare(const std::string& type, const std::string& attribute) {
  auto it = std::find_if(schema.begin(), schema.end(), [&](const auto& t) { return t.first == type; });
  if (it == schema.end()) it = schema.insert(schema.end(), {type, {}});
  if (std::find(it->second.begin(), it->second.end(), attribute) == it->second.end())
    it->second.push_back(attribute);
}

Board::~Board() {
  DestroyWindow(window);
  g_board = nullptr;
}

}  // namespace drctest
