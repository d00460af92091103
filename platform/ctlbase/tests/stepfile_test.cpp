// STEP and IGES files made here with the B-rep kernel itself: a box, a
// cylinder and a two-part assembly with a placement and a colour open as 3D
// documents with their tree, exact measurements, mass properties, section
// curves and mesh resolutions; damaged files are refused with a reason.
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <IGESCAFControl_Writer.hxx>
#include <IGESControl_Controller.hxx>
#include <Interface_Static.hxx>
#include <Quantity_Color.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_LayerTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include "ctlbase/document.h"
#include "ctlbase/model3d.h"
#include "ctlbase/panattrib.h"
#include "ctlbase/panmodel.h"
#include "ctlbase/panquery.h"
#include "ctlbase/panrecords.h"
#include "fixture.h"
#include "model3d/brep.h"
#include "model3d/geometry.h"
#include "viewcore/attribkeys.h"
#include "viewcore/pangeometry.h"
#include "viewcore/pansnaphit.h"

using namespace ctlbase;
using namespace ctlbase::model3d;
namespace fs = std::filesystem;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Writes an XCAF document of a 10 x 20 x 30 box ("Box") placed at (100, 0,
// 0) in red and a cylinder of radius 2.5 and height 8 ("Pin") at the origin,
// both in the assembly "Pair", as STEP or IGES.
bool WriteAssembly(const std::string& path, bool step) {
  Handle(XCAFApp_Application) app = XCAFApp_Application::GetApplication();
  Handle(TDocStd_Document) doc;
  app->NewDocument("MDTV-XCAF", doc);
  Handle(XCAFDoc_ShapeTool) shapes = XCAFDoc_DocumentTool::ShapeTool(doc->Main());
  Handle(XCAFDoc_ColorTool) colours = XCAFDoc_DocumentTool::ColorTool(doc->Main());
  TDF_Label pair = shapes->NewShape();
  TDataStd_Name::Set(pair, "Pair");
  TDF_Label box = shapes->AddShape(BRepPrimAPI_MakeBox(10, 20, 30).Shape(), false);
  TDataStd_Name::Set(box, "Box");
  TDF_Label pin = shapes->AddShape(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 2.5, 8).Shape(), false);
  TDataStd_Name::Set(pin, "Pin");
  gp_Trsf away;
  away.SetTranslation(gp_Vec(100, 0, 0));
  shapes->AddComponent(pair, box, TopLoc_Location(away));
  shapes->AddComponent(pair, pin, TopLoc_Location());
  colours->SetColor(box, Quantity_Color(1, 0, 0, Quantity_TOC_RGB), XCAFDoc_ColorGen);
  XCAFDoc_DocumentTool::LayerTool(doc->Main())->SetLayer(pin, TCollection_ExtendedString(step ? "Pins" : "12"));  // IGES levels are numbers
  shapes->UpdateAssemblies();
  bool ok;
  if (step) {
    STEPCAFControl_Writer w;
    ok = w.Transfer(doc) && w.Write(path.c_str()) == IFSelect_RetDone;
  } else {
    // Solids as solids (not trimmed surfaces).
    IGESControl_Controller::Init();
    Interface_Static::SetIVal("write.iges.brep.mode", 1);
    IGESCAFControl_Writer w;
    ok = w.Transfer(doc) && w.Write(path.c_str());
  }
  app->Close(doc);
  return ok;
}

const Node* Named(const Node& n, const std::string& name) {
  if (n.name == name) return &n;
  for (const auto& c : n.children)
    if (const Node* f = Named(*c, name)) return f;
  return nullptr;
}

size_t Count(const Node& n, NodeKind kind) {
  size_t k = n.kind == kind;
  for (const auto& c : n.children) k += Count(*c, kind);
  return k;
}

class StepFileTest : public FileTest {};

}  // namespace

