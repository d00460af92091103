// Natives of the document control over a 3D model: view transform, custom
// attributes, showing entities, minimum distance, the tree modifier's state,
// collision checks as tasks, import of a second model and the 3D compare.
#include <string>
#include <vector>

#include "EntityAccess.h"
#include "com_halvern_jquorserver_docserver_JDolvControlImpl.h"
#include "ctlbase/panpartdata.h"
#include "ctlbase/pandesign.h"
#include "quor/CStringConverter.h"
#include "quor/ComparisonManager.h"
#include "quor/DOLVContext.h"
#include "quor/DOLVControl.h"
#include "quor/FileInfo.h"
#include "quor/JNIFrame.h"
#include "quor/JavaRecords.h"
#include "quor/Observers.h"
#include "quor/ResourceRecords.h"
#include "quor/ResourceTracker.h"
#include "quor/TreeModifierRecords.h"
#include "solidlib/pantreeinfo.h"
#include "viewcore/attribtypes.h"
#include "viewcore/panany.h"
#include "viewcore/panstorage.h"

#define NATIVE(ret, name) extern "C" JNIEXPORT ret JNICALL Java_com_halvern_jquorserver_docserver_JDolvControlImpl_##name

using namespace quor;
using Context = boost::shared_ptr<DOLVContext>;

namespace {

constexpr char kNoContext[] = "DolvContext is NULL";
constexpr char kNoContext3[] = "DolvContext is NULLL";
// The mark that opens an attribute block.
constexpr int16_t kAttributeMark = int16_t(0xA55A);
// The option word of a minimum-distance request.
constexpr uint32_t kMinDistanceOptions = 256;

std::vector<int32_t> Ids(JNIEnv* env, jintArray ids) {
  std::vector<int32_t> out;
  IntArrayToVector(env, ids, out);
  return out;
}

// The entities of a Java PAN_CtlEntityHeader[] (none for null) with the
// sub-entity identifier as Java numbered it.
std::vector<PAN_CtlEntityHeader> Headers(JNIEnv* env, jobjectArray array) {
  std::vector<PAN_CtlEntityHeader> out;
  if (!array) return out;
  const jsize n = env->GetArrayLength(array);
  for (jsize i = 0; i < n; ++i) {
    LocalRef<jobject> element(env, env->GetObjectArrayElement(array, i));
    CheckJava(env, "PAN_CtlEntityHeader[]");
    int32_t sub = 0;
    const PanEntityRef ref = EntityHeaderFromJava(env, element.get(), &sub);
    out.push_back({ref.nID, sub, ref.nType});
  }
  return out;
}

jobject CollisionBuilder(JNIEnv* env, const Vec3DCollisionInfo* collision) {
  return collision ? CollisionToJava(env, *collision) : nullptr;
}

// A Java import or compare request's record with the metafile rule: the
// path that is itself a streaming metafile is read as one; a candidate that
// is no valid metafile of the file is dropped.
PAN_CtlImportFile ImportRecord(JNIEnv* env, jobject request, jstring path, jstring metafile) {
  PAN_CtlImportFile record = ImportFileFromJava(env, request, path, metafile);
  if (IsValidMetafileStorage(record.wszPath, std::u16string(), 0))
    record.wszMetafile = record.wszPath;
  else if (!record.wszMetafile.empty() && !IsValidMetafileStorage(record.wszMetafile, record.wszPath, 31))
    record.wszMetafile.clear();
  return record;
}

void SetFileInfo(JNIEnv* env, jobject request, const PAN_CtlFileInfo& info) {
  FileInfoEx x;
  x.info = info;
  LocalRef<jobject> java(env, FileInfoToJava(env, x));
  CallSetter(env, request, nullptr, "setFileInfo", "(Lcom/halvern/core/PAN_CtlFileInfo;)V", {JObject(java.get())},
             true);
}

}  // namespace

NATIVE(jobjectArray, fileGet3DCustomAttributes)(JNIEnv* env, jobject, jlong handle, jintArray ids) {
  return NativeFrame<jobjectArray>(env, "fileGet3DCustomAttributes", nullptr, [&]() -> jobjectArray {
    Context c = WithControl(env, handle, kNoContext);
    if (!c || !ids) return nullptr;
    const DOLVContext::C3DLock lock = c->Lock3D();
    const std::vector<int32_t> list = Ids(env, ids);
    LocalRef<jclass> row(env, FindClassOrThrow(env, "[Lcom/halvern/core/PanAttribute;"));
    jobjectArray out = env->NewObjectArray(jsize(list.size()), row.get(), nullptr);
    CheckJava(env, "PanAttribute[][]");
    for (size_t i = 0; i < list.size(); ++i) {
      CPanAttribCustomAttributes attributes;
      c->fileGet3DCustomAttributes(attributes, uint32_t(list[i]));
      LocalRef<jobjectArray> converted(env, CustomAttributesToJava(env, attributes));
      env->SetObjectArrayElement(out, jsize(i), converted.get());
      CheckJava(env, "PanAttribute[][]");
    }
    return out;
  });
}

