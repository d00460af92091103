// The engine library's compare-view interface: what the compare controls,
// the engine and the tool dialogs reach of a compare view.
#pragma once

#include <viewcore/nullpanview.h>

#include <cstdint>
#include <utility>
#include <vector>

class CComControl;
class CDOLVControl;
class CWnd;
class IPan3DComCtl;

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
  // ---- A 3D compare ----
  virtual IPan3DComCtl* Get3DCompareInterface() { return nullptr; }
  virtual CDOLVControl* Get3DControl() { return nullptr; }
  // The selected 3D entities as (identifier, handle) pairs; with 1 the
  // selection as the control reports it, with 0 as the view last read it.
  virtual std::vector<std::pair<uint32_t, const void*>> GetSelectedEntities(int) { return {}; }
  // Restricts the 3D compare to the two node sets (both given and not
  // empty), or returns it to the whole models.
  virtual int SetCompareNodeSets(int, const std::vector<uint32_t>*, const std::vector<uint32_t>*) { return 0; }
};
