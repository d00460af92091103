// Hit tests on the shown 2D entities, the window's selection and the
// selection messages.
#include "selection.h"

#include <algorithm>
#include <cmath>

#include "../attrs/entityattrs.h"
#include "ctlbase/model3d.h"
#include "ctlbase/panattrib.h"

namespace ctlbase {
namespace {

// Turns a client point into world coordinates, measures how far each shown entity lies from it,
// and keeps the picked identifiers as a sorted vector on the window. A click runs from PickAt
// through HitTest to Select or ClearSelection, while AnswerSelection changes the same vector for
// messages. The vector counts only together with the document, page and block stored beside it, so
// reads go through Selection, which yields an empty list once the window shows something else.
struct Geometry {
  CPanTransform toWorld;
  double unitsPerPixel = 1;
};

Geometry GeometryOf(EngineWindow* w) {
  RECT rc{0, 0, 1, 1};
  GetClientRect(w->hwnd, &rc);
  // A minimised window has an empty client rectangle; it is widened to one pixel so the view
  // mapping never gets a zero size.
  if (rc.right <= rc.left) rc.right = rc.left + 1;
  if (rc.bottom <= rc.top) rc.bottom = rc.top + 1;
  CPanTransform toClient = ViewMapping(w->extents, w->rotation, w->flip, rc, RowsDown(w));
  Geometry g;
  toClient.Inverse(g.toWorld);
  // Mapping two points one world unit apart cancels the offset, and the hypotenuse cancels
  // rotation. If they land 4 pixels apart, one pixel is 0.25 units.
  CPanPoint a = toClient.Apply({0, 0, 0}), b = toClient.Apply({1, 0, 0});
  double s = std::hypot(b.x - a.x, b.y - a.y);
  g.unitsPerPixel = s > 0 ? 1 / s : 1;
  return g;
}

// Projects p onto the segment and clamps to its ends. For a (0,0), b (10,0) and p (13,4), t is
// 1.3, clamped to 1, and the distance is 5. A segment without length leaves t at 0 and measures to
// a.
double SegmentDistance(const CPanPoint& p, const CPanPoint& a, const CPanPoint& b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0;
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// An empty path gives 1e300, which no reach accepts. The closing edge needs three points, since
// with two it would repeat the only segment.
double PathDistance(const CPanPoint& p, const std::vector<CPanPoint>& pts, bool closed) {
  double best = 1e300;
  if (pts.size() == 1) return std::hypot(p.x - pts[0].x, p.y - pts[0].y);
  for (size_t i = 0; i + 1 < pts.size(); ++i) best = std::min(best, SegmentDistance(p, pts[i], pts[i + 1]));
  if (closed && pts.size() > 2) best = std::min(best, SegmentDistance(p, pts.back(), pts.front()));
  return best;
}

}  // namespace

bool InsideRings(const CPanPoint& p, const std::vector<CPanPoint>& pts, const std::vector<uint32_t>& rings) {
  bool in = false;
  size_t start = 0;
  std::vector<uint32_t> counts = rings;
  size_t total = 0;
  for (uint32_t c : counts) total += c;
  // Counts that don't add up to the number of points would index past them, so the whole list is
  // then taken as one ring.
  if (counts.empty() || total != pts.size()) counts = {uint32_t(pts.size())};
  for (uint32_t c : counts) {
    // j trails i and starts at the last point, so the closing edge is tested without the first
    // point being repeated. Rings under three points are passed over, which also keeps the wrapped
    // c - 1 of an empty ring from being used.
    for (size_t i = 0, j = c - 1; c >= 3 && i < c; j = i++) {
      const CPanPoint& a = pts[start + i];
      const CPanPoint& b = pts[start + j];
      // Both ends are compared with the same strict test, so a vertex on the ray's height isn't
      // counted twice and a horizontal edge is skipped before the division by b.y - a.y. The flag
      // is shared by the rings: a point in a hole crosses outline and hole, flips twice and ends
      // outside.
      if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    start += c;
  }
  return in;
}

namespace {

// Corners of a text's box: its base line along the turn, the glyphs up.
std::vector<CPanPoint> TextBox(const Entity& e) {
  CPanPoint along = e.Text().along, up = e.Text().up;
  // The rotation in degrees serves only when neither direction is given.
  if (along.x == 0 && along.y == 0 && up.x == 0 && up.y == 0) {
    double r = e.Text().rotation * M_PI / 180;
    along = {std::cos(r), std::sin(r), 0};
    up = {-std::sin(r), std::cos(r), 0};
  }
  const EntityText& t = e.Text();
  // An estimate from the byte count: height 10, factor 1 and 5 bytes give 10 * 0.6 * 5 = 30. An
  // empty text counts as one byte, so its box can still be hit.
  double width = t.height * 0.6 * std::max(t.widthFactor, 0.01) * double(std::max<size_t>(t.text.size(), 1));
  double height = e.Text().height;
  // Alignment moves the box off the insertion point.
  double dx = e.Text().hAlign == 1 ? -width / 2 : e.Text().hAlign == 2 ? -width : 0;
  double dy = e.Text().vAlign == 2 ? -height / 2 : e.Text().vAlign == 3 ? -height : 0;
  if (e.Text().glyphEdges && !e.Text().glyphEdges->empty()) {  // its characters' places are known (a PDF page's)
    const auto [first, last] = std::minmax_element(e.Text().glyphEdges->begin(), e.Text().glyphEdges->end());
    // Known edges are offsets along the base line and replace both the estimate and the alignment:
    // edges from 2 to 32 give dx 2 and width 30.
    dx = *first, width = *last - *first, dy = 0;
  }
  // dx and dy are steps along the text's own axes, so the aligned box turns about the insertion
  // point.
  CPanPoint o{e.points[0].x + along.x * dx + up.x * dy, e.points[0].y + along.y * dx + up.y * dy, 0};
  return {o,
          {o.x + along.x * width, o.y + along.y * width, 0},
          {o.x + along.x * width + up.x * height, o.y + along.y * width + up.y * height, 0},
          {o.x + up.x * height, o.y + up.y * height, 0}};
}

}  // namespace

std::vector<CPanPoint> EntityCorners(const Entity& e) {
  if (e.points.empty()) return {};
  if (e.type == EntityType::Text) return TextBox(e);
  if (e.type != EntityType::Image) return {};
  if (e.points.size() >= 3) {
    const CPanPoint &o = e.points[0], &x = e.points[1], &y = e.points[2];
    // The points are one corner and its two neighbours; the fourth is x + y - o. With o (0,0), x
    // (4,1) and y (-1,3) it is (3,4), and the order runs round the outline as the ring tests need.
    return {o, x, {x.x + y.x - o.x, x.y + y.y - o.y, 0}, y};
  }
  if (e.points.size() == 2) {
    const CPanPoint &a = e.points[0], &b = e.points[1];
    return {a, {b.x, a.y, 0}, b, {a.x, b.y, 0}};
  }
  return {};
}

// The result is in world units, and 1e300 stands for an entity that can't be hit, such as one
// without points.
double EntityDistance(const Entity& e, const CPanPoint& p) {
  if (e.points.empty()) return 1e300;
  switch (e.type) {
    case EntityType::Line:
    case EntityType::Polyline:
      return PathDistance(p, e.points, false);
    case EntityType::Polygon: {
      // A polygon with fill kByLayer is hit by its outline alone. In a filled one, a point in a
      // hole fails this test and is measured to the nearest edge.
      if (e.fill != kByLayer && InsideRings(p, e.points, e.rings)) return 0;
      // Each ring is an outline of its own.
      size_t total = 0;
      for (uint32_t c : e.rings) total += c;
      if (e.rings.size() < 2 || total != e.points.size()) return PathDistance(p, e.points, true);
      double best = 1e300;
      size_t start = 0;
      for (uint32_t c : e.rings) {
        if (c > 0) {
          // Measured as one path, two rings of 4 points would gain a false edge from point 3 to
          // point 4, so each ring is copied out and closed by itself.
          const std::vector<CPanPoint> ring(e.points.begin() + long(start), e.points.begin() + long(start + c));
          best = std::min(best, PathDistance(p, ring, true));
        }
        start += c;
      }
      return best;
    }
    case EntityType::Arc: {
      const CPanPoint& c = e.points[0];
      double d = std::hypot(p.x - c.x, p.y - c.y);
      double off = std::fabs(d - e.radius);
      if (std::fabs(e.sweepAngle) >= 360) return off;
      double a0 = e.startAngle * M_PI / 180, a1 = (e.startAngle + e.sweepAngle) * M_PI / 180;
      double a = std::atan2(p.y - c.y, p.x - c.x);
      // Taking the lower end and the absolute span makes the sweep's direction irrelevant. For
      // start 350 and sweep 20, a point at 5 degrees gives 5 - 350 = -345, brought up to 15, which
      // is within the span of 20.
      double lo = std::min(a0, a1), span = std::fabs(a1 - a0);
      double rel = std::fmod(a - lo, 2 * M_PI);
      if (rel < 0) rel += 2 * M_PI;
      if (rel <= span) return off;
      // Beyond the ends: the nearer end point.
      CPanPoint e0{c.x + e.radius * std::cos(a0), c.y + e.radius * std::sin(a0), 0};
      CPanPoint e1{c.x + e.radius * std::cos(a1), c.y + e.radius * std::sin(a1), 0};
      return std::min(std::hypot(p.x - e0.x, p.y - e0.y), std::hypot(p.x - e1.x, p.y - e1.y));
    }
    case EntityType::Text: {
      std::vector<CPanPoint> box = TextBox(e);
      return InsideRings(p, box, {}) ? 0 : PathDistance(p, box, true);
    }
    case EntityType::Image: {
      std::vector<CPanPoint> box = EntityCorners(e);
      return !box.empty() && InsideRings(p, box, {}) ? 0 : PathDistance(p, box.empty() ? e.points : box, true);
    }
    case EntityType::Viewport: {
      if (e.points.size() < 2) return 1e300;
      const CPanPoint &a = e.points[0], &b = e.points[1];
      // Only the frame counts, so a click well inside a viewport doesn't hit it.
      return PathDistance(p, {a, {b.x, a.y, 0}, b, {a.x, b.y, 0}}, true);
    }
  }
  return 1e300;
}

bool EntityShown(const Entity& e, const std::vector<Layer>* layers) {
  // A stand-in lies under what it stands for, which is picked instead.
  if (e.hidden || e.standIn) return false;
  if (layers)
    for (const auto& l : *layers)
      if (l.id == e.layer) return l.visible && l.thawed;
  // Without a layer list, or with a layer the list doesn't hold, the entity counts as shown.
  return true;
}

namespace {

// The stored document pointer is only compared, never followed. Without a document the answer is
// false.
bool SameView(EngineWindow* w) {
  return w->doc && w->selectionDoc == w->doc.get() && w->selectionPage == w->page && w->selectionBlock == w->block;
}

void Changed(EngineWindow* w) { InvalidateRect(w->hwnd, nullptr, FALSE); }

// The text entities of the shown list, in caret rows.
std::vector<const Entity*> Texts(EngineWindow* w) {
  // The pointers lead into the shown list and hold only while that list is unchanged.
  std::vector<const Entity*> out;
  if (auto* list = ShownEntityList(w))
    for (const auto& e : *list)
      if (e.type == EntityType::Text && !e.points.empty()) out.push_back(&e);
  return out;
}

}  // namespace

const Entity* HitTest(EngineWindow* w, POINT client, double tolerance) {
  std::vector<Entity>* list = ShownEntityList(w);
  if (!list) return nullptr;
  Geometry g = GeometryOf(w);
  CPanPoint p = g.toWorld.Apply({double(client.x), double(client.y), 0});
  const std::vector<Layer>* layers = ShownLayers(w);
  const Entity* best = nullptr;
  double bestDistance = 1e300;
  // Later entities are drawn over earlier ones: on a tie the later wins.
  for (const Entity& e : *list) {
    if (!EntityShown(e, layers)) continue;
    // Tolerance and half the line width are pixels, scaled to world units here: (3 + 0.5) * 0.25 =
    // 0.875. Widths under 1 count as 1.
    double reach = (tolerance + std::max(e.width, 1.0) / 2) * g.unitsPerPixel;
    CPanRange r = e.Extents();
    // A cheap rejection by the extents, widened by the reach; entities with empty extents go on to
    // the exact test.
    if (!r.IsEmpty() && (p.x < r.low.x - reach || p.x > r.high.x + reach || p.y < r.low.y - reach ||
                         p.y > r.high.y + reach))
      continue;
    double d = EntityDistance(e, p);
    if (d <= reach && d <= bestDistance) best = &e, bestDistance = d;
  }
  return best;
}

const std::vector<uint32_t>& Selection(EngineWindow* w) {
  static const std::vector<uint32_t> none;
  // The reference is to the live vector, so a later Select or ClearSelection changes what the
  // caller sees.
  return SameView(w) ? w->selection : none;
}

void ClearSelection(EngineWindow* w) {
  if (!w->selection.empty()) Changed(w);
  w->selection.clear();
}

void Select(EngineWindow* w, const Entity& e, bool add, bool toggle) {
  // Identifiers from another view are dropped even when adding, since they would otherwise be
  // taken for entities of this one.
  if (!SameView(w) || !add) w->selection.clear();
  w->selectionDoc = w->doc.get();
  w->selectionPage = w->page;
  w->selectionBlock = w->block;
  // The vector must stay sorted and free of duplicates for this search: adding 5 to {3, 9} inserts
  // before the 9.
  auto at = std::lower_bound(w->selection.begin(), w->selection.end(), e.id);
  if (at != w->selection.end() && *at == e.id) {
    if (toggle) w->selection.erase(at);
  } else {
    w->selection.insert(at, e.id);
  }
  Changed(w);
}

void PickAt(EngineWindow* w, POINT client, UINT keys) {
  bool add = (keys & (MK_SHIFT | MK_CONTROL)) != 0;
  // Passing add as toggle too makes a shift or control click on a selected entity take it out.
  // With either key down a miss changes nothing.
  if (const Entity* e = HitTest(w, client)) Select(w, *e, add, add);
  else if (!add) ClearSelection(w);
  if (w->notifyProc) w->notifyProc(w->hwnd, PAN_CTLN_PICKDONE, 0, 0);
}

namespace {

// A node of the 3D model selected (mode 1 added, 2 alone) or taken out of
// the selection (mode 0); the whole model is no node to select.
int SelectNode(EngineWindow* w, const PAN_EntityRef& ref, int mode) {
  // The caller has to make sure that the document and its model exist; AnswerSelection does so
  // before calling.
  const model3d::Node* node = w->doc->model->Find(ref.first, ref.second);
  if (!node || node == &w->doc->model->Root()) return PAN_ERR_NOTAVAILABLE;
  if (!SameView(w) || mode == 2) w->selection.clear();
  w->selectionDoc = w->doc.get();
  w->selectionPage = w->page;
  w->selectionBlock = w->block;
  auto at = std::lower_bound(w->selection.begin(), w->selection.end(), node->id);
  bool there = at != w->selection.end() && *at == node->id;
  if (mode == 0 && there) w->selection.erase(at);
  if (mode != 0 && !there) w->selection.insert(at, node->id);
  Changed(w);
  return PAN_ERR_NONE;
}

}  // namespace

int AnswerSelection(EngineWindow* w, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  void* l = reinterpret_cast<void*>(lp);
  const std::vector<uint32_t>& selected = Selection(w);
  switch (msg) {
    case PAN_CTLM_GETNUMSELS:
      result = LRESULT(selected.size());
      // The word saturates at 65535, while result carries the full count.
      if (l) *static_cast<WORD*>(l) = WORD(std::min<size_t>(selected.size(), 0xFFFF));
      return PAN_ERR_NONE;
    case PAN_CTLM_GETSELS: {
      if (!l) return PAN_ERR_BADPARAM;
      auto* list = static_cast<PAN_CtlSelList*>(l);
      if (list->nMax > 0 && !list->pSels) return PAN_ERR_BADPARAM;
      std::vector<Entity>* ents = ShownEntityList(w);
      int32_t n = 0;
      if (w->doc && w->doc->model) {
        // Nodes of the 3D model.
        for (uint32_t id : selected) {
          const model3d::Node* node = w->doc->model->Find(id, nullptr);
          if (!node) continue;
          // Entries beyond nMax are counted but not written, so a call with nMax 0 and no array
          // learns the size needed.
          if (n < list->nMax) list->pSels[n] = {id, int32_t(w->page), node};
          ++n;
        }
        list->nSels = n;
        result = n;
        return PAN_ERR_NONE;
      }
      for (uint32_t id : selected) {
        const Entity* e = FindEntity(w, {id, nullptr});
        if (!e || !ents) continue;
        if (n < list->nMax) list->pSels[n] = {e->id, int32_t(w->page), e};
        ++n;
      }
      list->nSels = n;
      result = n;
      return PAN_ERR_NONE;
    }
    case PAN_CTLM_CLEARSELS:
      ClearSelection(w);
      return PAN_ERR_NONE;
    case PAN_CTLM_SELECTENTITY: {
      if (!l || wp > 2) return PAN_ERR_BADPARAM;
      // The pointer form of any_cast gives null for another type instead of throwing.
      const auto* ref = boost::any_cast<PAN_EntityRef>(static_cast<const boost::any*>(l));
      if (!ref) return PAN_ERR_BADPARAM;
      if (w->doc && w->doc->model) return SelectNode(w, *ref, int(wp));
      // Mode 0, taking out, works for model nodes only.
      if (wp == 0) return PAN_ERR_BADPARAM;
      const Entity* e = FindEntity(w, *ref);
      if (!e) return PAN_ERR_NOTAVAILABLE;
      Select(w, *e, wp == 1);
      return PAN_ERR_NONE;
    }
    case PAN_CTLM_SETSEL:
    case PAN_CTLM_SETSELCARET: {
      // Rows of a caret range are the page's texts; the rows from the start
      // to the end of the range are selected.
      if (!l) return PAN_ERR_BADPARAM;
      const auto* range = static_cast<const PAN_CtlCaretRange*>(l);
      std::vector<const Entity*> texts = Texts(w);
      if (texts.empty()) return PAN_ERR_UNSUPPORTED;
      // A table's rows count every cell, those without text too: row i is
      // cell number i + 1.
      const CellGrid* grid = ShownEntityList(w) ? TableGridOf(w->doc.get(), *ShownEntityList(w)) : nullptr;
      const int64_t last = grid ? int64_t(grid->rows) * grid->columns - 1 : int64_t(texts.size()) - 1;
      const int64_t a = std::clamp<int64_t>(std::min(range->Start.nRow, range->End.nRow), 0, last);
      const int64_t b = std::clamp<int64_t>(std::max(range->Start.nRow, range->End.nRow), 0, last);
      // For a grid of 3 rows and 4 columns, last is 11. Rows 2 to 5 are cells 3 to 6, so the texts
      // run from the first at or after cell 3 up to, but not including, the first at or after cell
      // 7.
      const size_t from = grid ? grid->TextAtOrAfter(a + 1) : size_t(a);
      const size_t to = std::min(texts.size(), grid ? grid->TextAtOrAfter(b + 2) : size_t(b) + 1);
      bool add = msg == PAN_CTLM_SETSEL && wp != 0;
      // Without add, the first text replaces the old selection and the others must add to it, or
      // just the last would remain.
      for (size_t i = from; i < to; ++i) Select(w, *texts[i], add || i > from);
      if (msg == PAN_CTLM_SETSELCARET) w->caret = range->End;
      return PAN_ERR_NONE;
    }
    default:
      return PAN_ERR_UNSUPPORTED;
  }
}

std::string SelectionText(EngineWindow* w) {
  std::string out;
  auto line = [&](const Entity& e) {
    if (e.type == EntityType::Text) {
      out += e.Text().text;
    } else {
      CPanAttribList all = EntityAttributes(w, e);
      bool first = true;
      // Values of types other than these four are left out. The tab depends on what was written,
      // not on position, so a skipped first value leaves no leading tab.
      for (const auto& [key, value] : all) {
        std::string text;
        if (const auto* s = boost::any_cast<std::string>(&value)) text = *s;
        else if (const auto* n = boost::any_cast<long>(&value)) text = std::to_string(*n);
        else if (const auto* d = boost::any_cast<double>(&value)) text = std::to_string(*d);
        else if (const auto* b = boost::any_cast<bool>(&value)) text = *b ? "true" : "false";
        else continue;
        out += (first ? "" : "\t") + key + "=" + text;
        first = false;
      }
    }
    out += "\r\n";
  };
  const std::vector<uint32_t>& selected = Selection(w);
  if (selected.empty()) {
    for (const Entity* e : Texts(w)) line(*e);
  } else {
    // Lines follow ascending identifiers, not the order of picking; identifiers no longer found
    // are skipped.
    for (uint32_t id : selected)
      if (const Entity* e = FindEntity(w, {id, nullptr})) line(*e);
  }
  return out;
}

}  // namespace ctlbase
