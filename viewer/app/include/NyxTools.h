// Tool libraries: "plg_*.dll" beside the program add commands to the Tools
// menu. Loaded at start-up, unregistered and freed at exit.
#pragma once

#include <afxwin.h>

class CAToolDLL : public CObject {
 public:
  ~CAToolDLL() override;
  // Loads the library of that bare file name from the program's folder and
  // registers it; false (nothing kept) when it or a required entry is missing.
  bool Load(LPCSTR fileName);
  void Free();

  using RegisterProc = void(WINAPI*)(DWORD* toolData, HWND mainWindow);
  using UnRegisterProc = void(WINAPI*)(DWORD toolData, HWND mainWindow);
  using GetInfoProc = void(WINAPI*)(DWORD toolData, HWND mainWindow, int* value, char* menuText, char* text2,
                                    DWORD, DWORD, DWORD, DWORD, DWORD);
  using OnUpdateProc = int(WINAPI*)(DWORD toolData, HWND mainWindow, HWND engineWindow, HWND markupWindow);
  using SetDMSProc = void(WINAPI*)(void* dmsInfo);
  using AToolProc = void(WINAPI*)(DWORD toolData, HWND mainWindow, HWND engineWindow, HWND markupWindow);

  HMODULE m_hModule = nullptr;
  DWORD m_dwToolData = 0;
  CString m_strFileName;
  CString m_strMenuText;
  RegisterProc m_pfnRegister = nullptr;
  UnRegisterProc m_pfnUnRegister = nullptr;
  GetInfoProc m_pfnGetInfo = nullptr;
  OnUpdateProc m_pfnOnUpdate = nullptr;
  SetDMSProc m_pfnSetDMS = nullptr;
  AToolProc m_pfnATool = nullptr;
};

int LoadToolDLLs();
int FreeToolDLLs();
// The tool libraries' items at the end of the Tools menu (40052 on); 0 without
// a menu or the Tools menu.
int BuildToolDLLMenu(BOOL redraw);
int GetToolDLLCount();
CAToolDLL* GetToolDLL(int index);
BOOL IsToolDLLEnabledByIndex(int index);
int RunToolDLLByIndex(int index);
int FindToolDLLByName(LPCSTR fileName);
void SetToolDLLDMS(int index, void* dmsInfo);
void GetToolWindowHandles(HWND* mainWindow, HWND* engineWindow, HWND* markupWindow);
