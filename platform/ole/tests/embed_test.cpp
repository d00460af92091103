// Embedded objects: a local server started from its registered command and
// reached from this process, loading and saving through storages, drawing,
// links whose source the server opens, servers found running, dead and
// silent servers, drop targets and shared-menu groups.
#include <gtest/gtest.h>

#include <ole2.h>
#include <ole/embed.h>
#include <ole/object.h>
#include <ole/register.h>
#include <gdi/gdifuncs.h>
#include <gdi/userdraw.h>
#include <windows.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>

#include "localserver_ids.h"
#include "registry_fixture.h"

namespace {

using ole::ComPtr;

class LocalServer : public oletest::Registry {
 protected:
  void SetUp() override {
    Registry::SetUp();
    // Socket addresses are short: a folder of the test's own, short-named.
    runtime_ = std::filesystem::current_path() / "run" / std::to_string(++runs_);
    std::filesystem::remove_all(runtime_);
    std::filesystem::create_directories(runtime_);
    setenv("NYX_RUNTIME_DIR", runtime_.c_str(), 1);
    ole::SetLocalServerTimeout(30000, 30000);
  }
  void TearDown() override {
    ole::SetLocalServerTimeout(60000, 60000);
    unsetenv("NYX_RUNTIME_DIR");
    Registry::TearDown();
  }
  static void RegisterCommand(const std::string& command) {
    std::string key = "CLSID\\" + ole::GuidToString(oletest::kLocalText) + "\\LocalServer32";
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()), DWORD(command.size() + 1));
    RegCloseKey(h);
  }
  static std::string Server(const char* mode = "") {
    std::string c = std::string("\"") + OLE_LOCAL_SERVER + "\"";
    if (*mode) c += std::string(" ") + mode;
    return c;
  }
  // A compound file whose "Contents" holds text.
  ComPtr<IStorage> MakeStorage(const std::string& name, const std::string& text) {
    std::u16string path = ole::Utf8ToUtf16((runtime_.parent_path() / name).string());
    ComPtr<IStorage> stg;
    EXPECT_EQ(StgCreateDocfile(reinterpret_cast<const WCHAR*>(path.c_str()),
                               STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, stg.put()),
              S_OK);
    WriteClassStg(stg.get(), oletest::kLocalText);
    if (!text.empty()) {
      ComPtr<IStream> s;
      stg->CreateStream(u"Contents", STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, s.put());
      s->Write(text.data(), ULONG(text.size()), nullptr);
    }
    stg->Commit(STGC_DEFAULT);
    return stg;
  }
  static std::string Contents(IStorage* stg) {
    ComPtr<IStream> s;
    if (FAILED(stg->OpenStream(u"Contents", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, s.put()))) return "<none>";
    char buf[256] = {};
    ULONG got = 0;
    s->Read(buf, sizeof buf - 1, &got);
    return std::string(buf, got);
  }
  std::filesystem::path runtime_;
  static inline int runs_ = 0;
};

TEST_F(LocalServer, LoadsDrawsAndSavesAcrossProcesses) {
  RegisterCommand(Server() + " -Embedding");
  ComPtr<IStorage> in = MakeStorage("in.stg", "plan");
  ComPtr<IOleObject> obj;
  ASSERT_EQ(OleLoad(in.get(), IID_IOleObject, nullptr, obj.put_void()), S_OK);

  SIZEL size{};
  ASSERT_EQ(obj->GetExtent(DVASPECT_CONTENT, &size), S_OK);
  EXPECT_EQ(size.cx, 2000);
  EXPECT_EQ(size.cy, 1004);  // the loaded text reached the object
  EXPECT_EQ(obj->DoVerb(OLEIVERB_SHOW, nullptr, nullptr, -1, nullptr, nullptr), S_OK);
  // In-place verbs need this process's windows: not offered.
  EXPECT_EQ(obj->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, nullptr, -1, nullptr, nullptr), OLEOBJ_S_INVALIDVERB);

  // The picture comes back as an enhanced metafile and draws.
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 100, 50);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bmp);
  RECT all{0, 0, 100, 50};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ASSERT_EQ(OleDraw(obj.get(), DVASPECT_CONTENT, dc, &all), S_OK);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 99, 49), RGB(255, 255, 255));
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);

  // Saved into a storage of this process, with the class written first.
  ComPtr<IPersistStorage> persist = obj.as<IPersistStorage>();
  ASSERT_TRUE(persist);
  EXPECT_EQ(persist->IsDirty(), S_OK);
  ComPtr<IStorage> out = MakeStorage("out.stg", "");
  ASSERT_EQ(OleSave(persist.get(), out.get(), FALSE), S_OK);
  EXPECT_EQ(Contents(out.get()), "plan|verb-1!");
  CLSID written{};
  ASSERT_EQ(ReadClassStg(out.get(), &written), S_OK);
  EXPECT_EQ(written, oletest::kLocalText);
  EXPECT_EQ(persist->IsDirty(), S_FALSE);
  EXPECT_EQ(obj->Close(OLECLOSE_NOSAVE), S_OK);

  // The storage copies in the runtime folder go with the object.
  persist.reset();
  obj.reset();
  bool leftover = false;
  for (auto& e : std::filesystem::directory_iterator(runtime_))
    leftover |= e.path().filename().string().rfind("olestg.", 0) == 0;
  EXPECT_FALSE(leftover);
}

