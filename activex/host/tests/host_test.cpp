// The control container run as a program: it creates the viewer control by
// its ProgID, runs a script, prints the events, paints the control into a
// PNG file and prints to PDF.
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// What one run left behind: status is -1 unless the program exited by itself, all is its whole
// output, and out is the same without the status reports.
struct Result {
  int status = -1;
  std::string out, all, err;
};

// A file that is missing or cannot be opened reads as an empty string.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each test works in a folder named after it under host in the working directory, so the tests
// share no script, output or print job.
class Host : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::absolute("host") / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Leftovers of an earlier run would falsify the checks that count the files in jobs.
    fs::remove_all(dir);
    for (const char* sub : {"config", "jobs", "runtime"}) fs::create_directories(dir / sub);
    // Replaces the folder's permissions, so that only its owner has access.
    fs::permissions(dir / "runtime", fs::perms::owner_all);
  }
  // Runs the container on a script with private folders.
  Result Run(const std::string& script, const std::string& library = SORVANOX_LIBRARY,
             const std::string& progid = "SORVANOX.SorvanoXCtrl.1") {
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before the program starts.
    std::ofstream(dir / "script.txt") << script;
    // The three variables apply to this one command only and point the program at the test's own
    // folders. Single quotes keep blanks in the paths together.
    std::string command = "NYX_CONFIG_DIR='" + (dir / "config").string() + "' NYX_PRINT_FOLDER='" +
                          (dir / "jobs").string() + "' NYX_RUNTIME_DIR='" + (dir / "runtime").string() + "' '" +
                          HOST_PROGRAM + "' --register '" + library + "' --progid '" + progid + "' --size 640x480 '" +
                          (dir / "script.txt").string() + "' >'" + (dir / "out.txt").string() + "' 2>'" +
                          (dir / "err.txt").string() + "'";
    Result r;
    int status = std::system(command.c_str());
    // A program ended by a signal has no exit status; -1 cannot be mistaken for one, since those
    // run from 0 to 255.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.all = ReadFile(dir / "out.txt");
    r.err = ReadFile(dir / "err.txt");
    // The engine's status reports (StatusChanged, HelpString) come with
    // every load; out leaves them out.
    std::istringstream lines(r.all);
    // rfind with position 0 tests the start of the line. The blank after the number matters:
    // without it "event 2" would also drop events 20 and 22.
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("event 2 ", 0) != 0 && line.rfind("event 3 ", 0) != 0) r.out += line + "\n";
    return r;
  }
  fs::path dir;
};

// The RGB pixels of a picture; empty when it cannot be read.
std::vector<png_byte> ReadRgb(const fs::path& file) {
  // libpng's simplified interface needs a zeroed structure with the version set before the first
  // call.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return {};
  // Asks for three bytes a pixel whatever the file holds; it must be set before PNG_IMAGE_SIZE,
  // which depends on it.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  // The row stride of 0 means rows without gaps, so callers can step through the pixels three
  // bytes at a time.
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  return pixels;
}

// The number of colours of a picture (up to a limit).
int Colours(const fs::path& file) {
  // An unreadable picture gives -1, which fails any "at least" check instead of passing for a
  // picture with no colours.
  const std::vector<png_byte> pixels = ReadRgb(file);
  if (pixels.empty()) return -1;
  std::map<uint32_t, int> seen;
  // Packs the three bytes into one key, red lowest: pure green is 0x00FF00. Counting ends at 32
  // colours, so 32 means that many or more.
  for (size_t i = 0; i + 2 < pixels.size() && seen.size() < 32; i += 3) ++seen[pixels[i] | pixels[i + 1] << 8 | pixels[i + 2] << 16];
  return int(seen.size());
}

// The number of pixels of exactly one colour.
int PixelsOf(const fs::path& file, uint8_t r, uint8_t g, uint8_t b) {
  // Only an exact match counts, so the blended pixels at a smoothed edge do not. As in Colours, -1
  // marks an unreadable picture and fails a check for zero as well as one for many.
  const std::vector<png_byte> pixels = ReadRgb(file);
  if (pixels.empty()) return -1;
  int count = 0;
  for (size_t i = 0; i + 2 < pixels.size(); i += 3) count += pixels[i] == r && pixels[i + 1] == g && pixels[i + 2] == b;
  return count;
}

}  // namespace

