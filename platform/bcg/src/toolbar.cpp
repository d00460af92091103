// Toolbar buttons, toolbars, the menu bar, popup and context menus, and the
// customisation catalogue.
#include "pch.h"

#include <climits>
#include <functional>

// Keeps toolbar buttons as objects held in lists owned by their toolbar, popup or catalogue
// category, copying them by runtime class whenever one is added. Toolbars register themselves in
// one static list, through which a command id finds its buttons anywhere. A click travels from the
// button to the frame as WM_COMMAND, while menu buttons rebuild a Windows menu from their items
// and track it. Pictures sit in one shared set addressed by index. Popups and the customisation
// sheet delete themselves once their windows are gone, so both must be made with new.
IMPLEMENT_SERIAL(CBCGPToolbarButton, CObject, 1)
IMPLEMENT_SERIAL(CBCGPToolbarComboBoxButton, CBCGPToolbarButton, 1)
IMPLEMENT_SERIAL(CBCGPToolbarMenuButton, CBCGPToolbarButton, 1)
IMPLEMENT_DYNCREATE(CBCGPToolBar, CBCGPControlBar)
IMPLEMENT_DYNCREATE(CBCGPMenuBar, CBCGPToolBar)
IMPLEMENT_DYNAMIC(CBCGPPopupMenu, CWnd)
IMPLEMENT_DYNAMIC(CBCGPToolbarCustomize, CPropertySheet)

BOOL CBCGPToolbarComboBoxButton::m_bCenterVert = FALSE;
// The sizes are shared by all toolbars. A 23 x 22 button around a 16 x 15 image leaves 7 pixels
// each way for the face and its margin.
CSize CBCGPToolBar::m_sizeButton(23, 22);
CSize CBCGPToolBar::m_sizeImage(16, 15);
CSize CBCGPToolBar::m_sizeMenuButton(23, 22);
CSize CBCGPToolBar::m_sizeMenuImage(16, 15);
BOOL CBCGPToolBar::m_bLargeIcons = FALSE;
double CBCGPToolBar::m_dblLargeImageRatio = 2.0;
BOOL CBCGPToolBar::m_bQuickCustomize = FALSE;
// TRUE while the customisation sheet is open: its Create sets this and its OnDestroy clears it.
BOOL CBCGPToolBar::m_bCustomizeMode = FALSE;
// At most one popup is active. It is set once a popup's window exists and cleared in OnDestroy and
// in the destructor, so it does not outlive the popup it points to.
CBCGPPopupMenu* CBCGPPopupMenu::m_pActivePopupMenu = nullptr;

// A static inside the function is built on first use, so a toolbar that is itself a static object
// can register during start-up. The list is then complete before that toolbar is, and so is
// destroyed after it.
static CObList& AllToolbars() {
  static CObList list;
  return list;
}

// The frame that hears a toolbar's commands.
static CWnd* CommandTarget(CWnd* pBar) {
  // The order of preference is an owner that is a frame, then the parent frame, then the main
  // window. The result can still be null when the application has no main window, so callers that
  // may run then test it.
  if (!pBar) return AfxGetMainWnd();
  CWnd* owner = pBar->GetOwner();
  if (owner && owner->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return owner;
  CFrameWnd* frame = pBar->GetParentFrame();
  return frame ? static_cast<CWnd*>(frame) : AfxGetMainWnd();
}

// Buttons ------------------------------------------------------------------------------------

CBCGPToolbarButton::CBCGPToolbarButton() = default;

// Text is shown from the start only when there is some and no image was given. The test reads the
// parameter iImage, not the member, so moving a user button's image afterwards does not turn text
// on: image 3 with text "Open" and bUserButton gives m_iUserImage 3, m_iImage -1 and m_bText
// FALSE.
CBCGPToolbarButton::CBCGPToolbarButton(UINT uiID, int iImage, LPCSTR lpszText, BOOL bUserButton, BOOL bLocked)
    : m_nID(uiID), m_iImage(iImage), m_strText(lpszText), m_bText(lpszText && *lpszText && iImage < 0),
      m_bUserButton(bUserButton), m_bLocked(bLocked) {
  if (bUserButton) {
    m_iUserImage = iImage;
    m_iImage = -1;
  }
}

CBCGPToolbarButton::~CBCGPToolbarButton() = default;

// Copies what the button is, not where it is. The rectangle and the parent window are left alone,
// because AdjustLayout and OnChangeParentWnd set them for the toolbar that receives the copy. A
// derived class with fields of its own must extend this, or CloneButton loses them.
void CBCGPToolbarButton::CopyFrom(const CBCGPToolbarButton& src) {
  m_nID = src.m_nID;
  m_nStyle = src.m_nStyle;
  m_iImage = src.m_iImage;
  m_iUserImage = src.m_iUserImage;
  m_strText = src.m_strText;
  m_bText = src.m_bText;
  m_bImage = src.m_bImage;
  m_bUserButton = src.m_bUserButton;
  m_bLocked = src.m_bLocked;
  m_dwdItemData = src.m_dwdItemData;
}

// The archive has no field names, so the loading branch must read the same types in the same order
// as the storing branch writes them. Adding or moving a field on one side alone shifts everything
// after it, including the parts that derived classes append.
void CBCGPToolbarButton::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << (DWORD)m_nID << (DWORD)m_nStyle << (LONG)m_iImage << m_strText << (LONG)m_bText << (LONG)m_bUserButton;
  } else {
    // The values are read into locals of the exact types that were written, then assigned, so the
    // archive layout does not depend on the types of the members.
    DWORD id, style;
    LONG image, text, user;
    ar >> id >> style >> image >> m_strText >> text >> user;
    m_nID = id;
    m_nStyle = style;
    m_iImage = image;
    m_bText = text;
    m_bUserButton = user;
  }
}

// Changes the one style bit and leaves checked, separator and other bits as they are. Painting and
// clicking both read this bit.
void CBCGPToolbarButton::EnableWindow(BOOL bEnable) {
  m_nStyle = bEnable ? (m_nStyle & ~TBBS_DISABLED) : (m_nStyle | TBBS_DISABLED);
}

// The default size is the starting point, and text widens it. "&File" counts 4 characters, giving
// 16 + 28 = 44 pixels for text alone, or 23 + 28 = 51 beside an image in a 23 pixel button. A
// hidden button takes no room at all, and a separator is 8 pixels long along the bar.
SIZE CBCGPToolbarButton::OnCalculateSize(CDC*, const CSize& sizeDefault, BOOL bHorz) {
  if (IsHidden()) return CSize(0, 0);
  if (IsSeparator()) return bHorz ? CSize(8, sizeDefault.cy) : CSize(sizeDefault.cx, 8);
  CSize size = sizeDefault;
  if (!m_bText || m_strText.IsEmpty()) return size;
  // About 7 pixels a character; the mnemonic's "&" takes no room.
  int chars = 0;
  for (int i = 0; i < m_strText.GetLength(); ++i) {
    // Steps over the "&" and counts the character after it. In "A&&B" the pair counts once, so the
    // total is 3. An "&" that ends the text has nothing after it and is counted itself.
    if (m_strText[i] == '&' && i + 1 < m_strText.GetLength()) ++i;  // "&&" shows one
    ++chars;
  }
  // A button of text alone (a menu bar's item) is as wide as its text and a margin.
  if (m_iImage < 0) size.cx = 16 + 7 * chars;
  else size.cx += 7 * chars;
  return size;
}

BOOL CBCGPToolbarButton::OnClick(CWnd* pWnd, BOOL) {
  // An id of 0 marks a button with no command, such as one that only opens a menu, so nothing is
  // sent for it.
  if (m_nStyle & (TBBS_DISABLED | TBBS_SEPARATOR) || m_nID == 0) return FALSE;
  CWnd* target = CommandTarget(pWnd);
  if (!target) return FALSE;
  // SendMessage returns after the handler has run. Nothing of the button or the bar is read
  // afterwards, which matters because a handler may rebuild the toolbar and delete this button.
  target->SendMessage(WM_COMMAND, MAKEWPARAM(m_nID, BN_CLICKED), pWnd ? (LPARAM)pWnd->m_hWnd : 0);
  return TRUE;
}

// Combo box buttons ------------------------------------------------------------------------------

CBCGPToolbarComboBoxButton::CBCGPToolbarComboBoxButton() = default;

// A width of zero or less stands for "not given" and becomes 150, so the layout always gets a
// usable width from here.
CBCGPToolbarComboBoxButton::CBCGPToolbarComboBoxButton(UINT uiID, int iImage, DWORD dwStyle, int iWidth)
    : CBCGPToolbarButton(uiID, iImage), m_dwStyle(dwStyle), m_iWidth(iWidth > 0 ? iWidth : 150) {}

// The button owns its combo control. The window is destroyed while the CComboBox object is still
// whole, then the object is deleted.
CBCGPToolbarComboBoxButton::~CBCGPToolbarComboBoxButton() {
  if (m_pWndCombo) {
    if (m_pWndCombo->m_hWnd) m_pWndCombo->DestroyWindow();
    delete m_pWndCombo;
  }
}

// Works with any kind of source: a plain button supplies the base values and leaves the items here
// as they were. From another combo the items, data and selection are copied but not its control,
// since each button has its own window. SyncControl then refills the control of this button, if it
// has one.
void CBCGPToolbarComboBoxButton::CopyFrom(const CBCGPToolbarButton& s) {
  CBCGPToolbarButton::CopyFrom(s);
  // The cast is needed because the macro takes a non-const pointer; the source is only read.
  const CBCGPToolbarComboBoxButton* src = DYNAMIC_DOWNCAST(CBCGPToolbarComboBoxButton, const_cast<CBCGPToolbarButton*>(&s));
  if (!src) return;
  m_dwStyle = src->m_dwStyle;
  m_iWidth = src->m_iWidth;
  m_lstItems.RemoveAll();
  m_lstItemData.RemoveAll();
  for (POSITION p = src->m_lstItems.GetHeadPosition(); p;) m_lstItems.AddTail(src->m_lstItems.GetNext(p));
  for (POSITION p = src->m_lstItemData.GetHeadPosition(); p;) m_lstItemData.AddTail(src->m_lstItemData.GetNext(p));
  m_iSelIndex = src->m_iSelIndex;
  m_strEdit = src->m_strEdit;
  SyncControl();
}

