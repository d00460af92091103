// PMI annotations, hyperlinks and camera views of a JSON 3D model, as the
// engine window answers them.
#include <cmath>
#include <string>

#include "ctlbase/model3d.h"
#include "ctlbase/panattrib.h"
#include "ctlbase/panmodel.h"
#include "ctlbase/panquery.h"
#include "ctlbase/panrecords.h"
#include "fixture.h"
#include "viewcore/attribkeys.h"
#include "viewcore/attribtypes.h"
#include "viewcore/vecentity.h"

using namespace ctlbase;

namespace {

// A plate moved 10 along x, with a note on it turned a quarter about z, a
// linked body and a named top view.
const char* kAnnotated = R"({"views": [{"name": "Top", "range": [-20, -20, 20, 20],
    "camera": {"eye": [0, 0, 50], "target": [0, 0, 0], "up": [0, 1, 0]}}],
  "model": {"children": [
  {"type": "part", "name": "Plate", "transform": {"translate": [10, 0, 0]}, "children": [
    {"type": "body", "name": "Slab", "box": [0, 0, 0, 4, 4, 1],
     "links": ["PAGE=2", {"target": "DOC=datasheet.pdf", "description": "Data sheet"}]},
    {"type": "pmi", "name": "Note 1", "pmiType": "note", "configuration": "Default",
     "placement": {"origin": [1, 2, 1], "x": [0, 2, 0], "y": [-1, 0, 0]}}]}]}})";

class ModelPmiTest : public EngineTest {
 protected:
  PAN_EntityRef Find(const std::string& name) {
    PAN_CtlEntityList list;
    list.entity = PAN_EntityRef(0, nullptr);
    list.dwFlags = PAN_ENTITYLIST_SUBTREE;
    Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_LIST, &list);
    for (const auto& a : list.result) {
      auto ref = boost::any_cast<PAN_EntityRef>(a);
      if (static_cast<const model3d::Node*>(ref.second)->name == name) return ref;
    }
    ADD_FAILURE() << name;
    return {};
  }
  boost::any Attribute(const PAN_EntityRef& node, const char* key) {
    PAN_CtlAttribRequest r;
    r.target = node;
    r.key = key;
    Send(PAN_CTLM_GETATTRIBUTE, PAN_ATTRIB_TARGET_NODE, &r);
    return r.value;
  }
};

std::vector<std::string> Field(const boost::any& list, const char* key) {
  const auto* fields = boost::any_cast<CPanAttribList>(&list);
  if (!fields) return {};
  const boost::any* v = PanFindAttribute(*fields, key);
  const auto* texts = v ? boost::any_cast<std::vector<std::string>>(v) : nullptr;
  return texts ? *texts : std::vector<std::string>{};
}

}  // namespace

TEST_F(ModelPmiTest, AnnotationsCarryTypePlacementAndConfiguration) {
  ASSERT_EQ(Open(Json(kAnnotated)), PAN_ERR_NONE);
  PAN_EntityRef note = Find("Note 1");

  PAN_CtlEntityIdRequest byId;
  byId.id = PAN_EntityRef(note.first, nullptr);
  Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_BYID, &byId);
  ASSERT_TRUE(byId.entity);
  EXPECT_EQ(byId.entity->GetTypeName(), "DOLV3D_ENTITY_TYPE_PMI_NOTE");

  // The placement in model coordinates: the part's move applies to the
  // origin, the directions come back as unit vectors.
  PAN_CtlEntityPoints pts;
  pts.entity = note;
  Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_POINTS, &pts);
  ASSERT_EQ(pts.nValue, 3);
  EXPECT_DOUBLE_EQ(pts.points[0].x, 11);
  EXPECT_DOUBLE_EQ(pts.points[0].y, 2);
  EXPECT_DOUBLE_EQ(pts.points[0].z, 1);
  EXPECT_DOUBLE_EQ(pts.points[1].y, 1);
  EXPECT_DOUBLE_EQ(pts.points[2].x, -1);

  boost::any c = Attribute(note, PMI_ATTRIB_CONFIGURATION);
  ASSERT_NE(boost::any_cast<std::string>(&c), nullptr);
  EXPECT_EQ(boost::any_cast<std::string>(c), "Default");
  EXPECT_TRUE(Attribute(Find("Slab"), PMI_ATTRIB_CONFIGURATION).empty()) << "a body has no configuration";
}

