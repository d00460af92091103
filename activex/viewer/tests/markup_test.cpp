// Markup mode of the control's view: entering and leaving it with the markup
// control's consent, the markup commands and their updates, the active
// markup, and the markup notifications passed on.
#include <DOLVControl.h>
#include <NyxMrkpXIds.h>
#include <ViewStateMngr.h>
#include <notelib/mrkprotocol.h>
#include <nyxtree.h>
#include <sfttree.h>

#include <sstream>

#include "MarkupCmds.h"
#include "SorvanoXCmds.h"
#include "SorvanoXDoc.h"
#include "viewerhost.h"

using namespace sorvanoxtest;

namespace {

const std::string kPlan = std::string(NYX_SOURCE_DIR) + "/examples/plan.json";

struct UiState {
  bool touched;  // the update called Enable
  bool enabled;
  int check;     // -1: not set
};

class MarkupMode : public MarkupLoggedControl {
 protected:
  void TearDown() override {
    NyxTest_SetMessageBoxResponder(nullptr);
    MarkupLoggedControl::TearDown();
  }
  CNyxXView* View() { return Control().ActiveView(); }
  bool Enter() {
    Variant ok;
    EXPECT_EQ(Call("EnterMarkupMode", {}, &ok), S_OK);
    return ok.vt == VT_BOOL && ok.boolVal;
  }
  bool Exit() {
    Variant ok;
    EXPECT_EQ(Call("ExitMarkupMode", {}, &ok), S_OK);
    return ok.vt == VT_BOOL && ok.boolVal;
  }
  UiState Update(UINT id) {
    CTestCmdUI ui;
    ui.m_nID = id;
    ui.m_bEnableChanged = FALSE;
    View()->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    return {ui.m_bEnableChanged != FALSE, ui.m_bEnabled != FALSE, ui.m_nCheck};
  }
  void Run(UINT id) { View()->SendMessage(WM_COMMAND, id, 0); }
  // The lines the markup control logged since the last call.
  std::vector<std::string> NewLines() {
    std::string all = FileBytes(log);
    std::istringstream in(all.substr(std::min(seen, all.size())));
    seen = all.size();
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  IDispatch* MarkupObject() {
    Variant mrk;
    EXPECT_EQ(Call("MrkObj", {}, &mrk), S_OK);
    return mrk.vt == VT_DISPATCH ? mrk.pdispVal : nullptr;
  }
  LONG MarkupCall(DISPID id, std::vector<Variant> args = {}) {
    Variant result;
    IDispatch* mrk = MarkupObject();
    EXPECT_NE(mrk, nullptr);
    if (mrk) EXPECT_EQ(ole::CallMethod(mrk, id, std::move(args), &result), S_OK);
    return result.vt == VT_I4 ? result.lVal : result.vt == VT_BOOL ? (result.boolVal ? 1 : 0) : -999;
  }
  // A line of the drawing's coordinates on the active markup; its id.
  int32_t AddLine(double x1, double y1, double x2, double y2) {
    HWND window = HWND(intptr_t(MarkupCall(NYXMRKPX_GETMARKUPWINDOW)));
    MRK_CtlEntity line{};
    line.nKind = MRK_KIND_LINE;
    line.nLayer = -1;
    line.nPoints = 2;
    line.points[0] = {x1, y1, 0};
    line.points[1] = {x2, y2, 0};
    return int32_t(SendMessageA(window, MRK_CTLM_ADDENTITY, 0, reinterpret_cast<LPARAM>(&line)));
  }

  size_t seen = 0;
};

bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(MarkupMode, IsEnteredOnceAndLeftOnlyWhenTheMarkupControlAgrees) {
  Open(kPlan);
  ASSERT_TRUE(Enter());
  EXPECT_EQ(events, std::vector<std::string>{"1 0 1"});
  EXPECT_TRUE(Control().Frame()->ToolBar(IDR_TOOLBAR_MRKENTITIES)->IsWindowVisible());
  EXPECT_FALSE(Update(IDM_MARKUPMODE).enabled);
  // Again: nothing starts, nothing fires.
  EXPECT_FALSE(Enter());
  EXPECT_EQ(events.size(), 1u);

  // The markup control hears of every page the view goes to.
  NewLines();
  Control().RunViewCommand(IDM_PAGENEXT);
  EXPECT_TRUE(Has(NewLines(), "SendMarkupMessage 3193 2 0"));
  Control().RunViewCommand(IDM_PAGEPREV);

  // A change the user does not give up keeps markup mode on.
  ASSERT_NE(AddLine(20, 20, 60, 40), 0);
  std::vector<std::string> asked;
  int answer = IDCANCEL;
  NyxTest_SetMessageBoxResponder([&](HWND, const char* text, const char*, UINT) {
    asked.push_back(text);
    return answer;
  });
  events.clear();
  EXPECT_FALSE(Exit());
  EXPECT_EQ(asked, std::vector<std::string>{"Discard the changes to the markup?"});
  EXPECT_TRUE(events.empty());
  EXPECT_NE(View()->Markup(), nullptr);
  EXPECT_TRUE(Control().Frame()->ToolBar(IDR_TOOLBAR_MRKENTITIES)->IsWindowVisible());

  answer = IDOK;
  EXPECT_TRUE(Exit());
  EXPECT_EQ(events, std::vector<std::string>{"1 1 0"});
  EXPECT_EQ(View()->Markup(), nullptr);
  EXPECT_FALSE(Control().Frame()->ToolBar(IDR_TOOLBAR_MRKENTITIES)->IsWindowVisible());
  EXPECT_TRUE(Update(IDM_MARKUPMODE).enabled);
  // Leaving when it is off: true, and nothing fires.
  EXPECT_TRUE(Exit());
  EXPECT_EQ(events.size(), 1u);
  // The menu's markup command begins it as the host's method does.
  Run(IDM_MARKUPMODE);
  EXPECT_NE(View()->Markup(), nullptr);
  Run(IDM_MARKUPQUIT);
  EXPECT_EQ(View()->Markup(), nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"1 1 0", "1 0 1", "1 1 0"}));
}