// Red pixels of an object drawn into a white 100 x 50 bitmap.
int RedPixels(IUnknown* object) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 100, 50);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bmp);
  RECT all{0, 0, 100, 50};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  int red = -1;
  if (OleDraw(object, DVASPECT_CONTENT, dc, &all) == S_OK) {
    red = 0;
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 100; ++x) red += GetPixel(dc, x, y) == RGB(255, 0, 0);
  }
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
  return red;
}

TEST_F(LocalServer, LinkOpensItsSourceInAStartedServer) {
  RegisterCommand(Server() + " -Embedding");
  std::filesystem::path source = runtime_.parent_path() / "source.txt";
  std::ofstream(source) << "drawing";

  ComPtr<IOleLink> link;
  ASSERT_EQ(ole::CreateLinkObject({oletest::kLocalText, source.string()}, IID_IOleLink, link.put_void()), S_OK);
  ASSERT_EQ(link->Update(nullptr), S_OK);
  // The server read the file: its size counts the text.
  ComPtr<IOleObject> ole = link.as<IOleObject>();
  SIZEL size{};
  ASSERT_EQ(ole->GetExtent(DVASPECT_CONTENT, &size), S_OK);
  EXPECT_EQ(size.cx, 2000);
  EXPECT_EQ(size.cy, 1000 + 7);
  EXPECT_GT(RedPixels(ole.get()), 0);

  // Bound, the source is the server's object, which names the file.
  ComPtr<IUnknown> bound;
  EXPECT_EQ(link->GetBoundSource(bound.put()), E_FAIL);  // Update let it go
  ASSERT_EQ(link->BindToSource(0, nullptr), S_OK);
  ASSERT_EQ(link->GetBoundSource(bound.put()), S_OK);
  ComPtr<IPersistFile> file = bound.as<IPersistFile>();
  ASSERT_TRUE(file);
  LPOLESTR name = nullptr;
  ASSERT_EQ(file->GetCurFile(&name), S_OK);
  EXPECT_EQ(ole::Utf16ToUtf8(ole::Utf16View(reinterpret_cast<const char16_t*>(name))), source.string());
  CoTaskMemFree(name);
  EXPECT_EQ(ole->DoVerb(OLEIVERB_PRIMARY, nullptr, nullptr, -1, nullptr, nullptr), S_OK);
  file.reset();
  bound.reset();
  EXPECT_EQ(link->UnbindSource(), S_OK);

  // Saved, loaded again and updated: a new server opens the file again.
  std::ofstream(source) << "drawing, changed";
  ComPtr<IStorage> stg = MakeStorage("link.stg", "");
  ASSERT_EQ(OleSave(link.as<IPersistStorage>().get(), stg.get(), FALSE), S_OK);
  ComPtr<IOleLink> again;
  ASSERT_EQ(OleLoad(stg.get(), IID_IOleLink, nullptr, again.put_void()), S_OK);
  ASSERT_EQ(again->Update(nullptr), S_OK);
  ASSERT_EQ(again.as<IOleObject>()->GetExtent(DVASPECT_CONTENT, &size), S_OK);
  EXPECT_EQ(size.cy, 1000 + 16);

  // A source that does not open fails the bind; the link keeps its record.
  std::u16string gone = ole::Utf8ToUtf16((runtime_.parent_path() / "gone.txt").string());
  ASSERT_EQ(again->SetSourceDisplayName(reinterpret_cast<LPCOLESTR>(gone.c_str())), S_OK);
  EXPECT_EQ(again->Update(nullptr), OLE_E_CANT_BINDTOSOURCE);
  EXPECT_EQ(again->BindIfRunning(), S_FALSE);
}

