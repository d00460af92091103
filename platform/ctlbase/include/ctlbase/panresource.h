// The engine's resource interface: while it opens a document, an engine window
// hands the resources it cannot find to the resolver of the open request
// (zeph::PAN_CtlSetFile::pfnResolveResources), one IPanResourceInfo per
// resource, together with a resource context that carries the caller's
// tracker. The resolver answers by giving each resource locations or by
// setting the paths of its named files.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CResourceTracker;

class IPanResourceInfo {
 public:
  struct Location {
    // The file behind a location: two statuses are the same file when the
    // sizes are equal, the times differ by less than 10 and the paths are
    // equal.
    class FileStatus {
     public:
      FileStatus() = default;
      FileStatus(std::u16string p, uint32_t s, uint32_t t) : path(std::move(p)), size(s), lastModified(t) {}
      FileStatus(const FileStatus&) = default;
      FileStatus& operator=(const FileStatus&) = default;
      virtual ~FileStatus() = default;
      virtual int GetSize() const { return int(size); }
      virtual int GetTime() const { return int(lastModified); }
      virtual const std::u16string& GetPath() const { return path; }
      virtual bool Equals(const FileStatus& o) const {
        int64_t d = int64_t(GetTime()) - int64_t(o.GetTime());
        return GetSize() == o.GetSize() && d > -10 && d < 10 && path == o.path;
      }
      // The path and what a stat() of the file says (size, change time).
      virtual void Assign(const std::u16string& p, const struct stat& info) {
        path = p;
        size = uint32_t(info.st_size);
        lastModified = uint32_t(info.st_ctime);
      }
      virtual bool IsEmpty() const { return size == 0 && lastModified == 0 && path.empty(); }
      bool operator==(const FileStatus& o) const { return Equals(o); }

      std::u16string path;
      uint32_t size = 0;
      uint32_t lastModified = 0;
    };

    Location() = default;
    Location(std::u16string p, std::u16string n, FileStatus s)
        : path(std::move(p)), name(std::move(n)), status(std::move(s)) {}
    std::u16string path;
    std::u16string name;
    FileStatus status;
  };

  virtual ~IPanResourceInfo() = default;
  virtual std::u16string GetStringID() const = 0;
  virtual int32_t GetType() const = 0;  // 0 font, 1 line style, 2 shape, 3 and 4 external reference
  virtual std::u16string GetName() const = 0;
  virtual std::u16string GetRegExPattern() const = 0;
  virtual std::u16string GetSearchPaths() const = 0;
  virtual int32_t GetMaxResults() const = 0;
  virtual std::string GetMagicString() const = 0;
  virtual std::u16string GetIdentifier() const = 0;

  virtual void SetLocations(const std::vector<Location>& locations) = 0;
  virtual std::vector<Location> GetLocations() const = 0;

  // Whether the engine wants the resource found, and whether it wants the
  // paths of its named files.
  virtual bool WantsResolving() const = 0;
  virtual bool WantsNamedFiles() const = 0;

  // The named files of the resource: each has a name and a path to fill.
  virtual size_t GetNamedFileCount() const = 0;
  virtual std::u16string GetNamedFileName(size_t index) const = 0;
  virtual void SetNamedFilePath(size_t index, const std::u16string& path) = 0;
};

// The engine's object for one open request.
class IPanResourceContext {
 public:
  virtual ~IPanResourceContext() = default;
  virtual std::u16string GetDocumentPath() const = 0;
  virtual void* GetWindow() const = 0;
  // The tracker the open request carried (may be null).
  virtual CResourceTracker* GetTracker() const = 0;
  // The context value the open request registered with its resolver.
  virtual void* GetContextValue() const { return nullptr; }
};

// The tracker a caller hands to the engine with its open request. It keeps
// what it learnt: the map from a file's resolved path to the path the file
// has on the caller's side.
class CResourceTracker {
 public:
  struct RequestEntry {
    IPanResourceInfo* resource = nullptr;
    // (file name, path) pairs; the tracker fills in the paths.
    std::vector<std::pair<std::u16string, std::u16string>> files;
  };

  virtual ~CResourceTracker() = default;
  // Resolves the wanted resources; the number handled, 0 when nothing was done.
  virtual int Resolve(const std::vector<IPanResourceInfo*>& resources, IPanResourceContext* context,
                      bool secondPass) = 0;
  // Asks again for the named files of the entries and writes their paths.
  virtual void RequestAgain(std::vector<RequestEntry>& entries) = 0;

  std::map<std::u16string, std::u16string> m_ResolvedPaths;
};

// The resolver of an open request: (wanted resources, the engine's context,
// second-pass flag).
typedef void (*PAN_RESOLVERESOURCESPROC)(const std::vector<IPanResourceInfo*>& resources,
                                         IPanResourceContext* context, bool secondPass);
