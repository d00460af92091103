// Natives that convert an open document (2D and 3D, as cancellable tasks
// that Java polls), convert markup files, list the formats a document
// converts to, and write its streaming metafile.
#include <cstdio>

#include "baseio.h"
#include "com_halvern_jquorserver_docserver_JDolvControlImpl.h"
#include "convcore.h"
#include "quor/CStringConverter.h"
#include "quor/DOLVContext.h"
#include "quor/DOLVControl.h"
#include "quor/JNIFrame.h"
#include "quor/JavaRecords.h"
#include "quor/Observers.h"
#include "quor/TreeModifierRecords.h"
#include "quor/ZEPHException.h"

// Carries conversion requests from Java to the document's context and brings the results back. The
// conversion natives find the context by its handle, copy the Java options object getter by getter
// into an engine options record, and only then start the work, so the engine runs on its own copy
// of the settings. The 2D and 3D conversions also take the context's 3D lock and put a task on the
// context, through which Java follows and cancels them; they return the output name, or null when
// the conversion did not succeed. Markup travels as bytes through temporary files. The format list
// goes the other way, from engine records to Java objects.
#define NATIVE(ret, name) \
  extern "C" JNIEXPORT ret JNICALL Java_com_halvern_jquorserver_docserver_JDolvControlImpl_##name

using namespace quor;
using Context = boost::shared_ptr<DOLVContext>;

