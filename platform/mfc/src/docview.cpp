// Documents, views and document templates.
#include "pch.h"

#include <afxrescode.h>
#include <afxresponder.h>

// Connects documents, their views and the templates that create both. Opening a file makes a
// template create the document, then a frame whose create context carries that document to
// CView::OnCreate, where the view attaches itself; the data is loaded next, and the views get
// their first update last. Closing runs the other way: destroying a frame deletes its views, each
// view detaches itself, and a document left without views closes and may delete itself.
// m_bAutoDelete decides that deletion, so code that creates or tears down frames switches it off
// for the duration. Unhandled commands pass from view to document to template.
IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)
IMPLEMENT_DYNAMIC(CView, CWnd)
IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

// CDocument ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
  ON_COMMAND(ID_FILE_CLOSE, &CDocument::OnFileClose)
  ON_COMMAND(ID_FILE_SAVE, &CDocument::OnFileSave)
  ON_COMMAND(ID_FILE_SAVE_AS, &CDocument::OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument() = default;

// The links are cleared directly and not through RemoveView, which would call OnChangedViewList
// and could start closing a document that is already being destroyed.
CDocument::~CDocument() {
  // Views still attached forget their document.
  for (POSITION p = m_viewList.GetHeadPosition(); p;) static_cast<CView*>(m_viewList.GetNext(p))->m_pDocument = nullptr;
  // The template's destructor sets m_pDocTemplate to null before deleting a document, so this call
  // back into the template is made only when the document goes first.
  if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCSTR lpszTitle) {
  m_strTitle = lpszTitle;
  UpdateFrameCounts();
}

// Stores the full path and derives the title from it: a full path of /tmp/notes.txt gives the
// title notes.txt. A path without a slash is used whole. SetTitle also refreshes the captions of
// the frames showing the document.
void CDocument::SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU) {
  char full[MAX_PATH];
  AfxFullPath(full, lpszPathName);
  m_strPathName = full;
  CString title = m_strPathName;
  int slash = title.ReverseFind('/');
  SetTitle(slash >= 0 ? title.Mid(slash + 1) : title);
  if (bAddToMRU && AfxGetApp()) AfxGetApp()->AddToRecentFileList(m_strPathName);
}

// The back pointer is set before the notification, so code run from OnChangedViewList finds the
// link complete in both directions.
void CDocument::AddView(CView* pView) {
  m_viewList.AddTail(pView);
  pView->m_pDocument = this;
  OnChangedViewList();
}

// A view that isn't in the list is ignored without a notification. OnChangedViewList has to stay
// the last step, because removing the last view can delete this document.
void CDocument::RemoveView(CView* pView) {
  POSITION p = m_viewList.Find(pView);
  if (!p) return;
  m_viewList.RemoveAt(p);
  pView->m_pDocument = nullptr;
  OnChangedViewList();
}

POSITION CDocument::GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }
CView* CDocument::GetNextView(POSITION& rPosition) const { return static_cast<CView*>(m_viewList.GetNext(rPosition)); }

// GetNext moves p on before OnUpdate runs, so a view may detach itself during its own update
// without upsetting the walk. The sender is skipped because it already shows its own change; a
// null sender updates every view.
void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
  for (POSITION p = m_viewList.GetHeadPosition(); p;) {
    CView* v = static_cast<CView*>(m_viewList.GetNext(p));
    if (v != pSender) v->OnUpdate(pSender, lHint, pHint);
  }
}

// The last view gone: the document closes itself.
void CDocument::OnChangedViewList() {
  if (m_viewList.IsEmpty() && m_bAutoDelete) {
    // This call can delete the document, so nothing after it may touch a member.
    OnCloseDocument();
    return;
  }
  UpdateFrameCounts();
}

