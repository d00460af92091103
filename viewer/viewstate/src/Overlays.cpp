// The overlay set of a 2D view: its files and placements, and the overlay
// engine windows kept over the base control.
#include <DOLVControl.h>
#include <Overlays.h>

COverlays::~COverlays() {
  for (Overlay& o : m_list) DeleteControl(o.control);
}

void COverlays::DeleteControl(CDOLVControl* control) {
  if (!control) return;
  if (control->GetSafeHwnd()) control->DestroyWindow();
  delete control;
}

int COverlays::AddOverlays(LPCSTR path, int placeFlag, double x, double y, double scale, int) {
  if (!path || !*path) return 0;
  m_list.push_back(Overlay{path, placeFlag, x, y, scale});
  return 1;
}

int COverlays::RemoveOverlay(LPCSTR path) {
  for (auto it = m_list.begin(); it != m_list.end(); ++it)
    if (it->path == (path ? path : "")) {
      DeleteControl(it->control);
      m_list.erase(it);
      return 1;
    }
  return 0;
}

BOOL COverlays::SetControl(int index, CDOLVControl* control) {
  if (index < 0 || index >= GetCount()) return FALSE;
  Overlay& o = m_list[(size_t)index];
  if (o.control != control) DeleteControl(o.control);
  o.control = control;
  return TRUE;
}

CDOLVControl* COverlays::GetControl(int index) const {
  return index >= 0 && index < GetCount() ? m_list[(size_t)index].control : nullptr;
}

void COverlays::InvalidateRect(const RECT* rect) {
  for (Overlay& o : m_list)
    if (o.control && o.control->GetSafeHwnd()) ::InvalidateRect(o.control->GetSafeHwnd(), rect, FALSE);
}

void COverlays::ResizeAll() {
  if (!m_pBase || !m_pBase->GetSafeHwnd()) return;
  HWND base = m_pBase->GetSafeHwnd();
  RECT place{};
  ::GetWindowRect(base, &place);
  for (Overlay& o : m_list) {
    HWND window = o.control ? o.control->GetSafeHwnd() : nullptr;
    if (!window) continue;
    RECT r = place;
    ::MapWindowPoints(nullptr, ::GetParent(window), reinterpret_cast<POINT*>(&r), 2);
    ::MoveWindow(window, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  }
}

void COverlays::UpdateAll() {
  if (!m_pBase || !m_pBase->GetSafeHwnd()) return;
  tagPAN_Rect view{};
  m_pBase->GetViewExtents(view);
  for (Overlay& o : m_list) {
    if (!o.control || !o.control->GetSafeHwnd()) continue;
    double scale = o.scale != 0 ? o.scale : 1.0;
    tagPAN_Rect own = view;
    own.min.x = (view.min.x - o.x) / scale;
    own.max.x = (view.max.x - o.x) / scale;
    own.min.y = (view.min.y - o.y) / scale;
    own.max.y = (view.max.y - o.y) / scale;
    try {
      o.control->SetViewExtents(own);
    } catch (CDOLVException*) {
      // The engine's error object is process-wide; the other overlays still follow.
    }
  }
}
