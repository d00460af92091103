// Embedding documents: stream files, the item list of a container document,
// the embeddable server document with its object, the server item, and the
// template server.
#include "pch.h"

#include <afxole.h>
#include <gdi/gdifuncs.h>
#include <ole/register.h>

#include <unistd.h>

#include <string>
#include <vector>

using ole::ComPtr;

IMPLEMENT_DYNAMIC(CDocItem, CCmdTarget)
IMPLEMENT_DYNAMIC(COleStreamFile, CFile)
IMPLEMENT_DYNAMIC(COleDocument, CDocument)
IMPLEMENT_DYNAMIC(COleServerDoc, COleDocument)
IMPLEMENT_DYNAMIC(COleServerItem, CDocItem)

CDocItem::~CDocItem() {
  // An item unlinks itself when deleted, so the document's list never keeps a dangling pointer to
  // it. m_pDocument is null if the document went first.
  if (m_pDocument) m_pDocument->RemoveItem(this);
}

// ---- stream files ----------------------------------------------------------------

namespace {

std::u16string Wide(LPCSTR s) { return ole::Utf8ToUtf16(s ? s : ""); }

// Turns a failed result into an archive exception carrying the file's path; success codes such as
// S_FALSE pass.
void ThrowIf(HRESULT hr, CFile* f) {
  if (FAILED(hr)) AfxThrowArchiveException(CArchiveException::genericException, f->GetFilePath());
}

}  // namespace

COleStreamFile::COleStreamFile(IStream* pStream) { Attach(pStream); }
COleStreamFile::~COleStreamFile() { Close(); }

// Takes a reference of its own, so the caller keeps and still has to release its own.
void COleStreamFile::Attach(IStream* pStream) {
  Close();
  m_lpStream = pStream;
  if (m_lpStream) m_lpStream->AddRef();
}

// Hands the held reference to the caller without releasing it; afterwards the file is closed.
IStream* COleStreamFile::Detach() { return std::exchange(m_lpStream, nullptr); }

// Compound storage requires streams to be opened exclusively, hence the share flag. A flags value
// with neither write bit means reading.
BOOL COleStreamFile::OpenStream(IStorage* pStorage, LPCSTR name, UINT flags) {
  Close();
  if (!pStorage) return FALSE;
  DWORD mode = (flags & modeReadWrite) ? STGM_READWRITE : (flags & modeWrite) ? STGM_WRITE : STGM_READ;
  std::u16string w = Wide(name);
  m_strFileName = name;
  return SUCCEEDED(pStorage->OpenStream(reinterpret_cast<const OLECHAR*>(w.c_str()), nullptr,
                                        mode | STGM_SHARE_EXCLUSIVE, 0, &m_lpStream));
}

// STGM_CREATE replaces a stream of the same name that is already in the storage.
BOOL COleStreamFile::CreateStream(IStorage* pStorage, LPCSTR name, UINT flags) {
  Close();
  if (!pStorage) return FALSE;
  DWORD mode = (flags & modeRead) == modeRead && !(flags & (modeWrite | modeReadWrite)) ? STGM_READWRITE
                                                                                          : STGM_READWRITE;
  std::u16string w = Wide(name);
  m_strFileName = name;
  return SUCCEEDED(pStorage->CreateStream(reinterpret_cast<const OLECHAR*>(w.c_str()),
                                          mode | STGM_CREATE | STGM_SHARE_EXCLUSIVE, 0, 0, &m_lpStream));
}

// At the end of the stream fewer bytes than asked for, or 0, are returned; that is not an error.
// Only a failed call or a missing stream throws.
UINT COleStreamFile::Read(void* lpBuf, UINT nCount) {
  if (!m_lpStream) AfxThrowArchiveException(CArchiveException::genericException, m_strFileName);
  ULONG got = 0;
  ThrowIf(m_lpStream->Read(lpBuf, nCount, &got), this);
  return got;
}

void COleStreamFile::Write(const void* lpBuf, UINT nCount) {
  if (!m_lpStream) AfxThrowArchiveException(CArchiveException::genericException, m_strFileName);
  ULONG put = 0;
  ThrowIf(m_lpStream->Write(lpBuf, nCount, &put), this);
  // Unlike a short read, a short write is an error: the data would be cut off without notice.
  if (put != nCount) AfxThrowArchiveException(CArchiveException::genericException, m_strFileName);
}

// The origin is handed on unchanged, since the begin, current and end values of CFile equal the
// stream's own 0, 1 and 2.
ULONGLONG COleStreamFile::Seek(LONGLONG off, UINT from) {
  LARGE_INTEGER move;
  move.QuadPart = off;
  ULARGE_INTEGER pos{};
  ThrowIf(m_lpStream ? m_lpStream->Seek(move, from, &pos) : E_POINTER, this);
  return pos.QuadPart;
}

ULONGLONG COleStreamFile::GetPosition() const {
  if (!m_lpStream) return 0;
  LARGE_INTEGER zero{};
  ULARGE_INTEGER pos{};
  // Moving by 0 from the current place changes nothing and reports the position.
  m_lpStream->Seek(zero, STREAM_SEEK_CUR, &pos);
  return pos.QuadPart;
}

ULONGLONG COleStreamFile::GetLength() const {
  if (!m_lpStream) return 0;
  STATSTG st{};
  // STATFLAG_NONAME keeps the stream from allocating a name that would have to be freed here.
  if (FAILED(m_lpStream->Stat(&st, STATFLAG_NONAME))) return 0;
  return st.cbSize.QuadPart;
}

void COleStreamFile::SetLength(ULONGLONG n) {
  ULARGE_INTEGER size;
  size.QuadPart = n;
  ThrowIf(m_lpStream ? m_lpStream->SetSize(size) : E_POINTER, this);
}

// The member is cleared before the release, so closing twice is harmless; the destructor, Attach
// and both open methods rely on that.
void COleStreamFile::Close() {
  if (m_lpStream) std::exchange(m_lpStream, nullptr)->Release();
}

void COleStreamFile::Abort() { Close(); }

// ---- container documents ---------------------------------------------------------------

BEGIN_MESSAGE_MAP(COleDocument, CDocument)
  ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, &COleDocument::OnUpdatePasteMenu)
  ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE_LINK, &COleDocument::OnUpdatePasteLinkMenu)
  ON_UPDATE_COMMAND_UI(ID_OLE_EDIT_LINKS, &COleDocument::OnUpdateEditLinksMenu)
  ON_COMMAND(ID_OLE_EDIT_LINKS, &COleDocument::OnEditLinks)
  ON_UPDATE_COMMAND_UI(ID_OLE_EDIT_CONVERT, &COleDocument::OnUpdateEditConvert)
  ON_COMMAND(ID_OLE_EDIT_CONVERT, &COleDocument::OnEditConvert)
  ON_UPDATE_COMMAND_UI(ID_OLE_VERB_FIRST, &COleDocument::OnUpdateObjectVerbMenu)
