// The DDE server of the running instance, the DDE client operations and the
// forwarding of a second start's command line.
#include <NyxApp.h>
#include <baseio.h>

#include "cmdargs.h"
#include "forward/forwards.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <limits.h>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr DWORD kForwardTimeoutMs = 20000;
// Execute strings are cut after this many bytes.
constexpr size_t kMaxExecute = 515;
// How long a run waits for a busy instance to take its command line, unless
// NYX_FORWARD_WAIT gives another number of seconds.
constexpr int kForwardWaitS = 600;

std::string DataOf(HDDEDATA data) {
  std::string bytes(data ? DdeGetData(data, nullptr, 0, 0) : 0, '\0');
  if (!bytes.empty()) DdeGetData(data, reinterpret_cast<LPBYTE>(bytes.data()), (DWORD)bytes.size(), 0);
  return bytes;
}

std::string StringOf(DWORD instance, HSZ handle) {
  char text[256] = {};
  if (handle) DdeQueryStringA(instance, handle, text, sizeof text, CP_WINANSI);
  return text;
}

// A text without the zero byte that ends it.
CString TextOf(const std::string& bytes) { return CString(bytes.c_str()); }

HDDEDATA Ack(bool taken) { return reinterpret_cast<HDDEDATA>(taken ? DDE_FACK : 0); }

// The transactions of a forwarding conversation.
HDDEDATA OnForwardPoke(CNyxApp& app, HCONV conv, const std::string& item, const std::string& data) {
  CNyxForwards& forwards = app.Forwards();
  if (item == nyxforward::kBegin) return Ack(forwards.Begin(conv, TextOf(data)));
  if (item == nyxforward::kWords && forwards.IsGathering(conv)) {
    forwards.AddWords(conv, nyxforward::SplitWords(data.data(), data.size()));
    return Ack(true);
  }
  if (item == nyxforward::kEnd) return Ack(forwards.End(conv));
  return Ack(false);
}

HDDEDATA OnForwardRequest(CNyxApp& app, HCONV conv, const std::string& item) {
  std::string prefix = std::string(nyxforward::kState) + ":";
  if (item.compare(0, prefix.size(), prefix) != 0) return nullptr;
  size_t from = std::strtoull(item.c_str() + prefix.size(), nullptr, 10);
  std::string answer = app.Forwards().State(conv, from);
  return DdeCreateDataHandle(app.GetDdeInstance(), reinterpret_cast<LPBYTE>(answer.data()), (DWORD)answer.size(),
                             0, nullptr, CF_TEXT, 0);
}

}  // namespace

