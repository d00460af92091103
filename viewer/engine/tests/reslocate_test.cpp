// Resource locators: the site library named by the profile, the package
// resolver, the location values, and the mode and capability words.
#include <gtest/gtest.h>

#include <ctlbase/ctltest.h>
#include <ctlbase/document.h>
#include <win32/types.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "DOLVControl.h"
#include "UserResLocate.h"

namespace {

namespace fs = std::filesystem;

// Drives the resource locators the way the engine would: a test builds a locator, takes the
// request that PrepareFile returns and calls its pfnResolveResources with fake resources and a
// fake context. The fakes keep what comes back, so answers are read from the resource and not from
// a return value. The site library is state shared by its locators, and so the tests watch when it
// is loaded and freed. The tests with real controls work between LoadDOLVControls and
// FreeDOLVControls.
fs::path ProgramFolder() {
  char path[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, path, sizeof path);
  // A null module handle stands for the running program, so this is the folder of the test
  // executable whatever the current folder is.
  return fs::path(path).parent_path();
}

// A profile file naming the site library.
std::string Profile(const std::string& library) {
  // Each call overwrites the same file in the current folder, so only the setting written last can
  // be read back.
  fs::path p = fs::current_path() / "reslocate.ini";
  // The temporary stream closes at the end of this statement, so the text is written out before
  // the path is returned.
  std::ofstream(p) << "[Options]\nRESLOCATEDLL=" << library << "\n";
  return p.string();
}

// A resource as the engine hands it to a resolver.
class FakeResource : public IPanResourceInfo {
 public:
  FakeResource(std::u16string name, std::u16string identifier) : name_(std::move(name)), id_(std::move(identifier)) {}
  // The prefix keeps this value different from the name, so a request record that mixed up the two
  // would fail the comparison.
  std::u16string GetStringID() const override { return u"id-" + name_; }
  int32_t GetType() const override { return 2; }
  std::u16string GetName() const override { return name_; }
  std::u16string GetRegExPattern() const override { return u".*"; }
  std::u16string GetSearchPaths() const override { return {}; }
  int32_t GetMaxResults() const override { return 5; }
  std::string GetMagicString() const override { return "magic"; }
  std::u16string GetIdentifier() const override { return id_; }
  // Replaces the earlier list and counts the call, which tells a resource answered with an empty
  // list from one that was not answered at all.
  void SetLocations(const std::vector<Location>& l) override {
    locations = l;
    ++answered;
  }
  std::vector<Location> GetLocations() const override { return locations; }
  bool WantsResolving() const override { return true; }
  bool WantsNamedFiles() const override { return false; }
  size_t GetNamedFileCount() const override { return 0; }
  std::u16string GetNamedFileName(size_t) const override { return {}; }
  void SetNamedFilePath(size_t, const std::u16string&) override {}

  std::vector<Location> locations;
  int answered = 0;

 private:
  std::u16string name_, id_;
};

class FakeContext : public IPanResourceContext {
 public:
  // The tests pass the locator's address here, or null for the case in which the library must not
  // be asked.
  explicit FakeContext(void* value) : value_(value) {}
  std::u16string GetDocumentPath() const override { return u"/docs/plan.dwg"; }
  void* GetWindow() const override { return nullptr; }
  CResourceTracker* GetTracker() const override { return nullptr; }
  void* GetContextValue() const override { return value_; }

 private:
  void* value_;
};

using Status = IPanResourceInfo::Location::FileStatus;

TEST(ResourceLocations, StatusesAreTheSameFileWithinTenTimeUnits) {
  struct Case {
    uint32_t size, time;
    const char16_t* path;
    bool equal;
  } cases[] = {{100, 1009, u"/a", true},  {100, 991, u"/a", true},  {100, 1010, u"/a", false},
               {101, 1000, u"/a", false}, {100, 1000, u"/b", false}};
  // The time limit is strict: against 1000, the times 1009 and 991 are 9 away and equal, while
  // 1010 is 10 away and not. A size of 101 or another path is unequal even with the same time.
  Status base(u"/a", 100, 1000);
  for (const Case& c : cases) EXPECT_EQ(base.Equals(Status(c.path, c.size, c.time)), c.equal) << c.time;
  EXPECT_TRUE(Status().IsEmpty());
  EXPECT_FALSE(base.IsEmpty());

  EXPECT_EQ(AddLocation(nullptr, u"/x"), 0);
  CResourceLocations list;
  EXPECT_EQ(AddLocation(&list, u"/x"), 1);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].path, u"/x");
  EXPECT_TRUE(list[0].name.empty() && list[0].status.IsEmpty());
}

