// STEP and IGES files of the kinds real models are, made with the B-rep
// kernel and damaged by hand: entities that crash the kernel or keep it busy
// are refused with a reason while the engine goes on, a GD&T annotation the
// viewer does not use is not read, instances share their body, the file's
// unit is the model's, arcs measure their arc, IGES faces keep their level,
// what a file lacks is said, and the reader keeps its time, memory and
// meshing budget and stops when asked.
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "brepfixtures.h"
#include "ctlbase/document.h"
#include "ctlbase/model3d.h"
#include "ctlbase/panmodel.h"
#include "ctlbase/panquery.h"
#include "ctlbase/panrecords.h"
#include "fixture.h"
#include "model3d/brep.h"
#include "model3d/geometry.h"
#include "viewcore/pansnaphit.h"

using namespace ctlbase;
using namespace ctlbase::model3d;
using namespace brepfixtures;
namespace fs = std::filesystem;

namespace {

constexpr double kPi = 3.14159265358979323846;

size_t Count(const Node& n, NodeKind kind) {
  size_t k = n.kind == kind;
  for (const auto& c : n.children) k += Count(*c, kind);
  return k;
}

void Collect(const Node& n, NodeKind kind, std::vector<const Node*>& out) {
  if (n.kind == kind) out.push_back(&n);
  for (const auto& c : n.children) Collect(*c, kind, out);
}

class BrepFilesTest : public FileTest {
 protected:
  void TearDown() override {
    SetBrepLimits(BrepLimits());
    FileTest::TearDown();
  }
  // The file opened in the engine window: its error code and the window's
  // notes of what was left out.
  int Show(const std::string& path, std::string* notes = nullptr) {
    Send(PAN_CTLM_SETFILE, 0xFFFF, path.c_str());
    const int error = PAN_GetCtlErrorCode();
    if (notes) {
      char text[4096];
      PAN_GetCtlLoadNotes(hwnd, text, sizeof text);
      *notes = text;
    }
    return error;
  }
};

}  // namespace

// Each of these crashed the kernel in the viewer's process, ran it past a
// minute or drove its meshing past 4 GB; now the reader program refuses the
// file with a reason, and the engine reads the next file as ever.
TEST_F(BrepFilesTest, DamagedEntitiesAreRefusedWithAReasonAndTheEngineGoesOn) {
  const std::vector<Damaged> cases = DamagedFiles(dir.string());
  ASSERT_EQ(cases.size(), 11u);
  const std::string box = Path("box.step"), brep = Path("box.igs"), cylinder = Path("cylinder.igs");
  const long vertex = FirstOf(ReadText(box), "VERTEX_POINT");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Path(c.name);
    ASSERT_TRUE(WriteText(path, c.text));
    int error = -1;
    std::string reason;
    EXPECT_FALSE(Load(path, error, &reason));
    EXPECT_EQ(error, PAN_ERR_BADFORMAT);
    const bool igs = fs::path(path).extension() == ".igs";
    EXPECT_EQ(reason.rfind(igs ? "the IGES file could not be read: " : "the STEP file could not be read: ", 0), 0u)
        << reason;
    EXPECT_NE(reason.find(c.why), std::string::npos) << reason;
    EXPECT_EQ(Show(path), PAN_ERR_BADFORMAT);
  }
  // The suspect named: the vertex whose point the kernel found damaged.
  int error = -1;
  std::string reason;
  Load(Path("retyped.step"), error, &reason);
  EXPECT_NE(reason.find("#" + std::to_string(vertex) + " (VERTEX_POINT)"), std::string::npos) << reason;
  // The engine reads on: the undamaged files open.
  for (const std::string& good : {box, brep, cylinder}) EXPECT_EQ(Show(good), PAN_ERR_NONE) << good;
}

