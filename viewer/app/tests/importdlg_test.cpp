// The overlay dialog: OK makes the view's overlay set equal to the list,
// keeping the overlays the list still names.
#include <NyxImportDlgs.h>
#include <NyxView.h>
#include <Overlays.h>

#include "doc_fixture.h"

namespace {

using nyxtest::DocTest;
using nyxtest::WriteText;
namespace fs = std::filesystem;

class ImportOverlayTest : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    ASSERT_TRUE(Doc()->OnOpenDocument(Drawing("base.json").c_str()));
    overlays = View()->m_pOverlays;
    ASSERT_NE(overlays, nullptr);
    for (const char* name : {"o1.json", "o2.json"}) {
      paths.push_back(Drawing(name));
      ASSERT_GE(overlays->AddOverlay(paths.back().c_str(), TRUE, 0, 0, 1, TRUE), 0);
    }
    ASSERT_EQ(overlays->GetCount(), 2);
  }
  std::vector<COverlay*> Current() const {
    std::vector<COverlay*> v;
    for (int i = 0; i < overlays->GetCount(); ++i) v.push_back(overlays->GetOverlay(i));
    return v;
  }
  COverlays* overlays = nullptr;
  std::vector<std::string> paths;
};

TEST_F(ImportOverlayTest, OkWithoutChangesKeepsEveryOverlay) {
  std::vector<COverlay*> before = Current();
  CImportOverlayDlg dlg(Frame(), overlays);
  ASSERT_TRUE(dlg.Create(IDD_IMPORT_FILES, Frame()));
  auto* list = static_cast<CListBox*>(dlg.GetDlgItem(IDC_IMPORT_LIST));
  ASSERT_EQ(list->GetCount(), 2);
  EXPECT_FALSE(dlg.GetDlgItem(IDC_IMPORT_REMOVE)->IsWindowEnabled());
  EXPECT_EQ(dlg.ApplyList(), 1);
  EXPECT_EQ(Current(), before) << "nothing removed, nothing added again";

  // The same path twice: the second copy is a new overlay.
  list->AddString(paths[0].c_str());
  dlg.ApplyList();
  ASSERT_EQ(overlays->GetCount(), 3);
  EXPECT_EQ(overlays->GetOverlay(0), before[0]);
  EXPECT_EQ(overlays->GetOverlay(1), before[1]);
  EXPECT_EQ(overlays->GetOverlay(2)->GetPath(), CString(paths[0].c_str()));
  dlg.DestroyWindow();
}

TEST_F(ImportOverlayTest, RemovedEntriesTakeTheirOverlaysAway) {
  CImportOverlayDlg dlg(Frame(), overlays);
  ASSERT_TRUE(dlg.Create(IDD_IMPORT_FILES, Frame()));
  auto* list = static_cast<CListBox*>(dlg.GetDlgItem(IDC_IMPORT_LIST));
  for (const char* extra : {"x1", "x2", "x3"}) list->AddString(extra);
  // Entries 0, 2 and 4 (o1, x1, x3) selected: exactly those go.
  for (int i : {0, 2, 4}) list->SetSel(i, TRUE);
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_IMPORT_LIST, LBN_SELCHANGE), LPARAM(list->GetSafeHwnd()));
  EXPECT_TRUE(dlg.GetDlgItem(IDC_IMPORT_REMOVE)->IsWindowEnabled());
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_IMPORT_REMOVE, BN_CLICKED), 0);
  std::vector<std::string> left;
  for (int i = 0; i < list->GetCount(); ++i) {
    CString t;
    list->GetText(i, t);
    left.push_back(std::string(t));
  }
  EXPECT_EQ(left, (std::vector<std::string>{paths[1], "x2"}));
  EXPECT_FALSE(dlg.GetDlgItem(IDC_IMPORT_REMOVE)->IsWindowEnabled());
  list->DeleteString(1);
  COverlay* kept = overlays->GetOverlay(1);
  dlg.ApplyList();
  ASSERT_EQ(overlays->GetCount(), 1);
  EXPECT_EQ(overlays->GetOverlay(0), kept);
  dlg.DestroyWindow();
}

}  // namespace

namespace {

TEST_F(ImportOverlayTest, TheViewsOverlayCommandRunsThisDialog) {
  int listed = -1;
  AfxSetModalResponder([&](CWnd* dlg) -> INT_PTR {
    if (!dynamic_cast<CImportOverlayDlg*>(dlg)) return IDCANCEL;
    auto* list = static_cast<CListBox*>(dlg->GetDlgItem(IDC_IMPORT_LIST));
    listed = list->GetCount();
    list->DeleteString(0);
    dlg->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return IDCANCEL;
  });
  View()->SendMessage(WM_COMMAND, 32030);
  AfxSetModalResponder(nullptr);
  EXPECT_EQ(listed, 2);
  ASSERT_EQ(overlays->GetCount(), 1);
  EXPECT_EQ(overlays->GetOverlay(0)->GetPath(), CString(paths[1].c_str()));
}

}  // namespace
