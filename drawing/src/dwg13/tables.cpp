/*
 * Fills the reader's record tables from the control objects, entries and dictionaries of a DWG
 * drawing, found through the object map. TablePass::run sets the order: a control object or
 * dictionary lists entry handles in a table's records, then the entries are read and stored from
 * the front of those same records, counted by decoded. Reading one object means choosing a decoder
 * by object type. finish comes last, because it replaces the listed counts with the decoded ones.
 * The field readers take values from a bit cursor in stored order, so no read may be moved or
 * dropped, even where its value is unused.
 */
#include "dwg13/tables.h"

#include <algorithm>
#include <cstring>

#include "baseio.h"
#include "dwg13/objects.h"

namespace dwgacc::dwg13 {

// The offset changes only on success; after a 0 the caller still holds the object's start. The
// head is left in r.head, where the type and handle are taken from before a decoder runs.
int read_table_object(Dwg13Reader& r, int64_t& offset, HeadReader head_reader,
                      const TableDecoders& d) {
  if (offset <= 0 || offset >= r.object_data_end) return 0;
  const int bits = head_reader(r, offset, r.head);
  if (bits < 0) return 0;
  const ObjectData data = object_data_after_head(r.head, offset, bits);
  if (!object_fits(r, data)) return 0;
  const int type = r.head.object_type;
  const Handle64 handle = r.head.object_handle;
  int ok = 1;
  // The kind is set before the decoder runs, so it is already in the current entity while the
  // fields are read.
  auto entry = [&](TableDecoder decoder) {
    r.ent().entity_kind = static_cast<uint8_t>(table_object_kind(r, type));
    ok = decoder(r, handle, data);
  };
  auto control = [&](Control kind) {
    r.ent().entity_kind = static_cast<uint8_t>(table_object_kind(r, type));
    ok = d.control(r, data, kind);
  };
  switch (type) {
    case kDictionary: entry(d.dictionary); break;
    case kBlockControl: control(Control::kBlock); break;
    case kBlockHeader: entry(d.block_header); break;
    case kLayerControl: control(Control::kLayer); break;
    case kLayer: entry(d.layer); break;
    case kStyleControl: control(Control::kStyle); break;
    case kStyle: entry(d.style); break;
    case kLtypeControl: control(Control::kLtype); break;
    case kLtype: entry(d.ltype); break;
    case kViewControl: control(Control::kView); break;
    case kView: entry(d.view); break;
    case kUcsControl: control(Control::kUcs); break;
    case kUcs: entry(d.ucs); break;
    case kVportControl: control(Control::kVport); break;
    case kVport: entry(d.vport); break;
    case kAppidControl: control(Control::kAppid); break;
    case kAppid: entry(d.appid); break;
    case kDimstyleControl: control(Control::kDimstyle); break;
    case kDimstyle: entry(d.dimstyle); break;
    case kVpEntHdrControl: control(Control::kVpEntHdr); break;
    case kVpEntHdr: entry(d.vp_ent_hdr); break;
    case kGroup: entry(d.group); break;
    case kMlineStyle: entry(d.mlinestyle); break;
    default:
      // These two types have no fixed number: r.classes holds it, and 0 there means none, so it is
      // tested before the comparison. With a null decoder ok stays 1 and the object is stepped
      // over.
      if (r.classes.imagedef && type == r.classes.imagedef && d.imagedef)
        entry(d.imagedef);
      else if (r.classes.layout && type == r.classes.layout && d.layout)
        entry(d.layout);
      break;
  }
  if (!ok) return 0;
  // The end comes from the object's size, not from where the decoder stopped, so fields a decoder
  // leaves unread do no harm to the next offset.
  offset = data.position + data.remaining;
  return 1;
}

int TablePass::run() {
  // A reference, not a copy: handles that a decoder stores while the pass runs, such as those from
  // the named-object dictionary, are seen by the later steps.
  const TableHandles& t = r_.handles;
  if (!read_blocks()) return 0;
  if (!read_table(t.layer_control, r_.layers)) return 0;
  if (!read_table(t.style_control, r_.styles)) return 0;
  if (!read_table(t.ltype_control, r_.ltypes)) return 0;
  if (!read_table(t.view_control, r_.views)) return 0;
  if (!read_table(t.ucs_control, r_.ucs)) return 0;
  if (!read_table(t.vport_control, r_.vports)) return 0;
  if (!read_table(t.appid_control, r_.appids)) return 0;
  if (!read_table(t.dimstyle_control, r_.dimstyles)) return 0;
  if (!read_vp_ent_hdrs()) return 0;
  if (!read_object(t.named_object_dictionary)) return 0;
  // The group and multiline style dictionaries are required, since read_object fails on a null
  // handle. The image and layout dictionaries below are optional and are tested for null first.
  if (!read_object(t.group_dictionary) || !read_entries(r_.groups)) return 0;
  if (!read_object(t.mlinestyle_dictionary) || !read_entries(r_.mlinestyles)) return 0;
  // The named-object dictionary gives the image and layout dictionaries.
  if (!null_handle(t.image_dictionary) &&
      (!read_object(t.image_dictionary) || !read_entries(r_.image_defs)))
    return 0;
  if (!null_handle(t.layout_dictionary) &&
      (!read_object(t.layout_dictionary) || !read_entries(r_.layouts)))
    return 0;
  return finish() ? 1 : 0;
}

bool TablePass::read_object(Handle64 handle) {
  if (null_handle(handle)) return false;
  int64_t offset = r_.object_map.lookup(handle);
  return offset > 0 && read_(r_, offset) != 0;
}

// More lenient than read_object: a null or unmapped handle counts as success and leaves decoded as
// it was, so the next entry read takes the slot and the records stay without gaps.
bool TablePass::read_entry(Handle64 handle) {
  if (null_handle(handle)) return true;
  int64_t offset = r_.object_map.lookup(handle);
  if (offset <= 0) return true;
  return read_(r_, offset) != 0;
}

bool TablePass::read_blocks() {
  if (!read_object(r_.handles.block_control)) return false;
  // Sized for every allocated record and indexed like the block records; finish cuts it to the
  // number decoded.
  r_.block_list.assign(r_.blocks.records.size(), BlockListEntry{});
  r_.blocks.decoded = 0;
  const int32_t n = std::min<int32_t>(r_.blocks.count, static_cast<int32_t>(r_.blocks.records.size()));
  for (int32_t i = 0; i < n; ++i) {
    // Handles are taken from slot i while entries are stored at slot decoded. This works as long
    // as an entry stores at most one record, so that decoded never passes i and no unread handle
    // is overwritten.
    const int32_t before = r_.blocks.decoded;
    if (!read_entry(r_.blocks.records[static_cast<size_t>(i)].handle)) return false;
    // Nothing was stored for this handle. If the entry at i = 3 is passed over, the one at i = 4
    // lands in slot 3, which is why before, not i, indexes both lists.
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
  // Loops over a copy, so a decoder that changes the reader's list cannot invalidate the
  // iteration.
  const std::vector<Handle64> handles = r_.vp_ent_hdr_handles;
  for (const Handle64& h : handles)
    if (!read_entry(h)) return false;
  return true;
}

bool TablePass::finish() {
  // With 10 headers decoded the entry count is 8 while block_list keeps 10 elements, so the space
  // blocks stay reachable there though the count leaves them out.
  r_.block_entry_count = std::max(r_.blocks.decoded - 2, 0);
  r_.blocks.count = r_.block_entry_count;
  r_.block_list.resize(static_cast<size_t>(std::max(r_.blocks.decoded, 0)));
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
  return r_.blocks.decoded >= 2;
}

// Type numbers have gaps (54, 55, 58 and 59) that the kinds do not, hence one base for each run:
// kLayer 51 gives 41, kLtype 57 gives 45, kView 61 gives 47 and kMlineStyle 73 gives 59.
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

// Reads a list of handles and packs the wanted ones at the front of the records. The table must
// already have at least capacity records, as nothing here allocates.
template <class Record>
bool keep_handles(Dwg13Reader& r, BitCursor& c, RecordTable<Record>& table, int32_t handles,
                  Handle64 skip_a, Handle64 skip_b, int32_t capacity, bool known_only) {
  int32_t kept = 0;
  for (int32_t i = 0; i < handles && c.ok(); ++i) {
    const Handle64 h = c.read_handle();
    if (null_handle(h) || same_handle(h, skip_a) || same_handle(h, skip_b)) continue;
    // Goes on reading instead of stopping, so that the cursor ends behind the whole list: of 40
    // viewport handles 32 are kept and the other 8 are still consumed.
    if (kept >= capacity) continue;
    int32_t offset = 0;
    if (known_only && (offset = r.object_map.lookup(h)) <= 0) continue;
    Record& rec = table.records[static_cast<size_t>(kept++)];
    rec.handle = h;
    if (known_only) rec.offset = offset;
  }
  // From here count is the number of handles listed; resetting decoded lets the entries fill the
  // records from the start.
  table.count = kept;
  table.decoded = 0;
  return c.ok();
}

// For tables without special entries. A count of 0 is refused unless allow_empty is set, which
// only the layer table leaves off.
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
      // The stored list includes the two space blocks, so count + 2 handles are read, those two
      // are skipped wherever they stand, and at most count are kept.
      if (!keep_handles(r, c, r.blocks, count + 2, t.model_space_block, t.paper_space_block,
                        count, false))
        return 0;
      const size_t kept = static_cast<size_t>(r.blocks.count);
      // With a count of 5 and both space blocks in the list, slots 0 to 4 hold the kept handles, 5
      // the model space, 6 the paper space, and the table count becomes 7.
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
      // The special linetypes are listed behind the others, so read_entries reaches them last. One
      // whose handle is still null is passed over there.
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
      // The table always gets its full size, whatever the count, because kMaxViewports is passed
      // as the capacity below.
      if (count < 0 || !r.vports.allocate(kMaxViewports)) return 0;
      return keep_handles(r, c, r.vports, count, {}, {}, kMaxViewports, r2000) ? 1 : 0;
    case Control::kVpEntHdr:
      if (count < 0) return 0;
      // These handles have no record table; null ones are stored too and passed over later by
      // read_entry.
      r.vp_ent_hdr_handles.clear();
      for (int32_t i = 0; i < count && c.ok(); ++i) r.vp_ent_hdr_handles.push_back(c.read_handle());
      return c.ok() ? 1 : 0;
  }
  return 0;
}

