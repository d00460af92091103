// The entity-level CE_ functions: stream, filters, positions, blocks,
// extended data and attribute owners.
#include <cstring>
#include <string>
#include <vector>

#include "base/library.h"
#include "fixture.h"

namespace {

// The ENTITIES section holds ten entities, two of them LINEs. The LINE and POINT inside the blocks
// are not part of a walk from the first position. LOOSE stands before any INSERT, and the INSERT
// refers to block index 1, Xref.
const char* kBody =
    "BLOCKDEF Anon 1\n"
    "BLOCKDEF Xref 36\n"
    "ENTITIES\n"
    "ATTRIB 10 0 LOOSE x\n"
    "LINE 1A 0 0 0 0 1 1 0\n"
    "CIRCLE 1B 0 5 5 0 2\n"
    "POINT 0 0 1 2 3\n"
    "INSERT 1C 0 1 10 10 0 1\n"
    "ATTRIB 1D 0 TAG1 v1\n"
    "ATTRIB 1E 0 TAG2 v2\n"
    "SEQEND 1F 0\n"
    "NOTE 20 0 hello-world\n"
    "LINE 21 0 2 2 0 3 3 0\n"
    "ENDSEC\n"
    "BLOCKS\n"
    "BLOCK 30 0 Anon\n"
    "LINE 31 0 0 0 0 2 2 0\n"
    "ENDBLK 32 0\n"
    "BLOCK 33 0 Xref\n"
    "POINT 34 0 5 5 5\n"
    "ENDBLK 35 0\n"
    "ENDSEC\n";

// A filter gets an untyped pointer whose first four bytes are the entity type. Copying them out
// avoids any assumption about alignment.
int type_of(const void* from_type) {
  int32_t type;
  std::memcpy(&type, from_type, 4);
  return type;
}
// A filter keeps an entity by returning nonzero.
int keep_lines(const void* e) { return type_of(e) == CE_ENT_LINE; }
int keep_circles(const void* e) { return type_of(e) == CE_ENT_CIRCLE; }
int keep_nothing(const void*) { return 0; }

// Types of the entities the walk from the first position returns.
std::vector<int> walk(int dn) {
  // Each call goes back to the first position, so walks can be repeated under other filters. It
  // leaves the drawing at its end.
  std::vector<int> types;
  int32_t first = 0;
  if (!CE_GetFirstEntityPosition(dn, &first)) return types;
  CE_Entity e;
  while (CE_GetNextEntity(dn, &e)) types.push_back(e.type);
  return types;
}

}  // namespace

TEST_F(DrawingTest, OnlyTheTopFilterDecides) {
  const int dn = CE_Open(drawing("f.tst", kDwg12, kBody).c_str(), CE_OPEN_READ);
  // Popping with no filter set gives 0, so the 1s further down prove that a filter was really
  // removed.
  ASSERT_EQ(CE_PopFilter(dn), 0);
  ASSERT_EQ(CE_PushFilter(dn, keep_lines), 1);
  EXPECT_EQ(walk(dn), (std::vector<int>{CE_ENT_LINE, CE_ENT_LINE}));
  ASSERT_EQ(CE_PushFilter(dn, keep_circles), 1);
  // If filters were combined, nothing could pass, as no entity is both a line and a circle.
  EXPECT_EQ(walk(dn), (std::vector<int>{CE_ENT_CIRCLE}));
  ASSERT_EQ(CE_PopFilter(dn), 1);
  EXPECT_EQ(walk(dn), (std::vector<int>{CE_ENT_LINE, CE_ENT_LINE}));
  ASSERT_EQ(CE_PopFilter(dn), 1);
  EXPECT_EQ(walk(dn).size(), 10u);
}

TEST_F(DrawingTest, SevenFiltersAtMost) {
  const int dn = CE_Open(drawing("seven.tst", kDwg12, kBody).c_str(), CE_OPEN_READ);
  for (int i = 0; i < 6; ++i) ASSERT_EQ(CE_PushFilter(dn, keep_nothing), 1);
  ASSERT_EQ(CE_PushFilter(dn, keep_lines), 1);
  EXPECT_EQ(CE_PushFilter(dn, keep_circles), 0);
  // The refused eighth push must leave the seventh filter on top: two lines come back, not the
  // circle, and the six rejecting filters below have no say.
  EXPECT_EQ(walk(dn), (std::vector<int>{CE_ENT_LINE, CE_ENT_LINE}));
}

