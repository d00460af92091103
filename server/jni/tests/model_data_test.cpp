// The 3D model data of a document context over the engine: the model tree's
// matrices and groups, identical parts, the mesh server, attribute lists,
// and the model-data and tree streams with their budget and glyph delta.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <fstream>
#include <map>
#include <unistd.h>
#include <string>
#include <vector>

#include <cmath>
#include <cstdio>

#include "EntityAccess.h"
#include "com_halvern_jquorserver_docserver_JDolvControlImpl.h"
#include "panstorage_reader.h"
#include "ctlbase/ctltest.h"
#include "ctlbase/panpartdata.h"
#include "document_fixture.h"
#include "solidlib/pantreeinfo.h"
#include "viewcore/attribtypes.h"
#include "viewcore/entitytypes.h"
#include "viewcore/panstorage.h"

#define NATIVE(name) Java_com_halvern_jquorserver_docserver_JDolvControlImpl_##name

using namespace quortest;

namespace {

// Two parts with equal boxes placed apart, a third with a smaller box, and a
// note on the first part. Ids: A 1, BoxA 2 (faces, edges, vertices after
// it), ...; the test finds them by name.
const char kModel[] = R"({"kind": "vector", "modelPage": 1, "pages": [
  {"title": "Plan", "width": 10, "height": 10, "entities": [{"type": "line", "points": [[0, 0], [5, 5]]}]}],
  "model": {"name": "Rig", "children": [
  {"type": "part", "name": "A", "transform": {"translate": [10, 0, 0]}, "children": [
    {"type": "body", "name": "BoxA", "box": [0, 0, 0, 2, 3, 4], "transform": {"translate": [0, 0, 5]},
     "properties": {"Material": "Steel", "_NYX_MISSINGXREF": "gone.dwg"}},
    {"type": "pmi", "name": "Note", "pmiType": "note", "text": "AB"}]},
  {"type": "part", "name": "B", "transform": {"translate": [0, 20, 0]}, "children": [
    {"type": "body", "name": "BoxB", "box": [0, 0, 0, 2, 3, 4]}]},
  {"type": "part", "name": "C", "children": [
    {"type": "body", "name": "Small", "box": [0, 0, 0, 1, 1, 1]},
    {"type": "pmi", "name": "Dim", "pmiType": "dimension", "text": "BC"}]}]}})";

const CPanTreeInfo* Named(const CPanTreeInfo* n, const std::string& name) {
  if (!n) return nullptr;
  if (n->GetName() == name) return n;
  for (int i = 0; i < n->GetSize(); ++i)
    if (const CPanTreeInfo* f = Named(n->GetAt(i), name)) return f;
  return nullptr;
}

class ModelDataTest : public DocumentControlTest {
 protected:
  void SetUp() override {
    DocumentControlTest::SetUp();
    std::ofstream("model-data.json") << kModel;
    Open("model-data.json");
  }
  uint32_t Id(const std::string& name) {
    const CPanTreeInfo* n = Named(Context()->Get3DTree(), name);
    EXPECT_NE(n, nullptr) << name;
    return n ? n->GetID() : 0;
  }
  HWND Engine() { return Context()->GetWnd(); }

