// The 2D snap providers: query set-up from the profile and the mouse point,
// the engine's hit query, and the vertex, geometry and entity choices.
#include "Snap2D.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include <ctlbase/panmsgs.h>
#include <ctlbase/panrecords.h>
#include <profileutils.h>
#include <uilang.h>
#include <winctrlutils.h>

#include "EntityAccess.h"
#include "Measure2DMessages.h"
#include "viewcore/ecadkeys.h"

namespace {

// Turns a mouse position into a snapped point, curve or entity of a 2D drawing. Prepare converts
// the pixel settings to world lengths at the cursor, the query message hands the provider to the
// engine control, and hits reported through AddHit gather in m_hits. The vertex, geometry and
// entity Snap methods share one order: erase the old marker, BeginQuery, C2DSnap::Snap, then pick
// the nearest suitable hit. PostResult afterwards passes the provider itself to the owner window,
// which can read the snapped state from it.
constexpr double kArcStep = 0.08726646259971647;  // 5 degrees

// The record is zeroed first, so without an access the caller reads zero offsets and scales.
// FormatTip ignores the result and relies on its own scale test instead.
bool ReadFileInfo(CEntityAccess* access, PAN_CtlFileInfo& info) {
  memset(&info, 0, sizeof(info));
  return access && access->GetFile(info) >= 0;
}

}  // namespace

// ---- conversions and the marker ----------------------------------------------------

CPanPoint ClientToWorld2D(CEntityAccess* access, double x, double y) {
  tagPAN_Point p{x, y, 0};
  // SendMessage waits until the control has handled the message, so the local p can carry the
  // answer back. Without an access the input coordinates are returned as they came.
  if (access) SendMessageA(access->GetControlWindow(), PAN_CTLM_CLIENTTOWORLD, 0, LPARAM(&p));
  return CPanPoint(p.x, p.y, 0);
}

CPoint WorldToClient2D(CEntityAccess* access, const CPanPoint& w) {
  tagPAN_Point p{w.x, w.y, 0};
  if (access) SendMessageA(access->GetControlWindow(), PAN_CTLM_WORLDTOCLIENT, 0, LPARAM(&p));
  // The cast cuts towards zero: 12.9 becomes pixel 12.
  return CPoint(int(p.x), int(p.y));
}

// h is half the side: point (100, 50) with h = 4 gives the corners (96, 46) and (104, 54).
void DrawPointMarker(CDC* dc, CPoint point, int h, bool focus) {
  if (!dc) return;
  CRect r(point.x - h, point.y - h, point.x + h, point.y + h);
  if (focus) {
    // DrawFocusRect draws by XOR, so the same rectangle drawn a second time disappears. The vertex
    // marker is erased this way.
    dc->DrawFocusRect(&r);
  } else {
    CGdiObject* old = dc->SelectStockObject(BLACK_PEN);
    dc->Rectangle(&r);
    // The caller's pen goes back into the DC, which may be used for further drawing.
    if (old) dc->SelectObject(old);
  }
}

// ---- query data ----------------------------------------------------------------------

void C2DSnapBase::ReadSnapProfile() {
  m_radiusPixels = CProfileUtils::GetProfileIntA("ECAD", "ECAD_3D_DEFAULTMESURESNAPRADIUS", 5);
  // A radius outside 1 to 20 is replaced by the default, not clamped: 25 gives 5, not 20.
  if (m_radiusPixels < 1 || m_radiusPixels > 20) m_radiusPixels = 5;
  m_limitPixels = CProfileUtils::GetProfileIntA("ECAD", "ECAD_3D_DEFAULTMESURESNAPLIMIT", 2147483647);
  // The limit has to exceed the radius, which is why the radius is settled first. With a radius of
  // 5, a stored limit of 5 becomes the largest int, while 6 is kept.
  if (m_limitPixels < 0 || m_limitPixels <= m_radiusPixels) m_limitPixels = 2147483647;
}

