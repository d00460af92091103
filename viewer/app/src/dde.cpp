// The DDE server of the running instance, the DDE client operations and the
// forwarding of a second start's command line.
#include <NyxApp.h>
#include <baseio.h>

#include "cmdargs.h"

#include <cstring>
#include <vector>

namespace {

constexpr DWORD kForwardTimeoutMs = 20000;
// Execute strings are cut after this many bytes.
constexpr size_t kMaxExecute = 515;

}  // namespace

extern "C" HDDEDATA CALLBACK DdeCallback(UINT type, UINT format, HCONV, HSZ, HSZ, HDDEDATA data, ULONG_PTR,
                                         ULONG_PTR) {
  switch (type) {
    case XTYP_CONNECT:
      return reinterpret_cast<HDDEDATA>(TRUE);
    case XTYP_EXECUTE: {
      if (format != 0 && format != CF_TEXT) return nullptr;
      char text[kMaxExecute + 1] = {};
      DdeGetData(data, reinterpret_cast<LPBYTE>(text), kMaxExecute, 0);
      text[kMaxExecute] = 0;
      CNyxApp* app = NyxGetApp();
      return reinterpret_cast<HDDEDATA>(app && app->OnDDECommand(text) ? DDE_FACK : 0);
    }
    default:
      return nullptr;
  }
}

BOOL CNyxApp::DdeServerStart(BOOL bRegister) {
  m_dwDdeInst = 0;
  if (DdeInitializeA(&m_dwDdeInst, DdeCallback, 0, 0) != DMLERR_NO_ERROR) {
    m_dwDdeInst = 0;
    return FALSE;
  }
  if (!bRegister) return TRUE;
  m_hszService = DdeCreateStringHandleA(m_dwDdeInst, m_strDdeService, CP_WINANSI);
  m_hszTopic = DdeCreateStringHandleA(m_dwDdeInst, m_strDdeTopic, CP_WINANSI);
  if (!m_hszService || !m_hszTopic) return FALSE;
  return DdeNameService(m_dwDdeInst, m_hszService, nullptr, DNS_REGISTER | DNS_FILTERON) != nullptr;
}

void CNyxApp::DdeShutdown(BOOL bUnregister) {
  if (!m_dwDdeInst) return;
  if (bUnregister) {
    if (m_hszService) DdeNameService(m_dwDdeInst, m_hszService, nullptr, DNS_UNREGISTER);
    if (m_hszService) DdeFreeStringHandle(m_dwDdeInst, m_hszService);
    if (m_hszTopic) DdeFreeStringHandle(m_dwDdeInst, m_hszTopic);
    m_hszService = m_hszTopic = nullptr;
  }
  DdeUninitialize(m_dwDdeInst);
  m_dwDdeInst = 0;
}

BOOL CNyxApp::OnDDECommand(LPSTR lpszCommand) {
  if (CWinApp::OnDDECommand(lpszCommand)) return TRUE;
  QueueScriptCommands(lpszCommand, nullptr, TRUE, NyxCmdSource::Dde);
  return TRUE;
}

HCONV CNyxApp::DdeClientConnect(LPCSTR service, LPCSTR topic) {
  if (!m_dwDdeInst) return nullptr;
  // The client's string handles are those of the instance.
  if (m_hszService) DdeFreeStringHandle(m_dwDdeInst, m_hszService);
  if (m_hszTopic) DdeFreeStringHandle(m_dwDdeInst, m_hszTopic);
  m_hszTopic = nullptr;
  m_hszService = DdeCreateStringHandleA(m_dwDdeInst, service, CP_WINANSI);
  if (!m_hszService) return nullptr;
  m_hszTopic = DdeCreateStringHandleA(m_dwDdeInst, topic, CP_WINANSI);
  if (!m_hszTopic) return nullptr;
  return DdeConnect(m_dwDdeInst, m_hszService, m_hszTopic, nullptr);
}

BOOL CNyxApp::DdeClientExecute(HCONV conversation, LPCSTR text, DWORD timeoutMs) {
  if (!conversation || !text || !*text) return FALSE;
  DWORD result = 0;
  BOOL ok = DdeClientTransaction(reinterpret_cast<LPBYTE>(const_cast<char*>(text)), (DWORD)strlen(text) + 1,
                                 conversation, nullptr, CF_TEXT, XTYP_EXECUTE, timeoutMs, &result) != nullptr;
  CString shown(text);
  shown.TrimRight("\r\n");
  Report("dde: sent %s%s", (LPCSTR)shown, ok ? "" : "  (not acknowledged)");
  return ok;
}

