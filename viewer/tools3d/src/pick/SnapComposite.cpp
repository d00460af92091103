// The measurement snap over the engine's ray trace, the snap holder of the
// measurement pages and their highlight list.
#include "SnapComposite3D.h"

#include <cmath>
#include <memory>

#include <afxcmn.h>

#include <DOLVControl.h>
#include <DOLVEntityQueries.h>
#include <DOLVException.h>
#include <ctlbase/panmsgs.h>
#include <ctlbase/panshow.h>
#include <profileutils.h>
#include <uilang.h>

#include "MeasureFormat3D.h"

namespace {
std::string Tr(const char* key, const char* fallback) {
  CString text = CTranslationUtils::sTranslate(key, fallback);
  return std::string(LPCSTR(text));
}

// A square marker centred on a point: a dotted focus rectangle (itself
// XOR-drawn) while hovering, outlined with the stock black pen otherwise.
void DrawPointMarker(HDC dc, POINT p, int half, bool focus) {
  RECT r{p.x - half, p.y - half, p.x + half + 1, p.y + half + 1};
  if (focus) {
    ::DrawFocusRect(dc, &r);
    return;
  }
  HGDIOBJ pen = ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
  HGDIOBJ brush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
  ::Rectangle(dc, r.left, r.top, r.right, r.bottom);
  ::SelectObject(dc, brush);
  ::SelectObject(dc, pen);
}

// The pen of one drawing step, selected for its lifetime.
class CSelectedPen {
 public:
  CSelectedPen(HDC dc, int style, int width, COLORREF colour)
      : m_dc(dc), m_pen(::CreatePen(style, width, colour)), m_old(::SelectObject(dc, m_pen)) {}
  ~CSelectedPen() {
    ::SelectObject(m_dc, m_old);
    ::DeleteObject(m_pen);
  }
  CSelectedPen(const CSelectedPen&) = delete;
  CSelectedPen& operator=(const CSelectedPen&) = delete;

 private:
  HDC m_dc;
  HPEN m_pen;
  HGDIOBJ m_old;
};

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kMagenta = RGB(255, 0, 255);

}  // namespace

void SnapKindToTrace(int mask, uint32_t& hitKinds, uint32_t& subKinds) {
  if (mask == 0 || mask == SNAP3D_FILTERED) return;
  if (mask & SNAP3D_VERTEX) hitKinds |= PAN_TRACE_VERTICES;
  if (mask & (SNAP3D_MIDDLE | SNAP3D_EDGE)) hitKinds |= PAN_TRACE_EDGES;
  if (mask & (SNAP3D_FACEPOINT | SNAP3D_FACE)) hitKinds |= PAN_TRACE_FACES;
  if (mask & (SNAP3D_ARCEDGE | SNAP3D_ARCCENTRE)) {
    hitKinds |= PAN_TRACE_EDGES;
    subKinds |= PAN_TRACE_ARCEDGES;
  }
  if (mask & (SNAP3D_BODY | SNAP3D_PART | SNAP3D_ASSEMBLY)) hitKinds |= PAN_TRACE_BODIES;
}

// ---- highlight list ----

void C3DHighlightList::Send(uint32_t node, uint32_t sub, int action, uint32_t topology, uint32_t geometry,
                            COLORREF colour) {
  if (!m_pControl || !m_pControl->GetSafeHwnd()) return;
  // The engine knows a face, edge or vertex by its own identifier.
  PAN_CtlShowEntityRequest request{};
  request.nID = int32_t(sub ? sub : node);
  request.nAction = int16_t(action);
  request.nValues[0] = 2;
  request.nValues[1] = int32_t(topology);
  request.nValues[2] = int32_t(geometry);
  request.nValues[3] = int32_t(colour);
  m_pControl->ShowEntity(request);
}

