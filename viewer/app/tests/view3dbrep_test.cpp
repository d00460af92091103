// STEP models in the viewer, made with the B-rep kernel: the bill of
// materials of six instances of one bolt, the mass report in the file's
// unit, the section of a cylinder exported as its circle, what a file lacks
// said in the log and on standard error, the exports that have nothing to
// write saying why, files that crashed the kernel failing their VIEW while
// the viewer goes on, and a following VIEW stopping a model that meshes.
#include <NyxScript.h>
#include <NyxView.h>
#include <ctlbase/panmsgs.h>

#include <filesystem>
#include <regex>
#include <string>

#include "brepfixtures.h"
#include "doc_fixture.h"

namespace nyxtest {
namespace {

class View3DBrepTest : public DocTest {
 protected:
  std::string Model(const std::string& name) { return (dir / "files" / name).string(); }
  void SetUp() override {
    DocTest::SetUp();
    fs::create_directories(dir / "files");
  }
  // The report of the last command that failed or was skipped.
  std::string Fault() const {
    for (auto it = report.rbegin(); it != report.rend(); ++it)
      if (it->find("script") != std::string::npos && (it->find("failed") != std::string::npos || it->find("skipped") != std::string::npos))
        return *it;
    return {};
  }
};

int Count(const std::string& text, const std::string& word) {
  int n = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

}  // namespace

TEST_F(View3DBrepTest, SixInstancesOfOneBoltAreOneRowOfTheBillOfMaterials) {
  const std::string bolts = Model("bolts.step");
  ASSERT_TRUE(brepfixtures::WriteInstances(brepfixtures::Bolt(), "Bolt", 6, 10, bolts));
  Run("VIEW \"" + bolts + "\"");
  ASSERT_TRUE(View() && View()->Is3D());
  const fs::path bom = dir / "bom.csv";
  Run("EXPORT3DBOM \"" + bom.string() + "\"");
  const std::string text = ReadText(bom);
  EXPECT_EQ(text.rfind("Count, Part Name\r\n6,\"Bolt, Bolt, Bolt, Bolt, Bolt, Bolt\"\r\n", 0), 0u) << text;
}

TEST_F(View3DBrepTest, TheMassReportOfAMillimetreBoxIsInItsUnit) {
  const std::string box = Model("box.step");
  ASSERT_TRUE(brepfixtures::WriteStep(brepfixtures::MakeBox(10, 20, 30), box));
  Run("VIEW \"" + box + "\"");
  ASSERT_TRUE(View() && View()->Is3D());
  // Shown in the document's own unit (a unit code past 15 is the file's).
  app->WriteProfileInt("Options", "DEFAULTUNITS", 16);
  const fs::path mm = dir / "mm.txt", inches = dir / "in.txt";
  Run("EXPORTMASSPROP \"" + mm.string() + "\"");
  std::string text = ReadText(mm);
  EXPECT_NE(text.find("\t\t6000.000000  mm3"), std::string::npos) << text;
  EXPECT_NE(text.find("\t\t2200.000000  mm2"), std::string::npos) << text;
  // In inches as the profile's default asks: the millimetres converted.
  app->WriteProfileInt("Options", "DEFAULTUNITS", 1);
  Run("EXPORTMASSPROP \"" + inches.string() + "\"");
  text = ReadText(inches);
  EXPECT_NE(text.find("\t\t0.366142  in3"), std::string::npos) << text;
}

TEST_F(View3DBrepTest, TheSectionOfACylinderIsExportedAsItsCircle) {
  const std::string pin = Model("pin.step");
  ASSERT_TRUE(brepfixtures::WriteStep(brepfixtures::MakeCylinder(2.5, 8), pin));
  Run("VIEW \"" + pin + "\"");
  ASSERT_TRUE(View() && View()->Is3D());
  Run("INTERNAL TOOL3D SECTION");
  ASSERT_NE(View()->GetSectionDlgBar(), nullptr);
  // Without a cut chosen there is nothing to export, and that is said.
  const fs::path cut = dir / "cut.dxf";
  report.clear();
  Run("INTERNAL TOOL3D SECTION EXPORT \"" + cut.string() + "\"");
  EXPECT_FALSE(fs::exists(cut));
  EXPECT_NE(Fault().find("the section was not written to \"" + cut.string() +
                         "\": no section plane cuts the model: choose a cut on the section bar first (SECTION CUT 1)"),
            std::string::npos)
      << Fault();
  Run("INTERNAL TOOL3D SECTION CUT 1");
  Run("INTERNAL TOOL3D SECTION SET 0 0 1 0 0 4");
  report.clear();
  Run("INTERNAL TOOL3D SECTION EXPORT \"" + cut.string() + "\"");
  ASSERT_TRUE(fs::exists(cut)) << Fault();
  const std::string dxf = ReadText(cut);
  EXPECT_EQ(Count(dxf, "\nCIRCLE\n"), 1) << "the kernel's circle";
  EXPECT_EQ(Count(dxf, "\nLINE\n"), 0) << "not the lines of a polygon";
  EXPECT_TRUE(std::regex_search(dxf, std::regex("\n 40\n2\\.50*\n"))) << "its radius";
}

TEST_F(View3DBrepTest, WhatAFileLacksIsSaidInTheLogAndOnStandardError) {
  const std::string bolts = Model("bolts.step"), dangling = Model("dangling.step");
  ASSERT_TRUE(brepfixtures::WriteInstances(brepfixtures::Bolt(), "Bolt", 6, 10, bolts));
  std::string text = brepfixtures::ReadText(bolts);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(text, m, std::regex("(#\\d+ = CONTEXT_DEPENDENT_SHAPE_REPRESENTATION\\(#)(\\d+)")));
  text.replace(size_t(m.position(2)), size_t(m.length(2)), "999999");
  ASSERT_TRUE(brepfixtures::WriteText(dangling, text));
  std::vector<std::string> errors;
  CNyxApp::SetErrorSink([&](const char* line) { errors.push_back(line); });
  Run("VIEW \"" + dangling + "\"");
  CNyxApp::SetErrorSink(nullptr);
  ASSERT_TRUE(View() && View()->Is3D());
  const std::string said = "load: " + dangling + ": entities that name entities the file lacks are left out: 1 of 6 "
                           "CONTEXT_DEPENDENT_SHAPE_REPRESENTATION";
  EXPECT_TRUE(Reported(said));
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.back().find(said), std::string::npos) << errors.back();
}

