// The 3D option pages in a sheet through a responder: what they show of the
// profile (values out of range read as defaults), what OK writes, the PMI
// filters handed to the caller, and the PMI type numbering.
#include <gtest/gtest.h>

#include <mcclist.h>
#include <profileutils.h>

#include <map>

#include "options/Cfg3DPages.h"
#include "page_sheet.h"

namespace {

// Checks the 3D pages by seeding the profile, running a page in a sheet and reading keys back
// through Int and Text, whose fallbacks make an absent key visible. The PMI tests also work on the
// page's list: RowOf turns a PMI type into a row and ClickCell presses a cell in it. In that list
// column 1 is the tree switch and column 2 the view state. The filters are fetched from the page
// object after Run, so the page has to outlive its sheet. Their keys are engine kinds and not the
// page's own type numbers, which is why the numbering has a test of its own.
class Pages3DTest : public PageSheetTest {
 protected:
  Pages3DTest() : PageSheetTest("Pages3DTest") {}
  // The fallback -99 is no value these tests store, so it tells a key that was not written from
  // one written as 0.
  static int Int(LPCSTR key, int missing = -99) { return CProfileUtils::GetProfileIntA("Options", key, missing); }
  static CString Text(LPCSTR section, LPCSTR key) { return CProfileUtils::GetProfileStringA(section, key, "(none)"); }
};

// The row of a PMI type in the page's list.
int RowOf(CCfg3DPMIDlg& page, int type) { return page.GetList().FindItemByData((DWORD_PTR)type); }

// The list needs its window and cell rectangles, so this is called inside the lambda given to Run.
// The point is the cell's centre in the list's client coordinates, as WM_LBUTTONDOWN expects.
void ClickCell(CCfg3DPMIDlg& page, int row, int column) {
  CPoint p = page.GetList().GetCellRect(row, column).CenterPoint();
  page.GetList().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
}

}  // namespace

TEST(PmiTypes, EngineNumbering) {
  // Indexed by PMI type. Types 8 and 17 have no engine kind and give 0. Type 13 goes to 16, which
  // moves types 14, 15 and 16 down to 13, 14 and 15.
  const int engine[18] = {1, 2, 3, 4, 5, 6, 7, 8, 0, 9, 10, 11, 12, 16, 13, 14, 15, 0};
  for (int type = 0; type < 18; ++type) EXPECT_EQ(ToEnginePmiType(type), engine[type]) << type;
  EXPECT_EQ(ToEnginePmiType(-1), 0);
  EXPECT_EQ(PmiTypeIndexToKindCode(13), 16);
}

TEST_F(Pages3DTest, RenderingPageSelectsTheStoredModeAndWritesTheChosenOne) {
  struct Case {
    const char* stored;
    int shown;  // list index
  } cases[] = {{nullptr, 0}, {"4", 1}, {"0", 6}, {"12345", 0}, {"fast", 0}, {"-4", 0}};
  // The case without a stored value has to come first, since OK writes the key and the later cases
  // then find one. Unknown numbers and text show index 0, and OK replaces them with the value of
  // that index.
  for (const Case& c : cases) {
    if (c.stored) CProfileUtils::WriteProfileStringA("Options", "DYNAMICDISPLAY", c.stored);
    CCfg3DDlg page;
    EXPECT_TRUE(Run(page, PSBTN_OK, [&](CPropertyPage& p) { EXPECT_EQ(Combo(p, 6252)->GetCurSel(), c.shown); }));
    EXPECT_EQ((DWORD)Int("DYNAMICDISPLAY"), CCfg3DDlg::DynamicDisplayValue(c.shown)) << (c.stored ? c.stored : "-");
  }
  CProfileUtils::WriteProfileInt("Options", "SMOOTHSHADING", 7);  // no switch: the default, on
  CProfileUtils::WriteProfileInt("Options", "CULLBACKFACES", 1);
  CCfg3DDlg page;
  EXPECT_TRUE(Run(page, PSBTN_OK, [&](CPropertyPage& p) {
    EXPECT_EQ(p.IsDlgButtonChecked(6245), BST_CHECKED);
    EXPECT_EQ(p.IsDlgButtonChecked(6247), BST_CHECKED);
    EXPECT_FALSE(p.GetDlgItem(6246)->IsWindowVisible());
    // No CBN_SELCHANGE follows, yet 0x10000 is expected below: the selection has to be picked up
    // at OK.
    Combo(p, 6252)->SetCurSel(2);
    p.CheckDlgButton(6248, BST_CHECKED);
  }));
  EXPECT_EQ(Int("DYNAMICDISPLAY"), 0x10000);
  // The stored 7 was shown as checked and is written back as a plain 1.
  EXPECT_EQ(Int("SMOOTHSHADING"), 1);
  EXPECT_EQ(Int("PRECISEHIDDENLINE"), 1);
  EXPECT_EQ(Int("CULLBACKFACES"), 1);
}