C3DHighlightList::~C3DHighlightList() {
  // No engine error may leave a destructor.
  IgnoreDOLVError([&] { HideFilter(); });
  IgnoreDOLVError([&] { RemoveAll(COLORREF(-1)); });
}

void C3DHighlightList::Add(uint32_t node, uint32_t sub, COLORREF colour) {
  m_picks.push_back({node, sub, colour});
  Send(node, sub, 1, 0, 0, colour);
}

void C3DHighlightList::Remove(uint32_t node, uint32_t sub, COLORREF colour) {
  for (auto it = m_picks.begin(); it != m_picks.end(); ++it)
    if (it->node == node && it->sub == sub && it->colour == colour) {
      Send(node, sub, 2, 0, 0, colour);
      m_picks.erase(it);
      return;
    }
}

void C3DHighlightList::RemoveAll(COLORREF colour) {
  for (auto it = m_picks.begin(); it != m_picks.end();) {
    if (colour == COLORREF(-1) || it->colour == colour) {
      Send(it->node, it->sub, 2, 0, 0, it->colour);
      it = m_picks.erase(it);
    } else {
      ++it;
    }
  }
}

void C3DHighlightList::ShowFilter(int action) {
  for (const PanNodeRef& n : m_filterNodes)
    Send(uint32_t(n.id), 0, action, m_dwFilterTopology, m_dwFilterGeometry, m_filterColour);
}

void C3DHighlightList::SetFilter(int kindMask, const std::vector<PanNodeRef>* nodes, COLORREF colour) {
  uint32_t topology = 0, geometry = 0;
  SnapKindToTrace(kindMask, topology, geometry);
  if (kindMask == 0 || kindMask == SNAP3D_FILTERED) topology = m_dwFilterTopology, geometry = m_dwFilterGeometry;
  m_dwFilterTopology = topology & ~uint32_t(PAN_TRACE_FACES);
  m_dwFilterGeometry = geometry;
  if (!m_dwFilterTopology) return;
  m_filterColour = colour;
  m_filterNodes = nodes ? *nodes : std::vector<PanNodeRef>{};
  Reapply();
}

void C3DHighlightList::Reapply() {
  for (const Pick& p : m_picks) Send(p.node, p.sub, 2, 0, 0, p.colour);
  ShowFilter(1);
  for (const Pick& p : m_picks) Send(p.node, p.sub, 1, 0, 0, p.colour);
}

// ---- composite snap ----

CSnapComposite::CSnapComposite(CDOLVControl* control, HWND owner, IPanConvertView* view,
                               const std::vector<PanNodeRef>& nodes, int kindMask, uint32_t hitKinds,
                               uint32_t subKinds, bool passThrough)
    : m_pControl(control), m_hOwner(owner), m_pView(view), m_nodes(nodes), m_nKindMask(kindMask),
      m_bPassThrough(passThrough), m_tip(control) {
  if (kindMask == SNAP3D_FILTERED) {
    m_dwHitKinds = hitKinds;
    m_dwSubKinds = subKinds;
  } else {
    SnapKindToTrace(kindMask, m_dwHitKinds, m_dwSubKinds);
  }
  if (m_nodes.empty()) m_nodes.push_back({0, 0});
}

CSnapComposite::~CSnapComposite() {
  if (m_pHit) m_pHit->Destroy();
}

bool CSnapComposite::Refused(const CPanSnapHit& hit) const {
  if (m_nKindMask != SNAP3D_FILTERED) return false;
  const int s = hit.GetSubKind();
  const uint32_t m = m_dwSubKinds;
  if ((s & 0x1F00) && !(uint32_t(s) & m)) return true;
  if ((s & 0x2000) && !(m & 0x100)) return true;
  return s == 0 && hit.GetKind() != PAN_SNAPHIT_VERTEX && !(m & 0x100);
}

