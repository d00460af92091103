// The GUI factory on the docking toolkit: toolbars, menu bars, tree panels
// and the process's GUI manager (workspace state, popups, looks, icon size,
// customisation catalogue).
#include <NyxCombos.h>
#include <NyxGuiFactory.h>
#include <bcgp.h>
#include <treecontainers.h>

#include <algorithm>
#include <cstring>
#include <vector>

// A toolbar combo button whose control is made from a class named at run
// time (the toolbar combo classes of the program).
class CNyxBcgTbComboButton : public CBCGPToolbarComboBoxButton {
  DECLARE_SERIAL(CNyxBcgTbComboButton)
 public:
  CNyxBcgTbComboButton() = default;
  CNyxBcgTbComboButton(UINT id, int image, DWORD style, int width, LPCSTR className)
      : CBCGPToolbarComboBoxButton(id, image, style, width), m_strClass(className) {}
  // The class name must travel with each copy, because toolbars keep copies of the buttons given
  // to them. A copy without it would get the plain combo box in CreateCombo.
  void CopyFrom(const CBCGPToolbarButton& src) override {
    if (auto* s = DYNAMIC_DOWNCAST(CNyxBcgTbComboButton, const_cast<CBCGPToolbarButton*>(&src)))
      m_strClass = s->m_strClass;
    CBCGPToolbarComboBoxButton::CopyFrom(src);
  }
  CComboBox* CreateCombo(CWnd* parent, const CRect& rect) override {
    if (m_strClass.IsEmpty()) return CBCGPToolbarComboBoxButton::CreateCombo(parent, rect);
    // FromName finds only classes with a registered runtime record, and CreateObject only works
    // for those declared for dynamic creation. Either failure leaves the object null.
    const CRuntimeClass* cls = CRuntimeClass::FromName(m_strClass);
    CObject* object = cls ? cls->CreateObject() : nullptr;
    auto* combo = object ? DYNAMIC_DOWNCAST(CComboBox, object) : nullptr;
    if (!combo || !combo->Create(m_dwStyle, rect, parent, m_nID)) {
      // Covers an unknown class, an object that is not a combo box and a window that could not be
      // created. Deleting through CObject works for each of them, null included.
      delete object;
      return nullptr;
    }
    // A combo that starts with entries of its own (faces, sizes) gives them
    // to a button that has none yet.
    if (auto* local = DYNAMIC_DOWNCAST(CLocalComboBox, combo)) {
      // Must follow Create, since the entries go into the list of a live window.
      local->FillDefaults();
      if (m_lstItems.IsEmpty())
        for (int i = 0; i < combo->GetCount(); ++i) {
          CString text;
          combo->GetLBText(i, text);
          m_lstItems.AddTail(text);
          // Texts and data are two parallel lists, so each text needs exactly one data value at
          // the same position. For the size entry "12" the data is 12.
          m_lstItemData.AddTail(combo->GetItemData(i));
        }
    }
    return combo;
  }
  CString m_strClass;
};

IMPLEMENT_SERIAL(CNyxBcgTbComboButton, CBCGPToolbarComboBoxButton, 1)

namespace {

// Saved state of the toolkit frames only (an OLE in-place frame would count
// too; the viewer has none).
bool IsToolkitFrame(CWnd* w) {
  return w && (w->IsKindOf(RUNTIME_CLASS(CBCGPMDIFrameWnd)) || w->IsKindOf(RUNTIME_CLASS(CBCGPFrameWnd)));
}

class CNyxBcgGuiManager : public INyxGuiManager {
 public:
  ~CNyxBcgGuiManager() override {
    delete m_pCustomize;
    delete m_pWorkspace;
  }

