// The DXF section writer: handles, the patched handle seed and extents, the
// colour numbers, and the same bytes for the same section.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

#include <ctlbase/panmodel.h>
#include <dwgacc.h>

#include "SecConvert.h"

namespace fs = std::filesystem;

namespace {

// Drives the section writers by hand: a test opens a writer on a path, feeds it curves, ends the
// entities and lets it close, then reads the finished file back as text or through the drawing
// library. The DXF writer wants BeginEntities between Open and the first curve, while the DWG
// writer takes curves straight after Open. The tests share one folder name, made in SetUp and
// removed in TearDown, so a test may also check that nothing is left in it.
class SecDxfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side apart. Tests within one process
    // reuse the same folder, so they depend on TearDown emptying it.
    dir = fs::temp_directory_path() / ("secdxf_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The value line after the first code line `code` that follows `after`.
  static std::string ValueAfter(const std::string& text, const std::string& after, const std::string& code) {
    size_t at = text.find(after);
    if (at == std::string::npos) return "?";
    // The search starts at the beginning of `after`, not past it, because the newline that ends
    // "\nLINE\n" is also the one in front of the code line. Starting behind it would skip a code
    // that follows directly.
    at = text.find("\n" + code + "\n", at);
    if (at == std::string::npos) return "?";
    // The 2 stands for the newlines on both sides of the code: for "  5" the value starts 5
    // characters on.
    at += code.size() + 2;
    return text.substr(at, text.find('\n', at) - at);
  }
  fs::path dir;
};

// Writes a section of one line, a polyline of three points and a circle.
std::string WriteSection(const fs::path& path) {
  // Engine and view may be null here because the curves are passed in directly instead of being
  // fetched by Convert.
  CSecConvert_DXF dxf(path.c_str(), nullptr, nullptr);
  EXPECT_EQ(dxf.Open(), 1);
  EXPECT_EQ(dxf.BeginEntities(), 1);
  EXPECT_EQ(dxf.WriteLine(RGB(255, 0, 0), {0, 0, 0}, {10, 0, 0}), 1);
  const double pts[] = {0, 0, 0, 5, 5, 0, 10, 0, 0};
  EXPECT_EQ(dxf.WritePolyline(RGB(0, 0, 255), 3, pts), 1);
  // The refused call must also leave the handle counter alone. The circle after it still gets 156,
  // which the handle test relies on.
  EXPECT_EQ(dxf.WritePolyline(RGB(0, 0, 255), 1, pts), 0) << "one point is no polyline";
  EXPECT_EQ(dxf.WriteCircle(RGB(250, 250, 250), {1, 2, 3}, 4), 1);
  EXPECT_EQ(dxf.EndEntities(), 1);
  dxf.Close();
  return path.string();
}

}  // namespace

TEST_F(SecDxfTest, HandlesSeedAndColoursOfASmallSection) {
  std::string text = Read(WriteSection(dir / "a.dxf"));
  // Byte 119 is where the seed's value starts, and the four bytes before it are its code line. Any
  // change in length to the header text ahead of it moves this position and fails here first.
  ASSERT_EQ(text.substr(0, 119).substr(115), "  5\n");
  EXPECT_NE(text.substr(0, 119).find("\nAC1014\n"), std::string::npos);
  // Line 150, polyline 151, vertices 152-154, sequence end 155, circle 156:
  // the seed names the next free handle.
  EXPECT_EQ(text.substr(119, 9), "     157\n");
  // A fixed width of eight characters, padded on the left, lets the seed be filled in later
  // without moving the text behind it.
  EXPECT_EQ(ValueAfter(text, "\nLINE\n", "  5"), "     150");
  EXPECT_EQ(ValueAfter(text, "\nSEQEND\n", "  5"), "     155");
  EXPECT_EQ(ValueAfter(text, "\nCIRCLE\n", "  5"), "     156");
  EXPECT_EQ(ValueAfter(text, "\nLINE\n", " 62"), "1") << "pure red is colour 1";
  EXPECT_EQ(ValueAfter(text, "\nPOLYLINE\n", " 62"), "5") << "pure blue is colour 5";
  EXPECT_NE(ValueAfter(text, "\nCIRCLE\n", " 62"), "0") << "never colour 0";
  EXPECT_EQ(ValueAfter(text, "\nCIRCLE\n", " 30"), "3.000000");
  EXPECT_EQ(text.substr(text.size() - 8), "  0\nEOF\n");
  // The extents field keeps its width when patched.
  EXPECT_EQ(ValueAfter(text, "$EXTMIN", " 10").size(), 20u);
  // The same section twice gives the same bytes.
  EXPECT_EQ(Read(WriteSection(dir / "b.dxf")), text);
}