bool CSnapComposite::HitTest(int x, int y, UINT) {
  if (!m_pControl || !m_pControl->GetSafeHwnd() || m_nodes.empty()) return false;
  if (m_dwHitKinds == 0 && !(m_nKindMask & (SNAP3D_BODY | SNAP3D_PART | SNAP3D_ASSEMBLY))) return false;
  m_hover = {x, y};
  ArrayCPanSnapInfo hits;
  std::vector<CPanEntitiesID> only;
  for (const PanNodeRef& n : m_nodes) only.emplace_back(uint32_t(n.id));
  CPanSnapDetails details;
  if (m_dwHitKinds & PAN_TRACE_FACES) details.dwWanted |= PAN_SNAPDETAIL_OUTLINE, details.nValue2 = 50, details.nValue3 = 4;
  if (m_dwHitKinds & PAN_TRACE_EDGES) {
    details.dwWanted |= (m_nKindMask & SNAP3D_ARCCENTRE) ? PAN_SNAPDETAIL_CENTRE
                                                         : PAN_SNAPDETAIL_POLYLINE | PAN_SNAPDETAIL_CENTRE;
    details.nValue2 = 50;
    details.nValue3 = 4;
  }
  if (m_dwHitKinds & PAN_TRACE_VERTICES) details.dwWanted |= PAN_SNAPDETAIL_VERTEX;
  CPanRayTrace request;
  request.m_screen[0] = x;
  request.m_screen[1] = y;
  request.m_dTolerance = 10.0;
  request.m_dwHitKinds = m_dwHitKinds;
  request.m_dwSubKinds = m_dwSubKinds & ~0x1F00u;
  request.m_pDetails = &details;
  request.m_pRestriction = &only;
  request.m_pHits = &hits;
  m_pControl->SendMessageA(PAN_CTLM_GETHITS, PAN_GETHITS_RAYTRACE, reinterpret_cast<LPARAM>(&request));

  // A vertex beats an edge, an edge a face, whatever the engine's order.
  const CPanSnapHit* chosen = nullptr;
  for (const CPanSnapHit* h : hits.m_hits)
    if (!chosen && h->GetKind() == PAN_SNAPHIT_VERTEX) chosen = h;
  for (const CPanSnapHit* h : hits.m_hits)
    if (!chosen && (h->GetKind() == PAN_SNAPHIT_EDGE || h->GetKind() == PAN_SNAPHIT_ARC)) chosen = h;
  if (!chosen && !hits.m_hits.empty()) chosen = hits.m_hits.front();
  const bool facePoint = (m_nKindMask & SNAP3D_FACEPOINT) != 0;
  if (!chosen || Refused(*chosen)) {
    if (m_pHit && m_bHighlighted) DrawHighlight(true);
    m_bHighlighted = false;
    if (m_pHit) m_pHit->Destroy();
    m_pHit = nullptr;
    m_bHit = false;
    m_hit = {0, 0};
    HideTip();
    m_bRedrawPending = true;
    return false;
  }
  // The point-on-face marker follows the pointer: erased at every move.
  if (m_bHighlighted && facePoint) {
    DrawHighlight(true);
    m_bHighlighted = false;
  }
  const bool changed = m_pHit && !(m_pHit->GetReference() == chosen->GetReference());
  if (!m_pHit || changed || facePoint) {
    if (changed) {
      HideTip();
      m_bRedrawPending = true;
      if (m_bHighlighted && !facePoint) {
        DrawHighlight(true);
        m_bHighlighted = false;
      }
    }
    if (std::abs(x - m_anchor.x) > 5 && std::abs(y - m_anchor.y) > 5) {
      HideTip();
      m_anchor = {x, y};
    }
    if (m_pHit) m_pHit->Destroy();
    m_pHit = chosen->Clone();
  }
  if (facePoint) {
    DrawHighlight(true);
    m_bHighlighted = true;
  } else if (m_bRedrawPending) {
    m_bRedrawPending = false;
    DrawHighlight(true);
    m_bHighlighted = true;
  }
  m_bHit = true;
  m_hit = {int32_t(m_pHit->GetReference().node), int32_t(m_pHit->GetReference().sub)};
  m_point = {m_pHit->GetPosition().x, m_pHit->GetPosition().y, m_pHit->GetPosition().z};
  return true;
}

