// The CE_ functions of linetype dash patterns, hatch data and the decoding of
// undecoded entity records (dwgacc_draw.h).
#include <algorithm>
#include <cstring>

#include "base/dispatch.h"
#include "base/hatch_data.h"
#include "base/library.h"
#include "base/reader.h"
#include "dwgacc_draw.h"

namespace dwgacc {

int DrawingReader::hatch_data(const CE_Entity&, HatchData*) { return 0; }
int DrawingReader::decode_entity(const CE_Entity&, CE_Entity*) { return 0; }

}  // namespace dwgacc

using namespace dwgacc;

extern "C" {

int CE_GetLinetypePattern(int drawing, int linetype, CE_LinetypePattern* pattern,
                          CE_LinetypeElement* elements, int capacity) {
  return ce_guarded(0, [&] {
    Slot* slot = ce_open_slot(drawing);
    if (!slot || !pattern) return 0;
    if (linetype < 0 || linetype >= slot->tables[CE_TABLE_LTYPE].count()) return 0;
    std::memset(pattern, 0, sizeof *pattern);
    const auto index = static_cast<size_t>(linetype);
    if (index >= slot->linetype_patterns.size()) return 1;
    const LinetypePattern& p = slot->linetype_patterns[index];
    pattern->known = p.known ? 1 : 0;
    pattern->units = p.device ? CE_LTYPE_UNITS_PIXELS : CE_LTYPE_UNITS_DRAWING;
    pattern->length = p.length;
    pattern->alignment = p.alignment;
    pattern->count = static_cast<int32_t>(p.elements.size());
    if (elements && capacity > 0) {
      const size_t n = std::min(p.elements.size(), static_cast<size_t>(capacity));
      std::copy_n(p.elements.begin(), n, elements);
    }
    return 1;
  });
}

int CE_GetHatch(int drawing, const CE_Entity* hatch, CE_HatchInfo* info, CE_HatchLine* lines,
                int line_capacity, CE_HatchPath* paths, int path_capacity, CE_Point* points,
                int point_capacity) {
  return ce_guarded(0, [&] {
    Slot* slot = ce_open_slot(drawing);
    if (!slot || !hatch || !info || !slot->reader) return 0;
    // The DXF reader leaves HATCH records undecoded: their position decides.
    const bool undecoded = slot->kind == CE_KIND_DXF && hatch->type == CE_ENT_NONE;
    if (hatch->type != CE_ENT_HATCH && !undecoded) return 0;
    HatchData data;
    data.info.solid_fill = hatch->u.hatch.solid_fill;
    ce_copy_text(data.info.pattern, hatch->u.hatch.pattern);
    {
      ReadPositionGuard keep(*slot);
      if (!slot->reader->hatch_data(*hatch, &data)) return 0;
    }
    data.finish();
    *info = data.info;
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

int CE_DecodeEntity(int drawing, const CE_Entity* record, CE_Entity* entity) {
  return ce_guarded(0, [&] {
    Slot* slot = ce_open_slot(drawing);
    if (!slot || !record || !entity || !slot->reader) return 0;
    if (slot->kind != CE_KIND_DXF || record->type != CE_ENT_NONE) return 0;
    CE_Entity decoded = *record;
    {
      ReadPositionGuard keep(*slot);
      if (!slot->reader->decode_entity(*record, &decoded)) return 0;
    }
    *entity = decoded;
    return 1;
  });
}

}  // extern "C"
