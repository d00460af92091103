// The writer of small DWG R2.x-R12 drawings for the tests: records, tables and sections.
#include "dwg12_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace dwg12test {
namespace {

// Every fixed header field that Drawing::bytes fills ends before this offset (the last is the
// ten-byte descriptor at 0x69F), so filling the header never touches the entity section that
// starts here.
constexpr size_t kHeaderSize = 0x700;

// Overwrites in place, so nothing behind the offset shifts. A range past the end first grows the
// file with zeros, which also keeps replace() from throwing on an offset beyond it.
void put(std::string& file, size_t offset, const std::string& bytes) {
  if (file.size() < offset + bytes.size()) file.resize(offset + bytes.size(), '\0');
  file.replace(offset, bytes.size(), bytes);
}

std::string descriptor(int size, int count, int64_t offset) {
  return le16(size) + le16(count) + le16(0) + le32(offset);
}

std::string name32(const std::string& name) {
  std::string field = name.substr(0, 32);
  field.resize(32, '\0');
  return field;
}

// A table record: flags, name, the two bytes of R11, then the fields.
std::string record(int flags, const std::string& name, bool r11, const std::string& fields,
                   size_t size) {
  // The fields start at byte 33, or 35 in R11. The final resize both pads a short record and cuts
  // a long one, so each record has the size its table descriptor states.
  std::string bytes(1, static_cast<char>(flags));
  bytes += name32(name);
  if (r11) bytes += std::string(2, '\0');
  bytes += fields;
  bytes.resize(size, '\0');
  return bytes;
}

}  // namespace

std::string le16(int value) {
  std::string b(2, '\0');
  b[0] = static_cast<char>(value & 0xFF);
  b[1] = static_cast<char>((value >> 8) & 0xFF);
  return b;
}

std::string le32(int64_t value) {
  std::string b(4, '\0');
  for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return b;
}

std::string f64(double value) {
  std::string b(8, '\0');
  std::memcpy(b.data(), &value, 8);
  return b;
}

std::string pt2(double x, double y) { return f64(x) + f64(y); }
std::string pt3(double x, double y, double z) { return f64(x) + f64(y) + f64(z); }
std::string str16(const std::string& text) { return le16(static_cast<int>(text.size())) + text; }

std::string Entity::bytes() const {
  std::string rest = le16(layer) + le16(option) + body;
  if (check_value) rest += le16(0);
  // The length counts the whole record, its four head bytes included: an empty body with a check
  // value gives 6 + 4 = 10.
  const int length = static_cast<int>(rest.size()) + 4;
  std::string head(1, static_cast<char>((kind & 0x7F) | (deleted ? 0x80 : 0)));
  head += static_cast<char>(flags);
  head += le16(length);
  return head + rest;
}

