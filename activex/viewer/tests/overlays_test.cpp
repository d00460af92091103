// The viewer control's overlay methods in a host: files laid over the shown
// drawing, their placement given or left to the user's mouse, and their
// removal.
#include <DOLVControl.h>
#include <Overlays.h>
#include <afxdlgs.h>
#include <afxresponder.h>

#include "SorvanoXDoc.h"
#include "viewerhost.h"

namespace fs = std::filesystem;
using ole::Variant;
using namespace sorvanoxtest;

namespace {

const std::string kPlan = std::string(NYX_SOURCE_DIR) + "/examples/plan.json";
const std::string kSite = std::string(NYX_SOURCE_DIR) + "/examples/site.dxf";
const std::string kBolts = std::string(NYX_SOURCE_DIR) + "/examples/bolts.json";

class OverlayControl : public ViewerControl {
 protected:
  void TearDown() override {
    AfxSetModalResponder(nullptr);
    ViewerControl::TearDown();
  }
  LONG Long(const char* method, std::vector<Variant> args) {
    Variant r;
    EXPECT_EQ(Call(method, std::move(args), &r), S_OK);
    return r.vt == VT_I4 ? r.lVal : -99;
  }
  double Real(const char* method, LONG id) {
    Variant r;
    EXPECT_EQ(Call(method, {Variant(id, VT_I4)}, &r), S_OK);
    return r.vt == VT_R8 ? r.dblVal : -99;
  }
  bool Bool(const char* method, std::vector<Variant> args) {
    Variant r;
    EXPECT_EQ(Call(method, std::move(args), &r), S_OK);
    return r.vt == VT_BOOL && r.boolVal == VARIANT_TRUE;
  }
  std::string Text(const char* method, LONG id) {
    Variant r;
    EXPECT_EQ(Call(method, {Variant(id, VT_I4)}, &r), S_OK);
    return r.vt == VT_BSTR ? ole::Utf16ToUtf8(r.bstrVal) : "?";
  }
  int Count() {
    COverlays* list = Control().ActiveView() ? Control().ActiveView()->Overlays() : nullptr;
    return list ? list->GetCount() : -1;
  }
  // Mouse input for a placement the control runs inside the next call.
  void QueueMouse(std::initializer_list<std::pair<UINT, POINT>> input) {
    for (const auto& [message, at] : input) PostMessageA(frame, message, 0, MAKELPARAM(at.x, at.y));
  }
};

}  // namespace

