// The engine windows of the viewer control: the process-wide registry that
// leads an engine window to its view and control, the engine's notification
// callback, and the engine window that passes its mouse messages on.
#pragma once

#include <DOLVControl.h>

class CNyxXView;
class CSorvanoXCtrl;

// The views of every control in the process by their engine windows: an
// entry lives from the view's window creation to its destruction.
void AddEngineWindow(HWND engine, CNyxXView* view, CSorvanoXCtrl* control);
void RemoveEngineWindow(HWND engine);
// The view and control of an engine window; false when it is not listed.
bool FindEngineWindow(HWND engine, CNyxXView** view, CSorvanoXCtrl** control);
// The engine's notification callback of every engine window of the
// library: update and status-text notifications become the control's
// StatusChanged and HelpString events, then the view handles the code.
LRESULT CALLBACK SorvanoXEngineNotify(HWND engine, UINT code, WPARAM w, LPARAM l);

// The engine window of a control: it passes its mouse messages on to its
// parent view once it handled them itself.
class CNyxXEngine : public CDOLVControl {
 public:
  BOOL Create(const RECT& rect, CWnd* parent, UINT id, PAN_EVENTPROC eventProc = nullptr,
              PAN_NOTIFYPROC notifyProc = nullptr) override;
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override;
};
