// Controls written with the framework: the module that holds them (an
// application object that stays out of the host's way) and the control
// class, a framework window behind a component object that hosts create
// by class id, call through its dispatch table and hear through events.
#pragma once

#include <afxwin.h>
#include <ole/control.h>
#include <ole/register.h>

#include <functional>
#include <map>
#include <new>
#include <string>
#include <vector>

// Makes `app` the framework's application and gives back the one before
// (null: none). Code of a module runs with the module's application.
AFX_EXT_API CWinApp* AfxSwapApp(CWinApp* app);

// Runs a call of the host with the module's application as the framework's
// application, and puts the host's back afterwards.
class AFX_EXT_CLASS CAfxModuleScope {
 public:
  explicit CAfxModuleScope(CWinApp* module) : m_pOld(AfxSwapApp(module)) {}
  ~CAfxModuleScope() { AfxSwapApp(m_pOld); }
  CAfxModuleScope(const CAfxModuleScope&) = delete;
  CAfxModuleScope& operator=(const CAfxModuleScope&) = delete;

 private:
  CWinApp* m_pOld;
};

namespace afxctl_detail {
// Remembers the host's application before the module's is constructed.
struct HostAppSaver {
  HostAppSaver() : m_pHostApp(AfxGetApp()) {}
  CWinApp* m_pHostApp;
};
}  // namespace afxctl_detail

// The application object of a control library. Constructing it leaves the
// host's application in place; InitInstance runs once, on the first request
// for a class object (EnsureInitialised).
class AFX_EXT_CLASS COleControlModule : private afxctl_detail::HostAppSaver, public CWinApp {
 public:
  COleControlModule();
  ~COleControlModule() override;
  BOOL InitInstance() override { return TRUE; }
  BOOL EnsureInitialised();

 private:
  int m_nInit = 0;  // 0 not yet, 1 succeeded, -1 failed
};

// A control. A derived class describes itself once (class id, dispatch
// table, event interface, miscellaneous status, module) and is made by
// COleControl::Create<T>; the component object owns the control and deletes
// it with its last reference. The window is a framework window: message
// maps, children and painting work as for any CWnd.
class AFX_EXT_CLASS COleControl : public CWnd {
 public:
  struct ClassInfo {
    const CLSID* clsid;
    const ole::DispatchTable* dispatch;
    const IID* eventIid;
    const ole::DispatchTable* events;
    DWORD miscStatus;
    COleControlModule* module;
    // The class ids of the control's property pages.
    const CLSID* const* pages = nullptr;
    size_t pageCount = 0;
    // The control's type library (its dispatch and event interfaces and its
    // class); null: the control gives no type information.
    const ole::TypeLibDesc* typeLib = nullptr;
  };

  explicit COleControl(const ClassInfo& info);
  ~COleControl() override;

  // Makes a control of class T (derived from COleControl) and hands out the
  // interface asked for; for a library's class factory.
  template <class T>
  static HRESULT CreateInstance(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    T* control = new (std::nothrow) T;
    if (!control) return E_OUTOFMEMORY;
    return control->Publish(riid, ppv);
  }
  // The control a dispatch handler runs for.
  static COleControl* FromCall(ole::DispCall& call);

  IUnknown* GetControllingUnknown();
  COleControlModule* GetModule() const { return m_info.module; }
  const CLSID& GetClassID() const { return *m_info.clsid; }
  // Fires an event of the event interface (no event while frozen).
  HRESULT FireEvent(DISPID id, std::vector<ole::Variant> args = {});
  // The properties changed: the host is asked to save them.
  void SetModifiedFlag();
  // Ambient colours of the host (window defaults when it has none).
  OLE_COLOR AmbientBackColor();
  OLE_COLOR AmbientForeColor();
  static COLORREF TranslateColor(OLE_COLOR colour);

