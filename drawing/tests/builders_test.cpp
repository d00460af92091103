// Record builders of both reader states.
#include <cmath>
#include <cstring>
#include <memory>

#include "base/builders.h"
#include "base/library.h"
#include "fixture.h"

using namespace dwgacc;

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Each test sets fields of a reader state, then calls ce_fill_common and after it ce_fill_geometry
// on the zeroed record_, and checks the result. SetUp opens a real drawing because both fill
// functions take its slot. GoogleTest builds a new fixture for each test, so no state carries over
// between them.
class BuilderTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    dn_ = CE_Open(drawing("b.tst", head()).c_str(), CE_OPEN_READ);
    ASSERT_GT(dn_, 0);
    std::memset(&record_, 0, sizeof(record_));
  }
  // SetUp calls this after construction is complete, so an override in a derived fixture is
  // reached; a call from the constructor would get this version.
  virtual const char* head() const { return kDwg14; }
  // The dereference relies on the ASSERT_GT in SetUp: when that fails, GoogleTest does not run the
  // test body.
  Slot& slot() { return *ce_open_slot(dn_); }

  int dn_ = 0;
  CE_Entity record_;
  // make_unique value-initialises both states, so a test sets just the fields it is about.
  std::unique_ptr<EntityParseBuffer> r13_ = std::make_unique<EntityParseBuffer>();
  std::unique_ptr<R12State> r12_ = std::make_unique<R12State>();
};

class R12BuilderTest : public BuilderTest {
  const char* head() const override { return kDwg12; }
};

}  // namespace

TEST(RecordTypes, ReaderKindsMapToRecordTypes) {
  // A 0 marks a kind without a record type. The plain numbers show that no fixed offset links the
  // two numberings: 37 and 58 go up by 7, but 59 by 8.
  const int cases[][2] = {{RK_LINE, CE_ENT_LINE}, {RK_ELLIPSE, CE_ENT_CIRCLE}, {RK_TEXT, CE_ENT_TEXT},
                          {RK_3DLINE, 0},         {RK_JUMP, 0},            {5, 0},
                          {37, 44},               {58, 65},                {59, 67},
                          {RK_LWPOLYLINE, 40},    {RK_PROXY, CE_ENT_PROXY}, {RK_COMMENT, 0}};
  for (const auto& c : cases) EXPECT_EQ(ce_record_type(c[0]), c[1]) << "kind " << c[0];
}

TEST(RecordTypes, HandleBytesMostSignificantFirst) {
  const uint8_t bytes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  // Starting at 1 shows that the function writes both words. Later calls reuse the variables, so
  // the short handle must also clear the high word left by the first call.
  uint32_t low = 1, high = 1;
  // Eight of the ten bytes count: 1 to 4 form the high word, 5 to 8 the low word, and 9 and 10 are
  // ignored.
  ce_handle_from_bytes(bytes, 10, &low, &high);
  EXPECT_EQ(high, 0x01020304u);
  EXPECT_EQ(low, 0x05060708u);
  // Bytes 6, 7, 8 are right-aligned, giving 0x060708 in the low word.
  ce_handle_from_bytes(bytes + 5, 3, &low, &high);
  EXPECT_EQ(high, 0u);
  EXPECT_EQ(low, 0x060708u);
  ce_handle_from_bytes(bytes, 0, &low, &high);
  EXPECT_EQ(low | high, 0u);
}

