// The toolbar builder: eighteen toolbars through the GUI factory with their
// button lists, the toolbars of each document mode, plug-in markup entity
// commands, saved toolbars getting their combos back, the toolbar combo
// boxes and the menu items that draw line widths, styles and arrows.
#include <IPanApp.h>
#include <NyxCombos.h>
#include <NyxGuiFactory.h>
#include <NyxMenuItems.h>
#include <NyxToolbars.h>
#include <bcgp.h>
#include <gtest/gtest.h>
#include <notelib/mrkprotocol.h>
#include <uilang.h>

#include <gdi/gdiextra.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

// The application: a factory for the builder.
class CToolbarTestApp : public CWinApp, public IPanApp {
 public:
  CToolbarTestApp() : CWinApp("ToolbarTest") {}
  int IsPrintRestricted() override { return 0; }
  int GetPrinterOrientation(tagPDA*) override { return 0; }
  void SetPrinterFromDialog(tagPDA*) override {}
  int SetPrinterNumCopies(CPrintDialog*, int) override { return 0; }
  int IsFeatureDisabled(LPCSTR) override { return 0; }
  void GetOpenDocumentPaths(CStringList&) override {}
  void SetScriptHold(BYTE) override {}
  BOOL SetSystemTray(BOOL, BOOL) override { return FALSE; }
  int TrackPopupMenu(HMENU, int, int, CWnd*) override { return 0; }
  int SetMainMenuHandle(HMENU) override { return 0; }
  HMENU GetMainMenuHandle() override { return nullptr; }
  // Returning null lets a test run the builder without a factory; withFactory has to be cleared
  // before Make.
  INyxGuiFactory* GetGuiFactory() override { return withFactory ? &factory : nullptr; }
  CNYXMapi* GetMailer() override { return nullptr; }
  BOOL IsCommandEnabled(UINT) override { return TRUE; }
  CNyxBcgGuiFactory factory;
  bool withFactory = true;
};

// Set in SetUp and cleared in TearDown. GetPanApp hands it out, so between tests the builder's
// code would get null.
CToolbarTestApp* g_app = nullptr;

// What the test's views are.
class CTestHost : public INyxToolbarHost {
 public:
  int GetDocType(CView*) override { return docType; }
  BOOL IsEcadDocument(CView*) override { return ecad; }
  BOOL IsMarkupView(CView*) override { return markupView; }
  BOOL Is3DCompareView(CView*) override { return compare3D; }
  // Records are numbered from 1: n = 1 gives plugins[0]. Past the end the result is 0 and the
  // record is left as it was.
  int GetEntityPluginRecord(CView*, int n, NyxEntityPluginRecord* record) override {
    if (n < 1 || n > (int)plugins.size()) return 0;
    *record = plugins[n - 1];
    return 1;
  }
  void UpdateLayerSetCombo(CView*) override { ++layerSetUpdates; }
  // Appends to the caller's array and does not clear it.
  BOOL GetLayerSetNames(CView*, CStringArray& names) override {
    for (const char* n : layerSets) names.Add(n);
    return TRUE;
  }
  CWnd* GetMarkupControl(CView*) override { return markupControl; }
  // File names are numbered from 0, unlike the plug-in records above, and FALSE marks the end of
  // the list.
  BOOL GetMarkupFileName(CWnd*, int i, CString& name) override {
    if (i >= (int)markupFiles.size()) return FALSE;
    name = markupFiles[i];
    return TRUE;
  }
  BOOL IsInteractive(CView*) override { return TRUE; }
  BOOL GetUcsEntries(CView*, std::vector<NyxUcsEntry>& entries, BOOL* enabled) override {
    entries = ucs;
    *enabled = TRUE;
    return TRUE;
  }
  BOOL IsBusy() override { return busy; }
  HMENU GetToolbarPopupMenu(CFrameWnd*) override { return popupMenu; }
  INyxGuiManager* GetGuiManager() override { return manager; }

  int docType = 1;
  BOOL ecad = FALSE, markupView = FALSE, compare3D = FALSE, busy = FALSE;
  std::vector<NyxEntityPluginRecord> plugins;
  std::vector<const char*> layerSets;
  std::vector<NyxUcsEntry> ucs;
  std::vector<CString> markupFiles;
  CWnd* markupControl = nullptr;
  HMENU popupMenu = nullptr;
  INyxGuiManager* manager = nullptr;
  int layerSetUpdates = 0;
};

// A GUI manager that writes down what goes into the customisation catalogue.
class CRecordingManager : public INyxGuiManager {
 public:
  // The strings are copied, so an entry stays readable after the call that brought it. The popup
  // is a borrowed handle and is only compared, not destroyed.
  struct Added {
    CString category;
    UINT id;
    int image;
    CString text;
    HMENU popup;
  };
  LPCSTR SetRegistryBase(LPCSTR) override { return nullptr; }
  BOOL LoadState(CFrameWnd*, int) override { return FALSE; }
  int TrackPopupMenu(HMENU, int, int, CWnd*) override { return 0; }
  void ClosePopupMenu() override {}
  int SetVisualLook(LPCSTR) override { return 0; }
  int SetActiveSkin(int) override { return 0; }
  int SetLargeIcons(int) override { return 1; }
  int SetUserCategory(LPCSTR name) override {
    categories.push_back(name);
    return 1;
  }
  // Every command has to arrive with position -1. The expectation sits here, so it also covers
  // commands that no test looks up by id.
  int AddCommand(LPCSTR category, UINT id, int image, LPCSTR text, HMENU popup, int position) override {
    EXPECT_EQ(position, -1);
    added.push_back({category, id, image, text, popup});
    return 1;
  }
  int AddMenuCommands(HMENU, BOOL, LPCSTR, LPCSTR) override { return 0; }
  int CreateCustomizeDialog() override { return 0; }
  // Gives the first entry with that id or null. The pointer goes into the vector, so a later
  // AddCommand can invalidate it.
  const Added* Find(UINT id) const {
    for (const Added& a : added)
      if (a.id == id) return &a;
    return nullptr;
  }
  std::vector<CString> categories;
  std::vector<Added> added;
};

class CTestView : public CView {
 public:
  void OnDraw(CDC*) override {}
};

// A markup control that answers the messages the combos send.
class CFakeMarkupControl : public CWnd {
 public:
  std::vector<std::string> layers{"Layer 0", "Notes", "Dimensions"};
  // setActive starts at -1, which is no markup index, so a test can tell that the set message
  // arrived. It is kept apart from activeMarkup, which that message does not change.
  int activeLayer = 1, activeMarkup = 0, markups = 2, selected = 0, setActive = -1;
  LONG fontHeight = -16;
  char face[32] = "Courier New";
  // Stands in for the real control by answering the query messages from plain fields. Messages it
  // does not handle fall through to CWnd. An attribute other than layer or font is answered with 1
  // and nothing is written.
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    switch (msg) {
      case MRK_CTLM_SETACTIVEMARKUP: setActive = (int)w; return 1;
      case MRK_CTLM_GETACTIVEMARKUP: return activeMarkup;
      case MRK_CTLM_GETMARKUPCOUNT: return markups;
      case MRK_CTLM_QUERYENTITIES: return selected;
      case MRK_CTLM_GETATTRIBUTE:
        // The caller passes the address of its result in the LPARAM; the layer is written as 32
        // bits, not as a pointer-sized value.
        if (w == MRK_ATTR_LAYER) *reinterpret_cast<int32_t*>(l) = activeLayer;
        if (w == MRK_ATTR_FONT) {
          auto* f = reinterpret_cast<MRK_CtlFont*>(l);
          f->lf.lfHeight = fontHeight;
          strcpy(f->lf.lfFaceName, face);
        }
        return 1;
      case MRK_CTLM_GETLAYER: {
        // A count of 0 asks how many layers there are. Otherwise w is the room in the caller's
        // array, and the result is the number filled in: with three layers and room for two, it
        // fills two and returns 2.
        if (w == 0) return (LRESULT)layers.size();
        auto* out = reinterpret_cast<MRK_CtlLayer*>(l);
        for (size_t i = 0; i < w && i < layers.size(); ++i) {
          out[i] = MRK_CtlLayer{};
          out[i].nNumber = (int)i;
          strcpy(out[i].szName, layers[i].c_str());
        }
        return (LRESULT)std::min<size_t>(w, layers.size());
      }
    }
    return CWnd::WindowProc(msg, w, l);
  }
};

