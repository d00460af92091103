// Conversion windows and dialogs: the cancel and progress windows, the busy
// flag around converters, the conversion dialog's units, PDF printer and
// target checks, the batch run's progress, names, reports and Cancel, and
// the conversion from the output options.
#include <CvtBatchDlg.h>
#include <CvtCancelDlg.h>
#include <CvtDlg.h>
#include <CvtOutputOptions.h>
#include <DOLVControl.h>
#include <afxresponder.h>
#include <ctlbase.h>
#include <ctlbase/document.h>
#include <ctlbase/model3d.h>
#include <ctlbase/panmsgs.h>
#include <gdi/gdiextra.h>
#include <gtest/gtest.h>
#include <profileutils.h>
#include <viewcore/nullpanview.h>
#include <win32/systest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "test_panapp.h"
#include "turned_engine.h"

namespace fs = std::filesystem;

namespace {

// Each test gets an empty folder with a three-page drawing opened in a control, plus a profile and
// a printers file of its own. Put writes the conversion settings to the profile, from where the
// dialogs and ConvertWithOutputOptions take them. Lambdas answer the modal dialogs and message
// boxes in the user's place, and TearDown removes them because they refer to the test's locals.
// BusyApp counts the busy calls, which shows whether a converter was started and whether the flag
// was cleared again.
const char* kPlan = R"({ "kind": "vector", "description": "plan",
  "pages": [ { "width": 200, "height": 100, "entities": [ { "type": "line", "points": [[10, 50], [190, 50]] } ] },
             { "width": 100, "height": 100 }, { "width": 100, "height": 50 } ] })";

// Two counters instead of one state, so a test can tell a missing clear from a conversion that
// never began.
class BusyApp : public TestPanApp {
 public:
  void SetBusy(BOOL busy) override { busy ? ++sets : ++clears; }
  int sets = 0, clears = 0;
};

class ConvertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::absolute("convert");
    // Leftovers of an earlier run would upset the checks that a file does not exist.
    fs::remove_all(dir);
    fs::create_directories(dir / "out");
    std::ofstream(dir / "plan.json") << kPlan;
    app.m_pszProfileName = strdup((dir / "convert.ini").c_str());
    std::ofstream(app.m_pszProfileName) << "";
    // The printers, the profile and the drawing are all in place before the controls are loaded.
    Printers(true);
    ASSERT_TRUE(PAN_LoadControls("convert.ini", "NYXTEST"));
    RECT r{0, 0, 400, 300};
    ASSERT_TRUE(control.Create(r, nullptr, 1));
    control.SetFile((dir / "plan.json").c_str());
  }
  void TearDown() override {
    AfxSetModalResponder(nullptr);
    NyxTest_SetMessageBoxResponder(nullptr);
    // The window goes before the controls are freed, the reverse of the order in SetUp.
    if (control.GetSafeHwnd()) control.DestroyWindow();
    PAN_FreeControls();
    GdiSetPrinterSettingsFile(nullptr);
  }
  // Printers with or without the PDF printer.
  void Printers(bool withPdf) {
    std::ofstream ini(dir / "printers.ini");
    ini << "[Printers]\nNames=Office" << (withPdf ? ", " CVT_PDF_PRINTER : "") << "\n[Office]\nFolder="
        << dir.string() << "\n";
    // Closed first so that the text is on disk when the settings file is named to GDI. A test may
    // call this again to change the printers midway.
    ini.close();
    GdiSetPrinterSettingsFile((dir / "printers.ini").c_str());
  }
  void Put(const char* key, const char* value) { CProfileUtils::WriteProfileStringA("Output Options", key, value); }
  CString Item(CWnd& dlg, int id) {
    CString text;
    dlg.GetDlgItemText(id, text);
    return text;
  }
  void SelectUnits(CCvtDlg& dlg, int line) {
    auto* units = static_cast<CComboBox*>(dlg.GetDlgItem(6105));
    // SetCurSel sends no notice to the parent, so the selection change is sent by hand to make the
    // dialog convert its values.
    units->SetCurSel(line);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(6105, CBN_SELCHANGE), (LPARAM)units->GetSafeHwnd());
  }
  fs::path dir;
  CWinApp app{"ConvertTest"};
  BusyApp panApp;
  CDOLVControl control;
};

