// The engine's 3D compare: a second model imported under a flagged
// assembly, the display modes of the graphical compare request and the
// identical-part question.
#include <cmath>
#include <cstdio>
#include <string>

#include "ctlbase/model3d.h"
#include "ctlbase/pandesign.h"
#include "ctlbase/panmodel.h"
#include "ctlbase/panshow.h"
#include "fixture.h"
#include "solidlib/pantreeinfo.h"
#include "viewcore/entitytypes.h"
#include "viewcore/pan3dcompare.h"

using namespace ctlbase;

namespace {

// A part with a cube; the second model has a part with a slab beside it,
// inside the view the first model opens with.
const char* kFirst = R"({"model": {"name": "First", "children": [
  {"type": "part", "name": "Left", "children": [{"type": "body", "name": "A", "box": [0, 0, 0, 10, 10, 10]}]}]}})";
const char* kSecond = R"({"model": {"name": "Second", "children": [
  {"type": "part", "name": "Right", "children": [{"type": "body", "name": "B", "box": [11, 0, 0, 14, 10, 10]}]}]}})";

std::string WriteFile(const std::string& name, const std::string& text) {
  std::string path = ::testing::TempDir() + name;
  FILE* f = std::fopen(path.c_str(), "w");
  std::fputs(text.c_str(), f);
  std::fclose(f);
  return path;
}

std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

class Request : public IVec3DGraphicalCompareRequest {
 public:
  double GetTolerance() const override { return 0.001; }
  double GetSecondValue() const override { return 0; }
  uint32_t GetRedColor() const override { return 0x0000FF; }
  uint32_t GetBlueColor() const override { return 0xFF0000; }
  uint32_t GetGreenColor() const override { return 0x00FF00; }
  int32_t GetDisplayMode() const override { return mode; }
  std::vector<uint32_t>& GetFirstBodies() override { return lists[0]; }
  std::vector<uint32_t>& GetSecondBodies() override { return lists[1]; }
  std::vector<uint32_t>& GetFirstNodes() override { return lists[2]; }
  std::vector<uint32_t>& GetSecondNodes() override { return lists[3]; }
  void SetBodyStates(const std::map<uint32_t, uint8_t>& s) override { states = s; }
  std::map<uint32_t, uint8_t>& GetBodyStates() override { return states; }
  bool IsTreeChanged() const override { return false; }
  int32_t mode = 0;
  std::vector<uint32_t> lists[4];
  std::map<uint32_t, uint8_t> states;
};

class Ident : public IVec3DIdentDetectRequest {
 public:
  Ident(uint32_t a, uint32_t b) : a_(a), b_(b) {}
  uint32_t GetFirstNode() const override { return a_; }
  uint32_t GetSecondNode() const override { return b_; }
  void SetIdentical(bool v) override { identical = v; }
  void SetTransform(const CPanTransform& t) override { transform = t; }
  bool identical = false;
  CPanTransform transform;

 private:
  uint32_t a_, b_;
};

class Compare3DTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_EQ(Open(Json(kFirst)), PAN_ERR_NONE);
    second = WriteFile("compare3d_second.json", kSecond);
  }
  void TearDown() override {
    std::remove(second.c_str());
    EngineTest::TearDown();
  }
  CPanTreeInfo* Page(CPanTreeInfo& root) {
    PAN_CtlModelTreeRequest r;
    r.pInfo = &root;
    Send(PAN_CTLM_GETMODELTREE, 0, &r);
    return root.GetAt(0);
  }
  uint32_t Import() {
    PAN_CtlImportFile r;
    r.wszPath = Wide(second);
    r.nCompare = 1;
    PAN_CtlFileInfo info{};
    r.pFileInfo = &info;
    EXPECT_EQ(Send(PAN_CTLM_IMPORTFILE, 0, &r), 0);
    return r.nRootID;
  }
  // Pixels of the colour (0xRRGGBB) when the window is rendered; with
  // other set, the pixels of any other colour.
  int Count(uint32_t rgb, bool other = false) {
    return CountWhere([&](uint32_t px) { return (px == rgb) != other; });
  }
  // Pixels whose colour (0xRRGGBB) is mostly of one channel (shift 16 red,
  // 8 green, 0 blue), as a face of that colour is, lit or not.
  int Mostly(int shift) {
    return CountWhere([&](uint32_t px) {
      int c[3] = {int(px >> 16) & 0xFF, int(px >> 8) & 0xFF, int(px) & 0xFF};
      int i = 2 - shift / 8;
      return c[i] > 60 && c[i] > 2 * c[(i + 1) % 3] && c[i] > 2 * c[(i + 2) % 3];
    });
  }
  template <class Pred>
  int CountWhere(Pred pred) {
    Canvas canvas(200, 100);
    PAN_CtlRenderOptions ro{};
    ro.hDC = canvas.dc();
    ro.dwFlags = PAN_RENDER_BACKGROUND;
    ro.rcDest = {0, 0, 200, 100};
    Send(PAN_CTLM_RENDERONTODC, 0, &ro);
    int n = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x) n += pred(canvas.Pixel(x, y)) ? 1 : 0;
    return n;
  }
  std::string second;
};