// The pages-and-orientation bar rides beside the main bar while markup mode
// is on and goes back to the left side when it ends.
TEST_F(MarkupMode, ThePagesBarGoesBackToTheLeftWhenMarkupModeEnds) {
  Open(kPlan);
  CMainFrame* frame = Control().Frame();
  auto side = [&](UINT id) {
    CNyxXToolBar* bar = frame->ToolBar(id);
    return bar && bar->m_pDockBar ? bar->m_pDockBar->GetDlgCtrlID() : 0;
  };
  EXPECT_EQ(side(IDR_TOOLBAR_AUX), int(AFX_IDW_DOCKBAR_LEFT));
  ASSERT_TRUE(Enter());
  EXPECT_EQ(side(IDR_TOOLBAR_AUX), side(IDR_TOOLBAR_MAIN));
  EXPECT_EQ(side(IDR_TOOLBAR_AUX), int(AFX_IDW_DOCKBAR_TOP));
  ASSERT_TRUE(Exit());
  EXPECT_EQ(side(IDR_TOOLBAR_AUX), int(AFX_IDW_DOCKBAR_LEFT));
  EXPECT_TRUE(frame->ToolBar(IDR_TOOLBAR_AUX)->IsWindowVisible());
}

TEST_F(MarkupMode, OfficeDocumentsNeedTheProfileAndMarkupNeedsUserInput) {
  // A one-page word-processing document.
  const fs::path letter = dir / "letter.json";
  std::ofstream(letter) << R"({"kind": "document", "pages": [{"width": 210, "height": 297, "entities": []}]})";
  Open(letter.string());
  int kind = View()->GetFileInfo().nType;
  ASSERT_GE(kind, 3);
  ASSERT_LE(kind, 6);
  EXPECT_FALSE(Update(IDM_MARKUPMODE).enabled);
  EXPECT_FALSE(Enter());
  Run(IDM_MARKUPMODE);
  EXPECT_EQ(View()->Markup(), nullptr);
  EXPECT_TRUE(events.empty());

  WritePrivateProfileStringA("Options", "EnableOfficeMarkups", "1", "nyxx.ini");
  EXPECT_TRUE(Update(IDM_MARKUPMODE).enabled);
  View()->EnableUserInput(FALSE);
  EXPECT_FALSE(Update(IDM_MARKUPMODE).enabled);
  Run(IDM_MARKUPMODE);
  EXPECT_EQ(View()->Markup(), nullptr);
  View()->EnableUserInput(TRUE);
  Run(IDM_MARKUPMODE);
  EXPECT_NE(View()->Markup(), nullptr);
  EXPECT_EQ(events, std::vector<std::string>{"1 0 1"});
  WritePrivateProfileStringA("Options", "EnableOfficeMarkups", nullptr, "nyxx.ini");
}

