// Display parts (option 6) applied when drawing: fonts, dimensions, external
// references and line styles switched off change what is drawn.
#include <filesystem>
#include <fstream>
#include <functional>

#include "fixture.h"

namespace fs = std::filesystem;
using namespace ctlbase;

namespace {

const fs::path kCorpus = NYX_CORPUS_DIR;
constexpr int kW = 200, kH = 100;

class DisplayPartsTest : public EngineTest {
 protected:
  // The picture of the current page with the display-part word given.
  std::vector<uint32_t> Picture(DWORD hidden, const tagPAN_Rect* range = nullptr) {
    Send(PAN_CTLM_SETOPTION, 6, LPARAM(hidden));
    Canvas c(kW, kH);
    PAN_CtlRenderOptions ro{};
    ro.hDC = c.dc();
    ro.dwFlags = PAN_RENDER_BACKGROUND;
    ro.rcDest = {0, 0, kW, kH};
    if (range) ro.Range = *range;
    Send(PAN_CTLM_RENDERONTODC, 0, &ro);
    return c.Pixels();
  }
  static int Ink(const std::vector<uint32_t>& px) {
    int n = 0;
    for (uint32_t p : px) n += p != 0xFFFFFF;
    return n;
  }
};

// A page with a plain line, and the entity a case changes.
std::shared_ptr<Document> Sheet(const std::function<void(Entity&)>& shape, bool withEntity = true) {
  DocumentBuilder b;
  b.AddPage(200, 100).AddLine(10, 10, 190, 10);
  if (withEntity) b.AddLine(20, 50, 180, 50).AddText(20, 70, 14, "Parts 123");
  auto doc = b.Build();
  if (withEntity)
    for (size_t i = 1; i < doc->pages[0].entities.size(); ++i) shape(doc->pages[0].entities[i]);
  return doc;
}

}  // namespace

TEST_F(DisplayPartsTest, ASwitchedOffPartDrawsAsThePageWithoutIt) {
  struct Case {
    const char* what;
    DWORD bit;
    std::function<void(Entity&)> shape;  // what the part gives the entities
    std::function<void(Entity&)> plain;  // how they draw without it
    bool removed;                        // the part's entities go altogether
  } cases[] = {
      {"dimensions", PAN_PARTS_DIMENSIONS, [](Entity& e) { e.parts = PAN_PARTS_DIMENSIONS; }, nullptr, true},
      {"external references", PAN_PARTS_XREFS, [](Entity& e) { e.parts = PAN_PARTS_XREFS; }, nullptr, true},
      {"line styles", PAN_PARTS_LINESTYLE, [](Entity& e) { e.EditDashPattern().dashes = {6, -6}; }, [](Entity&) {}, false},
      {"fonts", PAN_PARTS_FONTS, [](Entity& e) { e.EditText().font = "DejaVu Serif", e.EditText().capHeight = true; },
       [](Entity& e) { e.EditText().capHeight = true; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Open(Sheet(c.shape)), 0);
    auto shown = Picture(0), hidden = Picture(c.bit), other = Picture(PAN_PARTS_LINEWEIGHT);
    ASSERT_EQ(Open(c.removed ? Sheet(nullptr, false) : Sheet(c.plain)), 0);
    auto without = Picture(0);
    EXPECT_NE(shown, hidden);
    EXPECT_EQ(hidden, without);
    EXPECT_EQ(other, shown);  // another part's switch leaves it alone
  }
}

TEST_F(DisplayPartsTest, AStandInDrawsOnlyWhileItsPartIsOff) {
  // Strokes of a shape font and the plain text that stands in for them.
  auto doc = DocumentBuilder().AddPage(200, 100).AddLine(20, 50, 60, 80).AddText(100, 50, 14, "abc").Build();
  doc->pages[0].entities[0].parts = PAN_PARTS_FONTS;
  doc->pages[0].entities[1].standIn = PAN_PARTS_FONTS;
  ASSERT_EQ(Open(doc), 0);
  auto withFonts = Picture(0), without = Picture(PAN_PARTS_FONTS);
  auto strokes = DocumentBuilder().AddPage(200, 100).AddLine(20, 50, 60, 80).Build();
  auto plain = DocumentBuilder().AddPage(200, 100).AddText(100, 50, 14, "abc").Build();
  ASSERT_EQ(Open(strokes), 0);
  EXPECT_EQ(withFonts, Picture(0));
  ASSERT_EQ(Open(plain), 0);
  EXPECT_EQ(without, Picture(0));
}

TEST_F(DisplayPartsTest, JsonEntitiesNameTheirPart) {
  std::ofstream("parts.json") << R"({"pages": [{"width": 200, "height": 100, "entities": [
      {"type": "line", "points": [[10, 10], [190, 90]], "part": "dimension"},
      {"type": "line", "points": [[10, 90], [190, 10]], "part": "xref"}]}]})";
  Send(PAN_CTLM_SETFILE, 0xFFFF, "parts.json");
  ASSERT_EQ(PAN_GetCtlErrorCode(), 0);
  int both = Ink(Picture(0)), noDims = Ink(Picture(PAN_PARTS_DIMENSIONS));
  EXPECT_GT(both, noDims);
  EXPECT_GT(noDims, 0);
  EXPECT_EQ(Ink(Picture(PAN_PARTS_DIMENSIONS | PAN_PARTS_XREFS)), 0);

  std::ofstream("badpart.json") << R"({"pages": [{"width": 10, "height": 10, "entities": [
      {"type": "line", "points": [[0, 0], [1, 1]], "part": "hatch"}]}]})";
  Send(PAN_CTLM_SETFILE, 0xFFFF, "badpart.json");
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_BADFORMAT);
}

// A corpus drawing of dimensions: they go with their part.
TEST_F(DisplayPartsTest, CorpusDimensionsGoWithTheirPart) {
  if (!fs::is_directory(kCorpus)) GTEST_SKIP() << "no drawing corpus at " << kCorpus;
  Send(PAN_CTLM_SETFILE, 0xFFFF, (kCorpus / "dwg/r2.6/dim.dwg").string().c_str());
  ASSERT_EQ(PAN_GetCtlErrorCode(), 0);
  int all = Ink(Picture(0)), noDims = Ink(Picture(PAN_PARTS_DIMENSIONS));
  EXPECT_GT(all, 0);
  EXPECT_LT(noDims, all / 2);
}
