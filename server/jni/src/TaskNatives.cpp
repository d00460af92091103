// Natives that follow and stop long operations (partial results, cancel),
// read a document's strings, switch its tile mode, answer whether it may be
// cached as a metafile, extract an archive, search its text, simplify its 3D
// model and turn a document given as bytes into a Windows metafile.
#include <cstring>

#include "com_halvern_jquorserver_SymbolManager.h"
#include "com_halvern_jquorserver_docserver_JDolvControlImpl.h"
#include "ctlbase/panpartdata.h"
#include "quor/CStringConverter.h"
#include "quor/DOLVContext.h"
#include "quor/DOLVControl.h"
#include "quor/JNIFrame.h"
#include "quor/JavaRecords.h"
#include "quor/Observers.h"
#include "quor/ZEPHException.h"
#include "viewcore/attribkeys.h"
#include "viewcore/globalattrib.h"
#include "viewcore/panstorage.h"

#define NATIVE(ret, name) \
  extern "C" JNIEXPORT ret JNICALL Java_com_halvern_jquorserver_docserver_JDolvControlImpl_##name

using namespace quor;
using Context = boost::shared_ptr<DOLVContext>;

namespace {

jbyteArray ConvertToWMF(JNIEnv* env, jbyteArray document) {
  return NativeFrame<jbyteArray>(env, "convertToWMF", nullptr, [&]() -> jbyteArray {
    std::vector<uint8_t> bytes;
    ByteArrayToVector(env, document, bytes);
    CPanMemoryStorage storage(nullptr, -1, 0, 131072);
    if (!ConvertBytesToWMF(bytes, storage) || storage.GetBufferSize() < 1 || !storage.GetBuffer()) return nullptr;
    return BytesToJava(env, storage.GetBuffer(), size_t(storage.GetBufferSize()));
  });
}

}  // namespace

NATIVE(jobjectArray, fileGetStrings)(JNIEnv* env, jobject, jlong handle) {
  return NativeFrame<jobjectArray>(env, "fileGetStrings", nullptr, [&]() -> jobjectArray {
    Context c = WithControl(env, handle, kNoControl);
    if (!c) return nullptr;
    std::vector<MBString> strings;
    c->fileGetStrings(strings);
    if (strings.empty()) return nullptr;
    jobjectArray array = CStringConverter::ToJStringArray(env, strings, 0);
    CheckJava(env, "fileGetStrings");
    return array;
  });
}

NATIVE(void, fileSetTileMode)(JNIEnv* env, jobject, jlong handle, jint mode) {
  NativeFrame(env, "fileSetTileMode", [&] {
    Context c = WithControl(env, handle, kNoControl);
    if (!c) return;
    CDOLVControl* control = c->GetControl();
    const WORD before = control->GetTileMode();
    control->SetTileMode(WORD(mode & 0xFFFF));
    c->Delete3dData();
    c->ClearCMFStreamingState();
    c->ClearCMFCharacterGlyphCacheState();
    control->Regen(0);
    // Mode 2 regenerates once and leaves the stored mode as it was.
    if (mode == 2) control->SetTileMode(before);
  });
}

NATIVE(jobject, fileGetPartialResults)(JNIEnv* env, jobject, jlong handle, jobjectArray resolved) {
  return NativeFrame<jobject>(env, "fileGetPartialResults", nullptr, [&]() -> jobject {
    Context c = WithControl(env, handle, kNoControl);
    if (!c) return nullptr;
    if (resolved) c->AddResolvedResources(env, resolved);
    CheckJava(env, "fileGetPartialResults");
    return c->GetPartialResults(env);
  });
}

NATIVE(void, fileCancelCurrentTask)(JNIEnv* env, jobject, jlong handle) {
  NativeFrame(env, "fileCancelCurrentTask", [&] {
    Context c = WithControl(env, handle, kNoControl);
    if (c) c->CancelCurrentTask();
  });
}

NATIVE(jboolean, fileIsMetafileAllowed)(JNIEnv* env, jobject, jlong handle) {
  return NativeFrame<jboolean>(env, "fileIsMetafileAllowed", JNI_TRUE, [&]() -> jboolean {
    Context c = WithControl(env, handle, kNoControl);
    if (!c) return JNI_FALSE;
    if (c->IsPasswordProtected()) return JNI_FALSE;
    CPanGlobalAttributeQuery query(METAFILE_CACHING);
    c->GetControl()->GetGlobalAttributeInfo(&query);
    if (query.Value().empty()) return JNI_TRUE;
    return boost::any_cast<bool>(query.Value()) ? JNI_TRUE : JNI_FALSE;
  });
}

