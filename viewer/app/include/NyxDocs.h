// The documents of the viewer and their template (the document window is
// in NyxChildFrm.h).
//
// Every document derives from CNyxBaseDoc, which adds the document kind (the
// code that views, frames and tools test), the menu and accelerators of the
// kind, the password prompt after the engine took a file, and the hyperlink
// back history. CNyxDoc is the view document: it holds the file record of the
// open file and owns the engine control of its main view.
#pragma once

#include <ComView.h>
#include <IPanDMS.h>
#include <NyxChildFrm.h>
#include <NyxFile.h>
#include <NyxViewDocument.h>
#include <afxole.h>
#include <bcgp.h>
#include <ctlbase.h>

class CDOLVControl;
class CNyxView;
class CNyxViewControl;
class CMarkupControl;
class CNyxMarkupControl;
class COverlays;

// Document kinds.
enum {
  NYX_DOC_2D = 1,
  NYX_DOC_COMPARE_2D = 2,
  NYX_DOC_2D_MARKUP = 3,
  NYX_DOC_THUMBNAILS = 5,
  NYX_DOC_3D = 6,
  NYX_DOC_3D_MARKUP = 7,
  NYX_DOC_COMPARE_3D = 8,
};

#define ID_HYPERLINK_GO_BACK 32040

// One step of the hyperlink back history.
class CLinkHistory : public CObject {
  DECLARE_DYNAMIC(CLinkHistory)
 public:
  ~CLinkHistory() override;
  int m_nTargetKind = 0;        // 0 a hyperlink of the drawing, 1 a markup's
  CString m_strDocument;        // the document that was left (or its DMS reference)
  BYTE m_bMarkupMode = 0;       // it was in markup mode
  CObject* m_pViewState = nullptr;  // the view captured before the jump; owned
  CObList m_markupLayers;       // per-markup records; owned, deleted newest first
  int m_nActiveMarkup = 0;
  int m_nMarkupProperty = 0;
};

class CNyxSrvrItem;

class CNyxBaseDoc : public COleServerDoc {
  DECLARE_DYNAMIC(CNyxBaseDoc)
 public:
  CNyxBaseDoc();
  ~CNyxBaseDoc() override;

  BOOL IsModified() override { return m_bModified; }
  void SetModifiedFlag(BOOL modified = TRUE) override { m_bModified = modified; }
  // No document is saved through the framework's prompt.
  BOOL SaveModified() override { return TRUE; }
  HMENU GetDefaultMenu() override { return GetKindMenu(false); }
  HACCEL GetDefaultAccelerator() override { return GetKindAccelerator(); }
  // The document as containers show it, made on first use.
  COleServerItem* OnGetEmbeddedItem() override;
  CNyxSrvrItem* GetServerItem() const { return m_pServerItem; }

  virtual HACCEL GetKindAccelerator();
  // The menu of the kind; null while the application's document-menu switch
  // is off or the kind has none.
  virtual HMENU GetKindMenu(bool inPlaceForm);
  // Puts menu (null: the kind's in-place menu) in place of the template's
  // in-place server menu and hands back the one it replaced.
  virtual HMENU SwapInPlaceServerMenu(HMENU menu);
  // In place: the in-place frame's shared menu built again for the kind, and
  // the container shows it. False without an in-place frame.
  BOOL RefreshInPlaceMenus();
  // After the engine took a file: asks for the document's password until the
  // engine accepts one. False when the user cancelled.
  virtual BOOL PromptDocumentPassword(CDOLVControl* control);
  virtual CDOLVControl* GetViewControl() const { return nullptr; }
  virtual CMarkupControl* GetMarkupControl() const { return nullptr; }

  // The menu resource of the kind: in place (asked for, or active), while
  // embedded, or plain.
  UINT ChooseKindMenuId(bool inPlaceForm) const;
  void SetDocType(int kind) { m_nKind = kind; }
  int GetDocType() const { return m_nKind; }
  int GetDocKind() const { return m_nKind; }

