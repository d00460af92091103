// The GUI factory: what the application and its frames ask of the toolkit
// side of the user interface (menu bar, GUI manager, tree panels).
#pragma once

#include <afxwin.h>

class INyxTree;

// The docking menu bar of a frame.
class INyxMenuBar {
 public:
  virtual ~INyxMenuBar() = default;
  virtual BOOL CreateFromMenu(HMENU menu, BOOL isDefault, BOOL forceUpdate) = 0;
  virtual HMENU GetMenu() const = 0;
  virtual void EnableDocking(DWORD alignment) = 0;
  virtual void DockToFrame() = 0;
};

// The process's GUI manager, bound to the main frame.
class INyxGuiManager {
 public:
  virtual ~INyxGuiManager() = default;
  // Non-zero when the toolkit's saved bar and docking state was loaded.
  virtual BOOL LoadState(CFrameWnd* frame, int reserved) = 0;
  virtual int TrackPopupMenu(HMENU menu, int x, int y, CWnd* owner) = 0;
  virtual void ClosePopupMenu() = 0;
  // "2000", "2003", "XP" or "2005" select that look (1); other names 0.
  virtual int SetVisualLook(LPCSTR look) = 0;
  // Large icons for 1 to 3, small ones otherwise; 1.
  virtual int SetLargeIcons(int value) = 0;
  virtual int CreateCustomizeDialog() = 0;
};

class INyxGuiFactory {
 public:
  virtual ~INyxGuiFactory() = default;
  // The process's GUI manager after binding it to the frame; null on failure.
  virtual INyxGuiManager* CreateGuiManager(CFrameWnd* frame) = 0;
  virtual INyxMenuBar* CreateMenuBar(CFrameWnd* frame, int reserved1, int reserved2, LPCSTR title) = 0;
  virtual INyxTree* CreateTree(int mode) = 0;
  virtual void ReleaseMenuBar(INyxMenuBar* bar) = 0;
  virtual void ReleaseGuiManager() = 0;
};

// The desktop viewer's factory on the docking toolkit. So far it makes the
// GUI manager (looks and icon size; no saved workspace yet); menu bars and
// tree panels come with the toolbars and the tree library.
class CNyxBcgGuiFactory : public INyxGuiFactory {
 public:
  CNyxBcgGuiFactory();
  ~CNyxBcgGuiFactory() override;
  INyxGuiManager* CreateGuiManager(CFrameWnd* frame) override;
  INyxMenuBar* CreateMenuBar(CFrameWnd* frame, int reserved1, int reserved2, LPCSTR title) override;
  INyxTree* CreateTree(int mode) override;
  void ReleaseMenuBar(INyxMenuBar* bar) override;
  void ReleaseGuiManager() override;

 private:
  INyxGuiManager* m_pManager = nullptr;
};
