// The 3D measurement sheet: its pages' measurements over the view's snap,
// the pick each posted snap brings to the page shown, and the results of
// that page as text.
#include <memory>
#include <string>

#include <DOLVControl.h>
#include <DOLVException.h>

#include "Measure3D.h"
#include "MeasureFormat3D.h"
#include "SnapComposite3D.h"
#include "Tool3DDialogs.h"

struct C3DMeasureSheetPages {
  C3DMeasureSheetPages(IPanConvertView* view, IMeasureFeedback3D* painter, bool markup, HWND sheet)
      : highlights(view ? view->GetViewControl() : nullptr), holder(view, sheet, &highlights),
        distance(view, painter, markup), angle(view, painter, markup), arc(view, painter, markup),
        sets(view, &highlights, painter), vertex(view, painter, markup), edge(view, painter, &highlights),
        face(view, painter, &highlights), view(view) {
    distance.SetToggles(true, true, true);
  }
  C3DHighlightList highlights;
  CSnapHolder holder;
  C3DDistancePage distance;
  C3DAnglePage angle;
  C3DArcPage arc;
  CMinDistSets sets;
  C3DVertexPage vertex;
  C3DEdgeLengthPage edge;
  C3DFaceSurfacePage face;
  IPanConvertView* view;
};

namespace {

// What each tab snaps to: points (vertex, edge middle, point on a face) for
// the distance and arc, vertices, edges and faces for the angle, whole
// bodies for the minimum distance.
int SnapKindOf(int page, bool arcEdge) {
  if (page == 2 && arcEdge) return SNAP3D_ARCCENTRE;
  switch (page) {
    case 0:
    case 2: return SNAP3D_VERTEX | SNAP3D_MIDDLE | SNAP3D_FACEPOINT;
    case 1: return SNAP3D_VERTEX | SNAP3D_EDGE | SNAP3D_FACE;
    case 3: return SNAP3D_BODY;
    case 4: return SNAP3D_VERTEX;
    case 5: return SNAP3D_EDGE;
    case 6: return SNAP3D_FACE;
    default: return 0;
  }
}

}  // namespace

BEGIN_MESSAGE_MAP(C3DMeasurePropSheetDlg, CPanToolDialog)
  ON_MESSAGE(WM_NYX_SNAP3D, &C3DMeasurePropSheetDlg::OnSnap3D)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

C3DMeasurePropSheetDlg::C3DMeasurePropSheetDlg(IPanConvertView* view, BOOL markup)
    : CPanToolDialog(view, Tool3DTemplate(IDD_3DMEASURE, "IDS_3DMEASURE", "Measure"), WM_NYX_3DMEASURE_CLOSED),
      m_bMarkup(markup) {}

C3DMeasurePropSheetDlg::~C3DMeasurePropSheetDlg() = default;

void C3DMeasurePropSheetDlg::SetFeedback(std::unique_ptr<IMeasureFeedback3D> painter) {
  m_pFeedback = std::move(painter);
}

BOOL C3DMeasurePropSheetDlg::CreateTool(CWnd* parent) {
  if (!CPanToolDialog::CreateTool(parent)) return FALSE;
  m_pPages = std::make_unique<C3DMeasureSheetPages>(m_pPanView, m_pFeedback.get(), m_bMarkup != FALSE, GetSafeHwnd());
  // An engine that has no model to snap on leaves the sheet open, measuring nothing.
  IgnoreDOLVError([&] { StartPage(); });
  return TRUE;
}

void C3DMeasurePropSheetDlg::StartPage() {
  if (!m_pPages) return;
  if (m_nActivePage == 2) m_pPages->arc.SetAngleUnit(1);
  m_pPages->distance.ReloadCalibration();
  m_pPages->edge.ReloadCalibration();
  m_pPages->face.ReloadCalibration();
  m_pPages->vertex.ReloadCalibration();
  m_pPages->arc.ReloadCalibration();
  if (m_nActivePage == 3 && m_pPages->sets.GetCurrentSet() == 0) m_pPages->sets.SelectSet(1);
  m_pPages->holder.SetSnapKind(SnapKindOf(m_nActivePage, m_bArcEdge != FALSE));
}

void C3DMeasurePropSheetDlg::ResetPage(int page) {
  if (!m_pPages) return;
  switch (page) {
    case 0: m_pPages->distance.Reset(); break;
    case 1: m_pPages->angle.Reset(); break;
    case 2: m_pPages->arc.Reset(); break;
    case 3: m_pPages->sets.Clear(); break;
    case 4: m_pPages->vertex.Reset(); break;
    case 5: m_pPages->edge.Reset(); break;
    case 6: m_pPages->face.Reset(); break;
  }
}

void C3DMeasurePropSheetDlg::SetActivePage(int page) {
  if (page == m_nActivePage) return;
  // Leaving a tab ends its measurement.
  IgnoreDOLVError([&] {
    if (m_pPages) m_pPages->holder.Stop();
    ResetPage(m_nActivePage);
  });
  m_nActivePage = page;
  IgnoreDOLVError([&] { StartPage(); });
}

void C3DMeasurePropSheetDlg::SetSnapMode(int mode) {
  m_nSnapMode = mode;
  if (!m_pPages) return;
  if (m_nActivePage == 0) m_pPages->distance.SetSnapMode(mode, m_bFixFrom != FALSE);
  if (m_nActivePage == 2) m_pPages->arc.SetSnapMode(mode);
}

