// The markup view's editing commands that open dialogs or reach the
// toolbars: the font dialog and the font, layer and markup combos, entity
// colours, custom width, entity properties, layers; paste, ungroup, editing
// an entity, its text, note or 3D dimension; deleting, showing and hiding 3D
// dimensions; the markup of the tree row made active, shown or hidden;
// turning and mirroring the markups with the drawing; the markup filters.
#include <DOLVControl.h>
#include <IPanApp.h>
#include <MarkupEntityInfo.h>
#include <MarkupFilters.h>
#include <MarkupFormatDlgs.h>
#include <MarkupLayerDlgs.h>
#include <MarkupToolbarHooks.h>
#include <MarkupTree.h>
#include <MarkupView.h>
#include <MrkUserData.h>
#include <NyxMarkupControl.h>
#include <afxdlgs.h>
#include <viewcore/panfontdlg.h>
#include <nyxtree.h>
#include <uilang.h>
#include <win32/clipboard.h>

#include "MarkupEntityRead.h"

#include <cstring>
#include <strings.h>

using namespace markup_detail;

namespace {

// Used to allow ungrouping: the library must be installed, and a selected entity must belong to
// it.
constexpr char kGroupPlugIn[] = "rir_grop.dll";

// The plug-in library of an entity of a plug-in kind is the file (compared
// without regard to case; a ".so" built in place of a ".dll" counts).
bool IsPlugInOf(const MRK_CtlEntity& e, const char* library) {
  // The plug-in fields are looked at only for kinds from MRK_KIND_PLUGIN_FIRST on, and a record
  // without a file name belongs to no library.
  if (e.nKind < MRK_KIND_PLUGIN_FIRST || !e.plugin.pszFile) return false;
  const char* file = e.plugin.pszFile;
  // Only the name after the last slash is compared, so the folder from which the library was
  // loaded does not matter.
  if (const char* slash = std::strrchr(file, '/')) file = slash + 1;
  if (strcasecmp(file, library) == 0) return true;
  std::string stem(library);
  // The ending is replaced from the last dot: "rir_grop.dll" becomes "rir_grop.so", so an entity
  // that names either file is recognised.
  stem = stem.substr(0, stem.rfind('.')) + ".so";
  return strcasecmp(file, stem.c_str()) == 0;
}

// The fallback is the English text used with the key, so each caller keeps its wording next to the
// place that shows it.
CString Tr(LPCSTR key, LPCSTR fallback) { return CTranslationUtils::sTranslate(key, fallback); }

// Carries the sweep's settings through the void pointer of the enumeration. The callback must be a
// plain function, so it cannot capture them itself.
struct DimensionSweep {
  CMarkupView* view;
  int markup;
  int kind;
  int action;  // 0 delete, 1 show, 2 hide
};

}  // namespace

// ---- 3D dimension markups ---------------------------------------------------------------------------

BOOL CMarkupView::Is3DDimension(const MRK_CtlEntity& e) const {
  for (int code : {1037, 1038, 1039}) {
    int kind = MapEntityCode(code);
    // MapEntityCode() gives 0 for a kind that is not loaded. Without the test for a positive kind,
    // an entity of kind 0 would be taken for a dimension.
    if (kind > 0 && e.nKind == kind) return TRUE;
  }
  // A 3D leader in state 2 counts as a dimension as well; in states 0 and 1 it stands for a text
  // or a note, as the edit rules below use it.
  return Get3DLeaderState(e) == 2;
}

int CMarkupView::Count3DDimensions(BOOL hiddenOnly) {
  // The inner test answers yes or no for one markup, so the result should be used as a truth value
  // and not as a number of dimensions. With hiddenOnly, only hidden ones count.
  return AnyMarkup(TRUE, [&] {
    return CountInActive([&](const MRK_CtlEntity& e) { return Is3DDimension(e) && (!hiddenOnly || (e.dwFlags & MRK_EF_HIDDEN)); },
                         false) > 0;
  });
}

