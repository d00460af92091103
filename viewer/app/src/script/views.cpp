// Script commands that show a named view of the current drawing.
#include <NyxApp.h>
#include <NyxScript.h>
#include <NyxView.h>
#include <baseio.h>

namespace {

constexpr UINT kViewsListCommand = 32108;  // the named-view list of the view

// The target view when it shows a vector file.
CNyxView* VectorView() {
  auto* view = dynamic_cast<CNyxView*>(GetScriptTargetView(1));
  return view && view->GetViewControl() && view->GetOpenFileKind() == PAN_KIND_VECTOR ? view : nullptr;
}

int RunNamedView(CNyxScript&, ScriptArgs& args) {
  CNyxView* view = VectorView();
  if (!view) return 0;
  if (args.count < 2 || !*args.words[1]) {
    view->SendMessage(WM_COMMAND, kViewsListCommand);
    return 1;
  }
  if (!view->ApplyNamedView(args.words[1])) {
    CNyxApp::Report("named view: %s not found", args.words[1]);
    return 0;
  }
  CNyxApp::Report("named view: %s", args.words[1]);
  return 1;
}

int RunIndexedView(CNyxScript&, ScriptArgs& args) {
  CNyxView* view = VectorView();
  if (!view) return 0;
  int index = args.count >= 2 ? PAN_atoi(args.words[1]) : -1;
  if (index < 0) {
    view->SendMessage(WM_COMMAND, kViewsListCommand);
    return 1;
  }
  if (!view->ApplyIndexedView(index)) return 0;
  CNyxApp::Report("named view: %d", index);
  return 1;
}

}  // namespace

NYX_SCRIPT_COMMAND("NAMEDVIEW", RunNamedView);
NYX_SCRIPT_COMMAND("INDEXEDVIEW", RunIndexedView);
