// The docking container: panes docked where the profile says, tab positions
// saved to and restored from [TreeTabPositions], a host driving the panel
// through the interface, and a picture of the panel.
#include <gdi/gdiextra.h>
#include <profileutils.h>

#include "bcgnyxdialog2.h"
#include "compoundtree.h"
#include "tree_fixture.h"

namespace {

// Lets the tests name a pane by its tab id. The pane is looked up on each call, so no pane pointer
// has to be kept across a Remake, which destroys the panes.
class DockingProbe : public Probe<CBcgNyxTree2> {
 public:
  using Probe<CBcgNyxTree2>::Probe;
  // Gives a CBRS_ALIGN_ value for a docked pane and -1 for a floating one.
  int Position(TREEID id) { return PanePosition(GetPane(id)); }
  int Undock(TREEID id) { return UnDockBar(GetPane(id)); }
  void DockAt(TREEID id, int alignment) { DockTabToPosition(GetPane(id), alignment); }
  // Null for a pane that is docked on its own, outside any tab group.
  CBCGPTabbedControlBar* Group(TREEID id) { return GetPane(id)->GetParentTabbedBar(); }
  int Active(TREEID id) { return GetActiveTabID(GetPane(id)); }
  CRect Dimensions(TREEID id) { return GetTreeDimensions(GetPane(id)); }
};

// The default text tells a key that was never written from one that was saved empty, such as the
// "Dim" key of a side without panes.
CString Profile(const char* key) { return CProfileUtils::GetProfileStringA("TreeTabPositions", key, "<none>"); }

struct DockingTest : ::testing::Test {
  CDockingHostFrame* frame = nullptr;
  DockingProbe* tree = nullptr;

  // Clears the whole section, so that positions saved by one test cannot steer the next. Frame and
  // tree are left to the test, which picks mode and tabs through Make.
  void SetUp() override {
    NyxTest_ResetInput();
    CProfileUtils::WriteProfileStringA("TreeTabPositions", nullptr, nullptr);
  }
  void TearDown() override {
    delete tree;
    if (frame) frame->DestroyWindow();
    NyxTest_ResetInput();
  }
  // The order of the tabs matters: panes on the same side join one group in this order, and the
  // last to join is the active one. Docking is enabled on the frame before the tree is created in
  // it.
  void Make(TREEMODE mode, std::initializer_list<TREEID> tabs) {
    frame = NewHostFrame<CDockingHostFrame>();
    frame->EnableDocking(CBRS_ALIGN_ANY);
    tree = new DockingProbe(mode);
    tree->SetBookmark(1);
    tree->CreateTree(frame);
    for (TREEID id : tabs) EXPECT_EQ(tree->AddTab(id), 1);
  }
  // Stands for closing and starting the program again: frame and panel are new, but the profile
  // section is kept, since only SetUp clears it.
  void Remake(TREEMODE mode, std::initializer_list<TREEID> tabs) {
    delete tree;
    tree = nullptr;
    frame->DestroyWindow();
    Make(mode, tabs);
  }
};

const std::initializer_list<TREEID> k3DTabs = {TREE_MODELS, TREE_VIEWS, TREE_BOOKMARKS, TREE_MARKUPS};

}  // namespace

