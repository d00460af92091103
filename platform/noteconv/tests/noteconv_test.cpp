// Conversions into and out of markup files.
#include <gtest/gtest.h>

#include <dwgacc.h>
#include <noteconv.h>
#include <notelib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs conversions end to end through XXXToMarkup and MarkupToXXX, with files in a scratch
// directory that is removed after each test. The fixture keeps a markup control of its own, which
// serves both to build source markups and to load results back. Results are mostly compared as
// lists of entity kinds, so a change in what a reader or writer emits, or in its order, shows up
// here. Loading a file through KindsOf changes what the shared control holds, so tests that draw
// their own entities save them first.
class NoteconvTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs going on at the same time out of each other's directory.
    dir = fs::temp_directory_path() / ("noteconv_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    ASSERT_TRUE(LoadMarkupControl());
    ctl = CreateMarkupCtl(nullptr, 0, 0, 100, 100);
    ASSERT_TRUE(ctl);
    Send(MRK_CTLM_NEWMARKUP);
  }
  void TearDown() override {
    Send(MRK_CTLM_CLOSE);
    ::DestroyWindow(ctl);
    fs::remove_all(dir);
  }
  LRESULT Send(UINT m, WPARAM w = 0, const void* l = nullptr) {
    return ::SendMessageA(ctl, m, w, reinterpret_cast<LPARAM>(l));
  }
  fs::path Put(const std::string& name, const std::string& text) {
    fs::path p = dir / name;
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the path is returned.
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  // Kinds of the entities of a markup file, loaded into the test's control.
  std::vector<int> KindsOf(const fs::path& file) {
    EXPECT_TRUE(Send(MRK_CTLM_LOADMARKUP, 0, file.c_str())) << MrkGetLastFileError();
    MRK_CtlQuery q{0, 0, 0, nullptr};
    // The first query has no room for ids and only counts; the second fills the vector.
    int n = int(Send(MRK_CTLM_QUERYENTITIES, 0, &q));
    std::vector<int32_t> ids(static_cast<size_t>(n));
    q.nCapacity = n;
    q.pIds = ids.data();
    Send(MRK_CTLM_QUERYENTITIES, 0, &q);
    std::vector<int> kinds;
    for (int32_t id : ids) {
      MRK_CtlEntity e{};
      e.nId = id;
      Send(MRK_CTLM_GETENTITY, 0, &e);
      kinds.push_back(e.nKind);
      // Pairs with the GETENTITY above: with 0 the record is handed back, so the kind is taken
      // before.
      Send(MRK_CTLM_SETENTITY, 0, &e);
    }
    return kinds;
  }
  fs::path dir;
  HWND ctl = nullptr;
};

// One entity of each sort the tests rely on, plus a SOLID that the reader is expected to leave
// out. The MTEXT holds two lines, split by \P, which matters when it is exported again.
const char* kDxf =
    "0\nSECTION\n2\nENTITIES\n"
    "0\nLINE\n8\nWalls\n62\n1\n10\n0\n20\n0\n11\n10\n21\n5\n"
    "0\nCIRCLE\n8\n0\n10\n5\n20\n5\n40\n2\n"
    "0\nARC\n8\n0\n10\n0\n20\n0\n40\n1\n50\n0\n51\n90\n"
    "0\nLWPOLYLINE\n8\nWalls\n90\n3\n70\n1\n10\n0\n20\n0\n10\n4\n20\n0\n10\n4\n20\n3\n"
    "0\nTEXT\n8\nNotes\n10\n1\n20\n2\n40\n0.5\n1\nHello\n"
    "0\nMTEXT\n8\nNotes\n10\n1\n20\n1\n1\nTwo\\Plines\n"
    "0\nSOLID\n8\n0\n10\n0\n20\n0\n"
    "0\nENDSEC\n0\nEOF\n";

