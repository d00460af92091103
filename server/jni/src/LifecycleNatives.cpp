// Natives of the document control: the library and its rendering thread,
// contexts, opening a document and the simple document operations.
#include <cstdlib>
#include <cstring>
#include <memory>

#include <boost/thread/lock_guard.hpp>
#include <boost/thread/mutex.hpp>

#include "baseio.h"
#include "com_halvern_jquorserver_docserver_JDolvControlImpl.h"
#include "quor/CStringConverter.h"
#include "quor/ControlProfile.h"
#include "quor/DOLVContext.h"
#include "quor/DOLVControl.h"
#include "quor/JNIFrame.h"
#include "quor/MemoryPolicy.h"
#include "quor/JavaRecords.h"
#include "quor/QuorServerApp.h"
#include "quor/ResourceTracker.h"
#include "quor/ZEPHException.h"

#define NATIVE(ret, name) extern "C" JNIEXPORT ret JNICALL Java_com_halvern_jquorserver_docserver_JDolvControlImpl_##name

using namespace quor;
using Context = boost::shared_ptr<DOLVContext>;

namespace {

MBString Ansi(JNIEnv* env, jstring s) { return CStringConverter::ToMultibyte(env, s, 0); }

void Highlight(JNIEnv* env, jlong handle, jobjectArray entities, uint32_t clear, uint32_t set) {
  Context c = WithControl(env, handle, kNoControl);
  if (!c) return;
  CDOLVControl* control = c->GetControl();
  if (!entities) {
    control->ShowEntity(nullptr);
    return;
  }
  jsize n = env->GetArrayLength(entities);
  for (jsize i = 0; i < n; ++i) {
    LocalRef<jobject> element(env, env->GetObjectArrayElement(entities, i));
    CheckJava(env, "GetObjectArrayElement");
    PAN_CtlShowEntity e = ShowEntityFromJava(env, element.get());
    e.dwFlags = (e.dwFlags & ~clear) | set;
    control->ShowEntity(&e);
  }
}

boost::mutex& StartLock() {
  static auto* m = new boost::mutex;
  return *m;
}

}  // namespace

// ---- Lifecycle ---------------------------------------------------------------------

NATIVE(void, initializeLibrary)(JNIEnv* env, jobject, jstring profile, jobjectArray environment) {
  try {
    if (environment) {
      jsize n = env->GetArrayLength(environment);
      for (jsize i = 0; i < n; ++i) {
        LocalRef<jstring> entry(env, static_cast<jstring>(env->GetObjectArrayElement(environment, i)));
        CheckJava(env, "GetObjectArrayElement");
        MBString text = Ansi(env, entry.get());
        // The environment keeps the text for the rest of the process.
        char* kept = strdup(text.c_str());
        if (!kept || std::strchr(kept, '=') == nullptr || putenv(kept) != 0) {
          std::free(kept);
          throw ZEPHException("bad environment entry");
        }
      }
    }
    GetApplication()->InitializeLibrary(Ansi(env, profile));
  } catch (...) {
    ThrowInitFailure(env, WithReason("failed to initializeLibrary", std::current_exception()).c_str());
  }
}

NATIVE(jboolean, startThread)(JNIEnv* env, jobject) {
  NativeFrame(env, "startThread", [&] {
    boost::lock_guard<boost::mutex> lock(StartLock());
    CQuorServerApp* app = GetApplication();
    if (app->GetDOLVThread()) return;
    JavaVM* vm = nullptr;
    env->GetJavaVM(&vm);
    if (!app->StartDOLVThread(vm)) throw ZEPHException("Unable to create DOLV permanent thread !");
  });
  return JNI_TRUE;
}

NATIVE(jboolean, stopThread)(JNIEnv*, jobject) { return JNI_TRUE; }

NATIVE(jlong, createDolvControl)(JNIEnv* env, jobject, jstring profile) {
  return NativeFrame<jlong>(env, "createControl", 0, [&]() -> jlong {
    MBString name = Ansi(env, profile);
    std::unique_ptr<DOLVContext> context(createControl(name));
    if (!context) return 0;
    context->GetResourseHandler()->SetEnabled(ReadResolvingSettings(name).enabled);
    return ContextRegistry::Add(context.release());
  });
}

NATIVE(jlong, cloneDolvControl)(JNIEnv* env, jobject, jlong handle) {
  return NativeFrame<jlong>(env, "cloneControl", 0, [&]() -> jlong {
    Context c = ContextRegistry::Find(handle);
    if (!c) {
      ReportNativeError(env, "cloneControl: lDolvContext is 0L");
      return 0;
    }
    DOLVContext* copy = c->CloneControl();
    return copy ? ContextRegistry::Add(copy) : 0;
  });
}

