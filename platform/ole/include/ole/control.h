// Controls and their hosts. A control is an object with a window inside its
// host's window, a dispatch interface of properties and methods, an event
// interface it fires through a connection point, and properties it loads
// from and saves to a property bag. ControlBase implements the control side;
// ControlHost creates a control by class id inside a window and drives it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dispatch.h"
#include "events.h"
#include "persist.h"
#include "typeinfo.h"

#include "embed.h"
#include "proppage.h"

struct IOleControl : public IUnknown {
  STDMETHOD(OnAmbientPropertyChange)(DISPID dispID) = 0;
  // While frozen (count above zero) the control fires no events.
  STDMETHOD(FreezeEvents)(BOOL bFreeze) = 0;
};

extern "C" {
extern const IID IID_IOleControl;
}

OLE_INTERFACE(IOleControl, IUnknown, IID_IOleControl);

namespace ole {

// Loads or saves a control's properties, one call per property, with the
// same code in both directions. Without a bag (a new control) loading
// gives every property its default.
class PropExchange {
 public:
  PropExchange(IPropertyBag* bag, bool loading) : bag_(bag), loading_(loading) {}
  bool isLoading() const { return loading_; }
  bool failed() const { return failed_; }

  void exchange(const char* name, LONG& value, LONG def);
  void exchange(const char* name, short& value, short def);
  void exchange(const char* name, bool& value, bool def);
  void exchange(const char* name, double& value, double def);
  void exchange(const char* name, std::string& value, const std::string& def);
  void exchange(const char* name, OLE_COLOR& value, OLE_COLOR def);

 private:
  void run(const char* name, VARTYPE type, Variant& v, const Variant& def);
  IPropertyBag* bag_;
  bool loading_;
  bool failed_ = false;
};

// The control side. A control class derives from ControlBase, passes its
// class id, its dispatch table (handlers reach it as
// static_cast<MyControl&>(call.self<ControlBase>())), its event interface,
// and overrides the hooks it needs. Its one connection point is its event
// interface, which hosts find through EnumConnectionPoints.
class ControlBase : public Dispatch<ControlBase, IOleObject, IOleInPlaceObject, IOleControl,
                                    IConnectionPointContainer, IPersistPropertyBag, ISpecifyPropertyPages,
                                    IProvideClassInfo> {
 public:
  // With a type library (kept alive by the caller) the control describes
  // itself: its dispatch interface through GetTypeInfo, its class, and so
  // its event interface, through IProvideClassInfo.
  ControlBase(REFCLSID clsid, const DispatchTable& table, REFIID eventIid, const DispatchTable* events,
              DWORD miscStatus, const TypeLibDesc* typeLib = nullptr);

  HWND window() const { return hwnd_; }
  // Fires an event to every connected sink, unless events are frozen.
  HRESULT FireEvent(DISPID id, std::vector<Variant> args = {});
  // An ambient property of the host; empty when the host has none.
  Variant Ambient(DISPID id) const;
  IOleClientSite* site() const { return site_.get(); }

  // IDispatch: the default interface of the control's class.
  STDMETHOD(GetTypeInfoCount)(UINT* n) override;
  STDMETHOD(GetTypeInfo)(UINT index, LCID lcid, ITypeInfo** out) override;
  // IProvideClassInfo
  STDMETHOD(GetClassInfo)(ITypeInfo** out) override;
  // IOleObject
  STDMETHOD(SetClientSite)(IOleClientSite* site) override;
  STDMETHOD(GetClientSite)(IOleClientSite** site) override;
  STDMETHOD(Close)(DWORD saveOption) override;
  STDMETHOD(DoVerb)(LONG verb, tagMSG* msg, IOleClientSite* active, LONG lindex, HWND parent,
                    LPCRECT rect) override;
  STDMETHOD(GetUserClassID)(CLSID* clsid) override;
  STDMETHOD(GetMiscStatus)(DWORD aspect, DWORD* status) override;
  STDMETHOD(SetHostNames)(LPCOLESTR, LPCOLESTR) override { return S_OK; }
  STDMETHOD(SetMoniker)(DWORD, IMoniker*) override { return E_NOTIMPL; }
  STDMETHOD(GetMoniker)(DWORD, DWORD, IMoniker** out) override;
  STDMETHOD(InitFromData)(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  STDMETHOD(GetClipboardData)(DWORD, IDataObject** out) override;
  STDMETHOD(EnumVerbs)(IEnumOLEVERB** out) override;
  STDMETHOD(Update)() override { return S_OK; }
  STDMETHOD(IsUpToDate)() override { return S_OK; }
  STDMETHOD(GetUserType)(DWORD, LPOLESTR* out) override;
  STDMETHOD(SetExtent)(DWORD, SIZEL*) override { return E_NOTIMPL; }
  STDMETHOD(GetExtent)(DWORD, SIZEL*) override { return E_NOTIMPL; }
  STDMETHOD(Advise)(IAdviseSink*, DWORD* out) override;
  STDMETHOD(Unadvise)(DWORD) override { return OLE_E_NOCONNECTION; }
  STDMETHOD(EnumAdvise)(IEnumSTATDATA** out) override;
  STDMETHOD(SetColorScheme)(LOGPALETTE*) override { return E_NOTIMPL; }
  // IOleInPlaceObject
  STDMETHOD(GetWindow)(HWND* hwnd) override;
  STDMETHOD(ContextSensitiveHelp)(BOOL) override { return E_NOTIMPL; }
  STDMETHOD(InPlaceDeactivate)() override;
  STDMETHOD(UIDeactivate)() override { return S_OK; }
  STDMETHOD(SetObjectRects)(LPCRECT pos, LPCRECT clip) override;
  STDMETHOD(ReactivateAndUndo)() override { return E_NOTIMPL; }
  // IOleControl
  STDMETHOD(OnAmbientPropertyChange)(DISPID id) override;
  STDMETHOD(FreezeEvents)(BOOL freeze) override;
  // IConnectionPointContainer
  STDMETHOD(EnumConnectionPoints)(IEnumConnectionPoints** out) override;
  STDMETHOD(FindConnectionPoint)(REFIID riid, IConnectionPoint** out) override;
  // IPersistPropertyBag
  STDMETHOD(GetClassID)(CLSID* clsid) override;
  STDMETHOD(InitNew)() override;
  STDMETHOD(Load)(IPropertyBag* bag, IErrorLog* log) override;
  STDMETHOD(Save)(IPropertyBag* bag, BOOL clearDirty, BOOL saveAll) override;
  // ISpecifyPropertyPages
  STDMETHOD(GetPages)(CAUUID* pages) override;

 protected:
  ~ControlBase() override;
  // Reads or writes every persistent property.
  virtual void DoPropExchange(PropExchange&) {}
  // The window was made (WM_CREATE has run); a good place to build children.
  // False refuses the window: it goes again and the activation fails.
  virtual bool OnWindowCreated() { return true; }
  // Messages of the control's window; default handling unless overridden.
  virtual LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l);
  virtual void OnAmbientChanged(DISPID) {}
  // The class ids of the control's property pages, in order.
  virtual std::vector<CLSID> PropertyPages() const { return {}; }
  // The Properties verb: the property pages in a property frame;
  // E_NOTIMPL without pages.
  virtual HRESULT OnProperties(HWND parent);
  // The Edit verb (the primary verb): in-place activation unless overridden.
  virtual HRESULT OnEdit(HWND parent, LPCRECT rect);
  // Makes the window when it is missing (in `parent` at `rect`) and shows it.
  HRESULT ActivateInPlace(HWND parent, LPCRECT rect);
  void SetModified() { dirty_ = true; }

 private:
  static LRESULT CALLBACK StaticWindowProc(HWND, UINT, WPARAM, LPARAM);
  HRESULT createWindow(HWND parent, const RECT& rect);
  void destroyWindow();

  CLSID clsid_;
  DWORD misc_;
  const TypeLibDesc* typeLib_;
  EventSource events_;
  ComPtr<IOleClientSite> site_;
  HWND hwnd_ = nullptr;
  int frozen_ = 0;
  bool dirty_ = false;
};

// The host side: one control in a window of the host.
class ControlHost {
 public:
  using EventHandler = std::function<void(DISPID, std::vector<Variant>&)>;
  ControlHost();
  ~ControlHost();
  ControlHost(const ControlHost&) = delete;
  ControlHost& operator=(const ControlHost&) = delete;

