// STEP and IGES files read through the kernel's XDE readers into an XCAF
// document: its assembly tree (names, instances, placements, colours,
// layers) becomes the model tree, each solid a body meshed for display while
// its faces, edges and vertices keep their exact shapes.
#include "model3d/brep.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <unordered_map>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Section.hxx>
#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GCPnts_TangentialDeflection.hxx>
#include <GProp_GProps.hxx>
#include <IGESCAFControl_Reader.hxx>
#include <IGESData_IGESEntity.hxx>
#include <IGESData_IGESModel.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Poly_Triangulation.hxx>
#include <Quantity_Color.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_HSequenceOfExtendedString.hxx>
#include <TDF_ChildIterator.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_DataMapOfShapeInteger.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TransferBRep.hxx>
#include <Transfer_TransientProcess.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shape.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_LayerTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <XSControl_TransferReader.hxx>
#include <XSControl_WorkSession.hxx>
#include <gp_Pln.hxx>

#include "ctlbase/panmsgs.h"
#include "model3d/meshrecords.h"
#include "model3d/modeldoc.h"

namespace ctlbase::model3d {

// One tessellation of a body: its mesh and the indices of each sub-shape
// (faces, then edges, then vertices, in the order of the body's maps).
struct Tessellation {
  int level = kMeshMedium;
  std::shared_ptr<const Mesh> mesh;
  std::vector<std::vector<uint32_t>> indices;
};

struct BrepShape {
  TopoDS_Shape shape;
  // Faces, edges, vertices: their place among the body's sub-shapes.
  int ordinal = -1;
  double area = 0;    // faces
  double length = 0;  // edges
  // Bodies: the sub-shapes and the tessellations made so far, by level.
  TopTools_IndexedMapOfShape faces, edges, vertices;
  mutable std::mutex lock;
  mutable std::map<int, std::shared_ptr<const Tessellation>> meshed;
};

namespace {

// Meshing writes triangulations into shapes that instances share.
std::mutex& MeshLock() {
  static std::mutex m;
  return m;
}

int Level(int level) { return level == kMeshLow || level == kMeshHigh ? level : kMeshMedium; }

CPanTransform FromTrsf(const gp_Trsf& t) {
  // The kernel's transforms act on column vectors; ours on row vectors.
  CPanTransform m;
  for (int r = 1; r <= 3; ++r) {
    for (int c = 1; c <= 3; ++c) m.m[c - 1][r - 1] = t.Value(r, c);
    m.m[3][r - 1] = t.Value(r, 4);
  }
  return m;
}

Vec3 V(const gp_XYZ& p) { return {p.X(), p.Y(), p.Z()}; }

// Meshes the body's shape at a level: the chordal deviation is a share of
// the body's size, smaller for a finer level.
std::shared_ptr<const Tessellation> Tessellate(const BrepShape& body, int level) {
  auto t = std::make_shared<Tessellation>();
  t->level = level;
  auto mesh = std::make_shared<Mesh>();
  const int nf = body.faces.Extent(), ne = body.edges.Extent(), nv = body.vertices.Extent();
  t->indices.resize(size_t(nf + ne + nv));
  std::lock_guard<std::mutex> hold(MeshLock());
  Bnd_Box box;
  BRepBndLib::Add(body.shape, box);
  double size = box.IsVoid() ? 1 : std::sqrt(box.SquareExtent());
  if (!(size > 0) || !std::isfinite(size)) size = 1;
  const double share = level == kMeshLow ? 0.01 : level == kMeshHigh ? 0.0005 : 0.002;
  const double angle = level == kMeshLow ? 0.5 : level == kMeshHigh ? 0.1 : 0.25;
  BRepTools::Clean(body.shape);
  BRepMesh_IncrementalMesh(body.shape, size * share, false, angle, false);

  // Equal points once, so that faces meet along their edges.
  struct Key {
    double x, y, z;
    bool operator==(const Key&) const = default;
  };
  struct Hash {
    size_t operator()(const Key& k) const {
      uint64_t b[3];
      std::memcpy(b, &k, 24);
      return size_t(b[0] * 73856093u ^ b[1] * 19349663u ^ b[2] * 83492791u);
    }
  };
  std::unordered_map<Key, uint32_t, Hash> seen;
  auto point = [&](const gp_Pnt& p) {
    Key k{p.X() == 0 ? 0 : p.X(), p.Y() == 0 ? 0 : p.Y(), p.Z() == 0 ? 0 : p.Z()};
    auto [it, added] = seen.try_emplace(k, uint32_t(mesh->points.size()));
    if (added) mesh->points.push_back({k.x, k.y, k.z});
    return it->second;
  };
  for (int f = 1; f <= nf; ++f) {
    const TopoDS_Face& face = TopoDS::Face(body.faces(f));
    TopLoc_Location loc;
    Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(face, loc);
    if (tri.IsNull()) continue;
    const gp_Trsf trsf = loc.Transformation();
    std::vector<uint32_t> index(size_t(tri->NbNodes()) + 1);
    for (int i = 1; i <= tri->NbNodes(); ++i) index[size_t(i)] = point(tri->Node(i).Transformed(trsf));
    const bool reversed = face.Orientation() == TopAbs_REVERSED;
    std::vector<uint32_t>& own = t->indices[size_t(f - 1)];
    for (int i = 1; i <= tri->NbTriangles(); ++i) {
      int a, b, c;
      tri->Triangle(i).Get(a, b, c);
      if (reversed) std::swap(b, c);
      own.push_back(uint32_t(mesh->triangles.size()));
      mesh->triangles.push_back({index[size_t(a)], index[size_t(b)], index[size_t(c)]});
    }
    // The edges of the face along its triangulation, the first face of each
    // edge giving its polyline.
    for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next()) {
      const TopoDS_Edge& edge = TopoDS::Edge(ex.Current());
      const int e = body.edges.FindIndex(edge);
      if (e < 1 || !t->indices[size_t(nf + e - 1)].empty() || BRep_Tool::Degenerated(edge)) continue;
      TopLoc_Location eloc;
      Handle(Poly_PolygonOnTriangulation) poly = BRep_Tool::PolygonOnTriangulation(edge, tri, eloc);
      if (poly.IsNull()) continue;
      std::vector<uint32_t>& line = t->indices[size_t(nf + e - 1)];
      for (int i = 1; i <= poly->NbNodes(); ++i) {
        const int n = poly->Node(i);
        if (n >= 1 && n <= tri->NbNodes()) line.push_back(index[size_t(n)]);
      }
    }
  }
  // Edges on no face (wires of a body): along their curves.
  for (int e = 1; e <= ne; ++e) {
    std::vector<uint32_t>& line = t->indices[size_t(nf + e - 1)];
    const TopoDS_Edge& edge = TopoDS::Edge(body.edges(e));
    if (!line.empty() || BRep_Tool::Degenerated(edge) || !BRep_Tool::IsGeometric(edge)) continue;
    BRepAdaptor_Curve curve(edge);
    GCPnts_TangentialDeflection walk(curve, angle, size * share);
    for (int i = 1; i <= walk.NbPoints(); ++i) line.push_back(point(walk.Value(i)));
  }
  for (int v = 1; v <= nv; ++v)
    t->indices[size_t(nf + ne + v - 1)] = {point(BRep_Tool::Pnt(TopoDS::Vertex(body.vertices(v))))};
  t->mesh = std::move(mesh);
  return t;
}

std::shared_ptr<const Tessellation> TessellationOf(const BrepShape& body, int level) {
  std::lock_guard<std::mutex> hold(body.lock);
  auto& t = body.meshed[level];
  if (!t) t = Tessellate(body, level);
  return t;
}

// Puts a tessellation on a body and its faces, edges and vertices.
void Apply(Node& body, const Tessellation& t) {
  body.mesh = t.mesh;
  for (auto& c : body.children)
    if (c->brep && c->brep->ordinal >= 0 && size_t(c->brep->ordinal) < t.indices.size())
      c->indices = t.indices[size_t(c->brep->ordinal)];
}

// The exact shape of a face or an edge as the 3D tools know them.
std::shared_ptr<const Analytic> FaceAnalytic(const TopoDS_Face& face, const Vec3& centroid, double area) {
  BRepAdaptor_Surface s(face);
  auto a = std::make_shared<Analytic>();
  a->area = area;
  double u0, u1, v0, v1;
  BRepTools::UVBounds(face, u0, u1, v0, v1);
  switch (s.GetType()) {
    case GeomAbs_Plane: {
      const gp_Ax3 ax = s.Plane().Position();
      a->kind = Analytic::Plane;
      a->centre = centroid;
      gp_Dir n = ax.Direction();
      if (face.Orientation() == TopAbs_REVERSED) n.Reverse();
      a->axis = V(n.XYZ());
      a->xdir = V(ax.XDirection().XYZ());
      return a;
    }
    case GeomAbs_Cylinder: {
      const gp_Cylinder c = s.Cylinder();
      const gp_Ax3 ax = c.Position();
      a->kind = Analytic::Cylinder;
      a->radius = c.Radius();
      a->axis = V(ax.Direction().XYZ());
      a->xdir = V(ax.XDirection().XYZ());
      a->centre = V(ax.Location().XYZ() + ax.Direction().XYZ() * v0);
      a->height = v1 - v0;
      return a;
    }
    case GeomAbs_Cone: {
      const gp_Cone c = s.Cone();
      const gp_Ax3 ax = c.Position();
      const double sa = std::sin(c.SemiAngle()), ca = std::cos(c.SemiAngle());
      a->kind = Analytic::Cone;
      a->axis = V(ax.Direction().XYZ());
      a->xdir = V(ax.XDirection().XYZ());
      a->centre = V(ax.Location().XYZ() + ax.Direction().XYZ() * (v0 * ca));
      a->radius = c.RefRadius() + v0 * sa;
      a->radius2 = c.RefRadius() + v1 * sa;
      a->height = (v1 - v0) * ca;
      return a;
    }
    case GeomAbs_Sphere: {
      const gp_Sphere sp = s.Sphere();
      a->kind = Analytic::Sphere;
      a->centre = V(sp.Location().XYZ());
      a->radius = sp.Radius();
      a->xdir = V(sp.Position().XDirection().XYZ());
      a->axis = V(sp.Position().Direction().XYZ());
      return a;
    }
    default: return nullptr;
  }
}

std::shared_ptr<const Analytic> EdgeAnalytic(const TopoDS_Edge& edge) {
  if (BRep_Tool::Degenerated(edge) || !BRep_Tool::IsGeometric(edge)) return nullptr;
  BRepAdaptor_Curve c(edge);
  if (c.GetType() != GeomAbs_Circle) return nullptr;
  const gp_Circ circle = c.Circle();
  auto a = std::make_shared<Analytic>();
  a->kind = Analytic::Circle;
  a->centre = V(circle.Location().XYZ());
  a->axis = V(circle.Axis().Direction().XYZ());
  a->xdir = V(circle.XAxis().Direction().XYZ());
  a->radius = circle.Radius();
  return a;
}

std::string Text(const TCollection_ExtendedString& s) {
  std::string out(size_t(s.LengthOfCString()) + 1, '\0');
  Standard_PCharacter p = out.data();
  out.resize(size_t(s.ToUTF8CString(p)));
  return out;
}

std::string NameOf(const TDF_Label& label) {
  Handle(TDataStd_Name) n;
  return label.FindAttribute(TDataStd_Name::GetID(), n) ? Text(n->Get()) : std::string();
}

COLORREF Colour(const Quantity_Color& c) {
  auto level = [](double v) { return BYTE(std::clamp(v, 0.0, 1.0) * 255 + 0.5); };
  return RGB(level(c.Red()), level(c.Green()), level(c.Blue()));
}

struct TreeReader {
  Model& model;
  Handle(XCAFDoc_ShapeTool) shapes;
  Handle(XCAFDoc_ColorTool) colours;
  Handle(XCAFDoc_LayerTool) layers;
  size_t bodies = 0;

