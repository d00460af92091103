// Text extraction: the exports' answers, the line rules, JSON documents and
// drawings compared with an independent reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include <baseio.h>
#include <nlohmann/json.hpp>
#include <strings.h>
#include <boost/any.hpp>
#include <txtextract/txtextract.h>

#include "extract.h"

namespace fs = std::filesystem;
using namespace txtextract;

namespace {

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteAll(const fs::path& p, const std::string& s) {
  std::ofstream(p, std::ios::binary) << s;
}

// Lines of a text file, CR LF ends checked and stripped.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') continue;
    EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "bare line feed at " << i;
    lines.push_back(text.substr(start, i - start - (i > 0 && text[i - 1] == '\r' ? 1 : 0)));
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::string TextDoc(const std::string& entities, bool runs) {
  return std::string("{\"kind\":\"vector\",") + (runs ? "\"globals\":{\"TextRuns\":true}," : "") +
         "\"pages\":[{\"width\":100,\"height\":100,\"entities\":[" + entities + "]}]}";
}

std::string Text(double x, double y, const std::string& s) {
  std::ostringstream o;
  o << "{\"type\":\"text\",\"at\":[" << x << "," << y << "],\"height\":2,\"text\":\"" << s << "\"}";
  return o.str();
}

std::string g_sinkText;
int Sink(int32_t a, int32_t b, int32_t n, const char* text) {
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  g_sinkText.append(text, size_t(n));
  return 0;
}

class TxtExtractTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(InitTxtExtract(), 1);
    dir_ = fs::current_path() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(dir_);
  }
  void TearDown() override { EXPECT_EQ(TermTxtExtract(), 1); }

  // Extracts a document given as text; the output file's content.
  std::string Extract(const std::string& name, const std::string& content, int expect = 1) {
    fs::path doc = dir_ / name;
    WriteAll(doc, content);
    return ExtractFile(doc, expect);
  }
  std::string ExtractFile(const fs::path& doc, int expect = 1) {
    fs::path out = dir_ / (doc.filename().string() + ".txt");
    EXPECT_EQ(TxtExtract(doc.c_str(), out.c_str(), nullptr), expect);
    return fs::exists(out) ? ReadAll(out) : std::string();
  }
  fs::path dir_;
};

}  // namespace

TEST(TxtExtractLifecycle, CountsUsersAndRefusesWithoutInit) {
  fs::path out = fs::current_path() / "lifecycle.txt";
  std::string plan = std::string(NYX_SOURCE_DIR) + "/examples/plan.json";
  fs::remove(out);
  EXPECT_EQ(TermTxtExtract(), 0);
  EXPECT_EQ(TxtExtract(plan.c_str(), out.c_str(), nullptr), 0);
  EXPECT_FALSE(fs::exists(out));
  ASSERT_EQ(InitTxtExtract(), 1);
  ASSERT_EQ(InitTxtExtract(), 1);
  EXPECT_EQ(TermTxtExtract(), 1);
  // One user is left: the drivers are still there.
  EXPECT_EQ(TxtExtract(plan.c_str(), out.c_str(), nullptr), 1);
  EXPECT_EQ(TermTxtExtract(), 1);
  EXPECT_EQ(TermTxtExtract(), 0);
  EXPECT_EQ(TxtExtract(plan.c_str(), out.c_str(), nullptr), 0);
}

