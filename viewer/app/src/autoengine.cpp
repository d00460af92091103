// The automation object "Sorvano.Application" and the application's
// property query.
#include <NyxApp.h>
#include <NyxDMS.h>
#include <NyxAutoEngine.h>
#include <NyxDocs.h>
#include <ole/dispatch.h>
#include <ole/register.h>

#include <cstring>

// {6A1C2E4F-8B3D-4E5A-9C7B-1D2E3F405162}
OLE_DEFINE_GUID(CLSID_NyxAutoEngine, 0x6A1C2E4F, 0x8B3D, 0x4E5A, 0x9C, 0x7B, 0x1D, 0x2E, 0x3F, 0x40, 0x51, 0x62);

namespace {

// The object holds no data of its own; it keeps the program alive while
// clients hold it.
class CNyxAutoEngine : public ole::Dispatch<CNyxAutoEngine> {
 public:
  // Pairs with the destructor: each object adds one application lock and gives it back when it
  // dies.
  CNyxAutoEngine() : Dispatch(Table()) { AfxOleLockApp(); }

  static const ole::DispatchTable& Table();

  // The Automation source matters later: CNyxApp::NoteCommandFailure leaves the exit code alone
  // for it. Without an application object the text is dropped.
  static void Queue(const std::string& text) {
    if (CNyxApp* app = NyxGetApp()) app->QueueScriptCommands(text.c_str(), nullptr, TRUE, NyxCmdSource::Automation);
  }

 protected:
  ~CNyxAutoEngine() override { AfxOleUnlockApp(); }
};

// Serves both TransmitCommand and Execute. S_OK says only that the text was handed on, not that
// its commands succeeded.
HRESULT TransmitCommand(ole::DispCall& call) {
  CNyxAutoEngine::Queue(call.text(0));
  return S_OK;
}

HRESULT QuikFileView(ole::DispCall& call) {
  if (CNyxApp* app = NyxGetApp()) app->QueueQuickFileView(call.text(0).c_str(), nullptr, NyxCmdSource::Automation);
  return S_OK;
}

HRESULT GetProperty(ole::DispCall& call) {
  std::string name = call.text(0);
  // IsIdle answers through the return value alone, so the client's second argument is neither read
  // nor written for it.
  BSTR* out = strcasecmp(name.c_str(), "IsIdle") == 0 ? nullptr : call.arg(1).pbstrVal;
  LONG result = 0;
  char buffer[520] = {};
  if (CNyxApp* app = NyxGetApp()) result = app->GetAutomationProperty(name.c_str(), buffer, sizeof buffer);
  if (out) {
    *out = nullptr;
    // On failure the client gets 0 and a null string.
    if (result) {
      std::u16string text = ole::Utf8ToUtf16(buffer);
      *out = SysAllocStringLen(text.data(), (UINT)text.size());
      // A failed allocation must not be reported as success with no string.
      if (!*out) result = 0;
    }
  }
  call.result() = ole::Variant(result);
  return S_OK;
}

const ole::DispatchTable& CNyxAutoEngine::Table() {
  // Built on the first call and shared by every object after that.
  static const ole::DispatchTable table = [] {
    ole::DispatchTable t;
    t.method(DISPID_NYX_TRANSMITCOMMAND, "TransmitCommand", VT_EMPTY, {{VT_BSTR, "text"}}, TransmitCommand);
    t.method(DISPID_NYX_EXECUTE, "Execute", VT_EMPTY, {{VT_BSTR, "text"}}, TransmitCommand);
    t.method(DISPID_NYX_QUIKFILEVIEW, "QuikFileView", VT_EMPTY, {{VT_BSTR, "text"}}, QuikFileView);
    t.method(DISPID_NYX_GETPROPERTY, "GetProperty", VT_I4, {{VT_BSTR, "name"}, {VT_BSTR | VT_BYREF, "value"}},
             GetProperty);
    return t;
  }();
  return table;
}

HRESULT CreateAutoEngine(REFIID riid, void** ppv) { return ole::CreateObject<CNyxAutoEngine>(riid, ppv); }

DWORD g_registration = 0;

}  // namespace

