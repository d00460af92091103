// Document contexts: creation and destruction through the rendering thread,
// the settings they read, the page, block, string and highlight operations,
// and what fileOpen sends.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "DesignErrorRepository.h"
#include "EntityAccess.h"
#include "ctlbase/ctltest.h"
#include "viewcore/attribkeys.h"
#include "ctlbase/document.h"
#include "fontsrv/glyphstate.h"
#include "fixture.h"
#include "quor/ControlProfile.h"
#include "quor/FairLock.h"
#include "quor/QuorServerApp.h"
#include "quor/ResourceTracker.h"
#include "quor/ZEPHException.h"
#include "textlib/charcache.h"

using quor::CDOLVControl;
using namespace quortest;

namespace {

TEST(ContextTest, ContextsOwnAWindowOfTheRenderingThreadUntilTheyGo) {
  StartServer();
  std::string profile = WriteProfile("ctx.ini", "[Options]\n");
  // The count is taken once the server runs, so windows that it registers for itself are part of
  // the baseline and do not disturb the differences checked below.
  size_t before = zeph::CWnd::RegisteredCount();
  DOLVContext* context = createControl(profile);
  ASSERT_NE(context, nullptr);
  // The window handle is copied now because the context cannot be asked for it after its deletion.
  HWND h = context->GetWnd();
  ASSERT_NE(context->GetControl(), nullptr);
  EXPECT_EQ(context->GetControl()->GetProfileName(), profile);
  DOLVContext* clone = context->CloneControl();
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetControl()->GetProfileName(), profile);
  // Windows lets only the thread that created a window destroy it, so the clone's window must
  // belong to the rendering thread and not to the thread running this test.
  EXPECT_EQ(GetWindowThreadProcessId(clone->GetWnd(), nullptr), GetApplication()->GetDOLVThread()->m_dwThreadId);
  // Context and clone each have a window of their own. Deleting both must bring the count back to
  // the baseline.
  EXPECT_EQ(zeph::CWnd::RegisteredCount(), before + 2);
  delete clone;
  delete context;
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(zeph::CWnd::RegisteredCount(), before);
}

TEST(ContextTest, AContextWhoseWrapperIsGoneStillReleasesEverything) {
  StartServer();
  DOLVContext* context = createControl("");
  ASSERT_NE(context, nullptr);
  HWND h = context->GetWnd();
  // The control is destroyed by its window handle, without the context taking part. From then on
  // the context has no control, and its page calls throw instead of reaching for one.
  ASSERT_TRUE(GetApplication()->DestroyDOLVControl(h));
  EXPECT_EQ(context->GetControl(), nullptr);
  EXPECT_THROW(context->fileSetPage(2), ZEPHException);
  EXPECT_THROW(context->fileGetPage(), ZEPHException);
  delete context;  // asks again; the rendering thread finds nothing
}

TEST(ContextTest, TheResolvingTimeoutIsReadOnce) {
  FakeContext f;
  f.engine().profile = WriteProfile("timeout.ini", "[Options]\nResourceResolvingTimeout=5\n");
  EXPECT_EQ(f.context().GetResourceResolvingTimeout(), 5);
  // The same file now says 7. The context still answers 5, so the value is kept from the first
  // call and a changed profile does not reach a context that has already asked.
  WriteProfile("timeout.ini", "[Options]\nResourceResolvingTimeout=7\n");
  EXPECT_EQ(f.context().GetResourceResolvingTimeout(), 5);
}

