// Display options of the profile applied to a live engine control.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <ctlbase/ctltest.h>
#include <ctlbase/panattrib.h>

#include <afxresponder.h>
#include <profileutils.h>

#include <functional>

#include "CfgAllDlgs.h"
#include "CfgPages.h"
#include "DOLVControl.h"
#include "NyxViewOptions.h"
#include "NyxView.h"
#include "ViewHelpers.h"
#include "ViewOptions.h"

using namespace ctlbase;
namespace fs = std::filesystem;

namespace {

// A message counts as a change unless it is in this list of reads, so PAN_CTLM_PAINT counts too. A
// new read request that ApplyViewOptions or a command starts to send must be added here, or the
// tests that expect silence will fail.
bool IsSetter(UINT msg) {
  static const std::set<UINT> reads = {PAN_CTLM_GETFILE, PAN_CTLM_GETBASEFONT, PAN_CTLM_GETOPTION, PAN_CTLM_GETMODE,
                                       PAN_CTLM_GETATTRIBUTE};
  return reads.count(msg) == 0;
}

// Gives each test an empty profile and a real control in a popup parent. A test opens a document,
// writes profile keys, calls Apply, then checks both the messages sent and the state read back
// from the control.
class ViewOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    profile = (fs::current_path() / "viewoptions.ini").string();
    // Opening the stream truncates the file, so no key written by an earlier test is left and each
    // key starts at its default.
    std::ofstream(profile) << "";
    // MFC releases m_pszProfileName with free, so it gets its own heap copy and not a pointer into
    // the string member.
    app.m_pszProfileName = strdup(profile.c_str());
    LoadDOLVControls("nyxtest.ini");
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    ASSERT_TRUE(control.Create(RECT{0, 0, 300, 200}, &parent, 1));
  }
  void TearDown() override {
    // Reverse order of SetUp: the child window goes before its parent, since destroying the parent
    // would take the child with it, and the control library is released last.
    control.DestroyWindow();
    parent.DestroyWindow();
    FreeDOLVControls();
  }
  void Open(const char* json) {
    std::ofstream("doc.json") << json;
    control.SetFile("doc.json");
    // Loading the document sends messages of its own; clearing the log here keeps them out of what
    // a test examines afterwards.
    test::ClearMessageLog(control.GetHwnd());
  }
  // The requests that change the control, sent by one ApplyViewOptions.
  std::vector<test::LogEntry> Apply() {
    test::ClearMessageLog(control.GetHwnd());
    EXPECT_EQ(ApplyViewOptions(&view, &control), 1);
    std::vector<test::LogEntry> sets;
    for (const auto& e : test::MessageLog(control.GetHwnd()))
      if (IsSetter(e.msg)) sets.push_back(e);
    return sets;
  }
  // Asks the control directly, not through the code under test. The answer comes back through the
  // pointer in lParam and stays 0 if nothing is written there.
  DWORD Option(int index) {
    DWORD v = 0;
    control.SendMessageA(PAN_CTLM_GETOPTION, (WPARAM)index, (LPARAM)&v);
    return v;
  }

  std::string profile;
  // AfxGetApp returns this object while a test runs, so profile code that is not handed the
  // application still reaches the file set in SetUp.
  CWinApp app{"ViewOptionsApp"};
  CWnd parent;
  CNyxView view;
  CDOLVControl control;
};

