// Embedding: the object and client-site interfaces, data transfer, drawing,
// storage persistence, in-place activation, drop targets, and the helpers
// that load, save and draw embedded objects.
#pragma once

#include <gdi/gditypes.h>
#include <win32/clipboard.h>

#include <string>

#include "com.h"
#include "persist.h"
#include "storage.h"

struct tagMSG;
struct IMoniker;
struct IOleContainer;
struct IOleObject;
struct IDataObject;
struct IAdviseSink;
struct IEnumOLEVERB;
struct IEnumSTATDATA;
struct IEnumFORMATETC;
struct IBindCtx;

// Verbs.
#define OLEIVERB_PRIMARY (0L)
#define OLEIVERB_SHOW (-1L)
#define OLEIVERB_OPEN (-2L)
#define OLEIVERB_HIDE (-3L)
#define OLEIVERB_UIACTIVATE (-4L)
#define OLEIVERB_INPLACEACTIVATE (-5L)
#define OLEIVERB_DISCARDUNDOSTATE (-6L)
#define OLEIVERB_PROPERTIES (-7L)

// Miscellaneous status bits.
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
#define DVASPECT_THUMBNAIL 2
#define DVASPECT_ICON 4
#define DVASPECT_DOCPRINT 8

#define OLECLOSE_SAVEIFDIRTY 0
#define OLECLOSE_NOSAVE 1
#define OLECLOSE_PROMPTSAVE 2

#define TYMED_NULL 0
#define TYMED_HGLOBAL 1
#define TYMED_FILE 2
#define TYMED_ISTREAM 4
#define TYMED_ISTORAGE 8
#define TYMED_GDI 16
#define TYMED_MFPICT 32
#define TYMED_ENHMF 64

#define OLE_E_OLEVERB OLE_HR(0x80040000L)
#define OLE_E_ADVF OLE_HR(0x80040001L)
#define OLE_E_ADVISENOTSUPPORTED OLE_HR(0x80040003L)
#define OLE_E_NOCONNECTION OLE_HR(0x80040004L)
#define OLE_E_NOTRUNNING OLE_HR(0x80040005L)
#define OLE_E_BLANK OLE_HR(0x80040007L)
#define OLE_E_NOT_INPLACEACTIVE OLE_HR(0x80040010L)
#define OLE_E_CANT_BINDTOSOURCE OLE_HR(0x8004000AL)
#define OLEOBJ_E_NOVERBS OLE_HR(0x80040180L)
#define OLEOBJ_S_INVALIDVERB OLE_HR(0x00040180L)
#define DV_E_FORMATETC OLE_HR(0x80040064L)
#define DV_E_TYMED OLE_HR(0x80040069L)
#define DV_E_DVASPECT OLE_HR(0x8004006BL)
#define DRAGDROP_E_NOTREGISTERED OLE_HR(0x80040100L)
#define DRAGDROP_E_ALREADYREGISTERED OLE_HR(0x80040101L)
#define DRAGDROP_E_INVALIDHWND OLE_HR(0x80040102L)
#define INPLACE_E_NOTOOLSPACE OLE_HR(0x800401A1L)
// A local server that died, did not start or did not answer in time.
#define CO_E_SERVER_EXEC_FAILURE OLE_HR(0x80080005L)
#define RPC_E_DISCONNECTED OLE_HR(0x80010108L)
#define RPC_E_SERVER_DIED OLE_HR(0x80010007L)
#define RPC_E_TIMEOUT OLE_HR(0x8001011FL)

#define DROPEFFECT_NONE 0
#define DROPEFFECT_COPY 1
#define DROPEFFECT_MOVE 2
#define DROPEFFECT_LINK 4

typedef WORD CLIPFORMAT;
typedef void* HOLEMENU;

typedef struct tagDVTARGETDEVICE {
  DWORD tdSize;
  WORD tdDriverNameOffset, tdDeviceNameOffset, tdPortNameOffset, tdExtDevmodeOffset;
  BYTE tdData[1];
} DVTARGETDEVICE;

typedef struct tagFORMATETC {
  CLIPFORMAT cfFormat;
  DVTARGETDEVICE* ptd;
  DWORD dwAspect;
  LONG lindex;
  DWORD tymed;
} FORMATETC, *LPFORMATETC;

