// The viewer control in a test host window: a fixture that registers the
// library, creates the control by its ProgID in a fresh folder of its own
// and records the events it fires.
#pragma once

#include <gtest/gtest.h>

#include <gdi/gdiextra.h>
#include <ole/control.h>
#include <ole/register.h>
#include <ole2.h>
#include <win32/systest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <NyxMrkpXIds.h>

#include "SorvanoXCtrl.h"

namespace fs = std::filesystem;
using ole::Variant;

// Gives each test a control living in a host window, with config, temp, site and print job folders
// emptied beforehand. SetUp writes the printer settings and sets the environment first, then
// registers the library, makes the frame window, hooks the event recorder and only then creates
// the control, so events fired during creation are recorded too. Tests drive the control through
// the host by dispatch id or by method name, while Control() reaches the C++ object behind the
// window. Each recorded event becomes one string in the shared events list, which Open empties so
// that a test sees only what follows the load.
extern "C" HRESULT DllRegisterServer();

namespace sorvanoxtest {

// Binary mode keeps the bytes unchanged; a file that can't be opened gives an empty string.
inline std::string FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ViewerControl : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::absolute("control") / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir / "config");
    fs::create_directories(dir / "tmp");
    fs::create_directories(dir / "site");
    fs::create_directories(dir / "jobs");
    {
      // One printer that prints PDF files into the test's folder.
      std::ofstream ini(dir / "printers.ini");
      ini << "[Printers]\nDefault=Letter\nNames=Letter\n\n[Letter]\nFolder=" << (dir / "jobs").string()
          << "\nPaper=1\nResolution=72\nMargin=6.35\n";
    }
    GdiSetPrinterSettingsFile((dir / "printers.ini").c_str());
    setenv("NYX_CONFIG_DIR", (dir / "config").c_str(), 1);
    setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    ASSERT_EQ(DllRegisterServer(), S_OK);
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "SorvanoXControlTestHost";
    // The result is not checked: a later test in the same process finds the class already
    // registered, and the window check below decides.
    RegisterClassA(&wc);
    frame = CreateWindowExA(0, "SorvanoXControlTestHost", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480,
                            nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(frame);
    host.onEvent([this](DISPID id, std::vector<Variant>& args) {
      // The flag is read as each event arrives, so a test can switch it on midway.
      if (!statusEvents && (id == SORVANOX_EVENT_STATUSCHANGED || id == SORVANOX_EVENT_HELPSTRING)) return;
      // The text is the id followed by the arguments: id 20 with a VT_I2 of 100 gives "20 100". A
      // double is cut toward zero, and other argument types add nothing.
      std::string e = std::to_string(id);
      for (auto& a : args) {
        if (a.vt == VT_BSTR) e += " \"" + ole::Utf16ToUtf8(a.bstrVal) + "\"";
        else if (a.vt == VT_R8) e += " " + std::to_string(int(a.dblVal));
        else if (a.vt == VT_I2) e += " " + std::to_string(a.iVal);
      }
      events.push_back(e);
    });
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(u"" SORVANOX_PROGID, &clsid), S_OK);
    ASSERT_EQ(host.create(clsid, frame, RECT{0, 0, 600, 400}), S_OK);
    NyxTest_ClearMessageBoxLog();
  }
  void TearDown() override {
    // The control goes first, since its window is a child of the frame.
    host.destroy();
    DestroyWindow(frame);
    unsetenv("TMPDIR");
    GdiSetPrinterSettingsFile(nullptr);
  }
  // Needs a created control: the lookup finds only objects already attached to a window, and the
  // cast is unchecked.
  CSorvanoXCtrl& Control() {
    // The control behind the host's window.
    return *static_cast<CSorvanoXCtrl*>(CWnd::FromHandlePermanent(host.window()));
  }
  std::string SRC() {
    Variant v;
    EXPECT_EQ(host.get(SORVANOX_SRC, &v), S_OK);
    // "?" marks a value that is not a string, which keeps it apart from an empty source.
    return v.vt == VT_BSTR ? ole::Utf16ToUtf8(v.bstrVal) : "?";
  }
  std::vector<fs::path> TempFiles() const {
    std::vector<fs::path> out;
    for (auto& e : fs::recursive_directory_iterator(dir / "tmp"))
      if (!e.is_directory()) out.push_back(e.path());
    return out;
  }
  // A value of the control's profile.
  static std::string Profile(const char* section, const char* key) {
    char buf[512] = {};
    GetPrivateProfileStringA(section, key, "<none>", buf, sizeof buf, "nyxx.ini");
    return buf;
  }
  HRESULT Call(const char* name, std::vector<Variant> args = {}, VARIANT* result = nullptr) {
    return host.call(std::string_view(name), std::move(args), result);
  }
  void Open(const std::string& path) {
    // A failed assertion leaves only this helper, not the calling test.
    events.clear();
    ASSERT_EQ(host.put(SORVANOX_SRC, Variant(path)), S_OK);
    ASSERT_EQ(SRC(), path);
    events.clear();
  }
  // Handles what is queued and returns without waiting for more.
  static void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
  std::vector<fs::path> Jobs() const {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir / "jobs")) out.push_back(e.path());
    return out;
  }
  std::vector<std::string> MessageTexts() {
    std::vector<std::string> out;
    for (auto& m : NyxTest_MessageBoxLog()) out.push_back(m.text);
    return out;
  }

  fs::path dir;
  HWND frame = nullptr;
  ole::ControlHost host;
  std::vector<std::string> events;
  // The engine's status reports (StatusChanged, HelpString) come with
  // every load; tests that look at them say so.
  bool statusEvents = false;
};

// The viewer control whose markup control logs what it is told into the
// test's "markup.log".
class MarkupLoggedControl : public ViewerControl {
 protected:
  void SetUp() override {
    // The base runs first because it sets dir, which the log path is built from.
    ViewerControl::SetUp();
    log = dir / "markup.log";
    setenv(NYXMRKPX_LOG_VARIABLE, log.c_str(), 1);
  }
  void TearDown() override {
    unsetenv(NYXMRKPX_LOG_VARIABLE);
    ViewerControl::TearDown();
  }
  fs::path log;
};

// These match the strings the event recorder builds.
inline const std::string kProgress0 = "20 0", kProgress100 = "20 100";

}  // namespace sorvanoxtest
