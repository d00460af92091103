// The markup view's entity tools: the enable and check rule of every tool
// command, starting and ending a creation tool of the markup control, the
// plug-in kinds' commands, notes on a selected entity, one sign-off per
// user, selection mode, the control's tool notifications, and the routing
// of the markup commands to their update and command handlers.
#include <DOLVControl.h>
#include <IPanDMS.h>
#include <MarkupAttachToDlg.h>
#include <MarkupView.h>
#include <NyxMarkupControl.h>
#include <uilang.h>

#include "MarkupEntityRead.h"

#include <cstring>
#include <map>
#include <unistd.h>

using namespace markup_detail;

namespace {

constexpr char kLeader3DPlugIn[] = "rir_qoswen.dll";

// Tool commands: id, entity code, fill to force (-1 keep), sub-kind (-1 any).
constexpr struct {
  // Ids 32007, 32010 and 32012 share entity code 7, so only the sub-kinds 7 and 8 tell the last
  // two apart when the check mark is set.
  UINT id;
  int code, fill, subKind;
} kToolCommands[] = {
    {32134, 2, 0, -1},     {32015, 11, 0, -1},    {40042, 4, -1, -1},    {32006, 6, -1, -1},
    {32011, 8, 0, -1},     {32007, 7, -1, -1},    {32010, 7, 1, 7},      {32012, 7, 2, 8},
    {32008, 5, -1, -1},    {32013, 1027, -1, -1}, {32009, 1028, -1, -1}, {32135, 1029, -1, -1},
    {32149, 1030, 0, -1},  {40029, 1034, 0, -1},  {32436, 1036, -1, -1},
};
// The link tools (32038 code 10 sub-kind 4, 41201 sub-kind 5) have handlers
// of their own in the message map.

constexpr int kMeasurementCodes[] = {1037, 1038, 1039, 1040, 1031, 1032, 1033};

}  // namespace

// ---- conditions -------------------------------------------------------------------------------------

BOOL CMarkupView::IsControlVisible() const {
  CMarkupControl* markup = GetMarkupControl();
  // IsWindowVisible also looks at the parent windows, so a control inside a hidden view counts as
  // not visible.
  return markup && markup->HasWindow() && ::IsWindowVisible(markup->GetHwnd());
}

BOOL CMarkupView::IsActiveMarkupLocked() const {
  CMarkupControl* markup = GetMarkupControl();
  // Without a control window the answer is FALSE, which does not mean that editing is possible.
  // Callers test the window separately.
  if (!markup || !markup->HasWindow()) return FALSE;
  int32_t locked = 0;
  markup->SendMsg(MRK_CTLM_GETPROPERTY, MRK_PROP_LOCKED, reinterpret_cast<LPARAM>(&locked));
  return locked != 0;
}

BOOL CMarkupView::Is3DMarkup() const {
  INyxViewDocument* doc = GetViewDocument();
  return Is3D() && doc && (doc->GetDocType() == 3 || doc->GetDocType() == 7);
}

BOOL CMarkupView::HasStampText() const {
  // The cast gives null both without a document and for one that lacks this interface; either way
  // there is no stamp text. Only the success of the query counts, the text itself is dropped.
  auto* dms = dynamic_cast<IPanDMS*>(GetViewDocument());
  CString text;
  return dms && dms->QueryInfo34(text);
}

// ---- tool commands ----------------------------------------------------------------------------------

void CMarkupView::UpdateEntityToolCommand(CCmdUI* ui, int code, int subKind) {
  CMarkupControl* markup = GetMarkupControl();
  if (!markup || !markup->HasWindow() || IsActiveMarkupLocked()) {
    ui->Enable(FALSE);
    ui->SetCheck(0);
    return;
  }
  ui->Enable(IsEntityCodeAvailable(code));
  int tool = (int)markup->SendMsg(MRK_CTLM_GETTOOLKIND, 0, 0);
  bool sub = subKind == -1 || subKind == m_nToolSubKind;
  int mapped = MapEntityCode(code);
  // The control reports 0 when no tool runs, so the test for a mapped kind above 0 keeps an
  // unknown code from appearing checked while nothing is active.
  ui->SetCheck(sub && mapped > 0 && tool == mapped ? 1 : 0);
}

