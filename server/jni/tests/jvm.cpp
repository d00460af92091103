// The test program's Java virtual machine and what its tests share to talk to it.
#include "jvm.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace quortest {
namespace {

// Starts one Java machine for the whole test program through a googletest environment and keeps it
// in this pointer, which Env uses to give each thread its own JNIEnv.
JavaVM* g_vm = nullptr;

class JvmEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // JNI takes its options as pointers to non-const char, hence arrays and not literals.
    static char classPath[] = "-Djava.class.path=" QUOR_CLASSPATH;
    static char checkJni[] = "-Xcheck:jni";
    static char headless[] = "-Djava.awt.headless=true";
    JavaVMOption options[] = {{classPath, nullptr}, {checkJni, nullptr}, {headless, nullptr}};
    // The final JNI_FALSE makes creation fail on an option the machine does not know.
    JavaVMInitArgs args{JNI_VERSION_10, 3, options, JNI_FALSE};
    JNIEnv* env = nullptr;
    ASSERT_EQ(JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&env), &args), JNI_OK);
  }
};

// Registered while statics are initialised, before the tests run. Googletest owns the object and
// deletes it.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new JvmEnvironment);

}  // namespace

JavaVM* Jvm() { return g_vm; }

JNIEnv* Env() {
  JNIEnv* env = nullptr;
  if (g_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_10) == JNI_OK) return env;
  // Attached as a daemon, so a thread that stays attached does not hold up the machine's shutdown.
  g_vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), nullptr);
  return env;
}

std::string PendingMessage(JNIEnv* env) {
  jthrowable t = env->ExceptionOccurred();
  if (!t) return {};
  // Cleared first, because getMessage may not be called while an exception is pending.
  env->ExceptionClear();
  jclass cls = env->GetObjectClass(t);
  auto text = static_cast<jstring>(env->CallObjectMethod(t, env->GetMethodID(cls, "getMessage", "()Ljava/lang/String;")));
  env->DeleteLocalRef(cls);
  env->DeleteLocalRef(t);
  // getMessage can throw as well; its result is then null and reads as "(no message)".
  if (env->ExceptionCheck()) env->ExceptionClear();
  if (!text) return "(no message)";
  const char* chars = env->GetStringUTFChars(text, nullptr);
  std::string out = chars;
  env->ReleaseStringUTFChars(text, chars);
  env->DeleteLocalRef(text);
  return out;
}

}  // namespace quortest
