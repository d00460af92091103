// Natives that turn an open document into pictures: a page rendered into
// image or metafile bytes (or an EMF file), whether printing goes through
// bitmaps, and the extended file information.
#include <cstdio>

#include "com_halvern_jquorserver_docserver_JDolvControlImpl.h"
#include "quor/CStringConverter.h"
#include "quor/CvtOutput.h"
#include "quor/DOLVContext.h"
#include "quor/DOLVControl.h"
#include "quor/FileInfo.h"
#include "quor/JNIFrame.h"
#include "quor/JavaRecords.h"
#include "quor/RenderOptions.h"
#include "quor/ResourceRecords.h"
#include "quor/ZEPHException.h"
#include "viewcore/panstorage.h"

#define NATIVE(ret, name) \
  extern "C" JNIEXPORT ret JNICALL Java_com_halvern_jquorserver_docserver_JDolvControlImpl_##name

using namespace quor;
using Context = boost::shared_ptr<DOLVContext>;

namespace {

// Renders into memory, or into a temporary EMF file whose name is returned.
jobject Render(JNIEnv* env, const Context& c, jobject options, jintArray overlays) {
  std::vector<int32_t> pairs;
  IntArrayToVector(env, overlays, pairs);
  RenderOptions request = RenderOptionsFromJava(env, options);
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
  c->fileRender(request, storage);
  if (!storage.GetBuffer() || storage.GetBufferSize() <= 0) return nullptr;
  return BytesToJava(env, storage.GetBuffer(), size_t(storage.GetBufferSize()));
}

}  // namespace

NATIVE(jobject, fileRender)(JNIEnv* env, jobject, jlong handle, jobject options, jintArray overlays, jint) {
  return NativeFrame<jobject>(env, "fileRender", nullptr, [&]() -> jobject {
    Context c = WithControl(env, handle, "fileRender: lDolvContext is 0L");
    if (!c) return nullptr;
    try {
      return Render(env, c, options, overlays);
    } catch (const ZEPHException& e) {
      // The render's own failures (an unknown format, a render that made
      // nothing) reach Java with their text.
      ReportNativeError(env, e.what());
      return nullptr;
    }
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
