// The render converters over an engine that answers as told: the depth a
// request gets, the flags and colours the engine sees, the colour table of a
// two-colour picture, and what is refused.
#include <vector>

#include "fixture.h"
#include "quor/CvtOutput.h"
#include "quor/DOLVContext.h"
#include "quor/RenderOptions.h"
#include "quor/ZEPHException.h"
#include "viewcore/panstorage.h"

using namespace quortest;

namespace {

tagPAN_Rect Range(double w, double h) { return tagPAN_Rect{{0, 0, 0}, {w, h, 0}}; }

struct Png {
  int depth = 0, colourType = 0;
  std::vector<uint8_t> plte;
};

Png Header(const CPanMemoryStorage& storage) {
  Png png;
  const uint8_t* b = storage.GetBuffer();
  const long n = storage.GetBufferSize();
  if (!b || n < 33) return png;
  png.depth = b[24];
  png.colourType = b[25];
  for (long i = 8; i + 8 < n;) {
    const long length = long(b[i]) << 24 | long(b[i + 1]) << 16 | long(b[i + 2]) << 8 | long(b[i + 3]);
    if (std::string(reinterpret_cast<const char*>(b + i + 4), 4) == "PLTE")
      png.plte.assign(b + i + 8, b + i + 8 + length);
    i += 12 + length;
  }
  return png;
}

TEST(RenderTest, AnInvalidDocumentIsRefusedAndNothingIsWritten) {
  FakeContext f;
  f.engine().kind = 0;
  quor::CCvtDIB dib(&f.control());
  CPanMemoryStorage storage(nullptr, -1, 0, 4096);
  try {
    dib.Render(Range(10, 10), Range(10, 10), "PNG", storage);
    FAIL() << "no exception";
  } catch (const ZEPHException& e) {
    EXPECT_STREQ(e.what(), "CCvtDIB::Render: Invalid file info");
  }
  EXPECT_EQ(storage.GetBufferSize(), 0);
  EXPECT_EQ(f.engine().Count(PAN_CTLM_RENDERONTODC), 0);
}

TEST(RenderTest, TheDepthFollowsFormatModesAndDocument) {
  const struct {
    const char* what;
    const char* format;
    uint32_t modes;
    uint32_t hints;
    uint8_t forceToBlack;
    int depth, colourType;
  } cases[] = {
      {"monochrome request", "PNG", 0x100, 0, 0, 1, 3},
      {"JPEG of a monochrome request is still true colour", "JPG", 0x100, 0, 0, 8, 2},
      {"several pages with force to black", "PNG", 0x100, PAN_HINT_MULTIPAGE, 1, 8, 2},
      {"several pages, plain monochrome", "PNG", 0x100, PAN_HINT_MULTIPAGE, 0, 1, 3},
  };
  for (const auto& c : cases) {
    FakeContext f;
    f.engine().kind = 2;
    f.engine().hints = c.hints;
    quor::CCvtDIB dib(&f.control());
    dib.m_dwModes = c.modes;
    dib.m_bForceToBlack = c.forceToBlack;
    CPanMemoryStorage storage(nullptr, -1, 0, 4096);
    ASSERT_TRUE(dib.Render(Range(100, 50), Range(40, 30), c.format, storage)) << c.what;
    if (std::string(c.format) == "JPG") {
      EXPECT_EQ(storage.GetBuffer()[0], 0xFF) << c.what;
      continue;
    }
    Png png = Header(storage);
    EXPECT_EQ(png.depth, c.depth) << c.what;
    EXPECT_EQ(png.colourType, c.colourType) << c.what;
  }
}

TEST(RenderTest, AOneBitRenderAsksForBlackOnWhiteAndRecoloursTheTable) {
  FakeContext f;
  f.engine().kind = 2;
  quor::CCvtDIB dib(&f.control());
  dib.m_dwModes = 0x100;
  dib.m_crBackground = RGB(0, 0, 255);
  dib.m_crForeground = RGB(255, 0, 0);
  dib.m_bTransparent = false;
  CPanMemoryStorage storage(nullptr, -1, 0, 4096);
  ASSERT_TRUE(dib.Render(Range(100, 50), Range(40, 30), "PNG", storage));
  const PAN_CtlRenderOptions& r = f.engine().rendered;
  EXPECT_TRUE(r.dwFlags & 0x8) << "a vector drawing";
  EXPECT_TRUE(r.dwFlags & 0x100) << "a one-bit bitmap";
  EXPECT_EQ(r.rcDest.right, 40);
  EXPECT_EQ(r.rcDest.bottom, 30);
  // Engine colours: white and black for the render, then the saved ones again.
  const auto& set = f.engine().coloursSet;
  ASSERT_EQ(set.size(), 4u);
  EXPECT_EQ(set[0], std::make_pair(WPARAM(3), COLORREF(0xFFFFFF)));
  EXPECT_EQ(set[1], std::make_pair(WPARAM(2), COLORREF(0)));
  EXPECT_EQ(set[2], std::make_pair(WPARAM(3), COLORREF(0xC0C0C0)));
  EXPECT_EQ(set[3], std::make_pair(WPARAM(2), COLORREF(0xC0C0C0)));
  // The table: the black entry carries the foreground, the white one the background.
  Png png = Header(storage);
  ASSERT_EQ(png.plte.size(), 6u);
  EXPECT_EQ(std::vector<uint8_t>(png.plte.begin(), png.plte.begin() + 3), (std::vector<uint8_t>{255, 0, 0}));
  EXPECT_EQ(std::vector<uint8_t>(png.plte.begin() + 3, png.plte.end()), (std::vector<uint8_t>{0, 0, 255}));
}

TEST(RenderTest, ATextDocumentsMetafileGetsAWhiteBackgroundUnlessTheRequestHasNone) {
  for (COLORREF requested : {COLORREF(0), COLORREF(RGB(10, 20, 30))}) {
    FakeContext f;
    f.engine().kind = 5;
    quor::RenderOptions o;
    o.strFormat = "WMF";
    o.dstRange = Range(50, 40);
    o.crBackground = requested;
    CPanMemoryStorage storage(nullptr, -1, 0, 4096);
    f.context().fileRender(o, storage);
    EXPECT_GT(storage.GetBufferSize(), 18);
    ASSERT_FALSE(f.engine().coloursSet.empty());
    EXPECT_EQ(f.engine().coloursSet[0], std::make_pair(WPARAM(3), requested ? COLORREF(0xFFFFFF) : COLORREF(0)));
  }
}

TEST(RenderTest, FormatsAreComparedExactlyAndOversizedBitmapsAreRefused) {
  const struct {
    const char* format;
    double width, height;
    const char* message;
  } cases[] = {
      {"jpg", 10, 10, "Unsupported format: jpg"},
      {"emf", 10, 10, "Unsupported format: emf"},
      {"GIF", 10, 10, "CCvtDIB::Render: GIF output is not available"},
      {"PNG", 40000, 10, "CCvtDIB::Render: Invalid bitmap size"},
      {"PNG", 20000, 20000, "CCvtDIB::Render: Invalid bitmap size"},
      {"PNG", 0.5, 10, "CCvtDIB::Render: Invalid bitmap size"},
  };
  for (const auto& c : cases) {
    FakeContext f;
    f.engine().kind = 2;
    quor::RenderOptions o;
    o.strFormat = c.format;
    o.dstRange = Range(c.width, c.height);
    CPanMemoryStorage storage(nullptr, -1, 0, 4096);
    try {
      f.context().fileRender(o, storage);
      ADD_FAILURE() << c.format << " " << c.width << ": no exception";
    } catch (const ZEPHException& e) {
      EXPECT_STREQ(e.what(), c.message) << c.format << " " << c.width;
    }
    EXPECT_EQ(storage.GetBufferSize(), 0) << c.format;
  }
}

}  // namespace
