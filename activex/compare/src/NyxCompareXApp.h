// The compare control library's module object: the application the shared
// viewer code asks for printer settings, popup menus and tree panels, and
// its GUI factory.
#pragma once

#include <afxctl.h>
#include <afxdlgs.h>

#include <IPanApp.h>
#include <PlainGuiFactory.h>

#include <memory>
#include <string>

#include "NyxCompareXIds.h"

class CPrintUtils;

namespace nyxcomparex {
// The GUI factory of the control: no toolbar kit, plain tree panels.
using CNyxGuiFactory = ::CPlainGuiFactory;
}  // namespace nyxcomparex

class CNyxcompareXApp : public COleControlModule, public IPanApp {
 public:
  CNyxcompareXApp();
  ~CNyxcompareXApp() override;
  BOOL InitInstance() override;
  int ExitInstance() override { return COleControlModule::ExitInstance(); }

  // The profile every setting of the library goes to.
  LPCSTR ProfileName() const { return m_pszProfileName ? m_pszProfileName : "nyxx.ini"; }

  // IPanApp
  int IsPrintRestricted() override { return 0; }
  int GetPrinterOrientation(tagPDA* pd) override;
  void SetPrinterFromDialog(tagPDA* pd) override;
  int SetPrinterNumCopies(CPrintDialog* dlg, int copies) override;
  int IsFeatureDisabled(LPCSTR) override { return 0; }
  void GetOpenDocumentPaths(CStringList&) override {}
  void SetScriptHold(BYTE) override {}
  BOOL SetSystemTray(BOOL, BOOL) override { return FALSE; }
  int TrackPopupMenu(HMENU menu, int x, int y, CWnd* owner) override;
  int SetMainMenuHandle(HMENU) override { return 0; }
  HMENU GetMainMenuHandle() override { return nullptr; }
  INyxGuiFactory* GetGuiFactory() override { return &m_guiFactory; }
  CNYXMapi* GetMailer() override { return nullptr; }
  BOOL IsCommandEnabled(UINT) override { return TRUE; }

 private:
  CPrintUtils* Printer();
  std::unique_ptr<CPrintUtils> m_pPrintUtils;
  nyxcomparex::CNyxGuiFactory m_guiFactory;
};

CNyxcompareXApp& NyxCompareXApp();

// The registered library path of the control (InprocServer32); false when
// it cannot be read.
bool NyxCompareXRegisteredPath(std::string* path);