TEST(UserResLocate, TheLibraryComesFromTheProgramFolderOrItsFullPath) {
  fs::path library = ProgramFolder() / "reslocate_test.dll";
  ASSERT_TRUE(fs::exists(library));
  struct Case {
    std::string setting;
    bool loaded;
  } cases[] = {{"reslocate_test.dll", true},
               {"/elsewhere/reslocate_test.dll", true},  // not there: its name in the program folder
               {library.string(), true},
               {"missing.dll", false},
               {"", false}};
  for (const Case& c : cases) {
    // The locator ends with each pass, so the missing.dll row starts after the locator of the row
    // before it is gone.
    CUserResLocate locator(Profile(c.setting).c_str());
    EXPECT_EQ(CUserResLocate::IsLoaded(), c.loaded ? TRUE : FALSE) << c.setting;
  }
  EXPECT_FALSE(CUserResLocate::IsLoaded()) << "freed with its locator";

  // The library is shared: freeing it through one locator unloads it for all.
  auto* first = new CUserResLocate(Profile("reslocate_test.dll").c_str());
  CUserResLocate second(Profile("reslocate_test.dll").c_str());
  delete first;
  // The second locator is still alive here, so its destructor later runs with the library already
  // unloaded and has to cope with that.
  EXPECT_FALSE(CUserResLocate::IsLoaded());
}

TEST(UserResLocate, EachResourceGoesToTheLibraryAndOnlyCandidatesAnswerIt) {
  CUserResLocate locator(Profile("reslocate_test.dll").c_str());
  ASSERT_TRUE(CUserResLocate::IsLoaded());
  const zeph::PAN_CtlSetFile* request = locator.PrepareFile("/docs/plan.dwg");
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(std::u16string(request->szFile), u"/docs/plan.dwg");
  // The request carries the locator itself as its context, and the fake context below hands the
  // same address to the resolver.
  EXPECT_EQ(request->pContext, &locator);

  std::u16string longName(300, u'n');
  FakeResource font(u"font.ttf", u"f"), two(u"two.shx", u"t"), none(u"none", u"n"), unknown(u"x", u"x"),
      cut(longName + u"none", u"c");
  FakeContext context(&locator);
  // The resource with the long name goes last because the library is asked below for its last
  // request, which must be that one.
  request->pfnResolveResources({&font, &two, &none, &unknown, &cut}, &context, false);
  ASSERT_EQ(font.locations.size(), 1u);
  EXPECT_EQ(font.locations[0].path, u"/srv/font.ttf");
  EXPECT_EQ(two.locations.size(), 2u);
  EXPECT_EQ(none.answered, 0) << "handled, but no candidate";
  EXPECT_EQ(unknown.answered, 0);

  // This finds a module that is already loaded and adds no reference, so the lookup does not
  // prolong the library's life.
  HMODULE lib = ::GetModuleHandleA((ProgramFolder() / "reslocate_test.dll").c_str());
  ASSERT_NE(lib, nullptr);
  auto last = reinterpret_cast<const USER_RESLOCATE_REQUEST* (*)()>(::GetProcAddress(lib, "reslocate_last_request"));
  const USER_RESLOCATE_REQUEST* seen = last();
  EXPECT_EQ(std::u16string(seen->szName).size(), 259u) << "cut to the record";
  EXPECT_EQ(std::u16string(seen->szDocument), u"/docs/plan.dwg");
  // The prefix takes 3 characters and 256 of the name follow, which gives 259, the same length to
  // which the 304-character name is cut.
  EXPECT_EQ(std::u16string(seen->szStringID), u"id-" + (longName + u"none").substr(0, 256));
  EXPECT_EQ(seen->nType, 2);
  EXPECT_EQ(seen->nMaxResults, 5);
  EXPECT_STREQ(seen->szMagic, "magic");

  // Without a context value nothing is asked.
  auto calls = reinterpret_cast<int (*)()>(::GetProcAddress(lib, "reslocate_calls"));
  // The same font was answered above with a valid context, so an unchanged count here comes from
  // the null context value.
  int before = calls();
  FakeContext empty(nullptr);
  request->pfnResolveResources({&font}, &empty, false);
  EXPECT_EQ(calls(), before);
}