// The settings are laid over the profile values. When they are null, the modes and filters already
// in the object stay in force.
void C2DSnapBase::Prepare(const C2DSnapSettings* settings, CPoint client) {
  if (!m_pAccess) return;
  ReadSnapProfile();
  // Pixels measured along the diagonal: d on each axis.
  auto worldLength = [&](double pixels) {
    // Splits the length evenly over both axes: 5 pixels give d = 3.54, and the diagonal of (d, d)
    // is 5 again. Converting both ends and measuring between them takes the current zoom into
    // account.
    double d = std::sqrt(pixels * pixels * 0.5);
    CPanPoint p = ClientToWorld2D(m_pAccess, client.x, client.y);
    CPanPoint q = ClientToWorld2D(m_pAccess, client.x + d, client.y + d);
    return std::hypot(q.x - p.x, q.y - p.y);
  };
  m_radiusX = m_radiusY = worldLength(m_radiusPixels);
  m_snapLimit = worldLength(m_limitPixels);
  m_origin = ClientToWorld2D(m_pAccess, client.x, client.y);
  if (settings) {
    m_hitMode = settings->hitMode;
    m_geometryFilter = settings->geometryFilter;
    // The list is borrowed, not copied, so the settings must live at least as long as the query
    // that reads it. An empty list becomes null, which GetTypeCount reports as -1.
    m_pEntityFilter = settings->engineEntityFilter.empty() ? nullptr : &settings->engineEntityFilter;
    // The radius was computed afresh above, so the factor does not build up from one query to the
    // next. The snap limit is not scaled.
    m_radiusX *= settings->radiusFactor;
    m_radiusY *= settings->radiusFactor;
  }
}

// ---- the common provider -------------------------------------------------------------

C2DSnap::C2DSnap(CWnd* owner, CEntityAccess* access) : m_pAccess(access), m_pOwner(owner) {
  // Prepare returns early without an access of its own, so the base data gets the same pointer.
  m_base.m_pAccess = access;
  // A tooltip needs an existing owner window. Without one the pointer stays null and ShowToolTip
  // merely stores the text.
  m_pToolTip = owner && owner->GetSafeHwnd() ? CWinCtrlUtils::CreateToolTip(owner) : nullptr;
}

C2DSnap::~C2DSnap() {
  if (m_pToolTip) {
    // The provider owns its tooltip. It is taken out of the utility's keeping first, then its
    // window is destroyed, then the object is deleted.
    CWinCtrlUtils::ForgetToolTip(m_pToolTip);
    if (m_pToolTip->GetSafeHwnd()) m_pToolTip->DestroyWindow();
    delete m_pToolTip;
  }
}

// The tolerances are world lengths and are current only after Prepare has run for the present
// mouse point.
uint32_t C2DSnap::GetTolerance(double& x, double& y) {
  x = m_base.m_radiusX;
  y = m_base.m_radiusY;
  return uint32_t(m_base.m_shape);
}

// Nothing is filtered here: the choice among the hits is made after the query, in the Snap
// methods.
bool C2DSnap::AddHit(uint16_t kind, const CPanPoint& point, IPan2DGeometryPtr geometry, IVecEntityPtr entity) {
  m_hits.AddHit(kind, point, geometry, entity);
  return true;
}

// -1 stands for "no filter", which differs from a list with no entries.
int C2DSnap::GetTypeCount() { return m_base.m_pEntityFilter ? int(m_base.m_pEntityFilter->size()) : -1; }

// Indices run from 0 to GetTypeCount() - 1. Outside that range, or without a filter, type is left
// untouched.
bool C2DSnap::GetType(int index, std::string& type) {
  const auto* filter = m_base.m_pEntityFilter;
  if (!filter || index < 0 || size_t(index) >= filter->size()) return false;
  type = (*filter)[size_t(index)];
  return true;
}

// The message is posted, so the owner handles it later from its message loop. It carries this
// pointer, and the provider must therefore still exist at that time.
void C2DSnap::PostResult(UINT mouseFlags) {
  if (m_pOwner && m_pOwner->GetSafeHwnd())
    ::PostMessageA(m_pOwner->GetSafeHwnd(), WM_NYX_SNAP2D, mouseFlags, reinterpret_cast<LPARAM>(this));
  // Cleared even when there is no owner. The geometry snap checks this flag and then leaves its
  // last curve alone on the next Snap.
  m_bMarker = 0;
}

// True means that the query was sent, not that anything was hit.
bool C2DSnap::Snap(const C2DSnapSettings* settings, CPoint client) {
  if (!m_pAccess) return false;
  m_base.Prepare(settings, client);
  // Being sent, not posted, the query is over when this call returns, so the derived Snap can read
  // m_hits at once. The cast to IVec2DSnap comes first because the interface part of the object
  // may have another address than the object, and an LPARAM carries no type.
  SendMessageA(m_pAccess->GetControlWindow(), PAN_CTLM_GETHITS, PAN_GETHITS_ENTITYSNAP,
               reinterpret_cast<LPARAM>(static_cast<IVec2DSnap*>(this)));
  return true;
}

