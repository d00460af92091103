// The document window: the splitter with its collapsed preview pane, the
// tree panels' notifications passed to the active view, closing and
// minimising.
#include <MagnifyWnd.h>
#include <MarkupView.h>
#include <NyxChildFrm.h>
#include <NyxGuiFactory.h>
#include <NyxToolbars.h>
#include <NyxViewNav.h>
#include <NyxViewTools.h>
#include <ViewStateMngr.h>
#include <nyxtree.h>

#include "doc_fixture.h"

namespace {

using nyxtest::DocTest;

// Views that note the markup commands that reach them.
std::vector<UINT> g_commands;

// Not cleared by SetUp, unlike g_commands: a test that counts hides sets it to 0 first.
int g_floatingHidden = 0;

// Created by the document template through its runtime class, hence the DYNCREATE pair. MFC
// searches a derived class's message map before its base's, so the ids in the two ranges end in
// OnCommandSeen and CMarkupView's own handlers for them do not run.
class CProbeMarkupView : public CMarkupView {
  DECLARE_DYNCREATE(CProbeMarkupView)
 public:
  // Counts the call, then lets the base class do the real hiding, so the behaviour under test is
  // unchanged.
  void HideFloatingMarkupWindow() override {
    ++g_floatingHidden;
    CMarkupView::HideFloatingMarkupWindow();
  }

 protected:
  afx_msg void OnCommandSeen(UINT id) { g_commands.push_back(id); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CProbeMarkupView, CMarkupView)
BEGIN_MESSAGE_MAP(CProbeMarkupView, CMarkupView)
  ON_COMMAND_RANGE(32052, 32052, &CProbeMarkupView::OnCommandSeen)
  ON_COMMAND_RANGE(32124, 32127, &CProbeMarkupView::OnCommandSeen)
END_MESSAGE_MAP()

class CProbePlainView : public CNyxView {
  DECLARE_DYNCREATE(CProbePlainView)
 protected:
  // Takes the same ids as the markup probe. An empty g_commands therefore shows that the frame
  // sent nothing, not that this view ignored a command.
  afx_msg void OnCommandSeen(UINT id) { g_commands.push_back(id); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CProbePlainView, CNyxView)
BEGIN_MESSAGE_MAP(CProbePlainView, CNyxView)
  ON_COMMAND_RANGE(32052, 32052, &CProbePlainView::OnCommandSeen)
  ON_COMMAND_RANGE(32124, 32127, &CProbePlainView::OnCommandSeen)
END_MESSAGE_MAP()

class ChildFrameTest : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    g_commands.clear();
  }
  // Null when no document window is active or when the active one is of another class.
  CNyxMDIChildWnd* Child() const { return dynamic_cast<CNyxMDIChildWnd*>(Frame()->MDIGetActive()); }
  // A new document window whose view is of the class given.
  CNyxMDIChildWnd* OpenWith(CRuntimeClass* viewClass, BOOL visible = TRUE) {
    // The template is handed to the application's document manager, which deletes it; it must not
    // be deleted here. Each call registers one more template.
    auto* t = new CNyxDocTemplate(8, RUNTIME_CLASS(CNyxDoc), RUNTIME_CLASS(CNyxMDIChildWnd), viewClass, 8, TRUE);
    app->AddDocTemplate(t);
    // A null path makes a new, untitled document. With visible FALSE its frame window is created
    // but not shown, which changes the order of the panes.
    CDocument* doc = t->OpenDocumentFile(nullptr, visible);
    POSITION pos = doc ? doc->GetFirstViewPosition() : nullptr;
    CView* view = pos ? doc->GetNextView(pos) : nullptr;
    return view ? dynamic_cast<CNyxMDIChildWnd*>(view->GetParentFrame()) : nullptr;
  }
  // The pane's rectangle in the splitter's client coordinates, so that it can be compared with
  // column widths directly.
  static CRect PaneRect(CNyxSplitterWnd& split, int col) {
    CRect r;
    if (CWnd* pane = split.GetPane(0, col)) {
      pane->GetWindowRect(&r);
      split.ScreenToClient(&r);
    }
    return r;
  }
  // Plays a whole drag synchronously, in client coordinates and at a fixed height of 10. The
  // button-up carries no MK_LBUTTON because the button is no longer held by then.
  static void Drag(CWnd& w, int fromX, int toX) {
    w.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(fromX, 10));
    w.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(toX, 10));
    w.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(toX, 10));
  }
};

