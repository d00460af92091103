// The cross-probe manager between windows, the ECAD selector against a live
// engine window (keys, probes, highlight and its frames, zoom, the panel's
// feed) and the navigation panel's saved column layouts.
#include <afxwin.h>
#include <gdi/gdifuncs.h>
#include <profileutils.h>
#include <viewcore/ecadkeys.h>
#include <viewcore/nullpanview.h>
#include <win32/systest.h>

#include <cmath>

#include "CrossProbeManager.h"
#include "EcadFixture.h"
#include "EcadSelector.h"
#include "NavigationPanel.h"

namespace {

using ecadtest::EcadWindowTest;

// A posted message of one window, removed from the queue.
bool TakePosted(CWnd& w, UINT message, MSG& out) {
  // The filter takes one matching message per call and leaves others queued, so callers can loop
  // to drain a window or check that nothing came.
  return ::PeekMessage(&out, w.GetSafeHwnd(), message, message, PM_REMOVE) != FALSE;
}

// Three real windows act as views of one manager. Messages posted to them wait in the queue until
// a test takes them, so delivery can be checked window by window.
class CrossProbeManagerTest : public EcadWindowTest {
 protected:
  void SetUp() override {
    EcadWindowTest::SetUp();
    for (CWnd& v : views) ASSERT_TRUE(v.CreateEx(0, AFX_WND_CLASS, "v", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    Load("board.json", ecadtest::kBoard);
    // Tests compare with this starting count rather than with zero, so records alive before the
    // test do not disturb them.
    live = CCrossProbeRequest::Live();
  }
  void TearDown() override {
    // A queued probe carries a pointer to a counted record, and its receiver owes one Release.
    // Probes the test left unread are released here before their window goes; otherwise their
    // records would stay alive and raise the count for later tests.
    MSG m;
    for (CWnd& v : views) {
      while (TakePosted(v, WM_NYX_CROSSPROBE, m)) reinterpret_cast<CCrossProbeRequest*>(m.lParam)->Release();
      v.DestroyWindow();
    }
    EcadWindowTest::TearDown();
  }
  CWnd views[3];
  CCrossProbeManager manager;
  int live = 0;
};

TEST_F(CrossProbeManagerTest, AProbeGoesToTheOtherViewsWithItsOwnEntitiesAndTheLastReleaseFreesIt) {
  for (CWnd& v : views) EXPECT_TRUE(manager.RegisterView(&v));
  EXPECT_FALSE(manager.RegisterView(&views[0])) << "registered once";
  MSG m;
  int shows = 0;
  while (TakePosted(views[0], WM_NYX_CROSSPROBESHOW, m)) ++shows;
  // Three views joined and one repeat was refused, yet the first view is told to show
  // cross-probing once.
  EXPECT_EQ(shows, 1);

  manager.AddProbeEntity(ECAD_ENTITY_TYPE_COMPINST, "U12");
  // The entities must be in the manager before Probe, which builds the record from what it finds
  // there.
  ASSERT_TRUE(manager.Probe(&views[1], access.get(), 0));
  EXPECT_FALSE(TakePosted(views[1], WM_NYX_CROSSPROBE, m)) << "not to the sender";
  MSG first, third;
  ASSERT_TRUE(TakePosted(views[0], WM_NYX_CROSSPROBE, first));
  ASSERT_TRUE(TakePosted(views[2], WM_NYX_CROSSPROBE, third));
  ASSERT_EQ(first.lParam, third.lParam) << "one shared record";
  auto* request = reinterpret_cast<CCrossProbeRequest*>(first.lParam);
  // Three registered views less the sender leave two receivers, and the record expects that many
  // releases.
  EXPECT_EQ(request->nReceivers, 2);
  EXPECT_EQ(request->strName, "MAIN");
  EXPECT_EQ(request->nValue, 2) << "sent from the board page";

  // The next probe's entities do not change what this one is about.
  manager.ClearProbeEntities();
  manager.AddProbeEntity(ECAD_ENTITY_TYPE_NET, "VCC");
  // The record holds its own copy of the entities. Receivers read it later from their queues, when
  // the manager may already hold another selection.
  EXPECT_EQ(request->probeEntities, (CrossProbeEntities{{ECAD_ENTITY_TYPE_COMPINST, "U12"}}));

  request->Release();
  // One of the two receivers has let go, so the record must outlive this call for the other one.
  EXPECT_EQ(CCrossProbeRequest::Live(), live + 1);
  request->Release();
  EXPECT_EQ(CCrossProbeRequest::Live(), live);
}

TEST_F(CrossProbeManagerTest, ProbesThatReachNobodyOrFailBuildNoRecord) {
  manager.RegisterView(&views[0]);
  // Having no partner counts as success, while a missing sender or access object counts as
  // failure.
  EXPECT_TRUE(manager.Probe(&views[0], access.get(), 0)) << "alone: nothing to post";
  EXPECT_FALSE(manager.Probe(nullptr, access.get(), 0));
  EXPECT_FALSE(manager.Probe(&views[0], nullptr, 0));
  manager.RegisterView(&views[1]);
  // The page query is made to fail once. Probe must give up before it creates a record or posts,
  // so the live count stays put and the second view's queue is empty.
  ctlbase::test::InjectError(control.GetHwnd(), PAN_CTLM_GETPAGE, 5, 1);
  EXPECT_FALSE(manager.Probe(&views[0], access.get(), 0));
  // Cleared here so that an unused failure cannot hit a later engine call.
  ctlbase::test::ClearInjectedErrors();
  EXPECT_EQ(CCrossProbeRequest::Live(), live);
  MSG m;
  EXPECT_FALSE(TakePosted(views[1], WM_NYX_CROSSPROBE, m));
}

// Cross-probing needs two views. Going from three to two changes nothing for the rest; going from
// two to one makes the manager notify the last view, drop it as well and forget the entities.
TEST_F(CrossProbeManagerTest, TheGroupEndsWhenOneViewIsLeft) {
  for (CWnd& v : views) manager.RegisterView(&v);
  manager.AddProbeEntity(ECAD_ENTITY_TYPE_COMPINST, "U12");
  MSG m;
  EXPECT_TRUE(manager.UnregisterView(&views[0]));
  EXPECT_FALSE(manager.UnregisterView(&views[0]));
  EXPECT_EQ(manager.GetProbeEntities().size(), 1u) << "two views still probe";
  for (CWnd& v : views) EXPECT_FALSE(TakePosted(v, WM_NYX_CROSSPROBEEND, m));
  EXPECT_TRUE(manager.UnregisterView(&views[1]));
  // The remaining view did not unregister itself, so this message is how it learns that the group
  // is gone.
  ASSERT_TRUE(TakePosted(views[2], WM_NYX_CROSSPROBEEND, m));
  EXPECT_EQ(m.wParam, 0u);
  EXPECT_FALSE(manager.IsRegistered(&views[2]));
  EXPECT_EQ(manager.GetRegisteredCount(), 0);
  EXPECT_TRUE(manager.GetProbeEntities().empty());
}

TEST(CrossProbePendingTest, PathsAreComparedAsText) {
  CCrossProbeManager manager;
  manager.AddPendingDocument("/a/board.json");
  manager.AddPendingDocument("/a/board.json");
  EXPECT_TRUE(manager.IsPendingDocument("/a/board.json"));
  // Both spellings lead to one file, but no path is normalised, so a document must be removed with
  // the very text it was added with.
  EXPECT_FALSE(manager.IsPendingDocument("/a/./board.json"));
  EXPECT_TRUE(manager.RemovePendingDocument("/a/board.json"));
  EXPECT_FALSE(manager.RemovePendingDocument("/a/board.json")) << "added once";
}

// ---- the selector --------------------------------------------------------------------

class ProbeView : public CNullPanView {
 public:
  // The selector calls back into its view here. The counters show how often it does so without a
  // real view or property dialog.
  void ResetCrossProbeTarget() override { ++resets; }
  void RefreshEntityPropDlg() override { ++refreshes; }
  int resets = 0, refreshes = 0;
};

// The selector works on the engine window as owner, with a second window as cross-probe partner.
// Neither is registered with the manager here, so a test that wants probing registers both.
class SelectorTest : public EcadWindowTest {
 protected:
  void SetUp() override {
    EcadWindowTest::SetUp();
    ASSERT_TRUE(partner.CreateEx(0, AFX_WND_CLASS, "p", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    Load("board.json", ecadtest::kBoard);
    ShowWhole();
    // Message boxes are answered with OK and their text is kept. A test then never waits for a
    // user, and an empty list proves that no box came up.
    NyxTest_SetMessageBoxResponder([this](HWND, const char* text, const char*, UINT) {
      messages.push_back(text);
      return IDOK;
    });
  }
  void TearDown() override {
    // The responder captures this fixture, so it is removed before the fixture's members go.
    NyxTest_SetMessageBoxResponder(nullptr);
    MSG m;
    while (TakePosted(partner, WM_NYX_CROSSPROBE, m)) reinterpret_cast<CCrossProbeRequest*>(m.lParam)->Release();
    partner.DestroyWindow();
    EcadWindowTest::TearDown();
  }
  CWnd partner;
  CCrossProbeManager manager;
  ProbeView viewInterface;
  std::vector<std::string> messages;
};

TEST_F(SelectorTest, AComponentAndANetOfOneNameAreBothSelected) {
  CEcadSelector selector(access.get(), &owner, &manager, &viewInterface);
  IVecEntityPtr component = Find(ECAD_ENTITY_TYPE_COMPINST, "U12"), net = Find(ECAD_ENTITY_TYPE_NET, "U12");
  ASSERT_TRUE(component && net);
  // The key is the type, a # and the name. The type part keeps a component U12 and a net U12
  // apart.
  EXPECT_EQ(CEcadSelector::MakeEntityKey(component), std::string(ECAD_ENTITY_TYPE_COMPINST) + "#U12");
  EXPECT_NE(CEcadSelector::MakeEntityKey(component), CEcadSelector::MakeEntityKey(net));
  selector.AddEntity(component, true, false);
  selector.AddEntity(net, true, false);
  // Adding the component again finds its key already present, so the count stays at two.
  selector.AddEntity(component, true, false);
  EXPECT_EQ(selector.GetCount(), 2u);
  EXPECT_TRUE(selector.IsSelected(net));
  EXPECT_FALSE(selector.IsSelected(nullptr));
  EXPECT_TRUE(manager.GetProbeEntities().empty()) << "the view takes no part in cross-probing";
  // The fallback passed here is 0, so reading yellow proves that the selector stored its default
  // in the profile.
  EXPECT_EQ(CProfileUtils::GetProfileColor("ECAD", "ECAD_3D_ENTITYSELECTIONCOLOR", 0), RGB(255, 255, 0))
      << "the default colour written";
}

TEST_F(SelectorTest, AddingAndClearingProbeThePartners) {
  // The owner must be registered for its selection to enter the manager's entities, and the
  // partner so that there is somebody to post to.
  manager.RegisterView(&owner);
  manager.RegisterView(&partner);
  CEcadSelector selector(access.get(), &owner, &manager, &viewInterface);
  selector.AddEntity(Find(ECAD_ENTITY_TYPE_COMPINST, "U12"), true, true);
  EXPECT_EQ(manager.GetProbeEntities(), (CrossProbeEntities{{ECAD_ENTITY_TYPE_COMPINST, "U12"}}));
  MSG m;
  ASSERT_TRUE(TakePosted(partner, WM_NYX_CROSSPROBE, m));
  auto* request = reinterpret_cast<CCrossProbeRequest*>(m.lParam);
  EXPECT_EQ(request->probeEntities, manager.GetProbeEntities());
  // Taking the message off the queue makes the test its receiver, so the test owes the Release
  // that TearDown would otherwise do.
  request->Release();
  EXPECT_EQ(viewInterface.resets, 1);

  selector.Clear(true, true);
  EXPECT_TRUE(manager.GetProbeEntities().empty());
  // The empty probe lets partners drop what the previous one made them show.
  ASSERT_TRUE(TakePosted(partner, WM_NYX_CROSSPROBE, m)) << "an empty selection is probed too";
  EXPECT_TRUE(reinterpret_cast<CCrossProbeRequest*>(m.lParam)->probeEntities.empty());
  reinterpret_cast<CCrossProbeRequest*>(m.lParam)->Release();
}

TEST_F(SelectorTest, EachHighlightEndsTheOneBefore) {
  // A selector without a manager still selects and highlights.
  CEcadSelector selector(access.get(), &owner, nullptr, &viewInterface);
  // The log is emptied first so that the counts below start from zero. The first highlight sends
  // one message, the second sends two (end the old, show the new), which makes 3, and the empty
  // one sends just the end, which makes 4.
  ctlbase::test::ClearMessageLog(control.GetHwnd());
  selector.AddEntity(Find(ECAD_ENTITY_TYPE_COMPINST, "U12"), false, false);
  EXPECT_TRUE(selector.ShowSelection());
  EXPECT_EQ(viewInterface.refreshes, 1);
  EXPECT_GE(selector.GetHighlightId(), 0);
  EXPECT_EQ(ctlbase::test::CountMessages(control.GetHwnd(), PAN_CTLM_SHOWENTITY), 1);
  selector.HighlightSelection();
  EXPECT_EQ(ctlbase::test::CountMessages(control.GetHwnd(), PAN_CTLM_SHOWENTITY), 3) << "the old one ended first";
  EXPECT_NE(selector.GetHighlightId(), -1);
  EXPECT_TRUE(messages.empty());

  // An empty selection ends the highlight and shows nothing new.
  selector.Select({});
  selector.HighlightSelection();
  EXPECT_EQ(selector.GetHighlightId(), -1);
  EXPECT_EQ(ctlbase::test::CountMessages(control.GetHwnd(), PAN_CTLM_SHOWENTITY), 4);
}

// The page's 100 units span 1000 pixels, so one unit is 10 pixels: U12 at 0.5 units is 5 pixels
// wide and R7 at 1 unit is 10.
TEST_F(SelectorTest, ASmallEntityGetsFourShrinkingFramesAndALargerOneNone) {
  // Five by five and ten by ten pixels on the 1000 x 800 window.
  Load("tiny.json", R"({ "kind": "vector", "ecad": { "type": "board", "pages": [ { "width": 100, "height": 80,
      "components": [ { "refdes": "U12", "at": [50, 40], "size": [0.5, 0.5] },
                      { "refdes": "R7", "at": [20, 20], "size": [1, 1] } ] } ] } })");
  ShowWhole();
  // Each run gets its own selector, so the timer steps start afresh, and returns the margin and
  // whether a watched pixel changed for every tick.
  auto run = [&](const char* name) {
    CEcadSelector selector(access.get(), &owner, nullptr, nullptr);
    selector.AddEntity(Find(ECAD_ENTITY_TYPE_COMPINST, name), false, false);
    selector.HighlightSelection();
    std::vector<int> margins;
    std::vector<bool> framed;
    HDC dc = ::GetDC(control.GetHwnd());
    // The frame's left edge passes 24 pixels left of the entity's corner.
    tagPAN_Point corner{name[0] == 'U' ? 49.75 : 19.5, name[0] == 'U' ? 39.75 : 19.5, 0};
    // The corner is the centre less half the size: 50 - 0.25 = 49.75 for U12 and 20 - 0.5 = 19.5
    // for R7. The call turns it into pixels in place.
    access->WorldToClient(corner);
    // Four margins take two ticks apiece, one to draw and one to erase, and a ninth tick ends the
    // run.
    for (int tick = 0; tick < 9; ++tick) {
      // The pixel is read before and after the tick on the path of the widest frame. Drawing and
      // erasing both count as a change, so framed means "this tick touched it", not "a frame is
      // visible".
      COLORREF before = ::GetPixel(dc, int(corner.x) - 24, int(corner.y) - 2);
      selector.OnHighlightTimer();
      margins.push_back(selector.GetFrameMargin());
      framed.push_back(::GetPixel(dc, int(corner.x) - 24, int(corner.y) - 2) != before);
    }
    ::ReleaseDC(control.GetHwnd(), dc);
    EXPECT_EQ(selector.GetTimerStep(), 0) << "the ninth tick stops";
    return std::make_pair(margins, framed);
  };
  auto [margins, framed] = run("U12");
  // The margin shrinks by 6 after each drawn and erased pair, and 0 marks the end.
  EXPECT_EQ(margins, (std::vector<int>{24, 24, 18, 18, 12, 12, 6, 6, 0}));
  EXPECT_TRUE(framed[0]) << "the 24-pixel frame is drawn";
  EXPECT_TRUE(framed[1]) << "and erased on the next tick";
  auto [margins10, framed10] = run("R7");
  for (size_t i = 0; i < framed10.size(); ++i) EXPECT_FALSE(framed10[i]) << "tick " << i;
}

// The pin has no size to fit a view to, so zooming centres on its position and falls back to a
// fixed size.
TEST_F(SelectorTest, APointEntityZoomsToATwoUnitWindow) {
  Load("schematic.json", ecadtest::kSchematic);
  CEcadSelector selector(access.get(), &owner, nullptr, nullptr);
  CVecEntityList pins;
  // A pin's cross-probe name joins the component and the pin with a colon.
  access->ListEntitiesByAttribute(pins, ECAD_ATTRIB_CROSSPROBENAME, "R7:1", false);
  ASSERT_EQ(pins.size(), 1u);
  selector.AddEntity(pins.front(), false, false);
  EXPECT_TRUE(selector.ZoomToSelection(false));
  tagPAN_Rect shown{};
  access->GetViewExtents(shown);
  EXPECT_NEAR((shown.min.x + shown.max.x) / 2, 57, 1e-6);
  EXPECT_NEAR((shown.min.y + shown.max.y) / 2, 40, 1e-6);
  // The shorter side is compared, as the view need not be square and its longer side may exceed 2.
  EXPECT_NEAR(std::min(shown.max.x - shown.min.x, shown.max.y - shown.min.y), 2, 1e-6);
  EXPECT_TRUE(messages.empty());

  // A selected net drawn on no page: zooming tells.
  Load("board.json", R"({ "kind": "vector", "ecad": { "type": "board", "pages": [ { "width": 10, "height": 10,
      "nets": [ { "name": "NC" } ] } ] } })");
  // A new selector serves the newly loaded document, so nothing selected in the schematic carries
  // over.
  CEcadSelector lonely(access.get(), &owner, nullptr, nullptr);
  lonely.AddEntity(Find(ECAD_ENTITY_TYPE_NET, "NC"), false, false);
  lonely.HighlightSelection();
  EXPECT_TRUE(messages.empty()) << "a net is abstract";
  lonely.ZoomToSelection(false);
  // Highlighting the undrawn net stayed silent, so this single message comes from the zoom.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Entity is invisible");
}

