#include "quor/JavaRecords.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "baseio.h"
#include "quor/CStringConverter.h"
#include "quor/DOLVContext.h"
#include "quor/JNIFrame.h"
#include "viewcore/attribtypes.h"
#include "viewcore/vecentity.h"

namespace quor {

void CheckJava(JNIEnv* env, const char* what) {
  if (!env->ExceptionCheck()) return;
  jthrowable thrown = env->ExceptionOccurred();
  env->ExceptionClear();
  JavaFailure failure(env, std::string("Java call failed: ") + what, thrown);
  if (thrown) env->DeleteLocalRef(thrown);
  throw failure;
}

jclass FindClassOrThrow(JNIEnv* env, const char* name) {
  jclass cls = env->FindClass(name);
  if (!cls) {
    env->ExceptionClear();
    throw JavaFailure(std::string("no Java class ") + name);
  }
  return cls;
}

jclass FindClassOrOwn(JNIEnv* env, const char* name, jobject object) {
  jclass cls = env->FindClass(name);
  if (cls) return cls;
  env->ExceptionClear();
  return object ? env->GetObjectClass(object) : nullptr;
}

namespace {

// The method of cls (or of the object's class); null, with the lookup's
// exception cleared, when there is none.
jmethodID Method(JNIEnv* env, jobject object, jclass cls, const char* name, const char* signature) {
  if (!object) return nullptr;
  LocalRef<jclass> own(env, cls ? nullptr : env->GetObjectClass(object));
  jclass use = cls ? cls : own.get();
  if (!use) return nullptr;
  jmethodID id = env->GetMethodID(use, name, signature);
  if (!id) env->ExceptionClear();
  return id;
}

jfieldID Field(JNIEnv* env, jclass cls, const char* name, const char* signature) {
  if (!cls) return nullptr;
  jfieldID id = env->GetFieldID(cls, name, signature);
  if (!id) env->ExceptionClear();
  return id;
}

void PrintMissing(const char* name, const char* signature) {
  std::printf("ERROR : Could not find method %s %s\n", name, signature);
  std::fflush(stdout);
}

MBString Ansi(JNIEnv* env, jstring s) { return CStringConverter::ToMultibyte(env, s, 0); }

}  // namespace

jobject NewJavaRecord(JNIEnv* env, jclass cls) {
  if (!cls) return nullptr;
  jobject object = env->AllocObject(cls);
  CheckJava(env, "AllocObject");
  if (!object) return nullptr;
  jmethodID init = env->GetMethodID(cls, "<init>", "()V");
  if (!init) {
    env->ExceptionClear();
    return object;
  }
  env->CallNonvirtualVoidMethod(object, cls, init);
  CheckJava(env, "<init>");
  return object;
}

void CallSetter(JNIEnv* env, jobject object, jclass cls, const char* name, const char* signature,
                std::initializer_list<jvalue> args, bool reported) {
  jmethodID id = Method(env, object, cls, name, signature);
  if (!id) {
    if (reported) PrintMissing(name, signature);
    return;
  }
  env->CallVoidMethodA(object, id, args.begin());
  CheckJava(env, name);
}

void CallJavaSetter(JNIEnv* env, jobject object, const char* name, const char* signature, jobject argument) {
  if (!env || !object || !name || !signature) {
    PrintMissing(name ? name : "", signature ? signature : "");
    return;
  }
  CallSetter(env, object, nullptr, name, signature, {JObject(argument)}, true);
}

namespace {

// A getter of no arguments called through one of JNIEnv's Call...Method.
template <class R>
R Getter(JNIEnv* env, jobject object, jclass cls, const char* name, const char* signature, R start,
         R (JNIEnv::*call)(jobject, jmethodID, ...)) {
  jmethodID id = Method(env, object, cls, name, signature);
  if (!id) return start;
  R v = (env->*call)(object, id);
  CheckJava(env, name);
  return v;
}

}  // namespace

jint CallIntGetter(JNIEnv* env, jobject object, jclass cls, const char* name, jint start) {
  return Getter(env, object, cls, name, "()I", start, &JNIEnv::CallIntMethod);
}

jlong CallLongGetter(JNIEnv* env, jobject object, jclass cls, const char* name, jlong start) {
  return Getter(env, object, cls, name, "()J", start, &JNIEnv::CallLongMethod);
}

jdouble CallDoubleGetter(JNIEnv* env, jobject object, jclass cls, const char* name, jdouble start) {
  return Getter(env, object, cls, name, "()D", start, &JNIEnv::CallDoubleMethod);
}

bool CallBoolGetter(JNIEnv* env, jobject object, jclass cls, const char* name, bool start) {
  jboolean v = Getter(env, object, cls, name, "()Z", jboolean(start ? 1 : 0), &JNIEnv::CallBooleanMethod);
  return (v & 0xFF) == 1;
}

jobject CallObjectGetter(JNIEnv* env, jobject object, jclass cls, const char* name, const char* signature) {
  return Getter(env, object, cls, name, signature, jobject(nullptr), &JNIEnv::CallObjectMethod);
}

// ---- Points and ranges ----------------------------------------------------------

tagPAN_Point PointFromJava(JNIEnv* env, jobject point) {
  tagPAN_Point p{0, 0, 0};
  if (!point) return p;
  LocalRef<jclass> cls(env, env->GetObjectClass(point));
  if (jfieldID f = Field(env, cls.get(), "x", "D")) p.x = env->GetDoubleField(point, f);
  if (jfieldID f = Field(env, cls.get(), "y", "D")) p.y = env->GetDoubleField(point, f);
  if (jfieldID f = Field(env, cls.get(), "z", "D")) p.z = env->GetDoubleField(point, f);
  return p;
}

jobject PointToJava(JNIEnv* env, const tagPAN_Point& point) {
  LocalRef<jclass> cls(env, FindClassOrThrow(env, "com/halvern/core/PAN_CtlPoint"));
  jobject object = NewJavaRecord(env, cls.get());
  if (!object) return nullptr;
  if (jfieldID f = Field(env, cls.get(), "x", "D")) env->SetDoubleField(object, f, point.x);
  if (jfieldID f = Field(env, cls.get(), "y", "D")) env->SetDoubleField(object, f, point.y);
  if (jfieldID f = Field(env, cls.get(), "z", "D")) env->SetDoubleField(object, f, point.z);
  return object;
}

jobject PlanePointToJava(JNIEnv* env, double x, double y) { return PointToJava(env, tagPAN_Point{x, y, 0}); }

jobject RangeToJava(JNIEnv* env, const tagPAN_Rect& range) {
  LocalRef<jclass> cls(env, FindClassOrThrow(env, "com/halvern/core/PAN_CtlRange"));
  jobject object = NewJavaRecord(env, cls.get());
  if (!object) return nullptr;
  LocalRef<jobject> min(env, PointToJava(env, range.min));
  LocalRef<jobject> max(env, PointToJava(env, range.max));
  const char* sig = "Lcom/halvern/core/PAN_CtlPoint;";
  if (jfieldID f = Field(env, cls.get(), "min", sig)) env->SetObjectField(object, f, min.get());
  if (jfieldID f = Field(env, cls.get(), "max", sig)) env->SetObjectField(object, f, max.get());
  return object;
}

tagPAN_Rect RangeFromJava(JNIEnv* env, jobject range) {
  tagPAN_Rect r{};
  if (!range) return r;
  LocalRef<jclass> cls(env, env->GetObjectClass(range));
  const char* sig = "Lcom/halvern/core/PAN_CtlPoint;";
  if (jfieldID f = Field(env, cls.get(), "min", sig)) {
    LocalRef<jobject> p(env, env->GetObjectField(range, f));
    r.min = PointFromJava(env, p.get());
  }
  if (jfieldID f = Field(env, cls.get(), "max", sig)) {
    LocalRef<jobject> p(env, env->GetObjectField(range, f));
    r.max = PointFromJava(env, p.get());
  }
  return r;
}

jobject DimensionsToJava(JNIEnv* env, double width, double height, double depth) {
  LocalRef<jclass> cls(env, FindClassOrThrow(env, "com/halvern/core/PAN_CtlDimensions"));
  jobject object = NewJavaRecord(env, cls.get());
  CallSetter(env, object, nullptr, "setWidth", "(D)V", {JDouble(width)});
  CallSetter(env, object, nullptr, "setHeight", "(D)V", {JDouble(height)});
  CallSetter(env, object, nullptr, "setDepth", "(D)V", {JDouble(depth)});
  return object;
}

jobject CaretPosToJava(JNIEnv* env, const PAN_CtlCaretPos& caret) {
  LocalRef<jclass> cls(env, FindClassOrThrow(env, "com/halvern/core/PAN_CtlCaretPos"));
  jobject object = NewJavaRecord(env, cls.get());
  CallSetter(env, object, nullptr, "setPage", "(I)V", {JInt(caret.nPage)});
  CallSetter(env, object, nullptr, "setFlow", "(I)V", {JInt(caret.nRow)});
  CallSetter(env, object, nullptr, "setOffset", "(I)V", {JInt(caret.nCol)});
  return object;
}

PAN_CtlCaretPos CaretPosFromJava(JNIEnv* env, jobject caret) {
  PAN_CtlCaretPos c{0, 0, 0};
  c.nPage = CallIntGetter(env, caret, nullptr, "getPage");
  c.nRow = CallIntGetter(env, caret, nullptr, "getFlow");
  c.nCol = CallIntGetter(env, caret, nullptr, "getOffset");
  return c;
}

jobject MatrixToJava(JNIEnv* env, const hmatrix& matrix) {
  LocalRef<jclass> cls(env, FindClassOrThrow(env, "com/halvern/core/HMatrix"));
  jobject object = NewJavaRecord(env, cls.get());
  jmethodID set = Method(env, object, cls.get(), "setElement", "(IID)V");
  if (!set) return object;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      env->CallVoidMethod(object, set, jint(row), jint(col), matrix.m[row][col]);
      CheckJava(env, "setElement");
    }
  return object;
}

