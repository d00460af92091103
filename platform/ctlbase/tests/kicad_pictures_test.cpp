// KiCad boards drawn as the design tool plots them: where its Python module
// (Debian's kicad) and rsvg-convert are installed, the copper and silkscreen
// layers of the kicad-demos boards are plotted to SVG by the tool itself,
// rasterised at 20 pixels a millimetre (fewer for large boards) and set against the engine's drawing
// of the same layer; the share of the tool's ink that the engine draws too
// (within a pixel) is printed as a table and bounded. Each board is a test
// of its own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>

#include "ctlbase/document.h"
#include "ecad/ecadmodel.h"
#include "fixture.h"
#include "ink_compare.h"
#include "viewcore/ecadkeys.h"

using namespace ctlbase;
namespace fs = std::filesystem;

namespace {

const fs::path kDemos = "/usr/share/kicad/demos";

bool HaveTools() {
  static const bool have = std::system("/usr/bin/python3 -c 'import pcbnew' >/dev/null 2>&1") == 0 &&
                           std::system("command -v rsvg-convert >/dev/null 2>&1") == 0;
  return have;
}

// The demo boards in name order (NYX_KICAD_BOARD: one board, by its name or
// its path), each a test of its own; one empty path when there are none, so
// that the test says why it skips.
std::vector<fs::path> Boards() {
  std::vector<fs::path> boards;
  const char* only = std::getenv("NYX_KICAD_BOARD");
  std::error_code ec;
  if (fs::is_directory(kDemos, ec))
    for (const auto& e : fs::recursive_directory_iterator(kDemos, ec))
      if (e.path().extension() == ".kicad_pcb" && (!only || e.path().stem() == only)) boards.push_back(e.path());
  std::sort(boards.begin(), boards.end());
  if (only && fs::path(only).extension() == ".kicad_pcb" && fs::exists(only, ec)) boards = {only};
  if (boards.empty()) boards.emplace_back();
  return boards;
}

std::string BoardName(const testing::TestParamInfo<fs::path>& info) {
  std::string name = info.param.stem().string();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name.empty() ? "none" : name + "_" + std::to_string(info.index);
}

// Writes a picture as a portable pixmap (kept for a look when asked).
void WritePpm(const Raster& r, const fs::path& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fprintf(f, "P6\n%d %d\n255\n", r.width, r.height);
  for (uint32_t px : r.pixels) {
    unsigned char rgb[3] = {static_cast<unsigned char>(px >> 16), static_cast<unsigned char>(px >> 8),
                            static_cast<unsigned char>(px)};
    std::fwrite(rgb, 1, 3, f);
  }
  std::fclose(f);
}

bool Dark(uint32_t p) { return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 600; }

class KicadPictures : public EngineTest, public testing::WithParamInterface<fs::path> {
 protected:
  // The page drawn over a page range, w x h pixels, everything black.
  Raster Draw(const CPanRange& range, int w, int h) {
    Canvas c(w, h);
    PAN_CtlRenderOptions ro{};
    ro.hDC = c.dc();
    ro.dwFlags = PAN_RENDER_BACKGROUND | PAN_RENDER_BLACK;
    ro.rcDest = {0, 0, w, h};
    ro.Range = {{range.low.x, range.low.y, 0}, {range.high.x, range.high.y, 0}};
    COLORREF ink = 0x000000, paper = 0xFFFFFF;
    Send(PAN_CTLM_SETFGBGCOLOR, 0, &ink);
    Send(PAN_CTLM_SETFGBGCOLOR, 1, &paper);
    Send(PAN_CTLM_RENDERONTODC, 0, &ro);
    Raster r;
    r.width = w, r.height = h;
    r.pixels = c.Pixels();
    return r;
  }
};

}  // namespace

