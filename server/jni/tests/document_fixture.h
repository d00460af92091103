// The base of fixtures that open documents through the natives: a document
// control of its own per test (scratch profile, resources not resolved),
// destroyed after it, the context behind its handle, and calls of the
// returned records' getters.
#pragma once

#include <string>

#include "com_halvern_jquorserver_docserver_JDolvControlImpl.h"
#include "fixture.h"
#include "jvm.h"
#include "quor/JNIFrame.h"
#include "record_fixture.h"

namespace quortest {

class DocumentControlTest : public JavaRecordTest {
 protected:
  void SetUp() override {
    JavaRecordTest::SetUp();
    StartServer();
    std::string profile = WriteProfile("documents.ini", "[Options]\nResolveResources=0\n");
    handle = Java_com_halvern_jquorserver_docserver_JDolvControlImpl_createDolvControl(
        env, nullptr, env->NewStringUTF(profile.c_str()));
    ASSERT_NE(handle, 0);
  }
  void TearDown() override {
    EXPECT_FALSE(env->ExceptionCheck()) << "a Java exception left pending";
    env->ExceptionClear();
    Java_com_halvern_jquorserver_docserver_JDolvControlImpl_destroyDolvControl(env, nullptr, handle);
    JavaRecordTest::TearDown();
  }
  // Opens the file in the control; no exception may follow.
  void Open(const std::string& path) {
    Java_com_halvern_jquorserver_docserver_JDolvControlImpl_fileOpen(env, nullptr, handle,
                                                                     env->NewStringUTF(path.c_str()), nullptr, 0,
                                                                     nullptr, JNI_TRUE);
    ASSERT_FALSE(env->ExceptionCheck()) << path;
  }
  boost::shared_ptr<DOLVContext> Context() { return quor::ContextRegistry::Find(handle); }
  jlong handle = 0;
};

}  // namespace quortest