// Numbers the distinct frames showing this document so their captions can be told apart. Two views
// in one frame count once, and a view without a window is skipped. A single frame gets 0, meaning
// no number; three frames get 1, 2 and 3 in the order of their first views.
void CDocument::UpdateFrameCounts() {
  std::vector<CFrameWnd*> frames;
  for (POSITION p = m_viewList.GetHeadPosition(); p;) {
    CView* v = static_cast<CView*>(m_viewList.GetNext(p));
    CFrameWnd* f = v->m_hWnd ? v->GetParentFrame() : nullptr;
    if (f && std::find(frames.begin(), frames.end(), f) == frames.end()) frames.push_back(f);
  }
  int n = 1;
  for (CFrameWnd* f : frames) {
    f->m_nWindow = frames.size() > 1 ? n++ : 0;
    f->OnUpdateFrameTitle(TRUE);
  }
}

// Emptying the path makes the next save ask for a file name. The title is left alone, since the
// templates set it just before calling this.
BOOL CDocument::OnNewDocument() {
  DeleteContents();
  m_strPathName.Empty();
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCSTR lpszPathName) {
  CFileException fe;
  CFile file;
  if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe)) {
    ReportSaveLoadException(lpszPathName, &fe, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    return FALSE;
  }
  // The old contents go only after the file has been opened, so a missing or unreadable file
  // leaves the current document untouched.
  DeleteContents();
  // The document counts as modified while it is only partly loaded; the flag is cleared once
  // Serialize and the archive's Close have both succeeded.
  SetModifiedFlag(TRUE);
  try {
    CArchive ar(&file, CArchive::load);
    ar.m_pDocument = this;
    Serialize(ar);
    ar.Close();
  } catch (CException* e) {
    // Whatever Serialize had read before it threw is thrown away, so no half-loaded data remains.
    DeleteContents();
    ReportSaveLoadException(lpszPathName, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    e->Delete();
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCSTR lpszPathName) {
  CFileException fe;
  CFile file;
  if (!file.Open(lpszPathName, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &fe)) {
    ReportSaveLoadException(lpszPathName, &fe, TRUE, AFX_IDP_INVALID_FILENAME);
    return FALSE;
  }
  try {
    CArchive ar(&file, CArchive::store);
    ar.m_pDocument = this;
    Serialize(ar);
    ar.Close();
    // Closing inside the try block turns an error reported only at close into a failed save, and
    // the modified flag then stays as it was.
    file.Close();
  } catch (CException* e) {
    // Abort closes without throwing, so the first error is the one that gets reported.
    file.Abort();
    ReportSaveLoadException(lpszPathName, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    e->Delete();
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

// Shows the exception's own text, or a general sentence with the path if it has none. A
// CUserException stays silent, as it stands for an operation the user has already been told about
// or cancelled. The exception is not deleted here; that is left to the caller.
void CDocument::ReportSaveLoadException(LPCSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault) {
  if (e && e->IsKindOf(RUNTIME_CLASS(CUserException))) return;
  char msg[512] = {};
  if (!e || !e->GetErrorMessage(msg, sizeof msg)) {
    snprintf(msg, sizeof msg, bSaving ? "Failed to save document %s." : "Failed to open document %s.",
             lpszPathName ? lpszPathName : "");
  }
  AfxMessageBox(msg, MB_ICONEXCLAMATION, nIDPDefault);
}

// Closes every frame showing the document without asking about unsaved changes, so callers that
// care must call SaveModified first. The auto-delete flag is kept in a local and switched off,
// because the views detaching below would otherwise reach OnChangedViewList and come back in here.
void CDocument::OnCloseDocument() {
  BOOL bAutoDelete = m_bAutoDelete;
  m_bAutoDelete = FALSE;  // not again while the frames go
  // The head is read afresh on each pass because destroying one frame can remove several views
  // from the list, which would leave a saved position stale.
  while (!m_viewList.IsEmpty()) {
    CView* pView = static_cast<CView*>(m_viewList.GetHead());
    CFrameWnd* pFrame = pView->m_hWnd ? pView->GetParentFrame() : nullptr;
    if (pFrame) {
      PreCloseFrame(pFrame);
      pFrame->DestroyWindow();
    } else {
      RemoveView(pView);
    }
    // Guarantees progress: a view still at the head after its frame was destroyed is detached by
    // hand, or the loop would never end. pView may already be deleted here, so it is only compared
    // until the list shows that it is still attached.
    if (!m_viewList.IsEmpty() && m_viewList.GetHead() == pView) RemoveView(pView);
  }
  m_bAutoDelete = bAutoDelete;
  DeleteContents();
  // Must come last, and callers must not use the document afterwards. With the flag off, the
  // document lives on, empty and without views.
  if (m_bAutoDelete) delete this;
}

// TRUE lets the frame close. The user is asked only when pFrameArg is the last frame showing the
// document, since closing one of several loses no data.
BOOL CDocument::CanCloseFrame(CFrameWnd* pFrameArg) {
  // Other frames still show this document: no question yet.
  for (POSITION p = m_viewList.GetHeadPosition(); p;) {
    CView* v = static_cast<CView*>(m_viewList.GetNext(p));
    CFrameWnd* f = v->GetParentFrame();
    if (f && f != pFrameArg) return TRUE;
  }
  return SaveModified();
}

// TRUE means the caller may go on and drop the contents. No gives TRUE without saving, Cancel
// gives FALSE, and Yes gives the result of the save, so cancelling the file name dialog or failing
// to write also stops the close.
BOOL CDocument::SaveModified() {
  if (!IsModified()) return TRUE;
  CString name = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName;
  if (name.IsEmpty()) name = "Untitled";
  CString prompt;
  if (!prompt.LoadString(AFX_IDP_ASK_TO_SAVE)) prompt = "Save changes to %1?";
  // With the built-in text and the path /tmp/a.txt, the question reads "Save changes to
  // /tmp/a.txt?".
  prompt.Replace("%1", name);
  switch (AfxMessageBox(prompt, MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE)) {
    case IDCANCEL: return FALSE;
    case IDYES: return DoFileSave();
    default: return TRUE;
  }
}

BOOL CDocument::DoFileSave() {
  if (m_strPathName.IsEmpty()) return DoSave(nullptr);
  return DoSave(m_strPathName);
}

// An empty or null name asks the user, offering the current path or else the title. With bReplace
// FALSE, a copy is written and the document keeps its own path and title.
BOOL CDocument::DoSave(LPCSTR lpszPathName, BOOL bReplace) {
  CString newName = lpszPathName;
  if (newName.IsEmpty()) {
    newName = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName;
    if (!AfxGetApp() || !AfxGetApp()->DoPromptFileName(newName, 0, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, FALSE,
                                                        m_pDocTemplate))
      return FALSE;
  }
  if (!OnSaveDocument(newName)) return FALSE;
  // The new path is taken over only after the write succeeded, so a failed Save As leaves the
  // document tied to its old file.
  if (bReplace) SetPathName(newName);
  return TRUE;
}

// The document's own handlers come first, and the template gets only what they leave unhandled.
BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CDocument::OnFileClose() {
  // The question has to come first, because OnCloseDocument discards changes without asking.
  if (!SaveModified()) return;
  OnCloseDocument();
}

void CDocument::OnFileSave() { DoFileSave(); }
void CDocument::OnFileSaveAs() { DoSave(nullptr); }

// CView ----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CView, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_WM_MOUSEACTIVATE()
  ON_MESSAGE(WM_INITIALUPDATE, &CView::OnInitialUpdateMsg)
  ON_COMMAND(ID_FILE_PRINT, &CView::OnFilePrint)
  ON_COMMAND(ID_FILE_PRINT_DIRECT, &CView::OnFilePrint)
  ON_COMMAND(ID_FILE_PRINT_PREVIEW, &CView::OnFilePrintPreview)
END_MESSAGE_MAP()

CView::CView() = default;

// Detaching here can delete the document if this was its last view, so a document pointer held
// elsewhere may be dead once a view is gone.
CView::~CView() {
  if (m_pDocument) m_pDocument->RemoveView(this);
}

BOOL CView::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                   UINT nID, CCreateContext* pContext) {
  return CWnd::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext);
}

// lpCreateParams brings the context filled in by CDocTemplate::CreateNewFrame. A view created
// without a context, or with one that names no document, stays unattached. Returning -1 makes
// window creation fail.
int CView::OnCreate(LPCREATESTRUCT lpcs) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  CCreateContext* pContext = lpcs ? static_cast<CCreateContext*>(lpcs->lpCreateParams) : nullptr;
  if (pContext && pContext->m_pCurrentDoc) pContext->m_pCurrentDoc->AddView(this);
  return 0;
}

// The frame must forget this view before the window goes, because PostNcDestroy then deletes the
// object and the frame would keep a dangling active view.
void CView::OnDestroy() {
  if (CFrameWnd* pFrame = GetParentFrame())
    if (pFrame->GetActiveView() == this) pFrame->SetActiveView(nullptr, FALSE);
  CWnd::OnDestroy();
}

// The view is deleted along with its window, so views must be allocated with new and not deleted
// again by their creator.
void CView::PostNcDestroy() { delete this; }

void CView::OnPaint() {
  CPaintDC dc(this);
  // OnPrepareDC comes before OnDraw so that an override can set mapping mode and origin for the
  // drawing; OnFilePrint keeps the same order.
  OnPrepareDC(&dc);
  OnDraw(&dc);
}

// A click makes this the frame's active view, which is skipped if it already is. The base class's
// answer is returned unchanged, so the click is passed on or swallowed as before.
int CView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
  int r = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
  if (CFrameWnd* pFrame = GetParentFrame())
    if (pFrame->GetActiveView() != this) pFrame->SetActiveView(this);
  return r;
}

LRESULT CView::OnInitialUpdateMsg(WPARAM, LPARAM) {
  OnInitialUpdate();
  return 0;
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
// The default ignores the hint and repaints the whole view. An override can use the hint passed to
// UpdateAllViews to repaint less, but must also handle the first update, which has a null sender,
// a zero hint and no object.
void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

// Focus is taken only if neither the view nor one of its children has it, so a control inside the
// view keeps the keyboard when the view is activated.
void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView*) {
  if (bActivate && pActivateView == this && GetFocus() != this && !IsChild(GetFocus())) SetFocus();
}

// Tries the view's own handlers, then the document, which in turn asks its template. A handler in
// the view therefore hides one for the same command in the document.
BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }
void CView::OnPrint(CDC* pDC, CPrintInfo*) { OnDraw(pDC); }

