// Embedding in the framework: documents that hold embedded items and
// documents that are embedded themselves, their items, the in-place frame
// with its resize bar and shared menu, drop targets, and the template server
// that makes documents for other processes.
#pragma once

#include <afxdlgs.h>
#include <afxext.h>
#include <afxwin.h>
#include <ole/embed.h>
#include <ole/object.h>

class COleDocument;
class COleServerDoc;
class COleServerItem;
class COleClientItem;
class COleIPFrameWnd;
class COleDataObject;
class COleDataSource;

typedef DWORD DVASPECT;
typedef DWORD OLECLOSE;

// An item of an embedding document: a client item (an object embedded in
// the document) or a server item (the document as seen by a container).
class AFX_EXT_CLASS CDocItem : public CCmdTarget {
  DECLARE_DYNAMIC(CDocItem)
 public:
  ~CDocItem() override;
  COleDocument* GetDocument() const { return m_pDocument; }
  virtual BOOL IsBlank() const { return FALSE; }
  COleDocument* m_pDocument = nullptr;
};

// A file over a stream of a compound file, for archives of storages.
class AFX_EXT_CLASS COleStreamFile : public CFile {
  DECLARE_DYNAMIC(COleStreamFile)
 public:
  explicit COleStreamFile(IStream* pStream = nullptr);
  ~COleStreamFile() override;
  void Attach(IStream* pStream);
  IStream* Detach();
  // Opens (or, with modeCreate, makes) the stream of that name in the storage.
  BOOL OpenStream(IStorage* pStorage, LPCSTR lpszStreamName, UINT nOpenFlags);
  BOOL CreateStream(IStorage* pStorage, LPCSTR lpszStreamName, UINT nOpenFlags);
  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;
  ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
  ULONGLONG GetPosition() const override;
  ULONGLONG GetLength() const override;
  void SetLength(ULONGLONG dwNewLen) override;
  void Flush() override {}
  void Close() override;
  void Abort() override;
  IStream* m_lpStream = nullptr;
};

// A document that holds embedded objects (client items).
class AFX_EXT_CLASS COleDocument : public CDocument {
  DECLARE_DYNAMIC(COleDocument)
 public:
  COleDocument();
  ~COleDocument() override;

  virtual void AddItem(CDocItem* pItem);
  virtual void RemoveItem(CDocItem* pItem);
  POSITION GetStartPosition() const;
  virtual CDocItem* GetNextItem(POSITION& pos) const;
  COleClientItem* GetNextClientItem(POSITION& pos) const;
  COleServerItem* GetNextServerItem(POSITION& pos) const;
  // The client item that is in-place active in the view; null when none.
  virtual COleClientItem* GetInPlaceActiveItem(CWnd* pView);
  BOOL IsEmpty() const { return m_docItemList.IsEmpty(); }
  // The document's compound file, while it has one (embedded documents).
  IStorage* GetRootStorage() const { return m_lpRootStg; }

  // The client items: their count and each item.
  void Serialize(CArchive& ar) override;
  void DeleteContents() override;
  void OnCloseDocument() override;

  // The item the view has selected, else the one in place in it; null.
  virtual COleClientItem* GetPrimarySelectedItem(CView* pView);

  // Paste and paste link while the clipboard holds an object or a link
  // source; links while an item is a link; convert for the selected item
  // of the active view.
  afx_msg void OnUpdatePasteMenu(CCmdUI* pCmdUI);
  afx_msg void OnUpdatePasteLinkMenu(CCmdUI* pCmdUI);
  afx_msg void OnUpdateEditLinksMenu(CCmdUI* pCmdUI);
  afx_msg void OnEditLinks();
  afx_msg void OnUpdateEditConvert(CCmdUI* pCmdUI);
  afx_msg void OnEditConvert();
  afx_msg void OnUpdateObjectVerbMenu(CCmdUI* pCmdUI);

  CPtrList m_docItemList;
  DWORD m_dwNextItemNumber = 1;
  IStorage* m_lpRootStg = nullptr;  // held reference

