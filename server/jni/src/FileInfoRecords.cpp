// The extended file information and a file's print settings as Java
// records: a PAN_CtlFileInfo filled setter by setter, and a Hashtable.
#include <cstring>

#include "quor/CStringConverter.h"
#include "quor/JavaRecords.h"

namespace quor {

namespace {

// Turns extended file information into a PAN_CtlFileInfo for Java and print settings into a
// Hashtable. FileInfoToJava drives the work: it calls one setter per value and gets nested objects
// such as the insertion and the print settings from the other functions. The insertion is written
// straight into its fields and the table is filled through Put, while the main record uses
// setters. Each nested object is held by a LocalRef only until it is stored, so a long record does
// not gather local references. Optional parts are left out, or passed as null, when the native
// side has none.
jobject InsertionToJava(JNIEnv* env, const PAN_CtlInsertion& ins) {
  LocalRef<jclass> cls(env, FindClassOrThrow(env, "com/halvern/core/PAN_CtlFileInfo$Ins"));
  jobject object = NewJavaRecord(env, cls.get());
  auto set = [&](const char* name, const char* signature, auto store) {
    jfieldID id = env->GetFieldID(cls.get(), name, signature);
    if (!id) {
      // A failed GetFieldID leaves a Java error pending, and further JNI calls would not be
      // allowed until it is cleared. A class lacking the field thus loses that one value and the
      // others are still stored.
      env->ExceptionClear();
      return;
    }
    store(id);
  };
  set("rot", "D", [&](jfieldID id) { env->SetDoubleField(object, id, ins.Rotation); });
  set("flip", "S", [&](jfieldID id) { env->SetShortField(object, id, ins.nFlip); });
  set("units", "I", [&](jfieldID id) { env->SetIntField(object, id, ins.nUnits); });
  set("page", "S", [&](jfieldID id) { env->SetShortField(object, id, ins.nPage); });
  // Pointers into ins, which outlives the loop. The three fields share one Java type, so one
  // signature serves them all.
  const std::pair<const char*, const tagPAN_Point*> points[] = {
      {"offset", &ins.Offset}, {"scale", &ins.Scale}, {"dpi", &ins.Resolution}};
  for (const auto& [name, point] : points)
    set(name, "Lcom/halvern/core/PAN_CtlPoint;", [&](jfieldID id) {
      LocalRef<jobject> p(env, PointToJava(env, *point));
      env->SetObjectField(object, id, p.get());
    });
  return object;
}

jobject IntegerObject(JNIEnv* env, int value) { return IntegerToJava(env, value); }

void Put(JNIEnv* env, jobject table, jmethodID put, const char* key, jobject value) {
  LocalRef<jstring> k(env, env->NewStringUTF(key));
  CheckJava(env, "NewStringUTF");
  // Hashtable.put returns the value it replaced as a new local reference, which has to be released
  // even though it is not used. Hashtable throws on a null key or value, so callers must pass real
  // objects.
  LocalRef<jobject> old(env, env->CallObjectMethod(table, put, k.get(), value));
  CheckJava(env, "Hashtable.put");
}

// The array has three slots in the order left, centre, right. An empty text leaves its slot null:
// with only the centre set, Java gets null, the text, null.
jobjectArray HeaderFooterToJava(JNIEnv* env, const tag_HeaderFooter& texts) {
  LocalRef<jclass> string(env, FindClassOrThrow(env, "java/lang/String"));
  jobjectArray array = env->NewObjectArray(3, string.get(), nullptr);
  CheckJava(env, "NewObjectArray");
  const std::u16string* parts[] = {&texts.left, &texts.centre, &texts.right};
  for (jsize i = 0; i < 3; ++i) {
    if (parts[i]->empty()) continue;
    LocalRef<jstring> s(env, CStringConverter::ToJString(env, *parts[i]));
    env->SetObjectArrayElement(array, i, s.get());
    CheckJava(env, "SetObjectArrayElement");
  }
  return array;
}

}  // namespace

// Returns a table keyed by strings, holding boxed integers, two text arrays, a float array and, if
// present, a range. The caller owns the reference.
jobject PrintSettingsToJava(JNIEnv* env, const CPanPrintSettings& s) {
  LocalRef<jclass> cls(env, FindClassOrThrow(env, "java/util/Hashtable"));
  jobject table = NewJavaRecord(env, cls.get());
  jmethodID put = env->GetMethodID(cls.get(), "put", "(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;");
  CheckJava(env, "Hashtable.put");
  const std::pair<const char*, int> numbers[] = {
      {"flags", int(s.m_flags)},   {"printComments", s.m_comments},    {"cellErrors", s.m_cellErrors},
      {"scale", s.m_scale},        {"fitWidth", s.m_fitWide},          {"fitHeight", s.m_fitTall},
      {"printResolution", s.m_quality}, {"verticalPrintResolution", s.m_firstPage}, {"paperSize", s.m_paperSize}};
  for (const auto& [key, value] : numbers) {
    LocalRef<jobject> v(env, IntegerObject(env, value));
    Put(env, table, put, key, v.get());
  }
  {
    LocalRef<jobjectArray> header(env, HeaderFooterToJava(env, s.m_header));
    Put(env, table, put, "header", header.get());
    LocalRef<jobjectArray> footer(env, HeaderFooterToJava(env, s.m_footer));
    Put(env, table, put, "footer", footer.get());
  }
  {
    const CPanPrintSettings::Margins& m = s.m_margins;
    // Java sees bare floats, so the order is the contract: top, left, bottom, right, header,
    // footer. The bottom margin, for example, is element 2.
    const jfloat values[6] = {m.top, m.left, m.bottom, m.right, m.header, m.footer};
    LocalRef<jfloatArray> margins(env, env->NewFloatArray(6));
    CheckJava(env, "NewFloatArray");
    env->SetFloatArrayRegion(margins.get(), 0, 6, values);
    Put(env, table, put, "pageMargins", margins.get());
  }
  // An invalid range leaves the key out altogether, since the table cannot hold null; readers have
  // to expect that sourceExtents is missing.
  if (s.m_range.IsValid()) {
    const tagPAN_Rect r{{s.m_range.low.x, s.m_range.low.y, s.m_range.low.z},
                        {s.m_range.high.x, s.m_range.high.y, s.m_range.high.z}};
    LocalRef<jobject> range(env, RangeToJava(env, r));
    Put(env, table, put, "sourceExtents", range.get());
  }
  return table;
}

jobject FileInfoToJava(JNIEnv* env, const FileInfoEx& x) {
  LocalRef<jclass> cls(env, FindClassOrThrow(env, "com/halvern/core/PAN_CtlFileInfo"));
  jobject object = NewJavaRecord(env, cls.get());
  const PAN_CtlFileInfo& fi = x.info;
  auto text = [&](const char* setter, const char* value, size_t size) {
    // strnlen stops at the end of the buffer, so a text that fills it without a terminating zero
    // is not read beyond: 8 characters in a buffer of 8 are all taken. The size must come from
    // sizeof on the array, not on a pointer.
    LocalRef<jstring> s(env, CStringConverter::ToJString(env, MBString(std::string(value, strnlen(value, size))), 0));
    CallSetter(env, object, cls.get(), setter, "(Ljava/lang/String;)V", {JObject(s.get())});
  };
  auto range = [&](const char* setter, const tagPAN_Rect& r) {
    LocalRef<jobject> j(env, RangeToJava(env, r));
    CallSetter(env, object, cls.get(), setter, "(Lcom/halvern/core/PAN_CtlRange;)V", {JObject(j.get())});
  };
  text("setFileName", fi.szFile, sizeof fi.szFile);
  text("setDescription", fi.szDesc, sizeof fi.szDesc);
  CallSetter(env, object, cls.get(), "setType", "(I)V", {JInt(fi.nType)});
  // Taken as unsigned before widening, so a date with the top bit set stays positive: 0x80000000
  // becomes 2147483648 and not a negative number.
  CallSetter(env, object, cls.get(), "setDate", "(J)V", {JLong(jlong(uint32_t(fi.nDate)))});
  CallSetter(env, object, cls.get(), "setFileSize", "(I)V", {JInt(fi.nSize)});
  range("setCoordinates", fi.Coords);
  CallSetter(env, object, cls.get(), "setPagesNumber", "(I)V", {JInt(fi.nPages)});
  range("setDefaultExtents", x.defaultExtents);
  {
    LocalRef<jobjectArray> sizes(env, RecordsToJavaArray(env, "com/halvern/core/PAN_CtlRange", x.pageSizes,
                                                         [](JNIEnv* e, const tagPAN_Rect& r) { return RangeToJava(e, r); }));
    CallSetter(env, object, cls.get(), "setPageSizes", "([Lcom/halvern/core/PAN_CtlRange;)V", {JObject(sizes.get())});
  }
  {
    LocalRef<jobject> dims(env, DimensionsToJava(env, x.dims.nWidth, x.dims.nHeight, 0));
    CallSetter(env, object, cls.get(), "setDimensions", "(Lcom/halvern/core/PAN_CtlDimensions;)V",
               {JObject(dims.get())});
  }
  {
    jvalue depth;
    // The setter takes a Java short, so the s member has to be filled to match (S)V.
    depth.s = fi.nColorDepth;
    CallSetter(env, object, cls.get(), "setColorDepth", "(S)V", {depth});
  }
  CallSetter(env, object, cls.get(), "setHints", "(I)V", {JInt(jint(fi.dwHints))});
  range("setLogicalExtents", x.logicalExtents);
  CallSetter(env, object, cls.get(), "setNumOverlays", "(I)V", {JInt(x.nOverlays)});
  CallSetter(env, object, cls.get(), "setNumClips", "(I)V", {JInt(fi.nClips)});
  CallSetter(env, object, cls.get(), "setNumDisplayLists", "(I)V", {JInt(x.nDisplayLists)});
  {
    // No tiles means null for the setter, not an empty array. The allocation is skipped, and the
    // test below keeps the copy from touching a null array.
    LocalRef<jdoubleArray> tiles(env, x.tiles.empty() ? nullptr : env->NewDoubleArray(jsize(x.tiles.size())));
    CheckJava(env, "NewDoubleArray");
    if (tiles) env->SetDoubleArrayRegion(tiles.get(), 0, jsize(x.tiles.size()), x.tiles.data());
    CallSetter(env, object, cls.get(), "setTiles", "([D)V", {JObject(tiles.get())});
  }
  {
    LocalRef<jobject> ins(env, InsertionToJava(env, fi.Insert));
    CallSetter(env, object, cls.get(), "setInsertion", "(Lcom/halvern/core/PAN_CtlFileInfo$Ins;)V",
               {JObject(ins.get())});
  }
  if (!x.palette.empty()) {
    std::vector<jint> values;
    // Packs red into the lowest byte, then green, then blue: red 255, green 128, blue 0 gives 255
    // + 128 * 256 = 33023. The flags byte of the entry is dropped.
    for (const PALETTEENTRY& e : x.palette) values.push_back(jint(e.peRed | e.peGreen << 8 | e.peBlue << 16));
    LocalRef<jintArray> palette(env, env->NewIntArray(jsize(values.size())));
    CheckJava(env, "NewIntArray");
    env->SetIntArrayRegion(palette.get(), 0, jsize(values.size()), values.data());
    CallSetter(env, object, cls.get(), "setPalette", "([I)V", {JObject(palette.get())});
  }
  // Files without print settings skip the setter, so the Java record keeps its initial value.
  if (x.printSettings) {
    LocalRef<jobject> table(env, PrintSettingsToJava(env, *x.printSettings));
    CallSetter(env, object, cls.get(), "setFilePrintSettings", "(Ljava/util/Hashtable;)V", {JObject(table.get())});
  }
  CallSetter(env, object, cls.get(), "setFromMetafile", "(Z)V", {JBool(fi.bFromMetafile != 0)});
  // The empty-page mark travels in nReserved of the page information; any value but 0 counts as
  // empty.
  CallSetter(env, object, cls.get(), "setPageEmpty", "(Z)V", {JBool(x.pageInfo.nReserved != 0)});
  range("setTightExtents", x.tightExtents);
  {
    LocalRef<jobjectArray> properties(env, PropertiesToJava(env, x.customProperties));
    CallSetter(env, object, cls.get(), "setCustomProperties", "([Lcom/halvern/core/Property;)V",
               {JObject(properties.get())});
  }
  return object;
}

}  // namespace quor