  // The requests as Java makes them: (kinds, entity, start level, end
  // level, polygon budget) each.
  jobjectArray Requests(const std::vector<std::array<int, 5>>& list) {
    jclass cls = env->FindClass("com/halvern/core/ModelDataRequest");
    jobjectArray a = env->NewObjectArray(jsize(list.size()), cls, nullptr);
    for (size_t i = 0; i < list.size(); ++i) {
      const auto& r = list[i];
      jobject o = env->NewObject(cls, env->GetMethodID(cls, "<init>", "(BIIII)V"), jbyte(r[0]), jint(r[1]), jint(r[2]),
                                 jint(r[3]), jint(r[4]));
      EXPECT_FALSE(env->ExceptionCheck());
      env->SetObjectArrayElement(a, jsize(i), o);
    }
    return a;
  }
  struct Response {
    int served = -1;
    bool null = true;
    nlohmann::json blocks;
  };
  // fileGet3DModelData on page 1 (the stream decoded by the tests' reader).
  Response ModelData(const std::vector<std::array<int, 5>>& list) {
    Response out;
    jobject r = NATIVE(fileGet3DModelData)(env, nullptr, handle, 1, Requests(list), JNI_TRUE, JNI_FALSE, 0);
    if (env->ExceptionCheck() || !r) return out;
    jclass cls = env->GetObjectClass(r);
    jmethodID served = env->GetMethodID(cls, "getNumProcessedRequests", "()I");
    jmethodID data = env->GetMethodID(cls, "getModelData", "()[B");
    EXPECT_FALSE(env->ExceptionCheck());
    out.served = env->CallIntMethod(r, served);
    EXPECT_FALSE(env->ExceptionCheck());
    auto bytes = static_cast<jbyteArray>(env->CallObjectMethod(r, data));
    EXPECT_FALSE(env->ExceptionCheck());
    out.null = bytes == nullptr;
    if (!bytes) return out;
    auto decoded = Decode("model-data", bytes);
    EXPECT_EQ(decoded.status, 0) << "the reader takes the stream whole";
    out.blocks = decoded.json;
    return out;
  }
  // A Java byte block decoded by the tests' reader as the kind says.
  panstorage::Decoded Decode(const std::string& kind, jbyteArray bytes) {
    std::vector<uint8_t> block(size_t(env->GetArrayLength(bytes)));
    env->GetByteArrayRegion(bytes, 0, jsize(block.size()), reinterpret_cast<jbyte*>(block.data()));
    return panstorage::Decode(kind, {panstorage::WriteBlock(kind + ".bin", block.data(), block.size())});
  }
  // fileGet3DTreeStream of page 1 and an entity, decoded (null: status -1).
  panstorage::Decoded TreeStream(int entity) {
    auto bytes = static_cast<jbyteArray>(NATIVE(fileGet3DTreeStream)(env, nullptr, handle, 1, entity));
    EXPECT_FALSE(env->ExceptionCheck());
    return bytes ? Decode("tree-stream", bytes) : panstorage::Decoded{};
  }
};

// A grid of n by m squares, two triangles each, as a JSON body at height z.
std::string GridBody(const std::string& name, int n, int m, double z) {
  std::string points, triangles;
  for (int j = 0; j <= m; ++j)
    for (int i = 0; i <= n; ++i) {
      char p[64];
      std::snprintf(p, sizeof p, "%s[%d, %d, %g]", points.empty() ? "" : ", ", i, j, z + 0.01 * ((i * 7 + j * 3) % 5));
      points += p;
    }
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < n; ++i) {
      const int a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
      char t[96];
      std::snprintf(t, sizeof t, "%s[%d, %d, %d], [%d, %d, %d]", triangles.empty() ? "" : ", ", a, b, d, a, d, c);
      triangles += t;
    }
  return R"({"type": "body", "name": ")" + name + R"(", "points": [)" + points + R"(], "triangles": [)" + triangles +
         "]}";
}

TEST_F(ModelDataTest, BodiesCarryTheirThreeMatricesAndGroupsFollowIdenticalParts) {
  auto c = Context();
  c->Delete3dData();
  EXPECT_EQ(c->GetGroupID(2), 0xFFFFFFFFu) << "no tree yet";

  // Without identical-part detection each body is a group of its own.
  c->SetTestIdenticalParts(false);
  c->Regen3DTree();
  const uint32_t boxA = Id("BoxA"), boxB = Id("BoxB"), small = Id("Small");
  EXPECT_EQ(c->GetGroupID(boxA), boxA);
  EXPECT_EQ(c->GetGroupID(boxB), boxB);
  EXPECT_EQ(ctlbase::test::CountMessages(Engine(), PAN_CTLM_MODELCOMMAND), 0);

  const CPanTreeInfo* body = Named(c->Get3DTree(), "BoxA");
  ASSERT_NE(body, nullptr);
  const hmatrix* slots = body->GetNodeInfo().matrices;
  // Local: the body's own placement in its part; complete: the part's too.
  EXPECT_EQ(slots[0].m[3][0], 0.0);
  EXPECT_EQ(slots[0].m[3][2], 5.0);
  EXPECT_EQ(slots[1].m[3][0], 10.0);
  EXPECT_EQ(slots[1].m[3][2], 5.0);
  EXPECT_EQ(slots[2].unit, 1);
  // Parts keep identities: only bodies get the matrices.
  EXPECT_EQ(Named(c->Get3DTree(), "A")->GetNodeInfo().matrices[1].unit, 1);

  // With it (the default) the equal boxes share one group; others keep theirs.
  c->SetTestIdenticalParts(true);
  c->Regen3DTree();
  EXPECT_EQ(ctlbase::test::CountMessages(Engine(), PAN_CTLM_MODELCOMMAND), 1);
  EXPECT_EQ(c->GetGroupID(boxB), c->GetGroupID(boxA));
  EXPECT_EQ(c->GetGroupID(small), small);
  for (uint32_t notBody : {Id("A"), Id("Note"), 0u, 99999u}) EXPECT_EQ(c->GetGroupID(notBody), 0xFFFFFFFFu) << notBody;
}

