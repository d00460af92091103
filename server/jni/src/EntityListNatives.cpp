// Natives of the document control over lists of entities: chunked lists of
// the entities of a type with their attributes and relations, the
// visibility of entities, and highlights.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "EcadLogic.h"
#include "EntityRefs.h"
#include "EntitySet.h"
#include "com_halvern_jquorserver_docserver_JDolvControlImpl.h"
#include "quor/CStringConverter.h"
#include "quor/DOLVContext.h"
#include "quor/DOLVControl.h"
#include "quor/JNIFrame.h"
#include "quor/JavaRecords.h"
#include "viewcore/attribkeys.h"
#include "viewcore/panany.h"
#include "viewcore/panstorage.h"

#define NATIVE(ret, name) extern "C" JNIEXPORT ret JNICALL Java_com_halvern_jquorserver_docserver_JDolvControlImpl_##name

using namespace quor;
using Context = boost::shared_ptr<DOLVContext>;

namespace {

constexpr char kNoContext[] = "DolvContext is NULL";
constexpr unsigned short kMagic = 0xA55A;
// One call's budget for all its lists, and what must be left of it to
// serve one more list.
constexpr long kListBudget = 0x40000;
constexpr long kLeastLeft = 1024;
// Texts of the storage hold at most this many bytes.
constexpr size_t kLongestText = 32766;
constexpr int kShowEndAll = 6;

MBString Ansi(JNIEnv* env, jstring s) { return CStringConverter::ToMultibyte(env, s, 0); }

// Bytes of any length (the storage takes at most 0xFFFF at a time).
void WriteAll(CPanStorage& storage, const uint8_t* data, long n) {
  for (long done = 0; done < n;) {
    const uint16_t part = uint16_t(std::min<long>(n - done, 0xFFFF));
    storage.WriteBytes(data + done, part);
    done += part;
  }
}

// A name longer than a stored text can be is cut before a character that
// would not fit whole.
std::string StorableText(const std::string& text) {
  if (text.size() <= kLongestText) return text;
  size_t end = kLongestText;
  while (end > 0 && (uint8_t(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

void WriteId(CPanStorage& storage, const IVecEntityPtr& entity) {
  uint32_t high = 0xFFFFFFFF, low = 0xFFFFFFFF;
  EntityIdWords(entity, high, low);
  storage.WriteLong(int32_t(high));
  storage.WriteLong(int32_t(low));
}

// One entity record: name, identifier, the attribute block (offset table,
// then the values there are) and the relation block. scratch is reused for
// the values of every entity of a list.
void WriteEntityRecord(CPanStorage& storage, CPanMemoryStorage& scratch, const IVecEntityPtr& entity,
                       const CEntityDefinition* definition) {
  storage.Write(StorableText(entity->GetName()));
  WriteId(storage, entity);

  const int count = definition ? std::max(0, definition->GetAttributeCount()) : 0;
  const long table = 4L * count;
  std::vector<int32_t> offsets(size_t(count), 0);
  scratch.Seek(0, 0);
  for (int i = 0; i < count; ++i) {
    boost::any value;
    if (!entity->GetAttribute(definition->GetAttributeName(i), value)) continue;
    offsets[size_t(i)] = int32_t(table + scratch.GetPosition());
    PanAny::Save(value, scratch);
  }
  const long values = scratch.GetPosition();
  storage.WriteLong(int32_t(table + values));
  for (int32_t offset : offsets) storage.WriteLong(offset);
  WriteAll(storage, scratch.GetBuffer(), values);

  const IVecEntityPtr parent = entity->GetParent();
  CVecEntityList children;
  if (entity->HasChildren()) entity->GetChildren(children, 0);
  if (!parent && children.empty()) {
    storage.WriteLong(0);
    return;
  }
  storage.WriteLong(int32_t(8 * children.size() + 12));
  WriteId(storage, parent);
  storage.WriteLong(int32_t(children.size()));
  for (const IVecEntityPtr& child : children) WriteId(storage, child);
}

// The chunk of one request, written while the storage stays within the
// budget; a start before the list counts as its beginning.
void WriteEntityList(CEntityAccess& access, EntityListRequest& request, long budget) {
  CVecEntityList entities;
  access.ListEntitiesByType(entities, request.strListName);
  const CEntityDefinition* definition = access.LookupEntityDefinition(request.strListName);
  CPanMemoryStorage scratch(nullptr, -1, 0, 4096);
  request.pStorage->Write(kMagic);
  request.nTotal = int32_t(entities.size());
  request.nWritten = 0;
  for (size_t i = size_t(std::max(0, request.nStart)); i < entities.size(); ++i) {
    if (request.pStorage->GetBufferSize() > budget) break;
    if (!entities[i]) continue;
    WriteEntityRecord(*request.pStorage, scratch, entities[i], definition);
    ++request.nWritten;
  }
}

// The identifier an entity ID text names: the decimal form of the two words
// of the identifier (high word above the low one).
bool ParseEntityId(const std::string& text, unsigned long& id) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  errno = 0;
  char* end = nullptr;
  id = std::strtoul(text.c_str(), &end, 10);
  return errno == 0 && end && *end == '\0';
}

}  // namespace

NATIVE(jobjectArray, fileGetEntityLists)(JNIEnv* env, jobject, jlong handle, jobjectArray requests) {
  return NativeFrame<jobjectArray>(env, "fileGetEntityLists", nullptr, [&]() -> jobjectArray {
    Context c = WithControl(env, handle, kNoContext);
    if (!c || !requests) return nullptr;
    CEcadLogic access(c->GetControl()->GetSafeHwnd());
    const jsize n = env->GetArrayLength(requests);
    long budget = kListBudget;
    jsize served = 0;
    while (served < n) {
      LocalRef<jobject> data(env, env->GetObjectArrayElement(requests, served));
      CheckJava(env, "GetObjectArrayElement");
      EntityListRequest request;
      EntityListRequestFromJava(env, data.get(), request);
      CPanMemoryStorage storage(nullptr, -1, 0, 0x10000);
      request.pStorage = &storage;
      WriteEntityList(access, request, budget);
      EntityListDataToJava(env, request, data.get());
      ++served;
      budget -= storage.GetBufferSize();
      if (budget < kLeastLeft) break;
    }
    if (served == n) return requests;
    LocalRef<jclass> cls(env, FindClassOrThrow(env, "com/halvern/core/EntityListData"));
    jobjectArray prefix = env->NewObjectArray(served, cls.get(), nullptr);
    CheckJava(env, "NewObjectArray");
    for (jsize i = 0; i < served; ++i) {
      LocalRef<jobject> data(env, env->GetObjectArrayElement(requests, i));
      env->SetObjectArrayElement(prefix, i, data.get());
      CheckJava(env, "SetObjectArrayElement");
    }
    return prefix;
  });
}

NATIVE(void, fileSetEntityAttributes)(JNIEnv* env, jobject, jlong handle, jobjectArray ids, jobjectArray tables) {
  NativeFrame(env, "fileSetEntityAttributes", [&]() {
    Context c = WithControl(env, handle, kNoContext);
    if (!c || !ids || !tables) return;
    const jsize n = env->GetArrayLength(ids);
    if (env->GetArrayLength(tables) != n) return;
    LocalRef<jclass> hashtable(env, FindClassOrThrow(env, "java/util/Hashtable"));
    LocalRef<jclass> boolean(env, FindClassOrThrow(env, "java/lang/Boolean"));
    jmethodID get = env->GetMethodID(hashtable.get(), "get", "(Ljava/lang/Object;)Ljava/lang/Object;");
    jmethodID booleanValue = env->GetMethodID(boolean.get(), "booleanValue", "()Z");
    CheckJava(env, "Hashtable.get");
    LocalRef<jstring> key(env, env->NewStringUTF("Visible"));
    CheckJava(env, "NewStringUTF");
    CEcadLogic access(c->GetControl()->GetSafeHwnd());
    for (jsize i = 0; i < n; ++i) {
      LocalRef<jstring> id(env, static_cast<jstring>(env->GetObjectArrayElement(ids, i)));
      CheckJava(env, "GetObjectArrayElement");
      if (!id) return;
      LocalRef<jobject> table(env, env->GetObjectArrayElement(tables, i));
      CheckJava(env, "GetObjectArrayElement");
      if (!table || !env->IsInstanceOf(table.get(), hashtable.get())) return;
      LocalRef<jobject> visible(env, env->CallObjectMethod(table.get(), get, key.get()));
      CheckJava(env, "Hashtable.get");
      if (!visible || !env->IsInstanceOf(visible.get(), boolean.get())) return;
      const bool on = env->CallBooleanMethod(visible.get(), booleanValue) == JNI_TRUE;
      CheckJava(env, "booleanValue");
      // An identifier that names no entity gives an empty set: nothing changes.
      CPan2DEntitySet set;
      unsigned long number = 0;
      if (ParseEntityId(Ansi(env, id.get()), number)) set.AddEntity(access.GetEntityById(PAN_EntityRef(number, nullptr)));
      if (!access.SetEntityAttribute(DOLV_ATTRIB_VISIBLE, boost::any(on), &set)) return;
    }
  });
}

NATIVE(jint, fileSetHighlight)(JNIEnv* env, jobject, jlong handle, jobjectArray elements) {
  return NativeFrame<jint>(env, "fileSetHighlight", 0, [&]() -> jint {
    Context c = WithControl(env, handle, kNoControl);
    if (!c) return 0;
    CDOLVControl* control = c->GetControl();
    control->ShowVec2DEntity(kShowEndAll, nullptr);
    if (!elements) return 0;
    CEcadLogic access(control->GetSafeHwnd());
    const jsize n = env->GetArrayLength(elements);
    for (jsize i = 0; i < n; ++i) {
      LocalRef<jobject> element(env, env->GetObjectArrayElement(elements, i));
      CheckJava(env, "GetObjectArrayElement");
      if (!element) continue;
      const HighlightRequest request = HighlightFromJava(env, element.get());
      CVecEntityList named;
      AddNamedEntities(access, request.strType, request.strName, named);
      // A net without members shows nothing; another type shows what it found.
      if (named.empty() && request.strType == ECAD_ENTITY_TYPE_NET) continue;
      CEcadShowEntity show;
      show.SetEntities(named);
      show.m_nMode = request.nMode;
      show.m_nColor = request.nColor;
      show.m_bFlag = request.bEnabled != 0;
      control->ShowVec2DEntity(request.nAction, &show);
    }
    return 0;
  });
}
