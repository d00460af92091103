// Markup mode end to end: a markup view over a live engine control and a
// real markup-control window. Entering, drawing, saving as, the markup
// folder and file, reopening, leaving (the drawing defaults in the profile),
// the save prompt, bad and foreign markup files, and printing to PDF.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <DOLVControl.h>
#include <ctlbase/ctltest.h>
#include <MarkupDMS.h>
#include <MarkupEntityInfo.h>
#include <MarkupFileDlgs.h>
#include <MarkupView.h>
#include "markupviewfixture.h"
#include <MrkUserData.h>
#include <NyxMapi.h>
#include <NyxMarkupControl.h>
#include <UserCoordSys.h>
#include <UserViewMngr.h>
#include <UserDataMngr.h>
#include <LayersetMngr.h>
#include <UserDataSets.h>
#include <baseio.h>
#include <noteconv.h>
#include <treecontainers.h>
#include <txtextract/txtextract.h>
#include <afxcmn.h>
#include <afxdlgs.h>
#include <afxresponder.h>
#include <win32/systest.h>
#include <MarkupLinkDlgs.h>
#include <NyxViewHooks.h>
#include <chrono>
#include <map>
#include <optional>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The fixture's document, counting the markup-file recounts it is asked for.
class CModeDoc : public CFixtureDoc {
 public:
  int recounts = 0;
  void RefreshMarkupFileCount() override { ++recounts; }
};

// The markup view, and what the person at it answers in the markup
// dialogs (the save-as dialog, the save prompt, the markup-files dialog).
class CModeView : public CMarkupView {
 public:
  std::vector<CString> proposed;     // extensions the save-as dialog showed
  std::vector<CString> asked;        // markups the save prompt named
  CString extension = "001";         // typed into the save-as dialog
  CString user;                      // typed as the user's information field
  std::vector<int> answers;          // buttons of the save prompt, in order (IDOK when empty)
  std::vector<CString> offered;      // names the markup-files dialog listed
  int pick = 0;                      // the list row chosen there; -1 cancels
  int newOrOld = IDCANCEL;           // the button of the new-or-existing dialog
  int newOrOldShown = 0;
  CString keepAs;                    // the file chosen for a local copy (empty cancels)
  int fileDialogs = 0;

  INT_PTR Answer(CWnd* w) {
    auto click = [](CWnd* dlg, int id) { dlg->GetDlgItem(id)->SendMessage(BM_CLICK); };
    if (auto* saveAs = dynamic_cast<CMarkupSaveAsDlg*>(w)) {
      CString shown;
      saveAs->GetDlgItem(IDC_MARKUP_EXTENSION)->GetWindowText(shown);
      proposed.push_back(shown);
      saveAs->GetDlgItem(IDC_MARKUP_EXTENSION)->SetWindowText(extension);
      if (!user.IsEmpty()) saveAs->GetDlgItem(IDC_MARKUP_INFO1)->SetWindowText(user);
      click(saveAs, IDOK);
    } else if (auto* prompt = dynamic_cast<CMarkupSaveDlg*>(w)) {
      asked.push_back(prompt->m_strMarkupName);
      int answer = IDOK;
      if (!answers.empty()) {
        answer = answers.front();
        answers.erase(answers.begin());
      }
      click(prompt, answer);
    } else if (auto* choice = dynamic_cast<CRedNewOrOldDlg*>(w)) {
      ++newOrOldShown;
      click(choice, newOrOld);
    } else if (auto* fileDlg = dynamic_cast<CFileDialog*>(w)) {
      ++fileDialogs;
      if (keepAs.IsEmpty()) return IDCANCEL;
      fileDlg->SetResultPath(keepAs);
      return IDOK;
    } else if (auto* files = dynamic_cast<CRedFilesDlg*>(w)) {
      auto* list = static_cast<CListBox*>(files->GetDlgItem(IDC_MARKUP_FILELIST));
      offered.clear();
      for (int i = 0; i < list->GetCount(); ++i) {
        CString name;
        list->GetText(i, name);
        offered.push_back(name);
      }
      if (pick < 0) {
        click(files, IDCANCEL);
      } else {
        list->SetSel(pick);
        files->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MARKUP_FILELIST, LBN_SELCHANGE), (LPARAM)list->GetSafeHwnd());
        click(files, IDOK);
      }
    }
    return IDCANCEL;
  }
};

// The engine control, telling what the PDF viewer's cursor switch was set to.
class CModeControl : public CDOLVControl {
 public:
  std::vector<BOOL> capsHigh;
  // The visible extents the control reports, when a test sets them.
  std::optional<tagPAN_Rect> visible;
  void GetViewExtents(tagPAN_Rect& rect) override {
    if (visible) rect = *visible;
    else CDOLVControl::GetViewExtents(rect);
  }
  void SetCapsHigh(BOOL on) override {
    capsHigh.push_back(on);
    CDOLVControl::SetCapsHigh(on);
  }
};

class MarkupModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::current_path() / ("mode_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir / "docs");
    fs::create_directories(dir / "tmp");
    ::setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    profile = (dir / "mode.ini").string();
    std::ofstream(profile) << "";
    app.m_pszProfileName = strdup(profile.c_str());
    LoadDOLVControls("nyxtest.ini");
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "frame", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr, nullptr));
    ASSERT_TRUE(control.Create(RECT{0, 0, 400, 200}, &parent, 1));
    documentPath = (dir / "docs" / "plan.json").string();
    std::ofstream(documentPath) << R"({"pages": [{"width": 200, "height": 100, "entities": [
        {"type": "line", "color": "#000000", "width": 2, "points": [[0, 90], [200, 90]]}]}]})";
    control.SetFile(documentPath.c_str());
    doc.control = &control;
    doc.path = documentPath.c_str();
    view = new CModeView;
    view->m_pDocument = &doc;
    ASSERT_TRUE(view->Create(nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 200), &parent, 2, nullptr));
    view->RefreshFileInfo();
    NyxTest_ClearMessageBoxLog();
    AfxSetModalResponder([this](CWnd* w) { return view->Answer(w); });
  }
  void TearDown() override {
    AfxSetModalResponder(nullptr);
    NyxTest_SetMessageBoxResponder({});
    if (view && view->GetSafeHwnd()) view->DestroyWindow();  // deletes the view
    control.DestroyWindow();
    parent.DestroyWindow();
    FreeDOLVControls();
    ::unsetenv("TMPDIR");
  }
  CNyxMarkupControl* Markup() const { return view->GetNyxMarkupControl(); }
  int32_t AddLine(tagPAN_Point a, tagPAN_Point b, double width = -4) {
    MRK_CtlEntity e{};
    e.nKind = MRK_KIND_LINE;
    e.crColor = int32_t(RGB(255, 0, 0));
    e.dLineWidth = width;
    e.nPoints = 2;
    e.points[0] = a;
    e.points[1] = b;
    return Markup()->AddEntity(&e);
  }
  int32_t AddNote(int32_t attachTo, const char* rtf) {
    MRK_CtlEntity note{};
    note.nKind = MRK_KIND_NOTE;
    note.nAttachTo = attachTo;
    note.textPos = {50, 50, 0};
    note.note.pszRtf = MrkStrDup(rtf);
    note.note.nRtfLength = int32_t(std::strlen(rtf));
    int32_t id = Markup()->AddEntity(&note);
    MrkFree(note.note.pszRtf);
    return id;
  }
  // The kinds of the active markup's entities and of their members (notes
  // and links are members of the entity they are attached to).
  std::vector<int> Kinds() {
    std::vector<int> kinds;
    int n = Markup()->GetEntityCount(0);
    std::vector<int32_t> ids(size_t(std::max(n, 0)));
    if (n > 0) Markup()->GetEntityIds(0, ids.data(), n);
    for (size_t i = 0, top = ids.size(); i < top; ++i) {
      int members = Markup()->GetMembers(ids[i], nullptr, 0);
      std::vector<int32_t> more(size_t(std::max(members, 0)));
      if (members > 0) Markup()->GetMembers(ids[i], more.data(), members);
      ids.insert(ids.end(), more.begin(), more.end());
    }
    for (int32_t id : ids) {
      MRK_CtlEntity e{};
      e.nId = id;
      if (Markup()->GetEntity(&e)) kinds.push_back(e.nKind);
      Markup()->PutEntity(&e, 0);
    }
    std::sort(kinds.begin(), kinds.end());
    return kinds;
  }
  int Modified(int index) {
    int keep = Markup()->GetActiveMarkupIndex();
    Markup()->SetActiveMarkup(index);
    int32_t value = 0;
    Markup()->SendMsg(MRK_CTLM_GETPROPERTY, MRK_PROP_MODIFIED, reinterpret_cast<LPARAM>(&value));
    Markup()->SetActiveMarkup(keep);
    return value;
  }
  std::string Key(const char* section, const char* key) {
    char buffer[256] = {};
    ::GetPrivateProfileStringA(section, key, "<none>", buffer, sizeof buffer, profile.c_str());
    return buffer;
  }
  std::vector<unsigned char> Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  size_t TemporaryFiles() {
    size_t n = 0;
    for (const auto& entry : fs::directory_iterator(dir / "tmp")) n += entry.is_regular_file();
    return n;
  }

  fs::path dir;
  std::string profile, documentPath;
  CWinApp app{"MarkupModeApp"};
  CWnd parent;
  CModeControl control;
  CModeDoc doc;
  CModeView* view = nullptr;
};

TEST_F(MarkupModeTest, ANewMarkupIsDrawnSavedAsBesideTheDocumentAndReopened) {
  ASSERT_EQ(view->EnterMarkupMode(FALSE), 1);
  ASSERT_NE(Markup(), nullptr);
  EXPECT_EQ(doc.type, 3) << "the document is in 2D markup mode";
  EXPECT_TRUE(::IsWindowVisible(Markup()->GetHwnd()));
  ASSERT_EQ(Markup()->GetMarkupCount(), 1);
  int32_t line = AddLine({20, 20, 0}, {180, 20, 0});
  ASSERT_NE(line, 0);
  ASSERT_NE(AddNote(line, "{\\rtf1 Check this}"), 0);
  EXPECT_EQ(Modified(0), 1);

  ASSERT_EQ(view->SaveMarkupAs(TRUE), 1);
  ASSERT_EQ(view->proposed.size(), 1u);
  EXPECT_EQ(view->proposed[0], "001") << "a markup never saved proposes 001";
  fs::path saved = dir / "docs" / "nyxred" / "plan.001";
  ASSERT_TRUE(fs::exists(saved));
  auto bytes = Bytes(saved);
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 4),
            (std::vector<unsigned char>{0xAD, 0x13, 0x04, 0x94}));
  EXPECT_EQ(Modified(0), 0);
  EXPECT_EQ(Markup()->GetActiveMarkup()->GetFullPath(), CString(saved.c_str()));
  // Saving again proposes the markup's own extension; the file is there, so
  // the user is asked before it is replaced.
  NyxTest_SetMessageBoxResponder([](HWND, const char*, const char*, UINT) { return IDYES; });
  EXPECT_EQ(view->SaveMarkupAs(TRUE), 1);
  EXPECT_EQ(view->proposed.back(), "001");
  ASSERT_EQ(NyxTest_MessageBoxLog().size(), 1u);
  EXPECT_NE(NyxTest_MessageBoxLog()[0].text.find(saved.string()), std::string::npos);
  NyxTest_ClearMessageBoxLog();

  // Saving as another existing file: No shows the dialog again with what was
  // typed; the information field typed goes into the markup and the profile.
  fs::path other = dir / "docs" / "nyxred" / "plan.003";
  std::ofstream(other) << "old";
  int overwrite = 0;
  NyxTest_SetMessageBoxResponder([&](HWND, const char*, const char*, UINT) { return ++overwrite == 1 ? IDNO : IDYES; });
  view->proposed.clear();
  view->extension = "003";
  view->user = "ann";
  ASSERT_EQ(view->SaveMarkupAs(TRUE), 1);
  EXPECT_EQ(view->proposed, (std::vector<CString>{"001", "003"}));
  EXPECT_EQ(Bytes(other)[0], 0xAD);
  char information[1024] = {};
  Markup()->SendMsg(MRK_CTLM_GETPROPERTY, MRK_PROP_INFORMATION, reinterpret_cast<LPARAM>(information));
  EXPECT_EQ(std::string(information), " \n \n \n \n \nann\n \n \n \n");
  EXPECT_EQ(Key("Markup Options", "INFO_USER"), "ann");
  NyxTest_ClearMessageBoxLog();

  // Leaving writes the current drawing attributes as the new defaults.
  Markup()->SendMsg(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_COLOR, RGB(0, 128, 255));
  double width = -3;
  Markup()->SendMsg(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_LINEWIDTH, reinterpret_cast<LPARAM>(&width));
  ASSERT_EQ(view->EndMarkupMode(TRUE), 1);
  EXPECT_TRUE(view->asked.empty()) << "nothing was modified";
  EXPECT_EQ(Markup(), nullptr);
  EXPECT_EQ(doc.type, 1);
  EXPECT_EQ(Key("Markup Options", "DEF_COLOR"), std::to_string(RGB(0, 128, 255)));
  EXPECT_EQ(Key("Markup Options", "DEF_LWIDTH"), "3");
  for (const char* key : {"DEF_FILLCOLOR", "DEF_FILLTYPE", "DEF_LSTYLE", "CLOUDSTYLE_XRADIUS", "CLOUDSTYLE_RATIO",
                          "TRINAGLESTYLE_BOTTOMEDGE", "TRIANGLESTYLE_HEIGHT", "DEF_TEXTBOXVISIBLE", "DEF_LEADERALIGN"})
    EXPECT_NE(Key("Markup Options", key), "<none>") << key;
  EXPECT_EQ(Key("MrkFont", "Face"), "Arial");

  // Reopening through the markup-files dialog shows both entities; a cancel
  // there opens nothing.
  view->pick = -1;
  EXPECT_EQ(view->EnterMarkupMode(TRUE), 0);
  EXPECT_EQ(Markup(), nullptr);
  view->pick = 0;
  ASSERT_EQ(view->EnterMarkupMode(TRUE), 1);
  EXPECT_EQ(view->offered, (std::vector<CString>{"plan.001", "plan.003"}));
  ASSERT_EQ(Markup()->GetMarkupCount(), 1);
  EXPECT_EQ(Markup()->GetActiveMarkup()->GetFullPath(), CString(saved.c_str()));
  EXPECT_EQ(Kinds(), (std::vector<int>{MRK_KIND_LINE, MRK_KIND_NOTE}));
  EXPECT_EQ(Modified(0), 0);
  EXPECT_TRUE(NyxTest_MessageBoxLog().empty());
}