// Runs a tool command as a switch: it starts the tool, or ends it if the same kind and sub-kind
// already run. A guard of 0 skips the enable check, for callers that have made it themselves. The
// result is 1 only when a tool was started.
int CMarkupView::OnEntityToolCommand(UINT guard, int code, int fill, int subKind) {
  if (guard && !IsMarkupCommandEnabled(guard)) return 0;
  CMarkupControl* markup = GetMarkupControl();
  if (!markup || !markup->HasWindow()) return 0;
  int mapped = MapEntityCode(code);
  int tool = (int)markup->SendMsg(MRK_CTLM_GETTOOLKIND, 0, 0);
  if (mapped > 0 && tool == mapped && (subKind == -1 || subKind == m_nToolSubKind)) {
    // A second click switches the tool off.
    EndMarkupTool();
    return 0;
  }
  if (markup->SendMsg(MRK_CTLM_GETMODE, 0, 0) == 8) EndMarkupTool();
  if (!StartEntityTool(code, fill, subKind)) return 0;
  // Set only after a successful start; while it is set, OnToolCancel ignores the control's cancel
  // notification.
  m_nUserStartedTool = 1;
  return 1;
}

// Starts a tool without forcing a fill type. The second argument here is the sub-kind, whereas in
// the longer form it is the fill.
int CMarkupView::StartEntityTool(int code, int subKind) { return StartEntityTool(code, -1, subKind); }

int CMarkupView::StartEntityTool(int code, int fill, int subKind) {
  CMarkupControl* markup = GetMarkupControl();
  int kind = MapEntityCode(code);
  if (!markup || !markup->HasWindow() || kind <= 0) return 0;
  int32_t style = 0;
  markup->SendMsg(MRK_CTLM_GETATTRIBUTE, MRK_ATTR_LINESTYLE, reinterpret_cast<LPARAM>(&style));
  // Line styles 6 and 7 are kept for codes 4, 5 and 7 only; any other tool puts the style back to
  // 0 before it starts.
  if ((style == 6 || style == 7) && code != 4 && code != 5 && code != 7)
    markup->SendMsg(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_LINESTYLE, 0);
  // The fill type is saved only on entering create mode. If the user's fill is 2 and a running
  // tool has forced 0, switching straight to another tool must not save that 0; the 2 stays for
  // EndMarkupTool to restore.
  if (markup->SendMsg(MRK_CTLM_GETMODE, 0, 0) != MRK_MODE_CREATE) {
    int32_t saved = 0;
    markup->SendMsg(MRK_CTLM_GETATTRIBUTE, MRK_ATTR_FILLTYPE, reinterpret_cast<LPARAM>(&saved));
    m_nSavedFillType = saved;
  }
  // Command 32010 passes fill 1 and gets 1, while a tool with -1 gets the saved type back, even
  // right after a tool that forced its own.
  markup->SendMsg(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_FILLTYPE, (LPARAM)(fill == -1 ? m_nSavedFillType : fill));
  // From here on 0 stands for no sub-kind. OnEntityHover and the check marks read this field, so
  // -1 must not be stored in it.
  m_nToolSubKind = subKind == -1 ? 0 : subKind;
  markup->SendMsg(MRK_CTLM_SETMODE, MRK_MODE_CREATE, 0);
  markup->SendMsg(MRK_CTLM_SETTOOLKIND, (WPARAM)kind, 0);
  if (!Is3DMarkup()) {
    int s = m_nToolSubKind;
    // These sub-kinds leave a running ECAD measurement alone; starting any other tool ends it.
    if (s != 10 && s != 11 && s != 15 && s != 16 && s != 17) EndEcadMeasurement(TRUE);
  } else {
    int s = m_nToolSubKind;
    if (s != 9 && s != 10 && s != 11 && s != 14) {
      // The measurement and 3D snap dialogs (7, 8 and 10) stay open.
      std::map<int, BOOL> closing{{1, TRUE}, {2, TRUE}, {3, TRUE}, {4, TRUE}, {5, TRUE},
                                  {6, TRUE}, {7, FALSE}, {8, FALSE}, {9, TRUE}, {10, FALSE}};
      CloseToolDialogs(&closing);
    }
    // The attach choices the entity being placed accepts.
    if (CMrkAttachToDlg* dlg = GetAttachToDialog(TRUE); dlg && dlg->GetSafeHwnd()) {
      // For these codes the control is asked for the kind's record, and the low six bits of its
      // flags say which attach choices the dialog offers. If the control does not know the kind,
      // the choices stay as they were.
      if (code > 24 && s != 9 && s != 10 && s != 11 && s != 14) {
        MRK_CtlEntityKind record{};
        if (markup->SendMsg(MRK_CTLM_GETENTITYKIND, (WPARAM)kind, reinterpret_cast<LPARAM>(&record)))
          dlg->SetAllowedModes(record.dwFlags & 63);
      } else if (code == MRK_KIND_TEXT || code == MRK_KIND_NOTE) {
        // Plain texts and notes accept all six choices, so every bit of the mask is set.
        dlg->SetAllowedModes(63);
      }
    }
  }
  return 1;
}

