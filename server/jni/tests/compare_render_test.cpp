// A compared pair of 3D models rendered through the render native: the view
// state of the request picks the first model, the second, or both coloured
// by their differences (removed red, added green, unchanged blue).
#include <gtest/gtest.h>
#include <png.h>

#include <fstream>
#include <string>
#include <vector>

#include "com_halvern_jquorserver_docserver_JDolvControlImpl.h"
#include "fixture.h"
#include "jvm.h"
#include "quor/ComparisonManager.h"
#include "quor/JNIFrame.h"
#include "quor/JavaRecords.h"

#define NATIVE(name) Java_com_halvern_jquorserver_docserver_JDolvControlImpl_##name

using namespace quor;
using namespace quortest;

namespace {

// The kept part is grey in both models; the removed one is yellow and the
// added one magenta, so that each model's own colours tell it apart. The
// added part lies within the first model's extents, which the picture
// shows. The engine draws compared bodies in the compare colours.
const char kFirst[] = R"({"kind": "vector", "model": {"name": "Rig", "children": [
  {"type": "part", "name": "Kept", "color": "#a0a0a0", "children": [{"type": "body", "name": "K", "box": [0, 0, 0, 2, 2, 2]}]},
  {"type": "part", "name": "Gone", "color": "#e0e000", "children": [{"type": "body", "name": "G", "box": [4, 0, 0, 5.5, 2, 2]}]}]}})";
const char kSecond[] = R"({"kind": "vector", "model": {"name": "Rig", "children": [
  {"type": "part", "name": "Kept", "color": "#a0a0a0", "children": [{"type": "body", "name": "K", "box": [0, 0, 0, 2, 2, 2]}]},
  {"type": "part", "name": "New", "color": "#e000e0", "children": [{"type": "body", "name": "N", "box": [2.25, 0, 0, 3.75, 2, 2]}]}]}})";

// Pixels of a picture by the hue that dominates them.
struct Hues {
  int red = 0, green = 0, blue = 0, yellow = 0, magenta = 0;
};

Hues Count(const std::vector<uint8_t>& rgb) {
  Hues h;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
    const int r = rgb[i], g = rgb[i + 1], b = rgb[i + 2];
    const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
    if (hi < 60 || hi - lo < 60) continue;  // dark, white or grey
    const bool R = r > lo + 40, G = g > lo + 40, B = b > lo + 40;
    if (R && G && !B) ++h.yellow;
    else if (R && B && !G) ++h.magenta;
    else if (R && !G && !B) ++h.red;
    else if (G && !R && !B) ++h.green;
    else if (B && !R && !G) ++h.blue;
  }
  return h;
}

class CompareRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartServer();
    env = Env();
    env->PushLocalFrame(256);
    std::ofstream("compare-first.json") << kFirst;
    std::ofstream("compare-second.json") << kSecond;
    jstring profile = env->NewStringUTF(ServerProfile().c_str());
    handle = NATIVE(createDolvControl)(env, nullptr, profile);
    ASSERT_NE(handle, 0);
    jstring path = env->NewStringUTF("compare-first.json");
    NATIVE(fileOpen)(env, nullptr, handle, path, nullptr, 0, nullptr, JNI_TRUE);
    ASSERT_FALSE(env->ExceptionCheck());
  }
  void TearDown() override {
    env->ExceptionClear();
    NATIVE(destroyDolvControl)(env, nullptr, handle);
    env->PopLocalFrame(nullptr);
  }

  // The view state as Java gives it: 0 the first model, 2 the second, 3 both.
  jobject Options(int viewState) {
    jclass cls = env->FindClass("com/halvern/core/RenderOptions");
    jobject o = env->NewObject(cls, env->GetMethodID(cls, "<init>", "()V"));
    auto call = [&](const char* name, const char* sig, jvalue v) {
      env->CallVoidMethodA(o, env->GetMethodID(cls, name, sig), &v);
      EXPECT_FALSE(env->ExceptionCheck()) << name;
    };
    auto range = [&](double w, double h) {
      jclass rc = env->FindClass("com/halvern/core/PAN_CtlRange");
      jclass pc = env->FindClass("com/halvern/core/PAN_CtlPoint");
      jobject r = env->NewObject(rc, env->GetMethodID(rc, "<init>", "()V"));
      jobject lo = env->NewObject(pc, env->GetMethodID(pc, "<init>", "(DDD)V"), 0.0, 0.0, 0.0);
      jobject hi = env->NewObject(pc, env->GetMethodID(pc, "<init>", "(DDD)V"), w, h, 0.0);
      env->SetObjectField(r, env->GetFieldID(rc, "min", "Lcom/halvern/core/PAN_CtlPoint;"), lo);
      env->SetObjectField(r, env->GetFieldID(rc, "max", "Lcom/halvern/core/PAN_CtlPoint;"), hi);
      return r;
    };
    call("setFormat", "(Ljava/lang/String;)V", JObject(env->NewStringUTF("PNG")));
    call("setSource", "(Lcom/halvern/core/PAN_CtlRange;)V", JObject(range(0, 0)));
    call("setDestination", "(Lcom/halvern/core/PAN_CtlRange;)V", JObject(range(kWidth, kHeight)));
    call("setModes", "(I)V", JInt(1));  // opaque
    call("setViewState", "(I)V", JInt(viewState));
    return o;
  }

  // The picture the native renders, as RGB pixels of the size asked.
  std::vector<uint8_t> Render(int viewState) {
    jintArray none = env->NewIntArray(0);
    auto bytes = static_cast<jbyteArray>(NATIVE(fileRender)(env, nullptr, handle, Options(viewState), none, 0));
    EXPECT_FALSE(env->ExceptionCheck());
    if (!bytes) return {};
    std::vector<uint8_t> png(size_t(env->GetArrayLength(bytes)));
    env->GetByteArrayRegion(bytes, 0, jsize(png.size()), reinterpret_cast<jbyte*>(png.data()));
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
    EXPECT_EQ(int(image.width), kWidth);
    EXPECT_EQ(int(image.height), kHeight);
    return rgb;
  }

  static constexpr int kWidth = 200, kHeight = 150;
  JNIEnv* env = nullptr;
  jlong handle = 0;
};

TEST_F(CompareRenderTest, TheViewStatePicksTheModelAndBothShowTheirDifferencesInColour) {
  // Without a compared model the view state changes nothing.
  const Hues plain = Count(Render(3));
  EXPECT_GT(plain.yellow, 0);
  EXPECT_EQ(plain.red + plain.green + plain.blue, 0);

  auto c = ContextRegistry::Find(handle);
  ASSERT_TRUE(c);
  CPanComparisonManager* compare = c->GetComparisonManager(true);
  PAN_CtlImportFile record;
  record.wszPath = u"compare-second.json";
  record.nPage = 1;
  ASSERT_TRUE(compare->LoadComparedFile(c->GetWnd(), record));
  ASSERT_TRUE(compare->RebuildTrees(c->GetWnd(), nullptr, nullptr));

  // Both after one model, and one model after both: colours of a mode go
  // with it.
  const struct {
    int viewState;
    bool first, second, compared;
  } cases[] = {{3, true, true, true}, {0, true, false, false}, {2, false, true, false}, {3, true, true, true}};
  for (const auto& k : cases) {
    const Hues h = Count(Render(k.viewState));
    // A model shown alone keeps its own colours; compared, the parts take
    // the compare colours, faces as well as edges.
    EXPECT_EQ(h.yellow > 0, k.first && !k.compared) << "removed part in its colour, view state " << k.viewState;
    EXPECT_EQ(h.magenta > 0, k.second && !k.compared) << "added part in its colour, view state " << k.viewState;
    EXPECT_EQ(h.red > 0, k.compared) << "removed part in red, view state " << k.viewState;
    EXPECT_EQ(h.green > 0, k.compared) << "added part in green, view state " << k.viewState;
    EXPECT_EQ(h.blue > 0, k.compared) << "unchanged part in blue, view state " << k.viewState;
  }
  EXPECT_EQ(compare->GetMode(), 2);

  compare->ApplyMode(0, c->GetWnd());
  compare->UnloadComparedFile(c->GetWnd());
  c->DeleteComparisonManager();
  EXPECT_FALSE(c->GetComparisonManager(false));
}

}  // namespace
