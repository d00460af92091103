// Natives of the document control that run the ECAD analyses as tasks Java
// polls and cancels: the design-rule check with the entities of its
// violations, and the bill of materials with its attributes.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "DesignErrorRepository.h"
#include "EcadBom.h"
#include "EcadDrc.h"
#include "EcadLogic.h"
#include "com_halvern_jquorserver_docserver_JDolvControlImpl.h"
#include "quor/CStringConverter.h"
#include "quor/DOLVContext.h"
#include "quor/DOLVControl.h"
#include "quor/JNIFrame.h"
#include "quor/JavaRecords.h"
#include "quor/Observers.h"
#include "quor/ResourceRecords.h"

// Runs the design-rule check and the bill-of-materials collections for Java, each under a task on
// the document's context that can be polled and cancelled. The check fills an error repository
// that stays with the context, and each violation handed to Java carries the ID of its error
// there. A later details call uses those IDs to look the errors up and add their entities, even
// while the check is still running. The collections keep nothing between calls: they read the
// design through an access of their own and return arrays of pairs.
#define NATIVE(ret, name) extern "C" JNIEXPORT ret JNICALL Java_com_halvern_jquorserver_docserver_JDolvControlImpl_##name

using namespace quor;
using Context = boost::shared_ptr<DOLVContext>;

namespace {

MBString Ansi(JNIEnv* env, jstring s) { return CStringConverter::ToMultibyte(env, s, 0); }

// The check's task uses this to turn its violations into Java objects. The ID must go along,
// because fileGetDRCViolationDetails finds the error in the repository by it.
jobject ViolationToJava(JNIEnv* env, const _tagDRCViolation* v) {
  return DrcViolationToJava(env, DrcViolation{v->strBriefDescription, v->strDescription, v->strCSVDescription, v->nID});
}

// The checker's settings from the request, in the request's order; a limit
// that is set (not -1) switches its group on.
void FillChecker(CEcadDrcChecker& checker, const DrcRequest& r) {
  // Stores the value even when it is -1, but only ever raises the group and never clears it, so
  // limits that share a group can come in any mix. With a minimum drill of -1 and a maximum of
  // 6.0, the second call alone switches the attribute group on.
  auto limit = [](double value, double& setting, int& group) {
    setting = value;
    if (value != -1) group = 1;
  };
  checker.SetMaxViolations(r.nMaxViolations);
  limit(r.dPadToPad, checker.MinClearancePadToPad, checker.m_nClearanceGroup);
  limit(r.dPadToTrace, checker.MinClearancePadToTrace, checker.m_nClearanceGroup);
  limit(r.dTraceToTrace, checker.MinClearanceTraceToTrace, checker.m_nClearanceGroup);
  limit(r.dCompToComp, checker.MinClearanceCompToComp, checker.m_nClearanceGroup);
  checker.MaxViaCount = r.nMaxViaCount;
  // The rule of limit written out for the via count: -1 leaves the group as it was, while 0 is a
  // real limit and switches it on.
  if (r.nMaxViaCount != -1) checker.m_nAttributeGroup = 1;
  limit(r.dMinDrill, checker.MinDrillHoleSize, checker.m_nAttributeGroup);
  limit(r.dMaxDrill, checker.MaxDrillHoleSize, checker.m_nAttributeGroup);
  limit(r.dMinRouteWidth, checker.MinRouteWidth, checker.m_nGeometryGroup);
  limit(r.dMaxRouteWidth, checker.MaxRouteWidth, checker.m_nGeometryGroup);
  limit(r.dMinRouteLength, checker.MinRouteLength, checker.m_nGeometryGroup);
  limit(r.dMaxRouteLength, checker.MaxRouteLength, checker.m_nGeometryGroup);
  limit(r.dMinPadDiameter, checker.MinPadDia, checker.m_nGeometryGroup);
  checker.ShortCircuit = r.bShortCircuit ? 1 : 0;
  // Set whatever the short-circuit switch says, so the clearance group is on even when all four
  // clearance limits are -1.
  checker.m_nClearanceGroup = 1;
  checker.UnconnectedPin = r.bUnconnectedPin ? 1 : 0;
  // Unlike the other two groups, the attribute group is not forced on: it takes a via count, a
  // drill limit or this switch.
  if (checker.UnconnectedPin) checker.m_nAttributeGroup = 1;
  checker.EmptyNets = r.bEmptyNets ? 1 : 0;
  checker.UnRoutedTraces = r.bUnroutedTraces ? 1 : 0;
  // A switch is never -1: the geometry group always runs.
  checker.SingleConnection = r.bSingleConnection ? 1 : 0;
  checker.m_nGeometryGroup = 1;
  // The group is already 1 here, so these two calls matter only for the values they store.
  limit(r.dMinAnnularRing, checker.MinAnnularRing, checker.m_nGeometryGroup);
  limit(r.dAcuteAngle, checker.AcuteAngle, checker.m_nGeometryGroup);
}

// True while the context's current task is a design-rule check: its errors
// are still being added then.
bool CheckRunning(DOLVContext& context) {
  CTaskUse use = context.UseCurrentTask();
  // The record type tells the tasks apart: a CollectionTask is a CTask of CResourceInfo and gives
  // false, and so does a context with no current task, since casting a null pointer yields null.
  return dynamic_cast<CTask<_tagDRCViolation>*>(use.get()) != nullptr;
}

// The resource task the ECAD collections run as, so that Java can cancel them.
class CollectionTask : public CTask<CResourceInfo> {
 public:
  // Shared by both bill-of-materials natives, which hand it to a CBomObserver so that the
  // collecting code can be stopped through it.
  explicit CollectionTask(DOLVContext* context)
      : CTask<CResourceInfo>(context, "com/halvern/core/PAN_RESOURCEINFO", WriteResourceToJava, ReadResourceFromJava,
                             std::u16string(), true) {}
};

// Makes an Object[] whose elements are null until they are stored. It serves both for the outer
// result and for the pairs of two inside it.
jobjectArray NewObjects(JNIEnv* env, jsize n) {
  LocalRef<jclass> cls(env, FindClassOrThrow(env, "java/lang/Object"));
  jobjectArray array = env->NewObjectArray(n, cls.get(), nullptr);
  CheckJava(env, "NewObjectArray");
  return array;
}

// Converts texts to a String[]. A null array without a pending Java exception is turned into a C++
// exception here, so callers can store the result without testing it.
jobjectArray Texts(JNIEnv* env, const std::vector<std::string>& texts) {
  jobjectArray array = CStringConverter::ToJStringArray(env, std::vector<MBString>(texts.begin(), texts.end()), 0);
  CheckJava(env, "ToJStringArray");
  if (!array) throw std::runtime_error("no String[]");
  return array;
}

}  // namespace

