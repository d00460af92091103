// The DXF section writer: handles, the patched handle seed and extents, the
// colour numbers, and the same bytes for the same section.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "SecConvert.h"

namespace fs = std::filesystem;

namespace {

class SecDxfTest : public ::testing::Test {
 protected:
  void SetUp() override {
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
    at = text.find("\n" + code + "\n", at);
    if (at == std::string::npos) return "?";
    at += code.size() + 2;
    return text.substr(at, text.find('\n', at) - at);
  }
  fs::path dir;
};

// Writes a section of one line, a polyline of three points and a circle.
std::string WriteSection(const fs::path& path) {
  CSecConvert_DXF dxf(path.c_str(), nullptr, nullptr);
  EXPECT_EQ(dxf.Open(), 1);
  EXPECT_EQ(dxf.BeginEntities(), 1);
  EXPECT_EQ(dxf.WriteLine(RGB(255, 0, 0), {0, 0, 0}, {10, 0, 0}), 1);
  const double pts[] = {0, 0, 0, 5, 5, 0, 10, 0, 0};
  EXPECT_EQ(dxf.WritePolyline(RGB(0, 0, 255), 3, pts), 1);
  EXPECT_EQ(dxf.WritePolyline(RGB(0, 0, 255), 1, pts), 0) << "one point is no polyline";
  EXPECT_EQ(dxf.WriteCircle(RGB(250, 250, 250), {1, 2, 3}, 4), 1);
  EXPECT_EQ(dxf.EndEntities(), 1);
  dxf.Close();
  return path.string();
}

}  // namespace

TEST_F(SecDxfTest, HandlesSeedAndColoursOfASmallSection) {
  std::string text = Read(WriteSection(dir / "a.dxf"));
  ASSERT_EQ(text.substr(0, 119).substr(115), "  5\n");
  EXPECT_NE(text.substr(0, 119).find("\nAC1014\n"), std::string::npos);
  // Line 150, polyline 151, vertices 152-154, sequence end 155, circle 156:
  // the seed names the next free handle.
  EXPECT_EQ(text.substr(119, 9), "     157\n");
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

TEST_F(SecDxfTest, NoPathOrNoFolderOpensNothing) {
  CSecConvert_DXF none(nullptr, nullptr, nullptr);
  EXPECT_EQ(none.Open(), 0);
  EXPECT_EQ(none.WriteLine(0, {0, 0, 0}, {1, 1, 1}), 0) << "nothing is open";
  CSecConvert_DXF missing((dir / "no" / "such.dxf").c_str(), nullptr, nullptr);
  EXPECT_EQ(missing.Convert(), 0);
  EXPECT_FALSE(fs::exists(dir / "no"));
}