void C3DMeasurePropSheetDlg::SelectAncestorLevel(int level) {
  m_nAncestorLevel = level;
  if (m_pPages && m_nActivePage == 6) m_pPages->face.SelectAncestorLevel(level, m_bCumulative != FALSE);
}

void C3DMeasurePropSheetDlg::RecomputeActivePage() {
  ++m_nRecomputes;
  if (!m_pPages) return;
  if (m_nActivePage == 0) m_pPages->distance.ShowResult();
  if (m_nActivePage == 4) m_pPages->vertex.UpdateResult();
}

void C3DMeasurePropSheetDlg::ResetActivePage() { ResetPage(m_nActivePage); }

void C3DMeasurePropSheetDlg::SetArcEdgeMode(BOOL arcEdge) {
  m_bArcEdge = arcEdge;
  if (!m_pPages) return;
  m_pPages->arc.SetArcEdgeMode(arcEdge != FALSE);
  if (m_nActivePage == 2) StartPage();
}

LRESULT C3DMeasurePropSheetDlg::OnSnap3D(WPARAM, LPARAM l) {
  // Only the view's running snap: a stopped one is gone.
  const CSnap* snap = reinterpret_cast<const CSnap*>(l);
  if (!m_pPages || !snap || !m_pPanView || m_pPanView->GetActiveSnap() != snap) return 0;
  const CPanSnapHit* hit = SnapHitOf(snap);
  if (!hit) return 0;
  const bool ctrl = (::GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
  switch (m_nActivePage) {
    case 0: m_pPages->distance.OnSnap(snap, m_bFixFrom != FALSE); break;
    case 1: m_pPages->angle.OnSnap(snap); break;
    case 2: m_pPages->arc.OnSnap(snap); break;
    case 3: m_pPages->sets.AddSnapHit(*hit, m_pPages->holder.GetKind(), ctrl); break;
    case 4: m_pPages->vertex.OnSnap(snap); break;
    case 5: m_pPages->edge.OnSnap(snap, m_bCumulative != FALSE, ctrl); break;
    case 6: m_pPages->face.OnSnap(snap, m_bCumulative != FALSE, ctrl); break;
  }
  ShowResultText();
  return 0;
}

void C3DMeasurePropSheetDlg::SelectMinDistSet(int set) {
  if (m_pPages) m_pPages->sets.SelectSet(set);
}

bool C3DMeasurePropSheetDlg::ComputeMinimumDistance() {
  if (!m_pPages) return false;
  double d = 0;
  CPanPoint p1, p2;
  if (!m_pPages->sets.GetResult(m_pPages->distance.GetUnit(), d, p1, p2, m_bMarkup == FALSE, m_bMarkup != FALSE))
    return false;
  const double k = LoadCalibrationFactor(m_pPanView ? m_pPanView->GetViewControl() : nullptr);
  std::string a, b, c;
  FormatDecimalValue(k * d, a, DecimalDigits());
  FormatPointWithDecimals(b, CPanPoint(p1.x * k, p1.y * k, p1.z * k), DecimalDigits());
  FormatPointWithDecimals(c, CPanPoint(p2.x * k, p2.y * k, p2.z * k), DecimalDigits());
  m_strMinDist = "Distance=" + a + ";First=" + b + ";Second=" + c;
  m_pPages->sets.SelectSet(0);
  ShowResultText();
  return true;
}

std::string C3DMeasurePropSheetDlg::GetResultText() const {
  if (!m_pPages) return "";
  const C3DMeasureSheetPages& p = *m_pPages;
  switch (m_nActivePage) {
    case 0:
      return "Distance=" + p.distance.GetText(0) + ";DX=" + p.distance.GetText(1) + ";DY=" + p.distance.GetText(2) +
             ";DZ=" + p.distance.GetText(3) + ";From=" + p.distance.GetText(4) + ";To=" + p.distance.GetText(5);
    case 1: return "Angle=" + p.angle.GetText();
    case 2:
      return "Centre=" + p.arc.GetText(0) + ";Radius=" + p.arc.GetText(1) + ";Ratio=" + p.arc.GetText(2) +
             ";Length=" + p.arc.GetText(3);
    case 3: return m_strMinDist;
    case 4: return "X=" + p.vertex.GetText(0) + ";Y=" + p.vertex.GetText(1) + ";Z=" + p.vertex.GetText(2);
    case 5: return "Length=" + p.edge.GetText();
    case 6: return "Area=" + p.face.GetText();
    default: return "";
  }
}

void C3DMeasurePropSheetDlg::ShowResultText() {
  std::string text = GetResultText();
  if (!GetSafeHwnd()) return;
  if (!m_result.GetSafeHwnd()) {
    CRect client;
    GetClientRect(&client);
    m_result.Create(text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(8, 8, client.right - 8, client.bottom - 40), this,
                    5081);
  } else {
    m_result.SetWindowText(text.c_str());
  }
}

void C3DMeasurePropSheetDlg::OnDestroy() {
  IgnoreDOLVError([&] {
    if (m_pPages) m_pPages->holder.Stop();
    m_pPages.reset();
  });
  CPanToolDialog::OnDestroy();
}