END_MESSAGE_MAP()

COleDocument::COleDocument() = default;

// Client items belong to the document and are deleted. Server items are only cut loose: with
// m_pDocument null, their own destructor will not call RemoveItem on a document that no longer
// exists.
COleDocument::~COleDocument() {
  DeleteClientItems();
  // Server items that outlive their document forget it.
  while (!m_docItemList.IsEmpty()) static_cast<CDocItem*>(m_docItemList.RemoveHead())->m_pDocument = nullptr;
  if (m_lpRootStg) std::exchange(m_lpRootStg, nullptr)->Release();
}

// An item belongs to one document at a time, so it is first taken from its old one. A client item
// that already has a number keeps it; only one with 0 gets the next.
void COleDocument::AddItem(CDocItem* pItem) {
  if (!pItem || pItem->m_pDocument == this) return;
  if (pItem->m_pDocument) pItem->m_pDocument->RemoveItem(pItem);
  m_docItemList.AddTail(pItem);
  pItem->m_pDocument = this;
  if (auto* client = dynamic_cast<COleClientItem*>(pItem))
    if (!client->m_dwItemNumber) client->m_dwItemNumber = m_dwNextItemNumber++;
}

// Only unlinks the item; deleting it stays with whoever owns it.
void COleDocument::RemoveItem(CDocItem* pItem) {
  if (!pItem || pItem->m_pDocument != this) return;
  if (POSITION pos = m_docItemList.Find(pItem)) m_docItemList.RemoveAt(pos);
  pItem->m_pDocument = nullptr;
}

POSITION COleDocument::GetStartPosition() const { return m_docItemList.GetHeadPosition(); }

CDocItem* COleDocument::GetNextItem(POSITION& pos) const {
  return static_cast<CDocItem*>(const_cast<CPtrList&>(m_docItemList).GetNext(pos));
}

// Items of other kinds are skipped. The position has already moved past the returned item, so the
// caller may remove that item and go on.
COleClientItem* COleDocument::GetNextClientItem(POSITION& pos) const {
  while (pos)
    if (auto* item = dynamic_cast<COleClientItem*>(GetNextItem(pos))) return item;
  return nullptr;
}

COleServerItem* COleDocument::GetNextServerItem(POSITION& pos) const {
  while (pos)
    if (auto* item = dynamic_cast<COleServerItem*>(GetNextItem(pos))) return item;
  return nullptr;
}

// A null pView accepts an item active in any view.
COleClientItem* COleDocument::GetInPlaceActiveItem(CWnd* pView) {
  POSITION pos = GetStartPosition();
  while (COleClientItem* item = GetNextClientItem(pos))
    if (item->IsInPlaceActive() && (!pView || item->m_pView == pView)) return item;
  return nullptr;
}

void COleDocument::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // The count is stored ahead of the items, so the list is walked twice. Both walks must use the
    // same filter, or the count would not match what follows; server items are left out of both.
    DWORD count = 0;
    POSITION pos = GetStartPosition();
    while (GetNextClientItem(pos)) ++count;
    ar << count;
    pos = GetStartPosition();
    while (COleClientItem* item = GetNextClientItem(pos)) ar.WriteObject(item);
    return;
  }
  DWORD count = 0;
  ar >> count;
  for (DWORD i = 0; i < count; ++i) {
    // Each item takes at least its class name's length: a count beyond
    // what is left is damage.
    if (ar.GetFile()->GetLength() - ar.GetFile()->GetPosition() < sizeof(DWORD))
      AfxThrowArchiveException(CArchiveException::endOfFile, ar.GetFile()->GetFilePath());
    auto* item = static_cast<COleClientItem*>(ar.ReadObject(RUNTIME_CLASS(COleClientItem)));
    // AddItem ignores an item that is already linked to this document, so one that joined it while
    // loading is not listed twice.
    if (item) AddItem(item);
  }
}

// The items are gathered first because deleting one removes it from m_docItemList, which would
// invalidate a position still in use. Nothing is saved.
void COleDocument::DeleteClientItems() {
  POSITION pos = GetStartPosition();
  std::vector<COleClientItem*> items;
  while (COleClientItem* item = GetNextClientItem(pos)) items.push_back(item);
  for (COleClientItem* item : items) {
    item->Release(OLECLOSE_NOSAVE);
    delete item;
  }
}

void COleDocument::DeleteContents() {
  CDocument::DeleteContents();
  DeleteClientItems();
}

void COleDocument::OnCloseDocument() {
  // The items go first because the base class may delete the document, after which no member can
  // be used.
  DeleteClientItems();
  CDocument::OnCloseDocument();
}

void COleDocument::OnUpdateObjectVerbMenu(CCmdUI* pCmdUI) {
  POSITION pos = GetStartPosition();
  pCmdUI->Enable(GetNextClientItem(pos) != nullptr);
}

// ---- the server document's object ------------------------------------------------------

namespace {
// Component rules want output pointers cleared even when a call fails, so a caller never sees a
// stale one.
template <class T>
HRESULT NoOut(T** out, HRESULT hr = E_NOTIMPL) {
  if (!out) return E_POINTER;
  *out = nullptr;
  return hr;
}
}  // namespace

