// The viewer control's conversion methods in a host: the conversion dialog
// over the shown document, the conversion from the stored output options
// and the 3D bill of materials.
#include <CvtDlg.h>
#include <DOLVControl.h>
#include <NyxMrkpXIds.h>
#include <Overlays.h>
#include <convcore.h>
#include <notelib/mrkprotocol.h>
#include <afxresponder.h>

#include <fstream>
#include <iterator>
#include <regex>

#include "SorvanoXDoc.h"
#include "viewerhost.h"

namespace fs = std::filesystem;
using ole::Variant;
using namespace sorvanoxtest;

namespace {

// Drives the control's conversion methods the way a host does and judges them by the files they
// write. The output options live in the profile: a test stores them through SetConvertOptions or
// directly with PutOutputOption, and ConvertIt then works from them on the open document. Options
// stay stored between calls, so a later conversion in a test uses earlier ones unless it replaces
// them. Output goes below the fixture's own directory.
const std::string kPlan = std::string(NYX_SOURCE_DIR) + "/examples/plan.json";
const std::string kBolts = std::string(NYX_SOURCE_DIR) + "/examples/bolts.json";

// Writes past SetConvertOptions, which does not store every format name it is given.
void PutOutputOption(const char* key, const std::string& value) {
  WritePrivateProfileStringA("Output Options", key, value.c_str(), "nyxx.ini");
}

class ConversionControl : public ViewerControl {
 protected:
  // A test's responder may hold references to its local variables, which are gone by now. It is
  // removed before the base class tears down, so no dialog can reach it.
  void TearDown() override {
    AfxSetModalResponder(nullptr);
    ViewerControl::TearDown();
  }
};

}  // namespace

TEST_F(ConversionControl, TheDialogShowsForTheEngineWindowWithTheMarkupsAndOverlaysAndReturnsItsResult) {
  setenv(NYXMRKPX_LOG_VARIABLE, (dir / "markup.log").c_str(), 1);
  Open(kPlan);
  Variant ok;
  ASSERT_EQ(Call("EnterMarkupMode", {}, &ok), S_OK);
  CNyxXView* view = Control().ActiveView();
  ASSERT_NE(view, nullptr);
  int shown = 0;
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    auto* dlg = dynamic_cast<CCvtDlg*>(w);
    // The responder is asked about any modal window; others are cancelled and not counted, so the
    // count of 1 below is for the conversion dialog alone.
    if (!dlg) return IDCANCEL;
    ++shown;
    EXPECT_EQ(dlg->m_hEngine, view->EngineWindow());
    EXPECT_EQ(dlg->m_hMarkup, view->GetMarkupControlWindow());
    EXPECT_NE(dlg->m_hMarkup, nullptr);
    // Converting to the base pointer first makes both sides the same type and the same address.
    EXPECT_EQ(dlg->m_pOverlays, static_cast<CObject*>(view->Overlays()));
    EXPECT_EQ(dlg->m_bEmbedded, 1);
    if (dlg->m_pMarkups) EXPECT_EQ(dlg->m_pMarkups->size(), 1u) << "the markup control's one markup";
    return IDCANCEL;
  });
  Variant result;
  ASSERT_EQ(Call("ShowConvertDialog", {}, &result), S_OK);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(result.vt, VT_I4);
  // The responder's answer comes back as the method's result, so a host can tell a cancelled
  // dialog.
  EXPECT_EQ(result.lVal, IDCANCEL);
}

