// Natives of the document control over a document's resources (the list the
// engine keeps, the resolving switch, and resources Java resolved) and over
// its cached design-rule data.
#include <string>
#include <vector>

#include "com_halvern_jquorserver_docserver_JDolvControlImpl.h"
#include "quor/CStringConverter.h"
#include "quor/DOLVContext.h"
#include "quor/DOLVControl.h"
#include "quor/JNIFrame.h"
#include "quor/JavaRecords.h"
#include "quor/ResourceRecords.h"
#include "quor/ResourceTracker.h"

#define NATIVE(ret, name) extern "C" JNIEXPORT ret JNICALL Java_com_halvern_jquorserver_docserver_JDolvControlImpl_##name

using namespace quor;
using Context = boost::shared_ptr<DOLVContext>;

NATIVE(jobjectArray, fileGetResourceInfoState)(JNIEnv* env, jobject, jlong handle) {
  return NativeFrame<jobjectArray>(env, "fileGetResourceInfoState", nullptr, [&]() -> jobjectArray {
    Context c = WithControl(env, handle, kNoControl);
    if (!c) return nullptr;
    std::vector<PAN_RESOURCEINFO> list;
    c->GetControl()->GetResourceInfoState(list);
    if (list.empty()) return nullptr;
    return RecordsToJavaArray(env, "com/halvern/core/PAN_RESOURCEINFO", list, ResourceInfoToJava);
  });
}

NATIVE(void, fileSetResourceResolvingEnabled)(JNIEnv* env, jobject, jlong handle, jboolean enabled) {
  NativeFrame(env, "fileSetResourceResolvingEnabled", [&] {
    // Only a true 1 switches resolving on.
    if (Context c = WithControl(env, handle, kNoControl)) c->SetResourceResolvingEnabled(enabled == 1);
  });
}

NATIVE(void, updateResolvedResources)(JNIEnv* env, jobject, jlong handle, jobjectArray resources, jstring key) {
  NativeFrame(env, "updateResolvedResources", [&] {
    Context c = WithControl(env, handle, kNoControl);
    if (!c || !resources) return;
    CResourceTrackerImpl* tracker = c->GetResourseHandler();
    if (!tracker) return;
    std::vector<CResourceInfo>& list = tracker->m_Answered[key ? CStringConverter::ToUnicode16(env, key) : u""];
    const jsize n = env->GetArrayLength(resources);
    for (jsize i = 0; i < n; ++i) {
      LocalRef<jobject> element(env, env->GetObjectArrayElement(resources, i));
      CheckJava(env, "GetObjectArrayElement");
      list.push_back(ReadResourceFromJava(env, element.get()));
    }
  });
}

NATIVE(void, fileReleaseCachedData)(JNIEnv* env, jobject, jlong handle, jint) {
  NativeFrame(env, "fileReleaseCachedData", [&] {
    if (Context c = WithControl(env, handle, "fileReleaseCachedData: DolvContext is NULL"))
      c->ReleaseDesignErrorRepository();
  });
}