// The bits mark what is hidden, so a key set to 0 sets its bit. SHOWTEXT is 0x2, fill and text
// together 0x3, line weight 0x80; all six off give 0xBB, which leaves 0x4 and 0x40 clear.
TEST_F(ViewOptionsTest, DisplayPartsFollowTheShowKeys) {
  struct Case {
    std::vector<const char*> off;
    unsigned long bits;
  } cases[] = {{{}, 0},
               {{"SHOWLINEWEIGHT"}, 0x80},
               {{"SHOWFILL", "SHOWTEXT"}, 0x3},
               {{"SHOWFILL", "SHOWLINESTYLE", "SHOWTEXT", "SHOWDIMENSION", "SHOWLINEWEIGHT", "SHOWXREFS"}, 0xBB}};
  for (const auto& c : cases) {
    // The profile outlives each case, so all six keys go back to 1 first; otherwise parts hidden
    // by the previous case would add their bits to this one.
    for (const char* key : {"SHOWFILL", "SHOWLINESTYLE", "SHOWTEXT", "SHOWDIMENSION", "SHOWLINEWEIGHT", "SHOWXREFS"})
      app.WriteProfileInt("Options", key, 1);
    for (const char* key : c.off) app.WriteProfileInt("Options", key, 0);
    EXPECT_EQ(DisplayPartsFromProfile(), c.bits) << c.off.size();
  }
}

TEST_F(ViewOptionsTest, TheSameProfileTwiceSendsOnlyTheRepaint) {
  Open(R"({"pages": [{"width": 100, "height": 50}]})");
  app.WriteProfileInt("Options", "SHOWLINEWEIGHT", 0);
  app.WriteProfileInt("Options", "FORCETOBLACK", 1);
  app.WriteProfileString("Options", "2DSELECTION_DIMLEVEL", "0.25");
  app.WriteProfileString("BaseFont", "Face", "DejaVu Sans");
  app.WriteProfileInt("BaseFont", "Size", -13);

  // The messages are gathered into a set because only their presence matters here, not their order
  // or how often each was sent.
  auto first = Apply();
  std::set<UINT> sent;
  for (const auto& e : first) sent.insert(e.msg);
  EXPECT_TRUE(sent.count(PAN_CTLM_SETBASEFONT));
  EXPECT_TRUE(sent.count(PAN_CTLM_SETOPTION));
  EXPECT_TRUE(sent.count(PAN_CTLM_SETMODE));
  EXPECT_TRUE(sent.count(PAN_CTLM_PAINT)) << "the changed dim level repaints";
  EXPECT_EQ(Option(6), 0x80u);
  EXPECT_EQ(control.GetMode(0) & 0x100, 0x100u);
  LOGFONTA font{};
  control.GetBaseFont(font);
  EXPECT_STREQ(font.lfFaceName, "DejaVu Sans");
  EXPECT_EQ(font.lfHeight, -13);

  // The face compares without case; nothing differs now.
  app.WriteProfileString("BaseFont", "Face", "dejavu sans");
  auto second = Apply();
  // Nothing that IsSetter counts may be sent this time, the repaint included. Every leftover
  // message is reported, so one run shows all the settings that were not compared properly.
  for (const auto& e : second) ADD_FAILURE() << "sent again: " << e.msg << " w " << e.w;

  // Switching a setting back off sends just that.
  app.WriteProfileInt("Options", "FORCETOBLACK", 0);
  // The line weight, font and dim level still match the control, so clearing bit 0x100 of mode 0
  // is the single change left to send.
  auto third = Apply();
  ASSERT_EQ(third.size(), 1u);
  EXPECT_EQ(third[0].msg, (UINT)PAN_CTLM_SETMODE);
  EXPECT_EQ(control.GetMode(0) & 0x100, 0u);
}

TEST_F(ViewOptionsTest, ARasterTakesOnlyTheFontAndForceToBlack) {
  Open(R"({"kind": 1, "pages": [{"width": 40, "height": 30}]})");
  PAN_CtlFileInfo info{};
  control.GetFile(info);
  // Stops the test if the document did not open as a raster; the checks below would otherwise say
  // nothing about rasters.
  ASSERT_EQ(info.nType, PAN_KIND_RASTER);
  app.WriteProfileInt("Options", "SHOWTEXT", 0);
  app.WriteProfileInt("Options", "FORCETOBLACK", 1);
  app.WriteProfileString("Options", "2DSELECTION_DIMLEVEL", "0.1");
  for (const auto& e : Apply()) {
    EXPECT_NE(e.msg, (UINT)PAN_CTLM_SETOPTION) << "no vector option on a raster";
    EXPECT_NE(e.msg, (UINT)PAN_CTLM_PAINT);
  }
  // On a vector document SHOWTEXT set to 0 would give 0x2 here.
  EXPECT_EQ(Option(6), 0u);
  EXPECT_EQ(control.GetMode(0) & 0x100, 0x100u);
}

