// The control view on ECAD designs: the click selection, cross-probing
// with the host, the design's commands and tool windows, and measuring on a
// board.
#include <CfgAllDlgs.h>
#include <options/CfgEcadPages.h>
#include <DOLVControl.h>
#include <EcadBomDlg.h>
#include <EcadDialogs.h>
#include <EcadLogic.h>
#include <EcadSelector.h>
#include <EcadVerifyDlg.h>
#include <EntityPropDlg.h>
#include <EntitySearch.h>
#include <MeasureDlg2D.h>
#include <MeasureSheet2D.h>
#include <afxresponder.h>
#include <win32/testapi.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <set>

#include "SorvanoXCmds.h"
#include "SorvanoXCtrl.h"
#include "SorvanoXDoc.h"
#include "viewerhost.h"

using namespace sorvanoxtest;

namespace {

using Keys = std::set<std::string>;

// Fixture for the ECAD tests. The helpers reach the control three ways: by direct calls on the
// view, by window messages and by the host's automation calls. Selections are compared as text
// keys such as "COMPINST#U12", so no test has to hold on to entity pointers.
class EcadView : public ViewerControl {
 protected:
  CNyxXView* View() { return Control().ActiveView(); }
  void OpenExample(const char* name) { Open(std::string(NYX_SOURCE_DIR) + "/examples/" + name); }
  // The selection as a set of keys, so neither order nor repetition shows; a test that cares how
  // many entities are selected has to ask GetEcadSelectionCount as well. A view without a selector
  // gives the empty set.
  Keys Selected() {
    Keys keys;
    if (CEcadSelector* s = View()->GetEcadSelector())
      for (const IVecEntityPtr& e : s->GetSelection()) keys.insert(CEcadSelector::MakeEntityKey(e));
    return keys;
  }
  // The client point of a world point of the page.
  POINT Client(double x, double y) {
    tagPAN_Point p{x, y, 0};
    // The conversion is done in place, and the result is relative to the engine's window. Rounding
    // to the nearest pixel matters because some tests click only two pixels away from such a
    // point.
    View()->Engine()->WorldToClient(p);
    return POINT{int(std::lround(p.x)), int(std::lround(p.y))};
  }
  // Sent, not posted: the command has been handled when this returns, so its effect can be checked
  // on the next line. It does not ask for the command's update first; tests that depend on that
  // call Enabled themselves.
  void Command(UINT id) { SendMessageA(View()->GetSafeHwnd(), WM_COMMAND, id, 0); }
  BOOL Enabled(UINT id) {
    // Stands in for the menu item and notes what the update handler passes to Enable. It starts as
    // TRUE, as a menu item does, so a command whose update never calls Enable counts as enabled.
    struct Recorder : CCmdUI {
      void Enable(BOOL on = TRUE) override { enabled = on; }
      BOOL enabled = TRUE;
    } ui;
    ui.m_nID = id;
    View()->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    return ui.enabled;
  }
  // Matches whole entries only. The log keeps growing, so a test clears events before the action
  // it wants to count.
  int CountEvents(const std::string& event) { return int(std::count(events.begin(), events.end(), event)); }
  // Method 57 reads an entity's type and any other value its name; the tests pass 58 for that. A
  // null string and a result that is no string both come back as "".
  std::string Probed(DISPID method, long index) {
    Variant out;
    EXPECT_EQ(Call(method == 57 ? "GetCrossProbeEntityType" : "GetCrossProbeEntityName", {Variant(LONG(index))}, &out),
              S_OK);
    return out.vt == VT_BSTR ? ole::Utf16ToUtf8(out.bstrVal ? out.bstrVal : u"") : std::string();
  }
  long Number(const char* method) {
    Variant out;
    EXPECT_EQ(Call(method, {}, &out), S_OK);
    // A result of another type gives -1, which no expected count equals.
    return out.vt == VT_I4 ? long(out.lVal) : -1;
  }
  // A mouse message as the input system delivers it at a world point.
  void MouseAt(UINT message, double x, double y) {
    // Mouse input is aimed by screen position, so whichever window lies at that point gets it.
    // Pump then handles the posted message, and the caller sees its effect on return.
    POINT screen = Client(x, y);
    ::ClientToScreen(View()->EngineWindow(), &screen);
    NyxTest_PostMouse(message, screen.x, screen.y);
    Pump();
  }
};

const std::string kCrossProbe = std::to_string(SORVANOX_EVENT_CROSSPROBEEVENT) + " 0";

TEST_F(EcadView, AClickSelectsAThinTraceWithinThreePixelsAndCtrlOrShiftChangeOnlyThePickedEntity) {
  OpenExample("amp_board.json");
  // The IN trace, 0.3 wide, runs from (6, 24) to (16.5, 24); U12's body
  // lies around (32, 20); nothing is near (56, 36).
  const POINT trace = Client(11, 24), part = Client(32, 20), empty = Client(56, 36);
  // A step of 0.3, the trace's whole width, must come out as at least one client pixel; the test
  // stops here if the page is drawn smaller than that.
  ASSERT_GT(std::abs(Client(11, 24.3).y - trace.y), 0) << "the trace is drawn under a pixel wide";
  struct Step {
    const char* what;
    UINT flags;
    POINT at;
    Keys selected;
  };
  // The steps share one selection, and each expects what the steps before it left. Ctrl on the
  // trace, for instance, leaves U12 only because the first two steps selected the trace and then
  // U12. A step cannot be moved or dropped without working out the later ones again.
  const Step steps[] = {
      {"a plain click two pixels off the trace", 0, {trace.x, trace.y + 2}, {"TRACE#IN#1"}},
      {"Ctrl on another entity adds it", MK_CONTROL, part, {"TRACE#IN#1", "COMPINST#U12"}},
      {"Shift on nothing keeps", MK_SHIFT, empty, {"TRACE#IN#1", "COMPINST#U12"}},
      {"Ctrl on nothing keeps", MK_CONTROL, empty, {"TRACE#IN#1", "COMPINST#U12"}},
      {"Ctrl on the trace removes only it", MK_CONTROL, {trace.x, trace.y - 2}, {"COMPINST#U12"}},
      {"Ctrl on the trace again adds it back", MK_CONTROL, trace, {"TRACE#IN#1", "COMPINST#U12"}},
      {"a plain click picks one", 0, part, {"COMPINST#U12"}},
      {"Shift adds", MK_SHIFT, trace, {"TRACE#IN#1", "COMPINST#U12"}},
      {"a click six pixels off the trace hits nothing and clears", 0, {trace.x, trace.y + 6}, {}},
      {"a plain click on nothing leaves nothing", 0, empty, {}},
  };
  for (const Step& step : steps) {
    View()->PickEcadEntity(step.flags, step.at.x, step.at.y);
    EXPECT_EQ(Selected(), step.selected) << step.what;
    // The count is checked apart from the keys, since an entity selected twice would still be one
    // key in the set.
    EXPECT_EQ(View()->GetEcadSelectionCount(), int(step.selected.size())) << step.what;
  }
}

TEST_F(EcadView, TheHostHearsOfTheUsersSelectionButNotOfTheEntitiesItAsksFor) {
  OpenExample("amp_board.json");
  // The second point lies on R7, as the selection after the Ctrl click shows.
  const POINT part = Client(32, 20), other = Client(18, 24.6), empty = Client(56, 36);
  events.clear();
  View()->PickEcadEntity(0, part.x, part.y);
  // At least one: a single click may fire the event more than once.
  EXPECT_GE(CountEvents(kCrossProbe), 1);
  ASSERT_EQ(Number("GetNumCrossProbeEntities"), 1);
  EXPECT_EQ(Probed(57, 0), "COMPINST");
  EXPECT_EQ(Probed(58, 0), "U12");
  // Only index 0 exists after one pick; an index past the end reads as an empty string.
  EXPECT_EQ(Probed(58, 1), "");
  // Ctrl adds a second instance to what the host reads.
  View()->PickEcadEntity(MK_CONTROL, other.x, other.y);
  ASSERT_EQ(Selected(), (Keys{"COMPINST#U12", "COMPINST#R7"}));
  EXPECT_EQ(Number("GetNumCrossProbeEntities"), 2);
  EXPECT_EQ(Probed(58, 1), "R7");

  // The host's own entities are shown, and nothing is reported back.
  events.clear();
  // From here to the event count below, the selection changes three times at the host's request,
  // and none of these calls may fire the event.
  ASSERT_EQ(Call("ClearCrossProbeEntities"), S_OK);
  EXPECT_EQ(View()->GetEcadSelectionCount(), 0);
  ASSERT_EQ(Call("AddCrossProbeEntity", {Variant("COMPINST"), Variant("C3")}), S_OK);
  EXPECT_EQ(Selected(), Keys{"COMPINST#C3"});
  EXPECT_EQ(Number("GetNumCrossProbeHits"), 1);
  ASSERT_EQ(Call("ShowCrossProbeHit", {Variant(LONG(0))}), S_OK);
  EXPECT_EQ(Selected(), Keys{"COMPINST#C3"});
  EXPECT_EQ(CountEvents(kCrossProbe), 0);
  // The list held two entities from the clicks; clearing it and adding C3 leaves one.
  EXPECT_EQ(Number("GetNumCrossProbeEntities"), 1) << "the host's list is its own";

  // A plain click on nothing tells the host the selection is empty.
  View()->PickEcadEntity(0, empty.x, empty.y);
  EXPECT_EQ(View()->GetEcadSelectionCount(), 0);
  EXPECT_GE(CountEvents(kCrossProbe), 1);
  EXPECT_EQ(Number("GetNumCrossProbeEntities"), 0);
}

TEST_F(EcadView, TheDesignCommandsFollowTheKindOfDesignAndTheSelection) {
  struct Case {
    const char* file;
    UINT id;
    BOOL none, one, two;  // enabled with no, one and two selected entities
  };
  const Case cases[] = {
      {"amp_board.json", ID_ECAD_ENTITY_PROPERTIES, FALSE, TRUE, FALSE},
      {"amp_board.json", MSX_POPUP_VIEW_ECAD_ZOOM_SELECTED, FALSE, TRUE, TRUE},
      {"amp_board.json", MSX_POPUP_VIEW_ECAD_SHOW_NET_CONNECTIVITY, FALSE, TRUE, FALSE},
      {"amp_board.json", ID_VIEWX_ECAD_BILLOFMATERIAL, TRUE, TRUE, TRUE},
      {"amp_board.json", ID_VIEWX_ECAD_VERIFYDESIGN, TRUE, TRUE, TRUE},
      {"amp_board.json", ID_VIEWX_ECAD_ENTITYBROWSER, TRUE, TRUE, TRUE},
      {"amp_board.json", ID_VIEWX_ECAD_ENTITYVISIBILITY, TRUE, TRUE, TRUE},
      {"amp_board.json", ID_VIEWX_ECAD_ASCENDHIERARCHY, FALSE, FALSE, FALSE},
      {"amp_board.json", ID_VIEWX_2D_CONFIGURATION, TRUE, TRUE, TRUE},
      {"amp_schematic.json", ID_VIEWX_ECAD_VERIFYDESIGN, FALSE, FALSE, FALSE},
      {"amp_schematic.json", ID_VIEWX_ECAD_BILLOFMATERIAL, TRUE, TRUE, TRUE},
  };
  // The file now open. Cases of one file stand together in the table, so each design is opened
  // just once.
  std::string open;
  for (const Case& c : cases) {
    if (open != c.file) {
      open = c.file;
      OpenExample(c.file);
    }
    const std::string what = open + " " + std::to_string(c.id);
    CEcadSelector* selector = View()->GetEcadSelector();
    CEcadLogic* access = View()->EntityAccess();
    ASSERT_TRUE(selector && access) << what;
    // The selection survives from one case to the next on the same file, so it is emptied before
    // the first of the three checks.
    selector->Clear(false, false);
    EXPECT_EQ(Enabled(c.id), c.none) << what << " with nothing selected";
    // The entities are added straight to the selector, without a click. J1 and R7 are looked up in
    // both the board and the schematic. For the properties command this gives disabled with
    // nothing, enabled with J1, and disabled again once R7 joins it.
    selector->AddEntity(access->FindEntityByName("COMPINST", "J1"), false, false);
    EXPECT_EQ(Enabled(c.id), c.one) << what << " with one entity";
    selector->AddEntity(access->FindEntityByName("COMPINST", "R7"), false, false);
    EXPECT_EQ(Enabled(c.id), c.two) << what << " with two entities";
  }
  // Commands of designs only.
  OpenExample("plan.json");
  for (UINT id : {ID_VIEWX_ECAD_ENTITYBROWSER, ID_VIEWX_ECAD_BILLOFMATERIAL, ID_VIEWX_ECAD_ENTITYVISIBILITY,
                  MSX_POPUP_TREE_ECAD_CUSTOMIZE})
    EXPECT_FALSE(Enabled(id)) << id;
  EXPECT_TRUE(Enabled(ID_VIEWX_2D_CONFIGURATION));
}

TEST_F(EcadView, TheSchematicsNetInstancesAndHierarchyTurnToTheirPages) {
  OpenExample("amp_schematic.json");
  CEcadLogic* access = View()->EntityAccess();
  CEcadSelector* selector = View()->GetEcadSelector();
  ASSERT_TRUE(access && selector);
  EXPECT_FALSE(Enabled(ID_VIEWX_ECAD_GOTONETINSTANCES)) << "nothing selected";
  selector->AddEntity(access->FindEntityByName("NET", "OUT"), false, false);
  ASSERT_TRUE(Enabled(ID_VIEWX_ECAD_GOTONETINSTANCES));
  Command(ID_VIEWX_ECAD_GOTONETINSTANCES);
  // Pages count from 1, so this is the second page.
  EXPECT_EQ(View()->Engine()->GetPage(), 2u);
  EXPECT_EQ(Selected(), Keys{"NET#OUT"}) << "the net of the page turned to";
  // Page 2 names page 1 its parent.
  ASSERT_TRUE(Enabled(ID_VIEWX_ECAD_ASCENDHIERARCHY));
  Command(ID_VIEWX_ECAD_ASCENDHIERARCHY);
  EXPECT_EQ(View()->Engine()->GetPage(), 1u);
}

TEST_F(EcadView, TheToolWindowsOpenOnceAndGoWithTheirClosingMessages) {
  OpenExample("amp_board.json");
  Command(ID_VIEWX_ECAD_ENTITYBROWSER);
  CWnd* browser = View()->EntitySearchWindow();
  ASSERT_TRUE(browser && browser->GetSafeHwnd() && browser->IsWindowVisible());
  Command(ID_VIEWX_ECAD_ENTITYBROWSER);
  // The same pointer as before means that the second command made no new window.
  EXPECT_EQ(View()->EntitySearchWindow(), browser) << "an open browser stays";
  Command(ID_VIEWX_ECAD_VERIFYDESIGN);
  ASSERT_NE(View()->VerifyDesignWindow(), nullptr);
  EXPECT_FALSE(Enabled(ID_VIEWX_ECAD_VERIFYDESIGN)) << "one verify dialog at a time";
  Command(ID_VIEWX_ECAD_ENTITYVISIBILITY);
  EXPECT_FALSE(Enabled(ID_ECAD_ENTITY_PROPERTIES)) << "nothing selected";
  const POINT part = Client(32, 20);
  // The properties command needs a selected entity, so the pick has to come before it.
  View()->PickEcadEntity(0, part.x, part.y);
  ASSERT_TRUE(Enabled(ID_ECAD_ENTITY_PROPERTIES));
  Command(ID_ECAD_ENTITY_PROPERTIES);
  ASSERT_NE(View()->m_pEcadEntitySVDlg, nullptr);
  ASSERT_NE(View()->m_pEntityPropDlg, nullptr);

  struct Closing {
    UINT message;
    // A getter and not a stored pointer: it is called before and after the message, and the second
    // call must see the view's changed value.
    std::function<CWnd*()> window;
  };
  const Closing closings[] = {
      {WM_NYX_CLOSEENTITYSEARCH, [&] { return View()->EntitySearchWindow(); }},
      {WM_NYX_VERIFYDESIGN_CLOSED, [&] { return View()->VerifyDesignWindow(); }},
      {WM_NYX_ECADENTITYSV_CLOSED, [&]() -> CWnd* { return View()->m_pEcadEntitySVDlg; }},
      {WM_NYX_ENTITYPROPS_CLOSED, [&]() -> CWnd* { return View()->m_pEntityPropDlg; }},
  };
  for (const Closing& c : closings) {
    ASSERT_NE(c.window(), nullptr) << c.message;
    SendMessageA(View()->GetSafeHwnd(), c.message, 0, 0);
    EXPECT_EQ(c.window(), nullptr) << c.message;
  }

  // A new file closes what is open.
  Command(ID_VIEWX_ECAD_ENTITYBROWSER);
  Command(ID_VIEWX_ECAD_VERIFYDESIGN);
  ASSERT_TRUE(View()->EntitySearchWindow() && View()->VerifyDesignWindow());
  // Opening the same design again counts as a new file.
  OpenExample("amp_board.json");
  EXPECT_EQ(View()->EntitySearchWindow(), nullptr);
  EXPECT_EQ(View()->VerifyDesignWindow(), nullptr);
}

TEST_F(EcadView, TheMeasurementSheetOpensAndClosesOnTheBoardAndMeasuresBetweenPins) {
  OpenExample("amp_board.json");
  Command(ID_MEASUREMENTS_DLG);
  C2DMeasurePropSheetDlg* sheet = View()->Get2DMeasureSheet();
  ASSERT_TRUE(sheet && sheet->GetSafeHwnd() && sheet->IsWindowVisible());
  EXPECT_EQ(sheet->GetActiveIndex(), 0);
  // Off the board, as it opens over it.
  RECT viewRect{};
  ::GetWindowRect(View()->GetSafeHwnd(), &viewRect);
  // The clicks below are aimed by screen position, so a sheet left over the board would get them.
  // The size stays as it is, and the sheet is not activated.
  sheet->SetWindowPos(nullptr, viewRect.right + 10, viewRect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Near J1's and U12's origins, (6, 20) and (32, 20).
  MouseAt(WM_LBUTTONDOWN, 6.3, 20.2);
  MouseAt(WM_LBUTTONUP, 6.3, 20.2);
  MouseAt(WM_LBUTTONDOWN, 31.8, 19.7);
  MouseAt(WM_LBUTTONUP, 31.8, 19.7);
  C2DMeasureDlg* page = sheet->GetActivePage();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->GetPreviousPoints().size(), 2u);
  const CPanPoint& a = page->GetPreviousPoints()[0];
  const CPanPoint& b = page->GetPreviousPoints()[1];
  // The origins are 32 - 6 = 26 apart. The clicked points themselves are about 25.5 apart, so
  // without snapping this fails.
  EXPECT_NEAR(std::hypot(a.x - b.x, a.y - b.y), 26.0, 1e-6) << "both ends snapped to the parts' origins " << a.x << "," << a.y << " " << b.x << "," << b.y;
  EXPECT_EQ(View()->GetEcadSelectionCount(), 0) << "measuring clicks select nothing";

  // The command that opened the sheet also closes it, and measuring ends with it.
  Command(ID_MEASUREMENTS_DLG);
  EXPECT_EQ(View()->Get2DMeasureSheet(), nullptr);
  EXPECT_FALSE(View()->IsMeasuring());
}

TEST_F(EcadView, TheConfigurationSheetBringsItsColoursAndTheRasterFitToTheView) {
  // The command reaches the view straight from the message loop, outside
  // any call of the host's: the sheet's pages still keep their settings in
  // the control's profile.
  // The sheet closed with OK after the user's choices.
  auto answer = [](std::function<void(CCfgAllDlgs&)> choose) {
    // The responder runs later, when the command opens its dialog, so it holds its own copy of the
    // choice. A dialog other than the configuration sheet is cancelled.
    AfxSetModalResponder([=](CWnd* wnd) -> INT_PTR {
      auto* sheet = dynamic_cast<CCfgAllDlgs*>(wnd);
      if (!sheet) return IDCANCEL;
      choose(*sheet);
      // The click lets the sheet do its own OK handling, and the choice must be made before it.
      if (CWnd* ok = sheet->GetDlgItem(IDOK)) ok->SendMessage(BM_CLICK);
      return IDOK;
    });
  };
  auto background = [&](COLORREF colour) {
    answer([colour](CCfgAllDlgs& sheet) {
      auto* page = dynamic_cast<CCfgVuvColorsDlg*>(sheet.m_pVuvColors);
      ASSERT_NE(page, nullptr) << "a design's sheet has the ECAD colours";
      // A property page gets its controls when it is first shown, so it is activated before its
      // picker is set.
      sheet.SetActivePage(page);
      page->m_pickers[0].SetColor(colour);
    });
  };
  OpenExample("amp_board.json");
  ASSERT_TRUE(Enabled(ID_VIEWX_2D_CONFIGURATION));
  background(RGB(64, 64, 64));
  Command(ID_VIEWX_2D_CONFIGURATION);
  // Taken away after each use, so that no later dialog is answered with this choice.
  AfxSetModalResponder(nullptr);
  EXPECT_EQ(View()->Engine()->GetFgBgColor(1), COLORREF(RGB(64, 64, 64)));
  OpenExample("amp_schematic.json");
  EXPECT_EQ(View()->Engine()->GetFgBgColor(1), COLORREF(RGB(64, 64, 64))) << "the next design too";

  // A colour stored in the control's own decimal form survives an OK that
  // changes nothing.
  WritePrivateProfileStringA("UI Colors", "BKCOLOREDA", std::to_string(RGB(128, 128, 144)).c_str(), "nyxx.ini");
  OpenExample("amp_board.json");
  ASSERT_EQ(View()->Engine()->GetFgBgColor(1), COLORREF(RGB(128, 128, 144)));
  answer([](CCfgAllDlgs&) {});
  Command(ID_VIEWX_2D_CONFIGURATION);
  AfxSetModalResponder(nullptr);
  EXPECT_EQ(View()->Engine()->GetFgBgColor(1), COLORREF(RGB(128, 128, 144)));
  OpenExample("amp_schematic.json");
  EXPECT_EQ(View()->Engine()->GetFgBgColor(1), COLORREF(RGB(128, 128, 144)));

  // A raster fitted to the window shows its full resolution once fitting
  // is switched off.
  const fs::path raster = dir / "scan.json";
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // opened.
  std::ofstream(raster) << R"({ "kind": "raster", "pages": [ { "title": "Scan", "width": 3000, "height": 2000 } ] })";
  Open(raster.string());
  RECT client{};
  ::GetClientRect(View()->EngineWindow(), &client);
  tagPAN_Rect fitted{};
  View()->Engine()->GetViewExtents(fitted);
  // The scan is 3000 wide and the fitted view shows at least all of it. In a window 1000 pixels
  // wide that is 3000 against 2000, far enough from full resolution for the change below to show.
  ASSERT_GT(fitted.max.x - fitted.min.x, 2 * client.right) << "fitted at first";
  answer([](CCfgAllDlgs&) { WritePrivateProfileStringA("Options", "RASTERFIT", "0", "nyxx.ini"); });
  Command(ID_VIEWX_2D_CONFIGURATION);
  AfxSetModalResponder(nullptr);
  tagPAN_Rect full{};
  View()->Engine()->GetViewExtents(full);
  EXPECT_NEAR(full.max.x - full.min.x, client.right, 2) << "one pixel of the scan a pixel of the window";
}

}  // namespace
