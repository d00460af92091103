// Natives of the document control that read and change a document's
// structure: layers (also per viewport), external references, blocks,
// named views, bookmarks, links, the line-style table and the row and column
// sizes of a table document.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "com_halvern_jquorserver_docserver_JDolvControlImpl.h"
#include "quor/DOLVContext.h"
#include "quor/DOLVControl.h"
#include "quor/JNIFrame.h"
#include "quor/JavaRecords.h"
#include "quor/ResourceRecords.h"
#include "quor/Task.h"

#define NATIVE(ret, name) extern "C" JNIEXPORT ret JNICALL Java_com_halvern_jquorserver_docserver_JDolvControlImpl_##name

using namespace quor;
using Context = boost::shared_ptr<DOLVContext>;

namespace {

constexpr WORD kAllPages = 0xffff;

// A Java array of the records, null for none.
template <class T, class Convert>
jobjectArray ListOrNull(JNIEnv* env, const char* cls, const std::vector<T>& list, Convert convert) {
  return list.empty() ? nullptr : RecordsToJavaArray(env, cls, list, convert);
}

void SendLayers(JNIEnv* env, CDOLVControl* control, jobjectArray layers, WORD page) {
  if (!layers) return;
  std::vector<PAN_LAYER> list = JavaArrayToRecords<PAN_LAYER>(env, layers, LayerFromJava);
  control->SetLayerState(list, page);
}

// Empties the context's rendering caches and regenerates, also when the
// change before it failed.
class CacheReset {
 public:
  CacheReset(DOLVContext* context, bool always) : m_pContext(context), m_bAlways(always) {}
  CacheReset(const CacheReset&) = delete;
  CacheReset& operator=(const CacheReset&) = delete;
  ~CacheReset() {
    try {
      CDOLVControl* control = m_pContext->GetControl();
      if (!m_bAlways && control) {
        PAN_CtlFileInfo info;
        std::memset(&info, 0, sizeof info);
        control->GetFile(&info);
        if (info.dwHints & 0x1180000) return;
      }
      m_pContext->Delete3dData();
      m_pContext->ClearCMFStreamingState();
      m_pContext->ClearCMFCharacterGlyphCacheState();
      if (control) control->Regen(0);
    } catch (...) {
    }
  }

 private:
  DOLVContext* m_pContext;
  bool m_bAlways;
};

}  // namespace

NATIVE(jobjectArray, fileGetLayersState)(JNIEnv* env, jobject, jlong handle) {
  return NativeFrame<jobjectArray>(env, "fileGetLayersState", nullptr, [&]() -> jobjectArray {
    Context c = WithControl(env, handle, kNoControl);
    if (!c) return nullptr;
    std::vector<PAN_LAYER> list;
    c->GetControl()->GetLayerState(list, WORD(-1));
    return ListOrNull(env, "com/halvern/core/PAN_LAYER", list, LayerToJava);
  });
}

NATIVE(void, fileSetLayersState)(JNIEnv* env, jobject, jlong handle, jobjectArray layers) {
  NativeFrame(env, "fileSetLayersState", [&] {
    if (Context c = WithControl(env, handle, kNoControl)) SendLayers(env, c->GetControl(), layers, kAllPages);
  });
}

NATIVE(jobjectArray, fileGetViewportsState)(JNIEnv* env, jobject, jlong handle) {
  return NativeFrame<jobjectArray>(env, "fileGetViewportsState", nullptr, [&]() -> jobjectArray {
    Context c = WithControl(env, handle, kNoControl);
    if (!c) return nullptr;
    jclass found = env->FindClass("com/halvern/core/PAN_VIEWPORT");
    if (!found) {
      env->ExceptionClear();
      ReportNativeError(env, "PAN_VIEWPORT class not found");
      return nullptr;
    }
    LocalRef<jclass> cls(env, found);
    CDOLVControl* control = c->GetControl();
    int count = (control->GetFile().dwHints & 0x400) ? 1 : 128;
    LocalRef<jobject> shared(env, NewJavaRecord(env, cls.get()));
    jobjectArray result = env->NewObjectArray(jsize(count), cls.get(), shared.get());
    if (!result) {
      env->ExceptionClear();
      ReportNativeError(env, "fileGetViewportsState: viewportsArray is NULL");
      return nullptr;
    }
    for (int i = 0; i < count; ++i) {
      std::vector<PAN_LAYER> list;
      control->GetLayerState(list, WORD(i));
      if (list.empty()) continue;
      LocalRef<jobject> viewport(env, NewJavaRecord(env, cls.get()));
      LocalRef<jobjectArray> layers(env, RecordsToJavaArray(env, "com/halvern/core/PAN_LAYER", list, LayerToJava));
      CallSetter(env, viewport.get(), cls.get(), "setLayers", "([Lcom/halvern/core/PAN_LAYER;)V",
                 {JObject(layers.get())}, true);
      env->SetObjectArrayElement(result, jsize(i), viewport.get());
      CheckJava(env, "SetObjectArrayElement");
    }
    return result;
  });
}

