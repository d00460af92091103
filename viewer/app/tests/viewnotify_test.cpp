// The main view's engine notifications as the application sees them: the
// script commands that archive members and links queue, and page turning by
// vertical scrolling.
#include <ExtractedFiles.h>
#include <NyxView.h>
#include <NyxViewHooks.h>

#include <algorithm>
#include <cmath>

#include "doc_fixture.h"

namespace nyxtest {
namespace {

class ViewNotifyTest : public DocTest {
 protected:
  // The commands queued by one notification.
  std::vector<CNyxApp::QueuedCommand> QueuedBy(UINT code, const char* text) {
    size_t before = app->GetQueuedCommands().size();
    View()->OnControlNotify(Control(), code, 0, (LPARAM)text);
    std::vector<CNyxApp::QueuedCommand> all = app->GetQueuedCommands();
    return std::vector<CNyxApp::QueuedCommand>(all.begin() + (long)std::min(before, all.size()), all.end());
  }
};

// Links are followed for documents shown through the outside PDF viewer.
struct PdfViewerHooks : INyxViewHooks {
  BOOL IsPdfViewerMode(CNyxView*) override { return TRUE; }
};

TEST_F(ViewNotifyTest, ArchiveMembersAndLinksQueueOneQuotedViewFromTheDocument) {
  ASSERT_NE(View(), nullptr);
  // Outside the PDF viewer a link queues nothing.
  EXPECT_TRUE(QueuedBy(PAN_CTLN_OPENLINK, "/t/next.pdf").empty());
  PdfViewerHooks pdf;
  NyxSetViewHooks(&pdf);
  struct Reset {
    ~Reset() { NyxSetViewHooks(nullptr); }
  } reset;
  // Members are extracted into the temporary folder; "@" stands for it.
  std::string tmp = (dir / "tmp").string();
  struct Case {
    UINT code;
    std::string name;
    std::vector<std::string> queued;
  } cases[] = {
      {PAN_CTLN_OPENARCHIVEMEMBER, "@/a b.json", {"CHILD NEW", "VIEW \"@/a b.json\" ARCHIVECONTENT"}},
      // A name that would end the command and start another stays one path.
      {PAN_CTLN_OPENARCHIVEMEMBER, "@/x.json;EXIT", {"CHILD NEW", "VIEW \"@/x.json;EXIT\" ARCHIVECONTENT"}},
      {PAN_CTLN_OPENARCHIVEMEMBER, "@/x\";EXIT;\".json", {}},
      {PAN_CTLN_OPENARCHIVEMEMBER, "", {}},
      {PAN_CTLN_OPENLINK, "/t/next.pdf;EXIT", {"VIEW \"/t/next.pdf;EXIT\""}},
      {PAN_CTLN_OPENLINK, "a\" ;EXIT", {}},
      {PAN_CTLN_OPENLINK, "", {}},
  };
  auto expand = [&](std::string text) {
    for (size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, tmp);
    return text;
  };
  for (const Case& c : cases) {
    std::string name = expand(c.name);
    bool member = c.code == PAN_CTLN_OPENARCHIVEMEMBER && !name.empty();
    if (member) WriteText(name, "{\"pages\": [{\"width\": 10, \"height\": 10}]}");
    std::vector<CNyxApp::QueuedCommand> got = QueuedBy(c.code, name.c_str());
    ASSERT_EQ(got.size(), c.queued.size()) << name;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(std::string(got[i].text), expand(c.queued[i])) << name;
      EXPECT_EQ(got[i].source, NyxCmdSource::Document) << name;
    }
    // Only a member that is queued counts as extracted by the program.
    if (member) {
      EXPECT_EQ(NyxIsExtractedTempFile(name.c_str()) != FALSE, !c.queued.empty()) << name;
    }
    NyxForgetExtractedFile(name.c_str());
  }
}

TEST_F(ViewNotifyTest, QueueMessageKeepsHeadOrTailAndTagsOnlyDocumentContent) {
  size_t before = app->GetQueuedCommands().size();
  Frame()->SendMessage(WM_NYX_QUEUESCRIPT, 0, (LPARAM) "ZOOM IN");
  Frame()->SendMessage(WM_NYX_QUEUESCRIPT, 1 | kNyxQueueFromDocument, (LPARAM) "ZOOM OUT");
  std::vector<CNyxApp::QueuedCommand> all = app->GetQueuedCommands();
  ASSERT_EQ(all.size(), before + 2);
  EXPECT_EQ(std::string(all.front().text), "ZOOM OUT");
  EXPECT_EQ(all.front().source, NyxCmdSource::Document);
  EXPECT_EQ(std::string(all.back().text), "ZOOM IN");
  EXPECT_EQ(all.back().source, NyxCmdSource::Internal);
}

// Posted page turns waiting in the view's queue, taken out.
static std::vector<UINT> TakePageTurns(HWND view) {
  std::vector<UINT> out;
  MSG msg;
  while (::PeekMessage(&msg, view, WM_NYX_SCROLLPREVPAGE, WM_NYX_SCROLLNEXTPAGE, PM_REMOVE)) out.push_back(msg.message);
  return out;
}

TEST_F(ViewNotifyTest, ScrollingPastThePageEdgePostsOnePageTurn) {
  Run("VIEW " + Drawing("three.json", "", 3));
  ASSERT_EQ(Control()->GetNumPages(), 3);
  Run("PAGE 2");
  HWND view = View()->GetSafeHwnd();
  RECT client{};
  ::GetClientRect(Control()->GetHwnd(), &client);
  tagPAN_Rect page{};
  Control()->GetPageSize(page, 2);
  tagPAN_Point a{page.min.x, page.min.y, 0}, b{page.max.x, page.max.y, 0};
  Control()->WorldToClient(a);
  Control()->WorldToClient(b);
  int top = (int)std::lround(std::min(a.y, b.y)), bottom = (int)std::lround(std::max(a.y, b.y));
  TakePageTurns(view);
  // The page's top edge lands 10 pixels above the client bottom: back a page,
  // once however many scroll notifications follow.
  int down = (int)client.bottom - 10 - top;
  for (int i = 0; i < 3; ++i) View()->OnControlNotify(Control(), 1031, (WPARAM)down, 0);
  EXPECT_EQ(TakePageTurns(view), std::vector<UINT>{WM_NYX_SCROLLPREVPAGE});
  int up = (int)client.top + 10 - bottom;
  View()->OnControlNotify(Control(), 1031, (WPARAM)up, 0);
  EXPECT_EQ(TakePageTurns(view), std::vector<UINT>{WM_NYX_SCROLLNEXTPAGE});
  View()->OnControlNotify(Control(), 1031, 0, 0);
  EXPECT_TRUE(TakePageTurns(view).empty());
  // A page wholly outside the window turns nothing.
  double h = page.max.y - page.min.y;
  tagPAN_Rect away{{page.min.x, page.max.y + 2 * h, 0}, {page.max.x, page.max.y + 3 * h, 0}};
  Control()->SetViewExtents(away);
  View()->OnControlNotify(Control(), 1031, (WPARAM)down, 0);
  EXPECT_TRUE(TakePageTurns(view).empty());
}

TEST_F(ViewNotifyTest, ScrollingTheEngineUpPastThePageTopTurnsBackOnePageOnce) {
  Run("VIEW " + Drawing("three.json", "", 3));
  Run("PAGE 2");
  HWND view = View()->GetSafeHwnd();
  tagPAN_Rect page2{};
  Control()->GetPageSize(page2, 2);
  double h = page2.max.y - page2.min.y;
  Control()->SetViewExtents(tagPAN_Rect{{page2.min.x, page2.min.y + h / 2, 0}, {page2.max.x, page2.max.y, 0}});
  TakePageTurns(view);
  // Line by line the page's top edge goes down the window and out of it:
  // one turn waits in the queue however many scrolls crossed the edge.
  for (int i = 0; i < 30; ++i) Control()->VScroll(SB_LINEUP, 0);
  MSG msg;
  std::vector<UINT> turns;
  while (::PeekMessage(&msg, view, WM_NYX_SCROLLPREVPAGE, WM_NYX_SCROLLNEXTPAGE, PM_REMOVE)) {
    turns.push_back(msg.message);
    ::DispatchMessage(&msg);
  }
  EXPECT_EQ(turns, std::vector<UINT>{WM_NYX_SCROLLPREVPAGE});
  // The previous page shows its bottom end.
  EXPECT_EQ(Control()->GetPage(), 1u);
  tagPAN_Rect page1{}, after{};
  Control()->GetPageSize(page1, 1);
  Control()->GetViewExtents(after);
  EXPECT_NEAR(after.min.y, page1.min.y, 1e-6 * h);
}

TEST_F(ViewNotifyTest, APageTurnPlacesTheViewAtTheEdgeItEntersFrom) {
  Run("VIEW " + Drawing("three.json", "", 3));
  tagPAN_Rect page{};
  Control()->GetPageSize(page, 1);
  double w = page.max.x - page.min.x, h = page.max.y - page.min.y;
  tagPAN_Rect part{{page.min.x + w / 4, page.min.y + h / 4, 0}, {page.min.x + w / 2, page.min.y + h / 2, 0}};
  Control()->SetViewExtents(part);
  tagPAN_Rect before{}, after{};
  Control()->GetViewExtents(before);
  double dy = before.max.y - before.min.y;
  // Next: the top end of the page; previous: the bottom end; x and the size stay.
  View()->ApplyPageTurnPlacement(1, nullptr);
  Control()->GetViewExtents(after);
  EXPECT_NEAR(after.max.y, page.max.y, 1e-6 * h);
  EXPECT_NEAR(after.max.y - after.min.y, dy, 1e-6 * h);
  EXPECT_NEAR(after.min.x, before.min.x, 1e-6 * w);
  EXPECT_NEAR(after.max.x, before.max.x, 1e-6 * w);
  View()->ApplyPageTurnPlacement(0, nullptr);
  Control()->GetViewExtents(after);
  EXPECT_NEAR(after.min.y, page.min.y, 1e-6 * h);
  EXPECT_NEAR(after.max.y - after.min.y, dy, 1e-6 * h);

  // The messages turn the page and place the view; there is no page before the first.
  EXPECT_EQ(View()->SendMessage(WM_NYX_SCROLLPREVPAGE), 0);
  EXPECT_EQ(Control()->GetPage(), 1u);
  ASSERT_EQ(View()->SendMessage(WM_NYX_SCROLLNEXTPAGE), 1);
  EXPECT_EQ(Control()->GetPage(), 2u);
  EXPECT_EQ(View()->GetPendingPageTurn(), -1);
  tagPAN_Rect page2{};
  Control()->GetPageSize(page2, 2);
  Control()->GetViewExtents(after);
  EXPECT_NEAR(after.max.y, page2.max.y, 1e-6 * h);
  ASSERT_EQ(View()->SendMessage(WM_NYX_SCROLLPREVPAGE), 1);
  EXPECT_EQ(Control()->GetPage(), 1u);
  Control()->GetViewExtents(after);
  EXPECT_NEAR(after.min.y, page.min.y, 1e-6 * h);
}

}  // namespace
}  // namespace nyxtest
