// A view for the measurement pages' tests: the few answers the pages ask
// for are fields; every other operation is empty.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include <ctlbase/panrecords.h>

#include "EcadLogic.h"
#include <viewcore/nullpanview.h>

// Lets a test preset the view's answers in public fields and read back what a page requested from
// the recorded lists. PostToView only records a message and drops its lParam, while SendToView is
// answered by onSend, or with 0 if none is set. The view owns the snap provider it holds.
class CFakePanView : public CNullPanView {
 public:
  ~CFakePanView() override { delete snap; }
  BOOL Is3DView() const override { return threeD; }
  int GetDocumentUnits() override { return documentUnit; }
  // Units below 16 stand for themselves; from 16 on the document's unit is returned.
  int GetFileUnits(int unit) override { return unit < 16 ? unit : documentUnit; }
  BOOL IsMarkupMode() override { return markupMode; }
  BOOL IsEcad2DView() const override { return ecad; }
  CEcadLogic* GetEcadLogic() override { return access; }
  const PAN_CtlFileInfo& GetFileInfo() const override { return fileInfo; }
  BOOL PostToView(UINT message, WPARAM w, LPARAM) override {
    posted.emplace_back(message, w);
    return TRUE;
  }
  LRESULT SendToView(UINT message, WPARAM w, LPARAM l) override { return onSend ? onSend(message, w, l) : 0; }
  void SetMeasureMarkupLock(int value) override { markupLocks.push_back(value); }
  void SetSnap2D(IPanSnap2D* snap) override {
    // Setting the current provider again must do nothing: deleting it first would leave the field
    // pointing at a destroyed object.
    if (snap == this->snap) return;
    delete this->snap;
    this->snap = snap;
  }
  IPanSnap2D* GetSnap2D() override { return snap; }
  void StartEcadMeasurement(int kind) override { started.push_back(kind); }

  CEcadLogic* access = nullptr;
  IPanSnap2D* snap = nullptr;
  BOOL markupMode = FALSE;
  BOOL ecad = FALSE;
  BOOL threeD = FALSE;
  int documentUnit = 1;
  PAN_CtlFileInfo fileInfo{};
  std::vector<std::pair<UINT, WPARAM>> posted;
  std::vector<int> started;
  std::vector<int> markupLocks;
  std::function<LRESULT(UINT, WPARAM, LPARAM)> onSend;
};