namespace {

// Tested against the dwHints of the open file. With the bit set, the format list is led by the 3D
// formats; without it, fileConvert3D returns null before it looks at its options.
constexpr uint32_t kHint3D = 0x400;

// Calls a String getter without arguments and converts the result; the local reference ends with
// this call, so reading many options does not pile up references in the frame.
MBString StringGetter(JNIEnv* env, jobject object, jclass cls, const char* name) {
  LocalRef<jstring> s(env, static_cast<jstring>(CallObjectGetter(env, object, cls, name, "()Ljava/lang/String;")));
  return CStringConverter::ToMultibyte(env, s.get(), 0);
}

// Builds one Java format record and calls itself through RecordsToJavaArray for the sub-formats,
// so the nesting can have any depth. The returned object is a plain local reference that the
// caller owns.
jobject FormatToJava(JNIEnv* env, const CCvtFormat& format) {
  LocalRef<jclass> cls(env, FindClassOrThrow(env, "com/halvern/core/PAN_Format"));
  jobject object = NewJavaRecord(env, cls.get());
  const char* text = "(Ljava/lang/String;)V";
  {
    // The inner scope drops both strings before the recursion below, so the outer levels of a
    // nested format do not keep them alive meanwhile.
    LocalRef<jstring> name(env, CStringConverter::ToJString(env, MBString(format.m_strName), 0));
    CallSetter(env, object, cls.get(), "setName", text, {JObject(name.get())}, true);
    LocalRef<jstring> module(env, CStringConverter::ToJString(env, MBString(format.m_strModule), 0));
    CallSetter(env, object, cls.get(), "setModule", text, {JObject(module.get())}, true);
  }
  // Without sub-formats the setter is not called, and the Java object keeps what its constructor
  // gave it; the colour depths below follow the same rule.
  if (!format.m_subFormats.empty()) {
    LocalRef<jobjectArray> subs(
        env, RecordsToJavaArray(env, "com/halvern/core/PAN_Format", format.m_subFormats, FormatToJava));
    CallSetter(env, object, cls.get(), "setSubFormats", "([Lcom/halvern/core/PAN_Format;)V", {JObject(subs.get())});
  }
  // Going through uint16_t avoids sign extension: a 16-bit value of -1 reaches Java as 65535. The
  // colour depths are widened in the same way.
  CallSetter(env, object, cls.get(), "setType", "(I)V", {JInt(jint(uint16_t(format.m_nType)))});
  if (!format.m_colorDepths.empty()) {
    LocalRef<jintArray> depths(env, env->NewIntArray(jsize(format.m_colorDepths.size())));
    CheckJava(env, "NewIntArray");
    std::vector<jint> values;
    for (int16_t d : format.m_colorDepths) values.push_back(jint(uint16_t(d)));
    env->SetIntArrayRegion(depths.get(), 0, jsize(values.size()), values.data());
    CallSetter(env, object, cls.get(), "setColorDepth", "([I)V", {JObject(depths.get())});
  }
  CallSetter(env, object, cls.get(), "setFixedWidth", "(I)V", {JInt(jint(format.m_dFixedWidth))});
  CallSetter(env, object, cls.get(), "setFixedHeight", "(I)V", {JInt(jint(format.m_dFixedHeight))});
  CallSetter(env, object, cls.get(), "setHints", "(I)V", {JInt(jint(format.m_dwHints))});
  LocalRef<jstring> extension(env, CStringConverter::ToJString(env, MBString(format.m_strExtension), 0));
  CallSetter(env, object, cls.get(), "setExtension", text, {JObject(extension.get())}, true);
  return object;
}

// Fills the 2D options from the request. Methods are looked up on the object's runtime class, so
// getters of a subclass count too. Markups, overlays and pens that come back null leave the
// matching fields of o as they were. Overlay windows are not known here; AttachConversionOverlays
// adds them afterwards.
void ConvertOptionsFromJava(JNIEnv* env, jobject object, CCvtOptions& o) {
  LocalRef<jclass> own(env, env->GetObjectClass(object));
  jclass cls = own.get();
  o.SetModule(StringGetter(env, object, cls, "getFormat").c_str());
  o.subFormat = int16_t(CallIntGetter(env, object, cls, "getSubFormatID"));
  o.SetFileName(StringGetter(env, object, cls, "getFileName").c_str());
  o.colourDepth = CallIntGetter(env, object, cls, "getColorDepth", -1);
  o.entityColour = uint32_t(CallIntGetter(env, object, cls, "getForeground"));
  o.modeWord = uint32_t(CallIntGetter(env, object, cls, "getModes"));
  // Any scale type other than 0 becomes 1; the engine field is only a switch.
  o.byScale = CallIntGetter(env, object, cls, "getScaleType") != 0 ? 1 : 0;
  // Java gives a percentage and the engine takes a factor: 150 becomes 1.5. The divisor has to be
  // floating point, since integer division would turn 150 into 1.
  o.scale = CallIntGetter(env, object, cls, "getScaleFactor") / 100.0;
  o.width = CallDoubleGetter(env, object, cls, "getWidth");
  o.height = CallDoubleGetter(env, object, cls, "getHeight");
  o.pageSize = CallIntGetter(env, object, cls, "getPageSize");
  o.units = CallIntGetter(env, object, cls, "getUnits");
  o.resolution = CallDoubleGetter(env, object, cls, "getStepsPerInch", 200);
  o.area = CallIntGetter(env, object, cls, "getArea");
  o.pages = CallIntGetter(env, object, cls, "getPages");
  o.firstPage = CallIntGetter(env, object, cls, "getFromPage");
  o.lastPage = CallIntGetter(env, object, cls, "getToPage");
  {
    LocalRef<jobject> range(env,
                            CallObjectGetter(env, object, cls, "getInputRange", "()Lcom/halvern/core/PAN_CtlRange;"));
    o.inputRange = RangeFromJava(env, range.get());
  }
  LocalRef<jobjectArray> markups(
      env, static_cast<jobjectArray>(CallObjectGetter(env, object, cls, "getMarkups", "()[Ljava/lang/String;")));
  if (markups)
    o.markupFiles = JavaArrayToRecords<std::string>(env, markups.get(), [](JNIEnv* e, jobject s) {
      return std::string(CStringConverter::ToMultibyte(e, static_cast<jstring>(s), 0).c_str());
    });
  LocalRef<jobjectArray> overlays(env, static_cast<jobjectArray>(CallObjectGetter(
                                           env, object, cls, "getOverlays", "()[Lcom/halvern/core/OverlayInfo;")));
  if (overlays) {
    o.overlays.clear();
    // The document ID is kept as the overlay's value and the window starts as null.
    // AttachConversionOverlays later uses that ID to find the window.
    for (const OverlayInfo& info : JavaArrayToRecords<OverlayInfo>(env, overlays.get(), OverlayInfoFromJava))
      o.overlays.emplace_back(info.dXOffset, info.dYOffset, info.dXScale, int32_t(info.nDocID), nullptr);
  }
  // Declared as Object because the getter has two array forms: pen objects when the options are
  // VectorConvertOptions, widths as double[] otherwise. The class of the options decides below,
  // not the class of the array.
  LocalRef<jobject> pens(env, CallObjectGetter(env, object, cls, "getPens", "()Ljava/lang/Object;"));
  if (pens) {
    LocalRef<jclass> vector(env, env->FindClass("com/halvern/core/VectorConvertOptions"));
    // A failed FindClass leaves a Java exception pending, and most JNI calls are not allowed until
    // it is cleared. The options are then read as the plain kind with widths.
    if (!vector) env->ExceptionClear();
    if (!vector || !env->IsInstanceOf(object, vector.get())) {
      std::vector<double> widths;
      DoubleArrayToVector(env, static_cast<jdoubleArray>(pens.get()), widths);
      // At most 256 pens are taken: of 300 widths the first 256 stay. The pen table in the other
      // branch has the same limit.
      if (widths.size() > 256) widths.resize(256);
      o.penThickness.clear();
      // The fraction is cut, not rounded: a width of 2.7 is stored as 2.
      for (double w : widths) o.penThickness.push_back(uint16_t(int(w)));
      // Widths given are widths to draw with.
      o.penThicknessInUse = o.penThickness.empty() ? 0 : 1;
    } else {
      auto table = static_cast<jobjectArray>(pens.get());
      const jsize count = std::min<jsize>(env->GetArrayLength(table), 256);
      LocalRef<jclass> penClass(env, FindClassOrThrow(env, "com/halvern/core/Pen"));
      o.pens.clear();
      for (jsize i = 0; i < count; ++i) {
        LocalRef<jobject> pen(env, env->GetObjectArrayElement(table, i));
        CheckJava(env, "GetObjectArrayElement");
        if (!pen) {
          // A null element still takes a place as a default pen; skipping it would shift the pens
          // after it, and index i would no longer mean element i of the Java array.
          o.pens.emplace_back();
          continue;
        }
        o.pens.emplace_back(COLORREF(uint32_t(CallIntGetter(env, pen.get(), penClass.get(), "getColor"))),
                            CallDoubleGetter(env, pen.get(), penClass.get(), "getThickness"),
                            CallIntGetter(env, pen.get(), penClass.get(), "getSpeed"));
      }
    }
  }
}

// The overlay pairs of the request give the overlays their engine windows.
void AttachConversionOverlays(JNIEnv* env, jintArray pairs, CCvtOptions& o) {
  std::vector<int32_t> values;
  IntArrayToVector(env, pairs, values);
  std::vector<OverlayInfo> overlays;
  // AttachOverlayWindows works on OverlayInfo records, so temporary ones are made that carry just
  // the document ID. There is one for each conversion overlay, in the same order, which lets the
  // loop at the end copy the windows back by index.
  for (const COverlayInfo& c : o.overlays) {
    OverlayInfo info;
    info.nDocID = uint32_t(c.m_nValue);
    overlays.push_back(info);
  }
  AttachOverlayWindows(values, overlays);
  for (size_t i = 0; i < overlays.size(); ++i) o.overlays[i].m_hWnd = overlays[i].hWnd;
}

// The 3D counterpart of ConvertOptionsFromJava. It leaves the tolerance alone, because
// fileConvert3D takes that from the profile and not from the request.
void Convert3DOptionsFromJava(JNIEnv* env, jobject object, CCvtOptions3D& o) {
  LocalRef<jclass> own(env, env->GetObjectClass(object));
  jclass cls = own.get();
  o.SetModule(StringGetter(env, object, cls, "getFormat").c_str());
  o.subFormat = int16_t(CallIntGetter(env, object, cls, "getSubFormatID"));
  o.SetFileName(StringGetter(env, object, cls, "getFileName").c_str());
  o.flags = uint32_t(CallIntGetter(env, object, cls, "getFlags"));
  LocalRef<jintArray> ids(env,
                          static_cast<jintArray>(CallObjectGetter(env, object, cls, "getSelectedEntities", "()[I")));
  // Null and empty differ: null leaves the selection of o untouched, while an empty array sets an
  // empty selection.
  if (ids) {
    std::vector<int32_t> values;
    IntArrayToVector(env, ids.get(), values);
    std::vector<CPanEntityID> selection;
    // Java has no unsigned int, so identifiers above 2147483647 arrive negative; the cast restores
    // them, for example -1 to 4294967295.
    for (int32_t id : values) selection.emplace_back(uint32_t(id));
    o.SetSelectedEntities(selection);
  }
  o.units = CallIntGetter(env, object, cls, "getBaseFileUnits", 1);
}

// The request's tree modifier (null when it names none), filled into the
// context's modifier and applied to the document's model tree.
quor::CTreeModifier* ApplyTreeModifier(JNIEnv* env, DOLVContext& context, jobject options) {
  LocalRef<jobject> request(
      env, CallObjectGetter(env, options, nullptr, "getTreeModifier", "()Lcom/halvern/core/TreeModifier;"));
  if (!request) return nullptr;
  return ApplyJavaTreeModifier(env, context, request.get());
}

// Java sees a failed or cancelled conversion as a null name; the output text is not looked at
// then.
jstring ConvertedName(JNIEnv* env, bool done, const MBString& output) {
  return done ? CStringConverter::ToJString(env, output, 0) : nullptr;
}

}  // namespace

