// The tree-navigated property sheet and the options sheet with its general,
// path, 2D and colour pages, run through a responder against a scratch profile.
#include <CfgAllDlgs.h>
#include <CfgPages.h>
#include <mcclist.h>
#include <options/Cfg3DBkGroundDlg.h>
#include <options/Cfg3DPages.h>
#include <afxrescode.h>
#include <afxresponder.h>
#include <bcgp.h>
#include <gdi/gdiextra.h>
#include <gtest/gtest.h>
#include <profileutils.h>
#include <win32/systest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

namespace {

// A bare application object. ProfileText() finds the profile's file name through AfxGetApp(), so
// one of these has to be alive whenever a test compares the profile.
class CCfgTestApp : public CWinApp {
 public:
  CCfgTestApp() : CWinApp("CfgSheetTest") {}
};

// Returns the raw text of the whole profile file, so a before/after comparison notices writes to
// keys the test never names. If the file cannot be opened nothing is streamed and the result is an
// empty string. Needs a live application object.
std::string ProfileText() {
  std::ifstream in(AfxGetApp()->m_pszProfileName);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Gives each test a fresh application and a profile without the sections used here, so no test
// depends on settings another one left behind.
class CfgSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    app = std::make_unique<CCfgTestApp>();
    app->InitApplication();
    Clear();
  }
  static void Clear() {
    // These are the sections the tests below write to. A test that uses a further section must add
    // it here, or its values carry over into the next test.
    for (LPCSTR section : {"Options", "Markup Options", "UI Colors", "ECAD"})
      CProfileUtils::DeleteProfileEntry(section, nullptr);
  }
  void TearDown() override {
    // The responders are installed globally and hold references to the finished test's locals, so
    // they are dropped here, also when an ASSERT_ ended the test early. The profile is cleared
    // while the application still exists.
    AfxSetModalResponder(nullptr);
    NyxTest_SetMessageBoxResponder(nullptr);
    Clear();
    app.reset();
  }
  // Runs the options sheet; the responder gets the open sheet.
  INT_PTR Run(const std::function<INT_PTR(CCfgAllDlgs*)>& respond) {
    CCfgAllDlgs sheet;
    // The pages go in before DoModal(), since the responder works on the open sheet and looks its
    // pages up by index.
    sheet.AddPages(nullptr, nullptr, FALSE);
    // The cast holds because the sheet is the one modal window that Run's callers open. Tests that
    // also open a folder chooser install their own responder and tell the windows apart with
    // dynamic_cast.
    AfxSetModalResponder([&](CWnd* w) { return respond(static_cast<CCfgAllDlgs*>(w)); });
    return sheet.DoModal();
  }
  static void Select(CCfgAllDlgs* s, CPropertyPage* page) { Select(s, s->GetPageIndex(page)); }
  // Changes the page as a user would, by selecting its tree node, so each call also checks the
  // link from node to page.
  static void Select(CCfgAllDlgs* s, int page) {
    HTREEITEM node = s->FindPageNode(page);
    // ASSERT_ returns from this helper only; the calling test goes on with whatever page is active
    // then.
    ASSERT_NE(node, nullptr) << page;
    s->GetTreePane()->SelectItem(node);
    ASSERT_EQ(s->GetActiveIndex(), page);
  }
  std::unique_ptr<CCfgTestApp> app;
};

// Tree sheet ---------------------------------------------------------------------------------

TEST(TreePropSheet, SplitFirstPathPart) {
  // The function returns the first part and leaves the remainder in its argument. Leading
  // separators are skipped, but after the part just one is removed: "A::::B" gives "A" and leaves
  // "::B", whose leading "::" the next call skips to reach "B".
  struct Case {
    const char* path;
    const char* first;
    const char* rest;
  } cases[] = {{"General", "General", ""},          {"General::Font Paths", "General", "Font Paths"},
               {"::General::X", "General", "X"},    {"::::A", "A", ""},
               {"A::::B", "A", "::B"},              {"", "", ""},
               {"::", "", ""}};
  for (const Case& c : cases) {
    // The call changes its argument, so each case works on its own CString, and the remainder is
    // compared after the call.
    CString path = c.path;
    EXPECT_STREQ(CNyxTreePropSheet::SplitFirstPathPart(path), c.first) << c.path;
    EXPECT_STREQ(path, c.rest) << c.path;
  }
}

