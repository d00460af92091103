// The control view's answers to the markup control: points converted and
// snapped on a model, the pick kind's snap and highlight, the picked vertex
// handed on only with the 3D leader plug-in beside the control, and the
// service requests, none of which writes through a missing address.
#include <DOLVControl.h>
#include <MeasureDlg2D.h>
#include <MeasureSheet2D.h>
#include <MeasureSheet3D.h>
#include <NyxMrkpXIds.h>
#include <PickKindSnaps3D.h>
#include <SnapTopology3D.h>
#include <ViewStateMngr.h>
#include <ctlbase/panmodel.h>
#include <ctlbase/panmsgs.h>
#include <ctlbase/panshow.h>
#include <notelib/mrkprotocol.h>
#include <nyxtree.h>

#include <array>
#include <cmath>
#include <sstream>

#include "MarkupX.h"
#include "SorvanoXDoc.h"
#include "viewerhost.h"

using namespace sorvanoxtest;

namespace {

// A box and a cylinder seen from the front right, above.
constexpr char kBlocks[] = R"({"kind": "vector", "model": {"name": "Blocks", "children": [
  {"type": "part", "name": "Box", "children": [{"name": "Block", "box": [0, 0, 0, 40, 20, 10]}]},
  {"type": "part", "name": "Pin", "children": [
    {"name": "Shaft", "cylinder": {"base": [70, 10, 0], "radius": 8, "height": 10}}]}]}})";

// The engine's show-entity requests of one window, read as they pass.
struct ShowRecorder {
  struct Request {
    int action;
    int32_t values[4];
  };
  static inline std::vector<Request> requests;
  static inline WNDPROC previous = nullptr;
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == PAN_CTLM_SHOWENTITY && w == 1 && l) {
      const auto& r = *reinterpret_cast<const PAN_CtlShowEntityRef*>(l);
      requests.push_back({r.nAction, {r.nValues[0], r.nValues[1], r.nValues[2], r.nValues[3]}});
    }
    return CallWindowProcA(previous, h, m, w, l);
  }
  explicit ShowRecorder(HWND engine) : m_engine(engine) {
    requests.clear();
    previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(engine, GWLP_WNDPROC, LONG_PTR(&Proc)));
  }
  ~ShowRecorder() { SetWindowLongPtrA(m_engine, GWLP_WNDPROC, LONG_PTR(previous)); }
  HWND m_engine;
};

class MarkupRequests : public MarkupLoggedControl {
 protected:
  CNyxXView* View() { return Control().ActiveView(); }
  LRESULT Ask(UINT message, WPARAM w, void* l) {
    return SendMessageA(View()->GetSafeHwnd(), message, w, reinterpret_cast<LPARAM>(l));
  }
  void OpenBlocks() {
    const fs::path file = dir / "blocks.json";
    std::ofstream(file) << kBlocks;
    Open(file.string());
    ASSERT_TRUE(View()->Is3D());
    PAN_CtlCamera camera{{140, -120, 160}, {35, 10, 5}, {0, 0, 1}};
    View()->Engine()->Request1122(LPARAM(&camera));
  }
  void OpenPlan() { Open(std::string(NYX_SOURCE_DIR) + "/examples/plan.json"); }
  // The client point where a model point is drawn, moved by a few pixels.
  std::array<double, 3> At(tagPAN_Point p, int dx = 0, int dy = 0) {
    View()->Engine()->WorldToClient(p);
    return {std::round(p.x) + dx, std::round(p.y) + dy, 0};
  }
  bool Enter() {
    Variant ok;
    EXPECT_EQ(Call("EnterMarkupMode", {}, &ok), S_OK);
    return ok.vt == VT_BOOL && ok.boolVal;
  }
  // The markup window the markup control drives over the engine window.
  HWND MarkupWindow() { return FindWindowExA(View()->EngineWindow(), nullptr, "NotelibMarkupCtl", nullptr); }
  // Lines of the markup control's log that start with text.
  std::vector<std::string> Logged(const std::string& text) {
    std::istringstream in(FileBytes(log));
    std::vector<std::string> found;
    for (std::string line; std::getline(in, line);)
      if (line.rfind(text, 0) == 0) found.push_back(line);
    return found;
  }
  // The control's registered module moved into a folder of the test's, so
  // plug-ins are looked for there.
  fs::path MoveModuleFolder() {
    const fs::path folder = dir / "module";
    fs::create_directories(folder);
    const std::string key = "CLSID\\" + ole::GuidToString(CLSID_SorvanoXCtrl) + "\\InprocServer32";
    const std::string path = (folder / "libSorvanoX.so").string();
    EXPECT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, path.c_str(), DWORD(path.size())), ERROR_SUCCESS);
    return folder;
  }
};

