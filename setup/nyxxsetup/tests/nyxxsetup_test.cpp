// Control setup over a scratch registry: pair lists, associating and taking
// back document types, and the two commands of the main dialog.
#include <gtest/gtest.h>

#include <afxresponder.h>
#include <win32/systest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>

#include "nyxxsetup.h"

namespace fs = std::filesystem;
using namespace nyxxsetup;

namespace {

const std::string kControlKey = std::string("CLSID\\") + "{6A1E0D54-3B7C-4D8E-9F21-5C0B7A4E3D10}";

// A value of a key below HKEY_CLASSES_ROOT, "(none)" when it cannot be read;
// `size` receives the stored byte count.
std::string Value(const std::string& key, const char* name, DWORD* size = nullptr) {
  HKEY k = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return "(none)";
  char buffer[1024] = {};
  DWORD cb = sizeof buffer - 1, type = 0;
  const LONG st = RegQueryValueExA(k, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &cb);
  RegCloseKey(k);
  if (size) *size = cb;
  return st == ERROR_SUCCESS ? buffer : "(none)";
}

bool KeyExists(const std::string& key) {
  HKEY k = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  RegCloseKey(k);
  return true;
}

void Set(const std::string& key, const char* name, const std::string& text) {
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, key.c_str(), &k), ERROR_SUCCESS);
  RegSetValueExA(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), (DWORD)text.size() + 1);
  RegCloseKey(k);
}

class ControlSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterResources();
    // A registry of its own per test.
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    root = fs::absolute("nyxxsetup_" + name);
    fs::remove_all(root);
    fs::create_directories(root / "controls");
    setenv("NYX_CONFIG_DIR", (root / "config").c_str(), 1);
    NyxTest_SetMessageBoxResponder([this](HWND, const char* text, const char*, UINT style) {
      messages.push_back(text);
      return (style & 0xF) == MB_YESNO ? IDYES : IDOK;
    });
  }
  void TearDown() override {
    AfxSetModalResponder(nullptr);
    NyxTest_SetMessageBoxResponder(nullptr);
  }
  void PlaceControl(const char* name) { fs::copy_file(NYXXSETUP_TEST_CONTROL, root / "controls" / name); }
  std::string Folder() const { return (root / "controls").string() + "/"; }

  CWinApp app{"NyxXSetupTest"};
  fs::path root;
  std::vector<std::string> messages;
};

}  // namespace

TEST(PairList, WalksBothListsInStepUntilTheShorterEnds) {
  using P = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(Pairs("a/x|b/y|c/z|", "x|y|"), (P{{"a/x", "x"}, {"b/y", "y"}}));
  EXPECT_EQ(Pairs("a/x|tail", "x|more"), (P{{"a/x", "x"}}));
  EXPECT_EQ(Pairs("", "x|"), P{});
  EXPECT_EQ(Pairs("|", "|"), (P{{"", ""}}));
}

