// Code-page conversion (UTF-8 here, iconv for named code pages) and the
// string helpers that depend on the character set.
#include <windows.h>

#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "sysutil.h"

using namespace nyx::win32;

namespace {

// Converts text between code pages and UTF-16 and builds the case, stepping and comparison calls
// on top. The default code pages and UTF-8 go through the UTF-8 helpers; other pages go through a
// shared iconv converter that a Lease locks and resets. The public conversion calls check their
// arguments, convert the whole input into a temporary string, and only then measure or copy it.
// Case mapping and comparison work on code points, using a C.UTF-8 locale for letters beyond
// ASCII.
bool isUtf8(UINT cp) { return cp == CP_ACP || cp == CP_OEMCP || cp == CP_THREAD_ACP || cp == CP_UTF8; }

// Gives the iconv name of a code page. Pages without a special name become "CP" and the number, so
// 1252 gives CP1252. An empty name means no converter is to be opened.
std::string iconvName(UINT cp) {
  switch (cp) {
    case CP_MACCP:
    case 10000: return "MACINTOSH";
    case CP_UTF7: return "UTF-7";
    case 20127: return "ASCII";
    case 20866: return "KOI8-R";
    case 21866: return "KOI8-U";
    case 20932:
    case 51932: return "EUC-JP";
    case 51936: return "EUC-CN";
    case 51949: return "EUC-KR";
    case 50220: return "ISO-2022-JP";
    case 54936: return "GB18030";
    case 1200:
    case 1201:
    case 12000:
    case 12001: return {};  // UTF-16/32 are not byte code pages
    default: break;
  }
  // The part number is the distance from 28590: 28605 gives ISO-8859-15.
  if (cp >= 28591 && cp <= 28606) return "ISO-8859-" + std::to_string(cp - 28590);
  return "CP" + std::to_string(cp);
}

// Converters stay open for the process, one per code page and direction,
// each used by one thread at a time. A code page iconv does not know is
// remembered as such, so it is not looked up again.
struct Converter {
  std::mutex lock;
  // The value iconv_open returns on failure, so a converter that was never opened and one that
  // failed to open look the same.
  iconv_t cd = reinterpret_cast<iconv_t>(-1);
};

class ConverterTable {
 public:
  // toWide: code page → UTF-16LE; else UTF-16LE → code page.
  Converter& get(UINT cp, bool toWide) {
    // Covers the lookup and the opening, so two threads cannot open the same converter twice. The
    // reference handed out outlives this lock because entries are never removed.
    std::lock_guard<std::mutex> hold(lock_);
    // Adds an empty pointer for a new key; the block below must fill it before it is dereferenced.
    auto [it, added] = open_.try_emplace(std::make_pair(cp, toWide));
    if (added) {
      it->second = std::make_unique<Converter>();
      std::string name = iconvName(cp);
      if (!name.empty())
        it->second->cd = toWide ? iconv_open("UTF-16LE", name.c_str()) : iconv_open(name.c_str(), "UTF-16LE");
    }
    return *it->second;
  }

 private:
  std::mutex lock_;
  std::map<std::pair<UINT, bool>, std::unique_ptr<Converter>> open_;
};

// The converter of a code page, held for this thread while the lease lasts,
// in its initial shift state.
class Lease {
 public:
  // The reset clears whatever shift state the previous user left behind, for instance after
  // stopping at an invalid sequence.
  Lease(UINT cp, bool toWide) : conv_(table().get(cp, toWide)), hold_(conv_.lock) {
    if (!bad()) iconv(conv_.cd, nullptr, nullptr, nullptr, nullptr);
  }
  bool bad() const { return conv_.cd == reinterpret_cast<iconv_t>(-1); }
  iconv_t cd() const { return conv_.cd; }

