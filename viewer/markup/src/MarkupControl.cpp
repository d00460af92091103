#include <MarkupControl.h>

#include <cstring>

LRESULT CMarkupControl::SendMsg(UINT message, WPARAM w, LPARAM l) {
  if (!m_hWnd || !::IsWindow(m_hWnd)) return 1;
  return ::SendMessageA(m_hWnd, message, w, l);
}

int CMarkupControl::GetSelectedCount(int value) {
  int32_t query[4] = {0, value, 0, 0};
  return (int)SendMsg(MRK_CTLM_QUERYSELECTION, 1, reinterpret_cast<LPARAM>(query));
}

int CMarkupControl::SetPage(int pageIndex) { return (int)SendMsg(MRK_CTLM_SETPAGE, WPARAM(pageIndex), 0); }

int CMarkupControl::Set3DView(const void* record) {
  unsigned char copy[136];
  std::memcpy(copy, record, sizeof copy);
  return (int)SendMsg(MRK_CTLM_SET3DVIEW, 0, reinterpret_cast<LPARAM>(copy));
}

void CNyxMarkupControl::Close() {
  SendMsg(MRK_CTLM_CLOSEDOCUMENT, 0, 0);
  m_bClosed = TRUE;
  if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
  m_hWnd = nullptr;
}
