// The view painter's shapes and the coordinate systems' axes drawn over a
// shaded model through the engine's 3D drawing hook: only in a 3D view, with
// the OpenGL state given back.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <ctlbase/ctltest.h>
#include <gdi/gdiextra.h>

#include "DOLVControl.h"
#include "NyxView.h"
#include "NyxViewControl.h"
#include "UserCoordSys.h"
#include "ViewPainter.h"

namespace fs = std::filesystem;

namespace {

// A blue sphere at the right end of a page 0..6 by 0..2.
const char* kModel = R"({"model": {"name": "Scene", "children": [
  {"type": "part", "name": "Ball", "color": "#0000ff",
   "children": [{"type": "body", "name": "S", "sphere": {"center": [5, 1, 1], "radius": 1}},
                {"type": "body", "name": "T", "box": [0, 0, 0, 0.2, 0.2, 0.2]}]}]}})";

class CPainterDoc : public CDocument, public INyxViewDocument {
 public:
  CDOLVControl* control = nullptr;
  int type = 6;
  void CreateViewControl(CWnd*, const RECT&) override {}
  CDOLVControl* GetViewControl() const override { return control; }
  void CreateOverlays(CNyxView*) override {}
  BOOL OnFileLoaded(LPCSTR, CNyxView*) override { return TRUE; }
  void SetInPlaceUpdate(BOOL) override {}
  int GetDocType() const override { return type; }
  void SetDocType(int t) override { type = t; }
  CMarkupControl* GetMarkupControl() const override { return nullptr; }
  void ForgetMarkupControl() override {}
  CString GetFilePath() const override { return "painter.json"; }
};

struct GLState {
  GLboolean depth = 0, lighting = 0;
  GLfloat lineWidth = 0, pointSize = 0;
  bool operator==(const GLState&) const = default;
  static GLState Read() {
    GLState s;
    s.depth = glIsEnabled(GL_DEPTH_TEST);
    s.lighting = glIsEnabled(GL_LIGHTING);
    glGetFloatv(GL_LINE_WIDTH, &s.lineWidth);
    glGetFloatv(GL_POINT_SIZE, &s.pointSize);
    return s;
  }
};

// Reads the engine's OpenGL state around its 3D drawing hook.
class CHookView : public CNyxView {
 public:
  int hooks = 0;
  GLState before, after;
  LRESULT OnControlNotify(CDOLVControl* control, UINT code, WPARAM w, LPARAM l) override {
    if (code != PAN_CTLN_PAINTED || w != 1) return CNyxView::OnControlNotify(control, code, w, l);
    ++hooks;
    // A state the shapes change, set by the engine's side beforehand.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glLineWidth(3);
    glPointSize(4);
    before = GLState::Read();
    LRESULT r = CNyxView::OnControlNotify(control, code, w, l);
    after = GLState::Read();
    glDisable(GL_LIGHTING);
    return r;
  }
};

class ViewPainterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadDOLVControls("nyxtest.ini");
    ASSERT_TRUE(frame.Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300)));
    view.m_pDocument = &doc;
    ASSERT_TRUE(view.Create(nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 100), &frame, 2));
    ASSERT_TRUE(control.Create(RECT{0, 0, 300, 100}, &view, 1));
    doc.control = &control;
    std::ofstream("painter.json") << kModel;
    control.SetFile("painter.json");
    view.RefreshFileInfo();
    view.CreateDocumentHelpers();
    ASSERT_NE(view.GetViewPainter(), nullptr);
  }
  void TearDown() override {
    view.DestroyWindow();
    control.DestroyWindow();
    frame.DestroyWindow();
    FreeDOLVControls();
  }
  // Pixels of the engine window's picture near the colour.
  int Count(COLORREF want) {
    HBITMAP bmp = GdiRenderWindow(control.GetHwnd());
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    int n = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 300; ++x) {
        COLORREF c = GetPixel(dc, x, y);
        if (std::abs(GetRValue(c) - GetRValue(want)) + std::abs(GetGValue(c) - GetGValue(want)) +
                std::abs(GetBValue(c) - GetBValue(want)) < 40)
          ++n;
      }
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bmp);
    return n;
  }

  // The rectangle around the pixels near the colour (empty when none).
  RECT Box(COLORREF want) {
    HBITMAP bmp = GdiRenderWindow(control.GetHwnd());
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    RECT box{300, 100, 0, 0};
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 300; ++x) {
        COLORREF c = GetPixel(dc, x, y);
        if (std::abs(GetRValue(c) - GetRValue(want)) + std::abs(GetGValue(c) - GetGValue(want)) +
                std::abs(GetBValue(c) - GetBValue(want)) < 40) {
          box.left = std::min<LONG>(box.left, x), box.top = std::min<LONG>(box.top, y);
          box.right = std::max<LONG>(box.right, x), box.bottom = std::max<LONG>(box.bottom, y);
        }
      }
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bmp);
    return box;
  }

  CWinApp app{"ViewPainterTest"};
  CFrameWnd& frame = *new CFrameWnd;  // deleted with its window
  CPainterDoc doc;
  CHookView& view = *new CHookView;  // deleted with its window
  CNyxViewControl control;
};

