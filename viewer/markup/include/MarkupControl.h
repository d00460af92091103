// The wrapper of a markup control window, and the document's markup control
// while markup mode is on.
#pragma once

#include <afxwin.h>

#define MRK_CTLM_GETACTIVEMARKUP 5131
#define MRK_CTLM_QUERYSELECTION 5134
#define MRK_CTLM_GETMARKUPCOUNT 5137
#define MRK_CTLM_CLOSEDOCUMENT 5148
#define MRK_CTLM_SETPROPERTY 5155
#define MRK_CTLM_SETACTIVEMARKUP 5157
#define MRK_CTLM_SETPAGE 5162
#define MRK_CTLM_SET3DVIEW 5182

class CMarkupControl {
 public:
  explicit CMarkupControl(HWND window = nullptr) : m_hWnd(window) {}
  virtual ~CMarkupControl() = default;
  HWND GetHwnd() const { return m_hWnd; }
  // SendMessage to the markup window when it exists; 1 without one.
  LRESULT SendMsg(UINT message, WPARAM w, LPARAM l);
  // The number of selected markup entities.
  int GetSelectedCount(int value);
  // Makes the markups follow the page (index from 0).
  int SetPage(int pageIndex);
  // Hands a copy of the engine's 136-byte 3D view record to the markups.
  int Set3DView(const void* record);

 protected:
  HWND m_hWnd;
};

// The markup control of a view document in markup mode.
class CNyxMarkupControl : public CMarkupControl {
 public:
  using CMarkupControl::CMarkupControl;
  // The document closes: tell the control, mark it closed, destroy its window.
  void Close();
  BOOL IsClosed() const { return m_bClosed; }

 private:
  BOOL m_bClosed = FALSE;
};