// An arc record of the engine (radians) and the dimension style records.
TEST_F(SecDxfTest, ArcAnglesAreWrittenInDegreesAndStylesKeepTheirOwnCodes) {
  const fs::path path = dir / "arc.dxf";
  {
    CSecConvert_DXF dxf(path.c_str(), nullptr, nullptr);
    ASSERT_EQ(dxf.Open(), 1);
    ASSERT_EQ(dxf.BeginEntities(), 1);
    // Zeroing the record leaves the fields not set below, such as its colour, with defined values.
    PAN_CtlSectionCurve arc{};
    arc.nType = PAN_SECTIONCURVE_ARC;
    // Centre 1, 2, 3, then the radius 4, then the start and end angles. The writer multiplies the
    // angles by 180/pi, so -pi/2 becomes -90, and the sign is kept rather than turned to 270.
    const double v[6] = {1, 2, 3, 4, -M_PI / 2, M_PI / 2};
    std::memcpy(arc.data, v, sizeof v);
    EXPECT_EQ(dxf.WriteCurve(&arc), 1);
    EXPECT_EQ(dxf.EndEntities(), 1);
  }
  const std::string text = Read(path);
  EXPECT_EQ(ValueAfter(text, "\nARC\n", " 40"), "4.000000");
  EXPECT_EQ(ValueAfter(text, "\nARC\n", " 50"), "-90.000000");
  EXPECT_EQ(ValueAfter(text, "\nARC\n", " 51"), "90.000000");
  // The first style's text height, gap and extension are 140 to 142, not a
  // second 40 to 42.
  const size_t style = text.find("\nSTANDARD\n", text.find("\nDIMSTYLE\n105\n"));
  // The record is cut off at the next "  0" line, so the check for a stray 40 below sees this
  // style alone and not the tables or entities after it.
  const std::string record = text.substr(style, text.find("\n  0\n", style) - style);
  EXPECT_NE(record.find("\n140\n.18\n141\n.09\n142\n.0\n"), std::string::npos);
  EXPECT_EQ(record.find("\n40\n"), std::string::npos);
}

// A failed export answers 0 and leaves the file at the path as it was.
TEST_F(SecDxfTest, AFailedExportKeepsTheOldFile) {
  const fs::path path = dir / "old.dxf";
  {
    std::ofstream(path) << "old";
  }
  CSecConvert_DXF dxf(path.c_str(), nullptr, nullptr);
  EXPECT_EQ(dxf.Convert(), 0) << "no engine, no curves";
  EXPECT_EQ(Read(path), "old");
  // The writer is still alive at this point, so Convert itself must have removed its work file
  // without waiting for the destructor.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "no work file left";
  {
    // Leaving this block without EndEntities is the case under test: output replaces the file at
    // the path only once the entities have been ended.
    CSecConvert_DXF half(path.c_str(), nullptr, nullptr);
    ASSERT_EQ(half.Open(), 1);
    ASSERT_EQ(half.BeginEntities(), 1);
    EXPECT_EQ(half.WriteLine(0, {0, 0, 0}, {1, 0, 0}), 1);
  }  // closed before the entities end
  EXPECT_EQ(Read(path), "old");
}

// Extents too wide for the fixed field are written shorter, so the patch
// never runs into the lines after it.
TEST_F(SecDxfTest, HugeExtentsKeepTheHeaderIntact) {
  // Deriving gives access to the extents members, so extreme values can be set without drawing a
  // curve that large.
  struct Wide : CSecConvert_DXF {
    using CSecConvert_DXF::CSecConvert_DXF;
    void Extents(double lo, double hi) {
      m_extMin = {lo, lo, lo};
      m_extMax = {hi, hi, hi};
    }
  };
  const fs::path path = dir / "wide.dxf";
  {
    Wide dxf(path.c_str(), nullptr, nullptr);
    ASSERT_EQ(dxf.Open(), 1);
    ASSERT_EQ(dxf.BeginEntities(), 1);
    // No curve is written after this, so nothing widens the extents again before they reach the
    // header. In plain notation with six decimals the upper value, 123456789012345.000000, takes
    // 22 characters and the lower one over 300, both more than the field's 20.
    dxf.Extents(-1.5e300, 123456789012345.0);
    EXPECT_EQ(dxf.EndEntities(), 1);
  }
  const std::string text = Read(path);
  // The last coordinate of $EXTMAX is read because it sits right before the next variable, where
  // an overlong value would do its damage.
  const std::string low = ValueAfter(text, "$EXTMIN", " 10"), high = ValueAfter(text, "$EXTMAX", " 30");
  EXPECT_EQ(low.size(), 20u);
  EXPECT_DOUBLE_EQ(std::stod(low), -1.5e300);
  // Shortening to the field width may cost decimals, hence the tolerance of 1.
  EXPECT_NEAR(std::stod(high), 123456789012345.0, 1);
  EXPECT_EQ(ValueAfter(text, "$EXTMAX", "  9"), "$INSBASE") << "the variable after the extents is whole";
}

