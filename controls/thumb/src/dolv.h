// The library's own thin wrapper of an engine window: every engine request is
// one message followed by the error check, which throws the engine's code as
// a pointer to one static CDOLVException (catchers must not delete it).
#pragma once

#include <afxwin.h>
#include <ctlbase.h>

namespace thumb {

class CDOLVException : public CException {
 public:
  CDOLVException() : CException(FALSE) {}
  int m_nErrorCode = 0;
};

[[noreturn]] void ThrowDOLVException(int code);
// Reads the engine's code of the last request and throws the ones that do
// not pass (every code but 0, 3, 4, 5, 13, 33, 34, 40, 41, 45, 50, 51, 52).
void CheckEngineError();

class CDOLVControl : public CWnd {
 public:
  // The window is only made through the engine (EnsureEngine).
  BOOL Create(LPCSTR, LPCSTR, DWORD, const RECT&, CWnd*, UINT, CCreateContext* = nullptr) override { return FALSE; }
  // Sends the close request once; destroys the window when the engine says it
  // is closed (status -1). TRUE when no window is left.
  BOOL DestroyWindow() override;
  virtual void BeginModalState() { EnableWindow(FALSE); }
  virtual void EndModalState() { EnableWindow(TRUE); }
  // Code PAN_CTLN_PAINTED goes on to the parent window as that message.
  virtual LRESULT OnNotification(UINT code, WPARAM w, LPARAM l);
  virtual int OnEvent() { return 0; }

  // One engine request with the error check.
  LRESULT Request(UINT msg, WPARAM w = 0, LPARAM l = 0);
  template <class T>
  LRESULT Request(UINT msg, WPARAM w, T* p) {
    return Request(msg, w, reinterpret_cast<LPARAM>(p));
  }

  bool m_closeSent = false;
};

}  // namespace thumb
