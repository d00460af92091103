// Reading the entity kinds of later DXF releases that the entity walk leaves
// undecoded (LWPOLYLINE, ELLIPSE, SPLINE, MTEXT, IMAGE, HATCH, LEADER, MLINE,
// RAY, XLINE, TOLERANCE, and HELIX as the spline it is) into the state of the
// DWG R13+ decoders, so that the record builders make of them what they make
// of the same kinds in a DWG.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/geom.h"
#include "dwgacc_draw.h"
#include "dxf/dxf_parser.h"

namespace dwgacc {
namespace {

constexpr double kToRadians = 0.0174532925199433;
constexpr double kTwoPi = 6.283185307179586;
// Leaders and multilines keep as many points as the DWG decoders keep.
constexpr size_t kPathLimit = 13312;
// The R13+ state counts spline knots and points in 16 bits.
constexpr size_t kSplineLimit = 32767;

struct LaterKind {
  const char* name;
  uint8_t kind;
};

// The table pairs each DXF entity name with the record kind whose DWG state it fills. HELIX shares
// RK_SPLINE, so from here on a helix differs from a spline solely through the subclass marker that
// take() watches for.
constexpr LaterKind kLaterKinds[] = {
    {"LWPOLYLINE", RK_LWPOLYLINE}, {"ELLIPSE", RK_ELLIPSE}, {"SPLINE", RK_SPLINE},
    {"MTEXT", RK_MTEXT},           {"IMAGE", RK_IMAGE},     {"HATCH", RK_HATCH},
    {"LEADER", RK_LEADER},         {"MLINE", RK_MLINE},     {"RAY", RK_RAY},
    {"XLINE", RK_XLINE},           {"TOLERANCE", RK_TOLERANCE}, {"HELIX", RK_SPLINE}};

// Answers 0 for a name outside the table. read_later_entity takes 0 as "not one of these kinds"
// and gives up before it touches the stored entity.
uint8_t later_kind_of(const char* name) {
  for (const LaterKind& k : kLaterKinds)
    if (dxf_iequal(name, k.name)) return k.kind;
  return 0;
}

// The value of an integer group: the ASCII form keeps codes 60 to 79 as
// numbers and the others (90 to 99, 170 to 179, 280 to 289) as text.
int32_t integer_of(const DxfGroup& g, bool binary) {
  // In a binary file the parsed integer serves for every code. In an ASCII file it serves for 60
  // to 79, and any other code, the 1070 of extended data included, goes through the text parse
  // below.
  if (binary || (g.code >= 60 && g.code <= 79)) return g.integer;
  const char* t = g.text;
  while (*t == ' ') ++t;
  const bool negative = *t == '-';
  if (*t == '-' || *t == '+') ++t;
  int64_t value = 0;
  // Digits are read up to the first other character, so "  -12" gives -12 and an empty text gives
  // 0. The sum is held in 64 bits and capped at INT32_MAX after each digit, so value * 10 + 9
  // cannot overflow however long the digit run is.
  for (; *t >= '0' && *t <= '9'; ++t) value = std::min<int64_t>(value * 10 + (*t - '0'), INT32_MAX);
  return static_cast<int32_t>(negative ? -value : value);
}

// The x, y or z of a point group (codes 10-18, 20-28, 30-38 and 210-239 by tens).
double& axis_of(CE_Point& p, int code) {
  // The tens digit picks the axis: 10 gives 1, 21 gives 2, 32 gives 3, and 210, 220 and 230 give
  // 1, 2 and 3 as well. A tens digit other than 1 or 2 lands on z, so callers must pass point
  // codes and nothing else.
  const int axis = code / 10 % 10;  // 1 x, 2 y, 3 z
  return axis == 1 ? p.x : axis == 2 ? p.y : p.z;
}

// The state keeps its general points as three parallel arrays, one per axis, so a slot is written
// in three places. Slot 0 and slot 1 are the ones used here; what they hold depends on the entity
// kind.
void set_point(EntityParseBuffer& e, int slot, const CE_Point& p) {
  e.point_x[slot] = p.x;
  e.point_y[slot] = p.y;
  e.point_z[slot] = p.z;
}

// The arrays of one decode, sized and filled group by group.
class Groups {
 public:
  // e_ is an alias of out.state, so scalar values go straight into the state while lists grow in
  // the vectors of out. The state gets its pointers to those vectors from finish(), not before.
  // The caller must have reset out and set the defaults of the kind first.
  Groups(DxfLaterEntity& out, uint8_t kind, bool binary) : out_(out), e_(out.state), binary_(binary) {
    e_.entity_kind = kind;
  }

  // Called once per group in file order, without the closing group 0. Order matters, because the
  // coordinate, width and parameter groups that follow a vertex belong to the vertex opened last.
  void take(const DxfGroup& g) {
    const int c = g.code;
    // A helix is drawn as its spline: the groups of its own subclass
    // (axis, radius, turns), which reuse the spline's codes, are not read.
    if (c == 100 && dxf_iequal(g.text, "AcDbHelix")) helix_ = true;
    // Once the helix marker is seen, the remaining groups are dropped, the extrusion codes
    // included. Without this stop the helix's own 10, 40 and similar groups would add false
    // control points and knots to the spline.
    if (helix_) return;
    // The extrusion is taken here for every kind, ahead of the kind's own reader. The test on the
    // last digit lets 211, 221 and 231 through, which a leader uses for its direction.
    if (c >= 210 && c <= 230 && c % 10 == 0) {
      axis_of(e_.extrusion, c) = g.real;
      extrusion_given_ = true;
      return;
    }
    switch (e_.entity_kind) {
      case RK_LWPOLYLINE: lwpolyline(g); break;
      case RK_ELLIPSE: ellipse(g); break;
      case RK_SPLINE: spline(g); break;
      case RK_MTEXT: mtext(g); break;
      case RK_IMAGE: image(g); break;
      case RK_HATCH: hatch(g); break;
      case RK_LEADER: leader(g); break;
      case RK_MLINE: mline(g); break;
      case RK_RAY:
      case RK_XLINE:
      case RK_TOLERANCE: plain(g); break;
      default: break;
    }
  }

