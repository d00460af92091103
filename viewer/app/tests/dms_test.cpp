// Document-management libraries through the test library that answers from
// a folder: loading from the program folder, selection, open, save, close,
// the information items, the start-up's default library and exit.
#include <CrossProbe.h>
#include <CrossProbeManager.h>
#include <MarkupDMS.h>
#include <NyxDMS.h>
#include <NyxDocs.h>
#include <NyxMarkupDMS.h>
#include <NyxMarkupFile.h>
#include <afxdlgs.h>
#include <afxresponder.h>
#include <sys/stat.h>
#include <win32/testapi.h>

#include <algorithm>
#include <sstream>

#include "app_fixture.h"

namespace nyxtest {
namespace {

// A fixture whose tests steer the library through files in the vault: select.txt holds the answer
// to the next selection, NAME.items the answers about one document, and dms.ini the session's
// values. The calls the library received are then read back from the vault's log. The libraries
// are held in static state of CNyxDMS and would outlive a test, so every test must end through
// TearDown.
class DmsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    vault = std::make_unique<DmsVault>(dir / "vault");
  }
  void TearDown() override {
    // The libraries go first, while the vault still exists, because closing a connection calls
    // into the library once more. The modal responder and the Shift key are also shared by the
    // whole process, and are put back here so that a test left early by a failed ASSERT does not
    // affect the next.
    CNyxDMS::FreeLibraries();
    AfxSetModalResponder(nullptr);
    NyxTest_SetKeyDown(VK_SHIFT, FALSE);
    vault.reset();
    AppTest::TearDown();
  }
  // The test library as the default library, its call log emptied.
  void LoadDefault() {
    // Must run while the library is not loaded, since starting it a second time returns false. An
    // ASSERT in a helper leaves only the helper, so the calling test runs on after a failure here.
    // With the log emptied, LogLines()[0] is the first call made by the test itself and not one
    // made by loading.
    ASSERT_TRUE(CNyxDMS::InitDefaultLibrary("dmstest.dll"));
    vault->ClearCalls();
  }
  std::vector<std::string> LogLines() const { return vault->Calls(); }
  // The log as one string for substring searches; no calls at all give the empty string.
  std::string Log() const {
    std::string all;
    for (const std::string& l : LogLines()) all += l + "\n";
    return all;
  }
  // A live document of the default library.
  struct Live : CNyxFile {
    // m_nLocal 0 is what marks a record as the library's; with 1 it is a plain file and the calls
    // about it stay out of the library. The library name is left empty, which stands for the
    // default library, so a test that needs the name in the record sets it itself.
    explicit Live(const char* reference) {
      m_strDMSRef = reference;
      m_nLocal = 0;
    }
  };
  // On Linux this lists every file mapped into the process, so a library's name missing here shows
  // that it was really unloaded and not merely dropped from the list in CNyxDMS.
  static std::string MappedFiles() { return ReadText("/proc/self/maps"); }

  std::unique_ptr<DmsVault> vault;
};

