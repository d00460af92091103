// Chunked entity lists of a design of 5000 entities, decoded by the tests'
// storage reader: the chunks of all calls together give every entity of the
// types asked for, with its attributes and relations as the engine has them,
// and no call goes past its byte budget by more than a record.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "EcadLogic.h"
#include "com_halvern_jquorserver_docserver_JDolvControlImpl.h"
#include "ctlbase/panattrib.h"
#include "fixture.h"
#include "jvm.h"
#include "panstorage_reader.h"
#include "quor/DOLVContext.h"
#include "quor/JNIFrame.h"
#include "viewcore/attribtypes.h"

#define NATIVE(name) Java_com_halvern_jquorserver_docserver_JDolvControlImpl_##name

using namespace quortest;
using nlohmann::json;

namespace {

constexpr long kBudget = 262144;
constexpr int kComponents = 1250, kPinsEach = 3;  // 1250 + 3750 = 5000 entities

// A schematic of components with attributes of several kinds and three pins each.
std::string Design() {
  json components = json::array();
  for (int i = 0; i < kComponents; ++i) {
    const double x = 10 + (i % 50) * 8, y = 10 + (i / 50) * 8;
    json pins = json::array();
    for (int p = 1; p <= kPinsEach; ++p)
      pins.push_back({{"name", std::to_string(p)}, {"at", {x - 2 + p, y}}, {"net", "N" + std::to_string((i + p) % 40)}});
    json attributes = {{"VALUE", std::to_string(i) + "k"}, {"COUNT", i}, {"FITTED", i % 3 != 0}};
    if (i % 2) attributes["TOLERANCE"] = i * 0.25;  // half the components lack it
    components.push_back({{"refdes", "U" + std::to_string(i)}, {"at", {x, y}}, {"size", {4, 2}},
                          {"attributes", attributes}, {"pins", pins}});
  }
  json page = {{"title", "Big"}, {"width", 420}, {"height", 240}, {"components", components}};
  return json{{"ecad", {{"type", "schematic"}, {"designs", {{{"name", "BIG"}, {"schematicPages", {1}}}}}, {"pages", {page}}}}}
      .dump();
}

// The reader's form of a typed value ([kind, value]).
json ValueForm(const boost::any& v) {
  if (const auto* s = boost::any_cast<std::string>(&v)) return {1, *s};
  if (const auto* b = boost::any_cast<bool>(&v)) return {2, *b};
  if (const auto* i = boost::any_cast<int>(&v)) return {3, *i};
  if (const auto* i = boost::any_cast<long>(&v)) return {4, *i};
  if (const auto* i = boost::any_cast<unsigned int>(&v)) return {5, *i};
  if (const auto* d = boost::any_cast<double>(&v)) return {7, *d};
  if (const auto* c = boost::any_cast<zeph::Color>(&v)) return {8, {c->red, c->green, c->blue}};
  if (const auto* p = boost::any_cast<CPanPoint>(&v)) return {9, {p->x, p->y, p->z}};
  if (const auto* l = boost::any_cast<std::vector<std::string>>(&v)) return {10, *l};
  return {0, nullptr};
}

json IdForm(const IVecEntityPtr& e) {
  if (!e) return nullptr;
  const boost::any id = e->GetId();
  const uint64_t word = uint64_t(boost::any_cast<PAN_EntityRef>(id).first);
  return {uint32_t(word >> 32), uint32_t(word)};
}

// The entities of a type as the reader should decode them from the engine's answers.
json Expected(HWND hwnd, const std::string& type) {
  CEcadLogic access(hwnd);
  CVecEntityList entities;
  access.ListEntitiesByType(entities, type);
  const CEntityDefinition definition = access.FindEntityDefinition(type);
  json out = json::array();
  for (const IVecEntityPtr& e : entities) {
    json attributes = json::object();
    for (int i = 0; i < definition.GetAttributeCount(); ++i) {
      boost::any value;
      if (e->GetAttribute(definition.GetAttributeName(i), value)) attributes[std::to_string(i)] = ValueForm(value);
    }
    CVecEntityList children;
    e->GetChildren(children, 0);
    json childIds = json::array();
    for (const IVecEntityPtr& c : children) childIds.push_back(IdForm(c));
    out.push_back({{"name", e->GetName()}, {"id", IdForm(e)}, {"attributeCount", definition.GetAttributeCount()},
                   {"attributes", attributes}, {"parent", IdForm(e->GetParent())}, {"children", childIds}});
  }
  return out;
}

class EntityListTest : public JavaFrameTest {
 protected:
  void SetUp() override {
    JavaFrameTest::SetUp();
    StartServer();
    std::string profile = WriteProfile("entitylists.ini", "[Options]\nResolveResources=0\n");
    handle = NATIVE(createDolvControl)(env, nullptr, env->NewStringUTF(profile.c_str()));
    ASSERT_NE(handle, 0);
    std::ofstream("big_design.json") << Design();
    NATIVE(fileOpen)(env, nullptr, handle, env->NewStringUTF("big_design.json"), nullptr, 0, nullptr, JNI_TRUE);
    ASSERT_FALSE(env->ExceptionCheck());
    cls = env->FindClass("com/halvern/core/EntityListData");
    ASSERT_NE(cls, nullptr);
  }
  void TearDown() override {
    env->ExceptionClear();
    NATIVE(destroyDolvControl)(env, nullptr, handle);
    JavaFrameTest::TearDown();
  }
  jobject Request(const std::string& type, int start) {
    jobject r = env->NewObject(cls, env->GetMethodID(cls, "<init>", "()V"));
    env->CallVoidMethod(r, env->GetMethodID(cls, "setListName", "(Ljava/lang/String;)V"), env->NewStringUTF(type.c_str()));
    EXPECT_FALSE(env->ExceptionCheck());
    env->CallVoidMethod(r, env->GetMethodID(cls, "setStartIndex", "(I)V"), start);
    EXPECT_FALSE(env->ExceptionCheck());
    return r;
  }
  jobjectArray Requests(const std::vector<jobject>& list) {
    jobjectArray a = env->NewObjectArray(jsize(list.size()), cls, nullptr);
    for (size_t i = 0; i < list.size(); ++i) env->SetObjectArrayElement(a, jsize(i), list[i]);
    return a;
  }
  int Int(jobject r, const char* getter) { return Checked(env->CallIntMethod(r, env->GetMethodID(cls, getter, "()I"))); }
  std::vector<uint8_t> Data(jobject r) {
    auto bytes = static_cast<jbyteArray>(Checked(env->CallObjectMethod(r, env->GetMethodID(cls, "getData", "()[B"))));
    std::vector<uint8_t> out(bytes ? size_t(env->GetArrayLength(bytes)) : 0);
    if (bytes) env->GetByteArrayRegion(bytes, 0, jsize(out.size()), reinterpret_cast<jbyte*>(out.data()));
    return out;
  }
  HWND Window() { return quor::ContextRegistry::Find(handle)->GetWnd(); }