TEST_F(Host, AScriptOpensPagesPaintsPrintsAndPreviewsWithTheirEvents) {
  const std::string plan = std::string(NYX_SOURCE_DIR) + "/examples/plan.json";
  const fs::path png = dir / "plan.png";
  // The title leads to page 2, and the page number after it is one the plan does not have. A
  // failing line would make the status 1, so the status check covers every line of the script.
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
  // An event fired during a call is printed before the call's own result, as "event 5 2" is before
  // SetPageByTitle. Page 4 fires no event and leaves the page at 2; the preview changes the mode
  // from 0 to 2, which GetMode confirms.
  EXPECT_EQ(r.out,
            "event 20 0\nevent 19 \"plan.json\"\nevent 20 100\nevent 5 2\nSetPageByTitle -> (none)\nPage = 2\nPrintIt -> (none)\n"
            "event 1 0 2\nPrintPreview -> (none)\nGetMode -> 2\n");
  // Drawing, paper, toolbar buttons and their texts.
  EXPECT_GE(Colours(png), 5);
  std::vector<fs::path> jobs;
  for (auto& e : fs::directory_iterator(dir / "jobs")) jobs.push_back(e.path());
  // One job in all: PrintIt writes a file and the preview adds none.
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].extension(), ".pdf");
  // pdfinfo exits with 0 only when it can read the file, so this checks more than the extension.
  EXPECT_EQ(std::system(("pdfinfo '" + jobs[0].string() + "' >/dev/null 2>&1").c_str()), 0);
}

