// The script command queue: producers split their text into commands, the
// idle handler runs one command per pass while nothing holds the queue.
#include <DOLVControl.h>
#include <DOLVException.h>
#include <NyxApp.h>
#include <NyxView.h>

#include <strings.h>

#include "forward/forwards.h"

#include <cstring>

void CNyxApp::AddScriptCommand(CNyxScriptCmd* cmd, BOOL append) {
  if (append) m_scriptQueue.AddTail(cmd);
  else m_scriptQueue.AddHead(cmd);
}

std::vector<std::string> NyxSplitCommands(LPCSTR text) {
  std::string rest = text ? text : "";
  std::vector<std::string> pieces;
  if (!rest.empty() && rest[0] == '"') {
    pieces.push_back(rest);
    return pieces;
  }
  std::string piece;
  bool quoted = false;
  for (char c : rest) {
    if (c == '"') quoted = !quoted;
    if (c == ';' && !quoted) {
      pieces.push_back(piece);
      piece.clear();
    } else {
      piece += c;
    }
  }
  pieces.push_back(piece);
  return pieces;
}

CString NyxShownWords(const std::vector<CString>& words) {
  CString shown;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i) shown += ' ';
    const CString& w = words[i];
    bool plain = !w.IsEmpty() && strpbrk(w, " \t\r\n,=;\"'") == nullptr;
    shown += plain || i == 0 ? w : "\"" + w + "\"";
  }
  return shown;
}

// Splits at ";" outside double quotes, so that a quoted path holding ";"
// stays one command. Empty pieces are commands too.
void CNyxApp::QueueScriptCommands(LPCSTR text, CDocument* pCallingDoc, BOOL append, NyxCmdSource source, int line) {
  for (const std::string& p : NyxSplitCommands(text)) {
    auto* cmd = new (std::nothrow) CNyxScriptCmd;
    if (!cmd) return;  // out of memory: the rest is dropped
    cmd->m_strText = p.c_str();
    cmd->m_pCallingDoc = pCallingDoc;
    cmd->m_source = source;
    cmd->m_nLine = line;
    AddScriptCommand(cmd, append);
  }
}

void CNyxApp::QueueScriptWords(const std::vector<CString>& words, CDocument* pCallingDoc, BOOL append,
                               NyxCmdSource source) {
  if (words.empty()) return;
  auto* cmd = new (std::nothrow) CNyxScriptCmd;
  if (!cmd) return;
  cmd->m_strText = NyxShownWords(words);
  cmd->m_words = words;
  cmd->m_pCallingDoc = pCallingDoc;
  cmd->m_source = source;
  AddScriptCommand(cmd, append);
}

void CNyxApp::DropForwardCommands(int forward) {
  for (POSITION p = m_scriptQueue.GetHeadPosition(); p;) {
    POSITION at = p;
    auto* cmd = static_cast<CNyxScriptCmd*>(m_scriptQueue.GetNext(p));
    if (cmd->m_nForward != forward) continue;
    m_scriptQueue.RemoveAt(at);
    delete cmd;
  }
}

void CNyxApp::QueueQuickFileView(LPCSTR text, CDocument* pCallingDoc, NyxCmdSource source) {
  for (const char* command : {"WINDOW SHOW", "CHILD NEW", "CHILD MAXIMIZE"})
    QueueScriptCommands(command, pCallingDoc, TRUE, source);
  QueueScriptCommands(text, pCallingDoc, TRUE, source);
}

std::vector<CNyxApp::QueuedCommand> CNyxApp::GetQueuedCommands() const {
  std::vector<QueuedCommand> out;
  for (POSITION p = m_scriptQueue.GetHeadPosition(); p;) {
    const auto* cmd = static_cast<const CNyxScriptCmd*>(m_scriptQueue.GetNext(p));
    out.push_back(QueuedCommand{cmd->m_strText, cmd->m_pCallingDoc, cmd->m_source, cmd->m_nLine, cmd->m_words});
  }
  return out;
}

void CNyxApp::ForgetCallingDocument(CDocument* doc) {
  if (!doc) return;
  for (POSITION p = m_scriptQueue.GetHeadPosition(); p;) {
    auto* cmd = static_cast<CNyxScriptCmd*>(m_scriptQueue.GetNext(p));
    if (cmd->m_pCallingDoc == doc) cmd->m_pCallingDoc = nullptr;
  }
}

void CNyxApp::AdjustBusyCount(int step) {
  if (step == 1) ++m_nBusyCount;
  else if (step == -1 && m_nBusyCount > 0) --m_nBusyCount;
}

// The hold flag, print preview, or a busy engine in the active view.
BOOL CNyxApp::IsQueueHeld() {
  if (m_nHold) return TRUE;
  auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
  if (frame && frame->m_lpfnCloseProc) return TRUE;
  CFrameWnd* active = frame ? frame->GetActiveFrame() : nullptr;
  auto* view = active ? dynamic_cast<CNyxView*>(active->GetActiveView()) : nullptr;
  CDOLVControl* control = view ? view->GetViewControl() : nullptr;
  if (!control || control->IsDead()) return FALSE;
  try {
    return control->GetStatus() != 0;
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    return FALSE;
  }
}

BOOL CNyxApp::OnIdle(LONG lCount) {
  if (m_nBusyCount > 0) return FALSE;
  // A forwarded command line runs once what was queued before it has run.
  if (m_scriptQueue.IsEmpty() && !Forwards().StartNext(*this)) {
    EndAfterForwardsIfDone();
    return CWinApp::OnIdle(lCount);
  }
  if (!m_scriptQueue.IsEmpty() && !IsQueueHeld()) RunQueueHead();
  CWinApp::OnIdle(lCount);
  return TRUE;
}