  // Paints the control into the rectangle.
  virtual void OnDraw(CDC* pDC, const CRect& rcBounds, const CRect& rcInvalid);
  // Reads or writes the persistent properties.
  virtual void DoPropExchange(ole::PropExchange& px);
  virtual void OnResetState() {}
  // The window of the control was made; pParent is the host's window.
  // -1 refuses it (as WM_CREATE's answer): the host gets no window.
  virtual int OnCreated(HWND hParent) {
    (void)hParent;
    return 0;
  }
  // Disable and enable the control while it shows something modal.
  virtual void BeginModalState() { EnableWindow(FALSE); }
  virtual void EndModalState() { EnableWindow(TRUE); }
  // The Properties verb: the class's property pages in a property frame;
  // E_NOTIMPL when it has none.
  virtual HRESULT OnProperties(HWND hParent);
  // The Edit verb (the host's primary verb): activates the control in
  // place, its window made in hParent at lpRect when it has none yet.
  virtual BOOL OnEdit(LPMSG lpMsg, HWND hParent, LPCRECT lpRect);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  class XControl;
  friend class XControl;
  HRESULT Publish(REFIID riid, void** ppv);
  ClassInfo m_info;
  XControl* m_pObject = nullptr;  // owns this control
};

// A property page of controls: a dialog from its template (a child
// template) that a property frame places in its window, editing the
// controls it is given. Its component object owns it; a library's class
// factory makes it with CreateInstance<T>.
class AFX_EXT_CLASS COlePropertyPage : public CDialog {
 public:
  // The page's dialog template and the string-table id of its caption.
  COlePropertyPage(UINT idTemplate, UINT idCaption);
  ~COlePropertyPage() override;

  template <class T>
  static HRESULT CreateInstance(REFIID riid, void** ppv, COleControlModule* module = nullptr) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    T* page = new (std::nothrow) T;
    if (!page) return E_OUTOFMEMORY;
    page->m_pModule = module;
    return page->Publish(riid, ppv);
  }

  // The dispatch interfaces of the objects the page edits.
  IDispatch* const* GetObjectArray(ULONG* count);
  // Marks the page changed (the frame applies changed pages on OK).
  void SetModifiedFlag(BOOL modified = TRUE);
  BOOL IsModified() const { return m_bModified; }
  UINT GetCaptionId() const { return m_nCaptionId; }
  // The page's title as the frame shows it, in place of the caption string
  // (a page whose caption string holds a key gives its translation here).
  void SetPageName(LPCSTR name) { m_strPageName = name ? name : ""; }
  COleControlModule* GetModule() const { return m_pModule; }

  // For the property exchange (DDP_): writes waiting for DDP_PostProcessing
  // and the values the page read from its objects.
  void QueuePropertyWrite(std::function<void()> write);
  void RunPropertyWrites();
  void RememberProperty(const std::string& name, ole::Variant value);
  const ole::Variant* RememberedProperty(const std::string& name) const;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnInitDialog() override;

 protected:
  // The objects were given (or taken away).
  virtual void OnObjectsChanged() {}
  // The frame's OK: takes the page's data (UpdateData); FALSE keeps it dirty.
  virtual BOOL OnApply();

 private:
  class XPropertyPage;
  friend class XPropertyPage;
  HRESULT Publish(REFIID riid, void** ppv);
  UINT m_nCaptionId;
  CString m_strPageName;
  BOOL m_bModified = FALSE;
  std::vector<IDispatch*> m_objects;  // one reference each
  COleControlModule* m_pModule = nullptr;
  XPropertyPage* m_pObject = nullptr;
  std::vector<std::function<void()>> m_writes;
  bool m_bFilling = false;
  std::map<std::string, ole::Variant> m_read;
};

// Property exchange of a property page with the properties of the objects
// it edits, by property name. Loading the page reads the property of its
// first object into the member (before the DDX_ call that shows it);
// saving writes the member to every object at DDP_PostProcessing, and only
// when it differs from the value read.
AFX_EXT_API void DDP_Text(CDataExchange* pDX, int nIDC, CString& member, LPCSTR property);
AFX_EXT_API void DDP_Text(CDataExchange* pDX, int nIDC, int& member, LPCSTR property);
AFX_EXT_API void DDP_Text(CDataExchange* pDX, int nIDC, double& member, LPCSTR property);
AFX_EXT_API void DDP_Check(CDataExchange* pDX, int nIDC, int& member, LPCSTR property);
AFX_EXT_API void DDP_PostProcessing(CDataExchange* pDX);
