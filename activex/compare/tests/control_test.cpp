// The compare control's properties and methods against a recording compare
// view: host values the view cannot show, the compare road of the file
// properties and the files an open could block on.
#include <gtest/gtest.h>

#include <ctlbase/ctltest.h>
#include <ctlbase/panmsgs.h>
#include <ole/control.h>
#include <ole/persist.h>
#include <ole/register.h>
#include <ole2.h>
#include <win32/systest.h>
#include <windows.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include <ole/proppage.h>

#include "ComXViewPropPage.h"
#include "CompareXViewOps.h"
#include "CompareXView.h"
#include "NyxCompareXCtrl.h"

namespace fs = std::filesystem;

extern "C" HRESULT DllRegisterServer();

namespace {

// Every recorded call lands here as text. It is global because the framework creates the view from
// its runtime class, so a test has no constructor to hand a log to. SetUp empties it last, and
// tests clear it again before a step whose calls they compare exactly.
std::vector<std::string> g_calls;
// The control under test, which the recording view calls back in SwitchMode and ZoomByType. It
// must therefore be set before either of those runs; SetUp assigns it before the template with the
// recording view exists.
CNyxCompareXCtrl* g_control = nullptr;

class RecordingDoc : public CDocument {
  DECLARE_DYNCREATE(RecordingDoc)
};
IMPLEMENT_DYNCREATE(RecordingDoc, CDocument)

// Records every operation; models are files ending in ".3d"; the extents
// the engine keeps are those it was given.
class RecordingView : public CView, public ICompareXView {
  DECLARE_DYNCREATE(RecordingView)
 public:
  void OnDraw(CDC*) override {}
  // The extension alone decides, so the one-byte files that File() writes can pass as models:
  // "a.3d" is one, "a.dwg" is not. The content is not read.
  static bool Is3D(LPCSTR path) { return fs::path(path).extension() == ".3d"; }
  BOOL AreBoth3D(LPCSTR a, LPCSTR b) override {
    g_calls.push_back("AreBoth3D");
    return Is3D(a) && Is3D(b);
  }
  BOOL OpenFiles(LPCSTR a, LPCSTR b) override {
    // Directories are stripped, so expectations such as "OpenFiles a.dwg b.dwg" hold wherever the
    // test directory lies.
    g_calls.push_back(std::string("OpenFiles ") + fs::path(a).filename().string() + " " + fs::path(b).filename().string());
    return TRUE;
  }
  BOOL SwitchMode(BOOL threeD, LPCSTR, LPCSTR) override {
    g_calls.push_back("SwitchMode " + std::to_string(threeD));
    g_control->Template()->m_b3D = threeD;
    return TRUE;
  }
  BOOL Is3DSetCompareActive() override { return FALSE; }
  void SetScrollBarSwitch(BOOL on) override { g_calls.push_back("ScrollBars " + std::to_string(on)); }
  void SetPopupSwitch(BOOL on) override { g_calls.push_back("Popup " + std::to_string(on)); }
  BOOL GetPrintOptionsPrompt() override { return m_bPrompt; }
  void SetPrintOptionsPrompt(BOOL on) override { m_bPrompt = on; }
  void SetFileBackground(COLORREF) override { g_calls.push_back("Background"); }
  void RotateAll(int angle) override { g_calls.push_back("Rotate " + std::to_string(angle)); }
  void FlipAll(int code) override { g_calls.push_back("Flip " + std::to_string(code)); }
  void ZoomByType(int type, double factor) override {
    // std::to_string prints a double with six decimals, so a factor of 2.5 is logged as "Zoom 5
    // 2.500000" and expectations must spell it that way.
    g_calls.push_back("Zoom " + std::to_string(type) + " " + std::to_string(factor));
    // Type 6 hands control back to the control, which then decides whether its four extent
    // properties make a usable box. For an unusable one the log holds the zoom entry and no
    // "Extents" entry after it.
    if (type == 6) g_control->ApplyExtents();
  }
  void GoToPage(int step, int page, BOOL keep, BOOL) override {
    // The fourth argument is left out of the entry, so no test here can notice a change in it.
    // "GoToPage 0 2 1" reads as step 0, page 2, keep TRUE.
    g_calls.push_back("GoToPage " + std::to_string(step) + " " + std::to_string(page) + " " + std::to_string(keep));
  }
  void ZoomPrevious() override { g_calls.push_back("ZoomPrevious"); }
  void SetContrast(int v) override { g_calls.push_back("Contrast " + std::to_string(v)); }
  int GetContrast() override { return 7; }
  void ToggleAntiAlias() override { g_calls.push_back("AntiAlias"); }
  void ToggleInvert() override { g_calls.push_back("Invert"); }
  void SetTileMode(int m) override { g_calls.push_back("TileMode " + std::to_string(m)); }
  void SetResultFilter(int which, BOOL show) override {
    g_calls.push_back("Filter " + std::to_string(which) + " " + std::to_string(show));
  }
  BOOL SetActiveExtents(double e[4]) override {
    // The array is left untouched and success is returned, so the control keeps exactly the
    // numbers the host put. That is why the custom extents event can be compared digit for digit.
    g_calls.push_back("Extents");
    (void)e;
    return TRUE;
  }
  BOOL GetActiveExtents(double e[4]) override {
    g_calls.push_back("ReadExtents");
    // Four different values, so an event that mixed up two edges would not match "event 3 1.000000
    // 2.000000 3.000000 4.000000".
    e[0] = 1, e[1] = 2, e[2] = 3, e[3] = 4;
    return TRUE;
  }
  void RunCommand(CompareXCommand c) override {
    // The prompt switch is written down at the moment the command runs. A switch that is changed
    // just for the command and put back afterwards would be invisible to a check made after the
    // call.
    g_calls.push_back("Command " + std::to_string(int(c)) + " prompt " + std::to_string(m_bPrompt));
  }
  BOOL m_bPrompt = TRUE;
};
IMPLEMENT_DYNCREATE(RecordingView, CView)

class Control : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::absolute("comparex_control") / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Leftovers of an earlier run go first, since a stale file or settings entry could satisfy a
    // check, and mkfifo fails when the name already exists.
    fs::remove_all(dir);
    fs::create_directories(dir / "config");
    // Set before the control is registered and created, so whatever reads the variable finds this
    // test's fresh directory. The last argument overwrites the value that the previous test in the
    // same process left behind.
    setenv("NYX_CONFIG_DIR", (dir / "config").c_str(), 1);
    ASSERT_EQ(DllRegisterServer(), S_OK);
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "NyxCompareXControlTest";
    // The result is ignored on purpose of repetition: the class stays registered for the whole
    // process, so from the second test on this call fails and CreateWindowExA uses the existing
    // class. The view page test makes its sheet window from the same class.
    RegisterClassA(&wc);
    parent = CreateWindowExA(0, "NyxCompareXControlTest", "host", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                             nullptr, nullptr, nullptr);
    CLSID clsid{};
    // The empty u"" literal joins with the macro's literal and turns the whole string into UTF-16,
    // the form CLSIDFromProgID takes.
    ASSERT_EQ(CLSIDFromProgID(u"" NYXCOMPAREX_PROGID, &clsid), S_OK);
    // Connected before the control is created, so events fired during creation are caught too.
    // Each event becomes one line, its number followed by its arguments as doubles: a short of 90
    // from event 5 gives "event 5 90.000000". Arguments that are not VT_R8 are read as shorts.
    host.onEvent([this](DISPID id, std::vector<ole::Variant>& args) {
      std::string e = "event " + std::to_string(id);
      for (auto& a : args) e += " " + std::to_string(a.vt == VT_R8 ? a.dblVal : double(a.iVal));
      events.push_back(e);
    });
    ASSERT_EQ(host.create(clsid, parent, RECT{0, 0, 300, 200}), S_OK);
    // The host hands out a window handle only. The permanent map leads from it to the C++ object,
    // and the cast yields null if the window belongs to another class, which the next line
    // catches.
    g_control = dynamic_cast<CNyxCompareXCtrl*>(CWnd::FromHandlePermanent(host.window()));
    ASSERT_NE(g_control, nullptr);
    // The compare view of this frame is the recording view.
    g_control->SetFrame(nullptr);
    // The real frame class is combined with the recording document and view, so toolbars behave as
    // in the control while the view operations only leave text. The test owns this template and
    // releases it in TearDown after the host has destroyed the control.
    templ = std::make_unique<nyxcomparex::CCompareXDocTemplate>(
        IDR_NYXCOMPAREX_FRAME, RUNTIME_CLASS(RecordingDoc),
        const_cast<CRuntimeClass*>(&CCompareXMainFrm::classCCompareXMainFrm), RUNTIME_CLASS(RecordingView),
                                                      g_control);
    // Opening with a null path makes an empty document together with its frame and view. The
    // control then reaches the recording view through that frame, which the check on ViewOps
    // confirms.
    g_control->SetFrame(CNyxCompareXCtrl::FrameOf(templ->OpenDocumentFile(nullptr, TRUE)));
    ASSERT_NE(g_control->ViewOps(), nullptr);
    // Building the control and the frame may itself log calls, boxes and events. All three logs
    // are emptied last, so each test starts from nothing.
    NyxTest_ClearMessageBoxLog();
    g_calls.clear();
    events.clear();
  }
  // This also runs when an assertion in SetUp gave up early, hence the test on parent. The control
  // goes before the template and the host window, and g_control stays set until the views that use
  // it are gone.
  void TearDown() override {
    host.destroy();
    templ.reset();
    if (parent) DestroyWindow(parent);
    g_control = nullptr;
  }
  HRESULT Put(DISPID id, ole::Variant value) { return host.put(id, std::move(value)); }
  std::string File(const char* name) {
    // The stream is a temporary that closes at the end of the statement, so the byte is on disk
    // before the path is returned. An existing file of that name is overwritten.
    std::ofstream(dir / name) << "x";
    return (dir / name).string();
  }
  std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (auto& r : NyxTest_MessageBoxLog()) out.push_back(r.text);
    return out;
  }

  fs::path dir;
  HWND parent = nullptr;
  ole::ControlHost host;
  std::unique_ptr<nyxcomparex::CCompareXDocTemplate> templ;
  std::vector<std::string> events;
};

}  // namespace

