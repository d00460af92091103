// A started viewer with one empty document window, and small documents for
// it: JSON drawings, PNG images and placed documents of a test reader.
#pragma once

#include <DOLVControl.h>
#include <NyxDocs.h>
#include <NyxMainFrm.h>
#include <NyxView.h>
#include <afxresponder.h>
#include <ctlbase/ctltest.h>
#include <ctlbase/document.h>
#include <sfttree.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <vector>

#include "app_fixture.h"

namespace nyxtest {

// A PNG of the given size from its IHDR depth and colour type, its rows
// (each with its filter byte) and its palette (none when empty).
inline void WritePngRows(const fs::path& path, int width, int height, char depth, char colourType,
                         const std::string& raw, const std::string& plte) {
  auto be32 = [](std::string& s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s += char((v >> shift) & 0xFF);
  };
  auto chunk = [&](std::string& out, const char* type, const std::string& data) {
    be32(out, (uint32_t)data.size());
    std::string body = std::string(type, 4) + data;
    out += body;
    be32(out, (uint32_t)crc32(0, reinterpret_cast<const Bytef*>(body.data()), (uInt)body.size()));
  };
  std::string ihdr;
  be32(ihdr, (uint32_t)width);
  be32(ihdr, (uint32_t)height);
  ihdr += std::string{depth, colourType, 0, 0, 0};
  std::string packed(compressBound((uLong)raw.size()), '\0');
  uLongf size = (uLongf)packed.size();
  compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
           (uLong)raw.size());
  packed.resize(size);
  std::string png = "\x89PNG\r\n\x1a\n";
  chunk(png, "IHDR", ihdr);
  if (!plte.empty()) chunk(png, "PLTE", plte);
  chunk(png, "IDAT", packed);
  chunk(png, "IEND", "");
  WriteText(path, png);
}

// A PNG of the given size: 8-bit RGB (colour type 2) or a 256-colour
// palette (colour type 3).
inline void WritePng(const fs::path& path, int width, int height, bool palette) {
  std::string raw;
  for (int y = 0; y < height; ++y) {
    raw += '\0';
    for (int x = 0; x < width; ++x) {
      if (palette) raw += char((x + y) & 0xFF);
      else raw += std::string{char(x), char(y), char(x ^ y)};
    }
  }
  std::string plte;
  if (palette)
    for (int i = 0; i < 256; ++i) plte += std::string{char(i), char(i), char(i)};
  WritePngRows(path, width, height, 8, char(palette ? 3 : 2), raw, plte);
}

// A grey PNG of one bit a pixel, in stripes.
inline void WriteMonoPng(const fs::path& path, int width, int height) {
  std::string raw;
  for (int y = 0; y < height; ++y) raw += '\0' + std::string(size_t((width + 7) / 8), char(y % 2 ? 0xAA : 0x55));
  WritePngRows(path, width, height, 1, 0, raw, "");
}

// The grid of a tree panel's tab among the frame's windows (its caret row
// is the tab's selected item, as after a click); null when there is none.
inline CSftTree* FindTreeGrid(CWnd* frame, int tab) {
  std::vector<HWND> all;
  ::EnumChildWindows(
      frame->GetSafeHwnd(),
      [](HWND w, LPARAM l) {
        reinterpret_cast<std::vector<HWND>*>(l)->push_back(w);
        return TRUE;
      },
      (LPARAM)&all);
  for (HWND w : all)
    if (auto* grid = dynamic_cast<CSftTree*>(CWnd::FromHandlePermanent(w)); grid && ::GetDlgCtrlID(w) == tab)
      return grid;
  return nullptr;
}