TEST_F(Compare3DTest, ImportHangsTheSecondModelUnderAFlaggedAssembly) {
  PAN_CtlImportFile r;
  r.wszPath = Wide(second);
  r.nCompare = 1;
  PAN_CtlFileInfo info{};
  r.pFileInfo = &info;
  ASSERT_EQ(Send(PAN_CTLM_IMPORTFILE, 0, &r), 0);
  EXPECT_EQ(info.nType, PAN_KIND_VECTOR);
  EXPECT_NE(std::string(info.szFile).find("compare3d_second.json"), std::string::npos);
  EXPECT_EQ(r.nPage, 1u) << "the imported document's page count";
  CPanTreeInfo root;
  CPanTreeInfo* page = Page(root);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->GetSize(), 2);
  EXPECT_EQ(page->GetAt(0)->GetFlags() & PAN_TREEFLAG_COMPAREMODEL, 0u) << "the first model's part";
  CPanTreeInfo* imported = page->GetAt(1);
  EXPECT_EQ(imported->GetID(), r.nRootID);
  EXPECT_EQ(imported->GetType(), DOLV3D_ENTITY_TYPE_ASSEMBLY);
  EXPECT_EQ(imported->GetFlags(), uint32_t(PAN_TREEFLAG_COMPAREMODEL));
  ASSERT_EQ(imported->GetSize(), 1);
  EXPECT_EQ(imported->GetAt(0)->GetName(), "Right");
  EXPECT_EQ(imported->GetAt(0)->GetFlags(), 0u) << "only the second model's assembly is flagged";

  // A plain import is a design import: everything it adds is flagged. A
  // missing file answers 55 and adds nothing.
  PAN_CtlImportFile plain;
  plain.wszPath = Wide(second);
  ASSERT_EQ(Send(PAN_CTLM_IMPORTFILE, 0, &plain), 0);
  PAN_CtlImportFile missing;
  missing.wszPath = u"/no/such/model.json";
  EXPECT_EQ(Send(PAN_CTLM_IMPORTFILE, 0, &missing), PAN_IMPORTDESIGN_FAILED);
  CPanTreeInfo after;
  page = Page(after);
  ASSERT_EQ(page->GetSize(), 3);
  EXPECT_EQ(page->GetAt(2)->GetFlags(), uint32_t(PAN_TREEFLAG_COMPAREMODEL));
  EXPECT_EQ(page->GetAt(2)->GetAt(0)->GetFlags(), uint32_t(PAN_TREEFLAG_COMPAREMODEL));

  // Removing the imported assembly takes the whole second model away.
  PAN_CtlShowEntityRef remove;
  remove.entity = PAN_EntityRef(r.nRootID, nullptr);
  remove.nAction = PAN_SHOW_REMOVE;
  Send(PAN_CTLM_SHOWENTITY, 1, &remove);
  CPanTreeInfo last;
  EXPECT_EQ(Page(last)->GetSize(), 2);
}

TEST_F(Compare3DTest, DisplayModesShowEitherModelOrBothInBodyStateColours) {
  uint32_t root = Import();
  ASSERT_NE(root, 0u);
  CPanTreeInfo tree;
  CPanTreeInfo* page = Page(tree);
  const uint32_t bodyA = page->GetAt(0)->GetAt(0)->GetID();
  const uint32_t bodyB = page->GetAt(1)->GetAt(0)->GetAt(0)->GetID();
  const int both = Count(0xFFFFFF, true);
  ASSERT_GT(both, 0) << "both models are drawn";

  Request r;
  r.mode = 0;
  Send(PAN_CTLM_GRAPHICALCOMPARE3D, 0, static_cast<IVec3DGraphicalCompareRequest*>(&r));
  const int first = Count(0xFFFFFF, true);
  r.mode = 1;
  Send(PAN_CTLM_GRAPHICALCOMPARE3D, 0, static_cast<IVec3DGraphicalCompareRequest*>(&r));
  const int secondOnly = Count(0xFFFFFF, true);
  EXPECT_GT(first, 0);
  EXPECT_GT(secondOnly, 0);
  EXPECT_LT(first, both);
  EXPECT_LT(secondOnly, both);

  // Mode 2: the first-only body red, the second-only one green.
  r.mode = 2;
  r.states = {{bodyA, 1}, {bodyB, 2}};
  Send(PAN_CTLM_GRAPHICALCOMPARE3D, 0, static_cast<IVec3DGraphicalCompareRequest*>(&r));
  EXPECT_GT(Count(0xFF0000), 0);
  EXPECT_GT(Count(0x00FF00), 0);
  EXPECT_EQ(Count(0x0000FF), 0);
  // Whole bodies take the colours, faces as well as edges: nearly all that
  // the first model alone showed is now red.
  EXPECT_GT(Mostly(16), first * 8 / 10);
  EXPECT_GT(Mostly(8), 0);
  // The same in both: blue; differing bodies keep their model's colour.
  r.states = {{bodyA, 0}, {bodyB, 3}};
  Send(PAN_CTLM_GRAPHICALCOMPARE3D, 0, static_cast<IVec3DGraphicalCompareRequest*>(&r));
  EXPECT_GT(Count(0x0000FF), 0);
  EXPECT_GT(Count(0x00FF00), 0) << "a differing body of the second model";
  EXPECT_EQ(Count(0xFF0000), 0);
  // Back to mode 0: the colours go and the second model is hidden again.
  r.mode = 0;
  Send(PAN_CTLM_GRAPHICALCOMPARE3D, 0, static_cast<IVec3DGraphicalCompareRequest*>(&r));
  EXPECT_EQ(Count(0x0000FF), 0);
  EXPECT_EQ(Count(0xFFFFFF, true), first);
}

