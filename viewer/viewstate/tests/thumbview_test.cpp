// The thumbnail browser's view over the thumbnail control: a folder the
// catalogue does not know is offered with OK, Skip and Cancel, and the
// progress text of an update.
#include <ThumbDoc.h>
#include <afxresponder.h>
#include <gtest/gtest.h>
#include <thumb.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class ThumbViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder of its own each run: the catalogue outlives the test.
    folder = fs::absolute("thumbview_files") / std::to_string(::GetTickCount64() ^ uint64_t(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const char* name : {"a.json", "b.json"})
      std::ofstream(folder / name) << R"({"pages": [{"width": 20, "height": 10}]})";
    doc.m_bAutoDelete = FALSE;
    ASSERT_TRUE(frame.CreateEx(0, AFX_WND_CLASS, "frame", WS_POPUP | WS_VISIBLE, 0, 0, 500, 400, nullptr, nullptr));
    view = new CThumbView;
    doc.AddView(view);
    ASSERT_TRUE(view->Create(nullptr, "thumbs", WS_CHILD | WS_VISIBLE, CRect(0, 0, 500, 400), &frame, 1));
    view->OnInitialUpdate();
    ASSERT_NE(view->GetThumbWnd(), nullptr);
  }
  void TearDown() override {
    AfxSetModalResponder(nullptr);
    doc.RemoveView(view);
    view->DestroyWindow();  // the view deletes itself
    frame.DestroyWindow();
  }
  std::string Shown() {
    char path[260] = {};
    ::SendMessage(view->GetThumbWnd(), THUMB_CTLM_GETPROPERTY, THUMB_PROP_FOLDERPATH, reinterpret_cast<LPARAM>(path));
    return path;
  }
  int Count() {
    int32_t n = 0;
    ::SendMessage(view->GetThumbWnd(), THUMB_CTLM_GETCOUNT, 0, reinterpret_cast<LPARAM>(&n));
    return n;
  }

  fs::path folder;
  CWnd frame;
  CThumbDoc doc;
  CThumbView* view = nullptr;
};

TEST_F(ThumbViewTest, AFolderTheCatalogueDoesNotKnowIsOfferedWithOkSkipAndCancel) {
  std::vector<std::string> asked;
  INT_PTR answer = IDCANCEL;
  AfxSetModalResponder([&](CWnd* w) {
    if (auto* dlg = dynamic_cast<CThNewFoldDlg*>(w)) {
      CString text;
      dlg->GetDlgItem(IDC_THUMB_NEWFOLDER_NAME)->GetWindowText(text);
      asked.push_back((LPCSTR)text);
      EXPECT_NE(dlg->GetDlgItem(IDOK), nullptr);
      EXPECT_NE(dlg->GetDlgItem(IDCANCEL), nullptr);
      if (answer == IDC_THUMB_NEWFOLDER_SKIP) {
        dlg->GetDlgItem(IDC_THUMB_NEWFOLDER_SKIP)->SendMessage(BM_CLICK);
        return INT_PTR(IDC_THUMB_NEWFOLDER_SKIP);
      }
      return answer;
    }
    return INT_PTR(IDCANCEL);
  });
  const std::string before = Shown();
  // Cancel: nothing catalogued, nothing shown.
  doc.ShowPath(folder.string().c_str());
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], folder.lexically_normal().string());
  EXPECT_EQ(Shown(), before);
  // Skip: catalogued and shown, no images built.
  answer = IDC_THUMB_NEWFOLDER_SKIP;
  doc.ShowPath(folder.string().c_str());
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(fs::path(Shown()), folder);
  EXPECT_EQ(Count(), 0);
  // Now known: shown without asking.
  doc.ShowPath(folder.string().c_str());
  EXPECT_EQ(asked.size(), 2u);

  // OK on another folder: catalogued and its images built.
  const fs::path other = folder / "more";
  fs::create_directories(other);
  std::ofstream(other / "c.json") << R"({"pages": [{"width": 20, "height": 10}]})";
  answer = IDOK;
  doc.ShowPath(other.string().c_str());
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(fs::path(Shown()), other);
  EXPECT_GE(Count(), 1);
  EXPECT_EQ(view->GetUpdateDlg(), nullptr) << "the progress window goes with the update";
}

TEST(ThumbProgressTest, OnlyAWholeFolderTotalLosesItsTwoDotEntries) {
  EXPECT_EQ(CThumbView::ProgressText(3, 10, true), "3 files of 8");
  EXPECT_EQ(CThumbView::ProgressText(3, 10, false), "3 files of 10");
  EXPECT_EQ(CThumbView::ProgressText(1, 4, false), "1 file of 4");
}

}  // namespace
