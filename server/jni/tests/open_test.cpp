// Opening a document whose resources the engine asks for, with Java threads
// on both sides: one opens, another polls, answers or cancels; other
// documents served and opened while one waits or is read; and four threads
// making, cloning and dropping contexts at once.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include <unistd.h>

#include "baseio.h"
#include "ctlbase/ctltest.h"
#include "ctlbase/document.h"
#include "fixture.h"
#include "jvm.h"
#include "com_halvern_jquorserver_docserver_JDolvControlImpl.h"
#include "quor/JNIFrame.h"
#include "quor/QuorServerApp.h"
#include "quor/ResourceTracker.h"

#define NATIVE(name) Java_com_halvern_jquorserver_docserver_JDolvControlImpl_##name

using namespace quor;
using namespace quortest;
using Clock = std::chrono::steady_clock;

namespace {

const char kDocument[] = R"({"kind": "vector", "pages": [{"width": 100, "height": 50}],
  "resources": [{"type": 0, "name": "drafting.ttf", "path": "drafting.ttf", "missing": true}]})";

// Calls one Java method by name and checks for an exception.
jobject Call(JNIEnv* env, jobject o, const char* name, const char* sig, ...) {
  jclass cls = env->GetObjectClass(o);
  va_list args;
  va_start(args, sig);
  jobject r = env->CallObjectMethodV(o, env->GetMethodID(cls, name, sig), args);
  va_end(args);
  EXPECT_FALSE(env->ExceptionCheck()) << name;
  env->DeleteLocalRef(cls);
  return r;
}

class OpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartServer();
    env = Env();
    std::ofstream("with-font.json") << kDocument;
  }

  jlong NewContext(int timeout) {
    std::string profile = WriteProfile("open" + std::to_string(timeout) + ".ini",
                                       "[Options]\nResolveResources=1\nResourceResolvingTimeout=" +
                                           std::to_string(timeout) + "\n");
    jstring name = env->NewStringUTF(profile.c_str());
    jlong handle = NATIVE(createDolvControl)(env, nullptr, name);
    env->DeleteLocalRef(name);
    return handle;
  }

  // Opens the document on a thread of its own (a Java thread) and gives the
  // time the open took.
  std::thread OpenOnAThread(jlong handle, double& seconds) {
    return std::thread([handle, &seconds] {
      JNIEnv* e = Env();
      jstring path = e->NewStringUTF("with-font.json");
      auto start = Clock::now();
      NATIVE(fileOpen)(e, nullptr, handle, path, nullptr, 0, nullptr, JNI_FALSE);
      seconds = std::chrono::duration<double>(Clock::now() - start).count();
      EXPECT_FALSE(e->ExceptionCheck());
      e->DeleteLocalRef(path);
      Jvm()->DetachCurrentThread();
    });
  }

  // Polls until the open asks for a resource; the request, or null when
  // none came within the limit.
  jobject WaitForRequest(const boost::shared_ptr<DOLVContext>& context) {
    auto until = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < until) {
      jobject results = context->GetPartialResults(env);
      if (!results) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        continue;
      }
      auto array = static_cast<jobjectArray>(Call(env, results, "getResults", "()[Ljava/lang/Object;"));
      env->DeleteLocalRef(results);
      if (array && env->GetArrayLength(array) > 0) return env->GetObjectArrayElement(array, 0);
    }
    return nullptr;
  }

  PAN_RESOURCEINFO EngineResource(jlong handle) {
    std::vector<PAN_RESOURCEINFO> infos;
    ContextRegistry::Find(handle)->GetControl()->GetResourceInfoState(infos);
    return infos.empty() ? PAN_RESOURCEINFO{} : infos[0];
  }

  JNIEnv* env = nullptr;
};

