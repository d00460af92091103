// Pictures of the main frame with a corpus drawing: fitted, zoomed in twice,
// panned and turned a quarter, each compared with a small reference picture
// kept beside the tests. The pictures made stay in the test's scratch folder.
#include <NyxView.h>
#include <NyxViewNav.h>
#include <PanMode2D.h>
#include <ctlbase/document.h>
#include <gdi/gdiextra.h>

#include "doc_fixture.h"
#include "ink_compare.h"

namespace {

using nyxtest::DocTest;
namespace fs = std::filesystem;

const fs::path kCorpus = NYX_CORPUS_DIR;
const fs::path kReferences = fs::path(NYX_SOURCE_DIR) / "viewer" / "app" / "tests" / "reference";

// Ink (not white, not the frame's grey) of one picture without like ink
// within a pixel in the other.
int Misses(const ctlbase::Raster& a, const ctlbase::Raster& b, int& total) {
  auto ink = [](uint32_t p) {
    int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, bl = p & 0xFF;
    return !(r == g && g == bl && r > 150);  // white and the light greys of the frame are background
  };
  return inkcmp::Misses(a, b, total, ink, inkcmp::Like);
}

class RenderTest : public DocTest {
 protected:
  // Writes the main frame's picture and compares it with the reference of
  // that name.
  void Picture(const std::string& name) {
    SCOPED_TRACE(name);
    fs::path made = dir / name;
    ASSERT_TRUE(GdiRenderWindowToPng(Frame()->GetSafeHwnd(), made.c_str()));
    ctlbase::Raster got, want;
    ASSERT_EQ(ctlbase::LoadPngRaster(made.string(), got), PAN_ERR_NONE);
    if (ctlbase::LoadPngRaster((kReferences / name).string(), want) != PAN_ERR_NONE) {
      ADD_FAILURE() << "no reference picture " << kReferences / name << " (made " << made << ")";
      return;
    }
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    int gotInk = 0, wantInk = 0;
    int lost = Misses(want, got, wantInk), extra = Misses(got, want, gotInk);
    EXPECT_GT(wantInk, 100);
    EXPECT_LE(lost, wantInk / 25 + 10) << "ink of the reference missing";
    EXPECT_LE(extra, gotInk / 25 + 10) << "ink not in the reference";
  }

  tagPAN_Rect Extents() {
    tagPAN_Rect r{};
    Control()->GetViewExtents(r);
    return r;
  }
};

TEST_F(RenderTest, ACorpusDrawingFittedZoomedPannedAndTurned) {
  const fs::path drawing = kCorpus / "dwg" / "2000" / "entities-2d.dwg";
  if (!fs::exists(drawing)) GTEST_SKIP() << "no drawing corpus at " << kCorpus;
  ASSERT_TRUE(Doc()->OnOpenDocument(drawing.c_str()));
  CNyxView* view = View();
  ASSERT_NE(view, nullptr);
  Frame()->MoveWindow(0, 0, 480, 360);
  Frame()->RecalcLayout();
  if (CMDIChildWnd* child = Frame()->MDIGetActive()) {
    child->MDIRestore();
    child->MDIMaximize();
  }
  view->RefreshFileInfo();
  ASSERT_EQ(view->GetOpenFileKind(), PAN_KIND_VECTOR);

  view->SendMessage(WM_COMMAND, ID_VIEW_ZOOM_FIT_BOTH);
  tagPAN_Rect fitted = Extents();
  Picture("main-fit.png");

  view->SendMessage(WM_COMMAND, ID_VIEW_ZOOM_IN);
  view->SendMessage(WM_COMMAND, ID_VIEW_ZOOM_IN);
  tagPAN_Rect zoomed = Extents();
  EXPECT_NEAR(zoomed.max.x - zoomed.min.x, (fitted.max.x - fitted.min.x) * 4 / 9, 1e-6 * (fitted.max.x - fitted.min.x));
  EXPECT_NEAR(zoomed.min.x + zoomed.max.x, fitted.min.x + fitted.max.x, 1e-6 * (fitted.max.x - fitted.min.x))
      << "zoom in keeps the centre of a drawing";
  Picture("main-zoom2.png");

  view->SendMessage(WM_COMMAND, ID_VIEW_PAN);
  ASSERT_TRUE(view->IsInPanMode());
  view->GetPanMode()->Start(200, 150);
  EXPECT_TRUE(view->GetPanMode()->MoveTo(120, 110));
  view->GetPanMode()->Reset();
  view->SendMessage(WM_COMMAND, ID_VIEW_PAN);
  EXPECT_FALSE(view->IsInPanMode());
  tagPAN_Rect panned = Extents();
  EXPECT_GT(panned.min.x, zoomed.min.x) << "dragged to the left: the view moves right";
  Picture("main-pan.png");

  view->SendMessage(WM_COMMAND, ID_VIEW_ROTATE_CW);
  EXPECT_EQ(Control()->GetRotation(), 90);
  Picture("main-rot90.png");
}

}  // namespace