int CMarkupView::EndMarkupTool() {
  CMarkupControl* markup = GetMarkupControl();
  if (!markup || !markup->HasWindow()) return 0;
  // The saved fill type is meaningful only for a tool in create mode. In any other mode writing it
  // back could replace a fill chosen since, so the control is left alone.
  if (markup->SendMsg(MRK_CTLM_GETMODE, 0, 0) == MRK_MODE_CREATE) {
    markup->SendMsg(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_FILLTYPE, (LPARAM)m_nSavedFillType);
    markup->SendMsg(MRK_CTLM_SETMODE, MRK_MODE_IDLE, 0);
    markup->SendMsg(MRK_CTLM_SETTOOLKIND, 0, 0);
  }
  // The sub-kind and, for 3D markups, the attach mode are reset even when no tool was running. The
  // attach dialog is only hidden, so its window remains.
  m_nToolSubKind = 0;
  if (Is3DMarkup()) {
    if (m_pAttachTo && m_pAttachTo->GetSafeHwnd()) m_pAttachTo->ShowWindow(SW_HIDE);
    SetAttachMode(1);
  }
  return 1;
}

// ---- the text, note and 3D text tools ---------------------------------------------------------------

int CMarkupView::AttachToMode() const {
  // The choice shown in the dialog, stored only when the dialog goes.
  if (m_pAttachTo && m_pAttachTo->GetSafeHwnd()) return m_pAttachTo->GetMode();
  // With no dialog window the stored choice is used, or 1 if nothing has been stored.
  CWinApp* app = AfxGetApp();
  return app ? (int)app->GetProfileInt("3D Markup Options", "ATTACHTO", 1) : 1;
}

// Chooses the tool behind the text and note commands. Attach mode 1, or a markup that is not 3D,
// gives the plain text or note; any other mode gives code 1040 with the matching leader sub-kind.
// The update and the command handler both ask here, so check mark and action agree.
void CMarkupView::TextOrNoteTool(BOOL note, int& code, int& subKind) const {
  code = note ? MRK_KIND_NOTE : MRK_KIND_TEXT;
  subKind = -1;
  if (Is3DMarkup() && AttachToMode() != 1) {
    code = 1040;
    subKind = note ? MMK_LEADER_NOTE : MMK_LEADER_TEXT;
  }
}

BOOL CMarkupView::HasAttachChoices() const {
  // Only the window's existence counts, so a dialog hidden by EndMarkupTool still qualifies.
  return m_pAttachTo && m_pAttachTo->GetSafeHwnd();
}

void CMarkupView::OnUpdateTextTool(CCmdUI* ui, BOOL note) {
  // 3D markups place texts and notes only with the attach choices at hand.
  if (Is3DMarkup() && (!HasAttachChoices() || !IsInteractive(0))) {
    ui->Enable(FALSE);
    ui->SetCheck(0);
    return;
  }
  int code = 0, subKind = -1;
  TextOrNoteTool(note, code, subKind);
  UpdateEntityToolCommand(ui, code, subKind);
}