TEST_F(DrawingTest, FilterRejectingAllReadsToTheEnd) {
  const int dn = CE_Open(drawing("none.tst", kDwg12, kBody).c_str(), CE_OPEN_READ);
  CE_PushFilter(dn, keep_nothing);
  EXPECT_TRUE(walk(dn).empty());
  // Removing the filter does not move the reading position, so the entities it rejected are not
  // offered again.
  CE_PopFilter(dn);
  CE_Entity e;
  EXPECT_EQ(CE_GetNextEntity(dn, &e), 0);  // the walk stopped at the end
}

TEST_F(DrawingTest, PositionsReadTheSameEntityAgain) {
  for (const char* head : {kDwg12, kDxf, kDgn, kDwg14}) {
    SCOPED_TRACE(head);
    // Two characters of the header text make the file name differ per kind, so each header must
    // reach index 11.
    const int dn = CE_Open(drawing(std::string("p") + head[8] + head[11] + ".tst", head, kBody).c_str(),
                           CE_OPEN_READ);
    int32_t position = 0;
    CE_Entity first, again;
    ASSERT_EQ(CE_GetFirstEntityPosition(dn, &position), 1);
    ASSERT_EQ(CE_GetNextEntity(dn, &first), 1);
    // The first read gave the loose ATTRIB, which this one overwrites.
    ASSERT_EQ(CE_GetNextEntity(dn, &first), 1);  // the LINE
    // The position is that of the entity to be read next, so it must equal the one the circle
    // reports about itself.
    ASSERT_EQ(CE_GetEntityPosition(dn, &position), 1);
    CE_Entity circle;
    ASSERT_EQ(CE_GetNextEntity(dn, &circle), 1);
    EXPECT_EQ(circle.position, position);
    ASSERT_EQ(CE_SetEntityPosition(dn, first.position), 1);
    ASSERT_EQ(CE_GetNextEntity(dn, &again), 1);
    EXPECT_EQ(again.type, CE_ENT_LINE);
    // An end at y 1 identifies the first LINE, as the other one in the section ends at 3.
    EXPECT_EQ(again.u.line.to.y, 1.0);
    ASSERT_EQ(CE_GetEntityByPosition(dn, circle.position, &again), 1);
    EXPECT_EQ(again.type, CE_ENT_CIRCLE);
    EXPECT_EQ(again.u.circle.radius_x, 2.0);
    CE_Close(dn);
  }
}

TEST_F(DrawingTest, BlocksAreFoundByIndexWithinTheOpenCount) {
  const int dn = CE_Open(drawing("blk.tst", kDwg12, kBody).c_str(), CE_OPEN_READ);
  // Two blocks make 0 and 1 the valid indexes, so 2 is the first one past the end.
  EXPECT_EQ(CE_FindBlockByIndex(dn, 2), 0);
  EXPECT_EQ(CE_FindBlockByIndex(dn, -1), 0);
  ASSERT_EQ(CE_FindBlockByIndex(dn, 1), 1);
  CE_Entity e;
  ASSERT_EQ(CE_GetNextEntity(dn, &e), 1);
  // Finding a block places the reading position on its BLOCK entity, ahead of the block's
  // contents.
  EXPECT_EQ(e.type, CE_ENT_BLOCK);
  EXPECT_STREQ(e.u.block.name, "Xref");
  EXPECT_STREQ(e.u.block.written_name, "Xref");
  EXPECT_EQ(e.u.block.flags, 36);
  // Blocks added after opening are not reached by index.
  dwgacc::ce_open_slot(dn)->tables[CE_TABLE_BLOCK].count_at_open = 1;
  // With the count lowered to 1 only index 0 is left, although Xref is still in the file and was
  // found above.
  EXPECT_EQ(CE_FindBlockByIndex(dn, 1), 0);
}