// Lists the formats the open document can be converted to. A missing context, control or window is
// reported and gives null, and so does an empty list, so Java gets either null or an array with at
// least one format.
NATIVE(jobjectArray, fileGetConvertFormats)(JNIEnv* env, jobject, jlong handle) {
  return NativeFrame<jobjectArray>(env, "fileGetConvertFormats", nullptr, [&]() -> jobjectArray {
    Context c = ContextRegistry::Find(handle);
    if (!c) {
      ReportNativeError(env, "fileGetConvertFormats: lDolvContext is 0L");
      return nullptr;
    }
    if (!c->GetControl() || !c->GetWnd()) {
      ReportNativeError(env, "fileGetConvertFormats: hCtl == 0L");
      return nullptr;
    }
    std::vector<CCvtFormat> formats = CConvert(c->GetWnd()).GetFormats();
    const PAN_CtlFileInfo info = c->GetControl()->GetFile();
    if (info.dwHints & kHint3D) {
      std::vector<CCvtFormat> list = CConvert3D(c->GetWnd()).GetFormats();
      // For a 3D document the 3D formats come first and only the 2D formats of type 1 follow. With
      // 3D formats A and B and 2D formats of types 0, 1 and 2, the result is A, B and the one of
      // type 1.
      for (const CCvtFormat& f : formats)
        if (f.m_nType == 1) list.push_back(f);
      formats = std::move(list);
    }
    if (formats.empty()) return nullptr;
    return RecordsToJavaArray(env, "com/halvern/core/PAN_Format", formats, FormatToJava);
  });
}

