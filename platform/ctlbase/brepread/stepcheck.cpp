// The text of a STEP file (ISO 10303-21) walked once, token by token, without
// recursion: each entity instance of the data sections with its types, its
// references, how deep its parameters nest and the numbers it holds.
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "textcheck.h"

namespace brepread {

bool NumberInRange(const std::string& text, bool integer) {
  std::string t = text;
  for (char& c : t)
    if (c == 'D' || c == 'd') c = 'E';  // IGES writes double precision with D
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(t.c_str(), &end);
  if (end == t.c_str()) return true;  // not a number the reader takes as one
  if (!std::isfinite(v) || std::fabs(v) > kMaxMagnitude) return false;
  if (integer && std::fabs(v) > 2147483647.0) return false;
  return true;
}

std::string FewOf(const std::vector<std::string>& items, size_t shown) {
  std::string out;
  for (size_t i = 0; i < items.size() && i < shown; ++i) out += (i ? "; " : "") + items[i];
  if (items.size() > shown) out += "; and " + std::to_string(items.size() - shown) + " more";
  return out;
}

namespace {

// Entities of tessellated geometry (AP242), which the kernel does not read.
bool Tessellated(const std::string& type) {
  static const char* const kinds[] = {"TRIANGULATED_FACE", "COMPLEX_TRIANGULATED_FACE", "TRIANGULATED_SURFACE_SET",
                                      "COMPLEX_TRIANGULATED_SURFACE_SET", "TESSELLATED_SOLID", "TESSELLATED_SHELL",
                                      "TESSELLATED_CURVE_SET", "TESSELLATED_POINT_SET"};
  for (const char* k : kinds)
    if (type == k) return true;
  return false;
}

struct Instance {
  std::string type;           // the first (or only) type
  std::vector<long> refs;     // every #n it names
  long edgeElement = 0;       // ORIENTED_EDGE: the edge it orients
};

class Walker {
 public:
  explicit Walker(const std::string& t) : t_(t) {}

  TextCheck Run() {
    TextCheck out;
    // The header and data sections; instances stand only in the latter.
    bool inData = false;
    while (Skip(), at_ < t_.size()) {
      const char c = t_[at_];
      if (std::isalpha(static_cast<unsigned char>(c))) {
        const std::string word = Word();
        if (word == "DATA") inData = true;
        else if (word == "ENDSEC") inData = false;
        else if (!inData) SkipStatement();  // header entities
        continue;
      }
      if (c == '#' && inData) {
        if (!Instance(out)) return out;
        continue;
      }
      ++at_;
    }
    Judge(out);
    return out;
  }

 private:
  // Blanks and comments.
  void Skip() {
    while (at_ < t_.size()) {
      if (std::isspace(static_cast<unsigned char>(t_[at_]))) {
        ++at_;
      } else if (t_.compare(at_, 2, "/*") == 0) {
        const size_t end = t_.find("*/", at_ + 2);
        at_ = end == std::string::npos ? t_.size() : end + 2;
      } else {
        break;
      }
    }
  }
  std::string Word() {
    const size_t from = at_;
    while (at_ < t_.size() && (std::isalnum(static_cast<unsigned char>(t_[at_])) || t_[at_] == '_' || t_[at_] == '-'))
      ++at_;
    return t_.substr(from, at_ - from);
  }
  void String() {
    ++at_;  // the opening quote; '' is a quote inside
    while (at_ < t_.size()) {
      if (t_[at_] == '\'') {
        if (at_ + 1 < t_.size() && t_[at_ + 1] == '\'') at_ += 2;
        else break;
      } else {
        ++at_;
      }
    }
    ++at_;
  }
  void SkipStatement() {
    while (Skip(), at_ < t_.size() && t_[at_] != ';') {
      if (t_[at_] == '\'') String();
      else ++at_;
    }
    ++at_;
  }
  static bool NotANumber(const std::string& word) {
    std::string w;
    for (char ch : word) w += char(std::toupper(static_cast<unsigned char>(ch)));
    return w == "NAN" || w == "INF" || w == "INFINITY";
  }
  long Number() {
    const size_t from = at_;
    while (at_ < t_.size() && std::isdigit(static_cast<unsigned char>(t_[at_]))) ++at_;
    const std::string digits = t_.substr(from, std::min<size_t>(at_ - from, 18));
    return digits.empty() ? 0 : std::atol(digits.c_str());
  }

