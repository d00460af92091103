// Natives that turn an open document into pictures: a page rendered into
// image or metafile bytes (or an EMF file), a compared model in the mode
// asked, whether printing goes through bitmaps, the extended file
// information, and the bands of a page's display list.
#include <cstdio>

#include "com_halvern_jquorserver_docserver_JDolvControlImpl.h"
#include "quor/CStringConverter.h"
#include "quor/ComparisonManager.h"
#include "quor/CvtOutput.h"
#include "quor/DOLVContext.h"
#include "quor/DOLVControl.h"
#include "quor/FileInfo.h"
#include "quor/JNIFrame.h"
#include "quor/JavaRecords.h"
#include "quor/RenderOptions.h"
#include "quor/ResourceRecords.h"
#include "quor/ZEPHException.h"
#include "ctlbase/panband.h"
#include "textlib/charcache.h"
#include "viewcore/panstorage.h"

#define NATIVE(ret, name) \
  extern "C" JNIEXPORT ret JNICALL Java_com_halvern_jquorserver_docserver_JDolvControlImpl_##name

using namespace quor;
using Context = boost::shared_ptr<DOLVContext>;

namespace {

// Renders into memory, or into a temporary EMF file whose name is returned.
jobject Render(JNIEnv* env, const Context& c, jobject options, jintArray overlays) {
  // No record names no page, format or size to render.
  if (!options) throw ZEPHException("fileRender: no render options");
  DOLVContext::C3DLock lock = c->Lock3D();
  std::vector<int32_t> pairs;
  IntArrayToVector(env, overlays, pairs);
  RenderOptions request = RenderOptionsFromJava(env, options);
  // A compared model shows what the request's view state asks: the first
  // model, the second or both coloured by their differences.
  if (CPanComparisonManager* compare = c->GetComparisonManager(false)) compare->ApplyMode(request.nViewState, c->GetWnd());
  AttachOverlayWindows(pairs, request.printInfo.overlays);
  if (request.strFormat == "EMF") {
    const MBString path = MakeTempFileName();
    if (path.empty()) throw ZEPHException("fileRender: no temporary file");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw ZEPHException("fileRender: the temporary file cannot be written");
    bool written = false;
    try {
      CPanStreamStorage storage(f);
      c->fileRender(request, storage);
      written = std::fflush(f) == 0;
    } catch (...) {
      std::fclose(f);
      RemoveTempFile(path);
      throw;
    }
    written = std::fclose(f) == 0 && written;
    if (!written) {
      RemoveTempFile(path);
      throw ZEPHException("fileRender: the temporary file cannot be written");
    }
    return CStringConverter::ToJString(env, path, 0);
  }
  CPanMemoryStorage storage(nullptr, -1, 0, 0x20000);
  c->fileRender(request, storage, &lock);
  if (lock.owns_lock()) lock.unlock();
  if (!storage.GetBuffer() || storage.GetBufferSize() <= 0) return nullptr;
  return BytesToJava(env, storage.GetBuffer(), size_t(storage.GetBufferSize()));
}

}  // namespace

NATIVE(jobject, fileRender)(JNIEnv* env, jobject, jlong handle, jobject options, jintArray overlays, jint) {
  return NativeFrame<jobject>(env, "fileRender", nullptr, [&]() -> jobject {
    Context c = WithControl(env, handle, "fileRender: lDolvContext is 0L");
    if (!c) return nullptr;
    // The render's own failures (an unknown format, a page the document
    // lacks, a render that made nothing) reach Java as every native's do:
    // "Unexpected error in fileRender: " and the reason.
    return Render(env, c, options, overlays);
  });
}

NATIVE(jboolean, fileIsPrintingUsesDIB)(JNIEnv* env, jobject, jlong handle) {
  return NativeFrame<jboolean>(env, "fileIsPrintingUsesDIB", JNI_FALSE, [&]() -> jboolean {
    Context c = WithControl(env, handle, kNoControl);
    if (!c) return JNI_FALSE;
    PAN_CtlFileInfo info{};
    c->GetControl()->GetFile(&info);
    CCvtMF mf(c->GetControl());
    mf.m_bPrinting = true;
    return mf.PrintingUsesDIB(info) ? JNI_TRUE : JNI_FALSE;
  });
}

NATIVE(jobject, fileInfoEx)(JNIEnv* env, jobject, jlong handle, jboolean drawFirst) {
  return NativeFrame<jobject>(env, "fileInfoEx", nullptr, [&]() -> jobject {
    Context c = WithControl(env, handle, "fileRender: lDolvContext is 0L");
    if (!c) return nullptr;
    FileInfoEx info;
    {
      // Resources the engine asks for meanwhile go to Java through the task.
      CTask<CResourceInfo> task(c.get(), "com/halvern/core/PAN_RESOURCEINFO", WriteResourceToJava,
                                ReadResourceFromJava, std::u16string(), true);
      c->fileGetInfo(drawFirst == 1, info);
    }
    return FileInfoToJava(env, info);
  });
}