 private:
  // Never destroyed: threads may convert while the process ends.
  static ConverterTable& table() {
    static ConverterTable* t = new ConverterTable;
    return *t;
  }
  // Must stay declared before hold_: members are initialised in this order, and hold_ locks the
  // mutex inside conv_.
  Converter& conv_;
  std::lock_guard<std::mutex> hold_;
};

// Decodes bytes of a code page; false on a bad code page or, with `strict`, on
// an invalid sequence (err tells which).
bool decode(UINT cp, std::string_view in, bool strict, std::u16string& out, DWORD& err) {
  out.clear();
  if (isUtf8(cp)) {
    bool valid = true;
    // decodeUtf8 moves i forward itself. The flag is looked at only after the loop, so a strict
    // failure leaves decoded text in out, which the caller must ignore.
    for (size_t i = 0; i < in.size();) appendUtf16(out, decodeUtf8(in, i, valid));
    if (strict && !valid) {
      err = ERROR_NO_UNICODE_TRANSLATION;
      return false;
    }
    return true;
  }
  // Held until return, so other threads decoding the same code page wait here.
  Lease conv(cp, true);
  if (conv.bad()) {
    err = ERROR_INVALID_PARAMETER;
    return false;
  }
  iconv_t cd = conv.cd();
  char* src = const_cast<char*>(in.data());
  size_t left = in.size();
  // A working buffer, not a limit: 10 input bytes give 56 bytes, room for 28 UTF-16 units. Longer
  // output takes another round through E2BIG.
  std::string buf(in.size() * 4 + 16, '\0');
  while (left > 0) {
    char* dst = buf.data();
    size_t room = buf.size();
    size_t r = iconv(cd, &src, &left, &dst, &room);
    // iconv counts bytes, the string counts two-byte units.
    size_t made = (buf.size() - room) / 2;
    // Output is taken over before the result is checked, because iconv may have converted a good
    // prefix before it stopped.
    size_t at = out.size();
    out.resize(at + made);
    std::memcpy(out.data() + at, buf.data(), made * 2);
    if (r != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) continue;
    if (strict) {
      err = ERROR_NO_UNICODE_TRANSLATION;
      return false;
    }
    out += u'\xFFFD';  // EILSEQ or a truncated sequence: skip one byte
    ++src;
    --left;
    // Decoding resumes after the skipped byte from the initial shift state. A bad byte between A
    // and B thus gives A, U+FFFD, B.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  // iconv may leave a shift state pending (stateful encodings).
  char tail[16];
  char* dst = tail;
  size_t room = sizeof tail;
  // A null input with an output buffer asks iconv to write out what it still holds.
  iconv(cd, nullptr, nullptr, &dst, &room);
  size_t made = (sizeof tail - room) / 2;
  size_t at = out.size();
  out.resize(at + made);
  std::memcpy(out.data() + at, tail, made * 2);
  return true;
}

// Mirror of decode, from UTF-16 to bytes. usedDefault reports only fallbacks inserted on the iconv
// path, and after a false return out may hold a partial result.
bool encode(UINT cp, std::u16string_view in, bool strict, const char* defaultChar, bool& usedDefault, std::string& out,
            DWORD& err) {
  out.clear();
  usedDefault = false;
  if (isUtf8(cp)) {
    for (size_t i = 0; i < in.size(); ++i) {
      char32_t c = in[i];
      if (c >= 0xD800 && c <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
        // Joins a surrogate pair and steps over its second half. D83D DE00 gives 0x10000 + (0x3D
        // << 10) + 0x200 = 0x1F600.
        c = 0x10000 + ((c - 0xD800) << 10) + (in[++i] - 0xDC00);
      } else if (c >= 0xD800 && c <= 0xDFFF) {
        // A surrogate without its partner has no UTF-8 form: strict calls fail, others get U+FFFD.
        if (strict) {
          err = ERROR_NO_UNICODE_TRANSLATION;
          return false;
        }
        c = 0xFFFD;
      }
      appendUtf8(out, c);
    }
    return true;
  }
  Lease conv(cp, false);
  if (conv.bad()) {
    err = ERROR_INVALID_PARAMETER;
    return false;
  }
  iconv_t cd = conv.cd();
  // Only the first byte of the caller's default is used; null or empty means a question mark.
  std::string fallback = defaultChar && *defaultChar ? std::string(1, *defaultChar) : std::string("?");
  char* src = reinterpret_cast<char*>(const_cast<char16_t*>(in.data()));
  // In bytes, as iconv counts them, two for each UTF-16 unit.
  size_t left = in.size() * 2;
  std::string buf(in.size() * 4 + 16, '\0');
  while (left > 0) {
    char* dst = buf.data();
    size_t room = buf.size();
    size_t r = iconv(cd, &src, &left, &dst, &room);
    out.append(buf.data(), buf.size() - room);
    if (r != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) continue;
    if (strict) {
      err = ERROR_NO_UNICODE_TRANSLATION;
      return false;
    }
    // Skip the character the code page lacks (a surrogate pair is one).
    char16_t unit;
    // iconv leaves src at the character it could not convert. Copying the bytes out avoids reading
    // a char16_t through a char pointer.
    std::memcpy(&unit, src, 2);
    size_t skip = 2;
    // The left >= 4 test keeps the read of the second unit inside the input. A full pair is
    // skipped as 4 bytes and so yields one fallback, not two.
    if (unit >= 0xD800 && unit <= 0xDBFF && left >= 4) {
      char16_t low;
      std::memcpy(&low, src + 2, 2);
      if (low >= 0xDC00 && low <= 0xDFFF) skip = 4;
    }
    src += skip;
    left -= std::min(left, skip);
    out += fallback;
    usedDefault = true;
  }
  char tail[16];
  char* dst = tail;
  size_t room = sizeof tail;
  // Stateful encodings need this: ISO-2022-JP text ending in Japanese must still return to ASCII
  // with a closing escape sequence.
  iconv(cd, nullptr, nullptr, &dst, &room);
  out.append(tail, sizeof tail - room);
  return true;
}

// A C.UTF-8 locale for case mapping of any letter; null falls back to ASCII.
locale_t utf8Locale() {
  // Created once on first use and kept, with thread-safe initialisation by the language.
  static locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return loc;
}

char32_t mapCase(char32_t c, bool upper) {
  // ASCII is mapped without the locale, so it works even when the locale could not be created;
  // other letters then come back unchanged.
  if (c < 0x80) return static_cast<char32_t>(upper ? (c >= 'a' && c <= 'z' ? c - 32 : c) : asciiLower(static_cast<char>(c)));
  locale_t loc = utf8Locale();
  if (!loc) return c;
  return static_cast<char32_t>(upper ? towupper_l(static_cast<wint_t>(c), loc) : towlower_l(static_cast<wint_t>(c), loc));
}

// Maps case in place over `len` bytes; a character whose mapped form has
// another length stays as it is. Returns the bytes processed.
DWORD mapCaseInPlace(char* s, size_t len, bool upper) {
  std::string_view view(s, len);
  for (size_t i = 0; i < len;) {
    size_t start = i;
    // Fresh for each character, so one invalid sequence is left as it is and mapping goes on after
    // it.
    bool valid = true;
    char32_t c = decodeUtf8(view, i, valid);
    if (!valid) continue;
    char32_t m = mapCase(c, upper);
    if (m == c) continue;
    std::string enc;
    appendUtf8(enc, m);
    if (enc.size() == i - start) std::memcpy(s + start, enc.data(), enc.size());
  }
  return static_cast<DWORD>(len);
}

std::u32string codePoints(std::string_view s) {
  std::u32string out;
  bool valid = true;
  for (size_t i = 0; i < s.size();) out += decodeUtf8(s, i, valid);
  return out;
}

// Goes through UTF-8 so that wide and narrow text are split into code points by the same decoder
// and compare alike.
std::u32string codePoints(std::u16string_view s) { return codePoints(utf16ToUtf8(s)); }

int sign(long long v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// Letters without regard to case first; on a tie lower case sorts before
// upper case at the first difference; then by code point.
int compareText(const std::u32string& a, const std::u32string& b, bool ignoreCase) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // The first difference that is more than case decides at once, by lower-case code point.
    char32_t la = mapCase(a[i], false), lb = mapCase(b[i], false);
    if (la != lb) return sign(static_cast<long long>(la) - static_cast<long long>(lb));
  }
  // Length counts before case: "ab" sorts before "Abc", and case is looked at only when the
  // lengths are equal too.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  if (ignoreCase) return 0;
  for (size_t i = 0; i < n; ++i) {
    if (a[i] == b[i]) continue;
    // A character that lower-casing leaves alone counts as lower case. For "apple" and "Apple" the
    // first pass ties, then the small a puts "apple" first.
    bool aLower = mapCase(a[i], false) == a[i];
    bool bLower = mapCase(b[i], false) == b[i];
    if (aLower != bLower) return aLower ? -1 : 1;
    // Reached when two different non-lower characters share a lower-case form, such as K and the
    // Kelvin sign U+212A; the smaller code point, K, sorts first.
    return sign(static_cast<long long>(a[i]) - static_cast<long long>(b[i]));
  }
  return 0;
}

}  // namespace

