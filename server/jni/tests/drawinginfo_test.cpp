// Drawing-information plug-ins run over an open document (their file read
// back and removed, unknown and missing ones refused), the cells of a table
// document (sizes, where a found text lies), the entity-definition stream
// of a document and releasing its design-rule data.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DesignErrorRepository.h"
#include "EntityAccess.h"
#include "document_fixture.h"
#include "panstorage_reader.h"
#include "quor/DOLVContext.h"
#include "quor/JavaRecords.h"
#include "win32/filemap.h"

// Runs the document natives as plain C++ calls, with the fixture's handle and a null class
// argument, and judges them by the returned Java value and the pending exception. A test writes
// its document into the working directory, opens it, calls a native through this macro and
// compares the answer with what the context's own control or an accessor says. A refusal shows as
// a null result with an exception message, and a handle of 0 provokes the answer for a context
// that is not found.
#define NATIVE(name) Java_com_halvern_jquorserver_docserver_JDolvControlImpl_##name

using namespace quortest;

namespace {

class DrawingInfoTest : public DocumentControlTest {
 protected:
  // Empty when nothing is pending. A test that provokes a failure has to read it through here
  // before it ends, because the base's TearDown fails on an exception still pending.
  std::string Caught() { return PendingMessage(env); }
  // The bytes fileGetDrawingInfo returns over the range, or "(null)".
  std::string Info(const char* command, const std::string& file, const tagPAN_Rect& range, jlong h = -1) {
    // A handle of -1 means the fixture's own, which leaves 0 free for asking about a context that
    // does not exist.
    jbyteArray bytes = NATIVE(fileGetDrawingInfo)(env, nullptr, h == -1 ? handle : h, env->NewStringUTF(command),
                                                  env->NewStringUTF(file.c_str()), quor::RangeToJava(env, range));
    // Null has to be caught before the length is asked for; the text "(null)" also keeps it apart
    // from an empty array, which comes back as "".
    if (!bytes) return "(null)";
    std::string out(size_t(env->GetArrayLength(bytes)), '\0');
    env->GetByteArrayRegion(bytes, 0, jsize(out.size()), reinterpret_cast<jbyte*>(out.data()));
    return out;
  }
  // The private folder of the plug-ins' output, and the files left in it.
  static std::string OutputFolder() {
    // Tests compare this path with the folder the plug-in itself reports, so it has to stay the
    // one the native uses.
    char runtime[MAX_PATH] = {};
    NyxGetRuntimeDirectory(runtime, sizeof runtime);
    return std::string(runtime) + "/drawinfo";
  }
  // Names that begin with a dot are passed over, which drops "." and ".." from the count.
  static int LeftFiles() {
    int n = 0;
    // A folder that is not there counts as 0 files, so the count can be taken before a plug-in has
    // ever run.
    if (DIR* d = opendir(OutputFolder().c_str())) {
      while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
      closedir(d);
    }
    return n;
  }
};

const char kDrawing[] = R"({"pages": [{"width": 100, "height": 50,
  "entities": [{"type": "line", "points": [[0, 0], [10, 10]]}]}]})";

TEST_F(DrawingInfoTest, APluginsFileComesBackAndIsRemoved) {
  // The stream is a temporary: it is flushed and closed at the end of this statement, so the file
  // is complete when Open reads it. The other tests write their documents the same way.
  std::ofstream("info.json") << kDrawing;
  Open("info.json");
  // Later counts are compared with this one rather than with 0, so files already in the folder do
  // not disturb the test.
  const int before = LeftFiles();
  // The lower corner is (1, 2) and the upper one (30, 40); the plug-in's text gives them back as
  // "1 2 30 40", without the third coordinate.
  const tagPAN_Rect range{{1, 2, 0}, {30, 40, 0}};
  // The name passed here differs from that of the open document, and it is the passed one that
  // appears in the output.
  EXPECT_EQ(Info("GET_ENTITY_INFO", "drawing.dwg", range),
            "file=drawing.dwg window=1 range=1 2 30 40 in=" + OutputFolder() + "\n");
  struct stat st{};
  // Asserted, since the mode checked next means nothing if the call failed.
  ASSERT_EQ(stat(OutputFolder().c_str(), &st), 0);
  // The mask 0777 cuts the file-type bits from the mode; 0700 leaves read, write and search to the
  // owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u) << "only its owner reaches the plug-ins' files";
  EXPECT_EQ(Caught(), "");
  EXPECT_EQ(LeftFiles(), before) << "the plug-in's file is removed";
  // A plug-in that writes nothing: null, and its empty file goes too.
  EXPECT_EQ(Info("GET_ENTITY_INFO", "(empty)", range), "(null)");
  // No output is an answer and not an error: null comes without an exception, unlike the refused
  // commands of the next test.
  EXPECT_EQ(Caught(), "");
  EXPECT_EQ(LeftFiles(), before);
}

