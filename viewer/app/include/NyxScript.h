// The script language of the viewer: one command text is cut into words and
// its first word selects a command of the closed keyword list.
//
// Commands are registered by keyword from any source file:
//
//   static int RunZoom(CNyxScript& script, ScriptArgs& args) {
//     if (args.count != 2) return script.Refuse("ZOOM takes one number");
//     ...
//     return 1;
//   }
//   NYX_SCRIPT_COMMAND("ZOOM", RunZoom);
//
// A command answers 1 when it acted and 0 when it could not act for want of
// something outside its words (no document, no view, no file): that stays
// silent. Words it does not accept (their count, an unknown sub-word) are
// answered with Refuse, and an operation that failed (a file that does not
// open, a conversion that writes nothing) with Fail: the interpreter then
// reports the command as an error with its script line and the reason, the
// command line's and script files' commands leave a non-zero exit status,
// and the next command runs.
//
// A keyword outside the list is refused (the registration yields false); a
// keyword without a registered command is recognised and does nothing. A
// library that registers commands this way is linked whole into the program
// (CMake: "$<LINK_LIBRARY:WHOLE_ARCHIVE,lib>"), or its registrations are
// dropped by the linker.
#pragma once

#include <afxwin.h>

#include <string>
#include <vector>

// Where a command text came from, so that commands with effects outside the
// viewer (running programs, writing settings) can refuse some producers.
enum class NyxCmdSource {
  Internal,     // the program's own features (file open, tools, dialogs)
  CommandLine,  // this process's command line
  ScriptFile,   // a script file named by "-s" or the script-file tool
  Dde,          // a DDE execute string, a forwarded command line among them
  Automation,   // the automation object
  Document,     // document content: hyperlinks, engine notifications
};
const char* NyxCmdSourceName(NyxCmdSource source);

// The words of one command.
struct ScriptArgs {
  enum { kMaxWords = 80, kBufferSize = 1024 };
  int count = 0;
  char* words[kMaxWords] = {};  // separately allocated; null past count
  char* buffer = nullptr;       // kBufferSize bytes: a copy of the command text
  int ownsBuffer = 0;
  // What makes the text unusable as it stands (a quote left open, a text
  // longer than the buffer, more words than slots); null when nothing does.
  // The words are cut all the same; the interpreter runs no such command.
  const char* fault = nullptr;
};

// The answer of a command whose words were not accepted.
constexpr int kScriptRefused = -1;
// The answer of a command whose operation failed.
constexpr int kScriptFailed = -2;

// Frees every word and the work buffer.
void FreeScriptArgs(ScriptArgs* args);

class CNyxScript : public CObject {
 public:
  using Command = int (*)(class CNyxScript& script, ScriptArgs& args);

  CNyxScript() = default;
  ~CNyxScript() override = default;

  // Runs one command text; always 1. line is the command's line in its
  // script file (1 for the first), 0 for commands of no script file.
  int Execute(LPCSTR text, CDocument* callingDocument, NyxCmdSource source = NyxCmdSource::Internal,
              int line = 0);
  // Runs one command of words taken as they are (no word is split, no quote
  // taken off); shown is how reports show the command. Always 1.
  int ExecuteWords(const std::vector<CString>& words, LPCSTR shown, CDocument* callingDocument,
                   NyxCmdSource source = NyxCmdSource::Internal);
  // Cuts text into words; the word count. The record's buffer must exist.
  static int Tokenize(LPCSTR text, ScriptArgs* args);
  // Selects and runs the command of the words.
  void Interpret(ScriptArgs* args);

  CDocument* GetCallingDocument() const { return m_pCallingDoc; }
  NyxCmdSource GetSource() const { return m_source; }
  int GetLine() const { return m_line; }

