// The picture of the main window with two document windows side by side:
// every part of the window (menu bar, toolbars, both document windows with
// their drawings, status bar) is drawn where it lies, and the whole picture
// matches a small reference kept beside the tests.
#include <NyxChildFrm.h>
#include <NyxStatusBar.h>
#include <NyxViewNav.h>
#include <gdi/gdiextra.h>

#include <set>

#include "doc_fixture.h"
#include "ink_compare.h"

namespace {

using nyxtest::DocTest;
namespace fs = std::filesystem;

const fs::path kReferences = fs::path(NYX_SOURCE_DIR) / "viewer" / "app" / "tests" / "reference";

// The frame's descendants of a class that are shown.
template <class T>
std::vector<T*> Shown(CWnd* root) {
  std::vector<T*> out;
  for (HWND h = ::GetWindow(root->m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
    CWnd* w = CWnd::FromHandlePermanent(h);
    if (!::IsWindowVisible(h)) continue;
    if (auto* t = dynamic_cast<T*>(w)) out.push_back(t);
    for (T* inner : Shown<T>(CWnd::FromHandle(h))) out.push_back(inner);
  }
  return out;
}

// What a region of the picture holds: its distinct colours and its dark
// pixels (text, lines, marks).
struct Region {
  int colours = 0;
  int dark = 0;
};

Region Look(const ctlbase::Raster& pic, const CRect& r) {
  Region out;
  std::set<uint32_t> seen;
  for (int y = std::max(0, (int)r.top); y < std::min(pic.height, (int)r.bottom); ++y)
    for (int x = std::max(0, (int)r.left); x < std::min(pic.width, (int)r.right); ++x) {
      uint32_t p = pic.pixels[size_t(y) * pic.width + x] & 0xFFFFFF;
      seen.insert(p);
      int sum = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
      if (sum < 3 * 110) ++out.dark;
    }
  out.colours = (int)seen.size();
  return out;
}

class MainPictureTest : public DocTest {
 protected:
  // The window's place in the picture of the frame.
  CRect InPicture(CWnd* w) {
    CRect frame, r;
    Frame()->GetWindowRect(&frame);
    w->GetWindowRect(&r);
    r.OffsetRect(-frame.left, -frame.top);
    return r;
  }
};

TEST_F(MainPictureTest, TheMainWindowWithTwoDocumentsShowsEveryPart) {
  std::string site = File("site.json", R"({"kind": "vector", "pages": [{"width": 200, "height": 100, "entities": [
      {"type": "polygon", "points": [[10, 10], [190, 10], [190, 90], [10, 90]]},
      {"type": "line", "width": 2, "points": [[10, 50], [190, 50]]},
      {"type": "circle", "center": [100, 50], "radius": 30}]}]})");
  std::string plan = File("plan.json", R"({"kind": "vector", "pages": [{"width": 100, "height": 100, "entities": [
      {"type": "line", "width": 3, "points": [[5, 5], [95, 95]]},
      {"type": "line", "width": 3, "points": [[5, 95], [95, 5]]},
      {"type": "polygon", "points": [[20, 20], [80, 20], [80, 80], [20, 80]]}]}]})");
  Frame()->MoveWindow(0, 0, 640, 480);
  Run("VIEW \"" + site + "\"");
  Run("CHILD NEW");
  Run("VIEW \"" + plan + "\"");
  Frame()->RecalcLayout();
  auto children = Shown<CNyxMDIChildWnd>(Frame());
  ASSERT_EQ(children.size(), 2u);
  // Side by side in the MDI client area.
  CRect client;
  ::GetClientRect(Frame()->m_hWndMDIClient, &client);
  for (int i = 0; i < 2; ++i) {
    children[i]->MDIRestore();
    int half = client.Width() / 2;
    children[i]->MoveWindow(i * half, 0, half, client.Height());
  }
  for (CNyxMDIChildWnd* child : children)
    if (auto* view = dynamic_cast<CNyxView*>(child->GetActiveView())) view->SendMessage(WM_COMMAND, ID_VIEW_ZOOM_FIT_BOTH);
  Frame()->UpdateStatusBar(0);
  Frame()->UpdateWindow();

  fs::path made = dir / "main-two-children.png";
  ASSERT_TRUE(GdiRenderWindowToPng(Frame()->GetSafeHwnd(), made.c_str()));
  ctlbase::Raster pic;
  ASSERT_EQ(ctlbase::LoadPngRaster(made.string(), pic), PAN_ERR_NONE);

  auto menuBars = Shown<CBCGPMenuBar>(Frame());
  auto bars = Shown<CBCGPToolBar>(Frame());
  std::vector<CBCGPToolBar*> toolbars;
  for (CBCGPToolBar* b : bars)
    if (!dynamic_cast<CBCGPMenuBar*>(b)) toolbars.push_back(b);
  auto statusBars = Shown<CNyxStatusBar>(Frame());
  ASSERT_EQ(menuBars.size(), 1u);
  ASSERT_FALSE(toolbars.empty());
  ASSERT_EQ(statusBars.size(), 1u);

  struct Part {
    std::string name;
    CWnd* window;
    int minColours, minDark;
  };
  std::vector<Part> parts{{"menu bar", menuBars[0], 2, 20}, {"status bar", statusBars[0], 3, 20}};
  for (CBCGPToolBar* t : toolbars) parts.push_back({"toolbar", t, 3, 0});
  for (CNyxMDIChildWnd* c : children) parts.push_back({"document window", c, 3, 100});
  CRect whole(0, 0, pic.width, pic.height);
  for (const Part& p : parts) {
    CRect r = InPicture(p.window);
    SCOPED_TRACE(p.name);
    CRect inside;
    ASSERT_TRUE(inside.IntersectRect(&r, &whole)) << "outside the picture";
    EXPECT_EQ(inside, r) << "cut by the picture's edge";
    Region seen = Look(pic, r);
    EXPECT_GE(seen.colours, p.minColours);
    EXPECT_GE(seen.dark, p.minDark);
  }
  // The document windows lie side by side without covering each other.
  CRect a = InPicture(children[0]), b = InPicture(children[1]), overlap;
  EXPECT_FALSE(overlap.IntersectRect(&a, &b));
  // The status bar names the active document's file.
  EXPECT_EQ(Frame()->GetStatusPaneText(2), "plan.json");

  ctlbase::Raster want;
  if (ctlbase::LoadPngRaster((kReferences / "main-two-children.png").string(), want) != PAN_ERR_NONE) {
    ADD_FAILURE() << "no reference picture (made " << made << ")";
    return;
  }
  ASSERT_EQ(pic.width, want.width);
  ASSERT_EQ(pic.height, want.height);
  auto ink = [](uint32_t p) {
    int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, bl = p & 0xFF;
    return !(r == g && g == bl && r > 150);
  };
  int wantInk = 0, gotInk = 0;
  int lost = inkcmp::Misses(want, pic, wantInk, ink, inkcmp::Like);
  int extra = inkcmp::Misses(pic, want, gotInk, ink, inkcmp::Like);
  EXPECT_LE(lost, wantInk / 25 + 10) << "ink of the reference missing";
  EXPECT_LE(extra, gotInk / 25 + 10) << "ink not in the reference";
}

}  // namespace