TEST_F(SecDxfTest, NoPathOrNoFolderOpensNothing) {
  CSecConvert_DXF none(nullptr, nullptr, nullptr);
  EXPECT_EQ(none.Open(), 0);
  EXPECT_EQ(none.WriteLine(0, {0, 0, 0}, {1, 1, 1}), 0) << "nothing is open";
  CSecConvert_DXF missing((dir / "no" / "such.dxf").c_str(), nullptr, nullptr);
  EXPECT_EQ(missing.Convert(), 0);
  // The writer does not create folders on the way to its path.
  EXPECT_FALSE(fs::exists(dir / "no"));
}

// ---- The DWG writer ------------------------------------------------------------------------------

namespace {

// A section block of one spline record with its arrays behind it, the
// array slots holding their distance from the record.
std::vector<uint8_t> SplineBlock() {
  // Four control points of three doubles take 96 bytes. A cubic with four points needs 4 + 3 + 1 =
  // 8 knots, and repeating each end value four times makes the curve start and end on its outer
  // points.
  const double controls[] = {0, 0, 0, 1, 2, 0, 3, 2, 0, 4, 0, 0};
  const double knots[] = {0, 0, 0, 0, 1, 1, 1, 1};
  std::vector<uint8_t> block(sizeof(PAN_CtlSectionCurve) + sizeof controls + sizeof knots, 0);
  auto put32 = [&](size_t at, int32_t v) { std::memcpy(block.data() + at, &v, 4); };
  put32(0, PAN_SECTIONCURVE_SPLINE);
  put32(4, int32_t(RGB(255, 0, 0)));
  put32(32, 8);  // planar
  // Degree 3, then the 4 control points and the 8 knots. These counts must agree with the arrays
  // above.
  put32(36, 3);
  put32(40, 4);
  put32(44, 8);
  put32(56, int32_t(sizeof(PAN_CtlSectionCurve)));
  // The knots start 96 bytes after the control points do. Both distances count from the record's
  // first byte, so the block must stay in one piece and a copy of the record alone would lose its
  // arrays.
  put32(60, int32_t(sizeof(PAN_CtlSectionCurve) + sizeof controls));
  const double normal[3] = {0, 0, 1};
  std::memcpy(block.data() + 120, normal, sizeof normal);
  std::memcpy(block.data() + sizeof(PAN_CtlSectionCurve), controls, sizeof controls);
  std::memcpy(block.data() + sizeof(PAN_CtlSectionCurve) + sizeof controls, knots, sizeof knots);
  return block;
}

// The exporter with its release chosen without a conversion.
struct TestDwg : CSecConvert_DWG {
  using CSecConvert_DWG::CSecConvert_DWG;
  void Version(int v) { m_nVersion = v; }
  // The qualified call runs the base class's Open only, so the template step can be tested by
  // itself.
  int BaseOpen() { return CSecConvert::Open(); }
  int Template() { return WriteTemplate(); }
  std::string WorkFile() const { return m_work; }
};

// Control points are copied out while the drawing is open. Read them from splinePoints, not
// through the pointer inside a kept spline entity, which belongs to the library's own storage.
struct ReadBack {
  std::vector<CE_Entity> entities;
  std::vector<CE_Point> splinePoints;
  CE_TableEntry vport{};
};

ReadBack ReadDwg(const fs::path& path) {
  ReadBack out;
  EXPECT_EQ(CE_LoadLibrary(nullptr, nullptr, 0), 1);
  int dwg = CE_Open(path.c_str(), CE_OPEN_READ);
  EXPECT_GT(dwg, 0);
  if (dwg <= 0) return out;
  int32_t position = 0;
  CE_GetFirstEntityPosition(dwg, &position);
  CE_SetEntityPosition(dwg, position);
  CE_Entity e = {};
  while (CE_GetNextEntity(dwg, &e)) {
    // Dropping the block framing makes the index of an entity equal to its place among the curves
    // written, which the checks rely on.
    if (e.type == CE_ENT_BLOCK || e.type == CE_ENT_ENDBLK || e.type == 46) continue;  // 46: a space's block header
    out.entities.push_back(e);
    if (e.type == CE_ENT_SPLINE && e.u.spline.lpConts)
      out.splinePoints.assign(e.u.spline.lpConts, e.u.spline.lpConts + e.u.spline.nCont);
  }
  CE_GetTableEntryByIndex(dwg, CE_TABLE_VPORT, 0, &out.vport);
  CE_Close(dwg);
  CE_UnloadLibrary();
  return out;
}

}  // namespace

