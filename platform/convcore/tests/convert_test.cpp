// The converters: every output format written from a three-page document
// and checked by an independent reader, the PDF printer, page files, cancel
// and failures leaving nothing behind, and the corpus drawings.
#include <convcore.h>
#include <ctlbase.h>
#include <ctlbase/document.h>
#include <ctlbase/model3d.h>
#include <ctlbase/panmsgs.h>
#include <gdi/gdiextra.h>
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Runs a command through the shell and returns what it printed on standard output; standard error
// is left out unless the command redirects it. When popen fails the result is empty and status is
// not touched, so callers preset status to -1 to keep that case from looking like success.
std::string Shell(const std::string& cmd, int* status = nullptr) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // pclose waits for the command to end and yields the raw wait status, in which 0 means a normal
  // exit with code 0. Other values are not plain exit codes, so the tests compare with 0 alone.
  int st = pclose(p);
  if (status) *status = st;
  return out;
}
// Relies on the shell's own "command -v", which prints something for a tool it can find and
// nothing otherwise, so empty output means the tool is absent.
bool Have(const char* tool) { return !Shell(std::string("command -v ") + tool).empty(); }

// Three pages: a red line and an arc on layers, a circle, a text.
const char* kPlan = R"({
  "kind": "vector", "description": "test plan",
  "pages": [
    { "width": 200, "height": 100,
      "layers": [ { "name": "Walls", "color": "#000000" }, { "name": "Notes", "color": "#0000ff" } ],
      "entities": [
        { "type": "polygon", "layer": "Walls", "points": [[10, 10], [190, 10], [190, 90], [10, 90]] },
        { "type": "line", "layer": "Walls", "color": "#ff0000", "width": 3, "points": [[10, 50], [190, 50]] },
        { "type": "arc", "layer": "Walls", "center": [100, 50], "radius": 20, "start": 0, "sweep": 180 },
        { "type": "text", "layer": "Notes", "at": [20, 70], "height": 6, "text": "Ground floor" } ] },
    { "width": 100, "height": 100,
      "entities": [ { "type": "circle", "center": [50, 50], "radius": 30 } ] },
    { "width": 210, "height": 297,
      "entities": [ { "type": "text", "at": [20, 270], "height": 10, "text": "Legend" } ] }
  ]
})";

// A cancel object that says yes once it has been asked more than a set number of times. Stopper(0)
// cancels at the first question; Stopper(2) would let two pass and cancel at the third. The count
// is public so that a test can also check how often the converter asked.
class Stopper : public CCvtCancel {
 public:
  explicit Stopper(int after) : after_(after) {}
  // The count goes up before the comparison: with after_ at 0 the first call compares 1 > 0 and
  // cancels.
  bool IsCanceled() override { return ++asked_ > after_; }
  int asked_ = 0;

 private:
  int after_;
};

// Gives each test an emptied folder, a printer settings file, loaded controls and one engine
// window. The folder has a fixed name under the working directory and is wiped in SetUp, so tests
// that share a working directory must run one after the other.
class ConvertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The path is made absolute because it goes into the printer settings and into shell commands
    // as well as into the engine.
    dir = fs::absolute("conv_out");
    fs::remove_all(dir);
    fs::create_directories(dir / "jobs");
    // The unnamed stream is closed at the end of this statement, so the plan is complete on disk
    // before a test opens it.
    std::ofstream(dir / "plan.json") << kPlan;
    std::ofstream ini(dir / "printers.ini");
    // The default printer is Office, not the PDF printer, so a PDF conversion has to pick its
    // printer by name. Both printers have jobs as their folder, which lets a test notice a job
    // that went there instead of to the output file.
    ini << "[Printers]\nDefault=Office\nNames=Office, " CVT_PDF_PRINTER "\n\n[Office]\nFolder="
        << (dir / "jobs").string() << "\n\n[" CVT_PDF_PRINTER "]\nFolder=" << (dir / "jobs").string()
        << "\nPaper=1\nResolution=300\n";
    // Closing flushes the text; the file has to be complete before its path is handed over on the
    // next line.
    ini.close();
    GdiSetPrinterSettingsFile((dir / "printers.ini").c_str());
    // The controls are loaded before the engine window is created, and TearDown goes the other
    // way: first the window, then the controls.
    ASSERT_TRUE(PAN_LoadControls("convtest.ini", "NYXTEST"));
    PAN_CtlRect r{0, 0, 400, 300};
    engine = PAN_CreateControl(nullptr, 1, &r, nullptr, nullptr);
    ASSERT_NE(engine, nullptr);
  }
  void TearDown() override {
    // TearDown runs even when an assertion in SetUp failed, and then engine may still be null,
    // hence the check.
    if (IsWindow(engine)) DestroyWindow(engine);
    PAN_FreeControls();
    GdiSetPrinterSettingsFile(nullptr);
  }
  // The message carries the path as a bare pointer, which stays valid because SendMessageA returns
  // only after the message was handled. Success is read from the control error code, not from the
  // message's result, so no other control call may come between the two.
  bool Open(const fs::path& file) {
    SendMessageA(engine, PAN_CTLM_SETFILE, 0xFFFF, reinterpret_cast<LPARAM>(file.c_str()));
    return PAN_GetCtlErrorCode() == 0;
  }
  // Common options: a picture of 400 by 200 pixels, which is two pixels per unit on the plan's
  // first page of 200 by 100. With pages at 0 the whole document is converted, with 2 only the
  // page on show. Tests that set units to 1 give width and height in inches.
  CCvtOptions Options(const char* module, const fs::path& out, int pages = 0) {
    CCvtOptions o;
    o.SetModule(module);
    o.SetFileName(out.c_str());
    o.units = 0;
    o.width = 400, o.height = 200;
    o.pages = pages;
    return o;
  }
  // Counts regular files directly in the folder; subfolders are neither counted nor entered. A
  // folder that does not exist makes the iterator throw, so it has to be created first.
  int FilesIn(const fs::path& folder) {
    int n = 0;
    for (auto& e : fs::directory_iterator(folder)) n += e.is_regular_file();
    return n;
  }
  // Files of a folder left half-written (the parts written beside outputs).
  int PartsIn(const fs::path& folder) {
    // Symbolic links are left out because one test plants links with this same ending and expects
    // them to stay.
    int n = 0;
    for (auto& e : fs::directory_iterator(folder))
      n += !e.is_symlink() && e.path().string().ends_with(".part~");
    return n;
  }
  fs::path dir;
  HWND engine = nullptr;
};