TEST_F(OpenTest, ResourcesAskedForWhileOpeningAreAnsweredFromJava) {
  jlong handle = NewContext(60);
  auto context = ContextRegistry::Find(handle);
  double took = 0;
  std::thread opener = OpenOnAThread(handle, took);

  jobject request = WaitForRequest(context);
  ASSERT_NE(request, nullptr);
  jclass info = env->GetObjectClass(request);
  EXPECT_TRUE(env->CallBooleanMethod(request, env->GetMethodID(info, "isMissing", "()Z")));
  ASSERT_FALSE(env->ExceptionCheck());
  jstring name = static_cast<jstring>(Call(env, request, "getName", "()Ljava/lang/String;"));
  const char* text = env->GetStringUTFChars(name, nullptr);
  EXPECT_STREQ(text, "drafting.ttf");
  env->ReleaseStringUTFChars(name, text);

  // The answer: where the file was found and where the server has it.
  jclass fileClass = env->FindClass("com/halvern/core/ResourceFile");
  jobject file = env->NewObject(fileClass, env->GetMethodID(fileClass, "<init>", "(Ljava/lang/String;JJ)V"),
                                env->NewStringUTF("c:/fonts/drafting.ttf"), jlong(7), jlong(1000));
  env->CallVoidMethod(file, env->GetMethodID(fileClass, "setServerResolvedPath", "(Ljava/lang/String;)V"),
                      env->NewStringUTF("/srv/fonts/drafting.ttf"));
  ASSERT_FALSE(env->ExceptionCheck());
  jobjectArray files = env->NewObjectArray(1, fileClass, file);
  env->CallVoidMethod(request, env->GetMethodID(info, "setResolvedFiles", "([Lcom/halvern/core/ResourceFile;)V"),
                      files);
  ASSERT_FALSE(env->ExceptionCheck());
  context->AddResolvedResources(env, env->NewObjectArray(1, info, request));
  opener.join();

  PAN_RESOURCEINFO found = EngineResource(handle);
  EXPECT_STREQ(found.szResolved, "c:/fonts/drafting.ttf");
  EXPECT_EQ(found.nFound, 1);
  EXPECT_EQ(context->GetResourseHandler()->m_ResolvedPaths[u"c:/fonts/drafting.ttf"], u"/srv/fonts/drafting.ttf");
  EXPECT_EQ(context->GetPartialResults(env), nullptr);  // the open's task has ended
  context.reset();
  NATIVE(destroyDolvControl)(env, nullptr, handle);
}

// A model imported into the open one asks Java for the resources it
// misses through the import's task, and the answer reaches the context's
// tracker; the import then goes on.
TEST_F(OpenTest, AnImportedModelAsksJavaForItsResources) {
  std::ofstream("host.json") << R"({"kind": "vector", "model": {"name": "Host", "children": [
    {"type": "part", "name": "PH", "children": [{"type": "body", "name": "H", "box": [0, 0, 0, 1, 1, 1]}]}]}})";
  std::ofstream("textured.json") << R"({"kind": "vector", "model": {"name": "Textured", "children": [
    {"type": "part", "name": "PT", "children": [{"type": "body", "name": "T", "box": [2, 0, 0, 3, 1, 1]}]}]},
    "resources": [{"type": 0, "name": "grain.png", "path": "grain.png", "missing": true}]})";
  jlong handle = NewContext(60);
  auto context = ContextRegistry::Find(handle);
  NATIVE(fileOpen)(env, nullptr, handle, env->NewStringUTF("host.json"), nullptr, 0, nullptr, JNI_TRUE);
  ASSERT_FALSE(env->ExceptionCheck());
  jint imported = 0;
  std::thread importer([handle, &imported] {
    JNIEnv* e = Env();
    jclass cls = e->FindClass("com/halvern/core/PAN_CtlImportFile");
    jobject request = e->NewObject(cls, e->GetMethodID(cls, "<init>", "(II)V"), 1, 0);
    EXPECT_FALSE(e->ExceptionCheck());
    NATIVE(fileImport3DModel)(e, nullptr, handle, request, e->NewStringUTF("textured.json"), nullptr);
    EXPECT_FALSE(e->ExceptionCheck());
    imported = e->CallIntMethod(request, e->GetMethodID(cls, "getID", "()I"));
    e->ExceptionClear();
    Jvm()->DetachCurrentThread();
  });
  jobject request = WaitForRequest(context);
  if (!request) context->CancelCurrentTask();
  ASSERT_NE(request, nullptr) << "the import asks for its resource";
  jclass info = env->GetObjectClass(request);
  jstring name = static_cast<jstring>(Call(env, request, "getName", "()Ljava/lang/String;"));
  const char* text = env->GetStringUTFChars(name, nullptr);
  EXPECT_STREQ(text, "grain.png");
  env->ReleaseStringUTFChars(name, text);
  jclass fileClass = env->FindClass("com/halvern/core/ResourceFile");
  jobject file = env->NewObject(fileClass, env->GetMethodID(fileClass, "<init>", "(Ljava/lang/String;JJ)V"),
                                env->NewStringUTF("c:/maps/grain.png"), jlong(7), jlong(1000));
  ASSERT_FALSE(env->ExceptionCheck());
  env->CallVoidMethod(file, env->GetMethodID(fileClass, "setServerResolvedPath", "(Ljava/lang/String;)V"),
                      env->NewStringUTF("/srv/maps/grain.png"));
  ASSERT_FALSE(env->ExceptionCheck());
  jobjectArray files = env->NewObjectArray(1, fileClass, file);
  ASSERT_FALSE(env->ExceptionCheck());
  env->CallVoidMethod(request, env->GetMethodID(info, "setResolvedFiles", "([Lcom/halvern/core/ResourceFile;)V"),
                      files);
  ASSERT_FALSE(env->ExceptionCheck());
  context->AddResolvedResources(env, env->NewObjectArray(1, info, request));
  importer.join();
  EXPECT_GT(imported, 0) << "the model was imported";
  EXPECT_EQ(context->GetResourseHandler()->m_ResolvedPaths[u"c:/maps/grain.png"], u"/srv/maps/grain.png");
  context.reset();
  NATIVE(destroyDolvControl)(env, nullptr, handle);
}

