// Natives of the document control over a 3D model's data: the tree stream
// and the model-data blocks of a list of requests.
#include <stdexcept>
#include <vector>

#include "com_halvern_jquorserver_docserver_JDolvControlImpl.h"
#include "quor/DOLVContext.h"
#include "quor/JNIFrame.h"
#include "quor/JavaRecords.h"
#include "viewcore/panstorage.h"

// Pastes the method name onto the JNI export name of the Java class, so each name used below must
// match the Java native method exactly. The C linkage keeps the symbol unmangled, which is how the
// virtual machine finds it.
#define NATIVE(ret, name) extern "C" JNIEXPORT ret JNICALL Java_com_halvern_jquorserver_docserver_JDolvControlImpl_##name

using namespace quor;
using Context = boost::shared_ptr<DOLVContext>;

namespace {

constexpr char kNoContext[] = "DolvContext is NULL";

// The length is the storage's position, not the size of its buffer, so only what lies before the
// position reaches Java. A writer that moved the position back would shorten the array.
jbyteArray StorageBytes(JNIEnv* env, const CPanMemoryStorage& storage) {
  return BytesToJava(env, storage.GetBuffer(), size_t(storage.GetPosition()));
}

// The requests of the Java array, read through the getters of the first
// element's class (an empty array has none: that is a failure).
std::vector<_modelDataRequest> RequestsFromJava(JNIEnv* env, jobjectArray requests) {
  const jsize n = env->GetArrayLength(requests);
  if (n <= 0) throw std::runtime_error("no model-data requests");
  // The element is there because n is above zero. Its class serves the getter lookups for the
  // whole array, so the later elements have to be of that class or of one derived from it.
  LocalRef<jobject> first(env, env->GetObjectArrayElement(requests, 0));
  CheckJava(env, "GetObjectArrayElement");
  if (!first.get()) throw std::runtime_error("a null model-data request");
  LocalRef<jclass> cls(env, env->GetObjectClass(first.get()));
  // The type is a Java byte, hence its own method ID with the signature ()B; the four int values
  // go through CallIntGetter instead.
  const jmethodID type = env->GetMethodID(cls.get(), "getType", "()B");
  CheckJava(env, "getType");
  std::vector<_modelDataRequest> out;
  out.reserve(size_t(n));
  for (jsize i = 0; i < n; ++i) {
    LocalRef<jobject> e(env, env->GetObjectArrayElement(requests, i));
    CheckJava(env, "GetObjectArrayElement");
    if (!e.get()) throw std::runtime_error("a null model-data request");
    // Value initialisation zeroes the record, so a field not assigned below goes to the engine as
    // zero.
    _modelDataRequest r{};
    // A Java byte is signed, and the cast brings it back to 0..255: -1 arrives as 255.
    r.nType = uint8_t(env->CallByteMethod(e.get(), type));
    CheckJava(env, "getType");
    // The int keeps its bits as an unsigned number, so a group ID of -1 becomes 4294967295.
    r.nEntity = uint32_t(CallIntGetter(env, e.get(), cls.get(), "getGroupID"));
    r.nLevel = CallIntGetter(env, e.get(), cls.get(), "getStartResolutionLevel");
    r.nSecond = CallIntGetter(env, e.get(), cls.get(), "getEndResolutionLevel");
    r.nBudget = CallIntGetter(env, e.get(), cls.get(), "getNumPolygons");
    out.push_back(r);
  }
  return out;
}

}  // namespace

NATIVE(jbyteArray, fileGet3DTreeStream)(JNIEnv* env, jobject, jlong handle, jint page, jint entity) {
  return NativeFrame<jbyteArray>(env, "fileGet3DTreeStream", nullptr, [&]() -> jbyteArray {
    Context c = WithControl(env, handle, kNoContext);
    if (!c) return nullptr;
    // Declared before the storage, so the lock is held while the engine writes and while the bytes
    // are copied for Java.
    const DOLVContext::C3DLock lock = c->Lock3D();
    CPanMemoryStorage storage(nullptr, -1, 0, 0x10000);
    c->fileGet3DTreeStream(unsigned(page), uint32_t(entity), storage);
    return StorageBytes(env, storage);
  });
}

NATIVE(jobject, fileGet3DModelData)(JNIEnv* env, jobject, jlong handle, jint page, jobjectArray requests,
                                    jboolean first, jboolean second, jint flags) {
  return NativeFrame<jobject>(env, "fileGet3DModelData", nullptr, [&]() -> jobject {
    Context c = WithControl(env, handle, kNoContext);
    if (!c) return nullptr;
    if (!requests) throw std::runtime_error("no model-data requests");
    // The requests are read before the lock is taken, so the Java getters run outside it and a bad
    // list fails without waiting for it. The list is never empty here, since an empty array has
    // already thrown.
    const std::vector<_modelDataRequest> list = RequestsFromJava(env, requests);
    const DOLVContext::C3DLock lock = c->Lock3D();
    CPanMemoryStorage storage(nullptr, -1, 0, 0x40000);
    // The two switches count as set only when exactly 1, and only the low eight bits of the flags
    // go on: 0x1FF is passed as 0xFF.
    const int served = c->fileGet3DModelData(unsigned(page), list.data(), int(list.size()), first == 1, second == 1,
                                             uint8_t(flags & 0xFF), storage);
    LocalRef<jclass> cls(env, FindClassOrThrow(env, "com/halvern/core/ModelDataResponse"));
    jobject response = NewJavaRecord(env, cls.get());
    // When nothing was written the response carries null rather than an array of length zero; the
    // number of processed requests is still set.
    LocalRef<jbyteArray> bytes(env, storage.GetPosition() > 0 ? StorageBytes(env, storage) : nullptr);
    CallSetter(env, response, cls.get(), "setModelData", "([B)V", {JObject(bytes.get())});
    CallSetter(env, response, cls.get(), "setNumProcessedRequests", "(I)V", {JInt(served)});
    return response;
  });
}
