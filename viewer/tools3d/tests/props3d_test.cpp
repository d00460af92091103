// The 3D property tools over a real engine window: the mass-properties page
// (values, coordinate systems, the report), the box page, the entity
// property sheet and the bill of materials with its CSV report.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <afxrescode.h>
#include <afxresponder.h>
#include <afxwin.h>
#include <ctlbase/ctltest.h>
#include <ctlbase/panmodel.h>
#include <profileutils.h>
#include <solidlib/pantreeinfo.h>
#include <win32/systest.h>
#include <win32/testapi.h>

#include "3DLogic.h"
#include "Bom3D.h"
#include "BoxRange3D.h"
#include "DOLVControl.h"
#include "FakeView3D.h"
#include "MassPropDlg.h"
#include "Tool3DDialogs.h"
#include "Search3D.h"
#include "UserCoordSys.h"
#include <viewcore/entitytypes.h>

namespace fs = std::filesystem;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A view whose selection, coordinate systems and document path the test sets.
class CPropsView : public CFakeView3D {
 public:
  // With nothing selected and root set, the node {0, 0} stands in and the result is 1, while
  // GetSelectedNodeCount still says 0. The caller's vector is replaced, not added to.
  int GetSelectedNodes(std::vector<PanNodeRef>& nodes, BOOL root) override {
    nodes = selected;
    if (nodes.empty() && root) nodes.push_back({0, 0});
    return int(nodes.size());
  }
  int GetSelectedNodeCount() override { return int(selected.size()); }
  CUserCoordSysMngr* GetUserCoordSysMngr() override { return ucs; }
  // Gives an empty name when there is no control or the engine finds no name, so callers need no
  // null check.
  std::string GetNodeName(int id) override {
    char text[256] = "";
    return control && control->GetName(text, PAN_EntityRef(uint32_t(id), nullptr)) ? text : "";
  }
  std::string GetDocumentPath() override { return document; }
  void GetNodesRange(const std::vector<PanNodeRef>& nodes, int untransformed, tagPAN_Rect& range) override {
    GetNodesBoxRange(control, nodes, untransformed != 0, range);
  }
  BOOL GetNodesOrientedRange(const std::vector<PanNodeRef>& nodes, void* range) override {
    return GetNodesOrientedBox(control, nodes, *static_cast<CPanOrientedRange*>(range));
  }
  // Fills the range for kind 3 with a node list; for other calls the range keeps what the caller
  // had in it.
  void GetViewRange(tagPAN_Rect& range, int kind, const std::vector<PanNodeRef>* nodes) override {
    if (kind == 3 && nodes) GetNodesBoxRange(control, *nodes, false, range);
  }
  LRESULT SendToView(UINT message, WPARAM, LPARAM l) override {
    // The text is copied into a string, so the test can read it after the sender's buffer is gone.
    // Other messages are dropped.
    if (message == 1800 && l) status = reinterpret_cast<const char*>(l);
    return 0;
  }
  void ShowViewPopup(int position) override { popups.push_back(position); }

  std::vector<PanNodeRef> selected;
  std::vector<int> popups;
  // Not owned. A test that points it at a local manager must set it back to null before that
  // manager goes away.
  CUserCoordSysMngr* ucs = nullptr;
  std::string document;
  std::string status;
};

class Props3DTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time out of each other's folders.
    dir = fs::temp_directory_path() / ("props3d-" + std::to_string(getpid()));
    fs::create_directories(dir);
    app = new CWinApp("Props3DTest");
    // A heap copy, because TearDown releases it with free.
    app->m_pszProfileName = strdup((dir / "props3d.ini").string().c_str());
    // The controls are loaded before a window of theirs is created and freed after it is
    // destroyed; TearDown runs the steps in reverse.
    LoadDOLVControls("nyxtest.ini");
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    ASSERT_TRUE(control.Create(RECT{0, 0, 200, 200}, &parent, 1));
    view.control = &control;
  }
  void TearDown() override {
    // Dropped first, since a responder set by a test may refer to locals of that test, which are
    // gone by now.
    NyxTest_SetMessageBoxResponder({});
    control.DestroyWindow();
    parent.DestroyWindow();
    FreeDOLVControls();
    free(const_cast<char*>(app->m_pszProfileName));
    // Cleared before the delete so that the application's destructor does not find a pointer to
    // freed memory.
    app->m_pszProfileName = nullptr;
    delete app;
    fs::remove_all(dir);
  }
  // Writes the model to a fixed name in the test's folder, so a second call replaces the first
  // model. The view's document path is set as well, because the report tests check that this file
  // is refused as a target.
  void Open(const std::string& json) {
    fs::path file = dir / "model.json";
    std::ofstream(file) << json;
    view.document = file.string();
    control.SetFile(file.string().c_str());
    ASSERT_EQ(control.GetError(), 0);
  }
  void OpenExample(const char* name) {
    std::string path = std::string(NYX_SOURCE_DIR) + "/examples/" + name;
    view.document = path;
    control.SetFile(path.c_str());
    ASSERT_EQ(control.GetError(), 0);
  }
  // Walks the engine's tree and returns the first node with this name, so names in a test model
  // should differ. A missing name fails the test and returns 0.
  int32_t Node(const std::string& name) {
    std::vector<PAN_EntityRef> refs;
    CPanTreeInfo info;
    control.GetModelTreeInfo(&info, &refs);
    for (const PAN_EntityRef& r : refs)
      if (view.GetNodeName(int(r.first)) == name) return int32_t(r.first);
    ADD_FAILURE() << "no node " << name;
    return 0;
  }
  // Replaces the selection and keeps the order of the names, which matters when a page uses the
  // first node only. Nothing is told of the change; an open page must be refreshed by the test.
  void Select(std::initializer_list<const char*> names) {
    view.selected.clear();
    for (const char* n : names) view.selected.push_back({Node(n), 0});
  }
  static std::string Read(const fs::path& p) {
    // Opened as binary so that line ends arrive as they were written; the CR LF checks depend on
    // it.
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  fs::path dir;
  CWinApp* app = nullptr;
  CWnd parent;
  CDOLVControl control;
  CPropsView view;
};

// A unit cube, a cylinder (r 1, h 2) and the cube turned 45 degrees about z.
const char* kSolids = R"({"model": {"children": [
  {"type": "part", "name": "Cube", "children": [{"type": "body", "name": "C", "box": [0, 0, 0, 1, 1, 1]}]},
  {"type": "part", "name": "Round", "children": [
    {"type": "body", "name": "Cyl", "cylinder": {"base": [5, 0, 0], "radius": 1, "height": 2}}]},
  {"type": "part", "name": "Turned", "transform": {"rotateZ": 45},
   "properties": {"Material": "Steel", "Supplier": "Acme, Ltd"},
   "children": [{"type": "body", "name": "T", "box": [0, 0, 0, 1, 1, 1]}]}]}})";

