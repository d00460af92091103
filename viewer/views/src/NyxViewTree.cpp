// The 2D tree panel of the main view: made when the document has bookmarks,
// is in markup mode or is an ECAD design; its bookmarks tab filled from the
// engine's bookmark list with the row of the current page selected; the
// show/hide-all-trees commands; its visibility kept in [Options] SHOWTREE;
// the bookmark reading and rows that the control view shares.
#include <DOLVException.h>
#include <EcadLogic.h>
#include <IPanApp.h>
#include <NavigationPanel.h>
#include <NyxGuiFactory.h>
#include <NyxView.h>
#include <NyxViewTree.h>
#include <baseio.h>
#include <BookmarkRows.h>
#include <nyxtree.h>
#include <viewcore/ecadkeys.h>
#include <win32/utf8.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <strings.h>
#include <string>

namespace {

// The page number a "PAGE=" line names (at most five characters); empty
// when the target names none.
std::string TargetPage(const std::string& target) {
  // The search is case-sensitive and takes the first "PAGE=" anywhere in the text. "PAGE=12;X"
  // gives "12", while "PAGE=1234567" is cut to "12345".
  size_t at = target.find("PAGE=");
  if (at == std::string::npos) return "";
  std::string number = target.substr(at + 5, 5);
  size_t end = number.find_first_of("\r\n;");
  return end == std::string::npos ? number : number.substr(0, end);
}

// A page number that is not "0" and equals page.
bool NamesPage(const std::string& number, int page) {
  // An empty number is turned away here, so targets without a page never match. After that strtol
  // reads the leading digits: "12abc" matches page 12, while "abc" leaves end at the start and
  // fails.
  if (number.empty() || number == "0") return false;
  char* end = nullptr;
  long n = std::strtol(number.c_str(), &end, 10);
  return end != number.c_str() && n == page;
}

}  // namespace

// Passing no buffer asks the engine for the number alone. A result of 0 also covers a missing
// window, PDF viewer mode and a logged engine error, so callers cannot tell these from a file
// without bookmarks.
int CNyxView::CountBookmarks() {
  CDOLVControl* control = GetViewControl();
  if (!control || !control->GetSafeHwnd() || IsPdfViewerMode()) return 0;
  try {
    return (int)control->GetBookmarks(nullptr, 0);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    return 0;
  }
}

INyxTree* CNyxView::GetTree() {
  if (Is3D()) return dynamic_cast<INyxTree*>(GetTreePanel());
  return GetShownTree();
}

CWnd* CNyxView::GetTreePanel() { return dynamic_cast<CWnd*>(GetShownTree()); }

// GetViewTreePanel may hold a tree object whose window is not created yet; this returns it only
// once the window exists. Code that builds or deletes the panel has to use GetViewTreePanel
// instead.
INyxTree* CNyxView::GetShownTree() {
  INyxTree* tree = GetViewTreePanel();
  return tree && tree->IsTreeCreated() ? tree : nullptr;
}

// Builds the panel in two stages, first the object from the factory and then its window, and can
// be called repeatedly: a tree that already has its window returns TRUE at once, with its rows
// left as they are. FALSE means that nothing calls for a tree or that the factory gave none.
BOOL CNyxView::EnsureTreePanel() {
  int bookmarks = CountBookmarks();
  INyxViewDocument* doc = GetViewDocument();
  bool ecad = doc && doc->IsEcadDocument();
  bool markup = doc && doc->GetDocType() == 3;
  if (!markup && bookmarks < 1 && !ecad) return FALSE;
  INyxTree* tree = GetViewTreePanel();
  if (!tree) {
    IPanApp* app = GetPanApp();
    INyxGuiFactory* factory = app ? app->GetGuiFactory() : nullptr;
    tree = factory ? factory->CreateTree(0) : nullptr;
    if (!tree) return FALSE;
    // The view must hold the tree before FillBookmarksTab runs, because that method finds it
    // through GetViewTreePanel and returns without filling when there is none.
    SetViewTreePanel(tree);
    if (bookmarks > 0) tree->SetBookmark(1);
  }
  if (tree->IsTreeCreated()) return TRUE;
  tree->CreateTree(GetParentFrame());
  if (ecad && m_pNavigationPanel) m_pNavigationPanel->InitTree(tree);
  // The tab has to be added before its rows. No row is selected here; RefreshTreePanel does that
  // afterwards through SelectPageBookmark.
  if (bookmarks > 0) {
    tree->AddTab(TREE_BOOKMARKS);
    FillBookmarksTab(FALSE);
  }
  return TRUE;
}

