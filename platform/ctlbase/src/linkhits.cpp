// The engine's hyperlink hits: the links of the current page under a point
// (PAN_CTLM_GETHITS w 4), handed to the request as the records the caller
// reads until the window's next hyperlink query.
#include <map>
#include <mutex>
#include <vector>

#include "ctlbase/panmsgs.h"
#include "ctlbase/panrecords.h"
#include "engine.h"
#include "viewcore/vecshow.h"

namespace ctlbase {

namespace {

std::mutex g_linksMutex;
// The records of each window's last hyperlink query.
std::map<HWND, std::vector<CPanLink>>& Held() {
  static std::map<HWND, std::vector<CPanLink>> held;
  return held;
}

}  // namespace

void ForgetLinkHits(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_linksMutex);
  Held().erase(hwnd);
}

bool HandleLinkHitMessage(EngineWindow* w, UINT msg, WPARAM wp, LPARAM lp, int& error) {
  if (msg != PAN_CTLM_GETHITS || wp != PAN_GETHITS_HYPERLINK) return false;
  if (!lp) {
    error = PAN_ERR_BADPARAM;
    return true;
  }
  if (!w->doc) {
    error = PAN_ERR_NODOCUMENT;
    return true;
  }
  auto& r = *reinterpret_cast<IVec2DHyperLinkSnap*>(lp);
  CPanPoint p = r.GetPoint();
  double tx = 0, ty = 0;
  r.GetTolerance(tx, ty);
  std::vector<CPanLink>* records;
  {
    std::lock_guard<std::mutex> lock(g_linksMutex);
    records = &Held()[w->hwnd];
  }
  records->clear();
  for (const Link& k : w->doc->links) {
    if (k.page != 0 && k.page != w->page) continue;
    if (k.range.IsEmpty()) continue;
    if (p.x < k.range.low.x - tx || p.x > k.range.high.x + tx || p.y < k.range.low.y - ty ||
        p.y > k.range.high.y + ty)
      continue;
    CPanLink link;
    link.nType = k.type;
    link.nPage = k.page;
    link.Range = tagPAN_Rect{{k.range.low.x, k.range.low.y, k.range.low.z}, {k.range.high.x, k.range.high.y, k.range.high.z}};
    link.Target = k.target;
    link.Description = k.description;
    records->push_back(std::move(link));
  }
  std::vector<CPanLink*> pointers;
  for (CPanLink& link : *records) pointers.push_back(&link);
  r.SetHyperlinks(pointers);
  return true;
}

}  // namespace ctlbase