// Reads the number at the start of the text and ignores a unit behind it. Text that does not start
// with a number gives 0, so a check against 0 would not prove much.
double Value(const CNyxMassPropDlg& page, MassPropField field) { return std::atof(page.GetText(field).c_str()); }

}  // namespace

TEST_F(Props3DTest, MassOfTheUnitCubeAndTheCylinder) {
  Open(kSolids);
  // The values are read back from displayed text. With six decimals the rounding alone could be
  // off by 5e-7, too coarse for the 1e-9 used below. The key is written before the page loads its
  // settings.
  CProfileUtils::WriteProfileInt("Options", "DECIMALDIGITS", 12);
  CNyxMassPropDlg page(nullptr, &view);
  page.LoadSettings(FALSE);
  Select({"Cube"});
  ASSERT_EQ(page.Compute(0, 0), 1);
  EXPECT_NEAR(Value(page, kMassVolume), 1, 1e-9);
  EXPECT_NEAR(Value(page, kMassArea), 6, 1e-9);
  EXPECT_NEAR(Value(page, kMassMass), 1, 1e-9);
  for (MassPropField f : {kMassCogX, kMassCogY, kMassCogZ}) EXPECT_NEAR(Value(page, f), 0.5, 1e-9);
  // For a cube of mass 1 and side 1 the moment about its centre is 1 * (1 + 1) / 12 = 1/6 on each
  // axis.
  for (MassPropField f : {kMassMoment1, kMassMoment2, kMassMoment3}) EXPECT_NEAR(Value(page, f), 1.0 / 6, 1e-9);
  EXPECT_TRUE(page.GetErrors().empty());
  EXPECT_EQ(page.GetStatus(), 0);

  Select({"Round"});
  ASSERT_EQ(page.Compute(0, 0), 1);
  // pi * r * r * h with r = 1 and h = 2 gives 2 pi.
  EXPECT_NEAR(Value(page, kMassVolume), 2 * kPi, 1e-9);
  // Two caps of pi each and a wall of 2 pi * 1 * 2 make 6 pi.
  EXPECT_NEAR(Value(page, kMassArea), 6 * kPi, 1e-9);
  const MassPropsResult* r = page.GetResult();
  ASSERT_NE(r, nullptr);
  std::vector<double> moments(r->moments, r->moments + 3);
  // Sorted so that the check does not depend on the order in which the axes come out.
  std::sort(moments.begin(), moments.end());
  // About the cylinder's axis: m * r * r / 2 = 2 pi / 2 = pi.
  EXPECT_NEAR(moments[0], kPi, 1e-9);
  // Across the axis: m * (3 r * r + h * h) / 12 = 2 pi * 7 / 12 = 7 pi / 6, twice because the
  // cylinder is round.
  EXPECT_NEAR(moments[1], 7 * kPi / 6, 1e-9);
  EXPECT_NEAR(moments[2], 7 * kPi / 6, 1e-9);
  EXPECT_EQ(page.GetSelectedNodes().size(), 1u);

  // Selection mode 0 keeps the first node only.
  Select({"Cube", "Round"});
  page.SetSelectionMode(0);
  ASSERT_EQ(page.Compute(0, 0), 1);
  EXPECT_NEAR(Value(page, kMassVolume), 1, 1e-9);
  // Mode -1 takes both selected nodes, and the volumes add up.
  page.SetSelectionMode(-1);
  ASSERT_EQ(page.Compute(0, 0), 1);
  EXPECT_NEAR(Value(page, kMassVolume), 1 + 2 * kPi, 1e-9);
}

TEST_F(Props3DTest, ACoordinateSystemScaledTwoScalesVolumeMassAndArea) {
  Open(kSolids);
  CProfileUtils::WriteProfileInt("Options", "DECIMALDIGITS", 12);
  CUserCoordSysMngr ucs(nullptr, 1);
  auto* scaled = new CUserCoordSystem;
  scaled->m_strName = "Twice";
  // Scaling comes first. The cube's centre 0.5 goes to 1 and then to 2 in x, and to 1 in y. With
  // the move first, x would be (0.5 + 1) * 2 = 3.
  scaled->m_transform = CPanTransform::Scaling(2, 2, 2).Then(CPanTransform::Translation(1, 0, 0));
  ASSERT_TRUE(ucs.Add(scaled));
  ucs.SetCurrent(scaled->m_nID);
  view.ucs = &ucs;
  CNyxMassPropDlg page(nullptr, &view);
  page.LoadSettings(FALSE);
  Select({"Cube"});
  ASSERT_EQ(page.Compute(0, 0), 1);
  // Volume grows with the cube of the scale, 2 * 2 * 2 = 8. Mass follows it, while area grows with
  // the square: 6 * 4 = 24.
  EXPECT_NEAR(Value(page, kMassVolume), 8, 1e-9);
  EXPECT_NEAR(Value(page, kMassMass), 8, 1e-9);
  EXPECT_NEAR(Value(page, kMassArea), 24, 1e-9);
  EXPECT_NEAR(Value(page, kMassCogX), 2, 1e-9);
  EXPECT_NEAR(Value(page, kMassCogY), 1, 1e-9);
  // A cube of side 2 and mass 8: moments 8 * (4 + 4) / 12 about its centre.
  for (MassPropField f : {kMassMoment1, kMassMoment2, kMassMoment3}) EXPECT_NEAR(Value(page, f), 16.0 / 3, 1e-9);
  // The view outlives the local manager, so the pointer must not stay.
  view.ucs = nullptr;
}