class CTestFrame : public CBCGPMDIFrameWnd {
 public:
  int OnCreate(LPCREATESTRUCT lpcs) {
    // The base class goes first, and -1 from it makes the creation of the window fail. Docking is
    // enabled only on a frame that exists, before the builder attaches toolbars to it.
    if (CBCGPMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
    EnableDocking(CBRS_ALIGN_ANY);
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestFrame, CBCGPMDIFrameWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

// The toolbar popup menu: twenty popups, each with two commands of its own.
HMENU MakePopupMenu() {
  // Popup i holds the commands 50000 + 2i and 50001 + 2i, so an id tells which popup it came from:
  // 50022 is the first command of popup 11. The caller destroys the menu, which takes its popups
  // along.
  HMENU menu = ::CreateMenu();
  for (int i = 0; i < 20; ++i) {
    HMENU popup = ::CreatePopupMenu();
    ::AppendMenu(popup, MF_STRING, 50000 + i * 2, "first");
    ::AppendMenu(popup, MF_STRING, 50001 + i * 2, "second");
    ::AppendMenu(menu, MF_POPUP, (UINT_PTR)popup, "popup");
  }
  return menu;
}

// A null list gives an empty vector. Separators appear as 0, which is why the expected lists below
// contain zeros.
std::vector<int> Commands(const CNyxCmdDefList* list) {
  std::vector<int> ids;
  for (int i = 0; list && i < list->GetSize(); ++i) ids.push_back(list->GetAt(i)->m_nID);
  return ids;
}

// Reads the buttons of the live toolbar, where Commands reads the definition. A separator becomes
// 0 whatever id it carries, and a window that is not a CBCGPToolBar gives an empty vector.
std::vector<UINT> Buttons(CWnd* wnd) {
  std::vector<UINT> ids;
  auto* bar = DYNAMIC_DOWNCAST(CBCGPToolBar, wnd);
  for (int i = 0; bar && i < bar->GetCount(); ++i) ids.push_back(bar->GetButton(i)->IsSeparator() ? 0 : bar->GetButton(i)->m_nID);
  return ids;
}

class ToolbarsTest : public ::testing::Test {
 protected:
  // The application and the host have to be in place before a builder is made, and the frame
  // before its view. Frame and view are plain pointers because MFC deletes such objects when their
  // windows are destroyed. The builder itself is left to Make, so that a test can set up the host
  // first.
  void SetUp() override {
    app = std::make_unique<CToolbarTestApp>();
    g_app = app.get();
    CNyxToolbars::SetHost(&host);
    host.popupMenu = MakePopupMenu();
    frame = new CTestFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Toolbars", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1200, 800)));
    app->m_pMainWnd = frame;
    view = new CTestView;
    ASSERT_TRUE(view->Create(nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), frame, 1));
    frame->SetActiveView(view, FALSE);
    frame->ShowWindow(SW_SHOW);
  }
  // The builder goes before the frame it was given, and the application last, because it contains
  // the factory. The popup menu is destroyed once the windows are gone. The toolbar images are
  // static and shared, so they are reset to keep one test's pictures out of the next.
  void TearDown() override {
    bars.reset();
    // Null when SetUp stopped before the frame was handed to the application.
    if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
    ::DestroyMenu(host.popupMenu);
    CNyxToolbars::SetHost(nullptr);
    CBCGPToolBar::ResetAllImages();
    g_app = nullptr;
    app.reset();
  }
  // A toolbar that does not exist counts as not shown.
  bool Shown(int n) {
    INyxToolBar* bar = bars->GetToolbar(n);
    return bar && bar->IsVisible();
  }
  std::set<int> ShownSet() {
    std::set<int> out;
    for (int n = 1; n <= CNyxToolbars::kToolbarCount; ++n)
      if (Shown(n)) out.insert(n);
    return out;
  }
  // Creating the toolbars reads the host's answers, such as the document kind and the plug-in
  // records. Tests that need other answers set them before calling this.
  void Make() {
    bars = std::make_unique<CNyxToolbars>(frame, frame);
    ASSERT_EQ(bars->Create(), 1);
  }

  std::unique_ptr<CToolbarTestApp> app;
  CTestHost host;
  CTestFrame* frame = nullptr;
  CTestView* view = nullptr;
  std::unique_ptr<CNyxToolbars> bars;
};

}  // namespace

// Defined outside the unnamed namespace, because the toolbar code has to link to it; inside, it
// would be visible to this file only.
IPanApp* GetPanApp() { return g_app; }

namespace {

TEST_F(ToolbarsTest, EighteenToolbarsWithTheirTitlesIdsDockingAndButtons) {
  Make();
  // sides is the set of frame edges a toolbar may dock to, with 0 meaning that it is not checked.
  // hidden is the state right after creation, before any mode has been chosen.
  struct Bar {
    int n;
    UINT id;
    const char* title;
    DWORD sides;
    bool hidden;
  };
  const Bar expected[] = {
      {1, 59492, "View Mode Main", CBRS_ALIGN_ANY, false},
      {2, 59493, "View Mode Auxiliary", CBRS_ALIGN_ANY, true},
      {3, 59515, "View ECAD Main", CBRS_ALIGN_ANY, false},
      {4, 59516, "View Ecad Auxiliary", CBRS_ALIGN_ANY, false},
      {5, 59500, "3D View Mode Main", CBRS_ALIGN_ANY, false},
      {6, 59501, "3D View Mode Auxiliary", CBRS_ALIGN_ANY, true},
      {7, 59494, "Compare Mode Main", CBRS_ALIGN_ANY, false},
      {8, 59495, "Compare Mode Auxiliary", CBRS_ALIGN_ANY, true},
      {9, 59518, "3D Compare Mode Main", CBRS_ALIGN_ANY, false},
      {10, 59499, "Thumb Mode", CBRS_ALIGN_ANY, false},
      {11, 59505, "PDF Mode", CBRS_ALIGN_ANY, false},
      {12, 59496, "Markup Mode Main", CBRS_ALIGN_ANY, true},
      {13, 59497, "Markup Mode Accesss", CBRS_ALIGN_ANY, false},
      {14, 59498, "Markup Mode Entities", CBRS_ALIGN_LEFT, false},
      {15, 59502, "3D Markup Mode Main", CBRS_ALIGN_ANY, false},
      {16, 59503, "3D Markup Mode Access", CBRS_ALIGN_ANY, false},
      {17, 59504, "3D Markup Mode Entities", CBRS_ALIGN_LEFT, false},
      {18, 59519, "", 0, true},
  };
  for (const Bar& b : expected) {
    SCOPED_TRACE(b.n);
    auto* wnd = DYNAMIC_DOWNCAST(CBCGPToolBar, bars->GetToolbarWnd(b.n));
    // The later lines use the pointer, so a missing toolbar ends the test here.
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ((UINT)wnd->GetDlgCtrlID(), b.id);
    CString title;
    wnd->GetWindowText(title);
    EXPECT_EQ(title, b.title);
    if (b.sides) EXPECT_EQ(wnd->GetEnabledAlignment(), b.sides);
    EXPECT_EQ(bars->GetToolbar(b.n)->IsVisible(), !b.hidden);
  }
  // View main and ECAD main, button for button.
  EXPECT_EQ(Buttons(bars->GetToolbarWnd(1)),
            (std::vector<UINT>{57601, 32027, 40038, 41326, 0, 57607, 57609, 32022, 0, 32097, 32096, 32095, 0, 32004, 0,
                               32098, 36510, 36511, 0, 36508, 32110, 32082, 0, 32094, 32083, 0, 63316}));
  EXPECT_EQ(Buttons(bars->GetToolbarWnd(3)),
            (std::vector<UINT>{57601, 32027, 40038, 41326, 0, 57607, 57609, 32022, 0, 32097, 32096, 32095, 0, 41301, 0,
                               32098, 36510, 36511, 0, 36508, 32110, 32082, 0, 32094, 36502, 32083, 41102, 0, 63306,
                               63316}));
  // Buttons show their command's image from the shared list.
  auto* main = DYNAMIC_DOWNCAST(CBCGPToolBar, bars->GetToolbarWnd(1));
  // Asking for the image again must give the same index the button got, so both go by one shared
  // list. The next check makes sure the index lies inside that list.
  EXPECT_EQ(main->GetButton(0)->GetImage(), GetToolbarImageIndex(57601, 0));
  EXPECT_GT(CBCGPToolBar::GetImages()->GetCount(), main->GetButton(0)->GetImage());
  EXPECT_EQ(CBCGPToolBar::GetCommandImage(57601), GetToolbarImageIndex(57601, 0)) << "the toolkit knows it";
  // A drop-down button with its popup of the toolbar popup menu and default.
  auto* rotate = DYNAMIC_DOWNCAST(CBCGPToolbarMenuButton, main->GetButton(main->CommandToIndex(36510)));
  ASSERT_NE(rotate, nullptr);
  // The button has an id of its own, 36510, while a plain click stands for 32100.
  EXPECT_EQ(rotate->GetDefaultCommand(), 32100u);
  ASSERT_EQ(rotate->GetCommands().GetCount(), 2);
  // Popup 11 of the test menu starts with 50000 + 22 = 50022, which shows that the right popup was
  // attached.
  EXPECT_EQ(static_cast<CBCGPToolbarButton*>(rotate->GetCommands().GetHead())->m_nID, 50000u + 11 * 2);
  // Combos of their classes on the markup properties toolbar.
  auto* props = DYNAMIC_DOWNCAST(CBCGPToolBar, bars->GetToolbarWnd(13));
  const std::pair<UINT, CRuntimeClass*> combos[] = {{36503, RUNTIME_CLASS(CMarkupComboBox)},
                                                    {36501, RUNTIME_CLASS(CFontComboBox)},
                                                    {36505, RUNTIME_CLASS(CSizeComboBox)}};
  for (auto [id, cls] : combos) {
    auto* c = DYNAMIC_DOWNCAST(CBCGPToolbarComboBoxButton, props->GetButton(props->CommandToIndex(id)));
    ASSERT_NE(c, nullptr) << id;
    // The button alone is not enough: its combo box window has to exist before its class can be
    // checked.
    ASSERT_NE(c->GetComboBox(), nullptr) << id;
    EXPECT_TRUE(c->GetComboBox()->IsKindOf(cls)) << id;
  }
  // The PDF toolbar; the 3D auxiliary toolbar keeps its section command.
  EXPECT_EQ(Commands(bars->GetList(11)).size(), 26u);
  // The last separator and 41025 are the section part, which is gone for a 3D compare view in
  // ListsFollowTheActiveView.
  EXPECT_EQ(Commands(bars->GetList(6)), (std::vector<int>{0, 41039, 41040, 0, 41025}));
}

TEST_F(ToolbarsTest, ButtonsPaintTheImagesOfTheirCommands) {
  Make();
  auto* main = DYNAMIC_DOWNCAST(CBCGPToolBar, bars->GetToolbarWnd(1));
  ASSERT_NE(main, nullptr);
  // Gives the buttons their final rectangles before the window is rendered; the pixel positions
  // below are computed from Rect.
  main->AdjustLayout();
  CBCGPToolBarImages* images = CBCGPToolBar::GetImages();
  HBITMAP picture = GdiRenderWindow(main->GetSafeHwnd());
  ASSERT_NE(picture, nullptr);
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, picture);
  // Every opaque pixel of the command's image shows where the button centres
  // it; the open and print buttons differ.
  for (UINT id : {57601u, 57607u, 32098u}) {
    SCOPED_TRACE(id);
    CBCGPToolbarButton* b = main->GetButton(main->CommandToIndex(id));
    ASSERT_NE(b, nullptr);
    int image = GetToolbarImageIndex(id, 0);
    ASSERT_EQ(b->GetImage(), image);
    // The picture is 24 by 24 and sits centred in the button less a border of one pixel. A button
    // from 0 to 30 shrinks to 1 to 29, 28 wide, so the picture starts at 1 + (28 - 24) / 2 = 3.
    CRect face = b->Rect();
    face.DeflateRect(1, 1);
    int x0 = face.left + (face.Width() - 24) / 2, y0 = face.top + (face.Height() - 24) / 2;
    int opaque = 0, same = 0;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x) {
        COLORREF want = images->GetPixel(image, x, y);
        // CLR_INVALID marks a transparent pixel, where the button's background shows and nothing
        // can be compared.
        if (want == CLR_INVALID) continue;
        ++opaque;
        same += ::GetPixel(dc, x0 + x, y0 + y) == want;
      }
    EXPECT_GT(opaque, 40) << "a picture, not an empty square";
    // Integer form of at least 80 percent: with 100 opaque pixels, 80 have to match. The check
    // before it keeps an empty image from passing with 0 of 0.
    EXPECT_GE(same * 10, opaque * 8) << "the image's own pixels";
  }
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ::DeleteObject(picture);
}

