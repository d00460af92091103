// Header variables, table entries, layer and block flags, colours.
#include <cstring>
#include <string>

#include "base/library.h"
#include "baseio.h"
#include "fixture.h"

namespace {

// Opens small drawings made from these tables and asks for header variables, table entries, layer
// and block flags and colours through the public calls. Where the text form cannot set a value, a
// test writes into the open slot of the drawing, which the calls then read. In a LAYER line the
// first number is the colour, negative when the layer is off, and the second holds the flag bits.
// Results of 0 matter as much as hits here: wrong names, kinds, indexes and views must be refused.
const char* kTables =
    "LAYER 0 7 0\n"
    "LAYER Off -7 0\n"
    "LAYER Frozen 3 1\n"
    "LAYER Thawed 3 2\n"
    "LAYER Locked 3 4\n"
    "BLOCKDEF Anon 1\n"
    "BLOCKDEF Xref 36\n"
    "ENTITIES\nENDSEC\n";

}  // namespace

TEST_F(DrawingTest, HeaderVariablesAreReadByNameInAnyCase) {
  const int dn = CE_Open(drawing("h.tst", kDwg12).c_str(), CE_OPEN_READ);
  // Sets the header of the open drawing in memory, so the expected values do not depend on the
  // test reader.
  dwgacc::ce_open_slot(dn)->header.acadver = 12;
  dwgacc::ce_open_slot(dn)->header.handseed[0] = 0x1234;
  dwgacc::ce_open_slot(dn)->header.handseed[1] = 0x56;
  int32_t version = 0;
  ASSERT_EQ(CE_GetHeaderVar(dn, "acadver", &version), 1);
  EXPECT_EQ(version, 12);
  // The third word is a guard: it would change if more than the two words of the variable were
  // copied.
  uint32_t seed[3] = {0, 0, 0xFEFEFEFE};
  ASSERT_EQ(CE_GetHeaderVar(dn, "HANDSEED", seed), 1);
  EXPECT_EQ(seed[0], 0x1234u);
  EXPECT_EQ(seed[1], 0x56u);
  EXPECT_EQ(seed[2], 0xFEFEFEFEu);  // 8 bytes written, no more
  EXPECT_EQ(CE_GetHeaderVar(dn, "NOSUCHVAR", seed), 0);
  // Filled with ones, so that a 0 afterwards shows the value was really written.
  double extmin[3] = {1, 1, 1};
  EXPECT_EQ(CE_GetHeaderVar(7, "EXTMIN", extmin), 1);  // a free slot reads as zeros
  EXPECT_EQ(extmin[0], 0.0);
}

TEST_F(DrawingTest, SetHeaderVarChecksNameValueAndDrawing) {
  // The value at the address: a 16-bit word (w), a 32-bit word (l) or a double (d).
  struct Case {
    const char* name;
    char form;
    // A double can hold the value of every form; it is converted to the form's own width below.
    double value;
    int expected;
  };
  // Pairs of cases lie on both sides of a limit: ATTMODE takes 2 but not 3, TILEMODE 1 but not 2,
  // and LTSCALE 2.5 but not 0. Setting needs the exact name, so "ltscale" is refused with a good
  // value, though reading takes any case. HANDSEED can be read but not set.
  const Case cases[] = {
      {"LTSCALE", 'd', 2.5, 1},  {"LTSCALE", 'd', 0.0, 0},   {"ltscale", 'd', 2.5, 0},
      {"DIMASZ", 'd', -1.0, 0},  {"ATTMODE", 'w', 2, 1},     {"ATTMODE", 'w', 3, 0},
      {"TILEMODE", 'w', 1, 1},   {"TILEMODE", 'w', 2, 0},    {"PSLTSCALE", 'l', 1, 1},
      {"PSLTSCALE", 'l', 2, 0},  {"PLINEGEN", 'd', 1.0, 1},  {"PLINEGEN", 'd', 0.5, 0},
      {"USERR3", 'd', 7.0, 1},   {"USERi2", 'l', -4, 0},     {"USERX1", 'd', 1.0, 0},
      {"HANDSEED", 'l', 1, 0},   {"USERI6", 'l', 1, 0},
  };
  const std::string file = drawing("set.tst", kDwg12);
  const int dn = CE_Open(file.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(dn, 0);
  // An R11/R12 drawing: its saves keep user reals, not user integers.
  dwgacc::ce_open_slot(dn)->header.acadver = 12;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set again for each case, since an accepted value clears it and would hide what the next case
    // does.
    dwgacc::ce_open_slot(dn)->unchanged = 1;
    // CE_SetHeaderVar gets a bare address with no type, so the bytes placed here must have the
    // width that the variable expects.
    char value[24] = {};
    const int16_t word = static_cast<int16_t>(c.value);
    const int32_t long_word = static_cast<int32_t>(c.value);
    if (c.form == 'w') std::memcpy(value, &word, 2);
    if (c.form == 'l') std::memcpy(value, &long_word, 4);
    if (c.form == 'd') std::memcpy(value, &c.value, 8);
    EXPECT_EQ(CE_SetHeaderVar(dn, c.name, value), c.expected);
    // A refused value leaves the drawing unchanged.
    EXPECT_EQ(dwgacc::ce_open_slot(dn)->unchanged, c.expected ? 0 : 1);
  }
  int32_t user = 0;
  CE_GetHeaderVar(dn, "USERI2", &user);
  EXPECT_EQ(user, 0);
  double ltscale = 0;
  CE_GetHeaderVar(dn, "LTSCALE", &ltscale);
  // The 2.5 of the first case is still there, so the refused 0.0 and the lower-case name stored
  // nothing.
  EXPECT_EQ(ltscale, 2.5);
  double real = 0;
  CE_GetHeaderVar(dn, "userr3", &real);
  EXPECT_EQ(real, 7.0);

  // An older drawing keeps neither.
  dwgacc::ce_open_slot(dn)->header.acadver = 10;
  // USERR3 took this same 7.0 while the version was 12, so it is the version that makes the
  // difference.
  EXPECT_EQ(CE_SetHeaderVar(dn, "USERR1", &real), 0);

  const int reader = CE_Open(drawing("read.tst", kDwg12).c_str(), CE_OPEN_READ);
  const double value = 3.0;
  // A positive LTSCALE was taken above; here the drawing is refused, as it was opened for reading.
  EXPECT_EQ(CE_SetHeaderVar(reader, "LTSCALE", &value), 0);
  const int dxf = CE_Open(drawing("d.tst", kDxf).c_str(), CE_OPEN_READ);
  EXPECT_EQ(CE_SetHeaderVar(dxf, "LTSCALE", &value), 0);
}

