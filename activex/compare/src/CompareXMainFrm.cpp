// The compare control's frame: its compare view, toolbars and status bar.
#include "CompareXMainFrm.h"

#include <afxres.h>

#include "ComXView.h"

// Gives the control access to the frame's compare view and bars. Both show switches go through one
// lookup by id, so an id without a bar does nothing.
IMPLEMENT_DYNCREATE(CCompareXMainFrm, CFrameWnd)

CCompareXMainFrm::CCompareXMainFrm() = default;
CCompareXMainFrm::~CCompareXMainFrm() {
  // The flag belongs to the frame's maker, who must clear m_pGone before it goes out of scope.
  if (m_pGone) *m_pGone = true;
}

nyxcomparex::CComView* CCompareXMainFrm::GetComView() const {
  return dynamic_cast<nyxcomparex::CComView*>(GetActiveView());
}

void CCompareXMainFrm::ShowToolBar(UINT id, BOOL show) {
  if (CControlBar* bar = GetControlBar(id)) ShowControlBar(bar, show, FALSE);
}

void CCompareXMainFrm::ShowStatusBar(BOOL show) { ShowToolBar(AFX_IDW_STATUS_BAR, show); }

void CCompareXMainFrm::UpdateStatusPanes() {
  if (CWnd* bar = GetControlBar(AFX_IDW_STATUS_BAR)) bar->Invalidate();
}
