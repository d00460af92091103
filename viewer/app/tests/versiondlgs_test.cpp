// The file versions dialog against what the installed files really carry
// (readelf's view of their version notes), its export, and the language
// change dialog's list and profile choice.
#include <NyxVersionDlgs.h>
#include <afxdlgs.h>
#include <uilang.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>

#include "doc_fixture.h"

namespace nyxtest {
namespace {

std::string Shell(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  char buffer[4096];
  while (pipe && fgets(buffer, sizeof buffer, pipe.get())) out += buffer;
  return out;
}

// The version and date of a file's "Nyx" note as readelf shows it; both
// empty when it has none.
std::pair<std::string, std::string> ReadelfNote(const fs::path& file) {
  std::istringstream lines(Shell("readelf -n '" + file.string() + "' 2>/dev/null"));
  std::string line;
  bool inNote = false;
  while (std::getline(lines, line)) {
    if (line.find("Nyx ") != std::string::npos && line.find("0x") != std::string::npos) inNote = true;
    if (!inNote || line.find("description data:") == std::string::npos) continue;
    std::istringstream hex(line.substr(line.find(':') + 1));
    std::string bytes, byte;
    while (hex >> byte) bytes += char(std::stoi(byte, nullptr, 16));
    size_t zero = bytes.find('\0');
    std::string version = bytes.substr(0, zero);
    std::string date = zero == std::string::npos ? "" : bytes.substr(zero + 1);
    return {version, date.substr(0, date.find('\0'))};
  }
  return {};
}

using VersionDlgTest = DocTest;

TEST_F(VersionDlgTest, ExportedRowsAreWhatTheFilesCarry) {
  if (Shell("command -v readelf").empty()) GTEST_SKIP() << "readelf (binutils) is not installed";
  // Two extra libraries between two semicolons, and one that is not there.
  app->WriteProfileString("Version", "ExtraLibraries", "libbaseio.so;;libwin32.so;not-installed.so");
  CFileVersionDlg dlg(Frame());
  ASSERT_TRUE(dlg.Create(IDD_ABOUT_VERSIONS, Frame()));
  ASSERT_EQ(dlg.m_list.GetColumnCount(), 3);

  fs::path exported = dir / "fverinfo.txt";
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    auto* files = dynamic_cast<CFileDialog*>(w);
    if (!files) return IDCANCEL;
    EXPECT_STREQ(files->m_ofn.lpstrTitle, "Export...");
    files->SetResultPath(exported.c_str());
    return IDOK;
  });
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VERSIONS_EXPORT, BN_CLICKED),
                  LPARAM(dlg.GetDlgItem(IDC_VERSIONS_EXPORT)->GetSafeHwnd()));
  AfxSetModalResponder({});

  std::istringstream rows(ReadText(exported));
  std::map<std::string, std::pair<std::string, std::string>> shown;
  std::string line;
  int n = 0;
  while (std::getline(rows, line)) {
    // "name version date": the name has no blank, version and date may be empty.
    size_t first = line.find(' '), second = line.find(' ', first + 1);
    ASSERT_NE(second, std::string::npos) << line;
    std::string name = line.substr(0, first);
    EXPECT_EQ(dlg.m_list.GetItemText(n, 0), CString(name.c_str()));
    shown[name] = {line.substr(first + 1, second - first - 1), line.substr(second + 1)};
    EXPECT_EQ(ReadelfNote(ProgramFolder() / name), shown[name]) << name;
    ++n;
  }
  EXPECT_EQ(n, dlg.m_list.GetItemCount());
  // Deliverables carry the build's version; the extra libraries do not.
  ASSERT_TRUE(shown.count("libNyxTree.so"));
  EXPECT_FALSE(shown["libNyxTree.so"].first.empty());
  EXPECT_EQ(shown["libNyxTree.so"].second.size(), 10u) << "YYYY-MM-DD";
  EXPECT_TRUE(shown.count("libbaseio.so"));
  EXPECT_TRUE(shown.count("libwin32.so"));
  EXPECT_FALSE(shown.count("not-installed.so"));
  dlg.DestroyWindow();
}

