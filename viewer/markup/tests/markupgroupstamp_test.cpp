// Groups and stamps in the markup view: the view's commands make entities of
// the group and stamp plug-ins; a stamp shows the document's stamp text, is
// marked when its markup is saved and takes the current text when brought up
// to date.
#include <IPanDMS.h>
#include <MarkupEntityCategory.h>
#include <MarkupEntityFlags.h>

#include <filesystem>
#include <string>

#include "markupviewfixture.h"

namespace {

// A document under document management that supplies a stamp text.
class CStampDoc : public CFixtureDoc, public IPanDMS {
 public:
  CString stamp;
  BOOL QueryInfo6(CString&) override { return FALSE; }
  BOOL QueryInfo7(LPCSTR, CString&) override { return FALSE; }
  BOOL SetInfo31(LPCSTR, LPCSTR) override { return FALSE; }
  BOOL QueryInfo28(LPCSTR, CString&) override { return FALSE; }
  BOOL QueryInfo34(CString& text) override {
    text = stamp;
    return !stamp.IsEmpty();
  }
  BOOL QueryInfo34For(LPCSTR, CString&) override { return FALSE; }
  BOOL QueryInfo35() override { return FALSE; }
};

class MarkupGroupStampTest : public MarkupViewFixture {
 protected:
  void SetUp() override {
    MarkupViewFixture::SetUp();
    // The same view over a document that answers a stamp text.
    stampDoc.control = doc.control;
    stampDoc.path = doc.path;
    stampDoc.type = doc.type;
    stampDoc.markup = doc.markup;
    doc.markup = nullptr;
    view->m_pDocument = &stampDoc;
  }
  std::vector<int32_t> TopIds() {
    int n = Markup()->GetEntityCount(0);
    std::vector<int32_t> ids(size_t(std::max(n, 0)));
    if (n > 0) Markup()->GetEntityIds(0, ids.data(), n);
    return ids;
  }
  // The entity's category, text, flags and an int32 of its plug-in data.
  struct Seen {
    int category = 0;
    std::string text, plugin;
    uint32_t flags = 0;
    int32_t refresh = -1;
  };
  Seen Look(int32_t id) {
    MRK_CtlEntity e{};
    e.nId = id;
    Seen seen;
    if (!Markup()->GetEntity(&e)) return seen;
    seen.category = GetEntityCategory(e);
    if (e.pszText) seen.text = e.pszText;
    if (e.plugin.pszFile) seen.plugin = std::filesystem::path(e.plugin.pszFile).stem().string();
    seen.flags = e.dwFlags;
    if (e.plugin.pData && e.plugin.nSize >= 396)
      std::memcpy(&seen.refresh, static_cast<char*>(e.plugin.pData) + 392, 4);
    Markup()->PutEntity(&e, 0);
    return seen;
  }

  CStampDoc stampDoc;
};

TEST_F(MarkupGroupStampTest, TheGroupCommandsMakeAndUndoAGroupOfTheGroupPlugIn) {
  int32_t line = Add(MRK_KIND_LINE, {{10, 10, 0}, {50, 10, 0}});
  int32_t box = Add(MRK_KIND_BOX, {{60, 20, 0}, {90, 40, 0}});
  Select({line});
  view->SendMessage(WM_COMMAND, 41155);
  EXPECT_EQ(TopIds().size(), 2u) << "one entity is no group";

  Select({line, box});
  view->SendMessage(WM_COMMAND, 41155);
  std::vector<int32_t> top = TopIds();
  ASSERT_EQ(top.size(), 1u);
  Seen group = Look(top[0]);
  EXPECT_EQ(group.plugin, "rir_grop");
  EXPECT_EQ(group.category, 21);
  std::vector<int32_t> members(4);
  ASSERT_EQ(Markup()->GetMembers(top[0], members.data(), 4), 2);

  // A plain entity selected: ungroup does nothing; the group selected: it goes.
  Add(MRK_KIND_LINE, {{10, 80, 0}, {50, 80, 0}});
  Select({TopIds().back()});
  view->SendMessage(WM_COMMAND, 41156);
  EXPECT_EQ(TopIds().size(), 2u);
  Select({top[0]});
  view->SendMessage(WM_COMMAND, 41156);
  EXPECT_EQ(TopIds().size(), 3u);
}

TEST_F(MarkupGroupStampTest, AStampShowsTheStampTextIsMarkedOnSaveAndTakesTheCurrentText) {
  // No stamp text: the stamp tool does not start.
  view->SendMessage(WM_COMMAND, 32436);
  EXPECT_NE(Markup()->SendMsg(MRK_CTLM_GETMODE, 0, 0), MRK_MODE_CREATE);

  stampDoc.stamp = "APPROVED";
  view->SendMessage(WM_COMMAND, 32436);
  ASSERT_EQ(Markup()->SendMsg(MRK_CTLM_GETMODE, 0, 0), MRK_MODE_CREATE);
  for (tagPAN_Point corner : {tagPAN_Point{20, 20, 0}, tagPAN_Point{80, 50, 0}})
    Markup()->SendMsg(MRK_CTLM_ADDPOINT, 0, reinterpret_cast<LPARAM>(&corner));
  std::vector<int32_t> top = TopIds();
  ASSERT_EQ(top.size(), 1u);
  Seen stamp = Look(top[0]);
  EXPECT_EQ(stamp.plugin, "rir_dm");
  EXPECT_EQ(stamp.category, 23);
  EXPECT_EQ(stamp.text, "APPROVED");
  EXPECT_FALSE(stamp.flags & MRK_EF_STAMPSAVE);

  // A plain save marks the stamp and keeps its text.
  stampDoc.stamp = "RELEASED";
  std::string file = (dir / "docs" / "plan.001").string();
  Markup()->GetMarkupAt(0)->SetSavedPath(file.c_str());
  ASSERT_EQ(view->SaveMarkup(nullptr, FALSE), 1);
  stamp = Look(top[0]);
  EXPECT_TRUE(stamp.flags & MRK_EF_STAMPSAVE);
  EXPECT_EQ(stamp.text, "APPROVED");

  // Brought up to date as other saves do it: the current text, the request cleared.
  ASSERT_TRUE(UpdateStampEntities(Markup(), 0, 0));
  stamp = Look(top[0]);
  EXPECT_EQ(stamp.text, "RELEASED");
  EXPECT_EQ(stamp.refresh, 0);

  // The saved file opens with the stamp as it was saved.
  Markup()->CloseMarkup(0);
  auto* saved = new CNyxMarkupFile;
  saved->m_strPath = file.c_str();
  ASSERT_EQ(view->LoadMarkups({saved}, FALSE), 1);
  delete saved;
  top = TopIds();
  ASSERT_EQ(top.size(), 1u);
  stamp = Look(top[0]);
  EXPECT_EQ(stamp.plugin, "rir_dm");
  EXPECT_EQ(stamp.text, "APPROVED");
}

}  // namespace