// Width and style follow the base part. Items, selection and text are not in the archive, so
// whoever loads the button has to fill it again.
void CBCGPToolbarComboBoxButton::Serialize(CArchive& ar) {
  CBCGPToolbarButton::Serialize(ar);
  if (ar.IsStoring()) {
    ar << (LONG)m_iWidth << (DWORD)m_dwStyle;
  } else {
    LONG w;
    DWORD s;
    ar >> w >> s;
    m_iWidth = w;
    m_dwStyle = s;
  }
}

// For a drop-down combo the height of rect includes the open list, which is why callers pass 200
// and not the height of a button. The caller owns the result; null means that the window could not
// be made.
CComboBox* CBCGPToolbarComboBoxButton::CreateCombo(CWnd* pWndParent, const CRect& rect) {
  CComboBox* p = new CComboBox;
  if (!p->Create(m_dwStyle | WS_CHILD | WS_VISIBLE | WS_VSCROLL, rect, pWndParent, m_nID)) {
    delete p;
    return nullptr;
  }
  return p;
}

// A control belongs to one parent, so moving the button means dropping the old control and making
// another. The items survive because they live in the lists of this object. With a null parent, or
// one without a window yet, the button simply has no control until this is called again.
void CBCGPToolbarComboBoxButton::OnChangeParentWnd(CWnd* pWndParent) {
  CBCGPToolbarButton::OnChangeParentWnd(pWndParent);
  if (m_pWndCombo) {
    if (m_pWndCombo->m_hWnd) m_pWndCombo->DestroyWindow();
    delete m_pWndCombo;
    m_pWndCombo = nullptr;
  }
  if (!pWndParent || !pWndParent->m_hWnd) return;
  m_pWndCombo = CreateCombo(pWndParent, CRect(0, 0, m_iWidth, 200));
  SyncControl();
}

// The two lists are the master copy and the control mirrors them, so this can be called after any
// change to the lists. It does nothing while there is no window.
void CBCGPToolbarComboBoxButton::SyncControl() {
  if (!m_pWndCombo || !m_pWndCombo->m_hWnd) return;
  m_pWndCombo->ResetContent();
  // The data list is walked in step with the item list. Should it run out first, the remaining
  // rows get no data.
  POSITION pd = m_lstItemData.GetHeadPosition();
  for (POSITION p = m_lstItems.GetHeadPosition(); p;) {
    int i = m_pWndCombo->AddString(m_lstItems.GetNext(p));
    if (pd) m_pWndCombo->SetItemData(i, m_lstItemData.GetNext(pd));
  }
  // A selected row supplies the text by itself. Without one, m_strEdit goes into the edit field,
  // except for CBS_DROPDOWNLIST, which has none. The mask 3 isolates the combo type from the other
  // style bits.
  if (m_iSelIndex >= 0) m_pWndCombo->SetCurSel(m_iSelIndex);
  else if ((m_dwStyle & 3) != CBS_DROPDOWNLIST) m_pWndCombo->SetWindowText(m_strEdit);
}

void CBCGPToolbarComboBoxButton::EnableWindow(BOOL bEnable) {
  CBCGPToolbarButton::EnableWindow(bEnable);
  if (m_pWndCombo && m_pWndCombo->m_hWnd) m_pWndCombo->EnableWindow(bEnable);
}

// The frame gets the button itself in lParam, so it can ask for the selected item during the
// message. The pointer is good for as long as the button stays on its toolbar, so it should not be
// kept.
void CBCGPToolbarComboBoxButton::OnSelectionChanged() {
  if (CWnd* target = CommandTarget(m_pWndParent)) target->SendMessage(BCGM_COMBO_COMMAND, m_nID, (LPARAM)this);
}

// Appends to both lists together, which keeps text and data under the same index. Returns the new
// index, so the first item gives 0; a null text adds nothing and gives -1.
INT_PTR CBCGPToolbarComboBoxButton::AddItem(LPCSTR lpszItem, DWORD_PTR dwData) {
  if (!lpszItem) return -1;
  m_lstItems.AddTail(lpszItem);
  m_lstItemData.AddTail(dwData);
  if (m_pWndCombo && m_pWndCombo->m_hWnd) {
    int i = m_pWndCombo->AddString(lpszItem);
    m_pWndCombo->SetItemData(i, dwData);
  }
  return m_lstItems.GetCount() - 1;
}

INT_PTR CBCGPToolbarComboBoxButton::GetCount() const { return m_lstItems.GetCount(); }

// An index of -1 means the current selection. If nothing is selected it stays -1, no item is found
// and the result is null. The pointer leads into the string held by the list, so it must not be
// used after that item is deleted.
LPCSTR CBCGPToolbarComboBoxButton::GetItem(int iIndex) const {
  if (iIndex == -1) iIndex = m_iSelIndex;
  POSITION p = m_lstItems.FindIndex(iIndex);
  return p ? (LPCSTR)m_lstItems.GetAt(p) : nullptr;
}

// Takes -1 for the current selection, as GetItem does. A result of 0 may mean either an item whose
// data is 0 or no item at all.
DWORD_PTR CBCGPToolbarComboBoxButton::GetItemData(int iIndex) const {
  if (iIndex == -1) iIndex = m_iSelIndex;
  POSITION p = m_lstItemData.FindIndex(iIndex);
  return p ? m_lstItemData.GetAt(p) : 0;
}

// Accepts -1 to clear the selection and 0 up to count - 1 to choose an item; with 3 items, 3 is
// refused and nothing changes. The members are updated before the notification, so a handler that
// asks the button already sees the new choice.
BOOL CBCGPToolbarComboBoxButton::SelectItem(int iIndex, BOOL bNotify) {
  if (iIndex < -1 || iIndex >= (int)GetCount()) return FALSE;
  m_iSelIndex = iIndex;
  m_strEdit = iIndex >= 0 ? GetItem(iIndex) : "";
  if (m_pWndCombo && m_pWndCombo->m_hWnd) m_pWndCombo->SetCurSel(iIndex);
  if (bNotify) OnSelectionChanged();
  return TRUE;
}

// This overload looks for item data, not for a position. With data 10, 20, 20 the value 20 selects
// index 1, the first match. The type of the argument decides between the overloads, so an index
// held in a DWORD_PTR would be taken as data. No notification is sent.
BOOL CBCGPToolbarComboBoxButton::SelectItem(DWORD_PTR dwData) {
  int i = 0;
  for (POSITION p = m_lstItemData.GetHeadPosition(); p; ++i)
    if (m_lstItemData.GetNext(p) == dwData) return SelectItem(i, FALSE);
  return FALSE;
}

// Ignores case, as FindItem does, and sends no notification. Text that is not in the list leaves
// the selection unchanged, unlike SetText.
BOOL CBCGPToolbarComboBoxButton::SelectItem(LPCSTR lpszText) {
  int i = FindItem(lpszText);
  return i >= 0 && SelectItem(i, FALSE);
}

// Removes the item and its data together so that later indexes still match. Returns FALSE for an
// index outside the list.
BOOL CBCGPToolbarComboBoxButton::DeleteItem(int iIndex) {
  POSITION p = m_lstItems.FindIndex(iIndex);
  POSITION pd = m_lstItemData.FindIndex(iIndex);
  if (!p) return FALSE;
  m_lstItems.RemoveAt(p);
  if (pd) m_lstItemData.RemoveAt(pd);
  // The selection follows its item: with 3 selected, deleting 1 makes it 2, while deleting 3
  // itself leaves nothing selected. This comes before SyncControl, which selects by the corrected
  // index.
  if (m_iSelIndex == iIndex) m_iSelIndex = -1;
  else if (m_iSelIndex > iIndex) --m_iSelIndex;
  SyncControl();
  return TRUE;
}

// Clears the lists, the selection and the text together, since an index or text left behind would
// refer to items that are gone.
void CBCGPToolbarComboBoxButton::RemoveAllItems() {
  m_lstItems.RemoveAll();
  m_lstItemData.RemoveAll();
  m_iSelIndex = -1;
  m_strEdit.Empty();
  if (m_pWndCombo && m_pWndCombo->m_hWnd) m_pWndCombo->ResetContent();
}

// Returns the first match without regard to case, or -1. A null text is searched for as an empty
// one.
int CBCGPToolbarComboBoxButton::FindItem(LPCSTR lpszText) const {
  int i = 0;
  for (POSITION p = m_lstItems.GetHeadPosition(); p; ++i)
    if (m_lstItems.GetNext(p).CompareNoCase(lpszText ? lpszText : "") == 0) return i;
  return -1;
}

// Text that matches an item selects it; other text is kept as free text with no selection.
// m_strEdit holds the spelling the caller gave, while a matched item is shown in the control as
// the list spells it.
void CBCGPToolbarComboBoxButton::SetText(LPCSTR lpszText) {
  m_strEdit = lpszText;
  m_iSelIndex = FindItem(lpszText);
  if (m_pWndCombo && m_pWndCombo->m_hWnd) {
    if (m_iSelIndex >= 0) m_pWndCombo->SetCurSel(m_iSelIndex);
    else m_pWndCombo->SetWindowText(lpszText);
  }
}

// Calls f for the combo boxes with this command on any toolbar, until f returns false. Buttons
// with the same id but another class are skipped. The pointers are gathered beforehand and are
// borrowed, so f must not delete or replace buttons.
static void ForEachCombo(UINT uiCmd, const std::function<bool(CBCGPToolbarComboBoxButton*)>& f) {
  CObList buttons;
  CBCGPToolBar::GetCommandButtons(uiCmd, buttons);
  for (POSITION p = buttons.GetHeadPosition(); p;) {
    CBCGPToolbarComboBoxButton* c = DYNAMIC_DOWNCAST(CBCGPToolbarComboBoxButton, buttons.GetNext(p));
    if (c && !f(c)) return;
  }
}

// Returns the first match in the order the toolbars were constructed, then by position. With
// bIsFocus a combo without a control is passed over. Inside the callback, true means keep looking
// and false means stop.
CBCGPToolbarComboBoxButton* CBCGPToolbarComboBoxButton::GetByCmd(UINT uiCmd, BOOL bIsFocus) {
  CBCGPToolbarComboBoxButton* found = nullptr;
  ForEachCombo(uiCmd, [&](CBCGPToolbarComboBoxButton* c) {
    if (bIsFocus && !(c->m_pWndCombo && CWnd::GetFocus() == c->m_pWndCombo)) return true;
    found = c;
    return false;
  });
  return found;
}

// Keeps several copies of one combo in step, without notifying the frame for each. Every combo
// checks the index against its own list, so one with fewer items can refuse and keep its
// selection. TRUE means that at least one accepted.
BOOL CBCGPToolbarComboBoxButton::SelectItemAll(UINT uiCmd, int iIndex) {
  BOOL any = FALSE;
  ForEachCombo(uiCmd, [&](CBCGPToolbarComboBoxButton* c) {
    any |= c->SelectItem(iIndex, FALSE);
    return true;
  });
  return any;
}

