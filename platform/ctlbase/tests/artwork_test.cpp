// Gerber artwork and Excellon drill files: their ink set against what an
// independent reader (gerbv) draws of them, how the files are recognised,
// clear ink in a black render, drill formats and slots, and the messages of
// damaged files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "ctlbase/document.h"
#include "ecad/artwork.h"
#include "fixture.h"
#include "ink_compare.h"

using namespace ctlbase;
namespace fs = std::filesystem;

namespace {

const fs::path kFixtures = fs::path(NYX_SOURCE_DIR) / "platform" / "ctlbase" / "tests" / "gerber";

fs::path OwnFolder() {
  fs::path dir = fs::path(::testing::TempDir()) / ("artwork_test." + std::to_string(getpid()));
  fs::create_directories(dir);
  return dir;
}

bool HaveGerbv() { return std::system("command -v gerbv >/dev/null 2>&1") == 0; }

class ArtworkFileTest : public EngineTest {
 protected:
  int Open(const fs::path& path) {
    PAN_ClearCtlErrorCode();
    Send(PAN_CTLM_SETFILE, 0xFFFF, path.c_str());
    return PAN_GetCtlErrorCode();
  }
  PAN_CtlFileInfo Info() {
    PAN_CtlFileInfo fi{};
    Send(PAN_CTLM_GETFILE, 0, &fi);
    return fi;
  }
  // The open file drawn over the world range (millimetres), w x h pixels.
  Raster Draw(double x0, double y0, double x1, double y1, int w, int h, bool black = false) {
    Canvas c(w, h);
    PAN_CtlRenderOptions ro{};
    ro.hDC = c.dc();
    ro.dwFlags = PAN_RENDER_BACKGROUND | (black ? PAN_RENDER_BLACK : 0);
    ro.rcDest = {0, 0, w, h};
    ro.Range = {{x0, y0, 0}, {x1, y1, 0}};
    COLORREF ink = 0x000000, paper = 0xFFFFFF;
    Send(PAN_CTLM_SETFGBGCOLOR, 0, &ink);
    Send(PAN_CTLM_SETFGBGCOLOR, 1, &paper);
    Send(PAN_CTLM_RENDERONTODC, 0, &ro);
    Raster r;
    r.width = w;
    r.height = h;
    r.pixels = c.Pixels();
    return r;
  }
};

bool Dark(uint32_t p) { return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 384; }

// Ink of one picture with no ink within a pixel in the other, each way, as
// parts of the ink: small enough that a primitive drawn wrong (about one
// part in a hundred of the fixture's ink) shows.
void ExpectSameInk(const Raster& ours, const Raster& theirs, const std::string& what) {
  int total = 0;
  int missing = inkcmp::Misses(theirs, ours, total, Dark, [](uint32_t, uint32_t) { return true; });
  ASSERT_GT(total, 200) << what << ": the independent reader drew next to nothing";
  EXPECT_LT(double(missing) / total, 0.005) << what << ": " << missing << " of " << total << " pixels not drawn by us";
  int extra = inkcmp::Misses(ours, theirs, total, Dark, [](uint32_t, uint32_t) { return true; });
  // Our edges lie a pixel further out: a thin rim of our own is no fault.
  EXPECT_LT(double(extra) / std::max(total, 1), 0.015) << what << ": " << extra << " of " << total
                                                      << " pixels drawn by us alone";
}

// The extents of the dark ink of a document.
CPanRange InkExtents(const Document& doc) {
  CPanRange r;
  for (const Entity& e : doc.pages.at(0).entities)
    if (e.fill != kBackground) r.Union(e.Extents());
  return r;
}

TEST_F(ArtworkFileTest, InkMatchesAnIndependentReader) {
  if (!HaveGerbv()) GTEST_SKIP() << "gerbv is not installed";
  const fs::path dir = OwnFolder();
  std::vector<fs::path> files = {kFixtures / "features.gbr", kFixtures / "inch.gbr", kFixtures / "drill.drl"};
  // A flat arc (436 mm of radius over 40 mm, 0.46 mm out of its chord) and
  // a circle drawn along it, written here.
  files.push_back(dir / "flatarc.gbr");
  std::ofstream(files.back()) << "%FSLAX46Y46*%\n%MOMM*%\n%ADD10C,0.15*%\nG75*\nD10*\n"
                                 "X-20000000Y-458957D02*\nG02X20000000Y-458957I20000000J-435541043D01*\n"
                                 "X0Y-458957D02*\nG03X0Y-458957I0J3000000D01*\nM02*\n";
  // Gerbers shipped with the KiCad demos, where the package is installed.
  std::error_code ec;
  for (fs::recursive_directory_iterator it("/usr/share/kicad/demos", ec), end; !ec && it != end; it.increment(ec)) {
    std::string ext = it->path().extension().string();
    if (files.size() < 6 && (ext == ".gbr" || ext == ".gtl" || ext == ".gbl")) files.push_back(it->path());
  }
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    // gerbv draws the ink's extents without a border at 254 dots an inch:
    // 10 pixels a millimetre, the top left pixel at the ink's top left.
    fs::path png = dir / (file.filename().string() + ".png");
    std::string cmd = "gerbv -x png -D 254 -B 0 -b '#FFFFFF' -f '#000000FF' -o '" + png.string() + "' '" +
                      file.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    Raster theirs;
    ASSERT_EQ(LoadPngRaster(png.string(), theirs), PAN_ERR_NONE);
    QuietLoad ctx;
    int error = 0;
    auto doc = LoadDocument(file.string(), ctx, error);
    ASSERT_TRUE(doc);
    CPanRange ink = InkExtents(*doc);
    // Its picture may have room beside the ink: the ink's own pixels set
    // the two side by side.
    int left = theirs.width, top = theirs.height, right = -1, bottom = -1;
    for (int y = 0; y < theirs.height; ++y)
      for (int x = 0; x < theirs.width; ++x)
        if (Dark(theirs.pixels[size_t(y) * theirs.width + x]))
          left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    ASSERT_GE(right, left) << "gerbv drew nothing";
    EXPECT_NEAR(ink.Width() * 10, right - left + 1, 2) << "the ink is as wide";
    EXPECT_NEAR(ink.Height() * 10, bottom - top + 1, 2) << "the ink is as high";
    ASSERT_EQ(Open(file), PAN_ERR_NONE);
    int w = theirs.width, h = theirs.height;
    double x0 = ink.low.x - left / 10.0, y1 = ink.high.y + top / 10.0;
    Raster ours = Draw(x0, y1 - h / 10.0, x0 + w / 10.0, y1, w, h);
    ExpectSameInk(ours, theirs, file.filename().string());
  }
  fs::remove_all(dir, ec);
}

