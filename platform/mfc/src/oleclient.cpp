// Client items: objects embedded in a container document, their site in
// the container's view and frame, drawing, verbs and storage.
#include "pch.h"

#include <afxole.h>

#include <string>

using ole::ComPtr;

IMPLEMENT_DYNCREATE(COleClientItem, CDocItem)

namespace {

std::u16string Wide(const std::string& s) { return ole::Utf8ToUtf16(s); }

// A temporary compound file of the item's own, deleted on release.
ComPtr<IStorage> NewItemStorage() {
  ComPtr<IStorage> stg;
  StgCreateDocfile(nullptr, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_DELETEONRELEASE, 0, stg.put());
  return stg;
}

}  // namespace

// The item's side of the conversation: its client site, in-place site,
// advise sink, and the container frame's in-place frame interface.
class ClientSite final : public ole::Object<IOleClientSite, IOleInPlaceSite, IAdviseSink, IOleInPlaceFrame> {
 public:
  explicit ClientSite(COleClientItem* item) : item_(item) {}
  void Detach() { item_ = nullptr; }

  // IOleClientSite
  STDMETHOD(SaveObject)() override {
    if (item_ && item_->GetDocument()) item_->GetDocument()->SetModifiedFlag(TRUE);
    return S_OK;
  }
  STDMETHOD(GetMoniker)(DWORD, DWORD, IMoniker** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    return E_NOTIMPL;
  }
  STDMETHOD(GetContainer)(IOleContainer** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHOD(ShowObject)() override { return S_OK; }
  STDMETHOD(OnShowWindow)(BOOL show) override {
    if (item_) {
      item_->m_nItemState = show ? COleClientItem::openState : COleClientItem::loadedState;
      item_->OnChange(COleClientItem::OLE_CHANGED_STATE, item_->m_nItemState);
    }
    return S_OK;
  }
  STDMETHOD(RequestNewObjectLayout)() override { return E_NOTIMPL; }

  // IOleWindow (the view the object sits in)
  STDMETHOD(GetWindow)(HWND* hwnd) override {
    if (!hwnd) return E_POINTER;
    *hwnd = item_ && item_->m_pView ? item_->m_pView->m_hWnd : nullptr;
    return *hwnd ? S_OK : E_FAIL;
  }
  STDMETHOD(ContextSensitiveHelp)(BOOL) override { return S_OK; }

  // IOleInPlaceSite
  STDMETHOD(CanInPlaceActivate)() override { return item_ && item_->m_pView && item_->CanActivate() ? S_OK : S_FALSE; }
  STDMETHOD(OnInPlaceActivate)() override {
    if (!item_) return E_UNEXPECTED;
    item_->m_nItemState = COleClientItem::activeState;
    item_->OnActivate();
    return S_OK;
  }
  STDMETHOD(OnUIActivate)() override {
    if (!item_) return E_UNEXPECTED;
    item_->m_nItemState = COleClientItem::activeUIState;
    item_->OnActivateUI();
    return S_OK;
  }
  STDMETHOD(GetWindowContext)(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc, LPRECT pos, LPRECT clip,
                              LPOLEINPLACEFRAMEINFO info) override {
    if (!frame || !doc || !pos || !clip) return E_POINTER;
    *frame = nullptr;
    *doc = nullptr;
    if (!item_ || !item_->m_pView) return E_UNEXPECTED;
    CRect r;
    item_->OnGetItemPosition(r);
    *pos = r;
    item_->m_pView->GetClientRect(clip);
    *frame = this;
    AddRef();
    if (info) {
      CFrameWnd* top = item_->m_pView->GetTopLevelFrame();
      info->fMDIApp = FALSE;
      info->hwndFrame = top ? top->m_hWnd : nullptr;
      info->haccel = nullptr;
      info->cAccelEntries = 0;
    }
    return S_OK;
  }
  STDMETHOD(Scroll)(SIZE) override { return S_OK; }
  STDMETHOD(OnUIDeactivate)(BOOL undoable) override {
    if (!item_) return S_OK;
    item_->m_nItemState = COleClientItem::activeState;
    item_->OnDeactivateUI(undoable);
    return S_OK;
  }
  STDMETHOD(OnInPlaceDeactivate)() override {
    if (!item_) return S_OK;
    item_->m_nItemState = COleClientItem::loadedState;
    item_->OnDeactivate();
    return S_OK;
  }
  STDMETHOD(DiscardUndoState)() override { return S_OK; }
  STDMETHOD(DeactivateAndUndo)() override {
    if (item_) item_->Deactivate();
    return S_OK;
  }
  STDMETHOD(OnPosRectChange)(LPCRECT pos) override {
    if (!item_ || !pos) return E_INVALIDARG;
    return item_->OnChangeItemPosition(CRect(*pos)) ? S_OK : E_FAIL;
  }

  // IAdviseSink
  STDMETHOD_(void, OnDataChange)(FORMATETC*, STGMEDIUM*) override {
    if (item_) item_->OnChange(COleClientItem::OLE_CHANGED, DVASPECT_CONTENT);
  }
  STDMETHOD_(void, OnViewChange)(DWORD aspect, LONG) override {
    if (item_) item_->OnChange(COleClientItem::OLE_CHANGED, aspect);
  }
  STDMETHOD_(void, OnRename)(IMoniker*) override {}
  STDMETHOD_(void, OnSave)() override {
    if (item_) item_->OnChange(COleClientItem::OLE_SAVED, 0);
  }
  STDMETHOD_(void, OnClose)() override {
    if (item_) item_->OnChange(COleClientItem::OLE_CLOSED, 0);
  }

  // IOleInPlaceUIWindow, IOleInPlaceFrame: the container's frame.
  STDMETHOD(GetBorder)(LPRECT rect) override {
    CFrameWnd* f = Frame();
    if (!rect || !f) return E_FAIL;
    f->GetClientRect(rect);
    return S_OK;
  }
  STDMETHOD(RequestBorderSpace)(LPCBORDERWIDTHS) override { return S_OK; }
  STDMETHOD(SetBorderSpace)(LPCBORDERWIDTHS widths) override {
    if (item_) item_->m_rectBorder = widths ? *widths : RECT{};
    return S_OK;
  }
  STDMETHOD(SetActiveObject)(IOleInPlaceActiveObject* active, LPCOLESTR) override {
    if (!item_) return S_OK;
    if (active) active->AddRef();
    if (item_->m_lpActiveObject) item_->m_lpActiveObject->Release();
    item_->m_lpActiveObject = active;
    return S_OK;
  }
  // The container's groups: its first popup is the file group, a popup
  // named "Window" the window group.
  STDMETHOD(InsertMenus)(HMENU shared, LPOLEMENUGROUPWIDTHS widths) override {
    CFrameWnd* f = Frame();
    if (!shared || !widths) return E_INVALIDARG;
    *widths = OLEMENUGROUPWIDTHS{};
    HMENU menu = f ? f->m_hMenuDefault : nullptr;
    if (!menu) return S_OK;
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
      HMENU popup = GetSubMenu(menu, i);
      if (!popup) continue;
      char text[256] = {};
      GetMenuStringA(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
      std::string plain;
      for (const char* c = text; *c; ++c)
        if (*c != '&') plain += char(std::tolower(static_cast<unsigned char>(*c)));
      int group = -1;
      if (i == 0)
        group = 0;
      else if (plain == "window")
        group = 4;
      if (group < 0) continue;
      int at = 0;
      for (int g = 0; g <= group; ++g) at += widths->width[g];
      InsertMenuA(shared, UINT(at), MF_BYPOSITION | MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup), text);
      ++widths->width[group];
    }
    return S_OK;
  }
  STDMETHOD(SetMenu)(HMENU shared, HOLEMENU holemenu, HWND object) override {
    CFrameWnd* f = Frame();
    if (!f) return E_FAIL;
    if (shared) {
      if (item_ && !item_->m_hContainerMenu) item_->m_hContainerMenu = ::GetMenu(f->m_hWnd);
      f->OnSetMenu(shared);
      return OleSetMenuDescriptor(holemenu, f->m_hWnd, object, this, nullptr);
    }
    OleSetMenuDescriptor(nullptr, f->m_hWnd, nullptr, nullptr, nullptr);
    HMENU restore = item_ && item_->m_hContainerMenu ? item_->m_hContainerMenu : f->m_hMenuDefault;
    if (item_) item_->m_hContainerMenu = nullptr;
    f->OnSetMenu(restore);
    return S_OK;
  }
  STDMETHOD(RemoveMenus)(HMENU shared) override {
    if (!shared) return E_INVALIDARG;
    // Only the container's popups are left when the object has taken its own.
    while (GetMenuItemCount(shared) > 0) RemoveMenu(shared, 0, MF_BYPOSITION);
    return S_OK;
  }
  STDMETHOD(SetStatusText)(LPCOLESTR text) override {
    if (CFrameWnd* f = Frame()) f->SetMessageText(ole::Utf16ToUtf8(ole::Utf16View(text)).c_str());
    return S_OK;
  }
  STDMETHOD(EnableModeless)(BOOL) override { return S_OK; }
  STDMETHOD(TranslateAccelerator)(tagMSG*, WORD) override { return S_FALSE; }