// One object answers for the whole document. doc_ is a plain back pointer that Detach clears,
// because containers may hold this object longer than the document lives; methods therefore check
// doc_ before using it.
class ServerDocObject final
    : public ole::Object<IOleObject, IDataObject, IPersistStorage, IOleInPlaceObject, IOleInPlaceActiveObject,
                         IPersistFile> {
 public:
  explicit ServerDocObject(COleServerDoc* doc) : doc_(doc) {}
  void Detach() { doc_ = nullptr; }

  STDMETHOD_(ULONG, Release)() override {
    // The pointer is read before the release, which may delete this object. For example, a count
    // falling from 2 to 1 leaves only the document's own reference, so the document closes unless
    // it is already closing.
    COleServerDoc* doc = doc_;
    ULONG n = Object::Release();
    // The document holds one reference; the last container reference
    // going closes an embedded document.
    if (n == 1 && doc && doc->m_bEmbedded && !doc->m_bClosing) doc->OnFinalRelease();
    return n;
  }

  // IOleObject
  STDMETHOD(SetClientSite)(IOleClientSite* site) override {
    if (!doc_) return E_UNEXPECTED;
    doc_->m_lpClientSite = ComPtr<IOleClientSite>(site);
    // Being given a site makes the document embedded, which is what allows Release to close it
    // when the last container lets go.
    doc_->m_bEmbedded = TRUE;
    return S_OK;
  }
  // Having no site is not an error: the call succeeds with a null pointer. Otherwise the caller
  // receives a reference of its own.
  STDMETHOD(GetClientSite)(IOleClientSite** out) override {
    if (!out) return E_POINTER;
    *out = doc_ ? ComPtr<IOleClientSite>(doc_->m_lpClientSite).detach() : nullptr;
    return S_OK;
  }
  STDMETHOD(SetHostNames)(LPCOLESTR, LPCOLESTR) override { return S_OK; }
  STDMETHOD(Close)(DWORD option) override {
    if (!doc_) return S_OK;
    doc_->OnClose(option);
    return S_OK;
  }
  STDMETHOD(SetMoniker)(DWORD, IMoniker*) override { return E_NOTIMPL; }
  STDMETHOD(GetMoniker)(DWORD, DWORD, IMoniker** out) override { return NoOut(out); }
  STDMETHOD(InitFromData)(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  STDMETHOD(GetClipboardData)(DWORD, IDataObject** out) override { return NoOut(out); }
  STDMETHOD(DoVerb)(LONG verb, tagMSG*, IOleClientSite* active, LONG, HWND, LPCRECT) override {
    if (!doc_) return OLE_E_NOTRUNNING;
    // Some containers name their site only with the verb; it is adopted so that in-place
    // activation has something to work with.
    if (active && !doc_->m_lpClientSite) SetClientSite(active);
    COleServerItem* item = doc_->GetEmbeddedItem();
    switch (verb) {
      case OLEIVERB_HIDE:
        if (doc_->IsInPlaceActive())
          doc_->OnDeactivate();
        else
          doc_->OnShowDocument(FALSE);
        return S_OK;
      case OLEIVERB_OPEN:
        // The in-place session ends first, so the document is not shown in the container and in
        // its own window at once.
        if (doc_->IsInPlaceActive()) doc_->OnDeactivate();
        if (item) item->OnOpen();
        return S_OK;
      case OLEIVERB_SHOW:
        if (item) item->OnShow();
        return S_OK;
      case OLEIVERB_PRIMARY:
      case OLEIVERB_INPLACEACTIVATE:
      case OLEIVERB_UIACTIVATE:
        // In place when the site lets us, else in a window of our own.
        if (doc_->IsInPlaceActive() || doc_->ActivateInPlace()) return S_OK;
        if (item) item->OnOpen();
        return S_OK;
      default:
        // Negative numbers are reserved for predefined verbs, so one not listed above is reported
        // as invalid. Positive numbers are the server's own and go to the item.
        if (verb < 0) return OLEOBJ_S_INVALIDVERB;
        if (item) item->OnDoVerb(verb);
        return S_OK;
    }
  }
  STDMETHOD(EnumVerbs)(IEnumOLEVERB** out) override { return NoOut(out, OLEOBJ_E_NOVERBS); }
  STDMETHOD(Update)() override { return S_OK; }
  STDMETHOD(IsUpToDate)() override { return S_OK; }
  // Answers like GetClassID, so an emulating object reports the class it stands in for.
  STDMETHOD(GetUserClassID)(CLSID* clsid) override { return GetClassID(clsid); }
  STDMETHOD(GetUserType)(DWORD, LPOLESTR* out) override {
    if (!out) return E_POINTER;
    CString name;
    if (doc_ && doc_->GetDocTemplate()) doc_->GetDocTemplate()->GetDocString(name, CDocTemplate::regFileTypeName);
    *out = ole::TaskStrDup(ole::Utf8ToUtf16((LPCSTR)name));
    return *out ? S_OK : E_OUTOFMEMORY;
  }
  STDMETHOD(SetExtent)(DWORD, SIZEL*) override { return E_NOTIMPL; }
  STDMETHOD(GetExtent)(DWORD aspect, SIZEL* size) override {
    if (!size) return E_POINTER;
    // Without an embedded item there is no content to measure, which is reported as a blank
    // object, distinct from an item that knows no extent.
    COleServerItem* item = doc_ ? doc_->GetEmbeddedItem() : nullptr;
    if (!item) return OLE_E_BLANK;
    CSize s(0, 0);
    if (!item->OnGetExtent(aspect, s)) return E_FAIL;
    size->cx = s.cx;
    size->cy = s.cy;
    return S_OK;
  }
  // Cookies count up from 1, so a container can use 0 for having no connection.
  STDMETHOD(Advise)(IAdviseSink* sink, DWORD* cookie) override {
    if (!sink || !cookie) return E_INVALIDARG;
    sinks_.push_back({++next_, ComPtr<IAdviseSink>(sink)});
    *cookie = next_;
    return S_OK;
  }
  STDMETHOD(Unadvise)(DWORD cookie) override {
    for (auto it = sinks_.begin(); it != sinks_.end(); ++it)
      if (it->first == cookie) {
        sinks_.erase(it);
        return S_OK;
      }
    return OLE_E_NOCONNECTION;
  }
  STDMETHOD(EnumAdvise)(IEnumSTATDATA** out) override { return NoOut(out); }
  STDMETHOD(GetMiscStatus)(DWORD, DWORD* status) override {
    if (!status) return E_POINTER;
    *status = OLEMISC_RECOMPOSEONRESIZE;
    return S_OK;
  }
  STDMETHOD(SetColorScheme)(LOGPALETTE*) override { return E_NOTIMPL; }

  // IDataObject: the content as an enhanced metafile.
  STDMETHOD(GetData)(FORMATETC* format, STGMEDIUM* medium) override {
    if (!format || !medium) return E_POINTER;
    *medium = STGMEDIUM{};
    // Applies the same tests as QueryGetData, so that a format refused there is never rendered
    // here.
    HRESULT hr = QueryGetData(format);
    if (hr != S_OK) return hr;
    COleServerItem* item = doc_ ? doc_->GetEmbeddedItem() : nullptr;
    if (!item) return OLE_E_BLANK;
    HENHMETAFILE emf = item->GetMetafile();
    if (!emf) return E_FAIL;
    medium->tymed = TYMED_ENHMF;
    // The medium was cleared above, so no release object is set and the receiver becomes the owner
    // of the metafile, freeing it with ReleaseStgMedium.
    medium->hEnhMetaFile = emf;
    return S_OK;
  }
  STDMETHOD(GetDataHere)(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  STDMETHOD(QueryGetData)(FORMATETC* format) override {
    if (!format) return E_POINTER;
    if (format->cfFormat != CF_ENHMETAFILE) return DV_E_FORMATETC;
    // tymed is a set of bits: a caller that accepts several media passes as long as the enhanced
    // metafile is among them.
    if (!(format->tymed & TYMED_ENHMF)) return DV_E_TYMED;
    if (format->dwAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    return S_OK;
  }
  STDMETHOD(GetCanonicalFormatEtc)(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
  STDMETHOD(SetData)(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  STDMETHOD(EnumFormatEtc)(DWORD, IEnumFORMATETC** out) override { return NoOut(out); }
  STDMETHOD(DAdvise)(FORMATETC*, DWORD, IAdviseSink*, DWORD* out) override {
    if (out) *out = 0;
    return OLE_E_ADVISENOTSUPPORTED;
  }
  STDMETHOD(DUnadvise)(DWORD) override { return OLE_E_NOCONNECTION; }
  STDMETHOD(EnumDAdvise)(IEnumSTATDATA** out) override { return NoOut(out); }

  // IPersistStorage
  STDMETHOD(GetClassID)(CLSID* clsid) override {
    if (!clsid) return E_POINTER;
    *clsid = emulated_ != CLSID_NULL ? emulated_ : clsid_;
    return S_OK;
  }
  STDMETHOD(IsDirty)() override { return doc_ && doc_->IsModified() ? S_OK : S_FALSE; }
  STDMETHOD(InitNew)(IStorage* stg) override {
    if (!doc_) return E_UNEXPECTED;
    doc_->m_bEmbedded = TRUE;
    Keep(stg);
    return S_OK;
  }
  STDMETHOD(Load)(IStorage* stg) override {
    if (!doc_) return E_UNEXPECTED;
    doc_->m_bEmbedded = TRUE;
    HRESULT hr = doc_->LoadFromStorage(stg);
    if (SUCCEEDED(hr)) {
      // The storage is kept only after a successful load, so a failed one leaves the earlier
      // storage in place.
      Keep(stg);
      // Emulating another class, the object saves as that class.
      CLSID stored{}, treat{};
      // Reset for each load. Say the storage was written by class A and A is set to be treated as
      // this class: emulated_ becomes A and GetClassID answers A. clsid_ must be known by then;
      // GetInterface sets it.
      emulated_ = CLSID_NULL;
      if (SUCCEEDED(ReadClassStg(stg, &stored)) && stored != clsid_ && CoGetTreatAsClass(stored, &treat) == S_OK &&
          treat == clsid_)
        emulated_ = stored;
    }
    return hr;
  }
  STDMETHOD(Save)(IStorage* stg, BOOL) override {
    if (!doc_) return E_UNEXPECTED;
    // The document stays marked as modified here; the mark is cleared in SaveCompleted, once the
    // container confirms the save.
    return doc_->SaveToStorage(stg);
  }
  // A null storage means the container goes on with the current one; otherwise the document
  // switches to the new storage.
  STDMETHOD(SaveCompleted)(IStorage* stg) override {
    if (doc_) {
      if (stg) Keep(stg);
      doc_->SetModifiedFlag(FALSE);
      doc_->NotifySaved();
    }
    return S_OK;
  }
  STDMETHOD(HandsOffStorage)() override {
    // The document has no storage from here until SaveCompleted brings one.
    if (doc_ && doc_->m_lpRootStg) std::exchange(doc_->m_lpRootStg, nullptr)->Release();
    return S_OK;
  }

  // IPersistFile: the document opened from its file, as a link's source.
  STDMETHOD(Load)(LPCOLESTR name, DWORD) override {
    if (!doc_) return E_UNEXPECTED;
    if (!name) return E_INVALIDARG;
    std::string path = ole::Utf16ToUtf8(ole::Utf16View(reinterpret_cast<const char16_t*>(name)));
    if (path.empty() || !doc_->OnOpenDocument(path.c_str())) return STG_E_FILENOTFOUND;
    // FALSE keeps the file out of the recent files list, since a container opened it and not the
    // user.
    doc_->SetPathName(path.c_str(), FALSE);
    return S_OK;
  }
  STDMETHOD(Save)(LPCOLESTR name, BOOL remember) override {
    if (!doc_) return E_UNEXPECTED;
    // A null name means saving to the document's current path. The path is changed afterwards only
    // if the caller asks, so saving a copy leaves the document where it was.
    std::string path = name ? ole::Utf16ToUtf8(ole::Utf16View(reinterpret_cast<const char16_t*>(name)))
                            : std::string((LPCSTR)doc_->GetPathName());
    if (path.empty() || !doc_->OnSaveDocument(path.c_str())) return STG_E_WRITEFAULT;
    if (remember) doc_->SetPathName(path.c_str(), FALSE);
    return S_OK;
  }
  STDMETHOD(SaveCompleted)(LPCOLESTR) override { return S_OK; }
  STDMETHOD(GetCurFile)(LPOLESTR* out) override {
    if (!out) return E_POINTER;
    *out = ole::TaskStrDup(ole::Utf8ToUtf16(doc_ ? (LPCSTR)doc_->GetPathName() : ""));
    return *out ? S_OK : E_OUTOFMEMORY;
  }

  // IOleWindow, IOleInPlaceObject, IOleInPlaceActiveObject
  STDMETHOD(GetWindow)(HWND* hwnd) override {
    if (!hwnd) return E_POINTER;
    *hwnd = doc_ && doc_->m_pInPlaceFrame ? doc_->m_pInPlaceFrame->m_hWnd : nullptr;
    // There is a window to report only while the document is active in place.
    return *hwnd ? S_OK : E_FAIL;
  }
  STDMETHOD(ContextSensitiveHelp)(BOOL) override { return S_OK; }
  STDMETHOD(InPlaceDeactivate)() override {
    if (doc_ && doc_->IsInPlaceActive()) doc_->OnDeactivate();
    return S_OK;
  }
  STDMETHOD(UIDeactivate)() override {
    if (doc_ && doc_->m_bUIActive) doc_->OnDeactivateUI(FALSE);
    return S_OK;
  }
  STDMETHOD(SetObjectRects)(LPCRECT pos, LPCRECT clip) override {
    if (!doc_ || !pos) return E_INVALIDARG;
    // Without a clip rectangle the position serves as its own clip, so the whole item shows.
    doc_->OnSetItemRects(pos, clip ? clip : pos);
    return S_OK;
  }
  STDMETHOD(ReactivateAndUndo)() override { return E_NOTIMPL; }
  STDMETHOD(TranslateAccelerator)(tagMSG*) override { return S_FALSE; }
  STDMETHOD(OnFrameWindowActivate)(BOOL) override { return S_OK; }
  STDMETHOD(OnDocWindowActivate)(BOOL activate) override {
    if (doc_) doc_->OnDocWindowActivate(activate);
    return S_OK;
  }
  STDMETHOD(ResizeBorder)(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
  STDMETHOD(EnableModeless)(BOOL) override { return S_OK; }

  void SetClassId(REFCLSID clsid) { clsid_ = clsid; }
  void NotifyView() {
    // Works on a copy of the list, because a sink may call Unadvise from its handler and so erase
    // from sinks_ during the loop. NotifySave and NotifyClose do the same.
    auto sinks = sinks_;
    for (auto& s : sinks) {
      s.second->OnViewChange(DVASPECT_CONTENT, -1);
      s.second->OnDataChange(nullptr, nullptr);
    }
  }
  void NotifySave() {
    auto sinks = sinks_;
    for (auto& s : sinks) s.second->OnSave();
  }
  void NotifyClose() {
    auto sinks = sinks_;
    for (auto& s : sinks) s.second->OnClose();
  }

 private:
  // Swaps the document's storage reference. The new one is taken before the old one is released,
  // and a storage that is already held is left alone so that its count does not grow.
  void Keep(IStorage* stg) {
    if (!doc_ || !stg || doc_->m_lpRootStg == stg) return;
    stg->AddRef();
    if (doc_->m_lpRootStg) doc_->m_lpRootStg->Release();
    doc_->m_lpRootStg = stg;
  }

  COleServerDoc* doc_;
  CLSID clsid_{};
  CLSID emulated_{};  // the class of the storage loaded, when this one treats it as itself
  std::vector<std::pair<DWORD, ComPtr<IAdviseSink>>> sinks_;
  DWORD next_ = 0;
};

namespace {
// The class id a template server gave the documents of its template.
std::vector<std::pair<CDocTemplate*, CLSID>>& TemplateClasses() {
  // Built at first use, so it is ready for a template server however early that object connects.
  static std::vector<std::pair<CDocTemplate*, CLSID>> t;
  return t;
}
}  // namespace

// The reference that comes with creation is kept by the document for its whole life; Release
// counts on it when it compares with 1.
COleServerDoc::COleServerDoc() : m_pObject(new ServerDocObject(this)) {}

COleServerDoc::~COleServerDoc() {
  // Set first, so that a container releasing its reference during the steps below does not start
  // OnFinalRelease on a document already being destroyed.
  m_bClosing = TRUE;
  if (m_pInPlaceFrame) OnDeactivate();
  delete m_pEmbeddedItem;
  m_pEmbeddedItem = nullptr;
  // Detached before the release because containers may still hold the object; their later calls
  // then find no document.
  m_pObject->Detach();
  m_pObject->Release();
}

// The class id is looked up here and not in the constructor, because the document learns its
// template only after it has been built. Documents of an unconnected template keep an empty class
// id.
IUnknown* COleServerDoc::GetInterface() const {
  if (GetDocTemplate())
    for (auto& [tmpl, clsid] : TemplateClasses())
      if (tmpl == GetDocTemplate()) m_pObject->SetClassId(clsid);
  return m_pObject->unknown();
}

// The item is asked for once and then cached. If OnGetEmbeddedItem returns null, the next call
// asks again.
COleServerItem* COleServerDoc::GetEmbeddedItem() {
  if (!m_pEmbeddedItem) m_pEmbeddedItem = OnGetEmbeddedItem();
  return m_pEmbeddedItem;
}

void COleServerDoc::UpdateAllItems(COleServerItem* pSender, LPARAM lHint, CObject* pHint, DVASPECT aspect) {
  POSITION pos = GetStartPosition();
  while (COleServerItem* item = GetNextServerItem(pos))
    if (item != pSender) item->OnUpdate(pSender, lHint, pHint, aspect);
  // The embedded item need not be in the document's list. It is updated separately only when the
  // list does not hold it, so it never gets the same update twice.
  if (m_pEmbeddedItem && m_pEmbeddedItem != pSender && !m_docItemList.Find(m_pEmbeddedItem))
    m_pEmbeddedItem->OnUpdate(pSender, lHint, pHint, aspect);
}

void COleServerDoc::NotifyChanged() { m_pObject->NotifyView(); }
void COleServerDoc::NotifySaved() { m_pObject->NotifySave(); }
void COleServerDoc::NotifyClosed() { m_pObject->NotifyClose(); }

// An active in-place session takes precedence over embedding in a window of its own. Null means
// the document has no special menu.
HMENU COleServerDoc::GetDefaultMenu() {
  CDocTemplate* t = GetDocTemplate();
  if (!t) return nullptr;
  if (IsInPlaceActive()) return t->m_hMenuInPlaceServer;
  if (m_lpClientSite) return t->m_hMenuEmbedding;
  return nullptr;
}

BOOL COleServerDoc::CanCloseFrame(CFrameWnd* pFrame) { return COleDocument::CanCloseFrame(pFrame); }

void COleServerDoc::OnShowControlBars(CFrameWnd* pFrameWnd, BOOL bShow) {
  // The bars the in-place frame put into the container's frame come and go
  // with UI activation.
  if (!pFrameWnd || !m_pInPlaceFrame) return;
  bool changed = false;
  POSITION pos = pFrameWnd->m_listControlBars.GetHeadPosition();
  while (pos) {
    auto* bar = static_cast<CControlBar*>(pFrameWnd->m_listControlBars.GetNext(pos));
    // The container's frame also holds its own bars. Ours are recognised by their owner window,
    // the in-place frame, and the rest stay untouched.
    if (!bar || !::IsWindow(bar->m_hWnd) || ::GetWindow(bar->m_hWnd, GW_OWNER) != m_pInPlaceFrame->m_hWnd) continue;
    bar->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    changed = true;
  }
  if (changed) pFrameWnd->RecalcLayout();
}

void COleServerDoc::OnDeactivateUI(BOOL bUndoable) {
  if (!m_bUIActive) return;
  // Cleared before anyone is called, so a container that answers with UIDeactivate does not run
  // these steps a second time.
  m_bUIActive = FALSE;
  if (m_pInPlaceFrame) {
    OnShowControlBars(m_pInPlaceFrame->m_pMainFrame, FALSE);
    // The container's frame must let go of the active object and the shared menu before that menu
    // is destroyed below.
    if (m_lpFrame) {
      m_lpFrame->SetActiveObject(nullptr, nullptr);
      m_lpFrame->SetMenu(nullptr, nullptr, nullptr);
    }
    m_pInPlaceFrame->DestroySharedMenu();
  }
  if (m_lpInPlaceSite) m_lpInPlaceSite->OnUIDeactivate(bUndoable);
}

void COleServerDoc::OnDeactivate() {
  if (!m_pInPlaceFrame) return;
  // Has to run while m_pInPlaceFrame is still set, since it uses the frame to hide the bars and
  // take down the menu.
  OnDeactivateUI(FALSE);
  // Cleared before the window is destroyed, so a nested call of this method returns at once. The
  // site is likewise moved into a local and told last, when the window is gone.
  COleIPFrameWnd* frame = std::exchange(m_pInPlaceFrame, nullptr);
  DestroyInPlaceFrame(frame);
  m_lpFrame.reset();
  if (ComPtr<IOleInPlaceSite> site = std::move(m_lpInPlaceSite)) site->OnInPlaceDeactivate();
}

void COleServerDoc::OnSetItemRects(LPCRECT lpPosRect, LPCRECT lpClipRect) {
  if (m_pInPlaceFrame) m_pInPlaceFrame->RepositionFrame(lpPosRect, lpClipRect);
}

// The container's frame shows the in-place frame's shared menu again (it
// may have been rebuilt).
void COleServerDoc::OnDocWindowActivate(BOOL bActivate) {
  if (!bActivate || !m_pInPlaceFrame || !m_lpFrame || !m_pInPlaceFrame->m_hSharedMenu) return;
  m_lpFrame->SetMenu(m_pInPlaceFrame->m_hSharedMenu, m_pInPlaceFrame->m_hOleMenu, m_pInPlaceFrame->m_hWnd);
}

void COleServerDoc::OnShowDocument(BOOL bShow) {
  POSITION pos = GetFirstViewPosition();
  while (pos) {
    CView* view = GetNextView(pos);
    if (CFrameWnd* frame = view->GetParentFrame()) {
      // The in-place frame lives in the container's window and is shown and hidden by activation,
      // not here.
      if (frame == m_pInPlaceFrame) continue;
      frame->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
      if (bShow)
        if (CWnd* main = AfxGetMainWnd(); main && main != frame) main->ShowWindow(SW_SHOW);
    }
  }
  if (m_lpClientSite) m_lpClientSite->OnShowWindow(bShow);
}

// The order matters: saving needs the client site, and the sinks are told before the site is
// dropped. The document itself lives on until the container's last reference goes and
// OnFinalRelease runs.
void COleServerDoc::OnClose(OLECLOSE dwCloseOption) {
  if (m_bClosing) return;
  if (dwCloseOption == OLECLOSE_SAVEIFDIRTY && IsModified() && m_lpClientSite) m_lpClientSite->SaveObject();
  if (IsInPlaceActive()) OnDeactivate();
  NotifyClosed();
  m_lpClientSite.reset();
}

void COleServerDoc::OnFinalRelease() {
  // The last container let go: an embedded document closes.
  if (m_bClosing) return;
  // Set before the site is dropped, because releases made on the way may bring Release here again.
  // OnCloseDocument comes last since it may delete the document.
  m_bClosing = TRUE;
  if (IsInPlaceActive()) OnDeactivate();
  m_lpClientSite.reset();
  OnCloseDocument();
}

COleIPFrameWnd* COleServerDoc::CreateInPlaceFrame(CWnd* pParentWnd) {
  CDocTemplate* t = GetDocTemplate();
  CRuntimeClass* frameClass = t && t->m_pOleFrameClass ? t->m_pOleFrameClass : RUNTIME_CLASS(COleIPFrameWnd);
  auto* frame = dynamic_cast<COleIPFrameWnd*>(frameClass->CreateObject());
  if (!frame) return nullptr;
  // Set before Create, so that handlers running during window creation can already reach the
  // document.
  frame->m_pServerDoc = this;
  CCreateContext context;
  context.m_pCurrentDoc = this;
  context.m_pNewDocTemplate = t;
  // Prefers the template's in-place view class, then its ordinary view class; without a template
  // no view is asked for.
  context.m_pNewViewClass = t && t->m_pOleViewClass ? t->m_pOleViewClass : t ? t->m_pViewClass : nullptr;
  if (!frame->Create(nullptr, "", WS_CHILD | WS_CLIPSIBLINGS, CFrameWnd::rectDefault, pParentWnd, nullptr, 0,
                     &context)) {
    return nullptr;  // the frame deletes itself when its window goes
  }
  // If creation left no view active, the first pane is made active when it is a view, because
  // activation later asks the frame for its active view.
  if (CView* view = frame->GetActiveView(); !view) {
    CWnd* pane = frame->GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE);
    if (auto* v = dynamic_cast<CView*>(pane)) frame->SetActiveView(v, FALSE);
  }
  return frame;
}

void COleServerDoc::DestroyInPlaceFrame(COleIPFrameWnd* pFrameWnd) {
  if (!pFrameWnd) return;
  pFrameWnd->DestroySharedMenu();
  // The window may already be gone, for instance when the container destroyed the parent, so it is
  // checked first.
  if (::IsWindow(pFrameWnd->m_hWnd)) pFrameWnd->DestroyWindow();
}

// Until OnInPlaceActivate is called, every refusal simply returns FALSE and DoVerb opens a
// separate window instead. After that call a failure must also be reported to the site. Returns
// TRUE at once when already active.
BOOL COleServerDoc::ActivateInPlace() {
  if (m_pInPlaceFrame) return TRUE;
  ComPtr<IOleInPlaceSite> site = m_lpClientSite.as<IOleInPlaceSite>();
  if (!site || site->CanInPlaceActivate() != S_OK) return FALSE;
  HWND parent = nullptr;
  if (FAILED(site->GetWindow(&parent)) || !::IsWindow(parent)) return FALSE;
  ComPtr<IOleInPlaceFrame> frame;
  ComPtr<IOleInPlaceUIWindow> docWindow;
  RECT pos{}, clip{};
  OLEINPLACEFRAMEINFO info{sizeof(OLEINPLACEFRAMEINFO), FALSE, nullptr, nullptr, 0};
  if (FAILED(site->GetWindowContext(frame.put(), docWindow.put(), &pos, &clip, &info))) return FALSE;
  site->OnInPlaceActivate();
  m_lpInPlaceSite = site;
  m_lpFrame = frame;

  COleIPFrameWnd* ipFrame = CreateInPlaceFrame(CWnd::FromHandle(parent));
  if (!ipFrame) {
    // Undoes the steps taken so far: both interfaces are dropped and the site, already told of the
    // activation, is told that it ended.
    m_lpInPlaceSite.reset();
    m_lpFrame.reset();
    site->OnInPlaceDeactivate();
    return FALSE;
  }
  m_pInPlaceFrame = ipFrame;
  ipFrame->m_lpFrame = frame.get();
  // Finds only windows that have a framework object in this process. For a container in another
  // process it gives null, and OnShowControlBars then does nothing.
  ipFrame->m_pMainFrame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(info.hwndFrame));
  HWND docHwnd = nullptr;
  if (docWindow && SUCCEEDED(docWindow->GetWindow(&docHwnd)))
    ipFrame->m_pDocFrame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(docHwnd));
  ipFrame->OnCreateControlBars(ipFrame->m_pMainFrame, ipFrame->m_pDocFrame);
  ipFrame->RepositionFrame(&pos, &clip);
  // The view was created directly with the frame, so its first update is sent from here, after the
  // frame has its position.
  if (CView* view = ipFrame->GetActiveView()) view->OnInitialUpdate();

  // UI activation: the shared menu and our bars in the container's frame.
  site->OnUIActivate();
  m_bUIActive = TRUE;
  // Comes before SetMenu, which passes on the frame's menu handles.
  ipFrame->BuildSharedMenu();
  if (frame) {
    frame->SetMenu(ipFrame->m_hSharedMenu, ipFrame->m_hOleMenu, ipFrame->m_hWnd);
    ComPtr<IOleInPlaceActiveObject> active = ComPtr<IUnknown>(GetInterface()).as<IOleInPlaceActiveObject>();
    frame->SetActiveObject(active.get(), nullptr);
  }
  OnShowControlBars(ipFrame->m_pMainFrame, TRUE);
  ipFrame->ShowWindow(SW_SHOW);
  return TRUE;
}

HRESULT COleServerDoc::LoadFromStorage(IStorage* pStorage) {
  if (!pStorage) return E_INVALIDARG;
  // Declared before the archive so that it is destroyed after it; the archive needs its file until
  // the end.
  COleStreamFile file;
  if (!file.OpenStream(pStorage, "Contents", CFile::modeRead)) return STG_E_FILENOTFOUND;
  CArchive ar(&file, CArchive::load);
  ar.m_pDocument = this;
  try {
    // The old content is dropped before reading, so after a read failure the document does not
    // return to its previous state.
    DeleteContents();
    Serialize(ar);
  } catch (CArchiveException* e) {
    e->Delete();
    return STG_E_READFAULT;
  } catch (CException* e) {
    e->Delete();
    return E_FAIL;
  }
  // Loading may have set the mark, but a freshly loaded document matches its storage.
  SetModifiedFlag(FALSE);
  return S_OK;
}

HRESULT COleServerDoc::SaveToStorage(IStorage* pStorage) {
  if (!pStorage) return E_INVALIDARG;
  COleStreamFile file;
  if (!file.CreateStream(pStorage, "Contents", CFile::modeReadWrite | CFile::modeCreate)) return STG_E_CANTSAVE;
  // The storage being written stands in only while Serialize runs. No reference is taken, so the
  // previous pointer has to be put back before returning, also after a framework exception.
  IStorage* previous = m_lpRootStg;
  // Client items save their objects into the storage being written.
  m_lpRootStg = pStorage;
  CArchive ar(&file, CArchive::store);
  ar.m_pDocument = this;
  HRESULT hr = S_OK;
  try {
    Serialize(ar);
  } catch (CException* e) {
    e->Delete();
    hr = STG_E_WRITEFAULT;
  }
  m_lpRootStg = previous;
  if (SUCCEEDED(hr)) hr = pStorage->Commit(STGC_DEFAULT);
  return hr;
}

// ---- server items ----------------------------------------------------------------

COleServerItem::COleServerItem(COleServerDoc* pServerDoc, BOOL bAutoDelete) : m_bAutoDelete(bAutoDelete) {
  if (pServerDoc) pServerDoc->AddItem(this);
}

COleServerItem::~COleServerItem() {
  // Clears the document's cached pointer, so that GetEmbeddedItem asks for a new item and the
  // document does not delete this one again. Unlinking from the list follows in the base
  // destructor.
  if (COleServerDoc* doc = GetDocument(); doc && doc->m_pEmbeddedItem == this) doc->m_pEmbeddedItem = nullptr;
}

// FALSE means the size is unknown: GetExtent then fails, while GetMetafile falls back to a size of
// its own.
BOOL COleServerItem::OnGetExtent(DVASPECT, CSize&) { return FALSE; }

void COleServerItem::OnShow() { OnOpen(); }

void COleServerItem::OnOpen() {
  if (COleServerDoc* doc = GetDocument()) doc->OnShowDocument(TRUE);
}

void COleServerItem::OnHide() {
  if (COleServerDoc* doc = GetDocument()) doc->OnShowDocument(FALSE);
}

// DoVerb handles hiding itself, so that branch serves direct callers. Any other verb shows the
// document, which by default opens its own window.
void COleServerItem::OnDoVerb(LONG iVerb) {
  if (iVerb == OLEIVERB_HIDE)
    OnHide();
  else
    OnShow();
}

// By default an update of the item travels through the document to its object, which tells the
// advise sinks that view and data changed.
void COleServerItem::OnUpdate(COleServerItem*, LPARAM, CObject*, DVASPECT nDrawAspect) { NotifyChanged(nDrawAspect); }

void COleServerItem::NotifyChanged(DVASPECT) {
  if (COleServerDoc* doc = GetDocument()) doc->NotifyChanged();
}

// Returns a metafile that the caller owns, or null if OnDraw fails or throws.
HENHMETAFILE COleServerItem::GetMetafile() {
  CSize size(0, 0);
  // Sizes are in hundredths of a millimetre, the unit of the metafile's frame: 2540 is one inch,
  // and the default of 5000 by 5000 is a square of 50 mm.
  if (!OnGetExtent(DVASPECT_CONTENT, size) || size.cx <= 0 || size.cy <= 0) size = CSize(5000, 5000);
  RECT frame{0, 0, size.cx, size.cy};
  HDC dc = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
  if (!dc) return nullptr;
  CDC cdc;
  cdc.Attach(dc);
  BOOL ok = FALSE;
  try {
    ok = OnDraw(&cdc, size);
  } catch (CException* e) {
    e->Delete();
  }
  // Detached so that the wrapper's destructor does not delete the device context, which
  // CloseEnhMetaFile ends. Closing is needed after a failed drawing too, and the unwanted metafile
  // is then deleted.
  cdc.Detach();
  HENHMETAFILE emf = CloseEnhMetaFile(dc);
  if (!ok && emf) {
    DeleteEnhMetaFile(emf);
    return nullptr;
  }
  return emf;
}

// ---- template server ---------------------------------------------------------------

namespace {

class TemplateFactory final : public ole::Object<IClassFactory> {
 public:
  // The server is held by a plain pointer, so it must outlive its use here; its destructor revokes
  // the registration.
  explicit TemplateFactory(COleTemplateServer* server) : server_(server) {}
  STDMETHOD(CreateInstance)(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    CDocTemplate* t = server_->m_pDocTemplate;
    if (!t) return E_UNEXPECTED;
    // A single-instance server makes one document and refuses the next request.
    if (!server_->m_bMultiInstance && server_->m_nCreated > 0) return CO_E_SERVER_EXEC_FAILURE;
    // A new document in a hidden window, ready to be loaded or started empty.
    CDocument* doc = t->OpenDocumentFile(nullptr, FALSE);
    auto* server = dynamic_cast<COleServerDoc*>(doc);
    if (!server) {
      // The template may build documents that cannot be embedded; such a document is closed again
      // instead of being left open in a hidden frame.
      if (doc) doc->OnCloseDocument();
      return E_OUTOFMEMORY;
    }
    ++server_->m_nCreated;
    server->m_bEmbedded = TRUE;
    // This gives the container its own reference beside the document's. When it is released,
    // ServerDocObject closes the document.
    return server->GetInterface()->QueryInterface(riid, ppv);
  }
  STDMETHOD(LockServer)(BOOL) override { return S_OK; }

 private:
  COleTemplateServer* server_;
};

// A null name sets the key's default value. Missing parent keys are created along the way, so a
// path such as Verb\0 can be written directly.
bool SetClassesValue(const std::string& key, const char* name, const std::string& text) {
  HKEY h = nullptr;
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr) !=
      ERROR_SUCCESS)
    return false;
  // The length includes the terminating zero, as REG_SZ data requires: "32" is stored as 3 bytes.
  bool ok = RegSetValueExA(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), DWORD(text.size() + 1)) ==
            ERROR_SUCCESS;
  RegCloseKey(h);
  return ok;
}

std::string ProgramPath() {
  char path[4096] = {};
  ::GetModuleFileNameA(nullptr, path, sizeof path);
  return path;
}

// The program as a command word: quoted when it holds blanks.
std::string CommandWord(const std::string& path) {
  // A path such as "/opt/my apps/demo" would otherwise be split at the blank, and the rest of it
  // taken for arguments.
  return path.find_first_of(" \t") == std::string::npos ? path : "\"" + path + "\"";
}

}  // namespace

