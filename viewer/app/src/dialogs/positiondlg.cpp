// The placement-keeping dialog base.
#include <NyxPositionDlg.h>
#include <profileutils.h>
#include <uilang.h>

BEGIN_MESSAGE_MAP(CPositionDlg, CDialog)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CPositionDlg::CPositionDlg(UINT templateId, CWnd* parent, CString section, CString entry)
    : CDialog(templateId, parent), m_strPlacementEntry(entry), m_strPlacementSection(section) {}

BOOL CPositionDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::Translate(this);
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  GetWindowPlacement(&placement);
  // Nothing stored (or no names): the placement read stays.
  CProfileUtils::GetProfileWindowPlacement(GetPlacementSection(), GetPlacementEntry(), &placement);
  SetWindowPlacement(&placement);
  return TRUE;
}

void CPositionDlg::SavePlacement() {
  CString entry = GetPlacementEntry();
  CString section = entry.IsEmpty() ? CString() : GetPlacementSection();
  if (!entry.IsEmpty() && !section.IsEmpty()) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (GetWindowPlacement(&placement)) CProfileUtils::WriteProfileWindowPlacement(section, entry, &placement);
  }
  CWnd::OnDestroy();
}

void CPositionDlg::OnDestroy() { SavePlacement(); }
