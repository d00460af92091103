// The markup view's remaining commands and messages: the measurement markup
// commands, the note list, saving all markups (also before pack-and-go and
// conversion), showing and hiding markups, closing the view with markups
// open, Escape, and the selection, tree, attach-mode, merge and added-entity
// notifications of the control.
#include <DOLVControl.h>
#include <MarkupEntityInfo.h>
#include <MarkupLinkDlgs.h>
#include <MarkupNoteListDlg.h>
#include <MarkupToolbarHooks.h>
#include <MarkupTree.h>
#include <MarkupView.h>
#include <MeasureSheet2D.h>
#include <MrkUserData.h>
#include <UserCoordSys.h>
#include <UserDataSets.h>
#include <ViewStateMngr.h>
#include <NyxMarkupControl.h>
#include <NyxViewHooks.h>
#include <PickKindSnaps3D.h>
#include <Snap3D.h>
#include <Tool3DDialogs.h>
#include <afxdlgs.h>
#include <uilang.h>
#include <winspool.h>

#include "MarkupEntityRead.h"

#include <cmath>
#include <memory>
#include <cstring>
#include <nyxtree.h>

using namespace markup_detail;

// ---- saving all -------------------------------------------------------------------------------------

BOOL CMarkupView::IsMarkupSaveNeeded(int index) {
  CNyxMarkupControl* markup = GetNyxMarkupControl();
  if (!markup || !markup->HasWindow() || index < 0 || index >= markup->GetFileCount()) return FALSE;
  // The property messages below name no markup, so the one asked about has to be made active
  // first. The keeper is built before that switch, while the previous markup is still the active
  // one.
  ActiveMarkupKeeper keep(markup);
  markup->SetActiveMarkup(index);
  CNyxMarkupFile* file = markup->GetMarkupAt(index);
  // A markup without a file path counts as unsaved whatever its locked and modified flags say,
  // because this returns before they are read.
  if (file->GetFullPath().IsEmpty()) return TRUE;
  int32_t locked = 0, modified = 0;
  markup->SendMsg(MRK_CTLM_GETPROPERTY, MRK_PROP_LOCKED, reinterpret_cast<LPARAM>(&locked));
  markup->SendMsg(MRK_CTLM_GETPROPERTY, MRK_PROP_MODIFIED, reinterpret_cast<LPARAM>(&modified));
  // Changes to the user data are tracked apart from the control's own modified flag. Without user
  // data sets only the control's flag counts.
  bool dataModified = m_pUserDataSets && m_pUserDataSets->IsMarkupModified(index);
  // The lock wins over both kinds of change: locked 1 with modified 1 gives FALSE, while locked 0,
  // modified 0 and changed user data give TRUE.
  return !locked && (modified || dataModified);
}

// Stops at the first markup that needs saving. Without a control the loop condition fails at once
// and the answer is FALSE.
BOOL CMarkupView::HasUnsavedMarkup() {
  CNyxMarkupControl* markup = GetNyxMarkupControl();
  for (int i = 0; markup && i < markup->GetFileCount(); ++i)
    if (IsMarkupSaveNeeded(i)) return TRUE;
  return FALSE;
}

// Works on a list of file pointers taken before the first save and looks up the index of each one
// again when its turn comes. An index that shifts while saving therefore does not lead to the
// wrong markup.
void CMarkupView::SaveAllMarkups() {
  CNyxMarkupControl* markup = GetNyxMarkupControl();
  if (!markup || !markup->HasWindow()) return;
  // Kept as a pointer, not as an index, so the markup can still be found at the end if the list
  // has changed by then.
  CNyxMarkupFile* remembered = markup->GetActiveMarkup();
  std::vector<CNyxMarkupFile*> files;
  for (int i = 0; i < markup->GetFileCount(); ++i) files.push_back(markup->GetMarkupAt(i));
  for (CNyxMarkupFile* file : files) {
    int index = markup->IndexOf(file);
    // A file that has left the control since the list was taken is skipped.
    if (index < 0) continue;
    // SaveMarkupAs and SaveMarkup are not told which markup is meant, so it has to be the active
    // one.
    markup->SetActiveMarkup(index);
    // A markup without a path goes through the save-as route, ahead of the CanSaveMarkup, lock and
    // change tests that apply to the others.
    if (file->GetFullPath().IsEmpty()) {
      SaveMarkupAs(TRUE);
      continue;
    }
    if (!CanSaveMarkup(file)) continue;
    int32_t locked = 0, modified = 0;
    markup->SendMsg(MRK_CTLM_GETPROPERTY, MRK_PROP_LOCKED, reinterpret_cast<LPARAM>(&locked));
    markup->SendMsg(MRK_CTLM_GETPROPERTY, MRK_PROP_MODIFIED, reinterpret_cast<LPARAM>(&modified));
    bool dataModified = m_pUserDataSets && m_pUserDataSets->IsMarkupModified(index);
    // The same test as in IsMarkupSaveNeeded, repeated here with the markup already active, so
    // unchanged or locked files are not written.
    if (!locked && (modified || dataModified)) SaveMarkup(nullptr, TRUE);
  }
  // If the markup that was active at the start is gone, the last one visited stays active.
  int back = markup->IndexOf(remembered);
  if (back >= 0) markup->SetActiveMarkup(back);
}