  // The colour a label or a shape gives a node, where it gives one: its
  // surface colour, else its general one.
  template <class Of>
  void TakeColour(const Of& of, Node& n) {
    Quantity_Color c;
    if (!colours.IsNull() && (colours->GetColor(of, XCAFDoc_ColorSurf, c) || colours->GetColor(of, XCAFDoc_ColorGen, c)))
      n.color = n.fileColor = Colour(c);
  }
  // Its colour and its layer (the first of several).
  template <class Of>
  void Attributes(const Of& of, Node& n) {
    TakeColour(of, n);
    Handle(TColStd_HSequenceOfExtendedString) names = new TColStd_HSequenceOfExtendedString;
    if (!layers.IsNull() && layers->GetLayers(of, names) && names->Length() > 0) n.layer = LayerId(Text(names->Value(1)));
  }

  // The id of a layer of the model's page (numbered from 1 as first met).
  uint32_t LayerId(const std::string& name) {
    auto it = std::find(layerNames.begin(), layerNames.end(), name);
    if (it == layerNames.end()) it = layerNames.insert(layerNames.end(), name);
    return uint32_t(it - layerNames.begin()) + 1;
  }
  std::vector<std::string> layerNames;

  // A solid (or any other shape of a part) as a body with its faces, edges
  // and vertices.
  void Body(Node& part, const TopoDS_Shape& shape, std::string name) {
    auto brep = std::make_shared<BrepShape>();
    brep->shape = shape;
    TopExp::MapShapes(shape, TopAbs_FACE, brep->faces);
    TopExp::MapShapes(shape, TopAbs_EDGE, brep->edges);
    TopExp::MapShapes(shape, TopAbs_VERTEX, brep->vertices);
    Node& body = model.AddBody(part, std::move(name), std::make_shared<Mesh>(), false);
    body.brep = brep;
    ++bodies;
    int ordinal = 0;
    for (int f = 1; f <= brep->faces.Extent(); ++f, ++ordinal) {
      const TopoDS_Face& face = TopoDS::Face(brep->faces(f));
      GProp_GProps props;
      BRepGProp::SurfaceProperties(face, props);
      auto sub = std::make_shared<BrepShape>();
      sub->shape = face;
      sub->ordinal = ordinal;
      sub->area = props.Mass();
      Node& n = model.Add(body, NodeKind::Face, "Face " + std::to_string(f));
      n.brep = sub;
      n.analytic = FaceAnalytic(face, V(props.CentreOfMass().XYZ()), sub->area);
      TakeColour(face, n);
    }
    for (int e = 1; e <= brep->edges.Extent(); ++e, ++ordinal) {
      const TopoDS_Edge& edge = TopoDS::Edge(brep->edges(e));
      auto sub = std::make_shared<BrepShape>();
      sub->shape = edge;
      sub->ordinal = ordinal;
      if (!BRep_Tool::Degenerated(edge) && BRep_Tool::IsGeometric(edge))
        sub->length = GCPnts_AbscissaPoint::Length(BRepAdaptor_Curve(edge));
      Node& n = model.Add(body, NodeKind::Edge, "Edge " + std::to_string(e));
      n.brep = sub;
      n.analytic = EdgeAnalytic(edge);
    }
    for (int v = 1; v <= brep->vertices.Extent(); ++v, ++ordinal) {
      auto sub = std::make_shared<BrepShape>();
      sub->shape = brep->vertices(v);
      sub->ordinal = ordinal;
      Node& n = model.Add(body, NodeKind::Vertex, "Vertex " + std::to_string(v));
      n.brep = sub;
    }
    Apply(body, *TessellationOf(*brep, kMeshMedium));
    Attributes(shape, body);
    if (const int level = LevelOf(shape); !body.layer && level > 0) body.layer = LayerId(std::to_string(level));
  }