TEST_F(Props3DTest, PrincipalAxesByCompleteJacobiRotations) {
  // A tensor whose off-diagonal entries all matter: the rotation of one pair
  // must carry the third row along, else the moments come out wrong.
  const double t[3][3] = {{4, 1, 2}, {1, 3, 0.5}, {2, 0.5, 5}};
  double moments[3], axes[3][3];
  ASSERT_TRUE(PrincipalMomentsOfTensor(t, moments, axes));
  for (int i = 0; i < 3; ++i) {
    // Each axis is an eigenvector of its moment, of unit length.
    double len = 0;
    for (int k = 0; k < 3; ++k) {
      double row = 0;
      // Row i of axes is one axis. The sum is component k of tensor times axis, which must equal
      // the moment times that component.
      for (int j = 0; j < 3; ++j) row += t[k][j] * axes[i][j];
      EXPECT_NEAR(row, moments[i] * axes[i][k], 1e-9) << i << "," << k;
      len += axes[i][k] * axes[i][k];
    }
    EXPECT_NEAR(len, 1, 1e-12);
  }
  // Rotations keep the sum of the diagonal: 4 + 3 + 5 = 12. This catches a wrong moment even if
  // the axes fit it.
  EXPECT_NEAR(moments[0] + moments[1] + moments[2], 12, 1e-9);
  // Equal diagonal entries (theta 0) still turn the pair away.
  const double equal[3][3] = {{2, 1, 0}, {1, 2, 0}, {0, 0, 1}};
  ASSERT_TRUE(PrincipalMomentsOfTensor(equal, moments, axes));
  // The pair {2, 1; 1, 2} has the moments 2 - 1 = 1 and 2 + 1 = 3; the third row adds its own 1.
  std::vector<double> m(moments, moments + 3);
  std::sort(m.begin(), m.end());
  EXPECT_NEAR(m[0], 1, 1e-12);
  EXPECT_NEAR(m[1], 1, 1e-12);
  EXPECT_NEAR(m[2], 3, 1e-12);
  // A zero tensor: zero moments and axes; an unsymmetric one fails.
  const double zero[3][3] = {};
  ASSERT_TRUE(PrincipalMomentsOfTensor(zero, moments, axes));
  EXPECT_EQ(moments[0], 0);
  // The call succeeds but the axes are zero, not unit vectors, so a caller must not divide by
  // their length.
  EXPECT_EQ(axes[1][1], 0);
  // The entry [0][1] is 2 but [1][0] is 0.
  const double skew[3][3] = {{1, 2, 0}, {0, 1, 0}, {0, 0, 1}};
  EXPECT_FALSE(PrincipalMomentsOfTensor(skew, moments, axes));
}

TEST_F(Props3DTest, TheReportHasCrLfLinesAndIsWrittenBesideThePath) {
  Open(kSolids);
  CNyxMassPropDlg page(nullptr, &view);
  page.LoadSettings(FALSE);
  Select({"Cube"});
  ASSERT_EQ(page.Compute(0, 0), 1);
  const fs::path report = dir / "mass.txt";
  ASSERT_TRUE(page.SaveReport(report.string().c_str()));
  const std::string text = Read(report);
  ASSERT_FALSE(text.empty());
  // Looks at each line feed rather than searching for CR LF once, so a single bare one anywhere
  // fails. The test i > 0 keeps the look back inside the text.
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') {
      ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "a bare line feed at " << i;
    }
  EXPECT_NE(text.find("\t\t\t\t***************\r\n"), std::string::npos);
  EXPECT_NE(text.find("\t" + std::string(89, '_') + "\r\n"), std::string::npos);
  // No digits were set in this test, so the volume of the unit cube shows six decimals.
  EXPECT_NE(text.find("1.000000  in3"), std::string::npos) << text;
  // A folder, the open document and a missing folder are refused; nothing is left behind.
  const std::string before = Read(view.document);
  EXPECT_FALSE(page.SaveReport(dir.string().c_str()));
  EXPECT_FALSE(page.SaveReport(view.document.c_str()));
  EXPECT_EQ(Read(view.document), before);
  EXPECT_FALSE(page.SaveReport((dir / "no" / "m.txt").string().c_str()));
  // A refused save must not leave a temporary file in the folder either.
  for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().extension() == ".tmp", false) << e.path();
}

TEST_F(Props3DTest, NoBodyInScopeShowsNotApplicable) {
  Open(R"({"model": {"children": [{"type": "part", "name": "Empty", "children": []},
    {"type": "part", "name": "Box", "children": [{"type": "body", "name": "B", "box": [0, 0, 0, 1, 1, 1]}]}]}})");
  CNyxMassPropDlg page(nullptr, &view);
  page.LoadSettings(FALSE);
  Select({"Empty"});
  // Having no body is not a failure of the call: Compute still returns 1, and the status tells the
  // two cases apart.
  EXPECT_EQ(page.Compute(0, 0), 1);
  EXPECT_EQ(page.GetStatus(), 1);
  EXPECT_EQ(page.GetRequestCount(), 0) << "nothing to ask the engine";
  // Area and mass would differ in a real result, so equal texts show that both carry the same "not
  // applicable" text.
  EXPECT_EQ(page.GetText(kMassArea), page.GetText(kMassMass));
  EXPECT_TRUE(page.GetErrors().empty());
}

TEST_F(Props3DTest, ChangingTheDisplayMassUnitAndBackNeedsNoNewRequest) {
  Open(kSolids);
  CNyxMassPropDlg page(nullptr, &view);
  page.LoadSettings(FALSE);
  Select({"Cube"});
  ASSERT_EQ(page.Compute(0, 0), 1);
  const std::string grams = page.GetText(kMassMass);
  CProfileUtils::WriteProfileInt("3D Measurement Units", "DisplayMassUnits", 1);
  // Shows the kept result again in the new unit. The text changes, yet the request count below
  // stays at 1.
  page.ApplyOptions();
  EXPECT_NE(page.GetText(kMassMass), grams);
  CProfileUtils::WriteProfileInt("3D Measurement Units", "DisplayMassUnits", 0);
  page.ApplyOptions();
  // An exact text comparison: the value is converted from the kept result each time, so going
  // there and back leaves no rounding behind.
  EXPECT_EQ(page.GetText(kMassMass), grams);
  EXPECT_EQ(page.GetRequestCount(), 1);
}