void CMarkupView::OnTextTool(BOOL note) {
  if (Is3DMarkup() && !HasAttachChoices()) return;
  int code = 0, subKind = -1;
  TextOrNoteTool(note, code, subKind);
  // The missing library is reported here because a tool that fails to start returns 0 without any
  // message.
  if (code == 1040 && !HasEntityPlugIn(kLeader3DPlugIn)) {
    ::MessageBeep((UINT)-1);
    CString text;
    text.Format(CTranslationUtils::sTranslate("IDS_MSG_UDEDLL_MISSING", "The library %s is missing."),
                kLeader3DPlugIn);
    AfxMessageBox(text, MB_ICONWARNING);
    return;
  }
  if (note && !Is3DMarkup()) {
    // A note on exactly one selected entity is attached to it.
    CMarkupControl* markup = GetMarkupControl();
    std::vector<int32_t> selected = markup ? markup->SelectedIds() : std::vector<int32_t>();
    if (selected.size() == 1) {
      int kind = 0;
      {
        // The inner block ends this read before the entity's members are looked up and a note is
        // added to it.
        EntityRead e(markup, selected[0]);
        kind = e.ok ? e.rec.nKind : 0;
      }
      // Texts, notes, links and entities that already have a note are not given another; they fall
      // through to the ordinary note tool.
      if (kind && kind != MRK_KIND_TEXT && kind != MRK_KIND_NOTE && kind != MRK_KIND_HYPERLINK &&
          Members(markup, selected[0], MRK_KIND_NOTE).empty()) {
        // The record is zeroed, so apart from the kind and the entity it belongs to everything is
        // left at 0. The note is added directly and no tool is started.
        MRK_CtlEntity attach{};
        attach.nKind = MRK_KIND_NOTE;
        attach.nAttachTo = selected[0];
        markup->AddEntity(&attach);
        return;
      }
    }
    OnEntityToolCommand(0, MRK_KIND_NOTE, 0, -1);
    return;
  }
  // A note forces fill type 0, while a text keeps the saved one.
  OnEntityToolCommand(0, code, note ? 0 : -1, subKind);
}

// ---- plug-in kinds ----------------------------------------------------------------------------------

const MarkupEntityKind* CMarkupView::ShownKindAt(int position, BOOL only3D) const {
  // The first shown kind at the position wins, and for the 3D menu it must also carry flag 0x2.
  // The pointer leads into m_entityKinds, so it should not be kept beyond a change of that list.
  for (const MarkupEntityKind& entry : m_entityKinds)
    if (entry.bShown && entry.nMenuPosition == position && (!only3D || (entry.dwFlags & 0x2))) return &entry;
  return nullptr;
}

void CMarkupView::OnUpdatePlugInCommand(CCmdUI* ui, int position, BOOL only3D) {
  CMarkupControl* markup = GetMarkupControl();
  bool on = markup && IsControlVisible() && (!only3D || Is3D()) && IsEntityCodeAvailable(1) &&
            !IsActiveMarkupLocked() && ShownKindAt(position, only3D);
  ui->Enable(on);
  int tool = markup && markup->HasWindow() ? (int)markup->SendMsg(MRK_CTLM_GETTOOLKIND, 0, 0) : 0;
  const MarkupEntityKind* entry = ShownKindAt(position, only3D);
  // The entry is looked up again after the enable rule, as a position may have no kind behind it;
  // such a command is disabled and unchecked.
  ui->SetCheck(on && entry && entry->nKind == tool ? 1 : 0);
}

// ---- sign-off ---------------------------------------------------------------------------------------

CString CMarkupView::AskUserName(LPCSTR property) {
  // The buffer works both ways: it carries the property's name to the main window, which may put
  // the value in its place. It is zeroed and one byte shorter is copied, so it stays terminated.
  char buffer[512] = {};
  std::strncpy(buffer, property, sizeof buffer - 1);
  CWnd* main = AfxGetMainWnd();
  if (main && main->GetSafeHwnd()) main->SendMessage(1807, 512, reinterpret_cast<LPARAM>(buffer));
  // A name still standing in the buffer means that nobody answered. For the two user properties
  // the system login is used instead; if that fails too, the property's name itself is returned.
  if (std::strcmp(buffer, "UserName") == 0 || std::strcmp(buffer, "UserOSName") == 0) {
    char login[256] = {};
    DWORD size = sizeof login;
    if (::GetUserNameA(login, &size)) return login;
  }
  return buffer;
}

// Returns the first entity of this kind in the active markup whose author is the current user, or
// 0. The author may have been recorded under either the user name or the system name, so both are
// compared.
int32_t CMarkupView::FindOwnSignOff(int kind) {
  CMarkupControl* markup = GetMarkupControl();
  if (!markup) return 0;
  CString user = AskUserName("UserName"), system = AskUserName("UserOSName");
  int active = markup->GetActiveMarkupIndex();
  for (int32_t id : EntitiesOf(markup, kind)) {
    EntityRead e(markup, id);
    if (!e.ok || e.rec.nMarkup != active) continue;
    if (user == e.rec.szAuthor || system == e.rec.szAuthor) return id;
  }
  return 0;
}