// A main window that answers the user's names asked with message 1807.
class CUserFrame : public CWnd {
 public:
  std::string userName, osName;
  int asked = 0;
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override {
    if (message != 1807) return CWnd::WindowProc(message, w, l);
    ++asked;
    char* buffer = reinterpret_cast<char*>(l);
    const std::string& value = std::strcmp(buffer, "UserName") == 0 ? userName : osName;
    if (!value.empty() && value.size() < w) std::strcpy(buffer, value.c_str());
    return 1;
  }
};

TEST_F(MarkupModeTest, ClosingTheViewKeepsTheDrawingDefaultsOfTheMarkups) {
  ASSERT_EQ(view->EnterMarkupMode(FALSE), 1);
  Markup()->SendMsg(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_COLOR, (LPARAM)RGB(0, 128, 255));
  Markup()->SendMsg(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_FILLTYPE, 2);
  view->DestroyWindow();  // the view goes with its window
  view = nullptr;
  EXPECT_EQ((COLORREF)app.GetProfileInt("Markup Options", "DEF_COLOR", -1), RGB(0, 128, 255));
  EXPECT_EQ((int)app.GetProfileInt("Markup Options", "DEF_FILLTYPE", -1), 2);
}

TEST_F(MarkupModeTest, TheViewAnswersTheControlsQuestions) {
  ASSERT_EQ(view->EnterMarkupMode(FALSE), 1);
  HWND hwnd = view->GetSafeHwnd();

  // The author of a new entity comes from the main window, through the view.
  CUserFrame frame;
  ASSERT_TRUE(frame.CreateEx(0, AFX_WND_CLASS, "main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  app.m_pMainWnd = &frame;
  frame.userName = "Ann Author";
  auto author = [&](int32_t id) {
    MRK_CtlEntity e{};
    e.nId = id;
    Markup()->GetEntity(&e);
    Markup()->PutEntity(&e, 0);
    return std::string(e.szAuthor);
  };
  EXPECT_EQ(author(AddLine({10, 10, 0}, {50, 10, 0})), "Ann Author");
  EXPECT_EQ(frame.asked, 1);
  frame.userName.clear();
  frame.osName = "ann";
  EXPECT_EQ(author(AddLine({10, 20, 0}, {50, 20, 0})), "ann") << "the system name when the user name is unknown";
  app.m_pMainWnd = nullptr;
  EXPECT_EQ(author(AddLine({10, 30, 0}, {50, 30, 0})), "") << "no main window: no author";
  frame.DestroyWindow();

  // A client point becomes the engine's world point; z is 0.5 when w is 1.
  for (WPARAM w : {0, 1}) {
    tagPAN_Point asked{120, 40, 7};
    tagPAN_Point expected = asked;
    control.ClientToWorld(expected);
    EXPECT_EQ(::SendMessageA(hwnd, MRK_CTLN_CONVERT, w, reinterpret_cast<LPARAM>(&asked)), 1);
    EXPECT_EQ(asked.x, expected.x);
    EXPECT_EQ(asked.y, expected.y);
    EXPECT_EQ(asked.z, w == 1 ? 0.5 : 7.0);
    EXPECT_NE(asked.x, 120.0) << "converted, not left alone";
  }

  // The markup's file name, with extension and without its folder.
  Markup()->GetActiveMarkup()->SetSavedPath((dir / "docs" / "nyxred" / "plan.007").c_str());
  CString name = "stale";
  EXPECT_EQ(::SendMessageA(hwnd, MRK_CTLN_GETMARKUPNAME, 0, reinterpret_cast<LPARAM>(&name)), 0);
  EXPECT_EQ(name, "plan.007");
  name = "stale";
  ::SendMessageA(hwnd, MRK_CTLN_GETMARKUPNAME, 5, reinterpret_cast<LPARAM>(&name));
  EXPECT_EQ(name, "") << "no markup of that index";

  // Notifications the view does not handle yet answer 0 and change nothing.
  double xyz[3] = {1, 2, 3};
  EXPECT_EQ(::SendMessageA(hwnd, MRK_CTLN_SNAP3D, 0x2, reinterpret_cast<LPARAM>(xyz)), 0);
  EXPECT_EQ(xyz[2], 3.0);
  EXPECT_EQ(::SendMessageA(hwnd, MRK_CTLN_ATTACHMENT, 1, 5), 0);
  EXPECT_EQ(::SendMessageA(hwnd, MRK_CTLN_ATTACHTOMASK, 0x3E, 0), 0);

  // Without an engine control nothing is converted.
  doc.control = nullptr;
  tagPAN_Point left{3, 4, 5};
  EXPECT_EQ(::SendMessageA(hwnd, MRK_CTLN_CONVERT, 1, reinterpret_cast<LPARAM>(&left)), 0);
  EXPECT_EQ(left.x, 3.0);
  EXPECT_EQ(left.z, 5.0);
  doc.control = &control;
}

// A document-management library as markup mode sees it: what it answers,
// and what it was asked.
class CFakeDMS : public IMarkupDMS {
 public:
  BOOL plain = FALSE;
  CString enterAnswer;                 // item 11 "ENTER_MARKUP"
  CString signOffAnswer;               // item 27 of a markup
  std::vector<std::string> refused;    // actions answered "not allowed"
  std::vector<std::string> selection;  // paths the library chooses; empty: the program's own dialog
  int checkInResult = 0;
  // What it was asked.
  std::vector<std::string> actions;
  std::vector<std::vector<unsigned char>> checkedIn;  // the file's bytes at each check-in
  std::vector<int> checkInKinds;
  std::vector<std::string> opened, closed;

  BOOL IsPlainDocument(const CObject*) override { return plain; }
  CString GetLibraryName(const CObject*) override { return "vault.dll"; }
  int GetDocInfoString(const CObject*, int item, CString& text) override {
    if (item == 11) text = enterAnswer;
    return 1;
  }
  int GetMarkupInfoString(const CNyxMarkupFile&, int item, CString& text) override {
    if (item == 27) text = signOffAnswer;
    return 1;
  }
  int SelectMarkupFiles(const CObject* doc, std::vector<CNyxMarkupFile*>& files) override {
    if (selection.empty()) return 2;
    for (const auto& path : selection) {
      auto* file = new CNyxMarkupFile;
      file->m_strPath = path.c_str();
      file->m_nPlainFile = 0;
      file->m_pDocFile = doc;
      files.push_back(file);
    }
    return 0;
  }
  int OpenMarkupFile(CNyxMarkupFile& file) override {
    opened.push_back((LPCSTR)file.m_strPath);
    return 0;
  }
  void CloseMarkupFile(const CNyxMarkupFile& file) override { closed.push_back((LPCSTR)file.GetFullPath()); }
  BOOL IsActionAllowed(const CObject*, const CNyxMarkupFile&, LPCSTR action) override {
    actions.push_back(action);
    return std::find(refused.begin(), refused.end(), action) == refused.end();
  }
  int CheckInMarkupFile(CNyxMarkupFile& file) override {
    std::ifstream in((LPCSTR)file.GetFullPath(), std::ios::binary);
    checkedIn.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    checkInKinds.push_back(file.m_nKind);
    return checkInResult;
  }
  int BrowseLinkFile(const CObject*, CNyxMarkupFile&) override { return 2; }
  CString GetFileTitle(const CNyxMarkupFile&) override { return CString(); }
  std::map<std::string, std::string> shownPaths;  // the path the library shows for a file
  CString GetFilePath(const CNyxMarkupFile& file) override {
    auto it = shownPaths.find((LPCSTR)file.m_strPath);
    return it == shownPaths.end() ? CString() : CString(it->second.c_str());
  }
};

// Installs a library for one test.
struct DMSScope {
  explicit DMSScope(IMarkupDMS* dms) { MarkupSetDMS(dms); }
  ~DMSScope() { MarkupSetDMS(nullptr); }
};

// The program with the mail library; the site may lock mail off.
class CMailApp : public CMarkupTestApp {
 public:
  BOOL mailLocked = FALSE;
  CNYXMapi mapi{"MAPI32.DLL"};
  CNYXMapi* GetMailer() override { return &mapi; }
  int IsFeatureDisabled(LPCSTR name) override { return mailLocked && CString(name) == "Mail"; }
};

// Notify in the save dialogs mails the active markup: no subject, the
// document's path as the text and the saved markup file attached. It is
// offered only while the site lets mail go.
TEST_F(MarkupModeTest, TheSaveDialogsMailTheActiveMarkup) {
  CMailApp mail;
  fs::path outbox = dir / "outbox";
  ::WriteProfileStringA("Mail", "Outbox", outbox.c_str());
  ASSERT_EQ(view->EnterMarkupMode(FALSE), 1);
  ASSERT_NE(AddLine({20, 20, 0}, {180, 20, 0}), 0);
  ASSERT_EQ(view->SaveMarkupAs(TRUE), 1);
  fs::path saved = dir / "docs" / "nyxred" / "plan.001";
  ASSERT_TRUE(fs::exists(saved));
  NyxTest_ClearMessageBoxLog();

  auto notify = [&](CDialog& dlg) {
    bool enabled = false;
    AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
      CWnd* button = w->GetDlgItem(IDC_MARKUP_NOTIFY);
      enabled = button->IsWindowEnabled();
      if (enabled) button->SendMessage(BM_CLICK);
      return IDCANCEL;
    });
    dlg.DoModal();
    return enabled;
  };
  size_t sent = 0;
  for (BOOL locked : {FALSE, TRUE}) {
    mail.mailLocked = locked;
    CMarkupSaveAsDlg saveAs(view);
    CMarkupSaveDlg prompt(view, FALSE, "plan.001");
    for (CDialog* dlg : {static_cast<CDialog*>(&saveAs), static_cast<CDialog*>(&prompt)}) {
      EXPECT_EQ(notify(*dlg), !locked) << "locked " << locked;
      if (!locked) ++sent;
      size_t count = 0;
      if (fs::exists(outbox))
        for (auto it = fs::directory_iterator(outbox); it != fs::directory_iterator(); ++it) ++count;
      EXPECT_EQ(count, sent) << "locked " << locked;
    }
  }
  auto log = NyxTest_MessageBoxLog();
  ASSERT_EQ(log.size(), 2u) << "the mail window came up for each mail";
  for (const auto& shown : log) {
    EXPECT_NE(shown.text.find("Attachment: plan.001"), std::string::npos) << shown.text;
    EXPECT_NE(shown.text.find("Subject: \n"), std::string::npos) << shown.text;
    EXPECT_NE(shown.text.find(documentPath), std::string::npos) << shown.text;
  }
  ::WriteProfileStringA("Mail", "Outbox", nullptr);
}

