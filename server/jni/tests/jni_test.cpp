// The JNI side: record conversions, strings, the error report and the frame
// of the natives (handles that name nothing, failures inside a native).
#include <cstdarg>
#include <cstring>
#include <functional>

#include "ctlbase/ctltest.h"
#include "fixture.h"
#include "jvm.h"
#include "com_halvern_jquorserver_docserver_JDolvControlImpl.h"
#include "quor/CStringConverter.h"
#include "quor/JNIFrame.h"
#include "quor/JavaRecords.h"
#include "quor/ResourceRecords.h"

using namespace quor;
using namespace quortest;
namespace conv = CStringConverter;

namespace {

// Runs the conversion functions and the exported natives inside a real Java machine and checks
// both sides of the border: the C++ values that come back and the Java objects, exceptions and
// printed lines they leave. The fixture's helpers build Java objects and read them by method name,
// and its base gives each test a local frame and fails it if an exception is still pending at the
// end. Tests that expect a Java exception therefore take it with Caught, which also clears it.
// Tests that need document contexts start the server first, make handles through createDolvControl
// and give them back before they end.
class JniTest : public JavaFrameTest {
 protected:
  // The constructor is picked by its JNI signature and the variable arguments are passed on as
  // they are. The signature must agree with them in number and type, since a va_list tells nothing
  // of what it holds: "(IIII)V" needs exactly four ints.
  jobject New(const char* cls, const char* sig, ...) {
    jclass c = env->FindClass(cls);
    va_list args;
    va_start(args, sig);
    jobject o = env->NewObjectV(c, env->GetMethodID(c, "<init>", sig), args);
    va_end(args);
    return o;
  }
  jstring Str(const char* s) { return env->NewStringUTF(s); }
  // A null reference reads as "<null>", so a failed comparison shows it as text. The characters
  // belong to the Java machine until they are released, hence the copy first. JNI gives modified
  // UTF-8 here: the same bytes as UTF-8 for "Zoë", but not for characters beyond U+FFFF or for
  // U+0000.
  std::string Text(jobject s) {
    if (!s) return "<null>";
    const char* b = env->GetStringUTFChars(static_cast<jstring>(s), nullptr);
    std::string out(b);
    env->ReleaseStringUTFChars(static_cast<jstring>(s), b);
    return out;
  }
  // Calls of Java methods by name, each checked as JNI wants.
  jobject CallObject(jobject o, const char* name, const char* sig) {
    // The method is looked up on the object's own runtime class, so the same helper serves Class
    // objects too: Caught calls getName on one through it.
    jclass cls = env->GetObjectClass(o);
    jobject r = env->CallObjectMethod(o, env->GetMethodID(cls, name, sig));
    EXPECT_FALSE(env->ExceptionCheck()) << name;
    return r;
  }
  jint CallInt(jobject o, const char* name) {
    jclass cls = env->GetObjectClass(o);
    jint r = env->CallIntMethod(o, env->GetMethodID(cls, name, "()I"));
    EXPECT_FALSE(env->ExceptionCheck()) << name;
    return r;
  }
  bool CallBool(jobject o, const char* name) {
    jclass cls = env->GetObjectClass(o);
    jboolean r = env->CallBooleanMethod(o, env->GetMethodID(cls, name, "()Z"));
    EXPECT_FALSE(env->ExceptionCheck()) << name;
    return r != JNI_FALSE;
  }
  // The pending exception's class and message, cleared.
  std::pair<std::string, std::string> Caught() {
    jthrowable t = env->ExceptionOccurred();
    if (!t) return {"", ""};
    // The exception must be cleared before getName and getMessage are called, because JNI forbids
    // ordinary calls while one is pending. The local reference t keeps the throwable alive after
    // that.
    env->ExceptionClear();
    jobject cls = env->GetObjectClass(t);
    std::string name = Text(CallObject(cls, "getName", "()Ljava/lang/String;"));
    return {name, Text(CallObject(t, "getMessage", "()Ljava/lang/String;"))};
  }
};

TEST_F(JniTest, RangesAndMatricesComeBackUnchanged) {
  // These numbers are exact in binary, so a round trip can be held to equal bytes and not just to
  // nearly equal values.
  tagPAN_Rect range{{1.5, -2, 3}, {4, 5.25, -6}};
  tagPAN_Rect back = RangeFromJava(env, RangeToJava(env, range));
  EXPECT_EQ(std::memcmp(&back, &range, sizeof range), 0);

  hmatrix m;
  // The fill makes unit and reserved nonzero before the trip. That both read 0 afterwards shows
  // that Java carries the sixteen elements alone and that the reader sets the other two fields
  // itself.
  std::memset(&m, 0xAB, sizeof m);
  // Sixteen different values, so swapped rows and columns would show: i = 6 puts 6 into [1][2],
  // while i = 9 puts 10.5 into [2][1].
  for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = i * 1.5 - 3;
  hmatrix read = MatrixFromJava(env, MatrixToJava(env, m));
  EXPECT_EQ(std::memcmp(read.m, m.m, sizeof m.m), 0);
  EXPECT_EQ(read.unit, 0);
  EXPECT_EQ(read.reserved, 0);
  EXPECT_EQ(PointFromJava(env, nullptr).x, 0);  // a missing point reads as zero
}

TEST_F(JniTest, JavaFontsBecomeEngineFonts) {
  // Style is Java's bit set, 1 for bold and 2 for italic, so 3 expects weight 700 and italic
  // together. Logical Java names are mapped to engine faces, and others pass through. The last
  // name has 40 characters and is cut to 31, because lfFaceName holds 32 with its closing zero.
  const struct {
    const char* name;
    int style, size;
    const char* face;
    int weight, italic;
  } cases[] = {{"SansSerif", 1, 12, "Helvetica", 700, 0},
               {"Dialog", 2, 9, "Dialog", 400, 1},
               {"Serif", 0, 10, "Times New Roman", 400, 0},
               {"Monospaced", 3, 8, "Courier", 700, 1},
               {"DialogInput", 0, 8, "Courier", 400, 0},
               {"A font name of forty characters in total", 0, 11, "A font name of forty characters", 400, 0}};
  for (const auto& c : cases) {
    LOGFONTA lf = FontFromJava(env, New("java/awt/Font", "(Ljava/lang/String;II)V", Str(c.name), c.style, c.size));
    EXPECT_STREQ(lf.lfFaceName, c.face);
    EXPECT_EQ(lf.lfHeight, c.size);
    EXPECT_EQ(lf.lfWeight, c.weight);
    EXPECT_EQ(lf.lfItalic, c.italic) << c.name;
  }
}

TEST_F(JniTest, RectanglesListsAndArrays) {
  // Java gives a position and a size, RECT wants edges: right is 10 + 30 = 40 and bottom is 20 +
  // 40 = 60.
  RECT r = RectFromJava(env, New("java/awt/Rectangle", "(IIII)V", 10, 20, 30, 40));
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.right, 40);
  EXPECT_EQ(r.bottom, 60);

