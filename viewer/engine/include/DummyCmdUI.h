// The enable query of an update handler: a command state whose Enable
// keeps the answer and touches no menu or button.
#pragma once

#include <afxwin.h>

class CDummyCmdUI : public CCmdUI {
 public:
  CDummyCmdUI() { m_nID = 0; }
  void Enable(BOOL on = TRUE) override { m_bResult = on; }
  void SetCheck(int) override {}
  void SetRadio(BOOL = TRUE) override {}
  void SetText(LPCSTR) override {}
  BOOL m_bResult = TRUE;
};
