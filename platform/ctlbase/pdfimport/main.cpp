// The helper of the engine's PDF reader: reads a password and a PDF file
// from its standard input (a 32-bit length, the password, then the file's
// bytes), scans the file through poppler (pdf/pdfscan.h) and writes a
// progress byte after each page and then the pages or its refusal to
// descriptor 3. A fault of the library ends only this program; the engine
// then refuses the file.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "pdf/pdfscan.h"

using namespace ctlbase;

namespace {

// Address space the scan may take: a file that makes the library ask for
// more is refused. (Sanitizer builds reserve far more for themselves.)
constexpr rlim_t kMaxMemory = rlim_t(4) << 30;

bool ReadAll(int fd, std::string& out) {
  char block[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out.append(block, size_t(n));
  }
}

}  // namespace

int main() {
  // A fault of the library ends the helper quietly; the engine tells why.
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) ::signal(sig, SIG_DFL);
#if !defined(__SANITIZE_ADDRESS__)
  const rlimit memory{kMaxMemory, kMaxMemory};
  ::setrlimit(RLIMIT_AS, &memory);
#endif
  const int fd = helper::kOutput;
  try {
    std::string input;
    uint32_t length = 0;
    if (!ReadAll(0, input) || input.size() < 4 || (std::memcpy(&length, input.data(), 4), input.size() - 4 < length)) {
      helper::WriteFrame(fd, pdf::kRefusal, pdf::PackRefusal(pdf::kUnreadable, "the PDF scan got no file"));
      ::_exit(0);
    }
    const std::string password = input.substr(4, length);
    input.erase(0, 4 + size_t(length));
    pdf::ScannedPdf scanned;
    std::string why;
    const pdf::ScanStatus status =
        pdf::ScanPdf(input, password, scanned, why, [fd] { return helper::WriteProgress(fd); });
    if (status == pdf::kScanned) helper::WriteFrame(fd, pdf::kDocument, pdf::Pack(scanned));
    else helper::WriteFrame(fd, pdf::kRefusal, pdf::PackRefusal(status, why));
  } catch (const std::bad_alloc&) {
    helper::WriteFrame(fd, pdf::kRefusal, pdf::PackRefusal(pdf::kUnreadable, "the PDF document needs more memory than it may have"));
  } catch (...) {
    helper::WriteFrame(fd, pdf::kRefusal, pdf::PackRefusal(pdf::kUnreadable, "the PDF scan failed on this file"));
  }
  ::_exit(0);  // what the library holds goes with the process
}
