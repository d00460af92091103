// Pictures drawn through a deferring DC (the engine walks the page on its
// thread, another thread makes the pixels) are the pictures drawn directly,
// pixel for pixel: drawings of the corpus and the examples, texts, dashes,
// fills, gradients and images, at every depth a render uses, with and
// without anti-aliasing.
#include <cstring>
#include <thread>

#include "drawing_fixture.h"

using namespace ctlbase;
using drawtest::kCorpus;

namespace {

// A DIB section of a depth (a grey or default colour table below 24 bits).
class Dib {
 public:
  // The height is given as positive, so row 0 in memory is the bottom row of the picture. A new
  // bitmap is filled with white, so every picture starts from the same pixels.
  Dib(int w, int h, int depth) {
    // BITMAPINFO declares only one colour entry, so the buffer is sized by hand for the largest
    // table, 256 entries. The vector zeroes it, which leaves the header fields not set below at 0:
    // uncompressed, with a full colour table.
    std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* bmi = reinterpret_cast<BITMAPINFO*>(info.data());
    bmi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi->bmiHeader.biWidth = w;
    bmi->bmiHeader.biHeight = h;
    bmi->bmiHeader.biPlanes = 1;
    bmi->bmiHeader.biBitCount = WORD(depth);
    const int colours = depth <= 8 ? 1 << depth : 0;
    for (int i = 0; i < colours; ++i) {
      BYTE v = BYTE(i * 255 / (colours - 1));
      // RGBQUAD runs blue, green, red. At 8 bits green cycles through 0 to 252 every eight entries
      // while blue and red rise steadily, so entry 9 is blue 9, green 36, red 9. At 1 bit the two
      // entries are black and white.
      bmi->bmiColors[i] = RGBQUAD{v, BYTE(depth == 8 ? (i % 8) * 36 : v), v, 0};
    }
    dc_ = CreateCompatibleDC(nullptr);
    bmp_ = CreateDIBSection(dc_, bmi, DIB_RGB_COLORS, &bits_, nullptr, 0);
    // The DC's first bitmap is kept because a bitmap can't be deleted while it is selected; the
    // destructor puts the old one back first.
    old_ = SelectObject(dc_, bmp_);
    // Rows are padded to whole 32-bit words: 640 pixels at 1 bit take 80 bytes, at 24 bits 1920.
    // The 64-bit product keeps wide rows from overflowing.
    size_ = size_t((int64_t(w) * depth + 31) / 32 * 4) * size_t(h);
    RECT all{0, 0, w, h};
    HBRUSH white = CreateSolidBrush(0xFFFFFF);
    FillRect(dc_, &all, white);
    DeleteObject(white);
  }
  ~Dib() {
    SelectObject(dc_, old_);
    DeleteObject(bmp_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  std::vector<uint8_t> Bits() const {
    // GDI may batch drawing calls, so they are flushed before the memory is read directly. The
    // result is a copy that later drawing doesn't change.
    GdiFlush();
    const auto* p = static_cast<const uint8_t*>(bits_);
    return std::vector<uint8_t>(p, p + size_);
  }

 private:
  HDC dc_;
  HBITMAP bmp_;
  HGDIOBJ old_;
  // Belongs to the bitmap and is gone once that is deleted.
  void* bits_ = nullptr;
  size_t size_ = 0;
};

class DeferredRenderTest : public drawtest::DrawingTest {
 protected:
  // The page rendered w x h at the depth, drawn at once or through a
  // deferring DC whose drawing another thread draws.
  std::vector<uint8_t> Picture(int w, int h, int depth, bool deferred, DWORD flags) {
    Dib dib(w, h, depth);
    // Deferring has to begin before the render request, or the engine's calls would draw at once.
    if (deferred) EXPECT_TRUE(GdiBeginDeferred(dib.dc()));
    PAN_CtlRenderOptions ro{};
    ro.hDC = dib.dc();
    ro.dwFlags = flags;
    ro.rcDest = {0, 0, w, h};
    Send(PAN_CTLM_RENDERONTODC, 0, &ro);
    if (deferred) {
      BOOL played = FALSE;
      // The join makes the playing thread finish before the result is checked and the bits are
      // copied.
      std::thread([&] { played = GdiPlayDeferred(dib.dc()); }).join();
      EXPECT_TRUE(played);
    }
    return dib.Bits();
  }
  // Every depth and smoothing setting: the two pictures are the same bytes.
  void ExpectSame(const std::string& what, int w = 640, int h = 480) {
    // Two smoothing settings, four depths and two flag values give 16 comparisons, each of two
    // fresh renders.
    for (int smooth : {0, 1}) {
      Send(PAN_CTLM_SETIMAGEEX, 1, LPARAM(smooth));
      for (int depth : {32, 24, 8, 1})
        for (DWORD flags : {DWORD(PAN_RENDER_BACKGROUND), DWORD(PAN_RENDER_BAND)}) {
          const std::vector<uint8_t> direct = Picture(w, h, depth, false, flags);
          const std::vector<uint8_t> later = Picture(w, h, depth, true, flags);
          ASSERT_EQ(direct.size(), later.size());
          size_t differ = 0;
          // Counts bytes, not pixels: one wrong pixel at 32 bits can add up to four.
          for (size_t i = 0; i < direct.size(); ++i) differ += direct[i] != later[i];
          EXPECT_EQ(differ, 0u) << what << ", " << depth << " bits, smoothing " << smooth << ", flags " << flags;
        }
    }
  }
};

// The fixed seed gives the same picture in every run, so both renders get equal input. The 32-bit
// product wraps by design, and the low byte, the least random in such a generator, is dropped.
std::shared_ptr<Raster> Noise(int w, int h) {
  auto r = std::make_shared<Raster>();
  r->width = w, r->height = h;
  uint32_t seed = 12345;
  for (int i = 0; i < w * h; ++i) {
    seed = seed * 1103515245 + 12345;
    r->pixels.push_back(seed >> 8 & 0xFFFFFF);
  }
  return r;
}

}  // namespace

TEST_F(DeferredRenderTest, ABuiltPageOfEveryKindOfEntityDrawsTheSame) {
  DocumentBuilder b;
  b.AddPage(400, 300).AddLayer("L", RGB(0, 128, 255));
  b.OnLayer("L").AddLine(10, 10, 390, 290).AddLine(10, 290, 390, 10, RGB(255, 0, 0), 3);
  b.AddArc(200, 150, 80, 30, 250, RGB(0, 160, 0));
  b.AddPolygon({{20, 20, 0}, {150, 40, 0}, {90, 140, 0}}, RGB(0, 0, 0), RGB(255, 200, 0));
  b.AddPolyline({{300, 20, 0}, {380, 60, 0}, {320, 120, 0}, {390, 200, 0}}, RGB(128, 0, 128));
  b.AddText(30, 200, 18, "Deferred text", RGB(0, 0, 0));
  Entity turned;
  turned.type = EntityType::Text;
  turned.points = {{250, 230, 0}};
  turned.EditText().text = "turned";
  turned.EditText().height = 14;
  turned.EditText().rotation = 35;
  turned.color = RGB(200, 0, 0);
  // Copied after turned is complete, so it keeps the height, rotation and colour and replaces only
  // the text, the two direction vectors and the position.
  Entity askew = turned;
  askew.EditText().text = "askew";
  askew.EditText().along = {1, 0.2, 0};
  askew.EditText().up = {-0.3, 1, 0};
  askew.points = {{60, 250, 0}};
  Entity dashed;
  dashed.type = EntityType::Polyline;
  dashed.points = {{10, 150, 0}, {390, 160, 0}, {200, 280, 0}};
  dashed.EditDashPattern().dashes = {6, -3, 0, -3};
  dashed.color = RGB(0, 0, 255);
  dashed.width = 2;
  Entity graded;
  graded.type = EntityType::Polygon;
  graded.points = {{220, 40, 0}, {300, 40, 0}, {300, 110, 0}, {220, 110, 0}};
  graded.fill = RGB(0, 0, 255);
  graded.color = RGB(0, 0, 0);
  auto g = std::make_shared<GradientFill>();
  // The gradient runs between opposite corners of the polygon, so the colour changes both across
  // and down.
  g->from = {220, 40, 0}, g->to = {300, 110, 0}, g->first = RGB(255, 0, 0), g->second = RGB(0, 0, 255);
  graded.EditContent().gradient = g;
  b.AddImage(160, 160, 240, 220, Noise(37, 23));
  Entity spanned;
  spanned.type = EntityType::Image;
  spanned.EditContent().image = Noise(50, 30);
  spanned.points = {{320, 200, 0}, {390, 230, 0}, {300, 260, 0}, {320, 200, 0}, {390, 230, 0}, {350, 280, 0}};
  // Forty nearly upright lines, 3 units aside over 290, from black to red 234, which give
  // smoothing many shallow steps to reproduce.
  for (int i = 0; i < 40; ++i) b.AddLine(5 + i * 9, 5, 5 + i * 9 + 3, 295, RGB(i * 6, 0, 0));
  auto doc = b.Build();
  // These entities are made by hand, so they join the page after the build and follow the
  // builder's own in its list.
  for (const Entity& e : {turned, askew, dashed, graded, spanned}) doc->pages[0].entities.push_back(e);
  ASSERT_EQ(Open(doc), PAN_ERR_NONE);
  ExpectSame("built page");
}

TEST_F(DeferredRenderTest, DrawingsOfTheExamplesAndTheCorpusDrawTheSame) {
  std::vector<std::filesystem::path> files = {drawtest::kExample,
                                              std::filesystem::path(NYX_SOURCE_DIR) / "examples" / "plan.json",
                                              std::filesystem::path(NYX_SOURCE_DIR) / "examples" / "amp_board.json"};
  // The corpus is optional: without it, or without some of its files, the test still runs on the
  // three examples, which must open.
  if (std::filesystem::is_directory(kCorpus)) {
    for (const char* name : {"dwg/example_r13.dwg", "dwg/2000/Leader.dwg", "dwg/2000/Text.dwg", "dwg/2000/Line.dwg",
                             "dwg/2004/Underlay.dwg", "dwg/2000/entities-2d.dwg", "dxf/2000/TS1.dxf"})
      if (std::filesystem::exists(kCorpus / name)) files.push_back(kCorpus / name);
  } else {
    std::printf("no corpus at %s: only the examples are drawn\n", kCorpus.c_str());
  }
  for (const auto& file : files) {
    ASSERT_EQ(OpenFile(file.string()), PAN_ERR_NONE) << file;
    ExpectSame(file.filename().string(), 800, 600);
  }
}

TEST_F(DeferredRenderTest, NothingIsDrawnUntilTheDrawingIsPlayedOrItsPixelsAreRead) {
  DocumentBuilder b;
  b.AddPage(100, 100).AddLine(0, 0, 100, 100, RGB(0, 0, 0));
  ASSERT_EQ(Open(b.Build()), PAN_ERR_NONE);
  Dib dib(100, 100, 32);
  const std::vector<uint8_t> blank = dib.Bits();
  ASSERT_TRUE(GdiBeginDeferred(dib.dc()));
  EXPECT_TRUE(GdiIsDeferring(dib.dc()));
  PAN_CtlRenderOptions ro{};
  ro.hDC = dib.dc();
  ro.dwFlags = PAN_RENDER_BACKGROUND;
  ro.rcDest = {0, 0, 100, 100};
  Send(PAN_CTLM_RENDERONTODC, 0, &ro);
  // Bits reads the memory without going through the DC, so it doesn't set off the kept drawing.
  EXPECT_EQ(dib.Bits(), blank) << "the engine's thread drew pixels";
  // A read of the pixels through the DC draws what it keeps first.
  GetPixel(dib.dc(), 0, 0);
  EXPECT_NE(dib.Bits(), blank);
  // The read drew the pixels but left the DC deferring, so this call still succeeds and ends that
  // state; a second one has nothing to end and fails.
  EXPECT_TRUE(GdiPlayDeferred(dib.dc()));
  EXPECT_FALSE(GdiIsDeferring(dib.dc()));
  EXPECT_FALSE(GdiPlayDeferred(dib.dc()));
}