  // What the entity's groups leave to the end; false when the entity cannot
  // be given.
  bool finish();

  const std::string& style_name() const { return style_name_; }
  const std::string& definition_handle() const { return definition_; }

 private:
  // Sets one axis of a slot and leaves the other two as they were, since x, y and z arrive as
  // separate groups. An axis the file leaves out keeps the value the state had before.
  void point_group(int slot, const DxfGroup& g) {
    CE_Point p = {e_.point_x[slot], e_.point_y[slot], e_.point_z[slot]};
    axis_of(p, g.code) = g.real;
    set_point(e_, slot, p);
  }

  void lwpolyline(const DxfGroup& g) {
    switch (g.code) {
      case 70: {
        const int flags = integer_of(g, binary_);
        closed_ = (flags & 1) != 0;
        plinegen_ = (flags & 128) != 0;
        break;
      }
      case 43:
        e_.start_width = e_.end_width = g.real;
        constant_width_ = true;
        break;
      case 38:
        e_.elevation = g.real;
        elevation_given_ = true;
        break;
      case 39:
        e_.thickness = g.real;
        thickness_given_ = true;
        break;
      case 10:
        // A vertex begins with its x; vertices beyond the limit are passed over.
        if (out_.points.size() < CE_MAX_DECODED_POINTS) {
          // Points, bulges and both width lists grow together, so one index serves all four;
          // finish_lwpolyline relies on their equal length. A vertex without groups 40, 41 or 42
          // keeps the zeros pushed here.
          out_.points.push_back({g.real, 0, 0});
          out_.bulges.push_back(0);
          out_.start_widths.push_back(0);
          out_.end_widths.push_back(0);
          vertex_ = true;
        } else {
          // With vertex_ off, the y, widths and bulge of a passed-over vertex are ignored too.
          // Otherwise they would overwrite those of the last vertex that was kept. The same flag
          // covers such groups arriving before the first vertex, when back() would have no
          // element.
          vertex_ = false;
        }
        break;
      case 20:
        if (vertex_) out_.points.back().y = g.real;
        break;
      case 40:
      case 41:
        if (!vertex_) break;
        (g.code == 40 ? out_.start_widths : out_.end_widths).back() = g.real;
        widths_given_ = true;
        break;
      case 42:
        if (!vertex_) break;
        out_.bulges.back() = g.real;
        bulges_given_ = true;
        break;
      default: break;
    }
  }

  void ellipse(const DxfGroup& g) {
    const int c = g.code;
    if ((c >= 10 && c <= 11) || (c >= 20 && c <= 21) || (c >= 30 && c <= 31)) {
      // The last digit of the code is the slot: 10, 20, 30 fill slot 0 and 11, 21, 31 fill slot 1.
      point_group(c % 10, g);
      return;
    }
    switch (c) {
      case 40: e_.axis_ratio = g.real; break;
      case 41: e_.start_angle = g.real; break;
      case 42: e_.end_angle = g.real; break;
      default: break;
    }
  }

  void spline(const DxfGroup& g) {
    const int c = g.code;
    switch (c) {
      // The flag word is only kept here. Its bits are translated in finish_spline, which first has
      // to know whether the spline has control points or fit points alone.
      case 70: dxf_flags_ = integer_of(g, binary_); return;
      case 71: e_.spline_degree = static_cast<int16_t>(integer_of(g, binary_)); return;
      case 42: e_.knot_tolerance = g.real; return;
      case 43: e_.control_tolerance = g.real; return;
      case 44: e_.fit_tolerance = g.real; return;
      case 40: push(out_.knots, g.real); return;
      case 41: push(out_.weights, g.real); return;
      case 10:
        push(out_.controls, {g.real, 0, 0});
        return;
      case 11:
        push(out_.fits, {g.real, 0, 0});
        return;
      default: break;
    }
    // The y and z groups go to the point begun by the latest 10 or 11. Control and fit points have
    // separate lists, so the two runs do not disturb each other.
    if (c == 20 || c == 30) last_axis(out_.controls, c, g.real);
    if (c == 21 || c == 31) last_axis(out_.fits, c, g.real);
    if (c == 12 || c == 22 || c == 32) axis_of(e_.begin_tangent, c) = g.real;
    if (c == 13 || c == 23 || c == 33) axis_of(e_.end_tangent, c) = g.real;
  }