TEST_F(ConvertTest, FormatsFollowTheDocument) {
  ASSERT_TRUE(Open(dir / "plan.json"));
  CConvert cvt(engine);
  auto formats = cvt.GetFormats();
  ASSERT_NE(cvt.GetFormatFromModuleName("PC_DXF"), nullptr) << "a vector document converts to DXF";
  const CCvtFormat* pdf = cvt.GetFormatFromModuleName("PC_PDF");
  ASSERT_NE(pdf, nullptr);
  EXPECT_EQ(pdf->m_nType, CVT_FORMAT_PDF);
  EXPECT_TRUE(pdf->m_dwHints & CVT_HINT_MULTIPAGE);
  const CCvtFormat* tiff = cvt.GetFormatFromModuleName("PC_TIFF");
  ASSERT_NE(tiff, nullptr);
  EXPECT_EQ(tiff->m_subFormats.size(), 3u);
  EXPECT_EQ(cvt.GetFormatFromModuleName("PC_NONE"), nullptr);
  // The names a control's settings store and the plain names a user types,
  // in any case, lead to the same formats.
  const std::pair<const char*, const char*> names[] = {
      {"PCVC_PDF", "PC_PDF"}, {"pcrs_tif", "PC_TIFF"}, {"PCRS_BMP", "PC_BMP"}, {"PCVC_PS", "PC_PS"},
      {"PCVC_DXF", "PC_DXF"}, {"PNG", "PC_PNG"},       {"jpeg", "PC_JPEG"},    {"Jpg", "PC_JPEG"},
      {"bmp", "PC_BMP"},      {"TIFF", "PC_TIFF"},     {"tif", "PC_TIFF"},     {"svg", "PC_SVG"},
      {"PS", "PC_PS"},        {"pdf", "PC_PDF"},       {"DXF", "PC_DXF"},      {"pc_png", "PC_PNG"}};
  // Each name is looked up through the converter, so the test covers both the spelling and the
  // fact that the open document offers the format.
  for (const auto& [name, module] : names) {
    const CCvtFormat* f = cvt.GetFormatFromModuleName(name);
    ASSERT_NE(f, nullptr) << name;
    EXPECT_EQ(f->m_strModule, module);
  }
  EXPECT_EQ(cvt.GetFormatFromModuleName("PCRS_GIF"), nullptr) << "a format this library does not write";
  // A model's format is known, not offered for a drawing; an unknown name
  // is told with the names there are.
  EXPECT_EQ(CvtModuleOfFormatName("stl"), "PC3D_STL");
  // The two lookups differ: CvtModuleOfFormatName knows a format by its name alone, while the
  // converter answers only for what the open document can become. That is why STL has a module
  // above and still gives null here.
  EXPECT_EQ(cvt.GetFormatFromModuleName("STL"), nullptr);
  EXPECT_EQ(CvtNoFormatReason("STL"), "this document cannot be converted to STL");
  EXPECT_EQ(CvtNoFormatReason("GIF"),
            "unknown output format \"GIF\" (the formats are PNG, JPEG, JPG, BMP, TIFF, TIF, SVG, PS, PDF, DXF, STL)");

  // A raster document has no DXF.
  ASSERT_TRUE(GdiSaveBitmapPng(GdiGetScreenBitmap(), (dir / "picture.png").c_str()));
  ASSERT_TRUE(Open(dir / "picture.png"));
  // A second converter is made after the picture is opened, so its formats are those of the new
  // document and not of the plan.
  CConvert raster(engine);
  EXPECT_EQ(raster.GetFormatFromModuleName("PC_DXF"), nullptr);
  EXPECT_NE(raster.GetFormatFromModuleName("PC_PNG"), nullptr);
}