TEST_F(ChildFrameTest, ThePreviewColumnIsCollapsedAndCannotBeDraggedOpen) {
  CNyxMDIChildWnd* child = Child();
  ASSERT_NE(child, nullptr);
  child->MDIMaximize();
  CNyxSplitterWnd& split = child->GetSplitter();
  ASSERT_TRUE(split.GetPane(0, 0)->IsKindOf(RUNTIME_CLASS(CPreviewWnd)));
  EXPECT_EQ(split.GetPane(0, 1), child->GetActiveView());
  EXPECT_FALSE(split.IsSplitterActive());
  EXPECT_FALSE(split.AreBarsShown());
  EXPECT_EQ(split.m_cxSplitter, 0);
  EXPECT_EQ(split.m_cxSplitterGap, 1);
  CRect client;
  split.GetClientRect(&client);
  ASSERT_GT(client.Width(), 100);
  EXPECT_FALSE(split.GetPane(0, 0)->IsWindowVisible());
  EXPECT_EQ(PaneRect(split, 1), CRect(1, 0, client.right, client.bottom)) << "the view takes all but the gap";

  // The left edge of the window holds the bar of the collapsed column.
  Drag(split, 0, 200);
  // Starts at -1 so that the 0 expected below must have come from GetColumnInfo.
  int cur = -1, min = 0;
  split.GetColumnInfo(0, cur, min);
  EXPECT_EQ(cur, 0);
  EXPECT_EQ(PaneRect(split, 1), CRect(1, 0, client.right, client.bottom));

  // Opened, the column shows a bar of the framework's width that drags.
  split.SetColumnInfo(0, 120, 20);
  // SetColumnInfo just stores the widths; the panes move and the bar appears when the layout is
  // recalculated.
  split.RecalcLayout();
  EXPECT_TRUE(split.IsSplitterActive());
  EXPECT_TRUE(split.AreBarsShown());
  EXPECT_EQ(split.m_cxSplitter, 7);
  EXPECT_TRUE(split.GetPane(0, 0)->IsWindowVisible());
  EXPECT_EQ(PaneRect(split, 1).left, 120 + split.m_cxSplitterGap);
  // The column covers x 0 to 119, so 121 lands on the bar. Dropped at 60, the column becomes 60
  // wide: its edge goes to the drop point, not to 120 less the 61 dragged. 60 is also above the
  // minimum of 20 set above; MFC collapses a column dragged below its minimum.
  Drag(split, 121, 60);
  split.GetColumnInfo(0, cur, min);
  EXPECT_EQ(cur, 60);
  EXPECT_EQ(PaneRect(split, 1).left, 60 + split.m_cxSplitterGap);

  // Collapsed again: no bar.
  split.SetColumnInfo(0, 0, CPreviewWnd::kCollapsedMinWidth);
  split.RecalcLayout();
  EXPECT_FALSE(split.AreBarsShown());
  EXPECT_EQ(PaneRect(split, 1).left, 1);
}

TEST_F(ChildFrameTest, ADocumentOpenedOutOfSightHasItsViewFirst) {
  CNyxMDIChildWnd* child = OpenWith(RUNTIME_CLASS(CMarkupView), FALSE);
  ASSERT_NE(child, nullptr);
  CNyxSplitterWnd& split = child->GetSplitter();
  // The reverse of a window opened in sight: the view is in column 0 and the preview in column 1,
  // so the collapsed minimum is looked up for column 1 below.
  EXPECT_EQ(split.GetPane(0, 0), child->GetActiveView());
  ASSERT_NE(split.GetPane(0, 1), nullptr);
  EXPECT_TRUE(split.GetPane(0, 1)->IsKindOf(RUNTIME_CLASS(CPreviewWnd)));
  int cur = -1, min = 0;
  split.GetColumnInfo(1, cur, min);
  EXPECT_EQ(min, CPreviewWnd::kCollapsedMinWidth);
  EXPECT_TRUE(split.IsSplitterActive()) << "pane (0, 0) is the view";
}

