// The entity-definition native of the document control: the entity types of
// the open document with their attribute schemas as one byte block.
#include "com_halvern_jquorserver_docserver_JDolvControlImpl.h"
#include "quor/DOLVContext.h"
#include "quor/JNIFrame.h"
#include "quor/JavaRecords.h"
#include "viewcore/panstorage.h"

#define NATIVE(ret, name) extern "C" JNIEXPORT ret JNICALL Java_com_halvern_jquorserver_docserver_JDolvControlImpl_##name

using namespace quor;

NATIVE(jbyteArray, fileGetEntityDefinitions)(JNIEnv* env, jobject, jlong handle) {
  return NativeFrame<jbyteArray>(env, "fileGetEntityDefinitions", nullptr, [&]() -> jbyteArray {
    boost::shared_ptr<DOLVContext> c = WithControl(env, handle, "DolvContext is NULL");
    if (!c) return nullptr;
    CPanMemoryStorage storage(nullptr, -1, 0, 4096);
    storage.Write(short(0xA55A));
    c->SaveEntityDefinitions(storage);
    return BytesToJava(env, storage.GetBuffer(), size_t(storage.GetBufferSize()));
  });
}
