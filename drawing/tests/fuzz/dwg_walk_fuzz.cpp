// Mutation driver of the CE_ walk: reads damaged copies of drawings (bytes
// flipped, sizes and counts set huge, chunks cut, copied or repeated) the
// way the viewer does, each in a child process with a time and memory
// limit, and reports per release the inputs, the findings (a crash, a
// sanitizer report, a time or memory limit passed) and the slowest input.
//
//   dwgacc_walk_fuzz [--inputs N] [--seed S] [--seconds T] [--megabytes M]
//                    [--out DIR] FILE...
//
// Each file given is read as it is, then N mutants in all (default 1000)
// are made in turn from them;
// each child opens its mutant, walks the entity stream (asking for MTEXT
// formats, hatches and true colours on the way, as the painter does, and
// setting the stream where it stands), every
// block, every table entry and the preview, and closes it. A finding keeps
// its mutant and the child's error output in DIR (default "fuzz_out"), as
// finding-<n>.dwg and finding-<n>.txt. Built with the sanitizers, the
// driver runs its children with ASan and UBSan halting on the first report.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "dwgacc.h"
#include "dwgacc_draw.h"

namespace {

struct Options {
  long inputs = 1000;
  uint64_t seed = 1;
  double seconds = 2.0;
  long megabytes = 256;
  std::string out = "fuzz_out";
  std::vector<std::string> files;
};

std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// One damage of a copy of the bytes; its name. A third of the damages fall
// in the first 2 KB (file header, page and section maps of R2004/R2007)
// and a third in the last 16 KB (object map, R2004 maps), where sizes and
// counts live.
const char* mutate(std::vector<uint8_t>& b, std::mt19937_64& random) {
  auto pick = [&](size_t n) {
    if (!n) return size_t{0};
    switch (random() % 3) {
      case 0: return static_cast<size_t>(random() % std::min<size_t>(n, 2048));
      case 1: return n - 1 - static_cast<size_t>(random() % std::min<size_t>(n, 16384));
      default: return static_cast<size_t>(random() % n);
    }
  };
  if (b.size() < 16) return "none";
  switch (random() % 7) {
    case 0: {  // bits flipped
      for (int i = 1 + static_cast<int>(random() % 8); i > 0; --i) b[pick(b.size())] ^= static_cast<uint8_t>(1 << (random() % 8));
      return "bits flipped";
    }
    case 1: {  // bytes set to FF or 00
      const uint8_t v = random() % 2 ? 0xFF : 0x00;
      const size_t at = pick(b.size() - 4);
      for (int i = 1 + static_cast<int>(random() % 4); i > 0; --i) b[at + pick(4)] = v;
      return "bytes set";
    }
    case 2: {  // a 16- or 32-bit size or count set huge
      static const uint32_t kHuge[] = {0x7FFFFFFF, 0xFFFFFFFF, 0x80000000, 0x00FFFFFF, 0x7FFF, 0xFFFF, 0x10000000};
      const uint32_t v = kHuge[pick(std::size(kHuge))];
      const size_t at = pick(b.size() - 4);
      const int width = random() % 2 ? 4 : 2;
      for (int i = 0; i < width; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
      return "size set huge";
    }
    case 3: {  // cut at the end
      b.resize(std::max<size_t>(16, pick(b.size())));
      return "cut short";
    }
    case 4: {  // a chunk cut out
      const size_t at = pick(b.size()), n = std::min(b.size() - at, 1 + pick(4096));
      b.erase(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + n));
      return "chunk cut";
    }
    case 5: {  // a chunk repeated in place
      const size_t at = pick(b.size()), n = std::min(b.size() - at, 1 + pick(4096));
      const std::vector<uint8_t> chunk(b.begin() + static_cast<std::ptrdiff_t>(at),
                                       b.begin() + static_cast<std::ptrdiff_t>(at + n));
      b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), chunk.begin(), chunk.end());
      return "chunk repeated";
    }
    default: {  // a chunk copied over another place
      const size_t from = pick(b.size()), n = std::min(b.size() - from, 1 + pick(512));
      const size_t to = pick(b.size() - n + 1);
      std::memmove(b.data() + to, b.data() + from, n);
      return "chunk copied";
    }
  }
}

