// Markup files: the texts of a file made by the markup control, the measured
// values of measurement plug-ins, notes' rich text, and files the control
// refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <ctlbase/document.h>
#include <notelib.h>
#include <txtextract/txtextract.h>

#include "extract.h"
#include "markup.h"

namespace fs = std::filesystem;
using namespace txtextract;

namespace {

// Tests markup extraction at two levels. Visit feeds single hand-built entities to
// VisitMarkupEntity and returns the bytes written, with PlugIn laying out private data at the
// offsets the visitor reads. The last test saves a real file through the control and sends it
// through TxtExtract, then does the same with a file the control refuses. Tests that need the
// drivers run between InitTxtExtract and TermTxtExtract.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs the visitor over one entity; what it wrote, CR LF kept.
std::string Visit(MRK_CtlEntity& e) {
  // The same file serves each call; opening it with "wb" empties it, so nothing from the previous
  // entity remains.
  fs::path file = fs::current_path() / "visit.txt";
  Extraction x;
  x.record.output = std::fopen(file.c_str(), "wb");
  x.record.kind = DRV_KIND_VECTOR;
  BuildDriverCallbacks(x.table);
  EXPECT_EQ(VisitMarkupEntity(&e, &x.record), 0);
  // Without this flush before the close, the text would still sit in the pending line and the file
  // would lack it.
  FlushLine(x);
  std::fclose(x.record.output);
  return ReadAll(file);
}

// Private data of a measurement plug-in entity.
struct PlugIn {
  // The entity points into this buffer, so it must not be resized after construction, and a copied
  // PlugIn would still point at the first one's bytes.
  std::vector<unsigned char> data;
  MRK_CtlEntity e{};
  PlugIn(const char* file, size_t size) : data(size, 0) {
    // Any kind from MRK_KIND_PLUGIN_FIRST up takes the plug-in path; the file name alone decides
    // how the data is read.
    e.nKind = MRK_KIND_PLUGIN_FIRST + 3;
    e.plugin.pszFile = file;
    e.plugin.nSize = int32_t(size);
    e.plugin.pData = data.data();
  }
  template <typename T>
  void Put(size_t at, T v) {
    std::memcpy(data.data() + at, &v, sizeof v);
  }
  // The extra byte copies the terminator. Neither this nor Put checks the range, so the caller
  // must keep within the size given.
  void Text(size_t at, const char* s) { std::memcpy(data.data() + at, s, std::strlen(s) + 1); }
};

}  // namespace

TEST(TxtExtractMarkup, MeasuredValuesCarryTheirUnits) {
  // The offsets repeat the rows of kMeasurements in markup.cpp and must change with them. For the
  // plug-ins that give a text, size is the smallest accepted: rir_dist.dll needs 428 + 4 = 432
  // bytes.
  struct Case {
    const char* file;
    size_t size, value, flagAt, codeAt, posAt;
    int32_t flag;
    int16_t code;
    const char* want;
  };
  const Case cases[] = {
      {"rir_dist.dll", 432, 0, 428, 416, 264, 1, 2, "\r\n12.5 mm"},
      {"C:\\plugins\\RIR_DIST.DLL", 432, 0, 428, 416, 264, 1, 3, "\r\n12.5 "},  // no name for code 3: the blank alone
      {"rir_dist.dll", 432, 0, 428, 416, 264, 0, 2, "\r\n12.5"},
      {"rir_area.dll", 304, 0, 300, 296, 264, 1, 13, "\r\n12.5 mils sq. / 100"},
      {"rir_pefs.dll", 6692, 4, 6688, 416, 344, 1, 1, "\r\n12.5 deg."},
      {"rir_tuzb.dll", 6724, 0, 6720, 408, 416, 1, 9, "\r\n12.5 ft"},
      {"rir_rowk.dll", 452, 0, 448, 408, 384, 1, 7, "\r\n12.5 m"},
      {"rir_cdis.dll", 304, 0, 300, 296, 264, 1, 99, "\r\n12.5 "},
      // Private data shorter than the fields: nothing is read or written.
      {"rir_tuzb.dll", 600, 0, 6720, 408, 416, 1, 9, ""},
      {"rir_other.dll", 6724, 0, 6720, 408, 416, 1, 9, ""},
  };
  for (const Case& c : cases) {
    PlugIn p(c.file, c.size);
    p.Text(c.value, "12.5");
    // The 600-byte case has no room for the flag at 6720, so fields are put only where they fit.
    if (c.flagAt + 4 <= c.size) p.Put(c.flagAt, c.flag);
    if (c.codeAt + 2 <= c.size) p.Put(c.codeAt, c.code);
    // Eight bytes past the start of the position is y; x and z stay zero.
    if (c.posAt + 24 <= c.size) p.Put(c.posAt + 8, 40.0);
    EXPECT_EQ(Visit(p.e), c.want) << c.file << " " << c.code;
  }
}

