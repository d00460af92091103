// The control view's tree panel with its bookmarks and a design's rows, the
// links it follows, and the drawing dialogs: layers (a design's layer
// window), blocks, named views, layer sets, the background colour and the
// file properties.
#include <DOLVControl.h>
#include <DummyCmdUI.h>
#include <EcadLayerDlg.h>
#include <FilePropPages.h>
#include <EcadLogic.h>
#include <LayersetMngr.h>
#include <MeasureSheet2D.h>
#include <NavigationDlgs.h>
#include <afxdlgs.h>
#include <afxresponder.h>
#include <ctlbase/ctltest.h>
#include <ctlbase/panmsgs.h>
#include <nyxtree.h>

#include <NyxMrkpXIds.h>

#include <sstream>

#include "SorvanoXCmds.h"
#include "SorvanoXDoc.h"
#include "viewerhost.h"

using namespace sorvanoxtest;

namespace {

const std::string kPlan = std::string(NYX_SOURCE_DIR) + "/examples/plan.json";
const std::string kBoard = std::string(NYX_SOURCE_DIR) + "/examples/amp_board.json";

class ViewPanels : public ViewerControl {
 protected:
  CNyxXView* View() { return Control().ActiveView(); }
  HWND Engine() { return View()->EngineWindow(); }
  INyxTree* Tree() { return View()->ShownTreePanel(); }
  // A drawing of one page and no bookmarks, with what `more` adds.
  std::string Plain(const std::string& name, const std::string& more = "") {
    const fs::path file = dir / name;
    std::ofstream(file) << R"({"kind": "vector", "pages": [{"width": 100, "height": 50}])" << more << "}";
    return file.string();
  }
  BOOL Enabled(void (CNyxXView::*update)(CCmdUI*)) { return View()->QueryCommandEnabled(update); }
  int Logged(UINT message) { return ctlbase::test::CountMessages(Engine(), message); }
  // Dialog answers of one kind; anything else is cancelled.
  template <class Dialog, class Reply>
  void Answer(Reply answer) {
    AfxSetModalResponder([answer](CWnd* w) -> INT_PTR {
      auto* dialog = dynamic_cast<Dialog*>(w);
      return dialog ? answer(*dialog) : INT_PTR(IDCANCEL);
    });
  }
  void TearDown() override {
    AfxSetModalResponder(nullptr);
    ViewerControl::TearDown();
  }
};

TEST_F(ViewPanels, TheTreePanelShowsTheBookmarksAndARowIsFollowedAsItsLink) {
  Open(kPlan);
  ASSERT_TRUE(Tree());
  EXPECT_TRUE(View()->IsTreeFilled());
  ASSERT_EQ(Tree()->GetNumItems(TREE_BOOKMARKS), 2);
  EXPECT_EQ(std::string(Tree()->GetItemLabel(TREE_BOOKMARKS, 0)), "Site plan");
  EXPECT_EQ(std::string(Tree()->GetBmRowData(1)->GetTarget()), "PAGE=2");
  EXPECT_NE(Tree()->TreeStatus(), 0) << "shown: SHOWTREE is 1 unless the profile says otherwise";
  // The frame hears of the activated row: it is marked and followed.
  SendMessageA(Control().Frame()->GetSafeHwnd(), WM_USER + 12, 1, LPARAM(Tree()->GetBmRowData(1)));
  EXPECT_EQ(View()->Engine()->GetPage(), 2u);
  EXPECT_EQ(Tree()->GetSel(TREE_BOOKMARKS, 1), 1);
  EXPECT_EQ(events, std::vector<std::string>{"5 2"});
  // The tree command hides and shows it and the profile remembers.
  for (const char* stored : {"0", "1"}) {
    Control().RunViewCommand(IDM_VIEW_TREEMODEL);
    EXPECT_EQ(Profile("Options", "SHOWTREE"), stored);
    EXPECT_EQ(Tree()->TreeStatus() != 0, std::string(stored) == "1");
  }
  // Hidden by the profile, it is made for the next file all the same.
  WritePrivateProfileStringA("Options", "SHOWTREE", "0", "nyxx.ini");
  Open(kPlan);
  ASSERT_TRUE(Tree());
  EXPECT_EQ(Tree()->TreeStatus(), 0);
  // A drawing without bookmarks has no panel, and the command is off.
  Open(Plain("plain.json"));
  EXPECT_EQ(Tree(), nullptr);
  EXPECT_FALSE(View()->IsTreeFilled());
  EXPECT_FALSE(Enabled(&CNyxXView::OnUpdateViewTreeModel));
  // A file that does not open leaves no panel of the file before.
  Open(kPlan);
  ASSERT_TRUE(Tree());
  const fs::path broken = dir / "broken.json";
  std::ofstream(broken) << R"({"kind": )";
  host.put(SORVANOX_SRC, Variant(broken.string()));
  EXPECT_EQ(SRC(), "");
  EXPECT_EQ(Tree(), nullptr);
}

TEST_F(ViewPanels, ADesignWithoutBookmarksGetsAPanelWithARowForEachComponentAndNet) {
  Open(kBoard);
  ASSERT_TRUE(View()->IsEcad());
  ASSERT_TRUE(Tree()) << "components and nets need a panel without bookmarks";
  EXPECT_TRUE(Tree()->IsTabAdded(TREE_COMPONENTS));
  EXPECT_TRUE(Tree()->IsTabAdded(TREE_NETS));
  EXPECT_FALSE(Tree()->IsTabAdded(TREE_BOOKMARKS));
  // The tabs asked the design for their rows through the frame.
  EXPECT_EQ(Tree()->GetNumItems(TREE_COMPONENTS), 5);
  EXPECT_EQ(Tree()->GetNumItems(TREE_NETS), 5);
  EXPECT_GE(Tree()->GetItemIndexFromName(TREE_COMPONENTS, "J1"), 0);
  EXPECT_GE(Tree()->GetItemIndexFromName(TREE_NETS, "GND"), 0);
  // Components chosen in their tab become the selection.
  std::vector<std::string> chosen{"J1", "U12"};
  ECAD_TreeMsg choice{3, TREE_COMPONENT_ASSOC, &chosen};
  SendMessageA(Control().Frame()->GetSafeHwnd(), WM_NYX_TREE_ECAD, 0, LPARAM(&choice));
  EXPECT_EQ(View()->GetEcadSelectionCount(), 2);
  // Another file's panel asks nothing of the design before.
  Open(kPlan);
  ASSERT_TRUE(Tree());
  EXPECT_FALSE(Tree()->IsTabAdded(TREE_COMPONENTS));
  int count = -1;
  ECAD_TreeMsg ask{0, 0, &count};
  SendMessageA(Control().Frame()->GetSafeHwnd(), WM_NYX_TREE_ECAD, 0, LPARAM(&ask));
  EXPECT_EQ(count, -1);
}

TEST_F(ViewPanels, TheLayersCommandOfADesignTogglesItsLayerWindowWhichGoesWithTheFile) {
  Open(kBoard);
  ASSERT_TRUE(Enabled(&CNyxXView::OnUpdateViewLayers));
  Control().RunViewCommand(ID_VIEW_LAYERS);
  auto* layers = dynamic_cast<CEcadLayerDlg*>(View()->EcadLayerWindow());
  ASSERT_TRUE(layers);
  EXPECT_TRUE(layers->GetSafeHwnd() && layers->IsWindowVisible());
  EXPECT_NE(layers->GetCombo().FindStringExact(-1, "Top side"), CB_ERR) << "the design's layer set";
  // A set chosen there reaches the engine.
  ctlbase::test::ClearMessageLog(Engine());
  layers->GetCombo().SetCurSel(layers->GetCombo().FindStringExact(-1, "Copper"));
  layers->OnLayersetSelChange();
  layers->OnApply();
  EXPECT_EQ(Logged(PAN_CTLM_SETLAYERSTATE), 1);
  Control().RunViewCommand(ID_VIEW_LAYERS);
  EXPECT_EQ(View()->EcadLayerWindow(), nullptr) << "a second use closes it";
  // Closed by the user, the window is deleted by the view.
  Control().RunViewCommand(ID_VIEW_LAYERS);
  ASSERT_TRUE(View()->EcadLayerWindow());
  View()->EcadLayerWindow()->SendMessage(WM_COMMAND, 1007, 0);
  Pump();
  EXPECT_EQ(View()->EcadLayerWindow(), nullptr);
  // The window works on the design's entity access: the next file closes it.
  Control().RunViewCommand(ID_VIEW_LAYERS);
  ASSERT_TRUE(View()->EcadLayerWindow());
  Open(kPlan);
  EXPECT_EQ(View()->EcadLayerWindow(), nullptr);
}

TEST_F(ViewPanels, TheLayerWindowShowsItsEnglishTextsInsteadOfItsKeys) {
  Open(kBoard);
  Control().RunViewCommand(ID_VIEW_LAYERS);
  auto* layers = dynamic_cast<CEcadLayerDlg*>(View()->EcadLayerWindow());
  ASSERT_TRUE(layers);
  auto text = [](CWnd* w) {
    CString t;
    if (w) w->GetWindowText(t);
    return std::string((LPCSTR)t);
  };
  EXPECT_EQ(text(layers), "Layers");
  const std::pair<int, const char*> items[] = {{7140, "Layer Sets"}, {1100, "Add..."},          {1101, "Delete"},
                                               {1262, "Physical"}, {1267, "Logical"}, {1001, "Apply"},
                                               {1007, "Close"},           {57670, "Help"}};
  for (const auto& [id, english] : items) EXPECT_EQ(text(layers->GetDlgItem(id)), english) << id;
  const fs::path picture = dir / "layers.png";
  ASSERT_TRUE(GdiRenderWindowToPng(layers->GetSafeHwnd(), picture.c_str()));
}

TEST_F(ViewPanels, AppliedFromTheLayerWindowACompleteSetBecomesActiveAndAPartialOneTheUserDefinedSet) {
  const std::string user = GetUserDefinedLayersetName();
  std::stringstream board;
  board << std::ifstream(kBoard).rdbuf();
  for (const char* kind : {"PARTIAL", "COMPLETE"}) {
    SCOPED_TRACE(kind);
    std::string text = board.str();
    for (size_t at = 0; (at = text.find("=PARTIAL", at)) != std::string::npos; at += 1)
      text.replace(at + 1, 7, kind);
    const fs::path file = dir / (std::string(kind) + ".json");
    std::ofstream(file) << text;
    Open(file.string());
    Control().RunViewCommand(ID_VIEW_LAYERS);
    auto* layers = dynamic_cast<CEcadLayerDlg*>(View()->EcadLayerWindow());
    ASSERT_TRUE(layers);
    layers->GetCombo().SetCurSel(layers->GetCombo().FindStringExact(-1, "Copper"));
    layers->OnLayersetSelChange();
    layers->OnApply();
    const bool complete = std::string(kind) == "COMPLETE";
    EXPECT_EQ(View()->LayersetHelper().GetActiveLayersetName(-1), complete ? "Copper" : user);
    const int page = View()->GetEcadLogic()->GetPage();
    EXPECT_EQ(View()->GetLayersetMngr()->HasLayerset(page, user), !complete) << "the partial set's states are kept";
    // Opened again, the window shows the page's active set.
    Control().RunViewCommand(ID_VIEW_LAYERS);
    Control().RunViewCommand(ID_VIEW_LAYERS);
    layers = dynamic_cast<CEcadLayerDlg*>(View()->EcadLayerWindow());
    ASSERT_TRUE(layers);
    CString shown;
    layers->GetCombo().GetLBText(layers->GetCombo().GetCurSel(), shown);
    EXPECT_EQ(std::string((LPCSTR)shown), complete ? "Copper" : user);
  }
}

TEST_F(ViewPanels, MarkupModeHandsThePanelToTheMarkupControlAndTakesItBackAfterwards) {
  const fs::path log = dir / "markup.log";
  setenv(NYXMRKPX_LOG_VARIABLE, log.c_str(), 1);
  Open(Plain("plain.json"));
  ASSERT_EQ(Tree(), nullptr);
  Variant ok;
  ASSERT_EQ(Call("EnterMarkupMode", {}, &ok), S_OK);
  ASSERT_TRUE(Tree()) << "markup mode needs a panel";
  EXPECT_NE(Tree()->TreeStatus(), 0);
  EXPECT_NE(FileBytes(log).find("SendMarkupMessage 3192 0 "), std::string::npos) << FileBytes(log);
  EXPECT_TRUE(Enabled(&CNyxXView::OnUpdateViewTreeModel));
  ASSERT_EQ(Call("ExitMarkupMode", {}, &ok), S_OK);
  EXPECT_EQ(Tree(), nullptr) << "nothing is left to show";
  // With bookmarks the panel stays, on its bookmarks.
  Open(kPlan);
  ASSERT_EQ(Call("EnterMarkupMode", {}, &ok), S_OK);
  ASSERT_EQ(Call("ExitMarkupMode", {}, &ok), S_OK);
  ASSERT_TRUE(Tree());
  EXPECT_EQ(Tree()->GetNumItems(TREE_BOOKMARKS), 2);
  unsetenv(NYXMRKPX_LOG_VARIABLE);
}

TEST_F(ViewPanels, PagesAreFoundByBookmarkTitleAndNotesAreShownWhileLinesAreReported) {
  Open(kPlan);
  View()->GoToBookmark("DETAILS");
  EXPECT_EQ(View()->Engine()->GetPage(), 2u);
  View()->GoToBookmark("no such title");
  EXPECT_EQ(View()->Engine()->GetPage(), 2u);
  // A note shows its text in the notes dialog, also while the other lines
  // go to the host; a title line is then reported, not followed.
  std::vector<std::string> notes;
  Answer<CNoteDlg>([&notes](CNoteDlg& dialog) {
    CString text;
    dialog.GetDlgItemText(6013, text);
    notes.emplace_back(LPCSTR(text));
    return INT_PTR(IDOK);
  });
  events.clear();
  EXPECT_TRUE(View()->FollowLink(u"NOTE=Notes\x02" u"Check the walls\nPAGETITLE=Site plan"));
  EXPECT_EQ(notes, std::vector<std::string>{"Check the walls"});
  EXPECT_EQ(events, std::vector<std::string>{"22 1 0 \"Site plan\""});
  EXPECT_EQ(View()->Engine()->GetPage(), 2u);
  // Performed, the title line turns the page.
  EXPECT_TRUE(View()->FollowLink("PAGETITLE=site PLAN", FALSE));
  EXPECT_EQ(View()->Engine()->GetPage(), 1u);
  EXPECT_FALSE(View()->FollowLink(std::u16string()));
}

TEST_F(ViewPanels, TheLayersDialogsChoiceReachesTheEngineAndOffDrawingsHaveNoLayers) {
  Open(kPlan);
  ASSERT_TRUE(Enabled(&CNyxXView::OnUpdateViewLayers));
  auto layersOn = [this] {
    std::vector<PAN_LAYER> layers(size_t(View()->Engine()->GetLayerState(nullptr, 0, 0)));
    View()->Engine()->GetLayerState(layers.data(), int(layers.size()), 0);
    int on = 0;
    for (const PAN_LAYER& l : layers) on += (l.nState & 1) != 0;
    return on;
  };
  ASSERT_GT(layersOn(), 0);
  Answer<CLayerDlg>([](CLayerDlg& dialog) {
    dialog.SetAll(FALSE);
    dialog.GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return INT_PTR(IDOK);
  });
  Control().RunViewCommand(ID_VIEW_LAYERS);
  EXPECT_EQ(layersOn(), 0);
  // Cancelled, nothing is sent.
  AfxSetModalResponder([](CWnd*) { return INT_PTR(IDCANCEL); });
  ctlbase::test::ClearMessageLog(Engine());
  Control().RunViewCommand(ID_VIEW_LAYERS);
  EXPECT_EQ(Logged(PAN_CTLM_SETLAYERSTATE), 0);
  // A raster image (a picture of the host's window) has none of the
  // drawing dialogs.
  const fs::path picture = dir / "picture.png";
  ASSERT_TRUE(GdiRenderWindowToPng(frame, picture.c_str()));
  Open(picture.string());
  ASSERT_EQ(View()->GetFileInfo().nType, PAN_KIND_RASTER);
  for (auto update : {&CNyxXView::OnUpdateViewLayers, &CNyxXView::OnUpdateViewBlocks, &CNyxXView::OnUpdateNamedViews})
    EXPECT_FALSE(Enabled(update));
}

TEST_F(ViewPanels, ABlockIsShownOnceAndTheSameBlockAgainDoesNothing) {
  Open(kPlan);
  ASSERT_TRUE(Enabled(&CNyxXView::OnUpdateViewBlocks));
  ASSERT_TRUE(View()->OpenMeasureSheet());
  Answer<CBlocksDlg>([](CBlocksDlg& dialog) {
    // "Door", after the complete drawing.
    reinterpret_cast<CComboBox*>(dialog.GetDlgItem(6004))->SetCurSel(1);
    dialog.GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return INT_PTR(IDOK);
  });
  for (int round = 0; round < 2; ++round) {
    ctlbase::test::ClearMessageLog(Engine());
    Control().RunViewCommand(ID_VIEW_BLOCKS);
    EXPECT_EQ(View()->Engine()->GetBlock(), 1) << round;
    EXPECT_EQ(Logged(PAN_CTLM_SETBLOCK), round == 0 ? 1 : 0) << round;
    bool regenerated = false;
    for (const auto& e : ctlbase::test::MessageLog(Engine())) regenerated |= e.msg == PAN_CTLM_REGEN && e.w == 24;
    EXPECT_EQ(regenerated, round == 0) << round;
    EXPECT_EQ(View()->Get2DMeasureSheet(), nullptr) << "the block's tool windows start afresh";
  }
  // The tree panel was made again for the block.
  ASSERT_TRUE(View()->ShownTreePanel());
  EXPECT_TRUE(View()->IsTreeFilled());
}

TEST_F(ViewPanels, ANamedViewWithoutAnAreaOnlySelectsAndAChosenViewIsApplied) {
  Open(Plain("flat.json", R"(, "views": [{"name": "Flat", "range": [10, 10, 10, 40]}, {"name": "Box", "range": [0, 0, 20, 10]}])"));
  ASSERT_TRUE(Enabled(&CNyxXView::OnUpdateNamedViews));
  const struct {
    int index;
    int extents;
  } kCases[] = {{0, 0}, {1, 1}, {-1, 0}, {2, 0}};
  for (const auto& k : kCases) {
    ctlbase::test::ClearMessageLog(Engine());
    View()->SetNamedView(k.index);
    const bool known = k.index >= 0 && k.index < 2;
    EXPECT_EQ(Logged(PAN_CTLM_SETVIEW), known ? 1 : 0) << k.index;
    EXPECT_EQ(Logged(PAN_CTLM_SETVIEWEXTENTS), k.extents) << k.index;
  }
  // The dialog's view goes the same way.
  Answer<CViewsDlg>([](CViewsDlg& dialog) {
    reinterpret_cast<CComboBox*>(dialog.GetDlgItem(6005))->SetCurSel(2);
    dialog.GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return INT_PTR(IDOK);
  });
  ctlbase::test::ClearMessageLog(Engine());
  Control().RunViewCommand(ID_VIEW_NAMED_VIEWS);
  EXPECT_EQ(Logged(PAN_CTLM_SETVIEW), 1);
  tagPAN_Rect shown{};
  View()->Engine()->GetViewExtents(shown);
  EXPECT_NEAR((shown.min.x + shown.max.x) / 2, 10, 1e-6);
  // Without named views the command is off.
  Open(Plain("plain.json"));
  EXPECT_FALSE(Enabled(&CNyxXView::OnUpdateNamedViews));
}

TEST_F(ViewPanels, TheLayerSetMenuOffersFifteenSetsAndTheLayersDialogForMore) {
  for (int sets : {2, 16}) {
    std::string list;
    for (int i = 0; i < sets; ++i)
      list += std::string(i ? "," : "") + R"({"name": "Set )" + std::to_string(i) +
              R"(", "header": "LAYERSETTYPE=PARTIAL;FLIP=NONE", "lines": "TOP\tV=T"})";
    const fs::path file = dir / ("sets" + std::to_string(sets) + ".json");
    std::ofstream(file) << R"({"kind": "vector", "ecad": {"type": "board", "designs": [{"name": "B", "pcbPage": 1}],
      "pages": [{"title": "Board", "width": 60, "height": 40, "layers": [{"name": "TOP", "physical": "L1", "function": "COPPER"}],
      "layerSets": [)" << list << "]}]}}";
    Open(file.string());
    ASSERT_TRUE(View()->IsEcad()) << sets;
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, ID_VIEWX_ECAD_ENTITYSELECT, "Select");
    menu.AppendMenu(MF_STRING, ID_VIEWX_ECAD_ASCENDHIERARCHY, "Up");
    // Built twice: the second time the submenu is filled again, not added.
    View()->BuildLayersetMenu(&menu);
    View()->BuildLayersetMenu(&menu);
    ASSERT_EQ(menu.GetMenuItemCount(), 4u) << sets;
    CString label;
    menu.GetMenuString(1, label, MF_BYPOSITION);
    EXPECT_EQ(std::string(label), "Layer sets");
    EXPECT_EQ(menu.GetMenuItemID(3), UINT(ID_VIEWX_ECAD_ASCENDHIERARCHY));
    CMenu* sub = menu.GetSubMenu(1);
    ASSERT_TRUE(sub);
    const UINT items = sets > 15 ? 17u : UINT(sets);
    ASSERT_EQ(sub->GetMenuItemCount(), items) << sets;
    EXPECT_EQ(sub->GetMenuItemID(0), UINT(ID_LAYERSET_FIRST));
    if (sets > 15) {
      EXPECT_EQ(sub->GetMenuItemID(14), UINT(ID_LAYERSET_FIRST + 14));
      EXPECT_EQ(sub->GetMenuItemID(16), UINT(ID_VIEW_LAYERS));
    }
    // Choosing a set makes it the active one, checked the next time.
    View()->SendMessage(WM_COMMAND, ID_LAYERSET_FIRST + 1, 0);
    EXPECT_EQ(View()->LayersetHelper().GetActiveLayersetName(-1), "Set 1");
    View()->BuildLayersetMenu(&menu);
    EXPECT_EQ(menu.GetSubMenu(1)->GetMenuState(1, MF_BYPOSITION) & MF_CHECKED, UINT(MF_CHECKED));
    EXPECT_EQ(menu.GetSubMenu(1)->GetMenuState(0, MF_BYPOSITION) & MF_CHECKED, 0u);
  }
  // A menu without the hierarchy item gets no submenu.
  CMenu other;
  ASSERT_TRUE(other.CreatePopupMenu());
  other.AppendMenu(MF_STRING, IDM_ZOOM_FIT, "Fit");
  View()->BuildLayersetMenu(&other);
  EXPECT_EQ(other.GetMenuItemCount(), 1u);
}

