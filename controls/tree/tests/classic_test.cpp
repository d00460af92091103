// The classic container: the full bar and the side tab that stand in for each
// other, tabs added and removed, the sizing edge, and a picture of the panel.
#include <gdi/gdiextra.h>

#include "nyxdialog.h"
#include "tree_fixture.h"

namespace {

// Each test starts with a fresh frame and a 2D tree whose bars exist but are hidden. Bookmarks is
// added first and markups second, so the tests count on tab index 0 for bookmarks and 1 for
// markups.
struct ClassicTest : ::testing::Test {
  CHostFrame* frame = nullptr;
  Probe<CNyxTree>* tree = nullptr;
  CNyxDialog* full = nullptr;
  CSideTab* side = nullptr;

  // The bar pointers belong to the tree and are only borrowed here. If the closing assertion
  // fails, the test body is skipped, but TearDown still runs.
  void SetUp() override {
    NyxTest_ResetInput();
    frame = NewHostFrame();
    tree = new Probe<CNyxTree>(TREEMODE_2D);
    tree->SetBookmark(1);
    tree->CreateTree(frame);
    tree->AddTab(TREE_BOOKMARKS);
    tree->AddTab(TREE_MARKUPS);
    full = tree->GetFullBar();
    side = tree->GetSideTab();
    ASSERT_TRUE(full && side);
  }
  // The tree goes first, while the frame window that it was created in still exists.
  void TearDown() override {
    delete tree;
    frame->DestroyWindow();
    NyxTest_ResetInput();
  }
  // Where the bars are: 'F' full bar shown, 'S' side tab shown, '-' neither.
  char Shown() {
    // IsWindowVisible also asks about the parents, so a bar counts as shown only while its dock
    // bar and frame are visible too. If both bars are up, the expectation fails and the answer is
    // still 'F'.
    bool f = full->IsWindowVisible(), s = side->IsWindowVisible();
    EXPECT_FALSE(f && s);
    return f ? 'F' : s ? 'S' : '-';
  }
  // The point counts from the window's outer corner, not from its client area, because the button,
  // gripper and sizing edge rectangles are measured that way.
  CPoint ScreenOf(CWnd* w, CPoint windowPoint) {
    CRect r;
    w->GetWindowRect(&r);
    return CPoint(r.left + windowPoint.x, r.top + windowPoint.y);
  }
  // Sends the press with a given hit code, so no hit test takes place; tests that care about it
  // send WM_NCHITTEST themselves. Non-client messages carry screen coordinates, hence the
  // conversion.
  void NcClick(CWnd* w, UINT hit, CPoint windowPoint = CPoint(0, 0)) {
    CPoint p = ScreenOf(w, windowPoint);
    w->SendMessage(WM_NCLBUTTONDOWN, hit, MAKELPARAM(p.x, p.y));
  }
};

}  // namespace

TEST_F(ClassicTest, FullBarAndSideTabStandInForEachOther) {
  EXPECT_TRUE(tree->IsTreeCreated());
  EXPECT_EQ(Shown(), '-');
  EXPECT_EQ(tree->TreeStatus(), 0);
  tree->ShowDialogBar(true);
  EXPECT_EQ(Shown(), 'F');
  EXPECT_EQ(tree->TreeStatus(), 1);
  EXPECT_EQ(full->GetParent()->GetDlgCtrlID(), AFX_IDW_DOCKBAR_LEFT);

  tree->ChangeTreeView(TREE_MARKUPS, 1);
  EXPECT_EQ(tree->GetCurrentTab(), 1);
  // The collapse button shows the side tab on the same tab.
  NcClick(full, HTSYSMENU, full->GetCollapseButton().CenterPoint());
  EXPECT_EQ(Shown(), 'S');
  EXPECT_EQ(tree->GetCurrentTab(), 1);
  // A click on the side tab's selected item brings the full bar back on it.
  CMyTabCtrl& strip = side->GetSideDlg().GetTabStrip();
  CRect item;
  strip.GetItemRect(1, &item);
  // Over its selected item the strip answers HTCAPTION, so Windows reports a press there as a
  // non-client one. That is why this click goes through NcClick, while the click on the other item
  // further down is a plain WM_LBUTTONDOWN with client coordinates.
  EXPECT_EQ(strip.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(ScreenOf(&strip, item.CenterPoint()).x,
                                                          ScreenOf(&strip, item.CenterPoint()).y)),
            HTCAPTION);
  NcClick(&strip, HTCAPTION, item.CenterPoint());
  EXPECT_EQ(Shown(), 'F');
  EXPECT_EQ(full->GetPage().GetCurrentGrid(), tree->Grid(TREE_MARKUPS));
  // Choosing another side tab brings it back on that one.
  NcClick(full, HTSYSMENU, full->GetCollapseButton().CenterPoint());
  strip.GetItemRect(0, &item);
  strip.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(item.CenterPoint().x, item.CenterPoint().y));
  EXPECT_EQ(Shown(), 'F');
  EXPECT_EQ(full->GetPage().GetCurrentGrid(), tree->Grid(TREE_BOOKMARKS));
  // The side tab's close button always comes back on the first tab.
  tree->ChangeTreeView(TREE_MARKUPS, 1);
  // Markups was made current just before, so finding tab 0 afterwards is the work of the close
  // button and not a leftover.
  NcClick(full, HTSYSMENU, full->GetCollapseButton().CenterPoint());
  NcClick(side, HTSYSMENU);
  EXPECT_EQ(Shown(), 'F');
  EXPECT_EQ(tree->GetCurrentTab(), 0);
  // Showing again while the side tab is up brings the full bar back.
  NcClick(full, HTSYSMENU, full->GetCollapseButton().CenterPoint());
  tree->ShowDialogBar(true);
  EXPECT_EQ(Shown(), 'F');
  tree->ShowDialogBar(false);
  EXPECT_EQ(Shown(), '-');
}

