// Embedding of the viewer's documents: the server item a container draws,
// the in-place frame, and the client item of objects embedded in a document.
#pragma once

#include <afxole.h>

class CNyxBaseDoc;
class CNyxToolbars;

// The class id of the viewer's documents for embedding.
inline const CLSID CLSID_NyxDocument = {0x6A0E3B51, 0x2C4D, 0x4F1A, {0x9B, 0x37, 0x51, 0x0C, 0x8E, 0x24, 0xD6, 0x3F}};

// The document as a container shows it: drawn by the engine into the
// container's device context, markups on top, sized like the view's engine
// window.
class CNyxSrvrItem : public COleServerItem {
  DECLARE_DYNAMIC(CNyxSrvrItem)
 public:
  explicit CNyxSrvrItem(CNyxBaseDoc* doc);
  ~CNyxSrvrItem() override;

  // The embedded item archives the whole document; linked items nothing.
  void Serialize(CArchive& ar) override;
  BOOL OnDraw(CDC* pDC, CSize& rSize) override;
  BOOL OnGetExtent(DVASPECT nDrawAspect, CSize& rSize) override;
  // Showing opens the document in its own window, not in place.
  void OnShow() override;
  // A link opens the document's local file (a document of a
  // document-management system has none to link to).
  BOOL GetLinkSourcePath(CString& path) override;

  CNyxBaseDoc* GetNyxDocument() const;
  // The engine window's size when there is none (pixels).
  static constexpr int kDefaultWidth = 5000, kDefaultHeight = 3000;

  int m_nDrawing = 0;  // keeps a draw from entering itself
};

// The frame of a document edited in place: resize bar, drop target and the
// viewer's toolbar groups in the container's frame.
class CNyxInPlaceFrame : public COleIPFrameWnd {
  DECLARE_DYNCREATE(CNyxInPlaceFrame)
 public:
  CNyxInPlaceFrame();
  ~CNyxInPlaceFrame() override;

  BOOL OnCreateControlBars(CFrameWnd* pWndFrame, CFrameWnd* pWndDoc) override;
  BOOL BuildSharedMenu() override;
  void DestroySharedMenu() override;
  // Main group for kinds 1 and 3, markup group too for 3, thumbnail group
  // for 5; nothing for other kinds or with the toolbars switch off.
  void ShowToolbarsForKind(int kind);

  // Toolbar groups and the state last asked of each (5 shown, 1 shown at
  // creation, 0 hidden).
  enum { kGroupMain, kGroupMarkup, kGroupThumbnail, kGroups };
  int GetGroupState(int group) const { return m_groupStates[group]; }
  CNyxToolbars* GetToolbars() const { return m_pToolbars; }

  COleResizeBar m_wndResizeBar;
  COleDropTarget m_dropTarget;
  int m_bToolbars = 1;
  CNyxToolbars* m_pToolbars = nullptr;

  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);

 private:
  void SetGroup(int group, int state);
  int m_groupStates[kGroups] = {0, 0, 0};

  DECLARE_MESSAGE_MAP()
};

// An object embedded in one of the viewer's documents.
class CNyxCntrItem : public COleClientItem {
  DECLARE_DYNCREATE(CNyxCntrItem)
 public:
  explicit CNyxCntrItem(COleDocument* pContainer = nullptr);

  void Serialize(CArchive& ar) override;
  // Every view of the document shows the change.
  void OnChange(OLE_NOTIFICATION nCode, DWORD dwParam) override;
  void OnGetItemPosition(CRect& rPosition) override;
  // No inside-out activation: UI deactivation deactivates.
  void OnDeactivateUI(BOOL bUndoable) override;
  // Nothing is activated while the document is itself in place elsewhere.
  BOOL CanActivate() override;
  BOOL OnChangeItemPosition(const CRect& rectPos) override;
};