// A profile that cannot be read neither turns resolving on by default nor
// loses what was read from it before.
TEST(ContextTest, AnUnreadableProfileKeepsTheLastValuesOrResolvesNothing) {
  // Both values differ from the defaults, which are resolving on and a timeout of 60. A fallback
  // to the defaults would therefore be noticed in each case below.
  std::string profile = WriteProfile("kept.ini", "[Options]\nResolveResources=0\nResourceResolvingTimeout=7\n");
  quor::ResolvingSettings read = quor::ReadResolvingSettings(profile);
  EXPECT_FALSE(read.enabled);
  EXPECT_EQ(read.timeout, 7);
  const struct {
    const char* what;
    // The steps build on each other and must run in this order: the folder can take the profile's
    // name only after the file has been removed.
    std::function<void()> spoil;
  } cases[] = {{"emptied", [&] { std::ofstream(profile, std::ios::trunc); }},
               {"removed", [&] { std::filesystem::remove(profile); }},
               {"a folder", [&] { std::filesystem::create_directory(profile); }}};
  for (const auto& c : cases) {
    c.spoil();
    read = quor::ReadResolvingSettings(profile);
    EXPECT_FALSE(read.enabled) << c.what;
    EXPECT_EQ(read.timeout, 7) << c.what;
  }
  // This removes the folder left by the last case, so that the next run can write a file of this
  // name again.
  std::filesystem::remove(profile);

  // Never read: no resolving. Readable without the keys: the defaults.
  for (const char* name : {"never-written.ini", "never-written-folder.ini"}) {
    // What was kept for the other profile must not help here: a path that has never been read
    // successfully leaves resolving off.
    std::string path = (std::filesystem::current_path() / name).string();
    if (std::string(name).find("folder") != std::string::npos) std::filesystem::create_directories(path);
    EXPECT_FALSE(quor::ReadResolvingSettings(path).enabled) << name;
  }
  // A readable file without the keys is not a failure, so the defaults apply: resolving on, 60 as
  // the timeout.
  read = quor::ReadResolvingSettings(WriteProfile("bare.ini", "[Options]\n"));
  EXPECT_TRUE(read.enabled);
  EXPECT_EQ(read.timeout, 60);
  EXPECT_TRUE(quor::ReadResolvingSettings("").enabled);  // no profile named: the defaults
}

// Another process rewrites the profile in place (truncates, then writes)
// while contexts read it: every read gets the profile's values.
TEST(ContextTest, AProfileRewrittenMeanwhileIsReadWhole) {
  const std::string text = "[Options]\nResolveResources=0\nResourceResolvingTimeout=9\n";
  std::string profile = WriteProfile("rewritten.ini", text);
  // A context has read it before (at start-up); a read that meets only
  // rewrites half done keeps what that read gave.
  ASSERT_EQ(quor::ReadResolvingSettings(profile).timeout, 9);
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    while (!stop) std::ofstream(profile, std::ios::trunc) << text;
  });
  // Wrong reads are counted and checked after the join. A fatal assertion inside the loop would
  // leave the test with the writer still running, and destroying a joinable std::thread ends the
  // whole program.
  int wrong = 0;
  for (int i = 0; i < 500; ++i) {
    quor::ResolvingSettings read = quor::ReadResolvingSettings(profile);
    // A read that met only "[Options]" would give the defaults, enabled with 60, and be counted
    // here.
    if (read.enabled || read.timeout != 9) ++wrong;
  }
  stop = true;
  writer.join();
  EXPECT_EQ(wrong, 0);
}

TEST(ContextTest, IdenticalPartDetectionNeedsTheFlagAndTheProfile) {
  // The first case has an empty profile and still expects true, so a missing key counts as
  // switched on. The other two turn off one condition each, and either is enough to switch
  // detection off.
  const struct {
    const char* profile;
    bool flag, expected;
  } cases[] = {{"", true, true}, {"[Options]\nEnableIdenticalPartDetection=0\n", true, false},
               {"[Options]\nEnableIdenticalPartDetection=1\n", false, false}};
  for (const auto& c : cases) {
    FakeContext f;
    f.engine().profile = WriteProfile("parts.ini", c.profile);
    f.context().SetTestIdenticalParts(c.flag);
    EXPECT_EQ(f.context().GetTestIdenticalParts(), c.expected) << c.profile << c.flag;
  }
}

TEST(ContextTest, PageChangesDropThePageStateAndFollow3DPages) {
  // Setting page 2 again changes nothing, and 1 to 3 drops the streaming state. The 3D page
  // follows only for a document with the 3D hint, where 1 to 2 gives 2; otherwise it stays 0.
  const struct {
    uint32_t hints;
    uint16_t from, to;
    bool keepsStreaming;
    int page3d;
  } cases[] = {{0, 2, 2, true, 0}, {0, 1, 3, false, 0}, {PAN_HINT_3DMODEL, 1, 2, false, 2}};
  for (const auto& c : cases) {
    FakeContext f;
    f.engine().hints = c.hints;
    f.engine().page = c.from;
    // A single entry serves as a marker: the size afterwards is 1 if the state was kept and 0 if
    // it was dropped.
    f.context().GetCMFStreamingState()->push_back(1);
    f.context().fileSetPage(c.to);
    EXPECT_EQ(f.context().GetCMFStreamingState()->size(), c.keepsStreaming ? 1u : 0u) << c.from << "->" << c.to;
    EXPECT_EQ(f.context().Get3dPage(), c.page3d);
  }
}