TEST_F(DmsTest, LibrariesComeOnlyFromTheProgramFolderAndNeedEveryEntryPoint) {
  // A library lacking NyxSaveProc is refused and nothing of it stays mapped.
  ASSERT_TRUE(fs::exists(ProgramFolder() / "dmsnosave.dll"));
  EXPECT_FALSE(CNyxDMS::AddLibrary("dmsnosave.dll"));
  EXPECT_EQ(CNyxDMS::FindLibrary("dmsnosave.dll"), nullptr);
  EXPECT_EQ(MappedFiles().find("dmsnosave.dll"), std::string::npos);

  // A folder in the name counts for nothing: a refused library placed
  // elsewhere under the test library's name is not the one loaded.
  fs::create_directories(dir / "x");
  // The copy lacks an entry point, so if the folder were honoured AddLibrary would refuse it and
  // return false. Success therefore already shows that the program folder's library was taken, and
  // the module's file name confirms it. The names tried are an absolute path with the extension
  // and a relative one without it.
  fs::copy_file(ProgramFolder() / "dmsnosave.dll", dir / "x" / "dmstest.dll");
  for (std::string name : {(dir / "x" / "dmstest.dll").string(), std::string("../x/dmstest")}) {
    ASSERT_TRUE(CNyxDMS::AddLibrary(name.c_str())) << name;
    CNyxDMSLibrary* library = CNyxDMS::FindLibrary(name.c_str());
    ASSERT_NE(library, nullptr);
    char file[MAX_PATH] = {};
    ::GetModuleFileNameA(library->m_hModule, file, sizeof file);
    EXPECT_EQ(fs::path(file), fs::canonical(ProgramFolder() / "dmstest.dll")) << name;
    EXPECT_NE(library->m_hConnection, nullptr);
  }
  EXPECT_EQ(CNyxDMS::FindLibrary("dmstest.dll")->m_strName, "dmstest.dll");

  // A second add of one name loads nothing.
  vault->ClearCalls();
  EXPECT_FALSE(CNyxDMS::AddLibrary("dmstest.dll"));
  EXPECT_EQ(Log(), "");

  // At exit every library closes its connection once.
  EXPECT_EQ(CNyxDMS::FreeLibraries(), 1);
  // Two lines because the loop above added two entries, one for each spelling of the name, each
  // with its own connection; the refused third add left none. The 1 returned by FreeLibraries is
  // thus not a count of libraries.
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"NyxUnRegisterProc", "NyxUnRegisterProc"}));
  EXPECT_EQ(CNyxDMS::FindLibrary("dmstest.dll"), nullptr);
  EXPECT_EQ(MappedFiles().find("/dmstest.dll"), std::string::npos);
}

TEST_F(DmsTest, TheDefaultLibraryAddsThePrivateTemporaryFolderToTheReferencePaths) {
  MakeApp();
  std::string folder = (LPCSTR)CNyxDMS::GetTempFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.rfind(runtime, 0), 0u) << "inside the program's own runtime folder";
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  // The mask 077 keeps the permission bits of group and others: 0700 & 077 is 0, while 0750 & 077
  // would leave 050.
  EXPECT_EQ(st.st_mode & 077, 0u) << "no one else may put files there";
  struct Case {
    std::string before, after;
  } cases[] = {
      {"", folder}, {"/refs;", "/refs;" + folder}, {"/refs", "/refs;" + folder}, {"/a;" + folder, "/a;" + folder}};
  // The cases in turn: an empty list gets the folder with no separator before it, a closing
  // semicolon is not doubled, a missing one is added, and a folder already listed is not added
  // again. The libraries are freed in each pass because only a real load touches the profile.
  for (const Case& c : cases) {
    CNyxDMS::FreeLibraries();
    app->WriteProfileString("Options", "XREFPATHS", c.before.c_str());
    EXPECT_TRUE(CNyxDMS::InitDefaultLibrary("dmstest.dll"));
    EXPECT_EQ(std::string((LPCSTR)app->GetProfileString("Options", "XREFPATHS", "")), c.after) << c.before;
  }
  EXPECT_EQ(CNyxDMS::GetDefaultLibrary(), "dmstest.dll");
  // A second start of the same library loads nothing and leaves the profile.
  app->WriteProfileString("Options", "XREFPATHS", "/mine");
  EXPECT_FALSE(CNyxDMS::InitDefaultLibrary("dmstest.dll"));
  EXPECT_EQ(app->GetProfileString("Options", "XREFPATHS", ""), "/mine");
}