TEST_F(MarkupMode, OutsideMarkupModeTheCommandsDoNothingAndTheUpdatesLeaveOrDisable) {
  Open(kPlan);
  // Tools and undo are disabled and unchecked; pens and the tree commands
  // keep their state; measuring stays available on a drawing.
  UiState tool = Update(ID_ENTITIES_LINE);
  EXPECT_TRUE(tool.touched);
  EXPECT_FALSE(tool.enabled);
  EXPECT_EQ(tool.check, 0);
  EXPECT_FALSE(Update(ID_MODIFY_UNDO).enabled);
  EXPECT_FALSE(Update(ID_ENTITIES_MEASUREMENTS).enabled);
  for (UINT id : {UINT(ID_COLOR_0 + 2), UINT(ID_MODIFY_LINETHICKNESS_CUSTOM), UINT(ID_MODIFY_DELETE),
                  UINT(MSX_POPUP_TREE_MODIFY_GOTO), UINT(ID_MRK3D_NOTE)}) {
    UiState s = Update(id);
    EXPECT_FALSE(s.touched) << id;
    EXPECT_EQ(s.check, -1) << id;
  }
  EXPECT_TRUE(Update(ID_FILE_MEASURE_DISTANCE).enabled);
  for (UINT id : {UINT(ID_ENTITIES_LINE), UINT(ID_COLOR_0 + 2), UINT(ID_FILE_NEW), UINT(ID_EDIT_CUT),
                  UINT(ID_FILE_MEASURE_DISTANCE), UINT(IDM_MARKUP_SHOWHIDE)})
    Run(id);
  EXPECT_TRUE(FileBytes(log).empty()) << FileBytes(log);
}

