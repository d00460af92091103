// Benchmark of the RTF reader on Unicode text: imports documents of N
// characters written as "\u" words (CJK, Latin with accents, characters no
// code page holds) and prints the milliseconds per import and per character.
//
//   rtf_import_bench [--chars N] [--seconds S]
#include <rtfconv/rtfconv.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A document of `count` characters taken in turn from `points`, each written
// as "\u" with the signed value RTF uses and a "?" fallback.
std::string Document(const char16_t* points, size_t kinds, size_t count) {
  std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 \\fswiss Helvetica;}}\\f0 ";
  char word[32];
  for (size_t i = 0; i < count; ++i) {
    std::snprintf(word, sizeof word, "\\u%d?", int(int16_t(points[i % kinds])));
    rtf += word;
    if (i % 40 == 39) rtf += "\\par\n";
  }
  return rtf + "}";
}

// Milliseconds per import, imports repeated for about `seconds`.
double TimeImport(const std::string& rtf, double seconds, int& runs) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  runs = 0;
  double elapsed = 0;
  do {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, rtf.size() + 1);
    std::memcpy(GlobalLock(block), rtf.data(), rtf.size());
    GlobalUnlock(block);
    HGLOBAL layer = reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(TX_FORMAT_VERSION));
    const WORD status = TX_Import(block, -1, &layer);
    GlobalFree(block);
    if (status != TX_OK) {
      std::fprintf(stderr, "import failed with status %u\n", unsigned(status));
      std::exit(1);
    }
    GlobalFree(layer);
    ++runs;
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  } while (elapsed < seconds);
  return elapsed * 1000.0 / runs;
}

}  // namespace

int main(int argc, char** argv) {
  size_t chars = 400;
  double seconds = 2.0;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--chars") && i + 1 < argc) {
      chars = std::strtoul(argv[++i], nullptr, 10);
    } else if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) {
      seconds = std::strtod(argv[++i], nullptr);
    } else {
      std::fprintf(stderr, "usage: %s [--chars N] [--seconds S]\n", argv[0]);
      return 2;
    }
  }
  static const char16_t kCjk[] = u"中文字符日本語한국어漢字";
  static const char16_t kLatin[] = u"éèüïçñ€œßåøÆ";
  static const char16_t kNowhere[] = {0x2EE0, 0x2EE1, 0x2EE2};  // CJK radicals no code page tried holds
  struct Case {
    const char* name;
    const char16_t* points;
    size_t kinds;
  } cases[] = {
      {"CJK", kCjk, std::char_traits<char16_t>::length(kCjk)},
      {"Latin", kLatin, std::char_traits<char16_t>::length(kLatin)},
      {"in no code page", kNowhere, 3},
  };
  for (const Case& c : cases) {
    int runs = 0;
    const double ms = TimeImport(Document(c.points, c.kinds, chars), seconds, runs);
    std::printf("%-16s %6zu characters: %10.3f ms per import, %8.3f us per character (%d imports)\n", c.name, chars,
                ms, ms * 1000.0 / double(chars), runs);
  }
  return 0;
}
