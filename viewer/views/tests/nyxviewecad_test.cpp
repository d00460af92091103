// The main view's ECAD commands over boards and schematics on a live engine
// control: their update rules, what each command does to the view and the
// engine, and the layer sets chosen through the toolbar combo.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include <afxrescode.h>
#include <bcgp.h>
#include <ctlbase/ctltest.h>
#include <ctlbase/panrecords.h>
#include <gdi/gdiextra.h>
#include <viewcore/panlayerset.h>
#include <wingdi.h>

#include "DOLVControl.h"
#include <afxresponder.h>
#include "IPanApp.h"
#include "EcadDialogs.h"
#include "EcadLogic.h"
#include "EcadSelector.h"
#include "EntityPropDlg.h"
#include "LayersetMngr.h"
#include "MeasureSheet2D.h"
#include "NyxView.h"
#include "NyxViewEcad.h"
#include "UserDataMngr.h"
#include "ViewOptions.h"
#include "CrossProbe.h"
#include "CrossProbeManager.h"
#include "NyxViewCrossProbe.h"
#include "NyxViewNav.h"
#include "NavigationPanel.h"
#include <NyxGuiFactory.h>
#include <treecontainers.h>
#include <viewcore/ecadkeys.h>
#include <win32/testapi.h>
#include <cstring>

using namespace ctlbase;
namespace fs = std::filesystem;

extern IPanApp* g_pViewsTestApp;

namespace {

const std::string kFixtures = std::string(NYX_SOURCE_DIR) + "/platform/ctlbase/tests/ecad/";

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The board fixture with one more member at the top (before "ecad").
std::string BoardWith(const std::string& member) {
  std::string board = Slurp(kFixtures + "board2.json");
  size_t at = board.find("\"ecad\"");
  return board.substr(0, at) + member + ",\n  " + board.substr(at);
}

// The schematic fixture with attributes given to a component and a net of page 1.
std::string SchematicWith(const std::string& j1Attributes, const std::string& sigAttributes) {
  std::string s = Slurp(kFixtures + "schematic2.json");
  auto insert = [&](const std::string& anchor, const std::string& text) {
    size_t at = s.find(anchor);
    if (at != std::string::npos) s.insert(at + anchor.size(), text);
  };
  insert(R"({ "refdes": "J1", )", "\"attributes\": " + j1Attributes + ", ");
  insert(R"({ "name": "SIG", )", "\"attributes\": " + sigAttributes + ", ");
  return s;
}

class CEcadDoc : public CDocument, public INyxViewDocument {
 public:
  CDOLVControl* control = nullptr;
  BOOL ecad = FALSE;
  void CreateViewControl(CWnd*, const RECT&) override {}
  CDOLVControl* GetViewControl() const override { return control; }
  void CreateOverlays(CNyxView*) override {}
  BOOL OnFileLoaded(LPCSTR, CNyxView*) override { return TRUE; }
  BOOL IsEcadDocument() const override { return ecad; }
  void SetInPlaceUpdate(BOOL) override {}
  int GetDocType() const override { return 1; }
  void SetDocType(int) override {}
  CMarkupControl* GetMarkupControl() const override { return nullptr; }
  void ForgetMarkupControl() override {}
  CString GetFilePath() const override { return "ecad.json"; }
};

// Makes the 2D tree panels a view asks the program for; nothing else.
class CTreeFactory : public INyxGuiFactory {
 public:
  INyxGuiManager* CreateGuiManager(CFrameWnd*) override { return nullptr; }
  INyxToolBar* CreateToolBar(CWnd*, DWORD, UINT, LPCSTR) override { return nullptr; }
  INyxMenuBar* CreateMenuBar(CWnd*, DWORD, UINT, LPCSTR) override { return nullptr; }
  INyxTree* CreateTree(int) override { return new CNyxTree(TREEMODE_2D); }
  void DestroyToolBar(INyxToolBar*) override {}
  void ReleaseMenuBar(INyxMenuBar*) override {}
  void ReleaseGuiManager() override {}
};

// An application that keeps the views' context menu and the layer-sets menu.
class CMenuApp : public IPanApp {
 public:
  HMENU context = nullptr, layerSets = nullptr;
  INyxGuiFactory* factory = nullptr;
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
  INyxGuiFactory* GetGuiFactory() override { return factory; }
  CNYXMapi* GetMailer() override { return nullptr; }
  BOOL IsCommandEnabled(UINT) override { return TRUE; }
  HMENU GetContextMenuHandle(UINT resource) override { return resource == 16 ? context : nullptr; }
  HMENU GetLayerSetsMenuHandle() override { return layerSets; }
};

using Update = void (CNyxView::*)(CCmdUI*);

struct Command {
  UINT id;
  Update update;
};

const Command kCommands[] = {
    {ID_EDIT_LAYERSETS_COMBO, &CNyxView::OnUpdateEditLayersetsCombo},
    {ID_VIEW_ECAD_ENTITYVISIBILITY, &CNyxView::OnUpdateViewEcadEntityTools},
    {ID_VIEW_ECAD_ENTITYBROWSER, &CNyxView::OnUpdateViewEcadEntityTools},
    {ID_VIEW_ECAD_BILLOFMATERIAL, &CNyxView::OnUpdateViewEcadBillOfMaterial},
    {ID_VIEW_ECAD_ASCENDHIERARCHY, &CNyxView::OnUpdateViewEcadAscendHierarchy},
    {ID_VIEW_ECAD_DESCENDHIERARCHY, &CNyxView::OnUpdateViewEcadDescendHierarchy},
    {ID_VIEW_ECAD_GOTONETINSTANCES, &CNyxView::OnUpdateViewEcadGoToNetInstances},
    {ID_VIEW_ECAD_VERIFYDESIGN, &CNyxView::OnUpdateViewEcadVerifyDesign},
    {ID_ECAD_ENTITY_PROPERTIES, &CNyxView::OnUpdateEcadEntityProperties},
    {ID_ECAD_ZOOM_SELECTED, &CNyxView::OnUpdateEcadZoomSelected},
    {ID_VIEW_ECAD_MESURE_MIN_DIST, &CNyxView::OnUpdateEcadMeasureMinDist},
    {MS_RIGHTBUTTONMENU_ECAD_CUSTOMIZE, &CNyxView::OnUpdateEcadCustomize},
};

// A frame that hands the tree panel's ECAD exchange to its view, as the
// program's child frames do.
class CEcadFrame : public CFrameWnd {
 public:
  CWnd* view = nullptr;
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override {
    if (message == WM_NYX_TREE_ECAD && view && view->GetSafeHwnd() && l) return view->SendMessage(message, w, l);
    return CFrameWnd::WindowProc(message, w, l);
  }
};

class EcadViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    profile = (fs::current_path() / "ecadview.ini").string();
    std::ofstream(profile) << "";
    app.m_pszProfileName = strdup(profile.c_str());
    LoadDOLVControls("nyxtest.ini");
    ASSERT_TRUE(frame.Create(nullptr, "frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
    frame.ShowWindow(SW_SHOW);
    ASSERT_TRUE(control.Create(RECT{0, 0, 300, 200}, &frame, 1));
    doc.control = &control;
    view.m_pDocument = &doc;
    ASSERT_TRUE(view.Create(nullptr, "view", WS_CHILD, CRect(0, 0, 10, 10), &frame, 2));
    frame.view = &view;
  }
  void TearDown() override {
    test::SetBusy(control.GetHwnd(), false);
    bar.DestroyWindow();
    view.DestroyWindow();
    control.DestroyWindow();
    frame.DestroyWindow();
    FreeDOLVControls();
  }
  // Loads a file the way the document's open step does.
  void Open(const std::string& json) {
    std::ofstream("ecad.json") << json;
    control.SetFile("ecad.json");
    view.RefreshFileInfo();
    doc.ecad = (view.GetFileInfo().dwHints & 0x180000) ? TRUE : FALSE;
    view.CreateDocumentHelpers();
    test::ClearMessageLog(control.GetHwnd());
  }
  bool Enabled(const Command& c) { return view.IsCommandEnabled(c.update, c.id); }
  // Which of kCommands are enabled, as their ids.
  std::vector<UINT> EnabledCommands() {
    std::vector<UINT> on;
    for (const Command& c : kCommands)
      if (Enabled(c)) on.push_back(c.id);
    return on;
  }
  bool Enabled(UINT id) {
    for (const Command& c : kCommands)
      if (c.id == id) return Enabled(c);
    ADD_FAILURE() << "no command " << id;
    return false;
  }
  // Selects the entities of a type with that name in the view's selection.
  void SelectEntity(const char* type, const char* name) {
    IVecEntityPtr entity = view.GetEcadLogic()->FindEntityByName(type, name);
    ASSERT_TRUE(entity) << type << " " << name;
    view.GetEcadSelector()->Select(CVecEntityList{entity});
  }
  bool LayerVisible(const char* name) {
    int n = control.GetLayerState(nullptr, 0, 0);
    std::vector<PAN_LAYER> layers((size_t)std::max(n, 0));
    control.GetLayerState(layers.data(), n, 0);
    for (const PAN_LAYER& l : layers)
      if (std::string(l.szName) == name) return l.nState != 0;
    ADD_FAILURE() << "no layer " << name;
    return false;
  }
  int CountColour(COLORREF want) {
    control.SetWindowPos(nullptr, 0, 0, 300, 200, SWP_NOZORDER);
    HBITMAP bmp = GdiRenderWindow(control.GetHwnd());
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    int n = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 300; ++x) {
        COLORREF c = GetPixel(dc, x, y);
        if (std::abs(GetRValue(c) - GetRValue(want)) + std::abs(GetGValue(c) - GetGValue(want)) +
                std::abs(GetBValue(c) - GetBValue(want)) < 60)
          ++n;
      }
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bmp);
    return n;
  }
  // A toolbar holding the layer-set combo with the entries given.
  CBCGPToolbarComboBoxButton* MakeCombo(const std::vector<std::string>& entries) {
    if (!bar.GetSafeHwnd()) {
      EXPECT_TRUE(bar.Create(&frame, AFX_DEFAULT_TOOLBAR_STYLE, 0xE8F0));
      bar.InsertButton(CBCGPToolbarButton(ID_EDIT_LAYERSETS_COMBO, 0));
      CBCGPToolbarComboBoxButton combo(ID_EDIT_LAYERSETS_COMBO, -1, CBS_DROPDOWNLIST, 120);
      bar.ReplaceButton(ID_EDIT_LAYERSETS_COMBO, combo);
    }
    auto* c = CBCGPToolbarComboBoxButton::GetByCmd(ID_EDIT_LAYERSETS_COMBO);
    if (!c) return nullptr;
    c->RemoveAllItems();
    for (const std::string& e : entries) c->AddItem(e.c_str());
    return c;
  }
  static std::vector<std::string> Items(CBCGPToolbarComboBoxButton* c) {
    std::vector<std::string> out;
    for (int i = 0; i < (int)c->GetCount(); ++i) out.push_back(c->GetItem(i));
    return out;
  }

  std::string profile;
  CWinApp app{"EcadViewApp"};
  // Frame and view windows delete their objects when they are destroyed.
  CEcadFrame& frame = *new CEcadFrame;
  CDOLVControl control;
  CEcadDoc doc;
  CNyxView& view = *new CNyxView;
  CBCGPToolBar bar;
};

