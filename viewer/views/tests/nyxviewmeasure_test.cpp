// The main view driving the 2D snap providers and hover tips through the
// engine window's mouse input and its timers: one snap query per resting
// point, the click's query and result, the end of measuring, the kept
// measurement record, and the browse and hyperlink tips after the pointer
// rested.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <ctlbase/ctltest.h>
#include <ctlbase/panmsgs.h>
#include <win32/testapi.h>

#include "DOLVControl.h"
#include "EcadLogic.h"
#include "HoverTips2D.h"
#include "Measure2DMessages.h"
#include "MeasureSheet2D.h"
#include "NyxView.h"
#include "NyxViewControl.h"
#include "Snap2D.h"

namespace fs = std::filesystem;

namespace {

const std::string kFixtures = std::string(NYX_SOURCE_DIR) + "/platform/ctlbase/tests/ecad/";

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class CMeasureDoc : public CDocument, public INyxViewDocument {
 public:
  CDOLVControl* control = nullptr;
  void CreateViewControl(CWnd*, const RECT&) override {}
  CDOLVControl* GetViewControl() const override { return control; }
  void CreateOverlays(CNyxView*) override {}
  BOOL OnFileLoaded(LPCSTR, CNyxView*) override { return TRUE; }
  BOOL IsEcadDocument() const override { return ecad; }
  void SetInPlaceUpdate(BOOL) override {}
  int GetDocType() const override { return 1; }
  void SetDocType(int) override {}
  CMarkupControl* GetMarkupControl() const override { return nullptr; }
  void ForgetMarkupControl() override {}
  CString GetFilePath() const override { return "measure.json"; }
  BOOL ecad = FALSE;
};

void Pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

class ViewMeasureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string profile = (fs::current_path() / "viewmeasure.ini").string();
    std::ofstream(profile) << "";
    app.m_pszProfileName = strdup(profile.c_str());
    LoadDOLVControls("nyxtest.ini");
    NyxTest_SetClockManual(TRUE);
    ASSERT_TRUE(frame.Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 500, 500)));
    view.m_pDocument = &doc;
    ASSERT_TRUE(view.Create(nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 400), &frame, 2));
    ASSERT_TRUE(control.Create(RECT{0, 0, 400, 400}, &view, 1));
    doc.control = &control;
  }
  void TearDown() override {
    view.EndEcadMeasurement(TRUE);
    view.DestroyWindow();
    control.DestroyWindow();
    frame.DestroyWindow();
    FreeDOLVControls();
    NyxTest_SetClockManual(FALSE);
    NyxTest_ResetInput();
  }
  void Open(const std::string& name, const std::string& json) {
    std::ofstream(name) << json;
    control.SetFile(name.c_str());
    tagPAN_Rect extents{{0, 0, 0}, {40, 40, 0}};  // ten pixels a unit
    control.SetViewExtents(extents);
    view.RefreshFileInfo();
    doc.ecad = (view.GetFileInfo().dwHints & 0x180000) ? TRUE : FALSE;
    view.CreateDocumentHelpers();
    ctlbase::test::ClearMessageLog(control.GetHwnd());
  }
  CPoint Client(double x, double y) {
    tagPAN_Point p{x, y, 0};
    control.WorldToClient(p);
    return CPoint(int(p.x), int(p.y));
  }
  // A mouse message as the input system delivers it: to the window under
  // the point (the engine window), the cursor moved there.
  void Mouse(UINT message, CPoint client) {
    POINT screen = client;
    ::ClientToScreen(control.GetSafeHwnd(), &screen);
    NyxTest_PostMouse(message, screen.x, screen.y);
    Pump();
  }
  void Rest(DWORD ms) {
    NyxTest_AdvanceClock(ms);
    Pump();
  }
  int Queries() { return ctlbase::test::CountMessages(control.GetHwnd(), PAN_CTLM_GETHITS); }

  CWinApp app{"ViewMeasureTest"};
  CFrameWnd& frame = *new CFrameWnd;  // deleted with its window
  CMeasureDoc doc;
  CNyxView& view = *new CNyxView;  // deleted with its window
  CNyxViewControl control;
};