TEST_F(OpenTest, CancellingEndsTheOpenWithoutTheResource) {
  jlong handle = NewContext(60);
  auto context = ContextRegistry::Find(handle);
  double took = 0;
  std::thread opener = OpenOnAThread(handle, took);
  ASSERT_NE(WaitForRequest(context), nullptr);
  NATIVE(fileGetPage)(env, nullptr, 0);  // other natives go on meanwhile (this one is refused)
  env->ExceptionClear();
  context->CancelCurrentTask();
  opener.join();
  EXPECT_LT(took, 30);
  EXPECT_EQ(EngineResource(handle).nFound, 0);
  EXPECT_EQ(context->GetControl()->GetFile().nPages, 1);  // the document opened all the same
  context.reset();
  NATIVE(destroyDolvControl)(env, nullptr, handle);
}

TEST_F(OpenTest, AnUnansweredRequestEndsTheOpenAfterTheTimeout) {
  jlong handle = NewContext(1);
  double took = 0;
  std::thread opener = OpenOnAThread(handle, took);
  opener.join();
  EXPECT_GE(took, 0.9);
  EXPECT_LT(took, 5);  // one second in two waits, with room for a slow machine
  EXPECT_EQ(EngineResource(handle).nFound, 0);
  NATIVE(destroyDolvControl)(env, nullptr, handle);
}

