// The least text search window: kept flags and searches through the view.
#include <TextSearchDlg.h>
#include <viewcore/panview.h>

BOOL CTextSearchDlg::Create() {
  HWND owner = m_pOwner ? m_pOwner->GetSafeHwnd() : nullptr;
  return CreateEx(0, AFX_WND_CLASS, "Search", WS_POPUP | WS_CAPTION, 0, 0, 320, 140, owner, nullptr);
}

BOOL CTextSearchDlg::Find(LPCSTR text) { return m_pView ? m_pView->FindText(text, m_dwFlags) : FALSE; }

void CTextSearchDlg::OnDestroyWindow() {
  if (m_pView) m_pView->FindText(nullptr, 0x40);
  m_pView = nullptr;
}

LRESULT CTextSearchDlg::WindowProc(UINT message, WPARAM w, LPARAM l) {
  if (message == WM_DESTROY) OnDestroyWindow();
  return CWnd::WindowProc(message, w, l);
}
