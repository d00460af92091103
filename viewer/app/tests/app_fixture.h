// A scratch world per test: configuration folder (profile, registry),
// runtime folder (shared memory, DDE), temporary folder, and an application
// object whose report lines the test can read.
#pragma once

#include <NyxApp.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>
#include <win32/systest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace nyxtest {

namespace fs = std::filesystem;

inline void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The folder of the test program, where the program's libraries and site
// file live.
inline fs::path ProgramFolder() {
  char path[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, path, sizeof path);
  return fs::path(path).parent_path();
}

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::current_path() / "scratch" / (std::string(info->test_suite_name()) + "." + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "config");
    fs::create_directories(dir / "tmp");
    setenv("NYX_CONFIG_DIR", (dir / "config").c_str(), 1);
    setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    char runtimeTemplate[] = "/tmp/nyxapp-XXXXXX";
    ASSERT_NE(mkdtemp(runtimeTemplate), nullptr);
    runtime = runtimeTemplate;
    setenv("NYX_RUNTIME_DIR", runtime.c_str(), 1);
    NyxTest_ReloadRegistry();
    if (NyxSharedSection* s = NyxGetSharedSection()) *s = NyxSharedSection{};
    CNyxApp::SetReportSink([this](const char* line) { report.push_back(line); });
  }

  void TearDown() override {
    if (started) Stop();
    app.reset();
    CNyxApp::SetReportSink(nullptr);
    unsetenv("NYX_RUNTIME_DIR");
    fs::remove_all(runtime);
  }

  // A new application object with this command line.
  CNyxApp& MakeApp(const std::string& commandLine = "") {
    app = std::make_unique<CNyxApp>();
    line = commandLine;
    AfxWinInit((HINSTANCE)::GetModuleHandleA(nullptr), nullptr, line.data(), SW_SHOWNORMAL);
    return *app;
  }

  // Runs the start-up; the main window then exists.
  bool Start(const std::string& commandLine = "") {
    MakeApp(commandLine);
    started = app->InitInstance() != FALSE;
    return started;
  }

  // Closes the main window and runs the exit.
  int Stop() {
    started = false;
    if (app->m_pMainWnd && app->m_pMainWnd->GetSafeHwnd()) app->m_pMainWnd->DestroyWindow();
    app->m_pMainWnd = nullptr;
    return app->ExitInstance();
  }

  // Lets the message loop and the idle passes run.
  void Pump() {
    for (int i = 0; i < 100 && !app->GetQueuedCommands().empty(); ++i) app->DoPendingWork();
  }

  std::vector<std::string> Queued() const {
    std::vector<std::string> out;
    for (const auto& c : app->GetQueuedCommands()) out.push_back((LPCSTR)c.text);
    return out;
  }

  bool Reported(const std::string& text) const {
    for (const std::string& l : report)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

  fs::path dir;
  std::string runtime;
  std::string line;
  std::unique_ptr<CNyxApp> app;
  bool started = false;
  std::vector<std::string> report;
};

// The test document-management library (dmstest.dll) answering from a
// folder of the test's own: files there are its documents, "<file>.items"
// their answers, calls.log every call it was given.
struct DmsVault {
  explicit DmsVault(const fs::path& where) : folder(where) {
    fs::create_directories(folder);
    setenv("NYX_DMSTEST_FOLDER", folder.c_str(), 1);
  }
  ~DmsVault() { unsetenv("NYX_DMSTEST_FOLDER"); }
  DmsVault(const DmsVault&) = delete;
  DmsVault& operator=(const DmsVault&) = delete;
  // A document and its answers.
  void Put(const std::string& reference, const std::string& text, const std::string& items = "") const {
    WriteText(folder / reference, text);
    if (!items.empty()) WriteText(folder / (reference + ".items"), items);
  }
  void ClearCalls() const { fs::remove(folder / "calls.log"); }
  std::vector<std::string> Calls() const {
    std::vector<std::string> lines;
    std::ifstream in(folder / "calls.log");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  fs::path folder;
};

}  // namespace nyxtest