TEST_F(DrawingTest, TableEntriesByIndexAndName) {
  const int dn = CE_Open(drawing("t.tst", kDwg12, kTables).c_str(), CE_OPEN_READ);
  CE_TableEntry entry;
  EXPECT_EQ(CE_GetNumTableEntries(dn, CE_TABLE_LAYER), 5);
  // A table number without a table counts as empty.
  EXPECT_EQ(CE_GetNumTableEntries(dn, 16), 0);
  // Five layers have the indexes 0 to 4, so 5 is the first one past the end.
  EXPECT_EQ(CE_GetTableEntryByIndex(dn, CE_TABLE_LAYER, 5, &entry), 0);
  EXPECT_EQ(CE_GetTableEntryByIndex(dn, CE_TABLE_LAYER, -1, &entry), 0);
  ASSERT_EQ(CE_GetTableEntryByIndex(dn, CE_TABLE_LAYER, 4, &entry), 1);
  EXPECT_STREQ(entry.u.layer.name, "Locked");
  ASSERT_EQ(CE_GetTableEntryByName(dn, CE_TABLE_LAYER, "FROZEN", &entry), 1);
  EXPECT_EQ(entry.u.layer.flags, 1);
  EXPECT_EQ(CE_GetTableEntryByName(dn, CE_TABLE_LAYER, "", &entry), 0);
  EXPECT_EQ(CE_GetTableEntryByName(dn, CE_TABLE_LAYER, "nothing", &entry), 0);
  // The two failed lookups before this left the entry alone, so it still holds the layer "Frozen".
  EXPECT_EQ(CE_GetTEType(dn, &entry), CE_TABLE_LAYER);
  char name[260] = {};
  ASSERT_EQ(CE_GetTEName(dn, &entry, name), 1);
  EXPECT_STREQ(name, "Frozen");
}

TEST_F(DrawingTest, LayerFlags) {
  const int dn = CE_Open(drawing("l.tst", kDwg12, kTables).c_str(), CE_OPEN_READ);
  struct Case {
    const char* layer;
    int on, frozen, frozen_new, locked, visible;
  };
  // Flag 1 is frozen, 2 frozen in new views and 4 locked. Visible means on and neither kind of
  // frozen: "Thawed" is on and not frozen, yet not visible because of its flag 2, while a locked
  // layer stays visible.
  const Case cases[] = {
      {"0", 1, 0, 0, 0, 1},      {"Off", 0, 0, 0, 0, 0},    {"Frozen", 1, 1, 0, 0, 0},
      {"Thawed", 1, 0, 1, 0, 0}, {"Locked", 1, 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layer);
    CE_TableEntry layer;
    ASSERT_EQ(CE_GetTableEntryByName(dn, CE_TABLE_LAYER, c.layer, &layer), 1);
    EXPECT_EQ(CE_IsLayerOn(dn, &layer, 0), c.on);
    EXPECT_EQ(CE_IsLayerFrozen(dn, &layer, 0), c.frozen);
    EXPECT_EQ(CE_IsLayerFrozenNew(dn, &layer), c.frozen_new);
    EXPECT_EQ(CE_IsLayerLocked(dn, &layer, 0), c.locked);
    EXPECT_EQ(CE_IsLayerVisible(dn, &layer, 0), c.visible);
  }
  CE_TableEntry off;
  CE_GetTableEntryByName(dn, CE_TABLE_LAYER, "Off", &off);
  uint32_t rgb = 0;
  int32_t color = 0;
  ASSERT_EQ(CE_GetLayerColor(dn, &off, 0, &rgb, &color), 1);
  // The index keeps the minus sign that marks the layer as off, while the RGB value is that of
  // colour 7.
  EXPECT_EQ(color, -7);
  EXPECT_EQ(rgb, GetAcadRGBColor(7));
  CE_TableEntry block;
  CE_GetTableEntryByName(dn, CE_TABLE_BLOCK, "Anon", &block);
  EXPECT_EQ(CE_IsLayerOn(dn, &block, 0), 0);  // not a layer
  EXPECT_EQ(CE_GetLayerColor(dn, &block, 0, &rgb, &color), 0);
}