BOOL CBCGPToolbarComboBoxButton::SelectItemAll(UINT uiCmd, LPCSTR lpszText) {
  BOOL any = FALSE;
  ForEachCombo(uiCmd, [&](CBCGPToolbarComboBoxButton* c) {
    any |= c->SelectItem(lpszText);
    return true;
  });
  return any;
}

// Answers from the first combo with this command, on the footing that the copies hold the same
// items. CB_ERR, which is -1, tells "no such combo" apart from an empty one, which gives 0.
int CBCGPToolbarComboBoxButton::GetCountAll(UINT uiCmd) {
  CBCGPToolbarComboBoxButton* c = GetByCmd(uiCmd);
  return c ? (int)c->GetCount() : CB_ERR;
}

int CBCGPToolbarComboBoxButton::GetCurSelAll(UINT uiCmd) {
  CBCGPToolbarComboBoxButton* c = GetByCmd(uiCmd);
  return c ? c->GetCurSel() : CB_ERR;
}

// Null stands both for no combo with this command and for no such item.
LPCSTR CBCGPToolbarComboBoxButton::GetItemAll(UINT uiCmd, int iIndex) {
  CBCGPToolbarComboBoxButton* c = GetByCmd(uiCmd);
  return c ? c->GetItem(iIndex) : nullptr;
}

// Menu buttons -------------------------------------------------------------------------------

CBCGPToolbarMenuButton::CBCGPToolbarMenuButton() = default;

// The menu is read into button objects and its handle is not kept, so it still belongs to the
// caller, who may destroy it right after.
CBCGPToolbarMenuButton::CBCGPToolbarMenuButton(UINT uiID, HMENU hMenu, int iImage, LPCSTR lpszText,
                                               BOOL bUserButton)
    : CBCGPToolbarButton(uiID, iImage, lpszText, bUserButton) {
  if (hMenu) CreateFromMenu(hMenu);
}

// The items belong to this button. Those that are menu buttons empty their own lists as they are
// deleted, so a whole tree goes at once.
CBCGPToolbarMenuButton::~CBCGPToolbarMenuButton() { RemoveAllCommands(); }

void CBCGPToolbarMenuButton::RemoveAllCommands() {
  while (!m_listCommands.IsEmpty()) delete m_listCommands.RemoveHead();
}

// A new button of the same class as button, holding its values; null when
// the class cannot be made.
static CBCGPToolbarButton* CloneButton(const CBCGPToolbarButton& button) {
  // The class is found at run time, so a combo stays a combo even when passed as a plain button. A
  // derived class needs the DYNCREATE or SERIAL macros and its own CopyFrom: without a runtime
  // class of its own, it would be copied as its base class.
  CObject* created = button.GetRuntimeClass()->CreateObject();
  CBCGPToolbarButton* copy = DYNAMIC_DOWNCAST(CBCGPToolbarButton, created);
  if (!copy) {
    delete created;
    return nullptr;
  }
  copy->CopyFrom(button);
  return copy;
}

// Makes a deep copy: each item is cloned, and an item that is a menu clones its own items through
// this same method, so the two trees share nothing. A source that is not a menu button supplies
// only the base values. An item that cannot be cloned is left out.
void CBCGPToolbarMenuButton::CopyFrom(const CBCGPToolbarButton& s) {
  CBCGPToolbarButton::CopyFrom(s);
  const CBCGPToolbarMenuButton* src = DYNAMIC_DOWNCAST(CBCGPToolbarMenuButton, const_cast<CBCGPToolbarButton*>(&s));
  if (!src) return;
  m_bMenuOnly = src->m_bMenuOnly;
  m_bDrawDownArrow = src->m_bDrawDownArrow;
  m_bDefaultCommand = src->m_bDefaultCommand;
  m_uiDefaultCommand = src->m_uiDefaultCommand;
  RemoveAllCommands();
  for (POSITION p = src->m_listCommands.GetHeadPosition(); p;) {
    CBCGPToolbarButton* b = static_cast<CBCGPToolbarButton*>(src->m_listCommands.GetNext(p));
    CBCGPToolbarButton* copy = CloneButton(*b);
    if (!copy) continue;
    m_listCommands.AddTail(copy);
  }
}

// After the base part come the default command, the number of items and the items themselves. They
// are written as objects, so their class is stored with them and submenus nest by recursion. The
// count has to come first, since loading relies on it to know when to stop.
void CBCGPToolbarMenuButton::Serialize(CArchive& ar) {
  CBCGPToolbarButton::Serialize(ar);
  if (ar.IsStoring()) {
    ar << (DWORD)m_uiDefaultCommand << (DWORD)m_listCommands.GetCount();
    for (POSITION p = m_listCommands.GetHeadPosition(); p;) ar << m_listCommands.GetNext(p);
  } else {
    DWORD def, n;
    ar >> def >> n;
    SetDefaultCommand(def);
    RemoveAllCommands();
    // The objects that the archive creates pass to the list, which deletes them later. ReadObject
    // checks that each is a toolbar button, so the casts made elsewhere on list items hold.
    for (DWORD i = 0; i < n; ++i)
      if (CObject* o = ar.ReadObject(RUNTIME_CLASS(CBCGPToolbarButton))) m_listCommands.AddTail(o);
  }
}

// Replaces the items with a snapshot of the menu; later changes to the menu do not show here. The
// count is -1 for an invalid handle, in which case the loop does not run and the list stays empty.
// Item texts are cut at 255 characters.
void CBCGPToolbarMenuButton::CreateFromMenu(HMENU hMenu) {
  RemoveAllCommands();
  int n = ::GetMenuItemCount(hMenu);
  for (int i = 0; i < n; ++i) {
    char text[256] = {};
    ::GetMenuString(hMenu, (UINT)i, text, sizeof text, MF_BYPOSITION);
    UINT state = ::GetMenuState(hMenu, (UINT)i, MF_BYPOSITION);
    HMENU sub = ::GetSubMenu(hMenu, i);
    if (sub) state &= 0xFF;  // the high byte of a pop-up's state is its item count
    CBCGPToolbarMenuButton* b;
    if (sub) {
      // The constructor calls this method for the submenu, so nested menus are read to their full
      // depth. The id is 0 because a submenu sends no command of its own.
      b = new CBCGPToolbarMenuButton(0, sub, -1, text);
    } else if (state & MF_SEPARATOR) {
      b = new CBCGPToolbarMenuButton;
      b->m_nStyle = TBBS_SEPARATOR;
    } else {
      b = new CBCGPToolbarMenuButton(::GetMenuItemID(hMenu, i), nullptr, -1, text);
    }
    // Menu state is turned into button style here, and CreateMenu turns it back. Both grayed and
    // disabled become TBBS_DISABLED, so a rebuilt menu shows either one as grayed.
    if (state & (MF_GRAYED | MF_DISABLED)) b->m_nStyle |= TBBS_DISABLED;
    if (state & MF_CHECKED) b->m_nStyle |= TBBS_CHECKED;
    m_listCommands.AddTail(b);
  }
}

// Builds a new menu that the caller must destroy or hand on. Submenus become part of it and go
// with it when it is destroyed. Without items the result is null, which the recursion relies on to
// tell a plain item from a submenu.
HMENU CBCGPToolbarMenuButton::CreateMenu() const {
  if (m_listCommands.IsEmpty()) return nullptr;
  HMENU h = ::CreatePopupMenu();
  for (POSITION p = m_listCommands.GetHeadPosition(); p;) {
    CBCGPToolbarButton* b = static_cast<CBCGPToolbarButton*>(m_listCommands.GetNext(p));
    UINT flags = (b->m_nStyle & TBBS_DISABLED ? MF_GRAYED : 0) | (b->m_nStyle & TBBS_CHECKED ? MF_CHECKED : 0);
    CBCGPToolbarMenuButton* mb = DYNAMIC_DOWNCAST(CBCGPToolbarMenuButton, b);
    // Null for an item that is not a menu button or has no items; it is then appended as an
    // ordinary command below.
    HMENU sub = mb ? mb->CreateMenu() : nullptr;
    if (b->IsSeparator()) ::AppendMenu(h, MF_SEPARATOR, 0, nullptr);
    else if (sub) ::AppendMenu(h, MF_POPUP | flags, (UINT_PTR)sub, b->m_strText);
    else ::AppendMenu(h, MF_STRING | flags, b->m_nID, b->m_strText);
  }
  return h;
}

// A click runs the default command when there is one; otherwise the menu
// drops down and its choice goes to the frame.
BOOL CBCGPToolbarMenuButton::OnClick(CWnd* pWnd, BOOL bDelay) {
  if (m_nStyle & (TBBS_DISABLED | TBBS_SEPARATOR)) return FALSE;
  // The default command wins over the menu, so with one set a click here does not drop the menu
  // down.
  if (m_bDefaultCommand && m_uiDefaultCommand) {
    CWnd* target = CommandTarget(pWnd);
    if (target) target->SendMessage(WM_COMMAND, m_uiDefaultCommand, 0);
    return target != nullptr;
  }
  HMENU h = CreateMenu();
  // With no items the button acts as a plain one and sends its own id.
  if (!h) return CBCGPToolbarButton::OnClick(pWnd, bDelay);
  CRect r = m_rect;
  // m_rect is relative to the bar, while menus are placed in screen coordinates. The menu opens at
  // the lower left corner of the button.
  if (pWnd && pWnd->m_hWnd) pWnd->ClientToScreen(&r);
  BOOL shown;
  if (g_pContextMenuManager) {
    // The manager takes over h, whether it succeeds or not, so this branch must not destroy it.
    shown = g_pContextMenuManager->ShowPopupMenu(h, r.left, r.bottom, CommandTarget(pWnd), FALSE, TRUE);
  } else {
    // TPM_RETURNCMD makes the call wait and return the chosen id, with 0 for a dismissed menu. The
    // command is posted, so it runs after this click has been dealt with.
    UINT cmd = (UINT)::TrackPopupMenu(h, TPM_RETURNCMD, r.left, r.bottom, 0, CommandTarget(pWnd)->m_hWnd, nullptr);
    if (cmd) CommandTarget(pWnd)->PostMessage(WM_COMMAND, cmd, 0);
    ::DestroyMenu(h);
    shown = TRUE;
  }
  return shown;
}

