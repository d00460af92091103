// Reading and writing print pen thickness tables.
#include <PenFiles.h>

#include <baseio.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// Loads and saves tables of 256 pen widths and works out where pen files live. The PCP reader
// parses text line by line into inches and hands its table over only on success, whereas the C2T
// reader and writer go through the profile keys Color0 to Color255. The C2T reader and the reset
// share -1 as the mark of a pen without a width. File paths join a bare base name to one folder,
// either the override or that of the running program.
constexpr char kC2tSection[] = "Plotter/Device/WidthTable";

// A function-local static is built on first use, so it is ready even for calls made during static
// initialization.
std::string& FolderOverride() {
  static std::string folder;
  return folder;
}

// The value of a keyword line: the second token when the line is split at
// "=" and blanks; empty when there is none.
std::string ValueOf(const std::string& line) {
  const char* sep = "= \t\r\n";
  size_t a = line.find_first_of(sep);
  if (a == std::string::npos) return "";
  a = line.find_first_not_of(sep, a);
  if (a == std::string::npos) return "";
  size_t b = line.find_first_of(sep, a);
  return line.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

bool StartsWith(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

}  // namespace

void NyxResetPenTable(NyxPenTable& table) { table.fill(-1); }

bool NyxReadPcpFile(const char* path, NyxPenTable& out) {
  std::ifstream in(path ? path : "", std::ios::binary);
  if (!in) return false;
  // Starting from the caller's table keeps the width of pens the file does not mention. Working on
  // a copy leaves out untouched on every failing return.
  NyxPenTable table = out;
  bool mm = false;
  int entries = 0;
  std::string line;
  auto next = [&](std::string& l) -> bool {
    if (!std::getline(in, l)) return false;
    // The tail of a longer line is dropped, not read as a further line.
    if (l.size() > 511) l.resize(511);
    return true;
  };
  // mm is captured by reference, so a UNITS line affects just the widths after it. In millimetres
  // 0.508 becomes 0.508 / 25.4 = 0.02.
  auto width = [&](const std::string& v) { return std::atof(v.c_str()) / (mm ? 25.4 : 1); };
  while (next(line)) {
    if (line.empty() || line[0] == ';' || line[0] == '\n' || line[0] == '\r') continue;
    if (StartsWith(line, "UNITS")) {
      std::string v = ValueOf(line);
      if (v.empty()) return false;
      mm = StartsWith(v, "_M");
      ++entries;
    } else if (StartsWith(line, "PEN_WIDTH")) {
      std::string v = ValueOf(line);
      if (v.empty()) return false;
      table[0] = width(v);
      ++entries;
    } else if (StartsWith(line, "BEGIN_COLOR")) {
      std::string v = ValueOf(line);
      if (v.empty()) return false;
      // Pens 1 to 255 name entries of the table; any other number is pen 1.
      int n = std::atoi(v.c_str());
      if (n < 1 || n > 255) n = 1;
      // A block without PEN_WEIGHT stores 0; of several weights the last one counts.
      double thickness = 0;
      std::string block;
      while (next(block)) {
        size_t start = block.find_first_not_of(" \t\r\n");
        std::string b = start == std::string::npos ? "" : block.substr(start);
        if (StartsWith(b, "END_COLOR")) break;
        if (StartsWith(b, "PEN_WEIGHT")) {
          std::string w = ValueOf(b);
          if (w.empty()) break;
          thickness = width(w);
        }
      }
      table[n] = thickness;
      ++entries;
    }
  }
  // Repeated entries count too. UNITS, PEN_WIDTH and one color block are just enough.
  if (in.bad() || entries < 3) return false;
  out = table;
  return true;
}

void NyxReadC2tFile(const char* path, NyxPenTable& table) {
  for (int i = 0; i < 256; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "%s%d", "Color", i);
    table[i] = path && *path ? PanGetPrivateProfileReal(kC2tSection, key, -1, path) : -1;
  }
}

// Pads to at least twelve columns with nine decimals, so 0.01 gives one blank and then
// 0.010000000.
std::string NyxFormatPenWidth(double inches) {
  char text[64];
  std::snprintf(text, sizeof text, "%12.9lf", inches);
  return text;
}

bool NyxWriteC2tFile(const char* path, const NyxPenTable& table) {
  if (!path || !*path) return false;
  bool ok = true;
  for (int i = 0; i < 256; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "%s%d", "Color", i);
    // The write stands before the && so that one failed key does not stop the later ones from
    // being written.
    ok = PanWritePrivateProfileString(kC2tSection, key, NyxFormatPenWidth(table[i]).c_str(), path) && ok;
  }
  return ok;
}

std::string NyxPenFolder() {
  if (!FolderOverride().empty()) return FolderOverride();
  char path[4096] = {};
  DWORD n = ::GetModuleFileNameA(nullptr, path, sizeof path);
  // A result as long as the buffer means the path was cut short, so it counts as a failure like 0.
  if (n == 0 || n >= sizeof path) return "";
  std::string p(path, n);
  size_t slash = p.find_last_of("/\\");
  return slash == std::string::npos ? "" : p.substr(0, slash + 1);
}

void NyxSetPenFolder(const char* folder) {
  std::string f = folder ? folder : "";
  // NyxPenFilePath joins folder and name directly, so a folder must end in a separator.
  if (!f.empty() && f.back() != '/' && f.back() != '\\') f += '/';
  FolderOverride() = f;
}

std::string NyxPenFileBaseName(const char* name) {
  std::string n = name ? name : "";
  size_t slash = n.find_last_of("/\\:");
  if (slash != std::string::npos) n = n.substr(slash + 1);
  if (n == "." || n == "..") return "";
  return n;
}

std::string NyxPenFilePath(const char* name, const char* defaultExt) {
  std::string base = NyxPenFileBaseName(name);
  if (base.empty()) return "";
  std::string folder = NyxPenFolder();
  if (folder.empty()) return "";
  // A dot anywhere in the name counts as an extension. The default is appended as it stands and
  // must bring its own dot.
  if (base.find('.') == std::string::npos) base += defaultExt;
  return folder + base;
}
