// The symbol tables of R2004 and R2007 drawings: each read from its
// control object and then entry by entry from the objects section, into
// the same records the older readers fill.
//
// R2007 objects keep their texts behind their data fields; the entry
// decoders read them there, in the order each type gives.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "baseio.h"
#include "dwg13/header.h"
#include "dwg13/tables.h"
#include "dwg16/objects16.h"

namespace dwgacc::dwg13 {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// A table object: opened, its reactor count and no-extended-dictionary
// bit read.
struct Entry {
  Object16 o;
  int32_t reactors = 0;
  bool xdic = false;

  // Reads the two fields that stand in front of the type's own data. A negative reactor count is
  // refused here, and the dictionary bit is inverted: a zero bit means that the object has a
  // dictionary handle.
  bool open(Dwg13Reader& r, int64_t offset, int type) {
    if (!open_object16(r, offset, type, o)) return false;
    reactors = o.c().read_bitlong();
    xdic = o.c().read_bit() == 0;
    return o.c().ok() && reactors >= 0;
  }
  BitCursor& c() { return o.c(); }
  // The owner, reactor and dictionary handles: true when the owner is the
  // control object.
  bool owned_by(Handle64 control) {
    // Moves the cursor from the data to the handle references, so the decoder must have read all
    // its data fields and texts by now. Afterwards the cursor stands on the first handle that
    // belongs to the entry's own type.
    return same_handle(read_object_prefix_handles(o, reactors, xdic), control);
  }
};

// The name (R2004, in its place) and the entry flags (R2007: a BS).
void read_name_and_flags(Object16& o, char* name, int capacity, int kind, uint8_t& flags) {
  // In R2007 neither name nor flags is written: the short is dropped, and the caller has to read
  // the name later from the texts behind the data.
  BitCursor& c = o.c();
  if (o.r2007) {
    c.read_bitshort();
    return;
  }
  c.read_text(name, capacity);
  flags = c.read_entry_flags15(kind);
}

// --- Control objects ------------------------------------------------------------------

struct ControlForm {
  int type;
  // Whether the entry count is stored as a bit long or a bit short; the wrong choice would misread
  // the count and all that follows it.
  bool long_count;
  bool empty_fails;  // layers, linetypes and viewports need entries
};

// Reads the control object and places the handles of its entries, with
// their object offsets, in the table's records. The records the map does
// not know are passed over. skip_a and skip_b are handles left out.
template <class Record>
bool read_control(Dwg13Reader& r, Handle64 control, const ControlForm& form, RecordTable<Record>& table,
                  int32_t extra_handles, Handle64 skip_a = {}, Handle64 skip_b = {},
                  int32_t* count_out = nullptr) {
  Entry e;
  // Emptied before anything can fail, so a table whose control object is unreadable holds no
  // records of an earlier read.
  table.records.clear();
  table.count = table.decoded = 0;
  if (!e.open(r, r.object_map.lookup(control), form.type)) return false;
  Object16& o = e.o;
  BitCursor& c = e.c();
  int32_t count = form.long_count ? c.read_bitlong() : c.read_bitshort();
  // The dimension style control counts extra handles; they follow the
  // entries and are not needed.
  if (form.type == kDimstyleControl) c.read_raw_char();
  if (!c.ok() || count < 0 || (form.empty_fails && count <= 0)) return false;
  read_object_prefix_handles(o, e.reactors, e.xdic);
  // The stored count leaves out certain handles that are present in the list, such as those of the
  // two space blocks; the caller says how many.
  const int32_t handles = count + extra_handles;
  // Every handle takes a byte of the object and names an object of the
  // map: a count beyond either is corrupt.
  const int64_t bytes_left = (o.end * 8 - c.file_bit()) / 8;
  if (!c.ok() || handles > bytes_left ||
      handles > static_cast<int64_t>(r.object_map.entries().size()))
    return false;
  if (count_out) *count_out = count;
  // An empty table succeeds here, without allocating records or looking at the extra handles.
  if (count == 0) return true;
  table.allocate(count);
  for (int32_t i = 0; i < handles && c.ok(); ++i) {
    const Handle64 h = c.read_handle();
    if (null_handle(h) || same_handle(h, skip_a) || same_handle(h, skip_b)) continue;
    const int32_t offset = r.object_map.lookup(h);
    // Skipped handles do not advance decoded, so the records stay packed. With a count of 3 and 2
    // extra handles, five are read; if two are the skipped ones and one is not in the map, decoded
    // ends at 2. The size test keeps surplus handles from writing past the records.
    if (offset <= 0 || table.decoded >= static_cast<int32_t>(table.records.size())) continue;
    Record& rec = table.records[static_cast<size_t>(table.decoded++)];
    rec.handle = h;
    rec.offset = offset;
  }
  return c.ok();
}

template <class Record>
int decode_all(Dwg13Reader& r, RecordTable<Record>& table, int (*decoder)(Dwg13Reader&, int)) {
  // One entry that cannot be decoded fails the whole table, and through dwg16_read_tables the
  // whole drawing. Decoders get only an index, since read_control has already put handle and
  // offset in the record.
  for (int32_t i = 0; i < table.decoded; ++i)
    if (!decoder(r, i)) return 0;
  return 1;
}

// --- Entries ----------------------------------------------------------------------------

int read_layer(Dwg13Reader& r, int index) {
  LayerRecord& l = r.layers.records[static_cast<size_t>(index)];
  Entry e;
  if (!e.open(r, l.offset, kLayer)) return 0;
  Object16& o = e.o;
  BitCursor& c = e.c();
  read_name_and_flags(o, l.name, kNameSize, 0, l.flags);
  // Bits 0 to 4 are the state and bits 5 to 11 the lineweight: 0x03A2 gives state 2, a layer that
  // is off, and lineweight 29.
  const int16_t v = c.read_bitshort();
  l.state = static_cast<int16_t>(v & 0x1F);
  l.lineweight = static_cast<uint8_t>((v >> 5) & 0x7F);
  // As in older drawings: frozen 1, frozen in new viewports 2, locked 4; a
  // layer that is off keeps its colour negative.
  if (v & 1) l.flags |= 0x01;
  if (v & 4) l.flags |= 0x02;
  if (v & 8) l.flags |= 0x04;
  uint8_t names = 0;
  l.colour = dwg16_read_cmc_color(c, &names, &l.colour_kind, &l.colour_index);
  if (!o.r2007) dwg16_skip_color_names(c, names);
  // The R2007 texts follow in this order: the layer name, then the colour names if the flags
  // announced them.
  if (o.r2007) {
    c.read_text(l.name, kNameSize);
    dwg16_skip_color_names(c, names);
    o.end_strings();
  }
  // Only a positive colour can carry the sign. BYLAYER (-1) and BYBLOCK (-2) are negative already
  // and stay as they are, as does 0; for these the off bit is found in state alone.
  if ((v & 2) && l.colour > 0) l.colour = -l.colour;
  // An unnamed R2004 layer is named after its place in the table, such as Layer_3 for index 3.
  if (!o.r2007 && !l.name[0]) std::snprintf(l.name, sizeof(l.name), "Layer_%d", index);
  if (!e.owned_by(r.handles.layer_control)) return 0;
  // Two handles in R2004, three in R2007, stand before the linetype handle. Stepping over the
  // wrong number would store some other handle as the linetype.
  c.read_handle();
  c.read_handle();
  if (o.r2007) c.read_handle();
  l.ltype = c.read_handle();
  if (!c.ok()) return 0;
  // A linetype handle at or above the handle seed cannot belong to this drawing's objects, so the
  // layer is refused. The seed may have been set from the object map by
  // dwg16_read_handles_section.
  return handle_value(l.ltype) < handle_value(r.header.handle_seed) ? 1 : 0;
}

int read_ltype(Dwg13Reader& r, int index) {
  LtypeRecord& l = r.ltypes.records[static_cast<size_t>(index)];
  Entry e;
  if (!e.open(r, l.offset, kLtype)) return 0;
  Object16& o = e.o;
  BitCursor& c = e.c();
  // An empty name is the mark by which read_linetypes later drops the record. The comparison is
  // case-sensitive.
  auto special = [&] {
    if (std::strcmp(l.name, "BYBLOCK") != 0 && std::strcmp(l.name, "BYLAYER") != 0) return false;
    l.name[0] = 0;
    return true;
  };
  read_name_and_flags(o, l.name, kNameSize, 0, l.flags);
  if (!o.r2007) {
    // R2004 has the name already and can stop here with success; the rest of the object, its owner
    // included, is not looked at.
    if (special()) return 1;
    c.read_text(l.description, kNameSize);
  }
  read_ltype_dashes(c, l);
  if (!o.r2007) {
    read_ltype_texts(c, l, 256, 1);
  } else {
    // The R2007 text block is present only if some dash has bit 2 in its shape flags. Reading it
    // without such a dash would take the bits of the linetype name instead.
    bool texts = false;
    for (int i = 0; i < kMaxDashes && i < l.dash_count; ++i)
      if (l.dashes[static_cast<size_t>(i)] && (l.dashes[static_cast<size_t>(i)]->shape_flags & 2))
        texts = true;
    if (texts) read_ltype_texts(c, l, 512, 2);
    c.read_text(l.name, kNameSize);
    c.read_text(l.description, kNameSize);
    o.end_strings();
    // The name is known only now in R2007, so the test has to wait until the texts are read.
    if (special()) return 1;
  }
  if (!e.owned_by(r.handles.ltype_control)) return 0;
  c.read_handle();
  read_dash_styles(c, l);
  return c.ok() ? 1 : 0;
}

int read_style(Dwg13Reader& r, int index) {
  StyleRecord& s = r.styles.records[static_cast<size_t>(index)];
  Entry e;
  if (!e.open(r, s.offset, kStyle)) return 0;
  Object16& o = e.o;
  BitCursor& c = e.c();
  read_name_and_flags(o, s.name, 81, 0, s.flags);
  if (c.read_bit()) s.flags |= 1;
  if (c.read_bit()) s.flags |= 4;
  s.fixed_height = c.read_bitdouble();
  s.width_factor = c.read_bitdouble();
  s.oblique_angle = c.read_bitdouble();
  s.generation = c.read_raw_char();
  s.last_height = c.read_bitdouble();
  // The R2007 name is the first of the three texts; the two font names follow it. In R2004 the
  // name was read at the front, and the fonts come directly behind the last height.
  if (o.r2007) c.read_text(s.name, 81);
  char font[kPathBuffer] = {}, bigfont[kPathBuffer] = {};
  c.read_text(font, sizeof(font));
  c.read_text(bigfont, sizeof(bigfont));
  o.end_strings();
  s.font = font;
  s.bigfont = bigfont;
  const ObjectHeader head = o.head;
  if (!e.owned_by(r.handles.style_control)) return 0;
  c.read_handle();
  if (!c.ok()) return 0;
  // TrueType data that cannot be read leave the style without a face name.
  dwg16_read_style_truetype_data(r, index, head);
  return 1;
}

int read_view(Dwg13Reader& r, int index) {
  ViewRecord& v = r.views.records[static_cast<size_t>(index)];
  Entry e;
  if (!e.open(r, v.offset, kView)) return 0;
  Object16& o = e.o;
  BitCursor& c = e.c();
  read_name_and_flags(o, v.name, kNameSize, 0, v.flags);
  read_view_geometry(c, v);
  v.view_mode = static_cast<uint8_t>(c.read_bits(4));
  if (o.r2007) c.skip(57);
  c.read_raw_char();  // render mode
  v.paper_space = c.read_bit();
  // A set bit announces ten doubles and a short that the record does not keep. They still have to
  // be consumed, because in R2007 the name is read from behind them.
  if (c.read_bit()) {
    for (int i = 0; i < 10; ++i) c.read_bitdouble();
    c.read_bitshort();
  }
  if (o.r2007) {
    c.skip(1);
    c.read_text(v.name, kNameSize);
    o.end_strings();
  }
  return c.ok() ? 1 : 0;
}

// Reads the R2004 layout only: nothing here fetches the name from behind the data, and
// dwg16_read_tables calls it for R2004 drawings alone.
int read_ucs(Dwg13Reader& r, int index) {
  UcsRecord& u = r.ucs.records[static_cast<size_t>(index)];
  Entry e;
  if (!e.open(r, u.offset, kUcs)) return 0;
  Object16& o = e.o;
  BitCursor& c = e.c();
  read_name_and_flags(o, u.name, kNameSize, 0, u.flags);
  for (double& x : u.origin) x = c.read_bitdouble();
  for (double& x : u.x_axis) x = c.read_bitdouble();
  for (double& x : u.y_axis) x = c.read_bitdouble();
  return c.ok() ? 1 : 0;
}

int read_vport(Dwg13Reader& r, int index) {
  VportRecord& v = r.vports.records[static_cast<size_t>(index)];
  Entry e;
  if (!e.open(r, v.offset, kVport)) return 0;
  Object16& o = e.o;
  BitCursor& c = e.c();
  read_name_and_flags(o, v.name, kNameSize, 0, v.flags);
  read_view_geometry(c, v);
  // Brings a negative twist into the range from 0 by adding full turns: -1.0 becomes about 5.283.
  // The limit of 1000 turns keeps a huge negative value from looping on; it is still negative
  // afterwards and is refused below, as is a NaN, which never enters the loop.
  for (int i = 0; v.twist < 0 && i < 1000; ++i) v.twist += kTwoPi;
  if (v.twist < 0 || std::isnan(v.twist)) return 0;
  const uint32_t mode = c.read_bits(4);
  // The two kept bits change places: a stored 2 becomes 4 and a stored 4 becomes 2. The other two
  // bits are dropped.
  v.view_mode = static_cast<uint8_t>(((mode & 4) ? 2 : 0) | ((mode & 2) ? 4 : 0));
  c.read_raw_char();  // render mode
  if (o.r2007) {
    c.skip(7);
    c.read_3bd();
    c.skip(44);
  }
  read_vport_window_settings(c, v);
  // UCSFOLLOW and the second icon bit are not kept.
  v.view_mode &= 6;
  v.ucs_icon &= 1;
  // Everything from here to the name is stepped over, but its exact length matters, since the
  // R2007 name is read from where the cursor ends up.
  c.skip(2);
  for (int i = 0; i < 10; ++i) c.read_bitdouble();
  c.read_bitshort();
  if (o.r2007) {
    c.read_bitshort();
    c.read_bitshort();
    c.read_text(v.name, kNameSize);
    o.end_strings();
  }
  return c.ok() ? 1 : 0;
}

int read_appid(Dwg13Reader& r, int index) {
  AppidRecord& a = r.appids.records[static_cast<size_t>(index)];
  Entry e;
  if (!e.open(r, a.offset, kAppid)) return 0;
  Object16& o = e.o;
  BitCursor& c = e.c();
  if (o.r2007) {
    c.skip(10);
    c.read_text(a.name, kNameSize);
    o.end_strings();
  } else {
    c.read_text(a.name, kNameSize);
    a.flags = c.read_entry_flags15(0);
    c.read_raw_char();
  }
  if (!e.owned_by(r.handles.appid_control)) return 0;
  c.read_handle();
  if (!c.ok()) return 0;
  Dwg16State& s = state16(r);
  // Keeps the handles of these two applications in the state. The names compare without regard to
  // case, and if a name occurs twice the later entry wins.
  if (PanStricmp(a.name, "ACAD") == 0) s.acad_appid = a.handle;
  if (PanStricmp(a.name, "PE_URL") == 0) s.pe_url_appid = a.handle;
  return 1;
}

int read_dimstyle(Dwg13Reader& r, int index) {
  DimstyleRecord& ds = r.dimstyles.records[static_cast<size_t>(index)];
  Entry e;
  if (!e.open(r, ds.offset, kDimstyle)) return 0;
  Object16& o = e.o;
  BitCursor& c = e.c();
  DimVars& d = ds.dim;
  read_name_and_flags(o, ds.name, kNameSize, 0, ds.flags);
  if (!o.r2007) {
    c.read_text(d.dimpost, kNameSize);
    c.read_text(d.dimapost, kNameSize);
  }
  uint8_t names[4] = {};
  // In R2004 the colour names stand right behind each colour, so the same cursor reads them at
  // once. In R2007 only the flags are gathered here, and the names are read below, after the three
  // texts.
  dwg16_read_dimvars(c, o.r2007 ? nullptr : &c, d, o.r2007, names);
  d.dimlwd = c.read_bitshort();
  d.dimlwe = c.read_bitshort();
  c.skip(1);
  if (o.r2007) {
    c.read_text(ds.name, kNameSize);
    c.read_text(d.dimpost, kNameSize);
    c.read_text(d.dimapost, kNameSize);
    // Goes through the four colours in the order in which dwg16_read_dimvars fills the flags; an
    // entry left at 0 reads nothing.
    for (uint8_t n : names) dwg16_skip_color_names(c, n);
    o.end_strings();
  }
  if (!e.owned_by(r.handles.dimstyle_control)) return 0;
  // The first handle is dropped; the five after it are identified by position alone, so their
  // order must not change.
  c.read_handle();
  ds.dimtxsty = c.read_handle();
  ds.dimldrblk = c.read_handle();
  ds.dimblk = c.read_handle();
  ds.dimblk1 = c.read_handle();
  ds.dimblk2 = c.read_handle();
  return c.ok() ? 1 : 0;
}

int read_block_header(Dwg13Reader& r, int index) {
  BlockRecord& b = r.blocks.records[static_cast<size_t>(index)];
  Dwg16State& s = state16(r);
  Entry entry;
  if (!entry.open(r, b.offset, kBlockHeader)) return 0;
  Object16& o = entry.o;
  BitCursor& c = entry.c();
  b.header_offset = b.offset;
  if (o.r2007) {
    c.skip(2);
    if (c.read_bit()) b.flags |= 1;
    if (c.read_bit()) b.flags |= 2;
    if (c.read_bit()) b.flags |= 4;
  } else {
    c.read_text(b.name, kNameSize);
    b.flags = c.read_entry_flags15(2);
  }
  // Bit 4 marks an external reference in both formats. It decides below whether an owned count is
  // present and which handles delimit the block.
  const bool xref = (b.flags & 4) != 0;
  b.overlaid = c.read_bit();
  c.read_bit();
  int32_t owned = 0;
  // An external reference stores no count of owned entities, so reading one would shift every
  // later field. A negative count is taken as 0.
  if (!xref) owned = std::max(c.read_bitlong(), 0);
  b.base = c.read_3bd();
  char path[kPathBuffer] = {};
  if (!o.r2007) c.read_text(path, sizeof(path));
  int32_t inserts = 0;
  // Each nonzero byte stands for one insert handle to come, and a zero byte ends the run: 1, 1, 0
  // gives two inserts. The position test stops a run that leaves the object.
  while (c.ok() && c.read_raw_char() != 0) {
    ++inserts;
    if (c.file_bit() > o.end * 8) return 0;
  }
  if (!o.r2007) c.read_text(nullptr, 0);  // description
  const int32_t preview = c.read_bitlong();
  // The preview length is in bytes. Holding it to what is left of the object also keeps the
  // multiplication by 8 below within range.
  if (!c.ok() || preview < 0 || preview > (o.end * 8 - c.file_bit()) / 8) return 0;
  c.skip(preview * 8);
  if (o.r2007) {
    c.read_bitshort();
    c.skip(9);
    c.read_text(b.name, kNameSize);
    c.read_text(path, sizeof(path));
    c.read_text(nullptr, 0);
    o.end_strings();
  }
  if (!c.ok()) return 0;
  if (path[0]) b.xref_path = resolve_xref_path(r, path, b.name);

  // Passes false for the dictionary so that its handle is still unread, and can be kept, when the
  // owner has been checked.
  const Handle64 owner = read_object_prefix_handles(o, entry.reactors, false);
  if (!same_handle(owner, r.handles.block_control)) return 0;
  if (entry.xdic) {
    b.xdictionary = c.read_handle();
    if (PanStricmp(b.name, "*MODEL_SPACE") == 0) r.handles.model_space_xdictionary = b.xdictionary;
    else if (PanStrnicmp(b.name, "*PAPER_SPACE", 12) == 0) s.paper_space_xdictionary = b.xdictionary;
  }
  c.read_handle();
  b.block_entity = c.read_handle();
  // This parse buffer belongs to the reader, not to the block, so the handles of the previous
  // block are cleared before new ones are set.
  EntityParseBuffer& e = r.ent();
  e.first_owned_handle = b.block_entity;
  e.last_owned_handle = {};
  e.seqend_handle = {};
  const bool model = PanStricmp(b.name, "*Model_Space") == 0;
  // The prefix also matches names such as *Paper_Space0. As read_blocks puts the main paper space
  // last, its first entity is written after those of the others.
  const bool paper = PanStrnicmp(b.name, "*Paper_Space", 12) == 0;
  if (!xref && !b.overlaid) {
    // Each handle takes a byte: a count beyond the object is corrupt.
    if (owned > (o.end * 8 - c.file_bit()) / 8) return 0;
    b.owned.clear();
    for (int32_t i = 0; i < owned && c.ok(); ++i) b.owned.push_back(c.read_handle());
    const Handle64 first = b.owned.empty() ? Handle64{} : b.owned.front();
    if (model) {
      s.model_space_first_entity = first;
      s.model_space_record_index = index;
    } else if (paper) {
      s.paper_space_first_entity = first;
    }
    b.first_entity = first;
    // For an ordinary block last_owned_handle takes the first owned entity and seqend_handle the
    // last. With owned entities A, B and C the block list below gets A as first and C as last;
    // with A alone it gets A for both, and with none both stay null.
    if (b.owned.size() == 1) {
      e.last_owned_handle = e.seqend_handle = first;
    } else if (b.owned.size() > 1) {
      e.last_owned_handle = first;
      e.seqend_handle = b.owned.back();
    }
  }
  b.endblk_entity = c.read_handle();
  e.endblk_handle = b.endblk_entity;
  for (int32_t i = 0; i < inserts && c.ok(); ++i) {
    const Handle64 h = c.read_handle();
    if (i == 0 && xref) e.seqend_handle = h;
  }
  // A cursor already at the end of the object's data leaves no layout handle to read, so the block
  // is refused.
  if (c.file_bit() == (int64_t{o.head.data_start} + o.head.object_size) * 8) return 0;
  if (xref) {
    e.last_owned_handle = b.endblk_entity;
    e.endblk_handle = {};
  }
  BlockListEntry& list = r.block_list[static_cast<size_t>(index)];
  list.added = 0;
  list.changed = 0;
  // An external reference is delimited by its block and endblk entities instead of by owned
  // entities.
  list.first_entity = xref ? e.first_owned_handle : e.last_owned_handle;
  list.last_entity = xref ? e.last_owned_handle : e.seqend_handle;
  b.last_entity = list.last_entity;
  if (xref) b.first_entity = list.first_entity;
  c.read_handle();  // layout
  return c.ok() ? 1 : 0;
}

// --- Tables ------------------------------------------------------------------------------

int read_blocks(Dwg13Reader& r) {
  const TableHandles& t = r.handles;
  int32_t count = 0;
  if (!read_control(r, t.block_control, {kBlockControl, false, false}, r.blocks, 2,
                    t.model_space_block, t.paper_space_block, &count))
    return 0;
  // The two space blocks come last, *MODEL_SPACE first.
  std::vector<BlockRecord> records(static_cast<size_t>(r.blocks.decoded) + 2);
  for (int32_t i = 0; i < r.blocks.decoded; ++i)
    records[static_cast<size_t>(i)] = std::move(r.blocks.records[static_cast<size_t>(i)]);
  for (Handle64 h : {t.model_space_block, t.paper_space_block}) {
    const int32_t offset = r.object_map.lookup(h);
    // Both space blocks must be in the object map; without either one the drawing is not read.
    if (offset <= 0) return 0;
    BlockRecord& rec = records[static_cast<size_t>(r.blocks.decoded++)];
    rec.handle = h;
    rec.offset = offset;
  }
  r.blocks.records = std::move(records);
  r.blocks.count = count + 2;
  // Must have one entry per record before decoding starts, as read_block_header writes to it by
  // index.
  r.block_list.assign(r.blocks.records.size(), BlockListEntry{});
  if (!decode_all(r, r.blocks, read_block_header)) return 0;
  // Depends on decode_all: the handle looked up here is stored when the *Model_Space header is
  // decoded.
  const int32_t first = r.object_map.lookup(state16(r).model_space_first_entity);
  r.model_space_header_offset = first;
  return 1;
}

int read_linetypes(Dwg13Reader& r) {
  const TableHandles& t = r.handles;
  // The stored count does not include BYLAYER and BYBLOCK, so each one that the drawing has adds a
  // handle to read, and read_control then leaves it out.
  const int32_t extra = (null_handle(t.bylayer_ltype) ? 0 : 1) + (null_handle(t.byblock_ltype) ? 0 : 1);
  if (!read_control(r, t.ltype_control, {kLtypeControl, false, true}, r.ltypes, extra,
                    t.bylayer_ltype, t.byblock_ltype))
    return 0;
  // A linetype named BYBLOCK or BYLAYER keeps no record.
  if (!decode_all(r, r.ltypes, read_ltype)) return 0;
  int32_t kept = 0;
  for (int32_t i = 0; i < r.ltypes.decoded; ++i) {
    LtypeRecord& l = r.ltypes.records[static_cast<size_t>(i)];
    // Closes the gaps in place and keeps the order: for A, unnamed, B the record of B moves to
    // index 1 and decoded becomes 2. The index test avoids moving a record onto itself.
    if (!l.name[0]) continue;
    if (kept != i) r.ltypes.records[static_cast<size_t>(kept)] = std::move(l);
    ++kept;
  }
  r.ltypes.decoded = kept;
  return 1;
}

}  // namespace

