// The transparency dialog: the slider and the typed value set the
// translucency of the selected parts, or of every node of the model, and
// keep the model tree's transparency column in step.
#include "Tool3DDialogs.h"

#include <3DLogic.h>
#include <DOLVControl.h>
#include <ModelTools3D.h>
#include <afxcmn.h>
#include <afxrescode.h>
#include <uilang.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

PAN_EntityRef Ref(uint32_t id) { return PAN_EntityRef(id, nullptr); }

// The constructor calls this inside the base class argument list, so the template is registered
// before the base receives its id. The once flag makes later dialogs skip it.
void RegisterTemplate() {
  static std::once_flag once;
  std::call_once(once, [] {
    CTranslationUtils::AddTexts("en", {{"D_TRANPARENCY_CAPTION", "Transparency"},
                                       {"D_TRANPARENCY_STATIC00", "0"},
                                       {"D_TRANPARENCY_TRANPDYNAMIC", "Dynamic"},
                                       {"VALUE_", "Value"},
                                       {"IDS_MSG_INVALID_TRANSPARENCY", "Enter a transparency from 0 to 1."}});
    CDialogTemplateDesc d;
    d.caption = "D_TRANPARENCY_CAPTION";
    d.cx = 280;
    d.cy = 130;
    d.items = {{"Static", "D_TRANPARENCY_STATIC00", IDC_STATIC, 0, 10, 14, 16, 14},
               {TRACKBAR_CLASS, "", IDC_TRANSPARENCY_SLIDER, WS_TABSTOP, 30, 10, 200, 24},
               {"Static", "1", IDC_STATIC, 0, 236, 14, 16, 14},
               {"Static", "VALUE_", IDC_STATIC, 0, 10, 48, 60, 14},
               {"Edit", "", IDC_TRANSPARENCY_VALUE, WS_TABSTOP | WS_BORDER, 74, 46, 80, 20},
               {"Button", "D_TRANPARENCY_TRANPDYNAMIC", IDC_TRANSPARENCY_DYNAMIC, WS_TABSTOP | BS_AUTOCHECKBOX, 164,
                48, 100, 16},
               {"Button", "D_CLOSE", IDC_TRANSPARENCY_CLOSE, WS_TABSTOP, 80, 92, 90, 26},
               {"Button", "D_HELP0", 57670, WS_TABSTOP, 178, 92, 90, 26}};
    AfxRegisterDialogTemplate(IDD_3DTRANSPARENCY, d);
  });
}

}  // namespace

BEGIN_MESSAGE_MAP(C3DViewTranpDlg, CDialog)
  ON_WM_HSCROLL()
  ON_BN_CLICKED(IDC_TRANSPARENCY_DYNAMIC, &C3DViewTranpDlg::OnDynamic)
  ON_BN_CLICKED(IDC_TRANSPARENCY_CLOSE, &C3DViewTranpDlg::OnCloseButton)
END_MESSAGE_MAP()

C3DViewTranpDlg::C3DViewTranpDlg(IPanConvertView* view)
    : CPanToolDialog(view, (RegisterTemplate(), IDD_3DTRANSPARENCY), WM_NYX_3DTRANSPARENCY_CLOSED, 2) {}

void C3DViewTranpDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  // The value is exchanged as text, not as a number, so that OnOK can do its own check of what was
  // typed and show its own message.
  DDX_Text(dx, IDC_TRANSPARENCY_VALUE, m_strValue);
}

BOOL C3DViewTranpDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_3DTRANSPARENCY);
  if (auto* slider = static_cast<CSliderCtrl*>(GetDlgItem(IDC_TRANSPARENCY_SLIDER))) {
    // The slider counts hundredths of the shown value: position 30 stands for 0.30. The arrow keys
    // move it by 5 and a page by 10.
    slider->SetRange(0, 100);
    slider->SetTicFreq(5);
    slider->SetPageSize(10);
    slider->SendMessage(TBM_SETLINESIZE, 0, 5);
  }
  // The flag and the box are set together here and in OnDynamic; Slide looks only at the flag.
  m_bDynamic = TRUE;
  CheckDlgButton(IDC_TRANSPARENCY_DYNAMIC, 1);
  OnSelectionChanged();
  return TRUE;
}

// The control's value t and the value shown run in opposite directions: t = 0.25 is shown as
// "0.750" with the slider at 75. Slide passes false for the slider, which the user is moving at
// that moment.
void C3DViewTranpDlg::ShowValue(double t, bool slider) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3lf", 1 - t);
  m_strValue = text;
  SetDlgItemText(IDC_TRANSPARENCY_VALUE, text);
  if (slider)
    // Rounded: a value set from slider position p reads back as p (1 - 0.8
    // is a hair below 0.2).
    if (auto* s = static_cast<CSliderCtrl*>(GetDlgItem(IDC_TRANSPARENCY_SLIDER)))
      s->SetPos(100 - int(std::lround(t * 100)));
}

// Refills m_nodes, the list that SetTranslucency and Slide work on, so it has to run after each
// change of selection. The first selected node speaks for all of them in the readout; with nothing
// selected the root, id 0, does. The result is 0 only when there is no view.
int C3DViewTranpDlg::OnSelectionChanged() {
  if (!m_pPanView) return 0;
  m_pPanView->GetSelectedNodes(m_nodes, FALSE);
  CDOLVControl* control = m_pPanView->GetViewControl();
  if (!control || !control->GetSafeHwnd()) return 1;
  double t = 1.0;
  if (!m_nodes.empty()) {
    t = control->GetTranslucency(Ref(uint32_t(m_nodes[0].id)), 6);
    if (C3DModelTree* tree = m_pPanView->GetModelTree()) tree->SyncNodeStates(&m_nodes, 3, 1);
  } else {
    t = control->GetTranslucency(Ref(0), 6);
  }
  ShowValue(t, true);
  return 1;
}

