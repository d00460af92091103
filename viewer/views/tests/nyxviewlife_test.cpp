// The main view's life cycle on a live engine control: activation, the tree
// panel's state on destruction and the view-state proxy's node removal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <ctlbase/ctltest.h>
#include <gdi/gdiextra.h>
#include <treecontainers.h>
#include <wingdi.h>

#include "DOLVControl.h"
#include "NyxView.h"
#include "NyxViewHooks.h"
#include "NyxViewStateProxy.h"

using namespace ctlbase;
namespace fs = std::filesystem;

namespace {

// Answers the view from public fields, so a test changes the document's mode by assigning to them
// between two calls. The control is borrowed from the fixture, which creates and destroys it.
class CLifeDoc : public CDocument, public INyxViewDocument {
 public:
  CDOLVControl* control = nullptr;
  int type = 1;
  HWND markup = nullptr;
  std::vector<std::pair<int, std::string>> actions;
  void CreateViewControl(CWnd*, const RECT&) override {}
  CDOLVControl* GetViewControl() const override { return control; }
  void CreateOverlays(CNyxView*) override {}
  BOOL OnFileLoaded(LPCSTR, CNyxView*) override { return TRUE; }
  void SetInPlaceUpdate(BOOL) override {}
  int GetDocType() const override { return type; }
  void SetDocType(int kind) override { type = kind; }
  CMarkupControl* GetMarkupControl() const override { return nullptr; }
  void ForgetMarkupControl() override {}
  CString GetFilePath() const override { return "life.json"; }
  HWND GetMarkupWindow() const override { return markup; }
  // Keeps the action as a std::string, so the record doesn't depend on the caller's buffer; a null
  // action is not allowed here.
  void NotifyDmsAction(int item, LPCSTR action) override { actions.emplace_back(item, action); }
};

// The program's hooks, counting the view's refreshes.
class CLifeHooks : public INyxViewHooks {
 public:
  int statusRefreshes = 0;
  std::vector<HWND> markupRefreshes;
  void RefreshStatusBar(CNyxView*) override { ++statusRefreshes; }
  void RefreshMarkupToolbar(CNyxView*, HWND control) override { markupRefreshes.push_back(control); }
  // One OLE item of the document, in place active in a window of its own.
  int item = 0;
  // Null stands for no item in place active; a test sets a real window to have the view pass the
  // focus on.
  HWND itemWindow = nullptr;
  std::vector<RECT> drawn;
  // Returns the address of a member, so a test can recognise the very pointer the view stored as
  // its selected item.
  void* DrawFirstOleItem(CNyxView*, CDC*, const RECT& rect) override {
    drawn.push_back(rect);
    return &item;
  }
  HWND GetInPlaceActiveItemWindow(CNyxView*) override { return itemWindow; }
};

// Makes the handlers public, so the tests can call them directly with chosen arguments instead of
// sending window messages.
class CLifeView : public CNyxView {
 public:
  using CNyxView::OnActivateView;
  using CNyxView::OnDraw;
  using CNyxView::OnSetFocus;
};

class LifeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    profile = (fs::current_path() / "life.ini").string();
    // Empties the profile, so no setting stored by an earlier run reaches this test.
    std::ofstream(profile) << "";
    app.m_pszProfileName = strdup(profile.c_str());
    LoadDOLVControls("nyxtest.ini");
    ASSERT_TRUE(frame.Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300)));
    app.m_pMainWnd = &frame;
    NyxSetViewHooks(&hooks);
    ASSERT_TRUE(control.Create(RECT{0, 0, 200, 200}, &frame, 1));
    doc.control = &control;
    // Both views share one document and get no window of their own; tests that need the view's
    // window create a further view on the heap.
    view.m_pDocument = &doc;
    other.m_pDocument = &doc;
  }
  void TearDown() override {
    // The hooks object is a member of the fixture and dies with it, so the global registration is
    // withdrawn first.
    NyxSetViewHooks(nullptr);
    view.m_pDocument = other.m_pDocument = nullptr;
    control.DestroyWindow();
    // Cleared before the frame goes: DestroyWindow deletes the frame object, and the application
    // would be left with a dangling pointer.
    app.m_pMainWnd = nullptr;
    frame.DestroyWindow();
    FreeDOLVControls();
  }

  std::string profile;
  CWinApp app{"LifeApp"};
  CMDIFrameWnd& frame = *new CMDIFrameWnd;  // a frame deletes itself with its window
  CLifeHooks hooks;
  CDOLVControl control;
  // Declared before the views because members are destroyed in reverse order, so the document
  // outlives them.
  CLifeDoc doc;
  CLifeView view, other;
};

