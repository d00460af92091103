// The setup log: marking a shared file and its folder as shared.
#include <ole/com.h>
#include <setuplog.h>
#include <strings.h>
#include <windows.h>

#include <string>

#include "pdmsetup.h"

using setuplog::Feature;
using setuplog::OperationLog;
using setuplog::Record;
using setuplog::Value;

namespace {

Feature FindSetupFeature(const Feature& parent, const std::string& name) {
  for (int i = 1; i <= parent.ChildCount(); ++i) {
    Feature child = parent.Child(i);
    if (child.Name() == name) return child;
  }
  return Feature();
}

// The first operation log of the feature whose type is named `type` and that
// holds records or exists.
OperationLog FindSetupFeatureLog(const Feature& feature, const std::string& type) {
  for (int i = 1; i <= setuplog::OpTypeCount(); ++i)
    if (setuplog::OpTypeName(i) == type) {
      OperationLog log = feature.Log(type);
      if (log.Valid()) return log;
    }
  return OperationLog();
}

int ColumnIndex(const std::vector<std::string>& columns, const std::string& name) {
  for (size_t i = 0; i < columns.size(); ++i)
    if (columns[i] == name) return static_cast<int>(i);
  return -1;
}

bool Same(const Value& a, const Value& b) {
  if (a.index() != b.index()) return false;
  if (auto* s = std::get_if<std::string>(&a)) return strcasecmp(s->c_str(), std::get<std::string>(b).c_str()) == 0;
  return a == b;
}

// The first record whose key columns hold the key values, -1 when none.
int FindSetupLogRecord(const OperationLog& log, const std::vector<int>& keyColumns, const std::vector<Value>& keys) {
  for (int i = log.First(); i >= 0; i = log.Next(i)) {
    const Record r = log.At(i);
    bool all = true;
    for (size_t k = 0; k < keyColumns.size() && all; ++k)
      all = keyColumns[k] >= 0 && size_t(keyColumns[k]) < r.size() && Same(r[size_t(keyColumns[k])], keys[k]);
    if (all) return i;
  }
  return -1;
}

// Marks the row (folder, name) shared, or adds it with `fresh`.
bool MarkShared(OperationLog& log, const std::string& folder, const std::string& name, const Record& fresh) {
  const std::vector<std::string>& columns = log.Columns();
  const std::vector<int> keys = {ColumnIndex(columns, "PATH"), ColumnIndex(columns, "FILE NAME")};
  if (keys[0] < 0 || keys[1] < 0) return false;
  const int at = FindSetupLogRecord(log, keys, {folder, name});
  if (at < 0) return log.Store(fresh);
  const int shared = ColumnIndex(columns, "SHARED");
  if (shared < 0) return false;
  Record r = log.At(at);
  if (r.size() <= size_t(shared)) r.resize(size_t(shared) + 1, Value(std::string()));
  r[size_t(shared)] = true;
  return log.Store(r, at);
}

}  // namespace

extern "C" PdmBool16 LogAddSharedFile(const char* logFile, const char* featurePath, const char* sharedFile) {
  if (!logFile || !sharedFile) return 0;
  const bool initialised = SUCCEEDED(OleInitialize(nullptr));
  PdmBool16 result = 0;
  IStorage* storage = nullptr;
  try {
    const std::string file = logFile;
    const std::u16string wide(file.begin(), file.end());
    if (SUCCEEDED(StgOpenStorage(wide.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                 &storage))) {
      setuplog::SetupLogService service;
      service.Attach(storage);
      Feature feature = FindSetupFeature(service.Root(), "<Data>");
      const std::string path = featurePath ? featurePath : "";
      for (size_t start = 0; feature.Valid() && start < path.size();) {
        size_t end = path.find('\\', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) feature = FindSetupFeature(feature, path.substr(start, end - start));
        start = end + 1;
      }
      OperationLog log = feature.Valid() ? FindSetupFeatureLog(feature, "OPTYPE_FILE") : OperationLog();
      if (log.Valid() && !log.Columns().empty()) {
        const std::string shared = sharedFile;
        const size_t slash = shared.find_last_of("\\/");
        const std::string folder = slash == std::string::npos ? std::string() : shared.substr(0, slash + 1);
        const std::string name = slash == std::string::npos ? shared : shared.substr(slash + 1);
        if (MarkShared(log, folder, "", Record{folder, std::string(), true, true, false, true}) &&
            MarkShared(log, folder, name, Record{folder, name, true, false, false, false}))
          result = -1;
      }
    }
  } catch (...) {
    result = 0;
  }
  if (storage) storage->Release();
  if (initialised) OleUninitialize();
  return result;
}
