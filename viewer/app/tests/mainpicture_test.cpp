// Pictures of the main window: two document windows side by side, every
// part of the window (menu bar, toolbars, both document windows with their
// drawings, status bar) drawn where it lies; and a 2D drawing and a 3D model,
// each with the toolbars of its kind painted with their command images. Each
// picture matches a small reference kept beside the tests.
#include <NyxChildFrm.h>
#include <NyxCmdDefs.h>
#include <NyxStatusBar.h>
#include <NyxToolbars.h>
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

// Ink: anything but white and the light greys of the frame.
bool Ink(uint32_t p) {
  int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, bl = p & 0xFF;
  return !(r == g && g == bl && r > 150);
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
  // The frame's picture, written into the test's folder under the name.
  bool Render(const std::string& name, ctlbase::Raster& pic) {
    fs::path made = dir / name;
    return GdiRenderWindowToPng(Frame()->GetSafeHwnd(), made.c_str()) &&
           ctlbase::LoadPngRaster(made.string(), pic) == PAN_ERR_NONE;
  }
  // The picture holds the reference's ink and no more, give or take a few
  // pixels in 25.
  void LikeReference(const ctlbase::Raster& pic, const std::string& name) {
    SCOPED_TRACE(name);
    ctlbase::Raster want;
    if (ctlbase::LoadPngRaster((kReferences / name).string(), want) != PAN_ERR_NONE) {
      ADD_FAILURE() << "no reference picture (made " << dir / name << ")";
      return;
    }
    ASSERT_EQ(pic.width, want.width);
    ASSERT_EQ(pic.height, want.height);
    int wantInk = 0, gotInk = 0;
    int lost = inkcmp::Misses(want, pic, wantInk, Ink, inkcmp::Like);
    int extra = inkcmp::Misses(pic, want, gotInk, Ink, inkcmp::Like);
    EXPECT_LE(lost, wantInk / 25 + 10) << "ink of the reference missing";
    EXPECT_LE(extra, gotInk / 25 + 10) << "ink not in the reference";
  }
  // Share of the opaque pixels of a button's image that the picture shows
  // where the toolbar centres the image on the button (0 to 1).
  double ImageShown(const ctlbase::Raster& pic, CBCGPToolBar* bar, CBCGPToolbarButton* button) {
    CBCGPToolBarImages* images = CBCGPToolBar::GetImages();
    CRect frame;
    Frame()->GetWindowRect(&frame);
    CRect face = button->Rect();
    bar->ClientToScreen(&face);
    face.OffsetRect(-frame.left, -frame.top);
    face.DeflateRect(1, 1);
    CSize size = images->GetImageSize();
    int x0 = face.left + (face.Width() - size.cx) / 2, y0 = face.top + (face.Height() - size.cy) / 2;
    int opaque = 0, shown = 0;
    for (int y = 0; y < size.cy; ++y)
      for (int x = 0; x < size.cx; ++x) {
        COLORREF c = images->GetPixel(button->GetImage(), x, y);
        int px = x0 + x, py = y0 + y;
        if (c == CLR_INVALID || px >= pic.width || py >= pic.height) continue;
        ++opaque;
        uint32_t want = (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
        shown += inkcmp::Like(pic.pixels[size_t(py) * pic.width + px], want);
      }
    return opaque > 40 ? double(shown) / opaque : 0;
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

  LikeReference(pic, "main-two-children.png");
}

TEST_F(MainPictureTest, TwoDAndThreeDDocumentsShowTheirOwnToolbarsWithIcons) {
  std::string plan = File("plan.json", R"({"kind": "vector", "pages": [{"width": 100, "height": 60, "entities": [
      {"type": "polygon", "points": [[10, 10], [90, 10], [90, 50], [10, 50]]},
      {"type": "line", "width": 2, "points": [[10, 10], [90, 50]]}]}]})");
  std::string model = File("blocks.json", R"({"model": {"children": [
      {"type": "part", "name": "Base", "children": [{"type": "body", "name": "A", "box": [0, 0, 0, 8, 1, 2]}]},
      {"type": "part", "name": "Post", "children": [{"type": "body", "name": "B", "box": [3, 1, 0, 5, 2, 1]}]}]}})");
  Frame()->MoveWindow(0, 0, 800, 440);
  CNyxToolbars* builder = Frame()->GetToolbars();
  ASSERT_NE(builder, nullptr);
  struct Case {
    const char* name;
    std::string path;
    int kind;
    int mainBar;     // the kind's main toolbar (shown)
    int otherBar;    // the other kind's (hidden)
    UINT commands[3];  // buttons of the main toolbar whose images are checked
  } cases[] = {{"main-2d-toolbars.png", plan, NYX_DOC_2D, CNyxToolbars::kViewMain, CNyxToolbars::k3DViewMain,
                {57601, 32004, 32094}},
               {"main-3d-toolbars.png", model, NYX_DOC_3D, CNyxToolbars::k3DViewMain, CNyxToolbars::kViewMain,
                {41173, 41152, 41053}}};
  std::set<UINT> shownBars[2];
  for (int i = 0; i < 2; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    Run("VIEW \"" + c.path + "\"");
    ASSERT_NE(Doc(), nullptr);
    EXPECT_EQ(Doc()->GetDocType(), c.kind);
    Frame()->RecalcLayout();
    if (CMDIChildWnd* child = Frame()->MDIGetActive()) {
      child->MDIRestore();
      child->MDIMaximize();
    }
    Pump();
    if (auto* view = View(); view && c.kind == NYX_DOC_2D) view->SendMessage(WM_COMMAND, ID_VIEW_ZOOM_FIT_BOTH);
    Pump();
    Frame()->UpdateWindow();
    ctlbase::Raster pic;
    ASSERT_TRUE(Render(c.name, pic));

    for (CBCGPToolBar* b : Shown<CBCGPToolBar>(Frame()))
      if (!dynamic_cast<CBCGPMenuBar*>(b)) shownBars[i].insert((UINT)b->GetDlgCtrlID());
    auto* main = DYNAMIC_DOWNCAST(CBCGPToolBar, builder->GetToolbarWnd(c.mainBar));
    auto* other = builder->GetToolbarWnd(c.otherBar);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(shownBars[i].count((UINT)main->GetDlgCtrlID()));
    EXPECT_FALSE(shownBars[i].count((UINT)other->GetDlgCtrlID()));
    // The main toolbar lies inside the picture and paints its commands' images.
    CRect whole(0, 0, pic.width, pic.height), r = InPicture(main), inside;
    ASSERT_TRUE(inside.IntersectRect(&r, &whole));
    EXPECT_GE(Look(pic, inside).colours, 8) << "icons in colour";
    for (UINT id : c.commands) {
      CBCGPToolbarButton* button = main->GetButton(main->CommandToIndex(id));
      ASSERT_NE(button, nullptr) << id;
      EXPECT_EQ(button->GetImage(), builder->GetCatalogue().Find(id)->GetImageIndex()) << id;
      EXPECT_GE(ImageShown(pic, main, button), 0.8) << id;
    }
    LikeReference(pic, c.name);
  }
  EXPECT_NE(shownBars[0], shownBars[1]) << "each kind has its own toolbars";
}

}  // namespace