hmatrix MatrixFromJava(JNIEnv* env, jobject matrix) {
  hmatrix m;
  std::memset(&m, 0, sizeof m);
  jmethodID get = Method(env, matrix, nullptr, "getElement", "(II)D");
  if (!get) return m;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      m.m[row][col] = env->CallDoubleMethod(matrix, get, jint(row), jint(col));
      CheckJava(env, "getElement");
    }
  return m;
}

RECT RectFromJava(JNIEnv* env, jobject rectangle) {
  RECT r{0, 0, 0, 0};
  if (!rectangle) return r;
  LocalRef<jclass> cls(env, env->GetObjectClass(rectangle));
  auto field = [&](const char* name) {
    jfieldID f = Field(env, cls.get(), name, "I");
    return f ? env->GetIntField(rectangle, f) : 0;
  };
  jint x = field("x"), y = field("y"), w = field("width"), h = field("height");
  r.left = x;
  r.top = y;
  r.right = LONG(int64_t(x) + w);
  r.bottom = LONG(int64_t(y) + h);
  return r;
}

LOGFONTA FontFromJava(JNIEnv* env, jobject font) {
  LOGFONTA lf;
  std::memset(&lf, 0, sizeof lf);
  if (!font) return lf;
  LocalRef<jobject> name(env, CallObjectGetter(env, font, nullptr, "getName", "()Ljava/lang/String;"));
  std::string face = Ansi(env, static_cast<jstring>(name.get()));
  // Java's logical names, in this order on the current text.
  if (face == "Serif") face = "Times New Roman";
  if (face == "SansSerif") face = "Helvetica";
  if (face == "Monospaced") face = "Courier";
  if (face == "DialogInput") face = "Courier";
  PanStrncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE);
  lf.lfHeight = CallIntGetter(env, font, nullptr, "getSize");
  lf.lfItalic = CallBoolGetter(env, font, nullptr, "isItalic") ? 1 : 0;
  lf.lfWeight = CallBoolGetter(env, font, nullptr, "isBold") ? 700 : 400;
  return lf;
}

