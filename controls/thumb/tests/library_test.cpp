/*
 * Checks how the thumbnail library is loaded and freed, which windows it makes, and what its
 * messages answer for released controls, unknown properties and items out of range. The two
 * ThumbLibrary tests do without the fixture because they count loads themselves, and the fixture
 * would add one of its own. The others start from its loaded library and finished control.
 */
#include <bitmapapi.h>

#include "fixture.h"

namespace {

bool Registered(const char* cls) {
  WNDCLASSA wc;
  return GetClassInfoA(nullptr, cls, &wc) != 0;
}

}  // namespace

TEST(ThumbLibrary, LoadsCountAndAFreeWithNothingLoadedReleasesNothing) {
  // The test holds the engine itself, so a second release would show.
  ASSERT_TRUE(PAN_LoadControls("thumblib.ini", "NYXTEST"));
  EXPECT_EQ(PAN_LoadThumbControls(nullptr, "NYXTEST"), 1);
  // A second load with another settings file succeeds and just adds to the count, so it takes two
  // frees to unregister the window classes.
  EXPECT_EQ(PAN_LoadThumbControls("other.ini", "NYXTEST"), 1);
  EXPECT_EQ(PAN_FreeThumbControls(), 1);
  EXPECT_TRUE(Registered(THUMB_CHILD_CLASS));
  EXPECT_TRUE(Registered(THUMB_TOPLEVEL_CLASS));
  EXPECT_EQ(PAN_FreeThumbControls(), 1);
  EXPECT_FALSE(Registered(THUMB_CHILD_CLASS));
  EXPECT_FALSE(Registered(THUMB_TOPLEVEL_CLASS));

  // One free too many still answers 1, but it must not pass the release on to the engine. The
  // test's own hold then keeps the engine alive, and creating an engine control proves it.
  EXPECT_EQ(PAN_FreeThumbControls(), 1);
  PAN_CtlRect r{0, 0, 10, 10};
  HWND engine = PAN_CreateControl(nullptr, 1, &r, nullptr, nullptr);
  EXPECT_NE(engine, nullptr) << "the engine was freed once too often";
  DestroyWindow(engine);
  EXPECT_TRUE(PAN_FreeControls());
}

TEST(ThumbLibrary, AnEngineThatDoesNotLoadFailsTheLoadWithItsCode) {
  EXPECT_EQ(PAN_LoadThumbControls("thumblib.ini", ""), 0);  // the engine wants a caller code
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_BADPARAM);
  // A load that fails must not leave window classes behind.
  EXPECT_FALSE(Registered(THUMB_CHILD_CLASS));
  // The error code outlives the call, so it is cleared for the tests that follow.
  PAN_ClearCtlErrorCode();
}

TEST_F(ThumbTest, ControlsAreMadeOnlyInsideAWindowOrAsTopLevelWindows) {
  THUMB_Placement at{0, 0, 100, 100};
  struct Case {
    HWND parent;
    int flags;
    const char* cls;  // null: nothing is made
  } cases[] = {{owner, 2, THUMB_CHILD_CLASS},
               {owner, 0x10000, nullptr},
               {reinterpret_cast<HWND>(uintptr_t(0x7654321)), 2, nullptr},
               {nullptr, 0, THUMB_TOPLEVEL_CLASS}};
  for (const Case& c : cases) {
    HWND h = PAN_CreateThumbControl(c.parent, c.flags, &at, 0, 0);
    if (!c.cls) {
      EXPECT_EQ(h, nullptr) << c.flags;
      continue;
    }
    ASSERT_NE(h, nullptr);
    char cls[64] = {};
    GetClassNameA(h, cls, sizeof cls);
    EXPECT_STREQ(cls, c.cls);
    // New controls start hidden, child and top-level ones alike.
    EXPECT_FALSE(IsWindowVisible(h));
    EXPECT_EQ(GetParent(h), c.parent);
    SendMessageA(h, THUMB_CTLM_DESTROY, 0, 0);
    DestroyWindow(h);
  }
}

TEST_F(ThumbTest, AfterReleaseTheWindowAnswersAsOneWithoutAControl) {
  // An odd starting value shows that a released control leaves the caller's variable alone: it
  // must still be 77 after the count request.
  int32_t n = 77;
  uint32_t word = 0;
  EXPECT_EQ(Send(THUMB_CTLM_GETUSERWORD, 0, &word), 0);
  EXPECT_EQ(word, 1u);
  EXPECT_EQ(Send(THUMB_CTLM_DESTROY), 0);
  EXPECT_EQ(Send(THUMB_CTLM_GETCOUNT, 0, &n), 0);
  EXPECT_EQ(n, 77);
  EXPECT_EQ(Send(THUMB_CTLM_SHOWFOLDER, 0x11, Root().c_str()), 0);
  EXPECT_EQ(Send(WM_SIZE, 0, MAKELPARAM(10, 10)), 0);
}