  // Can run again on the same manager, as CreateGuiManager reuses it. Each run drops the old
  // customisation catalogue and workspace, so commands, categories and the registry base have to
  // be set again afterwards.
  BOOL Init(CFrameWnd* frame) {
    m_pFrame = frame;
    delete m_pCustomize;
    m_pCustomize = new CBCGPToolbarCustomize(frame, FALSE, BCGCUSTOMIZE_NOHELP | BCGCUSTOMIZE_MENUAMPERS);
    delete m_pWorkspace;
    m_pWorkspace = new CBCGPWorkspace;
    // Keeps LoadState from moving or resizing the frame to a saved placement.
    m_pWorkspace->EnableLoadWindowPlacement(FALSE);
    BOOL menus = m_pWorkspace->InitContextMenuManager();
    return m_pCustomize && m_pWorkspace && menus;
  }

  LPCSTR SetRegistryBase(LPCSTR base) override { return m_pWorkspace ? m_pWorkspace->SetRegistryBase(base) : nullptr; }

  // The int argument is ignored. A null frame or one of another class gives FALSE before the
  // workspace is asked.
  BOOL LoadState(CFrameWnd* frame, int) override {
    if (!m_pWorkspace || !IsToolkitFrame(frame)) return FALSE;
    return m_pWorkspace->LoadState(frame);
  }

  int TrackPopupMenu(HMENU menu, int x, int y, CWnd* owner) override {
    CBCGPContextMenuManager* menus = m_pWorkspace ? m_pWorkspace->GetContextMenuManager() : nullptr;
    if (!menus || !menu) return 0;
    return menus->ShowPopupMenu(menu, x, y, owner, TRUE, TRUE, FALSE);
  }

  void ClosePopupMenu() override {
    // The window is checked as well as the object, since a message needs a live window.
    // SendMessage returns only after the popup has handled the close.
    if (CBCGPPopupMenu* active = CBCGPPopupMenu::GetActiveMenu(); active && active->GetSafeHwnd())
      active->SendMessage(WM_CLOSE);
  }

  // Names are compared exactly. An unknown or null name returns 0 and leaves the current look as
  // it is.
  int SetVisualLook(LPCSTR look) override {
    if (!look) return 0;
    if (strcmp(look, "2000") == 0) CBCGPVisualManager::GetInstance()->SetLook2000(TRUE);
    else if (strcmp(look, "2003") == 0) CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManagerLook2003));
    else if (strcmp(look, "XP") == 0) CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManagerLookXP));
    else if (strcmp(look, "2005") == 0) CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManagerLook2005));
    else return 0;
    // The instance is fetched after the choice, because SetDefaultManager replaces the manager and
    // the setting has to reach the new one.
    CBCGPVisualManager::GetInstance()->SetShadowHighlightedImage(FALSE);
    return 1;
  }

  int SetActiveSkin(int skin) override {
    if (!m_pWorkspace) return 0;
    // The skin manager has to be set up before GetSkinManager can return it.
    m_pWorkspace->InitSkinManager();
    CBCGPSkinManager* skins = m_pWorkspace->GetSkinManager();
    return skins && skins->SetActiveSkin(skin);
  }

  int SetLargeIcons(int value) override {
    // Values 1 to 3 switch large icons on; 0, 4 or a negative value switches them off. The setting
    // is static, so it applies to the toolkit's toolbars in general and not to one bar.
    CBCGPToolBar::SetLargeIcons(value >= 1 && value <= 3);
    return 1;
  }

  int SetUserCategory(LPCSTR name) override { return m_pCustomize ? m_pCustomize->SetUserCategory(name) : 0; }

  // The image decides first: a negative one gives a combo box entry, even if a popup was passed.
  // Otherwise a popup gives a menu button, and no popup gives a plain button.
  int AddCommand(LPCSTR category, UINT id, int image, LPCSTR text, HMENU popup, int position) override {
    if (!m_pCustomize) return 0;
    if (image < 0) {
      m_pCustomize->AddButton(category, CBCGPToolbarMenuButton(id, nullptr, -1, text), position);
      // ReplaceButton looks for an entry with this id, so the menu button has to be added first to
      // give it something to replace.
      m_pCustomize->ReplaceButton(id, CBCGPToolbarComboBoxButton(id, -1, CBS_DROPDOWNLIST, 100));
    } else if (popup) {
      m_pCustomize->AddButton(category, CBCGPToolbarMenuButton(id, popup, image, text), position);
    } else {
      m_pCustomize->AddButton(category, CBCGPToolbarButton(id, image, text), position);
    }
    return 1;
  }

  int AddMenuCommands(HMENU menu, BOOL popup, LPCSTR category, LPCSTR menuPath) override {
    if (!m_pCustomize || !menu) return 0;
    // FromHandle gives a temporary wrapper that does not own the menu, so the handle remains the
    // caller's.
    m_pCustomize->AddMenuCommands(CMenu::FromHandle(menu), popup, category, menuPath);
    return 1;
  }

  // The dialog takes the prepared catalogue (it deletes itself when it
  // closes); a fresh one waits for the next time.
  int CreateCustomizeDialog() override {
    if (!m_pCustomize) return 0;
    CBCGPToolbarCustomize* dialog = m_pCustomize;
    // Cleared before Create so that the manager no longer counts the dialog as its own while the
    // dialog is opening.
    m_pCustomize = nullptr;
    BOOL opened = dialog->Create();
    if (!opened) delete dialog;
    // The new catalogue starts without the categories and commands added so far. They have to be
    // added again before the next opening, also after a failed one.
    m_pCustomize = new CBCGPToolbarCustomize(m_pFrame, FALSE, BCGCUSTOMIZE_NOHELP | BCGCUSTOMIZE_MENUAMPERS);
    return opened ? 1 : 0;
  }

 private:
  // Not owned. It is kept as the parent for the next customisation dialog, so the frame has to
  // outlive its use here.
  CFrameWnd* m_pFrame = nullptr;
  CBCGPToolbarCustomize* m_pCustomize = nullptr;
  CBCGPWorkspace* m_pWorkspace = nullptr;
};

