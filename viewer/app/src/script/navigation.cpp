// Script commands that move the current view: the fits, quarter turns,
// flips and the 3D viewpoint.
#include <NyxApp.h>
#include <NyxScript.h>
#include <NyxView.h>
#include <NyxViewNav.h>
#include <baseio.h>

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// The target view when it has an engine control.
CNyxView* ControlView() {
  auto* view = dynamic_cast<CNyxView*>(GetScriptTargetView(1));
  return view && view->GetViewControl() ? view : nullptr;
}

void Repaint(CNyxView* view) {
  if (view->GetSafeHwnd()) view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

int RunFit(UINT command) {
  CNyxView* view = ControlView();
  if (!view) return 0;
  view->SendMessage(WM_COMMAND, command);
  Repaint(view);
  return 1;
}

int RunZoomFit(CNyxScript&, ScriptArgs&) { return RunFit(ID_VIEW_ZOOM_FIT_BOTH); }
int RunZoomFitHorz(CNyxScript&, ScriptArgs&) { return RunFit(ID_VIEW_ZOOM_FIT_HORZ); }
int RunZoomFitVert(CNyxScript&, ScriptArgs&) { return RunFit(ID_VIEW_ZOOM_FIT_VERT); }

int RunRotate(CNyxScript& script, ScriptArgs& args) {
  if (args.count < 2) return script.Refuse("ROTATE takes 0, 90, 180 or 270");
  // Exactly one of the four quarter turns, as written.
  for (const char* angle : {"0", "90", "180", "270"})
    if (std::strcmp(args.words[1], angle) == 0) {
      CNyxView* view = ControlView();
      if (!view) return 0;
      view->Rotate(std::atoi(angle), 0);
      Repaint(view);
      CNyxApp::Report("rotate: %s", angle);
      return 1;
    }
  return script.Refuse("ROTATE takes 0, 90, 180 or 270, not \"%s\"", args.words[1]);
}

int RunFlip(CNyxScript& script, ScriptArgs& args) {
  if (args.count < 2) return script.Refuse("FLIP takes NONE, HORZ, VERT or BOTH");
  const char* names[4] = {"NONE", "HORZ", "VERT", "BOTH"};
  for (int mode = 0; mode < 4; ++mode)
    if (strcasecmp(args.words[1], names[mode]) == 0) {
      CNyxView* view = ControlView();
      if (!view) return 0;
      view->Flip(mode, 0);
      Repaint(view);
      CNyxApp::Report("flip: %s", names[mode]);
      return 1;
    }
  return script.Refuse("unknown FLIP word \"%s\"", args.words[1]);
}

int RunViewpoint(CNyxScript& script, ScriptArgs& args) {
  if (args.count < 4) return script.Refuse("VPOINT takes x y z");
  CNyxView* view = ControlView();
  if (!view) return 0;
  constexpr DWORD kModel3D = 0x400, kViewpoint = 0x200000;
  view->RefreshFileInfo();
  if (!(view->GetFileInfo().dwHints & (kModel3D | kViewpoint))) return 0;
  double x = PAN_atof(args.words[1]), y = PAN_atof(args.words[2]), z = PAN_atof(args.words[3]);
  try {
    view->SetViewpoint(x, y, z);
  } catch (CDOLVException*) {
    return 0;
  }
  Repaint(view);
  CNyxApp::Report("viewpoint: %g %g %g", x, y, z);
  return 1;
}

}  // namespace

NYX_SCRIPT_COMMAND("ZOOM-FIT", RunZoomFit);
NYX_SCRIPT_COMMAND("ZOOM-FITHORZ", RunZoomFitHorz);
NYX_SCRIPT_COMMAND("ZOOM-FITVERT", RunZoomFitVert);
NYX_SCRIPT_COMMAND("ROTATE", RunRotate);
NYX_SCRIPT_COMMAND("FLIP", RunFlip);
NYX_SCRIPT_COMMAND("VPOINT", RunViewpoint);