TEST_F(TxtExtractTest, RefusesBadArgumentsAndUnreadDocuments) {
  fs::path out = dir_ / "out.txt";
  std::string plan = std::string(NYX_SOURCE_DIR) + "/examples/plan.json";
  EXPECT_EQ(TxtExtract(nullptr, out.c_str(), nullptr), 0);
  EXPECT_EQ(TxtExtract("", out.c_str(), nullptr), 0);
  EXPECT_EQ(TxtExtract(plan.c_str(), "", nullptr), 0);
  EXPECT_EQ(TxtExtract(plan.c_str(), nullptr, nullptr), 0);
  EXPECT_EQ(TxtExtract(plan.c_str(), (dir_ / "missing" / "out.txt").c_str(), nullptr), 0);
  EXPECT_FALSE(fs::exists(out));
  // A document no driver reads leaves no text file behind.
  WriteAll(out, "old content");
  WriteAll(dir_ / "unknown.xyz", "not a document of any kind");
  EXPECT_EQ(TxtExtract((dir_ / "unknown.xyz").c_str(), out.c_str(), nullptr), 0);
  EXPECT_FALSE(fs::exists(out));
  EXPECT_EQ(TxtExtract((dir_ / "absent.json").c_str(), out.c_str(), nullptr), 0);
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(TxtExtractTest, ExamplePlanGivesItsTextsAndPageStrings) {
  fs::path out = dir_ / "plan.txt";
  std::string plan = std::string(NYX_SOURCE_DIR) + "/examples/plan.json";
  g_sinkText.clear();
  ASSERT_EQ(TxtExtract(plan.c_str(), out.c_str(), Sink), 1);
  std::string text = ReadAll(out);
  auto lines = Lines(text);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "") << "the first text is not at y 0: the file starts with an empty line";
  for (const char* want : {"Ground floor", "Legend", "Walls are brick unless noted"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), want), lines.end()) << want;
  // Texts of different pages keep the document's order.
  EXPECT_LT(std::find(lines.begin(), lines.end(), "Ground floor"), std::find(lines.begin(), lines.end(), "Legend"));
  // The sink saw exactly what was written, with bare line feeds.
  std::string crlf;
  for (char c : g_sinkText) c == '\n' ? crlf += "\r\n" : crlf += c;
  EXPECT_EQ(crlf, text);
  EXPECT_EQ(g_sinkText.find('\r'), std::string::npos);
}

TEST_F(TxtExtractTest, JoinsTextsOfOneBaselineOnlyWhenTheDriverAsks) {
  std::string three = Text(10, 50, "alpha") + "," + Text(30, 50, "beta") + "," + Text(50, 50, "gamma");
  EXPECT_EQ(Lines(Extract("runs.json", TextDoc(three, true))), (std::vector<std::string>{"", "alphabetagamma"}));
  EXPECT_EQ(Lines(Extract("plain.json", TextDoc(three, false))),
            (std::vector<std::string>{"", "alpha", "beta", "gamma"}));
  // A text at y 0 first joins the empty start: no leading line.
  EXPECT_EQ(Lines(Extract("zero.json", TextDoc(Text(5, 0, "low") + "," + Text(9, 0, "er"), true))),
            (std::vector<std::string>{"lower"}));
}

TEST_F(TxtExtractTest, ControlCharactersSplitLinesAndTabsStay) {
  auto lines = Lines(Extract("ctl.json", TextDoc(Text(1, 1, "one\\rtwo\\tcol\\u0001three"), false)));
  EXPECT_EQ(lines, (std::vector<std::string>{"", "one", "two\tcol", "three"}));
}

TEST_F(TxtExtractTest, VeryLongLineIsWrittenWhole) {
  std::string longText(100000, 'x');
  longText[0] = 'A';
  longText.back() = 'Z';
  auto lines = Lines(Extract("long.json", TextDoc(Text(1, 1, longText) + "," + Text(1, 5, "after"), true)));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], longText);
  EXPECT_EQ(lines[2], "after");
}

TEST_F(TxtExtractTest, ATablesCellsWithTextComeOutOncePerLineThenItsRows) {
  // Cells without text give no line; rows that are not one cell's text
  // follow as the page's strings.
  EXPECT_EQ(Lines(Extract("ragged.csv", "a\nb,c,d\n\ne,,f\n")),
            (std::vector<std::string>{"", "a", "b", "c", "d", "e", "f", "b\tc\td", "e\t\tf"}));
  // 5 041 lines, the widest of 5 030 cells: as many lines out as cells hold
  // text, not one for every cell of rows times the widest row.
  std::string csv;
  for (int r = 0; r < 5040; ++r) csv += "x\n";
  csv += std::string(5029, ',') + "last\n";
  const auto lines = Lines(Extract("wide.csv", csv));
  ASSERT_EQ(lines.size(), size_t(1 + 5041 + 1));
  EXPECT_EQ(lines[5041], "last");
  EXPECT_EQ(lines[5042], std::string(5029, '\t') + "last");
}