TEST_F(ChildFrameTest, TheMarkupGridKeysRunTheMarkupViewsCommands) {
  struct Case {
    UINT message;
    UINT command;
  } cases[] = {{WM_NYX_TREE_MARKUPDELETE, 32052}, {WM_NYX_TREE_MARKUPUNDO, 32124}, {WM_NYX_TREE_MARKUPCTRLA, 32127}};
  CNyxMDIChildWnd* markup = OpenWith(RUNTIME_CLASS(CProbeMarkupView));
  ASSERT_NE(markup, nullptr);
  for (const Case& c : cases) {
    g_commands.clear();
    EXPECT_EQ(markup->SendMessage(c.message, 0, 0), 1) << c.message;
    // Compares the whole list, so a command sent twice or a second one beside it fails as well.
    // SendMessage returns after the handlers have run, so nothing needs pumping.
    EXPECT_EQ(g_commands, std::vector<UINT>{c.command}) << c.message;
  }
  // Another view class hears nothing; the answer stays 1.
  CNyxMDIChildWnd* plain = OpenWith(RUNTIME_CLASS(CProbePlainView));
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(plain, markup);
  g_commands.clear();
  for (const Case& c : cases) EXPECT_EQ(plain->SendMessage(c.message, 0, 0), 1) << c.message;
  EXPECT_TRUE(g_commands.empty());
  // Requests nothing takes are answered as the tree expects; a markup
  // request without its record, 0.
  MRK_ItemInfo item{};
  // The record travels as an address in lParam and has to live until SendMessage returns.
  EXPECT_EQ(plain->SendMessage(WM_NYX_TREE_MARKUPSEL, 0, (LPARAM)&item), 1);
  EXPECT_EQ(plain->SendMessage(WM_NYX_TREE_MARKUPOPEN, 0, (LPARAM)&item), 1);
  EXPECT_EQ(markup->SendMessage(WM_NYX_TREE_MARKUPSEL, 0, 0), 0);
  EXPECT_EQ(markup->SendMessage(WM_NYX_TREE_MARKUPOPEN, 0, 0), 0);
  EXPECT_EQ(plain->SendMessage(WM_NYX_TREE_ECAD, 0, 0), 1);
  // The check request is answered with 0, where the other unhandled requests above give 1.
  EXPECT_EQ(plain->SendMessage(WM_NYX_TREE_CHECK, 1, 0), 0);
}

// A bookmark row's target is followed as a link; a page that has a saved
// view keeps it: the bookmark's fit is dropped.
TEST_F(ChildFrameTest, ABookmarkRowFollowsItsTarget) {
  Run("VIEW \"" + (nyxtest::fs::path(NYX_SOURCE_DIR) / "examples" / "plan.json").string() + "\"");
  ASSERT_EQ(Control()->GetNumPages(), 3);
  CRowData row;
  row.SetTarget("PAGE=2");
  EXPECT_EQ(Child()->SendMessage(WM_NYX_TREE_EXECUTE, 1, (LPARAM)&row), 0);
  Pump();
  EXPECT_EQ(Control()->GetPage(), 2u);

  // A view of page 3 saved for its key; then back on page 1.
  CViewStateMngr* states = View()->GetViewStateMngr();
  ASSERT_NE(states, nullptr);
  Run("PAGE 3");
  ASSERT_TRUE(states->CaptureForKey(3, false));
  // Without a saved state for key 3 the last target would not meet the case of a page that keeps
  // its view.
  ASSERT_GE(states->GetStateIDForKey(3), 0);
  // Leaves page 3, so that arriving there again proves the row was followed.
  Run("PAGE 1");
  ASSERT_EQ(Control()->GetPage(), 1u);
  row.SetTarget("PAGE=3&FIT=BOTH");
  Child()->SendMessage(WM_NYX_TREE_EXECUTE, 2, (LPARAM)&row);
  Pump();
  EXPECT_EQ(Control()->GetPage(), 3u) << "followed as PAGE=3";
  EXPECT_EQ(Child()->SendMessage(WM_NYX_TREE_EXECUTE, 0, 0), 0) << "a row without data";
  EXPECT_EQ(Control()->GetPage(), 3u);
}

