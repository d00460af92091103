// The profile and the feature switches of [Disable].
#include <NyxApp.h>
#include <baseio.h>
#include <uilang.h>

#include <cstdlib>

namespace {

// The switches in table order, with the commands each one switches off.
struct Switch {
  const char* key;
  UINT commands[3];
};
const Switch kSwitches[18] = {
    {"Browse", {ID_FILE_BROWSE, ID_FILE_NEXT, ID_FILE_PREVIOUS}},
    {"Launch", {ID_FILE_LAUNCH}},
    {"Markup", {ID_FILE_MARKUP}},
    {"Mail", {ID_FILE_MAIL}},
    {"BatchPrint", {}},
    {"Print", {ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT}},
    {"PrintSettings", {}},
    {"PrintToFile", {}},
    {"PrintMargins", {}},
    {"PrintHeadersFooters", {}},
    {"PrintWatermarks", {}},
    {"PrintStamps", {}},
    {"PrintPenSettings", {}},
    {"MarkupForceToBlack", {}},
    {"Thumbnails", {}},
    {"Convert", {ID_FILE_CONVERT}},
    {"Clipboard", {ID_EDIT_COPY}},
    {"SystemTray", {}},
};
constexpr int kSystemTray = 17;

// "not set" (-1) and 0 leave a feature on.
bool IsOff(int value) { return value != -1 && value != 0; }

}  // namespace

int CNyxApp::ReadFeatureSwitches() {
  if (m_nSiteFileFlag == 1) {
    m_nSiteFileFlag = 0;
    char site[MAX_PATH] = {};
    PAN_GetModuleDirFile(site, "nyxwinreg.ini");
    for (int i = 0; i < 18; ++i)
      if (IsOff((int)::GetPrivateProfileIntA("Disable", kSwitches[i].key, -1, site))) m_nSwitch[i] = 2;
    if (m_nSwitch[kSystemTray] != 2 && IsOff((int)GetProfileInt("Disable", "SystemTray", -1)))
      m_nSwitch[kSystemTray] = 1;
  }
  for (int i = 0; i < kSystemTray; ++i)
    if (m_nSwitch[i] != 2) m_nSwitch[i] = IsOff((int)GetProfileInt("Disable", kSwitches[i].key, -1)) ? 1 : 0;
  return 1;
}

int CNyxApp::IsFeatureDisabled(LPCSTR name) {
  for (int i = 0; name && i < 18; ++i)
    if (strcasecmp(name, kSwitches[i].key) == 0) return m_nSwitch[i];
  return 0;
}

int CNyxApp::ApplyDisabledCommands() {
  for (const Switch& s : kSwitches) {
    if (!s.commands[0]) continue;
    bool off = GetProfileInt("Disable", s.key, 0) != 0;
    for (UINT id : s.commands) {
      if (!id) break;
      if (off) m_disabledCommands.SetAt((void*)(UINT_PTR)id, 1);
      else m_disabledCommands.RemoveKey((void*)(UINT_PTR)id);
    }
  }
  return 1;
}

BOOL CNyxApp::IsCommandEnabled(UINT id) {
  WORD value;
  return !m_disabledCommands.Lookup((void*)(UINT_PTR)id, value);
}

BOOL CNyxApp::SetCommandEnabled(UINT id, BOOL enable) {
  WORD value;
  BOOL absent = !m_disabledCommands.Lookup((void*)(UINT_PTR)id, value);
  if (enable) m_disabledCommands.RemoveKey((void*)(UINT_PTR)id);
  else if (absent) m_disabledCommands.SetAt((void*)(UINT_PTR)id, 1);
  return absent;
}

CString CNyxApp::GetProfileStringBuf(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int length) {
  CString value = GetProfileString(section, key, defaultValue);
  if (buffer && length > 0) PanStrncpy(buffer, value, length);
  return value;
}

double CNyxApp::GetProfileDouble(LPCSTR section, LPCSTR key, double defaultValue) {
  CString def;
  def.Format("%lf", defaultValue);
  return atof(GetProfileString(section, key, def));
}

BOOL WriteProfileDouble(LPCSTR section, LPCSTR key, double value) {
  CWinApp* app = AfxGetApp();
  if (!app) return FALSE;
  CString text;
  text.Format("%.10lf", value);
  return app->WriteProfileString(section, key, text);
}

void CNyxApp::DeleteProfileKey(LPCSTR section, LPCSTR key) { WriteProfileString(section, key, nullptr); }

CString LoadTraString(UINT id) {
  CTraString s;
  s.LoadString(id);
  return s;
}

void CNyxApp::CallNotifyProc(HWND window, int event, LPCSTR text, LPARAM data) {
  if (!m_pfnNotifyProc) return;
  // A procedure that lies in no loaded module (its library was unloaded)
  // is forgotten.
  HMODULE owner = nullptr;
  if (!::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCSTR>(m_pfnNotifyProc), &owner)) {
    m_pfnNotifyProc = nullptr;
    return;
  }
  m_pfnNotifyProc(window, event, text, data);
}