// While one document waits for Java to answer its resource requests, the
// rendering thread goes on serving the other documents: their questions,
// their posted requests and new contexts.
TEST_F(OpenTest, OtherDocumentsAreServedAndOpenedWhileOneWaitsForJava) {
  std::ofstream("three-pages.json") << R"({"kind": "vector", "pages": [{"width": 1, "height": 1},
    {"width": 2, "height": 2}, {"width": 3, "height": 3}]})";
  jlong other = NewContext(60);
  jstring pages = env->NewStringUTF("three-pages.json");
  NATIVE(fileOpen)(env, nullptr, other, pages, nullptr, 0, nullptr, JNI_FALSE);
  env->DeleteLocalRef(pages);

  // The waiting open gives up after 10 s: an open held up behind it would
  // end only then.
  jlong handle = NewContext(10);
  auto context = ContextRegistry::Find(handle);
  std::atomic<bool> opened{false};
  std::thread opener([handle, &opened] {
    JNIEnv* e = Env();
    jstring path = e->NewStringUTF("with-font.json");
    NATIVE(fileOpen)(e, nullptr, handle, path, nullptr, 0, nullptr, JNI_FALSE);
    opened = true;
    e->DeleteLocalRef(path);
    Jvm()->DetachCurrentThread();
  });
  ASSERT_NE(WaitForRequest(context), nullptr);  // the open now waits for Java

  auto start = Clock::now();
  EXPECT_EQ(NATIVE(fileGetPage)(env, nullptr, other), 1);
  double firstAnswerMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  NATIVE(fileSetPage)(env, nullptr, other, 3);  // posted, and waited for
  EXPECT_EQ(NATIVE(fileGetPage)(env, nullptr, other), 3);
  jlong fresh = NewContext(60);
  EXPECT_NE(fresh, 0);
  // A drawing (a DWG of the corpus, or a document of this test without it)
  // opens in the fresh context meanwhile.
  std::string drawing = std::string(NYX_CORPUS_DIR) + "/dwg/2000/Line.dwg";
  if (!std::filesystem::exists(drawing)) drawing = "three-pages.json";
  jstring drawingPath = env->NewStringUTF(drawing.c_str());
  NATIVE(fileOpen)(env, nullptr, fresh, drawingPath, nullptr, 0, nullptr, JNI_FALSE);
  env->DeleteLocalRef(drawingPath);
  EXPECT_FALSE(opened) << "the other open waited for the waiting one";
  PAN_CtlFileInfo info = ContextRegistry::Find(fresh)->GetControl()->GetFile();
  EXPECT_EQ(info.nType, 2) << drawing;
  EXPECT_GE(info.nPages, 1) << drawing;
  NATIVE(destroyDolvControl)(env, nullptr, fresh);
  EXPECT_FALSE(env->ExceptionCheck());
  EXPECT_FALSE(opened) << "the waiting open ended before the other document was served";
  RecordProperty("first_answer_ms", std::to_string(firstAnswerMs));
  std::printf("another document answered in %.1f ms while one waited for Java\n", firstAnswerMs);

  context->CancelCurrentTask();
  opener.join();
  EXPECT_TRUE(opened);
  EXPECT_EQ(context->GetControl()->GetFile().nPages, 1);
  context.reset();
  NATIVE(destroyDolvControl)(env, nullptr, handle);
  NATIVE(destroyDolvControl)(env, nullptr, other);
}

// A file that takes long to read (a reader of this test holds it until let
// go) is read on the opening thread: meanwhile the rendering thread serves
// another document and opens a third.
TEST_F(OpenTest, AFileIsReadOnTheOpeningThread) {
  static std::atomic<bool> reading{false}, released{false};
  static std::promise<void> release;
  ctlbase::DocumentReader held;
  held.name = "Held document";
  held.extensions = "*.held";
  held.probe = [](const unsigned char*, size_t, const std::string& ext) { return ext == ".held"; };
  held.load = [](const std::string&, ctlbase::LoadContext&, ctlbase::Document& doc) {
    reading = true;
    release.get_future().wait();
    doc = *ctlbase::DocumentBuilder().AddPage(10, 10).Build();
    return PAN_ERR_NONE;
  };
  ctlbase::RegisterReader(held);
  std::ofstream("slow.held") << "held";
  std::ofstream("three-pages.json") << R"({"kind": "vector", "pages": [{"width": 1, "height": 1},
    {"width": 2, "height": 2}, {"width": 3, "height": 3}]})";
  jlong other = NewContext(60), slow = NewContext(60), third = NewContext(60);
  jstring pages = env->NewStringUTF("three-pages.json");
  NATIVE(fileOpen)(env, nullptr, other, pages, nullptr, 0, nullptr, JNI_FALSE);

  std::thread opener([slow] {
    JNIEnv* e = Env();
    jstring path = e->NewStringUTF("slow.held");
    NATIVE(fileOpen)(e, nullptr, slow, path, nullptr, 0, nullptr, JNI_FALSE);
    EXPECT_FALSE(e->ExceptionCheck());
    e->DeleteLocalRef(path);
    Jvm()->DetachCurrentThread();
  });
  while (!reading) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Should the reading hold up the rendering thread, it is let go after a
  // while, and the answers below come after that.
  std::promise<void> answered;
  std::thread watchdog([done = answered.get_future()] {
    if (done.wait_for(std::chrono::seconds(10)) == std::future_status::timeout && !released.exchange(true))
      release.set_value();
  });

  NATIVE(fileSetPage)(env, nullptr, other, 2);
  EXPECT_EQ(NATIVE(fileGetPage)(env, nullptr, other), 2);
  NATIVE(fileOpen)(env, nullptr, third, pages, nullptr, 0, nullptr, JNI_FALSE);
  EXPECT_EQ(ContextRegistry::Find(third)->GetControl()->GetFile().nPages, 3);
  EXPECT_FALSE(released) << "the other documents waited for the file being read";
  answered.set_value();
  env->DeleteLocalRef(pages);

  if (!released.exchange(true)) release.set_value();
  opener.join();
  watchdog.join();
  EXPECT_EQ(ContextRegistry::Find(slow)->GetControl()->GetFile().nPages, 1);
  for (jlong h : {other, slow, third}) NATIVE(destroyDolvControl)(env, nullptr, h);
}

