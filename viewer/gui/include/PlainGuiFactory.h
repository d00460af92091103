// The GUI factory of hosts without a toolbar kit (the embeddable controls):
// no GUI managers, toolbars or menu bars, and plain tree panels.
#pragma once

#include <new>

#include <NyxGuiFactory.h>
#include <nyxtree.h>
#include <treecontainers.h>

class CPlainGuiFactory : public INyxGuiFactory {
 public:
  INyxGuiManager* CreateGuiManager(CFrameWnd*) override { return nullptr; }
  INyxToolBar* CreateToolBar(CWnd*, DWORD, UINT, LPCSTR) override { return nullptr; }
  INyxMenuBar* CreateMenuBar(CWnd*, DWORD, UINT, LPCSTR) override { return nullptr; }
  // A tree panel of the tree library; null when it cannot be made.
  INyxTree* CreateTree(int mode) override { return new (std::nothrow) CNyxTree(static_cast<TREEMODE>(mode)); }
  void DestroyToolBar(INyxToolBar*) override {}
  void ReleaseMenuBar(INyxMenuBar*) override {}
  void ReleaseGuiManager() override {}
};