  void mtext(const DxfGroup& g) {
    const int c = g.code;
    CE_MTextFormat& f = out_.mtext_format;
    // Extended data is split off before the embedded-object test, so it goes to the column reader
    // whether or not a group 101 came first.
    if (c >= 1000) {
      mtext_column_info(g);
      return;
    }
    if (c == 101) {
      embedded_ = true;  // the embedded object of R2018: columns
      return;
    }
    // Codes 41, 44, 46, 71, 72 and 73 mean something else inside the embedded object: 71 is the
    // attachment outside it and the column type inside. The mode has no end before the entity's
    // own end, and the return below keeps repeated codes such as 10 and 11 from replacing the
    // insertion point and direction.
    if (embedded_) {
      switch (c) {
        case 41: f.defined_height = g.real; break;
        case 71: f.column_type = integer_of(g, binary_); break;
        case 72: f.column_count = integer_of(g, binary_); break;
        case 44: f.column_width = g.real; break;
        case 45: f.column_gutter = g.real; break;
        case 73: f.auto_height = integer_of(g, binary_) ? 1 : 0; break;
        case 74: f.flow_reversed = integer_of(g, binary_) ? 1 : 0; break;
        case 46:
          if (f.column_height_count < CE_MAX_MTEXT_COLUMNS) f.column_heights[f.column_height_count++] = g.real;
          break;
        default: break;
      }
      return;
    }
    switch (c) {
      case 44: f.line_spacing_factor = g.real; return;
      case 73: f.line_spacing_style = integer_of(g, binary_); return;
      case 46: f.defined_height = g.real; return;
      default: break;
    }
    if (c == 10 || c == 20 || c == 30) {
      point_group(0, g);
      return;
    }
    if (c == 11 || c == 21 || c == 31) {
      point_group(1, g);
      direction_given_ = true;
      return;
    }
    switch (c) {
      case 40: e_.text_height = g.real; break;
      case 41: e_.mtext_rect_width = g.real; break;
      case 42: e_.mtext_extents_width = g.real; break;
      case 43: e_.mtext_extents_height = g.real; break;
      // The angle is stored in radians and not applied yet: it needs the extrusion, and a
      // direction given by 11, 21 or 31 takes its place wherever it stands among the groups.
      case 50: rotation_ = g.real * kToRadians; break;
      case 71: e_.mtext_attachment = static_cast<int16_t>(integer_of(g, binary_)); break;
      case 72: e_.mtext_drawing_direction = static_cast<int16_t>(integer_of(g, binary_)); break;
      case 3:  // the text in pieces before its last one (group 1)
      // Pieces are joined in file order, so 3 "ab", 3 "cd", 1 "ef" gives "abcdef". The string has
      // no fixed size; the copy into the state's buffer waits for finish_mtext.
      case 1: text_ += g.text; break;
      default: break;
    }
  }

  // The extended data of R2007 to R2013 files: ACAD_MTEXT_COLUMN_INFO_BEGIN,
  // then pairs of a 1070 key (a group code) and its value, heights as 1040
  // values after key 50 and their count.
  void mtext_column_info(const DxfGroup& g) {
    // Works as a small state machine: with key_ at 0 the next 1070 is a key, otherwise the next
    // value belongs to key_. For example 1070 76, 1070 3 sets column_count to 3, and 1070 48, 1040
    // 2.5 sets column_width to 2.5.
    CE_MTextFormat& f = out_.mtext_format;
    if (g.code == 1000) {
      if (dxf_iequal(g.text, "ACAD_MTEXT_COLUMN_INFO_BEGIN")) columns_ = true, key_ = 0, heights_ = 0;
      if (dxf_iequal(g.text, "ACAD_MTEXT_COLUMN_INFO_END")) columns_ = false;
      return;
    }
    if (!columns_ || (g.code != 1070 && g.code != 1040)) return;
    if (heights_ > 0 && g.code == 1040) {
      // The countdown runs even when the height array is full. The surplus values are thereby used
      // up as heights, and the reader is back at keys where the announced run ends.
      --heights_;
      if (f.column_height_count < CE_MAX_MTEXT_COLUMNS) f.column_heights[f.column_height_count++] = g.real;
      return;
    }
    if (key_ == 0) {
      key_ = g.code == 1070 ? integer_of(g, binary_) : 0;
      return;
    }
    const int key = key_;
    // The key is cleared before the value is looked at, so an unknown key still uses up its value
    // and the pairs stay in step.
    key_ = 0;
    const int value = g.code == 1070 ? integer_of(g, binary_) : 0;
    switch (key) {
      case 75: f.column_type = value; break;
      case 79: f.auto_height = value ? 1 : 0; break;
      case 76: f.column_count = value; break;
      case 78: f.flow_reversed = value ? 1 : 0; break;
      case 48: f.column_width = g.real; break;
      case 49: f.column_gutter = g.real; break;
      // Key 50 carries the number of heights. After 1070 50, 1070 2 the next two 1040 values are
      // stored as heights; the clamp turns a negative count into none.
      case 50: heights_ = std::clamp(value, 0, 1000); break;
      default: break;
    }
  }

  // Follows the extended data of a leader through three stages: application ACAD, string DSTYLE,
  // opening brace. Only after all three are pairs read. As an example, 1001 ACAD, 1000 DSTYLE,
  // 1002 {, 1070 41, 1040 0.25, 1002 } sets the arrow size to 0.25.
  void style_override(const DxfGroup& g) {
    const int c = g.code;
    if (c == 1001) {
      acad_ = dxf_iequal(g.text, "ACAD");
      dstyle_ = in_override_ = false;
      return;
    }
    if (!acad_) return;
    // Inside the braces a 1000 string is the value of a pair, so it must not be tested as a list
    // name here; it runs on to the pair logic below.
    if (c == 1000 && !in_override_) {
      dstyle_ = dxf_iequal(g.text, "DSTYLE");
      return;
    }
    if (c == 1002) {
      // Any 1002 other than an opening brace right after DSTYLE ends the override and clears
      // dstyle_, so a later list in braces needs its own DSTYLE string. The pending key is dropped
      // as well, so a pair cannot reach across a brace.
      in_override_ = dstyle_ && std::strcmp(g.text, "{") == 0;
      override_key_ = 0;
      if (!in_override_) dstyle_ = false;
      return;
    }
    if (!in_override_) return;
    if (override_key_ == 0) {
      override_key_ = c == 1070 ? integer_of(g, binary_) : 0;
      return;
    }
    const int key = override_key_;
    // Cleared for every key, including those the switch does not know. A pair such as key 3 with a
    // string value is thus passed over whole and the next 1070 is again read as a key.
    override_key_ = 0;
    // A value counts as real only when it came as a finite 1040. An out-of-range or wrongly typed
    // value leaves the state's former setting in place.
    const bool real = c == 1040 && std::isfinite(g.real);
    switch (key) {
      case 41:  // DIMASZ
        if (real && g.real >= 0) e_.leader_arrow_size = g.real;
        break;
      case 40:  // DIMSCALE
        if (real && g.real > 0) e_.leader_dim_scale = g.real;
        break;
      case 176:  // DIMCLRD
        if (c == 1070) {
          const int color = integer_of(g, binary_);
          if (color >= 0 && color <= 256) e_.leader_dim_color = color;
        }
        break;
      default: break;
    }
  }