TEST_F(Props3DTest, BoxesOfTheTurnedCube) {
  Open(kSolids);
  std::vector<PanNodeRef> nodes{{Node("Turned"), 0}};
  tagPAN_Rect range{};
  GetNodesBoxRange(&control, nodes, false, range);
  // A unit square turned by 45 degrees spans its diagonal, the root of 2, in x and y. The turn is
  // about z, so the height stays 1.
  EXPECT_NEAR(range.max.x - range.min.x, std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(range.max.y - range.min.y, std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(range.max.z - range.min.z, 1, 1e-12);
  // With true the node's own transform is left out, and the cube measures 1 by 1 again.
  GetNodesBoxRange(&control, nodes, true, range);
  EXPECT_NEAR(range.max.x - range.min.x, 1, 1e-12);
  EXPECT_NEAR(range.max.y - range.min.y, 1, 1e-12);
  CPanOrientedRange box{};
  ASSERT_TRUE(GetNodesOrientedBox(&control, nodes, box));
  // The oriented box turns with the cube, so it is as tight as the untransformed one: 1 on each
  // side.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(OrientedRangeExtent(box, i), 1, 1e-12) << i;
  CPanPoint c = OrientedRangeCentre(box);
  // The centre (0.5, 0.5) turned by 45 degrees lands at x = 0.5 * 0.7071 - 0.5 * 0.7071 = 0 and y
  // = 0.7071, the root of 0.5.
  EXPECT_NEAR(c.x, 0, 1e-12);
  EXPECT_NEAR(c.y, std::sqrt(0.5), 1e-12);

  // The page shows them in the sheet, by kind and unit.
  Select({"Turned"});
  CNyx3DEntityPropertySheet sheet("Entity Properties", &view, -1);
  ASSERT_TRUE(sheet.CreateTool(&parent));
  ASSERT_TRUE(sheet.SetActivePage(1));
  CNyxBBoxPropDlg* page = sheet.GetBoxPage();
  ASSERT_NE(page->GetSafeHwnd(), nullptr);
  // Setting the kind does not change the fields; Update reads it and fills them. Kind 0 is the box
  // along the axes, so its first extent is the root of 2.
  page->m_nBoxKind = 0;
  page->Update();
  EXPECT_NEAR(std::atof(page->GetFieldText(5485).c_str()), std::sqrt(2.0), 1e-6);
  EXPECT_EQ(page->GetFieldText(5472), "(1.0, 0.0, 0.0)");
  // Both other kinds measure the cube itself, 1 on each side.
  for (int kind : {1, 2}) {
    page->m_nBoxKind = kind;
    page->Update();
    for (int id : {5485, 5486, 5487}) EXPECT_NEAR(std::atof(page->GetFieldText(id).c_str()), 1, 1e-6) << kind;
  }
  // The window is closed while the view and its control still exist.
  sheet.DestroyWindow();
}

TEST_F(Props3DTest, TheSheetShowsAttributesAndFileProperties) {
  Open(kSolids);
  Select({"Turned"});
  CNyx3DEntityPropertySheet sheet("Entity Properties", &view, -1);
  ASSERT_TRUE(sheet.CreateTool(&parent));
  // The fresh profile remembers no tab, so the sheet opens on the first.
  EXPECT_EQ(sheet.GetActiveIndex(), 0);
  CNyxAttrPropDlg* attrs = sheet.GetAttributesPage();
  EXPECT_GT(attrs->m_list.GetItemCount(), 0);
  ASSERT_TRUE(sheet.SetActivePage(3));
  CNyxPropertieFileDlg* file = sheet.GetFilePage();
  // The model gives this part two properties, Material and Supplier; row 1 is the second one, and
  // its comma must come through unchanged.
  ASSERT_EQ(file->m_list.GetItemCount(), 2);
  EXPECT_EQ(std::string((LPCSTR)file->m_list.GetItemText(1, 1)), "Acme, Ltd");
  // A node without file properties says so and hides the list.
  Select({"Cube"});
  // Select just replaces the view's vector, so the sheet has to be told to read the selection
  // again.
  sheet.RefreshActivePage();
  CString caption;
  file->GetDlgItemText(5635, caption);
  // rfind with position 0 tests the start of the text; the words after the name are left open.
  EXPECT_EQ(std::string((LPCSTR)caption).rfind("Cube : ", 0), 0u) << (LPCSTR)caption;
  EXPECT_FALSE(file->m_list.IsWindowVisible());
  // OK remembers the tab; the mass tab then computes when shown.
  sheet.SendMessage(WM_COMMAND, IDOK, 0);
  // The default is 0, so a 3 can only come from the key that OK wrote.
  EXPECT_EQ(CProfileUtils::GetProfileIntA("Options", "ENTITY_PROPERTY_PAGE", 0), 3);
}

namespace {

int WidthOf(CWnd* wnd) {
  CRect r;
  wnd->GetWindowRect(&r);
  return r.Width();
}

int LeftOf(CWnd* wnd) {
  CRect r;
  wnd->GetWindowRect(&r);
  return r.left;
}

// What the system's sizing loop does when the user drags the right edge by d.
void DragRightEdge(CWnd& sheet, int d) {
  CRect r;
  sheet.GetWindowRect(&r);
  r.right += d;
  // The window may correct the rectangle in place while it handles this message, which is how a
  // sheet can hold its size limits during a drag.
  sheet.SendMessage(WM_SIZING, 2 /* the right edge */, reinterpret_cast<LPARAM>(static_cast<RECT*>(&r)));
  // Uses the rectangle as the message left it, not the width that was asked for. Moving and
  // z-order are switched off, so just the size changes.
  sheet.SetWindowPos(nullptr, 0, 0, r.Width(), r.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Presses and releases the mouse in the middle of the tab, so the tab control's own handling picks
// the page and tells the sheet. Calling SetCurSel would move the tab without that notice.
void ClickTab(CTabCtrl* tabs, int tab) {
  CRect item;
  ASSERT_TRUE(tabs->GetItemRect(tab, &item));
  tabs->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(item.CenterPoint().x, item.CenterPoint().y));
  tabs->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(item.CenterPoint().x, item.CenterPoint().y));
}

}  // namespace

TEST_F(Props3DTest, TheSheetsTabsChooseItsPages) {
  Open(kSolids);
  Select({"Turned"});
  CNyx3DEntityPropertySheet sheet("Entity Properties", &view, -1);
  ASSERT_TRUE(sheet.CreateTool(&parent));
  sheet.ShowWindow(SW_SHOW);
  CTabCtrl* tabs = sheet.GetTabControl();
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->GetItemCount(), 4);
  EXPECT_EQ(std::string((LPCSTR)tabs->GetItemText(2)), "Mass Properties");
  EXPECT_EQ(tabs->GetCurSel(), 0);
  ClickTab(tabs, 3);
  EXPECT_EQ(sheet.GetActiveIndex(), 3);
  EXPECT_EQ(tabs->GetCurSel(), 3);
  EXPECT_TRUE(sheet.GetFilePage()->IsWindowVisible());
  EXPECT_FALSE(sheet.GetAttributesPage()->IsWindowVisible());
  // Every page is a child of the sheet filling the tab control's display area.
  CRect area, page;
  tabs->GetWindowRect(&area);
  // Turns the window rectangle into the area inside the tabs. Both this and the pages' rectangles
  // are in screen coordinates, so they can be compared directly.
  tabs->AdjustRect(FALSE, &area);
  // Tab 3 is active at the start, so with this order each click really changes the page.
  for (int tab : {2, 1, 0, 3}) {
    ClickTab(tabs, tab);
    CWnd* shown = tab == 0 ? static_cast<CWnd*>(sheet.GetAttributesPage())
                  : tab == 1 ? static_cast<CWnd*>(sheet.GetBoxPage())
                  : tab == 2 ? static_cast<CWnd*>(sheet.GetMassPage())
                             : static_cast<CWnd*>(sheet.GetFilePage());
    EXPECT_TRUE(shown->GetStyle() & WS_CHILD) << tab;
    EXPECT_EQ(shown->GetParent(), &sheet) << tab;
    shown->GetWindowRect(&page);
    EXPECT_EQ(page, area) << tab;
  }
  // Chosen in code, the tab follows.
  ASSERT_TRUE(sheet.SetActivePage(1));
  EXPECT_EQ(tabs->GetCurSel(), 1);
  EXPECT_TRUE(sheet.GetBoxPage()->IsWindowVisible());
  EXPECT_FALSE(sheet.GetFilePage()->IsWindowVisible());
  // Cancel leaves the remembered tab alone.
  CProfileUtils::WriteProfileInt("Options", "ENTITY_PROPERTY_PAGE", 3);
  sheet.SendMessage(WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(sheet.GetSafeHwnd(), nullptr);
  EXPECT_EQ(CProfileUtils::GetProfileIntA("Options", "ENTITY_PROPERTY_PAGE", 0), 3);
}

TEST_F(Props3DTest, TheSheetWidensButNeverNarrowsOrChangesHeight) {
  Open(kSolids);
  Select({"Turned"});
  CNyx3DEntityPropertySheet sheet("Entity Properties", &view, -1);
  ASSERT_TRUE(sheet.CreateTool(&parent));
  const CDialogTemplateDesc* t = AfxFindDialogTemplate(IDD_3DENTITYPROPS);
  ASSERT_NE(t, nullptr);
  CRect window, client;
  sheet.GetWindowRect(&window);
  sheet.GetClientRect(&client);
  EXPECT_EQ(client.Height(), t->cy + 30) << "30 pixels taller than the template's client area";
  MINMAXINFO limits{};
  // Large values stand in for what the system would offer, so a lowered maximum height must come
  // from the sheet.
  limits.ptMaxTrackSize = {4000, 4000};
  sheet.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  EXPECT_EQ(limits.ptMinTrackSize.x, client.Width());
  // Minimum and maximum height are the same, which is what fixes the height.
  EXPECT_EQ(limits.ptMinTrackSize.y, window.Height());
  EXPECT_EQ(limits.ptMaxTrackSize.y, window.Height());

  CPanListCtrl& attrs = sheet.GetAttributesPage()->m_list;
  // The widths are taken before the drag; the checks below compare against these, so they hold for
  // whatever size the template has.
  const int listWidth = WidthOf(&attrs);
  CTabCtrl* tabs = sheet.GetTabControl();
  const int tabWidth = WidthOf(tabs);
  const int okLeft = LeftOf(sheet.GetDlgItem(IDOK));
  // Wider by 40 on the box tab: the tab control and buttons follow at once,
  // both lists when their pages show (the file page is made only then).
  ASSERT_TRUE(sheet.SetActivePage(1));
  DragRightEdge(sheet, 40);
  EXPECT_EQ(WidthOf(tabs), tabWidth + 40);
  EXPECT_EQ(LeftOf(sheet.GetDlgItem(IDOK)), okLeft + 40);
  EXPECT_EQ(LeftOf(sheet.GetDlgItem(9)) - LeftOf(sheet.GetDlgItem(IDCANCEL)), 86) << "the buttons keep their spacing";
  // The attribute page is hidden during the drag. Its list keeps the old width, and the growth
  // waits until the page shows.
  EXPECT_EQ(WidthOf(&attrs), listWidth);
  ClickTab(tabs, 0);
  EXPECT_EQ(WidthOf(&attrs), listWidth + 40);
  ClickTab(tabs, 3);
  // The file page is first made here, after the drag, and must catch up by the 40 as well. Its
  // list starts as wide as the attribute list.
  EXPECT_EQ(WidthOf(&sheet.GetFilePage()->m_list), listWidth + 40);
  // On the file tab its list grows at once, the other when it shows again.
  DragRightEdge(sheet, 10);
  // 40 from the first drag and 10 from this one. The attribute list stands at 40 until its tab is
  // clicked.
  EXPECT_EQ(WidthOf(&sheet.GetFilePage()->m_list), listWidth + 50);
  EXPECT_EQ(WidthOf(&attrs), listWidth + 40);
  ClickTab(tabs, 0);
  EXPECT_EQ(WidthOf(&attrs), listWidth + 50);
  // The waiting growth must be used up, or the list would widen again each time its page is shown.
  EXPECT_EQ(sheet.GetAttributesPage()->m_nPendingWidth, 0);
  sheet.DestroyWindow();
}

// ---- Bill of materials -----------------------------------------------------------------------------

namespace {

// Four identical bolts (two of them named with a comma and a quote) and a plate.
const char* kBolts = R"({"model": {"name": "Bolted",
  "definitions": {"Bolt": {"type": "part", "children": [
     {"name": "Shank", "cylinder": {"base": [0, 0, -6], "radius": 1, "height": 10}},
     {"name": "Head", "cylinder": {"base": [0, 0, 4], "radius": 2, "height": 2}}]},
   "Washer": {"type": "part", "children": [
     {"name": "Ring", "cylinder": {"base": [0, 0, 0], "radius": 3, "height": 1}}]}},
  "children": [
    {"type": "part", "name": "plate", "children": [{"name": "Slab", "box": [0, 0, 0, 40, 30, 4]}]},
    {"type": "assembly", "name": "Fasteners", "children": [
      {"instance": "Bolt", "name": "bolt-1", "transform": {"translate": [6, 6, 0]}},
      {"instance": "Bolt", "name": "bolt, \"2\"", "transform": {"translate": [34, 6, 0]}},
      {"instance": "Bolt", "name": "bolt-3", "transform": {"translate": [34, 24, 0]}},
      {"instance": "Bolt", "name": "bolt-4", "transform": {"translate": [6, 24, 0]}}]}]}})";

