// An engine window showing a schematic written by the test, with its ECAD
// logic, selector and a view answering for them, on a profile of the test's
// own; modal dialogs and message boxes answered by the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <afxresponder.h>
#include <ctlbase/ctltest.h>
#include <viewcore/nullpanview.h>
#include <win32/systest.h>

#include "DOLVControl.h"
#include "EcadLogic.h"
#include "EcadSelector.h"
#include "LayersetMngr.h"
#include "NavigationPanel.h"

namespace ecaddlgtest {

// Resolved against the current directory, so the files a test writes land in its working folder,
// and the engine and the profile get a full path.
inline std::string Path(const std::string& name) { return (std::filesystem::current_path() / name).string(); }

// One design on two pages; R1 and R2 share their values.
inline const char kTwoPages[] = R"({"ecad": {"type": "schematic",
  "designs": [{"name": "AMP", "schematicPages": [1, 2]}],
  "pages": [
    {"title": "One", "width": 50, "height": 50, "components": [
      {"refdes": "R1", "at": [5, 5], "size": [2, 2], "attributes": {"VALUE": "0603, 1%", "PART": "RES"}},
      {"refdes": "R2", "at": [9, 5], "size": [2, 2], "attributes": {"VALUE": "0603, 1%", "PART": "RES"}},
      {"refdes": "C1", "at": [25, 5], "size": [2, 2], "attributes": {"VALUE": "100n", "PART": "CAP"}}],
     "nets": [{"name": "N1", "traces": [{"points": [[5, 5], [9, 5]]}]}]},
    {"title": "Two", "width": 50, "height": 50, "components": [
      {"refdes": "R3", "at": [5, 5], "size": [2, 2], "attributes": {"VALUE": "0603, 1%", "PART": "RES"}}]}]}})";

// A single page leaves no choice of scope, and R1 lacks the PART attribute the two-page file has.
inline const char kOnePage[] = R"({"ecad": {"type": "schematic",
  "designs": [{"name": "ONE", "schematicPages": [1]}],
  "pages": [
    {"title": "One", "width": 50, "height": 50, "components": [
      {"refdes": "R1", "at": [5, 5], "size": [2, 2], "attributes": {"VALUE": "1k"}}]}]}})";

// Stands in for the application's view: getters hand out what the test put in the public fields,
// and setters record what a dialog sent. The pointers are borrowed, so whoever sets them must keep
// the objects alive while a dialog uses the view.
class CDlgTestView : public CNullPanView {
 public:
  int GetDocumentUnits() override { return 2; }
  // Values from 16 up fall back to 2, the document's unit: 5 stays 5, 16 becomes 2.
  int GetFileUnits(int unit) override { return unit < 16 ? unit : 2; }
  // A view nobody gave an access object thus claims to be no ECAD view, which is how the tests
  // provoke a failed start.
  BOOL IsEcad2DView() const override { return access != nullptr; }
  CEcadLogic* GetEcadLogic() override { return access; }
  CEcadSelector* GetEcadSelector() override { return selector; }
  CNavigationPanel* GetNavigationPanel() const override { return panel; }
  // Only recorded, never dispatched, so a closing message has no effect and the dialogs can live
  // on the test's stack. The LPARAM is dropped.
  BOOL PostToView(UINT message, WPARAM w, LPARAM) override {
    posted.emplace_back(message, w);
    return TRUE;
  }
  // Null means nothing was stored yet, which differs from a stored but empty array.
  const std::vector<int>* GetVisibleTypeFlags() override { return visibleSet ? &visible : nullptr; }
  void SetVisibleTypeFlags(std::vector<int> flags) override {
    visible = std::move(flags);
    visibleSet = true;
    // Counts calls, so a store of unchanged values still shows.
    ++visibleStores;
  }
  const std::vector<int>* GetSelectableTypeFlags() override { return selectableSet ? &selectable : nullptr; }
  void SetSelectableTypeFlags(std::vector<int> flags) override {
    selectable = std::move(flags);
    selectableSet = true;
  }
  C2DLayersetMngr* GetLayersetMngr() override { return layersets; }
  // Replaces the earlier copy, so the field holds the states of the last call alone.
  void SetLayerStates(PAN_LAYER* layers, int count, int) override { applied.assign(layers, layers + count); }
  void RefreshLayerSetCombo(int) override { ++refreshes; }
  void ApplyLayersetExtents(int flipCode, double x1, double y1, double x2, double y2) override {
    flip = flipCode;
    range = {x1, y1, x2, y2};
  }
  bool WasPosted(UINT message) const {
    for (const auto& p : posted)
      if (p.first == message) return true;
    return false;
  }
  CEcadLogic* access = nullptr;
  CEcadSelector* selector = nullptr;
  CNavigationPanel* panel = nullptr;
  std::vector<std::pair<UINT, WPARAM>> posted;
  std::vector<int> visible, selectable;
  bool visibleSet = false, selectableSet = false;
  int visibleStores = 0;
  C2DLayersetMngr* layersets = nullptr;
  std::vector<PAN_LAYER> applied;
  int refreshes = 0;
  int flip = -1;
  std::vector<double> range;
};

// Dispatches what waits in the thread's queue.
inline void Pump() {
  MSG msg;
  // The null window takes messages of all the thread's windows. The loop ends on an empty queue
  // without blocking, and messages posted by a handler on the way are dispatched too.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

class EcadDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Named after the running test and emptied at once, so no answer remembered by another test or
    // an earlier run leaks in.
    std::string ini = Path(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".ini");
    std::ofstream(ini) << "";
    // A heap copy, because the application keeps the bare pointer while the string ends with this
    // method.
    app.m_pszProfileName = strdup(ini.c_str());
    LoadDOLVControls("nyxtest.ini");
    // The owner comes first, as the control is created as its child. A failed assertion here skips
    // the test body, but TearDown still runs.
    ASSERT_TRUE(owner.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
    ASSERT_TRUE(control.Create(RECT{0, 0, 800, 600}, &owner, 1));
    AfxSetModalResponder(nullptr);
  }
  // Must run before Find or a dialog that needs the document. The temporary stream closes at the
  // end of its statement, so the file is complete when the control opens it.
  void Load(const std::string& name, const std::string& json) {
    std::ofstream(Path(name)) << json;
    control.SetFile(Path(name).c_str());
    access = std::make_unique<CEcadLogic>(control.GetHwnd());
    selector = std::make_unique<CEcadSelector>(access.get(), &owner, nullptr, &view);
    panel = std::make_unique<CNavigationPanel>(access.get());
    view.access = access.get();
    view.selector = selector.get();
    view.panel = panel.get();
  }
  void TearDown() override {
    // The responders go first: they may refer to locals of the test body, which are gone by now,
    // and the pump below could otherwise call them.
    AfxSetModalResponder(nullptr);
    NyxTest_SetMessageBoxResponder(nullptr);
    Pump();
    // The selector and the panel were built on the access object, so they go before it, and it
    // goes before the control whose window it was given.
    selector.reset();
    panel.reset();
    access.reset();
    control.DestroyWindow();
    owner.DestroyWindow();
    FreeDOLVControls();
  }
  IVecEntityPtr Find(const char* type, const char* name) { return access->FindEntityByName(type, name); }

  CWinApp app{"EcadDlgTest"};
  CWnd owner;
  CDOLVControl control;
  std::unique_ptr<CEcadLogic> access;
  std::unique_ptr<CEcadSelector> selector;
  std::unique_ptr<CNavigationPanel> panel;
  CDlgTestView view;
};

}  // namespace ecaddlgtest
