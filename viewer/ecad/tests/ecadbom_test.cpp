// Bill of materials over a schematic fixture: grouping, the CSV file read
// back by Python's csv module, the PDX package checked by unzip and xmllint,
// the design walk and the script export's columns.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include <ctlbase/ctltest.h>
#include <ctlbase/panobservers.h>

#include "DOLVControl.h"
#include "EcadBom.h"
#include "EcadLogic.h"
#include "viewcore/ecadkeys.h"

namespace fs = std::filesystem;

namespace {

// Returns what the command writes to standard output. Error output is not captured unless the
// command redirects it. The status is the raw value from pclose, where 0 means the command ran and
// exited with 0. It stays untouched if the pipe cannot be opened, so a caller should start it at a
// value that is not 0.
std::string Shell(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char block[512];
  size_t n;
  while ((n = fread(block, 1, sizeof block, pipe)) > 0) out.append(block, n);
  int rc = pclose(pipe);
  if (status) *status = rc;
  return out;
}

// Two designs' pages: AMP on pages 1 and 2, page 3 of another design.
const char* kSchematic = R"({"ecad": {"type": "schematic",
  "designs": [{"name": "AMP", "schematicPages": [1, 2]}, {"name": "OTHER", "schematicPages": [3]}],
  "pages": [
    {"title": "One", "width": 50, "height": 50, "components": [
      {"refdes": "R1", "at": [5, 5], "size": [2, 2], "attributes": {"VALUE": "0603, 1%", "PART": "RES"}},
      {"refdes": "R2", "at": [9, 5], "size": [2, 2], "attributes": {"VALUE": "0603, 1%", "PART": "RES"}},
      {"refdes": "U1", "gate": "A", "at": [15, 5], "size": [2, 2], "attributes": {"VALUE": "say \"hi\"", "PART": "IC"}},
      {"refdes": "U1", "gate": "B", "at": [20, 5], "size": [2, 2], "attributes": {"VALUE": "say \"hi\"", "PART": "IC"}},
      {"refdes": "C1", "at": [25, 5], "size": [2, 2], "attributes": {"VALUE": "two\nlines", "PART": "CAP"}},
      {"refdes": "X1", "at": [30, 5], "size": [2, 2], "attributes": {"VALUE": "AB", "PART": "C"}},
      {"refdes": "X2", "at": [35, 5], "size": [2, 2], "attributes": {"VALUE": "A", "PART": "BC"}},
      {"refdes": "J9", "at": [40, 5], "size": [2, 2]}]},
    {"title": "Two", "width": 50, "height": 50, "components": [
      {"refdes": "R3", "at": [5, 5], "size": [2, 2], "attributes": {"VALUE": "0603, 1%", "PART": "RES"}},
      {"refdes": "Q1", "at": [9, 5], "size": [2, 2], "attributes": {"VALUE": "it's <&>", "PART": "NPN"}}]},
    {"title": "Three", "width": 50, "height": 50, "components": [
      {"refdes": "R99", "at": [5, 5], "size": [2, 2], "attributes": {"VALUE": "1k", "PART": "RES"}}]}]}})";

// Each test gets its own loaded schematic, control and logic object. The directory name holds the
// process number, so test programs running side by side do not share files.
class BomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("nyxbom" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The stream is a temporary that is closed at the end of this statement, so the whole file is
    // on disk before the control opens it.
    std::ofstream(dir / "amp.json") << kSchematic;
    LoadDOLVControls("nyxtest.ini");
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    ASSERT_TRUE(c.Create(RECT{0, 0, 200, 200}, &parent, 1));
    c.SetFile((dir / "amp.json").c_str());
    // The logic object works through the control's window handle, so it can only be made once the
    // control exists.
    logic = std::make_unique<CEcadLogic>(c.GetHwnd());
  }
  void TearDown() override {
    // Goes backwards through the set-up: first the object that uses the control's handle, then the
    // control, its parent window, the library and finally the files.
    logic.reset();
    c.DestroyWindow();
    parent.DestroyWindow();
    FreeDOLVControls();
    fs::remove_all(dir);
  }
  // Python's csv reading of the file: cells separated by \x1f, rows by \x1e.
  std::vector<std::vector<std::string>> ReadCsv(const fs::path& path) {
    // The line break after the import is a real one, because Python does not accept a for
    // statement after a semicolon. Opening with an empty newline argument leaves line ends inside
    // quoted cells as they were written. The two control characters do not occur in the test data,
    // so cells with commas, quotes or line breaks come through whole.
    std::string out = Shell("/usr/bin/python3 -c 'import csv,sys\nfor r in csv.reader(open(sys.argv[1], newline=\"\")):"
                          " sys.stdout.write(\"\\x1f\".join(r) + \"\\x1e\")' " +
                          path.string());
    std::vector<std::vector<std::string>> rows;
    std::stringstream lines(out);
    std::string line;
    while (std::getline(lines, line, '\x1e')) {
      std::vector<std::string> cells;
      std::stringstream cs(line);
      std::string cell;
      while (std::getline(cs, cell, '\x1f')) cells.push_back(cell);
      // getline yields nothing after a final separator, so a row that ends in an empty cell would
      // come out one cell short. The empty cell is added back here.
      if (!line.empty() && line.back() == '\x1f') cells.push_back("");
      rows.push_back(cells);
    }
    return rows;
  }

  fs::path dir;
  CWnd parent;
  CDOLVControl c;
  std::unique_ptr<CEcadLogic> logic;
};

