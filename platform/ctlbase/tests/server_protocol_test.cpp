// What the rendering server relies on: the signal after posted requests, the
// resolver of open requests with its tracker, documents read away from the
// window's thread, the password hint of a refused document and the model
// attributes.
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "ctlbase/panattrib.h"
#include "ctlbase/panband.h"
#include "ctlbase/panmeta.h"
#include "ctlbase/panresource.h"
#include "fixture.h"
#include "textlib/charcache.h"
#include "viewcore/panstorage.h"

using namespace ctlbase;

namespace {

TEST_F(EngineTest, SignalEventComesAfterEverythingPostedBefore) {
  auto doc = DocumentBuilder().AddPage(10, 10).AddPage(10, 10).AddPage(10, 10).Build();
  ASSERT_EQ(Open(doc), PAN_ERR_NONE);
  HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  // The window belongs to this thread: post, then pump on another thread's
  // behalf is not possible, so pump here until the event is set.
  PostMessageA(hwnd, PAN_CTLM_SETPAGE, 3, 0);
  PostMessageA(hwnd, PAN_CTLM_SIGNALEVENT, 0, reinterpret_cast<LPARAM>(done));
  EXPECT_EQ(WaitForSingleObject(done, 0), DWORD(WAIT_TIMEOUT));
  MSG m;
  while (WaitForSingleObject(done, 0) != WAIT_OBJECT_0 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
    DispatchMessageA(&m);
  EXPECT_EQ(WaitForSingleObject(done, 0), WAIT_OBJECT_0);
  EXPECT_EQ(Send(PAN_CTLM_GETPAGE), 3);
  CloseHandle(done);
}

// Resolves fonts to "/srv/<name>" and names the files of references.
struct Resolver {
  static CResourceTracker*& Seen() {
    static CResourceTracker* t = nullptr;
    return t;
  }
  static void Run(const std::vector<IPanResourceInfo*>& list, IPanResourceContext* ctx, bool) {
    Seen() = ctx->GetTracker();
    for (auto* r : list) {
      if (r->WantsNamedFiles()) {
        r->SetNamedFilePath(0, u"/srv/" + r->GetNamedFileName(0));
      } else if (r->GetType() == 0) {
        IPanResourceInfo::Location loc;
        loc.name = loc.path = u"/srv/" + r->GetName();
        r->SetLocations({loc});
      }
    }
  }
};

struct NoTracker : CResourceTracker {
  int Resolve(const std::vector<IPanResourceInfo*>&, IPanResourceContext*, bool) override { return 0; }
  void RequestAgain(std::vector<RequestEntry>&) override {}
};

TEST_F(EngineTest, OpenRequestsHandMissingResourcesToTheirResolver) {
  RegisterDocument("mem:res", DocumentBuilder()
                                  .AddPage(10, 10)
                                  .AddResource(0, "font.ttf", "font.ttf", true)
                                  .AddResource(1, "dash", "dash.lin", true)
                                  .AddResource(3, "survey", "survey.dxf", true)
                                  .AddResource(0, "present.ttf", "present.ttf", false)
                                  .Build());
  NoTracker tracker;
  zeph::PAN_CtlSetFile req{};
  std::u16string path = u"mem:res";
  std::copy(path.begin(), path.end(), req.szFile);
  req.pTracker = &tracker;
  req.pfnResolveResources = Resolver::Run;
  Send(PAN_CTLM_SETFILEEX, WPARAM(-1), &req);
  ASSERT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  EXPECT_EQ(Resolver::Seen(), &tracker);

  std::vector<PAN_RESOURCEINFO> infos(size_t(Send(PAN_CTLM_GETRESOURCEINFOSTATE, 0, 0)));
  ASSERT_EQ(infos.size(), 4u);
  Send(PAN_CTLM_GETRESOURCEINFOSTATE, infos.size(), infos.data());
  const struct {
    const char* resolved;
    int found;
  } expect[] = {{"/srv/font.ttf", 1}, {"", 0}, {"/srv/survey.dxf", 1}, {"present.ttf", 1}};
  for (size_t i = 0; i < infos.size(); ++i) {
    SCOPED_TRACE(infos[i].szName);
    EXPECT_STREQ(infos[i].szResolved, expect[i].resolved);
    EXPECT_EQ(infos[i].nFound, expect[i].found);
  }
}

// A document read on a thread of its own (PAN_ReadFile) and then given to
// the window: its resources are resolved on the reading thread, the
// window's password is asked of the window from there, and the window shows
// the outcome as if it had opened the file itself.
TEST_F(EngineTest, ADocumentReadOnAnotherThreadGoesIntoTheWindow) {
  RegisterDocument("mem:read", DocumentBuilder().AddPage(10, 10).AddResource(0, "font.ttf", "font.ttf", true).Build());
  RegisterDocument("mem:locked", DocumentBuilder().Password("secret").AddPage(10, 10).AddPage(10, 10)
                                     .AddResource(0, "font.ttf", "font.ttf", true).Build());
  static std::thread::id resolvedOn;
  struct OnThread {
    static void Run(const std::vector<IPanResourceInfo*>& list, IPanResourceContext* ctx, bool flag) {
      resolvedOn = std::this_thread::get_id();
      Resolver::Run(list, ctx, flag);
    }
  };
  NoTracker tracker;
  const struct {
    const char16_t* path;
    const char* password;  // set in the window first
    int error;
    int pages;
    bool resolved;
    const char* reason;
  } cases[] = {
      {u"mem:read", "", PAN_ERR_NONE, 1, true, ""},
      {u"mem:locked", "", PAN_ERR_PASSWORD, 0, false, "the document needs a password"},
      {u"mem:locked", "secret", PAN_ERR_NONE, 2, true, ""},
      {u"/nowhere/missing.json", "", PAN_ERR_FILENOTFOUND, 0, false, "file not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.password) + " " + std::to_string(c.error));
    Send(PAN_CTLM_SETFILE, 0xFFFF, "");
    Send(PAN_CTLM_SETPASSWORD, 0, c.password);
    zeph::PAN_CtlSetFile req{};
    std::u16string path = c.path;
    std::copy(path.begin(), path.end(), req.szFile);
    req.pTracker = &tracker;
    req.pfnResolveResources = OnThread::Run;
    resolvedOn = std::thread::id();
    std::atomic<PAN_HREADFILE> read{nullptr};
    std::atomic<bool> done{false};
    std::thread reader([&] {
      read = PAN_ReadFile(hwnd, &req);
      done = true;
    });
    // The reader may ask this window for its password meanwhile.
    while (!done) {
      MSG m;
      PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const std::thread::id readerId = reader.get_id();
    reader.join();
    ASSERT_NE(read.load(), nullptr);
    PAN_ClearCtlErrorCode();
    Send(PAN_CTLM_SETREADFILE, WPARAM(-1), read.load());
    PAN_FreeReadFile(read);
    EXPECT_EQ(PAN_GetCtlErrorCode(), c.error);
    EXPECT_EQ(PAN_GetCtlOpenError(hwnd), c.error);
    char why[128] = {};
    PAN_GetCtlErrorText(hwnd, why, sizeof why);
    EXPECT_STREQ(why, c.reason);
    PAN_CtlFileInfo fi{};
    Send(PAN_CTLM_GETFILE, 0, &fi);
    EXPECT_EQ(fi.nPages, c.pages);
    EXPECT_EQ((fi.dwHints & PAN_HINT_PASSWORD) != 0, std::u16string(c.path) == u"mem:locked");
    EXPECT_EQ(resolvedOn == readerId, c.resolved) << "resolved on the reading thread, and only once let in";
  }
}

TEST_F(EngineTest, ARefusedDocumentReportsThatItWantsAPassword) {
  auto doc = DocumentBuilder().Password("secret").AddPage(10, 10).Build();
  ASSERT_EQ(Open(doc), PAN_ERR_PASSWORD);
  PAN_CtlFileInfo fi{};
  Send(PAN_CTLM_GETFILE, 0, &fi);
  EXPECT_EQ(fi.dwHints, PAN_HINT_PASSWORD);
  EXPECT_EQ(fi.nPages, 0);
  Send(PAN_CTLM_SETPASSWORD, 0, "secret");
  ASSERT_EQ(Open(doc), PAN_ERR_NONE);
  Send(PAN_CTLM_GETFILE, 0, &fi);
  EXPECT_EQ(fi.dwHints & PAN_HINT_PASSWORD, PAN_HINT_PASSWORD);
  EXPECT_EQ(fi.nPages, 1);
}

TEST_F(EngineTest, ModelAttributesAreKeptAndReset) {
  PAN_CtlAttribRequest set;
  set.target = PAN_AttribTarget(0, nullptr);
  set.key = DOLV_ATTRIB_MESH_RESOLUTION;
  set.value = static_cast<unsigned char>(2);
  Send(PAN_CTLM_SETATTRIBUTE, 0, &set);
  PAN_CtlAttribRequest get;
  get.target = PAN_AttribTarget(0, nullptr);
  get.key = DOLV_ATTRIB_MESH_RESOLUTION;
  Send(PAN_CTLM_GETATTRIBUTE, 0, &get);
  ASSERT_EQ(get.value.type(), typeid(unsigned char));
  EXPECT_EQ(boost::any_cast<unsigned char>(get.value), 2);

  set.value = boost::any();
  Send(PAN_CTLM_SETATTRIBUTE, 0, &set);
  Send(PAN_CTLM_GETATTRIBUTE, 0, &get);
  EXPECT_TRUE(get.value.empty());

  set.target = PAN_AttribTarget(7, nullptr);  // no such entity
  Send(PAN_CTLM_SETATTRIBUTE, 0, &set);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NOTAVAILABLE);
}

TEST_F(EngineTest, APageAnswersItsExtentsAndItsDisplayList) {
  DocumentBuilder b;
  b.AddPage(200, 100);
  for (int i = 0; i < 300; ++i) b.AddLine(10, 10 + i * 0.1, 60, 30);
  b.AddPage(10, 10);
  ASSERT_EQ(Open(b.Build()), PAN_ERR_NONE);
  tagPAN_Rect logical{};
  PAN_CtlExtentsRequest request{};
  request.nKind = 5;
  request.nPart = 2;
  request.pRect = &logical;
  EXPECT_EQ(Send(PAN_CTLM_GETEXTENTS, 0, &request), 0);
  EXPECT_EQ(logical.max.x, 200);
  EXPECT_EQ(logical.max.y, 100);
  tagPAN_Rect tight{};
  Send(PAN_CTLM_GETTIGHTEXTENTS, 1, &tight);
  EXPECT_EQ(tight.min.x, 10);
  EXPECT_EQ(tight.max.x, 60);
  EXPECT_NEAR(tight.max.y, 39.9, 1e-9);
  Send(PAN_CTLM_GETTIGHTEXTENTS, 2, &tight);
  EXPECT_EQ(tight.max.x, 0) << "an empty page covers nothing";

  int32_t word = -1;
  Send(PAN_CTLM_GETNUMDISPLAYLISTS, 0, &word);
  EXPECT_EQ(word, 1) << "one display list a 2D page";
  word = 0;
  Send(PAN_CTLM_GETNUMDISPLAYLISTS, 0, &word);
  EXPECT_EQ(word, 2) << "300 entities in bands of 256";
  word = 1;
  Send(PAN_CTLM_GETNUMDISPLAYLISTS, 0, &word);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NOTAVAILABLE);
}

// A page of lines on the layer "Walls", then a text.
auto WallsPage(int lines, const char* text) {
  DocumentBuilder b;
  b.AddPage(200, 100);
  b.AddLayer("Walls", RGB(1, 2, 3));
  b.OnLayer("Walls");
  for (int i = 0; i < lines; ++i) b.AddLine(10, 10 + i * 0.1, 60, 30);
  b.AddText(5, 5, 2.4, text);
  return b.Build();
}

TEST_F(EngineTest, BandsCarryTheirEntitiesLayersOnceAndTheirGlyphs) {
  ASSERT_EQ(Open(WallsPage(299, "ab\xc3\xa9")), PAN_ERR_NONE);
  std::vector<uint8_t> state;
  zeph::CPan2DCharCache glyphs;
  std::vector<Entity> entities;
  std::vector<Layer> layers;
  for (int band = 0; band < 2; ++band) {
    CPanMemoryStorage storage(nullptr, -1, 0, 4096);
    PAN_CtlBand request{0, band, &storage, &state, &glyphs};
    EXPECT_EQ(Send(PAN_CTLM_GETMETAFILEBAND, 0, &request), 0);
    EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
    ASSERT_TRUE(LoadBandData(storage.GetBuffer(), size_t(storage.GetBufferSize()), entities, layers)) << band;
    EXPECT_EQ(entities.size(), band == 0 ? 256u : 44u);
    // The layer goes with the first band that uses it, once in the stream.
    ASSERT_EQ(layers.size(), band == 0 ? 1u : 0u) << band;
    if (band == 0) EXPECT_EQ(layers[0].name, "Walls");
  }
  EXPECT_EQ(entities.back().Text().text, "ab\xc3\xa9");
  EXPECT_EQ(glyphs.GetCount(), 3u) << "a, b and the accented e of the text";
  EXPECT_TRUE(glyphs.Contains({"", 2, 400, false, U'\u00e9'}));

  // Without a state every band carries its layers; bands past the list and
  // other lists are refused.
  CPanMemoryStorage again(nullptr, -1, 0, 4096);
  PAN_CtlBand plain{0, 0, &again, nullptr, nullptr};
  Send(PAN_CTLM_GETMETAFILEBAND, 0, &plain);
  ASSERT_TRUE(LoadBandData(again.GetBuffer(), size_t(again.GetBufferSize()), entities, layers));
  EXPECT_EQ(layers.size(), 1u);
  PAN_CtlBand past{0, 2, &again, nullptr, nullptr};
  Send(PAN_CTLM_GETMETAFILEBAND, 0, &past);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_BADPARAM);
  PAN_CtlBand other{1, 0, &again, nullptr, nullptr};
  Send(PAN_CTLM_GETMETAFILEBAND, 0, &other);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NOTAVAILABLE);
}