void CMarkupView::Sweep3DDimensions(BOOL showOrHide) {
  CMarkupControl* markup = GetMarkupControl();
  if (!markup || !markup->HasWindow()) return;
  // Created before the loop makes each markup active in turn, so that it sees the markup that was
  // active at the start.
  ActiveMarkupKeeper keep(markup);
  for (int i = 0; i < markup->GetMarkupCount(); ++i) {
    markup->SetActiveMarkup(i);
    // 0 deletes and is kept when showOrHide is FALSE. The two callers differ only in that
    // argument, so a wrong value removes entities instead of hiding them.
    int action = 0;
    if (showOrHide) {
      bool hidden = CountInActive([&](const MRK_CtlEntity& e) { return Is3DDimension(e) && (e.dwFlags & MRK_EF_HIDDEN); },
                                  false) > 0;
      // Chosen for each markup by itself: if any dimension is hidden, all are shown, otherwise all
      // are hidden. With three dimensions of which one is hidden, the first run shows all three
      // and the next hides all three.
      action = hidden ? 1 : 2;
    }
    // The 3D leader kind is swept too, though it also holds texts and notes. The callback's call
    // to Is3DDimension() lets only the leaders that are dimensions through.
    for (int code : {1037, 1039, 1038, 1040}) {
      int kind = MapEntityCode(code);
      if (kind <= 0) continue;
      DimensionSweep sweep{this, i, kind, action};
      MRK_CtlEnum request{0, kind,
                          [](MRK_CtlEntity* e, void* context) -> int {
                            auto* s = static_cast<DimensionSweep*>(context);
                            if (e->nKind != s->kind || e->nMarkup != s->markup) return 0;
                            if (!s->view->Is3DDimension(*e)) return 0;
                            // The result tells the control what to do with the entity: 0 leaves it
                            // alone, 2 goes with the delete action, and 1 follows a change made to
                            // the record's flags.
                            if (s->action == 0) return 2;
                            if (s->action == 1) e->dwFlags &= ~MRK_EF_HIDDEN;
                            else e->dwFlags |= MRK_EF_HIDDEN;
                            return 1;
                          },
                          &sweep};
      // The request and the sweep are locals of this pass, so their addresses are good only while
      // the message is being handled.
      markup->SendMsg(MRK_CTLM_ENUMENTITIES, MRK_SCOPE_MARKUP, reinterpret_cast<LPARAM>(&request));
    }
  }
}

// ---- the active markup --------------------------------------------------------------------------------

void CMarkupView::SwitchActiveMarkup(int from, int to) {
  CMarkupControl* markup = GetMarkupControl();
  // Switching to the markup that is already active does nothing, so its stored view is not
  // overwritten and the toolbars are not refreshed.
  if (from == to || !markup || !markup->HasWindow()) return;
  if (m_pUserDataSets) {
    // Page 1 is used when there is no engine to ask.
    int page = 1;
    if (CDOLVControl* engine = GetViewControl()) IgnoreDOLVError([&] { page = (int)engine->GetPage(); });
    // The view must be captured for the markup being left before the control changes over below,
    // as afterwards the view may belong to the new markup.
    m_pUserDataSets->CaptureMarkupView(from, page, Is3D() != 0);
    m_pUserDataSets->RecordActive(to);
  }
  markup->SendMsg(MRK_CTLM_SETACTIVEMARKUP, (WPARAM)to, 0);
  UpdateToolbars(TRUE);
  if (CMrkTree* rows = GetMarkupTree()) {
    // The bold row marks the active markup, so both rows change together. A markup without a row
    // is passed over, as SetMarkupBold() then returns FALSE.
    rows->SetMarkupBold(from, FALSE);
    rows->SetMarkupBold(to, TRUE);
  }
}

