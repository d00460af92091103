// The clipboard of the machine: one per process here, opened by one window
// (or thread) at a time. Not part of windows.h: include <win32/clipboard.h>.
//
// Data handed to SetClipboardData belongs to the clipboard from then on; it
// is released when the clipboard is emptied or the format replaced: global
// memory with GlobalFree, formats registered with SetClipboardFormatRelease
// (enhanced metafiles by the drawing layer) through their release function.
#pragma once

#include "types.h"

#ifndef CF_TEXT
#define CF_TEXT 1
#endif
#define CF_BITMAP 2
#define CF_METAFILEPICT 3
#define CF_DIB 8
#define CF_UNICODETEXT 13
#define CF_ENHMETAFILE 14

extern "C" {
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard(void);
// Only while the calling thread has the clipboard open; the opener becomes
// the owner.
BOOL EmptyClipboard(void);
HANDLE SetClipboardData(UINT format, HANDLE data);
// The data stays the clipboard's; null when the format is not there or the
// clipboard is not open.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
int CountClipboardFormats(void);
// The format after format (0: the first), 0 at the end.
UINT EnumClipboardFormats(UINT format);
// Formats by name, from 0xC000 on; the same name gives the same format.
UINT RegisterClipboardFormatA(LPCSTR name);
HWND GetClipboardOwner(void);
HWND GetOpenClipboardWindow(void);

// Stand-in: how data of a format is released (default: GlobalFree).
void SetClipboardFormatRelease(UINT format, void (*release)(HANDLE data));
}

inline UINT RegisterClipboardFormat(LPCSTR name) { return RegisterClipboardFormatA(name); }