TEST_F(DockingTest, EmptyProfileDocksMarkupsAtTheBottomAndTheRestLeftInOneGroup) {
  Make(TREEMODE_3D, k3DTabs);
  // Adding a tab a second time is refused with 0, and the group below still counts three tabs.
  EXPECT_EQ(tree->AddTab(TREE_MODELS), 0);
  struct Case {
    TREEID id;
    int position;
    bool grouped;
  };
  for (Case c : {Case{TREE_MODELS, CBRS_ALIGN_LEFT, true}, {TREE_VIEWS, CBRS_ALIGN_LEFT, true},
                 {TREE_BOOKMARKS, CBRS_ALIGN_LEFT, true}, {TREE_MARKUPS, CBRS_ALIGN_BOTTOM, false}}) {
    EXPECT_EQ(tree->Position(c.id), c.position) << c.id;
    EXPECT_EQ(tree->Group(c.id) != nullptr, c.grouped) << c.id;
    EXPECT_TRUE(tree->IsTabVisible(c.id)) << c.id;
  }
  EXPECT_EQ(tree->Group(TREE_MODELS), tree->Group(TREE_BOOKMARKS));
  EXPECT_EQ(tree->Group(TREE_MODELS)->GetUnderlinedWindow()->GetTabsNum(), 3);
  EXPECT_EQ(tree->Active(TREE_MODELS), TREE_BOOKMARKS);  // the last one joined active
  EXPECT_TRUE(tree->IsTabAdded(TREE_VIEWS));
  EXPECT_FALSE(tree->IsTabAdded(TREE_NETS));
  CString caption;
  tree->GetPane(TREE_MARKUPS)->GetWindowText(caption);
  EXPECT_EQ(caption, CString("Markups"));
}

TEST_F(DockingTest, SavedPositionsComeBackWithActiveTabsAndSizes) {
  Make(TREEMODE_3D, k3DTabs);
  // The user moves the views to the right, widens the left group and picks the models.
  ASSERT_EQ(tree->Undock(TREE_VIEWS), 1);
  tree->DockAt(TREE_VIEWS, CBRS_ALIGN_RIGHT);
  // Looked up after the views have left, when the group holds models and bookmarks.
  CBCGPTabbedControlBar* left = tree->Group(TREE_MODELS);
  CRect r;
  left->GetWindowRect(&r);
  // MoveWindow wants coordinates of the parent, GetWindowRect gives screen ones. Only the width
  // changes.
  frame->ScreenToClient(&r);
  left->MoveWindow(r.left, r.top, 250, r.Height());
  // The layout has to settle before the dimensions are read, as they are compared with the saved
  // text.
  frame->RecalcLayout();
  tree->SetTabSelected(TREE_MODELS);
  ASSERT_EQ(tree->Active(TREE_MODELS), TREE_MODELS);
  CRect leftRect = tree->Dimensions(TREE_MODELS);
  ASSERT_EQ(leftRect.Width(), 250);

  EXPECT_EQ(tree->SaveTabPositions(TREE_ALL), 1);
  CString dim;
  // The saved order is left, right, top, bottom, not that of a CRect: a group from (0, 20) to
  // (250, 400) is stored as "0,250,20,400".
  dim.Format("%d,%d,%d,%d", (int)leftRect.left, (int)leftRect.right, (int)leftRect.top, (int)leftRect.bottom);
  struct Key {
    const char* key;
    CString value;
  };
  // "Tab" plus a tab id holds the side as a decimal CBRS_ALIGN_ value: 4096 left, 8192 top, 16384
  // right, 32768 bottom. "Act" plus a side holds the id of its active tab, so "Act16384" is 2 for
  // the views. The top has no panes and gets -1 and an empty "Dim". Tab 5 was not added, so it has
  // no key.
  for (const Key& k : {Key{"Tab1", "4096"}, {"Tab2", "16384"}, {"Tab3", "4096"}, {"Tab4", "32768"},
                       {"Act4096", "1"}, {"Act8192", "-1"}, {"Act16384", "2"}, {"Act32768", "4"},
                       {"Dim4096", dim}, {"Dim8192", ""}, {"Tab5", "<none>"}})
    EXPECT_EQ(Profile(k.key), k.value) << k.key;

  // A new panel from the same profile.
  Remake(TREEMODE_3D, k3DTabs);
  // TREE_NONE names no preferred tab, which leaves the choice of the front tab to the saved "Act"
  // keys.
  EXPECT_EQ(tree->RestoreTabPositions(TREE_NONE), 1);
  EXPECT_EQ(tree->Position(TREE_VIEWS), CBRS_ALIGN_RIGHT);
  EXPECT_EQ(tree->Group(TREE_VIEWS), nullptr);
  EXPECT_EQ(tree->Position(TREE_BOOKMARKS), CBRS_ALIGN_LEFT);
  EXPECT_EQ(tree->Position(TREE_MARKUPS), CBRS_ALIGN_BOTTOM);
  // Bookmarks joined the group last and would be in front by default, so models in front comes
  // from the profile.
  EXPECT_EQ(tree->Active(TREE_MODELS), TREE_MODELS);
  EXPECT_EQ(tree->Dimensions(TREE_MODELS).Width(), 250);
}