TEST_F(ModelPmiTest, HyperlinksReachTheAttributeAndTheEntityObject) {
  ASSERT_EQ(Open(Json(kAnnotated)), PAN_ERR_NONE);
  PAN_EntityRef slab = Find("Slab");
  boost::any links = Attribute(slab, DOLV_ATTRIB_HYPERLINK);
  EXPECT_EQ(Field(links, DOLV_ATTRIB_FIELD_TARGETS), (std::vector<std::string>{"PAGE=2", "DOC=datasheet.pdf"}));
  EXPECT_EQ(Field(links, DOLV_ATTRIB_FIELD_DESCRIPTIONS), (std::vector<std::string>{"", "Data sheet"}));
  EXPECT_TRUE(Attribute(Find("Plate"), DOLV_ATTRIB_HYPERLINK).empty());

  PAN_CtlEntityIdRequest byId;
  byId.id = PAN_EntityRef(slab.first, nullptr);
  Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_BYID, &byId);
  ASSERT_TRUE(byId.entity);
  boost::any fromEntity;
  ASSERT_TRUE(byId.entity->GetAttribute(DOLV_ATTRIB_HYPERLINK, fromEntity));
  EXPECT_EQ(Field(fromEntity, DOLV_ATTRIB_FIELD_TARGETS).size(), 2u);
}

TEST_F(ModelPmiTest, ANamedViewTurnsTheCamera) {
  ASSERT_EQ(Open(Json(kAnnotated)), PAN_ERR_NONE);
  EXPECT_EQ(Send(PAN_CTLM_GETVIEWNAMES, 0, 0), 1);
  Send(PAN_CTLM_SETVIEW, 0, 0);
  ASSERT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  PAN_CtlCamera cam{};
  Send(PAN_CTLM_GETCAMERA, 0, &cam);
  EXPECT_EQ(cam.position.z, 50);
  EXPECT_EQ(cam.up.y, 1);
  tagPAN_Rect shown{};
  Send(PAN_CTLM_GETVIEWEXTENTS, 0, &shown);
  EXPECT_NEAR(std::min(shown.max.x - shown.min.x, shown.max.y - shown.min.y), 40, 1e-6);
}

TEST_F(ModelPmiTest, BadAnnotationsLinksAndViewsAreRefused) {
  const char* bad[] = {
      R"({"model": {"children": [{"type": "pmi", "name": "N"}]}})",
      R"({"model": {"children": [{"type": "pmi", "pmiType": "NOTE", "placement": {"x": [0, 0, 0]}}]}})",
      R"({"model": {"children": [{"type": "pmi", "pmiType": "NOTE", "placement": {"origin": [1, "a"]}}]}})",
      R"({"model": {"children": [{"box": [0, 0, 0, 1, 1, 1], "links": [{"description": "no target"}]}]}})",
      R"({"model": {"children": [{"box": [0, 0, 0, 1, 1, 1], "links": "PAGE=2"}]}})",
      R"({"views": [{"name": "V", "range": [0, 0, 1, 1], "camera": {"eye": [0, 0, 1], "target": [0, 0, 1],
          "up": [0, 1, 0]}}], "model": {"children": [{"box": [0, 0, 0, 1, 1, 1]}]}})",
  };
  for (const char* json : bad) {
    Document doc;
    Quiet q;
    std::string why;
    EXPECT_EQ(LoadJsonDocument(json, ".", q, doc, &why), PAN_ERR_BADFORMAT) << json;
    EXPECT_FALSE(why.empty());
  }
}