  void image(const DxfGroup& g) {
    const int c = g.code;
    // Indexed by the last digit of the code: 10 the insertion point, 11 the u vector, 12 the v
    // vector. The range test below keeps the index within the three entries, and 13 and 23, the
    // size, are left to the switch.
    CE_Point* points[] = {&e_.image_insertion_point, &e_.image_u_vector, &e_.image_v_vector};
    if ((c >= 10 && c <= 12) || (c >= 20 && c <= 22) || (c >= 30 && c <= 32)) {
      axis_of(*points[c % 10], c) = g.real;
      return;
    }
    switch (c) {
      case 13: e_.image_size[0] = g.real; break;
      case 23: e_.image_size[1] = g.real; break;
      case 70: {
        // The display word is split into separate 0 or 1 fields: 7 gives show, show unaligned and
        // use clip, without transparency.
        const int display = integer_of(g, binary_);
        e_.image_show = (display & 1) ? 1 : 0;
        e_.image_show_unaligned = (display & 2) ? 1 : 0;
        e_.image_use_clip = (display & 4) ? 1 : 0;
        e_.image_use_transparency = (display & 8) ? 1 : 0;
        break;
      }
      case 71: e_.image_clip_type = integer_of(g, binary_); break;
      case 14:  // a clip boundary vertex, its y in group 24
        clip_taken_ = out_.points.size() < kPathLimit;
        if (clip_taken_) out_.points.push_back({g.real, 0, 0});
        break;
      case 24:
        if (clip_taken_) out_.points.back().y = g.real;
        break;
      case 280: e_.image_clipping = integer_of(g, binary_) ? 1 : 0; break;
      case 281: e_.image_brightness = static_cast<int16_t>(integer_of(g, binary_)); break;
      case 282: e_.image_contrast = static_cast<int16_t>(integer_of(g, binary_)); break;
      case 283: e_.image_fade = static_cast<int16_t>(integer_of(g, binary_)); break;
      // Only the handle is noted. Looking it up moves the group reader to another part of the
      // file, which has to wait until this entity has been read to its end.
      case 340: definition_ = g.text; break;
      default: break;
    }
  }

  // The head of a HATCH, up to its boundary paths (group 91).
  void hatch(const DxfGroup& g) {
    // The boundary and pattern data after group 91 reuse codes of the head, so reading on would
    // overwrite values such as the elevation in group 30. The extrusion is outside this stop,
    // because take() handles it first.
    if (hatch_paths_) return;
    switch (g.code) {
      case 30: e_.hatch_elevation = g.real; break;
      case 2: ce_copy_text(e_.hatch_pattern_name, g.text); break;
      case 70: e_.hatch_solid_fill = integer_of(g, binary_) ? 1 : 0; break;
      case 71: e_.hatch_associative = integer_of(g, binary_) ? 1 : 0; break;
      case 91: hatch_paths_ = true; break;
      default: break;
    }
  }

  void leader(const DxfGroup& g) {
    const int c = g.code;
    if (c >= 1000) {
      style_override(g);
      return;
    }
    if (c == 10) {
      push_path({g.real, 0, 0});
      return;
    }
    if (c == 20 || c == 30) {
      // path_open_ is false before the first point and after a point beyond the limit. In both
      // cases the coordinate has no point of its own to go to and is dropped.
      if (path_open_) axis_of(out_.points.back(), c) = g.real;
      return;
    }
    if (c == 211 || c == 221 || c == 231) {
      // Slot 1 holds the leader's direction, preset to (1, 0, 0) by read_later_groups. Each of the
      // three groups replaces one axis of it.
      CE_Point p = {e_.point_x[1], e_.point_y[1], e_.point_z[1]};
      axis_of(p, c - 200) = g.real;
      set_point(e_, 1, p);
      return;
    }
    switch (c) {
      case 3: style_name_ = g.text; break;
      case 40: e_.text_height = g.real; break;
      case 41: e_.text_box_width = g.real; break;
      case 71: e_.leader_arrowhead_on = integer_of(g, binary_); break;
      case 72: e_.leader_path_type = static_cast<int16_t>(integer_of(g, binary_)); break;
      case 73: e_.leader_annotation_type = static_cast<int16_t>(integer_of(g, binary_)); break;
      default: break;
    }
  }

  void mline(const DxfGroup& g) {
    const int c = g.code;
    if (c == 10 || c == 20 || c == 30) {
      axis_of(e_.mline_base_point, c) = g.real;
      return;
    }
    if (c == 11) {
      push_path({g.real, 0, 0});
      // Added just when the point was kept, so out_.points and out_.mline_vertices stay the same
      // length and share their index.
      if (path_open_) out_.mline_vertices.push_back(CE_MLineVertex{});
      // Back to "before the first element": the first 74 of the new vertex makes it 0, the second
      // makes it 1.
      element_ = -1;
      return;
    }
    if (c == 21 || c == 31) {
      if (path_open_) axis_of(out_.points.back(), c) = g.real;
      return;
    }
    // Null before the first vertex and after one beyond the limit. The vertex groups 12, 13, 41
    // and 74 then reach the final switch, which has no case for them, and are ignored.
    CE_MLineVertex* v = path_open_ && !out_.mline_vertices.empty() ? &out_.mline_vertices.back() : nullptr;
    if (v && (c == 12 || c == 22 || c == 32)) {
      axis_of(v->direction, c) = g.real;
      return;
    }
    if (v && (c == 13 || c == 23 || c == 33)) {
      axis_of(v->miter, c) = g.real;
      return;
    }
    if (v && c == 74) {
      // The parameters of the vertex's next element line.
      ++element_;
      return;
    }
    if (v && c == 41) {
      if (element_ >= 0 && element_ < CE_MAX_MLINE_LINES) {
        // The count goes on past CE_MAX_MLINE_PARAMS although no further value is stored. A reader
        // of params must therefore bound its index by that limit as well as by the count.
        int32_t& n = v->param_counts[element_];
        if (n < CE_MAX_MLINE_PARAMS) v->params[element_][n] = g.real;
        if (n < INT32_MAX) ++n;
      }
      return;
    }
    switch (c) {
      case 340: out_.style_handle = g.text; break;
      case 2: style_name_ = g.text; break;
      case 40: e_.mline_scale = g.real; break;
      case 70: e_.mline_justification = static_cast<uint8_t>(integer_of(g, binary_)); break;
      case 71: e_.mline_open_closed = static_cast<int16_t>(integer_of(g, binary_)); break;
      case 73: e_.mline_line_count = static_cast<uint8_t>(integer_of(g, binary_)); break;
      default: break;
    }
  }

