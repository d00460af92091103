// A markup view over a live engine control and a real markup-control window,
// in markup mode with one new markup; entities are added through the control.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include <DOLVControl.h>
#include <IPanApp.h>
#include <MarkupEntityInfo.h>
#include <MarkupView.h>
#include <NyxMarkupControl.h>
#include <ViewStateMngr.h>
#include <afxresponder.h>
#include <win32/systest.h>

class CFixtureDoc : public CDocument, public INyxViewDocument {
 public:
  CDOLVControl* control = nullptr;
  CMarkupControl* markup = nullptr;
  CString path;
  int type = 1;
  BOOL ecad = FALSE;
  ~CFixtureDoc() override { delete markup; }
  BOOL IsEcadDocument() const override { return ecad; }
  void CreateViewControl(CWnd*, const RECT&) override {}
  CDOLVControl* GetViewControl() const override { return control; }
  void CreateOverlays(CNyxView*) override {}
  BOOL OnFileLoaded(LPCSTR, CNyxView*) override { return TRUE; }
  void SetInPlaceUpdate(BOOL) override {}
  int GetDocType() const override { return type; }
  void SetDocType(int kind) override { type = kind; }
  CMarkupControl* GetMarkupControl() const override { return markup; }
  void AdoptMarkupControl(CMarkupControl* c) override { markup = c; }
  void ForgetMarkupControl() override { markup = nullptr; }
  CString GetFilePath() const override { return path; }
  HWND GetMarkupWindow() const override { return markup ? markup->GetHwnd() : nullptr; }
  // The hyperlink way back, newest last.
  struct LinkEntry {
    int kind = 0;
    BOOL markupMode = FALSE;
    CString name;
    std::unique_ptr<CViewState> state;
    CLinkMarkups markups;
  };
  std::vector<LinkEntry> history;
  BOOL HasLinkHistory() const override { return !history.empty(); }
  void AddLinkHistory(int kind, BOOL markupMode, LPCSTR name, CViewState* state, const CLinkMarkups* markups) override {
    LinkEntry entry;
    entry.kind = kind;
    entry.markupMode = markupMode;
    entry.name = name;
    entry.state.reset(state);
    if (markups) entry.markups = *markups;
    history.push_back(std::move(entry));
  }
  BOOL TakeLinkHistory(int& kind, BOOL& markupMode, CString& name, std::unique_ptr<CViewState>& state,
                       CLinkMarkups& markups) override {
    if (history.empty()) return FALSE;
    LinkEntry& entry = history.back();
    kind = entry.kind;
    markupMode = entry.markupMode;
    name = entry.name;
    state = std::move(entry.state);
    markups = entry.markups;
    history.pop_back();
    return TRUE;
  }
};

extern IPanApp* g_pMarkupTestApp;

// The application while a test needs one: it tells whether a menu is open
// and which menu bar the main frame shows.
class CMarkupTestApp : public IPanApp {
 public:
  BOOL tracked = FALSE;
  HMENU menuBar = nullptr;
  CMarkupTestApp() { g_pMarkupTestApp = this; }
  ~CMarkupTestApp() { g_pMarkupTestApp = nullptr; }
  int IsPrintRestricted() override { return 0; }
  int GetPrinterOrientation(tagPDA*) override { return 0; }
  void SetPrinterFromDialog(tagPDA*) override {}
  int SetPrinterNumCopies(CPrintDialog*, int) override { return 0; }
  int IsFeatureDisabled(LPCSTR) override { return 0; }
  void GetOpenDocumentPaths(CStringList&) override {}
  void SetScriptHold(BYTE) override {}
  BOOL SetSystemTray(BOOL, BOOL) override { return FALSE; }
  int TrackPopupMenu(HMENU, int, int, CWnd*) override { return 0; }
  int SetMainMenuHandle(HMENU) override { return 0; }
  HMENU GetMainMenuHandle() override { return menuBar; }
  INyxGuiFactory* GetGuiFactory() override { return nullptr; }
  CNYXMapi* GetMailer() override { return nullptr; }
  BOOL IsCommandEnabled(UINT) override { return TRUE; }
  BOOL IsMenuTracked() override { return tracked; }
};