  BOOL HasHyperlinkHistory() const { return m_history.GetSize() > 0; }
  // Appends; when that runs out of memory the entry is deleted and the
  // exception goes on.
  void AddHyperlinkHistory(CLinkHistory* entry);
  // Drops (and deletes) the stepsBack newest entries and returns the newest
  // remaining one, which remove takes out of the history for the caller.
  CLinkHistory* GetHyperlinkHistory(int stepsBack, bool remove);
  void ClearHyperlinkHistory();
  int GetHyperlinkHistoryCount() const { return (int)m_history.GetSize(); }

  // Drops the cached menus and accelerator tables (at exit).
  static void FreeKindMenus();

  // The password the engine accepted for this document's file; each
  // document keeps its own, and it is cleared when the document is emptied.
  const CString& GetDocumentPassword() const { return m_strPassword; }

  int m_nTempFile = 0;     // the file is a temporary copy, deleted with the document
  int m_nClosed = 0;
  int m_nKind = 0;
  int m_nNot2DVector = 1;  // 0 only for a 2D vector drawing
  int m_nEcad = 0;         // the open 2D vector file is an ECAD design

 protected:
  CObArray m_history;  // newest last
  CString m_strPassword;
  CNyxSrvrItem* m_pServerItem = nullptr;  // the embedded item (the server document deletes it)
};

class CNyxDoc : public CNyxBaseDoc, public IPanDMS, public INyxViewDocument {
  DECLARE_DYNCREATE(CNyxDoc)
 public:
  CNyxDoc();
  ~CNyxDoc() override;

  // ---- framework steps
  // Embedding storage: the path of the open file, the view's extents and
  // background colour, then the embedded items.
  void Serialize(CArchive& ar) override;
  BOOL CanCloseFrame(CFrameWnd* pFrame) override;
  void OnDeactivate() override { CNyxBaseDoc::OnDeactivate(); }
  void OnDeactivateUI(BOOL bUndoable) override;
  void OnShowControlBars(CFrameWnd* pFrameWnd, BOOL bShow) override;
  void OnSetItemRects(LPCRECT pos, LPCRECT clip) override { CNyxBaseDoc::OnSetItemRects(pos, clip); }
  // What an embedding stored: the file, the view's extents and background.
  struct ServerViewRecord {
    CString path;
    CString text2;
    tagPAN_Rect extents{{0, 0, 0}, {1.0, 1.0, 0}};
    COLORREF background = 0xFFFFFF;
  };
  const ServerViewRecord& GetServerViewRecord() const { return m_serverView; }
  void SetTitle(LPCSTR title) override;
  void DeleteContents() override;
  BOOL OnOpenDocument(LPCSTR path) override;
  void OnCloseDocument() override;

  // ---- engine control, load step
  CDOLVControl* GetViewControl() const override;
  CMarkupControl* GetMarkupControl() const override;
  void CreateViewControl(CWnd* parent, const RECT& rect) override;
  void CreateOverlays(CNyxView* view) override;
  void DropOverlays(CNyxView* view);
  BOOL OnFileLoaded(LPCSTR path, CNyxView* view) override;
  virtual void ApplyDisplaySettings3D();
  void OnPageKindChanged(const PAN_CtlFileInfo& info, BOOL now3D) override;
  virtual BOOL ClassifyOpenFile();
  virtual BOOL IsMetafileCacheSkipped() const { return m_nCachedMetafile || m_nMetafileExcluded; }
  int FindCrossProbePage(const PAN_CtlFileInfo& info);
  void SetInPlaceUpdate(BOOL on) override { m_nInPlaceUpdate = on ? 1 : 0; }
  BOOL IsInPlaceUpdate() const { return m_nInPlaceUpdate; }
  int GetDocType() const override { return m_nKind; }
  BOOL IsEcadDocument() const override { return m_nEcad != 0; }
  // Embedded in a container, or in place in one.
  BOOL IsEmbedded() const override { return m_bEmbedded || IsInPlaceActive(); }
  int GetMetafileCachingWord() const override { return m_nMetafileExcluded; }
  void SetMetafileCachingWord(int word) override { m_nMetafileExcluded = word; }
  BOOL IsNot2DVectorDocument() const override { return m_nNot2DVector != 0; }
  BOOL ResolveDmsPath(CString& path, DWORD flags) override;
  void SetDocType(int kind) override { m_nKind = kind; }
  // Markup mode: the control is set on entering and forgotten on leaving.
  void SetMarkupControl(CNyxMarkupControl* control) { m_pMarkupControl = control; }
  void AdoptMarkupControl(CMarkupControl* control) override;
  void ForgetMarkupControl() override { m_pMarkupControl = nullptr; }
  void RefreshMarkupFileCount() override { GetMarkupFileCount(false); }
  HWND GetMarkupWindow() const override;
  int CountEngineResources(int flag) override { return GetMissingResourceCount(flag == 1); }
  // For a document of a document-management library only.
  void NotifyDmsAction(int item, LPCSTR action) override;

