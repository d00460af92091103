// The command line: arguments, options and the script commands they make.
#include <NyxApp.h>
#include <baseio.h>

#include "cmdargs.h"

#include <cstring>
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

std::vector<CString> NyxCommandLineArguments(LPCSTR line) {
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
  CStringList list;
  SplitCommandLine(m_lpCmdLine, list);
  for (const char* option : {"-c", "-C", "/c", "/C"}) {
    for (POSITION p = list.GetHeadPosition(); p;) {
      if (list.GetNext(p) != option) continue;
      return p ? list.GetAt(p) : CString();
    }
  }
  return CString();
}

void CNyxApp::CommandLineToScript() {
  std::vector<CString> args = NyxCommandLineArguments(m_lpCmdLine);
  const NyxCmdSource source = NyxCmdSource::CommandLine;
  auto queue = [&](const CString& text) { QueueScriptCommands(text, nullptr, TRUE, source); };
  auto next = [&](size_t& i) { return i + 1 < args.size() ? args[++i] : CString(); };
  bool firstFile = true, quit = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const CString& arg = args[i];
    if (NyxIsOption(arg, "c")) {
      next(i);
    } else if (NyxIsOption(arg, "f")) {
      CString list = next(i);
      // The list fills the file browser, which is not built yet.
      if (direct_f(list) == 1) m_strListFile = list;
    } else if (NyxIsOption(arg, "lastfile")) {
      m_strLastFile = next(i);
    } else if (NyxIsOption(arg, "search")) {
      CString text = next(i);
      if (!text.IsEmpty()) queue("SEARCH \"" + text + "\"");
    } else if (NyxIsOption(arg, "s")) {
      CString script = next(i);
      if (direct_f(script) == 1) RunScriptFile(script);
    } else if (IsPrintPrefix(arg)) {
      NyxPrintRequest print;
      if (!NyxReadPrintRequest(args, &i, &print)) continue;
      queue("CHILD NEW");
      queue("VIEW " + NyxQuotedFile(print.file));
      queue("PRINT-OPTION PAGERANGE " + print.range);
      queue("PRINT");
      queue("CHILD CLOSE");
      quit = true;
    } else if (NyxIsFileArgument(arg)) {
      if (!firstFile) queue("CHILD NEW");
      firstFile = false;
      queue("VIEW \"" + arg + "\"");
    }
  }
  if (quit) queue("QUIT");
}
