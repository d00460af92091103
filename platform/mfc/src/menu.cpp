// CMenu, CCmdUI on menus and windows, and the in-code resource tables.
#include "pch.h"

#include <afxrescode.h>
#include <unordered_map>

#include "afximpl.h"

// Builds menus and accelerator tables from descriptions registered under a number, wraps menu
// handles in CMenu, and applies command states to menu items or controls. A registered menu stays
// plain data until AfxLoadMenu turns it into a new handle, which LoadMenu then attaches to a
// CMenu. Attaching enters the CMenu in MenuMap, where FromHandle finds it and the destructor
// checks whether it owns the handle. Accelerator handles, in contrast, are shared and stay with
// their table. CCmdUI acts on the menu if it has one and otherwise on the control.
IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace {
std::unordered_map<HMENU, CMenu*>& MenuMap() {
  static std::unordered_map<HMENU, CMenu*> map;
  return map;
}
// This and the other tables are created on first use, so registrations may run from static
// initialisers in any source file.
std::map<UINT, std::vector<CMenuTemplateItem>>& MenuTemplates() {
  static std::map<UINT, std::vector<CMenuTemplateItem>> t;
  return t;
}
AfxModuleTable<CDialogTemplateDesc>& DialogTemplates() {
  static AfxModuleTable<CDialogTemplateDesc> t;
  return t;
}
std::map<UINT, std::vector<UINT>>& ToolBars() {
  static std::map<UINT, std::vector<UINT>> t;
  return t;
}

// An item with a non-empty popup list becomes a submenu and its nID is ignored; anything else
// becomes a command.
void Build(HMENU h, const std::vector<CMenuTemplateItem>& items) {
  for (const CMenuTemplateItem& it : items) {
    if (!it.popup.empty()) {
      HMENU sub = ::CreatePopupMenu();
      // The submenu is filled first and then appended. From then on it belongs to h and is
      // destroyed along with it.
      Build(sub, it.popup);
      ::AppendMenu(h, MF_POPUP | it.nFlags, (UINT_PTR)sub, it.text.c_str());
    } else {
      ::AppendMenu(h, it.nFlags, it.nID, it.text.c_str());
    }
  }
}
}  // namespace

// Registering a number again replaces its items; menus already built from it do not change.
void AfxRegisterMenu(UINT nID, std::initializer_list<CMenuTemplateItem> items) { MenuTemplates()[nID] = items; }
void AfxRegisterMenu(UINT nID, std::vector<CMenuTemplateItem> items) { MenuTemplates()[nID] = std::move(items); }

// Each call builds a new menu that the caller must destroy or attach. An unknown number gives
// null, which Attach refuses, so LoadMenu returns FALSE.
HMENU AfxLoadMenu(UINT nID) {
  auto it = MenuTemplates().find(nID);
  if (it == MenuTemplates().end()) return nullptr;
  HMENU h = ::CreateMenu();
  Build(h, it->second);
  return h;
}

void AfxRegisterDialogTemplate(UINT nID, const CDialogTemplateDesc& desc) {
  AfxRegisterDialogTemplate(nullptr, nID, desc);
}

void AfxRegisterDialogTemplate(HINSTANCE hModule, UINT nID, const CDialogTemplateDesc& desc) {
  // AfxResourceKey turns the program's own handle into null, so templates registered with it and
  // those registered without a module share one key.
  DialogTemplates()[{AfxResourceKey(hModule), nID}] = desc;
}

const CDialogTemplateDesc* AfxFindDialogTemplate(UINT nID) { return AfxFindInModules(DialogTemplates(), nID); }

void AfxForgetDialogTemplates(HINSTANCE key) { AfxForgetModule(DialogTemplates(), key); }

namespace {
// The tables live until exit.
struct AccelTables {
  std::map<UINT, HACCEL> map;
  ~AccelTables() {
    for (auto& [id, h] : map) ::DestroyAcceleratorTable(h);
  }
};
std::map<UINT, HACCEL>& Accelerators() {
  static AccelTables t;
  return t.map;
}
}  // namespace

