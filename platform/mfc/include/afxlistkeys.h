// List boxes that hand their keys to the owner first: the style bit and the
// message-map entry of the owner's WM_VKEYTOITEM handler.
#pragma once

#include "afxwin.h"

#ifndef LBS_WANTKEYBOARDINPUT
#define LBS_WANTKEYBOARDINPUT 0x0400
#endif

// int OnVKeyToItem(UINT key, CListBox* list, UINT caret): -1 the list does
// its default, -2 the owner handled the key, an index moves the caret.
#define ON_WM_VKEYTOITEM()                                                                                \
  AFX_ON_WM(WM_VKEYTOITEM, return (LRESULT)p->OnVKeyToItem(                                               \
                               LOWORD(c.wParam), static_cast<CListBox*>(CWnd::FromHandle((HWND)c.lParam)), \
                               HIWORD(c.wParam));)