// Records the snap results posted to it, as a measurement page would.
class CPageWnd : public CWnd {
 public:
  std::vector<WPARAM> results;
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override {
    if (message == WM_NYX_SNAP2D) {
      results.push_back(w);
      return 1;
    }
    return CWnd::WindowProc(message, w, l);
  }
};

TEST_F(ViewMeasureTest, TheTimerAndTheClickRunTheSnap) {
  Open("measure.json", Slurp(kFixtures + "board2.json"));
  view.StartEcadMeasurement(0);
  ASSERT_TRUE(view.IsEcadMeasurementRunning());
  ASSERT_NE(view.Get2DMeasureSheet(), nullptr);
  // The sheet's window stands aside: the pointer is over the engine window.
  view.Get2DMeasureSheet()->ShowWindow(SW_HIDE);
  CPageWnd page;
  ASSERT_TRUE(page.CreateEx(0, AFX_WND_CLASS, "page", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  // An entity snap posts whatever it finds, so every click reaches the page.
  view.SetSnap2D(new C2DEntitySnap(&page, view.GetEcadLogic()));

  CPoint at = Client(20, 20);
  Mouse(WM_MOUSEMOVE, at);
  EXPECT_EQ(Queries(), 0) << "nothing before the pointer rested";
  Rest(100);
  EXPECT_EQ(Queries(), 1);
  Rest(100);
  Rest(100);
  EXPECT_EQ(Queries(), 1) << "ticks at the same point ask nothing";
  Mouse(WM_MOUSEMOVE, at);
  Rest(100);
  EXPECT_EQ(Queries(), 1) << "a move to the same point does not re-arm";
  Mouse(WM_MOUSEMOVE, CPoint(at.x + 3, at.y));
  Rest(100);
  EXPECT_EQ(Queries(), 2);

  // The click snaps where it is and hands the result to the page; the
  // engine does not see it.
  Mouse(WM_LBUTTONDOWN, CPoint(at.x + 6, at.y));
  EXPECT_EQ(Queries(), 3);
  ASSERT_EQ(page.results.size(), 1u);
  EXPECT_TRUE(page.results[0] & MK_LBUTTON);
  Rest(100);
  EXPECT_EQ(Queries(), 3) << "the click stopped the timer";

  // The pages end measuring with their message.
  ::PostMessageA(view.GetSafeHwnd(), WM_NYX_END2DMEASURE, 2, 0);
  Pump();
  EXPECT_FALSE(view.IsEcadMeasurementRunning());
  EXPECT_EQ(view.Get2DMeasureSheet(), nullptr);
  EXPECT_EQ(view.GetSnap2D(), nullptr);
  Mouse(WM_LBUTTONDOWN, at);
  EXPECT_EQ(page.results.size(), 1u);
  page.DestroyWindow();
}

TEST_F(ViewMeasureTest, AMeasurementRecordIsKeptAsSent) {
  PAN_MeasureDistanceRecord r;
  std::memset(&r, 0, sizeof r);
  r.p2[0] = 3;
  r.distance = 5;
  r.unit = 2;
  EXPECT_EQ(view.SendMessage(WM_NYX_ADDMEASUREMARKUP, 4, LPARAM(&r)), 0);
  ASSERT_EQ(view.GetKeptMeasureKind(), 4);
  ASSERT_EQ(view.GetKeptMeasureRecord().size(), sizeof r);
  EXPECT_EQ(std::memcmp(view.GetKeptMeasureRecord().data(), &r, sizeof r), 0);
  // No record, or a kind the view does not know: nothing kept.
  view.SendMessage(WM_NYX_ADDMEASUREMARKUP, 1, 0);
  view.SendMessage(WM_NYX_ADDMEASUREMARKUP, 9, LPARAM(&r));
  EXPECT_EQ(view.GetKeptMeasureKind(), 4);
}

TEST_F(ViewMeasureTest, BrowseTipsAfterTheResting) {
  Open("measure.json", Slurp(kFixtures + "board2.json"));
  CEDABrowseTipsSnap* tips = view.GetBrowseTipsSnap();
  ASSERT_NE(tips, nullptr);
  Mouse(WM_MOUSEMOVE, Client(36.1, 8.1));  // over via V2
  Rest(400);
  EXPECT_TRUE(tips->GetTipControl().GetShownText().IsEmpty());
  Rest(100);
  EXPECT_EQ(std::string(tips->GetTipControl().GetShownText()).rfind("VIA : ", 0), 0u)
      << tips->GetTipControl().GetShownText();
  // A move hides it until the pointer rests again.
  Mouse(WM_MOUSEMOVE, Client(35.9, 8.1));
  EXPECT_TRUE(tips->GetTipControl().GetShownText().IsEmpty());
  // The view's information window going takes a shown tip along.
  Rest(500);
  ASSERT_FALSE(tips->GetTipControl().GetShownText().IsEmpty());
  view.DestroyInfoWindow();
  EXPECT_TRUE(tips->GetTipControl().GetShownText().IsEmpty());

  // Switched off in the profile: no browse tips.
  app.WriteProfileInt("ECAD", "BROWSINGTIPSENABLE", 0);
  Open("measure.json", Slurp(kFixtures + "board2.json"));
  EXPECT_EQ(view.GetBrowseTipsSnap(), nullptr);
}

TEST_F(ViewMeasureTest, HyperlinkHoverAfter200Milliseconds) {
  Open("links.json", R"({ "kind": "vector", "description": "Links", "pages": [ { "title": "P", "width": 40, "height": 40,
    "entities": [ { "type": "line", "points": [[0, 0], [40, 40]] } ] } ],
    "links": [ { "page": 1, "range": [10, 10, 14, 12], "target": "B", "description": "Go there" } ] })");
  ASSERT_NE(view.GetHyperlinkSnap(), nullptr);
  EXPECT_EQ(view.GetEcadLogic(), nullptr) << "a drawing with links is no ECAD document";
  Mouse(WM_MOUSEMOVE, Client(12, 11));
  EXPECT_TRUE(view.IsHoverPending());
  Rest(100);
  EXPECT_FALSE(view.IsOverHyperlink()) << "not yet rested";
  Rest(125);
  EXPECT_TRUE(view.IsOverHyperlink());
  EXPECT_EQ(std::string(view.GetHyperlinkSnap()->GetShownText()), "Go there");
  Mouse(WM_MOUSEMOVE, Client(30, 5));
  EXPECT_FALSE(view.IsOverHyperlink());
  Rest(250);
  EXPECT_FALSE(view.IsOverHyperlink());

  // The information pop-ups go with the view's information window: the tip
  // shown, and a hover that waits to show one.
  Mouse(WM_MOUSEMOVE, Client(12, 11));
  Rest(225);
  ASSERT_EQ(std::string(view.GetHyperlinkSnap()->GetShownText()), "Go there");
  view.DestroyInfoWindow();
  EXPECT_TRUE(view.GetHyperlinkSnap()->GetShownText().IsEmpty());
  Mouse(WM_MOUSEMOVE, Client(12.5, 11));
  ASSERT_TRUE(view.IsHoverPending());
  view.DestroyInfoWindow();
  EXPECT_FALSE(view.IsHoverPending());
  Rest(250);
  EXPECT_TRUE(view.GetHyperlinkSnap()->GetShownText().IsEmpty()) << "no tip comes after";

  // A drawing without links has no hyperlink snap.
  Open("nolinks.json", R"({ "kind": "vector", "pages": [ { "title": "P", "width": 40, "height": 40, "entities": [] } ] })");
  EXPECT_EQ(view.GetHyperlinkSnap(), nullptr);
}

}  // namespace