TEST_F(SecDxfTest, DwgSectionHoldsOneEntityPerCurveAsTheLibraryReadsIt) {
  for (int version : {13, 14}) {
    SCOPED_TRACE(version);
    const fs::path path = dir / ("section" + std::to_string(version) + ".dwg");
    {
      TestDwg dwg(path.c_str(), nullptr, nullptr);
      ASSERT_TRUE(dwg.IsLibraryReady());
      dwg.Version(version);
      ASSERT_EQ(dwg.Open(), 1);
      EXPECT_EQ(dwg.WriteLine(RGB(255, 0, 0), {0, 0, 0}, {10, 0, 0}), 1);
      const double pts[] = {0, 0, 0, 5, 5, 0, 10, 0, 0};
      // Three points become two separate LINE entities, so the total is 1 + 2 + 1 + 1 + 2 + 1 = 8.
      EXPECT_EQ(dwg.WritePolyline(RGB(0, 0, 255), 3, pts), 1);
      EXPECT_EQ(dwg.WritePolyline(RGB(0, 0, 255), 1, pts), 0) << "one point is no polyline";
      EXPECT_EQ(dwg.WriteCircle(RGB(0, 255, 0), {1, 2, 3}, 4), 1);
      EXPECT_EQ(dwg.WriteArc(RGB(0, 255, 0), {0, 0, 0}, 2, -M_PI / 2, M_PI / 2), 1);
      EXPECT_EQ(dwg.WriteEllipse(RGB(0, 255, 0), {0, 0, 0}, {3, 0, 0}, {0, 0, 1}, 1.0, 0, 2 * M_PI), 1);
      // The ratio multiplies the given axis: 2 along x with ratio 2 gives 4 along y, so the axis
      // passed in is the shorter one and the writer has to swap them.
      EXPECT_EQ(dwg.WriteEllipse(RGB(0, 255, 0), {0, 0, 0}, {2, 0, 0}, {0, 0, 1}, 2.0, 0, 2 * M_PI), 1);
      const std::vector<uint8_t> block = SplineBlock();
      EXPECT_EQ(dwg.WriteCurve(reinterpret_cast<const PAN_CtlSectionCurve*>(block.data())), 1);
      EXPECT_EQ(dwg.EndEntities(), 1);
      dwg.Close();
    }
    const ReadBack got = ReadDwg(path);
    // This has to stop the test, since the fixed indexes below would otherwise run past the end.
    ASSERT_EQ(got.entities.size(), 8u);
    const int lines[] = {0, 1, 2};
    for (int i : lines) EXPECT_EQ(got.entities[i].type, CE_ENT_LINE) << i;
    EXPECT_EQ(got.entities[0].color, 1) << "pure red is colour 1";
    EXPECT_DOUBLE_EQ(got.entities[2].u.line.from.x, 5) << "the polyline's second segment";
    EXPECT_DOUBLE_EQ(got.entities[2].u.line.to.x, 10);
    EXPECT_EQ(got.entities[3].type, CE_ENT_CIRCLE);
    EXPECT_DOUBLE_EQ(got.entities[3].u.circle.radius_x, 4);
    ASSERT_EQ(got.entities[4].type, CE_ENT_ARC);
    // -pi/2 + 2 pi = 3 pi/2. The end angle is already positive and stays, so the start is now the
    // larger of the two.
    EXPECT_NEAR(got.entities[4].u.arc.start_angle, 3 * M_PI / 2, 1e-12) << "angles below 0 turned once";
    EXPECT_NEAR(got.entities[4].u.arc.end_angle, M_PI / 2, 1e-12);
    // Ratio 1: a full round curve of its radius.
    EXPECT_EQ(got.entities[5].type, CE_ENT_CIRCLE);
    EXPECT_NEAR(got.entities[5].u.circle.radius_x, 3, 1e-9);
    EXPECT_NEAR(got.entities[5].u.circle.radius_y, 3, 1e-9);
    // Ratio 2: the longer axis leads (4 along y), the shorter is 2.
    ASSERT_EQ(got.entities[6].type, CE_ENT_CIRCLE);
    EXPECT_NEAR(got.entities[6].u.circle.radius_x, 4, 1e-9);
    EXPECT_NEAR(got.entities[6].u.circle.radius_y, 2, 1e-9);
    // Either direction along y describes the same ellipse, so the sign is ignored.
    EXPECT_NEAR(std::fabs(got.entities[6].u.circle.major_axis.y), 4, 1e-9);
    ASSERT_EQ(got.entities[7].type, CE_ENT_SPLINE);
    EXPECT_EQ(got.entities[7].u.spline.degree, 3);
    ASSERT_EQ(got.splinePoints.size(), 4u);
    EXPECT_DOUBLE_EQ(got.splinePoints[2].x, 3);
    EXPECT_DOUBLE_EQ(got.splinePoints[1].y, 2);
  }
}