TEST_F(DmsTest, SelectionAnswersBecomeRecordsOrFallBackToTheDialog) {
  LoadDefault();
  for (const char* f : {"a.json", "b.json", "c.json"}) WriteText(vault->folder / f, f);
  CFileDialog dialog(TRUE);
  AfxSetModalResponder([](CWnd* w) {
    CStringArray paths;
    for (const char* p : {"/d/1.json", "/d/2.json"}) paths.Add(p);
    dynamic_cast<CFileDialog*>(w)->SetResultPaths(paths);
    return (INT_PTR)IDOK;
  });
  Live related("a.json");
  std::string tooLong = std::string(70000, 'a') + "\n";  // the library answers 0 with nothing
  // The result is 0 for a completed selection, 1 for a cancelled one and 2 for a declined one that
  // has no dialog to fall back on. Declining in mode 6 ends with 2 although a dialog was passed,
  // while modes 1 and 8 go on to the dialog. The library's references keep their order, but the
  // dialog's come out reversed: 1.json, 2.json become 2.json, 1.json. The over-long answer counts
  // as completed with no files.
  struct Case {
    std::string control;
    int mode;
    bool shift;
    int result;
    std::vector<std::string> references;
    int local;
  } cases[] = {
      {"c.json\na.json\nb.json\n", 1, false, 0, {"c.json", "a.json", "b.json"}, 0},
      {"b.json\n", 6, false, 0, {"b.json"}, 0},
      {"cancel\n", 1, false, 1, {}, 0},
      {"decline\n", 6, false, 2, {}, 0},
      {"decline\n", 1, false, 0, {"/d/2.json", "/d/1.json"}, 1},
      {"decline\n", 8, false, 0, {"/d/2.json", "/d/1.json"}, 1},
      {"a.json\n", 1, true, 0, {"/d/2.json", "/d/1.json"}, 1},
      {tooLong, 1, false, 0, {}, 0},
  };
  for (const Case& c : cases) {
    WriteText(vault->folder / "select.txt", c.control);
    vault->ClearCalls();
    NyxTest_SetKeyDown(VK_SHIFT, c.shift);
    CNyxDMS dms;
    // The related record is passed in mode 6 only. It must come back as each record's context, and
    // its reference a.json must appear as the context in the log.
    EXPECT_EQ(dms.SelectFiles(&dialog, c.mode, c.mode == 6 ? &related : nullptr, 2), c.result)
        << c.control.substr(0, 20);
    std::vector<std::string> got;
    for (int i = 0; i < dms.GetFileCount(); ++i) {
      const CNyxFile* r = dms.GetFile(i);
      got.push_back((LPCSTR)r->m_strDMSRef);
      EXPECT_EQ(r->m_nLocal, c.local);
      EXPECT_EQ(r->m_nDMSMode, c.mode);
      EXPECT_EQ(r->m_pDMSContext, c.mode == 6 ? &related : nullptr);
      // The library's name is required only of records it chose itself; files from the dialog are
      // not checked for it.
      if (c.local == 0) EXPECT_EQ(r->m_strDMSLibrary, "dmstest.dll");
    }
    EXPECT_EQ(got, c.references) << c.control.substr(0, 20);
    EXPECT_EQ(Log().find("NyxSelectProc") != std::string::npos, !c.shift) << "Shift keeps the library out";
    if (!c.shift)
      EXPECT_EQ(LogLines()[0], "NyxSelectProc mode=" + std::to_string(c.mode) + " option=2 context=" +
                                   (c.mode == 6 ? "a.json" : ""));
  }

  // Each chosen reference opens as a local copy in the private folder.
  WriteText(vault->folder / "select.txt", "a.json\nb.json\n::ODMA\\dmstest\\c.json\n");
  NyxTest_SetKeyDown(VK_SHIFT, FALSE);
  CNyxDMS dms;
  ASSERT_EQ(dms.SelectFiles(nullptr, 1, nullptr, 0), 0);
  ASSERT_EQ(dms.GetFileCount(), 3);
  for (int i = 0; i < 3; ++i) {
    CNyxFile* r = dms.GetFile(i);
    ASSERT_EQ(dms.OpenFile(*r, 0), 0);
    EXPECT_EQ(r->m_nLocal, 0);
    EXPECT_EQ(fs::path((LPCSTR)r->m_strPath).parent_path(), fs::path((LPCSTR)CNyxDMS::GetTempFolder()));
    // Each vault file was written with its own name as its content, so the copy tells which
    // document was fetched: for i = 0, 'a' + ".json" is "a.json". The third reference carries a
    // prefix and still has to lead to c.json.
    EXPECT_EQ(ReadText((LPCSTR)r->m_strPath), "abc"[i] + std::string(".json"));
  }
}