// X1 has the values AB and C, X2 has A and BC. Joined without a separator both would give ABC and
// fall into one row, so the two separate rows expected here show that the key keeps its columns
// apart.
TEST_F(BomTest, CsvCellsReadBackAndKeysStayApart) {
  CEcadBom bom;
  bom.AddColumn("VALUE");
  bom.AddColumn("PART");
  ASSERT_TRUE(bom.Build(logic.get(), false, nullptr));
  fs::path csv = dir / "bom.csv";
  ASSERT_TRUE(bom.WriteCsv(csv.string()));
  auto rows = ReadCsv(csv);
  using Row = std::vector<std::string>;
  // Rows in byte order of the joined keys; the two gates of U1 count once;
  // J9 has no value in any column and is left out.
  const std::vector<Row> expected = {{"Count", "VALUE", "PART", "RefDes"},
              {"2", "0603, 1%", "RES", "R1 R2 "},
              {"1", "A", "BC", "X2 "},
              {"1", "AB", "C", "X1 "},
              {"1", "say \"hi\"", "IC", "U1 "},
              {"1", "two\nlines", "CAP", "C1 "}};
  EXPECT_EQ(rows, expected);
  // The finished file must be the only result: no file with the partial suffix may stay behind
  // after a successful write.
  EXPECT_FALSE(fs::exists(dir / "bom.csv.partial"));

  // A file that cannot be written is a failure and leaves nothing behind.
  EXPECT_FALSE(bom.WriteCsv((dir / "no" / "such" / "bom.csv").string()));
}

TEST_F(BomTest, RowsGroupDesignatorsAndWholeDesignWalksItsPages) {
  CEcadBom page;
  page.AddColumn("PART");
  ASSERT_TRUE(page.Build(logic.get(), false, nullptr));
  // Page 1 has eight components, but R1 and R2 share a part, the two gates of U1 are one
  // designator and J9 has no PART, which leaves five rows.
  ASSERT_EQ(page.GetRows().size(), 5u);  // BC, C, CAP, IC, RES
  // The strings of a row separate the designators with a comma and a space, unlike the CSV file,
  // which puts a space after each one.
  EXPECT_EQ(page.GetRows()[4]->ToStrings(), (std::vector<std::string>{"2", "RES", "R1, R2"}));

  logic->SetPage(1, 1);
  // The walk switches the control from page to page, so the current page is noted here to check
  // that it is put back.
  int pageBefore = logic->GetPage();
  CEcadBom design;
  design.AddColumn("PART");
  ASSERT_TRUE(design.Build(logic.get(), true, nullptr));
  // Page 2 adds R3 and Q1; page 3 belongs to another design.
  std::vector<std::string> res;
  bool npn = false;
  for (const EcadBomRow* row : design.GetRows()) {
    if (row->values[0] == "RES") res = row->refdes;
    npn = npn || row->values[0] == "NPN";
  }
  // R99 on page 3 also has the part RES. If the walk strayed into the other design, it would
  // appear here as a fourth designator.
  EXPECT_EQ(res, (std::vector<std::string>{"R1", "R2", "R3"}));
  EXPECT_TRUE(npn);
  EXPECT_EQ(logic->GetPage(), pageBefore) << "the walk goes back to the page it found";

  // A stop from the observer ends the walk without rows.
  struct Stop : IProcessObserver {
    // Cancels at the very first question, so the build must return false and hold no rows, not
    // those of a page already read.
    bool IsCancelled() override { return true; }
  } stop;
  CEcadBom stopped;
  stopped.AddColumn("PART");
  EXPECT_FALSE(stopped.Build(logic.get(), true, &stop));
  EXPECT_TRUE(stopped.GetRows().empty());
  // A stop in the middle of the walk, started away from page 1, leaves the
  // control on the page it started from.
  struct StopLater : IProcessObserver {
    int asked = 0;
    // Answers no twice and yes the third time, so the walk is already under way when it is
    // cancelled.
    bool IsCancelled() override { return ++asked > 2; }
  } later;
  // Starting on page 2 makes the check below meaningful: a walk that merely went back to the first
  // page would end on page 1 and fail.
  logic->SetPage(2, 1);
  CEcadBom halfway;
  halfway.AddColumn("PART");
  EXPECT_FALSE(halfway.Build(logic.get(), true, &later));
  EXPECT_EQ(later.asked, 3) << "asked before each page";
  EXPECT_EQ(logic->GetPage(), 2);
  // No logic object means no build: the call returns false.
  EXPECT_FALSE(stopped.Build(nullptr, false, nullptr));
}