// Runs the check and returns the violations its task has gathered. The repository outlives the
// call in the context, for fileGetDRCViolationDetails to read. A null request, no control, no
// repository or a cancelled check gives null.
NATIVE(jobject, fileGetDesignRuleViolations)(JNIEnv* env, jobject, jlong handle, jobject request) {
  return NativeFrame<jobject>(env, "fileGetDesignRuleViolations", nullptr, [&]() -> jobject {
    if (!request) return nullptr;
    Context c = WithControl(env, handle, "fileGetDesignRuleViolations: DolvContext is NULL");
    if (!c) return nullptr;
    const DrcRequest settings = DrcRequestFromJava(env, request);
    DRCReportContext formatter;
    // The formatter's own factor is passed as the fallback value, and a null units text leaves the
    // unit name as constructed.
    formatter.dUnitFactor = CallDoubleGetter(env, request, nullptr, "getUnitsFactor", formatter.dUnitFactor);
    LocalRef<jstring> units(env, static_cast<jstring>(
                                     CallObjectGetter(env, request, nullptr, "getUnitsString", "()Ljava/lang/String;")));
    if (units) formatter.strUnitName = Ansi(env, units.get());
    // The task slot first: a check refused because another one runs must
    // leave the running check's errors alone.
    CTask<_tagDRCViolation> task(c.get(), "com/halvern/core/DRCViolation", ViolationToJava, nullptr, std::u16string(), true);
    boost::shared_ptr<CDesignErrorRepository> repository = c->GetDesignErrorRepository(true);
    if (!repository) return nullptr;
    try {
      // The formatter, the checker and the error repository all share one entity access during the
      // run, which is why a details call made meanwhile opens another. The formatter is declared
      // outside the try block and outlives the observer that holds its address.
      formatter.pAccess = repository->GetEntityAccess();
      CDesignErrorObserverImpl observer(repository.get(), &task, &formatter);
      CEcadDrcChecker checker(repository.get(), repository->GetEntityAccess());
      FillChecker(checker, settings);
      checker.Run();
      // The clearance tests are a second stage after Run; a cancel during the first stage skips
      // them altogether.
      if (!task.IsCancelled()) checker.RunClearanceTests();
      // A cancelled check gives nothing; what it found stays for the details.
      if (task.IsCancelled()) return nullptr;
      task.SetProgress(1.0);
      return task.GetPartialResults(env);
    } catch (...) {
      // An exception, unlike a cancel, discards the repository, so a later details call does not
      // read the errors of a check that broke off. The rethrow leaves the reporting to the native
      // frame.
      c->ReleaseDesignErrorRepository();
      throw;
    }
  });
}

