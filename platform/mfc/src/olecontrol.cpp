// Controls written with the framework: the control module's application
// object and the control window behind its component object.
#include "pch.h"

#include <afxctl.h>
#include <afxrescode.h>

#include <utility>

// ---- the module ---------------------------------------------------------------------------------

COleControlModule::COleControlModule() {
  // Loading a control library must not take the host's application away.
  AfxSwapApp(m_pHostApp);
}

COleControlModule::~COleControlModule() = default;

// m_nInit has three states: 0 means not tried yet, 1 means InitInstance succeeded and -1 means it
// failed. A failure is remembered, so later calls return FALSE without running InitInstance again.
BOOL COleControlModule::EnsureInitialised() {
  if (m_nInit == 0) {
    CAfxModuleScope scope(this);
    m_nInit = InitInstance() ? 1 : -1;
  }
  return m_nInit > 0;
}

// ---- the component object -----------------------------------------------------------------------

// The component side of a control: answers the host's interfaces, and runs
// every call and every message of the control with the module's
// application. It owns the control window object.
class COleControl::XControl final : public ole::ControlBase {
 public:
  XControl(COleControl* owner, const ClassInfo& info)
      : ControlBase(*info.clsid, *info.dispatch, *info.eventIid, info.events, info.miscStatus, info.typeLib),
        m_pOwner(owner) {}

  STDMETHOD(Invoke)(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                    EXCEPINFO* excep, UINT* argErr) override {
    CAfxModuleScope scope(m_pOwner->m_info.module);
    AddRef();  // the call may let the host drop the control
    HRESULT hr;
    try {
      hr = ControlBase::Invoke(id, riid, lcid, flags, params, result, excep, argErr);
    } catch (CException* e) {
      // No C++ exception may cross a component interface into the host. Framework exceptions are
      // thrown by pointer and must be given back with Delete before the failure code is returned.
      e->Delete();
      hr = E_UNEXPECTED;
    } catch (...) {
      hr = E_UNEXPECTED;
    }
    // This can be the last reference and so delete this object together with its owner. Only the
    // local hr may be used after it.
    Release();
    return hr;
  }

  COleControl* owner() const { return m_pOwner; }
  void MarkModified() { SetModified(); }
  // The frame of the class's pages.
  HRESULT ShowPropertyPages(HWND parent) { return ControlBase::OnProperties(parent); }
  HRESULT ActivateInPlaceOf(HWND parent, LPCRECT rect) { return ActivateInPlace(parent, rect); }

 protected:
  // Both links are cut before anything is torn down: callbacks that arrive while the window is
  // destroyed find no owner, and the owner's methods find no object. The window goes before the
  // owner because DestroyWindow is a call on the owner.
  ~XControl() override {
    COleControl* owner = m_pOwner;
    m_pOwner = nullptr;
    if (owner) {
      CAfxModuleScope scope(owner->m_info.module);
      owner->m_pObject = nullptr;
      if (owner->m_hWnd && ::IsWindow(owner->m_hWnd)) owner->DestroyWindow();
      delete owner;
    }
  }
  void DoPropExchange(ole::PropExchange& px) override {
    if (m_pOwner) m_pOwner->DoPropExchange(px);
  }
  bool OnWindowCreated() override {
    if (!m_pOwner) return true;
    CAfxModuleScope scope(m_pOwner->m_info.module);
    // From here on the framework routes the window's messages to the
    // control; what it does not handle reaches this object's procedure.
    m_pOwner->SubclassWindow(window());
    // Only a result of -1 from OnCreated counts as failure, as with a WM_CREATE handler.
    return m_pOwner->OnCreated(::GetParent(window())) != -1;
  }
  // The owner decides first. Its default comes back through ShowPropertyPages, which names
  // ControlBase::OnProperties explicitly; a virtual call there would land here again and never
  // end.
  HRESULT OnProperties(HWND parent) override { return m_pOwner ? m_pOwner->OnProperties(parent) : E_NOTIMPL; }
  HRESULT OnEdit(HWND parent, LPCRECT rect) override {
    if (!m_pOwner) return E_UNEXPECTED;
    CAfxModuleScope scope(m_pOwner->m_info.module);
    return m_pOwner->OnEdit(nullptr, parent, rect) ? S_OK : E_FAIL;
  }
  std::vector<CLSID> PropertyPages() const override {
    std::vector<CLSID> pages;
    if (m_pOwner)
      for (size_t i = 0; i < m_pOwner->m_info.pageCount; ++i) pages.push_back(*m_pOwner->m_info.pages[i]);
    return pages;
  }