TEST_F(Pages3DTest, ModelPageMapsMeshResolutionsToTheSlider) {
  struct Case {
    const char* stored;
    // Slider positions do not follow the stored numbers: position 0 is value 1, position 1 is
    // value 0 and position 2 is value 2. Bad values such as 7 or "high" land on position 1 and are
    // written back as 0.
    int position, written;
  } cases[] = {{"1", 0, 1}, {"0", 1, 0}, {"2", 2, 2}, {"7", 1, 0}, {"high", 1, 0}};
  for (const Case& c : cases) {
    CProfileUtils::WriteProfileStringA("Options", "MESHRESOLUTIONDEFAULT", c.stored);
    CCfg3DModelDlg page;
    EXPECT_TRUE(Run(page, PSBTN_OK, [&](CPropertyPage& p) {
      EXPECT_EQ(static_cast<CSliderCtrl*>(p.GetDlgItem(6278))->GetPos(), c.position) << c.stored;
    }));
    EXPECT_EQ(Int("MESHRESOLUTIONDEFAULT"), c.written) << c.stored;
  }
  // The slider's ends; the faceted-data switch is written only while its box
  // is enabled.
  CProfileUtils::WriteProfileInt("Options", "LOADFACETEDDATA", 0);
  CCfg3DModelDlg page;
  EXPECT_TRUE(Run(page, PSBTN_OK, [&](CPropertyPage& p) {
    CString note;
    p.GetDlgItemText(7134, note);
    EXPECT_NE(note, "");
    // The note must be the looked-up text, not the name of its string resource.
    EXPECT_NE(note, "IDS_LOAD_MESH_NOTES");
    EXPECT_EQ(p.IsDlgButtonChecked(6256), BST_UNCHECKED);
    p.CheckDlgButton(6256, BST_CHECKED);
    // The box is ticked and then disabled, so the key has to stay 0 although the tick says 1. The
    // next page ticks it while enabled and gets 1.
    p.GetDlgItem(6256)->EnableWindow(FALSE);
    static_cast<CSliderCtrl*>(p.GetDlgItem(6278))->SetPos(2);
  }));
  EXPECT_EQ(Int("LOADFACETEDDATA"), 0);
  EXPECT_EQ(Int("MESHRESOLUTIONDEFAULT"), 2);
  CCfg3DModelDlg again;
  EXPECT_TRUE(Run(again, PSBTN_OK, [&](CPropertyPage& p) {
    p.CheckDlgButton(6256, BST_CHECKED);
    static_cast<CSliderCtrl*>(p.GetDlgItem(6278))->SetPos(0);
  }));
  EXPECT_EQ(Int("LOADFACETEDDATA"), 1);
  EXPECT_EQ(Int("MESHRESOLUTIONDEFAULT"), 1);
}