// Rows of a CSV file as Python's csv module reads them, one per line, fields
// joined by a tab; empty when Python is not there.
std::vector<std::vector<std::string>> PythonRows(const fs::path& file) {
  // Python prints the fields with tabs between them, so a field that holds a tab or a line break
  // itself would be split here. The models in this file have no such names.
  std::string command = "/usr/bin/python3 -c 'import csv,sys\nfor r in csv.reader(open(sys.argv[1], newline=\"\")): "
                        "print(\"\\t\".join(r))' \"" + file.string() + "\"";
  std::vector<std::vector<std::string>> rows;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return rows;
  // A printed line longer than this buffer would arrive in two pieces and count as two rows.
  char line[4096];
  while (fgets(line, sizeof line, p)) {
    std::string s(line);
    if (!s.empty() && s.back() == '\n') s.pop_back();
    std::vector<std::string> fields;
    std::stringstream in(s);
    std::string f;
    while (std::getline(in, f, '\t')) fields.push_back(f);
    // getline gives nothing after a last tab: "a" and a tab yield one field, not two. The missing
    // empty field is added here, because the tests count columns.
    if (!s.empty() && s.back() == '\t') fields.emplace_back();
    rows.push_back(fields);
  }
  pclose(p);
  return rows;
}

}  // namespace