// ---- update rules -------------------------------------------------------------------

TEST_F(EcadViewTest, UpdateRulesOverBoardsSchematicsAndOtherDrawings) {
  const std::string plain = R"({"kind": "vector", "pages": [{"width": 10, "height": 10, "layers": [{"name": "A"}]}]})";
  const std::string onePage = R"({"kind": "vector", "ecad": {"type": "schematic", "pages": [{"title": "P", "width": 50,
      "height": 50, "components": [{"refdes": "R1", "at": [10, 10], "size": [4, 2]}]}]}})";
  const std::string onePageEmpty = R"({"kind": "vector", "ecad": {"type": "schematic",
      "pages": [{"title": "P", "width": 50, "height": 50}]}})";
  const std::string boardNoParts = R"({"kind": "vector", "ecad": {"type": "board", "pages": [{"title": "B",
      "width": 50, "height": 50, "layers": [{"name": "TOP"}]}]}})";
  const std::vector<UINT> boardTools = {ID_EDIT_LAYERSETS_COMBO,       ID_VIEW_ECAD_ENTITYVISIBILITY,
                                        ID_VIEW_ECAD_ENTITYBROWSER,    ID_VIEW_ECAD_BILLOFMATERIAL,
                                        ID_VIEW_ECAD_VERIFYDESIGN,     ID_VIEW_ECAD_MESURE_MIN_DIST,
                                        MS_RIGHTBUTTONMENU_ECAD_CUSTOMIZE};
  const std::vector<UINT> schematicTools = {ID_EDIT_LAYERSETS_COMBO, ID_VIEW_ECAD_ENTITYVISIBILITY,
                                            ID_VIEW_ECAD_ENTITYBROWSER, ID_VIEW_ECAD_BILLOFMATERIAL,
                                            MS_RIGHTBUTTONMENU_ECAD_CUSTOMIZE};
  struct {
    const char* what;
    std::string json;
    std::vector<UINT> enabled;
  } cases[] = {
      {"board", Slurp(kFixtures + "board2.json"), boardTools},
      // No verification or minimum distance on a schematic; two pages give a BOM.
      {"two-page schematic", Slurp(kFixtures + "schematic2.json"), schematicTools},
      // One page follows the board rule: component instances with attributes.
      {"one-page schematic with parts", onePage, schematicTools},
      {"one-page schematic without parts", onePageEmpty,
       {ID_EDIT_LAYERSETS_COMBO, ID_VIEW_ECAD_ENTITYVISIBILITY, ID_VIEW_ECAD_ENTITYBROWSER,
        MS_RIGHTBUTTONMENU_ECAD_CUSTOMIZE}},
      {"board without parts", boardNoParts,
       {ID_EDIT_LAYERSETS_COMBO, ID_VIEW_ECAD_ENTITYVISIBILITY, ID_VIEW_ECAD_ENTITYBROWSER,
        ID_VIEW_ECAD_VERIFYDESIGN, ID_VIEW_ECAD_MESURE_MIN_DIST, MS_RIGHTBUTTONMENU_ECAD_CUSTOMIZE}},
      {"plain vector drawing", plain, {}},
  };
  for (const auto& c : cases) {
    Open(c.json);
    EXPECT_EQ(EnabledCommands(), c.enabled) << c.what;
    EXPECT_EQ(view.GetEcadLogic() != nullptr, !c.enabled.empty()) << c.what;
  }

  // A busy engine leaves only the customise command and ECAD zoom's rule
  // (which needs a selection) untouched.
  Open(Slurp(kFixtures + "board2.json"));
  SelectEntity("COMPINST", "U1");
  EXPECT_TRUE(Enabled(ID_ECAD_ENTITY_PROPERTIES));
  EXPECT_TRUE(Enabled(ID_ECAD_ZOOM_SELECTED));
  test::SetBusy(control.GetHwnd(), true);
  EXPECT_EQ(EnabledCommands(), (std::vector<UINT>{ID_ECAD_ZOOM_SELECTED, MS_RIGHTBUTTONMENU_ECAD_CUSTOMIZE}));
  test::SetBusy(control.GetHwnd(), false);

  // Two selected entities: no properties, zoom still.
  view.GetEcadSelector()->Select(CVecEntityList{view.GetEcadLogic()->FindEntityByName("COMPINST", "U1"),
                                                view.GetEcadLogic()->FindEntityByName("COMPINST", "R1")});
  EXPECT_EQ(view.GetEcadSelectionCount(), 2);
  EXPECT_FALSE(Enabled(ID_ECAD_ENTITY_PROPERTIES));
  EXPECT_TRUE(Enabled(ID_ECAD_ZOOM_SELECTED));
  view.ClearEcadSelection(TRUE, 0);
  EXPECT_EQ(view.GetEcadSelectionCount(), 0);
  EXPECT_FALSE(Enabled(ID_ECAD_ZOOM_SELECTED));

  // A command the view disabled stays off whatever the document.
  view.DisableCommand(ID_VIEW_ECAD_VERIFYDESIGN, FALSE);
  EXPECT_FALSE(Enabled(ID_VIEW_ECAD_VERIFYDESIGN));
}