TEST_F(NoteconvTest, AFileNoCodeReadsIsRefusedByEveryCodeAndLeavesNoOutput) {
  fs::path foreign = Put("foreign.mrk", "this is not a drawing\n");
  fs::path out = dir / "converted.mrk";
  // In these tests 7 reads DXF and 5 reads JSON; the same plain text must fail for all four codes.
  for (int code : {7, 5, 9, 6}) {
    EXPECT_EQ(XXXToMarkup(code, "doc.dwg", foreign.c_str(), out.c_str()), 0) << code;
    EXPECT_NE(std::string(NoteconvLastError()), "") << code;
    EXPECT_FALSE(fs::exists(out)) << code;
  }
  // A source that does not exist is a failure too, not an empty markup.
  EXPECT_EQ(XXXToMarkup(7, "doc.dwg", (dir / "missing.dxf").c_str(), out.c_str()), 0);
  // A DXF is not JSON, and a JSON list is not DXF.
  fs::path dxf = Put("plan.dxf", kDxf);
  EXPECT_EQ(XXXToMarkup(5, "doc.dwg", dxf.c_str(), out.c_str()), 0);
  fs::path json = Put("list.json", R"({"markups":[{"kind":"line","points":[[0,0],[1,1]]}]})");
  EXPECT_EQ(XXXToMarkup(7, "doc.dwg", json.c_str(), out.c_str()), 0);
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(NoteconvTest, DxfEntitiesBecomeMarkupEntitiesOnTheirLayers) {
  fs::path dxf = Put("plan.dxf", kDxf);
  fs::path out = dir / "plan.mrk";
  ASSERT_EQ(XXXToMarkup(7, "plan.dwg", dxf.c_str(), out.c_str()), 1) << NoteconvLastError();
  // The first bytes are read straight from the file, so this check does not depend on the control
  // being able to load it.
  std::ifstream in(out, std::ios::binary);
  unsigned char head[4] = {};
  in.read(reinterpret_cast<char*>(head), 4);
  EXPECT_EQ(std::vector<unsigned char>(head, head + 4), (std::vector<unsigned char>{0xAD, 0x13, 0x04, 0x94}));
  // Six kinds from seven entities: LWPOLYLINE becomes a polyline, MTEXT a text, and SOLID is
  // dropped.
  EXPECT_EQ(KindsOf(out), (std::vector<int>{MRK_KIND_LINE, MRK_KIND_CIRCLE, MRK_KIND_ARC, MRK_KIND_POLYLINE,
                                            MRK_KIND_TEXT, MRK_KIND_TEXT}));
  // The markup's first layer, then Walls and Notes, numbered in the order the drawing first uses
  // them.
  ASSERT_EQ(Send(MRK_CTLM_GETLAYER), 3);
  MRK_CtlLayer layers[3];
  Send(MRK_CTLM_GETLAYER, 3, layers);
  EXPECT_STREQ(layers[1].szName, "Walls");
  EXPECT_STREQ(layers[2].szName, "Notes");
  tagPAN_Rect box{};
  ASSERT_TRUE(Send(MRK_CTLM_GETEXTENTS, 0, &box));
  // The line ends at x 10, beyond the circle's right edge at 5 + 2 = 7. In y the line reaches only
  // 5, so the circle decides.
  EXPECT_DOUBLE_EQ(box.max.x, 10);
  EXPECT_DOUBLE_EQ(box.max.y, 7);  // the circle's top
}

TEST_F(NoteconvTest, AJsonListBecomesAMarkup) {
  fs::path json = Put("list.json", R"({"markups":[
    {"kind":"rectangle","points":[[0,0],[4,3]],"color":"#00ff00","layer":"Review"},
    {"kind":"text","points":[[1,1]],"text":"OK"}]})");
  fs::path out = dir / "list.mrk";
  ASSERT_EQ(XXXToMarkup(5, "doc.pdf", json.c_str(), out.c_str()), 1) << NoteconvLastError();
  EXPECT_EQ(KindsOf(out), (std::vector<int>{MRK_KIND_BOX, MRK_KIND_TEXT}));
  // A line with one point is short of the two it needs, and that refuses the list.
  fs::path bad = Put("bad.json", R"({"markups":[{"kind":"line","points":[[0,0]]}]})");
  EXPECT_EQ(XXXToMarkup(5, "doc.pdf", bad.c_str(), (dir / "bad.mrk").c_str()), 0);
}

