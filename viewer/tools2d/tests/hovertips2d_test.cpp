// Hover tips against a live engine window: the ECAD browse tip (type and
// browse-tip attributes by name, at client coordinates), and the hyperlink
// snap with its state message and one-line and multi-line tips.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include <ctlbase/ctltest.h>
#include <ctlbase/panmsgs.h>
#include <winctrlutils.h>

#include "DOLVControl.h"
#include "EcadLogic.h"
#include "HoverTips2D.h"

namespace {

std::string Path(const char* name) { return (std::filesystem::current_path() / name).string(); }

// A via with two browse-tip attributes that have values and one that has
// none.
const char kBoard[] = R"({
  "kind": "vector", "description": "Tip board",
  "ecad": { "type": "board", "designs": [ { "name": "D", "pcbPage": 1 } ],
    "types": { "VIA": { "schema": "NAME=NET,DISPLAYNAME=Net,TYPE=BROWSETIP,VALUETYPE=STRING;NAME=KIND,DISPLAYNAME=Via kind,TYPE=BROWSETIP,VALUETYPE=STRING;NAME=NOTE,DISPLAYNAME=Note,TYPE=BROWSETIP,VALUETYPE=STRING;NAME=PADSTACK,DISPLAYNAME=Padstack,TYPE=SEARCHABLE,VALUETYPE=STRING" } },
    "padstacks": [ { "name": "VIA", "shape": "round", "diameter": 0.8, "hole": 0.4 } ],
    "pages": [ { "title": "Board", "width": 20, "height": 20,
      "layers": [ { "name": "TOP", "color": "#c00000", "physical": "L1", "function": "COPPER" } ],
      "nets": [ { "name": "VCC", "traces": [ { "layer": "TOP", "width": 0.1, "points": [[1, 1], [3, 1]] } ] } ],
      "vias": [ { "name": "V1", "net": "VCC", "at": [6, 4], "padstack": "VIA", "attributes": { "KIND": "blind" } } ]
    } ] } })";

// Hyperlinks: one with a long one-line text, one with two lines.
std::string Drawing() {
  std::string longText(200, 'x');
  return std::string(R"({ "kind": "vector", "description": "Links", "pages": [ { "title": "P", "width": 20, "height": 20,
    "entities": [ { "type": "line", "points": [[0, 0], [20, 20]] } ] } ],
    "links": [ { "page": 1, "range": [2, 2, 6, 4], "target": "A", "description": ")") +
         longText + R"(" },
               { "page": 1, "range": [10, 10, 14, 12], "target": "B", "description": "First line\nSecond, longer line" } ] })";
}

class HoverTipsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(Path("hover.ini")) << "";
    app.m_pszProfileName = strdup(Path("hover.ini").c_str());
    LoadDOLVControls("nyxtest.ini");
    ASSERT_TRUE(owner.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP | WS_VISIBLE, 0, 0, 400, 400, nullptr, nullptr));
    ASSERT_TRUE(c.Create(RECT{0, 0, 400, 400}, &owner, 1));
  }
  void Load(const std::string& name, const std::string& json) {
    std::ofstream(Path(name.c_str())) << json;
    c.SetFile(Path(name.c_str()).c_str());
    tagPAN_Rect extents{{-10, -10, 0}, {10, 10, 0}};  // twenty pixels a unit
    SendMessageA(c.GetHwnd(), PAN_CTLM_SETVIEWEXTENTS, 0, LPARAM(&extents));
    access = std::make_unique<CEcadLogic>(c.GetHwnd());
  }
  void TearDown() override {
    access.reset();
    c.DestroyWindow();
    owner.DestroyWindow();
    FreeDOLVControls();
  }
  CPoint Client(double x, double y) { return WorldToClient2D(access.get(), CPanPoint(x, y, 0)); }
  int Queries() { return ctlbase::test::CountMessages(c.GetHwnd(), PAN_CTLM_GETHITS); }

  CWinApp app{"HoverTipsTest"};
  CWnd owner;
  CDOLVControl c;
  std::unique_ptr<CEcadLogic> access;
};