TEST_F(EcadViewTest, TheSelectionsHighlightTimerFlashesFourFramesAndStops) {
  Open(Slurp(kFixtures + "board2.json"));
  SelectEntity("COMPINST", "U1");
  CEcadSelector* selector = view.GetEcadSelector();
  ASSERT_NE(selector, nullptr);
  UINT_PTR id = selector->GetTimerId();
  // A fixed id clear of the view's own timers.
  EXPECT_EQ(id, CEcadSelector::kHighlightTimer);
  for (UINT_PTR own : {UINT_PTR(5000), UINT_PTR(5100), CNyxView::kCrossProbeRetryTimer}) EXPECT_NE(id, own);
  selector->ShowSelection();
  std::vector<int> margins;
  for (int i = 0; i < 8; ++i) {
    view.SendMessage(WM_TIMER, id, 0);
    margins.push_back(selector->GetFrameMargin());
  }
  EXPECT_EQ(margins, (std::vector<int>{24, 24, 18, 18, 12, 12, 6, 6}));
  view.SendMessage(WM_TIMER, id, 0);  // the ninth tick ends it
  EXPECT_EQ(selector->GetTimerStep(), 0);
  EXPECT_EQ(selector->GetFrameMargin(), 0);

  // A new highlight starts over; an empty selection takes no ticks, and
  // other timer ids are not the selector's.
  selector->ShowSelection();
  view.SendMessage(WM_TIMER, id + 1, 0);
  EXPECT_EQ(selector->GetTimerStep(), 0);
  view.SendMessage(WM_TIMER, id, 0);
  EXPECT_EQ(selector->GetFrameMargin(), 24);
  view.ClearEcadSelection(TRUE, 0);  // stops the flashing
  view.SendMessage(WM_TIMER, id, 0);
  EXPECT_EQ(selector->GetTimerStep(), 0);
  EXPECT_EQ(selector->GetFrameMargin(), 0);
}

TEST_F(EcadViewTest, AnOpenBlockDisablesTheCommandsThatReadEntities) {
  Open(BoardWith(R"("blocks": [{"name": "Logo", "entities": [{"type": "line", "points": [[0, 0], [1, 1]]}]}])"));
  ASSERT_TRUE(Enabled(ID_VIEW_ECAD_VERIFYDESIGN));
  control.SetBlock(1);
  ASSERT_EQ(control.GetBlock(), 1);
  for (UINT id : {ID_EDIT_LAYERSETS_COMBO, ID_VIEW_ECAD_ENTITYVISIBILITY, ID_VIEW_ECAD_ENTITYBROWSER,
                  ID_VIEW_ECAD_BILLOFMATERIAL, ID_VIEW_ECAD_VERIFYDESIGN, ID_VIEW_ECAD_MESURE_MIN_DIST})
    EXPECT_FALSE(Enabled(id)) << id;
  EXPECT_TRUE(Enabled(MS_RIGHTBUTTONMENU_ECAD_CUSTOMIZE));
}

TEST_F(EcadViewTest, WithoutEngineControlEveryCommandIsOffAndDoesNothing) {
  Open(Slurp(kFixtures + "board2.json"));
  doc.control = nullptr;
  view.DeleteEcadObjects();
  EXPECT_FALSE(view.EnsureEcadHelpers());
  EXPECT_EQ(EnabledCommands(), std::vector<UINT>{MS_RIGHTBUTTONMENU_ECAD_CUSTOMIZE});
  view.OnViewEcadVerifyDesign();
  view.OnViewEcadEntityVisibility();
  view.OnEcadMeasureMinDist();
  view.OnViewEcadDescendHierarchy();
  view.OnViewEcadGoToNetInstances();
  view.OnViewEcadAscendHierarchy();
  view.SelectLayerSet("Top only", TRUE);
  EXPECT_EQ(view.GetVerifyDlg(), nullptr);
  EXPECT_EQ(view.m_pEcadEntitySVDlg, nullptr);
  EXPECT_EQ(view.Get2DMeasureSheet(), nullptr);
  EXPECT_EQ(view.GetEcadSelectionCount(), 0);
  doc.control = &control;
}

// ---- commands -----------------------------------------------------------------------

TEST_F(EcadViewTest, VerificationOpensOneDialogAndIsOffWhileItIsOpen) {
  Open(Slurp(kFixtures + "board2.json"));
  view.OnViewEcadVerifyDesign();
  CEcadVuvVerifyDlg* dialog = view.GetVerifyDlg();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->GetSafeHwnd() && dialog->IsWindowVisible());
  EXPECT_EQ(dialog->GetParentFrameWnd(), &frame);
  EXPECT_FALSE(Enabled(ID_VIEW_ECAD_VERIFYDESIGN));
  view.OnViewEcadVerifyDesign();
  EXPECT_EQ(view.GetVerifyDlg(), dialog) << "the command tests its update";

  // The tool windows go together (close, reload, page switch).
  view.OnViewEcadEntityVisibility();
  ASSERT_NE(view.m_pEcadEntitySVDlg, nullptr);
  EXPECT_TRUE(view.m_pEcadEntitySVDlg->IsWindowVisible());
  view.OnEcadMeasureMinDist();
  ASSERT_NE(view.Get2DMeasureSheet(), nullptr);
  view.DestroyEcadDialogs();
  EXPECT_EQ(view.GetVerifyDlg(), nullptr);
  EXPECT_EQ(view.m_pEcadEntitySVDlg, nullptr);
  EXPECT_EQ(view.Get2DMeasureSheet(), nullptr);
  EXPECT_TRUE(Enabled(ID_VIEW_ECAD_VERIFYDESIGN));
}

TEST_F(EcadViewTest, BillOfMaterialsAsksColumnsAndScopeThenOpensTheListOnce) {
  Open(SchematicWith(R"({"VALUE": "10k"})", "{}"));
  for (int scopeButton : {1242, 1243}) {
    SCOPED_TRACE(scopeButton == 1242 ? "current page" : "entire design");
    int scopes = 0;
    AfxSetModalResponder([&](CWnd* dialog) -> INT_PTR {
      if (dynamic_cast<CEcadBomScopeDlg*>(dialog)) {
        ++scopes;
        dialog->CheckRadioButton(1242, 1243, scopeButton);
      } else {
        MSG msg;  // the columns are collected once the dialog shows
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
      }
      dialog->SendMessage(WM_COMMAND, IDOK, 0);
      return IDOK;
    });
    view.OnViewEcadBillOfMaterial();
    AfxSetModalResponder(nullptr);
    EXPECT_EQ(scopes, 1) << "a schematic of two pages";
    ASSERT_NE(view.m_pEcadBomDlg, nullptr);
    EXPECT_TRUE(view.m_pEcadBomDlg->GetSafeHwnd() && view.m_pEcadBomDlg->IsWindowVisible());
    EXPECT_EQ(view.m_pEcadBomDlg->GetWholeDesign(), scopeButton == 1243 ? 1 : 0);
    const std::vector<std::string>& names = view.m_pEcadBomDlg->GetNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "VALUE"), names.end());
    view.m_pEcadBomDlg->SendMessage(WM_COMMAND, IDOK, 0);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    EXPECT_EQ(view.m_pEcadBomDlg, nullptr) << "closing has the view delete it";
  }
}

TEST_F(EcadViewTest, TheLayersCommandOfAnEcadViewTogglesTheEcadLayerWindow) {
  Open(Slurp(kFixtures + "board2.json"));
  view.OnViewLayers();
  auto* layers = dynamic_cast<CEcadLayerDlg*>(view.m_pEcadLayerDlg);
  ASSERT_NE(layers, nullptr);
  EXPECT_TRUE(layers->GetSafeHwnd() && layers->IsWindowVisible());
  EXPECT_NE(layers->GetCombo().FindStringExact(-1, "Top only"), CB_ERR) << "the document's layer set";
  view.OnViewLayers();
  EXPECT_EQ(view.m_pEcadLayerDlg, nullptr) << "a second use closes it";
  view.OnViewLayers();
  ASSERT_NE(view.m_pEcadLayerDlg, nullptr);
  view.m_pEcadLayerDlg->SendMessage(WM_COMMAND, 1007, 0);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  EXPECT_EQ(view.m_pEcadLayerDlg, nullptr) << "Close has the view delete it";
}