TEST_F(OpenTest, ALongOperationOnAWaitingDocumentIsRefusedWithItsReason) {
  jlong handle = NewContext(60);
  auto context = ContextRegistry::Find(handle);
  double took = 0;
  std::thread opener = OpenOnAThread(handle, took);
  ASSERT_NE(WaitForRequest(context), nullptr);

  const std::string busy = ": DOLVContext::SetCurrentTask : another long operation runs on this document";
  std::ofstream("plain.json") << R"({"kind": "vector", "pages": [{"width": 1, "height": 1}]})";
  jstring plain = env->NewStringUTF("plain.json");
  NATIVE(fileOpen)(env, nullptr, handle, plain, nullptr, 0, nullptr, JNI_FALSE);
  env->DeleteLocalRef(plain);
  EXPECT_EQ(PendingMessage(env), "Unexpected error in fileOpen" + busy);
  EXPECT_EQ(NATIVE(fileInfoEx)(env, nullptr, handle, JNI_FALSE), nullptr);
  EXPECT_EQ(PendingMessage(env), "Unexpected error in fileInfoEx" + busy);

  // The refused open left the waiting one alone: it ends when cancelled,
  // without its font but with its document.
  context->CancelCurrentTask();
  opener.join();
  PAN_CtlFileInfo info = context->GetControl()->GetFile();
  EXPECT_EQ(info.nPages, 1);
  EXPECT_NE(std::string(info.szFile).find("with-font.json"), std::string::npos) << info.szFile;
  context.reset();
  NATIVE(destroyDolvControl)(env, nullptr, handle);
}