  // The IGES level of a body's shape: its own, else the one all its faces
  // share (0: none). The kernel keeps levels only of shapes it names, so
  // the reader gathers them from the file's entities.
  int LevelOf(const TopoDS_Shape& shape) const {
    if (levels.IsEmpty()) return 0;
    if (const int* own = levels.Seek(shape.Located(TopLoc_Location()))) return *own;
    int shared = 0;
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
      const int* level = levels.Seek(ex.Current().Located(TopLoc_Location()));
      if (!level || (shared && *level != shared)) return 0;
      shared = *level;
    }
    return shared;
  }
  TopTools_DataMapOfShapeInteger levels;

  // The bodies of a part: each solid, else the shells, else the faces
  // together, else its edges.
  void Bodies(Node& part, const TDF_Label& proto, const TopoDS_Shape& shape) {
    std::vector<TopoDS_Shape> found;
    for (TopAbs_ShapeEnum kind : {TopAbs_SOLID, TopAbs_SHELL}) {
      for (TopExp_Explorer ex(shape, kind); ex.More(); ex.Next()) found.push_back(ex.Current());
      if (!found.empty()) break;
    }
    if (found.empty()) found.push_back(shape);
    // A shape of several bodies may name them (IGES files do).
    for (size_t i = 0; i < found.size(); ++i) {
      TDF_Label sub;
      std::string name = found.size() == 1 ? part.name : std::string();
      if (name.empty() && shapes->FindSubShape(proto, found[i], sub)) name = NameOf(sub);
      Body(part, found[i], name.empty() ? "Body " + std::to_string(i + 1) : name);
    }
  }