// The kernel's GD&T reader follows shape aspects that name each other for
// ever; the viewer does not use GD&T, so it is not read, and the four
// plates open.
TEST_F(BrepFilesTest, TheGdtOfAFileIsNotReadAndItsSolidsOpen) {
  const std::string plain = Path("plates.step"), gdt = Path("gdt.step");
  ASSERT_TRUE(WriteInstances(MakeBox(10, 20, 5), "Plate", 4, 15, plain));
  const std::string text = WithGdtLoop(ReadText(plain));
  ASSERT_NE(text.find("SHAPE_ASPECT_RELATIONSHIP"), std::string::npos);
  ASSERT_TRUE(WriteText(gdt, text));
  int error = -1;
  std::string reason;
  auto doc = Load(gdt, error, &reason);
  ASSERT_EQ(error, PAN_ERR_NONE) << reason;
  std::vector<const Node*> bodies;
  Collect(doc->model->Root(), NodeKind::Body, bodies);
  ASSERT_EQ(bodies.size(), 4u);
  for (const Node* b : bodies) EXPECT_NEAR(ComputeMassProperties({b}).volume, 1000, 1e-6);
}

// Six instances of one bolt: six parts in the tree, each at its place, all
// showing one body read and meshed once, so that they are one group (one
// row of the bill of materials).
TEST_F(BrepFilesTest, InstancesOfOnePartShareItsBody) {
  const std::string path = Path("bolts.step");
  ASSERT_TRUE(WriteInstances(Bolt(), "Bolt", 6, 10, path));
  int error = -1;
  auto doc = Load(path, error);
  ASSERT_EQ(error, PAN_ERR_NONE);
  std::vector<const Node*> parts, bodies;
  Collect(doc->model->Root(), NodeKind::Part, parts);
  Collect(doc->model->Root(), NodeKind::Body, bodies);
  ASSERT_EQ(parts.size(), 6u);
  ASSERT_EQ(bodies.size(), 6u);
  std::set<double> places;
  for (size_t i = 0; i < bodies.size(); ++i) {
    EXPECT_EQ(parts[i]->name, "Bolt");
    EXPECT_EQ(bodies[i]->mesh, bodies[0]->mesh) << "one mesh";
    EXPECT_EQ(bodies[i]->brep, bodies[0]->brep) << "one body";
    EXPECT_EQ(doc->model->GroupOf(*bodies[i]), doc->model->GroupOf(*bodies[0]));
    places.insert(std::round(WorldBox(*bodies[i]).lo.x));
    EXPECT_NEAR(ComputeMassProperties({bodies[i]}).volume, kPi * 4 * 13, 1e-6);
    EXPECT_EQ(Count(*bodies[i], NodeKind::Face), 3u) << "each instance its own faces";
  }
  EXPECT_EQ(places, (std::set<double>{-2, 8, 18, 28, 38, 48}));
  // Meshed again at another resolution, the instances still share one mesh.
  TessellateBreps(*doc->model, [](uint32_t) { return kMeshHigh; });
  for (const Node* b : bodies) EXPECT_EQ(b->mesh, bodies[0]->mesh);
  EXPECT_NE(bodies[0]->mesh->triangles.size(), 0u);
}

// The model is in the file's length unit, and says which.
TEST_F(BrepFilesTest, TheModelIsInTheFilesUnit) {
  const Solid box = MakeBox(10, 20, 30);
  const struct {
    const char* name;
    bool step;
    const char* unit;
    int code;
    double x;  // the box's length along x in the model
  } cases[] = {
      // The kernel's writers take the shape to be in millimetres and write
      // it in the unit.
      {"mm.step", true, "MM", 2, 10},
      {"inch.igs", false, "IN", 1, 10 / 25.4},
      {"inch.step", true, "INCH", 1, 10 / 25.4},
      {"metre.step", true, "M", 7, 0.01},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Path(c.name);
    ASSERT_TRUE(c.step ? WriteStep(box, path, c.unit) : WriteIges(box, path, true, c.unit));
    int error = -1;
    auto doc = Load(path, error);
    ASSERT_EQ(error, PAN_ERR_NONE);
    EXPECT_EQ(doc->insertion.units, c.code);
    EXPECT_EQ(doc->model->units, c.code);
    const Box b = WorldBox(doc->model->Root());
    EXPECT_NEAR(b.hi.x - b.lo.x, c.x, 1e-6 * c.x);
    EXPECT_NEAR((b.hi.z - b.lo.z) / (b.hi.x - b.lo.x), 3, 1e-6);
    ASSERT_EQ(Show(path), PAN_ERR_NONE);
    PAN_CtlFileInfo info{};
    Send(PAN_CTLM_GETFILE, 0, &info);
    EXPECT_EQ(info.Insert.nUnits, c.code);
  }
}