 private:
  CFrameWnd* Frame() const { return item_ && item_->m_pView ? item_->m_pView->GetTopLevelFrame() : nullptr; }
  COleClientItem* item_;
};

COleClientItem::COleClientItem(COleDocument* pContainerDoc) : m_pSite(new ClientSite(this)) {
  if (pContainerDoc) pContainerDoc->AddItem(this);
}

COleClientItem::~COleClientItem() {
  Release(OLECLOSE_NOSAVE);
  m_pSite->Detach();
  m_pSite->Release();
}

static BOOL Attach(COleClientItem* item, IUnknown* object, IOleClientSite* site) {
  ComPtr<IOleObject> ole = ComPtr<IUnknown>(object).as<IOleObject>();
  if (!ole) return FALSE;
  ole->SetClientSite(site);
  DWORD cookie = 0;
  ole->Advise(static_cast<IAdviseSink*>(static_cast<ClientSite*>(site)), &cookie);
  item->m_lpObject = ole.detach();
  item->m_nItemState = COleClientItem::loadedState;
  return TRUE;
}

BOOL COleClientItem::CreateNewItem(REFCLSID clsid) {
  Release();
  ComPtr<IStorage> stg = NewItemStorage();
  if (!stg) return FALSE;
  ComPtr<IUnknown> object;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, IID_IUnknown, object.put_void()))) return FALSE;
  ComPtr<IOleObject> ole = object.as<IOleObject>();
  if (ole) ole->SetClientSite(m_pSite);
  ComPtr<IPersistStorage> persist = object.as<IPersistStorage>();
  if (!persist || FAILED(persist->InitNew(stg.get()))) return FALSE;
  WriteClassStg(stg.get(), clsid);
  if (!::Attach(this, object.get(), m_pSite)) return FALSE;
  m_lpStorage = stg.detach();
  return TRUE;
}