TEST_F(StepFileTest, AssemblyOpensWithItsTreePlacementsAndColours) {
  for (bool step : {true, false}) {
    SCOPED_TRACE(step ? "STEP" : "IGES");
    const std::string path = (dir / (step ? "pair.step" : "pair.igs")).string();
    ASSERT_TRUE(WriteAssembly(path, step));
    int error = -1;
    auto doc = Load(path, error);
    ASSERT_EQ(error, PAN_ERR_NONE);
    ASSERT_TRUE(doc && doc->model);
    const Node& root = doc->model->Root();
    if (!step) {
      // IGES keeps no assembly: both solids come, at their places.
      MassProperties all = ComputeMassProperties({&root});
      EXPECT_NEAR(all.volume, 6000 + kPi * 2.5 * 2.5 * 8, 1e-6);
      const Box world = WorldBox(root);
      EXPECT_NEAR(world.lo.x, -2.5, 0.01);  // the pin's mesh
      EXPECT_NEAR(world.hi.x, 110, 1e-6);
      EXPECT_NEAR(world.hi.z, 30, 1e-6);
      // The pin's level: a layer named by its number.
      ASSERT_EQ(doc->pages.size(), 1u);
      ASSERT_EQ(doc->pages[0].layers.size(), 1u);
      EXPECT_EQ(doc->pages[0].layers[0].name, "12");
      size_t onLayer = 0;
      std::function<void(const Node&)> walk = [&](const Node& n) {
        if (n.kind == NodeKind::Body && n.LayerId() == 1) {
          ++onLayer;
          EXPECT_NEAR(ComputeMassProperties({&n}).volume, kPi * 2.5 * 2.5 * 8, 1e-6) << "the pin";
        }
        for (const auto& c : n.children) walk(*c);
      };
      walk(root);
      EXPECT_EQ(onLayer, 1u);
      continue;
    }
    EXPECT_EQ(Count(root, NodeKind::Body), 2u);
    const Node* box = Named(root, "Box");
    const Node* pin = Named(root, "Pin");
    ASSERT_TRUE(box && pin);
    {
      // The assembly's tree: Pair holding both parts.
      const Node* pair = Named(root, "Pair");
      ASSERT_TRUE(pair);
      EXPECT_EQ(pair->kind, NodeKind::Assembly);
      EXPECT_EQ(box->parent, pair);
      EXPECT_EQ(pin->parent, pair);
      EXPECT_EQ(Count(*box, NodeKind::Face), 6u);
      EXPECT_EQ(Count(*box, NodeKind::Edge), 12u);
      EXPECT_EQ(Count(*box, NodeKind::Vertex), 8u);
      EXPECT_EQ(Count(*pin, NodeKind::Face), 3u);
      // The red of the box.
      bool red = false;
      for (const Node* n = box; n && !red; n = n->parent) red = n->color == RGB(255, 0, 0);
      for (const auto& c : box->children) red = red || c->color == RGB(255, 0, 0);
      EXPECT_TRUE(red);
      // The pin's layer is the model page's first layer.
      EXPECT_EQ(pin->LayerId(), 1u);
      EXPECT_EQ(box->LayerId(), 0u);
      ASSERT_EQ(doc->pages.size(), 1u);
      ASSERT_EQ(doc->pages[0].layers.size(), 1u);
      EXPECT_EQ(doc->pages[0].layers[0].name, "Pins");
    }
    // The placement: the box spans 100..110 in x in model coordinates.
    const Box world = WorldBox(*box);
    EXPECT_NEAR(world.lo.x, 100, 1e-6);
    EXPECT_NEAR(world.hi.x, 110, 1e-6);
    EXPECT_NEAR(world.hi.y, 20, 1e-6);
    EXPECT_NEAR(world.hi.z, 30, 1e-6);
    // Exact mass properties of the box, whatever its mesh.
    MassProperties m = ComputeMassProperties({box});
    EXPECT_TRUE(m.solid);
    EXPECT_NEAR(m.volume, 6000, 1e-6);
    EXPECT_NEAR(m.area, 2200, 1e-6);
    EXPECT_NEAR(m.centroid.x, 105, 1e-6);
    EXPECT_NEAR(m.centroid.z, 15, 1e-6);
    // The box's second moment about its centroid along x: m (20^2 + 30^2) / 12.
    EXPECT_NEAR(m.inertia[0][0], 6000 * (400 + 900) / 12.0, 1e-3);
    // The cylinder: volume pi r^2 h, its mesh only approximates it.
    MassProperties c = ComputeMassProperties({pin});
    EXPECT_NEAR(c.volume, kPi * 2.5 * 2.5 * 8, 1e-6);
    EXPECT_NEAR(c.area, 2 * kPi * 2.5 * 8 + 2 * kPi * 2.5 * 2.5, 1e-6);
  }
}