  // An empty property list becomes a null reference, not an array of length 0. The string array
  // further down does the opposite, so callers must not treat the two alike.
  EXPECT_EQ(PropertiesToJava(env, {}), nullptr);
  jobjectArray props = PropertiesToJava(env, {{u"Author", u"Zoë"}, {u"Pages", u"3"}});
  ASSERT_EQ(env->GetArrayLength(props), 2);
  EXPECT_EQ(Text(CallObject(env->GetObjectArrayElement(props, 0), "getValue", "()Ljava/lang/String;")), "Zoë");

  // Filled beforehand, so the test sees that a null Java array empties the vector and does not
  // leave the old numbers in it.
  std::vector<int32_t> ints{9, 9};
  IntArrayToVector(env, nullptr, ints);
  EXPECT_TRUE(ints.empty());
  jintArray arr = env->NewIntArray(3);
  const jint values[] = {1, -2, 3};
  env->SetIntArrayRegion(arr, 0, 3, values);
  IntArrayToVector(env, arr, ints);
  EXPECT_EQ(ints, (std::vector<int32_t>{1, -2, 3}));

  // No strings still give a real array of length 0.
  jobjectArray none = conv::ToJStringArray(env, {}, 0);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(env->GetArrayLength(none), 0);
  EXPECT_EQ(CallInt(IntegerToJava(env, -7), "intValue"), -7);
}

