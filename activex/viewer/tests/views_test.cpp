// The viewer control's view methods in a host: named views of the shown
// drawing by index and by name, and the file versions dialog.
#include <DOLVControl.h>
#include <FileVersionDlg.h>
#include <afxresponder.h>

#include "SorvanoXDoc.h"
#include "viewerhost.h"

using ole::Variant;
using namespace sorvanoxtest;

namespace {

// Checks the view methods by reading the engine's extents before and after each call, since the
// calls return S_OK even for a view that does not exist. The versions test instead answers the
// modal dialog from a callback and inspects the file list built while it is up.
const std::string kPlan = std::string(NYX_SOURCE_DIR) + "/examples/plan.json";
const std::string kBolts = std::string(NYX_SOURCE_DIR) + "/examples/bolts.json";

tagPAN_Rect Extents(CSorvanoXCtrl& control) {
  tagPAN_Rect r{};
  control.EngineInUse()->GetViewExtents(r);
  return r;
}

// Compares exactly, so it suits checks that nothing moved; computed extents are checked with a
// tolerance instead.
bool Same(const tagPAN_Rect& a, const tagPAN_Rect& b) {
  return a.min.x == b.min.x && a.min.y == b.min.y && a.max.x == b.max.x && a.max.y == b.max.y;
}

}  // namespace

TEST_F(ViewerControl, NamedViewsShowTheirAreaByIndexOrByNameInAnyCase) {
  Open(kPlan);
  const tagPAN_Rect whole = Extents(Control());
  // Unknown views change nothing.
  ASSERT_EQ(Call("SetNamedView", {Variant(LONG(1), VT_I4)}), S_OK);
  // Index 0 is the view used below, so 1 and -1 fall just outside on either side.
  ASSERT_EQ(Call("SetNamedView", {Variant(LONG(-1), VT_I4)}), S_OK);
  ASSERT_EQ(Call("SetNamedViewByName", {Variant("East wing")}), S_OK);
  EXPECT_TRUE(Same(Extents(Control()), whole));

  struct Case {
    const char* method;
    Variant arg;
  };
  const Case cases[] = {{"SetNamedViewByName", Variant("west WING")}, {"SetNamedView", Variant(LONG(0), VT_I4)}};
  for (const Case& c : cases) {
    ASSERT_EQ(Call("ZoomFit"), S_OK);
    // Starts each case from the whole drawing, so the second can't pass on the view the first left
    // behind.
    Control().EngineInUse()->SetViewExtents(const_cast<tagPAN_Rect&>(whole));
    ASSERT_EQ(Call(c.method, {c.arg}), S_OK);
    const tagPAN_Rect shown = Extents(Control());
    // The view's area (10, 10)-(100, 90) is shown, widened only to the window's shape.
    EXPECT_NEAR((shown.min.x + shown.max.x) / 2, 55, 1e-6) << c.method;
    // The centre stays put when the area is widened: (10 + 100) / 2 = 55 and (10 + 90) / 2 = 50.
    EXPECT_NEAR((shown.min.y + shown.max.y) / 2, 50, 1e-6) << c.method;
    EXPECT_LE(shown.min.x, 10 + 1e-6);
    EXPECT_GE(shown.max.x, 100 - 1e-6);
    // The area is 90 by 80 and only one side may grow. In a 600 by 400 window the height stays 80
    // and the width becomes 120.
    EXPECT_TRUE(shown.max.x - shown.min.x <= 90 + 1e-6 || shown.max.y - shown.min.y <= 80 + 1e-6)
        << "fits one side exactly";
  }

  // A model has no named views to show.
  Open(kBolts);
  const tagPAN_Rect model = Extents(Control());
  ASSERT_EQ(Call("SetNamedView", {Variant(LONG(0), VT_I4)}), S_OK);
  EXPECT_TRUE(Same(Extents(Control()), model));
}

TEST_F(ViewerControl, TheFileVersionsListTheLibrariesAndTheExtraOnesButNotTheProgram) {
  WritePrivateProfileStringA("Version", "ExtraLibraries", "libfirst.so;;libsecond.so", "nyxx.ini");
  int shown = 0;
  std::vector<std::string> files;
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    // Any other dialog is cancelled and leaves the count alone.
    if (!dynamic_cast<CFileVersionDlg*>(w)) return IDCANCEL;
    ++shown;
    CStringArray list;
    CFileVersionDlg::BuildFileList(list, FALSE);
    for (int i = 0; i < list.GetSize(); ++i) files.emplace_back(LPCSTR(list[i]));
    return IDOK;
  });
  Variant result;
  ASSERT_EQ(Call("ShowFileVersionInfoDlg", {}, &result), S_OK);
  // The callback refers to locals of this test, so it is removed before they go out of scope.
  AfxSetModalResponder(nullptr);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 0);
  // Guards the size() - 2 index below, which would wrap round on a shorter list.
  ASSERT_GE(files.size(), 2u);
  EXPECT_TRUE(files[files.size() - 2].ends_with("/libfirst.so")) << files[files.size() - 2];
  EXPECT_TRUE(files.back().ends_with("/libsecond.so")) << "the empty name between them adds nothing";
  for (const std::string& f : files) EXPECT_FALSE(f.ends_with("/nyxwin")) << f;
}