TEST_F(ArtworkFileTest, FilesOpenAsArtworkByTheirNamesAndByTheirContent) {
  const fs::path dir = OwnFolder();
  const std::string gerber = "%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.01*%\nD10*\nX0Y0D03*\nM02*\n";
  const std::string bare = "%ADD10C,0.01*%\nD10*\nX0Y0D03*\nM02*\n";  // no format: told by its name
  const std::string drill = "M48\nINCH\nT1C0.02\n%\nT1\nX0.1Y0.1\nM30\n";
  struct Case {
    std::string name, text, description;
  };
  for (const Case& c : std::vector<Case>{{"board.gtl", bare, "Gerber artwork"},
                                        {"board.GBL", bare, "Gerber artwork"},
                                        {"silk.gto", bare, "Gerber artwork"},
                                        {"copper.txt", gerber, "Gerber artwork"},
                                        {"noname", "G04 made by hand*\n" + gerber, "Gerber artwork"},
                                        {"holes.drl", drill, "Excellon drill file"},
                                        {"holes.txt", drill, "Excellon drill file"},
                                        {"holes.gbr", drill, "Excellon drill file"}}) {
    SCOPED_TRACE(c.name);
    std::ofstream(dir / c.name) << c.text;
    ASSERT_EQ(Open(dir / c.name), PAN_ERR_NONE);
    PAN_CtlFileInfo fi = Info();
    EXPECT_TRUE(fi.dwHints & ecad::kArtworkHint);
    EXPECT_EQ(fi.nType, PAN_KIND_VECTOR);
    EXPECT_EQ(fi.Insert.nUnits, 2) << "millimetres";
    QuietLoad ctx;
    int error = 0;
    auto doc = LoadDocument((dir / c.name).string(), ctx, error);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->description, c.description);
    EXPECT_EQ(doc->pages.at(0).entities.size(), 1u);
  }
  // The file function names the layer; without one the file's name does.
  QuietLoad ctx;
  int error = 0;
  auto named = LoadDocument((kFixtures / "features.gbr").string(), ctx, error);
  ASSERT_TRUE(named);
  EXPECT_EQ(named->pages[0].layers.at(0).name, "Copper,L1,Top");
  auto plain = LoadDocument((dir / "board.gtl").string(), ctx, error);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->pages[0].layers.at(0).name, "board.gtl");
  std::error_code ec;
  fs::remove_all(dir, ec);
}