TEST_F(Control, HostValuesTheViewCannotShowLeaveTheViewAndFireNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    DISPID id;
    ole::Variant value;
  } refused[] = {
      {NYXCOMPAREX_PAGE, ole::Variant(short(0))},     {NYXCOMPAREX_PAGE, ole::Variant(short(-3))},
      {NYXCOMPAREX_ROTATE, ole::Variant(short(45))},  {NYXCOMPAREX_ROTATE, ole::Variant(short(-90))},
      {NYXCOMPAREX_FLIP, ole::Variant(short(4))},     {NYXCOMPAREX_FLIP, ole::Variant(short(-1))},
      {NYXCOMPAREX_EXTMINX, ole::Variant(nan)},       {NYXCOMPAREX_EXTMAXY, ole::Variant(HUGE_VAL)},
  };
  // The host gets S_OK for a refused value as well, so the return code tells nothing. Reading the
  // property before and after shows that the value was dropped and not stored.
  for (const auto& r : refused) {
    ole::Variant before;
    ASSERT_EQ(host.get(r.id, &before), S_OK);
    EXPECT_EQ(Put(r.id, r.value), S_OK);
    ole::Variant after;
    ASSERT_EQ(host.get(r.id, &after), S_OK);
    // NaN is unequal to itself, so a stored NaN would fail this comparison even if both reads
    // returned it.
    EXPECT_EQ(after.vt == VT_R8 ? after.dblVal : after.iVal, before.vt == VT_R8 ? before.dblVal : before.iVal)
        << "property " << r.id;
  }
  // Factors that are no zoom.
  for (double factor : {0.0, -2.0, nan, HUGE_VAL})
    EXPECT_EQ(host.call(NYXCOMPAREX_ZOOMFACTOR, {ole::Variant(factor)}), S_OK);
  // Extents that make no box: empty, then inverted.
  EXPECT_EQ(Put(NYXCOMPAREX_EXTMAXX, ole::Variant(10.0)), S_OK);  // y range still empty
  EXPECT_EQ(Put(NYXCOMPAREX_EXTMINX, ole::Variant(20.0)), S_OK);
  EXPECT_EQ(Put(NYXCOMPAREX_EXTMAXY, ole::Variant(5.0)), S_OK);   // x inverted
  // At this point x runs from 20 down to 10. The zoom type itself is accepted and reaches the
  // view, the view asks for the extents, and the control turns the box down without an event.
  EXPECT_EQ(Put(NYXCOMPAREX_ZOOMTYPE, ole::Variant(short(6))), S_OK);
  // One single entry for the whole test: none of the refused pages, angles, flip codes or zoom
  // factors before it reached the view either.
  EXPECT_EQ(g_calls, std::vector<std::string>{"Zoom 6 1.000000"});
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // vector.
  EXPECT_TRUE(events.empty()) << events.front();
}