TEST(TxtExtractMarkup, LeadersTextsAndNotes) {
  ASSERT_EQ(InitTxtExtract(), 1);  // notes need the drivers
  PlugIn leader("rir_lder.dll", 64);
  const char* lines = "first\r\n\r\nsecond\nTAIL";
  // The text is 20 bytes long and the count says 16, so reading stops right after the line feed
  // that follows "second". That feed is the closing break in the expected text.
  leader.Put(0, int32_t(std::strlen(lines) - 4));  // the buffer ends before "TAIL"
  leader.Put(4, lines);
  leader.Put(32, 3.0);
  EXPECT_EQ(Visit(leader.e), "\r\nfirst\r\nsecond\r\n");

  PlugIn leader3d("rir_qoswen.dll", 1100);
  // Variant 2 is the measured value: text at 64, unit code at 1088 and unit flag at 1092. Code 5
  // of the length units is "cm".
  leader3d.Put(56, int16_t(2));
  leader3d.Text(64, "7.25");
  leader3d.Put(1092, int32_t(1));
  leader3d.Put(1088, int16_t(5));
  leader3d.Put(16, 1.0);
  EXPECT_EQ(Visit(leader3d.e), "\r\n7.25 cm");

  MRK_CtlEntity text{};
  text.nKind = MRK_KIND_TEXT;
  text.textPos = {1, 2, 0};
  // Three break characters in a row, of mixed kinds, must come out as one line break.
  char body[] = "top\r\r\nbottom";
  text.pszText = body;
  EXPECT_EQ(Visit(text), "\r\ntop\r\nbottom");

  MRK_CtlEntity note{};
  note.nKind = MRK_KIND_NOTE;
  note.textPos = {1, 3, 0};
  char rtf[] = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Caf\\'e9 \\b bold\\b0\\par x\\u8364?y}";
  note.note.pszRtf = rtf;
  note.note.nRtfLength = int32_t(std::strlen(rtf));
  EXPECT_EQ(Visit(note), "\r\nCaf\xC3\xA9 bold\r\nx\xE2\x82\xAC" "y");
  // The conversion leaves nothing in the temporary folder.
  EXPECT_TRUE(fs::is_empty(TempFolder()));
  EXPECT_EQ(TermTxtExtract(), 1);
}

TEST(TxtExtractMarkup, MarkupFilesGoThroughTheControlAndRefusedOnesToTheDrivers) {
  ASSERT_EQ(InitTxtExtract(), 1);
  fs::path dir = fs::current_path() / "markup";
  fs::create_directories(dir);
  ASSERT_TRUE(LoadMarkupControl());
  HWND ctl = CreateMarkupCtl(nullptr, 0, 0, 100, 100);
  ASSERT_TRUE(ctl);
  auto send = [&](UINT m, WPARAM w, const void* l) { return ::SendMessageA(ctl, m, w, reinterpret_cast<LPARAM>(l)); };
  ASSERT_TRUE(send(MRK_CTLM_NEWMARKUP, 0, nullptr));
  MRK_CtlEntity text{};
  text.nKind = MRK_KIND_TEXT;
  text.textPos = {5, 6, 0};
  text.pszText = MrkStrDup("Check the door");
  // The id returned for the text is what the second note is attached to further down.
  int32_t id = int32_t(send(MRK_CTLM_ADDENTITY, 0, &text));
  ASSERT_TRUE(id);
  MrkFree(text.pszText);
  MRK_CtlEntity note{};
  note.nKind = MRK_KIND_NOTE;
  note.textPos = {5, 20, 0};
  const char* rtf = "{\\rtf1 Width\\par is 90}";
  note.note.pszRtf = MrkStrDup(rtf);
  note.note.nRtfLength = int32_t(std::strlen(rtf));
  ASSERT_TRUE(send(MRK_CTLM_ADDENTITY, 0, &note));
  MrkFree(note.note.pszRtf);
  // A note attached to the text is read too.
  note.nAttachTo = id;
  note.textPos = {5, 30, 0};
  const char* attached = "{\\rtf1 Attached remark}";
  note.note.pszRtf = MrkStrDup(attached);
  note.note.nRtfLength = int32_t(std::strlen(attached));
  ASSERT_TRUE(send(MRK_CTLM_ADDENTITY, 0, &note));
  MrkFree(note.note.pszRtf);
  fs::path file = dir / "plan.mrk";
  ASSERT_TRUE(send(MRK_CTLM_SAVEMARKUP, 0, file.c_str())) << MrkGetLastFileError();
  ::DestroyWindow(ctl);

  fs::path out = dir / "plan.txt";
  ASSERT_EQ(TxtExtract(file.c_str(), out.c_str(), nullptr), 1);
  std::string got = ReadAll(out);
  // Only the presence of each text is checked, so the order in which the control lists the
  // entities does not matter.
  EXPECT_NE(got.find("\r\nCheck the door"), std::string::npos) << got;
  EXPECT_NE(got.find("\r\nWidth\r\nis 90"), std::string::npos) << got;
  EXPECT_NE(got.find("\r\nAttached remark"), std::string::npos) << got;

  // A file with the markup signature that the control cannot load goes to
  // the drivers: one of them knows it here.
  fs::path bad = dir / "bad.mrk";
  // Four signature bytes and the seven of "garbage" make the length of 11. The signature gets the
  // file past IsMarkupFile, so it is the control's load that fails.
  std::ofstream(bad, std::ios::binary) << std::string("\xAD\x13\x04\x94garbage", 11);
  auto doc = ctlbase::DocumentBuilder().AddPage(10, 10).AddText(1, 1, 1, "read by a driver").Build();
  ctlbase::RegisterDocument(bad.string(), doc);
  EXPECT_EQ(TxtExtract(bad.c_str(), out.c_str(), nullptr), 1);
  EXPECT_NE(ReadAll(out).find("read by a driver"), std::string::npos);
  // With the document registration removed, no driver knows the file either, so the extraction
  // gives 0.
  ctlbase::RegisterDocument(bad.string(), nullptr);
  EXPECT_EQ(TxtExtract(bad.c_str(), out.c_str(), nullptr), 0);
  // The call before wrote this file, so its absence shows that a failed extraction also removes an
  // existing output.
  EXPECT_FALSE(fs::exists(out));
  EXPECT_EQ(TermTxtExtract(), 1);
}