NATIVE(void, fileShow3DEntity)(JNIEnv* env, jobject, jlong handle, jint, jobjectArray entities) {
  NativeFrame(env, "fileShow3DEntity", [&] {
    Context c = WithControl(env, handle, kNoContext);
    if (!c || !entities) return;
    const DOLVContext::C3DLock lock = c->Lock3D();
    const jsize n = env->GetArrayLength(entities);
    for (jsize i = 0; i < n; ++i) {
      LocalRef<jobject> element(env, env->GetObjectArrayElement(entities, i));
      CheckJava(env, "Quor3DShowEntity[]");
      c->fileShow3DEntity(Show3DEntityFromJava(env, element.get()));
    }
    c->Regen3DTree();
  });
}

NATIVE(jbyteArray, fileGet3DEntityAttributes)(JNIEnv* env, jobject, jlong handle, jintArray ids) {
  return NativeFrame<jbyteArray>(env, "fileGet3DAllEntityAttributes", nullptr, [&]() -> jbyteArray {
    Context c = WithControl(env, handle, kNoContext);
    if (!c) return nullptr;
    if (!ids) {
      ReportNativeError(env, "fileGet3DAllEntityAttributes: entIDs is NULL");
      return nullptr;
    }
    const DOLVContext::C3DLock lock = c->Lock3D();
    const std::vector<int32_t> list = Ids(env, ids);
    CPanMemoryStorage storage(nullptr, -1, 0, 0x20000);
    storage.WriteInt(kAttributeMark);
    storage.WriteLong(int32_t(list.size()));
    CEntityAccess access(c->GetWnd());
    for (int32_t id : list) {
      storage.WriteLong(id);
      std::vector<std::pair<std::string, boost::any>> attributes;
      c->fileGet3DEntityAttributeData(attributes, uint32_t(id), access);
      PanAny::Save(boost::any(attributes), storage);
    }
    storage.WriteInt(-1);
    return BytesToJava(env, storage.GetBuffer(), size_t(storage.GetBufferSize()));
  });
}

NATIVE(jdoubleArray, fileGet3DModelViewTransform)(JNIEnv* env, jobject, jlong handle) {
  return NativeFrame<jdoubleArray>(env, "fileGet3DPageTrannsform", nullptr, [&]() -> jdoubleArray {
    Context c = WithControl(env, handle, kNoContext3);
    if (!c) return nullptr;
    const DOLVContext::C3DLock lock = c->Lock3D();
    std::vector<double> values(16, 0.0);
    c->fileGet3DModelViewTransform(values);
    jdoubleArray out = env->NewDoubleArray(16);
    CheckJava(env, "double[16]");
    env->SetDoubleArrayRegion(out, 0, 16, values.data());
    return out;
  });
}

NATIVE(jobject, fileGet3DMinimumDistance)
(JNIEnv* env, jobject, jlong handle, jint, jobjectArray first, jobjectArray second) {
  return NativeFrame<jobject>(env, "fileGet3DMinimumDistance", nullptr, [&]() -> jobject {
    Context c = WithControl(env, handle, kNoContext3);
    if (!c) return nullptr;
    const DOLVContext::C3DLock lock = c->Lock3D();
    const std::vector<PAN_CtlEntityHeader> asked[2] = {Headers(env, first), Headers(env, second)};
    // Java numbers sub-entities by their place in the topology; the engine
    // by its own identifiers, which the part's mesh server gives (an entity
    // without one is asked for whole).
    std::vector<PAN_CtlEntityHeader> sent[2] = {asked[0], asked[1]};
    for (auto& side : sent)
      for (PAN_CtlEntityHeader& e : side) {
        const int32_t sub = e.nSubID;
        e.nSubID = 0;
        if (sub == -1) continue;
        if (boost::shared_ptr<IPanJetMeshServer> mesh = c->GetMeshServer(uint32_t(e.nID))) {
          const int kind = e.nType == 7 ? 5 : e.nType == 8 ? 4 : e.nType == 9 ? 1 : 0;
          e.nSubID = mesh->MapSubEntity(kind, sub);
        }
      }
    tagPAN_CtlMinDistance result{};
    c->fileGet3DMinimumDistance(sent[0], sent[1], kMinDistanceOptions, result);
    // Each result entity gets back the sub-entity Java gave it.
    PAN_CtlEntityHeader* found[2] = {&result.first, &result.second};
    for (int s = 0; s < 2; ++s)
      for (size_t i = 0; i < sent[s].size(); ++i)
        if (sent[s][i].nID == found[s]->nID && sent[s][i].nSubID == found[s]->nSubID) {
          found[s]->nSubID = asked[s][i].nSubID;
          break;
        }
    return MinimumDistanceToJava(env, result);
  });
}