COleTemplateServer::COleTemplateServer() = default;
COleTemplateServer::~COleTemplateServer() { Revoke(); }

BOOL COleTemplateServer::ConnectTemplate(REFCLSID clsid, CDocTemplate* pDocTemplate, BOOL bMultiInstance) {
  // Withdraws any earlier connection first, while m_dwRegister and m_pDocTemplate still describe
  // it.
  Revoke();
  m_clsid = clsid;
  m_pDocTemplate = pDocTemplate;
  m_bMultiInstance = bMultiInstance;
  auto& classes = TemplateClasses();
  // Keeps one entry per template, so GetInterface finds a single class id for it.
  std::erase_if(classes, [&](const auto& e) { return e.first == pDocTemplate; });
  classes.push_back({pDocTemplate, clsid});
  auto* factory = new TemplateFactory(this);
  HRESULT hr = CoRegisterClassObject(clsid, factory->unknown(), CLSCTX_LOCAL_SERVER,
                                     bMultiInstance ? REGCLS_MULTIPLEUSE : REGCLS_SINGLEUSE, &m_dwRegister);
  // Registration holds its own reference to the factory, so the creator's is given up; after a
  // failed registration this frees the factory.
  factory->Release();
  // Zero stands for not registered, which Revoke tests.
  if (FAILED(hr)) m_dwRegister = 0;
  return SUCCEEDED(hr);
}

