// Markup names asked of the parent window, which answers in a CString.
#include <afx.h>

#include "control.h"

namespace notelib {

std::string Control::MarkupName(int index) {
  CString name;
  if (index < 0 || !Ask(MRK_CTLN_GETMARKUPNAME, WPARAM(index), reinterpret_cast<LPARAM>(&name))) return {};
  return std::string(static_cast<LPCSTR>(name));
}

}  // namespace notelib
