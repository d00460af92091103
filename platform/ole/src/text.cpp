// UTF-8/UTF-16 conversion, case mapping and GUID text.

#include <cstdio>
#include <cstring>

#include <windows.h>

#include "ole/object.h"

namespace ole {

// Conversions go through the Windows stand-in's UTF-8 code page.
std::u16string Utf8ToUtf16(std::string_view s) {
  if (s.empty()) return {};
  // The first call only measures and the second fills exactly n units. The length is passed
  // explicitly, so no terminator is counted in n. A count of zero or less gives an empty string.
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0);
  std::u16string out(size_t(n > 0 ? n : 0), u'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), out.data(), n);
  return out;
}

std::string Utf16ToUtf8(std::u16string_view s) {
  if (s.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0, nullptr, nullptr);
  std::string out(size_t(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, s.data(), int(s.size()), out.data(), n, nullptr, nullptr);
  return out;
}

size_t Utf16Length(const char16_t* s) {
  size_t n = 0;
  if (s)
    while (s[n]) ++n;
  return n;
}

// The result belongs to the caller and comes from the COM task allocator, so it must go back
// through CoTaskMemFree. The extra unit holds the terminator, because the view need not end in
// one. Returns null when allocation fails.
LPOLESTR TaskStrDup(std::u16string_view s) {
  auto* p = static_cast<LPOLESTR>(CoTaskMemAlloc((s.size() + 1) * sizeof(OLECHAR)));
  if (!p) return nullptr;
  std::memcpy(p, s.data(), s.size() * sizeof(OLECHAR));
  p[s.size()] = 0;
  return p;
}

// Maps one UTF-16 unit to one unit, so string lengths never change. Surrogates and letters outside
// the ranges below come back as they are.
char16_t UpperUnit(char16_t c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? char16_t(c - 0x20) : c;
  // 0xF7 is the division sign, which sits among the lower-case letters without being one.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return char16_t(c - 0x20);
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17F) {
    // Latin Extended-A pairs: even upper, odd lower, except a shifted run.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 0) ? char16_t(c - 1) : c;
    if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    return (c % 2 == 1) ? char16_t(c - 1) : c;
  }
  // 0x3C2 is final sigma; subtracting 0x20 would give 0x3A2, which is not a letter.
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return char16_t(c - 0x20);
  if (c >= 0x430 && c <= 0x44F) return char16_t(c - 0x20);
  if (c >= 0x450 && c <= 0x45F) return char16_t(c - 0x50);
  return c;
}

// Orders by the first differing upper-cased unit. When one string is a prefix of the other, the
// shorter sorts first, so "ab" against "ABC" gives -1.
int CompareNoCase(std::u16string_view a, std::u16string_view b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    char16_t x = UpperUnit(a[i]), y = UpperUnit(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::string GuidToString(const GUID& g) {
  // The text is 38 characters plus the terminator, so it fits in 40.
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(g.Data1),
                unsigned(g.Data2), unsigned(g.Data3), g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4],
                g.Data4[5], g.Data4[6], g.Data4[7]);
  return buf;
}

namespace {
template <class CharT>
bool ParseGuidT(std::basic_string_view<CharT> t, GUID* out) {
  // The braces are optional but must come as a pair: 38 characters with them, 36 without.
  if (t.size() == 38) {
    if (t.front() != '{' || t.back() != '}') return false;
    t = t.substr(1, 36);
  }
  if (t.size() != 36) return false;
  uint8_t bytes[16];
  size_t b = 0;
  // Dashes advance i by one and hex pairs by two, so a pair never straddles a dash and i + k stays
  // at 35 or below. The 32 digits fill all 16 bytes.
  for (size_t i = 0; i < 36;) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (t[i] != '-') return false;
      ++i;
      continue;
    }
    int v = 0;
    for (int k = 0; k < 2; ++k) {
      CharT c = t[i + k];
      int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
      if (d < 0) return false;
      v = v * 16 + d;
    }
    bytes[b++] = uint8_t(v);
    i += 2;
  }
  // The text gives these fields most significant digit first, so they are assembled by shifting,
  // whatever the machine's byte order. Nothing is written to out until the whole text has parsed.
  out->Data1 = (DWORD(bytes[0]) << 24) | (DWORD(bytes[1]) << 16) | (DWORD(bytes[2]) << 8) | bytes[3];
  out->Data2 = WORD((bytes[4] << 8) | bytes[5]);
  out->Data3 = WORD((bytes[6] << 8) | bytes[7]);
  std::memcpy(out->Data4, bytes + 8, 8);
  return true;
}
}  // namespace

bool ParseGuid(std::string_view text, GUID* out) { return out && ParseGuidT(text, out); }
bool ParseGuid(std::u16string_view text, GUID* out) { return out && ParseGuidT(text, out); }

}  // namespace ole

// Gives the same order as comparing the GuidToString texts. It stands outside the namespace
// because GUID is a global type, and lookup for its operators searches there.
bool operator<(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1) return a.Data1 < b.Data1;
  if (a.Data2 != b.Data2) return a.Data2 < b.Data2;
  if (a.Data3 != b.Data3) return a.Data3 < b.Data3;
  return std::memcmp(a.Data4, b.Data4, 8) < 0;
}
