// The GUI factory on the docking toolkit: the manager's looks, icon size and
// saved layouts, and the toolbars' buttons, combo boxes, menu buttons and
// image resources.
#include <NyxGuiFactory.h>
#include <NyxToolbarImages.h>
#include <afxrescode.h>
#include <bcgp.h>
#include <gtest/gtest.h>
#include <win32/systest.h>

#include <memory>
#include <vector>

namespace {

enum { IDR_FRAME = 300, ID_A = 40101, ID_B = 40102, ID_C = 40103, ID_COMBO = 40110, ID_BAR = 0xE840 };

class CGuiTestFrame : public CBCGPMDIFrameWnd {
  DECLARE_DYNCREATE(CGuiTestFrame)
 public:
  std::vector<UINT> m_comboCommands;
  int OnCreate(LPCREATESTRUCT lpcs) {
    if (CBCGPMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
    EnableDocking(CBRS_ALIGN_ANY);
    return 0;
  }
  LRESULT OnComboCommand(WPARAM w, LPARAM) {
    m_comboCommands.push_back((UINT)w);
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CGuiTestFrame, CBCGPMDIFrameWnd)
BEGIN_MESSAGE_MAP(CGuiTestFrame, CBCGPMDIFrameWnd)
  ON_WM_CREATE()
  ON_REGISTERED_MESSAGE(BCGM_COMBO_COMMAND, &CGuiTestFrame::OnComboCommand)
END_MESSAGE_MAP()

// A combo class the toolbar makes by name.
class CTestNamedCombo : public CComboBox {
  DECLARE_DYNCREATE(CTestNamedCombo)
};
IMPLEMENT_DYNCREATE(CTestNamedCombo, CComboBox)

std::vector<UINT> Buttons(INyxToolBar* bar) {
  std::vector<UINT> ids;
  const CObList& list = bar->GetAllButtons();
  for (POSITION p = list.GetHeadPosition(); p;) {
    auto* b = static_cast<CBCGPToolbarButton*>(list.GetNext(p));
    ids.push_back(b->IsSeparator() ? 0 : b->m_nID);
  }
  return ids;
}

// One run of a program: application, factory, main frame and GUI manager.
struct GuiRun {
  CWinApp app{"GuiTest"};
  CNyxBcgGuiFactory factory;
  CGuiTestFrame* frame = nullptr;
  INyxGuiManager* manager = nullptr;
  GuiRun() {
    AfxRegisterString(IDR_FRAME, "GuiTest");
    frame = new CGuiTestFrame;
    if (!frame->LoadFrame(IDR_FRAME, WS_OVERLAPPEDWINDOW)) {
      frame = nullptr;
      return;
    }
    app.m_pMainWnd = frame;
    frame->MoveWindow(0, 0, 800, 600);
    manager = factory.CreateGuiManager(frame);
  }
  ~GuiRun() {
    if (app.m_pMainWnd) app.m_pMainWnd->DestroyWindow();
    factory.ReleaseGuiManager();
    CBCGPToolBar::ResetAllImages();
  }
  INyxToolBar* MakeBar() {
    INyxToolBar* bar = factory.CreateToolBar(frame, 0x50402834, ID_BAR, "Test Bar");
    if (!bar) return nullptr;
    bar->EnableDocking(0xF000);
    bar->Dock(TRUE);
    bar->InsertButton(ID_A, 0, nullptr, FALSE, -1);
    bar->InsertSeparator(-1);
    bar->InsertButton(ID_B, 1, nullptr, FALSE, -1);
    return bar;
  }
};

TEST(GuiFactory, LooksAndIconSizes) {
  GuiRun run;
  ASSERT_NE(run.manager, nullptr);
  struct Look {
    const char* name;
    int result;
    const char* shown;  // the current manager's look afterwards
    BOOL look2000;
  };
  // "2000" keeps the current manager and switches it to its 2000 look.
  const Look looks[] = {{"2003", 1, "2003", FALSE}, {"2000", 1, "2003", TRUE}, {"XP", 1, "XP", FALSE},
                        {"2005", 1, "2005", FALSE}, {"2007", 0, "2005", FALSE}, {"xp", 0, "2005", FALSE},
                        {"", 0, "2005", FALSE}};
  for (const Look& l : looks) {
    CBCGPVisualManager::GetInstance()->SetShadowHighlightedImage(TRUE);
    EXPECT_EQ(run.manager->SetVisualLook(l.name), l.result) << l.name;
    CBCGPVisualManager* now = CBCGPVisualManager::GetInstance();
    EXPECT_EQ(now->GetLookName(), l.shown) << l.name;
    EXPECT_EQ(now->IsLook2000(), l.look2000) << l.name;
    EXPECT_EQ(now->IsShadowHighlightedImage(), !l.result) << l.name << ": shadows off after a look";
  }
  EXPECT_EQ(run.manager->SetVisualLook(nullptr), 0);
  for (auto [value, large] : {std::pair{0, FALSE}, {1, TRUE}, {3, TRUE}, {4, FALSE}, {2, TRUE}, {-1, FALSE}}) {
    EXPECT_EQ(run.manager->SetLargeIcons(value), 1);
    EXPECT_EQ(CBCGPToolBar::IsLargeIcons(), large) << value;
  }
  CBCGPVisualManager::DestroyInstance();
}

TEST(GuiFactory, ToolbarButtonsCombosAndMenuButtons) {
  GuiRun run;
  std::unique_ptr<INyxToolBar> bar(run.MakeBar());
  ASSERT_TRUE(bar);
  auto* wnd = DYNAMIC_DOWNCAST(CBCGPToolBar, bar->GetWnd());
  ASSERT_NE(wnd, nullptr);
  CString title;
  wnd->GetWindowText(title);
  EXPECT_EQ(title, "Test Bar");
  EXPECT_EQ(wnd->GetCurrentAlignment(), (DWORD)CBRS_ALIGN_TOP);

  // User buttons are refused; an absent command is not removed.
  EXPECT_EQ(bar->InsertButton(ID_C, 2, nullptr, TRUE, -1), -1);
  EXPECT_EQ(bar->InsertMenuButton(ID_C, 2, nullptr, nullptr, TRUE, -1), -1);
  EXPECT_LT(bar->RemoveCommandButton(ID_C), 0);
  EXPECT_LT(bar->UpdateButton(ID_C), 0);
  EXPECT_EQ(Buttons(bar.get()), (std::vector<UINT>{ID_A, 0, ID_B}));
  EXPECT_EQ(bar->InsertButton(ID_C, 2, nullptr, FALSE, 0), 0);
  EXPECT_EQ(bar->RemoveCommandButton(ID_B), 3);
  EXPECT_EQ(Buttons(bar.get()), (std::vector<UINT>{ID_C, ID_A, 0}));

  // A combo of a named class: its control exists, its choice reaches the frame.
  ASSERT_GE(bar->InsertComboButton(ID_COMBO, -1, CBS_DROPDOWNLIST | WS_VSCROLL, 120, "CTestNamedCombo", -1), 0);
  CComboBox* combo = bar->GetComboBox(ID_COMBO);
  ASSERT_NE(combo, nullptr);
  EXPECT_TRUE(combo->IsKindOf(RUNTIME_CLASS(CTestNamedCombo)));
  EXPECT_EQ(bar->AddComboItem(ID_COMBO, "one", 11), 1);
  EXPECT_EQ(bar->AddComboItem(ID_COMBO, "two", 22), 1);
  EXPECT_EQ(bar->GetComboSelection(ID_COMBO), -1);
  EXPECT_EQ(bar->FindComboItem(ID_COMBO, "two"), 1);
  EXPECT_EQ(bar->SelectComboItem(ID_COMBO, 1), 1);
  EXPECT_EQ(run.frame->m_comboCommands, std::vector<UINT>{ID_COMBO});
  EXPECT_EQ(bar->GetComboSelection(ID_COMBO), 1);
  EXPECT_STREQ(bar->GetComboText(ID_COMBO), "two");
  EXPECT_EQ(combo->GetCurSel(), 1);
  bar->RemoveAllComboItems(ID_COMBO);
  EXPECT_EQ(bar->GetComboSelection(ID_COMBO), -1);
  EXPECT_EQ(bar->FindComboItem(ID_COMBO, "two"), -1);
  // A class that is no combo box gives a combo button without control.
  ASSERT_GE(bar->InsertComboButton(ID_COMBO + 1, -1, CBS_DROPDOWNLIST, 80, "CBCGPVisualManager", -1), 0);
  EXPECT_EQ(bar->GetComboBox(ID_COMBO + 1), nullptr);
  EXPECT_EQ(bar->AddComboItem(ID_COMBO + 1, "x", 0), 1);
  // Combo operations on a plain button do nothing.
  EXPECT_EQ(bar->GetComboBox(ID_A), nullptr);
  EXPECT_EQ(bar->AddComboItem(ID_A, "x", 0), 0);
  EXPECT_EQ(bar->SelectComboItem(ID_A, 0), 0);
  EXPECT_EQ(bar->GetComboSelection(ID_A), -1);
  EXPECT_EQ(bar->GetComboText(ID_A), nullptr);
  EXPECT_EQ(bar->FindComboItem(ID_A, "x"), -1);

  // Menu buttons take the default command and the image the toolkit knows for it.
  HMENU popup = ::CreatePopupMenu();
  ::AppendMenu(popup, MF_STRING, ID_B, "B");
  ::AppendMenu(popup, MF_STRING, ID_C, "C");
  ASSERT_GE(bar->InsertMenuButton(ID_COMBO + 2, 5, popup, nullptr, FALSE, -1), 0);
  ASSERT_GE(bar->InsertMenuButton(ID_COMBO + 2, 5, popup, nullptr, FALSE, -1), 0);
  ::DestroyMenu(popup);
  CBCGPToolBar::SetCommandImage(ID_C, 7);
  EXPECT_EQ(bar->SetMenuButtonDefault(ID_COMBO + 2, ID_C), 2);
  EXPECT_EQ(bar->SetMenuButtonDefault(ID_A, ID_C), 0) << "a plain button is no menu button";
  auto* menuButton = DYNAMIC_DOWNCAST(CBCGPToolbarMenuButton, bar->GetButton(wnd->CommandToIndex(ID_COMBO + 2)));
  ASSERT_NE(menuButton, nullptr);
  EXPECT_EQ(menuButton->GetDefaultCommand(), (UINT)ID_C);
  EXPECT_EQ(menuButton->GetImage(), 7);
  EXPECT_EQ(menuButton->GetCommands().GetCount(), 2);

  EXPECT_EQ(bar->RemoveAllButtons(), 1);
  EXPECT_TRUE(Buttons(bar.get()).empty());

  // Showing and hiding; the customise button comes with showing.
  run.frame->ShowWindow(SW_SHOW);
  bar->Show(5);
  EXPECT_TRUE(bar->IsVisible());
  EXPECT_TRUE(wnd->IsCustomizeButton());
  EXPECT_TRUE(CBCGPToolBar::IsQuickCustomization());
  bar->Show(0);
  EXPECT_FALSE(bar->IsVisible());
}

TEST(GuiFactory, ImageResourceKindsNeedTheirRegularResourceFirst) {
  NyxRegisterBitmaps();
  GuiRun run;
  std::unique_ptr<INyxToolBar> bar(run.MakeBar());
  ASSERT_TRUE(bar);
  bar->SetSizes(31, 30, 24, 24);
  auto* wnd = static_cast<CBCGPToolBar*>(bar->GetWnd());
  CBCGPToolBarImages* images = CBCGPToolBar::GetImages();
  ASSERT_EQ(images->GetCount(), 0);
  // 57601 and 32020 are one-image bitmaps of the program's pictures.
  const UINT kOpen = 57601, kBrowse = 32020;
  struct Step {
    int kind;
    UINT resource;
    BOOL result;
    int slot;  // where the resource lands; -1: nowhere
  };
  const Step steps[] = {
      {INyxToolBar::kDisabled, 501, FALSE, -1},     {INyxToolBar::kCold, 502, FALSE, -1},
      {INyxToolBar::kMenu, 503, FALSE, -1},         {9, 504, FALSE, -1},  // above 7 counts as cold
      {INyxToolBar::kLargeCold, 505, FALSE, -1},    {INyxToolBar::kRegular, kOpen, TRUE, INyxToolBar::kRegular},
      {INyxToolBar::kDisabled, 511, TRUE, INyxToolBar::kDisabled},
      {INyxToolBar::kLargeDisabled, 512, FALSE, -1}, {INyxToolBar::kLargeRegular, 513, TRUE, INyxToolBar::kLargeRegular},
      {INyxToolBar::kLargeDisabled, 514, TRUE, INyxToolBar::kLargeDisabled}, {12, 515, TRUE, INyxToolBar::kCold},
  };
  for (const Step& s : steps) {
    UINT before[8];
    std::copy(std::begin(wnd->m_uiImageResIDs), std::end(wnd->m_uiImageResIDs), before);
    EXPECT_EQ(bar->SetImageResource(s.kind, s.resource), s.result) << s.kind << " " << s.resource;
    if (s.slot < 0) {
      EXPECT_TRUE(std::equal(before, before + 8, wnd->m_uiImageResIDs)) << "nothing loads for " << s.resource;
    } else if (s.slot == INyxToolBar::kRegular) {
      EXPECT_EQ(wnd->m_uiImageResIDs[1], s.resource);
    }
  }
  EXPECT_EQ(wnd->m_uiImageResIDs[1], kOpen);
  // The regular images went into the shared list once, however often the
  // set was reloaded; the next regular resource follows them.
  EXPECT_EQ(images->GetCount(), 1);
  EXPECT_EQ(images->GetResourceOffset(kOpen), 0);
  EXPECT_TRUE(bar->SetImageResource(INyxToolBar::kRegular, kBrowse));
  EXPECT_EQ(images->GetResourceOffset(kBrowse), 1);
  EXPECT_EQ(images->GetCount(), 2);
  EXPECT_NE(images->GetPixel(1, 12, 12), CLR_INVALID) << "the picture's middle is drawn";
  // A regular resource without a bitmap loads nothing and says so.
  EXPECT_FALSE(bar->SetImageResource(INyxToolBar::kRegular, 509));
  EXPECT_EQ(images->GetCount(), 2);
}

TEST(GuiFactory, SavedToolbarLayoutComesBackForANewFrame) {
  NyxTest_ReloadRegistry();
  CBCGPRegistry(FALSE, FALSE).DeleteKey("Software\\GuiTest");  // nothing saved by an earlier run
  {
    GuiRun run;
    ASSERT_NE(run.manager, nullptr);
    EXPECT_STREQ(run.manager->SetRegistryBase("Bars"), "Bars");
    std::unique_ptr<INyxToolBar> bar(run.MakeBar());
    ASSERT_TRUE(bar);
    // The user's change: B leaves, C comes at the front; then the program ends.
    bar->RemoveCommandButton(ID_B);
    bar->InsertButton(ID_C, 2, nullptr, FALSE, 0);
    CBCGPToolBar::SetCommandImage(ID_C, 2);
    run.frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(run.app.m_pMainWnd, nullptr) << "the frame closed";
  }
  {
    GuiRun run;
    ASSERT_NE(run.manager, nullptr);
    run.manager->SetRegistryBase("Bars");
    std::unique_ptr<INyxToolBar> bar(run.MakeBar());
    EXPECT_EQ(Buttons(bar.get()), (std::vector<UINT>{ID_A, 0, ID_B})) << "defaults before loading";
    CBCGPToolBar::SetCommandImage(ID_C, 2);
    EXPECT_TRUE(run.manager->LoadState(run.frame, 0));
    EXPECT_EQ(Buttons(bar.get()), (std::vector<UINT>{ID_C, ID_A, 0}));
    EXPECT_EQ(static_cast<CBCGPToolbarButton*>(bar->GetButton(0))->GetImage(), 2) << "the command's image";
    // Another base has nothing saved; a frame of another kind has no saved bars.
    run.manager->SetRegistryBase("Other");
    EXPECT_FALSE(run.manager->LoadState(run.frame, 0));
    CFrameWnd plain;
    EXPECT_FALSE(run.manager->LoadState(&plain, 0));
  }
}

}  // namespace
