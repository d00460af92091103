// CNyxMarkupControl: the markup control of a view document.
#include <NyxMarkupControl.h>

void CNyxMarkupControl::Close() {
  SendMsg(MRK_CTLM_CLOSE, 0, 0);
  m_bClosed = TRUE;
  if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
  if (m_bAttached) Detach();
  m_bAttached = 0;
  m_hWnd = nullptr;
}