// Answers IDYES without asking when nothing needs saving. After a question the user's own answer
// comes back, so a caller has to stop only on IDCANCEL; IDNO means go on without saving.
int CMarkupView::PromptSaveAllMarkups() {
  if (!HasUnsavedMarkup()) return IDYES;
  CString text = CTranslationUtils::sTranslate("IDS_MRKSAVEALL", "Do you want to save all markup files ?");
  int answer = ::MessageBoxA(GetSafeHwnd(), text, "Markup", MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == IDYES) SaveAllMarkups();
  return answer;
}

// ---- visibility -------------------------------------------------------------------------------------

void CMarkupView::SetMarkupVisible(int index, BOOL visible) {
  CMarkupControl* markup = GetMarkupControl();
  if (!markup || !markup->HasWindow() || index < 0 || index >= markup->GetMarkupCount()) return;
  ActiveMarkupKeeper keep(markup);
  markup->SetActiveMarkup(index);
  // The property belongs to the active markup, hence the switch above. Any nonzero value of
  // visible is sent as 1.
  markup->SendMsg(MRK_CTLM_SETPROPERTY, MRK_PROP_VISIBLE, visible ? 1 : 0);
  // The markup's rows in the markup tab go inactive with it, and back.
  if (CMrkTree* rows = GetMarkupTree()) rows->UpdateMarkupRows(index, visible, TRUE);
}

void CMarkupView::SetAllMarkupsVisible(BOOL visible) {
  CMarkupControl* markup = GetMarkupControl();
  for (int i = 0; markup && i < markup->GetMarkupCount(); ++i) SetMarkupVisible(i, visible);
}

// ---- the note list ----------------------------------------------------------------------------------