TEST_F(CfgSheet, TreeNestsPagesByTheirTitles) {
  Run([&](CCfgAllDlgs* s) -> INT_PTR {
    CTreeCtrl* tree = s->GetTreePane();
    EXPECT_NE(tree, nullptr);
    // ASSERT_ contains a plain return and does not compile in a lambda that returns a value, hence
    // the EXPECT_ followed by an explicit return.
    if (!tree) return IDCANCEL;
    HTREEITEM general = tree->GetRootItem();
    EXPECT_STREQ(tree->GetItemText(general), "General");
    // A node's item data is the index of the page it leads to; General is page 0.
    EXPECT_EQ(tree->GetItemData(general), 0u);
    std::vector<std::pair<CString, int>> kids;
    for (HTREEITEM c = tree->GetChildItem(general); c; c = tree->GetNextSiblingItem(c))
      kids.emplace_back(tree->GetItemText(c), (int)(INT_PTR)tree->GetItemData(c));
    EXPECT_GE(kids.size(), 4u);
    // The list is indexed up to 3 below, so a shorter one has to stop here.
    if (kids.size() < 4) return IDCANCEL;
    EXPECT_EQ(kids[0], std::make_pair(CString("XRef Paths"), 1));
    EXPECT_EQ(kids[1], std::make_pair(CString("Font Paths"), 2));
    EXPECT_EQ(kids[2], std::make_pair(CString("Symbol Paths"), 3));
    EXPECT_EQ(kids[3], std::make_pair(CString("Markup Paths"), 4));
    // The colour pages hang under a branch that is no page: -1, branch image.
    HTREEITEM docs = nullptr;
    for (HTREEITEM n = tree->GetRootItem(); n; n = tree->GetNextSiblingItem(n))
      if (tree->GetItemText(n) == "Documents") docs = n;
    EXPECT_NE(docs, nullptr);
    if (docs) {
      EXPECT_EQ((INT_PTR)tree->GetItemData(docs), -1);
      int image = -1, selected = -1;
      tree->GetItemImage(docs, image, selected);
      // The branch image is the second from the end of the list, wherever the page icons stop:
      // with 12 images it would be index 10.
      EXPECT_EQ(image, tree->GetImageList(TVSIL_NORMAL)->GetImageCount() - 2);
      EXPECT_TRUE(tree->GetItemState(docs, TVIS_EXPANDED));
      // Selecting the branch keeps the page.
      int before = s->GetActiveIndex();
      // There is no page behind -1, so the selection must not reach the sheet as a page change.
      tree->SelectItem(docs);
      EXPECT_EQ(s->GetActiveIndex(), before);
    }
    // The 3D pages nest under the 3D page, in the sheet's order.
    HTREEITEM node3D = nullptr;
    for (HTREEITEM n = tree->GetRootItem(); n; n = tree->GetNextSiblingItem(n))
      if (tree->GetItemText(n) == "3D") node3D = n;
    EXPECT_NE(node3D, nullptr);
    if (node3D) {
      // Unlike "Documents", this parent is a page itself and carries a real page index while
      // having children.
      EXPECT_EQ((int)(INT_PTR)tree->GetItemData(node3D), nyxcfg::kPage3D);
      std::vector<std::pair<CString, int>> pages3D;
      for (HTREEITEM c = tree->GetChildItem(node3D); c; c = tree->GetNextSiblingItem(c))
        pages3D.emplace_back(tree->GetItemText(c), (int)(INT_PTR)tree->GetItemData(c));
      // Comparing the whole vector checks titles, page indices, sibling order and the number of
      // children at once.
      const std::vector<std::pair<CString, int>> expected = {{"Model", 11},
                                                             {"PMI", 12},
                                                             {"Colours", 13},
                                                             {"Background", 14},
                                                             {"Miscellaneous", 15}};
      EXPECT_EQ(pages3D, expected);
    }
    // Every page has a node that leads to it.
    for (int i = 0; i < s->GetPageCount(); ++i) {
      HTREEITEM node = s->FindPageNode(i);
      EXPECT_NE(node, nullptr) << i;
    }
    // One past the last page and -1 are the nearest indices outside the sheet; both give null and
    // not some neighbouring node.
    EXPECT_EQ(s->FindPageNode(s->GetPageCount()), nullptr);
    EXPECT_EQ(s->FindPageNode(-1), nullptr);
    // No Apply button; the tab control is hidden.
    EXPECT_EQ(::GetDlgItem(s->m_hWnd, ID_APPLY_NOW), nullptr);
    EXPECT_FALSE(s->GetTabControl()->IsWindowVisible());
    return IDCANCEL;
  });
}

TEST_F(CfgSheet, ImagesAndWidthAreTakenOnlyWhenSound) {
  CCfgAllDlgs sheet;
  CImageList three;
  three.Create(16, 16, ILC_COLOR32, 0, 1);
  // The HICON cast picks the icon overload of Add. The entries need no picture, since what counts
  // here is the number of images.
  for (int i = 0; i < 3; ++i) three.Add(HICON(nullptr));
  // A list of three images is refused as the source of the branch images.
  EXPECT_FALSE(sheet.SetBranchImages(&three));
  CImageList none;
  none.Create(16, 16, ILC_COLOR32, 0, 1);
  CPropertyPage page(nyxcfg::kTpl2D);
  // An empty list has no image 0, so nothing is attached, and the release that follows has nothing
  // to give back and reports FALSE.
  EXPECT_FALSE(CNyxTreePropSheet::AttachPageIcon(&page, &none, 0));
  EXPECT_FALSE(CNyxTreePropSheet::ReleasePageIcon(&page));
  // Index 2 is the last of the three images. A successful attach sets PSP_USEHICON on the page,
  // and the release has to clear it again, or the page would go on claiming an icon it no longer
  // has.
  EXPECT_TRUE(CNyxTreePropSheet::AttachPageIcon(&page, &three, 2));
  EXPECT_TRUE(page.m_psp.dwFlags & PSP_USEHICON);
  EXPECT_TRUE(CNyxTreePropSheet::ReleasePageIcon(&page));
  EXPECT_FALSE(page.m_psp.dwFlags & PSP_USEHICON);
  // The width can be set until the sheet's window exists. Once the sheet is open, as in the
  // responder below, the same call is refused.
  EXPECT_TRUE(sheet.SetTreePaneWidth(200));
  sheet.AddPages(nullptr, nullptr, FALSE);
  AfxSetModalResponder([&](CWnd*) {
    EXPECT_FALSE(sheet.SetTreePaneWidth(100));
    return IDCANCEL;
  });
  sheet.DoModal();
}

// Options sheet --------------------------------------------------------------------------------

TEST_F(CfgSheet, TheBackgroundPageTellsTheCallerWhetherTheBackgroundChanged) {
  CCfgAllDlgs sheet;
  // Before AddPages() there is no background page to ask, and the answer is a plain FALSE.
  EXPECT_FALSE(sheet.IsPageModified());
  sheet.AddPages(nullptr, nullptr, FALSE);
  // Besides giving access to the flag, the cast checks that the page in this slot really is the
  // background dialog.
  auto* background = dynamic_cast<CCfg3DBkGroundDlg*>(sheet.m_p3DBkGround);
  ASSERT_NE(background, nullptr);
  EXPECT_FALSE(sheet.IsPageModified());
  // Set by hand in place of a change made on the page, so the sheet need not be opened:
  // IsPageModified() reads the page object, not a window.
  background->m_bBackgroundChanged = 1;
  EXPECT_TRUE(sheet.IsPageModified());
}