jobject IntegerToJava(JNIEnv* env, int32_t value) {
  jclass cls = env->FindClass("java/lang/Integer");
  if (!cls) {
    env->ExceptionClear();
    return nullptr;
  }
  LocalRef<jclass> keep(env, cls);
  jmethodID init = env->GetMethodID(cls, "<init>", "(I)V");
  if (!init) {
    env->ExceptionClear();
    return nullptr;
  }
  jobject object = env->NewObject(cls, init, jint(value));
  CheckJava(env, "Integer");
  return object;
}

jobjectArray AttributesToJava(JNIEnv* env, const std::vector<std::pair<std::string, boost::any>>& pairs) {
  LocalRef<jclass> cls(env, FindClassOrThrow(env, "com/halvern/core/PanAttribute"));
  jmethodID init = env->GetMethodID(cls.get(), "<init>", "(Ljava/lang/String;Ljava/lang/Object;)V");
  CheckJava(env, "PanAttribute(String, Object)");
  jobjectArray array = env->NewObjectArray(jsize(pairs.size()), cls.get(), nullptr);
  CheckJava(env, "PanAttribute[]");
  for (size_t i = 0; i < pairs.size(); ++i) {
    LocalRef<jstring> key(env, CStringConverter::ToJString(env, MBString(pairs[i].first), 0));
    LocalRef<jstring> value(env, CStringConverter::ToJString(env, MBString(PanAny::ToString(pairs[i].second)), 0));
    LocalRef<jobject> object(env, env->NewObject(cls.get(), init, key.get(), value.get()));
    CheckJava(env, "PanAttribute");
    env->SetObjectArrayElement(array, jsize(i), object.get());
    CheckJava(env, "SetObjectArrayElement");
  }
  return array;
}

