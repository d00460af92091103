// Texts of a drawing as the engine driver reports them: block texts once for
// each time an insert draws them, at the place the insert puts them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include <driverlib/driverlib.h>

namespace fs = std::filesystem;

namespace {

struct Reported {
  std::string text;
  double x, y;
  bool operator<(const Reported& o) const { return std::tie(text, x, y) < std::tie(o.text, o.x, o.y); }
};
std::vector<Reported> g_reported;

int OnTextAt(DriverFileRecord*, int32_t, double x, double y, double, const char* text) {
  g_reported.push_back({text, std::round(x * 1000) / 1000, std::round(y * 1000) / 1000});
  return 1;
}

// Every text the driver reports for page 1 of the document.
std::vector<Reported> TextsOf(const fs::path& doc) {
  g_reported.clear();
  DriverFileRecord r{};
  DriverCallbackTable t{};
  t.slot[DRV_SLOT_TEXTAT] = reinterpret_cast<DriverProc>(&OnTextAt);
  r.page = r.pageCount = 1;
  std::u16string path;
  for (char c : doc.string()) path += char16_t(static_cast<unsigned char>(c));
  EXPECT_EQ(PAN_QueryFile(path.c_str(), &r, &t, -1, 1, 0), 1);
  PAN_ProcessFile(&r, &t);
  PAN_FinalizeFile(&r, &t);
  std::sort(g_reported.begin(), g_reported.end());
  return g_reported;
}

// DXF group lines of one entity or table record.
std::string Group(std::initializer_list<std::pair<int, std::string>> codes) {
  std::string s;
  for (const auto& [code, value] : codes) s += std::to_string(code) + "\n" + value + "\n";
  return s;
}

std::string Text(const char* text, double x, double y) {
  return Group({{0, "TEXT"}, {8, "0"}, {10, std::to_string(x)}, {20, std::to_string(y)}, {30, "0"}, {40, "1"},
                {1, text}});
}

}  // namespace

TEST(DriverDrawingTexts, BlockTextsComeOncePerDrawingWhereTheInsertPutsThem) {
  LoadPAFSImportDLLS(nullptr, nullptr);
  fs::path dxf = fs::current_path() / "blocks.dxf";
  // Block INNER: a text and a paragraph text. Block OUTER: INNER twice.
  // Model space: INNER turned a quarter and doubled, INNER as an array of
  // two columns, OUTER once, and a plain text.
  std::string s = Group({{0, "SECTION"}, {2, "BLOCKS"}});
  s += Group({{0, "BLOCK"}, {8, "0"}, {2, "INNER"}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}});
  s += Text("inner", 1, 0);
  s += Group({{0, "MTEXT"}, {8, "0"}, {10, "0"}, {20, "3"}, {30, "0"}, {40, "1"}, {1, "para\\Pgraph"}});
  s += Group({{0, "ENDBLK"}, {8, "0"}});
  s += Group({{0, "BLOCK"}, {8, "0"}, {2, "OUTER"}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}});
  s += Group({{0, "INSERT"}, {8, "0"}, {2, "INNER"}, {10, "0"}, {20, "0"}, {30, "0"}});
  s += Group({{0, "INSERT"}, {8, "0"}, {2, "INNER"}, {10, "0"}, {20, "100"}, {30, "0"}});
  s += Group({{0, "ENDBLK"}, {8, "0"}});
  s += Group({{0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}});
  s += Group({{0, "INSERT"}, {8, "0"}, {2, "INNER"}, {10, "10"}, {20, "20"}, {30, "0"}, {41, "2"}, {42, "2"},
              {50, "90"}});
  s += Group({{0, "INSERT"}, {8, "0"}, {2, "INNER"}, {10, "50"}, {20, "0"}, {30, "0"}, {70, "2"}, {44, "5"}});
  s += Group({{0, "INSERT"}, {8, "0"}, {2, "OUTER"}, {10, "-40"}, {20, "0"}, {30, "0"}});
  s += Text("plain", 7, 8);
  s += Group({{0, "ENDSEC"}, {0, "EOF"}});
  std::ofstream(dxf, std::ios::binary) << s;

  // Texts at their insertion points; paragraph texts (whose lines start
  // below theirs) counted.
  std::vector<Reported> want = {
      {"inner", -39, 0}, {"inner", -39, 100}, {"inner", 10, 22}, {"inner", 51, 0}, {"inner", 56, 0}, {"plain", 7, 8},
  };
  std::vector<Reported> got = TextsOf(dxf), texts;
  for (const auto& g : got)
    if (g.text != "para\ngraph") texts.push_back(g);
  EXPECT_EQ(got.size() - texts.size(), 5u) << "one paragraph text for each drawing of INNER";
  ASSERT_EQ(texts.size(), want.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(texts[i].text, want[i].text) << i;
    EXPECT_NEAR(texts[i].x, want[i].x, 1e-6) << texts[i].text << " " << i;
    EXPECT_NEAR(texts[i].y, want[i].y, 1e-6) << texts[i].text << " " << i;
  }
  UnLoadPAFSImportDLLS();
}
