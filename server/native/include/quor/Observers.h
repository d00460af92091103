// Observers of long operations: thin adapters between an operation's
// callback interface and the task through which Java polls and cancels it.
// Each lives on the stack of the native that runs the operation and holds
// the task without owning it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "DesignErrorRepository.h"
#include "convcore.h"
#include "ctlbase/panobservers.h"
#include "ctlbase/panrecords.h"
#include "quor/ResourceInfo.h"
#include "quor/Task.h"
#include "viewcore/collision3d.h"
#include "viewcore/mbstring.h"

// One violation a design-rule check found, as Java receives it: the brief
// and the full description, the CSV line, and the violation's position in
// the check's collector (its ID).
struct _tagDRCViolation {
  MBString strBriefDescription;
  MBString strDescription;
  MBString strCSVDescription;
  int32_t nID = 0;
};

// An entity as a 3D result names it: identifier, sub-entity identifier, type.
struct PAN_CtlEntityHeader {
  int32_t nID = 0;
  int32_t nSubID = 0;
  int32_t nType = 0;
};
static_assert(sizeof(PAN_CtlEntityHeader) == 12);

// The distance between two entities of a 3D minimum-distance or collision
// result; a distance of exactly -1 means that none was measured.
struct tagPAN_CtlMinDistance {
  uint8_t lists[20];            // 0 the request's two entity lists (not used by results)
  PAN_CtlEntityHeader first;    // 20
  PAN_CtlEntityHeader second;   // 32
  uint32_t nReserved;           // 44
  tagPAN_Point firstPosition;   // 48
  tagPAN_Point secondPosition;  // 72
  double dDistance;             // 96
};
static_assert(sizeof(tagPAN_CtlMinDistance) == 104);
static_assert(offsetof(tagPAN_CtlMinDistance, first) == 20 && offsetof(tagPAN_CtlMinDistance, second) == 32 &&
              offsetof(tagPAN_CtlMinDistance, firstPosition) == 48 &&
              offsetof(tagPAN_CtlMinDistance, secondPosition) == 72 && offsetof(tagPAN_CtlMinDistance, dDistance) == 96);

// One collision of a 3D collision check, as Java receives it.
struct Vec3DCollisionInfo {
  tagPAN_CtlMinDistance distance{};
  std::vector<tagPAN_Point> intersectionPoints;
  tagPAN_Point clearanceFailureFirst{};
  tagPAN_Point clearanceFailureSecond{};
};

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
// A bill of materials runs as a resource task: the pages it visits may ask
// Java for their resources.
using CBomObserver = CTaskProcessObserver<CResourceInfo>;
using CSymbolLibraryObserver = CTaskProcessObserver<int>;

// The cancel callback of a conversion: the conversion task's cancel flag.
class CConversionTask : public CCvtCancel {
 public:
  explicit CConversionTask(CTask<int>* task) : m_pTask(task) {}
  bool IsCanceled() override { return m_pTask && m_pTask->IsCancelled(); }

 private:
  CTask<int>* m_pTask;
};

// Turns each violation a design-rule check finds into a result of its task,
// and a cancelled task into the collector's stop. It registers with the
// collector while it lives.
class CDesignErrorObserverImpl : public IDesignErrorObserver {
 public:
  CDesignErrorObserverImpl(CDesignErrorRepository* repository, CTask<_tagDRCViolation>* task,
                           DRCReportContext* formatter);
  ~CDesignErrorObserverImpl() override;
  CDesignErrorObserverImpl(const CDesignErrorObserverImpl&) = delete;
  CDesignErrorObserverImpl& operator=(const CDesignErrorObserverImpl&) = delete;

  void OnIdle() override;
  void OnDesignError(IDesignError* error, int value) override;

 private:
  CTask<_tagDRCViolation>* m_pTask;
  CDesignErrorRepository* m_pRepository;
  DRCReportContext* m_pFormatter;
};

// The request of a 3D collision check: the two node sets the native fills
// before the run and the clearance; each collision the engine reports
// becomes a result of the task, and a cancelled task ends the search.
class CVec3DCollisionObserver : public IVec3DCollisionDetectionRequest {
 public:
  explicit CVec3DCollisionObserver(CTask<Vec3DCollisionInfo>* task, double clearance = 0)
      : m_pTask(task), m_dClearance(clearance) {}
  // A node of the first set (first true) or of the second.
  void AddNode(const PAN_3DNodeRef& node, bool first) { (first ? m_first : m_second).push_back(node); }
  void SetClearance(double clearance) { m_dClearance = clearance; }
  void SetWithClosestPoints(bool on) { m_bWithClosestPoints = on ? 1 : 0; }
  void SetWithExtraGeometry(bool on) { m_bWithExtraGeometry = on ? 1 : 0; }

  const std::vector<PAN_3DNodeRef>& GetFirstNodeSet() override { return m_first; }
  const std::vector<PAN_3DNodeRef>& GetSecondNodeSet() override { return m_second; }
  double GetClearance() override { return m_dClearance; }
  bool OnCollision(boost::shared_ptr<IVec3DCollisionResult> result) override;

 private:
  CTask<Vec3DCollisionInfo>* m_pTask;
  std::vector<PAN_3DNodeRef> m_first;
  std::vector<PAN_3DNodeRef> m_second;
  double m_dClearance;
  uint8_t m_bWithClosestPoints = 0;
  uint8_t m_bWithExtraGeometry = 0;
};

}  // namespace quor