TEST_F(CfgSheet, CancelRemembersThePageAndChangesNothingElse) {
  // Gives the profile a value that Cancel could damage, and makes sure the "Options" section is
  // already there when the snapshot is taken.
  CProfileUtils::WriteProfileStringA("Options", "XREFPATHS", "/a;/b;");
  std::string before = ProfileText();
  const int colours3D = 13;
  // Every page opens, and Cancel writes nothing but the page.
  Run([&](CCfgAllDlgs* s) -> INT_PTR {
    EXPECT_EQ(s->GetPageCount(), nyxcfg::kPageCount);
    // Showing a page creates its controls and loads its settings, so this gives each one the
    // chance to write something it should not.
    for (int i = 0; i < s->GetPageCount(); ++i) Select(s, i);
    Select(s, colours3D);
    EXPECT_EQ(s->GetActivePage(), s->m_p3DColors);
    s->PressButton(PSBTN_CANCEL);
    return IDCANCEL;
  });
  EXPECT_EQ(CProfileUtils::GetProfileIntA("Options", "CfgDlgCurrentPage", -1), colours3D);
  // The remembered page is the one difference allowed. With that key removed again, the file must
  // match the snapshot character for character.
  CProfileUtils::DeleteProfileEntry("Options", "CfgDlgCurrentPage");
  EXPECT_EQ(ProfileText(), before);
  // The next opening starts there.
  CProfileUtils::WriteProfileInt("Options", "CfgDlgCurrentPage", colours3D);
  Run([&](CCfgAllDlgs* s) -> INT_PTR {
    EXPECT_EQ(s->GetActiveIndex(), colours3D);
    // The tree must follow the restored page too; otherwise the sheet would show one page while
    // another node is highlighted.
    EXPECT_EQ(s->GetTreePane()->GetItemData(s->GetTreePane()->GetSelectedItem()), (DWORD_PTR)colours3D);
    return IDCANCEL;
  });
  // A stored page outside the sheet starts on the first.
  for (int stored : {(int)nyxcfg::kPageCount, -1}) {
    // kPageCount is the first index past the end and -1 the first below the start, so both range
    // checks are exercised.
    CProfileUtils::WriteProfileInt("Options", "CfgDlgCurrentPage", stored);
    Run([&](CCfgAllDlgs* s) -> INT_PTR {
      EXPECT_EQ(s->GetActiveIndex(), 0) << stored;
      return IDCANCEL;
    });
  }
}

