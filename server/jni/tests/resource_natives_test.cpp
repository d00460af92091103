// The resource natives on an opened drawing: the engine's resource list as
// Java records, the resolving switch (only a true 1 turns it on) and the
// resources Java resolved, kept per key.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "com_halvern_jquorserver_docserver_JDolvControlImpl.h"
#include "fixture.h"
#include "jvm.h"
#include "quor/CStringConverter.h"
#include "quor/JNIFrame.h"
#include "quor/JavaRecords.h"
#include "quor/ResourceTracker.h"

// Pastes the exported JNI symbol together, so that a test calls a native as a plain C++ function.
// The null after env stands for the Java object the native would otherwise be called on.
#define NATIVE(name) Java_com_halvern_jquorserver_docserver_JDolvControlImpl_##name

using namespace quor;
using namespace quortest;

namespace {

// Each test has a control of its own. The local frame pushed in SetUp owns the Java references a
// test makes, which is why the helpers delete none of them.
class ResourceNativesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartServer();
    env = Env();
    env->PushLocalFrame(256);
    // Resources are not resolved while the drawings open.
    std::string profile = WriteProfile("resources.ini", "[Options]\nResolveResources=0\n");
    // A zero handle means that no control was made. The assertion then marks the test as failed,
    // and its body does not run.
    handle = NATIVE(createDolvControl)(env, nullptr, env->NewStringUTF(profile.c_str()));
    ASSERT_NE(handle, 0);
  }
  // The order matters. A pending exception is reported and then cleared, because few JNI calls are
  // allowed while one is pending. The control is destroyed next, and the frame with the local
  // references goes last.
  void TearDown() override {
    EXPECT_FALSE(env->ExceptionCheck());
    env->ExceptionClear();
    NATIVE(destroyDolvControl)(env, nullptr, handle);
    env->PopLocalFrame(nullptr);
  }
  // The output stream is a temporary that is closed at the end of its statement, so the whole text
  // is on disk before fileOpen reads it. An ASSERT in here leaves only this helper, not the
  // calling test.
  void Open(const char* name, const char* json) {
    std::ofstream(name) << json;
    NATIVE(fileOpen)(env, nullptr, handle, env->NewStringUTF(name), nullptr, 0, nullptr, JNI_TRUE);
    ASSERT_FALSE(env->ExceptionCheck());
  }
  // Makes n records with their default values. The tests that use them count the stored records
  // and never look into them.
  jobjectArray Resolved(int n) {
    jclass cls = env->FindClass("com/halvern/core/PAN_RESOURCEINFO");
    jobjectArray a = env->NewObjectArray(n, cls, nullptr);
    for (int i = 0; i < n; ++i) env->SetObjectArrayElement(a, i, env->NewObject(cls, env->GetMethodID(cls, "<init>", "()V")));
    return a;
  }
  std::string Str(jobject o, const char* getter) {
    jmethodID m = env->GetMethodID(env->GetObjectClass(o), getter, "()Ljava/lang/String;");
    auto s = static_cast<jstring>(env->CallObjectMethod(o, m));
    EXPECT_FALSE(env->ExceptionCheck());
    return CStringConverter::ToMultibyte(env, s, 0);
  }
  JNIEnv* env = nullptr;
  jlong handle = 0;
};

}  // namespace

TEST_F(ResourceNativesTest, TheEnginesListReachesJavaAndANoneIsNull) {
  Open("plain.json", R"({"kind": "vector", "pages": [{"title": "P", "width": 10, "height": 10}]})");
  // A drawing without resources gives a null array, not an array of length 0, so callers have to
  // test for null first.
  EXPECT_EQ(NATIVE(fileGetResourceInfoState)(env, nullptr, handle), nullptr);
  Open("fonts.json", R"({"kind": "vector", "pages": [{"title": "P", "width": 10, "height": 10}],
    "resources": [{"type": 0, "name": "simplex", "path": "fonts/simplex.shx"},
                  {"type": 3, "name": "site", "path": "site.dxf", "missing": true}]})");
  jobjectArray list = NATIVE(fileGetResourceInfoState)(env, nullptr, handle);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(env->GetArrayLength(list), 2);
  jobject second = env->GetObjectArrayElement(list, 1);
  EXPECT_EQ(Str(second, "getName"), "site");
  EXPECT_TRUE(env->CallBooleanMethod(second, env->GetMethodID(env->GetObjectClass(second), "isMissing", "()Z")));
}