// ---- cancel and progress windows, busy flag ----

TEST_F(ConvertTest, ProgressShowsPercentAndCancelStaysSet) {
  auto* progress = new CCvtProgressDlg(nullptr);
  HWND window = progress->GetSafeHwnd();
  ASSERT_TRUE(window);
  progress->SetProgress(0.333);
  // The text shows whole percents, while GetProgress keeps the exact fraction.
  EXPECT_STREQ(Item(*progress, 1003), "33%");
  EXPECT_NEAR(progress->GetProgress(), 0.333, 1e-9);
  progress->SetProgress(1);
  EXPECT_STREQ(Item(*progress, 1003), "100%");
  // The status is given as a string id, and this one reads "Converting".
  progress->SetStatus(59395);
  EXPECT_STREQ(Item(*progress, 1005), "Converting");
  EXPECT_FALSE(progress->IsCanceled());
  // Cancel reaches the window through the message pump of IsCanceled.
  ::PostMessage(window, WM_COMMAND, IDCANCEL, 0);
  // The cancel command was only posted, so it is still in the queue until this call pumps it. The
  // second call below finds no such message and has to answer from the flag.
  EXPECT_TRUE(progress->IsCanceled());
  EXPECT_TRUE(::IsWindow(window)) << "the window stays until its owner ends it";
  EXPECT_TRUE(progress->IsCanceled()) << "the flag is never reset";
  progress->DestroyWindow();  // deletes itself

  auto* cancel = new CCvtCancelDlg(nullptr);
  ::PostQuitMessage(0);
  EXPECT_TRUE(cancel->IsCanceled()) << "an ending application stops the conversion";
  cancel->DestroyWindow();
}

TEST_F(ConvertTest, BusyFlagIsClearedHoweverTheScopeEnds) {
  try {
    // Declared inside the try block, so the throw destroys it before the clears are counted.
    CPanBusyScope busy;
    EXPECT_EQ(panApp.sets, 1);
    throw std::runtime_error("converter failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(panApp.clears, 1);
}

// ---- the conversion dialog ----

TEST_F(ConvertTest, MillimetresConvertResolutionAndSize) {
  Put("CONVERTTO", "PC_SVG");
  Put("UNITS", "INCH");
  Put("VECSTEPSPERINCH", "1016");
  Put("VECTOROUTSIZE", "16.000000X10.000000");
  Put("SCALING", "0");
  CCvtDlg dlg(nullptr, control.GetSafeHwnd(), nullptr, nullptr, nullptr, {}, 0, 102);
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    if (w != &dlg) return IDCANCEL;
    EXPECT_STREQ(Item(dlg, 1135), "1016");
    EXPECT_STREQ(Item(dlg, 1146), "16");
    SelectUnits(dlg, 1);
    // A resolution is divided and a size multiplied: 1016 / 25.4 = 40 steps per millimetre, and 16
    // * 25.4 = 406.4 mm.
    EXPECT_STREQ(Item(dlg, 1135), "40");
    EXPECT_STREQ(Item(dlg, 1146), "406.4");
    // Going back has to restore the first values exactly, without drift from the round trip.
    SelectUnits(dlg, 0);
    EXPECT_STREQ(Item(dlg, 1135), "1016");
    EXPECT_STREQ(Item(dlg, 1146), "16");
    return IDCANCEL;
  });
  dlg.DoModal();
  // A resolution of 200 is cut, not rounded, to two decimals.
  CCvtDlg cut(nullptr, control.GetSafeHwnd(), nullptr, nullptr, nullptr, {}, 0, 102);
  cut.m_dResolution = 200, cut.m_nUnits = 1;
  cut.ConvertUnits(2);
  EXPECT_DOUBLE_EQ(cut.m_dResolution, 7.87);
}

