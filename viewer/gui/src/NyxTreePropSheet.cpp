// The tree-navigated property sheet: tree pane, page caption frame, page paths.
#include <NyxTreePropSheet.h>

#include <algorithm>

IMPLEMENT_DYNAMIC(CTpsPageFrame, CWnd)
IMPLEMENT_DYNAMIC(CNyxTreePropSheet, CTranslatablePropSheet)

BEGIN_MESSAGE_MAP(CTpsPageFrame, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CNyxTreePropSheet, CTranslatablePropSheet)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

// Page frame -------------------------------------------------------------------------------

void CTpsPageFrame::OnPaint() {
  // CPaintDC is created before the early returns because it validates the update region. Without
  // it WM_PAINT would keep coming.
  CPaintDC paint(this);
  auto* sheet = dynamic_cast<CNyxTreePropSheet*>(GetParent());
  if (!sheet || !sheet->GetTreePane()) return;
  CTreeCtrl* tree = sheet->GetTreePane();
  HTREEITEM node = tree->GetSelectedItem();
  CTabCtrl* tab = sheet->GetTabControl();
  if (!node || !tab) return;

  CString caption = tree->GetItemText(node);
  // Walking up from the selected node puts each ancestor in front, giving for example "View -
  // Colours - Layers".
  for (HTREEITEM up = tree->GetParentItem(node); up; up = tree->GetParentItem(up))
    caption = tree->GetItemText(up) + " - " + caption;

  CRect rc;
  GetClientRect(&rc);
  HDC dc = paint.GetSafeHdc();
  ::Draw3dRect(dc, &rc, RGB(192, 192, 192), RGB(128, 128, 128));

  // The bar is as high as a tab item. The 22 pixels apply if GetItemRect leaves the rectangle
  // untouched.
  CRect item(0, 0, 0, 22);
  tab->GetItemRect(0, &item);
  CRect bar(rc.left + 3, rc.top + 2, rc.right - 3, rc.top + 2 + item.Height());
  // Horizontal gradient from the inactive caption colour to white.
  COLORREF from = ::GetSysColor(COLOR_INACTIVECAPTION), to = RGB(255, 255, 255);
  // At least 1, so that mix cannot divide by zero on a very narrow frame.
  int width = std::max(1, bar.Width());
  for (int x = 0; x < bar.Width(); ++x) {
    // Linear blend by integer arithmetic: from 0 to 255 at x = 50 of 100 gives 127.
    auto mix = [&](int a, int b) { return a + (b - a) * x / width; };
    RECT col{bar.left + x, bar.top, bar.left + x + 1, bar.bottom};
    ::FillSolidRect(dc, &col,
                    RGB(mix(GetRValue(from), GetRValue(to)), mix(GetGValue(from), GetGValue(to)),
                        mix(GetBValue(from), GetBValue(to))));
  }
  // The previous font, colour and mode are remembered and put back in reverse order after the text
  // is drawn.
  HGDIOBJ oldFont = ::SelectObject(dc, ::GetStockObject(SYSTEM_FONT));
  COLORREF oldColor = ::SetTextColor(dc, ::GetSysColor(COLOR_CAPTIONTEXT));
  int oldMode = ::SetBkMode(dc, TRANSPARENT);
  RECT text{bar.left + 2, bar.top, bar.right, bar.bottom};
  ::DrawText(dc, caption, caption.GetLength(), &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
  ::SetBkMode(dc, oldMode);
  ::SetTextColor(dc, oldColor);
  ::SelectObject(dc, oldFont);
}

// Sheet ------------------------------------------------------------------------------------

CNyxTreePropSheet::CNyxTreePropSheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CTranslatablePropSheet(nIDCaption, pParentWnd, iSelectPage) {}

CNyxTreePropSheet::~CNyxTreePropSheet() {
  // The window is destroyed only while the handle still maps to this object. That normally runs
  // OnSheetDestroy, which already frees the pane and nulls the pointer; the delete below covers a
  // pane that is still there.
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
  delete m_pTreePane;
  m_pTreePane = nullptr;
}

bool CNyxTreePropSheet::SetTreePaneWidth(int width) {
  // The width is used once, when OnInitDialog lays out the sheet, so a change after the window
  // exists is refused.
  if (m_hWnd) return false;
  m_nTreePaneWidth = width;
  return true;
}

// Exactly two images are required: the first marks branch nodes without a page, the second marks
// pages that have no icon of their own.
bool CNyxTreePropSheet::SetBranchImages(CImageList* images) {
  if (!images || images->GetImageCount() != 2) return false;
  CSize size = images->GetIconSize();
  m_branchImages.DeleteImageList();
  m_branchImages.Create(size.cx, size.cy, ILC_COLOR32 | ILC_MASK, 2, 1);
  m_branchImages.Add(images, 0);
  m_branchImages.Add(images, 1);
  if (m_hWnd) RebuildTreePane();
  return true;
}

bool CNyxTreePropSheet::AttachPageIcon(CPropertyPage* page, CImageList* images, int index) {
  if (!page || !images) return false;
  // ExtractIcon creates a new icon, which stays with the page until ReleasePageIcon destroys it.
  // An index without an image fails before the page is changed.
  HICON icon = images->ExtractIcon(index);
  if (!icon) return false;
  page->m_psp.dwFlags |= PSP_USEHICON;
  page->m_psp.hIcon = icon;
  return true;
}

bool CNyxTreePropSheet::ReleasePageIcon(CPropertyPage* page) {
  if (!page || !(page->m_psp.dwFlags & PSP_USEHICON) || !page->m_psp.hIcon) return false;
  ::DestroyIcon(page->m_psp.hIcon);
  // Flag and handle are cleared together, so a second call returns false and does not destroy the
  // icon twice.
  page->m_psp.dwFlags &= ~PSP_USEHICON;
  page->m_psp.hIcon = nullptr;
  return true;
}

// Cuts the first part off the caller's string. "::View::Colours" returns "View" and leaves
// "Colours"; "View" returns "View" and leaves the string empty.
CString CNyxTreePropSheet::SplitFirstPathPart(CString& path) {
  while (path.Left(2) == "::") path = path.Mid(2);
  int at = path.Find("::");
  if (at < 0) {
    CString all = path;
    path.Empty();
    return all;
  }
  CString first = path.Left(at);
  path = path.Mid(at + 2);
  return first;
}

// Descends one level per call, reusing a sibling with the same text. "View::Colours" and
// "View::Fonts" therefore share one "View" node. The result is the node of the last part, or null
// if a part is empty or an insert fails.
HTREEITEM CNyxTreePropSheet::InsertPagePath(CString path, HTREEITEM parent) {
  CString part = SplitFirstPathPart(path);
  if (part.IsEmpty()) return nullptr;
  HTREEITEM node = nullptr;
  for (HTREEITEM c = m_pTreePane->GetChildItem(parent); c; c = m_pTreePane->GetNextSiblingItem(c))
    if (m_pTreePane->GetItemText(c) == part) {
      node = c;
      break;
    }
  if (!node) {
    node = m_pTreePane->InsertItem(part, parent, TVI_LAST);
    if (!node) return nullptr;
    // -1 marks a node without a page. RebuildTreePane overwrites it on the final node of a path,
    // so a branch can also be a page.
    m_pTreePane->SetItemData(node, (DWORD_PTR)-1);
    if (!path.IsEmpty() && m_branchImages.GetImageCount() == 2) {
      // The two branch images are the last in m_treeImages, so count - 2 is the one for branches.
      int branch = m_treeImages.GetImageCount() - 2;
      m_pTreePane->SetItemImage(node, branch, branch);
    }
  }
  if (path.IsEmpty()) return node;
  // Leading separators of the rest nest the next part under this one.
  return InsertPagePath(path, node);
}

void CNyxTreePropSheet::RebuildTreePane() {
  CTabCtrl* tab = GetTabControl();
  if (!m_hWnd || !m_pTreePane || !tab) return;
  int count = tab->GetItemCount();
  // The tab's icons are copied first so that a tab item's iImage is also valid in the tree's list.
  // The branch images must follow them, because other code counts from the end.
  m_treeImages.Remove(-1);
  if (CImageList* icons = tab->GetImageList())
    for (int i = 0; i < icons->GetImageCount(); ++i) m_treeImages.Add(icons, i);
  bool branches = m_branchImages.GetImageCount() == 2;
  if (branches) {
    m_treeImages.Add(&m_branchImages, 0);
    m_treeImages.Add(&m_branchImages, 1);
  }
  m_pTreePane->DeleteAllItems();
  for (int i = 0; i < count; ++i) {
    char text[261] = {};
    TCITEM item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    item.iImage = -1;
    // A tab item that cannot be read is left out of the tree, while the others keep their page
    // index.
    if (!tab->GetItem(i, &item)) continue;
    HTREEITEM node = InsertPagePath(text, TVI_ROOT);
    if (!node) continue;
    // The page index in the item data links tree and sheet: FindPageNode searches for it, and
    // OnTreePaneSelChanging gets it as lParam.
    m_pTreePane->SetItemData(node, (DWORD_PTR)i);
    int image = -1;
    if (item.iImage >= 0 && item.iImage < m_treeImages.GetImageCount()) image = item.iImage;
    else if (branches) image = m_treeImages.GetImageCount() - 1;
    m_pTreePane->SetItemImage(node, image, image);
  }
}

// Depth-first search over start, its following siblings and their children. An index outside the
// sheet's pages is rejected first, so the -1 of branch nodes cannot be searched for.
HTREEITEM CNyxTreePropSheet::FindPageNode(int pageIndex, HTREEITEM start) const {
  if (!m_pTreePane || !start || pageIndex < 0 || pageIndex >= GetPageCount()) return nullptr;
  // TVI_ROOT is a placeholder and not a real item, so the walk begins at the first root item.
  if (start == TVI_ROOT) start = m_pTreePane->GetRootItem();
  for (HTREEITEM n = start; n; n = m_pTreePane->GetNextSiblingItem(n)) {
    if ((int)(INT_PTR)m_pTreePane->GetItemData(n) == pageIndex) return n;
    if (HTREEITEM child = m_pTreePane->GetChildItem(n))
      if (HTREEITEM hit = FindPageNode(pageIndex, child)) return hit;
  }
  return nullptr;
}

int CNyxTreePropSheet::GetActivePageIndex() const {
  CTabCtrl* tab = GetTabControl();
  return tab && ::IsWindow(tab->m_hWnd) ? tab->GetCurSel() : -1;
}

BOOL CNyxTreePropSheet::OnInitDialog() {
  // Has to precede the base call, which creates the tab control: a single row of tabs is wanted
  // for the layout measured below.
  EnableStackedTabs(FALSE);
  BOOL result = CTranslatablePropSheet::OnInitDialog();
  CTabCtrl* tab = GetTabControl();
  if (!tab) return result;
  // The tab control is hidden but kept: page titles, icons, the current page and the page area are
  // still read from it.
  tab->ShowWindow(SW_HIDE);
  tab->EnableWindow(FALSE);

  CSize imageSize(16, 16);
  // An image list has one fixed icon size. The branch images set it if present, otherwise it is 16
  // by 16.
  if (m_branchImages.GetImageCount() == 2) imageSize = m_branchImages.GetIconSize();
  m_treeImages.DeleteImageList();
  m_treeImages.Create(imageSize.cx, imageSize.cy, ILC_COLOR32 | ILC_MASK, 0, 1);

  CRect frame;
  // Measured before the children move, since the tree pane will take over this place.
  tab->GetWindowRect(&frame);
  ScreenToClient(&frame);

  LPCSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW),
                                   ::GetSysColorBrush(COLOR_BTNFACE));
  // Created before the loop that shifts the children, so the frame moves right together with the
  // tab control and the pages.
  m_pageFrame.CreateEx(0, cls, "Page Frame", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, frame, this, 0xFFFF);
  // Behind the pages, which lie on the frame's client area.
  m_pageFrame.SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  CRect win;
  GetWindowRect(&win);
  SetWindowPos(nullptr, 0, 0, win.Width() + m_nTreePaneWidth, win.Height(), SWP_NOMOVE | SWP_NOZORDER);
  CenterWindow();
  // Every direct child moves right by the pane width. The tree does not exist yet and so is not
  // shifted.
  for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
    CRect r;
    child->GetWindowRect(&r);
    ScreenToClient(&r);
    r.OffsetRect(m_nTreePaneWidth, 0);
    child->MoveWindow(&r, FALSE);
  }

  m_pTreePane = new CTreeCtrl;
  // With the tab at 10 and a pane width of 150, the tree spans 10 to 155 and the shifted frame
  // starts at 160, leaving a gap of 5.
  CRect treeRect(frame.left, frame.top, frame.left + m_nTreePaneWidth - 5, frame.bottom);
  if (!m_pTreePane->CreateEx(WS_EX_CLIENTEDGE | WS_EX_NOPARENTNOTIFY, WC_TREEVIEW, "",
                             WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                                 TVS_SHOWSELALWAYS | TVS_TRACKSELECT,
                             treeRect, this, kTreePaneId)) {
    delete m_pTreePane;
    // The other methods take a null pane to mean that there is no tree, so a failed one must not
    // stay.
    m_pTreePane = nullptr;
    return result;
  }
  m_pTreePane->SetImageList(&m_treeImages, TVSIL_NORMAL);
  m_pTreePane->SetImageList(&m_treeImages, TVSIL_STATE);
  RebuildTreePane();

  int active = GetActivePageIndex();
  if (active >= 0) {
    m_pTreePane->EnableWindow(TRUE);
    // The base class may have opened on any page, so the matching node is looked up and selected
    // to bring the tree in line.
    if (HTREEITEM node = FindPageNode(active)) {
      m_pTreePane->SelectItem(node);
      SetActivePage(active);
      m_pTreePane->SetFocus();
    }
  }
  return result;
}