  // RAY, XLINE and TOLERANCE: a point and a direction (TOLERANCE: its text
  // and dimension style).
  void plain(const DxfGroup& g) {
    const int c = g.code;
    if ((c >= 10 && c <= 11) || (c >= 20 && c <= 21) || (c >= 30 && c <= 31)) {
      point_group(c % 10, g);
      return;
    }
    if (e_.entity_kind != RK_TOLERANCE) return;
    if (c == 1) ce_copy_text(e_.text_buffer, g.text);
    if (c == 3) style_name_ = g.text;
  }

  template <class T>
  void push(std::vector<T>& v, const T& value) {
    if (v.size() <= kSplineLimit)
      v.push_back(value);
    else
      too_many_ = true;
  }

  // A y or z that arrives before any point has been begun is ignored.
  void last_axis(std::vector<CE_Point>& v, int code, double value) {
    if (!v.empty()) axis_of(v.back(), code) = value;
  }

  // Shared by leaders and multilines. It records in path_open_ whether the point was kept, and the
  // groups that follow consult that flag before they touch the last point.
  void push_path(const CE_Point& p) {
    path_open_ = out_.points.size() < kPathLimit;
    if (path_open_) out_.points.push_back(p);
  }

  void finish_lwpolyline();
  bool finish_spline();
  void finish_mtext();