TEST_F(MarkupMode, CommandsSetTheMarkupControlsToolsAndPensAndTheUpdatesShowThem) {
  Open(kPlan);
  ASSERT_TRUE(Enter());
  struct Case {
    UINT command;
    std::vector<std::string> calls;  // what the markup control hears, in order
    UINT checked, unchecked;         // updates that follow the new value
  };
  const Case cases[] = {
      {ID_ENTITIES_LINE, {"DrawLine"}, ID_ENTITIES_LINE, ID_ENTITIES_BOX},
      {ID_ENTITIES_FILLEDBOX, {"DrawFilledBox"}, ID_ENTITIES_FILLEDBOX, ID_ENTITIES_BOX},
      {ID_ENTITIES_LEADER, {"DrawLeader"}, ID_ENTITIES_LEADER, ID_ENTITIES_LINE},
      {ID_COLOR_0 + 8, {"put Color 16711680"}, ID_COLOR_0 + 8, ID_COLOR_0},
      {ID_COLOR_BYLAYER, {"put Color -1"}, ID_COLOR_BYLAYER, ID_COLOR_0 + 8},
      {ID_MODIFY_LINESTYLE_DASHDOTDOT, {"put LineStyle 4"}, ID_MODIFY_LINESTYLE_DASHDOTDOT, ID_MODIFY_LINESTYLE_SOLID},
      {ID_MODIFY_LINESTYLE_TRIANGLE, {"put LineStyle 7"}, ID_MODIFY_LINESTYLE_TRIANGLE, ID_MODIFY_LINESTYLE_CIRCLE},
      {ID_MODIFY_LINETHICKNESS_1PIXEL + 2, {"put LineThickness 3"}, ID_MODIFY_LINETHICKNESS_1PIXEL + 2,
       ID_MODIFY_LINETHICKNESS_CUSTOM},
      // The custom thickness asks for one: 0, which is no custom value.
      {ID_MODIFY_LINETHICKNESS_CUSTOM, {"put LineThickness 0"}, 0, ID_MODIFY_LINETHICKNESS_CUSTOM},
      {ID_MODIFY_ARROWSTYLE_NONE + 3, {"SetArrowStyle 3"}, ID_MODIFY_ARROWSTYLE_NONE + 3, ID_MODIFY_ARROWSTYLE_NONE},
      {ID_POPUP_FILETYPE_NOFILL + 2, {"SetFillType 2"}, ID_POPUP_FILETYPE_NOFILL + 2, ID_POPUP_FILETYPE_NOFILL},
      // Cut deletes the selection even when nothing was copied.
      {ID_EDIT_CUT, {"CopySelection", "DeleteSelection"}, 0, 0},
      {ID_FILE_SAVE_MARKUP, {"SaveMarkup"}, 0, 0},
      {ID_FILE_MEASURE_CUMULDIST, {"MeasureCumulativeDistance"}, 0, 0},
  };
  for (const Case& c : cases) {
    NewLines();
    Run(c.command);
    std::vector<std::string> calls;
    for (const std::string& line : NewLines())
      if (line.rfind("get ", 0) != 0 && line.rfind("Is", 0) != 0 && line.rfind("Get", 0) != 0 &&
          line.rfind("SendMarkupMessage 3194 ", 0) != 0)
        calls.push_back(line);
    EXPECT_EQ(calls, c.calls) << c.command;
    if (c.checked) EXPECT_EQ(Update(c.checked).check, 1) << c.command;
    if (c.unchecked) EXPECT_EQ(Update(c.unchecked).check, 0) << c.command;
  }
  // The line styles drawn as shapes are enabled by the markup control.
  NewLines();
  EXPECT_TRUE(Update(ID_MODIFY_LINESTYLE_CIRCLE).enabled);
  std::vector<std::string> lines = NewLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].rfind("SendMarkupMessage 3194 0 ", 0), 0u) << lines[0];
  // A thickness above 5 is the custom one.
  IDispatch* mrk = MarkupObject();
  ASSERT_EQ(ole::SetProperty(mrk, NYXMRKPX_LINETHICKNESS, Variant(LONG(7), VT_I4)), S_OK);
  EXPECT_EQ(Update(ID_MODIFY_LINETHICKNESS_CUSTOM).check, 1);
  EXPECT_EQ(Update(ID_MODIFY_LINETHICKNESS_1PIXEL + 4).check, 0);
  // Tools the markup control lacks are disabled.
  EXPECT_TRUE(Update(ID_ENTITIES_POLYLINE).enabled);
  EXPECT_FALSE(Update(ID_ENTITIES_MORE_OLE).enabled);
  EXPECT_FALSE(Update(ID_ENTITIES_MEASUREMENTS).enabled);
}

TEST_F(MarkupMode, EditingCommandsFollowTheMarkupControlsAnswers) {
  Open(kPlan);
  ASSERT_TRUE(Enter());
  // Nothing to undo or delete yet: undo is disabled and does nothing.
  EXPECT_FALSE(Update(ID_MODIFY_UNDO).enabled);
  EXPECT_FALSE(Update(ID_MODIFY_DELETE).touched);
  NewLines();
  Run(ID_MODIFY_UNDO);
  EXPECT_FALSE(Has(NewLines(), "Undo"));

  int32_t id = AddLine(20, 20, 60, 40);
  ASSERT_NE(id, 0);
  EXPECT_TRUE(Update(ID_MODIFY_UNDO).enabled);
  HWND window = HWND(intptr_t(MarkupCall(NYXMRKPX_GETMARKUPWINDOW)));
  int32_t item[4] = {1, 0, id, 1};
  ASSERT_EQ(SendMessageA(window, MRK_CTLM_SELECTITEM, 0, reinterpret_cast<LPARAM>(item)), 1);
  UiState del = Update(ID_MODIFY_DELETE);
  EXPECT_TRUE(del.touched && del.enabled);
  Run(ID_MODIFY_UNDO);
  EXPECT_TRUE(Has(NewLines(), "Undo"));

  // One markup file only: new, consolidate and open are disabled and do
  // nothing.
  WritePrivateProfileStringA("Markup Options", "ONLYONEREDLINEFILE", "1", "nyxx.ini");
  for (UINT c : {UINT(ID_FILE_NEW), UINT(ID_FILE_CONSOLIDATE), UINT(ID_MARKUP_OPENFILE)}) {
    EXPECT_FALSE(Update(c).enabled) << c;
    Run(c);
  }
  for (const std::string& line : NewLines()) EXPECT_TRUE(line != "NewMarkup" && line != "Consolidate" && line != "OpenMarkupFile") << line;
  WritePrivateProfileStringA("Markup Options", "ONLYONEREDLINEFILE", nullptr, "nyxx.ini");
  EXPECT_TRUE(Update(ID_FILE_NEW).enabled);
  Run(ID_FILE_NEW);
  EXPECT_TRUE(Has(NewLines(), "NewMarkup"));
  EXPECT_EQ(MarkupCall(NYXMRKPX_GETMARKUPCOUNT), 2);
}

