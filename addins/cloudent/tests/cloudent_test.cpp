// The cloud entity plug-in: stored form, entity life, outline geometry, hit
// tests, creation by mouse, and the plug-in loaded and drawn by the markup
// control.
#include <cloudent/cloudent.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gdi/gdiextra.h>
#include <win32/testapi.h>
#include <windows.h>

namespace fs = std::filesystem;
using cloudent::CloudEntityData;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A markup-control window 500 pixels square over the drawing 0..50: ten
// pixels a unit, y up.
class CloudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LoadMarkupControl());
    ctl = CreateMarkupCtl(nullptr, 0, 0, 500, 500);
    ASSERT_TRUE(ctl);
    ASSERT_TRUE(Send(MRK_CTLM_NEWMARKUP));
    tagPAN_Rect view{{0, 0, 0}, {50, 50, 0}};
    Send(MRK_CTLM_SETVIEWRECT, 0, &view);
    NyxTest_ResetInput();
  }
  void TearDown() override {
    NyxTest_ResetInput();
    ReleaseEntity(&entity);
    Send(MRK_CTLM_CLOSE);
    ::DestroyWindow(ctl);
  }
  LRESULT Send(UINT m, WPARAM w = 0, const void* l = nullptr) {
    return ::SendMessageA(ctl, m, w, reinterpret_cast<LPARAM>(l));
  }
  // A complete cloud between two points in the test's entity record.
  CloudEntityData& Cloud(tagPAN_Point a, tagPAN_Point b, int rectangular = 1, int fill = 0, int lineStyle = 0) {
    ReleaseEntity(&entity);
    entity = MRK_CtlEntity{};
    entity.hWnd = ctl;
    entity.nFillType = fill;
    entity.nLineStyle = lineStyle;
    InitEntity(&entity);
    EXPECT_TRUE(entity.plugin.pData);
    auto& d = *static_cast<CloudEntityData*>(entity.plugin.pData);
    d = CloudEntityData{a, b, 2, rectangular};
    return d;
  }
  CloudEntityData& Data() { return *static_cast<CloudEntityData*>(entity.plugin.pData); }
  // The stored form WriteEntity leaves, the private data put back as the
  // markup library does.
  std::vector<unsigned char> Stored() {
    void* own = entity.plugin.pData;
    int n = WriteEntity(&entity, 0);
    std::vector<unsigned char> bytes;
    if (n > 0) {
      auto* block = static_cast<unsigned char*>(entity.plugin.pData);
      bytes.assign(block, block + n);
      MrkFree(block);
    }
    entity.plugin.pData = own;
    entity.plugin.nSize = sizeof(CloudEntityData);
    return bytes;
  }
  int Hit(double x0, double y0, double x1, double y1) {
    tagPAN_Point box[2] = {{x0, y0, 0}, {x1, y1, 0}};
    return SelectionTest(box, &entity);
  }

  HWND ctl = nullptr;
  MRK_CtlEntity entity{};
};

double Le(const unsigned char* p) {
  double v;
  std::memcpy(&v, p, 8);  // the test host is little-endian
  return v;
}

TEST_F(CloudTest, TheStoredFormIsFiftyTwoLittleEndianBytes) {
  MRK_CtlEntity fresh{};
  InitEntity(&fresh);
  ASSERT_TRUE(fresh.plugin.pData);
  const auto& d = *static_cast<CloudEntityData*>(fresh.plugin.pData);
  EXPECT_EQ(fresh.plugin.nSize, 56);
  EXPECT_EQ(d.creationState, 0);
  EXPECT_EQ(d.rectangular, 1);
  EXPECT_EQ(d.secondPoint.x, 0.0);
  ReleaseEntity(&fresh);
  EXPECT_EQ(fresh.plugin.pData, nullptr);
  ReleaseEntity(&fresh);  // a second release frees nothing

  Cloud({0, 0, 0}, {10, 25, 0});
  void* own = entity.plugin.pData;
  EXPECT_EQ(WriteEntity(&entity, 1), 52);
  EXPECT_EQ(entity.plugin.pData, own);  // size only: the record is untouched
  auto bytes = Stored();
  ASSERT_EQ(bytes.size(), 52u);
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 4), (std::vector<unsigned char>{1, 0, 0, 0}));
  EXPECT_EQ(Le(&bytes[4]), 0.0);
  EXPECT_EQ(Le(&bytes[28]), 10.0);
  EXPECT_EQ(Le(&bytes[36]), 25.0);
  EXPECT_EQ(Le(&bytes[44]), 0.0);

  Cloud({1, 2, 3}, {4, 5, 6}, 0);
  bytes = Stored();
  ASSERT_EQ(bytes.size(), 52u);
  EXPECT_EQ(bytes[0], 0);
  const unsigned char one[8] = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
  EXPECT_EQ(std::memcmp(&bytes[4], one, 8), 0);
  EXPECT_EQ(Le(&bytes[20]), 3.0);
  EXPECT_EQ(Le(&bytes[52 - 8]), 6.0);
}