// The character glyph cache belongs to the current page, the glyph cache
// state to the current 3D page; each is made anew after it was dropped.
TEST(ContextTest, GlyphCachesLastAsLongAsTheirPage) {
  const zeph::CPan2DCharCache::Glyph glyph{"Arial", -10, 400, false, U'A'};
  // The second case tells the two caches apart: going from 1 to 3 without the 3D hint drops the
  // characters but keeps the glyph state, since no 3D page changed.
  const struct {
    uint32_t hints;
    uint16_t from, to;
    bool keepsCharacters, keepsGlyphs;
  } cases[] = {{0, 2, 2, true, true}, {0, 1, 3, false, true}, {PAN_HINT_3DMODEL, 1, 2, false, false}};
  for (const auto& c : cases) {
    FakeContext f;
    f.engine().hints = c.hints;
    f.engine().page = c.from;
    zeph::CPan2DCharCache* characters = f.context().GetCharacterGlyphCacheState();
    // Asking twice gives the same object, so what is added through one pointer is there for the
    // next caller.
    EXPECT_EQ(f.context().GetCharacterGlyphCacheState(), characters);
    characters->Add(glyph);
    f.context().GetGlyphCacheState()->MarkSent({{"iso-3098", 7}});
    f.context().fileSetPage(c.to);
    // The cache is asked for again instead of using the pointer from above, because the page
    // change may have dropped that object.
    EXPECT_EQ(f.context().GetCharacterGlyphCacheState()->GetCount(), c.keepsCharacters ? 1u : 0u) << c.from << c.to;
    EXPECT_EQ(f.context().GetGlyphCacheState()->GetCount(), c.keepsGlyphs ? 1u : 0u) << c.from << c.to;
  }
  FakeContext f;
  f.context().GetCharacterGlyphCacheState()->Add(glyph);
  f.context().GetGlyphCacheState()->MarkSent({{"iso-3098", 7}});
  // Deleting the 3D data empties the glyph state alone. The character cache belongs to the page
  // and goes only with its own clearing call.
  f.context().Delete3dData();
  EXPECT_EQ(f.context().GetGlyphCacheState()->GetCount(), 0u);
  EXPECT_EQ(f.context().GetCharacterGlyphCacheState()->GetCount(), 1u);
  f.context().ClearCMFCharacterGlyphCacheState();
  EXPECT_TRUE(f.context().GetCharacterGlyphCacheState()->IsEmpty());
}

TEST(ContextTest, AnUndrawnPageIsDrawnOnceForItsDisplayLists) {
  FakeContext f;
  // The fake engine gives these answers in turn: the first count is 0, so the page is painted
  // once, and the second query gets 4.
  f.engine().displayLists = {0, 4};
  EXPECT_EQ(f.context().fileGetNumDisplayLists(), 4);
  EXPECT_EQ(f.engine().Count(PAN_CTLM_PAINT), 1);
  f.engine().displayLists = {3};
  EXPECT_EQ(f.context().fileGetNumDisplayLists(), 3);
  // The first answer was already 3, so no second paint was sent; the 1 is still the paint from
  // before.
  EXPECT_EQ(f.engine().Count(PAN_CTLM_PAINT), 1);
}

TEST(ContextTest, BlocksRegenerateAndStringsComeOneByOne) {
  FakeContext f;
  f.context().fileSetBlock(0x12345);
  // Only the low 16 bits of the block number reach the message: 0x12345 becomes 0x2345.
  EXPECT_EQ(f.engine().Log(PAN_CTLM_SETBLOCK).at(0).w, 0x2345u);
  EXPECT_EQ(f.engine().Count(PAN_CTLM_REGEN), 1);
  f.engine().strings = {"first", "second"};
  // The old entry must be gone afterwards, which shows that the call replaces the contents of the
  // vector and does not append to them.
  std::vector<MBString> strings{"stale"};
  f.context().fileGetStrings(strings);
  EXPECT_EQ(strings, (std::vector<MBString>{"first", "second"}));
}

