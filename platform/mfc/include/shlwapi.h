#pragma once
// Shell helpers of the framework stand-in.
#include <win32/types.h>

// Flags of SHAutoComplete: names of files and folders, or of folders only.
#define SHACF_DEFAULT 0x00000000
#define SHACF_FILESYSTEM 0x00000001
#define SHACF_FILESYS_DIRS 0x00000020

// Attaches file-system completion to an edit control: while the caret stands
// at the end of the text, a typed character completes the name after the
// last '/' to the first matching entry of that folder (in name order) and
// selects the added part, so the next character types over it. Returns
// 0 (S_OK), or E_INVALIDARG (0x80070057) for a window that is not there.
// The completion goes with the window.
HRESULT SHAutoComplete(HWND hwndEdit, DWORD dwFlags);