// A sector of a cylinder of radius 10: its arc edges are as long as their
// arc, picked as well as measured, and a plane across it cuts the arc.
TEST_F(BrepFilesTest, ArcEdgesAreTheirArc) {
  const double sweep = 1.4454685;
  const std::string path = Path("sector.step");
  ASSERT_TRUE(WriteStep(MakeCylinder(10, 5, sweep), path));
  ASSERT_EQ(Show(path), PAN_ERR_NONE);
  const std::vector<boost::any> edges = Nodes(int32_t(NodeKind::Edge));
  int arcs = 0;
  for (const auto& e : edges) {
    const auto* n = static_cast<const Node*>(boost::any_cast<PAN_EntityRef>(e).second);
    if (!n->analytic || n->analytic->kind != Analytic::Circle) continue;
    ++arcs;
    EXPECT_NEAR(n->analytic->end - n->analytic->start, sweep, 1e-12);
    PAN_CtlEntityMeasure len;
    len.entity = e;
    Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_MEASURE, &len);
    EXPECT_NEAR(len.dLength, 14.454685, 1e-6);
  }
  EXPECT_EQ(arcs, 2);
  // Picked from above at the middle of the top arc: the hit's arc and length.
  PAN_CtlCamera camera{{0, 0, 100}, {0, 0, 0}, {0, 1, 0}};
  Send(PAN_CTLM_SETCAMERA, 0, &camera);
  ArrayCPanSnapInfo hits;
  TraceAt(10 * std::cos(sweep / 2), 10 * std::sin(sweep / 2), 5, 4, PAN_TRACE_EDGES, hits);
  ASSERT_EQ(hits.m_hits.size(), 1u);
  const CPanSnapHit& hit = *hits.m_hits.front();
  EXPECT_NEAR(hit.GetEdgeLength(), 14.454685, 1e-6);
  EXPECT_NEAR(hit.GetArcEndValue() - hit.GetArcStartValue(), sweep, 1e-9);
  const CPanPoint middle = hit.GetMiddle();
  EXPECT_NEAR(std::atan2(middle.y, middle.x), sweep / 2, 1e-9);

  // Cut across at half height: the arc as an arc, the two radii as lines.
  PAN_CtlDisplayItem plane{};
  plane.point = {0, 0, 2.5};
  plane.normal = {0, 0, 1};
  plane.nState = PAN_SECTION_ENABLED;
  Send(PAN_CTLM_SETDISPLAYITEM, 0, &plane);
  PAN_CtlSectionCurves request;
  Send(PAN_CTLM_GETSECTIONCURVES, 0, &request);
  ASSERT_TRUE(request.hCurves);
  const auto* rec = static_cast<const PAN_CtlSectionCurve*>(GlobalLock(request.hCurves));
  std::map<int, int> kinds;
  for (int i = 0; i < request.nCurves; ++i) {
    ++kinds[rec[i].nType];
    double v[6];
    std::memcpy(v, rec[i].data, sizeof v);
    if (rec[i].nType == PAN_SECTIONCURVE_ARC) {
      EXPECT_NEAR(v[3], 10, 1e-12);
      EXPECT_NEAR(v[4], 0, 1e-9);
      EXPECT_NEAR(v[5], sweep, 1e-9);
    }
  }
  GlobalUnlock(request.hCurves);
  GlobalFree(request.hCurves);
  EXPECT_EQ(kinds, (std::map<int, int>{{PAN_SECTIONCURVE_LINE, 2}, {PAN_SECTIONCURVE_ARC, 1}}));
}

