// Test support for the DGN reader: a writer of small DGN files built element
// by element, and the independent checker (GDAL's ogr2ogr and ogrinfo).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dwgacc.h"

namespace dgntest {

// One element: its bytes from the first byte on. Fields are put at element
// offsets; the element grows to hold them.
struct Element {
  Element(int type, int level);

  Element& u8(int offset, int value);
  Element& u16(int offset, int value);
  Element& le32(int offset, int32_t value);
  // A DGN long: high-order word first.
  Element& long32(int offset, int32_t value);
  // A VAX D-float.
  Element& real(int offset, double value);
  Element& text(int offset, const std::string& text);
  // Display header symbology (colour, weight, style) at 34.
  Element& symbology(int colour, int weight, int style);
  // Range z low 0 and z high -1: the element lies flat.
  Element& flat();
  // Appends attribute data (the words of linkages) and points the attribute
  // index at it; sets properties bit 11.
  Element& linkage(const std::vector<uint16_t>& words);
  // An element identifier linkage.
  Element& identifier(uint32_t id);
  // Makes the element at least size bytes long.
  Element& size_at_least(int size);

  int type, level;
  bool component = false, deleted = false;
  std::vector<uint8_t> bytes;
  std::vector<uint16_t> linkages;
};

struct Options {
  bool three_d = false;
  bool cell_library = false;
  uint32_t subunits = 10;    // per master unit
  uint32_t uors = 100;       // per subunit
  double origin[3] = {0, 0, 0};  // global origin in units of resolution
  int active_view = 1;
  uint16_t level_mask[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
};

// The bytes of a DGN file: a design-file header (or a cell library's first
// element), the elements, the end marker.
std::vector<uint8_t> dgn_bytes(const Options& options, const std::vector<Element>& elements);
std::string write_dgn(const std::string& path, const Options& options,
                      const std::vector<Element>& elements);
// File offset of element i (in the order given) in such a file.
int32_t element_offset(const Options& options, const std::vector<Element>& elements, size_t i);

// Element builders for common cases; coordinates are in units of resolution.
Element line2d(int level, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
Element vertices2d(int type, int level, const std::vector<std::pair<int32_t, int32_t>>& points);
Element text2d(int level, const std::string& text, int32_t x, int32_t y);
// A colour table element (type 5, level 1) giving index i the RGB rgb(i)
// (0xRRGGBB); stored with the background (index 255) first.
Element colour_table(uint32_t (*rgb)(int index));

// The library loaded around each test; files go to the scratch folder.
class DgnTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A file name of this test.
  static std::string path(const std::string& name);
  // Writes a file and opens it; the drawing number (0 when refused).
  int open(const std::string& name, const Options& options, const std::vector<Element>& elements);
};

// Reads records from the first entity on until the walk ends.
std::vector<CE_Entity> walk(int drawing);

// --- The independent checker ---------------------------------------------------

bool have_gdal();
// Runs ogr2ogr on the GeoJSON text: the DGN file's path, or "" on failure.
std::string ogr_make_dgn(const std::string& name, const std::string& geojson, bool three_d);
std::string ogrinfo_listing(const std::string& dgn_path);

// One feature of an ogrinfo listing.
struct Feature {
  int type = 0, level = 0, colour = 0, weight = 0, style = 0;
  int64_t rgb = -1;  // the colour's RGB (red in the low byte) from the style, -1 when not listed
  std::string text;
  double text_size = 0, text_angle = 0;  // from the LABEL style
  int dimensions = 2;
  std::vector<double> coordinates;
};
std::vector<Feature> parse_listing(const std::string& listing);

// The drawing's elements in the form the checker lists them: complex
// chains and shapes as one feature with their components' points, cell
// headers left out (their components stand alone).
std::vector<Feature> drawing_features(int drawing, bool three_d);

// Compares two feature lists; failures name the feature.
void expect_same_features(const std::vector<Feature>& expected, const std::vector<Feature>& got);

}  // namespace dgntest