// A link's data file chosen in the library's browser: the markup layer gets
// the library's document, fetches its local copy and names it by the title
// the library shows; a declined browser leaves the program's file dialog.
TEST_F(DmsTest, ALinksDataFileIsChosenFetchedAndTitledByTheLibrary) {
  LoadDefault();
  WriteText(vault->folder / "pump.json", "pump");
  // Item 0 is the document's path as the library shows it. GetFilePath returns it whole, while the
  // title is only its last part, "Pump housing.json".
  WriteText(vault->folder / "pump.json.items", "0=Plans/Pump housing.json\n");
  InstallMarkupDMS();
  IMarkupDMS* markup = MarkupGetDMS();
  Live document("plan.json");
  document.m_strDMSLibrary = "dmstest.dll";

  WriteText(vault->folder / "select.txt", "pump.json\n");
  CNyxMarkupFile file;
  ASSERT_EQ(markup->BrowseLinkFile(&document, file), 0);
  EXPECT_EQ(LogLines()[0], "NyxSelectProc mode=1 option=0 context=plan.json");
  EXPECT_EQ(file.m_strPath, "pump.json");
  EXPECT_EQ(file.m_strDMSLibrary, "dmstest.dll");
  EXPECT_EQ(file.m_nPlainFile, 0);
  ASSERT_EQ(markup->OpenMarkupFile(file), 0);
  EXPECT_EQ(ReadText((LPCSTR)file.GetFullPath()), "pump");
  EXPECT_EQ(markup->GetFileTitle(file), "Pump housing.json");
  // A markup file of the library is named as the library shows it.
  CNyxMarkupFile managed;
  managed.m_strDMSLibrary = "dmstest.dll";
  managed.m_strPath = "pump.json";
  managed.m_nPlainFile = 0;
  EXPECT_EQ(managed.GetFileName(), "Pump housing.json");
  EXPECT_EQ(markup->GetFilePath(managed), "Plans/Pump housing.json");

  CNyxMarkupFile plain;
  plain.m_strPath = (vault->folder / "pump.json").c_str();
  EXPECT_EQ(markup->GetFileTitle(plain), "") << "a plain file has no title of the library";

  WriteText(vault->folder / "select.txt", "decline\n");
  CNyxMarkupFile none;
  // 2 is the same answer SelectFiles gives for a declined selection; the caller sees by it that
  // the file dialog is its own to show, and the record stays untouched.
  EXPECT_EQ(markup->BrowseLinkFile(&document, none), 2);
  EXPECT_TRUE(none.m_strPath.IsEmpty());
  // The markup layer's hooks are global, so both are taken out before TearDown unloads the library
  // they lead to.
  MarkupSetDMS(nullptr);
  CNyxMarkupFile::SetDisplayNameQuery(nullptr);
}

// The cross-probe dialog's Add File chooses through the library: its
// documents when it chooses, the file dialog's files when it declines.
TEST_F(DmsTest, CrossProbeFilesAreChosenThroughTheLibrary) {
  LoadDefault();
  InstallCrossProbeFileChooser();
  auto choose = [] {
    CCrossProbeManager manager;
    std::vector<std::string> rows;
    // The responder is entered again from within itself: the click on Add may open a file dialog
    // while the cross-probe dialog is still being answered, and the cast tells the two apart. The
    // rows have to be read before IDCANCEL ends the outer dialog.
    AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
      if (auto* files = dynamic_cast<CFileDialog*>(w)) {
        files->SetResultPath("/d/local.json");
        return IDOK;
      }
      auto* dlg = static_cast<CCrossProbeDlg*>(w);
      dlg->GetDlgItem(IDC_CROSSPROBE_FILES_ADD)->SendMessage(BM_CLICK);
      for (int i = 0; i < dlg->GetList().GetItemCount(); ++i) rows.push_back((LPCSTR)dlg->GetList().GetItemText(i, 0));
      return IDCANCEL;
    });
    CCrossProbeDlg dialog(nullptr, &manager, {}, [](const std::string&) {});
    dialog.DoModal();
    AfxSetModalResponder(nullptr);
    return rows;
  };
  WriteText(vault->folder / "select.txt", "amp_board.json\namp_schematic.json\n");
  EXPECT_EQ(choose(), (std::vector<std::string>{"amp_board.json", "amp_schematic.json"}));
  EXPECT_EQ(LogLines()[0], "NyxSelectProc mode=1 option=0 context=");
  WriteText(vault->folder / "select.txt", "decline\n");
  EXPECT_EQ(choose(), (std::vector<std::string>{"/d/local.json"}));
  SetCrossProbeFileChooser(nullptr);
}