// Faces of one IGES body on levels 1, 100 and 110: each face keeps its
// level, and the layer table lists all three.
TEST_F(BrepFilesTest, IgesFacesKeepTheirLevels) {
  const std::string plain = Path("box.igs"), levels = Path("levels.igs");
  ASSERT_TRUE(WriteIges(MakeBox(10, 20, 30), plain, false));
  ASSERT_TRUE(WriteText(levels, IgesLevels(ReadText(plain), 144, {1, 100, 110})));
  int error = -1;
  auto doc = Load(levels, error);
  ASSERT_EQ(error, PAN_ERR_NONE);
  std::set<std::string> names;
  for (const Layer& l : doc->pages[0].layers) names.insert(l.name);
  EXPECT_EQ(names, (std::set<std::string>{"1", "100", "110"}));
  std::vector<const Node*> faces;
  Collect(doc->model->Root(), NodeKind::Face, faces);
  ASSERT_EQ(faces.size(), 6u);
  std::map<std::string, int> onLevel;
  for (const Node* f : faces) {
    ASSERT_GE(f->LayerId(), 1u);
    ++onLevel[doc->pages[0].layers[f->LayerId() - 1].name];
  }
  EXPECT_EQ(onLevel, (std::map<std::string, int>{{"1", 2}, {"100", 2}, {"110", 2}}));
}

// What a file lacks or the read leaves out opens the rest and is said.
TEST_F(BrepFilesTest, WhatIsLeftOutIsSaid) {
  // A STEP assembly one of whose six instances names a placement the file
  // lacks.
  const std::string bolts = Path("bolts.step"), dangling = Path("dangling.step");
  ASSERT_TRUE(WriteInstances(Bolt(), "Bolt", 6, 10, bolts));
  std::string text = ReadText(bolts);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(text, m, std::regex("(#\\d+ = CONTEXT_DEPENDENT_SHAPE_REPRESENTATION\\(#)(\\d+)(,#\\d+\\);)")));
  text.replace(size_t(m.position(0)), size_t(m.length(0)), m[1].str() + "999999" + m[3].str());
  ASSERT_TRUE(WriteText(dangling, text));
  std::string notes;
  ASSERT_EQ(Show(dangling, &notes), PAN_ERR_NONE);
  EXPECT_NE(notes.find("1 of 6 CONTEXT_DEPENDENT_SHAPE_REPRESENTATION"), std::string::npos) << notes;
  EXPECT_NE(notes.find("#999999"), std::string::npos) << notes;
  int error = -1;
  auto doc = Load(dangling, error);
  ASSERT_EQ(error, PAN_ERR_NONE);
  EXPECT_EQ(Count(doc->model->Root(), NodeKind::Body), 5u);

  // An IGES file of trimmed surfaces cut in its parameter data.
  const std::string whole = Path("whole.igs"), cut = Path("cut.igs");
  ASSERT_TRUE(WriteIges(MakeCylinder(5, 10), whole, false));
  std::vector<std::string> lines = Lines(ReadText(whole));
  size_t lastP = 0;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].size() > 72 && lines[i][72] == 'P') lastP = i;
  ASSERT_TRUE(WriteText(cut, Joined(std::vector<std::string>(lines.begin(), lines.begin() + long(lastP) - 4))));
  ASSERT_EQ(Show(cut, &notes), PAN_ERR_NONE);
  EXPECT_NE(notes.find("the IGES file is cut short at line"), std::string::npos) << notes;
  EXPECT_NE(notes.find("left out"), std::string::npos) << notes;
  // A whole file says nothing, also with its 80-column records one after
  // the other without line ends.
  ASSERT_EQ(Show(whole, &notes), PAN_ERR_NONE);
  EXPECT_EQ(notes, "");
  std::string records;
  for (std::string l : Lines(ReadText(whole))) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    l.resize(80, ' ');
    records += l;
  }
  const std::string unbroken = Path("unbroken.igs");
  ASSERT_TRUE(WriteText(unbroken, records));
  ASSERT_EQ(Show(unbroken, &notes), PAN_ERR_NONE);
  EXPECT_EQ(notes, "");
}