TEST_F(ViewPainterTest, ShapesAreDrawnOverThe3DPictureOnly) {
  const COLORREF green = RGB(0, 255, 0), magenta = RGB(255, 0, 255), orange = RGB(255, 128, 0);
  CViewPainter* painter = view.GetViewPainter();
  painter->AddPolyline({{1.5, 0.3, 3}, {3.5, 0.3, 3}, {3.5, 1.7, 3}}, green);
  painter->AddPolyline({{2.0, 1.0, 3}}, orange);  // one point: no segment
  painter->AddVertex({{1.0, 1.5, 3}}, magenta);

  int lines = Count(green);
  ASSERT_GT(view.hooks, 0) << "the engine's 3D drawing hook reached the view";
  EXPECT_GT(lines, 100) << "two segments, about 130 pixels long and 2 wide";
  int dot = Count(magenta);
  EXPECT_GE(dot, 9);
  EXPECT_LE(dot, 36) << "one 5-pixel dot";
  EXPECT_EQ(Count(orange), 0);
  EXPECT_TRUE(view.before == view.after) << "depth test, lighting, line width and point size are given back";
  EXPECT_EQ(view.after.lineWidth, 3.0f);

  // The same model in a 2D view: the hook runs, the painter draws nothing.
  doc.type = 1;
  int hooks = view.hooks;
  EXPECT_EQ(Count(green), 0);
  EXPECT_EQ(Count(magenta), 0);
  EXPECT_GT(view.hooks, hooks);

  doc.type = 6;
  painter->RemoveAll();
  EXPECT_EQ(painter->GetShapeCount(), 0u);
  EXPECT_EQ(Count(green), 0);
}

TEST_F(ViewPainterTest, ArrowWingsAreTheDirectionTurnedAQuarterEachWay) {
  CViewPainterArrow arrow(&control, RGB(255, 0, 0), {0, 0, 1}, {1, 0, 0}, {2, 3, 0}, 10);
  CViewPainterPoint a, b;
  arrow.WingEnds(2.0, a, b);
  const double s = std::sqrt(2.0);
  EXPECT_NEAR(a[0], 2 - s, 1e-12);
  EXPECT_NEAR(a[1], 3 - s, 1e-12);
  EXPECT_NEAR(b[0], 2 - s, 1e-12);
  EXPECT_NEAR(b[1], 3 + s, 1e-12);
  EXPECT_NEAR(a[2], 0, 1e-12);

  // Drawn over the model: the head's wings reach back 10 pixels and 10 up
  // and down from the tip, whatever the zoom.
  const COLORREF red = RGB(255, 0, 0);
  view.GetViewPainter()->AddArrow({3, 1, 3}, {0, 0, 1}, {1, 0, 0}, 10, red);
  ctlbase::test::ClearMessageLog(control.GetHwnd());
  RECT box = Box(red);
  EXPECT_EQ(ctlbase::test::CountMessages(control.GetHwnd(), PAN_CTLM_CLIENTTOWORLD), 0)
      << "no request to the engine while it paints";
  EXPECT_NEAR(box.right - box.left, 10, 3);
  EXPECT_NEAR(box.bottom - box.top, 20, 3);
  // The same pixels when the picture is zoomed: the head keeps its size.
  tagPAN_Rect shown{};
  control.GetViewExtents(shown);
  tagPAN_Rect closer = shown;
  closer.min.x = 2, closer.max.x = 4, closer.min.y = 0.5, closer.max.y = 1.5;
  control.SetViewExtents(closer);
  box = Box(red);
  EXPECT_NEAR(box.right - box.left, 10, 3);
  EXPECT_NEAR(box.bottom - box.top, 20, 3);
}

TEST_F(ViewPainterTest, TheAxesOfShownCoordinateSystemsAreDrawnOverTheModel) {
  const COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0), yellow = RGB(255, 255, 0);
  CUserCoordSysMngr* systems = view.GetUserCoordSysMngr();
  ASSERT_NE(systems, nullptr);
  systems->SetCurrentPage(int(control.GetPage()));
  EXPECT_EQ(Count(red) + Count(green) + Count(yellow), 0) << "no system shows its axes yet";

  // A system whose axes are shown, placed at the left of the page; not
  // current: the small tripod.
  auto* side = new CUserCoordSystem;
  side->m_transform = CPanTransform::Translation(1, 1, 1);
  ASSERT_TRUE(systems->Add(side));
  const int id = side->m_nID;
  ASSERT_TRUE(systems->Modify(id, "side", side->m_transform, true));
  tagPAN_Point at{1, 1, 1};
  control.WorldToClient(at);
  const RECT r = Box(red), g = Box(green), y = Box(yellow);
  EXPECT_GT(Count(red), 10);
  EXPECT_GT(Count(green), 10);
  EXPECT_GT(Count(yellow), 10);
  for (const RECT& box : {r, g, y}) {
    // Within the 74-pixel square about the system's origin.
    EXPECT_GE(box.left, LONG(at.x) - 38);
    EXPECT_LE(box.right, LONG(at.x) + 38);
    EXPECT_GE(box.top, LONG(at.y) - 38);
    EXPECT_LE(box.bottom, LONG(at.y) + 38);
  }
  EXPECT_GT(r.right, LONG(at.x) + 10) << "X (red) points right";
  EXPECT_LT(g.top, LONG(at.y) - 10) << "Y (green) points up";
  EXPECT_TRUE(view.before == view.after) << "the engine's OpenGL state is given back";

  // Current: twice the size.
  systems->SetCurrent(id);
  const RECT big = Box(red);
  EXPECT_GT(big.right - LONG(at.x), r.right - LONG(at.x) + 10);

  // Axes switched off: never drawn, current or not.
  ASSERT_TRUE(systems->Modify(id, "side", side->m_transform, false));
  EXPECT_EQ(Count(red) + Count(green) + Count(yellow), 0);
  // Another page's system is not drawn either.
  systems->SetCurrentPage(int(control.GetPage()) + 1);
  ASSERT_TRUE(systems->Modify(id, "side", side->m_transform, true));
  EXPECT_EQ(Count(green), 0);
}

}  // namespace