TEST_F(ToolbarsTest, TheCatalogueGoesIntoTheCustomisationDialogByCategory) {
  NyxRegisterCommandKeys();
  CTranslationUtils::AddTexts("en", {{"ID_FILE_OPEN", "Opens a document\nOpen"}});
  // One usable 3D plug-in record: command 32235, which has no string resource.
  host.markupView = TRUE;
  // Flag 2 makes it a 3D record, and imageRef names the command whose picture it borrows, which is
  // why 32235 shares the image of 57601 below.
  NyxEntityPluginRecord plugin;
  plugin.present = 1;
  plugin.imageRef = 57601;
  plugin.flags = 2;
  host.plugins = {plugin};
  Make();
  // Tried before a manager is set: registering then does nothing and says so with 0.
  EXPECT_EQ(bars->RegisterCommands(), 0) << "no GUI manager";

  CRecordingManager manager;
  host.manager = &manager;
  EXPECT_EQ(bars->RegisterCommands(), 1);
  // The order is compared too, as the categories have to arrive in this sequence.
  EXPECT_EQ(manager.categories, (std::vector<CString>{"File", "Edit", "View", "Manipulate", "Analysis", "Markup",
                                                      "Tools", "Options", "Compare", "Thumbnails",
                                                      "Acrobat Exchange"}));
  EXPECT_EQ(manager.added.size(), 152u + 1) << "the category list with the plug-in command";
  EXPECT_EQ(manager.added.front().id, 57601u);
  EXPECT_EQ(manager.added.back().id, 40080u);
  HMENU none = nullptr;
  // A combo has no picture and gives -1. A menu button borrows the picture of its default command,
  // 32100 for 36510, and brings along its popup from the host's menu.
  const struct {
    UINT id;
    const char* category;
    int image;
    HMENU popup;
  } cases[] = {
      {57601, "File", GetToolbarImageIndex(57601, 0), none},
      {36506, "Analysis", -1, none},  // a combo
      {36501, "Markup", -1, none},
      {36510, "View", GetToolbarImageIndex(32100, 0), ::GetSubMenu(host.popupMenu, 11)},  // a menu button
      {32404, "Markup", GetToolbarImageIndex(32404, 0), ::GetSubMenu(host.popupMenu, 0)},
      {32075, "Tools", GetToolbarImageIndex(128, 3), none},
      {40081, "Acrobat Exchange", GetToolbarImageIndex(152, 18), none},
      {32235, "Markup", GetToolbarImageIndex(57601, 0), none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const CRecordingManager::Added* a = manager.Find(c.id);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->category, c.category);
    EXPECT_EQ(a->image, c.image);
    EXPECT_EQ(a->popup, c.popup);
    EXPECT_EQ(a->text, NyxGetCommandText(c.id));
  }
  // Command texts: a string resource's key with its first line removed, or
  // the fallback for a command without one.
  EXPECT_EQ(manager.Find(32235)->text, "Command 32235");
  // Of the text "Opens a document\nOpen" only the part after the line break is used.
  EXPECT_EQ(manager.Find(57601)->text, "Open");
  // Position in the order of registration, or -1. If both commands were missing, the check below
  // would compare -1 with 0 and still fail.
  auto at = [&](UINT id) {
    for (size_t i = 0; i < manager.added.size(); ++i)
      if (manager.added[i].id == id) return (int)i;
    return -1;
  };
  EXPECT_EQ(at(32235), at(32014) + 1) << "right after the note command";

  // A builder without an owner frame names the categories only.
  CRecordingManager alone;
  host.manager = &alone;
  // Create is not called here. The definitions and categories are built by hand, which is enough
  // for RegisterCommands to name the categories.
  CNyxToolbars ownerless(nullptr, nullptr);
  ASSERT_TRUE(ownerless.CreateDefinitions() && ownerless.CreateCategories());
  EXPECT_EQ(ownerless.RegisterCommands(), 1);
  EXPECT_EQ(alone.categories.size(), 11u);
  EXPECT_TRUE(alone.added.empty());
  // Both managers are locals of this test, while the host is still in use during TearDown.
  host.manager = nullptr;
}