  // "#n = ..." up to its semicolon; false when it refuses the file.
  bool Instance(TextCheck& out) {
    ++at_;
    const long id = Number();
    Skip();
    if (at_ >= t_.size() || t_[at_] != '=') {
      SkipStatement();
      return true;
    }
    ++at_;
    struct Instance inst;
    int depth = 0, param = 0;  // param: top-level parameter of a simple instance
    bool complex = false;
    std::string last;  // the last word, a type when a parenthesis follows
    while (Skip(), at_ < t_.size()) {
      const char c = t_[at_];
      if (c == ';' && depth == 0) {
        ++at_;
        break;
      }
      if (c == '\'') {
        String();
      } else if (c == '(') {
        ++at_;
        if (depth == 0 && last.empty()) complex = true;
        if (!last.empty() && (depth == 0 || (complex && depth == 1)) && inst.type.empty()) inst.type = last;
        last.clear();
        if (++depth > kMaxNesting) {
          out.refusal = "entity #" + std::to_string(id) + " nests its parameters more than " +
                        std::to_string(kMaxNesting) + " deep";
          return false;
        }
      } else if (c == ')') {
        ++at_;
        --depth;
        last.clear();
      } else if (c == ',') {
        ++at_;
        if (depth == 1 && !complex) ++param;
        last.clear();
      } else if (c == '#') {
        ++at_;
        const long ref = Number();
        if (ref == id) {
          out.refusal = "entity #" + std::to_string(id) + (inst.type.empty() ? "" : " (" + inst.type + ")") +
                        " names itself";
          return false;
        }
        inst.refs.push_back(ref);
        if (!complex && depth == 1 && param == 3 && inst.type == "ORIENTED_EDGE") inst.edgeElement = ref;
      } else if (c == '.' && at_ + 1 < t_.size() && std::isalpha(static_cast<unsigned char>(t_[at_ + 1]))) {
        // An enumeration .NAME.
        const size_t end = t_.find('.', at_ + 1);
        at_ = end == std::string::npos ? t_.size() : end + 1;
      } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.') {
        const size_t from = at_++;
        while (at_ < t_.size() && (std::isalnum(static_cast<unsigned char>(t_[at_])) || t_[at_] == '.' ||
                                   ((t_[at_] == '-' || t_[at_] == '+') && (t_[at_ - 1] == 'E' || t_[at_ - 1] == 'e'))))
          ++at_;
        const std::string number = t_.substr(from, std::min<size_t>(at_ - from, 400));
        if (!NumberInRange(number, number.find_first_of(".Ee") == std::string::npos)) {
          out.refusal = "entity #" + std::to_string(id) + (inst.type.empty() ? "" : " (" + inst.type + ")") +
                        " holds a number out of range (" + number.substr(0, 40) + ")";
          return false;
        }
      } else if (std::isalpha(static_cast<unsigned char>(c))) {
        last = Word();
        // A number written as a word (NaN, inf) is no number the format
        // knows; the kernel's repairs loop on it for ever.
        if (depth > 0 && NotANumber(last) && (Skip(), at_ >= t_.size() || t_[at_] != '(')) {
          out.refusal = "entity #" + std::to_string(id) + (inst.type.empty() ? "" : " (" + inst.type + ")") +
                        " holds a number out of range (" + last.substr(0, 40) + ")";
          return false;
        }
      } else if (c == '"') {
        // A binary: a digit of unused bits (0 to 3), then hexadecimal digits.
        const size_t end = t_.find('"', at_ + 1);
        const size_t digits = end == std::string::npos ? t_.size() : end;
        bool binary = digits > at_ + 1 && t_[at_ + 1] >= '0' && t_[at_ + 1] <= '3';
        for (size_t i = at_ + 2; binary && i < digits; ++i)
          binary = std::isxdigit(static_cast<unsigned char>(t_[i])) != 0;
        if (!binary || end == std::string::npos) {
          out.refusal = "entity #" + std::to_string(id) + (inst.type.empty() ? "" : " (" + inst.type + ")") +
                        " holds a binary that is not one";
          return false;
        }
        at_ = end + 1;
      } else {
        ++at_;
      }
    }
    if (Tessellated(inst.type)) ++out.tessellated;
    out.types[id] = inst.type;
    auto [it, added] = instances_.try_emplace(id, std::move(inst));
    if (!added) duplicates_.push_back("#" + std::to_string(id));
    return true;
  }

  // What the whole file shows: chains of oriented edges that come back to
  // where they started (the kernel follows them for ever), references to
  // entities the file lacks.
  void Judge(TextCheck& out) {
    std::unordered_set<long> done;
    for (const auto& [id, inst] : instances_) {
      if (!inst.edgeElement || done.count(id)) continue;
      std::unordered_set<long> chain{id};
      for (long at = inst.edgeElement; at;) {
        if (chain.count(at)) {
          out.refusal = "entity #" + std::to_string(id) + " (ORIENTED_EDGE) comes back to itself through the edges it "
                        "orients";
          return;
        }
        chain.insert(at);
        auto next = instances_.find(at);
        at = next == instances_.end() || done.count(at) ? 0 : next->second.edgeElement;
      }
      done.insert(chain.begin(), chain.end());
    }
    // Per type: how many of its entities name what the file lacks, of how
    // many, and a few of them.
    std::map<std::string, std::pair<size_t, size_t>> byType;
    std::vector<std::string> examples;
    for (const auto& [id, inst] : instances_) {
      auto& counts = byType[inst.type];
      ++counts.second;
      for (long ref : inst.refs)
        if (!instances_.count(ref)) {
          ++counts.first;
          if (examples.size() < 5) examples.push_back("#" + std::to_string(id) + " names #" + std::to_string(ref));
          break;
        }
    }
    std::vector<std::string> lost;
    for (const auto& [type, counts] : byType)
      if (counts.first)
        lost.push_back(std::to_string(counts.first) + " of " + std::to_string(counts.second) + " " +
                       (type.empty() ? std::string("entities") : type));
    if (!lost.empty())
      out.notes.push_back("entities that name entities the file lacks are left out: " + FewOf(lost, 8) + " (" +
                          FewOf(examples) + ")");
    if (!duplicates_.empty())
      out.notes.push_back("entities defined twice (the later ones are left out): " + FewOf(duplicates_));
  }

  const std::string& t_;
  size_t at_ = 0;
  std::unordered_map<long, struct Instance> instances_;
  std::vector<std::string> duplicates_;
};

}  // namespace

TextCheck CheckStepText(const std::string& text) { return Walker(text).Run(); }

}  // namespace brepread
