// The thumbnail database of one folder: a compound file with one storage per
// thumbnail named "0", "1", ... without gaps, each holding the item record
// "DB_DATA" and the three image streams. Positions (what the control calls
// item indexes) map to storage numbers through the index, which sorting
// permutes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct IStorage;

namespace thumb {

class CCache;
class CThumbnail;

// What items are sorted by.
struct SortKey {
  uint32_t type = 0;
  std::string name;  // lower case
  uint32_t date = 0, time = 0, size = 0, folder = 0;
  uint32_t storage = 0;  // sub-storage number: the last word, so no two keys are equal
};

// Whether a goes before b under the sort key (1 name, 2 extension, 3 type,
// 4 size, 5 date and time; other keys keep the storage order). Folders come
// first and ".." first among them in both directions.
bool THUMB_CompareItems(const SortKey& a, const SortKey& b, int key, bool descending);

class CThumbDatabase {
 public:
  CThumbDatabase();
  ~CThumbDatabase();
  CThumbDatabase(const CThumbDatabase&) = delete;
  CThumbDatabase& operator=(const CThumbDatabase&) = delete;

  // All answer 1 for success and 0 for failure.
  int Create(const std::string& file);
  int Open(const std::string& file, bool readOnly);
  void Close();
  int Reopen(bool readOnly);
  int GetCount() const;
  int Read(CThumbnail& item, int position, bool withImages);
  int Write(const CThumbnail& item, int position);
  int Add(const CThumbnail& item);
  int Remove(int position);
  // Position of the first item named name (any case); the count when none.
  int Find(const char* name);
  int Sort(int key, bool ascending);

  bool IsOpen() const { return storage_ != nullptr; }

  CCache* cache;
  std::string path;
  int32_t sortKey = 1;
  bool descending = false;
  bool readOnly = true;
  std::vector<uint32_t> index;

 private:
  IStorage* storage_ = nullptr;
};

}  // namespace thumb