TEST_F(CloudTest, ReadEntityTakesTheFlagBitAndRefusesShortBlocks) {
  Cloud({1, 2, 0}, {7, -3, 0.5});
  const auto stored = Stored();
  ReleaseEntity(&entity);
  struct Case {
    int32_t flags;
    int rectangular;
  } cases[] = {{1, 1}, {3, 1}, {2, 0}, {0, 0}};
  for (const auto& c : cases) {
    auto* block = static_cast<unsigned char*>(MrkAlloc(52));
    std::memcpy(block, stored.data(), 52);
    std::memcpy(block, &c.flags, 4);
    entity.plugin.pData = block;
    entity.plugin.nSize = 52;
    EXPECT_EQ(ReadEntity(&entity), 52) << c.flags;
    ASSERT_NE(entity.plugin.pData, block);
    MrkFree(block);  // the markup library keeps the stored block
    EXPECT_EQ(entity.plugin.nSize, 56);
    EXPECT_EQ(Data().rectangular, c.rectangular) << c.flags;
    EXPECT_EQ(Data().creationState, 2);
    EXPECT_EQ(Data().firstPoint.y, 2.0);
    EXPECT_EQ(Data().secondPoint.z, 0.5);
    auto again = Stored();
    EXPECT_EQ(again[0], c.rectangular);  // written back as 0 or 1
    ReleaseEntity(&entity);
  }
  // Blocks shorter than the stored form (exactly that long, so reading past
  // them shows) and a missing block leave the entity without data.
  for (int size : {0, 4, 51}) {
    auto* block = static_cast<unsigned char*>(std::malloc(size_t(size ? size : 1)));
    std::memcpy(block, stored.data(), size_t(size));
    entity.plugin.pData = block;
    entity.plugin.nSize = size;
    EXPECT_EQ(ReadEntity(&entity), 0) << size;
    EXPECT_EQ(entity.plugin.pData, nullptr);
    EXPECT_EQ(entity.plugin.nSize, 0);
    std::free(block);
  }
  entity.plugin.nSize = 52;
  EXPECT_EQ(ReadEntity(&entity), 0);
  EXPECT_EQ(entity.plugin.pData, nullptr);
}

TEST_F(CloudTest, CopyMoveAndEdit) {
  Cloud({1, 2, 3}, {4, 5, 6});
  MRK_CtlEntity copy = entity;  // as the markup library copies a record
  DoCopy(&copy);
  ASSERT_TRUE(copy.plugin.pData);
  EXPECT_NE(copy.plugin.pData, entity.plugin.pData);
  ReleaseEntity(&entity);  // the source goes away; the copy keeps its own block
  const auto& c = *static_cast<CloudEntityData*>(copy.plugin.pData);
  EXPECT_EQ(c.secondPoint.y, 5.0);
  EXPECT_EQ(c.rectangular, 1);
  ReleaseEntity(&copy);
  MRK_CtlEntity empty{};
  DoCopy(&empty);
  EXPECT_EQ(empty.plugin.pData, nullptr);

  Cloud({1, 2, 3}, {4, 5, 6});
  tagPAN_Point delta{5, -2, 9};
  EXPECT_EQ(Translate(&delta, &entity), 1);
  EXPECT_EQ(Data().firstPoint.x, 6.0);
  EXPECT_EQ(Data().firstPoint.y, 0.0);
  EXPECT_EQ(Data().firstPoint.z, 3.0);
  EXPECT_EQ(Data().secondPoint.x, 9.0);
  EXPECT_EQ(Data().secondPoint.z, 6.0);

  entity.dwFlags = 1;
  EXPECT_EQ(DoEdit(nullptr, nullptr, &entity), 0);
  entity.dwFlags = 0;
  EXPECT_EQ(DoEdit(nullptr, &delta, &entity), 1);
  EXPECT_EQ(Data().firstPoint.x, 6.0);
  tagPAN_Point from = Data().secondPoint, to{20, 21, 6};
  EXPECT_EQ(DoEdit(&from, &to, &entity), 1);
  EXPECT_EQ(Data().secondPoint.x, 20.0);
  EXPECT_EQ(Data().firstPoint.x, 6.0);
  EXPECT_EQ(GetControlPoints(nullptr, nullptr, nullptr), 0);

  MRK_EntityKindInfo info{};
  WhoIAm(&info);
  EXPECT_STREQ(info.szName, "Cloud");
  EXPECT_STREQ(info.szCaption, "Cloud entity");
  EXPECT_STREQ(info.szCaption2, "Cloud entity");
  EXPECT_STREQ(info.szDescription,
               "Cloud entity which is based on two definition points, one center and one for the axes");
  EXPECT_EQ(info.nBitmap, 105);
  EXPECT_TRUE(info.hCursor);
  EXPECT_EQ(info.dwFlags, 1);
}