TEST_F(NoteconvTest, AMarkupIsExportedToADxfThatAnotherReaderOpens) {
  fs::path dxf = Put("plan.dxf", kDxf);
  fs::path markup = dir / "plan.mrk";
  ASSERT_EQ(XXXToMarkup(7, "plan.dwg", dxf.c_str(), markup.c_str()), 1) << NoteconvLastError();
  fs::path out = dir / "export.dxf";
  ASSERT_EQ(MarkupToXXX(1, "plan.dwg", markup.c_str(), out.c_str(), 0, 0), 1) << NoteconvLastError();

  // Read back by our own reader: the same kinds again.
  fs::path again = dir / "again.mrk";
  ASSERT_EQ(XXXToMarkup(7, "plan.dwg", out.c_str(), again.c_str()), 1) << NoteconvLastError();
  // One text more than in the first markup: the two-line MTEXT is exported as one TEXT a line, so
  // 1 + 2 = 3.
  EXPECT_EQ(KindsOf(again), (std::vector<int>{MRK_KIND_LINE, MRK_KIND_CIRCLE, MRK_KIND_ARC, MRK_KIND_POLYLINE,
                                              MRK_KIND_TEXT, MRK_KIND_TEXT, MRK_KIND_TEXT}));

  // And by an independent reader, when it is installed (it adds a layer of its own, "Defpoints").
  if (std::system("/usr/bin/python3 -c 'import ezdxf' 2>/dev/null") != 0) GTEST_SKIP() << "python3-ezdxf missing";
  fs::path report = dir / "report.txt";
  // Prints the entity counts and the layer names on one line, both sorted, so that the result can
  // be compared as a fixed string.
  std::string command = "/usr/bin/python3 -c \"import ezdxf,collections,sys; d=ezdxf.readfile(sys.argv[1]); "
                        "c=collections.Counter(e.dxftype() for e in d.modelspace()); "
                        "print(' '.join(f'{k}={c[k]}' for k in sorted(c)), sorted(l.dxf.name for l in d.layers if l.dxf.name != 'Defpoints'))\" " +
                        out.string() + " > " + report.string();
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(report);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "ARC=1 CIRCLE=1 LINE=1 POLYLINE=1 TEXT=3 ['0', 'Notes', 'Walls']");
}

