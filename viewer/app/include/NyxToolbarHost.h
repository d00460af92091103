// The program's answers to the toolbar builder (see NyxToolbars.h): one
// object set at start-up and cleared at exit.
#pragma once

#include <NyxToolbars.h>

class CNyxAppToolbarHost : public INyxToolbarHost {
 public:
  int GetDocType(CView* view) override;
  BOOL IsEcadDocument(CView* view) override;
  BOOL IsMarkupView(CView* view) override;
  BOOL Is3DCompareView(CView* view) override;
  int GetEntityPluginRecord(CView* view, int n, NyxEntityPluginRecord* record) override;
  void UpdateLayerSetCombo(CView* view) override;
  BOOL GetLayerSetNames(CView* view, CStringArray& names) override;
  CWnd* GetMarkupControl(CView* view) override;
  BOOL GetMarkupFileName(CWnd* control, int i, CString& name) override;
  BOOL IsInteractive(CView* view) override;
  BOOL GetUcsEntries(CView* view, std::vector<NyxUcsEntry>& entries, BOOL* enabled) override;
  BOOL IsBusy() override;
  HMENU GetToolbarPopupMenu(CFrameWnd* owner) override;
  INyxGuiManager* GetGuiManager() override;
};