TEST_F(ChildFrameTest, ABusyApplicationOrARefusedPromptKeepsTheWindow) {
  ASSERT_TRUE(Doc()->OnOpenDocument(Drawing("plan.json").c_str()));
  CNyxMDIChildWnd* child = Child();
  // The handle is kept because MFC deletes the frame object with its window: after a successful
  // close, child must not be used, while IsWindow still works on h.
  HWND h = child->m_hWnd;
  app->AdjustBusyCount(1);
  EXPECT_FALSE(child->CloseChild());
  child->SendMessage(WM_CLOSE);
  EXPECT_TRUE(::IsWindow(h));
  EXPECT_NE(Control(), nullptr) << "the engine window stays";
  // Balances the count raised above; left at 1, it would refuse the closing at the end too.
  app->AdjustBusyCount(-1);

  Doc()->m_nPromptOnClose = 1;
  // Answers any message box with Cancel, so the prompt is refused without a dialog waiting for a
  // user.
  NyxTest_SetMessageBoxResponder([](HWND, const char*, const char*, UINT) { return IDCANCEL; });
  EXPECT_FALSE(child->CloseChild());
  EXPECT_TRUE(::IsWindow(h));
  ASSERT_NE(Control(), nullptr);
  EXPECT_TRUE(::IsWindow(Control()->GetHwnd()));

  // The cancelling responder is still installed; the close succeeds because no prompt is asked for
  // now.
  Doc()->m_nPromptOnClose = 0;
  EXPECT_TRUE(child->CloseChild());
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_EQ(Frame()->MDIGetActive(), nullptr);
}

TEST_F(ChildFrameTest, MinimisingEndsThePanMode) {
  ASSERT_TRUE(Doc()->OnOpenDocument(Drawing("plan.json").c_str()));
  View()->RefreshFileInfo();
  View()->SendMessage(WM_COMMAND, ID_VIEW_PAN);
  // Must hold first, or the check after minimising would pass without testing anything.
  ASSERT_TRUE(View()->IsInPanMode());
  // Windows uses the low four bits of a WM_SYSCOMMAND wParam itself, so a handler has to mask them
  // off: 0xF023 & 0xFFF0 is 0xF020, SC_MINIMIZE.
  Child()->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE | 3);
  EXPECT_FALSE(View()->IsInPanMode());
}

// The magnifier is the view's interactive tool: losing the activation to
// another document window, minimising and closing each end it, giving the
// engine back its mode word and left-button action; the markup view's
// floating window is hidden on the first two.
TEST_F(ChildFrameTest, DeactivatingMinimisingAndClosingEndTheInteractiveTool) {
  ASSERT_TRUE(Doc()->OnOpenDocument(Drawing("plan.json").c_str()));
  View()->RefreshFileInfo();
  CNyxMDIChildWnd* first = Child();
  CDOLVControl* control = Control();
  ASSERT_NE(control, nullptr);
  // Gives the engine a known action and mode, then starts the tool. The mode 0x24 holds bit 0x20,
  // which the running tool clears, and action 2 becomes 0. The last mode change makes the restore
  // visible: setting bit 0x20 in the current 0x1 would give 0x21, not the saved 0x24.
  auto startTool = [&] {
    control->SetLMBAction(2);
    control->SetMode(0, 0x24);
    View()->SendMessage(WM_COMMAND, ID_VIEW_MAGNIFYWND);
    ASSERT_TRUE(View()->IsInteractiveToolRunning());
    ASSERT_EQ(control->GetLMBAction(), 0);
    ASSERT_EQ(control->GetMode(0) & 0x20, 0u);
    control->SetMode(0, 0x1);  // changed while the tool runs
  };
  auto ended = [&](const char* how) {
    EXPECT_FALSE(View()->IsInteractiveToolRunning()) << how;
    EXPECT_EQ(View()->GetMagnifier(), nullptr) << how;
    EXPECT_EQ(control->GetLMBAction(), 2) << how;
    EXPECT_EQ(control->GetMode(0), 0x24u) << how << ": the saved mode with bit 32";
  };

  startTool();
  g_floatingHidden = 0;
  CNyxMDIChildWnd* second = OpenWith(RUNTIME_CLASS(CProbeMarkupView));
  ASSERT_NE(second, nullptr);
  // Takes the activation from the markup probe, whose floating window is hidden once: the count
  // goes from 0 to 1. The magnifier had already lost its window's activation when the second
  // window opened.
  first->MDIActivate();
  EXPECT_EQ(Frame()->MDIGetActive(), first);
  EXPECT_EQ(g_floatingHidden, 1) << "the markup window went with the markup view's activation";
  ended("deactivated");

  startTool();
  first->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
  ended("minimised");
  second->MDIActivate();
  second->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
  // Activating and then minimising the second window adds a single hide, from 1 to 2.
  EXPECT_EQ(g_floatingHidden, 2);

  first->MDIActivate();
  startTool();
  // Fetched before closing, since the view and its magnifier cannot be asked afterwards. For the
  // same reason the ended check, which goes through View(), is not used here.
  HWND magnifier = View()->GetMagnifier()->GetSafeHwnd();
  ASSERT_TRUE(::IsWindow(magnifier));
  EXPECT_TRUE(first->CloseChild());
  EXPECT_FALSE(::IsWindow(magnifier)) << "closing takes the tool's window along";
}

