// Markup-mode commands of the markup view with their enable rules (new,
// open, exit, information, save, save as, consolidate, set active) and the
// More entity menu of the plug-in kinds.
#include <IPanApp.h>
#include <MarkupAttachToDlg.h>
#include <MarkupFileDlgs.h>
#include <MarkupLinkDlgs.h>
#include <MarkupView.h>
#include <ModelTools3D.h>
#include <NyxMarkupControl.h>
#include <NyxMarkupFile.h>
#include <NyxViewFile.h>
#include <NyxViewHooks.h>
#include <ViewStateMngr.h>

#include <memory>
#include <vector>

namespace {

constexpr UINT kMoreEntities = 32179;
// A plug-in kind's command is this base plus its menu position, so position 3 gives 32183.
constexpr UINT kFirstPlugInCommand = 32180;

// The menu and position of the item with the id, searched through submenus.
bool FindMenuItem(HMENU menu, UINT id, HMENU& owner, int& position) {
  // The count is -1 for an invalid menu; the loop then does not run and the search fails quietly.
  const int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    // An item that opens a submenu reports the id -1, so it cannot match itself and is only
    // searched through.
    if (::GetMenuItemID(menu, i) == id) {
      owner = menu;
      position = i;
      return true;
    }
    // Goes depth first; owner and position are written only on a match, so after a failed search
    // they still hold the caller's values.
    if (HMENU sub = ::GetSubMenu(menu, i); sub && FindMenuItem(sub, id, owner, position)) return true;
  }
  return false;
}

}  // namespace

// Returns -1 without a control window, so an index of 0 or more also proves that the control
// exists.
int CMarkupView::ActiveMarkupIndex() {
  CNyxMarkupControl* markup = GetNyxMarkupControl();
  return markup && markup->HasWindow() ? markup->IndexOf(markup->GetActiveMarkup()) : -1;
}

// TRUE means the id belongs to this group and its state has been set, enabled or not. FALSE leaves
// ui untouched for another handler.
BOOL CMarkupView::UpdateModeCommand(UINT id, CCmdUI* ui) {
  CNyxMarkupControl* markup = GetNyxMarkupControl();
  const bool control = markup && markup->HasWindow();
  switch (id) {
    case 32048:
    case 40038: {
      // A PNG rendition disables both commands, while a lock by the document disables only 32048.
      if (NyxGetViewFileHooks()->IsPngRendition(this) || (id == 32048 && IsMarkupLockedByDocument())) {
        ui->Enable(FALSE);
      } else if (!control) {
        CNyxView::OnUpdateFileMarkup(ui);  // the rule for starting markups
      } else {
        // Only 40038 is also held back by an open explode dialog; 32048 stays available.
        ui->Enable(IsControlVisible() && IsCommandAllowed(id) && IsInteractive(0) &&
                   (id == 32048 || !Is3DExplodeDlgVisible()));
      }
      return TRUE;
    }
    case 32046: ui->Enable(control && IsCommandAllowed(id) && IsInteractive(0)); return TRUE;
    case 32047: ui->Enable(control && IsCommandAllowed(id)); return TRUE;
    case 32049: {
      const int active = ActiveMarkupIndex();
      // markup needs no test of its own, since active is -1 whenever there is no control. Every
      // later condition depends on file, which is tested first.
      CNyxMarkupFile* file = active >= 0 ? markup->GetMarkupAt(active) : nullptr;
      ui->Enable(file && !IsMarkupLockedByDocument() && !IsActiveMarkupLocked() && IsMarkupSaveNeeded(active) &&
                 IsControlVisible() && IsCommandAllowed(id) && CanSaveMarkup(file));
      return TRUE;
    }
    case 32050: {
      // Save As always asks as for a new markup.
      CNyxMarkupFile fresh;
      // The permission check gets a throwaway untitled file, so the state of the active markup
      // does not affect the answer.
      fresh.MakeUntitled();
      ui->Enable(control && markup->GetMarkupCount() > 0 && IsControlVisible() && IsCommandAllowed(id) &&
                 CanSaveMarkup(&fresh) && !IsMarkupLockedByDocument());
      return TRUE;
    }
    // Counts files here, whereas 32151 below counts markups; both need at least two.
    case 32150: ui->Enable(control && markup->GetFileCount() > 1 && IsCommandAllowed(id)); return TRUE;
    case 32041: {
      INyxViewDocument* doc = GetViewDocument();
      ui->Enable(doc && doc->HasLinkHistory() && IsCommandAllowed(id));
      return TRUE;
    }
    case 32040: CNyxView::OnUpdateHyperlinkGoBack(ui); return TRUE;
    case 32151:
      ui->Enable(control && markup->GetMarkupCount() > 1 && IsCommandAllowed(id) && IsInteractive(0) &&
                 !Is3DExplodeDlgVisible());
      return TRUE;
  }
  return FALSE;
}