// Every page of a single-page format becomes a file of its own, each a
// valid picture that shows its page.
TEST_F(ConvertTest, RasterPagesBecomeFilesEachReaderAccepts) {
  ASSERT_TRUE(Open(dir / "plan.json"));
  struct Case {
    const char* module;
    const char* ext;
    int depth;
  };
  // PNG appears twice, at 24 bits and at 1 bit, with the same file names; the clean-up at the end
  // of the loop keeps the two apart.
  for (const Case& c : {Case{"PC_PNG", "png", 24}, Case{"PC_PNG", "png", 1}, Case{"PC_JPEG", "jpg", 24},
                        Case{"PC_BMP", "bmp", 8}}) {
    SCOPED_TRACE(std::string(c.module) + " " + std::to_string(c.depth));
    // This name is only the pattern: with three pages the converter puts the page number before
    // the extension, so plan.png becomes plan_1.png, plan_2.png and plan_3.png.
    fs::path out = dir / (std::string("plan.") + c.ext);
    CConvert cvt(engine);
    CCvtOptions o = Options(c.module, out);
    o.colourDepth = c.depth;
    ASSERT_TRUE(cvt.Convert(o)) << cvt.GetLastErrorText();
    ASSERT_EQ(cvt.GetWrittenFiles().size(), 3u);
    for (int page = 1; page <= 3; ++page) {
      fs::path file = dir / ("plan_" + std::to_string(page) + "." + c.ext);
      ASSERT_TRUE(fs::exists(file)) << file;
      if (std::string(c.ext) == "png" && Have("pngcheck")) {
        int status = -1;
        std::string said = Shell("pngcheck '" + file.string() + "'", &status);
        EXPECT_EQ(status, 0) << said;
      }
    }
    EXPECT_EQ(PartsIn(dir), 0);
    // The BMP case is checked by reading its header fields directly; the PNG and JPEG files go
    // through the image loader.
    if (std::string(c.ext) != "bmp") {
      ctlbase::Raster pic;
      ASSERT_EQ(ctlbase::LoadImageRaster((dir / ("plan_1." + std::string(c.ext))).string(), pic), 0);
      // 400 x 200 holds the 2:1 page exactly; the red line runs across the middle.
      ASSERT_EQ(pic.width, 400);
      ASSERT_EQ(pic.height, 200);
      // Pixels are stored row by row, so the index is row * width + column. Row 100 is the page's
      // y 50, where the red line lies, and column 300 is x 150, clear of the arc, which covers x
      // 80 to 120. The mask drops the top byte.
      uint32_t mid = pic.pixels[100 * 400 + 300] & 0xFFFFFF;
      // A 1-bit picture cannot hold red, so the colour is looked at only in the 24-bit ones. A
      // threshold serves instead of an exact value because JPEG is lossy.
      if (c.depth == 24) {
        EXPECT_GT(int(mid >> 16), 200) << std::hex << mid;
      }
      // Row 30 at column 300 is the page's x 150, y 85: inside the walls, whose top edge is at y
      // 90, and away from the text, so it shows bare paper.
      uint32_t blank = pic.pixels[30 * 400 + 300] & 0xFFFFFF;
      EXPECT_GT(int(blank & 0xFF), 200) << std::hex << blank;
    } else {
      std::ifstream bmp(dir / "plan_1.bmp", std::ios::binary);
      // Thirty bytes reach just to the end of the last field needed: the width takes bytes 18 to
      // 21 and the bits per pixel bytes 28 and 29.
      char head[30] = {};
      bmp.read(head, sizeof head);
      EXPECT_EQ(std::string(head, 2), "BM");
      int32_t width = 0;
      int16_t bits = 0;
      // The fields are copied out because offset 18 is not aligned for a 32-bit integer. BMP
      // stores them little-endian, so this reading expects a little-endian machine.
      std::memcpy(&width, head + 18, 4);
      std::memcpy(&bits, head + 28, 2);
      EXPECT_EQ(width, 400);
      EXPECT_EQ(bits, 8);
    }
    // Without this the 1-bit PNG case could find the files of the 24-bit case and pass its
    // existence checks on them.
    for (auto& e : fs::directory_iterator(dir))
      if (e.path().extension() == std::string(".") + c.ext) fs::remove(e.path());
  }
}

