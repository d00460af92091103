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
#include "solidlib/panconfig.h"

#include <boost/make_shared.hpp>
#include "viewcore/attribkeys.h"
#include "viewcore/pancamera.h"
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

// Both helpers go through the window's messages instead of reading the loaded document, so the
// tests check what a client of the control would receive.
class ModelPmiTest : public EngineTest {
 protected:
  // Lists the nodes and returns the first whose name matches, so names looked up here should be
  // unique within a test model. The second half of each ref is read as a model3d::Node pointer. A
  // miss records a failure but does not stop the test, and the caller gets a default ref.
  PAN_EntityRef Find(const std::string& name) {
    PAN_CtlEntityList list;
    // No start node is named, and the subtree flag makes the list go below the top level: "Slab",
    // a child of "Plate", has to be found this way too.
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
  // The request starts with no value, and the result of Send is not looked at. An empty return is
  // therefore how the tests recognise a node that lacks the attribute.
  boost::any Attribute(const PAN_EntityRef& node, const char* key) {
    PAN_CtlAttribRequest r;
    r.target = node;
    r.key = key;
    Send(PAN_CTLM_GETATTRIBUTE, PAN_ATTRIB_TARGET_NODE, &r);
    return r.value;
  }
};

// Takes one list of texts out of a hyperlink attribute. The pointer form of any_cast gives null
// instead of throwing, so an empty value, a missing field and a field of another type all end as
// an empty list, and the caller's comparison fails cleanly.
std::vector<std::string> Field(const boost::any& list, const char* key) {
  const auto* fields = boost::any_cast<CPanAttribList>(&list);
  if (!fields) return {};
  const boost::any* v = PanFindAttribute(*fields, key);
  const auto* texts = v ? boost::any_cast<std::vector<std::string>>(v) : nullptr;
  return texts ? *texts : std::vector<std::string>{};
}

}  // namespace

// The note is nested in the moved plate, so its stored placement differs from the one expected
// back.
TEST_F(ModelPmiTest, AnnotationsCarryTypePlacementAndConfiguration) {
  ASSERT_EQ(Open(Json(kAnnotated)), PAN_ERR_NONE);
  PAN_EntityRef note = Find("Note 1");

  PAN_CtlEntityIdRequest byId;
  // Only the numeric half of the ref is passed and the pointer is null, so the entity has to be
  // found by its id alone.
  byId.id = PAN_EntityRef(note.first, nullptr);
  Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_BYID, &byId);
  ASSERT_TRUE(byId.entity);
  EXPECT_EQ(byId.entity->GetTypeName(), "DOLV3D_ENTITY_TYPE_PMI_NOTE");

  // The placement in model coordinates: the part's move applies to the
  // origin, the directions come back as unit vectors.
  PAN_CtlEntityPoints pts;
  pts.entity = note;
  Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_POINTS, &pts);
  // Three points describe the placement: the origin, then the x direction, then the y direction.
  ASSERT_EQ(pts.nValue, 3);
  // The origin (1, 2, 1) plus the plate's move (10, 0, 0) gives (11, 2, 1).
  EXPECT_DOUBLE_EQ(pts.points[0].x, 11);
  EXPECT_DOUBLE_EQ(pts.points[0].y, 2);
  EXPECT_DOUBLE_EQ(pts.points[0].z, 1);
  // The x axis was given as (0, 2, 0) and comes back with length 1. The move must not be added to
  // directions: with it, the x of the y axis below would be 9 instead of -1.
  EXPECT_DOUBLE_EQ(pts.points[1].y, 1);
  EXPECT_DOUBLE_EQ(pts.points[2].x, -1);

  boost::any c = Attribute(note, PMI_ATTRIB_CONFIGURATION);
  // The pointer cast checks the type first, because the value cast on the next line would throw on
  // a mismatch.
  ASSERT_NE(boost::any_cast<std::string>(&c), nullptr);
  EXPECT_EQ(boost::any_cast<std::string>(c), "Default");
  EXPECT_TRUE(Attribute(Find("Slab"), PMI_ATTRIB_CONFIGURATION).empty()) << "a body has no configuration";
}