TEST_F(ToolbarsTest, WithoutAFactoryThereAreNoToolbarsAndDefaultsAreRead) {
  // Make still expects Create to return 1: a missing factory is no error, it just leaves every
  // toolbar number without a toolbar.
  app->withFactory = false;
  Make();
  EXPECT_EQ(bars->GetToolbar(1), nullptr);
  EXPECT_EQ(bars->ShowViewToolbars(5, 0), 0);
  EXPECT_EQ(bars->ShowPdfToolbar(5, 0), 0);
  // With no combo to read from, the getters fall back to Arial and 12.
  char face[260] = {};
  bars->GetFontName(3, face, sizeof face);
  EXPECT_STREQ(face, "Arial");
  int size = 0;
  bars->GetFontSize(&size);
  EXPECT_EQ(size, 12);
  // Starts at 5 so that the -1 must have been written by the call.
  int selection = 5;
  EXPECT_EQ(bars->GetComboBox(36501, &selection), nullptr);
  EXPECT_EQ(selection, -1);
  CString name;
  EXPECT_EQ(bars->GetActiveLayerSet(name, nullptr), 0);
}

TEST_F(ToolbarsTest, EachModeShowsItsToolbars) {
  Make();
  struct Step {
    const char* what;
    int docType;
    BOOL ecad, compare3D;
    std::map<const char*, int> profile;
    // Switches changed for this step only. The show functions share one signature, so a member
    // pointer picks the one to call.
    int (CNyxToolbars::*show)(int, int);
    int value;
    std::set<int> shown;  // of the toolbars 1 to 17, after hiding every mode first
  };
  const Step steps[] = {
      {"2D view", 1, FALSE, FALSE, {}, &CNyxToolbars::ShowViewToolbars, 5, {1}},
      {"ECAD view", 1, TRUE, FALSE, {}, &CNyxToolbars::ShowViewToolbars, 5, {3}},
      {"ECAD view, main switched off", 1, TRUE, FALSE, {{"VM_MAIN", 0}}, &CNyxToolbars::ShowViewToolbars, 5, {}},
      {"plain view", 0, FALSE, FALSE, {}, &CNyxToolbars::ShowPlainViewToolbars, 5, {1}},
      {"2D compare", 2, FALSE, FALSE, {}, &CNyxToolbars::ShowCompareToolbars, 5, {7}},
      {"3D compare", 8, FALSE, TRUE, {}, &CNyxToolbars::ShowCompareToolbars, 5, {9}},
      {"3D view", 6, FALSE, FALSE, {}, &CNyxToolbars::Show3DViewToolbars, 5, {5}},
      {"markup", 3, FALSE, FALSE, {}, &CNyxToolbars::ShowMarkupToolbars, 5, {13, 14}},
      {"markup, main only", 3, FALSE, FALSE, {{"MM_ENT", 0}, {"MM_PROPS", 0}}, &CNyxToolbars::ShowMarkupToolbars, 5,
       {}},
      {"3D markup", 7, FALSE, FALSE, {}, &CNyxToolbars::Show3DMarkupToolbars, 5, {13, 17}},
      {"thumbnails", 5, FALSE, FALSE, {}, &CNyxToolbars::ShowThumbnailToolbar, 5, {10}},
      {"PDF", 1, FALSE, FALSE, {}, &CNyxToolbars::ShowPdfToolbar, 5, {11}},
      {"PDF switched off", 1, FALSE, FALSE, {{"PDF_MAIN", 0}}, &CNyxToolbars::ShowPdfToolbar, 5, {}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    host.docType = s.docType;
    host.ecad = s.ecad;
    host.compare3D = s.compare3D;
    // The switches stay in the profile from step to step, so they are all turned on again before
    // this step's own values are applied.
    for (const char* key : {"VM_MAIN", "MM_MAIN", "MM_ENT", "MM_PROPS", "PDF_MAIN"}) app->WriteProfileInt("Toolbars", key, 1);
    for (auto [key, value] : s.profile) app->WriteProfileInt("Toolbars", key, value);
    // Starts from a clean slate by leaving the modes with 0; without it, toolbars of the previous
    // step would still be up. Toolbars 15 and 16 are visible after creation and are hidden
    // directly instead.
    for (auto op : {&CNyxToolbars::ShowViewToolbars, &CNyxToolbars::ShowCompareToolbars,
                    &CNyxToolbars::Show3DViewToolbars, &CNyxToolbars::Show3DMarkupToolbars,
                    &CNyxToolbars::ShowMarkupToolbars, &CNyxToolbars::ShowThumbnailToolbar,
                    &CNyxToolbars::ShowPdfToolbar})
      EXPECT_EQ((bars.get()->*op)(0, 0), 1);
    for (int n : {15, 16}) bars->GetToolbar(n)->Show(0);
    EXPECT_EQ((bars.get()->*s.show)(s.value, 0), 1);
    // Compares the full set, so a toolbar too many fails just like a missing one.
    EXPECT_EQ(ShownSet(), s.shown);
  }
  // Leaving 3D markup for 2D markup keeps the markup properties toolbar, in
  // the frame's order of calls.
  host.docType = 7;
  // Toolbar 13 belongs to both markup modes. The 2D mode is entered first and the 3D mode left
  // after it, so the late call that hides toolbars must not take 13 down or reset the mode.
  bars->Show3DMarkupToolbars(5, 0);
  EXPECT_EQ(bars->GetMode(), CNyxToolbars::kMode3DMarkup);
  host.docType = 3;
  bars->ShowMarkupToolbars(5, 0);
  bars->Show3DMarkupToolbars(0, 0);
  EXPECT_TRUE(Shown(13));
  EXPECT_EQ(bars->GetMode(), CNyxToolbars::kModeMarkup);
}

TEST_F(ToolbarsTest, PluginRecordsBecomeMarkupEntityCommands) {
  host.markupView = TRUE;
  // Thirty usable 2D records among others that are not.
  for (int i = 0; i < 34; ++i) {
    // Record 3 is not present, 5 has no picture and 7 is for 3D only, so three of the 34 drop out
    // of the 2D commands.
    NyxEntityPluginRecord r;
    r.present = i != 3;
    r.imageRef = i == 5 ? 0 : 900 + i;
    r.index = i;
    r.flags = i == 7 ? 2 : 1;  // 3D only
    std::snprintf(r.imageFile, sizeof r.imageFile, "/opt/nyx/rir_kind%d.so", i);
    host.plugins.push_back(r);
  }
  Make();
  std::vector<int> made;
  // Asks for every place a plug-in command can take; the comparison below expects 25 of them.
  for (int p = 0; p < CNyxToolbars::kPluginPlaces; ++p) made.push_back(bars->GetPluginCommand(p, false));
  std::vector<int> expected;
  // A command is 32180 plus the record's own index, so skipped records leave gaps. Without 3, 5
  // and 7 the 25 places run up to record 27, command 32207, and later records find no place.
  for (int i = 0; (int)expected.size() < 25; ++i)
    if (i != 3 && i != 5 && i != 7) expected.push_back(32180 + i);
  EXPECT_EQ(made, expected);
  std::vector<int> entities = Commands(bars->GetList(CNyxToolbars::kMarkupEntities));
  ASSERT_GE(entities.size(), 25u);
  EXPECT_EQ(std::vector<int>(entities.end() - 25, entities.end()), expected) << "the entity toolbar ends with them";
  EXPECT_EQ(entities.end()[-26], 0) << "after the separator";
  // Each button's picture is the record's, in the plug-in library it names.
  const CNyxCmdDefList* entityList = bars->GetList(CNyxToolbars::kMarkupEntities);
  const CNyxCmdDef* second = entityList->GetAt(entityList->FindCommand(32181));
  ASSERT_NE(second, nullptr);
  // Record 1 was given the picture number 900 + 1.
  EXPECT_EQ(second->m_image.m_nBitmap, 901);
  EXPECT_EQ(second->m_image.m_strFile, "/opt/nyx/rir_kind1.so");
  // The record 7 is the one 3D plug-in; it joins the 3D entity toolbar and
  // the category list after the note command.
  EXPECT_EQ(bars->GetPluginCommand(0, true), 32235 + 7);
  // 0 means that no command sits in that place, as there is only one 3D record.
  EXPECT_EQ(bars->GetPluginCommand(1, true), 0);
  EXPECT_EQ(Commands(bars->GetList(CNyxToolbars::k3DMarkupEntities)).back(), 32235 + 7);
  const CNyxCmdDefList& categories = bars->GetCatalogue().GetCategories();
  int note = categories.FindCommand(32014);
  ASSERT_GE(note, 0);
  // The catalogue gets the plug-in command inserted after the note command, while the toolbar list
  // has it at the end.
  EXPECT_EQ(categories.GetAt(note + 1)->m_nID, 32235 + 7);
  EXPECT_EQ(categories.GetAt(note + 1)->m_image.m_strFile, "/opt/nyx/rir_kind7.so");
  EXPECT_EQ(categories.FindCommand(32180), -1) << "the 2D anchor is not listed";
}

TEST_F(ToolbarsTest, ListsFollowTheActiveView) {
  // ECAD markup view: the markup main toolbar has its ECAD part.
  host.markupView = TRUE;
  host.ecad = TRUE;
  host.docType = 3;
  Make();
  std::vector<int> markupMain = Commands(bars->GetList(CNyxToolbars::kMarkupMain));
  EXPECT_EQ(markupMain, (std::vector<int>{32048, 0, 32438, 0, 63306, 0, 32114, 32115, 32113, 32110, 0, 0, 32097, 32096,
                                           32095, 32094, 0, 41302, 0, 41309, 41301, 41310, 41101}));
  // Another view when the toolbars are reset: without it.
  host.ecad = FALSE;
  // Only the host's answers change; BuildAllLists then asks them again and replaces the
  // definitions. Compared with the first list, 63306, 32094 and the block from 41302 to 41101 are
  // gone.
  host.compare3D = TRUE;
  bars->BuildAllLists();
  EXPECT_EQ(Commands(bars->GetList(CNyxToolbars::kMarkupMain)),
            (std::vector<int>{32048, 0, 32438, 0, 32114, 32115, 32113, 32110, 0, 0, 32097, 32096, 32095}));
  EXPECT_EQ(Commands(bars->GetList(6)), (std::vector<int>{0, 41039, 41040})) << "a 3D compare view has no section";
}

TEST_F(ToolbarsTest, SavedToolbarsGetTheirCombosAndDropDownsBack) {
  Make();
  INyxToolBar* bar = bars->GetToolbar(CNyxToolbars::kEcadMain);
  auto* wnd = DYNAMIC_DOWNCAST(CBCGPToolBar, bar->GetWnd());
  // What the toolkit restores: plain buttons.
  std::vector<UINT> before = Buttons(wnd);
  // Rebuilds the toolbar from bare ids, which loses the combos and drop-downs. The casts to void
  // give both branches of the conditional the same type.
  bar->RemoveAllButtons();
  for (UINT id : before) id ? (void)bar->InsertButton(id, 0, nullptr, FALSE, -1) : (void)bar->InsertSeparator(-1);
  host.docType = 6;
  host.ecad = TRUE;
  // Of the four systems, 5 has its first flag off and gets no line, so 1, 4 and 7 take the
  // positions 0, 1 and 2. Both 4 and 7 are marked as current, and the later one wins.
  host.ucs = {{1, "Global", true, false}, {4, "Left", true, true}, {5, "Gone", false, false}, {7, "Top", true, true}};
  EXPECT_EQ(bars->RestoreToolbarControls(view), 1);
  // The controls are swapped in place: ids, order and separators have to come out as they were.
  EXPECT_EQ(Buttons(wnd), before);
  EXPECT_TRUE(DYNAMIC_DOWNCAST(CBCGPToolbarComboBoxButton, wnd->GetButton(wnd->CommandToIndex(36502))));
  auto* zoom = DYNAMIC_DOWNCAST(CBCGPToolbarMenuButton, wnd->GetButton(wnd->CommandToIndex(36508)));
  ASSERT_NE(zoom, nullptr);
  EXPECT_EQ(zoom->GetDefaultCommand(), 32109u);
  EXPECT_EQ(host.layerSetUpdates, 1) << "an ECAD document refills its layer sets";
  // The coordinate systems of a 3D document: the later of two current ones.
  int selection = -1;
  bars->GetComboBox(36506, &selection);
  EXPECT_EQ(selection, 2);
  // The result is the system's own number, 7, not its position 2 in the combo.
  EXPECT_EQ(bars->OnActiveUcsCombo(), 7);
  host.busy = TRUE;
  // A busy host gives 0, although the selection has not changed.
  EXPECT_EQ(bars->OnActiveUcsCombo(), 0);
}

TEST_F(ToolbarsTest, CombosReadAndFillTheMarkupFontsLayersAndSets) {
  Make();
  // The font size: a number above 0, else 12.
  for (auto [text, size] : {std::pair{"0", 12}, {"abc", 12}, {"14", 14}, {"-3", 12}, {"", 12}}) {
    // The index -1 with a text sets the text of the combo. Further down, an index with a null text
    // selects that line instead.
    bars->SetComboText(-1, 36505, text);
    int got = 0;
    bars->GetFontSize(&got);
    EXPECT_EQ(got, size) << text;
  }
  // Fonts of a record: a known face is chosen, a height shows without sign.
  LOGFONTA font{};
  // Negative as in a LOGFONT; the combo has to show 16.
  font.lfHeight = -16;
  strcpy(font.lfFaceName, "Courier New");
  font.lfCharSet = DEFAULT_CHARSET;
  bars->SetFontCombos(&font, FALSE, FALSE);
  CObList buttons;
  // Collects the buttons with this command from all toolbars, as a combo may sit on several and
  // each copy has to show the same size. The list does not own the buttons.
  CBCGPToolBar::GetCommandButtons(36505, buttons);
  ASSERT_FALSE(buttons.IsEmpty());
  for (POSITION p = buttons.GetHeadPosition(); p;)
    EXPECT_STREQ(static_cast<CBCGPToolbarComboBoxButton*>(buttons.GetNext(p))->GetText(), "16");
  int face = -1;
  bars->GetComboBox(36501, &face);
  // The index is passed to GetFontName next, so the test cannot go on with -1.
  ASSERT_GE(face, 0);
  char name[260] = {};
  bars->GetFontName(face, name, sizeof name);
  EXPECT_STREQ(name, "Courier New");
  strcpy(font.lfFaceName, "No Such Face");
  // The TRUE makes the size blank. A face that is not in the list is still shown as text but
  // selects no line.
  bars->SetFontCombos(&font, TRUE, FALSE);
  bars->GetComboBox(36501, &face);
  EXPECT_EQ(face, -1);
  EXPECT_STREQ(CBCGPToolbarComboBoxButton::GetByCmd(36501)->GetText(), "No Such Face");
  EXPECT_EQ(CBCGPToolbarComboBoxButton::GetByCmd(36505)->GetCurSel(), -1) << "size left blank";

  // Markups and their layers from the markup control.
  CFakeMarkupControl control;
  // Needs a real window, since the builder talks to the control through messages that end up in
  // WindowProc.
  ASSERT_TRUE(control.CreateEx(0, "Static", "markup", WS_CHILD, CRect(0, 0, 10, 10), frame, 99));
  host.markupFiles = {"first.rdl", "second.rdl"};
  control.activeMarkup = 1;
  bars->UpdateFromMarkup(&control, view);
  CBCGPToolbarComboBoxButton* markups = CBCGPToolBar::GetAllToolbars().IsEmpty() ? nullptr
                                                                                 : CBCGPToolbarComboBoxButton::GetByCmd(36503);
  ASSERT_NE(markups, nullptr);
  EXPECT_EQ(markups->GetCount(), 2);
  EXPECT_EQ(markups->GetCurSel(), 1);
  EXPECT_STREQ(markups->GetItem(0), "first.rdl");
  // Only the message could have changed this from -1, so the control was told which markup is
  // meant before its layers were read.
  EXPECT_EQ(control.setActive, 1) << "the layers of the active markup";
  // The size was blank after the last SetFontCombos, so this 16 is fresh from the control's font
  // height of -16.
  EXPECT_STREQ(CBCGPToolbarComboBoxButton::GetByCmd(36505)->GetText(), "16") << "the default font, nothing selected";
  // The layer combo sits on no default toolbar: a user's copy gets filled.
  INyxToolBar* user = bars->GetToolbar(CNyxToolbars::kMarkupMain);
  // Put on by hand, since otherwise there would be no button 36504 for the fill call to find.
  user->InsertComboButton(36504, -1, 0x50200A43, 90, "CActiveLayerComboBox", -1);
  bars->FillActiveLayerCombo(&control, 0);
  CBCGPToolbarComboBoxButton* layers = CBCGPToolbarComboBoxButton::GetByCmd(36504);
  ASSERT_NE(layers, nullptr);
  EXPECT_EQ(layers->GetCount(), 3);
  EXPECT_STREQ(layers->GetItem(2), "Dimensions");
  // The control's active layer is number 1, "Notes", so that line is selected after filling.
  EXPECT_EQ(layers->GetCurSel(), 1);

  // Layer sets; reading the chosen one.
  host.layerSets = {"All", "Top side"};
  bars->FillLayerSetCombo(view);
  CString set;
  // Starts at 9 so that the call gets a variable holding a definite value. With no set chosen the
  // result is 0, even though the combo already has two lines.
  DWORD_PTR value = 9;
  EXPECT_EQ(bars->GetActiveLayerSet(set, &value), 0) << "nothing chosen yet";
  bars->SetComboText(1, 36502, nullptr);
  EXPECT_EQ(bars->GetActiveLayerSet(set, &value), 1);
  EXPECT_EQ(set, "Top side");
  // Without a view there are no sets to offer, so the combo is emptied and does not keep the old
  // names.
  bars->FillLayerSetCombo(nullptr);
  EXPECT_EQ(CBCGPToolbarComboBoxButton::GetByCmd(36502)->GetCount(), 0);
  // The control is a local object whose window is a child of the frame, so its window is destroyed
  // while the object still exists.
  control.DestroyWindow();
}

// Ink of a region of a picture: pixels darker than the menu background.
int Ink(HDC dc, const CRect& r) {
  // Dark means that the three channels add up to less than 300: black counts, and the grey frame
  // of a checked item does not. The right and bottom edges are excluded, so a rectangle from 75 to
  // 76 is one column.
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      COLORREF c = ::GetPixel(dc, x, y);
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 100) ++n;
    }
  return n;
}