TEST_F(CfgSheet, PagesStandInTheirPlacesAndThePmiPageIsHandedBack) {
  CCfgAllDlgs sheet;
  // The PMI page comes into being with AddPages(); until then the getter returns null.
  EXPECT_EQ(sheet.GetPmiPage(), nullptr);
  sheet.AddPages(nullptr, nullptr, FALSE);
  ASSERT_EQ(sheet.GetPageCount(), nyxcfg::kPageCount);
  // Pairs each member pointer with the constant for its place, so a page inserted or moved in
  // AddPages() without its constant shows up here.
  const std::pair<CPropertyPage*, int> places[] = {
      {sheet.m_p2DColors, nyxcfg::kPage2DColors}, {sheet.m_p3D, nyxcfg::kPage3D},
      {sheet.m_p3DModel, nyxcfg::kPage3DModel},   {(CPropertyPage*)sheet.GetPmiPage(), nyxcfg::kPage3DPMI},
      {sheet.m_p3DColors, nyxcfg::kPage3DColors}, {sheet.m_p3DBkGround, nyxcfg::kPage3DBkGround},
      {sheet.m_p3DMisc, nyxcfg::kPage3DMisc},     {sheet.m_pEcad, nyxcfg::kPageEcad},
      {sheet.m_pOfficeColors, nyxcfg::kPageOfficeColors}};
  for (const auto& [page, index] : places) EXPECT_EQ(sheet.GetPageIndex(page), index);
  // Ties the constant to the literal 13 that the tree test and the Cancel test use. If the page
  // moves, those numbers have to change with it.
  EXPECT_EQ(nyxcfg::kPage3DColors, 13);
  EXPECT_TRUE(sheet.m_p3D->m_psp.dwFlags & PSP_USEHICON) << "the 3D group's icon";
  // The caller reads the PMI page after OK.
  AfxSetModalResponder([&](CWnd*) -> INT_PTR {
    // The page has to be shown before its list is used, because the list's window is created with
    // the page.
    Select(&sheet, sheet.GetPmiPage());
    CMCCListCtrl& list = sheet.GetPmiPage()->GetList();
    // Row 0 carries the data 0, while the filter read after the dialog knows the same entry as
    // kind 1. Row data and engine kind are different numbers.
    EXPECT_EQ(list.GetItemData(0), 0u);
    // The click goes to the middle of the cell in row 0, column 1, worked out from the list's own
    // layout, so fonts and column widths do not matter.
    CPoint p = list.GetCellRect(0, 1).CenterPoint();
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    sheet.PressButton(PSBTN_OK);
    return IDOK;
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  // The page object outlives the window, so a caller can still ask it after DoModal() has
  // returned. The click must be visible in three places: the changed flag, the tree filter and the
  // stored setting.
  EXPECT_TRUE(sheet.GetPmiPage()->m_bPmiChanged);
  std::map<int, BYTE> tree;
  sheet.GetPmiPage()->GetTreeFilter(tree);
  EXPECT_EQ(tree[1], 0) << "coordinate systems (engine kind 1) left the tree";
  EXPECT_EQ(CProfileUtils::GetProfileIntA("Options", "PMI_TREE_COORDINATESYSTEM", -1), 0);
}

TEST_F(CfgSheet, RendersWithItsTree) {
  Run([&](CCfgAllDlgs* s) -> INT_PTR {
    Select(s, s->m_pFontPaths);
    // Paints what the page change left invalid before the picture is taken.
    s->UpdateWindow();
    std::filesystem::path png = std::filesystem::current_path() / "cfgsheet.png";
    EXPECT_TRUE(GdiRenderWindowToPng(s->m_hWnd, png.c_str()));
    // The picture is not compared with a reference. The size limit only rules out an empty or
    // nearly empty file; the PNGs stay in the working directory to be looked at.
    EXPECT_GT(std::filesystem::file_size(png), 1000u);
    Select(s, s->m_pGeneral);
    s->UpdateWindow();
    EXPECT_TRUE(GdiRenderWindowToPng(s->m_hWnd, (std::filesystem::current_path() / "cfgsheet-general.png").c_str()));
    // The 3D pages with their check list and colour buttons.
    const std::pair<CPropertyPage*, const char*> pages3D[] = {{s->m_p3D, "cfgsheet-3d.png"},
                                                              {s->m_p3DModel, "cfgsheet-3dmodel.png"},
                                                              {s->GetPmiPage(), "cfgsheet-pmi.png"},
                                                              {s->m_p3DColors, "cfgsheet-3dcolours.png"},
                                                              {s->m_p3DMisc, "cfgsheet-3dmisc.png"}};
    for (const auto& [page, name] : pages3D) {
      Select(s, page);
      s->UpdateWindow();
      EXPECT_TRUE(GdiRenderWindowToPng(s->m_hWnd, (std::filesystem::current_path() / name).c_str())) << name;
    }
    return IDCANCEL;
  });
}

TEST_F(CfgSheet, GeneralPageReadsSoundValuesAndWritesOnOk) {
  CProfileUtils::WriteProfileInt("Options", "SHOWTEXT", 7);  // not a switch: the default
  CProfileUtils::WriteProfileInt("Options", "FORCETOBLACK", 1);
  CProfileUtils::WriteProfileInt("Options", "RASTERFIT", 0);
  Run([&](CCfgAllDlgs* s) -> INT_PTR {
    Select(s, s->m_pGeneral);
    CWnd* page = s->GetActivePage();
    // 6226 and 6225 are the two sides of RASTERFIT: the stored 0 shows as 6226 checked, and
    // checking 6225 below ends up as 1 in the profile.
    EXPECT_EQ(page->IsDlgButtonChecked(6231), BST_CHECKED);
    EXPECT_EQ(page->IsDlgButtonChecked(6230), BST_CHECKED);
    EXPECT_EQ(page->IsDlgButtonChecked(6226), BST_CHECKED);
    page->CheckDlgButton(6233, BST_UNCHECKED);
    page->CheckDlgButton(6225, BST_CHECKED);
    page->CheckDlgButton(6226, BST_UNCHECKED);
    // CheckDlgButton changes the button without notifying the page, so the click is sent by hand.
    // For the same reason both buttons of the pair are set explicitly above.
    page->SendMessage(WM_COMMAND, MAKEWPARAM(6225, BN_CLICKED), 0);
    s->PressButton(PSBTN_OK);
    return IDOK;
  });
  // The stored 7 was read as the default, on, and OK replaces it with a clean 1. FORCETOBLACK was
  // left alone and keeps its value.
  EXPECT_EQ(CProfileUtils::GetProfileIntA("Options", "SHOWTEXT", -1), 1);
  EXPECT_EQ(CProfileUtils::GetProfileIntA("Options", "SHOWLINESTYLE", -1), 0);
  EXPECT_EQ(CProfileUtils::GetProfileIntA("Options", "FORCETOBLACK", -1), 1);
  EXPECT_EQ(CProfileUtils::GetProfileIntA("Options", "RASTERFIT", -1), 1);
  // A page that was never shown wrote nothing.
  EXPECT_EQ(CProfileUtils::GetProfileStringA("UI Colors", "BKCOLORMONORASTER", "none"), "none");
}

// Paths ----------------------------------------------------------------------------------------

TEST(PathList, SplitsOldValuesAndKeepsSeparatorsInsideFolders) {
  using V = std::vector<std::string>;
  // Commas and semicolons both separate, and empty pieces are dropped. Inside quotes a separator
  // belongs to the name and a doubled quote stands for one: "/q""uote,x" becomes /q"uote,x. A
  // quote that is never closed runs to the end of the text.
  struct Case {
    const char* stored;
    V folders;
  } cases[] = {{"C:\\a,D:\\b;;E:\\c;", {"C:\\a", "D:\\b", "E:\\c"}},
               {";/x;", {"/x"}},
               {"", {}},
               {";;,", {}},
               {"\"/data/a;b\";/c;", {"/data/a;b", "/c"}},
               {"\"/q\"\"uote,x\";", {"/q\"uote,x"}},
               {"\"/open", {"/open"}}};
  for (const Case& c : cases) EXPECT_EQ(CCfgPathsDlg::SplitPathList(c.stored), c.folders) << c.stored;
  V odd = {"/plain", "/with;semicolon", "/with,comma", "\"/starts-with-quote", "/in\"side"};
  CString joined = CCfgPathsDlg::JoinPathList(odd);
  // Checks the round trip and not the exact quoting: whatever JoinPathList() writes for these
  // awkward names, SplitPathList() has to read back unchanged.
  EXPECT_EQ(CCfgPathsDlg::SplitPathList(joined), odd) << LPCSTR(joined);
  // Plain names are written without quotes, and each one ends with a semicolon, the last included.
  EXPECT_STREQ(CCfgPathsDlg::JoinPathList({"/a", "/b"}), "/a;/b;");
}

TEST_F(CfgSheet, XRefPathsShowEveryFolderAndWriteThemBack) {
  CProfileUtils::WriteProfileStringA("Options", "XREFPATHS", "C:\\a,D:\\b;;E:\\c;");
  Run([&](CCfgAllDlgs* s) -> INT_PTR {
    Select(s, s->m_pXRefPaths);
    auto* page = static_cast<CCfgPathsDlg*>(s->GetActivePage());
    EXPECT_EQ(page->m_list.GetItemCount(), 3);
    EXPECT_FALSE(page->GetDlgItem(6218)->IsWindowEnabled());  // nothing selected
    page->m_list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    // Called directly, so the check does not rely on a selection notification having reached the
    // page.
    page->UpdateButtons();
    EXPECT_TRUE(page->GetDlgItem(6219)->IsWindowEnabled());
    page->SendMessage(WM_COMMAND, MAKEWPARAM(6219, BN_CLICKED), 0);  // move up
    // The selection moves with the folder from row 1 to row 0, so a second press would act on the
    // same folder.
    EXPECT_EQ(page->GetSelected(), 0);
    EXPECT_FALSE(page->GetDlgItem(6219)->IsWindowEnabled());
    page->OnMove(-1);  // at the top: nothing happens
    s->PressButton(PSBTN_OK);
    return IDOK;
  });
  // a, b, c became b, a, c. The stored text is rebuilt from the rows, so the comma and the empty
  // piece of the old value are gone.
  EXPECT_EQ(CProfileUtils::GetProfileStringA("Options", "XREFPATHS", ""), "D:\\b;C:\\a;E:\\c;");
}

TEST_F(CfgSheet, AddingAFolderAsksForAMissingOneAndKeepsSeparators) {
  // The folder name holds both separators, so it survives storing only if it is written quoted.
  std::filesystem::path dir = std::filesystem::current_path() / "cfg folder;with,marks";
  std::filesystem::create_directories(dir);
  CProfileUtils::WriteProfileStringA("Options", "LastOpenPath", "/start");
  std::vector<std::string> answers;
  // One responder serves two kinds of window: OnAdd() opens the chooser while the sheet's own call
  // is still running, so this lambda is entered again from within itself.
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    if (auto* chooser = dynamic_cast<CBCGPBrowseFolderDialog*>(w)) {
      // Each chooser takes the next answer, so there must be one queued for each OnAdd() that
      // follows.
      chooser->m_strFolder = answers.front().c_str();
      answers.erase(answers.begin());
      return IDOK;
    }
    auto* s = static_cast<CCfgAllDlgs*>(w);
    Select(s, s->m_pFontPaths);
    auto* page = static_cast<CCfgPathsDlg*>(s->GetActivePage());
    answers = {dir.string(), "/no/such/folder", "/no/such/either"};
    int asked = 0;
    // The first question is answered No, later ones Yes. The existing folder raises none,
    // "/no/such/folder" is refused as question 1 and "/no/such/either" accepted as question 2.
    NyxTest_SetMessageBoxResponder([&](HWND, const char*, const char*, UINT) { return ++asked == 1 ? IDNO : IDYES; });
    page->OnAdd();  // exists
    // The page's text starts with a semicolon here. Reading it back does no harm, since
    // SplitPathList() drops the empty piece in front.
    EXPECT_EQ(page->m_strPaths, CString(";") + CCfgPathsDlg::JoinPathList({dir.string()}));
    page->OnAdd();  // missing, refused
    page->OnAdd();  // missing, taken
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(page->m_list.GetItemCount(), 2);
    // TRUE lets the edited text stand. The question asked here is the third, which is why the
    // count is compared before this call.
    EXPECT_TRUE(page->OnEndLabelEdit(1, "/still/missing"));  // answered Yes
    NyxTest_SetMessageBoxResponder([&](HWND, const char*, const char*, UINT) { return IDNO; });
    EXPECT_FALSE(page->OnEndLabelEdit(1, "/refused"));
    // The accepted edit put its text into row 1, and the refused one left it there.
    EXPECT_STREQ(page->m_list.GetItemText(1, 0), "/still/missing");
    s->PressButton(PSBTN_OK);
    return IDOK;
  });
  // Opened without Run(), whose responder would cast the chooser to the sheet type.
  CCfgAllDlgs sheet;
  sheet.AddPages(nullptr, nullptr, FALSE);
  sheet.DoModal();
  std::vector<std::string> stored =
      CCfgPathsDlg::SplitPathList(CProfileUtils::GetProfileStringA("Options", "XFONTPATHS", ""));
  EXPECT_EQ(stored, (std::vector<std::string>{dir.string(), "/still/missing"}));
  // Adding a folder to the font list must leave the remembered open path alone.
  EXPECT_EQ(CProfileUtils::GetProfileStringA("Options", "LastOpenPath", ""), "/start");
  std::filesystem::remove_all(dir);
}

