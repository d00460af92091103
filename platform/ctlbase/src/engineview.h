// The engine window's view, shared by the message handler and the painting
// (engineview.cpp): the host's notifications, the client rectangle, the page
// and plan ranges, the eye and the scale, the entities shown, rendering and
// painting.
#pragma once

#include "engine.h"

#include <string>
#include <vector>

namespace ctlbase::engineview {

// ---- Notifications and events -----------------------------------------------

inline LRESULT Notify(EngineWindow* w, UINT code, WPARAM wp, LPARAM lp) {
  if (!w->notifyProc) return 0;
  return w->notifyProc(w->hwnd, code, wp, lp);
}

inline bool KeepGoing(EngineWindow* w) { return !w->eventProc || w->eventProc(w->hwnd) != 1; }

// ---- View ---------------------------------------------------------------------

constexpr size_t kBandEntities = 256;  // entities of one band of a page's display list

RECT Client(EngineWindow* w);
std::vector<char32_t> Utf8ToCodes(const std::string& text);
const Page* CurrentPage(EngineWindow* w);
const std::vector<Entity>& ShownEntities(EngineWindow* w);
CPanRange PlanRange(EngineWindow* w);
CPanRange PageRange(EngineWindow* w);
void SetEye(EngineWindow* w, const CPanTransform& eye);
CPanTransform ClientMapping(EngineWindow* w);
CPanRange VisibleRange(EngineWindow* w);
double Scale(EngineWindow* w);
void ShowAtScale(EngineWindow* w, const CPanPoint& centre, double s);
tagPAN_Rect ToRect(const CPanRange& r);
CPanRange FromRect(const tagPAN_Rect& r);
void ViewChanged(EngineWindow* w);
bool Render(EngineWindow* w, HDC hdc, const CPanRange& range, const RECT& dest, bool background, bool black,
            bool printing, const PAN_CtlRenderOptions* ro = nullptr, std::string* refusal = nullptr);
int PaintWindow(EngineWindow* w, HDC hdc);

}  // namespace ctlbase::engineview