TEST_F(BuilderTest, EllipseIsACircleRecordOnlyWhenClosed) {
  struct Case {
    double start, end, ratio;
    int type;
    double radius_y;
  };
  // The first case stops about 0.0009 short of a full turn and still counts as closed. In the
  // second, ratio 0 gives equal radii of 2 instead of a flat ellipse. The third starts at 0.5, so
  // it stays an arc with minor radius 2 * 0.5 = 1.
  const Case cases[] = {{0.0005, 6.2828, 0.5, CE_ENT_CIRCLE, 1.0},
                        {0.0, kTwoPi, 0.0, CE_ENT_CIRCLE, 2.0},
                        {0.5, kTwoPi, 0.5, CE_ENT_ARC, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    r13_->entity_kind = RK_ELLIPSE;
    r13_->point_x[1] = 0;
    r13_->point_y[1] = 2;  // major axis along y, length 2
    r13_->start_angle = c.start;
    r13_->end_angle = c.end;
    r13_->axis_ratio = c.ratio;
    std::memset(&record_, 0, sizeof(record_));
    ASSERT_EQ(ce_fill_common(slot(), record_, *r13_, false), 1);
    ce_fill_geometry(slot(), record_, *r13_);
    EXPECT_EQ(record_.type, c.type);
    EXPECT_EQ(record_.entity_type, c.type);
    EXPECT_NEAR(record_.angle, kTwoPi / 4, 1e-12);
    if (c.type == CE_ENT_CIRCLE) {
      EXPECT_EQ(record_.u.circle.radius_x, 2.0);
      EXPECT_EQ(record_.u.circle.radius_y, c.radius_y);
    } else {
      EXPECT_EQ(record_.u.arc.radius_x, 2.0);
      EXPECT_EQ(record_.u.arc.radius_y, c.radius_y);
      EXPECT_EQ(record_.u.arc.ratio, 0.5);
      EXPECT_EQ(record_.u.arc.start_param, 0.5);
    }
  }
}

TEST_F(BuilderTest, CommonPartOfAnR13Entity) {
  r13_->entity_kind = RK_LINE;
  r13_->colour = 0x00FF8040;
  r13_->layer_index = 3;
  r13_->extended_data_size = 12;
  r13_->owner_handle = {0x11, 0x22};
  r13_->owner_handle_code = 0x40;
  r13_->next_entity_handle = {0x33, 0};
  r13_->plotstyle_index = -2;
  r13_->lineweight = 13;
  r13_->point_x[1] = 7;
  // The same input runs in both modes: plot style and lineweight are taken from the buffer when
  // r2000 is true, else they become -1 and 255.
  for (bool r2000 : {false, true}) {
    std::memset(&record_, 0, sizeof(record_));
    ASSERT_EQ(ce_fill_common(slot(), record_, *r13_, r2000), 1);
    ce_fill_geometry(slot(), record_, *r13_);
    EXPECT_EQ(record_.color, 0x00FF8040);
    EXPECT_EQ(record_.layer, 3);
    EXPECT_EQ(record_.flags, static_cast<uint32_t>(CE_FLAG_HAS_XDATA));
    EXPECT_EQ(record_.owner_link[0], 0x22u);  // high word first
    EXPECT_EQ(record_.owner_link[1], 0x11u);
    EXPECT_EQ(record_.owner_link_code, 0x40);
    EXPECT_EQ(record_.next_link[1], 0x33u);
    EXPECT_EQ(record_.plot_style, r2000 ? -2 : -1);
    EXPECT_EQ(record_.lineweight, r2000 ? 13 : 255);
    EXPECT_EQ(record_.u.line.to.x, 7.0);
  }
}

TEST_F(BuilderTest, MTextIsCopiedIntoTheWorkBlock) {
  r13_->entity_kind = RK_MTEXT;
  std::strcpy(r13_->text_buffer, "first\\Psecond");
  r13_->point_x[1] = 0;
  r13_->point_y[1] = 1;
  r13_->text_height = 2.5;
  ce_fill_common(slot(), record_, *r13_, true);
  ce_fill_geometry(slot(), record_, *r13_);
  // Pointer equality, not just equal text: the record borrows the slot's block and owns no copy.
  ASSERT_EQ(record_.u.mtext.text, slot().work_block.data());
  EXPECT_STREQ(record_.u.mtext.text, "first\\Psecond");
  EXPECT_NEAR(record_.angle, kTwoPi / 4, 1e-12);
  EXPECT_EQ(record_.u.mtext.width_factor, 1.0);
}

TEST_F(R12BuilderTest, CommonPartOfAnR12Entity) {
  r12_->kind = RK_TEXT;
  r12_->deleted = 1;
  r12_->xdata_position = 400;
  const uint8_t handle[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09};
  std::memcpy(r12_->handle_bytes, handle, 10);
  // The length exceeds the ten bytes copied, yet the result comes from the first eight.
  r12_->handle_length = 12;
  std::string long_text(300, 'a');
  std::strcpy(r12_->text, long_text.c_str());
  ASSERT_EQ(ce_fill_common(slot(), record_, *r12_), 1);
  ce_fill_geometry(slot(), record_, *r12_);
  EXPECT_EQ(record_.flags, static_cast<uint32_t>(CE_FLAG_DELETED | CE_FLAG_HAS_XDATA));
  // Here the high word is at index 1, the reverse of owner_link, which has it at index 0.
  EXPECT_EQ(record_.handle[1], 0x00010203u);
  EXPECT_EQ(record_.handle[0], 0x04050607u);
  EXPECT_EQ(record_.plot_style, -1);
  EXPECT_EQ(record_.lineweight, 255);
  EXPECT_EQ(std::strlen(record_.u.text.text), 259u);  // cut to the field

  r12_->kind = RK_3DLINE;
  // Without this reset the type left by the text entity would hide whether the refused kind leaves
  // the record untouched.
  std::memset(&record_, 0, sizeof(record_));
  EXPECT_EQ(ce_fill_common(slot(), record_, *r12_), 0);
  EXPECT_EQ(record_.type, 0);
}

TEST_F(R12BuilderTest, ViewportCornersAndLayers) {
  r12_->kind = RK_VIEWPORT;
  // The point is the centre: x runs from 10 - 4/2 = 8 to 12, and the lower y is 20 - 2/2 = 19.
  r12_->p[0] = {10, 20, 3};
  r12_->vp_width = 4;
  r12_->vp_height = 2;
  r12_->view_direction = {0, 1, 0};
  r12_->view_twist = 0.25;
  // The record keeps this pointer, so the array must outlive every use of the record.
  const uint8_t visible[] = {1, 0, 1};
  r12_->layer_visible = visible;
  ce_fill_common(slot(), record_, *r12_);
  ce_fill_geometry(slot(), record_, *r12_);
  EXPECT_EQ(record_.u.viewport.lower_left.x, 8.0);
  EXPECT_EQ(record_.u.viewport.lower_left.y, 19.0);
  EXPECT_EQ(record_.u.viewport.upper_right.x, 12.0);
  EXPECT_EQ(record_.u.viewport.upper_right.z, 3.0);
  EXPECT_EQ(record_.extrusion.y, 1.0);
  EXPECT_EQ(record_.angle, 0.25);
  EXPECT_EQ(record_.u.viewport.width, 4.0);
  EXPECT_EQ(record_.u.viewport.layer_visible, visible);
}