// Pens by pen number: raster output draws with the pen widths only when
// they are marked in use; vector output draws with its pen table's colours
// and thicknesses, and entities of other pens keep their own.
TEST_F(ConvertTest, PenTablesChangeTheLines) {
  std::ofstream(dir / "pens.json") << R"({ "kind": "vector", "pages": [ { "width": 200, "height": 100, "entities": [
      { "type": "line", "color": "#ff0000", "pen": 1, "points": [[0, 50], [200, 50]] },
      { "type": "line", "color": "#00ff00", "pen": 2, "points": [[0, 25], [200, 25]] } ] } ] })";
  ASSERT_TRUE(Open(dir / "pens.json"));
  // Rows of column 300 whose pixel is red, in a 400 x 200 picture.
  auto redRows = [&](bool inUse) {
    CConvert cvt(engine);
    CCvtOptions o = Options("PC_PNG", dir / "pens.png", 2);
    // The table is indexed by pen number: entry 1 gives the red line, which has pen 1, a width of
    // 9 pixels. The green line's pen 2 lies past the end of the table.
    o.penThickness = {0xFFFF, 9};
    o.penThicknessInUse = inUse ? 1 : 0;
    // The lambda returns a number, and the ASSERT macros can only be used where the function
    // returns void, so its checks are EXPECTs.
    EXPECT_TRUE(cvt.Convert(o)) << cvt.GetLastErrorText();
    ctlbase::Raster pic;
    EXPECT_EQ(ctlbase::LoadImageRaster((dir / "pens.png").string(), pic), 0);
    int rows = 0;
    for (int y = 0; y < pic.height; ++y) {
      uint32_t px = pic.pixels[size_t(y) * pic.width + 300] & 0xFFFFFF;
      // White paper has a high red channel too, so green and blue must also be low for a row to
      // count. That also shuts out the green line, which crosses this column around row 150.
      rows += ((px >> 16) & 0xFF) > 200 && (px & 0xFF) < 80 && ((px >> 8) & 0xFF) < 80;
    }
    return rows;
  };
  // The bounds leave a little room for how a line's edges fall on the pixel grid: at most 2 rows
  // for the line as it is, at least 8 for one set to 9.
  EXPECT_LE(redRows(false), 2) << "widths not in use leave the lines as they are";
  EXPECT_GE(redRows(true), 8) << "pen 1 drawn 9 pixels wide";

  // Converts the page to SVG with the given pen table and returns the file's text. Four by two
  // inches keeps the page's 2:1 shape.
  auto svg = [&](const std::vector<CCvtPen>& pens) {
    CConvert cvt(engine);
    CCvtOptions o = Options("PC_SVG", dir / "pens.svg", 2);
    o.units = 1;
    o.width = 4, o.height = 2;
    o.pens = pens;
    EXPECT_TRUE(cvt.Convert(o)) << cvt.GetLastErrorText();
    std::ifstream in(dir / "pens.svg");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  const std::string plain = svg({});
  EXPECT_NE(plain.find("rgb(100%,0%,0%)"), std::string::npos) << plain;
  // The first entry only fills the place of pen 0, so that the blue pen of 2 mm lands at index 1.
  // Its width comes from 2 / 25.4 * 300 = 23.6, cut to 23 device pixels, and 23 * 72 / 300 = 5.52
  // points.
  const std::string penned = svg({CCvtPen(), CCvtPen(RGB(0, 0, 255), 2.0, 10)});
  EXPECT_EQ(penned.find("rgb(100%,0%,0%)"), std::string::npos) << "pen 1 is blue now";
  EXPECT_NE(penned.find("rgb(0%,0%,100%)"), std::string::npos) << penned;
  EXPECT_NE(penned.find("rgb(0%,100%,0%)"), std::string::npos) << "pen 2 keeps its colour";
  // Two millimetres at 300 dots per inch: 23 device pixels, 5.52 points on
  // the page.
  EXPECT_NE(penned.find("stroke-width:5.52"), std::string::npos) << penned;
}

// An overlaid drawing is drawn where it is placed on the page.
TEST_F(ConvertTest, OverlaysDrawAtTheirPlace) {
  ASSERT_TRUE(Open(dir / "plan.json"));
  PAN_CtlRect r{0, 0, 400, 300};
  HWND overlay = PAN_CreateControl(nullptr, 2, &r, nullptr, nullptr);
  ASSERT_NE(overlay, nullptr);
  // The document lives in memory under a name, which has to be registered before the overlay
  // window is told to open it.
  ctlbase::RegisterDocument("mem:overlay",
                            ctlbase::DocumentBuilder().AddPage(100, 100).AddLine(0, 20, 100, 20, RGB(0, 0, 255), 5).Build());
  SendMessageA(overlay, PAN_CTLM_SETFILE, 0xFFFF, reinterpret_cast<LPARAM>("mem:overlay"));
  ASSERT_EQ(PAN_GetCtlErrorCode(), 0);
  CConvert cvt(engine);
  CCvtOptions o = Options("PC_PNG", dir / "over.png", 2);
  // The overlay is placed at x 100, y 0, so its line from x 0 to 100 at y 20 covers the page's x
  // 100 to 200. The options carry the window itself, which must therefore exist until the
  // conversion is done.
  o.overlays.emplace_back(100, 0, 1, 0, overlay);
  ASSERT_TRUE(cvt.Convert(o)) << cvt.GetLastErrorText();
  ctlbase::Raster pic;
  ASSERT_EQ(ctlbase::LoadImageRaster((dir / "over.png").string(), pic), 0);
  // World (150, 20) of the 2:1 page is pixel (300, 160).
  EXPECT_EQ(pic.pixels[160 * 400 + 300] & 0xFFFFFF, 0x0000FFu);
  // Column 100 is the page's x 50. An overlay drawn without its offset would put blue here.
  EXPECT_EQ(pic.pixels[160 * 400 + 100] & 0xFFFFFF, 0xFFFFFFu) << "left of the overlay's place";
  // The window showing the document goes first, then its name is given up, so that later tests do
  // not find it.
  DestroyWindow(overlay);
  ctlbase::RegisterDocument("mem:overlay", nullptr);
}

