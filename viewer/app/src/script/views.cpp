// Script commands on the parts of the current drawing: its named views, its
// blocks and its layers.
#include <DOLVControl.h>
#include <DOLVException.h>
#include <NyxApp.h>
#include <NyxScript.h>
#include <NyxView.h>
#include <baseio.h>

#include <strings.h>

#include <cstring>
#include <vector>

#include "words.h"

namespace {

constexpr UINT kViewsListCommand = 32108;   // the named-view list of the view
constexpr UINT kBlocksListCommand = 32083;  // the block list of the view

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

int RunBlock(CNyxScript&, ScriptArgs& args) {
  CNyxView* view = VectorView();
  if (!view) return 0;
  if (args.count < 2 || !*args.words[1]) {
    view->SendMessage(WM_COMMAND, kBlocksListCommand);
    return 1;
  }
  CDOLVControl* control = view->GetViewControl();
  try {
    int count = control->GetBlockNames(nullptr, 0) & 0xFFFF;
    std::vector<PAN_BLOCK> blocks((size_t)count);
    if (count) control->GetBlockNames(blocks.data(), count);
    for (int i = 0; i < count; ++i) {
      char name[sizeof blocks[0].szName + 1] = {};
      memcpy(name, blocks[(size_t)i].szName, sizeof blocks[0].szName);
      if (strcasecmp(name, args.words[1]) != 0) continue;
      control->SetBlock(i + 1);
      control->Regen(24);
      CNyxApp::Report("block: %s", name);
      return 1;
    }
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    return 0;
  }
  CNyxApp::Report("block: %s not found", args.words[1]);
  return 0;
}

// Sets one layer (or ALL) of the current page; false when no layer matched.
bool SetLayer(CDOLVControl* control, const char* name, bool on) {
  int count = control->GetLayerState(nullptr, 0, 0);
  if (count <= 0) return false;
  std::vector<PAN_LAYER> layers((size_t)count);
  count = control->GetLayerState(layers.data(), count, 0);
  layers.resize((size_t)count);
  bool all = Is(name, "ALL"), found = false;
  for (PAN_LAYER& layer : layers) {
    char own[sizeof layer.szName + 1] = {};
    memcpy(own, layer.szName, sizeof layer.szName);
    if (!all && strcasecmp(own, name) != 0) continue;
    layer.nState = on ? 1 : 0;
    found = true;
    if (!all) break;
  }
  if (found) control->SetLayerState(layers.data(), count, 0xFFFF);
  return found;
}

int RunLayer(CNyxScript& script, ScriptArgs& args) {
  if (args.count < 3) return script.Refuse("LAYER takes layer names and ON or OFF");
  const char* state = args.words[args.count - 1];
  // Any last word other than ON means off; a word of neither kind is
  // refused here, so that a layer name left last is not taken as OFF.
  if (!Is(state, "ON") && !Is(state, "OFF")) return script.Refuse("LAYER ends with ON or OFF, not \"%s\"", state);
  bool on = Is(state, "ON");
  CNyxView* view = VectorView();
  if (!view) return 0;
  CDOLVControl* control = view->GetViewControl();
  int changed = 0;
  for (int i = 1; i < args.count - 1; ++i) {
    try {
      if (SetLayer(control, args.words[i], on)) ++changed;
      else CNyxApp::Report("layer: %s not found", args.words[i]);
    } catch (CDOLVException* e) {
      LogDOLVError(e);
      return 0;
    }
  }
  if (!changed) return 0;
  if (view->GetSafeHwnd()) view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  CNyxApp::Report("layer: %d name(s) %s", changed, on ? "on" : "off");
  return 1;
}

}  // namespace

NYX_SCRIPT_COMMAND("NAMEDVIEW", RunNamedView);
NYX_SCRIPT_COMMAND("INDEXEDVIEW", RunIndexedView);
NYX_SCRIPT_COMMAND("BLOCK", RunBlock);
NYX_SCRIPT_COMMAND("LAYER", RunLayer);