void CSnapComposite::OutlinePass() {
  if (!m_pHit || m_pHit->GetKind() != PAN_SNAPHIT_FACE || m_pHit->GetReference() == m_outlineFace) return;
  m_outline.clear();
  m_loops.clear();
  m_outlineFace = m_pHit->GetReference();
  // Only this face, only its outline.
  std::vector<uint32_t> face{m_outlineFace.sub};
  std::vector<CPanEntitiesID> only{CPanEntitiesID(m_outlineFace.node, &face)};
  ArrayCPanSnapInfo hits;
  CPanSnapDetails details;
  details.dwWanted = PAN_SNAPDETAIL_OUTLINE;
  details.nValue2 = 50;
  details.pOutline = &m_outline;
  details.pLoopCounts = &m_loops;
  details.nValue7 = 25;
  CPanRayTrace request;
  request.m_screen[0] = m_hover.x;
  request.m_screen[1] = m_hover.y;
  request.m_dTolerance = 5.0;
  request.m_dwHitKinds = PAN_TRACE_FACES;
  request.m_pDetails = &details;
  request.m_pRestriction = &only;
  request.m_nFlag60 = 1;
  request.m_pHits = &hits;
  m_pControl->SendMessageA(PAN_CTLM_GETHITS, PAN_GETHITS_RAYTRACE, reinterpret_cast<LPARAM>(&request));
}

void CSnapComposite::DrawHighlight(bool xorToggle) {
  if (!m_pHit || !m_pControl) return;
  HWND window = m_pControl->GetSafeHwnd();
  // Whole bodies, parts and assemblies are not drawn.
  if (!window || m_dwHitKinds == PAN_TRACE_BODIES) return;
  const int kind = m_pHit->GetKind();
  // The engine is asked before the window's DC is taken.
  if (kind == PAN_SNAPHIT_FACE) OutlinePass();
  auto client = [&](const CPanPoint& p) {
    tagPAN_Point q{p.x, p.y, p.z};
    m_pControl->WorldToClient(q);
    return POINT{LONG(std::lround(q.x)), LONG(std::lround(q.y))};
  };
  std::vector<POINT> polyline;
  if (kind == PAN_SNAPHIT_EDGE || kind == PAN_SNAPHIT_ARC) {
    std::vector<CPanPoint> model(size_t(std::max(0, m_pHit->GetPointCount())));
    if (!model.empty() && m_pHit->GetPoints(model.data(), 0, -1))
      for (const CPanPoint& p : model) polyline.push_back(client(p));
  }
  std::vector<std::vector<POINT>> loops;
  if (kind == PAN_SNAPHIT_FACE && !(m_nKindMask & SNAP3D_FACEPOINT)) {
    size_t at = 0;
    for (uint32_t count : m_loops) {
      std::vector<POINT> loop;
      for (uint32_t i = 0; i < count && at < m_outline.size(); ++i) loop.push_back(client(m_outline[at++]));
      loops.push_back(std::move(loop));
    }
  }
  const POINT position = client(m_pHit->GetPosition());
  const POINT middle = kind == PAN_SNAPHIT_EDGE ? client(m_pHit->GetMiddle()) : POINT{};
  const POINT centre = kind == PAN_SNAPHIT_ARC ? client(m_pHit->GetCentre()) : POINT{};

  HDC dc = ::GetDC(window);
  if (!dc) return;
  const int saved = ::SaveDC(dc);
  ::SetROP2(dc, xorToggle ? R2_XORPEN : R2_COPYPEN);
  ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
  const bool markMiddle = (m_nKindMask & SNAP3D_MIDDLE) != 0;
  switch (kind) {
    case PAN_SNAPHIT_VERTEX: DrawPointMarker(dc, position, xorToggle ? 5 : 3, xorToggle); break;
    case PAN_SNAPHIT_EDGE:
    case PAN_SNAPHIT_ARC: {
      {
        CSelectedPen pen(dc, PS_SOLID, 2, kRed);
        if (polyline.size() > 1) ::Polyline(dc, polyline.data(), int(polyline.size()));
      }
      if (!markMiddle) break;
      CSelectedPen pen(dc, PS_DOT, 1, kWhite);
      if (kind == PAN_SNAPHIT_EDGE) {
        ::MoveToEx(dc, middle.x - 6, middle.y - 6, nullptr);
        ::LineTo(dc, middle.x + 6, middle.y + 6);
        ::MoveToEx(dc, middle.x + 6, middle.y - 6, nullptr);
        ::LineTo(dc, middle.x - 6, middle.y + 6);
      } else {
        ::Ellipse(dc, centre.x - 3, centre.y - 3, centre.x + 4, centre.y + 4);
      }
      break;
    }
    case PAN_SNAPHIT_FACE:
      if (m_nKindMask & SNAP3D_FACEPOINT) {
        const int h = xorToggle ? 5 : 3;
        CSelectedPen pen(dc, PS_DOT, 1, kWhite);
        POINT triangle[4] = {{position.x, position.y - h}, {position.x + h, position.y + h},
                             {position.x - h, position.y + h}, {position.x, position.y - h}};
        ::Polyline(dc, triangle, 4);
      } else {
        ::SetROP2(dc, R2_XORPEN);
        CSelectedPen pen(dc, PS_SOLID, 5, kMagenta);
        for (const std::vector<POINT>& loop : loops)
          if (loop.size() > 1) ::Polyline(dc, loop.data(), int(loop.size()));
      }
      break;
    default: break;
  }
  ::RestoreDC(dc, saved);
  ::ReleaseDC(window, dc);
}

