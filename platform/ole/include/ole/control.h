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

struct tagMSG;
struct IOleContainer;
struct IMoniker;
struct IOleObject;

// Verbs.
#define OLEIVERB_PRIMARY (0L)
#define OLEIVERB_SHOW (-1L)
#define OLEIVERB_OPEN (-2L)
#define OLEIVERB_HIDE (-3L)
#define OLEIVERB_UIACTIVATE (-4L)
#define OLEIVERB_INPLACEACTIVATE (-5L)
#define OLEIVERB_DISCARDUNDOSTATE (-6L)
#define OLEIVERB_PROPERTIES (-7L)

// Miscellaneous status bits of a control.
#define OLEMISC_RECOMPOSEONRESIZE 0x1
#define OLEMISC_ONLYICONIC 0x2
#define OLEMISC_INSERTNOTREPLACE 0x4
#define OLEMISC_STATIC 0x8
#define OLEMISC_CANTLINKINSIDE 0x10
#define OLEMISC_CANLINKBYOLE1 0x20
#define OLEMISC_ISLINKOBJECT 0x40
#define OLEMISC_INSIDEOUT 0x80
#define OLEMISC_ACTIVATEWHENVISIBLE 0x100
#define OLEMISC_RENDERINGISDEVICEINDEPENDENT 0x200
#define OLEMISC_INVISIBLEATRUNTIME 0x400
#define OLEMISC_ALWAYSRUN 0x800
#define OLEMISC_ACTSLIKEBUTTON 0x1000
#define OLEMISC_ACTSLIKELABEL 0x2000
#define OLEMISC_NOUIACTIVATE 0x4000
#define OLEMISC_ALIGNABLE 0x8000
#define OLEMISC_SIMPLEFRAME 0x10000
#define OLEMISC_SETCLIENTSITEFIRST 0x20000
#define OLEMISC_IMEMODE 0x40000
#define OLEMISC_IGNOREACTIVATEWHENVISIBLE 0x80000
#define OLEMISC_WANTSTOMENUMERGE 0x100000
#define OLEMISC_SUPPORTSMULTILEVELUNDO 0x200000

#define DVASPECT_CONTENT 1
#define OLECLOSE_SAVEIFDIRTY 0
#define OLECLOSE_NOSAVE 1
#define OLECLOSE_PROMPTSAVE 2

#define OLE_E_OLEVERB OLE_HR(0x80040000L)
#define OLE_E_NOCONNECTION OLE_HR(0x80040004L)
#define OLE_E_BLANK OLE_HR(0x80040007L)
#define OLE_E_NOT_INPLACEACTIVE OLE_HR(0x80040010L)
#define OLEOBJ_E_NOVERBS OLE_HR(0x80040180L)
#define OLEOBJ_S_INVALIDVERB OLE_HR(0x00040180L)

struct IOleClientSite : public IUnknown {
  STDMETHOD(SaveObject)() = 0;
  STDMETHOD(GetMoniker)(DWORD dwAssign, DWORD dwWhichMoniker, IMoniker** ppmk) = 0;
  STDMETHOD(GetContainer)(IOleContainer** ppContainer) = 0;
  STDMETHOD(ShowObject)() = 0;
  STDMETHOD(OnShowWindow)(BOOL fShow) = 0;
  STDMETHOD(RequestNewObjectLayout)() = 0;
};

struct IOleObject : public IUnknown {
  STDMETHOD(SetClientSite)(IOleClientSite* pClientSite) = 0;
  STDMETHOD(GetClientSite)(IOleClientSite** ppClientSite) = 0;
  STDMETHOD(Close)(DWORD dwSaveOption) = 0;
  // Activating verbs create the control's window as a child of hwndParent
  // at lprcPosRect.
  STDMETHOD(DoVerb)(LONG iVerb, tagMSG* lpmsg, IOleClientSite* pActiveSite, LONG lindex, HWND hwndParent,
                    LPCRECT lprcPosRect) = 0;
  STDMETHOD(GetUserClassID)(CLSID* pClsid) = 0;
  STDMETHOD(GetMiscStatus)(DWORD dwAspect, DWORD* pdwStatus) = 0;
};

struct IOleWindow : public IUnknown {
  STDMETHOD(GetWindow)(HWND* phwnd) = 0;
  STDMETHOD(ContextSensitiveHelp)(BOOL fEnterMode) = 0;
};

struct IOleInPlaceObject : public IOleWindow {
  STDMETHOD(InPlaceDeactivate)() = 0;
  STDMETHOD(UIDeactivate)() = 0;
  STDMETHOD(SetObjectRects)(LPCRECT lprcPosRect, LPCRECT lprcClipRect) = 0;
  STDMETHOD(ReactivateAndUndo)() = 0;
};

struct IOleControl : public IUnknown {
  STDMETHOD(OnAmbientPropertyChange)(DISPID dispID) = 0;
  // While frozen (count above zero) the control fires no events.
  STDMETHOD(FreezeEvents)(BOOL bFreeze) = 0;
};

extern "C" {
extern const IID IID_IOleClientSite;
extern const IID IID_IOleObject;
extern const IID IID_IOleWindow;
extern const IID IID_IOleInPlaceObject;
extern const IID IID_IOleControl;
}

OLE_INTERFACE(IOleClientSite, IUnknown, IID_IOleClientSite);
OLE_INTERFACE(IOleObject, IUnknown, IID_IOleObject);
OLE_INTERFACE(IOleWindow, IUnknown, IID_IOleWindow);
OLE_INTERFACE(IOleInPlaceObject, IOleWindow, IID_IOleInPlaceObject);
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
                                    IConnectionPointContainer, IPersistPropertyBag> {
 public:
  ControlBase(REFCLSID clsid, const DispatchTable& table, REFIID eventIid, const DispatchTable* events,
              DWORD miscStatus);

  HWND window() const { return hwnd_; }
  // Fires an event to every connected sink, unless events are frozen.
  HRESULT FireEvent(DISPID id, std::vector<Variant> args = {});
  // An ambient property of the host; empty when the host has none.
  Variant Ambient(DISPID id) const;
  IOleClientSite* site() const { return site_.get(); }

  // IOleObject
  STDMETHOD(SetClientSite)(IOleClientSite* site) override;
  STDMETHOD(GetClientSite)(IOleClientSite** site) override;
  STDMETHOD(Close)(DWORD saveOption) override;
  STDMETHOD(DoVerb)(LONG verb, tagMSG* msg, IOleClientSite* active, LONG lindex, HWND parent,
                    LPCRECT rect) override;
  STDMETHOD(GetUserClassID)(CLSID* clsid) override;
  STDMETHOD(GetMiscStatus)(DWORD aspect, DWORD* status) override;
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

 protected:
  ~ControlBase() override;
  // Reads or writes every persistent property.
  virtual void DoPropExchange(PropExchange&) {}
  // The window was made (WM_CREATE has run); a good place to build children.
  virtual void OnWindowCreated() {}
  // Messages of the control's window; default handling unless overridden.
  virtual LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l);
  virtual void OnAmbientChanged(DISPID) {}
  // The Properties verb; E_NOTIMPL without property pages.
  virtual HRESULT OnProperties(HWND parent);
  void SetModified() { dirty_ = true; }

 private:
  static LRESULT CALLBACK StaticWindowProc(HWND, UINT, WPARAM, LPARAM);
  HRESULT createWindow(HWND parent, const RECT& rect);
  void destroyWindow();

  CLSID clsid_;
  DWORD misc_;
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