 protected:
  void DeleteClientItems();

  DECLARE_MESSAGE_MAP()
};

// A document that can itself be embedded in, or edited in place inside, a
// container. Containers reach it through its object (GetInterface), which
// answers IOleObject, IDataObject, IPersistStorage, IOleInPlaceObject and
// IOleInPlaceActiveObject; the picture and the size come from the embedded
// item that OnGetEmbeddedItem makes.
class AFX_EXT_CLASS COleServerDoc : public COleDocument {
  DECLARE_DYNAMIC(COleServerDoc)
 public:
  COleServerDoc();
  ~COleServerDoc() override;

  COleServerItem* GetEmbeddedItem();
  virtual COleServerItem* OnGetEmbeddedItem() = 0;

  BOOL IsEmbedded() const { return m_bEmbedded; }
  BOOL IsInPlaceActive() const { return m_pInPlaceFrame != nullptr; }
  COleIPFrameWnd* GetInPlaceFrame() const { return m_pInPlaceFrame; }
  IOleClientSite* GetClientSite() const { return m_lpClientSite.get(); }
  // The object containers hold (no reference added).
  IUnknown* GetInterface() const;

  void UpdateAllItems(COleServerItem* pSender, LPARAM lHint = 0, CObject* pHint = nullptr,
                      DVASPECT nDrawAspect = DVASPECT_CONTENT);
  // Tells the container's advise sinks.
  void NotifyChanged();
  void NotifySaved();
  void NotifyClosed();

  // Embedded form: the template's embedding or in-place menu.
  HMENU GetDefaultMenu() override;
  BOOL CanCloseFrame(CFrameWnd* pFrame) override;

  virtual void OnShowControlBars(CFrameWnd* pFrameWnd, BOOL bShow);
  virtual void OnDeactivate();
  virtual void OnDeactivateUI(BOOL bUndoable);
  virtual void OnSetItemRects(LPCRECT lpPosRect, LPCRECT lpClipRect);
  virtual void OnDocWindowActivate(BOOL bActivate);
  virtual void OnShowDocument(BOOL bShow);
  virtual void OnClose(OLECLOSE dwCloseOption);
  virtual COleIPFrameWnd* CreateInPlaceFrame(CWnd* pParentWnd);
  virtual void DestroyInPlaceFrame(COleIPFrameWnd* pFrameWnd);
  // Runs the document in place inside its client site's window; FALSE
  // when the site declines (the caller then opens it in its own window).
  virtual BOOL ActivateInPlace();
  BOOL IsUIActive() const { return m_bUIActive; }
  void OnFinalRelease() override;

  // Archives in the storage's "Contents" stream.
  virtual HRESULT LoadFromStorage(IStorage* pStorage);
  virtual HRESULT SaveToStorage(IStorage* pStorage);

  COleServerItem* m_pEmbeddedItem = nullptr;  // the document deletes it
  COleIPFrameWnd* m_pInPlaceFrame = nullptr;
  CWnd* m_pOrigParent = nullptr;
  BOOL m_bUIActive = FALSE;
  BOOL m_bClosing = FALSE;

 private:
  friend class COleServerItem;
  friend class COleIPFrameWnd;
  friend class ServerDocObject;
  class ServerDocObject* m_pObject = nullptr;
  ole::ComPtr<IOleClientSite> m_lpClientSite;
  ole::ComPtr<IOleInPlaceSite> m_lpInPlaceSite;
  ole::ComPtr<IOleInPlaceFrame> m_lpFrame;
};

// The document (or part of it) as a container shows it.
class AFX_EXT_CLASS COleServerItem : public CDocItem {
  DECLARE_DYNAMIC(COleServerItem)
 public:
  COleServerItem(COleServerDoc* pServerDoc, BOOL bAutoDelete);
  ~COleServerItem() override;
  COleServerDoc* GetDocument() const { return static_cast<COleServerDoc*>(m_pDocument); }
  BOOL IsLinkedItem() const { return GetDocument() && GetDocument()->m_pEmbeddedItem != this; }

