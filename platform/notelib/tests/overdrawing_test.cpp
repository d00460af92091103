// Markups drawn over a drawing the engine turns and mirrors: the markup
// lands on the drawing's own ink in every orientation.
#include <gtest/gtest.h>

#include <ctlbase.h>
#include <gdi/gdiextra.h>
#include <notelib.h>
#include <wingdi.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 300, kHeight = 200;

struct Canvas {
  HDC dc = ::CreateCompatibleDC(nullptr);
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  Canvas() {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = kWidth;
    bi.bmiHeader.biHeight = -kHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bitmap = ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    old = ::SelectObject(dc, bitmap);
  }
  ~Canvas() {
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
  }
};

// A drawing of a frame 0..100 by 0..50 and a line along its foot, (10, 10) to (90, 10).
std::string Drawing() {
  std::string s = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
  auto line = [&](double x0, double y0, double x1, double y1) {
    s += "0\nLINE\n8\n0\n62\n7\n10\n" + std::to_string(x0) + "\n20\n" + std::to_string(y0) + "\n30\n0\n11\n" +
         std::to_string(x1) + "\n21\n" + std::to_string(y1) + "\n31\n0\n";
  };
  line(0, 0, 100, 0);
  line(100, 0, 100, 50);
  line(100, 50, 0, 50);
  line(0, 50, 0, 0);
  line(10, 10, 90, 10);
  return s + "0\nENDSEC\n0\nEOF\n";
}

bool Dark(COLORREF c) { return GetRValue(c) < 80 && GetGValue(c) < 80 && GetBValue(c) < 80; }
bool Red(COLORREF c) { return GetRValue(c) > 200 && GetGValue(c) < 60 && GetBValue(c) < 60; }

TEST(MarkupOverDrawing, TheMarkupLandsOnTheDrawingAsTheEngineTurnsAndMirrorsIt) {
  fs::path dir = fs::temp_directory_path() / ("notelib_over_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::path dxf = dir / "frame.dxf";
  std::ofstream(dxf) << Drawing();

  ASSERT_TRUE(PAN_LoadControls("nyxtest.ini", "NYXTEST"));
  PAN_CtlRect r{0, 0, kWidth, kHeight};
  HWND engine = PAN_CreateControl(nullptr, 1, &r, nullptr, nullptr);
  ASSERT_TRUE(engine);
  ::SendMessageA(engine, PAN_CTLM_SETFILE, 0xFFFF, reinterpret_cast<LPARAM>(dxf.c_str()));
  ASSERT_EQ(PAN_GetCtlErrorCode(), 0);

  ASSERT_TRUE(LoadMarkupControl());
  HWND markup = CreateMarkupCtl(nullptr, 0, 0, kWidth, kHeight);
  ASSERT_TRUE(markup);
  auto send = [&](UINT m, WPARAM w, const void* l) {
    return ::SendMessageA(markup, m, w, reinterpret_cast<LPARAM>(l));
  };
  send(MRK_CTLM_NEWMARKUP, 0, nullptr);
  tagPAN_Rect page{{0, 0, 0}, {100, 50, 0}};
  send(MRK_CTLM_SETEXTENTS, 0, &page);
  // The markup: a red line over the drawing's line along the foot.
  MRK_CtlEntity line{};
  line.nKind = MRK_KIND_LINE;
  line.crColor = RGB(255, 0, 0);
  line.dLineWidth = -3;
  line.nPoints = 2;
  line.points[0] = {10, 10, 0};
  line.points[1] = {90, 10, 0};
  ASSERT_TRUE(send(MRK_CTLM_ADDENTITY, 0, &line));

  struct Case {
    const char* name;
    int rotation, flip;
  } cases[] = {{"upright", 0, 0}, {"turned-90", 90, 0}, {"turned-270-mirrored", 270, 1}, {"turned-180-flipped", 180, 2}};
  for (const Case& c : cases) {
    ::SendMessageA(engine, PAN_CTLM_ROTATE, WPARAM(c.rotation), 0);
    ::SendMessageA(engine, PAN_CTLM_FLIP, WPARAM(c.flip), 0);
    ::SendMessageA(engine, PAN_CTLM_SETZOOM, PAN_ZOOM_FITPAGE, 0);
    // What the markup view tells the control: the drawing's orientation and the visible extents.
    double angle = c.rotation;
    send(MRK_CTLM_SETROTATION, MRK_FRAME_DRAWING, &angle);
    ::SendMessageA(markup, MRK_CTLM_SETMIRROR, MRK_FRAME_DRAWING, c.flip);
    tagPAN_Rect visible{};
    ::SendMessageA(engine, PAN_CTLM_GETVIEWEXTENTS, 0, reinterpret_cast<LPARAM>(&visible));

    Canvas canvas;
    PAN_CtlRenderOptions ro{};
    ro.hDC = canvas.dc;
    ro.dwFlags = PAN_RENDER_BACKGROUND;
    ro.rcDest = {0, 0, kWidth, kHeight};
    ::SendMessageA(engine, PAN_CTLM_RENDERONTODC, 0, reinterpret_cast<LPARAM>(&ro));
    // The drawing's ink before the markup: the frame and the line at its foot.
    std::vector<POINT> ink;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (Dark(::GetPixel(canvas.dc, x, y))) ink.push_back({x, y});
    ASSERT_FALSE(ink.empty()) << c.name;

    MRK_CtlDraw draw{};
    draw.hDC = canvas.dc;
    draw.drawing = visible;
    draw.device = {0, 0, kWidth, kHeight};
    ASSERT_TRUE(send(MRK_CTLM_DRAW, 0, &draw));
    ASSERT_TRUE(GdiSaveBitmapPng(canvas.bitmap, (std::string("markup-over-") + c.name + ".png").c_str()));

    // Every red pixel lies within two pixels of the drawing's ink, and the
    // markup covers a whole line of it.
    int red = 0, astray = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        if (!Red(::GetPixel(canvas.dc, x, y))) continue;
        ++red;
        bool near = false;
        for (const POINT& p : ink) near = near || (std::abs(p.x - x) <= 2 && std::abs(p.y - y) <= 2);
        astray += !near;
      }
    EXPECT_GT(red, 150) << c.name;
    EXPECT_EQ(astray, 0) << c.name;
  }
  ::DestroyWindow(markup);
  ::DestroyWindow(engine);
  PAN_FreeControls();
  fs::remove_all(dir);
}

}  // namespace
