// The one Java virtual machine of the test program, made before the first
// test (class path: the server's Java classes), and a JNIEnv for the calling
// thread, and the base of fixtures that call Java.
#pragma once

#include <gtest/gtest.h>
#include <jni.h>

#include <string>

namespace quortest {

JavaVM* Jvm();
// The environment of the calling thread, attaching it when needed.
JNIEnv* Env();
// The message of the pending Java exception, which is cleared; empty when
// none is pending, "(no message)" for one without a message.
std::string PendingMessage(JNIEnv* env);

class JavaTest : public ::testing::Test {
 protected:
  // A Java call's result, once the call is known to have thrown nothing.
  template <class T>
  T Checked(T v) {
    EXPECT_FALSE(env->ExceptionCheck());
    env->ExceptionClear();
    return v;
  }
  JNIEnv* env = nullptr;
};

// A fixture whose tests run in a local frame of their own and must leave no
// Java exception pending.
class JavaFrameTest : public JavaTest {
 protected:
  void SetUp() override {
    env = Env();
    env->PushLocalFrame(256);
  }
  void TearDown() override {
    EXPECT_FALSE(env->ExceptionCheck());
    env->ExceptionClear();
    env->PopLocalFrame(nullptr);
  }
};

}  // namespace quortest
