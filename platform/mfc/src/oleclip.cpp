// Objects on the clipboard: data sources, the clipboard's data object, the
// server item's copy of its document, the container document's paste, links
// and convert rules, and the links and convert dialogs.
#include "pch.h"

#include <afxole.h>

#include <cstring>
#include <utility>
#include <vector>

using ole::ComPtr;

namespace {

bool Matches(const FORMATETC& have, const FORMATETC* want) {
  return want && have.cfFormat == want->cfFormat && (have.tymed & want->tymed) &&
         (want->dwAspect == 0 || have.dwAspect == want->dwAspect);
}

HGLOBAL CopyGlobal(HGLOBAL h) {
  SIZE_T n = GlobalSize(h);
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, n);
  if (!copy) return nullptr;
  const void* from = GlobalLock(h);
  void* to = GlobalLock(copy);
  if (from && to) std::memcpy(to, from, n);
  GlobalUnlock(copy);
  GlobalUnlock(h);
  return copy;
}

// The data object behind a COleDataSource.
class DataSourceObject final : public ole::Object<IDataObject> {
 public:
  void Cache(const FORMATETC& format, const STGMEDIUM& medium) {
    for (auto& e : entries_)
      if (e.first.cfFormat == format.cfFormat && e.first.tymed == format.tymed) {
        ReleaseStgMedium(&e.second);
        e.second = medium;
        return;
      }
    entries_.emplace_back(format, medium);
  }
  void Empty() {
    for (auto& e : entries_) ReleaseStgMedium(&e.second);
    entries_.clear();
  }

  STDMETHOD(GetData)(FORMATETC* f, STGMEDIUM* m) override {
    if (!f || !m) return E_INVALIDARG;
    *m = STGMEDIUM{};
    for (auto& [format, medium] : entries_) {
      if (!Matches(format, f)) continue;
      m->tymed = medium.tymed;
      switch (medium.tymed) {
        case TYMED_HGLOBAL:
          m->hGlobal = CopyGlobal(medium.hGlobal);
          return m->hGlobal ? S_OK : E_OUTOFMEMORY;
        case TYMED_ENHMF:
          m->hEnhMetaFile = CopyEnhMetaFile(medium.hEnhMetaFile, nullptr);
          return m->hEnhMetaFile ? S_OK : E_OUTOFMEMORY;
        case TYMED_ISTORAGE:
          m->pstg = medium.pstg;
          m->pstg->AddRef();
          return S_OK;
        default:
          *m = STGMEDIUM{};
          return DV_E_TYMED;
      }
    }
    return DV_E_FORMATETC;
  }
  STDMETHOD(GetDataHere)(FORMATETC* f, STGMEDIUM* m) override {
    if (!f || !m || m->tymed != TYMED_ISTORAGE || !m->pstg) return DV_E_TYMED;
    for (auto& [format, medium] : entries_)
      if (Matches(format, f) && medium.tymed == TYMED_ISTORAGE)
        return medium.pstg->CopyTo(0, nullptr, nullptr, m->pstg);
    return DV_E_FORMATETC;
  }
  STDMETHOD(QueryGetData)(FORMATETC* f) override {
    if (!f) return E_INVALIDARG;
    for (auto& e : entries_)
      if (Matches(e.first, f)) return S_OK;
    return DV_E_FORMATETC;
  }
  STDMETHOD(GetCanonicalFormatEtc)(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
  STDMETHOD(SetData)(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  STDMETHOD(EnumFormatEtc)(DWORD, IEnumFORMATETC** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  STDMETHOD(DAdvise)(FORMATETC*, DWORD, IAdviseSink*, DWORD* conn) override {
    if (conn) *conn = 0;
    return OLE_E_ADVISENOTSUPPORTED;
  }
  STDMETHOD(DUnadvise)(DWORD) override { return OLE_E_NOCONNECTION; }
  STDMETHOD(EnumDAdvise)(IEnumSTATDATA** out) override {
    if (out) *out = nullptr;
    return OLE_E_ADVISENOTSUPPORTED;
  }

 private:
  ~DataSourceObject() override { Empty(); }
  std::vector<std::pair<FORMATETC, STGMEDIUM>> entries_;
};

}  // namespace

// ---- data sources and data objects -----------------------------------------------------------

COleDataSource::COleDataSource() : m_pObject(new DataSourceObject) {}

COleDataSource::~COleDataSource() { m_pObject->Release(); }

void COleDataSource::CacheData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc) {
  if (!lpStgMedium) return;
  FORMATETC f = lpFormatEtc ? *lpFormatEtc : FORMATETC{cfFormat, nullptr, DVASPECT_CONTENT, -1, lpStgMedium->tymed};
  f.cfFormat = cfFormat;
  f.tymed = lpStgMedium->tymed;
  static_cast<DataSourceObject*>(m_pObject)->Cache(f, *lpStgMedium);
  *lpStgMedium = STGMEDIUM{};
}

void COleDataSource::CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, LPFORMATETC lpFormatEtc) {
  STGMEDIUM m{};
  m.tymed = TYMED_HGLOBAL;
  m.hGlobal = hGlobal;
  CacheData(cfFormat, &m, lpFormatEtc);
}