// Preview and direct printing go ahead without a dialog. Otherwise any answer but IDCANCEL starts
// the job.
BOOL CView::DoPreparePrinting(CPrintInfo* pInfo) {
  if (pInfo->m_bPreview || pInfo->m_bDirect) return TRUE;
  return AfxCallModalResponder(this) != IDCANCEL;
}

// Printing drives the print virtuals page by page; the device context comes
// with the GDI layer (null until then).
void CView::OnFilePrint() {
  CPrintInfo info;
  // A refusal here ends the job before OnBeginPrinting, so OnEndPrinting isn't called either.
  if (!OnPreparePrinting(&info)) return;
  OnBeginPrinting(nullptr, &info);
  for (info.m_nCurPage = info.GetFromPage(); info.m_nCurPage <= info.GetToPage() && info.m_bContinuePrinting;
       ++info.m_nCurPage) {
    OnPrepareDC(nullptr, &info);
    // OnPrepareDC can end the job by clearing m_bContinuePrinting, and this test keeps that page
    // from being printed. The loop condition catches the same flag when OnPrint clears it. For
    // pages 2 to 4, OnPrint sees m_nCurPage as 2, 3 and 4.
    if (!info.m_bContinuePrinting) break;
    OnPrint(nullptr, &info);
  }
  OnEndPrinting(nullptr, &info);
}