// A file of tessellated geometry only (which the kernel does not read) is
// refused, not opened as an empty model.
TEST_F(BrepFilesTest, TessellatedGeometryOnlyIsRefused) {
  // Plain triangles and triangle strips (which the kernel reads into faces
  // without geometry).
  for (const std::string face : {"TRIANGULATED_FACE('',#13,0,(),$,(1,2,3,4),((1,3,2),(1,2,4),(2,3,4),(3,1,4)))",
                                 "COMPLEX_TRIANGULATED_FACE('',#13,0,(),$,(1,2,3,4),((1,2,3,4,1,2)),())"}) {
  SCOPED_TRACE(face);
  const std::string path = Path("tessellated.stp");
  ASSERT_TRUE(WriteText(path, std::string(R"(ISO-10303-21;
HEADER;
FILE_DESCRIPTION((''),'2;1');
FILE_NAME('tessellated.stp','2024-01-01T00:00:00',(''),(''),'','','');
FILE_SCHEMA(('AP242_MANAGED_MODEL_BASED_3D_ENGINEERING_MIM_LF { 1 0 10303 442 1 1 4 }'));
ENDSEC;
DATA;
#1=APPLICATION_CONTEXT('managed model based 3d engineering');
#3=PRODUCT_CONTEXT('',#1,'mechanical');
#4=PRODUCT('Tetra','Tetra','',(#3));
#5=PRODUCT_DEFINITION_FORMATION('','',#4);
#6=PRODUCT_DEFINITION_CONTEXT('part definition',#1,'design');
#7=PRODUCT_DEFINITION('design','',#5,#6);
#8=PRODUCT_DEFINITION_SHAPE('','',#7);
#9=SHAPE_DEFINITION_REPRESENTATION(#8,#10);
#10=TESSELLATED_SHAPE_REPRESENTATION('',(#11),#20);
#11=TESSELLATED_SOLID('',(#12),$);
#12=)") + face + R"(;
#13=COORDINATES_LIST('',4,((0.,0.,0.),(1.,0.,0.),(0.,1.,0.),(0.,0.,1.)));
#20=( GEOMETRIC_REPRESENTATION_CONTEXT(3) GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT((#24)) GLOBAL_UNIT_ASSIGNED_CONTEXT((#21,#22,#23)) REPRESENTATION_CONTEXT('','') );
#21=( LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.MILLI.,.METRE.) );
#22=( NAMED_UNIT(*) PLANE_ANGLE_UNIT() SI_UNIT($,.RADIAN.) );
#23=( NAMED_UNIT(*) SI_UNIT($,.STERADIAN.) SOLID_ANGLE_UNIT() );
#24=UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(1.E-07),#21,'distance_accuracy_value','');
ENDSEC;
END-ISO-10303-21;
)"));
  int error = -1;
  std::string reason;
  EXPECT_FALSE(Load(path, error, &reason));
  EXPECT_EQ(error, PAN_ERR_BADFORMAT);
  EXPECT_NE(reason.find("tessellated only (2 tessellated items)"), std::string::npos) << reason;
  }
}

// The reader program is held to its time and memory: past them it is ended
// and the file is too large or too slow to read.
TEST_F(BrepFilesTest, TheReaderIsEndedAtItsLimits) {
  const std::string path = Path("box.step");
  ASSERT_TRUE(WriteStep(MakeBox(10, 20, 30), path));
  for (BrepLimits limits : {BrepLimits{0.001, 4096, 1, 60}, BrepLimits{300, 1, 1, 60}}) {
    SetBrepLimits(limits);
    int error = -1;
    std::string reason;
    EXPECT_FALSE(Load(path, error, &reason));
    EXPECT_EQ(error, PAN_ERR_BADFORMAT);
    EXPECT_NE(reason.find("too large or too slow to read"), std::string::npos) << reason;
  }
  SetBrepLimits(BrepLimits());
  int error = -1;
  EXPECT_TRUE(Load(path, error));
}

// A face that meshes slower than its budget is meshed coarser, and the read
// says so; stopped while it meshes, the read ends.
TEST_F(BrepFilesTest, MeshingKeepsItsBudgetAndStopsWhenAsked) {
  const std::string path = Path("spring.step");
  ASSERT_TRUE(WriteStep(Spring(20), path));
  // The medium mesh to compare with, however long a busy machine takes.
  BrepLimits roomy;
  roomy.faceSeconds = 120;
  roomy.meshSeconds = 240;
  SetBrepLimits(roomy);
  int error = -1;
  auto plain = Load(path, error);
  ASSERT_EQ(error, PAN_ERR_NONE);
  ASSERT_TRUE(plain->notes.empty());
  std::vector<const Node*> bodies;
  Collect(plain->model->Root(), NodeKind::Body, bodies);
  ASSERT_EQ(bodies.size(), 1u);
  const size_t medium = bodies[0]->mesh->triangles.size();

  // The helical face takes about a second at the medium level, far past a
  // budget of a tenth of a second: it is meshed coarser, or (where even the
  // coarsest takes longer) left out, and the read says which.
  BrepLimits tight;
  tight.faceSeconds = 0.1;
  SetBrepLimits(tight);
  auto coarse = Load(path, error);
  ASSERT_EQ(error, PAN_ERR_NONE);
  std::string notes;
  for (const std::string& n : coarse->notes) notes += n + "\n";
  EXPECT_TRUE((notes.find("meshed coarser than the medium resolution, to mesh in time: face 1 of") != std::string::npos) !=
              (notes.find("left out: face 1 of") != std::string::npos && notes.find("(too slow to mesh)") != std::string::npos))
      << notes;
  bodies.clear();
  Collect(coarse->model->Root(), NodeKind::Body, bodies);
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_GT(bodies[0]->mesh->triangles.size(), 0u);
  EXPECT_LT(bodies[0]->mesh->triangles.size(), medium);
  EXPECT_NEAR(ComputeMassProperties({bodies[0]}).volume, ComputeMassProperties({&plain->model->Root()}).volume, 1e-9)
      << "the exact volume whatever the mesh";
  // The coarser mesh covers the spring's surface, or the read says which
  // face it does not (a helix meshed coarse is left partly bare, or its
  // triangles fold over each other).
  const Mesh& m = *bodies[0]->mesh;
  double meshed = 0;
  for (const auto& t : m.triangles) {
    const Vec3 &a = m.points[t[0]], &b = m.points[t[1]], &c = m.points[t[2]];
    const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z, vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    meshed += std::hypot(uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx) / 2;
  }
  const double area = ComputeMassProperties({bodies[0]}).area;
  ASSERT_GT(area, 0);
  const size_t said = notes.find("meshed in part: face 1 of ");
  EXPECT_TRUE((meshed >= 0.99 * area && meshed <= 1.02 * area) ||
              (said != std::string::npos &&
               notes.find(" is meshed over ", said) < notes.find(" % of its area", said) &&
               notes.find(" % of its area", said) != std::string::npos))
      << meshed << " of " << area << "\n" << notes;

  // The event callback stops the read while the reader works.
  SetBrepLimits(BrepLimits());
  StopAfter() = 5;
  EXPECT_EQ(Show(path), PAN_ERR_INTERRUPTED);

  // The progress tells the reader's stage; stopped once it says the spring
  // meshes, the read ends there.
  struct StopWhenMeshing : LoadContext {
    std::vector<std::string> told;
    bool Progress(const char* status) override {
      told.emplace_back(status ? status : "");
      return told.back().find("(meshing ") == std::string::npos;
    }
  } stop;
  error = -1;
  EXPECT_FALSE(LoadDocument(path, stop, error));
  EXPECT_EQ(error, PAN_ERR_INTERRUPTED);
  ASSERT_FALSE(stop.told.empty());
  EXPECT_EQ(stop.told.back().rfind("Reading STEP model (meshing ", 0), 0u) << stop.told.back();
}

// What the kernel says of a damaged IGES file reaches the user without the
// places its messages leave unfilled ("parameter %d ... is incorrect"):
// a NUL put into each parameter record of a B-rep file in turn.
TEST_F(BrepFilesTest, TheKernelsComplaintsLeaveNoPlaceUnfilled) {
  const std::string whole = Path("box-brep.igs"), damaged = Path("nul.igs");
  ASSERT_TRUE(WriteIges(MakeBox(10, 20, 30), whole, true));
  const std::vector<std::string> lines = Lines(ReadText(whole));
  size_t refused = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].size() <= 72 || lines[i][72] != 'P') continue;
    std::vector<std::string> copy = lines;
    copy[i][3] = '\0';
    ASSERT_TRUE(WriteText(damaged, Joined(copy)));
    if (Show(damaged) == PAN_ERR_NONE) continue;
    char reason[1024] = {};
    PAN_GetCtlErrorText(hwnd, reason, sizeof reason);
    ++refused;
    EXPECT_EQ(std::string(reason).find('%'), std::string::npos) << "line " << i + 1 << ": " << reason;
  }
  EXPECT_GT(refused, 0u);
}