TEST_F(Control, UsableValuesReachTheViewAndCustomExtentsFireOnce) {
  EXPECT_EQ(Put(NYXCOMPAREX_ROTATE, ole::Variant(short(270))), S_OK);
  EXPECT_EQ(Put(NYXCOMPAREX_FLIP, ole::Variant(short(3))), S_OK);
  EXPECT_EQ(Put(NYXCOMPAREX_PAGE, ole::Variant(short(2))), S_OK);
  EXPECT_EQ(host.call(NYXCOMPAREX_ZOOMFACTOR, {ole::Variant(2.5)}), S_OK);
  // The default of -1 is no value the control accepts, so a missing entry cannot pass for a stored
  // one.
  EXPECT_EQ(GetPrivateProfileIntA("Options", "Rotate", -1, "nyxx.ini"), 270);
  EXPECT_EQ(GetPrivateProfileIntA("Options", "Flip", -1, "nyxx.ini"), 3);
  const std::vector<std::string> expected = {"Rotate 270", "Flip 3", "GoToPage 0 2 1", "Zoom 5 2.500000"};
  EXPECT_EQ(g_calls, expected);
  g_calls.clear();
  for (auto [id, v] : {std::pair<int, double>{NYXCOMPAREX_EXTMINX, -1.5}, {NYXCOMPAREX_EXTMINY, 2.0}, {NYXCOMPAREX_EXTMAXX, 8.0}})
    EXPECT_EQ(Put(id, ole::Variant(v)), S_OK);
  EXPECT_TRUE(events.empty());  // the y range is still empty
  EXPECT_EQ(Put(NYXCOMPAREX_EXTMAXY, ole::Variant(9.25)), S_OK);
  // Completing the box with the fourth edge may already have fired. Clearing here makes the check
  // below count the events of the zoom type change alone, with the edges in the order min x, min
  // y, max x, max y.
  events.clear();
  EXPECT_EQ(Put(NYXCOMPAREX_ZOOMTYPE, ole::Variant(short(6))), S_OK);
  EXPECT_EQ(events, std::vector<std::string>{"event 3 -1.500000 2.000000 8.000000 9.250000"});
}