// A reader of ".placed" files, whose lines are "key value": kind, hints,
// rotation (radians), scale (x and y), flip, units and depth. The document
// has one page of 100 x 50.
inline void RegisterPlacedReader() {
  static bool done = false;
  if (done) return;
  done = true;
  ctlbase::DocumentReader r;
  r.name = "Placed test document";
  r.extensions = "*.placed";
  r.kind = 1;
  r.probe = [](const unsigned char*, size_t, const std::string& ext) { return ext == ".placed"; };
  r.load = [](const std::string& path, ctlbase::LoadContext&, ctlbase::Document& doc) {
    doc = *ctlbase::DocumentBuilder().AddPage(100, 50).Build();
    std::istringstream in(ReadText(path));
    std::string key;
    double value;
    while (in >> key >> value) {
      if (key == "kind") doc.kind = (int)value;
      else if (key == "hints") doc.hints = (uint32_t)value;
      else if (key == "rotation") doc.insertion.rotation = value;
      else if (key == "scale") doc.insertion.scale = {value, value, 1};
      else if (key == "flip") doc.insertion.flip = (int16_t)value;
      else if (key == "units") doc.insertion.units = (int16_t)value;
      else if (key == "depth") doc.colorDepth = (int16_t)value;
    }
    return PAN_ERR_NONE;
  };
  ctlbase::RegisterReader(r);
}

class DocTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    RegisterPlacedReader();
    // The quit message an earlier program run of this thread left would end
    // this run's modal loops and print jobs at once.
    MSG msg;
    while (::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    ASSERT_TRUE(Start("-nologo"));
    ASSERT_NE(Doc(), nullptr);
  }

  void TearDown() override {
    AfxSetModalResponder(nullptr);
    NyxTest_SetMessageBoxResponder({});
    AppTest::TearDown();
  }

  // Print settings back to their defaults, with no header or footer unless
  // a test asks for one.
  void ResetPrintSettings() {
    for (const char* s : {"NyxPrintOptions", "NyxPrintHeadersFooters", "NyxPrintWaterMark", "NyxPrintMargins",
                          "NyxPrintStamp"})
      app->WriteProfileString(s, nullptr, nullptr);
    app->WriteProfileString("NyxPrintHeadersFooters", "CenterHeader", "");
    app->WriteProfileString("NyxPrintHeadersFooters", "RightFooter", "");
  }

  CNyxMainFrame* Frame() const { return dynamic_cast<CNyxMainFrame*>(app->m_pMainWnd); }
  // The document of the active document window.
  CNyxDoc* Doc() const {
    CMDIChildWnd* child = Frame() ? Frame()->MDIGetActive() : nullptr;
    return child ? dynamic_cast<CNyxDoc*>(child->GetActiveDocument()) : nullptr;
  }
  CNyxView* View() const { return FindNyxViewOfDoc(Doc()); }
  CDOLVControl* Control() const { return Doc() ? Doc()->GetViewControl() : nullptr; }

  std::string File(const std::string& name, const std::string& text) {
    fs::path p = dir / "files" / name;
    WriteText(p, text);
    return p.string();
  }
  std::string Drawing(const std::string& name, const std::string& extra = "", int pages = 1) {
    std::string list;
    for (int i = 0; i < pages; ++i) list += std::string(i ? "," : "") + "{\"width\": 200, \"height\": 100}";
    return File(name, "{" + extra + "\"pages\": [" + list + "]}");
  }
  std::string Placed(const std::string& name, const std::string& lines) { return File(name, lines); }
  std::string Png(const std::string& name, int w, int h, bool palette) {
    fs::path p = dir / "files" / name;
    WritePng(p, w, h, palette);
    return p.string();
  }
  // Runs one script command as the script file would.
  void Run(const std::string& command) { app->RunScriptCommand(command.c_str(), nullptr, NyxCmdSource::ScriptFile); }

  // Messages the engine window of the active document got since the last call.
  std::vector<ctlbase::test::LogEntry> Sent(UINT msg) {
    std::vector<ctlbase::test::LogEntry> out;
    for (const auto& e : ctlbase::test::MessageLog(Control()->GetHwnd()))
      if (e.msg == msg) out.push_back(e);
    return out;
  }
};

}  // namespace nyxtest
