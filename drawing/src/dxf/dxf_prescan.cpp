// Recognising a DXF file and the pre-scan: sections, header values, table
// counts and names, the block list, and fallback extents.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "baseio.h"
#include "dxf/dxf_parser.h"
#include "windows.h"
#include "shx/shx_fonts.h"

namespace dwgacc {
namespace {

// Decides whether a file is DXF and in which form, then walks its groups once to learn the
// version, header values, section offsets, table counts and block list. prescan drives it:
// detect_form sets up the group reader, each group goes to the handler of the current section, and
// finish_prescan fills gaps in extents, view, section ends and layers. The handlers share one
// current group, and a handler that reads a group it cannot use puts it back for the main loop. In
// identify mode the walk stops once the version is known or TABLES begins, and finish_prescan is
// not run.
constexpr char kBinarySentinel[22] = {'A', 'u', 't', 'o', 'C', 'A', 'D', ' ', 'B', 'i', 'n',
                                      'a', 'r', 'y', ' ', 'D', 'X', 'F', '\r', '\n', 0x1A, 0};
constexpr int kEntitiesGroupBudget = 20;

// One version: the index kept in the header values, the code that version_code returns and the
// value that acadver returns.
struct VersionRow {
  int index;
  int code;
  int acadver;
};

// Rows by version index + 1 (-1 .. 5).
constexpr VersionRow kVersions[] = {{-1, 0x0100, 1}, {0, 0x0205, 2},  {1, 0x0206, 2},
                                    {2, 0x0900, 9},  {3, 0x0A00, 10}, {4, 0x0C00, 12},
                                    {5, 0x0D00, 12}};

// Matches by prefix and gives -1 to 5, the range the rows of kVersions cover. A string it does not
// list, such as AC1015, gets 4, the same as AC1009.
int version_index_of(const char* value) {
  auto starts = [&](const char* prefix) {
    return std::strncmp(value, prefix, std::strlen(prefix)) == 0;
  };
  if (starts("AC1.")) return -1;
  if (starts("AC2.") || starts("AC1001") || starts("AC1002")) return 0;
  if (starts("AC1003")) return 1;
  if (starts("AC1004") || starts("AC1005")) return 2;
  if (starts("AC1006")) return 3;
  if (starts("AC1009")) return 4;
  if (starts("AC1012")) return 5;
  return 4;
}

// Returns 0 for a table that is not listed; the pre-scan then passes over its groups.
int table_kind_of(const char* name) {
  static const struct {
    const char* name;
    int kind;
  } kTables[] = {{"VPORT", CE_TABLE_VPORT}, {"LTYPE", CE_TABLE_LTYPE}, {"LAYER", CE_TABLE_LAYER},
                 {"STYLE", CE_TABLE_STYLE}, {"VIEW", CE_TABLE_VIEW},   {"UCS", CE_TABLE_UCS},
                 {"APPID", CE_TABLE_APPID}, {"DIMSTYLE", CE_TABLE_DIMSTYLE}};
  for (const auto& table : kTables)
    if (dxf_iequal(name, table.name)) return table.kind;
  return 0;
}

// Stores a name of the table entry that was counted last.
void store_name(std::vector<std::string>& names, int32_t count, const char* name) {
  // A name ahead of the first entry has no slot and is dropped. Otherwise it goes to slot count -
  // 1, and entries without a name leave empty strings: if only the third entry is named, the list
  // is "", "" and the name.
  if (count <= 0) return;
  if (names.size() < static_cast<size_t>(count)) names.resize(static_cast<size_t>(count));
  names[static_cast<size_t>(count) - 1] = name;
}

// The first value opens the range with a margin, later ones move one end exactly: 100 gives 90 to
// 110, and 300 after it gives 90 to 300.
void widen(bool& open, double& low, double& high, double value) {
  if (!open) {
    open = true;
    low = 0.9 * value;
    high = 1.1 * value;
  } else if (value < low) {
    low = value;
  } else if (value > high) {
    high = value;
  }
}

}  // namespace

// A null path is held as an empty string, since std::string cannot be built from null.
DxfParser::DxfParser(const FileHandle& current, const char* path)
    : path_(path ? path : ""), groups_(current) {}

// The index starts at -1, hence the + 1 into the rows.
int DxfParser::version_code() const { return kVersions[header_.version_index + 1].code; }
int DxfParser::acadver() const { return kVersions[header_.version_index + 1].acadver; }

bool DxfParser::next_group() {
  // The end is remembered, so when a nested loop in a handler runs out of data the main loop stops
  // too and does not read again.
  if (data_ended_) return false;
  if (groups_.read()) return true;
  data_ended_ = true;
  return false;
}

bool DxfParser::detect_form() {
  char head[sizeof(kBinarySentinel)];
  // A file shorter than the sentinel is refused here, whatever it holds.
  if (!groups_.seek(0) || groups_.read_raw(head, sizeof(head)) != sizeof(head)) return false;
  if (std::memcmp(head, kBinarySentinel, sizeof(head)) == 0) {
    // The first group is 0 SECTION: release 12 writes its code in one byte,
    // the later releases in two, so a second zero byte tells them apart.
    uint8_t first[2] = {1, 1};
    // These reads leave the stream behind the two bytes, so prescan seeks back to the end of the
    // sentinel for the binary forms.
    const int got = groups_.read_raw(first, 2);
    groups_.set_form(got == 2 && first[0] == 0 && first[1] == 0 ? DxfForm::kBinaryWide
                                                                 : DxfForm::kBinary);
    return true;
  }
  groups_.set_binary(false);
  // A UTF-8 byte-order mark before the first group (some writers put one
  // there) is passed over, and says that the text is UTF-8.
  const int32_t start = std::memcmp(head, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
  if (start) {
    utf8_text_ = true;
    groups_.set_code_page(CP_UTF8);
  }
  if (!groups_.seek(start)) return false;
  const bool read = groups_.read() != 0;
  const DxfGroup& g = groups_.group();
  const bool accepted =
      read && ((g.code == 0 && dxf_iequal(g.text, "SECTION")) || g.code == 2 || g.code == 999);
  // The trial read may have failed; its error must not stay on the reader. The seek that follows
  // puts the first group back in front of the main loop.
  groups_.clear_error();
  return groups_.seek(start) && accepted;
}

DxfParser::HeaderResult DxfParser::read_header_var() {
  const DxfGroup& g = groups_.group();
  if (g.code != 9) return HeaderResult::Other;
  // Copied, because g refers to the reader's current group and the next read replaces its text.
  const std::string name = g.text;
  auto is = [&](const char* variable) { return dxf_iequal(name.c_str(), variable); };

  if (is("$ACADVER")) {
    // Data that ends right after the variable's name makes the whole pre-scan fail; a group of
    // another code is merely put back and the default version stays.
    if (!next_group()) return HeaderResult::Failed;
    if (g.code == 1) {
      header_.version_index = version_index_of(g.text);
      // From release 2007 on, text is UTF-8 whatever $DWGCODEPAGE says.
      if (std::strncmp(g.text, "AC", 2) == 0 && std::strcmp(g.text, "AC1021") >= 0 &&
          std::strlen(g.text) == 6) {
        // Strings of six characters compare in release order: AC1018 sorts before AC1021, and
        // AC1032 after it. The flag also stops a later $DWGCODEPAGE from replacing the code page.
        utf8_text_ = true;
        groups_.set_code_page(CP_UTF8);
      }
    } else {
      groups_.seek_back();
    }
    return HeaderResult::Version;
  }
  if (is("$DWGCODEPAGE")) {
    if (!next_group()) return HeaderResult::Other;
    if (g.code == 3) {
      if (!utf8_text_) groups_.set_code_page(dxf_code_page(g.text));
    } else {
      groups_.seek_back();
    }
    return HeaderResult::Other;
  }

  CE_Point* point = is("$EXTMIN")    ? &header_.extmin
                    : is("$EXTMAX")  ? &header_.extmax
                    : is("$VIEWCTR") ? &header_.viewctr
                    : is("$VIEWDIR") ? &header_.viewdir
                    : is("$INSBASE") ? &header_.insbase
                                     : nullptr;
  if (point) {
    // Takes the coordinates in whatever order they come and ends at the first other group, which
    // is put back. A coordinate the file omits keeps its default, as z does for a 2D point.
    while (next_group()) {
      if (g.code == 10)
        point->x = g.real;
      else if (g.code == 20)
        point->y = g.real;
      else if (g.code == 30)
        point->z = g.real;
      else {
        groups_.seek_back();
        break;
      }
    }
    return HeaderResult::Other;
  }

  // The other variables take the next group when it has their code; any
  // other group is left for the next variable.
  auto value_group = [&](int code) {
    if (!next_group()) return false;
    if (g.code == code) return true;
    groups_.seek_back();
    return false;
  };
  double* real = is("$VIEWSIZE") ? &header_.viewsize
                 : is("$LTSCALE") ? &header_.ltscale
                 : is("$DIMASZ")  ? &header_.dimasz
                                  : nullptr;
  if (real) {
    if (value_group(40)) *real = g.real;
  } else if (is("$TILEMODE") || is("$PLINEGEN") || is("$PSLTSCALE")) {
    int* value = is("$TILEMODE") ? &header_.tilemode
                 : is("$PLINEGEN") ? &header_.plinegen
                                   : &header_.psltscale;
    // Only the low byte is kept: 1 stays 1, and 256 becomes 0.
    if (value_group(70)) *value = g.integer & 0xFF;
  } else if (is("$ATTMODE") || is("$HANDLING")) {
    int* value = is("$ATTMODE") ? &header_.attmode : &header_.handling;
    if (value_group(70)) *value = g.integer;
  } else if (is("$HANDSEED")) {
    if (value_group(5)) header_.handseed = dxf_hex_value(g.text);
  }
  return HeaderResult::Other;
}

// A TABLE group: the table's kind from its name, then its own groups
// (count, handle, owner and class markers) up to its first entry, whose
// offset becomes the table's start.
int DxfParser::begin_table() {
  if (!next_group()) return 0;
  const DxfGroup& g = groups_.group();
  if (g.code != 2) {
    // Not a name, so the group goes back to the main loop and the table is treated as unknown.
    groups_.seek_back();
    return 0;
  }
  const int kind = table_kind_of(g.text);
  while (next_group()) {
    if (g.code == 0) {
      // Put back so that the main loop meets this group again and counts it as the first entry. In
      // an empty table it is ENDTAB: the start then points there and the count stays 0.
      groups_.seek_back();
      if (kind) tables_[kind].start = g.start;
      break;
    }
  }
  return kind;
}

// An entry is counted at its group 0 and its values follow, so they belong to index count - 1.
// Groups must arrive in file order for this to hold.
void DxfParser::count_table_group(int kind) {
  const DxfGroup& g = groups_.group();
  int32_t& count = tables_[kind].count;
  const bool entry = g.code == 0;
  switch (kind) {
    case CE_TABLE_LAYER:
      if (entry && dxf_iequal(g.text, "LAYER"))
        ++count;
      else if (g.code == 2)
        store_name(layer_names_, count, g.text);
      break;
    case CE_TABLE_LTYPE:
      if (entry && dxf_iequal(g.text, "LTYPE")) {
        ++count;
      } else if (g.code == 2) {
        if (dxf_iequal(g.text, "BYBLOCK") || dxf_iequal(g.text, "BYLAYER")) {
          // Takes back the count made at the entry's group 0, so these two get no slot. BYBLOCK,
          // BYLAYER, CONTINUOUS count 1, 0, 1, 0, 1, and CONTINUOUS lands in slot 0.
          if (count > 0) --count;
        } else {
          store_name(ltype_names_, count, g.text);
        }
      }
      break;
    case CE_TABLE_STYLE: {
      if (entry && dxf_iequal(g.text, "STYLE")) {
        ++count;
        // The lists grow together, so one index serves them all, and a style without the groups
        // for width or flags has width 1 and flags 0.
        const auto size = static_cast<size_t>(count);
        style_names_.resize(size);
        style_fonts_.resize(size);
        style_flags_.resize(size, 0);
        style_widths_.resize(size, 1.0);
        style_handles_.resize(size, 0);
        break;
      }
      if (count <= 0) break;
      const size_t index = static_cast<size_t>(count) - 1;
      if (g.code == 2) {
        style_names_[index] = g.text;
      } else if (g.code == 3) {
        std::string found;
        // Keeps the path when a font file is found and the name as written when not.
        style_fonts_[index] = shx_find_font_file(path_.c_str(), g.text, &found) ? found : g.text;
      } else if (g.code == 41) {
        style_widths_[index] = g.real;
      } else if (g.code == 70) {
        style_flags_[index] = static_cast<uint8_t>(g.integer);
      } else if (g.code == 5) {
        style_handles_[index] = dxf_hex_value(g.text);
      }
      break;
    }
    case CE_TABLE_VPORT:
      // Only entries named *ACTIVE count, and a tiled screen has several of them. Counting
      // therefore waits for the name, and the flag makes sure that it is the name of a VPORT
      // entry.
      if (entry)
        vport_entry_open_ = dxf_iequal(g.text, "VPORT");
      else if (g.code == 2 && vport_entry_open_ && dxf_iequal(g.text, "*ACTIVE"))
        ++count;
      break;
    case CE_TABLE_VIEW:
    case CE_TABLE_UCS:
    case CE_TABLE_APPID:
    case CE_TABLE_DIMSTYLE: {
      const char* type = kind == CE_TABLE_VIEW  ? "VIEW"
                         : kind == CE_TABLE_UCS ? "UCS"
                         : kind == CE_TABLE_APPID ? "APPID"
                                                  : "DIMSTYLE";
      if (entry && std::strcmp(g.text, type) == 0) ++count;
      break;
    }
    default: break;
  }
}

void DxfParser::list_block_group() {
  const DxfGroup& g = groups_.group();
  if (g.code == 8) note_entity_layer(g.text);
  if (g.code == 0) {
    // True only from BLOCK to the next group 0. Without it the groups 2 and 70 of entities inside
    // the block, such as the block name of an INSERT, would overwrite the block's own.
    block_open_ = dxf_iequal(g.text, "BLOCK");
    if (block_open_) {
      block_positions_.push_back(g.start);
      block_names_.emplace_back();
      block_flags_.push_back(0);
      block_xrefs_.emplace_back();
    }
    return;
  }
  if (!block_open_) return;
  if (g.code == 2) {
    if (dxf_iequal(g.text, "*PAPER_SPACE") || dxf_iequal(g.text, "*MODEL_SPACE")) {
      // The name comes after the block was listed, so the entry is taken out again. The four lists
      // must shrink together to keep their indexes equal, and clearing block_open_ keeps the rest
      // of this header from reaching the block listed before it.
      block_positions_.pop_back();
      block_names_.pop_back();
      block_flags_.pop_back();
      block_xrefs_.pop_back();
      block_open_ = false;
    } else {
      block_names_.back() = g.text;
    }
  } else if (g.code == 70) {
    block_flags_.back() = static_cast<uint8_t>(g.integer);
  } else if (g.code == 1) {
    // The file an external reference's block names.
    block_xrefs_.back() = g.text;
  }
}

// Counts the words "VIEWPORT" from the start of the ENTITIES section to the
// end of the file, so that the pre-scan can pass every VIEWPORT entity.
void DxfParser::count_viewports() {
  static const char kWord[] = "VIEWPORT";
  // Kept across reads, so a word split between two buffers is still counted.
  int matched = 0;
  int count = 0;
  char buffer[65536];
  for (;;) {
    const int read = groups_.read_raw(buffer, sizeof(buffer));
    if (read <= 0) break;
    for (int i = 0; i < read; ++i) {
      if (matched == 0) {
        // Nothing matched yet: on to the next first letter.
        const void* v = std::memchr(buffer + i, kWord[0], static_cast<size_t>(read - i));
        if (!v) break;
        i = static_cast<int>(static_cast<const char*>(v) - buffer);
      }
      if (buffer[i] != kWord[matched]) {
        matched = 0;
      } else if (++matched == 8) {
        // Counts the bytes wherever they stand, so a layer named VIEWPORT adds to the count as
        // well. A count that is too high only makes the pre-scan read further, up to EOF at the
        // latest.
        ++count;
        matched = 0;
      }
    }
  }
  viewports_left_ = count;
  // The search ran to the end of the file; the main loop goes on from the first group of ENTITIES.
  groups_.seek(entities_start_);
}

void DxfParser::widen_ranges(int code, double value) {
  // Relies on X values having codes 10 to 18 and Y values 20 to 28; other codes leave the ranges
  // alone.
  if (code >= 10 && code <= 18) widen(x_range_, x_min_, x_max_, value);
  if (code >= 20 && code <= 28) widen(y_range_, y_min_, y_max_, value);
}

bool DxfParser::prescan(bool identify_mode) {
  if (!detect_form()) return false;
  if (groups_.binary()) groups_.seek(sizeof(kBinarySentinel));
  Section section = Section::None;
  int table = 0;
  const DxfGroup& g = groups_.group();
  while (next_group()) {
    if (g.code == 0 && dxf_iequal(g.text, "SECTION")) {
      if (!next_group()) break;
      section = Section::None;
      table = 0;
      if (g.code != 2) {
        groups_.seek_back();
        continue;
      }
      if (dxf_iequal(g.text, "HEADER")) {
        section = Section::Header;
        header_seen_ = true;
      } else if (dxf_iequal(g.text, "TABLES")) {
        section = Section::Tables;
        // The offset behind the name group, so a reader that seeks here meets the section's first
        // group.
        tables_start_ = g.end;
        // A version would have come in HEADER before this; without one the default index stands
        // and the file still counts as DXF.
        if (identify_mode) return true;
      } else if (dxf_iequal(g.text, "BLOCKS")) {
        section = Section::Blocks;
        blocks_start_ = g.end;
      } else if (dxf_iequal(g.text, "ENTITIES")) {
        section = Section::Entities;
        entities_start_ = g.end;
        entities_seen_ = true;
        count_viewports();
        group_budget_ = kEntitiesGroupBudget;
      }
      // The name group of ENTITIES counts as a group of the section.
      if (section != Section::Entities) continue;
    } else if (g.code == 0 && dxf_iequal(g.text, "EOF")) {
      break;
    } else if (g.code == 0 && section != Section::None && dxf_iequal(g.text, "ENDSEC")) {
      // Set only at ENDSEC. A header that breaks off counts as incomplete, and finish_prescan then
      // replaces its extents.
      if (section == Section::Header) header_complete_ = true;
      section = Section::None;
      table = 0;
      continue;
    }

    bool done = false;
    switch (section) {
      case Section::Header: {
        const HeaderResult result = read_header_var();
        if (result == HeaderResult::Failed) return false;
        done = identify_mode && result == HeaderResult::Version;
        break;
      }
      case Section::Tables:
        if (g.code == 0 && dxf_iequal(g.text, "TABLE"))
          table = begin_table();
        else if (table)
          count_table_group(table);
        break;
      case Section::Blocks: list_block_group(); break;
      case Section::Entities:
        widen_ranges(g.code, g.real);
        if (g.code == 0 && dxf_iequal(g.text, "VIEWPORT")) --viewports_left_;
        // The name group uses up the first of the 20, so without viewports the walk stops at the
        // 20th group after it. While VIEWPORT entities are still expected it goes on regardless of
        // the budget.
        done = --group_budget_ < 0 && viewports_left_ <= 0;
        break;
      case Section::None: break;
    }
    if (done) break;
  }
  if (!identify_mode) finish_prescan();
  return true;
}

void DxfParser::note_entity_layer(const char* name) {
  // The key is the name with A to Z in lower case, so names that differ only in such case are one
  // layer. The list keeps the spelling met first.
  std::string key = name;
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  if (entity_layer_keys_.insert(key).second) entity_layers_.emplace_back(name);
}

// A drawing without a LAYER table still has the layers its entities name:
// they are collected from the blocks (by the pre-scan) and the entities, in
// the order met, behind layer 0.
void DxfParser::collect_entity_layers() {
  // Starting with "0" puts that layer first wherever the drawing names it. Blocks naming WALL and
  // 0, then entities naming wall and DOOR, give 0, WALL, DOOR.
  std::vector<std::string> names = {"0"};
  std::unordered_set<std::string> keys = {"0"};
  for (const std::string& name : entity_layers_) {
    std::string key = name;
    for (char& c : key)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (keys.insert(key).second) names.push_back(name);
  }
  // Both are put in place before the entities are read, so that note_entity_layer appends to this
  // list and checks against the same keys.
  entity_layers_ = std::move(names);
  entity_layer_keys_ = std::move(keys);
  if (entities_seen_ && groups_.seek(entities_start_)) {
    const DxfGroup& g = groups_.group();
    while (groups_.read()) {
      if (g.code == 0 && (dxf_iequal(g.text, "ENDSEC") || dxf_iequal(g.text, "EOF"))) break;
      if (g.code == 8) note_entity_layer(g.text);
    }
    groups_.clear_error();
  }
  layer_names_ = entity_layers_;
  tables_[CE_TABLE_LAYER].count = static_cast<int32_t>(layer_names_.size());
  tables_[CE_TABLE_LAYER].start = 0;
  layers_from_entities_ = true;
}

void DxfParser::finish_prescan() {
  DxfHeaderValues& h = header_;
  if (!header_complete_) {
    if (x_range_ && y_range_) {
      // Spreads the sampled range to two and a half times its size about the middle: 90 to 110
      // becomes 75 to 125.
      const double mx = (x_min_ + x_max_) / 2, my = (y_min_ + y_max_) / 2;
      h.extmin.x = mx - 2.5 * (x_max_ - mx);
      h.extmin.y = my - 2.5 * (y_max_ - my);
      h.extmax.x = mx + 2.5 * (x_max_ - mx);
      h.extmax.y = my + 2.5 * (y_max_ - my);
      // Zero makes the step below derive the view from these extents.
      h.viewsize = 0;
    } else {
      h.viewctr.x = 5000;
      h.viewctr.y = 4000;
      h.viewsize = 4000;
      h.extmax.x = 10500;
      h.extmax.y = 8000;
    }
  }
  auto centre_view = [&] {
    h.viewctr.x = (h.extmin.x + h.extmax.x) / 2;
    h.viewctr.y = (h.extmin.y + h.extmax.y) / 2;
    const double dx = std::fabs(h.extmax.x - h.extmin.x), dy = std::fabs(h.extmax.y - h.extmin.y);
    // Half of the longer side and a tenth of that as margin: extents from -100 to 100 give a view
    // size of 110.
    h.viewsize = 0.55 * (dx > dy ? dx : dy);
  };
  // A binary file keeps the extents and view its header gives, as a text
  // file does.
  if (h.viewsize == 0) {
    // Extents with practically no width cannot place a view, so the fixed view and upper corner
    // are used.
    if (std::fabs(h.extmax.x - h.extmin.x) < 0.001) {
      h.viewctr.x = 5000;
      h.viewctr.y = 4000;
      h.viewsize = 4000;
      h.extmax.x = 10500;
      h.extmax.y = 8000;
    } else {
      centre_view();
    }
  }

  // Each section ends where the nearest later one of the others begins.
  auto end_of = [](int32_t start, int32_t a, int32_t b) {
    // Stands for "no later section". With a start of 5000 and the others at 1000 and 9000 the end
    // is 9000; with both before 5000 it stays at this value.
    int32_t end = 0x0FFFFFFF;
    if (a >= start && a < end) end = a;
    if (b >= start && b < end) end = b;
    return end;
  };
  // Noted now, because collecting the layers below reads on and replaces the current group; the
  // seek near the end returns to it.
  const int32_t last_group = groups_.group().start;
  if (!entities_seen_) {
    // No ENTITIES section (or the file ends before it): the entity stream
    // begins and ends at the end of the file, so that it holds nothing.
    const int32_t size = groups_.file_size();
    // Must be set before the section ends are worked out, since both use it.
    entities_start_ = size > 0 ? size : 0;
  }
  blocks_end_ = end_of(blocks_start_, entities_start_, tables_start_);
  entities_end_ = end_of(entities_start_, tables_start_, blocks_start_);
  if (tables_[CE_TABLE_LAYER].count <= 0) collect_entity_layers();

  groups_.seek(last_group);
  reset_entity();
  // Comes after the layer count is final, with one byte per layer and at least one, all visible.
  // state_ points into this vector, so the pointer must be set again if the vector ever
  // reallocates.
  layer_visible_.assign(static_cast<size_t>(std::max(tables_[CE_TABLE_LAYER].count, 1)), 1);
  state_.layer_visible = layer_visible_.data();
}

}  // namespace dwgacc
