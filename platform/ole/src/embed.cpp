// Loading, saving and drawing embedded objects; drop targets by window;
// menu descriptors of in-place activation.
#include <gdi/gdifuncs.h>

#include <map>
#include <mutex>
#include <vector>

#include "ole/embed.h"
#include "ole/object.h"

extern "C" {
const IID IID_IOleInPlaceActiveObject = {0x00000117, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IOleInPlaceUIWindow = {0x00000115, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IOleInPlaceFrame = {0x00000116, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IOleInPlaceSite = {0x00000119, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IAdviseSink = {0x0000010F, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IDataObject = {0x0000010E, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IViewObject = {0x0000010D, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IViewObject2 = {0x00000127, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IPersistStorage = {0x0000010A, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IDropTarget = {0x00000122, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
}

namespace {

struct DropTable {
  std::mutex mu;
  std::map<HWND, IDropTarget*> targets;
};
DropTable& Drops() {
  static auto* t = new DropTable;
  return *t;
}

// A shared menu: its top-level items in groups of the widths given, the
// object's groups being the odd ones (edit, object, help).
struct MenuDescriptor {
  HMENU menu = nullptr;
  OLEMENUGROUPWIDTHS widths{};
};
struct FrameMenu {
  MenuDescriptor* descriptor = nullptr;
  HWND object = nullptr;
};
struct MenuTable {
  std::mutex mu;
  std::map<HWND, FrameMenu> frames;
};
MenuTable& Menus() {
  static auto* t = new MenuTable;
  return *t;
}

}  // namespace

using ole::ComPtr;

namespace ole {
// The link object of a storage holding a link record; S_FALSE without one.
HRESULT LoadLinkFromStorage(IStorage* stg, REFIID riid, IOleClientSite* site, void** ppv);
// The static picture of a storage of the picture class.
HRESULT LoadStaticFromStorage(IStorage* stg, REFIID riid, IOleClientSite* site, void** ppv);
}  // namespace ole

extern "C" {

HRESULT STDAPICALLTYPE OleLoad(IStorage* pStg, REFIID riid, IOleClientSite* pClientSite, LPVOID* ppvObj) {
  if (!ppvObj) return E_POINTER;
  *ppvObj = nullptr;
  if (!pStg) return E_INVALIDARG;
  CLSID clsid{};
  HRESULT hr = ReadClassStg(pStg, &clsid);
  if (FAILED(hr)) return hr;
  // A link keeps only its record in the storage; its source's class is not
  // the one to load it.
  hr = ole::LoadLinkFromStorage(pStg, riid, pClientSite, ppvObj);
  if (hr != S_FALSE) return hr;
  if (clsid == CLSID_Picture_EnhMetafile) return ole::LoadStaticFromStorage(pStg, riid, pClientSite, ppvObj);
  ComPtr<IUnknown> object;
  hr = CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, IID_IUnknown, object.put_void());
  if (FAILED(hr)) return hr;
  // The object learns its site before it loads, as objects that read their
  // container's ambient state expect.
  ComPtr<IOleObject> ole = object.as<IOleObject>();
  if (ole && pClientSite) ole->SetClientSite(pClientSite);
  ComPtr<IPersistStorage> persist = object.as<IPersistStorage>();
  if (!persist) return E_NOINTERFACE;
  hr = persist->Load(pStg);
  if (FAILED(hr)) {
    if (ole) ole->Close(OLECLOSE_NOSAVE);
    return hr;
  }
  return object->QueryInterface(riid, ppvObj);
}

HRESULT STDAPICALLTYPE OleSave(IPersistStorage* pPS, IStorage* pStg, BOOL fSameAsLoad) {
  if (!pPS || !pStg) return E_INVALIDARG;
  CLSID clsid{};
  HRESULT hr = pPS->GetClassID(&clsid);
  if (FAILED(hr)) return hr;
  hr = WriteClassStg(pStg, clsid);
  if (FAILED(hr)) return hr;
  return pPS->Save(pStg, fSameAsLoad);
}

HRESULT STDAPICALLTYPE OleDraw(IUnknown* pUnk, DWORD dwAspect, HDC hdcDraw, LPCRECT lprcBounds) {
  if (!pUnk || !hdcDraw || !lprcBounds) return E_INVALIDARG;
  ComPtr<IUnknown> unknown(pUnk);
  if (ComPtr<IViewObject> view = unknown.as<IViewObject>()) {
    RECTL bounds{lprcBounds->left, lprcBounds->top, lprcBounds->right, lprcBounds->bottom};
    return view->Draw(dwAspect, -1, nullptr, nullptr, nullptr, hdcDraw, &bounds, nullptr, nullptr, 0);
  }
  ComPtr<IDataObject> data = unknown.as<IDataObject>();
  if (!data) return E_NOINTERFACE;
  FORMATETC format{CF_ENHMETAFILE, nullptr, dwAspect, -1, TYMED_ENHMF};
  STGMEDIUM medium{};
  HRESULT hr = data->GetData(&format, &medium);
  if (FAILED(hr)) return hr;
  if (medium.tymed != TYMED_ENHMF || !medium.hEnhMetaFile) {
    ReleaseStgMedium(&medium);
    return DV_E_TYMED;
  }
  BOOL played = PlayEnhMetaFile(hdcDraw, medium.hEnhMetaFile, lprcBounds);
  ReleaseStgMedium(&medium);
  return played ? S_OK : E_FAIL;
}

void STDAPICALLTYPE ReleaseStgMedium(LPSTGMEDIUM pmedium) {
  if (!pmedium) return;
  if (pmedium->pUnkForRelease) {
    pmedium->pUnkForRelease->Release();
  } else {
    switch (pmedium->tymed) {
      case TYMED_ENHMF:
        if (pmedium->hEnhMetaFile) DeleteEnhMetaFile(pmedium->hEnhMetaFile);
        break;
      case TYMED_HGLOBAL:
        if (pmedium->hGlobal) GlobalFree(pmedium->hGlobal);
        break;
      case TYMED_GDI:
        if (pmedium->hBitmap) DeleteObject(pmedium->hBitmap);
        break;
      case TYMED_FILE:
        CoTaskMemFree(pmedium->lpszFileName);
        break;
      case TYMED_ISTREAM:
        if (pmedium->pstm) pmedium->pstm->Release();
        break;
      case TYMED_ISTORAGE:
        if (pmedium->pstg) pmedium->pstg->Release();
        break;
      default:
        break;
    }
  }
  *pmedium = STGMEDIUM{};
}

HRESULT STDAPICALLTYPE OleRun(IUnknown* pUnknown) { return pUnknown ? S_OK : E_INVALIDARG; }

BOOL STDAPICALLTYPE OleIsRunning(IOleObject* pObject) { return pObject != nullptr; }

HRESULT STDAPICALLTYPE RegisterDragDrop(HWND hwnd, IDropTarget* pDropTarget) {
  if (!hwnd || !IsWindow(hwnd)) return DRAGDROP_E_INVALIDHWND;
  if (!pDropTarget) return E_INVALIDARG;
  DropTable& t = Drops();
  std::lock_guard<std::mutex> lock(t.mu);
  if (t.targets.count(hwnd)) return DRAGDROP_E_ALREADYREGISTERED;
  pDropTarget->AddRef();
  t.targets[hwnd] = pDropTarget;
  return S_OK;
}

HRESULT STDAPICALLTYPE RevokeDragDrop(HWND hwnd) {
  IDropTarget* target = nullptr;
  {
    DropTable& t = Drops();
    std::lock_guard<std::mutex> lock(t.mu);
    auto it = t.targets.find(hwnd);
    if (it == t.targets.end()) return DRAGDROP_E_NOTREGISTERED;
    target = it->second;
    t.targets.erase(it);
  }
  target->Release();
  return S_OK;
}

HOLEMENU STDAPICALLTYPE OleCreateMenuDescriptor(HMENU hmenuCombined, LPOLEMENUGROUPWIDTHS lpMenuWidths) {
  if (!hmenuCombined || !lpMenuWidths) return nullptr;
  auto* d = new MenuDescriptor;
  d->menu = hmenuCombined;
  d->widths = *lpMenuWidths;
  return d;
}

HRESULT STDAPICALLTYPE OleDestroyMenuDescriptor(HOLEMENU holemenu) {
  auto* d = static_cast<MenuDescriptor*>(holemenu);
  if (!d) return E_INVALIDARG;
  MenuTable& t = Menus();
  {
    std::lock_guard<std::mutex> lock(t.mu);
    std::erase_if(t.frames, [d](const auto& e) { return e.second.descriptor == d; });
  }
  delete d;
  return S_OK;
}

HRESULT STDAPICALLTYPE OleSetMenuDescriptor(HOLEMENU holemenu, HWND hwndFrame, HWND hwndActiveObject,
                                            IOleInPlaceFrame*, IOleInPlaceActiveObject*) {
  if (!hwndFrame) return E_INVALIDARG;
  MenuTable& t = Menus();
  std::lock_guard<std::mutex> lock(t.mu);
  if (!holemenu) {
    t.frames.erase(hwndFrame);
    return S_OK;
  }
  if (!hwndActiveObject) return E_INVALIDARG;
  t.frames[hwndFrame] = FrameMenu{static_cast<MenuDescriptor*>(holemenu), hwndActiveObject};
  return S_OK;
}

}  // extern "C"

namespace ole {

IDropTarget* DropTargetOf(HWND hwnd) {
  DropTable& t = Drops();
  std::lock_guard<std::mutex> lock(t.mu);
  auto it = t.targets.find(hwnd);
  return it == t.targets.end() ? nullptr : it->second;
}

HWND MenuCommandTarget(HWND frame, HMENU menu, int topLevelIndex) {
  MenuTable& t = Menus();
  std::lock_guard<std::mutex> lock(t.mu);
  auto it = t.frames.find(frame);
  if (it == t.frames.end() || it->second.descriptor->menu != menu || topLevelIndex < 0) return nullptr;
  int start = 0;
  for (int group = 0; group < 6; ++group) {
    int width = it->second.descriptor->widths.width[group];
    if (topLevelIndex < start + width) return (group % 2) ? it->second.object : nullptr;
    start += width;
  }
  return nullptr;
}

}  // namespace ole
