// The section bar over a real engine window (plane, slider, cut options,
// the plane read back, the section area) and the section export of what
// it cut, read back by independent readers.
#include "model3d_fixture.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include <BoxRange3D.h>
#include <MeasureFormat3D.h>
#include <DOLVEntityQueries.h>
#include <SecConvert.h>
#include <Tool3DDialogs.h>
#include <dwgacc.h>

namespace fs = std::filesystem;

namespace {

// The entities of a DWG drawing in file order, read back through the drawing
// library; a drawing the library cannot open fails the test.
std::vector<CE_Entity> ReadDwgEntities(const fs::path& dwg) {
  std::vector<CE_Entity> entities;
  if (CE_LoadLibrary(nullptr, nullptr, 0) != 1) {
    ADD_FAILURE() << "the drawing library does not load";
    return entities;
  }
  if (const int drawing = CE_Open(dwg.c_str(), CE_OPEN_READ); drawing > 0) {
    int32_t position = 0;
    CE_GetFirstEntityPosition(drawing, &position);
    CE_SetEntityPosition(drawing, position);
    CE_Entity e = {};
    while (CE_GetNextEntity(drawing, &e)) entities.push_back(e);
    CE_Close(drawing);
  } else {
    ADD_FAILURE() << "cannot open " << dwg;
  }
  CE_UnloadLibrary();
  return entities;
}

// The fake view with the box, file kind and section query the bar asks for.
class CSectionView : public CFakeView3D {
 public:
  void GetNodesRange(const std::vector<PanNodeRef>& nodes, int untransformed, tagPAN_Rect& range) override {
    GetNodesBoxRange(control, nodes, untransformed != 0, range);
  }
  const PAN_CtlFileInfo& GetFileInfo() const override {
    info.nType = PAN_KIND_VECTOR;
    return info;
  }
  mutable PAN_CtlFileInfo info{};
};

class SectionBarTest : public Model3DTest {
 protected:
  void SetUp() override {
    Model3DTest::SetUp();
    section.control = &control;
    section.selector = selector;
    section.tree = tree;
  }
  void TearDown() override {
    DestroyTool(bar);
    Model3DTest::TearDown();
  }
  // A model of its own in the engine window.
  void OpenModel(const std::string& json) {
    const fs::path file = dir / "model.json";
    std::ofstream(file) << json;
    control.SetFile(file.c_str());
    ASSERT_EQ(control.GetError(), 0);
  }
  CNyxSecDlgBar* OpenBar() {
    bar = new CNyxSecDlgBar(&section, 1);
    EXPECT_EQ(bar->CreateBar(&parent, 0), 1);
    EXPECT_EQ(bar->InitBar(), 1);
    return bar;
  }
  std::vector<PAN_CtlDisplayItem> Planes(uint32_t node = 0) {
    DOLV_DisplayItemsRequest request{};
    request.nId = node;
    control.GetDisplayItems(request);
    std::vector<PAN_CtlDisplayItem> out;
    if (request.hItems) {
      const auto* items = static_cast<const PAN_CtlDisplayItem*>(GlobalLock(request.hItems));
      out.assign(items, items + request.nItems);
      GlobalUnlock(request.hItems);
      GlobalFree(request.hItems);
    }
    if (request.hEntities) GlobalFree(request.hEntities);
    return out;
  }
  void Click(UINT id) { bar->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // What a Python reader prints for a file; "" when it failed.
  static std::string Python(const std::string& program, const fs::path& file) {
    const fs::path script = file.string() + ".py", out = file.string() + ".out";
    std::ofstream(script) << program;
    const std::string command = "/usr/bin/python3 " + script.string() + " " + file.string() + " > " + out.string();
    if (std::system(command.c_str()) != 0) return "";
    return Read(out);
  }

  CSectionView section;
  CNyxSecDlgBar* bar = nullptr;
};

}  // namespace

TEST_F(SectionBarTest, OpensOnTheYzPlaneThroughTheModelCentreWithoutACut) {
  OpenBar();
  EXPECT_EQ(bar->GetPlaneChoice(), CNyxSecDlgBar::kPlaneYZ);
  EXPECT_EQ(bar->GetCutOption(), CNyxSecDlgBar::kNoCut);
  EXPECT_EQ(bar->GetNormal(), (CPanPoint{1, 0, 0}));
  // The plate spans x 0..40, y 0..30; the bolts z -6..6.
  EXPECT_NEAR(bar->GetOrigin().x, 20, 1e-9);
  EXPECT_NEAR(bar->GetOrigin().y, 15, 1e-9);
  EXPECT_NEAR(bar->GetOrigin().z, 0, 1e-9);
  const std::vector<PAN_CtlDisplayItem> planes = Planes();
  ASSERT_EQ(planes.size(), 1u) << "the plane is kept, shown but not cutting";
  EXPECT_EQ(planes[0].nState, PAN_SECTION_DISABLED);
  // The slider's ends lie 5 % of the depth outside the model.
  bar->Slide(SB_THUMBPOSITION, 0);
  EXPECT_NEAR(bar->GetOrigin().x, -2, 1e-9);
  bar->Slide(SB_THUMBPOSITION, 100);
  EXPECT_NEAR(bar->GetOrigin().x, 42, 1e-9);
  EXPECT_NEAR(bar->GetOrigin().y, 15, 1e-9) << "the origin stays on the axis through the centre";
}

TEST_F(SectionBarTest, CutOptionsSendOnePlaneAndNoCutTakesTheCutAway) {
  OpenBar();
  struct Case {
    int option, finalFlags;
  } cases[] = {{CNyxSecDlgBar::kCut, 0x04},
               {CNyxSecDlgBar::kReverseCut, 0x05},
               {CNyxSecDlgBar::kBothSides, 0x0C},
               {CNyxSecDlgBar::kFaceOnly, 0x02}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    bar->ChooseCut(c.option);
    const std::vector<PAN_CtlDisplayItem> planes = Planes();
    ASSERT_EQ(planes.size(), 1u) << "the earlier plane was replaced";
    EXPECT_EQ(planes[0].nState, PAN_SECTION_ENABLED);
    EXPECT_EQ(planes[0].nFlags, c.finalFlags);
  }
  bar->ChooseCut(CNyxSecDlgBar::kCut);
  // While the thumb is dragged the plane goes without the final flag, and
  // not at all without live drag.
  bar->Slide(SB_THUMBTRACK, 30);
  ASSERT_EQ(Planes().size(), 1u);
  EXPECT_EQ(Planes()[0].nFlags, 0x00);
  EXPECT_NEAR(Planes()[0].point.x, 11.2, 1e-9) << "30 % along the padded depth of 44";
  Click(IDC_SECTION_LIVEDRAG);
  EXPECT_FALSE(bar->IsLiveDrag());
  bar->Slide(SB_THUMBTRACK, 60);
  EXPECT_NEAR(Planes()[0].point.x, 11.2, 1e-9);
  // "No cut" with the plane hidden leaves no cut behind.
  Click(IDC_SECTION_SHOWPLANE);
  EXPECT_FALSE(bar->IsPlaneShown());
  bar->ChooseCut(CNyxSecDlgBar::kNoCut);
  EXPECT_TRUE(Planes().empty());
}

// Nodes shown again in the model tab re-activate an open bar: it reads the
// engine's plane again.
TEST_F(SectionBarTest, ShowingNodesAgainReactivatesTheOpenBar) {
  OpenBar();
  bar->ShowWindow(SW_SHOW);
  view.sectionBar = bar;
  tree->Refresh(TRUE);
  const int row = panel->GetIndex_fromItemID(int(Node("Plate")), TREE_MODELS);
  tree->ShowNode(false, row);
  // The engine's plane changes behind the bar's back.
  PAN_CtlDisplayItem remove{};
  remove.nState = PAN_SECTION_REMOVE;
  remove.nFlags = PAN_SECTION_ALL;
  control.SetDisplayItem(remove);
  PAN_CtlDisplayItem slanted{};
  slanted.point = {10, 10, 2};
  slanted.normal = {0, 1, 1};
  slanted.nState = PAN_SECTION_ENABLED;
  control.SetDisplayItem(slanted);
  tree->ShowNode(false, row);
  EXPECT_EQ(bar->GetNormal(), (CPanPoint{1, 0, 0})) << "hiding leaves the bar";
  tree->ShowNode(true, row);
  EXPECT_NEAR(bar->GetNormal().y, std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(bar->GetNormal().z, std::sqrt(0.5), 1e-12);
  view.sectionBar = nullptr;
}

TEST_F(SectionBarTest, AZeroNormalIsRefusedAndAPlaneOffTheAxesIsReadBack) {
  OpenBar();
  NyxTest_ClearMessageBoxLog();
  EXPECT_EQ(bar->SetPlane({0, 0, 0}, {1, 2, 3}, TRUE), 0);
  ASSERT_EQ(NyxTest_MessageBoxLog().size(), 1u);
  EXPECT_EQ(NyxTest_MessageBoxLog()[0].text, "The normal vector is not valid.");
  EXPECT_EQ(bar->GetNormal(), (CPanPoint{1, 0, 0}));

  PAN_CtlDisplayItem remove{};
  remove.nState = PAN_SECTION_REMOVE;
  remove.nFlags = PAN_SECTION_ALL;
  control.SetDisplayItem(remove);
  PAN_CtlDisplayItem slanted{};
  slanted.point = {10, 10, 2};
  slanted.normal = {1, 1, 0};
  slanted.nState = PAN_SECTION_ENABLED;
  slanted.nFlags = 0x08;
  control.SetDisplayItem(slanted);
  bar->ChooseCut(CNyxSecDlgBar::kCut);  // a cut option shown: the engine's is read back
  control.SetDisplayItem(remove);
  control.SetDisplayItem(slanted);
  bar->OnSelectionChanged();
  EXPECT_EQ(bar->GetPlaneChoice(), -1);
  EXPECT_EQ(bar->GetCutOption(), CNyxSecDlgBar::kBothSides);
  EXPECT_NEAR(bar->GetNormal().x, std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(bar->GetNormal().y, std::sqrt(0.5), 1e-12);
}

// The plate cut half way up: its 40 x 30 face and the four bolt shanks,
// each a body of its own (the shanks are no holes in the plate).
TEST_F(SectionBarTest, TheSectionAreaSumsTheFacesOfEveryBody) {
  OpenBar();
  bar->ChoosePlane(CNyxSecDlgBar::kPlaneXY);
  bar->Slide(SB_THUMBPOSITION, 0);
  bar->SetPlane({0, 0, 1}, {20, 15, 2}, TRUE);
  bar->ChooseCut(CNyxSecDlgBar::kCut);
  bar->RefreshSection();
  EXPECT_EQ(bar->GetArea(), 0) << "without the shaded section face nothing is summed";
  char text[64] = "";
  bar->GetDlgItemText(IDC_SECTION_AREA, text, sizeof text);
  std::string zero;
  FormatDecimalValue(0.0, zero, 6);
  EXPECT_EQ(text, zero);
  Click(IDC_SECTION_SHADED);
  ASSERT_EQ(Planes().size(), 1u);
  EXPECT_EQ(Planes()[0].nFlags, 0x04 | PAN_SECTION_SHADED);
  bar->RefreshSection();
  EXPECT_NEAR(bar->GetArea(), 1200 + 4 * M_PI, 1e-6);
}

// A unit cube cut half way up, exported as the view's export does it.
TEST_F(SectionBarTest, TheCutOfAUnitCubeIsADrawingOtherReadersAccept) {
  OpenModel(R"({"kind": "vector", "model": {"name": "Cube", "children": [
    {"type": "part", "name": "P", "children": [{"type": "body", "name": "C", "box": [0, 0, 0, 1, 1, 1]}]},
    {"type": "part", "name": "Pin", "color": "#ff0000", "children": [
      {"type": "body", "name": "D", "cylinder": {"base": [3, 0, 0], "radius": 0.25, "height": 1}}]}]}})");
  OpenBar();
  bar->ChoosePlane(CNyxSecDlgBar::kPlaneXY);
  bar->SetPlane({0, 0, 1}, {0.5, 0.5, 0.5}, TRUE);
  bar->ChooseCut(CNyxSecDlgBar::kCut);
  const fs::path dxf = dir / "cube.dxf";
  {
    CSecConvert_DXF convert(dxf.c_str(), &control, &section);
    EXPECT_EQ(convert.Convert(), 1);
  }
  const std::string text = Read(dxf);
  EXPECT_NE(text.find("\n  0\nLINE\n  5\n     150\n"), std::string::npos) << "the first entity's handle";
  EXPECT_NE(text.find("\n  0\nCIRCLE\n"), std::string::npos) << "the pin cut across its axis";
  {
    CSecConvert_DXF again((dir / "again.dxf").c_str(), &control, &section);
    EXPECT_EQ(again.Convert(), 1);
  }
  EXPECT_EQ(Read(dir / "again.dxf"), text) << "the same section, the same bytes";