TEST_F(BomTest, CandidatesAndColumnsOfTheScriptExport) {
  std::vector<BomAttributeCandidate> candidates;
  // Without the whole-design flag only the current page is searched. The designator itself must
  // not be offered, since it already has a fixed column at the end of each row.
  ASSERT_TRUE(CollectEcadBomCandidates(logic.get(), candidates, false, nullptr));
  EXPECT_TRUE(HasBomAttributeCandidate(candidates, "VALUE"));
  EXPECT_TRUE(HasBomAttributeCandidate(candidates, "PART"));
  EXPECT_FALSE(HasBomAttributeCandidate(candidates, "REFDES"));
  for (const auto& k : candidates)
    if (k.name == "VALUE" || k.name == "PART") EXPECT_TRUE(k.bom) << k.name;

  std::vector<std::string> pieces;
  // Empty pieces are dropped, both between two commas and after the last one, so a carelessly
  // typed list does not produce columns without a name.
  SplitAtCommas("PART,,VALUE,", pieces);
  EXPECT_EQ(pieces, (std::vector<std::string>{"PART", "VALUE"}));

  // Without a list the marked attributes become the columns.
  fs::path csv = dir / "all.csv";
  ASSERT_TRUE(ExportEcadBomPdx(logic.get(), csv.string(), "CSV", false, ""));
  auto rows = ReadCsv(csv);
  ASSERT_FALSE(rows.empty());
  // The count and the designators frame whatever columns are chosen. Only the presence of VALUE
  // between them is checked, since the marked attributes may include others.
  EXPECT_EQ(rows[0].front(), "Count");
  EXPECT_EQ(rows[0].back(), "RefDes");
  EXPECT_NE(std::find(rows[0].begin(), rows[0].end(), "VALUE"), rows[0].end());
  // Writes over the file of the export before it. The columns follow the order of the given list,
  // with the empty entry left out.
  ASSERT_TRUE(ExportEcadBomPdx(logic.get(), csv.string(), "CSV", false, "PART,,VALUE"));
  EXPECT_EQ(ReadCsv(csv)[0], (std::vector<std::string>{"Count", "PART", "VALUE", "RefDes"}));
  EXPECT_FALSE(ExportEcadBomPdx(nullptr, csv.string(), "CSV", false, ""));
}

