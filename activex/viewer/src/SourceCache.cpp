// Source texts of the viewer control and its download cache.
#include "SourceCache.h"

#include <curl/curl.h>
#include <nettle/sha2.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace sorvanox {

namespace {

// Compares byte by byte and lowers only the text, so the prefix must be given in lower case. A
// text shorter than the prefix fails before any byte is read.
bool StartsWithNoCase(const std::string& s, const char* prefix) {
  size_t n = std::strlen(prefix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// The scheme before the first ':' when the text starts with one.
bool HasScheme(const std::string& s) {
  size_t colon = s.find(':');
  // In "C:\docs" the colon is at index 1, so the text stays a path. "ftp:x" has it at 3 and goes
  // on to the character checks.
  if (colon == std::string::npos || colon < 2) return false;  // none, or a drive letter
  if (!std::isalpha(static_cast<unsigned char>(s[0]))) return false;
  for (size_t i = 1; i < colon; ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // One character outside this set makes the text a path again: "my file:1" has a space before
    // its colon, while "notes:1" counts as having a scheme.
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

// The file being written and how much of the body it may take.
struct Sink {
  int fd;
  int64_t left;
  bool tooLarge = false;
};

// libcurl takes any return value other than the size it passed in as a write error and ends the
// transfer, so both failure paths return 0.
size_t WriteToFile(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  size_t total = size * count, done = 0;
  // Checked before writing, so the file never grows past the limit. With 10 bytes left, a block of
  // 10 is taken and one of 11 is refused whole.
  if (int64_t(total) > sink->left) {
    sink->tooLarge = true;
    return 0;  // stops the transfer
  }
  sink->left -= int64_t(total);
  // write may take only part of the block, so the loop goes on from the first unwritten byte.
  while (done < total) {
    ssize_t n = ::write(sink->fd, data + done, total - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return 0;  // stops the transfer
    done += size_t(n);
  }
  return total;
}

}  // namespace

// The path is set only for file URLs and plain paths; for http, https and other schemes it is left
// as it was.
SourceKind ClassifySource(const std::string& source, std::string* path) {
  if (StartsWithNoCase(source, "http://") || StartsWithNoCase(source, "https://")) return SourceKind::Url;
  if (StartsWithNoCase(source, "file://")) {
    std::string rest = source.substr(7);
    if (StartsWithNoCase(rest, "localhost/")) rest = rest.substr(9);
    if (path) *path = rest;
    return rest.empty() ? SourceKind::Refused : SourceKind::Path;
  }
  if (HasScheme(source)) return SourceKind::Refused;
  if (path) *path = source;
  return SourceKind::Path;
}

// The hash covers the whole URL, query included, and gives 64 hex digits, so no character of the
// URL but a short alphanumeric extension reaches the file name.
std::string CSourceCache::FileNameFor(const std::string& url) {
  sha256_ctx ctx;
  sha256_init(&ctx);
  sha256_update(&ctx, url.size(), reinterpret_cast<const uint8_t*>(url.data()));
  uint8_t digest[SHA256_DIGEST_SIZE];
  sha256_digest(&ctx, sizeof digest, digest);
  static const char hex[] = "0123456789abcdef";
  std::string name;
  for (uint8_t b : digest) name += hex[b >> 4], name += hex[b & 15];
  // The extension of the last segment of the URL's path tells the engine
  // the file's kind.
  std::string p = url.substr(0, url.find_first_of("?#"));
  size_t scheme = p.find("://");
  // The search starts after "://" so that a URL with only a host yields no slash, and the end of
  // the host name is not taken for an extension.
  size_t slash = p.find('/', scheme == std::string::npos ? 0 : scheme + 3);
  if (slash != std::string::npos) {
    std::string last = p.substr(p.find_last_of('/') + 1);
    size_t dot = last.find_last_of('.');
    if (dot != std::string::npos) {
      std::string ext = last.substr(dot + 1);
      bool plain = !ext.empty() && ext.size() <= 8;
      for (char c : ext) plain = plain && std::isalnum(static_cast<unsigned char>(c));
      if (plain) name += "." + ext;
    }
  }
  return name;
}

CSourceCache::~CSourceCache() {
  // The file has to go first, because rmdir removes only an empty folder.
  Discard();
  if (!m_folder.empty()) ::rmdir(m_folder.c_str());
}

void CSourceCache::Discard() {
  if (!m_file.empty()) ::unlink(m_file.c_str());
  m_file.clear();
}

bool CSourceCache::EnsureFolder() {
  if (!m_folder.empty()) return true;
  const char* tmp = std::getenv("TMPDIR");
  // mkdtemp replaces the six X characters in place and creates the folder with access for its
  // owner only.
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/sorvanox-XXXXXX";
  if (!::mkdtemp(pattern.data())) return false;
  m_folder = pattern;
  return true;
}

bool CSourceCache::Download(const std::string& url, std::string* path, std::string* error) {
  // Runs before anything can fail, so a failed download also leaves the previous file gone. It
  // also frees the name, which O_EXCL below needs when the same URL is fetched again.
  Discard();
  if (ClassifySource(url, nullptr) != SourceKind::Url) {
    if (error) *error = "not an http or https URL";
    return false;
  }
  if (!EnsureFolder()) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  const std::string file = m_folder + "/" + FileNameFor(url);
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  const bool secure = StartsWithNoCase(url, "https://");
  Sink sink{fd, m_limits.maxBytes};
  char reason[CURL_ERROR_SIZE] = {};
  CURL* curl = curl_easy_init();
  CURLcode rc = CURLE_FAILED_INIT;
  if (curl) {
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A source asked for over https is not handed on to plain http.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    // Keeps libcurl from using signals for its timeouts, which matters in a process with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Stops early when the server announces a larger size; a body of unannounced length is held to
    // the limit by the sink's count.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(m_limits.maxBytes));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, m_limits.timeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, std::min(m_limits.timeoutSeconds, 30L));
    if (!m_limits.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, m_limits.caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, reason);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteToFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
  }
  // close can report a late write error, so the download counts as good only if it succeeds. The
  // short circuit leaves the descriptor open when the transfer failed, and the next line closes it
  // then.
  bool ok = rc == CURLE_OK && ::close(fd) == 0;
  if (rc != CURLE_OK) ::close(fd);
  if (!ok) {
    ::unlink(file.c_str());
    if (error) {
      if (sink.tooLarge || rc == CURLE_FILESIZE_EXCEEDED)
        *error = "the download is larger than " + std::to_string(m_limits.maxBytes) + " bytes";
      else if (rc == CURLE_OPERATION_TIMEDOUT)
        *error = "the download took longer than " + std::to_string(m_limits.timeoutSeconds) + " seconds";
      else if (rc == CURLE_UNSUPPORTED_PROTOCOL && secure)
        *error = "an https source may only be redirected to https";
      else
        *error = *reason ? reason : curl_easy_strerror(rc);
    }
    return false;
  }
  // Recorded only after success, so Discard and the destructor never deal with a partial file. The
  // path handed out is valid until the next Download, Discard or destruction.
  m_file = file;
  if (path) *path = file;
  return true;
}

}  // namespace sorvanox