TEST_F(SecDxfTest, DwgExportNeedsTheLibraryAndAKnownRelease) {
  const fs::path path = dir / "none.dwg";
  // The library path is static and shared by later writers, so it must be set before the writer is
  // constructed and put back to null afterwards, or the tests that follow would find no library.
  CSecConvert_DWG::SetLibraryFile((dir / "missing" / "dwgacc.dll").c_str());
  {
    CSecConvert_DWG dwg(path.c_str(), nullptr, nullptr);
    EXPECT_FALSE(dwg.IsLibraryReady());
    EXPECT_EQ(dwg.Export(14), 0);
  }
  CSecConvert_DWG::SetLibraryFile(nullptr);
  EXPECT_FALSE(fs::exists(path)) << "nothing written without the library";
  {
    CSecConvert_DWG dwg(path.c_str(), nullptr, nullptr);
    ASSERT_TRUE(dwg.IsLibraryReady());
    EXPECT_EQ(dwg.Export(12), 0);
  }
  EXPECT_FALSE(fs::exists(path)) << "no template for release 12, no file";
  EXPECT_TRUE(fs::is_empty(dir)) << "no work file left beside it";
}

TEST_F(SecDxfTest, DwgTemplatesAreTheProgramsEmptyDrawingsOfFixedSize) {
  for (auto [version, size, signature] : {std::tuple{13, 4432u, "AC1012"}, std::tuple{14, 21456u, "AC1014"}}) {
    SCOPED_TRACE(version);
    TestDwg dwg((dir / "t.dwg").c_str(), nullptr, nullptr);
    // The release picks the template, so it has to be set before Template is called.
    dwg.Version(version);
    ASSERT_EQ(dwg.BaseOpen(), 1);
    ASSERT_EQ(dwg.Template(), 1);
    // Read while the writer still exists, because an unfinished export takes its work file with it
    // when destroyed.
    const std::string bytes = Read(dwg.WorkFile());
    EXPECT_EQ(bytes.size(), size);
    EXPECT_EQ(bytes.substr(0, 6), signature);
  }
  EXPECT_TRUE(fs::is_empty(dir)) << "an export not finished leaves nothing";
}

TEST_F(SecDxfTest, SplineRecordsReachTheDxfWriterThroughTheirArraySlots) {
  const fs::path path = dir / "spline.dxf";
  {
    CSecConvert_DXF dxf(path.c_str(), nullptr, nullptr);
    ASSERT_EQ(dxf.Open(), 1);
    ASSERT_EQ(dxf.BeginEntities(), 1);
    const std::vector<uint8_t> block = SplineBlock();
    EXPECT_EQ(dxf.WriteCurve(reinterpret_cast<const PAN_CtlSectionCurve*>(block.data())), 1);
    std::vector<uint8_t> none = block;
    // Clears only the slot that holds the distance to the control points. The count still says 4,
    // so the writer must judge by the slot and not by the count.
    std::memset(none.data() + 56, 0, 4);
    EXPECT_EQ(dxf.WriteCurve(reinterpret_cast<const PAN_CtlSectionCurve*>(none.data())), 0)
        << "a spline without control points";
    // A refused curve does not spoil the export: the entities still end normally and the first
    // spline is in the file.
    EXPECT_EQ(dxf.EndEntities(), 1);
  }
  const std::string text = Read(path);
  EXPECT_EQ(ValueAfter(text, "\nSPLINE\n", " 71"), "\t3");
  EXPECT_EQ(ValueAfter(text, "\nSPLINE\n", " 73"), "\t4");
  EXPECT_NE(text.find(" 10\n3.000000\n 20\n2.000000\n"), std::string::npos) << "the third control point";
}