// After an open that fails, the file information tells that no document is
// open: the document shown before does not stay behind.
TEST_F(OpenTest, AFailedOpenLeavesNoDocument) {
  std::ofstream("good.json") << R"({"kind": "vector", "pages": [{"width": 100, "height": 50}, {"width": 10, "height": 5}]})";
  std::ofstream("empty.json");
  std::ofstream("corrupt.json") << R"({"kind": "vector", "pages": [{"width": )";
  std::ofstream("locked.json") << R"({"kind": "vector", "password": "pw", "pages": [{"width": 1, "height": 1}]})";
  std::filesystem::create_directories("a-folder.json");
  const std::string longPath = std::string(400, 'a') + ".json";
  const struct {
    const char* what;
    const char* path;  // null: a null Java string
    const char* password;
    bool locked;  // the information names the file and asks for its password
  } cases[] = {{"missing", "no-such-file.json", "", false},
               {"empty", "empty.json", "", false},
               {"corrupt", "corrupt.json", "", false},
               {"password refused", "locked.json", "wrong", true},
               {"password not given", "locked.json", "", true},
               {"folder", "a-folder.json", "", false},
               {"400 characters", longPath.c_str(), "", false},
               {"empty path", "", "", false},
               {"null path", nullptr, "", false},
               {"NUL inside", "good.json\\0.png", "", false}};
  jlong handle = NewContext(1);
  auto context = ContextRegistry::Find(handle);
  auto open = [&](const char* path, const char* password) {
    // A path's characters up to its terminator, and past an embedded NUL
    // (written "\0" in the table, as Java strings hold it).
    std::u16string chars;
    for (const char* at = path; at && *at; ++at) {
      const bool nul = at[0] == '\\' && at[1] == '0';
      chars += nul ? u'\0' : char16_t(*at);
      at += nul ? 1 : 0;
    }
    jstring p = path ? env->NewString(reinterpret_cast<const jchar*>(chars.data()), jsize(chars.size())) : nullptr;
    jstring secret = env->NewStringUTF(password);
    NATIVE(fileOpen)(env, nullptr, handle, p, nullptr, 0, secret, JNI_TRUE);
    EXPECT_FALSE(env->ExceptionCheck());  // the open itself reports nothing
    env->ExceptionClear();
    if (p) env->DeleteLocalRef(p);
    env->DeleteLocalRef(secret);
  };
  for (const auto& c : cases) {
    open("good.json", "");
    ASSERT_EQ(context->GetControl()->GetFile().nPages, 2) << c.what;
    NATIVE(fileSetPage)(env, nullptr, handle, 2);

    open(c.path, c.password);
    PAN_CtlFileInfo info = context->GetControl()->GetFile();
    EXPECT_EQ(info.nType, 0) << c.what;
    EXPECT_EQ(info.nPages, 0) << c.what;
    EXPECT_EQ(context->GetControl()->GetStringFileType(), "") << c.what;
    EXPECT_EQ(NATIVE(fileGetPage)(env, nullptr, handle), 1) << c.what;
    EXPECT_EQ(context->IsPasswordProtected(), c.locked) << c.what;
    if (c.locked) {
      EXPECT_STREQ(info.szFile, "locked.json") << c.what;
      EXPECT_EQ(info.dwHints, PAN_HINT_PASSWORD) << c.what;
    } else {
      EXPECT_STREQ(info.szFile, "") << c.what;
      EXPECT_EQ(info.dwHints, 0u) << c.what;
    }
  }
  // The right password opens the document.
  open("locked.json", "pw");
  EXPECT_EQ(context->GetControl()->GetFile().nPages, 1);
  EXPECT_TRUE(context->IsPasswordProtected());
  context.reset();
  NATIVE(destroyDolvControl)(env, nullptr, handle);
}