TEST_F(DrawingInfoTest, CommandsWithoutTheirPluginFailInNativeCode) {
  std::ofstream("info.json") << kDrawing;
  Open("info.json");
  const tagPAN_Rect range{{0, 0, 0}, {10, 10, 0}};
  // Names are compared exactly; the block-attribute library is not there.
  for (const char* command : {"list_entities", "GET_BLOCK_ATTRIBUTE", "DIR", ""}) {
    // Names the command in a failure message, as the checks below read the same in each round.
    SCOPED_TRACE(command);
    EXPECT_EQ(Info(command, "x.dwg", range), "(null)");
    EXPECT_EQ(Caught(), "fileGetDrawingInfo: fail in native code");
  }
  // Even with a command that is known, handle 0 is refused, and with a message of its own.
  EXPECT_EQ(Info("GET_ENTITY_INFO", "x.dwg", range, 0), "(null)");
  EXPECT_EQ(Caught(), "fileGetDrawingInfo: DolvContext is NULL");
}

TEST_F(DrawingInfoTest, TheEntityListerReportsACorpusDrawing) {
  const std::string path = std::string(NYX_CORPUS_DIR) + "/dxf/2000/entities-2d.dxf";
  // The skip leaves the test here, before Open, so a machine without the corpus reports it as
  // skipped and not as failed.
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no corpus drawing " << path;
  Open(path);
  const int before = LeftFiles();
  tagPAN_Rect page{};
  // The range given to the lister is the whole page, so that no entity falls outside it.
  Context()->GetControl()->GetPageSize(&page, 0, 0);
  const std::string report = Info("LIST_ENTITIES", path, page);
  EXPECT_EQ(Caught(), "");
  EXPECT_NE(report.find("Entity/Element\t=  "), std::string::npos) << report.substr(0, 400);
  EXPECT_EQ(LeftFiles(), before);
}

// ---- Table documents ----

class TableTest : public DrawingInfoTest {
 protected:
  // The base goes first because Open needs the handle made there. Each cell holds a text naming
  // its place, "r2c3" for row 2 and column 3, so a search result can be traced to its cell.
  void SetUp() override {
    DrawingInfoTest::SetUp();
    std::string csv;
    for (int r = 1; r <= 3; ++r)
      for (int c = 1; c <= 10; ++c) csv += "r" + std::to_string(r) + "c" + std::to_string(c) + (c < 10 ? "," : "\n");
    std::ofstream("cells.csv") << csv;
    Open("cells.csv");
  }
  // Copies one of the two arrays of the result: index 0 holds the row heights, index 1 the column
  // widths.
  std::vector<jint> Ints(jobjectArray pair, int i) {
    auto a = static_cast<jintArray>(env->GetObjectArrayElement(pair, i));
    std::vector<jint> v(size_t(env->GetArrayLength(a)));
    env->GetIntArrayRegion(a, 0, jsize(v.size()), v.data());
    return v;
  }
};

TEST_F(TableTest, SpreadsheetDimensionsGiveTheHeaderAndEveryRowAndColumn) {
  jobjectArray sizes = NATIVE(fileGetSpreadSheetDimensions)(env, nullptr, handle);
  ASSERT_NE(sizes, nullptr);
  // Checked before Ints takes elements 0 and 1 out of the array.
  ASSERT_EQ(env->GetArrayLength(sizes), 2);
  const std::vector<jint> heights = Ints(sizes, 0), widths = Ints(sizes, 1);
  ASSERT_EQ(heights.size(), 4u) << "the header row and three rows";
  ASSERT_EQ(widths.size(), 11u) << "the header column and ten columns";
  quor::CDOLVControl* control = Context()->GetControl();
  // Index 0 is the header in both directions, so cell columns run from 1 to 10 and cell rows from
  // 1 to 3.
  for (int i = 0; i < 11; ++i) EXPECT_EQ(widths[size_t(i)], control->GetColWidth(4, i));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(heights[size_t(i)], control->GetRowHeight(4, i));
  EXPECT_EQ(NATIVE(fileGetSpreadSheetDimensions)(env, nullptr, 0), nullptr);
  EXPECT_EQ(Caught(), "fileGetSpreadSheetDimensions: DolvContext is NULL");
}