// CDocTemplate -------------------------------------------------------------------------------

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass) {}

CDocTemplate::~CDocTemplate() {
  if (m_hMenuShared) ::DestroyMenu(m_hMenuShared);
  if (m_hMenuEmbedding) ::DestroyMenu(m_hMenuEmbedding);
  if (m_hMenuInPlaceServer) ::DestroyMenu(m_hMenuInPlaceServer);
}

// A later call keeps menus that are already loaded but replaces both classes. The in-place
// accelerators are loaded together with their menu, under the same condition.
void CDocTemplate::SetServerInfo(UINT nIDOleEmbedding, UINT nIDOleInPlaceServer, CRuntimeClass* pOleFrameClass,
                                 CRuntimeClass* pOleViewClass) {
  // Ids without a menu resource leave the form without a menu of its own.
  if (nIDOleEmbedding && !m_hMenuEmbedding) m_hMenuEmbedding = AfxLoadMenu(nIDOleEmbedding);
  if (nIDOleInPlaceServer && !m_hMenuInPlaceServer) {
    m_hMenuInPlaceServer = AfxLoadMenu(nIDOleInPlaceServer);
    m_hAccelInPlaceServer = AfxLoadAccelerators(nIDOleInPlaceServer);
  }
  m_pOleFrameClass = pOleFrameClass;
  m_pOleViewClass = pOleViewClass;
}

