// The painter a view keeps over its engine control for on-view feedback of
// the tools (arrows, polylines, vertices). So far it holds the control; the
// drawing comes with the view painters.
#pragma once

class CDOLVControl;

class CViewPainter {
 public:
  explicit CViewPainter(CDOLVControl* control) : m_pControl(control) {}
  CDOLVControl* GetControl() const { return m_pControl; }

 private:
  CDOLVControl* m_pControl;
};