  DxfLaterEntity& out_;
  EntityParseBuffer& e_;
  bool binary_;
  bool extrusion_given_ = false;
  bool helix_ = false;
  // LWPOLYLINE.
  bool closed_ = false, plinegen_ = false, constant_width_ = false;
  bool clip_taken_ = false;  // the last clip vertex (group 14) is kept
  bool elevation_given_ = false, thickness_given_ = false;
  bool widths_given_ = false, bulges_given_ = false, vertex_ = false;
  // SPLINE.
  int dxf_flags_ = 0;
  bool too_many_ = false;
  // MTEXT.
  bool direction_given_ = false;
  // In radians; used only when no direction group was given.
  double rotation_ = 0;
  std::string text_;
  // HATCH.
  bool hatch_paths_ = false;
  // This pair and the key and height counters below belong to the MTEXT column readers.
  bool embedded_ = false, columns_ = false;
  int key_ = 0, heights_ = 0;
  // LEADER, MLINE.
  bool path_open_ = false;
  // The dimension style override of a leader's extended data (application
  // ACAD, "DSTYLE", then between braces pairs of a 1070 key, the style
  // variable's group code, and its value).
  bool acad_ = false, dstyle_ = false, in_override_ = false;
  int override_key_ = 0;
  // Index of the element line that group 41 values go to, within the current multiline vertex; -1
  // until its first group 74.
  int element_ = -1;
  std::string style_name_, definition_;
};

void Groups::finish_lwpolyline() {
  // The flag word of the DWG decoder: which fields the entity has.
  int flags = (closed_ ? 0x200 : 0) | (plinegen_ ? 0x100 : 0);
  if (constant_width_) flags |= 4;
  if (elevation_given_) flags |= 8;
  if (thickness_given_) flags |= 2;
  if (extrusion_given_) flags |= 1;
  if (bulges_given_) flags |= 0x10;
  if (widths_given_) flags |= 0x20;
  e_.lwpolyline_flags = flags;
  // This second word keeps the DXF positions. A group 70 of 129, closed with continuous linetype
  // generation, gives 0x300 in lwpolyline_flags and 0x81 here.
  e_.polyline_flags = static_cast<int16_t>((closed_ ? 1 : 0) | (plinegen_ ? 0x80 : 0));
  // A negative constant width counts as not given for the has_ fields and as 0 for the vertices.
  if (constant_width_) e_.has_start_width = e_.has_end_width = e_.start_width >= 0 ? 1 : 0;
  const double constant = constant_width_ && e_.start_width >= 0 ? e_.start_width : 0;
  for (size_t i = 0; i < out_.points.size(); ++i) {
    // The elevation may come anywhere among the groups, so it is put into the points after the
    // last group has been read.
    out_.points[i].z = e_.elevation;
    // The constant width reaches the vertices only when no vertex had a 40 or 41. With 43 at 0.5
    // and no such group every vertex gets 0.5 at both ends; one vertex width anywhere makes the
    // vertex lists stand as read, with 0 where nothing was given.
    if (!widths_given_) out_.start_widths[i] = out_.end_widths[i] = constant;
    if (out_.start_widths[i] != 0 || out_.end_widths[i] != 0) e_.lwpolyline_has_widths = 1;
  }
  e_.lwpolyline_count = static_cast<int32_t>(out_.points.size());
  // The state borrows the storage of the vectors. The pointers are taken after the last push_back,
  // since a growing vector may move its elements.
  e_.lwpolyline_points = out_.points.data();
  e_.lwpolyline_bulges = out_.bulges.data();
  e_.lwpolyline_start_widths = out_.start_widths.data();
  e_.lwpolyline_end_widths = out_.end_widths.data();
}

bool Groups::finish_spline() {
  if (too_many_) return false;
  if (out_.controls.empty() && out_.fits.size() >= 2) {
    // Fit points only: control points through them, as the DWG decoder
    // makes them of a spline given by its fit points.
    const int n = static_cast<int>(out_.fits.size());
    const CE_Point& begin = e_.begin_tangent;
    const CE_Point& end = e_.end_tangent;
    e_.spline_flags = 32;
    const CE_Point& first = out_.fits.front();
    const CE_Point& last = out_.fits.back();
    if (first.x == last.x && first.y == last.y && first.z == last.z) {
      e_.spline_flags |= 1;
      if (begin.x != 0 && begin.y != 0 && begin.z != 0 && begin.x == end.x && begin.y == end.y &&
          begin.z == end.z)
        e_.spline_flags |= 2;
    }
    // With 5 fit points and degree 3 this gives 7 control points. The max keeps the number from
    // going below zero.
    const int count = std::max(n + e_.spline_degree - 1, 0);
    // Control points are counted in an int16_t below, so a larger number must be refused before
    // the cast.
    if (static_cast<size_t>(count) > kSplineLimit) return false;
    // The vector may be longer than the count passed on: 5 fit points of degree 2 give a count of
    // 6 and an array of 7. Use control_point_count, not the vector's size, as the number of
    // points.
    out_.controls.assign(static_cast<size_t>(std::max({count, n + 2, 1})), CE_Point{});
    std::vector<double> parameters(static_cast<size_t>(n));
    int fit_count = n;
    spline_fit_points(parameters.data(), out_.fits.data(), &fit_count, begin, end,
                      out_.controls.data());
    e_.control_point_count = static_cast<int16_t>(count);
    e_.knot_count = 0;
    // Knots and weights read from the file would not match the control points just made, so they
    // are dropped and the spline goes out unweighted.
    out_.knots.clear();
    out_.weights.clear();
  } else {
    // Closed, periodic and rational as the DWG flags keep them.
    e_.spline_rational = (dxf_flags_ & 4) ? 1 : 0;
    e_.spline_closed = (dxf_flags_ & 1) ? 1 : 0;
    e_.spline_periodic = (dxf_flags_ & 2) ? 1 : 0;
    // The bit order is turned round: DXF has closed 1, periodic 2, rational 4, and this word has
    // periodic 1, closed 2, rational 4. A group 70 of 11 becomes 3, its bit 8 being left behind.
    e_.spline_flags = static_cast<int16_t>((e_.spline_rational ? 4 : 0) | (e_.spline_closed ? 2 : 0) |
                                           (e_.spline_periodic ? 1 : 0));
    e_.knot_count = static_cast<int16_t>(out_.knots.size());
    e_.control_point_count = static_cast<int16_t>(out_.controls.size());
  }
  e_.fit_point_count = static_cast<int16_t>(out_.fits.size());
  // Weights count only when there is one for every control point.
  e_.spline_weighted = !out_.weights.empty() && out_.weights.size() == out_.controls.size() ? 1 : 0;
  e_.knots = out_.knots.empty() ? nullptr : out_.knots.data();
  e_.weights = e_.spline_weighted ? out_.weights.data() : nullptr;
  e_.control_points = out_.controls.empty() ? nullptr : out_.controls.data();
  e_.fit_points = out_.fits.empty() ? nullptr : out_.fits.data();
  return true;
}

// Runs after the last group because both results depend on it: the text must be complete, and the
// rotation can be turned into a direction only once the extrusion is known. Only the x axis of the
// twisted system is stored, as the text direction in slot 1.
void Groups::finish_mtext() {
  ce_copy_text(e_.text_buffer, text_.c_str());
  if (!direction_given_) {
    // The rotation is measured in the entity's coordinate system.
    double x = 1, y = 0, z = 0;
    geom_twisted_ocs_axes(rotation_, e_.extrusion, &x, &y, &z);
    set_point(e_, 1, {x, y, z});
  }
}

// To be called once, after the last group. Only a spline can be refused here; the other kinds
// bring odd values into range or leave them as read.
bool Groups::finish() {
  switch (e_.entity_kind) {
    case RK_LWPOLYLINE: finish_lwpolyline(); break;
    case RK_SPLINE: return finish_spline();
    case RK_MTEXT: finish_mtext(); break;
    case RK_LEADER:
      set_point(e_, 0, e_.extrusion);  // the normal, as the DWG decoder keeps it
      // A type outside 0 to 3 becomes 3, and a path type other than 0 or 1 becomes 0, so later
      // code meets known values only.
      if (e_.leader_annotation_type < 0 || e_.leader_annotation_type > 3) e_.leader_annotation_type = 3;
      if (e_.leader_path_type != 0 && e_.leader_path_type != 1) e_.leader_path_type = 0;
      // The cast cannot lose anything: push_path stops at kPathLimit, which is below the int16_t
      // maximum.
      e_.leader_point_count = static_cast<int16_t>(out_.points.size());
      e_.path_points = out_.points.empty() ? nullptr : out_.points.data();
      break;
    case RK_MLINE:
      e_.mline_vertex_count = static_cast<int16_t>(out_.points.size());
      e_.path_points = out_.points.empty() ? nullptr : out_.points.data();
      break;
    case RK_IMAGE: {
      const CE_Point& u = e_.image_u_vector;
      e_.image_angle = u.x == 0 ? kTwoPi / 4 : u.y == 0 ? 0 : std::atan2(u.y, u.x);
      const int type = e_.image_clip_type;
      // A rectangle (type 1) needs two corners and a polygon (type 2) at least three vertices.
      // With fewer, or with another type, the clip is given as type 0 with no points. A rectangle
      // reports 2 points even if the file listed more.
      const bool clip = (type == 1 && out_.points.size() >= 2) || (type == 2 && out_.points.size() >= 3);
      e_.image_clip_type = clip ? type : 0;
      e_.image_clip_point_count = clip ? static_cast<int32_t>(type == 1 ? 2 : out_.points.size()) : 0;
      e_.image_clip_points = clip ? out_.points.data() : nullptr;
      break;
    }
    default: break;
  }
  return true;
}

}  // namespace

// position must be where the entity's group 0 stands. The result belongs to the parser and is
// reused, so the pointer and everything its state points to hold only until the next call. Null
// means a bad position, another kind of entity, or one that could not be read whole.
DxfLaterEntity* DxfParser::read_later_entity(int32_t position) {
  if (position < 0 || !groups_.seek(position)) return nullptr;
  groups_.clear_error();
  if (!groups_.read() || groups_.group().code != 0) return nullptr;
  const uint8_t kind = later_kind_of(groups_.group().text);
  if (kind == 0) return nullptr;
  if (!later_) later_ = std::make_unique<DxfLaterEntity>();
  DxfLaterEntity& out = *later_;
  // The object is kept between calls, so the state, every list and every name must be emptied
  // here. Anything left out would show up in the next entity, such as the bulges of an earlier
  // polyline.
  out.state = EntityParseBuffer();
  for (auto* v : {&out.bulges, &out.start_widths, &out.end_widths, &out.knots, &out.weights})
    v->clear();
  for (auto* v : {&out.points, &out.controls, &out.fits}) v->clear();
  out.table_name.clear();
  out.mtext_format = CE_MTextFormat{};
  out.mline_vertices.clear();
  out.style_handle.clear();
  if (!read_later_groups(kind, out)) return nullptr;
  return &out;
}

bool DxfParser::read_later_groups(uint8_t kind, DxfLaterEntity& out) {
  EntityParseBuffer& e = out.state;
  // Values that hold when the file leaves the group out. They have to be set before the groups are
  // taken, so that a group that is present replaces them: an ellipse without group 42 runs to a
  // full turn.
  if (kind == RK_ELLIPSE) e.end_angle = kTwoPi;
  if (kind == RK_MTEXT) e.mtext_attachment = 1;
  if (kind == RK_LEADER) {
    set_point(e, 1, {1, 0, 0});
    e.leader_arrowhead_on = 1;  // a leader without group 71 has its arrowhead
  }
  Groups groups(out, kind, groups_.binary());
  // The entity ends at the next group 0; a file that ends before it, or a
  // group that cannot be read, leaves the entity unread.
  bool closed = false;
  while (groups_.read()) {
    const DxfGroup& g = groups_.group();
    if (g.code == 0) {
      closed = true;
      break;
    }
    // The style is resolved here and not in Groups because the name list and the tables belong to
    // the parser. A negative answer from find becomes style 0.
    if (g.code == 7 && kind == RK_MTEXT) {
      const int style = find(style_names_, tables_[CE_TABLE_STYLE].count, g.text);
      e.style_index = static_cast<int16_t>(std::max(style, 0));
    }
    groups.take(g);
  }
  // Checked before finish(), so a cut-off entity is refused whole and no shortened version of it
  // is drawn.
  if (!closed || groups_.read_error()) return false;
  if (!groups.finish()) return false;
  out.table_name = groups.style_name();
  if (kind == RK_IMAGE && !groups.definition_handle().empty()) {
    // Moves the reader away from the entity, which is fine now that its groups are consumed;
    // read_later_entity seeks anew each time. An image without a matching definition still
    // succeeds, with path and name left as the reset state has them.
    read_image_definitions();
    const auto found = image_definitions_.find(dxf_hex_value(groups.definition_handle().c_str()));
    if (found != image_definitions_.end()) {
      ce_copy_text(e.image_def_path, found->second.path.c_str());
      ce_copy_text(e.image_def_name, found->second.name.c_str());
    }
  }
  return true;
}

// The IMAGEDEF objects of the OBJECTS section by handle: the file (group 1)
// and the name the image dictionary gives them. The section is looked for
// behind the entities first, then from the start of the file.
void DxfParser::read_image_definitions() {
  if (image_definitions_read_) return;
  // Set before the search, so a file without an OBJECTS section is not searched again for each
  // image.
  image_definitions_read_ = true;
  std::unordered_map<uint32_t, std::string> names;  // dictionary entries by handle
  // Reads from the given place to the end of the OBJECTS section and tells whether it was found. A
  // section that the file's end cuts short also counts as found.
  auto scan = [&](int32_t from) {
    if (!groups_.seek(from)) return false;
    bool in_objects = false, section_opened = false, imagedef = false, dictionary = false;
    uint32_t handle = 0;
    std::string path, entry;
    auto end_object = [&] {
      // Stores the object just passed, whose groups come in no assumed order. It runs at each
      // group 0 before the flags are set for the next object, and a definition without a handle is
      // dropped as nothing could refer to it.
      if (imagedef && handle != 0) image_definitions_[handle].path = path;
      imagedef = dictionary = false;
      handle = 0;
      path.clear();
    };
    while (groups_.read()) {
      const DxfGroup& g = groups_.group();
      if (g.code == 0) {
        if (in_objects) end_object();
        if (dxf_iequal(g.text, "ENDSEC") && in_objects) return true;
        if (dxf_iequal(g.text, "EOF")) break;
        section_opened = dxf_iequal(g.text, "SECTION");
        imagedef = in_objects && dxf_iequal(g.text, "IMAGEDEF");
        dictionary = in_objects && dxf_iequal(g.text, "DICTIONARY");
        continue;
      }
      // A section's name is the group 2 after its SECTION group. Clearing the flag keeps later 2
      // groups from being read as section names.
      if (section_opened && g.code == 2) {
        in_objects = dxf_iequal(g.text, "OBJECTS");
        section_opened = false;
        continue;
      }
      if (!in_objects) continue;
      if (g.code == 5) handle = dxf_hex_value(g.text);
      if (imagedef && g.code == 1) path = g.text;
      if (dictionary && g.code == 3) entry = g.text;
      // A dictionary lists an entry name (3) and then the handle of its object (350 or 360).
      // Entries of all dictionaries are gathered; the lookup by image definition handle below
      // picks out the ones that matter.
      if (dictionary && (g.code == 350 || g.code == 360) && !entry.empty())
        names[dxf_hex_value(g.text)] = entry;
    }
    return in_objects;
  };
  // Starts at the entities' end when that lies inside the file, otherwise at their start. The
  // second pass from 0 serves files whose OBJECTS section stands earlier.
  const int32_t behind = entities_end_ < groups_.file_size() ? entities_end_ : entities_start_;
  if (!scan(behind)) scan(0);
  // The searches may run into the end of the file; the error state that leaves must not be taken
  // for a failure of the next read.
  groups_.clear_error();
  for (auto& [handle, definition] : image_definitions_) {
    const auto name = names.find(handle);
    if (name != names.end()) {
      definition.name = name->second;
    } else {
      // No dictionary entry: the file's name without its folder and type.
      std::string base = definition.path;
      const size_t slash = base.find_last_of("/\\");
      if (slash != std::string::npos) base.erase(0, slash + 1);
      const size_t dot = base.find_last_of('.');
      // Only the last dot counts, and not one in first place: "images/site.v2.tif" gives
      // "site.v2", while ".tif" stays whole.
      if (dot != std::string::npos && dot > 0) base.erase(dot);
      definition.name = base;
    }
  }
}

}  // namespace dwgacc