// Converts the document with the request's options and returns the output name. The options must
// be read before the overlays are attached, since the attaching works on the overlays they
// brought.
NATIVE(jstring, fileConvert)(JNIEnv* env, jobject, jlong handle, jobject options, jintArray overlays) {
  return NativeFrame<jstring>(env, "fileConvert", nullptr, [&]() -> jstring {
    Context c = WithControl(env, handle, "fileConvert: lDolvContext is NULL");
    if (!c) return nullptr;
    if (!options) throw ZEPHException("no conversion options");
    // Declared before the restorer, so it is released after it: locals are destroyed in reverse
    // order, and the model tree is given back while the lock is still held.
    const DOLVContext::C3DLock lock = c->Lock3D();
    CCvtOptions o;
    ConvertOptionsFromJava(env, options, o);
    // The control's own mode bits are added to those of the request, except 0x100, which counts
    // only if the request sets it. A control mode of 0x130 and a request of 0x1 give 0x31.
    o.modeWord |= c->GetControl()->GetMode(0) & ~DWORD(0x100);
    // The model tree is given back however the conversion ends.
    CTreeRestorer restorer(*c);
    restorer.Set(ApplyTreeModifier(env, *c, options));
    AttachConversionOverlays(env, overlays, o);
    // From here Java can poll and cancel the conversion through the context. The cancel object
    // points to the task, so it has to be declared after it and be destroyed first.
    CTask<int> task(c.get());
    CConversionTask cancel(&task);
    MBString output;
    const bool done = c->Convert(o, output, cancel);
    return ConvertedName(env, done, output);
  });
}

