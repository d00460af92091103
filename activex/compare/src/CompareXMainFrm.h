// The frame of the compare control: a child window of the control that
// holds the compare view, the toolbars and the status bar, and keeps a
// non-owning pointer back to its control.
#pragma once

#include <afxext.h>

class CNyxCompareXCtrl;
namespace nyxcomparex {
class CComView;
}

class CCompareXMainFrm : public CFrameWnd {
  DECLARE_DYNCREATE(CCompareXMainFrm)
 public:
  CCompareXMainFrm();
  ~CCompareXMainFrm() override;

  // The control that owns the frame; set before the window exists, null
  // when the frame runs without one.
  CNyxCompareXCtrl* m_pOwnerCtrl = nullptr;
  // Set to true when the frame object is deleted (a failed creation
  // deletes it as its window goes); for the one who made it.
  bool* m_pGone = nullptr;

  // The active view when it is the compare view.
  nyxcomparex::CComView* GetComView() const;
  // Shows or hides the toolbar of a resource id (nothing without one).
  void ShowToolBar(UINT id, BOOL show);
  void ShowStatusBar(BOOL show);
  // Brings the status panes up to date with the compare view.
  void UpdateStatusPanes();
};