struct PdfShownHooks : INyxViewHooks {
  BOOL IsPdfViewerMode(CNyxView*) override { return TRUE; }
};

// The rectangles the markup window was last given.
tagPAN_Rect g_sentExtents{}, g_sentViewRect{};
WNDPROC g_markupProc = nullptr;
LRESULT CALLBACK RecordRects(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg == MRK_CTLM_SETEXTENTS && l) g_sentExtents = *reinterpret_cast<const tagPAN_Rect*>(l);
  if (msg == MRK_CTLM_SETVIEWRECT && l) g_sentViewRect = *reinterpret_cast<const tagPAN_Rect*>(l);
  return ::CallWindowProcA(g_markupProc, hwnd, msg, w, l);
}

// A page shown through the PDF viewer's window has markup coordinates of its
// own: the extents and the visible rectangle go to the markup window
// converted, the markups' extents come back converted, and the markup window
// covers only the visible part of the page.
TEST_F(MarkupModeTest, APdfViewersPageExchangesConvertedCoordinatesWithTheMarkups) {
  ASSERT_EQ(view->EnterMarkupMode(FALSE), 1);
  ASSERT_NE(AddLine({20, 20, 0}, {180, 60, 0}), 0);
  HWND window = Markup()->GetHwnd();
  g_markupProc = reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(window, GWLP_WNDPROC, (LONG_PTR)RecordRects));
  auto convert = [](tagPAN_Point p) { return tagPAN_Point{(p.x - 0.03) * 5.025, (p.y - 0.5) * 5.003, p.z}; };
  view->SyncMarkupExtents();
  view->SyncMarkupViewRect();
  tagPAN_Rect plainExtents = g_sentExtents, plainView = g_sentViewRect;
  tagPAN_Rect plainMarkups{};
  ASSERT_TRUE(view->GetMarkupExtents(plainMarkups));

  Markup()->SetConversion(1);
  view->SyncMarkupExtents();
  view->SyncMarkupViewRect();
  for (auto [sent, plain] : {std::pair{g_sentExtents, plainExtents}, std::pair{g_sentViewRect, plainView}}) {
    tagPAN_Point low = convert(plain.min), high = convert(plain.max);
    EXPECT_DOUBLE_EQ(sent.min.x, low.x);
    EXPECT_DOUBLE_EQ(sent.min.y, low.y);
    EXPECT_DOUBLE_EQ(sent.max.x, high.x);
    EXPECT_DOUBLE_EQ(sent.max.y, high.y);
  }
  tagPAN_Rect markups{};
  ASSERT_TRUE(view->GetMarkupExtents(markups));
  EXPECT_NEAR(markups.min.x, plainMarkups.min.x / 5.025 + 0.03, 1e-9);
  EXPECT_NEAR(markups.max.y, plainMarkups.max.y / 5.003 + 0.5, 1e-9);

  // The page fills only part of the window: the markup window takes that part.
  tagPAN_Rect part{{0, 0, 0}, {0, 0, 0}};
  tagPAN_Point corner1{50, 20, 0}, corner2{150, 80, 0};
  control.ClientToWorld(corner1);
  control.ClientToWorld(corner2);
  part.min = corner1;
  part.max = corner2;
  control.visible = part;
  view->PositionMarkupWindow();
  RECT placed{};
  ::GetWindowRect(window, &placed);
  ::MapWindowPoints(nullptr, ::GetParent(window), reinterpret_cast<POINT*>(&placed), 2);
  EXPECT_NEAR(placed.left, 50, 1);
  EXPECT_NEAR(placed.top, 20, 1);
  EXPECT_NEAR(placed.right, 150, 1);
  EXPECT_NEAR(placed.bottom, 80, 1);
  control.visible.reset();
  Markup()->SetConversion(0);
  ::SetWindowLongPtrA(window, GWLP_WNDPROC, (LONG_PTR)g_markupProc);
}

// Mouse moves the engine window was told of, and the cursor it sets.
std::vector<POINT> g_engineMoves;
WNDPROC g_engineProc = nullptr;
LRESULT CALLBACK EngineSetsCursor(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_MOUSEMOVE) {
    g_engineMoves.push_back(POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)});
    ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
    return 0;
  }
  return ::CallWindowProcA(g_engineProc, hwnd, msg, w, l);
}

// Over no markup, the PDF viewer's window chooses the cursor: it is told of
// the mouse at the cursor (in its client coordinates) with its cursor
// handling on for that moment only.
TEST_F(MarkupModeTest, OverNoMarkupThePdfViewersWindowChoosesTheCursor) {
  PdfShownHooks hooks;
  NyxSetViewHooks(&hooks);
  ASSERT_EQ(view->EnterMarkupMode(FALSE), 1);
  control.capsHigh.clear();
  HWND engine = control.GetSafeHwnd();
  g_engineProc = reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(engine, GWLP_WNDPROC, (LONG_PTR)EngineSetsCursor));
  g_engineMoves.clear();
  POINT at{30, 40};
  ::ClientToScreen(engine, &at);
  ::SetCursorPos(at.x, at.y);
  HCURSOR cursor = (HCURSOR)::SendMessageA(view->GetSafeHwnd(), MRK_CTLN_ATTACHMENT, 0, 0);
  ::SetWindowLongPtrA(engine, GWLP_WNDPROC, (LONG_PTR)g_engineProc);
  EXPECT_EQ(cursor, ::LoadCursorA(nullptr, IDC_WAIT));
  ASSERT_EQ(g_engineMoves.size(), 1u);
  EXPECT_EQ(g_engineMoves[0].x, 30);
  EXPECT_EQ(g_engineMoves[0].y, 40);
  EXPECT_EQ(control.capsHigh, (std::vector<BOOL>{TRUE, FALSE}));
  ASSERT_EQ(view->EndMarkupMode(FALSE), 1);
  NyxSetViewHooks(nullptr);
}

// While markup mode runs over a page of the PDF viewer, its window leaves the
// cursor to the markup window; leaving markup mode gives it back. Other
// documents leave the switch alone.
TEST_F(MarkupModeTest, ThePdfViewerLeavesTheCursorToTheMarkupsWhileMarkupModeRuns) {
  PdfShownHooks hooks;
  NyxSetViewHooks(&hooks);
  ASSERT_EQ(view->EnterMarkupMode(FALSE), 1);
  EXPECT_EQ(control.capsHigh, std::vector<BOOL>{FALSE});
  ASSERT_EQ(view->EndMarkupMode(FALSE), 1);
  EXPECT_EQ(control.capsHigh, (std::vector<BOOL>{FALSE, TRUE}));
  NyxSetViewHooks(nullptr);
  control.capsHigh.clear();
  ASSERT_EQ(view->EnterMarkupMode(FALSE), 1);
  ASSERT_EQ(view->EndMarkupMode(FALSE), 1);
  EXPECT_TRUE(control.capsHigh.empty());
}

// The set-active list names a library's markup by the path the library
// shows for it, and any other markup by its title.
TEST_F(MarkupModeTest, TheSetActiveListNamesALibrarysMarkupAsTheLibraryShowsIt) {
  CFakeDMS dms;
  DMSScope scope(&dms);
  ASSERT_EQ(view->EnterMarkupMode(FALSE), 1);
  Markup()->SendMsg(MRK_CTLM_NEWMARKUP, 0, 0);
  auto* second = new CNyxMarkupFile;
  second->m_strPath = (dir / "docs" / "nyxred" / "plan.002").c_str();
  Markup()->AddMarkupFile(second);
  CNyxMarkupFile* managed = Markup()->GetMarkupAt(0);
  ASSERT_NE(managed, nullptr);
  managed->ClearUntitled();
  managed->m_strPath = "vault://plans/17";
  managed->m_strLocalPath = (dir / "tmp" / "copy17.001").c_str();
  managed->m_nPlainFile = 0;
  dms.shownPaths["vault://plans/17"] = "Plans/plan.001";
  std::vector<CString> entries;
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    auto* combo = static_cast<CComboBox*>(w->GetDlgItem(IDC_MARKUP_SETACTIVE_COMBO));
    for (int i = 0; i < combo->GetCount(); ++i) {
      CString text;
      combo->GetLBText(i, text);
      entries.push_back(text);
    }
    return IDCANCEL;
  });
  CMarkupSetActive dlg(view);
  dlg.DoModal();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0], "Plans/plan.001");
  EXPECT_EQ(entries[1], second->GetTitle());
}

