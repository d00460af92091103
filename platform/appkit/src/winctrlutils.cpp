// Helpers for standard controls.
#include <winctrlutils.h>

CToolTipCtrl* CWinCtrlUtils::CreateToolTip(CWnd* pWnd) {
  CToolTipCtrl* tip = new CToolTipCtrl;
  if (!tip->Create(pWnd)) {
    delete tip;
    return nullptr;
  }
  tip->AddTool(pWnd, "");
  tip->Activate(TRUE);
  return tip;
}

void CWinCtrlUtils::SetToolTipText(CToolTipCtrl* pTip, CWnd* pWnd, LPCSTR text, CPoint) {
  if (pTip && pWnd) pTip->UpdateTipText(text ? text : "", pWnd);
}