TEST_F(Control, TheCompareRoadOpensOnceBothFilesAreSetAndSwitchesModeForTwoModels) {
  EXPECT_EQ(Put(NYXCOMPAREX_FILE1, ole::Variant(File("a.dwg"))), S_OK);
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(Put(NYXCOMPAREX_FILE2, ole::Variant(File("b.dwg"))), S_OK);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"AreBoth3D", "OpenFiles a.dwg b.dwg"}));
  g_calls.clear();
  EXPECT_EQ(Put(NYXCOMPAREX_FILE1, ole::Variant(File("a.3d"))), S_OK);
  EXPECT_EQ(Put(NYXCOMPAREX_FILE2, ole::Variant(File("b.3d"))), S_OK);
  // The files are set one at a time, so there is a moment with one model and one drawing: a.3d
  // with b.dwg opens as an ordinary pair. Only when the second model arrives do both tests hold,
  // and SwitchMode then takes the place of OpenFiles.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"AreBoth3D", "OpenFiles a.3d b.dwg", "AreBoth3D", "SwitchMode 1"}));
  EXPECT_TRUE(g_control->Template()->m_b3D);
  EXPECT_TRUE(Boxes().empty());
  // The bars follow the mode; hiding the other mode's bars leaves the
  // properties on.
  CCompareXMainFrm* frame = g_control->Frame();
  ASSERT_NE(frame, nullptr);
  // The style bit is the bar's own state. IsWindowVisible would also depend on whether the parent
  // windows are shown.
  auto shown = [&](UINT id) { return frame->ToolBar(id) && (frame->ToolBar(id)->GetStyle() & WS_VISIBLE) != 0; };
  EXPECT_TRUE(shown(IDR_COMPAREX_MAIN3D) && shown(IDR_COMPAREX_AUXI3D));
  EXPECT_FALSE(shown(IDR_COMPAREX_MAIN2D) || shown(IDR_COMPAREX_AUXI2D));
  ole::Variant main, auxi;
  ASSERT_EQ(host.get(NYXCOMPAREX_SHOWMAINTOOLBAR, &main), S_OK);
  ASSERT_EQ(host.get(NYXCOMPAREX_SHOWAUXITOOLBAR, &auxi), S_OK);
  EXPECT_TRUE(main.boolVal && auxi.boolVal);
  // The user hiding the 3D main bar turns the property off, and the 2D
  // bars stay hidden.
  frame->ShowToolBar(IDR_COMPAREX_MAIN3D, FALSE);
  ASSERT_EQ(host.get(NYXCOMPAREX_SHOWMAINTOOLBAR, &main), S_OK);
  EXPECT_FALSE(main.boolVal);
  EXPECT_FALSE(shown(IDR_COMPAREX_MAIN2D) || shown(IDR_COMPAREX_AUXI2D));
}