TEST_F(JniTest, StringsThroughCodePages) {
  EXPECT_EQ(conv::ToMultibyte(env, nullptr, 0), "");
  EXPECT_EQ(conv::ToUnicode16(env, nullptr), u"");
  // Three characters that need two, three and two bytes in UTF-8, which makes the seven bytes
  // expected below. In code page 1252 the first two have one byte each and the Cyrillic letter has
  // none.
  jstring mixed = env->NewString(reinterpret_cast<const jchar*>(u"\u00e9\u20ac\u0416"), 3);
  EXPECT_EQ(conv::ToMultibyte(env, mixed, 65001), "\xc3\xa9\xe2\x82\xac\xd0\x96");
  EXPECT_EQ(conv::ToMultibyte(env, mixed, 0), "\xc3\xa9\xe2\x82\xac\xd0\x96");  // the system code page is UTF-8
  EXPECT_EQ(conv::ToMultibyte(env, mixed, 1252), "\xe9\x80?");  // what 1252 cannot hold is replaced
  // Java counts five characters and allows a zero among them. The C++ side ends its text at that
  // zero, so both conversions give "ab" and drop the rest.
  jstring withZero = env->NewString(reinterpret_cast<const jchar*>(u"ab\0cd"), 5);
  EXPECT_EQ(conv::ToUnicode16(env, withZero), u"ab");
  EXPECT_EQ(conv::ToMultibyte(env, withZero, 0), "ab");
  EXPECT_EQ(Text(conv::ToJString(env, MBString("\xc3\xa9t\xc3\xa9"), 0)), "\xc3\xa9t\xc3\xa9");
  // Bytes that are not text still give a string, never a bad call into Java.
  jstring bad = conv::ToJString(env, MBString("a\xff\xfe" "b"), 65001);
  // Each byte that cannot start a UTF-8 sequence becomes one U+FFFD of its own, and the letters
  // around them survive: four characters from four bytes.
  EXPECT_EQ(conv::ToUnicode16(env, bad), u"a\ufffd\ufffdb");
  // One character beyond U+FFFF, which Java stores as a surrogate pair. It is read back as UTF-16,
  // since Text would give it in modified UTF-8, where it takes six bytes and not these four.
  jstring four = conv::ToJString(env, MBString("\xf0\x9f\x98\x80"), 65001);
  EXPECT_EQ(conv::ToUnicode16(env, four), u"\U0001F600");
}

TEST_F(JniTest, ResourcesTravelToJavaAndBack) {
  CResourceInfo r;
  r.nType = 3;
  r.strName = u"survey";
  r.strIdentifier = u"xref-2";
  r.strMagicString = "AC10";
  r.nMaxResults = 4;
  CResolvedFile f;
  f.strResolvedPath = u"c:/survey.dxf";
  f.nLastModified = 1234;
  f.nSize = 99;
  f.bSelected = 1;
  f.strServerResolvedPath = u"/srv/survey.dxf";
  r.ResolvedFiles = {f};
  // The record goes into a new Java object and is read back from that object alone, so a field
  // arrives only if both the writer and the reader handle it. The nested list of resolved files
  // makes the same trip.
  jobject java = WriteResourceToJava(env, &r);
  EXPECT_TRUE(CallBool(java, "isMissing"));
  CResourceInfo back = ReadResourceFromJava(env, java);
  EXPECT_EQ(back.nType, 3);
  EXPECT_EQ(back.strName, u"survey");
  EXPECT_EQ(back.strIdentifier, u"xref-2");
  EXPECT_EQ(back.strMagicString, "AC10");
  EXPECT_EQ(back.nMaxResults, 4);
  ASSERT_EQ(back.ResolvedFiles.size(), 1u);
  EXPECT_EQ(back.ResolvedFiles[0].strServerResolvedPath, u"/srv/survey.dxf");
  EXPECT_EQ(back.ResolvedFiles[0].nLastModified, 1234u);
  EXPECT_EQ(back.ResolvedFiles[0].bSelected, 1);
}

