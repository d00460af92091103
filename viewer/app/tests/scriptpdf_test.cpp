// PDF files on the script road as a user walks it, in a default profile
// (no exchange setting): the program run on a script that opens a PDF of
// three pages written by cairo, finds a text on its second page, converts
// pages to PNG and the whole file to PDF and prints it, the outputs read by
// pngcheck and poppler's tools; and a damaged PDF ends the run with status
// 2 and its reason.
#include <string>

#include <ctlbase/document.h>

#include "app_fixture.h"
#include "pdf_pages.h"
#include "pdffixtures.h"
#include "program_fixture.h"

namespace {

using nyxtest::fs::path;
using nyxtest::Shell;
using ScriptPdfTest = nyxtest::AppTest;

TEST_F(ScriptPdfTest, APdfOpensConvertsPrintsAndIsSearchedWithoutTheExchangeSetting) {
  const path pdf = dir / "plans.pdf", out = dir / "out";
  pdffixtures::WriteSheets(pdf.string());
  nyxtest::fs::create_directories(out);
  nyxtest::WriteText(dir / "road.txt", "VIEW \"" + pdf.string() +
                                           "\"\n"
                                           "SEARCH \"Gamma delta\"\n"
                                           "CONVERT-OPTION AREA EXTENTS\n"
                                           "CONVERT-OPTION FORMAT PNG\n"
                                           "CONVERT-OPTION SIZE 300 400\n"
                                           "CONVERT-OPTION PAGERANGE 1-2\n"
                                           "CONVERT-OPTION OUTPUT \"" +
                                           (out / "plans.png").string() +
                                           "\"\n"
                                           "CONVERT\n"
                                           "CONVERT-OPTION FORMAT PDF\n"
                                           "CONVERT-OPTION PAGERANGE 1-3\n"
                                           "CONVERT-OPTION OUTPUT \"" +
                                           (out / "plans.pdf").string() +
                                           "\"\n"
                                           "CONVERT\n"
                                           "PAGE 2\n"
                                           "PRINT\n");
  nyxtest::Viewer run(dir / "road.log", {"-s", (dir / "road.txt").string()}, dir.c_str(), dir / "road.err");
  ASSERT_GT(run.pid, 0);
  ASSERT_EQ(run.Wait(120), 0) << run.Output() << run.Errors();
  EXPECT_EQ(run.Errors().find("nyxwin: "), std::string::npos) << run.Errors();
  const std::string log = run.Output();
  EXPECT_NE(log.find("3 pages"), std::string::npos) << log;
  EXPECT_NE(log.find("search: \"Gamma delta\" found on page 2"), std::string::npos) << log;
  EXPECT_NE(log.find("page: 2 of 3"), std::string::npos) << log;

  // The pictures of pages 1 and 2, read by pngcheck; page 1's square is ink.
  int status = 0;
  for (const char* name : {"plans_1.png", "plans_2.png"}) {
    const std::string said = Shell("pngcheck -q '" + (out / name).string() + "'", &status);
    EXPECT_EQ(status, 0) << name << ": " << said;
  }
  ctlbase::Raster picture;
  ASSERT_EQ(ctlbase::LoadPngRaster((out / "plans_1.png").string(), picture), 0);
  ASSERT_EQ(picture.width, 300);
  ASSERT_EQ(picture.height, 400);
  EXPECT_EQ(picture.pixels[70 * 300 + 230] & 0xFFFFFF, 0u) << "the middle of the square";
  EXPECT_EQ(picture.pixels[200 * 300 + 150] & 0xFFFFFF, 0xFFFFFFu) << "the page's paper";

  // The whole file converted to PDF and printed: three pages each, the
  // words kept as text.
  EXPECT_EQ(nyxtest::PdfPageCount(out / "plans.pdf"), 3);
  std::string text = nyxtest::PdfText(out / "plans.pdf");
  EXPECT_NE(text.find("Alpha beta"), std::string::npos) << text;
  EXPECT_NE(text.find("Gamma delta"), std::string::npos) << text;
  path printed;
  for (const auto& e : nyxtest::fs::directory_iterator(dir))
    if (e.path().extension() == ".pdf" && e.path() != pdf) printed = e.path();
  ASSERT_FALSE(printed.empty()) << "PRINT writes its PDF into the working folder";
  EXPECT_EQ(nyxtest::PdfPageCount(printed), 3);
  text = nyxtest::PdfText(printed);
  EXPECT_NE(text.find("Gamma delta"), std::string::npos) << text;

  // A damaged PDF: status 2, its reason on standard error.
  nyxtest::WriteText(dir / "cut.pdf", nyxtest::ReadText(pdf).substr(0, 400));
  nyxtest::WriteText(dir / "cut.txt", "VIEW \"" + (dir / "cut.pdf").string() + "\"\n");
  nyxtest::Viewer cut(dir / "cut.log", {"-s", (dir / "cut.txt").string()}, dir.c_str(), dir / "cut.err");
  ASSERT_GT(cut.pid, 0);
  EXPECT_EQ(cut.Wait(120), 2) << cut.Output();
  EXPECT_NE(cut.Errors().find("damaged or not a PDF document"), std::string::npos) << cut.Errors();
}

}  // namespace
