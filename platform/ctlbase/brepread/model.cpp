// The XDE readers of STEP and IGES into an XCAF document, with names,
// colours and layers and nothing else the viewer does not use (no GD&T,
// properties, materials, views), the length unit of the file kept; then the
// document's assembly tree walked into node records.
#include "model.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

#include <IGESCAFControl_Reader.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESData_GlobalSection.hxx>
#include <IGESData_IGESEntity.hxx>
#include <IGESData_IGESModel.hxx>
#include <Interface_Check.hxx>
#include <Interface_CheckIterator.hxx>
#include <Interface_InterfaceModel.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_Printer.hxx>
#include <Message_ProgressIndicator.hxx>
#include <Message_ProgressScope.hxx>
#include <Quantity_Color.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <STEPControl_Reader.hxx>
#include <TColStd_HSequenceOfExtendedString.hxx>
#include <TColStd_SequenceOfAsciiString.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDF_Tool.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_DataMapOfShapeInteger.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <Transfer_TransientProcess.hxx>
#include <TransferBRep.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_LayerTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <XSControl_TransferReader.hxx>
#include <XSControl_WorkSession.hxx>

namespace brepread {
namespace {

using ctlbase::model3d::BrepNodeRecord;

constexpr int kMaxDepth = 64;

// The kernel's progress in frames, so that the engine sees the reader work.
class Beat : public Message_ProgressIndicator {
 public:
  explicit Beat(Frames& f) : frames_(f) {}
  void Show(const Message_ProgressScope&, const Standard_Boolean) override { frames_.Progress(); }