TEST_F(DockingTest, SingleSavesPreferredTabsAndFloatingPanes) {
  Make(TREEMODE_3D, k3DTabs);
  // Saving a single tab writes its own "Tab" key only; the state of the side, "Act" and "Dim", is
  // left alone.
  tree->SaveTabPositions(TREE_VIEWS);
  EXPECT_EQ(Profile("Tab2"), "4096");
  for (const char* key : {"Tab1", "Act4096", "Dim4096"}) EXPECT_EQ(Profile(key), "<none>") << key;

  // Without "Act" keys the preferred tab comes to the front.
  tree->SetTabSelected(TREE_VIEWS);
  tree->RestoreTabPositions(TREE_MODELS);
  EXPECT_EQ(tree->Active(TREE_MODELS), TREE_MODELS);
  tree->SetTabSelected(TREE_VIEWS);
  // With neither a preferred tab nor an "Act" key the front tab stays as it is, here the views
  // selected just before.
  tree->RestoreTabPositions(TREE_NONE);
  EXPECT_EQ(tree->Active(TREE_MODELS), TREE_VIEWS);

  // A pane saved floating is written as 1 and comes back at its default side.
  CBcgNyxDialog2* markups = tree->GetPane(TREE_MARKUPS);
  ASSERT_TRUE(markups->FloatControlBar(CRect(100, 100, 300, 250)));
  EXPECT_EQ(tree->Position(TREE_MARKUPS), -1);
  tree->SaveTabPositions(TREE_ALL);
  EXPECT_EQ(Profile("Tab4"), "1");
  Remake(TREEMODE_3D, k3DTabs);
  // RestoreTabPositions is not called here: adding the tab already docks the pane, and since 1 is
  // not a side, it goes to its default, the bottom.
  EXPECT_EQ(tree->Position(TREE_MARKUPS), CBRS_ALIGN_BOTTOM);
}

TEST_F(DockingTest, PanesDraggedByTheirCaptionsAreSavedWhereTheUserLeftThem) {
  Make(TREEMODE_3D, k3DTabs);
  CBcgNyxDialog2* markups = tree->GetPane(TREE_MARKUPS);
  CRect page;
  markups->GetPage().GetWindowRect(&page);
  markups->ScreenToClient(&page);
  EXPECT_EQ(page.top, CBCGPDockingControlBar::kCaptionHeight);  // the page sits below the caption
  CRect client;
  frame->GetClientRect(&client);
  frame->ClientToScreen(&client);
  // Worked out anew on each call, because every drag moves the pane. The point lies halfway down
  // the caption, 20 pixels from its left end.
  auto caption = [&] {
    CPoint p(markups->GetCaptionRect().left + 20, CBCGPDockingControlBar::kCaptionHeight / 2);
    markups->ClientToScreen(&p);
    return p;
  };
  // The whole gesture is queued first and then pumped until the queue is empty, so the drag is
  // complete on return. All points are screen coordinates.
  auto drag = [](CPoint from, CPoint to) {
    NyxTest_PostMouse(WM_LBUTTONDOWN, from.x, from.y);
    NyxTest_PostMouse(WM_MOUSEMOVE, to.x, to.y);
    NyxTest_PostMouse(WM_LBUTTONUP, to.x, to.y);
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
  };
  // A point on the left group's tab strip, which runs along the bottom of its client area.
  // Dropping a pane there adds it to the group as a tab.
  auto onTabs = [&] {
    CBCGPTabbedControlBar* left = tree->Group(TREE_MODELS);
    CRect strip;
    left->GetClientRect(&strip);
    CPoint p(strip.right - 5, strip.bottom - CBCGPTabbedControlBar::kTabStripHeight / 2);
    left->ClientToScreen(&p);
    return p;
  };
  // The steps name their targets instead of holding points, since the place of the tab strip is
  // only known once the earlier drags have changed the layout.
  enum To { kRightEdge, kLeftTabs, kMiddle };
  struct Step {
    const char* what;
    To to;
    const char* saved;
  } steps[] = {{"to the right edge", kRightEdge, "16384"},
               {"onto the left group's tabs", kLeftTabs, "4096"},
               {"into the middle", kMiddle, "1"}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    drag(caption(), s.to == kRightEdge ? CPoint(client.right - 3, client.top + 30)
                    : s.to == kLeftTabs ? onTabs()
                                        : client.CenterPoint());
    // Saved after every step, as each save overwrites "Tab4": 16384 for the right edge, 4096 for
    // the left group, 1 for floating.
    tree->SaveTabPositions(TREE_ALL);
    EXPECT_EQ(Profile("Tab4"), s.saved);
  }
  EXPECT_EQ(tree->Position(TREE_MARKUPS), -1);
  // The tab group it joined came back from the profile.
  drag(caption(), onTabs());
  tree->SaveTabPositions(TREE_ALL);
  Remake(TREEMODE_3D, k3DTabs);
  tree->RestoreTabPositions(TREE_NONE);
  // By default markups docks alone at the bottom, so sharing the group of the models shows that
  // the saved position was used.
  EXPECT_EQ(tree->Group(TREE_MARKUPS), tree->Group(TREE_MODELS));
}

