// Page choice of the ECAD navigation commands: candidates from PARENTPAGES
// and FOUNDONPAGES, the answer without a dialog for one page, and the list
// of bookmarked pages offered for several.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <afxresponder.h>
#include <ctlbase/ctltest.h>
#include <viewcore/ecadkeys.h>
#include <viewcore/nullpanview.h>

#include "DOLVControl.h"
#include "EcadHierarchy.h"
#include "EcadLogic.h"

namespace fs = std::filesystem;

namespace {

// Drives page selection end to end: JSON built by Schematic goes through Load into a real control,
// a CEcadLogic is opened on that control's window, and CLogicView hands it to the navigation
// commands. A responder plays the user inside each modal dialog, reading the list box and sending
// OK or Cancel. The page a command returns is then compared with the candidates the JSON allows.
// The view holds a plain pointer, so it has to be set again whenever the fixture replaces its
// logic object.
class CLogicView : public CNullPanView {
 public:
  CEcadLogic* GetEcadLogic() override { return access; }
  CEcadLogic* access = nullptr;
};

// Three pages of one design; page 1 names its parents, the net SIG its pages.
std::string Schematic(const std::string& parents, const std::string& bookmarks) {
  std::string page = R"({"title": "P", "width": 50, "height": 50})";
  // Both arguments are pasted into the JSON unescaped: parents as the inside of a string,
  // bookmarks as ready-made objects separated by commas.
  return R"({"bookmarks": [)" + bookmarks + R"(], "ecad": {"type": "schematic",
    "designs": [{"name": "D", "schematicPages": [1, 2, 3]}],
    "pages": [{"title": "One", "width": 50, "height": 50, "attributes": {"PARENTPAGES": ")" +
         parents + R"("},
      "nets": [{"name": "SIG", "attributes": {"FOUNDONPAGES": "1,2,3"}, "traces": [{"points": [[1, 1], [9, 1]]}]}]},
      )" + page + "," + page + "]}}";
}

class HierarchyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadDOLVControls("nyxtest.ini");
    ASSERT_TRUE(owner.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    ASSERT_TRUE(control.Create(RECT{0, 0, 200, 200}, &owner, 1));
  }
  // The temporary stream closes at the end of its statement, so the file is complete before the
  // control reads it. A second call replaces the logic object, which is why the view's pointer is
  // set last.
  void Load(const std::string& json) {
    std::string path = (fs::current_path() / "hierarchy.json").string();
    std::ofstream(path) << json;
    control.SetFile(path.c_str());
    access = std::make_unique<CEcadLogic>(control.GetHwnd());
    view.access = access.get();
  }
  // The responder goes first because its lambda refers to locals of a test that has ended. The
  // logic was built on the control's window handle, so it is released before that window, and the
  // owner window follows its child.
  void TearDown() override {
    AfxSetModalResponder(nullptr);
    view.access = nullptr;
    access.reset();
    control.DestroyWindow();
    owner.DestroyWindow();
    FreeDOLVControls();
  }
  CWnd owner;
  CDOLVControl control;
  std::unique_ptr<CEcadLogic> access;
  CLogicView view;
};

}  // namespace

TEST_F(HierarchyTest, CandidatesSkipTheCurrentPageAndRepeatsAndOneNeedsNoDialog) {
  // Page 1 is current, so naming it as parent leaves nothing and the answer is -1. "2,2" shrinks
  // to the single page 2, which is returned at once.
  struct Case {
    const char* parents;
    int candidates;
    int selected;
  } cases[] = {{"1", 0, -1}, {"2,2", 1, 2}, {"", 0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parents);
    Load(Schematic(c.parents, ""));
    int dialogs = 0;
    AfxSetModalResponder([&](CWnd*) -> INT_PTR {
      ++dialogs;
      return IDCANCEL;
    });
    EXPECT_EQ(CEcadHierarchy(&owner, &view).HasCandidates(), c.candidates > 0);
    CEcadHierarchy hierarchy(&owner, &view);
    EXPECT_EQ(hierarchy.SelectPage(), c.selected);
    EXPECT_EQ(int(hierarchy.GetCandidates().size()), c.candidates);
    EXPECT_EQ(dialogs, 0);
  }
}

TEST_F(HierarchyTest, SeveralCandidatesAreOfferedOnceByTheirFirstPageBookmark) {
  Load(Schematic("3,2,10", R"({"name": "Logic", "target": "PAGE=2"}, {"name": "Ten", "target": "PAGE=10"},
                              {"name": "Third", "target": "xPAGE=3"}, {"name": "Again", "target": "PAGE=2"},
                              {"name": "Other", "target": "ZOOM=2"})"));
  std::vector<std::string> items;
  // The responder captures this by reference: a row text makes it select that row and press OK,
  // and clearing it turns the next dialog into a Cancel.
  std::string pick = "3: Third";
  AfxSetModalResponder([&](CWnd* dialog) -> INT_PTR {
    auto* list = static_cast<CListBox*>(dialog->GetDlgItem(1201));
    items.clear();
    for (int i = 0; i < list->GetCount(); ++i) {
      CString text;
      list->GetText(i, text);
      items.emplace_back((LPCSTR)text);
      if (items.back() == pick) list->SetCurSel(i);
    }
    dialog->SendMessage(WM_COMMAND, pick.empty() ? IDCANCEL : IDOK, 0);
    return pick.empty() ? IDCANCEL : IDOK;
  });
  EXPECT_EQ(CEcadHierarchy(&owner, &view).SelectPage(), 3) << "the text after the key, wherever the key stands";
  // Text order puts "10" before "2". Page 2 has two bookmarks, and the earlier one, Logic, names
  // it.
  EXPECT_EQ(items, (std::vector<std::string>{"10: Ten", "2: Logic", "3: Third"})) << "sorted as text, each page once";
  pick.clear();
  EXPECT_EQ(CEcadHierarchy(&owner, &view).SelectPage(), -1) << "Cancel chooses nothing";
}

TEST_F(HierarchyTest, GoToNetOffersTheOtherPagesOfTheNetUnderItsOwnCaption) {
  Load(Schematic("1", R"({"name": "Two", "target": "PAGE=2"}, {"name": "Three", "target": "PAGE=3"})"));
  IVecEntityPtr net = access->FindEntityByName(ECAD_ENTITY_TYPE_NET, "SIG");
  ASSERT_TRUE(net);
  CString caption;
  int count = 0;
  AfxSetModalResponder([&](CWnd* dialog) -> INT_PTR {
    dialog->GetWindowText(caption);
    auto* list = static_cast<CListBox*>(dialog->GetDlgItem(1201));
    count = list->GetCount();
    // Row 1 is the second of the rows for pages 2 and 3, so OK has to answer 3.
    list->SetCurSel(1);
    dialog->SendMessage(WM_COMMAND, IDOK, 0);
    return IDOK;
  });
  CEcadGoToNet goTo(&owner, &view, net);
  EXPECT_EQ(goTo.SelectPage(), 3);
  EXPECT_EQ(count, 2) << "page 1 is the current one";
  EXPECT_EQ(caption, "Select Net Instance");
  EXPECT_FALSE(CEcadGoToNet(&owner, &view, nullptr).HasCandidates());
}
