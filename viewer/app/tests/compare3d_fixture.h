// A started viewer with the 3D compare of two small models: a plate both
// hold, a part only the first holds and one only the second holds.
#pragma once

#include <ComView.h>
#include <gdi/gdiextra.h>

#include <functional>
#include <map>
#include <string>

#include <nyxtree.h>
#include <Snap3D.h>
#include <solidlib/pantreeinfo.h>

#include "doc_fixture.h"

namespace nyxtest {

// A base plate both models hold, a part only the first holds and one only
// the second holds.
inline constexpr const char* kFirstModel = R"({"kind": "vector", "model": {"name": "Rig", "children": [
  {"type": "part", "name": "Base", "children": [{"type": "body", "name": "B", "box": [0, 0, 0, 10, 10, 1]}]},
  {"type": "part", "name": "Gone", "children": [{"type": "body", "name": "G", "box": [0, 0, 1, 3, 3, 4]}]}]}})";
inline constexpr const char* kSecondModel = R"({"kind": "vector", "model": {"name": "Rig", "children": [
  {"type": "part", "name": "Base", "children": [{"type": "body", "name": "B", "box": [0, 0, 0, 10, 10, 1]}]},
  {"type": "part", "name": "New", "children": [{"type": "body", "name": "N", "box": [7, 7, 1, 10, 10, 4]}]}]}})";

class Compare3DTest : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    first = File("first3d.json", kFirstModel);
    second = File("second3d.json", kSecondModel);
  }
  CComDoc* Compare() const {
    CMDIChildWnd* child = Frame() ? Frame()->MDIGetActive() : nullptr;
    return child ? dynamic_cast<CComDoc*>(child->GetActiveDocument()) : nullptr;
  }
  CComView* ComView() const { return FindComViewOfDoc(Compare()); }
  // Opens the 3D compare of the two models.
  CComView* Open() {
    Run("VIEW " + first);
    Run("COMPARE " + second);
    return ComView();
  }
  // Pixels of each difference colour (RGB as the picture stores it) in the
  // control's window.
  std::map<uint32_t, int> Colours(CWnd* window, const std::string& name) {
    fs::path png = dir / name;
    EXPECT_TRUE(GdiRenderWindowToPng(window->GetSafeHwnd(), png.c_str()));
    ctlbase::Raster raster;
    EXPECT_EQ(ctlbase::LoadPngRaster(png.string(), raster), PAN_ERR_NONE);
    std::map<uint32_t, int> count;
    for (uint32_t p : raster.pixels) {
      uint32_t c = p & 0xFFFFFF;
      unsigned r = c >> 16, g = (c >> 8) & 0xFF, b = c & 0xFF;
      if (r > 150 && g < 80 && b < 80) ++count[0xFF0000];
      if (g > 150 && r < 80 && b < 80) ++count[0x00FF00];
      if (b > 150 && r < 80 && g < 80) ++count[0x0000FF];
    }
    return count;
  }
  // Where the window's client area lies in the view.
  static CRect ClientInView(CWnd* window, CWnd* view) {
    CRect r;
    window->GetClientRect(&r);
    window->ClientToScreen(&r);
    view->ScreenToClient(&r);
    return r;
  }
  // The compare-tree node of the model node with that name (0: none).
  uint32_t CompareNode(CComView* view, const std::string& name) const {
    C3DComControl* control = view ? view->Get3DControl() : nullptr;
    C3DCompareNodeMap* map = control ? control->GetCompareState()->GetNodeMap() : nullptr;
    uint32_t found = 0;
    std::function<void(CPanTreeInfo*)> walk = [&](CPanTreeInfo* n) {
      if (!n || found) return;
      if (n->GetName() == name) found = n->GetID();
      for (int i = 0; i < n->GetSize(); ++i) walk(n->GetAt(i));
    };
    if (map) walk(map->GetCompareTree());
    return found;
  }
  // A point of the view control over the node's body, in the control and
  // in the view; false when no point of the control shows it.
  bool PointOn(CComView* view, uint32_t node, POINT& inControl, POINT& inView) {
    C3DComControl* control = view->Get3DControl();
    CRect client;
    control->GetClientRect(&client);
    CSnapBody snap(control, nullptr);
    for (int y = 2; y < client.Height(); y += 4)
      for (int x = 2; x < client.Width(); x += 4)
        if (snap.HitTest(x, y, 0) && uint32_t(snap.GetHitRef().id) == node) {
          inControl = inView = POINT{x, y};
          ::MapWindowPoints(control->GetSafeHwnd(), view->GetSafeHwnd(), &inView, 1);
          return true;
        }
    return false;
  }
  std::string first, second;
};

}  // namespace nyxtest