// The slab mixes both ways to write a link, a bare string and an object with a description.
TEST_F(ModelPmiTest, HyperlinksReachTheAttributeAndTheEntityObject) {
  ASSERT_EQ(Open(Json(kAnnotated)), PAN_ERR_NONE);
  PAN_EntityRef slab = Find("Slab");
  boost::any links = Attribute(slab, DOLV_ATTRIB_HYPERLINK);
  EXPECT_EQ(Field(links, DOLV_ATTRIB_FIELD_TARGETS), (std::vector<std::string>{"PAGE=2", "DOC=datasheet.pdf"}));
  // Targets and descriptions are parallel lists matched by index. The bare string link has no
  // description, so an empty text holds its place and "Data sheet" stays with the second target.
  EXPECT_EQ(Field(links, DOLV_ATTRIB_FIELD_DESCRIPTIONS), (std::vector<std::string>{"", "Data sheet"}));
  // The links sit on the slab, and its parent part does not report them as its own.
  EXPECT_TRUE(Attribute(Find("Plate"), DOLV_ATTRIB_HYPERLINK).empty());

  PAN_CtlEntityIdRequest byId;
  byId.id = PAN_EntityRef(slab.first, nullptr);
  Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_BYID, &byId);
  ASSERT_TRUE(byId.entity);
  boost::any fromEntity;
  // The entity object must give the same attribute without a message to the window, in the same
  // field layout, so Field can read it as well.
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
  // The position is the view's eye, (0, 0, 50), and the up vector is taken over as written.
  EXPECT_EQ(cam.position.z, 50);
  EXPECT_EQ(cam.up.y, 1);
  tagPAN_Rect shown{};
  Send(PAN_CTLM_GETVIEWEXTENTS, 0, &shown);
  // The view's range runs from -20 to 20 both ways, 40 by 40. A window that is not square shows
  // more along one side, so only the smaller extent has to equal 40.
  EXPECT_NEAR(std::min(shown.max.x - shown.min.x, shown.max.y - shown.min.y), 40, 1e-6);
}

namespace {

// Two bolts on a plate; the "Exploded" configuration lifts one bolt and
// hides the other, and each configuration has a view and a note.
const char* kConfigured = R"({"model": {"children": [
  {"type": "part", "name": "Plate", "children": [{"box": [0, 0, 0, 10, 10, 1]}]},
  {"type": "part", "name": "Bolt A", "children": [{"box": [1, 1, 1, 2, 2, 4]}]},
  {"type": "part", "name": "Bolt B", "children": [{"box": [7, 7, 1, 8, 8, 4]}]},
  {"type": "pmi", "name": "Assembled view", "pmiType": "view", "configuration": "Assembled"},
  {"type": "pmi", "name": "Assembled note", "pmiType": "note", "configuration": "Assembled"},
  {"type": "pmi", "name": "Exploded view", "pmiType": "view", "configuration": "Exploded", "visible": false},
  {"type": "pmi", "name": "Exploded note", "pmiType": "note", "configuration": "Exploded", "visible": false},
  {"type": "pmi", "name": "Free note", "pmiType": "note"}],
  "configurations": [
    {"name": "Assembled", "show": ["Bolt A", "Bolt B"]},
    {"name": "Exploded", "key": "C2", "hide": ["Bolt B"], "transforms": {"Bolt A": {"translate": [0, 0, 5]}}}]}})";

}  // namespace