TEST_F(ConvertTest, TheScaleTextLosesEveryPercentSign) {
  // "1%50" is "150": a sign inside the text goes too (reading up to it would give 0.01).
  const std::pair<const char*, double> cases[] = {{"150%", 1.5}, {"75", 0.75}, {"1%50", 1.5}, {"%%", 0.0}};
  CCvtDlg dlg(nullptr, control.GetSafeHwnd(), nullptr, nullptr, nullptr, {}, 0, 102);
  for (const auto& [text, factor] : cases) {
    // The number is a percentage with or without its sign, so 75 gives 0.75. When nothing is left
    // of the text, the factor is 0.
    dlg.m_strScale = text;
    EXPECT_DOUBLE_EQ(dlg.GetScaleFactor(), factor) << text;
  }
}

TEST_F(ConvertTest, PdfNeedsThePrinterThenPrintsEveryPage) {
  // The first run has no PDF printer and must end with a message and no file; the second has one.
  Printers(false);
  Put("CONVERTTO", "PC_PDF");
  Put("OUTPUTDIR", (dir / "out").c_str());
  std::string said;
  NyxTest_SetMessageBoxResponder([&](HWND, const char* text, const char*, UINT) {
    said = text;
    return IDOK;
  });
  // Builds a new dialog for each run and returns its output path. An empty path means that OK was
  // refused.
  auto run = [&] {
    CCvtDlg dlg(nullptr, control.GetSafeHwnd(), nullptr, nullptr, nullptr, {}, 0, 102);
    INT_PTR answer = IDCANCEL;
    AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
      if (w != &dlg) return IDCANCEL;
      dlg.OnOK();
      answer = dlg.GetOutputPath().IsEmpty() ? IDCANCEL : IDOK;
      return answer;
    });
    dlg.DoModal();
    return std::string(dlg.GetOutputPath());
  };
  std::string out = run();
  // A search from the end that may only match at 0 tests how the text begins.
  EXPECT_EQ(said.rfind("You should install Sorvano Document Converter printer from ", 0), 0u) << said;
  EXPECT_NE(said.find("pdfdrvsetup.exe"), std::string::npos) << said;
  EXPECT_FALSE(fs::exists(dir / "out" / "plan.pdf"));

  Printers(true);
  // Emptied so that a failure below prints only what the second run said.
  said.clear();
  out = run();
  EXPECT_EQ(out, (dir / "out" / "plan.pdf").string());
  ASSERT_TRUE(fs::exists(out)) << said;
  // The count covers both runs, so the refused one never set the busy flag.
  EXPECT_EQ(panApp.sets, 1);
  EXPECT_EQ(panApp.clears, 1);
}

// A model of one triangle, shown in the control.
void OpenPlate(CDOLVControl& control) {
  auto mesh = std::make_shared<ctlbase::model3d::Mesh>();
  mesh->points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  mesh->triangles = {{0, 1, 2}};
  auto model = std::make_shared<ctlbase::model3d::Model>();
  model->AddBody(model->Root(), "plate", mesh);
  auto doc = ctlbase::DocumentBuilder().Hints(PAN_HINT_3DMODEL).AddPage(1, 1).Build();
  doc->model = model;
  // Both tests that open the plate end by registering nullptr under this name.
  ctlbase::RegisterDocument("mem:plate", doc);
  control.SetFile("mem:plate");
}

// A model offers its 3D formats and the raster ones; Batch and Pens are off.
TEST_F(ConvertTest, ModelsListTheirFormatsWithoutBatchOrPens) {
  OpenPlate(control);
  CCvtDlg dlg(nullptr, control.GetSafeHwnd(), nullptr, nullptr, nullptr, {}, 0, 102);
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    if (w != &dlg) return IDCANCEL;
    std::vector<int> types;
    for (const CCvtFormat& f : dlg.GetFormats()) types.push_back(f.m_nType);
    // The order counts too: the 3D format comes first, then four raster formats, with no vector or
    // PDF entry.
    EXPECT_EQ(types, (std::vector<int>{CVT_FORMAT_3D, CVT_FORMAT_RASTER, CVT_FORMAT_RASTER, CVT_FORMAT_RASTER,
                                       CVT_FORMAT_RASTER}));
    EXPECT_FALSE(dlg.GetDlgItem(1235)->IsWindowEnabled()) << "Batch";
    EXPECT_FALSE(dlg.GetDlgItem(1009)->IsWindowEnabled()) << "Pens";
    return IDCANCEL;
  });
  dlg.DoModal();
  ctlbase::RegisterDocument("mem:plate", nullptr);
}