TEST_F(ClassicTest, TabsRemovedAndAddedKeepTheirPlaces) {
  CTreeDlg& page = full->GetPage();
  // TREE_NONE matches no tab: of the two tabs one must still be there after the next removal, in
  // the page's strip and in the side tab's.
  tree->RemoveTab(TREE_NONE);
  tree->RemoveTab(TREE_BOOKMARKS);
  EXPECT_FALSE(tree->IsTabAdded(TREE_BOOKMARKS));
  EXPECT_EQ(page.GetTabStrip().GetItemCount(), 1);
  EXPECT_EQ(side->GetSideDlg().GetTabStrip().GetItemCount(), 1);
  EXPECT_EQ(page.GetTabIndex(TREE_MARKUPS), 0);
  EXPECT_EQ(page.GetCurrentGrid(), tree->Grid(TREE_MARKUPS));
  EXPECT_NE(tree->Grid(TREE_BOOKMARKS), nullptr);  // the emptied grid stays
  // The 1 means success, not a position. The tab is appended, so bookmarks comes back at index 1
  // and not at its former 0.
  EXPECT_EQ(tree->AddTab(TREE_BOOKMARKS), 1);
  EXPECT_EQ(page.GetTabIndex(TREE_BOOKMARKS), 1);
  EXPECT_EQ(page.GetTabStrip().GetItemText(1), CString("Bookmarks"));

  // DeleteTree ends the tree but not the object: AddTab answers 0 until CreateTree has run again.
  tree->DeleteTree();
  EXPECT_FALSE(tree->IsTreeCreated());
  EXPECT_TRUE(tree->IsTreeDestroyed());
  EXPECT_EQ(tree->AddTab(TREE_MARKUPS), 0);
  tree->CreateTree(frame);
  EXPECT_EQ(tree->AddTab(TREE_MARKUPS), 1);
  // Fetched again so that the fixture's pointers refer to the bars of the newly created tree.
  full = tree->GetFullBar();
  side = tree->GetSideTab();
}

TEST_F(ClassicTest, SizingEdgeResizesWithinLimits) {
  tree->ShowDialogBar(true);
  CRect bar;
  full->GetWindowRect(&bar);
  CRect edge = full->GetSizingEdge();
  // The edge is given in window coordinates and is a strip at the right: on a bar 200 pixels wide
  // it begins at 194.
  EXPECT_EQ(edge.left, bar.Width() - 6);
  CPoint onEdge = ScreenOf(full, edge.CenterPoint());
  EXPECT_EQ(full->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(onEdge.x, onEdge.y)), HTSIZE);
  CPoint onButton = ScreenOf(full, full->GetCollapseButton().CenterPoint());
  EXPECT_EQ(full->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(onButton.x, onButton.y)), HTSYSMENU);
  full->SendMessage(WM_SETCURSOR, (WPARAM)full->m_hWnd, MAKELPARAM(HTSIZE, WM_MOUSEMOVE));
  // LoadCursor returns a shared handle for a system cursor, so comparing handles is enough.
  EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_SIZEWE));

  struct Drag {
    int dx, width;
  };
  int start = bar.Width();
  // The second drag starts from the result of the first. With a start width of 200, the first
  // gives 250; the second would give 250 - 5000 = -4750 and stops at the lower limit of 30.
  for (Drag d : {Drag{50, start + 50}, {-5000, 30}}) {
    NcClick(full, HTSIZE, full->GetSizingEdge().CenterPoint());
    EXPECT_TRUE(full->IsTracking());
    CPoint p = ScreenOf(full, full->GetSizingEdge().CenterPoint());
    p.x += d.dx;
    // WM_MOUSEMOVE and WM_LBUTTONUP carry client coordinates, unlike the press. They may be
    // negative; -5000 still fits the signed 16 bits of each half of the lParam.
    full->ScreenToClient(&p);
    full->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
    full->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    EXPECT_FALSE(full->IsTracking());
    full->GetWindowRect(&bar);
    EXPECT_EQ(bar.Width(), d.width) << d.dx;
  }
}

