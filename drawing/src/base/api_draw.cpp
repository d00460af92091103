// The CE_ functions of linetype dash patterns, hatch data, the decoding of
// undecoded entity records, paragraph-text formats and multilines
// (dwgacc_draw.h).
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/dispatch.h"
#include "base/hatch_data.h"
#include "base/library.h"
#include "base/reader.h"
#include "dwgacc_draw.h"

namespace dwgacc {

// Answers queries about linetypes and single entity records, returning 1 with the outputs filled
// or 0 with them untouched. Linetype patterns come from what the slot already holds. The other
// queries check the slot and the record's type, then have the slot's reader go over the record
// again while a ReadPositionGuard is alive. Results gather in locals, are brought into range where
// needed, and reach the caller's memory last. The reader methods defined here are the fallback:
// their 0 becomes the result of the CE_ call.
int DrawingReader::hatch_data(const CE_Entity&, HatchData*) { return 0; }
int DrawingReader::decode_entity(const CE_Entity&, CE_Entity*) { return 0; }
int DrawingReader::mtext_format(const CE_Entity&, CE_MTextFormat*) { return 0; }
int DrawingReader::mline_data(const CE_Entity&, MLineData*) { return 0; }

namespace {

// The hatch data of a HATCH record, read again; false when it is none.
bool read_hatch_data(int drawing, const CE_Entity* hatch, HatchData& data) {
  Slot* slot = ce_open_slot(drawing);
  if (!slot || !hatch || !slot->reader) return false;
  // The DXF reader leaves HATCH records undecoded: their position decides.
  const bool undecoded = slot->kind == CE_KIND_DXF && hatch->type == CE_ENT_NONE;
  if (hatch->type != CE_ENT_HATCH && !undecoded) return false;
  // Filled in before the reader runs, so whatever the reader writes to these fields stands;
  // copying them afterwards would undo it.
  data.info.solid_fill = hatch->u.hatch.solid_fill;
  ce_copy_text(data.info.pattern, hatch->u.hatch.pattern);
  {
    // The braces end the guard's life before finish() runs, and the failing return destroys it
    // too.
    ReadPositionGuard keep(*slot);
    if (!slot->reader->hatch_data(*hatch, &data)) return false;
  }
  data.finish();
  return true;
}

}  // namespace

}  // namespace dwgacc

using namespace dwgacc;