int CSnapComposite::Accept() {
  if (!m_pHit) return 0;
  if (m_nKindMask == SNAP3D_PART || m_nKindMask == SNAP3D_ASSEMBLY) {
    const bool part = m_nKindMask == SNAP3D_PART;
    DOLV_ParentNodeRequest owner{m_pHit->GetReference().node, 0, 1, part ? 3 : 2, 0, 0};
    if (m_pControl) m_pControl->GetParentNode(owner);
    if (!owner.nParentId) {
      ::MessageBeep(UINT(-1));
      std::string text = Tr("IDS_MSG_ENTITY_DOESNT_BELONG_TO", "The entity does not belong to %s");
      std::string what = part ? Tr("IDS_MSG_A_PART", "a part") : Tr("IDS_MSG_AN_ASSEMBLY", "an assembly");
      char message[512];
      std::snprintf(message, sizeof message, text.c_str(), what.c_str());
      std::string all = std::string(message) + " !. " +
                        Tr("IDS_MSG_SELECT_ANOTHER_ENTITY", "Please select another entity.");
      ::MessageBoxA(m_pControl ? m_pControl->GetSafeHwnd() : nullptr, all.c_str(), "", MB_OK);
      return 0;
    }
    m_pHit->SetReference({owner.nParentId, m_pHit->GetReference().sub});
  }
  DrawHighlight(false);
  // A face outline is XOR-drawn: the accepting draw took it away.
  if (m_pHit->GetKind() == PAN_SNAPHIT_FACE && !(m_nKindMask & SNAP3D_FACEPOINT)) {
    m_bHighlighted = false;
    m_bRedrawPending = true;
  }
  if (!m_hOwner) return 0;
  ::PostMessageA(m_hOwner, WM_NYX_SNAP3D, 0, reinterpret_cast<LPARAM>(this));
  return 1;
}

