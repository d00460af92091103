// The re-center dialog: the kind of point to pick, its snap and filter
// highlight, and the view centred on each pick.
#include "Tool3DDialogs.h"

#include <DOLVControl.h>
#include <afxrescode.h>
#include <uilang.h>
#include <viewcore/pansnaphit.h>

#include <mutex>

#include "Measure3D.h"
#include "SnapComposite3D.h"
#include "ViewDirection3D.h"

namespace {

// The buttons in their order on the dialog, with the kind each picks.
struct KindButton {
  UINT id;
  const char* key;
  int kind;
};
// The table feeds both the template, which stacks its rows as radio buttons, and OnKind, which
// looks up the clicked id here. A further kind also needs an entry in kMasks and a case in
// OnSnap3D.
const KindButton kButtons[] = {{IDC_RECENTER_VERTEX, "IDS_VERTEX", C3DReCenterDlg::kVertex},
                               {IDC_RECENTER_EDGE, "IDS_EDGE", C3DReCenterDlg::kEdge},
                               {IDC_RECENTER_FACE, "IDS_FACE", C3DReCenterDlg::kFace},
                               {IDC_RECENTER_MIDEDGE, "D_3DRECENTER_3DROTC_MIDEDGE", C3DReCenterDlg::kMidEdge},
                               {IDC_RECENTER_ARCCENTER, "D_3DRECENTER_3DROTC_ARCCENTER", C3DReCenterDlg::kArcCentre}};

void RegisterTemplate() {
  static std::once_flag once;
  std::call_once(once, [] {
    CTranslationUtils::AddTexts("en", {{"D_3DRECENTER_CAPTION", "Re-center"},
                                       {"IDS_VERTEX", "Vertex"},
                                       {"IDS_EDGE", "Edge"},
                                       {"IDS_FACE", "Face"},
                                       {"D_3DRECENTER_3DROTC_MIDEDGE", "Middle of edge"},
                                       {"D_3DRECENTER_3DROTC_ARCCENTER", "Arc center"}});
    CDialogTemplateDesc d;
    d.caption = "D_3DRECENTER_CAPTION";
    d.cx = 180;
    d.cy = 160;
    int y = 8;
    for (const KindButton& b : kButtons) {
      // Rows start at y 8 and step by 22, so the fifth sits at 96 and ends at 114, above the Close
      // button at 126. A sixth row, from 118 to 136, would run into that button.
      d.items.push_back({"Button", b.key, b.id, WS_TABSTOP | BS_AUTORADIOBUTTON, 10, y, 160, 18});
      y += 22;
    }
    d.items.push_back({"Button", "D_CLOSE", IDCANCEL, WS_TABSTOP, 94, 126, 76, 24});
    AfxRegisterDialogTemplate(IDD_3DRECENTER, d);
  });
}

}  // namespace

BEGIN_MESSAGE_MAP(C3DReCenterDlg, CDialog)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_RECENTER_VERTEX, IDC_RECENTER_ARCCENTER, &C3DReCenterDlg::OnKind)
  ON_MESSAGE(WM_NYX_SNAP3D, &C3DReCenterDlg::OnSnap3D)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

C3DReCenterDlg::C3DReCenterDlg(IPanConvertView* view)
    : CPanToolDialog(view, IDD_3DRECENTER, WM_NYX_3DRECENTER_CLOSED, 2) {
  RegisterTemplate();
}

BOOL C3DReCenterDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_3DRECENTER);
  if (CWnd* vertex = GetDlgItem(IDC_RECENTER_VERTEX)) {
    m_nSnapKind = kVertex;
    vertex->SetFocus();
    CheckRadioButton(IDC_RECENTER_VERTEX, IDC_RECENTER_ARCCENTER, IDC_RECENTER_VERTEX);
    UpdateFilters();
    StartSnap();
  }
  // FALSE tells the dialog manager to leave the focus where SetFocus put it; TRUE would move it to
  // the first tab stop.
  return FALSE;
}

void C3DReCenterDlg::OnKind(UINT id) {
  int kind = m_nSnapKind;
  for (const KindButton& b : kButtons)
    if (b.id == id) kind = b.kind;
  // A click on the kind already chosen keeps the running snap, and so does an id that is not in
  // the table.
  if (kind == m_nSnapKind) return;
  m_nSnapKind = kind;
  UpdateFilters();
  StartSnap();
}

void C3DReCenterDlg::UpdateFilters() {
  // The middle of an edge is picked by way of the edge, so both kinds share the edge flag. For
  // kFace all three flags are false.
  m_filters.ShowOnly(m_nSnapKind == kVertex, m_nSnapKind == kEdge || m_nSnapKind == kMidEdge,
                     m_nSnapKind == kArcCentre);
}

void C3DReCenterDlg::StartSnap() {
  CDOLVControl* control = m_pPanView ? m_pPanView->GetViewControl() : nullptr;
  if (!control) return;
  // Indexed by m_nSnapKind, so the masks must stand in the numeric order of the kinds.
  static const int kMasks[] = {SNAP3D_VERTEX, SNAP3D_EDGE, SNAP3D_FACEPOINT, SNAP3D_MIDDLE, SNAP3D_ARCCENTRE};
  CSnap* snap = new CSnapComposite(control, GetSafeHwnd(), m_pPanView, {}, kMasks[m_nSnapKind]);
  // The running snap is ended before its successor starts. The new one reports to this window,
  // where OnSnap3D receives it.
  m_pPanView->EndSnap(FALSE);
  m_pPanView->StartSnap(snap);
}

LRESULT C3DReCenterDlg::OnSnap3D(WPARAM, LPARAM l) {
  const CPanSnapHit* hit = SnapHitOf(reinterpret_cast<const CSnap*>(l));
  CDOLVControl* control = m_pPanView ? m_pPanView->GetViewControl() : nullptr;
  if (!hit || !control) return 0;
  const int kind = hit->GetKind();
  CPanPoint point;
  // The hit must fit the chosen kind, otherwise the pick is dropped and the view stays put.
  // kVertex takes the position of whatever was hit, while kMidEdge needs an edge hit and uses its
  // middle instead of the picked position.
  switch (m_nSnapKind) {
    case kVertex: point = hit->GetPosition(); break;
    case kEdge:
      if (kind != PAN_SNAPHIT_EDGE) return 0;
      point = hit->GetPosition();
      break;
    case kFace:
      if (kind != PAN_SNAPHIT_FACE) return 0;
      point = hit->GetPosition();
      break;
    case kMidEdge:
      if (kind != PAN_SNAPHIT_EDGE) return 0;
      point = hit->GetMiddle();
      break;
    case kArcCentre:
      if (kind != PAN_SNAPHIT_ARC) return 0;
      point = hit->GetCentre();
      break;
    default: return 0;
  }
  m_lastPoint = tagPAN_Point{point.x, point.y, point.z};
  CenterOnPoint(control, m_lastPoint);
  return 0;
}

void C3DReCenterDlg::OnDestroy() {
  // The highlight and the snap go while the window still exists, because the snap was given this
  // window's handle.
  m_filters.RemoveAll();
  if (m_pPanView) m_pPanView->EndSnap(TRUE);
  CDialog::OnDestroy();
}