TEST_F(OverlayControl, OverlaysAreAddedPlacedReadAndRemovedByTheirIds) {
  Open(kPlan);
  LONG a = Long("AddOverlay", {Variant(kSite)});
  ASSERT_GE(a, 0);
  LONG b = Long("LoadOverlay", {Variant(kSite), Variant(10.0), Variant(20.0), Variant(2.0), Variant(false),
                                Variant(false)});
  ASSERT_GE(b, 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(Text("GetOverlayFileName", b), kSite);
  EXPECT_DOUBLE_EQ(Real("GetOverlayPosX", b), 10.0);
  EXPECT_DOUBLE_EQ(Real("GetOverlayPosY", b), 20.0);
  EXPECT_DOUBLE_EQ(Real("GetOverlayScale", b), 2.0);

  ASSERT_TRUE(Bool("SetOverlayParameters", {Variant(a, VT_I4), Variant(-5.0), Variant(7.5), Variant(0.5),
                                            Variant(false), Variant(false)}));
  Variant x(0.0), y(0.0), s(0.0), name;
  std::vector<Variant> args{Variant(a, VT_I4), Variant(), Variant(), Variant()};
  for (int i = 1; i <= 3; ++i) {
    args[i].vt = VT_R8 | VT_BYREF;
    args[i].pdblVal = i == 1 ? &x.dblVal : i == 2 ? &y.dblVal : &s.dblVal;
  }
  ASSERT_EQ(Call("GetOverlayParameters", args, &name), S_OK);
  EXPECT_EQ(ole::Utf16ToUtf8(name.bstrVal), kSite);
  EXPECT_DOUBLE_EQ(x.dblVal, -5.0);
  EXPECT_DOUBLE_EQ(y.dblVal, 7.5);
  EXPECT_DOUBLE_EQ(s.dblVal, 0.5);

  // Removing goes by id, the other overlay stays; unknown ids give empty results.
  EXPECT_TRUE(Bool("RemoveOverlay", {Variant(a, VT_I4)}));
  EXPECT_FALSE(Bool("RemoveOverlay", {Variant(a, VT_I4)}));
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(Text("GetOverlayFileName", a), "");
  EXPECT_DOUBLE_EQ(Real("GetOverlayScale", a), 0.0);
  EXPECT_FALSE(Bool("SetOverlayParameters", {Variant(a, VT_I4), Variant(1.0), Variant(1.0), Variant(1.0),
                                             Variant(false), Variant(false)}));
  x.dblVal = 42;
  args[0] = Variant(a, VT_I4);
  ASSERT_EQ(Call("GetOverlayParameters", args, &name), S_OK);
  EXPECT_EQ(ole::Utf16ToUtf8(name.bstrVal), "");
  EXPECT_DOUBLE_EQ(x.dblVal, 42.0) << "out-parameters untouched";
  ASSERT_EQ(Call("RemoveOverlays"), S_OK);
  EXPECT_EQ(Count(), 0);

  // Each new file starts without overlays.
  ASSERT_GE(Long("AddOverlay", {Variant(kSite)}), 0);
  Open(kSite);
  EXPECT_EQ(Count(), 0);
}

TEST_F(OverlayControl, AnOverlayIsDrawnIntoTheViewsRenderRequests) {
  Open(kPlan);
  CNyxXView* view = Control().ActiveView();
  IPanConvertView* iface = view;
  // What the magnifier asks of the view: the overlays over the engine's
  // picture of the shown range.
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP picture = CreateCompatibleBitmap(screen, 200, 150);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(memory, picture);
  auto drawn = [&] {
    RECT all{0, 0, 200, 150};
    HBRUSH fill = CreateSolidBrush(RGB(1, 2, 3));
    FillRect(memory, &all, fill);
    DeleteObject(fill);
    PAN_CtlRenderOptions request{};
    request.hDC = memory;
    view->Engine()->GetViewExtents(request.Range);
    request.rcDest = all;
    iface->ApplyViewToOverlays(request);
    int n = 0;
    for (int y = 0; y < 150; y += 2)
      for (int x = 0; x < 200; x += 2) n += GetPixel(memory, x, y) != RGB(1, 2, 3);
    return n;
  };
  EXPECT_EQ(drawn(), 0) << "no overlay, nothing drawn";
  ASSERT_GE(Long("AddOverlay", {Variant(kSite)}), 0);
  EXPECT_GT(drawn(), 0);
  SelectObject(memory, old);
  DeleteObject(picture);
  DeleteDC(memory);
}

TEST_F(OverlayControl, AModelOrAMissingFileTakesNoOverlayAndTheFileDialogCanBeCancelled) {
  Open(kPlan);
  EXPECT_EQ(Long("AddOverlay", {Variant(kBolts)}), -1) << "a model is not laid over a drawing";
  EXPECT_EQ(Long("AddOverlay", {Variant((dir / "missing.dxf").string())}), -1);
  Open(kBolts);
  EXPECT_EQ(Long("AddOverlay", {Variant(kSite)}), -1) << "a model takes no overlays";
  EXPECT_EQ(Count(), 0);

  Open(kPlan);
  std::string title;
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    auto* ask = dynamic_cast<CFileDialog*>(w);
    if (!ask) return IDCANCEL;
    title = ask->m_ofn.lpstrTitle ? ask->m_ofn.lpstrTitle : "";
    return IDCANCEL;
  });
  EXPECT_EQ(Long("SelectOverlay", {}), -1);
  EXPECT_EQ(title, "Please select an overlay file");
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    auto* ask = dynamic_cast<CFileDialog*>(w);
    if (!ask) return IDCANCEL;
    ask->SetResultPath(kSite.c_str(), 1);
    return IDOK;
  });
  LONG id = Long("SelectOverlay", {});
  ASSERT_GE(id, 0);
  EXPECT_EQ(Text("GetOverlayFileName", id), kSite);
}

TEST_F(OverlayControl, TheUserPlacesAnOverlayWithTheMouseAndACancelledPlacementLeavesNone) {
  Open(kPlan);
  // A right press cancels: the overlay that was added goes again.
  QueueMouse({{WM_MOUSEMOVE, {50, 50}}, {WM_RBUTTONDOWN, {50, 50}}});
  EXPECT_EQ(Long("LoadOverlay", {Variant(kSite), Variant(3.0), Variant(4.0), Variant(1.0), Variant(true),
                                 Variant(false)}),
            -1);
  EXPECT_EQ(Count(), 0);

  // Dragged into place with its size given: the scale stays, the place moves.
  QueueMouse({{WM_MOUSEMOVE, {120, 220}}, {WM_LBUTTONDOWN, {120, 220}}});
  LONG id = Long("LoadOverlay", {Variant(kSite), Variant(3.0), Variant(4.0), Variant(2.0), Variant(true),
                                 Variant(false)});
  ASSERT_GE(id, 0);
  EXPECT_DOUBLE_EQ(Real("GetOverlayScale", id), 2.0);
  const double x = Real("GetOverlayPosX", id), y = Real("GetOverlayPosY", id);
  EXPECT_FALSE(x == 0.0 && y == 0.0) << "the drag moved the overlay";

  // The same drag on the placed overlay lands it on the same place.
  QueueMouse({{WM_MOUSEMOVE, {120, 220}}, {WM_LBUTTONDOWN, {120, 220}}});
  ASSERT_TRUE(Bool("SetOverlayParameters", {Variant(id, VT_I4), Variant(0.0), Variant(0.0), Variant(2.0),
                                            Variant(true), Variant(false)}));
  EXPECT_NEAR(Real("GetOverlayPosX", id), x, 1e-6 + std::abs(x) * 1e-9);
  EXPECT_NEAR(Real("GetOverlayPosY", id), y, 1e-6 + std::abs(y) * 1e-9);
}
