// The drawing painter's pages: true colours and layer records, the model as each
// view shows it, the paper layouts and their viewports.
#include "drawing/painter.h"

namespace ctlbase::drawing::painter {

// --- Pages and colours -------------------------------------------------------

#ifdef CTLBASE_DRAWING_AIDS
using TrueColorFn = int (*)(int, const CE_Entity*, uint32_t*);
using LayerInfoFn = int (*)(int, int, CE_LayerInfo*);
using LayoutsFn = int (*)(int, CE_LayoutInfo*, int, int*);
using ViewportViewFn = int (*)(int, const CE_Entity*, CE_ViewportView*, uint8_t*, int);
#endif

// An entity's true colour goes into its colour as kTrueColor | 0xRRGGBB.
void Reader::TakeTrueColor(CE_Entity& e) {
#ifdef CTLBASE_DRAWING_AIDS
  uint32_t rgb = 0;
  if (kind_ != CE_KIND_DGN && lib_.GetEntityTrueColor &&
      reinterpret_cast<TrueColorFn>(lib_.GetEntityTrueColor)(dwg_, &e, &rgb))
    e.color = int32_t(kTrueColor | (rgb & 0xFFFFFF));
#else
  (void)e;
#endif
}

// A layer's true colour and plot flag.
void Reader::TakeLayerInfo(int index, Layer& l, LayerInfo& info) {
#ifdef CTLBASE_DRAWING_AIDS
  CE_LayerInfo li{};
  if (!lib_.GetLayerInfo || !reinterpret_cast<LayerInfoFn>(lib_.GetLayerInfo)(dwg_, index, &li)) return;
  if (li.true_color) info.color = TrueColor(li.rgb);
  l.colorIndex = li.color_kind == CE_COLOR_INDEX && li.color_index > 0 && li.color_index < 256 ? li.color_index
                 : li.true_color                                                                 ? 0
                                                                                                 : l.colorIndex;
  if (!li.plot) l.noPrint = true;
#else
  (void)index, (void)l, (void)info;
#endif
}

// A model-space entity in the view given (null or plan: from above).
void Reader::ConvertModel(Item& it, std::vector<Entity>& out, const View* view) {
  Map3 map;
  if (view && !view->plan) {
    map = Map3::Of(*view);
    g_map = &map;
    ProjectItem(it, map);
  }
  Convert(it, out, 0);
  g_map = nullptr;
}

// The points an entity keeps in world coordinates turned into the view's,
// so that dropping z shows them as the view does; those in the entity's own
// coordinate system go through Ocs(), which knows the view. An ellipse
// becomes the 3D polyline of its outline.
void Reader::ProjectItem(Item& it, const Map3& v) {
  CE_Entity& e = it.e;
  auto vec = [&](const CE_Point& p) { return v.Apply(p); };
  switch (e.type) {
    case CE_ENT_LINE:
      e.u.line.from = vec(e.u.line.from), e.u.line.to = vec(e.u.line.to);
      break;
    case CE_ENT_POINT:
      e.u.point.point = vec(e.u.point.point);
      break;
    case CE_ENT_3DFACE:
      for (auto& c : e.u.face.corner) c = vec(c);
      break;
    case CE_ENT_RAY:
    case CE_ENT_XLINE:
      e.u.ray.p0 = vec(e.u.ray.p0), e.u.ray.p1 = v.Vector(e.u.ray.p1);
      break;
    case CE_ENT_POLYLINE:
      if (e.u.polyline.flags & (8 | 16 | 64))
        for (auto& p : it.pts) p = vec(p);
      break;
    case CE_ENT_NONE:
    case CE_ENT_3DSOLID:
    case CE_ENT_BODY:
    case CE_ENT_REGION:
    case CE_ENT_SPLINE:
    case CE_ENT_MLINE:
    case CE_ENT_LEADER:
      for (auto& p : it.pts) p = vec(p);
      for (auto& p : it.fits) p = vec(p);
#ifdef CTLBASE_DRAWING_AIDS
      for (auto& m : it.mverts) m.point = vec(m.point), m.direction = vec(m.direction), m.miter = vec(m.miter);
#endif
      break;
    case CE_ENT_MTEXT:
      e.u.mtext.insertion = vec(e.u.mtext.insertion);
      break;
    case CE_ENT_IMAGE: {
      // The pixel vectors as the view shows them.
      auto& im = e.u.image;
      const CE_Point o = im.insertion, u = im.u_vector, w = im.v_vector;
      im.insertion = vec(o);
      const CE_Point pu = vec({o.x + u.x, o.y + u.y, o.z + u.z}), pv = vec({o.x + w.x, o.y + w.y, o.z + w.z});
      im.u_vector = {pu.x - im.insertion.x, pu.y - im.insertion.y, pu.z - im.insertion.z};
      im.v_vector = {pv.x - im.insertion.x, pv.y - im.insertion.y, pv.z - im.insertion.z};
      break;
    }
    case CE_ENT_CIRCLE: {
      // An ellipse by its world axes (elliptic arcs go through Ocs(), their
      // centre taken into their own plane).
      const CE_Point c = e.u.circle.center, major = e.u.circle.major_axis;
      double ratio = e.u.circle.ratio, ry = e.u.circle.radius_y;
      if (!(ratio > 0 && ratio < 0.999999 && ry > 0) || !Finite(c) || !Finite(major)) break;
      if (major.x == 0 && major.y == 0 && major.z == 0) break;
      double a0 = 0, a1 = 2 * kPi;
      // The minor axis: the extrusion across the major one.
      CE_Point n = e.extrusion;
      if (!(Dot(n, n) > 1e-24)) n = {0, 0, 1};
      CE_Point minor{n.y * major.z - n.z * major.y, n.z * major.x - n.x * major.z, n.x * major.y - n.y * major.x};
      double ml = std::sqrt(Dot(minor, minor));
      if (!(ml > 0)) break;
      minor = {minor.x / ml * ry, minor.y / ml * ry, minor.z / ml * ry};
      it.pts.clear();
      int steps = std::clamp(int(std::fabs(a1 - a0) / (2 * kPi) * 72), 4, 720);
      for (int i = 0; i <= steps; ++i) {
        double t = a0 + (a1 - a0) * i / steps;
        double cs = std::cos(t), sn = std::sin(t);
        it.pts.push_back(vec({c.x + major.x * cs + minor.x * sn, c.y + major.y * cs + minor.y * sn,
                              c.z + major.z * cs + minor.z * sn}));
      }
      std::memset(&e.u, 0, sizeof e.u);
      e.type = CE_ENT_POLYLINE;
      e.u.polyline.flags = 8;
      it.bulges.assign(it.pts.size(), 0);
      it.sw.assign(it.pts.size(), 0), it.ew.assign(it.pts.size(), 0);
      break;
    }
    default:
      break;
  }
}

// The paper layouts in tab order. streamPaper: the stream has paper-space
// entities (a layout for them when the drawing lists none).
std::vector<LayoutPage> Reader::Layouts(bool streamPaper) {
  std::vector<std::pair<int, LayoutPage>> found;
  auto add = [&](const char* rawName, size_t size, int tab, const CE_Point& lo, const CE_Point& hi, int block) {
    std::string name = Utf8(rawName, size);
    if (block == CE_LAYOUT_MODEL || strcasecmp(name.c_str(), "model") == 0) return;
    LayoutPage lp;
    lp.name = name;
    lp.lo = lo;
    lp.hi = hi;
    lp.limits = Finite(lo) && Finite(hi) && hi.x > lo.x && hi.y > lo.y;
    lp.block = block;
    found.push_back({tab, lp});
  };
  bool listed = false;
#ifdef CTLBASE_DRAWING_AIDS
  if (lib_.GetLayouts) {
    auto fn = reinterpret_cast<LayoutsFn>(lib_.GetLayouts);
    int count = 0;
    if (fn(dwg_, nullptr, 0, &count) && count > 0) {
      std::vector<CE_LayoutInfo> all(size_t(std::min(count, CE_MAX_LAYOUTS)));
      if (fn(dwg_, all.data(), int(all.size()), &count)) {
        listed = true;
        for (const auto& l : all) add(l.name, sizeof l.name, l.tab_order, l.limits_min, l.limits_max, l.block);
      }
    }
  }
#endif
  if (!listed) {
    int n = lib_.GetNumTableEntries(dwg_, CE_TABLE_LAYOUT);
    for (int i = 0; i < n && i < 1000; ++i) {
      CE_TableEntry t{};
      if (!lib_.GetTableEntryByIndex(dwg_, CE_TABLE_LAYOUT, i, &t)) continue;
      add(t.u.layout.name, sizeof t.u.layout.name, t.u.layout.tab_order, t.u.layout.limits_min,
          t.u.layout.limits_max, CE_LAYOUT_UNKNOWN);
    }
  }
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<LayoutPage> out;
  for (auto& f : found) out.push_back(std::move(f.second));
  if (out.empty() && streamPaper) {
    LayoutPage lp;
    lp.name = "Layout1";
    lp.block = CE_LAYOUT_STREAM_PAPER;
    out.push_back(lp);
  }
  return out;
}

// Model space in a view, without the layers frozen there: the model page's
// entities when the view is its own, else model space walked again in that
// view (a few views at most; more are shown as the model page's).
std::shared_ptr<const std::vector<Entity>> Reader::ModelIn(const View& v, const std::vector<uint8_t>& frozen) {
  std::shared_ptr<const std::vector<Entity>> all;
  for (const auto& [view, entities] : views_)
    if (view.Same(v)) all = entities;
  if (!all && (v.Same(modelView_) || views_.size() >= 8)) {
    for (const auto& [view, entities] : views_)
      if (view.Same(modelView_)) all = entities;
    if (!all) {
      all = std::make_shared<const std::vector<Entity>>(*model_);
      views_.push_back({modelView_, all});
    }
  }
  if (!all) {
    auto walked = std::make_shared<std::vector<Entity>>();
    std::vector<std::string>* strings = strings_;
    strings_ = nullptr;
    ForEachStreamEntity([&](Item& it) {
      if (!it.e.paper_space) ConvertModel(it, *walked, &v);
    });
    strings_ = strings;
    all = walked;
    views_.push_back({v, all});
  }
  bool any = false;
  for (uint8_t f : frozen) any = any || f;
  if (!any) return all;
  // Without the frozen layers (ids count from 1 in table order); a few such
  // copies at most, shared by the viewports that freeze the same layers.
  auto key = std::make_pair(all.get(), frozen);
  if (auto known = withoutFrozen_.find(key); known != withoutFrozen_.end()) return known->second;
  if (withoutFrozen_.size() >= 32) return all;
  auto kept = std::make_shared<std::vector<Entity>>();
  for (const auto& e : *all)
    if (!(e.layer >= 1 && e.layer <= frozen.size() && frozen[e.layer - 1])) kept->push_back(e);
  withoutFrozen_[key] = kept;
  return kept;
}

// The number of a layout's viewport as the drawing stores it (1 for the
// sheet), 0 where it stores none.
int Reader::ViewportId(const Item& it) {
  int id = it.e.u.viewport.id;
#ifdef CTLBASE_DRAWING_AIDS
  CE_ViewportView vv{};
  if (lib_.GetViewportView &&
      reinterpret_cast<ViewportViewFn>(lib_.GetViewportView)(dwg_, &it.e, &vv, nullptr, 0))
    id = vv.id;
#endif
  return std::max(id, 0);
}

// A viewport of a layout: its frame, and model space as its view shows it
// through its window, scaled to its size on the sheet.
void Reader::Viewport(const Item& it, std::vector<Entity>& out) {
  const auto& v = it.e.u.viewport;
  CE_Point lower = v.lower_left, upper = v.upper_right;
  double w[6];
  std::memcpy(w, v.extents, sizeof w);
  View view;
  std::vector<uint8_t> frozen;
#ifdef CTLBASE_DRAWING_AIDS
  CE_ViewportView vv{};
  if (lib_.GetViewportView) {
    frozen.assign(layers_.size(), 0);
    if (reinterpret_cast<ViewportViewFn>(lib_.GetViewportView)(dwg_, &it.e, &vv, frozen.data(), int(frozen.size()))) {
      lower = vv.lower_left, upper = vv.upper_right;
      std::memcpy(w, vv.window, sizeof w);
      view = View::Of(vv.direction, vv.twist);
      frozen.resize(size_t(std::clamp(vv.layer_count, 0, int(frozen.size()))));
    } else {
      frozen.clear();
    }
  }
#endif
  if (!Finite(lower) || !Finite(upper)) return;
  double pw = upper.x - lower.x, ph = upper.y - lower.y;
  if (!(pw > 0 && ph > 0)) return;
  Entity frame;
  frame.type = EntityType::Polyline;
  frame.color = Color(it.e.color);
  frame.points = {{lower.x, lower.y, 0}, {upper.x, lower.y, 0}, {upper.x, upper.y, 0}, {lower.x, upper.y, 0},
                  {lower.x, lower.y, 0}};
  double ww = w[3] - w[0], wh = w[4] - w[1];
  if (Finite(w[0]) && Finite(w[1]) && Finite(w[3]) && Finite(w[4]) && ww > 0 && wh > 0 && model_) {
    double s = std::min(pw / ww, ph / wh);
    auto content = std::make_shared<ViewportContent>();
    content->entities = ModelIn(view, frozen);
    content->toPage = CPanTransform::Translation(-(w[0] + w[3]) / 2, -(w[1] + w[4]) / 2, 0)
                          .Then(CPanTransform::Scaling(s, s, 1))
                          .Then(CPanTransform::Translation((lower.x + upper.x) / 2, (lower.y + upper.y) / 2, 0));
    Entity vp;
    vp.type = EntityType::Viewport;
    vp.points = {P(lower), P(upper)};
    vp.EditContent().viewport = content;
    vp.color = frame.color;
    Emit(std::move(vp), it.e, out);
  }
  Emit(std::move(frame), it.e, out);
}

}  // namespace ctlbase::drawing::painter
