// The GUI factory: toolbars, menu bars, tree panels and the GUI manager
// (saved bar state, popups, looks, icon size, customisation) as the viewer
// asks for them, whatever docking toolkit lies below.
#pragma once

#include <afxwin.h>

class INyxTree;
class CObList;

// A docking toolbar of buttons, combo boxes and drop-down menu buttons.
class INyxToolBar {
 public:
  // Image resource kinds of set-image-resource and load-images.
  enum { kCold = 0, kRegular = 1, kDisabled = 2, kLargeCold = 3, kLargeRegular = 4, kLargeDisabled = 5, kMenu = 6,
         kMenuDisabled = 7, kImageKinds = 8 };

  virtual BOOL LoadToolBar(UINT resource) = 0;
  virtual BOOL LoadState(LPCSTR profile, int index, UINT id) = 0;
  // Stores one kind's resource and reloads the stored set; 0 (nothing
  // loaded) when the kind needs a regular (or large regular) resource first.
  virtual BOOL SetImageResource(int kind, UINT resource) = 0;
  virtual BOOL LoadImages(const UINT resources[kImageKinds]) = 0;
  // 0xF000 every side, 0x1000 the left side only.
  virtual void EnableDocking(DWORD sides) = 0;
  // Non-zero docks the bar into its parent frame; 0 undocks it.
  virtual void Dock(BOOL dock) = 0;
  virtual void Show(int show) = 0;
  virtual BOOL IsVisible() const = 0;
  virtual void AdjustLayout() = 0;
  // index -1: at the end. The button's index; -1 (nothing added) for a user button.
  virtual int InsertButton(UINT id, int image, LPCSTR text, BOOL user, int index) = 0;
  // A combo button whose control is made from the named class (none: the
  // toolkit's own combo).
  virtual int InsertComboButton(UINT id, int image, DWORD style, int width, LPCSTR className, int index) = 0;
  virtual int InsertMenuButton(UINT id, int image, HMENU popup, LPCSTR text, BOOL user, int index) = 0;
  virtual int InsertSeparator(int index) = 0;
  virtual const CObList& GetAllButtons() const = 0;
  virtual BOOL RemoveButtonAt(int index) = 0;
  // The removed button's index; the negative index past the end when absent.
  virtual int RemoveCommandButton(UINT id) = 0;
  virtual int RemoveAllButtons() = 0;
  // Combo operations on the first button of the command; nothing (0, -1,
  // null) when that button is not a combo.
  virtual CComboBox* GetComboBox(UINT id) = 0;
  virtual int AddComboItem(UINT id, LPCSTR text, DWORD_PTR data) = 0;
  virtual int SelectComboItem(UINT id, int index) = 0;
  virtual int GetComboSelection(UINT id) = 0;
  virtual void RemoveAllComboItems(UINT id) = 0;
  virtual LPCSTR GetComboText(UINT id) = 0;
  virtual int FindComboItem(UINT id, LPCSTR text) = 0;
  virtual void SetComboText(UINT id, LPCSTR text) = 0;
  // Global to every toolbar.
  virtual void SetLargeImageRatio(double ratio) = 0;
  virtual void SetSizes(int buttonWidth, int buttonHeight, int imageWidth, int imageHeight) = 0;
  virtual DWORD GetBarStyle() const = 0;
  virtual void SetBarStyle(DWORD style) = 0;
  // Redraws the first button of the command; the negative index when absent.
  virtual int UpdateButton(UINT id) = 0;
  virtual ~INyxToolBar() = default;
  virtual CObject* GetButton(int index) const = 0;
  // Every button of the command runs the command by default and shows its
  // image; the number of buttons.
  virtual int SetMenuButtonDefault(UINT id, UINT command) = 0;
  virtual BOOL Create(CWnd* parent, DWORD style, UINT id, LPCSTR title) = 0;
  // The toolkit's window of the bar (null before creation).
  virtual CWnd* GetWnd() = 0;
};