  // ---- paths
  CString GetFilePath() const override { return m_file.m_strPath; }
  BOOL HoldsTemporaryFile() const override { return m_nTempFile != 0; }
  void ClearTemporaryFile() override { m_nTempFile = 0; }
  // The hyperlink back history through the view's document interface.
  BOOL HasLinkHistory() const override { return HasHyperlinkHistory(); }
  void AddLinkHistory(int kind, BOOL markupMode, LPCSTR name, CViewState* state,
                      const CLinkMarkups* markups) override;
  BOOL TakeLinkHistory(int& kind, BOOL& markupMode, CString& name, std::unique_ptr<CViewState>& state,
                       CLinkMarkups& markups) override;
  CString GetFileFolder() const;
  CString GetFileName() const override;
  CString GetDMSAttribute(LPCSTR name) const override { return GetDMSItem7Text(name); }
  CString GetFileBaseName() const;
  CString GetFileExtension() const;
  CString GetSourcePath() const override;
  CString GetDMSItem6Text() const;
  CString GetDMSItem7Text(LPCSTR key) const;
  CString GetTitleOverride() const { return m_strTitleOverride; }
  void SetTitleOverride(LPCSTR text) { m_strTitleOverride = text ? text : ""; }
  void SetFileRecord(const CNyxFile& record);
  // After an open that failed or was interrupted: the record, path and title
  // become those of the file the engine shows (none: an empty window).
  void TakeShownFile();
  const CNyxFile& GetFileRecord() const { return m_file; }
  const CObject* GetDocumentFileRecord() const override { return &m_file; }

  // ---- colours
  static COLORREF GetBackgroundColorFor(const PAN_CtlFileInfo& info);
  void SetBackgroundColor(COLORREF colour) override;
  COLORREF GetBackgroundColor() const { return m_crBackground; }

  // ---- markup files and resources
  int GetMarkupFileCount(bool useCached);
  BOOL ListMarkupFiles(CStringList& list, bool fullPaths);
  int GetMissingResourceCount(bool useCached);

  // ---- closing
  // Asks before closing a document that shows an unsaved result; false
  // cancels the close.
  BOOL PromptClose();

  // ---- document-management questions
  BOOL QueryInfo6(CString& text) override;
  BOOL QueryInfo7(LPCSTR key, CString& text) override;
  BOOL SetInfo31(LPCSTR key, LPCSTR value) override;
  BOOL QueryInfo28(LPCSTR key, CString& text) override;
  BOOL QueryInfo34(CString& text) override;
  BOOL QueryInfo34For(LPCSTR key, CString& text) override;
  BOOL QueryInfo35() override;
  // The document's attributes in its library: the names (item 6) and the
  // value of one (item 7); false without a live library or when it fails.
  BOOL GetAttributeNames(CString& names) override;
  BOOL GetAttributeValue(LPCSTR name, CString& value) override;