TEST_F(EcadViewTest, MinimumDistanceRunsOnTheMeasureSheetUntilEnded) {
  Open(Slurp(kFixtures + "board2.json"));
  view.OnViewPan();
  ASSERT_TRUE(view.IsInPanMode());
  view.m_nMarkupEntityMode = 1;
  view.OnEcadMeasureMinDist();
  C2DMeasurePropSheetDlg* sheet = view.Get2DMeasureSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(sheet->GetSafeHwnd() && sheet->IsWindowVisible());
  EXPECT_EQ(view.GetEcadMeasureKind(), 4);
  EXPECT_EQ(sheet->GetMarkupEntityMode(), 1);
  EXPECT_EQ(sheet->GetPanView(), static_cast<IPanConvertView*>(&view));
  EXPECT_FALSE(view.IsInPanMode()) << "a pan mode ends";
  EXPECT_TRUE(view.IsEcadMeasurementRunning());

  // A running measurement switches pages on the same sheet; the page shown
  // chosen again ends it.
  view.StartEcadMeasure(0);
  EXPECT_EQ(view.Get2DMeasureSheet(), sheet);
  EXPECT_EQ(sheet->GetActiveIndex(), 0);
  EXPECT_EQ(view.GetEcadMeasureKind(), 0);
  view.StartEcadMeasure(0);
  EXPECT_FALSE(view.IsEcadMeasurementRunning());
  EXPECT_EQ(view.Get2DMeasureSheet(), nullptr);
  EXPECT_EQ(view.m_nMarkupEntityMode, 0);
  CTestCmdUI ui;
  ui.m_nID = ID_VIEW_ECAD_MESURE_MIN_DIST;
  view.OnUpdateEcadMeasureMinDist(&ui);
  EXPECT_EQ(ui.m_nCheck, 0);
}

TEST_F(EcadViewTest, ClosingTheMeasureSheetEndsMeasuring) {
  Open(Slurp(kFixtures + "board2.json"));
  view.StartEcadMeasurement(0);
  C2DMeasurePropSheetDlg* sheet = view.Get2DMeasureSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->GetActiveIndex(), 0);
  EXPECT_NE(view.GetSnap2D(), nullptr) << "the distance page made its snap provider";
  sheet->SendMessage(WM_COMMAND, IDC_MEASURE_SHEET_CLOSE, 0);
  EXPECT_EQ(sheet->GetSafeHwnd(), nullptr);
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  EXPECT_FALSE(view.IsEcadMeasurementRunning());
  EXPECT_EQ(view.Get2DMeasureSheet(), nullptr) << "the view deleted the sheet";
  EXPECT_EQ(view.GetSnap2D(), nullptr);
}

TEST_F(EcadViewTest, DescendFollowsTheLinkOfTheOneSelectedEntity) {
  struct {
    const char* link;
    bool enabled;
    unsigned page;  // after the command
  } cases[] = {{"2", true, 2}, {R"("2")", true, 2}, {R"("two")", true, 1}};
  for (const auto& c : cases) {
    Open(SchematicWith(std::string(R"({"LINK": )") + c.link + "}", "{}"));
    EXPECT_FALSE(Enabled(ID_VIEW_ECAD_DESCENDHIERARCHY)) << "nothing selected";
    SelectEntity("COMPINST", "J1");
    EXPECT_EQ(Enabled(ID_VIEW_ECAD_DESCENDHIERARCHY), c.enabled) << c.link;
    view.OnViewEcadDescendHierarchy();
    EXPECT_EQ(control.GetPage(), c.page) << c.link;
    control.SetPage(1, FALSE);
  }
  // Two selected entities or one without a link: off.
  Open(SchematicWith(R"({"LINK": 2})", "{}"));
  view.GetEcadSelector()->Select(CVecEntityList{view.GetEcadLogic()->FindEntityByName("COMPINST", "J1"),
                                                view.GetEcadLogic()->FindEntityByName("COMPINST", "U1")});
  EXPECT_FALSE(Enabled(ID_VIEW_ECAD_DESCENDHIERARCHY));
  SelectEntity("COMPINST", "U1");
  EXPECT_FALSE(Enabled(ID_VIEW_ECAD_DESCENDHIERARCHY));
}

TEST_F(EcadViewTest, GoToNetInstancesTurnsToTheOtherPageAndSelectsTheNetThere) {
  // The net is found on this page only: nothing to go to.
  Open(SchematicWith("{}", R"({"FOUNDONPAGES": "1"})"));
  SelectEntity("NET", "SIG");
  EXPECT_FALSE(Enabled(ID_VIEW_ECAD_GOTONETINSTANCES));

  Open(SchematicWith("{}", R"({"FOUNDONPAGES": "1,2,2"})"));
  SelectEntity("COMPINST", "U1");
  EXPECT_FALSE(Enabled(ID_VIEW_ECAD_GOTONETINSTANCES)) << "not a net";
  SelectEntity("NET", "SIG");
  IVecEntityPtr before = view.GetEcadSelector()->GetSelection().front();
  // The program makes the tree panels the page switch sets up afresh.
  CTreeFactory trees;
  CMenuApp program;
  program.factory = &trees;
  g_pViewsTestApp = &program;
  struct Unset {
    ~Unset() { g_pViewsTestApp = nullptr; }
  } unset;
  ASSERT_TRUE(view.EnsureTreePanel());
  ASSERT_TRUE(Enabled(ID_VIEW_ECAD_GOTONETINSTANCES));
  view.OnViewEcadGoToNetInstances();
  EXPECT_EQ(control.GetPage(), 2u);
  INyxTree* tree = view.GetViewTreePanel();
  ASSERT_NE(tree, nullptr);
  const int sigRow = tree->GetItemIndexFromName(TREE_NETS, "SIG");
  ASSERT_GE(sigRow, 0);
  EXPECT_EQ(tree->GetSel(TREE_NETS, sigRow), 1) << "the navigation panel shows the net";
  ASSERT_EQ(view.GetEcadSelectionCount(), 1);
  IVecEntityPtr after = view.GetEcadSelector()->GetSelection().front();
  EXPECT_EQ(after->GetName(), "SIG");
  EXPECT_NE(boost::any_cast<PAN_EntityRef>(after->GetId()).first,
            boost::any_cast<PAN_EntityRef>(before->GetId()).first)
      << "the net of page 2";
}

TEST_F(EcadViewTest, AscendIsOnlyForSchematicsWithParentPages) {
  Open(Slurp(kFixtures + "schematic2.json"));
  EXPECT_FALSE(Enabled(ID_VIEW_ECAD_ASCENDHIERARCHY)) << "no page names a parent";
  view.OnViewEcadAscendHierarchy();
  EXPECT_EQ(control.GetPage(), 1u);
}

// ---- layer sets -------------------------------------------------------------------

TEST_F(EcadViewTest, LayerSetsRoundTripThroughTheCombo) {
  Open(Slurp(kFixtures + "board2.json"));
  const std::string user = GetUserDefinedLayersetName();
  CLayersetHelper& sets = view.GetLayersetHelper();
  std::vector<std::string> names;
  sets.GetLayersetNames(names, 3, false, -1);
  EXPECT_EQ(names, std::vector<std::string>{"Top only"});
  EXPECT_EQ(sets.GetActiveLayersetName(-1), ECAD_LAYERSET_DEFAULT);
  const COLORREF bottom = RGB(0, 0, 0xc0);
  int bottomPixels = CountColour(bottom);
  ASSERT_GT(bottomPixels, 0);
  ASSERT_TRUE(LayerVisible("BOTTOM"));

  // The document's set: copied into the user-defined set, which is shown.
  CBCGPToolbarComboBoxButton* combo = MakeCombo(names);
  ASSERT_NE(combo, nullptr);
  combo->SelectItem(0, FALSE);
  view.OnEditLayersetsCombo();
  EXPECT_EQ(sets.GetActiveLayersetName(-1), user);
  EXPECT_EQ(Items(combo), (std::vector<std::string>{"Top only", user}));
  EXPECT_EQ(combo->GetCurSel(), 1);
  EXPECT_FALSE(LayerVisible("BOTTOM"));
  EXPECT_TRUE(LayerVisible("TOP"));
  EXPECT_EQ(CountColour(bottom), 0) << "the bottom layer left the picture";
  C2DLayersetMngr* stored = view.GetLayersetMngr();
  ASSERT_NE(stored, nullptr);
  EXPECT_TRUE(stored->HasLayerset(1, user));

  // The active set again: nothing is sent.
  test::ClearMessageLog(control.GetHwnd());
  view.SelectLayerSet(user.c_str(), TRUE);
  EXPECT_EQ(test::CountMessages(control.GetHwnd(), PAN_CTLM_SETLAYERSTATE), 0);

  // A user set of the page: applied, and the user-defined entry goes.
  std::vector<PAN_LAYER> all(2);
  control.GetLayerState(all.data(), 2, 0);
  for (PAN_LAYER& l : all) l.nState = 1;
  stored->AddLayerset(1, 2, "Everything", all.data());
  combo->AddItem("Everything");
  combo->SelectItem(2, FALSE);
  view.OnEditLayersetsCombo();
  EXPECT_EQ(sets.GetActiveLayersetName(-1), "Everything");
  EXPECT_EQ(Items(combo), (std::vector<std::string>{"Top only", "Everything"}));
  EXPECT_EQ(combo->GetCurSel(), 1);
  EXPECT_TRUE(LayerVisible("BOTTOM"));
  EXPECT_FALSE(stored->HasLayerset(1, user)) << "the user-defined set is dropped";
  EXPECT_EQ(CountColour(bottom), bottomPixels);

  // A name no combo holds: the active set changes, the combo stays.
  view.SelectLayerSet("Nowhere", TRUE);
  EXPECT_EQ(sets.GetActiveLayersetName(-1), "Nowhere");
  EXPECT_EQ(combo->GetCurSel(), 1);

  // Refilling the combo for the view shows the user-defined set when it is active.
  view.SelectLayerSet("Top only", FALSE);
  combo = MakeCombo({"Top only", "Everything"});
  CNyxView::UpdateLayerSetCombo(&view);
  EXPECT_EQ(Items(combo), (std::vector<std::string>{"Top only", "Everything", user}));
  EXPECT_EQ(combo->GetCurSel(), 2);
}