TEST_F(Pages3DTest, ColoursReadTheColourFormAndWriteEveryKey) {
  CProfileUtils::WriteProfileStringA("Options", "HIGHLIGHTCOLOR", "1,2,3");
  CProfileUtils::WriteProfileStringA("UI Colors", "BKCOLOR3DOPTION", "-1");
  CProfileUtils::WriteProfileStringA("Options", "EDGESCOLOR", "300,0,0");
  CProfileUtils::WriteProfileStringA("Options", "SECTIONHATCHFGCOLOR", "9,9,9");
  // The cancelled page runs on the same seeds, so the odd "-1" and "300,0,0" must still be in the
  // file afterwards. OK on the next page writes them back as "192,192,192" and "255,0,0".
  const std::string before = Profile();
  CCfg3DColorsDlg cancelled;
  EXPECT_TRUE(Run(cancelled, PSBTN_CANCEL));
  EXPECT_EQ(Profile(), before);

  CCfg3DColorsDlg page;
  EXPECT_TRUE(Run(page, PSBTN_OK, [&](CPropertyPage& p) {
    EXPECT_EQ(page.m_pickers[CCfg3DColorsDlg::kSelection].GetColor(), RGB(1, 2, 3));
    EXPECT_EQ(page.m_pickers[CCfg3DColorsDlg::kBackground].GetColor(), RGB(192, 192, 192));
    EXPECT_EQ(page.m_pickers[CCfg3DColorsDlg::kEdge].GetColor(), RGB(255, 0, 0));
    EXPECT_FALSE(p.GetDlgItem(6275)->IsWindowVisible());
    EXPECT_FALSE(p.GetDlgItem(6321)->IsWindowVisible());
    EXPECT_TRUE(p.GetDlgItem(6276)->IsWindowVisible());
    page.m_pickers[CCfg3DColorsDlg::kFace].SetColor(RGB(10, 20, 30));
  }));
  // Four of the twelve keys were seeded and FACESCOLOR was picked in the page. The other seven
  // were absent from the profile, so their values here are the page's defaults.
  const struct {
    const char* section;
    const char* key;
    const char* value;
  } written[] = {{"UI Colors", "BKCOLOR3DOPTION", "192,192,192"},
                 {"Options", "HIGHLIGHTCOLOR", "1,2,3"},
                 {"Options", "DISTANCECOLOR", "255,0,255"},
                 {"Options", "MINDISTFIRSTSETCOLOR", "0,0,255"},
                 {"Options", "MINDISTSECONDSETCOLOR", "0,255,255"},
                 {"Options", "ENTITYDEFAULTCOLOR", "64,128,128"},
                 {"Options", "VERTICESCOLOR", "255,0,0"},
                 {"Options", "EDGESCOLOR", "255,0,0"},
                 {"Options", "FACESCOLOR", "10,20,30"},
                 {"Options", "SECTIONEDGECOLOR", "255,0,0"},
                 {"Options", "SECTIONHATCHBKCOLOR", "0,0,0"},
                 {"Options", "SECTIONHATCHFGCOLOR", "9,9,9"}};
  // Text gives "(none)" for a missing key, so a colour that was not written fails under its key
  // name.
  for (const auto& w : written) EXPECT_STREQ(Text(w.section, w.key), w.value) << w.key;
}