TEST_F(MarkupRequests, RequestsWithoutAnAddressAnswerZeroAndWriteNothing) {
  OpenBlocks();
  ASSERT_TRUE(Enter());
  CViewStateMngr* states = View()->GetViewStateMngr();
  ASSERT_NE(states, nullptr);
  const size_t kept = states->GetStates().size();
  const struct {
    UINT message;
    WPARAM w;
  } kCases[] = {{6153, 0}, {6153, 1}, {6154, 0x3E}, {2992, 6}, {2992, 7}, {2992, 12}, {2992, 14}, {2992, 15},
                {2992, 16}, {2292, 0}};
  for (const auto& k : kCases) {
    SCOPED_TRACE(std::to_string(k.message) + " w " + std::to_string(k.w));
    EXPECT_EQ(Ask(k.message, k.w, nullptr), 0);
  }
  EXPECT_EQ(states->GetStates().size(), kept) << "no view state was captured for nobody";

  // With an address each stores its answer.
  HCURSOR cursor = HCURSOR(intptr_t(-1));
  EXPECT_EQ(Ask(2992, 6, &cursor), 0);
  EXPECT_EQ(cursor, nullptr) << "no magnifier or pan mode";
  INyxTree* tree = nullptr;
  Ask(2992, 7, &tree);
  EXPECT_EQ(tree, View()->GetModelTreePanel());
  EXPECT_NE(tree, nullptr);
  int32_t id = -7;
  Ask(2992, 14, &id);
  EXPECT_GE(id, 0);
  EXPECT_NE(states->GetState(id), nullptr);
  // Code 16 forgets a key's state only for a positive key; 13 links the
  // current page's.
  Ask(2992, 13, nullptr);
  EXPECT_NE(states->GetStateIDForKey(1), -1);
  EXPECT_EQ(states->GetCurrentPageKey(), 1);
  int32_t key = 0;
  Ask(2992, 16, &key);
  EXPECT_NE(states->GetStateIDForKey(1), -1);
  key = 1;
  Ask(2992, 16, &key);
  EXPECT_EQ(states->GetStateIDForKey(1), -1);
  // Unknown codes do nothing.
  EXPECT_EQ(Ask(2992, 17, &key), 0);
  EXPECT_EQ(key, 1);
}

TEST_F(MarkupRequests, AClientPointBecomesAWorldPointAtTheDepthAsked) {
  OpenPlan();
  tagPAN_Point world{12, 7, 0};
  tagPAN_Point client = world;
  View()->Engine()->WorldToClient(client);
  for (WPARAM w : {WPARAM(0), WPARAM(1)}) {
    tagPAN_Point asked{client.x, client.y, 3.0};
    tagPAN_Point expected{client.x, client.y, w == 1 ? 0.5 : 3.0};
    View()->Engine()->ClientToWorld(expected);
    EXPECT_EQ(Ask(6153, w, &asked), 1);
    EXPECT_NEAR(asked.x, world.x, 1e-6);
    EXPECT_NEAR(asked.y, world.y, 1e-6);
    EXPECT_DOUBLE_EQ(asked.z, expected.z) << w;
  }
}

TEST_F(MarkupRequests, ASnapTriesTheKindsAskedInTheirOrderOnModelsOnly) {
  OpenBlocks();
  const tagPAN_Point corner{40, 0, 10}, rim{78, 10, 10}, axis{70, 10, 10};
  const struct {
    const char* what;
    WPARAM kinds;
    tagPAN_Point near;
    int dx;
    LRESULT answer;
    tagPAN_Point want;
  } kCases[] = {
      {"vertex and arc centre near a circular edge: its centre", 0x12, rim, 2, 1, axis},
      {"vertex and arc centre at a corner: the vertex first", 0x12, corner, 1, 1, corner},
      {"a vertex only, near the circle: nothing", 0x2, rim, 2, 0, {}},
      {"no kinds: nothing", 0, corner, 0, 0, {}},
  };
  for (const auto& k : kCases) {
    SCOPED_TRACE(k.what);
    std::array<double, 3> record = At(k.near, k.dx, 0);
    const std::array<double, 3> asked = record;
    ASSERT_EQ(Ask(6154, k.kinds, record.data()), k.answer);
    if (k.answer == 0) {
      EXPECT_EQ(record, asked) << "the record stays as it was";
      continue;
    }
    EXPECT_NEAR(record[0], k.want.x, 1e-6);
    EXPECT_NEAR(record[1], k.want.y, 1e-6);
    EXPECT_NEAR(record[2], k.want.z, 1e-6);
  }
  EXPECT_EQ(View()->GetActiveSnap(), nullptr) << "the snaps live for the request only";

  OpenPlan();
  std::array<double, 3> record{100, 100, 0};
  EXPECT_EQ(Ask(6154, 0x3E, record.data()), 0) << "a drawing is no model";
}

