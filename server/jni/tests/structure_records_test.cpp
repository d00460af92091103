// The document structure records between the engine's layout and the Java
// classes: number widths, print switch, text limits cut at whole
// characters, and the records that may be empty.
#include <gtest/gtest.h>

#include <cstring>

#include "jvm.h"
#include "quor/CStringConverter.h"
#include "quor/DOLVControl.h"
#include "quor/JavaRecords.h"
#include "viewcore/panstorage.h"

using namespace quor;
using namespace quortest;

namespace {

// The helpers call Java getters and setters by name on the object's own class. Each passes its
// result through Checked; the setters have no result and pass a 0 instead.
class StructureRecordsTest : public JavaFrameTest {
 protected:
  jobject New(const char* cls) {
    jclass c = env->FindClass(cls);
    return env->NewObject(c, env->GetMethodID(c, "<init>", "()V"));
  }
  jmethodID M(jobject o, const char* name, const char* sig) { return env->GetMethodID(env->GetObjectClass(o), name, sig); }
  jlong Long(jobject o, const char* name) { return Checked(env->CallLongMethod(o, M(o, name, "()J"))); }
  jint Int(jobject o, const char* name) { return Checked(env->CallIntMethod(o, M(o, name, "()I"))); }
  bool Bool(jobject o, const char* name) { return Checked(env->CallBooleanMethod(o, M(o, name, "()Z"))); }
  jobject Obj(jobject o, const char* name, const char* sig) { return Checked(env->CallObjectMethod(o, M(o, name, sig))); }
  std::string Str(jobject o, const char* name) {
    auto s = static_cast<jstring>(Obj(o, name, "()Ljava/lang/String;"));
    return CStringConverter::ToMultibyte(env, s, 0);
  }
  // Uses the same converter as Str with the same last argument, so a text set here and read there
  // can be compared byte for byte.
  void SetStr(jobject o, const char* name, const std::string& text) {
    jstring s = CStringConverter::ToJString(env, MBString(text), 0);
    env->CallVoidMethod(o, M(o, name, "(Ljava/lang/String;)V"), s);
    Checked(0);
  }
  // Serves (I)V and (Z)V alike, since a jboolean passed through variable arguments is promoted to
  // int anyway.
  void SetInt(jobject o, const char* name, const char* sig, jint v) {
    env->CallVoidMethod(o, M(o, name, sig), v);
    Checked(0);
  }
};

std::string Repeat(const std::string& piece, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += piece;
  return s;
}

}  // namespace

TEST_F(StructureRecordsTest, LayersKeepTheirUnsignedNumbersAndPrintSwitchBothWays) {
  PAN_LAYER layer{};
  // The bits of -1 are 0xFFFFFFFF. Java has no unsigned int, so the number travels as a long and
  // must be widened without its sign: 4294967295, not -1.
  layer.nID = -1;
  layer.dwColor = 0xFFFFFFFFu;
  layer.nState = 1;
  layer.nThawed = 1;
  layer.bReadOnly = 1;
  // The engine stores the opposite of what Java shows, so a 1 here has to come out as isPrintable
  // false, and the way back has to turn it round again.
  layer.bNoPrint = 1;
  std::strcpy(layer.szName, "WALLS");
  jobject o = LayerToJava(env, layer);
  EXPECT_EQ(Long(o, "getID"), 4294967295LL);
  EXPECT_EQ(Long(o, "getColor"), 4294967295LL);
  EXPECT_FALSE(Bool(o, "isPrintable"));
  EXPECT_TRUE(Bool(o, "isReadOnly"));
  EXPECT_EQ(Str(o, "getName"), "WALLS");

  // The way back narrows the long to 32 bits, so 4294967295 becomes 0xFFFFFFFF again and no bit is
  // lost.
  PAN_LAYER back = LayerFromJava(env, o);
  EXPECT_EQ(uint32_t(back.nID), 0xFFFFFFFFu);
  EXPECT_EQ(back.dwColor, 0xFFFFFFFFu);
  EXPECT_EQ(back.bNoPrint, 1);
  EXPECT_EQ(back.bReadOnly, 1);
  EXPECT_STREQ(back.szName, "WALLS");
  SetInt(o, "setPrintable", "(Z)V", JNI_TRUE);
  EXPECT_EQ(LayerFromJava(env, o).bNoPrint, 0);
}