void CNyxApp::RunQueueHead() {
  auto* head = static_cast<CNyxScriptCmd*>(m_scriptQueue.RemoveHead());
  CNyxScriptCmd cmd;
  cmd.m_strText = head->m_strText;
  cmd.m_words = std::move(head->m_words);
  cmd.m_pCallingDoc = head->m_pCallingDoc;
  cmd.m_source = head->m_source;
  cmd.m_nLine = head->m_nLine;
  cmd.m_bEndsCommandLine = head->m_bEndsCommandLine;
  cmd.m_nForward = head->m_nForward;
  cmd.m_bEndsForward = head->m_bEndsForward;
  cmd.m_bRestores = head->m_bRestores;
  delete head;
  // A QUIT of a forwarded command line ends that command line; the program
  // ends once the other forwarded command lines have run.
  if (cmd.m_nForward && cmd.m_words.empty() && NyxStartsWithWord(cmd.m_strText, "QUIT")) {
    Report("forward: QUIT of command line %d: the program ends once the forwarded command lines have run",
           cmd.m_nForward);
    Forwards().EndRunning(*this, true);
    m_bEndAfterForwards = true;
    return;
  }
  RunScriptCommand(cmd.m_strText, cmd.m_pCallingDoc, cmd.m_source, cmd.m_nLine,
                   cmd.m_words.empty() ? nullptr : &cmd.m_words);
  if (cmd.m_bEndsForward && Forwards().Running() == cmd.m_nForward) Forwards().EndRunning(*this, false);
  if (cmd.m_bEndsCommandLine) OnCommandLineDone();
  // A script file's folder and BREAK come back in this turn: a print that
  // ends a script ends the program without the view painted again first.
  if (!cmd.m_bRestores && !m_scriptQueue.IsEmpty() &&
      static_cast<CNyxScriptCmd*>(m_scriptQueue.GetHead())->m_bRestores)
    while (!m_scriptQueue.IsEmpty() && static_cast<CNyxScriptCmd*>(m_scriptQueue.GetHead())->m_bRestores &&
           m_nBusyCount == 0 && !IsQueueHeld())
      RunQueueHead();
}

void CNyxApp::EndAfterForwardsIfDone() {
  if (!m_bEndAfterForwards || Forwards().Pending() || !m_scriptQueue.IsEmpty()) return;
  if (!m_pMainWnd || !::IsWindow(m_pMainWnd->m_hWnd)) return;
  m_bEndAfterForwards = false;
  Report("end: the forwarded command lines have run; ending as QUIT does");
  m_pMainWnd->PostMessage(WM_CLOSE);
}

int CNyxApp::RunScriptCommand(LPCSTR text, CDocument* pCallingDoc, NyxCmdSource source, int line,
                              const std::vector<CString>* words) {
  if (!m_pMainWnd || !::IsWindow(m_pMainWnd->m_hWnd)) return 0;
  HWND main = m_pMainWnd->m_hWnd;
  BOOL wasDisabled = ::EnableWindow(main, FALSE);
  CString shown(text ? text : "");
  shown.TrimRight("\r\n");
  if (!CString(shown).Trim().IsEmpty()) {
    // A long text is shown by its start.
    CString start = shown.GetLength() > 200 ? shown.Left(200) + "..." : shown;
    Report("run: %s  [%s]", (LPCSTR)start, NyxCmdSourceName(source));
  }
  CNyxScript script;
  int result = words ? script.ExecuteWords(*words, text, pCallingDoc, source)
                     : script.Execute(text, pCallingDoc, source, line);
  if (!m_pMainWnd || !::IsWindow(m_pMainWnd->m_hWnd)) return 0;
  if (!wasDisabled) ::EnableWindow(m_pMainWnd->m_hWnd, TRUE);
  return result;
}

bool NyxStartsWithWord(LPCSTR command, LPCSTR word) {
  const char* p = command ? command : "";
  while (*p == ' ' || *p == '\t') ++p;
  const char* end = p;
  while (*end && *end != ' ' && *end != '\t' && *end != '\r' && *end != '\n' && *end != ',' && *end != '=' &&
         *end != ';')
    ++end;
  size_t n = size_t(end - p);
  return word && n == strlen(word) && strncasecmp(p, word, n) == 0;
}

bool NyxOpensFile(LPCSTR command) { return NyxStartsWithWord(command, "VIEW") || NyxStartsWithWord(command, "FILE"); }

int CNyxApp::BreakForQueuedOpen() {
  if (!m_nBreak || m_scriptQueue.IsEmpty()) return 0;
  // A conversion, a print or a document-management call runs to its end:
  // no queued command starts inside it, and the engine goes on.
  if (m_nBusyCount > 0) return 0;
  auto* head = static_cast<CNyxScriptCmd*>(m_scriptQueue.GetHead());
  if (!NyxOpensFile(head->m_strText)) return 0;
  // The lines of a run that ends with a status (the command line, a script
  // file, a forwarded command line) run one after the other: the next one
  // waits until the open before it has opened or failed, so that a file
  // that does not open is reported as such and counts in the status.
  if (head->m_source == NyxCmdSource::CommandLine || head->m_source == NyxCmdSource::ScriptFile ||
      head->m_nForward)
    return 0;
  if (m_nHold) return 0;
  auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
  if (frame && frame->m_lpfnCloseProc) return 0;
  CFrameWnd* active = frame ? frame->GetActiveFrame() : nullptr;
  if (auto* view = active ? dynamic_cast<CNyxView*>(active->GetActiveView()) : nullptr) {
    CDOLVControl* control = view->GetViewControl();
    if (!control || control->IsDead()) return 0;
  }
  RunQueueHead();
  return 1;
}