TEST_F(MarkupRequests, APickKindChangeSwapsTheSnapAndTheHighlightWhileAnEntityIsMade) {
  OpenBlocks();
  EXPECT_EQ(Ask(6156, 0, nullptr), 0) << "outside markup mode";
  ASSERT_TRUE(Enter());
  HWND markup = MarkupWindow();
  ASSERT_TRUE(markup);
  ShowRecorder shows(View()->EngineWindow());
  auto setKind = [&](int kind) { SendMessageA(markup, MRK_CTLM_SETATTRIBUTE, MRK_ATTR_ATTACHMODE, kind); };

  // Not picking (no entity being made): the highlight goes, no snap comes.
  setKind(PICK3D_VERTEX);
  EXPECT_EQ(Ask(6156, 0, nullptr), 1);
  EXPECT_EQ(View()->GetActiveSnap(), nullptr);
  EXPECT_TRUE(shows.requests.empty()) << "kind 0 has no highlight, nothing to show";

  SendMessageA(markup, MRK_CTLM_SETMODE, MRK_MODE_CREATE, 0);
  WritePrivateProfileStringA("Options", "VERTICESCOLOR", "65280", "nyxx.ini");
  const struct {
    int from, to;
    const char* snap;  // the snap kind installed, null for none
    std::vector<std::array<int, 5>> shown;  // action, style, class, parameter, colour
  } kSteps[] = {
      {0, PICK3D_VERTEX, "vertex", {{1, 2, 64, 0, 0x00FF00}}},
      {PICK3D_VERTEX, PICK3D_ARCCENTRE, "arc centre", {{2, 2, 64, 0, 0x00FF00}, {1, 2, 32, 30, 0x0000FF}}},
      {PICK3D_ARCCENTRE, PICK3D_FACE, "face", {{2, 2, 32, 30, 0x0000FF}}},
      {PICK3D_FACE, PICK3D_EDGE, "edge", {{1, 2, 32, 0, 0x0000FF}}},
  };
  for (const auto& s : kSteps) {
    SCOPED_TRACE(s.snap);
    setKind(s.to);
    shows.requests.clear();
    EXPECT_EQ(Ask(6156, 0, reinterpret_cast<void*>(intptr_t(s.from))), 1);
    CSnap* snap = View()->GetActiveSnap();
    ASSERT_NE(snap, nullptr);
    const std::string kind = dynamic_cast<CSnapArcCenter*>(snap) ? "arc centre"
                             : dynamic_cast<CSnapMidEdge*>(snap) ? "mid-edge"
                             : dynamic_cast<CSnapEdge*>(snap)    ? "edge"
                             : dynamic_cast<CSnapVertex*>(snap)  ? "vertex"
                                                                 : "face";
    EXPECT_EQ(kind, s.snap);
    ASSERT_EQ(shows.requests.size(), s.shown.size());
    for (size_t i = 0; i < s.shown.size(); ++i) {
      const auto& r = shows.requests[i];
      EXPECT_EQ((std::array<int, 5>{r.action, r.values[0], r.values[1], r.values[2], r.values[3]}), s.shown[i]) << i;
    }
  }
  // The same kind again changes nothing.
  CSnap* kept = View()->GetActiveSnap();
  shows.requests.clear();
  EXPECT_EQ(Ask(6156, 0, reinterpret_cast<void*>(intptr_t(PICK3D_EDGE))), 1);
  EXPECT_EQ(View()->GetActiveSnap(), kept);
  EXPECT_TRUE(shows.requests.empty());

  // The snap goes with markup mode.
  Variant left;
  ASSERT_EQ(Call("ExitMarkupMode", {}, &left), S_OK);
  ASSERT_TRUE(left.vt == VT_BOOL && left.boolVal);
  EXPECT_EQ(View()->GetActiveSnap(), nullptr);
  ASSERT_TRUE(Enter());
  markup = MarkupWindow();
  SendMessageA(markup, MRK_CTLM_SETMODE, MRK_MODE_CREATE, 0);

  // An unset or -1 vertex colour is red.
  for (const char* colour : {"-1", ""}) {
    WritePrivateProfileStringA("Options", "VERTICESCOLOR", colour, "nyxx.ini");
    setKind(PICK3D_VERTEX);
    shows.requests.clear();
    Ask(6156, 0, reinterpret_cast<void*>(intptr_t(0)));
    ASSERT_EQ(shows.requests.size(), 1u) << colour;
    EXPECT_EQ(shows.requests[0].values[3], 0x0000FF) << colour;
    setKind(0);
    Ask(6156, 0, reinterpret_cast<void*>(intptr_t(PICK3D_VERTEX)));
  }
}

