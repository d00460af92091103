// Conversion of a drawing with markups: the view's markups go into the
// conversion and are drawn over the output where they lie on the drawing,
// in pictures whose proportions differ from the drawing's and in PDF.
#include <CvtOutputOptions.h>
#include <convcore.h>
#include <ctlbase/document.h>
#include <gdi/gdiextra.h>

#include <climits>
#include <cstdio>
#include <string>

#include "markupviewfixture.h"

namespace fs = std::filesystem;

namespace {

// A picture read back from the output: rows from the top, 0x00RRGGBB.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// The bounding box of the pixels near a colour.
struct Ink {
  int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
  bool Empty() const { return right < 0; }
  double MidX() const { return (left + right) / 2.0; }
  double MidY() const { return (top + bottom) / 2.0; }
};

Ink InkOf(const Picture& p, uint32_t rgb) {
  Ink ink;
  auto near = [&](uint32_t c) {
    int d = 0;
    for (int shift : {0, 8, 16}) d += std::abs(int((c >> shift) & 0xFF) - int((rgb >> shift) & 0xFF));
    return d < 120;
  };
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (near(p.At(x, y))) {
        ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
      }
  return ink;
}

std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  char buf[512];
  while (pipe && fgets(buf, sizeof buf, pipe)) out += buf;
  if (pipe) pclose(pipe);
  return out;
}

constexpr uint32_t kBlack = 0x000000, kRed = 0xFF0000;

}  // namespace

class MarkupConvertTest : public MarkupViewFixture {
 protected:
  void SetUp() override {
    MarkupViewFixture::SetUp();
    std::ofstream ini(dir / "printers.ini");
    ini << "[Printers]\nNames=" CVT_PDF_PRINTER "\n[" CVT_PDF_PRINTER "]\nFolder=" << dir.string()
        << "\nResolution=300\n";
    ini.close();
    GdiSetPrinterSettingsFile((dir / "printers.ini").c_str());
    // The fixture's drawing is 200 by 100 with a black line across it at y
    // 90. The markup: a red line 2 units wide at y 20 from x 50 to 150, and
    // a blue text below the drawing's line.
    MRK_CtlEntity line{};
    line.nKind = MRK_KIND_LINE;
    line.crColor = int32_t(RGB(255, 0, 0));
    line.dLineWidth = 2;
    line.nPoints = 2;
    line.points[0] = {50, 20, 0};
    line.points[1] = {150, 20, 0};
    ASSERT_GT(Markup()->AddEntity(&line), 0);
    MRK_CtlEntity text{};
    text.nKind = MRK_KIND_TEXT;
    text.crColor = int32_t(RGB(0, 0, 255));
    text.dLineWidth = -1;
    text.nPoints = 1;
    text.points[0] = text.textPos = {20, 60, 0};
    text.pszText = const_cast<char*>("Checked by QA");
    ASSERT_GT(Markup()->AddEntity(&text), 0);
  }
  void TearDown() override {
    GdiSetPrinterSettingsFile(nullptr);
    MarkupViewFixture::TearDown();
  }
  void Option(const char* key, const std::string& value) {
    ::WritePrivateProfileStringA("Output Options", key, value.c_str(), profile.c_str());
  }
  // Converts the page shown with the stored output options; the output file.
  fs::path Convert(const char* module, const char* name, int width, int height) {
    fs::path out = dir / name;
    Option("CONVERTTO", module);
    Option("OUTPUTFILE", out.string());
    Option("CONVERTAREA", "EXTENTS");
    Option("SCALING", "0");
    Option("Pages", "2");
    Option("WIDTH", std::to_string(width));
    Option("HEIGHT", std::to_string(height));
    std::string error;
    EXPECT_TRUE(ConvertWithOutputOptions(view, &error)) << error;
    return out;
  }
  // The red markup line lies 70 drawing units below the drawing's line and
  // spans its middle half: measured against the drawing as it came out.
  void ExpectMarkupOnDrawing(const Picture& p, const std::string& what) {
    Ink drawing = InkOf(p, kBlack), markup = InkOf(p, kRed);
    ASSERT_FALSE(drawing.Empty()) << what;
    ASSERT_FALSE(markup.Empty()) << what << ": the markup is in the output";
    double scale = (drawing.right - drawing.left) / 200.0;
    double tolerance = 2 + scale;
    EXPECT_NEAR(markup.MidY(), drawing.MidY() + 70 * scale, tolerance) << what;
    EXPECT_NEAR(markup.MidX(), drawing.left + 100 * scale, tolerance) << what;
    EXPECT_NEAR(markup.right - markup.left, 100 * scale, 2 * tolerance) << what;
  }
};

