// Reading Java TreeModifier and NodeModifier records: projection, model
// transform, camera, lights, node changes and the PMI text style.
#include "quor/TreeModifierRecords.h"

#include "quor/JavaRecords.h"

namespace quor {

namespace {

jobject Getter(JNIEnv* env, jobject object, jclass cls, const char* name, const char* signature) {
  return CallObjectGetter(env, object, cls, name, signature);
}

constexpr char kPoint[] = "()Lcom/halvern/core/PAN_CtlPoint;";

}  // namespace

CNodeModifier NodeModifierFromJava(JNIEnv* env, jobject object) {
  CNodeModifier m(0);
  if (!object) return m;
  LocalRef<jclass> cls(env, FindClassOrOwn(env, "com/halvern/core/NodeModifier", object));
  m.nID = CallIntGetter(env, object, cls.get(), "getID");
  const int32_t types = CallIntGetter(env, object, cls.get(), "getType");
  if (types & kModTransform) {
    LocalRef<jobject> matrix(env, Getter(env, object, cls.get(), "getTransform", "()Lcom/halvern/core/HMatrix;"));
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
    m.section.nID = uint32_t(m.nID);
    LocalRef<jobject> point(env, Getter(env, object, cls.get(), "getSectionPoint", kPoint));
    LocalRef<jobject> normal(env, Getter(env, object, cls.get(), "getSectionNormal", kPoint));
    m.section.point = PointFromJava(env, point.get());
    m.section.normal = PointFromJava(env, normal.get());
    m.section.nState = 0;
    const bool front = CallBoolGetter(env, object, cls.get(), "getOptionShowFront");
    const bool back = CallBoolGetter(env, object, cls.get(), "getOptionShowBack");
    const bool edges = CallBoolGetter(env, object, cls.get(), "getOptionShowEdges");
    m.section.nFlags = back ? (front ? 24 : 17) : (!front && edges ? 18 : 16);
    m.nTypes |= kModSectionPlane;
  }
  return m;
}

void TreeModifierFromJava(JNIEnv* env, jobject object, CTreeModifier& out) {
  if (!object) return;
  LocalRef<jclass> cls(env, FindClassOrThrow(env, "com/halvern/core/TreeModifier"));
  jclass c = cls.get();
  out.m_bPerspective = CallBoolGetter(env, object, c, "isPerspectiveMode") ? 1 : 0;
  {
    LocalRef<jobject> matrix(env, Getter(env, object, c, "getModelTransform", "()Lcom/halvern/core/HMatrix;"));
    if (matrix) {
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
    const jint count = std::max<jint>(0, CallIntGetter(env, object, c, "getNumLightSources"));
    LocalRef<jintArray> colours(env, static_cast<jintArray>(Getter(env, object, c, "getLightColors", "()[I")));
    LocalRef<jobjectArray> positions(env, static_cast<jobjectArray>(Getter(
                                              env, object, c, "getLightPositions", "()[Lcom/halvern/core/PAN_CtlPoint;")));
    std::vector<int32_t> colourValues;
    IntArrayToVector(env, colours.get(), colourValues);
    const jsize points = positions ? env->GetArrayLength(positions.get()) : 0;
    out.m_lights.resize(size_t(count));
    for (jint i = 0; i < count; ++i) {
      // Arrays shorter than the count leave their light black at the origin.
      tagPAN_CtlLightSource& light = out.m_lights[size_t(i)];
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

}  // namespace quor