void CNyxView::FillBookmarksTab(BOOL selectCurrentPage) {
  INyxTree* tree = GetViewTreePanel();
  CDOLVControl* control = GetViewControl();
  if (!tree || !control || !control->GetSafeHwnd()) return;
  // CountBookmarks is asked first because it gives 0 in PDF viewer mode, which ReadBookmarks does
  // not check. With no records the fill below still runs and empties the tab.
  std::vector<PAN_BOOKMARK> marks = CountBookmarks() > 0 ? ReadBookmarks(control) : std::vector<PAN_BOOKMARK>();
  // Page 0 stands for "select nothing", since FillBookmarkRows looks for a match only when the
  // page is above 0.
  int page = selectCurrentPage ? (int)control->GetPage() : 0;
  // Redrawing is off while the rows are replaced and must be switched on again before
  // ReDrawWindow.
  tree->SetRedrawFlag(TREE_BOOKMARKS, 0);
  int marked = FillBookmarkRows(tree, marks, page);
  if (marked >= 0) tree->SetSel(TREE_BOOKMARKS, marked, 1);
  tree->SetRedrawFlag(TREE_BOOKMARKS, 1);
  tree->ReDrawWindow(TREE_BOOKMARKS);
}

// ---- the bookmark records, shared with the control view ----------------------------

std::vector<PAN_BOOKMARK> ReadBookmarks(CDOLVControl* control) {
  // Reads in two calls, one for the count and one to fill a buffer of that size. Failures and a
  // missing window all end in an empty list, so callers need no error handling of their own.
  std::vector<PAN_BOOKMARK> marks;
  if (!control || !control->GetSafeHwnd()) return marks;
  try {
    LRESULT count = control->GetBookmarks(nullptr, 0);
    // A count above 65535 is treated like no bookmarks at all, not cut down to the limit.
    if (count <= 0 || count > 0xFFFF) return marks;
    marks.resize(size_t(count));
    LRESULT filled = control->GetBookmarks(marks.data(), int(count));
    // The second call may report another number than the first. With a count of 10, a result of 7
    // keeps seven records, 12 keeps ten and a negative result keeps none.
    marks.resize(size_t(std::clamp<LRESULT>(filled, 0, count)));
  } catch (CDOLVException* e) {
    // Records may be partly filled when the exception arrives, so the whole list is dropped.
    LogDOLVError(e);
    marks.clear();
  } catch (std::bad_alloc&) {
    marks.clear();
  }
  return marks;
}

std::string BookmarkTitle(const PAN_BOOKMARK& mark) {
  // The second argument is the field's length in characters, not bytes, hence the division.
  return nyx::win32::utf16FieldToUtf8(mark.szName, sizeof mark.szName / sizeof mark.szName[0], 260);
}

std::string BookmarkTarget(const PAN_BOOKMARK& mark) {
  // A target that fills its whole array has no terminator; strnlen stops at the array's end in
  // that case.
  return std::string(mark.szTarget, strnlen(mark.szTarget, sizeof mark.szTarget));
}

// The first bookmark with this title, compared without regard to case, decides the result, even if
// a later duplicate names a page. The text before the first '=' must be exactly PAGE in either
// case: "Page=7" gives 7, while "DOC=7", "PAGE=-3" and an unknown title give 0.
int BookmarkPageByTitle(const std::vector<PAN_BOOKMARK>& marks, const std::string& title) {
  for (const PAN_BOOKMARK& mark : marks) {
    if (strcasecmp(BookmarkTitle(mark).c_str(), title.c_str()) != 0) continue;
    std::string target = BookmarkTarget(mark);
    size_t eq = target.find('=');
    if (eq == std::string::npos || strcasecmp(target.substr(0, eq).c_str(), "PAGE") != 0) return 0;
    return std::max(0, std::atoi(target.c_str() + eq + 1));
  }
  return 0;
}

void AddBookmarkRow(INyxTree* tree, const PAN_BOOKMARK& mark, int row, UINT defaultCodePage) {
  // The character-set guess reads up to a terminator: give it one.
  constexpr size_t kTitle = sizeof mark.szName / sizeof mark.szName[0];
  // The extra element stays zero after the copy, so a title that uses the full field is still
  // terminated.
  char16_t name[kTitle + 1] = {};
  std::memcpy(name, mark.szName, sizeof mark.szName);
  int charset = PanGetCharSetFromUnicode(name);
  auto* data = new CRowData;  // the panel owns it with the row
  // SelectPageBookmark later reads the target back from this row data rather than from the engine,
  // so a row without it could not be matched to a page.
  data->SetTarget(BookmarkTarget(mark).c_str());
  tree->AddItem(TREE_BOOKMARKS, BookmarkTitle(mark).c_str(), row, mark.nLevel, 0, row + 1, data, 1, 1.0);
  // A font is set just for titles whose character set needs another code page than the caller's
  // default. The row must already be in the tree, as the call addresses it by index.
  if (PanCharset2Codepage(charset) != defaultCodePage)
    tree->SetTreeItemTextFont(TREE_BOOKMARKS, row, 0, charset, 400);
}

