// The compare control's document, frame and view inside a stand-in control,
// with small drawings and models on disk: the fixture of the view library's
// tests.
#pragma once

#include "CompareXView.h"

#include <IPanApp.h>
#include <afxresponder.h>
#include <ctlbase/ctltest.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nyxcomparex::CCompareXDocTemplate;
using nyxcomparex::CCompareXMainFrm;
using nyxcomparex::CComDoc;
using nyxcomparex::EngineWindowEntry;
using nyxcomparex::ICompareXOwner;
using namespace nyxcomparex;  // the registry and toolbar ids
using XView = nyxcomparex::CComView;
using namespace ctlbase::test;

namespace comparex_test {

// Shares its horizontal line with kLineB, while the vertical one stands at x 10 here and at x 190
// there. A comparison of the two therefore has one common line and one found on each side only.
inline const char* kLineA = R"({"kind": "vector", "pages": [{"width": 200, "height": 100, "entities": [
  {"type": "line", "points": [[10, 50], [190, 50]]}, {"type": "line", "points": [[10, 10], [10, 90]]}]}]})";
inline const char* kLineB = R"({"kind": "vector", "pages": [{"width": 200, "height": 100, "entities": [
  {"type": "line", "points": [[10, 50], [190, 50]]}, {"type": "line", "points": [[190, 10], [190, 90]]}]}]})";
inline const char* kThreePages = R"({"kind": "vector", "pages": [{"width": 100, "height": 100}, {"width": 100, "height": 100},
  {"width": 100, "height": 100}]})";
// Holds a model in place of pages, for tests of the 3D mode.
inline const char* kModel = R"({"kind": "vector", "model": {"name": "M", "children": [
  {"type": "part", "name": "Block", "children": [{"name": "B", "box": [0, 0, 0, 10, 10, 10]}]}]}})";
inline const char* kProtected = R"({"kind": "vector", "password": "open sesame", "pages": [{"width": 50, "height": 50}]})";

class CTestApp : public CWinApp {
 public:
  // The name must be a heap copy, because MFC's CWinApp releases m_pszProfileName with free.
  explicit CTestApp(const std::string& ini) : CWinApp("comparex") { m_pszProfileName = strdup(ini.c_str()); }
};

// The control as the document, frame and view see it.
class CTestOwner : public ICompareXOwner {
 public:
  CWnd window;
  // Callbacks in the order they arrived, each as a name and, for most, its argument, such as
  // "RotateChanged 90".
  std::vector<std::string> events;
  // In the order min x, min y, max x, max y, as GetHostExtents hands them out.
  double ext[4] = {0, 0, 100, 50};
  // Indexed by filter number, so additions and deletions start on and unchanged starts off.
  BOOL filters[3] = {TRUE, TRUE, FALSE};
  // Kept apart from events, so showing a toolbar does not disturb a test's event counts.
  std::vector<std::pair<UINT, BOOL>> toolbars;

  CWnd* GetControlWindow() override { return &window; }
  void OnViewRotateChanged(int angle) override { events.push_back("RotateChanged " + std::to_string(angle)); }
  void OnViewFlipChanged(int code) override { events.push_back("FlipChanged " + std::to_string(code)); }
  void OnViewPageChanged(int page) override { events.push_back("Page " + std::to_string(page)); }
  void FirePageChanged(int page) override { events.push_back("PageChanged " + std::to_string(page)); }
  void FireStatusChanged(long) override { events.push_back("StatusChanged"); }
  void FireHelpString(LPCSTR text) override { events.push_back(std::string("HelpString ") + text); }
  void FireExtentsChanged() override { events.push_back("ExtentsChanged"); }
  void GetHostExtents(double& a, double& b, double& c, double& d) override {
    a = ext[0], b = ext[1], c = ext[2], d = ext[3];
  }
  void OnToolBarShown(UINT id, BOOL visible) override { toolbars.emplace_back(id, visible); }
  void SetFileFromView(BOOL, LPCSTR) override {}
  BOOL GetResultFilter(int f) override { return filters[f]; }
  void SetResultFilter(int f, BOOL on) override {
    filters[f] = on;
    events.push_back("Filter " + std::to_string(f));
  }
  // Matches only at the start of an event. "Page" also counts "PageChanged 2"; "Page " with the
  // blank counts just the OnViewPageChanged entries.
  int Count(const std::string& prefix) const {
    int n = 0;
    for (const auto& e : events) n += e.rfind(prefix, 0) == 0;
    return n;
  }
};

class CompareXTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir = fs::temp_directory_path() / ("comparex_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    ini = (dir / "nyxx.ini").string();
    // The temporary stream closes at the end of this statement, so the settings are on disk before
    // the application reads them.
    std::ofstream(ini) << "[Options]\nDIBBackBuffer=0\n";
    app = std::make_unique<CTestApp>(ini);
    LoadDOLVControls("nyxtest.ini");
    // Must exist before Make, since the template's frames become children of this window.
    ASSERT_TRUE(owner.window.CreateEx(0, AFX_WND_CLASS, "control", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                      nullptr));
    Make(FALSE);
  }
  void TearDown() override {
    AfxSetModalResponder(nullptr);
    // The document closes while its template and the control window still exist. It is null when
    // Make failed, and a test that closes it itself must clear the pointer.
    if (doc) doc->OnCloseDocument();
    tpl.reset();
    owner.window.DestroyWindow();
    // Registry entries hold a plain pointer to owner, which dies with the fixture, so none may
    // outlive it.
    UnregisterOwner(&owner);
    FreeDOLVControls();
    app.reset();
    fs::remove_all(dir);
  }

  // A failed assertion here returns from Make alone; a test that calls it must check for failure
  // before using doc, view or frame.
  void Make(BOOL threeD) {
    tpl = std::make_unique<CCompareXDocTemplate>(203, const_cast<CRuntimeClass*>(&CComDoc::classCComDoc),
                                                 const_cast<CRuntimeClass*>(&CCompareXMainFrm::classCCompareXMainFrm),
                                                 const_cast<CRuntimeClass*>(&XView::classCComView), &owner);
    // Set before the document opens, because its engine windows are made for one mode during that
    // call.
    tpl->m_b3D = threeD;
    // A null path asks for a new, empty document.
    doc = dynamic_cast<CComDoc*>(tpl->OpenDocumentFile(nullptr, TRUE));
    ASSERT_NE(doc, nullptr);
    view = doc->GetComView();
    ASSERT_NE(view, nullptr);
    frame = view->GetFrame();
    ASSERT_NE(frame, nullptr);
    frame->MoveWindow(0, 0, 800, 600);
    frame->ShowWindow(SW_SHOW);
    // Runs after the frame has its final size, so the panes are laid out for 800 by 600.
    view->RecalcLayout();
  }

  // Returns the full path with the text already written and closed; using a name again replaces
  // the earlier file.
  std::string File(const std::string& name, const char* text) {
    std::string path = (dir / name).string();
    std::ofstream(path) << text;
    return path;
  }
  // Gives -99 for a missing key, which tells it apart from a stored 0 or -1.
  int ProfileInt(const char* section, const char* key) { return (int)app->GetProfileInt(section, key, -99); }

  fs::path dir;
  std::string ini;
  std::unique_ptr<CTestApp> app;
  CTestOwner owner;
  std::unique_ptr<CCompareXDocTemplate> tpl;
  // These three are borrowed: the framework deletes them when the document closes, and each Make
  // overwrites them.
  CComDoc* doc = nullptr;
  XView* view = nullptr;
  CCompareXMainFrm* frame = nullptr;
};

}  // namespace comparex_test
