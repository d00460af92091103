// The named object dictionary of R2004 and R2007 drawings and the
// dictionaries and settings objects it names that the library knows:
// groups, multiline styles, raster images, variables, raster records,
// plot settings, plot style names and layouts.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/library.h"
#include "baseio.h"
#include "dwg13/tables.h"
#include "dwg16/objects16.h"

namespace dwgacc::dwg13 {
namespace {

// Reads the root dictionary, notes the handles of the entries it knows by name and then loads the
// objects behind them into tables of the reader and its Dwg16State. read_nod_entry picks the path
// for an entry by its handle and object type; read_dictionary_into loads a dictionary's names and
// handles and passes the items to a decoder for their type. Names come before handles in a
// dictionary and are matched by position, so the first pass has to finish before the second
// begins. The classes and the object map must be ready beforehand. An entry that fails is emptied
// by drop_nod_entry and the remaining ones are still read.
constexpr int kXrecord = 79;
constexpr int kProxyObject = 499;
constexpr int kRasterInfoCode = 310;

// The kind follows from the entry's handle and selects the table and decoder. An entry of kind
// kNone counts as read without its object being opened.
enum class Kind {
  kNone,
  kOther,  // a settings object or a dictionary without records of its own
  kMlineStyles,
  kGroups,
  kImageDefs,
  kVariables,
  kRasterDwg,
  kRasterDwgInfo,
  kPlotSettings,
  kLayouts,
};

// A number of 0 means the drawing's classes section did not set this class, so it must match no
// object, not even one of type 0.
bool is_class(int type, int32_t number) { return number != 0 && type == number; }

// Opens an object of the named objects: the head, then the reactor count
// and the no-extended-dictionary bit.
bool open_named(Dwg13Reader& r, int64_t offset, int type, Object16& o, int32_t& reactors,
                bool& has_xdictionary) {
  if (!open_object16(r, offset, type, o)) return false;
  reactors = o.c().read_bitlong();
  has_xdictionary = o.c().read_bit() == 0;
  return o.c().ok() && reactors >= 0;
}

// --- Records -------------------------------------------------------------------------

int read_mline_style(Dwg13Reader& r, int index) {
  MlineStyleRecord& m = r.mlinestyles.records[static_cast<size_t>(index)];
  Object16 o;
  if (!open_object16(r, r.object_map.lookup(m.handle), -1, o)) return 0;
  // A dictionary found where a style should be is accepted as an item with flags 0, so
  // decode_records keeps its place in the table.
  if (o.head.object_type == kDictionary) {
    m.flags = 0;
    return 1;
  }
  if (o.head.object_type != kMlineStyle) return 0;
  BitCursor& c = o.c();
  const int32_t reactors = c.read_bitlong();
  c.read_bit();
  if (!o.r2007) {
    c.read_text(m.name, kNameSize);
    c.read_text(m.description, kNameSize);
  }
  m.flags = c.read_bitshort();
  // The colour flags tell which name texts belong to a colour. R2004 has these texts right after
  // the colour; R2007 has them at the end, so the flags are kept until then.
  uint8_t fill_names = 0;
  m.fill_colour = dwg16_read_cmc_color(c, &fill_names);
  if (!o.r2007) dwg16_skip_color_names(c, fill_names);
  m.start_angle = c.read_bitdouble();
  m.end_angle = c.read_bitdouble();
  const int lines = c.read_raw_char();
  m.line_count = static_cast<int16_t>(lines);
  if (!c.ok() || reactors < 0) return 0;
  // A count such as 1 or 17 keeps the style with its flags, fill colour and angles but reads no
  // lines, which also keeps the loop within the 16 entries of names. For R2007 the name and
  // description are then not read either.
  if (lines < 2 || lines > 16) return 1;
  uint8_t names[16] = {};
  for (int i = 0; i < lines; ++i) {
    m.offsets[i] = c.read_bitdouble();
    m.colours[i] = dwg16_read_cmc_color(c, &names[i]);
    if (!o.r2007) dwg16_skip_color_names(c, names[i]);
    m.linetypes[i] = c.read_bitshort();
  }
  // The texts follow in the order of their fields: name, description, names of the fill colour,
  // then names of the line colours. Leaving out one of the skips would put the later texts out of
  // step.
  if (o.r2007) {
    c.read_text(m.name, kNameSize);
    c.read_text(m.description, kNameSize);
    dwg16_skip_color_names(c, fill_names);
    for (int i = 0; i < lines; ++i) dwg16_skip_color_names(c, names[i]);
    o.end_strings();
  }
  return c.ok() ? 1 : 0;
}

int read_image_def(Dwg13Reader& r, int index) {
  ImageDefRecord& d = r.image_defs.records[static_cast<size_t>(index)];
  Object16 o;
  if (!open_object16(r, r.object_map.lookup(d.handle), -1, o)) return 0;
  const int type = o.head.object_type;
  const Classes16& k = state16(r).classes;
  // These two types are kept with the name and handle from the dictionary, and their contents are
  // not decoded. A type that is neither these nor one of the image definition classes below fails,
  // which drops the record.
  if (type == kProxyObject || is_class(type, k.cadrasterimagedef)) return 1;
  if (!is_class(type, r.classes.imagedef) && !is_class(type, k.hypr_signdef)) return 0;
  d.handle = o.head.object_handle;
  d.loaded = 0;
  d.units = 0;
  BitCursor& c = o.c();
  c.read_bitlong();
  c.read_bit();
  c.read_bitlong();  // class version
  d.width = c.read_raw_double();
  d.height = c.read_raw_double();
  char path[kPathBuffer] = {};
  // The path lies between the image size and the loaded flag in R2004, but behind the data in
  // R2007, so it is read at one of two places into the same buffer.
  if (!o.r2007) c.read_text(path, kNameSize);
  d.loaded = c.read_raw_char() != 0;
  d.units = c.read_raw_char();
  d.pixel_width = c.read_raw_double();
  d.pixel_height = c.read_raw_double();
  if (o.r2007) {
    c.read_text(path, kNameSize);
    o.end_strings();
  }
  if (!c.ok()) return 0;
  // An empty path clears what the record held instead of being resolved.
  if (path[0])
    d.path = resolve_image_path(r, path);
  else
    d.path.reset();
  d.data_offset = static_cast<int32_t>(o.offset);
  return 1;
}

int read_dictionary_var(Dwg13Reader& r, int index) {
  Dwg16State& s = state16(r);
  VariableRecord& v = s.variables.records[static_cast<size_t>(index)];
  Object16 o;
  int32_t reactors = 0;
  bool xdic = false;
  // Without a DICTIONARYVAR class in the drawing, no variable can be recognised and the record is
  // dropped. The offset was put into the record by take_items.
  if (!s.classes.dictionaryvar || !open_named(r, v.offset, s.classes.dictionaryvar, o, reactors, xdic))
    return 0;
  BitCursor& c = o.c();
  c.read_raw_char();  // schema
  // The text goes into the reader's shared entity buffer, so it has to be converted before another
  // object is read.
  char* value = r.ent().text_buffer;
  c.read_text(value, sizeof(r.ent().text_buffer));
  o.end_strings();
  if (!c.ok()) return 0;
  if (PanStricmp(v.name, "SORTENTS") == 0) {
    int n = PAN_atoi(value);
    // Values above 127 are replaced by 96: "127" stays 127, while "128" becomes 96.
    if (n > 127) n = 96;
    v.value = static_cast<int16_t>(n);
    // SORTENTS is stored in the record and in the state; the two variables below go to the state
    // alone. Variables with other names succeed and change nothing there.
    s.sortents = static_cast<int16_t>(n);
  } else if (PanStricmp(v.name, "XCLIPFRAME") == 0) {
    s.xclipframe = static_cast<int16_t>(PAN_atoi(value));
  } else if (PanStricmp(v.name, "FIELDEVAL") == 0) {
    s.fieldeval = static_cast<int16_t>(PAN_atoi(value));
  }
  return 1;
}

int read_rasterdwg_record(Dwg13Reader& r, int index) {
  RasterRecord& x = state16(r).rasterdwg.records[static_cast<size_t>(index)];
  Object16 o;
  if (!open_object16(r, x.offset, kXrecord, o)) return 0;
  BitCursor& c = o.c();
  c.read_bitlong();
  c.skip(1);
  x.data_length = c.read_bitlong();
  // The data is not read here, just located. A cursor at file bit 8005 gives byte 1000 and bit 5,
  // since the data need not start on a byte boundary.
  const int64_t bit = c.file_bit();
  x.data_position = bit / 8;
  x.data_bit = static_cast<int32_t>(bit % 8);
  return c.ok() ? 1 : 0;
}

int read_rasterdwginfo_record(Dwg13Reader& r, int index) {
  RasterInfoRecord& x = state16(r).rasterdwginfo.records[static_cast<size_t>(index)];
  Object16 o;
  if (!open_object16(r, x.offset, kXrecord, o)) return 0;
  BitCursor& c = o.c();
  c.read_bitlong();
  c.skip(1);
  c.read_bitlong();
  // The record must begin with this code; the four arrays after it are raw values without codes of
  // their own, so they depend on being read in this order.
  if (c.read_raw_short() != kRasterInfoCode) return 0;
  c.read_raw_char();
  for (int32_t& v : x.longs1) v = c.read_raw_long();
  for (double& v : x.doubles1) v = c.read_raw_double();
  for (int32_t& v : x.longs2) v = c.read_raw_long();
  for (double& v : x.doubles2) v = c.read_raw_double();
  return c.ok() ? 1 : 0;
}

int read_plot_settings_record(Dwg13Reader& r, int index) {
  NamedRecord& p = state16(r).plotsettings.records[static_cast<size_t>(index)];
  Object16 o;
  if (!open_object16(r, p.offset, -1, o)) return 0;
  BitCursor& c = o.c();
  const int32_t reactors = c.read_bitlong();
  const bool xdic = c.read_bit() == 0;
  // The settings go into a scratch record that is thrown away. Reading them just decides whether
  // the entry stays in the table, where it keeps its name, handle and offset.
  LayoutRecord scratch;
  read_plot_settings(c, scratch, true, !o.r2007);
  read_object_prefix_handles(o, reactors, xdic);
  return c.ok() && reactors >= 0 ? 1 : 0;
}

// --- Settings objects ------------------------------------------------------------------------

int read_raster_variables(Dwg13Reader& r, int64_t offset) {
  Dwg16State& s = state16(r);
  // Set before the object is opened, so both settings stay at 1 when it cannot be opened or has
  // another type.
  s.image_frame = s.image_quality = 1;
  Object16 o;
  if (!open_object16(r, offset, -1, o)) return 0;
  const int type = o.head.object_type;
  if (type != kProxyObject && !is_class(type, r.classes.rastervariables)) return 0;
  BitCursor& c = o.c();
  c.read_bitlong();
  c.read_bit();
  c.read_bitlong();  // class version
  s.image_frame = c.read_bitshort();
  s.image_quality = c.read_bitshort();
  c.read_bitshort();  // units
  if (o.r2007) {
    if (type == kProxyObject) {
      c.read_text(nullptr, 0);
      c.skip(17);
    } else {
      c.skip(1);
    }
  }
  return c.ok() ? 1 : 0;
}

int read_wipeout_variables(Dwg13Reader& r, int64_t offset, int type) {
  Dwg16State& s = state16(r);
  // The default comes first here too, so the frame stays on when the object is missing or of the
  // wrong class.
  s.wipeout_frame = 1;
  Object16 o;
  if (!open_object16(r, offset, -1, o)) return 0;
  BitCursor& c = o.c();
  // The type passed in is the one stored in the object, before read_nod_entry replaces it, because
  // a proxy has a different layout from the class's own object.
  if (type == kProxyObject) {
    c.read_bitlong();
    c.skip(1);
    // A proxy carries the number of the class it stands for; it is accepted if that is the wipeout
    // settings' class of this drawing.
    if (!s.classes.wipeoutvariables || c.read_bitlong() != s.classes.wipeoutvariables) return 0;
    c.read_bitlong();
    c.skip(1);
    s.wipeout_frame = c.read_bitshort();
    if (o.r2007) {
      c.read_text(nullptr, 0);
      c.skip(17);
    }
    return c.ok() ? 1 : 0;
  }
  if (!is_class(type, s.classes.wipeoutvariables)) return 0;
  c.read_bitlong();
  c.read_bit();
  s.wipeout_frame = c.read_bitshort();
  if (o.r2007) c.skip(1);
  return c.ok() ? 1 : 0;
}

int read_plot_style_names(Dwg13Reader& r, int64_t offset) {
  Dwg16State& s = state16(r);
  Object16 o;
  int32_t reactors = 0;
  bool xdic = false;
  if (!r.classes.dictionarywdflt || !open_named(r, offset, r.classes.dictionarywdflt, o, reactors, xdic))
    return 0;
  BitCursor& c = o.c();
  const int32_t count = c.read_bitlong();
  c.read_bitshort();
  c.read_raw_char();
  // Each name takes at least a bit and each handle a byte of the object.
  if (!c.ok() || count < 0 || count > (o.end - o.offset)) return 0;
  // An empty dictionary needs no allocation and still counts as read, with a count of 0.
  if (count > 0 && !s.plot_style_names.allocate(count)) return 0;
  s.plot_style_names.count = count;
  for (int32_t i = 0; i < count && c.ok(); ++i)
    c.read_text(s.plot_style_names.records[static_cast<size_t>(i)].name, 260);
  o.end_strings();
  read_object_prefix_handles(o, reactors, xdic);
  // Handles belong to the names by position. An entry without an object keeps its name and place
  // but gets no handle; unlike take_items, this loop does not close the gaps.
  for (int32_t i = 0; i < count && c.ok(); ++i) {
    NamedRecord& rec = s.plot_style_names.records[static_cast<size_t>(i)];
    const Handle64 h = c.read_handle();
    rec.offset = r.object_map.lookup(h);
    if (rec.offset >= 1) rec.handle = h;
  }
  c.read_handle();  // the default entry
  s.plot_style_names.decoded = count;
  return c.ok() ? 1 : 0;
}

// --- Dictionaries ------------------------------------------------------------------------

// Moves the records that got a handle to the front, with the names of their
// entries, and gives how many there are.
template <class Record>
int32_t take_items(Dwg13Reader& r, BitCursor& c, Handle64 base, RecordTable<Record>& table,
                   int32_t count) {
  // For items A, B and C where B has no object, A stays in slot 0 and C moves to slot 1, giving 2.
  // decoded is never ahead of i, so a slot is not overwritten before its name has been used.
  table.decoded = 0;
  for (int32_t i = 0; i < count && c.ok(); ++i) {
    const Handle64 h = read_relative_handle(c, base);
    // A null handle and a handle missing from the object map are treated alike: the handle has
    // been read, so the cursor stays in step, but the item gets no record.
    if (null_handle(h)) continue;
    const int32_t offset = r.object_map.lookup(h);
    if (offset < 1) continue;
    Record& rec = table.records[static_cast<size_t>(table.decoded)];
    // The names were stored by dictionary position in the earlier pass, so the name has to move
    // along when a gap before it was closed.
    if (table.decoded != i)
      std::memcpy(rec.name, table.records[static_cast<size_t>(i)].name, sizeof(rec.name));
    rec.handle = h;
    // Some record types look their object up by handle and have no offset field; this line is
    // compiled for those that have one.
    if constexpr (requires { rec.offset; }) rec.offset = offset;
    ++table.decoded;
  }
  return table.decoded;
}

// Decodes the stored records in order; a record whose object cannot be
// read is dropped and the later ones move up, as the entity walk passes over
// a bad object.
template <class Record>
int decode_records(Dwg13Reader& r, RecordTable<Record>& table, int (*decoder)(Dwg13Reader&, int)) {
  int32_t kept = 0;
  for (int32_t i = 0; i < table.decoded; ++i) {
    // The decoder is given an index, so the record must be in its final slot before the call. If
    // the second of three records fails, kept stays 1, the third is moved into slot 1 over the
    // failed one, and decoded ends at 2.
    if (kept != i)
      table.records[static_cast<size_t>(kept)] = std::move(table.records[static_cast<size_t>(i)]);
    if (decoder(r, kept)) ++kept;
  }
  // Clears the slots behind the kept records, which hold moved-out records or the remains of a
  // failed decode. The table's count still gives the number of items in the dictionary.
  for (int32_t i = kept; i < table.decoded; ++i) table.records[static_cast<size_t>(i)] = Record{};
  table.decoded = kept;
  return 1;
}

// Reads the dictionary at the offset into the table: names (kept when
// keep_names), handles and the records' objects.
template <class Record>
int read_dictionary_into(Dwg13Reader& r, Object16& o, RootEntry& entry, RecordTable<Record>& table,
                         bool keep_names, int (*decoder)(Dwg13Reader&, int), int minimum = 0) {
  BitCursor& c = o.c();
  const int32_t reactors = c.read_bitshort();
  const bool xdic = c.read_bit() == 0;
  const int32_t count = c.read_bitlong();
  c.read_bitshort();
  c.read_raw_char();
  // A name takes at least one bit, so an object of 100 bytes cannot hold more than 800 items. This
  // bounds the allocation below when the count is damaged.
  if (!c.ok() || reactors < 0 || count < 0 || count > (o.end - o.offset) * 8) return 0;
  entry.item_count = count;
  table.records.clear();
  table.decoded = 0;
  // The minimum makes room for records beyond the items; the layouts ask for two, which
  // dwg16_default_layouts needs if it has to step in.
  if (count > 0 || minimum > 0) table.allocate(count, std::max(count, minimum));
  table.count = count;
  for (int32_t i = 0; i < count && c.ok(); ++i) {
    // Without keep_names the text is read into nothing, which still moves the cursor past it.
    char* name = keep_names ? table.records[static_cast<size_t>(i)].name : nullptr;
    c.read_text(name, name ? static_cast<int>(sizeof(table.records[0].name)) : 0);
  }
  o.end_strings();
  read_object_prefix_handles(o, reactors, xdic);
  // Item handles may be stored relative to the dictionary's own handle, so that handle is the base
  // for decoding them.
  take_items(r, c, o.head.object_handle, table, count);
  if (!c.ok()) return 0;
  // Without a decoder the items keep their names and handles, and their objects are left unread.
  return decoder ? decode_records(r, table, decoder) : 1;
}

Kind kind_of_entry(Dwg13Reader& r, const RootEntry& entry, bool* wipeout) {
  Dwg16State& s = state16(r);
  const TableHandles& t = r.handles;
  const Handle64 h = entry.handle;
  Kind kind = Kind::kNone;
  *wipeout = false;
  // Handles are compared, not names, so a dictionary known from the header is recognised under
  // whatever name its entry has. The first match wins, and wipeout marks the one settings object
  // that may be stored as a proxy.
  if (same_handle(h, t.mlinestyle_dictionary)) kind = Kind::kMlineStyles;
  else if (same_handle(h, t.group_dictionary)) kind = Kind::kGroups;
  else if (same_handle(h, t.image_dictionary)) kind = Kind::kImageDefs;
  else if (same_handle(h, t.image_vars)) kind = Kind::kOther;
  else if (same_handle(h, s.wipeout_vars)) kind = Kind::kOther, *wipeout = true;
  else if (same_handle(h, s.variable_dictionary)) kind = Kind::kVariables;
  else if (same_handle(h, s.rasterdwg_dictionary)) kind = Kind::kRasterDwg;
  else if (same_handle(h, s.rasterdwginfo_dictionary)) kind = Kind::kRasterDwgInfo;
  else if (same_handle(h, t.plotsettings_dictionary)) kind = Kind::kPlotSettings;
  else if (same_handle(h, t.layout_dictionary)) kind = Kind::kLayouts;
  else if (same_handle(h, t.plotstyle_dictionary) || same_handle(h, s.dwgprops)) kind = Kind::kOther;
  return kind;
}

// What an entry that cannot be read leaves: its records are dropped (the
// layouts fall back to the two default layouts), its settings keep their
// defaults, and the drawing goes on without it.
void drop_nod_entry(Dwg13Reader& r, RootEntry& entry) {
  Dwg16State& s = state16(r);
  bool wipeout = false;
  // Generic because the tables hold different record types.
  auto clear = [](auto& table) {
    table.records.clear();
    table.count = 0;
    table.decoded = 0;
  };
  switch (kind_of_entry(r, entry, &wipeout)) {
    case Kind::kMlineStyles: clear(r.mlinestyles); break;
    case Kind::kGroups: clear(r.groups); break;
    case Kind::kImageDefs: clear(r.image_defs); break;
    case Kind::kVariables: clear(s.variables); break;
    case Kind::kRasterDwg: clear(s.rasterdwg); break;
    case Kind::kRasterDwgInfo: clear(s.rasterdwginfo); break;
    case Kind::kPlotSettings: clear(s.plotsettings); break;
    case Kind::kLayouts:
      s.layouts.clear();
      // dwg16_default_layouts refuses to work with fewer than two records, so the table is given
      // them first.
      r.layouts.allocate(2);
      dwg16_default_layouts(r);
      break;
    default:
      // The plot style names share kOther with the settings objects, so their handle is checked to
      // tell them apart.
      if (same_handle(entry.handle, r.handles.plotstyle_dictionary)) clear(s.plot_style_names);
      break;
  }
  entry.item_count = 0;
}

int read_nod_entry(Dwg13Reader& r, RootEntry& entry) {
  Dwg16State& s = state16(r);
  const Handle64 h = entry.handle;
  bool wipeout = false;
  const Kind kind = kind_of_entry(r, entry, &wipeout);
  if (kind == Kind::kNone) return 1;

  const int64_t offset = r.object_map.lookup(h);
  Object16 o;
  if (!open_object16(r, offset, -1, o)) return 0;
  int type = o.head.object_type;
  // A wipeout settings proxy is treated as its class from here on, so that the check below sends
  // it to read_wipeout_variables along with the ordinary object.
  if (type == kProxyObject && wipeout) type = s.classes.wipeoutvariables;
  if (is_class(type, r.classes.rastervariables)) return read_raster_variables(r, offset);
  if (is_class(type, s.classes.wipeoutvariables) || (wipeout && type == kProxyObject))
    return read_wipeout_variables(r, offset, o.head.object_type);
  if (is_class(type, r.classes.dictionarywdflt)) {
    // For the plot style dictionary the entries' names and handles are what is wanted, so it has
    // its own reader; the others of this class go on as plain dictionaries.
    if (same_handle(h, r.handles.plotstyle_dictionary)) return read_plot_style_names(r, offset);
    if (kind == Kind::kOther) return 1;
    // A dictionary with a default entry reads as a dictionary; the default
    // comes behind the entries and is not used.
    type = kDictionary;
  }
  // DWGPROPS may be an xrecord instead of a dictionary; it is accepted without reading its
  // contents.
  if (PanStricmp(entry.name, "DWGPROPS") == 0 && type == kXrecord) return 1;
  if (type != kDictionary) return 0;

  switch (kind) {
    case Kind::kMlineStyles:
      return read_dictionary_into(r, o, entry, r.mlinestyles, false, read_mline_style);
    case Kind::kGroups:
      return read_dictionary_into(r, o, entry, r.groups, true, nullptr);
    case Kind::kImageDefs:
      return read_dictionary_into(r, o, entry, r.image_defs, true, read_image_def);
    case Kind::kVariables:
      return read_dictionary_into(r, o, entry, s.variables, true, read_dictionary_var);
    case Kind::kRasterDwg:
      return read_dictionary_into(r, o, entry, s.rasterdwg, true, read_rasterdwg_record);
    case Kind::kRasterDwgInfo:
      return read_dictionary_into(r, o, entry, s.rasterdwginfo, true, read_rasterdwginfo_record);
    case Kind::kPlotSettings:
      return read_dictionary_into(r, o, entry, s.plotsettings, true, read_plot_settings_record);
    case Kind::kLayouts: {
      s.layouts.clear();
      // No decoder is passed, because dwg16_read_layout also writes to s.layouts, which cannot be
      // sized until the table is. The loop below therefore does the work of decode_records on both
      // arrays.
      if (!read_dictionary_into(r, o, entry, r.layouts, true, nullptr, 2)) return 0;
      s.layouts.assign(r.layouts.records.size(), LayoutExtra{});
      // A layout that cannot be read is dropped like any other record.
      int32_t kept = 0;
      for (int32_t i = 0; i < r.layouts.decoded; ++i) {
        const auto at = static_cast<size_t>(kept);
        // Both arrays move together, since a layout and its extra data are tied by index alone.
        if (kept != i) {
          r.layouts.records[at] = std::move(r.layouts.records[static_cast<size_t>(i)]);
          s.layouts[at] = s.layouts[static_cast<size_t>(i)];
        }
        if (dwg16_read_layout(r, kept)) ++kept;
      }
      for (int32_t i = kept; i < r.layouts.decoded; ++i) {
        r.layouts.records[static_cast<size_t>(i)] = LayoutRecord{};
        s.layouts[static_cast<size_t>(i)] = LayoutExtra{};
      }
      r.layouts.decoded = kept;
      // Layouts that were listed but could not be read are replaced by the two defaults. An empty
      // dictionary is left with no layouts.
      if (entry.item_count > 0 && r.layouts.decoded == 0) return dwg16_default_layouts(r);
      return 1;
    }
    default:
      // A dictionary of settings that holds no records the library keeps.
      return 1;
  }
}

}  // namespace

int dwg16_find_named_object_dictionary(Dwg13Reader& r) {
  TableHandles& t = r.handles;
  // Either dictionary will do as a starting point, since both are children of the named object
  // dictionary; the multiline styles are tried first.
  const Handle64 start = null_handle(t.mlinestyle_dictionary) ? t.group_dictionary : t.mlinestyle_dictionary;
  Object16 o;
  if (!open_object16(r, start, kDictionary, o)) return 0;
  BitCursor& c = o.c();
  const int32_t reactors = c.read_bitshort();
  c.skip(1);
  const int32_t count = c.read_bitlong();
  // A count with bit 0x8000 set, such as 32768, is refused along with negative ones.
  if (!c.ok() || (count & 0x8000) || count < 0) return 0;
  c.read_bitshort();
  c.read_raw_char();
  for (int32_t i = 0; i < count && c.ok(); ++i) c.read_text(nullptr, 0);
  o.end_strings();
  o.to_handles();
  // The first handle of the handle area is the dictionary's owner, which is the named object
  // dictionary being looked for.
  t.named_object_dictionary = read_relative_handle(c, o.head.object_handle);
  return c.ok() && reactors >= 0 ? 1 : 0;
}

int dwg16_read_named_object_dictionary(Dwg13Reader& r) {
  Dwg16State& s = state16(r);
  TableHandles& t = r.handles;
  // If the header gave no root handle, it is found through one of its children. The result need
  // not be checked, as opening the root below fails if the handle was not found.
  if (null_handle(t.named_object_dictionary) &&
      (!null_handle(t.mlinestyle_dictionary) || !null_handle(t.group_dictionary)))
    dwg16_find_named_object_dictionary(r);
  Object16 o;
  if (!open_object16(r, t.named_object_dictionary, kDictionary, o)) return 0;
  BitCursor& c = o.c();
  const int32_t reactors = c.read_bitshort();
  const bool xdic = c.read_bit() == 0;
  const int32_t count = c.read_bitlong();
  c.read_bitshort();
  c.read_raw_char();
  if (!c.ok() || reactors < 0 || count < 0 || count > (o.end - o.offset) * 8) return 0;
  // The entries are created first, so that the names and later the handles fill them in the same
  // order.
  s.root_entries.assign(static_cast<size_t>(count), RootEntry{});
  for (RootEntry& e : s.root_entries) c.read_text(e.name, sizeof(e.name));
  o.end_strings();
  read_object_prefix_handles(o, reactors, xdic);
  struct Row {
    const char* name;
    Handle64* field;
  };
  const Row rows[] = {
      {"ACAD_IMAGE_DICT", &t.image_dictionary},
      {"ACAD_IMAGE_VARS", &t.image_vars},
      {"ACAD_WIPEOUT_VARS", &s.wipeout_vars},
      {"ACDBVARIABLEDICTIONARY", &s.variable_dictionary},
      {"RASTERDWG", &s.rasterdwg_dictionary},
      {"RASTERDWGINFO", &s.rasterdwginfo_dictionary},
      {"ACAD_LAYOUT", &t.layout_dictionary},
      {"ACAD_PLOTSTYLENAME", &t.plotstyle_dictionary},
      {"ACAD_PLOTSETTINGS", &t.plotsettings_dictionary},
      {"DWGPROPS", &s.dwgprops},
  };
  for (RootEntry& e : s.root_entries) {
    e.handle = read_relative_handle(c, o.head.object_handle);
    // The header's handle takes precedence for groups and multiline styles; the entry fills in
    // when the header had none. For the names in rows, the entry replaces the header's value.
    if (PanStricmp(e.name, "ACAD_GROUP") == 0 && null_handle(t.group_dictionary))
      t.group_dictionary = e.handle;
    if (PanStricmp(e.name, "ACAD_MLINESTYLE") == 0 && null_handle(t.mlinestyle_dictionary))
      t.mlinestyle_dictionary = e.handle;
    // An entry without an object loses its handle. This comes before the rows are applied, so the
    // matching field becomes null as well and nothing later tries to open it.
    if (r.object_map.lookup(e.handle) < 1) e.handle = {};
    for (const Row& row : rows)
      if (PanStricmp(e.name, row.name) == 0) *row.field = e.handle;
  }
  if (!c.ok()) return 0;
  // The entries are the drawing's named objects.
  r.named_objects.allocate(count);
  // The list of named objects is filled before the entries are read, so it also holds those that
  // are dropped afterwards.
  for (int32_t i = 0; i < count; ++i) {
    NamedObjectRecord& rec = r.named_objects.records[static_cast<size_t>(i)];
    rec.handle = s.root_entries[static_cast<size_t>(i)].handle;
    ce_copy_text(rec.name, s.root_entries[static_cast<size_t>(i)].name);
  }
  r.named_objects.decoded = count;
  // An entry that cannot be read is passed over, as the entity walk passes
  // over a bad object: the drawing opens without what it held.
  for (RootEntry& e : s.root_entries)
    if (!null_handle(e.handle) && !read_nod_entry(r, e)) drop_nod_entry(r, e);
  // Entries that failed do not affect the result; 0 means that the root dictionary itself could
  // not be read.
  return 1;
}

}  // namespace dwgacc::dwg13