// The first switch only sorts out foreign ids, for which FALSE is returned. For the rest the
// answer is TRUE whether or not anything was done, so a disabled or cancelled command goes no
// further. A new command must be added to both switches.
BOOL CMarkupView::RunModeCommand(UINT id) {
  switch (id) {
    case 32048:
    case 40038:
    case 32046:
    case 32047:
    case 32049:
    case 32050:
    case 32150:
    case 32151:
    case 32040:
    case 32041: break;
    default: return FALSE;
  }
  // Cases below use markup without testing it again, so they depend on this gate.
  if (!IsMarkupCommandEnabled(id)) return TRUE;
  CNyxMarkupControl* markup = GetNyxMarkupControl();
  const bool control = markup && markup->HasWindow();
  switch (id) {
    case 32048:
      if (!control) {
        OnFileMarkup();
        return TRUE;
      }
      // A half-placed entity is ended before other markups are loaded into the control.
      EndMarkupTool();
      LoadMarkups({nullptr}, FALSE);
      AfterMarkupsOpened();
      return TRUE;
    case 40038:
      if (!control) OnFileMarkup();
      else OnEnterMarkupMode();
      return TRUE;
    case 32046:
      markup->SendMsg(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_ATTACHMODE, 1);
      CloseToolDialogs();
      // Leaving can be refused. The tab, toolbar and menus are then left alone, as markup mode is
      // still on.
      if (EndMarkupMode(TRUE)) {
        EndEcadMeasurement(TRUE);
        ShowMarkupTab(FALSE);
        NyxGetViewHooks()->ReselectToolbarMode(this);
        NyxGetViewHooks()->RefreshMenus(this);
      }
      return TRUE;
    case 32047: {
      CMarkupInfoDlg dlg(this);
      dlg.m_info = ReadMarkupInfoFields(markup);
      if (dlg.DoModal() == IDOK) {
        CString text = MarkupInfoText(dlg.m_info);
        // The message carries a pointer into the local string, which has to outlive the call.
        markup->SendMsg(MRK_CTLM_SETPROPERTY, MRK_PROP_INFORMATION, reinterpret_cast<LPARAM>((LPCSTR)text));
      }
      return TRUE;
    }
    case 32049: {
      CNyxMarkupFile* file = markup->GetActiveMarkup();
      // A file without a name or path has nowhere to be written, so saving it turns into Save As.
      if (!file || file->IsUntitled() || file->GetFullPath().IsEmpty()) SaveMarkupAs(TRUE);
      else SaveMarkup(nullptr, TRUE);
      return TRUE;
    }
    case 32050: SaveMarkupAs(TRUE); return TRUE;
    case 32150: {
      CMarkupConsolidateDlg dlg(this, nullptr);
      dlg.DoModal();
      return TRUE;
    }
    case 32041: OnHyperlinkHistory(); return TRUE;
    case 32040: OnMarkupGoBack(); return TRUE;
    case 32151: {
      CMarkupSetActive dlg(this);
      if (dlg.DoModal() == IDOK) NyxGetViewHooks()->RefreshMarkupToolbar(this, markup->GetHwnd());
      return TRUE;
    }
  }
  return TRUE;
}

// Brings tab, toolbar and menus in line with newly loaded markups. The control is fetched again,
// and without one only the toolbar step is left out.
void CMarkupView::AfterMarkupsOpened() {
  ShowMarkupTab(TRUE);
  if (CNyxMarkupControl* markup = GetNyxMarkupControl()) NyxGetViewHooks()->RefreshMarkupToolbar(this, markup->GetHwnd());
  NyxGetViewHooks()->RefreshMenus(this);
  BuildEntityMenu();
}