TEST(CloudGeometry, StepsDivisionsAndAngles) {
  struct StepCase {
    double shortSide, longSide, step;
  } steps[] = {{10, 25, 10.0 / 3}, {1, 1, 0.2}, {10, 10, 10.0 / 3}, {4, 9, 4.0 / 3}};
  for (const auto& c : steps)
    EXPECT_NEAR(cloudent::ChooseCloudStep(c.shortSide, c.longSide), c.step, 1e-12) << c.shortSide << " " << c.longSide;

  struct DivideCase {
    double length, step;
    std::vector<double> at;
  } divisions[] = {{10, 4, {0, 4, 8, 10}}, {10, 4.5, {0, 4.5, 10}}, {10, 10, {0, 10}},
                   {10, 12, {0, 10}},      {10, 0, {0, 10}},        {10, 5, {0, 5, 10}}};
  for (const auto& c : divisions) {
    auto points = cloudent::DivideSegment({0, 0, 0}, {c.length, 0, 0}, c.step);
    std::vector<double> xs;
    for (const auto& p : points) xs.push_back(p.x);
    ASSERT_EQ(xs.size(), c.at.size()) << c.step;
    for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], c.at[i], 1e-12) << c.step;
  }

  struct AngleCase {
    double x, y, angle;
  } angles[] = {{0, 0, kPi / 2}, {0, -1, 3 * kPi / 2}, {-1, 0, kPi}, {1, 0, 0}, {1, 1, kPi / 4}, {1, -1, 7 * kPi / 4}};
  for (const auto& c : angles) EXPECT_NEAR(cloudent::VectorAngle(c.x, c.y), c.angle, 1e-12) << c.x << "," << c.y;
}

