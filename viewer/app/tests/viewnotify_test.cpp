// The main view's engine notifications as the application sees them: the
// script commands that archive members and links queue.
#include <ExtractedFiles.h>
#include <NyxView.h>

#include <algorithm>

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

TEST_F(ViewNotifyTest, ArchiveMembersAndLinksQueueOneQuotedViewFromTheDocument) {
  ASSERT_NE(View(), nullptr);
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
    if (member) EXPECT_EQ(NyxIsExtractedTempFile(name.c_str()) != FALSE, !c.queued.empty()) << name;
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

}  // namespace
}  // namespace nyxtest