// Shared images ------------------------------------------------------------------------------

CBCGPToolBarImages::~CBCGPToolBarImages() = default;

// Numbering starts again at 0, so indexes handed out earlier no longer fit. ResetAllImages
// therefore empties the command table as well.
void CBCGPToolBarImages::Clear() {
  m_strips.clear();
  m_nCount = 0;
}

// Gives the index of the first image that came from this resource, or -1. Strips added without a
// resource carry 0, so 0 is refused and not matched to one of them.
int CBCGPToolBarImages::GetResourceOffset(UINT uiResID) const {
  if (uiResID == 0) return -1;
  for (const Strip& s : m_strips)
    if (s.resource == uiResID) return s.first;
  return -1;
}

// Copies the pixels of a row of images and returns the index of its first one, or -1. The bitmap
// stays with the caller, who may delete it afterwards. With 16 pixel images and 10 already
// present, a 64 pixel wide strip holds 4 and becomes images 10 to 13; the next strip starts at 14.
int CBCGPToolBarImages::AddImage(HBITMAP hbmp, UINT uiResID) {
  BITMAP bm{};
  if (!hbmp || !::GetObject(hbmp, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return -1;
  Strip strip;
  strip.width = bm.bmWidth;
  strip.height = bm.bmHeight;
  strip.pixels.resize(size_t(strip.width) * strip.height);
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = strip.width;
  // A negative height asks for rows from the top down, so pixel (x, y) is at y * width + x. At 32
  // bits a pixel the rows need no padding.
  bmi.bmiHeader.biHeight = -strip.height;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  HDC dc = ::CreateCompatibleDC(nullptr);
  int lines = ::GetDIBits(dc, hbmp, 0, (UINT)strip.height, strip.pixels.data(), &bmi, DIB_RGB_COLORS);
  ::DeleteDC(dc);
  if (lines <= 0) return -1;
  // The top byte counts as transparency only when some pixels have it at zero and some do not. A
  // bitmap without such data has the same value throughout, such as all zero, and would otherwise
  // vanish; it uses the light grey RGB(192, 192, 192) as its transparent colour instead.
  bool anyClear = false, anyOpaque = false;
  for (uint32_t p : strip.pixels) {
    if ((p >> 24) == 0) anyClear = true;
    else anyOpaque = true;
  }
  strip.alpha = anyClear && anyOpaque;
  // Without a set image width the images are taken to be square. A strip narrower than one image
  // still counts as one, so width / count never divides by zero.
  int w = m_sizeImage.cx > 0 ? (int)m_sizeImage.cx : strip.height;
  strip.count = std::max(1, strip.width / w);
  strip.first = m_nCount;
  strip.resource = uiResID;
  m_nCount += strip.count;
  // Read out before the strip is moved into the vector.
  int first = strip.first;
  m_strips.push_back(std::move(strip));
  return first;
}

// Strips cover consecutive ranges, so at most one matches. The pointer leads into the vector and
// is good only until a strip is added or the set is cleared.
const CBCGPToolBarImages::Strip* CBCGPToolBarImages::Find(int iImage) const {
  for (const Strip& s : m_strips)
    if (iImage >= s.first && iImage < s.first + s.count) return &s;
  return nullptr;
}

// Gives the colour of one pixel of an image. CLR_INVALID stands for a transparent pixel as well as
// for a position or image that does not exist.
COLORREF CBCGPToolBarImages::GetPixel(int iImage, int x, int y) const {
  const Strip* s = Find(iImage);
  int w = s ? s->width / s->count : 0;
  if (!s || x < 0 || y < 0 || x >= w || y >= s->height) return CLR_INVALID;
  // Skips whole rows, then the images to the left. In a 64 pixel strip that starts at image 10,
  // pixel (3, 2) of image 12 is at 2 * 64 + 2 * 16 + 3 = 163. The stored value has red in the high
  // colour byte, whereas COLORREF has it in the low one, hence the shifts.
  uint32_t p = s->pixels[size_t(y) * s->width + (iImage - s->first) * w + x];
  COLORREF c = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  if (s->alpha ? (p >> 24) == 0 : c == RGB(192, 192, 192)) return CLR_INVALID;
  return c;
}

// Draws pixel by pixel so that transparency and the disabled look can be worked out for each one.
// Returns FALSE when the image does not exist or there is no device context.
BOOL CBCGPToolBarImages::Draw(CDC* pDC, int x, int y, int iImage, BOOL bDisabled) const {
  const Strip* s = Find(iImage);
  if (!s || !pDC) return FALSE;
  int w = s->width / s->count;
  for (int j = 0; j < s->height; ++j)
    for (int i = 0; i < w; ++i) {
      uint32_t p = s->pixels[size_t(j) * s->width + (iImage - s->first) * w + i];
      int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF, a = s->alpha ? int(p >> 24) : 255;
      if (a == 0 || (!s->alpha && RGB(r, g, b) == RGB(192, 192, 192))) continue;
      // Takes the brightness at half strength and lifts it by 128, so a disabled image uses only
      // light greys: black becomes 128, pure red 166 and white 255.
      if (bDisabled) r = g = b = 128 + (r * 30 + g * 59 + b * 11) / 200;
      // Mixes the colour with what is already on the surface, so the background has to be painted
      // first. Red 200 at alpha 128 over 100 gives (200 * 128 + 100 * 127) / 255 = 150.
      if (a < 255) {
        COLORREF under = ::GetPixel(pDC->m_hDC, x + i, y + j);
        r = (r * a + GetRValue(under) * (255 - a)) / 255;
        g = (g * a + GetGValue(under) * (255 - a)) / 255;
        b = (b * a + GetBValue(under) * (255 - a)) / 255;
      }
      ::SetPixelV(pDC->m_hDC, x + i, y + j, RGB(r, g, b));
    }
  return TRUE;
}

// Toolbars ---------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CBCGPToolBar, CBCGPControlBar)
  ON_WM_RBUTTONUP()
  ON_WM_CONTEXTMENU()
  ON_WM_PAINT()
END_MESSAGE_MAP()

static CMap<UINT, UINT, int, int>& CommandImages() {
  // Maps a command id to an index in the shared images. It is separate from the buttons, so a
  // picture can be set for a command before any button for it exists.
  static CMap<UINT, UINT, int, int> map;
  return map;
}

CBCGPToolBarImages* CBCGPToolBar::GetImages() {
  static CBCGPToolBarImages images;
  return &images;
}

// A negative image removes the entry, so a value found in the table is never negative and -1 can
// mean "none" in GetCommandImage.
void CBCGPToolBar::SetCommandImage(UINT uiCmd, int iImage) {
  if (iImage < 0) CommandImages().RemoveKey(uiCmd);
  else CommandImages().SetAt(uiCmd, iImage);
}

int CBCGPToolBar::GetCommandImage(UINT uiCmd) {
  int image = -1;
  return CommandImages().Lookup(uiCmd, image) ? image : -1;
}

// Both go together, because the table holds indexes into the images. Clearing only the images
// would leave commands pointing at whatever is loaded next.
void CBCGPToolBar::ResetAllImages() {
  GetImages()->Clear();
  CommandImages().RemoveAll();
}

// Draws the buttons at the rectangles that AdjustLayout stored, so a layout must come before
// painting. Each button is a separator, a combo field, or a face with an image or text.
void CBCGPToolBar::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, RGB(236, 233, 216));
  dc.SetBkMode(TRANSPARENT);
  CBCGPToolBarImages* images = GetImages();
  CSize imageSize = images->GetImageSize();
  for (POSITION p = m_Buttons.GetHeadPosition(); p;) {
    auto* b = static_cast<CBCGPToolbarButton*>(m_Buttons.GetNext(p));
    if (b->IsHidden()) continue;
    CRect r = b->Rect();
    if (b->IsSeparator()) {
      int x = (r.left + r.right) / 2;
      dc.FillSolidRect(x, r.top + 2, 1, r.Height() - 4, RGB(160, 160, 160));
      continue;
    }
    if (DYNAMIC_DOWNCAST(CBCGPToolbarComboBoxButton, b)) {
      // The combo control paints itself; without one, a white field with its text.
      auto* c = static_cast<CBCGPToolbarComboBoxButton*>(b);
      // A combo with a live control is a child window and paints itself; drawing here would only
      // be covered or flicker.
      if (c->GetComboBox() && c->GetComboBox()->m_hWnd) continue;
      CRect field = r;
      field.DeflateRect(1, 3);
      dc.FillSolidRect(&field, RGB(255, 255, 255));
      dc.Draw3dRect(&field, RGB(128, 128, 128), RGB(255, 255, 255));
      field.DeflateRect(3, 0);
      dc.SetTextColor(RGB(0, 0, 0));
      dc.DrawText(c->GetText(), &field, DT_SINGLELINE | DT_LEFT | DT_VCENTER | DT_NOPREFIX);
      continue;
    }
    bool checked = (b->m_nStyle & TBBS_CHECKED) != 0;
    bool disabled = (b->m_nStyle & TBBS_DISABLED) != 0;
    CRect face = r;
    face.DeflateRect(1, 1);
    if (checked) {
      dc.FillSolidRect(&face, RGB(200, 200, 220));
      dc.Draw3dRect(&face, RGB(128, 128, 128), RGB(255, 255, 255));
    }
    int image = b->GetImage();
    // An index beyond the loaded images falls through to the text, so a button whose picture is
    // not loaded can still be read.
    if (image >= 0 && image < images->GetCount()) {
      int x = face.left + (face.Width() - imageSize.cx) / 2, y = face.top + (face.Height() - imageSize.cy) / 2;
      auto* mb = DYNAMIC_DOWNCAST(CBCGPToolbarMenuButton, b);
      // Moves the image to the left edge to leave room for the arrow on the right.
      if (mb && !mb->GetCommands().IsEmpty()) x = face.left + 2;
      images->Draw(&dc, x, y, image, disabled);
    } else if (!b->m_strText.IsEmpty()) {
      CString text = b->m_strText;
      // DT_NOPREFIX would show the mnemonic mark as a character, so it is taken out first.
      text.Remove('&');
      dc.SetTextColor(disabled ? RGB(160, 160, 160) : RGB(0, 0, 0));
      dc.DrawText(text, &face, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    }
    // A drop-down arrow beside the image of a menu button.
    if (auto* mb = DYNAMIC_DOWNCAST(CBCGPToolbarMenuButton, b); mb && !mb->GetCommands().IsEmpty() && !mb->m_bText) {
      // Three rows of 5, 3 and 1 pixels, each one pixel further in, form the triangle. With the
      // face ending at 22 they cover 15 to 19, 16 to 18 and 17.
      int ax = face.right - 7, ay = face.top + face.Height() / 2 - 1;
      for (int k = 0; k < 3; ++k) dc.FillSolidRect(ax + k, ay + k, 5 - 2 * k, 1, RGB(0, 0, 0));
    }
  }
}

// Registers the bar even before it has a window, so the static functions can meet bars whose
// m_hWnd is still null and have to check for that where it matters.
CBCGPToolBar::CBCGPToolBar() { AllToolbars().AddTail(this); }

// The buttons go first, while the bar can still detach them. Leaving the list is essential, as
// GetCommandButtons and SetLargeIcons walk it and would otherwise reach a dead toolbar.
CBCGPToolBar::~CBCGPToolBar() {
  RemoveAllButtons();
  if (POSITION p = AllToolbars().Find(this)) AllToolbars().RemoveAt(p);
}

const CObList& CBCGPToolBar::GetAllToolbars() { return AllToolbars(); }

BOOL CBCGPToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  return CreateEx(pParentWnd, TBSTYLE_FLAT, dwStyle, CRect(1, 1, 1, 1), nID);
}

