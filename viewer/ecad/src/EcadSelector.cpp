// The ECAD selection of a view and its highlight.
#include <EcadSelector.h>
#include <EcadLogic.h>
#include <EntityAccess.h>
#include <ctlbase/panrecords.h>
#include <gdi/gdifuncs.h>
#include <gdi/userdraw.h>
#include <viewcore/ecadkeys.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <utility>

// The timer id is random (as the selector's are) but kept clear of the
// view's own fixed timer ids, which are all below 0x10000.
CEcadSelector::CEcadSelector(CEntityAccess* access, HWND view)
    : m_pAccess(access), m_hView(view), m_nTimerId(0x10000 + (UINT_PTR)(std::rand() & 0xFFFF)) {}

CEcadSelector::~CEcadSelector() { StopHighlightTimer(); }

// Returns early only when no step has run, no thread timer is held and there is no window. With a
// window the kill goes ahead even at step 0, because ShowSelection arms the timer with the step
// still at 0.
void CEcadSelector::StopHighlightTimer() {
  if (m_nTimerStep <= 0 && !m_nThreadTimer && !m_hView) return;
  m_nTimerStep = 0;
  m_nMargin = 0;
  if (m_hView && ::IsWindow(m_hView)) ::KillTimer(m_hView, m_nTimerId);
  // The exchange zeroes the stored id, so a repeated stop does not kill the same thread timer
  // twice.
  if (m_nThreadTimer) ::KillTimer(nullptr, std::exchange(m_nThreadTimer, 0));
}

// Runs one tick of the flash. Steps 0 to 7 draw with margins 24, 24, 18, 18, 12, 12, 6, 6; the
// next tick finds step 8, stops the timer and repaints the engine window.
void CEcadSelector::OnHighlightTimer() {
  if (!m_pAccess || !m_hView) return;
  HWND engine = m_pAccess->GetControlWindow();
  if (m_nTimerStep > 7) {
    StopHighlightTimer();
    if (engine) ::InvalidateRect(engine, nullptr, TRUE);
    return;
  }
  if (m_nTimerStep == 0) m_nMargin = 24;
  else if (m_nTimerStep % 2 == 0) m_nMargin -= 6;
  ++m_nTimerStep;
  auto* logic = dynamic_cast<CEcadLogic*>(m_pAccess);
  if (!engine || !logic) return;
  RECT client{};
  ::GetClientRect(engine, &client);
  double area = double(client.right - client.left) * double(client.bottom - client.top);
  HDC dc = ::GetDC(engine);
  if (!dc) return;
  HPEN pen = ::CreatePen(PS_SOLID, 2, RGB(255, 255, 255));
  HGDIOBJ oldPen = ::SelectObject(dc, pen);
  // XOR drawing makes the second tick of a margin pair erase what the first drew, so the frame
  // blinks without a repaint in between.
  int oldRop = ::SetROP2(dc, R2_XORPEN);
  int oldMap = ::SetMapMode(dc, MM_TEXT);
  int oldFill = ::SetPolyFillMode(dc, ALTERNATE);
  for (const IVecEntityPtr& entity : m_selection) {
    CPanRange range;
    if (!entity || !entity->GetExtents(range, 0)) continue;
    tagPAN_Point a{range.low.x, range.low.y, range.low.z}, b{range.high.x, range.high.y, range.high.z};
    logic->WorldToClient(a);
    logic->WorldToClient(b);
    double dx = std::fabs(b.x - a.x), dy = std::fabs(b.y - a.y);
    // Frames go only round boxes too small to spot. In a 1000 x 800 client an 8 x 8 box passes
    // (800000 / 64 = 12500), a 10 x 10 box does not (8000). A box of zero area skips the ratio,
    // which would divide by zero.
    bool tiny = dx * dy > 0 ? area / (dx * dy) > 10000 && dx <= 16 && dy <= 16 : dx <= 16 && dy <= 16;
    if (!tiny) continue;
    int m = m_nMargin, x1 = (int)a.x, y1 = (int)a.y, x2 = (int)b.x, y2 = (int)b.y;
    ::MoveToEx(dc, x1 - m, y2 + m, nullptr);
    ::LineTo(dc, x1 - m, y1 - m);
    ::LineTo(dc, x2 + m, y1 - m);
    ::LineTo(dc, x2 + m, y2 + m);
    ::LineTo(dc, x1 - m, y2 + m);
  }
  ::SetPolyFillMode(dc, oldFill);
  ::SetMapMode(dc, oldMap);
  ::SetROP2(dc, oldRop);
  ::SelectObject(dc, oldPen);
  ::DeleteObject(pen);
  ::ReleaseDC(engine, dc);
}

