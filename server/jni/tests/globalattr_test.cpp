// The global-attribute native: a plain attribute as one stored value, and
// the ECAD design information in chunks (lists and header on the first
// request only, components before nets, chunks within the budget whose union
// is the whole design), each block decoded by the tests' storage reader.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "document_fixture.h"
#include "panstorage_reader.h"
#include "quor/JavaRecords.h"

#define NATIVE(name) Java_com_halvern_jquorserver_docserver_JDolvControlImpl_##name

using namespace quortest;
using json = nlohmann::json;

namespace {

// Two schematic pages of design AMP: R1 on page 1, U1 on both pages in two
// gates, nets IN (page 1) and OUT (both pages).
const char kSchematic[] = R"({"ecad": {"type": "schematic",
  "designs": [{"name": "AMP", "schematicPages": [1, 2]}],
  "pages": [
    {"title": "Input", "width": 50, "height": 50,
     "components": [{"refdes": "R1", "at": [5, 5], "size": [2, 2],
                     "pins": [{"name": "1", "net": "IN", "at": [4, 5]}, {"name": "2", "net": "OUT", "at": [6, 5]}]},
                    {"refdes": "U1", "at": [20, 5], "size": [4, 4], "attributes": {"GATENUMBER": "A"},
                     "pins": [{"name": "3", "net": "IN", "at": [18, 5]}]}]},
    {"title": "Output", "width": 50, "height": 50,
     "components": [{"refdes": "U1", "at": [5, 5], "size": [4, 4], "attributes": {"GATENUMBER": "B"},
                     "pins": [{"name": "7", "net": "OUT", "at": [4, 5]}]}]}]}})";

class GlobalAttributeTest : public DocumentControlTest {
 protected:
  void Open(const std::string& name, const std::string& text) {
    std::ofstream(name) << text;
    DocumentControlTest::Open(name);
  }
  jobject Request(const std::string& design, jint start, jint total) {
    jclass cls = env->FindClass("com/halvern/core/EntityListData");
    jobject r = Checked(env->NewObject(cls, env->GetMethodID(cls, "<init>", "()V")));
    jvalue v;
    v.l = env->NewStringUTF(design.c_str());
    env->CallVoidMethodA(r, env->GetMethodID(cls, "setListName", "(Ljava/lang/String;)V"), &v);
    Checked(0);
    v.i = start;
    env->CallVoidMethodA(r, env->GetMethodID(cls, "setStartIndex", "(I)V"), &v);
    Checked(0);
    v.i = total;
    env->CallVoidMethodA(r, env->GetMethodID(cls, "setTotalNumberOfEntities", "(I)V"), &v);
    Checked(0);
    return r;
  }
  jint Int(jobject o, const char* getter) {
    return Checked(env->CallIntMethod(o, env->GetMethodID(env->GetObjectClass(o), getter, "()I")));
  }
  std::vector<uint8_t> Data(jobject o) {
    auto bytes = static_cast<jbyteArray>(
        Checked(env->CallObjectMethod(o, env->GetMethodID(env->GetObjectClass(o), "getData", "()[B"))));
    std::vector<uint8_t> v(bytes ? size_t(env->GetArrayLength(bytes)) : 0);
    if (bytes) env->GetByteArrayRegion(bytes, 0, jsize(v.size()), reinterpret_cast<jbyte*>(v.data()));
    return v;
  }
  // Asks for a chunk and decodes it; lists and header as the request wants.
  json Chunk(jobject request, bool lists, bool header, std::vector<uint8_t>* raw = nullptr) {
    jobject back = NATIVE(fileGetGlobalAttributeInfo)(env, nullptr, handle, env->NewStringUTF("DESIGNINFO"), request);
    EXPECT_EQ(back, request);
    if (!back) return {};
    std::vector<uint8_t> data = Data(request);
    if (raw) *raw = data;
    auto decoded = panstorage::Decode("design-info", {lists ? "1" : "0", header ? "1" : "0",
                                                      panstorage::WriteBlock("design.bin", data.data(), data.size())});
    EXPECT_EQ(decoded.status, 0);
    return decoded.json;
  }
  static std::vector<std::string> Names(const json& elements) {
    std::vector<std::string> out;
    for (const auto& e : elements) out.push_back(e["name"]);
    return out;
  }
};

TEST_F(GlobalAttributeTest, TheFirstRequestGetsTheListsTheHeaderAndTheElements) {
  Open("amp.json", kSchematic);
  jobject request = Request("", 0, -1);
  json block = Chunk(request, true, true);
  EXPECT_EQ(block["pages"], json({"Input", "Output"}));
  EXPECT_EQ(block["designs"], json({"AMP"}));
  EXPECT_EQ(block["header"], json({{"first", -1}, {"second", -1}, {"values", {1, 2}}})) << "no board pages";
  EXPECT_EQ(Names(block["x"]), (std::vector<std::string>{"R1", "U1"}));
  EXPECT_EQ(Names(block["y"]), (std::vector<std::string>{"IN", "OUT"}));
  // U1 is placed on both pages, gate A with pin 3, gate B with pin 7.
  const json& u1 = block["x"][1];
  EXPECT_EQ(u1["ids"], json({1, 2}));
  EXPECT_EQ(u1["items"][0], json({{"names", {"A"}}, {"texts", {{"3"}}}}));
  EXPECT_EQ(u1["items"][1], json({{"names", {"B"}}, {"texts", {{"7"}}}}));
  // OUT is drawn on both pages, each item with its page's name.
  const json& out = block["y"][1];
  EXPECT_EQ(out["ids"], json({1, 2}));
  EXPECT_EQ(out["items"][1], json({{"texts", {"Output"}}}));
  EXPECT_EQ(Int(request, "getTotalNumberOfEntities"), 4);
  EXPECT_EQ(Int(request, "getNumberOfEntities"), 4);
  std::string name;
  {
    auto s = static_cast<jstring>(
        Checked(env->CallObjectMethod(request, env->GetMethodID(env->GetObjectClass(request), "getListName", "()Ljava/lang/String;"))));
    const char* c = env->GetStringUTFChars(s, nullptr);
    name = c;
    env->ReleaseStringUTFChars(s, c);
  }
  EXPECT_EQ(name, "") << "the request keeps its empty design name";
}