int CMarkupView::GetTreeSelectedMarkup() {
  INyxTree* tree = GetViewTreePanel();
  CMarkupControl* markup = GetMarkupControl();
  if (!tree || !markup) return -1;
  // The markup rows carry their index and the markup's name; an entity row
  // belongs to the markup row above it.
  for (int row = tree->GetSelectedItem(TREE_MARKUPS); row >= 0; --row) {
    int index = tree->GetItem_ID(row, TREE_MARKUPS);
    if (index >= 0 && index < markup->GetMarkupCount() &&
        tree->GetItemLabel(TREE_MARKUPS, row) == CString(GetMarkupName(index).c_str()))
      return index;
  }
  return -1;
}

int32_t CMarkupView::GetTreeSelectedEntity() {
  INyxTree* tree = GetViewTreePanel();
  CMarkupControl* markup = GetMarkupControl();
  if (!tree || !markup) return 0;
  int row = tree->GetSelectedItem(TREE_MARKUPS);
  if (row < 0) return 0;
  int id = tree->GetItem_ID(row, TREE_MARKUPS);
  if (id >= 0 && id < markup->GetMarkupCount() &&
      tree->GetItemLabel(TREE_MARKUPS, row) == CString(GetMarkupName(id).c_str()))
    return 0;  // a markup row
  return id;
}

// ---- update rules -------------------------------------------------------------------------------------

