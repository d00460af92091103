// Menus as a handle table of item lists.
#include <windows.h>
#include <win32/menu.h>

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

struct Menu;

struct Item {
  UINT flags = 0;  // MF_ type and state bits
  UINT id = 0;
  std::string text;
  // Set only for MF_POPUP items, whose id then stays 0. Destroying the menu that holds the item
  // destroys this one too.
  Menu* popup = nullptr;
};

struct Menu {
  std::vector<Item> items;
};

// Guards the menu set, the items of all menus and the responder. The helpers below take no lock
// themselves; their callers hold it.
std::recursive_mutex g_lock;
std::set<Menu*>& Menus() {
  static std::set<Menu*> menus;
  return menus;
}
NyxMenuResponder& Responder() {
  static NyxMenuResponder responder;
  return responder;
}

// Compares the address with the set and never reads through it, so a stale or made-up handle gives
// null.
Menu* Get(HMENU h) {
  Menu* m = reinterpret_cast<Menu*>(h);
  return Menus().count(m) ? m : nullptr;
}

HMENU Handle(Menu* m) { return reinterpret_cast<HMENU>(m); }

// Finds an item by position or by command id (searching pop-ups too).
bool Find(Menu* m, UINT pos, UINT flags, Menu** owner, size_t* index) {
  // Positions count within this menu alone and do not reach into pop-ups.
  if (flags & MF_BYPOSITION) {
    if (pos >= m->items.size()) return false;
    *owner = m;
    *index = pos;
    return true;
  }
  // Searches depth first, so a match inside an earlier pop-up wins over a later item of this menu.
  // Separators and pop-up items are not matched by id. On failure the outputs are left untouched.
  for (size_t i = 0; i < m->items.size(); ++i) {
    Item& it = m->items[i];
    if (!(it.flags & MF_POPUP) && !(it.flags & MF_SEPARATOR) && it.id == pos) {
      *owner = m;
      *index = i;
      return true;
    }
    if (it.popup && Find(it.popup, pos, flags, owner, index)) return true;
  }
  // A pop-up can be addressed by its handle as command id.
  for (size_t i = 0; i < m->items.size(); ++i) {
    if (m->items[i].popup && reinterpret_cast<UINT_PTR>(m->items[i].popup) == pos) {
      *owner = m;
      *index = i;
      return true;
    }
  }
  return false;
}

void Destroy(Menu* m) {
  // Leaving the set comes first, so a menu reached twice, through two items or a cycle, is deleted
  // once.
  if (!Menus().erase(m)) return;
  for (Item& it : m->items)
    if (it.popup) Destroy(it.popup);
  delete m;
}

bool Fill(Item& it, UINT flags, UINT_PTR id, LPCSTR text) {
  // The removed bits tell how the call addresses an item or what it does, and are no state of the
  // item.
  it.flags = flags & ~(MF_BYPOSITION | MF_CHANGE | MF_APPEND | MF_DELETE | MF_REMOVE);
  it.popup = nullptr;
  it.id = 0;
  if (flags & MF_POPUP) {
    Menu* sub = Get(reinterpret_cast<HMENU>(id));
    // Callers give up here before touching the menu, so a bad pop-up handle changes nothing.
    if (!sub) return false;
    it.popup = sub;
  } else {
    it.id = (UINT)id;
  }
  // For separators, bitmaps and owner-drawn items the argument need not be a string, so it is not
  // read as one.
  it.text = (!(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && text) ? text : "";
  return true;
}

HMENU New() {
  Menu* m = new Menu;
  Menus().insert(m);
  return Handle(m);
}

}  // namespace