// Creates the window, docks it, then gives the buttons their parent. Buttons may be inserted
// before or after this call.
BOOL CBCGPToolBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, CRect rcBorders, UINT nID) {
  SetBorders(rcBorders.left, rcBorders.top, rcBorders.right, rcBorders.bottom);
  if (!CreateToolkitBar("", pParentWnd, CRect(0, 0, 0, 0), nID, dwStyle)) return FALSE;
  // A toolbar docks where its style says until the application docks it.
  if (CBCGPDockManager* m = GetDockManager()) {
    // Picks the dock bar from the alignment bits. Bottom is tested first, then left, then right; a
    // style with no alignment goes to the top.
    DWORD align = m_dwStyle & CBRS_ALIGN_ANY;
    UINT id = align & CBRS_ALIGN_BOTTOM ? AFX_IDW_DOCKBAR_BOTTOM
              : align & CBRS_ALIGN_LEFT ? AFX_IDW_DOCKBAR_LEFT
              : align & CBRS_ALIGN_RIGHT ? AFX_IDW_DOCKBAR_RIGHT
                                         : AFX_IDW_DOCKBAR_TOP;
    m->DockControlBar(this, id, nullptr);
  }
  // Buttons inserted earlier were given a null parent, as there was no window. Now combos can
  // create their controls; without this pass they would have none.
  for (POSITION p = m_Buttons.GetHeadPosition(); p;)
    static_cast<CBCGPToolbarButton*>(m_Buttons.GetNext(p))->OnChangeParentWnd(this);
  return TRUE;
}

// Fills the bar from a toolbar resource. An unknown resource is noticed before anything is
// removed, so the present buttons stay. The ids are also remembered, separators included, for
// LoadState and RestoreOriginalstate.
BOOL CBCGPToolBar::LoadToolBar(UINT uiResID, UINT, UINT, BOOL bLocked, UINT, UINT, UINT) {
  const std::vector<UINT>* ids = AfxFindToolBar(uiResID);
  if (!ids) return FALSE;
  RemoveAllButtons();
  m_uiOriginalResID = uiResID;
  m_arOriginalButtons.RemoveAll();
  int image = 0;
  for (UINT id : *ids) {
    m_arOriginalButtons.Add(id);
    // Separators take no picture, so the image number advances only for commands: ids 100, 0, 101
    // give images 0 and 1.
    if (id == 0) InsertSeparator();
    else InsertButton(CBCGPToolbarButton(id, image++, nullptr, FALSE, bLocked));
  }
  return TRUE;
}

// Loads the strip for uiResID into the shared images. The other ids are only recorded in their
// slots, and this happens even when the call then returns FALSE.
BOOL CBCGPToolBar::LoadBitmap(UINT uiResID, UINT uiColdResID, UINT uiMenuResID, BOOL, UINT uiDisabledResID,
                              UINT uiMenuDisabledResID) {
  m_uiImageResIDs[0] = uiColdResID;
  m_uiImageResIDs[1] = uiResID;
  m_uiImageResIDs[2] = uiDisabledResID;
  m_uiImageResIDs[6] = uiMenuResID;
  m_uiImageResIDs[7] = uiMenuDisabledResID;
  if (uiResID == 0) return FALSE;
  CBCGPToolBarImages* images = GetImages();
  // The images are shared by all toolbars, so a resource already present is not added twice and
  // still counts as success.
  if (images->GetResourceOffset(uiResID) >= 0) return TRUE;
  HBITMAP bmp = AfxLoadBitmap(uiResID, (int)images->GetImageSize().cy);
  if (!bmp) return FALSE;
  int first = images->AddImage(bmp, uiResID);
  ::DeleteObject(bmp);
  return first >= 0;
}

// Stores a clone, so the argument may be a temporary and stays with the caller. An index below 0
// or past the end appends: 5 on a bar of 3 buttons inserts at 3, and 3 is returned. The result is
// -1 if the button cannot be cloned.
int CBCGPToolBar::InsertButton(const CBCGPToolbarButton& button, int iInsertAt) {
  CBCGPToolbarButton* copy = CloneButton(button);
  if (!copy) return -1;
  if (iInsertAt < 0 || iInsertAt > GetCount()) iInsertAt = GetCount();
  if (iInsertAt == GetCount()) m_Buttons.AddTail(copy);
  else m_Buttons.InsertBefore(m_Buttons.FindIndex(iInsertAt), copy);
  // Without a window yet the button gets a null parent, and CreateEx calls this again later. It
  // comes before the layout so that a new combo control is moved into place with the rest.
  copy->OnChangeParentWnd(m_hWnd ? this : nullptr);
  OnButtonsChanged();
  return iInsertAt;
}

int CBCGPToolBar::InsertSeparator(int iInsertAt) {
  CBCGPToolbarButton sep;
  sep.m_nStyle = TBBS_SEPARATOR;
  return InsertButton(sep, iInsertAt);
}

// Deletes the button, so pointers obtained earlier from GetButton or GetCommandButtons become
// invalid.
BOOL CBCGPToolBar::RemoveButton(int iIndex) {
  POSITION p = m_Buttons.FindIndex(iIndex);
  if (!p) return FALSE;
  CBCGPToolbarButton* b = static_cast<CBCGPToolbarButton*>(m_Buttons.GetAt(p));
  m_Buttons.RemoveAt(p);
  // Lets a combo drop its control while its parent still exists.
  b->OnChangeParentWnd(nullptr);
  delete b;
  OnButtonsChanged();
  return TRUE;
}

// Each button is taken off the list before it is deleted, so the list never holds a dead one. The
// layout is redone once at the end, not for each button.
void CBCGPToolBar::RemoveAllButtons() {
  while (!m_Buttons.IsEmpty()) {
    CBCGPToolbarButton* b = static_cast<CBCGPToolbarButton*>(m_Buttons.RemoveHead());
    b->OnChangeParentWnd(nullptr);
    delete b;
  }
  OnButtonsChanged();
}

CBCGPToolbarButton* CBCGPToolBar::GetButton(int iIndex) const {
  POSITION p = m_Buttons.FindIndex(iIndex);
  return p ? static_cast<CBCGPToolbarButton*>(m_Buttons.GetAt(p)) : nullptr;
}

// Separators are passed over even when their id matches, which matters when looking for 0. Pass
// the last result plus 1 as iIndexFirst to find further buttons with the same command.
int CBCGPToolBar::CommandToIndex(UINT nIDFind, int iIndexFirst) const {
  int i = 0;
  for (POSITION p = m_Buttons.GetHeadPosition(); p; ++i) {
    CBCGPToolbarButton* b = static_cast<CBCGPToolbarButton*>(m_Buttons.GetNext(p));
    if (i >= iIndexFirst && !b->IsSeparator() && b->m_nID == nIDFind) return i;
  }
  return -1;
}

UINT CBCGPToolBar::GetItemID(int nIndex) const {
  CBCGPToolbarButton* b = GetButton(nIndex);
  return b ? b->m_nID : 0;
}

// Replaces in place and returns how many buttons were changed. The search goes on from i + 1,
// since a replacement that has the same id would otherwise be found again without end.
int CBCGPToolBar::ReplaceButton(UINT uiCmd, const CBCGPToolbarButton& button, BOOL bAll) {
  int n = 0;
  for (int i = CommandToIndex(uiCmd); i >= 0; i = CommandToIndex(uiCmd, i + 1)) {
    RemoveButton(i);
    InsertButton(button, i);
    ++n;
    if (!bAll) break;
  }
  return n;
}

void CBCGPToolBar::InvalidateButton(int nIndex) {
  CBCGPToolbarButton* b = GetButton(nIndex);
  if (b && m_hWnd) InvalidateRect(&b->Rect(), TRUE);
}

// Rectangles first, then docking, because the size that the dock asks for is computed from them.
void CBCGPToolBar::OnButtonsChanged() {
  AdjustLayout();
  AdjustDockingLayout();
}

// Buttons in a row; combo boxes take their width.
void CBCGPToolBar::AdjustLayout() {
  // Places the buttons from left to right, each starting where the one before ended: with a border
  // of 1 and 23 pixel buttons, at 1, 24 and 47. Hidden buttons get an empty width and so move
  // nothing.
  int x = m_cxLeftBorder;
  for (POSITION p = m_Buttons.GetHeadPosition(); p;) {
    CBCGPToolbarButton* b = static_cast<CBCGPToolbarButton*>(m_Buttons.GetNext(p));
    CSize size = b->OnCalculateSize(nullptr, m_sizeButton, TRUE);
    if (CBCGPToolbarComboBoxButton* c = DYNAMIC_DOWNCAST(CBCGPToolbarComboBoxButton, b)) {
      // The width of a combo is its own setting, not the button size. The 200 passed to MoveWindow
      // is the height with the list open.
      if (!b->IsHidden()) size.cx = c->GetWidth();
      if (c->GetComboBox() && c->GetComboBox()->m_hWnd)
        c->GetComboBox()->MoveWindow(x, m_cyTopBorder, size.cx, 200, FALSE);
    }
    b->SetRect(CRect(x, m_cyTopBorder, x + size.cx, m_cyTopBorder + size.cy));
    x += size.cx;
  }
}