TEST_F(Control, APathThatIsNoRegularFileIsReportedAndOnlyAMissingOneStillOpens) {
  const std::string fifo = (dir / "pipe").string();
  // Opening a pipe for reading waits until someone writes to it. If the path were opened before
  // its kind is checked, the test would hang here instead of failing.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string other = File("b.dwg");
  // The second file is set first, so each later put of the first file completes the pair and would
  // start the compare road at once.
  EXPECT_EQ(Put(NYXCOMPAREX_FILE2, ole::Variant(other)), S_OK);
  for (const std::string& blocked : {fifo, std::string("/dev/zero"), dir.string()}) {
    g_calls.clear();
    NyxTest_ClearMessageBoxLog();
    EXPECT_EQ(Put(NYXCOMPAREX_FILE1, ole::Variant(blocked)), S_OK);
    // Not even AreBoth3D is recorded: a path of the wrong kind stops the road before the view is
    // asked anything.
    EXPECT_TRUE(g_calls.empty()) << blocked;
    EXPECT_EQ(Boxes(), std::vector<std::string>{"The file does not exist."}) << blocked;
  }
  g_calls.clear();
  NyxTest_ClearMessageBoxLog();
  EXPECT_EQ(Put(NYXCOMPAREX_FILE1, ole::Variant((dir / "gone.dwg").string())), S_OK);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"The file does not exist."});
  // The user sees the same message for a missing file, but here the road goes on and the view
  // receives the path.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"AreBoth3D", "OpenFiles gone.dwg b.dwg"}));
}

TEST_F(Control, WhatTheViewReportsReachesThePropertiesAndEvents) {
  nyxcomparex::ICompareXOwner& owner = *g_control;
  EXPECT_EQ(owner.GetControlWindow(), g_control);
  owner.OnViewRotateChanged(90);
  owner.OnViewFlipChanged(2);
  owner.OnViewPageChanged(3);
  owner.FireExtentsChanged();  // values read back from the view
  owner.FireStatusChanged(4);
  EXPECT_EQ(events, (std::vector<std::string>{"event 5 90.000000", "event 6 2.000000", "event 4 3.000000",
                                              "event 3 1.000000 2.000000 3.000000 4.000000", "event 1 4.000000"}));
  EXPECT_EQ(g_control->Props().rotate, 90);
  EXPECT_EQ(g_control->Props().flip, 2);
  EXPECT_EQ(g_control->Props().page, 3);
  // The view's filter command toggled a filter: only the property follows.
  g_calls.clear();
  owner.SetResultFilter(1, FALSE);
  EXPECT_FALSE(g_control->Props().viewDeletions);
  EXPECT_FALSE(owner.GetResultFilter(1));
  EXPECT_TRUE(owner.GetResultFilter(0));
  EXPECT_TRUE(g_calls.empty());
  // The open command chose files: the compare road runs once both are set.
  owner.SetFileFromView(TRUE, File("a.dwg").c_str());
  owner.SetFileFromView(FALSE, File("b.dwg").c_str());
  EXPECT_EQ(g_control->Props().file1, (dir / "a.dwg").string());
  EXPECT_EQ(g_calls, (std::vector<std::string>{"AreBoth3D", "OpenFiles a.dwg b.dwg"}));
}