TEST_F(DmsTest, AnswersThatFillTheirBuffersAreReadWithinThem) {
  LoadDefault();
  WriteText(vault->folder / "dms.ini", "[Session]\nUnterminated=1\n");
  CNyxDMS dms;
  ASSERT_EQ(dms.SelectFiles(nullptr, 1, nullptr, 0), 0);
  ASSERT_EQ(dms.GetFileCount(), 1);
  // Here the library leaves out the closing null, so the reader has to set the end itself. Each
  // expected length leaves one place for it: 63999 + 1 = 64000, and for the opened record 2079 + 1
  // = 2080 and 259 + 1 = 260.
  EXPECT_EQ(dms.GetFile(0)->m_strDMSRef.GetLength(), 63999);
  Live record("plan.json");
  ASSERT_EQ(dms.OpenFile(record, 0), 0);
  EXPECT_EQ(record.m_strDMSRef, CString(std::string(2079, 'r').c_str()));
  EXPECT_EQ(record.m_strPath, CString(std::string(259, 'p').c_str()));
}

TEST_F(DmsTest, OpenSaveAndCloseGoThroughTheLibrary) {
  LoadDefault();
  WriteText(vault->folder / "plan.json", "first");
  WriteText(vault->folder / "empty.json", "x");
  WriteText(vault->folder / "empty.json.items", "open=empty\n");
  WriteText(vault->folder / "kept.json", "x");
  WriteText(vault->folder / "kept.json.items", "open=cancel\n");
  CNyxDMS dms;

  Live empty("empty.json");
  // An open without a local copy still succeeds, but turns the record into a plain one whose path
  // is its reference. A cancelled open returns 1 and changes nothing, not even a path set
  // beforehand.
  EXPECT_EQ(dms.OpenFile(empty, 0), 0);
  EXPECT_EQ(empty.m_nLocal, 1) << "no local copy: a plain record";
  EXPECT_EQ(empty.m_strPath, "empty.json");
  Live kept("kept.json");
  kept.m_strPath = "/before";
  EXPECT_EQ(dms.OpenFile(kept, 0), 1);
  EXPECT_EQ(kept.m_nLocal, 0);
  EXPECT_EQ(kept.m_strPath, "/before");

  Live record("plan.json");
  ASSERT_EQ(dms.OpenFile(record, 0), 0);
  std::string copy = (LPCSTR)record.m_strPath;
  WriteText(copy, "second");
  // The inode is noted before the save: writing into the same file would keep it, while a file
  // renamed over it brings its own.
  struct stat before {};
  ASSERT_EQ(::stat((vault->folder / "plan.json").c_str(), &before), 0);
  ASSERT_EQ(dms.SaveFile(record), 0);
  EXPECT_EQ(ReadText(vault->folder / "plan.json"), "second");
  struct stat after {};
  ASSERT_EQ(::stat((vault->folder / "plan.json").c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino) << "replaced by a rename, not rewritten in place";
  for (const auto& e : fs::directory_iterator(vault->folder))
    EXPECT_EQ(e.path().filename().string().find(".saving"), std::string::npos) << e.path();

  // The library may store it under a new reference with a new local copy.
  WriteText(vault->folder / "plan.json.items", "save=as plan-2.json\n");
  ASSERT_EQ(dms.SaveFile(record), 0);
  EXPECT_EQ(record.m_strDMSRef, "plan-2.json");
  EXPECT_NE(std::string((LPCSTR)record.m_strPath), copy);
  EXPECT_EQ(ReadText((LPCSTR)record.m_strPath), "second");
  EXPECT_EQ(ReadText(vault->folder / "plan-2.json"), "second");
  // The record's reference has changed with the save above, so the next answer has to be filed
  // under plan-2.json.
  WriteText(vault->folder / "plan-2.json.items", "save=fail\n");
  CNyxFile failed;
  // The failing save works on a copy, which leaves the record as it was for the close at the end.
  // The failure comes back as 5 with the reference kept.
  record.CopyTo(failed);
  EXPECT_EQ(dms.SaveFile(failed), 5);
  EXPECT_EQ(failed.m_strDMSRef, "plan-2.json");
  CNyxFile plain;
  plain.m_strPath = plain.m_strDMSRef = copy.c_str();
  EXPECT_EQ(dms.SaveFile(plain), 2);

  // Markup mode checks a markup in by the same save.
  InstallMarkupDMS();
  WriteText(vault->folder / "red.mkp", "RED");
  CNyxMarkupFile markup;
  markup.m_strPath = "red.mkp";
  markup.m_nPlainFile = 0;
  ASSERT_EQ(MarkupGetDMS()->OpenMarkupFile(markup), 0);
  // The edit goes into the local copy that OpenMarkupFile fetched; the vault's red.mkp changes
  // only with the check-in.
  WriteText((LPCSTR)markup.m_strLocalPath, "RED 2");
  EXPECT_EQ(MarkupGetDMS()->CheckInMarkupFile(markup), 0);
  EXPECT_EQ(ReadText(vault->folder / "red.mkp"), "RED 2");
  MarkupSetDMS(nullptr);

  vault->ClearCalls();
  EXPECT_EQ(dms.CloseFile(record), 0);
  EXPECT_EQ(dms.CloseFile(plain), 0);
  // Two closes but one line: the plain record's close returns 0 without a call to the library.
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"NyxCloseProc mode=1 context= reference=plan-2.json path=" +
                                                  std::string((LPCSTR)record.m_strPath)}));
}

