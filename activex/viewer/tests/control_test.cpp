// The viewer control in a host: its source property opens paths and
// downloaded URLs in the view's engine window and frames each load with
// its events.
#include <gtest/gtest.h>

#include <ole/control.h>
#include <ole/register.h>
#include <ole2.h>
#include <win32/systest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>

#include "SorvanoXCtrl.h"
#include "webserver.h"

namespace fs = std::filesystem;
using ole::Variant;

extern "C" HRESULT DllRegisterServer();

namespace {

std::string FileBytes(const fs::path& file) {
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
    setenv("NYX_CONFIG_DIR", (dir / "config").c_str(), 1);
    setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    ASSERT_EQ(DllRegisterServer(), S_OK);
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "SorvanoXControlTestHost";
    RegisterClassA(&wc);
    frame = CreateWindowExA(0, "SorvanoXControlTestHost", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480,
                            nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(frame);
    host.onEvent([this](DISPID id, std::vector<Variant>& args) {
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
    host.destroy();
    DestroyWindow(frame);
    unsetenv("TMPDIR");
  }
  CSorvanoXCtrl& Control() {
    // The control behind the host's window.
    return *static_cast<CSorvanoXCtrl*>(CWnd::FromHandlePermanent(host.window()));
  }
  std::string SRC() {
    Variant v;
    EXPECT_EQ(host.get(SORVANOX_SRC, &v), S_OK);
    return v.vt == VT_BSTR ? ole::Utf16ToUtf8(v.bstrVal) : "?";
  }
  std::vector<fs::path> TempFiles() const {
    std::vector<fs::path> out;
    for (auto& e : fs::recursive_directory_iterator(dir / "tmp"))
      if (!e.is_directory()) out.push_back(e.path());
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
};

const std::string kProgress0 = "20 0", kProgress100 = "20 100";

}  // namespace

TEST_F(ViewerControl, APathOpensWithItsEventsAndAFileThatDoesNotOpenEmptiesTheSource) {
  const std::string plan = std::string(NYX_SOURCE_DIR) + "/examples/plan.json";
  ASSERT_EQ(host.put(SORVANOX_SRC, Variant(plan)), S_OK);
  EXPECT_EQ(events, (std::vector<std::string>{kProgress0, "19 \"plan.json\"", kProgress100}));
  EXPECT_EQ(SRC(), plan);
  EXPECT_EQ(Control().LocalPath(), plan);
  // The same through a file URL.
  events.clear();
  ASSERT_EQ(host.put(SORVANOX_SRC, Variant("file://" + plan)), S_OK);
  EXPECT_EQ(events, (std::vector<std::string>{kProgress0, "19 \"plan.json\"", kProgress100}));

  events.clear();
  ASSERT_EQ(host.put(SORVANOX_SRC, Variant((dir / "missing.json").string())), S_OK);
  EXPECT_EQ(events, (std::vector<std::string>{kProgress0, "19 \"\""}));
  EXPECT_EQ(SRC(), "");

  // An empty source closes the file and fires nothing.
  ASSERT_EQ(host.put(SORVANOX_SRC, Variant(plan)), S_OK);
  events.clear();
  ASSERT_EQ(host.put(SORVANOX_SRC, Variant("")), S_OK);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(Control().LocalPath().empty());
}

TEST_F(ViewerControl, AServedUrlOpensFromTheCacheAndFailuresShowTheDownloadTextAndLeaveNothing) {
  const std::string served = FileBytes(std::string(NYX_SOURCE_DIR) + "/examples/plan.json");
  std::ofstream(dir / "site" / "plan.json", std::ios::binary) << served;
  sorvanoxtest::LoopbackServer web;
  ASSERT_TRUE(web.Serve((dir / "site").string()));

  ASSERT_EQ(host.put(SORVANOX_SRC, Variant(web.Url("/plan.json"))), S_OK);
  const std::string cacheFile = Control().LocalPath();
  ASSERT_EQ(fs::path(cacheFile).parent_path(), fs::path(Control().CacheFolder()));
  EXPECT_EQ(FileBytes(cacheFile), served);
  // The event names the cache file, not the URL's last segment.
  EXPECT_EQ(events, (std::vector<std::string>{kProgress0, "19 \"" + fs::path(cacheFile).filename().string() + "\"",
                                              kProgress100}));
  EXPECT_EQ(SRC(), web.Url("/plan.json"));

  const std::string failing[] = {web.Url("/missing.json"), "ftp://127.0.0.1/plan.json",
                                 web.Url("/../../../etc/passwd.json")};
  for (const std::string& url : failing) {
    events.clear();
    NyxTest_ClearMessageBoxLog();
    ASSERT_EQ(host.put(SORVANOX_SRC, Variant(url)), S_OK);
    if (url.find("passwd") != std::string::npos) {
      // Served or refused, nothing is written outside the cache folder.
      for (const fs::path& f : TempFiles()) EXPECT_EQ(f.parent_path(), fs::path(Control().CacheFolder())) << url;
      continue;
    }
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"IDS_CANNOT_DOWNLOAD"}) << url;
    EXPECT_TRUE(events.empty()) << url;
    EXPECT_TRUE(TempFiles().empty()) << url << ": the previous copy goes with the next load";
    EXPECT_EQ(SRC(), url);
  }

  // The cache goes with the control.
  ASSERT_EQ(host.put(SORVANOX_SRC, Variant(web.Url("/plan.json"))), S_OK);
  const std::string folder = Control().CacheFolder();
  ASSERT_TRUE(fs::exists(folder));
  host.destroy();
  EXPECT_FALSE(fs::exists(folder));
}
