// A property sheet whose pages are chosen from a tree on its left instead of a
// row of tabs; a page title "Group::Page" puts the page under the node "Group".
#pragma once

#include <afxcmn.h>
#include <trapropsheet.h>

// Draws the caption bar of the active page where the tab row used to be.
class CTpsPageFrame : public CWnd {
  DECLARE_DYNAMIC(CTpsPageFrame)
 public:
  virtual void OnPaint();

 protected:
  DECLARE_MESSAGE_MAP()
};

class CNyxTreePropSheet : public CTranslatablePropSheet {
  DECLARE_DYNAMIC(CNyxTreePropSheet)
 public:
  static constexpr UINT kTreePaneId = 32494;

  CNyxTreePropSheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  ~CNyxTreePropSheet() override;

  // Only before the sheet window exists.
  bool SetTreePaneWidth(int width);
  // A list of exactly two images: 0 for branch nodes without a page, 1 for
  // pages without an icon of their own.
  bool SetBranchImages(CImageList* images);
  static bool AttachPageIcon(CPropertyPage* page, CImageList* images, int index);
  static bool ReleasePageIcon(CPropertyPage* page);

  CTreeCtrl* GetTreePane() const { return m_pTreePane; }
  int GetTreePaneWidth() const { return m_nTreePaneWidth; }
  // The node whose item data is the page index, searched depth-first from
  // start and its later siblings (TVI_ROOT: the first root node).
  HTREEITEM FindPageNode(int pageIndex, HTREEITEM start = TVI_ROOT) const;
  // The active page as the hidden tab control reports it; -1 without one.
  int GetActivePageIndex() const;
  CTpsPageFrame& GetPageFrame() { return m_pageFrame; }

  // Splits off the text before the first "::" (leading separators dropped);
  // path keeps the rest.
  static CString SplitFirstPathPart(CString& path);

  BOOL OnInitDialog() override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  // Called from WM_DESTROY; overrides must do this work too (call it).
  virtual void OnSheetDestroy();

 protected:
  void OnDestroy();
  HTREEITEM InsertPagePath(CString path, HTREEITEM parent);
  void RebuildTreePane();
  void OnTreePaneSelChanging(NMHDR* hdr, LRESULT* result);
  void OnTreePaneSelChanged(NMHDR* hdr, LRESULT* result);

  CTreeCtrl* m_pTreePane = nullptr;
  int m_nTreePaneWidth = 160;
  CTpsPageFrame m_pageFrame;
  CImageList m_branchImages;
  CImageList m_treeImages;

  DECLARE_MESSAGE_MAP()
};
