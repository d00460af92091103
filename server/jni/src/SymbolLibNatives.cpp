// The symbol-library native of the document control (the Java request read
// into a native one and performed on the libraries of the symbol folder) and
// the drawing-information native (the file a plug-in command wrote).
#include <sys/stat.h>

#include <cstdlib>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "com_halvern_jquorserver_docserver_JDolvControlImpl.h"
#include "quor/CStringConverter.h"
#include "quor/DOLVContext.h"
#include "quor/JNIFrame.h"
#include "quor/JavaRecords.h"
#include "quor/QuorServerApp.h"
#include "quor/SymbolLibProcessor.h"

#define NATIVE(ret, name) extern "C" JNIEXPORT ret JNICALL Java_com_halvern_jquorserver_docserver_JDolvControlImpl_##name

using namespace quor;

namespace {

// A text of the request: taken only when the getter exists and gives a
// string.
bool StringOf(JNIEnv* env, jobject object, const char* getter, MBString& out) {
  LocalRef<jstring> s(env, static_cast<jstring>(CallObjectGetter(env, object, nullptr, getter, "()Ljava/lang/String;")));
  if (!s) return false;
  out = CStringConverter::ToMultibyte(env, s.get(), 0);
  return true;
}

SymbolLibRequest GetSymbolLibraryFromJava(JNIEnv* env, jobject object) {
  SymbolLibRequest r;
  if (!object) return r;
  StringOf(env, object, "getEditLibrary", r.strEditLibrary);
  struct {
    const char* getter;
    char* field;
  } texts[] = {{"getLibraryName", r.header.szName},
               {"getLibraryDescription", r.header.szDescription},
               {"getLibraryAuthor", r.header.szAuthor},
               {"getLibraryKeywords", r.header.szKeywords}};
  for (auto& t : texts) {
    MBString text;
    if (StringOf(env, object, t.getter, text)) CopyTextField(t.field, 260, 259, text);
  }
  r.nAction = CallIntGetter(env, object, nullptr, "getAction", r.nAction);
  const jint count = CallIntGetter(env, object, nullptr, "getNumFiles");
  if (count < 0) return r;
  LocalRef<jclass> cls(env, env->GetObjectClass(object));
  jmethodID getFile = env->GetMethodID(cls.get(), "getFile", "(I)Ljava/lang/String;");
  if (!getFile) {
    env->ExceptionClear();
    return r;
  }
  for (jint i = 0; i < count; ++i) {
    LocalRef<jstring> file(env, static_cast<jstring>(env->CallObjectMethod(object, getFile, i)));
    CheckJava(env, "getFile");
    r.files.push_back(CStringConverter::ToMultibyte(env, file.get(), 0));
  }
  return r;
}

// [Cache] SymbolDir of the server profile as it stands, else the folder
// Symbols of the cache folder the service manager gives the service
// ($CACHE_DIRECTORY, the program's folder staying read-only), else of the
// server's base folder; made when missing.
std::string SymbolFolder() {
  CQuorServerApp* app = GetApplication();
  std::string folder = app->GetProfileStringA("Cache", "SymbolDir", "");
  if (!folder.empty()) return folder;
  const char* cache = std::getenv("CACHE_DIRECTORY");
  folder = cache && *cache ? std::string(cache).substr(0, std::string(cache).find(':')) : app->GetBaseDir();
  if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) folder += '/';
  folder += "Symbols";
  struct stat st{};
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) mkdir(folder.c_str(), 0700);
  return folder;
}

}  // namespace

NATIVE(jboolean, fileProcessSymbolLibrary)(JNIEnv* env, jobject, jlong handle, jobject library) {
  return NativeFrame<jboolean>(env, "fileProcessSymbolLibrary", JNI_FALSE, [&]() -> jboolean {
    boost::shared_ptr<DOLVContext> c = WithControl(env, handle, "fileProcessSymbolLibrary: DolvContext is NULL");
    if (!c) return JNI_FALSE;
    const SymbolLibRequest request = GetSymbolLibraryFromJava(env, library);
    CSymbolLibProcessor processor(c.get(), SymbolFolder());
    return processor.Process(request) ? JNI_TRUE : JNI_FALSE;
  });
}

NATIVE(jbyteArray, fileGetDrawingInfo)(JNIEnv* env, jobject, jlong handle, jstring command, jstring parameters,
                                       jobject area) {
  return NativeFrame<jbyteArray>(env, "fileGetDrawingInfo", nullptr, [&]() -> jbyteArray {
    boost::shared_ptr<DOLVContext> c = WithControl(env, handle, "fileGetDrawingInfo: DolvContext is NULL");
    if (!c) return nullptr;
    const MBString file = CStringConverter::ToMultibyte(env, parameters, 0);
    const MBString name = CStringConverter::ToMultibyte(env, command, 0);
    const tagPAN_Rect range = RangeFromJava(env, area);
    MBString output;
    if (!c->fileGetDrawingInfo(name, range, file, output)) {
      ReportNativeError(env, "fileGetDrawingInfo: fail in native code");
      return nullptr;
    }
    // The plug-in's file goes however this ends.
    CTempFile written(output);
    std::vector<jbyte> bytes;
    if (std::FILE* f = std::fopen(output.c_str(), "rb")) {
      long length = std::fseek(f, 0, SEEK_END) == 0 ? std::ftell(f) : -1;
      if (length > 0 && length < 0x7FFFFFFF && std::fseek(f, 0, SEEK_SET) == 0) {
        bytes.resize(size_t(length));
        if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) bytes.clear();
      }
      std::fclose(f);
    }
    if (bytes.empty()) return nullptr;
    jbyteArray result = env->NewByteArray(jsize(bytes.size()));
    CheckJava(env, "NewByteArray");
    env->SetByteArrayRegion(result, 0, jsize(bytes.size()), bytes.data());
    return result;
  });
}
