// The main window's status bar: the message pane, status message keys, the
// picture buttons over the first panes and the pane font.
#include <NyxStatusBar.h>
#include <uilang.h>

#include "doc_fixture.h"

namespace {

using nyxtest::DocTest;

// A frame that shows a given document and notes the commands it gets.
class CProbeFrame : public CFrameWnd {
 public:
  CDocument* m_pDoc = nullptr;
  std::vector<UINT> m_commands;
  CDocument* GetActiveDocument() override { return m_pDoc; }
  BOOL OnCommand(WPARAM w, LPARAM) override {
    m_commands.push_back(LOWORD(w));
    return TRUE;
  }
};

class StatusBarTest : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    frame = new CProbeFrame;
    ASSERT_TRUE(frame->Create(nullptr, "probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 200)));
    ASSERT_TRUE(bar.CreateForFrame(frame));
    bar.MoveWindow(0, 170, 640, 24);
  }
  void TearDown() override {
    if (bar.GetSafeHwnd()) bar.DestroyWindow();
    if (frame && frame->GetSafeHwnd()) frame->DestroyWindow();
    DocTest::TearDown();
  }
  // Sets the pane widths of the view layout (in pixels).
  void Layout(std::initializer_list<int> widths) {
    int i = 0;
    for (int w : widths) bar.SetPaneInfo(i++, 0, 0, w);
  }
  UINT PaneStyle(int pane) {
    UINT id, style;
    int width;
    bar.GetPaneInfo(pane, id, style, width);
    return style;
  }
  int PaneWidth(int pane) {
    UINT id, style;
    int width;
    bar.GetPaneInfo(pane, id, style, width);
    return width;
  }
  CRect ButtonRect(CWnd& button) {
    CRect r;
    button.GetWindowRect(&r);
    bar.ScreenToClient(&r);
    return r;
  }
  // The button's click, as the button sends it to the bar.
  void Click(CWnd& button) {
    bar.SendMessage(WM_COMMAND, MAKEWPARAM(button.GetDlgCtrlID(), BN_CLICKED), (LPARAM)button.m_hWnd);
  }

  CProbeFrame* frame = nullptr;
  CNyxStatusBar bar;
};

TEST_F(StatusBarTest, TheMessagePaneStretchesAndIsRaisedOnlyForARealText) {
  EXPECT_EQ(bar.GetCount(), CNyxStatusBar::kInitialPanes);
  for (int i = 0; i < CNyxStatusBar::kInitialPanes; ++i) EXPECT_EQ(PaneWidth(i), 0) << i;
  Layout({20, 20, 100, 100});
  struct Case {
    const char* text;
    bool raised;
  } cases[] = {{"Reading...", true}, {" ", false}, {"", false}, {"two\nlines", true}};
  for (const Case& c : cases) {
    bar.SetMessageText(c.text);
    EXPECT_EQ(bar.GetPaneText(9), c.text);
    EXPECT_EQ(PaneStyle(9) & (SBPS_STRETCH | SBPS_POPOUT), SBPS_STRETCH | (c.raised ? SBPS_POPOUT : 0u)) << c.text;
    EXPECT_EQ(PaneWidth(9), 2048);
  }
  // Only the message pane takes the room left: it reaches the bar's right edge.
  CRect client, message, first;
  bar.GetClientRect(&client);
  bar.GetItemRect(9, &message);
  bar.GetItemRect(0, &first);
  EXPECT_GE(message.right, client.right);
  EXPECT_EQ(first.Width(), PaneWidth(0) + 4);

  bar.SetMessageText("kept");
  bar.SetMessageText(nullptr);
  EXPECT_EQ(bar.GetPaneText(9), "kept");

  // A bar of one pane has no message pane.
  static const UINT one[1] = {};
  bar.SetIndicators(one, 1);
  bar.SetMessageText("nothing");
  EXPECT_EQ(bar.GetPaneText(0), "");
}

TEST_F(StatusBarTest, StatusKeysShowTheFirstLineOfTheirTranslation) {
  CTranslationUtils::AddTexts("en", {{"ID_STATUSBAR_TEST_OPEN", "Opens a document\nOpen"},
                                     {"IDS_STATUSBAR_TEST_LEADING", "\nLeading break"},
                                     {"AFX_STATUSBAR_TEST_IDLE", "Ready"}});
  struct Case {
    const char* sent;
    const char* shown;
  } cases[] = {{"ID_STATUSBAR_TEST_OPEN", "Opens a document"},
               {"IDS_STATUSBAR_TEST_LEADING", "\nLeading break"},
               {"AFX_STATUSBAR_TEST_IDLE", "Ready"},
               {"Not a key\nkept whole", "Not a key\nkept whole"},
               {"id_lower case is no key", "id_lower case is no key"}};
  for (const Case& c : cases) {
    EXPECT_EQ(bar.SendMessage(WM_SETTEXT, 0, (LPARAM)c.sent), 1);
    EXPECT_EQ(bar.GetPaneText(9), c.shown) << c.sent;
    char back[64] = {};
    bar.SendMessage(WM_GETTEXT, sizeof back, (LPARAM)back);
    EXPECT_STREQ(back, c.shown);
  }
  // A short buffer gets a cut, terminated text.
  char small[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(bar.SendMessage(WM_GETTEXT, sizeof small, (LPARAM)small), 3);
  EXPECT_STREQ(small, "id_");
}

TEST_F(StatusBarTest, TheButtonsLieOverTheFirstTwoPanes) {
  Layout({20, 24, 120, 250});
  bar.PlaceButtons();
  CRect pane0, pane1;
  bar.GetItemRect(0, &pane0);
  bar.GetItemRect(1, &pane1);
  pane0.DeflateRect(1, 1);
  pane1.DeflateRect(1, 1);
  EXPECT_EQ(ButtonRect(bar.GetReferencesButton()), pane0);
  EXPECT_EQ(ButtonRect(bar.GetMarkupButton()), pane1);

  // A size change places them again.
  Layout({40, 30});
  bar.MoveWindow(0, 170, 600, 26);
  bar.GetItemRect(1, &pane1);
  pane1.DeflateRect(1, 1);
  EXPECT_EQ(ButtonRect(bar.GetMarkupButton()), pane1);

  // With no room a button stays where it was.
  CRect before = ButtonRect(bar.GetMarkupButton());
  bar.MoveWindow(0, 170, 600, 2);
  EXPECT_EQ(ButtonRect(bar.GetMarkupButton()), before);
}

TEST_F(StatusBarTest, TheMarkupButtonShowsForMarkupFilesAndOpensMarkupMode) {
  app->WriteProfileInt("Markup Options", "REDAUTOPATH", 1);
  std::string plan = Drawing("plan.json");
  File("nyxred/plan.rdl", "x");
  ASSERT_TRUE(Doc()->OnOpenDocument(plan.c_str()));
  frame->m_pDoc = Doc();
  bar.OnUpdateCmdUI(frame, FALSE);
  EXPECT_TRUE(bar.GetMarkupButton().GetStyle() & WS_VISIBLE);
  EXPECT_TRUE(bar.GetMarkupButton().IsWindowEnabled());
  EXPECT_FALSE(bar.GetReferencesButton().GetStyle() & WS_VISIBLE) << "every reference resolved";
  Click(bar.GetMarkupButton());
  EXPECT_EQ(frame->m_commands, std::vector<UINT>{CNyxStatusBar::kEnterMarkupMode});
  EXPECT_TRUE(bar.GetMarkupButton().GetStyle() & WS_VISIBLE) << "shown again after the click";
  EXPECT_EQ(bar.GetMarkupButton().m_nIDBitmaps[0], 21u);

  // The references button's command is refused while the button is hidden.
  frame->m_commands.clear();
  Click(bar.GetReferencesButton());
  EXPECT_TRUE(frame->m_commands.empty());

  // Without a document both go.
  frame->m_pDoc = nullptr;
  bar.OnUpdateCmdUI(frame, FALSE);
  EXPECT_FALSE(bar.GetMarkupButton().GetStyle() & WS_VISIBLE);
  Click(bar.GetMarkupButton());
  EXPECT_TRUE(frame->m_commands.empty());
}

TEST_F(StatusBarTest, APaneFontNeedsADescription) {
  EXPECT_FALSE(bar.SetPaneFont(nullptr));
  LOGFONT lf{};
  lf.lfHeight = -11;
  strcpy(lf.lfFaceName, "Tahoma");
  ASSERT_TRUE(bar.SetPaneFont(&lf));
  HFONT first = (HFONT)bar.SendMessage(WM_GETFONT);
  EXPECT_NE(first, nullptr);
  lf.lfHeight = -14;
  ASSERT_TRUE(bar.SetPaneFont(&lf));
  EXPECT_NE((HFONT)bar.SendMessage(WM_GETFONT), first) << "replaced";
}

}  // namespace
