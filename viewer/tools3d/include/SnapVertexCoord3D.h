// The coordinate vertex snap of the viewer control: a vertex snap that
// tells the coordinates of the vertex it hits in a tool tip, in the view's
// active coordinate system, display unit and the file's calibration, and
// highlights the vertex in the profile's vertex colour.
#pragma once

#include <string>

#include "SnapComposite3D.h"
#include "SnapTip3D.h"
#include "SnapTopology3D.h"

class CSnapVertexCoord : public CSnapVertex {
 public:
  // The units, the calibration factor, [Options] SnapDebugMode and
  // VERTICESCOLOR are read here, for the snap's life.
  CSnapVertexCoord(CDOLVControl* control, IPanConvertView* view, HWND owner);
  ~CSnapVertexCoord() override;
  // Traces the engine's vertices at the point (in detail mode whatever the
  // trace meets); a hit is highlighted and its coordinates shown in the
  // tip, which goes when nothing is hit.
  bool HitTest(int x, int y, UINT keys) override;
  // With a current hit: the pick state becomes 1 (a point was picked) and
  // WM_NYX_SNAP3D (l = this snap) goes to the owner; 1 when posted.
  int Accept() override;
  CPanSnapHit* GetCurrentHit() const override { return m_pHit; }
  // The display unit the last text was written in (the profile's at first).
  int GetSnapUnit() const override { return m_nDisplayUnit; }
  // The hit's coordinates: in detail mode ([Options] SnapDebugMode) the raw
  // position "x=..., y=..., z=...", with the surface parameters u and v
  // where the hit has them and its name after three blanks; otherwise the
  // point in the active coordinate system, calibrated and in the display
  // unit, with digits decimals ([Options] DECIMALDIGITS when negative).
  std::string FormatSnapInfo(int digits) const override;

  COLORREF GetVertexColour() const { return m_colour; }
  const CSnapTip& GetTip() const { return m_tip; }

 private:
  CDOLVControl* m_pControl;
  IPanConvertView* m_pView;
  HWND m_hOwner;
  mutable int m_nDisplayUnit = 0;
  double m_dCalibration = 1.0;
  bool m_bDetail = false;
  COLORREF m_colour = 255;
  CPanSnapHit* m_pHit = nullptr;
  C3DHighlightList m_highlight;
  CSnapTip m_tip;
};