TEST_F(JniTest, LookupFailuresAreClearedAndStopTheConversion) {
  // A failed lookup changes sides: the Java error is cleared and a C++ JavaFailure is thrown in
  // its place, so the caller can unwind without a Java exception pending.
  EXPECT_THROW(FindClassOrThrow(env, "com/halvern/core/NoSuchRecord"), JavaFailure);
  EXPECT_FALSE(env->ExceptionCheck());
  // The value, the last argument, is null on purpose: it is read back as an empty text below.
  jobject entry = New("com/halvern/core/WIN_INIENTRY", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                      Str("s"), Str("k"), nullptr);
  testing::internal::CaptureStdout();
  // A setter that does not exist is no failure, unlike a missing class: the call prints one line,
  // clears the Java error and returns, and the entry can still be read afterwards.
  CallJavaSetter(env, entry, "setNothing", "(Ljava/lang/String;)V", nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR : Could not find method setNothing (Ljava/lang/String;)V\n");
  EXPECT_FALSE(env->ExceptionCheck());
  CIniEntry e = IniEntryFromJava(env, entry);
  EXPECT_EQ(e.strKey, "k");
  EXPECT_EQ(e.strValue, "");  // a null text is empty
  jclass throwing = env->FindClass("ThrowingIniEntry");
  ASSERT_NE(throwing, nullptr);
  jobject bad = env->NewObject(throwing, env->GetMethodID(throwing, "<init>", "()V"));
  // Here the lookup succeeds and the Java method itself throws. That too must end as a JavaFailure
  // with nothing left pending.
  EXPECT_THROW(IniEntryFromJava(env, bad), JavaFailure);
  EXPECT_FALSE(env->ExceptionCheck());
}

TEST_F(JniTest, TheReportReplacesAPendingExceptionAndPrintsItsLine) {
  env->FindClass("com/halvern/core/NoSuchRecord");  // leaves NoClassDefFoundError pending
  ASSERT_TRUE(env->ExceptionCheck());
  testing::internal::CaptureStdout();
  // Called with an exception already pending, which the report has to replace with its own. Caught
  // then finds the new class and message, and nothing of the missing class.
  ReportNativeError(env, "something failed");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "CJNIDolvControl ERROR: something failed \n\n");
  EXPECT_EQ(Caught(), std::make_pair(std::string("com.halvern.core.QuorRemoteException"),
                                     std::string("something failed")));
}

// Pastes a native's name to the exported JNI prefix, so a test calls it as a plain function, with
// null for the Java object it would be called on.
#define NATIVE(name) Java_com_halvern_jquorserver_docserver_JDolvControlImpl_##name

TEST_F(JniTest, HandlesThatNameNoContextAreReported) {
  StartServer();
  jlong live = NATIVE(createDolvControl)(env, nullptr, Str(""));
  ASSERT_NE(live, 0);
  // A handle that was valid once. After the destroy it must be refused like one that was never
  // given out.
  jlong gone = NATIVE(createDolvControl)(env, nullptr, Str(""));
  NATIVE(destroyDolvControl)(env, nullptr, gone);
  ASSERT_FALSE(env->ExceptionCheck());
  // Needs more than 32 bits, so it also shows what a native does with a handle that does not fit
  // an int.
  const jlong unknown = 0x123456789abcLL;
  // Each row calls one native and checks that it gives back the neutral value of its type (0, null
  // or JNI_FALSE), next to the message it reports. The wording differs from native to native and
  // is compared exactly.
  const struct {
    const char* what;
    std::function<void(jlong)> call;
    const char* message;
  } cases[] = {
      {"fileGetPage", [&](jlong h) { EXPECT_EQ(NATIVE(fileGetPage)(env, nullptr, h), 0); }, "No DOLV control on context"},
      {"fileSetPage", [&](jlong h) { NATIVE(fileSetPage)(env, nullptr, h, 2); }, "fileSetPage: DolvContext is NULL"},
      {"cloneDolvControl", [&](jlong h) { EXPECT_EQ(NATIVE(cloneDolvControl)(env, nullptr, h), 0); },
       "cloneControl: lDolvContext is 0L"},
      {"destroyDolvControl", [&](jlong h) { NATIVE(destroyDolvControl)(env, nullptr, h); }, "No DOLV control on context"},
      {"enableExcessScroll", [&](jlong h) { NATIVE(enableExcessScroll)(env, nullptr, h, JNI_TRUE); },
       "enableExcessScroll: lDolvContext is NULL"},
      {"getStringFileType", [&](jlong h) { EXPECT_EQ(NATIVE(getStringFileType)(env, nullptr, h), nullptr); },
       "No DOLV control on context"},
      {"fileIsPasswordProtected",
       [&](jlong h) { EXPECT_EQ(NATIVE(fileIsPasswordProtected)(env, nullptr, h), JNI_FALSE); },
       "No DOLV control on context"},
      {"updateProfile", [&](jlong h) { NATIVE(updateProfile)(env, nullptr, h, nullptr); },
       "update profile: lDolvContext is NULL"},
  };
  // The whole handle counts: the live one with a high bit set is another.
  for (jlong handle : {jlong(0), gone, unknown, jlong(live + (jlong(1) << 32))}) {
    // Four handles times eight natives make 32 calls. The last handle has the same low 32 bits as
    // the live one, so a lookup that cut it to 32 bits would find the live context, and the
    // destroy row would then end it.
    for (const auto& c : cases) {
      testing::internal::CaptureStdout();
      c.call(handle);
      EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string("CJNIDolvControl ERROR: ") + c.message + " \n\n");
      // Taking the exception also clears it, which the next call needs: a native must not be
      // entered with one pending.
      EXPECT_EQ(Caught(), std::make_pair(std::string("com.halvern.core.QuorRemoteException"), std::string(c.message)))
          << c.what << " " << handle;
    }
  }
  // The live context still answers, so none of the calls above reached it.
  EXPECT_EQ(NATIVE(fileGetPage)(env, nullptr, live), 1);
  NATIVE(destroyDolvControl)(env, nullptr, live);
}