TEST_F(LifeTest, ActivatingTheSameViewTwiceRefreshesTheStatusBarOnce) {
  view.OnActivateView(TRUE, &view, nullptr);
  // The second call finds this view already recorded as the last active one, so the count stays at
  // 1, while the document is notified again.
  view.OnActivateView(TRUE, &view, nullptr);
  EXPECT_EQ(hooks.statusRefreshes, 1);
  EXPECT_EQ(CNyxView::GetLastActiveView(), &view);
  EXPECT_TRUE(hooks.markupRefreshes.empty()) << "not in markup mode";
  // Every activation tells the document-management library.
  ASSERT_EQ(doc.actions.size(), 2u);
  EXPECT_EQ(doc.actions[0], std::make_pair(11, std::string("WINDOW_ACTIVATED")));

  view.OnActivateView(FALSE, &other, &view);
  // The call says TRUE but names the other view as the one activated, so the receiver must compare
  // that argument with itself before it refreshes.
  other.OnActivateView(TRUE, &view, nullptr);
  EXPECT_EQ(hooks.statusRefreshes, 1) << "only the activated view refreshes";

  // Markup mode with a markup control: the markup toolbar follows it.
  doc.type = 3;
  doc.markup = frame.GetSafeHwnd();
  // The two calls change the active view twice, which takes the status count from 1 to 3 and adds
  // two markup refreshes.
  other.OnActivateView(TRUE, &other, &view);
  view.OnActivateView(TRUE, &view, &other);
  EXPECT_EQ(hooks.statusRefreshes, 3);
  EXPECT_EQ(hooks.markupRefreshes, std::vector<HWND>(2, frame.GetSafeHwnd()));

  // Without the main frame as main window nothing is refreshed.
  app.m_pMainWnd = nullptr;
  // This is again a change of active view, so the missing main window is what keeps the count at
  // 3.
  other.OnActivateView(TRUE, &other, &view);
  EXPECT_EQ(hooks.statusRefreshes, 3);
  app.m_pMainWnd = &frame;
}

TEST_F(LifeTest, TheDocumentsOleItemIsDrawnOverTheViewportAndTakesTheFocusWhenActive) {
  CDC dc;
  // The memory DC gets an anisotropic mapping mode before its extents are set, because GDI ignores
  // SetViewportExtEx in the default MM_TEXT mode.
  ASSERT_TRUE(dc.Attach(::CreateCompatibleDC(nullptr)));
  ::SetMapMode(dc.GetSafeHdc(), MM_ANISOTROPIC);
  ::SetViewportOrgEx(dc.GetSafeHdc(), 10, 20, nullptr);
  ::SetViewportExtEx(dc.GetSafeHdc(), 100, 50, nullptr);
  view.OnDraw(&dc);
  ASSERT_EQ(hooks.drawn.size(), 1u);
  // The rectangle is the viewport's origin plus its extents: 10 + 100 = 110 on the right and 20 +
  // 50 = 70 at the bottom.
  RECT want{10, 20, 110, 70};
  EXPECT_TRUE(::EqualRect(&hooks.drawn[0], &want));
  EXPECT_EQ(view.m_pSelectedOleItem, &hooks.item);

  auto* shown = new CLifeView;  // deleted with its window
  shown->m_pDocument = &doc;
  ASSERT_TRUE(shown->Create(nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &frame, 3, nullptr));
  CWnd item;
  ASSERT_TRUE(
      item.CreateEx(0, AFX_WND_CLASS, "item", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, shown->GetSafeHwnd(), nullptr));
  shown->SetFocus();
  EXPECT_EQ(::GetFocus(), shown->GetSafeHwnd()) << "no item in place active";
  hooks.itemWindow = item.GetSafeHwnd();
  // The focus has to leave the view first. Setting it on the window that already has it sends no
  // WM_SETFOCUS, and the view's handler would not run.
  frame.SetFocus();
  shown->SetFocus();
  EXPECT_EQ(::GetFocus(), item.GetSafeHwnd());
  item.DestroyWindow();
  shown->DestroyWindow();
}

TEST_F(LifeTest, ADestroyedViewKeepsItsTreePanelsVisibilityInTheProfile) {
  struct Case {
    int type;
    bool shown;
    int stored;
  } cases[] = {{1, false, 0}, {1, true, 1}, {6, false, 0}, {6, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " shown " << c.shown);
    // Seeds a value that is neither 0 nor 1, so a view that stored nothing on destruction would be
    // noticed.
    app.WriteProfileInt("Options", "SHOWTREE", 7);
    doc.type = c.type;
    auto* tree = new CNyxTree(c.type == 6 ? TREEMODE_3D : TREEMODE_2D);
    tree->CreateTree(&frame);
    tree->AddTab(TREE_BOOKMARKS);
    tree->ShowDialogBar(c.shown);
    auto* shown = new CLifeView;
    shown->m_pDocument = &doc;
    ASSERT_TRUE(shown->Create(nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &frame, 2, nullptr));
    shown->SetViewTreePanel(tree);
    shown->DestroyWindow();  // the view deletes itself after its window
    EXPECT_EQ((int)app.GetProfileInt("Options", "SHOWTREE", -1), c.stored);
  }
}

