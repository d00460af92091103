// The viewer window's thumbnail command: it opens a browser on the document's
// folder and closes an open one.
#include <NyxView.h>
#include <NyxViewTools.h>
#include <ThumbDoc.h>
#include <thumb.h>

#include "doc_fixture.h"

#include <unistd.h>

namespace nyxtest {
namespace {

class ThumbToggleTest : public DocTest {
 protected:
  CThumbDoc* Browser() {
    CDocTemplate* thumbs = app->GetThumbTemplate();
    POSITION pos = thumbs ? thumbs->GetFirstDocPosition() : nullptr;
    while (pos)
      if (auto* doc = dynamic_cast<CThumbDoc*>(thumbs->GetNextDoc(pos))) return doc;
    return nullptr;
  }
};

TEST_F(ThumbToggleTest, TheCommandBrowsesTheDocumentsFolderAndClosesTheBrowser) {
  // A folder of its own each run: the catalogue outlives the test.
  const std::string folder = "thumbs" + std::to_string(::GetTickCount64() ^ uint64_t(::getpid()));
  const std::string plan = File(folder + "/plan.json", R"({"pages": [{"width": 20, "height": 10}]})");
  Run("VIEW " + plan);
  CNyxView* view = View();
  ASSERT_NE(view, nullptr);
  int asked = 0;
  AfxSetModalResponder([&](CWnd* w) {
    if (dynamic_cast<CThNewFoldDlg*>(w)) ++asked;
    return INT_PTR(IDC_THUMB_NEWFOLDER_SKIP);
  });
  view->SendMessage(WM_COMMAND, ID_OPTIONS_THUMBNAILS, 0);
  CThumbDoc* browser = Browser();
  ASSERT_NE(browser, nullptr);
  CThumbView* thumbs = browser->FindThumbView();
  ASSERT_NE(thumbs, nullptr);
  ASSERT_NE(thumbs->GetThumbWnd(), nullptr);
  EXPECT_EQ(asked, 1) << "an uncatalogued folder is offered first";
  char shown[260] = {};
  ::SendMessage(thumbs->GetThumbWnd(), THUMB_CTLM_GETPROPERTY, THUMB_PROP_FOLDERPATH, reinterpret_cast<LPARAM>(shown));
  EXPECT_TRUE(fs::equivalent(fs::path(shown), fs::path(plan).parent_path())) << shown;
  EXPECT_EQ(GetThumbHost() != nullptr, true) << "the program answers the browser's requests";

  // Again, from the viewer window: the browser closes.
  view->SendMessage(WM_COMMAND, ID_OPTIONS_THUMBNAILS, 0);
  EXPECT_EQ(Browser(), nullptr);
}

}  // namespace
}  // namespace nyxtest