NATIVE(jobjectArray, fileExtractTo)(JNIEnv* env, jobject, jlong handle, jstring folder) {
  return NativeFrame<jobjectArray>(env, "fileExtractTo", nullptr, [&]() -> jobjectArray {
    Context c = WithControl(env, handle, "fileExtractTo: DolvContext is NULL");
    if (!c) return nullptr;
    const MBString target = CStringConverter::ToMultibyte(CStringConverter::ToPath16(env, folder), 0);
    CExtractionObserver observer;
    PAN_ARCHIVE_EXTRACT_INFO info{};
    info.pObserver = static_cast<IExtractionObserver*>(&observer);
    std::strncpy(info.szFolder, target.c_str(), sizeof info.szFolder - 1);
    c->fileExtractTo(info);
    jobjectArray files = CStringConverter::ToJStringArray(env, observer.GetFiles(), 0);
    CheckJava(env, "fileExtractTo");
    return files;
  });
}

NATIVE(jobject, fileSearch)(JNIEnv* env, jobject, jlong handle, jobject search) {
  return NativeFrame<jobject>(env, "fileSearch", search, [&]() -> jobject {
    Context c = WithControl(env, handle, kNoControl);
    if (!c) return nullptr;
    if (!search) return nullptr;
    LocalRef<jclass> cls(env, env->GetObjectClass(search));
    DOLVContext::SearchOptions options{};
    options.bDownward = CallBoolGetter(env, search, cls.get(), "isDownward") ? 1 : 0;
    options.bWrapped = CallBoolGetter(env, search, cls.get(), "isWrapped") ? 1 : 0;
    options.bMatchCase = CallBoolGetter(env, search, cls.get(), "getMatchCase") ? 1 : 0;
    options.bWholeWord = CallBoolGetter(env, search, cls.get(), "getMatchWholeWord") ? 1 : 0;
    LocalRef<jstring> text(
        env, static_cast<jstring>(CallObjectGetter(env, search, cls.get(), "getSearchString", "()Ljava/lang/String;")));
    LocalRef<jobject> start(
        env, CallObjectGetter(env, search, cls.get(), "getStartPos", "()Lcom/halvern/core/PAN_CtlCaretPos;"));
    PAN_CtlCaretPos caret = CaretPosFromJava(env, start.get());
    std::vector<std::array<tagPAN_Point, 4>> boxes;
    const bool found = c->fileSearch(CStringConverter::ToUnicode16(env, text.get()), options, caret, boxes);

    LocalRef<jobject> position(env, found ? CaretPosToJava(env, caret) : nullptr);
    std::vector<tagPAN_Point> corners;
    for (const auto& box : boxes) corners.insert(corners.end(), box.begin(), box.end());
    LocalRef<jobjectArray> points(
        env, found ? RecordsToJavaArray(env, "com/halvern/core/PAN_CtlPoint", corners,
                                        [](JNIEnv* e, const tagPAN_Point& p) { return PlanePointToJava(e, p.x, p.y); })
                   : nullptr);
    CallSetter(env, search, cls.get(), "setFound", "(Z)V", {JBool(found)});
    CallSetter(env, search, cls.get(), "setNumOccurences", "(I)V", {JInt(found ? jint(boxes.size()) : 0)});
    CallSetter(env, search, cls.get(), "setFoundPos", "(Lcom/halvern/core/PAN_CtlCaretPos;)V",
               {JObject(position.get())});
    CallSetter(env, search, cls.get(), "setFoundBPoints", "([Lcom/halvern/core/PAN_CtlPoint;)V",
               {JObject(points.get())});
    return search;
  });
}

NATIVE(void, fileSimplifyModel)(JNIEnv* env, jobject, jlong handle, jobject release) {
  NativeFrame(env, "fileSimplifyModel", [&] {
    Context c = WithControl(env, handle, "DolvContext is NULL");
    if (!c || !release) return;
    LocalRef<jclass> cls(env, FindClassOrThrow(env, "com/halvern/core/PAN_CtlReleaseData"));
    const jint type = CallIntGetter(env, release, cls.get(), "getSimplifyType");
    LocalRef<jintArray> ids(env,
                            static_cast<jintArray>(CallObjectGetter(env, release, cls.get(), "getEntityIDs", "()[I")));
    std::vector<int32_t> entities;
    IntArrayToVector(env, ids.get(), entities);
    if (type == 1) {
      tagPAN_CtlEntityID entity{entities.empty() ? 0 : entities.front(), 0};
      c->fileDetectIdenticalParts(entity);
    } else if (type == 2) {
      PAN_CtlReleaseData request;
      request.nCleanupTypes = uint8_t(CallIntGetter(env, release, cls.get(), "getCleanupTypes") & 0xFF);
      request.pEntities = entities.empty() ? nullptr : entities.data();
      request.nEntities = int32_t(entities.size());
      c->fileCleanupData(&request);
    }
  });
}

NATIVE(jbyteArray, convertToWMF)(JNIEnv* env, jobject, jbyteArray document) { return ConvertToWMF(env, document); }

extern "C" JNIEXPORT jbyteArray JNICALL Java_com_halvern_jquorserver_SymbolManager_convertToWMF(JNIEnv* env, jobject,
                                                                                                jbyteArray document) {
  return ConvertToWMF(env, document);
}