BOOL COleClientItem::CreateFromStorage(IStorage* pStorage) {
  Release();
  if (!pStorage) return FALSE;
  ComPtr<IStorage> stg = NewItemStorage();
  if (!stg || FAILED(pStorage->CopyTo(0, nullptr, nullptr, stg.get()))) return FALSE;
  ComPtr<IUnknown> object;
  if (FAILED(OleLoad(stg.get(), IID_IUnknown, m_pSite, object.put_void()))) return FALSE;
  if (!::Attach(this, object.get(), m_pSite)) return FALSE;
  m_lpStorage = stg.detach();
  return TRUE;
}

void COleClientItem::Serialize(CArchive& ar) {
  COleDocument* doc = GetDocument();
  IStorage* root = doc ? doc->GetRootStorage() : nullptr;
  if (ar.IsStoring()) {
    ar << m_dwItemNumber;
    BYTE has = m_lpObject && root ? 1 : 0;
    ar << has;
    if (!has) return;
    std::u16string name = Wide("Embedding " + std::to_string(m_dwItemNumber));
    ComPtr<IStorage> sub;
    if (FAILED(root->CreateStorage(reinterpret_cast<const OLECHAR*>(name.c_str()),
                                   STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, sub.put())))
      AfxThrowArchiveException(CArchiveException::genericException);
    ComPtr<IPersistStorage> persist = ComPtr<IOleObject>(m_lpObject).as<IPersistStorage>();
    if (!persist || FAILED(OleSave(persist.get(), sub.get(), FALSE)) || FAILED(sub->Commit(STGC_DEFAULT)))
      AfxThrowArchiveException(CArchiveException::genericException);
    persist->SaveCompleted(nullptr);
    return;
  }
  BYTE has = 0;
  ar >> m_dwItemNumber >> has;
  if (!has) return;
  if (!root) AfxThrowArchiveException(CArchiveException::badSchema);
  std::u16string name = Wide("Embedding " + std::to_string(m_dwItemNumber));
  ComPtr<IStorage> sub;
  if (FAILED(root->OpenStorage(reinterpret_cast<const OLECHAR*>(name.c_str()), nullptr,
                               STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, sub.put())) ||
      !CreateFromStorage(sub.get()))
    AfxThrowArchiveException(CArchiveException::badSchema);
}

