// The scanner service.
#include <NyxLibrary.h>
#include <NyxScan.h>

CNyxScan::CNyxScan(LPCSTR profilePath, HWND ownerWindow) : m_strProfile(profilePath ? profilePath : ""), m_hOwner(ownerWindow) {}

CNyxScan::~CNyxScan() {
  if (m_hLib) Unload();
}

bool CNyxScan::Load() {
  if (m_hLib) return true;
  m_hLib = NyxLoadProgramLibrary("scanhook.dll");
  if (!m_hLib) return false;  // looked for again on the next use
  m_pfnInit = reinterpret_cast<InitProc>(::GetProcAddress(m_hLib, "Scan_Init_Proc"));
  m_pfnFree = reinterpret_cast<FreeProc>(::GetProcAddress(m_hLib, "Scan_Free_Proc"));
  m_pfnSelectSource = reinterpret_cast<SelectSourceProc>(::GetProcAddress(m_hLib, "Scan_SelectSource_Proc"));
  m_pfnAcquire = reinterpret_cast<AcquireProc>(::GetProcAddress(m_hLib, "Scan_Acquire_Proc"));
  m_pfnPreTranslate = reinterpret_cast<PreTranslateProc>(::GetProcAddress(m_hLib, "Scan_PreTranslateMessage_Proc"));
  if (m_pfnInit && m_pfnFree && m_pfnSelectSource && m_pfnAcquire && m_pfnPreTranslate) {
    m_nHandle = m_pfnInit(m_strProfile, m_hOwner);
    if (m_nHandle) return true;
  }
  Unload();
  return false;
}

bool CNyxScan::Unload() {
  if (m_nHandle != 0 && m_nHandle != -1 && m_pfnFree) m_pfnFree(m_nHandle);
  if (m_hLib) ::FreeLibrary(m_hLib);
  m_nHandle = 0;
  m_hLib = nullptr;
  m_pfnInit = nullptr;
  m_pfnFree = nullptr;
  m_pfnSelectSource = nullptr;
  m_pfnAcquire = nullptr;
  m_pfnPreTranslate = nullptr;
  return true;
}

int CNyxScan::SelectSource() {
  if (m_nHandle == -1 && !Load()) return 0;
  return m_nHandle && m_pfnSelectSource ? m_pfnSelectSource(m_nHandle) : 0;
}

int CNyxScan::Acquire(LPCSTR path) {
  if (m_nHandle == -1 && !Load()) return 0;
  return m_nHandle && m_pfnAcquire ? m_pfnAcquire(m_nHandle, path) : 0;
}

int CNyxScan::PreTranslateMessage(MSG* pMsg) {
  if (!m_pfnPreTranslate || m_nHandle == 0 || m_nHandle == -1) return 0;
  return m_pfnPreTranslate(m_nHandle, pMsg);
}
