// The application as the print pages see it in tests: the printer it
// adopts, copies it is handed, locked switches and a locked print setup.
// A test sets g_testPanApp for GetPanApp to answer with it.
#pragma once

#include <IPanApp.h>
#include <afxdlgs.h>

#include <string>

extern IPanApp* g_testPanApp;

class TestPanApp : public IPanApp {
 public:
  TestPanApp() { g_testPanApp = this; }
  ~TestPanApp() { g_testPanApp = nullptr; }
  int IsPrintRestricted() override { return 0; }
  int GetPrinterOrientation(tagPDA*) override { return 1; }
  void SetPrinterFromDialog(tagPDA* pd) override { adopted = pd ? pd->hDevMode : nullptr; }
  int SetPrinterNumCopies(CPrintDialog*, int n) override { return copies = n, 1; }
  int IsFeatureDisabled(LPCSTR name) override { return locked == name ? 2 : 0; }
  void GetOpenDocumentPaths(CStringList&) override {}
  void SetScriptHold(BYTE) override {}
  BOOL SetSystemTray(BOOL, BOOL) override { return FALSE; }
  int TrackPopupMenu(HMENU, int, int, CWnd*) override { return 0; }
  int SetMainMenuHandle(HMENU) override { return 0; }
  HMENU GetMainMenuHandle() override { return nullptr; }
  INyxGuiFactory* GetGuiFactory() override { return nullptr; }
  CNYXMapi* GetMailer() override { return nullptr; }
  BOOL IsCommandEnabled(UINT) override { return TRUE; }
  BOOL IsPrintSetupLocked() override { return setupLocked; }
  HGLOBAL adopted = nullptr;
  int copies = 0;
  std::string locked;
  BOOL setupLocked = FALSE;
};