TEST_F(GlobalAttributeTest, AFollowUpStartingAtTheSecondListGetsOnlyItsElements) {
  Open("amp.json", kSchematic);
  jobject request = Request("AMP", 2, 4);
  json block = Chunk(request, false, false);
  EXPECT_FALSE(block.contains("pages"));
  EXPECT_EQ(Names(block["x"]), std::vector<std::string>{});
  EXPECT_EQ(Names(block["y"]), (std::vector<std::string>{"IN", "OUT"}));
  EXPECT_EQ(Int(request, "getTotalNumberOfEntities"), 4) << "the total stays";
  // A negative start counts as 0.
  json all = Chunk(Request("AMP", -5, 4), false, false);
  EXPECT_EQ(Names(all["x"]), (std::vector<std::string>{"R1", "U1"}));
}

TEST_F(GlobalAttributeTest, ChunksStayWithinTheBudgetAndTogetherGiveEveryElement) {
  // 3000 components with three pins of long names, each on its own net.
  std::string doc = R"({"ecad": {"type": "schematic", "designs": [{"name": "BIG", "schematicPages": [1]}],
    "pages": [{"title": "All", "width": 1000, "height": 1000, "components": [)";
  const int n = 3000;
  for (int i = 0; i < n; ++i) {
    std::string r = "C" + std::to_string(i);
    doc += (i ? "," : "") + std::string(R"({"refdes": ")") + r + R"(", "at": [1, 1], "size": [1, 1], "pins": [)";
    for (int p = 0; p < 3; ++p)
      doc += (p ? "," : "") + std::string(R"({"name": "pin_number_)") + std::to_string(p) + R"(", "net": "N)" +
             std::to_string(i) + R"(", "at": [1, 1]})";
    doc += "]}";
  }
  doc += "]}]}}";
  Open("big.json", doc);

  std::vector<std::string> seen;
  jint start = 0, total = -1;
  for (int call = 0; call < 20 && (total < 0 || start < total); ++call) {
    jobject request = Request(call == 0 ? "" : "BIG", start, total);
    std::vector<uint8_t> raw;
    json block = Chunk(request, call == 0, call == 0, &raw);
    EXPECT_LT(raw.size(), 256000u + 400u) << "one element past the budget at most";
    total = Int(request, "getTotalNumberOfEntities");
    const jint got = Int(request, "getNumberOfEntities");
    ASSERT_GT(got, 0);
    for (const auto& name : Names(block["x"])) seen.push_back(name);
    for (const auto& name : Names(block["y"])) seen.push_back(name);
    start += got;
  }
  ASSERT_EQ(total, 2 * n);
  ASSERT_EQ(seen.size(), size_t(2 * n)) << "every element once";
  EXPECT_EQ(seen.front(), "C0");
  EXPECT_EQ(seen[size_t(n)], "N0") << "the nets follow the components";
  EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()).size(), size_t(2 * n));
}

TEST_F(GlobalAttributeTest, OtherAttributesComeAsOneStoredValue) {
  Open("plain.json", R"({"globals": {"PROJECT": "Tower", "SHEETS": 12}, "pages": [{"width": 10, "height": 10}]})");
  auto value = [&](const char* name) -> json {
    auto bytes = static_cast<jbyteArray>(NATIVE(fileGetGlobalAttributeInfo)(env, nullptr, handle, env->NewStringUTF(name), nullptr));
    if (!bytes) return "(null)";
    std::vector<uint8_t> v(size_t(env->GetArrayLength(bytes)));
    env->GetByteArrayRegion(bytes, 0, jsize(v.size()), reinterpret_cast<jbyte*>(v.data()));
    auto decoded = panstorage::Decode("fields", {"ma", panstorage::WriteBlock("value.bin", v.data(), v.size())});
    return decoded.status == 0 ? decoded.json[1] : json("(undecodable)");
  };
  EXPECT_EQ(value("PROJECT"), json({1, "Tower"}));
  EXPECT_EQ(value("METAFILE_CACHING"), json({2, true}));
  EXPECT_EQ(value("NOSUCH"), "(null)");
  EXPECT_EQ(value("DESIGNINFO"), "(null)") << "a drawing has no design information";
  EXPECT_FALSE(env->ExceptionCheck());
  EXPECT_EQ(NATIVE(fileGetGlobalAttributeInfo)(env, nullptr, 0, env->NewStringUTF("PROJECT"), nullptr), nullptr);
  EXPECT_TRUE(env->ExceptionCheck());
  env->ExceptionClear();
}

}  // namespace