  // Draws the content into dc; rSize is the item's size in HIMETRIC.
  virtual BOOL OnDraw(CDC* pDC, CSize& rSize) = 0;
  // The item's size in HIMETRIC; FALSE when it has none.
  virtual BOOL OnGetExtent(DVASPECT nDrawAspect, CSize& rSize);
  virtual void OnShow();
  virtual void OnOpen();
  virtual void OnHide();
  virtual void OnDoVerb(LONG iVerb);
  virtual void OnUpdate(COleServerItem* pSender, LPARAM lHint, CObject* pHint, DVASPECT nDrawAspect);
  void Serialize(CArchive& ar) override {}
  // The content as an enhanced metafile of the item's size; null when
  // OnDraw fails.
  HENHMETAFILE GetMetafile();
  void NotifyChanged(DVASPECT nDrawAspect = DVASPECT_CONTENT);
  // The document as an object for the clipboard: "Embed Source" (the
  // document saved into a storage), descriptor and picture; with
  // bIncludeLink and a document that has a file, that file as "Link
  // Source". Null when the document cannot be saved.
  COleDataSource* OnGetClipboardData(BOOL bIncludeLink);
  void CopyToClipboard(BOOL bIncludeLink = FALSE);
  // The file a link to the item opens (the document's path); FALSE when
  // the item cannot be linked to.
  virtual BOOL GetLinkSourcePath(CString& path);

  BOOL m_bAutoDelete;
};

// An object embedded in a container document.
class AFX_EXT_CLASS COleClientItem : public CDocItem {
  DECLARE_DYNCREATE(COleClientItem)
 public:
  enum ItemState { emptyState, loadedState, openState, activeState, activeUIState };
  enum OLE_NOTIFICATION { OLE_CHANGED, OLE_SAVED, OLE_CLOSED, OLE_RENAMED, OLE_CHANGED_STATE, OLE_CHANGED_ASPECT };

  explicit COleClientItem(COleDocument* pContainerDoc = nullptr);
  ~COleClientItem() override;

  // A new object of the class, or one loaded from a storage (copied into
  // the item's own storage).
  BOOL CreateNewItem(REFCLSID clsid);
  BOOL CreateFromStorage(IStorage* pStorage);
  // Stores the item number and the object (in the container's root storage
  // when it has one, else in the archive as a compound file).
  void Serialize(CArchive& ar) override;

  virtual void OnChange(OLE_NOTIFICATION nCode, DWORD dwParam);
  virtual void OnGetItemPosition(CRect& rPosition);
  virtual void OnDeactivateUI(BOOL bUndoable);
  virtual BOOL CanActivate();
  virtual BOOL OnChangeItemPosition(const CRect& rectPos);
  virtual void OnActivate();
  virtual void OnActivateUI();
  virtual void OnDeactivate();

  // Runs a verb with the view as the place for in-place verbs.
  BOOL DoVerb(LONG nVerb, CView* pView, LPMSG lpMsg = nullptr);
  void Activate(LONG nVerb, CView* pView, LPMSG lpMsg = nullptr) { DoVerb(nVerb, pView, lpMsg); }
  void Deactivate();
  void DeactivateUI();
  void Close(OLECLOSE dwCloseOption = OLECLOSE_SAVEIFDIRTY);
  // Lets go of the object.
  void Release(OLECLOSE dwCloseOption = OLECLOSE_NOSAVE);
  BOOL Draw(CDC* pDC, LPCRECT lpBounds, DVASPECT nDrawAspect = DVASPECT_CONTENT);
  BOOL GetExtent(LPSIZE lpSize, DVASPECT nDrawAspect = DVASPECT_CONTENT);
  UINT GetItemState() const { return m_nItemState; }

