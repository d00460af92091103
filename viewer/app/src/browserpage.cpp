// Pages of this machine handed to the browser (the on-line help).
#include <barext.h>

BOOL NyxOpenPageInBrowser(LPCSTR path) {
  return CPanURLLinkButton::GotoURL(CPanURLLinkButton::FileURL(path).c_str(), SW_SHOW);
}

void NyxSetBrowserProgram(LPCSTR program) { CPanURLLinkButton::SetBrowserProgram(program); }