TEST_F(ConversionControl, ConvertItWritesWhatTheStoredOptionsAskForAndNothingWithoutADocument) {
  const fs::path out = dir / "out";
  fs::create_directories(out);
  // Without a document nothing is converted.
  PutOutputOption("CONVERTTO", "PC_PNG");
  // The options are complete apart from the document, so an empty folder shows that the missing
  // document stopped the conversion.
  ASSERT_EQ(Call("SetConvertOptions", {Variant("OUTPUT"), Variant((out / "none.png").string())}), S_OK);
  ASSERT_EQ(Call("ConvertIt"), S_OK);
  EXPECT_TRUE(fs::is_empty(out));

  // A drawing becomes a picture of the asked size.
  Open(kPlan);
  ASSERT_EQ(Call("SetConvertOptions", {Variant("OUTPUT"), Variant((out / "plan.png").string())}), S_OK);
  ASSERT_EQ(Call("SetConvertOptions", {Variant("SIZE"), Variant("320"), Variant("200")}), S_OK);
  PutOutputOption("CONVERTAREA", "EXTENTS");
  ASSERT_EQ(Call("ConvertIt"), S_OK);
  // Takes whatever file the conversion wrote, without relying on its exact name.
  std::vector<fs::path> pngs;
  for (auto& e : fs::directory_iterator(out)) pngs.push_back(e.path());
  ASSERT_FALSE(pngs.empty());
  const std::string bytes = FileBytes(pngs[0]);
  // A PNG's signature and the header fields up to its width and height fill 24 bytes. The letters
  // start at offset 1, after the signature's first byte.
  ASSERT_GT(bytes.size(), 24u);
  EXPECT_EQ(bytes.substr(1, 3), "PNG");

  // A model goes to STL with the format the host chose.
  Open(kBolts);
  ASSERT_EQ(Call("SetConvertOptions", {Variant("FORMAT"), Variant("PC3D_STL")}), S_OK);
  EXPECT_EQ(Profile("Output Options", "CONVERTTO"), "PC3D_STL");
  ASSERT_EQ(Call("SetConvertOptions", {Variant("OUTPUT"), Variant((out / "bolts.stl").string())}), S_OK);
  ASSERT_EQ(Call("ConvertIt"), S_OK);
  ASSERT_TRUE(fs::exists(out / "bolts.stl"));
  // A binary STL begins with an 80-byte header and a 4-byte triangle count, so a larger file holds
  // more than an empty model.
  EXPECT_GT(fs::file_size(out / "bolts.stl"), 84u);
}

TEST_F(ConversionControl, InMarkupModeTheConvertedPictureShowsTheMarkups) {
  setenv(NYXMRKPX_LOG_VARIABLE, (dir / "markup.log").c_str(), 1);
  Open(kPlan);
  Variant ok;
  ASSERT_EQ(Call("EnterMarkupMode", {}, &ok), S_OK);
  PutOutputOption("CONVERTTO", "PCRS_BMP");
  PutOutputOption("CONVERTAREA", "EXTENTS");
  // The picture of the first page, in a folder of its own.
  auto convert = [&](const char* name) {
    const fs::path folder = dir / name;
    fs::create_directories(folder);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda returns a
    // string.
    EXPECT_EQ(Call("SetConvertOptions", {Variant("SIZE"), Variant("320"), Variant("200")}), S_OK);
    EXPECT_EQ(Call("SetConvertOptions", {Variant("OUTPUT"), Variant((folder / "plan.bmp").string())}), S_OK);
    EXPECT_EQ(Call("ConvertIt"), S_OK);
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(folder)) files.push_back(e.path());
    // Directory order is unspecified; sorting makes both calls pick the same page. With no file
    // the result is empty, which the size check on the first picture catches.
    std::sort(files.begin(), files.end());
    return files.empty() ? std::string() : FileBytes(files[0]);
  };
  const std::string before = convert("before");
  ASSERT_GT(before.size(), 54u);
  // A line across the drawing on the markup control's drawing window.
  Variant mrk;
  ASSERT_EQ(Call("MrkObj", {}, &mrk), S_OK);
  ASSERT_EQ(mrk.vt, VT_DISPATCH);
  Variant window;
  ASSERT_EQ(ole::CallMethod(mrk.pdispVal, NYXMRKPX_GETMARKUPWINDOW, {}, &window), S_OK);
  // The handle travels as a 32-bit integer in the variant and is widened before the comparison.
  EXPECT_EQ(Control().ActiveView()->GetMarkupControlWindow(), HWND(intptr_t(window.lVal)))
      << "the window that draws the markups, not the control's own";
  tagPAN_Rect page{};
  Control().ActiveView()->GetPageRange(page, TRUE);
  MRK_CtlEntity line{};
  line.nKind = MRK_KIND_LINE;
  line.nLayer = -1;
  line.nPoints = 2;
  // From corner to corner of the page range, so the line crosses the converted area.
  line.points[0] = {page.min.x, page.min.y, 0};
  line.points[1] = {page.max.x, page.max.y, 0};
  ASSERT_NE(SendMessageA(HWND(intptr_t(window.lVal)), MRK_CTLM_ADDENTITY, 0, reinterpret_cast<LPARAM>(&line)), 0);
  const std::string after = convert("after");
  // Equal sizes mean the two pictures have the same layout, so the difference found next lies in
  // their contents.
  ASSERT_EQ(after.size(), before.size());
  EXPECT_NE(after, before) << "the line is drawn into the picture";
}