// A path row edited in place: Enter takes the typed folder, Escape keeps the
// old one, and so does the page's refusal of a missing folder. The keys go
// through the sheet as the message pump hands them over, and the sheet stays.
TEST_F(CfgSheet, EditingAPathRowInPlace) {
  std::filesystem::path dir = std::filesystem::current_path() / "edited folder";
  std::filesystem::create_directories(dir);
  CProfileUtils::WriteProfileStringA("Options", "XREFPATHS", "/a;/b;");
  int asked = 0;
  // Counts the question, then answers No, so a missing folder is refused throughout this test.
  NyxTest_SetMessageBoxResponder([&](HWND, const char*, const char*, UINT) { return ++asked, IDNO; });
  Run([&](CCfgAllDlgs* s) -> INT_PTR {
    Select(s, s->m_pXRefPaths);
    auto* page = static_cast<CCfgPathsDlg*>(s->GetActivePage());
    auto edit = [&](int row, const std::string& text, UINT key) {
      CEdit* box = page->m_list.EditLabel(row);
      EXPECT_NE(box, nullptr);
      if (!box) return;
      box->SetWindowText(text.c_str());
      MSG msg{box->GetSafeHwnd(), WM_KEYDOWN, key, 0};
      // Does what the message pump does: the windows from the target up to the sheet may take the
      // key first, and it is dispatched only if none did. Sending it straight to the edit box
      // would skip the step in which a dialog turns Enter into OK and Escape into Cancel.
      if (!CWnd::WalkPreTranslateTree(s->GetSafeHwnd(), &msg)) ::DispatchMessage(&msg);
      // Either key has to end the edit, whether the text was taken or not.
      EXPECT_EQ(page->m_list.GetEditControl(), nullptr);
      EXPECT_TRUE(s->GetSafeHwnd() && s->IsWindowVisible()) << "the key stays with the edit";
    };
    // Typing into the box completes folder names.
    if (CEdit* box = page->m_list.EditLabel(0)) {
      // Cutting the five letters "older" from "edited folder" leaves "edited f", which ends in the
      // one character still to be typed.
      std::string typed = dir.string().substr(0, dir.string().size() - 5);  // ".../edited f"
      box->SetWindowText(typed.substr(0, typed.size() - 1).c_str());
      box->SetSel(-1, -1);
      // Completion is triggered by a typed character, so the last letter arrives as WM_CHAR after
      // the rest was set as text. The cast keeps a byte above 127 from being sign-extended into a
      // different character code.
      box->SendMessage(WM_CHAR, (unsigned char)typed.back(), 0);
      CString shown;
      box->GetWindowText(shown);
      EXPECT_STREQ(shown, dir.string().c_str());
      // Gives up the completed name, so row 0 is back at "/a" and the Enter case below starts from
      // the old value.
      page->m_list.CancelEditLabel();
    }
    edit(0, dir.string(), VK_RETURN);
    EXPECT_STREQ(page->m_list.GetItemText(0, 0), dir.string().c_str());
    edit(1, "/typed/then/escaped", VK_ESCAPE);
    edit(1, "/no/such/folder", VK_RETURN);  // answered No
    EXPECT_STREQ(page->m_list.GetItemText(1, 0), "/b");
    // Only "/no/such/folder" raised the question: the existing folder needs none, and Escape drops
    // the text before it is checked.
    EXPECT_EQ(asked, 1);
    s->PressButton(PSBTN_OK);
    return IDOK;
  });
  EXPECT_EQ(CCfgPathsDlg::SplitPathList(CProfileUtils::GetProfileStringA("Options", "XREFPATHS", "")),
            (std::vector<std::string>{dir.string(), "/b"}));
  std::filesystem::remove_all(dir);
}