// One manager is shared by the whole process. The first CreateGuiManager makes it and
// ReleaseGuiManager deletes it, so destroying any factory ends it for the others too.
CNyxBcgGuiManager* g_pManager = nullptr;

// The dock sides of a bar's parent frame.
void DockIntoParent(CBCGPBaseControlBar& bar) {
  CBCGPDockManager* manager = BCGPGetDockManager(bar.GetParent());
  if (!manager) return;
  // Reads the sides set by EnableDocking, so that call should come first. With no sides set the
  // bar goes to the top. Otherwise the first allowed side wins in the order top, left, bottom,
  // right: a bar allowed left and bottom docks left.
  DWORD sides = bar.GetEnabledAlignment();
  UINT side = (sides & CBRS_ALIGN_TOP) || !sides  ? AFX_IDW_DOCKBAR_TOP
              : sides & CBRS_ALIGN_LEFT           ? AFX_IDW_DOCKBAR_LEFT
              : sides & CBRS_ALIGN_BOTTOM         ? AFX_IDW_DOCKBAR_BOTTOM
                                                  : AFX_IDW_DOCKBAR_RIGHT;
  manager->DockControlBar(&bar, side, nullptr);
}

class CNyxBcgToolBar : public INyxToolBar {
 public:
  ~CNyxBcgToolBar() override {
    // The vector only refers to buttons that the toolbar owns, so clearing it deletes none of
    // them.
    m_combos.clear();
    if (m_bar.GetSafeHwnd()) m_bar.DestroyWindow();
  }

  // A bar whose Create returned FALSE has no window. GetWnd then gives null, and Dock, Show and
  // AdjustLayout do nothing.
  BOOL Create(CWnd* parent, DWORD style, UINT id, LPCSTR title) override {
    if (!parent || !parent->GetSafeHwnd()) return FALSE;
    if (!m_bar.CreateEx(parent, TBSTYLE_FLAT, style, CRect(1, 1, 1, 1), id)) return FALSE;
    m_bar.SetWindowText(title ? title : "");
    return TRUE;
  }
  CWnd* GetWnd() override { return m_bar.GetSafeHwnd() ? &m_bar : nullptr; }