// The docking menu bar of a frame.
class INyxMenuBar {
 public:
  // Rebuilds the bar from a menu.
  virtual BOOL CreateFromMenu(HMENU menu, BOOL isDefault, BOOL forceUpdate) = 0;
  virtual HMENU GetMenu() const = 0;
  virtual void EnableDocking(DWORD alignment) = 0;
  virtual void Show(int show) = 0;
  virtual void DockToFrame() = 0;
  virtual int InsertCommand(UINT id, LPCSTR text, int index) = 0;
  virtual int InsertSeparator(int index) = 0;
  virtual int InsertPopup(HMENU popup, LPCSTR text, int index) = 0;
  virtual ~INyxMenuBar() = default;
  // style 0: child, visible, gripper, top, hidden in place; id 0: 59398.
  virtual BOOL Create(CWnd* parent, DWORD style, UINT id, LPCSTR title) = 0;
};

// The process's GUI manager, bound to the main frame.
class INyxGuiManager {
 public:
  // Where the toolkit keeps its saved state below its registry key; null
  // without a workspace.
  virtual LPCSTR SetRegistryBase(LPCSTR base) = 0;
  // Non-zero when the saved bar and docking state of a toolkit frame was
  // restored.
  virtual BOOL LoadState(CFrameWnd* frame, int reserved) = 0;
  // Shows a popup whose command goes to the owner; the popup is destroyed
  // after use. 0 when it could not be shown.
  virtual int TrackPopupMenu(HMENU menu, int x, int y, CWnd* owner) = 0;
  virtual void ClosePopupMenu() = 0;
  // "2000", "2003", "XP" or "2005" select that look (1); other names 0.
  virtual int SetVisualLook(LPCSTR look) = 0;
  virtual int SetActiveSkin(int skin) = 0;
  // Large icons for 1 to 3, small ones otherwise; 1.
  virtual int SetLargeIcons(int value) = 0;
  virtual int SetUserCategory(LPCSTR name) = 0;
  // Adds a button to the customisation catalogue: image < 0 a combo button,
  // a popup a menu button, else a plain button.
  virtual int AddCommand(LPCSTR category, UINT id, int image, LPCSTR text, HMENU popup, int position) = 0;
  virtual int AddMenuCommands(HMENU menu, BOOL popup, LPCSTR category, LPCSTR menuPath) = 0;
  // Opens the customisation dialog; 0 when it could not be opened.
  virtual int CreateCustomizeDialog() = 0;
  virtual ~INyxGuiManager() = default;
};

class INyxGuiFactory {
 public:
  // The process's GUI manager bound to the frame; null on failure.
  virtual INyxGuiManager* CreateGuiManager(CFrameWnd* frame) = 0;
  virtual INyxToolBar* CreateToolBar(CWnd* parent, DWORD style, UINT id, LPCSTR title) = 0;
  virtual INyxMenuBar* CreateMenuBar(CWnd* parent, DWORD style, UINT id, LPCSTR title) = 0;
  virtual INyxTree* CreateTree(int mode) = 0;
  virtual void DestroyToolBar(INyxToolBar* bar) = 0;
  virtual void ReleaseMenuBar(INyxMenuBar* bar) = 0;
  virtual void ReleaseGuiManager() = 0;
  virtual ~INyxGuiFactory() = default;
};

// The desktop viewer's factory on the docking toolkit. It has no data of its
// own; the one GUI manager of the process lives from the first
// CreateGuiManager to ReleaseGuiManager.
class CNyxBcgGuiFactory : public INyxGuiFactory {
 public:
  CNyxBcgGuiFactory();
  ~CNyxBcgGuiFactory() override;
  INyxGuiManager* CreateGuiManager(CFrameWnd* frame) override;
  INyxToolBar* CreateToolBar(CWnd* parent, DWORD style, UINT id, LPCSTR title) override;
  INyxMenuBar* CreateMenuBar(CWnd* parent, DWORD style, UINT id, LPCSTR title) override;
  INyxTree* CreateTree(int mode) override;
  void DestroyToolBar(INyxToolBar* bar) override;
  void ReleaseMenuBar(INyxMenuBar* bar) override;
  void ReleaseGuiManager() override;
};
