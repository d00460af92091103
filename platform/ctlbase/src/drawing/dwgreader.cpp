// Drawing documents: DWG, DXF and DGN files read through dwgacc into pages
// (model space, then the paper layouts), layers, blocks, views, resources and
// 2D entities in world coordinates.
#include "drawing/dwgreader.h"
#include "drawing/painter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <iterator>
#include <set>
#include <unordered_map>

#include <wingdi.h>

#include "ctlbase/panmsgs.h"
#include "ctlbase/panstyle.h"
#include "drawing/dwglib.h"
#include "drawing/mtext.h"
#include "fileio.h"
#include "text/measure.h"

// The drawing aids of the library (text strokes of shape fonts, linetype
// patterns, hatch boundaries and pattern lines), where the library has them.
#if __has_include(<dwgacc_draw.h>)
#include <dwgacc_draw.h>
#define CTLBASE_DRAWING_AIDS 1
#endif

namespace ctlbase::drawing::painter {

bool Reader::Tick() {
  if (++read_ % 1000 == 0 && !ctx_.Progress("Loading drawing")) stopped_ = true;
  return !stopped_;
}

uint32_t Reader::LayerId(int index) const {
  if (kind_ == CE_KIND_DGN) index -= 1;  // levels count from 1
  if (index < 0 || index >= int(layers_.size())) return layers_.empty() ? 0 : layers_[0].id;
  return layers_[size_t(index)].id;
}

COLORREF Reader::Color(int aci) const {
  if (aci > 0 && (aci & kTrueColor)) return TrueColor(uint32_t(aci) & 0xFFFFFF);
  if (kind_ == CE_KIND_DGN) return DgnColor(aci);
  if (aci == -2 || aci == 0) return kByBlock;
  if (aci < 1 || aci > 255) return kByLayer;
  if (aci == 7) return 0;  // white on paper is black
  return COLORREF(lib_.GetColorMap(dwg_, aci) & 0xFFFFFF);
}

// A design-file colour from the file's colour table (the library's map,
// red in the low byte as in a COLORREF); white on paper is black.
COLORREF Reader::DgnColor(int index) const {
  COLORREF c = COLORREF(lib_.GetColorMap(dwg_, index) & 0xFFFFFF);
  return c == 0xFFFFFF ? 0 : c;
}

double Reader::PenWidth(const CE_Entity& e) const {
  if (kind_ == CE_KIND_DGN) {
    // Design files give the weight as a negative width: weight w is w
    // pixels wide, weights 0 and 1 one pixel.
    double w = -e.line_width;
    return w > 1 && w < 32 ? w : 0;
  }
  static const int kWeights[24] = {0,  5,  9,  13, 15, 18, 20,  25,  30,  35,  40,  50,
                                   53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
  if (e.lineweight >= 24) return 0;
  double mm = kWeights[e.lineweight] / 100.0;
  return mm * 96 / 25.4;  // device pixels at screen resolution
}

void Reader::ReadTables() {
  // Layers: ids from 1 in table order.
  int n = lib_.GetNumTableEntries(dwg_, CE_TABLE_LAYER);
  for (int i = 0; i < n && i < 100000; ++i) {
    CE_TableEntry t{};
    Layer l;
    l.id = uint32_t(i + 1);
    LayerInfo info;
    if (lib_.GetTableEntryByIndex(dwg_, CE_TABLE_LAYER, i, &t)) {
      l.name = Utf8(t.u.layer.name, sizeof t.u.layer.name);
      if (kind_ == CE_KIND_DGN) {
        l.name = "Level " + std::to_string(i + 1);
        info.color = COLORREF(t.u.layer.rgb & 0xFFFFFF);
      } else {
        int aci = std::abs(t.u.layer.color);
        info.color = aci == 7 || aci == 0 || aci > 255 ? 0 : COLORREF(t.u.layer.rgb & 0xFFFFFF);
        if (aci > 0 && aci < 256) l.colorIndex = int16_t(aci);
        l.visible = lib_.IsLayerOn(dwg_, &t, -1) != 0;
        l.thawed = lib_.IsLayerFrozen(dwg_, &t, -1) == 0;
        l.readOnly = lib_.IsLayerLocked(dwg_, &t, -1) != 0;
      }
      info.linetype = t.u.layer.linetype;
      if (strcasecmp(l.name.c_str(), "defpoints") == 0) l.noPrint = true;
    }
    if (kind_ != CE_KIND_DGN) TakeLayerInfo(i, l, info);
    l.color = info.color;
    if (l.name == "0") layer0_ = l.id;
    layers_.push_back(l);
    layerInfo_.push_back(info);
  }
  if (layers_.empty()) {
    Layer l;
    l.id = 1;
    l.name = "0";
    l.color = 0;
    layer0_ = 1;
    layers_.push_back(l);
    layerInfo_.push_back({});
  }

  // Linetype names by index.
  n = kind_ == CE_KIND_DGN ? 0 : lib_.GetNumTableEntries(dwg_, CE_TABLE_LTYPE);
  for (int i = 0; i < n && i < 100000; ++i) {
    CE_TableEntry t{};
    linetypes_.push_back(lib_.GetTableEntryByIndex(dwg_, CE_TABLE_LTYPE, i, &t)
                             ? Utf8(t.u.ltype.name, sizeof t.u.ltype.name)
                             : std::string());
  }
  for (size_t i = 0; i < layers_.size() && i < layerInfo_.size(); ++i) {
    int lt = layerInfo_[i].linetype;
    if (lt >= 0 && size_t(lt) < linetypes_.size()) layers_[i].linetype = linetypes_[size_t(lt)];
  }

  std::string folder = path_.substr(0, path_.find_last_of('/') == std::string::npos ? 0 : path_.find_last_of('/'));
  auto exists = [&](const std::string& file) {
    if (file.empty()) return false;
    std::error_code ec;
    std::string name = file;
    std::replace(name.begin(), name.end(), '\\', '/');
    if (name.find('/') != std::string::npos && std::filesystem::is_regular_file(name, ec)) return true;
    std::string base = name.substr(name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1);
    return std::filesystem::is_regular_file((folder.empty() ? "." : folder) + "/" + base, ec);
  };

  // Text styles and their fonts (resources).
  std::set<std::string> fonts;
  n = lib_.GetNumTableEntries(dwg_, CE_TABLE_STYLE);
  for (int i = 0; i < n && i < 100000; ++i) {
    CE_TableEntry t{};
    StyleInfo s;
    if (lib_.GetTableEntryByIndex(dwg_, CE_TABLE_STYLE, i, &t)) {
      std::string font = Utf8(t.u.style.font, sizeof t.u.style.font);
      if (t.u.style.width_factor > 0.01 && t.u.style.width_factor < 100) s.widthFactor = t.u.style.width_factor;
      if (Finite(t.u.style.oblique_angle)) s.oblique = t.u.style.oblique_angle * 180 / kPi;
      std::string lower = font;
      for (auto& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
      bool ttf = lower.size() > 4 && (lower.ends_with(".ttf") || lower.ends_with(".ttc") || lower.ends_with(".otf"));
      if (ttf) {
        std::string face = font.substr(0, font.size() - 4);
        if (size_t slash = face.find_last_of("/\\"); slash != std::string::npos) face = face.substr(slash + 1);
        s.face = face;
      }
      bool shape = (t.u.style.flags & 1) != 0;  // a shape file, not a text font
      // The library's answer on the style's fonts: the file found, and the
      // TrueType face it names, which its texts are drawn in.
      CE_StyleFont f{};
      bool known = false;
#ifdef CTLBASE_DRAWING_AIDS
      known = !shape && lib_.GetStyleFont &&
              reinterpret_cast<int (*)(int, int, CE_StyleFont*)>(lib_.GetStyleFont)(dwg_, i, &f);
      if (known && f.face_name[0]) {
        s.face = Utf8(f.face_name, sizeof f.face_name);
        s.bold = (f.truetype_flags & CE_TRUETYPE_BOLD) != 0;
        s.italic = (f.truetype_flags & CE_TRUETYPE_ITALIC) != 0;
        s.charset = uint8_t(f.charset);
        s.pitchFamily = uint8_t(f.pitch_family);
      }
#endif
      if (!font.empty() && !shape && fonts.insert(lower).second) {
        std::string file = font;
        if (lower.find('.') == std::string::npos) file += ".shx";
        Resource r;
        r.type = 0;
        r.name = font;
        r.path = file;
        r.missing = !ttf && !exists(file);
        if (!r.missing) r.resolved = file;
        if (known) {
          r.missing = f.font == CE_FONT_MISSING;
          r.resolved = r.missing ? std::string() : f.font_path[0] ? std::string(f.font_path) : file;
        }
        doc_.resources.push_back(r);
      }
    }
    styles_.push_back(s);
  }

  // Blocks (read lazily), external references.
  n = lib_.GetNumTableEntries(dwg_, CE_TABLE_BLOCK);
  for (int i = 0; i < n && i < 100000; ++i) {
    CE_TableEntry t{};
    BlockInfo b;
    if (lib_.GetTableEntryByIndex(dwg_, CE_TABLE_BLOCK, i, &t)) {
      b.name = Utf8(t.u.block.name, sizeof t.u.block.name);
      b.xref = Utf8(t.u.block.xref_path, sizeof t.u.block.xref_path);
      b.layout = strncasecmp(b.name.c_str(), "*model_space", 12) == 0 ||
                 strncasecmp(b.name.c_str(), "*paper_space", 12) == 0;
      if (!b.xref.empty()) {
        XRef x;
        x.id = uint32_t(doc_.xrefs.size() + 1);
        x.name = b.name;
        x.file = b.xref;
        x.state = 1;
        doc_.xrefs.push_back(x);
        Resource r;
        r.type = 3;
        r.name = b.name;
        r.path = b.xref;
        r.missing = !exists(b.xref);
        if (!r.missing) r.resolved = b.xref;
        doc_.resources.push_back(r);
      }
    }
    blocks_.push_back(std::move(b));
  }

  // Named views.
  n = lib_.GetNumTableEntries(dwg_, CE_TABLE_VIEW);
  for (int i = 0; i < n && i < 10000; ++i) {
    CE_TableEntry t{};
    if (!lib_.GetTableEntryByIndex(dwg_, CE_TABLE_VIEW, i, &t)) continue;
    const double* w = t.u.view.window;
    if (!(Finite(w[0]) && Finite(w[1]) && Finite(w[3]) && Finite(w[4])) || w[3] <= w[0] || w[4] <= w[1]) continue;
    NamedView v;
    v.id = uint32_t(doc_.views.size() + 1);
    v.name = Utf8(t.u.view.name, sizeof t.u.view.name);
    if (v.name.empty()) v.name = "View " + std::to_string(i + 1);
    v.range = CPanRange({w[0], w[1], 0}, {w[3], w[4], 0});
    doc_.views.push_back(v);
  }

  // Raster images.
  n = lib_.GetNumTableEntries(dwg_, CE_TABLE_IMAGEDEF);
  for (int i = 0; i < n && i < 10000; ++i) {
    CE_TableEntry t{};
    if (!lib_.GetTableEntryByIndex(dwg_, CE_TABLE_IMAGEDEF, i, &t)) continue;
    Resource r;
    r.type = 4;
    r.name = Utf8(t.u.imagedef.name, sizeof t.u.imagedef.name);
    r.path = Utf8(t.u.imagedef.path, sizeof t.u.imagedef.path);
    if (r.path.empty()) continue;
    if (r.name.empty()) r.name = r.path;
    r.missing = !exists(r.path);
    if (!r.missing) r.resolved = r.path;
    doc_.resources.push_back(r);
  }
}

// Reads the next entity with what belongs to it (vertices, attributes).
bool Reader::Next(Item& it, bool& end) {
  end = false;
  if (!lib_.GetNextEntity(dwg_, &it.e)) {
    end = true;
    return false;
  }
  if (!Tick()) {
    end = true;
    return false;
  }
  TakeTrueColor(it.e);
  if (kind_ == CE_KIND_DXF && it.e.type == CE_ENT_NONE) DecodeLater(it.e);
  it.pts.clear(), it.bulges.clear(), it.sw.clear(), it.ew.clear(), it.knots.clear(), it.weights.clear();
  it.vflags.clear(), it.faces.clear(), it.fits.clear(), it.text.clear(), it.subs.clear();
  it.hpts.clear(), it.hpaths.clear(), it.hlines.clear(), it.hsolid = false, it.helev = 0;
  it.wruns.clear();
#ifdef CTLBASE_DRAWING_AIDS
  it.mverts.clear();
#endif
  const CE_Entity& e = it.e;
  switch (e.type) {
#ifdef CTLBASE_DRAWING_AIDS
    case CE_ENT_NONE:
    case CE_ENT_3DSOLID:
    case CE_ENT_BODY:
    case CE_ENT_REGION:
      // A mesh or an ACIS body: the edges the library finds.
      if (lib_.GetWires) {
        using WiresFn = int (*)(int, const CE_Entity*, CE_Point*, int, int32_t*, int, int*, int*);
        auto fn = reinterpret_cast<WiresFn>(lib_.GetWires);
        int points = 0, runs = 0;
        if (fn(dwg_, &e, nullptr, 0, nullptr, 0, &points, &runs) && points > 0 && runs > 0) {
          it.pts.resize(size_t(points));
          it.wruns.resize(size_t(runs));
          if (!fn(dwg_, &e, it.pts.data(), points, it.wruns.data(), runs, &points, &runs)) it.pts.clear(), it.wruns.clear();
        }
      }
      break;
#endif
    case CE_ENT_LWPOLYLINE: {
      const auto& l = e.u.lwpolyline;
      int n = std::clamp(l.numVertices, 0, 10000000);
      if (!l.vertices) n = 0;
      for (int i = 0; i < n; ++i) {
        it.pts.push_back(l.vertices[i]);
        it.bulges.push_back(l.bulges ? l.bulges[i] : 0);
        it.sw.push_back(l.start_widths ? l.start_widths[i] : l.constant_width);
        it.ew.push_back(l.end_widths ? l.end_widths[i] : l.constant_width);
      }
      break;
    }
    case CE_ENT_MTEXT:
      if (e.u.mtext.text) it.text = Utf8(e.u.mtext.text, 1 << 24);
      break;
    case CE_ENT_IMAGE: {
      // The clip boundary (pixel coordinates) is kept with the item.
      auto& im = it.e.u.image;
      if (im.clip_points && im.clip_count > 0 && im.clip_count < 1000000)
        it.pts.assign(im.clip_points, im.clip_points + im.clip_count);
      im.clip_points = nullptr;
      break;
    }
    case CE_ENT_SPLINE: {
      const auto& s = e.u.spline;
      if (s.lpConts && s.nCont > 0 && s.nCont < 1000000) it.pts.assign(s.lpConts, s.lpConts + s.nCont);
      if (s.lpKnots && s.nKnot > 0 && s.nKnot < 1000000) it.knots.assign(s.lpKnots, s.lpKnots + s.nKnot);
      if (s.lpWeights && s.nCont > 0 && s.nCont < 1000000) it.weights.assign(s.lpWeights, s.lpWeights + s.nCont);
      if (s.lpFits && s.nFit > 0 && s.nFit < 1000000) it.fits.assign(s.lpFits, s.lpFits + s.nFit);
      break;
    }
    case CE_ENT_MLINE:
      if (e.u.mline.lpVertices && e.u.mline.nVertex > 0 && e.u.mline.nVertex < 1000000)
        it.pts.assign(e.u.mline.lpVertices, e.u.mline.lpVertices + e.u.mline.nVertex);
      ReadMLine(it);
      break;
    case CE_ENT_LEADER:
      if (e.u.leader.lpVertices && e.u.leader.nVertex > 0 && e.u.leader.nVertex < 1000000)
        it.pts.assign(e.u.leader.lpVertices, e.u.leader.lpVertices + e.u.leader.nVertex);
      break;
    case CE_ENT_DGN_VERTEX_ELEMENT:
      if (e.u.vertex_element.lpVertices && e.u.vertex_element.nVertex > 0 && e.u.vertex_element.nVertex < 1000000)
        it.pts.assign(e.u.vertex_element.lpVertices, e.u.vertex_element.lpVertices + e.u.vertex_element.nVertex);
      break;
    case CE_ENT_POLYLINE: {
      // Vertices up to the SEQEND.
      CE_Entity v;
      while (lib_.GetNextEntity(dwg_, &v)) {
        if (!Tick()) break;
        if (v.type != CE_ENT_VERTEX) break;
        const auto& x = v.u.vertex;
        if (x.flags & 128 && !(x.flags & 64)) {
          // A face record of a polyface mesh.
          it.faces.push_back({x.face[0], x.face[1], x.face[2], x.face[3]});
          continue;
        }
        if (x.flags & 16) continue;  // spline frame control point
        it.pts.push_back(x.point);
        it.bulges.push_back(x.bulge);
        it.sw.push_back(x.start_width);
        it.ew.push_back(x.end_width);
        it.vflags.push_back(x.flags);
      }
      break;
    }
    case CE_ENT_HATCH:
      ReadHatch(it);
      break;
    case CE_ENT_INSERT:
      if (e.u.insert.attribs_follow) {
        Item a;
        while (lib_.GetNextEntity(dwg_, &a.e)) {
          if (!Tick()) break;
          if (a.e.type != CE_ENT_ATTRIB) break;
          TakeTrueColor(a.e);
          it.subs.push_back(a);
        }
      }
      break;
    default:
      break;
  }
  return true;
}

void Reader::Emit(Entity e, const CE_Entity& src, std::vector<Entity>& out) {
  if (produced_ >= kMaxEntities) {
    truncated_ = true;
    return;
  }
  for (const auto& p : e.points)
    if (!Finite(p.x) || !Finite(p.y)) return;
  if (e.type == EntityType::Arc && !(Finite(e.radius) && e.radius > 0)) return;
  if (e.type == EntityType::Text && !(Finite(e.Text().height) && e.Text().height > 0)) return;
  if (e.layer == 0) e.layer = LayerId(src.layer);
  if (e.width == 0) e.width = PenWidth(src);
  // Drawings plot by colour number.
  if (e.pen < 0 && src.color >= 1 && src.color <= 255) e.pen = int16_t(src.color);
  bool lined = !plain_ && e.DashPattern().dashes.empty() && TakesLinetype(e);
  if (lined) {
    bool pixels = false;
    std::vector<double> dashes = Dashes(src, &pixels);
    if (!pixels && dashScale_ != 1)
      for (auto& d : dashes) d *= dashScale_;
    if (!dashes.empty()) e.EditDashPattern() = {std::move(dashes), 0, pixels};
  }
  // The path a complex linetype's shapes and texts go along.
  std::vector<CPanPoint> path;
  if (lined && !e.DashPattern().dashes.empty() && !e.DashPattern().dashPixels) {
    if (e.type == EntityType::Arc) {
      double a0 = e.startAngle * kPi / 180;
      ArcPoints(path, Affine{}, e.points[0].x, e.points[0].y, e.radius, e.radius, 0, a0, a0 + e.sweepAngle * kPi / 180);
    } else {
      path = e.points;
      if (e.type == EntityType::Polygon && !path.empty()) path.push_back(path.front());
    }
  }
  COLORREF color = e.color;
  e.id = uint32_t(++produced_);
  // Points gathered one by one (polylines, arcs drawn as polylines) keep no
  // room to grow in the model.
  if (e.points.capacity() > e.points.size()) e.points.shrink_to_fit();
  out.push_back(std::move(e));
  size_t marks = out.size();
  if (path.size() >= 2) LinetypeMarks(path, color, src, out);
  // The shapes and texts of the line style go with it.
  for (size_t i = marks; i < out.size(); ++i) out[i].parts |= PAN_PARTS_LINESTYLE;
}

// The linetypes that have a pattern, in table order, as the drawing's
// line-style table (lengths as the drawing gives them, the scale LTSCALE).
void Reader::ReadLineStyles() {
#ifdef CTLBASE_DRAWING_AIDS
  if (!lib_.GetLinetypePattern) return;
  for (size_t i = 0; i < linetypes_.size(); ++i) {
    CE_LinetypePattern pat{};
    CE_LinetypeElement el[CE_MAX_LINETYPE_ELEMENTS];
    if (!reinterpret_cast<LinetypeFn>(lib_.GetLinetypePattern)(dwg_, int(i), &pat, el, CE_MAX_LINETYPE_ELEMENTS) ||
        !(pat.known || pat.units == CE_LTYPE_UNITS_PIXELS) || pat.count <= 0)
      continue;
    LineStyle style;
    style.id = int32_t(doc_.lineStyles.size() + 1);
    style.name = linetypes_[i];
    style.scale = ltscale_;
    if (!pat.known) style.flags |= PAN_LINESTYLE_PIXELS;
    for (int k = 0; k < std::min(pat.count, CE_MAX_LINETYPE_ELEMENTS); ++k) {
      style.elements.push_back(Finite(el[k].length) ? el[k].length : 0);
      if (el[k].kind == CE_LTYPE_SHAPE || el[k].kind == CE_LTYPE_TEXT) style.flags |= PAN_LINESTYLE_COMPLEX;
    }
    doc_.lineStyles.push_back(std::move(style));
  }
#endif
}

int Reader::Run() {
  ReadTables();
  double ltscale = 1;
  if (lib_.GetHeaderVar(dwg_, "LTSCALE", &ltscale) && Finite(ltscale) && ltscale > 0) ltscale_ = ltscale;
  double arrow = 0;
  if (lib_.GetHeaderVar(dwg_, "DIMASZ", &arrow) && Finite(arrow) && arrow > 0) arrowSize_ = arrow;
  double dimScale = 0;
  if (lib_.GetHeaderVar(dwg_, "DIMSCALE", &dimScale) && Finite(dimScale) && dimScale > 0) dimScale_ = dimScale;
  const int dimStyles = kind_ == CE_KIND_DGN ? 0 : lib_.GetNumTableEntries(dwg_, CE_TABLE_DIMSTYLE);
  dimStyles_.clear();
  for (int i = 0; i < dimStyles && i < 100000; ++i) {
    CE_TableEntry t{};
    DimStyle d;
    if (lib_.GetTableEntryByIndex(dwg_, CE_TABLE_DIMSTYLE, i, &t)) {
      if (Finite(t.u.dimstyle.arrow_size) && t.u.dimstyle.arrow_size > 0) d.arrowSize = t.u.dimstyle.arrow_size;
      if (Finite(t.u.dimstyle.scale) && t.u.dimstyle.scale > 0) d.scale = t.u.dimstyle.scale;
    }
    dimStyles_.push_back(d);
  }
  ReadLineStyles();
  // Model space as the active view shows it: its direction and twist.
  CE_Point vpoint{0, 0, 1};
  double twist = 0;
  if (kind_ != CE_KIND_DGN && lib_.GetHeaderVar(dwg_, "VPOINT", &vpoint) && Finite(vpoint)) {
    if (!lib_.GetHeaderVar(dwg_, "VIEWTWIST", &twist) || !Finite(twist)) twist = 0;
    modelView_ = View::Of(vpoint, twist);
  }

  // Blocks first: their entities are flattened once and copied per insert.
  for (size_t i = 0; i < blocks_.size() && !stopped_; ++i)
    if (!blocks_[i].layout) Flat(int(i), 0);
  if (stopped_) return PAN_ERR_INTERRUPTED;

  // Model space and the paper space of the active layout from the stream.
  Page model;
  model.title = "Model";
  model_ = &model.entities;
  std::vector<Entity> paperEntities;
  std::vector<std::string> paperStrings;
  std::vector<Item> paperViewports;
  // Room for the entities a DXF file of its size holds at most, so that the
  // model's entities and their sources are not moved again and again as
  // they grow (each move held the old and the new array at once): what is
  // not filled of such a large array is address space, never touched.
  if (kind_ == CE_KIND_DXF) {
    std::error_code ec;
    const uintmax_t bytes = std::filesystem::file_size(path_, ec);
    const size_t room = ec ? 0 : size_t(std::min<uintmax_t>(bytes / kDxfBytesPerEntity, kMaxEntities));
    try {
      model.entities.reserve(room);
      doc_.sources.reserve(room + 1);
      sourceByHandle_.Reserve(room);
    } catch (const std::bad_alloc&) {
      // Where address space is short, the arrays grow as they are filled.
    }
  }
  ForEachStreamEntity([&](Item& it) {
    if (it.e.paper_space) {
      if (it.e.type == CE_ENT_VIEWPORT) {
        if (paperViewports.size() < 10000) paperViewports.push_back(it);
        return;
      }
      strings_ = &paperStrings;
      Convert(it, paperEntities, 0);
    } else {
      strings_ = &model.strings;
      ConvertModel(it, model.entities, &modelView_);
    }
  });
  if (stopped_) return PAN_ERR_INTERRUPTED;

  // Layout pages: the layouts by tab order; each shows its paper-space
  // block or the paper space of the stream. Where the drawing does not say
  // which, the first shows the paper space of the stream and later ones the
  // other paper-space blocks in table order.
  std::vector<LayoutPage> layouts = Layouts(!paperEntities.empty() || !paperViewports.empty());
  std::vector<int> paperBlocks;
  for (size_t i = 0; i < blocks_.size(); ++i)
    if (strncasecmp(blocks_[i].name.c_str(), "*paper_space", 12) == 0 && blocks_[i].name.size() > 12)
      paperBlocks.push_back(int(i));

  std::vector<Page> pages;
  size_t activeLayout = 0;  // the layout of the paper space of the stream
  for (size_t k = 0; k < layouts.size() && !stopped_; ++k) {
    Page p;
    p.title = layouts[k].name;
    strings_ = &p.strings;
    std::vector<Item> items;
    int index = layouts[k].block;
    if (index == CE_LAYOUT_UNKNOWN) index = k == 0 ? CE_LAYOUT_STREAM_PAPER : k - 1 < paperBlocks.size() ? paperBlocks[k - 1] : -4;
    if (index == CE_LAYOUT_STREAM_PAPER) {
      activeLayout = k;
      p.entities = std::move(paperEntities);
      p.strings = std::move(paperStrings);
      items = std::move(paperViewports);
      paperEntities.clear(), paperStrings.clear(), paperViewports.clear();
    } else if (index >= 0) {
      if (lib_.FindBlockByIndex(dwg_, index)) {
        Item it;
        bool end = false, started = false;
        while (!stopped_ && Next(it, end)) {
          if (it.e.type == CE_ENT_BLOCK) {
            if (started) break;
            started = true;
            continue;
          }
          if (it.e.type == CE_ENT_ENDBLK) break;
          if (it.e.type == 46 || it.e.type == CE_ENT_SEQEND) continue;
          items.push_back(it);
        }
      }
    }
    // The viewport that is the sheet itself: the one numbered 1; where the
    // drawing numbers none of them (DWG from R2000 on), the first. A layout
    // whose viewports are all numbered from 2 shows every one of them.
    const Item *sheet = nullptr, *first = nullptr;
    bool numbered = false;
    for (const auto& it : items) {
      if (stopped_ || it.e.type != CE_ENT_VIEWPORT) continue;
      if (!first) first = &it;
      int id = ViewportId(it);
      numbered = numbered || id > 0;
      if (id == 1) {
        sheet = &it;
        break;
      }
    }
    if (!numbered) sheet = first;
    for (const auto& it : items) {
      if (stopped_) break;
      if (it.e.type != CE_ENT_VIEWPORT) {
        Convert(it, p.entities, 0);
        continue;
      }
      if (&it != sheet) Viewport(it, p.entities);
    }
    CPanRange ext;
    if (layouts[k].limits) {
      ext = CPanRange(P(layouts[k].lo), P(layouts[k].hi));
    }
    CPanRange computed = FitExtents(p.entities);
    if (ext.IsEmpty()) ext = computed;
    else if (!computed.IsEmpty()) ext.Union(computed);
    if (ext.IsEmpty()) ext = CPanRange({0, 0, 0}, {12, 9, 0});
    p.extents = WithRoom(ext);
    pages.push_back(std::move(p));
  }
  if (stopped_) return PAN_ERR_INTERRUPTED;

  // Model extents: the header's when they hold the drawing and are not more
  // than twice as large, else computed. Readers give stand-in extents where
  // a file has none, which are taken as none: a DXF header without $EXTMIN
  // and $EXTMAX keeps the reader's initial -100 to 100; one whose extents
  // are empty or out of range (a writer's "no extents" of +-1e20 reads as
  // 0) or that has no view gets a fixed sheet up to (10500, 8000). One
  // without a header gives 2.5 times the range of its first groups (larger
  // than the drawing).
  CPanRange computed = FitExtents(model.entities);
  CE_Point lo{}, hi{};
  auto standIn = [&] {
    if (kind_ != CE_KIND_DXF) return false;
    return (lo.x == -100 && lo.y == -100 && lo.z == -100 && hi.x == 100 && hi.y == 100 && hi.z == 100) ||
           (hi.x == 10500 && hi.y == 8000);
  };
  // The header's extents are of the world seen from above.
  bool header = modelView_.plan && lib_.GetHeaderVar(dwg_, "EXTMIN", &lo) && lib_.GetHeaderVar(dwg_, "EXTMAX", &hi) &&
                Finite(lo) && Finite(hi) && hi.x > lo.x && hi.y > lo.y && !standIn();
  CPanRange ext;
  if (header) {
    ext = CPanRange(P(lo), P(hi));
    if (!computed.IsEmpty()) {
      double sw = std::max(ext.Width(), ext.Height()) * 0.05;
      bool holds = computed.low.x >= ext.low.x - sw && computed.low.y >= ext.low.y - sw &&
                   computed.high.x <= ext.high.x + sw && computed.high.y <= ext.high.y + sw;
      double size = std::max(computed.Width(), computed.Height());
      bool tooLarge = size > 0 && std::max(ext.Width(), ext.Height()) > 2 * size;
      if (!holds || tooLarge) ext = computed;
    }
  } else {
    ext = computed;
  }
  if (ext.IsEmpty()) ext = CPanRange({0, 0, 0}, {1, 1, 0});
  model.extents = WithRoom(ext);

  // A drawing saved with paper space active (TILEMODE 0) whose model page
  // is empty opens on the layout it was saved on.
  int32_t tilemode = 1;
  if (model.entities.empty() && !pages.empty() && lib_.GetHeaderVar(dwg_, "TILEMODE", &tilemode) && tilemode == 0)
    doc_.startPage = int(activeLayout) + 2;
  else
    doc_.startPage = 1;
  model.layers = layers_;
  doc_.pages.clear();
  doc_.pages.push_back(std::move(model));
  for (auto& p : pages) {
    p.layers = layers_;
    doc_.pages.push_back(std::move(p));
  }

  // Blocks as their own documents' parts: every one was flattened before
  // the stream was read, and no insert reads them any more, so their
  // entities move to the document.
  for (size_t i = 0; i < blocks_.size() && !stopped_; ++i) {
    if (blocks_[i].layout) continue;
    const BlockInfo* b = Flat(int(i), 0);
    Block out;
    out.id = uint32_t(i + 1);
    out.name = blocks_[i].name;
    if (b) {
      out.entities = std::move(blocks_[i].entities);
      out.extents = FitExtents(out.entities);
    }
    doc_.blocks.push_back(std::move(out));
  }
  if (stopped_) return PAN_ERR_INTERRUPTED;
  return PAN_ERR_NONE;
}

// The release of a DWG file's first bytes as its users know it.
std::string ReleaseName(const std::string& text) {
  static const struct {
    const char* text;
    const char* name;
  } kReleases[] = {{"AC1.2", "1.2"},     {"AC1.40", "1.4"},   {"AC1.50", "2.0"},   {"AC2.10", "2.10"},
                   {"AC1001", "2.5"},    {"AC1002", "2.6"},   {"AC1003", "9"},     {"AC1004", "10"},
                   {"AC1006", "10"},     {"AC1009", "11/12"}, {"AC1012", "13"},    {"AC1014", "14"},
                   {"AC1015", "2000"},   {"AC1018", "2004"},  {"AC1021", "2007"},  {"AC1024", "2010"},
                   {"AC1027", "2013"},   {"AC1032", "2018"}};
  for (const auto& r : kReleases)
    if (text.rfind(r.text, 0) == 0) return r.name;
  return {};
}

// Why a drawing did not open, in its user's words: from what the library
// found, else from the kind of file its name promises.
std::string OpenFailureText(const DwgLib& lib, const std::string& kindName) {
  char text[8] = {};
  const int failure = lib.GetOpenFailure ? lib.GetOpenFailure(text) : CE_OPEN_FAILURE_DAMAGED;
  const std::string release = text;
  const std::string name = ReleaseName(release);
  const std::string drawing =
      release.empty() ? "the " + kindName
                      : "the DWG drawing (release " + (name.empty() ? release : name + ", " + release) + ")";
  switch (failure) {
    case CE_OPEN_FAILURE_UNREADABLE: return "file cannot be read";
    case CE_OPEN_FAILURE_EMPTY: return "file is empty";
    case CE_OPEN_FAILURE_UNKNOWN: return "not a drawing of a known kind";
    case CE_OPEN_FAILURE_RELEASE:
      return name.empty() ? "a DWG drawing of an unknown release (" + release + ")"
                          : "a DWG drawing of release " + name + " (" + release +
                                "), which is not read: DWG drawings up to release 2007 are";
    case CE_OPEN_FAILURE_CUT_SHORT: return drawing + " is cut short: the file ends before its data do";
    default: return drawing + " is damaged";
  }
}

// How a DXF text file ends: with its EOF record (nothing but blanks after
// it); in garbage (bytes that no DXF text holds, zero and other control
// bytes, at its end, or content after its EOF record); or early (cut off
// before its EOF record). A binary DXF file ends with its EOF group (a group
// code 0 and "EOF" with its terminator), or early (cut off, or noise where
// its groups were).
enum class DxfEnd { Whole, Garbage, Early, BinaryEarly };

DxfEnd DxfEndOf(const std::string& path) {
  static const char kBinary[] = "AutoCAD Binary DXF";
  {
    int error = 0;
    FilePtr f = OpenRegularFile(path, error);
    char head[sizeof kBinary - 1] = {};
    if (f && std::fread(head, 1, sizeof head, f.get()) == sizeof head && std::memcmp(head, kBinary, sizeof head) == 0) {
      static const char kEof[] = {'\0', 'E', 'O', 'F', '\0'};
      char end[sizeof kEof] = {};
      const bool whole = std::fseek(f.get(), -long(sizeof end), SEEK_END) == 0 &&
                         std::fread(end, 1, sizeof end, f.get()) == sizeof end && std::memcmp(end, kEof, sizeof end) == 0;
      return whole ? DxfEnd::Whole : DxfEnd::BinaryEarly;
    }
  }
  const std::string tail = LastContent(path, 4096);
  for (unsigned char c : tail)
    if (c < 0x20 && c != '\t' && c != '\r' && c != '\n' && c != 0x1A) return DxfEnd::Garbage;
  // The EOF record: a line "EOF" after a group code 0; nothing but blanks
  // may follow it.
  auto space = [](char c) { return c == ' ' || c == '\t'; };
  for (size_t at = tail.rfind("EOF"); at != std::string::npos; at = at ? tail.rfind("EOF", at - 1) : std::string::npos) {
    size_t before = at, after = at + 3;
    while (before > 0 && space(tail[before - 1])) --before;
    while (after < tail.size() && space(tail[after])) ++after;
    const bool line = (before == 0 || tail[before - 1] == '\n') &&
                      (after == tail.size() || tail[after] == '\r' || tail[after] == '\n');
    if (line) return after != tail.size() ? DxfEnd::Garbage : DxfEnd::Whole;
  }
  return DxfEnd::Early;
}

// Where a DXF text file cut short ends, for its user: its last line and the
// section it was in (the file is read through once, as group code and value
// lines).
std::string DxfCutText(const std::string& path) {
  int error = 0;
  FilePtr f = OpenRegularFile(path, error);
  if (!f) return "the DXF file ends early, without its EOF record";
  std::string section, code, value;
  bool inSection = false, closed = false;
  long long lines = 0;
  std::vector<char> buf(1 << 16);
  std::string line;
  bool valueLine = false, sectionName = false;
  auto trimmed = [](std::string t) {
    size_t b = t.find_first_not_of(" \t\r"), e = t.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : t.substr(b, e - b + 1);
  };
  auto take = [&](const std::string& raw) {
    ++lines;
    if (!valueLine) {
      code = trimmed(raw);
      valueLine = true;
      return;
    }
    valueLine = false;
    value = trimmed(raw);
    if (code == "0" && strcasecmp(value.c_str(), "SECTION") == 0) {
      sectionName = true;
      return;
    }
    if (sectionName && code == "2") section = value, inSection = true, closed = false;
    sectionName = false;
    if (code == "0" && strcasecmp(value.c_str(), "ENDSEC") == 0) inSection = false, closed = true;
  };
  size_t got;
  while ((got = std::fread(buf.data(), 1, buf.size(), f.get())) > 0) {
    for (size_t i = 0; i < got; ++i) {
      if (buf[i] != '\n') {
        if (line.size() < 4096) line += buf[i];
        continue;
      }
      take(line);
      line.clear();
    }
  }
  if (!line.empty()) take(line);
  std::string where = "at line " + std::to_string(lines);
  if (inSection && !section.empty()) where += ", in its " + section + " section";
  else if (closed && !section.empty()) where += ", after its " + section + " section";
  return "the DXF file ends early (" + where + ", without its EOF record): what it holds is shown";
}

int LoadDrawing(const std::string& path, LoadContext& ctx, Document& doc) {
  std::string reason;
  const DwgLib* lib = Library(&reason);
  if (!lib) {
    ctx.reason = reason;
    return PAN_ERR_NOTLOADED;
  }
  std::lock_guard<std::recursive_mutex> lock(Mutex());
  if (!ctx.Progress("Opening drawing")) return PAN_ERR_INTERRUPTED;
  int id = lib->Identify(path.c_str());
  // Another user of the library in this process (an export through it)
  // may have unloaded it since it was started: start it again once.
  if (id == 0 && lib->StartLibrary("", "", 0)) id = lib->Identify(path.c_str());
  int kind = (id & 0xFFFF) == CE_IDENTIFY_DGN ? CE_KIND_DGN : (id & 0xFFFF) == CE_IDENTIFY_DXF ? CE_KIND_DXF : 1;
  const DxfEnd end = kind == CE_KIND_DXF ? DxfEndOf(path) : DxfEnd::Whole;
  if (end == DxfEnd::Garbage) {
    ctx.reason = kTrailingBytes;
    return PAN_ERR_BADFORMAT;
  }
  int dwg = lib->Open(path.c_str(), CE_OPEN_READ);
  if (dwg <= 0) {
    const int claimed = id & 0xFFFF;
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    const char* kindName = claimed == CE_IDENTIFY_DXF || (!claimed && ext == ".dxf")   ? "DXF drawing"
                           : claimed >= CE_IDENTIFY_DGN || (!claimed && ext == ".dgn") ? "DGN design file"
                                                                                       : "DWG drawing";
    ctx.reason = OpenFailureText(*lib, kindName);
    return PAN_ERR_BADFORMAT;
  }
  doc.kind = PAN_KIND_VECTOR;
  doc.description = kind == CE_KIND_DGN ? "DGN design file" : kind == CE_KIND_DXF ? "DXF drawing" : "DWG drawing";
  int err;
  {
    Reader reader(*lib, dwg, kind, path, ctx, doc);
    // DWG from release 13 on names its entities by handle.
    reader.byPosition = !(kind == 1 && ((uint32_t(id) >> 24) & 0xFF) >= 0x0D);
    err = reader.Run();
  }
  // Data that stop before their end: what they hold is shown, and said.
  int32_t damagedAt = 0;
  const int damage = lib->GetDrawingDamage ? lib->GetDrawingDamage(dwg, &damagedAt) : 0;
  lib->Close(dwg);
  // Drawings of these formats keep 3D data; the view shows them from above.
  if (kind != CE_KIND_DGN) doc.hints |= PAN_HINT_VIEWPOINT;
  if (err != PAN_ERR_NONE) {
    Document empty;
    empty.kind = doc.kind;
    empty.description = doc.description;
    doc = std::move(empty);
  } else if (end == DxfEnd::Early) {
    // What a cut file holds is shown; its user is told where it ends.
    doc.notes.push_back(DxfCutText(path));
  } else if (damage == CE_OPEN_FAILURE_CUT_SHORT || damage == CE_OPEN_FAILURE_DAMAGED) {
    const std::string what = kind == CE_KIND_DGN ? "the DGN design file" : "the DWG drawing";
    doc.notes.push_back(what + (damage == CE_OPEN_FAILURE_CUT_SHORT ? " is cut short" : " is damaged") +
                        " (its data stop at byte " + std::to_string(damagedAt) + "): what it holds is shown");
  } else if (end == DxfEnd::BinaryEarly) {
    doc.notes.push_back("the binary DXF file is damaged or cut short (it does not end with its EOF group): what it "
                        "holds is shown");
  }
  return err;
}

bool ProbeDwg(const unsigned char* h, size_t n, const std::string& ext) {
  if (ext == ".dwg") return true;
  return n >= 6 && h[0] == 'A' && h[1] == 'C' && (std::isdigit(h[2]) != 0) && (std::memcmp(h, "AC1", 3) == 0 || std::memcmp(h, "AC2", 3) == 0);
}

bool ProbeDxf(const unsigned char* h, size_t n, const std::string& ext) {
  if (ext == ".dxf") return true;
  static const char kBinary[] = "AutoCAD Binary DXF";
  if (n >= sizeof kBinary - 1 && std::memcmp(h, kBinary, sizeof kBinary - 1) == 0) return true;
  size_t i = n >= 3 && h[0] == 0xEF && h[1] == 0xBB && h[2] == 0xBF ? 3 : 0;  // byte-order mark
  while (i < n && (h[i] == ' ' || h[i] == '\r' || h[i] == '\n' || h[i] == '\t')) ++i;
  if (i >= n || h[i] != '0') return false;
  ++i;
  while (i < n && (h[i] == ' ' || h[i] == '\r' || h[i] == '\n' || h[i] == '\t')) ++i;
  return n - i >= 7 && std::memcmp(h + i, "SECTION", 7) == 0;
}

bool ProbeDgn(const unsigned char* h, size_t n, const std::string& ext) {
  if (ext == ".dgn" || ext == ".cel") return true;
  return n >= 4 && (h[0] == 0x08 || h[0] == 0xC8) && h[1] == 0x09 && h[2] == 0xFE && h[3] == 0x02;
}

std::shared_ptr<Raster> LoadImageFile(const std::string& file) {
  std::string lower = file;
  for (auto& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  auto raster = std::make_shared<Raster>();
  int err = lower.ends_with(".png")                               ? LoadPngRaster(file, *raster)
            : lower.ends_with(".jpg") || lower.ends_with(".jpeg") ? LoadJpegRaster(file, *raster)
            : lower.ends_with(".tif") || lower.ends_with(".tiff") ? LoadTiffRaster(file, *raster)
                                                                  : PAN_ERR_BADFORMAT;
  return err == PAN_ERR_NONE ? raster : nullptr;
}

}  // namespace ctlbase::drawing::painter

namespace ctlbase::drawing {

using painter::LoadDrawing;
using painter::LoadImageFile;
using painter::ProbeDgn;
using painter::ProbeDwg;
using painter::ProbeDxf;

void ShowResolvedImages(Document& doc) {
  std::map<std::string, std::shared_ptr<Raster>> found;
  for (const auto& r : doc.resources) {
    if (r.type != 4 || r.missing || r.resolved.empty()) continue;
    auto raster = LoadImageFile(r.resolved);
    if (!raster) continue;
    found[r.path] = raster;
    found[r.name] = raster;
  }
  if (found.empty()) return;
  for (auto& page : doc.pages)
    for (auto& e : page.entities) {
      auto a = e.attributes.find("image");
      if (a == e.attributes.end() || e.type != EntityType::Image || e.Content().image) continue;
      const auto* name = boost::any_cast<std::string>(&a->second);
      if (!name) continue;
      auto f = found.find(*name);
      if (f != found.end()) e.EditContent().image = f->second;
    }
}

std::vector<DocumentReader> DrawingReaders() {
  std::vector<DocumentReader> r;
  r.push_back({"DWG drawing", "*.dwg", PAN_KIND_VECTOR, ProbeDwg, LoadDrawing, nullptr});
  r.push_back({"DXF drawing", "*.dxf", PAN_KIND_VECTOR, ProbeDxf, LoadDrawing, nullptr});
  r.push_back({"DGN design file", "*.dgn;*.cel", PAN_KIND_VECTOR, ProbeDgn, LoadDrawing, nullptr});
  return r;
}

}  // namespace ctlbase::drawing
