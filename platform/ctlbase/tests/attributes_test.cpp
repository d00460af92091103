/*
 * Checks attributes through the engine window's own messages: a document is read from a JSON file
 * or built in memory, opened, and its entities or model nodes are then read and written by
 * identifier. Values travel as boost::any, so the exact C++ type held is part of what is tested,
 * not just the value. Drawing attributes are also checked by rendering the page and looking at one
 * pixel. The error code is fetched separately after a message, so it has to be looked at before
 * the next message is sent. The JSON cases write their files under relative names and need a
 * writable working directory.
 */
#include <fstream>

#include "ctlbase/panattrib.h"
#include "fixture.h"

using namespace ctlbase;

namespace {

class AttributeTest : public EngineTest {
 protected:
  // Returns only the value. An empty result can mean a null attribute, an unknown key or an entity
  // that is not on the page, so a caller that must tell these apart reads PAN_GetCtlErrorCode
  // next.
  boost::any Get(const PAN_EntityRef& target, const std::string& key, WPARAM kind = PAN_ATTRIB_TARGET_ANY) {
    PAN_CtlAttribRequest r;
    r.target = target;
    r.key = key;
    // An answer that was never written would come back as this string, so the checks for an empty
    // value fail instead of passing by accident.
    r.value = std::string("stale");  // the answer always replaces it
    Send(PAN_CTLM_GETATTRIBUTE, kind, &r);
    return r.value;
  }
  // The result is the error code, 0 when the write was taken. An empty value clears the attribute.
  // The literal's type matters: 99ul and 99 are different requests.
  int Set(const PAN_EntityRef& target, const std::string& key, boost::any value) {
    PAN_CtlAttribRequest r;
    r.target = target;
    r.key = key;
    r.flags = 1;
    r.value = std::move(value);
    Send(PAN_CTLM_SETATTRIBUTE, 0, &r);
    return PAN_GetCtlErrorCode();
  }
  // Page and canvas are both 200 x 100, so one unit is one pixel, but page y runs up and pixel
  // rows run down: a line at y = 25 is found in row 100 - 25 = 75. Each call draws on a new
  // canvas, so no earlier picture shows through.
  uint32_t PixelAfterRender(int x, int y) {
    Canvas canvas(200, 100);
    PAN_CtlRenderOptions ro{};
    ro.hDC = canvas.dc();
    ro.dwFlags = PAN_RENDER_BACKGROUND;
    ro.rcDest = {0, 0, 200, 100};
    Send(PAN_CTLM_RENDERONTODC, 0, &ro);
    return canvas.Pixel(x, y);
  }
};

// The pointer form of any_cast gives null on a type mismatch instead of throwing, so the failure
// is recorded and the test goes on with a default value. Nothing is converted: an int does not
// pass for a long. Expecting false from an empty value still fails, through the null check.
template <class T>
T As(const boost::any& v) {
  const T* p = boost::any_cast<T>(&v);
  EXPECT_NE(p, nullptr) << "holds " << v.type().name();
  return p ? *p : T();
}

}  // namespace

