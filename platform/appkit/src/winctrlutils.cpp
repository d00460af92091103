// Helpers for standard controls.
#include <winctrlutils.h>

#include <map>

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

namespace {
std::map<CToolTipCtrl*, CPoint>& TipPoints() {
  static std::map<CToolTipCtrl*, CPoint> points;
  return points;
}
}  // namespace

void CWinCtrlUtils::SetToolTipText(CToolTipCtrl* pTip, CWnd* pWnd, LPCSTR text, CPoint point) {
  if (!pTip || !pWnd) return;
  pTip->UpdateTipText(text ? text : "", pWnd);
  TipPoints()[pTip] = point;
}

CPoint CWinCtrlUtils::GetToolTipPoint(CToolTipCtrl* pTip) {
  auto it = TipPoints().find(pTip);
  return it == TipPoints().end() ? CPoint(0, 0) : it->second;
}

void CWinCtrlUtils::ForgetToolTip(CToolTipCtrl* pTip) { TipPoints().erase(pTip); }