jobjectArray CustomAttributesToJava(JNIEnv* env, const CPanAttribCustomAttributes& attributes) {
  std::vector<std::pair<std::string, boost::any>> pairs;
  for (const auto& [name, text] : attributes.items) pairs.emplace_back(name, boost::any(text));
  return AttributesToJava(env, pairs);
}

jobjectArray PropertiesToJava(JNIEnv* env, const std::vector<std::pair<std::u16string, std::u16string>>& pairs) {
  if (pairs.empty()) return nullptr;
  LocalRef<jclass> cls(env, FindClassOrThrow(env, "com/halvern/core/Property"));
  jobjectArray array = env->NewObjectArray(jsize(pairs.size()), cls.get(), nullptr);
  CheckJava(env, "NewObjectArray");
  jmethodID init = env->GetMethodID(cls.get(), "<init>", "(Ljava/lang/String;Ljava/lang/String;)V");
  if (!init) {
    env->ExceptionClear();
    return array;
  }
  for (size_t i = 0; i < pairs.size(); ++i) {
    // Through the system code page: what it cannot hold is lost.
    LocalRef<jstring> name(env, CStringConverter::ToJString(env, CStringConverter::ToMultibyte(pairs[i].first, 0), 0));
    LocalRef<jstring> value(env,
                            CStringConverter::ToJString(env, CStringConverter::ToMultibyte(pairs[i].second, 0), 0));
    LocalRef<jobject> object(env, env->AllocObject(cls.get()));
    CheckJava(env, "AllocObject");
    if (!object) continue;
    env->CallNonvirtualVoidMethod(object.get(), cls.get(), init, name.get(), value.get());
    CheckJava(env, "Property");
    env->SetObjectArrayElement(array, jsize(i), object.get());
    CheckJava(env, "SetObjectArrayElement");
  }
  return array;
}

