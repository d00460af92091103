// Script commands that move through the pages of the current document.
#include <DOLVControl.h>
#include <NyxApp.h>
#include <NyxScript.h>
#include <NyxView.h>
#include <baseio.h>

namespace {

// The target view when it shows a file.
CNyxView* ViewWithFile() {
  auto* view = dynamic_cast<CNyxView*>(GetScriptTargetView(1));
  return view && view->GetViewControl() && view->GetOpenFileKind() != 0 ? view : nullptr;
}

int GoToPage(int direction, int page) {
  CNyxView* view = ViewWithFile();
  if (!view) return 0;
  view->SetPage(direction, page, FALSE, TRUE);
  CDOLVControl* control = view->GetViewControl();
  CNyxApp::Report("page: %u of %d", control->GetPage(), control->GetNumPages());
  return 1;
}

int RunPage(CNyxScript& script, ScriptArgs& args) {
  if (args.count < 2) return script.Refuse("PAGE takes a page number");
  return GoToPage(0, PAN_atoi(args.words[1]));
}
int RunPageNext(CNyxScript&, ScriptArgs&) { return GoToPage(1, 0); }
int RunPagePrevious(CNyxScript&, ScriptArgs&) { return GoToPage(-1, 0); }

}  // namespace

NYX_SCRIPT_COMMAND("PAGE", RunPage);
NYX_SCRIPT_COMMAND("PAGE-NEXT", RunPageNext);
NYX_SCRIPT_COMMAND("PAGE-PREV", RunPagePrevious);
