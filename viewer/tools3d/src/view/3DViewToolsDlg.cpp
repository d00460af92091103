// The 3D view tools (transformation) dialog: its form shows the placement of
// the one selected node as its user transform gives it.
#include "Tool3DDialogs.h"

#include <afxrescode.h>
#include <uilang.h>

#include <DOLVControl.h>
#include <viewcore/pangeom.h>

#include <cmath>
#include <cstdio>
#include <mutex>

namespace {

constexpr double kDegrees = 57.29577951308232;

UINT ViewToolsTemplate() {
  static std::once_flag once;
  std::call_once(once, [] {
    CDialogTemplateDesc d;
    d.caption = CTranslationUtils::sTranslate("TRANSFORMATION", "Transformation");
    d.cx = 300;
    d.cy = 210;
    d.items = {
        {"Button", "IDS_TRANSLATION", 5514, BS_GROUPBOX, 8, 8, 284, 50},
        {"Edit", "", IDC_3DTOOL_TRANSLATE_X, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 16, 28, 84, 20},
        {"Edit", "", IDC_3DTOOL_TRANSLATE_Y, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 108, 28, 84, 20},
        {"Edit", "", IDC_3DTOOL_TRANSLATE_Z, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 200, 28, 84, 20},
        {"Button", "D_3DTOOLDLG3_STATIC02", 0xFFFF, BS_GROUPBOX, 8, 62, 92, 50},
        {"Edit", "", IDC_3DTOOL_SCALE, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 16, 82, 76, 20},
        {"Button", "D_3DTOOLDLG3_STATIC03", 0xFFFF, BS_GROUPBOX, 108, 62, 184, 50},
        {"Edit", "", IDC_3DTOOL_ROTATE_X, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 116, 82, 54, 20},
        {"Edit", "", IDC_3DTOOL_ROTATE_Y, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 174, 82, 54, 20},
        {"Edit", "", IDC_3DTOOL_ROTATE_Z, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 232, 82, 54, 20},
        {"Button", "D_3DTOOLDLG3_TRANSF_ABSOLUTECHECK", IDC_3DTOOL_ABSOLUTE, WS_TABSTOP | BS_AUTOCHECKBOX, 8, 120,
         200, 18},
        {"Button", "D_CLOSE", IDCANCEL, WS_TABSTOP, 212, 178, 80, 24}};
    AfxRegisterDialogTemplate(IDD_3DVIEWTOOLS, d);
  });
  return IDD_3DVIEWTOOLS;
}

CString Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", std::fabs(v) < 1e-12 ? 0.0 : v);
  return text;
}

}  // namespace

C3DViewToolsDlg2::C3DViewToolsDlg2(IPanConvertView* view)
    : CPanToolDialog(view, ViewToolsTemplate(), WM_NYX_3DVIEWTOOLS_CLOSED) {}

BOOL C3DViewToolsDlg2::CreateTool(CWnd* parent) {
  if (!CPanToolDialog::CreateTool(parent)) return FALSE;
  CDialogTranslate::TranslateDlg(this, IDD_3DVIEWTOOLS);
  OnSelectionChanged();
  return TRUE;
}

int C3DViewToolsDlg2::OnSelectionChanged() {
  if (!m_pPanView) return 0;
  m_nodes.clear();
  m_pPanView->GetSelectedNodes(m_nodes, FALSE);
  if (m_nodes.empty()) m_nodes.push_back(PanNodeRef{0, 0});
  const bool one = m_nodes.size() == 1;
  if (CButton* absolute = static_cast<CButton*>(GetDlgItem(IDC_3DTOOL_ABSOLUTE))) {
    absolute->EnableWindow(one);
    if (!one) absolute->SetCheck(0);
  }
  RefreshValues();
  return 1;
}

void C3DViewToolsDlg2::RefreshValues() {
  ++m_nRefreshes;
  m_dTranslate[0] = m_dTranslate[1] = m_dTranslate[2] = 0;
  m_dRotate[0] = m_dRotate[1] = m_dRotate[2] = 0;
  m_dScale = 1.0;
  CDOLVControl* control = m_pPanView ? m_pPanView->GetViewControl() : nullptr;
  if (m_nodes.size() == 1 && control && control->GetSafeHwnd()) {
    hmatrix h{};
    try {
      control->GetTransform(4, &h, PAN_EntityRef(uint32_t(m_nodes[0].id), nullptr));
      // Rows are the turned and scaled axes (p' = p * M), the last row the
      // translation; the turn is read as z, then y, then x.
      const double s = std::sqrt(h.m[0][0] * h.m[0][0] + h.m[0][1] * h.m[0][1] + h.m[0][2] * h.m[0][2]);
      if (s > 0) {
        m_dScale = s;
        m_dRotate[0] = std::atan2(h.m[1][2], h.m[2][2]) * kDegrees;
        m_dRotate[1] = std::asin(std::fmax(-1.0, std::fmin(1.0, -h.m[0][2] / s))) * kDegrees;
        m_dRotate[2] = std::atan2(h.m[0][1], h.m[0][0]) * kDegrees;
      }
      for (int i = 0; i < 3; ++i) m_dTranslate[i] = h.m[3][i];
    } catch (CDOLVException* e) {
      e->Delete();
    }
  }
  ShowValues();
}

void C3DViewToolsDlg2::ShowValues() {
  if (!GetSafeHwnd()) return;
  const UINT translate[3] = {IDC_3DTOOL_TRANSLATE_X, IDC_3DTOOL_TRANSLATE_Y, IDC_3DTOOL_TRANSLATE_Z};
  const UINT rotate[3] = {IDC_3DTOOL_ROTATE_X, IDC_3DTOOL_ROTATE_Y, IDC_3DTOOL_ROTATE_Z};
  for (int i = 0; i < 3; ++i) {
    SetDlgItemText(translate[i], Number(m_dTranslate[i]));
    SetDlgItemText(rotate[i], Number(m_dRotate[i]));
  }
  SetDlgItemText(IDC_3DTOOL_SCALE, Number(m_dScale));
}
