// The command line: arguments, options and the script commands they make.
#include <NyxApp.h>
#include <NyxBrowseDlg.h>
#include <NyxDocs.h>
#include <NyxMainFrm.h>
#include <NyxView.h>
#include <baseio.h>

#include "cmdargs.h"
#include "forward/forwards.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

BOOL SplitCommandLine(LPCSTR text, CStringList& list) {
  list.RemoveAll();
  if (!text || !*text) return FALSE;
  auto separator = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  const char* p = text;
  for (;;) {
    while (*p && separator(*p)) ++p;
    if (!*p) break;
    const char* start = p;
    if (*p == '"' || *p == '\'') {
      char quote = *p++;
      while (*p && *p != quote) ++p;
      if (*p) ++p;
    } else {
      while (*p && !separator(*p)) ++p;
    }
    CString arg(start, (int)(p - start));
    if (arg.GetLength() >= 2 && arg[0] == '"' && arg[arg.GetLength() - 1] == '"')
      arg = arg.Mid(1, arg.GetLength() - 2);
    list.AddTail(arg);
  }
  return TRUE;
}

BOOL ParseBracketText(LPCSTR argument, LPSTR buffer, int size) {
  if (buffer && size > 0) buffer[0] = 0;
  const char* open = argument ? strchr(argument, '[') : nullptr;
  const char* close = argument ? strchr(argument, ']') : nullptr;
  if (!open || !close) return FALSE;
  if (buffer && size > 0 && close > open) {
    int n = std::min((int)(close - open - 1), size - 1);
    memcpy(buffer, open + 1, (size_t)n);
    buffer[n] = 0;
  }
  return TRUE;
}

namespace {

// The program's arguments as the system gave them, when the program set them.
std::vector<CString>& ArgumentVector() {
  static std::vector<CString> args;
  return args;
}
bool g_argumentVectorSet = false;

}  // namespace

void CNyxApp::SetArgumentVector(int argc, char** argv) {
  ArgumentVector().clear();
  for (int i = 1; i < argc; ++i) ArgumentVector().emplace_back(argv[i]);
  g_argumentVectorSet = argc > 0;
}

std::vector<CString> NyxCommandLineArguments(LPCSTR line) {
  // The program's own command line is read as its arguments came: a file
  // name holding quotes or blanks is one argument, as it stands.
  CNyxApp* app = NyxGetApp();
  if (g_argumentVectorSet && app && line == app->m_lpCmdLine) return ArgumentVector();
  std::vector<CString> args;
  if (line && *line && direct_f(line) == 1) {
    args.push_back(line);
    return args;
  }
  CStringList list;
  SplitCommandLine(line, list);
  for (POSITION p = list.GetHeadPosition(); p;) args.push_back(list.GetNext(p));
  return args;
}

bool NyxIsFileArgument(const CString& arg) { return direct_f(arg) == 1 || arg.Left(6) == "::ODMA"; }

bool NyxIsOption(const CString& arg, const char* name) {
  return arg.CompareNoCase(CString("-") + name) == 0 || arg.CompareNoCase(CString("/") + name) == 0;
}

CString NyxQuotedFile(const CString& file) {
  if (!file.IsEmpty() && (file[0] == '"' || file[0] == '\'')) return file;
  return "\"" + file + "\"";
}

std::vector<CString> NyxViewWords(const CString& file) { return {"VIEW", file}; }

bool NyxReadPrintRequest(const std::vector<CString>& args, size_t* i, NyxPrintRequest* out) {
  auto next = [&] { return *i + 1 < args.size() ? args[++*i] : CString(); };
  char range[32] = {};
  CString file = next();
  if (file.Left(1) == "[") {
    ParseBracketText(file, range, sizeof range);
    file = next();
  }
  if (!NyxIsFileArgument(file)) return false;
  if (*i + 1 < args.size() && args[*i + 1].Left(1) == "[") ParseBracketText(next(), range, sizeof range);
  out->file = file;
  out->range = range[0] ? range : "1-";
  return true;
}

namespace {

// A print option: "-p..." or "/p..."; here a path that exists is a file even
// when it begins with "/p", since paths begin with "/".
bool IsPrintPrefix(const CString& arg) {
  CString head = arg.Left(2);
  if (head.CompareNoCase("-p") == 0) return true;
  return head.CompareNoCase("/p") == 0 && direct_f(arg) == 0;
}

}  // namespace