void COleClientItem::OnChange(OLE_NOTIFICATION, DWORD) {
  if (COleDocument* doc = GetDocument()) doc->SetModifiedFlag(TRUE);
}

void COleClientItem::OnGetItemPosition(CRect& rPosition) { rPosition.SetRect(10, 10, 210, 210); }

void COleClientItem::OnDeactivateUI(BOOL) {}

BOOL COleClientItem::CanActivate() { return m_lpObject != nullptr; }

BOOL COleClientItem::OnChangeItemPosition(const CRect& rectPos) {
  if (!m_lpObject) return FALSE;
  ComPtr<IOleInPlaceObject> ip = ComPtr<IOleObject>(m_lpObject).as<IOleInPlaceObject>();
  if (!ip || !m_pView) return FALSE;
  CRect clip;
  m_pView->GetClientRect(&clip);
  return SUCCEEDED(ip->SetObjectRects(&rectPos, &clip));
}

void COleClientItem::OnActivate() {}
void COleClientItem::OnActivateUI() {}
void COleClientItem::OnDeactivate() { m_pView = IsInPlaceActive() ? m_pView : nullptr; }

BOOL COleClientItem::DoVerb(LONG nVerb, CView* pView, LPMSG lpMsg) {
  if (!m_lpObject) return FALSE;
  m_pView = pView;
  CRect pos;
  OnGetItemPosition(pos);
  HRESULT hr = m_lpObject->DoVerb(nVerb, lpMsg, m_pSite, -1, pView ? pView->m_hWnd : nullptr, &pos);
  return SUCCEEDED(hr);
}

void COleClientItem::DeactivateUI() {
  if (!m_lpObject || m_nItemState != activeUIState) return;
  if (ComPtr<IOleInPlaceObject> ip = ComPtr<IOleObject>(m_lpObject).as<IOleInPlaceObject>()) ip->UIDeactivate();
}

void COleClientItem::Deactivate() {
  if (!m_lpObject || !IsInPlaceActive()) return;
  if (ComPtr<IOleInPlaceObject> ip = ComPtr<IOleObject>(m_lpObject).as<IOleInPlaceObject>()) ip->InPlaceDeactivate();
}

void COleClientItem::Close(OLECLOSE dwCloseOption) {
  if (!m_lpObject) return;
  Deactivate();
  m_lpObject->Close(dwCloseOption);
  m_nItemState = loadedState;
}

