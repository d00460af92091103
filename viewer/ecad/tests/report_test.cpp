// The text and CSV reports: the header of the ticked rules, the golden text
// report, the CSV layout, and failures that are reported, not swallowed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "DesignErrorRepository.h"
#include "DrcBoard.h"
#include "EcadDrcRules.h"

using drctest::Board;
using drctest::EntityPtr;

namespace {

// Fills a repository with one empty net and one clearance violation, writes it as text and as CSV
// into a scratch folder, and compares the bytes read back. The header is composed separately from
// the rule settings and passed to the text report as a finished string. Files are read in binary
// mode, since the reports' CR LF line ends are part of what is compared.
std::string Slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

const DrcReportHeaderTexts kTexts{"Design Rules", "Max Violations:", "Units:", "Millimeters"};

// Settings arrive as 15, 7, 6, 1 and come out as 6, 7, 15, with the unticked rule 1 left out.
// Names are padded to the 17 characters of "Min. Pad Diameter", and "Empty nets" is followed by no
// value.
TEST(DrcReportHeader, TickedRulesInRuleOrderPaddedToTheLongest) {
  // The dialog's grid may be sorted otherwise; the header follows the ids.
  std::vector<DrcRuleSetting> rules = {{15, true, 0}, {7, true, 4}, {6, true, 0.5}, {1, false, 0.2}};
  std::string h = ComposeDrcReportHeader(rules, kTexts, 500, 2);
  EXPECT_NE(h.find("\n\tMin. Pad Diameter\t\t0.5\n\tMax. Via Count   \t\t4\n\tEmpty nets       \n"), std::string::npos)
      << h;
  EXPECT_EQ(h.find("Clearance"), std::string::npos);
  EXPECT_NE(h.find("\nDesign Rules:\n"), std::string::npos);
  // A group-box text ending in a colon gets no second one.
  DrcReportHeaderTexts colon = kTexts;
  colon.ruleGroup = "Rules:";
  EXPECT_NE(ComposeDrcReportHeader(rules, colon, 500, 2).find("\nRules:\n"), std::string::npos);
}

struct ReportTest : ::testing::Test {
  Board board;
  CDesignErrorRepository repo{board.Access()};
  DRCReportContext ctx;
  // The process id keeps test processes running side by side out of each other's folder.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("drcreport" + std::to_string(getpid()));

  void SetUp() override {
    std::filesystem::create_directories(dir);
    ctx.pAccess = board.Access();
    ctx.strUnitName = "mm";
    repo.SetLimit(10);
    EntityPtr net = board.Add(ECAD_ENTITY_TYPE_NET, "GND");
    EntityPtr t1 = board.Segment("T1", "VCC", {0, 0}, {10, 0});
    // The comma in this name is intentional: it makes the CSV report quote the field.
    EntityPtr t2 = board.Segment("T2, left", "SIG", {0, 1}, {10, 1});
    ASSERT_TRUE(repo.AddError(new CEmptyNetError(net), false));
    // The figures agree with each other: from y 0.05 to y 0.95 is 0.9, under the required 1.
    ASSERT_TRUE(repo.AddError(new CClearanceError(t1, t2, {5, 0.05, 0}, {5, 0.95, 0}, 0.9, 1, "TOP", 6), false));
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(ReportTest, TextReportMatchesTheGoldenFile) {
  std::vector<DrcRuleSetting> rules = {{3, true, 1}, {15, true, 0}};
  std::string header = ComposeDrcReportHeader(rules, kTexts, 500, repo.GetFoundCount());
  std::string path = (dir / "results.txt").string();
  ASSERT_TRUE(repo.WriteTextReport(&ctx, path, header)) << repo.GetLastReportError();
  EXPECT_EQ(Slurp(path), Slurp(std::string(NYX_SOURCE_DIR) + "/viewer/ecad/tests/data/drc_report.txt"));
}

TEST_F(ReportTest, CsvReportLayout) {
  std::string path = (dir / "results.csv").string();
  ASSERT_TRUE(repo.WriteCsvReport(&ctx, path)) << repo.GetLastReportError();
  // A line break precedes each row and none follows the last. The empty net has no measured value,
  // so its title, value and unit columns stay empty.
  EXPECT_EQ(Slurp(path),
            "\r\nViolation Type, Value Title, Value, Units, Entity Type 1, Entity Name, Point 1 X, Point 1 Y, "
            "Entity Type 2, Entity Name, Point 2 X, Point 2 Y "
            "\r\n   Empty Net Violation,,,,NET,GND"
            "\r\n  Clearance Violation, Min Distance,0.900000,mm,TRACESEG,T1,5.000000, 0.050000,TRACESEG,"
            "\"T2, left\",5.000000, 0.950000,Layer,TOP");
}

TEST_F(ReportTest, FailuresAreReportedAndLeaveTheOldFile) {
  // The parent folder does not exist, and the error text has to name the path so that a user can
  // see what failed.
  EXPECT_FALSE(repo.WriteCsvReport(&ctx, (dir / "missing" / "r.csv").string()));
  EXPECT_NE(repo.GetLastReportError().find("missing"), std::string::npos) << repo.GetLastReportError();
  EXPECT_FALSE(repo.WriteTextReport(nullptr, (dir / "r.txt").string(), ""));
  EXPECT_FALSE(repo.GetLastReportError().empty());
  // A folder in the way: nothing is replaced, the failure is told.
  std::filesystem::create_directories(dir / "taken");
  // The file inside makes the folder non-empty, so its survival shows that the failed write did
  // not clear the target away.
  std::ofstream(dir / "taken" / "keep") << "x";
  EXPECT_FALSE(repo.WriteTextReport(&ctx, (dir / "taken").string(), "h"));
  EXPECT_TRUE(std::filesystem::exists(dir / "taken" / "keep"));
  // The one entry is the folder "taken", which also shows that the call without a context created
  // no r.txt.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);  // no scratch file left
  // Writing over an existing report replaces it.
  std::string path = (dir / "r.txt").string();
  std::ofstream(path) << "old contents that are longer";
  ASSERT_TRUE(repo.WriteTextReport(&ctx, path, "H"));
  // The header was passed as a bare "H"; the writer ends it with CR LF.
  EXPECT_EQ(Slurp(path).substr(0, 3), "H\r\n");
}

}  // namespace