CIniEntry IniEntryFromJava(JNIEnv* env, jobject entry) {
  CIniEntry e;
  auto text = [&](const char* name) {
    LocalRef<jobject> s(env, CallObjectGetter(env, entry, nullptr, name, "()Ljava/lang/String;"));
    return Ansi(env, static_cast<jstring>(s.get()));
  };
  e.strSection = text("getSection");
  e.strKey = text("getKey");
  e.strValue = text("getValue");
  return e;
}

OverlayInfo OverlayInfoFromJava(JNIEnv* env, jobject overlay) {
  OverlayInfo o;
  if (!overlay) return o;
  LocalRef<jclass> cls(env, FindClassOrOwn(env, "com/halvern/core/OverlayInfo", overlay));
  if (jfieldID f = Field(env, cls.get(), "xOffset", "D")) o.dXOffset = env->GetDoubleField(overlay, f);
  if (jfieldID f = Field(env, cls.get(), "yOffset", "D")) o.dYOffset = env->GetDoubleField(overlay, f);
  if (jfieldID f = Field(env, cls.get(), "xScale", "D")) o.dXScale = env->GetDoubleField(overlay, f);
  if (jfieldID f = Field(env, cls.get(), "docID", "Lcom/halvern/core/DocID;")) {
    LocalRef<jobject> id(env, env->GetObjectField(overlay, f));
    if (id) o.nDocID = uint32_t(CallLongGetter(env, id.get(), nullptr, "getID"));
  }
  return o;
}

MarkupInfo MarkupInfoFromJava(JNIEnv* env, jobject markup) {
  MarkupInfo m;
  if (!markup) return m;
  LocalRef<jclass> cls(env, FindClassOrOwn(env, "com/halvern/core/MarkupInfo", markup));
  m.nRotate = CallIntGetter(env, markup, cls.get(), "getRotate");
  m.nFlip = CallIntGetter(env, markup, cls.get(), "getFlip");
  return m;
}

jobject ResourceFileToJava(JNIEnv* env, const CResolvedFile& file) {
  jclass found = env->FindClass("com/halvern/core/ResourceFile");
  if (!found) {
    env->ExceptionClear();
    return nullptr;
  }
  LocalRef<jclass> cls(env, found);
  jmethodID init = env->GetMethodID(cls.get(), "<init>", "(Ljava/lang/String;JJ)V");
  if (!init) {
    env->ExceptionClear();
    return nullptr;
  }
  LocalRef<jstring> path(env, CStringConverter::ToJString(env, file.strResolvedPath));
  jobject object = env->NewObject(cls.get(), init, path.get(), jlong(file.nLastModified), jlong(file.nSize));
  CheckJava(env, "ResourceFile");
  CallSetter(env, object, nullptr, "setSelected", "(Z)V", {JBool(file.bSelected != 0)});
  LocalRef<jstring> server(env, CStringConverter::ToJString(env, file.strServerResolvedPath));
  CallJavaSetter(env, object, "setServerResolvedPath", "(Ljava/lang/String;)V", server.get());
  return object;
}

void AttachOverlayWindows(const std::vector<int32_t>& pairs, std::vector<OverlayInfo>& overlays) {
  for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
    for (auto& o : overlays) {
      if (o.nDocID != uint32_t(pairs[i])) continue;
      if (auto context = ContextRegistry::Find(jlong(uint32_t(pairs[i + 1])))) o.hWnd = context->GetWnd();
      break;
    }
  }
}

jint StaticIntOfJavaClass(JNIEnv* env, jclass cls, const char* field) {
  jfieldID f = cls ? env->GetStaticFieldID(cls, field, "I") : nullptr;
  if (!f) {
    env->ExceptionClear();
    throw JavaFailure(std::string("no static field ") + field);
  }
  return env->GetStaticIntField(cls, f);
}

