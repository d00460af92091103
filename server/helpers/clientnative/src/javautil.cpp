// Java values of the client's natives: conversions, tables and rectangles.
#include "javautil.h"

#include <cstdio>

namespace jniprint {

std::optional<std::string> AnsiOf(JNIEnv* env, jstring text) {
  if (!text) return std::nullopt;
  const jsize n = env->GetStringLength(text);
  std::u16string units((size_t)n, u'\0');
  env->GetStringRegion(text, 0, n, reinterpret_cast<jchar*>(units.data()));
  if (env->ExceptionCheck()) return std::nullopt;
  if (!n) return std::string();
  // Room for four bytes per UTF-16 unit.
  std::string out((size_t)n * 4, '\0');
  int written = WideCharToMultiByte(CP_ACP, 0, units.data(), n, out.data(), (int)out.size(), nullptr, nullptr);
  if (written <= 0) return std::nullopt;
  out.resize((size_t)written);
  return out;
}

std::u16string Utf16Of(JNIEnv* env, jstring text) {
  if (!text) return {};
  const jsize n = env->GetStringLength(text);
  std::u16string units((size_t)n, u'\0');
  env->GetStringRegion(text, 0, n, reinterpret_cast<jchar*>(units.data()));
  return units;
}

jstring JavaOfAnsi(JNIEnv* env, const std::string& text) {
  int n = text.empty() ? 0 : MultiByteToWideChar(CP_ACP, 0, text.data(), (int)text.size(), nullptr, 0);
  std::u16string units(n > 0 ? (size_t)n : 0, u'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, text.data(), (int)text.size(), units.data(), n);
  return env->NewString(reinterpret_cast<const jchar*>(units.data()), (jsize)units.size());
}

std::vector<std::string> AnsiList(JNIEnv* env, jobjectArray list) {
  std::vector<std::string> out;
  if (!list) return out;
  const jsize n = env->GetArrayLength(list);
  for (jsize i = 0; i < n; ++i) {
    auto item = static_cast<jstring>(env->GetObjectArrayElement(list, i));
    if (env->ExceptionCheck()) return out;
    std::optional<std::string> text = AnsiOf(env, item);
    if (item) env->DeleteLocalRef(item);
    if (text && !text->empty()) out.push_back(*text);
  }
  return out;
}

jobject TableGet(JNIEnv* env, jobject table, const char* key) {
  if (!table || env->ExceptionCheck()) return nullptr;
  jclass cls = env->GetObjectClass(table);
  jmethodID get = env->GetMethodID(cls, "get", "(Ljava/lang/Object;)Ljava/lang/Object;");
  env->DeleteLocalRef(cls);
  if (!get) return nullptr;
  jstring name = env->NewStringUTF(key);
  if (!name) return nullptr;
  jobject value = env->CallObjectMethod(table, get, name);
  if (env->ExceptionCheck()) return nullptr;
  env->DeleteLocalRef(name);
  return value;
}

namespace {

// The value unwrapped by a method of its own class when it has one.
template <typename T, typename Call>
T Unwrap(JNIEnv* env, jobject value, const char* method, const char* sig, T none, Call call) {
  if (!value) return none;
  jclass cls = env->GetObjectClass(value);
  jmethodID m = env->GetMethodID(cls, method, sig);
  env->DeleteLocalRef(cls);
  T out = none;
  if (m) out = call(m);
  else env->ExceptionClear();
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    out = none;
  }
  env->DeleteLocalRef(value);
  return out;
}

}  // namespace

int TableInt(JNIEnv* env, jobject table, const char* key) {
  jobject v = TableGet(env, table, key);
  return Unwrap<int>(env, v, "intValue", "()I", 0, [&](jmethodID m) { return env->CallIntMethod(v, m); });
}

bool TableBool(JNIEnv* env, jobject table, const char* key) {
  jobject v = TableGet(env, table, key);
  return Unwrap<bool>(env, v, "booleanValue", "()Z", false,
                      [&](jmethodID m) { return env->CallBooleanMethod(v, m) != JNI_FALSE; });
}

std::string TableAnsi(JNIEnv* env, jobject table, const char* key, size_t limit) {
  jobject v = TableGet(env, table, key);
  if (!v) return {};
  jclass string = env->FindClass("java/lang/String");
  std::string out;
  if (string && env->IsInstanceOf(v, string)) out = AnsiOf(env, static_cast<jstring>(v)).value_or("");
  if (string) env->DeleteLocalRef(string);
  env->DeleteLocalRef(v);
  return out.substr(0, limit);
}

std::u16string TableUtf16(JNIEnv* env, jobject table, const char* key) {
  jobject v = TableGet(env, table, key);
  if (!v) return {};
  jclass string = env->FindClass("java/lang/String");
  std::u16string out;
  if (string && env->IsInstanceOf(v, string)) out = Utf16Of(env, static_cast<jstring>(v));
  if (string) env->DeleteLocalRef(string);
  env->DeleteLocalRef(v);
  return out;
}

void TablePut(JNIEnv* env, jobject table, const char* key, jobject value) {
  if (!table || !value || env->ExceptionCheck()) return;
  jclass cls = env->GetObjectClass(table);
  jmethodID put = env->GetMethodID(cls, "put", "(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;");
  env->DeleteLocalRef(cls);
  jstring name = put ? env->NewStringUTF(key) : nullptr;
  if (!name) return;
  jobject old = env->CallObjectMethod(table, put, name, value);
  if (env->ExceptionCheck()) return;
  env->DeleteLocalRef(name);
  if (old) env->DeleteLocalRef(old);
}

jobject NewInteger(JNIEnv* env, int value) {
  jclass cls = env->FindClass("java/lang/Integer");
  if (!cls) return nullptr;
  jmethodID init = env->GetMethodID(cls, "<init>", "(I)V");
  jobject out = init ? env->NewObject(cls, init, (jint)value) : nullptr;
  env->DeleteLocalRef(cls);
  return out;
}

RECT RectOf(JNIEnv* env, jobject r) {
  RECT out{};
  if (!r) return out;
  jclass cls = env->GetObjectClass(r);
  auto field = [&](const char* name) {
    jfieldID id = env->GetFieldID(cls, name, "I");
    return id ? env->GetIntField(r, id) : 0;
  };
  const int x = field("x"), y = field("y"), w = field("width"), h = field("height");
  env->DeleteLocalRef(cls);
  out = {x, y, x + w, y + h};
  return out;
}

namespace {

jobject NewWithFields(JNIEnv* env, const char* className, std::initializer_list<std::pair<const char*, int>> fields) {
  jclass cls = env->FindClass(className);
  if (!cls) return nullptr;
  jmethodID init = env->GetMethodID(cls, "<init>", "()V");
  jobject out = init ? env->NewObject(cls, init) : nullptr;
  for (auto& [name, value] : fields)
    if (out)
      if (jfieldID id = env->GetFieldID(cls, name, "I")) env->SetIntField(out, id, value);
  env->DeleteLocalRef(cls);
  return out;
}

}  // namespace

jobject NewRectangle(JNIEnv* env, const RECT& r) {
  return NewWithFields(env, "java/awt/Rectangle",
                       {{"x", r.left}, {"y", r.top}, {"width", r.right - r.left}, {"height", r.bottom - r.top}});
}

jobject NewDimension(JNIEnv* env, int width, int height) {
  return NewWithFields(env, "java/awt/Dimension", {{"width", width}, {"height", height}});
}

void ReportPrintError(JNIEnv* env) {
  const char* message = "Unexpected error in print";
  if (env->ExceptionCheck()) env->ExceptionClear();
  jclass cls = env->FindClass("java/lang/Exception");
  std::printf("CJNIDolvControl ERROR: %s \n\n", message);
  std::fflush(stdout);
  if (cls) env->ThrowNew(cls, message);
}

}  // namespace jniprint
