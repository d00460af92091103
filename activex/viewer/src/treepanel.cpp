// The control view's 2D tree panel: made when the document has bookmarks,
// ECAD components or nets or while markup mode is on, its bookmarks tab,
// its link to the markup control, the show/hide command, and the pages of
// bookmarks by title.
#include <BookmarkRows.h>
#include <DOLVControl.h>
#include <DOLVException.h>
#include <EcadLogic.h>
#include <NavigationPanel.h>
#include <baseio.h>
#include <nyxtree.h>
#include <viewcore/ecadkeys.h>

#include "MarkupX.h"
#include "SorvanoXCmds.h"
#include "SorvanoXCtrl.h"
#include "SorvanoXDoc.h"

namespace {

// LinkTreeToMarkup sends this message so that the markup control gets the panel as a raw pointer
// in the last argument.
constexpr UINT kMarkupTreePanel = 3192;

int ProfileInt(LPCSTR section, LPCSTR key, int fallback) {
  return int(GetPrivateProfileIntA(section, key, fallback, SorvanoXApp().ProfileName()));
}

}  // namespace

// Passing a null buffer of size 0 asks the engine for the count alone. No engine, a failed call or
// a negative answer all come out as 0, so callers can test for less than 1.
int CNyxXView::CountBookmarks() {
  CDOLVControl* c = Engine();
  LRESULT count = 0;
  if (c) IgnoreDOLVError([&] { count = c->GetBookmarks(nullptr, 0); });
  return int(std::max<LRESULT>(count, 0));
}

int CNyxXView::CountEcadEntities(const char* type) {
  CEcadLogic* access = IsEcad() ? EntityAccess() : nullptr;
  if (!access) return 0;
  CVecEntityList list;
  int count = 0;
  IgnoreDOLVError([&] { count = access->ListEntitiesByType(list, type); });
  return count;
}

// The panel object can exist before its window does. Callers that want to show or fill tabs go
// through here and get null until the window is there.
INyxTree* CNyxXView::ShownTreePanel() const { return m_pTree && m_pTree->IsTreeCreated() ? m_pTree.get() : nullptr; }

// Can be called repeatedly: an existing object is reused, and a panel whose window is already made
// is left as it is. The content test comes first, so a document with nothing to list and no markup
// gets FALSE.
BOOL CNyxXView::CreateTreePanel() {
  const int bookmarks = CountBookmarks();
  const int components = CountEcadEntities(ECAD_ENTITY_TYPE_COMPINST);
  const int nets = CountEcadEntities(ECAD_ENTITY_TYPE_NET);
  if (!m_pMarkup && bookmarks < 1 && components < 1 && nets < 1) return FALSE;
  if (!m_pTree) {
    m_pTree.reset(SorvanoXApp().GetGuiFactory()->CreateTree(TREEMODE_2D));
    if (!m_pTree) return FALSE;
    if (bookmarks > 0) m_pTree->SetBookmark(1);
  }
  if (m_pTree->IsTreeCreated()) return TRUE;
  m_pTree->CreateTree(GetParentFrame());
  if (IsEcad())
    if (CNavigationPanel* navigation = GetNavigationPanel()) navigation->InitTree(m_pTree.get());
  if (bookmarks > 0) {
    m_pTree->AddTab(TREE_BOOKMARKS);
    FillBookmarks();
  }
  // The new panel starts hidden. LinkTreeToMarkup, RefreshTree or the menu command decides
  // afterwards whether it shows.
  m_pTree->ShowDialogBar(false);
  m_pTree->RecalSize(true);
  m_bTreeFilled = TRUE;
  return TRUE;
}

int CNyxXView::FillBookmarks() {
  // Without the records the tab stays as it was.
  std::vector<PAN_BOOKMARK> marks = ReadBookmarks(Engine());
  if (marks.empty() || !m_pTree) return 1;
  FillBookmarkRows(m_pTree.get(), marks, 0);
  return 1;
}