// Null entries are dropped here because ShowSelection and CanDescend dereference the stored ones
// unchecked. The highlight on screen stays until ShowSelection or EndHighlight.
void CEcadSelector::Select(const CVecEntityList& entities) {
  m_selection.clear();
  for (const IVecEntityPtr& entity : entities)
    if (entity) m_selection.push_back(entity);
}

void CEcadSelector::EndHighlight() {
  if (m_nHighlight >= 0 && m_pAccess) m_pAccess->EndHighlight(m_nHighlight);
  m_nHighlight = -1;
}

void CEcadSelector::Clear(int endHighlight, int) {
  m_selection.clear();
  if (endHighlight) EndHighlight();
}

// The old highlight has to end first, since m_nHighlight holds a single id and the new one
// overwrites it.
void CEcadSelector::ShowSelection() {
  EndHighlight();
  if (m_nTimerStep > 0) StopHighlightTimer();
  if (!m_pAccess || m_selection.empty()) return;
  int colour = -1;
  int id = m_pAccess->ShowEntities(2, m_selection, 0, colour, false);
  m_nHighlight = id > 0 ? id : -1;
  // Something of the selection lies on this page: its frames flash.
  CPanRange all;
  for (const IVecEntityPtr& entity : m_selection) {
    CPanRange range;
    if (entity->GetExtents(range, 0) && range.high.x >= range.low.x && range.high.y >= range.low.y) all.Union(range);
  }
  if (!all.IsValid()) return;
  m_nTimerStep = 0;
  m_nMargin = 0;
  // A window timer keeps the id chosen in the constructor; a timer without a window gets its id
  // from the system, which must be kept for KillTimer.
  if (m_hView && ::IsWindow(m_hView)) ::SetTimer(m_hView, m_nTimerId, 50, nullptr);
  else m_nThreadTimer = ::SetTimer(nullptr, 0, 50, nullptr);
}

bool CEcadSelector::CanDescend() const {
  if (m_selection.size() != 1) return false;
  boost::any value;
  return m_selection.front()->GetAttribute(ECAD_ATTRIB_LINK, value);
}

// Tries the link as a number first and as text last; -1 means no page. A double counts only when
// whole: 3.0 gives 3, 3.5 gives -1.
int CEcadSelector::GetLinkedPage() const {
  if (!m_pAccess || !CanDescend()) return -1;
  const IVecEntityPtr& entity = m_selection.front();
  boost::any value;
  entity->GetAttribute(ECAD_ATTRIB_LINK, value);
  if (const long* n = boost::any_cast<long>(&value)) return (int)*n;
  if (const int* n = boost::any_cast<int>(&value)) return *n;
  if (const double* d = boost::any_cast<double>(&value)) return *d == (int)*d ? (int)*d : -1;
  std::string text = m_pAccess->GetAttributeText(entity, ECAD_ATTRIB_LINK);
  if (text.empty()) return -1;
  char* end = nullptr;
  errno = 0;
  long page = std::strtol(text.c_str(), &end, 10);
  // The whole text must be a number: "12" gives 12, while "12a" leaves a rest and gives -1.
  if (errno || end == text.c_str() || *end) return -1;
  return (int)page;
}
