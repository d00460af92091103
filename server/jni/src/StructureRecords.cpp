// The document structure records as Java records and back: layers,
// external references, blocks, named views, bookmarks, hyperlinks, line
// styles, referenced resources and the chunks of an entity list.
#include <algorithm>
#include <cstring>

#include "quor/CStringConverter.h"
#include "quor/DOLVControl.h"
#include "quor/JavaRecords.h"
#include "viewcore/panstorage.h"

namespace quor {

namespace {

constexpr char kText[] = "(Ljava/lang/String;)V";

jstring Text(JNIEnv* env, const char* field, size_t size) {
  // A field filled to its end has no terminator of its own.
  return CStringConverter::ToJString(env, MBString(std::string(field, strnlen(field, size))), 0);
}

void SetText(JNIEnv* env, jobject object, jclass cls, const char* name, jstring text, bool reported) {
  LocalRef<jstring> held(env, text);
  CallSetter(env, object, cls, name, kText, {JObject(held.get())}, reported);
}

MBString GetText(JNIEnv* env, jobject object, const char* name) {
  LocalRef<jstring> text(env, static_cast<jstring>(CallObjectGetter(env, object, nullptr, name, "()Ljava/lang/String;")));
  return CStringConverter::ToMultibyte(env, text.get(), 0);
}

}  // namespace

size_t CopyTextField(char* field, size_t fieldSize, size_t limit, const std::string& text) {
  if (!field || fieldSize == 0) return 0;
  size_t n = std::min({text.size(), limit, fieldSize - 1});
  // Never end inside a UTF-8 character: back up over continuation bytes
  // when the byte after the cut continues the character.
  if (n < text.size())
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::memset(field, 0, fieldSize);
  std::memcpy(field, text.data(), n);
  return n;
}

jobject LayerToJava(JNIEnv* env, const PAN_LAYER& layer) {
  LocalRef<jclass> cls(env, FindClassOrThrow(env, "com/halvern/core/PAN_LAYER"));
  jobject object = NewJavaRecord(env, cls.get());
  CallSetter(env, object, cls.get(), "setID", "(J)V", {JLong(jlong(uint32_t(layer.nID)))});
  CallSetter(env, object, cls.get(), "setColor", "(J)V", {JLong(jlong(uint32_t(layer.dwColor)))});
  CallSetter(env, object, cls.get(), "setState", "(I)V", {JInt(layer.nState)});
  CallSetter(env, object, cls.get(), "setThawedState", "(I)V", {JInt(layer.nThawed)});
  CallSetter(env, object, cls.get(), "setReadOnly", "(Z)V", {JBool(layer.bReadOnly != 0)});
  uint32_t noPlot = 0;
  std::memcpy(&noPlot, &layer.bNoPrint, sizeof noPlot);
  CallSetter(env, object, cls.get(), "setPrintable", "(Z)V", {JBool(noPlot == 0)});
  SetText(env, object, cls.get(), "setName", Text(env, layer.szName, sizeof layer.szName), true);
  return object;
}

PAN_LAYER LayerFromJava(JNIEnv* env, jobject object) {
  PAN_LAYER layer;
  std::memset(&layer, 0, sizeof layer);
  if (!object) return layer;
  jclass found = env->FindClass("com/halvern/core/PAN_LAYER");
  if (!found) {
    env->ExceptionClear();
    return layer;
  }
  LocalRef<jclass> cls(env, found);
  layer.nID = int32_t(uint32_t(CallLongGetter(env, object, cls.get(), "getID")));
  layer.dwColor = uint32_t(CallLongGetter(env, object, cls.get(), "getColor"));
  layer.nState = CallIntGetter(env, object, cls.get(), "getState");
  layer.nThawed = CallIntGetter(env, object, cls.get(), "getThawedState");
  layer.bReadOnly = CallBoolGetter(env, object, cls.get(), "isReadOnly") ? 1 : 0;
  layer.bNoPrint = CallBoolGetter(env, object, cls.get(), "isPrintable") ? 0 : 1;
  CopyTextField(layer.szName, sizeof layer.szName, 80, GetText(env, object, "getName"));
  return layer;
}

jobject XRefToJava(JNIEnv* env, const PAN_XREF& xref) {
  LocalRef<jclass> cls(env, FindClassOrThrow(env, "com/halvern/core/PAN_XREF"));
  jobject object = NewJavaRecord(env, cls.get());
  CallSetter(env, object, cls.get(), "setID", "(J)V", {JLong(jlong(uint32_t(xref.nID)))});
  CallSetter(env, object, cls.get(), "setState", "(I)V", {JInt(xref.nState)});
  SetText(env, object, cls.get(), "setName", Text(env, xref.szName, sizeof xref.szName), true);
  SetText(env, object, cls.get(), "setFileName", Text(env, xref.szFile, sizeof xref.szFile), true);
  return object;
}

PAN_XREF XRefFromJava(JNIEnv* env, jobject object) {
  PAN_XREF xref;
  std::memset(&xref, 0, sizeof xref);
  if (!object) return xref;
  LocalRef<jclass> cls(env, FindClassOrOwn(env, "com/halvern/core/PAN_XREF", object));
  xref.nID = int32_t(uint32_t(CallLongGetter(env, object, cls.get(), "getID")));
  xref.nState = CallIntGetter(env, object, cls.get(), "getState");
  CopyTextField(xref.szName, sizeof xref.szName, 260, GetText(env, object, "getName"));
  CopyTextField(xref.szFile, sizeof xref.szFile, 260, GetText(env, object, "getFileName"));
  return xref;
}

jobject BlockToJava(JNIEnv* env, const PAN_BLOCK& block) {
  jclass found = env->FindClass("com/halvern/core/PAN_BLOCK");
  if (!found) {
    env->ExceptionClear();
    return nullptr;
  }
  LocalRef<jclass> cls(env, found);
  jobject object = NewJavaRecord(env, cls.get());
  CallSetter(env, object, cls.get(), "setID", "(J)V", {JLong(jlong(uint32_t(block.nID)))});
  LocalRef<jstring> name(env, Text(env, block.szName, sizeof block.szName));
  CallJavaSetter(env, object, "setName", kText, name.get());
  return object;
}

PAN_VIEW ViewFromJava(JNIEnv* env, jobject object) {
  PAN_VIEW view;
  std::memset(&view, 0, sizeof view);
  if (!object) return view;
  LocalRef<jclass> cls(env, FindClassOrOwn(env, "com/halvern/core/PAN_VIEW", object));
  view.nID = CallIntGetter(env, object, cls.get(), "getID");
  CopyTextField(view.szName, sizeof view.szName, 80, GetText(env, object, "getName"));
  LocalRef<jclass> own(env, env->GetObjectClass(object));
  auto field = [&](const char* name, const char* signature) -> jobject {
    jfieldID id = env->GetFieldID(own.get(), name, signature);
    if (!id) {
      env->ExceptionClear();
      return nullptr;
    }
    return env->GetObjectField(object, id);
  };
  {
    LocalRef<jobject> min(env, field("m_vmin", "Lcom/halvern/core/PAN_CtlPoint;"));
    LocalRef<jobject> max(env, field("m_vmax", "Lcom/halvern/core/PAN_CtlPoint;"));
    view.vMin = PointFromJava(env, min.get());
    view.vMax = PointFromJava(env, max.get());
  }
  LocalRef<jobject> matrix(env, field("m_viewMatrix", "Lcom/halvern/core/HMatrix;"));
  if (matrix) view.Matrix = MatrixFromJava(env, matrix.get());
  view.nFlags = CallIntGetter(env, object, cls.get(), "getViewFlags");
  return view;
}

jobject BookmarkToJava(JNIEnv* env, const PAN_BOOKMARK& bookmark) {
  LocalRef<jclass> cls(env, FindClassOrThrow(env, "com/halvern/core/PAN_BOOKMARK"));
  jobject object = NewJavaRecord(env, cls.get());
  CallSetter(env, object, cls.get(), "setID", "(J)V", {JLong(jlong(uint32_t(bookmark.nID)))});
  CallSetter(env, object, cls.get(), "setLevel", "(I)V", {JInt(bookmark.nLevel)});
  CallSetter(env, object, cls.get(), "setState", "(I)V", {JInt(bookmark.nState)});
  size_t n = 0;
  while (n < 260 && bookmark.szName[n]) ++n;
  SetText(env, object, cls.get(), "setName", CStringConverter::ToJString(env, std::u16string(bookmark.szName, n)),
          false);
  SetText(env, object, cls.get(), "setTarget", Text(env, bookmark.szTarget, sizeof bookmark.szTarget), false);
  return object;
}

jobject LinkToJava(JNIEnv* env, const CPanLink& link) {
  LocalRef<jclass> cls(env, FindClassOrThrow(env, "com/halvern/core/PAN_LINK"));
  jobject object = NewJavaRecord(env, cls.get());
  CallSetter(env, object, cls.get(), "setType", "(I)V", {JInt(link.nType)});
  CallSetter(env, object, cls.get(), "setPage", "(I)V", {JInt(link.nPage)});
  LocalRef<jobject> range(env, RangeToJava(env, link.Range));
  CallSetter(env, object, cls.get(), "setRange", "(Lcom/halvern/core/PAN_CtlRange;)V", {JObject(range.get())});
  SetText(env, object, cls.get(), "setTarget", CStringConverter::ToJString(env, MBString(link.Target), 0), false);
  SetText(env, object, cls.get(), "setDescription", CStringConverter::ToJString(env, MBString(link.Description), 0),
          false);
  return object;
}

jobject LineStyleToJava(JNIEnv* env, const tagPAN_CtlLineStyle& style) {
  jclass found = env->FindClass("com/halvern/core/PAN_CtlLineStyle");
  if (!found) {
    env->ExceptionClear();
    return nullptr;
  }
  LocalRef<jclass> cls(env, found);
  jobject object = NewJavaRecord(env, cls.get());
  CallSetter(env, object, cls.get(), "setStyleID", "(I)V", {JInt(style.nID)});
  CallSetter(env, object, cls.get(), "setNumElements", "(I)V", {JInt(style.nElements)});
  jsize n = style.nElements > 0 ? jsize(style.nElements) : 0;
  LocalRef<jdoubleArray> elements(env, env->NewDoubleArray(n));
  CheckJava(env, "NewDoubleArray");
  if (n > 0 && style.pElements) env->SetDoubleArrayRegion(elements.get(), 0, n, style.pElements);
  CallSetter(env, object, cls.get(), "setElements", "([D)V", {JObject(elements.get())});
  CallSetter(env, object, cls.get(), "setScale", "(D)V", {JDouble(style.dScale)});
  CallSetter(env, object, cls.get(), "setFlags", "(I)V", {JInt(jint(style.dwFlags))});
  return object;
}

jobject ResourceInfoToJava(JNIEnv* env, const PAN_RESOURCEINFO& resource) {
  jclass found = env->FindClass("com/halvern/core/PAN_RESOURCEINFO");
  if (!found) {
    env->ExceptionClear();
    return nullptr;
  }
  LocalRef<jclass> cls(env, found);
  jobject object = NewJavaRecord(env, cls.get());
  if (!object) return nullptr;
  CallSetter(env, object, cls.get(), "setType", "(I)V", {JInt(resource.nType)});
  const std::pair<const char*, std::pair<const char*, size_t>> texts[] = {
      {"setStringID", {resource.szStringID, sizeof resource.szStringID}},
      {"setName", {resource.szName, sizeof resource.szName}},
      {"setIdentifier", {resource.szPath, sizeof resource.szPath}},
      {"setServerResolvedPath", {resource.szResolved, sizeof resource.szResolved}}};
  for (const auto& [setter, field] : texts) {
    LocalRef<jstring> text(env, Text(env, field.first, field.second));
    CallJavaSetter(env, object, setter, kText, text.get());
  }
  CallSetter(env, object, cls.get(), "setMissing", "(Z)V", {JBool(resource.nFound == 0)});
  return object;
}

void EntityListRequestFromJava(JNIEnv* env, jobject object, EntityListRequest& request) {
  if (!object) return;
  request.strListName = GetText(env, object, "getListName");
  request.nStart = CallIntGetter(env, object, nullptr, "getStartIndex");
  request.nTotal = CallIntGetter(env, object, nullptr, "getTotalNumberOfEntities");
}

void EntityListDataToJava(JNIEnv* env, const EntityListRequest& request, jobject object) {
  if (!object) return;
  if (request.pStorage) {
    long size = std::max(request.pStorage->GetBufferSize(), 0L);
    LocalRef<jbyteArray> made(env, BytesToJava(env, request.pStorage->GetBuffer(), size_t(size)));
    CallSetter(env, object, nullptr, "setData", "([BI)V", {JObject(made.get()), JInt(request.nWritten)});
  } else {
    CallSetter(env, object, nullptr, "setData", "([BI)V", {JObject(nullptr), JInt(request.nWritten)});
  }
  CallSetter(env, object, nullptr, "setTotalNumberOfEntities", "(I)V", {JInt(request.nTotal)});
}

}  // namespace quor
