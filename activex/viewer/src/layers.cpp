// The control view's drawing dialogs: layers, blocks and named views
// applied to the engine and the bird's-eye window, the layer-set submenu of
// the context menu with its commands, the background colour choice and the
// view's background, and the file-version dialog.
#include <BirdsEye.h>
#include <DOLVControl.h>
#include <DOLVException.h>
#include <FileVersionDlg.h>
#include <LayersetMngr.h>
#include <NavigationDlgs.h>
#include <UserDataMngr.h>
#include <afxdlgs.h>
#include <ctlbase.h>
#include <uilang.h>

#include <algorithm>
#include <string>

#include "MarkupX.h"
#include "SorvanoXCmds.h"
#include "SorvanoXCtrl.h"
#include "SorvanoXDoc.h"

namespace {

// The largest number of sets listed directly. The entries take the command ids from
// ID_LAYERSET_FIRST to ID_LAYERSET_FIRST + 14, so that range must stay free for them.
constexpr int kLayersetMenuItems = 15;

// True also implies an engine, which is why the update rules below use Engine() without a further
// null test.
bool IsVector(CNyxXView* view) { return view->Engine() && view->GetFileInfo().nType == PAN_KIND_VECTOR; }

// The position of a menu's item with that text (-1 none).
int FindItemText(CMenu* menu, const CString& text) {
  for (UINT i = 0; i < menu->GetMenuItemCount(); ++i) {
    CString label;
    menu->GetMenuString(i, label, MF_BYPOSITION);
    // The whole text must match, so a submenu is found again only while its label is the same
    // translated string it was inserted with.
    if (label == text) return int(i);
  }
  return -1;
}

// Looks at the top level only. A popup item reports the id -1 and so does not match a command.
int FindItemCommand(CMenu* menu, UINT id) {
  for (UINT i = 0; i < menu->GetMenuItemCount(); ++i)
    if (menu->GetMenuItemID(int(i)) == id) return int(i);
  return -1;
}

}  // namespace

// Null unless the bird's-eye window, its clone and the clone's window all exist, so callers need
// one null test and no window checks.
CDOLVControl* CNyxXView::BirdsEyeEngine() const {
  return m_pBird && m_pBird->GetSafeHwnd() && m_pBird->GetClone() && m_pBird->GetClone()->GetSafeHwnd()
             ? m_pBird->GetClone()
             : nullptr;
}

// ---- update handlers ----------------------------------------------------------------------------------

void CNyxXView::OnUpdateViewLayers(CCmdUI* ui) {
  CSorvanoXCtrl* ctrl = OwnerControl();
  bool on = IsVector(this) && ctrl && ctrl->LayersEnabled();
  // With a null buffer the call only tells how many layers there are; a drawing without layers
  // disables the command.
  if (on) IgnoreDOLVError([&] { on = Engine()->GetLayerState(nullptr, 0, 0) != 0; });
  ui->Enable(on);
}

void CNyxXView::OnUpdateViewBlocks(CCmdUI* ui) {
  CSorvanoXCtrl* ctrl = OwnerControl();
  ui->Enable(IsVector(this) && ctrl && ctrl->BlocksEnabled());
}

void CNyxXView::OnUpdateNamedViews(CCmdUI* ui) {
  bool on = IsVector(this);
  // The number of views is in the low 16 bits: a result of 0x10000 counts as none, 0x10002 as two.
  if (on) IgnoreDOLVError([&] { on = (Engine()->GetViewNames(nullptr, 0) & 0xFFFF) != 0; });
  ui->Enable(on);
}

// ---- the dialogs -------------------------------------------------------------------------------------