namespace {

template <class Vec, class Array, class Elem>
void CopyArray(JNIEnv* env, Array array, Vec& out, Elem* (JNIEnv::*get)(Array, jboolean*),
               void (JNIEnv::*release)(Array, Elem*, jint)) {
  out.clear();
  if (!env || !array) return;
  jsize n = env->GetArrayLength(array);
  Elem* elems = (env->*get)(array, nullptr);
  if (!elems) {
    CheckJava(env, "array elements");
    return;
  }
  out.assign(elems, elems + n);
  (env->*release)(array, elems, JNI_ABORT);
}

}  // namespace

void ByteArrayToVector(JNIEnv* env, jbyteArray array, std::vector<uint8_t>& out) {
  CopyArray(env, array, out, &JNIEnv::GetByteArrayElements, &JNIEnv::ReleaseByteArrayElements);
}

void IntArrayToVector(JNIEnv* env, jintArray array, std::vector<int32_t>& out) {
  CopyArray(env, array, out, &JNIEnv::GetIntArrayElements, &JNIEnv::ReleaseIntArrayElements);
}

void DoubleArrayToVector(JNIEnv* env, jdoubleArray array, std::vector<double>& out) {
  CopyArray(env, array, out, &JNIEnv::GetDoubleArrayElements, &JNIEnv::ReleaseDoubleArrayElements);
}

jbyteArray BytesToJava(JNIEnv* env, const uint8_t* data, size_t n) {
  jbyteArray bytes = env->NewByteArray(jsize(n));
  CheckJava(env, "NewByteArray");
  env->SetByteArrayRegion(bytes, 0, jsize(n), reinterpret_cast<const jbyte*>(data));
  CheckJava(env, "SetByteArrayRegion");
  return bytes;
}

// ---- Records of the document natives ----------------------------------------------

jobject ViewToJava(JNIEnv* env, const PAN_VIEW& view) {
  LocalRef<jclass> cls(env, FindClassOrThrow(env, "com/halvern/core/PAN_VIEW"));
  jobject object = NewJavaRecord(env, cls.get());
  CallSetter(env, object, nullptr, "setID", "(I)V", {JInt(view.nID)});
  char name[sizeof view.szName + 1] = {};
  std::memcpy(name, view.szName, sizeof view.szName);
  LocalRef<jstring> text(env, CStringConverter::ToJString(env, MBString(name), 0));
  CallSetter(env, object, nullptr, "setName", "(Ljava/lang/String;)V", {JObject(text.get())}, true);
  LocalRef<jobject> min(env, PointToJava(env, view.vMin));
  LocalRef<jobject> max(env, PointToJava(env, view.vMax));
  CallSetter(env, object, cls.get(), "setViewPoints",
             "(Lcom/halvern/core/PAN_CtlPoint;Lcom/halvern/core/PAN_CtlPoint;)V", {JObject(min.get()), JObject(max.get())});
  LocalRef<jobject> matrix(env, MatrixToJava(env, view.Matrix));
  CallSetter(env, object, cls.get(), "setViewMatrix", "(Lcom/halvern/core/HMatrix;)V", {JObject(matrix.get())});
  CallSetter(env, object, nullptr, "setViewFlags", "(I)V", {JInt(view.nFlags)});
  return object;
}

PAN_CtlShowEntity ShowEntityFromJava(JNIEnv* env, jobject entity) {
  PAN_CtlShowEntity e{0, 0, 0};
  if (!entity) return e;
  LocalRef<jclass> cls(env, FindClassOrOwn(env, "com/halvern/core/PAN_CtlShowEntity", entity));
  e.hEntity = CallLongGetter(env, entity, cls.get(), "getHandle");
  e.dwFlags = uint32_t(CallIntGetter(env, entity, cls.get(), "getFlags"));
  e.nColorIndex = CallIntGetter(env, entity, cls.get(), "getColorIndex");
  return e;
}

}  // namespace quor
