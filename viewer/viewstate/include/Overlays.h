// The overlay set of a 2D view: other files laid over the document, in
// display order, each at a placement (offset and scale in the base drawing's
// coordinates). An overlay shown on screen has an engine window of its own
// over the base control; the set keeps those windows sized and placed with it.
#pragma once

#include <afxwin.h>

#include <vector>

class CDOLVControl;

class COverlays {
 public:
  struct Overlay {
    CString path;
    int placeFlag;  // 1 when no position was given
    double x, y, scale;
    CDOLVControl* control = nullptr;  // its engine window, owned by the set
  };

  explicit COverlays(CWnd* view) : m_pView(view) {}
  ~COverlays();
  COverlays(const COverlays&) = delete;
  COverlays& operator=(const COverlays&) = delete;

  // Adds a file at (x, y) with the scale; 1, or 0 for an empty path.
  int AddOverlays(LPCSTR path, int placeFlag, double x, double y, double scale, int);
  // Removes the overlay of that path (and its window); 1 when there was one.
  int RemoveOverlay(LPCSTR path);
  int GetCount() const { return (int)m_list.size(); }
  const Overlay& GetAt(int index) const { return m_list.at((size_t)index); }
  CWnd* GetView() const { return m_pView; }

  // The engine control of the base drawing the overlays lie on.
  void SetBaseControl(CDOLVControl* base) { m_pBase = base; }
  CDOLVControl* GetBaseControl() const { return m_pBase; }
  // Gives overlay index its engine window; the set deletes it (and any
  // window it replaces). False for an index out of range.
  BOOL SetControl(int index, CDOLVControl* control);
  CDOLVControl* GetControl(int index) const;

  // Invalidates a rectangle of the base control's client area (null: all
  // of it) on every overlay window, without erasing.
  void InvalidateRect(const RECT* rect);
  // Gives every overlay window the base control's place and size.
  void ResizeAll();
  // Re-applies every overlay's placement after the base view changed: the
  // overlay shows the base view's range taken back through its offset and
  // scale.
  void UpdateAll();

 private:
  static void DeleteControl(CDOLVControl* control);
  CWnd* m_pView;
  CDOLVControl* m_pBase = nullptr;
  std::vector<Overlay> m_list;
};