TEST_F(ModelPmiTest, ActivatingAConfigurationShowsItsAnnotationsAndPlacesItsNodes) {
  ASSERT_EQ(Open(Json(kConfigured)), PAN_ERR_NONE);
  boost::shared_ptr<zeph::CPanConfigurationSet> set;
  // The message takes the address of a shared pointer and fills it, so the test then shares
  // ownership of the set.
  Send(PAN_CTLM_GET3DCONFIGURATION, 0, &set);
  ASSERT_TRUE(set);
  ASSERT_EQ(set->GetElementCount(), 2);
  auto exploded = set->GetConfiguration("Exploded");
  ASSERT_TRUE(exploded);
  EXPECT_EQ(exploded->GetKey(), "C2");
  // An unknown name gives a null pointer, which is why the lookups that must succeed are asserted
  // before use.
  EXPECT_FALSE(set->GetConfiguration("Sideways"));

  // Asks the window again at each call, so it reflects the latest activation. The value cast
  // throws if the attribute is missing or is not a bool.
  auto visible = [&](const char* name) {
    boost::any v = Attribute(Find(name), DOLV_ATTRIB_VISIBLE);
    return boost::any_cast<bool>(v);
  };
  PAN_CtlConfigurationActivation record;
  // The record gets a copy, so activation has to work from the configuration's content and not
  // from being handed the same object as in the set.
  record.configuration = exploded->Copy();
  Send(PAN_CTLM_SETCONFIGURATION, 0, &record);
  ASSERT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  // Annotations follow their own configuration: the exploded ones were loaded hidden and now show,
  // while the assembled ones go. "Free note" names no configuration and stays. Among the parts
  // only "Bolt B" is in the hide list, so "Bolt A" and "Plate" remain visible.
  const struct {
    const char* name;
    bool shown;
  } exploding[] = {{"Exploded view", true}, {"Exploded note", true}, {"Assembled view", false},
                   {"Assembled note", false}, {"Free note", true}, {"Bolt A", true}, {"Bolt B", false},
                   {"Plate", true}};
  for (const auto& c : exploding) EXPECT_EQ(visible(c.name), c.shown) << c.name;
  // The window's own copy of the model keeps what annotations carry.
  boost::any kept = Attribute(Find("Exploded note"), PMI_ATTRIB_CONFIGURATION);
  ASSERT_NE(boost::any_cast<std::string>(&kept), nullptr);
  EXPECT_EQ(boost::any_cast<std::string>(kept), "Exploded");
  PAN_CtlTransform t{};
  boost::any bolt = Find("Bolt A");
  // The record only points at the boxed ref, so that ref is a named local that lives past the
  // Send.
  t.pEntity = &bolt;
  Send(PAN_CTLM_GETTRANSFORM, PAN_TRANSFORM_USER, &t);
  // The translation sits in the fourth row of the matrix, so [3][2] is the move along z, the 5
  // from "translate": [0, 0, 5].
  EXPECT_EQ(t.Matrix.m[3][2], 5);

  // And back: the bolt shows again, the other configuration's notes go.
  record.configuration = set->GetConfiguration("Assembled")->Copy();
  Send(PAN_CTLM_SETCONFIGURATION, 0, &record);
  // A second activation replaces the first and does not add to it; otherwise the hidden bolt and
  // the exploded note would keep their earlier state.
  EXPECT_TRUE(visible("Bolt B"));
  EXPECT_TRUE(visible("Assembled note"));
  EXPECT_FALSE(visible("Exploded note"));

  // A set is no configuration to apply; no record at all is refused too.
  record.configuration = set;
  Send(PAN_CTLM_SETCONFIGURATION, 0, &record);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_BADPARAM);
  Send(PAN_CTLM_SETCONFIGURATION, 0, 0);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_BADPARAM);
}

namespace {

// A set of two configurations beside a plain one: the first with a view,
// three lights, a shaded section of the plate and the model turned; the
// second highlighting a bolt, in a group of its own.
const char* kViewed = R"({"model": {"children": [
  {"type": "part", "name": "Plate", "children": [{"box": [0, 0, 0, 10, 10, 1]}]},
  {"type": "part", "name": "Bolt", "children": [{"box": [1, 1, 1, 2, 2, 4]}]}],
  "configurations": [
    {"name": "Plain"},
    {"name": "Variants", "key": "S1", "set": [
      {"name": "Cut", "key": "C1", "transform": {"translate": [0, 0, 3]},
       "view": {"camera": {"eye": [5, 5, 20], "target": [5, 5, 0], "up": [0, 1, 0]},
                "clip": [0, 0, -1, 10, 10, 4], "flags": 5},
       "lights": [{"color": "#ff0000", "kind": 1, "at": [0, 0, 10]},
                  {"color": 255, "at": [10, 0, 10]},
                  {"color": "#0000ff", "kind": 2, "at": [0, 10, 10]}],
       "sections": {"Plate": {"point": [0, 0, 0.5], "normal": [0, 0, 1], "options": 32}}},
      {"name": "Marked", "visible": false, "group": [], "key": "G"},
      {"name": "Lit", "highlight": ["Bolt"], "lights": []}]}]}})";

}  // namespace

