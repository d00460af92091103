// A view-state proxy that is only its engine control (or none): every other
// call does nothing. Tests derive from it and override what they watch.
#pragma once

#include <DOLVControl.h>
#include <viewcore/nullpanview.h>

#include <string>
#include <vector>

class StubProxy : public CNullViewStateProxy {
 public:
  explicit StubProxy(CDOLVControl* c = nullptr) : control(c) {}
  CDOLVControl* GetControl() override { return control; }
  CDOLVControl* control;
};