// Instances placed by turns (a quarter turn about z, a turn about a slanted
// axis) stand where the file places them: each part's box in the model is
// the box of the part turned and moved as the file says, in STEP and IGES.
TEST_F(BrepFilesTest, TurnedInstancesStandWhereTheFilePlacesThem) {
  const Solid box = MakeBox(10, 20, 30);
  const std::vector<Placement> placements = {
      {0, 0, 1, 0, 0, 0, 0}, {0, 0, 1, 90, 100, 0, 0}, {1, 1, 1, 60, 0, 100, 0}, {1, -2, 0.5, 135, 0, 0, 100}};
  for (const bool iges : {false, true}) {
    SCOPED_TRACE(iges ? "IGES" : "STEP");
    const std::string path = Path(iges ? "turned.igs" : "turned.step");
    ASSERT_TRUE(WriteTurnedInstances(box, "Block", placements, path, iges));
    int error = -1;
    auto doc = Load(path, error);
    ASSERT_EQ(error, PAN_ERR_NONE);
    std::vector<const Node*> bodies;
    Collect(doc->model->Root(), NodeKind::Body, bodies);
    ASSERT_EQ(bodies.size(), placements.size());
    std::vector<bool> matched(bodies.size(), false);
    for (const Placement& p : placements) {
      double lo[3], hi[3];
      PlacedBox(box, p, lo, hi);
      bool found = false;
      for (size_t i = 0; i < bodies.size() && !found; ++i) {
        const Box b = WorldBox(*bodies[i]);
        const double want[6] = {lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]};
        const double got[6] = {b.lo.x, b.lo.y, b.lo.z, b.hi.x, b.hi.y, b.hi.z};
        bool same = !matched[i];
        for (int k = 0; k < 6 && same; ++k) same = std::fabs(want[k] - got[k]) < 1e-3;
        if (same) matched[i] = found = true;
      }
      EXPECT_TRUE(found) << "no part in the box of the turn of " << p.degrees << " degrees: " << lo[0] << " " << lo[1]
                         << " " << lo[2] << " to " << hi[0] << " " << hi[1] << " " << hi[2];
    }
  }
}