TEST_F(MarkupMode, TheEditCommandsOfA3DModelWantOneEntityOfTheirKind) {
  Open(std::string(NYX_SOURCE_DIR) + "/examples/bolts.json");
  ASSERT_TRUE(View()->Is3D());
  ASSERT_TRUE(Enter());
  HWND window = HWND(intptr_t(MarkupCall(NYXMRKPX_GETMARKUPWINDOW)));
  auto addText = [&] {
    MRK_CtlEntity text{};
    text.nKind = MRK_KIND_TEXT;
    text.nLayer = -1;
    text.nPoints = 1;
    return int32_t(SendMessageA(window, MRK_CTLM_ADDENTITY, 0, reinterpret_cast<LPARAM>(&text)));
  };
  auto select = [&](int32_t id) {
    int32_t item[4] = {1, 0, id, 1};
    return SendMessageA(window, MRK_CTLM_SELECTITEM, 0, reinterpret_cast<LPARAM>(item));
  };
  // No text at all; a text, not selected; one selected; two selected.
  EXPECT_FALSE(Update(ID_MARKUP_EDITTEXT).enabled);
  int32_t first = addText(), second = addText();
  ASSERT_NE(first, 0);
  ASSERT_NE(second, 0);
  EXPECT_TRUE(Update(ID_MARKUP_EDITTEXT).enabled);
  EXPECT_FALSE(Update(ID_MARKUP_EDITNOTE).enabled);
  ASSERT_EQ(select(first), 1);
  EXPECT_TRUE(Update(ID_MARKUP_EDITTEXT).enabled);
  NewLines();
  Run(ID_MARKUP_EDITTEXT);
  EXPECT_TRUE(Has(NewLines(), "EditText"));
  ASSERT_EQ(select(second), 1);
  EXPECT_FALSE(Update(ID_MARKUP_EDITTEXT).enabled);
  Run(ID_MARKUP_EDITTEXT);
  EXPECT_FALSE(Has(NewLines(), "EditText"));
  // The 3D note is the markup control's 3D entity unless the pick is a plain one.
  UiState note = Update(ID_MRK3D_NOTE);
  EXPECT_TRUE(note.touched);
  EXPECT_FALSE(note.enabled);
  EXPECT_EQ(note.check, 0);
}

