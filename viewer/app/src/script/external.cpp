// Script commands that reach outside the viewer: SHELL starts a program,
// LAUNCH runs the current file in a registered application, WRITEPROFILE
// writes the profile and SORVANO SETNYXPROC would install a notification
// procedure. Only the user's own texts may start programs or write settings.
#include <NyxApp.h>
#include <NyxAppAssoc.h>
#include <NyxDocs.h>
#include <NyxScript.h>
#include <NyxView.h>

#include <strings.h>
#include <win32/process.h>

#include "words.h"

namespace {

// SHELL: the second word is the command line (none: an empty one).
int RunShell(CNyxScript& script, ScriptArgs& args) {
  if (!script.RequireLocalSource("SHELL")) return 0;
  const char* line = args.count >= 2 ? args.words[1] : "";
  const UINT started = WinExec(line, SW_SHOW);
  CNyxApp::Report("shell: %s %s", started > 31 ? "started" : "could not start", line);
  return 1;
}

// LAUNCH: the current document in the registered application of its
// extension that the second word names; otherwise the launch dialog lets
// the user choose, when the extension has any.
int RunLaunch(CNyxScript& script, ScriptArgs& args) {
  if (!script.RequireLocalSource("LAUNCH")) return 0;
  auto* view = dynamic_cast<CNyxView*>(GetScriptTargetView(1));
  auto* doc = view ? dynamic_cast<CNyxDoc*>(view->GetDocument()) : nullptr;
  if (!doc || !view->GetViewControl() || view->GetOpenFileKind() == 0) return 0;
  const CString extension = doc->GetFileExtension(), path = doc->GetFilePath();
  CAppAssociations apps;
  const int count = apps.Count(extension);
  if (args.count >= 2)
    for (int n = 0; n < count; ++n)
      if (apps.GetDescription(extension, n) == args.words[1]) {
        apps.Launch(extension, n, path);
        return 1;
      }
  if (count > 0) {
    CLaunchDlg dialog(path, extension, AfxGetMainWnd());
    dialog.DoModal();
  }
  return 1;
}

int RunWriteProfile(CNyxScript& script, ScriptArgs& args) {
  if (args.count < 2) return script.Refuse("WRITEPROFILE takes a section, and a key and value");
  if (!*args.words[1]) return script.Refuse("WRITEPROFILE takes a section name");
  if (!script.RequireLocalSource("WRITEPROFILE")) return 0;
  CWinApp* app = AfxGetApp();
  if (!app) return 0;
  const char* key = args.count >= 3 ? args.words[2] : nullptr;
  const char* value = args.count >= 4 ? args.words[3] : nullptr;
  app->WriteProfileString(args.words[1], key, value);
  return 1;
}

// The procedure would be any address a sender names: never installed.
int RunSorvano(CNyxScript& script, ScriptArgs& args) {
  if (args.count < 3) return script.Refuse("SORVANO takes SETNYXPROC and an address");
  if (!Is(args.words[1], "SETNYXPROC")) return script.Refuse("unknown SORVANO word \"%s\"", args.words[1]);
  return script.Refuse("SETNYXPROC is refused: a notification procedure is never taken from a command");
}

}  // namespace

NYX_SCRIPT_COMMAND("SHELL", RunShell);
NYX_SCRIPT_COMMAND("LAUNCH", RunLaunch);
NYX_SCRIPT_COMMAND("WRITEPROFILE", RunWriteProfile);
NYX_SCRIPT_COMMAND("SORVANO", RunSorvano);
