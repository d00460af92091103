// The script language: tokenizer, keyword list and interpreter.
#include <ComView.h>
#include <NyxApp.h>
#include <NyxDocs.h>
#include <NyxMainFrm.h>
#include <NyxView.h>

#include <cstdarg>
#include <cstring>
#include <map>
#include <string>

namespace {

// The closed keyword list, by family.
const char* const kKeywords[] = {
    // Windows, documents and program control.
    "WINDOW", "CHILD", "VIEW", "FILE", "FILE-NEXT", "FILE-PREVIOUS", "PROPERTIES", "BROWSE", "CHDIR", "PAUSE",
    "BREAK", "QUIT", "SHELL", "LAUNCH", "SETTITLE", "WRITEPROFILE", "SORVANO", "MENU", "TAG", "UNTAG", "TAGDIR",
    "UNTAGDIR", "UNTAGALL",
    // View, page and layer control.
    "ZOOM", "ZOOM-INWORLD", "ZOOM-FITHORZ", "ZOOM-FITVERT", "ZOOM-FIT", "ZOOM-FULLRES", "PAN", "POS", "ROTATE",
    "FLIP", "VPOINT", "REFRESH", "TILEMODE", "CONTRAST", "ANTI-ALIAS", "PAGE", "PAGETITLE", "PAGE-NEXT",
    "PAGE-PREV", "BLOCK", "NAMEDVIEW", "INDEXEDVIEW", "LAYER", "SEARCH", "COMPARE", "OVERLAY",
    // Options.
    "OPTION",
    // Print, plot and convert.
    "CONVERT-OPTION", "CONVERT", "PRINT-OPTION", "PRINT", "PLOT-OPTION", "PLOT",
    // Markups, drawing add-ins, tools and exports.
    "MARKUP", "MARKUPSETACTIVE", "MARKUPQUIT", "DWGACC", "TOOL", "EXPORTEDABOM", "EXPORTMASSPROP", "INTERNAL",
    "EXPORT3DBOM",
};
constexpr int kKeywordCount = sizeof kKeywords / sizeof kKeywords[0];
static_assert(kKeywordCount == 65);

int KeywordIndex(const char* word) {
  for (int i = 0; word && i < kKeywordCount; ++i)
    if (strcasecmp(word, kKeywords[i]) == 0) return i;
  return -1;
}

CNyxScript::Command* Commands() {
  static CNyxScript::Command table[kKeywordCount] = {};
  return table;
}

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',' || c == '='; }

}  // namespace

const char* NyxCmdSourceName(NyxCmdSource source) {
  switch (source) {
    case NyxCmdSource::Internal: return "program";
    case NyxCmdSource::CommandLine: return "command line";
    case NyxCmdSource::ScriptFile: return "script file";
    case NyxCmdSource::Dde: return "DDE";
    case NyxCmdSource::Automation: return "automation";
    case NyxCmdSource::Document: return "document";
  }
  return "?";
}

bool CNyxScript::RegisterCommand(const char* keyword, Command command) {
  int i = KeywordIndex(keyword);
  if (i < 0) return false;
  Commands()[i] = command;
  return true;
}

CNyxScript::Command CNyxScript::CommandOf(const char* keyword) {
  int i = KeywordIndex(keyword);
  return i < 0 ? nullptr : Commands()[i];
}

bool CNyxScript::IsKeyword(const char* word) { return KeywordIndex(word) >= 0; }

const char* const* CNyxScript::Keywords(int* count) {
  if (count) *count = kKeywordCount;
  return kKeywords;
}

void FreeScriptArgs(ScriptArgs* args) {
  if (!args) return;
  for (int i = 0; i < args->count && i < ScriptArgs::kMaxWords; ++i) {
    delete[] args->words[i];
    args->words[i] = nullptr;
  }
  args->count = 0;
  if (args->ownsBuffer) delete[] args->buffer;
  args->buffer = nullptr;
  args->ownsBuffer = 0;
}