// Extents go to the converter as the view shows them: a model's page range
// through the view transform, with the entity colour; a drawing's as it is.
TEST_F(ConvertTest, ModelExtentsAreTurnedThroughTheViewTransform) {
  // Only the model is expected to take this colour; the drawing keeps the default of CCvtOptions.
  CProfileUtils::WriteProfileStringA("Options", "ENTITYDEFAULTCOLOR", "255");
  HWND engine = control.GetSafeHwnd();
  const struct {
    bool model;
    tagPAN_Rect range;
    uint32_t colour;
  } cases[] = {{true, TurnedEngine::kViewed, 255}, {false, TurnedEngine::kPage, CCvtOptions().entityColour}};
  for (const auto& c : cases) {
    if (c.model) OpenPlate(control);
    else control.SetFile((dir / "plan.json").c_str());
    // Declared outside the block so that the options can be checked after the dialog and the
    // turned engine are gone.
    CCvtOptions o;
    {
      TurnedEngine turned(engine);
      CCvtDlg dlg(nullptr, engine, nullptr, nullptr, nullptr, {}, 0, 102);
      dlg.m_nArea = 0;
      // Steps to the first raster format, since a model lists its 3D format at index 0. Past the
      // last format the selection is null, which ends the loop and fails the assertion below.
      for (dlg.m_nFormatIndex = 0; dlg.GetSelectedFormat(); ++dlg.m_nFormatIndex)
        if (dlg.GetSelectedFormat()->m_nType == CVT_FORMAT_RASTER) break;
      ASSERT_NE(dlg.GetSelectedFormat(), nullptr);
      dlg.FillCvtOptions(o, false);
    }
    EXPECT_EQ(o.area, 0);
    ExpectSameRange(o.inputRange, c.range, c.model ? "model" : "drawing");
    EXPECT_EQ(o.entityColour, c.colour) << c.model;
  }
  ctlbase::RegisterDocument("mem:plate", nullptr);
}

// The output may not be the document, however its name is spelt.
TEST_F(ConvertTest, OkRefusesTheDocumentItselfAsTarget) {
  Put("CONVERTTO", "PC_PNG");
  // The folder has to exist, because the path through sub/.. is resolved on disk.
  fs::create_directories(dir / "sub");
  std::string same = (dir / "sub" / ".." / "plan.json").string();
  auto before = fs::file_size(dir / "plan.json");
  std::string said;
  NyxTest_SetMessageBoxResponder([&](HWND, const char* text, const char*, UINT) {
    said = text;
    return IDOK;
  });
  CCvtDlg dlg(nullptr, control.GetSafeHwnd(), nullptr, nullptr, nullptr, {}, 0, 102);
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    if (w != &dlg) return IDCANCEL;
    dlg.SetDlgItemText(1134, same.c_str());
    dlg.OnOK();
    return IDCANCEL;
  });
  dlg.DoModal();
  EXPECT_EQ(said, "The output file is the document itself : Canceled");
  // An unchanged size shows that the refusal came before anything was written to the document.
  EXPECT_EQ(fs::file_size(dir / "plan.json"), before);
  EXPECT_EQ(panApp.sets, 0) << "nothing was converted";
}

// ---- batch conversion ----