void CNyxXView::OnViewLayers() {
  CDOLVControl* engine = Engine();
  if (!engine || !QueryCommandEnabled(&CNyxXView::OnUpdateViewLayers)) return;
  // An ECAD design has a layer window of its own.
  if (IsEcad()) {
    ToggleEcadLayerWindow();
    return;
  }
  CLayerDlg dialog(engine, this);
  if (dialog.DoModal() != IDOK) return;
  const int count = dialog.m_nCount & 0xFFFF;
  // The count is held to the size of the array that is passed. With m_nCount 0x10003 the mask
  // gives 3, and if m_layers holds two entries, 2 is passed.
  if (count > 0) SetLayerStates(dialog.m_layers.data(), std::min<int>(count, int(dialog.m_layers.size())), -1);
}

void CNyxXView::OnViewBlocks() {
  CDOLVControl* engine = Engine();
  if (!engine || !QueryCommandEnabled(&CNyxXView::OnUpdateViewBlocks)) return;
  CBlocksDlg dialog(engine, this);
  if (dialog.DoModal() != IDOK) return;
  int current = 0;
  IgnoreDOLVError([&] { current = engine->GetBlock(); });
  // Picking the block already shown changes nothing, which spares the selection and the open tool
  // windows.
  if (dialog.m_nBlock == current) return;
  PAN_CtlFileInfo info{};
  IgnoreDOLVError([&] {
    // The file's hints are read before the block changes. Both calls share one guard, so if
    // GetFile() throws, SetBlock() is not called.
    engine->GetFile(info);
    engine->SetBlock(dialog.m_nBlock);
  });
  // A design regenerates itself; a drawing is regenerated for its block.
  const bool regenerate = !(info.dwHints & 0x180000);
  // The selection, tool windows and tree panel were made for the earlier block. They are cleared
  // before RefreshTree() builds the tree for the new one.
  if (IsVector2D()) {
    ClearEcadSelection(FALSE, FALSE);
    CloseEcadToolWindows();
    DestroyTreePanel();
    RefreshTree();
  }
  if (regenerate) IgnoreDOLVError([&] { engine->Regen(24); });
  // The bird's-eye window has an engine of its own and must be given the same block. Its separate
  // guard keeps an error here from touching the main view.
  if (CDOLVControl* bird = BirdsEyeEngine()) IgnoreDOLVError([&] {
      bird->SetBlock(dialog.m_nBlock);
      if (regenerate) bird->Regen(24);
    });
}

void CNyxXView::OnNamedViews() {
  CDOLVControl* engine = Engine();
  if (!engine || !QueryCommandEnabled(&CNyxXView::OnUpdateNamedViews)) return;
  CViewsDlg dialog(engine, this);
  if (dialog.DoModal() == IDOK) ApplyNamedView(dialog.m_nView, dialog.m_view);
}

// ---- the layer-set submenu -------------------------------------------------------------------------------

C2DLayersetMngr* CNyxXView::GetLayersetMngr() { return GetActiveUserDataMngr()->GetLayersetMngr(); }