// Adds the entities of each violation to the Java objects passed in and returns the same array,
// not a copy. Without a repository from an earlier check the result is null.
NATIVE(jobjectArray, fileGetDRCViolationDetails)(JNIEnv* env, jobject, jlong handle, jobjectArray violations) {
  return NativeFrame<jobjectArray>(env, "fileGetDRCViolationDetails", nullptr, [&]() -> jobjectArray {
    if (!violations) return nullptr;
    Context c = WithControl(env, handle, "fileGetDRCViolationDetails: DolvContext is NULL");
    if (!c) return nullptr;
    boost::shared_ptr<CDesignErrorRepository> repository = c->GetDesignErrorRepository(false);
    if (!repository || !repository->GetEntityAccess()) return nullptr;
    // While the check runs it uses the repository's access and adds
    // errors: the entities of those found so far are found through an
    // access of this call's own.
    std::unique_ptr<CEcadLogic> own;
    if (CheckRunning(*c)) own = std::make_unique<CEcadLogic>(c->GetControl()->GetSafeHwnd());
    // Whichever access is chosen has to last for the whole loop: own is declared outside it, and
    // the shared pointer keeps the repository alive.
    CEntityAccess* access = own ? own.get() : repository->GetEntityAccess();
    LocalRef<jclass> cls(env, FindClassOrThrow(env, "com/halvern/core/DRCViolation"));
    jmethodID addEntity = env->GetMethodID(cls.get(), "addEntity", "(Ljava/lang/String;Ljava/lang/String;)V");
    CheckJava(env, "addEntity");
    const jsize n = env->GetArrayLength(violations);
    for (jsize i = 0; i < n; ++i) {
      LocalRef<jobject> violation(env, env->GetObjectArrayElement(violations, i));
      CheckJava(env, "GetObjectArrayElement");
      if (!violation) continue;
      // This is the ID that ViolationToJava gave the object. An ID without an error in the
      // repository leaves that violation unchanged, and the loop goes on with the next.
      const jlong id = CallLongGetter(env, violation.get(), cls.get(), "getID", -1);
      const IDesignError* error = repository->GetError(id);
      if (!error) continue;
      CVecEntityList entities;
      // A failed collection may have left some entities in the list; they are dropped, so the
      // violation gets either the full set or none.
      if (!error->CollectEntities(entities, access)) entities.clear();
      for (const IVecEntityPtr& entity : entities) {
        if (!entity) continue;
        // Both strings are released on each pass; otherwise a violation with many entities would
        // fill the local reference table.
        LocalRef<jstring> type(env, CStringConverter::ToJString(env, MBString(entity->GetTypeName()), 0));
        LocalRef<jstring> name(env, CStringConverter::ToJString(env, MBString(entity->GetName()), 0));
        env->CallVoidMethod(violation.get(), addEntity, type.get(), name.get());
        CheckJava(env, "addEntity");
      }
    }
    return violations;
  });
}

