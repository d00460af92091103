// The control view's markup commands: entity tools, pens, editing and
// markup files go to the markup control, and their update handlers ask it
// for their state. One table holds every command with its update.
#include <DummyCmdUI.h>
#include <MeasureSheet2D.h>
#include <MeasureSheet3D.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "MarkupCmds.h"
#include "MarkupX.h"
#include "SorvanoXCtrl.h"
#include "SorvanoXDoc.h"

namespace {

using Run = void (*)(CNyxXView&, UINT id);
using Update = void (*)(CNyxXView&, UINT id, CCmdUI*);

// A row covers every id from first to last inclusive, so a single command has both the same.
// OnMarkupCmdMsg takes the first row that contains the id, and a range overlapping an earlier row
// would be shadowed there.
struct MarkupCommand {
  UINT first, last;
  // With null here, OnMarkupCmdMsg answers FALSE to the command, which leaves it to whoever routes
  // it next.
  Run run;        // null: the command is not the view's
  // Without one, OnMarkupCmdMsg also skips its disabled check, and the command runs whenever it
  // arrives.
  Update update;  // null: no update handler
};

// ---- entity tools -----------------------------------------------------------------------------------

struct Tool {
  UINT id;
  // Null in the temporary Tool that Update3DTool builds. RunTool calls through this pointer
  // untested, so each row of kTools needs one.
  void (CNyxMarkupX::*draw)();
  short kind;
  // Passed on as the two sub-kinds of IsCurrentTool. They tell apart tools that share a kind: box,
  // filled box and highlight are all kind 7, with kind2D 0, 1 and 2.
  LONG kind3D, kind2D;
};

// Commands() makes a command row from each entry, so a tool added here gets its run and update
// handlers without a second edit.
const Tool kTools[] = {
    {ID_ENTITIES_LINE, &CNyxMarkupX::DrawLine, 2, -1, -1},
    {ID_ENTITIES_TEXT, &CNyxMarkupX::DrawText, 3, -1, -1},
    {ID_ENTITIES_FREESTYLE, &CNyxMarkupX::DrawFreestyle, 8, -1, -1},
    {ID_ENTITIES_HIGHLIGHT, &CNyxMarkupX::DrawHighlight, 7, -1, 2},
    {ID_ENTITIES_CIRCLE, &CNyxMarkupX::DrawCircle, 5, -1, 0},
    {ID_ENTITIES_NOTE, &CNyxMarkupX::DrawNote, 9, -1, -1},
    {ID_ENTITIES_ARC, &CNyxMarkupX::DrawArc, 6, -1, -1},
    {ID_ENTITIES_POLYLINE, &CNyxMarkupX::DrawPolyline, 11, -1, -1},
    {ID_ENTITIES_LEADER, &CNyxMarkupX::DrawLeader, 1027, -1, -1},
    {ID_ENTITIES_CLOUD, &CNyxMarkupX::DrawCloud, 1028, -1, -1},
    {ID_ENTITIES_SYMBOL, &CNyxMarkupX::DrawSymbol, 1026, -1, -1},
    {ID_ENTITIES_BOX, &CNyxMarkupX::DrawBox, 7, -1, 0},
    {ID_ENTITIES_FILLEDBOX, &CNyxMarkupX::DrawFilledBox, 7, -1, 1},
    {ID_ENTITIES_MORE_OLE, &CNyxMarkupX::DrawOleObject, 1034, -1, -1},
    {ID_ENTITIES_FILLED_CIRCLE, &CNyxMarkupX::DrawFilledCircle, 5, -1, 1},
    {ID_ENTITIES_FILLED_POLYLINE, &CNyxMarkupX::DrawFilledPolyline, 4, -1, 1},
    {ID_ENTITIES_SIGNOFF, &CNyxMarkupX::SignOff, 1035, -1, -1},
};

// Null for an id outside kTools. The callers dereference the result untested, which holds because
// RunTool and UpdateTool are registered for ids of this table alone, and Update3DTool passes two
// ids that are in it.
const Tool* ToolOf(UINT id) {
  for (const Tool& t : kTools)
    if (t.id == id) return &t;
  return nullptr;
}

// No test for the markup control is needed here: UpdateMarkupToolUI disables and unchecks the item
// when there is none.
void ShowTool(CNyxXView& v, const Tool& t, CCmdUI* ui) { v.UpdateMarkupToolUI(ui, t.kind, t.kind3D, t.kind2D); }

void RunTool(CNyxXView& v, UINT id) {
  if (CNyxMarkupX* m = v.Markup()) (m->*ToolOf(id)->draw)();
}

void UpdateTool(CNyxXView& v, UINT id, CCmdUI* ui) { ShowTool(v, *ToolOf(id), ui); }

// The 3D note and text: the 2D tool while the pick is a plain one, else the
// 3D markup entity of that sub-kind.
void Run3DTool(CNyxXView& v, UINT id) {
  // The pick kind plays no part in running: DrawNote or DrawText is called either way. It matters
  // just to Update3DTool, which has to know which kind to show as current.
  CNyxMarkupX* m = v.Markup();
  if (!m || !v.Is3D()) return;
  if (id == ID_MRK3D_NOTE) m->DrawNote();
  else m->DrawText();
}

void Update3DTool(CNyxXView& v, UINT id, CCmdUI* ui) {
  CNyxMarkupX* m = v.Markup();
  if (!m || !v.Is3D()) return;
  // Pick kind 1 shows the state of the plain 2D note or text, looked up under the 2D tool's id
  // rather than the 3D one.
  if (m->GetPickKind() == 1) {
    ShowTool(v, *ToolOf(id == ID_MRK3D_NOTE ? ID_ENTITIES_NOTE : ID_ENTITIES_TEXT), ui);
    return;
  }
  // A throwaway Tool carries the kinds to ShowTool, which never touches draw. For ID_MRK3D_NOTE
  // that is kind 1039 with sub-kind 12, for the text 1039 with 11.
  ShowTool(v, Tool{id, nullptr, 1039, id == ID_MRK3D_NOTE ? 12 : 11, -1}, ui);
}

// ---- pens ---------------------------------------------------------------------------------------------

const LONG kColours[] = {0,        0x000080, 0x0000FF, 0x808000, 0x008000, 0x00FF00, 0x800080,
                         0xFFFF00, 0xFF0000, 0x800000, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// The three special ids must be tested before the subtraction, which would otherwise index outside
// the palette. Their negative values cannot equal a palette entry. The table's range ID_COLOR_0 to
// ID_COLOR_0 + 12 matches the 13 entries of kColours, so the two have to change together.
LONG ColourOf(UINT id) {
  if (id == ID_COLOR_BYLAYER) return -1;
  if (id == ID_COLOR_HIDE) return -2;
  if (id == ID_COLOR_USERDEF) return -3;
  return kColours[id - ID_COLOR_0];
}

// Solid is 0 and the styles up to dash-dot-dot follow by their distance from it, so those ids must
// stay consecutive. Circle and triangle form a separate id range and get fixed numbers.
LONG LineStyleOf(UINT id) {
  if (id == ID_MODIFY_LINESTYLE_CIRCLE) return 6;
  if (id == ID_MODIFY_LINESTYLE_TRIANGLE) return 7;
  return LONG(id - ID_MODIFY_LINESTYLE_SOLID);
}

// The pixel ids count from 1: ID_MODIFY_LINETHICKNESS_1PIXEL + 2 gives 3. Custom gives 0, which is
// no pixel width, so UpdateThickness cannot compare against it.
LONG ThicknessOf(UINT id) { return id == ID_MODIFY_LINETHICKNESS_CUSTOM ? 0 : LONG(id - ID_MODIFY_LINETHICKNESS_1PIXEL + 1); }

void RunColour(CNyxXView& v, UINT id) {
  if (CNyxMarkupX* m = v.Markup()) m->SetColor(ColourOf(id));
}
// A current colour that matches no item leaves them all unchecked. The user-defined colour has no
// update in the table, so its -3 is never compared here.
void UpdateColour(CNyxXView& v, UINT id, CCmdUI* ui) {
  if (CNyxMarkupX* m = v.Markup()) ui->SetCheck(m->GetColor() == ColourOf(id) ? 1 : 0);
}

void RunLineStyle(CNyxXView& v, UINT id) {
  if (CNyxMarkupX* m = v.Markup()) m->SetLineStyle(LineStyleOf(id));
}
void UpdateLineStyle(CNyxXView& v, UINT id, CCmdUI* ui) {
  CNyxMarkupX* m = v.Markup();
  if (!m) return;
  if (id == ID_MODIFY_LINESTYLE_DASHDOT || id == ID_MODIFY_LINESTYLE_DASHDOTDOT) ui->Enable(TRUE);
  // The markup control decides itself whether it draws these.
  if (id == ID_MODIFY_LINESTYLE_CIRCLE || id == ID_MODIFY_LINESTYLE_TRIANGLE)
    m->SendMarkupMessage(3194, 0, reinterpret_cast<LONG_PTR>(ui));
  // Set after the markup control has had the ui, so the check mark for circle and triangle is
  // decided here as for the other styles.
  ui->SetCheck(m->GetLineStyle() == LineStyleOf(id) ? 1 : 0);
}

void RunThickness(CNyxXView& v, UINT id) {
  if (CNyxMarkupX* m = v.Markup()) m->SetLineThickness(ThicknessOf(id));
}
void UpdateThickness(CNyxXView& v, UINT id, CCmdUI* ui) {
  CNyxMarkupX* m = v.Markup();
  if (!m) return;
  LONG t = m->GetLineThickness();
  // Custom stands for whatever exceeds 5: a thickness of 3 checks the third pixel item, while 8
  // checks Custom.
  ui->SetCheck((id == ID_MODIFY_LINETHICKNESS_CUSTOM ? t > 5 : t == ThicknessOf(id)) ? 1 : 0);
}

void RunArrow(CNyxXView& v, UINT id) {
  // The style is the distance from the first id, 0 to 3 over the table's range, and UpdateArrow
  // compares by the same sum. Fill types work alike with 0 to 2.
  if (CNyxMarkupX* m = v.Markup()) m->SetArrowStyle(LONG(id - ID_MODIFY_ARROWSTYLE_NONE));
}
void UpdateArrow(CNyxXView& v, UINT id, CCmdUI* ui) {
  if (CNyxMarkupX* m = v.Markup()) ui->SetCheck(m->GetArrowStyle() == LONG(id - ID_MODIFY_ARROWSTYLE_NONE) ? 1 : 0);
}

void RunFill(CNyxXView& v, UINT id) {
  if (CNyxMarkupX* m = v.Markup()) m->SetFillType(LONG(id - ID_POPUP_FILETYPE_NOFILL));
}
void UpdateFill(CNyxXView& v, UINT id, CCmdUI* ui) {
  if (CNyxMarkupX* m = v.Markup()) ui->SetCheck(m->GetFillType() == LONG(id - ID_POPUP_FILETYPE_NOFILL) ? 1 : 0);
}

// ---- editing and markup files --------------------------------------------------------------------------

// A command that calls one member of the markup control in markup mode.
template <auto Member>
void Call(CNyxXView& v, UINT) {
  // The member is a template argument, so each instance is a plain function that fits Run and can
  // stand in the table. Whatever the member returns is dropped.
  if (CNyxMarkupX* m = v.Markup()) (m->*Member)();
}

// An update enabled by one query of the markup control, disabled outside
// markup mode.
template <auto Query>
void EnableBy(CNyxXView& v, UINT, CCmdUI* ui) {
  CNyxMarkupX* m = v.Markup();
  // The null test comes first, so outside markup mode the query is not called and the item is
  // disabled.
  ui->Enable(m && (m->*Query)());
}

void RunCut(CNyxXView& v, UINT) {
  CNyxMarkupX* m = v.Markup();
  if (!m) return;
  // The selection goes even when the clipboard refused it.
  m->CopySelection();
  // Must follow the copy, which needs the selection still in place.
  m->DeleteSelection();
}

void UpdateDelete(CNyxXView& v, UINT, CCmdUI* ui) {
  if (CNyxMarkupX* m = v.Markup(); m && m->GetSelectionCount() > 0) ui->Enable(TRUE);
}

// Does not ask for markup mode. Outside it the item can be enabled, and Call then does nothing.
void UpdateMeasure(CNyxXView& v, UINT, CCmdUI* ui) { ui->Enable(!v.IsEcad()); }

// New, consolidate and open are for a profile that allows more than one
// markup file.
void UpdateMarkupFiles(CNyxXView&, UINT, CCmdUI* ui) {
  // A missing key reads as 0 and allows several files. As OnMarkupCmdMsg asks this update before
  // running a command, the setting stops the commands themselves as well as greying their items.
  ui->Enable(GetPrivateProfileIntA("Markup Options", "ONLYONEREDLINEFILE", 0, SorvanoXApp().ProfileName()) == 0);
}

void RunOpenFile(CNyxXView& v, UINT) {
  // An opened file brings its markups to the tree panel.
  if (CNyxMarkupX* m = v.Markup(); m && m->OpenMarkupFile()) v.LinkTreeToMarkup(TRUE);
}

void RunMarkupMode(CNyxXView& v, UINT) { v.BeginMarkup(); }
void UpdateMarkupMode(CNyxXView& v, UINT, CCmdUI* ui) { v.OnUpdateMarkupMode(ui); }
// EndMarkup may refuse when the markup control does not consent to quit. Markup mode then simply
// goes on, and the refusal is not reported here.
void RunMarkupQuit(CNyxXView& v, UINT) { v.EndMarkup(); }

// ---- the markup tree -------------------------------------------------------------------------------------

void RunGoTo(CNyxXView& v, UINT) { v.GoToTreeMarkupEntity(); }
void UpdateGoTo(CNyxXView& v, UINT, CCmdUI* ui) {
  if (v.Markup()) ui->Enable(TRUE);
}

void RunEditEntity(CNyxXView& v, UINT) {
  // Zero means there is no tree panel or not exactly one selected row. It is read before the view
  // moves, so the entity edited is the one chosen at the time of the command.
  int entity = v.GetTreeMarkupEntity();
  if (!v.Markup() || entity == 0) return;
  v.GoToTreeMarkupEntity();
  // The control is asked for again instead of being kept across the move, which may apply a stored
  // view or change the page.
  if (CNyxMarkupX* m = v.Markup()) m->EditEntity(entity);
}
void UpdateEditEntity(CNyxXView& v, UINT, CCmdUI* ui) {
  CNyxMarkupX* m = v.Markup();
  if (!m) return;
  int entity = v.GetTreeMarkupEntity();
  // Stricter than RunEditEntity, which refuses just 0: a negative entity is disabled here and so
  // never reaches it.
  ui->Enable(entity > 0 && m->CanEditEntity(entity));
}

void RunShowHide(CNyxXView& v, UINT) {
  CNyxMarkupX* m = v.Markup();
  int markup = v.GetTreeMarkupIndex();
  // The index is -1 when there is no tree panel.
  if (!m || markup < 0) return;
  BOOL show = !m->IsMarkupVisible(markup);
  m->ShowMarkup(markup, show);
  // Sent after the change, with the new state and the index: showing hidden markup 2 calls
  // ShowMarkup(2, TRUE), then sends 3200 with 1 and 2.
  m->SendMarkupMessage(3200, show ? 1 : 0, markup);
}
void UpdateShowHide(CNyxXView& v, UINT, CCmdUI* ui) {
  // Goes by the markup control's own window being visible, not by the markup chosen in the tree.
  if (CNyxMarkupX* m = v.Markup(); m && m->GetSafeHwnd()) ui->Enable(::IsWindowVisible(m->GetSafeHwnd()));
}

void RunSetActive(CNyxXView& v, UINT) {
  // The tree's index can go in unchecked, since SwitchActiveMarkup returns early for a negative or
  // unchanged one. Otherwise it captures the view state under the old markup before making the new
  // one active.
  if (CNyxMarkupX* m = v.Markup()) v.SwitchActiveMarkup(int(m->GetActiveMarkup()), v.GetTreeMarkupIndex());
}
void UpdateSetActive(CNyxXView& v, UINT, CCmdUI* ui) {
  CNyxMarkupX* m = v.Markup();
  // The panel test matters: without a panel the tree index is -1, which would differ from a real
  // active index and enable the item.
  if (m && v.MarkupTreePanel()) ui->Enable(v.GetTreeMarkupIndex() != int(m->GetActiveMarkup()));
}

// Markup measurement: enabled as the markup control offers it, checked
// while a measurement sheet measures for markup.
void UpdateMarkupMeasure(CNyxXView& v, UINT, CCmdUI* ui) {
  // The row of this update has no run handler, so the state is set here while the command itself
  // is passed on.
  CNyxMarkupX* m = v.Markup();
  if (!m) {
    ui->Enable(FALSE);
    ui->SetCheck(0);
    return;
  }
  ui->Enable(m->IsToolAvailable(1031));
  if (!v.Is3D()) {
    C2DMeasurePropSheetDlg* sheet = v.Get2DMeasureSheet();
    // A sheet can exist without a window or be hidden, so each is tested before its markup mode
    // counts.
    ui->SetCheck(sheet && sheet->GetSafeHwnd() && sheet->IsWindowVisible() && sheet->GetMarkupEntityMode() == 1);
    return;
  }
  C3DMeasurePropSheetDlg* sheet = v.Get3DMeasureSheet();
  ui->SetCheck(sheet && sheet->GetSafeHwnd() && sheet->IsWindowVisible() && sheet->m_bMarkup ? 1 : 0);
}

// ---- the 3D markup context menu ----------------------------------------------------------------------

// With a selection: exactly one entity of the kinds; without: any entity of
// them in the markup.
bool EditEnabled(CNyxMarkupX& m, std::initializer_list<short> kinds) {
  // Two selected notes give false for kind 9, one gives true, and with none selected a single note
  // anywhere in the markup is enough.
  LONG selected = m.GetSelectionCount();
  if (selected != 0)
    return selected == 1 && std::any_of(kinds.begin(), kinds.end(), [&](short k) { return m.SelectedIsKind(k); });
  return std::any_of(kinds.begin(), kinds.end(), [&](short k) { return m.HasEntityOfKind(k); });
}

// Null both outside 3D and outside markup mode, so callers need one test for the two conditions.
CNyxMarkupX* Markup3D(CNyxXView& v) { return v.Is3D() ? v.Markup() : nullptr; }

template <auto Member>
void Call3D(CNyxXView& v, UINT) {
  if (CNyxMarkupX* m = Markup3D(v)) (m->*Member)();
}

void UpdateEdit3D(CNyxXView& v, UINT id, CCmdUI* ui) {
  CNyxMarkupX* m = Markup3D(v);
  if (!m) return;
  // Kinds 3 and 9 are those of the text and note tools in kTools. The last branch serves the
  // dimension command and repeats the four kinds that SelectionHasDimension asks about, so a new
  // dimension kind belongs in both places.
  if (id == ID_MARKUP_EDITTEXT) ui->Enable(EditEnabled(*m, {3}));
  else if (id == ID_MARKUP_EDITNOTE) ui->Enable(EditEnabled(*m, {9}));
  else ui->Enable(EditEnabled(*m, {1036, 1038, 1037, 12}));
}

void UpdateHideDimensions(CNyxXView& v, UINT, CCmdUI* ui) {
  if (!Markup3D(v)) return;
  // Checked as soon as one of the dimension kinds is hidden, even if others still show.
  ui->SetCheck(v.DimensionsHidden() ? 1 : 0);
  // Answered through HasEntityOfKind, so a dimension in the markup enables this without being
  // selected.
  ui->Enable(v.SelectionHasDimension());
}

void UpdateDeleteDimensions(CNyxXView& v, UINT, CCmdUI* ui) {
  if (Markup3D(v)) ui->Enable(v.SelectionHasDimension());
}

const std::vector<MarkupCommand>& Commands() {
  // Built on the first call and constant from then on, so one table serves every view. The
  // handlers get their view as an argument and keep no state of their own.
  static const std::vector<MarkupCommand> table = [] {
    std::vector<MarkupCommand> t;
    for (const Tool& tool : kTools) t.push_back({tool.id, tool.id, &RunTool, &UpdateTool});
    // Rows spanning several ids rely on the resource ids between their ends being consecutive and
    // belonging to the same handler.
    t.insert(t.end(), {
        {ID_MRK3D_NOTE, ID_MRK3D_TEXT, &Run3DTool, &Update3DTool},
        {ID_COLOR_0, ID_COLOR_0 + 12, &RunColour, &UpdateColour},
        {ID_COLOR_BYLAYER, ID_COLOR_BYLAYER, &RunColour, &UpdateColour},
        {ID_COLOR_HIDE, ID_COLOR_HIDE, &RunColour, &UpdateColour},
        {ID_COLOR_USERDEF, ID_COLOR_USERDEF, &RunColour, nullptr},
        {ID_MODIFY_LINESTYLE_SOLID, ID_MODIFY_LINESTYLE_DASHDOTDOT, &RunLineStyle, &UpdateLineStyle},
        {ID_MODIFY_LINESTYLE_CIRCLE, ID_MODIFY_LINESTYLE_TRIANGLE, &RunLineStyle, &UpdateLineStyle},
        {ID_MODIFY_LINETHICKNESS_1PIXEL, ID_MODIFY_LINETHICKNESS_CUSTOM, &RunThickness, &UpdateThickness},
        {ID_MODIFY_ARROWSTYLE_NONE, ID_MODIFY_ARROWSTYLE_NONE + 3, &RunArrow, &UpdateArrow},
        {ID_POPUP_FILETYPE_NOFILL, ID_POPUP_FILETYPE_NOFILL + 2, &RunFill, &UpdateFill},
        {ID_FILE_NEW, ID_FILE_NEW, &Call<&CNyxMarkupX::NewMarkup>, &UpdateMarkupFiles},
        {ID_FILE_SAVE_MARKUP, ID_FILE_SAVE_MARKUP, &Call<&CNyxMarkupX::SaveMarkup>, nullptr},
        {ID_FILE_CONSOLIDATE, ID_FILE_CONSOLIDATE, &Call<&CNyxMarkupX::Consolidate>, &UpdateMarkupFiles},
        {ID_MARKUP_OPENFILE, ID_MARKUP_OPENFILE, &RunOpenFile, &UpdateMarkupFiles},
        {IDM_MRK_PROPS, IDM_MRK_PROPS, &Call<&CNyxMarkupX::ShowProperties>, nullptr},
        {ID_MODIFY_LAYERS, ID_MODIFY_LAYERS, &Call<&CNyxMarkupX::ShowLayers>, nullptr},
        {ID_MODIFY_FONT, ID_MODIFY_FONT, &Call<&CNyxMarkupX::ShowFont>, nullptr},
        {ID_MODIFY_UNDO, ID_MODIFY_UNDO, &Call<&CNyxMarkupX::Undo>, &EnableBy<&CNyxMarkupX::CanUndo>},
        {ID_MODIFY_REDO, ID_MODIFY_REDO, &Call<&CNyxMarkupX::Redo>, &EnableBy<&CNyxMarkupX::CanRedo>},
        {ID_MODIFY_GROUP, ID_MODIFY_GROUP, &Call<&CNyxMarkupX::Group>, &EnableBy<&CNyxMarkupX::CanGroup>},
        {ID_MODIFY_UNGROUP, ID_MODIFY_UNGROUP, &Call<&CNyxMarkupX::Ungroup>, &EnableBy<&CNyxMarkupX::CanUngroup>},
        {ID_EDIT_CUT, ID_EDIT_CUT, &RunCut, nullptr},
        {ID_EDIT_COPY, ID_EDIT_COPY, &Call<&CNyxMarkupX::CopySelection>, nullptr},
        {ID_EDIT_PASTE, ID_EDIT_PASTE, &Call<&CNyxMarkupX::Paste>, nullptr},
        {ID_MODIFY_DELETE, ID_MODIFY_DELETE, &Call<&CNyxMarkupX::DeleteSelection>, &UpdateDelete},
        {ID_MODIFY_ENTITY_PROP, ID_MODIFY_ENTITY_PROP, &Call<&CNyxMarkupX::ShowEntityProperties>, nullptr},
        {ID_MARKUP_COMMAND40310, ID_MARKUP_COMMAND40310, &Call<&CNyxMarkupX::RunCommand40310>, nullptr},
        {ID_FILE_MEASURE_DISTANCE, ID_FILE_MEASURE_DISTANCE, &Call<&CNyxMarkupX::MeasureDistance>, &UpdateMeasure},
        {ID_FILE_MEASURE_CUMULDIST, ID_FILE_MEASURE_CUMULDIST, &Call<&CNyxMarkupX::MeasureCumulativeDistance>,
         &UpdateMeasure},
        {ID_MARKUP_EDITTEXT, ID_MARKUP_EDITTEXT, &Call3D<&CNyxMarkupX::EditText>, &UpdateEdit3D},
        {ID_MARKUP_EDITNOTE, ID_MARKUP_EDITNOTE, &Call3D<&CNyxMarkupX::EditNote>, &UpdateEdit3D},
        {ID_MARKUP_EDITDIMENSION, ID_MARKUP_EDITDIMENSION, &Call3D<&CNyxMarkupX::EditDimension>, &UpdateEdit3D},
        {ID_MARKUP_HIDEDIMENSIONS, ID_MARKUP_HIDEDIMENSIONS, &Call3D<&CNyxMarkupX::HideDimensions>,
         &UpdateHideDimensions},
        {ID_MARKUP_DELETEDIMENSIONS, ID_MARKUP_DELETEDIMENSIONS, &Call3D<&CNyxMarkupX::DeleteDimensions>,
         &UpdateDeleteDimensions},
        {IDM_MARKUPMODE, IDM_MARKUPMODE, &RunMarkupMode, &UpdateMarkupMode},
        {IDM_MARKUPQUIT, IDM_MARKUPQUIT, &RunMarkupQuit, nullptr},
        {MSX_POPUP_TREE_MODIFY_GOTO, MSX_POPUP_TREE_MODIFY_GOTO, &RunGoTo, &UpdateGoTo},
        {MSX_POPUP_TREE_MODIFY_EDIT, MSX_POPUP_TREE_MODIFY_EDIT, &RunEditEntity, &UpdateEditEntity},
        {IDM_MARKUP_SHOWHIDE, IDM_MARKUP_SHOWHIDE, &RunShowHide, &UpdateShowHide},
        {IDM_MARKUP_SETACTIVE, IDM_MARKUP_SETACTIVE, &RunSetActive, &UpdateSetActive},
        {ID_ENTITIES_MEASUREMENTS, ID_ENTITIES_MEASUREMENTS, nullptr, &UpdateMarkupMeasure},
    });
    return t;
  }();
  return table;
}

}  // namespace

// TRUE ends the routing of the message and FALSE lets the caller offer it elsewhere, so FALSE is
// returned for ids and codes that the table does not serve.
BOOL CNyxXView::OnMarkupCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) {
  const auto& table = Commands();
  auto row = std::find_if(table.begin(), table.end(), [id](const MarkupCommand& c) { return id >= c.first && id <= c.last; });
  if (row == table.end()) return FALSE;
  if (code == int(CN_UPDATE_COMMAND_UI)) {
    if (!row->update || !extra) return FALSE;
    row->update(*this, id, static_cast<CCmdUI*>(extra));
    return TRUE;
  }
  if (code != CN_COMMAND || !row->run) return FALSE;
  // With info set, MFC is asking whether a handler exists, as it does to grey items that have
  // none. The command must not run then, so this returns before any handler is called.
  if (info) {
    info->pTarget = this;
    info->pEntry = nullptr;
    return TRUE;
  }
  // A command its own update disables does nothing.
  if (row->update) {
    // Commands can come from a shortcut key or a posted message, where no menu item has been
    // greyed beforehand. The update is run against a stand-alone ui object that takes its verdict.
    CDummyCmdUI state;
    state.m_nID = id;
    row->update(*this, id, &state);
    // Still TRUE: a disabled command counts as handled, or it would be routed on and might run
    // somewhere else.
    if (!state.m_bResult) return TRUE;
  }
  row->run(*this, id);
  return TRUE;
}
