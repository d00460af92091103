// The frame every native shares: the error report, the failure texts and the
// registry of live document handles.
#include "quor/JNIFrame.h"

#include <cstdio>
#include <map>
#include <new>

#include <boost/thread/lock_guard.hpp>
#include <boost/thread/mutex.hpp>

#include "quor/DOLVContext.h"

namespace {

jint Raise(JNIEnv* env, const char* message) {
  // No JNI call may be made with an exception pending.
  if (env->ExceptionCheck()) env->ExceptionClear();
  jclass cls = env->FindClass("com/halvern/core/QuorRemoteException");
  if (!cls) return JNI_ERR;  // NoClassDefFoundError is pending
  jint r = env->ThrowNew(cls, message);
  env->DeleteLocalRef(cls);
  return r;
}

}  // namespace

jint ReportNativeError(JNIEnv* env, const char* message) {
  std::printf("CJNIDolvControl ERROR: %s \n\n", message);
  std::fflush(stdout);
  return Raise(env, message);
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