// A vector drawing over a raster runs y the other way, as its overlay window
// shows it: placed at y 100, its y 10 lies on the scan's row 90.
TEST_F(ConvertTest, AVectorOverlayOverARasterRunsYTheOtherWay) {
  auto scan = ctlbase::DocumentBuilder().AddPage(200, 100).Build();
  // This marks the document as a raster. Its page is empty, so whatever colour appears in the
  // picture comes from the overlay.
  scan->kind = 1;
  ctlbase::RegisterDocument("mem:scan", scan);
  SendMessageA(engine, PAN_CTLM_SETFILE, 0xFFFF, reinterpret_cast<LPARAM>("mem:scan"));
  ASSERT_EQ(PAN_GetCtlErrorCode(), 0);
  PAN_CtlRect r{0, 0, 400, 300};
  HWND overlay = PAN_CreateControl(nullptr, 2, &r, nullptr, nullptr);
  ASSERT_NE(overlay, nullptr);
  ctlbase::RegisterDocument("mem:plan",
                            ctlbase::DocumentBuilder().AddPage(200, 100).AddLine(0, 10, 200, 10, RGB(0, 0, 255), 3).Build());
  SendMessageA(overlay, PAN_CTLM_SETFILE, 0xFFFF, reinterpret_cast<LPARAM>("mem:plan"));
  ASSERT_EQ(PAN_GetCtlErrorCode(), 0);
  CConvert cvt(engine);
  CCvtOptions o = Options("PC_PNG", dir / "scanover.png", 2);
  // Placed at y 100 with y reversed, the line at y 10 falls on 100 - 10 = 90, which at two pixels
  // per unit is row 180. Without the reversal it would fall on 110, off the 100-unit page.
  o.overlays.emplace_back(0, 100, 1, 0, overlay);
  ASSERT_TRUE(cvt.Convert(o)) << cvt.GetLastErrorText();
  ctlbase::Raster pic;
  ASSERT_EQ(ctlbase::LoadImageRaster((dir / "scanover.png").string(), pic), 0);
  // The height is asserted first because the pixel indexes below reach row 180.
  ASSERT_EQ(pic.height, 200);
  // The page's y 10 (row 90 of the scan) is picture row 180, its y 90 row 20.
  EXPECT_EQ(pic.pixels[180 * 400 + 200] & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(pic.pixels[20 * 400 + 200] & 0xFFFFFF, 0xFFFFFFu);
  DestroyWindow(overlay);
  ctlbase::RegisterDocument("mem:plan", nullptr);
  ctlbase::RegisterDocument("mem:scan", nullptr);
}

TEST_F(ConvertTest, TiffHoldsEveryPage) {
  ASSERT_TRUE(Open(dir / "plan.json"));
  // Sub-format 0 is checked as LZW and 2 as Group 4 fax compression.
  for (int sub : {0, 2}) {
    fs::path out = dir / ("plan" + std::to_string(sub) + ".tif");
    CConvert cvt(engine);
    CCvtOptions o = Options("PC_TIFF", out);
    o.subFormat = int16_t(sub);
    ASSERT_TRUE(cvt.Convert(o)) << cvt.GetLastErrorText();
    TIFF* tif = TIFFOpen(out.c_str(), "r");
    ASSERT_NE(tif, nullptr);
    // A TIFF holds each page as a directory of its own, so the three pages must be three
    // directories in one file, not three files.
    EXPECT_EQ(TIFFNumberOfDirectories(tif), 3);
    uint16_t bits = 0, compression = 0;
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
    EXPECT_EQ(compression, sub == 2 ? COMPRESSION_CCITTFAX4 : COMPRESSION_LZW);
    if (sub == 2) {
      EXPECT_EQ(bits, 1) << "group 4 is black and white";
    }
    TIFFClose(tif);
  }
}

// A TIFF file of several pages (written here by the TIFF converter, LZW and
// Group 4) is a document of as many pages, each converting and printing.
TEST_F(ConvertTest, ATiffDocumentConvertsEveryPage) {
  if (!Have("pdfinfo")) GTEST_SKIP() << "poppler-utils is not installed";
  ASSERT_TRUE(Open(dir / "plan.json"));
  // Each round first writes the plan as a TIFF, then opens that TIFF in the same engine and
  // converts it again, so the converter's output becomes its own input.
  for (int sub : {0, 2}) {
    const fs::path tiff = dir / ("pages" + std::to_string(sub) + ".tif");
    CConvert write(engine);
    CCvtOptions w = Options("PC_TIFF", tiff);
    w.subFormat = int16_t(sub);
    ASSERT_TRUE(write.Convert(w)) << write.GetLastErrorText();

    ASSERT_TRUE(Open(tiff)) << tiff;
    EXPECT_EQ(SendMessageA(engine, PAN_CTLM_GETNUMPAGES, 0, 0), 3);
    const fs::path pdf = dir / ("pages" + std::to_string(sub) + ".pdf");
    CConvert print(engine);
    CCvtOptions o = Options("PC_PDF", pdf);
    o.units = 1;
    ASSERT_TRUE(print.Convert(o)) << print.GetLastErrorText();
    // pdfinfo pads its labels with blanks to a fixed column, so the blanks in the searched text
    // matter.
    EXPECT_NE(Shell("pdfinfo '" + pdf.string() + "'").find("Pages:           3"), std::string::npos) << tiff;
    CConvert png(engine);
    const fs::path picture = dir / ("pages" + std::to_string(sub) + ".png");
    CCvtOptions p = Options("PC_PNG", picture, 2);
    ASSERT_TRUE(png.Convert(p)) << png.GetLastErrorText();
    ctlbase::Raster r;
    EXPECT_EQ(ctlbase::LoadImageRaster(picture.string(), r), 0);
    // The engine now shows the TIFF; the next round has to start from the plan again.
    ASSERT_TRUE(Open(dir / "plan.json"));
  }
}

TEST_F(ConvertTest, PdfPrintsEveryPageOnThePdfPrinter) {
  if (!Have("pdfinfo")) GTEST_SKIP() << "poppler-utils is not installed";
  ASSERT_TRUE(Open(dir / "plan.json"));
  fs::path out = dir / "plan.pdf";
  CConvert cvt(engine);
  CCvtOptions o = Options("PC_PDF", out);
  o.units = 1;
  ASSERT_TRUE(cvt.Convert(o)) << cvt.GetLastErrorText();
  std::string info = Shell("pdfinfo '" + out.string() + "'");
  EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
  // "Legend" stands on the third page only, so finding it shows that the last page was printed and
  // that its text is still text, not a picture.
  EXPECT_NE(Shell("pdftotext '" + out.string() + "' -").find("Legend"), std::string::npos);
  EXPECT_EQ(FilesIn(dir / "jobs"), 0) << "the job goes to the output file, not the printer's folder";

  // Without the printer: an error that says so, and no file.
  std::ofstream(dir / "printers.ini") << "[Printers]\nNames=Office\n";
  fs::path none = dir / "none.pdf";
  CConvert missing(engine);
  CCvtOptions m = Options("PC_PDF", none);
  EXPECT_FALSE(missing.Convert(m));
  EXPECT_EQ(missing.GetLastError(), CVT_ERR_PRINTER);
  EXPECT_NE(missing.GetLastErrorText().find(CVT_PDF_PRINTER), std::string::npos);
  EXPECT_FALSE(fs::exists(none));
  EXPECT_EQ(PartsIn(dir), 0);
}

// In a folder others may write into, a link planted beside the output, at
// the name a part file would once have had, is never written through: every
// format's output lands in place and the link's target keeps its bytes.
TEST_F(ConvertTest, ALinkPlantedBesideTheOutputIsNeverWrittenThrough) {
  ASSERT_TRUE(Open(dir / "plan.json"));
  const fs::path victim = dir / "victim.txt";
  std::ofstream(victim) << "private";
  fs::permissions(victim, fs::perms::owner_read | fs::perms::owner_write);
  // The outputs have no extension of their own format, so the module name alone decides what is
  // written. Pages is 2 because a single page keeps the exact output name, beside which the link
  // is planted.
  for (const char* module : {"PC_PNG", "PC_JPEG", "PC_BMP", "PC_TIFF", "PC_PDF", "PC_SVG", "PC_PS", "PC_DXF"}) {
    SCOPED_TRACE(module);
    const fs::path out = dir / (std::string("linked_") + module);
    fs::create_symlink(victim, out.string() + ".part~");
    CConvert cvt(engine);
    CCvtOptions o = Options(module, out, 2);
    ASSERT_TRUE(cvt.Convert(o)) << cvt.GetLastErrorText();
    // symlink_status looks at the entry itself and does not follow it, so an output that had
    // become a link would fail here.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(out)));
    EXPECT_GT(fs::file_size(out), 16u);
    std::ifstream in(victim);
    std::string kept((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(kept, "private");
    // The link must also survive: the converter may neither replace nor remove it.
    EXPECT_TRUE(fs::is_symlink(out.string() + ".part~"));
  }
  EXPECT_EQ(PartsIn(dir), 0);
}

TEST_F(ConvertTest, VectorFilesThroughCairo) {
  ASSERT_TRUE(Open(dir / "plan.json"));
  CConvert ps(engine);
  CCvtOptions o = Options("PC_PS", dir / "plan.ps");
  o.units = 2;
  o.pageSize = 0;  // A4, turned to the page
  ASSERT_TRUE(ps.Convert(o)) << ps.GetLastErrorText();
  std::ifstream in(dir / "plan.ps");
  std::stringstream text;
  text << in.rdbuf();
  // A search backwards that may start only at position 0 finds the text there or not at all, which
  // makes it a test for a prefix.
  EXPECT_EQ(text.str().rfind("%!PS", 0), 0u);
  EXPECT_NE(text.str().find("%%Pages: 3"), std::string::npos);

  CConvert svg(engine);
  CCvtOptions s = Options("PC_SVG", dir / "plan.svg", 2);  // the current page only
  s.units = 1;
  s.width = 4, s.height = 2;
  ASSERT_TRUE(svg.Convert(s)) << svg.GetLastErrorText();
  ASSERT_TRUE(fs::exists(dir / "plan.svg"));
  if (Have("xmllint")) {
    int status = -1;
    std::string width = Shell("xmllint --xpath 'string(/*/@width)' '" + (dir / "plan.svg").string() + "'", &status);
    EXPECT_EQ(status, 0);
    // The tool's closing line break is cut off before comparing. An inch has 72 points, so 4
    // inches give 288.
    EXPECT_EQ(width.substr(0, width.find_last_not_of("\n") + 1), "288pt") << "four inches";
  }
}

// The DXF drawing holds the page's entities on their layers, as an
// independent reader sees them.
TEST_F(ConvertTest, DxfReadsBackWithTheSameEntities) {
  // The shell prints the exit code last, with errors merged into the output. A clean import prints
  // just "0", so the digit is at position 0; an error message would come before it and skip the
  // test.
  if (Shell("/usr/bin/python3 -c 'import ezdxf' 2>&1; echo $?").find('0') != 0) GTEST_SKIP() << "python3-ezdxf missing";
  ASSERT_TRUE(Open(dir / "plan.json"));
  CConvert cvt(engine);
  CCvtOptions o = Options("PC_DXF", dir / "plan.dxf", 2);
  ASSERT_TRUE(cvt.Convert(o)) << cvt.GetLastErrorText();
  std::string script =
      "import ezdxf, sys\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "for e in doc.modelspace():\n"
      "  t = e.dxftype()\n"
      "  extra = ''\n"
      "  if t == 'TEXT': extra = e.dxf.text\n"
      "  if t == 'ARC': extra = '%g %g %g' % (e.dxf.radius, e.dxf.start_angle, e.dxf.end_angle)\n"
      "  if t == 'LINE': extra = '%g %g %g %g' % (e.dxf.start.x, e.dxf.start.y, e.dxf.end.x, e.dxf.end.y)\n"
      "  if t == 'LWPOLYLINE': extra = '%d %s' % (len(e), e.closed)\n"
      "  print(t, e.dxf.layer, extra)\n";
  // The script goes into a file so that its quotes need no escaping on the shell's command line.
  std::ofstream(dir / "read.py") << script;
  int status = -1;
  std::string out = Shell("/usr/bin/python3 '" + (dir / "read.py").string() + "' '" + (dir / "plan.dxf").string() + "'",
                        &status);
  EXPECT_EQ(status, 0) << out;
  // The comparison also fixes the order of the entities, which is the plan's. Coordinates stay in
  // page units in spite of the 400 by 200 in the options, the polygon becomes one closed polyline
  // of 4 points, and start 0 with sweep 180 becomes an arc from 0 to 180 degrees.
  EXPECT_EQ(out,
            "LWPOLYLINE Walls 4 True\n"
            "LINE Walls 10 50 190 50\n"
            "ARC Walls 20 0 180\n"
            "TEXT Notes Ground floor\n");
}

// A model converts to STL, binary or ASCII, with every triangle.
TEST_F(ConvertTest, ModelsBecomeStl) {
  auto mesh = std::make_shared<ctlbase::model3d::Mesh>();
  mesh->points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // Each triangle lists its corners counter-clockwise as seen from outside: 0, 2, 1 for the base
  // gives a normal pointing down the z axis.
  mesh->triangles = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
  auto model = std::make_shared<ctlbase::model3d::Model>();
  model->AddBody(model->Root(), "tetra", mesh);
  auto doc = ctlbase::DocumentBuilder().Hints(PAN_HINT_3DMODEL).AddPage(1, 1).Build();
  doc->model = model;
  ctlbase::RegisterDocument("mem:tetra", doc);
  SendMessageA(engine, PAN_CTLM_SETFILE, 0xFFFF, reinterpret_cast<LPARAM>("mem:tetra"));
  ASSERT_EQ(PAN_GetCtlErrorCode(), 0);
  CConvert3D cvt(engine);
  ASSERT_EQ(cvt.GetFormats().size(), 1u);
  for (int binary : {0, 1}) {
    CCvtOptions3D o;
    o.SetModule(binary ? "stl" : "PC3D_STL");  // the plain name serves as well
    fs::path out = dir / (binary ? "tetra_b.stl" : "tetra_a.stl");
    o.SetFileName(out.c_str());
    o.subFormat = int16_t(binary);
    ASSERT_TRUE(cvt.Convert(o)) << cvt.GetLastErrorText();
    if (binary) {
      // Binary STL has an 80-byte header, a 4-byte count and 50 bytes for each triangle: 84 + 4 *
      // 50 = 284 bytes.
      EXPECT_EQ(fs::file_size(out), 84u + 4 * 50);
    } else {
      std::ifstream in(out);
      std::stringstream text;
      text << in.rdbuf();
      EXPECT_EQ(text.str().rfind("solid", 0), 0u);
      size_t facets = 0;
      // Moving one character on after each hit keeps the search from finding the same facet again;
      // "endfacet" lines do not match because "normal" does not follow.
      for (size_t at = 0; (at = text.str().find("facet normal", at)) != std::string::npos; ++at) ++facets;
      EXPECT_EQ(facets, 4u);
    }
  }
  ctlbase::RegisterDocument("mem:tetra", nullptr);
}

// Cancel between pages stops the conversion and takes back what it wrote;
// a failure leaves no file either.
TEST_F(ConvertTest, CancelAndFailureLeaveNothing) {
  ASSERT_TRUE(Open(dir / "plan.json"));
  // A folder of its own, since the fixture's folder already holds the plan and the printer
  // settings and could not be expected to be empty.
  fs::create_directories(dir / "out");
  CConvert cvt(engine);
  Stopper stop(0);
  // The converter keeps a plain pointer, so the Stopper has to stay alive through Convert.
  cvt.m_pCancel = &stop;
  CCvtOptions o = Options("PC_PNG", dir / "out" / "plan.png");
  EXPECT_FALSE(cvt.Convert(o));
  EXPECT_EQ(cvt.GetLastError(), CVT_ERR_CANCELED);
  EXPECT_EQ(stop.asked_, 1) << "asked after the first page";
  EXPECT_EQ(FilesIn(dir / "out"), 0);
  int16_t page = 0;
  // The page is asked for after the cancel because converting the document moves the engine from
  // page to page.
  SendMessageA(engine, PAN_CTLM_GETPAGE, 0, reinterpret_cast<LPARAM>(&page));
  EXPECT_EQ(page, 1) << "the engine shows its page again";

  // A cancel after the last page keeps the output.
  Stopper late(0);
  CConvert one(engine);
  one.m_pCancel = &late;
  CCvtOptions single = Options("PC_PNG", dir / "out" / "one.png", 2);
  EXPECT_TRUE(one.Convert(single));
  // With one page there is no next page to ask about, so even a Stopper that refuses at once is
  // not consulted and the file stays.
  EXPECT_EQ(late.asked_, 0);

  CConvert bad(engine);
  // The folder is absent on purpose: the conversion must report a write error and must not create
  // the folder.
  CCvtOptions nowhere = Options("PC_PDF", dir / "missing" / "plan.pdf");
  EXPECT_FALSE(bad.Convert(nowhere));
  EXPECT_EQ(bad.GetLastError(), CVT_ERR_WRITE);
  EXPECT_FALSE(fs::exists(dir / "missing"));
  // The same converter is used again after its failure, and its error must now be that of the new
  // call.
  CCvtOptions unknown = Options("PC_XYZ", dir / "out" / "plan.xyz");
  EXPECT_FALSE(bad.Convert(unknown));
  EXPECT_EQ(bad.GetLastError(), CVT_ERR_PARAMETERS);
}

// Every corpus drawing converts to PNG and PDF, or fails with its reason
// and leaves no file.
TEST_F(ConvertTest, CorpusDrawingsConvertOrSayWhy) {
  fs::path corpus = fs::path(NYX_CORPUS_DIR) / "dwg";
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  int converted = 0, unreadable = 0;
  for (auto& e : fs::recursive_directory_iterator(corpus)) {
    // The extension is compared exactly, so only the all-lower-case and all-upper-case spellings
    // are taken.
    if (!e.is_regular_file() || (e.path().extension() != ".dwg" && e.path().extension() != ".DWG")) continue;
    SCOPED_TRACE(e.path().string());
    SendMessageA(engine, PAN_CTLM_SETFILE, 0xFFFF, reinterpret_cast<LPARAM>(e.path().c_str()));
    if (PAN_GetCtlErrorCode() != 0) {
      ++unreadable;  // the engine reported the file's error when it opened it
      continue;
    }
    for (const char* ext : {"png", "pdf"}) {
      fs::path out = dir / (std::string("drawing.") + ext);
      CConvert cvt(engine);
      // The second letter tells the two apart: 'n' in "png", 'd' in "pdf". PNG is measured in
      // pixels, PDF in inches.
      CCvtOptions o = Options(ext[1] == 'n' ? "PC_PNG" : "PC_PDF", out, 2);
      o.units = ext[1] == 'n' ? 0 : 1;
      if (cvt.Convert(o)) {
        EXPECT_TRUE(fs::exists(out));
        ++converted;
      } else {
        // A failed conversion must give an error code and a text and leave no file, but it still
        // fails the test, since a drawing that opened is expected to convert.
        EXPECT_NE(cvt.GetLastError(), CVT_OK);
        EXPECT_FALSE(cvt.GetLastErrorText().empty());
        EXPECT_FALSE(fs::exists(out));
        ADD_FAILURE() << "a drawing that opens converts: " << cvt.GetLastErrorText();
      }
      // Every drawing uses the same two output names, so a file left here could satisfy the
      // existence check of the next one. Removing a file that is not there is no error.
      fs::remove(out);
    }
  }
  std::printf("corpus: %d conversions, %d drawings the engine cannot open\n", converted, unreadable);
  // This counts conversions, up to two for each drawing. A corpus folder in which nothing could be
  // opened fails here instead of passing without having tested anything.
  EXPECT_GT(converted, 0);
}

}  // namespace
