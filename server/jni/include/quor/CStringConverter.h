// Conversions between Java strings and the server's multibyte (MBString) and
// wide (UTF-16) texts. Code page 0 is the system code page (UTF-8 here);
// 65001 uses Java's modified UTF-8 directly. A null Java string is an empty
// text; a text that holds a zero character is cut there on its way through a
// wide text.
#pragma once

#include <string>
#include <vector>

#include <jni.h>
#include <windows.h>

#include "viewcore/mbstring.h"

// Java characters as copied out of a Java string.
typedef std::u16string JCString;

namespace CStringConverter {

MBString ToMultibyte(const std::u16string& text, UINT codePage);
std::u16string ToUnicode16(const MBString& text, UINT codePage);
// The string's modified UTF-8 bytes.
MBString ToUTF8(JNIEnv* env, jstring text);
// Null when env is null or java/lang/String cannot be found. Bytes that are
// not modified UTF-8 are read as standard UTF-8 (bad sequences become U+FFFD).
jstring ToJStringUTF8(JNIEnv* env, const MBString& text);
std::u16string ToWCString(const JCString& text);
JCString ToWJCString(const std::u16string& text);
std::u16string ToUnicode16(JNIEnv* env, jstring text);
// A file's path: a Java string holding a NUL character names no file (no
// file name holds one), so it comes back empty rather than cut at the NUL.
std::u16string ToPath16(JNIEnv* env, jstring text);
MBString ToMultibyte(JNIEnv* env, jstring text, UINT codePage);
jstring ToJString(JNIEnv* env, const std::u16string& text);
jstring ToJString(JNIEnv* env, const MBString& text, UINT codePage);
// Null when java/lang/String cannot be found or the array cannot be made.
jobjectArray ToJStringArray(JNIEnv* env, const std::vector<MBString>& texts, UINT codePage);

}  // namespace CStringConverter