TEST(ContextTest, HighlightFlags) {
  FakeContext f;
  std::vector<PAN_CtlShowEntity> entities{{7, 0x1 | 0x4, 3}, {8, 0x2, 4}};
  f.context().fileAddEntityHighlight(entities);
  f.context().fileRemoveEntityHighlight(entities);
  f.context().fileAddEntityHighlight({});
  auto sent = f.engine().Log(PAN_CTLM_SHOWENTITY);
  // Two messages come from adding, two from removing and one from the empty list.
  ASSERT_EQ(sent.size(), 5u);
  // Adding turns 0x1 | 0x4 into 0x2 | 0x4 and leaves 0x2 as it is, so 0x4 passes through. Removing
  // sends 0x1 for both entities, whatever flags they were given.
  const uint32_t flags[] = {0x2 | 0x4, 0x2, 0x1, 0x1};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(sent[i].entity.dwFlags, flags[i]) << i;
  EXPECT_EQ(sent[0].entity.hEntity, 7);
  EXPECT_EQ(sent[1].entity.nColorIndex, 4);
  EXPECT_EQ(sent[4].l, 0);  // an empty list ends every highlight
}

TEST(ContextTest, TrackerIsMadeOnRequestWithResolutionOff) {
  FakeContext f;
  EXPECT_FALSE(f.context().IsResourceResolvingEnabled());
  f.context().SetResourceResolvingEnabled(true);
  EXPECT_TRUE(f.context().GetResourseHandler()->IsEnabled());
  f.context().DeleteResourseHandler();
  // The enabled state goes with the tracker: after its deletion the context reports resolving as
  // off again.
  EXPECT_FALSE(f.context().IsResourceResolvingEnabled());
}

TEST(ContextTest, DesignErrorRepositoriesAreReplacedWholeAndOutliveTheirRelease) {
  FakeContext f;
  EXPECT_FALSE(f.context().GetDesignErrorRepository(false)) << "none before the first check";
  boost::shared_ptr<CDesignErrorRepository> first = f.context().GetDesignErrorRepository(true);
  ASSERT_TRUE(first);
  ASSERT_TRUE(first->GetEntityAccess());
  // The entity access is tied to the window of the context that made the repository.
  EXPECT_EQ(first->GetEntityAccess()->GetControlWindow(), f.engine().hwnd());
  EXPECT_EQ(f.context().GetDesignErrorRepository(false), first);
  boost::shared_ptr<CDesignErrorRepository> second = f.context().GetDesignErrorRepository(true);
  EXPECT_NE(second, first) << "recreate always gives a fresh one";
  EXPECT_EQ(f.context().GetDesignErrorRepository(false), second);
  // A check that still holds the first one keeps it whole, entity access too.
  first->SetLimit(5);
  // By now the context has moved on to the second repository, so only the shared pointer held here
  // keeps this one alive.
  first->AddError(new CEmptyNetError(IVecEntityPtr()), false);
  EXPECT_EQ(first->GetErrors().size(), 1u);
  f.context().ReleaseDesignErrorRepository();
  EXPECT_FALSE(f.context().GetDesignErrorRepository(false));
  EXPECT_EQ(second->GetEntityAccess()->GetControlWindow(), f.engine().hwnd()) << "released, still usable by its holder";
}

TEST(ContextTest, OneThreadAtATimeHoldsThe3DStateAndTaskCallsPassBeside) {
  FakeContext f;
  DOLVContext& c = f.context();
  // The page number is a marker: it must survive the calls made while the lock is held, and fall
  // to 0 once the 3D data is deleted.
  c.Set3dPage(5);
  {
    const DOLVContext::C3DLock held = c.Lock3D();
    ASSERT_TRUE(held.owns_lock());
    {
      // A context operation of the same native takes it again.
      const DOLVContext::C3DLock again = c.Lock3D();
      EXPECT_TRUE(again.owns_lock());
      c.DeleteTreeModifier();
    }
    // It starts as true so that the check below can pass only if the other thread ran and was
    // refused.
    bool otherGotIt = true;
    std::thread other([&] {
      // The guard is a temporary that ends with this statement, so a lock obtained here would be
      // given back at once.
      otherGotIt = c.TryLock3D().owns_lock();
      // Cancels and polls go through the task lock alone and end while a
      // 3D native runs.
      c.CancelCurrentTask();
      (void)c.UseCurrentTask();
    });
    // The join lies inside the scope of the lock on purpose. If cancelling or polling needed the
    // 3D lock, the other thread would wait for this one and the test would hang here.
    other.join();
    EXPECT_FALSE(otherGotIt) << "a second thread was let into the 3D state";
    EXPECT_EQ(c.Get3dPage(), 5);
  }
  bool afterwards = false;
  std::thread later([&] {
    // The temporary guard is gone before the next call. This time a different thread deletes the
    // 3D data, which works because nobody holds the lock any more.
    afterwards = c.TryLock3D().owns_lock();
    c.Delete3dData();
  });
  later.join();
  EXPECT_TRUE(afterwards) << "the guard's end frees the state";
  EXPECT_EQ(c.Get3dPage(), 0);
}