NATIVE(void, destroyDolvControl)(JNIEnv* env, jobject, jlong handle) {
  NativeFrame(env, "destroyControl", [&] {
    Context c = ContextRegistry::Remove(handle);
    if (!c) {
      ReportNativeError(env, kNoControl);
      return;
    }
    // The context goes when the last call that uses it returns; the waits
    // of those calls end now.
    c->MarkDestroyed();
    c.reset();
    ReturnFreeMemory(ContextRegistry::Count() == 0);
  });
}

// ---- Documents ---------------------------------------------------------------------

NATIVE(void, fileOpen)(JNIEnv* env, jobject, jlong handle, jstring path, jstring metafile, jint mode,
                       jstring password, jboolean goToPage) {
  NativeFrame(env, "fileOpen", [&] {
    Context c = WithControl(env, handle, kNoControl);
    if (!c) return;
    std::u16string file = CStringConverter::ToPath16(env, path);
    std::u16string meta = CStringConverter::ToUnicode16(env, metafile);
    MBString secret = Ansi(env, password);
    // An open whose context is destroyed while it runs ends as an open of
    // no context.
    try {
      c->fileOpen(file, meta, mode, secret, goToPage != JNI_FALSE);
    } catch (...) {
      if (!c->IsDestroyed()) throw;
    }
    if (c->IsDestroyed()) ReportNativeError(env, kNoControl);
  });
}

NATIVE(void, enableExcessScroll)(JNIEnv* env, jobject, jlong handle, jboolean on) {
  NativeFrame(env, "enableExcessScroll", [&] {
    if (Context c = WithControl(env, handle, "enableExcessScroll: lDolvContext is NULL"))
      c->GetControl()->EnableModes(0x4, on != JNI_FALSE);
  });
}

NATIVE(jstring, getStringFileType)(JNIEnv* env, jobject, jlong handle) {
  return NativeFrame<jstring>(env, "getStringFileType", nullptr, [&]() -> jstring {
    Context c = WithControl(env, handle, kNoControl);
    if (!c) return nullptr;
    return CStringConverter::ToJString(env, MBString(c->GetControl()->GetStringFileType()), 0);
  });
}

NATIVE(void, fileSetPage)(JNIEnv* env, jobject, jlong handle, jint page) {
  NativeFrame(env, "fileSetPage", [&] {
    if (Context c = WithControl(env, handle, "fileSetPage: DolvContext is NULL")) c->fileSetPage(unsigned(page));
  });
}

NATIVE(jint, fileGetPage)(JNIEnv* env, jobject, jlong handle) {
  return NativeFrame<jint>(env, "fileGetPage", 0, [&]() -> jint {
    Context c = WithControl(env, handle, kNoControl);
    return c ? jint(c->GetControl()->GetPage()) : 0;
  });
}

NATIVE(jint, fileGetNumDisplayLists)(JNIEnv* env, jobject, jlong handle) {
  return NativeFrame<jint>(env, "fileGetNumDisplayLists", 0, [&]() -> jint {
    Context c = WithControl(env, handle, kNoControl);
    return c ? jint(c->fileGetNumDisplayLists()) : 0;
  });
}

NATIVE(jint, fileGetBlock)(JNIEnv* env, jobject, jlong handle) {
  return NativeFrame<jint>(env, "fileGetBlock", 0, [&]() -> jint {
    Context c = WithControl(env, handle, kNoControl);
    return c ? jint(c->GetControl()->GetBlock()) : 0;
  });
}

NATIVE(void, fileAddEntityHighlight)(JNIEnv* env, jobject, jlong handle, jobjectArray entities) {
  NativeFrame(env, "fileAddEntityHighlight", [&] { Highlight(env, handle, entities, 0x1, 0x2); });
}

NATIVE(void, fileRemoveEntityHighlight)(JNIEnv* env, jobject, jlong handle, jobjectArray entities) {
  NativeFrame(env, "fileRemoveEntityHighlight", [&] { Highlight(env, handle, entities, 0x2 | 0x4, 0x1); });
}

NATIVE(void, fileClearEntityHighlight)(JNIEnv* env, jobject, jlong handle) {
  NativeFrame(env, "fileClearEntityHighlight", [&] {
    if (Context c = WithControl(env, handle, kNoControl)) c->GetControl()->ShowEntity(nullptr);
  });
}