TEST_F(TxtExtractTest, ExternalReferencesComeFromTheListAndTheResolvedResources) {
  std::string doc = TextDoc(Text(1, 1, "body"), false);
  doc.insert(doc.size() - 1, ",\"xrefs\":[{\"name\":\"Survey\",\"file\":\"survey.dxf\"}]");
  WriteAll(dir_ / "survey.dxf", "0\nEOF\n");
  std::string listed = "\r\n{Xref_Name}Survey\r\n\r\n{Xref_FilePath}survey.dxf\r\n";
  std::string resolved = "\r\n{Xref_Name}Survey\r\n\r\n{Xref_FilePath}" + (dir_ / "survey.dxf").string() + "\r\n";
  std::string text = Extract("xref.json", doc);
  EXPECT_NE(text.find(listed), std::string::npos) << text;
  EXPECT_NE(text.find(resolved), std::string::npos) << text;

  ASSERT_TRUE(PanWritePrivateProfileString("Options", "GpsTxtextract", "1", "nyxwin.ini"));
  text = Extract("xref.json", doc);
  PanWritePrivateProfileString("Options", "GpsTxtextract", nullptr, "nyxwin.ini");
  EXPECT_EQ(text.find(listed), std::string::npos) << text;
  EXPECT_NE(text.find(resolved), std::string::npos) << text;
}

namespace {

// Non-blank lines, sorted: texts compared as a multiset.
std::vector<std::string> TextLines(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines)
    if (l.find_first_not_of(" \t") != std::string::npos) out.push_back(l);
  std::sort(out.begin(), out.end());
  return out;
}

// What is in one multiset and not in the other, for the failure message.
std::string Difference(const std::vector<std::string>& ours, const std::vector<std::string>& theirs) {
  std::vector<std::string> extra, missing;
  std::set_difference(ours.begin(), ours.end(), theirs.begin(), theirs.end(), std::back_inserter(extra));
  std::set_difference(theirs.begin(), theirs.end(), ours.begin(), ours.end(), std::back_inserter(missing));
  std::string s;
  for (const auto& e : extra) s += "\n  only ours:      " + nlohmann::json(e).dump();
  for (const auto& m : missing) s += "\n  only reference: " + nlohmann::json(m).dump();
  return s;
}

// Listings of the reference reader, one per file: texts, or its error.
std::vector<nlohmann::json> ReferenceListing(const std::string& args, const fs::path& out) {
  std::string cmd = "/usr/bin/python3 " + std::string(NYX_SOURCE_DIR) + "/addins/txtextract/tests/dxf_texts.py " +
                    args + " > " + out.string();
  std::vector<nlohmann::json> listing;
  if (std::system(cmd.c_str()) != 0) return listing;
  std::istringstream in(ReadAll(out));
  for (std::string line; std::getline(in, line);) listing.push_back(nlohmann::json::parse(line));
  return listing;
}

bool HaveEzdxf() { return std::system("/usr/bin/python3 -c 'import ezdxf' > /dev/null 2>&1") == 0; }

}  // namespace

TEST_F(TxtExtractTest, DrawingTextsMatchAnIndependentReader) {
  if (!HaveEzdxf()) GTEST_SKIP() << "python3-ezdxf is not available under /usr/bin/python3";
  // Texts, paragraph text with formatting codes and breaks, attributes, and
  // a block with a text and a paragraph text inserted twice.
  fs::path dxf = dir_ / "fixture.dxf";
  auto listing = ReferenceListing("fixture " + dxf.string(), dir_ / "expected.json");
  ASSERT_EQ(listing.size(), 1u);
  auto expected = TextLines(listing[0]["texts"].get<std::vector<std::string>>());
  ASSERT_EQ(expected.size(), 15u);
  auto got = TextLines(Lines(ExtractFile(dxf)));
  EXPECT_EQ(got, expected) << Difference(got, expected);
}

