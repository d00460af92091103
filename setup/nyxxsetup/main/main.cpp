// nyxxsetup: the control setup program. Without a screen, a person answers
// its dialogs on the command line: "--add CAD,PDF" ticks those categories in
// Add/Remove, "--remove-all" takes everything back; without either the main
// dialog is cancelled. "--folder DIR" names the folder of the control files.
#include <afxresponder.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "nyxxsetup.h"

using namespace nyxxsetup;

namespace {

std::string g_add, g_folder;
bool g_addGiven = false, g_removeAll = false;

INT_PTR Answer(CWnd* dialog) {
  if (auto* main = dynamic_cast<CNyxXSetupDlg*>(dialog)) {
    if (!g_folder.empty()) main->m_folder = g_folder + (g_folder.back() == '/' ? "" : "/");
    if (g_removeAll) main->RemoveAll();
    else if (g_addGiven) main->AddRemove();
    return main->GetModalResult() >= 0 ? main->GetModalResult() : IDCANCEL;
  }
  if (auto* select = dynamic_cast<CSelectDlg*>(dialog)) {
    std::stringstream names(g_add);
    for (int i = 0; i < kCategoryCount; ++i) select->CheckDlgButton(kCategories[i].checkId, BST_UNCHECKED);
    for (std::string name; std::getline(names, name, ',');)
      for (const Category& c : kCategories)
        if (strcasecmp(name.c_str(), c.name) == 0) select->CheckDlgButton(c.checkId, BST_CHECKED);
    select->UpdateData(TRUE);
    return IDOK;
  }
  return IDCANCEL;
}

class CNyxXSetupApp : public CWinApp {
 public:
  CNyxXSetupApp() : CWinApp("nyxxsetup") {}
  BOOL InitInstance() override {
    RegisterResources();
    AfxSetModalResponder(Answer);
    CNyxXSetupDlg dlg;
    dlg.DoModal();
    AfxSetModalResponder(nullptr);
    return FALSE;
  }
};

CNyxXSetupApp theApp;

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--add") && i + 1 < argc) {
      g_addGiven = true;
      g_add = argv[++i];
    } else if (!std::strcmp(argv[i], "--remove-all")) {
      g_removeAll = true;
    } else if (!std::strcmp(argv[i], "--folder") && i + 1 < argc) {
      g_folder = argv[++i];
    } else {
      std::fprintf(stderr, "usage: nyxxsetup [--add CAD,VG,RS,SM,PDF,DS,WP,MSO | --remove-all] [--folder DIR]\n");
      return 2;
    }
  }
  return AfxWinMain((HINSTANCE)::GetModuleHandleA(nullptr), nullptr, (LPSTR) "", SW_SHOWDEFAULT);
}
