// The entity natives on a two-page schematic: extents of a range of
// components (a range reaching outside the list is refused), and the page
// a named component lies on, the control back on its page afterwards.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "com_halvern_jquorserver_docserver_JDolvControlImpl.h"
#include "fixture.h"
#include "jvm.h"
#include "quor/JNIFrame.h"

#define NATIVE(name) Java_com_halvern_jquorserver_docserver_JDolvControlImpl_##name

using namespace quortest;

namespace {

const char kSchematic[] = R"({"ecad": {"type": "schematic",
  "designs": [{"name": "AMP", "schematicPages": [1, 2]}],
  "pages": [
    {"title": "One", "width": 50, "height": 50, "components": [
      {"refdes": "R1", "at": [5, 5], "size": [2, 2]},
      {"refdes": "R2", "at": [20, 10], "size": [4, 2]}]},
    {"title": "Two", "width": 50, "height": 50, "components": [
      {"refdes": "R3", "at": [5, 5], "size": [2, 2]}]}]}})";

class EntityNativesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartServer();
    env = Env();
    env->PushLocalFrame(256);
    std::string profile = WriteProfile("entities.ini", "[Options]\nResolveResources=0\n");
    handle = NATIVE(createDolvControl)(env, nullptr, env->NewStringUTF(profile.c_str()));
    ASSERT_NE(handle, 0);
    std::ofstream("entities.json") << kSchematic;
    NATIVE(fileOpen)(env, nullptr, handle, env->NewStringUTF("entities.json"), nullptr, 0, nullptr, JNI_TRUE);
    ASSERT_FALSE(env->ExceptionCheck());
  }
  void TearDown() override {
    env->ExceptionClear();
    NATIVE(destroyDolvControl)(env, nullptr, handle);
    env->PopLocalFrame(nullptr);
  }
  // The rectangles of the reply after its magic.
  std::vector<double> Extents(jint first, jint end) {
    jbyteArray bytes = NATIVE(fileGetExtentsForEntityRange)(env, nullptr, handle, env->NewStringUTF("COMPINST"), first, end);
    if (!bytes) return {};
    std::vector<uint8_t> data(size_t(env->GetArrayLength(bytes)));
    env->GetByteArrayRegion(bytes, 0, jsize(data.size()), reinterpret_cast<jbyte*>(data.data()));
    EXPECT_GE(data.size(), 2u);
    EXPECT_EQ(data[0] | data[1] << 8, 0xA55A);
    std::vector<double> values((data.size() - 2) / 8);
    if (!values.empty()) std::memcpy(values.data(), data.data() + 2, values.size() * 8);
    return values;
  }
  bool Refused() {
    bool thrown = env->ExceptionCheck();
    env->ExceptionClear();
    return thrown;
  }
  JNIEnv* env = nullptr;
  jlong handle = 0;
};

}  // namespace

TEST_F(EntityNativesTest, ExtentsOfARangeAndRangesOutsideTheList) {
  std::vector<double> all = Extents(0, 2);
  ASSERT_EQ(all.size(), 12u) << "two rectangles of two points";
  EXPECT_LT(all[0], all[3]) << "R1's minimum x below its maximum";
  EXPECT_GT(all[6], all[3]) << "R2 lies right of R1";
  EXPECT_EQ(Extents(1, 1).size(), 0u);
  EXPECT_FALSE(Refused());
  EXPECT_TRUE(Extents(-1, 1).empty());
  EXPECT_TRUE(Refused()) << "a start before the list is refused";
  EXPECT_TRUE(Extents(0, 3).empty());
  EXPECT_TRUE(Refused()) << "an end past the list is refused";
}

TEST_F(EntityNativesTest, ThePageOfAnEntityIsFoundOnTheOtherPagesAndTheControlComesBack) {
  ASSERT_EQ(NATIVE(fileGetPage)(env, nullptr, handle), 1);
  EXPECT_EQ(NATIVE(fileGetPageForEntity)(env, nullptr, handle, env->NewStringUTF("COMPINST"), env->NewStringUTF("R3")), 2);
  EXPECT_EQ(NATIVE(fileGetPage)(env, nullptr, handle), 1);
  EXPECT_EQ(NATIVE(fileGetPageForEntity)(env, nullptr, handle, env->NewStringUTF("COMPINST"), env->NewStringUTF("R9")), -1);
  EXPECT_EQ(NATIVE(fileGetPage)(env, nullptr, handle), 1);
  EXPECT_EQ(NATIVE(fileGetPageForEntity)(env, nullptr, handle, env->NewStringUTF("COMPINST"), env->NewStringUTF("R1")), -1)
      << "the current page is not searched";
  EXPECT_FALSE(Refused());
}