// Lists the attributes that can become columns of a bill of materials, each as a pair of name and
// Integer flag. A candidate "Value" with its bom mark set becomes {"Value", 1}, and without the
// mark {"Value", 0}.
NATIVE(jobjectArray, fileGetBomAttributes)(JNIEnv* env, jobject, jlong handle, jboolean wholeDesign) {
  return NativeFrame<jobjectArray>(env, "fileGetBomAttributes", nullptr, [&]() -> jobjectArray {
    Context c = WithControl(env, handle, "fileGetBomAttributes: DolvContext is NULL");
    if (!c) return nullptr;
    CEcadLogic access(c->GetControl()->GetSafeHwnd());
    CollectionTask task(c.get());
    CBomObserver observer(&task);
    std::vector<BomAttributeCandidate> entries;
    // When the collection returns false the entries gathered so far are dropped and Java gets
    // null, not a shortened list.
    if (!CollectEcadBomCandidates(&access, entries, wholeDesign == JNI_TRUE, &observer)) return nullptr;
    jobjectArray result = NewObjects(env, jsize(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
      LocalRef<jobjectArray> pair(env, NewObjects(env, 2));
      LocalRef<jstring> name(env, CStringConverter::ToJString(env, MBString(entries[i].name), 0));
      LocalRef<jobject> flag(env, IntegerToJava(env, entries[i].bom ? 1 : 0));
      env->SetObjectArrayElement(pair.get(), 0, name.get());
      env->SetObjectArrayElement(pair.get(), 1, flag.get());
      env->SetObjectArrayElement(result, jsize(i), pair.get());
      CheckJava(env, "SetObjectArrayElement");
    }
    return result;
  });
}

// Builds the bill of materials for the named attributes. Each result element is a pair of String
// arrays: the values of the row, then its reference designators.
NATIVE(jobjectArray, fileGetBom)(JNIEnv* env, jobject, jlong handle, jobjectArray attributes, jboolean wholeDesign) {
  return NativeFrame<jobjectArray>(env, "fileGetBom", nullptr, [&]() -> jobjectArray {
    Context c = WithControl(env, handle, kNoControl);
    if (!c || !attributes) return nullptr;
    CEcadBom bom;
    const jsize columns = env->GetArrayLength(attributes);
    // The columns are added in the order of the Java array, and all of them before Build runs.
    for (jsize i = 0; i < columns; ++i) {
      LocalRef<jstring> name(env, static_cast<jstring>(env->GetObjectArrayElement(attributes, i)));
      CheckJava(env, "GetObjectArrayElement");
      bom.AddColumn(Ansi(env, name.get()));
    }
    CollectionTask task(c.get());
    CBomObserver observer(&task);
    CEcadLogic access(c->GetControl()->GetSafeHwnd());
    // A collection Java cancelled gives nothing.
    if (!bom.Build(&access, wholeDesign == 1, &observer)) return nullptr;
    const std::vector<EcadBomRow*>& rows = bom.GetRows();
    // Sized for every row, though some may be skipped below. Because next advances only when a
    // pair is stored, the filled elements stay together at the front: of 5 rows with 2 skipped,
    // elements 0 to 2 are set and 3 and 4 stay null, so a reader must expect nulls at the end.
    jobjectArray result = NewObjects(env, jsize(rows.size()));
    jsize next = 0;
    for (const EcadBomRow* row : rows) {
      // A row without reference designators stands for no part in the design and takes no slot in
      // the result.
      if (!row || row->refdes.empty()) continue;
      LocalRef<jobjectArray> pair(env, NewObjects(env, 2));
      LocalRef<jobjectArray> values(env, Texts(env, row->values));
      LocalRef<jobjectArray> refdes(env, Texts(env, row->refdes));
      env->SetObjectArrayElement(pair.get(), 0, values.get());
      env->SetObjectArrayElement(pair.get(), 1, refdes.get());
      env->SetObjectArrayElement(result, next++, pair.get());
      CheckJava(env, "SetObjectArrayElement");
    }
    return result;
  });
}