// A box placed by a subfigure: whole, the XDE reader reads it; with the
// subfigure's name not a string (as a public file has it) the XDE reader's
// transfer ends the program, and the kernel's plain reader reads the box
// instead, without names and colours, and says so.
TEST_F(BrepFilesTest, AnIgesAssemblyTheXdeReaderCannotReadIsReadPlainly) {
  const std::string brep = Path("subfigure-box.igs");
  ASSERT_TRUE(WriteIges(MakeBox(10, 20, 30), brep, true));
  const std::string text = ReadText(brep);
  const struct {
    const char* name;
    bool plainly;
  } cases[] = {{"4HRack", false}, {"1", true}, {"4XRack", true}};
  const std::string said = "names and colours were left out: the file's assembly structure could not be read";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Path("subfigure.igs");
    ASSERT_TRUE(WriteText(path, IgesSubfigure(text, 186, c.name)));
    int error = -1;
    std::string reason;
    auto doc = Load(path, error, &reason);
    ASSERT_EQ(error, PAN_ERR_NONE) << reason;
    std::vector<const Node*> bodies;
    Collect(doc->model->Root(), NodeKind::Body, bodies);
    // The plain reader reads the members of a subfigure it cannot read
    // where they stand as well: the same box again.
    ASSERT_FALSE(bodies.empty());
    for (const Node* body : bodies) {
      const Box b = WorldBox(*body);
      const double got[6] = {b.lo.x, b.lo.y, b.lo.z, b.hi.x, b.hi.y, b.hi.z}, want[6] = {0, 0, 0, 10, 20, 30};
      for (int k = 0; k < 6; ++k) EXPECT_NEAR(got[k], want[k], 1e-3) << body->name;
    }
    const bool told = std::find(doc->notes.begin(), doc->notes.end(), said) != doc->notes.end();
    EXPECT_EQ(told, c.plainly);
  }
}