TEST_F(ModelDataTest, IdenticalPartsAskedForAnEntityPairReachTheEngine) {
  auto c = Context();
  c->SetTestIdenticalParts(false);
  c->Regen3DTree();
  const uint32_t boxA = Id("BoxA"), boxB = Id("BoxB");
  ASSERT_NE(c->GetGroupID(boxB), c->GetGroupID(boxA));
  // Below part B alone nothing is equal; over the whole model the boxes are.
  c->fileDetectIdenticalParts(tagPAN_CtlEntityID{int32_t(Id("B")), 0});
  c->Regen3DTree();
  EXPECT_NE(c->GetGroupID(boxB), c->GetGroupID(boxA));
  c->fileDetectIdenticalParts(tagPAN_CtlEntityID{0, 0});
  c->Regen3DTree();
  EXPECT_EQ(c->GetGroupID(boxB), c->GetGroupID(boxA));
}

TEST_F(ModelDataTest, MeshServerCountsTrianglesAndMapsSubEntitiesByPlace) {
  auto c = Context();
  auto mesh = c->GetMeshServer(Id("BoxA"));
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->GetCount(), 12);
  // A box: 6 faces, 12 edges, 8 vertices, numbered from 0 per kind.
  const struct {
    int kind, count;
  } kinds[] = {{PAN_SUBENTITY_FACE, 6}, {PAN_SUBENTITY_EDGE, 12}, {PAN_SUBENTITY_VERTEX, 8}};
  std::vector<int32_t> seen;
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.kind);
    for (int i = 0; i < k.count; ++i) {
      const int32_t id = mesh->MapSubEntity(k.kind, i);
      EXPECT_GT(id, int32_t(Id("BoxA")));
      seen.push_back(id);
    }
    EXPECT_EQ(mesh->MapSubEntity(k.kind, k.count), -1);
    EXPECT_EQ(mesh->MapSubEntity(k.kind, -1), -1);
  }
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end()) << "each sub-entity has its own id";
  EXPECT_EQ(mesh->MapSubEntity(3, 0), -1);
  // The part's mesh server covers its body; a note and an unknown id have none.
  EXPECT_EQ(c->GetMeshServer(Id("A"))->GetCount(), 12);
  EXPECT_FALSE(c->GetMeshServer(Id("Note")));
  EXPECT_FALSE(c->GetMeshServer(99999));
}

TEST_F(ModelDataTest, EntityAttributeListsFollowTheDefinitionsAndMissingXrefs) {
  auto c = Context();
  CEntityAccess access(Engine());
  CPanAttribList list;
  c->fileGet3DEntityAttributeData(list, Id("BoxA"), access);
  const boost::any* material = PanFindAttribute(list, "Material");
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(boost::any_cast<std::string>(*material), "Steel");
  list.clear();
  c->fileGet3DEntityAttributeData(list, 99999, access);
  EXPECT_TRUE(list.empty());

  // Only the body with a missing reference is listed, with its attributes.
  CPanMemoryStorage out(nullptr, -1, 0, 256);
  c->SaveExtraEntityAttributes(out);
  CPanMemoryStorage in(const_cast<uint8_t*>(out.GetBuffer()), out.GetPosition(), 0, 0);
  int count = 0, entity = 0;
  in.Read(count);
  in.Read(entity);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(uint32_t(entity), Id("BoxA"));
  char kind = 0;
  in.Read(kind);
  EXPECT_EQ(kind, 12) << "a name/value list";
}

