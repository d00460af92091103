// Objects whose content is an enhanced-metafile picture (static pictures and
// links) answer for it alike: the picture as CF_ENHMETAFILE data and drawn
// into a DC at the bounds asked. A derived object says how it comes by its
// picture; what it cannot do is answered as an object without advises.
#pragma once

#include <gdi/gdifuncs.h>
#include <ole/object.h>

namespace ole {

// The "no answer" form of an out parameter: cleared, and the result given.
template <class T>
HRESULT NoOut(T** out, HRESULT hr = E_NOTIMPL) {
  if (!out) return E_POINTER;
  *out = nullptr;
  return hr;
}

template <class... More>
class PictureObject : public Object<IOleObject, IDataObject, IViewObject2, IPersistStorage, More...> {
 public:
  // IOleObject: the container's site and names; no monikers, verbs of its
  // own or advises.
  STDMETHOD(SetClientSite)(IOleClientSite* site) override {
    site_ = ComPtr<IOleClientSite>(site);
    return S_OK;
  }
  STDMETHOD(GetClientSite)(IOleClientSite** out) override {
    if (!out) return E_POINTER;
    *out = ComPtr<IOleClientSite>(site_).detach();
    return S_OK;
  }
  STDMETHOD(SetHostNames)(LPCOLESTR, LPCOLESTR) override { return S_OK; }
  STDMETHOD(SetMoniker)(DWORD, IMoniker*) override { return E_NOTIMPL; }
  STDMETHOD(GetMoniker)(DWORD, DWORD, IMoniker** out) override { return NoOut(out); }
  STDMETHOD(InitFromData)(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  STDMETHOD(GetClipboardData)(DWORD, IDataObject** out) override { return NoOut(out); }
  STDMETHOD(EnumVerbs)(IEnumOLEVERB** out) override { return NoOut(out, OLEOBJ_E_NOVERBS); }
  STDMETHOD(GetUserClassID)(CLSID* clsid) override { return static_cast<IPersistStorage*>(this)->GetClassID(clsid); }
  STDMETHOD(GetUserType)(DWORD, LPOLESTR* out) override { return NoOut(out); }
  STDMETHOD(Advise)(IAdviseSink*, DWORD* conn) override {
    if (conn) *conn = 0;
    return OLE_E_ADVISENOTSUPPORTED;
  }
  STDMETHOD(Unadvise)(DWORD) override { return OLE_E_NOCONNECTION; }
  STDMETHOD(EnumAdvise)(IEnumSTATDATA** out) override { return NoOut(out, OLE_E_ADVISENOTSUPPORTED); }
  STDMETHOD(SetColorScheme)(LOGPALETTE*) override { return E_NOTIMPL; }

  // IDataObject
  STDMETHOD(GetData)(FORMATETC* f, STGMEDIUM* m) override {
    if (!f || !m) return E_INVALIDARG;
    *m = STGMEDIUM{};
    HRESULT hr = QueryGetData(f);
    if (hr != S_OK) return hr;
    HENHMETAFILE picture = Picture();
    if (!picture) return OLE_E_BLANK;
    m->tymed = TYMED_ENHMF;
    m->hEnhMetaFile = CopyEnhMetaFile(picture, nullptr);
    return m->hEnhMetaFile ? S_OK : E_OUTOFMEMORY;
  }
  STDMETHOD(GetDataHere)(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  STDMETHOD(QueryGetData)(FORMATETC* f) override {
    if (!f) return E_INVALIDARG;
    return f->cfFormat == CF_ENHMETAFILE && (f->tymed & TYMED_ENHMF) ? S_OK : DV_E_FORMATETC;
  }
  STDMETHOD(GetCanonicalFormatEtc)(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
  STDMETHOD(EnumFormatEtc)(DWORD, IEnumFORMATETC** out) override { return NoOut(out); }
  STDMETHOD(DAdvise)(FORMATETC*, DWORD, IAdviseSink*, DWORD* conn) override {
    if (conn) *conn = 0;
    return OLE_E_ADVISENOTSUPPORTED;
  }
  STDMETHOD(DUnadvise)(DWORD) override { return OLE_E_NOCONNECTION; }
  STDMETHOD(EnumDAdvise)(IEnumSTATDATA** out) override { return NoOut(out, OLE_E_ADVISENOTSUPPORTED); }

  // IViewObject2
  STDMETHOD(Draw)(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc, const RECTL* bounds, const RECTL*,
                  OLE_CONTINUE_PROC, ULONG_PTR) override {
    if (!dc || !bounds) return E_INVALIDARG;
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    HENHMETAFILE picture = Picture();
    if (!picture) return OLE_E_BLANK;
    RECT r{bounds->left, bounds->top, bounds->right, bounds->bottom};
    return PlayEnhMetaFile(dc, picture, &r) ? S_OK : E_FAIL;
  }
  STDMETHOD(GetColorSet)(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** out) override {
    return NoOut(out, S_FALSE);
  }
  STDMETHOD(Freeze)(DWORD, LONG, void*, DWORD*) override { return E_NOTIMPL; }
  STDMETHOD(Unfreeze)(DWORD) override { return E_NOTIMPL; }
  STDMETHOD(SetAdvise)(DWORD, DWORD, IAdviseSink*) override { return OLE_E_ADVISENOTSUPPORTED; }
  STDMETHOD(GetAdvise)(DWORD*, DWORD*, IAdviseSink** out) override { return NoOut(out); }
  STDMETHOD(GetExtent)(DWORD aspect, LONG, DVTARGETDEVICE*, SIZEL* size) override {
    return static_cast<IOleObject*>(this)->GetExtent(aspect, size);
  }

 protected:
  ComPtr<IOleClientSite> site_;

  // The picture to give out, got now if the object can; null when it has none.
  virtual HENHMETAFILE Picture() = 0;
};

}  // namespace ole