TEST_F(ViewOptionsTest, TheAxesSizeIsKeptInTheAxesConfiguration) {
  Open(R"({"hints": 1024, "pages": [{"width": 40, "height": 30}]})");
  auto configuration = [&] {
    PAN_CtlAttribRequest request;
    request.target = PAN_AttribTarget(0, nullptr);
    request.key = DOLV_ATTRIB_AXES_CONFIGURATION;
    control.SendMessageA(PAN_CTLM_GETATTRIBUTE, 0, reinterpret_cast<LPARAM>(&request));
    // The pointer form of any_cast yields null for an empty value or another type instead of
    // throwing, which is how a missing configuration becomes "(none)".
    const auto* text = boost::any_cast<std::string>(&request.value);
    return text ? *text : std::string("(none)");
  };
  EXPECT_EQ(GetAxesSize(&control), 100) << "no configuration: full size";
  struct {
    int percent;
    // The size runs linearly from 20 to 90, that is 20 + 0.7 * percent: 50 gives 55.0 and 33 gives
    // 43.1. Reading turns this round, and the fractional 43.1 must still come back as exactly 33.
    const char* size;
  } cases[] = {{0, "SIZE=20.0"}, {50, "SIZE=55.0"}, {100, "SIZE=90.0"}, {33, "SIZE=43.1"}};
  for (const auto& c : cases) {
    SetAxesSize(&control, c.percent);
    EXPECT_EQ(configuration(), c.size);
    EXPECT_EQ(GetAxesSize(&control), c.percent);
  }

  // Other items of the configuration stay; a size that does not read as a
  // number is the full size.
  PAN_CtlAttribRequest set;
  set.target = PAN_AttribTarget(0, nullptr);
  set.key = DOLV_ATTRIB_AXES_CONFIGURATION;
  set.value = std::string("COLOR=255;SIZE=abc");
  control.SendMessageA(PAN_CTLM_SETATTRIBUTE, 0, reinterpret_cast<LPARAM>(&set));
  EXPECT_EQ(GetAxesSize(&control), 100);
  SetAxesSize(&control, 10);
  // Only the SIZE item is rewritten, 20 + 0.7 * 10 = 27.0; COLOR keeps its value and its place in
  // front.
  EXPECT_EQ(configuration(), "COLOR=255;SIZE=27.0");

  // The profile's size is applied to a 3D model once.
  app.WriteProfileInt("Options", "AxesSize", 40);
  Apply();
  EXPECT_EQ(GetAxesSize(&control), 40);
  for (const auto& e : Apply()) EXPECT_NE(e.msg, (UINT)PAN_CTLM_SETATTRIBUTE) << "the same size is not sent again";
  // Without a control the answer is 0, unlike the 100 given for a control that has no
  // configuration.
  EXPECT_EQ(GetAxesSize(nullptr), 0);
}

// A model is shaded smooth or flat as the profile says, once.
TEST_F(ViewOptionsTest, AModelIsShadedAsTheProfileSays) {
  Open(R"({"hints": 1024, "pages": [{"width": 40, "height": 30}]})");
  const PAN_EntityRef model(0, nullptr);
  for (int smooth : {0, 1}) {
    app.WriteProfileInt("Options", "SMOOTHSHADING", smooth);
    Apply();
    // The mask keeps the two shading bits: 0x10000 is flat, 0x20000 smooth. Comparing the masked
    // value also fails if both are set, so switching to smooth must clear the flat bit left by the
    // first round.
    EXPECT_EQ(control.GetDisplayMode(model, 6) & 0x30000, smooth ? 0x20000u : 0x10000u) << smooth;
    for (const auto& e : Apply()) EXPECT_NE(e.msg, (UINT)PAN_CTLM_SETATTRIBUTE) << "the same shading is not sent again";
  }
}

