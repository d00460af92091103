// The clipboard's data object, objects made from clipboard data, and link
// objects: a link names its source by class and path and opens the file
// through the class's IPersistFile when it binds.
#include <gdi/gdifuncs.h>
#include <ole/embed.h>
#include <ole/object.h>
#include <win32/memory.h>

#include "pictureobject.h"

#include <cstring>
#include <mutex>

extern "C" {
const IID IID_IPersistFile = {0x0000010B, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IOleLink = {0x0000011D, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
}

using ole::ComPtr;
using ole::NoOut;

namespace {

// The data object of the clipboard. The clipboard itself carries a private
// format whose release (emptying the clipboard, or another copy) lets the
// object go.
struct ClipboardHolder {
  std::mutex mutex;
  IDataObject* object = nullptr;  // held reference
  UINT format = 0;
};

ClipboardHolder& Holder() {
  static ClipboardHolder h;
  return h;
}

void ReleaseHeld(HANDLE data) {
  ClipboardHolder& h = Holder();
  IDataObject* drop = nullptr;
  {
    std::lock_guard<std::mutex> lock(h.mutex);
    if (data && data == h.object) drop = std::exchange(h.object, nullptr);
  }
  if (drop) drop->Release();
}

UINT PrivateFormat() {
  ClipboardHolder& h = Holder();
  std::lock_guard<std::mutex> lock(h.mutex);
  if (!h.format) {
    h.format = RegisterClipboardFormatA("OLE Private Data");
    SetClipboardFormatRelease(h.format, &ReleaseHeld);
  }
  return h.format;
}

FORMATETC StorageFormat(const char* name) {
  return FORMATETC{ole::ObjectFormat(name), nullptr, DVASPECT_CONTENT, -1, TYMED_ISTORAGE};
}

FORMATETC LinkFormat() { return FORMATETC{ole::ObjectFormat(CF_LINKSOURCE), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

// The object storage the data offers: "Embedded Object" first, then
// "Embed Source".
HRESULT GetObjectStorage(IDataObject* data, STGMEDIUM* medium) {
  HRESULT hr = DV_E_FORMATETC;
  for (const char* name : {CF_EMBEDDEDOBJECT, CF_EMBEDSOURCE}) {
    FORMATETC f = StorageFormat(name);
    hr = data->GetData(&f, medium);
    if (SUCCEEDED(hr)) {
      if (medium->tymed == TYMED_ISTORAGE && medium->pstg) return S_OK;
      ReleaseStgMedium(medium);
      hr = DV_E_TYMED;
    }
  }
  return hr;
}

constexpr const char16_t* kLinkStream = u"\x01OleLink";

// ---- link objects --------------------------------------------------------------------------

class LinkObject final : public ole::PictureObject<IOleLink> {
 public:
  explicit LinkObject(ole::LinkSource source) : source_(std::move(source)) {}

  // IOleObject (the rest: ole::PictureObject)
  STDMETHOD(Close)(DWORD) override { return UnbindSource(); }
  // Verbs run on the source, which opens in its own window.
  STDMETHOD(DoVerb)(LONG verb, tagMSG* msg, IOleClientSite*, LONG lindex, HWND parent, LPCRECT pos) override {
    HRESULT hr = BindToSource(0, nullptr);
    if (FAILED(hr)) return hr;
    ComPtr<IOleObject> ole = bound_.as<IOleObject>();
    if (!ole) return OLE_E_CANT_BINDTOSOURCE;
    if (verb == OLEIVERB_PRIMARY || verb == OLEIVERB_INPLACEACTIVATE || verb == OLEIVERB_UIACTIVATE)
      verb = OLEIVERB_OPEN;
    return ole->DoVerb(verb, msg, nullptr, lindex, parent, pos);
  }
  STDMETHOD(Update)() override { return Update(nullptr); }
  STDMETHOD(IsUpToDate)() override { return picture_ ? S_OK : S_FALSE; }
  STDMETHOD(SetExtent)(DWORD, SIZEL*) override { return E_NOTIMPL; }
  STDMETHOD(GetExtent)(DWORD aspect, SIZEL* size) override {
    if (!size) return E_POINTER;
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (extent_.cx <= 0 || extent_.cy <= 0) return OLE_E_BLANK;
    *size = extent_;
    return S_OK;
  }
  STDMETHOD(GetMiscStatus)(DWORD, DWORD* status) override {
    if (!status) return E_POINTER;
    *status = OLEMISC_ISLINKOBJECT | OLEMISC_CANTLINKINSIDE;
    return S_OK;
  }

  // IDataObject, IViewObject2: the picture of the last update (ole::PictureObject),
  // updated first when there is none yet.
  STDMETHOD(SetData)(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }

  // IPersistStorage: the link record only, never the source's content.
  STDMETHOD(GetClassID)(CLSID* clsid) override {
    if (!clsid) return E_POINTER;
    *clsid = source_.clsid;
    return S_OK;
  }
  STDMETHOD(IsDirty)() override { return dirty_ ? S_OK : S_FALSE; }
  STDMETHOD(InitNew)(IStorage*) override { return S_OK; }
  STDMETHOD(Load)(IStorage* stg) override {
    if (!stg) return E_INVALIDARG;
    ComPtr<IStream> s;
    HRESULT hr = stg->OpenStream(reinterpret_cast<const OLECHAR*>(kLinkStream), nullptr,
                                 STGM_READ | STGM_SHARE_EXCLUSIVE, 0, s.put());
    if (FAILED(hr)) return hr;
    return ReadRecord(s.get(), &source_, &extent_) ? S_OK : STG_E_READFAULT;
  }
  STDMETHOD(Save)(IStorage* stg, BOOL) override {
    if (!stg) return E_INVALIDARG;
    ComPtr<IStream> s;
    HRESULT hr = stg->CreateStream(reinterpret_cast<const OLECHAR*>(kLinkStream),
                                   STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, s.put());
    if (FAILED(hr)) return hr;
    std::string bytes = Record();
    ULONG written = 0;
    hr = s->Write(bytes.data(), ULONG(bytes.size()), &written);
    if (FAILED(hr) || written != bytes.size()) return FAILED(hr) ? hr : STG_E_WRITEFAULT;
    dirty_ = false;
    return S_OK;
  }
  STDMETHOD(SaveCompleted)(IStorage*) override { return S_OK; }
  STDMETHOD(HandsOffStorage)() override { return S_OK; }

  // IOleLink
  STDMETHOD(SetUpdateOptions)(DWORD opt) override {
    if (opt != OLEUPDATE_ALWAYS && opt != OLEUPDATE_ONCALL) return E_INVALIDARG;
    updateOption_ = opt;
    return S_OK;
  }
  STDMETHOD(GetUpdateOptions)(DWORD* opt) override {
    if (!opt) return E_POINTER;
    *opt = updateOption_;
    return S_OK;
  }
  // A new source path: unbound, updated on the next draw or Update.
  STDMETHOD(SetSourceDisplayName)(LPCOLESTR name) override {
    if (!name) return E_INVALIDARG;
    UnbindSource();
    source_.path = ole::Utf16ToUtf8(ole::Utf16View(reinterpret_cast<const char16_t*>(name)));
    dirty_ = true;
    if (picture_) DeleteEnhMetaFile(std::exchange(picture_, nullptr));
    return S_OK;
  }
  STDMETHOD(GetSourceDisplayName)(LPOLESTR* out) override {
    if (!out) return E_POINTER;
    *out = ole::TaskStrDup(ole::Utf8ToUtf16(source_.path));
    return *out ? S_OK : E_OUTOFMEMORY;
  }
  STDMETHOD(BindToSource)(DWORD, IBindCtx*) override {
    if (bound_) return S_OK;
    ComPtr<IUnknown> object;
    HRESULT hr = CoCreateInstance(source_.clsid, nullptr, CLSCTX_SERVER, IID_IUnknown, object.put_void());
    if (FAILED(hr)) return hr;
    ComPtr<IPersistFile> file = object.as<IPersistFile>();
    if (!file) return OLE_E_CANT_BINDTOSOURCE;
    std::u16string path = ole::Utf8ToUtf16(source_.path);
    hr = file->Load(reinterpret_cast<LPCOLESTR>(path.c_str()), STGM_READ);
    if (FAILED(hr)) {
      if (ComPtr<IOleObject> ole = object.as<IOleObject>()) ole->Close(OLECLOSE_NOSAVE);
      return OLE_E_CANT_BINDTOSOURCE;
    }
    bound_ = object;
    return S_OK;
  }
  STDMETHOD(BindIfRunning)() override { return bound_ ? S_OK : S_FALSE; }
  STDMETHOD(GetBoundSource)(IUnknown** out) override {
    if (!out) return E_POINTER;
    *out = ComPtr<IUnknown>(bound_).detach();
    return *out ? S_OK : E_FAIL;
  }
  STDMETHOD(UnbindSource)() override {
    if (ComPtr<IUnknown> object = std::move(bound_))
      if (ComPtr<IOleObject> ole = object.as<IOleObject>()) ole->Close(OLECLOSE_NOSAVE);
    return S_OK;
  }
  // Binds, takes the source's picture and size, and lets it go again.
  STDMETHOD(Update)(IBindCtx*) override {
    bool wasBound = bool(bound_);
    HRESULT hr = BindToSource(0, nullptr);
    if (FAILED(hr)) return hr;
    hr = TakePicture();
    if (!wasBound) UnbindSource();
    return hr;
  }

  static bool ReadRecord(IStream* s, ole::LinkSource* source, SIZEL* extent) {
    char head[20];
    ULONG got = 0;
    if (FAILED(s->Read(head, sizeof head, &got)) || got != sizeof head) return false;
    uint32_t n = 0;
    std::memcpy(&n, head + 16, 4);
    if (n > 32768) return false;
    std::string path(n, '\0');
    int32_t size[2] = {0, 0};
    if (n && (FAILED(s->Read(path.data(), n, &got)) || got != n)) return false;
    if (FAILED(s->Read(size, sizeof size, &got)) || got != sizeof size) return false;
    std::memcpy(&source->clsid, head, 16);
    source->path = std::move(path);
    *extent = SIZEL{size[0], size[1]};
    return true;
  }

 private:
  HENHMETAFILE Picture() override {
    if (!picture_ && FAILED(Update(nullptr))) return nullptr;
    return picture_;
  }

  ~LinkObject() override {
    UnbindSource();
    if (picture_) DeleteEnhMetaFile(picture_);
  }

  std::string Record() const {
    std::string bytes(reinterpret_cast<const char*>(&source_.clsid), 16);
    uint32_t n = uint32_t(source_.path.size());
    bytes.append(reinterpret_cast<const char*>(&n), 4);
    bytes += source_.path;
    int32_t size[2] = {extent_.cx, extent_.cy};
    bytes.append(reinterpret_cast<const char*>(size), sizeof size);
    return bytes;
  }

  HRESULT TakePicture() {
    ComPtr<IDataObject> data = bound_.as<IDataObject>();
    if (!data) return OLE_E_CANT_BINDTOSOURCE;
    FORMATETC f{CF_ENHMETAFILE, nullptr, DVASPECT_CONTENT, -1, TYMED_ENHMF};
    STGMEDIUM m{};
    HRESULT hr = data->GetData(&f, &m);
    if (FAILED(hr)) return hr;
    if (m.tymed != TYMED_ENHMF || !m.hEnhMetaFile) {
      ReleaseStgMedium(&m);
      return DV_E_TYMED;
    }
    if (picture_) DeleteEnhMetaFile(picture_);
    picture_ = CopyEnhMetaFile(m.hEnhMetaFile, nullptr);
    ReleaseStgMedium(&m);
    SIZEL size{};
    if (ComPtr<IOleObject> ole = bound_.as<IOleObject>(); ole && SUCCEEDED(ole->GetExtent(DVASPECT_CONTENT, &size))) {
      if (size.cx != extent_.cx || size.cy != extent_.cy) dirty_ = true;
      extent_ = size;
    }
    return picture_ ? S_OK : E_OUTOFMEMORY;
  }

  ole::LinkSource source_;
  ComPtr<IUnknown> bound_;
  HENHMETAFILE picture_ = nullptr;
  SIZEL extent_{0, 0};
  DWORD updateOption_ = OLEUPDATE_ALWAYS;
  bool dirty_ = true;
};

}  // namespace

namespace ole {

CLIPFORMAT ObjectFormat(const char* name) { return CLIPFORMAT(RegisterClipboardFormatA(name)); }

HGLOBAL WriteLinkSource(const LinkSource& source) {
  uint32_t n = uint32_t(source.path.size());
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 20 + n);
  if (!h) return nullptr;
  auto* p = static_cast<char*>(GlobalLock(h));
  std::memcpy(p, &source.clsid, 16);
  std::memcpy(p + 16, &n, 4);
  std::memcpy(p + 20, source.path.data(), n);
  GlobalUnlock(h);
  return h;
}

bool ReadLinkSource(HGLOBAL data, LinkSource* source) {
  if (!data || !source) return false;
  SIZE_T size = GlobalSize(data);
  if (size < 20) return false;
  const auto* p = static_cast<const char*>(GlobalLock(data));
  if (!p) return false;
  uint32_t n = 0;
  std::memcpy(&n, p + 16, 4);
  bool ok = n <= size - 20;
  if (ok) {
    std::memcpy(&source->clsid, p, 16);
    source->path.assign(p + 20, n);
  }
  GlobalUnlock(data);
  return ok;
}

HRESULT CreateLinkObject(const LinkSource& source, REFIID riid, void** ppv) {
  return CreateObject<LinkObject>(riid, ppv, source);
}

// A storage with a link record loads as a link object (used by OleLoad).
HRESULT LoadLinkFromStorage(IStorage* stg, REFIID riid, IOleClientSite* site, void** ppv) {
  ComPtr<IStream> s;
  if (FAILED(stg->OpenStream(reinterpret_cast<const OLECHAR*>(kLinkStream), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                             0, s.put())))
    return S_FALSE;
  LinkSource source;
  SIZEL extent{};
  if (!LinkObject::ReadRecord(s.get(), &source, &extent)) return STG_E_READFAULT;
  s.reset();
  ComPtr<IPersistStorage> link;
  HRESULT hr = CreateLinkObject(source, IID_IPersistStorage, link.put_void());
  if (FAILED(hr)) return hr;
  if (FAILED(hr = link->Load(stg))) return hr;
  if (site)
    if (ComPtr<IOleObject> ole = link.as<IOleObject>()) ole->SetClientSite(site);
  return link->QueryInterface(riid, ppv);
}

}  // namespace ole

extern "C" {

HRESULT STDAPICALLTYPE OleSetClipboard(IDataObject* pDataObj) {
  UINT format = PrivateFormat();
  if (!pDataObj) {
    bool current = false;
    {
      ClipboardHolder& h = Holder();
      std::lock_guard<std::mutex> lock(h.mutex);
      current = h.object != nullptr;
    }
    if (current && OpenClipboard(nullptr)) {
      EmptyClipboard();  // releases the held object
      CloseClipboard();
    }
    return S_OK;
  }
  if (!OpenClipboard(nullptr)) return E_ACCESSDENIED;
  EmptyClipboard();
  pDataObj->AddRef();
  {
    ClipboardHolder& h = Holder();
    std::lock_guard<std::mutex> lock(h.mutex);
    h.object = pDataObj;
  }
  // The object itself is the private format's data: releasing that data
  // (the clipboard emptied or the format replaced) releases the object.
  if (!SetClipboardData(format, reinterpret_cast<HANDLE>(pDataObj))) {
    ReleaseHeld(pDataObj);
    CloseClipboard();
    return E_FAIL;
  }
  CloseClipboard();
  return S_OK;
}

HRESULT STDAPICALLTYPE OleGetClipboard(IDataObject** ppDataObj) {
  if (!ppDataObj) return E_INVALIDARG;
  *ppDataObj = nullptr;
  PrivateFormat();
  ClipboardHolder& h = Holder();
  std::lock_guard<std::mutex> lock(h.mutex);
  if (!h.object) return CLIPBRD_E_BAD_DATA;
  h.object->AddRef();
  *ppDataObj = h.object;
  return S_OK;
}

HRESULT STDAPICALLTYPE OleIsCurrentClipboard(IDataObject* pDataObj) {
  ClipboardHolder& h = Holder();
  std::lock_guard<std::mutex> lock(h.mutex);
  return pDataObj && h.object == pDataObj ? S_OK : S_FALSE;
}

// The data object's renderings are taken when they are asked for; there is
// no other process to leave them to, so flushing only lets the object go.
HRESULT STDAPICALLTYPE OleFlushClipboard(void) { return OleSetClipboard(nullptr); }

HRESULT STDAPICALLTYPE OleQueryCreateFromData(IDataObject* pSrcDataObject) {
  if (!pSrcDataObject) return E_INVALIDARG;
  for (const char* name : {CF_EMBEDDEDOBJECT, CF_EMBEDSOURCE}) {
    FORMATETC f = StorageFormat(name);
    if (pSrcDataObject->QueryGetData(&f) == S_OK) return S_OK;
  }
  return S_FALSE;
}

HRESULT STDAPICALLTYPE OleQueryLinkFromData(IDataObject* pSrcDataObject) {
  if (!pSrcDataObject) return E_INVALIDARG;
  FORMATETC f = LinkFormat();
  return pSrcDataObject->QueryGetData(&f) == S_OK ? S_OK : S_FALSE;
}

HRESULT STDAPICALLTYPE OleCreateFromData(IDataObject* pSrcDataObj, REFIID riid, DWORD, LPFORMATETC,
                                         IOleClientSite* pClientSite, IStorage* pStg, LPVOID* ppvObj) {
  if (!ppvObj) return E_POINTER;
  *ppvObj = nullptr;
  if (!pSrcDataObj || !pStg) return E_INVALIDARG;
  STGMEDIUM medium{};
  HRESULT hr = GetObjectStorage(pSrcDataObj, &medium);
  if (FAILED(hr)) return hr;
  hr = medium.pstg->CopyTo(0, nullptr, nullptr, pStg);
  ReleaseStgMedium(&medium);
  if (FAILED(hr)) return hr;
  return OleLoad(pStg, riid, pClientSite, ppvObj);
}

HRESULT STDAPICALLTYPE OleCreateLinkFromData(IDataObject* pSrcDataObj, REFIID riid, DWORD, LPFORMATETC,
                                             IOleClientSite* pClientSite, IStorage* pStg, LPVOID* ppvObj) {
  if (!ppvObj) return E_POINTER;
  *ppvObj = nullptr;
  if (!pSrcDataObj || !pStg) return E_INVALIDARG;
  FORMATETC f = LinkFormat();
  STGMEDIUM medium{};
  HRESULT hr = pSrcDataObj->GetData(&f, &medium);
  if (FAILED(hr)) return hr;
  ole::LinkSource source;
  bool read = medium.tymed == TYMED_HGLOBAL && ole::ReadLinkSource(medium.hGlobal, &source);
  ReleaseStgMedium(&medium);
  if (!read) return DV_E_FORMATETC;
  ComPtr<IOleLink> link;
  if (FAILED(hr = ole::CreateLinkObject(source, IID_IOleLink, link.put_void()))) return hr;
  if (FAILED(hr = link->Update(nullptr))) return hr;
  ComPtr<IPersistStorage> persist = link.as<IPersistStorage>();
  if (FAILED(hr = OleSave(persist.get(), pStg, FALSE))) return hr;
  if (pClientSite) link.as<IOleObject>()->SetClientSite(pClientSite);
  return link->QueryInterface(riid, ppvObj);
}

}  // extern "C"