BOOL CMarkupView::UpdateEditCommand(UINT id, CCmdUI* ui) {
  CNyxMarkupControl* markup = GetNyxMarkupControl();
  const bool control = markup && markup->HasWindow();
  // True only together with control, so the cases below that test visible, or test control first,
  // can use the markup pointer without a null test of its own.
  const bool visible = control && IsControlVisible();
  // Reads the selection only when a case asks for it, and gives an empty list without a control
  // window.
  auto selected = [&] { return control ? markup->SelectedIds() : std::vector<int32_t>(); };
  switch (id) {
    case 41313:
    case 36501:
    case 41314:
    case 41315:
    case 36504:
      ui->Enable(control);
      return TRUE;
    case 36503:
      ui->Enable(control && !Is3DExplodeDlgVisible());
      return TRUE;
    case 41183:
      ui->Enable(visible);
      return TRUE;
    case 32057:
      ui->Enable(visible && IsCommandAllowed(id) && markup->GetSelectedCount() > 0);
      return TRUE;
    case 32438:
      ui->Enable(visible && IsCommandAllowed(id));
      return TRUE;
    case 57637: {
      IPanApp* app = GetPanApp();
      bool offered = false;
      for (UINT format : {m_nMarkupClipFormat, (UINT)CF_TEXT, (UINT)CF_METAFILEPICT, (UINT)CF_DIB, m_nRtfClipFormat})
        offered = offered || (format && ::IsClipboardFormatAvailable(format));
      ui->Enable(!(app && app->IsFeatureDisabled("Clipboard")) && visible && !IsActiveMarkupLocked() && offered &&
                 IsCommandAllowed(id));
      return TRUE;
    }
    case 41156: {
      bool on = control && IsCommandAllowed(id) && HasEntityPlugIn(kGroupPlugIn);
      bool group = false;
      // The selection is walked only if the command could be enabled at all. One group among the
      // selected entities is enough, even if the others are not groups.
      for (int32_t sel : on ? selected() : std::vector<int32_t>()) {
        EntityRead e(markup, sel);
        group = group || (e.ok && IsPlugInOf(e.rec, kGroupPlugIn));
      }
      ui->Enable(on && group);
      return TRUE;
    }
    case 41207: {
      std::vector<int32_t> ids = selected();
      // Exactly one entity must be selected, so ids[0] is used only inside the test that follows.
      bool on = visible && ids.size() == 1 && !Is3DExplodeDlgVisible();
      if (on) {
        bool members = false;
        // An entity with a note, text or hyperlink among its members can be edited through that
        // member, whatever its own kind is.
        for (int kind : {MRK_KIND_NOTE, MRK_KIND_TEXT, MRK_KIND_HYPERLINK})
          members = members || !Members(markup, ids[0], kind).empty();
        EntityRead e(markup, ids[0]);
        const int k = e.rec.nKind;
        bool editable = members || k == MRK_KIND_TEXT || k == MRK_KIND_NOTE || k == MRK_KIND_HYPERLINK;
        for (const char* library : {"rir_ole.dll", "rir_lder.dll", "rir_area.dll", "rir_dist.dll", "rir_cdis.dll"})
          editable = editable || IsPlugInOf(e.rec, library);
        editable = editable || Get3DLeaderState(e.rec) >= 0 || Is3DDimension(e.rec);
        // The tests above may have run on a record that could not be read, so the result counts
        // only when the read succeeded.
        on = e.ok && editable;
      }
      ui->Enable(on);
      return TRUE;
    }
    case 40035:
    case 40036: {
      // The two commands share one rule: 40035 looks for text and leader state 0, 40036 for a note
      // and leader state 1.
      const int kind = id == 40035 ? MRK_KIND_TEXT : MRK_KIND_NOTE;
      const int state = id == 40035 ? 0 : 1;
      bool on = false;
      if (visible && IsCommandAllowed(id)) {
        std::vector<int32_t> ids = selected();
        if (ids.empty()) {
          // With nothing selected it is enough that a fitting entity exists; with one selected,
          // that entity or one of its members must fit. Two or more selected leave the command
          // off.
          on = HasEntityOfKind(kind, TRUE) || Has3DLeaderInState(state);
        } else if (ids.size() == 1) {
          EntityRead e(markup, ids[0]);
          on = e.ok && (e.rec.nKind == kind || Get3DLeaderState(e.rec) == state);
          on = on || !Members(markup, ids[0], kind).empty();
        }
      }
      ui->Enable(on);
      return TRUE;
    }
    case 41091: {
      // With nothing selected, any 3D dimension is enough. A single selected entity must itself be
      // one, and several turn the command off.
      bool on = Is3D() && visible && Count3DDimensions(FALSE) && IsCommandAllowed(id);
      if (on) {
        std::vector<int32_t> ids = selected();
        if (ids.size() > 1) on = false;
        if (ids.size() == 1) {
          EntityRead e(markup, ids[0]);
          on = e.ok && Is3DDimension(e.rec);
        }
      }
      ui->Enable(on);
      return TRUE;
    }
    case 41088:
      ui->Enable(Is3D() && visible && Count3DDimensions(FALSE) && IsCommandAllowed(id));
      return TRUE;
    case 41089: {
      bool any = Is3DMarkup() && visible && Count3DDimensions(FALSE);
      ui->Enable(any && IsCommandAllowed(id));
      ui->SetCheck(any && Count3DDimensions(TRUE) ? 1 : 0);
      return TRUE;
    }
    case 41320:
    case 41321:
    case 41322:
    case 41323:
    case 41324:
    case 32439:
      ui->Enable(visible && IsCommandAllowed(id));
      return TRUE;
    case 41325:
      // Showing all markups again makes sense only while a filter is set, so the command follows
      // the filter settings.
      ui->Enable(visible && IsCommandAllowed(id) && IsAnyMarkupFilterSet(m_filterSettings));
      return TRUE;
    case 41098:
      ui->Enable(visible && !Is3DExplodeDlgVisible());
      return TRUE;
    case 41181: {
      int index = control ? GetTreeSelectedMarkup() : -1;
      // An index of 0 or more can only come from the branch where the control exists, so the
      // pointer is valid on the right of the test. The markup that is already active cannot be
      // activated again.
      ui->Enable(index >= 0 && index != markup->GetActiveMarkupIndex());
      return TRUE;
    }
    case 41182: {
      ui->Enable(visible);
      int index = visible ? GetTreeSelectedMarkup() : -1;
      BOOL shown = index >= 0 && markup->IsMarkupVisibleAt(index);
      CWnd* main = AfxGetMainWnd();
      CMenu* menu = main && main->GetSafeHwnd() ? main->GetMenu() : nullptr;
      CMenu* sub = menu ? menu->GetSubMenu(8) : nullptr;
      if (sub && sub->GetMenuItemCount() > 0) {
        CString text = shown ? Tr("MS_NYXMARKUP_MARKUP_HIDE", "Hide") : Tr("MS_NYXMARKUP_MARKUP_SHOW", "Show");
        // Only the text changes: the item keeps its own command id, which is read back and passed
        // in again. Without a selected markup row the item reads Show.
        sub->ModifyMenu(0, MF_BYPOSITION | MF_STRING, sub->GetMenuItemID(0), text);
      }
      return TRUE;
    }
  }
  // Not one of the commands handled here, so the caller can try its other rules. Each case above
  // returns TRUE even when it disables the command.
  return FALSE;
}