TEST_F(StructureRecordsTest, TextsFromJavaStopBeforeTheFieldsEndAndNeverInsideACharacter) {
  struct Case {
    const char* what;
    std::string name;
    size_t expected;  // bytes kept
  };
  // The limit is 80 bytes. In the second case one byte and 39 characters of two bytes make 79; the
  // 40th character would need bytes 80 and 81, so it is dropped whole and the result is a byte
  // short of the limit.
  const Case layers[] = {{"100 plain", Repeat("n", 100), 80},
                         {"a two-byte character across the limit", "a" + Repeat("\xC3\xA4", 50), 79},
                         {"short", "TOP", 3}};
  for (const Case& c : layers) {
    jobject o = New("com/halvern/core/PAN_LAYER");
    SetStr(o, "setName", c.name);
    PAN_LAYER layer = LayerFromJava(env, o);
    EXPECT_EQ(std::strlen(layer.szName), c.expected) << c.what;
    EXPECT_EQ(std::string(layer.szName), c.name.substr(0, c.expected)) << c.what;
  }
  // A 260-byte field keeps its terminator.
  jobject x = New("com/halvern/core/PAN_XREF");
  // Of 260 bytes, 259 can hold text. The plain name fills them all. The three-byte characters fit
  // 86 times, which is 258 bytes, and the one byte left over stays unused.
  SetStr(x, "setName", Repeat("x", 300));
  SetStr(x, "setFileName", Repeat("\xE2\x82\xAC", 100));  // 300 bytes of three-byte characters
  PAN_XREF xref = XRefFromJava(env, x);
  // strnlen is bounded by the field, so a lost terminator shows as 260 and fails the check, where
  // strlen would read on into the next member.
  EXPECT_EQ(strnlen(xref.szName, sizeof xref.szName), 259u);
  EXPECT_EQ(strnlen(xref.szFile, sizeof xref.szFile), 258u) << "86 whole characters";
  jobject v = New("com/halvern/core/PAN_VIEW");
  SetStr(v, "setName", Repeat("v", 100));
  EXPECT_EQ(std::strlen(ViewFromJava(env, v).szName), 80u);

  // Engine fields filled to their end read as the whole field.
  PAN_XREF full{};
  // No terminator is left in the field, so the conversion must stop at the field's size and not
  // search for a zero beyond it.
  std::memset(full.szName, 'q', sizeof full.szName);
  EXPECT_EQ(Str(XRefToJava(env, full), "getName").size(), 260u);
}