TEST_F(NoteconvTest, GroupsExportTheirMembersAndStampsTheirFrameAndText) {
  // The group and stamp plug-ins lie beside the markup library.
  int stampKind = 0;
  // Asked with 0 the message gives the number of plug-in kinds; their codes run on from
  // MRK_KIND_PLUGIN_FIRST. The stamp is found by its name because its code is not fixed here.
  for (int k = 0, n = int(Send(MRK_CTLM_GETENTITYKIND)); k < n; ++k) {
    MRK_CtlEntityKind info{};
    if (Send(MRK_CTLM_GETENTITYKIND, WPARAM(MRK_KIND_PLUGIN_FIRST + k), &info) &&
        std::string(info.szName) == "Sealmark")
      stampKind = MRK_KIND_PLUGIN_FIRST + k;
  }
  ASSERT_NE(stampKind, 0);
  int32_t lines[2];
  for (int i = 0; i < 2; ++i) {
    MRK_CtlEntity e{};
    e.nKind = MRK_KIND_LINE;
    e.nPoints = 2;
    e.points[0] = {0, 10.0 * i, 0};
    e.points[1] = {40, 10.0 * i, 0};
    // The ids returned here are what the GROUP message takes below.
    lines[i] = int32_t(Send(MRK_CTLM_ADDENTITY, 0, &e));
  }
  int32_t group = int32_t(Send(MRK_CTLM_GROUP, 2, lines));
  ASSERT_NE(group, 0);
  MRK_CtlEntity g{};
  g.nId = group;
  ASSERT_TRUE(Send(MRK_CTLM_GETENTITY, 0, &g));
  EXPECT_EQ(g.nKind >= MRK_KIND_PLUGIN_FIRST && g.plugin.pszFile, true);
  Send(MRK_CTLM_SETENTITY, 0, &g);

  // The stamp is made the way a user draws it: create mode, the tool, then two opposite corners,
  // the second of which completes it.
  Send(MRK_CTLM_SETMODE, MRK_MODE_CREATE);
  Send(MRK_CTLM_SETTOOLKIND, WPARAM(stampKind));
  for (tagPAN_Point corner : {tagPAN_Point{50, 0, 0}, tagPAN_Point{90, 20, 0}}) Send(MRK_CTLM_ADDPOINT, 0, &corner);
  // The query is limited to the stamp's kind and has room for one id, which goes straight into
  // stamp.
  MRK_CtlQuery q{0, stampKind, 0, nullptr};
  int32_t stamp = 0;
  q.nCapacity = 1;
  q.pIds = &stamp;
  ASSERT_EQ(Send(MRK_CTLM_QUERYENTITIES, 0, &q), 1);
  MRK_CtlEntity e{};
  e.nId = stamp;
  ASSERT_TRUE(Send(MRK_CTLM_GETENTITY, 0, &e));
  // Text inside a record has to come from the library's allocator, hence MrkStrDup and not a
  // literal.
  e.pszText = MrkStrDup("APPROVED");
  // With 1 the changed record is stored; with 0, as for the group above, it is only handed back.
  ASSERT_TRUE(Send(MRK_CTLM_SETENTITY, 1, &e));
  fs::path markup = dir / "grouped.mrk";
  ASSERT_TRUE(Send(MRK_CTLM_SAVEMARKUP, 0, markup.c_str())) << MrkGetLastFileError();

  fs::path out = dir / "grouped.dxf";
  ASSERT_EQ(MarkupToXXX(1, "plan.dwg", markup.c_str(), out.c_str(), 0, 0), 1) << NoteconvLastError();
  // The group adds no outline of its own; the stamp is its frame and its text.
  fs::path again = dir / "again.mrk";
  ASSERT_EQ(XXXToMarkup(7, "plan.dwg", out.c_str(), again.c_str()), 1) << NoteconvLastError();
  // Two lines from the group's members, then the stamp's frame as a closed polyline and its text.
  EXPECT_EQ(KindsOf(again), (std::vector<int>{MRK_KIND_LINE, MRK_KIND_LINE, MRK_KIND_POLYLINE, MRK_KIND_TEXT}));
  std::ifstream in(out);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A DXF value stands on a line of its own, so the line breaks make sure the text is the whole
  // value.
  EXPECT_NE(all.find("\nAPPROVED\n"), std::string::npos);
}