// A cancelled chooser still gives the name typed into its edit box when the
// chooser found it invalid; a typed existing folder is the choice.
TEST_F(CfgSheet, AddingTakesANameTypedIntoTheCancelledChooser) {
  std::filesystem::path dir = std::filesystem::current_path() / "typed folder";
  std::filesystem::create_directories(dir);
  // Queue of what is typed into each chooser and how that chooser ends; one entry is used up for
  // each OnAdd().
  std::vector<std::pair<std::string, INT_PTR>> typed;
  UINT flags = 0;
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    if (auto* chooser = dynamic_cast<CBCGPBrowseFolderDialog*>(w)) {
      flags = chooser->m_uiFlags;
      chooser->m_strTyped = typed.front().first.c_str();
      INT_PTR answer = typed.front().second;
      typed.erase(typed.begin());
      return answer;
    }
    auto* s = static_cast<CCfgAllDlgs*>(w);
    Select(s, s->m_pXRefPaths);
    auto* page = static_cast<CCfgPathsDlg*>(s->GetActivePage());
    int asked = 0;
    NyxTest_SetMessageBoxResponder([&](HWND, const char*, const char*, UINT) { return ++asked, IDYES; });
    // All three choosers are cancelled, so the typed text alone decides: a missing name leads to
    // the question, an existing folder is taken directly, and an empty one adds nothing.
    typed = {{"/typed/missing", IDCANCEL}, {dir.string(), IDCANCEL}, {"", IDCANCEL}};
    page->OnAdd();  // invalid name: taken after the question
    page->OnAdd();  // an existing folder typed: chosen, no question
    page->OnAdd();  // nothing typed: the cancel ends it
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(page->m_list.GetItemCount(), 2);
    s->PressButton(PSBTN_OK);
    return IDOK;
  });
  CCfgAllDlgs sheet;
  sheet.AddPages(nullptr, nullptr, FALSE);
  sheet.DoModal();
  // BIF_EDITBOX provides the box to type in, and BIF_VALIDATE makes the shell report a typed name
  // that is not valid, which is how a missing folder gets through a cancelled chooser.
  EXPECT_EQ(flags, BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT | BIF_EDITBOX | BIF_VALIDATE);
  EXPECT_EQ(CCfgPathsDlg::SplitPathList(CProfileUtils::GetProfileStringA("Options", "XREFPATHS", "")),
            (std::vector<std::string>{"/typed/missing", dir.string()}));
  std::filesystem::remove_all(dir);
}

// The registry button runs the registration module (which here finds no
// preview handler and says so); an embedded page hides it and runs nothing.
TEST_F(CfgSheet, TheRegistryButtonRunsTheRegistrationUnlessEmbedded) {
  for (BOOL embedded : {FALSE, TRUE}) {
    // Declared inside the loop, so the embedded round starts with no messages from the round
    // before.
    std::vector<std::string> messages;
    NyxTest_SetMessageBoxResponder([&](HWND, const char* text, const char*, UINT) {
      messages.push_back(text);
      return IDOK;
    });
    CCfgAllDlgs sheet;
    sheet.AddPages(nullptr, nullptr, embedded);
    AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
      auto* s = static_cast<CCfgAllDlgs*>(w);
      Select(s, s->m_pGeneral);
      CWnd* button = s->GetActivePage()->GetDlgItem(6227);
      EXPECT_EQ(button->IsWindowVisible(), !embedded);
      // Sent to the page directly, which works although the button is hidden. In the embedded
      // round the handler itself therefore has to do nothing; hiding the button is not enough.
      s->GetActivePage()->SendMessage(WM_COMMAND, MAKEWPARAM(6227, BN_CLICKED), (LPARAM)button->GetSafeHwnd());
      return IDCANCEL;
    });
    sheet.DoModal();
    if (embedded) EXPECT_TRUE(messages.empty());
    else EXPECT_EQ(messages, std::vector<std::string>{"The file rozivoze.dll was not found."});
  }
}