NATIVE(void, fileSet3DState)(JNIEnv* env, jobject, jlong handle, jobject treeModifier) {
  NativeFrame(env, "fileSet3DState", [&] {
    Context c = WithControl(env, handle, kNoContext3);
    if (!c) return;
    const DOLVContext::C3DLock lock = c->Lock3D();
    ApplyJavaTreeModifier(env, *c, treeModifier);
  });
}

NATIVE(void, fileRestore3DState)(JNIEnv* env, jobject, jlong handle, jint) {
  NativeFrame(env, "fileRestore3DState", [&] {
    Context c = WithControl(env, handle, kNoContext3);
    if (!c) return;
    const DOLVContext::C3DLock lock = c->Lock3D();
    CTreeRestorer restorer(*c);
    restorer.Set(c->GetTreeModifier(false));
  });
}

NATIVE(jobject, fileGet3DCollisions)
(JNIEnv* env, jobject, jlong handle, jint, jobjectArray first, jobjectArray second, jdouble clearance,
 jboolean closestPoints, jboolean extraGeometry, jobject treeModifier) {
  return NativeFrame<jobject>(env, "fileGet3DCollisions", nullptr, [&]() -> jobject {
    Context c = WithControl(env, handle, kNoContext3);
    if (!c) return nullptr;
    const DOLVContext::C3DLock lock = c->Lock3D();
    // The check ends with the tree given back and no modifier, also when
    // it fails.
    CTreeRestorer restorer(*c);
    restorer.Set(c->GetTreeModifier(true));
    ApplyJavaTreeModifier(env, *c, treeModifier);
    CTask<Vec3DCollisionInfo> task(c.get(), "com/halvern/core/Vec3DCollision", CollisionBuilder, nullptr,
                                   std::u16string(), true);
    CVec3DCollisionObserver observer(&task, clearance);
    observer.SetWithClosestPoints(closestPoints != 0);
    observer.SetWithExtraGeometry(extraGeometry != 0);
    for (const PAN_CtlEntityHeader& e : Headers(env, first))
      observer.AddNode({uint32_t(e.nID), 0, uint32_t(e.nType)}, true);
    for (const PAN_CtlEntityHeader& e : Headers(env, second))
      observer.AddNode({uint32_t(e.nID), 0, uint32_t(e.nType)}, false);
    c->fileGetVec3DCollision(&observer);
    restorer.Restore();
    task.SetProgress(1.0);
    return task.GetPartialResults(env);
  });
}

NATIVE(jobject, fileImport3DModel)(JNIEnv* env, jobject, jlong handle, jobject request, jstring path, jstring metafile) {
  // A failure returns the request as far as it was filled.
  return NativeFrame<jobject>(env, "fileImport3DModel", request, [&]() -> jobject {
    if (!request) return nullptr;
    Context c = WithControl(env, handle, kNoContext);
    if (!c) return nullptr;
    const DOLVContext::C3DLock lock = c->Lock3D();
    PAN_CtlImportFile record = ImportRecord(env, request, path, metafile);
    CTask<CResourceInfo> task(c.get(), "com/halvern/core/PAN_RESOURCEINFO", WriteResourceToJava, ReadResourceFromJava,
                              record.wszPath, true);
    PAN_CtlFileInfo info{};
    record.pFileInfo = &info;
    // The resources the imported file misses are asked of Java through the
    // task, as an open asks them.
    record.pfnResolveResources = ResolveResourcesCallback;
    record.pTracker = c->GetResourseHandler();
    const int id = c->fileImport3DModel(record);
    record.pFileInfo = nullptr;
    record.pTracker = nullptr;
    CallSetter(env, request, nullptr, "setID", "(I)V", {JInt(id)}, true);
    CallSetter(env, request, nullptr, "setPage", "(I)V", {JInt(jint(record.nPage))}, true);
    SetFileInfo(env, request, info);
    return request;
  });
}

