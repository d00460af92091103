// Observers of long operations that do more than answer a cancel flag: the
// design-rule check's violation observer and the 3D collision request.
#include "quor/Observers.h"

#include <cmath>

namespace quor {

CDesignErrorObserverImpl::CDesignErrorObserverImpl(CDesignErrorRepository* repository,
                                                   CTask<_tagDRCViolation>* task, DRCReportContext* formatter)
    : m_pTask(task), m_pRepository(repository), m_pFormatter(formatter) {
  if (m_pRepository) m_pRepository->AddObserver(this);
}

CDesignErrorObserverImpl::~CDesignErrorObserverImpl() {
  if (m_pRepository) m_pRepository->RemoveObserver(this);
}

void CDesignErrorObserverImpl::OnIdle() {
  if (m_pTask && m_pTask->IsCancelled() && m_pRepository) m_pRepository->Stop();
}

void CDesignErrorObserverImpl::OnDesignError(IDesignError* error, int value) {
  if (!error || !m_pTask) return;
  _tagDRCViolation violation;
  DRCReportContext plain;
  DRCReportContext* formatter = m_pFormatter ? m_pFormatter : &plain;
  formatter->bBrief = true;
  violation.strBriefDescription = error->GetDescription(formatter);
  formatter->bBrief = false;
  violation.strDescription = error->GetDescription(formatter);
  violation.strCSVDescription = error->GetCSVDescription(formatter);
  violation.nID = value;
  m_pTask->AddResult(std::move(violation));
  // The violation found after a cancel is still handed over; the check ends.
  if (m_pTask->IsCancelled() && m_pRepository) m_pRepository->Stop();
}

namespace {

tagPAN_Point Point(const CPanPoint& p) { return {p.x, p.y, p.z}; }

PAN_CtlEntityHeader Header(const PAN_3DNodeRef& node) {
  return {int32_t(node.nID), int32_t(node.nReserved), int32_t(node.nType)};
}

}  // namespace

bool CVec3DCollisionObserver::OnCollision(boost::shared_ptr<IVec3DCollisionResult> result) {
  if (!result || !m_pTask) return false;
  Vec3DCollisionInfo info;
  info.distance.first = Header(result->GetFirstNode());
  info.distance.second = Header(result->GetSecondNode());
  if (m_bWithClosestPoints) {
    CPanPoint a, b;
    result->GetClosestPoints(a, b);
    info.distance.firstPosition = Point(a);
    info.distance.secondPosition = Point(b);
    info.distance.dDistance = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
  } else {
    info.distance.dDistance = -1;
  }
  std::vector<CPanPoint> crossings;
  result->GetIntersectionPoints(crossings);
  for (const CPanPoint& p : crossings) info.intersectionPoints.push_back(Point(p));
  if (m_bWithExtraGeometry) {
    CPanPoint a, b;
    result->GetClearanceFailurePoints(a, b);
    info.clearanceFailureFirst = Point(a);
    info.clearanceFailureSecond = Point(b);
  }
  if (m_pTask->IsCancelled()) return false;
  m_pTask->AddResult(std::move(info));
  return true;
}

}  // namespace quor