  // A label of the document (a free shape, or a component: an instance of
  // another label at a placement) under parent.
  void Walk(const TDF_Label& label, Node& parent, int depth) {
    if (depth > kMaxNodeDepth) return;
    TDF_Label proto = label;
    CPanTransform placement;
    const bool instance = XCAFDoc_ShapeTool::IsReference(label);
    if (instance) {
      XCAFDoc_ShapeTool::GetReferredShape(label, proto);
      placement = FromTrsf(XCAFDoc_ShapeTool::GetLocation(label).Transformation());
    }
    std::string name = instance ? NameOf(label) : std::string();
    // Instances the writer named after their place in the document take
    // the name of what they place.
    if (name.empty() || name.rfind("=>", 0) == 0) name = NameOf(proto);
    const bool assembly = XCAFDoc_ShapeTool::IsAssembly(proto);
    if (name.empty()) name = assembly ? "Assembly" : "Part";
    Node& n = model.Add(parent, assembly ? NodeKind::Assembly : NodeKind::Part, name);
    if (instance) n.local = placement;
    else if (TopoDS_Shape s = XCAFDoc_ShapeTool::GetShape(proto); !s.Location().IsIdentity())
      n.local = FromTrsf(s.Location().Transformation());
    Attributes(proto, n);
    if (instance) Attributes(label, n);
    if (assembly) {
      TDF_LabelSequence parts;
      XCAFDoc_ShapeTool::GetComponents(proto, parts, false);
      for (int i = 1; i <= parts.Length(); ++i) Walk(parts.Value(i), n, depth + 1);
      return;
    }
    TopoDS_Shape shape = XCAFDoc_ShapeTool::GetShape(proto);
    if (shape.IsNull()) return;
    // The part's own placement is the node's; its bodies sit in its frame.
    shape.Location(TopLoc_Location());
    Bodies(n, proto, shape);
  }
};