TEST_F(MarkupModeTest, SavingAChangedMarkupFollowsTheLibrarysAnswers) {
  const struct {
    const char* name;
    BOOL plain;
    const char* refuse;
    int checkIn;
    bool keepCopy;
    bool prompted, checkedIn;
    int modifiedAfter;
  } cases[] = {
      {"plain document: the library is never asked", TRUE, "MP_ACTION_SAVENEWMARKUP", 0, false, true, false, 0},
      {"checked in", FALSE, "", 0, false, true, true, 0},
      {"saving a new markup refused", FALSE, "MP_ACTION_SAVENEWMARKUP", 0, false, false, false, 1},
      {"saving existing ones refused only", FALSE, "MP_ACTION_SAVEEXISTINGMARKUP", 0, false, true, true, 0},
      {"check-in asks for a local copy", FALSE, "", 2, true, true, true, 0},
      {"check-in failed", FALSE, "", 5, false, true, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CFakeDMS dms;
    dms.plain = c.plain;
    if (*c.refuse) dms.refused.push_back(c.refuse);
    dms.checkInResult = c.checkIn;
    DMSScope scope(&dms);
    fs::path copy = dir / ("copy_" + std::to_string(&c - cases) + ".mrk");
    view->keepAs = c.keepCopy ? CString(copy.c_str()) : CString();
    view->asked.clear();
    view->fileDialogs = 0;

    ASSERT_EQ(view->EnterMarkupMode(FALSE), 1);
    ASSERT_NE(AddLine({20, 20, 0}, {180, 20, 0}), 0);
    ASSERT_EQ(view->SaveModifiedMarkups(TRUE), 1);
    EXPECT_EQ(view->asked.size(), c.prompted ? 1u : 0u);
    EXPECT_EQ(dms.checkedIn.size(), c.checkedIn ? 1u : 0u);
    if (c.plain) EXPECT_TRUE(dms.actions.empty());
    else EXPECT_EQ(dms.actions, std::vector<std::string>{"MP_ACTION_SAVENEWMARKUP"});
    if (c.checkedIn) {
      // What went in is the markup file, written to a local file first.
      ASSERT_GE(dms.checkedIn[0].size(), 4u);
      EXPECT_EQ(dms.checkedIn[0][0], 0xAD);
      CNyxMarkupFile* file = Markup()->GetActiveMarkup();
      EXPECT_FALSE(file->IsUntitled());
      EXPECT_EQ(file->m_nPlainFile, 0);
      EXPECT_EQ(file->m_strDMSLibrary, "vault.dll");
      EXPECT_FALSE(fs::exists(dir / "docs" / "nyxred")) << "nothing is written beside the document";
    }
    EXPECT_EQ(view->fileDialogs, c.keepCopy ? 1 : 0);
    if (c.keepCopy) {
      ASSERT_TRUE(fs::exists(copy));
      EXPECT_EQ(Bytes(copy), dms.checkedIn[0]) << "the local copy holds the markup";
    }
    EXPECT_EQ(Modified(0), c.modifiedAfter);
    ASSERT_EQ(view->EndMarkupMode(FALSE), 1);
    fs::remove_all(dir / "docs" / "nyxred");
  }
}

TEST_F(MarkupModeTest, EnteringMarkupModeAsksTheLibrary) {
  // Two markup files the library manages.
  ASSERT_EQ(view->EnterMarkupMode(FALSE), 1);
  ASSERT_NE(AddLine({20, 20, 0}, {180, 20, 0}), 0);
  view->extension = "001";
  ASSERT_EQ(view->SaveMarkupAs(TRUE), 1);
  ASSERT_EQ(view->EndMarkupMode(FALSE), 1);
  std::string first = (dir / "docs" / "nyxred" / "plan.001").string();
  std::string second = (dir / "docs" / "nyxred" / "plan.002").string();
  fs::copy_file(first, second);

  CFakeDMS dms;
  DMSScope scope(&dms);
  // "new": a new markup, nothing asked of the user.
  dms.enterAnswer = "new";
  ASSERT_EQ(view->EnterMarkupMode(TRUE), 1);
  EXPECT_EQ(view->newOrOldShown, 0);
  ASSERT_EQ(Markup()->GetMarkupCount(), 1);
  EXPECT_TRUE(Markup()->GetActiveMarkup()->IsUntitled());
  ASSERT_EQ(view->EndMarkupMode(FALSE), 1);

  // Another answer asks the user; Cancel opens nothing.
  dms.enterAnswer = "";
  view->newOrOld = IDCANCEL;
  EXPECT_EQ(view->EnterMarkupMode(TRUE), 0);
  EXPECT_EQ(view->newOrOldShown, 1);
  EXPECT_EQ(Markup(), nullptr);

  // Existing markups: the library's selection, fetched, loaded; editing
  // refused locks the markup, and the save prompt passes it by.
  view->newOrOld = IDC_MARKUP_OLDMARKUP;
  dms.selection = {first, second};
  dms.refused = {"MP_ACTION_EDITMARKUP"};
  dms.closed.clear();
  ASSERT_EQ(view->EnterMarkupMode(TRUE), 1);
  EXPECT_EQ(dms.opened, (std::vector<std::string>{first, second}));
  ASSERT_EQ(Markup()->GetMarkupCount(), 2);
  EXPECT_EQ(Markup()->GetActiveMarkupIndex(), 0);
  EXPECT_EQ(Kinds(), std::vector<int>{MRK_KIND_LINE});
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Markup()->GetMarkupAt(i)->m_bLocked, 1);
    Markup()->SetActiveMarkup(i);
    EXPECT_TRUE(Markup()->IsMarkupLocked()) << i;
    EXPECT_GT(Markup()->GetMarkupAt(i)->GetSignOffTime(), 0) << "the sign-off state is recorded on load";
  }
  Markup()->SendMsg(MRK_CTLM_SETPROPERTY, MRK_PROP_MODIFIED, 1);
  view->asked.clear();
  EXPECT_EQ(view->SaveModifiedMarkups(TRUE), 1);
  EXPECT_TRUE(view->asked.empty());
  // Leaving hands every file back.
  ASSERT_EQ(view->EndMarkupMode(FALSE), 1);
  EXPECT_EQ(dms.closed, (std::vector<std::string>{first, second}));

  // "select" goes to the selection without a question; a library that wants
  // the program's own dialog gets it.
  dms.enterAnswer = "select";
  dms.selection.clear();
  dms.refused.clear();
  view->keepAs = second.c_str();
  view->fileDialogs = 0;
  ASSERT_EQ(view->EnterMarkupMode(TRUE), 1);
  EXPECT_EQ(view->newOrOldShown, 2);
  EXPECT_EQ(view->fileDialogs, 1);
  ASSERT_EQ(Markup()->GetMarkupCount(), 1);
  EXPECT_EQ(Markup()->GetActiveMarkup()->GetFullPath(), CString(second.c_str()));
  EXPECT_EQ(Markup()->GetActiveMarkup()->m_nPlainFile, 0);
  EXPECT_EQ(Markup()->GetActiveMarkup()->m_bLocked, 0);
}

// Markups named by a list (the way back of a link) open as they were saved,
// without the markup-files dialog, and the document is in markup mode;
// a list merely given lets the person choose.
TEST_F(MarkupModeTest, ListedMarkupsOpenWithoutAskingAndMarkupModeFollows) {
  ASSERT_EQ(view->EnterMarkupMode(FALSE), 1);
  AddLine({20, 20, 0}, {180, 20, 0});
  ASSERT_EQ(view->SaveMarkupAs(TRUE), 1);
  fs::path saved = dir / "docs" / "nyxred" / "plan.001";
  ASSERT_TRUE(fs::exists(saved));
  ASSERT_EQ(view->EndMarkupMode(FALSE), 1);
  ASSERT_EQ(doc.type, 1);

  view->offered.clear();
  view->StartMarkup({CString(saved.c_str())}, FALSE, FALSE);
  EXPECT_TRUE(view->offered.empty()) << "no markup-files dialog";
  ASSERT_NE(Markup(), nullptr);
  EXPECT_EQ(doc.type, 3);
  ASSERT_EQ(Markup()->GetMarkupCount(), 1);
  EXPECT_EQ(Kinds(), std::vector<int>{MRK_KIND_LINE});
  ASSERT_EQ(view->EndMarkupMode(FALSE), 1);

  // Given, not listed: the person is asked, and cancels.
  view->pick = -1;
  view->StartMarkup({CString(saved.c_str())}, TRUE, TRUE);
  EXPECT_EQ(view->offered, std::vector<CString>{"plan.001"});
  EXPECT_EQ(Markup(), nullptr);
  EXPECT_EQ(doc.type, 1);

  // A document its library holds has the listed markups fetched first.
  CFakeDMS dms;
  DMSScope scope(&dms);
  view->StartMarkup({CString(saved.c_str())}, FALSE, FALSE);
  EXPECT_EQ(dms.opened, std::vector<std::string>{saved.string()});
  ASSERT_NE(Markup(), nullptr);
  ASSERT_EQ(Markup()->GetMarkupCount(), 1);
  EXPECT_EQ(Markup()->GetActiveMarkup()->m_nPlainFile, 0);
  EXPECT_EQ(doc.type, 3);
  ASSERT_EQ(view->EndMarkupMode(FALSE), 1);
}

TEST_F(MarkupModeTest, ACheckInOfASignedOffMarkupGoesInAsSuch) {
  CFakeDMS dms;
  DMSScope scope(&dms);
  dms.enterAnswer = "new";
  ASSERT_EQ(view->EnterMarkupMode(FALSE), 1);
  ASSERT_NE(AddLine({20, 20, 0}, {180, 20, 0}), 0);
  ASSERT_EQ(view->SaveMarkup(nullptr, FALSE), 1);
  CNyxMarkupFile* file = Markup()->GetActiveMarkup();
  // The markup now has the library's identity; the library asks for the
  // sign-off check.
  file->m_strPath = "vault:plan.001";
  dms.signOffAnswer = "true";
  view->CheckSignOff(file, TRUE);
  // Signed off a little later than the line was drawn.
  file->SetSignOff(file->GetSignOffTime() + 5, file->GetSignOffCount());
  EXPECT_EQ(view->CheckInMarkup(file), 0);
  EXPECT_EQ(dms.checkInKinds.back(), 14) << "the sign-offs hold";
  EXPECT_EQ(file->m_nKind, CNyxMarkupFile::kMarkupKind) << "the kind comes back";
  ASSERT_NE(AddLine({20, 40, 0}, {180, 40, 0}), 0);
  EXPECT_EQ(view->CheckInMarkup(file), 0);
  EXPECT_EQ(dms.checkInKinds.back(), CNyxMarkupFile::kMarkupKind) << "a newer entity breaks the sign-off";
  dms.signOffAnswer = "false";
  EXPECT_EQ(view->CheckInMarkup(file), 0);
  EXPECT_EQ(dms.checkInKinds.back(), CNyxMarkupFile::kMarkupKind);
}

TEST_F(MarkupModeTest, NotesUnderRectanglesAndTheMarkupsForTheHistory) {
  ASSERT_EQ(view->EnterMarkupMode(FALSE), 1);
  EXPECT_FALSE(view->HasNotes());
  int32_t top = AddLine({20, 20, 0}, {180, 20, 0});
  int32_t middle = AddLine({20, 50, 0}, {180, 50, 0});
  int32_t bottom = AddLine({20, 80, 0}, {180, 80, 0});
  int32_t topNote = AddNote(top, "{\\rtf1 top}");
  int32_t bottomNote = AddNote(bottom, "{\\rtf1 bottom}");
  ASSERT_TRUE(topNote && bottomNote && middle);
  // Notes in a markup other than the active one count; the active one stays.
  CNyxMarkupFile second;
  second.MakeUntitled();
  view->LoadMarkups({&second}, FALSE);
  EXPECT_GT(Markup()->GetMarkupAt(1)->GetUntitledNumber(), second.GetUntitledNumber())
      << "a new markup takes the next untitled number";
  Markup()->SetActiveMarkup(1);
  EXPECT_TRUE(view->HasNotes());
  EXPECT_EQ(Markup()->GetActiveMarkupIndex(), 1);
  Markup()->SetActiveMarkup(0);

  // Points on the top line, the middle line (no note), the top line again
  // and the bottom line: the two notes, each once.
  auto at = [](double x, double y) { return tagPAN_Rect{{x, y, 0}, {x, y, 0}}; };
  tagPAN_Rect rects[] = {at(100, 20), at(100, 50), at(60, 20), at(100, 80), at(5, 5)};
  std::vector<CNoteInfo*> notes;
  EXPECT_EQ(view->CollectNotes(notes, 5, rects), 2);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0]->GetEntityId(), topNote);
  EXPECT_EQ(notes[1]->GetEntityId(), bottomNote);
  EXPECT_EQ(notes[0]->m_entity.nKind, MRK_KIND_NOTE);
  EXPECT_EQ(notes[0]->m_entity.note.pszRtf, nullptr) << "the copy keeps no pointer into the control";
  EXPECT_EQ(Markup()->GetSelectedCount(), 0) << "the selection is cleared";
  // Collecting again adds nothing already listed.
  EXPECT_EQ(view->CollectNotes(notes, 1, rects), 0);
  for (CNoteInfo* n : notes) delete n;

  // The markup state for a hyperlink history entry.
  Markup()->GetMarkupAt(0)->SetSavedPath((dir / "docs" / "nyxred" / "plan.004").c_str());
  Markup()->SetActiveMarkup(1);
  int32_t locked = 1;
  Markup()->SendMsg(MRK_CTLM_SETPROPERTY, MRK_PROP_LOCKED, reinterpret_cast<LPARAM>(&locked));
  Markup()->SendMsg(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_LAYER, 0);
  int active = -1, layer = -1;
  CObList files;
  ASSERT_EQ(view->CaptureMarkupState(active, layer, files), 1);
  EXPECT_EQ(active, 1);
  EXPECT_EQ(layer, 0);
  ASSERT_EQ(files.GetCount(), 2);
  auto* first = static_cast<CNyxMarkupFile*>(files.GetHead());
  auto* last = static_cast<CNyxMarkupFile*>(files.GetTail());
  EXPECT_EQ(first->GetFullPath(), CString((dir / "docs" / "nyxred" / "plan.004").c_str()));
  EXPECT_EQ(first->m_bLocked, 0);
  EXPECT_EQ(last->m_bLocked, 1) << "the locked state is the markup's";
  EXPECT_TRUE(last->IsUntitled());
  EXPECT_EQ(Markup()->GetActiveMarkupIndex(), 1) << "the active markup is given back";
  while (!files.IsEmpty()) delete files.RemoveHead();
}