TEST_F(DrawingTest, BlockFlags) {
  const int dn = CE_Open(drawing("b.tst", kDwg12, kTables).c_str(), CE_OPEN_READ);
  CE_TableEntry anon, xref, layer;
  CE_GetTableEntryByName(dn, CE_TABLE_BLOCK, "Anon", &anon);
  CE_GetTableEntryByName(dn, CE_TABLE_BLOCK, "Xref", &xref);  // flags 4 | 32
  CE_GetTableEntryByName(dn, CE_TABLE_LAYER, "0", &layer);
  EXPECT_EQ(CE_IsBlockPrivate(dn, &anon), 1);
  EXPECT_EQ(CE_IsBlockExternal(dn, &anon), 0);
  EXPECT_EQ(CE_IsBlockExternal(dn, &xref), 1);
  // 36 has the bits for external and x-dependent, but neither of those that the next two calls ask
  // for.
  EXPECT_EQ(CE_IsBlockXDependent(dn, &xref), 1);
  EXPECT_EQ(CE_IsBlockDependent(dn, &xref), 0);
  EXPECT_EQ(CE_IsBlockUsed(dn, &xref), 0);
  EXPECT_EQ(CE_IsBlockPrivate(dn, &layer), 0);
}

TEST_F(DrawingTest, DgnLevelsAreOnPerView) {
  // One character for each level, counted from 0: position 1 is level L2 and position 62 is L63.
  std::string levels(63, '1');
  levels[62] = '0';
  levels[1] = '0';
  std::string body;
  for (int i = 1; i <= 63; ++i) body += "LAYER L" + std::to_string(i) + " 1 0\n";
  body += "VIEW V0 " + levels + "\nVIEW V1 " + std::string(63, '0') + "\nENTITIES\nENDSEC\n";
  const int dn = CE_Open(drawing("dgn.tst", kDgn, body).c_str(), CE_OPEN_READ);
  struct Case {
    const char* level;
    int view, on;
  };
  // View -1 reports L1 as on although it is off in V1. View 8 does not exist in this drawing and
  // gives 0.
  const Case cases[] = {{"L1", 0, 1},  {"L2", 0, 0},  {"L1", -1, 1}, {"L1", 1, 0},
                        {"L62", 0, 1}, {"L63", 0, 0}, {"L1", 8, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.level) + " view " + std::to_string(c.view));
    CE_TableEntry level;
    ASSERT_EQ(CE_GetTableEntryByName(dn, CE_TABLE_LAYER, c.level, &level), 1);
    EXPECT_EQ(CE_IsLayerOn(dn, &level, c.view), c.on);
  }
  // The last level can be on as well.
  dwgacc::ce_open_slot(dn)->tables[CE_TABLE_VIEW].entries[0].u.view.layer_visible[62] = 1;
  CE_TableEntry last;
  CE_GetTableEntryByName(dn, CE_TABLE_LAYER, "L63", &last);
  EXPECT_EQ(CE_IsLayerOn(dn, &last, 0), 1);
  EXPECT_EQ(CE_IsLayerFrozen(dn, &last, 0), 0);
}

TEST_F(DrawingTest, ColourMapByKind) {
  const int dwg = CE_Open(drawing("c.tst", kDwg12).c_str(), CE_OPEN_READ);
  const int dgn = CE_Open(drawing("c2.tst", kDgn).c_str(), CE_OPEN_READ);
  EXPECT_EQ(CE_GetColorMap(dwg, 1), GetAcadRGBColor(1));
  // An index outside the colour table gives 0, below it as here and above it with 300 for the DGN
  // drawing.
  EXPECT_EQ(CE_GetColorMap(dwg, -1), 0u);
  EXPECT_EQ(CE_GetColorMap(dgn, 255), 255u * 0x010000u);  // the test reader's colour table
  EXPECT_EQ(CE_GetColorMap(dgn, 300), 0u);
  EXPECT_EQ(CE_GetPreview(dwg, 2), nullptr);
}