// A mass report of a model without a closed solid and an STL of a model
// whose bodies are all hidden have nothing to write: each fails, says why,
// and writes nothing.
TEST_F(View3DBrepTest, ExportsWithNothingToWriteSayWhy) {
  const std::string sheet = File("sheet.json", R"({"kind": "vector", "model": {"children": [
      {"type": "part", "name": "Sheet", "children": [{"name": "S", "points": [[0, 0, 0], [1, 0, 0], [0, 1, 0]],
       "triangles": [[0, 1, 2]]}]}]}})");
  Run("VIEW \"" + sheet + "\"");
  ASSERT_TRUE(View() && View()->Is3D());
  const fs::path mass = dir / "mass.txt";
  report.clear();
  Run("EXPORTMASSPROP \"" + mass.string() + "\"");
  EXPECT_FALSE(fs::exists(mass));
  EXPECT_NE(Fault().find("failed: the mass properties were not written: the model holds no closed solid: only its "
                         "area can be computed"),
            std::string::npos)
      << Fault();

  const std::string hidden = File("hidden.json", R"({"kind": "vector", "model": {"children": [
      {"type": "part", "name": "Block", "visible": false, "children": [{"name": "B", "box": [0, 0, 0, 1, 1, 1]}]}]}})");
  Run("VIEW \"" + hidden + "\"");
  const fs::path stl = dir / "out.stl";
  report.clear();
  Run("CONVERT-OPTION FORMAT STL");
  Run("CONVERT-OPTION OUTPUT \"" + stl.string() + "\"");
  Run("CONVERT");
  EXPECT_FALSE(fs::exists(stl));
  EXPECT_NE(Fault().find("failed"), std::string::npos) << Fault();
  EXPECT_NE(Fault().find("nothing to write: no visible body of the model has triangles"), std::string::npos) << Fault();
}

