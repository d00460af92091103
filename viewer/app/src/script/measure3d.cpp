// The 3D measurement from a script (INTERNAL MEASURE3D ..., words below
// after MEASURE3D): MEASURE3D tab opens the measurement
// sheet on a tab (0 distance, 1 angle, 2 arc, 3 minimum distance, 4 vertex,
// 5 edge length, 6 face area); MEASURE3D PICK x y clicks at a client point
// of the engine window, MEASURE3D PICKAT x y z at the point where a model
// point is drawn; MEASURE3D SET 1|2 and MEASURE3D COMPUTE work the minimum
// distance; MEASURE3D SNAPMODE 1|2 answers the arc menu (centre, middle),
// MEASURE3D ARCEDGE ON|OFF the arc tab's mode; MEASURE3D BUTTON id clicks a
// check box, radio or push button of the page shown (as the user would); MEASURE3D RESULT file appends the tab's values to a file;
// MEASURE3D PNG file writes the engine window's picture; MEASURE3D HOVER
// x y (a client point) or x y z (a model point) repaints the engine window on the display, moves the pointer there
// and lets the snap show its tip; MEASURE3D SCREEN file writes what the
// display shows of the engine window (the picture with the snap's hover
// drawing); MEASURE3D CLOSE. The words work on a 3D model in the main view
// and on a 3D compare, where the compare view's pick takes the clicks.
#include <BaseView.h>
#include <DOLVControl.h>
#include <NyxScript.h>
#include <NyxView.h>
#include <Snap3D.h>
#include <Tool3DDialogs.h>
#include <gdi/gdiextra.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <strings.h>

#include "words.h"

namespace {

CBaseView* ModelView() {
  auto* view = dynamic_cast<CBaseView*>(GetScriptTargetView(3));
  return view && view->GetViewControl() && view->Is3DView() ? view : nullptr;
}

// A mouse message at a client point of the engine window, as the user's
// mouse gives it: the main view takes it from its control, the compare
// view's control passes it on to the view's pick.
void Mouse(CBaseView* view, UINT message, WPARAM keys, LPARAM at) {
  CDOLVControl* control = view->GetViewControl();
  if (auto* main = dynamic_cast<CNyxView*>(view)) main->OnControlMouse(control, message, keys, at);
  else control->SendMessage(message, keys, at);
}

int Click(CBaseView* view, int x, int y) {
  LPARAM at = MAKELPARAM(short(x), short(y));
  Mouse(view, WM_MOUSEMOVE, 0, at);
  Mouse(view, WM_LBUTTONDOWN, MK_LBUTTON, at);
  Mouse(view, WM_LBUTTONUP, 0, at);
  // The snap posts its pick to the page shown.
  if (C3DMeasurePropSheetDlg* sheet = view->Get3DMeasureSheet()) sheet->PumpPageMessages();
  return 1;
}

// The engine window as the display shows it, hover drawing included.
bool SaveScreen(HWND window, const char* path) {
  RECT r{};
  ::GetClientRect(window, &r);
  const int w = std::max<int>(1, r.right), h = std::max<int>(1, r.bottom);
  HDC screen = ::GetDC(window);
  if (!screen) return false;
  HDC memory = ::CreateCompatibleDC(screen);
  HBITMAP picture = ::CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ old = ::SelectObject(memory, picture);
  ::BitBlt(memory, 0, 0, w, h, screen, 0, 0, SRCCOPY);
  ::SelectObject(memory, old);
  const bool saved = GdiSaveBitmapPng(picture, path) != FALSE;
  ::DeleteObject(picture);
  ::DeleteDC(memory);
  ::ReleaseDC(window, screen);
  return saved;
}

}  // namespace