TEST_F(ControlSetup, AssociatingWritesThreeKeysPerPairAndDissociatingTakesOnlyOurs) {
  ASSERT_NO_FATAL_FAILURE(Set(kControlKey, "", "Viewer control"));
  ASSERT_TRUE(Associate("image/vnd.dwg|image/vnd.dxf|", "dwg|dxf|"));
  for (auto [mime, ext] : {std::pair{"image/vnd.dwg", "dwg"}, std::pair{"image/vnd.dxf", "dxf"}}) {
    SCOPED_TRACE(ext);
    DWORD size = 0;
    EXPECT_EQ(Value(std::string(".") + ext, "Content Type", &size), mime);
    EXPECT_EQ(size, std::strlen(mime) + 1);  // stored with its terminator
    const std::string mimeKey = std::string("MIME\\DataBase\\Content Type\\") + mime;
    EXPECT_EQ(Value(mimeKey, "Extension"), std::string(".") + ext);
    EXPECT_EQ(Value(mimeKey, "CLSID", &size), kViewerClassId);
    EXPECT_EQ(size, std::strlen(kViewerClassId) + 1);
    EXPECT_TRUE(KeyExists(kControlKey + "\\EnableFullPage\\." + ext));
  }
  // Another program takes .dxf over; .dwg gains a default value of its own.
  Set("MIME\\DataBase\\Content Type\\image/vnd.dxf", "CLSID", "{OTHER}");
  Set(".dwg", "", "Sorvano.Document");
  Dissociate("image/vnd.dwg|image/vnd.dxf|", "dwg|dxf|");
  EXPECT_FALSE(KeyExists("MIME\\DataBase\\Content Type\\image/vnd.dwg"));
  EXPECT_TRUE(KeyExists(".dwg"));
  EXPECT_EQ(Value(".dwg", "Content Type"), "(none)");
  EXPECT_EQ(Value(".dwg", ""), "Sorvano.Document");
  EXPECT_EQ(Value(".dxf", "Content Type"), "image/vnd.dxf");
  EXPECT_EQ(Value("MIME\\DataBase\\Content Type\\image/vnd.dxf", "CLSID"), "{OTHER}");
  EXPECT_TRUE(KeyExists(kControlKey + "\\EnableFullPage\\.dwg"));  // the full-page keys stay
  // Without the control's class key the list ends at its first pair.
  ASSERT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, (kControlKey + "\\EnableFullPage\\.dwg").c_str()), ERROR_SUCCESS);
  RegDeleteKeyA(HKEY_CLASSES_ROOT, (kControlKey + "\\EnableFullPage\\.dxf").c_str());
  RegDeleteKeyA(HKEY_CLASSES_ROOT, (kControlKey + "\\EnableFullPage").c_str());
  ASSERT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, kControlKey.c_str()), ERROR_SUCCESS);
  EXPECT_FALSE(Associate("application/pdf|text/plain|", "pdf|txt|"));
  EXPECT_EQ(Value(".pdf", "Content Type"), "application/pdf");
  EXPECT_EQ(Value(".txt", "Content Type"), "(none)");
}

TEST_F(ControlSetup, AddRemoveRegistersTheControlsAndWritesTheTickedCategories) {
  PlaceControl("SorvanoX.ocx");
  PlaceControl("NyxPrintX.ocx");  // the markup control is missing: the user goes on
  int selections = 0;
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    auto* select = dynamic_cast<CSelectDlg*>(w);
    if (!select) return IDCANCEL;
    ++selections;
    EXPECT_FALSE(select->IsDlgButtonChecked(1002));
    select->CheckDlgButton(1002, BST_CHECKED);  // CAD
    select->UpdateData(TRUE);
    select->m_mimes = "application/x-nyx|";
    select->m_exts = "nyx|";
    return IDOK;
  });
  CNyxXSetupDlg dlg;
  dlg.m_folder = Folder();
  ASSERT_TRUE(dlg.Create(kMainTemplate));
  ASSERT_TRUE(dlg.AddRemove());
  EXPECT_EQ(selections, 1);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[0].find("NyxMrkpX.ocx"), std::string::npos);
  EXPECT_EQ(messages[1], "The viewer controls are registered.");
  EXPECT_TRUE(KeyExists(kControlKey + "\\InprocServer32"));
  for (auto [mime, ext] : {std::pair{"image/vnd.dwg", "dwg"}, std::pair{"image/vnd.dxf", "dxf"},
                           std::pair{"image/vnd.dgn", "dgn"}, std::pair{"application/x-nyx", "nyx"}}) {
    SCOPED_TRACE(ext);
    EXPECT_EQ(Value(std::string(".") + ext, "Content Type"), mime);
    EXPECT_EQ(Value(std::string("MIME\\DataBase\\Content Type\\") + mime, "CLSID"), kViewerClassId);
    EXPECT_TRUE(KeyExists(kControlKey + "\\EnableFullPage\\." + ext));
  }
  EXPECT_EQ(Value(".pdf", "Content Type"), "(none)");
  EXPECT_EQ(Value(kControlKey + "\\CustomMimeTypes", "MimeTypes"), "application/x-nyx|");
  EXPECT_EQ(Value(kControlKey + "\\CustomMimeTypes", "Extensions"), "nyx|");
  EXPECT_TRUE(IsCategoryAssociated(0));
  EXPECT_FALSE(IsCategoryAssociated(4));
  dlg.DestroyWindow();

  // Remove all takes the types back but keeps the custom lists, which the
  // next Add/Remove offers again.
  CNyxXSetupDlg again;
  again.m_folder = Folder();
  ASSERT_TRUE(again.Create(kMainTemplate));
  again.RemoveAll();
  again.DestroyWindow();
  EXPECT_EQ(Value(".dwg", "Content Type"), "(none)");
  EXPECT_EQ(Value(".nyx", "Content Type"), "(none)");
  EXPECT_FALSE(IsCategoryAssociated(0));
  EXPECT_FALSE(KeyExists(kControlKey + "\\InprocServer32"));
  EXPECT_EQ(Value(kControlKey + "\\CustomMimeTypes", "MimeTypes"), "application/x-nyx|");
  std::string mimes, exts;
  EXPECT_TRUE(ReadCustomLists(mimes, exts));
  EXPECT_EQ(exts, "nyx|");
}