TEST_F(BomTest, PackageIsOneDeflatedValidEntry) {
  logic->SetPage(2, 1);
  // The logic object is made anew after the page change, so the bill is built from page 2 with R3
  // and Q1.
  logic = std::make_unique<CEcadLogic>(c.GetHwnd());
  CEcadBom bom;
  // No component has an attribute of this name, so its value comes out empty. The name itself
  // holds an apostrophe, an ampersand and angle brackets, which tests escaping in attribute names
  // as the value of Q1 does in values.
  bom.AddColumn("it's & <name>");
  bom.AddColumn("VALUE");
  ASSERT_TRUE(bom.Build(logic.get(), false, nullptr));
  fs::path pdx = dir / "bom.pdx";
  ASSERT_TRUE(bom.WritePdx(pdx.string()));
  // Starts at a value other than 0, so a command that could not be started is not taken for a
  // success.
  int status = -1;
  Shell("unzip -t " + pdx.string(), &status);
  EXPECT_EQ(status, 0);
  std::string listing = Shell("unzip -v " + pdx.string());
  // This is unzip's label for an entry deflated at the maximum compression level, so an entry that
  // is merely stored fails here.
  EXPECT_NE(listing.find("Defl:X"), std::string::npos) << listing;
  // The blank before the name and the line end after it make sure the entry is stored without a
  // directory in its path.
  EXPECT_NE(listing.find(" pdx.xml\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("1 file"), std::string::npos) << listing;
  Shell("unzip -p " + pdx.string() + " pdx.xml > " + (dir / "pdx.xml").string());
  // Checks the document against its definition and not only for being well formed. Error output is
  // joined to the normal output so that a failure message shows the reason.
  std::string lint = Shell("xmllint --valid --noout " + (dir / "pdx.xml").string() + " 2>&1", &status);
  EXPECT_EQ(status, 0) << lint;
  // The parser turns the escapes back into characters, so the comparison is with the original text
  // and does not depend on which form of escape was written.
  std::string values = Shell("/usr/bin/python3 -c 'import sys,xml.etree.ElementTree as E\n"
                           "for a in E.parse(sys.argv[1]).iter(\"AdditionalAttribute\"):"
                           " print(a.get(\"name\") + \"=\" + a.get(\"value\"))' " +
                           (dir / "pdx.xml").string());
  EXPECT_NE(values.find("it's & <name>=\n"), std::string::npos) << values;
  EXPECT_NE(values.find("VALUE=it's <&>\n"), std::string::npos) << values;

  // Two exports in one go get different identifiers.
  fs::path second = dir / "second.pdx";
  // The same bill is written again unchanged, so a difference in the identifier can only come from
  // the writing itself.
  ASSERT_TRUE(bom.WritePdx(second.string()));
  std::string a = Shell("unzip -p " + pdx.string() + " | grep thisDocumentIdentifier");
  std::string b = Shell("unzip -p " + second.string() + " | grep thisDocumentIdentifier");
  EXPECT_NE(a, b);
}

TEST_F(BomTest, APackedFileIsReadWithReadSharing) {
  const fs::path file = dir / "parts.xml", archive = dir / "parts.zip";
  std::ofstream(file) << "<parts/>";
  std::tm when{};  // the entry keeps the file's local time
  // The year counts from 1900 and the month from 0, so month 2 is March and the listing has to
  // show 2006-03-07. The daylight saving field is set to -1 below so that mktime works out for
  // itself whether it applies.
  when.tm_year = 2006 - 1900, when.tm_mon = 2, when.tm_mday = 7, when.tm_hour = 14, when.tm_min = 5;
  when.tm_isdst = -1;
  // The first entry is the access time and the second the modification time. Both get the same
  // value.
  const struct timespec times[2] = {{std::mktime(&when), 0}, {std::mktime(&when), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  // While another open may write the file it is not packed.
  HANDLE writer = CreateFileA(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(ZipFileToArchive(file.string(), archive.string()));
  // The refused call must not leave an empty or half-written archive either.
  EXPECT_FALSE(fs::exists(archive));
  // This handle has to be closed before the reader opens the file: the reader shares reading only,
  // and an open handle with write access would make that open fail.
  CloseHandle(writer);
  // Readers that share reading do not stop it.
  HANDLE reader = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(ZipFileToArchive(file.string(), archive.string()));
  CloseHandle(reader);
  EXPECT_EQ(Shell("unzip -p " + archive.string() + " parts.xml"), "<parts/>");
  const std::string listing = Shell("unzip -l " + archive.string());
  EXPECT_NE(listing.find("2006-03-07 14:05"), std::string::npos) << listing;
}

// A bill that was never built is still written as a package, with an empty parts list and no entry
// for a lower-level item.
TEST_F(BomTest, EmptyPackageAndMissingDefinition) {
  CEcadBom empty;
  fs::path pdx = dir / "empty.pdx";
  ASSERT_TRUE(empty.WritePdx(pdx.string()));
  std::string xml = Shell("unzip -p " + pdx.string() + " pdx.xml");
  EXPECT_NE(xml.find("<BillOfMaterial>\n      </BillOfMaterial>"), std::string::npos) << xml;
  EXPECT_EQ(xml.find("isTopLevel='No'"), std::string::npos);

  // Without the definition: a failure, no archive and no temporary file.
  fs::path tmp = dir / "tmp";
  // Temporary files are sent to a new, empty directory, so anything the failed export leaves
  // behind can be seen by checking that it is still empty.
  fs::create_directories(tmp);
  const char* old = getenv("TMPDIR");
  // The text is copied because the pointer from getenv may become invalid once setenv changes the
  // variable.
  std::string saved = old ? old : "";
  setenv("TMPDIR", tmp.c_str(), 1);
  EXPECT_FALSE(empty.WritePdx((dir / "none.pdx").string(), (dir / "missing.dtd").string()));
  // If the variable did not exist before, it is removed again. Setting it to an empty text would
  // not be the same state.
  if (old) setenv("TMPDIR", saved.c_str(), 1); else unsetenv("TMPDIR");
  EXPECT_TRUE(fs::is_empty(tmp));
  EXPECT_FALSE(fs::exists(dir / "none.pdx"));
  // An archive that cannot be written is reported.
  EXPECT_FALSE(empty.WritePdx((dir / "no" / "such.pdx").string()));
}

}  // namespace

// The whole-design bill of materials of a hierarchical KiCad schematic (a
// demo of kicad-demos, read in place) walks every sheet and lists each
// component its board places exactly once.
TEST(BomOfKicadDesign, TheSchematicsBillListsTheBoardsComponents) {
  const std::string base = "/usr/share/kicad/demos/complex_hierarchy/complex_hierarchy";
  if (!fs::exists(base + ".kicad_sch")) GTEST_SKIP() << "kicad-demos is not installed";
  LoadDOLVControls("nyxtest.ini");
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr));
  // Multisets keep duplicates, so the comparison at the end fails if a component is listed twice
  // as well as when one is left out.
  std::multiset<std::string> listed, placed;
  {
    CDOLVControl c;
    ASSERT_TRUE(c.Create(RECT{0, 0, 200, 200}, &parent, 1));
    c.SetFile((base + ".kicad_sch").c_str());
    CEcadLogic logic(c.GetHwnd());
    CEcadBom bom;
    bom.AddColumn("Value");
    ASSERT_TRUE(bom.Build(&logic, true, nullptr));
    for (const EcadBomRow* row : bom.GetRows()) {
      // The count of a row must agree with its own list of designators, so each unit counted can
      // be traced to a reference.
      EXPECT_EQ(size_t(row->count), row->refdes.size());
      listed.insert(row->refdes.begin(), row->refdes.end());
    }
    c.DestroyWindow();
  }
  {
    CDOLVControl c;
    ASSERT_TRUE(c.Create(RECT{0, 0, 200, 200}, &parent, 2));
    c.SetFile((base + ".kicad_pcb").c_str());
    CEcadLogic logic(c.GetHwnd());
    CVecEntityList comps;
    logic.ListEntitiesByType(comps, ECAD_ENTITY_TYPE_COMPINST);
    for (const auto& e : comps) placed.insert(e->GetName());
    c.DestroyWindow();
  }
  // Two empty lists would compare as equal, so this makes sure the board really supplied
  // components.
  EXPECT_FALSE(placed.empty());
  EXPECT_EQ(listed, placed);
  parent.DestroyWindow();
  FreeDOLVControls();
}

// A KiCad board's bill of materials groups its parts by value and
// footprint, whatever their turn or side, with their references in one row,
// and leaves out what the design keeps out of it: parts marked so, and
// those without a reference (a logo, a mounting hole).
TEST_F(BomTest, AKicadBoardsBillGroupsByValueAndFootprintAndLeavesOutWhatItKeepsOut) {
  // The three resistors differ in angle (0, 90 and 180 degrees), and R3 lies on the bottom side,
  // yet they must share one row. H1 is marked as excluded from the bill, and the logo has an empty
  // reference.
  std::ofstream(dir / "bom.kicad_pcb") << R"((kicad_pcb (version 20211014) (generator pcbnew)
  (layers (0 "F.Cu" signal) (31 "B.Cu" signal) (37 "F.SilkS" user))
  (net 0 "")
  (footprint "R_0603" (layer "F.Cu") (at 10 10) (attr smd)
    (fp_text reference "R1" (at 0 0) (layer "F.SilkS")) (fp_text value "10k" (at 0 0) (layer "F.SilkS"))
    (pad "1" smd rect (at 0 0) (size 1 1) (layers "F.Cu")))
  (footprint "R_0603" (layer "F.Cu") (at 20 10 90) (attr smd)
    (fp_text reference "R2" (at 0 0 90) (layer "F.SilkS")) (fp_text value "10k" (at 0 0 90) (layer "F.SilkS"))
    (pad "1" smd rect (at 0 0 90) (size 1 1) (layers "F.Cu")))
  (footprint "R_0603" (layer "B.Cu") (at 30 10 180) (attr smd)
    (fp_text reference "R3" (at 0 0 180) (layer "B.SilkS")) (fp_text value "10k" (at 0 0 180) (layer "B.SilkS"))
    (pad "1" smd rect (at 0 0 180) (size 1 1) (layers "B.Cu")))
  (footprint "C_0603" (layer "F.Cu") (at 40 10) (attr smd)
    (fp_text reference "C1" (at 0 0) (layer "F.SilkS")) (fp_text value "100n" (at 0 0) (layer "F.SilkS"))
    (pad "1" smd rect (at 0 0) (size 1 1) (layers "F.Cu")))
  (footprint "MountingHole_3.2mm" (layer "F.Cu") (at 50 10) (attr exclude_from_pos_files exclude_from_bom)
    (fp_text reference "H1" (at 0 0) (layer "F.SilkS")) (fp_text value "MountingHole" (at 0 0) (layer "F.Fab"))
    (pad "" np_thru_hole circle (at 0 0) (size 3.2 3.2) (drill 3.2) (layers *.Cu *.Mask)))
  (footprint "Logo" (layer "F.Cu") (at 60 10) (attr board_only)
    (fp_text reference "" (at 0 0) (layer "F.SilkS")) (fp_text value "Logo" (at 0 0) (layer "F.SilkS")))
)
)";
  // Loads the board into the control that already holds the schematic from the set-up, and a new
  // logic object is made for it.
  c.SetFile((dir / "bom.kicad_pcb").c_str());
  CEcadLogic board(c.GetHwnd());
  fs::path csv = dir / "board.csv";
  ASSERT_TRUE(ExportEcadBomPdx(&board, csv.string(), "CSV", false, ""));
  // The empty column list selects the marked attributes, here the footprint and the value. The
  // rows are ordered by their keys, so C_0603 comes before R_0603.
  EXPECT_EQ(ReadCsv(csv), (std::vector<std::vector<std::string>>{{"Count", "Footprint", "Value", "RefDes"},
                                                                  {"1", "C_0603", "100n", "C1 "},
                                                                  {"3", "R_0603", "10k", "R1 R2 R3 "}}));
}