TEST(CloudGeometry, ScallopsOfATallCloud) {
  CloudEntityData d{{0, 0, 0}, {10, 25, 0}, 2, 1};
  auto outline = cloudent::BuildRectCloud(d);
  // Three scallops along the top and bottom, eight down each side.
  EXPECT_EQ(outline.sideEnd[0], 3u);
  EXPECT_EQ(outline.sideEnd[1], 11u);
  EXPECT_EQ(outline.sideEnd[2], 14u);
  EXPECT_EQ(outline.sideEnd[3], 22u);
  const auto& top = outline.arcs[0];
  EXPECT_NEAR(top.centre.x, 5.0 / 3, 1e-9);
  EXPECT_NEAR(top.centre.y, 25 - 5.0 / 3, 1e-9);
  EXPECT_NEAR(MrkDistance(&top.centre, &top.axis2), 5.0 / 3, 1e-9);
  EXPECT_EQ(top.start, 0);
  EXPECT_NEAR(top.end, kPi / 2, 1e-12);
  EXPECT_NEAR(outline.arcs[2].start, kPi / 2, 1e-12);  // the last top scallop
  EXPECT_NEAR(outline.arcs[2].end, kPi, 1e-12);
  // The last left piece is 1.6667 long, so the bottom lies at 0.8333 and the
  // right side at 8.3333.
  const auto& lastLeft = outline.arcs[10];
  EXPECT_NEAR(lastLeft.centre.y, 5.0 / 6, 1e-9);
  EXPECT_NEAR(outline.arcs[11].centre.y, 5.0 / 6, 1e-9);
  EXPECT_NEAR(outline.arcs[11].start, 3 * kPi / 2, 1e-12);
  EXPECT_NEAR(outline.arcs[13].start, kPi, 1e-12);
  EXPECT_NEAR(outline.arcs[13].end, 3 * kPi / 2, 1e-12);
  EXPECT_NEAR(outline.arcs[14].centre.x, 25.0 / 3, 1e-9);
  for (const auto& a : outline.arcs) {
    // Every scallop stays inside the definition rectangle.
    double rx = MrkDistance(&a.centre, &a.axis1), ry = MrkDistance(&a.centre, &a.axis2);
    EXPECT_GE(a.centre.x - rx, -1e-9);
    EXPECT_LE(a.centre.x + rx, 10 + 1e-9);
    EXPECT_GE(a.centre.y - ry, -1e-9);
    EXPECT_LE(a.centre.y + ry, 25 + 1e-9);
  }

  // A needle of 1e-9 by 1000 keeps a bounded number of scallops.
  CloudEntityData needle{{0, 0, 0}, {1e-9, 1000, 0}, 2, 1};
  auto thin = cloudent::BuildRectCloud(needle);
  EXPECT_GT(thin.arcs.size(), 4u);
  EXPECT_LE(thin.arcs.size(), size_t(4 * (cloudent::kMaxScallopsPerSide + 1)));
  EXPECT_LE(cloudent::DivideSegment({0, 0, 0}, {0, 1000, 0}, 1e-10, nullptr), cloudent::kMaxScallopsPerSide + 2);

  // The older ring: with a square, its first arc runs from about 253.9 to
  // about 106.1 degrees through 0.
  auto ring = cloudent::BuildRingCloud({{0, 0, 0}, {8, 8, 0}, 2, 0});
  ASSERT_EQ(ring.size(), 6u);
  EXPECT_NEAR(ring[0].start * 180 / kPi, 253.9, 0.05);
  EXPECT_NEAR(ring[0].end * 180 / kPi, 106.1, 0.05);
  EXPECT_NEAR(ring[0].centre.x, 8, 1e-12);
}

TEST_F(CloudTest, SelectionHitsTheOutlineAndAFilledInside) {
  Cloud({0, 0, 0}, {10, 25, 0});
  struct Case {
    double x0, y0, x1, y1;
    int unfilled, filled;
    const char* what;
  } cases[] = {
      {4, 10, 6, 12, 0, 1, "inside, away from the scallops"},
      {4.9, 24.9, 5.1, 25.5, 1, 1, "across the top of the middle scallop"},
      {-0.3, 13.2, 0.1, 13.4, 1, 1, "across the left side"},
      {11, 0, 12, 25, 0, 0, "right of the cloud"},
      {-5, 30, 20, 40, 0, 0, "above the cloud"},
      {-1, -1, 11, 26, 1, 1, "around the whole cloud"},
  };
  for (const auto& c : cases) {
    entity.nFillType = 0;
    EXPECT_EQ(Hit(c.x0, c.y0, c.x1, c.y1), c.unfilled) << c.what;
    entity.nFillType = 1;
    EXPECT_EQ(Hit(c.x0, c.y0, c.x1, c.y1), c.filled) << c.what << " (filled)";
    EXPECT_EQ(Hit(c.x1, c.y1, c.x0, c.y0), c.filled) << c.what << " (filled, corners swapped)";
  }
  // The bulge of a scallop between its chord and its arc: only a filled
  // cloud is hit there.
  entity.nFillType = 0;
  EXPECT_EQ(Hit(4.9, 24.0, 5.1, 24.2), 0);
  entity.nFillType = 1;
  EXPECT_EQ(Hit(4.9, 24.0, 5.1, 24.2), 1);

  // A cloud without height is its segment.
  Cloud({0, 0, 0}, {0, 5, 0});
  EXPECT_EQ(Hit(-1, 2, 1, 3), 1);
  EXPECT_EQ(Hit(1, 2, 2, 3), 0);

  // The older ring: filled, its inside counts unless the line style is
  // geometric (6 or 7).
  Cloud({10, 10, 0}, {30, 30, 0}, 0, 1);
  EXPECT_EQ(Hit(19.5, 19.5, 20.5, 20.5), 1);
  entity.nLineStyle = 6;
  EXPECT_EQ(Hit(19.5, 19.5, 20.5, 20.5), 0);
  entity.nLineStyle = 0;
  entity.nFillType = 0;
  EXPECT_EQ(Hit(19.5, 19.5, 20.5, 20.5), 0);
  EXPECT_EQ(Hit(34.5, 19.5, 35.5, 20.5), 1);  // the right arc's outer point at x 35
}