void C2DSnap::ShowToolTip(LPCSTR text) {
  // The text is kept even when there is no tooltip to show it; null counts as empty.
  m_strTip = text ? text : "";
  // The tip stands at the snapped point in the window's client coordinates.
  if (m_pToolTip && m_pOwner) CWinCtrlUtils::SetToolTipText(m_pToolTip, m_pOwner, m_strTip, SnapPointOnClient());
}

CPoint C2DSnap::SnapPointOnClient() const {
  return m_pAccess ? WorldToClient2D(m_pAccess, m_snapPoint) : CPoint(int(m_snapPoint.x), int(m_snapPoint.y));
}

// Has a side effect: it records the point, so it may be called just once per Snap. A second Snap
// at an unchanged mouse position is thereby skipped and returns false, even if the first one hit.
bool C2DSnap::SamePoint(CPoint client) {
  // The first query always runs, even at the client origin.
  if (m_bQueried && client == m_base.m_lastClient) return true;
  m_bQueried = true;
  m_base.m_lastClient = client;
  return false;
}

// Drops the previous result. The old marker has to be erased before this call, because m_bHit,
// which tells that there is one, is reset here.
void C2DSnap::BeginQuery() {
  m_hits.Clear();
  m_bHit = FALSE;
  m_bMarker = 1;
}

// ---- vertex snap ---------------------------------------------------------------------

C2DVertexSnap::C2DVertexSnap(CWnd* owner, CEntityAccess* access) : C2DSnap(owner, access) {
  // Starting values only: Prepare replaces both from the settings it is given.
  m_base.m_hitMode = IVec2DSnap::PAN_SNAP_END | IVec2DSnap::PAN_SNAP_MIDDLE | IVec2DSnap::PAN_SNAP_CENTER |
                     IVec2DSnap::PAN_SNAP_DEFAULT;
  m_base.m_geometryFilter = IPan2DGeometry::PAN_GEOM_ALL;
}

void C2DVertexSnap::PostResult(UINT mouseFlags) {
  // With free points allowed, a miss is posted too, since Snap has then put the cursor's world
  // position into m_snapPoint.
  if (m_bHit || m_bFreePoint) C2DSnap::PostResult(mouseFlags);
  else m_bMarker = 0;
}

// The order of the tests decides when several bits are set: the default bit suppresses the label,
// then end wins over middle and middle over center.
CString C2DVertexSnap::GetVertexLabel(uint16_t kind) {
  if (kind & IVec2DSnap::PAN_SNAP_DEFAULT) return "";
  if (kind & IVec2DSnap::PAN_SNAP_END) return CTranslationUtils::sTranslate("IDS_AU_MEASURE_TTIP_ENDPT", "End point");
  if (kind & IVec2DSnap::PAN_SNAP_MIDDLE)
    return CTranslationUtils::sTranslate("IDS_AU_MEASURE_TTIP_MIDPT", "Middle point");
  if (kind & IVec2DSnap::PAN_SNAP_CENTER) return CTranslationUtils::sTranslate("IDS_AU_MEASURE_TTIP_CENTER", "Center");
  return "";
}

CString C2DVertexSnap::FormatTip(const CString& label) const {
  int digits = CProfileUtils::GetProfileIntA("Options", "DECIMALDIGITS", 3);
  char format[32];
  // Assembles the number format at run time: 3 digits give "%.3lg", which prints 12.3456 as 12.3.
  snprintf(format, sizeof format, "%s%d%s", "%.", digits, "lg");
  PAN_CtlFileInfo info;
  ReadFileInfo(m_pAccess, info);
  // Takes the world point back to file coordinates, the reverse of the step in Snap. With offset
  // 10 and scale 2, world 14 shows as 2.
  double dx = m_snapPoint.x - info.Insert.Offset.x, dy = m_snapPoint.y - info.Insert.Offset.y;
  // Both scales must be positive, otherwise only the offset is taken off. This also prevents a
  // division by zero after a zeroed record.
  if (info.Insert.Scale.x > 0 && info.Insert.Scale.y > 0) {
    dx /= info.Insert.Scale.x;
    dy /= info.Insert.Scale.y;
  }
  char x[64], y[64];
  snprintf(x, sizeof x, format, dx);
  snprintf(y, sizeof y, format, dy);
  std::string text = std::string(LPCSTR(label)) + " (" + x + ", " + y + ")";
  if (m_hitEntity) text = m_hitEntity->GetTypeName() + " : " + text;
  return text.c_str();
}