void COleClientItem::Release(OLECLOSE dwCloseOption) {
  if (m_lpObject) {
    Close(dwCloseOption);
    m_lpObject->SetClientSite(nullptr);
    std::exchange(m_lpObject, nullptr)->Release();
  }
  if (m_lpActiveObject) std::exchange(m_lpActiveObject, nullptr)->Release();
  if (m_lpStorage) std::exchange(m_lpStorage, nullptr)->Release();
  m_nItemState = emptyState;
}

BOOL COleClientItem::Draw(CDC* pDC, LPCRECT lpBounds, DVASPECT nDrawAspect) {
  if (!m_lpObject || !pDC || !lpBounds) return FALSE;
  return SUCCEEDED(OleDraw(m_lpObject, nDrawAspect, pDC->m_hDC, lpBounds));
}

BOOL COleClientItem::GetExtent(LPSIZE lpSize, DVASPECT nDrawAspect) {
  if (!m_lpObject || !lpSize) return FALSE;
  SIZEL s{};
  if (FAILED(m_lpObject->GetExtent(nDrawAspect, &s))) return FALSE;
  lpSize->cx = s.cx;
  lpSize->cy = s.cy;
  return TRUE;
}

// ---- clipboard, links, conversion ------------------------------------------------------------

COleClientItem::OLE_OBJTYPE COleClientItem::GetType() const {
  if (!m_lpObject) return OT_UNKNOWN;
  if (ComPtr<IOleObject>(m_lpObject).as<IOleLink>()) return OT_LINK;
  DWORD status = 0;
  if (SUCCEEDED(m_lpObject->GetMiscStatus(DVASPECT_CONTENT, &status)) && (status & OLEMISC_STATIC)) return OT_STATIC;
  return OT_EMBEDDED;
}

CLSID COleClientItem::GetClassID() const {
  CLSID clsid{};
  if (m_lpObject) m_lpObject->GetUserClassID(&clsid);
  return clsid;
}

BOOL COleClientItem::CanPaste() {
  ComPtr<IDataObject> data;
  return SUCCEEDED(OleGetClipboard(data.put())) && OleQueryCreateFromData(data.get()) == S_OK;
}

BOOL COleClientItem::CanPasteLink() {
  ComPtr<IDataObject> data;
  return SUCCEEDED(OleGetClipboard(data.put())) && OleQueryLinkFromData(data.get()) == S_OK;
}

BOOL COleClientItem::CreateFromData(COleDataObject* pDataObject) {
  Release();
  if (!pDataObject || !pDataObject->m_lpDataObject) return FALSE;
  ComPtr<IStorage> stg = NewItemStorage();
  if (!stg) return FALSE;
  ComPtr<IUnknown> object;
  if (FAILED(OleCreateFromData(pDataObject->m_lpDataObject, IID_IUnknown, 0, nullptr, m_pSite, stg.get(),
                               object.put_void())))
    return FALSE;
  if (!::Attach(this, object.get(), m_pSite)) return FALSE;
  m_lpStorage = stg.detach();
  return TRUE;
}

BOOL COleClientItem::CreateLinkFromData(COleDataObject* pDataObject) {
  Release();
  if (!pDataObject || !pDataObject->m_lpDataObject) return FALSE;
  ComPtr<IStorage> stg = NewItemStorage();
  if (!stg) return FALSE;
  ComPtr<IUnknown> object;
  if (FAILED(OleCreateLinkFromData(pDataObject->m_lpDataObject, IID_IUnknown, 0, nullptr, m_pSite, stg.get(),
                                   object.put_void())))
    return FALSE;
  if (!::Attach(this, object.get(), m_pSite)) return FALSE;
  m_lpStorage = stg.detach();
  return TRUE;
}

BOOL COleClientItem::CreateFromClipboard() {
  COleDataObject data;
  return data.AttachClipboard() && CreateFromData(&data);
}

BOOL COleClientItem::CreateLinkFromClipboard() {
  COleDataObject data;
  return data.AttachClipboard() && CreateLinkFromData(&data);
}