TEST_F(CloudTest, BoundingBoxCoversTheCloud) {
  struct Case {
    tagPAN_Point a, b;
    int rectangular;
    tagPAN_Point low, high;
  } cases[] = {
      {{10, 0, 3}, {0, 5, 0}, 1, {0, 0, 0}, {10, 5, 0}},
      {{0, 5, 0}, {10, 0, 0}, 1, {0, 0, 0}, {10, 5, 0}},
      {{0, 0, 0}, {4, 2, 0}, 0, {-1, -0.5, 0}, {5, 2.5, 0}},
  };
  for (const auto& c : cases) {
    Cloud(c.a, c.b, c.rectangular);
    void* own = entity.plugin.pData;
    ASSERT_EQ(BoundingBox(&entity), 1);
    ASSERT_NE(entity.plugin.pData, own);
    EXPECT_EQ(entity.plugin.nSize, 48);
    const auto* box = static_cast<const tagPAN_Point*>(entity.plugin.pData);
    EXPECT_EQ(box[0].x, c.low.x);
    EXPECT_EQ(box[0].y, c.low.y);
    EXPECT_EQ(box[0].z, 0.0);
    EXPECT_EQ(box[1].x, c.high.x);
    EXPECT_EQ(box[1].y, c.high.y);
    EXPECT_EQ(box[1].z, 0.0);
    MrkFree(entity.plugin.pData);
    entity.plugin.pData = own;
  }
  // Without private data: a cloud of size 0 at the origin.
  MRK_CtlEntity bare{};
  ASSERT_EQ(BoundingBox(&bare), 1);
  const auto* box = static_cast<const tagPAN_Point*>(bare.plugin.pData);
  EXPECT_EQ(box[1].x, 0.0);
  MrkFree(bare.plugin.pData);
  tagPAN_Point around[2] = {{-1, -1, 0}, {1, 1, 0}};
  bare.plugin.pData = nullptr;
  EXPECT_EQ(SelectionTest(around, &bare), 1);
}

TEST_F(CloudTest, TwoClicksOrOneDragPlaceTheCorners) {
  Cloud({0, 0, 0}, {0, 0, 0}).creationState = 0;
  tagPAN_Point p{0, 0, 0};
  EXPECT_EQ(MouseProc(MRK_MOUSE_DOWN, 0, &p, &entity), 1);
  EXPECT_EQ(::GetCapture(), ctl);
  EXPECT_EQ(Data().creationState, 1);
  EXPECT_EQ(MouseProc(MRK_MOUSE_UP, 0, &p, &entity), 1);  // a click, not a drag
  EXPECT_EQ(Data().creationState, 1);
  p = {10, 5, 0};
  EXPECT_EQ(MouseProc(MRK_MOUSE_DOWN, 0, &p, &entity), -1);
  EXPECT_EQ(Data().secondPoint.x, 10.0);
  EXPECT_EQ(Data().secondPoint.y, 5.0);
  EXPECT_EQ(Data().creationState, 2);
  EXPECT_EQ(::GetCapture(), nullptr);
  EXPECT_EQ(MouseProc(MRK_MOUSE_DOWN, 0, &p, &entity), 1);  // complete: nothing more

  Cloud({0, 0, 0}, {0, 0, 0}).creationState = 0;
  p = {0, 0, 0};
  EXPECT_EQ(MouseProc(MRK_MOUSE_DOWN, 0, &p, &entity), 1);
  p = {0.3, 0.3, 0};  // three pixels: shorter than the drag threshold
  EXPECT_EQ(MouseProc(MRK_MOUSE_MOVE, 0, &p, &entity), 1);
  EXPECT_EQ(MouseProc(MRK_MOUSE_UP, 0, &p, &entity), 1);
  p = {10, 5, 0};
  EXPECT_EQ(MouseProc(MRK_MOUSE_MOVE, 0, &p, &entity), 1);
  EXPECT_EQ(Data().secondPoint.x, 10.0);
  EXPECT_EQ(MouseProc(MRK_MOUSE_UP, 0, &p, &entity), -1);
  EXPECT_EQ(Data().secondPoint.y, 5.0);

  // Other events change nothing.
  const CloudEntityData before = Data();
  struct Case {
    int code;
    bool point;
    int answer;
  } others[] = {{2, true, 1}, {3, true, 1}, {MRK_MOUSE_QUERY, true, 0}, {MRK_MOUSE_QUERY, false, 1},
                {-1, true, 1}, {99, true, 1}, {MRK_MOUSE_DOWN, false, 1}, {MRK_MOUSE_MOVE, false, 1}};
  for (const auto& c : others) {
    tagPAN_Point q{40, 40, 0};
    EXPECT_EQ(MouseProc(c.code, 0, c.point ? &q : nullptr, &entity), c.answer) << c.code;
    EXPECT_EQ(q.x, 40.0);
  }
  EXPECT_EQ(std::memcmp(&before, &Data(), sizeof before), 0);
}