// ---- commands -----------------------------------------------------------------------------------------

BOOL CMarkupView::RunEditCommand(UINT id) {
  // The cases use the control without testing it, so a command must reach this method only while
  // the control exists, as the rules in UpdateEditCommand() demand. TRUE means that the id was
  // recognised, also when a dialog was cancelled or nothing was selected.
  CNyxMarkupControl* markup = GetNyxMarkupControl();
  IMarkupToolbarHooks* bars = NyxGetMarkupToolbarHooks();
  switch (id) {
    case 41313: OnFontDialog(); return TRUE;
    case 36501: {
      int index = bars->GetComboSelection(id);
      CString face;
      if (index < 0 || !bars->GetComboFontName(index, face)) return TRUE;
      bars->SelectComboItem(id, index);
      // The face name is passed as a pointer for the selected entities. The lines after it set the
      // same face for what is drawn next.
      ApplyToSelection(9, reinterpret_cast<LPARAM>((LPCSTR)face));
      MRK_CtlFont font{};
      // The current font is read first so that only its face changes; size and style are kept.
      markup->SendMsg(MRK_CTLM_GETATTRIBUTE, MRK_ATTR_FONT, reinterpret_cast<LPARAM>(&font));
      std::memset(font.lf.lfFaceName, 0, sizeof font.lf.lfFaceName);
      // At most one byte less than the field is copied into the cleared buffer, so a long name is
      // cut and still ends with a zero.
      std::strncpy(font.lf.lfFaceName, face, sizeof font.lf.lfFaceName - 1);
      m_drawingFont = font;
      markup->SendMsg(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_FONT, reinterpret_cast<LPARAM>(&font));
      return TRUE;
    }
    case 36505: {
      int size = bars->GetComboFontSize();
      // An empty or unreadable size in the combo falls back on 12 points.
      ApplyFontSize(size > 0 ? size : 12);
      return TRUE;
    }
    case 41314:
    case 41315: {
      BOOL fill = id == 41314;
      CEntityColorDlg dlg(fill ? 1 : 0, fill ? markup->GetSelectionFillColor() : (int)markup->GetSelectionColor(), this);
      // The colour target is 2 for fill and 1 for line, while the dialog takes 1 for fill and 0
      // for line. The two numberings must not be mixed up.
      if (dlg.DoModal() == IDOK) SetColor(dlg.GetColor(), fill ? 2 : 1);
      return TRUE;
    }
    case 32146: {
      CCustomThickDlg dlg(this);
      double width = 0;
      markup->SendMsg(MRK_CTLM_GETATTRIBUTE, MRK_ATTR_LINEWIDTH, reinterpret_cast<LPARAM>(&width));
      // A negative width is a width in pixels: -3 opens the dialog with 3. A width that is not
      // negative is no pixel width and opens it with 0.
      dlg.m_nWidth = width < 0 ? (UINT)-width : 0;
      if (dlg.DoModal() == IDOK) ApplyLineWidth((int)dlg.m_nWidth);
      return TRUE;
    }
    case 41183: OnEntityProperties(); return TRUE;
    case 32057: {
      // -2 means that no entity has been read yet, -1 that the layers differ. Layers 2 and 2 give
      // 2; layers 2 and 3 give -1, which stays -1 for the rest. Both negative values reach the
      // dialog as -1.
      int common = -2;
      for (int32_t sel : markup->SelectedIds()) {
        EntityRead e(markup, sel);
        if (!e.ok) continue;
        common = common == -2 || common == e.rec.nLayer ? e.rec.nLayer : -1;
      }
      CMarkupLayerList dlg(this, this, common < 0 ? -1 : common);
      if (dlg.DoModal() == IDOK) ApplyToSelection(8, dlg.m_nLayer);
      // The rows are sorted again after Cancel too, since the dialog gets the view itself and may
      // have changed layers before it was closed.
      if (INyxTree* tree = GetViewTreePanel()) tree->SortMrkEntTree(4);
      return TRUE;
    }
    case 32438: {
      CRedLayerDlg dlg(this, this);
      if (dlg.DoModal() == IDOK) {
        bars->RefreshFromMarkup(this, markup->GetHwnd());
        // Follows the refresh, so the combo is filled from the control before the current layer is
        // selected in it.
        bars->SelectComboItem(36504, markup->GetCurrentLayer());
      }
      if (INyxTree* tree = GetViewTreePanel()) tree->SortMrkEntTree(4);
      return TRUE;
    }
    case 36504: {
      int index = bars->GetComboSelection(id);
      if (index < 0) return TRUE;
      bars->SelectComboItem(id, index);
      markup->SendMsg(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_LAYER, (LPARAM)index);
      bars->RefreshFromMarkup(this, markup->GetHwnd());
      return TRUE;
    }
    case 36503: {
      int index = bars->GetComboSelection(id);
      if (index < 0) return TRUE;
      // Read before the hooks are called, because SwitchActiveMarkup() needs the markup being left
      // to store its view and to clear its bold row.
      int old = markup->GetActiveMarkupIndex();
      bars->SelectComboItem(id, index);
      bars->SelectActiveMarkup(markup->GetHwnd(), index);
      SwitchActiveMarkup(old, index);
      return TRUE;
    }
    case 57637: markup->SendMsg(MRK_CTLM_PASTE, 0, 0); return TRUE;
    case 41156: {
      std::vector<int32_t> ids = markup->SelectedIds();
      // The message takes the number of ids in wParam and the array in lParam. The array is a
      // local and must outlive the call.
      if (!ids.empty()) markup->SendMsg(MRK_CTLM_UNGROUP, ids.size(), reinterpret_cast<LPARAM>(ids.data()));
      return TRUE;
    }
    case 41207: {
      // Guarded by the delete command's rule as well.
      if (!IsMarkupCommandEnabled(32052)) return TRUE;
      std::vector<int32_t> ids = markup->SelectedIds();
      if (ids.size() == 1) OpenEntity(ids[0]);
      return TRUE;
    }
    case 40035:
    case 40036:
    case 41091: {
      MRK_CtlEntity picked{};
      // Each command has its own search, but all fill the same record, of which only the id is
      // used below. If nothing is found the user hears a beep and the control is left alone.
      int found = id == 40035 ? FindSelectedText(picked) : id == 40036 ? FindSelectedNote(picked) : PickDimension(picked);
      if (!found) {
        ::MessageBeep((UINT)-1);
        return TRUE;
      }
      markup->SendMsg(MRK_CTLM_EDITENTITY, 0, (LPARAM)picked.nId);
      return TRUE;
    }
    case 41320:
    case 41321:
    case 41322:
    case 41323:
    case 41324: {
      // The five commands open one sheet at different pages: 41320 gives page 0 and 41322 gives
      // page 2. The numbers must therefore stay consecutive and in page order.
      CMrkFilterPropSheet sheet(m_filterSettings, this, this, (int)(id - 41320));
      sheet.DoModal();
      return TRUE;
    }
    case 32439: return TRUE;
    case 41325: ShowAllMarkups(this); return TRUE;
    case 41088: Sweep3DDimensions(FALSE); return TRUE;
    case 41089: Sweep3DDimensions(TRUE); return TRUE;
    case 41098: {
      int32_t entity = GetTreeSelectedEntity();
      if (entity) ShowEntity(entity);
      return TRUE;
    }
    case 41181: {
      int index = GetTreeSelectedMarkup();
      if (index >= 0) SwitchActiveMarkup(markup->GetActiveMarkupIndex(), index);
      return TRUE;
    }
    case 41182: {
      int index = GetTreeSelectedMarkup();
      if (index < 0) return TRUE;
      // The state is read at the moment of the command, so the same item shows a hidden markup and
      // hides a shown one, matching the text set by the update rule.
      SetMarkupVisible(index, !markup->IsMarkupVisibleAt(index));
      return TRUE;
    }
  }
  return FALSE;
}