NATIVE(jobject, fileGetView)(JNIEnv* env, jobject, jlong handle) {
  return NativeFrame<jobject>(env, "fileGetView", nullptr, [&]() -> jobject {
    Context c = WithControl(env, handle, kNoControl);
    if (!c) return nullptr;
    PAN_VIEW view;
    std::memset(&view, 0, sizeof view);
    c->GetControl()->GetView(&view);
    return ViewToJava(env, view);
  });
}

NATIVE(void, fileSetRotate)(JNIEnv* env, jobject, jlong handle, jint code) {
  NativeFrame(env, "fileSetRotate", [&] {
    if (Context c = WithControl(env, handle, kNoControl)) c->GetControl()->Rotate(WORD(code));
  });
}

NATIVE(void, fileSetFlip)(JNIEnv* env, jobject, jlong handle, jint code) {
  NativeFrame(env, "fileSetFlip", [&] {
    if (Context c = WithControl(env, handle, kNoControl)) c->GetControl()->Flip(WORD(code));
  });
}

NATIVE(jlong, fileGetImageEx)(JNIEnv* env, jobject, jlong handle, jint index) {
  return NativeFrame<jlong>(env, "fileGetImageEx", 0, [&]() -> jlong {
    Context c = WithControl(env, handle, kNoControl);
    return c ? jlong(c->GetControl()->GetImageEx(index)) : 0;
  });
}

NATIVE(void, fileSetImageEx)(JNIEnv* env, jobject, jlong handle, jint index, jlong value) {
  NativeFrame(env, "fileSetImageEx", [&] {
    if (Context c = WithControl(env, handle, kNoControl))
      c->GetControl()->SetImageEx(index, LONG(uint32_t(uint64_t(value))));
  });
}

NATIVE(void, fileSetBaseFont)(JNIEnv* env, jobject, jlong handle, jobject font) {
  NativeFrame(env, "fileSetBaseFont", [&] {
    Context c = WithControl(env, handle, kNoControl);
    if (!c || !font) return;
    LOGFONTA wanted = FontFromJava(env, font);
    LOGFONTA current;
    std::memset(&current, 0, sizeof current);
    c->GetControl()->GetBaseFont(&current);
    PanStrncpy(current.lfFaceName, wanted.lfFaceName, LF_FACESIZE);
    current.lfHeight = wanted.lfHeight;
    current.lfWeight = wanted.lfWeight;
    current.lfItalic = wanted.lfItalic;
    c->GetControl()->SetBaseFont(&current);
  });
}

NATIVE(void, fileEnableModes)(JNIEnv* env, jobject, jlong handle, jint bits, jboolean on) {
  NativeFrame(env, "fileEnableModes", [&] {
    if (Context c = WithControl(env, handle, kNoControl)) c->GetControl()->EnableModes(DWORD(bits), on != JNI_FALSE);
  });
}

NATIVE(void, fileEnableOptions)(JNIEnv* env, jobject, jlong handle, jint clear, jint set) {
  NativeFrame(env, "fileEnableOptions", [&] {
    if (Context c = WithControl(env, handle, kNoControl)) c->GetControl()->EnableOptions(DWORD(clear), DWORD(set));
  });
}

NATIVE(jboolean, fileIsPasswordProtected)(JNIEnv* env, jobject, jlong handle) {
  return NativeFrame<jboolean>(env, "fileIsPasswordProtected", JNI_FALSE, [&]() -> jboolean {
    Context c = WithControl(env, handle, kNoControl);
    return c && c->IsPasswordProtected() ? JNI_TRUE : JNI_FALSE;
  });
}

NATIVE(void, updateProfile)(JNIEnv* env, jobject, jlong handle, jobjectArray entries) {
  NativeFrame(env, "updateProfile", [&] {
    Context c = WithControl(env, handle, "update profile: lDolvContext is NULL");
    if (!c || !entries) return;
    char profile[261] = {};
    SendMessageA(c->GetWnd(), PAN_CTLM_GETPROFILENAME, 260, reinterpret_cast<LPARAM>(profile));
    jsize n = env->GetArrayLength(entries);
    for (jsize i = 0; i < n; ++i) {
      LocalRef<jobject> element(env, env->GetObjectArrayElement(entries, i));
      CheckJava(env, "GetObjectArrayElement");
      CIniEntry e = IniEntryFromJava(env, element.get());
      PanWritePrivateProfileString(e.strSection.c_str(), e.strKey.c_str(), e.strValue.c_str(), profile);
    }
  });
}
