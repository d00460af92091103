// Shared fixture of the drawing tests: drawings opened in an engine window
// and painted into canvases, small DXF files written as text or by
// python3-ezdxf, and pixel counts by colour.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gdi/gdiextra.h>

#include "fixture.h"

namespace drawtest {

namespace fs = std::filesystem;

const fs::path kCorpus = NYX_CORPUS_DIR;
const fs::path kExample = fs::path(NYX_SOURCE_DIR) / "examples" / "site.dxf";

// A minimal R12 DXF: layers (name, colour), then the entity lines given.
inline std::string Dxf(const std::vector<std::pair<std::string, int>>& layers, const std::string& entities,
                       const std::string& blocks = {}) {
  std::ostringstream s;
  s << "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n";
  s << "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n" << layers.size() << "\n";
  for (const auto& [name, color] : layers) s << "0\nLAYER\n2\n" << name << "\n70\n0\n62\n" << color << "\n6\nCONTINUOUS\n";
  s << "0\nENDTAB\n0\nENDSEC\n";
  s << "0\nSECTION\n2\nBLOCKS\n" << blocks << "0\nENDSEC\n";
  s << "0\nSECTION\n2\nENTITIES\n" << entities << "0\nENDSEC\n0\nEOF\n";
  return s.str();
}

inline std::string Line(const std::string& layer, double x0, double y0, double x1, double y1, int color = 256) {
  std::ostringstream s;
  s << "0\nLINE\n8\n" << layer << "\n62\n" << color << "\n10\n" << x0 << "\n20\n" << y0 << "\n30\n0\n11\n" << x1
    << "\n21\n" << y1 << "\n31\n0\n";
  return s.str();
}

class DrawingTest : public EngineTest {
 protected:
  int OpenFile(const std::string& path) {
    PAN_ClearCtlErrorCode();
    Send(PAN_CTLM_SETFILE, 0xFFFF, path.c_str());
    return PAN_GetCtlErrorCode();
  }
  // Paints the current page (or the given world range) into the canvas,
  // pixel-exact (without anti-aliasing): the checks count pixels.
  void Render(Canvas& c, int w, int h, const tagPAN_Rect* range = nullptr) {
    Send(PAN_CTLM_SETIMAGEEX, 1, LPARAM(0));
    PAN_CtlRenderOptions ro{};
    ro.hDC = c.dc();
    ro.dwFlags = PAN_RENDER_BACKGROUND;
    ro.rcDest = {0, 0, w, h};
    if (range) ro.Range = *range;
    Send(PAN_CTLM_RENDERONTODC, 0, &ro);
  }
  // Pixels whose colour is near the given 0xRRGGBB.
  static int Count(const Canvas& c, int w, int h, uint32_t rgb) {
    int n = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint32_t p = c.Pixel(x, y);
        int dr = int((p >> 16) & 0xFF) - int((rgb >> 16) & 0xFF), dg = int((p >> 8) & 0xFF) - int((rgb >> 8) & 0xFF),
            db = int(p & 0xFF) - int(rgb & 0xFF);
        if (std::abs(dr) < 40 && std::abs(dg) < 40 && std::abs(db) < 40) ++n;
      }
    return n;
  }
  bool HasDocument() {
    PAN_CtlFileInfo fi{};
    Send(PAN_CTLM_GETFILE, 0, &fi);
    return fi.nPages > 0;
  }
  // Pixels near the colour inside the columns [x0, x1).
  static int CountIn(const Canvas& c, int x0, int x1, int h, uint32_t rgb, int y0 = 0) {
    int n = 0;
    for (int y = y0; y < h; ++y)
      for (int x = x0; x < x1; ++x) {
        uint32_t p = c.Pixel(x, y);
        int d = 0;
        for (int s = 0; s < 24; s += 8) d = std::max(d, std::abs(int((p >> s) & 0xFF) - int((rgb >> s) & 0xFF)));
        if (d < 40) ++n;
      }
    return n;
  }
  // The height of the rows holding the colour.
  static int InkHeight(const Canvas& c, int w, int h, uint32_t rgb) {
    int top = h, bottom = -1;
    for (int y = 0; y < h; ++y)
      if (CountIn(c, 0, w, y + 1, rgb, y) > 0) top = std::min(top, y), bottom = y;
    return bottom < top ? 0 : bottom - top + 1;
  }
  std::vector<PAN_LAYER> Layers() {
    int count = int(Send(PAN_CTLM_GETLAYERSTATE, 0, LPARAM(0)));
    std::vector<PAN_LAYER> layers(size_t(std::max(count, 0)));
    if (count > 0) Send(PAN_CTLM_GETLAYERSTATE, WPARAM(count), layers.data());
    return layers;
  }
  // Runs a python3-ezdxf script that writes the file given; false when
  // ezdxf is not there.
  bool Ezdxf(const std::string& script, const fs::path& out) {
    if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0) return false;
    fs::path py = Temp("make.py");
    WriteAll(py, script);
    std::string cmd = "/usr/bin/python3 '" + py.string() + "' '" + out.string() + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return true;
  }
  fs::path Temp(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("ctlbase-drawing-" + std::to_string(getpid()));
    fs::create_directories(dir);
    return dir / name;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(fs::temp_directory_path() / ("ctlbase-drawing-" + std::to_string(getpid())), ec);
    EngineTest::TearDown();
  }
};

}  // namespace drawtest