void CMarkupView::CollectNoteRows(std::vector<CNoteEntryInfo*>& rows) {
  // Appends one row for each note found, in the order of the markups. The rows are allocated with
  // new and belong to the caller; OnListNotes deletes them once the dialog and any printing are
  // done.
  CNyxMarkupControl* markup = GetNyxMarkupControl();
  if (!markup || !markup->HasWindow()) return;
  ActiveMarkupKeeper keep(markup);
  for (int i = 0; i < markup->GetMarkupCount(); ++i) {
    markup->SetActiveMarkup(i);
    // Each markup is handled in two passes: the ids of its notes are gathered first, then each is
    // read in full for its row.
    std::vector<int32_t> kept;
    for (int32_t id : EntitiesOf(markup)) {
      bool note = false;
      {
        // The inner block ends this read before FirstMember looks into the same entity.
        EntityRead e(markup, id);
        note = e.ok && (e.rec.nKind == MRK_KIND_NOTE || Get3DLeaderState(e.rec) == 1);
      }
      // An entity that is a note itself, or has leader state 1, is kept under its own id. Any
      // other is represented by its first note member, so a group with a note inside gives one row
      // carrying the member's id. An id of 0 means there is no such member.
      if (note) kept.push_back(id);
      else if (int32_t member = FirstMember(markup, id, MRK_KIND_NOTE)) kept.push_back(member);
    }
    if (kept.empty()) continue;
    // Called with a count of 0 the message tells how many layers there are; the second call fills
    // the array. A negative answer is raised to 0, as it would otherwise turn into a huge vector
    // size.
    int count = (int)markup->SendMsg(MRK_CTLM_GETLAYER, 0, 0);
    std::vector<MRK_CtlLayer> layers((size_t)std::max(count, 0));
    if (count > 0) markup->GetLayers((WPARAM)count, layers.data());
    for (int32_t id : kept) {
      EntityRead e(markup, id);
      if (!e.ok) continue;
      auto* row = new CNoteEntryInfo;
      row->m_nEntityId = id;
      // The entity holds only a layer number, so the name and shown state are looked up in the
      // list. With no match the row keeps the values it was constructed with.
      for (const MRK_CtlLayer& layer : layers)
        if (layer.nNumber == e.rec.nLayer) {
          row->m_bLayerShown = layer.bShown;
          row->m_strLayer = CString(std::string(layer.szName, strnlen(layer.szName, sizeof layer.szName)).c_str());
        }
      row->m_strMarkup = GetMarkupName(i).c_str();
      row->m_strText2 = FormatEntityTime(e.rec.tModified);
      // The author is a fixed array that need not end in a zero, so strnlen bounds the read to its
      // size, as for the layer name above.
      row->m_strText3 = CString(std::string(e.rec.szAuthor, strnlen(e.rec.szAuthor, sizeof e.rec.szAuthor)).c_str());
      if (e.rec.nKind == MRK_KIND_NOTE) {
        if (e.rec.note.pszRtf && e.rec.note.nRtfLength > 0) {
          // One byte more than the RTF, for the closing zero: 200 bytes of RTF get a buffer of
          // 201. The vector starts zeroed, so the text is an empty string if nothing is written to
          // it.
          std::vector<char> plain((size_t)e.rec.note.nRtfLength + 1);
          MrkParseRTF(e.rec.note.pszRtf, e.rec.note.nRtfLength, plain.data(), (int)plain.size());
          row->m_strText = plain.data();
        }
        row->SetPosition(e.rec.textPos);
      } else if (const char* d = e.Data(1096)) {
        row->m_strText = e.rec.pszLabel ? e.rec.pszLabel : "";
        // The anchor is read from the entity's data block as three doubles at byte offsets 8, 16
        // and 24.
        tagPAN_Point anchor{Get<double>(d, 8), Get<double>(d, 16), Get<double>(d, 24)};
        // The point is converted in place twice, to client and back to markup coordinates, with 1
        // for the first message and 0 for the second. The result need not equal the stored anchor.
        markup->SendMsg(MRK_CTLM_MARKUPTOCLIENT, 1, reinterpret_cast<LPARAM>(&anchor));
        markup->SendMsg(MRK_CTLM_CLIENTTOMARKUP, 0, reinterpret_cast<LPARAM>(&anchor));
        row->SetPosition(anchor);
      }
      rows.push_back(row);
    }
  }
}

int CMarkupView::RunNoteList(std::vector<CNoteEntryInfo*>& rows) {
  CNoteListDlg dlg(rows, this);
  return (int)dlg.DoModal();
}

// Owns the rows for the whole command: the dialog and PrintNoteRows work on the same pointers and
// read the selection marks from them, so the rows are deleted only after both.
void CMarkupView::OnListNotes() {
  std::vector<CNoteEntryInfo*> rows;
  CollectNoteRows(rows);
  int result = RunNoteList(rows);
  CDOLVControl* engine = GetViewControl();
  // The result 506 moves the view to a note, 501 prints the selected ones; after any other result
  // the rows are just deleted.
  if (result == 506 && engine) {
    for (CNoteEntryInfo* row : rows) {
      if (!row->m_bSelected) continue;
      // Two client points 16 pixels apart, converted to world units, measure a 16 by 16 pixel
      // square at the present zoom. Half of that is laid on each side of the note: if 16 pixels
      // span 4 units, hw is 2, and a note at x = 10 gets a view from 8 to 12. The absolute value
      // keeps the size positive where an axis runs the other way.
      tagPAN_Point a{0, 0, 0}, b{16, 16, 0};
      try {
        engine->ClientToWorld(a);
        engine->ClientToWorld(b);
        double hw = std::fabs(b.x - a.x) / 2, hh = std::fabs(b.y - a.y) / 2;
        const tagPAN_Point at = row->GetPosition();
        const double x = at.x, y = at.y;
        engine->SetViewExtents(tagPAN_Rect{{x - hw, y - hh, 0}, {x + hw, y + hh, 0}});
      } catch (CDOLVException* e) {
        LogDOLVError(e);
      }
      // Only the first selected row is shown, even when several are selected or the conversion
      // failed.
      break;
    }
  }
  if (result == 501) PrintNoteRows(rows);
  for (CNoteEntryInfo* row : rows) delete row;
}