  if (std::system("/usr/bin/python3 -c 'import ezdxf' 2>/dev/null") != 0) GTEST_SKIP() << "python3-ezdxf missing";
  const std::string report = Python(
      "import ezdxf, sys\n"
      "d = ezdxf.readfile(sys.argv[1])\n"
      "a = d.audit()\n"
      "m = d.modelspace()\n"
      "lines = [e for e in m if e.dxftype() == 'LINE']\n"
      "circles = [e for e in m if e.dxftype() == 'CIRCLE']\n"
      "print(len(a.errors), len(lines), len(circles), round(circles[0].dxf.radius, 6),\n"
      "      sorted({round(e.dxf.start.z, 6) for e in lines}), d.header['$HANDSEED'].strip())\n",
      dxf);
  // Eight facets of the cube's sides, the pin's circle; seed after 150-158.
  EXPECT_EQ(report, "0 8 1 0.25 [0.5] 159\n");

  // The same section as a DWG drawing has the same entities.
  const fs::path dwg = dir / "cube.dwg";
  {
    CSecConvert_DWG convert(dwg.c_str(), &control, &section);
    EXPECT_EQ(convert.Export(14), 1);
  }
  int lines = 0, circles = 0;
  for (const CE_Entity& e : ReadDwgEntities(dwg)) {
    if (e.type == CE_ENT_LINE) ++lines;
    if (e.type == CE_ENT_CIRCLE) ++circles;
  }
  EXPECT_EQ(lines, 8);
  EXPECT_EQ(circles, 1);
}

