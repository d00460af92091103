// 2D snap providers: the hit query a measurement page hands to the view, put
// to the engine at the mouse position, and the vertex, geometry and entity
// choices made from its hits.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include <cstdint>
#include <string>
#include <vector>

#include "SnapHits.h"
#include "viewcore/panview.h"
#include "viewcore/vecshow.h"

class CEntityAccess;

// What the active page wants of the next query.
struct C2DSnapSettings {
  uint16_t hitMode = 0;         // IVec2DSnap::PAN_SNAP_*
  uint16_t geometryFilter = 0;  // IPan2DGeometry::PAN_GEOM_*
  uint16_t segmentKinds = 0;    // PAN_GEOM_LINE: a polygon hit becomes its nearest segment
  double radiusFactor = 1.0;
  BYTE freePoint = 0;           // take the cursor position when nothing is hit
  std::vector<std::string> acceptedTypes;
  std::vector<std::string> engineEntityFilter;
  BYTE closedShapesOnly = 0;
};

// The query data of one provider.
class C2DSnapBase {
 public:
  virtual ~C2DSnapBase() = default;
  virtual double GetViewScaleFactor() const { return m_viewScale; }
  virtual double GetSnapLimit() const { return m_snapLimit; }

  // Radius and limit in pixels from the profile ([ECAD]), checked.
  void ReadSnapProfile();
  // The origin, radii and limit in world units for a client point, and the
  // settings' kinds and filter; nothing without an entity access.
  void Prepare(const C2DSnapSettings* settings, CPoint client);

  CPanPoint m_origin;
  double m_radiusX = 5.0, m_radiusY = 5.0;
  int32_t m_shape = 0;
  uint16_t m_hitMode = 0, m_geometryFilter = 0;
  const std::vector<std::string>* m_pEntityFilter = nullptr;
  double m_snapLimit = 2147483647.0;
  double m_viewScale = 0.0;
  int32_t m_radiusPixels = 5, m_limitPixels = 2147483647;
  CPoint m_lastClient{0, 0};
  CEntityAccess* m_pAccess = nullptr;
};

// Client and world conversions through the engine window of an access.
CPanPoint ClientToWorld2D(CEntityAccess* access, double x, double y);
CPoint WorldToClient2D(CEntityAccess* access, const CPanPoint& p);

// The square marker of the measurement tools: an XOR focus frame with focus
// (drawn twice it is gone), else a black rectangle.
void DrawPointMarker(CDC* dc, CPoint point, int halfSize, bool focus);

class C2DSnap : public IVec2DEntitySnap, public IPanSnap2D {
 public:
  C2DSnap(CWnd* owner, CEntityAccess* access);
  ~C2DSnap() override;
  C2DSnap(const C2DSnap&) = delete;
  C2DSnap& operator=(const C2DSnap&) = delete;

  // ---- the engine's view of the query ----
  CPanPoint GetPoint() override { return m_base.m_origin; }
  uint32_t GetTolerance(double& x, double& y) override;
  uint16_t GetSnapKinds() override { return m_base.m_hitMode; }
  uint16_t GetGeometryKinds() override { return m_base.m_geometryFilter; }
  double GetSnapValueA() override { return m_base.GetViewScaleFactor(); }
  double GetSnapValueB() override { return m_base.GetSnapLimit(); }
  bool AddHit(uint16_t kind, const CPanPoint& point, IPan2DGeometryPtr geometry, IVecEntityPtr entity) override;
  int GetTypeCount() override;
  bool GetType(int index, std::string& type) override;
  int GetFilterCount(const std::string&) override { return -1; }
  bool GetFilter(int, const std::string&, boost::any&) override { return true; }

  // ---- the view's and the page's side ----
  // Posts WM_NYX_SNAP2D (mouse flags, this) to the owner; clears the marker flag.
  virtual void PostResult(UINT mouseFlags);
  // Puts the query to the engine; false without an entity access.
  virtual bool Snap(const C2DSnapSettings* settings, CPoint client);
  virtual void DrawMarker(bool xorMode) { (void)xorMode; }
  // 0 plain, 1 vertex, 2 geometry, 3 entity.
  virtual int GetSnapMode() const { return 0; }

  CPanPoint GetSnapPoint() const { return m_snapPoint; }
  BOOL IsHit() const { return m_bHit; }
  uint16_t GetHitKind() const { return m_hitKind; }
  IVecEntityPtr GetHitEntity() const { return m_hitEntity; }
  virtual IPan2DGeometryPtr GetHitGeometry() const { return {}; }
  const C2DSnapHitsInfo& GetHits() const { return m_hits; }
  const C2DSnapBase& GetQuery() const { return m_base; }
  CToolTipCtrl* GetToolTip() const { return m_pToolTip; }
  const CString& GetTipText() const { return m_strTip; }
  BYTE GetMarkerFlag() const { return m_bMarker; }
  // Shows the text at the snapped point; empty clears the tip.
  void ShowToolTip(LPCSTR text);
  // The snapped point in the engine window's client coordinates.
  CPoint SnapPointOnClient() const;

 protected:
  // True when the point repeats the last query's (nothing to do); else
  // remembers it.
  bool SamePoint(CPoint client);
  void BeginQuery();

  C2DSnapBase m_base;
  C2DSnapHitsInfo m_hits;
  CEntityAccess* m_pAccess;
  CWnd* m_pOwner;
  BOOL m_bHit = FALSE;
  uint16_t m_hitKind = 0;
  IVecEntityPtr m_hitEntity;
  CPanPoint m_snapPoint;
  CToolTipCtrl* m_pToolTip = nullptr;
  CString m_strTip;
  BYTE m_bMarker = 1;
  bool m_bQueried = false;
};

// End, middle and centre points, and ECAD pins, vias and component instances
// at their location.
class C2DVertexSnap : public C2DSnap {
 public:
  C2DVertexSnap(CWnd* owner, CEntityAccess* access);
  void PostResult(UINT mouseFlags) override;
  bool Snap(const C2DSnapSettings* settings, CPoint client) override;
  void DrawMarker(bool focus) override;
  int GetSnapMode() const override { return 1; }
  static CString GetVertexLabel(uint16_t kind);
  CString FormatTip(const CString& label) const;

  int m_nMarkerSize = 5;
  BYTE m_bFreePoint = 0;
};

// Whole lines, arcs, polygons and rectangles.
class C2DGeometrySnap : public C2DSnap {
 public:
  C2DGeometrySnap(CWnd* owner, CEntityAccess* access);
  void PostResult(UINT mouseFlags) override;
  bool Snap(const C2DSnapSettings* settings, CPoint client) override;
  void DrawMarker(bool xorMode) override;
  int GetSnapMode() const override { return 2; }
  IPan2DGeometryPtr GetHitGeometry() const override { return m_hitGeometry; }
  bool IsWantedGeometry() const;
  void ReduceToSegment(uint16_t kinds);
  CString FormatTip() const;

 private:
  IPan2DGeometryPtr m_hitGeometry;
};

// Whole entities of the accepted types.
class C2DEntitySnap : public C2DSnap {
 public:
  C2DEntitySnap(CWnd* owner, CEntityAccess* access);
  bool Snap(const C2DSnapSettings* settings, CPoint client) override;
  int GetSnapMode() const override { return 3; }
  static bool IsWantedType(const C2DSnapSettings& settings, const std::string& type);
};