extern "C" HDDEDATA CALLBACK DdeCallback(UINT type, UINT format, HCONV conv, HSZ, HSZ item, HDDEDATA data,
                                         ULONG_PTR, ULONG_PTR) {
  CNyxApp* app = NyxGetApp();
  switch (type) {
    case XTYP_CONNECT:
      return reinterpret_cast<HDDEDATA>(TRUE);
    case XTYP_POKE:
      if (!app || (format != 0 && format != CF_TEXT)) return Ack(false);
      return OnForwardPoke(*app, conv, StringOf(app->GetDdeInstance(), item), DataOf(data));
    case XTYP_REQUEST:
      if (!app || (format != 0 && format != CF_TEXT)) return nullptr;
      return OnForwardRequest(*app, conv, StringOf(app->GetDdeInstance(), item));
    case XTYP_DISCONNECT:
      if (app && app->HasForwards()) app->Forwards().Disconnected(conv);
      return nullptr;
    case XTYP_EXECUTE: {
      if (format != 0 && format != CF_TEXT) return nullptr;
      // A forwarded command line's commands are gathered whole, uncut.
      if (app && app->HasForwards() && app->Forwards().IsGathering(conv)) {
        app->Forwards().AddText(conv, TextOf(DataOf(data)));
        return Ack(true);
      }
      char text[kMaxExecute + 1] = {};
      DdeGetData(data, reinterpret_cast<LPBYTE>(text), kMaxExecute, 0);
      text[kMaxExecute] = 0;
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

namespace {

int ForwardWaitSeconds() {
  const char* env = std::getenv("NYX_FORWARD_WAIT");
  int seconds = env && *env ? std::atoi(env) : kForwardWaitS;
  return seconds > 0 ? seconds : kForwardWaitS;
}

}  // namespace

int CNyxApp::ForwardCommandLine() {
  if (NyxSharedSection* shared = NyxGetSharedSection()) shared->forwardingFlag = 1;
  bool ownInstance = !m_dwDdeInst;
  if (ownInstance) DdeServerStart(FALSE);
  HCONV conv = DdeClientConnect(m_strDdeService, m_strDdeTopic);
  auto finish = [&](int result) {
    DdeClientDisconnect(conv);
    if (ownInstance) DdeShutdown(FALSE);
    return result;
  };
  if (!conv) {
    // Nothing was sent: the caller goes on as the first instance.
    Report("forward: no running instance answers");
    return finish(0);
  }
  // The running instance takes the whole command line while this run waits
  // (at most the limit); it then runs it as one block, and this run waits
  // for its end, shows its report and ends with its status.
  int waitS = ForwardWaitSeconds();
  Report("forward: waiting up to %d s for the running instance to take the command line", waitS);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(waitS);
  auto left = [&]() -> DWORD {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return ms.count() > 1 ? (DWORD)ms.count() : 1;
  };
  bool failed = false, timedOut = false;
  CString firstFailed;
  auto transact = [&](const void* bytes, size_t size, LPCSTR item, UINT type, const CString& shown) {
    if (failed) return false;
    HSZ hsz = item ? DdeCreateStringHandleA(m_dwDdeInst, item, CP_WINANSI) : nullptr;
    DWORD result = 0;
    bool ok = DdeClientTransaction(reinterpret_cast<LPBYTE>(const_cast<void*>(bytes)), (DWORD)size, conv, hsz,
                                   CF_TEXT, type, left(), &result) != nullptr;
    if (hsz) DdeFreeStringHandle(m_dwDdeInst, hsz);
    if (!ok) {
      UINT error = DdeGetLastError(m_dwDdeInst);
      timedOut = error == DMLERR_EXECACKTIMEOUT || error == DMLERR_POKEACKTIMEOUT;
      failed = true;
      firstFailed = shown;
    }
    return ok;
  };
  auto send = [&](const CString& text) { transact((LPCSTR)text, (size_t)text.GetLength() + 1, nullptr, XTYP_EXECUTE, text); };
  auto sendWords = [&](const std::vector<CString>& words) {
    std::string data = nyxforward::JoinWords(words);
    transact(data.data(), data.size(), nyxforward::kWords, XTYP_POKE, NyxShownWords(words));
  };
  char here[PATH_MAX] = {};
  std::string folder = ::getcwd(here, sizeof here) ? here : "";
  transact(folder.c_str(), folder.size() + 1, nyxforward::kBegin, XTYP_POKE, "the start of the command line");
  if (!RunAutomated() && !RunEmbedded()) {
    send("WINDOW SHOW");
    send("CHILD SHOWONE");
  }
  std::vector<CString> args = NyxCommandLineArguments(m_lpCmdLine);
  // The first instance works in its own folder: files go over as full paths.
  auto full = [](const CString& file) {
    char path[MAX_PATH] = {};
    bool local = file.Left(6) != "::ODMA" && PAN_GetNormalizedFName(file, path, sizeof path);
    return local ? CString(path) : file;
  };
  auto next = [&](size_t& i) { return i + 1 < args.size() ? args[++i] : CString(); };
  // NEWCHILD of this process's profile (a bare name lives in the configuration folder).
  CString profile = GetProfileOption();
  if (profile.IsEmpty()) profile = m_pszProfileName;
  bool firstFile = true;
  for (size_t i = 0; i < args.size() && !failed; ++i) {
    const CString& arg = args[i];
    if (NyxIsOption(arg, "c") || NyxIsOption(arg, "f") || NyxIsOption(arg, "lastfile")) {
      next(i);
    } else if (NyxIsOption(arg, "search")) {
      CString text = next(i);
      if (!text.IsEmpty()) sendWords({"SEARCH", text});
    } else if (NyxIsOption(arg, "s")) {
      CString script = next(i);
      auto [scriptFolder, back] = NyxScriptFolders(script);
      if (direct_f(script) == 1 && !scriptFolder.IsEmpty()) sendWords({"CHDIR", scriptFolder});
      if (direct_f(script) == 1 && !DdeExecuteScriptFile(script, conv, left()) && !failed) {
        UINT error = DdeGetLastError(m_dwDdeInst);
        timedOut = error == DMLERR_EXECACKTIMEOUT;
        failed = true;
        firstFailed = "the script file " + script;
      }
      if (direct_f(script) == 1 && !back.IsEmpty()) sendWords({"CHDIR", back});
    } else if (NyxIsOption(arg, "p") && direct_f(arg) == 0) {
      NyxPrintRequest print;
      if (!NyxReadPrintRequest(args, &i, &print)) continue;
      send("CHILD NEW");
      sendWords(NyxViewWords(full(print.file)));
      sendWords({"PRINT-OPTION", "PAGERANGE", print.range});
      send("PRINT");
      send("CHILD CLOSE");
    } else if (NyxIsFileArgument(arg)) {
      bool newChild = !firstFile || ::GetPrivateProfileIntA("Options", "NEWCHILD", 0, profile) != 0;
      firstFile = false;
      if (newChild) send("CHILD NEW");
      sendWords(NyxViewWords(full(arg)));
    }
  }
  transact("", 1, nyxforward::kEnd, XTYP_POKE, "the end of the command line");
  if (failed && !timedOut) {
    // The instance went before it took the command line: nothing of it
    // runs there, so this process does the work itself.
    Report("forward: the running instance went before it took the command line; this process does the work");
    return finish(0);
  }
  if (failed) {
    CString shown = firstFailed;
    shown.TrimRight("\r\n");
    ReportError("the running instance did not take the command line within %d s (it was busy with \"%s\"); "
                "nothing of it was run. Give each run its own instance (NYX_RUNTIME_DIR and NYX_CONFIG_DIR) "
                "or wait longer (NYX_FORWARD_WAIT, in seconds)",
                waitS, (LPCSTR)shown);
    return finish(2);
  }
  Report("forward: the running instance took the command line; waiting for it to run");
  // The state, and the report lines that came since the last question.
  size_t from = 0;
  std::string partial;
  for (;;) {
    CString item;
    item.Format("%s:%zu", nyxforward::kState, from);
    HSZ hsz = DdeCreateStringHandleA(m_dwDdeInst, item, CP_WINANSI);
    HDDEDATA data = DdeClientTransaction(nullptr, 0, conv, hsz, CF_TEXT, XTYP_REQUEST, 60000, nullptr);
    DdeFreeStringHandle(m_dwDdeInst, hsz);
    if (!data) {
      // A long command keeps the instance from answering; only a broken
      // conversation ends the wait.
      if (DdeGetLastError(m_dwDdeInst) == DMLERR_DATAACKTIMEOUT) continue;
      ReportError("the running instance ended before the command line it took had run; it may be done in part");
      return finish(2);
    }
    std::string answer = DataOf(data);
    DdeFreeDataHandle(data);
    nyxforward::StateAnswer state;
    if (!nyxforward::ParseState(answer, &state) || state.state == "unknown") {
      ReportError("the running instance no longer knows the command line it took");
      return finish(2);
    }
    from += state.output.size();
    partial += state.output;
    for (size_t eol; (eol = partial.find('\n')) != std::string::npos; partial.erase(0, eol + 1)) {
      std::string line = partial.substr(0, eol);
      if (line.compare(0, 2, "E ") == 0) ReportError("%s", line.c_str() + 2);
      else Report("%s", line.size() > 2 ? line.c_str() + 2 : "");
    }
    if (state.state == "done" && from >= state.total) {
      Report("forward: the running instance ran the command line (status %d)", state.status);
      m_nExitCode = state.status;
      return finish(1);
    }
    if (state.output.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}
