// Script commands that reach outside the viewer: SHELL starts a program,
// LAUNCH runs the current file in a registered application, WRITEPROFILE
// writes the profile and SORVANO SETNYXPROC would install a notification
// procedure. Only the user's own texts may start programs or write settings.
#include <NyxApp.h>
#include <NyxDocs.h>
#include <NyxScript.h>
#include <NyxView.h>

#include <strings.h>

namespace {

bool Is(const char* word, const char* text) { return word && strcasecmp(word, text) == 0; }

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

NYX_SCRIPT_COMMAND("WRITEPROFILE", RunWriteProfile);
NYX_SCRIPT_COMMAND("SORVANO", RunSorvano);
