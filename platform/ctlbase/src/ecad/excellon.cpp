// The Excellon drill reader (tools, drilled holes, routed and G85 slots,
// units and zero suppression) and the readers of artwork files.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>

#include "ctlbase/panmsgs.h"
#include "ecad/artwork.h"
#include "ecad/artworkink.h"
#include "fileio.h"

namespace ctlbase::ecad {

namespace {

// Carries the reason a drill file is refused. It is thrown from any depth of the reader and caught
// in LoadExcellonText, which puts the line number in front.
struct DrillFault {
  std::string what;
};

// Reads the text line by line as a state machine: unit, number format, tool, route mode and
// position carry over from one line to the next. Diameters and coordinates are turned into
// millimetres as they are read, and the holes and slots gather in `ink`.
class ExcellonReader {
 public:
  void Read(const std::string& text) {
    size_t start = 0;
    while (start <= text.size()) {
      size_t end = text.find('\n', start);
      std::string l = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
      Line(l);
      // Counted after the line is handled, so that a fault thrown from it leaves `line` at the
      // faulty line.
      ++line;
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }

  int line = 1;
  ArtworkInk ink;

 private:
  void Line(std::string l) {
    // Taking out all white space also removes the carriage return of a CR LF file, so the exact
    // comparisons below hold.
    l.erase(std::remove_if(l.begin(), l.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); }),
            l.end());
    size_t semi = l.find(';');
    if (semi != std::string::npos) l.erase(semi);  // comment
    if (l.empty()) return;
    // Commands are printable ASCII: other bytes are damage, not a command
    // this reader does not know.
    for (char c : l)
      if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
        throw DrillFault{"bytes no drill file holds: the file is damaged"};
    if (l == "M48") return void(header_ = true);
    if (l == "%" || l == "M95") return void(header_ = false);
    if (l.compare(0, 6, "METRIC") == 0 || l.compare(0, 4, "INCH") == 0) return Units(l);
    if (l == "M71") return void(unit_ = 1);
    if (l == "M72") return void(unit_ = 25.4);
    if (l == "M30" || l == "M00") return;
    if (l[0] == 'T') return Tool(l);
    // Units and tools are handled above this test because a header holds them too; from here on
    // the lines belong to the drilling itself.
    if (header_) return;  // other header settings
    if (l == "M15") return void(plunged_ = true);
    if (l == "M16" || l == "M17") return void(plunged_ = false);
    // Mode codes last until another one comes. The code is cut off and the rest goes on, because
    // coordinates may follow on the same line, as in "G00X1.0Y2.0".
    if (l.compare(0, 3, "G00") == 0) {
      route_ = 0;
      l.erase(0, 3);
    } else if (l.compare(0, 3, "G01") == 0) {
      route_ = 1;
      l.erase(0, 3);
    } else if (l.compare(0, 3, "G05") == 0 || l.compare(0, 3, "G81") == 0) {
      route_ = -1;
      plunged_ = false;
      l.erase(0, 3);
    }
    if (l.empty()) return;
    if (l[0] != 'X' && l[0] != 'Y') return;  // a code this reader does not know
    size_t slot = l.find("G85");
    if (slot != std::string::npos) {
      // In "X1.0Y1.0G85X2.0" the end point starts from the slot's start and not from the earlier
      // position, so its y stays 1.0.
      CPanPoint a = Point(l.substr(0, slot), at_);
      CPanPoint b = Point(l.substr(slot + 3), a);
      Slot(a, b);
      at_ = b;
      return;
    }
    CPanPoint p = Point(l, at_);
    // A routed move cuts while the tool is down, and drill mode makes a hole, which is a slot of
    // no length. Other moves draw nothing. The position changes afterwards because the cut starts
    // at the old one.
    if (route_ == 1 && plunged_) Slot(at_, p);
    else if (route_ < 0) Slot(p, p);
    at_ = p;
  }

  // Metric files start from 3 integer and 3 decimal digits, inch files from 2 and 4. When neither
  // LZ nor TZ is named, the zero rule stays as it was.
  void Units(const std::string& l) {
    unit_ = l[0] == 'M' ? 1 : 25.4;
    intDigits_ = unit_ == 1 ? 3 : 2;
    decDigits_ = unit_ == 1 ? 3 : 4;
    for (const std::string& part : {std::string(",LZ"), std::string(",TZ")})
      if (l.find(part) != std::string::npos) keepLeading_ = part == ",LZ";
    // A sample number gives the digits: INCH,LZ,00.0000
    size_t dot = l.find('.');
    if (dot != std::string::npos) {
      // The zeros are counted outwards from the point: "00.0000" gives 2 integer and 4 decimal
      // digits.
      size_t b = dot, e = dot + 1;
      while (b > 0 && l[b - 1] == '0') --b;
      while (e < l.size() && l[e] == '0') ++e;
      intDigits_ = int(dot - b);
      decDigits_ = int(e - dot - 1);
    }
  }