  jlong handle = 0;
  jclass cls = nullptr;
};

}  // namespace

TEST_F(EntityListTest, TheChunksOfAllCallsTogetherAreTheDesignsEntities) {
  const std::vector<std::string> types = {"COMPINST", "PIN"};
  std::vector<int> next(types.size(), 0), total(types.size(), -1);
  std::vector<std::vector<std::string>> files(types.size());
  int calls = 0;
  auto done = [&](size_t t) { return total[t] >= 0 && next[t] >= total[t]; };
  while (!(done(0) && done(1)) && calls < 100) {
    std::vector<jobject> asked;
    std::vector<size_t> which;
    for (size_t t = 0; t < types.size(); ++t)
      if (!done(t)) asked.push_back(Request(types[t], next[t])), which.push_back(t);
    jobjectArray requests = Requests(asked);
    jobjectArray served = Checked(NATIVE(fileGetEntityLists)(env, nullptr, handle, requests));
    ASSERT_NE(served, nullptr);
    ++calls;
    long bytes = 0, largestRecord = 0;
    for (jsize k = 0; k < env->GetArrayLength(served); ++k) {
      jobject r = env->GetObjectArrayElement(served, k);
      const size_t t = which[size_t(k)];
      const std::vector<uint8_t> data = Data(r);
      const int count = Int(r, "getNumberOfEntities");
      total[t] = Int(r, "getTotalNumberOfEntities");
      bytes += long(data.size());
      if (count) largestRecord = std::max(largestRecord, long(data.size() - 2) / count * 2);
      files[t].push_back(panstorage::WriteBlock(types[t] + "_" + std::to_string(calls) + ".bin", data.data(), data.size()));
      next[t] += count;
    }
    EXPECT_LE(bytes, kBudget + largestRecord) << "call " << calls << " stays within the budget and a record";
  }
  EXPECT_GT(calls, 1) << "5000 entities do not fit one call";
  EXPECT_EQ(total[0] + total[1], kComponents * (1 + kPinsEach));
  for (size_t t = 0; t < types.size(); ++t) {
    const panstorage::Decoded decoded = panstorage::Decode("entity-list", files[t]);
    ASSERT_EQ(decoded.status, 0) << types[t];
    const json expected = Expected(Window(), types[t]);
    ASSERT_EQ(decoded.json["entities"].size(), expected.size()) << types[t];
    for (size_t i = 0; i < expected.size(); ++i)
      ASSERT_EQ(decoded.json["entities"][i], expected[i]) << types[t] << " entity " << i;
  }
}