// The kernel's messages go nowhere: the reader reports faults itself.
void Quiet() {
  static std::once_flag once;
  std::call_once(once, [] {
    const Handle(Message_Messenger)& m = Message::DefaultMessenger();
    m->RemovePrinters(STANDARD_TYPE(Message_Printer));
  });
}

// The level of each shape an IGES entity became (entities on one level).
TopTools_DataMapOfShapeInteger IgesLevels(IGESCAFControl_Reader& reader) {
  TopTools_DataMapOfShapeInteger out;
  Handle(Transfer_TransientProcess) process = reader.WS()->TransferReader()->TransientProcess();
  Handle(IGESData_IGESModel) file = reader.IGESModel();
  if (process.IsNull() || file.IsNull()) return out;
  for (int i = 1; i <= file->NbEntities(); ++i) {
    Handle(IGESData_IGESEntity) e = file->Entity(i);
    if (e.IsNull() || e->DefLevel() != IGESData_DefOne || e->Level() <= 0) continue;
    TopoDS_Shape shape = TransferBRep::ShapeResult(process, e);
    if (shape.IsNull()) continue;
    const TopoDS_Shape key = shape.Located(TopLoc_Location());
    if (!out.IsBound(key)) out.Bind(key, e->Level());
  }
  return out;
}

