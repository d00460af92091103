// DGN files written by GDAL, read back and compared with what ogrinfo lists.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "dgn_fixture.h"

namespace dgntest {
namespace {

namespace fs = std::filesystem;

class DgnConformance : public DgnTest {};

TEST_F(DgnConformance, CorpusFilesMatchTheirListings) {
  const char* corpus = std::getenv("NYX_CORPUS_DIR");
  // The environment variable goes before the folder compiled in under the same name; an empty
  // variable counts as unset.
  const fs::path folder = fs::path(corpus && corpus[0] ? corpus : NYX_CORPUS_DIR) / "dgn";
  if (!fs::is_directory(folder)) GTEST_SKIP() << "no DGN corpus at " << folder;
  int compared = 0;
  for (const auto& item : fs::directory_iterator(folder)) {
    if (item.path().extension() != ".dgn") continue;
    fs::path listing_path = item.path();
    // A drawing "a.dgn" is paired with "a.ogrinfo.txt" beside it, and a drawing without that
    // listing is passed over.
    listing_path.replace_extension(".ogrinfo.txt");
    if (!fs::exists(listing_path)) continue;
    SCOPED_TRACE(item.path().string());
    std::ifstream in(listing_path);
    std::stringstream listing;
    listing << in.rdbuf();

    const std::string file = item.path().string();
    const int identified = CE_Identify(file.c_str());
    // Only the low 16 bits are compared with the format; the bits above them are left out of the
    // check.
    ASSERT_EQ(identified & 0xFFFF, CE_IDENTIFY_DGN);
    const int dn = CE_Open(file.c_str(), CE_OPEN_READ);
    ASSERT_GT(dn, 0);
    const std::vector<Feature> expected = parse_listing(listing.str());
    // The listing decides whether z is collected: drawing_features must give as many numbers per
    // point as parse_listing found, or the coordinate counts differ.
    const bool three_d = !expected.empty() && expected.front().dimensions == 3;
    expect_same_features(expected, drawing_features(dn, three_d));
    EXPECT_EQ(CE_Close(dn), 1);
    ++compared;
  }
  // A folder where nothing was compared is reported as skipped, so that it does not look like a
  // pass.
  if (compared == 0) GTEST_SKIP() << "no DGN file with a listing in " << folder;
}

// GeoJSON features with the DGN attributes the writer takes over.
const char* const kFeatures = R"json({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"Level":5,"ColorIndex":3,"Weight":2,"Style":1},
 "geometry":{"type":"LineString","coordinates":[[0,0,1],[10,0,2],[10,5,3]]}},
{"type":"Feature","properties":{"Level":63,"ColorIndex":200},
 "geometry":{"type":"Point","coordinates":[3,4,5]}},
{"type":"Feature","properties":{"Level":2,"Text":"AB","OGR_STYLE":"LABEL(t:\"AB\",a:30,s:2g)"},
 "geometry":{"type":"Point","coordinates":[1,2,0]}},
{"type":"Feature","properties":{"Level":7,"Weight":4},
 "geometry":{"type":"Polygon","coordinates":[[[0,0,0],[4,0,0],[4,4,0],[0,4,0],[0,0,0]],
                                             [[1,1,0],[2,1,0],[2,2,0],[1,1,0]]]}},
{"type":"Feature","properties":{"Style":3},
 "geometry":{"type":"LineString","coordinates":[[-5.5,-7.25,0],[3.75,8.5,-2]]}},
{"type":"Feature","properties":{"Level":9},
 "geometry":{"type":"LineString","coordinates":LONG}},
{"type":"Feature","properties":{"Level":11},
 "geometry":{"type":"Polygon","coordinates":[RING]}}
]})json";

// A GeoJSON text with a 150-point line and a 120-point ring, so the writer
// makes a complex chain and a complex shape of them.
std::string features_json() {
  // Both lists are built without their closing bracket, which is added when they replace the words
  // LONG and RING in kFeatures.
  std::string line = "[", ring = "[";
  for (int i = 0; i < 150; ++i)
    line += (i ? "," : "") + std::string("[") + std::to_string(i) + "," + std::to_string((i % 7) * 0.5) + ",1]";
  for (int i = 0; i <= 120; ++i) {
    // The remainder turns i = 120 back into 0, so the last point is printed with the same digits
    // as the first and the ring is exactly closed.
    const double a = (i % 120) / 120.0 * 2 * M_PI;
    ring += (i ? "," : "") + std::string("[") + std::to_string(20 + 5 * std::cos(a)) + "," +
            std::to_string(5 * std::sin(a)) + ",0]";
  }
  std::string json = kFeatures;
  json.replace(json.find("LONG"), 4, line + "]");
  json.replace(json.find("RING"), 4, ring + "]");
  return json;
}

TEST_F(DgnConformance, FilesOfTheIndependentWriterMatchItsListing) {
  if (!have_gdal()) GTEST_SKIP() << "ogr2ogr and ogrinfo (gdal-bin) are not installed";
  for (const bool three_d : {false, true}) {
    SCOPED_TRACE(three_d ? "3D" : "2D");
    const std::string file = ogr_make_dgn(path(three_d ? "three" : "two"), features_json(), three_d);
    ASSERT_FALSE(file.empty()) << "ogr2ogr failed";
    const std::vector<Feature> expected = parse_listing(ogrinfo_listing(file));
    // Seven features go in. The bound is a lower one, so a writer that makes several elements of
    // one feature still passes.
    ASSERT_GE(expected.size(), 7u);
    const int dn = CE_Open(file.c_str(), CE_OPEN_READ);
    ASSERT_GT(dn, 0);
    expect_same_features(expected, drawing_features(dn, three_d));
    CE_Close(dn);
  }
}

// A file with its own colour table: the colours as the independent reader
// gives them in its style strings.
TEST_F(DgnConformance, ColourTableOfTheFileAsTheIndependentReaderSeesIt) {
  if (!have_gdal()) GTEST_SKIP() << "ogr2ogr and ogrinfo (gdal-bin) are not installed";
  // Each index gets its own colour: index 5 gives red 5, green 250, blue 7, or 0x05FA07. The
  // lambda captures nothing, which lets it convert to the plain function pointer colour_table
  // takes.
  std::vector<Element> elements{colour_table([](int i) { return static_cast<uint32_t>(i << 16 | (255 - i) << 8 | 7); })};
  // Both ends of the range are among the indexes because colour_table stores 255 in front of 0; a
  // reader that ignored this shift would be off by one on each line.
  for (int colour : {0, 1, 5, 200, 254, 255})
    elements.push_back(line2d(3, 0, colour * 10, 100, colour * 10).symbology(colour, 0, 0));
  const std::string file = write_dgn(path("colours.dgn"), Options(), elements);
  const std::vector<Feature> expected = parse_listing(ogrinfo_listing(file));
  ASSERT_EQ(expected.size(), 6u);
  // expect_same_features passes over the RGB value when the expected one is negative, so without
  // this check the test could succeed without comparing a colour.
  for (const Feature& f : expected) ASSERT_GE(f.rgb, 0) << "the listing gives no colour";
  const int dn = CE_Open(file.c_str(), CE_OPEN_READ);
  ASSERT_GT(dn, 0);
  expect_same_features(expected, drawing_features(dn, false));
  CE_Close(dn);
}

}  // namespace
}  // namespace dgntest