 private:
  COleControl* m_pOwner;
};

// ---- the control --------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(COleControl, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

COleControl::COleControl(const ClassInfo& info) : m_info(info) {}

COleControl::~COleControl() = default;

// Takes over the lifetime of this control. If memory runs out, or if riid is not supported and the
// creator's reference was the last one, the control has been deleted on return, so a caller must
// not touch it after a failure.
HRESULT COleControl::Publish(REFIID riid, void** ppv) {
  m_pObject = new (std::nothrow) XControl(this, m_info);
  if (!m_pObject) {
    delete this;
    return E_OUTOFMEMORY;
  }
  XControl* object = m_pObject;
  HRESULT hr = object->QueryInterface(riid, ppv);
  object->Release();  // the creator's reference; the caller's stays (or none: gone)
  return hr;
}

void COleControl::SetModifiedFlag() {
  if (m_pObject) m_pObject->MarkModified();
}

// The cast is unchecked: it holds only for calls dispatched on an object that XControl implements.
COleControl* COleControl::FromCall(ole::DispCall& call) {
  return static_cast<XControl&>(call.self<ole::ControlBase>()).owner();
}

IUnknown* COleControl::GetControllingUnknown() { return m_pObject ? m_pObject->unknown() : nullptr; }

HRESULT COleControl::FireEvent(DISPID id, std::vector<ole::Variant> args) {
  if (!m_pObject) return E_UNEXPECTED;
  // A handler may release the control: keep it alive through the call.
  XControl* object = m_pObject;
  object->AddRef();
  HRESULT hr = object->FireEvent(id, std::move(args));
  // If a handler dropped the host's last reference, this deletes the control object and this
  // COleControl with it, which is why the pointer and the result are kept in locals.
  object->Release();
  return hr;
}

// Anything but a 32-bit integer, such as the empty value of a host without that property, gives
// the fallback. A system colour like 0x80000005 may arrive as a negative VT_I4; the cast to
// OLE_COLOR keeps its bits.
static OLE_COLOR AmbientColour(ole::ControlBase* object, DISPID id, OLE_COLOR fallback) {
  if (!object) return fallback;
  ole::Variant v = object->Ambient(id);
  if (v.vt == VT_I4 || v.vt == VT_UI4) return OLE_COLOR(v.lVal);
  return fallback;
}

OLE_COLOR COleControl::AmbientBackColor() { return AmbientColour(m_pObject, DISPID_AMBIENT_BACKCOLOR, ::GetSysColor(COLOR_WINDOW)); }
OLE_COLOR COleControl::AmbientForeColor() {
  return AmbientColour(m_pObject, DISPID_AMBIENT_FORECOLOR, ::GetSysColor(COLOR_WINDOWTEXT));
}

// For example, 0x80000005 becomes GetSysColor(5), the window background, while 0x000000FF has no
// top bit and stays plain red.
COLORREF COleControl::TranslateColor(OLE_COLOR colour) {
  // A system colour index carries the top bit.
  if (colour & 0x80000000u) return ::GetSysColor(int(colour & 0xFF));
  // Drops the high byte, so 0x02FF0000 becomes 0x00FF0000.
  return COLORREF(colour & 0xFFFFFF);
}

void COleControl::OnDraw(CDC*, const CRect&, const CRect&) {}

HRESULT COleControl::OnProperties(HWND hParent) {
  if (!m_pObject) return E_UNEXPECTED;
  BeginModalState();
  HRESULT hr = m_pObject->ShowPropertyPages(hParent);
  EndModalState();
  return hr;
}

BOOL COleControl::OnEdit(LPMSG, HWND hParent, LPCRECT lpRect) {
  return m_pObject && SUCCEEDED(m_pObject->ActivateInPlaceOf(hParent, lpRect));
}

void COleControl::DoPropExchange(ole::PropExchange&) {}

// Window messages do not come through Invoke, so the module's application has to be made current
// here as well.
LRESULT COleControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  CAfxModuleScope scope(m_info.module);
  return CWnd::WindowProc(message, wParam, lParam);
}

// The paint context must be created even if OnDraw draws nothing, because it validates the window;
// otherwise WM_PAINT would keep coming. The whole client area is passed as both bounds and invalid
// part, so a control redraws completely.
void COleControl::OnPaint() {
  CPaintDC dc(this);
  CRect r;
  GetClientRect(&r);
  OnDraw(&dc, r, r);
}