// The view with its choosers answered by the test.
class CFixtureView : public CMarkupView {
 public:
  std::vector<std::vector<CString>> chooserLists;
  int choose = 0;
  std::function<BOOL(MarkupLinkFields&, BOOL)> linkDialog;
  int ChooseLink(const std::vector<CString>& texts) override {
    chooserLists.push_back(texts);
    return choose;
  }
  BOOL RunLinkDialog(MarkupLinkFields& fields, BOOL editing) override {
    return linkDialog ? linkDialog(fields, editing) : FALSE;
  }
  // The markup and the entity of the markup tab's selected row, when a test
  // sets them.
  int treeMarkup = -2;
  int GetTreeSelectedMarkup() override {
    return treeMarkup == -2 ? CMarkupView::GetTreeSelectedMarkup() : treeMarkup;
  }
  int32_t treeEntity = -2;
  int32_t GetTreeSelectedEntity() override {
    return treeEntity == -2 ? CMarkupView::GetTreeSelectedEntity() : treeEntity;
  }
  // Entity plug-ins a test takes away from beside the program.
  std::vector<std::string> missingPlugIns;
  BOOL HasEntityPlugIn(LPCSTR name) const override {
    for (const std::string& p : missingPlugIns)
      if (p == name) return FALSE;
    return CMarkupView::HasEntityPlugIn(name);
  }
};

class MarkupViewFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    dir = fs::current_path() / ("fx_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir / "docs");
    fs::create_directories(dir / "tmp");
    ::setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    profile = (dir / "fx.ini").string();
    std::ofstream(profile) << "";
    app.m_pszProfileName = strdup(profile.c_str());
    LoadDOLVControls("nyxtest.ini");
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "frame", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr, nullptr));
    ASSERT_TRUE(control.Create(RECT{0, 0, 400, 200}, &parent, 1));
    documentPath = (dir / "docs" / "plan.json").string();
    std::ofstream(documentPath) << R"({"pages": [{"width": 200, "height": 100, "entities": [
        {"type": "line", "color": "#000000", "width": 2, "points": [[0, 90], [200, 90]]}]},
        {"width": 200, "height": 100, "entities": []}]})";
    control.SetFile(documentPath.c_str());
    doc.control = &control;
    doc.path = documentPath.c_str();
    view = new CFixtureView;
    view->m_pDocument = &doc;
    ASSERT_TRUE(view->Create(nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 200), &parent, 2, nullptr));
    view->RefreshFileInfo();
    NyxTest_ClearMessageBoxLog();
    ASSERT_EQ(view->EnterMarkupMode(FALSE), 1);
  }
  void TearDown() override {
    AfxSetModalResponder(nullptr);
    NyxTest_SetMessageBoxResponder({});
    if (view && view->GetSafeHwnd()) view->DestroyWindow();
    control.DestroyWindow();
    parent.DestroyWindow();
    FreeDOLVControls();
    ::unsetenv("TMPDIR");
  }
  CNyxMarkupControl* Markup() const { return view->GetNyxMarkupControl(); }
  int32_t Add(int kind, std::initializer_list<tagPAN_Point> points, int32_t attachTo = 0) {
    MRK_CtlEntity e{};
    e.nKind = kind;
    e.nAttachTo = attachTo;
    e.crColor = int32_t(RGB(255, 0, 0));
    e.dLineWidth = -1;
    e.nPoints = (int32_t)points.size();
    int i = 0;
    for (const tagPAN_Point& p : points) e.points[i++] = p;
    if (kind == MRK_KIND_TEXT || kind == MRK_KIND_NOTE) e.textPos = *points.begin();
    if (kind == MRK_KIND_TEXT) e.pszText = const_cast<char*>("text");
    return Markup()->AddEntity(&e);
  }
  int32_t AddLink(int32_t attachTo, const char* text, int linkKind = MRK_LINK_DOCUMENT) {
    MRK_CtlEntity e{};
    e.nKind = MRK_KIND_HYPERLINK;
    e.nAttachTo = attachTo;
    e.nLinkKind = linkKind;
    e.link.pszText = const_cast<char*>(text);
    e.link.pszTarget = const_cast<char*>("target");
    return Markup()->AddEntity(&e);
  }
  // A markup point in client pixels of the view.
  POINT Client(tagPAN_Point p) {
    Markup()->SendMsg(MRK_CTLM_MARKUPTOCLIENT, 1, reinterpret_cast<LPARAM>(&p));
    return POINT{(LONG)std::lround(p.x), (LONG)std::lround(p.y)};
  }
  void Select(std::initializer_list<int32_t> ids) {
    Markup()->SendMsg(MRK_CTLM_CLEARSELECTION, 0, 0);
    for (int32_t id : ids) {
      int32_t item[4] = {1, 0, id, 1};
      Markup()->SendMsg(MRK_CTLM_SELECTITEM, 1, reinterpret_cast<LPARAM>(item));
    }
  }

  std::filesystem::path dir;
  std::string profile, documentPath;
  CWinApp app{"MarkupFixtureApp"};
  CWnd parent;
  CDOLVControl control;
  CFixtureDoc doc;
  CFixtureView* view = nullptr;
};