  // ---- automation
  void TransmitCommand(LPCSTR text);
  void Execute(LPCSTR text) { TransmitCommand(text); }
  void QuikFileView(LPCSTR text);
  // The application's property query; for "IsIdle" no text comes back.
  LONG GetProperty(LPCSTR name, CString* text);

  int m_nPromptOnClose = 0;
  int m_nPngRendition = 0;

 protected:
  afx_msg void OnFileClose();
  // The clipboard's object embedded in the document as a new item, or a
  // link to its source.
  afx_msg void OnEditPaste();
  afx_msg void OnEditPasteLink();
  DECLARE_MESSAGE_MAP()

 private:
  // Collects the plain files of the markup folder that belong to the
  // document, without its backup and (in its own folder) the document.
  BOOL CollectMarkupFiles(CStringList& names);
  BOOL IsMarkupAllowedHere();

  CString m_strTitleOverride;
  COLORREF m_crBackground = 0xC0C0C0;
  CNyxFile m_file;
  CNyxViewControl* m_pViewControl = nullptr;
  CNyxMarkupControl* m_pMarkupControl = nullptr;
  int m_nMarkupFileCount = -1;
  int m_nMissingResourceCount = -1;
  int m_nInPlaceUpdate = 0;
  int m_nCachedMetafile = 0;
  int m_nDMS = 0;
  CString m_strDMSTextCache;
  int m_nMetafileExcluded = 0;
  COverlays* m_pOverlays = nullptr;
  ServerViewRecord m_serverView;
};

// The compare document (kinds 2 and 8): it owns the compare sides (two file
// controls and the result control of a 2D compare), holds the two file
// records, decides whether a new file keeps the compare 2D and opens each file
// into its side.
// The document-management attributes of a record's document: the names
// separated by ";" and the value of one; false for a plain file or without
// its library.
BOOL GetRecordDMSAttributeNames(const CNyxFile& file, CString& names);
BOOL GetRecordDMSAttributeValue(const CNyxFile& file, LPCSTR name, CString& value);

class CComDoc : public CNyxBaseDoc, public IComDocument, public IPanDMS {
  DECLARE_DYNCREATE(CComDoc)
 public:
  CComDoc();
  ~CComDoc() override;

  BOOL OnNewDocument() override;
  BOOL OnOpenDocument(LPCSTR path) override;
  void OnCloseDocument() override;
  // Hands the sides' files to the streaming-metafile cache first.
  void DeleteContents() override;

  // ---- IComDocument
  CComControl* GetFirstSide() override { return m_pFirst; }
  CComControl* GetSecondSide() override { return m_pSecond; }
  CComControl* GetResultSide() override { return m_pResult; }
  BOOL CreateControls(CComView* view) override;
  BOOL DestroyControls() override;
  BOOL RecreateResultControl() override;
  BOOL OnSideFileOpened(CComControl* control, CComView* view) override;
  BOOL OpenFileIntoSide(LPCSTR path, CComControl* control, BOOL synchronise, BOOL reset, int page) override;
  COLORREF GetBackgroundColor() const override { return m_crBackground; }
  void SetBackgroundColor(COLORREF colour) override;
  int GetCompareDocType() const override { return m_nKind; }
  CString GetSideDisplayName(BOOL first) const override;
  BOOL IsActiveSideFromPackage() override;
  BOOL RefreshInPlaceMenus() override { return CNyxBaseDoc::RefreshInPlaceMenus(); }
  C3DComControl* Get3DSide() override { return m_p3D; }
  CComWnd* GetSideWindow(int index) override { return index >= 0 && index < 3 ? m_pWindows[index] : nullptr; }
  BOOL OpenFirst3DFile(LPCSTR path, int page) override;
  BOOL OpenSecond3DFile(LPCSTR path, int page) override;
  CString GetSideFilePath(BOOL first) const override;
  int DetectPageCompareType(LPCSTR secondPath, CString& firstOut, CString& secondOut, int page) override;
  void SetCompareDocType(int type) override;