// Pixels of one colour in a region.
int Count(HDC dc, const CRect& r, COLORREF colour) {
  // Unlike Ink this wants the exact colour, which makes it possible to count the pixels of a
  // frame. The right and bottom edges are excluded here too.
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += ::GetPixel(dc, x, y) == colour;
  return n;
}

// A markup popup as the frame gets it: style commands among others.
HMENU MakeMarkupPopup() {
  // Seven items: five style commands, a separator and the print command, which has to stay as it
  // is. Two of them are checked, to show that replacing an item keeps its check mark.
  HMENU menu = ::CreatePopupMenu();
  ::AppendMenu(menu, MF_STRING | MF_CHECKED, 32141, "Thin");
  ::AppendMenu(menu, MF_STRING, 32137, "Dashed");
  ::AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  ::AppendMenu(menu, MF_STRING, 61282, "Triangles");
  ::AppendMenu(menu, MF_STRING | MF_CHECKED, 185, "Start");
  ::AppendMenu(menu, MF_STRING, 41096, "style");
  ::AppendMenu(menu, MF_STRING, 57607, "Print");
  return menu;
}

TEST(DrawnMenuItems, TheFrameReplacesMarkupStyleItemsBeforeAPopupIsShown) {
  HMENU popups = MakePopupMenu();
  HMENU markup = MakeMarkupPopup();
  CBCGPPopupMenuBar bar;
  bar.CreateFromMenu(markup);
  // The result is the number of items replaced, while the bar keeps its seven, so the positions
  // below match those of the menu.
  EXPECT_EQ(NyxReplaceMarkupMenuItems(&bar, popups), 5);
  ASSERT_EQ(bar.GetCount(), 7);
  auto* width = DYNAMIC_DOWNCAST(CLineWidthMenuItem, bar.GetButton(0));
  ASSERT_NE(width, nullptr);
  // The id carries the value. 32141 is width 1, 32137 is dashed style 1 and 185 is arrow kind 2,
  // counted from 32140, 32136 and 183. The triangles' 61282 lies outside that row and stands for
  // style 7.
  EXPECT_EQ(width->m_nWidth, 1);
  EXPECT_EQ(width->m_strText, "Thin");
  EXPECT_TRUE(width->m_nStyle & TBBS_CHECKED);
  auto* dashed = DYNAMIC_DOWNCAST(CLineStyleMenuItem, bar.GetButton(1));
  auto* triangles = DYNAMIC_DOWNCAST(CLineStyleMenuItem, bar.GetButton(3));
  ASSERT_TRUE(dashed && triangles);
  EXPECT_EQ(dashed->m_nLineStyle, 1);
  EXPECT_FALSE(dashed->m_nStyle & TBBS_CHECKED);
  EXPECT_EQ(triangles->m_nLineStyle, 7);
  auto* arrow = DYNAMIC_DOWNCAST(CArrowStyleMenuItem, bar.GetButton(4));
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->m_nArrow, 2);
  EXPECT_TRUE(arrow->m_nStyle & TBBS_CHECKED);
  // The style command becomes popup 3 of the toolbar popup menu; others stay.
  auto* sub = DYNAMIC_DOWNCAST(CBCGPToolbarMenuButton, bar.GetButton(5));
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->m_strText, "Line S&tyle");
  ASSERT_EQ(sub->GetCommands().GetCount(), 2);
  // Popup 3 starts at 50000 + 2 * 3.
  EXPECT_EQ(static_cast<CBCGPToolbarButton*>(sub->GetCommands().GetHead())->m_nID, 50006u);
  EXPECT_TRUE(bar.GetButton(2)->IsSeparator());
  // Compares the exact class. DYNAMIC_DOWNCAST would also accept a class derived from it, so it
  // could not show that the print item was left alone.
  EXPECT_EQ(bar.GetButton(6)->GetRuntimeClass(), RUNTIME_CLASS(CBCGPToolbarMenuButton));
  EXPECT_EQ(bar.GetButton(6)->m_nID, 57607u);
  // Without a toolbar popup menu the style command stays a plain item.
  CBCGPPopupMenuBar plain;
  plain.CreateFromMenu(markup);
  // One fewer than before, since the style command has no popup to take over.
  EXPECT_EQ(NyxReplaceMarkupMenuItems(&plain, nullptr), 4);
  EXPECT_EQ(plain.GetButton(5)->m_nID, 41096u);
  // A null bar is accepted and counts as nothing replaced.
  EXPECT_EQ(NyxReplaceMarkupMenuItems(nullptr, popups), 0);
  ::DestroyMenu(markup);
  ::DestroyMenu(popups);
}