  BOOL LoadToolBar(UINT resource) override { return m_bar.LoadToolBar(resource); }
  BOOL LoadState(LPCSTR profile, int index, UINT id) override { return m_bar.LoadState(profile, index, id); }

  BOOL SetImageResource(int kind, UINT resource) override {
    // A kind out of range is treated as kCold, and so also needs the regular image to be set
    // first.
    if (kind < 0 || kind >= kImageKinds) kind = kCold;
    bool needsRegular = kind == kCold || kind == kDisabled || kind == kMenu || kind == kMenuDisabled;
    bool needsLarge = kind == kLargeCold || kind == kLargeDisabled;
    // The variants depend on their base image: cold, disabled and menu images need kRegular, the
    // large ones kLargeRegular. A refusal changes nothing.
    if ((needsRegular && !m_images[kRegular]) || (needsLarge && !m_images[kLargeRegular])) return FALSE;
    m_images[kind] = resource;
    return ReloadImages();
  }
  BOOL LoadImages(const UINT resources[kImageKinds]) override {
    // Replaces the whole set at once, without the order check of SetImageResource. A null array
    // clears each slot to 0.
    for (int i = 0; i < kImageKinds; ++i) m_images[i] = resources ? resources[i] : 0;
    return ReloadImages();
  }

  void EnableDocking(DWORD sides) override { m_bar.EnableDocking(sides); }
  void Dock(BOOL dock) override {
    if (!m_bar.GetSafeHwnd()) return;
    if (dock) DockIntoParent(m_bar);
    else m_bar.UndockControlBar();
  }
  void Show(int show) override {
    if (!m_bar.GetSafeHwnd()) return;
    m_bar.EnableCustomizeButton(TRUE, 0, "", FALSE);
    m_bar.ShowControlBar(show != 0, TRUE, TRUE);
    CBCGPToolBar::EnableQuickCustomization(TRUE);
  }
  BOOL IsVisible() const override { return m_bar.GetSafeHwnd() && m_bar.IsVisible(); }
  void AdjustLayout() override {
    if (!m_bar.GetSafeHwnd()) return;
    // The buttons are arranged first, since the docking layout depends on the size the bar ends up
    // with.
    m_bar.AdjustLayout();
    m_bar.AdjustDockingLayout();
  }

  int InsertButton(UINT id, int image, LPCSTR text, BOOL user, int index) override {
    // A request for a user button inserts nothing and returns -1; InsertMenuButton does the same.
    if (user) return -1;
    return m_bar.InsertButton(CBCGPToolbarButton(id, image, text), index);
  }
  int InsertComboButton(UINT id, int image, DWORD style, int width, LPCSTR className, int index) override {
    if (!className || !*className) return m_bar.InsertButton(CBCGPToolbarComboBoxButton(id, image, style, width), index);
    int at = m_bar.InsertButton(CNyxBcgTbComboButton(id, image, style, width, className), index);
    // The button passed to InsertButton is a temporary of which the bar keeps a copy, so the
    // pointer to record is fetched back by index. Nothing is recorded if the insertion failed.
    if (CBCGPToolbarButton* made = at >= 0 ? m_bar.GetButton(at) : nullptr) m_combos.push_back(made);
    return at;
  }
  int InsertMenuButton(UINT id, int image, HMENU popup, LPCSTR text, BOOL user, int index) override {
    if (user) return -1;
    return m_bar.InsertButton(CBCGPToolbarMenuButton(id, popup, image, text), index);
  }
  int InsertSeparator(int index) override { return m_bar.InsertSeparator(index); }
  const CObList& GetAllButtons() const override { return m_bar.GetAllButtons(); }
  CObject* GetButton(int index) const override { return m_bar.GetButton(index); }

  BOOL RemoveButtonAt(int index) override {
    // Has to come before the removal: afterwards the button is gone and the index may refer to its
    // neighbour.
    Forget(m_bar.GetButton(index));
    return m_bar.RemoveButton(index);
  }
  // Removes only the first button with this id and returns the index it had, or -1 if there was
  // none or the removal failed.
  int RemoveCommandButton(UINT id) override {
    int index = m_bar.CommandToIndex(id);
    if (index < 0) return -1;
    return RemoveButtonAt(index) ? index : -1;
  }
  int RemoveAllButtons() override {
    m_combos.clear();
    m_bar.RemoveAllButtons();
    return 1;
  }

