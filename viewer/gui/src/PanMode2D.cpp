// Grab-and-drag panning: client points to world points, the view offset moved
// by their difference.
#include <DOLVControl.h>
#include <PanMode2D.h>

void CPanMode2D::Start(int x, int y) {
  m_x = x;
  m_y = y;
  m_bActive = true;
}

void CPanMode2D::Reset() {
  m_x = m_y = -32768;
  m_bActive = false;
}

bool CPanMode2D::MoveTo(int x, int y) {
  if (!m_bActive || !m_pControl || !m_pControl->GetSafeHwnd()) return false;
  if (x == m_x && y == m_y) return true;
  try {
    tagPAN_Point from{double(m_x), double(m_y), 0}, to{double(x), double(y), 0};
    m_pControl->ClientToWorld(from);
    m_pControl->ClientToWorld(to);
    tagPAN_Point offset{};
    m_pControl->GetOffset(offset);
    // A drag from world x 10 to 14 lowers offset.x by 4, so the grabbed spot stays under the
    // pointer.
    offset.x -= to.x - from.x;
    offset.y -= to.y - from.y;
    m_pControl->SetOffset(offset);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    return false;
  }
  // The start point advances only after SetOffset() succeeded; after an exception the next call
  // covers the whole distance again.
  m_x = x;
  m_y = y;
  return true;
}