TEST_F(Pages3DTest, MiscellaneousPageKeepsLevelsAndSizesInRange) {
  CProfileUtils::WriteProfileInt("Options", "EXPANDTREELEVEL", 45);
  CProfileUtils::WriteProfileInt("Options", "AxesSize", 150);
  CProfileUtils::WriteProfileInt("Options", "SHOWAXES", 0);
  CProfileUtils::WriteProfileInt("Options", "HIGHLIGHT", 1);
  CProfileUtils::WriteProfileInt("Options", "ALIGNMANIPUALATOR", 1);
  CCfg3DMiscDlg page;
  EXPECT_TRUE(Run(page, PSBTN_OK, [&](CPropertyPage& p) {
    // The two settings treat bad values differently: a level of 45 is shown as 3, while a size of
    // 150 is shown as 100.
    EXPECT_EQ(p.GetDlgItemInt(6255), 3u);
    auto* slider = static_cast<CSliderCtrl*>(p.GetDlgItem(7154));
    EXPECT_EQ(slider->GetPos(), 100);
    EXPECT_FALSE(slider->IsWindowEnabled()) << "no axes: no size";
    p.CheckDlgButton(6246, BST_CHECKED);
    // The slider is enabled by the click handler, so CheckDlgButton alone would leave it grey.
    Click(p, 6246);
    EXPECT_TRUE(slider->IsWindowEnabled());
    slider->SetPos(40);
    EXPECT_EQ(p.IsDlgButtonChecked(6286), BST_CHECKED);
    EXPECT_EQ(p.IsDlgButtonChecked(6257), BST_CHECKED);
    p.CheckDlgButton(6257, BST_UNCHECKED);
    p.GetDlgItem(6257)->EnableWindow(FALSE);
  }));
  EXPECT_EQ(Int("EXPANDTREELEVEL"), 3);
  EXPECT_EQ(Int("AxesSize"), 40);
  EXPECT_EQ(Int("SHOWAXES"), 1);
  EXPECT_EQ(Int("HIGHLIGHT"), 1);
  EXPECT_EQ(Int("ALIGNMANIPUALATOR"), 1) << "a disabled box writes nothing";

  CCfg3DMiscDlg typed;
  EXPECT_TRUE(Run(typed, PSBTN_OK, [&](CPropertyPage& p) {
    // Twenty digits overflow the integer that is read from the field, which then counts as no
    // number and gives 0.
    p.SetDlgItemText(6255, "99999999999999999999");
    p.CheckDlgButton(6257, BST_UNCHECKED);
  }));
  EXPECT_EQ(Int("EXPANDTREELEVEL"), 0) << "text that is no number gives 0";
  EXPECT_EQ(Int("ALIGNMANIPUALATOR"), 0);
}

TEST_F(Pages3DTest, PmiPageUnchangedWritesOnlyTheTextStyle) {
  CProfileUtils::WriteProfileInt("Options", "PMI_VIEW_DIMENSION", 0);
  CProfileUtils::WriteProfileInt("Options", "PMI_TREE_NOTE", 0);
  CProfileUtils::WriteProfileInt("Options", "PMITEXTRENDERINGSTYLE", 9);  // out of range: native
  const std::string before = Profile();
  CCfg3DPMIDlg page;
  EXPECT_TRUE(Run(page, PSBTN_OK, [&](CPropertyPage& p) {
    CMCCListCtrl& list = page.GetList();
    // Types 0 to 16 without 5 and 8, which have no row: 17 - 2 = 15.
    EXPECT_EQ(list.GetItemCount(), 15);
    EXPECT_STREQ(list.GetItemText(RowOf(page, 13), 0), "Wire");
    EXPECT_EQ(RowOf(page, 5), -1);
    EXPECT_EQ(RowOf(page, 8), -1);
    // The view column has three states. The stored 0 is unchecked, and a missing key shows the
    // third state, which is written as 2. The tree column defaults to checked.
    EXPECT_EQ(list.GetSubItemCheck(RowOf(page, 3), 2), CMCCListCtrl::kUnchecked);
    EXPECT_EQ(list.GetSubItemCheck(RowOf(page, 0), 2), CMCCListCtrl::kThirdState);
    EXPECT_EQ(list.GetSubItemCheck(RowOf(page, 9), 1), CMCCListCtrl::kUnchecked);
    EXPECT_EQ(list.GetSubItemCheck(RowOf(page, 0), 1), CMCCListCtrl::kChecked);
    for (int type : {14, 15, 16}) EXPECT_FALSE(list.IsSubItemCheckEnabled(RowOf(page, type), 2)) << type;
    EXPECT_EQ(p.IsDlgButtonChecked(6279), BST_CHECKED);
    p.CheckDlgButton(6279, BST_UNCHECKED);
    p.CheckDlgButton(6281, BST_CHECKED);
  }));
  EXPECT_FALSE(page.m_bPmiChanged);
  EXPECT_EQ(Int("PMITEXTRENDERINGSTYLE"), 2);
  // OK has just written 2 here. Putting the seeded 9 back leaves any remaining difference in the
  // file to the PMI keys.
  CProfileUtils::WriteProfileInt("Options", "PMITEXTRENDERINGSTYLE", 9);
  EXPECT_EQ(Profile(), before) << "no PMI key written";
}