int CNyxScript::Tokenize(LPCSTR text, ScriptArgs* args) {
  if (!args || !args->buffer) return 0;
  args->fault = nullptr;
  char* buf = args->buffer;
  memset(buf, 0, ScriptArgs::kBufferSize);
  strncpy(buf, text ? text : "", ScriptArgs::kBufferSize - 1);
  // The line end of a script line is no part of the command.
  size_t length = text ? strlen(text) : 0;
  while (length && IsSeparator(text[length - 1])) --length;
  if (length > ScriptArgs::kBufferSize - 1) args->fault = "longer than 1023 characters";
  int count = 0;
  const char* p = buf;
  for (;;) {
    while (*p && IsSeparator(*p)) ++p;
    if (!*p) break;
    const char* start = p;
    if (*p == '"' || *p == '\'') {
      const char quote = *p++;
      while (*p && *p != quote) ++p;
      if (*p) ++p;  // the closing quote belongs to the word
      else if (!args->fault) args->fault = "a quote is not closed";
    } else {
      while (*p && !IsSeparator(*p)) ++p;
      if (memchr(start, '"', size_t(p - start)) && !args->fault) args->fault = "a double quote inside a word";
    }
    // Words past the last slot are cut but not kept.
    if (count < ScriptArgs::kMaxWords) {
      size_t n = (size_t)(p - start);
      char* word = new char[n + 2];
      memcpy(word, start, n);
      word[n] = 0;
      word[n + 1] = 0;
      args->words[count++] = word;
    } else if (!args->fault) {
      args->fault = "more than 80 words";
    }
  }
  // A word holding a double quote anywhere loses its first and last character.
  for (int i = 0; i < count; ++i) {
    char* w = args->words[i];
    size_t n = strlen(w);
    if (!strchr(w, '"')) continue;
    if (n < 2) {
      w[0] = 0;
      continue;
    }
    memmove(w, w + 1, n - 2);
    w[n - 2] = 0;
  }
  args->count = count;
  return count;
}

int CNyxScript::Refuse(const char* format, ...) {
  va_list list;
  va_start(list, format);
  m_refusal.FormatV(format, list);
  va_end(list);
  return kScriptRefused;
}

int CNyxScript::Fail(const char* format, ...) {
  va_list list;
  va_start(list, format);
  m_refusal.FormatV(format, list);
  va_end(list);
  m_failStatus = CNyxApp::kExitCommandFailed;
  return kScriptFailed;
}

int CNyxScript::FailToOpen(const char* path, const char* why) {
  Fail("cannot open %s: %s", path ? path : "", why && *why ? why : "it cannot be read");
  m_failStatus = CNyxApp::kExitBadArgument;
  return kScriptFailed;
}

bool CNyxScript::RequireLocalSource(const char* keyword) {
  if (m_source == NyxCmdSource::CommandLine || m_source == NyxCmdSource::ScriptFile) return true;
  CString why;
  why.Format("%s runs only from the command line or a script file, not from %s", keyword ? keyword : "the command",
             NyxCmdSourceName(m_source));
  ReportFault(why);
  return false;
}

std::string CNyxScript::ShownText() const {
  // A long text is shown by its start: the log keeps one short line.
  constexpr size_t kShown = 120;
  std::string shown = m_text ? m_text : "";
  while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r')) shown.pop_back();
  if (shown.size() > kShown) shown = shown.substr(0, kShown) + "... (" + std::to_string(shown.size()) + " characters)";
  return shown;
}

void CNyxScript::Tell(const char* why) {
  const std::string shown = ShownText();
  if (m_line > 0)
    CNyxApp::Report("script line %d: \"%s\": %s", m_line, shown.c_str(), why);
  else
    CNyxApp::Report("script: \"%s\" [%s]: %s", shown.c_str(), NyxCmdSourceName(m_source), why);
}

void CNyxScript::ReportFault(const char* why, const char* what, int status) {
  const std::string shown = ShownText();
  if (m_line > 0)
    CNyxApp::ReportError("script line %d: \"%s\" %s: %s", m_line, shown.c_str(), what, why);
  else
    CNyxApp::ReportError("script: \"%s\" [%s] %s: %s", shown.c_str(), NyxCmdSourceName(m_source), what, why);
  if (CNyxApp* app = NyxGetApp()) app->NoteCommandFailure(m_source, status ? status : CNyxApp::kExitCommandFailed);
}