TEST_F(ChildFrameTest, TheActiveDocumentChoosesTheToolbarsAndTheLastCloseLeavesNoDocumentMode) {
  // Reads the bar's own style bit; IsWindowVisible would also depend on its parent windows. A
  // toolbar that does not exist counts as not shown.
  auto shown = [&](int n) {
    CWnd* bar = Frame()->GetToolbars()->GetToolbarWnd(n);
    return bar && (bar->GetStyle() & WS_VISIBLE) != 0;
  };
  const int kViewMain = CNyxToolbars::kViewMain, kMarkup = CNyxToolbars::kMarkupEntities;
  CNyxMDIChildWnd* first = Child();
  ASSERT_NE(first, nullptr);
  Doc()->SetDocType(NYX_DOC_2D_MARKUP);
  CNyxMDIChildWnd* second = OpenWith(RUNTIME_CLASS(CMarkupView));
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, first);
  EXPECT_TRUE(shown(kViewMain));
  // A CMarkupView alone does not bring up the markup toolbar; the type set on the first document
  // does, once that document is active.
  EXPECT_FALSE(shown(kMarkup));
  first->MDIActivate();
  EXPECT_TRUE(shown(kViewMain) && shown(kMarkup)) << "the markup document's toolbars";
  // The menu bar shows the active document's kind menu.
  INyxMenuBar* bar = Frame()->GetNyxMenuBar();
  ASSERT_NE(bar, nullptr);
  HMENU kindMenu = Doc()->GetDefaultMenu();
  ASSERT_NE(kindMenu, nullptr);
  // Were the two menus the same, the checks here could not tell the document's menu from the
  // no-document one.
  EXPECT_NE(kindMenu, Frame()->m_hMenuDefault);
  EXPECT_EQ(bar->GetMenu(), kindMenu);
  EXPECT_EQ(app->GetMainMenuHandle(), kindMenu);
  second->MDIActivate();
  EXPECT_FALSE(shown(kMarkup));
  // While the script has the menu bar off, activation brings no menu back.
  app->SetScriptMode(0);
  first->MDIActivate();
  EXPECT_EQ(bar->GetMenu(), nullptr);
  app->SetScriptMode(1);
  // Given a null menu, the frame puts the active document's kind menu back on the bar.
  Frame()->OnUpdateFrameMenu(nullptr);
  EXPECT_EQ(bar->GetMenu(), kindMenu);
  // Makes the second window the active one, so that closing it has to hand the activation, and
  // with it the toolbars, back to the first.
  second->MDIActivate();

  EXPECT_TRUE(second->CloseChild());
  EXPECT_EQ(Frame()->MDIGetActive(), first);
  EXPECT_TRUE(shown(kMarkup));
  EXPECT_TRUE(first->CloseChild());
  EXPECT_EQ(Frame()->MDIGetActive(), nullptr);
  EXPECT_TRUE(shown(kViewMain));
  EXPECT_FALSE(shown(CNyxToolbars::kViewAux) || shown(kMarkup)) << "the main view toolbar alone";
  EXPECT_EQ(::GetMenu(Frame()->m_hWnd), Frame()->m_hMenuDefault);
  EXPECT_EQ(bar->GetMenu(), Frame()->m_hMenuDefault) << "the no-document menu on the menu bar";
}

}  // namespace