// Returns the control's answer to the print message, or 0 when the options are cancelled, no row
// is selected or no printer context can be had.
int CMarkupView::PrintNoteRows(const std::vector<CNoteEntryInfo*>& rows) {
  CMarkupControl* markup = GetMarkupControl();
  if (!markup || !markup->HasWindow()) return 0;
  // This dialog is not run here. It is handed to the options dialog, and its m_pd carries the
  // printer choice and the device context from there to the print request.
  CPrintDialog dialog(FALSE, 0x14000C, this);
  CWinApp* app = AfxGetApp();
  CNotePrintOptions options(app && app->m_pszProfileName ? app->m_pszProfileName : "nyxwin.ini", &dialog, this);
  int printed = 0;
  if (options.DoModal() == IDOK) {
    std::vector<int32_t> ids;
    for (const CNoteEntryInfo* row : rows)
      if (row->m_bSelected) ids.push_back(row->m_nEntityId);
    // The printer chosen in the options, else the current one.
    if (!dialog.m_pd.hDC) {
      CString device;
      if (app && app->m_hDevNames)
        if (auto* names = static_cast<const BYTE*>(::GlobalLock(app->m_hDevNames))) {
          // The second word of a DEVNAMES block is the offset of the device name from the start of
          // the block: with 40 there, the name begins at byte 40. It is copied into the string
          // before the block is unlocked.
          device = reinterpret_cast<const char*>(names + reinterpret_cast<const WORD*>(names)[1]);
          ::GlobalUnlock(app->m_hDevNames);
        }
      // The system's default printer is the last resort. If that call fails too, the name stays
      // empty, no context is created and nothing is printed.
      if (device.IsEmpty()) {
        char name[CCHDEVICENAME + 64] = {};
        DWORD size = sizeof name;
        if (::GetDefaultPrinterA(name, &size)) device = name;
      }
      if (!device.IsEmpty()) dialog.m_pd.hDC = ::CreateDCA(nullptr, device, nullptr, nullptr);
    }
    if (!ids.empty() && dialog.m_pd.hDC) {
      MRK_CtlNotePrint print{};
      // The request only points at the ids and at the dialog's data, so both have to stay alive
      // until the message returns.
      print.nNotes = (int32_t)ids.size();
      print.pIds = ids.data();
      // The option is the opposite of the field: one note per page means not continuous.
      print.bContinuous = options.m_bOnePerPage ? 0 : 1;
      // The two sides number the units differently: 1 in the options becomes 2 in the request, and
      // any other value becomes 1.
      print.nUnits = options.m_nUnits == 1 ? 2 : 1;
      print.dLeft = options.m_dMargin[0];
      print.dTop = options.m_dMargin[1];
      print.dRight = options.m_dMargin[2];
      print.dBottom = options.m_dMargin[3];
      print.font = options.m_font;
      print.pExtra = &dialog.m_pd;
      printed = (int)markup->SendMsg(MRK_CTLM_PRINTNOTES, 0, reinterpret_cast<LPARAM>(&print));
    }
  }
  // The print dialog's handles go in every case.
  if (dialog.m_pd.hDevMode && (!app || dialog.m_pd.hDevMode != app->m_hDevMode)) ::GlobalFree(dialog.m_pd.hDevMode);
  // Handles equal to the application's belong to it and are still needed there, so only others are
  // freed.
  if (dialog.m_pd.hDevNames && (!app || dialog.m_pd.hDevNames != app->m_hDevNames)) ::GlobalFree(dialog.m_pd.hDevNames);
  // The context is deleted whether it came from the options or was created above.
  if (dialog.m_pd.hDC) ::DeleteDC(dialog.m_pd.hDC);
  // Cleared so that the dialog object does not keep handles that have just been freed.
  dialog.m_pd = PRINTDLG{};
  return printed;
}

// ---- measurement commands ---------------------------------------------------------------------------

void CMarkupView::OnMeasurementCommand(int page2D, int page3D) {
  // The same command has one page number in the 2D sheet and another in the 3D sheet; a negative
  // number means it has no page for that kind of view. Called with (-1, 4), it opens page 4 in 3D
  // and does nothing in 2D.
  if (Is3D()) {
    if (page3D >= 0) Open3DMeasureSheet(page3D, TRUE);
    return;
  }
  if (page2D < 0) return;
  // A running markup tool is ended before the measurement starts, so the two are not active
  // together.
  if (IsCreatingEntity()) EndMarkupTool();
  HideToolPalettes();
  // UpdateOtherCommand reads this mode to tell whether the visible 2D sheet counts as open for
  // markups.
  m_nMarkupEntityMode = 1;
  StartEcadMeasure(page2D);
}

// ---- notifications ----------------------------------------------------------------------------------