TEST_F(DmsTest, InformationItemsOfLiveAndPlainRecords) {
  LoadDefault();
  WriteText(vault->folder / "dms.ini", "[Session]\nuser_id=jroe\n");
  WriteText(vault->folder / "plan.json", "x");
  WriteText(vault->folder / "plan.json.items",
            "0=Plans/plan.json\n1=42\n2=1\n3=3\n5=2\n4:2=sheet2.json\n6=Owner;Project\n7:Owner=Jane\n"
            "28:rev=B\n32=\n33=plan.pdf\n34=answer\n35=1\n"
            "30:MP_ACTION_EDITMARKUP=MP_ACTION_ALLOW\n30:MP_ACTION_SAVENEWMARKUP=mp_action_allow\n");
  Live live("plan.json");
  CNyxFile plain;
  plain.m_strPath = plain.m_strDMSRef = "/p/plan.json";
  CNyxDMS dms;
  // The queries run while the table is being built, and the loop below only compares. A plain
  // record gets a fixed answer, -1 for item 1 and 0 for the others listed. Item 32 has an empty
  // value in the vault and still counts as a rendition.
  struct Case {
    const char* name;
    int got, want;
  } numbers[] = {
      {"item 1", dms.QueryInfo1(live), 42},     {"item 2", dms.QueryInfo2(live), 1},
      {"item 3", dms.QueryInfo3(live), 3},      {"item 5", dms.QueryInfo5(live), 2},
      {"plain 1", dms.QueryInfo1(plain), -1},   {"plain 2", dms.QueryInfo2(plain), 0},
      {"plain 35", dms.QueryInfo35(&plain), 0}, {"item 35", dms.QueryInfo35(&live), 1},
      {"null 35", dms.QueryInfo35(nullptr), 0}, {"item 32", dms.HasRendition(live), 1},
      {"plain 4", [&] { CString t; return dms.GetContentName(plain, 2, t); }(), 0},
      {"unknown content", [&] { CString t; return dms.GetContentName(live, 9, t); }(), 0},
  };
  for (const Case& c : numbers) EXPECT_EQ(c.got, c.want) << c.name;

  CString text;
  EXPECT_EQ(dms.GetDocPath(live, text), 1);
  EXPECT_EQ(text, "Plans/plan.json");
  EXPECT_EQ(dms.GetContentName(live, 2, text), 1);
  EXPECT_EQ(text, "sheet2.json");
  EXPECT_EQ(dms.QueryInfo6(live, text), 1);
  EXPECT_EQ(text, "Owner;Project");
  EXPECT_EQ(dms.QueryInfo7(live, "Owner", text), 1);
  EXPECT_EQ(text, "Jane");
  EXPECT_EQ(dms.QueryInfo7(live, "Nobody", text), 0);
  EXPECT_EQ(dms.QueryInfo28(live, "rev", text), 1);
  EXPECT_EQ(text, "B");
  EXPECT_EQ(dms.GetRenditionName(live, text), 1);
  EXPECT_EQ(text, "plan.pdf");
  text = "question";
  EXPECT_EQ(dms.QueryInfo34(live, text), 1);
  EXPECT_EQ(text, "answer");
  // GetUserInfo returns 0 on success, unlike the item queries above, which return 1. The value
  // belongs to the session and not to a document, so a plain record gets it too.
  EXPECT_EQ(dms.GetUserInfo(&live, "user_id", text), 0);
  EXPECT_EQ(text, "jroe");
  EXPECT_EQ(dms.GetUserInfo(&plain, "user_id", text), 0);

  // Only the exact answer allows an action.
  Live markup("plan.json");
  // The second action is refused because its answer is in lower case, and the third because it has
  // none. Without a document even an allowed action is refused, while a plain document with a
  // plain markup needs no permission.
  EXPECT_EQ(dms.IsActionAllowed(&live, markup, "MP_ACTION_EDITMARKUP"), 1);
  EXPECT_EQ(dms.IsActionAllowed(&live, markup, "MP_ACTION_SAVENEWMARKUP"), 0);
  EXPECT_EQ(dms.IsActionAllowed(&live, markup, "MP_ACTION_OTHER"), 0);
  EXPECT_EQ(dms.IsActionAllowed(nullptr, markup, "MP_ACTION_EDITMARKUP"), 0);
  EXPECT_EQ(dms.IsActionAllowed(&plain, plain, "MP_ACTION_EDITMARKUP"), 1);

  vault->ClearCalls();
  EXPECT_EQ(dms.SetInfo31(live, "reviewed", "yes"), 1);
  EXPECT_EQ(dms.SetInfo36(live), 1);
  EXPECT_EQ(dms.SetInfo31(plain, "reviewed", "yes"), 1);
  // Three calls but two lines: for the plain record SetInfo31 reports success without asking the
  // library. Item 31 sends name and value joined by a semicolon and the record as reference,
  // whereas item 36 sends the record as context.
  EXPECT_EQ(LogLines(), (std::vector<std::string>{
                            "NyxSetDocInfoProc mode=1 item=31 context= reference=plan.json value=reviewed;yes",
                            "NyxSetDocInfoProc mode=1 item=36 context=plan.json reference= value="}));

  // A package-style reference is never asked for its path or items 6 and 7.
  vault->ClearCalls();
  Live pan("C:\\PAN\\plan.json");
  EXPECT_EQ(dms.GetDocPath(pan, text), 0);
  EXPECT_EQ(dms.QueryInfo6(pan, text), 0);
  EXPECT_EQ(dms.QueryInfo7(pan, "Owner", text), 0);
  // The result does not matter here; the call shows that item 1 is still asked for such a
  // reference, and it is the one line in the log.
  dms.QueryInfo1(pan);
  EXPECT_EQ(LogLines(),
            (std::vector<std::string>{"NyxGetDocInfoProc mode=1 item=1 context= reference=C:\\PAN\\plan.json"}));

  // Tool libraries get the default library's table.
  FARPROC table[CNyxDMSLibrary::kProcCount] = {};
  EXPECT_FALSE(dms.GetProcTable(nullptr, table));
  ASSERT_TRUE(dms.GetProcTable(&plain, table));
  // The empty name finds the default library, and the table handed out must hold the very same
  // entry points in the same order.
  EXPECT_TRUE(std::equal(table, table + CNyxDMSLibrary::kProcCount, CNyxDMS::FindLibrary("")->m_procs));
}

