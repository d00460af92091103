// A local server for the tests: one embeddable class whose content is a
// text kept in the "Contents" stream, or read from a file a link names, and
// drawn as a red square. Its first argument chooses a fault: "exit" ends
// before registering, "die" ends the process inside GetData, "hang" never
// answers GetData; or "multi" registers the class for many clients.
#include <ole2.h>
#include <ole/embed.h>
#include <ole/object.h>
#include <ole/register.h>
#include <gdi/userdraw.h>
#include <gdi/gdifuncs.h>
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

#include "../localserver_ids.h"

namespace {

// Serves one COM class from a process of its own: main stores the mode and the parent's process
// id, registers a factory and pumps messages until a quit message arrives. The factory calls
// CreateText for a TextObject, whose text_ carries its state: InitNew and both Load methods fill
// it, DoVerb and Close append a mark, GetExtent shows its length and the storage Save writes it
// out. Construction raises g_live and OnFinalRelease lowers it, which in the end stops the message
// loop. GetData acts out the faults that g_mode asks for.
std::string g_mode;
int g_live = 0;  // objects alive; the server ends with the last
pid_t g_client = 0;  // the program that started the server

// Never answers: waits 30 seconds, or until the program that started the
// server has ended (a hung server outliving it would keep its output open).
void Hang() {
  // Polls every 20 ms instead of sleeping once, so the wait ends soon after the parent does: an
  // orphan gets a new parent and getppid() stops matching g_client.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < end && ::getppid() == g_client)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// Clears the out pointer before failing, so a caller that releases or frees it regardless meets
// null and not garbage.
template <class T>
HRESULT NoOut(T** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  return E_NOTIMPL;
}

class TextObject final : public ole::Object<IOleObject, IDataObject, IPersistStorage, IPersistFile> {
 public:
  TextObject() { ++g_live; }

  // IOleObject
  STDMETHOD(SetClientSite)(IOleClientSite*) override { return S_OK; }
  STDMETHOD(GetClientSite)(IOleClientSite** out) override { return NoOut(out); }
  STDMETHOD(SetHostNames)(LPCOLESTR, LPCOLESTR) override { return S_OK; }
  STDMETHOD(Close)(DWORD) override {
    text_ += "|closed";
    return S_OK;
  }
  STDMETHOD(SetMoniker)(DWORD, IMoniker*) override { return E_NOTIMPL; }
  STDMETHOD(GetMoniker)(DWORD, DWORD, IMoniker** out) override { return NoOut(out); }
  STDMETHOD(InitFromData)(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  STDMETHOD(GetClipboardData)(DWORD, IDataObject** out) override { return NoOut(out); }
  STDMETHOD(DoVerb)(LONG verb, tagMSG*, IOleClientSite*, LONG, HWND, LPCRECT) override {
    text_ += "|verb" + std::to_string(verb);
    return S_OK;
  }
  STDMETHOD(EnumVerbs)(IEnumOLEVERB** out) override { return NoOut(out); }
  STDMETHOD(Update)() override { return S_OK; }
  STDMETHOD(IsUpToDate)() override { return S_OK; }
  STDMETHOD(GetUserClassID)(CLSID* c) override { return GetClassID(c); }
  STDMETHOD(GetUserType)(DWORD, LPOLESTR* out) override { return NoOut(out); }
  STDMETHOD(SetExtent)(DWORD, SIZEL*) override { return E_NOTIMPL; }
  STDMETHOD(GetExtent)(DWORD aspect, SIZEL* size) override {
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    size->cx = 2000;
    // The height gives away the text's length in bytes: "new" yields 1003, and 1009 once verb 0
    // has made it "new|verb0".
    size->cy = 1000 + LONG(text_.size());
    return S_OK;
  }
  STDMETHOD(Advise)(IAdviseSink*, DWORD* c) override {
    *c = 0;
    return OLE_E_ADVISENOTSUPPORTED;
  }
  STDMETHOD(Unadvise)(DWORD) override { return OLE_E_NOCONNECTION; }
  STDMETHOD(EnumAdvise)(IEnumSTATDATA** out) override { return NoOut(out); }
  STDMETHOD(GetMiscStatus)(DWORD, DWORD* s) override {
    *s = 0;
    return S_OK;
  }
  STDMETHOD(SetColorScheme)(LOGPALETTE*) override { return E_NOTIMPL; }

  // IDataObject
  STDMETHOD(GetData)(FORMATETC* f, STGMEDIUM* m) override {
    // _Exit runs no destructors or exit handlers, so the client loses the server in the middle of
    // its call.
    if (g_mode == "die") std::_Exit(3);
    if (g_mode == "hang") Hang();
    if (f->cfFormat != CF_ENHMETAFILE) return DV_E_FORMATETC;
    // The frame counts in hundredths of a millimetre (20 by 10 mm), while FillRect below draws in
    // the device context's own units.
    RECT frame{0, 0, 2000, 1000};
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT r{0, 0, 40, 20};
    FillRect(dc, &r, red);
    DeleteObject(red);
    m->tymed = TYMED_ENHMF;
    // Closing ends the recording and uses up dc. With pUnkForRelease null, the receiver owns the
    // metafile and frees it with the medium.
    m->hEnhMetaFile = CloseEnhMetaFile(dc);
    m->pUnkForRelease = nullptr;
    return m->hEnhMetaFile ? S_OK : E_FAIL;
  }
  STDMETHOD(GetDataHere)(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  STDMETHOD(QueryGetData)(FORMATETC*) override { return S_OK; }
  STDMETHOD(GetCanonicalFormatEtc)(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
  STDMETHOD(SetData)(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  STDMETHOD(EnumFormatEtc)(DWORD, IEnumFORMATETC** out) override { return NoOut(out); }
  STDMETHOD(DAdvise)(FORMATETC*, DWORD, IAdviseSink*, DWORD* c) override {
    *c = 0;
    return OLE_E_ADVISENOTSUPPORTED;
  }
  STDMETHOD(DUnadvise)(DWORD) override { return OLE_E_NOCONNECTION; }
  STDMETHOD(EnumDAdvise)(IEnumSTATDATA** out) override { return NoOut(out); }

  // IPersistStorage
  STDMETHOD(GetClassID)(CLSID* c) override {
    *c = oletest::kLocalText;
    return S_OK;
  }
  STDMETHOD(IsDirty)() override { return dirty_ ? S_OK : S_FALSE; }
  STDMETHOD(InitNew)(IStorage*) override {
    text_ = "new";
    return S_OK;
  }
  STDMETHOD(Load)(IStorage* stg) override {
    ole::ComPtr<IStream> s;
    HRESULT hr = stg->OpenStream(u"Contents", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, s.put());
    if (FAILED(hr)) return hr;
    char buf[256] = {};
    ULONG got = 0;
    // Reads 255 bytes at most, so a longer text is cut; got stays 0 for an empty stream and text_
    // becomes empty.
    s->Read(buf, sizeof buf - 1, &got);
    text_.assign(buf, got);
    // A text loaded from a storage counts as changed until SaveCompleted clears the flag; InitNew
    // leaves the flag alone.
    dirty_ = true;
    return S_OK;
  }
  STDMETHOD(Save)(IStorage* stg, BOOL) override {
    ole::ComPtr<IStream> s;
    HRESULT hr = stg->CreateStream(u"Contents", STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, s.put());
    if (FAILED(hr)) return hr;
    // The mark is added to the written copy only, so each trip through a storage adds one: "new"
    // is stored as "new!", and saved after a load as "new!!".
    std::string out = text_ + "!";
    return s->Write(out.data(), ULONG(out.size()), nullptr);
  }
  STDMETHOD(SaveCompleted)(IStorage*) override {
    dirty_ = false;
    return S_OK;
  }
  STDMETHOD(HandsOffStorage)() override { return S_OK; }

  // IPersistFile: the text of a file.
  STDMETHOD(Load)(LPCOLESTR name, DWORD) override {
    std::string path = ole::Utf16ToUtf8(ole::Utf16View(reinterpret_cast<const char16_t*>(name)));
    std::ifstream in(path, std::ios::binary);
    if (!in) return STG_E_FILENOTFOUND;
    std::ostringstream text;
    text << in.rdbuf();
    text_ = text.str();
    file_ = path;
    return S_OK;
  }
  STDMETHOD(Save)(LPCOLESTR, BOOL) override { return E_NOTIMPL; }
  STDMETHOD(SaveCompleted)(LPCOLESTR) override { return S_OK; }
  STDMETHOD(GetCurFile)(LPOLESTR* out) override {
    *out = ole::TaskStrDup(ole::Utf8ToUtf16(file_));
    return S_OK;
  }

 protected:
  // The server ends with its last object.
  void OnFinalRelease() override {
    // PostQuitMessage reaches the calling thread's queue, so the last release has to happen on the
    // thread that runs main's loop. The count is tested on a release only, so the server waits for
    // its first object.
    if (--g_live == 0) PostQuitMessage(0);
  }

 private:
  std::string file_;
  std::string text_;
  bool dirty_ = false;
};

HRESULT CreateText(REFIID riid, void** ppv) { return ole::CreateObject<TextObject>(riid, ppv); }

}  // namespace

int main(int argc, char** argv) {
  g_mode = argc > 1 ? argv[1] : "";
  g_client = ::getppid();
  if (g_mode == "exit") return 2;
  OleInitialize(nullptr);
  auto* factory = new ole::ClassFactory(CreateText);
  DWORD cookie = 0;
  // Single use gives the class to one client, and the next one needs a new process; multiple use
  // lets this process serve several.
  CoRegisterClassObject(oletest::kLocalText, factory->unknown(), CLSCTX_LOCAL_SERVER,
                        g_mode == "multi" ? REGCLS_MULTIPLEUSE : REGCLS_SINGLEUSE, &cookie);
  // Registration holds its own reference, so main can give up the one from new.
  factory->Release();
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  CoRevokeClassObject(cookie);
  OleUninitialize();
  return 0;
}