TEST_F(EngineTest, IdenticalPartsAreMeshesThatCoincideAfterARigidMotion) {
  // A unit-cube body; the same cube moved, the cube turned a quarter about
  // z (as points), a bigger cube and a cube of other triangles.
  std::string turned = R"({"type": "body", "name": "D", "points": [)";
  for (int i = 0; i < 8; ++i) {
    double x = i & 1, y = (i & 2) ? 1 : 0, z = (i & 4) ? 1 : 0;
    turned += (i ? "," : "") + ("[" + std::to_string(-y) + "," + std::to_string(x) + "," + std::to_string(z) + "]");
  }
  turned += R"(], "triangles": [[0,2,3],[0,3,1],[4,5,7],[4,7,6],[0,1,5],[0,5,4],[2,6,7],[2,7,3],[0,4,6],[0,6,2],[1,3,7],[1,7,5]]})";
  std::string cube = R"({"type": "body", "name": "E", "points": [)";
  for (int i = 0; i < 8; ++i)
    cube += std::string(i ? "," : "") + "[" + std::to_string(i & 1) + "," + std::to_string((i & 2) ? 1 : 0) + "," +
            std::to_string((i & 4) ? 1 : 0) + "]";
  cube += R"(], "triangles": [[0,3,1],[0,2,3],[4,5,7],[4,7,6],[0,1,5],[0,5,4],[2,6,7],[2,7,3],[0,4,6],[0,6,2],[1,3,7],[1,7,5]]})";
  ASSERT_EQ(Open(Json(R"({"model": {"children": [
    {"type": "body", "name": "A", "box": [0, 0, 0, 1, 1, 1]},
    {"type": "body", "name": "B", "box": [2, 0, 0, 3, 1, 1]},
    {"type": "body", "name": "C", "box": [0, 0, 0, 2, 1, 1]},
    )" + turned + "," + cube + R"(,
    {"type": "body", "name": "F", "transform": {"translate": [9, 9, 9]}, "box": [0, 0, 0, 1, 1, 1]}]}})")),
            PAN_ERR_NONE);
  CPanTreeInfo root;
  PAN_CtlModelTreeRequest tr;
  tr.pInfo = &root;
  Send(PAN_CTLM_GETMODELTREE, 0, &tr);
  CPanTreeInfo* page = root.GetAt(0);
  ASSERT_EQ(page->GetSize(), 6);
  auto id = [&](int i) { return page->GetAt(i)->GetID(); };
  const CPanTransform quarter = CPanTransform::RotationZ(90);
  struct Case {
    int other;
    bool identical;
    CPanTransform t;
  } cases[] = {
      {5, true, CPanTransform()},                      // same mesh, placed elsewhere
      {1, true, CPanTransform::Translation(2, 0, 0)},  // the mesh itself moved
      {2, false, CPanTransform()},                     // another size
      {3, true, quarter},                              // turned
  };
  for (const auto& c : cases) {
    Ident r(id(0), id(c.other));
    Send(PAN_CTLM_GRAPHICALCOMPARE3D, 1, static_cast<IVec3DIdentDetectRequest*>(&r));
    EXPECT_EQ(r.identical, c.identical) << c.other;
    if (c.identical) EXPECT_TRUE(PanTransformsEqual(r.transform, c.t)) << c.other;
  }
  // The box and the cube of points have other triangles.
  Ident other(id(0), id(4));
  Send(PAN_CTLM_GRAPHICALCOMPARE3D, 1, static_cast<IVec3DIdentDetectRequest*>(&other));
  EXPECT_FALSE(other.identical);
}

}  // namespace
