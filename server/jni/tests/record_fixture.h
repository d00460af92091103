// The base of fixtures that build and read Java records: calls of a
// record's getters and setters by name, each checked to have thrown nothing.
#pragma once

#include <string>

#include "jvm.h"
#include "quor/CStringConverter.h"
#include "quor/JavaRecords.h"

namespace quortest {

// Each accessor resolves the method on the object's runtime class by name and JNI signature, calls
// it through env and hands the result to Checked, so a test reads a record in one expression.
class JavaRecordTest : public JavaFrameTest {
 protected:
  // The signature must match the Java declaration exactly, return type included; otherwise
  // GetMethodID yields null and leaves a NoSuchMethodError pending.
  jmethodID M(jobject o, const char* name, const char* sig) { return env->GetMethodID(env->GetObjectClass(o), name, sig); }
  jint Int(jobject o, const char* name) { return Checked(env->CallIntMethod(o, M(o, name, "()I"))); }
  jlong Long(jobject o, const char* name) { return Checked(env->CallLongMethod(o, M(o, name, "()J"))); }
  double Double(jobject o, const char* name) { return Checked(env->CallDoubleMethod(o, M(o, name, "()D"))); }
  bool Bool(jobject o, const char* name) { return Checked(env->CallBooleanMethod(o, M(o, name, "()Z"))); }
  jobject Obj(jobject o, const char* name, const char* sig) { return Checked(env->CallObjectMethod(o, M(o, name, sig))); }
  std::string Str(jobject o, const char* name) {
    return CStringConverter::ToMultibyte(env, static_cast<jstring>(Obj(o, name, "()Ljava/lang/String;")), 0);
  }
  tagPAN_Point Point(jobject o, const char* getter) {
    return quor::PointFromJava(env, Obj(o, getter, "()Lcom/halvern/core/PAN_CtlPoint;"));
  }
  jobject New(const char* cls) {
    jclass c = env->FindClass(cls);
    return Checked(env->NewObject(c, env->GetMethodID(c, "<init>", "()V")));
  }
  // &v serves as a one-element argument array, so sig must take exactly one parameter. A void call
  // has no result, hence the placeholder 0 for Checked.
  void Call(jobject o, const char* name, const char* sig, jvalue v) {
    env->CallVoidMethodA(o, M(o, name, sig), &v);
    Checked(0);
  }
};

}  // namespace quortest