TEST_P(KicadPictures, CopperAndSilkscreenCoverWhatTheToolPlots) {
  if (!fs::is_directory(kDemos)) GTEST_SKIP() << "kicad-demos is not installed";
  if (!HaveTools()) GTEST_SKIP() << "the design tool's Python module (kicad) or rsvg-convert is not installed";
  const fs::path& board = GetParam();
  ASSERT_FALSE(board.empty()) << "no board of kicad-demos (or none named NYX_KICAD_BOARD)";
  const fs::path work = fs::path(NYX_TEST_WORK_DIR) / "kicad_pictures";
  // NYX_KEEP_PICTURES=1 keeps both pictures of each layer in the work folder.
  const bool keep = std::getenv("NYX_KEEP_PICTURES") != nullptr;
  std::ostringstream table;
  table << std::left << std::setw(40) << "board" << std::right;
  const char* layers[] = {"F.Cu", "B.Cu", "F.SilkS", "B.SilkS"};
  for (const char* l : layers) table << std::setw(10) << l;
  table << "\n";
  static int doc = 0;
  const fs::path dir = work / board.stem();
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string cmd = "/usr/bin/python3 '" + std::string(NYX_SOURCE_DIR) + "/platform/ctlbase/tests/ecad/kicad_plot.py' '" +
                    board.string() + "' '" + dir.string() + "' F.Cu B.Cu F.SilkS B.SilkS 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_TRUE(p);
  // The pictures' corners on the sheet, and the footprints' positions.
  std::map<std::string, std::pair<double, double>> corner;
  std::map<std::string, double> perMm;
  std::vector<std::pair<double, double>> placed;
  char line[512];
  while (std::fgets(line, sizeof line, p)) {
    char ref[256];
    double x = 0, y = 0, n = 0;
    int got = std::sscanf(line, "%255s %lf %lf %lf", ref, &x, &y, &n);
    if (got < 3) continue;
    if (std::find_if(std::begin(layers), std::end(layers), [&](const char* l) { return std::string(l) == ref; }) !=
        std::end(layers))
      corner[ref] = {x, y}, perMm[ref] = got == 4 ? n : 20;
    else
      placed.emplace_back(x, y);
  }
  ASSERT_EQ(pclose(p), 0) << cmd;
  QuietLoad ctx;
  int error = 0;
  auto d = LoadDocument(board.string(), ctx, error);
  ASSERT_TRUE(d) << ctx.reason;
  // The page's frame (page x = file x - left, page y = bottom - file y):
  // the shift that takes the most of the engine's components onto the
  // tool's footprints.
  std::vector<CPanPoint> ours;
  for (const auto& e : d->ecad->pages[0].all)
    if (e->type == ECAD_ENTITY_TYPE_COMPINST) ours.push_back(boost::any_cast<CPanPoint>(*e->Find(ECAD_ATTRIB_LOCATION)));
  ASSERT_FALSE(ours.empty() || placed.empty());
  double left = 0, bottom = 0;
  size_t best = 0;
  for (const auto& [fx, fy] : placed) {
    double l = fx - ours[0].x, b = ours[0].y + fy;
    size_t hits = 0;
    for (const auto& o : ours)
      hits += std::any_of(placed.begin(), placed.end(), [&](const auto& q) {
        return std::fabs(q.first - l - o.x) < 1e-3 && std::fabs(b - q.second - o.y) < 1e-3;
      });
    if (hits > best) best = hits, left = l, bottom = b;
  }
  EXPECT_EQ(best, ours.size()) << "footprints where the tool places them";
  table << std::left << std::setw(40) << board.filename().string() << std::right;
  for (const char* layer : layers) {
    std::string stem = std::string(layer).replace(1, 1, "_");
    fs::path png = dir / (stem + ".png");
    if (!corner.count(layer) || !fs::exists(png)) {
      table << std::setw(10) << "-";
      continue;
    }
    Raster theirs;
    ASSERT_EQ(LoadPngRaster(png.string(), theirs), PAN_ERR_NONE);
    ASSERT_EQ(theirs.FullWidth(), theirs.width) << "the picture was reduced";
    // The same window of the board on the page, the layer alone shown.
    auto copy = std::make_shared<Document>(*d);
    for (auto& l : copy->pages[0].layers) l.visible = l.name == layer;
    std::string name = "mem:kicad" + std::to_string(++doc);
    RegisterDocument(name, copy);
    Send(PAN_CTLM_SETFILE, 0xFFFF, name.c_str());
    ASSERT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
    double fx0 = corner[layer].first, fy0 = corner[layer].second;
    double fx1 = fx0 + theirs.width / perMm[layer], fy1 = fy0 + theirs.height / perMm[layer];
    CPanRange range({fx0 - left, bottom - fy1, 0}, {fx1 - left, bottom - fy0, 0});
    Raster ours = Draw(range, theirs.width, theirs.height);
    if (keep) WritePpm(ours, dir / (stem + "-ours.ppm"));
    int total = 0;
    int missing = inkcmp::Misses(theirs, ours, total, Dark, [](uint32_t, uint32_t) { return true; });
    double recall = total ? 1.0 - double(missing) / total : 1.0;
    table << std::setw(10) << std::fixed << std::setprecision(3) << recall;
    bool copper = std::string(layer).find(".Cu") != std::string::npos;
    // Copper texts are drawn in another single-line font than the tool's:
    // the same character box, advance and place for most glyphs, but the
    // tool's glyphs are mostly narrower and ten of them advance otherwise
    // ("I", ">", ...), so that boards with large copper texts reach 0.989.
    EXPECT_GE(recall, copper ? 0.988 : 0.9) << board.filename() << " " << layer;
  }
  table << "\n";
  std::cout << "Recall of the design tool's ink (share of its pixels drawn within a pixel):\n" << table.str();
  std::error_code ec;
  if (!keep) fs::remove_all(dir, ec), fs::remove(work, ec);  // the folder goes with the last board
}

INSTANTIATE_TEST_SUITE_P(DemoBoards, KicadPictures, testing::ValuesIn(Boards()), BoardName);