int dwg16_read_tables(Dwg13Reader& r) {
  const TableHandles& t = r.handles;
  Dwg16State& s = state16(r);
  if (!read_control(r, t.layer_control, {kLayerControl, true, true}, r.layers, 0) ||
      !decode_all(r, r.layers, read_layer))
    return 0;
  if (!read_linetypes(r)) return 0;
  if (!read_control(r, t.vport_control, {kVportControl, false, true}, r.vports, 0) ||
      !decode_all(r, r.vports, read_vport))
    return 0;
  if (!read_control(r, t.appid_control, {kAppidControl, true, false}, r.appids, 0) ||
      !decode_all(r, r.appids, read_appid))
    return 0;
  if (!read_blocks(r)) return 0;
  if (!read_control(r, t.view_control, {kViewControl, false, false}, r.views, 0) ||
      !decode_all(r, r.views, read_view))
    return 0;
  if (!read_control(r, t.style_control, {kStyleControl, false, false}, r.styles, 0)) return 0;
  // Sized between placing the styles and decoding them, because the TrueType data is stored by
  // style index while each style is decoded.
  s.styles.assign(r.styles.records.size(), StyleTrueType{});
  if (!decode_all(r, r.styles, read_style)) return 0;
  if (!read_control(r, t.dimstyle_control, {kDimstyleControl, true, false}, r.dimstyles, 0) ||
      !decode_all(r, r.dimstyles, read_dimstyle))
    return 0;
  // For R2007 the UCS table is left unread, and that does not count as a failure.
  if (r.is_r2004 &&
      (!read_control(r, t.ucs_control, {kUcsControl, false, false}, r.ucs, 0) ||
       !decode_all(r, r.ucs, read_ucs)))
    return 0;
  return 1;
}

}  // namespace dwgacc::dwg13