// The file's layers are the layer table of the model's page: a node's layer
// is an index into it, and a layer turned off hides what lies on it.
TEST_F(StepFileTest, LayersHideWhatLiesOnThem) {
  const std::string path = (dir / "pair.stp").string();
  ASSERT_TRUE(WriteAssembly(path, true));
  ASSERT_EQ((Send(PAN_CTLM_SETFILE, 0xFFFF, path.c_str()), PAN_GetCtlErrorCode()), PAN_ERR_NONE);
  std::vector<PAN_LAYER> layers(4);
  ASSERT_EQ(Send(PAN_CTLM_GETLAYERSTATE, layers.size(), layers.data()), 1);
  EXPECT_STREQ(layers[0].szName, "Pins");
  EXPECT_EQ(layers[0].nState, 1);
  // The bodies and parts by name.
  const std::vector<boost::any> all = Nodes();
  std::map<std::string, PAN_EntityRef> byName;
  for (const auto& a : all) {
    auto ref = boost::any_cast<PAN_EntityRef>(a);
    const auto* n = static_cast<const Node*>(ref.second);
    if (n->kind == NodeKind::Body || n->kind == NodeKind::Part) byName[n->name + (n->kind == NodeKind::Body ? "/body" : "")] = ref;
  }
  ASSERT_TRUE(byName.count("Pin/body") && byName.count("Box/body") && byName.count("Pin"));
  auto layerOf = [&](const PAN_EntityRef& ref) {
    PAN_CtlAttribRequest r;
    r.target = ref;
    r.key = DOLV_ATTRIB_LAYER_ID;
    Send(PAN_CTLM_GETATTRIBUTE, 0, &r);
    EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
    const auto* id = boost::any_cast<unsigned long>(&r.value);
    return id ? long(*id) : -1L;
  };
  EXPECT_EQ(layerOf(byName["Pin"]), 0);
  EXPECT_EQ(layerOf(byName["Pin/body"]), 0) << "a body lies on its part's layer";
  EXPECT_EQ(layerOf(byName["Box/body"]), -1);

  // Looking down the z axis at both: a ray at the pin's axis and one at the
  // box's middle hit their bodies while the layer is on.
  PAN_CtlCamera camera{{50, 10, 200}, {50, 10, 0}, {0, 1, 0}};
  Send(PAN_CTLM_SETCAMERA, 0, &camera);
  auto hitAt = [&](double x, double y, double z) -> long {
    ArrayCPanSnapInfo hits;
    TraceAt(x, y, z, 1, PAN_TRACE_FACES, hits);
    EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
    if (hits.m_hits.empty()) return 0;
    return long(hits.m_hits.front()->GetReference().node);
  };
  const long pin = long(byName["Pin/body"].first), box = long(byName["Box/body"].first);
  auto setLayer = [&](bool on, bool thawed) {
    layers[0].nState = on ? 1 : 0;
    layers[0].nThawed = thawed ? 1 : 0;
    Send(PAN_CTLM_SETLAYERSTATE, 1, layers.data());
    EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  };
  EXPECT_EQ(hitAt(0, 0, 8), pin);
  EXPECT_EQ(hitAt(105, 10, 30), box);
  setLayer(false, true);
  EXPECT_EQ(hitAt(0, 0, 8), 0) << "the pin's layer is off";
  EXPECT_EQ(hitAt(105, 10, 30), box);
  setLayer(true, false);
  EXPECT_EQ(hitAt(0, 0, 8), 0) << "the pin's layer is frozen";
  setLayer(true, true);
  EXPECT_EQ(hitAt(0, 0, 8), pin);

  // The box put on the layer follows it; an index the table lacks is refused.
  PAN_CtlAttribRequest put;
  put.target = byName["Box/body"];
  put.key = DOLV_ATTRIB_LAYER_ID;
  put.value = 0ul;
  Send(PAN_CTLM_SETATTRIBUTE, 0, &put);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  EXPECT_EQ(layerOf(byName["Box/body"]), 0);
  setLayer(false, true);
  EXPECT_EQ(hitAt(105, 10, 30), 0);
  put.value = 1ul;
  Send(PAN_CTLM_SETATTRIBUTE, 0, &put);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_BADPARAM);
  put.value = boost::any();
  Send(PAN_CTLM_SETATTRIBUTE, 0, &put);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  EXPECT_EQ(layerOf(byName["Box/body"]), -1);
  EXPECT_EQ(hitAt(105, 10, 30), box) << "off its layer, the box shows again";
}