void CMarkupView::OnSignOff() {
  const MarkupEntityKind* entry = nullptr;
  for (const MarkupEntityKind& k : m_entityKinds)
    if (k.nViewCode == 1035) {
      entry = &k;
      break;
    }
  // No registered kind carries view code 1035, so there is nothing to start.
  if (!entry) return;
  // Flag 0x8 limits the kind to one per user. If the user already has one in the active markup it
  // is opened, and no second is placed.
  bool once = (entry->dwFlags & 0x8) != 0;
  if (once) {
    if (int32_t own = FindOwnSignOff(entry->nKind)) {
      OpenEntity(own);
      return;
    }
  }
  // OnEntityToolCommand has just marked the tool as started by the user. For a once-only kind the
  // mark is taken back, so that OnToolCancel can end the tool.
  if (OnEntityToolCommand(0, 1035, -1, -1) && once) m_nUserStartedTool = 0;
}

// ---- control notifications --------------------------------------------------------------------------

BOOL CMarkupView::IsMeasurementToolRunning() const {
  CMarkupControl* markup = GetMarkupControl();
  if (!markup || !markup->HasWindow()) return FALSE;
  int tool = (int)markup->SendMsg(MRK_CTLM_GETTOOLKIND, 0, 0);
  for (int code : kMeasurementCodes) {
    int kind = MapEntityCode(code);
    // A code that maps to no kind is passed over; otherwise its 0 would equal the 0 of an idle
    // control.
    if (kind > 0 && kind == tool) return TRUE;
  }
  return FALSE;
}