TEST_F(LocalServer, ServerForManyClientsIsFoundRunningAndSingleUseOnesAreNot) {
  auto sockets = [this] {
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator(runtime_)) n += e.is_socket();
    return n;
  };
  // A single-use server started by someone else, still waiting for its
  // client: not to be taken.
  pid_t other = -1;
  {
    std::string program = OLE_LOCAL_SERVER;
    char* argv[] = {program.data(), nullptr};
    ASSERT_EQ(posix_spawn(&other, argv[0], nullptr, nullptr, argv, environ), 0);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (sockets() == 0 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(sockets(), 1);
  }

  RegisterCommand(Server("multi") + " -Embedding");
  ComPtr<IOleObject> first, second;
  ASSERT_EQ(CoCreateInstance(oletest::kLocalText, nullptr, CLSCTX_LOCAL_SERVER, IID_IOleObject, first.put_void()),
            S_OK);
  EXPECT_EQ(sockets(), 2);  // the waiting server's and the new one's
  ASSERT_EQ(CoCreateInstance(oletest::kLocalText, nullptr, CLSCTX_LOCAL_SERVER, IID_IOleObject, second.put_void()),
            S_OK);
  EXPECT_EQ(sockets(), 2);  // found running: no third server
  // Two objects of one server, each its own.
  EXPECT_EQ(first->DoVerb(OLEIVERB_SHOW, nullptr, nullptr, -1, nullptr, nullptr), S_OK);
  SIZEL a{}, b{};
  ASSERT_EQ(first->GetExtent(DVASPECT_CONTENT, &a), S_OK);
  ASSERT_EQ(second->GetExtent(DVASPECT_CONTENT, &b), S_OK);
  EXPECT_EQ(a.cy, 1000 + 7);  // "|verb-1"
  EXPECT_EQ(b.cy, 1000);

  ::kill(other, SIGTERM);
  int status = 0;
  ::waitpid(other, &status, 0);
}

TEST_F(LocalServer, DeadOrSilentServersFailTheCall) {
  // Not registered at all.
  ComPtr<IOleObject> obj;
  EXPECT_EQ(CoCreateInstance(oletest::kLocalText, nullptr, CLSCTX_LOCAL_SERVER, IID_IOleObject, obj.put_void()),
            REGDB_E_CLASSNOTREG);

  // A server that ends before it registers the class.
  RegisterCommand(Server("exit"));
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(CoCreateInstance(oletest::kLocalText, nullptr, CLSCTX_LOCAL_SERVER, IID_IOleObject, obj.put_void()),
            CO_E_SERVER_EXEC_FAILURE);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));

  // A program that cannot be started.
  RegisterCommand("/nonexistent/server -Embedding");
  EXPECT_EQ(CoCreateInstance(oletest::kLocalText, nullptr, CLSCTX_LOCAL_SERVER, IID_IOleObject, obj.put_void()),
            CO_E_SERVER_EXEC_FAILURE);

  // A server that dies inside a call fails that call and every later one.
  RegisterCommand(Server("die"));
  ASSERT_EQ(CoCreateInstance(oletest::kLocalText, nullptr, CLSCTX_LOCAL_SERVER, IID_IOleObject, obj.put_void()),
            S_OK);
  ComPtr<IDataObject> data = obj.as<IDataObject>();
  FORMATETC f{CF_ENHMETAFILE, nullptr, DVASPECT_CONTENT, -1, TYMED_ENHMF};
  STGMEDIUM m{};
  EXPECT_EQ(data->GetData(&f, &m), RPC_E_SERVER_DIED);
  SIZEL size{};
  EXPECT_EQ(obj->GetExtent(DVASPECT_CONTENT, &size), RPC_E_DISCONNECTED);

  // A server that does not answer runs into the call time-out.
  ole::SetLocalServerTimeout(30000, 300);
  RegisterCommand(Server("hang"));
  ASSERT_EQ(CoCreateInstance(oletest::kLocalText, nullptr, CLSCTX_LOCAL_SERVER, IID_IDataObject, data.put_void()),
            S_OK);
  start = std::chrono::steady_clock::now();
  EXPECT_EQ(data->GetData(&f, &m), RPC_E_TIMEOUT);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(LocalServer, RegistrationServesASocketThatRevocationTakesAway) {
  auto sockets = [this] {
    int n = 0;
    // Named by class and process, or by a hash of the class in long folders.
    for (auto& e : std::filesystem::directory_iterator(runtime_)) n += e.is_socket();
    return n;
  };
  auto* factory = new ole::ClassFactory([](REFIID, void** ppv) {
    *ppv = nullptr;
    return E_NOTIMPL;
  });
  DWORD cookie = 0;
  ASSERT_EQ(CoRegisterClassObject(oletest::kLocalText, factory->unknown(), CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE,
                                  &cookie),
            S_OK);
  factory->Release();
  EXPECT_EQ(sockets(), 1);
  ASSERT_EQ(CoRevokeClassObject(cookie), S_OK);
  // Gone when the revocation returns, so the folder can be removed at once.
  EXPECT_EQ(sockets(), 0);
  std::filesystem::remove_all(runtime_);
  EXPECT_FALSE(std::filesystem::exists(runtime_));
}