TEST_F(EcadViewTest, FittingUserSetsAndPartialDocumentSets) {
  Open(Slurp(kFixtures + "board2.json"));
  CLayersetHelper& sets = view.GetLayersetHelper();
  EXPECT_TRUE(sets.IsValidLayerset("Top only"));
  EXPECT_FALSE(sets.IsValidLayerset("Everything"));
  EXPECT_TRUE(sets.IsPartialLayerset("Top only"));

  // A user set stored for a layer the board lacks is not offered when only
  // fitting sets are asked for.
  std::vector<PAN_LAYER> all(2);
  control.GetLayerState(all.data(), 2, 0);
  C2DLayersetMngr* stored = view.GetLayersetMngr();
  stored->AddLayerset(1, 2, "Mine", all.data());
  strcpy(all[1].szName, "INNER");
  stored->AddLayerset(1, 2, "Foreign", all.data());
  std::vector<std::string> names;
  sets.GetLayersetNames(names, 2, false, -1);
  EXPECT_EQ(names, (std::vector<std::string>{"Foreign", "Mine"}));
  sets.GetLayersetNames(names, 3, true, -1);
  EXPECT_EQ(names, (std::vector<std::string>{"Top only", "Mine"}));
  sets.GetLayersetNames(names, 1, false, -1);
  EXPECT_EQ(names, std::vector<std::string>{"Top only"});
}

}  // namespace

namespace {

TEST_F(EcadViewTest, LayerSetsItemOfTheEcadPopupsHoldsTheProgramsMenu) {
  CMenuApp menus;
  g_pViewsTestApp = &menus;
  menus.context = ::CreateMenu();
  std::vector<HMENU> popups;
  for (int i = 0; i < 10; ++i) {
    HMENU popup = ::CreatePopupMenu();
    ::AppendMenuA(popup, MF_STRING, 100, i == 9 ? "Layer sets" : "Zoom");
    ::AppendMenuA(popup, MF_STRING, 101, i == 9 ? "Zoom" : "Layer sets");
    ::AppendMenuA(menus.context, MF_POPUP, (UINT_PTR)popup, "popup");
    popups.push_back(popup);
  }
  // Without the program's menu nothing changes.
  view.UpdateLayerSetMenus();
  EXPECT_EQ(::GetSubMenu(popups[8], 1), nullptr);

  menus.layerSets = ::CreatePopupMenu();
  view.UpdateLayerSetMenus();
  EXPECT_EQ(::GetSubMenu(popups[8], 1), menus.layerSets);
  EXPECT_TRUE(::GetMenuState(popups[8], 1, MF_BYPOSITION) & MF_GRAYED) << "an empty menu is greyed";
  EXPECT_EQ(::GetSubMenu(popups[9], 0), nullptr) << "an item at the top is left alone";
  EXPECT_EQ(::GetSubMenu(popups[7], 1), nullptr) << "other popups are left alone";
  char label[64] = {};
  ::GetMenuStringA(popups[8], 1, label, sizeof label, MF_BYPOSITION);
  EXPECT_STREQ(label, "Layer sets");

  ::AppendMenuA(menus.layerSets, MF_STRING, 61500, "Top only");
  view.UpdateLayerSetMenus();
  EXPECT_FALSE(::GetMenuState(popups[8], 1, MF_BYPOSITION) & MF_GRAYED);
  g_pViewsTestApp = nullptr;
  ::DestroyMenu(menus.context);
}

TEST_F(EcadViewTest, APageSwitchClosesTheEcadToolsAndEndsTheMeasurement) {
  Open(Slurp(kFixtures + "schematic2.json"));
  view.OnViewEcadEntityVisibility();
  view.StartEcadMeasurement(4);
  ASSERT_NE(view.m_pEcadEntitySVDlg, nullptr);
  ASSERT_TRUE(view.IsEcadMeasurementRunning());
  control.SetPage(2, FALSE);
  view.OnControlNotify(&control, PAN_CTLN_PAGECHANGED, 2, 0);
  EXPECT_EQ(view.m_pEcadEntitySVDlg, nullptr);
  EXPECT_EQ(view.Get2DMeasureSheet(), nullptr);
  EXPECT_FALSE(view.IsEcadMeasurementRunning());
  // The next measurement starts afresh.
  view.StartEcadMeasurement(4);
  ASSERT_NE(view.Get2DMeasureSheet(), nullptr);
  EXPECT_TRUE(view.Get2DMeasureSheet()->IsWindowVisible());
}

}  // namespace

namespace {

// The menu application with a cross-probe manager.
class CProbeApp : public CMenuApp {
 public:
  CCrossProbeManager probes;
  CCrossProbeManager* GetAppCrossProbeManager() override { return &probes; }
};

void PumpAll() {
  MSG m;
  while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&m);
}

// A selection probe of one component from the schematic of design CTRL.
CCrossProbeRequest* NewRequest(const char* component, int receivers) {
  auto* r = new CCrossProbeRequest(0, PAN_CtlFileInfo{}, "CTRL", 1);
  r->nReceivers = receivers;
  r->probeEntities = {{ECAD_ENTITY_TYPE_COMPINST, component}};
  return r;
}

// The labels of the occurrences the view's cross-probing window lists.
std::vector<std::string> Occurrences(CNyxView& view) {
  std::vector<std::string> labels;
  if (CCrossProbingDlg* window = view.GetCrossProbingWindow(); window && window->GetTarget())
    for (const auto& o : window->GetTarget()->GetOccurrences()) labels.push_back(o.label);
  return labels;
}

class CrossProbeTest : public EcadViewTest {
 protected:
  void SetUp() override {
    EcadViewTest::SetUp();
    g_pViewsTestApp = &probeApp;
    NyxTest_SetClockManual(TRUE);
    live = CCrossProbeRequest::Live();
  }
  void TearDown() override {
    NyxTest_SetClockManual(FALSE);
    g_pViewsTestApp = nullptr;
    EcadViewTest::TearDown();
  }
  // A second view on the same document and engine window.
  CNyxView* Partner() {
    auto* partner = new CNyxView;
    partner->m_pDocument = &doc;
    EXPECT_TRUE(partner->Create(nullptr, "partner", WS_CHILD, CRect(0, 0, 10, 10), &frame, 3));
    return partner;
  }
  CProbeApp probeApp;
  int live = 0;
};

// A design loaded again in place starts with fresh ECAD helpers: nothing of
// the file that went stays selected.
TEST_F(CrossProbeTest, ADesignReloadedInPlaceDropsTheOldSelection) {
  Open(Slurp(kFixtures + "board2.json"));
  SelectEntity("COMPINST", "U1");
  ASSERT_EQ(view.GetEcadSelectionCount(), 1);
  view.OnControlNotify(&control, PAN_CTLN_UPDATED, 0, PAN_UPDATED_NEWFILE);
  ASSERT_NE(view.GetEcadSelector(), nullptr);
  EXPECT_EQ(view.GetEcadSelectionCount(), 0);
}

