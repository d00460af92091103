// What DWG R13 and later drawings give for pages and colours: the RGB
// colours of R2004 and later, the layer plot flag of R2000 and later, and
// the layouts with the blocks of their paper space.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "baseio.h"
#include "dwg13/bits.h"
#include "dwg13/reader.h"
#include "dwg16/state.h"

namespace dwgacc::dwg13 {
namespace {

uint32_t rgb_of(uint32_t colorref) {
  return ((colorref & 0xFF) << 16) | (colorref & 0xFF00) | ((colorref >> 16) & 0xFF);
}

template <class Record>
int32_t records_read(const RecordTable<Record>& t) {
  return std::clamp<int32_t>(t.count, 0, static_cast<int32_t>(t.records.size()));
}

}  // namespace

// R2004 and later keep the colour of an entity as RGB.
int Dwg13DrawingReader::entity_true_color(const CE_Entity& entity, uint32_t* rgb) {
  const Dwg13Reader& r = *state_;
  if (!(r.is_r2004 || r.is_r2007) || entity.color == -1 || entity.color == -2) return 0;
  *rgb = rgb_of(static_cast<uint32_t>(entity.color));
  return 1;
}

int Dwg13DrawingReader::layer_info(int layer, CE_LayerInfo* info) {
  const Dwg13Reader& r = *state_;
  if (layer < 0 || layer >= records_read(r.layers)) return 1;
  const LayerRecord& l = r.layers.records[static_cast<size_t>(layer)];
  // The plot flag is bit 16 of the layer's state from R2000 on.
  if (!r.r13_layout()) info->plot = (l.state & 0x10) ? 1 : 0;
  if (r.is_r2004 || r.is_r2007) {
    info->true_color = 1;
    info->rgb = rgb_of(static_cast<uint32_t>(std::abs(l.colour)));
    if (l.colour_kind) {
      info->color_kind = l.colour_kind;
      info->color_index = l.colour_index;
    }
  }
  return 1;
}

// R2004 and later keep the TrueType data of a style beside its record.
int Dwg13DrawingReader::style_truetype(int style, CE_StyleFont* font) {
  const Dwg13Reader& r = *state_;
  if (!(r.is_r2004 || r.is_r2007) || !r.dwg16) return 0;
  const std::vector<StyleTrueType>& styles = r.dwg16->styles;
  if (style < 0 || static_cast<size_t>(style) >= styles.size()) return 0;
  const StyleTrueType& t = styles[static_cast<size_t>(style)];
  if (!t.face[0]) return 0;
  ce_copy_text(font->face_name, sizeof font->face_name, t.face);
  font->truetype_flags = t.flags;
  font->charset = t.charset;
  font->pitch_family = t.pitch_family;
  return 1;
}

int Dwg13DrawingReader::layouts(std::vector<CE_LayoutInfo>* out) {
  const Dwg13Reader& r = *state_;
  const int32_t n = std::min<int32_t>(records_read(r.layouts), CE_MAX_LAYOUTS);
  if (n <= 0) return 0;
  const int32_t listed = std::min(r.block_entry_count, records_read(r.blocks));
  for (int32_t i = 0; i < n; ++i) {
    const LayoutRecord& l = r.layouts.records[static_cast<size_t>(i)];
    CE_LayoutInfo info{};
    ce_copy_text(info.name, sizeof info.name, l.name[0] ? l.name : l.layout_name);
    info.tab_order = l.tab_order;
    info.limits_min = l.limmin;
    info.limits_max = l.limmax;
    info.block = CE_LAYOUT_UNKNOWN;
    if (null_handle(l.paper_space_block)) {
    } else if (same_handle(l.paper_space_block, r.handles.model_space_block)) {
      info.block = CE_LAYOUT_MODEL;
    } else if (same_handle(l.paper_space_block, r.handles.paper_space_block)) {
      info.block = CE_LAYOUT_STREAM_PAPER;
    } else {
      for (int32_t b = 0; b < listed; ++b)
        if (same_handle(r.blocks.records[static_cast<size_t>(b)].handle, l.paper_space_block)) info.block = b;
    }
    out->push_back(info);
  }
  return 1;
}

}  // namespace dwgacc::dwg13
