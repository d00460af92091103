// Small DWG R2.x-R12 drawings written by the tests: a header, an entity
// section, the tables, a block section and an extra entity section, laid out
// as the files of those releases are.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace dwg12test {

std::string le16(int value);
std::string le32(int64_t value);
std::string f64(double value);
std::string pt2(double x, double y);
std::string pt3(double x, double y, double z);
// A text of a 16-bit length and its bytes.
std::string str16(const std::string& text);

// An entity record: head (kind, presence flags, length), layer, option word,
// then the body (common fields and the kind's fields); R11 records end in a
// two-byte check value.
struct Entity {
  int kind = 0;
  int flags = 0;        // presence flags (the head's second byte)
  int layer = 0;
  int option = 0;
  std::string body;
  bool deleted = false;
  bool check_value = true;
  std::string bytes() const;
};

struct Layer {
  std::string name;
  int colour;
};

struct Style {
  std::string name;
  std::string font;
  int flags;
  double width = 1.0;
  std::string bigfont;  // written after the 64 bytes of the font file
};

struct Linetype {
  std::string name;
  int alignment = 'A';
  double length = 0;
  std::vector<double> dashes;
  int dash_count = -1;  // as written; -1 writes the number of dashes
};

struct Block {
  std::string name;
  int flags;
  std::vector<Entity> entities;  // between its BLOCK and ENDBLK
};

struct Drawing {
  std::string version = "AC1009";
  std::vector<Entity> entities;
  std::vector<Entity> extras;
  std::vector<Layer> layers = {{"0", 7}};
  std::vector<Style> styles = {{"STANDARD", "txt", 0}};
  std::vector<Block> blocks;
  std::vector<Linetype> linetypes;
  std::vector<std::string> appids;
  std::vector<std::pair<int, uint32_t>> viewports;  // VX records: flags, entity word
  int handling = 0;
  // Raw bytes put over the built file at an offset, last of all.
  std::vector<std::pair<size_t, std::string>> patches;

  bool r11() const { return version >= "AC1009" && version.compare(0, 3, "AC1") == 0; }
  // File offsets of the parts, known after bytes().
  mutable int64_t entities_start = 0, blocks_start = 0, extras_start = 0, block_table = 0;
  std::string bytes() const;
  // Writes the file into the test's working folder and gives its path.
  std::string write(const std::string& name) const;
};

// A file name of the running test.
std::string test_path(const std::string& name);
void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);

}  // namespace dwg12test