  CComboBox* GetComboBox(UINT id) override {
    CBCGPToolbarComboBoxButton* c = Combo(id);
    return c ? c->GetComboBox() : nullptr;
  }
  int AddComboItem(UINT id, LPCSTR text, DWORD_PTR data) override {
    CBCGPToolbarComboBoxButton* c = Combo(id);
    // The result is 1 or 0 for success, not the index of the new item. SelectComboItem answers in
    // the same way, while GetComboSelection and FindComboItem return an index or -1.
    return c && c->AddItem(text, data) >= 0;
  }
  int SelectComboItem(UINT id, int index) override {
    CBCGPToolbarComboBoxButton* c = Combo(id);
    return c && c->SelectItem(index, TRUE);
  }
  int GetComboSelection(UINT id) override {
    CBCGPToolbarComboBoxButton* c = Combo(id);
    return c ? c->GetCurSel() : -1;
  }
  void RemoveAllComboItems(UINT id) override {
    if (CBCGPToolbarComboBoxButton* c = Combo(id)) c->RemoveAllItems();
  }
  LPCSTR GetComboText(UINT id) override {
    CBCGPToolbarComboBoxButton* c = Combo(id);
    return c ? c->GetText() : nullptr;
  }
  int FindComboItem(UINT id, LPCSTR text) override {
    CBCGPToolbarComboBoxButton* c = Combo(id);
    return c ? c->FindItem(text) : -1;
  }
  void SetComboText(UINT id, LPCSTR text) override {
    if (CBCGPToolbarComboBoxButton* c = Combo(id)) c->SetText(text);
  }

  void SetLargeImageRatio(double ratio) override { CBCGPToolBar::SetLargeImageRatio(ratio); }
  void SetSizes(int buttonWidth, int buttonHeight, int imageWidth, int imageHeight) override {
    // Static calls, so the sizes are shared with the other toolbars, although the method is called
    // on one of them. The shared image list is given the same image size.
    CBCGPToolBar::SetSizes(CSize(buttonWidth, buttonHeight), CSize(imageWidth, imageHeight));
    CBCGPToolBar::GetImages()->SetImageSize(CSize(imageWidth, imageHeight));
  }
  DWORD GetBarStyle() const override { return m_bar.GetBarStyle(); }
  void SetBarStyle(DWORD style) override { m_bar.SetBarStyle(style); }

  int UpdateButton(UINT id) override {
    int index = m_bar.CommandToIndex(id);
    if (index >= 0) m_bar.UpdateButton(index);
    return index;
  }

  int SetMenuButtonDefault(UINT id, UINT command) override {
    int n = 0;
    // Visits each button with this id by searching on from the position after the last hit. With
    // matches at 2 and 5 the searches start at 0, 3 and 6, and the last returns -1. Buttons that
    // are not menu buttons are passed over and not counted.
    for (int i = m_bar.CommandToIndex(id); i >= 0; i = m_bar.CommandToIndex(id, i + 1))
      if (auto* b = DYNAMIC_DOWNCAST(CBCGPToolbarMenuButton, m_bar.GetButton(i))) {
        b->SetDefaultCommand(command);
        b->SetImage(CBCGPToolBar::GetCommandImage(command));
        m_bar.UpdateButton(i);
        ++n;
      }
    return n;
  }