// Converts the model of a 3D document. The hint is tested before the options, so a document
// without it gives null even when the options are null; for a 3D document null options throw.
NATIVE(jstring, fileConvert3D)(JNIEnv* env, jobject, jlong handle, jobject options) {
  return NativeFrame<jstring>(env, "fileConvert", nullptr, [&]() -> jstring {
    Context c = WithControl(env, handle, "fileConvert3D: lDolvContext is NULL");
    if (!c) return nullptr;
    if (!(c->GetControl()->GetFile().dwHints & kHint3D)) return nullptr;
    if (!options) throw ZEPHException("no conversion options");
    const DOLVContext::C3DLock lock = c->Lock3D();
    CCvtOptions3D o;
    Convert3DOptionsFromJava(env, options, o);
    // The tolerance comes from the profile of the control, with 0 as the default when the entry is
    // absent.
    o.tolerance = PanGetPrivateProfileReal("Export Options", "EXPORTTESSELLATIONTOL", 0,
                                           c->GetControl()->GetProfileName().c_str());
    // The model stays as the modifier left it after the call.
    ApplyTreeModifier(env, *c, options);
    CTask<int> task(c.get());
    CConversionTask cancel(&task);
    MBString output;
    const bool done = c->Convert3D(o, output, cancel);
    return ConvertedName(env, done, output);
  });
}

// Converts markup bytes to the target format by way of two files: the bytes are written to a
// temporary input, ConvertMarkup names the output, and that is read back whole. A failed write,
// conversion or open gives null, while empty input and an empty result throw.
NATIVE(jbyteArray, convertMarkup)
(JNIEnv* env, jobject, jlong handle, jstring name, jbyteArray markup, jobject conversion) {
  return NativeFrame<jbyteArray>(env, "fileConvertMarkup", nullptr, [&]() -> jbyteArray {
    Context c = WithControl(env, handle, "fileConvertMarkup: lDolvContext is NULLL");
    if (!c) return nullptr;
    const MBString document = CStringConverter::ToMultibyte(env, name, 0);
    std::vector<uint8_t> bytes;
    ByteArrayToVector(env, markup, bytes);
    if (bytes.empty()) throw ZEPHException("no markup bytes");
    const CTempFile input(MakeTempFileName());
    if (!input.Write(bytes)) return nullptr;
    const jint target = CallIntGetter(env, conversion, nullptr, "getTargetFormat");
    MBString output;
    if (!c->ConvertMarkup(document, input.Path(), output, target)) return nullptr;
    // Takes charge of the output only once the conversion has succeeded and named it. It covers
    // the returns and throws below, and as a local of the whole body it outlives the open file.
    const CTempFile removeOutput(output);
    std::FILE* f = std::fopen(output.c_str(), "rb");
    if (!f) return nullptr;
    std::vector<uint8_t> converted;
    // The size is found by seeking to the end. A failed seek, a size of 0 or -1, and a short read
    // all end with an empty vector, so the one test after fclose covers them.
    if (std::fseek(f, 0, SEEK_END) == 0) {
      const long size = std::ftell(f);
      if (size > 0 && std::fseek(f, 0, SEEK_SET) == 0) {
        converted.resize(size_t(size));
        if (std::fread(converted.data(), 1, converted.size(), f) != converted.size()) converted.clear();
      }
    }
    // Closed before the test that may throw, because f is a bare pointer that nothing else would
    // close.
    std::fclose(f);
    if (converted.empty()) throw ZEPHException("the converted markup file is empty");
    return BytesToJava(env, converted.data(), converted.size());
  });
}

// Returns false both when there is no control and when the metafile could not be written; the
// result alone does not tell Java which it was.
NATIVE(jboolean, fileCreateMetafile)(JNIEnv* env, jobject, jlong handle, jstring path) {
  return NativeFrame<jboolean>(env, "fileCreateMetafile", JNI_FALSE, [&]() -> jboolean {
    Context c = WithControl(env, handle, "DolvContext is NULLL");
    if (!c) return JNI_FALSE;
    return c->fileCreateMetafile(CStringConverter::ToPath16(env, path)) ? JNI_TRUE : JNI_FALSE;
  });
}