typedef struct tagSTGMEDIUM {
  DWORD tymed;
  union {
    HBITMAP hBitmap;
    HENHMETAFILE hEnhMetaFile;
    HGLOBAL hGlobal;
    LPOLESTR lpszFileName;
    IStream* pstm;
    IStorage* pstg;
  };
  IUnknown* pUnkForRelease;
} STGMEDIUM, *LPSTGMEDIUM;

typedef struct tagOLEVERB {
  LONG lVerb;
  LPOLESTR lpszVerbName;
  DWORD fuFlags;
  DWORD grfAttribs;
} OLEVERB;

typedef struct tagOLEMENUGROUPWIDTHS {
  LONG width[6];  // file, edit, container, object, window, help
} OLEMENUGROUPWIDTHS, *LPOLEMENUGROUPWIDTHS;

typedef RECT BORDERWIDTHS;
typedef const RECT* LPCBORDERWIDTHS;

typedef struct tagOIFI {
  UINT cb;
  BOOL fMDIApp;
  HWND hwndFrame;
  HACCEL haccel;
  UINT cAccelEntries;
} OLEINPLACEFRAMEINFO, *LPOLEINPLACEFRAMEINFO;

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
  STDMETHOD(SetHostNames)(LPCOLESTR szContainerApp, LPCOLESTR szContainerObj) = 0;
  STDMETHOD(Close)(DWORD dwSaveOption) = 0;
  STDMETHOD(SetMoniker)(DWORD dwWhichMoniker, IMoniker* pmk) = 0;
  STDMETHOD(GetMoniker)(DWORD dwAssign, DWORD dwWhichMoniker, IMoniker** ppmk) = 0;
  STDMETHOD(InitFromData)(IDataObject* pDataObject, BOOL fCreation, DWORD dwReserved) = 0;
  STDMETHOD(GetClipboardData)(DWORD dwReserved, IDataObject** ppDataObject) = 0;
  // Activating verbs show the object; in-place verbs put its window into
  // hwndParent at lprcPosRect.
  STDMETHOD(DoVerb)(LONG iVerb, tagMSG* lpmsg, IOleClientSite* pActiveSite, LONG lindex, HWND hwndParent,
                    LPCRECT lprcPosRect) = 0;
  STDMETHOD(EnumVerbs)(IEnumOLEVERB** ppEnumOleVerb) = 0;
  STDMETHOD(Update)() = 0;
  STDMETHOD(IsUpToDate)() = 0;
  STDMETHOD(GetUserClassID)(CLSID* pClsid) = 0;
  STDMETHOD(GetUserType)(DWORD dwFormOfType, LPOLESTR* pszUserType) = 0;
  STDMETHOD(SetExtent)(DWORD dwDrawAspect, SIZEL* psizel) = 0;
  // The object's size in HIMETRIC (0.01 mm).
  STDMETHOD(GetExtent)(DWORD dwDrawAspect, SIZEL* psizel) = 0;
  STDMETHOD(Advise)(IAdviseSink* pAdvSink, DWORD* pdwConnection) = 0;
  STDMETHOD(Unadvise)(DWORD dwConnection) = 0;
  STDMETHOD(EnumAdvise)(IEnumSTATDATA** ppenumAdvise) = 0;
  STDMETHOD(GetMiscStatus)(DWORD dwAspect, DWORD* pdwStatus) = 0;
  STDMETHOD(SetColorScheme)(LOGPALETTE* pLogpal) = 0;
};

struct IAdviseSink : public IUnknown {
  STDMETHOD_(void, OnDataChange)(FORMATETC* pFormatetc, STGMEDIUM* pStgmed) = 0;
  STDMETHOD_(void, OnViewChange)(DWORD dwAspect, LONG lindex) = 0;
  STDMETHOD_(void, OnRename)(IMoniker* pmk) = 0;
  STDMETHOD_(void, OnSave)() = 0;
  STDMETHOD_(void, OnClose)() = 0;
};