void CNyxXView::LinkTreeToMarkup(BOOL link) {
  // A 3D document links its model tree panel instead.
  INyxTree* panel = Is3D() ? GetModelTreePanel() : ShownTreePanel();
  // Only linking a 2D document makes a missing panel; unlinking with no panel has nothing to undo.
  if (!panel && link && !Is3D()) {
    CreateTreePanel();
    panel = ShownTreePanel();
  }
  if (!panel) return;
  if (link) {
    if (m_pMarkup) m_pMarkup->SendMarkupMessage(kMarkupTreePanel, 0, reinterpret_cast<LONG_PTR>(panel));
    panel->ShowDialogBar(ProfileInt("Options", "SHOWTREE", 1) != 0);
    panel->ChangeTreeView(TREE_MARKUPS, 1);
    return;
  }
  panel->RemoveTab(TREE_MARKUPS);
  if (Is3D()) {
    panel->ChangeTreeView(TREE_MODELS, 1);
    return;
  }
  const int bookmarks = CountBookmarks();
  const int components = CountEcadEntities(ECAD_ENTITY_TYPE_COMPINST);
  const int nets = CountEcadEntities(ECAD_ENTITY_TYPE_NET);
  // With the markup tab gone, a panel without content is destroyed. That frees what panel points
  // to, so the method has to return here.
  if (bookmarks < 1 && components < 1 && nets < 1) {
    DestroyTreePanel();
    return;
  }
  TREEID tab = TREE_BOOKMARKS;
  // Components win over nets, and nets over bookmarks: an ECAD design with 0 components and 12
  // nets opens on the nets tab.
  if (IsEcad()) tab = components > 0 ? TREE_COMPONENTS : nets > 0 ? TREE_NETS : TREE_BOOKMARKS;
  panel->ChangeTreeView(tab, 1);
}

void CNyxXView::SetCurrentBookmark(int index) {
  if (Is3D()) return;
  if (INyxTree* panel = ShownTreePanel()) panel->UpdateBookMarkTree(index);
}

void CNyxXView::DestroyTreePanel() {
  if (!m_pTree) return;
  // The navigation panel was handed this tree in CreateTreePanel, so it has to let go of the
  // pointer before the object is freed.
  if (CNavigationPanel* navigation = GetNavigationPanel(); navigation && IsEcad()) navigation->SetTree(nullptr);
  m_pTree->ShowDialogBar(false);
  m_pTree.reset();
  m_bTreeFilled = FALSE;
}

int CNyxXView::RefreshTree() {
  if (Is3D()) {
    if (m_pTree && m_bTreeFilled) m_pTree->ShowDialogBar(false);
    return 1;
  }
  if (!ShownTreePanel()) CreateTreePanel();
  if (ShownTreePanel() && m_bTreeFilled) {
    // The panel is linked or unlinked according to whether a markup control exists now, so a
    // refresh also corrects a panel left from the earlier state.
    LinkTreeToMarkup(m_pMarkup != nullptr);
    // Unlinking takes a panel that has nothing left to show.
    if (INyxTree* panel = ShownTreePanel()) panel->ShowDialogBar(ProfileInt("Options", "SHOWTREE", 1) != 0);
  }
  return 1;
}

void CNyxXView::OnUpdateViewTreeModel(CCmdUI* ui) {
  CSorvanoXCtrl* ctrl = OwnerControl();
  if (ctrl && direct_f(ctrl->GetSRC().c_str()) != 1) {
    ui->Enable(FALSE);
    return;
  }
  INyxTree* panel = ShownTreePanel();
  ui->Enable(panel && (m_pMarkup || CountBookmarks() != 0));
  ui->SetCheck(panel && panel->TreeStatus() != 0);
}

void CNyxXView::OnViewTreeModel() {
  // Runs the menu entry's own test again, so a command that arrives without the menu having been
  // updated obeys the same conditions.
  if (!QueryCommandEnabled(&CNyxXView::OnUpdateViewTreeModel)) return;
  if (INyxTree* panel = ShownTreePanel()) {
    const bool show = panel->TreeStatus() == 0;
    panel->ShowDialogBar(show);
    // The choice is stored because LinkTreeToMarkup and RefreshTree read SHOWTREE back, taking 1
    // when the key is absent.
    WritePrivateProfileStringA("Options", "SHOWTREE", show ? "1" : "0", SorvanoXApp().ProfileName());
    return;
  }
  CreateTreePanel();
  if (m_pMarkup) LinkTreeToMarkup(TRUE);
  if (INyxTree* panel = ShownTreePanel()) panel->ShowDialogBar(true);
  WritePrivateProfileStringA("Options", "SHOWTREE", "1", SorvanoXApp().ProfileName());
}

void CNyxXView::GoToBookmark(const std::string& title) {
  int page = BookmarkPageByTitle(ReadBookmarks(Engine()), title);
  // A title that yields no positive page number leaves the current page alone.
  if (page > 0) SelectPage(0, page, 0, 1);
}
