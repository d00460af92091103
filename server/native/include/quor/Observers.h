// Observers of long operations: thin adapters between an operation's
// callback interface and the task through which Java polls and cancels it.
// Each lives on the stack of the native that runs the operation and holds
// the task without owning it.
#pragma once

#include <string>
#include <vector>

#include "convcore.h"
#include "ctlbase/panobservers.h"
#include "quor/Task.h"
#include "viewcore/mbstring.h"

namespace quor {

// Collects the names of the files an archive extraction writes.
class CExtractionObserver : public IExtractionObserver {
 public:
  bool FileExtracted(const char* path) override {
    m_files.emplace_back(path ? path : "");
    return true;
  }
  const std::vector<MBString>& GetFiles() const { return m_files; }

 private:
  std::vector<MBString> m_files;
};

// A process (bill of materials, symbol library) stops when its task is cancelled.
template <class T>
class CTaskProcessObserver : public IProcessObserver {
 public:
  explicit CTaskProcessObserver(CTask<T>* task) : m_pTask(task) {}
  bool IsCancelled() override { return m_pTask && m_pTask->IsCancelled(); }

 private:
  CTask<T>* m_pTask;
};
using CBomObserver = CTaskProcessObserver<int>;
using CSymbolLibraryObserver = CTaskProcessObserver<int>;

// The cancel callback of a conversion: the conversion task's cancel flag.
class CConversionTask : public CCvtCancel {
 public:
  explicit CConversionTask(CTask<int>* task) : m_pTask(task) {}
  bool IsCanceled() override { return m_pTask && m_pTask->IsCancelled(); }

 private:
  CTask<int>* m_pTask;
};

}  // namespace quor
