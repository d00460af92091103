// Conversions between the Java record classes of com/halvern/core (and a few
// of java/lang and java/awt) and native values. Classes, methods and fields
// are looked up by name at each use.
//
// A member that cannot be found is skipped (the reported setters print
// "ERROR : Could not find method %s %s"); the lookup's Java exception is
// cleared at once. When a record class cannot be found, an object cannot be
// made or a Java call throws, the conversion stops: the Java exception is
// cleared and JavaFailure is thrown, which the natives report like any other
// failure. Local references made for the elements of a list are released
// element by element.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <boost/any.hpp>
#include <jni.h>
#include <windows.h>
#include <wingdi.h>

#include "ctlbase/panrecords.h"
#include "quor/FileInfo.h"
#include "quor/JNIFrame.h"
#include "quor/RenderOptions.h"
#include "quor/ResourceInfo.h"
#include "viewcore/mbstring.h"

struct tagPAN_CtlLineStyle;
struct tagPAN_CtlMinDistance;
struct Vec3DCollisionInfo;
class CPanMemoryStorage;
class CPanAttribCustomAttributes;
class IPan2DGeometry;

namespace quor {

// Clears a pending Java exception and throws JavaFailure naming what failed,
// with the Java exception kept as its cause (JNIFrame.h).
void CheckJava(JNIEnv* env, const char* what);

// A local reference released when it goes out of scope.
template <class T>
class LocalRef {
 public:
  LocalRef(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
  LocalRef(const LocalRef&) = delete;
  LocalRef& operator=(const LocalRef&) = delete;
  ~LocalRef() {
    if (ref_) env_->DeleteLocalRef(ref_);
  }
  T get() const { return ref_; }
  T release() {
    T r = ref_;
    ref_ = nullptr;
    return r;
  }
  explicit operator bool() const { return ref_ != nullptr; }

 private:
  JNIEnv* env_;
  T ref_;
};

// A class by name; throws JavaFailure when there is none.
jclass FindClassOrThrow(JNIEnv* env, const char* name);
// A class by name, else the object's own class (null object: null).
jclass FindClassOrOwn(JNIEnv* env, const char* name, jobject object);

// The object made with the class's no-argument constructor; null for a null
// class. Throws JavaFailure when the object cannot be made.
jobject NewJavaRecord(JNIEnv* env, jclass cls);
// Calls the void method of one object argument; when it cannot be found,
// prints the lookup line and goes on.
void CallJavaSetter(JNIEnv* env, jobject object, const char* name, const char* signature, jobject argument);

// Calls a void method of the object (looked up on cls, or the object's class
// when cls is null). A missing method is skipped, and printed when reported.
void CallSetter(JNIEnv* env, jobject object, jclass cls, const char* name, const char* signature,
                std::initializer_list<jvalue> args, bool reported = false);
// Getters: the start value when the object or the method is missing.
jint CallIntGetter(JNIEnv* env, jobject object, jclass cls, const char* name, jint start = 0);
jlong CallLongGetter(JNIEnv* env, jobject object, jclass cls, const char* name, jlong start = 0);
jdouble CallDoubleGetter(JNIEnv* env, jobject object, jclass cls, const char* name, jdouble start = 0);
bool CallBoolGetter(JNIEnv* env, jobject object, jclass cls, const char* name, bool start = false);
// A getter of an object result (a new local reference, or null).
jobject CallObjectGetter(JNIEnv* env, jobject object, jclass cls, const char* name, const char* signature);

inline jvalue JInt(jint v) {
  jvalue j;
  j.i = v;
  return j;
}
inline jvalue JLong(jlong v) {
  jvalue j;
  j.j = v;
  return j;
}
inline jvalue JDouble(jdouble v) {
  jvalue j;
  j.d = v;
  return j;
}
inline jvalue JBool(bool v) {
  jvalue j;
  j.z = v ? JNI_TRUE : JNI_FALSE;
  return j;
}
inline jvalue JObject(jobject v) {
  jvalue j;
  j.l = v;
  return j;
}

// ---- Basic value records
tagPAN_Point PointFromJava(JNIEnv* env, jobject point);
jobject PointToJava(JNIEnv* env, const tagPAN_Point& point);
jobject PlanePointToJava(JNIEnv* env, double x, double y);
jobject RangeToJava(JNIEnv* env, const tagPAN_Rect& range);
tagPAN_Rect RangeFromJava(JNIEnv* env, jobject range);
jobject DimensionsToJava(JNIEnv* env, double width, double height, double depth);
jobject CaretPosToJava(JNIEnv* env, const PAN_CtlCaretPos& caret);
PAN_CtlCaretPos CaretPosFromJava(JNIEnv* env, jobject caret);
jobject MatrixToJava(JNIEnv* env, const hmatrix& matrix);
hmatrix MatrixFromJava(JNIEnv* env, jobject matrix);
RECT RectFromJava(JNIEnv* env, jobject rectangle);
LOGFONTA FontFromJava(JNIEnv* env, jobject font);
jobject IntegerToJava(JNIEnv* env, int32_t value);
// PanAttribute[] of (key, value) pairs, each value as its text (an empty
// list: an empty array); the custom attributes' list the same way.
jobjectArray AttributesToJava(JNIEnv* env, const std::vector<std::pair<std::string, boost::any>>& pairs);
jobjectArray CustomAttributesToJava(JNIEnv* env, const CPanAttribCustomAttributes& attributes);
// Null for an empty list.
jobjectArray PropertiesToJava(JNIEnv* env, const std::vector<std::pair<std::u16string, std::u16string>>& pairs);

struct CIniEntry {
  MBString strSection, strKey, strValue;
};
CIniEntry IniEntryFromJava(JNIEnv* env, jobject entry);

OverlayInfo OverlayInfoFromJava(JNIEnv* env, jobject overlay);

MarkupInfo MarkupInfoFromJava(JNIEnv* env, jobject markup);

jobject ResourceFileToJava(JNIEnv* env, const CResolvedFile& file);

// Pairs (overlay document identifier, document handle, low 32 bits): the
// first overlay of that identifier gets the engine window of that document.
// A trailing odd value and pairs that match nothing change nothing.
void AttachOverlayWindows(const std::vector<int32_t>& pairs, std::vector<OverlayInfo>& overlays);

jint StaticIntOfJavaClass(JNIEnv* env, jclass cls, const char* field);

// An array of the element class with one converted element per record.
template <class T, class Convert>
jobjectArray RecordsToJavaArray(JNIEnv* env, const char* elementClass, const std::vector<T>& records,
                                Convert convert) {
  LocalRef<jclass> cls(env, FindClassOrThrow(env, elementClass));
  jobjectArray array = env->NewObjectArray(jsize(records.size()), cls.get(), nullptr);
  CheckJava(env, "NewObjectArray");
  for (size_t i = 0; i < records.size(); ++i) {
    LocalRef<jobject> element(env, convert(env, records[i]));
    env->SetObjectArrayElement(array, jsize(i), element.get());
    CheckJava(env, "SetObjectArrayElement");
  }
  return array;
}

// The records of a Java array, one converted record per element; none for a
// null array.
template <class T, class Convert>
std::vector<T> JavaArrayToRecords(JNIEnv* env, jobjectArray array, Convert convert) {
  std::vector<T> records;
  if (!array) return records;
  const jsize n = env->GetArrayLength(array);
  for (jsize i = 0; i < n; ++i) {
    LocalRef<jobject> element(env, env->GetObjectArrayElement(array, i));
    CheckJava(env, "GetObjectArrayElement");
    records.push_back(convert(env, element.get()));
  }
  return records;
}

// Copies of Java arrays; a null array leaves the vector empty.
void ByteArrayToVector(JNIEnv* env, jbyteArray array, std::vector<uint8_t>& out);
void IntArrayToVector(JNIEnv* env, jintArray array, std::vector<int32_t>& out);
void DoubleArrayToVector(JNIEnv* env, jdoubleArray array, std::vector<double>& out);
// A new Java byte array holding the bytes.
jbyteArray BytesToJava(JNIEnv* env, const uint8_t* data, size_t n);

// ---- Records of rendering
RenderOptions RenderOptionsFromJava(JNIEnv* env, jobject options);
void PrintInfoFromJava(JNIEnv* env, jobject info, PrintInfo& out);

// ---- File information (a new PAN_CtlFileInfo) and the print settings a
// file keeps (a new java/util/Hashtable)
jobject FileInfoToJava(JNIEnv* env, const FileInfoEx& info);
jobject PrintSettingsToJava(JNIEnv* env, const CPanPrintSettings& settings);

// ---- Records of the document natives
jobject ViewToJava(JNIEnv* env, const PAN_VIEW& view);
PAN_VIEW ViewFromJava(JNIEnv* env, jobject view);
jobject LayerToJava(JNIEnv* env, const PAN_LAYER& layer);
PAN_LAYER LayerFromJava(JNIEnv* env, jobject layer);
jobject XRefToJava(JNIEnv* env, const PAN_XREF& xref);
PAN_XREF XRefFromJava(JNIEnv* env, jobject xref);
jobject BlockToJava(JNIEnv* env, const PAN_BLOCK& block);
jobject BookmarkToJava(JNIEnv* env, const PAN_BOOKMARK& bookmark);
jobject LinkToJava(JNIEnv* env, const CPanLink& link);
jobject LineStyleToJava(JNIEnv* env, const tagPAN_CtlLineStyle& style);
// One referenced resource of the engine's list, found or missing.
jobject ResourceInfoToJava(JNIEnv* env, const PAN_RESOURCEINFO& resource);

// Copies text into a zero-filled text field: at most limit bytes and always
// fewer than the field holds, cut before a UTF-8 character that would not
// fit whole. Returns the bytes copied.
size_t CopyTextField(char* field, size_t fieldSize, size_t limit, const std::string& text);

// One chunk of a named entity list: what Java asks and what the native writes.
struct EntityListRequest {
  MBString strListName;
  int32_t nTotal = 0;
  int32_t nStart = 0;
  CPanMemoryStorage* pStorage = nullptr;  // receives the chunk's bytes
  int32_t nWritten = 0;                   // entities written into the chunk
};
// Reads name, start and total of the Java EntityListData (a null object
// leaves the request as it is).
void EntityListRequestFromJava(JNIEnv* env, jobject data, EntityListRequest& request);
// Hands the chunk's bytes (null without storage), its entity count and the
// total to the same Java object.
void EntityListDataToJava(JNIEnv* env, const EntityListRequest& request, jobject data);

// ---- Entity records of 2D picks and checks
// An entity as the engine names it: identifier, 0, type.
struct PanEntityRef {
  int32_t nID;
  int32_t nReserved;
  int32_t nType;
};
jobject EntityHeaderToJava(JNIEnv* env, int32_t id, int32_t subId, int32_t type);
// The entity of a Java PAN_CtlEntityHeader; its sub-entity identifier goes
// to subId when given.
PanEntityRef EntityHeaderFromJava(JNIEnv* env, jobject header, int32_t* subId = nullptr);
int32_t EntitySubIdFromJava(JNIEnv* env, jobject header);

// The hit of a 2D pick: the entity, where it was hit and its geometry there.
struct Pan2DHit {
  MBString strType, strName;
  tagPAN_Point HitPoint{0, 0, 0};
  uint16_t nKind = 0;                       // IPan2DGeometry::PAN_GEOM_...
  const IPan2DGeometry* pGeometry = nullptr;  // not owned
  uint16_t nSnapping = 0;
  int32_t nHandle = 0;
};
jobject HitInfoToJava(JNIEnv* env, const Pan2DHit& hit);
// The handle Java knows a hit entity by, from the two words of its
// identifier: the low 7 bits of the first above the low 24 of the second.
constexpr int32_t kNoHitHandle = 0x7FFFFFFF;
constexpr int32_t HitHandle(uint32_t w0, uint32_t w1) { return int32_t((w0 & 0x7F) << 24 | (w1 & 0xFFFFFF)); }

// A 2D snap query: where and how far to look, what counts as a hit.
struct Snap2DRequest {
  tagPAN_Point Origin{0, 0, 0};
  double dRadiusX = 0, dRadiusY = 0;
  double dLimit = 0;
  int32_t nShape = 0;
  uint16_t nHitMode = 0;        // IVec2DSnap::PAN_SNAP_... bits
  uint16_t nGeometryFilter = 0;  // IPan2DGeometry::PAN_GEOM_... bits
  std::vector<MBString> typeFilters;
  int32_t bSnapToEntity = 0;
  double dViewScale = 0;
};
Snap2DRequest SnapFromJava(JNIEnv* env, jobject snap);
// Both entities always; the two positions only when a distance was measured.
jobject MinimumDistanceToJava(JNIEnv* env, const tagPAN_CtlMinDistance& distance);
// The Java geometry class of the kind; null for another kind or no geometry.
jobject Pan2DGeometryToJava(JNIEnv* env, uint16_t kind, const IPan2DGeometry* geometry);

struct HighlightRequest {
  MBString strType, strName;
  int32_t nAction = 2;
  int32_t nMode = 1;
  int32_t nColor = -1;
  uint8_t bEnabled = 1;
};
// Read from any object with the highlight getters.
HighlightRequest HighlightFromJava(JNIEnv* env, jobject element);

// The settings a design-rule check runs with, in the check's order.
struct DrcRequest {
  int32_t nMaxViolations;
  double dPadToPad, dPadToTrace, dTraceToTrace, dCompToComp;
  double dUnset1;  // not set from Java
  double dMinDrill, dMaxDrill;
  int32_t nMaxViaCount;
  double dMinRouteWidth, dMaxRouteWidth, dMinRouteLength, dMaxRouteLength, dMinPadDiameter, dAcuteAngle,
      dMinAnnularRing;
  double dUnset2;  // not set from Java
  int32_t bEmptyNets, bShortCircuit, bUnconnectedPin, bUnroutedTraces, bSingleConnection;
};
DrcRequest DrcRequestFromJava(JNIEnv* env, jobject request);

struct DrcViolation {
  MBString strBrief, strDescription, strCsv;
  int32_t nID = 0;
};
jobject DrcViolationToJava(JNIEnv* env, const DrcViolation& violation);
PAN_CtlShowEntity ShowEntityFromJava(JNIEnv* env, jobject entity);
// The identifier lands at offsets 0 and 8; the action keeps its low 16 bits.
tagPAN_CtlShow3DEntity Show3DEntityFromJava(JNIEnv* env, jobject entity);
// The nearest pair, the intersection points (setIntersectionLines only when
// there are some) and both clearance-failure points.
jobject CollisionToJava(JNIEnv* env, const Vec3DCollisionInfo& collision);
// The value of the compareState class's static field for a comparison code
// (1 removed, 2 added, 3 modified, 4 moved, any other unchanged).
jint CompareStateToJava(JNIEnv* env, int32_t code, jclass compareState);

}  // namespace quor