TEST_F(MarkupMode, AModelsMarkupRowsInItsTreePanelNameTheEntityToEditAndTheMarkupToMakeActive) {
  Open(std::string(NYX_SOURCE_DIR) + "/examples/bolts.json");
  ASSERT_TRUE(Enter());
  INyxTree* panel = View()->MarkupTreePanel();
  ASSERT_NE(panel, nullptr) << "a model has its tree panel";
  Run(ID_FILE_NEW);
  int active = int(MarkupCall(NYXMRKPX_GETACTIVEMARKUP));
  // The markup control lists the markups in the markup tab: rows by markup
  // index, an entity row by entity id.
  int32_t entity = AddLine(1, 1, 2, 2);
  ASSERT_NE(entity, 0);
  panel->AddTab(TREE_MARKUPS);
  panel->AddMrkEntItem(TREE_MARKUPS, "Line", "", "", "", "", 0, 0, 1, 0);
  panel->SetItemData(TREE_MARKUPS, 0, ULONG(entity));
  EXPECT_EQ(View()->GetTreeMarkupEntity(), 0) << "no row selected";
  EXPECT_FALSE(Update(MSX_POPUP_TREE_MODIFY_EDIT).enabled);
  panel->SetSel(TREE_MARKUPS, 0, 1);
  ASSERT_EQ(View()->GetTreeMarkupEntity(), entity);
  EXPECT_TRUE(Update(MSX_POPUP_TREE_MODIFY_EDIT).enabled);
  NewLines();
  Run(MSX_POPUP_TREE_MODIFY_EDIT);
  std::vector<std::string> lines = NewLines();
  EXPECT_TRUE(Has(lines, "GetEntityPage " + std::to_string(entity)));
  EXPECT_TRUE(Has(lines, "EditEntity " + std::to_string(entity)));

  // The caret row names a markup: the other one can be made active.
  // The user puts the caret on the row.
  panel->SetItemData(TREE_MARKUPS, 0, 0x5EED);
  CSftTree* rows = nullptr;
  EnumChildWindows(
      Control().Frame()->GetSafeHwnd(),
      [](HWND w, LPARAM l) -> BOOL {
        auto* grid = dynamic_cast<CSftTree*>(CWnd::FromHandlePermanent(w));
        if (!grid || grid->GetCount() != 1 || grid->GetItemData(0) != 0x5EED) return TRUE;
        *reinterpret_cast<CSftTree**>(l) = grid;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&rows));
  ASSERT_NE(rows, nullptr);
  rows->SetCaretIndex(0);
  panel->SetItemData(TREE_MARKUPS, 0, ULONG(1 - active));
  ASSERT_EQ(View()->GetTreeMarkupIndex(), 1 - active);
  EXPECT_TRUE(Update(IDM_MARKUP_SETACTIVE).enabled);
  Run(IDM_MARKUP_SETACTIVE);
  EXPECT_EQ(MarkupCall(NYXMRKPX_GETACTIVEMARKUP), 1 - active);
  EXPECT_FALSE(Update(IDM_MARKUP_SETACTIVE).enabled);
  // Show or hide that markup: the markup control is told what it became.
  NewLines();
  Run(IDM_MARKUP_SHOWHIDE);
  EXPECT_TRUE(Has(NewLines(), "SendMarkupMessage 3200 0 " + std::to_string(1 - active)));
  EXPECT_EQ(MarkupCall(NYXMRKPX_ISMARKUPVISIBLE, {Variant(LONG(1 - active), VT_I4)}), 0);
}

TEST_F(MarkupMode, TheMarkupTreeGoesToTheSelectedEntitysPageAndShowsItAndEditsIt) {
  Open(kPlan);
  ASSERT_TRUE(Enter());
  INyxTree* panel = View()->MarkupTreePanel();
  ASSERT_NE(panel, nullptr) << "markup mode makes the tree panel";
  // The markup control lists a line of the first page in the markup tab.
  int32_t line = AddLine(20, 20, 60, 40);
  ASSERT_NE(line, 0);
  panel->AddTab(TREE_MARKUPS);
  panel->AddMrkEntItem(TREE_MARKUPS, "Line", "", "", "", "", 0, 0, 1, 0);
  panel->SetItemData(TREE_MARKUPS, 0, ULONG(line));
  // Nothing selected: nothing to go to or edit.
  EXPECT_EQ(View()->GetTreeMarkupEntity(), 0);
  EXPECT_FALSE(Update(MSX_POPUP_TREE_MODIFY_EDIT).enabled);
  panel->SetSel(TREE_MARKUPS, 0, 1);
  ASSERT_EQ(View()->GetTreeMarkupEntity(), line);
  EXPECT_TRUE(Update(MSX_POPUP_TREE_MODIFY_EDIT).enabled);

  Control().RunViewCommand(IDM_PAGENEXT);
  ASSERT_EQ(View()->Engine()->GetPage(), 2u);
  NewLines();
  Run(MSX_POPUP_TREE_MODIFY_EDIT);
  EXPECT_EQ(View()->Engine()->GetPage(), 1u);
  // A line far smaller than the view is shown at four times its size
  // (the engine widens one side to its window's proportions), about its
  // centre.
  tagPAN_Rect shown{};
  View()->Engine()->GetViewExtents(shown);
  EXPECT_NEAR((shown.min.x + shown.max.x) / 2, 40, 1e-6);
  EXPECT_NEAR((shown.min.y + shown.max.y) / 2, 30, 1e-6);
  EXPECT_NEAR(std::min((shown.max.x - shown.min.x) / 160, (shown.max.y - shown.min.y) / 80), 1, 1e-6);
  EXPECT_TRUE(Has(NewLines(), "EditEntity " + std::to_string(line)));
  // Already in sight at that size: the zoom stays.
  Run(MSX_POPUP_TREE_MODIFY_GOTO);
  tagPAN_Rect again{};
  View()->Engine()->GetViewExtents(again);
  EXPECT_NEAR(again.max.x - again.min.x, shown.max.x - shown.min.x, 1e-6);

}