// The length is the sum of the rectangles, so the layout is refreshed first. Three 23 pixel
// buttons with borders of 1 give 2 + 69 = 71 by 22 + 2 = 24.
CSize CBCGPToolBar::CalcFixedLayout(BOOL, BOOL bHorz) {
  AdjustLayout();
  int length = m_cxLeftBorder + m_cxRightBorder;
  for (POSITION p = m_Buttons.GetHeadPosition(); p;)
    length += static_cast<CBCGPToolbarButton*>(m_Buttons.GetNext(p))->Rect().Width();
  int thick = m_sizeButton.cy + m_cyTopBorder + m_cyBottomBorder;
  return bHorz ? CSize(length, thick) : CSize(thick, length);
}

// Acts as a click on the button. A check button is switched before the command goes out, so the
// handler already sees the new state. A disabled one is not switched, and OnClick refuses it.
BOOL CBCGPToolBar::PressButton(int nIndex) {
  CBCGPToolbarButton* b = GetButton(nIndex);
  if (!b) return FALSE;
  if ((b->m_nStyle & TBBS_CHECKBOX) && !(b->m_nStyle & TBBS_DISABLED)) b->m_nStyle ^= TBBS_CHECKED;
  return b->OnClick(this);
}

// The button setting belongs to this bar, while quick customising is shared by all of them.
// Passing FALSE for it does not turn it off for the others.
void CBCGPToolBar::EnableCustomizeButton(BOOL bEnable, UINT, const CString&, BOOL bQuickCustomize) {
  m_bCustomizeButton = bEnable;
  if (bQuickCustomize) m_bQuickCustomize = TRUE;
}

namespace {
// Carries the answers of update handlers to a toolbar button. m_pOther must be a CBCGPToolBar and
// m_nIndex a position on it, as OnUpdateCmdUI sets them; the casts rely on that.
class CBCGPToolbarCmdUI : public CCmdUI {
 public:
  void Enable(BOOL bOn) override {
    // Tells the framework that a handler decided the state, so its own disabling of commands
    // without a handler does not override it.
    m_bEnableChanged = TRUE;
    if (CBCGPToolbarButton* b = static_cast<CBCGPToolBar*>(m_pOther)->GetButton((int)m_nIndex)) b->EnableWindow(bOn);
  }
  void SetCheck(int nCheck) override {
    CBCGPToolbarButton* b = static_cast<CBCGPToolBar*>(m_pOther)->GetButton((int)m_nIndex);
    if (!b) return;
    // Both bits are cleared first so that checked and indeterminate exclude each other: 0 sets
    // neither, 1 checked and 2 indeterminate.
    b->m_nStyle &= ~(TBBS_CHECKED | TBBS_INDETERMINATE);
    if (nCheck == 1) b->m_nStyle |= TBBS_CHECKED;
    else if (nCheck == 2) b->m_nStyle |= TBBS_INDETERMINATE;
  }
  void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
  // Text set by a handler is ignored, so the button keeps its label and its width.
  void SetText(LPCSTR) override {}
};
}  // namespace

// Asks the frame for the state of each command on the bar. Separators, buttons without an id and
// menu-only buttons are skipped; they have no command to ask about, and bDisableIfNoHndler could
// disable them.
void CBCGPToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  CBCGPToolbarCmdUI state;
  state.m_pOther = this;
  state.m_nIndexMax = (UINT)GetCount();
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    CBCGPToolbarButton* b = GetButton((int)state.m_nIndex);
    if (b->IsSeparator() || b->m_nID == 0) continue;
    CBCGPToolbarMenuButton* mb = DYNAMIC_DOWNCAST(CBCGPToolbarMenuButton, b);
    if (mb && mb->m_bMenuOnly) continue;
    state.m_nID = b->m_nID;
    state.DoUpdate(pTarget, bDisableIfNoHndler);
  }
}

void CBCGPToolBar::OnRButtonUp(UINT, CPoint point) {
  // The mouse message gives a point relative to the bar, while WM_CONTEXTMENU gives a screen
  // point. Converting here lets both share one handler.
  ClientToScreen(&point);
  OnContextMenu(this, point);
}

// The frame decides what a right click on a toolbar shows.
void CBCGPToolBar::OnContextMenu(CWnd*, CPoint point) {
  // Each coordinate is packed into 16 bits. On a screen left of the main one x can be negative, so
  // the receiver has to unpack the halves as signed values.
  if (CWnd* target = CommandTarget(this))
    target->SendMessage(BCGM_TOOLBAR_RBUTTONDOWN, (WPARAM)m_hWnd, MAKELPARAM(point.x, point.y));
}

// Changes the shared sizes only. Existing bars take up the new button size at their next layout.
void CBCGPToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage) {
  m_sizeButton = sizeButton;
  m_sizeImage = sizeImage;
}

void CBCGPToolBar::SetMenuSizes(SIZE sizeButton, SIZE sizeImage) {
  m_sizeMenuButton = sizeButton;
  m_sizeMenuImage = sizeImage;
}

// Bars without a window are skipped, as they have no docked place to adjust yet.
void CBCGPToolBar::SetLargeIcons(BOOL bLargeIcons) {
  m_bLargeIcons = bLargeIcons;
  for (POSITION p = AllToolbars().GetHeadPosition(); p;) {
    CBCGPToolBar* bar = static_cast<CBCGPToolBar*>(AllToolbars().GetNext(p));
    if (bar->m_hWnd) bar->AdjustDockingLayout();
  }
}

void CBCGPToolBar::SetCustomizeMode(BOOL bSet) { m_bCustomizeMode = bSet; }

// Refills listButtons, discarding what it held, with matches from every registered toolbar. The
// pointers are borrowed: do not delete them, and do not use them after a toolbar has changed.
// Returns the number found.
int CBCGPToolBar::GetCommandButtons(UINT uiCmd, CObList& listButtons) {
  listButtons.RemoveAll();
  for (POSITION p = AllToolbars().GetHeadPosition(); p;) {
    CBCGPToolBar* bar = static_cast<CBCGPToolBar*>(AllToolbars().GetNext(p));
    for (POSITION q = bar->m_Buttons.GetHeadPosition(); q;) {
      CBCGPToolbarButton* b = static_cast<CBCGPToolbarButton*>(bar->m_Buttons.GetNext(q));
      if (!b->IsSeparator() && b->m_nID == uiCmd) listButtons.AddTail(b);
    }
  }
  return (int)listButtons.GetCount();
}

// Saved buttons: the command ids in order (0 = separator), under
// <profile>\Toolbar-<id>[-<index>]. Restored buttons are plain buttons.
static CString ToolbarKey(LPCSTR lpszProfileName, int nIndex, UINT uiID) {
  CString key;
  if (nIndex >= 0) key.Format("%s\\Toolbar-%u-%d", lpszProfileName, uiID, nIndex);
  else key.Format("%s\\Toolbar-%u", lpszProfileName, uiID);
  return key;
}

static CString DefaultProfile(LPCSTR lpszProfileName) {
  // A given name is used as it is; otherwise the path comes from the workspace object, or from a
  // fixed one when there is none. SaveState and LoadState both come through here, so they agree on
  // the place.
  if (lpszProfileName) return lpszProfileName;
  CBCGPWorkspace* ws = CBCGPWorkspace::GetInstance();
  return ws ? ws->GetRegSectionPath() : CString("Software\\Workspace");
}

// Writes the ids as one binary value, four bytes each. The id and index become part of the key, so
// LoadState must be given the same ones to find it.
BOOL CBCGPToolBar::SaveState(LPCSTR lpszProfileName, int nIndex, UINT uiID) {
  // An id of -1 means the bar's own control id. A bar without a window uses 0, so give an id when
  // the state is handled before creation.
  if (uiID == (UINT)-1) uiID = m_hWnd ? (UINT)GetDlgCtrlID() : 0;
  std::vector<DWORD> ids;
  for (POSITION p = m_Buttons.GetHeadPosition(); p;) {
    CBCGPToolbarButton* b = static_cast<CBCGPToolbarButton*>(m_Buttons.GetNext(p));
    ids.push_back(b->IsSeparator() ? 0 : b->m_nID);
  }
  CBCGPRegistry reg(FALSE, FALSE);
  if (!reg.CreateKey(ToolbarKey(DefaultProfile(lpszProfileName), nIndex, uiID))) return FALSE;
  CString title;
  if (m_hWnd) GetWindowText(title);
  reg.Write("Name", title);
  return reg.Write("Buttons", reinterpret_cast<const BYTE*>(ids.data()), (UINT)(ids.size() * sizeof(DWORD)));
}

// Rebuilds the bar from the saved ids. The present buttons are removed only after the value has
// been read and checked, so a failure leaves the bar as it was.
BOOL CBCGPToolBar::LoadState(LPCSTR lpszProfileName, int nIndex, UINT uiID) {
  if (uiID == (UINT)-1) uiID = m_hWnd ? (UINT)GetDlgCtrlID() : 0;
  CBCGPRegistry reg(FALSE, TRUE);
  if (!reg.Open(ToolbarKey(DefaultProfile(lpszProfileName), nIndex, uiID))) return FALSE;
  BYTE* data = nullptr;
  UINT n = 0;
  // A length that is not a multiple of four cannot be a list of ids. The buffer belongs to this
  // function, so each way out after the read frees it; deleting null is harmless.
  if (!reg.Read("Buttons", &data, &n) || n % sizeof(DWORD) != 0) {
    delete[] data;
    return FALSE;
  }
  std::vector<DWORD> ids(n / sizeof(DWORD));
  memcpy(ids.data(), data, n);
  delete[] data;
  RemoveAllButtons();
  for (DWORD id : ids) {
    if (id == 0) {
      InsertSeparator();
      continue;
    }
    // A picture set for the command comes first. Otherwise the id is looked up in the original
    // buttons, counting commands but not separators: in 100, 0, 101 the id 101 gets image 1, the
    // same number that LoadToolBar gave it. An id found in neither place keeps -1.
    int image = GetCommandImage(id), k = 0;
    for (INT_PTR i = 0; image < 0 && i < m_arOriginalButtons.GetSize(); ++i) {
      if (m_arOriginalButtons[i] == 0) continue;
      if (m_arOriginalButtons[i] == id) image = k;
      ++k;
    }
    InsertButton(CBCGPToolbarButton(id, image));
  }
  return TRUE;
}

// Possible only for a bar that was filled by LoadToolBar, which records the resource id.
BOOL CBCGPToolBar::RestoreOriginalstate() {
  if (!m_uiOriginalResID) return FALSE;
  BOOL ok = LoadToolBar(m_uiOriginalResID);
  if (ok) {
    // Reloading makes plain buttons. The message comes after it, so a frame that puts combos or
    // menu buttons on this bar can replace the plain ones again.
    if (CWnd* target = CommandTarget(this)) target->SendMessage(BCGM_RESETTOOLBAR, m_uiOriginalResID);
  }
  return ok;
}