struct IDataObject : public IUnknown {
  // The caller owns the medium and frees it with ReleaseStgMedium.
  STDMETHOD(GetData)(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) = 0;
  STDMETHOD(GetDataHere)(FORMATETC* pformatetc, STGMEDIUM* pmedium) = 0;
  STDMETHOD(QueryGetData)(FORMATETC* pformatetc) = 0;
  STDMETHOD(GetCanonicalFormatEtc)(FORMATETC* pformatectIn, FORMATETC* pformatetcOut) = 0;
  STDMETHOD(SetData)(FORMATETC* pformatetc, STGMEDIUM* pmedium, BOOL fRelease) = 0;
  STDMETHOD(EnumFormatEtc)(DWORD dwDirection, IEnumFORMATETC** ppenumFormatEtc) = 0;
  STDMETHOD(DAdvise)(FORMATETC* pformatetc, DWORD advf, IAdviseSink* pAdvSink, DWORD* pdwConnection) = 0;
  STDMETHOD(DUnadvise)(DWORD dwConnection) = 0;
  STDMETHOD(EnumDAdvise)(IEnumSTATDATA** ppenumAdvise) = 0;
};

typedef BOOL(STDAPICALLTYPE* OLE_CONTINUE_PROC)(ULONG_PTR dwContinue);

struct IViewObject : public IUnknown {
  STDMETHOD(Draw)(DWORD dwDrawAspect, LONG lindex, void* pvAspect, DVTARGETDEVICE* ptd, HDC hdcTargetDev,
                  HDC hdcDraw, const RECTL* lprcBounds, const RECTL* lprcWBounds, OLE_CONTINUE_PROC pfnContinue,
                  ULONG_PTR dwContinue) = 0;
  STDMETHOD(GetColorSet)(DWORD dwDrawAspect, LONG lindex, void* pvAspect, DVTARGETDEVICE* ptd,
                         HDC hicTargetDev, LOGPALETTE** ppColorSet) = 0;
  STDMETHOD(Freeze)(DWORD dwDrawAspect, LONG lindex, void* pvAspect, DWORD* pdwFreeze) = 0;
  STDMETHOD(Unfreeze)(DWORD dwFreeze) = 0;
  STDMETHOD(SetAdvise)(DWORD aspects, DWORD advf, IAdviseSink* pAdvSink) = 0;
  STDMETHOD(GetAdvise)(DWORD* pAspects, DWORD* pAdvf, IAdviseSink** ppAdvSink) = 0;
};

struct IViewObject2 : public IViewObject {
  STDMETHOD(GetExtent)(DWORD dwDrawAspect, LONG lindex, DVTARGETDEVICE* ptd, SIZEL* lpsizel) = 0;
};

// In-place activation.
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

struct IOleInPlaceUIWindow;

struct IOleInPlaceActiveObject : public IOleWindow {
  STDMETHOD(TranslateAccelerator)(tagMSG* lpmsg) = 0;
  STDMETHOD(OnFrameWindowActivate)(BOOL fActivate) = 0;
  STDMETHOD(OnDocWindowActivate)(BOOL fActivate) = 0;
  STDMETHOD(ResizeBorder)(LPCRECT prcBorder, IOleInPlaceUIWindow* pUIWindow, BOOL fFrameWindow) = 0;
  STDMETHOD(EnableModeless)(BOOL fEnable) = 0;
};

struct IOleInPlaceUIWindow : public IOleWindow {
  STDMETHOD(GetBorder)(LPRECT lprectBorder) = 0;
  STDMETHOD(RequestBorderSpace)(LPCBORDERWIDTHS pborderwidths) = 0;
  STDMETHOD(SetBorderSpace)(LPCBORDERWIDTHS pborderwidths) = 0;
  STDMETHOD(SetActiveObject)(IOleInPlaceActiveObject* pActiveObject, LPCOLESTR pszObjName) = 0;
};

struct IOleInPlaceFrame : public IOleInPlaceUIWindow {
  // Puts the container's groups (file, container, window) into hmenuShared.
  STDMETHOD(InsertMenus)(HMENU hmenuShared, LPOLEMENUGROUPWIDTHS lpMenuWidths) = 0;
  STDMETHOD(SetMenu)(HMENU hmenuShared, HOLEMENU holemenu, HWND hwndActiveObject) = 0;
  STDMETHOD(RemoveMenus)(HMENU hmenuShared) = 0;
  STDMETHOD(SetStatusText)(LPCOLESTR pszStatusText) = 0;
  STDMETHOD(EnableModeless)(BOOL fEnable) = 0;
  STDMETHOD(TranslateAccelerator)(tagMSG* lpmsg, WORD wID) = 0;
};

