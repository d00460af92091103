// The workspace and its saved state, the registry helper, the toolkit's
// registered messages, visual managers and the shell manager.
#include "pch.h"

#include <filesystem>

UINT BCGM_TOOLBAR_RBUTTONDOWN = ::RegisterWindowMessage("BCGM_TOOLBAR_RBUTTONDOWN");
UINT BCGM_CUSTOMIZE_CLOSE = ::RegisterWindowMessage("BCGM_CUSTOMIZE_CLOSE");
UINT BCGM_COMBO_COMMAND = ::RegisterWindowMessage("BCGM_COMBO_COMMAND");
UINT BCGM_TOOLBAR_ONDROP = ::RegisterWindowMessage("BCGM_TOOLBAR_ONDROP");
UINT BCGM_RESETTOOLBAR = ::RegisterWindowMessage("BCGM_RESETTOOLBAR");
UINT BCGM_CUSTOMIZETOOLBAR = ::RegisterWindowMessage("BCGM_CUSTOMIZETOOLBAR");

CBCGPContextMenuManager* g_pContextMenuManager = nullptr;
CBCGPShellManager* g_pShellManager = nullptr;
CBCGPWorkspace* CBCGPWorkspace::m_pInstance = nullptr;

namespace {
CString& ToolkitRegistryKey() {
  static CString key;
  return key;
}
HINSTANCE g_hToolkitResources = nullptr;
}  // namespace

void BCGPSetRegistryKey(LPCSTR lpszRegistryKey) { ToolkitRegistryKey() = lpszRegistryKey ? lpszRegistryKey : ""; }
CString BCGPGetRegistryKey() { return ToolkitRegistryKey(); }

HINSTANCE BCGCBProSetResourceHandle(HINSTANCE hinstResource) {
  HINSTANCE old = g_hToolkitResources;
  g_hToolkitResources = hinstResource;
  return old;
}
HINSTANCE BCGCBProGetResourceHandle() { return g_hToolkitResources; }

// Registry -----------------------------------------------------------------------------

CBCGPRegistry::CBCGPRegistry(BOOL, BOOL bReadOnly) : m_bReadOnly(bReadOnly) {}
CBCGPRegistry::~CBCGPRegistry() { Close(); }

void CBCGPRegistry::Close() {
  if (m_hKey) RegCloseKey(m_hKey);
  m_hKey = nullptr;
}

BOOL CBCGPRegistry::CreateKey(LPCSTR pszPath) {
  Close();
  DWORD disp = 0;
  return RegCreateKeyEx(HKEY_CURRENT_USER, pszPath, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &m_hKey, &disp) ==
         ERROR_SUCCESS;
}

BOOL CBCGPRegistry::Open(LPCSTR pszPath) {
  Close();
  return RegOpenKeyEx(HKEY_CURRENT_USER, pszPath, 0, m_bReadOnly ? KEY_READ : (KEY_READ | KEY_WRITE), &m_hKey) ==
         ERROR_SUCCESS;
}

BOOL CBCGPRegistry::Write(LPCSTR pszKey, int iVal) {
  DWORD v = (DWORD)iVal;
  return m_hKey && RegSetValueEx(m_hKey, pszKey, 0, REG_DWORD, (const BYTE*)&v, sizeof v) == ERROR_SUCCESS;
}

BOOL CBCGPRegistry::Write(LPCSTR pszKey, LPCSTR pszVal) {
  return m_hKey && RegSetValueEx(m_hKey, pszKey, 0, REG_SZ, (const BYTE*)pszVal, (DWORD)strlen(pszVal) + 1) ==
                       ERROR_SUCCESS;
}

BOOL CBCGPRegistry::Write(LPCSTR pszKey, const BYTE* pData, UINT nBytes) {
  return m_hKey && RegSetValueEx(m_hKey, pszKey, 0, REG_BINARY, pData, nBytes) == ERROR_SUCCESS;
}

BOOL CBCGPRegistry::Read(LPCSTR pszKey, int& iVal) {
  DWORD v = 0, type = 0, size = sizeof v;
  if (!m_hKey || RegQueryValueEx(m_hKey, pszKey, nullptr, &type, (LPBYTE)&v, &size) != ERROR_SUCCESS ||
      type != REG_DWORD)
    return FALSE;
  iVal = (int)v;
  return TRUE;
}

