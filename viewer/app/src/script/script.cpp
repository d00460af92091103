// The script language: tokenizer, keyword list and interpreter.
#include <ComView.h>
#include <NyxApp.h>
#include <NyxDocs.h>
#include <NyxMainFrm.h>
#include <NyxView.h>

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
  if (i < 0 || !command) return false;
  Commands()[i] = command;
  return true;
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
  char* buf = args->buffer;
  memset(buf, 0, ScriptArgs::kBufferSize);
  strncpy(buf, text ? text : "", ScriptArgs::kBufferSize - 1);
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
    } else {
      while (*p && !IsSeparator(*p)) ++p;
    }
    // Words past the last slot are cut but not kept.
    if (count < ScriptArgs::kMaxWords) {
      size_t n = (size_t)(p - start);
      char* word = new char[n + 2];
      memcpy(word, start, n);
      word[n] = 0;
      word[n + 1] = 0;
      args->words[count++] = word;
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

void CNyxScript::Interpret(ScriptArgs* args) {
  if (!args || args->count < 1) return;
  int i = KeywordIndex(args->words[0]);
  if (i < 0) return;
  if (Command command = Commands()[i]) command(*this, *args);
}

int CNyxScript::Execute(LPCSTR text, CDocument* callingDocument, NyxCmdSource source) {
  m_pCallingDoc = callingDocument;
  m_source = source;
  m_args = ScriptArgs{};
  m_args.buffer = new (std::nothrow) char[ScriptArgs::kBufferSize];
  if (m_args.buffer) {
    m_args.ownsBuffer = 1;
    Tokenize(text, &m_args);
    Interpret(&m_args);
    FreeScriptArgs(&m_args);
  }
  m_pCallingDoc = nullptr;
  return 1;
}

CView* GetScriptTargetView(int kinds) {
  auto* frame = dynamic_cast<CNyxMainFrame*>(AfxGetMainWnd());
  if (!frame || !frame->GetSafeHwnd()) return nullptr;
  CMDIChildWnd* child = frame->MDIGetActive();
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