void CNyxApp::DdeClientDisconnect(HCONV conversation) {
  if (conversation) DdeDisconnect(conversation);
  if (m_dwDdeInst) {
    if (m_hszService) DdeFreeStringHandle(m_dwDdeInst, m_hszService);
    if (m_hszTopic) DdeFreeStringHandle(m_dwDdeInst, m_hszTopic);
  }
  m_hszService = m_hszTopic = nullptr;
}

int CNyxApp::DdeExecuteScriptFile(LPCSTR path, HCONV conversation, DWORD timeoutMs) {
  int fd = 0;
  if (!PanOpenFile(path, &fd, PAN_OPEN_READ)) return 1;
  DdeClientExecute(conversation, "BREAK ON", timeoutMs);
  char line[1024];
  while (PanGets(line, sizeof line, fd))
    if (line[0]) DdeClientExecute(conversation, line, timeoutMs);
  DdeClientExecute(conversation, m_nBreak ? "BREAK ON" : "BREAK OFF", timeoutMs);
  PanCloseFile(fd);
  return 1;
}

int CNyxApp::ForwardCommandLine() {
  if (NyxSharedSection* shared = NyxGetSharedSection()) shared->forwardingFlag = 1;
  bool ownInstance = !m_dwDdeInst;
  if (ownInstance) DdeServerStart(FALSE);
  HCONV conv = DdeClientConnect(m_strDdeService, m_strDdeTopic);
  if (!conv) Report("forward: no running instance answers");
  auto send = [&](const CString& text) { DdeClientExecute(conv, text, kForwardTimeoutMs); };
  if (!RunAutomated() && !RunEmbedded()) {
    send("WINDOW SHOW");
    send("CHILD SHOWONE");
  }
  std::vector<CString> args = NyxCommandLineArguments(m_lpCmdLine);
  // The first instance works in its own folder: files go over as full paths.
  auto quoted = [](const CString& file) {
    char full[MAX_PATH] = {};
    bool local = file.Left(1) != "\"" && file.Left(1) != "'" && file.Left(6) != "::ODMA" &&
                 PAN_GetNormalizedFName(file, full, sizeof full);
    return NyxQuotedFile(local ? CString(full) : file);
  };
  auto next = [&](size_t& i) { return i + 1 < args.size() ? args[++i] : CString(); };
  // NEWCHILD of this process's profile (a bare name lives in the configuration folder).
  CString profile = GetProfileOption();
  if (profile.IsEmpty()) profile = m_pszProfileName;
  bool firstFile = true;
  for (size_t i = 0; i < args.size(); ++i) {
    const CString& arg = args[i];
    if (NyxIsOption(arg, "c") || NyxIsOption(arg, "f") || NyxIsOption(arg, "lastfile")) {
      next(i);
    } else if (NyxIsOption(arg, "search")) {
      CString text = next(i);
      if (!text.IsEmpty()) send("SEARCH \"" + text + "\"");
    } else if (NyxIsOption(arg, "s")) {
      CString script = next(i);
      if (direct_f(script) == 1) DdeExecuteScriptFile(script, conv, kForwardTimeoutMs);
    } else if (NyxIsOption(arg, "p") && direct_f(arg) == 0) {
      NyxPrintRequest print;
      if (!NyxReadPrintRequest(args, &i, &print)) continue;
      send("CHILD NEW;VIEW " + quoted(print.file) + ";PRINT-OPTION PAGERANGE " + print.range + ";PRINT;CHILD CLOSE");
    } else if (NyxIsFileArgument(arg)) {
      bool newChild = !firstFile || ::GetPrivateProfileIntA("Options", "NEWCHILD", 0, profile) != 0;
      firstFile = false;
      send(CString(newChild ? "CHILD NEW;" : "") + "VIEW " + quoted(arg));
    }
  }
  DdeClientDisconnect(conv);
  if (ownInstance) DdeShutdown(FALSE);
  return 1;
}
