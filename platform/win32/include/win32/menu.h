// Menus: handles to menus of items (commands, separators, pop-ups) with
// enable and check state. TrackPopupMenu has no screen to show on: a test
// responder picks the command.
#pragma once

#include "types.h"

#define MF_INSERT 0x00000000L
#define MF_CHANGE 0x00000080L
#define MF_APPEND 0x00000100L
#define MF_DELETE 0x00000200L
#define MF_REMOVE 0x00001000L
#define MF_BYCOMMAND 0x00000000L
#define MF_BYPOSITION 0x00000400L
#define MF_SEPARATOR 0x00000800L
#define MF_ENABLED 0x00000000L
#define MF_GRAYED 0x00000001L
#define MF_DISABLED 0x00000002L
#define MF_UNCHECKED 0x00000000L
#define MF_CHECKED 0x00000008L
#define MF_USECHECKBITMAPS 0x00000200L
#define MF_STRING 0x00000000L
#define MF_BITMAP 0x00000004L
#define MF_OWNERDRAW 0x00000100L
#define MF_POPUP 0x00000010L
#define MF_MENUBARBREAK 0x00000020L
#define MF_MENUBREAK 0x00000040L
#define MF_UNHILITE 0x00000000L
#define MF_HILITE 0x00000080L
#define MF_DEFAULT 0x00001000L
#define MF_RIGHTJUSTIFY 0x00004000L
#define MFT_STRING MF_STRING
#define MFT_SEPARATOR MF_SEPARATOR
#define MFT_RADIOCHECK 0x00000200L
#define MFS_GRAYED 0x00000003L
#define MFS_DISABLED MFS_GRAYED
#define MFS_CHECKED MF_CHECKED
#define MFS_ENABLED MF_ENABLED
#define MFS_UNCHECKED MF_UNCHECKED
#define MFS_DEFAULT MF_DEFAULT

#define TPM_LEFTBUTTON 0x0000L
#define TPM_RIGHTBUTTON 0x0002L
#define TPM_LEFTALIGN 0x0000L
#define TPM_CENTERALIGN 0x0004L
#define TPM_RIGHTALIGN 0x0008L
#define TPM_TOPALIGN 0x0000L
#define TPM_VCENTERALIGN 0x0010L
#define TPM_BOTTOMALIGN 0x0020L
#define TPM_NONOTIFY 0x0080L
#define TPM_RETURNCMD 0x0100L

#ifdef __cplusplus
extern "C" {
#endif

HMENU CreateMenu(void);
HMENU CreatePopupMenu(void);
BOOL DestroyMenu(HMENU hMenu);
BOOL IsMenu(HMENU hMenu);
BOOL AppendMenuA(HMENU hMenu, UINT flags, UINT_PTR idNewItem, LPCSTR newItem);
BOOL InsertMenuA(HMENU hMenu, UINT position, UINT flags, UINT_PTR idNewItem, LPCSTR newItem);
BOOL ModifyMenuA(HMENU hMenu, UINT position, UINT flags, UINT_PTR idNewItem, LPCSTR newItem);
BOOL RemoveMenu(HMENU hMenu, UINT position, UINT flags);
BOOL DeleteMenu(HMENU hMenu, UINT position, UINT flags);
// Previous state (MF_ENABLED/MF_GRAYED/MF_DISABLED), or -1 when no such item.
UINT EnableMenuItem(HMENU hMenu, UINT idEnableItem, UINT enable);
// Previous check state, or -1 when no such item.
DWORD CheckMenuItem(HMENU hMenu, UINT idCheckItem, UINT check);
BOOL CheckMenuRadioItem(HMENU hMenu, UINT first, UINT last, UINT check, UINT flags);
int GetMenuItemCount(HMENU hMenu);
// Command id of the item at a position; -1 for pop-ups and missing items.
UINT GetMenuItemID(HMENU hMenu, int pos);
// Flags of an item (pop-ups: item count in the high byte); -1 when missing.
UINT GetMenuState(HMENU hMenu, UINT id, UINT flags);
int GetMenuStringA(HMENU hMenu, UINT idItem, LPSTR string, int maxCount, UINT flags);
HMENU GetSubMenu(HMENU hMenu, int pos);
BOOL SetMenuDefaultItem(HMENU hMenu, UINT item, UINT byPos);
// The default item's command id (its position with byPos); (UINT)-1 when
// the menu has none.
UINT GetMenuDefaultItem(HMENU hMenu, UINT byPos, UINT flags);
// Asks the menu responder for a command. With TPM_RETURNCMD the command is
// returned; otherwise a chosen command is posted to hWnd as WM_COMMAND and the
// result is non-zero. The owner first gets WM_INITMENUPOPUP unless
// TPM_NONOTIFY. Without a responder the menu is dismissed (0).
BOOL TrackPopupMenu(HMENU hMenu, UINT flags, int x, int y, int reserved, HWND hWnd, const RECT* rect);
BOOL TrackPopupMenuEx(HMENU hMenu, UINT flags, int x, int y, HWND hWnd, void* params);

#ifdef __cplusplus
}
#endif

#define AppendMenu AppendMenuA
#define InsertMenu InsertMenuA
#define ModifyMenu ModifyMenuA
#define GetMenuString GetMenuStringA

#ifdef __cplusplus
#include <functional>
// Test hook: decides which command a popup menu returns (0 = dismissed).
// Returns the previous responder.
using NyxMenuResponder = std::function<UINT(HMENU menu, UINT flags, int x, int y, HWND owner)>;
NyxMenuResponder NyxTest_SetMenuResponder(NyxMenuResponder responder);
#endif