TEST_F(MarkupModeTest, TheMarkupTabComesAndGoesWithTheTreePanel) {
  CFrameWnd& frame = *new CFrameWnd;  // a frame deletes itself with its window
  ASSERT_TRUE(frame.Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300)));
  auto* tree = new CNyxTree(TREEMODE_2D);
  tree->CreateTree(&frame);
  view->SetViewTreePanel(tree);
  ::WritePrivateProfileStringA("Options", "SHOWTREE", "1", profile.c_str());
  ASSERT_EQ(view->EnterMarkupMode(FALSE), 1);
  view->ShowMarkupTab(TRUE);
  EXPECT_TRUE(tree->IsTabAdded(TREE_MARKUPS));
  EXPECT_TRUE(tree->IsDialogBarVisible());
  EXPECT_TRUE(tree->IsTabVisible(TREE_MARKUPS));
  // Hiding removes the tab; a drawing without bookmarks closes the panel.
  view->ShowMarkupTab(FALSE);
  EXPECT_FALSE(tree->IsTabAdded(TREE_MARKUPS));
  EXPECT_FALSE(tree->IsDialogBarVisible());
  // SHOWTREE 0 leaves the panel closed while the tab is there.
  ::WritePrivateProfileStringA("Options", "SHOWTREE", "0", profile.c_str());
  view->ShowMarkupTab(TRUE);
  EXPECT_TRUE(tree->IsTabAdded(TREE_MARKUPS));
  EXPECT_FALSE(tree->IsDialogBarVisible());
  view->SetViewTreePanel(nullptr);
  delete tree;
  frame.DestroyWindow();
}

TEST_F(MarkupModeTest, TheViewsMarkupTabHookReachesTheMarkupTab) {
  CFrameWnd& frame = *new CFrameWnd;  // a frame deletes itself with its window
  ASSERT_TRUE(frame.Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300)));
  auto* tree = new CNyxTree(TREEMODE_2D);
  tree->CreateTree(&frame);
  view->SetViewTreePanel(tree);
  ASSERT_EQ(view->EnterMarkupMode(FALSE), 1);
  static_cast<CNyxView*>(view)->MarkupTabHook(TRUE);
  EXPECT_TRUE(tree->IsTabAdded(TREE_MARKUPS));
  static_cast<CNyxView*>(view)->MarkupTabHook(FALSE);
  EXPECT_FALSE(tree->IsTabAdded(TREE_MARKUPS));
  view->SetViewTreePanel(nullptr);
  delete tree;
  frame.DestroyWindow();
}

// The main frame's menus, rebuilt when the view asks.
class CMenuHooks : public INyxViewHooks {
 public:
  int menus = 0;
  void RefreshMenus(CNyxView*) override { ++menus; }
};

TEST_F(MarkupModeTest, MarkupsOpenedWhileMarkupModeRunsBringTheirTabMenusAndThePagesSavedView) {
  view->CreateUserDataMngr(view->GetViewStateProxy());
  ASSERT_EQ(view->EnterMarkupMode(FALSE), 1);
  AddLine({10, 10, 0}, {30, 30, 0});
  control.SetViewExtents(tagPAN_Rect{{20, 10, 0}, {80, 40, 0}});
  tagPAN_Rect saved{};
  control.GetViewExtents(saved);
  ASSERT_TRUE(view->GetViewStateMngr()->CaptureForKey(1, false)) << "the markup's view of page 1";
  ASSERT_EQ(view->EndMarkupMode(TRUE), 1);
  ASSERT_TRUE(fs::exists(dir / "docs" / "nyxred" / "plan.001"));

  CFrameWnd& frame = *new CFrameWnd;  // a frame deletes itself with its window
  ASSERT_TRUE(frame.Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300)));
  auto* tree = new CNyxTree(TREEMODE_2D);
  tree->CreateTree(&frame);
  view->SetViewTreePanel(tree);
  CMenuHooks hooks;
  NyxSetViewHooks(&hooks);
  ASSERT_EQ(view->EnterMarkupMode(FALSE), 1);
  control.SetViewExtents(tagPAN_Rect{{0, 0, 0}, {200, 100, 0}});
  hooks.menus = 0;

  // The saved markup opened through the markup-files dialog.
  view->pick = 0;
  ASSERT_EQ(view->OnEnterMarkupMode(), 1);
  ASSERT_EQ(view->offered, std::vector<CString>{"plan.001"});
  ASSERT_EQ(Markup()->GetMarkupCount(), 1);
  tagPAN_Rect now{};
  control.GetViewExtents(now);
  EXPECT_NEAR(now.min.x, saved.min.x, 0.01);
  EXPECT_NEAR(now.max.x, saved.max.x, 0.01);
  EXPECT_NEAR(now.max.y, saved.max.y, 0.01);
  EXPECT_TRUE(tree->IsTabAdded(TREE_MARKUPS));
  EXPECT_EQ(tree->GetNumItems(TREE_MARKUPS), 2) << "the markup and its line";
  EXPECT_GT(hooks.menus, 0) << "the menus follow";

  // Nothing opened: nothing refreshed.
  hooks.menus = 0;
  view->pick = -1;
  EXPECT_EQ(view->OnEnterMarkupMode(), 0);
  EXPECT_EQ(hooks.menus, 0);

  NyxSetViewHooks(nullptr);
  ASSERT_EQ(view->EndMarkupMode(FALSE), 1);
  view->SetViewTreePanel(nullptr);
  delete tree;
  frame.DestroyWindow();
}

TEST_F(MarkupModeTest, OnlySavedMarkupsLoseTheirModifiedMark) {
  ASSERT_EQ(view->EnterMarkupMode(FALSE), 1);
  CNyxMarkupFile second, third;
  second.MakeUntitled();
  third.MakeUntitled();
  view->LoadMarkups({&second, &third}, FALSE);
  ASSERT_EQ(Markup()->GetMarkupCount(), 3);
  // Markup 0 has a path that cannot be written: a folder stands there.
  fs::create_directories(dir / "docs" / "nyxred" / "plan.bad");
  Markup()->GetMarkupAt(0)->SetSavedPath((dir / "docs" / "nyxred" / "plan.bad").c_str());
  for (int i = 0; i < 3; ++i) {
    Markup()->SetActiveMarkup(i);
    AddLine({1, 1, 0}, {2, 2, 0});
  }
  // Markup 0: saved, but the save fails and the user goes on; 1: declined;
  // 2: saved as plan.002.
  view->answers = {IDOK, 7, IDOK};
  view->extension = "002";
  NyxTest_SetMessageBoxResponder([](HWND, const char*, const char*, UINT) { return IDYES; });
  EXPECT_EQ(view->SaveModifiedMarkups(TRUE), 1);
  EXPECT_EQ(view->asked.size(), 3u);
  EXPECT_EQ(Modified(0), 1) << "the failed save leaves it modified";
  EXPECT_EQ(Modified(1), 1) << "the declined markup stays modified";
  EXPECT_EQ(Modified(2), 0);
  EXPECT_TRUE(fs::exists(dir / "docs" / "nyxred" / "plan.002"));
  bool askedToGoOn = false;
  for (const auto& box : NyxTest_MessageBoxLog()) askedToGoOn |= (box.type & MB_YESNO) == MB_YESNO;
  EXPECT_TRUE(askedToGoOn);

  // Cancel in the prompt stops at once and keeps the active markup.
  Markup()->SetActiveMarkup(2);
  view->asked.clear();
  view->answers = {IDCANCEL};
  EXPECT_EQ(view->SaveModifiedMarkups(TRUE), 0);
  EXPECT_EQ(view->asked.size(), 1u);
  EXPECT_EQ(Markup()->GetActiveMarkupIndex(), 2);
  EXPECT_EQ(view->EndMarkupMode(TRUE), 1) << "declining every save still leaves";
}

TEST_F(MarkupModeTest, BadMarkupFilesAreRefusedAndLeaveTheOtherMarkupAlone) {
  ASSERT_EQ(view->EnterMarkupMode(FALSE), 1);
  AddLine({10, 10, 0}, {20, 20, 0});
  AddLine({30, 10, 0}, {40, 20, 0});
  ASSERT_EQ(view->SaveMarkupAs(TRUE), 1);
  auto good = Bytes(dir / "docs" / "nyxred" / "plan.001");
  auto patched = [&](size_t at, uint32_t v) {
    auto b = good;
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = (unsigned char)(v >> (8 * i));
    return b;
  };
  struct Case {
    const char* name;
    std::vector<unsigned char> data;
  } cases[] = {{"truncated", std::vector<unsigned char>(good.begin(), good.end() - 10)},
               {"newer version", patched(4, 3)},
               {"wrong entity count", patched(28, 7)},
               {"huge layer count", patched(20, 0x7FFFFFFF)}};
  PAN_CtlFileInfo before{};
  control.GetFile(before);
  for (const Case& c : cases) {
    fs::path bad = dir / "docs" / "nyxred" / "plan.bad";
    std::ofstream(bad, std::ios::binary).write(reinterpret_cast<const char*>(c.data.data()), std::streamsize(c.data.size()));
    NyxTest_ClearMessageBoxLog();
    CNyxMarkupFile file;
    file.m_strPath = bad.c_str();
    EXPECT_EQ(view->LoadMarkupFile(&file, FALSE), 1) << c.name;
    auto boxes = NyxTest_MessageBoxLog();
    ASSERT_EQ(boxes.size(), 1u) << c.name;
    EXPECT_NE(boxes[0].text.find(bad.string()), std::string::npos) << c.name << ": " << boxes[0].text;
    EXPECT_TRUE(boxes[0].type & MB_ICONWARNING);
    EXPECT_EQ(Markup()->GetMarkupCount(), 1) << c.name << ": the refused file leaves no markup";
    EXPECT_EQ(Markup()->GetFileCount(), 1);
    EXPECT_EQ(Kinds(), (std::vector<int>{MRK_KIND_LINE, MRK_KIND_LINE})) << c.name;
    EXPECT_EQ(Bytes(bad), c.data) << "the refused file is not touched";
  }
  PAN_CtlFileInfo after{};
  control.GetFile(after);
  EXPECT_EQ(std::string(after.szFile), std::string(before.szFile)) << "the document stays open";
}

int g_tried[8];
int g_triedCount = 0;
int RefuseAll(int code, const char*, const char*, const char*) {
  if (g_triedCount < 8) g_tried[g_triedCount++] = code;
  return 0;
}

TEST_F(MarkupModeTest, AForeignFileTriesTheConversionsInOrderAndLeavesNoTemporaryFile) {
  ASSERT_EQ(view->EnterMarkupMode(FALSE), 1);
  fs::path foreign = dir / "docs" / "plan.json-markups";
  std::ofstream(foreign) << R"({"markups": [{"kind": "line", "points": [[5, 5], [50, 50]], "color": "#00FF00"},
                                            {"kind": "rectangle", "points": [[60, 10], [90, 30]]}]})";
  CNyxMarkupFile file;
  file.m_strPath = foreign.c_str();

  auto convert = CMarkupView::s_pfnConvert;
  CMarkupView::s_pfnConvert = RefuseAll;
  g_triedCount = 0;
  view->LoadMarkupFile(&file, TRUE);
  CMarkupView::s_pfnConvert = convert;
  ASSERT_EQ(g_triedCount, 4);
  EXPECT_EQ(std::vector<int>(g_tried, g_tried + 4), (std::vector<int>{7, 5, 9, 6}));
  EXPECT_EQ(TemporaryFiles(), 0u);
  EXPECT_EQ(NyxTest_MessageBoxLog().size(), 1u) << "no conversion read it: the load message";
  EXPECT_EQ(Markup()->GetMarkupCount(), 0);

  // The conversion library reads the JSON list through its code 5.
  NyxTest_ClearMessageBoxLog();
  ASSERT_EQ(view->LoadMarkupFile(&file, TRUE), 1);
  ASSERT_EQ(Markup()->GetMarkupCount(), 1);
  EXPECT_EQ(Kinds(), (std::vector<int>{MRK_KIND_LINE, MRK_KIND_BOX}));
  EXPECT_EQ(TemporaryFiles(), 0u);
  EXPECT_TRUE(NyxTest_MessageBoxLog().empty());
}

