// Test printers: a letter-size printer at 300 dots per inch with a
// quarter-inch unprintable border, written to a printer settings file in
// the test's folder.
#pragma once

#include <gdi/gdiextra.h>
#include <gtest/gtest.h>
#include <windows.h>
#include <wingdi.h>

#include <filesystem>
#include <fstream>

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::absolute("printers");
    std::filesystem::create_directories(dir / "jobs");
    std::ofstream ini(dir / "printers.ini");
    ini << "[Printers]\nDefault=Letter\nNames=Letter, Borderless\n\n"
        << "[Letter]\nFolder=" << (dir / "jobs").string() << "\nPaper=1\nResolution=300\nMargin=6.35\n\n"
        << "[Borderless]\nFolder=" << (dir / "jobs").string() << "\nPaper=9\nResolution=600\nMargin=0\n";
    ini.close();
    GdiSetPrinterSettingsFile((dir / "printers.ini").c_str());
    dc = CreateDC(nullptr, "Letter", nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
  }
  void TearDown() override {
    if (dc) DeleteDC(dc);
    GdiSetPrinterSettingsFile(nullptr);
  }
  std::filesystem::path dir;
  HDC dc = nullptr;
};
