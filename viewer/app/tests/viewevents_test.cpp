// The main view's answers to engine notifications: the notification
// procedure sees every one, status texts are translated, file-open requests,
// picks, in-place reloads and what follows a paint.
#include <MarkupControl.h>
#include <NyxView.h>
#include <uilang.h>

#include "doc_fixture.h"

namespace nyxtest {
namespace {

// Sends engine notifications straight into the main view's handler and checks the reply, the
// document state and the messages that follow. Each test first opens a generated drawing with a
// VIEW script command, so the view, document and control belong to one loaded file. Two recorders
// capture what leaves the view: a plain function fills a global list with notifications, and a
// window keeps the messages posted or sent to it. Markup controls and procedures installed by a
// test are removed again before it ends.
class ViewEventsTest : public DocTest {
 protected:
  LRESULT Notify(UINT code, WPARAM w, LPARAM l) { return View()->OnControlNotify(Control(), code, w, l); }
};

// A window that records the messages it gets, standing in for the markup
// control's window.
class CRecorderWnd : public CWnd {
 public:
  std::vector<std::pair<UINT, WPARAM>> got;
  // Messages below WM_USER, such as those from creation and sizing, are left out, so the first
  // entry is an application message. Everything is still passed on, since the base class does the
  // normal window handling.
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override {
    if (message >= WM_USER) got.push_back({message, w});
    return CWnd::WindowProc(message, w, l);
  }
};

struct NotifySeen {
  HWND window;
  int event;
  WPARAM w;
  LPARAM l;
};
// Global because the notification procedure is a plain function pointer and cannot capture test
// state; a test clears it before recording.
std::vector<NotifySeen> g_notified;
// The text pointer is stored as a bare number and never read. The test passes 7 there, which is no
// valid address.
void RecordNotify(HWND window, int event, LPCSTR text, LPARAM data) {
  g_notified.push_back({window, event, reinterpret_cast<WPARAM>(text), data});
}

TEST_F(ViewEventsTest, TheNotificationProcedureSeesEveryCodeAndStatusTextsAreTranslated) {
  Run("VIEW " + Drawing("plan.json"));
  g_notified.clear();
  app->SetNotifyProc(&RecordNotify);
  Notify(4242, 7, 9);
  // Removed before the assertions, because a failing ASSERT leaves the test at once and would keep
  // the recorder installed.
  app->SetNotifyProc(nullptr);
  ASSERT_EQ(g_notified.size(), 1u);
  EXPECT_EQ(g_notified[0].window, Control()->GetHwnd());
  EXPECT_EQ(g_notified[0].event, 4242);
  EXPECT_EQ(g_notified[0].w, 7u);
  EXPECT_EQ(g_notified[0].l, 9);

  CTranslationUtils::AddTexts("de", {{"IDS_CTLSTATUS_READING", "Lesen..."}, {"IDS_CTLSTATUS_ZOOMING", "Zoomen..."}});
  CTranslationUtils::SetCurLang("de");
  // Matching ignores case, so "ZOOMING..." becomes "Zoomen...", but needs the whole text:
  // "Reading" without its dots comes through unchanged.
  struct {
    const char* engine;
    const char* shown;
  } cases[] = {{"reading...", "Lesen..."},      {"ZOOMING...", "Zoomen..."},
               {"Refreshing...", "Refreshing..."},  // no German text: the English one
               {"Reading", "Reading"},          {"Plotting...", "Plotting..."}};
  for (const auto& c : cases) {
    Notify(PAN_CTLN_STATUSTEXT, 0, (LPARAM)c.engine);
    EXPECT_EQ(std::string(Frame()->m_strStatusText), c.shown) << c.engine;
  }
  CTranslationUtils::SetCurLang("en");
  Frame()->m_strStatusText = "kept";
  // A null text must leave the status line alone, not blank it.
  Notify(PAN_CTLN_STATUSTEXT, 0, 0);
  EXPECT_EQ(std::string(Frame()->m_strStatusText), "kept");
}

TEST_F(ViewEventsTest, FileOpenRequestsOpenOnlyForAPlainDocument) {
  Run("VIEW " + Drawing("plan.json"));
  std::string other = Drawing("other.json");
  // Counts open documents by file name alone, whatever their directory.
  auto documents = [&] {
    CStringList paths;
    app->GetOpenDocumentPaths(paths);
    int n = 0;
    for (POSITION p = paths.GetHeadPosition(); p;) n += fs::path((LPCSTR)paths.GetNext(p)).filename() == "other.json";
    return n;
  };
  int before = documents();
  ASSERT_EQ(before, 0);
  // Not w 0, or no path: the engine is told the view did not open it.
  EXPECT_EQ(Notify(1034, 1, (LPARAM)other.c_str()), 1);
  EXPECT_EQ(Notify(1034, 0, 0), 1);
  EXPECT_EQ(documents(), before);
  // In markup mode nothing is opened either.
  CNyxMarkupControl markup;
  Doc()->SetMarkupControl(&markup);
  EXPECT_EQ(Notify(1034, 0, (LPARAM)other.c_str()), 1);
  Doc()->ForgetMarkupControl();
  EXPECT_EQ(documents(), before);
  // The same request as in markup mode now returns 0 and adds one document, so the markup control
  // alone made the difference.
  EXPECT_EQ(Notify(1034, 0, (LPARAM)other.c_str()), 0);
  EXPECT_EQ(documents(), before + 1);
}

TEST_F(ViewEventsTest, A2DPickReArmsTheZoomBox) {
  Run("VIEW " + Drawing("plan.json"));
  Control()->SetCaps(0, 0x4);
  // Start from action 0, so that the 2 read back comes from the notification.
  Control()->SetLMBAction(0);
  Notify(1040, 0, 0);
  // 0x85 is the 0x4 set above together with 0x80 and 0x1.
  EXPECT_EQ(Control()->GetCaps(0), 0x85u);
  EXPECT_EQ(Control()->GetLMBAction(), 2);
}

TEST_F(ViewEventsTest, AnInPlaceReloadRecountsResourcesAndKeepsThePageViewWithTheReloadFlagCleared) {
  Run("VIEW " + Drawing("plan.json",
                        "\"resources\": [{\"type\": 1, \"name\": \"a\", \"path\": \"/f/a.shx\"},"
                        " {\"type\": 2, \"name\": \"b\", \"path\": \"/f/b.png\"},"
                        " {\"type\": 1, \"name\": \"c\", \"path\": \"/f/c.shx\", \"missing\": true}],"));
  ASSERT_EQ(View()->GetPageViewRange(), nullptr);
  Notify(PAN_CTLN_UPDATED, 0, 0);  // a re-render only refreshes the file record
  EXPECT_EQ(View()->GetPageViewRange(), nullptr);
  Doc()->SetInPlaceUpdate(TRUE);
  // With the in-place flag set, a new-file update stores the page view, which was null until now.
  Notify(PAN_CTLN_UPDATED, 0, PAN_UPDATED_NEWFILE);
  EXPECT_EQ(Doc()->GetMissingResourceCount(true), 1);  // the one not found
  EXPECT_FALSE(Doc()->IsInPlaceUpdate());
  const tagPAN_Rect* kept = View()->GetPageViewRange();
  ASSERT_NE(kept, nullptr);
  tagPAN_Rect now{};
  Control()->GetViewExtents(now);
  EXPECT_DOUBLE_EQ(kept->max.x, now.max.x);
  // A failing engine leaves the flag cleared too.
  ctlbase::test::InjectError(Control()->GetHwnd(), PAN_CTLM_GETMODE, PAN_ERR_NOTAVAILABLE, -1);
  EXPECT_EQ(Notify(PAN_CTLN_UPDATED, 0, PAN_UPDATED_NEWFILE), 0);
  ctlbase::test::ClearInjectedErrors();
  EXPECT_FALSE(Doc()->IsInPlaceUpdate());
}

TEST_F(ViewEventsTest, PaintsTellTheMarkupsTheirPageAnd3DPaintsReleaseBrepDataOnce) {
  Run("VIEW " + Drawing("three.json", "", 3));
  Run("PAGE 3");
  CRecorderWnd markupWindow;
  ASSERT_TRUE(markupWindow.CreateEx(0, AFX_WND_CLASS, "markups", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50,
                                    View()->GetSafeHwnd(), nullptr));
  // The control is given the recorder's handle, so what the view tells the markups lands in its
  // list.
  CNyxMarkupControl markup(markupWindow.GetSafeHwnd());
  Doc()->SetMarkupControl(&markup);
  RECT painted{0, 0, 10, 10};
  Notify(PAN_CTLN_PAINTED, 0, (LPARAM)&painted);
  Doc()->ForgetMarkupControl();
  ASSERT_FALSE(markupWindow.got.empty());
  EXPECT_EQ(markupWindow.got[0], (std::pair<UINT, WPARAM>{5162, 2}));  // page 3 is index 2
  markupWindow.DestroyWindow();

  Sent(1147);
  ctlbase::test::ClearMessageLog(Control()->GetHwnd());
  View()->m_bBrepReleasePending = TRUE;
  Notify(PAN_CTLN_PAINTED, 1, 0);
  // The first paint clears the pending flag, so this second one sends nothing and the log holds a
  // single 1147.
  Notify(PAN_CTLN_PAINTED, 1, 0);
  std::vector<ctlbase::test::LogEntry> sent = Sent(1147);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].w, 2u);
  EXPECT_FALSE(View()->m_bBrepReleasePending);
}

}  // namespace
}  // namespace nyxtest