TEST_F(ViewPanels, ANewBackgroundColourGoesToTheProfileAndTheEngine) {
  Open(kPlan);
  auto pick = [this](const char* red, bool ok) {
    Answer<CColorDialog>([red, ok](CColorDialog& dialog) {
      if (!ok) return INT_PTR(IDCANCEL);
      dialog.SetDlgItemText(706, red);
      dialog.SetDlgItemText(707, "0");
      dialog.SetDlgItemText(708, "0");
      dialog.GetDlgItem(IDOK)->SendMessage(BM_CLICK);
      return INT_PTR(IDOK);
    });
    ctlbase::test::ClearMessageLog(Engine());
    View()->SendMessage(WM_COMMAND, ID_POPUP_BACKGROUNDCOLOR, 0);
  };
  pick("200", true);
  EXPECT_EQ(Profile("UI Colors", "BKCOLORVECTOR"), "200");
  EXPECT_EQ(View()->Engine()->GetFgBgColor(1), COLORREF(200));
  // The same colour again, or a cancel, changes nothing.
  pick("200", true);
  EXPECT_EQ(Logged(PAN_CTLM_SETFGBGCOLOR), 0);
  pick("10", false);
  EXPECT_EQ(Profile("UI Colors", "BKCOLORVECTOR"), "200");
}