void CMarkupView::ShowSelectionFont(int32_t treeId) {
  CMarkupControl* markup = GetMarkupControl();
  if (!markup || !markup->HasWindow()) return;
  bool doubleByte = ::GetSystemMetrics(SM_DBCSENABLED) != 0;
  std::vector<int32_t> ids = markup->SelectedIds();
  // With nothing selected the combos show the font held by the control as its current attribute,
  // and the tree rows are left alone.
  if (ids.empty()) {
    MRK_CtlFont font{};
    markup->SendMsg(MRK_CTLM_GETATTRIBUTE, MRK_ATTR_FONT, reinterpret_cast<LPARAM>(&font));
    // A font without a face name would leave the combo empty, so a default face is filled in,
    // chosen by whether the system is a double-byte one.
    if (!font.lf.lfFaceName[0]) CNyxMarkupControl::ApplyDefaultFace(font, doubleByte);
    m_shownFont = font;
    m_bShownFontMixed = FALSE;
    NyxGetMarkupToolbarHooks()->SetFontCombos(m_shownFont.lf, FALSE);
    return;
  }
  if (GetViewTreePanel()) SelectEntityRows(treeId);
  MRK_CtlFont first{};
  bool mixed = false;
  for (size_t i = 0; i < ids.size(); ++i) {
    MRK_CtlFont font{};
    {
      EntityRead e(markup, ids[i]);
      // If one entity cannot be read, the whole update is dropped and the font shown before stays.
      if (!e.ok) return;
      font = e.rec.font;
      // For an entity with a text member, the font of that text replaces the entity's own.
      if (int32_t text = FirstMember(markup, ids[i], MRK_KIND_TEXT)) {
        EntityRead t(markup, text);
        if (t.ok) font = t.rec.font;
      }
    }
    if (!font.lf.lfFaceName[0]) CNyxMarkupControl::ApplyDefaultFace(font, doubleByte);
    // Only face names are compared: Arial 10 with Arial 14 is not mixed, Arial with Courier New
    // is.
    if (i == 0) first = font;
    else if (std::strncmp(first.lf.lfFaceName, font.lf.lfFaceName, LF_FACESIZE) != 0) mixed = true;
  }
  // The combos get the first entity's font even for a mixed selection; the flag passed along tells
  // them it does not hold for all.
  m_shownFont = first;
  m_bShownFontMixed = mixed;
  NyxGetMarkupToolbarHooks()->SetFontCombos(m_shownFont.lf, m_bShownFontMixed);
}

LRESULT CMarkupView::OnSelChangedNotify(WPARAM, LPARAM l) {
  if (!GetMarkupControl()) return 0;
  // The clearing has to come before ShowSelectionFont, which selects the rows of the chosen
  // entities again; the other way round it would wipe them.
  if (INyxTree* tree = GetViewTreePanel())
    if (m_nTreeSelectionEcho) tree->ClearSel(TREE_MARKUPS);
  ShowSelectionFont((int32_t)l);
  return 0;
}

CSnap* CMarkupView::MakeAttachSnap(int mode) { return NewPickKindSnap(mode, GetViewControl(), GetSafeHwnd()); }

// The array behind l serves both ways: it brings a client position in its first two numbers and
// takes the picked point in all three. It is written only when the answer is 1; on 0 it is as the
// caller left it.
LRESULT CMarkupView::OnSnap3DNotify(WPARAM w, LPARAM l) {
  auto* xyz = reinterpret_cast<double*>(l);
  INyxViewDocument* doc = GetViewDocument();
  CDOLVControl* engine = GetViewControl();
  if (!xyz || !GetMarkupControl() || !doc || doc->GetDocType() != 7 || !Is3DMarkup() || !engine) return 0;
  if (!(m_fileInfo.dwHints & 0x400)) return 0;
  tagPAN_Point p{};
  // Client positions are whole pixels, so the doubles are rounded to the nearest: 12.6 becomes 13.
  if (!SnapPickKinds(int(w), engine, GetSafeHwnd(), (int)std::lround(xyz[0]), (int)std::lround(xyz[1]), &p)) return 0;
  xyz[0] = p.x;
  xyz[1] = p.y;
  xyz[2] = p.z;
  return 1;
}