// The toolkit's popup asks the main frame first and shows what it left.
class CReplacingFrame : public CBCGPFrameWnd {
 public:
  BOOL OnShowPopupMenu(CBCGPPopupMenu* popup) override {
    // Counted before the refusal, so asked goes up even when the popup is not shown.
    ++asked;
    if (refuse) return FALSE;
    // Changes the bar in place while the popup is not yet on screen, so the popup shows the
    // replaced items.
    NyxReplaceMarkupMenuItems(popup->GetMenuBar(), popups);
    return TRUE;
  }
  HMENU popups = nullptr;
  int asked = 0;
  bool refuse = false;
};

TEST(DrawnMenuItems, APopupShowsTheItemsTheFrameLeft) {
  CWinApp app;
  // Created with new and not deleted here, as a frame deletes itself when its window is destroyed.
  auto* frame = new CReplacingFrame;
  ASSERT_TRUE(frame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
  app.m_pMainWnd = frame;
  frame->popups = MakePopupMenu();
  std::vector<UINT> shown;  // top-level ids, the first id of a sub-menu
  // Plays the user: it notes what the menu contains and returns 0, which chooses no command. The
  // responder is global, so the previous one is kept and put back after the second popup.
  NyxMenuResponder previous = NyxTest_SetMenuResponder([&](HMENU menu, UINT, int, int, HWND) -> UINT {
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
      // A sub-menu has no id of its own, so its first command stands for it. That is why 50006 is
      // expected where the style command was.
      HMENU sub = ::GetSubMenu(menu, i);
      shown.push_back(sub ? ::GetMenuItemID(sub, 0) : ::GetMenuItemID(menu, i));
    }
    return 0;
  });
  CBCGPContextMenuManager menus;
  EXPECT_TRUE(menus.ShowPopupMenu(MakeMarkupPopup(), 0, 0, frame));
  EXPECT_EQ(frame->asked, 1);
  EXPECT_EQ(shown, (std::vector<UINT>{32141, 32137, 0, 61282, 185, 50006, 57607}));
  // The first popup may still be the active one; it is closed so that the refused popup is tried
  // on its own.
  if (CBCGPPopupMenu* open = CBCGPPopupMenu::GetActiveMenu()) open->CloseMenu();
  // A frame that refuses keeps the popup from showing.
  frame->refuse = true;
  // Emptied so that the check after the refusal cannot be confused by the items of the first
  // popup.
  shown.clear();
  EXPECT_FALSE(menus.ShowPopupMenu(MakeMarkupPopup(), 0, 0, frame));
  EXPECT_TRUE(shown.empty());
  NyxTest_SetMenuResponder(previous);
  ::DestroyMenu(frame->popups);
  frame->DestroyWindow();
  // The frame object is gone with its window, so the application must not keep the pointer.
  app.m_pMainWnd = nullptr;
}