TEST_F(DockingTest, PanesLeaveGroupsAndThePanel) {
  Make(TREEMODE_2D, {TREE_BOOKMARKS, TREE_MARKUPS});
  // The only tab of a group leaves the group's place behind and joins the frame.
  tree->AddTab(TREE_COMPONENTS);
  // Components is taken out first, so that bookmarks is the only tab left when it is undocked in
  // turn.
  ASSERT_EQ(tree->Undock(TREE_COMPONENTS), 1);
  ASSERT_EQ(tree->Undock(TREE_BOOKMARKS), 1);
  CBcgNyxDialog2* bookmarks = tree->GetPane(TREE_BOOKMARKS);
  // Once undocked, the pane is a direct child of the frame and belongs to no group, until DockAt
  // gives it a side.
  EXPECT_EQ(bookmarks->GetParent(), frame);
  EXPECT_EQ(bookmarks->GetParentTabbedBar(), nullptr);
  tree->DockAt(TREE_BOOKMARKS, CBRS_ALIGN_TOP);
  EXPECT_EQ(tree->Position(TREE_BOOKMARKS), CBRS_ALIGN_TOP);

  tree->ShowDialogBar(false);
  EXPECT_FALSE(tree->IsDialogBarVisible());
  EXPECT_EQ(tree->TreeStatus(), 0);
  // Showing one tab is enough for the whole panel to count as visible again.
  tree->ShowTab(TREE_MARKUPS);
  EXPECT_TRUE(tree->IsTabVisible(TREE_MARKUPS));
  EXPECT_TRUE(tree->IsDialogBarVisible());
  tree->RemoveTab(TREE_MARKUPS);
  EXPECT_FALSE(tree->IsTabAdded(TREE_MARKUPS));
  // Here the grid goes away with its pane, whereas the classic container keeps the emptied grid.
  EXPECT_EQ(tree->Grid(TREE_MARKUPS), nullptr);
  tree->DeleteTree();
  EXPECT_TRUE(tree->IsTabAdded(TREE_BOOKMARKS));  // the panes stay
  // DeleteTree does not end this container as it does the classic one: panes and tabs remain and
  // the tree does not report itself destroyed.
  EXPECT_FALSE(tree->IsTreeDestroyed());
}