// ---- property pages -----------------------------------------------------------------------------

// The component side of a property page; it owns the page.
class COlePropertyPage::XPropertyPage final : public ole::Object<IPropertyPage> {
 public:
  explicit XPropertyPage(COlePropertyPage* owner) : m_pOwner(owner) {}

  STDMETHOD(SetPageSite)(IPropertyPageSite* site) override {
    m_site = ole::ComPtr<IPropertyPageSite>(site);
    return S_OK;
  }
  // Refuses a second activation while a window exists. A null rect leaves the page where its
  // creation put it; otherwise the edges become a size, so left 10 and right 310 give a width of
  // 300.
  STDMETHOD(Activate)(HWND parent, LPCRECT rect, BOOL) override {
    CAfxModuleScope scope(m_pOwner->m_pModule ? m_pOwner->m_pModule : AfxGetApp());
    if (m_pOwner->m_hWnd) return E_UNEXPECTED;
    if (!m_pOwner->Create(m_pOwner->m_nIDHelp, CWnd::FromHandle(parent))) return E_FAIL;
    if (rect) m_pOwner->MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, FALSE);
    return S_OK;
  }
  // Only the window goes. The page and its objects stay, so the page can be activated again later.
  STDMETHOD(Deactivate)() override {
    CAfxModuleScope scope(m_pOwner->m_pModule ? m_pOwner->m_pModule : AfxGetApp());
    if (m_pOwner->m_hWnd) m_pOwner->DestroyWindow();
    return S_OK;
  }
  STDMETHOD(GetPageInfo)(PROPPAGEINFO* info) override {
    if (!info) return E_POINTER;
    CString caption = m_pOwner->m_strPageName;
    // A name set on the page wins over the string resource; if neither exists the title is empty.
    if (caption.IsEmpty() && !caption.LoadString(m_pOwner->m_nCaptionId)) caption.Empty();
    info->cb = sizeof *info;
    info->pszTitle = ole::TaskStrDup(ole::Utf8ToUtf16((LPCSTR)caption));
    info->size = SIZE{300, 200};
    if (const CDialogTemplateDesc* t = AfxFindDialogTemplate(m_pOwner->m_nIDHelp)) info->size = SIZE{t->cx, t->cy};
    info->pszDocString = nullptr;
    info->pszHelpFile = nullptr;
    info->dwHelpContext = 0;
    return S_OK;
  }
  // The references obtained by QueryInterface are kept until the next SetObjects or the page's
  // destructor. Objects that are null or lack IDispatch are skipped, so the page may hold fewer
  // than count; a count of 0 just empties the list.
  STDMETHOD(SetObjects)(ULONG count, IUnknown** objects) override {
    if (count && !objects) return E_POINTER;
    for (IDispatch* d : m_pOwner->m_objects) d->Release();
    m_pOwner->m_objects.clear();
    for (ULONG i = 0; i < count; ++i) {
      IDispatch* d = nullptr;
      if (objects[i] && SUCCEEDED(objects[i]->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&d))))
        m_pOwner->m_objects.push_back(d);
    }
    CAfxModuleScope scope(m_pOwner->m_pModule ? m_pOwner->m_pModule : AfxGetApp());
    m_pOwner->OnObjectsChanged();
    return S_OK;
  }
  STDMETHOD(Show)(UINT cmdShow) override {
    if (!m_pOwner->m_hWnd) return E_UNEXPECTED;
    m_pOwner->ShowWindow((int)cmdShow);
    return S_OK;
  }
  STDMETHOD(Move)(LPCRECT rect) override {
    if (!rect || !m_pOwner->m_hWnd) return E_UNEXPECTED;
    m_pOwner->MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, TRUE);
    return S_OK;
  }
  STDMETHOD(IsPageDirty)() override { return m_pOwner->m_bModified ? S_OK : S_FALSE; }
  // The dirty mark is cleared only after OnApply succeeds, so a page that failed validation can be
  // applied again.
  STDMETHOD(Apply)() override {
    CAfxModuleScope scope(m_pOwner->m_pModule ? m_pOwner->m_pModule : AfxGetApp());
    if (!m_pOwner->OnApply()) return E_FAIL;
    m_pOwner->m_bModified = FALSE;
    return S_OK;
  }
  STDMETHOD(Help)(LPCOLESTR) override { return E_NOTIMPL; }
  STDMETHOD(TranslateAccelerator)(tagMSG*) override { return S_FALSE; }

  void Notify(DWORD flags) {
    if (m_site) m_site->OnStatusChange(flags);
  }

 protected:
  // Cuts the links in both directions before destroying the window, so that messages sent during
  // destruction cannot reach this half-destroyed object through SetModifiedFlag.
  ~XPropertyPage() override {
    COlePropertyPage* owner = std::exchange(m_pOwner, nullptr);
    if (!owner) return;
    CAfxModuleScope scope(owner->m_pModule ? owner->m_pModule : AfxGetApp());
    owner->m_pObject = nullptr;
    if (owner->m_hWnd && ::IsWindow(owner->m_hWnd)) owner->DestroyWindow();
    delete owner;
  }

 private:
  COlePropertyPage* m_pOwner;
  ole::ComPtr<IPropertyPageSite> m_site;
};

