// Small engine steps shared by the documents.
#pragma once

#include <DOLVControl.h>

#include <cstring>

// The engine's file information, zero-filled before asking.
inline void ReadFileInfo(CDOLVControl* control, PAN_CtlFileInfo& info) {
  std::memset(&info, 0, sizeof info);
  if (control) control->GetFile(info);
}

// The engine shows nothing yet because the file wants its password.
inline bool NyxNeedsPassword(const PAN_CtlFileInfo& info) {
  return (info.dwHints & PAN_HINT_PASSWORD) && info.nType == PAN_KIND_NONE;
}

// Gives the engine a file. A file that wants a password is refused with the
// engine's password error; the file information then names it and says so,
// which the password prompt reads, so that error is not a failure here.
inline void NyxSetFileWantingPassword(CDOLVControl* control, LPCSTR path, UINT page) {
  try {
    control->SetFile(path, page);
  } catch (CDOLVException* e) {
    if (e->m_nErrorCode != PAN_ERR_PASSWORD) throw;
  }
}

// The engine's answer to its last open request: PAN_ERR_* and, when it did
// not open, why in a few words.
inline int NyxLastOpenError(CDOLVControl* control, CString* reason) {
  HWND hwnd = control ? control->GetHwnd() : nullptr;
  char text[512] = {};
  if (hwnd) PAN_GetCtlErrorText(hwnd, text, sizeof text);
  if (reason) *reason = text;
  return hwnd ? PAN_GetCtlOpenError(hwnd) : 0;
}

// A colour with a channel of 0x80 or more.
inline bool IsLightColor(COLORREF c) {
  return (c & 0xFF) >= 0x80 || ((c >> 8) & 0xFF) >= 0x80 || ((c >> 16) & 0xFF) >= 0x80;
}
