#include <Overlays.h>

int COverlays::AddOverlays(LPCSTR path, int placeFlag, double x, double y, double scale, int) {
  if (!path || !*path) return 0;
  m_list.push_back(Overlay{path, placeFlag, x, y, scale});
  return 1;
}

int COverlays::RemoveOverlay(LPCSTR path) {
  for (auto it = m_list.begin(); it != m_list.end(); ++it)
    if (it->path == (path ? path : "")) {
      m_list.erase(it);
      return 1;
    }
  return 0;
}
