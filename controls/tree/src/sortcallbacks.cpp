// Comparators of the grids' dependent sorts.
#include "sortcallbacks.h"

#include <stringutils.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

int Sign(double d) { return d > 0 ? 1 : d < 0 ? -1 : 0; }
LPCSTR Safe(LPCSTR s) { return s ? s : ""; }

// Token n (0-based) of text split at any of the separators; empty when absent.
std::string Token(const std::string& text, const char* separators, int n) {
  size_t pos = 0;
  for (int i = 0;; ++i) {
    size_t end = text.find_first_of(separators, pos);
    if (i == n) return text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    if (end == std::string::npos) return "";
    pos = end + 1;
  }
}

// The day-half marker of the current locale for a time of day.
std::string DayHalfText(const std::tm& date, int hour) {
  std::tm t = date;
  t.tm_hour = hour;
  t.tm_min = t.tm_sec = 0;
  char buf[128] = {};
  strftime(buf, sizeof buf, "%m, %d, %Y, %I, %M, %S, %p", &t);
  return buf;
}

// The text as a local time; false when the date is out of range.
bool ParseMarkupDate(LPCSTR text, time_t* out) {
  std::string s = Safe(text);
  std::string date = Token(s, " ", 0), time = Token(s, " ", 1), half = Token(s, " ", 2);
  std::tm t{};
  t.tm_mon = atoi(Token(date, "/", 0).c_str()) - 1;
  t.tm_mday = atoi(Token(date, "/", 1).c_str());
  t.tm_year = atoi(Token(date, "/", 2).c_str()) - 1900;
  int year = t.tm_year + 1900;
  if (year < 1970 || year > 2038 || t.tm_mon < 0 || t.tm_mon > 11 || t.tm_mday < 1 || t.tm_mday > 31) return false;
  t.tm_hour = atoi(Token(time, ":", 0).c_str());
  t.tm_min = atoi(Token(time, ":", 1).c_str());
  t.tm_sec = atoi(Token(time, ":", 2).c_str());
  // A 12-hour time names its day half; a 24-hour time (no marker) stands as it is.
  if (!half.empty()) {
    bool pm = DayHalfText(t, 18).find(half) != std::string::npos;
    bool am = DayHalfText(t, 6).find(half) != std::string::npos;
    if (pm && !am && t.tm_hour < 12) t.tm_hour += 12;
    else if (am && !pm && t.tm_hour == 12) t.tm_hour = 0;  // 12 AM is the first hour of the day
  }
  t.tm_isdst = -1;
  *out = mktime(&t);
  return true;
}

}  // namespace

int CALLBACK SortAlphaNumAscending(HWND, LPCSTR a, LPCSTR b, ULONG, ULONG) {
  return CStringUtils::AlphaNumericalStrCmp(Safe(a), Safe(b));
}
int CALLBACK SortAlphaNumDescending(HWND, LPCSTR a, LPCSTR b, ULONG, ULONG) {
  return -CStringUtils::AlphaNumericalStrCmp(Safe(a), Safe(b));
}
int CALLBACK SortTextAscending(HWND, LPCSTR a, LPCSTR b, ULONG, ULONG) { return ::lstrcmpA(Safe(a), Safe(b)); }
int CALLBACK SortTextDescending(HWND, LPCSTR a, LPCSTR b, ULONG, ULONG) { return ::lstrcmpA(Safe(b), Safe(a)); }
int CALLBACK SortIntegerAscending(HWND, LPCSTR a, LPCSTR b, ULONG, ULONG) {
  int x = atoi(Safe(a)), y = atoi(Safe(b));
  return x > y ? 1 : x == y ? 0 : -1;
}
int CALLBACK SortIntegerDescending(HWND h, LPCSTR a, LPCSTR b, ULONG d1, ULONG d2) {
  return -SortIntegerAscending(h, a, b, d1, d2);
}
int CALLBACK SortRealAscending(HWND, LPCSTR a, LPCSTR b, ULONG, ULONG) { return Sign(atof(Safe(a)) - atof(Safe(b))); }
int CALLBACK SortRealDescending(HWND h, LPCSTR a, LPCSTR b, ULONG d1, ULONG d2) {
  return -SortRealAscending(h, a, b, d1, d2);
}

int CompareMarkupDates(LPCSTR text1, LPCSTR text2) {
  time_t t1, t2;
  if (!ParseMarkupDate(text1, &t1) || !ParseMarkupDate(text2, &t2)) return 0;
  return t1 > t2 ? 1 : t1 == t2 ? 0 : -1;
}
int CALLBACK CompareMarkupDates(HWND, LPCSTR text1, LPCSTR text2, ULONG, ULONG) {
  return CompareMarkupDates(text1, text2);
}
int CALLBACK CompareMarkupDatesDescending(HWND, LPCSTR text1, LPCSTR text2, ULONG, ULONG) {
  return -CompareMarkupDates(text1, text2);
}
