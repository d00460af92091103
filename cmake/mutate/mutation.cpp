// The mutation loop: each mutant is written to a private folder, read in a
// forked child under a processor-time limit (setrlimit), a wall-clock limit
// and a memory limit (the parent's watch on the child's resident memory, and
// in sanitizer builds, whose shadow memory needs the whole address space,
// the sanitizer's own limit on it; elsewhere a limit of the address space
// well above it stops a runaway allocation), and judged by how the child
// ended and what it wrote to standard error.
#include "mutation.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __lsan_do_recoverable_leak_check();
#endif

namespace nyxmutate {
namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

namespace {

constexpr size_t kMaxMutant = 1 << 20;  // inputs stay under 1 MB

class Mutator {
 public:
  Mutator(unsigned seed, const std::vector<std::string>& tokens) : rng_(seed), tokens_(tokens) {}

  std::string Mutate(std::string d) {
    const int steps = 1 + int(Below(3));
    for (int i = 0; i < steps; ++i) Step(d);
    if (d.size() > kMaxMutant) d.resize(kMaxMutant);
    return d;
  }

 private:
  size_t Below(size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(rng_) : 0; }

  void Step(std::string& d) {
    static const uint32_t kWords[] = {0, 1, 0x7F, 0x80, 0xFF, 0x7FFF, 0xFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
    static const char* const kNumbers[] = {"0", "-1", "1", "255", "65536", "2147483647", "-2147483648",
                                           "4294967295", "1e308", "nan", "999999999999", "3"};
    switch (Below(9)) {
      case 0:  // a byte flipped
        if (!d.empty()) d[Below(d.size())] ^= char(1 << Below(8));
        break;
      case 1:  // a byte set
        if (!d.empty()) d[Below(d.size())] = char(Below(256));
        break;
      case 2:  // a word of 1, 2 or 4 bytes set to a boundary value
        if (d.size() >= 4) {
          const uint32_t w = kWords[Below(std::size(kWords))];
          const size_t n = size_t(1) << Below(3);
          std::memcpy(&d[Below(d.size() - n + 1)], &w, n);
        }
        break;
      case 3: {  // a decimal number of the text set to a boundary value
        std::vector<std::pair<size_t, size_t>> numbers;
        for (size_t i = 0; i < d.size();) {
          if (std::isdigit(static_cast<unsigned char>(d[i]))) {
            size_t j = i;
            while (j < d.size() && std::isdigit(static_cast<unsigned char>(d[j]))) ++j;
            numbers.emplace_back(i, j - i);
            i = j;
          } else {
            ++i;
          }
        }
        if (!numbers.empty()) {
          auto [at, n] = numbers[Below(numbers.size())];
          d.replace(at, n, kNumbers[Below(std::size(kNumbers))]);
        }
        break;
      }
      case 4:  // a chunk cut
        if (!d.empty()) {
          size_t at = Below(d.size());
          d.erase(at, 1 + Below(std::min<size_t>(64, d.size() - at)));
        }
        break;
      case 5:  // a chunk copied elsewhere
        if (!d.empty()) {
          size_t at = Below(d.size()), n = 1 + Below(std::min<size_t>(64, d.size() - at));
          d.insert(Below(d.size() + 1), d.substr(at, n));
        }
        break;
      case 6:  // a chunk repeated many times
        if (!d.empty()) {
          size_t at = Below(d.size()), n = 1 + Below(std::min<size_t>(16, d.size() - at));
          std::string chunk = d.substr(at, n), run;
          for (size_t k = 0, times = 2 + Below(2000); k < times && run.size() < kMaxMutant / 2; ++k) run += chunk;
          d.insert(at, run);
        }
        break;
      case 7:  // the file cut short
        if (!d.empty()) d.resize(Below(d.size()));
        break;
      default:  // a word of the format put in
        if (!tokens_.empty()) d.insert(Below(d.size() + 1), tokens_[Below(tokens_.size())]);
        break;
    }
  }

  std::mt19937 rng_;
  const std::vector<std::string>& tokens_;
};

struct Limits {
  double seconds = 5;
  size_t megabytes = 1024;
};

struct Outcome {
  std::string finding;  // empty: none
  double seconds = 0;
  long peakKb = 0;
};

bool Sanitized() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#else
  return false;
#endif
}

[[noreturn]] void Child(const Format& f, const std::string& path, const std::string& errors, const Limits& limits) {
  setpgid(0, 0);  // processes the reader starts end with it
  FILE* err = std::freopen(errors.c_str(), "w", stderr);
  (void)err;
  std::freopen("/dev/null", "w", stdout);
  rlimit cpu{rlim_t(limits.seconds) + 1, rlim_t(limits.seconds) + 2};
  setrlimit(RLIMIT_CPU, &cpu);
  if (!Sanitized()) {
    // The address space only stops a runaway allocation: the graphics
    // driver's threads reserve some 2.5 GB of it that they never touch, and
    // the limit on memory is the watch on resident memory.
    const rlim_t bytes = (rlim_t(limits.megabytes) * 2 + 4096) << 20;
    rlimit as{bytes, bytes};
    setrlimit(RLIMIT_AS, &as);
  }
  try {
    f.read(path);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "FINDING: uncaught exception: %s\n", e.what());
    std::fflush(stderr);
    _exit(3);
  }
#if defined(__SANITIZE_ADDRESS__)
  if (__lsan_do_recoverable_leak_check()) _exit(4);
#endif
  std::fflush(stderr);
  _exit(0);
}

// Resident memory of a process in kilobytes (0 once it is gone).
long ResidentKb(pid_t pid) {
  std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
  long size = 0, resident = 0;
  if (!(statm >> size >> resident)) return 0;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

Outcome RunOne(const Format& f, const std::string& path, const std::string& errors, const Limits& limits) {
  Outcome o;
  std::fflush(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) Child(f, path, errors, limits);
  if (pid < 0) return {"fork failed", 0, 0};
  int status = 0;
  rusage use{};
  bool late = false, large = false;
  for (;;) {
    pid_t r = wait4(pid, &status, WNOHANG, &use);
    if (r == pid) break;
    o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The child's resident memory is watched too: a forked child has no
    // sanitizer thread that would hold it to its limit.
    if (!late && !large) {
      late = o.seconds > limits.seconds;
      large = ResidentKb(pid) > long(limits.megabytes) * 1024;
      if (late || large) {
        kill(-pid, SIGKILL);
        kill(pid, SIGKILL);
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  kill(-pid, SIGKILL);  // whatever the reader left running
  o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  o.peakKb = use.ru_maxrss;
  const std::string text = ReadFile(errors);
  if (late) o.finding = "over the time limit";
  else if (large) o.finding = "over the memory limit";
  else if (WIFSIGNALED(status)) o.finding = std::string("killed by signal ") + strsignal(WTERMSIG(status));
  else if (WEXITSTATUS(status) == 4) o.finding = "leak";
  else if (WEXITSTATUS(status) != 0) o.finding = "exit status " + std::to_string(WEXITSTATUS(status));
  else if (text.find("Sanitizer") != std::string::npos || text.find("runtime error") != std::string::npos)
    o.finding = "sanitizer report";
  else if (o.peakKb > long(limits.megabytes) * 1024)
    o.finding = "over the memory limit";
  return o;
}

}  // namespace

int Run(int argc, char** argv, const std::vector<Format>& formats) {
  int count = 1000;
  unsigned seed = 1;
  Limits limits;
  std::vector<std::string> only;
  std::string keep, replay;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--count") count = std::atoi(next().c_str());
    else if (a == "--seed") seed = unsigned(std::strtoul(next().c_str(), nullptr, 10));
    else if (a == "--format") only.push_back(next());
    else if (a == "--seconds") limits.seconds = std::atof(next().c_str());
    else if (a == "--megabytes") limits.megabytes = size_t(std::atol(next().c_str()));
    else if (a == "--keep") keep = next();
    else if (a == "--replay") replay = next();
    else {
      std::fprintf(stderr, "usage: %s [--count N] [--seed S] [--format NAME]... [--seconds T] [--megabytes M] "
                   "[--keep DIR]\n       %s --replay FILE\nformats:", argv[0], argv[0]);
      for (const Format& f : formats) std::fprintf(stderr, " %s", f.name.c_str());
      std::fprintf(stderr, "\n");
      return 2;
    }
  }
  if (!replay.empty()) {
    // A kept input read once, in this process, as a debugger or the
    // sanitizers see it: by the format of its extension.
    for (const Format& f : formats)
      if (fs::path(replay).extension() == f.extension) {
        f.read(replay);
        return 0;
      }
    std::fprintf(stderr, "%s: no format reads %s\n", argv[0], replay.c_str());
    return 2;
  }
  // Sanitizer builds: the limit on resident memory is the sanitizer's, and
  // a child's leaks are looked for when its reader returns.
  if (Sanitized() && !std::getenv("NYX_MUTATE_CHILD")) {
    // A small quarantine of freed memory, so that the memory a child holds
    // is the reader's rather than the sanitizer's.
    std::string options =
        "detect_leaks=1:abort_on_error=0:allocator_may_return_null=1:quarantine_size_mb=32:hard_rss_limit_mb=" +
        std::to_string(limits.megabytes);
    setenv("ASAN_OPTIONS", options.c_str(), 1);
    setenv("UBSAN_OPTIONS", "print_stacktrace=1", 1);
    setenv("NYX_MUTATE_CHILD", "1", 1);
    execv("/proc/self/exe", argv);
  }
  char folderName[] = "/tmp/nyx-mutate-XXXXXX";
  if (!mkdtemp(folderName)) return 2;
  const fs::path folder = folderName;
  if (!keep.empty()) fs::create_directories(keep);
  int found = 0;
  std::printf("%-10s %8s %9s %12s %14s\n", "format", "inputs", "findings", "slowest (s)", "peak (MB)");
  for (const Format& f : formats) {
    if (!only.empty() && std::find(only.begin(), only.end(), f.name) == only.end()) continue;
    if (f.seeds.empty()) continue;
    Mutator mutator(seed, f.tokens);
    std::mt19937 pick(seed);
    int findings = 0;
    double slowest = 0;
    long peak = 0;
    for (int i = 0; i < count; ++i) {
      const std::string& base = f.seeds[pick() % f.seeds.size()];
      const std::string mutant = f.mutate && i % 2 ? f.mutate(base, pick) : mutator.Mutate(base);
      const std::string path = (folder / ("input" + f.extension)).string();
      const std::string errors = (folder / "stderr.txt").string();
      std::ofstream(path, std::ios::binary) << mutant;
      Outcome o = RunOne(f, path, errors, limits);
      // The leak checker's own tracer now and then fails to stop the
      // threads of a graphics driver: such a run is made once more.
      if (!o.finding.empty() && ReadFile(errors).find("LeakSanitizer has encountered a fatal error") != std::string::npos)
        o = RunOne(f, path, errors, limits);
      slowest = std::max(slowest, o.seconds);
      peak = std::max(peak, o.peakKb);
      if (!o.finding.empty()) {
        ++findings;
        std::fprintf(stderr, "%s #%d: %s (%zu bytes, %.2f s)\n", f.name.c_str(), i, o.finding.c_str(), mutant.size(),
                     o.seconds);
        if (!keep.empty()) {
          const std::string stem = (fs::path(keep) / (f.name + "-" + std::to_string(i))).string();
          std::ofstream(stem + f.extension, std::ios::binary) << mutant;
          std::ofstream(stem + ".txt") << o.finding << "\n" << ReadFile(errors);
        }
      }
    }
    std::printf("%-10s %8d %9d %12.2f %14.1f\n", f.name.c_str(), count, findings, slowest, double(peak) / 1024);
    std::fflush(stdout);
    found += findings;
  }
  fs::remove_all(folder);
  return found ? 1 : 0;
}

}  // namespace nyxmutate