// The control already holds the new mode when this arrives, while l carries the one before it.
// Equal values mean nothing has to change.
LRESULT CMarkupView::OnAttachModeNotify(WPARAM, LPARAM l) {
  CMarkupControl* markup = GetMarkupControl();
  if (!markup) return 1;
  int32_t mode = 0;
  markup->SendMsg(MRK_CTLM_GETATTRIBUTE, MRK_ATTR_ATTACHMODE, reinterpret_cast<LPARAM>(&mode));
  if ((int)l == mode) return 1;
  // Maps an attach mode to the features to show or hide: 2 uses value 64, 4 and 8 share 32, and 16
  // uses 32 with 30 as its last argument. Other modes have none.
  auto features = [&](int attach, BOOL show) {
    if (attach == 2) ShowAttachFeatures(64, show, 0);
    else if (attach == 4 || attach == 8) ShowAttachFeatures(32, show, 0);
    else if (attach == 16) ShowAttachFeatures(32, show, 30);
  };
  // The old snap and its features go first, so nothing of the previous mode is left when the new
  // one starts. The new snap and features come only while an entity is being created.
  if (GetActiveSnap()) EndSnap(FALSE);
  features((int)l, FALSE);
  if (IsCreatingEntity()) {
    if (CSnap* snap = MakeAttachSnap(mode)) StartSnap(snap);
    features(mode, TRUE);
  }
  return 1;
}

// Edits the merged entity's record in the caller's block: first the ids it refers to, then its
// label. Returns 0 without touching it when the block, the control or one of the two managers is
// missing.
LRESULT CMarkupView::OnEntityMergedNotify(WPARAM, LPARAM l) {
  CNyxMarkupControl* markup = GetNyxMarkupControl();
  auto* block = reinterpret_cast<MRK_CtlMerged*>(l);
  if (!block || !markup || !markup->HasWindow()) return 0;
  CViewStateMngr* states = GetViewStateMngr();
  CUserCoordSysMngr* systems = GetUserCoordSysMngr();
  if (!states || !systems) return 0;
  MRK_CtlEntity& rec = block->entity;
  // The copied entity's saved view and coordinate system get the ids they
  // were given when the source markup's sets merged into the target's.
  if (m_pUserDataSets && rec.pUserData && rec.nUserData > 0) {
    // Pulls the id stored for one set out of the entity's user data. The reference starts at -1,
    // which stays when the data holds no record for that set.
    auto stored = [&](IPanUserPersistDataSet* set) {
      CUserDataReference reference(set->GetVersionTag(), set->GetSetName(), -1);
      UserDataSetList list;
      list.Register(&reference);
      ReadUserDataRecords(list, rec.pUserData, rec.nUserData);
      return reference.GetID();
    };
    int state = stored(states), system = stored(systems);
    // Only an id that was found is translated, as -1 stands for none. If id 3 of the source became
    // 8 in the target, the entity must refer to 8 from here on.
    state = state == -1 ? -1 : m_pUserDataSets->RemapViewStateId(block->nSourceMarkup, state);
    system = system == -1 ? -1 : m_pUserDataSets->RemapCoordSysId(block->nSourceMarkup, system);
    std::vector<std::pair<IPanUserPersistDataSet*, int>> refs;
    if (state != -1) refs.emplace_back(states, state);
    if (system != -1) refs.emplace_back(systems, system);
    // With neither reference left the user data is released, and the length is zeroed with it so
    // the record does not claim bytes that are gone.
    if (refs.empty()) {
      FreeEntityUserData(&rec.pUserData, rec.nUserData);
      rec.nUserData = 0;
    } else {
      WriteEntityReferences(rec, refs);
    }
  }
  CNyxMarkupFile* source = markup->GetMarkupAtChecked(block->nSourceMarkup);
  std::string suffix = source ? "_" + std::string((LPCSTR)source->GetFileName()) : std::string();
  // The old label is copied into a string before it is freed, and the new one comes from MrkStrDup
  // to match MrkFree. With the suffix "_plan", "Note 1" becomes "Note 1_plan"; without a source
  // markup the text stays the same.
  auto relabel = [&](MRK_CtlEntity& rec) {
    std::string label = std::string(rec.pszLabel ? rec.pszLabel : "") + suffix;
    MrkFree(rec.pszLabel);
    rec.pszLabel = MrkStrDup(label.c_str());
  };
  if (rec.nKind == MRK_KIND_NOTE || Get3DLeaderState(rec) == 1) {
    relabel(rec);
  } else if (int32_t note = FirstMember(markup, rec.nId, MRK_KIND_NOTE)) {
    // The member note is an entity of its own and is read separately, so its record is flagged as
    // changed, while rec is edited straight in the block.
    EntityRead n(markup, note);
    if (n.ok) {
      relabel(n.rec);
      n.changed = true;
    }
  }
  return 1;
}

// ---- window messages --------------------------------------------------------------------------------