TEST_F(EntityListTest, StartsOutsideTheListAndAFullBudget) {
  // A start past the end: the mark alone, no entity, the total.
  jobject past = Request("COMPINST", kComponents + 5);
  Checked(NATIVE(fileGetEntityLists)(env, nullptr, handle, Requests({past})));
  EXPECT_EQ(Data(past), (std::vector<uint8_t>{0x5A, 0xA5}));
  EXPECT_EQ(Int(past, "getNumberOfEntities"), 0);
  EXPECT_EQ(Int(past, "getTotalNumberOfEntities"), kComponents);

  // A start before the list reads from its beginning, never before it.
  jobject negative = Request("NET", -3), zero = Request("NET", 0);
  Checked(NATIVE(fileGetEntityLists)(env, nullptr, handle, Requests({negative})));
  Checked(NATIVE(fileGetEntityLists)(env, nullptr, handle, Requests({zero})));
  EXPECT_GT(Int(zero, "getNumberOfEntities"), 0);
  EXPECT_EQ(Data(negative), Data(zero));

  // The pins fill the budget: of three requests only the first is served,
  // in a new array.
  jobject pins = Request("PIN", 0), parts = Request("COMPINST", 0), nets = Request("NET", 0);
  jobjectArray three = Requests({pins, parts, nets});
  auto served = static_cast<jobjectArray>(Checked(NATIVE(fileGetEntityLists)(env, nullptr, handle, three)));
  ASSERT_NE(served, nullptr);
  EXPECT_FALSE(env->IsSameObject(served, three));
  ASSERT_EQ(env->GetArrayLength(served), 1);
  EXPECT_TRUE(env->IsSameObject(env->GetObjectArrayElement(served, 0), pins));
  EXPECT_LT(Int(pins, "getNumberOfEntities"), kComponents * kPinsEach);
  EXPECT_EQ(Data(parts).size(), 0u) << "not served: no data";

  // Two small lists: the array itself comes back.
  jobjectArray two = Requests({Request("NET", 0), Request("LAYER", 0)});
  EXPECT_TRUE(env->IsSameObject(Checked(NATIVE(fileGetEntityLists)(env, nullptr, handle, two)), two));
  EXPECT_EQ(Checked(NATIVE(fileGetEntityLists)(env, nullptr, handle, nullptr)), nullptr);
  EXPECT_EQ(NATIVE(fileGetEntityLists)(env, nullptr, 0, two), nullptr);
  EXPECT_TRUE(env->ExceptionCheck()) << "no context";
  env->ExceptionClear();
}