// The expected rectangle is built from the control's own widths and heights and compared with what
// fileSearch returns for three cells.
TEST_F(TableTest, AFoundCellsContourIsItsRectangle) {
  quor::CDOLVControl* control = Context()->GetControl();
  // The engine's own page (the wrapper's page size adds the header again).
  tagPAN_Rect page{};
  control->SendMessageA(PAN_CTLM_GETPAGESIZE, 0, reinterpret_cast<LPARAM>(&page));
  const double headerW = double(control->GetColWidth(4, 0)), headerH = double(control->GetRowHeight(4, 0));
  struct {
    const char* text;
    // Cells are numbered row by row from 1, ten to a row: r3c4 is 2 x 10 + 4 = 24.
    int cell, row, column;
  } cases[] = {{"r1c1", 1, 1, 1}, {"r2c1", 11, 2, 1}, {"r3c4", 24, 3, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Made anew for each text, because the search writes the place it found into the caret.
    PAN_CtlCaretPos caret{1, 1, 0};
    std::vector<std::array<tagPAN_Point, 4>> boxes;
    ASSERT_TRUE(Context()->fileSearch(std::u16string(c.text, c.text + std::strlen(c.text)), {1, 0, 1, 1}, caret, boxes));
    // In a table nRow carries the running cell number, not the row: 11 for r2c1.
    EXPECT_EQ(caret.nRow, c.cell);
    ASSERT_EQ(boxes.size(), 1u);
    // The y axis points up, so rows are taken off the page's top while columns are added from its
    // left.
    double left = headerW, bottom = page.max.y - headerH;
    // The left edge leaves out the cell's own column, the lower edge includes its own row: for
    // r3c4 columns 1 to 3 are added and rows 1 to 3 subtracted.
    for (int i = 1; i < c.column; ++i) left += double(control->GetColWidth(4, i));
    for (int i = 1; i <= c.row; ++i) bottom -= double(control->GetRowHeight(4, i));
    EXPECT_DOUBLE_EQ(boxes[0][0].x, left);
    EXPECT_DOUBLE_EQ(boxes[0][0].y, bottom);
    // Points 0 and 2 are opposite corners, lower left and upper right.
    EXPECT_DOUBLE_EQ(boxes[0][2].x, left + double(control->GetColWidth(4, c.column)));
    EXPECT_DOUBLE_EQ(boxes[0][2].y, bottom + double(control->GetRowHeight(4, c.row)));
    // The rectangle is carried by points 0 and 2 alone; points 1 and 3 are no corners of it, as
    // these zeros show.
    EXPECT_EQ(boxes[0][1].x, 0);
    EXPECT_EQ(boxes[0][3].y, 0);
  }
  PAN_CtlCaretPos caret{1, 1, 0};
  std::vector<std::array<tagPAN_Point, 4>> boxes;
  EXPECT_FALSE(Context()->fileSearch(u"", {1, 0, 1, 1}, caret, boxes)) << "an empty text is not searched";
}

TEST_F(DrawingInfoTest, ATextInACellDocumentWithoutColumnsIsNotFound) {
  // A table-like document without a cell grid has no columns to divide by.
  std::ofstream("rows.json") << R"({"kind": "database", "pages": [{"width": 100, "height": 50,
    "entities": [{"type": "text", "at": [5, 40], "height": 5, "text": "alpha\tbeta"}]}]})";
  Open("rows.json");
  PAN_CtlCaretPos caret{1, 1, 0};
  std::vector<std::array<tagPAN_Point, 4>> boxes;
  // The word does stand in the document, after the tab, so the refusal comes from the missing
  // columns and not from a missing text.
  EXPECT_FALSE(Context()->fileSearch(u"beta", {1, 0, 1, 1}, caret, boxes));
}

