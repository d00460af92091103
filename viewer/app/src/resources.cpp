// The resources of the shell: the document template strings, and the
// viewer's menus, accelerators, command keys and toolbar pictures.
#include <NyxMenus.h>
#include <NyxToolbarImages.h>
#include <afxrescode.h>
#include <afxwin.h>

#include <mutex>

void RegisterNyxResources() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Document strings of the view template; the other templates have none.
    AfxRegisterString(8, "\nSorvano\nSorvano Document\nAll files (*.*)\n.*\nSorvano.Document\nSorvano Document");
    AfxRegisterString(20, "Sorvano");
    NyxRegisterMenus();
    NyxRegisterBitmaps();
  });
}