TEST_F(Props3DTest, TheBillOfMaterialsReadsBackThroughPythonsCsvModule) {
  if (!fs::exists("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3";
  Open(kBolts);
  C3DBom bom(&view);
  const fs::path out = dir / "bom.csv";
  // Called without Build, so the writer has to collect its rows by itself.
  ASSERT_EQ(bom.WriteCSV(out.string()), 1);
  auto rows = PythonRows(out);
  ASSERT_GE(rows.size(), 5u);
  // The space before "Part Name" belongs to the header; Python's reader keeps it.
  EXPECT_EQ(rows[0], (std::vector<std::string>{"Count", " Part Name"}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{"1", "plate"}));
  // The four names share one field, joined by a comma and a space. One name has a comma and quotes
  // of its own, so this reads back as one field only if the writer quotes it and doubles the inner
  // quotes.
  EXPECT_EQ(rows[2], (std::vector<std::string>{"4", "bolt-1, bolt, \"2\", bolt-3, bolt-4"}));
  // The file holds two tables: the counted parts, then the tree. The row that starts with "Entity
  // Name" is the header of the second.
  size_t tree = 0;
  for (size_t i = 0; i < rows.size(); ++i)
    if (!rows[i].empty() && rows[i][0] == "Entity Name") tree = i;
  ASSERT_GT(tree, 3u);
  // One name and the 16 values of a 4 by 4 matrix.
  EXPECT_EQ(rows[tree].size(), 17u);
  std::map<std::string, std::vector<std::string>> byName;
  for (size_t i = tree + 1; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), 17u) << i;
    // The names carry two spaces for each level. Equal names overwrite each other, so the four
    // bolts leave a single "    Shank" entry.
    byName[rows[i][0]] = rows[i];
  }
  // The plate has one child, so its body is not listed; the assembly's
  // bolts are, one level in, and their two bodies two levels in.
  ASSERT_TRUE(byName.count("plate"));
  EXPECT_FALSE(byName.count("  Slab"));
  ASSERT_TRUE(byName.count("  bolt, \"2\""));
  EXPECT_TRUE(byName.count("    Shank"));
  const auto& plate = byName["plate"];
  // The plate has no transform in the model, so it must show ones at 0, 5, 10 and 15 and zeros
  // elsewhere.
  const char* identity[16] = {"1.000000", "0.000000", "0.000000", "0.000000", "0.000000", "1.000000",
                              "0.000000", "0.000000", "0.000000", "0.000000", "1.000000", "0.000000",
                              "0.000000", "0.000000", "0.000000", "1.000000"};
  // Column 0 is the name, so matrix value i is in column i + 1.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(plate[size_t(i) + 1], identity[i]) << i;
  // m[3][0], the fourth value, is the placement's x offset.
  EXPECT_EQ(byName["  bolt, \"2\""][4], "34.000000");
}

TEST_F(Props3DTest, EachPartStandsInOneRowOnly) {
  // Z's two bodies both match a body of each head, so Z is identical to
  // both heads (which differ from each other); it counts once.
  Open(R"({"model": {"definitions": {
      "B1": {"name": "b1", "box": [0, 0, 0, 1, 1, 1]}, "B2": {"name": "b2", "box": [0, 0, 0, 2, 2, 2]},
      "B3": {"name": "b3", "box": [0, 0, 0, 3, 3, 3]}},
    "children": [
      {"type": "part", "name": "H1", "children": [{"instance": "B1"}, {"instance": "B2"}]},
      {"type": "part", "name": "H2", "children": [{"instance": "B1"}, {"instance": "B3"}]},
      {"type": "part", "name": "Z", "children": [{"instance": "B1"}, {"instance": "B1"}]}]}})");
  C3DBom bom(&view);
  // GetRows hands out what Build has collected, so Build comes first.
  bom.Build();
  std::vector<C3DBom::Row> rows;
  bom.GetRows(rows);
  ASSERT_EQ(rows.size(), 2u);
  // H1 comes before H2 and takes Z. H2 then stands alone, instead of both rows claiming Z.
  EXPECT_EQ(bom.GetPartNames(rows[0]), "H1, Z");
  EXPECT_EQ(bom.GetPartNames(rows[1]), "H2");
}

TEST_F(Props3DTest, SelectingRowsHighlightsTheirParts) {
  Open(kBolts);
  C3DBom bom(&view);
  bom.Build();
  // An index beyond the rows does nothing at all.
  bom.SelectParts({1, 5}, false);
  EXPECT_TRUE(control.GetSelectedIds().empty());
  // Row 0 is the plate and row 1 the bolts, so one row index selects four parts.
  bom.SelectParts({1}, true);
  EXPECT_EQ(control.GetSelectedIds().size(), 4u);
}

TEST_F(Props3DTest, TheReportIsRefusedForAFolderAndTheDocument) {
  Open(kBolts);
  C3DBom bom(&view);
  EXPECT_EQ(bom.WriteCSV(dir.string()), 0);
  const std::string before = Read(view.document);
  EXPECT_EQ(bom.WriteCSV(view.document), 0);
  EXPECT_EQ(Read(view.document), before);
  // Without an engine window nothing is written.
  CPropsView none;
  C3DBom empty(&none);
  // The call reports 0, and the check below makes sure that no empty file was created on the way.
  EXPECT_EQ(empty.WriteCSV((dir / "none.csv").string()), 0);
  EXPECT_FALSE(fs::exists(dir / "none.csv"));
}

// ---- Search ----------------------------------------------------------------------------------------