TEST_F(DrawingInfoTest, ATextFoundInATextDocumentRunsFromItsCaretToTheTextsEnd) {
  // Characters advance 0.6 of the height: 3 units here.
  std::ofstream("letter.json") << R"({"kind": "document", "pages": [{"width": 100, "height": 50,
    "entities": [{"type": "text", "at": [10, 20], "height": 5, "text": "Hello world"}]}]})";
  Open("letter.json");
  PAN_CtlCaretPos caret{1, 1, 0};
  std::vector<std::array<tagPAN_Point, 4>> boxes;
  ASSERT_TRUE(Context()->fileSearch(u"world", {1, 0, 1, 1}, caret, boxes));
  // Columns count from 0: the six characters of "Hello " come before the word.
  EXPECT_EQ(caret.nCol, 6);
  ASSERT_EQ(boxes.size(), 1u);
  // From the caret's point (10 + 6 x 3) to the end's (10 + 11 x 3), raised
  // by 1.5 x the width over the five characters.
  EXPECT_DOUBLE_EQ(boxes[0][0].x, 28);
  EXPECT_DOUBLE_EQ(boxes[0][0].y, 20);
  EXPECT_DOUBLE_EQ(boxes[0][2].x, 43);
  // The width is 43 - 28 = 15, or 3 for each of the five characters, which puts the upper edge at
  // 24.5.
  EXPECT_DOUBLE_EQ(boxes[0][2].y, 20 + 1.5 * 15 / 5);
  EXPECT_EQ(boxes[0][1].x, 0);
  EXPECT_EQ(boxes[0][3].y, 0);
}

TEST_F(DrawingInfoTest, LineStylesReachJavaWithTheirPatterns) {
  std::ofstream("styles.json") << R"({"lineStyles": [{"name": "DASHED", "pattern": [5, -2.5], "scale": 2},
    {"name": "DOTS", "pattern": [0, -3], "pixels": true}], "pages": [{"width": 10, "height": 10}]})";
  Open("styles.json");
  jobjectArray styles = NATIVE(fileGetLineStyleTable)(env, nullptr, handle);
  ASSERT_NE(styles, nullptr);
  ASSERT_EQ(env->GetArrayLength(styles), 2);
  jobject dashed = env->GetObjectArrayElement(styles, 0);
  jclass cls = env->GetObjectClass(dashed);
  auto elements = static_cast<jdoubleArray>(Checked(env->CallObjectMethod(dashed, env->GetMethodID(cls, "getElements", "()[D"))));
  // Asserted because the copy below asks for exactly two elements; a shorter array would raise a
  // Java exception and leave the values unset.
  ASSERT_EQ(env->GetArrayLength(elements), 2);
  double values[2];
  env->GetDoubleArrayRegion(elements, 0, 2, values);
  // The pattern arrives as written in the file: the scale of 2 is not multiplied in but handed
  // over separately.
  EXPECT_EQ(values[0], 5);
  EXPECT_EQ(values[1], -2.5);
  EXPECT_EQ(Checked(env->CallDoubleMethod(dashed, env->GetMethodID(cls, "getScale", "()D"))), 2);
  jobject dots = env->GetObjectArrayElement(styles, 1);
  // The whole value is compared, so no other flag may be set beside this one.
  EXPECT_EQ(Checked(env->CallIntMethod(dots, env->GetMethodID(cls, "getFlags", "()I"))), PAN_LINESTYLE_PIXELS);
}

// ---- Entity definitions ----

// A board with one type of the file's own: abstract, with a suffixed attribute.
const char kBoard[] = R"({"ecad": {"type": "board", "designs": [{"name": "B", "pcbPage": 1}],
  "types": {"ZONE": {"classes": "ABSTRACT", "schema": "NAME=AREA,DISPLAYNAME=Area,TYPE=DISPLAYABLE,VALUETYPE=FLOATING,SUFFIX=mm2"}},
  "padstacks": [{"name": "SMD", "shape": "rect", "size": [1, 1]}],
  "pages": [{"title": "Board", "width": 20, "height": 20,
    "layers": [{"name": "TOP", "color": "#ff0000"}],
    "components": [{"refdes": "R1", "at": [5, 5], "size": [2, 1], "layer": "TOP",
      "pins": [{"name": "1", "net": "N", "at": [4, 5], "padstack": "SMD"}]}]}]}})";

