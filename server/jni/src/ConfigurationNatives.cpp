// The native that gives Java a 3D model's configurations: the engine's
// configuration set as PAN_Configuration records, sets nested.
#include <vector>

#include <boost/shared_ptr.hpp>

#include "com_halvern_jquorserver_docserver_JDolvControlImpl.h"
#include "ctlbase/panmodel.h"
#include "quor/DOLVContext.h"
#include "quor/DOLVControl.h"
#include "quor/JNIFrame.h"
#include "quor/JavaRecords.h"
#include "quor/TreeModifierRecords.h"
#include "solidlib/panconfig.h"

#define NATIVE(ret, name) extern "C" JNIEXPORT ret JNICALL Java_com_halvern_jquorserver_docserver_JDolvControlImpl_##name

using namespace quor;
using Context = boost::shared_ptr<DOLVContext>;

// The members of the model's configuration set, each with its own members
// and view state; null when the model has none.
NATIVE(jobjectArray, fileGet3DConfiguration)(JNIEnv* env, jobject, jlong handle) {
  return NativeFrame<jobjectArray>(env, "fileGet3DConfiguration", nullptr, [&]() -> jobjectArray {
    Context c = WithControl(env, handle, "DolvContext is NULLL");
    if (!c) return nullptr;
    const DOLVContext::C3DLock lock = c->Lock3D();
    boost::shared_ptr<zeph::CPanConfigurationSet> set;
    c->GetControl()->SendMessageA(PAN_CTLM_GET3DCONFIGURATION, 0, reinterpret_cast<LPARAM>(&set));
    if (!set || set->GetElementCount() == 0) return nullptr;
    std::vector<boost::shared_ptr<zeph::CPanConfigurationNode>> members;
    for (int i = 0; i < set->GetElementCount(); ++i) members.push_back(set->GetElement(i));
    return RecordsToJavaArray(env, "com/halvern/core/PAN_Configuration", members, ConfigurationToJava);
  });
}