TEST_F(ViewPanels, TheViewsBackgroundReachesTheEngineAndInMarkupModeTheMarkupControl) {
  const fs::path log = dir / "markup.log";
  setenv(NYXMRKPX_LOG_VARIABLE, log.c_str(), 1);
  auto toldMarkup = [&log](COLORREF colour) {
    std::istringstream lines(FileBytes(log));
    int told = 0;
    for (std::string line; std::getline(lines, line);)
      told += line.rfind("SetViewColor ", 0) == 0 && line.size() > 8 &&
              line.substr(line.rfind(' ') + 1) == std::to_string(colour);
    return told;
  };
  Open(kPlan);
  View()->SetBackgroundColor(0x123456);
  EXPECT_EQ(View()->Engine()->GetFgBgColor(1), COLORREF(0x123456));
  Variant ok;
  ASSERT_EQ(Call("EnterMarkupMode", {}, &ok), S_OK);
  EXPECT_EQ(toldMarkup(0x123456), 0) << "outside markup mode the markup control was not running";
  View()->SetBackgroundColor(0x654321);
  EXPECT_EQ(View()->Engine()->GetFgBgColor(1), COLORREF(0x654321));
  EXPECT_EQ(toldMarkup(0x654321), 1);
  ASSERT_EQ(Call("ExitMarkupMode", {}, &ok), S_OK);
  unsetenv(NYXMRKPX_LOG_VARIABLE);
}

