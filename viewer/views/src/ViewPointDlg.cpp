// The 3D viewpoint dialog of the main view.
#include <DOLVControl.h>
#include <ViewDirection3D.h>
#include <ViewPointDlg.h>
#include <afxrescode.h>
#include <uilang.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <mutex>

namespace {
// Lets the user type a 3D camera as eye, target and up vector and applies it to the control.
// Run3DViewpointDialog reads the current camera, runs the modal dialog and writes the camera back
// only after OK. The nine numbers sit in m_values as eye, target, up with x, y, z each, and the
// edit IDs, the data exchange and the checks in OnOK all rely on that order.
void RegisterTemplate() {
  static std::once_flag once;
  std::call_once(once, [] {
    CDialogTemplateDesc d;
    d.caption = "IDS_3DVIEWPOINT_TITLE";
    d.cx = 330;
    d.cy = 170;
    const char* rows[3] = {"IDS_3DVIEWPOINT_EYE", "IDS_3DVIEWPOINT_TARGET", "IDS_3DVIEWPOINT_UP"};
    // Row r and column c give edit 3 * r + c: the target's z (r = 1, c = 2) is
    // IDC_VIEW_POINT3D_FIRST + 5, placed at x 251, y 40, and belongs to m_values[5].
    for (int r = 0; r < 3; ++r) {
      d.items.push_back({"Static", rows[r], -1, 0, 10, 12 + 30 * r, 80, 16});
      for (int c = 0; c < 3; ++c)
        d.items.push_back({"Edit", "", IDC_VIEW_POINT3D_FIRST + 3 * r + c, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,
                           95 + 78 * c, 10 + 30 * r, 70, 20});
    }
    d.items.push_back({"Button", "IDOK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 160, 130, 75, 24});
    d.items.push_back({"Button", "IDCANCEL", IDCANCEL, WS_TABSTOP, 245, 130, 75, 24});
    AfxRegisterDialogTemplate(IDD_VIEW_POINT3D, d);
  });
}
}  // namespace

// The comma expression registers the template before CDialog receives its ID.
CViewPointDlg::CViewPointDlg(const tagPAN_Point& eye, const tagPAN_Point& target, const tagPAN_Point& up,
                             CWnd* parent)
    : CDialog((RegisterTemplate(), IDD_VIEW_POINT3D), parent),
      m_values{eye.x, eye.y, eye.z, target.x, target.y, target.z, up.x, up.y, up.z} {}

void CViewPointDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  for (int i = 0; i < 9; ++i) DDX_Text(pDX, IDC_VIEW_POINT3D_FIRST + i, m_values[i]);
}

BOOL CViewPointDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_VIEW_POINT3D);
  // Must precede the loop, since this transfer rewrites all nine edits and would replace the
  // five-decimal text.
  UpdateData(FALSE);
  // Eye coordinates below 1000 show five decimals; typing stops at ten
  // characters.
  for (int i = 0; i < 3; ++i) {
    if (CEdit* edit = static_cast<CEdit*>(GetDlgItem(IDC_VIEW_POINT3D_FIRST + i))) edit->SetLimitText(10);
    if (m_values[i] < 1000) {
      char text[64];
      std::snprintf(text, sizeof text, "%.5lf", m_values[i]);
      SetDlgItemText(IDC_VIEW_POINT3D_FIRST + i, text);
    }
  }
  return TRUE;
}

void CViewPointDlg::OnOK() {
  // Copied before UpdateData overwrites m_values, so that refuse can restore a rejected vector.
  double before[9];
  std::copy(std::begin(m_values), std::end(m_values), before);
  // If the transfer fails, the dialog stays open.
  if (!UpdateData(TRUE)) return;
  const double sight[3] = {m_values[0] - m_values[3], m_values[1] - m_values[4], m_values[2] - m_values[5]};
  const double* up = m_values + 6;
  const double cross[3] = {sight[1] * up[2] - sight[2] * up[1], sight[2] * up[0] - sight[0] * up[2],
                           sight[0] * up[1] - sight[1] * up[0]};
  const double sightLength = std::sqrt(sight[0] * sight[0] + sight[1] * sight[1] + sight[2] * sight[2]);
  const double upLength = std::sqrt(up[0] * up[0] + up[1] * up[1] + up[2] * up[2]);
  const double crossLength = std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]);
  // Puts back only the three values starting at first; the other six stay as typed.
  auto refuse = [&](int first, const char* key, const char* fallback) {
    std::copy(before + first, before + first + 3, m_values + first);
    UpdateData(FALSE);
    AfxMessageBox(CTranslationUtils::sTranslate(key, fallback), MB_OK | MB_ICONWARNING);
  };
  // Written as a negated comparison so that a NaN length is refused too.
  if (!(sightLength > 0)) {
    refuse(0, "IDS_MSG_INVALID_CAMERA_POSITION", "The camera position must differ from the target.");
    return;
  }
  // The cross product's length is sightLength * upLength * sin(angle), so the limit applies to the
  // angle at any scale. Sight (0,0,10) with up (0,0,2) gives 0 and is refused; up (0,1,0) gives 10
  // and passes.
  if (!(upLength > 0) || !(crossLength > 1e-12 * sightLength * upLength)) {
    refuse(6, "IDS_MSG_INVALID_UP_DIRECTION", "The up direction must not lie along the line of sight.");
    return;
  }
  EndDialog(IDOK);
}

// Returns TRUE only once the new camera is set; a null control, Cancel or a caught engine
// exception gives FALSE.
BOOL Run3DViewpointDialog(CDOLVControl* control, CWnd* parent) {
  if (!control) return FALSE;
  tagPAN_Point eye{}, target{}, up{};
  try {
    if (!Get3DViewDirection(control, eye, target, up)) return FALSE;
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    return FALSE;
  }
  // The camera as it stands; the one entered is set as typed, the model
  // not fitted to it.
  CViewPointDlg dlg(eye, target, up, parent);
  if (dlg.DoModal() != IDOK) return FALSE;
  try {
    Set3DViewDirection(control, dlg.Eye(), dlg.Target(), dlg.Up(), FALSE);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    return FALSE;
  }
  return TRUE;
}
