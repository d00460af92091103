// Java render requests read into the native record: every getter, the view
// state mapping, pens, and the print information with its markups and
// overlays (or its defaults when there is none).
#include <gtest/gtest.h>

#include "jvm.h"
#include "quor/JavaRecords.h"

using namespace quor;
using namespace quortest;

namespace {

// Builds Java request objects over JNI, fills them through their setters or straight into their
// fields, converts them with RenderOptionsFromJava and compares the native result member by
// member. The print information is a tree of its own: its parts are made first, stored in a
// PrintInfo, and that object is attached to the RenderOptions before the conversion.
class RenderRecordsTest : public JavaFrameTest {
 protected:
  jobject New(const char* cls) {
    jclass c = env->FindClass(cls);
    return env->NewObject(c, env->GetMethodID(c, "<init>", "()V"));
  }
  // A fatal assertion needs a void function and leaves only this helper, so the calling test still
  // runs on after a setter has thrown.
  void Set(jobject o, const char* name, const char* sig, jvalue v) {
    jclass c = env->GetObjectClass(o);
    env->CallVoidMethodA(o, env->GetMethodID(c, name, sig), &v);
    ASSERT_FALSE(env->ExceptionCheck()) << name;
  }
  // Writes the field without going through a setter. The signature is the declared type's
  // descriptor, so an array of strings needs [Ljava/lang/String; and not the element type alone.
  void Field(jobject o, const char* name, const char* sig, jobject v) {
    env->SetObjectField(o, env->GetFieldID(env->GetObjectClass(o), name, sig), v);
  }
  void IntField(jobject o, const char* name, jint v) {
    env->SetIntField(o, env->GetFieldID(env->GetObjectClass(o), name, "I"), v);
  }
};

TEST_F(RenderRecordsTest, EveryGetterReachesItsField) {
  jobject o = New("com/halvern/core/RenderOptions");
  Set(o, "setFormat", "(Ljava/lang/String;)V", JObject(env->NewStringUTF("JPG")));
  Set(o, "setPage", "(I)V", JInt(3));
  Set(o, "setRotate", "(I)V", JInt(2));
  Set(o, "setFlip", "(I)V", JInt(1));
  // The three bytes differ, so a conversion that swapped the outer ones would show up as 0x563412.
  Set(o, "setBackground", "(I)V", JInt(0x123456));
  Set(o, "setForeground", "(I)V", JInt(0x654321));
  Set(o, "setModes", "(I)V", JInt(0x400101));
  Set(o, "setPrinting", "(Z)V", JBool(true));
  Set(o, "setForceToBlack", "(Z)V", JBool(true));
  Set(o, "setDimLevel", "(D)V", JDouble(0.25));
  jdoubleArray pens = env->NewDoubleArray(3);
  // Zero and negative widths are included because they must arrive unchanged and in their place,
  // neither dropped nor clamped.
  const jdouble widths[3] = {0.5, 0, -1};
  env->SetDoubleArrayRegion(pens, 0, 3, widths);
  Set(o, "setPen", "([D)V", JObject(pens));
  RenderOptions r = RenderOptionsFromJava(env, o);
  EXPECT_EQ(r.strFormat, "JPG");
  EXPECT_EQ(r.nPage, 3);
  EXPECT_EQ(r.nRotation, 2);
  EXPECT_EQ(r.nFlip, 1);
  EXPECT_EQ(r.crBackground, 0x123456u);
  EXPECT_EQ(r.crForeground, 0x654321u);
  EXPECT_EQ(r.dwModes, 0x400101u);
  EXPECT_EQ(r.bPrinting, 1);
  EXPECT_EQ(r.bForceToBlack, 1);
  EXPECT_DOUBLE_EQ(r.dDimLevel, 0.25);
  EXPECT_EQ(r.penWidths, (std::vector<double>{0.5, 0, -1}));
  EXPECT_TRUE(r.printInfo.markupFiles.empty()) << "no print information leaves the defaults";
  EXPECT_TRUE(r.printInfo.overlays.empty());
}

TEST_F(RenderRecordsTest, TheViewStateIsMapped) {
  // Pairs of the Java value and the native one: 0 and 1 both give 0, 2 gives 1, 3 gives 2, and 7,
  // beyond the others, falls back to 0.
  const int cases[][2] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {7, 0}};
  for (const auto& c : cases) {
    jobject o = New("com/halvern/core/RenderOptions");
    Set(o, "setViewState", "(I)V", JInt(c[0]));
    EXPECT_EQ(RenderOptionsFromJava(env, o).nViewState, c[1]) << c[0];
  }
}

TEST_F(RenderRecordsTest, ThePrintInformationComesWithItsMarkupsAndOverlays) {
  jobject print = New("com/halvern/core/PrintInfo");
  jclass rectangle = env->FindClass("java/awt/Rectangle");
  // Rectangle takes x, y, width and height while the native page holds edges, so the bottom
  // expected below is 20 + 400 = 420.
  Field(print, "printerPageSize", "Ljava/awt/Rectangle;",
        env->NewObject(rectangle, env->GetMethodID(rectangle, "<init>", "(IIII)V"), 10, 20, 300, 400));
  // The two resolutions differ so that an exchange of X and Y is noticed.
  IntField(print, "printerResX", 600);
  IntField(print, "printerResY", 300);
  Field(print, "headersTopLeftText", "Ljava/lang/String;", env->NewStringUTF("left"));
  jobjectArray markups = env->NewObjectArray(2, env->FindClass("java/lang/String"), nullptr);
  env->SetObjectArrayElement(markups, 0, env->NewStringUTF("/a.mrk"));
  env->SetObjectArrayElement(markups, 1, env->NewStringUTF("/b.mrk"));
  Field(print, "markups", "[Ljava/lang/String;", markups);
  jclass info = env->FindClass("com/halvern/core/MarkupInfo");
  Field(print, "markupInfo", "Lcom/halvern/core/MarkupInfo;",
        env->NewObject(info, env->GetMethodID(info, "<init>", "(II)V"), 90, 2));
  jobject overlay = New("com/halvern/core/OverlayInfo");
  env->SetDoubleField(overlay, env->GetFieldID(env->GetObjectClass(overlay), "xScale", "D"), 2.0);
  // The last argument is the initial value of every slot, so the single element is already in
  // place and needs no separate store.
  jobjectArray overlays = env->NewObjectArray(1, env->FindClass("com/halvern/core/OverlayInfo"), overlay);
  Field(print, "overlays", "[Lcom/halvern/core/OverlayInfo;", overlays);

  jobject o = New("com/halvern/core/RenderOptions");
  Set(o, "setPrintInfo", "(Lcom/halvern/core/PrintInfo;)V", JObject(print));
  const PrintInfo p = RenderOptionsFromJava(env, o).printInfo;
  EXPECT_EQ(p.rcPrinterPage.left, 10);
  EXPECT_EQ(p.rcPrinterPage.bottom, 420);
  EXPECT_EQ(p.nPrinterResX, 600);
  EXPECT_EQ(p.nPrinterResY, 300);
  EXPECT_EQ(p.strHeaderTopLeft, u"left");
  // Fatal, since the next check indexes the second element and must not run on a shorter list.
  ASSERT_EQ(p.markupFiles.size(), 2u);
  EXPECT_EQ(p.markupFiles[1], "/b.mrk");
  EXPECT_EQ(p.markupPlacement.nRotate, 90);
  EXPECT_EQ(p.markupPlacement.nFlip, 2);
  ASSERT_EQ(p.overlays.size(), 1u);
  EXPECT_DOUBLE_EQ(p.overlays[0].dXScale, 2.0);
}

}  // namespace