TEST_F(DockingTest, HostDrivesThePanelThroughTheInterface) {
  frame = NewHostFrame<CDockingHostFrame>();
  // The host's answers are in place before the panel exists, so they are ready whenever it asks
  // for them. The second components column is the hidden name column.
  frame->components = 1;
  frame->columns[TREE_COMPONENTS] = {{0, 60, "Ref"}, {1, 0, "DOLVName", 1}};
  frame->columns[TREE_COMPONENT_ASSOC] = {{0, 60, "Net"}};
  // Held as an INyxTree, so that the calls below go through the interface; the casts further down
  // only reach the panes for checking. The fixture's tree stays null, so the test deletes the
  // panel itself.
  INyxTree* panel = new CBcgNyxTree2(TREEMODE_2D);
  panel->SetBookmark(1);
  panel->CreateTree(frame);
  for (TREEID id : {TREE_BOOKMARKS, TREE_MARKUPS, TREE_COMPONENTS}) panel->AddTab(id);
  panel->RestoreTabPositions(TREE_BOOKMARKS);

  // The record travels with its row: the test does not delete it, and reads its target back later
  // through the lParam of the click's message.
  CRowData* chapter = new CRowData;
  chapter->SetTarget("page 3");
  panel->AddItem(TREE_BOOKMARKS, "Cover", -1, 0, 0, 11, nullptr, 1, 1.0);
  panel->AddItem(TREE_BOOKMARKS, "Chapter", -1, 0, 0, 12, chapter, 1, 1.0);
  panel->AddMrkEntItem(TREE_MARKUPS, "Page 1", nullptr, nullptr, nullptr, nullptr, -1, 0, 20, -1);
  panel->AddMrkEntItem(TREE_MARKUPS, "Cloud", "ann", "1/5/2009 9:00:00 AM", "1", "0", -1, 1, 21, 4);
  // One text per column: the second "R1" fills the hidden name column, which lookups by name rely
  // on.
  panel->AddEcadItem(TREE_COMPONENTS, {"R1", "R1"}, -1, 0, 31, 0);
  panel->AddEcadItem(TREE_COMPONENT_ASSOC, {"GND"}, -1, 0, 32, 0);

  struct Pick {
    TREEID id;
    int itemId, row;
  };
  // Item ids are the host's own numbers, rows count from zero within a grid: id 12 is the second
  // bookmark, hence row 1.
  for (Pick p : {Pick{TREE_BOOKMARKS, 12, 1}, {TREE_MARKUPS, 21, 1}, {TREE_COMPONENTS, 31, 0}}) {
    int row = panel->GetIndex_fromItemID(p.itemId, p.id);
    EXPECT_EQ(row, p.row) << p.itemId;
    panel->SetSel(p.id, row, 1);
    EXPECT_EQ(panel->GetSel(p.id, row), 1) << p.itemId;
  }
  EXPECT_EQ(panel->GetIndex_fromItemID(99, TREE_MARKUPS), -1);

  // A click arrives as a message sent to the frame, with its record.
  CSftTree* bookmarks = static_cast<CBcgNyxTree2*>(panel)->GetPane(TREE_BOOKMARKS)->GetPage().GetTreeCtrl(TREE_BOOKMARKS);
  // The selections made above may have left notes, and only those of the click should count.
  frame->notes.clear();
  MouseAt(bookmarks, WM_LBUTTONDOWN, CellPoint(bookmarks, 1, 0));
  MSG pending;
  // A sent message runs its handler at once and never enters the queue. An empty queue together
  // with a recorded note therefore shows that it was sent and not posted.
  EXPECT_FALSE(::PeekMessage(&pending, frame->m_hWnd, WM_NYX_TREE_CHECK, WM_NYX_TREE_ECAD, PM_NOREMOVE));
  const Note* execute = frame->Last(WM_NYX_TREE_EXECUTE);
  ASSERT_NE(execute, nullptr);
  EXPECT_EQ(reinterpret_cast<CRowData*>(execute->l)->GetTarget(), CString("page 3"));

  // A press in a pane closes the main window's popup menu.
  AfxGetApp()->m_pMainWnd = frame;
  static_cast<CBcgNyxTree2*>(panel)->GetPane(TREE_MARKUPS)->SendMessage(
      WM_PARENTNOTIFY, MAKEWPARAM(WM_LBUTTONDOWN, 0), MAKELPARAM(5, 5));
  // This message is posted, unlike the click's, so it is taken from the queue here.
  EXPECT_TRUE(::PeekMessage(&pending, frame->m_hWnd, WM_NYX_CLOSEPOPUPMENU, WM_NYX_CLOSEPOPUPMENU, PM_REMOVE));
  // The application object outlives the test, so it must not keep a pointer to a frame that
  // TearDown destroys.
  AfxGetApp()->m_pMainWnd = nullptr;
  delete panel;
  // The column layout reaches the host while the panel is being deleted, so the frame has to
  // outlive the panel.
  EXPECT_FALSE(frame->stored[TREE_COMPONENTS].empty());
}