struct IOleInPlaceSite : public IOleWindow {
  STDMETHOD(CanInPlaceActivate)() = 0;
  STDMETHOD(OnInPlaceActivate)() = 0;
  STDMETHOD(OnUIActivate)() = 0;
  STDMETHOD(GetWindowContext)(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc, LPRECT lprcPosRect,
                              LPRECT lprcClipRect, LPOLEINPLACEFRAMEINFO lpFrameInfo) = 0;
  STDMETHOD(Scroll)(SIZE scrollExtant) = 0;
  STDMETHOD(OnUIDeactivate)(BOOL fUndoable) = 0;
  STDMETHOD(OnInPlaceDeactivate)() = 0;
  STDMETHOD(DiscardUndoState)() = 0;
  STDMETHOD(DeactivateAndUndo)() = 0;
  STDMETHOD(OnPosRectChange)(LPCRECT lprcPosRect) = 0;
};

// Drop targets.
struct IDropTarget : public IUnknown {
  STDMETHOD(DragEnter)(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) = 0;
  STDMETHOD(DragOver)(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) = 0;
  STDMETHOD(DragLeave)() = 0;
  STDMETHOD(Drop)(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) = 0;
};

extern "C" {
extern const IID IID_IOleClientSite;
extern const IID IID_IOleObject;
extern const IID IID_IOleWindow;
extern const IID IID_IOleInPlaceObject;
extern const IID IID_IOleInPlaceActiveObject;
extern const IID IID_IOleInPlaceUIWindow;
extern const IID IID_IOleInPlaceFrame;
extern const IID IID_IOleInPlaceSite;
extern const IID IID_IAdviseSink;
extern const IID IID_IDataObject;
extern const IID IID_IViewObject;
extern const IID IID_IViewObject2;
extern const IID IID_IPersistStorage;
extern const IID IID_IDropTarget;
}

OLE_INTERFACE(IOleClientSite, IUnknown, IID_IOleClientSite);
OLE_INTERFACE(IOleObject, IUnknown, IID_IOleObject);
OLE_INTERFACE(IOleWindow, IUnknown, IID_IOleWindow);
OLE_INTERFACE(IOleInPlaceObject, IOleWindow, IID_IOleInPlaceObject);
OLE_INTERFACE(IOleInPlaceActiveObject, IOleWindow, IID_IOleInPlaceActiveObject);
OLE_INTERFACE(IOleInPlaceUIWindow, IOleWindow, IID_IOleInPlaceUIWindow);
OLE_INTERFACE(IOleInPlaceFrame, IOleInPlaceUIWindow, IID_IOleInPlaceFrame);
OLE_INTERFACE(IOleInPlaceSite, IOleWindow, IID_IOleInPlaceSite);
OLE_INTERFACE(IAdviseSink, IUnknown, IID_IAdviseSink);
OLE_INTERFACE(IDataObject, IUnknown, IID_IDataObject);
OLE_INTERFACE(IViewObject, IUnknown, IID_IViewObject);
OLE_INTERFACE(IViewObject2, IViewObject, IID_IViewObject2);
OLE_INTERFACE(IDropTarget, IUnknown, IID_IDropTarget);

// Storage persistence.
struct IPersistStorage : public IPersist {
  STDMETHOD(IsDirty)() = 0;
  STDMETHOD(InitNew)(IStorage* pStg) = 0;
  STDMETHOD(Load)(IStorage* pStg) = 0;
  STDMETHOD(Save)(IStorage* pStgSave, BOOL fSameAsLoad) = 0;
  STDMETHOD(SaveCompleted)(IStorage* pStgNew) = 0;
  STDMETHOD(HandsOffStorage)() = 0;
};
OLE_INTERFACE(IPersistStorage, IPersist, IID_IPersistStorage);