extern "C" int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCCH lpMultiByteStr, int cbMultiByte,
                                          LPWSTR lpWideCharStr, int cchWideChar) {
  if (!lpMultiByteStr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 || (cchWideChar && !lpWideCharStr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // With -1 the terminator is converted and counted too: "Hi" gives 3. With an explicit count none
  // is added, so the output is terminated only if the input range was.
  size_t len = cbMultiByte == -1 ? std::strlen(lpMultiByteStr) + 1 : static_cast<size_t>(cbMultiByte);
  std::u16string wide;
  DWORD err = 0;
  if (!decode(CodePage, std::string_view(lpMultiByteStr, len), (dwFlags & MB_ERR_INVALID_CHARS) != 0, wide, err)) {
    SetLastError(err);
    return 0;
  }
  // A size query. The conversion has already run in full, so the count is exact for the same input
  // and flags.
  if (cchWideChar == 0) return static_cast<int>(wide.size());
  // A buffer that is too small is left untouched, not filled in part.
  if (wide.size() > static_cast<size_t>(cchWideChar)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(lpWideCharStr, wide.data(), wide.size() * sizeof(char16_t));
  return static_cast<int>(wide.size());
}

extern "C" int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWCH lpWideCharStr, int cchWideChar,
                                          LPSTR lpMultiByteStr, int cbMultiByte, LPCCH lpDefaultChar,
                                          LPBOOL lpUsedDefaultChar) {
  // UTF-8 and UTF-7 refuse the default-character arguments outright, even when nothing would need
  // replacing.
  if (!lpWideCharStr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 || (cbMultiByte && !lpMultiByteStr) ||
      ((CodePage == CP_UTF8 || CodePage == CP_UTF7) && (lpDefaultChar || lpUsedDefaultChar))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t len = cchWideChar == -1 ? u16len(lpWideCharStr) + 1 : static_cast<size_t>(cchWideChar);
  std::string bytes;
  bool usedDefault = false;
  DWORD err = 0;
  bool strict = (dwFlags & WC_ERR_INVALID_CHARS) != 0;
  if (!encode(CodePage, std::u16string_view(lpWideCharStr, len), strict, lpDefaultChar, usedDefault, bytes, err)) {
    SetLastError(err);
    return 0;
  }
  // Set before the size checks, so a size query or a short buffer reports it as well.
  if (lpUsedDefaultChar) *lpUsedDefaultChar = usedDefault ? TRUE : FALSE;
  if (cbMultiByte == 0) return static_cast<int>(bytes.size());
  if (bytes.size() > static_cast<size_t>(cbMultiByte)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(lpMultiByteStr, bytes.data(), bytes.size());
  return static_cast<int>(bytes.size());
}

// Agrees with isUtf8, which treats the default code pages as UTF-8; the two must change together.
extern "C" UINT WINAPI GetACP(void) { return CP_UTF8; }
extern "C" UINT WINAPI GetOEMCP(void) { return CP_UTF8; }

extern "C" LANGID WINAPI GetSystemDefaultLangID(void) {
  const char* locale = nullptr;
  // The first variable that is set and not empty wins, in the order POSIX gives them for character
  // handling.
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"})
    if (const char* v = std::getenv(name); v && *v) {
      locale = v;
      break;
    }
  const std::string l = locale ? locale : "";
  if (l.rfind("ja", 0) == 0) return 1041;
  if (l.rfind("ko", 0) == 0) return 1042;
  // The regional prefixes must be tested before the plain "zh", which would match them all.
  // zh_CN.UTF-8 falls through to 2052, and a locale with no match gives 1033.
  if (l.rfind("zh_TW", 0) == 0) return 1028;
  if (l.rfind("zh_HK", 0) == 0) return 3076;
  if (l.rfind("zh_SG", 0) == 0) return 4100;
  if (l.rfind("zh", 0) == 0) return 2052;
  return 1033;
}

extern "C" LANGID WINAPI GetUserDefaultLangID(void) { return GetSystemDefaultLangID(); }

extern "C" BOOL WINAPI IsValidCodePage(UINT CodePage) {
  if (CodePage == CP_UTF8) return TRUE;
  if (isUtf8(CodePage)) return FALSE;  // pseudo code pages are not code pages
  // Asks by opening the decoding converter, which then stays in the table, as does a failure, so
  // repeated questions are cheap.
  return Lease(CodePage, true).bad() ? FALSE : TRUE;
}

// Lead-byte ranges differ by page: 0xB1 is a lead byte in 936 but a single character in 932.
extern "C" BOOL WINAPI IsDBCSLeadByteEx(UINT CodePage, BYTE TestChar) {
  switch (CodePage) {
    case 932: return (TestChar >= 0x81 && TestChar <= 0x9F) || (TestChar >= 0xE0 && TestChar <= 0xFC);
    case 936:
    case 949:
    case 950: return TestChar >= 0x81 && TestChar <= 0xFE;
    default: return FALSE;  // single-byte code pages and UTF-8
  }
}

// GetACP answers UTF-8, which has no lead bytes in this sense, so the result is always FALSE.
extern "C" BOOL WINAPI IsDBCSLeadByte(BYTE TestChar) { return IsDBCSLeadByteEx(GetACP(), TestChar); }

extern "C" LPSTR WINAPI CharUpperA(LPSTR lpsz) {
  auto v = reinterpret_cast<uintptr_t>(lpsz);
  // The pointer argument may carry a character instead of an address: 0x61 comes back as 0x41.
  // Null takes this path as character 0 and returns null.
  if (v <= 0xFFFF)  // a single character in the low word
    return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(mapCase(static_cast<char32_t>(v & 0xFF), true) & 0xFF));
  mapCaseInPlace(lpsz, std::strlen(lpsz), true);
  return lpsz;
}

extern "C" LPSTR WINAPI CharLowerA(LPSTR lpsz) {
  auto v = reinterpret_cast<uintptr_t>(lpsz);
  if (v <= 0xFFFF)
    return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(mapCase(static_cast<char32_t>(v & 0xFF), false) & 0xFF));
  mapCaseInPlace(lpsz, std::strlen(lpsz), false);
  return lpsz;
}

// The length counts bytes and is not cut short by a terminator, so the caller must own the whole
// range.
extern "C" DWORD WINAPI CharUpperBuffA(LPSTR lpsz, DWORD cchLength) {
  return lpsz ? mapCaseInPlace(lpsz, cchLength, true) : 0;
}

extern "C" DWORD WINAPI CharLowerBuffA(LPSTR lpsz, DWORD cchLength) {
  return lpsz ? mapCaseInPlace(lpsz, cchLength, false) : 0;
}

extern "C" LPSTR WINAPI CharNextA(LPCSTR lpsz) {
  // At the terminator the pointer stays put, so a loop over the string cannot run past its end.
  if (!lpsz || !*lpsz) return const_cast<LPSTR>(lpsz);
  // Steps over the lead byte, then over continuation bytes (10xxxxxx), up to 4 bytes in all. From
  // C3 in C3 A9 78 it moves 2 bytes, to 78.
  const auto* p = reinterpret_cast<const unsigned char*>(lpsz) + 1;
  while (*p && (*p & 0xC0) == 0x80 && p - reinterpret_cast<const unsigned char*>(lpsz) < 4) ++p;
  return const_cast<LPSTR>(reinterpret_cast<const char*>(p));
}

extern "C" LPSTR WINAPI CharPrevA(LPCSTR lpszStart, LPCSTR lpszCurrent) {
  if (!lpszStart || !lpszCurrent || lpszCurrent <= lpszStart) return const_cast<LPSTR>(lpszStart);
  // Backs up over continuation bytes to the lead byte, by 4 bytes at most and never before the
  // start. From the end of 78 C3 A9 it lands on C3.
  const char* p = lpszCurrent - 1;
  while (p > lpszStart && (static_cast<unsigned char>(*p) & 0xC0) == 0x80 && lpszCurrent - p < 4) --p;
  return const_cast<LPSTR>(p);
}

extern "C" int WINAPI lstrlenA(LPCSTR lpString) { return lpString ? static_cast<int>(std::strlen(lpString)) : 0; }
extern "C" int WINAPI lstrlenW(LPCWSTR lpString) { return static_cast<int>(u16len(lpString)); }

// No length is checked: the destination must have room for the source and its terminator.
extern "C" LPSTR WINAPI lstrcpyA(LPSTR lpString1, LPCSTR lpString2) {
  if (!lpString1 || !lpString2) return nullptr;
  return std::strcpy(lpString1, lpString2);
}

extern "C" LPWSTR WINAPI lstrcpyW(LPWSTR lpString1, LPCWSTR lpString2) {
  if (!lpString1 || !lpString2) return nullptr;
  // The extra unit carries the terminator along.
  std::memcpy(lpString1, lpString2, (u16len(lpString2) + 1) * sizeof(WCHAR));
  return lpString1;
}

extern "C" LPSTR WINAPI lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength) {
  if (!lpString1 || !lpString2 || iMaxLength <= 0) return lpString1;
  // strnlen keeps the read within iMaxLength bytes, so a long source is not scanned to its end.
  copyTruncated(std::string_view(lpString2, strnlen(lpString2, static_cast<size_t>(iMaxLength))), lpString1,
                static_cast<DWORD>(iMaxLength));
  return lpString1;
}

extern "C" LPWSTR WINAPI lstrcpynW(LPWSTR lpString1, LPCWSTR lpString2, int iMaxLength) {
  if (!lpString1 || !lpString2 || iMaxLength <= 0) return lpString1;
  // Counts units up to the limit or the terminator, the wide counterpart of strnlen.
  size_t n = 0;
  while (n < static_cast<size_t>(iMaxLength) && lpString2[n]) ++n;
  copyTruncated(std::u16string_view(lpString2, n), lpString1, static_cast<DWORD>(iMaxLength));
  return lpString1;
}

extern "C" LPSTR WINAPI lstrcatA(LPSTR lpString1, LPCSTR lpString2) {
  if (!lpString1 || !lpString2) return nullptr;
  return std::strcat(lpString1, lpString2);
}

// Null compares as an empty string, here and in the three calls below. Case matters only as a
// tie-break.
extern "C" int WINAPI lstrcmpA(LPCSTR lpString1, LPCSTR lpString2) {
  return compareText(codePoints(lpString1 ? lpString1 : ""), codePoints(lpString2 ? lpString2 : ""), false);
}

extern "C" int WINAPI lstrcmpiA(LPCSTR lpString1, LPCSTR lpString2) {
  return compareText(codePoints(lpString1 ? lpString1 : ""), codePoints(lpString2 ? lpString2 : ""), true);
}

extern "C" int WINAPI lstrcmpW(LPCWSTR lpString1, LPCWSTR lpString2) {
  return compareText(codePoints(lpString1 ? lpString1 : u""), codePoints(lpString2 ? lpString2 : u""), false);
}

extern "C" int WINAPI lstrcmpiW(LPCWSTR lpString1, LPCWSTR lpString2) {
  return compareText(codePoints(lpString1 ? lpString1 : u""), codePoints(lpString2 ? lpString2 : u""), true);
}
