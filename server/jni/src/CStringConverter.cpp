#include "quor/CStringConverter.h"

#include <algorithm>
#include <cstring>

#include "quor/JavaRecords.h"

namespace CStringConverter {

MBString ToMultibyte(const std::u16string& text, UINT codePage) {
  if (text.empty()) return MBString();
  std::string buffer(text.size() * 4 + 1, '\0');
  int n = WideCharToMultiByte(codePage, 0, text.c_str(), int(text.size()) + 1, buffer.data(), int(buffer.size()),
                              nullptr, nullptr);
  buffer.resize(n > 0 ? size_t(n - 1) : 0);
  // A zero character ends the text.
  buffer.resize(std::strlen(buffer.c_str()));
  return MBString(std::move(buffer));
}

std::u16string ToUnicode16(const MBString& text, UINT codePage) {
  if (text.empty()) return std::u16string();
  std::u16string buffer(text.size() + 1, u'\0');
  int n = MultiByteToWideChar(codePage, 0, text.c_str(), int(text.size()) + 1, buffer.data(), int(buffer.size()));
  buffer.resize(n > 0 ? size_t(n - 1) : 0);
  return ToWCString(buffer);
}

MBString ToUTF8(JNIEnv* env, jstring text) {
  if (!env || !text) return MBString();
  jsize length = env->GetStringUTFLength(text);
  if (length <= 0) return MBString();
  const char* bytes = env->GetStringUTFChars(text, nullptr);
  if (!bytes) quor::CheckJava(env, "GetStringUTFChars");
  MBString out(bytes, size_t(length));
  env->ReleaseStringUTFChars(text, bytes);
  return out;
}

namespace {

// True when the bytes are modified UTF-8 as NewStringUTF takes it: no zero
// bytes (the text ends at the first), no four-byte sequences, every
// continuation byte where it belongs.
bool IsModifiedUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : 99;
    if (extra == 99 || i + extra >= s.size()) return false;
    for (size_t k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += extra + 1;
  }
  return true;
}

}  // namespace

jstring ToJStringUTF8(JNIEnv* env, const MBString& text) {
  if (!env) return nullptr;
  jclass stringClass = env->FindClass("java/lang/String");
  if (!stringClass) {
    env->ExceptionClear();
    return nullptr;
  }
  env->DeleteLocalRef(stringClass);
  std::string bytes(text.c_str());
  if (IsModifiedUtf8(bytes)) {
    jstring s = env->NewStringUTF(bytes.c_str());
    quor::CheckJava(env, "NewStringUTF");
    return s;
  }
  return ToJString(env, ToUnicode16(MBString(bytes), CP_UTF8));
}

std::u16string ToWCString(const JCString& text) { return text.substr(0, text.find(u'\0')); }

JCString ToWJCString(const std::u16string& text) { return text.substr(0, text.find(u'\0')); }

std::u16string ToUnicode16(JNIEnv* env, jstring text) {
  if (!env || !text) return std::u16string();
  jsize length = env->GetStringLength(text);
  JCString copy;
  if (length > 0) {
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) quor::CheckJava(env, "GetStringChars");
    copy.assign(reinterpret_cast<const char16_t*>(chars), size_t(length));
    env->ReleaseStringChars(text, chars);
  }
  return ToWCString(copy);
}

std::u16string ToPath16(JNIEnv* env, jstring text) {
  if (!env || !text) return std::u16string();
  const jsize length = env->GetStringLength(text);
  std::u16string path = ToUnicode16(env, text);
  return path.size() == size_t(length) ? path : std::u16string();
}

MBString ToMultibyte(JNIEnv* env, jstring text, UINT codePage) {
  if (codePage == CP_UTF8) return ToUTF8(env, text);
  return ToMultibyte(ToUnicode16(env, text), codePage);
}

jstring ToJString(JNIEnv* env, const std::u16string& text) {
  if (!env) return nullptr;
  JCString units = ToWJCString(text);
  jclass stringClass = env->FindClass("java/lang/String");
  if (!stringClass) {
    env->ExceptionClear();
    return nullptr;
  }
  env->DeleteLocalRef(stringClass);
  jstring s = env->NewString(reinterpret_cast<const jchar*>(units.data()), jsize(units.size()));
  quor::CheckJava(env, "NewString");
  return s;
}

jstring ToJString(JNIEnv* env, const MBString& text, UINT codePage) {
  if (codePage == CP_UTF8) return ToJStringUTF8(env, text);
  return ToJString(env, ToUnicode16(text, codePage));
}

jobjectArray ToJStringArray(JNIEnv* env, const std::vector<MBString>& texts, UINT codePage) {
  if (!env) return nullptr;
  jclass stringClass = env->FindClass("java/lang/String");
  if (!stringClass) {
    env->ExceptionClear();
    return nullptr;
  }
  jobjectArray array = env->NewObjectArray(jsize(texts.size()), stringClass, nullptr);
  env->DeleteLocalRef(stringClass);
  if (!array) {
    env->ExceptionClear();
    return nullptr;
  }
  for (size_t i = 0; i < texts.size(); ++i) {
    jstring s = ToJString(env, texts[i], codePage);
    env->SetObjectArrayElement(array, jsize(i), s);
    if (s) env->DeleteLocalRef(s);
  }
  return array;
}

}  // namespace CStringConverter