TEST_F(StructureRecordsTest, BookmarksLinesStylesResourcesAndEmptyEntityChunks) {
  PAN_BOOKMARK bookmark{};
  bookmark.nID = 7;
  bookmark.nLevel = 2;
  std::u16string name = u"Sheet \u00e9";
  // The name is stored in UTF-16 units, hence the copy by bytes: 7 units are 14 bytes. The
  // terminator comes from the zeroed record. The target is a plain char text.
  std::memcpy(bookmark.szName, name.data(), name.size() * sizeof(char16_t));
  std::strcpy(bookmark.szTarget, "PAGE=3");
  jobject b = BookmarkToJava(env, bookmark);
  EXPECT_EQ(Long(b, "getID"), 7);
  EXPECT_EQ(Int(b, "getLevel"), 2);
  EXPECT_EQ(Str(b, "getName"), "Sheet \xC3\xA9");
  EXPECT_EQ(Str(b, "getTarget"), "PAGE=3");

  // A count of 3 without a dash array must still give three elements, all zero.
  tagPAN_CtlLineStyle style{4, 3, nullptr, 2.5, 1, 0};
  jobject s = LineStyleToJava(env, style);
  auto elements = static_cast<jdoubleArray>(Obj(s, "getElements", "()[D"));
  ASSERT_NE(elements, nullptr);
  ASSERT_EQ(env->GetArrayLength(elements), 3);
  // Filled with ones so that a region copy that writes nothing cannot pass as zeros.
  jdouble got[3] = {1, 1, 1};
  env->GetDoubleArrayRegion(elements, 0, 3, got);
  Checked(0);
  EXPECT_EQ(got[0] + got[1] + got[2], 0.0);
  // With real dashes the values are copied as they are, and a negative one keeps its sign. Only
  // two elements are read, because the array now has two.
  const double dashes[2] = {1.5, -0.5};
  style = {5, 2, dashes, 1, 0, 0};
  elements = static_cast<jdoubleArray>(Obj(LineStyleToJava(env, style), "getElements", "()[D"));
  env->GetDoubleArrayRegion(elements, 0, 2, got);
  Checked(0);
  EXPECT_EQ(got[1], -0.5);

  PAN_RESOURCEINFO resource{};
  resource.nType = 1;
  std::strcpy(resource.szName, "DASHED");
  std::strcpy(resource.szResolved, "/srv/dashed.lin");
  jobject r = ResourceInfoToJava(env, resource);
  // nFound is still 0 here. It alone decides the missing state, even though a resolved path is
  // already set; raising it to 1 turns the answer round.
  EXPECT_TRUE(Bool(r, "isMissing"));
  EXPECT_EQ(Str(r, "getName"), "DASHED");
  EXPECT_EQ(Str(r, "getServerResolvedPath"), "/srv/dashed.lin");
  resource.nFound = 1;
  EXPECT_FALSE(Bool(ResourceInfoToJava(env, resource), "isMissing"));

  CPanLink link;
  link.nPage = 2;
  link.Target = "http://example.invalid/a";
  jobject l = LinkToJava(env, link);
  EXPECT_EQ(Int(l, "getPage"), 2);
  EXPECT_EQ(Str(l, "getTarget"), link.Target);

  jobject chunk = New("com/halvern/core/EntityListData");
  SetStr(chunk, "setListName", "PINS");
  SetInt(chunk, "setStartIndex", "(I)V", 10);
  // The request carries the list name and start index from Java to the engine, and the counts and
  // bytes back into the same Java object. Here 5 of 40 entities were written.
  EntityListRequest request;
  EntityListRequestFromJava(env, chunk, request);
  EXPECT_EQ(request.strListName, "PINS");
  EXPECT_EQ(request.nStart, 10);
  request.nTotal = 40;
  request.nWritten = 5;
  EntityListDataToJava(env, request, chunk);
  EXPECT_EQ(Obj(chunk, "getData", "()[B"), nullptr) << "no storage, no bytes";
  EXPECT_EQ(Int(chunk, "getNumberOfEntities"), 5);
  EXPECT_EQ(Int(chunk, "getTotalNumberOfEntities"), 40);
  // The request holds only a pointer, so the storage has to live until the conversion is done.
  CPanMemoryStorage storage(nullptr, -1, 0, 64);
  storage.Write(int(0x01020304));
  request.pStorage = &storage;
  EntityListDataToJava(env, request, chunk);
  auto bytes = static_cast<jbyteArray>(Obj(chunk, "getData", "()[B"));
  ASSERT_NE(bytes, nullptr);
  ASSERT_EQ(env->GetArrayLength(bytes), 4);
  jbyte first = 0;
  env->GetByteArrayRegion(bytes, 0, 1, &first);
  Checked(0);
  // The int 0x01020304 is stored with its lowest byte first, so the bytes are 4, 3, 2, 1.
  EXPECT_EQ(first, 4) << "little-endian";
}