// Menu bar --------------------------------------------------------------------------------------

CBCGPMenuBar::CBCGPMenuBar() = default;
CBCGPMenuBar::~CBCGPMenuBar() = default;

BOOL CBCGPMenuBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) { return CBCGPToolBar::Create(pParentWnd, dwStyle, nID); }

// Fills the bar with a menu's top level, the submenus being read into their buttons. A null menu
// empties the bar. The handle is kept for comparison and is not destroyed here.
void CBCGPMenuBar::CreateFromMenu(HMENU hMenu, BOOL bDefaultMenu, BOOL bForceUpdate) {
  if (bDefaultMenu) m_hDefaultMenu = hMenu;
  // Only the handle is compared, so a menu that was changed in place needs bForceUpdate to be read
  // again.
  if (hMenu == m_hMenu && !bForceUpdate) return;
  m_hMenu = hMenu;
  RemoveAllButtons();
  int n = hMenu ? ::GetMenuItemCount(hMenu) : 0;
  for (int i = 0; i < n; ++i) {
    char text[256] = {};
    ::GetMenuString(hMenu, (UINT)i, text, sizeof text, MF_BYPOSITION);
    if (HMENU sub = ::GetSubMenu(hMenu, i)) {
      CBCGPToolbarMenuButton b(0, sub, -1, text);
      b.m_bText = TRUE;
      // InsertButton clones the local button together with its whole tree of items.
      InsertButton(b);
    } else if (::GetMenuState(hMenu, (UINT)i, MF_BYPOSITION) & MF_SEPARATOR) {
      InsertSeparator();
    } else {
      CBCGPToolbarMenuButton b(::GetMenuItemID(hMenu, i), nullptr, -1, text);
      b.m_bText = TRUE;
      InsertButton(b);
    }
  }
}

// Popup menus ------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CBCGPPopupMenu, CWnd)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CBCGPPopupMenu::CBCGPPopupMenu() = default;
// The popup owns the menu once Create has accepted it. Create leaves m_hMenu unset until then, so
// deleting a refused popup does not destroy the caller's menu.
CBCGPPopupMenu::~CBCGPPopupMenu() {
  if (m_pActivePopupMenu == this) m_pActivePopupMenu = nullptr;
  if (m_hMenu) ::DestroyMenu(m_hMenu);
}

// The items of a popup live in the command list of an inner menu button, so they are addressed by
// position there.
CBCGPToolbarButton* CBCGPPopupMenuBar::GetButton(int iIndex) const {
  POSITION p = iIndex >= 0 ? m_items.m_listCommands.FindIndex(iIndex) : nullptr;
  return p ? static_cast<CBCGPToolbarButton*>(m_items.m_listCommands.GetAt(p)) : nullptr;
}

int CBCGPPopupMenuBar::CommandToIndex(UINT nIDFind, int iIndexFirst) const {
  for (int i = iIndexFirst < 0 ? 0 : iIndexFirst; i < GetCount(); ++i) {
    CBCGPToolbarButton* b = GetButton(i);
    if (!b->IsSeparator() && b->m_nID == nIDFind) return i;
  }
  return -1;
}

// The clone is made before the old item is deleted, so a failure leaves the item in place.
// Positions stay the same, which Create needs when it carries over the default item. The search
// goes on after the replaced item, so a replacement with the same id is not met again.
int CBCGPPopupMenuBar::ReplaceButton(UINT uiCmd, const CBCGPToolbarButton& button, BOOL bAll) {
  int n = 0;
  for (int i = CommandToIndex(uiCmd); i >= 0; i = CommandToIndex(uiCmd, i + 1)) {
    CBCGPToolbarButton* copy = CloneButton(button);
    if (!copy) break;
    POSITION p = m_items.m_listCommands.FindIndex(i);
    delete m_items.m_listCommands.GetAt(p);
    m_items.m_listCommands.SetAt(p, copy);
    ++n;
    if (!bAll) break;
  }
  return n;
}

// The owner frame's say on a popup about to be shown: FALSE keeps it hidden.
static BOOL FrameAcceptsPopup(CBCGPPopupMenu* popup) {
  // The frame gets the popup with its items already read and may change them. A main window of any
  // other class has no say, and the popup is shown.
  CWnd* main = AfxGetMainWnd();
  if (auto* mdi = DYNAMIC_DOWNCAST(CBCGPMDIFrameWnd, main)) return mdi->OnShowPopupMenu(popup);
  if (auto* sdi = DYNAMIC_DOWNCAST(CBCGPFrameWnd, main)) return sdi->OnShowPopupMenu(popup);
  return TRUE;
}

// The menu is shown; the responder's choice (when it makes one) is sent at
// once, otherwise the menu stays open until Choose or WM_CLOSE.
BOOL CBCGPPopupMenu::Create(CWnd* pWndParent, int x, int y, HMENU hMenu, BOOL, BOOL bOwnMessage) {
  // On success the popup takes over hMenu; on FALSE the menu is still the caller's.
  if (!hMenu) return FALSE;
  // Closing by SendMessage means that the earlier popup is gone before this one goes on, so two
  // are not active together.
  if (m_pActivePopupMenu && m_pActivePopupMenu != this) m_pActivePopupMenu->SendMessage(WM_CLOSE);
  // The items must be read before the frame is asked, as they are what it inspects and changes.
  m_menuBar.CreateFromMenu(hMenu);
  if (!FrameAcceptsPopup(this)) return FALSE;
  m_hMenu = hMenu;
  m_bOwnMessage = bOwnMessage;
  m_hWndOwner = pWndParent ? pWndParent->m_hWnd : nullptr;
  if (!CreateEx(WS_EX_TOOLWINDOW, AFX_WND_CLASS, "", WS_POPUP | WS_VISIBLE, x, y, 150, 20 * ::GetMenuItemCount(hMenu),
                m_hWndOwner, nullptr)) {
    m_hMenu = nullptr;
    return FALSE;
  }
  m_pActivePopupMenu = this;
  // What is shown are the items as the frame left them.
  HMENU shown = m_menuBar.CreateMenu();
  // The menu's default item stays its default (shown in bold).
  if (shown) {
    // Works by position and not by id. CreateMenu makes one entry for each item in the same order,
    // so position 2 in hMenu is also position 2 in the menu shown.
    UINT def = ::GetMenuDefaultItem(hMenu, TRUE, 0);
    if (def != (UINT)-1) ::SetMenuDefaultItem(shown, def, TRUE);
  }
  // Waits until the user chooses or dismisses the menu; 0 means that nothing was chosen.
  UINT cmd = (UINT)::TrackPopupMenu(shown ? shown : hMenu, TPM_RETURNCMD | (m_bRightAlign ? TPM_RIGHTALIGN : 0), x, y, 0,
                                    m_hWndOwner, nullptr);
  if (shown) ::DestroyMenu(shown);
  // Choose destroys the window and with it this object, so no member may be touched after it. Only
  // the other branch sets one.
  if (cmd) Choose(cmd);
  else m_bWaitForChoice = TRUE;
  return TRUE;
}

void CBCGPPopupMenu::Choose(UINT uiCmd) {
  // Copied out first, since the members are gone after DestroyWindow.
  HWND owner = m_hWndOwner;
  BOOL own = m_bOwnMessage;
  if (m_hWnd) DestroyWindow();  // deletes this
  if (!uiCmd) return;
  // With bOwnMessage the command goes to the window that opened the popup, otherwise to the main
  // window, or to the opener if there is no main window. It is posted, so it is handled after the
  // popup has closed.
  HWND target = own ? owner : (AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : owner);
  if (target) ::PostMessage(target, WM_COMMAND, uiCmd, 0);
}

void CBCGPPopupMenu::CloseMenu(BOOL) {
  // The popup deletes itself along with its window, so the caller must not use the pointer
  // afterwards.
  if (m_hWnd) DestroyWindow();
}

void CBCGPPopupMenu::OnDestroy() {
  if (m_pActivePopupMenu == this) m_pActivePopupMenu = nullptr;
  CWnd::OnDestroy();
}

// Called last, after the window is destroyed. A popup must therefore come from new, and nobody
// else may delete it once its window exists.
void CBCGPPopupMenu::PostNcDestroy() { delete this; }

CBCGPContextMenuManager::CBCGPContextMenuManager() = default;

// The manager owns the menus it loaded, so handles from GetMenuById are invalid after this.
CBCGPContextMenuManager::~CBCGPContextMenuManager() {
  for (POSITION p = m_menus.GetStartPosition(); p;) {
    UINT id;
    HMENU h;
    m_menus.GetNextAssoc(p, id, h);
    ::DestroyMenu(h);
  }
}

BOOL CBCGPContextMenuManager::AddMenu(UINT, UINT uiMenuResId) { return AddMenu("", uiMenuResId); }

// Menus are kept by resource id. Loading comes first, so a failure keeps the menu that was there;
// a repeated id replaces the older menu and destroys it, which invalidates handles taken from it.
BOOL CBCGPContextMenuManager::AddMenu(LPCSTR, UINT uiMenuResId) {
  HMENU h = AfxLoadMenu(uiMenuResId);
  if (!h) return FALSE;
  HMENU old;
  if (m_menus.Lookup(uiMenuResId, old)) ::DestroyMenu(old);
  m_menus[uiMenuResId] = h;
  return TRUE;
}

// Returns null for a menu that was not added. The handle is lent and must not be destroyed by the
// caller.
HMENU CBCGPContextMenuManager::GetMenuById(UINT nMenuResId) const {
  HMENU h = nullptr;
  m_menus.Lookup(nMenuResId, h);
  return h;
}

// A context menu resource wraps its items in one top-level pop-up, so the first submenu is what
// gets shown. An unknown resource gives FALSE, and so does an empty submenu, for which CreateMenu
// returns null.
BOOL CBCGPContextMenuManager::ShowPopupMenu(UINT uiMenuResId, int x, int y, CWnd* pWndOwner, BOOL bOwnMessage,
                                            BOOL bRightAlign) {
  HMENU h = GetMenuById(uiMenuResId);
  HMENU sub = h ? ::GetSubMenu(h, 0) : nullptr;
  if (!sub) return FALSE;
  // The popup owns what it shows: give it a copy.
  CBCGPToolbarMenuButton copy(0, sub, -1);
  return ShowPopupMenu(copy.CreateMenu(), x, y, pWndOwner, bOwnMessage, TRUE, bRightAlign);
}