void COleDataSource::Empty() { static_cast<DataSourceObject*>(m_pObject)->Empty(); }

void COleDataSource::SetClipboard() { OleSetClipboard(m_pObject); }

void COleDataSource::FlushClipboard() { OleFlushClipboard(); }

IDataObject* COleDataSource::GetInterface() const { return m_pObject; }

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT cf, LPFORMATETC lpFormatEtc) const {
  if (!m_lpDataObject) return FALSE;
  FORMATETC f = lpFormatEtc ? *lpFormatEtc : FORMATETC{cf, nullptr, DVASPECT_CONTENT, -1, 0xFFFFFFFF};
  f.cfFormat = cf;
  return m_lpDataObject->QueryGetData(&f) == S_OK;
}

BOOL COleDataObject::AttachClipboard() {
  Release();
  IDataObject* data = nullptr;
  if (FAILED(OleGetClipboard(&data))) return FALSE;
  Attach(data, TRUE);
  return TRUE;
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT cf, LPFORMATETC lpFormatEtc) {
  if (!m_lpDataObject) return nullptr;
  FORMATETC f = lpFormatEtc ? *lpFormatEtc : FORMATETC{cf, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  f.cfFormat = cf;
  f.tymed = TYMED_HGLOBAL;
  STGMEDIUM m{};
  if (FAILED(m_lpDataObject->GetData(&f, &m))) return nullptr;
  if (m.tymed != TYMED_HGLOBAL) {
    ReleaseStgMedium(&m);
    return nullptr;
  }
  if (m.pUnkForRelease) {  // not ours to keep: copy it
    HGLOBAL copy = CopyGlobal(m.hGlobal);
    ReleaseStgMedium(&m);
    return copy;
  }
  return m.hGlobal;
}

IDataObject* COleDataObject::GetIDataObject(BOOL bAddRef) {
  if (m_lpDataObject && bAddRef) m_lpDataObject->AddRef();
  return m_lpDataObject;
}

// ---- the server item's copy ------------------------------------------------------------------

COleDataSource* COleServerItem::OnGetClipboardData(BOOL bIncludeLink) {
  COleServerDoc* doc = GetDocument();
  if (!doc) return nullptr;
  ComPtr<IUnknown> object(doc->GetInterface());
  ComPtr<IPersistStorage> persist = object.as<IPersistStorage>();
  ComPtr<IStorage> stg;
  StgCreateDocfile(nullptr, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_DELETEONRELEASE, 0, stg.put());
  if (!persist || !stg || FAILED(OleSave(persist.get(), stg.get(), FALSE)) || FAILED(stg->Commit(STGC_DEFAULT)))
    return nullptr;
  CLSID clsid{};
  persist->GetClassID(&clsid);
  auto* source = new COleDataSource;
  STGMEDIUM medium{};
  medium.tymed = TYMED_ISTORAGE;
  medium.pstg = stg.detach();
  source->CacheData(ole::ObjectFormat(CF_EMBEDSOURCE), &medium);

  CSize size;
  if (!OnGetExtent(DVASPECT_CONTENT, size)) size = CSize(0, 0);
  if (HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(OBJECTDESCRIPTOR))) {
    auto* d = static_cast<OBJECTDESCRIPTOR*>(GlobalLock(h));
    d->cbSize = sizeof(OBJECTDESCRIPTOR);
    d->clsid = clsid;
    d->dwDrawAspect = DVASPECT_CONTENT;
    d->sizel = SIZEL{size.cx, size.cy};
    GlobalUnlock(h);
    source->CacheGlobalData(ole::ObjectFormat(CF_OBJECTDESCRIPTOR), h);
  }
  if (HENHMETAFILE picture = GetMetafile()) {
    STGMEDIUM m{};
    m.tymed = TYMED_ENHMF;
    m.hEnhMetaFile = picture;
    source->CacheData(CF_ENHMETAFILE, &m);
  }
  CString linkPath;
  if (bIncludeLink && GetLinkSourcePath(linkPath) && !linkPath.IsEmpty()) {
    ole::LinkSource link{clsid, std::string((LPCSTR)linkPath)};
    if (HGLOBAL h = ole::WriteLinkSource(link)) source->CacheGlobalData(ole::ObjectFormat(CF_LINKSOURCE), h);
  }
  return source;
}

BOOL COleServerItem::GetLinkSourcePath(CString& path) {
  COleServerDoc* doc = GetDocument();
  path = doc ? doc->GetPathName() : CString();
  return !path.IsEmpty();
}

void COleServerItem::CopyToClipboard(BOOL bIncludeLink) {
  if (COleDataSource* source = OnGetClipboardData(bIncludeLink)) {
    source->SetClipboard();
    delete source;
  }
}