TEST(UserResLocate, ControlsOpenThroughALoadedLocator) {
  LoadDOLVControls("nyxtest.ini");
  {
    // The inner block ends the parent, the application and the control before FreeDOLVControls
    // runs.
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "v", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    // The resource is marked missing with the path font.ttf, so the /srv/font.ttf expected below
    // can be told apart as the library's answer.
    std::ofstream("res.json") << R"({"pages": [{"width": 10, "height": 10}],
      "resources": [{"type": 0, "name": "font.ttf", "path": "font.ttf", "missing": true}]})";
    CWinApp app("ResApp");
    // A heap copy is needed because the string returned by Profile ends with this statement. The
    // name is set before the control gets its file, since nothing else here tells it which library
    // to use.
    app.m_pszProfileName = strdup(Profile("reslocate_test.dll").c_str());
    CDOLVControl control;
    ASSERT_TRUE(control.Create(RECT{0, 0, 100, 100}, &parent, 1));
    control.SetFile("res.json");
    EXPECT_EQ(ctlbase::test::CountMessages(control.GetHwnd(), PAN_CTLM_SETFILEEX), 1);
    EXPECT_EQ(ctlbase::test::CountMessages(control.GetHwnd(), PAN_CTLM_SETFILE), 0);
    PAN_RESOURCEINFO info{};
    ASSERT_EQ(control.GetResourceInfoState(&info, 1), 1);
    EXPECT_STREQ(info.szResolved, "/srv/font.ttf");
    control.DestroyWindow();
    parent.DestroyWindow();
  }
  FreeDOLVControls();
}

TEST(PackResLocate, EveryResourceIsAnsweredFromThePackage) {
  CPackResLocate locator({{0, u"/tmp/pkg/a.dwg", u"a.dwg"}, {0, u"/tmp/pkg/b.shx", u"fonts/b.shx"}}, "/x/p.pkg");
  const zeph::PAN_CtlSetFile* request = locator.PrepareFile("/tmp/pkg/main.dwg");
  ASSERT_NE(request, nullptr);
  // The package is matched by identifier, not by name: the resource named b is found through
  // fonts/b.shx, the last member of the second entry.
  FakeResource inside(u"b", u"fonts/b.shx"), outside(u"c", u"c.shx");
  FakeContext context(&locator);
  request->pfnResolveResources({&inside, &outside}, &context, false);
  ASSERT_EQ(inside.locations.size(), 1u);
  EXPECT_EQ(inside.locations[0].path, u"/tmp/pkg/b.shx");
  EXPECT_EQ(inside.locations[0].name, u"fonts/b.shx");
  // Unlike the site library's resolver, which leaves an unknown resource untouched, this one calls
  // SetLocations with an empty list.
  EXPECT_EQ(outside.answered, 1) << "answered, with no location";
  EXPECT_TRUE(outside.locations.empty());
}

TEST(ModeWords, EnablingBitsWritesTheWordBackAndAnswersTheOldOne) {
  LoadDOLVControls("nyxtest.ini");
  {
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "v", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    CDOLVControl none;
    EXPECT_EQ(none.GetMode(5), 5u) << "without a window: the index";
    EXPECT_EQ(none.GetCaps(5), 5u);
    CDOLVControl control;
    ASSERT_TRUE(control.Create(RECT{0, 0, 100, 100}, &parent, 1));
    control.SetMode(0, 0x100);
    // Clearing the log drops the SetMode message above, so just the messages of EnableModes are
    // counted.
    ctlbase::test::ClearMessageLog(control.GetHwnd());
    EXPECT_EQ(control.EnableModes(0x400000, TRUE), 0x100u);
    auto log = ctlbase::test::MessageLog(control.GetHwnd());
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].msg, (UINT)PAN_CTLM_SETMODE);
    EXPECT_EQ(log[1].w, 0u);
    // The word written is the old one with the new bit added: 0x100 | 0x400000 = 0x400100.
    EXPECT_EQ(log[1].l, 0x400100);
    EXPECT_EQ(control.EnableModes(0x400000, TRUE), 0x400100u) << "written again though nothing changes";
    DWORD caps = control.GetCaps(0);
    EXPECT_EQ(control.EnableCaps(4, TRUE), caps);
    // The answer is the word before the change, so bit 4 still shows here and is gone only in the
    // next GetCaps.
    EXPECT_EQ(control.EnableCaps(4, FALSE), caps | 4);
    EXPECT_EQ(control.GetCaps(0), caps & ~4u);
    control.DestroyWindow();
    parent.DestroyWindow();
  }
  FreeDOLVControls();
}

}  // namespace
