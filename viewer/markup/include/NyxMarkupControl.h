// The markup control of a view document in markup mode.
#pragma once

#include <MarkupControl.h>

class CNyxMarkupControl : public CMarkupControl {
 public:
  using CMarkupControl::CMarkupControl;
  // The document closes: tell the control, mark it closed, destroy its window.
  void Close();
  BOOL IsClosed() const { return m_bClosed; }
};
