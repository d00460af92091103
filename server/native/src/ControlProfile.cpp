// Reading the resource-resolving settings of a control profile: retries while
// the file cannot be read, and the last values read from each profile.
#include "quor/ControlProfile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string_view>
#include <thread>

#include <windows.h>

namespace quor {
namespace {

constexpr int kAttempts = 5;
constexpr auto kPause = std::chrono::milliseconds(20);

// The whole file in one read, or nothing when it is not a plain file, does
// not open or is empty (what a rewrite leaves between truncating and writing).
std::optional<std::string> Snapshot(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (text.str().empty()) return std::nullopt;
  return text.str();
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The value of key in section of an INI text, as the profile functions read
// it: names compared without regard to case, the first entry counts.
std::optional<std::string> Value(const std::string& text, std::string_view section, std::string_view key) {
  std::istringstream lines(text);
  std::string line;
  bool inSection = false;
  while (std::getline(lines, line)) {
    std::string_view l = Trim(line);
    if (!l.empty() && l.front() == '[') {
      size_t close = l.find(']');
      inSection = close != std::string_view::npos && SameText(Trim(l.substr(1, close - 1)), section);
      continue;
    }
    size_t eq = l.find('=');
    if (!inSection || eq == std::string_view::npos || !SameText(Trim(l.substr(0, eq)), key)) continue;
    std::string_view v = Trim(l.substr(eq + 1));
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
      v = v.substr(1, v.size() - 2);
    return std::string(v);
  }
  return std::nullopt;
}

int IntValue(const std::string& text, std::string_view key, int def) {
  std::optional<std::string> v = Value(text, "Options", key);
  if (!v) return def;
  // Decimal with an optional sign, as the profile functions read integers
  // (their 0x, 0o and 0b prefixes included).
  std::string_view d = *v;
  bool negative = !d.empty() && d.front() == '-';
  if (!d.empty() && (d.front() == '-' || d.front() == '+')) d.remove_prefix(1);
  unsigned base = 10;
  if (d.size() > 1 && d[0] == '0') {
    char p = char(std::tolower(static_cast<unsigned char>(d[1])));
    base = p == 'x' ? 16 : p == 'o' ? 8 : p == 'b' ? 2 : 10;
    if (base != 10) d.remove_prefix(2);
  }
  uint32_t n = 0;
  for (char c : d) {
    c = char(std::tolower(static_cast<unsigned char>(c)));
    unsigned digit = c >= '0' && c <= '9' ? unsigned(c - '0') : c >= 'a' && c <= 'f' ? unsigned(c - 'a' + 10) : 99;
    if (digit >= base) break;
    n = n * base + digit;
  }
  return int(negative ? 0u - n : n);
}

std::mutex& KeptLock() {
  static auto* m = new std::mutex;
  return *m;
}

std::map<std::string, ResolvingSettings>& Kept() {
  static auto* kept = new std::map<std::string, ResolvingSettings>;
  return *kept;
}

// The file the profile functions read for a profile name: a bare name lives
// in the configuration folder.
std::string ProfileFile(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  if (name.find('/') != std::string::npos) return name;
  char folder[MAX_PATH + 1] = {};
  DWORD n = NyxGetConfigDirectory(folder, sizeof folder);
  if (n == 0 || n >= sizeof folder) return name;
  return std::string(folder) + "/" + name;
}

ResolvingSettings ReadValues(const std::string& text) {
  ResolvingSettings s;
  s.enabled = IntValue(text, "ResolveResources", 1) != 0;
  s.timeout = IntValue(text, "ResourceResolvingTimeout", 60);
  return s;
}

}  // namespace

ResolvingSettings ReadResolvingSettings(const std::string& profile) {
  if (profile.empty()) return ResolvingSettings();
  const std::string file = ProfileFile(profile);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(kPause);
    // One read of the whole file: values taken from two reads of a file
    // being rewritten could come from neither version. A read can also meet
    // a rewrite half done, so the text counts only when a second read finds
    // it unchanged.
    std::optional<std::string> text = Snapshot(file);
    if (!text || Snapshot(file) != text) continue;
    ResolvingSettings values = ReadValues(*text);
    std::lock_guard<std::mutex> lock(KeptLock());
    Kept()[profile] = values;
    return values;
  }
  std::lock_guard<std::mutex> lock(KeptLock());
  auto it = Kept().find(profile);
  if (it != Kept().end()) {
    std::fprintf(stderr, "quorserver: the profile %s cannot be read; the resolving settings read before are kept\n",
                 profile.c_str());
    return it->second;
  }
  std::fprintf(stderr, "quorserver: the profile %s cannot be read; resources are not resolved\n", profile.c_str());
  ResolvingSettings off;
  off.enabled = false;
  return off;
}

}  // namespace quor