// A model of edges and no face shows its edges, and the picture fits them;
// a model whose only face the kernel drops, one whose face entity is gone
// and one of a lone point have nothing to show and are refused with one
// reason.
TEST_F(BrepFilesTest, WireframeShowsItsEdgesAndAnEmptyModelIsRefusedWithOneReason) {
  const std::string wire = Path("wire.step");
  ASSERT_TRUE(WriteWireStep(wire));
  int error = -1;
  std::string reason;
  auto doc = Load(wire, error, &reason);
  ASSERT_TRUE(doc) << reason;
  ASSERT_TRUE(doc->model);
  std::vector<const Node*> bodies, edges;
  Collect(doc->model->Root(), NodeKind::Body, bodies);
  Collect(doc->model->Root(), NodeKind::Edge, edges);
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(edges.size(), 3u);
  for (const Node* e : edges) EXPECT_GE(e->indices.size(), 2u) << e->name;
  ASSERT_TRUE(bodies[0]->mesh);
  EXPECT_TRUE(bodies[0]->mesh->triangles.empty());
  bool end = false;
  for (const auto& q : bodies[0]->mesh->points)
    end = end || (std::abs(q.x - 10) < 1e-9 && std::abs(q.y - 5) < 1e-9 && std::abs(q.z - 3) < 1e-9);
  EXPECT_TRUE(end);
  // The picture is fitted to the model's box: the wire's, not an empty one.
  const Box box = WorldBox(doc->model->Root());
  EXPECT_NEAR(box.lo.x, 0, 1e-9);
  EXPECT_NEAR(box.hi.x, 10, 1e-9);
  EXPECT_NEAR(box.hi.y, 5, 1e-9);
  EXPECT_NEAR(box.hi.z, 3, 1e-9);

  const std::string face = Path("face.step");
  ASSERT_TRUE(WriteFaceStep(face));
  std::string text = ReadText(face);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(text, m, std::regex(R"(EDGE_CURVE\('',#\d+)")));
  const std::string dropped = Path("dropped.step");
  text.replace(size_t(m.position(0)), size_t(m.length(0)), "EDGE_CURVE('',''");
  ASSERT_TRUE(WriteText(dropped, text));
  const std::string empty = Path("empty.step");
  ASSERT_TRUE(WriteText(empty, std::regex_replace(ReadText(face), std::regex(R"(#\d+\s*=\s*ADVANCED_FACE\([^;]*;)"), "")));
  const std::string point = Path("point.step");
  ASSERT_TRUE(WritePointStep(point));
  std::string first;
  for (const std::string& path : {dropped, empty, point}) {
    SCOPED_TRACE(path);
    error = -1;
    reason.clear();
    EXPECT_FALSE(Load(path, error, &reason));
    EXPECT_EQ(error, PAN_ERR_BADFORMAT);
    EXPECT_NE(reason.find("nothing to show"), std::string::npos) << reason;
    if (first.empty()) first = reason;
    else EXPECT_EQ(reason.substr(0, reason.find(" (")), first.substr(0, first.find(" ("))) << first;
  }
}
