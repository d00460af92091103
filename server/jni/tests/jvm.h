// The one Java virtual machine of the test program, made before the first
// test (class path: the server's Java classes), and a JNIEnv for the calling
// thread.
#pragma once

#include <jni.h>

namespace quortest {

JavaVM* Jvm();
// The environment of the calling thread, attaching it when needed.
JNIEnv* Env();

}  // namespace quortest
