// The scanner service over the optional scanner library "scanhook.dll",
// loaded from the program's folder on first use.
#pragma once

#include <afxwin.h>

class CNyxScan {
 public:
  CNyxScan(LPCSTR profilePath, HWND ownerWindow);
  ~CNyxScan();
  bool IsAvailable() const { return m_nHandle != 0; }
  bool Load();
  bool Unload();
  int SelectSource();
  int Acquire(LPCSTR path);
  int PreTranslateMessage(MSG* pMsg);
  int GetHandle() const { return m_nHandle; }

  // The library's exports (standard calling convention).
  using InitProc = int(WINAPI*)(const char* profile, HWND owner);
  using FreeProc = void(WINAPI*)(int handle);
  using SelectSourceProc = int(WINAPI*)(int handle);
  using AcquireProc = int(WINAPI*)(int handle, const char* path);
  using PreTranslateProc = int(WINAPI*)(int handle, MSG* msg);

 private:
  CString m_strProfile;
  HWND m_hOwner;
  int m_nHandle = -1;  // -1 not loaded yet, 0 not available, else live
  HMODULE m_hLib = nullptr;
  InitProc m_pfnInit = nullptr;
  FreeProc m_pfnFree = nullptr;
  SelectSourceProc m_pfnSelectSource = nullptr;
  AcquireProc m_pfnAcquire = nullptr;
  PreTranslateProc m_pfnPreTranslate = nullptr;
};