COleDataSource* COleClientItem::OnGetClipboardData(BOOL bIncludeLink) {
  if (!m_lpObject) return nullptr;
  ComPtr<IOleObject> ole(m_lpObject);
  ComPtr<IPersistStorage> persist = ole.as<IPersistStorage>();
  ComPtr<IStorage> copy = NewItemStorage();
  if (!persist || !copy || FAILED(OleSave(persist.get(), copy.get(), FALSE)) || FAILED(copy->Commit(STGC_DEFAULT)))
    return nullptr;
  persist->SaveCompleted(nullptr);
  auto* source = new COleDataSource;
  STGMEDIUM medium{};
  medium.tymed = TYMED_ISTORAGE;
  medium.pstg = copy.detach();
  source->CacheData(ole::ObjectFormat(CF_EMBEDDEDOBJECT), &medium);

  SIZEL size{};
  ole->GetExtent(DVASPECT_CONTENT, &size);
  if (HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(OBJECTDESCRIPTOR))) {
    auto* d = static_cast<OBJECTDESCRIPTOR*>(GlobalLock(h));
    d->cbSize = sizeof(OBJECTDESCRIPTOR);
    ole->GetUserClassID(&d->clsid);
    d->dwDrawAspect = DVASPECT_CONTENT;
    d->sizel = size;
    ole->GetMiscStatus(DVASPECT_CONTENT, &d->dwStatus);
    GlobalUnlock(h);
    source->CacheGlobalData(ole::ObjectFormat(CF_OBJECTDESCRIPTOR), h);
  }
  if (ComPtr<IDataObject> data = ole.as<IDataObject>()) {
    FORMATETC f{CF_ENHMETAFILE, nullptr, DVASPECT_CONTENT, -1, TYMED_ENHMF};
    STGMEDIUM picture{};
    if (SUCCEEDED(data->GetData(&f, &picture))) source->CacheData(CF_ENHMETAFILE, &picture);
  }
  if (bIncludeLink)
    if (ComPtr<IOleLink> link = ole.as<IOleLink>()) {
      ole::LinkSource ls;
      ole->GetUserClassID(&ls.clsid);
      ls.path = (LPCSTR)GetLinkSourceName();
      if (HGLOBAL h = ole::WriteLinkSource(ls)) source->CacheGlobalData(ole::ObjectFormat(CF_LINKSOURCE), h);
    }
  return source;
}

void COleClientItem::CopyToClipboard(BOOL bIncludeLink) {
  if (COleDataSource* source = OnGetClipboardData(bIncludeLink)) {
    source->SetClipboard();
    delete source;
  }
}

CString COleClientItem::GetLinkSourceName() const {
  ComPtr<IOleLink> link = m_lpObject ? ComPtr<IOleObject>(m_lpObject).as<IOleLink>() : ComPtr<IOleLink>();
  LPOLESTR name = nullptr;
  if (!link || FAILED(link->GetSourceDisplayName(&name)) || !name) return CString();
  CString out = ole::Utf16ToUtf8(ole::Utf16View(reinterpret_cast<const char16_t*>(name))).c_str();
  CoTaskMemFree(name);
  return out;
}

// The new source counts only once its file opens; otherwise the link keeps
// the old one.
BOOL COleClientItem::SetLinkSourceName(LPCSTR lpszPath) {
  ComPtr<IOleLink> link = m_lpObject ? ComPtr<IOleObject>(m_lpObject).as<IOleLink>() : ComPtr<IOleLink>();
  if (!link || !lpszPath || !*lpszPath) return FALSE;
  CString old = GetLinkSourceName();
  std::u16string path = Wide(lpszPath);
  if (FAILED(link->SetSourceDisplayName(reinterpret_cast<LPCOLESTR>(path.c_str())))) return FALSE;
  if (FAILED(link->Update(nullptr))) {
    std::u16string back = Wide((LPCSTR)old);
    link->SetSourceDisplayName(reinterpret_cast<LPCOLESTR>(back.c_str()));
    link->Update(nullptr);
    return FALSE;
  }
  OnChange(OLE_CHANGED, DVASPECT_CONTENT);
  return TRUE;
}

