// The face snap: the point where a ray through a client point first meets a
// face of the model.
#pragma once

#include "Snap3D.h"

class CSnapFace : public CSnap {
 public:
  CSnapFace(CDOLVControl* control, HWND owner) : m_pControl(control), m_hOwner(owner) {}
  bool HitTest(int x, int y, UINT keys) override;

 private:
  CDOLVControl* m_pControl;
  HWND m_hOwner;
};