// A PPM picture read back from pdftoppm.
struct Picture {
  int w = 0, h = 0;
  std::string px;
  COLORREF At(int x, int y) const {
    const auto* p = reinterpret_cast<const unsigned char*>(px.data()) + (size_t(y) * size_t(w) + size_t(x)) * 3;
    return RGB(p[0], p[1], p[2]);
  }
};

// The notes under a job's sheets print on sheets of their own: four to a
// sheet when they follow one another, else one a sheet.
TEST_F(MarkupModeTest, NotesPrintOnSheetsOfTheirOwn) {
  if (std::system("command -v pdftotext > /dev/null 2>&1") != 0) GTEST_SKIP() << "poppler-utils is not installed";
  ASSERT_EQ(view->EnterMarkupMode(FALSE), 1);
  ASSERT_TRUE(AddNote(AddLine({20, 20, 0}, {180, 20, 0}), "{\\rtf1 Check the top}"));
  ASSERT_TRUE(AddNote(AddLine({20, 80, 0}, {180, 80, 0}), "{\\rtf1 Check the bottom}"));
  EXPECT_TRUE(view->HasPrintNotes());
  // Two sheets, each over one of the lines (the notes' own boxes lie between).
  tagPAN_Rect sheets[] = {{{0, 0, 0}, {200, 30, 0}}, {{0, 70, 0}, {200, 100, 0}}};
  for (int continuous : {1, 0}) {
    CObList notes;
    view->CollectPrintNotes(notes, 1, &sheets[0]);
    view->CollectPrintNotes(notes, 2, sheets);  // the top note again: listed once
    ASSERT_EQ(notes.GetCount(), 2) << continuous;
    PAN_CtlPrintOptions record{};
    record.dwFlags = continuous;
    record.nMarginUnits = 1;
    view->LayoutPrintNotes(notes, record);
    EXPECT_EQ(record.nSheets, continuous ? 1 : 2);
    if (!continuous) {
      HDC dc = ::CreateDCA(nullptr, "Nyx PDF Printer", nullptr, nullptr);
      ASSERT_TRUE(dc);
      std::string pdf = (dir / "notes.pdf").string();
      DOCINFOA info{sizeof info, "notes", pdf.c_str(), nullptr, 0};
      ASSERT_GT(::StartDocA(dc, &info), 0);
      CPrintInfo print;
      print.m_rectDraw.SetRect(100, 100, 2000, 2800);
      for (int sheet = 1; sheet <= record.nSheets; ++sheet) {
        ASSERT_GT(::StartPage(dc), 0);
        view->PrintNotesSheet(CDC::FromHandle(dc), &print, record, sheet);
        ::EndPage(dc);
      }
      ASSERT_GT(::EndDoc(dc), 0);
      ::DeleteDC(dc);
      std::string text;
      FILE* pipe = popen(("pdftotext '" + pdf + "' -").c_str(), "r");
      char line[512];
      while (pipe && fgets(line, sizeof line, pipe)) text += line;
      if (pipe) pclose(pipe);
      size_t top = text.find("Check the top"), bottom = text.find("Check the bottom"), page = text.find('\f');
      EXPECT_NE(top, std::string::npos) << text;
      EXPECT_NE(bottom, std::string::npos) << text;
      EXPECT_LT(top, page) << "one note a sheet";
      EXPECT_GT(bottom, page);
    }
    view->EndPrintNotes();
    while (!notes.IsEmpty()) delete notes.RemoveHead();
  }
}

TEST_F(MarkupModeTest, APrintedPageShowsTheMarkupsOverTheDrawing) {
  if (std::system("command -v pdftoppm > /dev/null 2>&1") != 0) GTEST_SKIP() << "poppler-utils is not installed";
  ASSERT_EQ(view->EnterMarkupMode(FALSE), 1);
  // A thick red line across the upper half of the page.
  AddLine({20, 60, 0}, {180, 60, 0}, -40);
  int32_t trueColour = 0;
  Markup()->SendMsg(MRK_CTLM_GETPROPERTY, MRK_PROP_TRUECOLOR, reinterpret_cast<LPARAM>(&trueColour));

  HDC dc = ::CreateDCA(nullptr, "Nyx PDF Printer", nullptr, nullptr);
  ASSERT_TRUE(dc);
  std::string pdf = (dir / "printed.pdf").string();
  DOCINFOA info{sizeof info, "markups", pdf.c_str(), nullptr, 0};
  ASSERT_GT(::StartDocA(dc, &info), 0);
  ASSERT_GT(::StartPage(dc), 0);
  RECT device{0, 0, 2000, 1000};  // 10 device pixels a drawing unit
  EXPECT_TRUE(view->PrintPage(dc, 1, device));
  ::EndPage(dc);
  ASSERT_GT(::EndDoc(dc), 0);
  ::DeleteDC(dc);
  int32_t after = -1;
  Markup()->SendMsg(MRK_CTLM_GETPROPERTY, MRK_PROP_TRUECOLOR, reinterpret_cast<LPARAM>(&after));
  EXPECT_EQ(after, trueColour) << "the true-colour property is given back";

  std::string base = (dir / "printed").string();
  ASSERT_EQ(std::system(("pdftoppm -r 60 -singlefile '" + pdf + "' '" + base + "'").c_str()), 0);
  Picture img;
  {
    std::ifstream in(base + ".ppm", std::ios::binary);
    std::string magic;
    int max = 0;
    in >> magic >> img.w >> img.h >> max;
    in.get();
    img.px.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ASSERT_EQ(magic, "P6");
  }
  // Where the drawing's black line and the markup's red line print, at 60
  // dots per inch of a 300-dot printer (a fifth), past the printable offset
  // of about 12 pixels.
  auto near = [](COLORREF c, COLORREF want) {
    return std::abs(GetRValue(c) - GetRValue(want)) + std::abs(GetGValue(c) - GetGValue(want)) +
               std::abs(GetBValue(c) - GetBValue(want)) < 90;
  };
  auto countIn = [&](int y0, int y1, COLORREF want) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(img.h, y1); ++y)
      for (int x = 0; x < std::min(img.w, 420); ++x) n += near(img.At(x, y), want);
    return n;
  };
  // Drawing y 60 (of 100, up) lies 40 units from the top: 400 device pixels.
  EXPECT_GT(countIn(80, 105, RGB(255, 0, 0)), 100) << "markup ink where the markup is";
  EXPECT_EQ(countIn(130, 220, RGB(255, 0, 0)), 0) << "no markup ink elsewhere";
  // Drawing y 90 lies 10 units from the top: 100 device pixels.
  EXPECT_GT(countIn(20, 45, RGB(0, 0, 0)), 50) << "the drawing prints under the markups";
}

TEST_F(MarkupModeTest, EachMarkupKeepsItsViewStatesUserViewsLayerSetsAndCoordinateSystemsInItsFile) {
  view->CreateUserDataMngr(view->GetViewStateProxy());
  CUserDataMngr* own = view->GetUserDataMngr();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(view->GetLayersetMngr(), own->GetLayersetMngr()) << "outside markup mode the view answers";

  ASSERT_EQ(view->EnterMarkupMode(FALSE), 1);
  C2DLayersetMngr* layersets = view->GetLayersetMngr();
  CUserCoordSysMngr* systems = view->GetUserCoordSysMngr();
  ASSERT_NE(layersets, nullptr);
  ASSERT_NE(systems, nullptr);
  EXPECT_NE(layersets, own->GetLayersetMngr()) << "the markup has its own sets";
  EXPECT_NE(view->GetViewStateMngr(), own->GetViewStateMngr());
  EXPECT_NE(view->GetUserViewMngr(), own->GetUserViewMngr());

  PAN_LAYER layers[2]{};
  std::strcpy(layers[0].szName, "walls");
  layers[0].nState = 1;
  std::strcpy(layers[1].szName, "doors");
  ASSERT_TRUE(layersets->SetLayerset(1, 2, "ground", layers));
  auto* corner = new CUserCoordSystem;
  corner->m_strName = "corner";
  corner->m_transform = CPanTransform::Translation(5, 6, 0);
  ASSERT_TRUE(systems->Add(corner));
  systems->SetCurrent(1);
  // A saved view state and a user view go with them.
  const int state = view->GetViewStateMngr()->CaptureViewState(false);
  ASSERT_GE(state, 0);
  ASSERT_TRUE(view->GetUserViewMngr()->AddUserView("overview"));
  const size_t states = view->GetViewStateMngr()->GetStates().size();

  // Only the user data changed: the save prompt still offers the markup.
  EXPECT_EQ(Modified(0), 0);
  view->extension = "004";
  ASSERT_EQ(view->EndMarkupMode(TRUE), 1);
  ASSERT_EQ(view->asked.size(), 1u);
  fs::path saved = dir / "docs" / "nyxred" / "plan.004";
  ASSERT_TRUE(fs::exists(saved));
  EXPECT_FALSE(own->GetLayersetMngr()->HasLayerset(1, "ground")) << "the view's own sets are untouched";
  EXPECT_EQ(view->GetLayersetMngr(), own->GetLayersetMngr());

  // Reloaded, a second markup beside it: each answers while it is active.
  ASSERT_EQ(view->CreateMarkupControl(), 1);
  CNyxMarkupFile file, fresh;
  file.m_strPath = saved.c_str();
  fresh.MakeUntitled();
  ASSERT_EQ(view->LoadMarkups({&file, &fresh}, TRUE), 1);
  ASSERT_EQ(Markup()->GetMarkupCount(), 2);
  Markup()->SetActiveMarkup(0);
  PAN_LAYER back[2]{};
  ASSERT_TRUE(view->GetLayersetMngr()->GetLayerStates(1, 2, "ground", back));
  EXPECT_STREQ(back[1].szName, "doors");
  EXPECT_EQ(view->GetLayersetMngr()->GetActiveLayersetName(1), "ground");
  EXPECT_EQ(view->GetUserCoordSysMngr()->GetCurrentID(), 1);
  ASSERT_NE(view->GetUserCoordSysMngr()->Find(1), nullptr);
  EXPECT_EQ(view->GetUserCoordSysMngr()->Find(1)->m_strName, "corner");
  EXPECT_EQ(view->GetViewStateMngr()->GetStates().size(), states);
  EXPECT_NE(view->GetViewStateMngr()->GetState(state), nullptr);
  ASSERT_EQ(view->GetUserViewMngr()->GetCount(), 1);
  EXPECT_EQ(view->GetUserViewMngr()->GetName(0), "overview");
  EXPECT_FALSE(view->GetUserDataSets()->IsMarkupModified(0)) << "loading clears the modified flags";
  Markup()->SetActiveMarkup(1);
  EXPECT_FALSE(view->GetLayersetMngr()->HasLayerset(1, "ground"));
  EXPECT_EQ(view->GetUserCoordSysMngr()->Find(1), nullptr);
  EXPECT_EQ(view->GetUserViewMngr()->GetCount(), 0);

  // A replaced coordinate-system set goes to the active markup.
  auto* replacement = new CUserCoordSysMngr(view->GetViewStateProxy(), 1);
  view->ReplaceUserCoordSysMngr(replacement);
  EXPECT_EQ(view->GetUserCoordSysMngr(), replacement);

  // The document drops its markup control (it closes): the view lets the
  // managers go without asking the destroyed control.
  delete doc.markup;
  doc.markup = nullptr;
  EXPECT_EQ(view->GetLayersetMngr(), own->GetLayersetMngr());
  EXPECT_EQ(view->GetUserDataSets()->GetManagerCount(), 0);
}