namespace {

std::vector<std::string> Names(const CVecEntityList& list) {
  std::vector<std::string> names;
  // The order of the results is kept, so a test can compare the whole list. A null entry shows as
  // "?" instead of crashing the test.
  for (const IVecEntityPtr& e : list) names.push_back(e ? e->GetName() : "?");
  return names;
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

TEST_F(Props3DTest, SearchScopeAndLocationBox) {
  Open(R"({"model": {"children": [
    {"type": "part", "name": "Unit", "children": [{"type": "body", "name": "U", "box": [0, 0, 0, 1, 1, 1]}]},
    {"type": "part", "name": "Tall", "children": [{"type": "body", "name": "T", "box": [0, 0, 0, 1, 1, 2]}]},
    {"type": "part", "name": "Far", "children": [{"type": "body", "name": "F", "box": [0.2, 5, 5, 0.8, 6, 6]}]}]}})");
  C3DLogic logic(control.GetSafeHwnd());
  CVecEntityList results;
  {
    C3DSearchCriteriaList none;
    Run3DSearch(logic, none, results);
    // Three parts and three bodies make six; the check asks for at least that many, so a root node
    // in the list does no harm.
    EXPECT_GE(results.size(), 6u) << "no condition: every node once";
  }
  {
    // Nothing selected: "SELECTED" finds nothing, "NOTSELECTED" everything.
    C3DSearchCriteriaList selected;
    selected.Add(new C3DSelectionSearchCriteria(1));
    Run3DSearch(logic, selected, results);
    EXPECT_TRUE(results.empty());
    C3DSearchCriteriaList unselected;
    unselected.Add(new C3DSelectionSearchCriteria(0));
    CVecEntityList all;
    Run3DSearch(logic, unselected, all);
    EXPECT_GE(all.size(), 6u);
  }
  {
    // The box [0,1]^3 (corners given swapped) with fits: the unit cube and
    // its body, not the taller box whose bottom alone touches the box.
    C3DSearchCriteriaList located;
    located.Add(new C3DLocationCriteria(1, 1, 1, 0, 0, 0, 1));
    // Both conditions must hold. The location alone would also find the body "U"; the type leaves
    // just the part.
    located.Add(new C3DTypeSearchCriteria(DOLV3D_ENTITY_TYPE_PART));
    Run3DSearch(logic, located, results);
    EXPECT_EQ(Names(results), (std::vector<std::string>{"Unit"}));
    // Without fits one axis inside is enough: the far one's x lies inside.
    C3DSearchCriteriaList loose;
    // The far box reaches from 0.2 to 0.8 in x, inside 0 to 1, while its y and z lie between 5 and
    // 6, outside.
    loose.Add(new C3DLocationCriteria(0, 0, 0, 1, 1, 1, 0));
    loose.Add(new C3DTypeSearchCriteria(DOLV3D_ENTITY_TYPE_PART));
    Run3DSearch(logic, loose, results);
    auto names = Names(results);
    EXPECT_TRUE(Has(names, "Unit") && Has(names, "Tall") && Has(names, "Far"));
  }
  {
    C3DSearchCriteriaList sized;
    // The height must lie between 1.5 and 2: the tall box has 2 and matches, the unit cube has 1
    // and does not.
    sized.Add(new C3DVolumeCriteria(0, 0, 1.5, 1, 1, 2, 1));
    Run3DSearch(logic, sized, results);
    auto names = Names(results);
    EXPECT_TRUE(Has(names, "Tall"));
    EXPECT_FALSE(Has(names, "Unit"));
  }
}

TEST(Search3DCriteria, AttributeOperatorsAndTexts) {
  // The lists are compared with their order, so moving an operator counts as a change; kind 5 has
  // 7 before 6.
  EXPECT_EQ(GetOperatorsOfKind(1), (std::vector<int>{0, 1, 6, 7}));
  EXPECT_EQ(GetOperatorsOfKind(5), (std::vector<int>{0, 7, 6}));
  EXPECT_EQ(GetOperatorsOfKind(11), (std::vector<int>{0, 4, 5, 7}));
  EXPECT_TRUE(GetOperatorsOfKind(15).empty());
  double p[3];
  EXPECT_TRUE(PointFromText("(1, 2, 3)", p));
  EXPECT_EQ(p[2], 3);
  // Two numbers are not a point, and neither is an empty text; both are refused rather than filled
  // up with zeros.
  EXPECT_FALSE(PointFromText("(1, 2)", p));
  EXPECT_FALSE(PointFromText("", p));
  // Without an operator and a value the criterion asks for any value, and its text says so.
  C3DAttributeCriteria any(C3DLogic::SearchAttribute{"DOLV_ATTRIB_NAME", 1, "Name"});
  EXPECT_EQ(any.Text(), "\"DOLV_ATTRIB_NAME\" = Any value");
  C3DAttributeCriteria density(C3DLogic::SearchAttribute{"D", 11, "Density"}, 5, "7.85", 1, 5);
  // The unit's text is set apart from the value, and both are put inside the same quotes.
  density.m_strUnits = "kg/cm";
  EXPECT_EQ(density.Text(), "\"D\" " + GetOperatorName(5) + " \"7.85 kg/cm\"");
  // Density in kg per cubic cm: length bits the second unit, mass the first.
  boost::any v = MakePhysicalValue(11, 7.85, 1, 5);
  // A cast through a pointer gives null for another type, so a wrong type fails the assertion
  // below instead of throwing.
  const auto* d = boost::any_cast<zeph::Density>(&v);
  ASSERT_NE(d, nullptr);
  // The length unit is converted on the way in, while the mass unit is passed on as it is.
  EXPECT_EQ(d->LengthUnit(), PanUtil_ConvertLengthUnit(5));
  EXPECT_EQ(d->MassUnit(), 1);
}