// Decodes the returned stream with the reader and compares it, type by type and attribute by
// attribute, with what CEntityAccess says of the same document.
TEST_F(DrawingInfoTest, EntityDefinitionsAreWrittenAsTheAccessGivesThem) {
  std::ofstream("board.json") << kBoard;
  Open("board.json");
  jbyteArray bytes = NATIVE(fileGetEntityDefinitions)(env, nullptr, handle);
  ASSERT_NE(bytes, nullptr);
  std::vector<uint8_t> data(size_t(env->GetArrayLength(bytes)));
  env->GetByteArrayRegion(bytes, 0, jsize(data.size()), reinterpret_cast<jbyte*>(data.data()));
  const panstorage::Decoded decoded =
      panstorage::Decode("definitions", {panstorage::WriteBlock("definitions.bin", data.data(), data.size())});
  ASSERT_EQ(decoded.status, 0) << "the reader takes the block whole";

  CEntityAccess access(Context()->GetWnd());
  // Equal counts let one index address both sides in the loop below.
  ASSERT_EQ(int(decoded.json.size()), access.GetEntityDefinitionCount());
  // The file defines only ZONE, so the stream has to carry further types beside the document's
  // own.
  ASSERT_GT(decoded.json.size(), 3u);
  bool sawSuffixless = false, sawBom = false;
  for (int t = 0; t < int(decoded.json.size()); ++t) {
    const CEntityDefinition d = access.GetEntityDefinitionAt(t);
    const auto& type = decoded.json[size_t(t)];
    EXPECT_EQ(type["type"], d.GetTypeName());
    // Bit 1 is abstract, bit 2 mixed and bit 4 searchable. The last is the reverse of its
    // accessor, so an abstract type that can be searched has 5.
    EXPECT_EQ(int(type["flags"]), (d.IsAbstract() ? 1 : 0) | (d.IsMixed() ? 2 : 0) | (d.IsNonSearchable() ? 0 : 4))
        << d.GetTypeName();
    ASSERT_EQ(int(type["attributes"].size()), d.GetAttributeCount()) << d.GetTypeName();
    for (int i = 0; i < d.GetAttributeCount(); ++i) {
      const auto& a = type["attributes"][size_t(i)];
      const int flags = a["flags"];
      EXPECT_EQ(a["name"], d.GetAttributeName(i));
      EXPECT_EQ(int(a["number"]), i);
      EXPECT_EQ(a["displayName"], d.GetAttributeDisplayName(i));
      EXPECT_EQ(bool(flags & 0x2), d.IsAttributeDisplayable(i)) << a;
      EXPECT_EQ(bool(flags & 0x4), d.IsAttributeSearchable(i)) << a;
      EXPECT_EQ(bool(flags & 0x10), d.IsAttributeBom(i)) << a;
      // Bit 0x20 announces the suffix field: it is set for AREA with its "mm2", and where it is
      // clear the field is absent.
      EXPECT_EQ(bool(flags & 0x20), a.contains("suffix")) << a;
      sawBom |= bool(flags & 0x10);
      sawSuffixless |= !(flags & 0x20);
    }
  }
  // Keeps the loop from passing without having met both cases: an attribute without a suffix and
  // one with the BOM bit.
  EXPECT_TRUE(sawSuffixless && sawBom);
  // Looked up by name, so the test does not depend on where the file's own type stands in the
  // stream.
  const auto zone = std::find_if(decoded.json.begin(), decoded.json.end(), [](const auto& t) { return t["type"] == "ZONE"; });
  ASSERT_NE(zone, decoded.json.end());
  EXPECT_EQ(int((*zone)["flags"]) & 1, 1) << "abstract";
  EXPECT_EQ((*zone)["attributes"][0]["suffix"], "mm2");
  EXPECT_EQ(NATIVE(fileGetEntityDefinitions)(env, nullptr, 0), nullptr);
  // Unlike the other natives tested here, this one puts no function name before its message.
  EXPECT_EQ(Caught(), "DolvContext is NULL");
}

TEST_F(DrawingInfoTest, ReleasingCachedDataDropsTheDesignRuleErrors) {
  std::ofstream("board.json") << kBoard;
  Open("board.json");
  // With true the repository is made if need be, with false it is only looked up. The pointer held
  // here keeps the object alive, so the null further down shows that the context let go of it.
  boost::shared_ptr<CDesignErrorRepository> held = Context()->GetDesignErrorRepository(true);
  ASSERT_TRUE(held);
  EXPECT_EQ(Context()->GetDesignErrorRepository(false), held);
  NATIVE(fileReleaseCachedData)(env, nullptr, handle, 7);
  EXPECT_EQ(Caught(), "");
  EXPECT_FALSE(Context()->GetDesignErrorRepository(false));
  NATIVE(fileReleaseCachedData)(env, nullptr, handle, 0);
  EXPECT_EQ(Caught(), "") << "nothing to release is no failure";
  NATIVE(fileReleaseCachedData)(env, nullptr, 0, 0);
  EXPECT_EQ(Caught(), "fileReleaseCachedData: DolvContext is NULL");
}

}  // namespace
