/*
 * Checks attribute reads and writes through the control wrapper, from the wrapper call to the
 * engine and back. The fixture loads the engine, creates a parent window and a control, and opens
 * an in-memory document with one page, one layer and one red line. Tests then set attributes on
 * that line or on the model, which is entity 0, and look both at the writes the engine logged and
 * at what the getters return. Writes() keeps a position in the engine's log, so the order of calls
 * decides which writes a check sees.
 */
#include <gtest/gtest.h>

#include <ctlbase/ctltest.h>
#include <ctlbase/document.h>

#include "DOLVControl.h"

using namespace ctlbase;

namespace {

class AttribTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadDOLVControls("nyxtest.ini");
    // The parent has to exist before the control, which is created as its child.
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    ASSERT_TRUE(c.Create(RECT{0, 0, 200, 100}, &parent, 1));
    doc = DocumentBuilder().AddPage(200, 100).AddLayer("A").AddLine(0, 25, 200, 25, RGB(255, 0, 0)).Build();
    // Must follow Build(), which is where the document being referenced comes from.
    line = PAN_EntityRef(doc->pages[0].entities[0].id, nullptr);
    RegisterDocument("mem:attrib", doc);
    c.SetFile("mem:attrib");
  }
  void TearDown() override {
    // Child first, then parent, and the engine library last, since both windows must be gone
    // before it is freed.
    c.DestroyWindow();
    parent.DestroyWindow();
    FreeDOLVControls();
  }

  // The writes the engine took since the last call.
  std::vector<test::AttributeWrite> Writes() {
    // The engine's log keeps growing, so only the part past the stored position is returned. With
    // 3 writes seen and 5 logged, the last 2 come back and the position moves to 5.
    auto all = test::AttributeWrites(c.GetHwnd());
    std::vector<test::AttributeWrite> fresh(all.begin() + long(seen), all.end());
    seen = all.size();
    return fresh;
  }
  // Sends the attribute message directly instead of using a wrapper setter, so a test can store a
  // value of a type the setters would not produce. The target is always the model. The closing
  // Writes() call drops this write from the next check.
  void SetModel(const char* key, boost::any value) {
    PAN_CtlAttribRequest r;
    r.target = PAN_EntityRef(0, nullptr);
    r.key = key;
    r.value = std::move(value);
    ::SendMessageA(c.GetHwnd(), PAN_CTLM_SETATTRIBUTE, 0, reinterpret_cast<LPARAM>(&r));
    Writes();
  }

  CWnd parent;
  CDOLVControl c;
  std::shared_ptr<Document> doc;
  PAN_EntityRef line;
  // Length of the engine's write log at the last Writes() call.
  size_t seen = 0;
};

// Answers a bracketed text rather than throwing when the value is not a list holding just the
// reflection map entry, so a mismatch shows up in the comparison with the expected name.
std::string MaterialName(const boost::any& v) {
  const auto* list = boost::any_cast<CPanAttribList>(&v);
  if (!list || list->size() != 1 || list->front().first != DOLV_ATTRIB_FIELD_REFLECTIONMAP) return "<not a material>";
  const auto* name = boost::any_cast<std::string>(&list->front().second);
  return name ? *name : "<not a name>";
}

}  // namespace

