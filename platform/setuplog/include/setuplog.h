// The installer's setup log over a compound file. The root storage is the
// feature root; every feature is a storage named after it, holding its
// sub-features as storages and one stream per operation type, named after
// the type, whose text is the log in JSON:
//   {"columns": ["PATH", "FILE NAME", ...], "records": [["c:/x/", "", true, ...], ...]}
// A record's values are texts, booleans or integers, in column order.
#pragma once

#include <ole/storage.h>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace setuplog {

using Value = std::variant<std::string, bool, int64_t>;
using Record = std::vector<Value>;

// The operation types the service knows, and their columns.
int OpTypeCount();
std::string OpTypeName(int index);  // 1-based
std::vector<std::string> OpTypeColumns(const std::string& type);

class Feature;

// One operation log of a feature. Records are addressed by their index
// (0-based); storing a record with an index replaces it, without one
// appends it. Changes are written to the stream at once.
class OperationLog {
 public:
  bool Valid() const { return m_storage != nullptr; }
  int RecordCount() const { return static_cast<int>(m_records.size()); }
  int First() const { return m_records.empty() ? -1 : 0; }
  int Next(int index) const { return index + 1 < RecordCount() ? index + 1 : -1; }
  Record At(int index) const;
  // Index -1 appends; false when the stream cannot be written.
  bool Store(const Record& record, int index = -1);
  const std::vector<std::string>& Columns() const { return m_columns; }

 private:
  friend class Feature;
  IStorage* m_storage = nullptr;  // not owned: the feature keeps it
  std::string m_type;
  std::vector<std::string> m_columns;
  std::vector<Record> m_records;
};

// A feature: a storage of the log. Copies share the storage.
class Feature {
 public:
  Feature() = default;
  explicit Feature(IStorage* storage);  // takes a reference
  Feature(const Feature& other);
  Feature& operator=(const Feature& other);
  ~Feature();
  bool Valid() const { return m_storage != nullptr; }
  std::string Name() const;
  int ChildCount() const;
  Feature Child(int index) const;  // 1-based
  Feature AddChild(const std::string& name);
  // The operation log of a type; invalid when the feature has none (unless
  // `create`: then an empty one, written with its first record) or the type
  // is unknown.
  OperationLog Log(const std::string& type, bool create = false) const;

 private:
  std::vector<std::string> ChildNames() const;
  IStorage* m_storage = nullptr;
};

// The service attached to an opened storage.
class SetupLogService {
 public:
  bool Attach(IStorage* storage);
  Feature Root() const { return m_root; }

 private:
  Feature m_root;
};

}  // namespace setuplog