// A pin cut askew is an ellipse in both drawings; cut through its end an
// elliptic arc.
TEST_F(SectionBarTest, AnObliqueCutOfAPinIsWrittenAsItsEllipse) {
  OpenModel(R"({"kind": "vector", "model": {"name": "Pin", "children": [
    {"type": "part", "name": "Pin", "children": [
      {"type": "body", "name": "D", "cylinder": {"base": [3, 0, 0], "radius": 0.25, "height": 1}}]}]}})");
  OpenBar();
  const fs::path dxf = dir / "pin.dxf", dwg = dir / "pin.dwg";
  struct Cut {
    CPanPoint normal, at;
    double ratio;
    const char* report;
  } cuts[] = {
      // Whole: from 0 to 2 pi, the minor half-axis the radius.
      {{0, 0.5, 1}, {3, 0, 0.5}, 1 / std::sqrt(1.25), "0 1 0.25 6.2832 False 0.25\n"},
      // Through the top end: the arc below it, about the parameter 0.
      {{0, 1, 1}, {3, 0, 0.9}, std::sqrt(0.5), "0 1 0.25 6.2832 True 0.25\n"},
  };
  for (const Cut& c : cuts) {
    SCOPED_TRACE(c.report);
    bar->SetPlane(c.normal, c.at, TRUE);
    bar->ChooseCut(CNyxSecDlgBar::kCut);
    {
      CSecConvert_DXF convert(dxf.c_str(), &control, &section);
      ASSERT_EQ(convert.Convert(), 1);
    }
    if (std::system("/usr/bin/python3 -c 'import ezdxf' 2>/dev/null") != 0) GTEST_SKIP() << "python3-ezdxf missing";
    // Points along the written ellipse lie on the pin's side.
    const std::string report = Python(
        "import ezdxf, sys, math\n"
        "d = ezdxf.readfile(sys.argv[1])\n"
        "a = d.audit()\n"
        "es = [e for e in d.modelspace() if e.dxftype() == 'ELLIPSE']\n"
        "e = es[0]\n"
        "sweep = (e.dxf.end_param - e.dxf.start_param) % (2 * math.pi) or 2 * math.pi\n"
        "pts = list(e.vertices([e.dxf.start_param + sweep * i / 8 for i in range(9)]))\n"
        "far = max(abs(math.hypot(p.x - 3, p.y) - 0.25) for p in pts)\n"
        "print(len(a.errors), len(es), round(e.minor_axis.magnitude, 6),\n"
        "      round(e.dxf.start_param + e.dxf.end_param, 4), e.dxf.start_param > e.dxf.end_param,\n"
        "      0.25 if far < 1e-5 else far)\n",
        dxf);
    EXPECT_EQ(report, c.report);
    {
      CSecConvert_DWG convert(dwg.c_str(), &control, &section);
      ASSERT_EQ(convert.Export(14), 1);
    }
    int curves = 0;
    double ratio = 0;
    // A whole ellipse reads back as a circle record, an elliptic arc as an arc.
    for (const CE_Entity& e : ReadDwgEntities(dwg)) {
      if (e.type == CE_ENT_CIRCLE) ++curves, ratio = e.u.circle.ratio;
      if (e.type == CE_ENT_ARC) ++curves, ratio = e.u.arc.ratio;
    }
    EXPECT_EQ(curves, 1) << "the ellipse, reopened";
    EXPECT_NEAR(ratio, c.ratio, 1e-9);
  }
}

TEST_F(SectionBarTest, AnExportIntoAMissingFolderFailsAndWritesNothing) {
  OpenBar();
  bar->ChooseCut(CNyxSecDlgBar::kCut);
  const fs::path nowhere = dir / "missing" / "cut.dxf";
  CSecConvert_DXF convert(nowhere.c_str(), &control, &section);
  EXPECT_EQ(convert.Convert(), 0);
  EXPECT_FALSE(fs::exists(dir / "missing"));
}