extern "C" {

HMENU CreateMenu(void) {
  std::lock_guard<std::recursive_mutex> l(g_lock);
  return New();
}

HMENU CreatePopupMenu(void) { return CreateMenu(); }

BOOL DestroyMenu(HMENU hMenu) {
  std::lock_guard<std::recursive_mutex> l(g_lock);
  Menu* m = Get(hMenu);
  if (!m) return FALSE;
  Destroy(m);
  return TRUE;
}

BOOL IsMenu(HMENU hMenu) {
  std::lock_guard<std::recursive_mutex> l(g_lock);
  return Get(hMenu) != nullptr;
}

BOOL AppendMenuA(HMENU hMenu, UINT flags, UINT_PTR idNewItem, LPCSTR newItem) {
  std::lock_guard<std::recursive_mutex> l(g_lock);
  Menu* m = Get(hMenu);
  Item it;
  if (!m || !Fill(it, flags, idNewItem, newItem)) return FALSE;
  m->items.push_back(it);
  return TRUE;
}

BOOL InsertMenuA(HMENU hMenu, UINT position, UINT flags, UINT_PTR idNewItem, LPCSTR newItem) {
  std::lock_guard<std::recursive_mutex> l(g_lock);
  Menu* m = Get(hMenu);
  Item it;
  if (!m || !Fill(it, flags, idNewItem, newItem)) return FALSE;
  Menu* owner = m;
  size_t index = m->items.size();
  // Position -1 appends. By position, an index past the end appends as well: 7 in a menu of 3
  // items inserts at 3. By command id, a missing item is an error, and a match inside a pop-up
  // puts the new item into that pop-up, before the match.
  if (position != (UINT)-1 && !Find(m, position, flags, &owner, &index)) {
    if (!(flags & MF_BYPOSITION)) return FALSE;
    owner = m;
    index = m->items.size();
  }
  owner->items.insert(owner->items.begin() + index, it);
  return TRUE;
}

BOOL ModifyMenuA(HMENU hMenu, UINT position, UINT flags, UINT_PTR idNewItem, LPCSTR newItem) {
  std::lock_guard<std::recursive_mutex> l(g_lock);
  Menu* m = Get(hMenu);
  Menu* owner;
  size_t index;
  if (!m || !Find(m, position, flags, &owner, &index)) return FALSE;
  Item it;
  if (!Fill(it, flags, idNewItem, newItem)) return FALSE;
  // The replaced item's pop-up is destroyed with it, unless the new item uses the same one. It is
  // saved here because the assignment overwrites the pointer.
  Menu* old = owner->items[index].popup;
  owner->items[index] = it;
  if (old && old != it.popup) Destroy(old);
  return TRUE;
}

BOOL RemoveMenu(HMENU hMenu, UINT position, UINT flags) {
  std::lock_guard<std::recursive_mutex> l(g_lock);
  Menu* m = Get(hMenu);
  Menu* owner;
  size_t index;
  if (!m || !Find(m, position, flags, &owner, &index)) return FALSE;
  // Only detaches: a pop-up of this item remains a valid menu that the caller can attach elsewhere
  // or must destroy. DeleteMenu destroys it.
  owner->items.erase(owner->items.begin() + index);
  return TRUE;
}

BOOL DeleteMenu(HMENU hMenu, UINT position, UINT flags) {
  std::lock_guard<std::recursive_mutex> l(g_lock);
  Menu* m = Get(hMenu);
  Menu* owner;
  size_t index;
  if (!m || !Find(m, position, flags, &owner, &index)) return FALSE;
  // Read before the erase, which ends the item that holds the pointer.
  Menu* sub = owner->items[index].popup;
  owner->items.erase(owner->items.begin() + index);
  if (sub) Destroy(sub);
  return TRUE;
}

// Replaces the `mask` bits of an item's flags; the old bits, -1 when no such item.
static UINT SetItemBits(HMENU hMenu, UINT item, UINT flags, UINT mask, UINT clear) {
  std::lock_guard<std::recursive_mutex> l(g_lock);
  Menu* m = Get(hMenu);
  Menu* owner;
  size_t index;
  if (!m || !Find(m, item, flags, &owner, &index)) return (UINT)-1;
  UINT& f = owner->items[index].flags;
  UINT old = f & mask;
  // `flags` carries both the addressing mode and the new state; the mask drops the former, so
  // MF_BYPOSITION | MF_CHECKED stores only MF_CHECKED. Bits in `clear` are removed without being
  // reported in the result.
  f = (f & ~(mask | clear)) | (flags & mask);
  return old;
}

UINT EnableMenuItem(HMENU hMenu, UINT idEnableItem, UINT enable) {
  // Both bits are replaced together, so passing neither enables the item.
  return SetItemBits(hMenu, idEnableItem, enable, MF_GRAYED | MF_DISABLED, 0);
}

DWORD CheckMenuItem(HMENU hMenu, UINT idCheckItem, UINT check) {
  // An ordinary check also takes away a radio mark left by CheckMenuRadioItem.
  return SetItemBits(hMenu, idCheckItem, check, MF_CHECKED, MFT_RADIOCHECK);
}

BOOL CheckMenuRadioItem(HMENU hMenu, UINT first, UINT last, UINT check, UINT flags) {
  std::lock_guard<std::recursive_mutex> l(g_lock);
  Menu* m = Get(hMenu);
  if (!m) return FALSE;
  bool found = false;
  auto apply = [&](Menu* owner, size_t i, bool on) {
    UINT& f = owner->items[i].flags;
    // Both bits are set on the chosen item and cleared on the others, which keeps one mark in the
    // group.
    f = (f & ~(MF_CHECKED | MFT_RADIOCHECK)) | (on ? (MF_CHECKED | MFT_RADIOCHECK) : 0);
  };
  if (flags & MF_BYPOSITION) {
    for (UINT p = first; p <= last && p < m->items.size(); ++p) {
      apply(m, p, p == check);
      found |= p == check;
    }
    return found;
  }
  // Ids without an item are skipped, and the items found may lie in different pop-ups. For 10 to
  // 13 with 12 chosen, 10, 11 and 13 are cleared and 12 is marked. The result tells whether the
  // chosen one was found in the range.
  for (UINT id = first; id <= last; ++id) {
    Menu* owner;
    size_t index;
    if (Find(m, id, MF_BYCOMMAND, &owner, &index)) {
      apply(owner, index, id == check);
      found |= id == check;
    }
  }
  return found;
}

int GetMenuItemCount(HMENU hMenu) {
  std::lock_guard<std::recursive_mutex> l(g_lock);
  Menu* m = Get(hMenu);
  // -1 tells an invalid handle from an empty menu, which gives 0.
  return m ? (int)m->items.size() : -1;
}

UINT GetMenuItemID(HMENU hMenu, int pos) {
  std::lock_guard<std::recursive_mutex> l(g_lock);
  Menu* m = Get(hMenu);
  // A pop-up has no command id, so it gives the same -1 as a bad position.
  if (!m || pos < 0 || (size_t)pos >= m->items.size() || m->items[pos].popup) return (UINT)-1;
  return m->items[pos].id;
}

UINT GetMenuState(HMENU hMenu, UINT id, UINT flags) {
  std::lock_guard<std::recursive_mutex> l(g_lock);
  Menu* m = Get(hMenu);
  Menu* owner;
  size_t index;
  if (!m || !Find(m, id, flags, &owner, &index)) return (UINT)-1;
  const Item& it = owner->items[index];
  UINT state = it.flags & 0xFFFF;
  // For a pop-up the second byte holds its item count: MF_POPUP with 5 items gives 0x510.
  if (it.popup) state = (state & 0xFF) | ((UINT)it.popup->items.size() << 8);
  return state;
}

int GetMenuStringA(HMENU hMenu, UINT idItem, LPSTR string, int maxCount, UINT flags) {
  std::lock_guard<std::recursive_mutex> l(g_lock);
  Menu* m = Get(hMenu);
  Menu* owner;
  size_t index;
  if (!m || !Find(m, idItem, flags, &owner, &index)) {
    if (string && maxCount > 0) string[0] = 0;
    return 0;
  }
  const std::string& t = owner->items[index].text;
  // Without a buffer the full length is returned, so a caller can size one; the terminator is not
  // counted.
  if (!string || maxCount <= 0) return (int)t.size();
  // One byte is kept for the terminator: "Options" with maxCount 5 gives "Opti" and returns 4.
  size_t n = std::min(t.size(), (size_t)maxCount - 1);
  t.copy(string, n);
  string[n] = 0;
  return (int)n;
}

HMENU GetSubMenu(HMENU hMenu, int pos) {
  std::lock_guard<std::recursive_mutex> l(g_lock);
  Menu* m = Get(hMenu);
  if (!m || pos < 0 || (size_t)pos >= m->items.size()) return nullptr;
  return Handle(m->items[pos].popup);
}

// The default item is a state bit of one item of the menu itself; (UINT)-1
// clears it.
BOOL SetMenuDefaultItem(HMENU hMenu, UINT item, UINT byPos) {
  std::lock_guard<std::recursive_mutex> l(g_lock);
  Menu* m = Get(hMenu);
  if (!m) return FALSE;
  // The item count stands for "none". It ends the search at the first match, and with item -1 it
  // makes the last loop clear the bit everywhere.
  size_t chosen = m->items.size();
  if (item != (UINT)-1) {
    for (size_t i = 0; i < m->items.size() && chosen == m->items.size(); ++i) {
      const Item& it = m->items[i];
      if (byPos ? i == item : (!(it.flags & (MF_POPUP | MF_SEPARATOR)) && it.id == item)) chosen = i;
    }
    // Fails before any bit changes, so the earlier default stays.
    if (chosen == m->items.size()) return FALSE;
  }
  for (size_t i = 0; i < m->items.size(); ++i) {
    if (i == chosen) m->items[i].flags |= MF_DEFAULT;
    else m->items[i].flags &= ~(UINT)MF_DEFAULT;
  }
  return TRUE;
}

UINT GetMenuDefaultItem(HMENU hMenu, UINT byPos, UINT) {
  std::lock_guard<std::recursive_mutex> l(g_lock);
  Menu* m = Get(hMenu);
  if (!m) return (UINT)-1;
  for (size_t i = 0; i < m->items.size(); ++i)
    if (m->items[i].flags & MF_DEFAULT) return byPos ? (UINT)i : m->items[i].id;
  return (UINT)-1;
}

BOOL TrackPopupMenu(HMENU hMenu, UINT flags, int x, int y, int, HWND hWnd, const RECT*) {
  if (!IsMenu(hMenu)) return FALSE;
  // Sent first so the window can update the items before a choice is made. The lock is not held
  // here, because the window's procedure may run on another thread and call menu functions.
  if (!(flags & TPM_NONOTIFY) && hWnd) SendMessage(hWnd, WM_INITMENUPOPUP, (WPARAM)hMenu, 0);
  NyxMenuResponder responder;
  {
    std::lock_guard<std::recursive_mutex> l(g_lock);
    // Copied so the call below runs unlocked; the responder may use menus or be replaced
    // meanwhile.
    responder = Responder();
  }
  // Without a responder the result is 0, as if the menu was closed with no choice.
  UINT cmd = responder ? responder(hMenu, flags, x, y, hWnd) : 0;
  // The command goes either to the caller or to the window as WM_COMMAND, not to both.
  if (flags & TPM_RETURNCMD) return (BOOL)cmd;
  if (cmd && hWnd) PostMessage(hWnd, WM_COMMAND, cmd, 0);
  return cmd != 0;
}

BOOL TrackPopupMenuEx(HMENU hMenu, UINT flags, int x, int y, HWND hWnd, void*) {
  return TrackPopupMenu(hMenu, flags, x, y, 0, hWnd, nullptr);
}

}  // extern "C"

NyxMenuResponder NyxTest_SetMenuResponder(NyxMenuResponder responder) {
  std::lock_guard<std::recursive_mutex> l(g_lock);
  // The previous responder is returned so the caller can put it back.
  NyxMenuResponder old = std::move(Responder());
  Responder() = std::move(responder);
  return old;
}