namespace {

// The context of a band native; any want of one is an unexpected error.
Context BandContext(jlong handle, const char* native) {
  Context c = ContextRegistry::Find(handle);
  if (!c || !c->GetControl()) throw ZEPHException("no context");
  c->RefuseWhileOpening(native);
  return c;
}

// One band into a memory storage that may already hold a mark.
void FetchBand(const Context& c, int32_t list, int32_t index, CPanStorage& storage, zeph::CPan2DCharCache* glyphs) {
  PAN_CtlBand band{};
  band.nDisplayList = list;
  band.nBand = index;
  band.pStorage = &storage;
  band.pStreamingState = c->GetCMFStreamingState();
  band.pCharCache = glyphs;
  c->GetControl()->GetMetafileBand(&band);
}

jbyteArray StorageBytes(JNIEnv* env, const CPanMemoryStorage& storage) {
  if (!storage.GetBuffer() || storage.GetBufferSize() <= 0) return nullptr;
  return BytesToJava(env, storage.GetBuffer(), size_t(storage.GetBufferSize()));
}

constexpr long kBandBudget = 262144;
constexpr int kBandMark = 0xA55A;

}  // namespace

NATIVE(jint, fileGetMetafileBandCount)(JNIEnv* env, jobject, jlong handle, jint list) {
  return NativeFrame<jint>(env, "fileGetMetafileBandCount", 0,
                           [&]() -> jint { return BandContext(handle, "fileGetMetafileBandCount")->GetControl()->GetMetafileBandCount(list); });
}

NATIVE(jbyteArray, fileGetMetafileBand)(JNIEnv* env, jobject, jlong handle, jint list, jint index) {
  return NativeFrame<jbyteArray>(env, "fileGetMetafileBand", nullptr, [&]() -> jbyteArray {
    Context c = BandContext(handle, "fileGetMetafileBand");
    const DOLVContext::C3DLock lock = c->Lock3D();
    CPanMemoryStorage storage(nullptr, -1, 0, 0x20000);
    FetchBand(c, list, index, storage, nullptr);
    return StorageBytes(env, storage);
  });
}

NATIVE(jobjectArray, fileGetMetafileBandListData)(JNIEnv* env, jobject, jlong handle, jobjectArray requests) {
  return NativeFrame<jobjectArray>(env, "fileGetMetafileBandListData", nullptr, [&]() -> jobjectArray {
    Context c = BandContext(handle, "fileGetMetafileBandListData");
    if (!requests) throw ZEPHException("no requests");
    const DOLVContext::C3DLock lock = c->Lock3D();
    const jsize n = env->GetArrayLength(requests);
    LocalRef<jclass> cls(env, FindClassOrThrow(env, "com/halvern/core/BandListData"));
    jmethodID getList = env->GetMethodID(cls.get(), "getBandListIndex", "()I");
    jmethodID getNext = env->GetMethodID(cls.get(), "getNextRequestBandIndex", "()I");
    jmethodID getEnd = env->GetMethodID(cls.get(), "getEndBandIndex", "()I");
    jmethodID setEnd = env->GetMethodID(cls.get(), "setEndBandIndex", "(I)V");
    jmethodID setData = env->GetMethodID(cls.get(), "setBandData", "(I[B)V");
    env->GetMethodID(cls.get(), "getStartBandIndex", "()I");
    CheckJava(env, "BandListData");
    zeph::CPan2DCharCache* sent = c->GetCharacterGlyphCacheState();
    long total = 0;
    std::vector<jsize> served;
    bool first = true, any = true;
    while (total < kBandBudget && (first || any)) {
      any = false;
      for (jsize i = 0; i < n && total <= kBandBudget; ++i) {
        LocalRef<jobject> request(env, env->GetObjectArrayElement(requests, i));
        CheckJava(env, "GetObjectArrayElement");
        if (!request) continue;
        const jint list = env->CallIntMethod(request.get(), getList);
        CheckJava(env, "getBandListIndex");
        jint end = env->CallIntMethod(request.get(), getEnd);
        CheckJava(env, "getEndBandIndex");
        if (end == -1) {
          // A list the page lacks has no bands: its end stays before its
          // first band and nothing of it is fetched.
          end = c->GetControl()->GetMetafileBandCount(list) - 1;
          env->CallVoidMethod(request.get(), setEnd, end);
          CheckJava(env, "setEndBandIndex");
        }
        const jint next = env->CallIntMethod(request.get(), getNext);
        CheckJava(env, "getNextRequestBandIndex");
        if (next == -1 || next > end) continue;
        CPanMemoryStorage storage(nullptr, -1, 0, 0x20000);
        storage.Write(static_cast<unsigned short>(kBandMark));  // the 16-bit mark
        zeph::CPan2DCharCache glyphs;
        FetchBand(c, list, next, storage, &glyphs);
        glyphs.SaveDelta(storage, *sent);
        LocalRef<jbyteArray> bytes(env, StorageBytes(env, storage));
        env->CallVoidMethod(request.get(), setData, next, bytes.get());
        CheckJava(env, "setBandData");
        total += storage.GetBufferSize();
        any = true;
        if (first) served.push_back(i);
      }
      first = false;
    }
    if (served.empty()) return nullptr;
    jobjectArray result = env->NewObjectArray(jsize(served.size()), cls.get(), nullptr);
    CheckJava(env, "NewObjectArray");
    for (size_t k = 0; k < served.size(); ++k) {
      LocalRef<jobject> request(env, env->GetObjectArrayElement(requests, served[k]));
      env->SetObjectArrayElement(result, jsize(k), request.get());
      CheckJava(env, "SetObjectArrayElement");
    }
    return result;
  });
}