// Can run repeatedly on the same menu: an existing submenu is emptied and filled again, otherwise
// a new one is inserted.
void CNyxXView::BuildLayersetMenu(CMenu* menu) {
  if (!menu || !menu->GetSafeHmenu()) return;
  const CString label = CTranslationUtils::sTranslate("IDS_VIEW_ECAD_LAYERSETS", "Layer sets");
  CMenu* sets = nullptr;
  if (int at = FindItemText(menu, label); at >= 0) {
    sets = menu->GetSubMenu(at);
    if (!sets) return;
    while (sets->GetMenuItemCount() > 0) sets->DeleteMenu(0, MF_BYPOSITION);
  } else {
    int before = FindItemCommand(menu, ID_VIEWX_ECAD_ASCENDHIERARCHY);
    // A menu without the ascend command offers no place for the submenu and is left as it is.
    if (before < 0) return;
    HMENU popup = ::CreatePopupMenu();
    // The parent menu owns the popup from here on and destroys it with itself. With the ascend
    // command at position 4, the submenu lands at 4, the separator at 5 and the command at 6.
    menu->InsertMenu(UINT(before), MF_BYPOSITION | MF_POPUP, UINT_PTR(popup), label);
    menu->InsertMenu(UINT(before + 1), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    sets = menu->GetSubMenu(before);
    if (!sets) return;
  }
  // This list is what OnLayersetCommand() indexes, so it must keep the order of the menu entries
  // until the menu is built again.
  m_layersetNames.clear();
  m_layersetHelper.GetLayersetNames(m_layersetNames, 3, true, -1);
  const std::string& user = GetUserDefinedLayersetName();
  // The user-defined set is taken out before the entries are numbered, so that positions in the
  // list and command ids agree.
  m_layersetNames.erase(std::remove(m_layersetNames.begin(), m_layersetNames.end(), user), m_layersetNames.end());
  if (m_layersetNames.empty()) return;
  const std::string active = m_layersetHelper.GetActiveLayersetName(-1);
  const int shown = std::min<int>(int(m_layersetNames.size()), kLayersetMenuItems);
  for (int i = 0; i < shown; ++i) {
    const std::string& name = m_layersetNames[size_t(i)];
    sets->AppendMenu(MF_STRING | (name == active ? MF_CHECKED : MF_UNCHECKED), UINT_PTR(ID_LAYERSET_FIRST + i),
                     name.c_str());
  }
  // With 20 sets, 15 are listed and this entry leads to the rest; with exactly 15 it is not added.
  if (int(m_layersetNames.size()) > kLayersetMenuItems) {
    sets->AppendMenu(MF_SEPARATOR, 0, nullptr);
    sets->AppendMenu(MF_STRING, ID_VIEW_LAYERS, CTranslationUtils::sTranslate("IDS_MENU_LAYERSETS_MORE", "All Layer sets ..."));
  }
}

void CNyxXView::OnLayersetCommand(UINT id) {
  // The subtraction is unsigned: an id below ID_LAYERSET_FIRST becomes a huge index and is turned
  // away by the same test as one past the end.
  const size_t index = id - ID_LAYERSET_FIRST;
  if (index >= m_layersetNames.size()) return;
  // A copy, so the name stays valid even if the list changes during the calls below.
  const std::string name = m_layersetNames[index];
  if (m_layersetHelper.IsValidLayerset(name)) m_layersetHelper.SetActiveLayerset(name, -1, false);
  else m_layersetHelper.CopyToUserDefined(name);
}

// ---- background colour --------------------------------------------------------------------------------------

void CNyxXView::OnBackgroundColour() {
  const char* key = Is3D() ? "BKCOLOR3DOPTION" : "BKCOLORVECTOR";
  LPCSTR profile = SorvanoXApp().ProfileName();
  // -1 stands for no stored colour. The dialog returns values from 0 to 0xFFFFFF, so without an
  // entry any colour confirmed with OK differs and is written.
  const int stored = int(GetPrivateProfileIntA("UI Colors", key, -1, profile));
  CColorDialog dialog(COLORREF(stored), 0, this);
  if (dialog.DoModal() != IDOK) return;
  const int chosen = int(dialog.GetColor());
  if (chosen == stored) return;
  // Stored as a decimal COLORREF: white, 0xFFFFFF, becomes 16777215. The control is told only
  // after the profile holds the value.
  WritePrivateProfileStringA("UI Colors", key, std::to_string(chosen).c_str(), profile);
  if (CSorvanoXCtrl* ctrl = OwnerControl()) ctrl->ApplyBackgroundColours();
}

// The engine and the markup keep their own background, both under index 1. Either may be missing,
// and the other is still set.
void CNyxXView::SetBackgroundColor(COLORREF colour) {
  if (CDOLVControl* engine = Engine()) IgnoreDOLVError([&] { engine->SetFgBgColor(1, colour); });
  if (m_pMarkup) m_pMarkup->SetViewColor(1, LONG(colour));
}

void CNyxXView::ShowFileVersions() {
  // The control's list holds the libraries only, not the host's program.
  CFileVersionDlg versions(this, FALSE);
  versions.DoModal();
}
