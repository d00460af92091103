// The 3D model data of a document context over the engine: the model tree's
// matrices and groups, identical parts, the mesh server, attribute lists,
// and the model-data and tree streams with their budget and glyph delta.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "EntityAccess.h"
#include "ctlbase/ctltest.h"
#include "ctlbase/panpartdata.h"
#include "document_fixture.h"
#include "solidlib/pantreeinfo.h"
#include "viewcore/attribtypes.h"
#include "viewcore/entitytypes.h"
#include "viewcore/panstorage.h"

using namespace quortest;

namespace {

// Two parts with equal boxes placed apart, a third with a smaller box, and a
// note on the first part. Ids: A 1, BoxA 2 (faces, edges, vertices after
// it), ...; the test finds them by name.
const char kModel[] = R"({"kind": "vector", "model": {"name": "Rig", "children": [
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
};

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

}  // namespace
