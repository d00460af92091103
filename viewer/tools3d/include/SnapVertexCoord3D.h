// The coordinate vertex snap of the viewer control: a vertex snap that
// tells the coordinates of the vertex it picked, in the view's active
// coordinate system, display unit and the file's calibration.
#pragma once

#include <string>

#include "SnapTopology3D.h"

class CSnapVertexCoord : public CSnapVertex {
 public:
  // The units and the calibration factor are read here, for the snap's life.
  CSnapVertexCoord(CDOLVControl* control, IPanConvertView* view, HWND owner);
  // With a current hit: the pick state becomes 1 (a point was picked) and
  // WM_NYX_SNAP3D (l = this snap) goes to the owner; 1 when posted.
  int Accept() override;
  // The display unit the last text was written in (the profile's at first).
  int GetSnapUnit() const override { return m_nDisplayUnit; }
  // The hit's coordinates: in detail mode ([Options] SnapDebugMode) the raw
  // position "x=..., y=..., z=..."; otherwise the point in the active
  // coordinate system, calibrated and in the display unit, with digits
  // decimals ([Options] DECIMALDIGITS when digits is negative).
  std::string FormatSnapInfo(int digits) const override;

 private:
  IPanConvertView* m_pView;
  HWND m_hOwner;
  mutable int m_nDisplayUnit = 0;
  double m_dCalibration = 1.0;
  bool m_bDetail = false;
};
