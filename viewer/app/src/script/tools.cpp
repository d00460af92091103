// Tool libraries of the Tools menu: loading, the enable test, running and
// freeing. The menu items come with the menu bar.
#include <DOLVControl.h>
#include <MarkupControl.h>
#include <NyxApp.h>
#include <NyxDMS.h>
#include <NyxDocs.h>
#include <NyxScript.h>
#include <NyxLibrary.h>
#include <NyxTools.h>
#include <baseio.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

CObList& Tools() {
  static CObList list;
  return list;
}

CNyxDoc* ActiveNyxDoc() {
  CMDIChildWnd* child = GetScriptActiveChild();
  return child ? dynamic_cast<CNyxDoc*>(child->GetActiveDocument()) : nullptr;
}

// For a document fetched through a library with a session: the procedure
// table of the default library; null for any other document.
void* ActiveDocumentDMS() {
  static FARPROC table[CNyxDMSLibrary::kProcCount];
  CNyxDoc* doc = ActiveNyxDoc();
  if (!doc) return nullptr;
  const CNyxFile& record = doc->GetFileRecord();
  CNyxDMS dms;
  if (record.m_nLocal != 0 || !dms.HasLibrary(&record)) return nullptr;
  return dms.GetProcTable(&record, table) ? table : nullptr;
}

// A tool of a document-management document learns its library first.
void PassDMS(CAToolDLL* tool) {
  if (!tool->m_pfnSetDMS) return;
  if (void* table = ActiveDocumentDMS()) tool->m_pfnSetDMS(table);
}

}  // namespace

CAToolDLL::~CAToolDLL() { Free(); }

void CAToolDLL::Free() {
  m_pfnRegister = nullptr;
  m_pfnUnRegister = nullptr;
  m_pfnGetInfo = nullptr;
  m_pfnOnUpdate = nullptr;
  m_pfnSetDMS = nullptr;
  m_pfnATool = nullptr;
  if (m_hModule) ::FreeLibrary(m_hModule);
  m_hModule = nullptr;
}

bool CAToolDLL::Load(LPCSTR fileName) {
  if (!fileName || !*fileName) return false;
  m_hModule = NyxLoadProgramLibrary(fileName);
  if (!m_hModule) return false;
  m_strFileName = fileName;
  m_pfnRegister = reinterpret_cast<RegisterProc>(::GetProcAddress(m_hModule, "RegisterProc"));
  m_pfnUnRegister = reinterpret_cast<UnRegisterProc>(::GetProcAddress(m_hModule, "UnRegisterProc"));
  m_pfnGetInfo = reinterpret_cast<GetInfoProc>(::GetProcAddress(m_hModule, "GetInfoProc"));
  m_pfnOnUpdate = reinterpret_cast<OnUpdateProc>(::GetProcAddress(m_hModule, "OnUpdateProc"));
  m_pfnSetDMS = reinterpret_cast<SetDMSProc>(::GetProcAddress(m_hModule, "SetDMSProc"));
  m_pfnATool = reinterpret_cast<AToolProc>(::GetProcAddress(m_hModule, "AToolProc"));
  if (!m_pfnRegister || !m_pfnUnRegister || !m_pfnGetInfo || !m_pfnOnUpdate || !m_pfnATool) {
    Free();
    return false;
  }
  HWND main, engine, markup;
  GetToolWindowHandles(&main, &engine, &markup);
  m_pfnRegister(&m_dwToolData, main);
  int value = 0;
  char menuText[260] = {}, text2[260] = {};
  m_pfnGetInfo(m_dwToolData, main, &value, menuText, text2, 0, 0, 0, 0, 0);
  menuText[sizeof menuText - 1] = 0;
  m_strMenuText = menuText;
  return true;
}

int LoadToolDLLs() {
  char folder[MAX_PATH] = {};
  if (!PANGetBinDir(folder)) return 0;
  std::vector<std::string> names;
  WIN32_FIND_DATAA fd;
  HANDLE h = ::FindFirstFileA((std::string(folder) + "plg_*.dll").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(fd.cFileName);
    } while (::FindNextFileA(h, &fd));
    ::FindClose(h);
  }
  for (const std::string& name : names) {
    auto* tool = new CAToolDLL;
    if (tool->Load(name.c_str())) Tools().AddTail(tool);
    else delete tool;
  }
  return (int)Tools().GetCount();
}

int FreeToolDLLs() {
  while (!Tools().IsEmpty()) {
    auto* tool = static_cast<CAToolDLL*>(Tools().RemoveHead());
    if (tool->m_hModule && tool->m_pfnUnRegister) {
      HWND main, engine, markup;
      GetToolWindowHandles(&main, &engine, &markup);
      tool->m_pfnUnRegister(tool->m_dwToolData, main);
    }
    delete tool;
  }
  return 1;
}

int GetToolDLLCount() { return (int)Tools().GetCount(); }

CAToolDLL* GetToolDLL(int index) {
  if (index < 0 || index >= GetToolDLLCount()) return nullptr;
  POSITION p = Tools().FindIndex(index);
  return p ? static_cast<CAToolDLL*>(Tools().GetAt(p)) : nullptr;
}

BOOL IsToolDLLEnabledByIndex(int index) {
  CAToolDLL* tool = GetToolDLL(index);
  if (!tool) return FALSE;
  PassDMS(tool);
  HWND main, engine, markup;
  GetToolWindowHandles(&main, &engine, &markup);
  return tool->m_pfnOnUpdate(tool->m_dwToolData, main, engine, markup) != 0;
}

int RunToolDLLByIndex(int index) {
  CAToolDLL* tool = GetToolDLL(index);
  if (!tool) return 0;
  PassDMS(tool);
  HWND main, engine, markup;
  GetToolWindowHandles(&main, &engine, &markup);
  tool->m_pfnATool(tool->m_dwToolData, main, engine, markup);
  return 1;
}

int FindToolDLLByName(LPCSTR fileName) {
  for (int i = 0; i < GetToolDLLCount(); ++i)
    if (GetToolDLL(i)->m_strFileName.CompareNoCase(fileName ? fileName : "") == 0) return i;
  return -1;
}

void SetToolDLLDMS(int index, void* dmsInfo) {
  CAToolDLL* tool = GetToolDLL(index);
  if (tool && tool->m_pfnSetDMS) tool->m_pfnSetDMS(dmsInfo);
}

// The engine window and the markup window of the active document (null
// without one).
void GetToolWindowHandles(HWND* mainWindow, HWND* engineWindow, HWND* markupWindow) {
  CWnd* main = AfxGetMainWnd();
  if (mainWindow) *mainWindow = main ? main->GetSafeHwnd() : nullptr;
  CNyxDoc* doc = ActiveNyxDoc();
  CDOLVControl* control = doc ? doc->GetViewControl() : nullptr;
  CMarkupControl* markup = doc ? doc->GetMarkupControl() : nullptr;
  if (engineWindow) *engineWindow = control ? control->GetHwnd() : nullptr;
  if (markupWindow) *markupWindow = markup ? markup->GetSafeHwnd() : nullptr;
}