TEST_F(ModelPmiTest, ConfigurationsNestAndCarryViewLightsAndSections) {
  ASSERT_EQ(Open(Json(kViewed)), PAN_ERR_NONE);
  boost::shared_ptr<zeph::CPanConfigurationSet> top;
  Send(PAN_CTLM_GET3DCONFIGURATION, 0, &top);
  ASSERT_TRUE(top);
  // Only direct elements count: "Plain" and "Variants" make two, and the three inside "Variants"
  // are left out.
  ASSERT_EQ(top->GetElementCount(), 2);
  // Elements come back as a common base type. The cast gives null for another kind, so the
  // assertion after it also checks that this is a single configuration and not a set.
  auto plain = boost::dynamic_pointer_cast<zeph::CPanConfiguration>(top->GetElement(0));
  ASSERT_TRUE(plain);
  zeph::CPanViewOrientation view;
  std::vector<zeph::CPanLight> lights;
  // False means the configuration has no view of its own, and likewise for lights. Both variables
  // are used again further down.
  EXPECT_FALSE(plain->GetViewOrientation(view));
  EXPECT_FALSE(plain->GetLights(lights));
  EXPECT_EQ(plain->m_flags, 0u);

  auto variants = boost::dynamic_pointer_cast<zeph::CPanConfigurationSet>(top->GetElement(1));
  ASSERT_TRUE(variants);
  EXPECT_EQ(variants->GetKind(), zeph::PAN_CONFIG_SET);
  EXPECT_EQ(variants->GetKey(), "S1");
  ASSERT_EQ(variants->GetElementCount(), 3);
  // The lookup starts at the top set although "Cut" lies one level deeper, so it has to descend
  // into nested sets.
  auto cut = boost::dynamic_pointer_cast<zeph::CPanConfiguration>(top->GetConfiguration("Cut"));
  ASSERT_TRUE(cut) << "found inside the set";
  EXPECT_EQ(cut->GetKey(), "C1");
  // The comparison is exact: the view, lights and section that "Cut" also carries add no bits
  // here.
  EXPECT_EQ(cut->m_flags, uint32_t(zeph::PAN_CONFIG_HASTRANSFORM));
  // The model transform moves by 3 along z, so (1, 1, 1) lands on (1, 1, 4).
  EXPECT_EQ(cut->m_modelTransform.Apply({1, 1, 1}), CPanPoint(1, 1, 4));
  ASSERT_TRUE(cut->GetViewOrientation(view));
  EXPECT_EQ(view.viewFlags, 5u);
  // The six "clip" numbers are the low corner followed by the high corner.
  EXPECT_EQ(view.clipRange.low, CPanPoint(0, 0, -1));
  EXPECT_EQ(view.clipRange.high, CPanPoint(10, 10, 4));
  // The view stores its camera as a transform. Rebuilding a camera from it must return the eye,
  // target and up vector of the JSON, including the distance of 20 between eye and target.
  CPanCamera camera(view.cameraTransform);
  EXPECT_EQ(camera.GetPosition(), CPanPoint(5, 5, 20));
  EXPECT_EQ(camera.GetTarget(), CPanPoint(5, 5, 0));
  EXPECT_EQ(camera.GetUpDirection(), CPanPoint(0, 1, 0));
  ASSERT_TRUE(cut->GetLights(lights));
  ASSERT_EQ(lights.size(), 3u);
  // RGB puts red in the lowest byte, so the text "#ff0000" and the plain number 255 both mean red,
  // while "#0000ff" becomes 0xff0000. The second light gives no "kind" and gets 0.
  const struct {
    uint32_t colour, kind;
    CPanPoint at;
  } lit[] = {{RGB(255, 0, 0), 1, {0, 0, 10}}, {255, 0, {10, 0, 10}}, {RGB(0, 0, 255), 2, {0, 10, 10}}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(lights[i].colour, lit[i].colour) << i;
    EXPECT_EQ(lights[i].kind, lit[i].kind) << i;
    EXPECT_EQ(lights[i].position, lit[i].at) << i;
  }
  ASSERT_EQ(cut->m_modifiers.size(), 1u);
  const zeph::CPanConfigurationModifier& section = cut->m_modifiers[0];
  // A modifier refers to its node by id, although the JSON names it, so the name must have been
  // resolved to the plate's node.
  EXPECT_EQ(section.node, static_cast<const model3d::Node*>(Find("Plate").second)->id);
  EXPECT_EQ(section.flags, zeph::PAN_CONFIGMOD_SECTION);
  EXPECT_EQ(section.sectionPoint, CPanPoint(0, 0, 0.5));
  EXPECT_EQ(section.sectionNormal, CPanPoint(0, 0, 1));
  EXPECT_EQ(section.sectionOptions, 0x20u);

  // Elements keep the order of the JSON. The entry has an empty "group" list, and the presence of
  // that key alone makes it a group.
  auto group = variants->GetElement(1);
  EXPECT_EQ(group->GetKind(), zeph::PAN_CONFIG_GROUP);
  EXPECT_FALSE(group->IsVisible());
  EXPECT_EQ(group->GetKey(), "G");
  // This is the "Lit" entry; its highlight of the bolt becomes its only modifier.
  auto marked = boost::dynamic_pointer_cast<zeph::CPanConfiguration>(variants->GetElement(2));
  ASSERT_TRUE(marked);
  ASSERT_EQ(marked->m_modifiers.size(), 1u);
  EXPECT_EQ(marked->m_modifiers[0].flags, zeph::PAN_CONFIGMOD_HIGHLIGHT);
  // The vector still holds the three lights of "Cut", so the call must clear it as well as return
  // true. "Plain" above, with no "lights" key, returned false instead.
  EXPECT_TRUE(marked->GetLights(lights)) << "an empty list is a set of no lights";
  EXPECT_TRUE(lights.empty());
}

