// Grab-and-drag panning of a 2D view: while the button is held the document
// follows the pointer, moved through the view's engine control.
#pragma once

#include <afxwin.h>

class CDOLVControl;

class CPanMode2D {
 public:
  explicit CPanMode2D(CDOLVControl* control) : m_pControl(control) {}
  // Anchors the drag at a client point and makes the mode active.
  void Start(int x, int y);
  // Moves the document so that the world point under the anchor comes under
  // (x, y); false while inactive or without a control.
  bool MoveTo(int x, int y);
  void Reset();
  bool IsActive() const { return m_bActive; }

 private:
  CDOLVControl* m_pControl;
  bool m_bActive = false;
  int m_x = -32768, m_y = -32768;
};