// A model read from exact geometry takes the profile's mesh resolution, once.
TEST_F(ViewOptionsTest, AModelOfExactGeometryTakesTheMeshResolution) {
  Open(R"({"hints": 1024, "pages": [{"width": 40, "height": 30}]})");
  auto level = [&] {
    // Starts at a value no test writes, so a call that leaves it untouched cannot pass for
    // resolution 2.
    unsigned char v = 99;
    control.GetMeshResolution(&v, PAN_EntityRef(0, nullptr), 6);
    return int(v);
  };
  app.WriteProfileInt("Options", "MESHRESOLUTIONDEFAULT", 2);
  // LOADFACETEDDATA is not in the profile yet, so this runs on its default, under which the
  // resolution must not reach the model. Writing 0 below lets it through.
  Apply();
  EXPECT_NE(level(), 2) << "faceted data is read as it is";
  app.WriteProfileInt("Options", "LOADFACETEDDATA", 0);
  Apply();
  EXPECT_EQ(level(), 2);
  for (const auto& e : Apply()) EXPECT_NE(e.msg, (UINT)PAN_CTLM_SETATTRIBUTE) << "the same resolution is not sent again";
}

// A view document that hands out one prepared control and keeps the
// background colours it was given.
class COptionsDoc : public CDocument, public INyxViewDocument {
 public:
  CDOLVControl* control = nullptr;
  // The tests set this directly, as SetDocType does nothing here. The 3D options command opens its
  // sheet for 6 and not for 1.
  int type = 1;
  // One entry per call, so a test can tell a colour applied once from one applied twice.
  std::vector<COLORREF> backgrounds;
  void CreateViewControl(CWnd*, const RECT&) override {}
  CDOLVControl* GetViewControl() const override { return control; }
  void CreateOverlays(CNyxView*) override {}
  BOOL OnFileLoaded(LPCSTR, CNyxView*) override { return TRUE; }
  void SetInPlaceUpdate(BOOL) override {}
  int GetDocType() const override { return type; }
  void SetDocType(int) override {}
  CMarkupControl* GetMarkupControl() const override { return nullptr; }
  void ForgetMarkupControl() override {}
  CString GetFilePath() const override { return "doc.json"; }
  void SetBackgroundColor(COLORREF colour) override {
    backgrounds.push_back(colour);
    if (control) control->SetFgBgColor(1, colour);
  }
};

class OptionsCommandTest : public ViewOptionsTest {
 protected:
  void SetUp() override {
    ViewOptionsTest::SetUp();
    doc.control = &control;
    view.m_pDocument = &doc;
    Open(R"({"pages": [{"width": 100, "height": 80}]})");
    // Open hands the file straight to the control, so the view has to be told to read the file's
    // data afterwards.
    view.RefreshFileInfo();
  }
  void TearDown() override {
    AfxSetModalResponder(nullptr);
    // The document is a member of this derived fixture and is destroyed before the view in the
    // base. MFC's view destructor uses a document pointer that is still set, so it is cleared
    // here.
    view.m_pDocument = nullptr;
    ViewOptionsTest::TearDown();
  }
  // Runs a command; the responder gets the options sheet.
  int Command(UINT id, const std::function<INT_PTR(CCfgAllDlgs*)>& respond) {
    // Counts the options sheets opened, which is the return value. Any other modal window is
    // cancelled without being counted.
    int opened = 0;
    AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
      auto* sheet = dynamic_cast<CCfgAllDlgs*>(w);
      if (!sheet) return IDCANCEL;
      ++opened;
      return respond(sheet);
    });
    view.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr);
    // The responder holds references to this call's locals and must not outlive it.
    AfxSetModalResponder(nullptr);
    return opened;
  }
  COptionsDoc doc;
};

