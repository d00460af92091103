// The natives of com.halvern.util.ZEPH_JNIWrapper: print jobs, page metrics,
// WMF and EMF pages, GDI+, temporary files, registry reads and mail.
#include <com_halvern_util_ZEPH_JNIWrapper.h>

#include <exception>

#include "javautil.h"
#include "jobs.h"
#include "mail.h"
#include "registry.h"
#include "rendermf.h"

using namespace jniprint;

namespace {

// A byte array's bytes; empty for null.
std::vector<char> BytesOf(JNIEnv* env, jbyteArray array) {
  std::vector<char> out;
  if (!array) return out;
  out.resize((size_t)env->GetArrayLength(array));
  // The copy is skipped for an empty array, whose vector may have no storage to point to.
  // GetByteArrayRegion copies into the vector, so there is no pinned Java array to release on any
  // path.
  if (!out.empty()) env->GetByteArrayRegion(array, 0, (jsize)out.size(), reinterpret_cast<jbyte*>(out.data()));
  return out;
}

}  // namespace

extern "C" {

// The result is a job's id, which the natives below turn back into the job through FindJob, so
// Java code holds no pointer. 0 means that no job came about. The catch-all turns a C++ exception
// into that same 0, because one must not unwind into the JVM.
JNIEXPORT jint JNICALL Java_com_halvern_util_ZEPH_1JNIWrapper_selectPrinter__Z(JNIEnv*, jclass, jboolean useDefault) {
  try {
    Job* job = SelectDefault(useDefault != JNI_FALSE, nullptr);
    return job ? job->id : 0;
  } catch (...) {
    return 0;
  }
}

// The table serves both ways: the wishes are read from it first, and after a successful selection
// the settings that came out are stored under the same keys. A cancelled or failed selection
// returns 0 before the first write, so the caller's entries stay as they were.
JNIEXPORT jint JNICALL Java_com_halvern_util_ZEPH_1JNIWrapper_selectPrinter__Ljava_util_Hashtable_2(JNIEnv* env, jclass,
                                                                                                  jobject table) {
  try {
    PrinterChoice c;
    c.defaultPrinter = TableAnsi(env, table, "defaultPrinter", 4095);
    c.noPrintDialog = TableBool(env, table, "noPrintDialog");
    c.paperSize = TableInt(env, table, "paperSize");
    c.paperLength = TableInt(env, table, "paperLength");
    c.paperWidth = TableInt(env, table, "paperWidth");
    c.orientation = TableInt(env, table, "orientation");
    c.printerData = TableInt(env, table, "printerData");
    // A read that left a Java exception pending ends the call before a printer is selected, so no
    // job is created from a half-read table. The exception reaches the caller when the native
    // returns.
    if (env->ExceptionCheck()) return 0;
    Job* job = SelectWithSettings(c);
    if (!job) return 0;
    // Each stored object is held by the table, so its local reference is dropped at once. The
    // reference may be null when the object could not be made, hence the test before the release.
    auto put = [&](const char* key, jobject value) {
      TablePut(env, table, key, value);
      if (value) env->DeleteLocalRef(value);
    };
    // An empty printer name is not written back, which leaves the caller's own entry in place. The
    // form name further down is handled alike.
    if (!c.printerName.empty()) put("defaultPrinter", JavaOfAnsi(env, c.printerName));
    put("orientation", NewInteger(env, c.outOrientation));
    // The value may be -1: when length and width were applied in place of a paper size, the
    // selection reports no size number.
    put("paperSize", NewInteger(env, c.outPaperSize));
    put("paperLength", NewInteger(env, c.outPaperLength));
    put("paperWidth", NewInteger(env, c.outPaperWidth));
    if (!c.formName.empty()) put("paperName", JavaOfAnsi(env, c.formName));
    return job->id;
  } catch (...) {
    return 0;
  }
}

JNIEXPORT jint JNICALL Java_com_halvern_util_ZEPH_1JNIWrapper_beginPrintJob(JNIEnv*, jclass, jint job) {
  return BeginJob(FindJob(job));
}

// Once the job has ended its id no longer resolves, so this has to be the last call made with it.
JNIEXPORT jint JNICALL Java_com_halvern_util_ZEPH_1JNIWrapper_unSelectPrinter(JNIEnv*, jclass, jint job) {
  return EndJob(FindJob(job));
}

JNIEXPORT jint JNICALL Java_com_halvern_util_ZEPH_1JNIWrapper_getPrinterResX(JNIEnv*, jclass, jint job) {
  return DeviceCaps(FindJob(job), LOGPIXELSX, 1);
}

// Vertical pixels per logical inch. The page part native does not ask the device for this figure;
// it takes the printerResY entry of its table instead.
JNIEXPORT jint JNICALL Java_com_halvern_util_ZEPH_1JNIWrapper_getPrinterResY(JNIEnv*, jclass, jint job) {
  return DeviceCaps(FindJob(job), LOGPIXELSY, 1);
}

JNIEXPORT jboolean JNICALL Java_com_halvern_util_ZEPH_1JNIWrapper_setOrientation(JNIEnv*, jclass, jint job,
                                                                               jint orientation) {
  return SetOrientation(FindJob(job), orientation) ? JNI_TRUE : JNI_FALSE;
}

// Without an orientation field in the job's device mode the answer is 1, which is
// DMORIENT_PORTRAIT.
JNIEXPORT jint JNICALL Java_com_halvern_util_ZEPH_1JNIWrapper_getOrientation(JNIEnv*, jclass, jint job) {
  return DevModeField(FindJob(job), DM_ORIENTATION).value_or(1);
}

// The DMPAPER numbers start at 1, so -1 cannot be mistaken for a paper size.
JNIEXPORT jint JNICALL Java_com_halvern_util_ZEPH_1JNIWrapper_getPaperSize(JNIEnv*, jclass, jint job) {
  return DevModeField(FindJob(job), DM_PAPERSIZE).value_or(-1);
}

JNIEXPORT jstring JNICALL Java_com_halvern_util_ZEPH_1JNIWrapper_getPrinterName(JNIEnv* env, jclass, jint job) {
  return JavaOfAnsi(env, PrinterName(FindJob(job)));
}

// Both figures are in device units and cover the whole sheet, including the border the printer
// cannot reach; getPrinterPageSize gives the printable part.
JNIEXPORT jobject JNICALL Java_com_halvern_util_ZEPH_1JNIWrapper_getPhysicalPageSize(JNIEnv* env, jclass, jint job) {
  Job* j = FindJob(job);
  return NewDimension(env, DeviceCaps(j, PHYSICALWIDTH, 0), DeviceCaps(j, PHYSICALHEIGHT, 0));
}

JNIEXPORT jobject JNICALL Java_com_halvern_util_ZEPH_1JNIWrapper_getPrinterPageSize(JNIEnv* env, jclass, jint job) {
  Job* j = FindJob(job);
  // An unknown id or a job without a device context gives a rectangle of zeros, because
  // PrintableRect needs a real one to ask.
  return NewRectangle(env, j && j->pd.hDC ? PrintableRect(j->pd.hDC) : RECT{});
}

JNIEXPORT void JNICALL Java_com_halvern_util_ZEPH_1JNIWrapper_print__I_3BLjava_awt_Rectangle_2(JNIEnv* env, jclass,
                                                                                              jint job, jbyteArray wmf,
                                                                                              jobject target) {
  try {
    Job* j = FindJob(job);
    if (!j || !wmf || !target) return;
    std::vector<char> bits = BytesOf(env, wmf);
    if (bits.empty() || env->ExceptionCheck()) return;
    // The bytes belong to the local vector, so the pointer is good until this call returns.
    PrintWmf(j, reinterpret_cast<const BYTE*>(bits.data()), (UINT)bits.size(), RectOf(env, target));
  } catch (...) {
    // This method has no result that could carry a failure, so the error is handed to
    // ReportPrintError with the environment instead of being turned into a 0 as in the selection
    // natives.
    ReportPrintError(env);
  }
}

// Prints one part of a page. A page may be built from several calls on the same job: the first
// sets startPage, the last sets endPage, and those between set neither. The whole table is copied
// into PageSettings before the job is looked up, so the drawing code needs no JNI.
JNIEXPORT void JNICALL
Java_com_halvern_util_ZEPH_1JNIWrapper_print__Ljava_lang_String_2Ljava_awt_Rectangle_2Ljava_util_Hashtable_2(
    JNIEnv* env, jclass, jstring file, jobject target, jobject table) {
  try {
    if (!file || !target || !table) return;
    PageSettings s;
    // A name that could not be converted becomes empty, and PlayMetafile refuses an empty name.
    s.fileName = AnsiOf(env, file).value_or("");
    s.target = RectOf(env, target);
    const int job = TableInt(env, table, "printerData");
    // Without this entry the page stays all zeros, so headers not aligned to the margins and the
    // watermark have no area to be placed in.
    if (jobject page = TableGet(env, table, "printerPageSize")) {
      s.page = RectOf(env, page);
      env->DeleteLocalRef(page);
    }
    // The vertical resolution decides the font heights: 12 points at 300 give 12 × 300 / 72 = 50
    // pixels.
    s.resY = TableInt(env, table, "printerResY");
    s.resX = TableInt(env, table, "printerResX");
    s.startPage = TableBool(env, table, "startPage");
    s.endPage = TableBool(env, table, "endPage");
    // The texts stay in UTF-16 because the character set is picked from their characters and the
    // drawing calls take wide strings. Font names are read as ANSI, which LOGFONTA holds.
    s.topLeft = TableUtf16(env, table, "headersTopLeftText");
    s.topCenter = TableUtf16(env, table, "headersTopCenterText");
    s.topRight = TableUtf16(env, table, "headersTopRightText");
    s.bottomLeft = TableUtf16(env, table, "headersBottomLeftText");
    s.bottomCenter = TableUtf16(env, table, "headersBottomCenterText");
    s.bottomRight = TableUtf16(env, table, "headersBottomRightText");
    s.headersFontName = TableAnsi(env, table, "headersFontName");
    s.headersFontSize = TableInt(env, table, "headersFontSize");
    s.headersItalic = TableBool(env, table, "headersFontIsItalic");
    s.headersBold = TableBool(env, table, "headersFontIsBold");
    s.headersAlignedToMargins = TableBool(env, table, "headersAlignedToMargins");
    s.watermarkText = TableUtf16(env, table, "watermarkText");
    s.watermarkOrientation = TableInt(env, table, "watermarkOrientation");
    s.watermarkFontName = TableAnsi(env, table, "watermarkFontName");
    s.watermarkFontSize = TableInt(env, table, "watermarkFontSize");
    s.watermarkItalic = TableBool(env, table, "watermarkFontIsItalic");
    s.watermarkBold = TableBool(env, table, "watermarkFontIsBold");
    s.watermarkOnTop = TableBool(env, table, "watermarkIsOnTop");
    s.watermarkAlpha = TableInt(env, table, "watermarkAlpha");
    // One check covers the reads above. Leaving here or at the job test below means PrintEmfPart
    // does not run, so the metafile also stays on disk.
    if (env->ExceptionCheck()) return;
    Job* j = FindJob(job);
    if (!j || !j->pd.hDC) return;
    // The module also steers the drawing: when it is not null, the watermark is drawn by GDI+ and
    // over the content.
    PrintEmfPart(j->pd.hDC, s, GdiPlusModule());
  } catch (...) {
    ReportPrintError(env);
  }
}

JNIEXPORT jboolean JNICALL Java_com_halvern_util_ZEPH_1JNIWrapper_initGdiPlus(JNIEnv* env, jclass, jstring path) {
  // The optional lives until the call is over, which keeps the c_str() pointer valid. A null
  // result is passed on as a null path.
  std::optional<std::string> p = AnsiOf(env, path);
  return InitGdiPlus(p ? p->c_str() : nullptr) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jstring JNICALL Java_com_halvern_util_ZEPH_1JNIWrapper_getTemporaryFile(JNIEnv* env, jclass) {
  // No file could be made: no name either.
  const std::string file = TemporaryFile();
  return file.empty() ? nullptr : JavaOfAnsi(env, file);
}

JNIEXPORT jintArray JNICALL Java_com_halvern_util_ZEPH_1JNIWrapper_RegOpenKey(JNIEnv* env, jclass, jint key,
                                                                            jbyteArray subKey, jint mask) {
  std::vector<char> bytes = BytesOf(env, subKey);
  std::string name = NameOf(bytes.data(), bytes.size());
  int opened = 0;
  // A null array is passed as a null name, which differs from an array that holds an empty name.
  const LONG r = OpenKey(key, subKey ? name.c_str() : nullptr, (REGSAM)mask, &opened);
  // Java reads the pair by position: the key's id first, then the registry's result code. After a
  // failure the id is 0 and the code tells why.
  jint values[2] = {opened, (jint)r};
  jintArray out = env->NewIntArray(2);
  if (out) env->SetIntArrayRegion(out, 0, 2, values);
  return out;
}

JNIEXPORT jint JNICALL Java_com_halvern_util_ZEPH_1JNIWrapper_RegCloseKey(JNIEnv*, jclass, jint key) {
  return CloseKey(key);
}

JNIEXPORT jbyteArray JNICALL Java_com_halvern_util_ZEPH_1JNIWrapper_RegQueryValueEx(JNIEnv* env, jclass, jint key,
                                                                                   jbyteArray valueName) {
  std::vector<char> bytes = BytesOf(env, valueName);
  std::string name = NameOf(bytes.data(), bytes.size());
  // A null name asks for the key's default value. The bytes go back undecoded with their
  // terminating zero, so turning them into text is left to Java.
  std::optional<std::vector<BYTE>> value = QueryText(key, valueName ? name.c_str() : nullptr);
  if (!value) return nullptr;
  jbyteArray out = env->NewByteArray((jsize)value->size());
  if (out) env->SetByteArrayRegion(out, 0, (jsize)value->size(), reinterpret_cast<const jbyte*>(value->data()));
  return out;
}

JNIEXPORT jint JNICALL Java_com_halvern_util_ZEPH_1JNIWrapper_openMapiMailer(JNIEnv* env, jclass, jobjectArray to,
                                                                           jobjectArray cc, jobjectArray bcc,
                                                                           jstring subject, jstring body,
                                                                           jobjectArray attachments) {
  MailRequest mail;
  mail.to = AnsiList(env, to);
  mail.cc = AnsiList(env, cc);
  mail.bcc = AnsiList(env, bcc);
  mail.attachments = AnsiList(env, attachments);
  mail.subject = AnsiOf(env, subject).value_or("");
  mail.body = AnsiOf(env, body).value_or("");
  // If a conversion left an exception pending, no mail goes out with some of its fields lost.
  if (env->ExceptionCheck()) return 0;
  // Java sees the low byte of the MAPI code: MAPI_E_FAILURE, which is 2, stays 2.
  return (jint)(SendMail(mail) & 0xFF);
}

}  // extern "C"