// Threads waiting for one context are let in in the order they came: one
// that lets go and asks again at once (a thread rendering in a loop) queues
// behind them, and nobody jumps the queue with a try.
TEST(ContextTest, WaitersForAContextAreLetInInTheOrderTheyCame) {
  quor::CFairRecursiveMutex lock;
  // The vector has no lock of its own. Each push happens while the tested lock is held, and it is
  // read only after the joins.
  std::vector<int> order;
  std::vector<std::thread> waiters;
  lock.lock();
  lock.lock();  // again, by the holder
  for (int i = 1; i <= 6; ++i) {
    // The number is captured by value, since the loop variable changes while the thread is still
    // waiting.
    waiters.emplace_back([&, i] {
      std::lock_guard<quor::CFairRecursiveMutex> held(lock);
      order.push_back(i);
    });
    while (lock.Waiting() != uint64_t(i)) std::this_thread::yield();
  }
  bool jumped = true;
  // The try must come from another thread: the lock is recursive, so the holder's own try would
  // not be a test of exclusion.
  std::thread trying([&] { jumped = lock.try_lock(); });
  trying.join();
  EXPECT_FALSE(jumped);
  lock.unlock();
  // The lock was taken twice, so one unlock leaves it held and all six threads still queue.
  EXPECT_EQ(lock.Waiting(), 6u) << "still held once";
  lock.unlock();
  // This thread asks again right after letting go and takes its place behind the six, which is why
  // its 0 comes last in the order.
  lock.lock();
  order.push_back(0);
  lock.unlock();
  for (auto& t : waiters) t.join();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 6, 0}));
  EXPECT_TRUE(lock.try_lock()) << "free, nobody waiting";
  lock.unlock();
}

// ---- fileOpen against a fake engine ----------------------------------------------

struct OpenCase {
  // A null device or mesh text removes the key from the server profile, so the case runs with that
  // setting absent.
  const char* formatDevice;
  uint32_t hints;
  const char* password;
  const char* mesh;
};

class FileOpenTest : public ::testing::Test {
 protected:
  void SetUp() override { StartServer(); }
  void TearDown() override {
    // These keys live in the application's profile, which all tests share. Left in place, they
    // would change what later tests see when they open a file.
    GetApplication()->WriteProfileStringA("OPTIONS", "FORMATDEVICE", nullptr);
    GetApplication()->WriteProfileStringA("OPTIONS", "MeshResolution", nullptr);
  }
  void Open(FakeContext& f, const OpenCase& c) {
    // A null text removes the key.
    GetApplication()->WriteProfileStringA("OPTIONS", "FORMATDEVICE", c.formatDevice);
    GetApplication()->WriteProfileStringA("OPTIONS", "MeshResolution", c.mesh);
    // Profile keys and hints have to be in place before the open, because it is the open that
    // reads them and decides which messages to send.
    f.engine().hints = c.hints;
    f.context().fileOpen(u"plan.json", u"", 0, c.password, true);
  }
};