// The exit code of a child whose drawing did not open (refused as damaged).
constexpr int kNotOpened = 10;

// The walk of the child: everything a viewer reads of a drawing.
int read_drawing(const char* path) {
  if (!CE_LoadLibrary(nullptr, nullptr, 0)) return 3;
  const int d = CE_Open(path, CE_OPEN_READ);
  if (d <= 0) return kNotOpened;
  CE_Entity e;
  long records = 0;
  auto walk = [&](bool block) {
    while (CE_GetNextEntity(d, &e)) {
      ++records;
      CE_MTextFormat format;
      CE_HatchInfo hatch;
      CE_HatchPath paths[8];
      CE_Point points[64];
      uint32_t rgb = 0;
      if (e.type == CE_ENT_MTEXT) CE_GetMTextFormat(d, &e, &format);
      if (e.type == CE_ENT_HATCH) CE_GetHatch(d, &e, &hatch, nullptr, 0, paths, 8, points, 64);
      CE_GetEntityTrueColor(d, &e, &rgb);
      // The stream set where it stands, as callers that keep positions do.
      int32_t at = 0;
      if (CE_GetEntityPosition(d, &at)) CE_SetEntityPosition(d, at);
      if (block && e.type == CE_ENT_ENDBLK) break;
    }
  };
  int32_t position = 0;
  if (CE_GetFirstEntityPosition(d, &position)) walk(false);
  const int blocks = CE_GetNumTableEntries(d, CE_TABLE_BLOCK);
  for (int i = 0; i < blocks; ++i)
    if (CE_FindBlockByIndex(d, i)) walk(true);
  for (int kind = CE_TABLE_APPID; kind <= CE_TABLE_VP_ENT_HDR; ++kind) {
    const int n = CE_GetNumTableEntries(d, kind);
    CE_TableEntry entry;
    for (int i = 0; i < n; ++i) CE_GetTableEntryByIndex(d, kind, i, &entry);
  }
  for (int kind = 2; kind <= 3; ++kind) {
    void* preview = CE_GetPreview(d, kind);
    if (preview) GlobalFree(preview);
  }
  CE_Close(d);
  CE_UnloadLibrary();
  return 0;
}

