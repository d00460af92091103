// Markup names asked of the parent window, which writes it into a CString.
#include <afx.h>

#include "control.h"

namespace notelib {

std::string Control::MarkupName(int index) {
  CString name;
  if (index < 0) return {};
  // The parent writes the name in place; its answer carries nothing.
  Ask(MRK_CTLN_GETMARKUPNAME, WPARAM(index), reinterpret_cast<LPARAM>(&name));
  return std::string(static_cast<LPCSTR>(name));
}

}  // namespace notelib