TEST_F(AttribTest, DisplayModesWriteMaterialShadingAndModeInTurn) {
  struct Case {
    DWORD flags;
    const char* material;  // null: no material write
    // Signed, so that -1 can stand beside the real flag words.
    long shading, mode;    // -1: no write
    DWORD readBack;
  } cases[] = {
      {0x8000 | 0x20000, "$metal", 0x20020, 0x20, 0x8000 | 0x20000},
      {0x4000 | 0x10000, "$metal", 0x10001, 0x1, 0x4000 | 0x10000},
      {0x5, "", -1, 0x5, 0x10005},              // no look; the shading set before stays
      {0x20000, nullptr, 0x20000, -1, 0x20005},  // the mode word stays as it was
  };
  // The rows build on each other and must stay in this order. Row two leaves shading 0x10001, so
  // row three, which writes only mode 0x5, reads back 0x10005. Row four then replaces the shading
  // with 0x20000 and keeps mode 0x5, giving 0x20005.
  for (const auto& k : cases) {
    c.SetDisplayMode(k.flags, line);
    auto w = Writes();
    // Index of the next expected write. It advances only for writes the row asks for, which checks
    // their order as well as their content.
    size_t i = 0;
    if (k.material) {
      ASSERT_LT(i, w.size()) << std::hex << k.flags;
      EXPECT_EQ(w[i].key, DOLV_ATTRIB_MATERIAL);
      EXPECT_EQ(MaterialName(w[i].value), k.material);
      ++i;
    }
    if (k.shading >= 0) {
      ASSERT_LT(i, w.size()) << std::hex << k.flags;
      EXPECT_EQ(w[i].key, DOLV_ATTRIB_SHADING_STYLE);
      // The cast needs the exact stored type: a plain int would throw here and fail the test.
      EXPECT_EQ(boost::any_cast<unsigned long>(w[i].value), (unsigned long)k.shading);
      ++i;
    }
    if (k.mode >= 0) {
      ASSERT_LT(i, w.size()) << std::hex << k.flags;
      EXPECT_EQ(w[i].key, DOLV_ATTRIB_DISPLAY_MODE);
      EXPECT_EQ(boost::any_cast<unsigned long>(w[i].value), (unsigned long)k.mode);
      ++i;
    }
    // Catches extra writes that the row did not announce.
    EXPECT_EQ(i, w.size()) << std::hex << k.flags;
    for (const auto& x : w) {
      EXPECT_EQ(x.flags, 1) << x.key;  // the inverse of the caller's flag
      EXPECT_EQ(x.target, line);
    }
    // A material look reads back as the look and the shading.
    EXPECT_EQ(c.GetDisplayMode(line), k.readBack) << std::hex << k.flags;
  }
  c.SetDisplayMode(0x1, line, TRUE);
  for (const auto& x : Writes()) EXPECT_EQ(x.flags, 0) << x.key;
}

TEST_F(AttribTest, DensitiesComeBackInKilogramsPerCubicMetre) {
  // Pounds (3) per cubic foot (application length 9, engine 7).
  c.SetDensity({2.0, 3, 9}, line);
  auto w = Writes();
  ASSERT_EQ(w.size(), 1u);
  const auto& stored = boost::any_cast<const zeph::Density&>(w[0].value);
  // Mass code 3 shifted left by 7 gives 384, length code 7 makes 391, and the bit 0x2000 makes
  // 8583.
  EXPECT_EQ(stored.units, (3 << 7) | 7 | 0x2000);
  EXPECT_EQ(w[0].flags, 1);
  PAN_CtlDensity d;
  ASSERT_TRUE(c.GetDensity(d, line));
  // One pound per cubic foot is about 16.018 kilograms per cubic metre, so 2 comes back as about
  // 32.037.
  EXPECT_NEAR(d.value, 2 * 16.018463373960138, 1e-9);
  EXPECT_EQ(d.massUnit, 1);
  EXPECT_EQ(d.lengthUnit, 7);

  // Stored in kilograms per cubic metre already: the value stays.
  c.SetDensity({7850.0, 1, 7}, line);
  ASSERT_TRUE(c.GetDensity(d, line));
  EXPECT_DOUBLE_EQ(d.value, 7850.0);
  // Grams per cubic centimetre, stored by the engine without the system bit.
  SetModel(DOLV_ATTRIB_DENSITY, zeph::Density(7.85, uint16_t((0 << 7) | 3)));
  ASSERT_TRUE(c.GetDensity(d, PAN_EntityRef(0, nullptr)));
  // One gram per cubic centimetre is 1000 kilograms per cubic metre, so 7.85 becomes 7850.
  EXPECT_NEAR(d.value, 7850.0, 1e-9);
  // Not a density: false, the record untouched.
  SetModel(DOLV_ATTRIB_DENSITY, 7.85);
  // A marker no real density would have, to show that the failed read leaves the record alone.
  d.value = -1;
  EXPECT_FALSE(c.GetDensity(d, PAN_EntityRef(0, nullptr)));
  EXPECT_EQ(d.value, -1);
}