  // ---- clipboard and links
  enum OLE_OBJTYPE { OT_UNKNOWN = 0, OT_LINK = 1, OT_EMBEDDED = 2, OT_STATIC = 3 };
  OLE_OBJTYPE GetType() const;
  // The clipboard offers an object to embed / a source to link to.
  static BOOL CanPaste();
  static BOOL CanPasteLink();
  // The item becomes a copy of the clipboard's object / a link to its
  // source; FALSE (the item empty) when there is none or it fails to load.
  BOOL CreateFromClipboard();
  BOOL CreateLinkFromClipboard();
  BOOL CreateFromData(COleDataObject* pDataObject);
  BOOL CreateLinkFromData(COleDataObject* pDataObject);
  // The item's object for the clipboard: its storage as "Embedded Object",
  // descriptor and picture; with bIncludeLink a link offers its source too.
  // Null for an empty item.
  COleDataSource* OnGetClipboardData(BOOL bIncludeLink);
  void CopyToClipboard(BOOL bIncludeLink = FALSE);
  // A link's source path (empty for other items), a new source, and an
  // update that takes the source's picture now.
  CString GetLinkSourceName() const;
  BOOL SetLinkSourceName(LPCSTR lpszPath);
  BOOL UpdateLink();
  // Breaks a link: the item keeps the link's last picture (taken now when
  // it has none) as a static picture, stored in its own storage; FALSE, the
  // link kept, when there is no picture to keep.
  BOOL FreezeLink();
  // The embedded object saved, its storage given the new class and loaded
  // again as that class; the item keeps its old object when that fails.
  BOOL ConvertTo(REFCLSID clsidNew);
  // Every object of clsidOld is made by clsidNew's server from now on (the
  // class is treated as the other), and the item's object is saved and
  // loaded again that way; its storage keeps clsidOld. The item and the
  // emulation stay as they were when that fails.
  BOOL ActivateAs(LPCSTR lpszUserType, REFCLSID clsidOld, REFCLSID clsidNew);
  CLSID GetClassID() const;
  BOOL IsInPlaceActive() const { return m_nItemState == activeState || m_nItemState == activeUIState; }
  CView* GetActiveView() const { return m_pView; }
  // Borders the object asked for in the container's frame.
  const RECT& GetBorderSpace() const { return m_rectBorder; }

  IOleObject* m_lpObject = nullptr;
  UINT m_nItemState = emptyState;
  DWORD m_dwItemNumber = 0;
  CView* m_pView = nullptr;
  IOleInPlaceActiveObject* m_lpActiveObject = nullptr;
  IStorage* m_lpStorage = nullptr;

 private:
  friend class ClientSite;
  class ClientSite* m_pSite = nullptr;
  RECT m_rectBorder{};
  HMENU m_hContainerMenu = nullptr;
};

// The frame a document runs in while it is in place in a container.
class AFX_EXT_CLASS COleIPFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(COleIPFrameWnd)
 public:
  COleIPFrameWnd();
  ~COleIPFrameWnd() override;

  // The container's frame and document window, for the server's bars.
  virtual BOOL OnCreateControlBars(CFrameWnd* pWndFrame, CFrameWnd* pWndDoc);
  // Merges the document's in-place menu with the container's groups.
  virtual BOOL BuildSharedMenu();
  virtual void DestroySharedMenu();
  virtual void RepositionFrame(LPCRECT lpPosRect, LPCRECT lpClipRect);
  void RecalcLayout(BOOL bNotify = TRUE) override;
  CDocument* GetActiveDocument() override { return (CDocument*)m_pServerDoc; }
  // Help handlers the frame maps for itself: F1 asks help on the frame's
  // context (m_nIDHelp), the index and help-on-help go to the
  // application's help, and Shift+F1 enters help mode, which the
  // container's frame is told of; in help mode the next command the frame
  // gets asks help on itself instead of running.
  afx_msg void OnHelp();
  afx_msg void OnHelpIndex();
  afx_msg void OnHelpUsing();
  afx_msg void OnContextHelp();
  afx_msg void OnUpdateContextHelp(CCmdUI* pCmdUI);
  virtual void SetHelpMode(BOOL bHelpMode);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  static constexpr DWORD kHelpCommandBase = 0x00010000, kHelpResourceBase = 0x00020000;

  HMENU m_hSharedMenu = nullptr;
  HOLEMENU m_hOleMenu = nullptr;
  OLEMENUGROUPWIDTHS m_menuWidths{};
  CFrameWnd* m_pMainFrame = nullptr;  // the container's frame (not owned)
  CFrameWnd* m_pDocFrame = nullptr;   // the container's document window; may be null
  IOleInPlaceFrame* m_lpFrame = nullptr;
  COleServerDoc* m_pServerDoc = nullptr;
  RECT m_rectPos{};
  RECT m_rectClip{};

  afx_msg int OnCreate(LPCREATESTRUCT lpcs);

  DECLARE_MESSAGE_MAP()
};