TEST_F(ControlSetup, AMissingViewerControlStopsBeforeTheSelection) {
  bool asked = false;
  AfxSetModalResponder([&](CWnd*) -> INT_PTR {
    asked = true;
    return IDOK;
  });
  CNyxXSetupDlg dlg;
  dlg.m_folder = Folder();
  ASSERT_TRUE(dlg.Create(kMainTemplate));
  EXPECT_FALSE(dlg.AddRemove());
  dlg.DestroyWindow();
  EXPECT_FALSE(asked);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "The viewer control " + Folder() + "SorvanoX.ocx could not be found. Setup cannot go on.");
  EXPECT_FALSE(KeyExists(".dwg"));
}

TEST_F(ControlSetup, CustomPairsWithoutTheirSeparatorAreDroppedOnOK) {
  CAdvancedDlg dlg;
  dlg.m_mimes = "a/b|c/d|";
  dlg.m_exts = "ab|cd|";
  AfxSetModalResponder([](CWnd* w) -> INT_PTR {
    auto* advanced = static_cast<CAdvancedDlg*>(w);
    EXPECT_EQ(advanced->m_list.GetCount(), 2);
    EXPECT_EQ(advanced->m_extText, "ab");
    EXPECT_EQ(advanced->m_mimeText, "a/b");
    advanced->m_list.AddString("typed without separator");
    // Remove the first; the item now at its place is shown.
    advanced->m_list.SetCurSel(0);
    advanced->SendMessage(WM_COMMAND, MAKEWPARAM(6179, BN_CLICKED), 0);
    EXPECT_EQ(advanced->m_extText, "cd");
    advanced->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return IDOK;
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_mimes, "c/d|");
  EXPECT_EQ(dlg.m_exts, "cd|");
}

TEST_F(ControlSetup, TheProgramTicksTheCategoriesNamedOnItsCommandLine) {
  for (const char* f : {"SorvanoX.ocx", "NyxMrkpX.ocx", "NyxPrintX.ocx"}) PlaceControl(f);
  const std::string program = NYXXSETUP_PROGRAM;
  ASSERT_EQ(std::system(("'" + program + "' --add pdf,WP --folder '" + Folder() + "' 2>/dev/null").c_str()), 0);
  EXPECT_EQ(Value(".pdf", "Content Type"), "application/pdf");
  EXPECT_EQ(Value(".rtf", "Content Type"), "application/rtf");
  EXPECT_EQ(Value(".dwg", "Content Type"), "(none)");
  ASSERT_EQ(std::system(("'" + program + "' --remove-all --folder '" + Folder() + "' 2>/dev/null").c_str()), 0);
  EXPECT_EQ(Value(".pdf", "Content Type"), "(none)");
}
