// The main view's engine control: notifications go to the view that is the
// engine window's parent, events to the application's queued-open check.
#pragma once

#include "DOLVControl.h"
#include "NyxQueuedOpenRunner.h"

// Implemented by the main view: receives the engine's notifications.
class INyxControlNotifyTarget {
 public:
  virtual ~INyxControlNotifyTarget() = default;
  virtual LRESULT OnControlNotify(CDOLVControl* control, UINT code, WPARAM w, LPARAM l) = 0;
};


// Based on CDOLVControl until the PDF control joins; it then derives from it.
class CNyxViewControl : public CDOLVControl {
 public:
  LRESULT OnNotification(UINT code, WPARAM w, LPARAM l) override;
  int OnEvent() override;
};
