// The line-based test drawing format and its reader, registered in place of the real readers.
#include "test_reader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "base/builders.h"
#include "base/dispatch.h"
#include "base/handle_index.h"
#include "base/states.h"
#include "baseio.h"

using namespace dwgacc;

namespace testreader {
namespace {

std::vector<std::string> split(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// An empty result is ambiguous: a blank line and the end of the file both give one, so callers
// must test ok to tell them apart.
std::string read_line(FileHandle file, bool* ok) {
  char buffer[512];
  *ok = PanGets(buffer, sizeof(buffer), file) != nullptr;
  if (!*ok) return {};
  std::string line(buffer);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

// Packs the version above the kind; 0 means the file is not in this format. The kind is read as
// decimal and the version as hex, so "NYXTEST 5 c 0" gives 0x000C0005.
int identify(const char* path) {
  std::ifstream in(path);
  std::string head;
  if (!std::getline(in, head)) return 0;
  const auto words = split(head);
  if (words.size() < 4 || words[0] != "NYXTEST") return 0;
  const int kind = std::atoi(words[1].c_str());
  const int version = static_cast<int>(std::strtol(words[2].c_str(), nullptr, 16));
  return (version << 16) | kind;
}

// Holds two handles on the same file so that a block can be read through B while A keeps its place
// among the entities. find_block_by_index switches current_handle to B, and next_entity switches
// it back at ENDBLK.
class TestReader : public DrawingReader {
 public:
  using DrawingReader::DrawingReader;

  // Reads the whole file once to fill the tables, section bounds and block offsets of the slot.
  // Entity lines are passed over here and decoded later, one per next_entity call.
  int open(const char* path, int mode) override {
    ++stats().opens;
    char password[100] = {};
    // When take yields nothing, the statistics keep the password of an earlier open.
    if (library().password.take(password, sizeof(password))) stats().password = password;
    const int file_mode = mode == CE_OPEN_EDIT ? PAN_OPEN_READWRITE : PAN_OPEN_READ;
    if (!PanOpenFile(path, &slot_.handle_a, file_mode)) return 0;
    if (!PanOpenFile(path, &slot_.handle_b, PAN_OPEN_READ)) return 0;
    slot_.current_handle = slot_.handle_a;
    bool ok = true;
    std::string section;
    std::vector<int32_t> block_starts;
    for (;;) {
      // Taken before the read, so it is the start of the line. An ENTITIES line of 9 bytes at 40
      // sets entity_start to 49, just past it, while an ENDSEC line at 79 sets entity_end to 79
      // and so stays outside the section.
      const long offset = PanTellFile(slot_.handle_a);
      const std::string line = read_line(slot_.handle_a, &ok);
      if (!ok) break;
      const auto w = split(line);
      if (w.empty()) continue;
      if (w[0] == "NYXTEST") {
        slot_.header.handling = std::atoi(w[3].c_str());
      } else if (w[0] == "ENTITIES" || w[0] == "BLOCKS") {
        // Remembered because ENDSEC does not say which section it closes.
        section = w[0];
        (section == "ENTITIES" ? slot_.entity_start : slot_.block_start) =
            static_cast<int32_t>(PanTellFile(slot_.handle_a));
      } else if (w[0] == "ENDSEC") {
        (section == "ENTITIES" ? slot_.entity_end : slot_.block_end) =
            static_cast<int32_t>(offset);
      } else if (w[0] == "LAYER") {
        CE_TableEntry e = entry(CE_TABLE_LAYER, w[1]);
        e.u.layer.color = std::atoi(w[2].c_str());
        e.u.layer.flags = std::atoi(w[3].c_str());
        e.u.layer.rgb = GetAcadRGBColor(e.u.layer.color);
        slot_.tables[CE_TABLE_LAYER].entries.push_back(e);
      } else if (w[0] == "BLOCKDEF") {
        CE_TableEntry e = entry(CE_TABLE_BLOCK, w[1]);
        e.u.block.flags = std::atoi(w[2].c_str());
        slot_.tables[CE_TABLE_BLOCK].entries.push_back(e);
      } else if (w[0] == "STYLE") {
        CE_TableEntry e = entry(CE_TABLE_STYLE, w[1]);
        e.u.style.flags = std::atoi(w[2].c_str());
        ce_copy_text(e.u.style.font, w[3].c_str());
        slot_.tables[CE_TABLE_STYLE].entries.push_back(e);
      } else if (w[0] == "VIEW") {
        TableDescriptor& views = slot_.tables[CE_TABLE_VIEW];
        CE_TableEntry e = entry(CE_TABLE_VIEW, w[1]);
        // The word's length is the level count: "101" gives three levels, with the middle one off.
        e.u.view.layer_count = static_cast<int32_t>(w[2].size());
        e.u.view.layer_visible = views.own(w[2].size());
        for (size_t i = 0; i < w[2].size(); ++i) e.u.view.layer_visible[i] = w[2][i] == '1';
        views.entries.push_back(e);
      } else if (w[0] == "BLOCK") {
        block_starts.push_back(static_cast<int32_t>(offset));
      }
    }
    // DXF keeps absolute offsets, the other kinds offsets from block_start: with block_start 200,
    // a BLOCK line at 260 is stored as 60. find_block_by_index must undo exactly this.
    for (int32_t start : block_starts)
      slot_.block_offsets.push_back(slot_.kind == CE_KIND_DXF ? start : start - slot_.block_start);
    slot_.mark_tables_opened();
    return 1;
  }

  int close() override {
    ++stats().closes;
    if (slot_.handle_b) PanCloseFile(slot_.handle_b);
    if (slot_.handle_a) PanCloseFile(slot_.handle_a);
    // Cleared so that a second close finds nothing to close. The result returned is the one set in
    // the statistics, whatever happened to the handles.
    slot_.handle_a = slot_.handle_b = slot_.current_handle = 0;
    return stats().close_result;
  }

  int update() override { return stats().update_result; }

  int first_entity_position(int32_t* position) override {
    if (PanSeekFile(slot_.current_handle, slot_.entity_start, 0) != slot_.entity_start) return 0;
    *position = slot_.entity_start;
    return 1;
  }

  int entity_position(int32_t* position) override {
    *position = static_cast<int32_t>(PanTellFile(stream()));
    return 1;
  }

  // Kind 19 keeps the position in the slot; this reader reads it from handle A.
  void position_set(int32_t position) override {
    if (slot_.kind == CE_KIND_DWG13) PanSeekFile(slot_.handle_a, position, 0);
  }

  // Reads one line at the stream's place and turns it into an entity by way of state_. The end of
  // the file or a line of fewer than three words returns 0, which is how a bare ENDSEC, or a blank
  // line, ends a walk.
  int next_entity(CE_Entity* entity) override {
    ++stats().next_calls;
    std::memset(entity, 0, sizeof(*entity));
    entity->drawing = slot_.number;
    const FileHandle file = stream();
    const long position = PanTellFile(file);
    entity->position = static_cast<int32_t>(position);
    bool ok = true;
    const std::string line = read_line(file, &ok);
    const auto w = split(line);
    if (!ok || w.size() < 3) return 0;
    // Starts afresh so that a radius, text or extended data range from the previous line cannot
    // leak into this entity.
    state_ = R12State();
    if (!decode(w, line, position)) return 0;
    ce_fill_common(slot_, *entity, state_);
    if (!slot_.scanning()) ce_fill_geometry(slot_, *entity, state_);
    // A was not moved while the block was read through B, so the walk of the entities resumes
    // where it stopped.
    if (state_.kind == RK_ENDBLK) slot_.current_handle = slot_.handle_a;
    return 1;
  }

  // Leaves the stream just after the line read, so a following next_entity goes on from there.
  int entity_by_position(int32_t position, CE_Entity* entity, int, int) override {
    if (PanSeekFile(stream(), position, 0) != position) return 0;
    return next_entity(entity);
  }

  // Seeks to the BLOCK line itself, so the first entity read through B is the block's own header.
  int find_block_by_index(int index) override {
    if (index < 0 || index >= static_cast<int>(slot_.block_offsets.size())) return 0;
    const long offset = slot_.block_offsets[index] + (slot_.kind == CE_KIND_DXF ? 0 : slot_.block_start);
    slot_.current_handle = slot_.handle_b;
    return PanSeekFile(slot_.handle_b, offset, 0) == offset ? 1 : 0;
  }

  int32_t attrib_owner_position(const CE_Entity& attrib) override {
    if (attrib.type != CE_ENT_ATTRIB || !ce_build_attrib_owner_index(slot_)) return 0;
    int32_t owner = 0;
    // Keeps the last listed owner not beyond the attribute, which is the nearest one when
    // positions ascend: with 100, 300 and 500, an attribute at 340 gets 300. The result stays 0
    // when none precedes it.
    for (int32_t p : slot_.attrib_owners.positions)
      if (p <= attrib.position) owner = p;
    return owner;
  }

  // Gives each index a distinct, easily checked value: 3 becomes 0x030000.
  uint32_t color_map(int color) override { return 0x010000u * static_cast<uint32_t>(color); }

 private:
  static CE_TableEntry entry(int kind, const std::string& name) {
    CE_TableEntry e;
    std::memset(&e, 0, sizeof(e));
    e.kind = kind;
    ce_copy_text(e.u.named.name, name.c_str());
    return e;
  }

  // Kind 19 keeps its stream on handle A; the others read the current handle.
  FileHandle stream() const {
    return slot_.kind == CE_KIND_DWG13 || !slot_.current_handle ? slot_.handle_a
                                                                : slot_.current_handle;
  }

  // Needs words i to i + 2 to exist; decode checks the count before each call.
  CE_Point point_at(const std::vector<std::string>& w, size_t i) const {
    return {std::atof(w[i].c_str()), std::atof(w[i + 1].c_str()), std::atof(w[i + 2].c_str())};
  }

  // Returns false only for ENDSEC. An unknown kind, or a known one with too few words, falls to
  // the last branch and still counts as an entity, with kind 0, so the walk continues past it.
  bool decode(const std::vector<std::string>& w, const std::string& line, long position) {
    const std::string& kind = w[0];
    const uint32_t handle = static_cast<uint32_t>(std::strtoul(w[1].c_str(), nullptr, 16));
    if (slot_.kind == CE_KIND_DXF) {
      state_.handle = handle;
    } else if (handle) {
      // Highest byte first and four bytes whatever the value: 1A2B is stored as 00 00 1A 2B.
      for (int i = 0; i < 4; ++i) state_.handle_bytes[i] = static_cast<uint8_t>(handle >> (24 - 8 * i));
      state_.handle_length = 4;
    }
    state_.layer = std::atoi(w[2].c_str());
    // Words 0 to 2 are kind, handle and layer, so the points start at 3 and 6 and the last index
    // used is 8.
    if (kind == "LINE" && w.size() >= 9) {
      state_.kind = RK_LINE;
      state_.p[0] = point_at(w, 3);
      state_.p[1] = point_at(w, 6);
    } else if (kind == "POINT" && w.size() >= 6) {
      state_.kind = RK_POINT;
      state_.p[0] = point_at(w, 3);
    } else if (kind == "CIRCLE" && w.size() >= 7) {
      state_.kind = RK_CIRCLE;
      state_.p[0] = point_at(w, 3);
      state_.radius = std::atof(w[6].c_str());
    } else if (kind == "INSERT" && w.size() >= 8) {
      state_.kind = RK_INSERT;
      state_.block_index = std::atoi(w[3].c_str());
      state_.p[0] = point_at(w, 4);
      state_.follows = std::atoi(w[7].c_str());
    } else if (kind == "ATTRIB" && w.size() >= 5) {
      state_.kind = RK_ATTRIB;
      ce_copy_text(state_.tag, w[3].c_str());
      ce_copy_text(state_.text, w[4].c_str());
    } else if (kind == "SEQEND") {
      state_.kind = RK_SEQEND;
    } else if (kind == "BLOCK" && w.size() >= 4) {
      state_.kind = RK_BLOCK;
      ce_copy_text(state_.block_name, w[3].c_str());
      // There is no early exit, so the last of several equal names wins; without a match the index
      // keeps its initial value.
      for (int i = 0; i < slot_.tables[CE_TABLE_BLOCK].count(); ++i)
        if (w[3] == slot_.tables[CE_TABLE_BLOCK].entries[i].u.named.name) state_.block_table_index = i;
    } else if (kind == "ENDBLK") {
      state_.kind = RK_ENDBLK;
    } else if (kind == "NOTE" && w.size() >= 4) {
      state_.kind = RK_POINT;
      // The text may hold spaces, so it is located in the raw line, not taken from the words. In
      // "NOTE 0 7 some text" the search starts at 8 and finds 9; for a line at 200 that gives
      // position 209 and size 9, line ending excluded.
      const size_t at = line.find(w[3], line.find(w[2]) + w[2].size());
      state_.xdata_position = static_cast<int32_t>(position + static_cast<long>(at));
      state_.xdata_size = static_cast<int32_t>(line.size() - at);
    } else if (kind == "ENDSEC") {
      return false;
    } else {
      state_.kind = 0;
    }
    return true;
  }

  R12State state_;
};

}  // namespace

// One instance shared by the tests and whichever reader object is created, so tests can set
// results and read counts without reaching the reader.
Stats& stats() {
  static Stats instance;
  return instance;
}

ReaderKind kind(int slot_kind) { return {slot_kind, identify, &make_reader<TestReader>}; }

Install::Install()
    : dwg12_(kind(CE_KIND_DWG12)),
      dxf_(kind(CE_KIND_DXF)),
      dgn_(kind(CE_KIND_DGN)),
      dwg13_(kind(CE_KIND_DWG13)) {
  // Also puts close_result and update_result back to 1, so set them after constructing Install.
  stats() = Stats();
}

void write_drawing(const std::string& path, const std::string& head, const std::string& body) {
  // Binary mode keeps each newline a single byte, so offsets computed from the strings match those
  // in the file. The body must bring its own line ends.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << head << "\n" << body;
}

}  // namespace testreader