// Replaces all rows and returns the index of the first one that names the page, or -1. It only
// finds that row; selecting it is left to the caller. Row index and record index are the same.
int FillBookmarkRows(INyxTree* tree, const std::vector<PAN_BOOKMARK>& marks, int page) {
  if (!tree) return -1;
  tree->ClearList(TREE_BOOKMARKS);
  const UINT ansi = PanCharset2Codepage(1);
  int marked = -1;
  for (size_t n = 0; n < marks.size(); ++n) {
    const PAN_BOOKMARK& b = marks[n];
    const int i = int(n);
    AddBookmarkRow(tree, b, i, ansi);
    std::string target = BookmarkTarget(b);
    // DOC is tested before PAGE, so a target that contains both gets bitmap 1 and is never taken
    // as the current page's row. SelectPageBookmark keeps to the same rule.
    if (target.find("DOC") != std::string::npos) {
      tree->SetItemBitmap(TREE_BOOKMARKS, i, 1);
    } else if (target.find("PAGE") != std::string::npos) {
      std::string number = TargetPage(target);
      // "PAGE=0" gets no bitmap. A target with PAGE but no "PAGE=" yields an empty number: it gets
      // bitmap 0 but cannot match a page.
      if (number != "0") {
        tree->SetItemBitmap(TREE_BOOKMARKS, i, 0);
        // The test on marked keeps the first match when several bookmarks name the same page.
        if (page > 0 && marked < 0 && NamesPage(number, page)) marked = i;
      }
    }
  }
  return marked;
}

// Unlike FillBookmarkRows, this sets no bitmaps and looks for no page. It ends by switching the
// tree to the models tab, so the bookmarks are filled in but not brought to the front.
void FillModelBookmarkTab(INyxTree* tree, const std::vector<PAN_BOOKMARK>& marks) {
  if (!tree) return;
  tree->ClearList(TREE_BOOKMARKS);
  tree->SetRedrawFlag(TREE_BOOKMARKS, 0);
  const UINT ansi = PanCharset2Codepage(1);
  for (size_t n = 0; n < marks.size(); ++n) AddBookmarkRow(tree, marks[n], int(n), ansi);
  tree->SetRedrawFlag(TREE_BOOKMARKS, 1);
  tree->ChangeTreeView(TREE_MODELS, 1);
}

// TRUE says that the tab was gone through, not that a row was found: on a page without a bookmark
// every row ends up deselected.
BOOL CNyxView::SelectPageBookmark() {
  CDOLVControl* control = GetViewControl();
  INyxTree* tree = GetShownTree();
  if (Is3D() || IsPdfViewerMode() || !control || !control->GetSafeHwnd() || !tree) return FALSE;
  int rows = tree->GetNumItems(TREE_BOOKMARKS);
  // All rows are deselected first, so that after the loop below at most the one matching row is
  // selected.
  for (int row = 0; row < rows; ++row) tree->SetSel(TREE_BOOKMARKS, row, 0);
  int page = (int)control->GetPage();
  for (int row = 0; row < rows; ++row) {
    const CRowData* data = tree->GetBmRowData(row);
    if (!data) continue;
    std::string target = (LPCSTR)data->GetTarget();
    if (target.find("DOC") != std::string::npos || target.find("PAGE") == std::string::npos) continue;
    if (NamesPage(TargetPage(target), page)) {
      tree->SetSel(TREE_BOOKMARKS, row, 1);
      break;
    }
  }
  return TRUE;
}

int CNyxView::RefreshTreePanel() {
  // In PDF viewer mode a visible panel is hidden; in 3D it is left alone.
  if (Is3D() || IsPdfViewerMode()) {
    INyxTree* tree = GetViewTreePanel();
    if (!Is3D() && tree && tree->IsTreeCreated() && tree->IsDialogBarVisible()) tree->ShowDialogBar(false);
    return 1;
  }
  HideTreePanelOfFactory();
  // The order matters: the panel must exist before a row can be selected, and its markup tab is
  // settled before the panel is shown and its tab positions restored.
  EnsureTreePanel();
  SelectPageBookmark();
  INyxViewDocument* doc = GetViewDocument();
  MarkupTabHook(doc && doc->GetDocType() == 3);
  if (INyxTree* tree = GetShownTree()) {
    CWinApp* app = AfxGetApp();
    // Without a stored value, or without an application object, the panel is shown.
    tree->ShowDialogBar((app ? app->GetProfileInt("Options", "SHOWTREE", 1) : 1) != 0);
    tree->RestoreTabPositions((TREEID)GetInitialTreeTab());
  }
  return 1;
}