BOOL CNyxTreePropSheet::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* hdr = reinterpret_cast<NMHDR*>(lParam);
  // Both id and window handle must match, so that another control with the same id goes to the
  // base class. The ANSI and Unicode codes are both handled.
  if (hdr && hdr->idFrom == kTreePaneId && m_pTreePane && hdr->hwndFrom == m_pTreePane->m_hWnd) {
    if (hdr->code == TVN_SELCHANGINGA || hdr->code == TVN_SELCHANGINGW) {
      OnTreePaneSelChanging(hdr, pResult);
      return TRUE;
    }
    if (hdr->code == TVN_SELCHANGEDA || hdr->code == TVN_SELCHANGEDW) {
      OnTreePaneSelChanged(hdr, pResult);
      return TRUE;
    }
  }
  return CTranslatablePropSheet::OnNotify(wParam, lParam, pResult);
}

// Switches the page before the tree selection moves. If SetActivePage fails, because the current
// page refuses to be left, the result 1 keeps the tree on its old node.
void CNyxTreePropSheet::OnTreePaneSelChanging(NMHDR* hdr, LRESULT* result) {
  auto* nm = reinterpret_cast<NMTREEVIEW*>(hdr);
  *result = 0;
  int page = (int)nm->itemNew.lParam;
  // A branch node without a page (-1) is selected without changing the page.
  if (page >= 0 && page < GetPageCount() && !SetActivePage(page)) *result = 1;
  // Activating a page can take the focus away; returning it lets keyboard navigation in the tree
  // continue.
  m_pTreePane->SetFocus();
}