// A metafile sink that keeps what it was given.
struct KeptDisplayData : IPanMetafileSink {
  std::string path, format;
  std::vector<uint8_t> data;
  bool WriteDisplayData(const std::string& p, const std::string& f, const std::vector<uint8_t>& d) override {
    path = p, format = f, data = d;
    return true;
  }
};

// A snapshot taken on the window's thread writes, on any thread, the bands
// and display data the window itself writes, byte for byte, and stays what
// it was when the window changes or goes.
TEST_F(EngineTest, SnapshotsWriteWhatTheWindowWritesOnAnyThread) {
  ASSERT_EQ(Open(WallsPage(700, "ab")), PAN_ERR_NONE);

  auto bandOf = [](PAN_CtlBand band, std::vector<uint8_t>* state, zeph::CPan2DCharCache* glyphs,
                   const std::function<void(PAN_CtlBand*)>& write) {
    CPanMemoryStorage storage(nullptr, -1, 0, 4096);
    band.pStorage = &storage;
    band.pStreamingState = state;
    band.pCharCache = glyphs;
    write(&band);
    return std::vector<uint8_t>(storage.GetBuffer(), storage.GetBuffer() + storage.GetBufferSize());
  };
  // Bands 1 and 2 of the three, taken at once.
  PAN_CtlSnapshotRequest request;
  request.nWhat = 1;
  request.nFirstBand = 1;
  request.nBands = 5;  // cut to the bands the page has
  EXPECT_EQ(Send(PAN_CTLM_TAKESNAPSHOT, 0, &request), 0);
  ASSERT_NE(request.hSnapshot, nullptr);
  std::vector<uint8_t> windowState, snapshotState;
  zeph::CPan2DCharCache windowGlyphs, snapshotGlyphs;
  for (int band = 1; band < 3; ++band) {
    const std::vector<uint8_t> fromWindow = bandOf({0, band}, &windowState, &windowGlyphs, [&](PAN_CtlBand* r) {
      EXPECT_EQ(Send(PAN_CTLM_GETMETAFILEBAND, 0, r), 0);
    });
    std::vector<uint8_t> fromSnapshot;
    std::thread([&] {
      fromSnapshot = bandOf({0, band}, &snapshotState, &snapshotGlyphs, [&](PAN_CtlBand* r) {
        EXPECT_EQ(PAN_GetSnapshotBand(request.hSnapshot, r), PAN_ERR_NONE);
      });
    }).join();
    EXPECT_FALSE(fromWindow.empty());
    EXPECT_EQ(fromSnapshot, fromWindow) << "band " << band;
  }
  EXPECT_EQ(snapshotState, windowState);
  EXPECT_EQ(snapshotGlyphs.GetCount(), windowGlyphs.GetCount());
  EXPECT_EQ(snapshotGlyphs.GetCount(), 2u);
  // Bands not taken, and other lists, are refused.
  for (const PAN_CtlBand refused : {PAN_CtlBand{0, 0}, PAN_CtlBand{0, 3}, PAN_CtlBand{0, -1}})
    bandOf(refused, nullptr, nullptr, [&](PAN_CtlBand* r) {
      EXPECT_EQ(PAN_GetSnapshotBand(request.hSnapshot, r), PAN_ERR_BADPARAM) << r->nBand;
    });
  bandOf({1, 1}, nullptr, nullptr, [&](PAN_CtlBand* r) {
    EXPECT_EQ(PAN_GetSnapshotBand(request.hSnapshot, r), PAN_ERR_NOTAVAILABLE);
  });

  // The document's display data, the same as the window's own.
  KeptDisplayData window, taken;
  EXPECT_EQ(Send(PAN_CTLM_SAVEMETAFILE, 0, static_cast<IPanMetafileSink*>(&window)), 0);
  PAN_CtlSnapshotRequest whole;
  EXPECT_EQ(Send(PAN_CTLM_TAKESNAPSHOT, 0, &whole), 0);
  ASSERT_NE(whole.hSnapshot, nullptr);
  // What the window shows next changes neither snapshot.
  DocumentBuilder other;
  other.AddPage(10, 10);
  ASSERT_EQ(Open(other.Build()), PAN_ERR_NONE);
  int written = -1;
  std::thread([&] { written = PAN_SaveSnapshotMetafile(whole.hSnapshot, &taken); }).join();
  EXPECT_EQ(written, PAN_ERR_NONE);
  EXPECT_FALSE(window.data.empty());
  EXPECT_EQ(taken.data, window.data);
  EXPECT_EQ(taken.path, window.path);
  EXPECT_EQ(taken.format, window.format);
  EXPECT_EQ(PAN_GetSnapshotBand(whole.hSnapshot, nullptr), PAN_ERR_BADPARAM);
  const std::vector<uint8_t> kept = bandOf({0, 2}, nullptr, nullptr, [&](PAN_CtlBand* r) {
    EXPECT_EQ(PAN_GetSnapshotBand(request.hSnapshot, r), PAN_ERR_NONE);
  });
  std::vector<Entity> entities;
  std::vector<Layer> layers;
  ASSERT_TRUE(LoadBandData(kept.data(), kept.size(), entities, layers));
  EXPECT_EQ(entities.size(), 701u - 512u);
  PAN_FreeSnapshot(request.hSnapshot);
  PAN_FreeSnapshot(whole.hSnapshot);
}

}  // namespace
