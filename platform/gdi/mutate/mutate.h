// Mutation runs of a reader: damaged copies of sample files (bytes flipped,
// fields set to extreme values, pieces cut, copied or repeated) each read
// in a child process under a time and memory limit, with a table of what
// came of them.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define NYX_MUTATE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NYX_MUTATE_SANITIZED 1
#endif
#endif

namespace mutate {

using Bytes = std::vector<uint8_t>;

// A sample and where its fields lie: offsets of its records (fields are
// taken at `align` steps from a record's start).
struct Sample {
  std::string name;
  Bytes bytes;
  std::vector<size_t> records;
  size_t align = 4;
};

// Values a damaged size, count or coordinate tends to take.
inline uint32_t Extreme(std::mt19937_64& rng) {
  static const uint32_t values[] = {0,          1,          2,          3,          0x7F,       0x80,
                                    0xFF,       0x7FFF,     0x8000,     0xFFFF,     0x10000,    0x7FFFFFFF,
                                    0x80000000, 0x80000001, 0xFFFFFFFF, 0xFFFFFFFE, 0x40000000, 0x3FFFFFFF,
                                    0x01000000, 0x00FFFFFF, 0x50BEE824};
  if (rng() % 4 == 0) return uint32_t(rng());
  return values[rng() % (sizeof values / sizeof values[0])];
}

// One damaged copy of the sample.
inline Bytes Mutant(const Sample& s, std::mt19937_64& rng) {
  Bytes b = s.bytes;
  if (b.empty()) return b;
  auto pick = [&](size_t n) { return n ? size_t(rng() % n) : 0; };
  // A field start: in a record, at the sample's alignment, or anywhere.
  auto field = [&]() -> size_t {
    if (!s.records.empty() && rng() % 4 != 0) {
      size_t r = pick(s.records.size());
      size_t start = s.records[r], end = r + 1 < s.records.size() ? s.records[r + 1] : b.size();
      if (end <= start) return start;
      return std::min(b.size() - 1, start + pick((end - start + s.align - 1) / s.align) * s.align);
    }
    return pick(b.size());
  };
  const int edits = 1 + int(rng() % 3);
  for (int k = 0; k < edits && !b.empty(); ++k) {
    switch (rng() % 8) {
      case 0:  // bits flipped
        for (int i = 0, n = 1 + int(rng() % 8); i < n; ++i) b[pick(b.size())] ^= uint8_t(1u << (rng() % 8));
        break;
      case 1:  // bytes set
        for (int i = 0, n = 1 + int(rng() % 4); i < n; ++i) b[pick(b.size())] = uint8_t(rng());
        break;
      case 2:
      case 3: {  // a 16- or 32-bit field set to an extreme value
        size_t at = field();
        uint32_t v = Extreme(rng);
        size_t width = rng() % 2 ? 4 : 2;
        for (size_t i = 0; i < width && at + i < b.size(); ++i) b[at + i] = uint8_t(v >> (8 * i));
        break;
      }
      case 4:  // cut short
        b.resize(pick(b.size()));
        break;
      case 5: {  // a piece cut out
        size_t at = pick(b.size()), n = 1 + pick(std::min<size_t>(b.size() - at, 256));
        b.erase(b.begin() + long(at), b.begin() + long(at + n));
        break;
      }
      case 6: {  // a piece copied elsewhere
        size_t from = pick(b.size()), n = 1 + pick(std::min<size_t>(b.size() - from, 256)), to = pick(b.size() + 1);
        Bytes piece(b.begin() + long(from), b.begin() + long(from + n));
        b.insert(b.begin() + long(to), piece.begin(), piece.end());
        break;
      }
      case 7: {  // a piece (a record where known) repeated
        size_t from, n;
        if (!s.records.empty() && rng() % 2) {
          size_t r = pick(s.records.size());
          from = std::min(s.records[r], b.size() - 1);
          size_t end = r + 1 < s.records.size() ? s.records[r + 1] : b.size();
          n = std::max<size_t>(1, std::min(end, b.size()) - from);
        } else {
          from = pick(b.size()), n = 1 + pick(std::min<size_t>(b.size() - from, 64));
        }
        Bytes piece(b.begin() + long(from), b.begin() + long(from + n));
        size_t times = 1 + pick(rng() % 8 == 0 ? 4096 : 16);
        if (piece.size() * times > (1u << 20)) times = std::max<size_t>(1, (1u << 20) / piece.size());
        for (size_t i = 0; i < times; ++i) b.insert(b.begin() + long(from), piece.begin(), piece.end());
        break;
      }
    }
  }
  return b;
}

struct Limits {
  double seconds = 5;
  size_t megabytes = 1024;
};

struct Outcome {
  bool crashed = false;     // a signal or a sanitizer report
  bool overTime = false;
  bool overMemory = false;
  int status = 0;           // exit status or signal number
  double seconds = 0;
  long peakKb = 0;
  bool finding() const { return crashed || overTime || overMemory; }
};

// Resident memory of a process in kilobytes (0 when it is gone).
inline long ResidentKb(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/statm", int(pid));
  FILE* f = std::fopen(path, "r");
  if (!f) return 0;
  long size = 0, resident = 0;
  int n = std::fscanf(f, "%ld %ld", &size, &resident);
  std::fclose(f);
  return n == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// Runs read(bytes) in a child process. The child's exit status is its own
// answer (0 when all went well); a sanitizer report exits with 1. The child
// is stopped when its resident memory passes the limit (the parent watches
// it; without the address sanitizer, which reserves address space of its
// own, RLIMIT_AS bounds it too) or when it runs twice its time.
inline Outcome RunOne(const std::function<int(const Bytes&)>& read, const Bytes& bytes, const Limits& limits) {
  Outcome o;
  std::fflush(nullptr);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
#ifndef NYX_MUTATE_SANITIZED
    rlimit as{rlim_t(limits.megabytes + 256) << 20, rlim_t(limits.megabytes + 256) << 20};
    setrlimit(RLIMIT_AS, &as);
#endif
    rlimit cpu{rlim_t(limits.seconds * 2 + 1), rlim_t(limits.seconds * 2 + 2)};
    setrlimit(RLIMIT_CPU, &cpu);
    int rc = read(bytes);
    std::fflush(nullptr);
    _exit(rc);
  }
  if (pid < 0) {
    o.crashed = true;
    o.status = -errno;
    return o;
  }
  int status = 0;
  rusage ru{};
  const auto deadline = start + std::chrono::duration<double>(limits.seconds * 2 + 3);
  for (;;) {
    pid_t done = wait4(pid, &status, WNOHANG, &ru);
    if (done == pid) break;
    const bool late = std::chrono::steady_clock::now() > deadline;
    const bool large = ResidentKb(pid) > long(limits.megabytes * 1024);
    if (late || large) {
      kill(pid, SIGKILL);
      wait4(pid, &status, 0, &ru);
      (late ? o.overTime : o.overMemory) = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  o.peakKb = ru.ru_maxrss;
  if (WIFSIGNALED(status)) {
    o.status = WTERMSIG(status);
    if (o.status == SIGXCPU) o.overTime = true;
    else if (o.status != SIGKILL || !(o.overTime || o.overMemory)) o.crashed = true;
  } else if (WIFEXITED(status)) {
    o.status = WEXITSTATUS(status);
    if (o.status != 0) o.crashed = true;
  }
  if (o.seconds > limits.seconds) o.overTime = true;
  if (size_t(o.peakKb) > limits.megabytes * 1024) o.overMemory = true;
  return o;
}

struct Options {
  size_t inputs = 2000;
  uint64_t seed = 1;
  std::string keep;  // folder for the inputs of findings ("" keeps none)
  Limits limits;
  bool verbose = false;
  std::string replay;  // a file read once, in this process, instead of a run
};

// Reads --inputs N, --seed S, --keep DIR, --seconds T, --megabytes M,
// --verbose and --replay FILE; false (with a usage line) for anything else.
inline bool ParseOptions(int argc, char** argv, Options& o, const char* program) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    const bool more = i + 1 < argc;
    if (a == "--inputs" && more) o.inputs = std::strtoull(argv[++i], nullptr, 10);
    else if (a == "--seed" && more) o.seed = std::strtoull(argv[++i], nullptr, 10);
    else if (a == "--keep" && more) o.keep = argv[++i];
    else if (a == "--seconds" && more) o.limits.seconds = std::atof(argv[++i]);
    else if (a == "--megabytes" && more) o.limits.megabytes = std::strtoull(argv[++i], nullptr, 10);
    else if (a == "--verbose") o.verbose = true;
    else if (a == "--replay" && more) o.replay = argv[++i];
    else {
      std::fprintf(stderr,
                   "usage: %s [--inputs N] [--seed S] [--keep DIR] [--seconds T] [--megabytes M] [--verbose]\n"
                   "       %s --replay FILE\n",
                   program, program);
      return false;
    }
  }
  return true;
}

// The bytes of a file (empty when it cannot be read).
inline Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Reads `inputs` mutants of the samples in turn (and the samples
// themselves first; `mutator` makes the mutants) and prints one table row
// for the format: inputs, findings, the slowest input and the highest peak
// memory. The exit status is 1 when there was a finding.
using Mutator = std::function<Bytes(const Sample&, std::mt19937_64&)>;

inline int Run(const std::string& format, const std::vector<Sample>& samples,
               const std::function<int(const Bytes&)>& read, const Options& o, const char* extension,
               const Mutator& mutator = Mutant) {
  std::mt19937_64 rng(o.seed);
  size_t findings = 0, crashes = 0, slow = 0, big = 0;
  double slowest = 0;
  long peak = 0;
  // The samples go beside the findings, to compare them with.
  if (!o.keep.empty()) {
    mkdir(o.keep.c_str(), 0755);
    for (const Sample& s : samples)
      std::ofstream(o.keep + "/" + format + "-sample-" + s.name, std::ios::binary)
          .write(reinterpret_cast<const char*>(s.bytes.data()), std::streamsize(s.bytes.size()));
  }
  for (size_t i = 0; i < o.inputs + samples.size(); ++i) {
    const Sample& s = samples[i % samples.size()];
    Bytes b = i < samples.size() ? s.bytes : mutator(s, rng);
    Outcome r = RunOne(read, b, o.limits);
    slowest = std::max(slowest, r.seconds);
    peak = std::max(peak, r.peakKb);
    if (o.verbose) std::fprintf(stderr, "%zu %s: %zu bytes, %.2f s, %ld KB, status %d\n", i, s.name.c_str(), b.size(),
                                r.seconds, r.peakKb, r.status);
    if (!r.finding()) continue;
    ++findings;
    crashes += r.crashed, slow += r.overTime, big += r.overMemory;
    std::string kept;
    if (!o.keep.empty()) {
      kept = o.keep + "/" + format + "-" + std::to_string(i) + extension;
      std::ofstream(kept, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
    std::fprintf(stderr, "finding %zu (%s mutant of %s, %zu bytes): %s%s%s status %d, %.2f s, %ld KB %s\n", i,
                 format.c_str(), s.name.c_str(), b.size(), r.crashed ? "crash" : "", r.overTime ? " time" : "",
                 r.overMemory ? " memory" : "", r.status, r.seconds, r.peakKb, kept.c_str());
  }
  std::printf("| %-8s | %7zu | %8zu (crash %zu, time %zu, memory %zu) | %7.2f s | %7.1f MB |\n", format.c_str(),
              o.inputs + samples.size(), findings, crashes, slow, big, slowest, double(peak) / 1024);
  return findings ? 1 : 0;
}

}  // namespace mutate
