// JSON markup lists read into markup entities:
// {"markups":[{"kind":"line","points":[[x,y],...],"color":"#rrggbb","layer":"A","text":"..."}]}
#include <nlohmann/json.hpp>

#include <fstream>
#include <map>

#include "formats.h"

namespace noteconv {

// Parses the file as JSON and collects the entities in a local list, which is appended to out only
// after the last markup has passed, so a false result leaves out as it was. An unknown kind, a
// malformed point or too few points refuses the whole list. A text, layer or color that is not a
// string is skipped and leaves the default of NewEntity.
bool ReadJson(const std::string& path, std::vector<NewEntity>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // With exceptions turned off, bad JSON comes back as a discarded value, tested on the next line.
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("markups") || !doc["markups"].is_array()) return false;
  static const std::map<std::string, int> kinds = {
      {"line", MRK_KIND_LINE},          {"arc", MRK_KIND_ARC},         {"polyline", MRK_KIND_POLYLINE},
      {"rectangle", MRK_KIND_BOX}, {"ellipse", MRK_KIND_CIRCLE}, {"text", MRK_KIND_TEXT},
      {"leader", MRK_KIND_LEADER},      {"highlight", MRK_KIND_BOX}, {"stamp", MRK_KIND_STAMP},
      {"symbol", MRK_KIND_SYMBOL}};
  std::vector<NewEntity> read;
  for (const auto& m : doc["markups"]) {
    if (!m.is_object() || !m.contains("kind") || !m["kind"].is_string()) return false;
    auto kind = kinds.find(m["kind"].get<std::string>());
    if (kind == kinds.end()) return false;
    NewEntity e;
    e.kind = kind->second;
    if (kind->first == "highlight") e.fillType = 2;
    if (m.contains("points")) {
      if (!m["points"].is_array()) return false;
      for (const auto& p : m["points"]) {
        if (!p.is_array() || p.size() < 2 || !p[0].is_number() || !p[1].is_number()) return false;
        e.points.push_back({p[0].get<double>(), p[1].get<double>(), 0});
      }
    }
    if (m.contains("text") && m["text"].is_string()) e.text = m["text"].get<std::string>();
    if (m.contains("layer") && m["layer"].is_string()) e.layer = m["layer"].get<std::string>();
    if (m.contains("color") && m["color"].is_string()) {
      std::string c = m["color"].get<std::string>();
      if (c.size() == 7 && c[0] == '#') {
        // "#00ff80" gives 0x00FF80, split into red 0, green 255 and blue 128.
        unsigned long v = std::strtoul(c.c_str() + 1, nullptr, 16);
        e.colour = RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
      }
    }
    // A text needs its position, an arc three points, the others two; extra points are kept.
    const size_t need = e.kind == MRK_KIND_TEXT ? 1 : e.kind == MRK_KIND_ARC ? 3 : 2;
    if (e.points.size() < need) return false;
    read.push_back(std::move(e));
  }
  out.insert(out.end(), read.begin(), read.end());
  return true;
}

}  // namespace noteconv
