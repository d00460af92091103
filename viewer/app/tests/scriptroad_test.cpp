// The script road as a user walks it: the program run on a script that
// opens a drawing of many entities made by another program and a DWG of
// the corpus and converts each to every common format by its plain name,
// the outputs checked by independent readers, and the exit statuses of a
// good run, of a missing file, of a drawing cut short and of a help request.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "pdf_pages.h"
#include "program_fixture.h"

namespace {

using nyxtest::fs::path;
using nyxtest::Shell;
using ScriptRoadTest = nyxtest::AppTest;

const char* const kFormats[] = {"PNG", "JPEG", "TIFF", "SVG", "PDF", "DXF"};

// The script lines that open a drawing and convert it to every format into
// out/<name>.<format>.
std::string ConvertLines(const path& drawing, const path& out, const std::string& name) {
  std::string lines = "VIEW \"" + drawing.string() + "\"\n";
  for (const char* format : kFormats) {
    std::string extension = format;
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    lines += std::string("CONVERT-OPTION FORMAT ") + format + "\n";
    lines += "CONVERT-OPTION OUTPUT \"" + (out / (name + "." + extension)).string() + "\"\n";
    lines += "CONVERT\n";
  }
  return lines;
}

TEST_F(ScriptRoadTest, AScriptConvertsDrawingsToEveryFormatAndEndsWithItsStatus) {
  const path out = dir / "out";
  nyxtest::fs::create_directories(out);
  // A drawing of more entities than the engine draws between two of its
  // questions whether to stop, written by an independent writer.
  int status = 0;
  std::string made = Shell("/usr/bin/python3 -c \"import ezdxf\nd = ezdxf.new('R2010')\nm = d.modelspace()\n"
                           "for i in range(300): m.add_line((i, 0), (i, 10 + i % 7))\nd.saveas('" +
                               (dir / "lines300.dxf").string() + "')\"",
                           &status);
  ASSERT_EQ(status, 0) << "python3-ezdxf writes the drawing: " << made;
  std::string script = ConvertLines(dir / "lines300.dxf", out, "lines");
  std::vector<std::string> names{"lines"};
  const path dwg = path(NYX_CORPUS_DIR) / "dwg" / "2004" / "Leader.dwg";
  if (nyxtest::fs::exists(dwg)) {
    script += ConvertLines(dwg, out, "leader");
    names.push_back("leader");
  } else {
    std::printf("no corpus at %s: the R2004 drawing is left out\n", NYX_CORPUS_DIR);
  }
  // No QUIT: the end of the script ends the program.
  nyxtest::WriteText(dir / "road.txt", script);
  nyxtest::Viewer good(dir / "good.log", {"-s", (dir / "road.txt").string()}, dir.c_str(), dir / "good.err");
  ASSERT_GT(good.pid, 0);
  EXPECT_EQ(good.Wait(120), 0) << good.Output() << good.Errors();
  EXPECT_EQ(good.Errors().find("nyxwin: "), std::string::npos) << "no error\n" << good.Errors();

  // Each output read by a reader of its own. Drawings of several pages
  // give a file a page in the one-page formats; page 1 is the model.
  for (const std::string& n : names) {
    SCOPED_TRACE(n);
    const std::string one = (out / (n + "_1")).string(), all = (out / n).string();
    std::string said = Shell("pngcheck -q '" + one + ".png'", &status);
    EXPECT_EQ(status, 0) << said;
    said = Shell("pdfinfo '" + all + ".pdf'", &status);
    EXPECT_EQ(status, 0) << said;
    EXPECT_NE(said.find("Pages:"), std::string::npos) << said;
    said = Shell("xmllint --noout '" + one + ".svg'", &status);
    EXPECT_EQ(status, 0) << said;
    said = Shell("/usr/bin/python3 -c \"import ezdxf\nfrom PIL import Image\n"
                 "for p in ['" + one + ".jpeg', '" + all + ".tiff']:\n"
                 "    Image.open(p).verify()\n    print(p[-4:], Image.open(p).size)\n"
                 "d = ezdxf.readfile('" + one + ".dxf')\n"
                 "print('dxf', len(d.modelspace()), 'errors', len(d.audit().errors))\"",
                 &status);
    EXPECT_EQ(status, 0) << said;
    EXPECT_NE(said.find("jpeg (640, 480)"), std::string::npos) << "the default picture size\n" << said;
    EXPECT_NE(said.find("tiff (640, 480)"), std::string::npos) << said;
    EXPECT_NE(said.find(" errors 0"), std::string::npos) << said;
    if (n == "lines") {
      EXPECT_NE(said.find("dxf 300 "), std::string::npos) << "every line drawn and written\n" << said;
    }
  }

  // The same road with a file that is not there: the reason on standard
  // error, the log on standard output, and the status of a file not opened.
  nyxtest::WriteText(dir / "missing.txt", ConvertLines(dir / "missing.dxf", out, "missing"));
  nyxtest::Viewer bad(dir / "bad.log", {"-s", (dir / "missing.txt").string()}, dir.c_str(), dir / "bad.err");
  ASSERT_GT(bad.pid, 0);
  EXPECT_EQ(bad.Wait(), CNyxApp::kExitBadArgument) << bad.Output() << bad.Errors();
  std::string errors = bad.Errors();
  EXPECT_NE(errors.find("script line 1: "), std::string::npos) << errors;
  EXPECT_NE(errors.find("cannot open " + (dir / "missing.dxf").string() + ": file not found"), std::string::npos)
      << errors;
  EXPECT_NE(errors.find("no document is open to convert"), std::string::npos) << errors;
  EXPECT_NE(bad.Output().find("run: VIEW"), std::string::npos) << "the log stays on standard output";
  EXPECT_EQ(errors.find("run: "), std::string::npos) << "only errors go to standard error";

  // A drawing cut short in its entities: what it holds is converted, the
  // log and standard error say where it ends, and the run does not fail.
  std::string text = nyxtest::ReadText(dir / "lines300.dxf");
  size_t cut = text.find("AcDbLine", text.find("ENTITIES") + text.size() / 4);
  ASSERT_NE(cut, std::string::npos);
  nyxtest::WriteText(dir / "cut.dxf", text.substr(0, cut));
  nyxtest::WriteText(dir / "cut.txt", "VIEW \"" + (dir / "cut.dxf").string() + "\"\nCONVERT-OPTION FORMAT PNG\n"
                                      "CONVERT-OPTION OUTPUT \"" + (out / "cut.png").string() + "\"\nCONVERT\n");
  nyxtest::Viewer cutRun(dir / "cut.log", {"-s", (dir / "cut.txt").string()}, dir.c_str(), dir / "cut.err");
  ASSERT_GT(cutRun.pid, 0);
  EXPECT_EQ(cutRun.Wait(), 0) << cutRun.Output() << cutRun.Errors();
  errors = cutRun.Errors();
  EXPECT_NE(errors.find("load: " + (dir / "cut.dxf").string() + ": the DXF file ends early (at line "),
            std::string::npos) << errors;
  EXPECT_NE(errors.find("in its ENTITIES section, without its EOF record): what it holds is shown"),
            std::string::npos) << errors;
  EXPECT_NE(cutRun.Output().find("ends early"), std::string::npos) << "the log says it too";
  EXPECT_EQ(Shell("pngcheck -q '" + (out / "cut.png").string() + "'", &status), "");
  EXPECT_EQ(status, 0) << "what the file holds is converted (its model, the one page it has left)";

  nyxtest::Viewer help(dir / "help.log", {"--help"}, dir.c_str(), dir / "help.err");
  EXPECT_EQ(help.Wait(), 0);
  EXPECT_EQ(help.Output().rfind("Usage: nyxwin", 0), 0u) << help.Output();
  EXPECT_EQ(help.Errors().find("nyxwin"), std::string::npos) << help.Errors();
}

// PRINT with a DWG of the corpus and a DXF named as it lies in the working
// folder writes a print job per drawing into the printer's folder (here the
// working folder), each page showing its drawing.
TEST_F(ScriptRoadTest, AScriptPrintsEachDrawingOfItsListAsAJobOfItsOwn) {
  const path dwg = path(NYX_CORPUS_DIR) / "dwg" / "2000" / "Line.dwg";
  if (!nyxtest::fs::exists(dwg)) GTEST_SKIP() << "no corpus at " << NYX_CORPUS_DIR;
  if (!nyxtest::HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
  const path run = dir / "run";
  nyxtest::fs::create_directories(run);
  int status = 0;
  std::string made = Shell("/usr/bin/python3 -c \"import ezdxf\nd = ezdxf.new('R2010')\nm = d.modelspace()\n"
                           "for i in range(20): m.add_line((0, i), (100, i))\nm.add_circle((50, 40), 15)\n"
                           "d.saveas('" + (run / "b.dxf").string() + "')\"",
                           &status);
  ASSERT_EQ(status, 0) << "python3-ezdxf writes the drawing: " << made;
  // The script's relative names and its jobs are in its own folder.
  nyxtest::WriteText(run / "print.txt", "PRINT \"" + dwg.string() + "\" b.dxf\n");
  nyxtest::Viewer viewer(dir / "print.log", {"-s", (run / "print.txt").string()}, dir.c_str(), dir / "print.err");
  ASSERT_GT(viewer.pid, 0);
  EXPECT_EQ(viewer.Wait(120), 0) << viewer.Output() << viewer.Errors();

  std::vector<path> jobs;
  for (const auto& e : nyxtest::fs::directory_iterator(run))
    if (e.path().extension() == ".pdf") jobs.push_back(e.path());
  std::sort(jobs.begin(), jobs.end());
  ASSERT_EQ(jobs.size(), 2u) << viewer.Output();
  EXPECT_EQ(jobs[0].filename().string().rfind("Line.dwg-", 0), 0u) << jobs[0];
  EXPECT_EQ(jobs[1].filename().string().rfind("b.dxf-", 0), 0u) << jobs[1];
  for (const path& job : jobs) {
    SCOPED_TRACE(job);
    EXPECT_GE(nyxtest::PdfPageCount(job), 1) << "a page for the model and one for each layout";
    // Away from the header and footer lines.
    nyxtest::Picture page = nyxtest::PdfPage(job, 1, 30, dir / "page");
    EXPECT_GT(page.InkedCount(page.height / 5, page.height * 9 / 10), 30) << "the drawing is on the page";
  }
}

// The example script, copied with its drawing into the test's folder, runs
// from another folder and writes beside itself; an output folder that is
// not there is named as missing.
TEST_F(ScriptRoadTest, TheConvertExampleWorksFromAnyFolderAndAMissingFolderIsNamed) {
  nyxtest::fs::create_directories(dir / "example");
  nyxtest::fs::create_directories(dir / "elsewhere");
  for (const char* f : {"convert.txt", "site.dxf"})
    nyxtest::fs::copy_file(path(NYX_SOURCE_DIR) / "examples" / f, dir / "example" / f);
  nyxtest::Viewer run(dir / "example.log", {"-s", (dir / "example" / "convert.txt").string()},
                      (dir / "elsewhere").c_str());
  EXPECT_EQ(run.Wait(120), 0) << run.Output();
  for (const char* f : {"site.png", "site.pdf"}) {
    path out = dir / "example" / f;
    EXPECT_TRUE(nyxtest::fs::file_size(out) > 0) << out;
    EXPECT_NE(run.Output().find("convert: wrote " + out.string() + " (page 1, "), std::string::npos) << run.Output();
  }

  nyxtest::WriteText(dir / "missing.txt", "VIEW example/site.dxf\nCONVERT-OPTION FORMAT PNG\n"
                                          "CONVERT-OPTION OUTPUT nowhere/site.png\nCONVERT\n");
  nyxtest::Viewer missing(dir / "missing.log", {"-s", (dir / "missing.txt").string()}, dir.c_str());
  EXPECT_EQ(missing.Wait(120), CNyxApp::kExitCommandFailed) << missing.Output();
  EXPECT_NE(missing.Output().find("cannot write nowhere/site.png: the folder nowhere does not exist"),
            std::string::npos)
      << missing.Output();
}

// Two VIEW lines, the first naming a file that is no drawing: the second
// waits until the first has failed, so that its reason reaches standard
// error and the run ends with the status of a file not opened, while the
// second file still opens.
TEST_F(ScriptRoadTest, AViewWaitsForTheOpenBeforeItAndAFailedOneCountsInTheStatus) {
  nyxtest::WriteText(dir / "bad.dxf", "hello world\n");
  nyxtest::WriteText(dir / "good.json", R"({"pages": [{"width": 4, "height": 3}]})");
  nyxtest::WriteText(dir / "two.txt", "VIEW bad.dxf\nVIEW good.json\n");
  const std::string bad = (dir / "bad.dxf").string(), good = (dir / "good.json").string();
  // HOME private too, as the user's own settings are none of the test's.
  const char* home = getenv("HOME");
  const std::string oldHome = home ? home : "";
  setenv("HOME", dir.c_str(), 1);
  nyxtest::Viewer run(dir / "two.log", {"-s", "two.txt"}, dir.c_str(), dir / "two.err");
  if (home) setenv("HOME", oldHome.c_str(), 1);
  else unsetenv("HOME");
  ASSERT_GT(run.pid, 0);
  EXPECT_EQ(run.Wait(), CNyxApp::kExitBadArgument) << run.Output() << run.Errors();
  const std::string errors = run.Errors(), log = run.Output();
  EXPECT_NE(errors.find("script line 1: \"VIEW bad.dxf\" failed: cannot open " + bad +
                        ": not a drawing of a known kind"),
            std::string::npos)
      << errors;
  EXPECT_EQ(errors.find("interrupted"), std::string::npos) << errors;
  size_t failed = log.find("open: " + bad + " failed"), next = log.find("run: VIEW good.json");
  ASSERT_NE(failed, std::string::npos) << log;
  ASSERT_NE(next, std::string::npos) << log;
  EXPECT_LT(failed, next) << "the second VIEW runs once the first has failed\n" << log;
  EXPECT_NE(log.find("open: " + good + " opened"), std::string::npos) << log;
}

}  // namespace
