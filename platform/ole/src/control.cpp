// Controls in host windows: the control side and the host side.

#include "ole/control.h"

#include <algorithm>
#include <mutex>

#include <windows.h>

extern "C" {
const IID IID_IOleClientSite = {0x00000118, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IOleObject = {0x00000112, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IOleWindow = {0x00000114, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IOleInPlaceObject = {0x00000113, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IOleControl = {0xB196B288, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
}

namespace ole {
namespace {

const char kWindowClass[] = "NyxOleControlWindow";

void RegisterWindowClass(WNDPROC proc) {
  static std::once_flag once;
  std::call_once(once, [proc] {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = kWindowClass;
    RegisterClassA(&wc);
  });
}

}  // namespace

// ---------------------------------------------------------------------------
// Property exchange.

void PropExchange::run(const char* name, VARTYPE type, Variant& v, const Variant& def) {
  std::u16string w = Utf8ToUtf16(name);
  if (!loading_) {
    if (bag_ && FAILED(bag_->Write(w.c_str(), &v))) failed_ = true;
    return;
  }
  if (!bag_) {
    v = def;
    return;
  }
  Variant read;
  read.vt = type;
  if (FAILED(bag_->Read(w.c_str(), &read, nullptr)) || read.vt != type)
    v = def;
  else
    v = std::move(read);
}

void PropExchange::exchange(const char* name, LONG& value, LONG def) {
  Variant v(value, VT_I4);
  run(name, VT_I4, v, Variant(def, VT_I4));
  if (loading_) value = v.lVal;
}

void PropExchange::exchange(const char* name, short& value, short def) {
  Variant v(value);
  run(name, VT_I2, v, Variant(def));
  if (loading_) value = v.iVal;
}

void PropExchange::exchange(const char* name, bool& value, bool def) {
  Variant v(value);
  run(name, VT_BOOL, v, Variant(def));
  if (loading_) value = v.boolVal != VARIANT_FALSE;
}

void PropExchange::exchange(const char* name, double& value, double def) {
  Variant v(value);
  run(name, VT_R8, v, Variant(def));
  if (loading_) value = v.dblVal;
}

void PropExchange::exchange(const char* name, std::string& value, const std::string& def) {
  Variant v(value);
  run(name, VT_BSTR, v, Variant(def));
  if (loading_) value = v.toString();
}

void PropExchange::exchange(const char* name, OLE_COLOR& value, OLE_COLOR def) {
  Variant v(LONG(value), VT_I4);
  run(name, VT_I4, v, Variant(LONG(def), VT_I4));
  if (loading_) value = OLE_COLOR(v.lVal);
}

// ---------------------------------------------------------------------------
// Control side.

ControlBase::ControlBase(REFCLSID clsid, const DispatchTable& table, REFIID eventIid, const DispatchTable* events,
                         DWORD miscStatus, const TypeLibDesc* typeLib)
    : Dispatch(table),
      clsid_(clsid),
      misc_(miscStatus),
      typeLib_(typeLib),
      events_(static_cast<IConnectionPointContainer*>(this), eventIid, events) {}

HRESULT ControlBase::GetTypeInfoCount(UINT* n) {
  if (!n) return E_POINTER;
  *n = typeLib_ ? 1 : 0;
  return S_OK;
}

HRESULT ControlBase::GetTypeInfo(UINT index, LCID, ITypeInfo** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!typeLib_) return E_NOTIMPL;
  if (index != 0) return DISP_E_BADINDEX;
  return GetDefaultInterface(*typeLib_, clsid_, false, out);
}

HRESULT ControlBase::GetClassInfo(ITypeInfo** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  return typeLib_ ? GetTypeInfoOfGuid(*typeLib_, clsid_, out) : E_NOTIMPL;
}

ControlBase::~ControlBase() { destroyWindow(); }

HRESULT ControlBase::FireEvent(DISPID id, std::vector<Variant> args) {
  if (frozen_ > 0) return S_FALSE;
  return events_.fire(id, std::move(args));
}

Variant ControlBase::Ambient(DISPID id) const {
  Variant v;
  if (!site_) return v;
  ComPtr<IDispatch> d = site_.as<IDispatch>();
  if (!d || FAILED(GetProperty(d.get(), id, &v))) v.clear();
  return v;
}

STDMETHODIMP ControlBase::SetClientSite(IOleClientSite* site) {
  site_ = ComPtr<IOleClientSite>(site);
  return S_OK;
}

STDMETHODIMP ControlBase::GetClientSite(IOleClientSite** site) {
  if (!site) return E_POINTER;
  *site = site_.get();
  if (*site) (*site)->AddRef();
  return S_OK;
}

STDMETHODIMP ControlBase::Close(DWORD) {
  destroyWindow();
  return S_OK;
}

STDMETHODIMP ControlBase::DoVerb(LONG verb, tagMSG*, IOleClientSite* active, LONG, HWND parent, LPCRECT rect) {
  if (active && !site_) site_ = ComPtr<IOleClientSite>(active);
  switch (verb) {
    case OLEIVERB_PRIMARY:
      return OnEdit(parent, rect);
    case OLEIVERB_SHOW:
    case OLEIVERB_UIACTIVATE:
    case OLEIVERB_INPLACEACTIVATE:
      return ActivateInPlace(parent, rect);
    case OLEIVERB_HIDE:
      if (hwnd_) ShowWindow(hwnd_, SW_HIDE);
      return S_OK;
    case OLEIVERB_PROPERTIES:
      return OnProperties(parent);
    default:
      return OLEOBJ_S_INVALIDVERB;
  }
}

HRESULT ControlBase::ActivateInPlace(HWND parent, LPCRECT rect) {
  if (!hwnd_) {
    if (!parent || !rect) return E_INVALIDARG;
    HRESULT hr = createWindow(parent, *rect);
    if (FAILED(hr)) return hr;
  }
  ShowWindow(hwnd_, SW_SHOW);
  return S_OK;
}

HRESULT ControlBase::OnEdit(HWND parent, LPCRECT rect) { return ActivateInPlace(parent, rect); }

STDMETHODIMP ControlBase::GetUserClassID(CLSID* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = clsid_;
  return S_OK;
}

STDMETHODIMP ControlBase::GetMiscStatus(DWORD, DWORD* status) {
  if (!status) return E_POINTER;
  *status = misc_;
  return S_OK;
}

namespace {
template <class T>
HRESULT NoOut(T** out, HRESULT hr) {
  if (!out) return E_POINTER;
  *out = nullptr;
  return hr;
}
}  // namespace

STDMETHODIMP ControlBase::GetMoniker(DWORD, DWORD, IMoniker** out) { return NoOut(out, E_NOTIMPL); }
STDMETHODIMP ControlBase::GetClipboardData(DWORD, IDataObject** out) { return NoOut(out, E_NOTIMPL); }
STDMETHODIMP ControlBase::EnumVerbs(IEnumOLEVERB** out) { return NoOut(out, OLEOBJ_E_NOVERBS); }
STDMETHODIMP ControlBase::GetUserType(DWORD, LPOLESTR* out) { return NoOut(out, E_NOTIMPL); }
STDMETHODIMP ControlBase::Advise(IAdviseSink*, DWORD* out) {
  if (!out) return E_POINTER;
  *out = 0;
  return OLE_E_ADVISENOTSUPPORTED;
}
STDMETHODIMP ControlBase::EnumAdvise(IEnumSTATDATA** out) { return NoOut(out, E_NOTIMPL); }

STDMETHODIMP ControlBase::GetWindow(HWND* hwnd) {
  if (!hwnd) return E_POINTER;
  *hwnd = hwnd_;
  return hwnd_ ? S_OK : E_FAIL;
}

STDMETHODIMP ControlBase::InPlaceDeactivate() {
  destroyWindow();
  return S_OK;
}

STDMETHODIMP ControlBase::SetObjectRects(LPCRECT pos, LPCRECT) {
  if (!pos) return E_POINTER;
  if (!hwnd_) return OLE_E_NOT_INPLACEACTIVE;
  MoveWindow(hwnd_, pos->left, pos->top, pos->right - pos->left, pos->bottom - pos->top, TRUE);
  return S_OK;
}

STDMETHODIMP ControlBase::OnAmbientPropertyChange(DISPID id) {
  OnAmbientChanged(id);
  return S_OK;
}

STDMETHODIMP ControlBase::FreezeEvents(BOOL freeze) {
  frozen_ += freeze ? 1 : (frozen_ > 0 ? -1 : 0);
  return S_OK;
}

STDMETHODIMP ControlBase::EnumConnectionPoints(IEnumConnectionPoints** out) {
  return events_.enumConnectionPoints(out);
}

STDMETHODIMP ControlBase::FindConnectionPoint(REFIID riid, IConnectionPoint** out) {
  return events_.findConnectionPoint(riid, out);
}

STDMETHODIMP ControlBase::GetClassID(CLSID* clsid) { return GetUserClassID(clsid); }

STDMETHODIMP ControlBase::InitNew() {
  PropExchange px(nullptr, true);
  DoPropExchange(px);
  dirty_ = false;
  return S_OK;
}

STDMETHODIMP ControlBase::Load(IPropertyBag* bag, IErrorLog*) {
  if (!bag) return E_POINTER;
  PropExchange px(bag, true);
  try {
    DoPropExchange(px);
  } catch (...) {
    return E_FAIL;
  }
  dirty_ = false;
  return S_OK;
}

STDMETHODIMP ControlBase::Save(IPropertyBag* bag, BOOL clearDirty, BOOL) {
  if (!bag) return E_POINTER;
  PropExchange px(bag, false);
  try {
    DoPropExchange(px);
  } catch (...) {
    return E_FAIL;
  }
  if (px.failed()) return E_FAIL;
  if (clearDirty) dirty_ = false;
  return S_OK;
}

LRESULT ControlBase::WindowProc(UINT msg, WPARAM w, LPARAM l) { return DefWindowProcA(hwnd_, msg, w, l); }

HRESULT ControlBase::OnProperties(HWND parent) {
  std::vector<CLSID> pages = PropertyPages();
  if (pages.empty()) return E_NOTIMPL;
  IUnknown* self = unknown();
  return OleCreatePropertyFrame(parent, 0, 0, nullptr, 1, &self, (ULONG)pages.size(), pages.data(), 0, 0, nullptr);
}

HRESULT ControlBase::GetPages(CAUUID* out) {
  if (!out) return E_POINTER;
  std::vector<CLSID> pages = PropertyPages();
  out->cElems = 0;
  out->pElems = nullptr;
  if (pages.empty()) return S_OK;
  out->pElems = static_cast<GUID*>(CoTaskMemAlloc(pages.size() * sizeof(GUID)));
  if (!out->pElems) return E_OUTOFMEMORY;
  std::copy(pages.begin(), pages.end(), out->pElems);
  out->cElems = (ULONG)pages.size();
  return S_OK;
}

LRESULT CALLBACK ControlBase::StaticWindowProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  auto* self = reinterpret_cast<ControlBase*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (msg == WM_NCCREATE) {
    self = static_cast<ControlBase*>(reinterpret_cast<CREATESTRUCTA*>(l)->lpCreateParams);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->hwnd_ = hwnd;
  }
  if (!self) return DefWindowProcA(hwnd, msg, w, l);
  LRESULT r;
  try {
    r = self->WindowProc(msg, w, l);
  } catch (...) {
    r = 0;  // nothing may leave a window procedure
  }
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    self->hwnd_ = nullptr;
  }
  return r;
}

HRESULT ControlBase::createWindow(HWND parent, const RECT& r) {
  RegisterWindowClass(&ControlBase::StaticWindowProc);
  HWND h = CreateWindowExA(0, kWindowClass, "", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, r.left, r.top,
                           r.right - r.left, r.bottom - r.top, parent, nullptr, nullptr, this);
  if (!h) return E_FAIL;
  hwnd_ = h;
  if (!OnWindowCreated()) {
    destroyWindow();
    return E_FAIL;
  }
  return S_OK;
}

void ControlBase::destroyWindow() {
  if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
  hwnd_ = nullptr;
}

// ---------------------------------------------------------------------------
// Host side.

// The client site: answers the control's questions, above all its ambient
// properties.
class ControlHost::Site final : public DispatchBase<IOleClientSite> {
 public:
  std::map<DISPID, Variant> ambients;

  STDMETHOD(SaveObject)() override { return S_OK; }
  STDMETHOD(GetMoniker)(DWORD, DWORD, IMoniker** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  STDMETHOD(GetContainer)(IOleContainer** out) override {
    if (out) *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHOD(ShowObject)() override { return S_OK; }
  STDMETHOD(OnShowWindow)(BOOL) override { return S_OK; }
  STDMETHOD(RequestNewObjectLayout)() override { return E_NOTIMPL; }

  STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHOD(Invoke)(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override {
    if (!(flags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
    auto it = ambients.find(id);
    if (it == ambients.end()) return DISP_E_MEMBERNOTFOUND;
    if (!result) return S_OK;
    VariantInit(result);
    return VariantCopy(result, &it->second);
  }
};

ControlHost::ControlHost() : site_(new Site) {}

ControlHost::~ControlHost() {
  destroy();
  site_->Release();
}

void ControlHost::setAmbient(DISPID id, Variant value) {
  site_->ambients[id] = std::move(value);
  if (ComPtr<IOleControl> c = obj_ ? obj_.as<IOleControl>() : ComPtr<IOleControl>()) c->OnAmbientPropertyChange(id);
}

void ControlHost::onEvent(EventHandler handler) { handler_ = std::move(handler); }

HRESULT ControlHost::create(REFCLSID clsid, HWND parent, const RECT& rect, IPropertyBag* bag) {
  destroy();
  HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, obj_.put_void());
  if (FAILED(hr)) return hr;
  ole_ = obj_.as<IOleObject>();
  if (!ole_) {
    destroy();
    return E_NOINTERFACE;
  }
  DWORD misc = 0;
  ole_->GetMiscStatus(DVASPECT_CONTENT, &misc);
  if (misc & OLEMISC_SETCLIENTSITEFIRST) ole_->SetClientSite(site_);

  if (ComPtr<IPersistPropertyBag> persist = obj_.as<IPersistPropertyBag>())
    hr = bag ? persist->Load(bag, nullptr) : persist->InitNew();
  if (SUCCEEDED(hr) && !(misc & OLEMISC_SETCLIENTSITEFIRST)) hr = ole_->SetClientSite(site_);

  // Events: the control names its event interface; connect our sink there.
  if (SUCCEEDED(hr)) {
    eventIid_ = GUID_NULL;
    ComPtr<IEnumConnectionPoints> points;
    ComPtr<IConnectionPoint> first;
    if (ComPtr<IConnectionPointContainer> cpc = obj_.as<IConnectionPointContainer>())
      if (SUCCEEDED(cpc->EnumConnectionPoints(points.put())) && points->Next(1, first.put(), nullptr) == S_OK)
        first->GetConnectionInterface(&eventIid_);
    if (eventIid_ != GUID_NULL) {
      sink_ = ComPtr<IDispatch>::adopt(new EventSink(eventIid_, [this](DISPID id, std::vector<Variant>& args) {
        if (handler_) handler_(id, args);
      }));
      Advise(obj_.get(), eventIid_, sink_.get(), &cookie_);
    }
  }
  if (SUCCEEDED(hr)) hr = ole_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site_, 0, parent, &rect);
  if (SUCCEEDED(hr)) {
    if (ComPtr<IOleInPlaceObject> ip = obj_.as<IOleInPlaceObject>()) ip->GetWindow(&hwnd_);
    disp_ = obj_.as<IDispatch>();
    parent_ = parent;
    rect_ = rect;
  }
  if (FAILED(hr)) destroy();
  return hr;
}

void ControlHost::destroy() {
  if (cookie_ && obj_) Unadvise(obj_.get(), eventIid_, cookie_);
  cookie_ = 0;
  sink_.reset();
  if (ole_) {
    ole_->Close(OLECLOSE_NOSAVE);
    ole_->SetClientSite(nullptr);
  }
  disp_.reset();
  ole_.reset();
  obj_.reset();
  hwnd_ = nullptr;
}

HRESULT ControlHost::call(DISPID id, std::vector<Variant> args, VARIANT* result, EXCEPINFO* ex) {
  if (!disp_) return OLE_E_BLANK;
  return Invoke(disp_.get(), id, DISPATCH_METHOD, std::move(args), result, ex);
}

HRESULT ControlHost::call(std::string_view name, std::vector<Variant> args, VARIANT* result) {
  if (!disp_) return OLE_E_BLANK;
  DISPID id = DispIdOf(disp_.get(), name);
  if (id == DISPID_UNKNOWN) return DISP_E_UNKNOWNNAME;
  return call(id, std::move(args), result);
}

HRESULT ControlHost::get(DISPID id, VARIANT* result) {
  if (!disp_) return OLE_E_BLANK;
  return GetProperty(disp_.get(), id, result);
}

HRESULT ControlHost::put(DISPID id, Variant value) {
  if (!disp_) return OLE_E_BLANK;
  return SetProperty(disp_.get(), id, std::move(value));
}

HRESULT ControlHost::move(const RECT& rect) {
  ComPtr<IOleInPlaceObject> ip = obj_ ? obj_.as<IOleInPlaceObject>() : ComPtr<IOleInPlaceObject>();
  if (!ip) return OLE_E_BLANK;
  rect_ = rect;
  return ip->SetObjectRects(&rect, &rect);
}

HRESULT ControlHost::save(IPropertyBag* bag) {
  ComPtr<IPersistPropertyBag> p = obj_ ? obj_.as<IPersistPropertyBag>() : ComPtr<IPersistPropertyBag>();
  if (!p) return E_NOINTERFACE;
  return p->Save(bag, TRUE, TRUE);
}

HRESULT ControlHost::verb(LONG v) {
  if (!ole_) return OLE_E_BLANK;
  return ole_->DoVerb(v, nullptr, site_, 0, parent_, &rect_);
}

}  // namespace ole