CString CNyxApp::GetProfileOption() {
  std::vector<CString> args = NyxCommandLineArguments(m_lpCmdLine);
  for (const char* option : {"-c", "-C", "/c", "/C"}) {
    for (size_t i = 0; i < args.size(); ++i) {
      if (args[i] != option) continue;
      return i + 1 < args.size() ? args[i + 1] : CString();
    }
  }
  return CString();
}

namespace {

}  // namespace

CString NyxWhyFileUnusable(const CString& path, LPCSTR otherwise) {
  if (path.IsEmpty()) return "no file was named";
  if (path.GetLength() >= MAX_PATH) {
    CString why;
    why.Format("the path is too long (%d characters, at most %d)", path.GetLength(), MAX_PATH - 1);
    return why;
  }
  switch (direct_f(path)) {
    case 1: return access(path, R_OK) == 0 ? CString(otherwise ? otherwise : "") : CString("it cannot be read");
    case 2: return "it is a folder";
    default: return "file not found";
  }
}

namespace {

// Why a path named on the command line cannot be used; empty when it can.
CString Unusable(const CString& path) { return NyxWhyFileUnusable(path, nullptr); }

// A word of the command line that names a file rather than an option: an
// option begins with "-", or with "/" when what follows is a plain word
// ("/hide", but not "/home/me/a.dwg" or "/a.dwg").
bool LooksLikeFile(const CString& arg) {
  if (arg.IsEmpty() || arg[0] == '-') return false;
  if (arg[0] != '/') return true;
  return arg.Find('/', 1) >= 0 || arg.Find('.') >= 0;
}

}  // namespace

// Told as every other error is ("nyxwin: ...: <reason>" on standard error).
void CNyxApp::ReportBadArgument(LPCSTR what, LPCSTR path, LPCSTR why) {
  m_nExitCode = kExitBadArgument;
  ReportError("cannot open %s %s: %s", what, path ? path : "", why ? why : "");
}

// The lines of a list file (blanks, tabs and line ends taken out) fill the
// main frame's file browser in list mode, and the recent files are
// forgotten. False when the file cannot be read.
static bool FillBrowserFromListFile(const CString& path) {
  int file = 0;
  if (!PanOpenFile(path, &file, PAN_OPEN_READ)) return false;
  CStringArray lines;
  char line[260];
  while (PanGets(line, sizeof line, file)) {
    CString text;
    for (const char* p = line; *p; ++p)
      if (!std::strchr("\n\r\t ", *p)) text += *p;
    lines.Add(text);
  }
  PanCloseFile(file);
  CNyxApp* app = NyxGetApp();
  auto* frame = app ? dynamic_cast<CNyxMainFrame*>(app->m_pMainWnd) : nullptr;
  if (CBrowseDlg* browser = frame ? frame->GetBrowseDlg() : nullptr) browser->SetFileList(lines);
  if (app) app->WriteProfileString("Recent File List", nullptr, nullptr);
  return true;
}

