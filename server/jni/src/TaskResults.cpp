// The com/halvern/core/TaskResults object of a poll.
#include "quor/JavaRecords.h"
#include "quor/Task.h"

namespace quor {

// Builds the Java record for a poll from a progress value and, when count is positive, an array
// filled by calling element once per index with the caller's data. With a count of zero or less
// setResults is not called, and the finished record goes to the caller as a local reference.
jobject MakeTaskResults(JNIEnv* env, double progress, const char* resultClass, jsize count,
                        jobject (*element)(JNIEnv* env, jsize index, void* data), void* data) {
  LocalRef<jclass> cls(env, FindClassOrThrow(env, "com/halvern/core/TaskResults"));
  LocalRef<jobject> results(env, NewJavaRecord(env, cls.get()));
  CallSetter(env, results.get(), cls.get(), "setProgress", "(D)V", {JDouble(progress)});
  if (count > 0) {
    LocalRef<jclass> elementClass(env, FindClassOrThrow(env, resultClass));
    LocalRef<jobjectArray> array(env, env->NewObjectArray(count, elementClass.get(), nullptr));
    CheckJava(env, "NewObjectArray");
    for (jsize i = 0; i < count; ++i) {
      // Scoped to one pass of the loop, so a long result does not pile up local references.
      LocalRef<jobject> e(env, element(env, i, data));
      env->SetObjectArrayElement(array.get(), i, e.get());
      CheckJava(env, "SetObjectArrayElement");
    }
    CallSetter(env, results.get(), cls.get(), "setResults", "([Ljava/lang/Object;)V", {JObject(array.get())});
  }
  return results.release();
}

}  // namespace quor