bool take_special_ltype(Dwg13Reader& r, const char* name, Handle64 handle) {
  // References into the reader's handles, so the assignments below update the drawing's own
  // values. The null tests keep an unset handle from matching a null one.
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

void read_vport_settings(BitCursor& c, VportRecord& v, bool render_mode) {
  const uint32_t mode = c.read_bits(4);
  // Bit 3 becomes 1, bit 2 stays in order as 2, bit 1 becomes 4, and bit 0 is inverted into 16. A
  // stored 1010 gives 1 + 4 + 16 = 21, and a stored 0 gives 16. The value 8 is left for UCSFOLLOW.
  v.view_mode = static_cast<uint8_t>(((mode >> 3) & 1) | ((mode >> 1) & 2) | ((mode << 1) & 4) |
                                     ((mode & 1) ? 0 : 16));
  if (render_mode) c.read_raw_char();
  read_vport_window_settings(c, v);
}

void read_vport_window_settings(BitCursor& c, VportRecord& v) {
  v.lower_left[0] = c.read_raw_double();
  v.lower_left[1] = c.read_raw_double();
  v.upper_right[0] = c.read_raw_double();
  v.upper_right[1] = c.read_raw_double();
  // Adds to view_mode, so the caller must have set the other mode bits first.
  if (c.read_bit()) v.view_mode |= 8;
  v.circle_zoom = c.read_bitshort();
  v.fast_zoom = c.read_bit();
  // Two separate bits make one value from 0 to 3, the first bit counting 1 and the second 2.
  v.ucs_icon = static_cast<uint8_t>(c.read_bit() ? 1 : 0);
  if (c.read_bit()) v.ucs_icon |= 2;
  v.grid_on = c.read_bit();
  v.grid_spacing[0] = c.read_raw_double();
  v.grid_spacing[1] = c.read_raw_double();
  v.snap_on = c.read_bit();
  v.snap_style = c.read_bit();
  v.snap_isopair = c.read_bitshort();
  v.snap_rotation = c.read_bitdouble();
  v.snap_base[0] = c.read_raw_double();
  v.snap_base[1] = c.read_raw_double();
  v.snap_spacing[0] = c.read_raw_double();
  v.snap_spacing[1] = c.read_raw_double();
}

void read_plot_settings(BitCursor& c, LayoutRecord& l, bool r2004, bool texts) {
  if (texts) {
    c.read_text(l.page_setup, kNameSize);
    c.read_text(l.printer, kNameSize);
  }
  l.plot_layout_flags = c.read_bitshort();
  for (double& m : l.margins) m = c.read_bitdouble();
  l.paper_width = c.read_bitdouble();
  l.paper_height = c.read_bitdouble();
  if (texts) c.read_text(l.paper_size, kNameSize);
  l.plot_origin[0] = c.read_bitdouble();
  l.plot_origin[1] = c.read_bitdouble();
  l.paper_units = c.read_bitshort();
  l.plot_rotation = c.read_bitshort();
  l.plot_type = c.read_bitshort();
  l.window_min[0] = c.read_bitdouble();
  l.window_min[1] = c.read_bitdouble();
  l.window_max[0] = c.read_bitdouble();
  l.window_max[1] = c.read_bitdouble();
  // Depends on r2004 alone: this text is read here even when texts is false.
  if (!r2004) c.read_text(l.plot_view, kNameSize);
  l.real_world_units = c.read_bitdouble();
  l.drawing_units = c.read_bitdouble();
  if (texts) c.read_text(l.style_sheet, kNameSize);
  l.scale_type = c.read_bitshort();
  l.scale_factor = c.read_bitdouble();
  l.paper_image_origin[0] = c.read_bitdouble();
  l.paper_image_origin[1] = c.read_bitdouble();
  l.reserved = 0;
  // Read only to move the cursor to the field that follows the plot settings.
  if (r2004)
    for (int i = 0; i < 3; ++i) c.read_bitshort();
}

void read_layout_settings(BitCursor& c, LayoutRecord& l) {
  l.tab_order = c.read_bitshort();
  l.layout_flags = c.read_bitshort();
  l.ucs_origin = c.read_3bd();
  l.limmin.x = c.read_raw_double();
  l.limmin.y = c.read_raw_double();
  l.limmax.x = c.read_raw_double();
  l.limmax.y = c.read_raw_double();
  l.insbase = c.read_3bd();
  l.ucs_x_axis = c.read_3bd();
  l.ucs_y_axis = c.read_3bd();
  l.elevation = c.read_bitdouble();
  // The elevation is stored after the limits, so their z can be filled only now.
  l.limmin.z = l.limmax.z = l.elevation;
  l.ortho_type = c.read_bitshort();
  l.extmin = c.read_3bd();
  l.extmax = c.read_3bd();
}

void read_ltype_pattern(BitCursor& c, LtypeRecord& l) {
  c.read_text(l.description, kNameSize);
  read_ltype_dashes(c, l);
  // Has to follow the dashes, whose shape flags decide which of them take a text.
  read_ltype_texts(c, l, 256, 1);
}

void read_ltype_dashes(BitCursor& c, LtypeRecord& l) {
  l.pattern_length = c.read_bitdouble();
  l.alignment = c.read_raw_char();
  const int dashes = c.read_raw_char();
  // Holds the stored number, which can exceed kMaxDashes, so loops over the dashes must test both
  // limits.
  l.dash_count = static_cast<int16_t>(dashes);
  for (int i = 0; i < dashes && c.ok(); ++i) {
    DashRecord d;
    const double length = c.read_bitdouble();
    d.shape_code = c.read_bitshort();
    d.x_offset = c.read_raw_double();
    d.y_offset = c.read_raw_double();
    d.scale = c.read_bitdouble();
    d.rotation = c.read_bitdouble();
    d.shape_flags = c.read_bitshort();
    // Skipped only after all its fields are read, to keep the cursor in step for what follows the
    // dashes.
    if (i >= kMaxDashes) continue;
    l.dash_length[i] = length;
    // A dash with no shape flags keeps just its length and has no DashRecord, so users of dashes
    // must test for null.
    if (d.shape_flags != 0) l.dashes[static_cast<size_t>(i)] = std::make_unique<DashRecord>(d);
  }
}

void read_ltype_texts(BitCursor& c, LtypeRecord& l, int area_bytes, int char_bytes) {
  // Counts characters, not bytes: 512 bytes at 2 a character give 256 elements.
  std::vector<char> area(static_cast<size_t>(std::max(area_bytes / std::max(char_bytes, 1), 0)));
  for (char& ch : area) {
    ch = static_cast<char>(c.read_raw_char());
    for (int k = 1; k < char_bytes; ++k) c.read_raw_char();
  }
  size_t at = 0;
  for (int i = 0; i < kMaxDashes && i < l.dash_count; ++i) {
    auto& d = l.dashes[static_cast<size_t>(i)];
    if (!d || !(d->shape_flags & 2)) continue;
    size_t n = 0;
    while (at + n < area.size() && area[at + n]) ++n;
    std::memcpy(d->text, area.data() + at, std::min<size_t>(n, kNameSize));
    // Steps over the text and its terminator: for GAS, 0, HW, 0 the first text dash takes GAS, at
    // becomes 4, and the next takes HW. The limit keeps at inside the area, so once it is used up
    // the remaining dashes get empty texts.
    at = std::min(area.size(), at + n + 1);
  }
}

void read_dash_styles(BitCursor& c, LtypeRecord& l) {
  for (int i = 0; i < kMaxDashes && i < l.dash_count && c.ok(); ++i) {
    // Read for a dash without a record too, since the list has a handle for each dash and the next
    // one would otherwise be paired wrongly.
    const Handle64 style = c.read_handle();
    if (auto& d = l.dashes[static_cast<size_t>(i)]) d->style = style;
  }
}

bool read_mlinestyle_fields(BitCursor& c, MlineStyleRecord& rec) {
  c.read_text(rec.name, kNameSize);
  c.read_text(rec.description, kNameSize);
  rec.flags = c.read_bitshort();
  const int16_t fill = c.read_bitshort();
  // Colour 256 (BYLAYER) becomes -1 and 0 (BYBLOCK) becomes -2; other colours are kept. The lines
  // below use the same two codes for colours and linetypes.
  rec.fill_colour = fill == 256 ? -1 : fill == 0 ? -2 : fill;
  rec.start_angle = c.read_bitdouble();
  rec.end_angle = c.read_bitdouble();
  const int lines = c.read_raw_char();
  // Tested before the loop because lines bounds the writes into the per-line arrays. The name,
  // fill and angles are already in rec by then, so a caller must discard it on false.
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
  // The search works on path itself, so the result is what the search left there, not necessarily
  // the stored text.
  if (dwg13_find_xref_file(r, path)) return path;
  char name[256] = {};
  PANsplitpath(block_name, nullptr, nullptr, name, nullptr);
  return std::string(name) + ".dwg";
}

std::string resolve_image_path(const Dwg13Reader& r, const char* stored) {
  std::string path = stored;
  // The result is not used: a caller gets a path whether or not a file was found, and unlike
  // external references there is no substitute name.
  dwg13_find_image_file(r, path);
  return path;
}

}  // namespace dwgacc::dwg13