TEST_F(VersionDlgTest, AnExportThatFailsLeavesWhatWasThere) {
  CFileVersionDlg dlg(Frame());
  ASSERT_TRUE(dlg.Create(IDD_ABOUT_VERSIONS, Frame()));
  ASSERT_GT(dlg.m_list.GetItemCount(), 0);
  EXPECT_FALSE(dlg.ExportTo((dir / "no-such-folder" / "fverinfo.txt").c_str()));
  EXPECT_FALSE(fs::exists(dir / "no-such-folder"));

  // A disk that fills up halfway (a file size limit of 8 bytes here; the
  // signal it raises is ignored so that the write fails instead): the
  // export before stays whole and nothing is left beside it.
  const fs::path folder = dir / "exports";
  fs::create_directories(folder);
  const fs::path exported = folder / "fverinfo.txt";
  std::ofstream(exported) << "libold.so 1.0 2020-01-01\n";
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  void (*oldSignal)(int) = signal(SIGXFSZ, SIG_IGN);
  rlimit small = before;
  small.rlim_cur = 8;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const BOOL written = dlg.ExportTo(exported.c_str());
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, oldSignal);
  EXPECT_FALSE(written);
  EXPECT_EQ(ReadText(exported), "libold.so 1.0 2020-01-01\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  dlg.DestroyWindow();
}

TEST_F(VersionDlgTest, LanguageChoiceIsWrittenForTheNextStart) {
  std::vector<TranslationFileInfo> installed(2);
  installed[0].fileName = "de.tra", installed[0].text1 = "Deutsch", installed[0].text2 = "German";
  installed[1].fileName = "fr.tra", installed[1].text1 = "Francais", installed[1].text2 = "French";
  struct Case {
    const char* current;     // TRA_NAME before; null: none
    const char* choose;      // entry text to pick; null: cancel
    std::vector<std::string> entries;
    const char* written;     // TRA_NAME after; null: none
    bool warned;
  } cases[] = {
      {nullptr, "Francais (French)", {"Deutsch (German)", "Francais (French)"}, "fr.tra", true},
      {"fr.tra", "", {"", "Deutsch (German)"}, nullptr, true},  // "" stands for the default entry
      {"fr.tra", nullptr, {"", "Deutsch (German)"}, "fr.tra", false},
  };
  for (const Case& c : cases) {
    app->WriteProfileString("Options", "TRA_NAME", c.current);
    CString defaultName = CLangChangeDlg::GetLanguageName("");
    int boxes = 0;
    NyxTest_SetMessageBoxResponder([&](HWND, const char* text, const char*, UINT) {
      EXPECT_EQ(CString(text), CTranslationUtils::sTranslate("LANG_CHANGE_WARNING"));
      ++boxes;
      return IDOK;
    });
    AfxSetModalResponder([&](CWnd* dlg) -> INT_PTR {
      CString current;
      dlg->GetDlgItemText(IDC_LANGUAGE_CURRENT, current);
      EXPECT_EQ(current, CLangChangeDlg::GetLanguageName(c.current ? "fr" : ""));
      auto* list = static_cast<CComboBox*>(dlg->GetDlgItem(IDC_LANGUAGE_LIST));
      std::vector<std::string> entries;
      for (int i = 0; i < list->GetCount(); ++i) {
        CString t;
        list->GetLBText(i, t);
        entries.push_back(t == defaultName ? "" : std::string(t));
      }
      std::sort(entries.begin(), entries.end());
      EXPECT_EQ(entries, c.entries) << (c.current ? c.current : "default");
      if (!c.choose) {
        dlg->SendMessage(WM_COMMAND, IDCANCEL);
        return IDCANCEL;
      }
      list->SetCurSel(list->FindStringExact(-1, *c.choose ? c.choose : LPCSTR(defaultName)));
      dlg->SendMessage(WM_COMMAND, IDOK);
      return IDOK;
    });
    CLangChangeDlg dlg(Frame(), &installed);
    dlg.DoModal();
    AfxSetModalResponder({});
    NyxTest_SetMessageBoxResponder({});
    CString after = app->GetProfileString("Options", "TRA_NAME", "<none>");
    EXPECT_EQ(after, CString(c.written ? c.written : "<none>")) << (c.current ? c.current : "default");
    EXPECT_EQ(boxes, c.warned ? 1 : 0);
  }
}

}  // namespace
}  // namespace nyxtest
