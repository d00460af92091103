// The string table entries the shell uses.
#include <afxrescode.h>
#include <afxwin.h>

#include <mutex>

void RegisterNyxResources() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Document strings of the view template; the other templates have none.
    AfxRegisterString(8, "\nSorvano\nSorvano Document\nAll files (*.*)\n.*\nSorvano.Document\nSorvano Document");
    AfxRegisterString(20, "Sorvano");
    // The menus of the document kinds (plain forms); the thumbnail browser
    // also has accelerators.
    for (UINT id : {8u, 277u, 19u, 160u, 178u, 329u})
      AfxRegisterMenu(id, {{"MS_POPUP_FILE", {{"ID_FILE_OPEN", ID_FILE_OPEN},
                                              {"ID_FILE_CLOSE", ID_FILE_CLOSE},
                                              {"", 0, MF_SEPARATOR},
                                              {"ID_FILE_MRU_FILE1", ID_FILE_MRU_FILE1},
                                              {"", 0, MF_SEPARATOR},
                                              {"ID_APP_EXIT", ID_APP_EXIT}}}});
    AfxRegisterAccelerators(329, {{FVIRTKEY | FCONTROL, 'O', ID_FILE_OPEN}});
  });
}