namespace dwgacc {

// The MLINESTYLE objects of the OBJECTS section, read on first use: name 2,
// flags 70, fill colour 62, start and end angles 51 and 52 (degrees), then
// per element line its offset 49, colour 62 and linetype 6.
const DxfMlineStyle* DxfParser::mline_style(const std::string& handle, const std::string& name) {
  if (!mline_styles_read_) {
    mline_styles_read_ = true;
    auto scan = [&](int32_t from) {
      if (!groups_.seek(from)) return false;
      bool in_objects = false, section_opened = false, style = false;
      DxfMlineStyle s;
      uint32_t h = 0;
      auto end_object = [&] {
        if (style && mline_styles_.size() < 10000) {
          // The index is taken before the push, so it is the place the style is about to get. The
          // map holds indexes because pointers would not survive the growth of the vector.
          mline_style_handles_[h] = mline_styles_.size();
          mline_styles_.push_back(s);
        }
        style = false;
      };
      while (groups_.read()) {
        const DxfGroup& g = groups_.group();
        if (g.code == 0) {
          if (in_objects) end_object();
          if (dxf_iequal(g.text, "ENDSEC") && in_objects) return true;
          if (dxf_iequal(g.text, "EOF")) break;
          section_opened = dxf_iequal(g.text, "SECTION");
          style = in_objects && dxf_iequal(g.text, "MLINESTYLE");
          // Style and handle start afresh for each MLINESTYLE; otherwise the element lines of the
          // one before would be carried over.
          if (style) s = DxfMlineStyle(), h = 0;
          continue;
        }
        if (section_opened && g.code == 2) {
          in_objects = dxf_iequal(g.text, "OBJECTS");
          section_opened = false;
          continue;
        }
        if (!style) continue;
        const bool binary = groups_.binary();
        switch (g.code) {
          case 5: h = dxf_hex_value(g.text); break;
          case 2: s.name = g.text; break;
          case 70: s.flags = integer_of(g, binary); break;
          case 51: s.start_angle = g.real * kToRadians; break;
          case 52: s.end_angle = g.real * kToRadians; break;
          case 49:
            // Group 49 opens an element line, and the 62 and 6 after it describe that line. Colour
            // -1 and BYLAYER stand until those groups replace them.
            if (s.line_count < CE_MAX_MLINE_LINES) {
              s.offsets[s.line_count] = g.real;
              s.colors[s.line_count] = -1;
              s.linetypes[s.line_count] = "BYLAYER";
            }
            // Counts lines beyond the limit too. The colour and linetype of such a line then fail
            // the range tests below and do not overwrite those of the last line kept.
            ++s.line_count;
            break;
          case 62: {
            const int c = integer_of(g, binary);
            // 256 becomes -1, the same value a line without a colour has, 0 becomes -2, and other
            // numbers stay as they are.
            const int colour = c == 256 ? -1 : c == 0 ? -2 : c;
            // Before the first 49 the colour is the fill's; after it, the colour of the latest
            // element line.
            if (s.line_count == 0) s.fill_color = colour;
            else if (s.line_count <= CE_MAX_MLINE_LINES) s.colors[s.line_count - 1] = colour;
            break;
          }
          case 6:
            if (s.line_count > 0 && s.line_count <= CE_MAX_MLINE_LINES) s.linetypes[s.line_count - 1] = g.text;
            break;
          default: break;
        }
      }
      return in_objects;
    };
    const int32_t behind = entities_end_ < groups_.file_size() ? entities_end_ : entities_start_;
    if (!scan(behind)) {
      // Styles gathered by a pass that did not succeed are removed, handles with them, so that the
      // pass from the start does not list them twice or leave indexes to entries that are gone.
      mline_styles_.clear();
      mline_style_handles_.clear();
      scan(0);
    }
    groups_.clear_error();
    // Brings the count back to the lines that are stored, so users of a style can loop up to
    // line_count.
    for (auto& s : mline_styles_) s.line_count = std::min(s.line_count, CE_MAX_MLINE_LINES);
  }
  if (!handle.empty()) {
    const auto found = mline_style_handles_.find(dxf_hex_value(handle.c_str()));
    if (found != mline_style_handles_.end()) return &mline_styles_[found->second];
  }
  // The first style with the name wins. An empty name matches none, so a multiline that names no
  // style does not pick up a nameless one.
  for (const auto& s : mline_styles_)
    if (!name.empty() && dxf_iequal(s.name.c_str(), name.c_str())) return &s;
  return nullptr;
}

}  // namespace dwgacc