TEST_F(JniTest, AFailureInsideANativeIsReportedByName) {
  StartServer();
  jlong handle = NATIVE(createDolvControl)(env, nullptr, Str(""));
  jclass throwing = env->FindClass("ThrowingIniEntry");
  // The third argument fills the whole array, here its single element, with an entry whose getter
  // throws.
  jobjectArray entries = env->NewObjectArray(1, throwing, env->NewObject(throwing, env->GetMethodID(throwing, "<init>", "()V")));
  // The printed report is caught only to keep it out of the test's output. What counts here is the
  // exception.
  testing::internal::CaptureStdout();
  NATIVE(updateProfile)(env, nullptr, handle, entries);
  testing::internal::GetCapturedStdout();
  // The message joins the native's name to the cause, which itself names the Java method that
  // failed.
  EXPECT_EQ(Caught(), std::make_pair(std::string("com.halvern.core.QuorRemoteException"),
                                     std::string("Unexpected error in updateProfile: Java call failed: getSection")));
  NATIVE(destroyDolvControl)(env, nullptr, handle);
}

TEST_F(JniTest, OverlayPairsNameContextsByHandle) {
  StartServer();
  jlong a = NATIVE(createDolvControl)(env, nullptr, Str(""));
  jlong b = NATIVE(createDolvControl)(env, nullptr, Str(""));
  std::vector<OverlayInfo> overlays(3);
  overlays[0].nDocID = 4;
  overlays[1].nDocID = 5;
  overlays[2].nDocID = 5;
  // The list is flat, identifier then handle: 5 goes to a, 4 to b, 9 to a, and the closing 4 has
  // no handle after it. Overlay 0 (document 4) thus gets b's window and overlay 1 (document 5)
  // gets a's. No overlay has identifier 9, so that pair changes nothing. Handles travel here as
  // 32-bit numbers.
  AttachOverlayWindows({5, int32_t(a), 4, int32_t(b), 9, int32_t(a), 4}, overlays);
  EXPECT_EQ(overlays[0].hWnd, ContextRegistry::Find(b)->GetWnd());
  EXPECT_EQ(overlays[1].hWnd, ContextRegistry::Find(a)->GetWnd());
  EXPECT_EQ(overlays[2].hWnd, nullptr);  // only the first overlay of an identifier
  NATIVE(destroyDolvControl)(env, nullptr, a);
  NATIVE(destroyDolvControl)(env, nullptr, b);
}

TEST_F(JniTest, HighlightsFromJavaArrays) {
  StartServer();
  jlong handle = NATIVE(createDolvControl)(env, nullptr, Str(""));
  HWND h = ContextRegistry::Find(handle)->GetWnd();
  jclass cls = env->FindClass("com/halvern/core/PAN_CtlShowEntity");
  jobjectArray empty = env->NewObjectArray(0, cls, nullptr);
  NATIVE(fileAddEntityHighlight)(env, nullptr, handle, empty);
  EXPECT_EQ(ctlbase::test::CountMessages(h, PAN_CTLM_SHOWENTITY), 0);  // nothing to send
  // Removing with a null array sends the engine the same message as clearing all, one without an
  // entity. Together with the clear on the next line that makes the two counted below.
  NATIVE(fileRemoveEntityHighlight)(env, nullptr, handle, nullptr);
  NATIVE(fileClearEntityHighlight)(env, nullptr, handle);
  auto log = ctlbase::test::MessageLog(h);
  int clears = 0;
  // An lParam of 0 marks a request that names no entity. The condition counts as 0 or 1, and the
  // log covers the empty add too, which must not contribute.
  for (const auto& e : log) clears += e.msg == PAN_CTLM_SHOWENTITY && e.l == 0;
  EXPECT_EQ(clears, 2);
  // Engine errors are not the natives' concern: the engine does not highlight yet.
  env->ExceptionClear();
  NATIVE(destroyDolvControl)(env, nullptr, handle);
}

}  // namespace