void CNyxTreePropSheet::OnTreePaneSelChanged(NMHDR*, LRESULT* result) {
  *result = 0;
  CTabCtrl* tab = GetTabControl();
  if (!tab || !m_pageFrame.m_hWnd) return;
  CRect r;
  // The frame follows the tab's rectangle, then is invalidated so that OnPaint draws the caption
  // of the newly selected node.
  tab->GetWindowRect(&r);
  ScreenToClient(&r);
  m_pageFrame.MoveWindow(&r, FALSE);
  m_pageFrame.Invalidate();
}

void CNyxTreePropSheet::OnDestroy() { OnSheetDestroy(); }

void CNyxTreePropSheet::OnSheetDestroy() {
  CWnd::OnDestroy();
  // The branch images go as well, so a sheet object that is opened again needs another
  // SetBranchImages to show them.
  m_branchImages.DeleteImageList();
  m_treeImages.DeleteImageList();
  if (m_pTreePane) {
    // The sheet's children go with it; the tree's own procedure must still
    // see their end, so the wrapper lets go of the window first.
    if (m_pTreePane->m_hWnd) m_pTreePane->UnsubclassWindow();
    delete m_pTreePane;
    // Null makes the delete in the destructor harmless and stops the methods that test the pane.
    m_pTreePane = nullptr;
  }
}
