// Property pages of controls: how a control names its pages, the page's
// interface and the site it talks back to, and the modal frame that shows
// a control's pages (answered by a responder, as every modal window here).
#pragma once

#include <functional>
#include <vector>

#include "com.h"

struct tagMSG;

typedef struct tagCAUUID {
  ULONG cElems;
  GUID* pElems;  // CoTaskMemAlloc'ed; the caller frees it
} CAUUID;

typedef struct tagPROPPAGEINFO {
  ULONG cb;
  LPOLESTR pszTitle;  // CoTaskMemAlloc'ed
  SIZE size;
  LPOLESTR pszDocString;
  LPOLESTR pszHelpFile;
  DWORD dwHelpContext;
} PROPPAGEINFO;

struct ISpecifyPropertyPages : public IUnknown {
  STDMETHOD(GetPages)(CAUUID* pages) = 0;
};

struct IPropertyPageSite : public IUnknown {
  STDMETHOD(OnStatusChange)(DWORD flags) = 0;
  STDMETHOD(GetLocaleID)(LCID* lcid) = 0;
  STDMETHOD(GetPageContainer)(IUnknown** container) = 0;
  STDMETHOD(TranslateAccelerator)(tagMSG* msg) = 0;
};

struct IPropertyPage : public IUnknown {
  STDMETHOD(SetPageSite)(IPropertyPageSite* site) = 0;
  STDMETHOD(Activate)(HWND parent, LPCRECT rect, BOOL modal) = 0;
  STDMETHOD(Deactivate)() = 0;
  STDMETHOD(GetPageInfo)(PROPPAGEINFO* info) = 0;
  STDMETHOD(SetObjects)(ULONG count, IUnknown** objects) = 0;
  STDMETHOD(Show)(UINT cmdShow) = 0;
  STDMETHOD(Move)(LPCRECT rect) = 0;
  STDMETHOD(IsPageDirty)() = 0;  // S_OK dirty, S_FALSE not
  STDMETHOD(Apply)() = 0;
  STDMETHOD(Help)(LPCOLESTR helpDir) = 0;
  STDMETHOD(TranslateAccelerator)(tagMSG* msg) = 0;
};

#define PROPPAGESTATUS_DIRTY 0x01
#define PROPPAGESTATUS_VALIDATE 0x02

extern "C" {
extern const IID IID_ISpecifyPropertyPages;
extern const IID IID_IPropertyPageSite;
extern const IID IID_IPropertyPage;
}

OLE_INTERFACE(ISpecifyPropertyPages, IUnknown, IID_ISpecifyPropertyPages);
OLE_INTERFACE(IPropertyPageSite, IUnknown, IID_IPropertyPageSite);
OLE_INTERFACE(IPropertyPage, IUnknown, IID_IPropertyPage);

// Shows the pages (made by class id) for the objects in a modal frame
// owned by `owner`; the pages the user changed apply on OK. S_OK also when
// cancelled; an error when no page could be made.
HRESULT STDAPICALLTYPE OleCreatePropertyFrame(HWND owner, UINT x, UINT y, LPCOLESTR caption, ULONG objectCount,
                                              IUnknown** objects, ULONG pageCount, const CLSID* pages, LCID lcid,
                                              DWORD reserved, void* reserved2);

namespace ole {

// Answers the property frame in place of a user: it sees the frame window
// and the pages (activated, the first one shown) and returns true for OK,
// false for Cancel. Without a responder the frame is cancelled.
using PropertyFrameResponder = std::function<bool(HWND frame, const std::vector<IPropertyPage*>& pages)>;
PropertyFrameResponder SetPropertyFrameResponder(PropertyFrameResponder responder);

}  // namespace ole