TEST_F(ClassicTest, TheGripperDragsTheBarToAnotherSideOrOffTheFrame) {
  tree->ShowDialogBar(true);
  CRect client;
  frame->GetClientRect(&client);
  frame->ClientToScreen(&client);
  // The order of the cases matters, because each drag begins where the last one left the bar:
  // right, top, floating, then from floating back to the left. The end points are screen
  // coordinates, two pixels inside the client edge when docking is wanted.
  struct Case {
    CPoint end;
    int dockedAt;  // 0: floating
  } cases[] = {{CPoint(client.right - 2, client.CenterPoint().y), AFX_IDW_DOCKBAR_RIGHT},
               {CPoint(client.CenterPoint().x, client.top + 2), AFX_IDW_DOCKBAR_TOP},
               {client.CenterPoint(), 0},
               {CPoint(client.left + 2, client.CenterPoint().y), AFX_IDW_DOCKBAR_LEFT}};
  for (const Case& c : cases) {
    // The floating bar has no gripper of its own: its frame is dragged.
    CRect grip = full->GetGripper();
    CPoint from = full->IsFloating() ? ScreenOf(full, CPoint(5, 5)) : ScreenOf(full, grip.CenterPoint());
    // The move and the release are queued before the press, because the drag runs its own message
    // loop and returns only when the button is up. Posted afterwards, they would come too late to
    // end it.
    NyxTest_PostMouse(WM_MOUSEMOVE, c.end.x, c.end.y);
    NyxTest_PostMouse(WM_LBUTTONUP, c.end.x, c.end.y);
    if (full->IsFloating()) full->m_pDockContext->StartDrag(from);
    else full->SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(from.x, from.y));
    EXPECT_EQ(full->IsFloating(), c.dockedAt == 0) << c.dockedAt;
    if (c.dockedAt) EXPECT_EQ(full->GetParent()->GetDlgCtrlID(), c.dockedAt);
    EXPECT_EQ(Shown(), 'F');
  }
}

TEST_F(ClassicTest, PictureOfThePanelShowsItsTabsAndRows) {
  tree->AddItem(TREE_BOOKMARKS, "Cover", -1, 0, 0, 1, nullptr, 1, 1.0);
  tree->AddItem(TREE_BOOKMARKS, "Chapter 1", -1, 0, 0, 2, nullptr, 1, 1.0);
  tree->AddItem(TREE_BOOKMARKS, "Section 1.1", -1, 1, 0, 3, nullptr, 1, 1.0);
  tree->ShowDialogBar(true);
  tree->SetSel(TREE_BOOKMARKS, 1, 1);
  CSftTree* grid = tree->Grid(TREE_BOOKMARKS);
  tagTreeColors colors;
  grid->GetCtlColors(&colors);
  // A fixed colour makes the expected pixel independent of the system's colour scheme.
  colors.colSelBackground = RGB(0, 96, 192);
  grid->SetCtlColors(&colors);
  ASSERT_TRUE(GdiRenderWindowToPng(frame->m_hWnd, "panel_classic.png"));

  HBITMAP pic = GdiRenderWindow(frame->m_hWnd);
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, pic);
  // The bitmap covers the whole frame window, borders included, so a pixel is found by its
  // distance from the window's corner and not from the client area's.
  auto at = [&](CWnd* w, CPoint client) {
    CRect f, c(client, CSize(0, 0));
    frame->GetWindowRect(&f);
    w->ClientToScreen(&c);
    return ::GetPixel(dc, c.left - f.left, c.top - f.top);
  };
  CRect row;
  grid->GetDisplayCellRect(1, 0, TRUE, &row);
  EXPECT_EQ(at(grid, CPoint(row.left + 3, row.top + 2)), RGB(0, 96, 192));  // the selected row
  CRect tab;
  full->GetPage().GetTabStrip().GetItemRect(0, &tab);
  EXPECT_EQ(at(&full->GetPage().GetTabStrip(), tab.TopLeft() + CSize(3, 3)), ::GetSysColor(COLOR_WINDOW));  // the tab shown
  // The markups tab carries its picture, a red pen stroke, with its
  // background masked.
  full->GetPage().GetTabStrip().GetItemRect(1, &tab);
  // Both counters look for exact colours. Pure magenta marks transparent pixels in the pictures,
  // so a single one in the tab means that the mask was not applied.
  int stroke = 0, unmasked = 0;
  for (int y = tab.top; y < tab.bottom; ++y)
    for (int x = tab.left; x < tab.right; ++x) {
      COLORREF c = at(&full->GetPage().GetTabStrip(), CPoint(x, y));
      stroke += c == RGB(200, 0, 0);
      unmasked += c == RGB(255, 0, 255);
    }
  EXPECT_GT(stroke, 5);
  EXPECT_EQ(unmasked, 0);
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ::DeleteObject(pic);
}