  void Tool(const std::string& l) {
    size_t k = 1;
    while (k < l.size() && std::isdigit(static_cast<unsigned char>(l[k]))) ++k;
    if (k == 1) throw DrillFault{"bad tool '" + l + "'"};
    int number = std::atoi(l.substr(1, k - 1).c_str());
    // Anything between the number and 'C' is passed over, such as feed and speed settings.
    size_t c = l.find('C', k);
    if (c != std::string::npos) {
      size_t e = c + 1;
      while (e < l.size() && (std::isdigit(static_cast<unsigned char>(l[e])) || l[e] == '.')) ++e;
      char* end = nullptr;
      std::string v = l.substr(c + 1, e - c - 1);
      double d = std::strtod(v.c_str(), &end);
      if (v.empty() || end != v.c_str() + v.size()) throw DrillFault{"bad tool diameter in '" + l + "'"};
      // Scaled by the unit in force on this line: T1C0.1 in inches is stored as 2.54, and a later
      // change of unit leaves it alone.
      tools_[number] = d * unit_;
      if (!header_) tool_ = number;
      return;
    }
    if (header_) return;
    // T0 may be chosen without a definition, but a hole drilled with it then fails in Slot.
    if (number != 0 && !tools_.count(number)) throw DrillFault{"tool T" + std::to_string(number) + " is not defined"};
    tool_ = number;
  }

  double Coordinate(const std::string& s) const {
    if (s.find('.') != std::string::npos) {
      char* end = nullptr;
      double v = std::strtod(s.c_str(), &end);
      if (end != s.c_str() + s.size()) throw DrillFault{"bad coordinate '" + s + "'"};
      return v * unit_;
    }
    size_t sign = s.empty() || std::isdigit(static_cast<unsigned char>(s[0])) ? 0 : 1;
    std::string digits = s.substr(sign);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
      throw DrillFault{"bad coordinate '" + s + "'"};
    double v;
    if (keepLeading_) {
      // Leading zeros kept, trailing ones left out: the digits start at the
      // first integer place.
      while (int(digits.size()) < intDigits_ + decDigits_) digits += '0';
      // In the 2.4 inch format "0125" is filled up to "012500" and divided by 10^4, which gives
      // 1.25 inches or 31.75 mm.
      v = std::atof(digits.c_str()) / std::pow(10.0, double(digits.size()) - intDigits_);
    } else {
      // With leading zeros left out the last digit is the last decimal place: "12500" with 4
      // decimals is 1.25.
      v = std::atof(digits.c_str()) / std::pow(10.0, decDigits_);
    }
    return (s[0] == '-' ? -v : v) * unit_;
  }

  // Starts from `from`, so an axis the text leaves out keeps its value. Letters other than X and Y
  // are passed over with their numbers.
  CPanPoint Point(const std::string& s, CPanPoint from) const {
    CPanPoint p = from;
    size_t k = 0;
    while (k < s.size()) {
      char key = s[k++];
      size_t e = k;
      while (e < s.size() && !std::isalpha(static_cast<unsigned char>(s[e]))) ++e;
      std::string v = s.substr(k, e - k);
      if (key == 'X') p.x = Coordinate(v);
      else if (key == 'Y') p.y = Coordinate(v);
      k = e;
    }
    return p;
  }

  // A slot is the convex hull of the tool's circle at both ends, which gives straight sides and
  // round ends. When the ends are equal the plain circle is enough.
  void Slot(CPanPoint a, CPanPoint b) {
    auto it = tools_.find(tool_);
    if (it == tools_.end()) throw DrillFault{"a hole before any tool is chosen"};
    Ring c = ArtworkInk::Circle({0, 0}, it->second);
    Ring both = ArtworkInk::Moved(c, a);
    if (!(a == b)) {
      Ring end = ArtworkInk::Moved(c, b);
      both.insert(both.end(), end.begin(), end.end());
      both = ArtworkInk::Hull(both);
    }
    ink.Add({both}, false);
  }