TEST_F(CloudTest, ShiftSquaresTheCloudAtTheCallersPoint) {
  struct Case {
    tagPAN_Point at, squared;
  } cases[] = {{{10, 4, 0}, {10, 10, 0}}, {{-3, 10, 0}, {-10, 10, 0}}, {{10, 0, 0}, {10, -10, 0}}};
  for (const auto& c : cases) {
    Cloud({0, 0, 0}, {0, 0, 0}).creationState = 0;
    tagPAN_Point p{0, 0, 0};
    NyxTest_SetKeyDown(VK_SHIFT, FALSE);
    ASSERT_EQ(MouseProc(MRK_MOUSE_DOWN, 0, &p, &entity), 1);
    NyxTest_SetKeyDown(VK_SHIFT, TRUE);
    p = c.at;
    ASSERT_EQ(MouseProc(MRK_MOUSE_DOWN, 0, &p, &entity), -1);
    EXPECT_EQ(p.x, c.squared.x);
    EXPECT_EQ(p.y, c.squared.y);
    EXPECT_EQ(Data().secondPoint.x, c.squared.x);
    EXPECT_EQ(Data().secondPoint.y, c.squared.y);
  }
}

// The plug-in as the markup control uses it: loaded by full path, a cloud
// made with the mouse, stored and read back, and drawn.
TEST_F(CloudTest, TheMarkupControlMakesStoresAndDrawsClouds) {
  int kind = MrkAddEntityPlugIn(CLOUDENT_PLUGIN);
  ASSERT_GE(kind, MRK_KIND_PLUGIN_FIRST);
  EXPECT_EQ(fs::path(CLOUDENT_PLUGIN).filename().string().rfind("rir_", 0), 0u);
  MRK_CtlEntityKind info{};
  ASSERT_TRUE(Send(MRK_CTLM_GETENTITYKIND, WPARAM(kind), &info));
  EXPECT_STREQ(info.szName, "Cloud");

  Send(MRK_CTLM_SETMODE, MRK_MODE_CREATE);
  Send(MRK_CTLM_SETTOOLKIND, WPARAM(kind));
  // Drag from (5, 45) to (45, 25): client y runs down from 50.
  ::SendMessageA(ctl, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
  ::SendMessageA(ctl, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(300, 200));
  ::SendMessageA(ctl, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(450, 250));
  ::SendMessageA(ctl, WM_LBUTTONUP, 0, MAKELPARAM(450, 250));
  Send(MRK_CTLM_SETMODE, MRK_MODE_SELECT);
  MRK_CtlQuery query{0, 0, 8, nullptr};
  std::vector<int32_t> ids(8);
  query.pIds = ids.data();
  ASSERT_EQ(Send(MRK_CTLM_QUERYENTITIES, MRK_SCOPE_MARKUP, &query), 1);
  MRK_CtlEntity rec{};
  rec.nId = ids[0];
  ASSERT_TRUE(Send(MRK_CTLM_GETENTITY, 0, &rec));
  ASSERT_TRUE(rec.plugin.pData);
  auto corners = *static_cast<const CloudEntityData*>(rec.plugin.pData);
  EXPECT_NEAR(corners.firstPoint.x, 5, 1e-9);
  EXPECT_NEAR(corners.firstPoint.y, 45, 1e-9);
  EXPECT_NEAR(corners.secondPoint.x, 45, 1e-9);
  EXPECT_NEAR(corners.secondPoint.y, 25, 1e-9);
  tagPAN_Rect box{};
  ASSERT_TRUE(MrkGetEntityBoundingBox(ctl, rec.nId, &box));
  EXPECT_NEAR(box.min.x, 5, 1e-9);
  EXPECT_NEAR(box.max.y, 45, 1e-9);

  // Through a markup file and back.
  fs::path file = fs::path(NYX_TEST_WORK_DIR) / "cloud.mrk";
  ASSERT_TRUE(Send(MRK_CTLM_SAVEMARKUP, 0, file.c_str())) << MrkGetLastFileError();
  Send(MRK_CTLM_DELETEALL);
  ASSERT_TRUE(Send(MRK_CTLM_LOADMARKUP, 0, file.c_str())) << MrkGetLastFileError();
  ASSERT_EQ(Send(MRK_CTLM_QUERYENTITIES, MRK_SCOPE_MARKUP, &query), 1);
  ASSERT_TRUE(MrkGetEntityBoundingBox(ctl, ids[0], &box));
  EXPECT_NEAR(box.max.x, 45, 1e-9);
  EXPECT_NEAR(box.min.y, 25, 1e-9);

  // Drawn: the scallops along the outline, the inside left alone.
  struct Canvas {
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    Canvas() {
      BITMAPINFO bi{};
      bi.bmiHeader.biSize = sizeof bi.bmiHeader;
      bi.bmiHeader.biWidth = 500;
      bi.bmiHeader.biHeight = -500;
      bi.bmiHeader.biPlanes = 1;
      bi.bmiHeader.biBitCount = 32;
      void* bits = nullptr;
      bitmap = ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
      old = ::SelectObject(dc, bitmap);
      RECT all{0, 0, 500, 500};
      ::FillRect(dc, &all, (HBRUSH)::GetStockObject(WHITE_BRUSH));
    }
    ~Canvas() {
      ::SelectObject(dc, old);
      ::DeleteObject(bitmap);
      ::DeleteDC(dc);
    }
    int Dark(int x0, int y0, int x1, int y1) const {
      int n = 0;
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += ::GetPixel(dc, x, y) != RGB(255, 255, 255);
      return n;
    }
  } canvas;
  MRK_CtlDraw draw{};
  draw.hDC = canvas.dc;
  draw.drawing = {{0, 0, 0}, {50, 50, 0}};
  draw.device = RECT{0, 0, 500, 500};
  Send(MRK_CTLM_DRAW, 0, &draw);
  // Kept in the test's folder for a person to look at.
  ASSERT_TRUE(GdiSaveBitmapPng(canvas.bitmap, (fs::path(NYX_TEST_WORK_DIR) / "cloud.png").c_str()));
  EXPECT_GT(canvas.Dark(45, 45, 455, 60), 100);    // along the top edge (y 45 is pixel row 50)
  EXPECT_GT(canvas.Dark(45, 45, 60, 255), 100);    // along the left edge
  EXPECT_EQ(canvas.Dark(150, 120, 350, 200), 0);   // the inside
  EXPECT_EQ(canvas.Dark(0, 270, 499, 499), 0);     // below the cloud
  // The top edge is a chain of scallops, not a straight line: some pixels
  // of the topmost row of the cloud stay blank between them.
  int row = canvas.Dark(50, 50, 450, 50);
  EXPECT_GT(row, 0);
  EXPECT_LT(row, 400);

  // Filled: one polygon over the scallops' samples, inside included, nothing
  // outside the rectangle.
  MRK_CtlEntity filled{};
  filled.nId = ids[0];
  ASSERT_TRUE(Send(MRK_CTLM_GETENTITY, 0, &filled));
  filled.nFillType = 1;
  ASSERT_TRUE(Send(MRK_CTLM_SETENTITY, 1, &filled));
  RECT all{0, 0, 500, 500};
  ::FillRect(canvas.dc, &all, (HBRUSH)::GetStockObject(WHITE_BRUSH));
  Send(MRK_CTLM_DRAW, 0, &draw);
  ASSERT_TRUE(GdiSaveBitmapPng(canvas.bitmap, (fs::path(NYX_TEST_WORK_DIR) / "cloud_filled.png").c_str()));
  EXPECT_EQ(canvas.Dark(150, 120, 350, 200), 201 * 81);
  EXPECT_EQ(canvas.Dark(0, 270, 499, 499), 0);
  EXPECT_EQ(canvas.Dark(0, 0, 499, 40), 0);
}

}  // namespace