TEST_F(Pages3DTest, PmiPageChangeWritesEveryKeyAndHandsTheFiltersOn) {
  CCfg3DPMIDlg page;
  EXPECT_TRUE(Run(page, PSBTN_OK, [&](CPropertyPage&) {
    ClickCell(page, RowOf(page, 13), 1);  // Wire no longer in the tree
    // One click takes the box from the third state to unchecked, so the stored value goes from the
    // default 2 to 0.
    ClickCell(page, RowOf(page, 3), 2);   // dimensions: from the third state to hidden
    ClickCell(page, RowOf(page, 14), 2);  // disabled: no change
  }));
  EXPECT_TRUE(page.m_bPmiChanged);
  EXPECT_EQ(Int("PMI_TREE_WIRE"), 0);
  EXPECT_EQ(Int("PMI_TREE_CAPTURE"), 1);
  EXPECT_EQ(Int("PMI_VIEW_DIMENSION"), 0);
  EXPECT_EQ(Int("PMI_VIEW_NOTE"), 2);
  EXPECT_EQ(Int("PMI_VIEW_CAPTURE"), -99) << "captures have no view key";
  EXPECT_EQ(Int("PMITEXTRENDERINGSTYLE"), 0);
  std::map<int, BYTE> tree;
  // The entry 99 is planted to show that GetViewFilter empties the map before filling it.
  std::map<int, int> view{{99, 1}};
  page.GetTreeFilter(tree);
  page.GetViewFilter(view);
  // The sizes are checked before the lookups, because operator[] on a map inserts a missing key.
  EXPECT_EQ(tree.size(), 15u);
  EXPECT_EQ(tree[16], 0) << "Wire is engine kind 16";
  EXPECT_EQ(tree[13], 1);
  // The 15 listed types less 14, 15 and 16, whose view boxes are disabled.
  EXPECT_EQ(view.size(), 12u);
  EXPECT_EQ(view.count(99), 0u);
  EXPECT_EQ(view[4], 0) << "Dimension is engine kind 4";
  // Wire was clicked in the tree column only, so its view state is still the default.
  EXPECT_EQ(view[16], 2);
}

TEST_F(Pages3DTest, PmiKeysOutOfRangeAreShownAsDefaultsAndWrittenBack) {
  CProfileUtils::WriteProfileInt("Options", "PMI_VIEW_NOTE", 5);
  CProfileUtils::WriteProfileStringA("Options", "PMI_TREE_WIRE", "off");
  CProfileUtils::WriteProfileInt("Options", "PMI_TREE_LOCATOR", 3);
  CCfg3DPMIDlg page;
  EXPECT_TRUE(Run(page, PSBTN_OK, [&](CPropertyPage&) {
    EXPECT_EQ(page.GetList().GetSubItemCheck(RowOf(page, 9), 2), CMCCListCtrl::kThirdState);
    EXPECT_EQ(page.GetList().GetSubItemCheck(RowOf(page, 13), 1), CMCCListCtrl::kChecked);
    EXPECT_EQ(page.GetList().GetSubItemCheck(RowOf(page, 7), 1), CMCCListCtrl::kChecked);
  }));
  // Nobody clicked anything: reading bad values marks the page as changed by itself, so OK
  // replaces them with the defaults shown.
  EXPECT_TRUE(page.m_bPmiChanged);
  EXPECT_EQ(Int("PMI_VIEW_NOTE"), 2);
  EXPECT_EQ(Int("PMI_TREE_WIRE"), 1);
  EXPECT_EQ(Int("PMI_TREE_LOCATOR"), 1);
}
