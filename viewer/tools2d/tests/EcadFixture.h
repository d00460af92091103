// An engine window showing a small ECAD document written by the test, with
// its ECAD logic, on a profile of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <ctlbase/ctltest.h>
#include <ctlbase/panmsgs.h>

#include "DOLVControl.h"
#include "EcadLogic.h"

namespace ecadtest {

// Gives each test a live control window with a JSON document loaded into it. SetUp prepares an
// empty profile, the controls and two nested windows; Load must follow before Find is used,
// because access is null until then. TearDown releases everything in reverse order. Files are
// written to the current directory.
inline std::string Path(const std::string& name) { return (std::filesystem::current_path() / name).string(); }

// A board: U12 (a component and, by chance, a net of the same name), R7 and
// C3 with pins on nets, two copper layers and a silk layer in a physical
// layer matrix.
inline const char kBoard[] = R"({
  "kind": "vector", "description": "Probe board",
  "ecad": { "type": "board", "designs": [ { "name": "MAIN", "pcbPage": 1 } ],
    "padstacks": [ { "name": "SMD", "shape": "rect", "size": [0.4, 0.4] } ],
    "pages": [ { "title": "Board", "width": 100, "height": 80,
      "layers": [ { "name": "TOP", "color": "#c00000", "physical": "L1", "function": "COPPER" },
                  { "name": "BOTTOM", "color": "#0000c0", "physical": "L2", "function": "COPPER" },
                  { "name": "SILK", "color": "#ffffff", "physical": "L1", "function": "SILK" } ],
      "components": [
        { "refdes": "U12", "at": [30, 40], "size": [8, 6], "layer": "TOP", "attributes": { "VALUE": "LM358" },
          "pins": [ { "name": "1", "net": "VCC", "at": [27, 42], "padstack": "SMD" },
                    { "name": "2", "net": "U12", "at": [33, 38], "padstack": "SMD" } ] },
        { "refdes": "R7", "at": [60, 40], "size": [4, 2], "layer": "TOP", "attributes": { "VALUE": "10k" },
          "pins": [ { "name": "1", "net": "VCC", "at": [58, 40], "padstack": "SMD" } ] },
        { "refdes": "C3", "at": [80, 20], "size": [4, 2], "layer": "BOTTOM", "attributes": { "VALUE": "100n" } }
      ],
      "nets": [ { "name": "VCC", "traces": [ { "layer": "TOP", "width": 0.3, "points": [[27, 42], [58, 40]] } ] },
                { "name": "U12", "traces": [ { "layer": "BOTTOM", "width": 0.3, "points": [[33, 38], [40, 30]] } ] } ]
    } ] } })";

// The schematic of the same design.
inline const char kSchematic[] = R"({
  "kind": "vector", "description": "Probe schematic",
  "ecad": { "type": "schematic", "designs": [ { "name": "MAIN", "schematicPages": [1] } ],
    "pages": [ { "title": "Sheet 1", "width": 100, "height": 80,
      "components": [
        { "refdes": "U12", "at": [30, 40], "size": [10, 8], "attributes": { "VALUE": "LM358" },
          "pins": [ { "name": "1", "net": "VCC", "at": [25, 42] }, { "name": "2", "net": "U12", "at": [35, 38] } ] },
        { "refdes": "R7", "at": [60, 40], "size": [6, 3], "attributes": { "VALUE": "10k" },
          "pins": [ { "name": "1", "net": "VCC", "at": [57, 40] } ] } ],
      "nets": [ { "name": "VCC", "traces": [ { "points": [[25, 42], [57, 40]] } ] } ]
    } ] } })";

class EcadWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The profile is named after the running test, so settings written by one test do not reach
    // another.
    std::string ini = Path(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".ini");
    // Opening the stream truncates the file, which removes settings left from an earlier run.
    std::ofstream(ini) << "";
    // The application object holds a bare pointer, so it gets a copy that outlives the local
    // string.
    app.m_pszProfileName = strdup(ini.c_str());
    LoadDOLVControls("nyxtest.ini");
    ASSERT_TRUE(owner.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 800, nullptr, nullptr));
    ASSERT_TRUE(control.Create(RECT{0, 0, 1000, 800}, &owner, 1));
  }
  void Load(const std::string& name, const std::string& json) {
    // The temporary stream closes at the end of this statement, so the text is complete on disk
    // before SetFile opens it.
    std::ofstream(Path(name)) << json;
    control.SetFile(Path(name).c_str());
    access = std::make_unique<CEcadLogic>(control.GetHwnd());
  }
  // World (0, 0)-(100, 80) fills the 1000 x 800 window: ten pixels a unit.
  void ShowWhole() {
    // Both axes get the same scale, 1000 / 100 and 800 / 80, so nothing is distorted. U12 at (30,
    // 40) stands at pixel (300, 400).
    tagPAN_Rect extents{{0, 0, 0}, {100, 80, 0}};
    SendMessageA(control.GetHwnd(), PAN_CTLM_SETVIEWEXTENTS, 0, LPARAM(&extents));
  }
  void TearDown() override {
    // The logic was built on the control's window handle and is released while that window still
    // exists. The child control then goes before its owner, and the controls are freed last.
    access.reset();
    control.DestroyWindow();
    owner.DestroyWindow();
    FreeDOLVControls();
  }
  // Requires a preceding Load.
  IVecEntityPtr Find(const char* type, const char* name) { return access->FindEntityByName(type, name); }

  // Declared first, so it is constructed before the windows and destroyed after them.
  CWinApp app{"EcadWindowTest"};
  CWnd owner;
  CDOLVControl control;
  std::unique_ptr<CEcadLogic> access;
};

}  // namespace ecadtest
