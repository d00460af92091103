// What the viewer control's source text names (a path or a URL), and the
// control's private cache folder that URLs are downloaded into.
#pragma once

#include <cstdint>
#include <string>

namespace sorvanox {

enum class SourceKind {
  Path,     // a local file; the path to open is given
  Url,      // http or https, downloaded first
  Refused,  // another scheme: nothing is opened
};

// "http:" and "https:" (any case) are URLs; "file://" names the path after
// it; any other scheme is refused; everything else is a path as it stands.
// A single letter before the colon is a drive, not a scheme.
SourceKind ClassifySource(const std::string& source, std::string* path);

// What a download may take: bytes and seconds. The control reads them from
// its profile ([Options] DOWNLOADMAXMB, DOWNLOADTIMEOUT, DOWNLOADCAFILE).
struct DownloadLimits {
  int64_t maxBytes = int64_t(1024) << 20;  // the body, at most
  long timeoutSeconds = 600;               // the whole transfer, redirects included
  std::string caFile;                      // certificates trusted in place of the system's; empty: the system's
};

// The downloads of one control: a folder of its own (mode 0700, made on
// the first download) holding at most the one file of the last download,
// named from a hash of the URL. The file goes when the next load starts and
// with the cache; the folder goes with the cache.
class CSourceCache {
 public:
  CSourceCache() = default;
  ~CSourceCache();
  CSourceCache(const CSourceCache&) = delete;
  CSourceCache& operator=(const CSourceCache&) = delete;

  // Downloads the URL (http and https only; redirects too, but an https
  // source stays on https; an HTTP error fails) into a new file of the
  // folder, within the limits; its path on success. A failure leaves no
  // file and gives the reason.
  bool Download(const std::string& url, std::string* path, std::string* error);
  void SetLimits(const DownloadLimits& limits) { m_limits = limits; }
  const DownloadLimits& Limits() const { return m_limits; }
  // Removes the file of the last download.
  void Discard();
  const std::string& Folder() const { return m_folder; }
  const std::string& File() const { return m_file; }

  // The cache file's name for a URL: the hex SHA-256 of the URL, with the
  // extension of its last path segment when that is short and plain.
  static std::string FileNameFor(const std::string& url);

 private:
  bool EnsureFolder();
  DownloadLimits m_limits;
  std::string m_folder;
  std::string m_file;
};

}  // namespace sorvanox