extern "C" {
// Makes the object of the storage's class, loads it from the storage, gives
// it the client site and answers riid.
HRESULT STDAPICALLTYPE OleLoad(IStorage* pStg, REFIID riid, IOleClientSite* pClientSite, LPVOID* ppvObj);
// Writes the object's class into the storage and saves the object there.
HRESULT STDAPICALLTYPE OleSave(IPersistStorage* pPS, IStorage* pStg, BOOL fSameAsLoad);
// Draws the content of an object into the rectangle: through its view object,
// or else through the enhanced metafile of its data object.
HRESULT STDAPICALLTYPE OleDraw(IUnknown* pUnk, DWORD dwAspect, HDC hdcDraw, LPCRECT lprcBounds);
void STDAPICALLTYPE ReleaseStgMedium(LPSTGMEDIUM pmedium);
HRESULT STDAPICALLTYPE OleRun(IUnknown* pUnknown);
BOOL STDAPICALLTYPE OleIsRunning(IOleObject* pObject);

// Drop targets by window; DRAGDROP_E_ALREADYREGISTERED for a second one.
HRESULT STDAPICALLTYPE RegisterDragDrop(HWND hwnd, IDropTarget* pDropTarget);
HRESULT STDAPICALLTYPE RevokeDragDrop(HWND hwnd);

// Menu descriptors of in-place activation: which groups of a shared menu
// belong to the object; the frame sends the object's commands to its window.
HOLEMENU STDAPICALLTYPE OleCreateMenuDescriptor(HMENU hmenuCombined, LPOLEMENUGROUPWIDTHS lpMenuWidths);
HRESULT STDAPICALLTYPE OleDestroyMenuDescriptor(HOLEMENU holemenu);
HRESULT STDAPICALLTYPE OleSetMenuDescriptor(HOLEMENU holemenu, HWND hwndFrame, HWND hwndActiveObject,
                                            IOleInPlaceFrame* lpFrame, IOleInPlaceActiveObject* lpActiveObj);
}

// Clipboard formats of objects, registered by these names: an object's
// storage ("Embedded Object" from a container's item, "Embed Source" from a
// server; TYMED_ISTORAGE), the source a link binds to ("Link Source":
// TYMED_HGLOBAL, see ole::LinkSource), and the descriptors (TYMED_HGLOBAL:
// OBJECTDESCRIPTOR).
#define CF_EMBEDDEDOBJECT "Embedded Object"
#define CF_EMBEDSOURCE "Embed Source"
#define CF_LINKSOURCE "Link Source"
#define CF_OBJECTDESCRIPTOR "Object Descriptor"
#define CF_LINKSRCDESCRIPTOR "Link Source Descriptor"
#define CLIPBRD_E_BAD_DATA OLE_HR(0x800401D3L)
#define OLE_E_STATIC OLE_HR(0x8004000BL)

typedef struct tagOBJECTDESCRIPTOR {
  ULONG cbSize;
  CLSID clsid;
  DWORD dwDrawAspect;
  SIZEL sizel;  // HIMETRIC
  POINTL pointl;
  DWORD dwStatus;
  DWORD dwFullUserTypeName;  // offsets of texts after the record; 0 none
  DWORD dwSrcOfCopy;
} OBJECTDESCRIPTOR, *LPOBJECTDESCRIPTOR;

// File persistence: what a link binds its source through.
struct IPersistFile : public IPersist {
  STDMETHOD(IsDirty)() = 0;
  STDMETHOD(Load)(LPCOLESTR pszFileName, DWORD dwMode) = 0;
  STDMETHOD(Save)(LPCOLESTR pszFileName, BOOL fRemember) = 0;
  STDMETHOD(SaveCompleted)(LPCOLESTR pszFileName) = 0;
  STDMETHOD(GetCurFile)(LPOLESTR* ppszFileName) = 0;
};

// A linked object: its source is a file of a class, opened through the
// class's IPersistFile when the link binds. (No monikers: the source is
// named by its path.)
#define OLEUPDATE_ALWAYS 1
#define OLEUPDATE_ONCALL 3
struct IOleLink : public IUnknown {
  STDMETHOD(SetUpdateOptions)(DWORD dwUpdateOpt) = 0;
  STDMETHOD(GetUpdateOptions)(DWORD* pdwUpdateOpt) = 0;
  STDMETHOD(SetSourceDisplayName)(LPCOLESTR pszStatusText) = 0;
  STDMETHOD(GetSourceDisplayName)(LPOLESTR* ppszDisplayName) = 0;
  STDMETHOD(BindToSource)(DWORD bindflags, IBindCtx* pbc) = 0;
  STDMETHOD(BindIfRunning)() = 0;
  STDMETHOD(GetBoundSource)(IUnknown** ppunk) = 0;
  STDMETHOD(UnbindSource)() = 0;
  STDMETHOD(Update)(IBindCtx* pbc) = 0;
};