TEST_F(MarkupMode, SwitchingTheActiveMarkupKeepsThePagesViewUnderTheMarkupLeft) {
  Open(kPlan);
  ASSERT_TRUE(Enter());
  Run(ID_FILE_NEW);
  ASSERT_EQ(MarkupCall(NYXMRKPX_GETMARKUPCOUNT), 2);
  int active = int(MarkupCall(NYXMRKPX_GETACTIVEMARKUP));
  int other = 1 - active;
  NewLines();
  View()->SwitchActiveMarkup(active, active);
  EXPECT_TRUE(NewLines().empty());

  View()->SwitchActiveMarkup(active, other);
  std::vector<std::string> calls;
  for (const std::string& line : NewLines())
    if (line.rfind("SetActiveMarkup", 0) == 0 || line.rfind("SendMarkupMessage 3199", 0) == 0) calls.push_back(line);
  EXPECT_EQ(calls, (std::vector<std::string>{"SetActiveMarkup " + std::to_string(active),
                                             "SetActiveMarkup " + std::to_string(other),
                                             "SendMarkupMessage 3199 " + std::to_string((other << 16) | active) + " 0"}));
  EXPECT_EQ(MarkupCall(NYXMRKPX_GETACTIVEMARKUP), other);
  EXPECT_NE(View()->ActiveViewStates()->GetStateIDForKey(int(View()->Engine()->GetPage())), -1);
}

TEST_F(MarkupMode, MarkupNotificationsAndTreeRowsReachTheMarkupControlOnlyInMarkupMode) {
  Open(kPlan);
  const int32_t record[3] = {0, 0, 77};
  HWND frameWindow = Control().Frame()->GetSafeHwnd();
  View()->SendMessage(6150, 3, 4);
  ::SendMessageA(frameWindow, WM_USER + 14, 0, reinterpret_cast<LPARAM>(record));
  EXPECT_TRUE(FileBytes(log).empty()) << FileBytes(log);

  ASSERT_TRUE(Enter());
  NewLines();
  for (UINT message : {6144u, 6145u, 6150u, 6159u, 6160u}) View()->SendMessage(message, 3, 4);
  std::vector<std::string> passed;
  for (const std::string& line : NewLines())
    if (line.rfind("SendMarkupMessage", 0) == 0) passed.push_back(line);
  EXPECT_EQ(passed, (std::vector<std::string>{"SendMarkupMessage 6145 3 4", "SendMarkupMessage 6150 3 4",
                                              "SendMarkupMessage 6159 3 4"}));
  // The frame's markup entity row is edited.
  ::SendMessageA(frameWindow, WM_USER + 14, 0, reinterpret_cast<LPARAM>(record));
  EXPECT_TRUE(Has(NewLines(), "EditEntity 77"));
}

TEST_F(MarkupMode, TheMagnifiersRenderRequestReachesTheMarkupControlOnlyInMarkupMode) {
  Open(kPlan);
  PAN_CtlRenderOptions request{};
  IPanConvertView* iface = View();
  iface->RenderMarkups(request);
  EXPECT_TRUE(FileBytes(log).empty()) << FileBytes(log);
  ASSERT_TRUE(Enter());
  NewLines();
  iface->RenderMarkups(request);
  const std::vector<std::string> lines = NewLines();
  ASSERT_EQ(lines.size(), 1u);
  // The whole address, not its low half.
  EXPECT_EQ(lines[0], "SetViewValue " + std::to_string(reinterpret_cast<intptr_t>(&request)));
}