// Pictures as wide as the drawing's proportions and wider or taller: the
// drawing is centred at its own proportions and the markups go with it.
TEST_F(MarkupConvertTest, PicturesShowTheMarkupsWhereTheyLieOnTheDrawing) {
  const struct {
    int width, height;
  } sizes[] = {{400, 200}, {400, 400}, {800, 200}};
  for (const auto& size : sizes) {
    std::string what = std::to_string(size.width) + "x" + std::to_string(size.height);
    fs::path out = Convert("PC_PNG", ("plan_" + what + ".png").c_str(), size.width, size.height);
    ctlbase::Raster raster;
    ASSERT_EQ(ctlbase::LoadPngRaster(out.string(), raster), 0) << what;
    Picture p{raster.width, raster.height, raster.pixels};
    ASSERT_EQ(p.width, size.width);
    ASSERT_EQ(p.height, size.height);
    ExpectMarkupOnDrawing(p, what);
    // The drawing itself sits in the middle of the picture.
    double scale = std::min(size.width / 200.0, size.height / 100.0);
    Ink drawing = InkOf(p, kBlack);
    EXPECT_NEAR(drawing.MidX(), size.width / 2.0, 2) << what;
    EXPECT_NEAR(drawing.MidY(), size.height / 2.0 - 40 * scale, 2 + scale) << what;
  }
  // The view's markup control keeps its page and colours.
  int32_t page = -1;
  Markup()->SendMsg(MRK_CTLM_GETPAGE, 0, reinterpret_cast<LPARAM>(&page));
  EXPECT_EQ(page, 0);
}

TEST_F(MarkupConvertTest, PdfShowsTheMarkupsAndTheirTexts) {
  if (std::system("command -v pdftoppm > /dev/null && command -v pdftotext > /dev/null") != 0)
    GTEST_SKIP() << "poppler-utils is not installed";
  fs::path pdf = Convert("PC_PDF", "plan.pdf", 0, 0);
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_NE(Output("pdftotext '" + pdf.string() + "' -").find("Checked by QA"), std::string::npos);

  std::string base = (dir / "plan_pdf").string();
  ASSERT_EQ(std::system(("pdftoppm -r 50 -singlefile '" + pdf.string() + "' '" + base + "'").c_str()), 0);
  std::ifstream in(base + ".ppm", std::ios::binary);
  std::string magic;
  int width = 0, height = 0, max = 0;
  in >> magic >> width >> height >> max;
  in.get();
  ASSERT_EQ(magic, "P6");
  Picture p{width, height, {}};
  for (int i = 0; i < width * height; ++i) {
    unsigned char rgb[3] = {};
    in.read(reinterpret_cast<char*>(rgb), 3);
    p.pixels.push_back(uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2]);
  }
  ExpectMarkupOnDrawing(p, "PDF");
}

// Without markup files in the request the converter draws none, even with
// the markup window at hand.
TEST_F(MarkupConvertTest, NoMarkupFilesNoMarkups) {
  CConvert converter(control.GetSafeHwnd(), Markup()->GetHwnd());
  CCvtOptions o;
  o.SetModule("PC_PNG");
  fs::path out = dir / "bare.png";
  o.SetFileName(out.c_str());
  o.width = 400, o.height = 200;
  ASSERT_TRUE(converter.Convert(o)) << converter.GetLastErrorText();
  ctlbase::Raster raster;
  ASSERT_EQ(ctlbase::LoadPngRaster(out.string(), raster), 0);
  Picture p{raster.width, raster.height, raster.pixels};
  EXPECT_FALSE(InkOf(p, kBlack).Empty());
  EXPECT_TRUE(InkOf(p, kRed).Empty());
}