TEST_F(StepFileTest, MeasurementsOfFacesAndEdgesAreExact) {
  const std::string path = (dir / "pair.stp").string();
  ASSERT_TRUE(WriteAssembly(path, true));
  ASSERT_EQ((Send(PAN_CTLM_SETFILE, 0xFFFF, path.c_str()), PAN_GetCtlErrorCode()), PAN_ERR_NONE);
  const std::vector<boost::any> faces = Nodes(int32_t(NodeKind::Face));
  int cylinders = 0, planes = 0;
  for (const auto& f : faces) {
    PAN_CtlEntityGeometry g;
    g.entity = f;
    Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_GEOMETRY, &g);
    if (g.nShape == PanGeomCylinder) {
      ++cylinders;
      EXPECT_EQ(g.dRadius, 2.5) << "the radius exactly";
      EXPECT_NEAR(std::fabs(g.direction.z), 1, 1e-12);
      EXPECT_NEAR(g.origin.x, 0, 1e-12);
      EXPECT_NEAR(g.origin.y, 0, 1e-12);
    } else if (g.nShape == PanGeomPlane) {
      ++planes;
      EXPECT_NEAR(std::fabs(g.direction.x) + std::fabs(g.direction.y) + std::fabs(g.direction.z), 1, 1e-12);
    }
    PAN_CtlEntityMeasure area;
    area.entity = f;
    Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_MEASURE, &area);
    if (g.nShape == PanGeomCylinder) {
      EXPECT_NEAR(area.dArea, 2 * kPi * 2.5 * 8, 1e-9);
    }
  }
  EXPECT_EQ(cylinders, 1);
  EXPECT_EQ(planes, 8);  // six of the box, two of the pin
  // A circular edge of the pin is as long as its circle, not its polygon.
  const std::vector<boost::any> edges = Nodes(int32_t(NodeKind::Edge));
  int circles = 0;
  for (const auto& e : edges) {
    PAN_CtlEntityGeometry g;
    g.entity = e;
    Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_GEOMETRY, &g);
    if (g.nShape != PanGeomCircle) continue;
    ++circles;
    EXPECT_EQ(g.dRadius, 2.5);
    PAN_CtlEntityMeasure len;
    len.entity = e;
    Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_MEASURE, &len);
    EXPECT_NEAR(len.dLength, 2 * kPi * 2.5, 1e-9);
  }
  EXPECT_EQ(circles, 2);
  // The box's mass properties through the engine.
  const std::vector<boost::any> bodies = Nodes(int32_t(NodeKind::Body));
  ASSERT_EQ(bodies.size(), 2u);
  bool box = false;
  for (const auto& b : bodies) {
    PAN_CtlMassProperties m;
    m.entities = {b};
    Send(PAN_CTLM_GETMASSPROPERTIES, 0, &m);
    EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
    if (std::fabs(m.dVolume - 6000) < 1e-6) box = true;
  }
  EXPECT_TRUE(box) << "the 10 x 20 x 30 box gives 6000";
}

TEST_F(StepFileTest, MeshResolutionAndSectionFollowTheBrep) {
  const std::string path = (dir / "pair.step").string();
  ASSERT_TRUE(WriteAssembly(path, true));
  int error = -1;
  auto doc = Load(path, error);
  ASSERT_EQ(error, PAN_ERR_NONE);
  Node* pin = doc->model->Find(Named(doc->model->Root(), "Pin")->id, nullptr);
  Node* body = pin->children.at(0).get();
  ASSERT_EQ(body->kind, NodeKind::Body);
  const uint32_t faceId = body->children.at(0)->id;
  auto triangles = [&](int level) {
    TessellateBreps(*doc->model, [&](uint32_t) { return level; });
    return body->mesh->triangles.size();
  };
  const size_t low = triangles(kMeshLow), medium = triangles(kMeshMedium), high = triangles(kMeshHigh);
  EXPECT_LT(low, medium);
  EXPECT_LT(medium, high);
  EXPECT_EQ(triangles(kMeshLow), low) << "back to the low mesh";
  // The faces keep their nodes and point into the new mesh.
  EXPECT_EQ(body->children.at(0)->id, faceId);
  for (const auto& c : body->children)
    if (c->kind == NodeKind::Face) {
      for (uint32_t t : c->indices) ASSERT_LT(t, body->mesh->triangles.size());
    }
  EXPECT_NEAR(ComputeMassProperties({body}).volume, kPi * 2.5 * 2.5 * 8, 1e-6) << "at any resolution";

  // A plane across the pin's axis at z = 4 cuts its exact circle.
  auto cuts = BrepSections({{body->brep.get(), {0, 0, 4}, {0, 0, 1}, 1e-4}});
  ASSERT_EQ(cuts.size(), 1u);
  ASSERT_TRUE(cuts[0]);
  ASSERT_EQ(cuts[0]->size(), 1u);
  const BrepCurve& circle = cuts[0]->front();
  EXPECT_EQ(circle.kind, 2);
  EXPECT_EQ(circle.radius, 2.5);
  EXPECT_NEAR(circle.centre.z, 4, 1e-12);
  EXPECT_NEAR(circle.end - circle.start, 2 * kPi, 1e-12);

  // A mesh put on the body (by a heal) stays: from then on it is a mesh body.
  TessellateBreps(*doc->model, [](uint32_t) { return kMeshHigh; });
  auto own = std::make_shared<const Mesh>(*body->mesh);
  doc->model->ReplaceMesh(*body, own);
  EXPECT_FALSE(body->brep);
  EXPECT_FALSE(TessellateBreps(*doc->model, [](uint32_t) { return kMeshHigh; }));
  EXPECT_EQ(body->mesh, own);
}