TEST_F(Control, PrintRunsWithThePromptSwitchInvertedAndRestored) {
  EXPECT_EQ(host.call(NYXCOMPAREX_PRINT, {ole::Variant(true)}), S_OK);
  EXPECT_EQ(host.call(NYXCOMPAREX_PRINTPREVIEW, {ole::Variant(false)}), S_OK);
  // The argument is the opposite of the prompt switch: PRINT with true runs with prompt 0,
  // PRINTPREVIEW with false runs with prompt 1.
  const std::vector<std::string> expected = {"Command 0 prompt 0", "Command 1 prompt 1"};
  EXPECT_EQ(g_calls, expected);
  EXPECT_TRUE(static_cast<RecordingView*>(g_control->ViewOps())->m_bPrompt);
}

TEST_F(Control, ThePropertiesVerbShowsBothPagesUnderTheirTitles) {
  std::vector<std::string> titles;
  // The responder receives the pages in place of a modal property sheet. It captures titles by
  // reference, so it has to be removed before this test returns.
  ole::SetPropertyFrameResponder([&](HWND, const std::vector<IPropertyPage*>& pages) {
    for (IPropertyPage* p : pages) {
      PROPPAGEINFO info{};
      if (p->GetPageInfo(&info) == S_OK) titles.push_back(ole::Utf16ToUtf8(ole::Utf16View(info.pszTitle)));
      // The page allocates the title and the caller frees it. The structure starts zeroed and
      // CoTaskMemFree accepts null, so this also holds when GetPageInfo fails.
      CoTaskMemFree(info.pszTitle);
    }
    return false;
  });
  EXPECT_EQ(host.verb(OLEIVERB_PROPERTIES), S_OK);
  ole::SetPropertyFrameResponder(nullptr);
  EXPECT_EQ(titles, (std::vector<std::string>{"General", "View"}));
}

TEST_F(Control, TheViewPageShowsTheZoomAndRotationAndWritesTheRadiosChoice) {
  EXPECT_EQ(Put(NYXCOMPAREX_ZOOMTYPE, ole::Variant(short(5))), S_OK);
  EXPECT_EQ(Put(NYXCOMPAREX_ROTATE, ole::Variant(short(90))), S_OK);
  IPropertyPage* page = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_ComXViewPropPage, nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage,
                             reinterpret_cast<void**>(&page)),
            S_OK);
  IUnknown* object = host.object();
  // The page must know its object before it is activated, because the radios are expected to show
  // the object's values as soon as the dialog exists.
  ASSERT_EQ(page->SetObjects(1, &object), S_OK);
  HWND frame = CreateWindowExA(0, "NyxCompareXControlTest", "sheet", WS_OVERLAPPEDWINDOW, 0, 0, 500, 300, nullptr,
                               nullptr, nullptr, nullptr);
  RECT r{0, 0, 480, 260};
  ASSERT_EQ(page->Activate(frame, &r, FALSE), S_OK);
  HWND dialog = GetWindow(frame, GW_CHILD);
  ASSERT_NE(dialog, nullptr);
  auto checked = [&](int id) { return SendMessageA(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED; };
  auto enabled = [&](int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; };
  // Zoom type 5 has no radio of its own: the fit radio shows it; the
  // extents are editable only for custom extents.
  EXPECT_TRUE(checked(IDC_COMXVIEW_FIT));
  EXPECT_FALSE(checked(IDC_COMXVIEW_CUSTOM));
  // The rotation radios have consecutive ids in quarter turns, so offset 1 stands for 90 and
  // offset 2, clicked below, for 180.
  EXPECT_TRUE(checked(IDC_COMXVIEW_ROT0 + 1));
  EXPECT_FALSE(enabled(IDC_COMXVIEW_EXTMINX));
  SendMessageA(GetDlgItem(dialog, IDC_COMXVIEW_CUSTOM), BM_CLICK, 0, 0);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(enabled(IDC_COMXVIEW_EXTMINX + i)) << i;
  SendMessageA(GetDlgItem(dialog, IDC_COMXVIEW_FIT), BM_CLICK, 0, 0);
  EXPECT_FALSE(enabled(IDC_COMXVIEW_EXTMINX));
  SendMessageA(GetDlgItem(dialog, IDC_COMXVIEW_ROT0 + 2), BM_CLICK, 0, 0);
  g_calls.clear();
  ASSERT_EQ(page->Apply(), S_OK);
  ole::Variant zoom, rotate;
  ASSERT_EQ(host.get(NYXCOMPAREX_ZOOMTYPE, &zoom), S_OK);
  ASSERT_EQ(host.get(NYXCOMPAREX_ROTATE, &rotate), S_OK);
  // The zoom type was 5. Clicking the fit radio after the custom one is a real choice, so Apply
  // writes that radio's own value, 3.
  EXPECT_EQ(zoom.iVal, 3);
  EXPECT_EQ(rotate.iVal, 180);
  // The page's writes are ordinary property changes.
  EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "Rotate 180"), g_calls.end());
  // The dialog is a child of the sheet window, so the page is deactivated and released before that
  // window is destroyed.
  page->Deactivate();
  page->SetObjects(0, nullptr);
  page->Release();
  DestroyWindow(frame);
}

