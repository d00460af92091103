// Java values of the client's natives: texts in the system code page and in
// UTF-16, settings tables, rectangles, and the print natives' error report.
#pragma once

#include <jni.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace jniprint {

// A Java text in the system code page; nullopt for null or a failed
// conversion.
std::optional<std::string> AnsiOf(JNIEnv* env, jstring text);
std::u16string Utf16Of(JNIEnv* env, jstring text);
jstring JavaOfAnsi(JNIEnv* env, const std::string& text);
// The non-empty, convertible texts of a Java String[].
std::vector<std::string> AnsiList(JNIEnv* env, jobjectArray list);

// Hashtable values; a missing key or a null value reads as false, 0 or "".
// A pending Java exception reads as missing too.
jobject TableGet(JNIEnv* env, jobject table, const char* key);
int TableInt(JNIEnv* env, jobject table, const char* key);
bool TableBool(JNIEnv* env, jobject table, const char* key);
std::string TableAnsi(JNIEnv* env, jobject table, const char* key, size_t limit = std::string::npos);
std::u16string TableUtf16(JNIEnv* env, jobject table, const char* key);
void TablePut(JNIEnv* env, jobject table, const char* key, jobject value);
jobject NewInteger(JNIEnv* env, int value);

// x, y, x + width, y + height of a java.awt.Rectangle.
RECT RectOf(JNIEnv* env, jobject rectangle);
jobject NewRectangle(JNIEnv* env, const RECT& r);
jobject NewDimension(JNIEnv* env, int width, int height);

// "Unexpected error in print" as a java.lang.Exception, also on stdout.
void ReportPrintError(JNIEnv* env);

}  // namespace jniprint