// Files that crashed the kernel, kept it busy or drove its meshing out of
// memory: each VIEW fails with the reason and the status of a file that did
// not open, the window goes on showing the model it showed, and the next
// model opens.
TEST_F(View3DBrepTest, DamagedModelsFailTheirViewAndTheViewerGoesOn) {
  const std::vector<brepfixtures::Damaged> damaged = brepfixtures::DamagedFiles((dir / "files").string());
  ASSERT_FALSE(damaged.empty()) << "the fixtures found nothing to damage";
  const std::string box = Model("box.step"), cylinder = Model("cylinder.igs");
  Run("VIEW \"" + box + "\"");
  ASSERT_TRUE(View() && View()->Is3D());
  for (const auto& d : damaged) {
    SCOPED_TRACE(d.name);
    const std::string path = Model(d.name);
    ASSERT_TRUE(brepfixtures::WriteText(path, d.text));
    app->SetExitCode(0);
    report.clear();
    Run("VIEW \"" + path + "\"");
    EXPECT_EQ(app->GetLastOpenOutcome(), CNyxApp::OpenOutcome::Failed);
    EXPECT_EQ(app->GetExitCode(), CNyxApp::kExitBadArgument);
    const std::string reason = (LPCSTR)app->GetLastOpenReason();
    EXPECT_NE(reason.find(" file could not be read: "), std::string::npos) << reason;
    EXPECT_NE(reason.find(d.why), std::string::npos) << reason;
    EXPECT_TRUE(Reported("failed: ")) << Fault();
    EXPECT_EQ(Doc()->GetFilePath(), box.c_str());
  }
  app->SetExitCode(0);
  Run("VIEW \"" + cylinder + "\"");
  EXPECT_EQ(app->GetLastOpenOutcome(), CNyxApp::OpenOutcome::Opened);
  EXPECT_EQ(Doc()->GetFilePath(), cylinder.c_str());
  EXPECT_EQ(app->GetExitCode(), 0);
}

// A model whose helical face meshes slowly is stopped by a VIEW that comes
// over DDE meanwhile (BREAK ON, as in a script file): the spring is
// interrupted and the box opens.
TEST_F(View3DBrepTest, AFollowingViewStopsAModelThatMeshes) {
  const std::string spring = Model("spring.step"), box = Model("box.step");
  ASSERT_TRUE(brepfixtures::WriteStep(brepfixtures::Spring(20), spring));
  ASSERT_TRUE(brepfixtures::WriteStep(brepfixtures::MakeBox(10, 20, 30), box));
  ASSERT_TRUE(app->GetBreakFlag());
  app->QueueScriptCommands(("VIEW \"" + spring + "\"").c_str(), nullptr, TRUE, NyxCmdSource::ScriptFile);
  app->QueueScriptCommands(("VIEW \"" + box + "\"").c_str(), nullptr, TRUE, NyxCmdSource::Dde);
  Pump();
  EXPECT_TRUE(Reported("open: " + spring + " interrupted"));
  EXPECT_FALSE(Reported("open: " + spring + " opened"));
  EXPECT_TRUE(Reported("open: " + box + " opened"));
  ASSERT_TRUE(View() && View()->Is3D());
  EXPECT_EQ(Doc()->GetFilePath(), box.c_str());
}

}  // namespace nyxtest