// The hatched border with handles around an object edited in place.
class AFX_EXT_CLASS COleResizeBar : public CControlBar {
  DECLARE_DYNAMIC(COleResizeBar)
 public:
  COleResizeBar();
  ~COleResizeBar() override;
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE, UINT nID = AFX_IDW_RESIZE_BAR);
  void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
  static constexpr int kBorder = 4;

  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()
};

// A data object handed to drop targets.
class AFX_EXT_CLASS COleDataObject {
 public:
  COleDataObject() = default;
  ~COleDataObject() { Release(); }
  void Attach(IDataObject* p, BOOL bAutoRelease = TRUE);
  void Release();
  BOOL IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr) const;
  // The clipboard's data object; FALSE when it holds none.
  BOOL AttachClipboard();
  // A copy of global-memory data the caller frees; null when absent.
  HGLOBAL GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);
  IDataObject* GetIDataObject(BOOL bAddRef);
  IDataObject* m_lpDataObject = nullptr;
  BOOL m_bAutoRelease = TRUE;
};

// Data for the clipboard (or a drop): each format's medium as it was when
// cached. The clipboard keeps its own reference to the data, so the source
// may be deleted once it has been set.
class AFX_EXT_CLASS COleDataSource {
 public:
  COleDataSource();
  virtual ~COleDataSource();
  COleDataSource(const COleDataSource&) = delete;
  COleDataSource& operator=(const COleDataSource&) = delete;
  // The source takes the medium (and the global memory).
  void CacheData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc = nullptr);
  void CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, LPFORMATETC lpFormatEtc = nullptr);
  void Empty();
  void SetClipboard();
  static void FlushClipboard();
  IDataObject* GetInterface() const;  // no reference added

 private:
  IDataObject* m_pObject;
};

// Edit Links: the document's links, with what its buttons do. A person's
// answers come through the modal responder (none: cancelled).
class AFX_EXT_CLASS COleLinksDialog : public CCommonDialog {
  DECLARE_DYNAMIC(COleLinksDialog)
 public:
  COleLinksDialog(COleDocument* pDoc, CView* pView, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);
  INT_PTR DoModal() override;
  int GetLinkCount() const { return (int)m_links.GetSize(); }
  COleClientItem* GetLink(int i) const;
  // Update Now, Change Source (a new path, taken when its file opens: the
  // old source stays otherwise), Open Source, Break Link (the item becomes
  // a static picture and leaves the list).
  BOOL UpdateNow(int i);
  BOOL ChangeSource(int i, LPCSTR lpszPath);
  BOOL OpenSource(int i);
  BOOL BreakLink(int i);
  COleDocument* m_pDocument;
  CView* m_pView;

 private:
  CPtrArray m_links;
};