COlePropertyPage::COlePropertyPage(UINT idTemplate, UINT idCaption) : CDialog(idTemplate), m_nCaptionId(idCaption) {}

COlePropertyPage::~COlePropertyPage() {
  for (IDispatch* d : m_objects) d->Release();
}

// As with a control, the page may already be deleted when this returns a failure.
HRESULT COlePropertyPage::Publish(REFIID riid, void** ppv) {
  m_pObject = new (std::nothrow) XPropertyPage(this);
  if (!m_pObject) {
    delete this;
    return E_OUTOFMEMORY;
  }
  XPropertyPage* object = m_pObject;
  HRESULT hr = object->QueryInterface(riid, ppv);
  object->Release();  // the creator's reference
  return hr;
}

// The pointers are lent without an added reference and stay valid only until the next SetObjects.
// With no objects the result may be null.
IDispatch* const* COlePropertyPage::GetObjectArray(ULONG* count) {
  if (count) *count = (ULONG)m_objects.size();
  return m_objects.data();
}

void COlePropertyPage::SetModifiedFlag(BOOL modified) {
  m_bModified = modified;
  if (modified && m_pObject) m_pObject->Notify(PROPPAGESTATUS_DIRTY);
}

// UpdateData runs the page's data exchange, where the DDP functions queue their writes and
// DDP_PostProcessing carries them out. A page without a window has nothing to read and counts as
// applied.
BOOL COlePropertyPage::OnApply() { return m_hWnd ? UpdateData(TRUE) : TRUE; }

BOOL COlePropertyPage::OnInitDialog() {
  // Filling the controls with the objects' values changes nothing yet.
  m_bFilling = true;
  BOOL result = CDialog::OnInitDialog();
  m_bFilling = false;
  return result;
}

// The lParam test matters because BN_CLICKED is 0: a menu command also has 0 in the high word of
// wParam, but carries no control window in lParam.
LRESULT COlePropertyPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  CAfxModuleScope scope(m_pModule ? m_pModule : AfxGetApp());
  // A control of the page changed by the user makes the page dirty.
  if (message == WM_COMMAND && lParam && (HIWORD(wParam) == EN_CHANGE || HIWORD(wParam) == BN_CLICKED) && m_hWnd &&
      !m_bFilling)
    SetModifiedFlag();
  return CDialog::WindowProc(message, wParam, lParam);
}

// ---- property exchange of property pages --------------------------------------------------------