void CMarkupView::OnClose() {
  // Changed markups are offered for saving before the view goes; a cancel
  // keeps the view open.
  if (GetMarkupControl() && !EndMarkupMode(TRUE)) return;
  CNyxView::OnClose();
}

// Passes FALSE where OnClose passes TRUE, and ignores the answer: a window being destroyed can no
// longer be kept open.
void CMarkupView::OnDestroy() {
  // Markup mode ends while the markup window still answers, so the drawing
  // defaults it holds reach the profile.
  if (GetMarkupControl()) EndMarkupMode(FALSE);
  CNyxView::OnDestroy();
}

void CMarkupView::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (key == VK_ESCAPE) {
    HideToolPalettes();
    Destroy3DMeasureSheet(TRUE, FALSE);
    EndEcadMeasurement(TRUE);
    // The key is passed on to the markup window with its lParam rebuilt as WM_KEYDOWN lays it out,
    // the flags in the high word and the repeat count in the low one: flags 1 and repeat 1 give
    // 0x10001.
    if (CMarkupControl* markup = GetMarkupControl())
      if (markup->HasWindow())
        ::SendMessageA(markup->GetHwnd(), WM_KEYDOWN, VK_ESCAPE, (LPARAM)((flags << 16) | repeat));
  }
  CNyxView::OnKeyDown(key, repeat, flags);
}

// ---- routing ----------------------------------------------------------------------------------------

BOOL CMarkupView::RunWrappedMainCommand(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info, BOOL& handled) {
  // The return value tells whether the command was dealt with here, while handled carries the main
  // view's own result. On FALSE, handled is not set.
  switch (id) {
    case 41282:  // pack and go
    case 41283:  // send a package
    case 32022: {  // conversion
      // A command the main view disables asks nothing.
      CTestCmdUI probe;
      probe.m_nID = id;
      if (CNyxView::OnCmdMsg(id, (int)CN_UPDATE_COMMAND_UI, &probe, nullptr) && !probe.m_bEnabled) return FALSE;
      // A cancelled question counts as handled, so the command ends there. Yes and no both go on
      // to the main view.
      handled = PromptSaveAllMarkups() == IDCANCEL ? TRUE : CNyxView::OnCmdMsg(id, code, extra, info);
      return TRUE;
    }
    case ID_FILE_PRINT_PREVIEW:
      handled = CNyxView::OnCmdMsg(id, code, extra, info);
      // The main view's command runs first; the markup window is then fitted to the view as that
      // command left it.
      PositionMarkupWindow();
      SyncMarkupViewRect();
      return TRUE;
    case 41033: {  // the 3D options
      if (!Is3DMarkup()) return FALSE;
      CWinApp* app = AfxGetApp();
      auto faceted = [&] { return app ? (int)app->GetProfileInt("Options", "LOADFACETEDDATA", 1) : 1; };
      // The setting is read before and after the options command, and the running markup tool is
      // ended only if the value differs. A missing entry reads as 1.
      int before = faceted();
      handled = CNyxView::OnCmdMsg(id, code, extra, info);
      if (faceted() != before) EndMarkupTool();
      return TRUE;
    }
  }
  return FALSE;
}