TEST_F(ThumbTest, UnknownPropertiesAnswerOneAndWriteNothing) {
  for (WPARAM index : {10, 11, 13, 1, 19}) {
    int32_t v = -5;
    EXPECT_EQ(Send(THUMB_CTLM_GETPROPERTY, index, &v), 1) << index;
    EXPECT_EQ(v, -5);
  }
  EXPECT_EQ(Send(1090), 1);
  EXPECT_EQ(Send(1055), 0);
}

TEST_F(ThumbTest, ItemImagesHandedOutStayValidUntilTheNextRequest) {
  std::string dir = Folder("held");
  WritePng(dir + "/a.png", 40, 20, RGB(255, 0, 0));
  WritePng(dir + "/b.png", 20, 40, RGB(0, 255, 0));
  ASSERT_EQ(Show(dir, THUMB_SHOW_CREATE | THUMB_SHOW_BYNAME), 0);
  ASSERT_EQ(Rebuild(), 0);

  THUMB_ItemInfo plain = Item(1);
  EXPECT_STREQ(plain.szName, "a.png");
  EXPECT_EQ(plain.hImage64, nullptr);  // a plain request carries no images

  THUMB_ItemInfo a{}, b{};
  // A negative number asks for the images too and stands for position -n - 1, so -2 is item 1 and
  // -3 is item 2.
  ASSERT_EQ(Send(THUMB_CTLM_GETITEM, WPARAM(-2), &a), 0);  // item 1 with its images
  EXPECT_STREQ(a.szName, "a.png");
  ASSERT_NE(a.hImage64, nullptr);
  auto* dib = static_cast<char*>(GlobalLock(a.hImage64));
  // The picture is scaled up to fit 64 x 64 in its own proportions: 40 x 20 becomes 64 x 32, and
  // 20 x 40 becomes 32 x 64.
  EXPECT_EQ(DIBWidth(dib), 64u);
  EXPECT_EQ(DIBHeight(dib), 32u);
  GlobalUnlock(a.hImage64);

  // From here on the handle of the first item may be gone, so everything about it was checked and
  // unlocked before.
  ASSERT_EQ(Send(THUMB_CTLM_GETITEM, WPARAM(-3), &b), 0);
  EXPECT_STREQ(b.szName, "b.png");
  dib = static_cast<char*>(GlobalLock(b.hImage64));
  EXPECT_EQ(DIBWidth(dib), 32u);
  EXPECT_EQ(DIBHeight(dib), 64u);
  GlobalUnlock(b.hImage64);

  PAN_CtlFileInfo fi{};
  EXPECT_EQ(Send(THUMB_CTLM_GETITEMFILEINFO, 1, &fi), 0);
  EXPECT_EQ(fi.nType, PAN_KIND_RASTER);
  // The extents are those of the file, not of the scaled image.
  EXPECT_EQ(fi.Coords.max.x, 40);
  EXPECT_EQ(fi.Coords.max.y, 20);
  // Position 5 lies behind the three entries; the call still answers 0 and clears the record.
  EXPECT_EQ(Send(THUMB_CTLM_GETITEMFILEINFO, 5, &fi), 0);
  EXPECT_EQ(fi.nType, 0);
  EXPECT_EQ(fi.Coords.max.x, 0);

  THUMB_ItemInfo beyond{};
  // Filled beforehand to show that an item out of range is overwritten with an empty record.
  beyond.nSize = 9;
  EXPECT_EQ(Send(THUMB_CTLM_GETITEM, 9, &beyond), 0);
  EXPECT_STREQ(beyond.szName, "");
  EXPECT_EQ(beyond.nSize, 0u);
}

TEST_F(ThumbTest, ReleasingWhileTheEngineFailsToCloseEndsCleanly) {
  std::string dir = Folder("closing");
  WritePng(dir + "/a.png", 8, 8, RGB(255, 0, 0));
  ASSERT_EQ(Show(dir), 0);
  ASSERT_EQ(Rebuild(), 0);
  // Injected after the rebuild, so that it is the release that meets the failing close.
  ctlbase::test::InjectError(nullptr, PAN_CTLM_CLOSE, 58, -1);
  EXPECT_EQ(Send(THUMB_CTLM_DESTROY), 0);
  EXPECT_EQ(thumb::FromWindow(hwnd), nullptr);
  // The engine window went with the control; the scroll bar is left.
  int children = 0;
  for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) ++children;
  EXPECT_EQ(children, 1);
}
