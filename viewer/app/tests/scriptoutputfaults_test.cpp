// A script file with faults in the print, conversion, markup, add-in, tool
// and export commands: every bad line is reported with its number and
// skipped, and the good lines around them run.

#include <algorithm>

#include "doc_fixture.h"

namespace {

using namespace nyxtest;

using ScriptOutputFaultsTest = DocTest;

TEST_F(ScriptOutputFaultsTest, BadLinesAreReportedAndSkippedTheRestRuns) {
  std::string plan = Drawing("plan.json");
  const std::vector<std::string> lines = {
      "VIEW \"" + plan + "\"",                                    // 1
      "PRINT-OPTION COPIES 3",                                    // 2
      "PRINT-OPTION COPIES",                                      // 3 a word short
      "CONVERT-OPTION BOGUS 1",                                   // 4 no such option
      "PRINT-OPTION WATERMARK \"unbalanced",                      // 5 a quote left open
      "CONVERT-OPTION FORMAT " + std::string(10000, 'x'),         // 6 a 10 000-character word
      "CONVERT-OPTION FORMAT PDF",                                // 7
      "PRINT-OPTION STEPSPERINCH 300",                            // 8 a conversion option
      "PLOT-OPTION",                                              // 9 a word short
      "DWGACC",                                                   // 10 no add-in named
      "DWGACC FOO e1",                                            // 11 no such add-in
      "TOOL RUN a.dll b",                                         // 12 a word too many
      "TOOL START a.dll",                                         // 13 no such sub-word
      "MARKUPSETACTIVE",                                          // 14 no name
      "EXPORTMASSPROP",                                           // 15 no file
      "PRINT-OPTION CF footer",                                   // 16
      "PRINT-OPTION LH head",                                     // 17
  };
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  WriteText(dir / "faults.txt", text);
  ASSERT_EQ(app->RunScriptFile((dir / "faults.txt").c_str()), 1);
  Pump();

  const std::vector<int> bad = {3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15};
  for (int n = 1; n <= (int)lines.size(); ++n) {
    bool expected = std::find(bad.begin(), bad.end(), n) != bad.end();
    EXPECT_EQ(Reported("script line " + std::to_string(n) + ":"), expected) << "line " << n;
  }
  EXPECT_EQ(std::string(app->GetProfileString("NyxPrintOptions", "Copies", "")), "3");
  EXPECT_EQ(std::string(app->GetProfileString("Output Options", "CONVERTTO", "")), "PDF");
  EXPECT_EQ(std::string(app->GetProfileString("NyxPrintHeadersFooters", "CenterFooter", "")), "footer");
  EXPECT_EQ(std::string(app->GetProfileString("NyxPrintOptions", "STEPSPERINCH", "none")), "none");
  EXPECT_EQ(std::string(app->GetProfileString("NyxPrintHeadersFooters", "LeftHeader", "")), "head");
}

}  // namespace