long rss_kb(pid_t pid) {
  std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Result {
  double seconds = 0;
  long peak_kb = 0;
  bool opened = false;
  const char* finding = nullptr;  // null when none
};

// Runs the walk of one file in a child within the limits. Its memory is
// what it holds beyond the driver's at the fork.
Result run_child(const std::string& path, const std::string& log, const Options& o) {
  Result result;
  const long base_kb = rss_kb(::getpid());
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) ::dup2(fd, 2);
    ::_exit(read_drawing(path.c_str()));
  }
  if (child < 0) return {0, 0, false, "fork failed"};
  int status = 0;
  rusage usage = {};
  long peak = 0;
  for (;;) {
    const pid_t done = ::wait4(child, &status, WNOHANG, &usage);
    if (done == child) break;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long rss = rss_kb(child) - base_kb;
    peak = std::max(peak, rss);
    if (elapsed > o.seconds || rss > o.megabytes * 1024) {
      result.finding = elapsed > o.seconds ? "time limit" : "memory limit";
      ::kill(child, SIGKILL);
      ::wait4(child, &status, 0, &usage);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The child starts with the driver's pages: what it held beyond them.
  result.peak_kb = std::max(peak, usage.ru_maxrss - base_kb);
  if (!result.finding && result.peak_kb > o.megabytes * 1024) result.finding = "memory limit";
  if (!result.finding && WIFSIGNALED(status)) result.finding = "crash";
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.opened = code == 0;
  if (!result.finding && code != 0 && code != kNotOpened) result.finding = "sanitizer report";
  return result;
}

// The release a file belongs to, by its version string.
std::string release_of(const std::vector<uint8_t>& b) {
  const std::string v(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(6, b.size())));
  static const std::map<std::string, std::string> kNames = {
      {"AC1012", "R13"}, {"AC1014", "R14"}, {"AC1015", "R2000"}, {"AC1018", "R2004"}, {"AC1021", "R2007"},
      {"AC1009", "R11/R12"}, {"AC1006", "R10"}};
  const auto it = kNames.find(v);
  return it == kNames.end() ? v : it->second;
}

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool value = i + 1 < argc;
    if (a == "--inputs" && value) o.inputs = std::atol(argv[++i]);
    else if (a == "--seed" && value) o.seed = std::strtoull(argv[++i], nullptr, 10);
    else if (a == "--seconds" && value) o.seconds = std::atof(argv[++i]);
    else if (a == "--megabytes" && value) o.megabytes = std::atol(argv[++i]);
    else if (a == "--out" && value) o.out = argv[++i];
    else if (!a.empty() && a[0] == '-') return false;
    else o.files.push_back(a);
  }
  return !o.files.empty() && o.inputs > 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: dwgacc_walk_fuzz [--inputs N] [--seed S] [--seconds T] [--megabytes M] [--out DIR] FILE...\n");
    return 2;
  }
  // The sanitizers stop a child at its first report (set before the first
  // allocation: the driver starts itself again with them).
  if (!std::getenv("DWGACC_FUZZ_CHILD")) {
    ::setenv("DWGACC_FUZZ_CHILD", "1", 1);
    ::setenv("ASAN_OPTIONS", "detect_leaks=0:halt_on_error=1:exitcode=86", 1);
    ::setenv("UBSAN_OPTIONS", "halt_on_error=1:print_stacktrace=1:exitcode=87", 1);
    ::execv("/proc/self/exe", argv);
  }
  ::mkdir(o.out.c_str(), 0755);
  std::vector<std::vector<uint8_t>> sources;
  for (const std::string& f : o.files) sources.push_back(read_file(f));

  struct Row {
    long inputs = 0, opened = 0, findings = 0;
    double slowest = 0;
    long peak_kb = 0;
    std::string slowest_input;
  };
  std::map<std::string, Row> rows;
  std::map<std::string, long> by_kind;
  long findings = 0;
  const std::string mutant = o.out + "/mutant.dwg";
  // The files as they are first, then the mutants.
  const long plain = static_cast<long>(sources.size());
  for (long i = -plain; i < o.inputs; ++i) {
    const size_t source = static_cast<size_t>(i < 0 ? i + plain : i) % sources.size();
    std::mt19937_64 random(o.seed * 1000003 + static_cast<uint64_t>(i));
    std::vector<uint8_t> bytes = sources[source];
    const char* damage = "as it is";
    if (i >= 0) {
      damage = mutate(bytes, random);
      if (random() % 3 == 0) mutate(bytes, random);
    }
    write_file(mutant, bytes);
    const std::string log = o.out + "/child.txt";
    const Result r = run_child(mutant, log, o);
    Row& row = rows[release_of(sources[source])];
    ++row.inputs;
    row.opened += r.opened;
    row.peak_kb = std::max(row.peak_kb, r.peak_kb);
    const std::string name = o.files[source] + " #" + std::to_string(i) + " (" + damage + ")";
    if (r.seconds > row.slowest) row.slowest = r.seconds, row.slowest_input = name;
    if (r.finding) {
      ++row.findings;
      ++by_kind[r.finding];
      const std::string stem = o.out + "/finding-" + std::to_string(findings++);
      std::rename(mutant.c_str(), (stem + ".dwg").c_str());
      std::rename(log.c_str(), (stem + ".txt").c_str());
      std::printf("finding %s: %s, %.2f s, %.1f MB: %s\n", stem.c_str(), r.finding, r.seconds,
                  r.peak_kb / 1024.0, name.c_str());
      std::fflush(stdout);
    }
  }
  std::printf("\n| release | inputs | opened | findings | slowest (s) | peak memory (MB) | slowest input |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  for (const auto& [release, row] : rows)
    std::printf("| %s | %ld | %ld | %ld | %.2f | %.1f | %s |\n", release.c_str(), row.inputs, row.opened,
                row.findings, row.slowest, row.peak_kb / 1024.0, row.slowest_input.c_str());
  for (const auto& [kind, n] : by_kind) std::printf("%s: %ld\n", kind.c_str(), n);
  return findings ? 1 : 0;
}