TEST_F(Props3DTest, TheSearchSheetAddsAnAttributeConditionAndListsItsMatches) {
  Open(kSolids);
  C3DSelector selector(&view);
  // The selector is local and the view is not, so the pointer is cleared at the end, after the
  // sheet has been destroyed.
  view.selector = &selector;
  C3DSearchPropSheetDlg sheet(&view);
  ASSERT_TRUE(sheet.CreateTool(&parent));
  C3DMainSearchDlg& main = sheet.GetMainPage();
  ASSERT_NE(main.GetSafeHwnd(), nullptr);
  // The condition: the name contains "urn" (the dialog picks the name
  // attribute, the operator and types the value).
  AfxSetModalResponder([&](CWnd* wnd) -> INT_PTR {
    auto* dlg = dynamic_cast<CAttributeDlg*>(wnd);
    if (!dlg) return IDCANCEL;
    auto* attributes = static_cast<CComboBox*>(dlg->GetDlgItem(5598));
    // The item data is the index into m_attributes, so the name is found wherever the combo box
    // has placed it.
    for (int i = 0; i < attributes->GetCount(); ++i)
      if (dlg->m_attributes[attributes->GetItemData(i)].name == DOLV_ATTRIB_NAME) attributes->SetCurSel(i);
    // SetCurSel sends no change notice, so the handler is called by hand. It is given operator 6,
    // the one expected in the condition below.
    dlg->AttributeChanged(6);
    dlg->SetDlgItemText(5292, "urn");
    // A real click on OK lets the dialog store the operator and value before the responder
    // returns.
    dlg->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return IDOK;
  });
  // Runs the dialog, with the responder above playing the user, so the responder must be in place
  // before this call.
  main.AddCondition();
  AfxSetModalResponder({});
  ASSERT_EQ(main.m_conditions.size(), 1u);
  EXPECT_EQ(main.m_conditions[0].m_nOperator, 6);
  EXPECT_EQ(main.m_conditions[0].m_strValue, "urn");
  EXPECT_EQ(main.m_grid.GetItemCount(), 1);
  EXPECT_TRUE(main.m_grid.GetCheck(0));
  sheet.Search();
  // Of the names Cube, C, Round, Cyl, Turned and T, one contains "urn".
  ASSERT_EQ(main.m_results.GetItemCount(), 1);
  EXPECT_EQ(std::string((LPCSTR)main.m_results.GetItemText(0, 1)), "Turned");
  // An unchecked condition is kept but not applied.
  main.m_grid.SetCheck(0, FALSE);
  sheet.Search();
  // With the condition switched off nothing is filtered, and the model's three parts and three
  // bodies come back.
  EXPECT_GT(main.m_results.GetItemCount(), 3);
  // The results go out as CSV.
  const fs::path out = dir / "export.csv";
  ASSERT_TRUE(main.m_results.Export(out.string().c_str(), 0, 0));
  // Tests just the header and its CR LF at the start of the file.
  EXPECT_EQ(Read(out).rfind("Type,Name\r\n", 0), 0u);
  sheet.DestroyWindow();
  view.selector = nullptr;
}

TEST_F(Props3DTest, TheSearchSheetsTwoPagesAreItsTwoTabs) {
  Open(kSolids);
  C3DSearchPropSheetDlg sheet(&view);
  ASSERT_TRUE(sheet.CreateTool(&parent));
  sheet.ShowWindow(SW_SHOW);
  CTabCtrl* tabs = sheet.GetTabControl();
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->GetItemCount(), 2);
  EXPECT_EQ(std::string((LPCSTR)tabs->GetItemText(0)), "Search");
  EXPECT_EQ(std::string((LPCSTR)tabs->GetItemText(1)), "Advanced");
  EXPECT_EQ(tabs->GetCurSel(), 0);
  EXPECT_TRUE(sheet.GetMainPage().IsWindowVisible());
  CRect area, page;
  tabs->GetWindowRect(&area);
  tabs->AdjustRect(FALSE, &area);
  // Clicked like a user would, so the sheet learns of the new tab from the tab control's notice.
  ClickTab(tabs, 1);
  EXPECT_EQ(sheet.GetActiveIndex(), 1);
  EXPECT_TRUE(sheet.GetAdvancedPage().IsWindowVisible());
  EXPECT_FALSE(sheet.GetMainPage().IsWindowVisible());
  // The main page is hidden at this point but is measured all the same: its size must not depend
  // on being shown.
  for (CWnd* shown : {static_cast<CWnd*>(&sheet.GetAdvancedPage()), static_cast<CWnd*>(&sheet.GetMainPage())}) {
    shown->GetWindowRect(&page);
    EXPECT_EQ(page, area) << "each page fills the display area";
  }
  ASSERT_TRUE(sheet.SetActivePage(0));
  EXPECT_EQ(tabs->GetCurSel(), 0);
  sheet.DestroyWindow();
}

TEST_F(Props3DTest, ARightClickOnAResultOpensTheViewsMenuOfItsKind) {
  Open(R"({"model": {"children": [
    {"type": "part", "name": "Dimensioned", "children": [
      {"type": "body", "name": "B", "box": [0, 0, 0, 1, 1, 1]},
      {"type": "pmi", "name": "Size", "pmiType": "dimension"}]}]}})");
  C3DSelector selector(&view);
  view.selector = &selector;
  C3DSearchPropSheetDlg sheet(&view);
  ASSERT_TRUE(sheet.CreateTool(&parent));
  C3DMainSearchDlg& main = sheet.GetMainPage();
  // Without a condition the search lists each node, so the part and its annotation both have a
  // row.
  sheet.Search();
  auto rowOf = [&](const char* name) {
    for (int i = 0; i < main.m_results.GetItemCount(); ++i)
      if (std::string((LPCSTR)main.m_results.GetItemText(i, 1)) == name) return i;
    return -1;
  };
  auto rightClick = [&](POINT client) {
    // The notice itself carries no position, so the cursor is moved to the point first, in screen
    // coordinates, for the handler to find the row under it.
    main.m_results.ClientToScreen(&client);
    ::SetCursorPos(client.x, client.y);
    NMHDR header{main.m_results.GetSafeHwnd(), 5572, UINT(NM_RCLICK)};
    main.SendMessage(WM_NOTIFY, 5572, reinterpret_cast<LPARAM>(&header));
  };
  auto onRow = [&](int row) {
    CRect r;
    main.m_results.GetItemRect(row, &r, LVIR_BOUNDS);
    // Four pixels in from the left and half way down, clearly inside the row.
    return POINT{r.left + 4, r.CenterPoint().y};
  };
  const int part = rowOf("Dimensioned"), pmi = rowOf("Size");
  ASSERT_GE(part, 0);
  ASSERT_GE(pmi, 0);
  rightClick(onRow(pmi));
  rightClick(onRow(part));
  CRect last;
  main.m_results.GetItemRect(main.m_results.GetItemCount() - 1, &last, LVIR_BOUNDS);
  // Below the last row there is no result to hit, and the page still opens a menu.
  rightClick(POINT{last.left + 4, last.bottom + 20});
  // The annotation gives menu 10 and the part menu 9; the click on empty space gives 9 as well.
  EXPECT_EQ(view.popups, (std::vector<int>{10, 9, 9}));
  sheet.DestroyWindow();
  view.selector = nullptr;
}