TEST_F(ConversionControl, AStoredPdfFormatWritesAPdfOfEveryPageOfTheDrawing) {
  const fs::path pdf = dir / "plan.pdf";
  {
    // PDF goes through the PDF printer, installed here beside the default one.
    std::ofstream ini(dir / "printers.ini");
    ini << "[Printers]\nDefault=Letter\nNames=Letter, " CVT_PDF_PRINTER "\n\n[Letter]\nFolder=" << (dir / "jobs").string()
        << "\nPaper=1\nResolution=72\n\n[" CVT_PDF_PRINTER "]\nFolder=" << (dir / "jobs").string()
        << "\nPaper=1\nResolution=300\n";
  }
  // The stream above is closed by the end of its block, so the settings are completely written
  // before they are used.
  GdiSetPrinterSettingsFile((dir / "printers.ini").c_str());
  Open(kPlan);
  // A name outside the control's list is not stored.
  ASSERT_EQ(Call("SetConvertOptions", {Variant("FORMAT"), Variant("PC_PDF")}), S_OK);
  EXPECT_EQ(Profile("Output Options", "CONVERTTO"), "<none>");
  ASSERT_EQ(Call("SetConvertOptions", {Variant("FORMAT"), Variant("pcvc_pdf")}), S_OK);
  EXPECT_EQ(Profile("Output Options", "CONVERTTO"), "pcvc_pdf") << "stored as given";
  ASSERT_EQ(Call("SetConvertOptions", {Variant("OUTPUT"), Variant(pdf.string())}), S_OK);
  ASSERT_EQ(Call("ConvertIt"), S_OK);
  ASSERT_TRUE(fs::exists(pdf));
  const std::string bytes = FileBytes(pdf);
  EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u);
  // A page object for each of the drawing's pages (the page tree is "/Pages").
  Variant pages;
  ASSERT_EQ(Call("GetNumPages", {}, &pages), S_OK);
  // With a single page, a PDF of just the current page would pass too.
  ASSERT_GT(pages.lVal, 1) << "a drawing of several pages";
  // The lookahead skips "/Type /Pages", so a drawing of three pages has to give three matches. The
  // \s* accepts the two names with or without a space between them.
  static const std::regex page(R"(/Type\s*/Page(?!s))");
  EXPECT_EQ(std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), page), std::sregex_iterator()), pages.lVal);
}

TEST_F(ConversionControl, TheModelsBillOfMaterialsIsWrittenOnlyForAModel) {
  const fs::path csv = dir / "bom.csv";
  Variant ok;
  ASSERT_EQ(Call("Export3DBom", {Variant(csv.string())}, &ok), S_OK);
  // A result that is no boolean becomes 2, which is neither VARIANT_FALSE (0) nor VARIANT_TRUE
  // (-1), and so fails.
  EXPECT_EQ(ok.vt == VT_BOOL ? ok.boolVal : 2, VARIANT_FALSE) << "no document";
  Open(kPlan);
  ASSERT_EQ(Call("Export3DBom", {Variant(csv.string())}, &ok), S_OK);
  EXPECT_EQ(ok.boolVal, VARIANT_FALSE) << "a drawing has no parts";
  EXPECT_FALSE(fs::exists(csv));

  Open(kBolts);
  ASSERT_EQ(Call("Export3DBom", {Variant(csv.string())}, &ok), S_OK);
  EXPECT_EQ(ok.boolVal, VARIANT_TRUE);
  const std::string text = FileBytes(csv);
  EXPECT_EQ(text.rfind("Count, Part Name\r\n", 0), 0u) << text;
  // A row starts with its count, so the line break before "4," keeps a 4 elsewhere in the text
  // from matching.
  EXPECT_NE(text.find("\r\n4,"), std::string::npos) << "the four bolts are one row: " << text;
  // A folder is not overwritten.
  ASSERT_EQ(Call("Export3DBom", {Variant(dir.string())}, &ok), S_OK);
  EXPECT_EQ(ok.boolVal, VARIANT_FALSE);
  EXPECT_TRUE(fs::is_directory(dir));
}