extern "C" {
extern const IID IID_IPersistFile;
extern const IID IID_IOleLink;
extern const CLSID CLSID_Picture_EnhMetafile;
}
OLE_INTERFACE(IPersistFile, IPersist, IID_IPersistFile);
OLE_INTERFACE(IOleLink, IUnknown, IID_IOleLink);

extern "C" {
// The clipboard's data object: one per process, held until the clipboard
// is emptied or another data object is set (null: empties it if current).
HRESULT STDAPICALLTYPE OleSetClipboard(IDataObject* pDataObj);
// CLIPBRD_E_BAD_DATA when no data object is on the clipboard.
HRESULT STDAPICALLTYPE OleGetClipboard(IDataObject** ppDataObj);
HRESULT STDAPICALLTYPE OleIsCurrentClipboard(IDataObject* pDataObj);
HRESULT STDAPICALLTYPE OleFlushClipboard(void);
// S_OK when an object can be made from (or linked to) the data, else S_FALSE.
HRESULT STDAPICALLTYPE OleQueryCreateFromData(IDataObject* pSrcDataObject);
HRESULT STDAPICALLTYPE OleQueryLinkFromData(IDataObject* pSrcDataObject);
// A static picture of the data's enhanced metafile, saved into pStg under
// CLSID_Picture_EnhMetafile ("CONTENTS": the metafile's bytes): no verbs,
// the picture's frame as its size. OleLoad loads such storages again.
HRESULT STDAPICALLTYPE OleCreateStaticFromData(IDataObject* pSrcDataObj, REFIID iid, DWORD renderopt,
                                               LPFORMATETC pFormatEtc, IOleClientSite* pClientSite, IStorage* pStg,
                                               LPVOID* ppvObj);
// An object loaded from the data's object storage into pStg.
HRESULT STDAPICALLTYPE OleCreateFromData(IDataObject* pSrcDataObj, REFIID riid, DWORD renderopt,
                                         LPFORMATETC pFormatEtc, IOleClientSite* pClientSite, IStorage* pStg,
                                         LPVOID* ppvObj);
// A link to the data's link source, saved into pStg and bound once so it
// has a picture; the source must open.
HRESULT STDAPICALLTYPE OleCreateLinkFromData(IDataObject* pSrcDataObj, REFIID riid, DWORD renderopt,
                                             LPFORMATETC pFormatEtc, IOleClientSite* pClientSite, IStorage* pStg,
                                             LPVOID* ppvObj);
}

namespace ole {

// The registered numbers of the object formats.
CLIPFORMAT ObjectFormat(const char* name);

// What "Link Source" carries: the class of the source and its file.
struct LinkSource {
  CLSID clsid{};
  std::string path;
};
// As global memory: the class, a 32-bit length and the UTF-8 path. Read
// refuses a record whose length runs past the block.
HGLOBAL WriteLinkSource(const LinkSource& source);
bool ReadLinkSource(HGLOBAL data, LinkSource* source);
// A link object for a source (not yet bound); OleLoad makes one for a
// storage that holds a link.
HRESULT CreateLinkObject(const LinkSource& source, REFIID riid, void** ppv);

// The drop target registered on a window (no reference added); null.
IDropTarget* DropTargetOf(HWND hwnd);
// The object window a frame's shared menu sends an item's command to: the
// active object's window when the item lies in one of the object's groups,
// else null (the frame keeps it).
HWND MenuCommandTarget(HWND frame, HMENU menu, int topLevelIndex);

// Local servers. A process that registers a class with CLSCTX_LOCAL_SERVER
// serves it on a socket in the runtime folder; CoGetClassObject with
// CLSCTX_LOCAL_SERVER starts the class's "LocalServer32" command and
// reaches the class there. Calls wait at most this long for an answer
// (milliseconds); a server that dies fails them at once.
void SetLocalServerTimeout(DWORD startMs, DWORD callMs);

}  // namespace ole