BOOL COleClientItem::UpdateLink() {
  if (!m_lpObject) return FALSE;
  ComPtr<IOleLink> link = ComPtr<IOleObject>(m_lpObject).as<IOleLink>();
  HRESULT hr = link ? link->Update(nullptr) : m_lpObject->Update();
  if (FAILED(hr)) return FALSE;
  OnChange(OLE_CHANGED, DVASPECT_CONTENT);
  return TRUE;
}

BOOL COleClientItem::ActivateAs(LPCSTR, REFCLSID clsidOld, REFCLSID clsidNew) {
  if (!m_lpObject || !m_lpStorage || GetType() != OT_EMBEDDED || IsInPlaceActive()) return FALSE;
  CLSID previous{};
  CoGetTreatAsClass(clsidOld, &previous);
  if (FAILED(CoTreatAsClass(clsidOld, clsidNew))) return FALSE;
  ComPtr<IPersistStorage> persist = ComPtr<IOleObject>(m_lpObject).as<IPersistStorage>();
  ComPtr<IStorage> stg = NewItemStorage();
  ComPtr<IUnknown> object;
  bool saved = persist && stg && SUCCEEDED(OleSave(persist.get(), stg.get(), FALSE));
  if (saved) persist->SaveCompleted(nullptr);
  // The stored class stays the old one; loading it makes the new class's object.
  if (!saved || FAILED(WriteClassStg(stg.get(), clsidOld)) ||
      FAILED(OleLoad(stg.get(), IID_IUnknown, m_pSite, object.put_void()))) {
    CoTreatAsClass(clsidOld, previous);
    return FALSE;
  }
  Release(OLECLOSE_NOSAVE);
  if (!::Attach(this, object.get(), m_pSite)) return FALSE;
  m_lpStorage = stg.detach();
  OnChange(OLE_CHANGED, DVASPECT_CONTENT);
  return TRUE;
}

BOOL COleClientItem::FreezeLink() {
  if (!m_lpObject || GetType() != OT_LINK) return FALSE;
  ComPtr<IDataObject> data = ComPtr<IOleObject>(m_lpObject).as<IDataObject>();
  ComPtr<IStorage> stg = NewItemStorage();
  ComPtr<IUnknown> picture;
  if (!data || !stg ||
      FAILED(OleCreateStaticFromData(data.get(), IID_IUnknown, 0, nullptr, m_pSite, stg.get(), picture.put_void())))
    return FALSE;
  Release(OLECLOSE_NOSAVE);
  if (!::Attach(this, picture.get(), m_pSite)) return FALSE;
  m_lpStorage = stg.detach();
  OnChange(OLE_CHANGED, DVASPECT_CONTENT);
  return TRUE;
}

BOOL COleClientItem::ConvertTo(REFCLSID clsidNew) {
  if (!m_lpObject || !m_lpStorage || GetType() != OT_EMBEDDED || IsInPlaceActive()) return FALSE;
  ComPtr<IPersistStorage> persist = ComPtr<IOleObject>(m_lpObject).as<IPersistStorage>();
  ComPtr<IStorage> stg = NewItemStorage();
  if (!persist || !stg || FAILED(OleSave(persist.get(), stg.get(), FALSE))) return FALSE;
  persist->SaveCompleted(nullptr);
  if (FAILED(WriteClassStg(stg.get(), clsidNew))) return FALSE;
  ComPtr<IUnknown> object;
  if (FAILED(OleLoad(stg.get(), IID_IUnknown, m_pSite, object.put_void()))) return FALSE;
  Release(OLECLOSE_SAVEIFDIRTY);
  if (!::Attach(this, object.get(), m_pSite)) return FALSE;
  m_lpStorage = stg.detach();
  OnChange(OLE_CHANGED, DVASPECT_CONTENT);
  return TRUE;
}