TEST_F(HoverTipsTest, BrowseTipShowsTheAttributesByName) {
  Load("tips.json", kBoard);
  CEDABrowseTipsSnap tips(&owner, access.get());
  CPoint at = Client(6.1, 4.1);
  ctlbase::test::ClearMessageLog(c.GetHwnd());
  ASSERT_TRUE(tips.HoverAt(at));
  // The captions label the values, which are looked up by attribute name;
  // an attribute without value is left out.
  EXPECT_EQ(std::string(tips.GetTipControl().GetShownText()), "VIA : Net=VCC,\nVia kind=blind");
  EXPECT_EQ(tips.GetTipControl().GetShownPoint(), at);
  CString inEdit;
  tips.GetTipControl().GetEdit().GetWindowText(inEdit);
  EXPECT_EQ(std::string(inEdit), "VIA : Net=VCC,\r\nVia kind=blind");
  EXPECT_GT(tips.GetTipControl().GetTextSize().cy, 0);
  EXPECT_EQ(Queries(), 1);

  // The same point again asks nothing.
  EXPECT_FALSE(tips.HoverAt(at));
  EXPECT_EQ(Queries(), 1);

  // The view hides the tip on a move; a text shown by the view stands at
  // the snapped point in client coordinates, not at its world coordinates.
  tips.ShowTip("");
  EXPECT_TRUE(tips.GetTipControl().GetShownText().IsEmpty());
  tips.ShowTip("again");
  EXPECT_EQ(tips.GetTipControl().GetShownPoint(), tips.SnapPointOnClient());
  EXPECT_NE(tips.GetTipControl().GetShownPoint(),
            CPoint(int(tips.GetSnapPoint().x), int(tips.GetSnapPoint().y)));

  // Empty space: no hit, no tip.
  EXPECT_FALSE(tips.HoverAt(Client(-8, -8)));
  EXPECT_TRUE(tips.GetTipControl().GetShownText().IsEmpty());
}

TEST_F(HoverTipsTest, MeasurementTipStandsAtClientCoordinates) {
  Load("tips.json", kBoard);
  CWnd page;
  ASSERT_TRUE(page.CreateEx(0, AFX_WND_CLASS, "page", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
  C2DVertexSnap snap(&page, access.get());
  C2DSnapSettings settings;
  settings.hitMode = IVec2DSnap::PAN_SNAP_END;
  settings.geometryFilter = IPan2DGeometry::PAN_GEOM_ALL;
  ASSERT_TRUE(snap.Snap(&settings, Client(3.05, 1.05)));
  ASSERT_FALSE(snap.GetTipText().IsEmpty());
  EXPECT_EQ(CWinCtrlUtils::GetToolTipPoint(snap.GetToolTip()), Client(3, 1));
  page.DestroyWindow();
}

// Records the hyperlink states the snap sends.
class CStateOwner : public CWnd {
 public:
  std::vector<WPARAM> states;
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override {
    if (message == WM_NYX_HYPERLINKSTATE) {
      states.push_back(w);
      return 1;
    }
    return CWnd::WindowProc(message, w, l);
  }
};

TEST_F(HoverTipsTest, HyperlinkTipsOneLineAndMultiLine) {
  Load("links.json", Drawing());
  CStateOwner view;
  ASSERT_TRUE(view.CreateEx(0, AFX_WND_CLASS, "v", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
  C2DHyperLinkSnapEx snap(&view, access.get());

  ASSERT_TRUE(snap.HoverAt(Client(3, 3)));
  ASSERT_EQ(snap.GetHyperlinks().size(), 1u);
  EXPECT_EQ(snap.GetHyperlinks()[0]->Target, "A");
  EXPECT_EQ(view.states, std::vector<WPARAM>{1});
  EXPECT_EQ(snap.GetTipMode(), 1);
  EXPECT_EQ(std::string(snap.GetShownText()), std::string(150, 'x')) << "the first 150 characters";
  EXPECT_FALSE(snap.HoverAt(Client(3, 3))) << "the same point";

  ASSERT_TRUE(snap.HoverAt(Client(12, 11)));
  EXPECT_EQ(snap.GetTipMode(), 2);
  CString inEdit;
  snap.GetEdit().GetWindowText(inEdit);
  EXPECT_EQ(std::string(inEdit), "First line\r\nSecond, longer line");
  EXPECT_GT(snap.GetTextSize().cx, 0);
  EXPECT_GT(snap.GetTextSize().cy, 0);
  EXPECT_TRUE(snap.GetEdit().GetStyle() & WS_VISIBLE);

  // Empty space: the tip goes and the view hears there is no link.
  ASSERT_TRUE(snap.HoverAt(Client(-8, 8)));
  EXPECT_TRUE(snap.GetHyperlinks().empty());
  EXPECT_EQ(snap.GetTipMode(), 0);
  EXPECT_FALSE(snap.GetEdit().GetStyle() & WS_VISIBLE);
  EXPECT_EQ(view.states.back(), 0u);
  view.DestroyWindow();
}

}  // namespace
