// The package tool over the test document-management library: its six
// procedures, the link, the writer's package and report, and the wizard.
#include <PkgMaker.h>
#include <afxcmn.h>
#include <afxdlgs.h>
#include <afxresponder.h>
#include <ctlbase.h>
#include <ctlbase/panmsgs.h>
#include <gtest/gtest.h>
#include <win32/systest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "../src/resources.h"

namespace fs = std::filesystem;

namespace {

// The tool library as the viewer loads it, with its six procedures.
struct ToolLibrary {
  // Every pointer starts null, and a name the DLL does not export stays null after Find.
  HMODULE module = nullptr;
  int (*RegisterProc)(DWORD* toolId, HWND mainWindow) = nullptr;
  int (*UnRegisterProc)(DWORD, HWND) = nullptr;
  int (*GetInfoProc)(DWORD, HWND, int*, char*, char*, DWORD, DWORD, DWORD, DWORD, DWORD) = nullptr;
  int (*SetDMSProc)(void* table) = nullptr;
  int (*OnUpdateProc)(DWORD, HWND, HWND, HWND) = nullptr;
  int (*AToolProc)(DWORD, HWND, HWND, HWND) = nullptr;

  // F is deduced from the member passed in, so the cast gives the address the signature declared
  // for that member. A declaration that differs from the DLL's would not be noticed here.
  template <class F>
  void Find(F& f, const char* name) {
    f = reinterpret_cast<F>(::GetProcAddress(module, name));
  }
  // Succeeds only when the DLL and all six procedures are found. When a procedure is missing,
  // module stays set, so Free still releases the DLL.
  bool Load() {
    module = ::LoadLibraryA("plg_pkgmaker.dll");
    if (!module) return false;
    Find(RegisterProc, "RegisterProc");
    Find(UnRegisterProc, "UnRegisterProc");
    Find(GetInfoProc, "GetInfoProc");
    Find(SetDMSProc, "SetDMSProc");
    Find(OnUpdateProc, "OnUpdateProc");
    Find(AToolProc, "AToolProc");
    return RegisterProc && UnRegisterProc && GetInfoProc && SetDMSProc && OnUpdateProc && AToolProc;
  }
  // Unregisters before the DLL is unloaded, since the procedure's code lives in it. With a null
  // module it returns at once, so TearDown may call it after a failed Load.
  void Free() {
    if (!module) return;
    if (UnRegisterProc) UnRegisterProc(0, nullptr);
    ::FreeLibrary(module);
    module = nullptr;
  }
};

// Gives each test a new folder, a vault described by dms.ini, the loaded tool and a filled
// procedure table. No link is set up here: a test that needs one passes the table on itself, and
// the others check what happens without it.
class PkgMakerTest : public ::testing::Test {
 protected:
  // The tool's code in this program reads its strings from the program's.
  static void SetUpTestSuite() { RegisterToolResources(nullptr); }
  void SetUp() override {
    ASSERT_TRUE(tool.Load());
    dir = fs::absolute("pkgmaker");
    // Packages left by an earlier run would let the checks for an existing output file pass, so
    // the folder is emptied first.
    fs::remove_all(dir);
    fs::create_directories(dir / "vault");
    // Set before dmstest.dll is loaded, so the folder is known whenever the library asks for it.
    setenv("NYX_DMSTEST_FOLDER", (dir / "vault").c_str(), 1);
    Put("vault/plan.json", R"({ "kind": "vector", "pages": [ { "width": 200, "height": 100 } ] })");
    Put("vault/red.mkp", "RED");
    Put("vault/blue.mkp", "BLUE");
    for (const char* f : {"a.ttf", "b.shx", "c.lin"}) Put(f, f);
    // Document 0901 is the base, with markups 0902 and 0903. The package test expects the first to
    // be Consolidated and the second Master. Only attribute a has a "va:" line, so a.VA must
    // appear in the manifest and b.VA must not. The "../" in object_name must not reach the entry
    // name.
    Put("vault/dms.ini",
        "[Session]\nUser=Jane\nOSUser=jane\nDocBase=plans\nHost=dms.example\nSession=open\nPackaging=1\n"
        "Objects=0901;0902;0903\n"
        "[Object 0901]\nFile=plan.json\nMarkups=0902;0903\nMaster=2\nConsolidated=1\nNames=a;b\n"
        "attr:object_name=../plan.json\nattr:a=one\nattr:b=two\nattr:owner_os_name=jane\nattr:r_object_id=0901\n"
        "attr:r_version_label[0]=1.0\nva:a=one|uno\n"
        "[Object 0902]\nFile=red.mkp\nBase=0901\nattr:object_name=red\nattr:a_content_type=cmarkup\n"
        "[Object 0903]\nFile=blue.mkp\nBase=0901\nattr:object_name=blue\nattr:a_content_type=mmarkup\n");
    library = ::LoadLibraryA("dmstest.dll");
    ASSERT_NE(library, nullptr);
    static const char* const names[] = {"NyxRegisterProc",   "NyxUnRegisterProc", "NyxSelectProc",
                                        "NyxOpenProc",       "NyxSaveProc",       "NyxCloseProc",
                                        "NyxNewProc",        "NyxSaveAsProc",     "NyxDMActionProc",
                                        "NyxGetDocInfoProc", "NyxSetDocInfoProc", "RirGetInfoProc"};
    // The structure is filled as an array of twelve pointers, so the names below must stand in the
    // order of its members. A name that is not exported leaves its slot null.
    void** slots = reinterpret_cast<void**>(&table);
    for (int i = 0; i < 12; ++i) slots[i] = reinterpret_cast<void*>(::GetProcAddress(library, names[i]));
    // Answers every message box at once, so no test waits for a user, and keeps text and caption
    // for the checks. The lambda holds this, which is why TearDown removes it before the fixture
    // goes away.
    NyxTest_SetMessageBoxResponder([this](HWND, const char* text, const char* caption, UINT type) {
      messages.push_back(text);
      captions.push_back(caption ? caption : "");
      return (type & MB_YESNO) ? IDYES : IDOK;
    });
  }
  // Runs even when an ASSERT in SetUp failed, hence the test on library. The tool and the link go
  // first, because the table's pointers lead into dmstest.dll, which is unloaded after them.
  void TearDown() override {
    tool.Free();
    DestroyDMSLink();
    NyxTest_SetMessageBoxResponder(nullptr);
    AfxSetModalResponder(nullptr);
    if (library) ::FreeLibrary(library);
    unsetenv("NYX_DMSTEST_FOLDER");
  }
  // Replaces an existing file. The temporary stream closes at the end of the statement, so the
  // text is written out before the next step reads it. The folder must already exist.
  void Put(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
  // Three rows over two files: the last repeats the path of the first under another name. The
  // caller owns the result.
  CResourceViewData* Resources() {
    auto* data = new CResourceViewData;
    data->SetColumns(ToolString(106));
    data->SetRowDate({"A", (dir / "a.ttf").c_str(), "FONT"});
    data->SetRowDate({"B", (dir / "b.shx").c_str(), "SHAPE"});
    data->SetRowDate({"A again", (dir / "a.ttf").c_str(), "FONT"});
    return data;
  }
  // Unpacks with the external unzip, so the text does not pass through the tool's own reader. The
  // paths stand in single quotes for the shell and must not contain one themselves.
  std::string Manifest(const std::string& package) {
    std::string out = (dir / "manifest.xml").string();
    EXPECT_EQ(std::system(("unzip -p '" + package + "' manifest.xml > '" + out + "'").c_str()), 0);
    std::ifstream in(out);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir;
  ToolLibrary tool;
  std::vector<std::string> captions;
  HMODULE library = nullptr;
  DMSSTRUCTURE table{};
  std::vector<std::string> messages;
};

TEST_F(PkgMakerTest, ProceduresAnswerAsTheViewerExpects) {
  // Starts at 7, as value below starts at 5, so that the expected 0 proves the procedure wrote it.
  DWORD id = 7;
  EXPECT_EQ(tool.RegisterProc(&id, nullptr), 0);
  EXPECT_EQ(id, 0u);
  int value = 5;
  char menu[260] = {}, text[260] = {};
  tool.GetInfoProc(0, nullptr, &value, menu, text, 0, 0, 0, 0, 0);
  EXPECT_EQ(value, 0);
  EXPECT_STREQ(menu, "Create &Packaged File");
  EXPECT_STREQ(text, "Create Packaged File");
  // Without a link: greyed, and the command says why.
  ASSERT_TRUE(PAN_LoadControls("pkg.ini", "NYXTEST"));
  PAN_CtlRect rect{0, 0, 100, 100};
  HWND engine = PAN_CreateControl(nullptr, 0, &rect, nullptr, nullptr);
  ASSERT_NE(engine, nullptr);
  HWND main = engine;  // any window stands for the main window here
  EXPECT_EQ(tool.OnUpdateProc(0, main, engine, nullptr), 0) << "no file open";
  ::SendMessage(engine, PAN_CTLM_SETFILE, WPARAM(-1), (LPARAM)(dir / "vault/plan.json").c_str());
  // The file is now open and only the link is missing, so this 0 differs in cause from the one
  // before. SetDMSProc then turns the answer to 1.
  EXPECT_EQ(tool.OnUpdateProc(0, main, engine, nullptr), 0) << "no link";
  EXPECT_EQ(tool.SetDMSProc(&table), 1);
  EXPECT_EQ(tool.OnUpdateProc(0, main, engine, nullptr), 1);
  // File and link are both in order here, so the missing main window alone gives the 0.
  EXPECT_EQ(tool.OnUpdateProc(0, nullptr, engine, nullptr), 0);
  ::WritePrivateProfileStringA("Session", "Packaging", "0", (dir / "vault/dms.ini").c_str());
  // The setting changes while the link stays up, so the answer must follow the current value and
  // not one kept from the successful call above.
  EXPECT_EQ(tool.OnUpdateProc(0, main, engine, nullptr), 0) << "packaging not allowed";
  ::DestroyWindow(engine);
  PAN_FreeControls();
}

// The tool's message 125 is the library's own string, shown by the
// library's application, although the program has a string 125 of its own;
// the program's state is back after every procedure.
TEST_F(PkgMakerTest, ProceduresRunInTheLibrarysOwnState) {
  // The string table outlives this test and SetUpTestSuite fills it only once, so the old text is
  // kept here and put back at the end.
  CString saved = ToolString(125);
  AfxRegisterString(125, "the viewer's string 125");
  ASSERT_TRUE(PAN_LoadControls("pkg.ini", "NYXTEST"));
  PAN_CtlRect rect{0, 0, 100, 100};
  HWND engine = PAN_CreateControl(nullptr, 0, &rect, nullptr, nullptr);
  ::SendMessage(engine, PAN_CTLM_SETFILE, WPARAM(-1), (LPARAM)(dir / "vault/plan.json").c_str());
  AFX_MODULE_STATE* program = AfxGetModuleState();
  // SetDMSProc has not been called in this test, so the command can only show its message. It
  // still returns 1.
  EXPECT_EQ(tool.AToolProc(0, engine, engine, nullptr), 1);
  EXPECT_EQ(AfxGetModuleState(), program);
  // An ASSERT, because the next lines index the first element.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Could not make connection to DMS system. Please check the system configuration.");
  EXPECT_EQ(captions[0], "Package File Creation Tool");
  EXPECT_STREQ(ToolString(125), "the viewer's string 125");
  int value = 0;
  char menu[260] = {}, text[260] = {};
  tool.GetInfoProc(0, nullptr, &value, menu, text, 0, 0, 0, 0, 0);
  // Together with GetInfoProc above and SetDMSProc below, this takes further procedures through
  // the state switch before the program's state is compared again.
  EXPECT_EQ(tool.OnUpdateProc(0, engine, engine, nullptr), 0);
  EXPECT_EQ(tool.SetDMSProc(&table), 1);
  EXPECT_EQ(AfxGetModuleState(), program);
  AfxRegisterString(125, saved);
  ::DestroyWindow(engine);
  PAN_FreeControls();
}

TEST_F(PkgMakerTest, PackageHoldsBaseResourcesAndMarkupsWithTheirAttributes) {
  // This test runs the tool code linked into the program, not the DLL, so the table is handed over
  // directly. It must be set before the helper is asked for.
  SetPendingDMS(table);
  CDcmtQuorlinkHelper* helper = GetDMSHelper();
  ASSERT_NE(helper, nullptr);
  CMarkupViewData* markups = helper->SelectMarkups("0901");
  ASSERT_NE(markups, nullptr);
  ASSERT_EQ(markups->GetRowCount(), 2);
  EXPECT_STREQ(markups->GetRow(0)[4], "Consolidated");
  EXPECT_STREQ(markups->GetRow(1)[4], "Master");
  EXPECT_STREQ(markups->GetRow(0)[5], "1.0") << "the base version";
  // Only row 1, the blue markup, gets a password. Red keeps none, and the two tickets are compared
  // in the manifest below.
  markups->SetTicket(1, CMyMD5::GetMD5Ticket("pw"));
  std::unique_ptr<CMarkupViewData> ownedMarkups(markups);
  std::unique_ptr<CResourceViewData> resources(Resources());

  // Declared after the two owners, so the writer is destroyed before the data whose raw pointers
  // it was given.
  CPackageCreation writer;
  writer.SetSource((dir / "vault/plan.json").c_str(), "0901");
  std::string package = (dir / "out.pkg").string();
  // A file that is no package. SetOutputPath must leave it alone, and the unzip test further down
  // passes only if CreatePackage has replaced it.
  Put("out.pkg", "OLD");
  ASSERT_EQ(writer.SetOutputPath(package.c_str()), 1);
  EXPECT_TRUE(fs::exists(package)) << "an existing package stays until replaced";
  writer.SetResourceData(resources.get());
  writer.SetMarkupData(markups);
  // The summary counts rows, so the repeated a.ttf makes it 3 although two files are stored.
  EXPECT_NE(writer.GetSummary().Find("There are 3 resources"), -1);
  EXPECT_NE(writer.GetSummary().Find("There are 2 markups"), -1);
  writer.CreatePackage(nullptr);
  EXPECT_EQ(writer.GetStep(), 16);
  EXPECT_STREQ(writer.GetReport(),
               "1. Base file plan.json was written into the package file.\r\n"
               "2. Resource FONT@a.ttf was written into the package file.\r\n"
               "3. Resource SHAPE@b.shx was written into the package file.\r\n"
               "4. Resource FONT@a.ttf was written into the package file.\r\n"
               "5. Markup file red was written into the package file.\r\n"
               "6. Markup file blue was written into the package file.\r\n");
  // Outside tools check the archive and the XML first, so an error shared by the tool's writer and
  // reader would still show.
  EXPECT_EQ(std::system(("unzip -tq '" + package + "' >/dev/null").c_str()), 0);
  EXPECT_EQ(std::system(("unzip -p '" + package + "' manifest.xml | xmllint --noout -").c_str()), 0);
  bundle::Manifest m;
  ASSERT_TRUE(bundle::ReadManifest(package, m));
  // Gives the first value of that name. The "(none)" result keeps a missing attribute apart from
  // an empty one.
  auto attr = [](const bundle::Attributes& list, const std::string& name) -> std::string {
    for (const auto& [n, v] : list)
      if (n == name) return v;
    return "(none)";
  };
  EXPECT_EQ(attr(m.attributes, "HostName"), "dms.example");
  EXPECT_EQ(attr(m.attributes, "MasterNum"), "2");
  EXPECT_EQ(attr(m.attributes, "ConsolidatedNum"), "1");
  ASSERT_NE(m.Base(), nullptr);
  // The vault's object_name is "../plan.json"; the folder part must be gone from the entry.
  EXPECT_EQ(m.Base()->name, "plan.json");
  EXPECT_EQ(attr(m.Base()->attributes, "a.VA"), "one|uno");
  EXPECT_EQ(attr(m.Base()->attributes, "b.VA"), "(none)");
  EXPECT_EQ(attr(m.Base()->attributes, "owner_os_name"), "jane");
  EXPECT_NE(m.Find("FONT@a.ttf"), nullptr);
  EXPECT_EQ(m.Find("FONT@a (2).ttf"), nullptr) << "a path chosen twice is written once";
  const bundle::Entry* red = m.Find("MARKUP@red");
  const bundle::Entry* blue = m.Find("MARKUP@blue");
  ASSERT_TRUE(red && blue);
  EXPECT_EQ(attr(red->attributes, "read-only"), "YES");
  EXPECT_EQ(attr(red->attributes, "a_content_type"), "Consolidated");
  EXPECT_EQ(attr(red->attributes, "Ticket"), bundle::TrivialTicket());
  EXPECT_TRUE(bundle::VerifyTicket(attr(blue->attributes, "Ticket"), "pw"));
  EXPECT_EQ(Manifest(package).find("pw$"), std::string::npos);
}

// Nothing passes the table on, so there is no link. The output path is still accepted, and the
// failure shows only in CreatePackage, through the report and the absent file.
TEST_F(PkgMakerTest, WithoutALinkNoPackageIsMade) {
  CPackageCreation writer;
  writer.SetSource((dir / "vault/plan.json").c_str(), "0901");
  std::string package = (dir / "none.pkg").string();
  ASSERT_EQ(writer.SetOutputPath(package.c_str()), 1);
  writer.CreatePackage(nullptr);
  EXPECT_FALSE(fs::exists(package));
  EXPECT_NE(writer.GetReport().Find("not created"), -1) << (LPCSTR)writer.GetReport();
  EXPECT_EQ(writer.SetOutputPath((dir / "missing/x.pkg").c_str()), 0);
  // Looks at the newest box only, since CreatePackage may have shown others before it.
  EXPECT_EQ(messages.back(), (LPCSTR)ToolString(116));
}

TEST_F(PkgMakerTest, WizardRunsToTheReport) {
  ASSERT_EQ(tool.SetDMSProc(&table), 1);
  ASSERT_TRUE(PAN_LoadControls("pkg.ini", "NYXTEST"));
  PAN_CtlRect rect{0, 0, 100, 100};
  HWND engine = PAN_CreateControl(nullptr, 0, &rect, nullptr, nullptr);
  ::SendMessage(engine, PAN_CTLM_SETFILE, WPARAM(-1), (LPARAM)(dir / "vault/plan.json").c_str());
  std::string package = (dir / "wizard.pkg").string();
  CString report;
  // Stands in for the modal loop: it runs inside AToolProc below and plays the user. It may hold
  // package and report by reference because both outlive that call. It returns a value, so it can
  // use EXPECT but not ASSERT. A modal window other than the sheet is cancelled.
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    auto* sheet = dynamic_cast<CPropertySheet*>(w);
    if (!sheet) return IDCANCEL;
    sheet->PressButton(PSBTN_NEXT);  // resources
    CWnd* markups = sheet->GetActivePage();
    auto* list = static_cast<CListCtrl*>(markups->GetDlgItem(1029));
    EXPECT_EQ(list->GetItemCount(), 2);
    // The rows' small pictures: bitmap 157 cut into 16-pixel images, black
    // clear, the page white.
    CImageList* images = list->GetImageList(LVSIL_SMALL);
    EXPECT_NE(images, nullptr);
    // EXPECT does not stop the run, so a null list must be kept from the calls below.
    if (images) {
      EXPECT_EQ(images->GetImageCount(), 2);
      EXPECT_EQ(images->GetIconSize(), CSize(16, 16));
      // Preset to opaque, so that the 0 expected next must come from GetPixel.
      BYTE alpha = 255;
      images->GetPixel(0, 0, 0, &alpha);
      EXPECT_EQ(alpha, 0) << "black is the mask colour";
      EXPECT_EQ(images->GetPixel(1, 5, 3, &alpha), RGB(255, 255, 255));
      EXPECT_EQ(alpha, 255);
    }
    sheet->PressButton(PSBTN_NEXT);  // markups
    // The path has to be in the field before Next is pressed, as that press leaves the output
    // page.
    sheet->GetActivePage()->SetDlgItemText(1027, package.c_str());
    sheet->PressButton(PSBTN_NEXT);  // output
    sheet->PressButton(PSBTN_NEXT);  // processing: creates
    // The report is read while its page is still active, before Finish ends the wizard.
    sheet->GetActivePage()->GetDlgItemText(1056, report);
    sheet->PressButton(PSBTN_FINISH);
    return IDOK;
  });
  EXPECT_EQ(tool.AToolProc(0, engine, engine, nullptr), 1);
  EXPECT_TRUE(fs::exists(package));
  EXPECT_NE(report.Find("3. Markup file blue was written"), -1) << (LPCSTR)report;
  ::DestroyWindow(engine);
  PAN_FreeControls();
}

}  // namespace