int CMarkupView::PickDimension(MRK_CtlEntity& out) {
  CMarkupControl* markup = GetMarkupControl();
  // The selection is searched first and its first 3D dimension wins. Only when it holds none is
  // the user's choice asked for through PickMeasurement().
  for (int32_t id : markup->SelectedIds()) {
    EntityRead e(markup, id);
    if (e.ok && Is3DDimension(e.rec)) {
      out = CEntityInfo(e.rec).m_entity;
      return 1;
    }
  }
  // A picked measurement may be of another kind, so it is tested again and rejected unless it is a
  // 3D dimension.
  return PickMeasurement(out) && Is3DDimension(out) ? 1 : 0;
}

void CMarkupView::ApplyLineWidth(int pixels) {
  CMarkupControl* markup = GetMarkupControl();
  // Pixels are stored as a negative width: 3 becomes -3. The selected entities get it as an
  // integer, the control's attribute as a double passed by address, so the two calls cannot share
  // one argument.
  ApplyToSelection(5, -pixels);
  double width = -pixels;
  markup->SendMsg(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_LINEWIDTH, reinterpret_cast<LPARAM>(&width));
}

void CMarkupView::OnFontDialog() {
  CNyxMarkupControl* markup = GetNyxMarkupControl();
  MRK_CtlFont current{};
  markup->GetSelectionFont(current);
  // The dialog takes the size as a screen height.
  LOGFONTA start = current.lf;
  HDC screen = ::GetDC(nullptr);
  // 96 dots per inch is assumed when no screen context can be had. A context that was obtained is
  // released again right after the query.
  int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ::ReleaseDC(nullptr, screen);
  // Points become twips, 20 to the point, and then pixels, with 1440 twips to the inch. At 96 dots
  // per inch, 12 points give 12 * 20 * 96 / 1440 = 16. The multiplications come first, so that the
  // integer division loses as little as possible.
  start.lfHeight = current.lf.lfHeight * 20 * dpi / 1440;
  CPanFontDialog dlg(&start, CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT, nullptr, this);
  dlg.m_cf.nFontType = SCREEN_FONTTYPE;
  if (dlg.DoModal() != IDOK) return;
  // The dialog gives the size in tenths of a point, so 120 becomes 12. A fraction is cut off: 105
  // becomes 10.
  const int size = dlg.GetSize() / 10;
  CString face = dlg.GetFaceName();
  ApplyToSelection(9, reinterpret_cast<LPARAM>((LPCSTR)face));
  ApplyFontSize(size);
  ApplyToSelection(11, dlg.GetWeight() == 700 ? 1 : 0);
  ApplyToSelection(12, dlg.m_lf.lfItalic == 255 ? 1 : 0);
  ApplyToSelection(13, dlg.m_lf.lfUnderline == 1 ? 1 : 0);
  // The default font is the dialog's, its height the size in points.
  MRK_CtlFont font{};
  font.lf = dlg.m_lf;
  // The dialog's height is in pixels, but the control expects points here. Leaving it as it is
  // would make the next text too large on a 96 dpi screen.
  font.lf.lfHeight = size;
  font.dValues[0] = dlg.m_lf.lfWidth;
  font.dValues[1] = size;
  m_drawingFont = font;
  markup->SendMsg(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_FONT, reinterpret_cast<LPARAM>(&font));
  // Done last, so that the toolbar combos show the font that has just been set.
  NyxGetMarkupToolbarHooks()->SetFontCombos(font.lf);
}

