/*
 * Sends requests to an engine window and turns its error codes into thrown pointers, with a close
 * that may need several calls before the window is gone.
 */
#include "dolv.h"

namespace thumb {

void ThrowDOLVException(int code) {
  static CDOLVException error;
  error.m_nErrorCode = code;
  throw &error;
}

void CheckEngineError() {
  int code = PAN_GetCtlErrorCode();
  switch (code) {
    case 0: case 3: case 4: case 5: case 13: case 33: case 34: case 40: case 41: case 45: case 50: case 51: case 52:
      return;
    default:
      ThrowDOLVException(code);
  }
}

LRESULT CDOLVControl::Request(UINT msg, WPARAM w, LPARAM l) {
  LRESULT r = ::SendMessageA(m_hWnd, msg, w, l);
  CheckEngineError();
  return r;
}

BOOL CDOLVControl::DestroyWindow() {
  if (!m_hWnd) return TRUE;
  if (!::IsWindow(m_hWnd)) {
    Detach();
    return TRUE;
  }
  // The flag is set before the request because Request can throw; a repeated call then skips the
  // request and only asks for the status. FALSE means the engine has not closed yet.
  if (!m_closeSent) {
    m_closeSent = true;
    Request(PAN_CTLM_CLOSE, 0, LPARAM(0));
  }
  int32_t status = 0;
  ::SendMessageA(m_hWnd, PAN_CTLM_GETSTATUS, 0, reinterpret_cast<LPARAM>(&status));
  if (status != -1) return FALSE;
  HWND h = Detach();
  ::DestroyWindow(h);
  return TRUE;
}

LRESULT CDOLVControl::OnNotification(UINT code, WPARAM w, LPARAM l) {
  if (code == PAN_CTLN_PAINTED) {
    if (HWND parent = ::GetParent(m_hWnd)) ::SendMessageA(parent, PAN_CTLN_PAINTED, w, l);
  }
  return 0;
}

}  // namespace thumb