// Each resource is loaded only while it is missing, so repeated calls do no harm. GetDocString
// reads m_strDocStrings without loading it, so names and filters are found only once it is filled.
void CDocTemplate::LoadTemplate() {
  if (m_strDocStrings.IsEmpty()) m_strDocStrings.LoadString(m_nIDResource);
  if (!m_hMenuShared) m_hMenuShared = AfxLoadMenu(m_nIDResource);
  if (!m_hAccelTable) m_hAccelTable = AfxLoadAccelerators(m_nIDResource);
}

void CDocTemplate::AddDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = this; }
void CDocTemplate::RemoveDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = nullptr; }

// The fields are separated by newlines and counted from 0: index 1 of "App\nNote\nText" gives
// "Note". FALSE means there is no such field.
BOOL CDocTemplate::GetDocString(CString& rString, enum DocStringIndex index) const {
  return AfxExtractSubString(rString, m_strDocStrings, (int)index);
}

CDocument* CDocTemplate::CreateNewDocument() {
  if (!m_pDocClass) return nullptr;
  CDocument* pDoc = static_cast<CDocument*>(m_pDocClass->CreateObject());
  // AddDocument registers the document before it has a frame or data, so a caller that gives up
  // must delete it; its destructor takes it out of the template again.
  if (pDoc) AddDocument(pDoc);
  return pDoc;
}

// The context passes through LoadFrame to the view being created, which is how the view finds its
// document. Null means no frame was made; the document is left for the caller to dispose of.
CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
  CCreateContext context;
  context.m_pCurrentFrame = pOther;
  context.m_pCurrentDoc = pDoc;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pNewDocTemplate = this;
  CFrameWnd* pFrame = m_pFrameClass ? static_cast<CFrameWnd*>(m_pFrameClass->CreateObject()) : nullptr;
  if (!pFrame) return nullptr;
  if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) {
    if (!pFrame->m_hWnd) delete pFrame;  // a created frame deletes itself when destroyed
    return nullptr;
  }
  return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
  pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

// Stops at the first document whose save is cancelled or fails; those before it may already have
// been saved.
BOOL CDocTemplate::SaveAllModified() {
  for (POSITION p = GetFirstDocPosition(); p;)
    if (!GetNextDoc(p)->SaveModified()) return FALSE;
  return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
  // Starts again from the first document each time, because OnCloseDocument can delete the
  // document and take it out of the list. pDoc is afterwards compared only by address; finding it
  // still first means it was not deleted, and the loop stops rather than close it forever.
  while (POSITION p = GetFirstDocPosition()) {
    CDocument* pDoc = GetNextDoc(p);
    pDoc->OnCloseDocument();
    if (GetFirstDocPosition() && GetNextDoc(p = GetFirstDocPosition()) == pDoc) break;  // refused to go
  }
}

CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCSTR lpszPathName, CDocument*& rpDocMatch) {
  rpDocMatch = nullptr;
  // All open documents are checked before the extension, so a file that is already open is
  // reported as such whatever its name.
  for (POSITION p = GetFirstDocPosition(); p;) {
    CDocument* pDoc = GetNextDoc(p);
    if (!pDoc->GetPathName().IsEmpty() && AfxComparePath(pDoc->GetPathName(), lpszPathName)) {
      rpDocMatch = pDoc;
      return yesAlreadyOpen;
    }
  }
  CString ext;
  if (GetDocString(ext, filterExt) && !ext.IsEmpty()) {
    CString path(lpszPathName);
    int dot = path.ReverseFind('.');
    if (dot >= 0) {
      int pos = 0;
      // The filter may list several extensions, with or without a star. For "*.txt;*.log" and the
      // path a/b.LOG, the tokens become .txt and .log, and the second matches .LOG without regard
      // to case. Tokenize sets pos to -1 once no token is left.
      for (CString e = ext.Tokenize(";", pos); pos != -1; e = ext.Tokenize(";", pos)) {
        e.Trim();
        if (e.Left(1) == "*") e = e.Mid(1);
        if (path.Mid(dot).CompareNoCase(e) == 0) return yesAttemptNative;
      }
    }
  }
  return yesAttemptForeign;
}

// Fills a new document and then shows it. The default title is set before OnNewDocument, so an
// override can still change it, while a path is recorded only after a successful load. The initial
// update waits for the data because views draw from it. On failure the frame is left for the
// caller to destroy.
static void OpenInto(CDocTemplate* pTemplate, CDocument* pDoc, CFrameWnd* pFrame, LPCSTR lpszPathName,
                     BOOL bMakeVisible, bool* ok) {
  *ok = false;
  if (!lpszPathName) {
    pTemplate->SetDefaultTitle(pDoc);
    if (!pDoc->OnNewDocument()) return;
  } else {
    if (!pDoc->OnOpenDocument(lpszPathName)) return;
    pDoc->SetPathName(lpszPathName);
  }
  pTemplate->InitialUpdateFrame(pFrame, pDoc, bMakeVisible);
  *ok = true;
}

// CMultiDocTemplate -------------------------------------------------------------------------

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                     CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CMultiDocTemplate::~CMultiDocTemplate() {
  while (!m_docList.IsEmpty()) {
    CDocument* pDoc = static_cast<CDocument*>(m_docList.RemoveHead());
    // With the entry removed and the back pointer cleared, the document's destructor doesn't call
    // RemoveDocument on a template that is itself being destroyed.
    pDoc->m_pDocTemplate = nullptr;
    delete pDoc;
  }
}

POSITION CMultiDocTemplate::GetFirstDocPosition() const { return m_docList.GetHeadPosition(); }
CDocument* CMultiDocTemplate::GetNextDoc(POSITION& rPos) const {
  return static_cast<CDocument*>(m_docList.GetNext(rPos));
}

void CMultiDocTemplate::AddDocument(CDocument* pDoc) {
  CDocTemplate::AddDocument(pDoc);
  m_docList.AddTail(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc) {
  CDocTemplate::RemoveDocument(pDoc);
  if (POSITION p = m_docList.Find(pDoc)) m_docList.RemoveAt(p);
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible) {
  CDocument* pDoc = CreateNewDocument();
  if (!pDoc) return nullptr;
  BOOL bAutoDelete = pDoc->m_bAutoDelete;
  pDoc->m_bAutoDelete = FALSE;  // a failed frame must not delete it
  CFrameWnd* pFrame = CreateNewFrame(pDoc, nullptr);
  // The flag is restored before the document is filled, because the failure path further down
  // relies on it to delete the document along with its frame.
  pDoc->m_bAutoDelete = bAutoDelete;
  if (!pFrame) {
    delete pDoc;
    return nullptr;
  }
  bool ok;
  OpenInto(this, pDoc, pFrame, lpszPathName, bMakeVisible, &ok);
  if (!ok) {
    pFrame->DestroyWindow();  // closes the document with its last view
    return nullptr;
  }
  return pDoc;
}

// Adds a running number to the name: with the counter at 2 and no name in the resource, the title
// becomes Untitled3. Numbers aren't given back when a document closes.
void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument) {
  CString name;
  if (!GetDocString(name, docName) || name.IsEmpty()) name = "Untitled";
  CString title;
  title.Format("%s%u", (LPCSTR)name, ++m_nUntitledCount);
  pDocument->SetTitle(title);
}