TEST_F(MarkupMode, TheMarkupFilesMenuOffersToHideAShownMarkupAndToShowAHiddenOne) {
  Open(kPlan);
  CMenu* files = Control().Frame()->TreeMenus().GetSubMenu(15);
  ASSERT_NE(files, nullptr);
  auto first = [&] {
    char text[64] = {};
    files->GetMenuString(0, text, sizeof text, MF_BYPOSITION);
    return std::string(text);
  };
  EXPECT_EQ(View()->SetShowHideMenuText(files), 0);
  ASSERT_TRUE(Enter());
  EXPECT_EQ(View()->SetShowHideMenuText(files), 1);
  EXPECT_EQ(first(), "Hide");
  EXPECT_EQ(files->GetMenuItemID(0), UINT(IDM_MARKUP_SHOWHIDE));
  // The markup of the tree (none selected without a panel) is hidden.
  LONG selected = View()->GetTreeMarkupIndex();
  MarkupCall(NYXMRKPX_SHOWMARKUP, {Variant(selected, VT_I4), Variant(false)});
  EXPECT_EQ(View()->SetShowHideMenuText(files), 1);
  EXPECT_EQ(first(), "Show");
  EXPECT_EQ(files->GetMenuItemID(0), UINT(IDM_MARKUP_SHOWHIDE));
}

TEST_F(MarkupMode, ARightClickOnAMarkupTreeRowOffersTheCommandsOfThatRow) {
  Open(kPlan);
  ASSERT_TRUE(Enter());
  std::vector<UINT> shown;
  std::string first;
  NyxTest_SetMenuResponder([&](HMENU menu, UINT, int, int, HWND) -> UINT {
    shown.clear();
    for (int i = 0; i < GetMenuItemCount(menu); ++i) shown.push_back(GetMenuItemID(menu, i));
    char text[64] = {};
    GetMenuStringA(menu, 0, text, sizeof text, MF_BYPOSITION);
    first = text;
    return 0;
  });
  const HWND frame = Control().Frame()->GetSafeHwnd();
  // A markup file's row: show or hide that markup, make it the active one.
  ::SendMessageA(frame, WM_USER + 8, 8, 0);
  EXPECT_EQ(shown, (std::vector<UINT>{IDM_MARKUP_SHOWHIDE, IDM_MARKUP_SETACTIVE}));
  EXPECT_EQ(first, "Hide");
  // An entity's row: after the line items, go to the entity and edit it.
  ::SendMessageA(frame, WM_USER + 8, 7, 0);
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(std::vector<UINT>(shown.end() - 2, shown.end()),
            (std::vector<UINT>{MSX_POPUP_TREE_MODIFY_GOTO, MSX_POPUP_TREE_MODIFY_EDIT}));
  NyxTest_SetMenuResponder(nullptr);
}

TEST(MarkupEntityView, AnEntityOfAQuarterOfTheViewUpToItKeepsTheZoomOthersShowAtFourTimesTheirSize) {
  const tagPAN_Rect shown{{0, 0, 0}, {100, 50, 0}};
  struct Case {
    double box[4];
    double x1, y1, x2, y2;
  };
  const Case cases[] = {
      {{40, 30, 70, 50}, 5, 15, 105, 65},       // 30 x 20: the view is 3.3 times as wide
      {{10, 10, 110, 60}, 10, 10, 110, 60},     // as large as the view
      {{0, 0, 2, 1}, -3, -1.5, 5, 2.5},         // tiny: four times its size
      {{0, 0, 400, 200}, -600, -300, 1000, 500},  // larger than the view
      {{10, 20, 10, 30}, -40, 0, 60, 50},       // no width: the zoom stays
  };
  for (const Case& c : cases) {
    tagPAN_Rect r = CNyxXView::ViewShowingEntity(shown, c.box);
    EXPECT_DOUBLE_EQ(r.min.x, c.x1) << c.box[0];
    EXPECT_DOUBLE_EQ(r.min.y, c.y1) << c.box[0];
    EXPECT_DOUBLE_EQ(r.max.x, c.x2) << c.box[0];
    EXPECT_DOUBLE_EQ(r.max.y, c.y2) << c.box[0];
  }
}

}  // namespace