void CMarkupView::OnEntityProperties() {
  CNyxMarkupControl* markup = GetNyxMarkupControl();
  int layer = markup->GetCurrentLayer();
  std::vector<int32_t> ids = markup->SelectedIds();
  for (size_t i = 0; i < ids.size(); ++i) {
    EntityRead e(markup, ids[i]);
    if (!e.ok) continue;
    // The first entity's layer is offered if the others share it, otherwise the current layer.
    // Layers 2 and 2 offer 2; layers 2 and 3 with current layer 0 offer 0.
    if (i == 0) layer = e.rec.nLayer;
    else if (layer != e.rec.nLayer) layer = markup->GetCurrentLayer();
  }
  INyxViewDocument* doc = GetViewDocument();
  BOOL model3D = doc && (doc->GetDocType() == 6 || doc->GetDocType() == 7);
  CMrkEntityPropDlg dlg((int)markup->GetSelectionColor(), markup->GetSelectionFillColor(),
                        markup->GetSelectionFillType(), markup->GetSelectionLineStyle(),
                        markup->GetSelectionLineWidth(), markup->GetSelectionArrowState(), layer,
                        markup->GetSelectionLeaderAlign(), markup->GetSelectionTextBox(), this, model3D, this);
  // Up to here nothing has been changed, so Cancel leaves both the selection and the control's
  // attributes as they were.
  if (dlg.DoModal() != IDOK) return;
  SetColor(dlg.m_nLineColor, 1);
  SetColor(dlg.m_nFillColor, 2);
  // From here on a setting is applied twice: to the selected entities, then to the control's
  // attribute. Leaving out the second call would change the selection but not the control's own
  // setting.
  ApplyToSelection(4, dlg.m_nFillType);
  markup->SendMsg(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_FILLTYPE, (LPARAM)dlg.m_nFillType);
  ApplyToSelection(6, dlg.m_nLineStyle);
  markup->SendMsg(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_LINESTYLE, (LPARAM)dlg.m_nLineStyle);
  // A width of 0 or less is not applied, so entities keep the width they had.
  if (dlg.m_nLineWidth > 0) ApplyLineWidth(dlg.m_nLineWidth);
  if (dlg.m_nArrows >= 0) {
    ApplyToSelection(7, dlg.m_nArrows);
    // The arrow state splits into two attributes: 1 is an arrow at the end, 2 at the start, 3 at
    // both, and 0 clears both. A negative state leaves the arrows unchanged.
    markup->SendMsg(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_ARROWEND, dlg.m_nArrows == 1 || dlg.m_nArrows == 3);
    markup->SendMsg(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_ARROWSTART, dlg.m_nArrows == 2 || dlg.m_nArrows == 3);
  }
  // A negative layer means that none was chosen. The test keeps it from being stored as a layer
  // index, and the leader alignment below is guarded in the same way.
  if (dlg.m_nLayer >= 0) {
    ApplyToSelection(8, dlg.m_nLayer);
    markup->SendMsg(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_LAYER, (LPARAM)dlg.m_nLayer);
  }
  if (dlg.m_nLeaderAlign >= 0) {
    ApplyToSelection(15, dlg.m_nLeaderAlign);
    markup->SendMsg(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_LEADERALIGN, (LPARAM)dlg.m_nLeaderAlign);
  }
  ApplyToSelection(14, dlg.m_nTextBoxVisible);
  markup->SendMsg(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_TEXTBOX, (LPARAM)dlg.m_nTextBoxVisible);
}