// Function statics are destroyed in reverse order of construction, which is why the create call
// has to precede the first use of Accelerators.
void AfxRegisterAccelerators(UINT nID, std::initializer_list<ACCEL> entries) {
  std::vector<ACCEL> v(entries);
  HACCEL created = ::CreateAcceleratorTable(v.data(), (int)v.size());  // first: the handle table outlives ours
  HACCEL& h = Accelerators()[nID];
  // A handle loaded earlier under this number becomes invalid here.
  if (h) ::DestroyAcceleratorTable(h);
  h = created;
}

// The handle stays the table's property; callers must not destroy it.
HACCEL AfxLoadAccelerators(UINT nID) {
  auto it = Accelerators().find(nID);
  return it == Accelerators().end() ? nullptr : it->second;
}

void AfxRegisterToolBar(UINT nID, std::initializer_list<UINT> ids) { ToolBars()[nID] = ids; }

// Points into the table: registering the same number again changes the list behind the pointer.
const std::vector<UINT>* AfxFindToolBar(UINT nID) {
  auto it = ToolBars().find(nID);
  return it == ToolBars().end() ? nullptr : &it->second;
}

// CMenu -------------------------------------------------------------------------------

CMenu::CMenu() : m_hMenu(nullptr) {}

CMenu::~CMenu() {
  // Temporary wrappers hold a handle without being in the map, so their destruction leaves the
  // menu alone. Testing count first keeps the lookup from inserting an empty entry.
  if (m_hMenu && MenuMap().count(m_hMenu) && MenuMap()[m_hMenu] == this) DestroyMenu();
}

// An attached CMenu comes first. Otherwise a temporary is made once per handle, and later calls
// return the same pointer.
CMenu* CMenu::FromHandle(HMENU hMenu) {
  if (!hMenu) return nullptr;
  auto it = MenuMap().find(hMenu);
  if (it != MenuMap().end()) return it->second;
  // Temporary wrappers live as long as the menu handle is known here.
  static std::unordered_map<HMENU, std::unique_ptr<CMenu>> temps;
  auto& t = temps[hMenu];
  if (!t) t.reset(new CMenu);
  t->m_hMenu = hMenu;
  return t.get();
}

BOOL CMenu::Attach(HMENU hMenu) {
  if (!hMenu || m_hMenu) return FALSE;
  m_hMenu = hMenu;
  MenuMap()[hMenu] = this;
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU h = m_hMenu;
  if (h) MenuMap().erase(h);
  m_hMenu = nullptr;
  return h;
}

BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
BOOL CMenu::LoadMenu(UINT nIDResource) { return Attach(AfxLoadMenu(nIDResource)); }
BOOL CMenu::DestroyMenu() {
  // Detaching first takes the handle out of MenuMap, so FromHandle cannot return this object for a
  // destroyed menu.
  HMENU h = Detach();
  return h && ::DestroyMenu(h);
}
BOOL CMenu::AppendMenu(UINT f, UINT_PTR id, LPCSTR s) { return ::AppendMenu(m_hMenu, f, id, s); }
BOOL CMenu::InsertMenu(UINT p, UINT f, UINT_PTR id, LPCSTR s) { return ::InsertMenu(m_hMenu, p, f, id, s); }
BOOL CMenu::ModifyMenu(UINT p, UINT f, UINT_PTR id, LPCSTR s) { return ::ModifyMenu(m_hMenu, p, f, id, s); }
BOOL CMenu::RemoveMenu(UINT p, UINT f) { return ::RemoveMenu(m_hMenu, p, f); }
BOOL CMenu::DeleteMenu(UINT p, UINT f) { return ::DeleteMenu(m_hMenu, p, f); }
UINT CMenu::EnableMenuItem(UINT id, UINT e) { return ::EnableMenuItem(m_hMenu, id, e); }
UINT CMenu::CheckMenuItem(UINT id, UINT c) { return (UINT)::CheckMenuItem(m_hMenu, id, c); }
BOOL CMenu::CheckMenuRadioItem(UINT a, UINT b, UINT c, UINT f) { return ::CheckMenuRadioItem(m_hMenu, a, b, c, f); }
UINT CMenu::GetMenuItemCount() const { return (UINT)::GetMenuItemCount(m_hMenu); }
UINT CMenu::GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }
UINT CMenu::GetMenuState(UINT id, UINT f) const { return ::GetMenuState(m_hMenu, id, f); }
int CMenu::GetMenuString(UINT id, LPSTR s, int n, UINT f) const { return ::GetMenuString(m_hMenu, id, s, n, f); }
int CMenu::GetMenuString(UINT id, CString& rString, UINT f) const {
  // Without a buffer the call only reports the length. A text of 4 characters needs 5 bytes with
  // its terminator, and ReleaseBuffer then sets the length back to 4.
  int n = ::GetMenuString(m_hMenu, id, nullptr, 0, f);
  ::GetMenuString(m_hMenu, id, rString.GetBufferSetLength(n + 1), n + 1, f);
  rString.ReleaseBuffer();
  return rString.GetLength();
}
CMenu* CMenu::GetSubMenu(int nPos) const { return FromHandle(::GetSubMenu(m_hMenu, nPos)); }
BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect) {
  return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, (pWnd ? pWnd->m_hWnd : nullptr), lpRect);
}

// CCmdUI on menus and windows ------------------------------------------------------------

void CCmdUI::Enable(BOOL bOn) {
  if (m_pMenu) {
    if (m_pSubMenu) return;  // pop-ups stay enabled
    m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
  } else if (m_pOther) {
    // Move the focus on before disabling: a disabled control that kept it would leave the keyboard
    // without a target.
    if (!bOn && CWnd::GetFocus() == m_pOther) {
      if (CWnd* parent = m_pOther->GetParent()) parent->SendMessage(WM_NEXTDLGCTL, 0, FALSE);
    }
    m_pOther->EnableWindow(bOn);
  }
  m_bEnableChanged = TRUE;
}

// A menu item knows only checked or not, so any non-zero value checks it. A button gets nCheck
// unchanged, so 2 can show the third state. Controls that do not report themselves as buttons are
// skipped.
void CCmdUI::SetCheck(int nCheck) {
  if (m_pMenu) {
    if (m_pSubMenu) return;
    m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
  } else if (m_pOther && (m_pOther->SendMessage(WM_GETDLGCODE) & DLGC_BUTTON)) {
    m_pOther->SendMessage(BM_SETCHECK, nCheck);
  }
}

// The range holds just this item: at index 3 it is 3 to 3, with 3 checked for on. For off, -1 lies
// outside the range and the item is cleared. Neighbouring items are not touched and need their own
// update.
void CCmdUI::SetRadio(BOOL bOn) {
  if (m_pMenu && !m_pSubMenu) {
    UINT id = m_pMenu->GetMenuItemID((int)m_nIndex);
    (void)id;
    ::CheckMenuRadioItem(m_pMenu->m_hMenu, m_nIndex, m_nIndex, bOn ? m_nIndex : (UINT)-1, MF_BYPOSITION);
    return;
  }
  SetCheck(bOn ? 1 : 0);
}

void CCmdUI::SetText(LPCSTR lpszText) {
  if (m_pMenu) {
    if (m_pSubMenu) return;
    // ModifyMenu replaces the whole item, so the present grey and check marks are read and passed
    // back. The type bits are removed because the item becomes a text item.
    UINT state = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION);
    state &= ~(MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR);
    m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | state, m_nID, lpszText);
  } else if (m_pOther) {
    m_pOther->SetWindowText(lpszText);
  }
}