// Connectivity leads from an entity to its nets, so it is refused for a net. Selecting R7 replaces
// the net, and following its connectivity then replaces R7 with VCC.
TEST_F(SelectorTest, ConnectivityAndDescendAskForOneEntity) {
  CEcadSelector selector(access.get(), &owner, nullptr, nullptr);
  selector.AddEntity(Find(ECAD_ENTITY_TYPE_NET, "VCC"), false, false);
  EXPECT_FALSE(selector.CanShowNetConnectivity()) << "a net itself";
  selector.Select({Find(ECAD_ENTITY_TYPE_COMPINST, "R7")});
  EXPECT_TRUE(selector.CanShowNetConnectivity());
  EXPECT_EQ(selector.SelectNetConnectivity(false), 1);
  ASSERT_GE(selector.GetCount(), 1u);
  EXPECT_EQ(selector.GetSelection().front()->GetName(), "VCC");
  EXPECT_FALSE(selector.CanDescend());
  // The component links to no page, which shows as -1 here and as a refusal in CanDescend.
  EXPECT_EQ(selector.GetLinkedPage(), -1);
}

// ---- the navigation panel's column layouts --------------------------------------------

TEST_F(SelectorTest, SavedColumnsKeepTheirOrderWidthsAndHiddenOnesPerKindOfDocument) {
  CProfileUtils::WriteProfileInt("ECAD", "EDASAVECOLSETTINGS", 1);
  // The saved form is a title and a width, each closed by a semicolon. This entry names a column
  // the document does not have.
  CProfileUtils::WriteProfileStringA("ECAD", "EDAPCBCOLCOMPINST", "GONE;33;");
  CNavigationPanel panel(access.get());
  std::vector<EcadColumnDesc> columns;
  ASSERT_TRUE(panel.BuildColumns(TREE_COMPONENTS, columns));
  ASSERT_GE(columns.size(), 4u);
  EXPECT_EQ(columns.back().title, CNavigationPanel::kNameColumn);
  EXPECT_TRUE(columns.back().hidden);
  // The titles are copied now, while the vector still tells the original order, and identify the
  // columns from here on.
  const std::string a = columns[0].title, b = columns[1].title, c = columns[2].title;

  // The user moves B before A, widens A and hides C.
  for (auto& column : columns) {
    // The display position is in value, not in the place within the vector. Swapping the values 0
    // and 1 moves B before A while the elements stay put.
    if (column.title == b) column.value = 0;
    if (column.title == a) column.value = 1, column.width = 90;
    if (column.title == c) column.hidden = 1;
  }
  panel.SaveColumnSettings(TREE_COMPONENTS, columns);
  std::string shown = (LPCSTR)CProfileUtils::GetProfileStringA("ECAD", "EDAPCBCOLCOMPINST", "");
  std::string hidden = (LPCSTR)CProfileUtils::GetProfileStringA("ECAD", "EDAPCBCOLCOMPINSTHIDDEN", "");
  // A search from the back limited to position 0 tests for a prefix. B keeps its untouched width
  // of 60 and A has the new 90, so the text must start with B;60;A;90; with the real titles in
  // place of the letters.
  EXPECT_EQ(shown.rfind(b + ";60;" + a + ";90;", 0), 0u) << shown;
  EXPECT_EQ(shown.substr(shown.size() - 8), "GONE;33;") << "names this document lacks stay at the end";
  // Hidden columns are stored by title without a width. The name column is hidden from the start
  // and so is not recorded as the user's choice.
  EXPECT_EQ(hidden, c + ";");
  EXPECT_EQ(hidden.find(CNavigationPanel::kNameColumn), std::string::npos);
  // Boards and schematics use separate keys, so arranging a board's columns leaves a schematic's
  // alone.
  EXPECT_TRUE(CProfileUtils::GetProfileStringA("ECAD", "EDASCHCOLCOMPINST", "").IsEmpty()) << "a board's own keys";

  // Building again restores the layout.
  std::vector<EcadColumnDesc> again;
  ASSERT_TRUE(panel.BuildColumns(TREE_COMPONENTS, again));
  // Columns are looked up by title, since the rebuilt vector need not have the old order. An
  // unknown title gives a default entry.
  auto at = [&](const std::string& title) {
    for (const auto& column : again)
      if (column.title == title) return column;
    return EcadColumnDesc{};
  };
  EXPECT_EQ(at(b).value, 0);
  EXPECT_EQ(at(a).value, 1);
  EXPECT_EQ(at(a).width, 90);
  EXPECT_EQ(at(c).hidden, 1);
  EXPECT_GT(at(c).value, at(a).value) << "hidden columns come last";

  // Switched off: nothing is read or written.
  CProfileUtils::WriteProfileInt("ECAD", "EDASAVECOLSETTINGS", 0);
  std::vector<EcadColumnDesc> plain;
  panel.BuildColumns(TREE_COMPONENTS, plain);
  EXPECT_EQ(plain[0].title, a);
  EXPECT_EQ(plain[0].value, 0);
  EXPECT_FALSE(plain[2].hidden);
}

}  // namespace
