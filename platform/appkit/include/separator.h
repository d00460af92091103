// A group heading: the static's text followed by an etched line to the
// control's right edge, in place of a group box.
#pragma once

#include <afxwin.h>

class AFX_EXT_CLASS CSeparator : public CStatic {
 public:
  CSeparator() = default;
  // Where the line starts (client x) after the last paint; -1 before.
  int GetLineStart() const { return m_nLineStart; }

 protected:
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

  int m_nLineStart = -1;
};
