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
#include <memory>
#include <stdexcept>
#include <string>

#include <boost/shared_ptr.hpp>
#include <jni.h>

class DOLVContext;

// Prints "CJNIDolvControl ERROR: %s \n\n" with the message on standard output
// and raises com/halvern/core/QuorRemoteException with it (a Java exception
// already pending is cleared first), with cause as its cause when given.
// The caller returns by itself.
jint ReportNativeError(JNIEnv* env, const char* message, jthrowable cause = nullptr);
// The same without the console line.
jint ThrowInitFailure(JNIEnv* env, const char* message);

namespace quor {

// A failure of Java code a native called (or of a Java lookup it made): the
// text names what failed; the Java exception thrown, when there was one, is
// kept (a global reference) to become the cause of the native's report, or,
// when it is an Error (OutOfMemoryError, StackOverflowError), to reach the
// caller unchanged.
class JavaFailure : public std::runtime_error {
 public:
  explicit JavaFailure(const std::string& text) : std::runtime_error(text) {}
  // Takes the pending exception (cleared) as the cause.
  JavaFailure(JNIEnv* env, const std::string& text, jthrowable thrown);
  jthrowable Thrown() const { return static_cast<jthrowable>(m_thrown.get()); }
  bool IsError() const { return m_bError; }

 private:
  std::shared_ptr<_jobject> m_thrown;
  bool m_bError = false;
};

// Reports a failure caught by a native: "Unexpected error in <name>" with
// its reason, a JavaFailure's Java exception as the report's cause, or that
// exception itself when it is an Error.
void ReportFailure(JNIEnv* env, const char* name, std::exception_ptr failure);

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
    ReportFailure(env, name, std::current_exception());
    return empty;
  }
}

template <class Body>
void NativeFrame(JNIEnv* env, const char* name, Body body) {
  try {
    body();
  } catch (...) {
    ReportFailure(env, name, std::current_exception());
  }
}

}  // namespace quor