// Group headings are separators: the heading's text, then an etched line.
TEST_F(CfgSheet, GroupHeadingsAreSeparators) {
  Run([&](CCfgAllDlgs* s) -> INT_PTR {
    std::pair<CPropertyPage*, int> headings[] = {{s->m_pGeneral, 6302}, {s->m_pOfficeColors, 7131}, {s->m_p3D, 6305},
                                                 {s->m_p3DModel, 6308},  {s->m_p3DColors, 6301},    {s->m_p3DMisc, 6330},
                                                 {s->m_p3DPMI, 6312}};
    for (auto [page, id] : headings) {
      // The heading controls exist only after their page has been shown.
      Select(s, page);
      // FromHandlePermanent returns only objects already attached to the window, never a temporary
      // wrapper. The cast thus succeeds only if the page really bound a CSeparator to this
      // control.
      CWnd* heading = CWnd::FromHandlePermanent(page->GetDlgItem(id)->GetSafeHwnd());
      auto* separator = dynamic_cast<CSeparator*>(heading);
      EXPECT_NE(separator, nullptr) << id;
      if (!separator) continue;
      HBITMAP picture = GdiRenderWindow(separator->GetSafeHwnd());
      HDC dc = CreateCompatibleDC(nullptr);
      // GetPixel needs the picture selected into a device context. The old object goes back in
      // before the context and the bitmap are deleted, as a selected bitmap cannot be deleted.
      HGDIOBJ old = SelectObject(dc, picture);
      CRect r;
      separator->GetClientRect(&r);
      // The line starts after the heading's text and before the right edge, so there is room for
      // both.
      EXPECT_GT(separator->GetLineStart(), 0);
      EXPECT_LT(separator->GetLineStart(), r.right);
      // Samples the line near its right end at half height: in a heading 200 wide and 14 high that
      // is the pixel (197, 7).
      EXPECT_EQ(GetPixel(dc, r.right - 3, r.Height() / 2), GetSysColor(COLOR_BTNSHADOW)) << id;
      SelectObject(dc, old);
      DeleteDC(dc);
      DeleteObject(picture);
    }
    return IDCANCEL;
  });
}

TEST_F(CfgSheet, SymbolFolderPageIsAutomaticWithoutAFolder) {
  // Both switches are stored as 0, not automatic, but only the markup section has a folder to go
  // with it. The symbol page therefore falls back to automatic, and OK writes 1 for it, while the
  // markup page keeps 0 and "/marks".
  CProfileUtils::WriteProfileInt("Markup Options", "SYMBOLAUTOPATH", 0);
  CProfileUtils::WriteProfileStringA("Markup Options", "USERREDLINEPATH", "/marks");
  CProfileUtils::WriteProfileInt("Markup Options", "REDAUTOPATH", 0);
  Run([&](CCfgAllDlgs* s) -> INT_PTR {
    Select(s, s->m_pSymbolPaths);
    CWnd* page = s->GetActivePage();
    EXPECT_EQ(page->IsDlgButtonChecked(6221), BST_CHECKED);
    EXPECT_FALSE(page->GetDlgItem(6223)->IsWindowEnabled());
    Select(s, s->m_pMarkupPaths);
    // Fetched again, because the old pointer still means the symbol page, and 6223 exists on both
    // pages.
    page = s->GetActivePage();
    EXPECT_EQ(page->IsDlgButtonChecked(6222), BST_CHECKED);
    EXPECT_TRUE(page->GetDlgItem(6223)->IsWindowEnabled());
    s->PressButton(PSBTN_OK);
    return IDOK;
  });
  EXPECT_EQ(CProfileUtils::GetProfileIntA("Markup Options", "SYMBOLAUTOPATH", -1), 1);
  EXPECT_EQ(CProfileUtils::GetProfileIntA("Markup Options", "REDAUTOPATH", -1), 0);
  EXPECT_EQ(CProfileUtils::GetProfileStringA("Markup Options", "USERREDLINEPATH", ""), "/marks");
}

// 2D, raster and office pages -----------------------------------------------------------------

TEST_F(CfgSheet, SnapRadiusMustBeAWholeNumber) {
  Run([&](CCfgAllDlgs* s) -> INT_PTR {
    Select(s, s->m_p2D);
    CWnd* page = s->GetActivePage();
    // With nothing stored the radius starts at 5. The lambda's temporary string lives until the
    // comparison is done.
    EXPECT_STREQ(LPCSTR([&] { CString t; page->GetDlgItemText(6254, t); return t; }()), "5");
    page->SetDlgItemText(6254, "");
    // PressButton() reports whether the sheet accepted the press. The empty field blocks OK, and
    // the same sheet can then be corrected and closed.
    EXPECT_FALSE(s->PressButton(PSBTN_OK));  // refused, the sheet stays
    EXPECT_TRUE(s->IsWindowVisible());
    page->SetDlgItemText(6254, "12");
    EXPECT_TRUE(s->PressButton(PSBTN_OK));
    return IDOK;
  });
  EXPECT_EQ(CProfileUtils::GetProfileIntA("ECAD", "ECAD_3D_DEFAULTMESURESNAPRADIUS", -1), 12);
}