  // For a command whose words are not accepted: keeps the reason for the
  // interpreter's report and returns kScriptRefused.
  int Refuse(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // For a command whose operation failed: keeps the reason for the
  // interpreter's report and returns kScriptFailed. FailToOpen is the
  // failure of a file that does not open (its own exit status).
  int Fail(const char* format, ...) __attribute__((format(printf, 2, 3)));
  int FailToOpen(const char* path, const char* why);
  // For a command that could not act for want of something outside its
  // words (a text not found): says why in the log, in the script's words
  // ("script line N: \"TEXT\": WHY"), and leaves the status as it is.
  void Tell(const char* why);
  // Commands that reach outside the viewer (start programs, write settings)
  // run only for the user's own texts: this process's command line and
  // script files. Any other source is refused and the refusal reported.
  bool RequireLocalSource(const char* keyword);
  // The reason given to Refuse by the last command; empty when none.
  const CString& GetRefusal() const { return m_refusal; }

  // The keyword list (closed) and the commands registered for it. A null
  // command leaves the keyword without one.
  static bool RegisterCommand(const char* keyword, Command command);
  static Command CommandOf(const char* keyword);
  static bool IsKeyword(const char* word);
  static const char* const* Keywords(int* count);

  // ---- print, plot and convert (script/print.cpp)
  // Writes one setting of CONVERT-OPTION or PRINT-OPTION into the profile;
  // FALSE when nothing was written (no target, an option or value that does
  // not apply).
  BOOL SetOutputOption(LPCSTR command, LPCSTR option, LPCSTR value, LPCSTR value2);
  // PRINT, PLOT or CONVERT of the current document, or PRINT of the files.
  int PrintOrConvert(LPCSTR command, CStringList& files);

  // ---- markups, drawing add-ins, tools and exports (script/markups.cpp);
  // each 1 when it acted, 0 otherwise.
  int OpenMarkup(LPCSTR name, int firstFlag, int secondFlag);
  int SetActiveMarkupByName(LPCSTR name);
  int QuitMarkup();
  // which: 0 block attributes, 1 entity information, 2 entity list; the
  // request is 48 bytes (two points of three doubles) or null.
  int RunDrawingAddIn(int which, LPCSTR entity, const double* request);
  int RunToolByName(LPCSTR library);
  int ExportEcadBom(LPCSTR file, LPCSTR options);
  int ExportMassProperties(LPCSTR file);
  int SetDocumentType(LPCSTR type);

 private:
  // Tells the log and the error sink that the command is skipped or
  // failed ("skipped" or "failed"), with its line and why, and leaves the
  // status of the failure.
  void ReportFault(const char* why, const char* what = "skipped", int status = 0);
  // The command text as reports show it (a long one by its start).
  std::string ShownText() const;

  CDocument* m_pCallingDoc = nullptr;
  NyxCmdSource m_source = NyxCmdSource::Internal;
  int m_line = 0;
  LPCSTR m_text = nullptr;
  CString m_refusal;
  int m_failStatus = 0;
  ScriptArgs m_args;
};

// EXPORT3DBOM: the bill of materials of the 3D model in the active view
// document written as CSV; 1 when written, 0 otherwise.
int ExportActive3DBom(LPCSTR path);

// The view a script command acts on: bit 1 a view document's last main
// view, bit 2 a compare document's last compare view; null otherwise.
CView* GetScriptTargetView(int kinds);
// The active child window a script command acts on: null when there is none
// or it shows another run's document (a handed-over command line acts only
// on what it opened).
CMDIChildWnd* GetScriptActiveChild();

// The image settings a script chose before (ANTI-ALIAS) given to the
// target view's document that has just opened.
void ApplyScriptImageSettings();

// The command a script names by its ID_ name (any case) or by a number from
// 1 to 31999; 0 for any other word.
UINT LookupScriptCommandId(const char* word);

#define NYX_SCRIPT_CONCAT2(a, b) a##b
#define NYX_SCRIPT_CONCAT(a, b) NYX_SCRIPT_CONCAT2(a, b)
#define NYX_SCRIPT_COMMAND(keyword, command)                                                       \
  [[maybe_unused]] static const bool NYX_SCRIPT_CONCAT(nyx_script_command_, __COUNTER__) = \
      CNyxScript::RegisterCommand(keyword, command)