BOOL CBCGPRegistry::Read(LPCSTR pszKey, CString& sVal) {
  DWORD type = 0, size = 0;
  if (!m_hKey || RegQueryValueEx(m_hKey, pszKey, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
    return FALSE;
  std::string buf(size + 1, '\0');
  if (RegQueryValueEx(m_hKey, pszKey, nullptr, &type, (LPBYTE)buf.data(), &size) != ERROR_SUCCESS) return FALSE;
  sVal = buf.c_str();
  return TRUE;
}

BOOL CBCGPRegistry::Read(LPCSTR pszKey, BYTE** ppData, UINT* pBytes) {
  *ppData = nullptr;
  *pBytes = 0;
  DWORD type = 0, size = 0;
  if (!m_hKey || RegQueryValueEx(m_hKey, pszKey, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      type != REG_BINARY)
    return FALSE;
  *ppData = new BYTE[size ? size : 1];
  if (RegQueryValueEx(m_hKey, pszKey, nullptr, &type, *ppData, &size) != ERROR_SUCCESS) {
    delete[] *ppData;
    *ppData = nullptr;
    return FALSE;
  }
  *pBytes = size;
  return TRUE;
}


BOOL CBCGPRegistry::DeleteKey(LPCSTR pszPath) { return AfxDelRegTreeHelper(HKEY_CURRENT_USER, pszPath) == ERROR_SUCCESS; }

// Workspace ----------------------------------------------------------------------------

CBCGPWorkspace::CBCGPWorkspace(BOOL) : m_strRegSection("Workspace") { m_pInstance = this; }

CBCGPWorkspace::~CBCGPWorkspace() {
  if (m_pInstance == this) {
    m_pInstance = nullptr;
    delete g_pContextMenuManager;
    g_pContextMenuManager = nullptr;
    delete g_pShellManager;
    g_pShellManager = nullptr;
  }
  delete m_pSkinManager;
}

LPCSTR CBCGPWorkspace::SetRegistryBase(LPCSTR lpszSectionName) {
  m_strRegSection = lpszSectionName && *lpszSectionName ? lpszSectionName : "Workspace";
  return m_strRegSection;
}

CString CBCGPWorkspace::GetRegSectionPath(LPCSTR szSectionAdd) const {
  CWinApp* pApp = AfxGetApp();
  CString path = "Software\\";
  if (!ToolkitRegistryKey().IsEmpty()) {
    path += ToolkitRegistryKey();
  } else {
    if (pApp && pApp->m_pszRegistryKey) path += CString(pApp->m_pszRegistryKey) + "\\";
    path += pApp && pApp->m_pszAppName ? pApp->m_pszAppName : "Application";
  }
  path += "\\" + m_strRegSection;
  if (szSectionAdd && *szSectionAdd) path += CString("\\") + szSectionAdd;
  return path;
}

BOOL CBCGPWorkspace::InitContextMenuManager() {
  if (!g_pContextMenuManager) g_pContextMenuManager = new CBCGPContextMenuManager;
  return TRUE;
}

BOOL CBCGPWorkspace::InitShellManager() {
  if (!g_pShellManager) g_pShellManager = new CBCGPShellManager;
  return TRUE;
}

BOOL CBCGPWorkspace::InitSkinManager(LPCSTR) {
  if (!m_pSkinManager) m_pSkinManager = new CBCGPSkinManager;
  return TRUE;
}

BOOL CBCGPWorkspace::SaveState(CFrameWnd* pFrame, LPCSTR lpszSectionName) {
  CBCGPDockManager* pManager = BCGPGetDockManager(pFrame);
  if (!pManager) return FALSE;
  CString path = GetRegSectionPath(lpszSectionName);
  for (POSITION p = pManager->GetControlBars().GetHeadPosition(); p;) {
    CObject* pBar = pManager->GetControlBars().GetNext(p);
    if (pBar->IsKindOf(RUNTIME_CLASS(CBCGPToolBar))) static_cast<CBCGPToolBar*>(pBar)->SaveState(path);
  }
  if (!pManager->SaveState(path)) return FALSE;
  if (m_bLoadWindowPlacement) {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    pFrame->GetWindowPlacement(&wp);
    CBCGPRegistry reg(FALSE, FALSE);
    if (reg.CreateKey(path)) reg.Write("WindowPlacement", (const BYTE*)&wp, sizeof wp);
  }
  return TRUE;
}

BOOL CBCGPWorkspace::LoadState(CFrameWnd* pFrame, LPCSTR lpszSectionName) {
  CBCGPDockManager* pManager = BCGPGetDockManager(pFrame);
  if (!pManager) return FALSE;
  CString path = GetRegSectionPath(lpszSectionName);
  for (POSITION p = pManager->GetControlBars().GetHeadPosition(); p;) {
    CObject* pBar = pManager->GetControlBars().GetNext(p);
    if (pBar->IsKindOf(RUNTIME_CLASS(CBCGPToolBar))) static_cast<CBCGPToolBar*>(pBar)->LoadState(path);
  }
  BOOL ok = pManager->LoadState(path);
  if (m_bLoadWindowPlacement) {
    CBCGPRegistry reg(FALSE, TRUE);
    BYTE* data = nullptr;
    UINT n = 0;
    if (reg.Open(path) && reg.Read("WindowPlacement", &data, &n) && n == sizeof(WINDOWPLACEMENT))
      pFrame->SetWindowPlacement(reinterpret_cast<WINDOWPLACEMENT*>(data));
    delete[] data;
  }
  return ok;
}

BOOL CBCGPWorkspace::CleanState(LPCSTR lpszSectionName) {
  CBCGPRegistry reg(FALSE, FALSE);
  return reg.DeleteKey(GetRegSectionPath(lpszSectionName));
}

BOOL CBCGPWorkspace::WriteInt(LPCSTR lpszEntry, int nValue) {
  CBCGPRegistry reg(FALSE, FALSE);
  return reg.CreateKey(GetRegSectionPath()) && reg.Write(lpszEntry, nValue);
}

int CBCGPWorkspace::GetInt(LPCSTR lpszEntry, int nDefault) {
  CBCGPRegistry reg(FALSE, TRUE);
  int v = nDefault;
  if (!reg.Open(GetRegSectionPath()) || !reg.Read(lpszEntry, v)) return nDefault;
  return v;
}

BOOL CBCGPWorkspace::WriteString(LPCSTR lpszEntry, LPCSTR lpszValue) {
  CBCGPRegistry reg(FALSE, FALSE);
  return reg.CreateKey(GetRegSectionPath()) && reg.Write(lpszEntry, lpszValue);
}

CString CBCGPWorkspace::GetString(LPCSTR lpszEntry, LPCSTR lpszDefault) {
  CBCGPRegistry reg(FALSE, TRUE);
  CString v;
  if (!reg.Open(GetRegSectionPath()) || !reg.Read(lpszEntry, v)) return lpszDefault;
  return v;
}

// Visual managers --------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CBCGPVisualManager, CObject)
IMPLEMENT_DYNCREATE(CBCGPVisualManagerLookXP, CBCGPVisualManager)
IMPLEMENT_DYNCREATE(CBCGPVisualManagerLook2003, CBCGPVisualManagerLookXP)
IMPLEMENT_DYNCREATE(CBCGPVisualManagerLook2005, CBCGPVisualManagerLook2003)

static CBCGPVisualManager* g_pVisualManager = nullptr;

CBCGPVisualManager::CBCGPVisualManager() = default;
CBCGPVisualManager::~CBCGPVisualManager() {
  if (g_pVisualManager == this) g_pVisualManager = nullptr;
}

CBCGPVisualManager* CBCGPVisualManager::GetInstance() {
  if (!g_pVisualManager) g_pVisualManager = new CBCGPVisualManager;
  return g_pVisualManager;
}

void CBCGPVisualManager::SetDefaultManager(CRuntimeClass* pRTI) {
  CObject* p = pRTI ? pRTI->CreateObject() : nullptr;
  if (!p || !p->IsKindOf(RUNTIME_CLASS(CBCGPVisualManager))) {
    delete p;
    return;
  }
  DestroyInstance();
  g_pVisualManager = static_cast<CBCGPVisualManager*>(p);
  for (POSITION pos = CBCGPToolBar::GetAllToolbars().GetHeadPosition(); pos;) {
    CBCGPToolBar* bar = static_cast<CBCGPToolBar*>(CBCGPToolBar::GetAllToolbars().GetNext(pos));
    if (bar->m_hWnd) bar->Invalidate();
  }
}

void CBCGPVisualManager::DestroyInstance() {
  delete g_pVisualManager;
  g_pVisualManager = nullptr;
}

// Shell manager ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CBCGPBrowseFolderDialog, CCommonDialog)

BOOL CBCGPShellManager::BrowseForFolder(CString& strOutFolder, CWnd* pWndParent, LPCSTR lplszInitialFolder,
                                        LPCSTR lpszTitle, UINT ulFlags, LPINT piFolderImage) {
  CBCGPBrowseFolderDialog dlg;
  dlg.m_pParentWnd = pWndParent;
  dlg.m_strInitialFolder = lplszInitialFolder;
  dlg.m_strTitle = lpszTitle;
  dlg.m_uiFlags = ulFlags;
  m_strInvalid.Empty();
  INT_PTR result = dlg.DoModal();
  if ((ulFlags & BIF_EDITBOX) && !dlg.m_strTyped.IsEmpty()) {
    CString typed = dlg.m_strTyped;
    typed.Replace('\\', '/');
    std::error_code error;
    if (std::filesystem::is_directory(std::string(typed), error)) {
      dlg.m_strFolder = dlg.m_strTyped;
      result = IDOK;
    } else if (ulFlags & BIF_VALIDATE) {
      m_strInvalid = dlg.m_strTyped;
      result = IDCANCEL;
    }
  }
  if (result != IDOK || dlg.m_strFolder.IsEmpty()) return FALSE;
  strOutFolder = dlg.m_strFolder;
  if (piFolderImage) *piFolderImage = 0;
  return TRUE;
}