namespace {

// Unlike types and types not listed count as different, which makes the caller write the value. A
// null string equals an empty one, and two booleans match when both are nonzero, so -1 equals 1.
bool SameValue(const VARIANT& a, const VARIANT& b) {
  if (a.vt != b.vt) return false;
  switch (a.vt) {
    case VT_BSTR: return ole::Utf16ToUtf8(a.bstrVal ? a.bstrVal : u"") == ole::Utf16ToUtf8(b.bstrVal ? b.bstrVal : u"");
    case VT_I4: return a.lVal == b.lVal;
    case VT_R8: return a.dblVal == b.dblVal;
    case VT_BOOL: return (a.boolVal != 0) == (b.boolVal != 0);
    default: return false;
  }
}

// Gives null for a dialog that is not a property page, which turns the DDP functions into no-ops
// there.
COlePropertyPage* PageOf(CDataExchange* pDX) { return pDX ? dynamic_cast<COlePropertyPage*>(pDX->m_pDlgWnd) : nullptr; }

// Loading reads the property from the page's first object; saving writes
// the member to every object, but only when it differs from what was read,
// so that applying a page does not set properties the user left alone.
void ExchangeProperty(CDataExchange* pDX, LPCSTR property, std::function<ole::Variant()> get,
                      std::function<void(const VARIANT&)> set) {
  COlePropertyPage* page = PageOf(pDX);
  if (!page || !property) return;
  ULONG count = 0;
  IDispatch* const* objects = page->GetObjectArray(&count);
  if (!pDX->m_bSaveAndValidate) {
    if (count == 0) return;
    DISPID id = ole::DispIdOf(objects[0], property);
    ole::Variant value;
    // The member keeps its value and nothing is remembered, so a later save will write it to the
    // objects that have the property.
    if (id == DISPID_UNKNOWN || FAILED(ole::GetProperty(objects[0], id, &value))) return;
    set(value);
    // Remembers the member's form, not the raw value: a 16-bit 7 read into an int is kept as
    // VT_I4, the type a save produces. With the raw value, SameValue would see two types and write
    // an untouched property.
    page->RememberProperty(property, get());
    return;
  }
  std::string name = property;
  // The write is queued so that a field failing validation later in the same exchange leaves the
  // objects unchanged. The name was copied because the closure outlives this call.
  page->QueuePropertyWrite([page, name, get] {
    ole::Variant value = get();
    if (const ole::Variant* before = page->RememberedProperty(name); before && SameValue(*before, value)) return;
    ULONG n = 0;
    IDispatch* const* targets = page->GetObjectArray(&n);
    for (ULONG i = 0; i < n; ++i) {
      DISPID id = ole::DispIdOf(targets[i], name);
      if (id != DISPID_UNKNOWN) ole::SetProperty(targets[i], id, value);
    }
    // The written value becomes the new basis for comparison, so applying again without an edit
    // writes nothing.
    page->RememberProperty(name, value);
  });
}

}  // namespace

void DDP_Text(CDataExchange* pDX, int, CString& member, LPCSTR property) {
  ExchangeProperty(
      pDX, property, [&member] { return ole::Variant(std::string((LPCSTR)member)); },
      [&member](const VARIANT& v) {
        member = v.vt == VT_BSTR && v.bstrVal ? ole::Utf16ToUtf8(v.bstrVal).c_str() : "";
      });
}

// A value that cannot be converted to an integer leaves the member as it was.
void DDP_Text(CDataExchange* pDX, int, int& member, LPCSTR property) {
  ExchangeProperty(
      pDX, property, [&member] { return ole::Variant(LONG(member), VT_I4); },
      [&member](const VARIANT& v) {
        ole::Variant n;
        if (SUCCEEDED(VariantChangeType(&n, &v, 0, VT_I4))) member = int(n.lVal);
      });
}

void DDP_Text(CDataExchange* pDX, int, double& member, LPCSTR property) {
  ExchangeProperty(
      pDX, property, [&member] { return ole::Variant(member); },
      [&member](const VARIANT& v) {
        ole::Variant n;
        if (SUCCEEDED(VariantChangeType(&n, &v, 0, VT_R8))) member = n.dblVal;
      });
}

// The member becomes exactly 1 or 0, although a true VARIANT boolean is stored as -1.
void DDP_Check(CDataExchange* pDX, int, int& member, LPCSTR property) {
  ExchangeProperty(
      pDX, property, [&member] { return ole::Variant(member != 0); },
      [&member](const VARIANT& v) {
        ole::Variant b;
        if (SUCCEEDED(VariantChangeType(&b, &v, 0, VT_BOOL))) member = b.boolVal ? 1 : 0;
      });
}

// Belongs after the other exchange and validation calls, since it is what carries the queued
// writes out to the objects.
void DDP_PostProcessing(CDataExchange* pDX) {
  COlePropertyPage* page = PageOf(pDX);
  if (page && pDX->m_bSaveAndValidate) page->RunPropertyWrites();
}

void COlePropertyPage::QueuePropertyWrite(std::function<void()> write) { m_writes.push_back(std::move(write)); }

// The queue is emptied before the first write runs, so a write that leads to further queueing does
// not change the vector being walked.
void COlePropertyPage::RunPropertyWrites() {
  std::vector<std::function<void()>> writes;
  writes.swap(m_writes);
  for (auto& w : writes) w();
}

void COlePropertyPage::RememberProperty(const std::string& name, ole::Variant value) { m_read[name] = std::move(value); }

// Null means the property was never read or written. The pointer refers into the map, so it must
// not be used after the same name is remembered again.
const ole::Variant* COlePropertyPage::RememberedProperty(const std::string& name) const {
  auto it = m_read.find(name);
  return it == m_read.end() ? nullptr : &it->second;
}