TEST_F(ModelPmiTest, AModelWithoutConfigurationsAnswersNone) {
  ASSERT_EQ(Open(Json(kAnnotated)), PAN_ERR_NONE);
  // The pointer starts out holding a set, so the test can tell an answer of none from a message
  // that left the pointer alone. Having no configurations is not an error.
  auto set = boost::make_shared<zeph::CPanConfigurationSet>();
  Send(PAN_CTLM_GET3DCONFIGURATION, 0, &set);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  EXPECT_FALSE(set) << "the holder is emptied";
}

// Each document breaks a rule of the format, and loading must fail with a reason instead of
// dropping the bad part.
TEST_F(ModelPmiTest, BadAnnotationsLinksAndViewsAreRefused) {
  // Annotations need a pmiType, axes of non-zero length and numeric origins; links need a list and
  // a target. Configurations need a name that is unique, even against the set around them, and may
  // refer only to existing nodes. A "set" must be a list and cannot stand beside "group". Views
  // need a clip range and an eye apart from the target, lights a position, and sections a non-zero
  // normal.
  const char* bad[] = {
      R"({"model": {"children": [{"type": "pmi", "name": "N"}]}})",
      R"({"model": {"children": [{"type": "pmi", "pmiType": "NOTE", "placement": {"x": [0, 0, 0]}}]}})",
      R"({"model": {"children": [{"type": "pmi", "pmiType": "NOTE", "placement": {"origin": [1, "a"]}}]}})",
      R"({"model": {"children": [{"box": [0, 0, 0, 1, 1, 1], "links": [{"description": "no target"}]}]}})",
      R"({"model": {"children": [{"box": [0, 0, 0, 1, 1, 1], "links": "PAGE=2"}]}})",
      R"({"model": {"children": [{"name": "P"}], "configurations": [{"name": "C", "hide": ["Q"]}]}})",
      R"({"model": {"children": [{"name": "P"}], "configurations": [{"hide": ["P"]}]}})",
      R"({"model": {"children": [{"name": "P"}], "configurations": [{"name": "C"}, {"name": "C"}]}})",
      R"({"model": {"children": [{"name": "P"}], "configurations": [{"name": "C", "transforms": {"P": 3}}]}})",
      R"({"model": {"children": [{"name": "P"}], "configurations": [{"name": "S", "set": [{"name": "S"}]}]}})",
      R"({"model": {"children": [{"name": "P"}], "configurations": [{"name": "S", "set": {"name": "C"}}]}})",
      R"({"model": {"children": [{"name": "P"}], "configurations": [{"name": "S", "set": [], "group": []}]}})",
      R"({"model": {"children": [{"name": "P"}], "configurations": [{"name": "C", "view": {"clip": [0, 0, 0, 1, 1, 1],
          "camera": {"eye": [0, 0, 1], "target": [0, 0, 1], "up": [0, 1, 0]}}}]}})",
      R"({"model": {"children": [{"name": "P"}], "configurations": [{"name": "C", "view": {
          "camera": {"eye": [0, 0, 1], "target": [0, 0, 0], "up": [0, 1, 0]}}}]}})",
      R"({"model": {"children": [{"name": "P"}], "configurations": [{"name": "C", "lights": [{"color": 1}]}]}})",
      R"({"model": {"children": [{"name": "P"}], "configurations": [{"name": "C",
          "sections": {"P": {"point": [0, 0, 0], "normal": [0, 0, 0]}}}]}})",
      R"({"model": {"children": [{"name": "P"}], "configurations": [{"name": "C", "highlight": ["Q"]}]}})",
      R"({"views": [{"name": "V", "range": [0, 0, 1, 1], "camera": {"eye": [0, 0, 1], "target": [0, 0, 1],
          "up": [0, 1, 0]}}], "model": {"children": [{"box": [0, 0, 0, 1, 1, 1]}]}})",
  };
  for (const char* json : bad) {
    // Document and reason are new in each round, so a text left by an earlier entry cannot satisfy
    // the check on why.
    Document doc;
    Quiet q;
    std::string why;
    // The loader is called directly because it hands back the reason as text. Printing the JSON on
    // failure shows which entry was accepted.
    EXPECT_EQ(LoadJsonDocument(json, ".", q, doc, &why), PAN_ERR_BADFORMAT) << json;
    EXPECT_FALSE(why.empty());
  }
}