TEST_F(Host, TheViewerControlsMembersAndEventsAreListedAndCalledThroughItsTypeInformation) {
  const std::string plan = std::string(NYX_SOURCE_DIR) + "/examples/plan.json";
  // The factor is quoted on purpose: ParseValue makes it a string, and only the declared parameter
  // type turns it into a double. The click moves the cursor over the drawing before GetMousePos
  // asks for it.
  Result r = Run("members\n"
                 "set SRC \"" + plan + "\"\n"
                 "call GetNumPages\n"
                 "call ZoomByFactor \"0.5\"\n"
                 "click 320 240\n"
                 "call GetMousePos 0 0\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // The line break is part of the search, so a match must reach the end of its line and a longer
  // parameter list or type does not pass.
  auto has = [&](const std::string& line) { return r.out.find(line + "\n") != std::string::npos; };
  // A sample of the list: properties of three types, methods with no, plain and by-reference
  // parameters, and events. -552 is the standard ID DISPID_ABOUTBOX.
  for (const char* line : {"property SRC 1 BSTR", "property BgColor 11 long", "property Page 14 short",
                           "method ZoomFit 21 () -> void", "method ZoomByFactor 25 (double factor) -> void",
                           "method GetMousePos 38 (double* pPosX, double* pPosY) -> BOOL",
                           "method AboutBox -552 () -> void",
                           "event ModeChanged 1 (short nOldMode, short nNewMode)",
                           "event OnMouseMove 18 (double xPos, double yPos)",
                           "event BasefileHyperlinkEvent 22 (short nEventType, short nArg1, BSTR szArg2)"})
    EXPECT_TRUE(has(line)) << line << "\n" << r.out;
  // The text "0.5" reaches the method as the double it declares, and the
  // position of the mouse over the drawing (in drawing units) comes back in
  // the by-reference doubles.
  EXPECT_TRUE(has("GetNumPages -> 3")) << r.out;
  // A void method leaves the result empty, which FormatValue shows as "(none)".
  EXPECT_TRUE(has("ZoomByFactor -> (none)")) << r.out;
  // The result comes first, then the two by-reference values in the order of their parameters.
  // Both numbers fit the six digits of %g.
  EXPECT_TRUE(has("GetMousePos -> true 72.25 49.375")) << r.out;
}

TEST_F(Host, TheCompareControlIsMadeByItsProgIdAndKeepsItsFileProperties) {
  // The file only has to exist here, as this test sets one side and compares nothing.
  std::ofstream(dir / "a.json") << "{}";
  Result r = Run("set File1 \"" + (dir / "a.json").string() + "\"\nget File1\nset Page 0\nget Page\ncall ZoomFactor 0\n",
                 NYXCOMPAREX_LIBRARY, "NYXCOMPAREX.NyxCompareXCtrl.1");
  EXPECT_EQ(r.status, 0) << r.err;
  // Page 0 is out of range and leaves the page at 1 without failing the line.
  EXPECT_EQ(r.out, "File1 = \"" + (dir / "a.json").string() + "\"\nPage = 1\nZoomFactor -> (none)\n");
}

TEST_F(Host, TheCompareControlComparesOnceBothFilesAreSet) {
  // Two drawings sharing one line; each has a line of its own.
  for (const auto& [name, own] : {std::pair<const char*, const char*>{"a.json", "[[20, 80], [180, 80]]"},
                                  {"b.json", "[[20, 20], [180, 20]]"}})
    std::ofstream(dir / name) << R"({"kind": "vector", "units": 2, "pages": [{"title": "P", "width": 200, "height": 100,
      "layers": [{"name": "L", "color": "#000000"}], "entities": [
      {"type": "line", "layer": "L", "width": 3, "points": [[10, 50], [190, 50]]},
      {"type": "line", "layer": "L", "width": 3, "points": )"
                              << own << "}]}]}";
  // The shared line lies at y = 50, the first file's own at 80 and the second's at 20. They never
  // touch, so each difference has pixels of its own to count.
  const fs::path one = dir / "one.png", both = dir / "both.png";
  // The first picture is taken with one file set, the second with both. The "Page = 1" that get
  // prints between them divides the output for the checks below. Each pump lets the posted loading
  // work run before the picture.
  Result r = Run("set File1 \"" + (dir / "a.json").string() + "\"\npump\nrender " + one.string() +
                     "\nget Page\nset File2 \"" + (dir / "b.json").string() + "\"\npump\nrender " + both.string() +
                     "\n",
                 NYXCOMPAREX_LIBRARY, "NYXCOMPAREX.NyxCompareXCtrl.1");
  ASSERT_TRUE(fs::exists(both)) << r.err;
  // Each side's load reports its update (StatusChanged, event 1), none
  // before both files are set.
  const size_t marker = r.all.find("Page = 1\n");
  ASSERT_NE(marker, std::string::npos) << r.all;
  EXPECT_EQ(r.all.substr(0, marker).find("event 1 "), std::string::npos) << r.all;
  size_t updates = 0;
  // The line break in the search keeps out events with further arguments. Each search starts one
  // character after the last hit, so no hit is counted twice.
  for (size_t at = r.all.find("event 1 0\n", marker); at != std::string::npos; at = r.all.find("event 1 0\n", at + 1))
    ++updates;
  EXPECT_EQ(updates, 2u) << r.all;
  // The first file alone opens nothing: no side shows a drawing.
  EXPECT_EQ(PixelsOf(one, 255, 0, 0), 0);
  // Since an unreadable picture counts as -1, these zeros also prove that the picture was painted.
  EXPECT_EQ(PixelsOf(one, 0, 255, 0), 0);
  // Both: the result shows the first file's own line red, the second's
  // green, and the engine windows' status texts reach the host as events.
  EXPECT_NE(r.all.find("event 2 \"Loading page 1\""), std::string::npos) << r.all;
  EXPECT_GT(PixelsOf(both, 255, 0, 0), 100);
  EXPECT_GT(PixelsOf(both, 0, 255, 0), 100);
}

TEST_F(Host, TheCompareControlPrintsAPagePerPaneAndShowsTheCompareAgain) {
  // Both tools come from outside the build, so the test is skipped and not failed where one is
  // missing.
  if (std::system("command -v pdfinfo >/dev/null && command -v pdftotext >/dev/null") != 0)
    GTEST_SKIP() << "poppler's pdfinfo and pdftotext are needed";
  for (const auto& [name, own] : {std::pair<const char*, const char*>{"a.json", "[[20, 80], [180, 80]]"},
                                  {"b.json", "[[20, 20], [180, 20]]"}})
    std::ofstream(dir / name) << R"({"kind": "vector", "pages": [{"width": 200, "height": 100, "entities": [
      {"type": "line", "width": 3, "points": [[10, 50], [190, 50]]}, {"type": "line", "width": 3, "points": )"
                              << own << "}]}]}";
  const fs::path after = dir / "after.png";
  // The first pump lets both files load before printing, the second runs what printing posted.
  // Only then is the picture taken, to show that the view is back at the compare.
  Result r = Run("set File1 \"" + (dir / "a.json").string() + "\"\nset File2 \"" + (dir / "b.json").string() +
                     "\"\npump\ncall Print true\npump\nrender " + after.string() + "\n",
                 NYXCOMPAREX_LIBRARY, "NYXCOMPAREX.NyxCompareXCtrl.1");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<fs::path> jobs;
  for (auto& e : fs::directory_iterator(dir / "jobs")) jobs.push_back(e.path());
  // Must hold before jobs[0] is read below, hence ASSERT.
  ASSERT_EQ(jobs.size(), 1u);
  // Collects what a command prints. A command that cannot be started gives an empty text, in which
  // the searches below find nothing and fail.
  auto output = [](const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
      char buffer[512];
      while (size_t n = fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
      pclose(p);
    }
    return out;
  };
  const std::string pdf = "'" + jobs[0].string() + "'";
  // The blanks belong to pdfinfo's column layout; the text has to match them exactly.
  EXPECT_NE(output("pdfinfo " + pdf).find("Pages:           5"), std::string::npos);
  // The -f and -l options limit the text to one page and the final - sends it to standard output:
  // page 1 names the first file, page 3 carries the heading of the deleted lines.
  EXPECT_NE(output("pdftotext -f 1 -l 1 " + pdf + " -").find((dir / "a.json").string()), std::string::npos);
  EXPECT_NE(output("pdftotext -f 3 -l 3 " + pdf + " -").find("Deleted (only in the first file)"), std::string::npos);
  // The compare shows again, in its own colours.
  EXPECT_GT(PixelsOf(after, 255, 0, 0), 100);
  // Red and green appear only in a compare of the two files, as each file's own line.
  EXPECT_GT(PixelsOf(after, 0, 255, 0), 100);
}

TEST_F(Host, TwoModelsInTheCompareControlShowTheirDifferences) {
  // A plate both hold, a part only the first holds and one only the second.
  const char* base = R"({"type": "part", "name": "Base", "children": [{"type": "body", "name": "B", "box": [0, 0, 0, 10, 10, 1]}]})";
  // The body B is the same in both files, Gone is only in the first and New only in the second, so
  // each of the three colours checked below has exactly one source.
  std::ofstream(dir / "m1.json") << R"({"kind": "vector", "model": {"name": "Rig", "children": [)" << base
                                 << R"(, {"type": "part", "name": "Gone", "children": [{"type": "body", "name": "G", "box": [0, 0, 1, 3, 3, 4]}]}]}})";
  std::ofstream(dir / "m2.json") << R"({"kind": "vector", "model": {"name": "Rig", "children": [)" << base
                                 << R"(, {"type": "part", "name": "New", "children": [{"type": "body", "name": "N", "box": [7, 7, 1, 10, 10, 4]}]}]}})";
  const fs::path picture = dir / "models.png";
  // One pump after both files are set is enough: the models load and are compared before the
  // picture is taken.
  Result r = Run("set File1 \"" + (dir / "m1.json").string() + "\"\nset File2 \"" + (dir / "m2.json").string() +
                     "\"\npump\nrender " + picture.string() + "\n",
                 NYXCOMPAREX_LIBRARY, "NYXCOMPAREX.NyxCompareXCtrl.1");
  ASSERT_TRUE(fs::exists(picture)) << r.err;
  // The result window: removed red, added green, unchanged blue.
  EXPECT_GT(PixelsOf(picture, 255, 0, 0), 100);
  EXPECT_GT(PixelsOf(picture, 0, 255, 0), 100);
  // Blue comes from the unchanged base, so the result shows the common part too and not just the
  // differences.
  EXPECT_GT(PixelsOf(picture, 0, 0, 255), 100);
}

TEST_F(Host, ABadFileEmptiesTheSourceAndBadLinesFailTheRun) {
  // The file starts with a DWG version mark, but the bytes after it are no drawing, so it fails
  // while loading and not for its type.
  std::ofstream(dir / "bad.dwg", std::ios::binary) << "AC1032" << std::string(200, '\xFF');
  Result r = Run("set SRC \"" + (dir / "bad.dwg").string() + "\"\nget SRC\ncall NoSuchMethod\nset SRC \"unclosed\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "event 20 0\nevent 19 \"\"\nSRC = \"\"\n");
  EXPECT_NE(r.err.find("line 3: the control has no member NoSuchMethod"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("line 4: a quote is not closed"), std::string::npos) << r.err;
}

TEST_F(Host, TheViewsEventsReachTheHostWithClientPositions) {
  const std::string plan = std::string(NYX_SOURCE_DIR) + "/examples/plan.json";
  // The popup menu is switched off before the right button goes down, so no menu line comes
  // between the events. The last line names no mouse message and is there to fail.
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
  // One failing line is enough for status 1 although the nine before it ran.
  EXPECT_EQ(r.status, 1);
  // The plan has hyperlinks: its move waits for a hyperlink tip instead of
  // going to the host.
  EXPECT_EQ(r.out, "event 20 0\nevent 19 \"plan.json\"\nevent 20 100\nevent 9 10 20\nevent 10 10 20\n"
                   "event 14 10 20\nevent 17 10 20\nevent 12 10 20\nevent 13 10 20\n");
  // The script's lines are counted from 1, and the bad one is the tenth.
  EXPECT_NE(r.err.find("line 10: no mouse message middle"), std::string::npos) << r.err;
  // The engine reports its loading as status texts, the last one empty.
  EXPECT_NE(r.all.find("event 3 \"\"\n"), std::string::npos) << r.all;
}

TEST_F(Host, CommandsReachTheViewAsMenuChoicesAndTheMouseModesKeepTheirClicks) {
  const std::string plan = std::string(NYX_SOURCE_DIR) + "/examples/plan.json";
  const fs::path before = dir / "before.png", glass = dir / "glass.png", panned = dir / "panned.png";
  // Each command is sent twice, once to enter its mode and once to leave it. The flag 1 on the
  // mouse lines is MK_LBUTTON: the button is held during the drag from (300, 200) to (200, 150).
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
  // The presses at (300, 200) belong to the modes and fire nothing. The one event 9 is for the
  // press at (10, 20), made after both modes were left.
  EXPECT_EQ(r.out, "event 20 0\nevent 19 \"plan.json\"\nevent 20 100\nevent 9 10 20\n");
  EXPECT_NE(r.err.find("line 16:"), std::string::npos) << r.err;
  for (const fs::path& png : {before, glass, panned}) EXPECT_GE(Colours(png), 3) << png;
  // Compares the bytes of the two PNG files, so any changed pixel makes them differ.
  EXPECT_NE(ReadFile(before), ReadFile(panned)) << "the drawing moved";
}

namespace {

// The numbers of an "engine extents = x1 y1 x2 y2" line.
std::array<double, 4> ExtentsOf(const std::string& line) {
  // Numbers that are missing from the line stay 0.
  std::array<double, 4> e{};
  std::sscanf(line.c_str(), "engine extents = %lf %lf %lf %lf", &e[0], &e[1], &e[2], &e[3]);
  return e;
}

}  // namespace

TEST_F(Host, AWholeSessionRunsHeadlessWithItsPicturesAndEvents) {
  const std::string plan = std::string(NYX_SOURCE_DIR) + "/examples/plan.json";
  const fs::path links = dir / "links.json", other = dir / "other.json", single = dir / "single.json",
                 made = dir / "made";
  // One diagonal line on a page of 100 by 60, used for each page of the three files written here.
  const std::string page = R"({"width": 100, "height": 60, "entities": [{"type": "line", "points": [[0, 0], [100, 60]]}]})";
  std::ofstream(other) << R"({"kind": "vector", "pages": [)" << page << "]}";
  std::ofstream(single) << R"({"kind": "vector", "pages": [)" << page << "]}";
  // Bookmarks the user clicks in the tree panel (rows of 18 pixels under
  // a 20-pixel header), and named views with and without an area.
  std::ofstream(links) << R"({"kind": "vector", "pages": [)" << page << "," << page << "," << page << R"(],
    "views": [{"name": "Flat", "range": [10, 10, 10, 40]}, {"name": "Box", "range": [0, 0, 20, 10]}],
    "bookmarks": [{"name": "Half size", "target": "ZOOM=50"},
                  {"name": "Other", "target": "DOC=file://)" << other.string() << R"(\nPAGE=3"},
                  {"name": "Run", "target": "APPLICATION=touch )" << made.string() << R"("}]})";
  const fs::path first = dir / "first.png", turned = dir / "turned.png", marked = dir / "marked.png";
  // The tree rows are clicked at their middle: 20 for the header and 9 for half a row give 29,
  // then 47 and 65, one row of 18 further each. A log line empties the log, so the first "log
  // 1068" clears what loading asked and the second shows the click's request alone.
  Result r = Run("set SRC \"" + plan + "\"\n"
                 "render \"" + first.string() + "\"\n"
                 "engine extents\n"
                 "call ZoomByFactor 2.0\n"
                 "engine extents\n"
                 "# zoom in, then out\n"
                 "command 10177\n"
                 "engine extents\n"
                 "command 10178\n"
                 "engine extents\n"
                 "# up on the first page, then down past its edge\n"
                 "scroll pageup 3\n"
                 "queue 1804\n"
                 "pump\n"
                 "engine page\n"
                 "scroll pagedown 4\n"
                 "queue 1805\n"
                 "pump\n"
                 "engine page\n"
                 "render \"" + turned.string() + "\"\n"
                 "# the right button with its menu, then without it: a fit\n"
                 "mouse rbuttondown 10 20\n"
                 "set EnablePopupMenu false\n"
                 "mouse rbuttondown 10 20\n"
                 "engine extents\n"
                 "set SRC \"" + links.string() + "\"\n"
                 "log 1068\n"
                 "click SftTree 90 29\n"
                 "log 1068\n"
                 "click SftTree 90 47\n"
                 "engine page\n"
                 "click SftTree 90 65\n"
                 "call SetNamedView -1\n"
                 "log 1090 1064\n"
                 "call SetNamedView 0\n"
                 "log 1090 1064\n"
                 "call SetNamedView 1\n"
                 "log 1090 1064\n"
                 "call EnterMarkupMode\n"
                 "call EnterMarkupMode\n"
                 "render \"" + marked.string() + "\"\n"
                 "call ExitMarkupMode\n"
                 "# a single page zooms by the wheel\n"
                 "set SRC \"" + single.string() + "\"\n"
                 "engine extents\n"
                 "wheel -120 200 200\n"
                 "engine extents\n"
                 "wheel 120 200 200\n"
                 "engine extents\n");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::array<double, 4>> extents;
  std::string shown;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    // The extents are doubles and are compared with a tolerance later. Here they are taken out and
    // the line cut to its label, so that the rest of the output can be compared as exact text.
    if (line.rfind("engine extents = ", 0) == 0) {
      extents.push_back(ExtentsOf(line));
      line = "engine extents";
    }
    shown += line + "\n";
  }
  // The four scrolls down at once leave one waiting message, so the page turns once, from 1 to 2.
  // The menu is dismissed because the answer is 0 until an "answer menu" line changes it; with the
  // menu disabled, the second right press fits the page instead.
  EXPECT_EQ(shown, "event 20 0\nevent 19 \"plan.json\"\nevent 20 100\n"
                   "engine extents\nZoomByFactor -> (none)\nengine extents\nengine extents\nengine extents\n"
                   // Nothing before the first page; one turn past its edge.
                   "queue 1804 = 0\nengine page = 1\nqueue 1805 = 1\nevent 5 2\nengine page = 2\n"
                   // The host hears of both right clicks at the client point.
                   "menu 23 items\nevent 12 10 20\nevent 12 10 20\nengine extents\n"
                   "event 20 0\nevent 5 1\nevent 19 \"links.json\"\nevent 20 100\n"
                   // ZOOM=50 reaches the engine as 50000.
                   "log 1068 =\nlog 1068 = 2,50000\n"
                   // The document is named, the rest reported; the page stays.
                   "event 8 \"" + other.string() + "\"\nevent 22 0 3 \"\"\nengine page = 1\n"
                   // The command line is only reported.
                   "event 22 8 0 \"touch " + made.string() + "\"\n"
                   // No view -1; view 0 has no area and is only selected.
                   "SetNamedView -> (none)\nlog 1090 =\nlog 1064 =\n"
                   "SetNamedView -> (none)\nlog 1090 = 0,*\nlog 1064 =\n"
                   "SetNamedView -> (none)\nlog 1090 = 1,*\nlog 1064 = 0,*\n"
                   // Markup mode: once on, entering again does nothing.
                   "event 1 0 1\nEnterMarkupMode -> true\nEnterMarkupMode -> false\n"
                   "event 1 1 0\nExitMarkupMode -> true\n"
                   "event 20 0\nevent 19 \"single.json\"\nevent 20 100\n"
                   "engine extents\nengine extents\nengine extents\n");
  // The bookmark's command would have created this file; its absence shows that the command was
  // reported and not run.
  EXPECT_FALSE(fs::exists(made));
  // In order: the plan as opened, after ZoomByFactor, zoomed in, zoomed out, page 2 after the fit,
  // then the single page as opened and after each wheel turn. The indexes below rely on all eight.
  ASSERT_EQ(extents.size(), 8u);
  // The four numbers are the least x and y, then the greatest x and y.
  auto width = [](const std::array<double, 4>& e) { return e[2] - e[0]; };
  auto height = [](const std::array<double, 4>& e) { return e[3] - e[1]; };
  auto centre = [](const std::array<double, 4>& e) { return std::pair{(e[0] + e[2]) / 2, (e[1] + e[3]) / 2}; };
  // ZoomByFactor 2: twice the extents about the same centre.
  EXPECT_NEAR(width(extents[1]), 2 * width(extents[0]), 1e-3);
  // Larger extents show more of the drawing, so a factor of 2 zooms out.
  EXPECT_NEAR(height(extents[1]), 2 * height(extents[0]), 1e-3);
  EXPECT_NEAR(centre(extents[1]).first, centre(extents[0]).first, 1e-3);
  EXPECT_NEAR(centre(extents[1]).second, centre(extents[0]).second, 1e-3);
  // In makes them smaller; out gives them back.
  EXPECT_LT(width(extents[2]), width(extents[1]));
  // Checks all four edges and not just the size, so a view that came back shifted would fail too.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(extents[3][size_t(i)], extents[1][size_t(i)], 1e-3);
  // The fit of page 2 (100 x 100) shows the page whole.
  EXPECT_GE(width(extents[4]), 100 - 1e-3);
  // The view has the window's shape and not the page's, so one side may show more than 100; the
  // tolerance absorbs rounding.
  EXPECT_GE(height(extents[4]), 100 - 1e-3);
  // The wheel towards the user: five sixths; away: back.
  EXPECT_NEAR(width(extents[6]), width(extents[5]) * 0.8333333333333334, 1e-3);
  // Five sixths and then six fifths make 1, so one step each way returns to the opening width.
  EXPECT_NEAR(width(extents[7]), width(extents[5]), 1e-3);
  // The drawing with its tree panel, the next page, markup mode.
  for (const fs::path& png : {first, turned, marked}) EXPECT_GE(Colours(png), 5) << png;
  // The first picture shows page 1 and the second page 2, so equal files would mean that the page
  // never turned on the screen.
  EXPECT_NE(ReadFile(first), ReadFile(turned));
}