TEST_F(OptionsCommandTest, OkOnTheSheetAppliesWhatThePagesWrote) {
  const int opened = Command(ID_OPTIONS_GENERAL, [](CCfgAllDlgs* s) -> INT_PTR {
    // MFC creates a page's window when the page is first activated, so each page is made active
    // before its controls are touched.
    s->SetActivePage(s->m_p2DColors);
    s->m_p2DColors->m_btnBackground.SetColor(RGB(10, 20, 30));
    s->SetActivePage(s->m_pGeneral);
    s->m_pGeneral->CheckDlgButton(6231, BST_UNCHECKED);  // text
    s->PressButton(PSBTN_OK);
    return IDOK;
  });
  EXPECT_EQ(opened, 1);
  // The default of -1 tells a written 0 from a key that was never written.
  EXPECT_EQ(CProfileUtils::GetProfileIntA("Options", "SHOWTEXT", -1), 0);
  ASSERT_EQ(doc.backgrounds.size(), 1u);
  EXPECT_EQ(doc.backgrounds[0], RGB(10, 20, 30));
  EXPECT_EQ(control.GetFgBgColor(1), RGB(10, 20, 30));
  EXPECT_EQ(Option(6) & 0x2, 0x2u) << "text hidden on the control";
}

TEST_F(OptionsCommandTest, CancelLeavesTheControlAlone) {
  EXPECT_EQ(Command(ID_OPTIONS_GENERAL, [](CCfgAllDlgs* s) -> INT_PTR {
              s->SetActivePage(s->m_pGeneral);
              s->m_pGeneral->CheckDlgButton(6231, BST_UNCHECKED);
              return IDCANCEL;
            }),
            1);
  EXPECT_TRUE(doc.backgrounds.empty());
  // The log reaches back to Open in SetUp, so this covers the refresh of the view as well as the
  // cancelled command; reads are allowed.
  for (const auto& e : test::MessageLog(control.GetHwnd())) EXPECT_FALSE(IsSetter(e.msg)) << e.msg;
}

TEST_F(OptionsCommandTest, TheThreeDCommandIsForThreeDViewsAndTakesTheThreeDBackground) {
  EXPECT_EQ(Command(ID_OPTIONS3D_GENERAL, [](CCfgAllDlgs*) -> INT_PTR { return IDOK; }), 0);
  doc.type = 6;
  CProfileUtils::WriteProfileColor("UI Colors", "BKCOLOR3DOPTION", RGB(1, 2, 3));
  // No page is edited. Pressing OK alone must apply the 3D background stored in the profile.
  EXPECT_EQ(Command(ID_OPTIONS3D_GENERAL, [](CCfgAllDlgs* s) -> INT_PTR {
              s->PressButton(PSBTN_OK);
              return IDOK;
            }),
            1);
  ASSERT_EQ(doc.backgrounds.size(), 1u);
  EXPECT_EQ(doc.backgrounds[0], RGB(1, 2, 3));
  // Without a control the command opens nothing.
  doc.control = nullptr;
  EXPECT_EQ(Command(ID_OPTIONS_GENERAL, [](CCfgAllDlgs*) -> INT_PTR { return IDOK; }), 0);
}

TEST(ViewOptions, MissingViewOrControlAnswersZero) {
  CNyxView view;
  CDOLVControl control;
  // The control has no window here. 0 marks a call that did nothing, against the 1 that Apply
  // expects.
  EXPECT_EQ(ApplyViewOptions(nullptr, &control), 0);
  EXPECT_EQ(ApplyViewOptions(&view, nullptr), 0);
}

}  // namespace
