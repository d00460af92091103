// The property frame: the pages of a control made by class id, placed in a
// modal frame window, applied when the frame is answered with OK.
#include <ole/object.h>
#include <windows.h>
#include <ole/proppage.h>

#include <algorithm>
#include <mutex>

extern "C" {
const IID IID_ISpecifyPropertyPages = {0xB196B28B, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
const IID IID_IPropertyPageSite = {0xB196B28C, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
const IID IID_IPropertyPage = {0xB196B28D, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
}

namespace ole {
namespace {

std::mutex g_lock;
PropertyFrameResponder g_responder;

class PageSite final : public Object<IPropertyPageSite> {
 public:
  explicit PageSite(LCID lcid) : lcid_(lcid) {}
  STDMETHOD(OnStatusChange)(DWORD) override { return S_OK; }
  STDMETHOD(GetLocaleID)(LCID* lcid) override {
    if (!lcid) return E_POINTER;
    *lcid = lcid_;
    return S_OK;
  }
  STDMETHOD(GetPageContainer)(IUnknown** container) override {
    if (container) *container = nullptr;
    return E_NOTIMPL;
  }
  STDMETHOD(TranslateAccelerator)(tagMSG*) override { return S_FALSE; }

 private:
  LCID lcid_;
};

const char kFrameClass[] = "NyxPropertyFrame";

HWND CreateFrame(HWND owner, UINT x, UINT y, const std::string& title, SIZE page) {
  static bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = kFrameClass;
    return RegisterClassA(&wc) != 0;
  }();
  (void)registered;
  // Room for the page and, below it, the frame's buttons.
  return CreateWindowExA(0, kFrameClass, title.c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU, (int)x, (int)y,
                         page.cx + 16, page.cy + 56, owner, nullptr, nullptr, nullptr);
}

}  // namespace

PropertyFrameResponder SetPropertyFrameResponder(PropertyFrameResponder responder) {
  std::lock_guard<std::mutex> lock(g_lock);
  return std::exchange(g_responder, std::move(responder));
}

}  // namespace ole

HRESULT STDAPICALLTYPE OleCreatePropertyFrame(HWND owner, UINT x, UINT y, LPCOLESTR caption, ULONG objectCount,
                                              IUnknown** objects, ULONG pageCount, const CLSID* pages, LCID lcid,
                                              DWORD, void*) {
  using ole::ComPtr;
  if (pageCount && !pages) return E_POINTER;
  if (objectCount && !objects) return E_POINTER;
  std::vector<ComPtr<IPropertyPage>> made;
  ComPtr<IPropertyPageSite> site = ComPtr<IPropertyPageSite>::adopt(new ole::PageSite(lcid));
  SIZE largest{0, 0};
  for (ULONG i = 0; i < pageCount; ++i) {
    ComPtr<IPropertyPage> page;
    if (FAILED(CoCreateInstance(pages[i], nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage, page.put_void()))) continue;
    if (FAILED(page->SetPageSite(site.get())) || FAILED(page->SetObjects(objectCount, objects))) {
      page->SetPageSite(nullptr);
      continue;
    }
    PROPPAGEINFO info{};
    info.cb = sizeof info;
    if (SUCCEEDED(page->GetPageInfo(&info))) {
      largest.cx = std::max(largest.cx, info.size.cx);
      largest.cy = std::max(largest.cy, info.size.cy);
      CoTaskMemFree(info.pszTitle);
      CoTaskMemFree(info.pszDocString);
      CoTaskMemFree(info.pszHelpFile);
    }
    made.push_back(std::move(page));
  }
  if (made.empty()) return E_FAIL;

  std::string title = ole::Utf16ToUtf8(ole::Utf16View(caption));
  title += title.empty() ? "Properties" : " Properties";
  HWND frame = ole::CreateFrame(owner, x, y, title, largest);
  BOOL ownerEnabled = owner && IsWindowEnabled(owner);
  if (ownerEnabled) EnableWindow(owner, FALSE);
  RECT area{8, 8, 8 + largest.cx, 8 + largest.cy};
  std::vector<IPropertyPage*> active;
  for (size_t i = 0; i < made.size(); ++i) {
    if (FAILED(made[i]->Activate(frame, &area, TRUE))) continue;
    made[i]->Show(active.empty() ? SW_SHOW : SW_HIDE);
    active.push_back(made[i].get());
  }
  ole::PropertyFrameResponder responder;
  {
    std::lock_guard<std::mutex> lock(ole::g_lock);
    responder = ole::g_responder;
  }
  bool ok = responder ? responder(frame, active) : false;
  if (ok)
    for (IPropertyPage* page : active)
      if (page->IsPageDirty() == S_OK) page->Apply();
  for (IPropertyPage* page : active) page->Deactivate();
  for (auto& page : made) {
    page->SetObjects(0, nullptr);
    page->SetPageSite(nullptr);
  }
  made.clear();
  if (frame) DestroyWindow(frame);
  if (ownerEnabled) EnableWindow(owner, TRUE);
  return S_OK;
}
