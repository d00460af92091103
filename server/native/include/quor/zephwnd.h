// Window-handle holder with the process-wide registry from engine-window
// handle to the object that owns the window. The registry is guarded by one
// lock, held only for a lookup or a change.
#pragma once

#include <cstddef>

#include <windows.h>

namespace zeph {

class CWnd {
 public:
  CWnd() = default;
  // A copy holds the same handle but is not entered in the registry.
  CWnd(const CWnd& other) : m_hWnd(other.m_hWnd) {}
  CWnd& operator=(const CWnd& other) {
    m_hWnd = other.m_hWnd;
    return *this;
  }
  ~CWnd();

  // Leaves the previous handle (when there is one) and takes this one. A null
  // handle is held but not entered: no object is ever found for handle 0.
  BOOL Attach(HWND hWnd);
  // Maps the handle to nothing and gives it back.
  HWND Detach();
  // The object owning the handle, or null.
  static CWnd* FromHandle(HWND hWnd);
  // How many handles are entered.
  static size_t RegisteredCount();

  HWND GetSafeHwnd() const { return m_hWnd; }

  HWND m_hWnd = nullptr;
};

}  // namespace zeph