// ---- the container document's rules and commands ---------------------------------------------

COleClientItem* COleDocument::GetPrimarySelectedItem(CView* pView) {
  if (!pView) return nullptr;
  POSITION pos = GetStartPosition();
  while (COleClientItem* item = GetNextClientItem(pos))
    if (pView->IsSelected(item)) return item;
  return GetInPlaceActiveItem(pView);
}

namespace {
CView* RoutingView(COleDocument* doc) {
  CFrameWnd* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  if (frame) frame = frame->GetActiveFrame();
  CView* view = frame ? frame->GetActiveView() : nullptr;
  if (view && view->GetDocument() == doc) return view;
  POSITION pos = doc->GetFirstViewPosition();
  return pos ? doc->GetNextView(pos) : nullptr;
}
}  // namespace

void COleDocument::OnUpdatePasteMenu(CCmdUI* pCmdUI) { pCmdUI->Enable(COleClientItem::CanPaste()); }

void COleDocument::OnUpdatePasteLinkMenu(CCmdUI* pCmdUI) { pCmdUI->Enable(COleClientItem::CanPasteLink()); }

void COleDocument::OnUpdateEditLinksMenu(CCmdUI* pCmdUI) {
  BOOL any = FALSE;
  POSITION pos = GetStartPosition();
  while (COleClientItem* item = GetNextClientItem(pos))
    if (item->GetType() == COleClientItem::OT_LINK) any = TRUE;
  pCmdUI->Enable(any);
}

void COleDocument::OnEditLinks() {
  COleLinksDialog dlg(this, RoutingView(this));
  dlg.DoModal();
}

void COleDocument::OnUpdateEditConvert(CCmdUI* pCmdUI) {
  COleClientItem* item = GetPrimarySelectedItem(RoutingView(this));
  pCmdUI->Enable(item && item->GetType() == COleClientItem::OT_EMBEDDED);
}

void COleDocument::OnEditConvert() {
  COleClientItem* item = GetPrimarySelectedItem(RoutingView(this));
  if (!item) return;
  COleConvertDialog dlg(item);
  if (dlg.DoModal() == IDOK && !dlg.DoConvert(item)) AfxMessageBox("The object could not be converted.");
}

// ---- dialogs ---------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(COleLinksDialog, CCommonDialog)

COleLinksDialog::COleLinksDialog(COleDocument* pDoc, CView* pView, DWORD, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd), m_pDocument(pDoc), m_pView(pView) {}

INT_PTR COleLinksDialog::DoModal() {
  m_links.RemoveAll();
  if (m_pDocument) {
    POSITION pos = m_pDocument->GetStartPosition();
    while (COleClientItem* item = m_pDocument->GetNextClientItem(pos))
      if (item->GetType() == COleClientItem::OT_LINK) m_links.Add(item);
  }
  return CCommonDialog::DoModal();
}

COleClientItem* COleLinksDialog::GetLink(int i) const {
  return i >= 0 && i < m_links.GetSize() ? static_cast<COleClientItem*>(m_links[i]) : nullptr;
}

BOOL COleLinksDialog::UpdateNow(int i) {
  COleClientItem* item = GetLink(i);
  return item && item->UpdateLink();
}

BOOL COleLinksDialog::ChangeSource(int i, LPCSTR lpszPath) {
  COleClientItem* item = GetLink(i);
  return item && item->SetLinkSourceName(lpszPath);
}

BOOL COleLinksDialog::OpenSource(int i) {
  COleClientItem* item = GetLink(i);
  return item && item->DoVerb(OLEIVERB_OPEN, m_pView);
}

BOOL COleLinksDialog::BreakLink(int i) {
  COleClientItem* item = GetLink(i);
  if (!item || !item->FreezeLink()) return FALSE;
  m_links.RemoveAt(i);
  return TRUE;
}

IMPLEMENT_DYNAMIC(COleConvertDialog, CCommonDialog)

COleConvertDialog::COleConvertDialog(COleClientItem* pItem, DWORD, CLSID* pClassID, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd), m_pItem(pItem) {
  m_clsid = pClassID ? *pClassID : (pItem ? pItem->GetClassID() : CLSID{});
}

INT_PTR COleConvertDialog::DoModal() {
  m_nSelection = noConversion;
  return CCommonDialog::DoModal();
}

void COleConvertDialog::SetSelection(Selection selection, REFCLSID clsid) {
  m_nSelection = selection;
  m_clsid = clsid;
}

BOOL COleConvertDialog::DoConvert(COleClientItem* pItem) {
  if (!pItem) return FALSE;
  switch (m_nSelection) {
    case noConversion:
      return TRUE;
    case convertItem:
      return pItem->GetClassID() == m_clsid || pItem->ConvertTo(m_clsid);
    case activateAs:
      return pItem->ActivateAs(nullptr, pItem->GetClassID(), m_clsid);
    default:
      return FALSE;
  }
}
