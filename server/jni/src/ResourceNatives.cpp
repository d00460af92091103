// Natives of the document control over a document's resources (the list the
// engine keeps, the resolving switch, and resources Java resolved) and over
// its cached design-rule data.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "com_halvern_jquorserver_docserver_JDolvControlImpl.h"
#include "quor/CStringConverter.h"
#include "quor/DOLVContext.h"
#include "quor/DOLVControl.h"
#include "quor/JNIFrame.h"
#include "quor/JavaRecords.h"
#include "quor/PathRules.h"
#include "quor/ResourceRecords.h"
#include "quor/ResourceTracker.h"

#define NATIVE(ret, name) extern "C" JNIEXPORT ret JNICALL Java_com_halvern_jquorserver_docserver_JDolvControlImpl_##name

using namespace quor;
using Context = boost::shared_ptr<DOLVContext>;

namespace {

namespace fs = std::filesystem;

// The file a path names, read as the engine reads a document's resources:
// relative to the document's folder, with either separator.
fs::path Located(const fs::path& folder, std::string at) {
  std::replace(at.begin(), at.end(), '\\', '/');
  fs::path p(at);
  return p.is_relative() ? folder / p : p;
}

// A client learns of a resource's file only where the server reads it for
// the document: inside the document's folder, or where Java itself said it
// lies. Any other file (outside the folder, through links or "..") is
// reported missing, so that the answer tells nothing of what exists there.
void HideFilesOutsideTheDocument(DOLVContext& c, std::vector<PAN_RESOURCEINFO>& list) {
  const std::string document = c.GetControl()->GetFile().szFile;
  std::error_code ec;
  fs::path folder = fs::weakly_canonical(fs::absolute(fs::path(document), ec).parent_path(), ec);
  std::vector<std::u16string> answered;
  if (CResourceTrackerImpl* tracker = c.GetResourseHandler())
    for (const auto& [key, infos] : tracker->m_Answered)
      for (const CResourceInfo& info : infos)
        for (const CResolvedFile& file : info.ResolvedFiles) {
          answered.push_back(file.strResolvedPath);
          answered.push_back(file.strServerResolvedPath);
        }
  for (PAN_RESOURCEINFO& r : list) {
    if (!r.nFound) continue;
    const std::string at = r.szResolved[0] ? std::string(r.szResolved) : std::string(r.szPath);
    const std::u16string at16 = CStringConverter::ToUnicode16(MBString(at.c_str()), 0);
    if (std::find(answered.begin(), answered.end(), at16) != answered.end()) continue;
    if (!document.empty() && IsInside(folder, Located(folder, at))) continue;
    r.nFound = 0;
    std::memset(r.szResolved, 0, sizeof r.szResolved);
  }
}

}  // namespace

NATIVE(jobjectArray, fileGetResourceInfoState)(JNIEnv* env, jobject, jlong handle) {
  return NativeFrame<jobjectArray>(env, "fileGetResourceInfoState", nullptr, [&]() -> jobjectArray {
    Context c = WithControl(env, handle, kNoControl);
    if (!c) return nullptr;
    std::vector<PAN_RESOURCEINFO> list;
    c->GetControl()->GetResourceInfoState(list);
    if (list.empty()) return nullptr;
    HideFilesOutsideTheDocument(*c, list);
    return RecordsToJavaArray(env, "com/halvern/core/PAN_RESOURCEINFO", list, ResourceInfoToJava);
  });
}

NATIVE(void, fileSetResourceResolvingEnabled)(JNIEnv* env, jobject, jlong handle, jboolean enabled) {
  NativeFrame(env, "fileSetResourceResolvingEnabled", [&] {
    // Only a true 1 switches resolving on.
    if (Context c = WithControl(env, handle, kNoControl)) c->SetResourceResolvingEnabled(enabled == 1);
  });
}

NATIVE(void, updateResolvedResources)(JNIEnv* env, jobject, jlong handle, jobjectArray resources, jstring key) {
  NativeFrame(env, "updateResolvedResources", [&] {
    Context c = WithControl(env, handle, kNoControl);
    if (!c || !resources) return;
    CResourceTrackerImpl* tracker = c->GetResourseHandler();
    if (!tracker) return;
    std::vector<CResourceInfo>& list = tracker->m_Answered[key ? CStringConverter::ToUnicode16(env, key) : u""];
    const jsize n = env->GetArrayLength(resources);
    for (jsize i = 0; i < n; ++i) {
      LocalRef<jobject> element(env, env->GetObjectArrayElement(resources, i));
      CheckJava(env, "GetObjectArrayElement");
      list.push_back(ReadResourceFromJava(env, element.get()));
    }
  });
}

NATIVE(void, fileReleaseCachedData)(JNIEnv* env, jobject, jlong handle, jint) {
  NativeFrame(env, "fileReleaseCachedData", [&] {
    if (Context c = WithControl(env, handle, "fileReleaseCachedData: DolvContext is NULL"))
      c->ReleaseDesignErrorRepository();
  });
}