TEST_F(LifeTest, RemovedNodesLeaveTheCurrentPageAfterTheSelectionIsCleared) {
  // Three squares: red (entity 1), green (2), blue (3).
  std::ofstream("life.json") << R"({"pages": [{"width": 100, "height": 100, "entities": [
      {"type": "polygon", "fill": "#FF0000", "points": [[0, 0], [30, 0], [30, 30], [0, 30]]},
      {"type": "polygon", "fill": "#00FF00", "points": [[35, 0], [65, 0], [65, 30], [35, 30]]},
      {"type": "polygon", "fill": "#0000FF", "points": [[70, 0], [100, 0], [100, 30], [70, 30]]}]}]})";
  control.SetFile("life.json");
  // Renders the engine window and samples the centre of each square, such as x = 50 for the one
  // from 35 to 65. WorldToClient converts in place, so the points are set up afresh on every call.
  auto colours = [&] {
    HBITMAP bmp = GdiRenderWindow(control.GetHwnd());
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    tagPAN_Point points[3] = {{15, 15, 0}, {50, 15, 0}, {85, 15, 0}};
    std::vector<COLORREF> got;
    for (auto& p : points) {
      control.WorldToClient(p);
      got.push_back(GetPixel(dc, (int)p.x, (int)p.y));
    }
    // The bitmap must be out of the DC before it is deleted, since GDI does not delete a bitmap
    // that is still selected.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bmp);
    return got;
  };
  // Shows that the three squares are visible to begin with; without this the inequality checks
  // after the removal would prove little.
  ASSERT_EQ(colours(), (std::vector<COLORREF>{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)}));

  IPanViewStateProxy* proxy = view.GetViewStateProxy();
  // Drops what loading and rendering logged, so the messages read below come from the removal.
  test::ClearMessageLog(control.GetHwnd());
  // The first number of each pair is the entity, here red and blue. One clearing of the selection
  // is expected, then one SHOWENTITY per node.
  proxy->RemoveNodes({{1, 0}, {3, 0}});
  std::vector<UINT> sent;
  for (const auto& e : test::MessageLog(control.GetHwnd()))
    if (e.msg == PAN_CTLM_CLEARSELS || e.msg == PAN_CTLM_SHOWENTITY) sent.push_back(e.msg);
  EXPECT_EQ(sent, (std::vector<UINT>{PAN_CTLM_CLEARSELS, PAN_CTLM_SHOWENTITY, PAN_CTLM_SHOWENTITY}));
  std::vector<COLORREF> after = colours();
  // Compares for inequality because the test does not fix the background colour that shows where a
  // square was.
  EXPECT_NE(after[0], RGB(255, 0, 0));
  EXPECT_EQ(after[1], RGB(0, 255, 0));
  EXPECT_NE(after[2], RGB(0, 0, 255));

  // A proxy whose view is gone sends nothing.
  CNyxViewStateProxy* own = view.GetStateProxy();
  own->Detach();
  test::ClearMessageLog(control.GetHwnd());
  proxy->RemoveNodes({{2, 0}});
  EXPECT_TRUE(test::MessageLog(control.GetHwnd()).empty());
}

// The proxy's page change leaves the page the view shows as it is, and asks
// the engine to reload a page only when told to.
TEST_F(LifeTest, TheProxysPageChangeSkipsTheShownPageAndReloadsOnlyWhenAsked) {
  std::ofstream("pages.json") << R"({"pages": [{"width": 100, "height": 100}, {"width": 100, "height": 100}]})";
  control.SetFile("pages.json");
  view.RefreshFileInfo();
  IPanViewStateProxy* proxy = view.GetViewStateProxy();
  // Returns the LPARAM of the page requests logged since the last call and clears the log, so one
  // step's requests don't count towards the next.
  auto pageRequests = [&] {
    std::vector<LPARAM> reloads;
    for (const auto& e : test::MessageLog(control.GetHwnd()))
      if (e.msg == PAN_CTLM_SETPAGE) reloads.push_back(e.l);
    test::ClearMessageLog(control.GetHwnd());
    return reloads;
  };
  test::ClearMessageLog(control.GetHwnd());
  // Asks for a reload as well, to show that the check for the page already shown comes before the
  // reload flag.
  proxy->SetPage(1, TRUE);
  EXPECT_TRUE(pageRequests().empty()) << "page 1 is shown already";
  proxy->SetPage(2, FALSE);
  // The reload flag travels in LPARAM: FALSE gives one request with 0, and the TRUE below gives
  // one with 1.
  EXPECT_EQ(pageRequests(), std::vector<LPARAM>{0});
  EXPECT_EQ(control.GetPage(), 2u);
  proxy->SetPage(1, TRUE);
  EXPECT_EQ(pageRequests(), std::vector<LPARAM>{1});
}

}  // namespace