// Takes over hmenuPopup in every case: a shown popup destroys it at the end, and a refused one has
// it destroyed here. A caller who needs the menu later must pass a copy, as the overload above
// does.
BOOL CBCGPContextMenuManager::ShowPopupMenu(HMENU hmenuPopup, int x, int y, CWnd* pWndOwner, BOOL bOwnMessage, BOOL,
                                            BOOL bRightAlign) {
  if (!hmenuPopup) return FALSE;
  CBCGPPopupMenu* popup = new CBCGPPopupMenu;
  popup->SetRightAlign(bRightAlign);
  if (!popup->Create(pWndOwner, x, y, hmenuPopup, FALSE, bOwnMessage)) {
    delete popup;
    ::DestroyMenu(hmenuPopup);
    return FALSE;
  }
  return TRUE;
}

// Shows the menu and returns the choice without sending any command, so the caller acts on it. The
// menu stays with the caller. 0 means a null menu or nothing chosen.
UINT CBCGPContextMenuManager::TrackPopupMenu(HMENU hmenuPopup, int x, int y, CWnd* pWndOwner, BOOL bRightAlign) {
  if (!hmenuPopup) return 0;
  return (UINT)::TrackPopupMenu(hmenuPopup, TPM_RETURNCMD | (bRightAlign ? TPM_RIGHTALIGN : 0), x, y, 0,
                                pWndOwner ? pWndOwner->m_hWnd : nullptr, nullptr);
}

// Customisation ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CBCGPToolbarCustomize, CPropertySheet)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CBCGPToolbarCustomize::CBCGPToolbarCustomize(CFrameWnd* pWndParentFrame, BOOL bAutoSetFromMenus, UINT uiFlags,
                                             CList<CRuntimeClass*, CRuntimeClass*>*)
    : CPropertySheet("Customize", pWndParentFrame), m_pParentFrame(pWndParentFrame), m_uiFlags(uiFlags) {
  // Fills the catalogue from the frame's own menu when asked to, which needs a frame with a
  // window.
  if (bAutoSetFromMenus && pWndParentFrame && pWndParentFrame->m_hWnd)
    if (CMenu* menu = pWndParentFrame->GetMenu()) AddMenuCommands(menu, FALSE);
}

// The map owns a list for each category, and each list owns its buttons. CObList does not delete
// what it points to, so the buttons go first.
CBCGPToolbarCustomize::~CBCGPToolbarCustomize() {
  for (POSITION p = m_mapButtons.GetStartPosition(); p;) {
    CString key;
    CObject* o;
    m_mapButtons.GetNextAssoc(p, key, o);
    CObList* list = static_cast<CObList*>(o);
    while (!list->IsEmpty()) delete list->RemoveHead();
    delete list;
  }
}

void CBCGPToolbarCustomize::AddButton(UINT uiCategoryId, const CBCGPToolbarButton& button, int iInsertAfter) {
  CString category;
  // When there is no such string, the number itself becomes the name, so 4010 gives the category
  // "4010". RemoveButton does the same and so finds it again.
  if (!category.LoadString(uiCategoryId)) category.Format("%u", uiCategoryId);
  AddButton(category, button, iInsertAfter);
}

// A category comes into being with its first button. Its name also goes into m_lstCategories,
// because the map has no order and categories are listed in the order they were added. The
// catalogue stores a clone.
void CBCGPToolbarCustomize::AddButton(LPCSTR lpszCategory, const CBCGPToolbarButton& button, int iInsertAfter) {
  CObject* o = nullptr;
  if (!m_mapButtons.Lookup(lpszCategory, o)) {
    o = new CObList;
    m_mapButtons[lpszCategory] = o;
    m_lstCategories.AddTail(lpszCategory);
  }
  CObList* list = static_cast<CObList*>(o);
  CBCGPToolbarButton* copy = CloneButton(button);
  if (!copy) return;
  // A negative index, or one past the end, appends the button.
  POSITION after = iInsertAfter >= 0 ? list->FindIndex(iInsertAfter) : nullptr;
  if (after) list->InsertAfter(after, copy);
  else list->AddTail(copy);
}

int CBCGPToolbarCustomize::RemoveButton(UINT uiCategoryId, UINT uiCmdId) {
  CString category;
  if (!category.LoadString(uiCategoryId)) category.Format("%u", uiCategoryId);
  return RemoveButton(category, uiCmdId);
}

// Removes the first button with this command and returns the position it had, or -1. A category
// that loses its last button still exists.
int CBCGPToolbarCustomize::RemoveButton(LPCSTR lpszCategory, UINT uiCmdId) {
  CObject* o = nullptr;
  if (!m_mapButtons.Lookup(lpszCategory, o)) return -1;
  CObList* list = static_cast<CObList*>(o);
  int i = 0;
  for (POSITION p = list->GetHeadPosition(); p; ++i) {
    // GetNext moves p on, so the position of the current button is kept for RemoveAt.
    POSITION here = p;
    CBCGPToolbarButton* b = static_cast<CBCGPToolbarButton*>(list->GetNext(p));
    if (b->m_nID == uiCmdId) {
      list->RemoveAt(here);
      delete b;
      return i;
    }
  }
  return -1;
}

// Works through all categories and gives each place its own clone, since each list deletes its
// buttons separately. The old button is deleted only after its clone is in place. Returns the
// number replaced.
int CBCGPToolbarCustomize::ReplaceButton(UINT uiCmd, const CBCGPToolbarButton& button) {
  int n = 0;
  for (POSITION p = m_mapButtons.GetStartPosition(); p;) {
    CString key;
    CObject* o;
    m_mapButtons.GetNextAssoc(p, key, o);
    CObList* list = static_cast<CObList*>(o);
    for (POSITION q = list->GetHeadPosition(); q;) {
      POSITION here = q;
      CBCGPToolbarButton* b = static_cast<CBCGPToolbarButton*>(list->GetNext(q));
      if (b->m_nID != uiCmd) continue;
      CBCGPToolbarButton* copy = CloneButton(button);
      if (!copy) continue;
      list->SetAt(here, copy);
      delete b;
      ++n;
    }
  }
  return n;
}

// The menu is local and goes away on return, which is fine because the catalogue keeps only ids
// and texts.
BOOL CBCGPToolbarCustomize::AddMenu(UINT uiMenuResId) {
  CMenu menu;
  if (!menu.LoadMenu(uiMenuResId)) return FALSE;
  AddMenuCommands(&menu, FALSE);
  return TRUE;
}

// Adds the commands of a menu and its submenus to the catalogue. Nothing checks for duplicates, so
// a command that occurs twice in the menu is listed twice.
void CBCGPToolbarCustomize::AddMenuCommands(const CMenu* pMenu, BOOL bPopup, LPCSTR lpszCategory,
                                            LPCSTR lpszMenuPath) {
  if (!pMenu) return;
  int n = (int)pMenu->GetMenuItemCount();
  for (int i = 0; i < n; ++i) {
    CString text;
    pMenu->GetMenuString((UINT)i, text, MF_BYPOSITION);
    text.Remove('&');
    if (CMenu* sub = pMenu->GetSubMenu(i)) {
      CString path = lpszMenuPath ? CString(lpszMenuPath) + "->" + text : text;
      // The outermost pop-up names the category for everything below it: Open under File, and an
      // item in a submenu of File, both go to "File". A category given by the caller overrides
      // that. text lives through the call, so the pointer into it stays good.
      AddMenuCommands(sub, TRUE, lpszCategory ? lpszCategory : (LPCSTR)text, path);
      continue;
    }
    UINT id = pMenu->GetMenuItemID(i);
    // Separators report 0 and pop-ups -1; neither is a command.
    if (id == 0 || id == (UINT)-1) continue;
    // An item directly on the menu bar has no pop-up to name its category and goes to "Menu".
    AddButton(lpszCategory ? lpszCategory : (bPopup ? (LPCSTR)text : "Menu"), CBCGPToolbarButton(id, -1, text));
  }
}

// Only a category that already holds an entry in the map can be chosen, so add its buttons first.
BOOL CBCGPToolbarCustomize::SetUserCategory(LPCSTR lpszCategory) {
  CObject* o = nullptr;
  if (!lpszCategory || !m_mapButtons.Lookup(lpszCategory, o)) return FALSE;
  m_strUserCategory = lpszCategory;
  return TRUE;
}

int CBCGPToolbarCustomize::GetCountInCategory(LPCSTR lpszCategory) const {
  const CObList* list = GetCategoryButtons(lpszCategory);
  return list ? (int)list->GetCount() : 0;
}

void CBCGPToolbarCustomize::GetCategories(CStringList& listCategories) const {
  listCategories.RemoveAll();
  for (POSITION p = m_lstCategories.GetHeadPosition(); p;) listCategories.AddTail(m_lstCategories.GetNext(p));
}

// Null for an unknown category. The list and its buttons stay with the catalogue, and AddButton,
// RemoveButton and ReplaceButton change them in place.
const CObList* CBCGPToolbarCustomize::GetCategoryButtons(LPCSTR lpszCategory) const {
  CObject* o = nullptr;
  return m_mapButtons.Lookup(lpszCategory, o) ? static_cast<CObList*>(o) : nullptr;
}

// Customise mode is switched on only after the sheet exists, and before the frame hears of it, so
// the frame's handler already sees the mode. OnDestroy undoes both.
BOOL CBCGPToolbarCustomize::Create() {
  if (!CPropertySheet::Create(m_pParentFrame)) return FALSE;
  CBCGPToolBar::SetCustomizeMode(TRUE);
  if (m_pParentFrame && m_pParentFrame->m_hWnd) m_pParentFrame->SendMessage(BCGM_CUSTOMIZETOOLBAR, TRUE);
  return TRUE;
}

// The mode goes off first, so that the frame handles both messages in the normal state. The
// frame's window is checked, as it may already be gone.
void CBCGPToolbarCustomize::OnDestroy() {
  CBCGPToolBar::SetCustomizeMode(FALSE);
  if (m_pParentFrame && m_pParentFrame->m_hWnd) {
    m_pParentFrame->SendMessage(BCGM_CUSTOMIZETOOLBAR, FALSE);
    m_pParentFrame->SendMessage(BCGM_CUSTOMIZE_CLOSE);
  }
  CWnd::OnDestroy();
}

// The sheet is modeless and frees itself after its window is gone, so it must be created with new.
void CBCGPToolbarCustomize::PostNcDestroy() { delete this; }