TEST_F(MarkupModeTest, AMarkupMadeActiveBringsItsLayerSetAndTheCoordinateSystemsOfThePage) {
  // An ECAD board in place of the plan.
  fs::path board = dir / "docs" / "board.json";
  fs::copy_file(fs::path(NYX_SOURCE_DIR) / "platform/ctlbase/tests/ecad/board2.json", board);
  control.SetFile(board.c_str());
  doc.path = board.c_str();
  doc.ecad = TRUE;
  view->RefreshFileInfo();
  view->CreateDocumentHelpers();
  view->CreateUserDataMngr(view->GetViewStateProxy());
  auto bottomShown = [&] {
    int n = control.GetLayerState(nullptr, 0, 0);
    std::vector<PAN_LAYER> layers((size_t)std::max(n, 0));
    control.GetLayerState(layers.data(), n, 0);
    for (const PAN_LAYER& l : layers)
      if (std::string(l.szName) == "BOTTOM") return l.nState != 0;
    ADD_FAILURE() << "no bottom layer";
    return false;
  };
  ASSERT_EQ(view->EnterMarkupMode(FALSE), 1);
  CNyxMarkupFile second;
  second.MakeUntitled();
  view->LoadMarkups({&second}, FALSE);
  ASSERT_EQ(Markup()->GetMarkupCount(), 2);

  // Markup 0 shows page 1 without the bottom layer; its coordinate systems
  // were last listed for page 2.
  Markup()->SetActiveMarkup(0);
  int n = control.GetLayerState(nullptr, 0, 0);
  ASSERT_EQ(n, 2);
  std::vector<PAN_LAYER> layers((size_t)n);
  control.GetLayerState(layers.data(), n, 0);
  for (PAN_LAYER& l : layers) l.nState = std::string(l.szName) == "BOTTOM" ? 0 : 1;
  ASSERT_TRUE(view->GetLayersetMngr()->SetLayerset(1, n, "no bottom", layers.data()));
  CUserCoordSysMngr* systems = view->GetUserCoordSysMngr();
  ASSERT_NE(systems, nullptr);
  systems->SetCurrentPage(2);
  Markup()->SetActiveMarkup(1);
  ASSERT_TRUE(bottomShown());

  view->SwitchActiveMarkup(1, 0);
  EXPECT_EQ(Markup()->GetActiveMarkupIndex(), 0);
  EXPECT_FALSE(bottomShown()) << "markup 0's layer set of the page";
  EXPECT_EQ(systems->GetCurrentPage(), (int)control.GetPage()) << "the systems of the page shown";

  // Markup 1's set of the page was made for other layers: it is not applied.
  Markup()->SetActiveMarkup(1);
  std::vector<PAN_LAYER> foreign = layers;
  for (PAN_LAYER& l : foreign) l.nState = 1;
  std::strcpy(foreign[1].szName, "INNER");
  ASSERT_TRUE(view->GetLayersetMngr()->SetLayerset(1, n, "foreign", foreign.data()));
  Markup()->SetActiveMarkup(0);
  ctlbase::test::ClearMessageLog(control.GetHwnd());
  view->SwitchActiveMarkup(0, 1);
  EXPECT_EQ(Markup()->GetActiveMarkupIndex(), 1);
  EXPECT_EQ(ctlbase::test::CountMessages(control.GetHwnd(), PAN_CTLM_SETLAYERSTATE), 0);
  EXPECT_FALSE(bottomShown());
  ASSERT_EQ(view->EndMarkupMode(FALSE), 1);
}

TEST_F(MarkupModeTest, RightClickObjectRotateAndTheAttachMode) {
  ASSERT_EQ(view->EnterMarkupMode(FALSE), 1);
  auto mode = [&] { return (int)Markup()->SendMsg(MRK_CTLM_GETMODE, 0, 0); };
  // A right click while an entity is drawn ends the tool.
  ASSERT_TRUE(view->StartEntityTool(MRK_KIND_LINE, 0));
  EXPECT_EQ(mode(), MRK_MODE_CREATE);
  view->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 20));
  EXPECT_EQ(mode(), MRK_MODE_IDLE);

  // Object rotate: only for a selection of texts; it toggles property 19.
  MRK_CtlEntity text{};
  text.nKind = MRK_KIND_TEXT;
  text.textPos = {30, 30, 0};
  text.pszText = MrkStrDup("note");
  int32_t textId = Markup()->AddEntity(&text);
  MrkFree(text.pszText);
  int32_t lineId = AddLine({1, 1, 0}, {9, 9, 0});
  ASSERT_TRUE(textId && lineId);
  auto select = [&](int32_t id, bool on) {
    int32_t item[4] = {1, 0, id, on ? 1 : 0};
    Markup()->SendMsg(on ? MRK_CTLM_SELECTITEM : MRK_CTLM_DESELECTITEM, 0, reinterpret_cast<LPARAM>(item));
  };
  auto rotating = [&] {
    int32_t value = 0;
    Markup()->SendMsg(MRK_CTLM_GETPROPERTY, MRK_PROP_ROTATEMODE, reinterpret_cast<LPARAM>(&value));
    return value;
  };
  struct {
    bool text, line;
    int after;
  } cases[] = {{false, false, 0}, {true, true, 0}, {true, false, 1}, {true, false, 0}};
  for (const auto& c : cases) {
    select(textId, c.text);
    select(lineId, c.line);
    view->SendMessage(WM_COMMAND, ID_MARKUP_OBJECT_ROTATE, 0);
    EXPECT_EQ(rotating(), c.after) << c.text << c.line;
  }

  // The attach mode: a 3D attachment of a running text tool needs the 3D
  // leader plug-in; back to plain, a 3D text tool becomes the text tool again.
  EXPECT_EQ(view->SetAttachMode(2), 0) << "no tool is running";
  ASSERT_TRUE(view->StartEntityTool(MRK_KIND_TEXT, 0));
  EXPECT_EQ(view->SetAttachMode(1), 1);
  EXPECT_EQ(view->SetAttachMode(2), 1);
  int32_t attach = 0;
  Markup()->SendMsg(MRK_CTLM_GETATTRIBUTE, MRK_ATTR_ATTACHMODE, reinterpret_cast<LPARAM>(&attach));
  EXPECT_EQ(attach, 2);
  ASSERT_EQ(NyxTest_MessageBoxLog().size(), 1u);
  EXPECT_NE(NyxTest_MessageBoxLog()[0].text.find("rir_qoswen.dll"), std::string::npos);
  ASSERT_TRUE(view->StartEntityTool(MRK_KIND_NOTE, 12));  // stands for the 3D leader drawing a text
  EXPECT_EQ(view->SetAttachMode(1), 1);
  EXPECT_EQ(Markup()->SendMsg(MRK_CTLM_GETTOOLKIND, 0, 0), MRK_KIND_TEXT);
  EXPECT_EQ(view->GetToolSubKind(), 0);
  EXPECT_EQ(mode(), MRK_MODE_CREATE);

  // The dialogs' questions: the current layer, the markup's name.
  EXPECT_TRUE(view->IsCurrentLayerOn());
  MRK_CtlLayer layer{};
  ASSERT_TRUE(Markup()->SendMsg(MRK_CTLM_GETLAYER, 1, reinterpret_cast<LPARAM>(&layer)));
  layer.bShown = 0;
  Markup()->SendMsg(MRK_CTLM_SETLAYER, 1, reinterpret_cast<LPARAM>(&layer));
  EXPECT_FALSE(view->IsCurrentLayerOn());
  EXPECT_FALSE(view->IsEntityCodeAvailable(MRK_KIND_LINE)) << "the current layer is off";
  EXPECT_EQ(view->GetMarkupName(5), "");
  EXPECT_EQ(view->GetMarkupName(0), (LPCSTR)Markup()->GetMarkupName(0));
}

TEST_F(MarkupModeTest, TheSignOffCheckSeesNewerEntitiesAndChangedCounts) {
  ASSERT_EQ(view->EnterMarkupMode(FALSE), 1);
  AddLine({1, 1, 0}, {5, 5, 0});
  AddLine({2, 2, 0}, {6, 6, 0});
  CNyxMarkupFile* file = Markup()->GetActiveMarkup();
  ASSERT_EQ(view->CheckSignOff(file, TRUE), 1);
  EXPECT_EQ(file->GetSignOffCount(), 2);
  EXPECT_GT(file->GetSignOffTime(), 0);
  // Entities made in the second of the sign-off count as newer.
  EXPECT_EQ(view->CheckSignOff(file, FALSE), 0);
  int32_t later = file->GetSignOffTime() + 100;
  file->SetSignOff(later, 2);
  EXPECT_EQ(view->CheckSignOff(file, FALSE), 1) << "nothing changed since";
  file->SetSignOff(later, 3);
  EXPECT_EQ(view->CheckSignOff(file, FALSE), 0) << "an entity went away";
  EXPECT_EQ(view->CheckSignOff(nullptr, FALSE), 0);
}

TEST_F(MarkupModeTest, TheControlComesWithAnInactiveTipAndStartsTheTextExtraction) {
  while (TermTxtExtract()) {
  }
  fs::path json = dir / "tip.json", out = dir / "tip.txt";
  std::ofstream(json) << R"({"kind":"vector","pages":[{"width":10,"height":10,"entities":[)"
                         R"({"type":"text","at":[1,1],"height":1,"text":"tip"}]}]})";
  EXPECT_EQ(TxtExtract(json.c_str(), out.c_str(), nullptr), 0) << "nothing started the library yet";
  ASSERT_EQ(view->EnterMarkupMode(FALSE), 1);
  CToolTipCtrl* tip = view->GetEntityTip();
  ASSERT_NE(tip, nullptr);
  EXPECT_FALSE(tip->m_bActive);
  ASSERT_EQ(tip->GetToolCount(), 1);
  CString text;
  tip->GetText(text, CWnd::FromHandle(Markup()->GetHwnd()), 0);
  EXPECT_EQ(text, "dummy");
  // A new control after markup mode ends gets its own tip.
  view->EndMarkupMode(FALSE);
  ASSERT_EQ(view->EnterMarkupMode(FALSE), 1);
  tip = view->GetEntityTip();
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(::IsWindow(tip->GetSafeHwnd()));
  tip->GetText(text, CWnd::FromHandle(Markup()->GetHwnd()), 0);
  EXPECT_EQ(text, "dummy");
  // The view gives its two uses of the library back when it goes.
  EXPECT_EQ(TxtExtract(json.c_str(), out.c_str(), nullptr), 1);
  view->DestroyWindow();  // deletes the view
  view = nullptr;
  EXPECT_EQ(TxtExtract(json.c_str(), out.c_str(), nullptr), 0) << "the library was given back";
  EXPECT_EQ(TermTxtExtract(), 0);
}

// ---- links ----------------------------------------------------------------------------------

// A link of the given kind attached to a new line; its id.
int32_t AddLinkTo(CNyxMarkupControl* markup, int32_t owner, int kind, const char* target, const char* second) {
  MRK_CtlEntity link{};
  link.nKind = MRK_KIND_HYPERLINK;
  link.nAttachTo = owner;
  link.nLinkKind = kind;
  link.link.pszText = MrkStrDup("link");
  link.link.pszTarget = MrkStrDup(target);
  link.link.pszSecond = MrkStrDup(second);
  return markup->AddEntity(&link);
}

bool AppearsWithin(const fs::path& p, int ms) {
  for (int waited = 0; waited < ms; waited += 20) {
    if (fs::exists(p)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return fs::exists(p);
}

class CScriptHooks : public INyxViewHooks {
 public:
  std::vector<std::string> scripts;
  int RunScriptFile(CNyxView*, LPCSTR path) override {
    scripts.push_back(path);
    return 1;
  }
};

TEST_F(MarkupModeTest, AProgramLinkRunsOnlyWhenTheUserSaysYes) {
  ASSERT_EQ(view->EnterMarkupMode(FALSE), 1);
  fs::path marker = dir / "MARKER";
  int32_t line = AddLine({10, 10, 0}, {50, 50, 0});
  int32_t link = AddLinkTo(Markup(), line, MRK_LINK_PROGRAM, "/usr/bin/touch", marker.c_str());
  ASSERT_GT(link, 0);
  std::vector<std::string> asked;
  int answer = IDNO;
  NyxTest_SetMessageBoxResponder([&](HWND, const char* text, const char*, UINT type) {
    asked.push_back(text);
    EXPECT_TRUE(type & MB_DEFBUTTON2) << "No is the default";
    return answer;
  });
  EXPECT_EQ(view->FireHyperlink(MRK_LINK_PROGRAM, 0, "", "", "/usr/bin/touch", marker.c_str(), ""), 0);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].find("/usr/bin/touch " + marker.string()), std::string::npos) << asked[0];
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(fs::exists(marker));

  // The control's road: its link notification fires the link from the queue.
  answer = IDYES;
  MRK_CtlEntity record{};
  record.nId = link;
  view->SendMessage(MRK_CTLN_HYPERLINK, 0, reinterpret_cast<LPARAM>(&record));
  MSG m;
  while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&m);
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_TRUE(AppearsWithin(marker, 5000));

  // [Disable] MarkupLinkCommands locks them off without a question.
  fs::remove(marker);
  app.WriteProfileInt("Disable", "MarkupLinkCommands", 1);
  NyxTest_ClearMessageBoxLog();
  NyxTest_SetMessageBoxResponder({});
  EXPECT_EQ(view->FireHyperlink(MRK_LINK_PROGRAM, 0, "", "", "/usr/bin/touch", marker.c_str(), ""), 0);
  auto log = NyxTest_MessageBoxLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].type & MB_TYPEMASK, UINT(MB_OK));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(fs::exists(marker));
}