 private:
  Frames& frames_;
};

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

uint32_t Colour(const Quantity_Color& c) {
  auto level = [](double v) { return uint32_t(std::clamp(v, 0.0, 1.0) * 255 + 0.5); };
  return level(c.Red()) | level(c.Green()) << 8 | level(c.Blue()) << 16;
}

// The transform of the kernel (on column vectors) as ours (on row vectors).
void Placement(const gp_Trsf& t, double m[16]) {
  for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1 : 0;
  for (int r = 1; r <= 3; ++r) {
    for (int c = 1; c <= 3; ++c) m[(c - 1) * 4 + (r - 1)] = t.Value(r, c);
    m[12 + (r - 1)] = t.Value(r, 4);
  }
}

// The length unit of a STEP file's unit name, as the kernel's unit setting
// and our unit code; false for one we do not know.
bool UnitOf(std::string name, std::string& kernel, int& code) {
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  static const struct {
    const char* names[4];
    const char* kernel;
    int code;
  } units[] = {{{"millimetre", "millimeter", "mm"}, "MM", 2},  {{"centimetre", "centimeter", "cm"}, "CM", 5},
               {{"metre", "meter", "m"}, "M", 7},              {{"kilometre", "kilometer", "km"}, "KM", 8},
               {{"inch", "in", "inches"}, "INCH", 1},          {{"foot", "feet", "ft"}, "FT", 9},
               {{"mile", "mi", "miles"}, "MI", 11},            {{"mil", "mils", "thou"}, "MIL", 12},
               {{"micrometre", "micrometer", "micron", "um"}, "UM", 14}, {{"microinch", "uin"}, "UIN", 15}};
  for (const auto& u : units)
    for (const char* n : u.names)
      if (n && name == n) {
        kernel = u.kernel;
        code = u.code;
        return true;
      }
  return false;
}

// The unit flag of an IGES global section (1 inch, 2 mm, 3 by name, ...).
bool IgesUnit(const IGESData_GlobalSection& g, std::string& kernel, int& code) {
  static const char* const byFlag[] = {nullptr, "inch", "mm", nullptr, "ft", "mi", "m", "km", "mil", "um", "cm", "uin"};
  const int flag = g.UnitFlag();
  if (flag == 3) return !g.UnitName().IsNull() && UnitOf(g.UnitName()->ToCString(), kernel, code);
  return flag >= 1 && flag <= 11 && byFlag[flag] && UnitOf(byFlag[flag], kernel, code);
}

// The level of each shape an IGES entity became (entities on one level).
TopTools_DataMapOfShapeInteger IgesLevels(IGESControl_Reader& reader) {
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

// A message of the kernel's with the places it left unfilled ("parameter %d
// is incorrect : %s") taken out.
std::string Unplaced(const std::string& message) {
  std::string out;
  for (size_t i = 0; i < message.size(); ++i) {
    if (message[i] == '%') {
      size_t j = i + 1;
      while (j < message.size() && std::strchr("-+ #0123456789.lh", message[j])) ++j;
      if (j < message.size() && std::strchr("sdifgexXuc", message[j])) {
        i = j;
        while (i + 1 < message.size() && message[i + 1] == ' ' && (out.empty() || out.back() == ' ')) ++i;
        continue;
      }
    }
    out += message[i];
  }
  return out;
}

// What the kernel's reader complained of, entity by entity: the first few
// are suspects of a crash in the transfer that follows.
void Complaints(const Handle(XSControl_WorkSession)& ws, bool step, const TextCheck& check, Frames& frames) {
  if (ws.IsNull() || ws->Model().IsNull()) return;
  Interface_CheckIterator checks = ws->ModelCheckList(true);
  int sent = 0;
  for (checks.Start(); checks.More() && sent < 3; checks.Next()) {
    const Handle(Interface_Check)& c = checks.Value();
    if (c.IsNull() || !c->HasFailed() || checks.Number() <= 0) continue;
    const Handle(Standard_Transient) entity = ws->Model()->Value(checks.Number());
    std::string who;
    if (step) {
      Handle(TCollection_HAsciiString) label = ws->Model()->StringLabel(entity);
      who = label.IsNull() ? "#?" : label->ToCString();
      auto type = check.types.find(std::atol(who.c_str() + (who.size() > 1 ? 1 : 0)));
      if (type != check.types.end() && !type->second.empty()) who += " (" + type->second + ")";
    } else {
      Handle(IGESData_IGESEntity) e = Handle(IGESData_IGESEntity)::DownCast(entity);
      who = "D" + std::to_string(2 * checks.Number() - 1) +
            (e.IsNull() ? std::string() : " (type " + std::to_string(e->TypeNumber()) + ")");
    }
    const Handle(TCollection_HAsciiString) why = c->Fail(1);
    frames.Suspect(who + (why.IsNull() ? std::string() : ": " + Unplaced(why->ToCString())));
    ++sent;
  }
}

struct TreeWalker {
  ReadModel& out;
  Handle(XCAFDoc_ShapeTool) shapes;
  Handle(XCAFDoc_ColorTool) colours;
  Handle(XCAFDoc_LayerTool) layers;
  TopTools_DataMapOfShapeInteger levels;
  // The bodies a part's shape gave, by the part's label: instances of one
  // part show the same distinct bodies.
  std::map<std::string, std::vector<std::pair<int, std::string>>> partBodies;

  template <class Of>
  uint32_t ColourOf(const Of& of) {
    Quantity_Color c;
    if (!colours.IsNull() && (colours->GetColor(of, XCAFDoc_ColorSurf, c) || colours->GetColor(of, XCAFDoc_ColorGen, c)))
      return Colour(c);
    return 0xFFFFFFFF;
  }
  template <class Of>
  uint32_t LayerOf(const Of& of) {
    Handle(TColStd_HSequenceOfExtendedString) names = new TColStd_HSequenceOfExtendedString;
    if (!layers.IsNull() && layers->GetLayers(of, names) && names->Length() > 0) return LayerId(Text(names->Value(1)));
    return 0;
  }
  // The id of a layer (numbered from 1 as first met).
  uint32_t LayerId(const std::string& name) {
    auto& list = out.scene.layers;
    auto it = std::find(list.begin(), list.end(), name);
    if (it == list.end()) it = list.insert(list.end(), name);
    return uint32_t(it - list.begin()) + 1;
  }
  uint32_t LevelLayer(const TopoDS_Shape& s) {
    const int* level = levels.IsEmpty() ? nullptr : levels.Seek(s.Located(TopLoc_Location()));
    return level && *level > 0 ? LayerId(std::to_string(*level)) : 0;
  }

  uint32_t AddNode(uint32_t parent, BrepNodeRecord n) {
    out.scene.nodes.push_back(std::move(n));
    const uint32_t id = uint32_t(out.scene.nodes.size() - 1);
    out.scene.nodes[parent].children.push_back(id);
    return id;
  }

  // A solid (or another shape of a part) as a distinct body: its colour,
  // its layer and the colours and levels of its faces. The IGES level of
  // a body is its own, else the one all its faces share; faces keep theirs.
  int Body(const TopoDS_Shape& shape, uint32_t& colour, uint32_t& layer) {
    DistinctBody b;
    b.shape = shape;
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(shape, TopAbs_FACE, faces);
    uint32_t shared = 0;
    bool one = true;
    for (int f = 1; f <= faces.Extent(); ++f) {
      b.faceColours.push_back(ColourOf(faces(f)));
      const uint32_t l = LevelLayer(faces(f));
      b.faceLayers.push_back(l);
      if (f == 1) shared = l;
      one = one && l == shared;
    }
    colour = ColourOf(shape);
    layer = LayerOf(shape);
    if (!layer) layer = LevelLayer(shape);
    if (!layer && one) layer = shared;
    out.bodies.push_back(std::move(b));
    return int(out.bodies.size() - 1);
  }

  // The bodies of a shape: each solid, else the shells, else the shape
  // whole.
  static std::vector<TopoDS_Shape> Pieces(const TopoDS_Shape& shape) {
    std::vector<TopoDS_Shape> found;
    for (TopAbs_ShapeEnum kind : {TopAbs_SOLID, TopAbs_SHELL}) {
      for (TopExp_Explorer ex(shape, kind); ex.More(); ex.Next()) found.push_back(ex.Current());
      if (!found.empty()) break;
    }
    if (found.empty()) found.push_back(shape);
    return found;
  }

  // The body nodes of a part. A shape of several bodies may name them
  // (IGES files do).
  void Bodies(uint32_t part, const TDF_Label& proto, const TopoDS_Shape& shape) {
    std::string key;
    TCollection_AsciiString entry;
    TDF_Tool::Entry(proto, entry);
    key = entry.ToCString();
    auto known = partBodies.find(key);
    if (known == partBodies.end()) {
      const std::vector<TopoDS_Shape> found = Pieces(shape);
      std::vector<std::pair<int, std::string>> made;
      for (size_t i = 0; i < found.size(); ++i) {
        TDF_Label sub;
        std::string name;
        if (found.size() > 1 && shapes->FindSubShape(proto, found[i], sub)) name = NameOf(sub);
        if (found.size() > 1 && name.empty()) name = "Body " + std::to_string(i + 1);
        uint32_t colour = 0, layer = 0;
        const int index = Body(found[i], colour, layer);
        made.push_back({index, name});
        bodyLook.push_back({colour, layer});
      }
      known = partBodies.emplace(key, std::move(made)).first;
    }
    for (const auto& [index, name] : known->second) {
      BrepNodeRecord n;
      n.kind = 4;
      n.name = name.empty() ? out.scene.nodes[part].name : name;
      n.body = index;
      n.colour = bodyLook[size_t(index)].first;
      n.layer = bodyLook[size_t(index)].second;
      AddNode(part, std::move(n));
    }
  }
  std::vector<std::pair<uint32_t, uint32_t>> bodyLook;  // colour and layer by distinct body

  // A shape the plain reader gave, as a part of its own under the root:
  // no names and no colours, the levels of its entities kept.
  void PlainPart(TopoDS_Shape shape, int number) {
    BrepNodeRecord n;
    n.kind = 3;
    n.name = "Part " + std::to_string(number);
    if (!shape.Location().IsIdentity()) Placement(shape.Location().Transformation(), n.local);
    n.layer = LevelLayer(shape);
    const uint32_t part = AddNode(0, std::move(n));
    shape.Location(TopLoc_Location());
    const std::vector<TopoDS_Shape> found = Pieces(shape);
    for (size_t i = 0; i < found.size(); ++i) {
      BrepNodeRecord b;
      b.kind = 4;
      b.name = found.size() > 1 ? "Body " + std::to_string(i + 1) : out.scene.nodes[part].name;
      b.body = Body(found[i], b.colour, b.layer);
      AddNode(part, std::move(b));
    }
  }

  // A label (a free shape, or a component: an instance of another label at
  // a placement) under parent.
  void Walk(const TDF_Label& label, uint32_t parent, int depth) {
    if (depth > kMaxDepth) return;
    TDF_Label proto = label;
    const bool instance = XCAFDoc_ShapeTool::IsReference(label);
    BrepNodeRecord n;
    if (instance) {
      XCAFDoc_ShapeTool::GetReferredShape(label, proto);
      Placement(XCAFDoc_ShapeTool::GetLocation(label).Transformation(), n.local);
    }
    std::string name = instance ? NameOf(label) : std::string();
    // Instances the writer named after their place in the document take
    // the name of what they place.
    if (name.empty() || name.rfind("=>", 0) == 0) name = NameOf(proto);
    const bool assembly = XCAFDoc_ShapeTool::IsAssembly(proto);
    n.kind = assembly ? 2 : 3;
    n.name = name.empty() ? (assembly ? "Assembly" : "Part") : name;
    if (!instance)
      if (TopoDS_Shape s = XCAFDoc_ShapeTool::GetShape(proto); !s.Location().IsIdentity())
        Placement(s.Location().Transformation(), n.local);
    n.colour = ColourOf(proto);
    n.layer = LayerOf(proto);
    if (instance) {
      if (uint32_t c = ColourOf(label); c != 0xFFFFFFFF) n.colour = c;
      if (uint32_t l = LayerOf(label)) n.layer = l;
    }
    const uint32_t id = AddNode(parent, std::move(n));
    if (assembly) {
      TDF_LabelSequence parts;
      XCAFDoc_ShapeTool::GetComponents(proto, parts, false);
      for (int i = 1; i <= parts.Length(); ++i) Walk(parts.Value(i), id, depth + 1);
      return;
    }
    TopoDS_Shape shape = XCAFDoc_ShapeTool::GetShape(proto);
    if (shape.IsNull()) return;
    // The part's own placement is the node's; its bodies sit in its frame.
    shape.Location(TopLoc_Location());
    Bodies(id, proto, shape);
  }
};

// The kernel's messages go nowhere: the reader reports faults itself.
void Quiet() {
  const Handle(Message_Messenger)& m = Message::DefaultMessenger();
  m->RemovePrinters(STANDARD_TYPE(Message_Printer));
}

// An IGES file's shapes through the kernel's plain reader, for a file whose
// assembly structure ends the XDE reader's transfer: each root shape a part.
std::string ReadPlainIges(const std::string& path, Frames& frames, ReadModel& out) {
  Handle(Beat) beat = new Beat(frames);
  IGESControl_Reader reader;
  frames.Stage("reading");
  if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return "it is not an IGES file the kernel can read";
  std::string kernelUnit = "MM", unit;
  int code = 2;
  out.scene.units = 2;
  if (!reader.IGESModel().IsNull() && IgesUnit(reader.IGESModel()->GlobalSection(), unit, code))
    kernelUnit = unit, out.scene.units = code;
  Interface_Static::SetCVal("xstep.cascade.unit", kernelUnit.c_str());
  frames.Stage("transferring plainly");
  if (reader.TransferRoots(beat->Start()) <= 0 || reader.NbShapes() <= 0) return "the kernel found no shapes in it";
  frames.Note("names and colours were left out: the file's assembly structure could not be read");
  out.scene.nodes.assign(1, BrepNodeRecord());
  out.scene.nodes[0].kind = 1;
  TreeWalker walker{out, {}, {}, {}, IgesLevels(reader), {}, {}};
  for (int i = 1; i <= reader.NbShapes(); ++i)
    if (!reader.Shape(i).IsNull()) walker.PlainPart(reader.Shape(i), i);
  return {};
}

}  // namespace

std::string ReadModelFile(const std::string& path, bool step, bool plain, const TextCheck& check, Frames& frames,
                          ReadModel& out) {
  Quiet();
  if (!step && plain) return ReadPlainIges(path, frames, out);
  Handle(XCAFApp_Application) app = XCAFApp_Application::GetApplication();
  Handle(TDocStd_Document) xde;
  app->NewDocument("MDTV-XCAF", xde);
  Handle(Beat) beat = new Beat(frames);
  std::string kernelUnit = "MM";
  out.scene.units = 2;
  TopTools_DataMapOfShapeInteger levels;
  bool read = false;
  auto start = [&](auto& reader) -> bool {
    reader.SetColorMode(true);
    reader.SetNameMode(true);
    reader.SetLayerMode(true);
    frames.Stage("reading");
    return reader.ReadFile(path.c_str()) == IFSelect_RetDone;
  };
  auto transfer = [&](auto& reader) {
    // The shapes in the file's own length unit.
    Interface_Static::SetCVal("xstep.cascade.unit", kernelUnit.c_str());
    frames.Stage("transferring");
    read = reader.Transfer(xde, beat->Start());
  };
  if (step) {
    STEPCAFControl_Reader reader;
    reader.SetGDTMode(false);
    reader.SetPropsMode(false);
    reader.SetMatMode(false);
    reader.SetViewMode(false);
    reader.SetSHUOMode(false);
    if (!start(reader)) return "it is not a STEP file the kernel can read";
    TColStd_SequenceOfAsciiString lengths, angles, solids;
    reader.ChangeReader().FileUnits(lengths, angles, solids);
    std::string unit;
    int code = 2;
    if (lengths.Length() > 0 && UnitOf(lengths.Value(1).ToCString(), unit, code)) kernelUnit = unit, out.scene.units = code;
    Complaints(reader.Reader().WS(), true, check, frames);
    transfer(reader);
  } else {
    IGESCAFControl_Reader reader;
    if (!start(reader)) return "it is not an IGES file the kernel can read";
    std::string unit;
    int code = 2;
    if (!reader.IGESModel().IsNull() && IgesUnit(reader.IGESModel()->GlobalSection(), unit, code))
      kernelUnit = unit, out.scene.units = code;
    Complaints(reader.WS(), false, check, frames);
    transfer(reader);
    if (read) levels = IgesLevels(reader);
  }
  if (!read) return "the kernel found no shapes in it";
  frames.Stage("walking the assembly tree");
  out.scene.nodes.resize(1);
  out.scene.nodes[0].kind = 1;
  TreeWalker walker{out, XCAFDoc_DocumentTool::ShapeTool(xde->Main()), XCAFDoc_DocumentTool::ColorTool(xde->Main()),
                    XCAFDoc_DocumentTool::LayerTool(xde->Main()), std::move(levels), {}, {}};
  TDF_LabelSequence roots;
  walker.shapes->GetFreeShapes(roots);
  for (int i = 1; i <= roots.Length(); ++i) walker.Walk(roots.Value(i), 0, 1);
  // The document goes with the process: closing it costs time for nothing.
  return {};
}

}  // namespace brepread