NATIVE(void, fileSetViewportsState)(JNIEnv* env, jobject, jlong handle, jobjectArray viewports) {
  NativeFrame(env, "fileSetViewportsStates", [&] {
    Context c = WithControl(env, handle, kNoControl);
    if (!c || !viewports) return;
    const WORD n = WORD(env->GetArrayLength(viewports) & 0xFFFF);
    for (WORD i = 0; i < n; ++i) {
      LocalRef<jobject> viewport(env, env->GetObjectArrayElement(viewports, i));
      CheckJava(env, "GetObjectArrayElement");
      if (!viewport) continue;
      LocalRef<jobjectArray> layers(env, static_cast<jobjectArray>(CallObjectGetter(
                                             env, viewport.get(), nullptr, "getLayers", "()[Lcom/halvern/core/PAN_LAYER;")));
      // Each viewport's layers go to its own page: with one page value for
      // all, the last viewport's states would overwrite every other's.
      SendLayers(env, c->GetControl(), layers.get(), i);
    }
  });
}

NATIVE(jobjectArray, fileGetXRefsState)(JNIEnv* env, jobject, jlong handle) {
  return NativeFrame<jobjectArray>(env, "fileGetXRefsState", nullptr, [&]() -> jobjectArray {
    Context c = WithControl(env, handle, kNoControl);
    if (!c) return nullptr;
    std::vector<PAN_XREF> list;
    c->GetControl()->GetXRefState(list);
    return ListOrNull(env, "com/halvern/core/PAN_XREF", list, XRefToJava);
  });
}

NATIVE(void, fileSetXRefsState)(JNIEnv* env, jobject, jlong handle, jobjectArray xrefs) {
  NativeFrame(env, "fileSetXRefsState", [&] {
    Context c = WithControl(env, handle, kNoControl);
    if (!c || !xrefs) return;
    std::vector<PAN_XREF> list = JavaArrayToRecords<PAN_XREF>(env, xrefs, XRefFromJava);
    c->GetControl()->SetXRefState(list);
  });
}

NATIVE(jobjectArray, fileGetBlocksNames)(JNIEnv* env, jobject, jlong handle) {
  return NativeFrame<jobjectArray>(env, "fileGetBlocksNames", nullptr, [&]() -> jobjectArray {
    Context c = WithControl(env, handle, kNoControl);
    if (!c) return nullptr;
    std::vector<PAN_BLOCK> list;
    c->GetControl()->GetBlockNames(list);
    return RecordsToJavaArray(env, "com/halvern/core/PAN_BLOCK", list, BlockToJava);
  });
}

NATIVE(void, fileSetBlock)(JNIEnv* env, jobject, jlong handle, jint index) {
  NativeFrame(env, "fileSetBlock", [&] {
    Context c = WithControl(env, handle, kNoControl);
    if (!c) return;
    CTask<CResourceInfo> task(c.get(), "com/halvern/core/PAN_RESOURCEINFO", WriteResourceToJava, ReadResourceFromJava,
                              std::u16string(), true);
    CacheReset reset(c.get(), false);
    c->GetControl()->SetBlock(WORD(index));
  });
}

NATIVE(jobjectArray, fileGetViewsNames)(JNIEnv* env, jobject, jlong handle) {
  return NativeFrame<jobjectArray>(env, "fileGetViewsNames", nullptr, [&]() -> jobjectArray {
    Context c = WithControl(env, handle, kNoControl);
    if (!c) return nullptr;
    std::vector<PAN_VIEW> list;
    c->GetControl()->GetViewNames(list);
    return ListOrNull(env, "com/halvern/core/PAN_VIEW", list, ViewToJava);
  });
}

