// The coordinate vertex snap: its units and colour, the trace, the
// highlight and tip of its hit, its pick and its coordinate text.
#include <DOLVControl.h>
#include <MeasureFormat3D.h>
#include <SnapVertexCoord3D.h>
#include <ctlbase/panmsgs.h>
#include <profileutils.h>

#include <cstdio>
#include <cstdlib>

// Finds the model vertex under the cursor, lights it and shows its coordinates in a tip. HitTest
// sends the control a ray trace and keeps a clone of the first hit, FormatSnapInfo turns the
// stored point into text, and Accept posts the pick to the owner window. Hit, highlight and tip
// are updated together in HitTest, so Accept has something to report only after a HitTest that
// returned true.
CSnapVertexCoord::CSnapVertexCoord(CDOLVControl* control, IPanConvertView* view, HWND owner)
    : CSnapVertex(control, owner), m_pControl(control), m_pView(view), m_hOwner(owner), m_highlight(control),
      m_tip(control) {
  m_nDisplayUnit = DefaultDisplayUnit(view);
  m_dCalibration = LoadCalibrationFactor(control);
  m_bDetail = CProfileUtils::GetProfileIntA("Options", "SnapDebugMode", 0) != 0;
  // The colour as "%ld" reads it: a decimal number, 255 (red) without one.
  CString colour = CProfileUtils::GetProfileStringA("Options", "VERTICESCOLOR", "255");
  long value = 255;
  // Text that holds no number leaves m_colour at the value it had before this line.
  if (std::sscanf(colour.GetString(), "%ld", &value) == 1) m_colour = COLORREF(value);
}

CSnapVertexCoord::~CSnapVertexCoord() {
  if (m_pHit) m_pHit->Destroy();
}

bool CSnapVertexCoord::HitTest(int x, int y, UINT) {
  if (!m_pControl || !m_pControl->GetSafeHwnd()) return false;
  ArrayCPanSnapInfo hits;
  CPanSnapDetails details;
  CPanRayTrace request;
  request.m_screen[0] = x;
  request.m_screen[1] = y;
  request.m_dTolerance = kSnap3DTolerance;
  // In detail mode the trace asks for no kind: it meets whole bodies.
  request.m_dwHitKinds = m_bDetail ? 0 : PAN_TRACE_VERTICES;
  details.dwWanted = m_bDetail ? 0 : PAN_SNAPDETAIL_VERTEX;
  request.m_pDetails = &details;
  request.m_pHits = &hits;
  // SendMessage returns after the control has handled the request, so the pointers to locals
  // inside it stay valid for the whole trace.
  m_pControl->SendMessageA(PAN_CTLM_GETHITS, PAN_GETHITS_RAYTRACE, reinterpret_cast<LPARAM>(&request));
  const CPanSnapHit* nearest = hits.m_hits.empty() ? nullptr : hits.m_hits.front();
  // The old reference is copied before Destroy, because the comparison below needs it after the
  // old hit is gone.
  const PanSnapRef was = m_pHit ? m_pHit->GetReference() : PanSnapRef{};
  if (m_pHit) m_pHit->Destroy();
  // The clone lets the hit outlive the local array it came from.
  m_pHit = nearest ? nearest->Clone() : nullptr;
  m_bHit = m_pHit != nullptr;
  if (!m_pHit) {
    m_hit = {0, 0};
    m_highlight.RemoveAll(COLORREF(-1));
    m_tip.Hide();
    return false;
  }
  const PanSnapRef ref = m_pHit->GetReference();
  const CPanPoint at = m_pHit->GetPosition();
  m_point = {at.x, at.y, at.z};
  m_hit = {int32_t(ref.node), int32_t(ref.sub)};
  // Moving within the same vertex keeps the highlight as it is. An empty highlight is retried even
  // for an unchanged reference.
  if (!(ref == was) || m_highlight.GetPicks().empty()) {
    m_highlight.RemoveAll(COLORREF(-1));
    if (m_pHit->GetKind() == PAN_SNAPHIT_VERTEX) m_highlight.Add(ref.node, ref.sub, m_colour);
  }
  m_tip.Show(FormatSnapInfo(-1), POINT{x, y});
  return true;
}

int CSnapVertexCoord::Accept() {
  if (!HasHit()) return 0;
  // The state is set before posting and stays set when there is no owner or the post fails; the
  // return value tells whether the message was queued.
  m_nState = 1;
  if (!m_hOwner) return 0;
  // The message carries this object's address and is handled later, so the object must live until
  // the owner has processed it.
  return ::PostMessageA(m_hOwner, WM_NYX_SNAP3D, 0, reinterpret_cast<LPARAM>(this)) ? 1 : 0;
}

std::string CSnapVertexCoord::FormatSnapInfo(int digits) const {
  const tagPAN_Point p = GetSnapPoint();
  if (m_bDetail) {
    char text[320];
    double u = CPanSnapHit::kNoSurfaceParameter, v = CPanSnapHit::kNoSurfaceParameter;
    if (m_pHit) m_pHit->GetSurfaceParameters(u, v);
    // The sentinel is compared exactly: u and v are printed just when the hit supplied them.
    if (u == CPanSnapHit::kNoSurfaceParameter)
      std::snprintf(text, sizeof text, "x=%.5le, y=%.5le, z=%.5le", p.x, p.y, p.z);
    else if (v == CPanSnapHit::kNoSurfaceParameter)
      std::snprintf(text, sizeof text, "x=%.5le, y=%.5le, z=%.5le u=%.5le", p.x, p.y, p.z, u);
    else
      std::snprintf(text, sizeof text, "x=%.5le, y=%.5le, z=%.5le u=%.5le, v=%.5le", p.x, p.y, p.z, u, v);
    std::string out = text;
    if (m_pHit && !m_pHit->GetName().empty()) out += "   " + m_pHit->GetName();
    return out;
  }
  // The unit is read again for each text, so a changed display unit shows at once, while the
  // calibration factor dates from construction.
  m_nDisplayUnit = DefaultDisplayUnit(m_pView);
  const CPanPoint shown = ToDisplayPoint(m_pView, CPanPoint(p.x, p.y, p.z), m_nDisplayUnit);
  const double k = m_dCalibration;
  std::string text;
  FormatPointWithDecimals(text, CPanPoint(shown.x * k, shown.y * k, shown.z * k), digits < 0 ? DecimalDigits() : digits);
  return text;
}