// The display options applied to an ECAD view show its selection again.
TEST_F(CrossProbeTest, DisplayOptionsAppliedShowTheSelectionAgain) {
  Open(Slurp(kFixtures + "board2.json"));
  SelectEntity("COMPINST", "U1");
  test::ClearMessageLog(control.GetHwnd());
  EXPECT_EQ(ApplyViewOptions(&view, &control), 1);
  EXPECT_GE(test::CountMessages(control.GetHwnd(), PAN_CTLM_SHOWENTITY), 1);
}

// A view resized keeps its cross-probing window inside it.
TEST_F(CrossProbeTest, TheCrossProbingWindowFollowsTheViewsSize) {
  Open(Slurp(kFixtures + "board2.json"));
  view.SendMessage(WM_NYX_CROSSPROBESHOW, 0, 0);
  CCrossProbingDlg* window = view.GetCrossProbingWindow();
  ASSERT_TRUE(window && window->GetSafeHwnd());
  CRect before;
  window->GetWindowRect(&before);
  window->MoveWindow(3000, 3000, before.Width(), before.Height(), FALSE);
  view.MoveWindow(0, 0, 390, 290, TRUE);
  CRect v, after;
  view.GetWindowRect(&v);
  window->GetWindowRect(&after);
  EXPECT_LE(after.right, std::max(v.right, v.left + after.Width()));
  EXPECT_LE(after.bottom, std::max(v.bottom, v.top + after.Height()));
  EXPECT_LT(after.left, 3000);
}

TEST_F(CrossProbeTest, ABusyViewWaitsOnATimerAndHandlesTheRequestOnce) {
  Open(Slurp(kFixtures + "board2.json"));
  view.SendMessage(WM_NYX_CROSSPROBESHOW, 0, 0);
  ASSERT_NE(view.GetCrossProbingWindow(), nullptr);
  probeApp.probes.AddProbeEntity(ECAD_ENTITY_TYPE_COMPINST, "U1");
  test::SetBusy(control.GetHwnd(), true);
  ::PostMessage(view.GetSafeHwnd(), WM_NYX_CROSSPROBE, 0, (LPARAM)NewRequest("U1", 1));
  ::PostMessage(view.GetSafeHwnd(), WM_NYX_CROSSPROBE, 0, (LPARAM)NewRequest("R1", 1));
  PumpAll();
  // Nothing is posted back: the queue is empty while the requests wait.
  MSG m;
  EXPECT_FALSE(::PeekMessage(&m, view.GetSafeHwnd(), WM_NYX_CROSSPROBE, WM_NYX_CROSSPROBE, PM_NOREMOVE));
  EXPECT_EQ(view.GetWaitingCrossProbeCount(), 2);
  NyxTest_AdvanceClock(150);
  PumpAll();
  EXPECT_EQ(view.GetWaitingCrossProbeCount(), 2) << "still busy";
  EXPECT_EQ(CCrossProbeRequest::Live(), live + 2);

  test::SetBusy(control.GetHwnd(), false);
  NyxTest_AdvanceClock(150);
  PumpAll();
  EXPECT_EQ(view.GetWaitingCrossProbeCount(), 0);
  EXPECT_EQ(CCrossProbeRequest::Live(), live) << "each request released once";
  EXPECT_EQ(Occurrences(view), (std::vector<std::string>{"Board: R1"}))
      << "the later request's own entities, found on the design's board page";
  EXPECT_TRUE(view.GetCrossProbingWindow()->m_bForwardSelection);
}

TEST_F(CrossProbeTest, AViewThatStaysBusyDropsItsRequestsInsteadOfSpinning) {
  Open(Slurp(kFixtures + "board2.json"));
  test::SetBusy(control.GetHwnd(), true);
  ::PostMessage(view.GetSafeHwnd(), WM_NYX_CROSSPROBE, 0, (LPARAM)NewRequest("U1", 1));
  PumpAll();
  MSG m;
  // It waits a while, never posted back in the meantime, ...
  for (int tick = 0; tick < 5; ++tick) {
    NyxTest_AdvanceClock(CNyxView::kCrossProbeRetryPeriod + 1);
    PumpAll();
    EXPECT_FALSE(::PeekMessage(&m, view.GetSafeHwnd(), WM_NYX_CROSSPROBE, WM_NYX_CROSSPROBE, PM_NOREMOVE));
  }
  EXPECT_EQ(view.GetWaitingCrossProbeCount(), 1);
  // ... and is dropped once the tries are used up.
  for (int tick = 0; tick < 2 * CNyxView::kCrossProbeRetryLimit; ++tick) {
    NyxTest_AdvanceClock(CNyxView::kCrossProbeRetryPeriod + 1);
    PumpAll();
    EXPECT_FALSE(::PeekMessage(&m, view.GetSafeHwnd(), WM_NYX_CROSSPROBE, WM_NYX_CROSSPROBE, PM_NOREMOVE));
  }
  EXPECT_EQ(view.GetWaitingCrossProbeCount(), 0) << "dropped after the last try";
  EXPECT_EQ(CCrossProbeRequest::Live(), live) << "and released";
  test::SetBusy(control.GetHwnd(), false);
}

TEST_F(CrossProbeTest, RequestsToAViewThatGoesAreReleased) {
  Open(Slurp(kFixtures + "board2.json"));
  CNyxView* partner = Partner();
  probeApp.probes.RegisterView(partner);
  test::SetBusy(control.GetHwnd(), true);
  ::PostMessage(partner->GetSafeHwnd(), WM_NYX_CROSSPROBE, 0, (LPARAM)NewRequest("U1", 1));
  PumpAll();
  EXPECT_EQ(partner->GetWaitingCrossProbeCount(), 1);
  ::PostMessage(partner->GetSafeHwnd(), WM_NYX_CROSSPROBE, 0, (LPARAM)NewRequest("C1", 1));
  EXPECT_EQ(CCrossProbeRequest::Live(), live + 2);
  partner->DestroyWindow();  // deletes the view
  EXPECT_EQ(CCrossProbeRequest::Live(), live) << "the waiting one and the queued one";
  EXPECT_FALSE(probeApp.probes.IsRegistered(partner));
}

TEST_F(CrossProbeTest, EachPartnerHandlesAProbeOnceAndTheLastFreesIt) {
  Open(Slurp(kFixtures + "board2.json"));
  CNyxView* second = Partner();
  probeApp.probes.RegisterView(&view);
  probeApp.probes.RegisterView(second);
  second->SendMessage(WM_NYX_CROSSPROBESHOW, 0, 0);
  probeApp.probes.AddProbeEntity(ECAD_ENTITY_TYPE_COMPINST, "U1");
  EXPECT_FALSE(probeApp.probes.Probe(nullptr, view.GetEcadLogic(), 0));
  EXPECT_FALSE(probeApp.probes.Probe(&view, nullptr, 0));
  EXPECT_EQ(CCrossProbeRequest::Live(), live);
  ASSERT_NE(view.GetEcadLogic(), nullptr);
  MSG m;
  while (::PeekMessage(&m, nullptr, WM_NYX_CROSSPROBESHOW, WM_NYX_CROSSPROBESHOW, PM_REMOVE)) ::DispatchMessage(&m);
  EXPECT_TRUE(probeApp.probes.Probe(&view, view.GetEcadLogic(), 0));
  EXPECT_EQ(CCrossProbeRequest::Live(), live + 1) << "one record for the one partner";
  ASSERT_TRUE(::PeekMessage(&m, second->GetSafeHwnd(), WM_NYX_CROSSPROBE, WM_NYX_CROSSPROBE, PM_NOREMOVE));
  auto* sent = reinterpret_cast<CCrossProbeRequest*>(m.lParam);
  EXPECT_EQ(sent->nReceivers, 1);
  EXPECT_NE(sent->fileInfo.szFile[0], 0) << "the sender's file";
  PumpAll();
  EXPECT_EQ(CCrossProbeRequest::Live(), live);
  ASSERT_NE(second->GetCrossProbingWindow(), nullptr);
  EXPECT_EQ(Occurrences(*second), (std::vector<std::string>{"Board: U1"}));

  // The window's close message ends the view's part.
  second->SendMessage(WM_NYX_CROSSPROBEEND, 0, 0);
  EXPECT_EQ(second->GetCrossProbingWindow(), nullptr);
  EXPECT_FALSE(probeApp.probes.IsRegistered(second));
  second->DestroyWindow();
}