TEST_F(AttributeTest, JsonEntitiesCarryTypedAttributes) {
  std::ofstream("typed.json") << R"({"pages": [{"width": 200, "height": 100,
    "layers": [{"name": "Walls", "color": "#0000ff"}],
    "entities": [{"type": "line", "layer": "Walls", "points": [[0, 25], [200, 25]],
                  "attributes": {"part": "W-12", "count": 3, "length": 2.5, "fire": true, "none": null}}]}]})";
  Send(PAN_CTLM_SETFILE, 0xFFFF, "typed.json");
  ASSERT_EQ(PAN_GetCtlErrorCode(), 0);
  PAN_EntityRef line(2, nullptr);  // the layer took identifier 1
  EXPECT_EQ(As<std::string>(Get(line, "part")), "W-12");
  // A whole JSON number arrives as long and one with a fraction as double.
  EXPECT_EQ(As<long>(Get(line, "count")), 3);
  EXPECT_EQ(As<double>(Get(line, "length")), 2.5);
  EXPECT_EQ(As<bool>(Get(line, "fire")), true);
  EXPECT_TRUE(Get(line, "none").empty());
  EXPECT_TRUE(Get(line, "missing").empty());
  // What every entity tells of itself: its kind, layer and drawn colour.
  EXPECT_EQ(As<std::string>(Get(line, PAN_ATTRIB_TYPE)), "LINE");
  EXPECT_EQ(As<std::string>(Get(line, PAN_ATTRIB_LAYER)), "Walls");
  EXPECT_EQ(As<zeph::Color>(Get(line, DOLV_ATTRIB_COLOUR)), zeph::Color(0, 0, 255));
  EXPECT_EQ(As<unsigned long>(Get(line, DOLV_ATTRIB_LAYER_ID)), 1ul);

  auto all = As<CPanAttribList>(Get(line, PAN_ATTRIB_ALL));
  std::vector<std::string> keys;
  for (const auto& [k, v] : all) keys.push_back(k);
  // The entity's own keys come first in alphabetical order, then the built-in type and layer. The
  // attribute given as null is not listed.
  EXPECT_EQ(keys, (std::vector<std::string>{"count", "fire", "length", "part", "type", "layer"}));

  // An entity that is not on the page.
  EXPECT_TRUE(Get({99, nullptr}, "part").empty());
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NOTAVAILABLE);
}

// One array among the attributes of one entity is enough to refuse the whole file.
TEST_F(AttributeTest, MalformedAttributesRefuseTheDocument) {
  std::ofstream("badattr.json") << R"({"pages": [{"width": 10, "height": 10,
    "entities": [{"type": "line", "points": [[0, 0], [1, 1]], "attributes": {"list": [1, 2]}}]}]})";
  Send(PAN_CTLM_SETFILE, 0xFFFF, "badattr.json");
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_BADFORMAT);
  char why[128] = {};
  PAN_GetCtlErrorText(hwnd, why, sizeof why);
  EXPECT_NE(std::string(why).find("attribute list"), std::string::npos) << why;
}

TEST_F(AttributeTest, DisplayAttributesChangeTheDrawing) {
  auto doc = DocumentBuilder().AddPage(200, 100).AddLayer("A").AddLayer("B").OnLayer("A")
                 .AddLine(0, 25, 200, 25, RGB(255, 0, 0), 1).Build();
  PAN_EntityRef line(doc->pages[0].entities[0].id, nullptr);
  unsigned long layerB = doc->pages[0].layers[1].id;
  ASSERT_EQ(Open(doc), 0);
  EXPECT_EQ(PixelAfterRender(50, 75), 0xFF0000u);

  ASSERT_EQ(Set(line, DOLV_ATTRIB_COLOUR, zeph::Color(0, 255, 0)), 0);
  EXPECT_EQ(PixelAfterRender(50, 75), 0x00FF00u);
  ASSERT_EQ(Set(line, DOLV_ATTRIB_VISIBLE, false), 0);
  EXPECT_EQ(PixelAfterRender(50, 75), 0xFFFFFFu);
  EXPECT_EQ(As<bool>(Get(line, DOLV_ATTRIB_VISIBLE)), false);
  ASSERT_EQ(Set(line, DOLV_ATTRIB_VISIBLE, boost::any()), 0);  // back to the default
  // Green, not the red the line was built with: clearing the visibility leaves the earlier colour
  // write in place.
  EXPECT_EQ(PixelAfterRender(50, 75), 0x00FF00u);

  ASSERT_EQ(Set(line, DOLV_ATTRIB_LAYER_ID, layerB), 0);
  EXPECT_EQ(As<std::string>(Get(line, PAN_ATTRIB_LAYER)), "B");

  // Values of the wrong type, or a layer the page does not have, are refused
  // and change nothing.
  EXPECT_EQ(Set(line, DOLV_ATTRIB_COLOUR, std::string("red")), PAN_ERR_BADPARAM);
  // The int 1 is not taken for a bool.
  EXPECT_EQ(Set(line, DOLV_ATTRIB_VISIBLE, 1), PAN_ERR_BADPARAM);
  EXPECT_EQ(Set(line, DOLV_ATTRIB_LAYER_ID, 99ul), PAN_ERR_BADPARAM);
  EXPECT_EQ(As<unsigned long>(Get(line, DOLV_ATTRIB_LAYER_ID)), layerB);
  EXPECT_EQ(PixelAfterRender(50, 75), 0x00FF00u);

  // Other keys are kept with the entity; the writes are logged in order.
  ASSERT_EQ(Set(line, DOLV_ATTRIB_TRANSLUCENCY, 0.25), 0);
  EXPECT_EQ(As<double>(Get(line, DOLV_ATTRIB_TRANSLUCENCY)), 0.25);
  auto writes = test::AttributeWrites(hwnd);
  // Colour, visibility off, visibility cleared, layer and translucency make five: clearing counts
  // as a write, while the three refused requests leave no entry.
  ASSERT_EQ(writes.size(), 5u);
  EXPECT_EQ(writes.front().key, DOLV_ATTRIB_COLOUR);
  EXPECT_EQ(writes.back().key, DOLV_ATTRIB_TRANSLUCENCY);
}