  bool header_ = false, keepLeading_ = false, plunged_ = false;
  // Until the file says otherwise, numbers are inches with 2 integer and 4 decimal digits.
  double unit_ = 25.4;
  int intDigits_ = 2, decDigits_ = 4;
  std::map<int, double> tools_;
  // A tool of -1 means none chosen yet. The route mode is -1 for drilling, 0 for moving without a
  // cut and 1 for a straight cut.
  int tool_ = -1, route_ = -1;
  CPanPoint at_;
};

// The extension stays: "a/top.gbr" gives "top.gbr".
std::string Stem(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// The list ends with a null pointer, which stops the loop. The comparison is exact, so `ext` has
// to come in lower case with its dot.
bool OneOf(const std::string& ext, const char* const* list) {
  for (; *list; ++list)
    if (ext == *list) return true;
  return false;
}

const char* const kGerberExts[] = {".gbr", ".ger", ".gtl", ".gbl", ".gto", ".gbo", ".gts", ".gbs", ".gtp",
                                   ".gbp", ".gko", ".gm1", ".gml", ".g1",  ".g2",  ".gp1", ".gp2", ".pho",
                                   ".art", ".274", nullptr};
const char* const kDrillExts[] = {".drl", ".xln", ".exc", ".drd", ".ncd", nullptr};

}  // namespace

// The document gets its page after the whole text has been read, so a fault adds no page to it.
// The unused context keeps the signature equal to LoadGerberText, which lets one wrapper serve
// both.
int LoadExcellonText(const std::string& text, const std::string& name, LoadContext&, Document& doc,
                     std::string& why) {
  ExcellonReader r;
  try {
    r.Read(text);
  } catch (const DrillFault& f) {
    why = "line " + std::to_string(r.line) + ": " + f.what;
    return PAN_ERR_BADFORMAT;
  }
  r.ink.MakePage(doc, name, "Excellon drill file");
  return PAN_ERR_NONE;
}

bool LooksLikeExcellon(const unsigned char* h, size_t n) {
  std::string s(reinterpret_cast<const char*>(h), n);
  size_t i = s.find_first_not_of(" \t\r\n");
  if (i == std::string::npos) return false;
  if (s.compare(i, 3, "M48") == 0) return true;
  // A comment line first, then the header.
  if (s[i] == ';') {
    // One comment line is passed over, and M48 must then stand at the very start of the next line.
    size_t nl = s.find('\n', i);
    return nl != std::string::npos && s.compare(nl + 1, 3, "M48") == 0;
  }
  return false;
}

std::vector<DocumentReader> ArtworkReaders() {
  // Turns a reader of text into a reader of a path: load the file, ask whether to go on, then
  // parse. The reason for a failure goes to ctx.reason in both steps.
  auto load = [](auto reader) {
    return [reader](const std::string& path, LoadContext& ctx, Document& doc) {
      std::string text;
      int error = PAN_ERR_NONE;
      if (!ReadRegularFile(path, text, error, &ctx.reason)) return error;
      // The cast keeps the returned type int, as in the other returns, which the deduction of the
      // lambda's return type needs.
      if (!ctx.Progress("Reading artwork")) return int(PAN_ERR_INTERRUPTED);
      return reader(text, Stem(path), ctx, doc, ctx.reason);
    };
  };
  std::vector<DocumentReader> out;
  out.push_back({"Gerber artwork", "*.gbr;*.ger;*.gtl;*.gbl;*.gto;*.gbo;*.gts;*.gbs;*.gtp;*.gbp;*.gko;*.gm1",
                 PAN_KIND_VECTOR,
                 [](const unsigned char* h, size_t n, const std::string& ext) {
                   // The extension alone is not enough when the content starts like a drill file,
                   // so a ".gbr" that begins with M48 is not claimed here.
                   return LooksLikeGerber(h, n) || (OneOf(ext, kGerberExts) && !LooksLikeExcellon(h, n));
                 },
                 load(LoadGerberText)});
  out.push_back({"Excellon drill file", "*.drl;*.xln;*.exc;*.drd", PAN_KIND_VECTOR,
                 [](const unsigned char* h, size_t n, const std::string& ext) {
                   return LooksLikeExcellon(h, n) || OneOf(ext, kDrillExts);
                 },
                 load(LoadExcellonText)});
  return out;
}

}  // namespace ctlbase::ecad