// args.words[first] is MEASURE3D.
int RunInternalMeasure3D(CNyxScript& script, ScriptArgs& args, int first) {
  // The words from MEASURE3D on.
  const int count = args.count - first;
  char* const* words = args.words + first;
  if (count < 2) return script.Refuse("MEASURE3D takes a tab or PICK, PICKAT, SET, COMPUTE, RESULT, PNG or CLOSE");
  CBaseView* view = ModelView();
  if (!view) return 0;
  const char* sub = words[1];
  int tab = 0;
  if (ScriptInt(sub, &tab)) {
    if (tab < 0 || tab > 6) return script.Refuse("MEASURE3D tabs are 0 to 6");
    if (C3DMeasurePropSheetDlg* sheet = view->Get3DMeasureSheet(); sheet && sheet->GetSafeHwnd()) {
      sheet->SetActivePage(tab);
      return 1;
    }
    return view->Create3DMeasureSheet(tab, FALSE);
  }
  C3DMeasurePropSheetDlg* sheet = view->Get3DMeasureSheet();
  if (Is(sub, "CLOSE")) return sheet ? view->Destroy3DMeasureSheet(TRUE, FALSE) : 0;
  if (Is(sub, "PNG")) {
    if (count != 3) return script.Refuse("MEASURE3D PNG takes a file");
    if (GdiRenderWindowToPng(view->GetViewControl()->GetSafeHwnd(), words[2])) return 1;
    return script.Refuse("the picture was not written to \"%.200s\"", words[2]);
  }
  if (Is(sub, "SCREEN")) {
    if (count != 3) return script.Refuse("MEASURE3D SCREEN takes a file");
    if (SaveScreen(view->GetViewControl()->GetSafeHwnd(), words[2])) return 1;
    return script.Refuse("the picture was not written to \"%.200s\"", words[2]);
  }
  if (!sheet || !sheet->GetSafeHwnd()) return script.Refuse("MEASURE3D %s needs the open sheet", sub);
  if (Is(sub, "HOVER")) {
    CDOLVControl* control = view->GetViewControl();
    int x = 0, y = 0;
    double p[3] = {};
    if (count == 5 && ScriptReal(words[2], &p[0]) && ScriptReal(words[3], &p[1]) && ScriptReal(words[4], &p[2])) {
      tagPAN_Point at{p[0], p[1], p[2]};
      control->WorldToClient(at);
      x = int(std::lround(at.x)), y = int(std::lround(at.y));
    } else if (count != 4 || !ScriptInt(words[2], &x) || !ScriptInt(words[3], &y)) {
      return script.Refuse("MEASURE3D HOVER takes a client point x y or a model point x y z");
    }
    ::RedrawWindow(control->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    Mouse(view, WM_MOUSEMOVE, 0, MAKELPARAM(short(x), short(y)));
    IPanConvertView* pan = view->GetConvertView();
    if (CSnap* snap = pan ? pan->GetActiveSnap() : nullptr) snap->ShowTip();
    return 1;
  }
  if (Is(sub, "PICK")) {
    int x = 0, y = 0;
    if (count != 4 || !ScriptInt(words[2], &x) || !ScriptInt(words[3], &y))
      return script.Refuse("MEASURE3D PICK takes a client point x y");
    return Click(view, x, y);
  }
  if (Is(sub, "PICKAT")) {
    double p[3] = {};
    if (count != 5 || !ScriptReal(words[2], &p[0]) || !ScriptReal(words[3], &p[1]) || !ScriptReal(words[4], &p[2]))
      return script.Refuse("MEASURE3D PICKAT takes a model point x y z");
    tagPAN_Point at{p[0], p[1], p[2]};
    view->GetViewControl()->WorldToClient(at);
    return Click(view, int(std::lround(at.x)), int(std::lround(at.y)));
  }
  if (Is(sub, "SET")) {
    int set = 0;
    if (count != 3 || !ScriptInt(words[2], &set) || (set != 1 && set != 2))
      return script.Refuse("MEASURE3D SET takes 1 or 2");
    sheet->SelectMinDistSet(set == 1 ? 1 : 16);
    return 1;
  }
  if (Is(sub, "SNAPMODE")) {
    int mode = 0;
    if (count != 3 || !ScriptInt(words[2], &mode) || (mode != 1 && mode != 2))
      return script.Refuse("MEASURE3D SNAPMODE takes 1 (arc centre) or 2 (middle)");
    sheet->SetSnapMode(mode);
    return 1;
  }
  if (Is(sub, "ARCEDGE")) {
    if (count != 3 || (!Is(words[2], "ON") && !Is(words[2], "OFF")))
      return script.Refuse("MEASURE3D ARCEDGE takes ON or OFF");
    sheet->SetArcEdgeMode(Is(words[2], "ON"));
    return 1;
  }
  if (Is(sub, "COMPUTE")) return sheet->ComputeMinimumDistance() ? 1 : 0;
  if (Is(sub, "BUTTON")) {
    int id = 0;
    if (count != 3 || !ScriptInt(words[2], &id) || id <= 0) return script.Refuse("MEASURE3D BUTTON takes a control id");
    return sheet->ClickPageButton(UINT(id)) ? 1 : 0;
  }
  if (Is(sub, "RESULT")) {
    if (count != 3) return script.Refuse("MEASURE3D RESULT takes a file");
    FILE* out = std::fopen(words[2], "a");
    if (!out) return 0;
    std::fprintf(out, "%s\n", sheet->GetResultText().c_str());
    std::fclose(out);
    return 1;
  }
  return script.Refuse("unknown MEASURE3D word \"%s\"", sub);
}