TEST_F(DrawingTest, AttributesNameTheBlockOfTheirInsert) {
  for (const char* head : {kDwg12, kDxf}) {
    SCOPED_TRACE(head);
    const int dn = CE_Open(drawing(std::string("att") + head[8] + ".tst", head, kBody).c_str(),
                           CE_OPEN_READ);
    CE_PushFilter(dn, keep_nothing);  // owners are found whatever the filters
    int32_t position = 0;
    CE_GetFirstEntityPosition(dn, &position);
    CE_PopFilter(dn);
    std::vector<std::string> owners;
    CE_Entity e;
    while (CE_GetNextEntity(dn, &e))
      if (e.type == CE_ENT_ATTRIB) owners.push_back(std::string(e.u.attrib.tag) + ":" + e.u.attrib.Set);
    // LOOSE has no INSERT before it and so an empty owner. The other two follow the INSERT of
    // block 1 and carry its name.
    EXPECT_EQ(owners, (std::vector<std::string>{"LOOSE:", "TAG1:Xref", "TAG2:Xref"}));
    CE_Close(dn);
  }
}

TEST_F(DrawingTest, DgnExtendedDataComesFromTheFile) {
  const int dn = CE_Open(drawing("x.tst", kDgn, kBody).c_str(), CE_OPEN_READ);
  int32_t position = 0;
  CE_GetFirstEntityPosition(dn, &position);
  CE_Entity e;
  // Reads on to the first entity with extended data, the NOTE. The assertion ends the test if the
  // drawing runs out first.
  do {
    ASSERT_EQ(CE_GetNextEntity(dn, &e), 1);
  } while (e.xdata_size == 0);
  EXPECT_EQ(CE_GetNumExtendedData(dn, &e), 1);
  int32_t application = -1;
  // The data is "hello-world", 11 bytes with no terminator counted.
  EXPECT_EQ(CE_GetExtendedDataSize(dn, &e, 0, &application), 11);
  // Zeroed so that the five bytes copied below read as a finished string.
  char buffer[64] = {};
  // Set back to -1 so that the 0 expected below can only come from the next call.
  application = -1;
  ASSERT_EQ(CE_GetExtendedData(dn, &e, 0, &application, buffer, 5), 5);
  EXPECT_EQ(std::string(buffer), "hello");
  EXPECT_EQ(application, 0);
  EXPECT_EQ(CE_GetExtendedData(dn, &e, 0, &application, nullptr, 5), 0);
  CE_Entity other = e;
  // An entity that names another drawing is refused, even though its other values are good.
  other.drawing = dn + 1;
  EXPECT_EQ(CE_GetExtendedData(dn, &other, 0, &application, buffer, 5), 0);
  // The walk goes on behind the element.
  ASSERT_EQ(CE_GetNextEntity(dn, &e), 1);
  EXPECT_EQ(e.type, CE_ENT_LINE);
  EXPECT_EQ(e.u.line.to.x, 3.0);
}

TEST_F(DrawingTest, KindsThatDoNotServeACallFail) {
  const int dxf = CE_Open(drawing("k.tst", kDxf, kBody).c_str(), CE_OPEN_READ);
  const int dwg = CE_Open(drawing("k12.tst", kDwg12, kBody).c_str(), CE_OPEN_READ);
  CE_Entity line;
  std::memset(&line, 0, sizeof(line));
  line.type = line.entity_type = CE_ENT_LINE;
  // Nonzero at first, so the zeros below show that a failed call clears the handle.
  uint32_t handle[2] = {7, 7};
  EXPECT_EQ(CE_NewEntity(dwg, line, -1, handle), 0);  // not opened for editing
  EXPECT_EQ(handle[0], 0u);
  EXPECT_EQ(handle[1], 0u);
  EXPECT_EQ(CE_ACISIn(dwg, line, nullptr, -1, handle), 0);
  EXPECT_EQ(CE_ACISOut(dxf, 1, 0, "out.sat"), 0);
  EXPECT_EQ(CE_GetComplexHeaderPosition(dxf, &line), 0);
  EXPECT_EQ(CE_Update(dxf), 0);
  // Failure is -1 here rather than 0, because 0 is a valid table index.
  EXPECT_EQ(CE_NewTableEntry(dxf, CE_TABLE_LAYER, CE_TableEntry{}), -1);
  // Neither 19 nor 0 is the number of an open drawing, and such calls must fail without harm.
  EXPECT_EQ(CE_GetNextEntity(19, &line), 0);
  EXPECT_EQ(CE_SetEntityPosition(0, 0), 0);
}