TEST_F(TxtExtractTest, CorpusDrawingTextsMatchAnIndependentReader) {
  fs::path corpus = fs::path(NYX_CORPUS_DIR) / "dxf";
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "no drawing corpus at " << corpus;
  if (!HaveEzdxf()) GTEST_SKIP() << "python3-ezdxf is not available under /usr/bin/python3";
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(corpus))
    if (e.is_regular_file() && strcasecmp(e.path().extension().c_str(), ".dxf") == 0) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  std::string args = "list";
  for (const auto& f : files) args += " '" + f.string() + "'";
  auto listing = ReferenceListing(args, dir_ / "corpus.json");
  ASSERT_EQ(listing.size(), files.size());
  int compared = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    std::string name = fs::relative(files[i], corpus).generic_string();
    SCOPED_TRACE(name);
    if (listing[i].contains("error")) {
      std::cout << "[ skipped  ] " << name << ": the reference cannot read it ("
                << listing[i]["error"].get<std::string>() << ")\n";
      continue;
    }
    auto expected = TextLines(listing[i]["texts"].get<std::vector<std::string>>());
    auto got = TextLines(Lines(ExtractFile(files[i])));
    EXPECT_EQ(got, expected) << Difference(got, expected);
    ++compared;
  }
  EXPECT_GT(compared, 0);
}