// Picks the first tab that has something to show. An ECAD design with no components but 12 nets
// gives TREE_NETS; one with neither, or an engine error while listing, falls through to the
// bookmark test.
int CNyxView::GetInitialTreeTab() {
  if (Is3D()) return TREE_MODELS;
  if (IsEcad2DView() && GetEcadLogic()) {
    CEcadLogic* logic = GetEcadLogic();
    try {
      CVecEntityList components, nets;
      if (logic->ListEntitiesByType(components, ECAD_ENTITY_TYPE_COMPINST) > 0) return TREE_COMPONENTS;
      if (logic->ListEntitiesByType(nets, ECAD_ENTITY_TYPE_NET) > 0) return TREE_NETS;
    } catch (CDOLVException* e) {
      LogDOLVError(e);
    }
  }
  return CountBookmarks() < 1 ? TREE_NONE : TREE_BOOKMARKS;
}

void CNyxView::DeleteTreePanel() {
  INyxTree* tree = GetViewTreePanel();
  if (!tree) return;
  // The navigation panel must not keep the tree that goes.
  if (m_pNavigationPanel && m_pNavigationPanel->GetTree() == tree) m_pNavigationPanel->SetTree(nullptr);
  SetViewTreePanel(nullptr);
  tree->ShowDialogBar(false);
  delete tree;
}

void CNyxView::HideTreePanel() {
  INyxTree* tree = GetViewTreePanel();
  if (tree && tree->IsTreeCreated() && tree->IsDialogBarVisible()) tree->ShowDialogBar(false);
}

void CNyxView::HideTreePanelOfFactory() {
  INyxTree* tree = dynamic_cast<INyxTree*>(GetTreePanel());
  if (tree && tree != GetViewTreePanel() && tree->IsTreeCreated() && tree->IsDialogBarVisible())
    tree->ShowDialogBar(false);
}

void CNyxView::OnShowAllTrees() {
  if (INyxTree* tree = GetTree()) tree->ShowDialogBar(true);
}

void CNyxView::OnHideAllTrees() {
  if (INyxTree* tree = GetTree()) tree->ShowDialogBar(false);
}

// Returns null when the command is not allowed or no document with a path is open, which makes
// both update handlers below disable their command.
INyxTree* CNyxView::TreeForUpdate(CCmdUI* ui) {
  INyxViewDocument* doc = GetViewDocument();
  if (!IsCommandAllowed(ui->m_nID) || !doc || doc->GetFilePath().IsEmpty()) return nullptr;
  return GetTree();
}

void CNyxView::OnUpdateHideAllTrees(CCmdUI* ui) {
  INyxTree* tree = TreeForUpdate(ui);
  ui->Enable(tree && tree->IsDialogBarVisible());
}

void CNyxView::OnUpdateShowAllTrees(CCmdUI* ui) {
  INyxTree* tree = TreeForUpdate(ui);
  if (!tree) {
    ui->Enable(FALSE);
    return;
  }
  bool otherAdded = false, otherVisible = false;
  // The loop relies on the tab constants being consecutive from TREE_MODELS to TREE_NET_ASSOC.
  // Markups are left out because they are weighed separately.
  for (int tab = TREE_MODELS; tab <= TREE_NET_ASSOC; ++tab) {
    if (tab == TREE_MARKUPS) continue;
    otherAdded = otherAdded || tree->IsTabAdded((TREEID)tab);
    otherVisible = otherVisible || tree->IsTabVisible((TREEID)tab);
  }
  bool markupAdded = tree->IsTabAdded(TREE_MARKUPS), markupVisible = tree->IsTabVisible(TREE_MARKUPS);
  bool enable;
  // Showing is offered while one of the groups present, markups or the rest, is hidden. With both
  // added and only the markups visible, the last case gives !(false && true), so the command is
  // enabled.
  if (!markupAdded) enable = !otherVisible;
  else if (!otherAdded) enable = !markupVisible;
  else enable = !(otherVisible && markupVisible);
  ui->Enable(enable);
}
