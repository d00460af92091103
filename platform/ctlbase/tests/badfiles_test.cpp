// Files that do not open as drawings, and what the engine window says about
// each: empty, no drawing at all, a drawing cut short (a DXF opens with what
// it holds and a warning), a DWG release that is not read or not known, a
// damaged one.
#include <tuple>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fixture.h"

namespace fs = std::filesystem;

namespace {

// The first bytes of a DWG file of some release, then zeros.
std::string DwgHeader(const char* release) {
  std::string bytes(release);
  bytes.resize(0x200, '\0');
  return bytes;
}

// A file and what is said about it.
struct Case {
  const char* file;
  const char* reason;
};

class BadFileTest : public EngineTest {
 protected:
  // The reason of a failed open, or "opened".
  std::string Open(const std::string& path) {
    Send(PAN_CTLM_SETFILE, 0xFFFF, path.c_str());
    if (PAN_GetCtlOpenError(hwnd) == PAN_ERR_NONE) return "opened";
    EXPECT_EQ(PAN_GetCtlOpenError(hwnd), PAN_ERR_BADFORMAT) << path;
    char text[256] = {};
    PAN_GetCtlErrorText(hwnd, text, sizeof text);
    return text;
  }
};

TEST_F(BadFileTest, EachReasonIsToldInTheUsersWords) {
  std::string noise;
  for (int i = 0; i < 4096; ++i) noise += char((i * 7919 + 13) % 251);
  WriteAll("empty.dwg", "");
  WriteAll("empty.dxf", "");
  WriteAll("noise.dwg", noise);
  WriteAll("noise.dgn", noise);
  WriteAll("future.dwg", DwgHeader("AC1099"));
  WriteAll("newer.dwg", DwgHeader("AC1032"));
  WriteAll("blank2000.dwg", DwgHeader("AC1015"));
  const Case cases[] = {
      {"empty.dwg", "file is empty"},
      {"empty.dxf", "file is empty"},
      {"noise.dwg", "not a drawing of a known kind"},
      {"noise.dgn", "not a drawing of a known kind"},
      {"future.dwg", "a DWG drawing of an unknown release (AC1099)"},
      {"newer.dwg", "a DWG drawing of release 2018 (AC1032), which is not read: DWG drawings up to release 2007 are"},
      {"blank2000.dwg", "the DWG drawing (release 2000, AC1015) is damaged"},
  };
  for (const Case& c : cases) EXPECT_EQ(Open(c.file), c.reason) << c.file;
}

// A public drawing of each container kind cut in half: the file ends before
// the data its header declares.
TEST_F(BadFileTest, ADrawingCutInHalfIsSaidToBeCutShort) {
  const fs::path corpus = NYX_CORPUS_DIR;
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "no drawing corpus at " << corpus;
  const Case cases[] = {
      {"dwg/r11/entities-2d.dwg", "the DWG drawing (release 11/12, AC1009) is cut short"},
      {"dwg/r14/Leader.dwg", "the DWG drawing (release 14, AC1014) is cut short"},
      {"dwg/2000/entities-2d.dwg", "the DWG drawing (release 2000, AC1015) is cut short"},
      {"dwg/2004/Line.dwg", "the DWG drawing (release 2004, AC1018) is cut short"},
      {"dwg/2007/Line.dwg", "the DWG drawing (release 2007, AC1021) is cut short"},
  };
  for (const Case& c : cases) {
    const std::string whole = ReadAll(corpus / c.file);
    ASSERT_GT(whole.size(), 1000u) << c.file;
    const std::string cut = "cut-" + fs::path(c.file).filename().string();
    WriteAll(cut, whole.substr(0, whole.size() / 2));
    EXPECT_EQ(Open(cut).substr(0, std::string(c.reason).size()), c.reason) << c.file;
  }
  // A DXF cut short opens with what it holds, and its warning says where it
  // ends: the cut file's last line and the section that line is in.
  const std::string whole = ReadAll(corpus / "dxf/2000/entities-2d.dxf");
  const size_t entities = whole.find("ENTITIES"), objects = whole.find("OBJECTS");
  ASSERT_NE(entities, std::string::npos);
  ASSERT_NE(objects, std::string::npos);
  struct Cut {
    size_t at;
    const char* section;
  } cuts[] = {{entities + (objects - entities) / 2, "in its ENTITIES section"},
              {whole.find("$EXTMIN"), "in its HEADER section"}};
  auto warning = [&] {
    char text[512] = {};
    int n = PAN_GetCtlLoadNotes(hwnd, text, sizeof text);
    EXPECT_EQ(n, int(std::strlen(text)));
    return std::string(text);
  };
  ASSERT_EQ(Open((corpus / "dxf/2000/entities-2d.dxf").string()), "opened");
  EXPECT_EQ(warning(), "") << "a whole file has nothing wrong";
  for (const Cut& c : cuts) {
    const std::string part = whole.substr(0, whole.find('\n', c.at) + 1);
    WriteAll("cut.dxf", part);
    ASSERT_EQ(Open("cut.dxf"), "opened") << c.section;
    const std::string lines = std::to_string(std::count(part.begin(), part.end(), '\n'));
    EXPECT_EQ(warning(), "the DXF file ends early (at line " + lines + ", " + c.section +
                             ", without its EOF record): what it holds is shown");
  }
  PAN_CtlFileInfo info{};
  Send(PAN_CTLM_GETFILE, 0, &info);
  EXPECT_EQ(info.nPages, 1) << "a drawing cut in its header still shows its (empty) model";

  // A DGN design cut in half, or noise after its first element's header,
  // opens with what it holds and says so.
  std::string design;
  for (const auto& e : fs::directory_iterator(corpus / "dgn"))
    if (e.path().extension() == ".dgn" && fs::file_size(e.path()) > 4000 && design.empty()) design = e.path().string();
  ASSERT_FALSE(design.empty());
  const std::string dgn = ReadAll(design);
  ASSERT_EQ(Open(design), "opened");
  EXPECT_EQ(warning(), "") << design;
  std::string noise = dgn;
  uint32_t state = 11;
  for (size_t i = 4; i < noise.size(); ++i) noise[i] = char((state = state * 1103515245 + 12345) >> 16);
  // A DWG R11/R12 drawing with noise in its entity section after its first
  // record: opened with what it holds and said to be damaged.
  std::string dwg = ReadAll(corpus / "dwg/r11/entities-2d.dwg");
  int32_t start = 0, end = 0;
  std::memcpy(&start, dwg.data() + 0x14, 4);
  std::memcpy(&end, dwg.data() + 0x18, 4);
  ASSERT_LT(start + 40, end);
  for (int32_t i = start + 40; i < end; ++i) dwg[size_t(i)] = char((state = state * 1103515245 + 12345) >> 16);
  const std::tuple<std::string, const char*, const char*> damaged[] = {
      {dgn.substr(0, dgn.size() / 2), "is cut short", "damaged.dgn"},
      {noise, "is damaged", "damaged.dgn"},
      {dwg, "is damaged", "damaged.dwg"}};
  for (const auto& [bytes, what, name] : damaged) {
    WriteAll(name, bytes);
    const std::string opened = Open(name);
    const std::string said = opened == "opened" ? warning() : opened;
    EXPECT_NE(said.find(what), std::string::npos) << said;
  }
}


// A binary DXF drawing that does not end with its EOF group (cut short, or
// noise where its groups were) opens with what it holds and says it is
// damaged; a whole one says nothing.
TEST_F(BadFileTest, ABinaryDxfWithoutItsEndIsSaidToBeDamaged) {
  auto group = [](int code, const std::string& value) { return std::string(1, char(code)) + value + std::string(1, '\0'); };
  auto real = [](int code, double v) { return std::string(1, char(code)) + std::string(reinterpret_cast<char*>(&v), 8); };
  std::string whole("AutoCAD Binary DXF\r\n\x1a\0", 22);
  whole += group(0, "SECTION") + group(2, "HEADER") + group(9, "$ACADVER") + group(1, "AC1009") + group(0, "ENDSEC") +
           group(0, "SECTION") + group(2, "ENTITIES");
  for (int i = 0; i < 200; ++i)
    whole += group(0, "LINE") + group(8, "0") + real(10, i) + real(20, 0) + real(11, i) + real(21, 10);
  whole += group(0, "ENDSEC") + group(0, "EOF");
  std::string noise = whole;
  uint32_t state = 7;
  for (size_t i = noise.size() / 10; i < noise.size(); ++i) noise[i] = char((state = state * 1103515245 + 12345) >> 16);
  auto notes = [&] {
    char text[512] = {};
    PAN_GetCtlLoadNotes(hwnd, text, sizeof text);
    return std::string(text);
  };
  const std::string damaged = "the binary DXF file is damaged or cut short (it does not end with its EOF group): what it "
                              "holds is shown";
  const struct {
    const char* name;
    std::string bytes;
    bool whole;
  } cases[] = {{"whole.dxf", whole, true}, {"half.dxf", whole.substr(0, whole.size() / 2), false},
               {"noise.dxf", noise, false}};
  for (const auto& c : cases) {
    WriteAll(c.name, c.bytes);
    ASSERT_EQ(Open(c.name), "opened") << c.name;
    EXPECT_EQ(notes(), c.whole ? "" : damaged) << c.name;
  }
}

}  // namespace
