/*
 * Reads the fields that drawing entities have in common and stores them in the parse buffer that
 * r.ent() returns. There is one path for R13/R14 and one for R2000 and later, and each runs in two
 * steps. The begin function opens the frame's cursor on the object, steps over any graphics and
 * reads the leading common data. The caller can then read the fields of its own entity kind from
 * the same cursor before the end function jumps to the handle area and resolves owner, neighbours,
 * layer and linetype. The frame has to be kept between the two calls, because the mode or head
 * read at the beginning decides which handles are read at the end.
 */
#include "dwg13/common.h"

#include <cmath>

#include "baseio.h"

namespace dwgacc::dwg13 {
namespace {

int find_stored(const Dwg13Reader& r, int table, Handle64 h) {
  switch (table) {
    case kLayerTable:
      return find_layer_by_handle(r, h);
    case kLtypeTable: {
      const int i = find_ltype_by_handle(r, h);
      return i >= 0 && i < r.ltypes.count ? i : -1;
    }
    case kStyleTable:
      return find_style_by_handle(r, h);
    case kBlockTable:
      return find_block_by_handle(r, h);
    case kMlineStyleTable:
      return find_mlinestyle_by_handle(r, h);
    case kDimstyleTable:
      return find_dimstyle_by_handle(r, h);
    default:
      return -1;
  }
}

// An entry of the drawing, or one an edit in progress added.
int find_in_table(const Dwg13Reader& r, int table, Handle64 h) {
  const int stored = find_stored(r, table, h);
  // A stored entry wins over one made by the edit, so the edit view is asked only after the stored
  // tables have failed.
  return stored >= 0 || !r.edit_view ? stored : r.edit_view->made_entry(table, h);
}

// A handle reference with its code kept in the high four bits of a byte.
Handle64 read_coded_handle(BitCursor& c, uint8_t& code) {
  uint8_t raw = 0;
  const Handle64 h = c.read_handle(&raw);
  // Code 4 is kept as 0x40, the form that dwg15_find_entity_links also writes.
  code = static_cast<uint8_t>(raw << 4);
  return h;
}

// Resolves the first handle as a layer (layer 0 when it does not resolve).
void read_layer_ref(Dwg13Reader& r, BitCursor& c) {
  int16_t index = -1;
  // A limit of 1 bit lets exactly one handle be tried, since even the shortest handle takes more
  // than that.
  const int bits = dwg13_read_handle_ref(r, &index, c, 1, kLayerTable);
  // Entries made by an edit count towards the bound, because find_in_table may return their
  // indexes as well.
  const int layers = r.layers.count + (r.edit_view ? r.edit_view->made_entries(kLayerTable) : 0);
  if (bits > 0 && index >= 0 && index < layers) {
    r.ent().layer_index = index;
    c.skip(bits);
  } else {
    // The handle is still consumed when it does not resolve; otherwise every handle after it would
    // be read one place too early.
    c.read_handle();
    r.ent().layer_index = 0;
  }
}

// Resolves the first handle as a linetype (-1 when it does not resolve).
void read_ltype_ref(Dwg13Reader& r, BitCursor& c) {
  int16_t index = -1;
  const int bits = dwg13_read_handle_ref(r, &index, c, 1, kLtypeTable);
  // The test is on the bit count, not the index: -1 (by layer) and -2 (by block) are valid results
  // here and come with a positive count.
  if (bits > 0) {
    r.ent().linetype_index = index;
    c.skip(bits);
  } else {
    c.read_handle();
    r.ent().linetype_index = -1;
  }
}

// Steps over the graphic data behind the graphic-present flag. A size the
// object cannot hold leaves the cursor overrun.
bool skip_graphics(BitCursor& c, const ObjectData& data) {
  if (!c.read_bit()) return c.ok();
  const int32_t size = c.read_raw_long();
  if (!c.ok() || size < 0 || size >= data.remaining) {
    c.overrun = true;
    return false;
  }
  // The size is in bytes, so 10 bytes of graphics move the cursor by 80 bits.
  c.seek_file_bit(c.file_bit() + int64_t{size} * 8);
  return c.ok();
}

}  // namespace

// Looks for the first handle with code 5 that resolves in the table, stepping over null handles,
// other codes and unknown handles while less than limit bits are used. The result counts the bits
// from the start through the matching handle, so the caller can skip them: a first handle with two
// value bytes gives 8 + 16 = 24. It is -1 when nothing matches; an overrun then stays on the copy
// and does not mark the caller's cursor.
int dwg13_read_handle_ref(const Dwg13Reader& r, int16_t* index, const BitCursor& at,
                          int64_t limit, int table) {
  if (index) *index = -1;
  // A copy that never refills, so the caller's window stays as it is.
  BitCursor c = at;
  c.context = nullptr;
  const int64_t start = c.file_bit();
  while (c.file_bit() - start < limit) {
    uint8_t code = 0;
    const Handle64 h = c.read_handle(&code);
    if (!c.ok()) break;
    if (code != 5 || null_handle(h)) continue;
    int found = -1;
    if (table == kLtypeTable && same_handle(h, r.handles.bylayer_ltype))
      found = -1;
    else if (table == kLtypeTable && same_handle(h, r.handles.byblock_ltype))
      found = -2;
    else if ((found = find_in_table(r, table, h)) < 0)
      continue;
    if (index) *index = static_cast<int16_t>(found);
    return static_cast<int>(c.file_bit() - start);
  }
  return -1;
}

// Sets the entity's linetype from its layer's record, falling back to linetype 0 when the handle
// does not resolve. Only a layer index outside the stored records gives 0, and the buffer is then
// left alone.
int dwg13_layer_ltype_index(Dwg13Reader& r, int layer) {
  if (layer < 0 || layer >= r.layers.count || layer >= static_cast<int>(r.layers.records.size()))
    return 0;
  const int i = find_ltype_by_handle(r, r.layers.records[static_cast<size_t>(layer)].ltype);
  r.ent().linetype_index = static_cast<int16_t>(i >= 0 && i < r.ltypes.count ? i : 0);
  return 1;
}

// --- R2000 and later ----------------------------------------------------------

int dwg15_read_entity_mode(BitCursor& c, EntityMode& m) {
  const int64_t start = c.file_bit();
  m.mode = c.read_bits2();
  m.reactors = c.read_bitshort();
  // The bit is inverted: a set bit means no link handles follow.
  m.links = c.read_bit() ? 0 : 1;
  return static_cast<int>(c.file_bit() - start);
}

int dwg15_read_common_entity_data(Dwg13Reader& r, BitCursor& c, EntityMode& m) {
  EntityParseBuffer& e = r.ent();
  const int64_t start = c.file_bit();
  m.colour_handle = 0;
  const int64_t before = c.file_bit();
  const int16_t n = c.read_bitshort();
  if (!r.is_r2004 && !r.is_r2007) {
    // Before R2004 the buffer receives the colour number itself, with 256 turned into -1, 0 into
    // -2 and numbers outside -3 to 256 into -1. The later branch stores RGB values for numbered
    // colours and records the number in colour_index.
    e.colour = n == 256 ? -1 : n == 0 ? -2 : (n < -3 || n > 256) ? -1 : n;
  } else {
    const uint16_t u = static_cast<uint16_t>(n);
    // 18 bits means code 00, a whole 16-bit value; the shorter codes give at most 256 and have no
    // room for flags.
    const bool full = c.file_bit() - before == 18;
    // Both top bits have to be tested before 0x8000 alone, which would match too. 0xC007 gives
    // index 7 and makes the handle reader consume one more handle.
    if (full && (u & 0xC000) == 0xC000) {
      m.colour_handle = 1;
      const int index = u & 0xFF;
      e.colour = index == 0 ? -2 : static_cast<int32_t>(GetAcadRGBColor(index));
      e.colour_kind = index == 0 ? CE_COLOR_BYBLOCK : CE_COLOR_INDEX;
      e.colour_index = static_cast<int16_t>(index);
    } else if (full && (u & 0x8000)) {
      const uint32_t v = static_cast<uint32_t>(c.read_bitlong());
      // Swaps the first and third bytes and drops the top one: 0x112233 becomes 0x332211.
      e.colour = static_cast<int32_t>(((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF));
      e.colour_kind = CE_COLOR_TRUE;
      e.colour_index = static_cast<int16_t>(u & 0xFF);
    } else {
      // Bit 0x2000 of the full form announces a transparency value; the
      // colour number is then in the low nine bits.
      const int index = full && (u & 0x2000) ? u & 0x1FF : u;
      e.colour = index == 256 ? -1 : index == 0 ? -2 : static_cast<int32_t>(GetAcadRGBColor(index & 0xFF));
      e.colour_kind = index == 256 ? CE_COLOR_BYLAYER : index == 0 ? CE_COLOR_BYBLOCK : CE_COLOR_INDEX;
      e.colour_index = static_cast<int16_t>(index == 256 ? 256 : index & 0xFF);
    }
    // Follows the colour value when there is one, and has to be consumed for the linetype scale to
    // be read from the right bit.
    if (full && (u & 0x2000)) c.read_bitlong();  // transparency
  }
  const double scale = c.read_bitdouble();
  e.linetype_scale = std::fabs(scale) < 1e-12 ? 1.0 : scale;
  m.ltype_flags = c.read_bits2();
  const uint8_t plot = c.read_bits2();
  m.plot_flags = plot == 3 ? 3 : plot == 2 ? 1 : 0;
  if (r.is_r2007) c.skip(10);
  e.invisible = c.read_bitshort() == 1 ? 1 : 0;
  const uint8_t weight = c.read_raw_char();
  // Values above 31 are replaced by 29.
  e.lineweight = weight > 31 ? 29 : weight;
  return static_cast<int>(c.file_bit() - start);
}

// Derives the previous and next entity from the position of this object's handle in its owner's
// list; R2004 and later entities are read without stored neighbour handles. Mode 0 searches the
// first block_entry_count blocks, mode 1 also the two slots behind them, and other modes only the
// slot at block_entry_count. The first and last in a list get a null handle on the open side. When
// no list holds the object, the link fields stay as they were.
void dwg15_find_entity_links(Dwg13Reader& r, uint8_t mode) {
  EntityParseBuffer& e = r.ent();
  const Handle64 own = r.head.object_handle;
  // Keeps the extra slots within the records that exist, since i indexes them directly.
  const int32_t total =
      std::min<int32_t>(r.block_entry_count + 2, static_cast<int32_t>(r.blocks.records.size()));
  int32_t first = 0, last = 0;
  if (mode == 0) {
    last = std::min(r.block_entry_count, total);
  } else if (mode == 1) {
    last = total;
  } else {
    first = r.block_entry_count;
    last = first + 1;
    if (first < 0 || first >= total) return;
  }
  for (int32_t i = first; i < last; ++i) {
    const BlockRecord& b = r.blocks.records[static_cast<size_t>(i)];
    if (PanStricmp(b.name, "*Model_Space") == 0 && mode != 2) continue;
    if (mode == 1 && null_handle(b.handle)) continue;
    for (size_t j = 0; j < b.owned.size(); ++j) {
      if (!same_handle(b.owned[j], own)) continue;
      e.prev_handle_code = 0x40;
      e.prev_entity_handle = j > 0 ? b.owned[j - 1] : Handle64{};
      e.next_handle_code = 0x40;
      e.next_entity_handle = j + 1 < b.owned.size() ? b.owned[j + 1] : Handle64{};
      return;
    }
  }
  // An attribute or vertex of the INSERT or POLYLINE read last: the last
  // one leads on, through its owner, to the SEQEND.
  const std::vector<Handle64>& owned = r.owned_handles;
  for (size_t j = 0; j < owned.size(); ++j) {
    if (!same_handle(owned[j], own)) continue;
    e.prev_handle_code = e.next_handle_code = 0x40;
    e.prev_entity_handle = j > 0 ? owned[j - 1] : Handle64{};
    e.next_entity_handle = j + 1 < owned.size() ? owned[j + 1] : Handle64{};
    return;
  }
}

// The handles carry no labels, so each one present must be read in this order, even if its value
// is dropped.
int dwg15_read_common_entity_handles(Dwg13Reader& r, BitCursor& c, const EntityMode& m) {
  EntityParseBuffer& e = r.ent();
  const int64_t start = c.file_bit();
  if (m.mode == 1) e.in_paper_space = 1;
  if (m.mode == 0) e.owner_handle = read_coded_handle(c, e.owner_handle_code);
  const bool r2004 = r.is_r2004 || r.is_r2007;
  if (r2004) dwg15_find_entity_links(r, m.mode);
  // Stopping on an overrun keeps a large false count from looping on after the data has ended.
  for (int i = 0; i < m.reactors && c.ok(); ++i) c.read_handle();
  if (!r2004) {
    c.read_handle();  // extension dictionary
    if (m.links) {
      e.prev_entity_handle = read_coded_handle(c, e.prev_handle_code);
      e.next_entity_handle = read_coded_handle(c, e.next_handle_code);
    }
  } else {
    // Here the bit announces one further handle, which is dropped, instead of the two neighbours
    // of the older form.
    if (m.links) c.read_handle();
    if (m.colour_handle) c.read_handle();
  }
  read_layer_ref(r, c);
  switch (m.ltype_flags) {
    case 3:
      read_ltype_ref(r, c);
      break;
    case 2: {
      const int i = find_ltype_by_handle(r, r.handles.continuous_ltype);
      e.linetype_index = static_cast<int16_t>(i >= 0 && i < r.ltypes.count ? i : -1);
      break;
    }
    case 1:
      e.linetype_index = -2;
      break;
    default:
      e.linetype_index = -1;
      break;
  }
  if (m.plot_flags == 3) c.read_handle();
  e.plotstyle_index = m.plot_flags == 1 ? -2 : -1;
  return static_cast<int>(c.file_bit() - start);
}

bool begin_entity15(Dwg13Reader& r, const ObjectData& data, uint8_t kind, EntityFrame15& f) {
  if (!f.oc.open(r.window, data)) return false;
  r.ent().entity_kind = kind;
  BitCursor& c = f.oc.c;
  if (!skip_graphics(c, data)) return false;
  dwg15_read_entity_mode(c, f.mode);
  dwg15_read_common_entity_data(r, c, f.mode);
  // A negative reactor count fails the entity here, before the handle loop could silently treat it
  // as none.
  if (f.mode.reactors < 0) c.overrun = true;
  return c.ok();
}

bool end_entity15(Dwg13Reader& r, const ObjectData& data, EntityFrame15& f) {
  BitCursor& c = f.oc.c;
  // Seeking to the given address makes the handles independent of how many bits the entity's own
  // fields used.
  c.seek_file_bit(data.handle_bit());
  dwg15_read_common_entity_handles(r, c, f.mode);
  return c.ok();
}

// --- R13 and R14 ---------------------------------------------------------------

int CommonEntityHead::reactors() const {
  if (!long_form()) return 0;
  int n = 0;
  for (int i = 6; i < 12; ++i) n = n * 2 + bits[i];
  return n;
}

int bits_copy_head(CommonEntityHead& head, BitCursor& c) {
  head = {};
  for (int i = 0; i < 6; ++i) head.bits[i] = c.read_bit();
  head.count = 6;
  // Bit 3 selects the long head, so eight more bits must be taken before the colour that follows.
  if (head.bits[3]) {
    for (int i = 6; i < 14; ++i) head.bits[i] = c.read_bit();
    head.count = 14;
  }
  return head.count;
}

void dwg13_read_common_prefix(Dwg13Reader& r, BitCursor& c) {
  EntityParseBuffer& e = r.ent();
  const int16_t colour = c.read_bitshort();
  e.colour = colour == 256 ? -1 : colour == 0 ? -2 : colour;
  e.linetype_scale = c.read_bitdouble();
  e.invisible = c.read_bitshort() == 1 ? 1 : 0;
}

int dwg13_read_common_entity_data(Dwg13Reader& r, const CommonEntityHead& head, BitCursor& c) {
  EntityParseBuffer& e = r.ent();
  const int64_t start = c.file_bit();
  if (head.mode() == 1) e.in_paper_space = 1;
  if (head.mode() == 0) e.owner_handle = read_coded_handle(c, e.owner_handle_code);
  for (int i = 0; i < head.reactors() && c.ok(); ++i) c.read_handle();
  c.read_handle();  // extension dictionary
  read_layer_ref(r, c);
  // A clear flag means that a linetype handle is present; a set one means by layer, and no handle
  // is read.
  if (!head.ltype_flag())
    read_ltype_ref(r, c);
  else
    e.linetype_index = -1;
  if (!head.no_links()) {
    e.prev_entity_handle = read_coded_handle(c, e.prev_handle_code);
    e.next_entity_handle = read_coded_handle(c, e.next_handle_code);
  }
  return static_cast<int>(c.file_bit() - start);
}

int dwg13_read_handle_group(Dwg13Reader& r, BitCursor& c, bool four) {
  EntityParseBuffer& e = r.ent();
  const int64_t start = c.file_bit();
  e.first_owned_handle = c.read_handle();
  e.last_owned_handle = c.read_handle();
  e.seqend_handle = c.read_handle();
  if (four) e.endblk_handle = c.read_handle();
  return static_cast<int>(c.file_bit() - start);
}

bool begin_entity13(Dwg13Reader& r, const ObjectData& data, uint8_t kind, EntityFrame13& f) {
  // The graphic-present flag lies 4 bits before the position the head
  // reader gives.
  const int64_t start = data.position * 8 + data.bit - 4;
  if (start < 0) return false;
  // With position 100 and bit 2, start is 802 - 4 = 798, which is byte 99, bit 6; the remaining
  // size then grows by the one byte stepped back.
  const int64_t position = start / 8;
  if (!f.oc.open(r.window, position, data.remaining + (data.position - position),
                 static_cast<int>(start % 8)))
    return false;
  r.ent().entity_kind = kind;
  BitCursor& c = f.oc.c;
  if (!skip_graphics(c, data)) return false;
  // The stored value is a bit offset from data_start: 300 with data_start 50 gives 400 + 300 =
  // 700. The unsigned cast keeps a value with its top bit set from becoming a negative offset.
  f.handle_bit = data.data_start * 8 + static_cast<uint32_t>(c.read_raw_long());
  bits_copy_head(f.head, c);
  dwg13_read_common_prefix(r, c);
  return c.ok();
}

bool end_entity13(Dwg13Reader& r, EntityFrame13& f) {
  BitCursor& c = f.oc.c;
  c.seek_file_bit(f.handle_bit);
  dwg13_read_common_entity_data(r, f.head, c);
  return c.ok();
}

}  // namespace dwgacc::dwg13
