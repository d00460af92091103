// Static pictures: what is left of an object when only its picture is kept
// (a link whose source is given up). The object draws its enhanced metafile
// and has no verbs; its storage holds the metafile's bytes in "CONTENTS"
// under the enhanced-metafile picture class, and its size is the picture's
// frame.
#include <gdi/gdifuncs.h>
#include <ole/embed.h>
#include <ole/object.h>

#include "pictureobject.h"

#include <vector>

extern "C" {
// Provides an OLE object that holds nothing but an enhanced metafile. It is made either from the
// metafile a data object offers, which is copied and saved to the given storage at once, or from a
// storage whose "CONTENTS" stream is read back. The object owns its metafile handle and deletes it
// when replaced or destroyed. Calls that would run, resize or feed the object answer OLE_E_STATIC.
const CLSID CLSID_Picture_EnhMetafile = {0x00000319, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
}

using ole::ComPtr;
using ole::NoOut;

namespace {

constexpr const char16_t* kContents = u"CONTENTS";
// 256 MiB (268435456 bytes). Load checks the stream's stated size against it before allocating a
// buffer.
constexpr ULONG kMaxPicture = 256u << 20;

class StaticPicture final : public ole::PictureObject<> {
 public:
  // Takes over the handle: the destructor deletes it, so the caller must not. Without a picture
  // the object is blank until Load.
  explicit StaticPicture(HENHMETAFILE picture = nullptr) : picture_(picture) {}

  // IOleObject (the rest: ole::PictureObject)
  STDMETHOD(Close)(DWORD) override { return S_OK; }
  STDMETHOD(DoVerb)(LONG, tagMSG*, IOleClientSite*, LONG, HWND, LPCRECT) override { return OLE_E_STATIC; }
  STDMETHOD(Update)() override { return S_OK; }
  STDMETHOD(IsUpToDate)() override { return S_OK; }
  STDMETHOD(SetExtent)(DWORD, SIZEL*) override { return OLE_E_STATIC; }
  STDMETHOD(GetExtent)(DWORD aspect, SIZEL* size) override {
    if (!size) return E_POINTER;
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    ENHMETAHEADER h{};
    if (!picture_ || !GetEnhMetaFileHeader(picture_, sizeof h, &h)) return OLE_E_BLANK;
    // The frame is in hundredths of a millimetre, the unit OLE extents use, so no conversion is
    // needed: a frame from 0 to 2540 gives 2540, one inch.
    size->cx = h.rclFrame.right - h.rclFrame.left;
    size->cy = h.rclFrame.bottom - h.rclFrame.top;
    return size->cx > 0 && size->cy > 0 ? S_OK : OLE_E_BLANK;
  }
  STDMETHOD(GetMiscStatus)(DWORD, DWORD* status) override {
    if (!status) return E_POINTER;
    *status = OLEMISC_STATIC;
    return S_OK;
  }

  // IDataObject, IViewObject2: the picture (ole::PictureObject); it takes no data.
  STDMETHOD(SetData)(FORMATETC*, STGMEDIUM*, BOOL) override { return OLE_E_STATIC; }

  // IPersistStorage
  STDMETHOD(GetClassID)(CLSID* clsid) override {
    if (!clsid) return E_POINTER;
    *clsid = CLSID_Picture_EnhMetafile;
    return S_OK;
  }
  STDMETHOD(IsDirty)() override { return dirty_ ? S_OK : S_FALSE; }
  STDMETHOD(InitNew)(IStorage*) override { return S_OK; }
  STDMETHOD(Load)(IStorage* stg) override {
    if (!stg) return E_INVALIDARG;
    ComPtr<IStream> s;
    HRESULT hr = stg->OpenStream(reinterpret_cast<const OLECHAR*>(kContents), nullptr,
                                 STGM_READ | STGM_SHARE_EXCLUSIVE, 0, s.put());
    if (FAILED(hr)) return hr;
    STATSTG st{};
    if (FAILED(hr = s->Stat(&st, STATFLAG_NONAME))) return hr;
    // An empty stream cannot hold a metafile, and the upper limit also keeps the size within the
    // UINT and ULONG casts below.
    if (st.cbSize.QuadPart == 0 || st.cbSize.QuadPart > kMaxPicture) return STG_E_READFAULT;
    std::vector<BYTE> bytes(size_t(st.cbSize.QuadPart));
    ULONG got = 0;
    if (FAILED(s->Read(bytes.data(), ULONG(bytes.size()), &got)) || got != bytes.size()) return STG_E_READFAULT;
    HENHMETAFILE picture = SetEnhMetaFileBits(UINT(bytes.size()), bytes.data());
    if (!picture) return STG_E_READFAULT;  // not a picture
    // The old picture goes only after the new bytes were accepted, so a failed Load leaves the
    // object as it was.
    if (picture_) DeleteEnhMetaFile(picture_);
    picture_ = picture;
    dirty_ = false;
    return S_OK;
  }
  STDMETHOD(Save)(IStorage* stg, BOOL) override {
    if (!stg) return E_INVALIDARG;
    if (!picture_) return OLE_E_BLANK;
    // The first call, without a buffer, returns the size in bytes; the second fills the buffer and
    // must return the same number.
    std::vector<BYTE> bytes(GetEnhMetaFileBits(picture_, 0, nullptr));
    if (bytes.empty() || GetEnhMetaFileBits(picture_, UINT(bytes.size()), bytes.data()) != bytes.size())
      return E_FAIL;
    ComPtr<IStream> s;
    // STGM_CREATE replaces the stream of an earlier save instead of failing on it.
    HRESULT hr = stg->CreateStream(reinterpret_cast<const OLECHAR*>(kContents),
                                   STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, s.put());
    if (FAILED(hr)) return hr;
    ULONG written = 0;
    hr = s->Write(bytes.data(), ULONG(bytes.size()), &written);
    if (FAILED(hr) || written != bytes.size()) return FAILED(hr) ? hr : STG_E_WRITEFAULT;
    // dirty_ stays set here; SaveCompleted clears it once the container has finished the save.
    return S_OK;
  }
  STDMETHOD(SaveCompleted)(IStorage*) override {
    dirty_ = false;
    return S_OK;
  }
  STDMETHOD(HandsOffStorage)() override { return S_OK; }

 private:
  HENHMETAFILE Picture() override { return picture_; }

  ~StaticPicture() override {
    if (picture_) DeleteEnhMetaFile(picture_);
  }

  HENHMETAFILE picture_;
  // A new object counts as changed, since its picture is in no storage yet. Load and SaveCompleted
  // clear this.
  bool dirty_ = true;
};

}  // namespace

namespace ole {

// A storage of the picture class loads as a static picture (used by OleLoad).
HRESULT LoadStaticFromStorage(IStorage* stg, REFIID riid, IOleClientSite* site, void** ppv) {
  ComPtr<IPersistStorage> picture;
  HRESULT hr = CreateObject<StaticPicture>(IID_IPersistStorage, picture.put_void());
  if (FAILED(hr)) return hr;
  if (FAILED(hr = picture->Load(stg))) return hr;
  // The site is attached only after a successful Load, so it never sees a blank object.
  if (site) picture.as<IOleObject>()->SetClientSite(site);
  return picture->QueryInterface(riid, ppv);
}

}  // namespace ole

extern "C" HRESULT STDAPICALLTYPE OleCreateStaticFromData(IDataObject* pSrcDataObj, REFIID riid, DWORD,
                                                         LPFORMATETC, IOleClientSite* pClientSite, IStorage* pStg,
                                                         LPVOID* ppvObj) {
  if (!ppvObj) return E_POINTER;
  *ppvObj = nullptr;
  if (!pSrcDataObj || !pStg) return E_INVALIDARG;
  FORMATETC f{CF_ENHMETAFILE, nullptr, DVASPECT_CONTENT, -1, TYMED_ENHMF};
  STGMEDIUM m{};
  HRESULT hr = pSrcDataObj->GetData(&f, &m);
  if (FAILED(hr)) return hr;
  // ReleaseStgMedium below gives up the source's handle, so the object needs a copy of its own.
  // Another medium or a null handle ends as DV_E_FORMATETC.
  HENHMETAFILE picture = m.tymed == TYMED_ENHMF && m.hEnhMetaFile ? CopyEnhMetaFile(m.hEnhMetaFile, nullptr) : nullptr;
  ReleaseStgMedium(&m);
  if (!picture) return DV_E_FORMATETC;
  ComPtr<IPersistStorage> object;
  if (FAILED(hr = ole::CreateObject<StaticPicture>(IID_IPersistStorage, object.put_void(), picture))) {
    // On other failures the object did exist, and its destructor has already deleted the picture;
    // deleting it here too would free it twice.
    if (hr == E_OUTOFMEMORY) DeleteEnhMetaFile(picture);  // never made: the picture is still ours
    return hr;
  }
  if (FAILED(hr = OleSave(object.get(), pStg, FALSE))) return hr;
  // OleSave does not complete the save by itself; this call clears dirty_, so the new object
  // starts out clean.
  object->SaveCompleted(nullptr);
  if (pClientSite) object.as<IOleObject>()->SetClientSite(pClientSite);
  return object->QueryInterface(riid, ppvObj);
}