void CNyxApp::CommandLineToScript() {
  std::vector<CString> args = NyxCommandLineArguments(m_lpCmdLine);
  const NyxCmdSource source = NyxCmdSource::CommandLine;
  // Whether anything will run: a command line whose every file or script
  // failed has nothing left to do, and the program ends with its status.
  bool work = false, bad = false;
  auto queue = [&](const CString& text) {
    QueueScriptCommands(text, nullptr, TRUE, source);
    work = true;
  };
  // A file name, a search text or a page range is a word as it stands,
  // never script text: no quote or ";" in it makes another command.
  auto queueWords = [&](const std::vector<CString>& words) {
    QueueScriptWords(words, nullptr, TRUE, source);
    work = true;
  };
  auto next = [&](size_t& i) { return i + 1 < args.size() ? args[++i] : CString(); };
  bool firstFile = true, quit = false, ranScript = false, files = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const CString& arg = args[i];
    if (NyxIsOption(arg, "c")) {
      next(i);
    } else if (NyxIsOption(arg, "f")) {
      CString list = next(i);
      if (direct_f(list) == 1 && FillBrowserFromListFile(list)) m_strListFile = list;
    } else if (NyxIsOption(arg, "lastfile")) {
      m_strLastFile = next(i);
    } else if (NyxIsOption(arg, "search")) {
      CString text = next(i);
      if (!text.IsEmpty()) queueWords({"SEARCH", text});
    } else if (NyxIsOption(arg, "s")) {
      CString script = next(i);
      CString why = Unusable(script);
      if (why.IsEmpty() && !RunScriptFile(script)) why = "it cannot be read";
      if (why.IsEmpty()) {
        work = ranScript = true;
      } else {
        ReportBadArgument("the script file", script, why);
        bad = true;
      }
    } else if (IsPrintPrefix(arg)) {
      NyxPrintRequest print;
      size_t at = i;
      if (!NyxReadPrintRequest(args, &i, &print)) {
        // The word read as the file is the one at i (none when nothing followed).
        CString file = i > at ? args[i] : CString();
        CString why = Unusable(file);
        ReportBadArgument("the file to print", file, why.IsEmpty() ? CString("it cannot be printed") : why);
        bad = true;
        continue;
      }
      queue("CHILD NEW");
      queueWords(NyxViewWords(print.file));
      queueWords({"PRINT-OPTION", "PAGERANGE", print.range});
      queue("PRINT");
      queue("CHILD CLOSE");
      quit = true;
    } else if (NyxIsFileArgument(arg)) {
      if (!firstFile) queue("CHILD NEW");
      firstFile = false;
      queueWords(NyxViewWords(arg));
      files = true;
    } else if (LooksLikeFile(arg)) {
      ReportBadArgument("the file", arg, Unusable(arg));
      bad = true;
    }
  }
  if (quit) queue("QUIT");
  if (bad && !work) {
    Report("start: nothing to do; ending");
    QueueScriptCommands("QUIT", nullptr, TRUE, source);
    return;
  }
  // A print ends the program by itself; otherwise the end of the last
  // command tells what comes next.
  m_commandLineWork = quit ? CommandLineWork::None
                      : ranScript ? CommandLineWork::Script
                      : files  ? CommandLineWork::Files
                               : CommandLineWork::None;
  if (m_commandLineWork != CommandLineWork::None && !m_scriptQueue.IsEmpty())
    static_cast<CNyxScriptCmd*>(m_scriptQueue.GetTail())->m_bEndsCommandLine = true;
  else if (!quit && !RunEmbedded() && !RunAutomated())
    Report("start: no script and no file; serving DDE and automation until QUIT or a signal");
}

void CNyxApp::OnCommandLineDone() {
  CommandLineWork work = std::exchange(m_commandLineWork, CommandLineWork::None);
  if (!m_pMainWnd || !::IsWindow(m_pMainWnd->m_hWnd)) return;
  // Closing the main window ends the program, as QUIT does.
  auto end = [this] { m_pMainWnd->PostMessage(WM_CLOSE); };
  if (work == CommandLineWork::Script) {
    // With a task bar the user has the program in hand; headless no one
    // could end it.
    if (::FindWindowA("Shell_TrayWnd", nullptr)) return;
    // Command lines other runs handed over run first: their runs wait.
    if (m_pForwards && m_pForwards->Pending()) {
      Report("end: the script has run to its end; ending once the forwarded command lines have run");
      m_bEndAfterForwards = true;
      return;
    }
    Report("end: the script has run to its end; ending as QUIT does");
    end();
  } else if (work == CommandLineWork::Files) {
    // The view documents that show a file.
    int open = 0;
    for (POSITION p = m_pViewTemplate ? m_pViewTemplate->GetFirstDocPosition() : nullptr; p;) {
      CNyxView* view = FindNyxViewOfDoc(dynamic_cast<CNyxDoc*>(m_pViewTemplate->GetNextDoc(p)));
      if (view && view->GetOpenFileKind() != 0) ++open;
    }
    if (open == 0) {
      ReportError("end: none of the files of the command line could be opened; ending");
      if (m_nExitCode == 0) m_nExitCode = kExitBadArgument;
      end();
    } else {
      Report("start: %d document%s open; serving DDE and automation until QUIT or a signal", open,
             open == 1 ? " is" : "s are");
    }
  }
}

void CNyxApp::NoteCommandFailure(NyxCmdSource source, int status) {
  // A forwarded command line's status goes back to the run that sent it.
  if (source == NyxCmdSource::Dde && m_pForwards && m_pForwards->Running()) {
    m_pForwards->NoteFailure(status);
    return;
  }
  if (source != NyxCmdSource::CommandLine && source != NyxCmdSource::ScriptFile) return;
  // A file that did not open is the cause the status tells, also when the
  // commands after it failed for want of it.
  if (m_nExitCode == kExitBadArgument && status == kExitCommandFailed) return;
  m_nExitCode = status;
}