TEST_F(CrossProbeTest, ZoomingToTheSelectionProbesThePartnersWhileSelectionIsForwarded) {
  Open(Slurp(kFixtures + "board2.json"));
  CNyxView* second = Partner();
  probeApp.probes.RegisterView(&view);
  probeApp.probes.RegisterView(second);
  view.SendMessage(WM_NYX_CROSSPROBESHOW, 0, 0);
  second->SendMessage(WM_NYX_CROSSPROBESHOW, 0, 0);
  ASSERT_NE(view.GetCrossProbingWindow(), nullptr);
  probeApp.probes.AddProbeEntity(ECAD_ENTITY_TYPE_COMPINST, "U1");
  MSG m;
  while (::PeekMessage(&m, nullptr, WM_NYX_CROSSPROBESHOW, WM_NYX_CROSSPROBESHOW, PM_REMOVE)) ::DispatchMessage(&m);

  // Forwarding off: the zoom stays in this view.
  view.GetCrossProbingWindow()->m_bForwardSelection = FALSE;
  view.OnView3DZoomSelected();
  EXPECT_FALSE(::PeekMessage(&m, second->GetSafeHwnd(), WM_NYX_CROSSPROBE, WM_NYX_CROSSPROBE, PM_NOREMOVE));
  EXPECT_EQ(CCrossProbeRequest::Live(), live);

  view.GetCrossProbingWindow()->m_bForwardSelection = TRUE;
  view.OnView3DZoomSelected();
  ASSERT_TRUE(::PeekMessage(&m, second->GetSafeHwnd(), WM_NYX_CROSSPROBE, WM_NYX_CROSSPROBE, PM_NOREMOVE));
  EXPECT_EQ(CCrossProbeRequest::Live(), live + 1) << "one request for the one partner";
  PumpAll();
  EXPECT_EQ(CCrossProbeRequest::Live(), live);

  // A view the manager does not know probes nobody.
  probeApp.probes.UnregisterView(&view);
  view.OnView3DZoomSelected();
  EXPECT_FALSE(::PeekMessage(&m, second->GetSafeHwnd(), WM_NYX_CROSSPROBE, WM_NYX_CROSSPROBE, PM_NOREMOVE));
  second->SendMessage(WM_NYX_CROSSPROBEEND, 0, 0);
  second->DestroyWindow();
}

TEST_F(CrossProbeTest, ABlockShownIsNotCrossProbeCapable) {
  Open(Slurp(kFixtures + "board2.json"));
  EXPECT_TRUE(view.IsCrossProbeCapable());
  Open(R"({"kind": "vector", "pages": [{"width": 10, "height": 10}]})");
  EXPECT_FALSE(view.IsCrossProbeCapable());
}

TEST_F(CrossProbeTest, TwentyLayerSetsGiveFifteenItemsAndTheLayersDialog) {
  app.m_pMainWnd = &frame;
  probeApp.layerSets = ::CreatePopupMenu();
  Open(Slurp(kFixtures + "board2.json"));
  std::vector<PAN_LAYER> all(2);
  control.GetLayerState(all.data(), 2, 0);
  C2DLayersetMngr* stored = view.GetLayersetMngr();
  ASSERT_NE(stored, nullptr);
  for (int i = 1; i <= 19; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, i == 1 ? "A&B %02d" : "Set %02d", i);
    stored->AddLayerset(1, 2, name, all.data());
  }
  view.BuildLayerSetMenu(TRUE);
  HMENU menu = probeApp.layerSets;
  ASSERT_EQ(::GetMenuItemCount(menu), 17);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(::GetMenuItemID(menu, i), UINT(61500 + i));
  EXPECT_EQ(::GetMenuState(menu, 15, MF_BYPOSITION) & MF_SEPARATOR, UINT(MF_SEPARATOR));
  EXPECT_EQ(::GetMenuItemID(menu, 16), UINT(ID_VIEW_LAYERS));
  char text[64] = {};
  ::GetMenuStringA(menu, 16, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "All Layer sets ...");
  // A name's "&" shows as itself.
  std::vector<std::string> texts;
  for (int i = 0; i < 15; ++i) {
    ::GetMenuStringA(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
    texts.push_back(text);
  }
  EXPECT_NE(std::find(texts.begin(), texts.end(), "A&&B 01"), texts.end());

  // Choosing an item makes that set active.
  const std::vector<std::string>& names = view.GetLayerSetMenuNames();
  ASSERT_EQ(names.size(), 20u);
  view.SendMessage(WM_COMMAND, 61503, 0);
  EXPECT_EQ(view.GetLayersetHelper().GetActiveLayersetName(-1), names[3]);
  view.SendMessage(WM_COMMAND, 61520, 0);  // beyond the list: nothing
  EXPECT_EQ(view.GetLayersetHelper().GetActiveLayersetName(-1), names[3]);

  // Fifteen or fewer: no more item. The frame's menus brought in line with
  // the document rebuild the menu too.
  for (int i = 5; i <= 19; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Set %02d", i);
    stored->RemoveLayerset(1, name);
  }
  view.UpdateFrameLayout(0);
  EXPECT_EQ(::GetMenuItemCount(menu), 5);
  ::DestroyMenu(menu);
  app.m_pMainWnd = nullptr;
}

TEST_F(CrossProbeTest, ClickPickAddsTogglesAndClears) {
  Open(Slurp(kFixtures + "board2.json"));
  ASSERT_TRUE(view.GetEcadSelector());
  auto client = [&](double x, double y) {
    tagPAN_Point p{x, y, 0};
    control.WorldToClient(p);
    return CPoint(int(std::lround(p.x)), int(std::lround(p.y)));
  };
  CPoint u1 = client(30, 20), r1 = client(10, 20);
  view.PickEcadEntity(0, u1.x, u1.y);
  ASSERT_EQ(view.GetEcadSelectionCount(), 1);
  std::string first = view.GetEcadSelector()->GetSelection()[0]->GetName();
  view.PickEcadEntity(MK_SHIFT, r1.x, r1.y);
  ASSERT_EQ(view.GetEcadSelectionCount(), 2);
  std::string second = view.GetEcadSelector()->GetSelection()[1]->GetName();
  EXPECT_NE(first, second);
  view.PickEcadEntity(MK_CONTROL, u1.x, u1.y);
  ASSERT_EQ(view.GetEcadSelectionCount(), 1) << "Ctrl takes only that entity out";
  EXPECT_EQ(view.GetEcadSelector()->GetSelection()[0]->GetName(), second);
  view.PickEcadEntity(MK_CONTROL, u1.x, u1.y);
  EXPECT_EQ(view.GetEcadSelectionCount(), 2) << "and puts it back";

  // Nothing may be picked: a plain click empties the selection.
  view.SetSelectableTypeFlags(std::vector<int>(16, 0));
  view.PickEcadEntity(MK_SHIFT, u1.x, u1.y);
  EXPECT_EQ(view.GetEcadSelectionCount(), 2);
  view.PickEcadEntity(0, u1.x, u1.y);
  EXPECT_EQ(view.GetEcadSelectionCount(), 0);
}

// With nothing that may be picked, a plain click empties the selection and
// the partners are told so.
TEST_F(CrossProbeTest, AClickThatMayPickNothingTellsThePartnersTheSelectionIsEmpty) {
  Open(Slurp(kFixtures + "board2.json"));
  CNyxView* second = Partner();
  probeApp.probes.RegisterView(&view);
  probeApp.probes.RegisterView(second);
  SelectEntity("COMPINST", "U1");
  ASSERT_EQ(view.GetEcadSelectionCount(), 1);
  MSG m;
  auto drain = [&] {
    int n = 0;
    while (::PeekMessage(&m, second->GetSafeHwnd(), WM_NYX_CROSSPROBE, WM_NYX_CROSSPROBE, PM_REMOVE)) {
      reinterpret_cast<CCrossProbeRequest*>(m.lParam)->Release();
      ++n;
    }
    return n;
  };
  drain();
  view.SetSelectableTypeFlags(std::vector<int>(16, 0));
  view.PickEcadEntity(0, 1, 1);
  EXPECT_EQ(view.GetEcadSelectionCount(), 0);
  EXPECT_TRUE(probeApp.probes.GetProbeEntities().empty());
  EXPECT_EQ(drain(), 1);
  second->DestroyWindow();
}