TEST_F(ModelDataTest, PmiBlocksCarryOnlyGlyphsNotSentOnTheirPageYet) {
  const int boxA = int(Id("BoxA")), small = int(Id("Small")), boxB = int(Id("BoxB"));
  auto glyphs = [](const Response& r) {
    std::string out;
    for (const auto& b : r.blocks)
      if (b["kind"] == 8)
        for (const auto& g : b["data"]["glyphs"]) out += char(g[1].get<int>());
    return out;
  };
  Response first = ModelData({{0x8, boxA, -1, -1, 0}});
  ASSERT_EQ(first.blocks.size(), 1u);
  EXPECT_EQ(first.blocks[0]["data"]["annotations"][0]["text"], "AB");
  EXPECT_EQ(first.blocks[0]["data"]["annotations"][0]["type"], std::string(DOLV3D_ENTITY_TYPE_PMI_PREFIX) + "NOTE");
  EXPECT_EQ(glyphs(first), "AB");
  // "BC" on the same page: only C is new. A body without PMI writes no PMI
  // block but still its mesh.
  Response second = ModelData({{0x8, small, -1, -1, 0}, {0x9, boxB, -1, -1, 0}});
  EXPECT_EQ(second.served, 2);
  EXPECT_EQ(glyphs(second), "C");
  ASSERT_EQ(second.blocks.size(), 2u);
  EXPECT_EQ(second.blocks[1]["kind"], 1);
  EXPECT_EQ(second.blocks[1]["entity"], boxB);
  // Another page drops the glyph state: back on the model, they come again.
  NATIVE(fileSetPage)(env, nullptr, handle, 2);
  ASSERT_FALSE(env->ExceptionCheck());
  EXPECT_EQ(glyphs(ModelData({{0x8, boxA, -1, -1, 0}, {0x8, small, -1, -1, 0}})), "ABC");
}

TEST_F(ModelDataTest, MeshRatioFollowsTheBudgetWithinZeroToOne) {
  // 40 x 50 squares: 4000 triangles.
  std::ofstream("grid.json") << R"({"kind": "vector", "model": {"name": "Grid", "children": [)" +
                                    GridBody("Sheet", 40, 50, 0) + "]}}";
  Open("grid.json");
  const int sheet = int(Id("Sheet"));
  const struct {
    int level, second, budget;
    double ratio;
  } cases[] = {{-1, -1, 1000, 0.25}, {-1, -1, 5000, 1.0}, {-1, -1, 4000, 1.0},
               {-1, -1, 0, 1.0},     {-1, -1, -7, 1.0},   {3, 7, 1000, 1.0}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.budget);
    Response r = ModelData({{0x1, sheet, k.level, k.second, k.budget}});
    ASSERT_EQ(r.blocks.size(), 1u);
    const auto& mesh = r.blocks[0]["data"];
    EXPECT_DOUBLE_EQ(mesh["ratio"].get<double>(), k.ratio);
    EXPECT_EQ(mesh["level"], k.level);
    EXPECT_EQ(mesh["second"], k.second);
    EXPECT_EQ(mesh["flags"], 1) << "the call's first flag";
    const size_t triangles = mesh["bodies"][0]["triangles"].size();
    if (k.ratio < 1) {
      EXPECT_LE(triangles, 1000u);
      EXPECT_GT(triangles, 100u) << "a reduced mesh keeps a fair part of its triangles";
    } else {
      EXPECT_EQ(triangles, 4000u);
    }
  }
}

TEST_F(ModelDataTest, ACallStopsPastItsBudgetAndReleasesWhatItReached) {
  // Three sheets of 9600 triangles: two mesh blocks pass 262,144 bytes.
  std::ofstream("sheets.json") << R"({"kind": "vector", "model": {"name": "Sheets", "children": [)" +
                                      GridBody("S1", 80, 60, 0) + ", " + GridBody("S2", 80, 60, 1) + ", " +
                                      GridBody("S3", 80, 60, 2) + "]}}";
  Open("sheets.json");
  const int s1 = int(Id("S1")), s2 = int(Id("S2")), s3 = int(Id("S3"));
  Response r = ModelData({{0x5, s1, -1, -1, 0}, {0x1, s2, -1, -1, 0}, {0x1, s3, -1, -1, 0}});
  EXPECT_EQ(r.served, 2);
  ASSERT_EQ(r.blocks.size(), 3u) << "mesh and mass properties of the first, the mesh of the second";
  EXPECT_EQ(r.blocks[2]["entity"], s2);
  EXPECT_EQ(ctlbase::test::ReleasedEntities(Engine()), (std::vector<uint32_t>{uint32_t(s1), uint32_t(s2), uint32_t(s3)}));
  EXPECT_EQ(ctlbase::test::KeptPartObjects(Engine()), 0u) << "the released entities' objects are dropped";
  // Java asks again for the rest.
  EXPECT_EQ(ModelData({{0x1, s3, -1, -1, 0}}).served, 1);
}

