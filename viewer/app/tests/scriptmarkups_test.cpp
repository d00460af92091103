// Script commands of markups, drawing add-ins, tools and exports, run as a
// script file runs them over the viewer with a drawing open: markup files
// found by name in the markup folder, the add-ins' calls, tool libraries by
// name, and the requests handed to the exports.
#include <MarkupFileDlgs.h>
#include <MarkupView.h>
#include <NyxMarkupControl.h>
#include <NyxScriptTargets.h>
#include <NyxTools.h>
#include <notelib/mrkprotocol.h>

#include <cstdlib>

#include "doc_fixture.h"

namespace {

using namespace nyxtest;

class ScriptMarkupTest : public DocTest {
 protected:
  void TearDown() override {
    GetNyxScriptTargets() = NyxScriptTargets{};
    GetNyxWaitingRequests().clear();
    for (const fs::path& p : copies) fs::remove(p);
    unsetenv("NYX_ADDIN_LOG");
    DocTest::TearDown();
  }

  CMarkupView* MarkupView() const { return dynamic_cast<CMarkupView*>(View()); }
  CNyxMarkupControl* Markup() const { return MarkupView() ? MarkupView()->GetNyxMarkupControl() : nullptr; }
  std::string OpenPlan() {
    std::string path = Drawing("plan.json");
    Run("VIEW \"" + path + "\"");
    return path;
  }
  // A markup of the plan with `lines` lines, saved into the markup folder
  // under name; markup mode is left again.
  void SaveMarkupOfPlan(const std::string& name, int lines) {
    ASSERT_EQ(MarkupView()->EnterMarkupMode(FALSE), 1);
    ASSERT_NE(Markup(), nullptr);
    for (int i = 0; i < lines; ++i) {
      MRK_CtlEntity e{};
      e.nKind = MRK_KIND_LINE;
      e.nPoints = 2;
      e.points[0] = {10.0 * i, 10, 0};
      e.points[1] = {10.0 * i + 5, 40, 0};
      ASSERT_NE(Markup()->AddEntity(&e), 0);
    }
    fs::create_directories(dir / "files" / "nyxred");
    ASSERT_EQ(MarkupView()->SaveMarkup((dir / "files" / "nyxred" / name).c_str(), FALSE), 1);
    ASSERT_EQ(MarkupView()->EndMarkupMode(FALSE), 1);
    ASSERT_EQ(Markup(), nullptr);
  }
  std::vector<std::string> MarkupPaths() const {
    std::vector<std::string> out;
    for (int i = 0; Markup() && i < Markup()->GetFileCount(); ++i)
      out.push_back((LPCSTR)Markup()->GetMarkupAt(i)->GetFullPath());
    return out;
  }
  CString ActiveName() const {
    CNyxMarkupFile* f = Markup() ? Markup()->GetActiveMarkup() : nullptr;
    return f ? f->GetExtension() : CString();
  }
  // Puts a copy of the test add-in beside the program under name. The
  // program folder is this test program's own; a file of that name there is
  // a link into the build's, which is removed, never written through.
  void InstallAddIn(const std::string& name) {
    fs::path target = ProgramFolder() / name;
    fs::remove(target);
    fs::copy_file(ProgramFolder() / "addin_nyxtest.dll", target);
    copies.push_back(target);
  }
  std::vector<fs::path> copies;
};

TEST_F(ScriptMarkupTest, MarkupNamesOpenFilesOfTheMarkupFolder) {
  OpenPlan();
  Run("MARKUP 005");
  EXPECT_EQ(Markup(), nullptr) << "a markup that cannot be read leaves no markup mode behind";
  EXPECT_EQ(Doc()->GetDocType(), NYX_DOC_2D);
  SaveMarkupOfPlan("plan.001", 2);
  SaveMarkupOfPlan("red.mrk", 1);
  std::string folder = (dir / "files" / "nyxred").string();

  Run("MARKUP 001");  // the name is the extension of the document's base name
  ASSERT_NE(Markup(), nullptr) << "markup mode entered";
  EXPECT_EQ(Doc()->GetDocType(), NYX_DOC_2D_MARKUP);
  EXPECT_EQ(MarkupPaths(), (std::vector<std::string>{folder + "/plan.001"}));
  EXPECT_EQ(Markup()->GetEntityCount(0), 2) << "the saved lines came back";

  Run("MARKUP red.mrk");  // a name with an extension is a file of the folder
  EXPECT_EQ(MarkupPaths(), (std::vector<std::string>{folder + "/plan.001", folder + "/red.mrk"}));

  Run("MARKUPSETACTIVE 001");
  EXPECT_EQ(ActiveName(), CString("001"));
  Run("MARKUPSETACTIVE MRK");
  EXPECT_EQ(ActiveName(), CString("mrk")) << "names compare without case";
  Run("MARKUPSETACTIVE 999");
  EXPECT_EQ(ActiveName(), CString("mrk")) << "no match: the active markup stays";

  std::vector<CWnd*> asked;
  AfxSetModalResponder([&](CWnd* w) {
    asked.push_back(w);
    return (INT_PTR)IDCANCEL;
  });
  Run("MARKUP");
  EXPECT_EQ(Markup()->GetFileCount(), 2) << "in markup mode a bare MARKUP does nothing";
  EXPECT_TRUE(asked.empty());

  // The first flag locks the markup; the second closes the others first.
  Run("MARKUP 001 0 1");
  EXPECT_EQ(MarkupPaths(), (std::vector<std::string>{folder + "/plan.001"}));
  int32_t locked = -1;
  Markup()->SendMsg(MRK_CTLM_GETPROPERTY, MRK_PROP_LOCKED, reinterpret_cast<LPARAM>(&locked));
  EXPECT_EQ(locked, 0);
  Run("MARKUP " + folder + "/red.mrk 1");  // an existing file by its whole path
  Markup()->SendMsg(MRK_CTLM_GETPROPERTY, MRK_PROP_LOCKED, reinterpret_cast<LPARAM>(&locked));
  EXPECT_EQ(locked, 1);
  EXPECT_EQ(MarkupPaths().back(), folder + "/red.mrk");

  Run("MARKUP ../../escape");  // folder parts never leave the markup folder
  EXPECT_EQ(MarkupPaths().size(), 2u) << "plan.escape does not exist: nothing is added";

  Run("MARKUPQUIT");
  EXPECT_EQ(Markup(), nullptr);
  EXPECT_EQ(Doc()->GetDocType(), NYX_DOC_2D);

  // QUIT in markup mode leaves markup mode and keeps the program.
  Run("MARKUP 001");
  ASSERT_NE(Markup(), nullptr);
  Run("QUIT");
  EXPECT_EQ(Markup(), nullptr);
  EXPECT_NE(Frame()->GetSafeHwnd(), nullptr);
}

TEST_F(ScriptMarkupTest, MarkupNeedsAShownFile) {
  std::vector<bool> asked;  // each dialog asked: was it the markup-files dialog
  AfxSetModalResponder([&](CWnd* w) {
    asked.push_back(dynamic_cast<CRedFilesDlg*>(w) != nullptr);
    return (INT_PTR)IDCANCEL;
  });
  Run("MARKUP 001");
  Run("MARKUP");
  EXPECT_EQ(Markup(), nullptr);
  EXPECT_TRUE(asked.empty());

  // With a file shown, a bare MARKUP runs the view's enter-markup command,
  // which lets the user choose the markups.
  OpenPlan();
  Run("MARKUP");
  EXPECT_EQ(asked, std::vector<bool>{true});
  EXPECT_EQ(Markup(), nullptr) << "cancelled";
}

TEST_F(ScriptMarkupTest, DrawingAddInsGetTheirRequestsFromTheProgramFolderOnly) {
  std::string plan = OpenPlan();
  for (const char* name : {"blockattr.dll", "entinfo.dll", "entlister.dll"}) InstallAddIn(name);
  fs::path log = dir / "addin.log";
  setenv("NYX_ADDIN_LOG", log.c_str(), 1);
  struct Case {
    const char* command;
    const char* line;  // what the add-in was given; empty: not called
  };
  const Case cases[] = {
      {"DWGACC INFO e1", "GET_ENTITY_INFO|engine|null|e1"},
      {"DWGACC INFO e1 5", "GET_ENTITY_INFO|engine|null|e1"},
      {"DWGACC att e2 1.5 2", "GET_BLOCK_ATTRIBUTE|engine|1.5 2 0 1.5 2 0|e2"},
      {"DWGACC LIST e3 1 2 3", "LIST_ENTITIES|engine|null|e3"},
      {"DWGACC LIST e3 1 2 3 4", "LIST_ENTITIES|engine|1 2 0 3 4 0|e3"},
      {"DWGACC LIST", "LIST_ENTITIES|engine|null|null"},
      {"DWGACC DUMP e1", ""},
  };
  for (const Case& c : cases) {
    fs::remove(log);
    Run(c.command);
    std::string expected = c.line;
    if (!expected.empty()) {
      size_t bar = expected.find('|');
      expected = expected.substr(0, bar) + "|" + plan + expected.substr(bar) + "\n";
    }
    EXPECT_EQ(ReadText(log), expected) << c.command;
  }

  // Gone from the program folder, a library of that name in the working
  // folder is not taken.
  fs::remove(ProgramFolder() / "blockattr.dll");
  fs::copy_file(ProgramFolder() / "addin_nyxtest.dll", fs::current_path() / "blockattr.dll",
                fs::copy_options::overwrite_existing);
  copies.push_back(fs::current_path() / "blockattr.dll");
  fs::remove(log);
  Run("DWGACC ATT e1 1 2");
  EXPECT_FALSE(fs::exists(log));
}

TEST_F(ScriptMarkupTest, ToolRunFindsTheLoadedLibraryByName) {
  OpenPlan();
  int index = FindToolDLLByName("plg_nyxtest.dll");
  ASSERT_GE(index, 0);
  auto log = reinterpret_cast<const char* (*)()>(::GetProcAddress(GetToolDLL(index)->m_hModule, "plgtest_log"));
  ASSERT_NE(log, nullptr);
  auto runs = [&] {
    std::string text = log();
    int n = 0;
    for (size_t at = 0; (at = text.find("run 77", at)) != std::string::npos; ++at) ++n;
    return n;
  };
  int before = runs();
  for (const char* command : {"TOOL RUN plg_nyxtest.dll extra", "TOOL START plg_nyxtest.dll", "TOOL RUN other.dll"})
    Run(command);
  EXPECT_EQ(runs(), before);
  Run("TOOL RUN PLG_NYXTEST.DLL");
  EXPECT_EQ(runs(), before + 1);
}

TEST_F(ScriptMarkupTest, EcadBomExportGetsFormatScopeAndAttributes) {
  OpenPlan();
  std::vector<NyxEcadBomExport> seen;
  GetNyxScriptTargets().exportEcadBom = [&](CNyxView* view, const NyxEcadBomExport& request) {
    EXPECT_EQ(view, View());
    seen.push_back(request);
    return TRUE;
  };
  struct Case {
    const char* command;
    const char* file;
    const char* format;
    int scope;
    const char* attributes;
  };
  const Case cases[] = {
      {"EXPORTEDABOM f FORMAT=csv|Scope=ED", "f", "CSV", 1, ""},
      {"EXPORTEDABOM f \"attributes=Part No,Value|scope=all|format=pdx|format=csv\"", "f", "PDX", 0,
       "Part No,Value"},
      {"EXPORTEDABOM out.pdx scope=eds", "out.pdx", "", 0, ""},
      {"EXPORTEDABOM", "", "", 0, ""},
  };
  for (const Case& c : cases) {
    seen.clear();
    Run(c.command);
    ASSERT_EQ(seen.size(), 1u) << c.command;
    EXPECT_EQ(seen[0].file, CString(c.file)) << c.command;
    EXPECT_EQ(seen[0].format, CString(c.format)) << c.command;
    EXPECT_EQ(seen[0].scope, c.scope) << c.command;
    EXPECT_EQ(seen[0].attributes, CString(c.attributes)) << c.command;
  }

  // Without a hook a view that is no ECAD design writes nothing and says so.
  GetNyxScriptTargets().exportEcadBom = nullptr;
  Run("EXPORTEDABOM f FORMAT=csv|Scope=ED");
  EXPECT_TRUE(GetNyxWaitingRequests().empty());
  EXPECT_TRUE(Reported("EXPORTEDABOM needs an ECAD view"));
}

TEST_F(ScriptMarkupTest, EcadBomExportWritesTheDesignsParts) {
  Run("VIEW \"" + std::string(NYX_SOURCE_DIR) + "/examples/amp_schematic.json\"");
  fs::path csv = dir / "amp.csv", pdx = dir / "amp.pdx";
  Run("EXPORTEDABOM \"" + csv.string() + "\" \"format=csv|scope=ed|attributes=PACKAGE\"");
  std::ifstream in(csv);
  std::stringstream text;
  text << in.rdbuf();
  // Both pages of the design: the three 0603 parts in one row.
  EXPECT_EQ(text.str(), "Count,PACKAGE,RefDes\r\n3,0603,R7 R9 C3 \r\n1,HDR-2,J1 \r\n1,SOIC-8,U12 \r\n");
  Run("EXPORTEDABOM \"" + pdx.string() + "\" format=pdx");
  EXPECT_TRUE(fs::exists(pdx));
  EXPECT_TRUE(GetNyxWaitingRequests().empty());
}

TEST_F(ScriptMarkupTest, MassPropertiesAreOnlyAskedOfThreeDimensionalViews) {
  OpenPlan();
  int calls = 0;
  GetNyxScriptTargets().exportMassProperties = [&](CNyxView*, LPCSTR) { return ++calls, TRUE; };
  Run("EXPORTMASSPROP out.txt");
  EXPECT_EQ(calls, 0) << "a 2D drawing has no mass properties";
  EXPECT_TRUE(GetNyxWaitingRequests().empty());
}

// INTERNAL SETDOCTYPE marks the shown document as a picture rendition; any
// other word is refused.
TEST_F(ScriptMarkupTest, InternalSetsTheDocumentType) {
  OpenPlan();
  ASSERT_NE(Doc(), nullptr);
  Doc()->m_nPngRendition = 0;
  report.clear();
  Run("INTERNAL SETDOCTYPE SOMETHING");
  EXPECT_EQ(Doc()->m_nPngRendition, 0);
  Run("INTERNAL SETDOCTYPE");
  EXPECT_TRUE(Reported("INTERNAL knows only SETDOCTYPE with one type"));
  Run("INTERNAL SETDOCTYPE PNGRENDITION");
  EXPECT_EQ(Doc()->m_nPngRendition, 1);
}

}  // namespace
