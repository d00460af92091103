// What every native shares: the document handles, the error report and the
// frame that turns every failure into a Java exception.
//
// A document handle is an identifier from the registry of live contexts,
// never an address: a handle of 0, or of a context that was destroyed, finds
// nothing and gets the native's null-context report. A native holds its
// context for the length of the call, so a context destroyed meanwhile by
// another thread goes away when the last call using it returns.
#pragma once

#include <cstddef>
#include <exception>
#include <string>

#include <boost/shared_ptr.hpp>
#include <jni.h>

class DOLVContext;

// Prints "CJNIDolvControl ERROR: %s \n\n" with the message on standard output
// and raises com/halvern/core/QuorRemoteException with it (a Java exception
// already pending is cleared first). The caller returns by itself.
jint ReportNativeError(JNIEnv* env, const char* message);
// The same without the console line.
jint ThrowInitFailure(JNIEnv* env, const char* message);

namespace quor {

class ContextRegistry {
 public:
  // Takes the context; its handle (never 0, never reused).
  static jlong Add(DOLVContext* context);
  // The live context of a handle, or null.
  static boost::shared_ptr<DOLVContext> Find(jlong handle);
  // Takes the handle's context out of the registry; null when unknown.
  static boost::shared_ptr<DOLVContext> Remove(jlong handle);
  static size_t Count();
};

// The null-context report of most document natives.
inline constexpr char kNoControl[] = "No DOLV control on context";

// The context of the handle when it has an engine wrapper; otherwise reports
// the native's null-context text and gives null.
boost::shared_ptr<DOLVContext> WithControl(JNIEnv* env, jlong handle, const char* nullText);

// A failure's report: the text, followed by ": " and the reason the
// exception gives, when it gives one.
std::string WithReason(const std::string& text, std::exception_ptr failure);

// Runs body; any exception is reported as "Unexpected error in <name>" with
// its reason and gives the empty result.
template <class R, class Body>
R NativeFrame(JNIEnv* env, const char* name, R empty, Body body) {
  try {
    return body();
  } catch (...) {
    ReportNativeError(env, WithReason(std::string("Unexpected error in ") + name, std::current_exception()).c_str());
    return empty;
  }
}

template <class Body>
void NativeFrame(JNIEnv* env, const char* name, Body body) {
  try {
    body();
  } catch (...) {
    ReportNativeError(env, WithReason(std::string("Unexpected error in ") + name, std::current_exception()).c_str());
  }
}

}  // namespace quor