TEST_F(ConvertTest, BatchReportsEachFileWithUniqueNames) {
  fs::create_directories(dir / "other");
  // The same file name in a second folder makes two inputs want the same output name.
  std::ofstream(dir / "other" / "plan.json") << kPlan;
  std::ofstream(dir / "broken.json") << "{ not json";
  Put("CONVERTTO", "PC_PNG");
  Put("OUTPUTDIR", (dir / "out").c_str());
  CCvtBatchDlg dlg(nullptr, nullptr);
  for (const fs::path& f : {dir / "plan.json", dir / "broken.json", dir / "other" / "plan.json"})
    dlg.AddFile(f.c_str(), 1);
  dlg.AddFile((dir / "plan.json").c_str(), 1);  // listed once
  int warnings = 0;
  NyxTest_SetMessageBoxResponder([&](HWND, const char*, const char*, UINT) { return ++warnings, IDOK; });
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    if (w != &dlg) return IDCANCEL;
    dlg.OnOK();
    return IDOK;
  });
  dlg.DoModal();
  // Four files were added, but the repeated path gives no second report.
  ASSERT_EQ(dlg.m_reports.size(), 3u);
  EXPECT_TRUE(dlg.m_reports[0].converted);
  EXPECT_FALSE(dlg.m_reports[1].converted);
  EXPECT_FALSE(dlg.m_reports[1].reason.empty());
  EXPECT_TRUE(dlg.m_reports[2].converted);
  EXPECT_EQ(dlg.m_reports[0].output, (dir / "out" / "plan.png").string());
  // The second plan.json takes its extension into the name because plan.png is already used.
  EXPECT_EQ(dlg.m_reports[2].output, (dir / "out" / "plan_json.png").string()) << "no output overwrites another";
  EXPECT_FALSE(fs::exists(dir / "out" / "broken.png")) << "a file that does not open gives no picture";
  // The whole run shows one box, although one of its files failed.
  EXPECT_EQ(warnings, 1);
  // Each file reports its start and its end: 0 and 33, 33 and 67, 67 and 100. The thirds are
  // rounded, so 66.7 becomes 67.
  EXPECT_EQ(dlg.m_progressShown, (std::vector<int>{0, 33, 33, 67, 67, 100}));
}

TEST_F(ConvertTest, BatchCancelStopsAfterTheCurrentFile) {
  for (const char* name : {"a.json", "b.json", "c.json"}) std::ofstream(dir / name) << kPlan;
  // An existing output makes the batch ask before it replaces the file, and that question is the
  // moment at which Cancel is pressed.
  std::ofstream(dir / "out" / "a.png") << "old";
  Put("CONVERTTO", "PC_PNG");
  Put("OUTPUTDIR", (dir / "out").c_str());
  CCvtBatchDlg dlg(nullptr, nullptr);
  for (const char* name : {"a.json", "b.json", "c.json"}) dlg.AddFile((dir / name).c_str(), 1);
  // Asked whether to replace a.png, the user says yes and presses Cancel.
  NyxTest_SetMessageBoxResponder([&](HWND, const char*, const char*, UINT) {
    // Posted, not sent, so the command waits in the queue while the current file is converted.
    if (dlg.m_pProgress) ::PostMessage(dlg.m_pProgress->GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
    return IDYES;
  });
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    if (w != &dlg) return IDCANCEL;
    dlg.OnOK();
    return IDOK;
  });
  dlg.DoModal();
  // Files that were not reached get no report at all, not a failed one.
  ASSERT_EQ(dlg.m_reports.size(), 1u);
  EXPECT_TRUE(dlg.m_reports[0].converted) << "the current file is finished";
  // The old file held three bytes, so a larger one proves that it was replaced.
  EXPECT_GT(fs::file_size(dir / "out" / "a.png"), 3u);
  EXPECT_FALSE(fs::exists(dir / "out" / "b.png"));
  EXPECT_FALSE(fs::exists(dir / "out" / "c.png"));
}

// ---- conversion from the output options ----

class ScriptView : public CNullPanView {
 public:
  explicit ScriptView(CDOLVControl* c, std::string path) : control(c), path(std::move(path)) {}
  CDOLVControl* GetViewControl() const override { return control; }
  std::string GetDocumentPath() override { return path; }
  int GetDocumentKind() override { return 2; }
  BOOL GetPageRange(tagPAN_Rect& range, BOOL) override {
    // Takes the size of the first page, index 0, whatever the flag says.
    control->GetPageSize(range, 0);
    return TRUE;
  }
  CDOLVControl* control;
  std::string path;
};