// Reads one query twice: first for vertices, if the hit mode asks for them, then for entities of
// the accepted types. An entity with a location overrides the vertex. A free point is still
// reported as false.
bool C2DVertexSnap::Snap(const C2DSnapSettings* settings, CPoint client) {
  if (!settings || SamePoint(client)) return false;
  // Draws the old marker over itself to remove it, which works only while m_snapPoint still holds
  // the old position.
  if (m_bHit) DrawMarker(true);
  m_bFreePoint = settings->freePoint;
  BeginQuery();
  C2DSnap::Snap(settings, client);
  CString label;
  const uint16_t vertexKinds = IVec2DSnap::PAN_SNAP_CENTER | IVec2DSnap::PAN_SNAP_END | IVec2DSnap::PAN_SNAP_MIDDLE;
  if (m_base.m_hitMode & vertexKinds) {
    CPanPoint at;
    m_bHit = m_hits.FindNearestHit(m_base.m_origin, m_hitKind, at, m_hitEntity, true, nullptr);
    // On a miss the previous snap point is kept.
    if (m_bHit) m_snapPoint = at;
    label = GetVertexLabel(m_hitKind);
  }
  // Entities of the accepted types snap at their location.
  uint16_t kind = 0;
  CPanPoint at;
  IVecEntityPtr entity;
  bool found = m_hits.FindNearestHit(m_base.m_origin, kind, at, entity, false, &settings->acceptedTypes);
  // Kind and entity change even if no location follows, so the tip can name the entity while the
  // point remains at the vertex.
  if (found) {
    m_hitKind = kind;
    m_hitEntity = entity;
  }
  if (found && entity) {
    label = entity->GetTypeName().c_str();
    boost::any value;
    if (entity->GetAttribute(ECAD_ATTRIB_LOCATION, value)) {
      // The pointer form of any_cast gives null for a value of another type, where the reference
      // form would throw.
      const CPanPoint* location = boost::any_cast<CPanPoint>(&value);
      if (location) {
        PAN_CtlFileInfo info;
        ReadFileInfo(m_pAccess, info);
        // From file to world coordinates: location 2 with scale 2 and offset 10 lands at 14.
        m_snapPoint = CPanPoint(location->x * info.Insert.Scale.x + info.Insert.Offset.x,
                                location->y * info.Insert.Scale.y + info.Insert.Offset.y, 0);
        m_bHit = TRUE;
      }
    }
  }
  if (m_bHit) {
    DrawMarker(true);
    ShowToolTip(FormatTip(label));
    return true;
  }
  // No marker is drawn for a free point. PostResult still sends it because m_bFreePoint is set.
  if (m_bFreePoint) m_snapPoint = ClientToWorld2D(m_pAccess, client.x, client.y);
  ShowToolTip("");
  return false;
}

void C2DVertexSnap::DrawMarker(bool focus) {
  if (!m_pAccess) return;
  HWND hwnd = m_pAccess->GetControlWindow();
  CPoint at = WorldToClient2D(m_pAccess, m_snapPoint);
  HDC hdc = ::GetDC(hwnd);
  if (!hdc) return;
  CDC dc;
  dc.Attach(hdc);
  // Three nested rectangles, from size + 2 down to size, form a frame three pixels thick. In focus
  // mode the same call again removes all three.
  for (int extra = 2; extra >= 0; --extra) DrawPointMarker(&dc, at, m_nMarkerSize + extra, focus);
  // The handle came from GetDC and must go back through ReleaseDC. Left attached, the CDC
  // destructor would delete it.
  dc.Detach();
  ::ReleaseDC(hwnd, hdc);
}

// ---- geometry snap ---------------------------------------------------------------------

C2DGeometrySnap::C2DGeometrySnap(CWnd* owner, CEntityAccess* access) : C2DSnap(owner, access) {
  m_base.m_hitMode = IVec2DSnap::PAN_SNAP_DEFAULT;
  m_base.m_geometryFilter = IPan2DGeometry::PAN_GEOM_ALL;
}

void C2DGeometrySnap::PostResult(UINT mouseFlags) {
  // There is no free point here, so a miss is never posted.
  if (m_bHit) C2DSnap::PostResult(mouseFlags);
  else m_bMarker = 0;
}