int LoadBrepFile(const std::string& path, LoadContext& ctx, Document& doc, bool step) {
  const char* format = step ? "STEP" : "IGES";
  Quiet();
  if (!ctx.Progress("Reading")) return PAN_ERR_INTERRUPTED;
  auto model = std::make_shared<Model>();
  model->name = std::filesystem::path(path).stem().string();
  std::string why;
  std::vector<std::string> layerNames;
  TopTools_DataMapOfShapeInteger levels;
  // The readers' settings and the application are the kernel's statics:
  // one file at a time.
  static std::mutex reading;
  std::lock_guard<std::mutex> hold(reading);
  try {
    Handle(XCAFApp_Application) app = XCAFApp_Application::GetApplication();
    Handle(TDocStd_Document) xde;
    app->NewDocument("MDTV-XCAF", xde);
    bool read = false;
    // The file into the document, with its names, colours and layers.
    auto transfer = [&](auto& reader) {
      reader.SetColorMode(true);
      reader.SetNameMode(true);
      reader.SetLayerMode(true);
      if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) why = "not readable";
      else read = reader.Transfer(xde);
    };
    if (step) {
      STEPCAFControl_Reader reader;
      transfer(reader);
    } else {
      IGESCAFControl_Reader reader;
      transfer(reader);
      if (read) levels = IgesLevels(reader);
    }
    if (read) {
      if (!ctx.Progress("Meshing")) {
        app->Close(xde);
        return PAN_ERR_INTERRUPTED;
      }
      TreeReader tree{*model, XCAFDoc_DocumentTool::ShapeTool(xde->Main()),
                      XCAFDoc_DocumentTool::ColorTool(xde->Main()), XCAFDoc_DocumentTool::LayerTool(xde->Main())};
      tree.levels = std::move(levels);
      TDF_LabelSequence roots;
      tree.shapes->GetFreeShapes(roots);
      for (int i = 1; i <= roots.Length(); ++i) tree.Walk(roots.Value(i), model->Root(), 1);
      if (tree.bodies == 0) why = "no shapes";
      layerNames = std::move(tree.layerNames);
    } else if (why.empty()) {
      why = "no shapes";
    }
    app->Close(xde);
  } catch (const Standard_Failure& e) {
    why = e.GetMessageString() && *e.GetMessageString() ? e.GetMessageString() : "the kernel failed on it";
  } catch (const std::exception& e) {
    why = e.what();
  }
  if (!why.empty()) {
    if (why.size() > 120) why.resize(120);
    ctx.reason = std::string("corrupt ") + format + " file (" + why + ")";
    return PAN_ERR_BADFORMAT;
  }
  doc.kind = PAN_KIND_VECTOR;
  doc.description = step ? "STEP model" : "IGES model";
  doc.model = std::move(model);
  AddModelPage(doc);
  // The file's layers are the layers of the model's page.
  std::vector<Layer>& pageLayers = doc.pages[size_t(doc.model->page - 1)].layers;
  for (size_t i = 0; i < layerNames.size(); ++i) {
    Layer l;
    l.id = uint32_t(i + 1);
    l.name = layerNames[i];
    pageLayers.push_back(std::move(l));
  }
  return PAN_ERR_NONE;
}

bool IgesHead(const unsigned char* head, size_t n) {
  // The start section: 80-column lines with the letter S in column 73.
  return n >= 80 && head[72] == 'S' && std::all_of(head, head + 72, [](unsigned char c) { return c >= 32 && c < 127; });
}

}  // namespace

