// The engine control of a compare side: the alignment (offset and scale)
// that places its drawing over the other side's (common = own x scale +
// offset, one scale for both axes) and the re-placing of its view when the
// alignment changes.
#pragma once

#include <DOLVControl.h>

// What a compare side asks of the compare view that owns it.
class IPanCompareView {
 public:
  // The view change the next step causes is not passed to the other side.
  virtual void IgnoreNextViewChange() = 0;
  // The difference pictures are made again at the next paint.
  virtual void DiscardDifferenceMasks() = 0;
  // The window the differences are painted in (none: null).
  virtual CWnd* GetResultControl() = 0;

 protected:
  ~IPanCompareView() = default;
};

class CComControl : public CDOLVControl {
 public:
  IPanCompareView* m_pOwner = nullptr;

  // Keeps the alignment so far for the re-placing, then stores the new
  // one. Nothing changes on screen.
  void SetAlignment(double x, double y, double scale);
  void GetAlignment(double& x, double& y, double& scale) const;
  // Moves the view from the previous alignment to the new one (nothing
  // without an owner); the other side does not follow.
  void ApplyAlignment();
  // Offsets 0 and scale 1, before and now.
  void ResetState();

 private:
  double m_dOffsetX = 0, m_dOffsetY = 0, m_dScale = 1;
  double m_dPrevScale = 1, m_dPrevOffsetX = 0, m_dPrevOffsetY = 0;
};