void CMarkupView::RestoreLeftButtonAction() {
  CDOLVControl* engine = GetViewControl();
  // Without a saved action there is nothing to put back, and the saved value must not be used.
  if (!engine || !m_bLeftButtonSaved) return;
  try {
    engine->SetLMBAction(m_wSavedLeftButton);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
  // Cleared even when the engine refused, so the saved action is tried once and not again at the
  // next tool end.
  m_bLeftButtonSaved = FALSE;
}

LRESULT CMarkupView::OnToolDone(WPARAM, LPARAM) {
  // This has to come before EndMarkupTool, which sets the tool kind to 0; afterwards a measurement
  // could no longer be recognised.
  if (IsMeasurementToolRunning()) RestoreLeftButtonAction();
  EndMarkupTool();
  return 0;
}

LRESULT CMarkupView::OnToolCancel(WPARAM w, LPARAM l) {
  // A tool the user started from a command survives the cancel, together with the selection.
  if (m_nUserStartedTool) return 0;
  OnToolDone(w, l);
  if (CMarkupControl* markup = GetMarkupControl()) markup->SendMsg(MRK_CTLM_CLEARSELECTION, 0, 0);
  return 0;
}

// ---- selection --------------------------------------------------------------------------------------

void CMarkupView::OnSelectionTool() {
  CMarkupControl* markup = GetMarkupControl();
  if (!markup || !markup->HasWindow()) return;
  if (markup->SendMsg(MRK_CTLM_GETMODE, 0, 0) == MRK_MODE_SELECT) {
    markup->SendMsg(MRK_CTLM_SETMODE, 0, 0);
    return;
  }
  markup->SendMsg(MRK_CTLM_SETMODE, MRK_MODE_IDLE, 0);
  markup->SendMsg(MRK_CTLM_SETTOOLKIND, 0, 0);
}

// Works as a switch: in select mode it returns the control to idle and shows the arrow at once,
// without waiting for the next mouse move. Otherwise the tool kind is cleared first, so select
// mode starts with no creation tool set.
void CMarkupView::OnModifySelect() {
  CMarkupControl* markup = GetMarkupControl();
  if (!markup || !markup->HasWindow()) return;
  if (markup->SendMsg(MRK_CTLM_GETMODE, 0, 0) == MRK_MODE_SELECT) {
    markup->SendMsg(MRK_CTLM_SETMODE, MRK_MODE_IDLE, 0);
    ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
    return;
  }
  markup->SendMsg(MRK_CTLM_SETTOOLKIND, 0, 0);
  markup->SendMsg(MRK_CTLM_SETMODE, MRK_MODE_SELECT, 0);
}

// ---- routing ----------------------------------------------------------------------------------------

BOOL CMarkupView::UpdateToolCommand(UINT id, CCmdUI* ui) {
  for (const auto& t : kToolCommands)
    if (t.id == id) {
      // Commands with these two codes are known but stay disabled. TRUE is still returned so that
      // no later handler enables them.
      if (t.code == 1029 || t.code == 1034) {
        ui->Enable(FALSE);
        ui->SetCheck(0);
        return TRUE;
      }
      UpdateEntityToolCommand(ui, t.code, t.id == 32007 ? -1 : t.subKind);
      // This must follow the general rule, which has just set the enable state; stamps
      // additionally need a text from the document.
      if (t.code == 1036 && !HasStampText()) ui->Enable(FALSE);
      return TRUE;
    }
  CMarkupControl* markup = GetMarkupControl();
  bool control = markup && markup->HasWindow();
  // Each plug-in range covers 25 menu positions, counted from 0: id 32185 asks for position 5
  // among all kinds, and 32240 for position 5 among the 3D kinds.
  if (id >= 32180 && id <= 32204) return OnUpdatePlugInCommand(ui, (int)id - 32180, FALSE), TRUE;
  if (id >= 32235 && id <= 32259) return OnUpdatePlugInCommand(ui, (int)id - 32235, TRUE), TRUE;
  switch (id) {
    case 32016:
      UpdateSymbolsCommand(ui);
      return TRUE;
    case 32017:
    case 32002:
    case 32014:
      // Only 32014 is the note command; the other two ids both stand for the text tool.
      OnUpdateTextTool(ui, id == 32014);
      return TRUE;
    case 41157:
      UpdateEntityToolCommand(ui, 1035, -1);
      return TRUE;
    case 32179:
      ui->Enable(FALSE);
      return TRUE;
    case 36512:
    case 36513: {
      bool on = control && !IsActiveMarkupLocked() && IsEntityCodeAvailable(2);
      ui->Enable(on);
      int tool = control ? (int)markup->SendMsg(MRK_CTLM_GETTOOLKIND, 0, 0) : 0;
      // This command stands for a group, so it is checked while any of these tools runs. The next
      // one does the same for its own group, leaving out sub-kind 8 of tool 7.
      if (id == 36512) ui->SetCheck(tool == 2 || tool == 6 || tool == 8 || tool == 11);
      else
        ui->SetCheck(tool == 5 || tool == 4 || (tool == 7 && m_nToolSubKind != 8) ||
                     (tool != 0 && tool == MapEntityCode(1028)));
      return TRUE;
    }
    case 61283:
      ui->Enable(control);
      ui->SetCheck(control && markup->SendMsg(MRK_CTLM_GETMODE, 0, 0) == MRK_MODE_SELECT);
      return TRUE;
    case 32128:
      ui->Enable(control && markup->GetEntityCount(0) > 0 && IsControlVisible() && IsCommandAllowed(id));
      ui->SetCheck(control && markup->SendMsg(MRK_CTLM_GETMODE, 0, 0) == MRK_MODE_SELECT);
      return TRUE;
  }
  return FALSE;
}

// Returns TRUE for every id it knows, even when the command is disabled or does nothing, so the
// caller stops looking. FALSE passes the id on to the next group of handlers.
BOOL CMarkupView::RunToolCommand(UINT id) {
  if (id == 32016) {
    OnEntitiesSymbol();
    return TRUE;
  }
  for (const auto& t : kToolCommands)
    if (t.id == id) {
      // The id itself serves as the guard here, so OnEntityToolCommand makes the enable check that
      // the other branches make for themselves.
      OnEntityToolCommand(id, t.code, t.fill, t.subKind);
      return TRUE;
    }
  if (id >= 32180 && id <= 32204) {
    if (!IsMarkupCommandEnabled(id)) return TRUE;
    if (const MarkupEntityKind* entry = ShownKindAt((int)id - 32180, FALSE))
      OnEntityToolCommand(0, entry->nKind, -1, -1);
    return TRUE;
  }
  if (id >= 32235 && id <= 32259) {
    if (!IsMarkupCommandEnabled(id)) return TRUE;
    if (const MarkupEntityKind* entry = ShownKindAt((int)id - 32235, TRUE))
      OnEntityToolCommand(0, entry->nKind, -1, -1);
    return TRUE;
  }
  switch (id) {
    case 32017:
    case 32002:
    case 32014:
      if (IsMarkupCommandEnabled(id)) OnTextTool(id == 32014);
      return TRUE;
    case 41157:
      if (IsMarkupCommandEnabled(id)) OnSignOff();
      return TRUE;
    case 61283:
      if (IsMarkupCommandEnabled(id)) OnSelectionTool();
      return TRUE;
    case 32128:
      if (IsMarkupCommandEnabled(id)) OnModifySelect();
      return TRUE;
    // These ids only have an update rule. They are taken as handled so that the command goes no
    // further.
    case 32179:
    case 36512:
    case 36513: return TRUE;
  }
  return FALSE;
}

BOOL CMarkupView::IsMarkupCommandEnabled(UINT id) {
  // The update rule runs against a test object, so no menu or button changes. An id without a rule
  // counts as disabled.
  CTestCmdUI ui;
  ui.m_nID = id;
  if (!UpdateMarkupCommand(id, &ui)) return FALSE;
  return ui.m_bEnabled;
}

BOOL CMarkupView::UpdateMarkupCommand(UINT id, CCmdUI* ui) {
  // The groups are asked in turn and the first that knows the id decides; the rest are not called.
  // OnCmdMsg runs commands in the same order.
  return UpdateToolCommand(id, ui) || UpdateFormatCommand(id, ui) || UpdateOtherCommand(id, ui) ||
         UpdateModeCommand(id, ui) || UpdateEditCommand(id, ui);
}

BOOL CMarkupView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (nCode == (int)CN_COMMAND && !pExtra && !pHandlerInfo && GetMarkupControl()) {
    BOOL handled = FALSE;
    // A wrapped command is settled here with its own result and reaches neither the markup
    // handlers nor the base class.
    if (RunWrappedMainCommand(nID, nCode, pExtra, pHandlerInfo, handled)) return handled;
  }
  // Without a markup control only the ids of IsMarkupOnlyCommand are answered here; all others go
  // straight to the view.
  if (GetMarkupControl() || IsMarkupOnlyCommand(nID)) {
    if (nCode == (int)CN_UPDATE_COMMAND_UI && pExtra && !pHandlerInfo) {
      if (UpdateMarkupCommand(nID, static_cast<CCmdUI*>(pExtra))) return TRUE;
    } else if (nCode == (int)CN_COMMAND && !pExtra) {
      CTestCmdUI probe;
      probe.m_nID = nID;
      // The probe only asks whether an update rule knows the id; its enabled state is not looked
      // at, as the run handlers check that.
      if (UpdateMarkupCommand(nID, &probe)) {
        // With handler information requested the caller only wants to know whether the command has
        // a handler, so nothing may be run.
        if (pHandlerInfo) return TRUE;
        if (RunToolCommand(nID) || RunFormatCommand(nID) || RunOtherCommand(nID) || RunModeCommand(nID) ||
            RunEditCommand(nID))
          return TRUE;
      }
    }
  }
  // Turning and mirroring the drawing turns and mirrors the markups with it
  // first; the view's own rule and command follow.
  if (nCode == (int)CN_COMMAND && !pExtra && !pHandlerInfo && HasVisibleMarkups()) {
    // The view's own rule is asked first: if the turn were disabled, the markups would turn while
    // the drawing stayed. The command then still goes to the base class, which turns the drawing.
    if ((nID == 32100 || nID == 32101) && IsCommandEnabled(&CNyxView::OnUpdateViewRotate, nID))
      RotateMarkups(nID == 32100, MRK_FRAME_DRAWING);
    else if ((nID == 32084 || nID == 32085) && IsCommandEnabled(&CNyxView::OnUpdateViewFlip, nID))
      FlipMarkups(nID == 32084, MRK_FRAME_DRAWING);
  }
  return CNyxView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMarkupView::IsMarkupOnlyCommand(UINT id) const {
  // Commands the main view does not have: without a control they are
  // answered here (disabled) too.
  for (const auto& t : kToolCommands)
    if (t.id == id) return TRUE;
  // The first range spans both plug-in menus and the ids lying between them.
  return (id >= 32180 && id <= 32259) || (id >= 32300 && id <= 32335) || (id >= 32136 && id <= 32146) ||
         (id >= 183 && id <= 186) || id == 32017 || id == 32002 || id == 32014 || id == 41157 || id == 61283 || id == 32048 || id == 40038;
}
