// Java records of rendering and printing: RenderOptions and PrintInfo read
// into the native render request.
#include "quor/CStringConverter.h"
#include "quor/JavaRecords.h"

namespace quor {

namespace {

// A missing field leaves a pending NoSuchFieldError, and further JNI calls are not allowed while
// one is pending. Clearing it turns the failure into a null ID, which the readers below take as a
// value not given.
jfieldID FieldOf(JNIEnv* env, jclass cls, const char* name, const char* signature) {
  if (!cls) return nullptr;
  jfieldID id = env->GetFieldID(cls, name, signature);
  if (!id) env->ExceptionClear();
  return id;
}

// A field the class lacks reads as an empty string, with no exception left behind.
std::u16string WideField(JNIEnv* env, jobject object, jclass cls, const char* name) {
  jfieldID f = FieldOf(env, cls, name, "Ljava/lang/String;");
  if (!f) return {};
  LocalRef<jstring> s(env, static_cast<jstring>(env->GetObjectField(object, f)));
  return CStringConverter::ToUnicode16(env, s.get());
}

// Same lookup as WideField, but the text is converted to multibyte with code page argument 0, not
// the 65001 used for the render format.
MBString AnsiField(JNIEnv* env, jobject object, jclass cls, const char* name) {
  jfieldID f = FieldOf(env, cls, name, "Ljava/lang/String;");
  if (!f) return {};
  LocalRef<jstring> s(env, static_cast<jstring>(env->GetObjectField(object, f)));
  return CStringConverter::ToMultibyte(env, s.get(), 0);
}

// Zero stands both for a missing field and for a stored zero; the caller cannot tell them apart.
int32_t IntField(JNIEnv* env, jobject object, jclass cls, const char* name) {
  jfieldID f = FieldOf(env, cls, name, "I");
  return f ? env->GetIntField(object, f) : 0;
}

// Gives exactly 1 or 0, and 0 when the field is missing.
int32_t BoolField(JNIEnv* env, jobject object, jclass cls, const char* name) {
  jfieldID f = FieldOf(env, cls, name, "Z");
  return f && env->GetBooleanField(object, f) ? 1 : 0;
}

}  // namespace

// Fills the record in place from the Java object's fields, not its getters. A null object leaves
// it untouched. The plain numbers, flags and strings are overwritten even when their field is
// missing, with zero or empty text, while the guarded blocks (page rectangle, markups, placement,
// overlays) keep what the record held.
void PrintInfoFromJava(JNIEnv* env, jobject info, PrintInfo& out) {
  if (!info) return;
  LocalRef<jclass> cls(env, FindClassOrOwn(env, "com/halvern/core/PrintInfo", info));
  jclass c = cls.get();
  if (jfieldID f = FieldOf(env, c, "printerPageSize", "Ljava/awt/Rectangle;")) {
    LocalRef<jobject> r(env, env->GetObjectField(info, f));
    out.rcPrinterPage = RectFromJava(env, r.get());
  }
  out.nPrinterResY = IntField(env, info, c, "printerResY");
  out.nPrinterResX = IntField(env, info, c, "printerResX");
  out.strHeaderTopLeft = WideField(env, info, c, "headersTopLeftText");
  out.strHeaderTopCenter = WideField(env, info, c, "headersTopCenterText");
  out.strHeaderTopRight = WideField(env, info, c, "headersTopRightText");
  // Java names the bottom texts as headers too; they belong to the footer members here. The names
  // must stay as Java spells them, because a misspelt one would silently read as empty.
  out.strFooterBottomLeft = WideField(env, info, c, "headersBottomLeftText");
  out.strFooterBottomCenter = WideField(env, info, c, "headersBottomCenterText");
  out.strFooterBottomRight = WideField(env, info, c, "headersBottomRightText");
  out.strHeaderFontName = AnsiField(env, info, c, "headersFontName");
  out.nHeaderFontSize = IntField(env, info, c, "headersFontSize");
  out.bHeaderFontItalic = BoolField(env, info, c, "headersFontIsItalic");
  out.bHeaderFontBold = BoolField(env, info, c, "headersFontIsBold");
  out.strWatermarkText = WideField(env, info, c, "watermarkText");
  out.nWatermarkOrientation = IntField(env, info, c, "watermarkOrientation");
  out.strWatermarkFontName = AnsiField(env, info, c, "watermarkFontName");
  out.nWatermarkFontSize = IntField(env, info, c, "watermarkFontSize");
  out.bWatermarkFontItalic = BoolField(env, info, c, "watermarkFontIsItalic");
  out.bWatermarkFontBold = BoolField(env, info, c, "watermarkFontIsBold");
  if (jfieldID f = FieldOf(env, c, "markups", "[Ljava/lang/String;")) {
    LocalRef<jobjectArray> a(env, static_cast<jobjectArray>(env->GetObjectField(info, f)));
    // A null array leaves the list as it was. The cast of each element to a string holds because
    // the field was looked up with the type String[].
    if (a)
      out.markupFiles = JavaArrayToRecords<MBString>(env, a.get(), [](JNIEnv* e, jobject s) {
        return CStringConverter::ToMultibyte(e, static_cast<jstring>(s), 0);
      });
  }
  if (jfieldID f = FieldOf(env, c, "markupInfo", "Lcom/halvern/core/MarkupInfo;")) {
    LocalRef<jobject> m(env, env->GetObjectField(info, f));
    if (m) out.markupPlacement = MarkupInfoFromJava(env, m.get());
  }
  if (jfieldID f = FieldOf(env, c, "overlays", "[Lcom/halvern/core/OverlayInfo;")) {
    LocalRef<jobjectArray> a(env, static_cast<jobjectArray>(env->GetObjectField(info, f)));
    // The render native pairs its overlay windows with these entries afterwards, so they must be
    // read before that step.
    if (a) out.overlays = JavaArrayToRecords<OverlayInfo>(env, a.get(), OverlayInfoFromJava);
  }
}

// Builds the whole render request through the getters of the Java object, and the nested print
// record through PrintInfoFromJava. A null object gives a default request; the render native
// refuses null before it gets here.
RenderOptions RenderOptionsFromJava(JNIEnv* env, jobject options) {
  RenderOptions r;
  if (!options) return r;
  LocalRef<jclass> cls(env, FindClassOrOwn(env, "com/halvern/core/RenderOptions", options));
  jclass c = cls.get();
  {
    LocalRef<jstring> format(
        env, static_cast<jstring>(CallObjectGetter(env, options, c, "getFormat", "()Ljava/lang/String;")));
    // As UTF-8, which keeps a zero character ("PNG\0X" is not "PNG").
    r.strFormat = CStringConverter::ToMultibyte(env, format.get(), 65001);
  }
  // Source and destination have the same return type, so both lookups share this signature.
  const char* range = "()Lcom/halvern/core/PAN_CtlRange;";
  {
    LocalRef<jobject> source(env, CallObjectGetter(env, options, c, "getSource", range));
    r.srcRange = RangeFromJava(env, source.get());
    LocalRef<jobject> destination(env, CallObjectGetter(env, options, c, "getDestination", range));
    r.dstRange = RangeFromJava(env, destination.get());
  }
  r.nClone = CallIntGetter(env, options, c, "getClone");
  r.nPage = CallIntGetter(env, options, c, "getPage");
  r.nRotation = CallIntGetter(env, options, c, "getRotate");
  r.nFlip = CallIntGetter(env, options, c, "getFlip");
  // Colours and modes keep their 32 bits through the casts, so a negative Java int such as -1
  // becomes 0xFFFFFFFF, not an error.
  r.crBackground = COLORREF(CallIntGetter(env, options, c, "getBackground"));
  r.crForeground = COLORREF(CallIntGetter(env, options, c, "getForeground"));
  r.dwModes = uint32_t(CallIntGetter(env, options, c, "getModes"));
  r.nDisplayListIndex = CallIntGetter(env, options, c, "getDisplayListIndex");
  r.bPrinting = CallBoolGetter(env, options, c, "isPrinting") ? 1 : 0;
  r.bNoPageBorder = CallBoolGetter(env, options, c, "isNoPageBorder") ? 1 : 0;
  {
    LocalRef<jdoubleArray> pens(env, static_cast<jdoubleArray>(CallObjectGetter(env, options, c, "getPen", "()[D")));
    DoubleArrayToVector(env, pens.get(), r.penWidths);
  }
  r.dDimLevel = CallDoubleGetter(env, options, c, "getDimLevel");
  r.bForceToBlack = CallBoolGetter(env, options, c, "isForceToBlack") ? 1 : 0;
  const jint view = CallIntGetter(env, options, c, "getViewState");
  // Java's 2 becomes 1 and its 3 becomes 2; every other value, 1 and negatives included, becomes
  // 0. The render native passes the result to the comparison manager as the mode to apply, so the
  // two numberings must not be mixed.
  r.nViewState = view == 2 ? 1 : view == 3 ? 2 : 0;
  LocalRef<jobject> print(env, CallObjectGetter(env, options, c, "getPrintInfo", "()Lcom/halvern/core/PrintInfo;"));
  // Without a print record the request keeps its default print information.
  if (print) {
    PrintInfo info;
    PrintInfoFromJava(env, print.get(), info);
    r.printInfo = info;
  }
  return r;
}

}  // namespace quor
