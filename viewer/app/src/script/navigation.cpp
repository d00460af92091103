// Script commands that move the current view: zooms, fits, pans, the view
// offset, quarter turns, flips, the 3D viewpoint, refresh, tile mode and the
// image's contrast and anti-aliasing.
#include <DOLVControl.h>
#include <DOLVException.h>
#include <NyxApp.h>
#include <NyxMainFrm.h>
#include <NyxScript.h>
#include <NyxView.h>
#include <NyxViewNav.h>
#include <baseio.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "words.h"

namespace {

// Moves and adjusts the view a script targets. A command checks its words first, so bad input is
// refused before a view is touched, and then fetches the view, which may be missing and gives 0.
// Requests to the engine control go through Engine, which turns its exceptions into a plain
// failure, and a successful change is followed by an immediate repaint. Refresh and tile mode go
// to the main frame as menu commands instead. Anti-aliasing is also kept in the application
// object, from which ApplyScriptImageSettings puts it on a view later.
constexpr UINT kViewRefresh = 32099;
// These are sent to the main frame as WM_COMMAND ids, so they must match the ids it handles. None
// is 0, which RunTileMode uses for an unknown word.
constexpr UINT kTileModeAutomatic = 32104, kTileModeModel = 32105, kTileModePaper = 32106;

// The target view when it has an engine control.
CNyxView* ControlView() {
  // Callers use GetViewControl() of the answer without a further test; the check here is what
  // allows that.
  auto* view = dynamic_cast<CNyxView*>(GetScriptTargetView(1));
  return view && view->GetViewControl() ? view : nullptr;
}

// The target view when it shows a file.
CNyxView* FileView() {
  CNyxView* view = ControlView();
  return view && view->GetOpenFileKind() != 0 ? view : nullptr;
}

// RDW_UPDATENOW paints before the call returns, so a script step that follows finds the new
// picture. RDW_ALLCHILDREN takes child windows along.
void Repaint(CNyxView* view) {
  if (view->GetSafeHwnd()) view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// Reads count number words from the first; false when one is no number.
bool ReadReals(ScriptArgs& args, int first, int count, double* out) {
  // The caller has to check args.count first, as the words are indexed without a test here. On
  // false, the numbers before the bad word have already been written.
  for (int i = 0; i < count; ++i)
    if (!ScriptReal(args.words[first + i], &out[i])) return false;
  return true;
}

// Runs an engine request; false when the engine refused it.
template <typename F>
bool Engine(F&& request) {
  // Only CDOLVException is caught and logged; other exceptions pass through to the caller. Code
  // after a false answer must not count on results the request was to fill in.
  try {
    request();
    return true;
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    return false;
  }
}

int SetExtents(CNyxView* view, double x1, double y1, double x2, double y2) {
  // The corners go to the engine in the order given, with z at 0. RunZoomInWorld sorts its corners
  // before it calls this.
  tagPAN_Rect r{{x1, y1, 0}, {x2, y2, 0}};
  if (!Engine([&] { view->GetViewControl()->SetViewExtents(r); })) return 0;
  Repaint(view);
  return 1;
}

int RunZoom(CNyxScript& script, ScriptArgs& args) {
  double v[4];
  if (args.count == 2) {
    if (!ScriptReal(args.words[1], v)) return script.Refuse("ZOOM takes a percentage, not \"%s\"", args.words[1]);
    // The engine's zoom holds the factor times 100000 in 32 bits.
    if (v[0] < 0 || v[0] > 2000000) return script.Refuse("ZOOM takes a percentage from 0 to 2000000");
    // A percentage needs a file to be shown, while the rectangle form further down is content with
    // an engine control.
    CNyxView* view = FileView();
    if (!view) return 0;
    // Such small values would be cut to 0 by the conversion below: 0.0005 percent comes to 0.5.
    // They are taken as 0, which asks for the whole drawing.
    if (v[0] < 0.001) {
      view->Zoom(3, 1.0);  // the whole drawing
    } else {
      // 150 percent becomes the factor 1.5 and is sent as 150000.
      LONG value = (LONG)(v[0] / 100 * 100000);
      if (!Engine([&] { view->GetViewControl()->SetZoom(PAN_ZOOM_PERCENT, value); })) return 0;
    }
    Repaint(view);
    CNyxApp::Report("zoom: %g%%", v[0]);
    return 1;
  }
  if (args.count != 5) return script.Refuse("ZOOM takes a percentage or x1 y1 x2 y2");
  if (!ReadReals(args, 1, 4, v)) return script.Refuse("ZOOM takes four numbers x1 y1 x2 y2");
  CNyxView* view = ControlView();
  return view ? SetExtents(view, v[0], v[1], v[2], v[3]) : 0;
}

// The rectangle is in the units of a placed raster: the file's insertion
// offset and scale take it to world units.
int RunZoomInWorld(CNyxScript& script, ScriptArgs& args) {
  double v[4];
  if (args.count != 5) return script.Refuse("ZOOM-INWORLD takes x1 y1 x2 y2");
  if (!ReadReals(args, 1, 4, v)) return script.Refuse("ZOOM-INWORLD takes four numbers x1 y1 x2 y2");
  CNyxView* view = ControlView();
  if (!view) return 0;
  PAN_CtlFileInfo info{};
  if (!Engine([&] { view->GetViewControl()->GetFile(info); })) return 0;
  double a[3] = {v[0], v[1], 0}, b[3] = {v[2], v[3], 0};
  const PAN_CtlInsertion& in = info.Insert;
  // A zero scale would flatten the rectangle to a line or a point, so the numbers are then used as
  // they stand.
  if (std::fabs(in.Scale.x) > 0 && std::fabs(in.Scale.y) > 0) {
    hmatrix m;
    create_hmatrix(&m, in.Offset.x, in.Offset.y, 0, 1, 0, in.Scale.x, in.Scale.y, 1);
    mult_hmatrix_v(&m, a);
    mult_hmatrix_v(&m, b);
  }
  // A negative scale mirrors the corners: 0 to 10 at scale -1 and no offset becomes 0 to -10.
  // Taking the smaller and larger values again gives a proper minimum and maximum, also when the
  // script named the corners the other way round.
  return SetExtents(view, std::fmin(a[0], b[0]), std::fmin(a[1], b[1]), std::fmax(a[0], b[0]), std::fmax(a[1], b[1]));
}

int RunFit(UINT command, bool fullResolution) {
  CNyxView* view = ControlView();
  if (!view) return 0;
  int kind = view->GetOpenFileKind();
  // Full resolution is limited to these file kinds. The other fits have no such limit and are sent
  // even when no file is shown.
  if (fullResolution && kind != 1 && kind != 3 && kind != 4 && kind != 5) return 0;
  view->SendMessage(WM_COMMAND, command);
  Repaint(view);
  return 1;
}

int RunZoomFit(CNyxScript&, ScriptArgs&) { return RunFit(ID_VIEW_ZOOM_FIT_BOTH, false); }
int RunZoomFitHorz(CNyxScript&, ScriptArgs&) { return RunFit(ID_VIEW_ZOOM_FIT_HORZ, false); }
int RunZoomFitVert(CNyxScript&, ScriptArgs&) { return RunFit(ID_VIEW_ZOOM_FIT_VERT, false); }
int RunZoomFullRes(CNyxScript&, ScriptArgs&) { return RunFit(ID_VIEW_ZOOM_FULL_RES, true); }

// PAN dx dy, or PAN x1 y1 x2 y2 for the shift from one point to another.
int RunPan(CNyxScript& script, ScriptArgs& args) {
  // The zeros let both forms share one subtraction. "PAN 5 -2" fills only the second point and
  // gives a shift of 5 and -2, the same as "PAN 10 10 15 8".
  double v[4] = {};
  if (args.count == 3) {
    if (!ReadReals(args, 1, 2, v + 2)) return script.Refuse("PAN takes two numbers dx dy");
  } else if (args.count == 5) {
    if (!ReadReals(args, 1, 4, v)) return script.Refuse("PAN takes four numbers x1 y1 x2 y2");
  } else {
    return script.Refuse("PAN takes dx dy or x1 y1 x2 y2");
  }
  CNyxView* view = ControlView();
  if (!view) return 0;
  CDOLVControl* control = view->GetViewControl();
  tagPAN_Rect r{};
  if (!Engine([&] { control->GetViewExtents(r); })) return 0;
  double dx = v[2] - v[0], dy = v[3] - v[1];
  // Both corners move by the same amount, so the size of the extents, and with it the zoom, stays
  // as it was.
  r.min.x += dx;
  r.max.x += dx;
  r.min.y += dy;
  r.max.y += dy;
  if (!Engine([&] { control->SetViewExtents(r); })) return 0;
  Repaint(view);
  return 1;
}

int RunPos(CNyxScript& script, ScriptArgs& args) {
  double v[2];
  if (args.count != 3) return script.Refuse("POS takes x y");
  if (!ReadReals(args, 1, 2, v)) return script.Refuse("POS takes two numbers x y");
  CNyxView* view = ControlView();
  if (!view) return 0;
  // POS sets the offset outright, whereas PAN adds to the present extents, so repeating a POS
  // changes nothing more.
  tagPAN_Point p{v[0], v[1], 0};
  if (!Engine([&] { view->GetViewControl()->SetOffset(p); })) return 0;
  Repaint(view);
  return 1;
}

// The comparison is by text, so 360, -90 or 090 are refused although they name a quarter turn.
// Words after the angle are ignored.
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
  // The position in this list is the mode number given to Flip, from 0 for NONE to 3 for BOTH, so
  // the order must not change.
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
  double v[3];
  if (args.count < 4) return script.Refuse("VPOINT takes x y z");
  if (!ReadReals(args, 1, 3, v)) return script.Refuse("VPOINT takes three numbers x y z");
  CNyxView* view = ControlView();
  if (!view) return 0;
  constexpr DWORD kModel3D = 0x400, kViewpoint = 0x200000;
  // The hints are read from the view's stored file information, so it is refreshed first.
  view->RefreshFileInfo();
  // Either of the two bits is enough. A file with neither has no viewpoint to set, and the command
  // answers 0.
  if (!(view->GetFileInfo().dwHints & (kModel3D | kViewpoint))) return 0;
  if (!Engine([&] { view->SetViewpoint(v[0], v[1], v[2]); })) return 0;
  Repaint(view);
  CNyxApp::Report("viewpoint: %g %g %g", v[0], v[1], v[2]);
  return 1;
}

// Unlike a bare cast, this also demands an existing window, so callers can send messages without a
// test of their own.
CNyxMainFrame* MainFrame() {
  auto* frame = dynamic_cast<CNyxMainFrame*>(AfxGetMainWnd());
  return frame && frame->GetSafeHwnd() ? frame : nullptr;
}

int RunRefresh(CNyxScript&, ScriptArgs&) {
  CNyxMainFrame* frame = MainFrame();
  if (!frame) return 0;
  frame->SendMessage(WM_COMMAND, kViewRefresh);
  // Paints what the command has invalidated straight away instead of waiting for the message loop.
  frame->UpdateWindow();
  return 1;
}

int RunTileMode(CNyxScript& script, ScriptArgs& args) {
  if (args.count < 2) return script.Refuse("TILEMODE takes AUTO, ON or OFF");
  UINT command = Is(args.words[1], "AUTO") ? kTileModeAutomatic
                 : Is(args.words[1], "ON") ? kTileModeModel
                 : Is(args.words[1], "OFF") ? kTileModePaper
                                            : 0;
  if (!command) return script.Refuse("unknown TILEMODE word \"%s\"", args.words[1]);
  CNyxMainFrame* frame = MainFrame();
  // The command goes to the frame, but it is sent only when the script has a target view to work
  // on.
  if (!frame || !ControlView()) return 0;
  frame->SendMessage(WM_COMMAND, command);
  frame->UpdateWindow();
  return 1;
}

// The callers fix the meaning of the index: 0 is the contrast and 1 the anti-aliasing.
int SetImageValue(int index, int value) {
  CNyxView* view = ControlView();
  if (!view) return 0;
  CDOLVControl* control = view->GetViewControl();
  if (!control->GetSafeHwnd()) return 0;  // nothing to send to
  if (!Engine([&] { control->SetImageEx(index, value); })) return 0;
  Repaint(view);
  return 1;
}

int RunContrast(CNyxScript& script, ScriptArgs& args) {
  if (args.count < 2) return script.Refuse("CONTRAST takes LIGHT, NORMAL, DARK or DARKEST");
  struct Level {
    const char* name;
    int value;
  };
  // The steps are not even, and NORMAL is the zero point: "CONTRAST DARK" sends 66 for index 0,
  // and "CONTRAST LIGHT" sends -50.
  for (Level l : {Level{"LIGHT", -50}, Level{"NORMAL", 0}, Level{"DARK", 66}, Level{"DARKEST", 100}})
    if (Is(args.words[1], l.name)) return SetImageValue(0, l.value);
  return script.Refuse("unknown CONTRAST word \"%s\"", args.words[1]);
}

// The choice holds for the view in hand and every view opened after it, so
// that ANTI-ALIAS before the first VIEW is not lost.
int RunAntiAlias(CNyxScript& script, ScriptArgs& args) {
  if (args.count < 2) return script.Refuse("ANTI-ALIAS takes ON or OFF");
  bool on = Is(args.words[1], "ON");
  if (!on && !Is(args.words[1], "OFF")) return script.Refuse("ANTI-ALIAS takes ON or OFF, not \"%s\"", args.words[1]);
  CNyxApp* app = NyxGetApp();
  // Stored before the view is looked at, so the choice is kept even when there is nothing to apply
  // it to yet.
  if (app) app->SetScriptAntiAlias(on ? 1 : 0);
  CNyxView* view = ControlView();
  if (!view || view->GetOpenFileKind() == 0) {
    CNyxApp::Report("anti-alias: %s for the documents opened from now on", on ? "on" : "off");
    // With no file shown, storing the choice is all the command can do, so it succeeds exactly
    // when there is an application object to hold it.
    return app ? 1 : 0;
  }
  return SetImageValue(1, on ? 1 : 0);
}

}  // namespace