TEST_F(DmsTest, StartUpLoadsTheDefaultLibraryAndFileOpenFetchesThroughIt) {
  WriteText(dir / "config" / "nyxwin.ini", "[DMS]\nDMSDLL=../elsewhere/dmstest.dll\n");
  // The ini file is written after the fixture's set-up, so the settings have to be read anew
  // before Start looks for the library's name.
  NyxTest_ReloadRegistry();
  ASSERT_TRUE(Start("-nologo"));
  ASSERT_EQ(CNyxDMS::GetDefaultLibrary(), "dmstest.dll");
  WriteText(vault->folder / "dms.ini", "[Session]\nuser_id=jroe\n");
  fs::copy_file(fs::path(NYX_SOURCE_DIR) / "examples" / "plan.json", vault->folder / "plan.json");
  WriteText(vault->folder / "select.txt", "plan.json\n");
  vault->ClearCalls();
  AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_FILE_OPEN);

  // Selection and open run with the main window disabled, the items not.
  std::vector<std::string> lines = LogLines();
  ASSERT_GE(lines.size(), 2u);
  for (const std::string& line : lines) {
    bool window = line.rfind("NyxSelectProc", 0) == 0 || line.rfind("NyxOpenProc", 0) == 0;
    // An equality of two conditions, so it checks both ways: selection and open must carry the
    // mark, and every other call must not.
    EXPECT_EQ(line.find("(main window disabled)") != std::string::npos, window) << line;
  }
  EXPECT_EQ(lines[1].rfind("NyxOpenProc mode=1 option=0 context= reference=plan.json", 0), 0u) << lines[1];
  EXPECT_TRUE(::IsWindowEnabled(AfxGetMainWnd()->GetSafeHwnd()));
  EXPECT_FALSE(app->IsBusy());

  // The document is the library's, shown from its local copy; automation
  // reads the library's user values.
  auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  auto* doc = dynamic_cast<CNyxDoc*>(frame->GetActiveFrame()->GetActiveDocument());
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetFileRecord().m_nLocal, 0);
  EXPECT_EQ(doc->GetFileRecord().m_strDMSRef, "plan.json");
  EXPECT_EQ(fs::path((LPCSTR)doc->GetFileRecord().m_strPath).parent_path(), fs::path((LPCSTR)CNyxDMS::GetTempFolder()));
  char value[64] = {};
  // Here 1 means a value was found and 0 that there is none; UserID is answered from user_id in
  // the vault's session values.
  EXPECT_EQ(app->GetAutomationProperty("UserID", value, sizeof value), 1);
  EXPECT_STREQ(value, "jroe");
  EXPECT_EQ(app->GetAutomationProperty("UserName", value, sizeof value), 0) << "the library has no value";
}