void CNyxScript::Interpret(ScriptArgs* args) {
  if (!args) return;
  if (args->fault) {
    ReportFault(args->fault);
    return;
  }
  if (args->count < 1) return;
  int i = KeywordIndex(args->words[0]);
  if (i < 0) {
    std::string why = "unknown command \"" + std::string(args->words[0]).substr(0, 40) + "\"";
    ReportFault(why.c_str());
    return;
  }
  Command command = Commands()[i];
  if (!command) return;  // recognised; nothing to do
  m_refusal.Empty();
  m_failStatus = 0;
  int result = command(*this, *args);
  if (result == kScriptRefused)
    ReportFault(m_refusal.IsEmpty() ? "its words are not accepted" : (LPCSTR)m_refusal);
  else if (result == kScriptFailed)
    ReportFault(m_refusal.IsEmpty() ? "it failed" : (LPCSTR)m_refusal, "failed", m_failStatus);
}

int CNyxScript::Execute(LPCSTR text, CDocument* callingDocument, NyxCmdSource source, int line) {
  m_pCallingDoc = callingDocument;
  m_source = source;
  m_line = line;
  m_text = text;
  m_args = ScriptArgs{};
  m_args.buffer = new (std::nothrow) char[ScriptArgs::kBufferSize];
  if (m_args.buffer) {
    m_args.ownsBuffer = 1;
    Tokenize(text, &m_args);
    Interpret(&m_args);
    FreeScriptArgs(&m_args);
  }
  m_pCallingDoc = nullptr;
  m_text = nullptr;
  return 1;
}

int CNyxScript::ExecuteWords(const std::vector<CString>& words, LPCSTR shown, CDocument* callingDocument,
                             NyxCmdSource source) {
  m_pCallingDoc = callingDocument;
  m_source = source;
  m_line = 0;
  m_text = shown;
  m_args = ScriptArgs{};
  for (const CString& w : words) {
    if (m_args.count >= ScriptArgs::kMaxWords) {
      m_args.fault = "more than 80 words";
      break;
    }
    size_t n = (size_t)w.GetLength();
    char* word = new char[n + 2];
    memcpy(word, (LPCSTR)w, n);
    word[n] = word[n + 1] = 0;
    m_args.words[m_args.count++] = word;
  }
  Interpret(&m_args);
  FreeScriptArgs(&m_args);
  m_pCallingDoc = nullptr;
  m_text = nullptr;
  return 1;
}

CMDIChildWnd* GetScriptActiveChild() {
  auto* frame = dynamic_cast<CNyxMainFrame*>(AfxGetMainWnd());
  if (!frame || !frame->GetSafeHwnd()) return nullptr;
  CMDIChildWnd* child = frame->MDIGetActive();
  CNyxApp* app = NyxGetApp();
  if (child && app && app->IsOtherRunsDocument(child->GetActiveDocument())) return nullptr;
  return child;
}

CView* GetScriptTargetView(int kinds) {
  CMDIChildWnd* child = GetScriptActiveChild();
  CDocument* doc = child ? child->GetActiveDocument() : nullptr;
  if (!doc) return nullptr;
  CView* last = nullptr;
  if ((kinds & 1) && doc->IsKindOf(RUNTIME_CLASS(CNyxDoc))) {
    for (POSITION p = doc->GetFirstViewPosition(); p;)
      if (CView* v = doc->GetNextView(p); v->IsKindOf(RUNTIME_CLASS(CNyxView))) last = v;
    return last;
  }
  if ((kinds & 2) && doc->IsKindOf(RUNTIME_CLASS(CComDoc))) {
    for (POSITION p = doc->GetFirstViewPosition(); p;)
      if (CView* v = doc->GetNextView(p); v->IsKindOf(RUNTIME_CLASS(CComView))) last = v;
    return last;
  }
  return nullptr;
}
