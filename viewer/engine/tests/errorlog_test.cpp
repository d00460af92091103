// Engine errors no handler shows go to the log with their code, meaning and
// place; and where the main view's control looks for the PDF viewer program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <ctlbase/ctltest.h>

#include "DOLVControl.h"
#include "DOLVPDFControl.h"

namespace fs = std::filesystem;
using namespace ctlbase;

namespace {

// The lines the sink was handed while it lives.
struct LoggedLines {
  LoggedLines() {
    SetDOLVErrorSink([this](const char* line) { lines.push_back(line); });
  }
  ~LoggedLines() { SetDOLVErrorSink(nullptr); }
  std::vector<std::string> lines;
};

class ErrorLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadDOLVControls("nyxtest.ini");
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
    ASSERT_TRUE(control.Create(RECT{0, 0, 200, 100}, &parent, 1));
    std::ofstream("two.json") << R"({"pages": [{"width": 10, "height": 10}, {"width": 10, "height": 10}]})";
    control.SetFile("two.json");
  }
  void TearDown() override {
    test::ClearInjectedErrors();
    control.DestroyWindow();
    parent.DestroyWindow();
    FreeDOLVControls();
  }
  CWnd parent;
  CDOLVControl control;
};

TEST_F(ErrorLogTest, AnInjectedEngineErrorReachesTheLogWithItsMeaningAndPlace) {
  LoggedLines log;
  test::InjectError(control.GetHwnd(), PAN_CTLM_GETNUMPAGES, PAN_ERR_NOPAGE, 1);
  int pages = -1;
  IgnoreDOLVError([&] { pages = control.GetNumPages(); });
  EXPECT_EQ(pages, -1) << "the error ended the work";
  ASSERT_EQ(log.lines.size(), 1u);
  const std::string& line = log.lines[0];
  EXPECT_NE(line.find("engine error 8 (the page does not exist)"), std::string::npos) << line;
  EXPECT_NE(line.find("AnInjectedEngineErrorReachesTheLog"), std::string::npos) << "the function: " << line;
  EXPECT_NE(line.find("errorlog_test.cpp:"), std::string::npos) << "the place: " << line;

  // A handler's own catch names what it was doing.
  test::InjectError(control.GetHwnd(), PAN_CTLM_GETNUMPAGES, PAN_ERR_NODOCUMENT, 1);
  try {
    control.GetNumPages();
  } catch (CDOLVException* e) {
    LogDOLVError(e, "counting the pages");
  }
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_NE(log.lines[1].find("engine error 1 (no document is loaded) in counting the pages"), std::string::npos)
      << log.lines[1];

  // The same error at the same place is told once while it repeats; an
  // unknown code still has a name.
  for (int code : {57, 57, 57, 8}) {
    CDOLVException e(code);
    LogDOLVError(&e, "asking");
  }
  ASSERT_EQ(log.lines.size(), 4u);
  EXPECT_NE(log.lines[2].find("engine error 57 (engine error) in asking"), std::string::npos) << log.lines[2];
  EXPECT_NE(log.lines[3].find("engine error 8 "), std::string::npos) << log.lines[3];
}

TEST_F(ErrorLogTest, WithoutASinkNothingIsKeptAndTheWorkStillEnds) {
  test::InjectError(control.GetHwnd(), PAN_CTLM_GETNUMPAGES, PAN_ERR_NOPAGE, 1);
  bool after = false;
  IgnoreDOLVError([&] {
    control.GetNumPages();
    after = true;
  });
  EXPECT_FALSE(after);
  LoggedLines log;
  EXPECT_EQ(control.GetNumPages(), 2);
  EXPECT_TRUE(log.lines.empty());
}

// [Options] ExchangeExePath first, then the program the viewer's set-up
// registered, with its double quotes taken off.
TEST(PdfViewerProgram, TheProfilePathThenTheRegisteredProgram) {
  const std::string profile = (fs::current_path() / "pdfpath.ini").string();
  std::ofstream(profile) << "";
  CWinApp app{"PdfPath"};
  app.m_pszProfileName = strdup(profile.c_str());
  const fs::path mine = fs::current_path() / "my viewer";
  const fs::path registered = fs::current_path() / "registered viewer";
  std::ofstream(mine) << "#!/bin/sh\n";

  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, "Software\\Adobe\\Acrobat\\Exe", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const std::string value = "\"" + registered.string() + "\"";
  ASSERT_EQ(RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           DWORD(value.size() + 1)),
            ERROR_SUCCESS);
  RegCloseKey(key);

  app.WriteProfileString("Options", "ExchangeExePath", ("\"" + mine.string() + "\"").c_str());
  EXPECT_EQ(CDOLVPDFControl::FindPDFViewerPath(), mine.string());
  // A path to no file gives way to the registered program.
  app.WriteProfileString("Options", "ExchangeExePath", (fs::current_path() / "gone").c_str());
  EXPECT_EQ(CDOLVPDFControl::FindPDFViewerPath(), registered.string());
  app.WriteProfileString("Options", "ExchangeExePath", "");
  EXPECT_EQ(CDOLVPDFControl::FindPDFViewerPath(), registered.string());
  RegDeleteKeyA(HKEY_CLASSES_ROOT, "Software\\Adobe\\Acrobat\\Exe");
  EXPECT_NE(CDOLVPDFControl::FindPDFViewerPath(), registered.string());
}

}  // namespace