std::vector<DocumentReader> BrepReaders() {
  std::vector<DocumentReader> r(2);
  r[0].name = "STEP model";
  r[0].extensions = "*.stp;*.step;*.STP;*.STEP;*.p21";
  r[0].kind = PAN_KIND_VECTOR;
  r[0].probe = [](const unsigned char* head, size_t n, const std::string& ext) {
    static const char magic[] = "ISO-10303-21;";
    return ext == ".stp" || ext == ".step" || ext == ".p21" ||
           (n >= sizeof magic - 1 && std::memcmp(head, magic, sizeof magic - 1) == 0);
  };
  r[0].load = [](const std::string& path, LoadContext& ctx, Document& doc) { return LoadBrepFile(path, ctx, doc, true); };
  r[1].name = "IGES model";
  r[1].extensions = "*.igs;*.iges;*.IGS;*.IGES";
  r[1].kind = PAN_KIND_VECTOR;
  r[1].probe = [](const unsigned char* head, size_t n, const std::string& ext) {
    return ext == ".igs" || ext == ".iges" || IgesHead(head, n);
  };
  r[1].load = [](const std::string& path, LoadContext& ctx, Document& doc) { return LoadBrepFile(path, ctx, doc, false); };
  return r;
}

bool TessellateBreps(Model& model, const std::function<int(uint32_t)>& level) {
  bool changed = false;
  auto walk = [&](auto& self, Node& n) -> void {
    if (n.kind == NodeKind::Body) {
      if (n.brep && n.brep->ordinal < 0) {
        const int want = Level(level ? level(n.id) : kMeshMedium);
        auto t = TessellationOf(*n.brep, want);
        if (t->mesh != n.mesh) {
          Apply(n, *t);
          changed = true;
        }
      }
      return;
    }
    for (auto& c : n.children) self(self, *c);
  };
  walk(walk, model.Root());
  if (changed) model.MeshesChanged();
  return changed;
}

bool BrepSolidMoments(const BrepShape& body, double& volume, Vec3& centroid, double second[3][3]) {
  bool any = false;
  for (TopExp_Explorer ex(body.shape, TopAbs_SOLID); ex.More(); ex.Next()) any = true;
  if (!any) return false;
  try {
    GProp_GProps props;
    BRepGProp::VolumeProperties(body.shape, props);
    volume = props.Mass();
    if (!(volume > 0) || !std::isfinite(volume)) return false;
    centroid = V(props.CentreOfMass().XYZ());
    // The inertia matrix holds the integrals of y y + z z, ... on its
    // diagonal and minus those of x y, ... off it.
    const gp_Mat m = props.MatrixOfInertia();
    const double half = (m.Value(1, 1) + m.Value(2, 2) + m.Value(3, 3)) / 2;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) second[i][j] = (i == j ? half : 0) - m.Value(i + 1, j + 1);
    return true;
  } catch (const Standard_Failure&) {
    return false;
  }
}

double BrepArea(const BrepShape& face) { return face.shape.ShapeType() == TopAbs_FACE ? face.area : 0; }

double BrepLength(const BrepShape& edge) { return edge.shape.ShapeType() == TopAbs_EDGE ? edge.length : 0; }

std::vector<std::vector<Vec3>> BrepSection(const BrepShape& body, const Vec3& point, const Vec3& normal,
                                           double tolerance) {
  std::vector<std::vector<Vec3>> out;
  try {
    const gp_Pln plane(gp_Pnt(point.x, point.y, point.z), gp_Dir(normal.x, normal.y, normal.z));
    BRepAlgoAPI_Section cut(body.shape, plane, true);
    if (!cut.IsDone()) return out;
    const double tol = tolerance > 0 ? tolerance : 1e-3;
    for (TopExp_Explorer ex(cut.Shape(), TopAbs_EDGE); ex.More(); ex.Next()) {
      BRepAdaptor_Curve curve(TopoDS::Edge(ex.Current()));
      GCPnts_TangentialDeflection walk(curve, 0.1, tol);
      std::vector<Vec3> line;
      for (int i = 1; i <= walk.NbPoints(); ++i) line.push_back(V(walk.Value(i).XYZ()));
      if (line.size() >= 2) out.push_back(std::move(line));
    }
  } catch (const Standard_Failure&) {
    out.clear();
  }
  return out;
}

}  // namespace ctlbase::model3d
