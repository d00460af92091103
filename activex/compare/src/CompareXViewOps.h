// What the compare control asks of its compare view: the compare road, the
// switches and the display operations its properties and methods drive.
#pragma once

#include <afxwin.h>

// Commands the control's methods run as the view's menu choices (the view
// obeys its own enable rules for them).
enum class CompareXCommand { Print, PrintPreview, PageSelect, Layers, Blocks, NamedViews, XRefs };

class ICompareXView {
 public:
  virtual ~ICompareXView() = default;

  // ---- the compare road
  virtual BOOL AreBoth3D(LPCSTR first, LPCSTR second) = 0;
  virtual BOOL OpenFiles(LPCSTR first, LPCSTR second) = 0;
  virtual BOOL SwitchMode(BOOL threeD, LPCSTR first, LPCSTR second) = 0;
  // A 3D set compare is running in the view.
  virtual BOOL Is3DSetCompareActive() = 0;

  // ---- switches
  virtual void SetScrollBarSwitch(BOOL show) = 0;
  virtual void SetPopupSwitch(BOOL enable) = 0;
  virtual BOOL GetPrintOptionsPrompt() = 0;
  virtual void SetPrintOptionsPrompt(BOOL prompt) = 0;

  // ---- display
  // Background of both file windows.
  virtual void SetFileBackground(COLORREF colour) = 0;
  virtual void RotateAll(int angle) = 0;
  virtual void FlipAll(int code) = 0;
  virtual void ZoomByType(int type, double factor) = 0;
  // Step -1, 0 (go to `page`) or +1.
  virtual void GoToPage(int step, int page, BOOL keepExtents, BOOL skipSamePage) = 0;
  virtual void ZoomPrevious() = 0;
  virtual void SetContrast(int value) = 0;
  virtual int GetContrast() = 0;
  virtual void ToggleAntiAlias() = 0;
  virtual void ToggleInvert() = 0;
  virtual void SetTileMode(int mode) = 0;
  // 0 additions, 1 deletions, 2 unchanged: the display follows the flag and
  // the result window repaints.
  virtual void SetResultFilter(int which, BOOL show) = 0;
  // Sets the extents (minX, minY, maxX, maxY) on the active engine window
  // and gives back the record the engine holds afterwards; false without
  // one.
  virtual BOOL SetActiveExtents(double extents[4]) = 0;
  // The record the active engine window holds; false without one.
  virtual BOOL GetActiveExtents(double extents[4]) = 0;
  virtual void RunCommand(CompareXCommand command) = 0;
};