 private:
  // Finds the first button with this id. The result is null if there is none or it is not a combo
  // button; buttons of CNyxBcgTbComboButton qualify through their base class. The combo methods
  // above rely on this null check.
  CBCGPToolbarComboBoxButton* Combo(UINT id) {
    int index = m_bar.CommandToIndex(id);
    return index >= 0 ? DYNAMIC_DOWNCAST(CBCGPToolbarComboBoxButton, m_bar.GetButton(index)) : nullptr;
  }
  // Compares pointers only and never follows them. A null pointer or a button that was not
  // recorded leaves the vector unchanged.
  void Forget(CObject* button) { m_combos.erase(std::remove(m_combos.begin(), m_combos.end(), button), m_combos.end()); }
  // The regular images go into the toolkit's shared list.
  BOOL ReloadImages() {
    return m_bar.LoadBitmap(m_images[kRegular], m_images[kCold], m_images[kMenu], FALSE, m_images[kDisabled],
                            m_images[kMenuDisabled]);
  }

  CBCGPToolBar m_bar;
  // Resource ids indexed by image kind, where 0 means not set.
  UINT m_images[kImageKinds] = {};
  std::vector<CObject*> m_combos;  // combo buttons of named classes made here
};

// The toolkit's menu bar painted with its items' texts.
class CNyxMenuBarWnd : public CBCGPMenuBar {
 protected:
  afx_msg void OnPaint() {
    // CPaintDC has to be created even if there is nothing to draw, because it marks the area as
    // painted; otherwise WM_PAINT would keep coming.
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, RGB(236, 233, 216));
    dc.SetBkMode(TRANSPARENT);
    for (POSITION p = m_Buttons.GetHeadPosition(); p;) {
      auto* b = static_cast<CBCGPToolbarButton*>(m_Buttons.GetNext(p));
      if (b->IsHidden() || b->IsSeparator()) continue;
      CRect r = b->Rect();
      CString text = b->m_strText;
      // Takes out the mnemonic marks, so "&File" is drawn as "File".
      text.Remove('&');
      dc.SetTextColor((b->m_nStyle & TBBS_DISABLED) ? RGB(160, 160, 160) : RGB(0, 0, 0));
      dc.DrawText(text, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    }
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CNyxMenuBarWnd, CBCGPMenuBar)
  ON_WM_PAINT()
END_MESSAGE_MAP()

// The docking menu bar of a frame: one button per item of its menu.
class CNyxBcgMenuBar : public INyxMenuBar {
 public:
  ~CNyxBcgMenuBar() override {
    // The frame keeps a pointer to its menu bar, so it is cleared before the window goes. The
    // comparison leaves the frame alone if it has since been given another bar.
    CWnd* parent = m_bar.GetSafeHwnd() ? m_bar.GetParent() : nullptr;
    if (auto* frame = dynamic_cast<CBCGPMDIFrameWnd*>(parent); frame && frame->GetMenuBar() == &m_bar)
      frame->SetMenuBar(nullptr);
    if (auto* frame = dynamic_cast<CBCGPFrameWnd*>(parent); frame && frame->GetMenuBar() == &m_bar)
      frame->SetMenuBar(nullptr);
    if (m_bar.GetSafeHwnd()) m_bar.DestroyWindow();
  }
  BOOL Create(CWnd* parent, DWORD style, UINT id, LPCSTR title) override {
    if (!parent || !parent->GetSafeHwnd()) return FALSE;
    // A style or id of 0 selects the default given here.
    if (!m_bar.Create(parent, style ? style : 0x50402808, id ? id : 59398)) return FALSE;
    if (title) m_bar.SetWindowText(title);
    // The two frame classes are not related by inheritance, so each is tried in turn. With any
    // other parent the bar exists but no frame knows of it.
    if (auto* f = dynamic_cast<CBCGPMDIFrameWnd*>(parent)) f->SetMenuBar(&m_bar);
    else if (auto* f2 = dynamic_cast<CBCGPFrameWnd*>(parent)) f2->SetMenuBar(&m_bar);
    return TRUE;
  }
  BOOL CreateFromMenu(HMENU menu, BOOL isDefault, BOOL forceUpdate) override {
    m_bar.CreateFromMenu(menu, isDefault, forceUpdate);
    Relayout();
    return TRUE;
  }
  HMENU GetMenu() const override { return m_bar.GetMenu(); }
  void EnableDocking(DWORD alignment) override { m_bar.EnableDocking(alignment); }
  void Show(int show) override {
    if (m_bar.GetSafeHwnd()) m_bar.ShowControlBar(show != 0, FALSE, TRUE);
  }
  void DockToFrame() override {
    if (m_bar.GetSafeHwnd()) DockIntoParent(m_bar);
  }
  int InsertCommand(UINT id, LPCSTR text, int index) override {
    CBCGPToolbarMenuButton b(id, nullptr, -1, text);
    // Set before InsertButton, which copies the button. With no image (-1), the text is what the
    // button has to show.
    b.m_bText = TRUE;
    int at = m_bar.InsertButton(b, index);
    Relayout();
    return at;
  }
  int InsertSeparator(int index) override {
    int at = m_bar.InsertSeparator(index);
    Relayout();
    return at;
  }
  int InsertPopup(HMENU popup, LPCSTR text, int index) override {
    // A popup has no command of its own, hence id 0.
    CBCGPToolbarMenuButton b(0, popup, -1, text);
    b.m_bText = TRUE;
    int at = m_bar.InsertButton(b, index);
    Relayout();
    return at;
  }