std::string Drawing::bytes() const {
  const bool eleven = r11();
  const size_t s = eleven ? 2 : 0;
  std::string file(kHeaderSize, '\0');
  put(file, 0, version);

  entities_start = static_cast<int64_t>(file.size());
  for (Entity e : entities) {
    e.check_value = eleven;
    file += e.bytes();
  }
  const int64_t entities_end = static_cast<int64_t>(file.size());

  // Block section first in memory, so the BLOCK records know their offsets.
  std::string section;
  // These offsets are relative to the block section, whose place in the file is unknown until the
  // tables have been written.
  std::vector<int64_t> offsets;
  for (const Block& block : blocks) {
    offsets.push_back(static_cast<int64_t>(section.size()));
    Entity begin{12, 0, 0, 4, pt2(0, 0) + str16(block.name)};
    begin.check_value = eleven;
    section += begin.bytes();
    for (Entity e : block.entities) {
      e.check_value = eleven;
      section += e.bytes();
    }
    Entity end{13, 0, 0, 0, ""};
    end.check_value = eleven;
    section += end.bytes();
  }

  auto table = [&](const std::vector<std::string>& records, size_t size, size_t at) {
    // Taken before the records are appended, so the descriptor points at the first one. An empty
    // table still gets an offset, with a count of 0.
    const int64_t offset = static_cast<int64_t>(file.size());
    for (const std::string& r : records) file += r;
    put(file, at, descriptor(static_cast<int>(size), static_cast<int>(records.size()), offset));
  };
  // Flags, name and offset take 1 + 32 + 4 = 37 bytes. In R11 they take 39 with the two extra
  // bytes, and zeros fill the rest up to 45.
  const size_t block_size = eleven ? 45 : 37;
  block_table = static_cast<int64_t>(file.size());
  std::vector<std::string> records;
  for (size_t i = 0; i < blocks.size(); ++i)
    records.push_back(record(blocks[i].flags, blocks[i].name, eleven, le32(offsets[i]), block_size));
  table(records, block_size, 0x2C);

  records.clear();
  const size_t layer_size = 0x27 + s;
  for (const Layer& layer : layers)
    records.push_back(record(0, layer.name, eleven, le16(layer.colour) + le16(0), layer_size));
  table(records, layer_size, 0x36);

  records.clear();
  const size_t style_size = 0xC4 + s;
  for (const Style& style : styles) {
    std::string fields = f64(0) + f64(style.width) + f64(0);
    // 0x42 is the font's place in a record before R11, and 0x21 the length of the flags and name
    // ahead of the fields. The font gets 64 bytes, so the big font lands at 0x82; R11 moves both
    // by two.
    fields.resize(0x42 - 0x21, '\0');
    fields += name32(style.font);
    fields.resize(0x42 - 0x21 + 64, '\0');
    fields += name32(style.bigfont);
    records.push_back(record(style.flags, style.name, eleven, fields, style_size));
  }
  table(records, style_size, 0x40);

  // Without linetypes the header descriptor stays all zero. The record size leaves room for 12
  // dashes: 33 + 48 + 2 + 8 + 12 * 8 = 187 = 0xBB; further ones are cut off by record().
  if (!linetypes.empty()) {
    records.clear();
    const size_t ltype_size = 0xBB + s;
    for (const Linetype& lt : linetypes) {
      std::string fields(48, '\0');  // description
      fields += static_cast<char>(lt.alignment);
      // A dash_count of 0 or more is written as it is, even when it disagrees with the dashes that
      // follow.
      fields += static_cast<char>(lt.dash_count >= 0 ? lt.dash_count : static_cast<int>(lt.dashes.size()));
      fields += f64(lt.length);
      for (double dash : lt.dashes) fields += f64(dash);
      records.push_back(record(0, lt.name, eleven, fields, ltype_size));
    }
    table(records, ltype_size, 0x4A);
  }

  if (eleven) {
    records.clear();
    for (const std::string& appid : appids) records.push_back(record(0, appid, false, "", 37));
    table(records, 37, 0x512);
    records.clear();
    for (const auto& [flags, word] : viewports) {
      std::string r(1, static_cast<char>(flags));
      r.resize(0x23, '\0');
      r += le32(word);
      records.push_back(r);
    }
    table(records, 0x27, 0x69F);
    put(file, 0x4EC, le16(handling));
    put(file, 0x631, std::string(1, '\1'));
  }

  blocks_start = static_cast<int64_t>(file.size());
  file += section;
  extras_start = static_cast<int64_t>(file.size());
  for (Entity e : extras) {
    e.check_value = eleven;
    file += e.bytes();
  }
  const int64_t extras_end = static_cast<int64_t>(file.size());
  file += std::string(32, '\0');

  // Six longs fill 0x14 to 0x2B, right up to the block table's descriptor at 0x2C. The entity
  // section is given by start and end, the other two by start and size.
  put(file, 0x14, le32(entities_start) + le32(entities_end) + le32(blocks_start) +
                      le32(extras_start - blocks_start) + le32(extras_start) +
                      le32(extras_end - extras_start));
  put(file, 0x132, f64(1.0));
  put(file, 0x192, le16(1));
  // Applied last, so a patch can replace any computed field; one that reaches past the end
  // lengthens the file.
  for (const auto& [offset, bytes] : patches) put(file, offset, bytes);
  return file;
}

std::string Drawing::write(const std::string& name) const {
  const std::string path = test_path(name);
  write_file(path, bytes());
  return path;
}

std::string test_path(const std::string& name) {
  // There is a current test only while one runs, so call this from inside a test. Parameterized
  // tests have slashes in their names, which would otherwise point into folders.
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string path = std::string("dwg12_") + info->test_suite_name() + "_" + info->name() + "_" + name;
  for (char& c : path)
    if (c == '/') c = '_';
  return path;
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

}  // namespace dwg12test
