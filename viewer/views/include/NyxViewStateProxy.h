// The main view as view states and persisted data sets see it: a proxy that
// holds only the view and forwards to it; with no view every operation does
// nothing or answers 0.
#pragma once

#include <viewcore/panview.h>

class CNyxView;

class CNyxViewStateProxy : public IPanViewStateProxy {
 public:
  explicit CNyxViewStateProxy(CNyxView* view) : m_pView(view) {}
  CNyxView* GetView() const { return m_pView; }
  void Detach() { m_pView = nullptr; }

  // Clears the selection, takes each (entity or node id, value) pair out of
  // the current page's model and lets the control redraw.
  void RemoveNodes(const std::vector<PanNodeRef>& pairs) override;
  void Rotate(int angle) override;
  void Flip(int mode) override;
  void SetMarkupRotation(int, int) override {}
  void SetMarkupFlip(int, int) override {}
  void SetPage(int page, BOOL reload) override;
  void RefreshTransformTools() override;
  C3DModelTreeInfo* GetModelTreeInfo() override;
  void InvalidateModelTreeInfo() override;
  void ClearModelTreePending() override;
  CDOLVControl* GetControl() override;
  BOOL ResolveDmsFile(std::string& path, DWORD flags) override;
  int GetMarkupFlip(int) override { return 0; }
  int GetMarkupRotation(int) override { return 0; }
  void SetMarkupTransform(const hmatrix&) override {}

 private:
  CNyxView* m_pView;
};
