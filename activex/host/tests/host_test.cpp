// The control container run as a program: it creates the viewer control by
// its ProgID, runs a script, prints the events, paints the control into a
// PNG file and prints to PDF.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Result {
  int status = -1;
  std::string out, all, err;
};

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class Host : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::absolute("host") / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    for (const char* sub : {"config", "jobs", "runtime"}) fs::create_directories(dir / sub);
    fs::permissions(dir / "runtime", fs::perms::owner_all);
  }
  // Runs the container on a script with private folders.
  Result Run(const std::string& script) {
    std::ofstream(dir / "script.txt") << script;
    std::string command = "NYX_CONFIG_DIR='" + (dir / "config").string() + "' NYX_PRINT_FOLDER='" +
                          (dir / "jobs").string() + "' NYX_RUNTIME_DIR='" + (dir / "runtime").string() + "' '" +
                          HOST_PROGRAM + "' --register '" + SORVANOX_LIBRARY + "' --size 640x480 '" +
                          (dir / "script.txt").string() + "' >'" + (dir / "out.txt").string() + "' 2>'" +
                          (dir / "err.txt").string() + "'";
    Result r;
    int status = std::system(command.c_str());
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.all = ReadFile(dir / "out.txt");
    r.err = ReadFile(dir / "err.txt");
    // The engine's status reports (StatusChanged, HelpString) come with
    // every load; out leaves them out.
    std::istringstream lines(r.all);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("event 2 ", 0) != 0 && line.rfind("event 3 ", 0) != 0) r.out += line + "\n";
    return r;
  }
  fs::path dir;
};

// The number of colours of a picture (up to a limit).
int Colours(const fs::path& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return -1;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return -1;
  std::map<uint32_t, int> seen;
  for (size_t i = 0; i + 2 < pixels.size() && seen.size() < 32; i += 3) ++seen[pixels[i] | pixels[i + 1] << 8 | pixels[i + 2] << 16];
  return int(seen.size());
}

}  // namespace

TEST_F(Host, AScriptOpensPagesPaintsPrintsAndPreviewsWithTheirEvents) {
  const std::string plan = std::string(NYX_SOURCE_DIR) + "/examples/plan.json";
  const fs::path png = dir / "plan.png";
  Result r = Run("# the plan, its details page, a page that is not there\n"
                 "set SRC \"" + plan + "\"\n"
                 "call SetPageByTitle details\n"
                 "set Page 4\n"
                 "get Page\n"
                 "render \"" + png.string() + "\"\n"
                 "call PrintIt true\n"
                 "call PrintPreview true false\n"
                 "call GetMode\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "event 20 0\nevent 19 \"plan.json\"\nevent 20 100\nevent 5 2\nSetPageByTitle -> (none)\nPage = 2\nPrintIt -> (none)\n"
            "event 1 0 2\nPrintPreview -> (none)\nGetMode -> 2\n");
  // Drawing, paper, toolbar buttons and their texts.
  EXPECT_GE(Colours(png), 5);
  std::vector<fs::path> jobs;
  for (auto& e : fs::directory_iterator(dir / "jobs")) jobs.push_back(e.path());
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].extension(), ".pdf");
  EXPECT_EQ(std::system(("pdfinfo '" + jobs[0].string() + "' >/dev/null 2>&1").c_str()), 0);
}

TEST_F(Host, ABadFileEmptiesTheSourceAndBadLinesFailTheRun) {
  std::ofstream(dir / "bad.dwg", std::ios::binary) << "AC1032" << std::string(200, '\xFF');
  Result r = Run("set SRC \"" + (dir / "bad.dwg").string() + "\"\nget SRC\ncall NoSuchMethod\nset SRC \"unclosed\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "event 20 0\nevent 19 \"\"\nSRC = \"\"\n");
  EXPECT_NE(r.err.find("line 3: the control has no member NoSuchMethod"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("line 4: a quote is not closed"), std::string::npos) << r.err;
}

TEST_F(Host, TheViewsEventsReachTheHostWithClientPositions) {
  const std::string plan = std::string(NYX_SOURCE_DIR) + "/examples/plan.json";
  Result r = Run("set SRC \"" + plan + "\"\n"
                 "mouse lbuttondown 10 20\n"
                 "mouse lbuttonup 10 20\n"
                 "mouse mousemove 30 40\n"
                 "mouse rbuttondblclk 10 20\n"
                 "mouse mbuttondblclk 10 20\n"
                 "set EnablePopupMenu false\n"
                 "mouse rbuttondown 10 20\n"
                 "mouse rbuttonup 10 20\n"
                 "mouse middle 1 2\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "event 20 0\nevent 19 \"plan.json\"\nevent 20 100\nevent 9 10 20\nevent 10 10 20\nevent 18 30 40\n"
                   "event 14 10 20\nevent 17 10 20\nevent 12 10 20\nevent 13 10 20\n");
  EXPECT_NE(r.err.find("line 10: no mouse message middle"), std::string::npos) << r.err;
  // The engine reports its loading as status texts, the last one empty.
  EXPECT_NE(r.all.find("event 3 \"\"\n"), std::string::npos) << r.all;
}

TEST_F(Host, CommandsReachTheViewAsMenuChoicesAndTheMouseModesKeepTheirClicks) {
  const std::string plan = std::string(NYX_SOURCE_DIR) + "/examples/plan.json";
  const fs::path before = dir / "before.png", glass = dir / "glass.png", panned = dir / "panned.png";
  Result r = Run("set SRC \"" + plan + "\"\n"
                 "render \"" + before.string() + "\"\n"
                 "# the glass takes the click that places it\n"
                 "command 10192\n"
                 "mouse lbuttondown 300 200 1\n"
                 "render \"" + glass.string() + "\"\n"
                 "command 10192\n"
                 "# the pan mode drags the drawing; the host hears of the middle button only\n"
                 "command 10191\n"
                 "mouse lbuttondown 300 200 1\n"
                 "mouse mousemove 200 150 1\n"
                 "mouse lbuttonup 200 150\n"
                 "command 10191\n"
                 "render \"" + panned.string() + "\"\n"
                 "mouse lbuttondown 10 20\n"
                 "command\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "event 20 0\nevent 19 \"plan.json\"\nevent 20 100\nevent 9 10 20\n");
  EXPECT_NE(r.err.find("line 16:"), std::string::npos) << r.err;
  for (const fs::path& png : {before, glass, panned}) EXPECT_GE(Colours(png), 3) << png;
  EXPECT_NE(ReadFile(before), ReadFile(panned)) << "the drawing moved";
}
