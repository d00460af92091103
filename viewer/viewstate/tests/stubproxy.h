// A view-state proxy that is only its engine control (or none): every other
// call does nothing. Tests derive from it and override what they watch.
#pragma once

#include <DOLVControl.h>
#include <viewcore/panview.h>

#include <string>
#include <vector>

class StubProxy : public IPanViewStateProxy {
 public:
  explicit StubProxy(CDOLVControl* c = nullptr) : control(c) {}
  void RemoveNodes(const std::vector<PanNodeRef>&) override {}
  void Rotate(int) override {}
  void Flip(int) override {}
  void SetMarkupRotation(int, int) override {}
  void SetMarkupFlip(int, int) override {}
  void SetPage(int) override {}
  void RefreshTransformTools() override {}
  C3DModelTreeInfo* GetModelTreeInfo() override { return nullptr; }
  void InvalidateModelTreeInfo() override {}
  void ClearModelTreePending() override {}
  CDOLVControl* GetControl() override { return control; }
  BOOL ResolveDmsFile(std::string&, DWORD) override { return TRUE; }
  int GetMarkupFlip(int) override { return 0; }
  int GetMarkupRotation(int) override { return 0; }
  void SetMarkupTransform(const hmatrix&) override {}
  CDOLVControl* control;
};