TEST_F(AttributeTest, RequestsWithoutATargetOrOfUnknownKindsAreRefused) {
  auto doc = DocumentBuilder().AddPage(10, 10).AddLine(0, 0, 5, 5).Build();
  uint32_t id = doc->pages[0].entities[0].id;
  ASSERT_EQ(Open(doc), 0);
  PAN_CtlAttribRequest r;
  r.key = DOLV_ATTRIB_NAME;
  Send(PAN_CTLM_GETATTRIBUTE, 5, &r);  // no target
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_BADPARAM);
  r.target = 7;  // not an entity reference
  Send(PAN_CTLM_GETATTRIBUTE, 5, &r);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_BADPARAM);
  r.target = PAN_EntityRef(id, nullptr);
  // The target is valid by now, so only the kind 3 can be the cause of the refusal.
  Send(PAN_CTLM_GETATTRIBUTE, 3, &r);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_BADPARAM);
  Send(PAN_CTLM_GETATTRIBUTE, 5, LPARAM(0));
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_BADPARAM);
  // A handle that is not one of the engine's is not followed: the
  // identifier decides.
  int notAnEntity = 0;
  r.target = PAN_EntityRef(id, &notAnEntity);
  Send(PAN_CTLM_GETATTRIBUTE, 5, &r);
  EXPECT_EQ(PAN_GetCtlErrorCode(), 0);
  // The line was given no name, and the name key answers with the same text as its type.
  EXPECT_EQ(As<std::string>(r.value), "LINE");
}

TEST_F(AttributeTest, NodesOfAModelKeepTheirAttributes) {
  std::ofstream("model.json") << R"({"model": {"name": "M", "children": [
    {"type": "part", "name": "Plate", "color": "#808080",
     "children": [{"type": "body", "name": "Block", "box": [0, 0, 0, 4, 2, 1]}]}]}})";
  Send(PAN_CTLM_SETFILE, 0xFFFF, "model.json");
  ASSERT_EQ(PAN_GetCtlErrorCode(), 0);
  // Node 1 is the part, 2 its body (ids in tree order after the root).
  PAN_EntityRef part(1, nullptr), body(2, nullptr);
  EXPECT_EQ(As<std::string>(Get(part, DOLV_ATTRIB_NAME, PAN_ATTRIB_TARGET_NODE)), "Plate");
  EXPECT_EQ(As<std::string>(Get(body, DOLV_ATTRIB_NAME, PAN_ATTRIB_TARGET_NODE)), "Block");
  // The body takes the part's colour until it has its own.
  EXPECT_EQ(As<zeph::Color>(Get(body, DOLV_ATTRIB_COLOUR)), zeph::Color(0x80, 0x80, 0x80));
  ASSERT_EQ(Set(body, DOLV_ATTRIB_COLOUR, zeph::Color(255, 0, 0)), 0);
  EXPECT_EQ(As<zeph::Color>(Get(body, DOLV_ATTRIB_COLOUR)), zeph::Color(255, 0, 0));
  // A colour set on the body does not travel up to its part.
  EXPECT_EQ(As<zeph::Color>(Get(part, DOLV_ATTRIB_COLOUR)), zeph::Color(0x80, 0x80, 0x80));
  ASSERT_EQ(Set(body, DOLV_ATTRIB_VISIBLE, false), 0);
  EXPECT_EQ(As<bool>(Get(body, DOLV_ATTRIB_VISIBLE)), false);
  // Other keys are kept per node; the display mode reads with its shading.
  ASSERT_EQ(Set(part, DOLV_ATTRIB_DISPLAY_MODE, 0x20ul), 0);
  ASSERT_EQ(Set(part, DOLV_ATTRIB_SHADING_STYLE, 0x20020ul), 0);
  // The mode was written as 0x20, yet after the shading style is written it reads 0x20020.
  EXPECT_EQ(As<unsigned long>(Get(part, DOLV_ATTRIB_DISPLAY_MODE)), 0x20020ul);
  // Unlike the colour, the display mode is not taken over from the part.
  EXPECT_TRUE(Get(body, DOLV_ATTRIB_DISPLAY_MODE).empty());
  // A string is what reading the name gives, but a node's name cannot be written.
  EXPECT_EQ(Set(part, DOLV_ATTRIB_NAME, std::string("x")), PAN_ERR_BADPARAM);
  EXPECT_EQ(Set(part, DOLV_ATTRIB_COLOUR, 5), PAN_ERR_BADPARAM);
}