// May be called repeatedly: the registration is cleared as it is revoked, and erasing an absent
// entry does nothing. The destructor and ConnectTemplate both depend on this.
void COleTemplateServer::Revoke() {
  if (m_dwRegister) CoRevokeClassObject(std::exchange(m_dwRegister, 0));
  if (m_pDocTemplate)
    std::erase_if(TemplateClasses(), [this](const auto& e) { return e.first == m_pDocTemplate; });
}

BOOL COleTemplateServer::UpdateRegistry(OLE_APPTYPE, LPCSTR*, LPCSTR*, BOOL bRegister) {
  if (!m_pDocTemplate) return FALSE;
  CString progId, typeName;
  m_pDocTemplate->GetDocString(progId, CDocTemplate::regFileTypeId);
  m_pDocTemplate->GetDocString(typeName, CDocTemplate::regFileTypeName);
  // The program id names the second key tree. With an empty one there is no key to write or
  // delete, so the call fails before touching the registry.
  if (progId.IsEmpty()) return FALSE;
  std::string clsid = ole::GuidToString(m_clsid);
  std::string clsKey = "CLSID\\" + clsid;
  if (!bRegister) {
    ole::DeleteKeyTree(HKEY_CLASSES_ROOT, clsKey);
    ole::DeleteKeyTree(HKEY_CLASSES_ROOT, std::string((LPCSTR)progId));
    return TRUE;
  }
  std::string program = ProgramPath();
  // Without a type name the program id is what users get to see.
  std::string type = typeName.IsEmpty() ? std::string((LPCSTR)progId) : std::string((LPCSTR)typeName);
  std::string prog = (LPCSTR)progId;
  bool ok = true;
  // Each write is attempted even after one has failed, and the result is TRUE only if all
  // succeeded.
  ok &= SetClassesValue(clsKey, nullptr, type);
  ok &= SetClassesValue(clsKey + "\\LocalServer32", nullptr, CommandWord(program) + " -Embedding");
  ok &= SetClassesValue(clsKey + "\\ProgID", nullptr, prog);
  ok &= SetClassesValue(clsKey + "\\MiscStatus", nullptr, "32");
  // The key's number is what DoVerb receives: 0 is OLEIVERB_PRIMARY, which tries in-place
  // activation first, and 1 goes to the item's OnDoVerb, which opens a window by default.
  ok &= SetClassesValue(clsKey + "\\Verb\\0", nullptr, "&Edit,0,2");
  ok &= SetClassesValue(clsKey + "\\Verb\\1", nullptr, "&Open,0,2");
  ok &= SetClassesValue(prog, nullptr, type);
  ok &= SetClassesValue(prog + "\\CLSID", nullptr, clsid);
  // This entry holds the bare path, without the quotes and the switch used for LocalServer32.
  ok &= SetClassesValue(prog + "\\protocol\\StdFileEditing\\server", nullptr, program);
  ok &= SetClassesValue(prog + "\\protocol\\StdFileEditing\\verb\\0", nullptr, "&Edit");
  return ok;
}
