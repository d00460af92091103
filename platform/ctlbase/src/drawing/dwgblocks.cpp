// The drawing painter's blocks and inserts: blocks flattened once, inserts and
// arrays of them placed with what they inherit.
#include "drawing/painter.h"

namespace ctlbase::drawing::painter {

// Block contents in block coordinates, flattened once (inserts inside it
// expanded); null for a block that is missing, inserts itself or is too deep.
const BlockInfo* Reader::Flat(int index, int depth) {
  if (index < 0 || size_t(index) >= blocks_.size()) return nullptr;
  BlockInfo& b = blocks_[size_t(index)];
  if (b.busy || depth > kMaxDepth) return nullptr;
  if (b.read) return &b;
  b.busy = true;
  std::vector<Entity> ents;
  if (lib_.FindBlockByIndex(dwg_, index)) {
    // The block's own entity list: read it whole first, since converting an
    // insert reads other blocks.
    std::vector<Item> items;
    Item it;
    bool end = false, started = false;
    while (!stopped_ && Next(it, end)) {
      if (it.e.type == CE_ENT_BLOCK) {
        if (started) break;
        started = true;
        b.base = it.e.u.block.base;
        if (!Finite(b.base)) b.base = {};
        continue;
      }
      if (it.e.type == CE_ENT_ENDBLK) break;
      if (it.e.type == 46) continue;  // block header record
      items.push_back(it);
      if (items.size() > 2000000) break;
    }
    int saved = depth_;
    const Map3* map = g_map;
    double dashScale = dashScale_;
    g_map = nullptr;  // blocks are kept in their own coordinates
    dashScale_ = 1;
    depth_ = depth + 1;
    for (const auto& item : items) {
      if (stopped_) break;
      size_t first = ents.size();
      Convert(item, ents, 0);
      // Of linetype BYBLOCK, or BYLAYER on layer "0": what it draws takes
      // the insert's linetype, or its layer's.
      uint8_t from = Inherit::kOwn;
      if (kind_ != CE_KIND_DGN && !plain_ && item.e.type != CE_ENT_INSERT) {
        if (item.e.linetype == -2) from = Inherit::kInsert;
        else if (item.e.linetype == -1 && LayerId(item.e.layer) == layer0_) from = Inherit::kInsertLayer;
      }
      b.linetypeFrom.resize(ents.size(), Inherit::kOwn);
      if (from != Inherit::kOwn)
        for (size_t i = first; i < ents.size(); ++i)
          if (ents[i].DashPattern().dashes.empty() && TakesLinetype(ents[i]) && !(ents[i].parts & PAN_PARTS_LINESTYLE))
            b.linetypeFrom[i] = from;
    }
    depth_ = saved;
    g_map = map;
    dashScale_ = dashScale;
    b.items = std::move(items);
  }
  b.entities = std::move(ents);
  b.busy = false;
  b.read = true;
  return &b;
}

void Reader::Transform(const Entity& src, const Affine& t, const Inherit& inh, uint8_t linetypeFrom,
                       std::vector<Entity>& out) {
  if (produced_ >= kMaxEntities) {
    truncated_ = true;
    return;
  }
  Entity e = src;
  if (e.layer == inh.layer0 && inh.layer) e.layer = inh.layer;
  if (e.color == kByBlock) e.color = inh.color;
  if (e.fill == kByBlock) e.fill = inh.color;
  if (linetypeFrom == Inherit::kInsert && !inh.dashes.empty())
    e.EditDashPattern() = {inh.dashes, 0, inh.dashPixels};
  else if (linetypeFrom == Inherit::kInsertLayer && !inh.layerDashes.empty())
    e.EditDashPattern() = {inh.layerDashes, 0, inh.layerDashPixels};
  double scale = std::sqrt(std::fabs(t.Det()));
  if (!e.DashPattern().dashes.empty() && !e.DashPattern().dashPixels) {
    EntityDashes& dash = e.EditDashPattern();
    for (auto& d : dash.dashes) d *= scale;
    dash.dashPhase *= scale;
  }
  switch (e.type) {
    case EntityType::Arc: {
      if (t.Conformal() && t.Det() > 0) {
        e.points[0] = t.Apply(e.points[0].x, e.points[0].y);
        e.radius *= scale;
        e.startAngle += std::atan2(t.b, t.a) * 180 / kPi;
      } else {
        Entity p = e;
        p.type = EntityType::Polyline;
        p.points.clear();
        ArcPoints(p.points, t, src.points[0].x, src.points[0].y, src.radius, src.radius, 0,
                  src.startAngle * kPi / 180, (src.startAngle + src.sweepAngle) * kPi / 180);
        p.points.shrink_to_fit();
        e = std::move(p);
      }
      break;
    }
    case EntityType::Text: {
      double r = e.Text().rotation * kPi / 180;
      bool askew = e.Text().along.x != 0 || e.Text().along.y != 0 || e.Text().up.x != 0 || e.Text().up.y != 0;
      CPanPoint along = askew ? t.Vector(e.Text().along.x, e.Text().along.y) : t.Vector(std::cos(r), std::sin(r));
      CPanPoint up = askew ? t.Vector(e.Text().up.x, e.Text().up.y) : t.Vector(-std::sin(r), std::cos(r));
      e.points[0] = t.Apply(e.points[0].x, e.points[0].y);
      Frame(e, along, up);
      break;
    }
    case EntityType::Image: {
      if (e.points.size() >= 3) {  // a parallelogram (and clip boundary): any transform keeps its form
        for (auto& p : e.points) p = t.Apply(p.x, p.y);
        break;
      }
      CPanPoint a = t.Apply(e.points[0].x, e.points[0].y), b = t.Apply(e.points[1].x, e.points[1].y);
      e.points = {{std::min(a.x, b.x), std::min(a.y, b.y), 0}, {std::max(a.x, b.x), std::max(a.y, b.y), 0}};
      break;
    }
    default:
      for (auto& p : e.points) p = t.Apply(p.x, p.y);
      break;
  }
  for (const auto& p : e.points)
    if (!Finite(p.x) || !Finite(p.y)) return;
  e.id = uint32_t(++produced_);
  out.push_back(std::move(e));
}

// A block converted again through the whole map from its coordinates onto
// the page (an insert seen askew): its entities projected point by point,
// inserts inside it composing their maps with this one.
void Reader::Expand(BlockInfo& b, const Map3& map, const Inherit& inh, double scale, std::vector<Entity>& out,
                    int depth) {
  if (b.busy || depth > kMaxDepth) return;
  b.busy = true;
  const Map3* savedMap = g_map;
  std::vector<std::string>* savedStrings = strings_;
  double savedScale = dashScale_;
  int savedDepth = depth_;
  g_map = &map;
  strings_ = nullptr;
  dashScale_ *= scale;
  depth_ = depth + 1;
  std::vector<Entity> made;
  for (const Item& item : b.items) {
    if (stopped_ || produced_ >= kMaxEntities) break;
    Item copy = item;
    ProjectItem(copy, map);
    Convert(copy, made, 0);
  }
  g_map = savedMap;
  strings_ = savedStrings;
  dashScale_ = savedScale;
  depth_ = savedDepth;
  b.busy = false;
  for (auto& e : made) {
    if (e.layer == inh.layer0 && inh.layer) e.layer = inh.layer;
    if (e.color == kByBlock) e.color = inh.color;
    if (e.fill == kByBlock) e.fill = inh.color;
    out.push_back(std::move(e));
  }
}

void Reader::Insert(const Item& it, std::vector<Entity>& out, int depth) {
  const CE_Entity& e = it.e;
  bool dim = e.type == CE_ENT_DIMENSION;
  int index = dim ? e.u.dimension.block : e.u.insert.block;
  size_t first = out.size();
  Inherit inh;
  inh.layer0 = layer0_;
  inh.layer = LayerId(e.layer);
  inh.color = Color(e.color);
  if (inh.color == kByLayer || inh.color == kByBlock) {
    int li = kind_ == CE_KIND_DGN ? e.layer - 1 : e.layer;
    if (li >= 0 && size_t(li) < layerInfo_.size()) inh.color = layerInfo_[size_t(li)].color;
  }
  if (!plain_ && kind_ != CE_KIND_DGN) {
    auto dashes = [&](const CE_Entity& of, std::vector<double>& to, bool& pixels) {
      to = Dashes(of, &pixels);
      if (!pixels && dashScale_ != 1)
        for (auto& d : to) d *= dashScale_;
    };
    dashes(e, inh.dashes, inh.dashPixels);
    CE_Entity layered = e;
    layered.linetype = -1;
    dashes(layered, inh.layerDashes, inh.layerDashPixels);
  }
  if (dim && strings_ && e.u.dimension.text[0]) {
    std::string t = Utf8(e.u.dimension.text, sizeof e.u.dimension.text);
    if (t != " " && t != "<>") strings_->push_back(TextCodes(t));
  }
  const BlockInfo* b = index >= 0 && size_t(index) < blocks_.size() && !blocks_[size_t(index)].layout
                           ? Flat(index, depth)
                           : nullptr;
  if (b && !stopped_) {
    // Block coordinates go through the insert into the world, then through
    // the map of the world onto the page. Where the page ignores the
    // block's z, the flat copy of the block is mapped; else the block's
    // entities are converted again through the whole map.
    Map3 world = g_map ? *g_map : Map3{};
    auto place = [&](const Map3& insert, double scale) {
      Map3 full = world.After(insert);
      if (full.Flat() || kind_ == CE_KIND_DGN) {
        Affine t = full.Page();
        for (size_t i = 0; i < b->entities.size(); ++i)
          Transform(b->entities[i], t, inh, i < b->linetypeFrom.size() ? b->linetypeFrom[i] : Inherit::kOwn, out);
      } else {
        Expand(blocks_[size_t(index)], full, inh, scale, out, depth);
      }
    };
    if (dim) {
      // Dimension blocks hold world coordinates.
      place(Map3{}, 1);
    } else {
      const auto& in = e.u.insert;
      double sx = Finite(in.scale_x) && in.scale_x != 0 ? in.scale_x : 1;
      double sy = Finite(in.scale_y) && in.scale_y != 0 ? in.scale_y : 1;
      double sz = Finite(in.scale_z) && in.scale_z != 0 ? in.scale_z : 1;
      double angle = Finite(e.angle) ? e.angle : 0;
      int cols = std::max(1, in.columns), rows = std::max(1, in.rows);
      if (int64_t(cols) * rows > kMaxArray) cols = rows = 1;
      // The insert's object coordinate system: its axes in the world.
      CE_Point ax{1, 0, 0}, ay{0, 1, 0}, n{0, 0, 1};
      double len = std::sqrt(Dot(e.extrusion, e.extrusion));
      if (kind_ != CE_KIND_DGN && len > 1e-12 && std::isfinite(len)) {
        CE_Point u{e.extrusion.x / len, e.extrusion.y / len, e.extrusion.z / len};
        if (!(std::fabs(u.x) < 1e-12 && std::fabs(u.y) < 1e-12 && u.z > 0)) n = u, ArbitraryAxes(n, ax, ay);
      }
      CE_Point ins{in.insertion.x, in.insertion.y, Finite(in.insertion.z) ? in.insertion.z : 0};
      double ca = std::cos(angle), sa = std::sin(angle);
      // Turned axes of the block, scaled, in the world.
      auto axis = [&](double x, double y, double s) {
        return CE_Point{(ax.x * x + ay.x * y) * s, (ax.y * x + ay.y * y) * s, (ax.z * x + ay.z * y) * s};
      };
      CE_Point bx = axis(ca, sa, sx), by = axis(-sa, ca, sy), bz{n.x * sz, n.y * sz, n.z * sz};
      double scale = std::sqrt(std::fabs(sx * sy));
      for (int r = 0; r < rows && !stopped_; ++r)
        for (int c = 0; c < cols && !stopped_; ++c) {
          double ox = c * (Finite(in.column_spacing) ? in.column_spacing : 0);
          double oy = r * (Finite(in.row_spacing) ? in.row_spacing : 0);
          // The block's base point lands on the insertion, moved by the cell.
          double qx = ca * ox - sa * oy + ins.x, qy = sa * ox + ca * oy + ins.y;
          CE_Point at{ax.x * qx + ay.x * qy + n.x * ins.z, ax.y * qx + ay.y * qy + n.y * ins.z,
                      ax.z * qx + ay.z * qy + n.z * ins.z};
          const CE_Point& base = b->base;
          at.x -= bx.x * base.x + by.x * base.y + bz.x * base.z;
          at.y -= bx.y * base.x + by.y * base.y + bz.y * base.z;
          at.z -= bx.z * base.x + by.z * base.y + bz.z * base.z;
          place(Map3::Columns(bx, by, bz, at), scale);
          if (!Tick()) break;
        }
    }
  }
  for (const auto& a : it.subs) Convert(a, out, 0);
  // What a dimension or an external reference draws is hidden with it.
  bool xref = !dim && index >= 0 && size_t(index) < blocks_.size() && !blocks_[size_t(index)].xref.empty();
  if (dim || xref)
    for (size_t i = first; i < out.size(); ++i) out[i].parts |= dim ? PAN_PARTS_DIMENSIONS : PAN_PARTS_XREFS;
}

}  // namespace ctlbase::drawing::painter