TEST_F(AttributeTest, EntitiesWithAndWithoutAttributesOfTheirOwn) {
  auto doc = DocumentBuilder().AddPage(200, 100).AddLine(0, 25, 200, 25).AddLine(0, 75, 200, 75)
                 .Attribute("part", "W-12").Build();
  // The const reference makes the lookups below use the map's const members, and it stays valid
  // only while doc keeps its entities in place.
  const Entity& bare = doc->pages[0].entities[0];
  EXPECT_TRUE(bare.attributes.empty());
  EXPECT_EQ(bare.attributes.find("part"), bare.attributes.end());
  EXPECT_THROW(bare.attributes.at("part"), std::out_of_range);
  // A copy keeps its own map: writing one leaves the other as it was.
  Entity copy = doc->pages[0].entities[1];
  copy.attributes["part"] = std::string("W-13");
  EXPECT_EQ(As<std::string>(doc->pages[0].entities[1].attributes.at("part")), "W-12");
  EXPECT_EQ(copy.attributes.erase("part"), 1u);
  EXPECT_TRUE(copy.attributes.empty());
  // Erasing a key that is not there is no error; it reports 0 removed.
  EXPECT_EQ(copy.attributes.erase("part"), 0u);

  PAN_EntityRef none(bare.id, nullptr), part(doc->pages[0].entities[1].id, nullptr);
  ASSERT_EQ(Open(doc), 0);
  EXPECT_TRUE(Get(none, "part").empty());
  EXPECT_EQ(As<std::string>(Get(part, "part")), "W-12");
  // Keys are kept in the order the window lists them, so the comparisons below check the order
  // too.
  auto keys = [&](const PAN_EntityRef& e) {
    std::vector<std::string> out;
    for (const auto& [k, v] : As<CPanAttribList>(Get(e, PAN_ATTRIB_ALL))) out.push_back(k);
    return out;
  };
  // No layer was added to this page, so the list has no layer entry.
  EXPECT_EQ(keys(none), (std::vector<std::string>{"type"}));
  EXPECT_EQ(keys(part), (std::vector<std::string>{"part", "type"}));
  // A key written and cleared again leaves the entity with none of its own.
  ASSERT_EQ(Set(none, "note", std::string("x")), 0);
  EXPECT_EQ(keys(none), (std::vector<std::string>{"note", "type"}));
  ASSERT_EQ(Set(none, "note", boost::any()), 0);
  EXPECT_EQ(keys(none), (std::vector<std::string>{"type"}));
  // This attribute came with the document, not from an earlier write, and an empty value removes
  // it just the same.
  ASSERT_EQ(Set(part, "part", boost::any()), 0);
  EXPECT_TRUE(Get(part, "part").empty());
}