TEST_F(DockingTest, PictureOfThePanelShowsItsTabsAndRows) {
  Make(TREEMODE_3D, k3DTabs);
  tree->AddItem(TREE_MODELS, "Assembly", -1, 0, 0, 1, nullptr, 1, 1.0);
  tree->AddItem(TREE_MODELS, "Housing", -1, 1, 0, 2, nullptr, 1, 0.5);
  tree->AddItem(TREE_MODELS, "Cover", -1, 1, 0, 3, nullptr, 0, 1.0);
  tree->AddPMIItem(TREE_MODELS, "Flatness 0.05", -1, 2, 0, 4, 5, 1, 1.0, false);
  tree->AddMrkEntItem(TREE_MARKUPS, "Page 1", nullptr, nullptr, nullptr, nullptr, -1, 0, 10, -1);
  tree->AddMrkEntItem(TREE_MARKUPS, "Cloud", "ann", "1/5/2009 9:00:00 AM", "1", "Red", -1, 1, 11, 4);
  tree->AddMrkEntItem(TREE_MARKUPS, "Arrow", "bob", "1/6/2009 2:30:00 PM", "2", "Red", -1, 1, 12, 1);
  // The profile is empty, so the preferred tab decides. Without it bookmarks, the last to join the
  // left group, would cover the models that are checked below.
  tree->RestoreTabPositions(TREE_MODELS);
  tree->SetSel(TREE_MODELS, 1, 1);
  // The user widens the model column.
  CSftTree* grid = tree->Grid(TREE_MODELS);
  // The drag runs along the header, at height 5: from 80 to 150 the column gains 70 pixels.
  MouseAt(grid, WM_LBUTTONDOWN, CPoint(80, 5));
  MouseAt(grid, WM_MOUSEMOVE, CPoint(150, 5));
  MouseAt(grid, WM_LBUTTONUP, CPoint(150, 5));
  ASSERT_TRUE(GdiRenderWindowToPng(frame->m_hWnd, "panel_docking.png"));

  HBITMAP pic = GdiRenderWindow(frame->m_hWnd);
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, pic);
  CRect f;
  frame->GetWindowRect(&f);
  // The point is passed by value, so converting it to the screen leaves the caller's unchanged.
  // Subtracting the frame's corner gives the place in the bitmap, which covers the whole window.
  auto pixel = [&](CWnd* w, CPoint client) {
    w->ClientToScreen(&client);
    return ::GetPixel(dc, client.x - f.left, client.y - f.top);
  };
  CBCGPTabbedControlBar* group = tree->Group(TREE_MODELS);
  CRect modelsTab = group->GetTabRect(0);
  EXPECT_EQ(pixel(group, modelsTab.TopLeft() + CSize(4, 4)), ::GetSysColor(COLOR_WINDOW));  // the active tab
  CSftTree* models = tree->Grid(TREE_MODELS);
  CRect row;
  ASSERT_TRUE(models->GetDisplayCellRect(1, 0, TRUE, &row));
  tagTreeColors colors;
  models->GetCtlColors(&colors);
  // GetPixel returns a plain RGB value, so the configured colour is resolved to one before the two
  // are compared.
  EXPECT_EQ(pixel(models, CPoint(row.left + 20, row.top + 1)), CSftTree::ResolveColor(colors.colSelBackground));
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ::DeleteObject(pic);
}
