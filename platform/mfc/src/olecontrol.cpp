// Controls written with the framework: the control module's application
// object and the control window behind its component object.
#include "pch.h"

#include <afxctl.h>

// ---- the module ---------------------------------------------------------------------------------

COleControlModule::COleControlModule() {
  // Loading a control library must not take the host's application away.
  AfxSwapApp(m_pHostApp);
}

COleControlModule::~COleControlModule() = default;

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
      : ControlBase(*info.clsid, *info.dispatch, *info.eventIid, info.events, info.miscStatus), m_pOwner(owner) {}

  STDMETHOD(Invoke)(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                    EXCEPINFO* excep, UINT* argErr) override {
    CAfxModuleScope scope(m_pOwner->m_info.module);
    AddRef();  // the call may let the host drop the control
    HRESULT hr;
    try {
      hr = ControlBase::Invoke(id, riid, lcid, flags, params, result, excep, argErr);
    } catch (CException* e) {
      e->Delete();
      hr = E_UNEXPECTED;
    } catch (...) {
      hr = E_UNEXPECTED;
    }
    Release();
    return hr;
  }

  COleControl* owner() const { return m_pOwner; }

 protected:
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
  void OnWindowCreated() override {
    if (!m_pOwner) return;
    CAfxModuleScope scope(m_pOwner->m_info.module);
    // From here on the framework routes the window's messages to the
    // control; what it does not handle reaches this object's procedure.
    m_pOwner->SubclassWindow(window());
    m_pOwner->OnCreated(::GetParent(window()));
  }
  HRESULT OnProperties(HWND parent) override { return m_pOwner ? m_pOwner->OnProperties(parent) : E_NOTIMPL; }

 private:
  COleControl* m_pOwner;
};

// ---- the control --------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(COleControl, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

COleControl::COleControl(const ClassInfo& info) : m_info(info) {}

COleControl::~COleControl() = default;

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
  object->Release();
  return hr;
}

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

COLORREF COleControl::TranslateColor(OLE_COLOR colour) {
  // A system colour index carries the top bit.
  if (colour & 0x80000000u) return ::GetSysColor(int(colour & 0xFF));
  return COLORREF(colour & 0xFFFFFF);
}

void COleControl::OnDraw(CDC*, const CRect&, const CRect&) {}

void COleControl::DoPropExchange(ole::PropExchange&) {}

LRESULT COleControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  CAfxModuleScope scope(m_info.module);
  return CWnd::WindowProc(message, wParam, lParam);
}

void COleControl::OnPaint() {
  CPaintDC dc(this);
  CRect r;
  GetClientRect(&r);
  OnDraw(&dc, r, r);
}