  // ---- the 3D road: the file into the model the 3D control shows (the
  // first model, after which the second is loaded again, or the second)
  BOOL Open3DCompareFile(CNyxFile* file, int page);
  BOOL Open3DFirst(CNyxFile* file, CDOLVControl* source, int page);
  BOOL Open3DSecond(CNyxFile* file, int page);
  // Hands the side's file back to its document-management library.
  void CloseFileRecord(bool first);
  // The side's file came from the streaming-metafile cache.
  BOOL IsSideCached(bool first) const { return first ? m_nFirstCached : m_nSecondCached; }

  // ---- IPanDMS, for the record of the file the view shows (none: a plain
  // file). QueryInfo6 is the record's identification in its library.
  BOOL QueryInfo6(CString& text) override;
  BOOL QueryInfo7(LPCSTR key, CString& text) override;
  BOOL SetInfo31(LPCSTR, LPCSTR) override { return FALSE; }
  BOOL QueryInfo28(LPCSTR, CString&) override { return FALSE; }
  BOOL QueryInfo34(CString&) override { return FALSE; }
  BOOL QueryInfo34For(LPCSTR, CString&) override { return FALSE; }
  BOOL QueryInfo35() override { return FALSE; }
  BOOL GetAttributeNames(CString& names) override;
  BOOL GetAttributeValue(LPCSTR name, CString& value) override;

  // Foreground and background of one side for the document's background.
  void SetControlColors(CComControl* control, COLORREF colour);
  // 2 or 8 for a new file in place of the active side; 0 while the view has
  // no side to replace.
  int DetermineCompareKind(const CNyxFile& newFile, CNyxFile& outFirst, CNyxFile& outSecond, int page);
  BOOL IsViewOnCompareFile();
  // The record of the file the view shows (none for the result).
  CNyxFile* GetShownFileRecord();
  // Hands the sides' files to the streaming-metafile cache (once per
  // close: the records are not kept after).
  void RequestSideMetafiles();
  void CopyFileRecord(const CNyxFile& source, bool first);
  const CNyxFile& GetFileRecord(bool first) const { return first ? m_first : m_second; }

 private:
  CComView* FindView() const;

  CComControl* m_pFirst = nullptr;
  CComControl* m_pSecond = nullptr;
  CComControl* m_pResult = nullptr;
  C3DComControl* m_p3D = nullptr;
  CComWnd* m_pWindows[3] = {nullptr, nullptr, nullptr};
  COLORREF m_crBackground = 0xC0C0C0;
  int m_nSecondCached = 0;
  int m_nFirstCached = 0;
  int m_n3DCompare = -1;  // the 3D-compare flag; -1 until the sides are first made
  CNyxFile m_first;
  CNyxFile m_second;
};

// The last compare view of the document; null when none.
CComView* FindComViewOfDoc(CDocument* doc);

// The document kind of any document of the program; 0 for none.
int NyxDocKindOf(CDocument* pDoc);
// The last CNyxView of the document; null when none.
CNyxView* FindNyxViewOfDoc(CDocument* doc);
// Reads the view's control's file information into the view's copy.
void RefreshViewFileInfo(CNyxView* view);

// A document template. With noSharedResources the MFC base gets the id
// 0x7FFF, so that it loads no shared menu, accelerators or icon (menus come
// per document kind); the document strings are loaded from the real id.
class CNyxDocTemplate : public CMultiDocTemplate {
  DECLARE_DYNAMIC(CNyxDocTemplate)
 public:
  CNyxDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                  CRuntimeClass* pViewClass, UINT nIDDocStrings, BOOL noSharedResources);
  UINT GetRealResourceId() const { return m_nRealId; }
  // Opens with the application's opened-invisibly flag set while the
  // document is not to be shown.
  CDocument* OpenDocumentFile(LPCSTR path, BOOL makeVisible = TRUE) override;
  // The document name is the branded product name when there is one.
  BOOL GetDocString(CString& text, enum DocStringIndex index) const override;
  int m_nOwnFlag = 0;  // compare template: new compares are 3D

 private:
  UINT m_nRealId;
};