TEST_F(MarkupRequests, APickedVertexGoesToTheMarkupControlOnlyWithTheLeaderPlugInBesideTheControl) {
  OpenBlocks();
  ASSERT_TRUE(Enter());
  const fs::path folder = MoveModuleFolder();
  CSnapVertex snap(View()->Engine(), View()->GetSafeHwnd());
  std::array<double, 3> at = At({40, 0, 10}, 1, 0);
  ASSERT_TRUE(snap.HitTest(int(at[0]), int(at[1]), 0));
  snap.m_nState = 1;

  NyxTest_ClearMessageBoxLog();
  EXPECT_EQ(Ask(2292, 0, &snap), 0);
  ASSERT_EQ(MessageTexts().size(), 1u);
  EXPECT_EQ(MessageTexts()[0], "The library rir_qoswen.dll is missing.");
  EXPECT_EQ(NyxTest_MessageBeeps(), std::vector<UINT>{UINT(-1)});
  EXPECT_TRUE(Logged("SendMarkupMessage 2294").empty());

  // This build's form of the plug-in's name counts, in any letter case.
  std::ofstream(folder / "RIR_Qoswen.so") << "";
  NyxTest_ClearMessageBoxLog();
  snap.m_nState = 0;
  EXPECT_EQ(Ask(2292, 0, &snap), 0) << "no point picked yet";
  EXPECT_EQ(Ask(2292, 0, nullptr), 0);
  EXPECT_TRUE(Logged("SendMarkupMessage 2294").empty());
  snap.m_nState = 1;
  EXPECT_EQ(Ask(2292, 0, &snap), 1);
  EXPECT_TRUE(MessageTexts().empty());
  const std::vector<std::string> sent = Logged("SendMarkupMessage 2294 3 ");
  EXPECT_EQ(sent.size(), 1u);
}

TEST_F(MarkupRequests, TheMeasurementServiceRequestsClearOnlyTheShownPageAndCloseTheSheet) {
  OpenPlan();
  View()->StartEcadMeasurement(C2DMeasurePropSheetDlg::kDistance);
  C2DMeasurePropSheetDlg* sheet = View()->Get2DMeasureSheet();
  ASSERT_NE(sheet, nullptr);
  C2DMeasureDlg* page = sheet->GetActivePage();
  ASSERT_NE(page, nullptr);
  auto pick = [&] { page->AddPoint(0, CPanPoint{1, 1}, TRUE); };
  pick();
  ASSERT_EQ(page->GetCurrentPoints().size(), 1u);
  Ask(2992, 9, nullptr);
  EXPECT_EQ(page->GetCurrentPoints().size(), 1u) << "the area page is not the one shown";
  Ask(2992, 8, nullptr);
  EXPECT_TRUE(page->GetCurrentPoints().empty());

  sheet->SetActivePage(C2DMeasurePropSheetDlg::kArea);
  page = sheet->GetActivePage();
  ASSERT_NE(page, nullptr);
  pick();
  ASSERT_FALSE(page->GetCurrentPoints().empty());
  Ask(2992, 8, nullptr);
  EXPECT_FALSE(page->GetCurrentPoints().empty());
  Ask(2992, 9, nullptr);
  EXPECT_TRUE(page->GetCurrentPoints().empty());

  Ask(2992, 10, nullptr);
  EXPECT_EQ(View()->Get2DMeasureSheet(), nullptr);
  EXPECT_FALSE(View()->IsMeasuring());
}

