// CString.
#include "pch.h"

#include <cctype>
#include <cstdio>
#include <strings.h>

// Implements a string class on top of the std::string m_s, clamping or rejecting out-of-range
// positions in many methods where std::string would throw. Comparisons, spans and trims read a
// null pointer as an empty string. The shorter overloads hand over to a fuller one: Left and the
// spans end in Mid, the trims in the versions taking a set, and both Format calls in
// AppendFormatV. Code that writes directly into the buffer brackets its work with GetBuffer and
// ReleaseBuffer, which sets the length again.
int CString::Compare(LPCSTR psz) const { return strcmp(m_s.c_str(), psz ? psz : ""); }

int CString::CompareNoCase(LPCSTR psz) const { return strcasecmp(m_s.c_str(), psz ? psz : ""); }

// The full length is more than can remain, and substr cuts the excess.
CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength()); }

CString CString::Mid(int nFirst, int nCount) const {
  if (nFirst < 0) nFirst = 0;
  if (nCount < 0) nCount = 0;
  // substr throws when the start lies past the end, so that case is answered here. A count that is
  // too large is fine: Mid(3, 10) of "Hello" gives "lo".
  if (nFirst >= GetLength()) return CString();
  return CString(m_s.substr(nFirst, nCount));
}

CString CString::Left(int nCount) const { return Mid(0, nCount); }

CString CString::Right(int nCount) const {
  if (nCount < 0) nCount = 0;
  if (nCount >= GetLength()) return *this;
  return CString(m_s.substr(m_s.size() - nCount));
}

// Returns the leading run of characters from the set: "123abc" with the ten digits gives "123". A
// null set gives an empty string.
CString CString::SpanIncluding(LPCSTR pszCharSet) const {
  return Left((int)strspn(m_s.c_str(), pszCharSet ? pszCharSet : ""));
}

// Returns what comes before the first character of the set. With a null or empty set that is the
// whole string, up to the first zero byte.
CString CString::SpanExcluding(LPCSTR pszCharSet) const {
  return Left((int)strcspn(m_s.c_str(), pszCharSet ? pszCharSet : ""));
}

// Returns the next token and moves iStart past its delimiter; runs of delimiters yield no empty
// tokens. For "a,,b" split at commas, the first call returns "a" and sets iStart to 2, the second
// returns "b" and sets 5, and the third returns an empty string and sets -1. Callers should stop
// at -1.
CString CString::Tokenize(LPCSTR pszTokens, int& iStart) const {
  if (iStart < 0 || iStart >= GetLength()) {
    iStart = -1;
    return CString();
  }
  std::string set = pszTokens ? pszTokens : "";
  size_t b = m_s.find_first_not_of(set, iStart);
  if (b == std::string::npos) {
    iStart = -1;
    return CString();
  }
  size_t e = m_s.find_first_of(set, b);
  if (e == std::string::npos) e = m_s.size();
  iStart = (int)(e + 1);
  return CString(m_s.substr(b, e - b));
}

CString& CString::MakeUpper() {
  // The cast matters because toupper is undefined for negative values, which a signed char gives
  // for bytes above 127.
  for (char& c : m_s) c = (char)toupper((unsigned char)c);
  return *this;
}

CString& CString::MakeLower() {
  for (char& c : m_s) c = (char)tolower((unsigned char)c);
  return *this;
}

CString& CString::MakeReverse() {
  std::reverse(m_s.begin(), m_s.end());
  return *this;
}

static const char kSpace[] = " \t\r\n\v\f";

CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char ch) { return TrimRight(ch).TrimLeft(ch); }
CString& CString::Trim(LPCSTR set) { return TrimRight(set).TrimLeft(set); }
CString& CString::TrimLeft() { return TrimLeft(kSpace); }
CString& CString::TrimRight() { return TrimRight(kSpace); }
// A zero ch makes an empty set, so nothing is trimmed.
CString& CString::TrimLeft(char ch) {
  char set[2] = {ch, 0};
  return TrimLeft(set);
}
CString& CString::TrimRight(char ch) {
  char set[2] = {ch, 0};
  return TrimRight(set);
}
CString& CString::TrimLeft(LPCSTR set) {
  size_t b = m_s.find_first_not_of(set ? set : "");
  // No position found means that every character is in the set, so the whole string goes.
  m_s.erase(0, b == std::string::npos ? m_s.size() : b);
  return *this;
}
CString& CString::TrimRight(LPCSTR set) {
  size_t e = m_s.find_last_not_of(set ? set : "");
  m_s.erase(e == std::string::npos ? 0 : e + 1);
  return *this;
}

int CString::Replace(char chOld, char chNew) {
  int n = 0;
  for (char& c : m_s)
    if (c == chOld) {
      c = chNew;
      ++n;
    }
  return n;
}

