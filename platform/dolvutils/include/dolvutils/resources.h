// Resources a document refers to (fonts, line styles, external references)
// as drivers report them, and the factory that collects them for one document.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zeph {

// Items in the order they were first added; adding an equal item again
// gives the index it already has.
template <typename T, typename Same = std::equal_to<T>>
class IndexedSet {
 public:
  size_t Add(const T& item) {
    for (size_t i = 0; i < items_.size(); ++i)
      if (Same()(items_[i], item)) return i;
    items_.push_back(item);
    return items_.size() - 1;
  }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const T& operator[](size_t i) const { return items_[i]; }
  typename std::vector<T>::const_iterator begin() const { return items_.begin(); }
  typename std::vector<T>::const_iterator end() const { return items_.end(); }
  void clear() { items_.clear(); }

 private:
  std::vector<T> items_;
};

class CPanResource {
 public:
  enum Kind : int32_t { kFont = 0, kLineStyle = 1, kExternalReference = 2, kImage = 3 };
  struct SubReference {
    std::u16string name;
    std::u16string path;
  };

  CPanResource(int32_t kind, std::u16string name, std::u16string path)
      : kind_(kind), name_(std::move(name)), path_(std::move(path)) {}

  int32_t Kind() const { return kind_; }
  const std::u16string& Name() const { return name_; }
  // The file the resource was found in (empty: not found).
  const std::u16string& FilePath() const { return path_; }
  void SetFilePath(std::u16string path) { path_ = std::move(path); }
  // Set when the document uses the resource.
  bool InUse() const { return inUse_; }
  void SetInUse(bool used) { inUse_ = used; }
  // References the resource makes in turn (nested external references).
  const std::vector<SubReference>& SubReferences() const { return subs_; }
  void AddSubReference(std::u16string name, std::u16string path) { subs_.push_back({std::move(name), std::move(path)}); }

 private:
  int32_t kind_;
  std::u16string name_;
  std::u16string path_;
  bool inUse_ = false;
  std::vector<SubReference> subs_;
};

struct SameResource {
  bool operator()(const std::shared_ptr<CPanResource>& a, const std::shared_ptr<CPanResource>& b) const {
    return a == b || (a && b && a->Kind() == b->Kind() && a->Name() == b->Name());
  }
};
using ResourceSet = IndexedSet<std::shared_ptr<CPanResource>, SameResource>;

// Finds a document's resources relative to the document (and the profile's
// search folders) and records each one in the set it was given.
class IResourceLocator;
class CDOLVResourceFactory {
 public:
  CDOLVResourceFactory(std::shared_ptr<ResourceSet> set, std::u16string documentPath, std::u16string profile,
                       std::shared_ptr<IResourceLocator> locator)
      : set_(std::move(set)), document_(std::move(documentPath)), profile_(std::move(profile)),
        locator_(std::move(locator)) {}

  // The resource of that kind and name, added when new; an empty path keeps
  // the one it has.
  std::shared_ptr<CPanResource> Resource(int32_t kind, const std::u16string& name, const std::u16string& path = {});
  const ResourceSet& Resources() const { return *set_; }
  const std::u16string& DocumentPath() const { return document_; }
  const std::u16string& Profile() const { return profile_; }

 private:
  std::shared_ptr<ResourceSet> set_;
  std::u16string document_;
  std::u16string profile_;
  std::shared_ptr<IResourceLocator> locator_;
};

// Text between UTF-16 and the 8-bit system code page (UTF-8).
struct StringEncoding {
  // False for text that is not valid UTF-16 (a lone surrogate).
  static bool UnicodeToMultiByte(const std::u16string& in, std::string& out);
  static std::u16string MultiByteToUnicode(const std::string& in);
  // Appends one code point as UTF-8.
  static void AppendUtf8(std::string& out, uint32_t c);
};

}  // namespace zeph