 private:
  // Called after each change of buttons, since the bar may need a different size and the frame has
  // to arrange its bars again. Does nothing while the bar has no window.
  void Relayout() {
    if (!m_bar.GetSafeHwnd()) return;
    if (CFrameWnd* frame = m_bar.GetParentFrame()) frame->RecalcLayout();
    m_bar.Invalidate();
  }
  CNyxMenuBarWnd m_bar;
};

}  // namespace

// Toolbar combo boxes sit in the middle of their buttons.
CNyxBcgGuiFactory::CNyxBcgGuiFactory() { CBCGPToolbarComboBoxButton::SetCenterVert(TRUE); }

CNyxBcgGuiFactory::~CNyxBcgGuiFactory() { ReleaseGuiManager(); }

INyxGuiManager* CNyxBcgGuiFactory::CreateGuiManager(CFrameWnd* frame) {
  if (!frame) return nullptr;
  if (!g_pManager) g_pManager = new CNyxBcgGuiManager;
  // If Init fails, the caller gets null but the manager stays in g_pManager, so a later call tries
  // again with the same object.
  if (!g_pManager->Init(frame)) return nullptr;
  return g_pManager;
}

// The caller owns the returned bar and gives it back through DestroyToolBar. On failure the
// half-made bar is deleted here and the result is null.
INyxToolBar* CNyxBcgGuiFactory::CreateToolBar(CWnd* parent, DWORD style, UINT id, LPCSTR title) {
  auto* bar = new CNyxBcgToolBar;
  if (!bar->Create(parent, style, id, title)) {
    delete bar;
    return nullptr;
  }
  return bar;
}

// Create refuses a null parent, so parent can be used below without another check. If the frame
// has no menu, the bar is returned without buttons.
INyxMenuBar* CNyxBcgGuiFactory::CreateMenuBar(CWnd* parent, DWORD style, UINT id, LPCSTR title) {
  auto* bar = new CNyxBcgMenuBar;
  if (!bar->Create(parent, style, id, title)) {
    delete bar;
    return nullptr;
  }
  // The bar shows the frame's menu.
  if (HMENU menu = ::GetMenu(parent->GetSafeHwnd())) bar->CreateFromMenu(menu, TRUE, TRUE);
  return bar;
}

// The mode is cast without a check, so it has to be a valid TREEMODE value.
INyxTree* CNyxBcgGuiFactory::CreateTree(int mode) { return new CBcgNyxTree2((TREEMODE)mode); }

void CNyxBcgGuiFactory::DestroyToolBar(INyxToolBar* bar) { delete bar; }

void CNyxBcgGuiFactory::ReleaseMenuBar(INyxMenuBar* bar) { delete bar; }

void CNyxBcgGuiFactory::ReleaseGuiManager() {
  delete g_pManager;
  // Cleared so that a second release does nothing and the next CreateGuiManager builds a new
  // manager.
  g_pManager = nullptr;
}