// CSingleDocTemplate ------------------------------------------------------------------------

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CSingleDocTemplate::~CSingleDocTemplate() {
  if (m_pOnlyDoc) {
    m_pOnlyDoc->m_pDocTemplate = nullptr;
    delete m_pOnlyDoc;
  }
}

// BEFORE_START_POSITION serves as a non-null marker for the only document, so the base class's
// loops work unchanged. GetNextDoc sets the position to null, which ends them after one step.
POSITION CSingleDocTemplate::GetFirstDocPosition() const { return m_pOnlyDoc ? BEFORE_START_POSITION : nullptr; }
CDocument* CSingleDocTemplate::GetNextDoc(POSITION& rPos) const {
  CDocument* pDoc = rPos == BEFORE_START_POSITION ? m_pOnlyDoc : nullptr;
  rPos = nullptr;
  return pDoc;
}

// Replaces m_pOnlyDoc without looking at the old value, so a document may be added only while
// there is none; OpenDocumentFile creates one only in that case.
void CSingleDocTemplate::AddDocument(CDocument* pDoc) {
  CDocTemplate::AddDocument(pDoc);
  m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc) {
  CDocTemplate::RemoveDocument(pDoc);
  if (m_pOnlyDoc == pDoc) m_pOnlyDoc = nullptr;
}

// The one document is reused: its contents go, the frame stays.
CDocument* CSingleDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible) {
  CDocument* pDoc = m_pOnlyDoc;
  CFrameWnd* pFrame = nullptr;
  if (pDoc) {
    // Asked before anything is replaced, so a cancel leaves the present document as it was.
    if (!pDoc->SaveModified()) return nullptr;
    POSITION pos = pDoc->GetFirstViewPosition();
    if (CView* v = pDoc->GetNextView(pos)) pFrame = v->GetParentFrame();
  } else {
    pDoc = CreateNewDocument();
    if (!pDoc) return nullptr;
    BOOL bAutoDelete = pDoc->m_bAutoDelete;
    // Keeps views that go down with a failed frame from deleting the document, which is deleted
    // explicitly below.
    pDoc->m_bAutoDelete = FALSE;
    pFrame = CreateNewFrame(pDoc, nullptr);
    pDoc->m_bAutoDelete = bAutoDelete;
    if (!pFrame) {
      delete pDoc;
      return nullptr;
    }
    // Set before the document is filled, so code run by OnNewDocument or OnOpenDocument already
    // finds a main window. An existing main window is kept.
    if (AfxGetApp() && !AfxGetApp()->m_pMainWnd) AfxGetApp()->m_pMainWnd = pFrame;
  }
  if (!lpszPathName) {
    SetDefaultTitle(pDoc);
    if (!pDoc->OnNewDocument()) return nullptr;
  } else {
    if (!pDoc->OnOpenDocument(lpszPathName)) return nullptr;
    pDoc->SetPathName(lpszPathName);
  }
  if (pFrame) InitialUpdateFrame(pFrame, pDoc, bMakeVisible);
  return pDoc;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* pDocument) {
  CString name;
  if (!GetDocString(name, docName) || name.IsEmpty()) name = "Untitled";
  pDocument->SetTitle(name);
}

// CPrintInfo ------------------------------------------------------------------------------

CPrintInfo::CPrintInfo() : m_pPD(nullptr) {}
CPrintInfo::~CPrintInfo() = default;