NATIVE(jobject, fileCompare3DModel)(JNIEnv* env, jobject, jlong handle, jobject request, jstring path, jstring metafile) {
  return NativeFrame<jobject>(env, "fileCompare3DModel", request, [&]() -> jobject {
    Context c = WithControl(env, handle, kNoContext);
    if (!c) return request;
    const DOLVContext::C3DLock lock = c->Lock3D();
    CPanComparisonManager* manager = c->GetComparisonManager(false);
    if (!manager) {
      manager = c->GetComparisonManager(true);
      PAN_CtlImportFile record = ImportRecord(env, request, path, metafile);
      CTask<CResourceInfo> task(c.get(), "com/halvern/core/PAN_RESOURCEINFO", WriteResourceToJava,
                                ReadResourceFromJava, record.wszPath, true);
      bool loaded = false;
      try {
        loaded = manager->LoadComparedFile(c->GetWnd(), record);
      } catch (...) {
        c->DeleteComparisonManager();
        throw;
      }
      if (!loaded) {
        c->DeleteComparisonManager();
        return request;
      }
      SetFileInfo(env, request, manager->GetSecondFileInfo());
    }
    std::vector<int32_t> sets[2];
    {
      LocalRef<jintArray> a(env, static_cast<jintArray>(CallObjectGetter(env, request, nullptr, "getFirstSet", "()[I")));
      LocalRef<jintArray> b(env,
                            static_cast<jintArray>(CallObjectGetter(env, request, nullptr, "getSecondSet", "()[I")));
      IntArrayToVector(env, a.get(), sets[0]);
      IntArrayToVector(env, b.get(), sets[1]);
    }
    std::vector<uint32_t> nodes[2];
    for (int s = 0; s < 2; ++s) nodes[s].assign(sets[s].begin(), sets[s].end());
    CPanTreeInfo* tree = manager->RebuildTrees(c->GetWnd(), nodes[0].empty() ? nullptr : &nodes[0],
                                               nodes[1].empty() ? nullptr : &nodes[1]);
    CallSetter(env, request, nullptr, "setPage", "(I)V", {JInt(jint(manager->GetSecondFileInfo().nPages))}, true);
    CallSetter(env, request, nullptr, "setID", "(I)V", {JInt(jint(manager->GetImportedRoot()))}, true);
    // The combined tree in depth-first order, its root first.
    struct State {
      uint32_t first, second;
      int state;
    };
    std::vector<State> states;
    std::vector<const CPanTreeInfo*> stack;
    if (tree) stack.push_back(tree);
    while (!stack.empty()) {
      const CPanTreeInfo* node = stack.back();
      stack.pop_back();
      State s{0, 0, node->GetCompareState()};
      manager->GetMatchedNode1(node->GetID(), s.first);
      manager->GetMatchedNode2(node->GetID(), s.second);
      states.push_back(s);
      for (int i = node->GetSize() - 1; i >= 0; --i)
        if (const CPanTreeInfo* child = node->GetAt(i)) stack.push_back(child);
    }
    LocalRef<jclass> cls(env, FindClassOrThrow(env, "com/halvern/core/CompareState"));
    jmethodID make = env->GetMethodID(cls.get(), "<init>", "(III)V");
    CheckJava(env, "CompareState(III)");
    LocalRef<jobjectArray> out(env, env->NewObjectArray(jsize(states.size()), cls.get(), nullptr));
    CheckJava(env, "CompareState[]");
    for (size_t i = 0; i < states.size(); ++i) {
      const jint code = CompareStateToJava(env, states[i].state, cls.get());
      LocalRef<jobject> state(env, env->NewObject(cls.get(), make, jint(states[i].first), jint(states[i].second), code));
      CheckJava(env, "CompareState");
      env->SetObjectArrayElement(out.get(), jsize(i), state.get());
    }
    CallSetter(env, request, nullptr, "setComparisonResults", "([Lcom/halvern/core/CompareState;)V",
               {JObject(out.get())}, true);
    return request;
  });
}

NATIVE(void, fileEndCompare)(JNIEnv* env, jobject, jlong handle, jint) {
  NativeFrame(env, "fileEndCompare", [&] {
    Context c = WithControl(env, handle, kNoContext);
    if (!c) return;
    const DOLVContext::C3DLock lock = c->Lock3D();
    CPanComparisonManager* manager = c->GetComparisonManager(false);
    if (!manager) return;
    struct Drop {
      DOLVContext& c;
      ~Drop() { c.DeleteComparisonManager(); }
    } drop{*c};
    manager->ApplyMode(0, c->GetWnd());
    manager->UnloadComparedFile(c->GetWnd());
  });
}
