// Shape font files of the three kinds, built from shape lists for tests.
#include "shx_files.h"

namespace shxtest {
namespace {

// Builds the bytes of the three font kinds in memory, with numbers stored low byte first. Each
// builder writes a signature, counts and then the shapes in the order given, taking every length
// from the definition that is really written, so the tables and the data agree. Tests that want a
// damaged font change the returned string afterwards.
std::string u16(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
std::string u32(uint32_t v) { return u16(static_cast<int>(v & 0xFFFF)) + u16(static_cast<int>(v >> 16)); }
// A length therefore covers the name, its zero and the commands. The closing 0 command is not
// added here; callers put it in the bytes.
std::string definition(const Shape& s) {
  return s.name + std::string(1, '\0') + std::string(s.bytes.begin(), s.bytes.end());
}

}  // namespace

std::string shapes_font(int above, const std::vector<Shape>& shapes) {
  std::vector<Shape> all = {{0, "FONT", {static_cast<uint8_t>(above), 2, 0, 0}}};
  all.insert(all.end(), shapes.begin(), shapes.end());
  // The literals are given explicit lengths. This header takes 24 + 6 = 30 bytes, and each index
  // entry 4.
  std::string out = std::string("AutoCAD-86 shapes 1.0\r\n\x1a", 24) + u16(0) + u16(0) +
                    u16(static_cast<int>(all.size()));
  for (const Shape& s : all) out += u16(s.number) + u16(static_cast<int>(definition(s).size()));
  for (const Shape& s : all) out += definition(s);
  return out;
}

std::string unifont(int above, const std::vector<Shape>& shapes) {
  std::string out = std::string("AutoCAD-86 unifont 1.0\r\n\x1a", 25) +
                    u16(static_cast<int>(shapes.size()) + 1) + u16(0) + u16(0) +
                    std::string("UNI\0", 4) + std::string(1, static_cast<char>(above)) +
                    std::string(5, '\0');
  for (const Shape& s : shapes)
    out += u16(s.number) + u16(static_cast<int>(definition(s).size())) + definition(s);
  return out;
}

std::string bigfont(int above, const std::vector<std::pair<int, int>>& ranges,
                    const std::vector<Shape>& shapes) {
  std::vector<Shape> all = {{0, "BIG", {static_cast<uint8_t>(above), 0, 2, 0}}};
  all.insert(all.end(), shapes.begin(), shapes.end());
  std::string head = std::string("AutoCAD-86 bigfont 1.0\r\n\x1a\0\0", 27) +
                     u16(static_cast<int>(all.size())) + u16(static_cast<int>(ranges.size()));
  for (const auto& r : ranges) head += u16(r.first) + u16(r.second);
  // Offsets count from the start of the file. With one range and two entries the head is 27 + 4 +
  // 4 = 35 bytes, so the first definition lies at 35 + 2 * 8 = 51.
  uint32_t offset = static_cast<uint32_t>(head.size() + 8 * all.size());
  std::string index, body;
  for (const Shape& s : all) {
    const std::string d = definition(s);
    index += u16(s.number) + u16(static_cast<int>(d.size())) + u32(offset);
    body += d;
    offset += static_cast<uint32_t>(d.size());
  }
  return head + index + body;
}

}  // namespace shxtest