TEST_F(CrossProbeTest, TheTreePanelCarriesTheNavigationPanelWhichFollowsAPick) {
  Open(Slurp(kFixtures + "board2.json"));
  CNavigationPanel* panel = view.GetNavigationPanel();
  ASSERT_NE(panel, nullptr);
  auto* tree = new CNyxTree(TREEMODE_2D);  // the view deletes it
  view.SetViewTreePanel(tree);
  ASSERT_TRUE(view.EnsureTreePanel());
  EXPECT_EQ(panel->GetTree(), tree);
  ASSERT_TRUE(tree->IsTabAdded(TREE_COMPONENTS));
  const int u1Row = tree->GetItemIndexFromName(TREE_COMPONENTS, "U1");
  ASSERT_GE(u1Row, 0);
  tagPAN_Point p{30, 20, 0};
  control.WorldToClient(p);
  view.PickEcadEntity(0, int(std::lround(p.x)), int(std::lround(p.y)));
  ASSERT_EQ(view.GetEcadSelectionCount(), 1);
  EXPECT_EQ(tree->GetSel(TREE_COMPONENTS, u1Row), 1);
  // A click beside everything clears the selection and the panel's.
  view.PickEcadEntity(0, 1, 1);
  ASSERT_EQ(view.GetEcadSelectionCount(), 0);
  EXPECT_EQ(tree->GetSel(TREE_COMPONENTS, u1Row), 0);
  // The panel lets go of the tree that goes.
  view.SaveTreeState();
  EXPECT_EQ(view.GetViewTreePanel(), nullptr);
  EXPECT_EQ(panel->GetTree(), nullptr);
}

}  // namespace

namespace {

// The main frame hands a tree choice to the active view: in an ECAD view the
// navigation panel selects the chosen entities, in any other view nothing.
TEST_F(CrossProbeTest, ANavigationTreeChoiceSelectsItsEntities) {
  Open(Slurp(kFixtures + "board2.json"));
  auto* tree = new CNyxTree(TREEMODE_2D);  // the view deletes it
  view.SetViewTreePanel(tree);
  ASSERT_TRUE(view.EnsureTreePanel());
  std::vector<std::string> chosen{"U1", "R1"};
  ECAD_TreeMsg choice{3, TREE_COMPONENT_ASSOC, &chosen};
  ASSERT_TRUE(view.SelectFromNavigationTree(0, DWORD_PTR(&choice)));
  EXPECT_EQ(view.GetEcadSelectionCount(), 2);
  EXPECT_EQ(view.GetNavigationPanel()->GetTree(), tree);
  // The count question answers through the same road.
  int count = -1;
  ECAD_TreeMsg ask{0, 0, &count};
  EXPECT_TRUE(view.SelectFromNavigationTree(0, DWORD_PTR(&ask)));
  EXPECT_EQ(count, 3);

  Open(R"({"kind": "vector", "pages": [{"width": 10, "height": 10}]})");
  count = -1;
  EXPECT_FALSE(view.SelectFromNavigationTree(0, DWORD_PTR(&ask)));
  EXPECT_EQ(count, -1) << "a plain drawing answers nothing";
}

// The open entity properties window shows the one entity selected, whether
// a pick or the navigation panel chose it.
TEST_F(CrossProbeTest, TheEntityPropertiesWindowFollowsANavigationChoiceAsAPick) {
  Open(Slurp(kFixtures + "board2.json"));
  auto* tree = new CNyxTree(TREEMODE_2D);  // the view deletes it
  view.SetViewTreePanel(tree);
  ASSERT_TRUE(view.EnsureTreePanel());
  ASSERT_EQ(view.CreateEntityPropDlg(), 1);
  CEntityPropDlg* props = view.m_pEntityPropDlg;
  ASSERT_TRUE(props && props->GetSafeHwnd());
  ASSERT_TRUE(props->GetBackHistory().empty());
  for (const char* name : {"U1", "R1"}) {
    std::vector<std::string> chosen{name};
    ECAD_TreeMsg choice{3, TREE_COMPONENT_ASSOC, &chosen};
    ASSERT_TRUE(view.SelectFromNavigationTree(0, DWORD_PTR(&choice)));
    ASSERT_FALSE(props->GetBackHistory().empty()) << name;
    EXPECT_EQ(props->GetBackHistory().back()->GetName(), name);
  }
  // A pick adds its entity once.
  const size_t before = props->GetBackHistory().size();
  tagPAN_Point p{30, 20, 0};
  control.WorldToClient(p);
  view.PickEcadEntity(0, int(std::lround(p.x)), int(std::lround(p.y)));
  ASSERT_EQ(view.GetEcadSelectionCount(), 1);
  EXPECT_EQ(props->GetBackHistory().size(), before + 1);
}

// Turning the highlight style over shows the selection again at once, in
// the style just chosen.
TEST_F(CrossProbeTest, TheHighlightStyleToggledShowsTheSelectionAnew) {
  Open(Slurp(kFixtures + "board2.json"));
  SelectEntity("COMPINST", "U1");
  view.GetEcadSelector()->ShowSelection();
  const HWND engine = control.GetHwnd();
  for (int expected : {1, 0}) {
    test::ClearMessageLog(engine);
    view.ToggleEcadHighlightSelection();
    EXPECT_EQ(app.GetProfileInt("ECAD", "ECAD_3D_DEFAULTHIGHLIGHTSELECTION", -1), expected);
    EXPECT_EQ((control.GetMode(0) & 0x400000) != 0, expected == 1);
    EXPECT_GE(test::CountMessages(engine, PAN_CTLM_SHOWENTITY), 1) << "the selection shown again";
  }
}

}  // namespace

namespace {

// The board of board2.json on two pages.
std::string TwoPageBoard() {
  nlohmann::json board = nlohmann::json::parse(Slurp(kFixtures + "board2.json"));
  nlohmann::json& pages = board["ecad"]["pages"];
  nlohmann::json second = pages[0];
  second["title"] = "Board again";
  pages.push_back(second);
  return board.dump();
}

// A page turned to shows the layer set chosen for it: a user set made for the
// document's layers, or the document's own set; a user set made for other
// layers is left alone.
TEST_F(EcadViewTest, APageSwitchAppliesTheLayerSetChosenForThePage) {
  Open(TwoPageBoard());
  C2DLayersetMngr* stored = view.GetLayersetMngr();
  ASSERT_NE(stored, nullptr);
  auto turnTo = [&](int page) {
    view.SetPage(0, page, 0, 1);
    ASSERT_EQ(int(control.GetPage()), page);
  };
  auto pageLayers = [&] {
    std::vector<PAN_LAYER> layers(2);
    control.GetLayerState(layers.data(), 2, 0);
    return layers;
  };
  turnTo(2);
  ASSERT_TRUE(LayerVisible("BOTTOM"));
  std::vector<PAN_LAYER> layers = pageLayers();
  for (PAN_LAYER& l : layers) l.nState = std::string(l.szName) == "BOTTOM" ? 0 : 1;
  stored->AddLayerset(2, 2, "No bottom", layers.data());
  stored->SetActiveLayerset(2, "No bottom");
  turnTo(1);
  EXPECT_TRUE(LayerVisible("BOTTOM"));
  turnTo(2);
  EXPECT_FALSE(LayerVisible("BOTTOM")) << "the user's set of page 2";
  EXPECT_TRUE(LayerVisible("TOP"));

  // A set made for other layers is not applied.
  layers = pageLayers();
  for (PAN_LAYER& l : layers) l.nState = 1;
  strcpy(layers[1].szName, "INNER");
  stored->AddLayerset(2, 2, "Foreign", layers.data());
  stored->SetActiveLayerset(2, "Foreign");
  turnTo(1);
  test::ClearMessageLog(control.GetHwnd());
  turnTo(2);
  EXPECT_FALSE(LayerVisible("BOTTOM"));
  EXPECT_EQ(test::CountMessages(control.GetHwnd(), PAN_CTLM_SETLAYERSTATE), 0);

  // The document's set chosen for page 1.
  stored->SetActiveLayerset(1, "Top only");
  turnTo(1);
  EXPECT_FALSE(LayerVisible("BOTTOM")) << "the document's set of page 1";
  EXPECT_TRUE(LayerVisible("TOP"));
}

}  // namespace
