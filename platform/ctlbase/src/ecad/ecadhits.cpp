// The engine's hit tests and show requests on ECAD pages: the hits of a 2D
// snap request near a point, highlights by number and zooming to entities.
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include <boost/pointer_cast.hpp>

#include "ecad/ecadmodel.h"
#include "engine.h"
#include "viewcore/vecshow.h"

namespace ctlbase::ecad {
namespace {

// Answers two window messages for ECAD pages: hit requests near a point, and requests to highlight
// or zoom to entities. HandleEcadHitMessage checks the arguments and passes them to Hits or Show,
// and both first ask Named which of the current page's entities the caller's set selects. Hits
// reports snap points through the request object, while Show changes the window's highlight maps
// or its visible extents and then repaints. Highlights live in two linked places, the numbered
// groups of entity ids and the colour per id, which Recolour brings back in step when a group
// ends.
double Dist(const CPanPoint& a, const CPanPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The current page's entities a set names (type count -1: all of them),
// without those taken out of the window's document.
std::vector<EcadEntityPtr> Named(EngineWindow* w, IVecEntitySet& set) {
  std::vector<EcadEntityPtr> out;
  // Pages count from 1. A window without an ECAD model, or on a page the model lacks, gives an
  // empty list, so Hits then reports nothing.
  const EcadModel* model = w->doc ? w->doc->ecad.get() : nullptr;
  if (!model || w->page < 1 || size_t(w->page) > model->pages.size()) return out;
  int typeCount = set.GetTypeCount();
  std::map<std::string, std::vector<boost::any>> wanted;
  std::set<std::string> all;
  for (int i = 0; i < typeCount; ++i) {
    std::string type;
    if (!set.GetType(i, type)) continue;
    // A negative filter count takes every entity of the type. A count of zero adds nothing to
    // either container, so that type selects nothing.
    int n = set.GetFilterCount(type);
    if (n < 0) {
      all.insert(type);
      continue;
    }
    for (int k = 0; k < n; ++k) {
      boost::any v;
      if (set.GetFilter(k, type, v)) wanted[type].push_back(v);
    }
  }
  for (const auto& e : model->pages[size_t(w->page - 1)].all) {
    // Removal is a list of ids kept by the window. The model itself stays untouched, so it is
    // consulted for each request.
    if (std::find(w->removedEntities.begin(), w->removedEntities.end(), e->id) != w->removedEntities.end()) continue;
    // A negative type count skips the loop above and takes everything here. Otherwise a filter
    // matches only if it holds a PAN_EntityRef whose first part is the entity's id.
    bool take = typeCount < 0 || all.count(e->type);
    if (!take)
      if (auto it = wanted.find(e->type); it != wanted.end())
        for (const auto& f : it->second)
          if (const auto* r = boost::any_cast<PAN_EntityRef>(&f); r && r->first == e->id) take = true;
    if (take) out.push_back(e);
  }
  return out;
}

// Whether the entity's drawing is hidden in the window (a hidden layer or a
// visibility written to it).
bool Hidden(EngineWindow* w, const EcadEntity& e, uint16_t layer) {
  // The index relies on Named having checked the page number first; the loader appends the
  // document's page and the model's page together.
  const Page& page = w->doc->pages[size_t(w->page - 1)];
  for (const auto& l : page.layers)
    if (l.id == layer && !l.visible) return true;
  // The first drawing with the entity's id decides for the whole entity. An entity without a
  // drawing counts as visible.
  for (const auto& d : page.entities)
    if (d.id == e.id) return d.hidden;
  return false;
}

void Hits(EngineWindow* w, IVec2DEntitySnap& r) {
  CPanPoint p = r.GetPoint();
  double tx = 0, ty = 0;
  r.GetTolerance(tx, ty);
  // The two tolerances become one radius, the larger of them, because every distance below is
  // measured in a circle.
  double tol = std::max(std::fabs(tx), std::fabs(ty));
  uint16_t snaps = r.GetSnapKinds(), kinds = r.GetGeometryKinds();
  // Zero or less means any layer.
  int layerWanted = r.GetLayer();
  for (const auto& e : Named(w, r)) {
    for (const auto& g : e->geometries) {
      if (!(g->GetType() & kinds)) continue;
      if (layerWanted > 0 && g->GetLayerIndex() != layerWanted) continue;
      if (Hidden(w, *e, g->GetLayerIndex())) continue;
      auto report = [&](uint16_t kind, const CPanPoint& at) {
        if (snaps & kind) r.AddHit(kind, at, g, e);
      };
      // An arc is tested as a full disc, whatever its angles. With radius 1 and tolerance 0.1, a
      // point 1.05 from the centre is a hit.
      if (g->GetType() == IPan2DGeometry::PAN_GEOM_ARC) {
        const auto& arc = static_cast<const CPan2DArc&>(*g);
        double d = Dist(p, arc.GetCenter());
        if (d > arc.GetRadius() + tol) continue;
        // A pad or via disc: the point itself, and its centre.
        report(IVec2DSnap::PAN_SNAP_DEFAULT, p);
        report(IVec2DSnap::PAN_SNAP_CENTER, arc.GetCenter());
        continue;
      }
      int n = g->GetVertexCount();
      if (n == 0) continue;
      // Vertices run along the middle of a stroke, so half its thickness still lies on the drawn
      // line.
      double reach = tol + g->GetThickness() / 2;
      CPanPoint nearest = g->GetVertex(0);
      // Starting from the first vertex also covers a geometry of a single point, for which the
      // segment loop never runs.
      double best = Dist(p, nearest);
      for (int i = 1; i < n; ++i) {
        CPanPoint q;
        double d = PanGeom::DistanceToSegment(p, g->GetVertex(i - 1), g->GetVertex(i), &q);
        if (d < best) best = d, nearest = q;
      }
      // Inside a closed outline counts as on it.
      bool inside = false;
      // Even-odd test: count the edges to the right of the point. For the square 0,0 to 4,4 and
      // point 1,1, only the edge at x = 4 counts, so the point is inside. The last vertex repeats
      // the first and is left out; the first half of the condition also keeps b.y - a.y from being
      // zero.
      if (n > 3 && g->GetVertex(0) == g->GetVertex(n - 1))
        for (int i = 0, j = n - 2; i < n - 1; j = i++) {
          CPanPoint a = g->GetVertex(i), b = g->GetVertex(j);
          if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
        }
      if (best > reach && !inside) continue;
      report(IVec2DSnap::PAN_SNAP_DEFAULT, inside ? p : nearest);
      bool closed = n > 3 && g->GetVertex(0) == g->GetVertex(n - 1);
      for (int i = 0; i < n; ++i) {
        // Every vertex ends a segment (a closed outline's last repeats its first).
        bool end = !closed || i < n - 1;
        if (end && Dist(p, g->GetVertex(i)) <= reach) report(IVec2DSnap::PAN_SNAP_END, g->GetVertex(i));
      }
      for (int i = 1; i < n; ++i) {
        CPanPoint a = g->GetVertex(i - 1), b = g->GetVertex(i);
        CPanPoint m((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2);
        if (Dist(p, m) <= reach) report(IVec2DSnap::PAN_SNAP_MIDDLE, m);
      }
      if (closed) {
        CPanRange box;
        for (int i = 0; i < n; ++i) box.Add(g->GetVertex(i));
        if (inside) report(IVec2DSnap::PAN_SNAP_CENTER, box.Center());
      }
    }
  }
}

// Lists the entity and all its descendants, so highlighting a component colours its pins too.
void AddTree(const EcadEntity& e, std::vector<uint32_t>& ids) {
  ids.push_back(e.id);
  for (const auto& c : e.children) AddTree(*c, ids);
}

int Show(EngineWindow* w, WPARAM action, IVec2DShowEntity& r, LRESULT& result) {
  std::vector<EcadEntityPtr> entities = Named(w, r);
  if (action == PAN_ECADSHOW_HIGHLIGHT) {
    // A colour of -1, or none given, means red. Other values keep their low 24 bits.
    int colour = -1;
    if (!r.GetHighlightColor(colour)) colour = -1;
    COLORREF c = colour == -1 ? RGB(255, 0, 0) : COLORREF(colour) & 0xFFFFFF;
    // The number is the caller's handle for ending this highlight. A group is opened even when the
    // set matched nothing.
    int number = w->nextHighlight++;
    std::vector<uint32_t>& ids = w->highlightGroups[number];
    for (const auto& e : entities) AddTree(*e, ids);
    // An id already highlighted by another group takes the newest colour.
    for (uint32_t id : ids) w->entityHighlights[id] = c;
    result = number;
  } else {
    // Bring them into sight: their extents grown by half on each side.
    CPanRange range;
    for (const auto& e : entities) range.Union(e->TreeExtents());
    // Returns before the view changes or a repaint is asked for.
    if (range.IsEmpty()) return PAN_ERR_NOTAVAILABLE;
    // A width of 10 gains 5 on each side and becomes 20. The minimum of 1 gives a single point a
    // view of 2 by 2 instead of an empty one.
    double gx = std::max(range.Width() / 2, 1.0), gy = std::max(range.Height() / 2, 1.0);
    w->extents = CPanRange({range.low.x - gx, range.low.y - gy, 0}, {range.high.x + gx, range.high.y + gy, 0});
    result = LRESULT(entities.size());
  }
  InvalidateRect(w->hwnd, nullptr, FALSE);
  return PAN_ERR_NONE;
}

// Colours of the highlights left, from the groups still open.
void Recolour(EngineWindow* w, const std::map<uint32_t, COLORREF>& before) {
  // An id that is also in another open group keeps its colour; ids in no group drop out.
  std::map<uint32_t, COLORREF> now;
  for (const auto& [n, ids] : w->highlightGroups)
    for (uint32_t id : ids)
      if (auto it = before.find(id); it != before.end()) now[id] = it->second;
  w->entityHighlights = std::move(now);
}

}  // namespace

// Returning false leaves the message to other handlers. Once a request is taken, failures travel
// in error and the return value stays true.
bool HandleEcadHitMessage(EngineWindow* w, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, int& error) {
  if (msg == PAN_CTLM_GETHITS) {
    if (wp != PAN_GETHITS_ENTITYSNAP) return false;
    if (!lp) error = PAN_ERR_BADPARAM;
    else if (!w->doc) error = PAN_ERR_NODOCUMENT;
    else Hits(w, *reinterpret_cast<IVec2DEntitySnap*>(lp));
    return true;
  }
  if (msg != PAN_CTLM_SHOWENTITY) return false;
  switch (wp) {
    case PAN_ECADSHOW_HIGHLIGHT:
    case PAN_ECADSHOW_ZOOM:
      if (!lp) error = PAN_ERR_BADPARAM;
      else if (!w->doc) error = PAN_ERR_NODOCUMENT;
      else if (!w->doc->ecad) error = PAN_ERR_UNSUPPORTED;
      else error = Show(w, wp, *reinterpret_cast<IVec2DShowEntity*>(lp), result);
      return true;
    case PAN_ECADSHOW_ENDHIGHLIGHT: {
      // The colours are copied because Recolour replaces the map it would otherwise be reading.
      auto before = w->entityHighlights;
      // The group must go before Recolour runs, since the remaining groups decide which colours
      // survive. An unknown number sets the error and changes no colour.
      if (w->highlightGroups.erase(int(lp)) == 0) error = PAN_ERR_NOTAVAILABLE;
      Recolour(w, before);
      InvalidateRect(w->hwnd, nullptr, FALSE);
      return true;
    }
    case PAN_ECADSHOW_ENDALL:
      // The model's highlights end too (the 3D handler answers after this).
      w->highlightGroups.clear();
      w->entityHighlights.clear();
      return false;
    default:
      return false;
  }
}

}  // namespace ctlbase::ecad