TEST_F(ConvertTest, OutputOptionsConvertReportFailureAndUseOneShotKeysOnce) {
  ScriptView view(&control, (dir / "plan.json").string());
  Put("CONVERTTO", "PC_PNG");
  Put("OUTPUTFILE", (dir / "out" / "script.png").c_str());
  Put("WIDTH", "300");
  Put("HEIGHT", "150");
  Put("CONVERTAREA", "EXTENTS");
  std::string why;
  ASSERT_TRUE(ConvertWithOutputOptions(&view, &why)) << why;
  // A PNG holds one picture, so the three pages become script_1.png to script_3.png.
  for (int page = 1; page <= 3; ++page)
    EXPECT_TRUE(fs::exists(dir / "out" / ("script_" + std::to_string(page) + ".png"))) << page;
  // Getting the default back shows that the keys were used up, so a later conversion has to set
  // its output file again.
  for (const char* key : {"OUTPUTFILE", "WIDTH", "HEIGHT"})
    EXPECT_EQ(CProfileUtils::GetProfileStringA("Output Options", key, "<none>"), "<none>") << key;

  // A converter that fails makes the conversion fail, and leaves no file.
  Put("OUTPUTFILE", (dir / "missing" / "script.png").c_str());
  EXPECT_FALSE(ConvertWithOutputOptions(&view, &why));
  EXPECT_FALSE(why.empty());
  // The missing folder is not created on the way.
  EXPECT_FALSE(fs::exists(dir / "missing"));
  // The failed conversion has to clear the busy flag as well.
  EXPECT_EQ(panApp.sets, panApp.clears);

  // A model's format for a drawing, and a name of no format, are refused
  // with their reasons; plain names serve.
  Put("CONVERTTO", "PC3D_STL");
  Put("OUTPUTDIR", (dir / "out").c_str());
  EXPECT_FALSE(ConvertWithOutputOptions(&view, &why)) << "a drawing has no model";
  EXPECT_EQ(why, "the document has no 3D model to convert to PC3D_STL");
  Put("CONVERTTO", "GIF");
  EXPECT_FALSE(ConvertWithOutputOptions(&view, &why));
  EXPECT_EQ(why.rfind("unknown output format \"GIF\" (the formats are PNG, JPEG", 0), 0u) << why;
  // Lower case and no PC_ prefix: the plain name is accepted too.
  Put("CONVERTTO", "tif");
  Put("OUTPUTFILE", (dir / "out" / "plain.tif").c_str());
  EXPECT_TRUE(ConvertWithOutputOptions(&view, &why)) << why;
  // All pages go into one TIFF, so the name gets no page number.
  EXPECT_TRUE(fs::exists(dir / "out" / "plain.tif"));
  // An empty format name is refused; no default format steps in.
  Put("CONVERTTO", "");
  EXPECT_FALSE(ConvertWithOutputOptions(&view, &why));
}

TEST_F(ConvertTest, ThicknessPairsSetFactorsByPen) {
  std::vector<double> f = ParseThicknessPairs("2=6,3=3");
  ASSERT_EQ(f.size(), 32u);
  // The factor is the thickness divided by the pen number and is stored at pen - 1: 2=6 gives 6 /
  // 2 = 3 at index 1, and 3=3 gives 1 at index 2. Pens that are not named keep 1.
  EXPECT_DOUBLE_EQ(f[1], 3.0);
  EXPECT_DOUBLE_EQ(f[2], 1.0);
  EXPECT_DOUBLE_EQ(f[0], 1.0);
  // Pen 40 has no place among the 32, and x is no pair; 5=10 between them still gives 10 / 5 = 2
  // at index 4.
  f = ParseThicknessPairs("40=2,5=10,x");
  EXPECT_DOUBLE_EQ(f[4], 2.0) << "pens beyond 32 are skipped, reading goes on";
}

}  // namespace
