// The engine library's compare-view interface: what the compare controls,
// the engine and the tool dialogs reach of a compare view.
#pragma once

#include <viewcore/nullpanview.h>

class CComControl;
class CWnd;

// The compare view answers every operation; the defaults here answer
// nothing, for partial owners such as the tests of a side's dialogs.
class IPanCompareView : public CNullPanView {
 public:
  // An engine notification of one of the compare controls; the answer goes
  // back to the engine.
  virtual LRESULT OnControlNotify(CComControl*, UINT, WPARAM, LPARAM) { return 0; }
  // Paints the result control (it paints nothing itself).
  virtual int PaintResult(CComControl*) { return 0; }
  virtual HWND GetFrameWindowHandle() { return 0; }
  // Makes the control the active side; the side active before.
  virtual CComControl* SetActiveSide(CComControl*) { return 0; }
  virtual void SetActive3DWindow(CWnd*) {}
  virtual void Paint3DWindow(CWnd*) {}
  virtual void ToggleMaximize(CWnd*) {}
  // The next view change is not carried to the other sides.
  virtual void IgnoreNextViewChange() {}
  virtual void DiscardDifferenceMasks() {}
  virtual CComControl* GetResultControl() { return nullptr; }
  virtual CComControl* GetActiveSide() { return nullptr; }
  // The per-page values of the active side.
  virtual BYTE* GetPageValue1() { return 0; }
  virtual void SetPageValue1(BYTE*) {}
  virtual BYTE* GetPageValue2() { return 0; }
  virtual void SetPageValue2(BYTE*) {}
};
