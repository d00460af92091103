// The frame every native shares: the error report, the failure texts and the
// registry of live document handles.
#include "quor/JNIFrame.h"

#include <cstdio>
#include <map>
#include <new>

#include <boost/thread/lock_guard.hpp>
#include <boost/thread/mutex.hpp>

#include "quor/DOLVContext.h"
#include "quor/JavaRecords.h"

namespace {

jint Raise(JNIEnv* env, const char* message, jthrowable cause = nullptr) {
  // No JNI call may be made with an exception pending.
  if (env->ExceptionCheck()) env->ExceptionClear();
  jclass cls = env->FindClass("com/halvern/core/QuorRemoteException");
  if (!cls) return JNI_ERR;  // NoClassDefFoundError is pending
  jint r = JNI_ERR;
  if (cause) {
    // The one-message constructor, then the cause.
    jmethodID make = env->GetMethodID(cls, "<init>", "(Ljava/lang/String;)V");
    jstring text = make ? env->NewStringUTF(message) : nullptr;
    jthrowable raised = text ? static_cast<jthrowable>(env->NewObject(cls, make, text)) : nullptr;
    if (raised) {
      jclass throwable = env->FindClass("java/lang/Throwable");
      jmethodID init = throwable ? env->GetMethodID(throwable, "initCause",
                                                      "(Ljava/lang/Throwable;)Ljava/lang/Throwable;")
                                 : nullptr;
      if (init) {
        jobject same = env->CallObjectMethod(raised, init, cause);
        if (same) env->DeleteLocalRef(same);
      }
      if (env->ExceptionCheck()) env->ExceptionClear();
      if (throwable) env->DeleteLocalRef(throwable);
      r = env->Throw(raised);
      env->DeleteLocalRef(raised);
    }
    if (text) env->DeleteLocalRef(text);
  }
  if (r != JNI_OK) {
    if (env->ExceptionCheck()) env->ExceptionClear();
    r = env->ThrowNew(cls, message);
  }
  env->DeleteLocalRef(cls);
  return r;
}

}  // namespace

jint ReportNativeError(JNIEnv* env, const char* message, jthrowable cause) {
  std::printf("CJNIDolvControl ERROR: %s \n\n", message);
  std::fflush(stdout);
  return Raise(env, message, cause);
}

jint ThrowInitFailure(JNIEnv* env, const char* message) { return Raise(env, message); }

namespace quor {

std::string WithReason(const std::string& text, std::exception_ptr failure) {
  std::string reason;
  try {
    if (failure) std::rethrow_exception(failure);
  } catch (const std::bad_alloc&) {
    reason = "out of memory";
  } catch (const std::exception& e) {
    reason = e.what();
  } catch (...) {
  }
  return reason.empty() ? text : text + ": " + reason;
}

namespace {

// The process's virtual machine, for releasing references of exceptions
// that outlive their native frame.
JavaVM* VmOf(JNIEnv* env) {
  static JavaVM* vm = nullptr;
  if (!vm && env) env->GetJavaVM(&vm);
  return vm;
}

}  // namespace

JavaFailure::JavaFailure(JNIEnv* env, const std::string& text, jthrowable thrown) : std::runtime_error(text) {
  if (!env || !thrown) return;
  JavaVM* vm = VmOf(env);
  jclass error = env->FindClass("java/lang/Error");
  if (error) {
    m_bError = env->IsInstanceOf(thrown, error) == JNI_TRUE;
    env->DeleteLocalRef(error);
  }
  if (env->ExceptionCheck()) env->ExceptionClear();
  jobject global = env->NewGlobalRef(thrown);
  if (!global) return;
  m_thrown = std::shared_ptr<_jobject>(global, [vm](jobject ref) {
    JNIEnv* e = nullptr;
    if (vm && vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_8) == JNI_OK && e) e->DeleteGlobalRef(ref);
  });
}

void ReportFailure(JNIEnv* env, const char* name, std::exception_ptr failure) {
  const std::string text = WithReason(std::string("Unexpected error in ") + name, failure);
  try {
    if (failure) std::rethrow_exception(failure);
  } catch (const JavaFailure& java) {
    if (java.Thrown() && java.IsError()) {
      // An Error of the virtual machine goes on as it is.
      std::printf("CJNIDolvControl ERROR: %s \n\n", text.c_str());
      std::fflush(stdout);
      if (env->ExceptionCheck()) env->ExceptionClear();
      env->Throw(java.Thrown());
      return;
    }
    ReportNativeError(env, text.c_str(), java.Thrown());
    return;
  } catch (...) {
  }
  ReportNativeError(env, text.c_str());
}

namespace {

struct Registry {
  boost::mutex lock;
  jlong next = 1;
  std::map<jlong, boost::shared_ptr<DOLVContext>> contexts;
};

Registry& Reg() {
  static auto* r = new Registry;
  return *r;
}

}  // namespace

jlong ContextRegistry::Add(DOLVContext* context) {
  boost::shared_ptr<DOLVContext> owned(context);
  Registry& r = Reg();
  boost::lock_guard<boost::mutex> g(r.lock);
  jlong handle = r.next++;
  r.contexts.emplace(handle, std::move(owned));
  return handle;
}

boost::shared_ptr<DOLVContext> ContextRegistry::Find(jlong handle) {
  Registry& r = Reg();
  boost::lock_guard<boost::mutex> g(r.lock);
  auto it = r.contexts.find(handle);
  return it == r.contexts.end() ? nullptr : it->second;
}

boost::shared_ptr<DOLVContext> ContextRegistry::Remove(jlong handle) {
  boost::shared_ptr<DOLVContext> gone;
  Registry& r = Reg();
  boost::lock_guard<boost::mutex> g(r.lock);
  auto it = r.contexts.find(handle);
  if (it == r.contexts.end()) return nullptr;
  gone = std::move(it->second);
  r.contexts.erase(it);
  return gone;
}

size_t ContextRegistry::Count() {
  Registry& r = Reg();
  boost::lock_guard<boost::mutex> g(r.lock);
  return r.contexts.size();
}

boost::shared_ptr<DOLVContext> WithControl(JNIEnv* env, jlong handle, const char* nullText) {
  boost::shared_ptr<DOLVContext> context = ContextRegistry::Find(handle);
  if (!context || !context->GetControl()) {
    ReportNativeError(env, nullText);
    return nullptr;
  }
  return context;
}

}  // namespace quor