TEST_F(ResourceNativesTest, ResolvingSwitchesOnOnlyForOneAndAnswersGrowTheirKeysList) {
  // The test reads the switch and the tracker from the context itself, while it changes them
  // through the natives on the same handle.
  boost::shared_ptr<DOLVContext> c = WithControl(env, handle, kNoControl);
  ASSERT_TRUE(c);
  NATIVE(fileSetResourceResolvingEnabled)(env, nullptr, handle, JNI_TRUE);
  EXPECT_TRUE(c->IsResourceResolvingEnabled());
  // A jboolean is eight bits wide and can carry a 2. The call before left the switch on, so the
  // off state seen next comes from this call and is not a leftover of the start.
  NATIVE(fileSetResourceResolvingEnabled)(env, nullptr, handle, jboolean(2));
  EXPECT_FALSE(c->IsResourceResolvingEnabled()) << "a value other than 1 is off";

  NATIVE(updateResolvedResources)(env, nullptr, handle, Resolved(2), env->NewStringUTF("doc"));
  NATIVE(updateResolvedResources)(env, nullptr, handle, Resolved(1), env->NewStringUTF("doc"));
  NATIVE(updateResolvedResources)(env, nullptr, handle, Resolved(1), nullptr);
  // A null array adds nothing and must not throw, which TearDown checks. The key "doc" therefore
  // ends with 2 + 1 = 3 records, and the null key has one.
  NATIVE(updateResolvedResources)(env, nullptr, handle, nullptr, env->NewStringUTF("doc"));
  CResourceTrackerImpl* tracker = c->GetResourseHandler();
  ASSERT_NE(tracker, nullptr);
  EXPECT_EQ(tracker->m_Answered[u"doc"].size(), 3u);
  EXPECT_EQ(tracker->m_Answered[u""].size(), 1u) << "a null key is the empty key";
}

// Files a drawing names outside its own folder (by "..", by an absolute path
// or through a link) are missing to the client, whatever exists there; files
// inside the folder keep their state.
TEST_F(ResourceNativesTest, FilesOutsideTheDocumentsFolderAreMissing) {
  std::filesystem::create_directories("confined/images");
  std::ofstream("confined/images/inside.png") << "x";
  std::ofstream("outside.png") << "x";
  // The link may be left from an earlier run, and create_symlink throws if the name is taken.
  std::filesystem::remove("confined/link.png");
  // The target is absolute because a relative one would be looked up from the link's own folder,
  // where outside.png does not exist.
  std::filesystem::create_symlink(std::filesystem::absolute("outside.png"), "confined/link.png");
  const std::string outside = std::filesystem::absolute("outside.png").string();
  // The four backslashes are two in the JSON text and one in the parsed path, so that case tests
  // the other separator. From images, two steps up leave the folder of plan.json and reach the
  // existing outside.png, so the file is missing by its place and not by its absence.
  const struct {
    std::string path;
    bool missing;
  } cases[] = {{"images/inside.png", false},  {"images\\\\inside.png", false}, {"../outside.png", true},
               {"images/../../outside.png", true}, {outside, true},           {"/proc/self/mem", true},
               {"link.png", true}};
  std::string json = R"({"kind": "vector", "pages": [{"title": "P", "width": 10, "height": 10}], "resources": [)";
  // The address comparison is true for the first element only and leaves out its comma. It works
  // because c is a reference into the array; a copy would put a comma in front of the first record
  // too.
  for (const auto& c : cases)
    json += std::string(&c == cases ? "" : ",") + R"({"type": 4, "name": "image", "path": ")" + c.path + R"("})";
  Open("confined/plan.json", (json + "]}").c_str());
  jobjectArray list = NATIVE(fileGetResourceInfoState)(env, nullptr, handle);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(env->GetArrayLength(list), jsize(std::size(cases)));
  // Record i is compared with case i, so the list has to keep the order of the JSON. The length
  // check above keeps the index within both arrays.
  for (jsize i = 0; i < jsize(std::size(cases)); ++i) {
    jobject r = env->GetObjectArrayElement(list, i);
    const bool missing = env->CallBooleanMethod(r, env->GetMethodID(env->GetObjectClass(r), "isMissing", "()Z"));
    ASSERT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(missing, cases[i].missing) << cases[i].path;
  }
}