TEST_F(ViewPanels, TheFilePropertiesSheetHasThePagesOfTheFilesKind) {
  const fs::path picture = dir / "picture.png";
  ASSERT_TRUE(GdiRenderWindowToPng(frame, picture.c_str()));
  const struct {
    std::string file;
    std::vector<UINT> pages;
  } kCases[] = {
      {Plain("plain.json"), {IDD_FILEPROP_VECTOR, IDD_FILEPROP_RESOURCES}},
      {Plain("props.json", R"(, "properties": {"Author": "Ann"})"),
       {IDD_FILEPROP_VECTOR, IDD_FILEPROP_RESOURCES, IDD_FILEPROP_CUSTOM}},
      {picture.string(), {IDD_FILEPROP_RASTER}},
  };
  for (const auto& k : kCases) {
    Open(k.file);
    std::vector<UINT> seen;
    int sheets = 0;
    AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
      auto* sheet = dynamic_cast<CPropertySheet*>(w);
      if (!sheet) return IDCANCEL;
      ++sheets;
      EXPECT_NE(sheet->m_psh.dwFlags & PSH_NOAPPLYNOW, 0u);
      for (int i = 0; i < sheet->GetPageCount(); ++i)
        if (auto* page = dynamic_cast<CFilePropPage*>(sheet->GetPage(i))) seen.push_back(page->GetTemplateID());
      return IDCANCEL;
    });
    // The main toolbar's first button.
    CNyxXToolBar* bar = Control().Frame()->ToolBar(View()->IsEcad() ? IDR_TOOLBAR_ECADMAIN : IDR_TOOLBAR_MAIN);
    ASSERT_TRUE(bar);
    ASSERT_EQ(bar->GetItemID(0), UINT(IDM_PROPS));
    Control().Frame()->SendMessage(WM_COMMAND, bar->GetItemID(0), 0);
    EXPECT_EQ(sheets, 1) << k.file;
    EXPECT_EQ(seen, k.pages) << k.file;
  }
  // Without a document the command is off.
  Open("");
  int sheets = 0;
  AfxSetModalResponder([&sheets](CWnd*) -> INT_PTR {
    ++sheets;
    return IDCANCEL;
  });
  Control().RunViewCommand(IDM_PROPS);
  EXPECT_EQ(sheets, 0);
}

}  // namespace