TEST_F(AttribTest, ReadsFallBackToTheirDefaults) {
  PAN_EntityRef model(0, nullptr);
  EXPECT_EQ(c.GetColor(model), COLORREF(-1));
  EXPECT_TRUE(c.GetVisible(model));
  EXPECT_EQ(c.GetTranslucency(model), 1.0);
  EXPECT_EQ(c.GetLayerId(model), -1);
  EXPECT_EQ(c.GetDisplayMode(model), 0u);
  EXPECT_EQ(c.HasMaterial(model), 0);
  unsigned char res = 9;
  EXPECT_FALSE(c.GetMeshResolution(&res, model));
  EXPECT_EQ(res, 9);
  std::string config = "kept";
  EXPECT_FALSE(c.GetPMIConfiguration(model, config));
  EXPECT_EQ(config, "kept");

  // The entity's own values.
  EXPECT_EQ(c.GetColor(line), RGB(255, 0, 0));
  EXPECT_EQ(c.GetLayerId(line), long(doc->pages[0].layers[0].id));

  // Values of other types read as the defaults too.
  SetModel(DOLV_ATTRIB_COLOUR, 0xFF);
  EXPECT_EQ(c.GetColor(model), COLORREF(-1));
  SetModel(DOLV_ATTRIB_VISIBLE, 0);
  // An int 0 is not taken as false, because the stored type does not match.
  EXPECT_TRUE(c.GetVisible(model));

  // Without a window nothing is sent and the defaults come back.
  CDOLVControl none;
  EXPECT_EQ(none.GetColor(line), COLORREF(-1));
  EXPECT_EQ(none.GetTranslucency(line), 1.0);
  EXPECT_EQ(none.GetLayerId(line), -1);
  none.SetColor(0, line);
}

TEST_F(AttribTest, ColoursAndVisibilityReachTheEntity) {
  c.SetColor(RGB(0, 0, 255), line);
  EXPECT_EQ(c.GetColor(line), RGB(0, 0, 255));
  c.SetVisible(false, line);
  EXPECT_FALSE(c.GetVisible(line));
  PAN_CtlVisibleRequest show;
  show.target = line;
  show.flag = TRUE;
  c.SetVisible(show);
  EXPECT_TRUE(c.GetVisible(line));
  // Colour -1 writes an empty value: the entity takes its layer's colour.
  c.SetColor(COLORREF(-1), line);
  auto w = Writes();
  // The four writes are blue, hide, show and colour -1, in that order, so index 2 is the request
  // with its flag set and index 3 the empty value.
  ASSERT_EQ(w.size(), 4u);
  EXPECT_EQ(w[2].flags, 0);
  EXPECT_TRUE(w[3].value.empty());
  c.SetTranslucency(0.5, line);
  EXPECT_EQ(c.GetTranslucency(line), 0.5);
}

TEST_F(AttribTest, NamesAreCutTo255Characters) {
  std::string name(300, 'n');
  // Index 254 holds the last character that is kept and index 255 the first one that is cut.
  name[254] = 'x';
  name[255] = 'y';
  SetModel(DOLV_ATTRIB_NAME, name);
  char out[256];
  // Filling the buffer means the terminator strlen finds must have been written by GetName.
  std::memset(out, '#', sizeof out);
  ASSERT_TRUE(c.GetName(out, PAN_EntityRef(0, nullptr)));
  EXPECT_EQ(std::strlen(out), 255u);
  EXPECT_EQ(out[254], 'x');
  // A 2D entity's name is its kind.
  ASSERT_TRUE(c.GetName(out, line));
  EXPECT_STREQ(out, "LINE");
}

TEST_F(AttribTest, CustomAttributesMeshResolutionAndMassPropertyLogic) {
  CPanAttribCustomAttributes custom;
  custom.Set("maker", "ACME");
  c.SetCustomAttributes(custom, line);
  CPanAttribCustomAttributes back;
  ASSERT_TRUE(c.GetCustomAttributes(back, line));
  EXPECT_EQ(back, custom);

  unsigned char res = 3;
  c.SetMeshResolution(&res, line);
  // Cleared so that the 3 can only come from the engine.
  res = 0;
  ASSERT_TRUE(c.GetMeshResolution(&res, line));
  EXPECT_EQ(res, 3);

  // The unrelated entry sits between the two wanted ones, so a read by position instead of by key
  // would return 7 as the mesh logic.
  CPanAttribList logic{{DOLV_ATTRIB_MASSPROPS_SHEET_LOGIC, (unsigned char)1},
                       {"other", (unsigned char)7},
                       {DOLV_ATTRIB_MASSPROPS_MESH_LOGIC, (unsigned char)2}};
  SetModel(DOLV_ATTRIB_MASSPROPS_SHEET_MESH_LOGIC, logic);
  PAN_CtlMassPropsLogic out;
  ASSERT_TRUE(c.GetMassPropsLogic(out));
  EXPECT_EQ(out.sheetLogic, 1);
  EXPECT_EQ(out.meshLogic, 2);
  SetModel(DOLV_ATTRIB_MASSPROPS_SHEET_MESH_LOGIC, 1);
  EXPECT_FALSE(c.GetMassPropsLogic(out));
}