// A streaming metafile made of a document stands for it: named beside the
// document it is shown when it was made of that very file, and a path that
// is itself one is shown as one; a stale one leaves the document route.
TEST_F(OpenTest, AStreamingMetafileOfTheDocumentIsShownInItsPlace) {
  std::ofstream("shown.json") << R"({"kind": "vector", "pages": [{"width": 100, "height": 50}, {"width": 10, "height": 5}]})";
  std::ofstream("other.json") << R"({"kind": "vector", "pages": [{"width": 7, "height": 7}]})";
  char temp[MAX_PATH] = {};
  PanGetTempPath(MAX_PATH, temp);
  const std::filesystem::path metafile =
      std::filesystem::path(temp) / ("open_test_" + std::to_string(::getpid()) + ".mtf");
  jlong handle = NewContext(1);
  auto context = ContextRegistry::Find(handle);
  auto open = [&](const std::string& path, const std::string& meta, int mode) {
    jstring p = env->NewStringUTF(path.c_str());
    jstring m = meta.empty() ? nullptr : env->NewStringUTF(meta.c_str());
    ctlbase::test::ClearMessageLog(context->GetWnd());
    NATIVE(fileOpen)(env, nullptr, handle, p, m, mode, nullptr, JNI_FALSE);
    EXPECT_FALSE(env->ExceptionCheck()) << path;
    env->ExceptionClear();
    env->DeleteLocalRef(p);
    if (m) env->DeleteLocalRef(m);
  };
  auto route = [&] {
    HWND w = context->GetWnd();
    return std::to_string(ctlbase::test::CountMessages(w, PAN_CTLM_SETMETAFILE)) + " metafile, " +
           std::to_string(ctlbase::test::CountMessages(w, PAN_CTLM_SETREADFILE)) + " document";
  };
  const std::string shown = std::filesystem::absolute("shown.json").string();
  open(shown, "", 0);
  ASSERT_EQ(context->GetControl()->GetFile().nPages, 2);
  std::filesystem::remove(metafile);
  ASSERT_TRUE(context->fileCreateMetafile(metafile.u16string()));
  EXPECT_TRUE(IsValidMetafileStorage(metafile.u16string(), u"", 0));
  // A name that goes on after a NUL names no file, though its first part does.
  EXPECT_FALSE(IsValidMetafileStorage(metafile.u16string() + std::u16string(1, u'\0') + u".json", u"", 0));

  const struct {
    const char* what;
    std::string path, meta;
    int mode;
    const char* route;
    int pages;
  } cases[] = {{"checked metafile of the document", shown, metafile.string(), 1, "1 metafile, 0 document", 2},
               {"the metafile itself", metafile.string(), "", 0, "1 metafile, 0 document", 2},
               {"metafile of another document", std::filesystem::absolute("other.json").string(), metafile.string(), 1,
                "0 metafile, 1 document", 1},
               {"no metafile there", shown, metafile.string() + ".none", 1, "0 metafile, 1 document", 2}};
  for (const auto& c : cases) {
    open(c.path, c.meta, c.mode);
    const PAN_CtlFileInfo info = context->GetControl()->GetFile();
    EXPECT_EQ(route(), c.route) << c.what;
    EXPECT_EQ(info.nPages, c.pages) << c.what;
    EXPECT_EQ(info.bFromMetafile != 0, std::string(c.route)[0] == '1') << c.what;
  }
  context.reset();
  NATIVE(destroyDolvControl)(env, nullptr, handle);
  std::filesystem::remove(metafile);
}

// The windows of the rendering thread: its own hidden window, the engine
// windows under it and the top-level clones.
int RenderingThreadWindows() {
  CDOLVThread* thread = GetApplication()->GetDOLVThread();
  int n = 0;
  auto count = [](HWND, LPARAM p) -> BOOL {
    ++*reinterpret_cast<int*>(p);
    return TRUE;
  };
  EnumThreadWindows(thread->m_dwThreadId, count, reinterpret_cast<LPARAM>(&n));
  EnumChildWindows(thread->m_hWnd, count, reinterpret_cast<LPARAM>(&n));
  return n;
}

TEST(StressTest, FourThreadsMakeCloneAndDropContexts) {
  StartServer();
  const DWORD renderer = GetApplication()->GetDOLVThread()->m_dwThreadId;
  const size_t contexts = ContextRegistry::Count();
  const size_t wrappers = zeph::CWnd::RegisteredCount();
  const int windows = RenderingThreadWindows();
  std::string profile = WriteProfile("stress.ini", "[Options]\nResolveResources=1\n");
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      JNIEnv* e = Env();
      jstring name = e->NewStringUTF(profile.c_str());
      for (int round = 0; round < 1000; ++round) {
        jlong h = NATIVE(createDolvControl)(e, nullptr, name);
        jlong copy = NATIVE(cloneDolvControl)(e, nullptr, h);
        auto a = ContextRegistry::Find(h), b = ContextRegistry::Find(copy);
        if (!a || !b || GetWindowThreadProcessId(a->GetWnd(), nullptr) != renderer ||
            GetWindowThreadProcessId(b->GetWnd(), nullptr) != renderer || e->ExceptionCheck())
          ++failures;
        a.reset();
        b.reset();
        NATIVE(destroyDolvControl)(e, nullptr, copy);
        NATIVE(destroyDolvControl)(e, nullptr, h);
      }
      e->DeleteLocalRef(name);
      Jvm()->DetachCurrentThread();
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(ContextRegistry::Count(), contexts);
  EXPECT_EQ(zeph::CWnd::RegisteredCount(), wrappers);
  EXPECT_EQ(RenderingThreadWindows(), windows);
}

}  // namespace
