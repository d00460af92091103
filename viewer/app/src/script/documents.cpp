// Script commands on files and documents: VIEW and FILE OPEN open files,
// FILE-NEXT, FILE-PREVIOUS and PROPERTIES ask the main frame, BROWSE the file
// browser, SETTITLE names the current document.
#include <ExtractedFiles.h>
#include <NyxApp.h>
#include <NyxBrowseDlg.h>
#include <NyxDocs.h>
#include <NyxMainFrm.h>
#include <NyxScript.h>
#include <NyxView.h>
#include <baseio.h>

#include <cstring>

#include "words.h"

namespace {

// The document's file is a temporary copy to delete with it only when the
// program itself extracted it into its temporary folder: the script's word
// alone does not make a file deletable.
void MarkTemporary(CNyxBaseDoc* doc, LPCSTR path) {
  if (doc && NyxIsExtractedTempFile(path)) doc->m_nTempFile = 1;
}

// The main frame's file browser, its list brought up to date, shown.
int ShowBrowser(CNyxMainFrame* frame) {
  CBrowseDlg* browser = frame ? frame->GetBrowseDlg() : nullptr;
  if (!browser || !browser->RefreshList(nullptr, FALSE)) return 0;
  browser->ShowWindow(SW_SHOW);
  return 1;
}

// The answer of an open that was asked of the main frame: 1 when it opened;
// a file that did not open fails the command, and so does one whose open was
// interrupted (by the user or by an open that came meanwhile): it is not
// shown.
int OpenAnswer(CNyxScript& script, CNyxApp* app, LPCSTR path) {
  switch (app->GetLastOpenOutcome()) {
    case CNyxApp::OpenOutcome::Opened: return 1;
    case CNyxApp::OpenOutcome::Failed: return script.FailToOpen(path, app->GetLastOpenReason());
    case CNyxApp::OpenOutcome::Interrupted: return script.FailToOpen(path, "its open was interrupted");
    default: return 0;
  }
}

// Opens a file of the browser's list in the main frame.
int SendOpen(CNyxScript& script, CNyxApp* app, CNyxMainFrame* frame, const CString& path) {
  char full[MAX_PATH] = {};
  if (!PAN_GetNormalizedFName(path, full, sizeof full)) return script.FailToOpen(path, "not a valid path");
  app->SetLastOpenOutcome(CNyxApp::OpenOutcome::None, nullptr);
  frame->SendMessage(WM_NYX_OPENDOCUMENT, 0, (LPARAM)full);
  return OpenAnswer(script, app, full);
}

int OpenFileCommand(CNyxScript& script, LPCSTR path, bool archiveMember) {
  CNyxApp* app = NyxGetApp();
  if (!app) return 0;
  if (CDocument* calling = script.GetCallingDocument()) {
    auto* doc = dynamic_cast<CNyxDoc*>(calling);
    if (!doc) return 0;
    if (archiveMember) app->m_nNoRecording = 1;
    doc->OnOpenDocument(path);
    if (archiveMember) {
      app->m_nNoRecording = 0;
      MarkTemporary(doc, path);
    }
    CNyxView* view = FindNyxViewOfDoc(doc);
    if (CFrameWnd* frame = view ? view->GetParentFrame() : nullptr) frame->ActivateFrame();
    return 1;
  }
  auto* frame = dynamic_cast<CNyxMainFrame*>(app->m_pMainWnd);
  if (!frame || !frame->GetSafeHwnd()) return 0;
  // While the file browser is open it answers a command without a path, and
  // a file of its list is opened as its selection; any other path opens as
  // usual and the browser follows the document.
  CBrowseDlg* browser = frame->GetBrowseDlg();
  if (browser && browser->GetSafeHwnd() && browser->IsWindowVisible()) {
    if (!path) return ShowBrowser(frame);
    CString entry = browser->SelectFileEntry(path);
    if (!entry.IsEmpty()) return SendOpen(script, app, frame, entry);
  }
  if (!path) {
    frame->SendMessage(WM_COMMAND, ID_FILE_OPEN);
    return 1;
  }
  CString full = path;
  if (strncmp(path, "::ODMA", 6) != 0) {
    char buffer[MAX_PATH] = {};
    if (!PAN_GetNormalizedFName(path, buffer, sizeof buffer)) {
      CString why = "not a valid path";
      if (strlen(path) >= MAX_PATH) why.Format("path too long: %d characters, at most %d", (int)strlen(path), MAX_PATH - 1);
      app->ReportOpenOutcome(path, CNyxApp::OpenOutcome::Failed, why);
      return script.FailToOpen(path, why);
    }
    full = buffer;
  }
  if (archiveMember) app->m_nNoRecording = 1;
  app->SetLastOpenOutcome(CNyxApp::OpenOutcome::None, nullptr);
  frame->SendMessage(WM_NYX_OPENDOCUMENT, 0, (LPARAM)(LPCSTR)full);
  int answer = OpenAnswer(script, app, full);
  bool opened = answer == 1;
  // What a handed-over command line opens is its own, even a document
  // another run had open.
  if (opened)
    if (CMDIChildWnd* child = frame->MDIGetActive()) app->OwnDocument(child->GetActiveDocument());
  // The anti-aliasing a script chose before holds for what opens now.
  if (opened) ApplyScriptImageSettings();
  if (archiveMember) {
    app->m_nNoRecording = 0;
    CMDIChildWnd* child = frame->MDIGetActive();
    MarkTemporary(child ? dynamic_cast<CNyxBaseDoc*>(child->GetActiveDocument()) : nullptr, full);
  } else if (opened) {
    // Only what opened is worth offering again.
    app->AddToRecentFileList(full);
  }
  return answer;
}

int RunView(CNyxScript& script, ScriptArgs& args) {
  if (args.count != 2 && args.count != 3) return script.Refuse("VIEW takes a path and ARCHIVECONTENT at most");
  bool archiveMember = args.count == 3 && strcmp(args.words[2], "ARCHIVECONTENT") == 0;
  return OpenFileCommand(script, args.words[1], archiveMember);
}

int RunFile(CNyxScript& script, ScriptArgs& args) {
  if (args.count < 2) return script.Refuse("FILE takes OPEN");
  if (!Is(args.words[1], "OPEN")) return script.Refuse("unknown FILE word \"%s\"", args.words[1]);
  return OpenFileCommand(script, args.count == 3 ? args.words[2] : nullptr, false);
}

int SendToMainFrame(UINT command) {
  CNyxApp* app = NyxGetApp();
  auto* frame = app ? dynamic_cast<CNyxMainFrame*>(app->m_pMainWnd) : nullptr;
  if (!frame || !frame->GetSafeHwnd()) return 0;
  frame->SendMessage(WM_COMMAND, command);
  return 1;
}

int RunFileNext(CNyxScript&, ScriptArgs&) { return SendToMainFrame(ID_FILE_NEXT); }
int RunFilePrevious(CNyxScript&, ScriptArgs&) { return SendToMainFrame(ID_FILE_PREVIOUS); }
int RunProperties(CNyxScript&, ScriptArgs&) { return SendToMainFrame(ID_FILE_PROPERTIES); }

int RunBrowse(CNyxScript&, ScriptArgs&) {
  CNyxApp* app = NyxGetApp();
  return ShowBrowser(app ? dynamic_cast<CNyxMainFrame*>(app->m_pMainWnd) : nullptr);
}

int RunSetTitle(CNyxScript& script, ScriptArgs& args) {
  if (args.count < 2) return script.Refuse("SETTITLE takes a title");
  auto* view = dynamic_cast<CNyxView*>(GetScriptTargetView(1));
  auto* doc = view ? dynamic_cast<CNyxDoc*>(view->GetDocument()) : nullptr;
  if (!doc) return 0;
  doc->SetTitleOverride(args.words[1]);
  doc->SetTitle("");
  return 1;
}

}  // namespace

NYX_SCRIPT_COMMAND("VIEW", RunView);
NYX_SCRIPT_COMMAND("FILE", RunFile);
NYX_SCRIPT_COMMAND("FILE-NEXT", RunFileNext);
NYX_SCRIPT_COMMAND("FILE-PREVIOUS", RunFilePrevious);
NYX_SCRIPT_COMMAND("PROPERTIES", RunProperties);
NYX_SCRIPT_COMMAND("BROWSE", RunBrowse);
NYX_SCRIPT_COMMAND("SETTITLE", RunSetTitle);