bool C2DGeometrySnap::IsWantedGeometry() const {
  // The type is tested as a bit against the filter, so a filter of PAN_GEOM_ARC lets arcs through
  // and rejects lines.
  return m_hitGeometry && (m_hitGeometry->GetType() & m_base.m_geometryFilter) != 0;
}

// Narrows a polyline or rectangle to the one edge at m_snapPoint, which must already be set. On
// every early return the whole shape stays picked.
void C2DGeometrySnap::ReduceToSegment(uint16_t kinds) {
  if (!m_hitGeometry) return;
  uint16_t type = m_hitGeometry->GetType();
  if (type != IPan2DGeometry::PAN_GEOM_POLY && type != IPan2DGeometry::PAN_GEOM_RECTANGLE) return;
  std::unique_ptr<IPan2DGeometry> clone(m_hitGeometry->CloneGeometry());
  if (!clone) return;
  std::unique_ptr<IPan2DOutline> outline(clone->GetOutline());
  if (!outline) return;
  int i = outline->FindSegment(m_snapPoint);
  // Edge i joins vertices i and i + 1. With four vertices the edges 0 to 2 pass and index 3 is
  // refused.
  if (i < 0 || i + 1 >= outline->GetVertexCount()) return;
  CPanPoint a = outline->GetVertex(i), b = outline->GetVertex(i + 1);
  // The replacement has type LINE, so FormatTip names it a line and DrawMarker draws it from start
  // to end point.
  if (kinds & IPan2DGeometry::PAN_GEOM_LINE)
    m_hitGeometry = std::make_shared<CPan2DPolyline>(IPan2DGeometry::PAN_GEOM_LINE, std::vector<CPanPoint>{a, b});
}

CString C2DGeometrySnap::FormatTip() const {
  if (!m_hitGeometry) return "";
  CString text;
  switch (m_hitGeometry->GetType()) {
    case IPan2DGeometry::PAN_GEOM_POINT: text = CTranslationUtils::sTranslate("IDS_AU_MEASURE_TTIP_POINT", "Point"); break;
    case IPan2DGeometry::PAN_GEOM_LINE: text = CTranslationUtils::sTranslate("IDS_AU_MEASURE_TTIP_LINE", "Line"); break;
    case IPan2DGeometry::PAN_GEOM_ARC: text = CTranslationUtils::sTranslate("IDS_AU_MEASURE_TTIP_ARC", "Arc"); break;
    case IPan2DGeometry::PAN_GEOM_POLY: {
      std::unique_ptr<IPan2DGeometry> clone(m_hitGeometry->CloneGeometry());
      if (!clone) return "";
      std::unique_ptr<IPan2DOutline> outline(clone->GetOutline());
      // A POLY is called a polygon only if its outline reports itself closed. Without an outline
      // it counts as a polyline.
      text = outline && outline->IsClosed() ? CTranslationUtils::sTranslate("IDS_AU_MEASURE_TTIP_POLYGON", "Polygon")
                                            : CTranslationUtils::sTranslate("IDS_AU_MEASURE_TTIP_POLYLINE", "Polyline");
      break;
    }
    case IPan2DGeometry::PAN_GEOM_POLYPOLYGON:
      text = CTranslationUtils::sTranslate("IDS_AU_MEASURE_TTIP_POLYGON", "Polygon");
      break;
    case IPan2DGeometry::PAN_GEOM_RECTANGLE:
      text = CTranslationUtils::sTranslate("IDS_AU_MEASURE_TTIP_RECTANGLE", "Rectangle");
      break;
    default: text = CTranslationUtils::sTranslate("IDS_AU_MEASURE_TTIP_SHAPE", "Shape"); break;
  }
  if (m_hitEntity) text = CString(m_hitEntity->GetTypeName().c_str()) + " : " + text;
  return text;
}

// Returns true whenever a query ran, hit or not; m_bHit tells whether a wanted geometry was found.
bool C2DGeometrySnap::Snap(const C2DSnapSettings* settings, CPoint client) {
  if (!settings || SamePoint(client)) return false;
  // Has to come before the geometry is reset below, because the marker is redrawn from
  // m_hitGeometry in order to erase it.
  if (m_bHit && m_bMarker) DrawMarker(true);
  BeginQuery();
  C2DSnap::Snap(settings, client);
  m_hitGeometry.reset();
  bool found = m_hits.GetNearestHit(m_base.m_origin, m_hitKind, m_snapPoint, m_hitEntity, m_hitGeometry,
                                    settings->closedShapesOnly != 0);
  m_bHit = found && IsWantedGeometry();
  CString tip;
  if (m_bHit) {
    // Reduced before drawing, so that the curve drawn now is the same one the next Snap erases.
    if (settings->segmentKinds) ReduceToSegment(settings->segmentKinds);
    DrawMarker(true);
    tip = FormatTip();
  }
  // After a miss the tip is empty, which clears the previous text.
  ShowToolTip(tip);
  return true;
}

