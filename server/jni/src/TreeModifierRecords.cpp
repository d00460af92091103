// Java TreeModifier and NodeModifier records: reading projection, model
// transform, camera, lights, node changes and the PMI text style; writing a
// model's configurations with their views and lights; reading a 3D import
// request.
#include "quor/TreeModifierRecords.h"

#include <boost/any.hpp>

#include "quor/CStringConverter.h"
#include "quor/DOLVContext.h"
#include "quor/JavaRecords.h"
#include "viewcore/attribkeys.h"
#include "viewcore/pancamera.h"

namespace quor {

namespace {

// Copies view state between Java records and the engine's structures in both directions. For
// reading, TreeModifierFromJava fills a CTreeModifier, with NodeModifierFromJava for its nodes,
// and ApplyJavaTreeModifier then applies it to the context's window and tree; CTreeRestorer later
// calls the modifier's Restore and has the context delete it. For writing, ConfigurationToJava
// recurses through sets and groups and passes a single configuration to TreeModifierToJava, which
// uses NodeModifierToJava for its nodes. The small helpers at the top each turn one native value
// into a call of a named Java setter.
jobject Getter(JNIEnv* env, jobject object, jclass cls, const char* name, const char* signature) {
  return CallObjectGetter(env, object, cls, name, signature);
}

constexpr char kPoint[] = "()Lcom/halvern/core/PAN_CtlPoint;";
constexpr char kSetPoint[] = "(Lcom/halvern/core/PAN_CtlPoint;)V";
constexpr char kSetMatrix[] = "(Lcom/halvern/core/HMatrix;)V";

void SetPoint(JNIEnv* env, jobject object, jclass cls, const char* setter, const CPanPoint& p) {
  LocalRef<jobject> point(env, PointToJava(env, tagPAN_Point{p.x, p.y, p.z}));
  CallSetter(env, object, cls, setter, kSetPoint, {JObject(point.get())}, true);
}

// Goes through an hmatrix because that is the form MatrixToJava takes; NodeModifierFromJava makes
// the opposite trip with MatrixFromJava.
void SetMatrix(JNIEnv* env, jobject object, jclass cls, const char* setter, const CPanTransform& t) {
  hmatrix h;
  t.ToHMatrix(h);
  LocalRef<jobject> matrix(env, MatrixToJava(env, h));
  CallSetter(env, object, cls, setter, kSetMatrix, {JObject(matrix.get())}, true);
}

void SetText(JNIEnv* env, jobject object, jclass cls, const char* setter, const std::string& text) {
  LocalRef<jstring> s(env, CStringConverter::ToJString(env, MBString(text), 0));
  CallSetter(env, object, cls, setter, "(Ljava/lang/String;)V", {JObject(s.get())}, true);
}

// The set's members, ascending, when there are any.
void SetNumbers(JNIEnv* env, jobject object, jclass cls, const char* setter, const std::set<uint32_t>& numbers) {
  // For an empty set the setter is not called at all, so the Java record keeps what its
  // constructor gave it.
  if (numbers.empty()) return;
  // SetIntArrayRegion needs contiguous jint values, which a set cannot offer. Numbers above
  // 2147483647 turn negative on the way: 4294967295 reaches Java as -1.
  std::vector<jint> values(numbers.begin(), numbers.end());
  LocalRef<jintArray> array(env, env->NewIntArray(jsize(values.size())));
  CheckJava(env, "NewIntArray");
  env->SetIntArrayRegion(array.get(), 0, jsize(values.size()), values.data());
  CheckJava(env, "SetIntArrayRegion");
  CallSetter(env, object, cls, setter, "([I)V", {JObject(array.get())}, true);
}

// The flag's value is read from the Java class by field name, so the Java constant decides which
// bit is added, not the kMod values used for reading.
void AddType(JNIEnv* env, jobject object, jclass cls, const char* field) {
  CallSetter(env, object, cls, "addType", "(I)V", {JInt(StaticIntOfJavaClass(env, cls, field))});
}

// The attribute's value as the Java setter takes it; false for a value of
// another type.
bool AsInt(const boost::any& value, jint& out) {
  // The pointer form of any_cast gives null instead of throwing when the held type differs, so the
  // two types can be tried in turn; if neither fits, out stays untouched.
  if (const auto* i = boost::any_cast<int>(&value)) return out = *i, true;
  // The bits are kept and the sign may change: 0xFF000000 becomes -16777216.
  if (const auto* u = boost::any_cast<uint32_t>(&value)) return out = jint(*u), true;
  return false;
}

}  // namespace

// Reads just the parts whose bit is set in getType, and sets that bit in nTypes after the value is
// stored, so the bits added here stand for fields that were really filled. A null object gives a
// plain CNodeModifier(0).
CNodeModifier NodeModifierFromJava(JNIEnv* env, jobject object) {
  CNodeModifier m(0);
  if (!object) return m;
  LocalRef<jclass> cls(env, FindClassOrOwn(env, "com/halvern/core/NodeModifier", object));
  m.nID = CallIntGetter(env, object, cls.get(), "getID");
  const int32_t types = CallIntGetter(env, object, cls.get(), "getType");
  if (types & kModTransform) {
    LocalRef<jobject> matrix(env, Getter(env, object, cls.get(), "getTransform", "()Lcom/halvern/core/HMatrix;"));
    // A transform bit that comes without a matrix is dropped: neither the field nor nTypes is
    // touched.
    if (matrix) {
      m.transform = CPanTransform(MatrixFromJava(env, matrix.get()));
      m.nTypes |= kModTransform;
    }
  }
  if (types & kModTranslucency) {
    m.dTranslucency = CallDoubleGetter(env, object, cls.get(), "getTranslucency");
    m.nTypes |= kModTranslucency;
  }
  if (types & kModRenderMode) {
    const int32_t mode = CallIntGetter(env, object, cls.get(), "getRenderMode");
    // Two modes are renumbered, 0x4000 to 1 and 0x8000 to 32; another value, such as 4, passes
    // unchanged.
    m.nRenderMode = mode == 0x4000 ? 1 : mode == 0x8000 ? 32 : mode;
    m.nTypes |= kModRenderMode;
  }
  if (types & kModVisibility) {
    m.nVisibility = CallBoolGetter(env, object, cls.get(), "getVisibility") ? 1 : 0;
    m.nTypes |= kModVisibility;
  }
  if (types & kModColour) {
    m.nColour = CallIntGetter(env, object, cls.get(), "getColor");
    m.nTypes |= kModColour;
  }
  if (types & kModSectionPlane) {
    // The plane carries the ID of its node, so nID has to be read before this block.
    m.section.nID = uint32_t(m.nID);
    LocalRef<jobject> point(env, Getter(env, object, cls.get(), "getSectionPoint", kPoint));
    LocalRef<jobject> normal(env, Getter(env, object, cls.get(), "getSectionNormal", kPoint));
    m.section.point = PointFromJava(env, point.get());
    m.section.normal = PointFromJava(env, normal.get());
    m.section.nState = 0;
    const bool front = CallBoolGetter(env, object, cls.get(), "getOptionShowFront");
    const bool back = CallBoolGetter(env, object, cls.get(), "getOptionShowBack");
    const bool edges = CallBoolGetter(env, object, cls.get(), "getOptionShowEdges");
    // The back option decides first: with front it gives 24, without front 17, whatever edges
    // says. Without back, edges alone gives 18, while front with or without edges, or no option at
    // all, gives 16.
    m.section.nFlags = back ? (front ? 24 : 17) : (!front && edges ? 18 : 16);
    m.nTypes |= kModSectionPlane;
  }
  return m;
}

// The target may still hold values of an earlier call, so a missing matrix, camera or node array
// resets its field instead of leaving the old one. When isLightSet is false just m_bLightsOn
// changes, and the former sources and ambient value stay stored. A null object changes nothing.
void TreeModifierFromJava(JNIEnv* env, jobject object, CTreeModifier& out) {
  if (!object) return;
  LocalRef<jclass> cls(env, FindClassOrThrow(env, "com/halvern/core/TreeModifier"));
  jclass c = cls.get();
  out.m_bPerspective = CallBoolGetter(env, object, c, "isPerspectiveMode") ? 1 : 0;
  {
    LocalRef<jobject> matrix(env, Getter(env, object, c, "getModelTransform", "()Lcom/halvern/core/HMatrix;"));
    if (matrix) {
      // An existing transform object is reused and overwritten, so whoever shares the pointer sees
      // the new matrix.
      if (!out.m_pModelTransform) out.m_pModelTransform = std::make_shared<tagPAN_CtlTransform>();
      out.m_pModelTransform->Matrix = MatrixFromJava(env, matrix.get());
    } else {
      out.m_pModelTransform.reset();
    }
  }
  {
    LocalRef<jobject> position(env, Getter(env, object, c, "getCameraPosition", kPoint));
    LocalRef<jobject> target(env, Getter(env, object, c, "getCameraTargetPosition", kPoint));
    LocalRef<jobject> up(env, Getter(env, object, c, "getCameraUpDirection", kPoint));
    // The camera is taken as a whole: if one of the three points is missing it is dropped, rather
    // than mixing new points with old ones.
    if (position && target && up) {
      if (!out.m_pCamera) out.m_pCamera = std::make_shared<PAN_CtlCamera>();
      out.m_pCamera->position = PointFromJava(env, position.get());
      out.m_pCamera->target = PointFromJava(env, target.get());
      out.m_pCamera->up = PointFromJava(env, up.get());
    } else {
      out.m_pCamera.reset();
    }
  }
  if (CallBoolGetter(env, object, c, "isLightSet")) {
    out.m_bLightsOn = 1;
    out.m_dAmbientLight = CallDoubleGetter(env, object, c, "getAmbientLight");
    // A negative count becomes zero, as the cast to size_t for resize would turn -1 into a huge
    // size.
    const jint count = std::max<jint>(0, CallIntGetter(env, object, c, "getNumLightSources"));
    LocalRef<jintArray> colours(env, static_cast<jintArray>(Getter(env, object, c, "getLightColors", "()[I")));
    LocalRef<jobjectArray> positions(env, static_cast<jobjectArray>(Getter(
                                              env, object, c, "getLightPositions", "()[Lcom/halvern/core/PAN_CtlPoint;")));
    std::vector<int32_t> colourValues;
    IntArrayToVector(env, colours.get(), colourValues);
    // JNI does not allow GetArrayLength on a null reference, so a missing array counts as having
    // no points.
    const jsize points = positions ? env->GetArrayLength(positions.get()) : 0;
    out.m_lights.resize(size_t(count));
    for (jint i = 0; i < count; ++i) {
      // Arrays shorter than the count leave their light black at the origin.
      tagPAN_CtlLightSource& light = out.m_lights[size_t(i)];
      // The resize keeps sources left from an earlier call, so each one is reset before it is
      // filled. With a count of 3, two colours and one point, light 0 gets both, light 1 its
      // colour at the origin, and light 2 neither.
      light = tagPAN_CtlLightSource{};
      if (size_t(i) < colourValues.size()) light.nColour = uint32_t(colourValues[size_t(i)]);
      if (i < points) {
        LocalRef<jobject> p(env, env->GetObjectArrayElement(positions.get(), i));
        CheckJava(env, "GetObjectArrayElement");
        light.position = PointFromJava(env, p.get());
      }
      light.bEnabled = 1;
    }
  } else {
    out.m_bLightsOn = 0;
  }
  LocalRef<jobjectArray> nodes(env, static_cast<jobjectArray>(Getter(
                                        env, object, c, "getNodeModifiers", "()[Lcom/halvern/core/NodeModifier;")));
  if (nodes)
    out.m_nodeModifiers = JavaArrayToRecords<CNodeModifier>(env, nodes.get(), NodeModifierFromJava);
  else
    out.m_nodeModifiers.clear();
  out.m_nPmiTextStyle = CallIntGetter(env, object, c, "getPmiTextRenderingStyle");
}

// Writes one engine modifier as a new Java NodeModifier and returns its local reference to the
// caller. Each part sets its values first and then adds its type, so Java is told of a part after
// its values are in place.
jobject NodeModifierToJava(JNIEnv* env, const zeph::CPanConfigurationModifier& m) {
  LocalRef<jclass> cls(env, FindClassOrThrow(env, "com/halvern/core/NodeModifier"));
  jclass c = cls.get();
  jobject object = NewJavaRecord(env, c);
  CallSetter(env, object, c, "setID", "(I)V", {JInt(jint(m.node))});
  if (m.flags & zeph::PAN_CONFIGMOD_TRANSFORM) {
    SetMatrix(env, object, c, "setTransform", m.transform);
    AddType(env, object, c, "MODIFIER_USERTRANSFORM");
  }
  if (m.flags & zeph::PAN_CONFIGMOD_SECTION) {
    SetPoint(env, object, c, "setSectionPoint", m.sectionPoint);
    SetPoint(env, object, c, "setSectionNormal", m.sectionNormal);
    const uint32_t bits = m.sectionOptions;
    // Front is the default side and bit 0x1 shows the back instead. Bit 0x4 adds edges to the
    // chosen side; 0x2 counts only when 0x4 is absent and leaves nothing but edges. So 0x0 gives
    // the front, 0x5 the back with edges, 0x6 the front with edges and 0x3 edges alone.
    bool front = true, back = false, edges = false;
    if (bits & 0x1) front = false, back = true;
    if (bits & 0x4)
      edges = true;
    else if (bits & 0x2)
      front = false, back = false, edges = true;
    const bool shaded = (bits & 0x20) != 0;
    // Shading brings the edges with it whatever the lower bits chose: 0x20 alone gives front,
    // edges and shaded.
    if (shaded) edges = true;
    CallSetter(env, object, c, "setOptionShowFront", "(Z)V", {JBool(front)});
    CallSetter(env, object, c, "setOptionShowBack", "(Z)V", {JBool(back)});
    CallSetter(env, object, c, "setOptionShowEdges", "(Z)V", {JBool(edges)});
    CallSetter(env, object, c, "setSectionShaded", "(Z)V", {JBool(shaded)});
    CallSetter(env, object, c, "enable", "(Z)V", {JBool(true)});
    AddType(env, object, c, "MODIFIER_SECTIONPLANE");
  }
  if (m.flags & zeph::PAN_CONFIGMOD_HIGHLIGHT) {
    CallSetter(env, object, c, "setHighlighted", "(Z)V", {JBool(true)});
    AddType(env, object, c, "MODIFIER_HIGHLIGHT");
  }
  // Keys other than the four below are passed over. A value of an unexpected type is skipped
  // together with its addType call, so Java does not see a type without its value.
  for (const auto& [key, value] : m.attributes) {
    jint i = 0;
    if (key == DOLV_ATTRIB_VISIBLE) {
      // The cast is exact and converts nothing: an int 1 stored under this key is not taken as
      // true.
      if (const auto* b = boost::any_cast<bool>(&value)) {
        CallSetter(env, object, c, "setVisibility", "(Z)V", {JBool(*b)});
        AddType(env, object, c, "MODIFIER_VISIBILITY");
      }
    } else if (key == DOLV_ATTRIB_COLOUR) {
      if (AsInt(value, i)) {
        CallSetter(env, object, c, "setColor", "(I)V", {JInt(i)});
        AddType(env, object, c, "MODIFIER_COLOR");
      }
    } else if (key == DOLV_ATTRIB_TRANSLUCENCY) {
      // Here too the type must match exactly, so a float would be skipped.
      if (const auto* d = boost::any_cast<double>(&value)) {
        CallSetter(env, object, c, "setTranslucency", "(D)V", {JDouble(*d)});
        AddType(env, object, c, "MODIFIER_TRANSLUCENCY");
      }
    } else if (key == DOLV_ATTRIB_DISPLAY_MODE) {
      if (AsInt(value, i)) {
        CallSetter(env, object, c, "setRenderMode", "(I)V", {JInt(i)});
        AddType(env, object, c, "MODIFIER_RENDERMODE");
      }
    }
  }
  return object;
}

// Writes the view, model transform, lights, layers, selection and node modifiers of a
// configuration. A null pointer still gives a record, just with nothing set on it. The returned
// local reference belongs to the caller.
jobject TreeModifierToJava(JNIEnv* env, boost::shared_ptr<zeph::CPanConfiguration> configuration) {
  LocalRef<jclass> cls(env, FindClassOrThrow(env, "com/halvern/core/TreeModifier"));
  jclass c = cls.get();
  jobject object = NewJavaRecord(env, c);
  if (configuration) {
    const zeph::CPanConfiguration& k = *configuration;
    // Bits that are also set in the second word are taken out of the first: 7 with 2 sends 5.
    CallSetter(env, object, c, "setClearAttribType", "(I)V", {JInt(jint(k.m_attribTypes[0] & ~k.m_attribTypes[1]))});
    zeph::CPanViewOrientation view;
    // Without a view orientation the view flags, the three camera points and the clip volume are
    // left as the Java constructor set them.
    if (k.GetViewOrientation(view)) {
      CallSetter(env, object, c, "setViewFlags", "(I)V", {JInt(jint(view.viewFlags))});
      // The view stores its camera as a transform; CPanCamera derives from it the position, target
      // and up direction that the Java record wants.
      const CPanCamera camera(view.cameraTransform);
      SetPoint(env, object, c, "setCameraPosition", camera.GetPosition());
      SetPoint(env, object, c, "setCameraTargetPosition", camera.GetTarget());
      SetPoint(env, object, c, "setCameraUpDirection", camera.GetUpDirection());
      const CPanRange& clip = view.clipRange;
      LocalRef<jobject> range(env, RangeToJava(env, tagPAN_Rect{{clip.low.x, clip.low.y, clip.low.z},
                                                               {clip.high.x, clip.high.y, clip.high.z}}));
      CallSetter(env, object, c, "setClipVolume", "(Lcom/halvern/core/PAN_CtlRange;)V", {JObject(range.get())}, true);
    }
    if (k.m_flags & zeph::PAN_CONFIG_HASTRANSFORM) SetMatrix(env, object, c, "setModelTransform", k.m_modelTransform);
    std::vector<zeph::CPanLight> lights;
    if (k.GetLights(lights)) {
      // Java gets the count before the first setLight, whose index runs from 0 to count - 1.
      CallSetter(env, object, c, "setNumLightSources", "(I)V", {JInt(jint(lights.size()))});
      for (size_t i = 0; i < lights.size(); ++i) {
        const zeph::CPanLight& light = lights[i];
        LocalRef<jobject> at(env, PointToJava(env, tagPAN_Point{light.position.x, light.position.y, light.position.z}));
        CallSetter(env, object, c, "setLight", "(IIILcom/halvern/core/PAN_CtlPoint;)V",
                   {JInt(jint(i)), JInt(jint(light.colour)), JInt(jint(light.kind)), JObject(at.get())});
      }
    }
    SetNumbers(env, object, c, "setOnLayers", k.m_layersOn);
    SetNumbers(env, object, c, "setSelectedEntities", k.m_selected);
    LocalRef<jobjectArray> nodes(
        env, RecordsToJavaArray(env, "com/halvern/core/NodeModifier", k.m_modifiers, NodeModifierToJava));
    CallSetter(env, object, c, "setNodeModifiers", "([Lcom/halvern/core/NodeModifier;)V", {JObject(nodes.get())},
               true);
  }
  // Gives up this function's share of the configuration; the reference k pointed into it and is
  // out of scope by now.
  configuration.reset();
  return object;
}

// Key, name, visibility and type are written for every kind of node. Sets and groups then pass
// this same function to RecordsToJavaArray, so the Java nesting follows the engine's and ends at
// nodes without elements. A null node gives null.
jobject ConfigurationToJava(JNIEnv* env, const boost::shared_ptr<zeph::CPanConfigurationNode>& node) {
  if (!node) return nullptr;
  LocalRef<jclass> cls(env, FindClassOrThrow(env, "com/halvern/core/PAN_Configuration"));
  jclass c = cls.get();
  jobject object = NewJavaRecord(env, c);
  SetText(env, object, c, "setKey", node->GetKey());
  SetText(env, object, c, "setName", node->GetName());
  CallSetter(env, object, c, "setVisible", "(Z)V", {JBool(node->IsVisible())});
  const int kind = node->GetKind();
  CallSetter(env, object, c, "setType", "(I)V", {JInt(kind)});
  if (kind == zeph::PAN_CONFIG_SET || kind == zeph::PAN_CONFIG_GROUP) {
    const auto* set = dynamic_cast<const zeph::CPanConfigurationSet*>(node.get());
    // The cast gives null if the object is not a set despite its kind; then, as for an empty set,
    // setDefinition is not called.
    if (set && set->GetElementCount() > 0) {
      std::vector<boost::shared_ptr<zeph::CPanConfigurationNode>> elements;
      for (int i = 0; i < set->GetElementCount(); ++i) elements.push_back(set->GetElement(i));
      LocalRef<jobjectArray> members(
          env, RecordsToJavaArray(env, "com/halvern/core/PAN_Configuration", elements, ConfigurationToJava));
      CallSetter(env, object, c, "setDefinition", "([Lcom/halvern/core/PAN_Configuration;)V",
                 {JObject(members.get())}, true);
    }
  } else if (kind == zeph::PAN_CONFIG_CONFIGURATION) {
    // If the node is not a CPanConfiguration the cast gives a null pointer, and the tree modifier
    // attached here is an empty record.
    LocalRef<jobject> tree(env, TreeModifierToJava(env, boost::dynamic_pointer_cast<zeph::CPanConfiguration>(node)));
    CallJavaSetter(env, object, "setTreeModifier", "(Lcom/halvern/core/TreeModifier;)V", tree.get());
  }
  return object;
}

// The request and both paths may each be null; the matching fields then keep the values
// PAN_CtlImportFile starts with. The second path goes to wszMetafile.
PAN_CtlImportFile ImportFileFromJava(JNIEnv* env, jobject request, jstring path, jstring secondPath) {
  PAN_CtlImportFile r;
  if (request) {
    LocalRef<jclass> cls(env, FindClassOrOwn(env, "com/halvern/core/PAN_CtlImportFile", request));
    // The int is reinterpreted as unsigned, so -1 from Java becomes 4294967295.
    r.nPage = uint32_t(CallIntGetter(env, request, cls.get(), "getPage"));
    r.nParentID = uint32_t(CallIntGetter(env, request, cls.get(), "getParentID"));
  }
  if (path) r.wszPath = CStringConverter::ToPath16(env, path);
  if (secondPath) r.wszMetafile = CStringConverter::ToPath16(env, secondPath);
  return r;
}

// With a null treeModifier the context's modifier is returned without being filled or applied. The
// caller must not delete the result, since the context does that in DeleteTreeModifier.
CTreeModifier* ApplyJavaTreeModifier(JNIEnv* env, DOLVContext& context, jobject treeModifier) {
  CTreeModifier* modifier = context.GetTreeModifier(true);
  if (!modifier || !treeModifier) return modifier;
  TreeModifierFromJava(env, treeModifier, *modifier);
  modifier->Apply(context.GetWnd(), context.Get3DTree());
  return modifier;
}

// An exception leaving a destructor would end the program, so the restore and the rebuild that
// follows its failure each catch everything. After an earlier explicit Restore this does nothing.
CTreeRestorer::~CTreeRestorer() {
  try {
    Restore();
  } catch (...) {
    // A tree that could not be given back is built again from the engine.
    try {
      m_context.Regen3DTree();
    } catch (...) {
    }
  }
}

// Works once. The member is cleared before the modifier runs, so a second call returns at once,
// even when the first one threw; the destructor then does not reach Regen3DTree either.
void CTreeRestorer::Restore() {
  if (!m_pModifier) return;
  CTreeModifier* modifier = m_pModifier;
  m_pModifier = nullptr;
  // A local guard that deletes the context's modifier when the scope is left, by return or by
  // exception. The pointer held in modifier is not to be used after that.
  struct Drop {
    DOLVContext& c;
    ~Drop() { c.DeleteTreeModifier(); }
  } drop{m_context};
  modifier->Restore(m_context.GetWnd(), m_context.Get3DTree());
}

}  // namespace quor