TEST_F(MarkupModeTest, ScriptDdeAndLibraryLinksAskFirst) {
  CScriptHooks hooks;
  NyxSetViewHooks(&hooks);
  std::vector<std::string> asked;
  int answer = IDNO;
  NyxTest_SetMessageBoxResponder([&](HWND, const char* text, const char*, UINT) {
    asked.push_back(text);
    return answer;
  });
  EXPECT_EQ(view->FireHyperlink(MRK_LINK_SCRIPT, 0, "", "", "/tmp/x.scr", "", ""), 0);
  EXPECT_TRUE(hooks.scripts.empty());
  answer = IDYES;
  EXPECT_EQ(view->FireHyperlink(MRK_LINK_SCRIPT, 0, "", "", "/tmp/x.scr", "", ""), 1);
  EXPECT_EQ(hooks.scripts, (std::vector<std::string>{"/tmp/x.scr"}));
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_NE(asked[0].find("/tmp/x.scr"), std::string::npos);

  // DDE names service, topic and every command line (blank lines dropped).
  asked.clear();
  answer = IDNO;
  EXPECT_EQ(view->FireHyperlink(MRK_LINK_DDE, 0, "", "", "x;NYXWIN;SYSTEM", "VIEW \"a\"\r\n\r\nQUIT", ""), 0);
  ASSERT_EQ(asked.size(), 1u);
  for (const char* part : {"NYXWIN", "SYSTEM", "VIEW \"a\"", "QUIT"})
    EXPECT_NE(asked[0].find(part), std::string::npos) << part;

  // A library by a bare name is refused without a question.
  asked.clear();
  NyxTest_ClearMessageBoxLog();
  view->FireHyperlink(MRK_LINK_FUNCTION, 0, "", "", "libc.so.6", "abort", "");
  EXPECT_TRUE(asked.size() == 1 && asked[0].find("libc.so.6") != std::string::npos);
  NyxSetViewHooks(nullptr);
}

TEST_F(MarkupModeTest, AnAttachmentGoesToItsProgramAsOnePathAfterAQuestion) {
  ASSERT_EQ(view->EnterMarkupMode(FALSE), 1);
  fs::path opener = dir / "opener.sh", seen = dir / "seen.txt", file = dir / "a b'c;d.txt";
  std::ofstream(opener) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << seen.string() << "'\n";
  fs::permissions(opener, fs::perms::owner_all);
  std::ofstream(file) << "x";
  CString keep = CMarkupView::s_strShellOpenProgram;
  CMarkupView::s_strShellOpenProgram = opener.c_str();
  NyxTest_SetMessageBoxResponder([&](HWND, const char*, const char*, UINT) { return IDYES; });
  EXPECT_EQ(view->FireHyperlink(MRK_LINK_ATTACHMENT, 0, "", "", file.c_str(), "", ""), 1);
  ASSERT_TRUE(AppearsWithin(seen, 5000));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::ifstream in(seen);
  std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(got, file.string()) << "blanks, quotes and semicolons as stored";
  CMarkupView::s_strShellOpenProgram = keep;

  // A missing attachment beeps and says so.
  NyxTest_ClearMessageBoxLog();
  EXPECT_EQ(view->FireHyperlink(MRK_LINK_ATTACHMENT, 0, "", "", (dir / "gone.txt").c_str(), "", ""), 0);
  auto log = NyxTest_MessageBoxLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].text, "Empty attachment or wrong path information!");
}

// ---- export and consolidation --------------------------------------------------------------------

TEST_F(MarkupModeTest, ExportWritesDxfAndAFailedExportKeepsTheOldFile) {
  ASSERT_EQ(view->EnterMarkupMode(FALSE), 1);
  AddLine({10, 10, 0}, {150, 60, 0});
  fs::path dxf = dir / "out.dxf";
  ASSERT_EQ(view->ExportMarkupTo(1, 0, dxf.c_str()), 1);
  std::string command = "/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); "
                        "print(len(d.modelspace().query('LINE')))\" '" + dxf.string() + "' > '" +
                        (dir / "ezdxf.txt").string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream result(dir / "ezdxf.txt");
  std::string lines;
  std::getline(result, lines);
  EXPECT_EQ(lines, "1");

  // DWG export needs a DWG document: this one fails and the old file stays.
  fs::path target = dir / "keep.dwg";
  std::ofstream(target) << "old";
  NyxTest_ClearMessageBoxLog();
  EXPECT_EQ(view->ExportMarkupTo(2, 1, target.c_str()), 0);
  EXPECT_EQ(Bytes(target), (std::vector<unsigned char>{'o', 'l', 'd'}));
  EXPECT_EQ(NyxTest_MessageBoxLog().size(), 1u) << "the failure is reported";
  EXPECT_EQ(TemporaryFiles(), 0u);
  size_t beside = 0;
  for (const auto& entry : fs::directory_iterator(dir)) beside += entry.path().filename().string().find(".tmp") != std::string::npos;
  EXPECT_EQ(beside, 0u);
}

TEST_F(MarkupModeTest, BreakingALinkRemovesEveryLinkOfItsEntityOnly) {
  ASSERT_EQ(view->EnterMarkupMode(FALSE), 1);
  int32_t first = AddLine({10, 10, 0}, {50, 50, 0});
  int32_t second = AddLine({60, 10, 0}, {90, 50, 0});
  int32_t link = AddLinkTo(Markup(), first, MRK_LINK_DOCUMENT, "a.json", "");
  AddLinkTo(Markup(), first, MRK_LINK_SCRIPT, "b.scr", "");
  AddLinkTo(Markup(), second, MRK_LINK_DOCUMENT, "c.json", "");
  MRK_CtlEntity read{};
  read.nId = link;
  ASSERT_TRUE(Markup()->GetEntity(&read));
  EXPECT_EQ(read.nAttachTo, first);
  Markup()->PutEntity(&read, 0);
  int32_t item[4] = {1, 0, first, 1};
  ASSERT_TRUE(Markup()->SendMsg(MRK_CTLM_SELECTITEM, 0, reinterpret_cast<LPARAM>(item)));
  // The selected line carries two links: the chooser offers both.
  int offered = 0;
  AfxSetModalResponder([&](CWnd* w) {
    if (auto* chooser = dynamic_cast<CMultiHyperlinkDlg*>(w)) {
      offered = static_cast<CListBox*>(chooser->GetDlgItem(IDC_HYPERLINK_MULTILIST))->GetCount();
      chooser->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    }
    return (INT_PTR)IDCANCEL;
  });
  view->SendMessage(WM_COMMAND, 32036, 0);
  EXPECT_EQ(offered, 2);
  EXPECT_EQ(Markup()->GetMembers(first, nullptr, 0), 0);
  EXPECT_EQ(Markup()->GetMembers(second, nullptr, 0), 1);
}

class ConsolidateInFolder : public MarkupModeTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ConsolidateInFolder, TwoLayersOfOneMarkupBecomeOneFileOpenedAsActive) {
  // The document may lie in a folder whose name would be script syntax.
  fs::path folder = dir / GetParam();
  fs::create_directories(folder);
  fs::path moved = folder / "plan.json";
  fs::copy_file(documentPath, moved);
  doc.path = moved.c_str();
  control.SetFile(moved.c_str());
  view->RefreshFileInfo();
  ASSERT_EQ(view->EnterMarkupMode(FALSE), 1);
  MRK_CtlLayer layers[2]{};
  std::strcpy(layers[0].szName, "first");
  std::strcpy(layers[1].szName, "second");
  layers[0].bShown = layers[1].bShown = 1;
  ASSERT_TRUE(Markup()->SendMsg(MRK_CTLM_SETLAYER, 2, reinterpret_cast<LPARAM>(layers)));
  for (int layer : {0, 1, 1}) {
    MRK_CtlEntity e{};
    e.nKind = MRK_KIND_LINE;
    e.nLayer = layer;
    e.nPoints = 2;
    e.points[0] = {10.0 + 20 * layer, 10, 0};
    e.points[1] = {20.0 + 20 * layer, 20, 0};
    ASSERT_GT(Markup()->AddEntity(&e), 0);
  }
  int before = Markup()->GetMarkupCount();

  CMarkupConsolidateDlg dlg(view, "");
  int rows = 0;
  AfxSetModalResponder([&](CWnd* w) {
    auto* list = static_cast<CListBox*>(w->GetDlgItem(IDC_CONSOLIDATE_LIST));
    rows = list->GetCount();
    w->GetDlgItem(IDC_CONSOLIDATE_SELECTALL)->SendMessage(BM_CLICK);
    w->GetDlgItem(IDC_CONSOLIDATE_OUTPUTID)->SetWindowText("cns");
    w->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return (INT_PTR)IDCANCEL;
  });
  NyxTest_SetMessageBoxResponder([](HWND, const char*, const char*, UINT) { return IDNO; });
  INT_PTR answer = dlg.DoModal();
  EXPECT_EQ(rows, 2);
  auto log = NyxTest_MessageBoxLog();
  ASSERT_EQ(log.size(), 1u) << "only the offer to save first";
  EXPECT_EQ(log[0].type & MB_TYPEMASK, UINT(MB_YESNOCANCEL));
  ASSERT_EQ(answer, IDOK);
  fs::path written((LPCSTR)dlg.m_strOutput);
  EXPECT_EQ(written.filename(), "plan.cns");
  std::vector<unsigned char> bytes = Bytes(written);
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 4), (std::vector<unsigned char>{0xAD, 0x13, 0x04, 0x94}));

  // Opened straight away as the active markup: the two layers as layers 0
  // and 1 of the new file, with their entities.
  ASSERT_EQ(Markup()->GetMarkupCount(), before + 1);
  EXPECT_EQ(Markup()->GetActiveMarkupIndex(), before);
  MRK_CtlLayer got[2]{};
  ASSERT_EQ(Markup()->SendMsg(MRK_CTLM_GETLAYER, 2, reinterpret_cast<LPARAM>(got)), 2);
  EXPECT_STREQ(got[0].szName, "first");
  EXPECT_STREQ(got[1].szName, "second");
  std::vector<int> layersOfEntities;
  int n = Markup()->GetEntityCount(0);
  std::vector<int32_t> ids(size_t(std::max(n, 0)));
  if (n > 0) Markup()->GetEntityIds(0, ids.data(), n);
  for (int32_t id : ids) {
    MRK_CtlEntity e{};
    e.nId = id;
    if (Markup()->GetEntity(&e)) layersOfEntities.push_back(e.nLayer);
    Markup()->PutEntity(&e, 0);
  }
  std::sort(layersOfEntities.begin(), layersOfEntities.end());
  EXPECT_EQ(layersOfEntities, (std::vector<int>{0, 1, 1}));
  int32_t visible = 1;
  Markup()->SetActiveMarkup(0);
  Markup()->SendMsg(MRK_CTLM_GETPROPERTY, MRK_PROP_VISIBLE, reinterpret_cast<LPARAM>(&visible));
  EXPECT_EQ(visible, 0) << "the sources are hidden";
}

INSTANTIATE_TEST_SUITE_P(Folders, ConsolidateInFolder, ::testing::Values("plain", "a\";QUIT"));

}  // namespace