TEST_F(MarkupRequests, AnEcadRequestAndThe3DScaleReachTheMarkupControlOnlyInMarkupMode) {
  Open(std::string(NYX_SOURCE_DIR) + "/examples/amp_board.json");
  ASSERT_TRUE(View()->IsEcad());
  EXPECT_EQ(View()->SendEcadRequestToMarkup(5), 0);
  View()->SetMarkupScale3D(2.5);
  ASSERT_TRUE(Enter());
  EXPECT_TRUE(Logged("SendMarkupMessage 3195").empty()) << "nothing outside markup mode";
  View()->SendEcadRequestToMarkup(5);
  EXPECT_EQ(Logged("SendMarkupMessage 3195 5 0").size(), 1u);

  // The scale goes straight to the markup control's window: item 7 and
  // three equal factors.
  static std::vector<std::array<double, 4>> scales;
  static WNDPROC previous = nullptr;
  scales.clear();
  HWND control = View()->Markup()->GetSafeHwnd();
  previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
      control, GWLP_WNDPROC, LONG_PTR(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == 5155 && l) {
          const double* v = reinterpret_cast<const double*>(l);
          scales.push_back({double(w), v[0], v[1], v[2]});
        }
        return CallWindowProcA(previous, h, m, w, l);
      })));
  View()->SetMarkupScale3D(2.5);
  SetWindowLongPtrA(control, GWLP_WNDPROC, LONG_PTR(previous));
  ASSERT_EQ(scales.size(), 1u);
  EXPECT_EQ(scales[0], (std::array<double, 4>{7, 2.5, 2.5, 2.5}));

  Variant left;
  ASSERT_EQ(Call("ExitMarkupMode", {}, &left), S_OK);
  OpenPlan();
  ASSERT_FALSE(View()->IsEcad());
  ASSERT_TRUE(Enter());
  EXPECT_EQ(View()->SendEcadRequestToMarkup(5), 0) << "a drawing is no design";
  EXPECT_EQ(Logged("SendMarkupMessage 3195").size(), 1u);
}

TEST_F(MarkupRequests, TheMeasurementSheetRequestsOpenTheMarkupSheetOnTheirPages) {
  OpenBlocks();
  ASSERT_TRUE(Enter());
  const fs::path folder = MoveModuleFolder();
  // The sheet for markup needs the dimension plug-ins beside the control.
  NyxTest_ClearMessageBoxLog();
  Ask(2992, 3, nullptr);
  EXPECT_EQ(View()->Get3DMeasureSheet(), nullptr);
  EXPECT_EQ(MessageTexts().size(), 1u);
  for (const char* name : {"rir_rowk.so", "rir_pefs.so", "rir_tuzb.so"}) std::ofstream(folder / name) << "";
  const struct {
    WPARAM code;
    int page;
  } kCases[] = {{2, 4}, {3, 0}, {4, 1}, {5, 2}};
  for (const auto& k : kCases) {
    SCOPED_TRACE(k.code);
    Ask(2992, k.code, nullptr);
    C3DMeasurePropSheetDlg* sheet = View()->Get3DMeasureSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->GetSafeHwnd() && sheet->IsWindowVisible());
    EXPECT_TRUE(sheet->m_bMarkup);
    EXPECT_EQ(sheet->GetActiveIndex(), k.page);
  }
}

TEST_F(MarkupRequests, TheCentreRequestCentresAModelAndLeavesADrawing) {
  auto centre = [this] {
    tagPAN_Rect box{};
    View()->Engine()->GetPageSize(box, View()->Engine()->GetPage());
    return tagPAN_Point{(box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2, (box.min.z + box.max.z) / 2};
  };
  OpenBlocks();
  View()->TranslateModel(12, -7, 3);
  Ask(2992, 0, nullptr);
  const tagPAN_Point c = centre();
  EXPECT_NEAR(c.x, 0, 1e-9);
  EXPECT_NEAR(c.y, 0, 1e-9);
  EXPECT_NEAR(c.z, 0, 1e-9);
  OpenPlan();
  const tagPAN_Point before = centre();
  Ask(2992, 0, nullptr);
  const tagPAN_Point after = centre();
  EXPECT_EQ(before.x, after.x);
  EXPECT_EQ(before.y, after.y);
}

TEST_F(MarkupRequests, TheToolsRequestClosesTheToolsThatDoNotWorkWithMarkup) {
  OpenBlocks();
  ASSERT_TRUE(Enter());
  CNyxXView* view = View();
  ASSERT_EQ(view->Create3DReCenterDlg(), 1);
  ASSERT_EQ(view->Create3DLightToolsDlg(), 1);
  ASSERT_EQ(view->Create3DTransparencyDlg(), 1);
  ASSERT_EQ(view->Create3DExplodeDlg(), 1);
  ASSERT_EQ(view->Create3DViewToolsDlg(), 1);
  EXPECT_EQ(Ask(2992, 1, nullptr), 0);
  EXPECT_EQ(view->m_p3DReCenterDlg, nullptr);
  EXPECT_EQ(view->m_p3DLightToolsDlg, nullptr);
  EXPECT_NE(view->m_p3DTransparencyDlg, nullptr);
  EXPECT_NE(view->m_p3DExplodeDlg, nullptr);
  EXPECT_NE(view->m_p3DViewToolsDlg, nullptr);
}

}  // namespace