TEST(DrawnMenuItems, WidthsStylesAndArrowsAreDrawn) {
  CDC dc;
  // Attach makes the CDC responsible for the handle. Detach at the end hands it back for DeleteDC,
  // so the CDC's destructor does not delete it a second time.
  dc.Attach(::CreateCompatibleDC(nullptr));
  HDC screen = ::GetDC(nullptr);
  // Made from the screen's DC, since a new memory DC holds a monochrome bitmap and a bitmap
  // compatible with it would be monochrome too.
  HBITMAP bmp = ::CreateCompatibleBitmap(screen, 200, 60);  // in colour
  ::ReleaseDC(nullptr, screen);
  HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), bmp);
  // The item is shrunk by one pixel to (1, 1, 149, 29): its vertical centre
  // y is row 15, its sides left 1 and right 149.
  const CRect item(0, 0, 150, 30);
  auto draw = [&](CBCGPToolbarButton& b, BOOL highlight = FALSE) {
    // Wipes the whole bitmap, not only the item, so that nothing of the last drawing is counted
    // and stray pixels outside the item show up.
    dc.FillSolidRect(0, 0, 200, 60, RGB(255, 255, 255));
    b.OnDraw(&dc, item, nullptr, TRUE, FALSE, highlight);
  };
  // Line widths: a bar as thick as the width, 5 pixels in from the sides.
  for (int width : {1, 3, 5}) {
    CLineWidthMenuItem w(width, 32140 + width, "w", FALSE);
    draw(w);
    // A single column in the middle of the bar: its dark pixels are the thickness. The next two
    // checks find the bar's left end at column 1 + 5 = 6, with columns 0 to 5 empty.
    EXPECT_EQ(Ink(dc.GetSafeHdc(), CRect(75, 0, 76, 30)), width) << width;
    EXPECT_EQ(Ink(dc.GetSafeHdc(), CRect(0, 0, 6, 30)), 0) << width;
    EXPECT_GT(Ink(dc.GetSafeHdc(), CRect(6, 0, 7, 30)), 0) << width;
    EXPECT_EQ(w.OnCalculateSize(nullptr, CSize(0, 0), TRUE).cx, 150);
  }
  CLineWidthMenuItem thick(30, 32141, "t", FALSE);
  // The height is the line's 30 plus 4. Thin lines are not checked for height, since there the
  // text decides.
  EXPECT_EQ(thick.OnCalculateSize(nullptr, CSize(0, 0), TRUE).cy, 34) << "the width is taller than the text";
  // Line styles: solid lines are whole, dashes leave gaps, none draws only
  // the frame of a checked item.
  CLineStyleMenuItem solid(0, 32136, "s", FALSE), dash(1, 32137, "d", FALSE), none(5, 32140, "n", TRUE),
      noneUnchecked(5, 32140, "n", FALSE), cloud(6, 41095, "c", FALSE), zigzag(7, 61282, "z", FALSE);
  draw(solid);
  // Columns 5 to 144 in rows 15 and 16, which makes 140 * 2 = 280 pixels for an unbroken line. A
  // dashed line has to leave some of them white.
  int solidInk = Ink(dc.GetSafeHdc(), CRect(5, 15, 145, 17));
  EXPECT_EQ(solidInk, 2 * (145 - 5)) << "two lines at y and y + 1 from left + 4 to right - 4";
  EXPECT_EQ(Ink(dc.GetSafeHdc(), CRect(0, 0, 200, 60)), solidInk) << "and nothing else";
  draw(dash);
  int dashInk = Ink(dc.GetSafeHdc(), CRect(5, 15, 145, 17));
  EXPECT_GT(dashInk, 0);
  EXPECT_LT(dashInk, solidInk);
  // The frame is drawn in this colour and is too light for Ink, so line and frame can be checked
  // separately.
  const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
  draw(noneUnchecked);
  EXPECT_EQ(Ink(dc.GetSafeHdc(), CRect(0, 0, 200, 60)), 0);
  EXPECT_EQ(Count(dc.GetSafeHdc(), CRect(0, 0, 200, 60), shadow), 0) << "no frame";
  draw(none);
  EXPECT_EQ(Ink(dc.GetSafeHdc(), CRect(0, 0, 200, 60)), 0) << "no line";
  EXPECT_EQ(Count(dc.GetSafeHdc(), CRect(2, 2, 148, 28), shadow), 0) << "nothing inside the frame";
  // The outline of a rectangle of 148 by 28: two widths and two heights count the four corners
  // twice, so 4 is taken off, giving 348.
  EXPECT_EQ(Count(dc.GetSafeHdc(), CRect(1, 1, 149, 29), shadow), 2 * (148 + 28) - 4)
      << "the frame of a checked item around the shrunk rectangle";
  // This item is not checked, so a frame can come only from the highlight.
  draw(zigzag, TRUE);
  EXPECT_GT(Count(dc.GetSafeHdc(), CRect(1, 1, 149, 29), shadow), 0) << "a highlighted item is framed too";
  // Clouds: upper half arcs between y - 4 and y + 4; zigzags: peaks at
  // y - 5 (and y - 6), feet at y + 5.
  draw(cloud);
  // Rows 11 and 12, just below the top of the arcs at 15 - 4. A full circle would reach down past
  // the centre, which the next check on row 21 and below would catch in part.
  EXPECT_GT(Ink(dc.GetSafeHdc(), CRect(5, 11, 145, 13)), 0) << "arcs rise above the centre";
  EXPECT_EQ(Ink(dc.GetSafeHdc(), CRect(0, 21, 200, 60)), 0) << "only the upper halves";
  draw(zigzag);
  // Rows 9 and 10 are y - 6 and y - 5 for y = 15, and the feet are looked for in row 20, which is
  // y + 5.
  EXPECT_GT(Ink(dc.GetSafeHdc(), CRect(5, 9, 145, 11)), 0) << "peaks above the centre";
  EXPECT_GT(Ink(dc.GetSafeHdc(), CRect(5, 20, 145, 21)), 0) << "feet below it";
  // Arrows: heads at the end, the start, both or neither; the shaft at y.
  for (int kind : {0, 1, 2, 3}) {
    CArrowStyleMenuItem a(kind, 183 + kind, "a", FALSE);
    draw(a);
    bool end = kind == 1 || kind == 3, start = kind == 2 || kind == 3;
    // The sampled rows 13 and 14 lie above the shaft in row 15, so only an arrow head can put ink
    // there.
    EXPECT_EQ(Ink(dc.GetSafeHdc(), CRect(136, 13, 141, 15)) > 0, end) << kind;
    EXPECT_EQ(Ink(dc.GetSafeHdc(), CRect(10, 13, 15, 15)) > 0, start) << kind;
    // Thirty columns of row 15 in the middle, away from both ends: the shaft has to be unbroken
    // for each kind, including 0 without heads.
    EXPECT_EQ(Ink(dc.GetSafeHdc(), CRect(60, 15, 90, 16)), 30) << kind;
  }
  // Copies keep their value and checked state.
  CLineStyleMenuItem copy;
  // The target is default-constructed and the source is the checked item of style 5, so both
  // values must come from the copy.
  copy.CopyFrom(none);
  EXPECT_EQ(copy.m_nLineStyle, 5);
  EXPECT_TRUE(copy.m_nStyle & TBBS_CHECKED);
  ::SelectObject(dc.GetSafeHdc(), old);
  ::DeleteObject(bmp);
  ::DeleteDC(dc.Detach());
}

}  // namespace