int CSnapComposite::ShowTip() {
  if (!m_pControl || m_tip.IsShown()) return 1;
  m_tip.Show(GetCaption(), m_anchor);
  return 1;
}

std::string CSnapComposite::PointText(const CPanPoint& p) const {
  int unit = DefaultDisplayUnit(m_pView);
  CPanPoint q = ToDisplayPoint(m_pView, p, unit);
  double k = LoadCalibrationFactor(m_pControl);
  std::string text;
  FormatPointWithDecimals(text, CPanPoint(q.x * k, q.y * k, q.z * k), DecimalDigits());
  return text;
}

std::string CSnapComposite::GetCaption() const {
  if (!m_pHit) return "";
  auto tr = Tr;
  const CPanSnapHit& h = *m_pHit;
  switch (h.GetKind()) {
    case PAN_SNAPHIT_VERTEX: return tr("IDS_VERTEX", "Vertex") + PointText(h.GetPosition());
    case PAN_SNAPHIT_EDGE:
      if (m_nKindMask & SNAP3D_MIDDLE) return tr("IDS_3DMEASURE_DISTANCE_MIDDLEEDGE", "Mid-edge") + PointText(h.GetMiddle());
      return h.GetSubKind() == PAN_SNAPSUB_LINE ? tr("IDS_EDGE_LINE", "Edge(Line)") : tr("IDS_EDGE", "Edge");
    case PAN_SNAPHIT_ARC:
      if (m_nKindMask & SNAP3D_MIDDLE)
        return tr("IDS_3DMEASURE_DISTANCE_ARCCENTER", "Arc Center") + PointText(h.GetCentre());
      return h.GetArcKind() == 1 ? tr("IDS_EDGE_CIRCULARARC", "Edge(Circular Arc)")
                                 : tr("IDS_EDGE_ELLIPTICARC", "Edge(Elliptic Arc)");
    case PAN_SNAPHIT_FACE:
      if (m_nKindMask & SNAP3D_FACEPOINT) return tr("IDS_POINT_ON_FACE", "Point on face") + PointText(h.GetPosition());
      switch (h.GetSubKind()) {
        case PAN_SNAPSUB_PLANE: return tr("IDS_FACE_PLANE", "Face(Plane)");
        case PAN_SNAPSUB_CONE: return tr("IDS_FACE_CONE", "Face(Cone)");
        case PAN_SNAPSUB_CYLINDER: return tr("IDS_FACE_CYLINDER", "Face(Cylinder)");
        case PAN_SNAPSUB_SPHERE: return tr("IDS_FACE_SPHERE", "Face(Sphere)");
        default: return tr("IDS_FACE", "Face");
      }
    default: return "";
  }
}

// ---- holder ----

bool CSnapHolder::SetSnapKind(int kind, const std::vector<PanNodeRef>* nodes) {
  if (!m_pView) return false;
  if (m_pView->IsSnapActive()) {
    if (m_nKind == kind) return true;
    m_pView->EndSnap(FALSE);
  }
  CDOLVControl* control = m_pView->GetViewControl();
  if (!control) return false;
  std::vector<PanNodeRef> list = nodes ? *nodes : std::vector<PanNodeRef>{{0, 0}};
  COLORREF edges = CProfileUtils::GetProfileIntA("Options", "EDGESCOLOR", 255);
  m_nKind = kind;
  auto* snap = new CSnapComposite(control, m_hDialog, m_pView, list, kind);
  m_pView->EndSnap(FALSE);
  if (m_pHighlights) {
    m_pHighlights->HideFilter();
    m_pHighlights->SetFilter(kind, &list, edges);
  }
  m_pView->StartSnap(snap);
  return false;
}

bool CSnapHolder::Stop() {
  if (!m_pView) return false;
  if (m_pHighlights) m_pHighlights->HideFilter();
  m_pView->EndSnap(TRUE);
  m_nKind = 0;
  return true;
}
