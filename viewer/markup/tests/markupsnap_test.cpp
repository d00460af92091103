// 3D snap requests of the markup control over a box and a cylinder: the
// kinds asked are tried vertex, arc centre, mid-edge, edge, face, and the
// first that finds something gives the point.
#include <ctlbase/panmodel.h>

#include "markupviewfixture.h"

namespace {

namespace fs = std::filesystem;

class MarkupSnapTest : public MarkupViewFixture {
 protected:
  void SetUp() override {
    MarkupViewFixture::SetUp();
    fs::path model = dir / "docs" / "blocks.json";
    std::ofstream(model) << R"({"kind": "vector", "model": {"name": "Blocks", "children": [
      {"type": "part", "name": "Box", "children": [{"name": "Block", "box": [0, 0, 0, 40, 20, 10]}]},
      {"type": "part", "name": "Pin", "children": [
        {"name": "Shaft", "cylinder": {"base": [70, 10, 0], "radius": 8, "height": 10}}]}]}})";
    control.SetFile(model.c_str());
    ASSERT_EQ(control.GetError(), 0);
    doc.type = 7;
    view->RefreshFileInfo();
    PAN_CtlCamera camera{{140, -120, 160}, {35, 10, 5}, {0, 0, 1}};
    control.Request1122(LPARAM(&camera));
  }
  // Asks the view for a snap at the client point of a model point; the
  // answer and the three doubles as they came back.
  LRESULT Snap(WPARAM kinds, tagPAN_Point at, double xyz[3]) {
    control.WorldToClient(at);
    xyz[0] = std::round(at.x);
    xyz[1] = std::round(at.y);
    xyz[2] = -1;
    return ::SendMessageA(view->GetSafeHwnd(), MRK_CTLN_SNAP3D, kinds, reinterpret_cast<LPARAM>(xyz));
  }
};

TEST_F(MarkupSnapTest, TheFirstKindAskedThatFindsSomethingGivesThePoint) {
  const tagPAN_Point corner{40, 0, 10}, onEdge{12, 0, 10}, rim{78, 10, 10}, topMiddle{20, 10, 10};
  const struct {
    const char* what;
    WPARAM kinds;
    tagPAN_Point at;
    LRESULT answer;
    tagPAN_Point want;
    double tolerance;
  } cases[] = {
      {"every kind at a corner: the vertex", 0x3E, corner, 1, corner, 1e-6},
      {"arc centre before edge on the rim", 0x14, rim, 1, {70, 10, 10}, 1e-6},
      {"arc centre before edge on a straight edge: the edge", 0x14, onEdge, 1, onEdge, 0.5},
      {"mid-edge before face", 0x28, onEdge, 1, {20, 0, 10}, 1e-6},
      {"the face inside the top", 0x3E, topMiddle, 1, topMiddle, 0.5},
      {"only vertices, none near", 0x02, topMiddle, 0, {}, 0},
      {"no kinds", 0x00, corner, 0, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    double xyz[3];
    ASSERT_EQ(Snap(c.kinds, c.at, xyz), c.answer);
    if (!c.answer) {
      EXPECT_EQ(xyz[2], -1) << "left alone";
      continue;
    }
    EXPECT_NEAR(xyz[0], c.want.x, c.tolerance);
    EXPECT_NEAR(xyz[1], c.want.y, c.tolerance);
    EXPECT_NEAR(xyz[2], c.want.z, 1e-6);
  }
}

TEST_F(MarkupSnapTest, APageThatIsNoModelAnswersNothing) {
  // The same document type over a plain drawing: the engine's page is no
  // 3D model, so nothing is snapped.
  control.SetFile(documentPath.c_str());
  view->RefreshFileInfo();
  double xyz[3];
  EXPECT_EQ(Snap(0x3E, {40, 0, 10}, xyz), 0);
  EXPECT_EQ(xyz[2], -1);
}

}  // namespace
