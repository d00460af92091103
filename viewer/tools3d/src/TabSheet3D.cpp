// The tabbed tool windows of the 3D tools: the tabs, the page shown over
// the tab control's display area and the page changes the tabs ask for.
#include "TabSheet3D.h"

#include <afxrescode.h>

BEGIN_MESSAGE_MAP(C3DTabSheet, CPanToolDialog)
ON_NOTIFY(TCN_SELCHANGING, AFX_IDC_TAB_CONTROL, &C3DTabSheet::OnTabChanging)
ON_NOTIFY(TCN_SELCHANGE, AFX_IDC_TAB_CONTROL, &C3DTabSheet::OnTabChange)
END_MESSAGE_MAP()

CTabCtrl* C3DTabSheet::GetTabControl() { return m_tab.GetSafeHwnd() ? &m_tab : nullptr; }

void C3DTabSheet::InitTabs() {
  if (!m_tab.SubclassDlgItem(AFX_IDC_TAB_CONTROL, this)) return;
  for (int tab = 0; Page(tab); ++tab) {
    const CDialogTemplateDesc* t = AfxFindDialogTemplate(PageTemplate(tab));
    m_tab.InsertItem(tab, t ? t->caption.c_str() : "");
  }
}

BOOL C3DTabSheet::SetActivePage(int tab) {
  if (!Page(tab) || !GetSafeHwnd()) return FALSE;
  if (tab == m_nActive) return TRUE;
  if (CPropertyPage* old = Page(m_nActive); old && old->GetSafeHwnd() && !old->OnKillActive()) {
    if (m_tab.GetSafeHwnd()) m_tab.SetCurSel(m_nActive);
    return FALSE;
  }
  return ShowPage(tab);
}

BOOL C3DTabSheet::ShowPage(int tab) {
  CPropertyPage* next = Page(tab);
  if (CPropertyPage* old = Page(m_nActive); old && old != next && old->GetSafeHwnd()) old->ShowWindow(SW_HIDE);
  if (!next->GetSafeHwnd() && !next->Create(PageTemplate(tab), this)) return FALSE;
  // The page fills the tab control's display area, above the control.
  if (m_tab.GetSafeHwnd()) {
    CRect area;
    m_tab.GetWindowRect(&area);
    ScreenToClient(&area);
    m_tab.AdjustRect(FALSE, &area);
    next->SetWindowPos(&CWnd::wndTop, area.left, area.top, area.Width(), area.Height(), SWP_NOACTIVATE);
    m_tab.SetCurSel(tab);
  }
  m_nActive = tab;
  next->ShowWindow(SW_SHOW);
  next->OnSetActive();
  return TRUE;
}

void C3DTabSheet::OnTabChanging(NMHDR*, LRESULT* result) {
  CPropertyPage* active = Page(m_nActive);
  *result = active && active->GetSafeHwnd() && !active->OnKillActive();
}

void C3DTabSheet::OnTabChange(NMHDR*, LRESULT* result) {
  const int tab = m_tab.GetCurSel();
  if (Page(tab) && tab != m_nActive) ShowPage(tab);
  *result = 0;
}