TEST_F(CfgSheet, BackgroundColoursReadSoundValuesAndWriteDecimalText) {
  // Values that are no colour fall back to the default: a negative number, text after the digits,
  // a number too large for 64 bits, and 16777216, one more than white (255 + 255 * 256 + 255 *
  // 65536 = 16777215).
  CProfileUtils::WriteProfileStringA("UI Colors", "BKCOLORMONORASTER", "-1");
  CProfileUtils::WriteProfileStringA("UI Colors", "BKCOLORCOLORRASTER", "255");
  CProfileUtils::WriteProfileStringA("UI Colors", "BKCOLORDOCUMENT", "12abc");
  CProfileUtils::WriteProfileStringA("UI Colors", "BKCOLORSPREADSHEET", "99999999999999999999");
  CProfileUtils::WriteProfileStringA("UI Colors", "BKCOLORDATABASE", "16777216");
  CProfileUtils::WriteProfileStringA("UI Colors", "BKCOLORVECTOR", "1,2,3");
  Run([&](CCfgAllDlgs* s) -> INT_PTR {
    Select(s, s->m_pGraphicColors);
    auto* raster = static_cast<CCfgGraphicColorDlg*>(s->GetActivePage());
    EXPECT_EQ(raster->m_btnMonoRaster.GetColor(), RGB(255, 255, 255));
    // The red part is the lowest byte of a COLORREF, so 255 is pure red and not blue.
    EXPECT_EQ(raster->m_btnColorRaster.GetColor(), RGB(255, 0, 0));
    Select(s, s->m_pOfficeColors);
    auto* office = static_cast<CCfgOfficeColorDlg*>(s->GetActivePage());
    EXPECT_EQ(office->m_btnDocument.GetColor(), RGB(255, 255, 255));
    EXPECT_EQ(office->m_btnSpreadsheet.GetColor(), RGB(255, 255, 255));
    EXPECT_EQ(office->m_btnDatabase.GetColor(), RGB(255, 255, 255));
    Select(s, s->m_p2DColors);
    auto* colors = static_cast<CCfg2DColorsDlg*>(s->GetActivePage());
    // The 2D colours are stored as "r,g,b" text, unlike the single decimal number of the raster
    // and office colours. Each form is written back as it was read.
    EXPECT_EQ(colors->m_btnBackground.GetColor(), RGB(1, 2, 3));
    // Nothing is stored for the measurement colour, so this is its default, and OK writes it out
    // below.
    EXPECT_EQ(colors->m_btnMeasurement.GetColor(), RGB(255, 0, 255));
    EXPECT_FALSE(colors->GetDlgItem(6263)->IsWindowVisible());
    s->PressButton(PSBTN_OK);
    return IDOK;
  });
  EXPECT_EQ(CProfileUtils::GetProfileStringA("UI Colors", "BKCOLORMONORASTER", ""), "16777215");
  EXPECT_EQ(CProfileUtils::GetProfileStringA("UI Colors", "BKCOLORCOLORRASTER", ""), "255");
  EXPECT_EQ(CProfileUtils::GetProfileStringA("UI Colors", "BKCOLORDOCUMENT", ""), "16777215");
  // BKCOLORARCHIVE was never stored; showing the office page and pressing OK is enough to write
  // its default.
  EXPECT_EQ(CProfileUtils::GetProfileStringA("UI Colors", "BKCOLORARCHIVE", ""), "16777215");
  EXPECT_EQ(CProfileUtils::GetProfileStringA("UI Colors", "BKCOLORVECTOR", ""), "1,2,3");
  EXPECT_EQ(CProfileUtils::GetProfileStringA("ECAD", "ECAD_3D_MEASUREMENTCOLOR", ""), "255,0,255");
}

// A colour chosen on a page's picker is what OK writes.
TEST_F(CfgSheet, ColourChosenOnAPagePickerIsWritten) {
  // Lives outside the lambda because the stored value is checked after the sheet has closed.
  COLORREF chosen = 0;
  Run([&](CCfgAllDlgs* s) -> INT_PTR {
    Select(s, s->m_pOfficeColors);
    auto* office = static_cast<CCfgOfficeColorDlg*>(s->GetActivePage());
    CWnd* button = office->GetDlgItem(6346);
    // Comparing addresses shows that the control is bound to the page's member. An unbound button
    // would come back as some other CWnd, and the colour read at the end would not be the one
    // chosen.
    EXPECT_EQ(button, &office->m_btnDatabase) << "the database button is the page's picker";
    if (button != &office->m_btnDatabase) return IDCANCEL;
    EXPECT_TRUE(button->GetStyle() & BS_OWNERDRAW);
    button->SendMessage(BM_CLICK);
    CNyxColorPopup* popup = office->m_btnDatabase.GetPopup();
    EXPECT_TRUE(popup && popup->GetSafeHwnd());
    if (!popup) return IDCANCEL;
    CColorBarNyx& palette = popup->GetPalette();
    // The expected colour comes from the palette itself, so the test does not depend on which
    // colours it offers.
    chosen = palette.GetColors()[3];
    palette.ClickAt(palette.GetCellRect(3).CenterPoint());
    // Messages still queued after the click are handled before the picker is asked for its colour.
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    EXPECT_EQ(office->m_btnDatabase.GetColor(), chosen);
    s->PressButton(PSBTN_OK);
    return IDOK;
  });
  char expected[32];
  // The office colours are stored as decimal text, so the expected value is built in the same
  // form.
  snprintf(expected, sizeof expected, "%ld", (long)chosen);
  EXPECT_EQ(CProfileUtils::GetProfileStringA("UI Colors", "BKCOLORDATABASE", ""), expected);
  // The neighbouring picker was not touched and still writes its default, so the choice reached
  // one key and no other office colour checked here.
  EXPECT_EQ(CProfileUtils::GetProfileStringA("UI Colors", "BKCOLORARCHIVE", ""), "16777215");
}

}  // namespace