// A loaded document of the text, by reader.
std::shared_ptr<Document> Read(const std::string& text, bool drill, std::string& why, int& error) {
  QuietLoad ctx;
  auto doc = std::make_shared<Document>();
  error = drill ? ecad::LoadExcellonText(text, "t", ctx, *doc, why) : ecad::LoadGerberText(text, "t", ctx, *doc, why);
  return doc;
}

TEST(ArtworkReader, DamagedFilesNameTheLineAndUnknownCommandsArePassedOver) {
  const std::string head = "%FSLAX24Y24*%\n%MOMM*%\n%ADD10C,0.5*%\n";
  struct Case {
    std::string text;
    bool drill;
    std::string message;  // empty: reads
  };
  std::vector<Case> cases = {
      {head + "D10*\nX0Y0D03*\nD11*\n", false, "line 6: aperture D11 is not defined"},
      {head + "D10*\nX1.2.3Y0D03*\n", false, "line 5: bad number '1.2.3'"},
      {head + "D10*\nX12Y0D03\n", false, "line 5: a command is not ended by '*'"},
      {head + "%ADD12NOPE,1*%\n", false, "line 4: aperture macro 'NOPE' is not defined"},
      {head + "%ADD12C*%\n", false, "line 4: circle aperture without a diameter"},
      {head + "%LPX*%\n", false, "line 4: bad polarity 'LPX'"},
      {head + "\n\n%ADD12R,1X1*\n", false, "line 6: an extended command is not closed by '%'"},
      {"%FSLAX24Y24*%\n%MOMM*%\nX0Y0D03*\n", false, "line 3: no aperture is selected"},
      {head + "%AMM*\n4,1,3,0,0*%\n%ADD12M,1*%\n", false, "line 6: macro primitive 4 lacks parameters"},
      // Input that would exhaust the stack or the memory.
      {head + "%AMM*1,1," + std::string(80, '(') + "1" + std::string(80, ')') + ",0,0*%\n%ADD12M*%\n", false,
       "line 5: parentheses nested too deep"},
      {head + "%SRX100Y100I1J1*%\nD10*\n" + [] {
         std::string flashes;
         for (int k = 0; k < 401; ++k) flashes += "X" + std::to_string(k) + "Y0D03*";
         return flashes;
       }() + "%SR*%\n",
       false, "line 6: the step and repeat makes too much ink"},
      {"M48\nMETRIC\nT1C0.8\n%\nT2\n", true, "line 5: tool T2 is not defined"},
      {"M48\nMETRIC\n%\nX1.0Y1.0\n", true, "line 4: a hole before any tool is chosen"},
      {"M48\nMETRIC\nT1C0.8\n%\nT1\nX1.0.0Y1\n", true, "line 6: bad coordinate '1.0.0'"},
      // Noise after a right header: bytes no drill file holds.
      {"M48\nMETRIC\nT1C0.8\n%\nT1\nX1.0Y1.0\n" + std::string("\x8f\x03Q\xe2\x01zz\xff\n", 9), true,
       "line 7: bytes no drill file holds: the file is damaged"},
      // Unknown and newer commands draw nothing and stop nothing.
      {head + "%XY12*%\n%TO.N,GND*%\n%LMXY*%\nG55*\nQ7*\nD10*\nX0Y0D03*\nM02*\n", false, ""},
      {"M48\nMETRIC\nFMAT,2\nVER,1\nT1C0.8\n%\nG93X0Y0\nT1\nX1.0Y1.0\nM30\n", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string why;
    int error = 0;
    auto doc = Read(c.text, c.drill, why, error);
    if (c.message.empty()) {
      EXPECT_EQ(error, PAN_ERR_NONE) << why;
      EXPECT_EQ(doc->pages.at(0).entities.size(), 1u);
    } else {
      EXPECT_EQ(error, PAN_ERR_BADFORMAT);
      EXPECT_EQ(why.substr(0, c.message.size()), c.message) << why;
    }
  }
}

TEST(ArtworkReader, CoordinateFormatsAndUnitsGiveTheSameMillimetres) {
  // A 1 mm pad at (12.7, 25.4) mm in several notations.
  struct Case {
    std::string text;
    bool drill;
  };
  for (const Case& c : std::vector<Case>{
           {"%FSLAX24Y24*%%MOIN*%%ADD10C,0.03937*%D10*X5000Y10000D03*M02*", false},
           {"%FSTAX24Y24*%%MOIN*%%ADD10C,0.03937*%D10*X005Y01D03*M02*", false},
           {"%FSLAX33Y33*%%MOMM*%%ADD10C,1*%D10*X12700Y25400D03*M02*", false},
           {"%FSLAX33Y33*%%MOMM*%%ADD10C,1*%D10*X12.7Y25.4D03*M02*", false},
           {"%FSLAX33Y33*%%MOMM*%%ADD10C,1*%D10*X12700Y0D02*G91*Y25400D03*M02*", false},
           {"M48\nMETRIC,TZ\nT1C1.0\n%\nT1\nX12700Y25400\nM30\n", true},
           {"M48\nMETRIC,LZ\nT1C1.0\n%\nT1\nX0127Y0254\nM30\n", true},
           {"M48\nINCH,LZ\nT1C0.03937\n%\nT1\nX005Y01\nM30\n", true},
           {"M48\nINCH,TZ\nT1C0.03937\n%\nT1\nX5000Y10000\nM30\n", true},
           {"M48\nINCH\nT1C0.03937\n%\nT1\nX0.5Y1.0\nM30\n", true}}) {
    SCOPED_TRACE(c.text);
    std::string why;
    int error = 0;
    auto doc = Read(c.text, c.drill, why, error);
    ASSERT_EQ(error, PAN_ERR_NONE) << why;
    CPanPoint mid = InkExtents(*doc).Center();
    EXPECT_NEAR(mid.x, 12.7, 1e-3);
    EXPECT_NEAR(mid.y, 25.4, 1e-3);
    EXPECT_NEAR(InkExtents(*doc).Width(), 1.0, 1e-3);
  }
}

TEST(ArtworkReader, SlotsAreSweptByTheirTool) {
  // A G85 slot and a routed one (plunge, route, retract), then a move that
  // draws nothing.
  const std::string text =
      "M48\nMETRIC\nT1C2.0\n%\nT1\nX0Y0G85X10.0Y0\nG00X0Y20.0\nM15\nG01X0Y30.0\nX5.0Y30.0\nM16\nG00X50.0Y50.0\nM30\n";
  std::string why;
  int error = 0;
  auto doc = Read(text, true, why, error);
  ASSERT_EQ(error, PAN_ERR_NONE) << why;
  const auto& ents = doc->pages.at(0).entities;
  ASSERT_EQ(ents.size(), 3u);
  CPanRange slot = ents[0].Extents(), up = ents[1].Extents(), across = ents[2].Extents();
  EXPECT_NEAR(slot.low.x, -1, 1e-6);
  EXPECT_NEAR(slot.high.x, 11, 1e-6);
  EXPECT_NEAR(slot.Height(), 2, 1e-6);
  EXPECT_NEAR(up.low.y, 19, 1e-6);
  EXPECT_NEAR(up.high.y, 31, 1e-6);
  EXPECT_NEAR(across.high.x, 6, 1e-6);
  EXPECT_LT(InkExtents(*doc).high.y, 32) << "the move after the retract drills nothing";
}

// A full circle without a radius (an arc back to where it starts about its
// own start) and a draw that does not move print the aperture once each,
// not once for every piece of the circle, and a tiny circle takes few
// pieces: thousands of them in a small file kept the reader busy for
// seconds.
TEST(ArtworkReader, DrawsThatDoNotMovePrintTheApertureOnce) {
  const std::string head = "%FSLAX46Y46*%\n%MOMM*%\n%ADD10C,0.8*%\nD10*\nX1000000Y0D02*\nG75*\n";
  for (const std::string& draws : {std::string("G03X1000000Y0I0J0D01*\n"), std::string("G01X1000000Y0D01*\n")}) {
    SCOPED_TRACE(draws);
    std::string why;
    int error = 0;
    auto doc = Read(head + draws + "M02*\n", false, why, error);
    ASSERT_EQ(error, PAN_ERR_NONE) << why;
    ASSERT_EQ(doc->pages.at(0).entities.size(), 1u);
    const CPanRange ink = InkExtents(*doc);
    EXPECT_NEAR(ink.Center().x, 1, 1e-9);
    EXPECT_NEAR(ink.Width(), 0.8, 1e-3);
  }
  // A full circle of 10 nm takes a few pieces; one of 1 mm is the one
  // outline (a ring about a ring) the aperture sweeps.
  for (const auto& [radius, pieces] : {std::pair<const char*, size_t>{"10", 4}, {"1000000", 1}}) {
    SCOPED_TRACE(radius);
    std::string why;
    int error = 0;
    auto doc = Read(head + "G03X1000000Y0I-" + radius + "J0D01*\nM02*\n", false, why, error);
    ASSERT_EQ(error, PAN_ERR_NONE) << why;
    EXPECT_EQ(doc->pages.at(0).entities.size(), pieces);
    EXPECT_NEAR(InkExtents(*doc).Width(), 0.8 + 2 * std::atof(radius) * 1e-6, 1e-2);
  }
}

TEST_F(ArtworkFileTest, ClearInkStaysClearInABlackRender) {
  ASSERT_EQ(Open(kFixtures / "features.gbr"), PAN_ERR_NONE);
  // The region of features.gbr (0..6 x 12..18 mm) with a 1.2 mm clear pad
  // flashed at (3, 15) mm, drawn at 10 pixels a millimetre.
  for (bool black : {false, true}) {
    SCOPED_TRACE(black ? "black" : "colour");
    Raster r = Draw(0, 12, 6, 18, 60, 60, black);
    auto at = [&](double x, double y) { return r.pixels[size_t(std::lround((18 - y) * 10)) * 60 + size_t(std::lround(x * 10))]; };
    EXPECT_EQ(at(3, 15), 0xFFFFFFu) << "the clear pad";
    EXPECT_EQ(at(1.5, 15), 0u) << "the region beside it";
    EXPECT_EQ(at(3, 13), 0u);
  }
}

// Arcs are cut by their distance from the true arc, however flat: an arc
// of 436 mm radius over 40 mm bows 0.46 mm out of its chord, and its ink is
// on the arc, not on the chord; a full circle drawn with a circle is a ring
// with its middle open, and an arc drawn with a circle is inked along it
// out to the circle's width.
TEST_F(ArtworkFileTest, ArcsLieOnTheirCircles) {
  const double radius = 436, half = 20;
  const double rise = std::sqrt(radius * radius - half * half) - radius;  // the ends below the top
  auto um = [](double mm) { return std::to_string(std::llround(mm * 1e6)); };
  const std::string head = "%FSLAX46Y46*%\n%MOMM*%\n%ADD10C,0.15*%\n%ADD11C,0.2*%\nG75*\n";
  const std::string body = "D10*\nX" + um(-half) + "Y" + um(rise) + "D02*\nG02X" + um(half) + "Y" + um(rise) + "I" +
                           um(half) + "J" + um(-radius - rise) + "D01*\n" +
                           "D11*\nX10000000Y10000000D02*\nG03X10000000Y10000000I-5000000J0D01*\n" +
                           "X20000000Y0D02*\nG02X30000000Y0I5000000J0D01*\nM02*\n";
  const fs::path file = OwnFolder() / "arcs.gbr";
  std::ofstream(file) << head << body;
  ASSERT_EQ(Open(file), PAN_ERR_NONE);
  struct Case {
    const char* what;
    double x, y;
    bool dark;
  } cases[] = {
      {"the flat arc's top", 0, 0, true},
      {"the flat arc's chord", 0, rise, false},
      {"the flat arc near its end", half - 1, std::sqrt(radius * radius - (half - 1) * (half - 1)) - radius, true},
      {"the circle's right", 10, 10, true},
      {"the circle's top", 5, 15, true},
      {"the circle's middle", 5, 10, false},
      {"the arc's top, a circle's radius out", 25, 5 + 0.09, true},
      {"the arc's top, beyond the circle", 25, 5 + 0.12, false},
      {"the arc's middle", 25, 0, false},
  };
  for (const auto& c : cases) {
    // 100 pixels a millimetre about the point.
    Raster r = Draw(c.x - 0.2, c.y - 0.2, c.x + 0.2, c.y + 0.2, 41, 41, true);
    EXPECT_EQ(r.pixels[20 * 41 + 20] == 0, c.dark) << c.what;
  }
}

}  // namespace
