// The text of an IGES file (fixed 80-column lines: start, global, directory
// and parameter sections and the terminate line): entities whose parameter
// data the file does not hold (a file cut short), and numbers out of range
// in the data it holds.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>

#include "textcheck.h"

namespace brepread {
namespace {

const char* TypeName(int type) {
  static const std::map<int, const char*> names = {
      {100, "circular arc"}, {102, "composite curve"}, {104, "conic arc"}, {106, "copious data"},
      {108, "plane"}, {110, "line"}, {112, "spline curve"}, {114, "spline surface"}, {116, "point"},
      {118, "ruled surface"}, {120, "surface of revolution"}, {122, "tabulated cylinder"},
      {124, "transformation matrix"}, {126, "B-spline curve"}, {128, "B-spline surface"}, {130, "offset curve"},
      {140, "offset surface"}, {141, "boundary"}, {142, "curve on a surface"}, {143, "bounded surface"},
      {144, "trimmed surface"}, {186, "B-rep solid"}, {190, "plane surface"}, {192, "cylindrical surface"},
      {194, "conical surface"}, {196, "spherical surface"}, {198, "toroidal surface"}, {502, "vertex list"},
      {504, "edge list"}, {508, "loop"}, {510, "face"}, {514, "shell"}};
  auto it = names.find(type);
  return it == names.end() ? "entity" : it->second;
}

// Entities of a B-rep solid: without all of them the kernel's reader
// follows pointers into nothing.
bool BrepPart(int type) { return type == 186 || type == 502 || type == 504 || type == 508 || type == 510 || type == 514; }

int Field(const std::string& line, int field) {
  const size_t at = size_t(field - 1) * 8;
  if (line.size() < at + 8) return 0;
  const std::string f = line.substr(at, 8);
  return std::all_of(f.begin(), f.end(), [](char c) { return c == ' ' || c == '-' || std::isdigit(static_cast<unsigned char>(c)); })
             ? std::atoi(f.c_str())
             : 0;
}

struct Entry {
  int type = 0, pointer = 0, count = 0, line = 0;  // line: its first directory line
};

}  // namespace

TextCheck CheckIgesText(const std::string& text) {
  TextCheck out;
  std::vector<std::string> global, directory, parameters;
  std::string terminate;
  size_t lines = 0;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    const size_t from = at;
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Records of 80 columns may follow each other without line ends: such
    // a run is read record by record.
    if (line.size() > 80 && line.size() % 80 == 0 && line[72] && std::strchr("SGDPT", line[72])) {
      at = from + 80;
      line.resize(80);
    }
    if (line.empty()) continue;
    ++lines;
    if (line.size() < 73) line.resize(80, ' ');
    switch (line[72]) {
      case 'G': global.push_back(line); break;
      case 'D': directory.push_back(line); break;
      case 'P': parameters.push_back(line); break;
      case 'T': terminate = line; break;
      case 'C': return out;  // the compressed form: the kernel's reader alone
      default: break;
    }
  }
  // The delimiters of the global section (default "," and ";").
  char param = ',', record = ';';
  std::string g;
  for (const std::string& l : global) g += l.substr(0, 72);
  if (g.size() >= 3 && g[0] == '1' && (g[1] == 'H' || g[1] == 'h')) {
    param = g[2];
    if (g.size() >= 7 && g[3] == param && g[4] == '1' && (g[5] == 'H' || g[5] == 'h')) record = g[6];
  }
  std::vector<Entry> entries;
  for (size_t i = 0; i + 1 < directory.size(); i += 2)
    entries.push_back({Field(directory[i], 1), Field(directory[i], 2), Field(directory[i + 1], 4), int(i + 1)});

  // A file cut short: the terminate line missing or counting other lines,
  // or directory entries whose data lies past the parameter lines there are.
  bool cut = terminate.empty();
  size_t declared = 0;
  if (!terminate.empty()) {
    // Its fields are a section letter and the section's line count.
    auto count = [&](int field) { return Field(" " + terminate.substr(size_t(field - 1) * 8 + 1), 1); };
    const int p = count(4), d = count(3);
    declared = size_t(count(1) + count(2) + d + p) + 1;
    cut = size_t(p) != parameters.size() || size_t(d) != directory.size();
  }
  std::map<int, std::pair<int, int>> missing;  // type: missing, all
  bool brep = false;
  size_t lacking = 0;
  for (const Entry& e : entries) {
    ++missing[e.type].second;
    const bool whole = e.pointer >= 1 && e.count >= 1 && size_t(e.pointer) + size_t(e.count) - 1 <= parameters.size();
    if (whole) continue;
    ++missing[e.type].first;
    ++lacking;
    brep = brep || BrepPart(e.type);
  }
  if (directory.size() % 2) cut = true;
  const std::string where = "the IGES file is cut short at line " + std::to_string(lines) +
                            (declared > lines ? " of the " + std::to_string(declared) + " it declares" : "");
  if (brep) {
    out.refusal = where + ": its B-rep solid lacks the data of " + std::to_string(lacking) + " of its " +
                  std::to_string(entries.size()) + " entities";
    return out;
  }
  if (cut || lacking) {
    std::vector<std::string> lost;
    for (const auto& [type, counts] : missing)
      if (counts.first)
        lost.push_back(std::to_string(counts.first) + " of " + std::to_string(counts.second) + " " + TypeName(type) +
                       " entities (type " + std::to_string(type) + ")");
    out.notes.push_back(where + (lost.empty() ? "" : "; left out: " + FewOf(lost, 8)));
  }

  // The numbers of the data the file holds.
  for (const Entry& e : entries) {
    if (e.pointer < 1 || e.count < 1 || size_t(e.pointer) + size_t(e.count) - 1 > parameters.size()) continue;
    std::string data;
    for (int k = 0; k < e.count; ++k) data += parameters[size_t(e.pointer + k - 1)].substr(0, 64);
    std::string token;
    auto judge = [&]() -> bool {
      std::string t;
      for (char c : token)
        if (c != ' ') t += c;
      token.clear();
      if (t.empty() || !(std::isdigit(static_cast<unsigned char>(t[0])) || t[0] == '-' || t[0] == '+' || t[0] == '.'))
        return true;
      if (NumberInRange(t, t.find_first_of(".EeDd") == std::string::npos)) return true;
      out.refusal = "IGES entity D" + std::to_string(e.line) + " (" + TypeName(e.type) + ", type " +
                    std::to_string(e.type) + ") holds a number out of range (" + t.substr(0, 40) + ")";
      return false;
    };
    for (size_t i = 0; i < data.size(); ++i) {
      const char c = data[i];
      if (c == param || c == record) {
        if (!judge()) return out;
        if (c == record) break;
        continue;
      }
      // A Hollerith string nH...: its n characters are text.
      if ((c == 'H' || c == 'h') && !token.empty() &&
          std::all_of(token.begin(), token.end(), [](char d) { return std::isdigit(static_cast<unsigned char>(d)) || d == ' '; })) {
        const size_t n = size_t(std::atol(token.c_str()));
        token.clear();
        i += std::min(n, data.size() - i - 1);
        continue;
      }
      token += c;
    }
    if (!judge()) return out;
  }
  return out;
}

}  // namespace brepread
