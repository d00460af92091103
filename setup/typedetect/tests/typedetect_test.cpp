// The detection form over real files: MIME type and engine format name,
// repeated detection and paths that are not files.
#include <gtest/gtest.h>

#include <filetype.h>
#include <win32/systest.h>

#include <filesystem>
#include <fstream>

#include "typedetect.h"

namespace fs = std::filesystem;
using namespace typedetect;

namespace {

// Drives the form through its window, as a user would, and checks both the members and the message
// boxes. Each test gets a newly created view and two files on disk, one a PNG and one plain text.
// Type enters a path and clicks Detect, and the message box responder collects texts in messages
// instead of waiting for an answer.
const unsigned char kPng[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
                              0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
                              0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0A, 0x49, 0x44, 0x41, 0x54, 0x78,
                              0x9C, 0x63, 0x00, 0x01, 0x00, 0x00, 0x05, 0x00, 0x01, 0x0D, 0x0A, 0x2D, 0xB4, 0x00,
                              0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

class Detect : public ::testing::Test {
 protected:
  // The detection library is started once for the whole suite and ended after its last test.
  static void SetUpTestSuite() { InitFileType(); }
  static void TearDownTestSuite() { TermFileType(); }
  void SetUp() override {
    RegisterResources();
    dir = fs::absolute("typedetect_files");
    fs::create_directories(dir);
    std::ofstream(dir / "dot.png", std::ios::binary).write(reinterpret_cast<const char*>(kPng), sizeof kPng);
    std::ofstream(dir / "notes.xyz") << "plain words\n";
    // The responder captures this, so TearDown has to unset it before the fixture goes.
    NyxTest_SetMessageBoxResponder([this](HWND, const char* text, const char*, UINT) {
      messages.push_back(text);
      return IDOK;
    });
    ASSERT_TRUE(view.Create(kFormTemplate));
  }
  void TearDown() override {
    view.DestroyWindow();
    NyxTest_SetMessageBoxResponder(nullptr);
  }
  // SendMessage returns only after OnCommand has run, so results can be checked right after the
  // call. 1000 and 1005 must match kPath and kDetect.
  void Type(const fs::path& path) {
    view.SetDlgItemText(1000, path.c_str());
    view.SendMessage(WM_COMMAND, MAKEWPARAM(1005, BN_CLICKED), 0);
  }
  CWinApp app{"TypeDetectTest"};
  fs::path dir;
  CSampView view;
  std::vector<std::string> messages;
};

}  // namespace

TEST_F(Detect, EachDetectionReplacesTheThreeResults) {
  Type(dir / "dot.png");
  EXPECT_EQ(view.m_file, (dir / "dot.png").string().c_str());
  EXPECT_EQ(view.m_type, "image/png");
  EXPECT_FALSE(view.m_format.IsEmpty());
  // Reads the control itself, which shows that the result reached the window and not just m_type.
  CString shown;
  view.GetDlgItemText(1003, shown);
  EXPECT_EQ(shown, "image/png");

  Type(dir / "notes.xyz");
  EXPECT_EQ(view.m_file, (dir / "notes.xyz").string().c_str());
  EXPECT_EQ(view.m_type, "text/plain");
  EXPECT_EQ(view.m_format, "");  // no reader of the engine takes it
  EXPECT_TRUE(messages.empty());
}

TEST_F(Detect, AFolderOrAMissingPathOnlyTellsTheUser) {
  Type(dir / "dot.png");
  const CString type = view.m_type, format = view.m_format;
  for (const fs::path& p : {dir, dir / "missing.png"}) {
    SCOPED_TRACE(p.string());
    // Emptied for each path, so the comparison below demands exactly one message per failed
    // detection.
    messages.clear();
    Type(p);
    EXPECT_EQ(messages, std::vector<std::string>{"The file does not exist!"});
    EXPECT_EQ(view.m_file, (dir / "dot.png").string().c_str());
    EXPECT_EQ(view.m_type, type);
    EXPECT_EQ(view.m_format, format);
  }
}