void C3DViewTranpDlg::SyncAll(double t) {
  // A null node list stands for no particular selection; the last argument is 0 only when t is 1,
  // which the dialog shows as 0.
  if (C3DModelTree* tree = m_pPanView ? m_pPanView->GetModelTree() : nullptr)
    tree->SyncNodeStates(nullptr, 3, t != 1 ? 1 : 0);
}

// Sets t on the selected nodes or, with none selected, on the root and then on each listed node.
// False means that nothing was changed, for want of a control window or of nodes, and callers then
// leave the tree alone.
bool C3DViewTranpDlg::SetTranslucency(double t) {
  CDOLVControl* control = m_pPanView ? m_pPanView->GetViewControl() : nullptr;
  if (!control || !control->GetSafeHwnd()) return false;
  if (!m_nodes.empty()) {
    for (const PanNodeRef& n : m_nodes) control->SetTranslucency(t, Ref(uint32_t(n.id)));
    return true;
  }
  const std::vector<uint32_t> all = ListChildNodeIds(control, 0, true);
  if (all.empty()) return false;
  control->SetTranslucency(t, Ref(0));
  for (uint32_t id : all) control->SetTranslucency(t, Ref(id));
  return true;
}

void C3DViewTranpDlg::Slide(int code, int position) {
  // The codes are the trackbar's notifications, 0 to 7. The end-of-track code, 8, carries no new
  // position and is dropped here.
  if (code > 7 || code < 0) return;
  if (code == 5 && !m_bDynamic) return;  // the thumb dragged without the dynamic box
  // While the thumb is dragged (code 5) only the view follows. The tree is brought up to date by
  // the codes other than 5, such as the one sent when the thumb is released, which spares it an
  // update for each step of the drag.
  const bool sync = code != 5;
  // Position 30 gives t = 0.7, which ShowValue turns back into "0.300".
  const double t = 1 - position / 100.0;
  const bool set = SetTranslucency(t);
  if (set && sync) {
    if (!m_nodes.empty()) {
      if (C3DModelTree* tree = m_pPanView->GetModelTree()) tree->SyncNodeStates(&m_nodes, 3, 1);
    } else {
      SyncAll(t);
    }
  }
  ShowValue(t, false);
}

void C3DViewTranpDlg::OnHScroll(UINT code, UINT, CScrollBar*) {
  auto* slider = static_cast<CSliderCtrl*>(GetDlgItem(IDC_TRANSPARENCY_SLIDER));
  if (!m_pPanView || !slider) return;
  CDOLVControl* control = m_pPanView->GetViewControl();
  // Without a control window the position counts as 0: SetTranslucency then refuses and the text
  // shows 0.000.
  Slide(int(code), control && control->GetSafeHwnd() ? slider->GetPos() : 0);
}

void C3DViewTranpDlg::OnDynamic() {
  m_bDynamic = !m_bDynamic;
  CheckDlgButton(IDC_TRANSPARENCY_DYNAMIC, m_bDynamic ? 1 : 0);
}

// A plain unsigned decimal from 0 to 1; an empty text is 0.
void C3DViewTranpDlg::OnOK() {
  // CDialog::OnOK is not called, so Enter applies the value and the dialog stays open.
  UpdateData(TRUE);
  double v = 0;
  bool plain = true;
  for (const char* c = m_strValue.GetString(); *c; ++c)
    if (!((*c >= '0' && *c <= '9') || *c == '.')) plain = false;
  // Text with a sign, an exponent or a letter becomes -1, which the range test below refuses.
  v = plain ? std::atof(m_strValue) : -1;
  if (!(v >= 0 && v <= 1)) {
    AfxMessageBox(CTranslationUtils::sTranslate("IDS_MSG_INVALID_TRANSPARENCY", "Enter a transparency from 0 to 1."));
    return;
  }
  const double t = 1 - v;
  if (!SetTranslucency(t)) return;
  // The slider takes v directly, without the flip in ShowValue: 0.25 typed puts it at 25 and sets
  // t to 0.75. The typed text is left as it stands.
  if (auto* s = static_cast<CSliderCtrl*>(GetDlgItem(IDC_TRANSPARENCY_SLIDER))) s->SetPos(int(std::lround(v * 100)));
  SyncAll(t);
}

// Reads each node's value back from the control and sets it again, the root first, then brings the
// tree and the controls into step. A model without nodes leaves all of them unchanged.
void C3DViewTranpDlg::RefreshFromModel() {
  CDOLVControl* control = m_pPanView ? m_pPanView->GetViewControl() : nullptr;
  if (!control || !control->GetSafeHwnd()) return;
  double t = control->GetTranslucency(Ref(0), 6);
  const std::vector<uint32_t> all = ListChildNodeIds(control, 0, true);
  if (all.empty()) return;
  control->SetTranslucency(t, Ref(0));
  for (uint32_t id : all) {
    t = control->GetTranslucency(Ref(id), 6);
    control->SetTranslucency(t, Ref(id));
  }
  SyncAll(t);
  ShowValue(t, true);
}