TEST_F(FileOpenTest, TheFormattingDeviceFollowsTheServerProfile) {
  const struct {
    const char* device;
    WPARAM w;
    // "DiSpLaY" matches whatever its case and is sent as 1 with an empty text. Another name goes
    // out as 3 with the name itself. Without the key no message is expected, marked here by the
    // null text.
    const char* text;
  } cases[] = {{"DiSpLaY", 1, ""}, {"Plotter 7", 3, "Plotter 7"}, {nullptr, 0, nullptr}};
  for (const auto& c : cases) {
    FakeContext f;
    Open(f, {c.device, 0, "", nullptr});
    auto sent = f.engine().Log(PAN_CTLM_SETFORMATDEVICE);
    if (!c.text) {
      EXPECT_TRUE(sent.empty());
      continue;
    }
    ASSERT_EQ(sent.size(), 1u) << c.device;
    EXPECT_EQ(sent[0].w, c.w);
    EXPECT_EQ(sent[0].text, c.text);
  }
}

TEST_F(FileOpenTest, TheBaseFontComesFromTheControlProfile) {
  FakeContext f;
  f.engine().profile = WriteProfile("font.ini", "[BaseFont]\nFace=A face longer than thirty-two bytes\nSize=-14\n"
                                                "Weight=700\nIsItalic=1\n");
  Open(f, {nullptr, 0, "", nullptr});
  auto sent = f.engine().Log(PAN_CTLM_SETBASEFONT);
  ASSERT_EQ(sent.size(), 1u);
  // A LOGFONT face name has 32 bytes including the terminating zero, so 31 characters of the
  // longer name remain.
  EXPECT_STREQ(sent[0].font.lfFaceName, "A face longer than thirty-two b");
  EXPECT_EQ(sent[0].font.lfHeight, -14);
  EXPECT_EQ(sent[0].font.lfWeight, 700);
  EXPECT_EQ(sent[0].font.lfItalic, 1);

  // A context without a profile of its own falls back to Arial, -10 and 400. A negative height in
  // a LOGFONT means the character height, not the cell height.
  FakeContext plain;
  Open(plain, {nullptr, 0, "", nullptr});
  LOGFONTA font = plain.engine().Log(PAN_CTLM_SETBASEFONT).at(0).font;
  EXPECT_STREQ(font.lfFaceName, "Arial");
  EXPECT_EQ(font.lfHeight, -10);
  EXPECT_EQ(font.lfWeight, 400);
}

TEST_F(FileOpenTest, APasswordIsSentOnlyWhenTheDocumentWantsOne) {
  const struct {
    uint32_t hints;
    const char* password;
    int opens, passwords;
    bool protectedFlag;
  } cases[] = {{PAN_HINT_PASSWORD, "", 1, 0, true},
               {PAN_HINT_PASSWORD, "secret", 2, 1, true},
               {0, "secret", 1, 0, false}};
  for (const auto& c : cases) {
    FakeContext f;
    Open(f, {nullptr, c.hints, c.password, nullptr});
    EXPECT_EQ(f.engine().Count(PAN_CTLM_SETREADFILE), c.opens) << c.password;
    EXPECT_EQ(f.engine().Count(PAN_CTLM_SETPASSWORD), c.passwords);
    EXPECT_EQ(f.context().IsPasswordProtected(), c.protectedFlag);
    EXPECT_EQ(f.context().GetCurrentTask(), nullptr);  // the resource task ended with the open
  }
}

TEST_F(FileOpenTest, MeshResolutionOf3DModels) {
  const struct {
    const char* text;
    uint32_t hints;
    int value;  // -1: none sent
  } cases[] = {{"HIGH", PAN_HINT_3DMODEL, 2},  {"Medium", PAN_HINT_3DMODEL, 0}, {"coarse", PAN_HINT_3DMODEL, 1},
               {nullptr, PAN_HINT_3DMODEL, 1}, {"high", 0, -1}};
  for (const auto& c : cases) {
    FakeContext f;
    Open(f, {nullptr, c.hints, "", c.text});
    auto sent = f.engine().Log(PAN_CTLM_SETATTRIBUTE);
    if (c.value < 0) {
      EXPECT_TRUE(sent.empty());
      continue;
    }
    ASSERT_EQ(sent.size(), 1u) << (c.text ? c.text : "default");
    EXPECT_EQ(sent[0].text, DOLV_ATTRIB_MESH_RESOLUTION);
    // The exact type is checked first because any_cast to unsigned char throws when the value
    // holds another type, an int for example.
    ASSERT_EQ(sent[0].value.type(), typeid(unsigned char));
    EXPECT_EQ(boost::any_cast<unsigned char>(sent[0].value), c.value);
  }
}

}  // namespace