extern "C" {

// The return value tells whether the linetype exists, not whether its pattern is known: that is in
// pattern->known.
int CE_GetLinetypePattern(int drawing, int linetype, CE_LinetypePattern* pattern,
                          CE_LinetypeElement* elements, int capacity) {
  return ce_guarded(0, [&] {
    Slot* slot = ce_open_slot(drawing);
    if (!slot || !pattern) return 0;
    if (linetype < 0 || linetype >= slot->tables[CE_TABLE_LTYPE].count()) return 0;
    std::memset(pattern, 0, sizeof *pattern);
    const auto index = static_cast<size_t>(linetype);
    // The pattern list can be shorter than the linetype table. A linetype beyond its end still
    // succeeds, with the zeroed pattern: known 0 and count 0.
    if (index >= slot->linetype_patterns.size()) return 1;
    const LinetypePattern& p = slot->linetype_patterns[index];
    pattern->known = p.known ? 1 : 0;
    pattern->units = p.device ? CE_LTYPE_UNITS_PIXELS : CE_LTYPE_UNITS_DRAWING;
    pattern->length = p.length;
    pattern->alignment = p.alignment;
    // The full count, whatever the capacity: with 6 elements and room for 4, count is 6 and 4 are
    // copied. A caller can pass null elements first to learn the size.
    pattern->count = static_cast<int32_t>(p.elements.size());
    if (elements && capacity > 0) {
      const size_t n = std::min(p.elements.size(), static_cast<size_t>(capacity));
      std::copy_n(p.elements.begin(), n, elements);
    }
    return 1;
  });
}

// Nothing is kept between calls, so asking for info first and the arrays later reads the hatch
// twice.
int CE_GetHatch(int drawing, const CE_Entity* hatch, CE_HatchInfo* info, CE_HatchLine* lines,
                int line_capacity, CE_HatchPath* paths, int path_capacity, CE_Point* points,
                int point_capacity) {
  return ce_guarded(0, [&] {
    HatchData data;
    if (!info || !read_hatch_data(drawing, hatch, data)) return 0;
    *info = data.info;
    // Each array is optional by itself: a null target or a capacity of 0 or less skips it. That
    // test must precede the cast, since a negative capacity would turn into a huge size_t. Longer
    // data is cut to the capacity without changing the result.
    auto copy = [](const auto& from, auto* to, int capacity) {
      if (!to || capacity <= 0) return;
      std::copy_n(from.begin(), std::min(from.size(), static_cast<size_t>(capacity)), to);
    };
    copy(data.lines, lines, line_capacity);
    copy(data.paths, paths, path_capacity);
    copy(data.points, points, point_capacity);
    return 1;
  });
}

// Also 0 for a hatch that reads well but has no gradient.
int CE_GetHatchGradient(int drawing, const CE_Entity* hatch, CE_HatchGradient* gradient) {
  return ce_guarded(0, [&] {
    HatchData data;
    if (!gradient || !read_hatch_data(drawing, hatch, data) || !data.info.gradient) return 0;
    CE_HatchGradient g = data.gradient;
    // A name that fills the whole field would otherwise reach the caller without an end.
    g.name[sizeof g.name - 1] = 0;
    g.color_count = std::clamp(g.color_count, 0, CE_MAX_GRADIENT_COLORS);
    *gradient = g;
    return 1;
  });
}

int CE_DecodeEntity(int drawing, const CE_Entity* record, CE_Entity* entity) {
  return ce_guarded(0, [&] {
    Slot* slot = ce_open_slot(drawing);
    if (!slot || !record || !entity || !slot->reader) return 0;
    // A record that already has a type gives 0 and is not copied to entity, so the caller keeps
    // using the record itself.
    if (slot->kind != CE_KIND_DXF || record->type != CE_ENT_NONE) return 0;
    // Starting from a copy keeps the record's values in fields the reader leaves alone. Because
    // the result goes through this local, record and entity may be the same object.
    CE_Entity decoded = *record;
    {
      ReadPositionGuard keep(*slot);
      if (!slot->reader->decode_entity(*record, &decoded)) return 0;
    }
    *entity = decoded;
    return 1;
  });
}

int CE_GetMTextFormat(int drawing, const CE_Entity* mtext, CE_MTextFormat* format) {
  return ce_guarded(0, [&] {
    Slot* slot = ce_open_slot(drawing);
    if (!slot || !mtext || !format || !slot->reader) return 0;
    const bool undecoded = slot->kind == CE_KIND_DXF && mtext->type == CE_ENT_NONE;
    if (mtext->type != CE_ENT_MTEXT && !undecoded) return 0;
    CE_MTextFormat f;
    std::memset(&f, 0, sizeof f);
    {
      ReadPositionGuard keep(*slot);
      if (!slot->reader->mtext_format(*mtext, &f)) return 0;
    }
    // Written as a negated range test so that NaN, which fails every comparison, also becomes 1.
    // The 0 left by memset becomes 1 too, as do exactly 0.01 and 100.
    if (!(f.line_spacing_factor > 0.01 && f.line_spacing_factor < 100)) f.line_spacing_factor = 1;
    if (f.line_spacing_style != 1 && f.line_spacing_style != 2) f.line_spacing_style = 0;
    // The two counts are limited separately, so column_count can exceed column_height_count; don't
    // use it to index the heights.
    f.column_count = std::clamp(f.column_count, 0, 1000);
    f.column_height_count = std::clamp(f.column_height_count, 0, CE_MAX_MTEXT_COLUMNS);
    *format = f;
    return 1;
  });
}

int CE_GetMLine(int drawing, const CE_Entity* mline, CE_MLineInfo* info, CE_MLineVertex* vertices,
                int capacity) {
  return ce_guarded(0, [&] {
    Slot* slot = ce_open_slot(drawing);
    if (!slot || !mline || !info || !slot->reader) return 0;
    const bool undecoded = slot->kind == CE_KIND_DXF && mline->type == CE_ENT_NONE;
    if (mline->type != CE_ENT_MLINE && !undecoded) return 0;
    CE_MLineInfo in;
    std::memset(&in, 0, sizeof in);
    std::vector<CE_MLineVertex> all;
    MLineData data;
    // The reader writes through these pointers straight into the locals, so both must outlive the
    // call.
    data.info = &in;
    data.vertices = &all;
    {
      ReadPositionGuard keep(*slot);
      if (!slot->reader->mline_data(*mline, &data)) return 0;
    }
    // A style the reader supplied itself takes precedence over the table.
    if (!data.style_read) {
      // The style the record names in the MLINESTYLE table.
      const int style = mline->type == CE_ENT_MLINE ? mline->u.mline.nStyle : -1;
      const TableDescriptor& styles = slot->tables[CE_TABLE_MLINESTYLE];
      if (style >= 0 && style < styles.count()) {
        const CE_TeMlineStyle& s = styles.entries[static_cast<size_t>(style)].u.mlinestyle;
        in.style_known = 1;
        // Translates the table's bits one by one. For example, flags 3 with start_caps 5 gives
        // fill, miters, square start and inner arcs at the start, but no round start.
        in.style_flags = ((s.flags & 2) ? CE_MLINE_FILL : 0) | ((s.flags & 1) ? CE_MLINE_MITERS : 0) |
                         ((s.start_caps & 1) ? CE_MLINE_START_SQUARE : 0) |
                         ((s.start_caps & 4) ? CE_MLINE_START_INNER_ARCS : 0) |
                         ((s.start_caps & 2) ? CE_MLINE_START_ROUND : 0) |
                         ((s.end_caps & 1) ? CE_MLINE_END_SQUARE : 0) |
                         ((s.end_caps & 4) ? CE_MLINE_END_INNER_ARCS : 0) |
                         ((s.end_caps & 2) ? CE_MLINE_END_ROUND : 0);
        in.fill_color = s.fill_color;
        in.start_angle = s.start_angle;
        in.end_angle = s.end_angle;
        // Clamped before the loop, which uses it as the bound for writing the per-line arrays.
        in.line_count = std::clamp(s.line_count, 0, CE_MAX_MLINE_LINES);
        for (int i = 0; i < in.line_count; ++i) {
          in.offsets[i] = s.offsets[i];
          in.colors[i] = s.colors[i];
          in.linetypes[i] = s.linetypes[i];
        }
        ce_copy_text(in.style_name, styles.entries[static_cast<size_t>(style)].u.mlinestyle.name);
      }
    }
    // Also taken when a style was found but holds no lines, so success means at least one line to
    // draw.
    if (!in.style_known || in.line_count <= 0) {
      // No style: two lines half a unit either side, by layer.
      in.style_known = 0;
      in.line_count = 2;
      in.offsets[0] = 0.5, in.offsets[1] = -0.5;
      in.colors[0] = in.colors[1] = -1;
      in.linetypes[0] = in.linetypes[1] = -1;
    }
    // Needed for a style the reader supplied, whose line count has not passed the clamp above.
    in.line_count = std::clamp(in.line_count, 0, CE_MAX_MLINE_LINES);
    // The total even when fewer fit: 9 vertices with a capacity of 4 report 9 and copy the first
    // 4.
    in.vertex_count = static_cast<int32_t>(all.size());
    *info = in;
    if (vertices && capacity > 0)
      std::copy_n(all.begin(), std::min(all.size(), static_cast<size_t>(capacity)), vertices);
    return 1;
  });
}

}  // extern "C"