NATIVE(void, fileSetView)(JNIEnv* env, jobject, jlong handle, jobject view, jint index) {
  NativeFrame(env, "fileSetView", [&] {
    Context c = WithControl(env, handle, kNoControl);
    if (!c) return;
    CTask<CResourceInfo> task(c.get(), "com/halvern/core/PAN_RESOURCEINFO", WriteResourceToJava, ReadResourceFromJava,
                              std::u16string(), true);
    CacheReset reset(c.get(), true);
    if (view) {
      PAN_VIEW record = ViewFromJava(env, view);
      c->GetControl()->SetView(DWORD(index), &record);
    } else {
      c->GetControl()->SetView(DWORD(index));
    }
  });
}

NATIVE(jobjectArray, fileGetBookmarks)(JNIEnv* env, jobject, jlong handle) {
  return NativeFrame<jobjectArray>(env, "fileGetBookmarks", nullptr, [&]() -> jobjectArray {
    if (handle == 0) {
      ReportNativeError(env, "fileGetBookmarks: lDolvContext is 0L");
      return nullptr;
    }
    Context c = WithControl(env, handle, "fileGetBookmarks: DolvControl is NULL");
    if (!c) return nullptr;
    std::vector<PAN_BOOKMARK> list;
    c->GetControl()->GetBookmarks(list);
    return ListOrNull(env, "com/halvern/core/PAN_BOOKMARK", list, BookmarkToJava);
  });
}

NATIVE(jobjectArray, fileGetLinks)(JNIEnv* env, jobject, jlong handle) {
  return NativeFrame<jobjectArray>(env, "fileGetLinks", nullptr, [&]() -> jobjectArray {
    Context c = WithControl(env, handle, "fileGetLinks: DolvContext is NULL");
    if (!c) return nullptr;
    std::vector<CPanLink> list;
    c->GetControl()->GetLinks(list);
    return ListOrNull(env, "com/halvern/core/PAN_LINK", list, LinkToJava);
  });
}

NATIVE(jobjectArray, fileGetLineStyleTable)(JNIEnv* env, jobject, jlong handle) {
  return NativeFrame<jobjectArray>(env, "fileGetLineStyleTable", nullptr, [&]() -> jobjectArray {
    Context c = WithControl(env, handle, kNoControl);
    if (!c) return nullptr;
    std::vector<tagPAN_CtlLineStyle> list;
    // The engine's element arrays are freed however the conversion ends.
    struct FreeElements {
      std::vector<tagPAN_CtlLineStyle>& styles;
      ~FreeElements() {
        for (auto& s : styles) std::free(const_cast<double*>(s.pElements));
      }
    } freeElements{list};
    c->GetControl()->GetLineStyleTable(list);
    return ListOrNull(env, "com/halvern/core/PAN_CtlLineStyle", list, LineStyleToJava);
  });
}

NATIVE(jobjectArray, fileGetSpreadSheetDimensions)(JNIEnv* env, jobject, jlong handle) {
  return NativeFrame<jobjectArray>(env, "fileGetSpreadSheetDimensions", nullptr, [&]() -> jobjectArray {
    Context c = WithControl(env, handle, "fileGetSpreadSheetDimensions: DolvContext is NULL");
    if (!c) return nullptr;
    CDOLVControl* control = c->GetControl();
    PAN_CtlDimensions dims{};
    control->GetDims(&dims);
    // The counts take in the header column and row (index 0).
    const jsize columns = jsize(std::max<int32_t>(dims.nWidth, -1) + 1);
    const jsize rows = jsize(std::max<int32_t>(dims.nHeight, -1) + 1);
    auto sizes = [&](jsize n, bool ofRows) {
      std::vector<jint> values(static_cast<size_t>(n));
      for (jsize i = 0; i < n; ++i)
        values[size_t(i)] = jint(ofRows ? control->GetRowHeight(4, LPARAM(i)) : control->GetColWidth(4, LPARAM(i)));
      jintArray array = env->NewIntArray(n);
      CheckJava(env, "NewIntArray");
      if (n > 0) env->SetIntArrayRegion(array, 0, n, values.data());
      return array;
    };
    LocalRef<jintArray> heights(env, sizes(rows, true));
    LocalRef<jintArray> widths(env, sizes(columns, false));
    LocalRef<jclass> element(env, env->GetObjectClass(heights.get()));
    jobjectArray result = env->NewObjectArray(2, element.get(), nullptr);
    CheckJava(env, "NewObjectArray");
    env->SetObjectArrayElement(result, 0, heights.get());
    env->SetObjectArrayElement(result, 1, widths.get());
    return result;
  });
}