int CMarkupView::OnEnterMarkupMode() {
  // Nothing on screen has been changed yet when entering is refused.
  if (!EnterMarkupMode(TRUE)) return 0;
  ShowMarkupTab(TRUE);
  UpdateToolbars(TRUE);
  BuildEntityMenu();
  // The model tree shows the model as the markups left it: colour, check
  // state, translucency, visibility.
  if (C3DModelTree* tree = GetModelTree())
    for (int kind : {0, 2, 3, 1}) tree->SyncNodeStates(nullptr, kind, -1);
  return 1;
}

// ---- hyperlink history -------------------------------------------------------------------------------

namespace {

// The entry owns its view state through the unique_ptr, so it can be moved but not copied, and an
// entry that is dropped frees its state.
struct HistoryEntry {
  int kind = 0;
  BOOL markupMode = FALSE;
  CString name;
  std::unique_ptr<CViewState> state;
  CLinkMarkups markups;
};

// Takes the newest entry of the document's history; false when there is none.
bool TakeEntry(INyxViewDocument* doc, HistoryEntry& entry) {
  // Taking removes the entry from the document; whoever calls this must either use it up or hand
  // it to PutBack.
  return doc->TakeLinkHistory(entry.kind, entry.markupMode, entry.name, entry.state, entry.markups) != FALSE;
}

void PutBack(INyxViewDocument* doc, HistoryEntry& entry) {
  // Ownership of the state passes to the document, and the entry is left without one. The markups
  // are handed over only for entries made in markup mode.
  doc->AddLinkHistory(entry.kind, entry.markupMode, entry.name, entry.state.release(),
                      entry.markupMode ? &entry.markups : nullptr);
}

}  // namespace

// The document offers only take and add, so the list is read by emptying the history and refilling
// it. Choosing row 2 of three drops rows 0 and 1, and OnMarkupGoBack then takes the chosen entry
// as the newest.
void CMarkupView::OnHyperlinkHistory() {
  INyxViewDocument* doc = GetViewDocument();
  if (!doc) return;
  // The entries, newest first, read out and put back in their order.
  std::vector<HistoryEntry> entries;
  // The moved-from entry is replaced by a new one before each further take, so no values carry
  // over from the previous round.
  for (HistoryEntry entry; TakeEntry(doc, entry); entry = HistoryEntry()) entries.push_back(std::move(entry));
  CHyperHistoryDlg dlg(this);
  for (const HistoryEntry& entry : entries) dlg.m_entries.push_back(entry.name);
  // Added oldest first, so that the newest ends up on top again. This happens before the dialog
  // runs, and so the history is whole if the user cancels. Afterwards the local entries have lost
  // their states, and only their number is still used.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) PutBack(doc, *it);
  dlg.DoModal();
  const int chosen = dlg.m_nIndex;
  // An index outside the list, including a negative one, leaves the history as it was.
  if (chosen < 0 || chosen >= (int)entries.size()) return;
  // The newer entries than the chosen one are dropped.
  for (int i = 0; i < chosen; ++i) {
    HistoryEntry dropped;
    // The taken entry dies at the end of each round, together with its view state.
    TakeEntry(doc, dropped);
  }
  OnMarkupGoBack();
}

// The entry is taken first, because its contents decide whether markup mode has to end.
void CMarkupView::OnMarkupGoBack() {
  INyxViewDocument* doc = GetViewDocument();
  HistoryEntry entry;
  if (!doc || !TakeEntry(doc, entry)) return;
  // A saved view of this very document is shown without leaving markup mode.
  const bool here = entry.kind == 0 && entry.name == doc->GetLinkIdentity() && entry.state;
  if (!here) {
    if (!EndMarkupMode(TRUE)) {
      // The user stayed in markup mode, so the entry returns to the history and the same step back
      // can be tried again.
      PutBack(doc, entry);
      return;
    }
    NyxGetViewHooks()->ReselectToolbarMode(this);
    NyxGetViewHooks()->RefreshMenus(this);
  }
  // The state is only lent through get(); the entry still owns it and frees it when this method
  // returns.
  FollowHyperlinkGoBack(entry.kind, entry.markupMode, entry.name, entry.state.get(), entry.markups);
}

// ---- the More entity menu -----------------------------------------------------------------------------