// Convert: the selected item's object to another class. The responder
// chooses with SetSelection; DoConvert carries it out.
class AFX_EXT_CLASS COleConvertDialog : public CCommonDialog {
  DECLARE_DYNAMIC(COleConvertDialog)
 public:
  enum Selection { noConversion = 0, convertItem = 1, activateAs = 2 };
  explicit COleConvertDialog(COleClientItem* pItem, DWORD dwFlags = 0, CLSID* pClassID = nullptr,
                             CWnd* pParentWnd = nullptr);
  INT_PTR DoModal() override;
  void SetSelection(Selection selection, REFCLSID clsid);
  UINT GetSelectionType() const { return m_nSelection; }
  const CLSID& GetClassID() const { return m_clsid; }
  // Converts the item, or activates its class as the chosen one; TRUE
  // when nothing was asked.
  BOOL DoConvert(COleClientItem* pItem);
  COleClientItem* m_pItem;

 private:
  UINT m_nSelection = noConversion;
  CLSID m_clsid{};
};

// A window's drop target: the drag events reach the virtuals below.
class AFX_EXT_CLASS COleDropTarget : public CCmdTarget {
  DECLARE_DYNAMIC(COleDropTarget)
 public:
  COleDropTarget();
  ~COleDropTarget() override;
  BOOL Register(CWnd* pWnd);
  virtual void Revoke();
  BOOL IsRegistered() const { return m_hWnd != nullptr; }
  HWND GetWindow() const { return m_hWnd; }

  virtual DWORD OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  virtual DWORD OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  virtual BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DWORD dropEffect, CPoint point);
  virtual void OnDragLeave(CWnd* pWnd);
  void OnFinalRelease() override {}

 private:
  friend class DropTargetObject;
  HWND m_hWnd = nullptr;
  class DropTargetObject* m_pObject = nullptr;
};

// Application kinds of the registration.
enum OLE_APPTYPE { OAT_UNKNOWN = -1, OAT_INPLACE_SERVER = 0, OAT_SERVER = 1, OAT_CONTAINER = 2,
                   OAT_DISPATCH_OBJECT = 3, OAT_DOC_OBJECT_SERVER = 4 };

// Makes new documents of a template for containers of other processes.
class AFX_EXT_CLASS COleTemplateServer {
 public:
  COleTemplateServer();
  ~COleTemplateServer();
  // Registers the class factory: every instance is a new document of the
  // template; without bMultiInstance each server process serves one.
  BOOL ConnectTemplate(REFCLSID clsid, CDocTemplate* pDocTemplate, BOOL bMultiInstance);
  void Revoke();
  // Writes CLSID\{id} (type name, "LocalServer32" = "<program> -Embedding",
  // ProgID) and <ProgID> (CLSID, protocol\StdFileEditing\server = program,
  // its verb 0), with the ProgID and type name from the template's strings.
  BOOL UpdateRegistry(OLE_APPTYPE nAppType = OAT_INPLACE_SERVER, LPCSTR* rglpszRegister = nullptr,
                      LPCSTR* rglpszOverwrite = nullptr, BOOL bRegister = TRUE);
  const CLSID& GetClassID() const { return m_clsid; }
  CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
  // Documents made so far (tests and single use).
  int GetCreatedCount() const { return m_nCreated; }

  CLSID m_clsid{};
  CDocTemplate* m_pDocTemplate = nullptr;
  BOOL m_bMultiInstance = FALSE;
  DWORD m_dwRegister = 0;
  int m_nCreated = 0;
};

// Whether the user controls the program (FALSE for a program started to
// serve containers: the last AfxOleUnlockApp then closes its main window).
AFX_EXT_API void AfxOleSetUserCtrl(BOOL bUserCtrl);
AFX_EXT_API BOOL AfxOleGetUserCtrl();

// Menu merging of in-place activation: the document's popups go into the
// shared menu after the container's groups (an "Edit" popup into the edit
// group, a "Help" popup into the help group, the rest into the object
// group); widths count the popups per group.
AFX_EXT_API void AfxMergeMenus(HMENU hMenuShared, HMENU hMenuSource, LONG* lpMenuWidths);
AFX_EXT_API void AfxUnmergeMenus(HMENU hMenuShared, HMENU hMenuSource, LONG* lpMenuWidths);