// Window creation of controls of their own (the fixture's view is not the
// control's): without the engine the host gets no window; two models
// persisted as the files open in 3D mode, as their setters would have.
TEST_F(Control, WindowCreationRefusedWithoutTheEngineAndPersistedModelsOpenIn3D) {
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgID(u"" NYXCOMPAREX_PROGID, &clsid), S_OK);
  ole::ControlHost refused;
  ctlbase::test::FailLoads(PAN_ERR_NOTLOADED);
  const HRESULT hr = refused.create(clsid, parent, RECT{0, 0, 300, 200});
  // The forced failure is switched off before anything is checked. An assertion that left the test
  // earlier would otherwise carry it into the next test.
  ctlbase::test::FailLoads(0);
  EXPECT_TRUE(FAILED(hr));
  EXPECT_EQ(refused.window(), nullptr);
  const std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  // rfind with start position 0 can match only at the beginning, so this tests the prefix and
  // leaves the rest of the message open.
  EXPECT_EQ(boxes[0].rfind("The rendering engine could not be loaded: ", 0), 0u) << boxes[0];

  const char* model = R"({"kind": "vector", "model": {"name": "M", "children": [
    {"type": "part", "name": "Block", "children": [{"name": "B", "box": [0, 0, 0, 10, 10, 10]}]}]}})";
  std::ofstream(dir / "m1.json") << model;
  std::ofstream(dir / "m2.json") << model;
  auto bag = ole::ComPtr<ole::PropertyBag>::adopt(new ole::PropertyBag);
  bag->set("File1", ole::Variant((dir / "m1.json").string()));
  bag->set("File2", ole::Variant((dir / "m2.json").string()));
  ole::ControlHost persisted;
  ASSERT_EQ(persisted.create(clsid, parent, RECT{0, 0, 300, 200}, bag.get()), S_OK);
  auto* control = dynamic_cast<CNyxCompareXCtrl*>(CWnd::FromHandlePermanent(persisted.window()));
  ASSERT_NE(control, nullptr);
  ASSERT_NE(control->Template(), nullptr);
  EXPECT_TRUE(control->Template()->m_b3D);
  CCompareXMainFrm* frame = control->Frame();
  ASSERT_NE(frame, nullptr);
  auto shown = [&](UINT id) { return (frame->ToolBar(id)->GetStyle() & WS_VISIBLE) != 0; };
  EXPECT_TRUE(shown(nyxcomparex::kToolBar3DMain));
  EXPECT_TRUE(shown(nyxcomparex::kToolBar3DAux));
  EXPECT_FALSE(shown(nyxcomparex::kToolBar2DMain));
  EXPECT_FALSE(shown(nyxcomparex::kToolBar2DAux));
  persisted.destroy();
}