TEST_F(DmsTest, APackageIsHandedToThePackageLibraryOfTheProgramFolder) {
  fs::path library = ProgramFolder() / "packdms.dll";
  // Libraries load only from the program folder, so the test library is copied there under the
  // package library's name. A copy remaining from an earlier run is overwritten.
  fs::copy_file(ProgramFolder() / "dmstest.dll", library, fs::copy_options::overwrite_existing);
  WriteText(dir / "plan.nyxp", "not read here");
  CNyxFile record;
  record.m_strDMSRef = (dir / "plan.nyxp").c_str();
  CNyxDMS dms;
  EXPECT_EQ(dms.LoadPackageDms(&record), 1);
  CNyxDMSLibrary* loaded = CNyxDMS::FindLibrary("packdms.dll");
  ASSERT_NE(loaded, nullptr);
  char file[MAX_PATH] = {};
  ::GetModuleFileNameA(loaded->m_hModule, file, sizeof file);
  EXPECT_EQ(fs::path(file), fs::canonical(library));
  EXPECT_EQ(record.m_strDMSLibrary, "packdms.dll");
  EXPECT_EQ(record.m_nLocal, 0);
  EXPECT_TRUE(record.IsFromPackage());
  // Unloaded before its file is deleted, so that the file is no longer in use when it goes.
  CNyxDMS::FreeLibraries();
  fs::remove(library);
}

}  // namespace
}  // namespace nyxtest