// The whole-design bill of the kicad-demos coldfire design, whose sheets are
// named in French: 160 parts, as with English names.
TEST(BomOfKicadDesign, ASchematicWithTranslatedSheetNamesListsAllItsParts) {
  const std::string root = "/usr/share/kicad/demos/kit-dev-coldfire-xilinx_5213/kit-dev-coldfire-xilinx_5213.kicad_sch";
  if (!fs::exists(root)) GTEST_SKIP() << "kicad-demos is not installed";
  LoadDOLVControls("nyxtest.ini");
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr));
  // A set drops repeated references, while the total below adds up the counts of the rows. The two
  // agree only if no reference is listed twice.
  std::set<std::string> listed;
  {
    CDOLVControl c;
    ASSERT_TRUE(c.Create(RECT{0, 0, 200, 200}, &parent, 1));
    c.SetFile(root.c_str());
    CEcadLogic logic(c.GetHwnd());
    CEcadBom bom;
    bom.AddColumn("Value");
    bom.AddColumn("Footprint");
    ASSERT_TRUE(bom.Build(&logic, true, nullptr));
    size_t total = 0;
    for (const EcadBomRow* row : bom.GetRows()) {
      listed.insert(row->refdes.begin(), row->refdes.end());
      total += size_t(row->count);
    }
    EXPECT_EQ(total, listed.size()) << "each part once";
    c.DestroyWindow();
  }
  EXPECT_EQ(listed.size(), 160u);
  parent.DestroyWindow();
  FreeDOLVControls();
}