// A drop target that counts its references.
class Target final : public ole::Object<IDropTarget> {
 public:
  STDMETHOD(DragEnter)(IDataObject*, DWORD, POINTL, DWORD*) override { return S_OK; }
  STDMETHOD(DragOver)(DWORD, POINTL, DWORD*) override { return S_OK; }
  STDMETHOD(DragLeave)() override { return S_OK; }
  STDMETHOD(Drop)(IDataObject*, DWORD, POINTL, DWORD*) override { return S_OK; }
  ULONG refs() const { return refCount(); }
};

TEST(DropTargets, OnePerWindowHeldUntilRevoked) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "OleDropTest";
  RegisterClassA(&wc);
  HWND w = CreateWindowExA(0, "OleDropTest", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(w);
  auto* t = new Target;
  EXPECT_EQ(RegisterDragDrop(nullptr, t), DRAGDROP_E_INVALIDHWND);
  ASSERT_EQ(RegisterDragDrop(w, t), S_OK);
  EXPECT_EQ(t->refs(), 2u);
  EXPECT_EQ(RegisterDragDrop(w, t), DRAGDROP_E_ALREADYREGISTERED);
  EXPECT_EQ(ole::DropTargetOf(w), t);
  EXPECT_EQ(RevokeDragDrop(w), S_OK);
  EXPECT_EQ(t->refs(), 1u);
  EXPECT_EQ(RevokeDragDrop(w), DRAGDROP_E_NOTREGISTERED);
  EXPECT_EQ(ole::DropTargetOf(w), nullptr);
  t->Release();
  DestroyWindow(w);
}

TEST(MenuDescriptors, ObjectGroupsGoToTheObjectWindow) {
  HMENU menu = CreateMenu();
  HWND frame = reinterpret_cast<HWND>(0x1000), object = reinterpret_cast<HWND>(0x2000);
  // File 1, edit 2, container 0, object 1, window 1, help 1.
  OLEMENUGROUPWIDTHS widths{{1, 2, 0, 1, 1, 1}};
  HOLEMENU d = OleCreateMenuDescriptor(menu, &widths);
  ASSERT_TRUE(d);
  ASSERT_EQ(OleSetMenuDescriptor(d, frame, object, nullptr, nullptr), S_OK);
  const HWND expected[] = {nullptr, object, object, object, nullptr, object, nullptr};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(ole::MenuCommandTarget(frame, menu, i), expected[i]) << i;
  HMENU other = CreateMenu();
  EXPECT_EQ(ole::MenuCommandTarget(frame, other, 1), nullptr);
  DestroyMenu(other);
  EXPECT_EQ(OleSetMenuDescriptor(nullptr, frame, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(ole::MenuCommandTarget(frame, menu, 1), nullptr);
  EXPECT_EQ(OleDestroyMenuDescriptor(d), S_OK);
  DestroyMenu(menu);
}

}  // namespace
