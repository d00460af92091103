// The overlay set of a 2D view: other files laid over the document. So far
// the set keeps the files and their placements in display order; drawing
// them comes with the overlay views.
#pragma once

#include <afxwin.h>

#include <vector>

class COverlays {
 public:
  struct Overlay {
    CString path;
    int placeFlag;  // 1 when no position was given
    double x, y, scale;
  };

  explicit COverlays(CWnd* view) : m_pView(view) {}
  // Adds a file at (x, y) with the scale; 1, or 0 for an empty path.
  int AddOverlays(LPCSTR path, int placeFlag, double x, double y, double scale, int);
  // Removes the overlay of that path; 1 when there was one.
  int RemoveOverlay(LPCSTR path);
  int GetCount() const { return (int)m_list.size(); }
  const Overlay& GetAt(int index) const { return m_list.at((size_t)index); }
  CWnd* GetView() const { return m_pView; }

 private:
  CWnd* m_pView;
  std::vector<Overlay> m_list;
};