void ApplyScriptImageSettings() {
  CNyxApp* app = NyxGetApp();
  // A negative value means that there is no choice from a script, and the view keeps its own
  // setting.
  if (!app || app->GetScriptAntiAlias() < 0) return;
  // This needs a view that already shows its file; called earlier, it does nothing.
  CNyxView* view = FileView();
  if (view && view->GetViewControl()->GetSafeHwnd()) SetImageValue(1, app->GetScriptAntiAlias());
}

// The words with a hyphen are commands of their own, not sub-words of ZOOM, so each has its own
// handler and its numbers also start at word 1.
NYX_SCRIPT_COMMAND("ZOOM", RunZoom);
NYX_SCRIPT_COMMAND("ZOOM-INWORLD", RunZoomInWorld);
NYX_SCRIPT_COMMAND("ZOOM-FIT", RunZoomFit);
NYX_SCRIPT_COMMAND("ZOOM-FITHORZ", RunZoomFitHorz);
NYX_SCRIPT_COMMAND("ZOOM-FITVERT", RunZoomFitVert);
NYX_SCRIPT_COMMAND("ZOOM-FULLRES", RunZoomFullRes);
NYX_SCRIPT_COMMAND("PAN", RunPan);
NYX_SCRIPT_COMMAND("POS", RunPos);
NYX_SCRIPT_COMMAND("ROTATE", RunRotate);
NYX_SCRIPT_COMMAND("FLIP", RunFlip);
NYX_SCRIPT_COMMAND("VPOINT", RunViewpoint);
NYX_SCRIPT_COMMAND("REFRESH", RunRefresh);
NYX_SCRIPT_COMMAND("TILEMODE", RunTileMode);
NYX_SCRIPT_COMMAND("CONTRAST", RunContrast);
NYX_SCRIPT_COMMAND("ANTI-ALIAS", RunAntiAlias);