TEST_F(NoteconvTest, ExportsItCannotWriteFailAndLeaveNoFile) {
  MRK_CtlEntity line{};
  line.nKind = MRK_KIND_LINE;
  line.nPoints = 2;
  // The first point stays at the origin from the zeroed record, so the line runs from (0,0) to
  // (1,1).
  line.points[1] = {1, 1, 0};
  Send(MRK_CTLM_ADDENTITY, 0, &line);
  fs::path markup = dir / "one.mrk";
  ASSERT_TRUE(Send(MRK_CTLM_SAVEMARKUP, 0, markup.c_str()));
  // A null markup stands for the one just saved, so those cases fail for their format, version or
  // document; the last one fails for its missing source.
  struct Case {
    int format, version;
    const char* markup;
  } cases[] = {{2, 1, nullptr}, {2, 3, nullptr}, {3, 0, nullptr}, {9, 0, nullptr}, {1, 2, nullptr},
               {1, 0, "missing.mrk"}};
  for (const Case& c : cases) {
    fs::path out = dir / "out.x";
    std::string source = c.markup ? (dir / c.markup).string() : markup.string();
    EXPECT_EQ(MarkupToXXX(c.format, "doc.dwg", source.c_str(), out.c_str(), c.version, 0), 0) << c.format;
    EXPECT_NE(std::string(NoteconvLastError()), "") << c.format;
    EXPECT_FALSE(fs::exists(out)) << c.format;
  }
}

// Lines of a drawing's model space, read with the drawing library.
int ModelLines(const std::string& path) {
  int d = CE_Open(path.c_str(), CE_OPEN_READ);
  // With -1 for a drawing that does not open, an unreadable export cannot pass the comparison
  // below: -1 never equals a count plus 5.
  if (d <= 0) return -1;
  int lines = 0;
  CE_Entity e;
  int32_t position = 0;
  CE_GetFirstEntityPosition(d, &position);
  // Reading starts from the position set here, and the loop ends at the first result other than 1.
  CE_SetEntityPosition(d, position);
  while (CE_GetNextEntity(d, &e) == 1)
    if (e.type == CE_ENT_LINE && !e.paper_space) ++lines;
  CE_Close(d);
  return lines;
}

TEST_F(NoteconvTest, DwgExportAddsTheMarkupsToACopyOfTheDocumentsDrawing) {
  const fs::path document = fs::path(NYX_CORPUS_DIR) / "dwg" / "r14" / "v.dwg";
  if (!fs::exists(document)) GTEST_SKIP() << "corpus drawing " << document << " missing";
  ASSERT_TRUE(CE_LoadLibrary("", "", 0));
  MRK_CtlEntity line{};
  line.nKind = MRK_KIND_LINE;
  line.nPoints = 2;
  line.points[1] = {10, 10, 0};
  Send(MRK_CTLM_ADDENTITY, 0, &line);
  // A copy of the line record, so the count of two points carries over; kind and points are
  // replaced.
  MRK_CtlEntity box = line;
  box.nKind = MRK_KIND_BOX;
  box.points[0] = {20, 20, 0};
  box.points[1] = {30, 25, 0};
  Send(MRK_CTLM_ADDENTITY, 0, &box);
  fs::path markup = dir / "v.mrk";
  ASSERT_TRUE(Send(MRK_CTLM_SAVEMARKUP, 0, markup.c_str()));

  const auto before = fs::file_size(document);
  fs::path out = dir / "v_marked.dwg";
  ASSERT_EQ(MarkupToXXX(2, document.c_str(), markup.c_str(), out.c_str(), 3, 0), 1) << NoteconvLastError();
  EXPECT_EQ(fs::file_size(document), before);  // the document itself is not touched
  // One for the line and four for the sides of the box, which the drawing gets as separate lines.
  EXPECT_EQ(ModelLines(out.string()), ModelLines(document.string()) + 5);
  // The document's release decides: an R12 export of an R14 drawing fails.
  fs::path r12 = dir / "v_r12.dwg";
  EXPECT_EQ(MarkupToXXX(2, document.c_str(), markup.c_str(), r12.c_str(), 1, 0), 0);
  EXPECT_NE(std::string(NoteconvLastError()).find("release"), std::string::npos) << NoteconvLastError();
  EXPECT_FALSE(fs::exists(r12));
  // Neither the export that worked nor the refused one may leave a file with ".~" in its name
  // behind.
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_EQ(entry.path().string().find(".~"), std::string::npos) << entry.path();
}

}  // namespace