  // Ambient properties the host answers; a change reaches a running control.
  void setAmbient(DISPID id, Variant value);
  // Receives the control's events (dispatch id, arguments in order).
  void onEvent(EventHandler handler);

  // Creates the control of `clsid` (through CoCreateInstance), loads its
  // properties from `bag` or starts it fresh, connects the event sink and
  // makes its window a child of `parent` at `rect`.
  HRESULT create(REFCLSID clsid, HWND parent, const RECT& rect, IPropertyBag* bag = nullptr);
  // Closes the control and lets it go.
  void destroy();

  HWND window() const { return hwnd_; }
  IDispatch* dispatch() const { return disp_.get(); }
  IUnknown* object() const { return obj_.get(); }

  HRESULT call(DISPID id, std::vector<Variant> args = {}, VARIANT* result = nullptr, EXCEPINFO* ex = nullptr);
  HRESULT call(std::string_view name, std::vector<Variant> args = {}, VARIANT* result = nullptr);
  HRESULT get(DISPID id, VARIANT* result);
  HRESULT put(DISPID id, Variant value);
  HRESULT move(const RECT& rect);
  HRESULT save(IPropertyBag* bag);
  HRESULT verb(LONG verb);

 private:
  class Site;
  Site* site_ = nullptr;
  EventHandler handler_;
  ComPtr<IUnknown> obj_;
  ComPtr<IOleObject> ole_;
  ComPtr<IDispatch> disp_;
  ComPtr<IDispatch> sink_;
  IID eventIid_{};
  DWORD cookie_ = 0;
  HWND hwnd_ = nullptr;
  HWND parent_ = nullptr;
  RECT rect_{};
};

}  // namespace ole