void C2DGeometrySnap::DrawMarker(bool xorMode) {
  if (!m_pAccess || !m_hitGeometry) return;
  std::vector<CPanPoint> points;
  switch (m_hitGeometry->GetType()) {
    case IPan2DGeometry::PAN_GEOM_LINE:
      points = {m_hitGeometry->GetStartPoint(), m_hitGeometry->GetEndPoint()};
      break;
    case IPan2DGeometry::PAN_GEOM_ARC: {
      const auto* arc = dynamic_cast<const CPan2DArc*>(m_hitGeometry.get());
      if (!arc) return;
      double start = arc->GetStartAngle() * M_PI / 180, sweep = arc->GetSweepAngle() * M_PI / 180;
      // Steps of at most 5 degrees: a sweep of 12 degrees gives 3 steps of 4. The minimum of 1
      // keeps the division by n valid for a zero sweep.
      int n = std::max(1, int(std::ceil(std::fabs(sweep) / kArcStep)));
      for (int i = 0; i <= n; ++i) {
        // The sweep keeps its sign, so a negative one runs clockwise from the start angle.
        double a = start + sweep * i / n;
        CPanPoint c = arc->GetCenter();
        points.emplace_back(c.x + arc->GetRadius() * std::cos(a), c.y + arc->GetRadius() * std::sin(a), 0);
      }
      break;
    }
    case IPan2DGeometry::PAN_GEOM_POLY:
    case IPan2DGeometry::PAN_GEOM_RECTANGLE:
      for (int i = 0; i < m_hitGeometry->GetVertexCount(); ++i) points.push_back(m_hitGeometry->GetVertex(i));
      break;
    // Points, polypolygons and other shapes get a tip but no marker.
    default: return;
  }
  if (points.size() < 2) return;
  HWND hwnd = m_pAccess->GetControlWindow();
  HDC hdc = ::GetDC(hwnd);
  if (!hdc) return;
  HPEN pen = CreatePen(PS_SOLID, 2, RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(hdc, pen);
  // In XOR mode a second pass over the same points restores the pixels; in copy mode the line
  // stays.
  int oldRop = SetROP2(hdc, xorMode ? R2_XORPEN : R2_COPYPEN);
  CPoint p = WorldToClient2D(m_pAccess, points[0]);
  MoveToEx(hdc, p.x, p.y, nullptr);
  for (size_t i = 1; i < points.size(); ++i) {
    p = WorldToClient2D(m_pAccess, points[i]);
    LineTo(hdc, p.x, p.y);
  }
  SetROP2(hdc, oldRop);
  // The pen must be out of the DC before it is deleted, as GDI does not free an object that is
  // still selected.
  SelectObject(hdc, old);
  DeleteObject(pen);
  ::ReleaseDC(hwnd, hdc);
}

// ---- entity snap -----------------------------------------------------------------------

C2DEntitySnap::C2DEntitySnap(CWnd* owner, CEntityAccess* access) : C2DSnap(owner, access) {
  m_base.m_hitMode = IVec2DSnap::PAN_SNAP_DEFAULT;
  m_base.m_geometryFilter = IPan2DGeometry::PAN_GEOM_ALL;
}

// The comparison is exact, including case. An empty list accepts nothing.
bool C2DEntitySnap::IsWantedType(const C2DSnapSettings& settings, const std::string& type) {
  for (const auto& t : settings.acceptedTypes)
    if (t == type) return true;
  return false;
}

bool C2DEntitySnap::Snap(const C2DSnapSettings* settings, CPoint client) {
  if (!settings || SamePoint(client)) return false;
  if (m_bHit) DrawMarker(true);
  BeginQuery();
  C2DSnap::Snap(settings, client);
  bool found = m_hits.GetNearestEntityHit(m_base.m_origin, m_hitKind, m_snapPoint, m_hitEntity);
  // The entity is checked for null before its type name is read. After a rejected type the hit
  // fields may still be filled, so callers go by m_bHit.
  m_bHit = found && m_hitEntity && IsWantedType(*settings, m_hitEntity->GetTypeName());
  return m_bHit;
}