bool NyxRegisterAutomation() {
  // A nonzero g_registration means the factory is registered, so a repeated call succeeds without
  // registering twice.
  if (g_registration) return true;
  auto* factory = new ole::ClassFactory(CreateAutoEngine);
  HRESULT hr = CoRegisterClassObject(CLSID_NyxAutoEngine, factory->unknown(), CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE,
                                     &g_registration);
  // COM holds its own reference while the class is registered; this drops the one from new, and on
  // failure the last one.
  factory->Release();
  // Zero lets a later call try again and makes NyxRevokeAutomation do nothing.
  if (FAILED(hr)) g_registration = 0;
  return SUCCEEDED(hr);
}

void NyxRevokeAutomation() {
  if (g_registration) CoRevokeClassObject(g_registration);
  g_registration = 0;
}

bool NyxUpdateAutomationRegistry() {
  std::string clsid = ole::GuidToString(CLSID_NyxAutoEngine);
  char path[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, path, sizeof path);
  struct Value {
    std::string key;
    std::string text;
  };
  const Value values[] = {
      {"CLSID\\" + clsid, "Sorvano Application"},
      {"CLSID\\" + clsid + "\\LocalServer32", std::string(path) + " -Automation"},
      {"CLSID\\" + clsid + "\\ProgID", NYX_AUTOMATION_PROGID},
      {NYX_AUTOMATION_PROGID, "Sorvano Application"},
      {std::string(NYX_AUTOMATION_PROGID) + "\\CLSID", clsid},
  };
  bool ok = true;
  // One key that fails does not stop the others, but the result is then false.
  for (const Value& v : values) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, v.key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
      ok = false;
      continue;
    }
    // The null name writes the key's default value; the extra 1 counts the terminating zero that
    // REG_SZ data includes.
    ok &= RegSetValueExA(key, nullptr, 0, REG_SZ, (const BYTE*)v.text.c_str(), (DWORD)v.text.size() + 1) ==
          ERROR_SUCCESS;
    RegCloseKey(key);
  }
  return ok;
}

// Returns 1 when the property was found. For IsIdle, 0 means that script commands are still
// queued, and no buffer is needed.
int CNyxApp::GetAutomationProperty(LPCSTR name, LPSTR buffer, int size) {
  if (!name) return 0;
  if (strcasecmp(name, "IsIdle") == 0) return m_scriptQueue.IsEmpty() ? 1 : 0;
  if (!buffer || size <= 1) return 0;
  auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
  // Every property but IsIdle describes the active document, so without a window or an open
  // CNyxDoc the answer is 0.
  CFrameWnd* active = frame && frame->GetSafeHwnd() ? frame->GetActiveFrame() : nullptr;
  auto* doc = active ? dynamic_cast<CNyxDoc*>(active->GetActiveDocument()) : nullptr;
  if (!doc) return 0;
  CString value;
  if (strcasecmp(name, "DocTitle") == 0) value = doc->GetSourcePath();
  else if (strcasecmp(name, "DocFileName") == 0) value = doc->GetFilePath();
  else {
    // The user values of the library that holds the document.
    static const char* const users[][2] = {
        {"UserID", "user_id"}, {"UserName", "user_name"}, {"UserOSName", "user_os_name"}};
    const char* wanted = nullptr;
    for (const auto& u : users)
      if (strcasecmp(name, u[0]) == 0) wanted = u[1];
    CNyxDMS dms;
    // The order matters: an unknown name ends here before the library is asked, and GetUserInfo
    // reports success as 0.
    if (!wanted || !dms.HasLibrary(&doc->GetFileRecord()) || dms.GetUserInfo(&doc->GetFileRecord(), wanted, value) != 0)
      return 0;
  }
  value = value.Left(520);
  // Leaves room for the terminator: with GetProperty's 520-byte buffer, a 600-character value is
  // cut to 520 and then to 519.
  size_t n = std::min((size_t)value.GetLength(), (size_t)size - 1);
  memcpy(buffer, (LPCSTR)value, n);
  buffer[n] = 0;
  return 1;
}