int CString::Replace(LPCSTR pszOld, LPCSTR pszNew) {
  // An empty search text would match at every position and the loop would not end.
  if (!pszOld || !*pszOld) return 0;
  std::string from = pszOld, to = pszNew ? pszNew : "";
  int n = 0;
  // The search goes on after the inserted text, so replacements are not replaced again: "a" to
  // "aa" in "aba" gives "aabaa" and returns 2.
  for (size_t p = m_s.find(from); p != std::string::npos; p = m_s.find(from, p + to.size())) {
    m_s.replace(p, from.size(), to);
    ++n;
  }
  return n;
}

int CString::Remove(char ch) {
  size_t before = m_s.size();
  m_s.erase(std::remove(m_s.begin(), m_s.end(), ch), m_s.end());
  return (int)(before - m_s.size());
}

// Passes ch on as a C string, so a zero character inserts nothing.
int CString::Insert(int nIndex, char ch) {
  char s[2] = {ch, 0};
  return Insert(nIndex, s);
}

int CString::Insert(int nIndex, LPCSTR psz) {
  if (nIndex < 0) nIndex = 0;
  if (nIndex > GetLength()) nIndex = GetLength();
  m_s.insert(nIndex, psz ? psz : "");
  return GetLength();
}

// A count running past the end removes only what is there. The result is the new length.
int CString::Delete(int nIndex, int nCount) {
  if (nIndex < 0) nIndex = 0;
  if (nCount > 0 && nIndex < GetLength()) m_s.erase(nIndex, nCount);
  return GetLength();
}

void CString::Truncate(int nNewLength) {
  if (nNewLength >= 0 && nNewLength < GetLength()) m_s.resize(nNewLength);
}

int CString::Find(char ch, int nStart) const {
  // A start equal to the length is allowed and finds nothing.
  if (nStart < 0 || nStart > GetLength()) return -1;
  size_t p = m_s.find(ch, nStart);
  return p == std::string::npos ? -1 : (int)p;
}

// An empty pszSub is found at nStart itself, even at the end of the string; a null one returns -1.
int CString::Find(LPCSTR pszSub, int nStart) const {
  if (!pszSub || nStart < 0 || nStart > GetLength()) return -1;
  size_t p = m_s.find(pszSub, nStart);
  return p == std::string::npos ? -1 : (int)p;
}

int CString::ReverseFind(char ch) const {
  size_t p = m_s.rfind(ch);
  return p == std::string::npos ? -1 : (int)p;
}

int CString::FindOneOf(LPCSTR pszCharSet) const {
  size_t p = m_s.find_first_of(pszCharSet ? pszCharSet : "");
  return p == std::string::npos ? -1 : (int)p;
}

void CString::FormatV(LPCSTR pszFormat, va_list args) {
  m_s.clear();
  AppendFormatV(pszFormat, args);
}

// Formats twice, first to measure and then to write. If nothing is produced or vsnprintf reports
// an error, the string stays as it was.
void CString::AppendFormatV(LPCSTR pszFormat, va_list args) {
  if (!pszFormat) return;
  va_list copy;
  // The measuring pass uses up its argument list, so it works on a copy and leaves args for the
  // second pass.
  va_copy(copy, args);
  int n = vsnprintf(nullptr, 0, pszFormat, copy);
  va_end(copy);
  if (n <= 0) return;
  size_t old = m_s.size();
  // One extra byte holds the terminator vsnprintf writes, and the last resize drops it. Appending
  // 123 to "ab" goes from 2 to 6 and then to 5.
  m_s.resize(old + n + 1);
  vsnprintf(&m_s[old], n + 1, pszFormat, args);
  m_s.resize(old + n);
}

void CString::Format(LPCSTR pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  FormatV(pszFormat, args);
  va_end(args);
}

void CString::AppendFormat(LPCSTR pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  AppendFormatV(pszFormat, args);
  va_end(args);
}

BOOL CString::LoadString(UINT nID) { return AfxLookupString(nID, *this); }

// Grows the string to the requested length with zero bytes. The length stays enlarged until
// ReleaseBuffer: after GetBuffer(10) and writing "abcd", ReleaseBuffer(-1) sets it to 4.
LPSTR CString::GetBuffer(int nMinBufLength) {
  if (nMinBufLength > GetLength()) {
    size_t old = m_s.size();
    m_s.resize(nMinBufLength);
    std::fill(m_s.begin() + old, m_s.end(), '\0');
  }
  return m_s.data();
}

LPSTR CString::GetBufferSetLength(int nNewLength) {
  m_s.resize(nNewLength < 0 ? 0 : nNewLength);
  return m_s.data();
}

void CString::ReleaseBuffer(int nNewLength) {
  // The search for the terminator is bounded by the size, so a buffer filled completely keeps its
  // full length.
  if (nNewLength < 0) nNewLength = (int)strnlen(m_s.c_str(), m_s.size());
  if (nNewLength <= GetLength()) m_s.resize(nNewLength);
}

CString operator+(const CString& a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(const CString& a, LPCSTR b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(LPCSTR a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(const CString& a, char b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(char a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}
