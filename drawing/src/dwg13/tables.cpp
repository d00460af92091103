#include "dwg13/tables.h"

#include "baseio.h"
#include "dwg13/objects.h"

namespace dwgacc::dwg13 {

bool TablePass::read_object(Handle64 handle) {
  if (null_handle(handle)) return false;
  int64_t offset = r_.object_map.lookup(handle);
  return offset > 0 && read_(r_, offset) != 0;
}

bool TablePass::read_entry(Handle64 handle) {
  if (null_handle(handle)) return true;
  int64_t offset = r_.object_map.lookup(handle);
  if (offset <= 0) return true;
  return read_(r_, offset) != 0;
}

bool TablePass::read_blocks() {
  if (!read_object(r_.handles.block_control)) return false;
  r_.block_list.assign(r_.blocks.records.size(), BlockListEntry{});
  r_.blocks.decoded = 0;
  const int32_t n = std::min<int32_t>(r_.blocks.count, static_cast<int32_t>(r_.blocks.records.size()));
  for (int32_t i = 0; i < n; ++i) {
    const int32_t before = r_.blocks.decoded;
    if (!read_entry(r_.blocks.records[static_cast<size_t>(i)].handle)) return false;
    if (r_.blocks.decoded == before) continue;
    const BlockRecord& block = r_.blocks.records[static_cast<size_t>(before)];
    BlockListEntry& entry = r_.block_list[static_cast<size_t>(before)];
    entry.first_entity = block.first_entity;
    entry.last_entity = block.last_entity;
  }
  return true;
}

bool TablePass::read_vp_ent_hdrs() {
  if (!read_object(r_.handles.vp_ent_hdr_control)) return false;
  const std::vector<Handle64> handles = r_.vp_ent_hdr_handles;
  for (const Handle64& h : handles)
    if (!read_entry(h)) return false;
  return true;
}

bool TablePass::finish() {
  if (r_.blocks.decoded < 2) return false;
  r_.block_entry_count = r_.blocks.decoded - 2;
  r_.blocks.count = r_.block_entry_count;
  r_.block_list.resize(static_cast<size_t>(r_.blocks.decoded));
  r_.layers.count = r_.layers.decoded;
  r_.styles.count = r_.styles.decoded;
  r_.ltypes.count = r_.ltypes.decoded;
  r_.views.count = r_.views.decoded;
  r_.ucs.count = r_.ucs.decoded;
  r_.vports.count = r_.vports.decoded;
  r_.appids.count = r_.appids.decoded;
  r_.dimstyles.count = r_.dimstyles.decoded;
  r_.groups.count = r_.groups.decoded;
  r_.mlinestyles.count = r_.mlinestyles.decoded;
  r_.image_defs.count = r_.image_defs.decoded;
  r_.layouts.count = r_.layouts.decoded;
  EntityParseBuffer& e = r_.ent();
  e.ocs_extrusion_set = 0;
  e.has_end_width = 0;
  e.has_start_width = 0;
  e.end_width = 0;
  e.start_width = 0;
  e.elevation = 0;
  e.thickness = 0;
  e.rotation = 0;
  e.bulge = 0;
  return true;
}

int table_object_kind(const Dwg13Reader& r, int type) {
  if (type == kDictionary) return 37;
  if (type >= kBlockControl && type <= kStyle) return 38 + (type - kBlockControl);
  if (type == kLtypeControl || type == kLtype) return 44 + (type - kLtypeControl);
  if (type >= kViewControl && type <= kMlineStyle) return 46 + (type - kViewControl);
  if (r.classes.imagedef && type == r.classes.imagedef) return 66;
  if (r.classes.layout && type == r.classes.layout) return 67;
  return 0;
}

namespace {

template <class Record>
bool keep_handles(Dwg13Reader& r, BitCursor& c, RecordTable<Record>& table, int32_t handles,
                  Handle64 skip_a, Handle64 skip_b, int32_t capacity, bool known_only) {
  int32_t kept = 0;
  for (int32_t i = 0; i < handles && c.ok(); ++i) {
    const Handle64 h = c.read_handle();
    if (null_handle(h) || same_handle(h, skip_a) || same_handle(h, skip_b)) continue;
    if (kept >= capacity) continue;
    int32_t offset = 0;
    if (known_only && (offset = r.object_map.lookup(h)) <= 0) continue;
    Record& rec = table.records[static_cast<size_t>(kept++)];
    rec.handle = h;
    if (known_only) rec.offset = offset;
  }
  table.count = kept;
  table.decoded = 0;
  return c.ok();
}

template <class Record>
int plain_control(Dwg13Reader& r, BitCursor& c, RecordTable<Record>& table, int32_t count,
                  bool allow_empty) {
  if (count < 0 || (!allow_empty && count == 0) || !table.allocate(count)) return 0;
  return keep_handles(r, c, table, count, {}, {}, count, false) ? 1 : 0;
}

}  // namespace

int store_control_handles(Dwg13Reader& r, BitCursor& c, Control kind, int32_t count, bool r2000) {
  // Every handle takes at least a byte and names an object of the map: a
  // count beyond either is corrupt.
  const int64_t bytes = (c.ahead() + (c.context ? c.context->bytes_left * 8 : 0)) / 8;
  if (count > bytes || count > static_cast<int64_t>(r.object_map.entries().size())) return 0;
  const TableHandles& t = r.handles;
  switch (kind) {
    case Control::kBlock: {
      if (count < 0 || !r.blocks.allocate(count + 2)) return 0;
      if (!keep_handles(r, c, r.blocks, count + 2, t.model_space_block, t.paper_space_block,
                        count, false))
        return 0;
      const size_t kept = static_cast<size_t>(r.blocks.count);
      r.blocks.records[kept].handle = t.model_space_block;
      r.blocks.records[kept + 1].handle = t.paper_space_block;
      r.blocks.count += 2;
      return 1;
    }
    case Control::kLtype: {
      if (count + 2 <= 0 || !r.ltypes.allocate(count + 2)) return 0;
      if (!keep_handles(r, c, r.ltypes, count + 2, t.bylayer_ltype, t.byblock_ltype, count,
                        false))
        return 0;
      const size_t kept = static_cast<size_t>(r.ltypes.count);
      r.ltypes.records[kept].handle = t.byblock_ltype;
      r.ltypes.records[kept + 1].handle = t.bylayer_ltype;
      r.ltypes.count += 2;
      return 1;
    }
    case Control::kLayer:
      return plain_control(r, c, r.layers, count, false);
    case Control::kStyle:
      return plain_control(r, c, r.styles, count, true);
    case Control::kView:
      return plain_control(r, c, r.views, count, true);
    case Control::kUcs:
      return plain_control(r, c, r.ucs, count, true);
    case Control::kAppid:
      return plain_control(r, c, r.appids, count, true);
    case Control::kDimstyle:
      return plain_control(r, c, r.dimstyles, count, true);
    case Control::kVport:
      if (count < 0 || !r.vports.allocate(kMaxViewports)) return 0;
      return keep_handles(r, c, r.vports, count, {}, {}, kMaxViewports, r2000) ? 1 : 0;
    case Control::kVpEntHdr:
      if (count < 0) return 0;
      r.vp_ent_hdr_handles.clear();
      for (int32_t i = 0; i < count && c.ok(); ++i) r.vp_ent_hdr_handles.push_back(c.read_handle());
      return c.ok() ? 1 : 0;
  }
  return 0;
}

bool take_special_ltype(Dwg13Reader& r, const char* name, Handle64 handle) {
  Handle64& byblock = r.handles.byblock_ltype;
  Handle64& bylayer = r.handles.bylayer_ltype;
  if (PanStricmp(name, "BYBLOCK") == 0 || (!null_handle(byblock) && same_handle(handle, byblock))) {
    byblock = handle;
    return true;
  }
  if (PanStricmp(name, "BYLAYER") == 0 || (!null_handle(bylayer) && same_handle(handle, bylayer))) {
    bylayer = handle;
    return true;
  }
  return false;
}

bool read_mlinestyle_fields(BitCursor& c, MlineStyleRecord& rec) {
  c.read_text(rec.name, kNameSize);
  c.read_text(rec.description, kNameSize);
  rec.flags = c.read_bitshort();
  const int16_t fill = c.read_bitshort();
  rec.fill_colour = fill == 256 ? -1 : fill == 0 ? -2 : fill;
  rec.start_angle = c.read_bitdouble();
  rec.end_angle = c.read_bitdouble();
  const int lines = c.read_raw_char();
  if (!c.ok() || lines < 2 || lines > 16) return false;
  rec.line_count = static_cast<int16_t>(lines);
  for (int i = 0; i < lines; ++i) {
    rec.offsets[i] = c.read_bitdouble();
    const int16_t colour = c.read_bitshort();
    rec.colours[i] = colour == 256 ? -1 : colour == 0 ? -2 : colour;
    const int16_t ltype = c.read_bitshort();
    rec.linetypes[i] = ltype == 0x7FFF ? -1 : ltype == 0x7FFE ? -2 : ltype;
  }
  return c.ok();
}

std::string resolve_xref_path(const Dwg13Reader& r, const char* stored, const char* block_name) {
  std::string path = stored;
  if (dwg13_find_xref_file(r, path)) return path;
  char name[256] = {};
  PANsplitpath(block_name, nullptr, nullptr, name, nullptr);
  return std::string(name) + ".dwg";
}

std::string resolve_image_path(const Dwg13Reader& r, const char* stored) {
  std::string path = stored;
  dwg13_find_image_file(r, path);
  return path;
}

}  // namespace dwgacc::dwg13
