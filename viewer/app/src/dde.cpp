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
  // Handles a client left behind go with the instance.
  if (m_hszClientService) DdeFreeStringHandle(m_dwDdeInst, m_hszClientService);
  if (m_hszClientTopic) DdeFreeStringHandle(m_dwDdeInst, m_hszClientTopic);
  m_hszClientService = m_hszClientTopic = nullptr;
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

// The client has string handles of its own: freeing the server's would leave
// the registered service without its name, and unregistering at exit would
// then miss it.
HCONV CNyxApp::DdeClientConnect(LPCSTR service, LPCSTR topic) {
  if (!m_dwDdeInst) return nullptr;
  if (m_hszClientService) DdeFreeStringHandle(m_dwDdeInst, m_hszClientService);
  if (m_hszClientTopic) DdeFreeStringHandle(m_dwDdeInst, m_hszClientTopic);
  m_hszClientTopic = nullptr;
  m_hszClientService = DdeCreateStringHandleA(m_dwDdeInst, service, CP_WINANSI);
  if (!m_hszClientService) return nullptr;
  m_hszClientTopic = DdeCreateStringHandleA(m_dwDdeInst, topic, CP_WINANSI);
  if (!m_hszClientTopic) return nullptr;
  return DdeConnect(m_dwDdeInst, m_hszClientService, m_hszClientTopic, nullptr);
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
    if (m_hszClientService) DdeFreeStringHandle(m_dwDdeInst, m_hszClientService);
    if (m_hszClientTopic) DdeFreeStringHandle(m_dwDdeInst, m_hszClientTopic);
  }
  m_hszClientService = m_hszClientTopic = nullptr;
}

// 1, or 0 when a line was not taken (the rest is still sent).
int CNyxApp::DdeExecuteScriptFile(LPCSTR path, HCONV conversation, DWORD timeoutMs) {
  int fd = 0;
  if (!PanOpenFile(path, &fd, PAN_OPEN_READ)) return 1;
  bool all = true;
  auto send = [&](const char* text) {
    if (!DdeClientExecute(conversation, text, timeoutMs) && !m_bForwardedQuit) all = false;
    if (NyxStartsWithWord(text, "QUIT")) m_bForwardedQuit = true;
  };
  send("BREAK ON");
  char line[1024];
  bool first = true;
  while (PanGets(line, sizeof line, fd)) {
    char* text = line;
    if (first && (unsigned char)text[0] == 0xEF && (unsigned char)text[1] == 0xBB && (unsigned char)text[2] == 0xBF)
      text += 3;  // a UTF-8 byte-order mark
    first = false;
    if (text[0]) send(text);
  }
  send(m_nBreak ? "BREAK ON" : "BREAK OFF");
  PanCloseFile(fd);
  return all ? 1 : 0;
}

int CNyxApp::ForwardCommandLine() {
  if (NyxSharedSection* shared = NyxGetSharedSection()) shared->forwardingFlag = 1;
  bool ownInstance = !m_dwDdeInst;
  if (ownInstance) DdeServerStart(FALSE);
  HCONV conv = DdeClientConnect(m_strDdeService, m_strDdeTopic);
  if (!conv) {
    // Nothing was sent: the caller goes on as the first instance.
    Report("forward: no running instance answers");
    DdeClientDisconnect(nullptr);
    if (ownInstance) DdeShutdown(FALSE);
    return 0;
  }
  // After a QUIT the first instance may be gone: what it did not take then
  // is no fault.
  m_bForwardedQuit = false;
  int refused = 0;
  CString firstRefused;
  auto send = [&](const CString& text) {
    bool taken = DdeClientExecute(conv, text, kForwardTimeoutMs);
    if (!taken && !m_bForwardedQuit && !refused++) firstRefused = text;
  };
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
      if (direct_f(script) == 1 && !DdeExecuteScriptFile(script, conv, kForwardTimeoutMs) && !refused++)
        firstRefused = "the script file " + script;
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
  if (!refused) return 1;
  CString shown = firstRefused;
  shown.TrimRight("\r\n");
  CString text;
  text.Format("The running instance did not take %d command(s), the first being \"%s\": it may be busy. "
              "Start the program again when it is free.",
              refused, (LPCSTR)shown);
  AfxMessageBox(text, MB_ICONERROR);
  return 2;
}