// Returns TRUE when the state of the command has been set here and FALSE when it is left to the
// caller. Pages and ids have to agree with RunOtherCommand, or a button would show as checked for
// a page it does not open.
BOOL CMarkupView::UpdateOtherCommand(UINT id, CCmdUI* ui) {
  CNyxMarkupControl* markup = GetNyxMarkupControl();
  const bool control = markup && markup->HasWindow();
  // Commands that add to a markup depend on open, which also needs the active markup to be
  // unlocked; the note list depends on control alone and so works on a locked markup.
  const bool open = control && !IsActiveMarkupLocked();
  const bool is3D = Is3D();
  C2DMeasurePropSheetDlg* sheet2D = Get2DMeasureSheet();
  auto page2D = [&](int page) {
    return sheet2D && sheet2D->GetSafeHwnd() && ::IsWindowVisible(sheet2D->GetSafeHwnd()) &&
           sheet2D->GetActiveIndex() == page;
  };
  C3DMeasurePropSheetDlg* sheet3D = Get3DMeasureSheet();
  auto sheet3DShown = [&] {
    return sheet3D && sheet3D->GetSafeHwnd() && ::IsWindowVisible(sheet3D->GetSafeHwnd()) && sheet3D->m_bMarkup;
  };
  auto page3D = [&](int page) { return sheet3DShown() && sheet3D->GetActiveIndex() == page; };
  // Picks the page number for the kind of view, a negative one being never checked. For 63330 this
  // is page 3 of the 2D sheet or page 2 of the 3D sheet.
  auto page = [&](int p2D, int p3D) { return is3D ? (p3D >= 0 && page3D(p3D)) : (p2D >= 0 && page2D(p2D)); };
  switch (id) {
    case 63328:
      ui->Enable(open && IsEntityCodeAvailable(is3D ? 1037 : 1031));
      ui->SetCheck(page(0, 0));
      return TRUE;
    case 63330:
      ui->Enable(open && IsEntityCodeAvailable(1039));
      ui->SetCheck(page(3, 2));
      return TRUE;
    case 63331:
      ui->Enable(open && IsEntityCodeAvailable(1038));
      ui->SetCheck(page(2, 1));
      return TRUE;
    case 63333:
      ui->Enable(open && !is3D && IsEntityCodeAvailable(1033));
      ui->SetCheck(page(1, -1));
      return TRUE;
    case 63332:
      ui->Enable(open && is3D && IsEntityCodeAvailable(1040));
      ui->SetCheck(page(-1, 4));
      return TRUE;
    case 63329:
      // In 3D this is page 3 of the sheet. In 2D a usable markup is required first, and only then
      // does the ECAD measurement's own update decide.
      if (is3D) {
        ui->Enable(open && IsEntityCodeAvailable(1037));
        ui->SetCheck(page3D(3));
      } else if (!open) {
        ui->Enable(FALSE);
        ui->SetCheck(FALSE);
      } else {
        OnUpdateEcadMeasureMinDist(ui);
      }
      return TRUE;
    case 63325:
    case 63326: {
      if (!control) return FALSE;  // the main view's rule of the measurements dialog
      bool sheetOpen = is3D ? sheet3DShown()
                            : sheet2D && sheet2D->GetSafeHwnd() && ::IsWindowVisible(sheet2D->GetSafeHwnd()) &&
                                  m_nMarkupEntityMode;
      ui->Enable(open && IsEntityCodeAvailable(1031));
      ui->SetCheck(open && sheetOpen);
      return TRUE;
    }
    case 41034:
      if (!is3D) return FALSE;
      ui->Enable(open && IsEntityCodeAvailable(1040) && IsWindowEnabled());
      // Unlike the page test above, this one does not ask for the sheet's m_bMarkup.
      ui->SetCheck(sheet3D && sheet3D->GetSafeHwnd() && ::IsWindowVisible(sheet3D->GetSafeHwnd()) &&
                   sheet3D->GetActiveIndex() == 6);
      return TRUE;
    case 40027:
      ui->Enable(control && IsEntityCodeAvailable(MRK_KIND_NOTE) && IsCommandAllowed(id));
      return TRUE;
    case 32147: {
      bool any = false;
      // The command is enabled by the first markup that both may be saved and needs it.
      for (int i = 0; control && i < markup->GetFileCount() && !any; ++i)
        any = CanSaveMarkup(markup->GetMarkupAt(i)) && IsMarkupSaveNeeded(i);
      ui->Enable(control && !IsMarkupLockedByDocument() && IsControlVisible() && IsCommandAllowed(id) && any);
      return TRUE;
    }
  }
  return FALSE;
}

// A disabled command is answered with TRUE, so it ends here and is not offered further as
// unhandled.
BOOL CMarkupView::RunOtherCommand(UINT id) {
  if (!IsMarkupCommandEnabled(id)) return TRUE;
  switch (id) {
    case 63328: OnMeasurementCommand(0, 0); return TRUE;
    case 63330: OnMeasurementCommand(3, 2); return TRUE;
    case 63331: OnMeasurementCommand(2, 1); return TRUE;
    case 63333: OnMeasurementCommand(1, -1); return TRUE;
    case 63332: OnMeasurementCommand(-1, 4); return TRUE;
    case 63329:
      if (Is3D()) {
        OnMeasurementCommand(-1, 3);
      } else if (GetViewDocument() && GetViewDocument()->IsEcadDocument()) {
        if (IsCreatingEntity()) EndMarkupTool();
        m_nMarkupEntityMode = 1;
        OnEcadMeasureMinDist();
      }
      return TRUE;
    case 63325:
    case 63326: return TRUE;  // drop-down buttons
    case 41034: return FALSE;  // the main view's command
    case 40027: OnListNotes(); return TRUE;
    case 32147: SaveAllMarkups(); return TRUE;
  }
  return FALSE;
}