TEST_F(ModelDataTest, AnEmptyRequestArrayFails) {
  jobject r = NATIVE(fileGet3DModelData)(env, nullptr, handle, 1, Requests({}), JNI_TRUE, JNI_FALSE, 0);
  EXPECT_EQ(r, nullptr);
  ASSERT_TRUE(env->ExceptionCheck());
  env->ExceptionClear();
}

TEST_F(ModelDataTest, TreeStreamCarriesDefinitionsNodesPageAndExtraAttributes) {
  auto decoded = TreeStream(0);
  ASSERT_EQ(decoded.status, 0);
  const auto& j = decoded.json;
  EXPECT_FALSE(j["definitions"].empty());
  std::map<std::string, nlohmann::json> byName;
  for (const auto& n : j["nodes"]) byName[n["name"]] = n;
  ASSERT_TRUE(byName.count("BoxA") && byName.count("A") && byName.count("Note"));
  EXPECT_EQ(byName["BoxA"]["parent"], byName["A"]["id"]);
  EXPECT_EQ(byName["A"]["parent"], 0);
  EXPECT_EQ(byName["A"]["placement"][12], 10.0);
  EXPECT_EQ(byName["BoxA"]["type"], DOLV3D_ENTITY_TYPE_BODY);
  // Identical-part detection ran for the stream: the equal boxes share a group.
  EXPECT_EQ(byName["BoxB"]["group"], byName["BoxA"]["group"]);
  EXPECT_EQ(j["sheetLogic"], 2);
  EXPECT_EQ(j["meshLogic"], 1);
  ASSERT_EQ(j["extra"].size(), 1u);
  EXPECT_EQ(j["extra"][0]["id"], byName["BoxA"]["id"]);

  // One entity: it and its subtree.
  decoded = TreeStream(byName["A"]["id"].get<int>());
  ASSERT_EQ(decoded.status, 0);
  std::vector<std::string> names;
  for (const auto& n : decoded.json["nodes"]) names.push_back(n["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "BoxA", "Note"}));
  // Groups are the whole model's even when only a subtree is written.
  decoded = TreeStream(byName["B"]["id"].get<int>());
  ASSERT_EQ(decoded.status, 0);
  ASSERT_EQ(decoded.json["nodes"].size(), 2u);
  EXPECT_EQ(decoded.json["nodes"][1]["group"], byName["BoxA"]["id"]);
  // A face is no node of the tree: nothing is written for it.
  decoded = TreeStream(byName["BoxA"]["id"].get<int>() + 1);
  ASSERT_EQ(decoded.status, 0);
  EXPECT_TRUE(decoded.json["nodes"].empty());

  // An entity the model lacks, and a drawing without a model: no nodes, and
  // the stream still reads to its end.
  for (const char* file : {"", "plan.json"}) {
    SCOPED_TRACE(file);
    if (*file) {
      std::ofstream(file) << R"({"kind": "vector", "pages": [{"width": 10, "height": 10, "entities": []}]})";
      Open(file);
    }
    decoded = TreeStream(*file ? 0 : 99999);
    ASSERT_EQ(decoded.status, 0);
    EXPECT_TRUE(decoded.json["nodes"].empty());
  }
}

TEST_F(ModelDataTest, TheNativesWaitForTheContextsThreeDLock) {
  const int small = int(Id("Small"));
  std::promise<void> held;
  std::atomic<bool> released{false};
  std::thread other([&] {
    auto lock = Context()->Lock3D();
    held.set_value();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    released = true;
  });
  held.get_future().wait();
  Response r = ModelData({{0x1, small, -1, -1, 0}});
  EXPECT_TRUE(released) << "the model data waited for the other thread's 3D work";
  other.join();
  EXPECT_EQ(r.served, 1);
}

// A binary STL of the box (0, 0, 0) to (2, 3, 4): twelve triangles.
void WriteBoxStl(const std::string& path) {
  const float x[2] = {0, 2}, y[2] = {0, 3}, z[2] = {0, 4};
  auto p = [&](int i, int j, int k) { return std::array<float, 3>{x[i], y[j], z[k]}; };
  const int quads[6][4][3] = {{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
                              {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}},
                              {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}};
  std::ofstream f(path, std::ios::binary);
  const char header[80] = {};
  f.write(header, 80);
  const uint32_t count = 12;
  f.write(reinterpret_cast<const char*>(&count), 4);
  static const int halves[2][3] = {{0, 1, 2}, {0, 2, 3}};
  for (const auto& q : quads)
    for (const auto& tri : halves) {
      const float normal[3] = {0, 0, 0};
      f.write(reinterpret_cast<const char*>(normal), 12);
      for (int c = 0; c < 3; ++c) {
        const auto v = p(q[tri[c]][0], q[tri[c]][1], q[tri[c]][2]);
        f.write(reinterpret_cast<const char*>(v.data()), 12);
      }
      const uint16_t attributes = 0;
      f.write(reinterpret_cast<const char*>(&attributes), 2);
    }
}

// What the import library's own tool reports of a mesh file: vertices, faces.
std::pair<long, long> AssimpCounts(const std::string& path) {
  FILE* pipe = popen(("/usr/bin/assimp info '" + path + "' 2>/dev/null").c_str(), "r");
  if (!pipe) return {-1, -1};
  long vertices = -1, faces = -1;
  char line[512];
  while (std::fgets(line, sizeof line, pipe)) {
    std::sscanf(line, "Vertices: %ld", &vertices);
    std::sscanf(line, "Faces: %ld", &faces);
  }
  pclose(pipe);
  return {vertices, faces};
}

TEST_F(ModelDataTest, AnStlBoxGivesTheToolsCountsItsVolumeAndCentroid) {
  if (access("/usr/bin/assimp", X_OK) != 0) GTEST_SKIP() << "assimp-utils is not installed";
  WriteBoxStl("box.stl");
  Open("box.stl");
  const CPanTreeInfo* page = Context()->Get3DTree()->GetAt(0);
  ASSERT_NE(page, nullptr);
  const CPanTreeInfo* body = nullptr;
  for (const CPanTreeInfo* n = page; n && !body; n = n->GetSize() ? n->GetAt(0) : nullptr)
    if (n->GetType() == DOLV3D_ENTITY_TYPE_BODY) body = n;
  ASSERT_NE(body, nullptr);
  const int group = int(Context()->GetGroupID(body->GetID()));
  EXPECT_EQ(group, int(body->GetID()));

  Response r = ModelData({{0x7, group, -1, -1, 0}});
  EXPECT_EQ(r.served, 1);
  ASSERT_EQ(r.blocks.size(), 3u);
  const auto [vertices, faces] = AssimpCounts("box.stl");
  const auto& mesh = r.blocks[0]["data"]["bodies"][0];
  EXPECT_EQ(long(mesh["points"].size()), vertices);
  EXPECT_EQ(long(mesh["triangles"].size()), faces);
  EXPECT_EQ(faces, 12);
  const auto& topology = r.blocks[1]["data"][0];
  EXPECT_EQ(topology["faces"].size(), 6u);
  EXPECT_EQ(topology["vertices"].size(), 8u);
  const auto& mass = r.blocks[2]["data"];
  EXPECT_EQ(mass["option"], 512);
  EXPECT_NEAR(mass["volume"].get<double>(), 24.0, 1e-9);
  EXPECT_NEAR(mass["area"].get<double>(), 52.0, 1e-9);
  const double centre[3] = {1, 1.5, 2};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(mass["centroid"][i].get<double>(), centre[i], 1e-9);
  // About the centroid, a box of density 1: Ixx = m (b^2 + c^2) / 12.
  EXPECT_NEAR(mass["inertia"][0][0].get<double>(), 24.0 * (9 + 16) / 12, 1e-9);
}

}  // namespace