void CMarkupView::BuildEntityMenu(HMENU bar) {
  // Never under an open menu.
  if (IPanApp* app = GetPanApp(); app && app->IsMenuTracked()) return;
  if (!GetMarkupControl()) return;
  // Callers may pass the menu bar to work on; without one the application's main menu is used.
  if (!bar) {
    IPanApp* app = GetPanApp();
    bar = app ? app->GetMainMenuHandle() : nullptr;
  }
  HMENU owner = nullptr;
  int position = -1;
  if (!bar || !FindMenuItem(bar, kMoreEntities, owner, position)) return;
  const bool is3D = Is3D();
  // In 3D a kind needs flag 0x2. In 2D it is offered without 0x2, or with 0x1 as well. So 0x2
  // alone means 3D only, 0x3 means both, and 0 or 0x1 means 2D only.
  auto offered = [&](const MarkupEntityKind& k) {
    return k.bShown && (is3D ? (k.dwFlags & 0x2) != 0 : (!(k.dwFlags & 0x2) || (k.dwFlags & 0x1)));
  };
  bool any = false;
  for (const MarkupEntityKind& k : m_entityKinds) any = any || offered(k);
  if (any) {
    // Once attached with MF_POPUP the popup belongs to the menu and is destroyed with it, so it is
    // not freed here.
    HMENU popup = ::CreatePopupMenu();
    for (const MarkupEntityKind& k : m_entityKinds)
      if (offered(k)) ::AppendMenuA(popup, MF_STRING, kFirstPlugInCommand + (UINT)k.nMenuPosition, k.strDisplayName);
    // Changing the item replaces its text, so the present caption is read first and passed back
    // in. The limit of 80 includes the terminator.
    char text[81] = {};
    ::GetMenuStringA(owner, (UINT)position, text, 80, MF_BYPOSITION);
    ::ModifyMenuA(owner, (UINT)position, MF_BYPOSITION | MF_POPUP | MF_STRING, (UINT_PTR)popup, text);
    return;
  }
  ::DeleteMenu(owner, (UINT)position, MF_BYPOSITION);
  // Deleting the item shifted only those after it, so position - 1 still names the item above. If
  // that is a separator it goes too, and the first item has none above to look at.
  if (position > 0 && (::GetMenuState(owner, (UINT)position - 1, MF_BYPOSITION) & MF_SEPARATOR))
    ::DeleteMenu(owner, (UINT)position - 1, MF_BYPOSITION);
}

// ---- the 3D attach-to dialog ----------------------------------------------------------------------------

CMrkAttachToDlg* CMarkupView::GetAttachToDialog(BOOL create) {
  // Outside 3D markup the answer is null even if the dialog exists. With create FALSE nothing is
  // made, and the result may be null or a dialog without a window.
  if (!Is3DMarkup()) return nullptr;
  if (!m_pAttachTo && create) m_pAttachTo = new CMrkAttachToDlg(this, this);
  // Made once; its window is made again when it went.
  if (m_pAttachTo && create && !m_pAttachTo->GetSafeHwnd()) {
    m_pAttachTo->Create(IDD_MARKUP_ATTACHTO, this);
    // Starts hidden; showing it is left to the caller.
    m_pAttachTo->ShowWindow(SW_HIDE);
  }
  return m_pAttachTo;
}

void CMarkupView::DestroyAttachToDialog() {
  if (!m_pAttachTo) return;
  // The mode is written while both the object and its window still exist.
  m_pAttachTo->WriteMode();
  if (m_pAttachTo->GetSafeHwnd()) m_pAttachTo->DestroyWindow();
  delete m_pAttachTo;
  // Cleared so that GetAttachToDialog makes a new dialog instead of returning the deleted one.
  m_pAttachTo = nullptr;
}

void CMarkupView::HideFloatingMarkupWindow() {
  // Only hides the window; the dialog object and its settings stay for the next use.
  if (m_pAttachTo && m_pAttachTo->GetSafeHwnd()) m_pAttachTo->ShowWindow(SW_HIDE);
}

LRESULT CMarkupView::OnAttachToMask(WPARAM w, LPARAM) {
  // The mask reaches only a dialog that already has a window; none is created for it.
  if (CMrkAttachToDlg* dlg = Is3DMarkup() ? m_pAttachTo : nullptr; dlg && dlg->GetSafeHwnd())
    dlg->SetAllowedModes((int)w);
  return 0;
}