TEST_F(StepFileTest, SectionPlanesCutTheExactSurfaces) {
  const std::string path = (dir / "pair.step").string();
  ASSERT_TRUE(WriteAssembly(path, true));
  ASSERT_EQ((Send(PAN_CTLM_SETFILE, 0xFFFF, path.c_str()), PAN_GetCtlErrorCode()), PAN_ERR_NONE);
  PAN_CtlDisplayItem plane{};
  plane.point = {0, 0, 4};
  plane.normal = {0, 0, 1};
  plane.nState = PAN_SECTION_ENABLED;
  Send(PAN_CTLM_SETDISPLAYITEM, 0, &plane);
  ASSERT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  PAN_CtlSectionCurves request;
  Send(PAN_CTLM_GETSECTIONCURVES, 0, &request);
  ASSERT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  ASSERT_TRUE(request.hCurves);
  // The pin's circle of radius 2.5 as the kernel's circle (not the lines of
  // a polygon) and the box's 10 x 20 rectangle at x 100 as four lines.
  const auto* rec = static_cast<const PAN_CtlSectionCurve*>(GlobalLock(request.hCurves));
  int circles = 0;
  double rectangle = 0;
  for (int i = 0; i < request.nCurves; ++i) {
    double v[6];
    std::memcpy(v, rec[i].data, sizeof v);
    if (rec[i].nType == PAN_SECTIONCURVE_CIRCLE) {
      ++circles;
      EXPECT_NEAR(std::hypot(v[0], v[1]), 0, 1e-12);
      EXPECT_NEAR(v[2], 4, 1e-12);
      EXPECT_EQ(v[3], 2.5);
      continue;
    }
    ASSERT_EQ(rec[i].nType, PAN_SECTIONCURVE_LINE);
    EXPECT_NEAR(v[2], 4, 1e-9);
    EXPECT_NEAR(v[5], 4, 1e-9);
    for (double x : {v[0], v[3]}) EXPECT_TRUE(std::fabs(x - 100) < 1e-9 || std::fabs(x - 110) < 1e-9 ||
                                               std::fabs(v[1] - v[4]) < 1e-9);
    rectangle += std::hypot(v[3] - v[0], v[4] - v[1]);
  }
  GlobalUnlock(request.hCurves);
  GlobalFree(request.hCurves);
  EXPECT_EQ(circles, 1);
  EXPECT_NEAR(rectangle, 60, 1e-9);
  EXPECT_EQ(request.nCurves, 5);
}

TEST_F(StepFileTest, DamagedFilesAreRefusedWithAReason) {
  const std::string good = (dir / "good.step").string();
  ASSERT_TRUE(WriteAssembly(good, true));
  std::ifstream in(good, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t data = bytes.find("DATA;");
  ASSERT_NE(data, std::string::npos);
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty.step", ""},
      {"header.step", bytes.substr(0, data)},
      {"noise.stp", "ISO-10303-21;\nHEADER;\n\x01\x02\xff garbage (((\nENDSEC;\nDATA;\n#1=#1;\nENDSEC;\n"},
      {"loops.step", bytes.substr(0, data) + "DATA;\n#1=MANIFOLD_SOLID_BREP('x',#2);\n#2=CLOSED_SHELL('',(#1));\nENDSEC;\n"
                                              "END-ISO-10303-21;\n"},
      {"junk.igs", std::string(80, 'x') + "\n"},
      {"cut.iges", std::string(72, ' ') + "S      1\n" + std::string(72, ' ') + "G      1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (dir / c.name).string();
    std::ofstream(path, std::ios::binary) << c.bytes;
    int error = -1;
    std::string reason;
    auto doc = Load(path, error, &reason);
    EXPECT_NE(error, PAN_ERR_NONE);
    EXPECT_FALSE(reason.empty());
  }
}
