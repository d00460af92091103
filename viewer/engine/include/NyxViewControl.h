// The main view's engine control: notifications go to the view that is the
// engine window's parent, events to the application's queued-open check.
#pragma once

#include "DOLVPDFControl.h"
#include "NyxQueuedOpenRunner.h"

// Implemented by the main view: receives the engine's notifications.
class INyxControlNotifyTarget {
 public:
  virtual ~INyxControlNotifyTarget() = default;
  virtual LRESULT OnControlNotify(CDOLVControl* control, UINT code, WPARAM w, LPARAM l) = 0;
  // A mouse message (WM_MOUSEMOVE to WM_MBUTTONDBLCLK) reached the engine
  // window, the point in its client coordinates; true when the view took it
  // (the engine then does not see it).
  virtual BOOL OnControlMouse(CDOLVControl* control, UINT message, WPARAM w, LPARAM l) {
    (void)control, (void)message, (void)w, (void)l;
    return FALSE;
  }
};


// The main view's control: the engine window, or the PDF viewer plug-in's
// window for PDF files when that is switched on.
class CNyxViewControl : public CDOLVPDFControl {
 public:
  // The engine window is subclassed, so that its mouse input reaches the
  // view first.
  BOOL Create(const RECT& rect, CWnd* parent, UINT id, PAN_EVENTPROC eventProc = nullptr,
              PAN_NOTIFYPROC notifyProc = nullptr) override;
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override;
  LRESULT OnNotification(UINT code, WPARAM w, LPARAM l) override;
  int OnEvent() override;

 protected:
  // The engine window is subclassed: it leaves and comes back as such.
  HWND DetachWindow() override;
  void AttachWindow(HWND h) override;
};