// DGN text elements against GDAL's listing of the same file.
TEST_F(TxtExtractTest, DgnTextsMatchOgrinfo) {
  fs::path corpus = fs::path(NYX_CORPUS_DIR) / "dgn";
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "no DGN corpus at " << corpus;
  if (std::system("ogrinfo --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "ogrinfo (gdal-bin) is not installed";
  int compared = 0;
  for (const auto& e : fs::directory_iterator(corpus)) {
    if (strcasecmp(e.path().extension().c_str(), ".dgn") != 0) continue;
    SCOPED_TRACE(e.path().filename().string());
    fs::path listing = dir_ / (e.path().filename().string() + ".ogrinfo");
    std::string cmd = "ogrinfo -ro -al '" + e.path().string() + "' > " + listing.string() + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadAll(listing);
    std::vector<std::string> expected;
    std::istringstream in(ReadAll(listing));
    const std::string field = "  Text (String) = ";
    for (std::string line; std::getline(in, line);)
      if (line.rfind(field, 0) == 0) expected.push_back(line.substr(field.size()));
    expected = TextLines(expected);
    auto got = TextLines(Lines(ExtractFile(e.path())));
    EXPECT_EQ(got, expected) << Difference(got, expected);
    compared += !expected.empty();
  }
  EXPECT_GT(compared, 0) << "no DGN with text elements in the corpus";
}

// --------------------------------------------------------- callback table

namespace {

struct DriverRun {
  Extraction x;
  fs::path file;
  explicit DriverRun(const fs::path& f) : file(f) {
    x.record.output = std::fopen(f.c_str(), "wb");
    x.record.kind = DRV_KIND_VECTOR;
    BuildDriverCallbacks(x.table);
    x.record.table = &x.table;
  }
  std::string Close() {
    FlushLine(x);
    std::fclose(x.record.output);
    x.record.output = nullptr;
    return ReadAll(file);
  }
  template <typename F>
  F Slot(int s) {
    return reinterpret_cast<F>(x.table.slot[s]);
  }
};

}  // namespace

TEST(TxtExtractCallbacks, ReleaseDeletesOnlyOwnTemporaryFiles) {
  const std::string& tmp = TempFolder();
  ASSERT_FALSE(tmp.empty());
  fs::path own = fs::path(tmp) / "driver.tmp";
  fs::path outside = fs::path(tmp).parent_path() / (fs::path(tmp).filename().string() + "-user.dat");
  WriteAll(own, "x");
  WriteAll(outside, "x");
  DriverRun run(fs::current_path() / "release.txt");
  using Release = int (*)(DriverFileRecord*, const DriverReleasedFile*);
  auto release = run.Slot<Release>(DRV_SLOT_RELEASEFILE);
  struct Case {
    fs::path path;
    int32_t flags;
    bool deleted;
  };
  for (const Case& c : {Case{outside, 2, false}, Case{own, 0, false},
                        Case{fs::path(tmp) / ".." / outside.filename(), 2, false},
                        Case{own, 2, true}}) {
    DriverReleasedFile f{};
    std::strncpy(f.path, c.path.c_str(), sizeof f.path - 1);
    f.flags = c.flags;
    EXPECT_EQ(release(&run.x.record, &f), 1);
    EXPECT_EQ(!fs::exists(c.path), c.deleted) << c.path;
  }
  EXPECT_TRUE(fs::exists(outside));
  fs::remove(outside);
  run.Close();
}

TEST(TxtExtractCallbacks, TransformsMoveTextsAndNest) {
  DriverRun run(fs::current_path() / "transform.txt");
  DriverFileRecord* r = &run.x.record;
  r->flags = DRV_FLAG_JOIN_BASELINE;
  CPanTransform up = CPanTransform::Translation(0, 10);
  CPanTransform twice = CPanTransform::Scaling(2, 2);
  boost::any h = &up;
  EXPECT_EQ(OnTransform(r, 3, 4, 0, &h), -1) << "other selectors change nothing";
  EXPECT_EQ(OnTransform(r, 7, 4, 0, &h), 0);
  EXPECT_EQ(OnTransform(r, 7, 1, 0, nullptr), 0);  // save
  h = static_cast<const CPanTransform*>(&twice);
  EXPECT_EQ(OnTransform(r, 7, 4, 1, &h), 1);  // twice, then up
  CPanPoint p = run.x.transforms[1].Apply(CPanPoint{1, 1, 0});
  EXPECT_DOUBLE_EQ(p.x, 2);
  EXPECT_DOUBLE_EQ(p.y, 12);
  EXPECT_EQ(OnTransform(r, 7, 2, 0, nullptr), 0);  // restore
  h = 7u;
  EXPECT_EQ(OnTransform(r, 7, 5, 0, &h), -1) << "an index beyond the list is none";
  h = 1u;
  EXPECT_EQ(OnTransform(r, 7, 5, 0, &h), 1);
  h = std::string("wrong holder");
  EXPECT_EQ(OnTransform(r, 7, 5, 0, &h), 1);
  EXPECT_EQ(OnTransform(r, 7, 4, 0, &h), -1);
  // Texts go through the current transform: (1, 1) lands on y 12, where the
  // untransformed text at y 12 joins it.
  CPanPoint a{1, 1, 0}, b{0, 12, 0};
  EmitText(r, "moved", &a);
  EXPECT_EQ(OnTransform(r, 7, 0, 0, nullptr), -1);
  EmitText(r, "+joined", &b);
  EXPECT_EQ(run.Close(), "\r\nmoved+joined");
}

TEST(TxtExtractCallbacks, ValuesStringsAndNotifications) {
  DriverRun run(fs::current_path() / "values.txt");
  DriverFileRecord* r = &run.x.record;
  using StringBlock = int (*)(DriverFileRecord*, const char*, int32_t);
  using Notify = int (*)(DriverFileRecord*, int32_t, int32_t);
  using Pair = int (*)(DriverFileRecord*, const char*, const char*);
  EXPECT_EQ(run.Slot<StringBlock>(84)(r, nullptr, 4), 0);
  const char block[] = "first\0\0\0second\0third";
  EXPECT_EQ(run.Slot<StringBlock>(84)(r, block, int32_t(sizeof block - 1)), 1);
  run.Slot<Pair>(100)(r, "", "pair");
  auto notify = run.Slot<Notify>(46);
  for (int code : {32, 512, 8192, 1024}) notify(r, code, 0);
  EXPECT_EQ(r->nesting, 1);
  EXPECT_EQ(r->suppression, 1);
  EXPECT_EQ(run.Close(), "first\r\nsecond\r\nthird\r\npair\r\n");
}
