/*
 * Carries a resource record between the engine and Java in both directions: one function builds a
 * Java object from a native record, the other reads a native record back, with the files Java
 * resolved. The file information native gives both to its task as callbacks, and the native that
 * takes resolved resources uses the reader alone to fill the tracker's answers. The two are not
 * mirror images: the writer marks the resource missing, and the reader does not look at that mark.
 */
#include "quor/ResourceRecords.h"

#include "quor/CStringConverter.h"
#include "quor/JavaRecords.h"

using namespace quor;

namespace {

// The result of the getter is cast to a string without a check, so the signature in the lookup is
// what guarantees its type.
std::u16string Wide(JNIEnv* env, jobject object, jclass cls, const char* getter) {
  LocalRef<jobject> s(env, CallObjectGetter(env, object, cls, getter, "()Ljava/lang/String;"));
  return CStringConverter::ToUnicode16(env, static_cast<jstring>(s.get()));
}

}  // namespace

// The record is read without a null check, so it must exist. The returned object is a plain local
// reference, left to the caller.
jobject WriteResourceToJava(JNIEnv* env, const CResourceInfo* r) {
  LocalRef<jclass> cls(env, FindClassOrThrow(env, "com/halvern/core/PAN_RESOURCEINFO"));
  jobject object = NewJavaRecord(env, cls.get());
  // Takes charge of the string reference it is given, so the strings made for the setters need no
  // release of their own.
  auto text = [&](const char* setter, jstring value) {
    LocalRef<jstring> keep(env, value);
    CallSetter(env, object, nullptr, setter, "(Ljava/lang/String;)V", {JObject(value)});
  };
  CallSetter(env, object, nullptr, "setType", "(I)V", {JInt(r->nType)});
  text("setStringID", CStringConverter::ToJString(env, r->strStringID));
  text("setName", CStringConverter::ToJString(env, r->strName));
  text("setSearchPaths", CStringConverter::ToJString(env, r->strSearchPaths));
  text("setRegExPattern", CStringConverter::ToJString(env, r->strRegExPattern));
  // This text is multibyte in the native record, unlike its wide neighbours, so it is converted
  // with code page argument 0. The reader uses the same argument, and the two must stay alike for
  // the text to survive the round trip.
  text("setMagicString", CStringConverter::ToJString(env, r->strMagicString, 0));
  text("setIdentifier", CStringConverter::ToJString(env, r->strIdentifier));
  CallSetter(env, object, nullptr, "setMaxResults", "(I)V", {JInt(r->nMaxResults)});
  // Set even when resolved files are attached below.
  CallSetter(env, object, nullptr, "setMissing", "(Z)V", {JBool(true)});
  // With no files the setter is not called, and the new Java object keeps whatever its constructor
  // gave it.
  if (!r->ResolvedFiles.empty()) {
    LocalRef<jobjectArray> files(
        env, RecordsToJavaArray(env, "com/halvern/core/ResourceFile", r->ResolvedFiles, ResourceFileToJava));
    CallSetter(env, object, nullptr, "setResolvedFiles", "([Lcom/halvern/core/ResourceFile;)V",
               {JObject(files.get())});
  }
  return object;
}

// A null resource gives a default record rather than a failure, so a null element in an array of
// resolved resources still adds an entry to the tracker's list.
CResourceInfo ReadResourceFromJava(JNIEnv* env, jobject resource) {
  CResourceInfo r;
  if (!resource) return r;
  LocalRef<jclass> cls(env, FindClassOrOwn(env, "com/halvern/core/PAN_RESOURCEINFO", resource));
  r.strStringID = Wide(env, resource, cls.get(), "getStringID");
  r.strName = Wide(env, resource, cls.get(), "getName");
  r.strSearchPaths = Wide(env, resource, cls.get(), "getSearchPaths");
  r.strRegExPattern = Wide(env, resource, cls.get(), "getRegExPattern");
  {
    LocalRef<jobject> s(env, CallObjectGetter(env, resource, cls.get(), "getMagicString", "()Ljava/lang/String;"));
    r.strMagicString = CStringConverter::ToMultibyte(env, static_cast<jstring>(s.get()), 0);
  }
  r.strIdentifier = Wide(env, resource, cls.get(), "getIdentifier");
  r.nMaxResults = CallIntGetter(env, resource, cls.get(), "getMaxResults");
  r.nType = CallIntGetter(env, resource, cls.get(), "getType");
  LocalRef<jobjectArray> files(env, static_cast<jobjectArray>(CallObjectGetter(
                                        env, resource, cls.get(), "getResolvedFiles",
                                        "()[Lcom/halvern/core/ResourceFile;")));
  // No array means no resolved files; the fields read so far are still returned.
  if (!files) return r;
  jsize n = env->GetArrayLength(files.get());
  for (jsize i = 0; i < n; ++i) {
    LocalRef<jobject> f(env, env->GetObjectArrayElement(files.get(), i));
    CheckJava(env, "GetObjectArrayElement");
    // Null entries are skipped, so the native list can be shorter than the Java array and its
    // positions need not match: of three entries with the second null, the third lands at index 1.
    if (!f) continue;
    CResolvedFile file;
    file.strResolvedPath = Wide(env, f.get(), nullptr, "getResolvedPath");
    file.nLastModified = uint32_t(CallLongGetter(env, f.get(), nullptr, "lastModified"));
    file.nSize = uint32_t(CallLongGetter(env, f.get(), nullptr, "getSize"));
    file.bSelected = CallBoolGetter(env, f.get(), nullptr, "isSelected") ? 1 : 0;
    file.strServerResolvedPath = Wide(env, f.get(), nullptr, "getServerResolvedPath");
    file.bExcluded = CallBoolGetter(env, f.get(), nullptr, "isResourceExcluded") ? 1 : 0;
    r.ResolvedFiles.push_back(std::move(file));
  }
  return r;
}
