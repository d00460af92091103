// The month calendar and date-time picker controls: their state, messages,
// keys, clicks, notifications and painting, and their wrapper classes.
#include "pch.h"

#include <afxdtctl.h>

#include "afximpl.h"

#include <cstdio>
#include <cstring>
#include <tuple>

// Keeps a month calendar and a date-time picker as two window procedures, with each window's state
// in a heap struct held in window slot 0. Messages, keys and clicks change that state through a
// shared Range, then redraw and notify the parent. The picker creates the calendar as a popup that
// it owns. A day chosen there returns as MCN_SELECT, is merged with the picker's time of day and
// closes the popup. The wrapper classes at the end turn their calls into messages, so the window
// classes must be registered before a control is created.
IMPLEMENT_DYNAMIC(CMonthCalCtrl, CWnd)
IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)

namespace {

// ---- calendar arithmetic ------------------------------------------------------------------------

// Days since 1 January 1970 of a civil date, and back.
long long DaysFromCivil(int y, int m, int d) {
  // Years are counted from March, so the leap day falls at the end of a year and January and
  // February belong to the year before.
  y -= m <= 2;
  // Subtracting 399 first makes the division round down for negative years, which keeps yoe within
  // 0 to 399.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = unsigned(y - era * 400);
  const unsigned doy = (153 * unsigned(m + (m > 2 ? -3 : 9)) + 2) / 5 + unsigned(d) - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1 January 1970, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080. 584388 + 135080 -
  // 719468 gives 0.
  return era * 146097 + (long long)doe - 719468;
}

void CivilFromDays(long long z, int& y, int& m, int& d) {
  z += 719468;
  // The 146096 does for negative day numbers what 399 does for years in DaysFromCivil: it rounds
  // the era down, so doe cannot go negative.
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = unsigned(z - era * 146097);
  // Takes out the leap days gathered so far, so that dividing by 365 gives the year of the era
  // even on the last day of a leap year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = int(doy - (153 * mp + 2) / 5 + 1);
  m = int(mp < 10 ? mp + 3 : mp - 9);
  // January and February go back to the following calendar year, undoing the shift made in
  // DaysFromCivil.
  y = int(yoe) + int(era * 400) + (m <= 2);
}

// A month outside 1 to 12 gives 0, so no day of it can pass IsValid. Century years need division
// by 400: February has 28 days in 1900 and 29 in 2000.
int DaysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m == 2) return (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0)) ? 29 : 28;
  return m >= 1 && m <= 12 ? days[m - 1] : 0;
}

// wDayOfWeek is not checked, because callers may leave it unset and Normalise works it out from
// the date. The month is tested before the day, whose limit depends on it.
bool IsValid(const SYSTEMTIME& st) {
  return st.wYear >= 1601 && st.wYear <= 30827 && st.wMonth >= 1 && st.wMonth <= 12 && st.wDay >= 1 &&
         st.wDay <= DaysInMonth(st.wYear, st.wMonth) && st.wHour < 24 && st.wMinute < 60 && st.wSecond < 60 &&
         st.wMilliseconds < 1000;
}

// Weekday and the other derived fields put right.
void Normalise(SYSTEMTIME& st) {
  const long long day = DaysFromCivil(st.wYear, st.wMonth, st.wDay);
  // Day 0 gives 11 % 7 = 4, Thursday. For days before 1970 the remainder can be as low as -6, and
  // adding 11 keeps the sum positive: day -1 gives 10 % 7 = 3, Wednesday.
  st.wDayOfWeek = WORD(((day % 7) + 11) % 7);  // 1 January 1970 was a Thursday
}

// Only the date and weekday are replaced. The hours down to the milliseconds come from timeOfDay,
// so moving by days keeps the time.
SYSTEMTIME FromDay(long long day, const SYSTEMTIME& timeOfDay) {
  int y, m, d;
  CivilFromDays(day, y, m, d);
  SYSTEMTIME st = timeOfDay;
  st.wYear = WORD(y), st.wMonth = WORD(m), st.wDay = WORD(d);
  Normalise(st);
  return st;
}

long long DayOf(const SYSTEMTIME& st) { return DaysFromCivil(st.wYear, st.wMonth, st.wDay); }

// Runs from the largest unit to the smallest, so comparing tuples is comparing in time order. The
// weekday is left out, so a stale one cannot affect the result.
auto Key(const SYSTEMTIME& st) {
  return std::make_tuple(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds);
}
bool Before(const SYSTEMTIME& a, const SYSTEMTIME& b) { return Key(a) < Key(b); }
bool SameDay(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay;
}

SYSTEMTIME Now() {
  SYSTEMTIME st;
  AfxTimeToSystemTime(std::time(nullptr), st);
  return st;
}

// A range of dates or times: the limits that are set.
struct Range {
  DWORD limits = 0;
  // Each is meaningful only while its GDTR_ bit is set in limits. Clearing a limit leaves the old
  // value here, so test the bit before reading.
  SYSTEMTIME low{}, high{};
  // The value pulled inside the limits; byDay compares dates only.
  SYSTEMTIME Clamp(SYSTEMTIME st, bool byDay) const {
    if (limits & GDTR_MIN) {
      // By day, the value takes the limit's date but keeps its own time: with a low of 10 March
      // 08:00, 5 March 15:30 becomes 10 March 15:30. Otherwise it becomes the limit itself, 08:00.
      if (byDay ? DayOf(st) < DayOf(low) : Before(st, low)) st = byDay ? FromDay(DayOf(low), st) : low;
    }
    if (limits & GDTR_MAX) {
      if (byDay ? DayOf(st) > DayOf(high) : Before(high, st)) st = byDay ? FromDay(DayOf(high), st) : high;
    }
    // Done even when no limit applied, so the result has a correct weekday whatever the caller
    // passed in.
    Normalise(st);
    return st;
  }
  bool Holds(const SYSTEMTIME& st, bool byDay) const {
    if ((limits & GDTR_MIN) && (byDay ? DayOf(st) < DayOf(low) : Before(st, low))) return false;
    if ((limits & GDTR_MAX) && (byDay ? DayOf(st) > DayOf(high) : Before(high, st))) return false;
    return true;
  }
  // Writes two entries whatever the limits, with zeros for an unset one, so the caller must supply
  // an array of two. A null pointer just asks for the flags.
  LRESULT Get(LPARAM l) const {
    if (auto* out = reinterpret_cast<SYSTEMTIME*>(l)) {
      out[0] = (limits & GDTR_MIN) ? low : SYSTEMTIME{};
      out[1] = (limits & GDTR_MAX) ? high : SYSTEMTIME{};
    }
    return limits;
  }
  // Replaces the whole range: a limit whose flag is missing is dropped, and no flags at all clears
  // both, even with a null pointer.
  bool Set(WPARAM w, LPARAM l) {
    const auto* in = reinterpret_cast<const SYSTEMTIME*>(l);
    DWORD wanted = DWORD(w) & (GDTR_MIN | GDTR_MAX);
    if (wanted && !in) return false;
    // Both limits are checked before anything is stored, so a refused call leaves the old range in
    // force.
    if ((wanted & GDTR_MIN) && !IsValid(in[0])) return false;
    if ((wanted & GDTR_MAX) && !IsValid(in[1])) return false;
    limits = wanted;
    if (wanted & GDTR_MIN) low = in[0], Normalise(low);
    if (wanted & GDTR_MAX) high = in[1], Normalise(high);
    return true;
  }
};

// Sends a notification to the parent, or to the window given.
LRESULT Notify(HWND h, UINT code, NMHDR& header, HWND to = nullptr) {
  // The header must be the first member of any larger notification struct, since the receiver
  // casts its address back to that struct. SendMessage returns after the handler has run, so the
  // caller may keep the struct on its stack.
  header.hwndFrom = h;
  header.idFrom = (UINT_PTR)::GetDlgCtrlID(h);
  header.code = code;
  if (!to) to = ::GetParent(h);
  return to ? ::SendMessage(to, WM_NOTIFY, header.idFrom, (LPARAM)&header) : 0;
}

// The picker's own message to its drop-down calendar: l is the picker, which
// gets the calendar's notifications.
constexpr UINT kNotifyPicker = MCM_FIRST + 0x7F;

HFONT ControlFont() { return (HFONT)::GetStockObject(DEFAULT_GUI_FONT); }

// ---- month calendar -----------------------------------------------------------------------------

constexpr int kTitleHeight = 24, kHeaderHeight = 18, kCellWidth = 28, kCellHeight = 18;

struct Calendar {
  SYSTEMTIME sel{};
  SYSTEMTIME today{};
  bool ownToday = false;
  Range range;
  // Null for a calendar that stands alone, in which case Notify sends to the parent.
  HWND picker = nullptr;  // the picker whose drop-down this is
  // The first day shown: the Sunday on or before the first of sel's month.
  long long FirstShown() const {
    // If the month starts on a Wednesday, weekday is 3 and the grid starts three days earlier. If
    // it starts on a Sunday, the grid starts on the first itself.
    const long long first = DaysFromCivil(sel.wYear, sel.wMonth, 1);
    const int weekday = int(((first % 7) + 11) % 7);
    return first - weekday;
  }
};

// Null before WM_NCCREATE has stored the state and again after WM_NCDESTROY has cleared it, so
// CalendarProc has to test it.
Calendar* CalendarOf(HWND h) { return reinterpret_cast<Calendar*>(::GetWindowLongPtr(h, 0)); }

// The path for user selection by key or click. A day outside the range is moved to the nearest
// limit, and select marks a final choice as opposed to a move.
void SelectDay(HWND h, Calendar* c, SYSTEMTIME st, bool select) {
  st = c->range.Clamp(st, true);
  const bool changed = !SameDay(st, c->sel);
  // Stored before any notification goes out, so a handler that asks for the selection gets the new
  // day.
  c->sel = st;
  ::InvalidateRect(h, nullptr, TRUE);
  NMSELCHANGE n{};
  n.stSelStart = n.stSelEnd = c->sel;
  if (changed) Notify(h, MCN_SELCHANGE, n.nmhdr, c->picker);
  // Sent even if the day is unchanged, so Enter on the current day still counts as a choice. A
  // picker answers by destroying this calendar, which frees c, so neither this function nor its
  // callers may use c afterwards.
  if (select) Notify(h, MCN_SELECT, n.nmhdr, c->picker);
}

void PaintCalendar(HWND h, Calendar* c) {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(h, &ps);
  RECT rc;
  ::GetClientRect(h, &rc);
  ::FillRect(dc, &rc, ::GetSysColorBrush(COLOR_WINDOW));
  HGDIOBJ oldFont = ::SelectObject(dc, ControlFont());
  ::SetBkMode(dc, TRANSPARENT);
  static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
  char title[64];
  // The index turns months 1 to 12 into 0 to 11, and also stays inside the table for a month of 0.
  std::snprintf(title, sizeof title, "%s %u", kMonths[(c->sel.wMonth + 11) % 12], unsigned(c->sel.wYear));
  RECT band{rc.left, rc.top, rc.right, rc.top + kTitleHeight};
  ::FillRect(dc, &band, ::GetSysColorBrush(COLOR_ACTIVECAPTION));
  ::SetTextColor(dc, ::GetSysColor(COLOR_CAPTIONTEXT));
  ::DrawText(dc, title, -1, &band, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
  for (int i = 0; i < 7; ++i) {
    RECT cell{i * kCellWidth, kTitleHeight, (i + 1) * kCellWidth, kTitleHeight + kHeaderHeight};
    ::DrawText(dc, kDays[i], -1, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  const long long first = c->FirstShown();
  const SYSTEMTIME today = c->ownToday ? c->today : Now();
  // Six weeks fit any month: at most 6 leading days and 31 of its own make 37 of the 42 cells.
  for (int i = 0; i < 42; ++i) {
    SYSTEMTIME day = FromDay(first + i, SYSTEMTIME{});
    const int top = kTitleHeight + kHeaderHeight + (i / 7) * kCellHeight, left = (i % 7) * kCellWidth;
    RECT cell{left, top, left + kCellWidth, top + kCellHeight};
    const bool inMonth = day.wMonth == c->sel.wMonth, chosen = SameDay(day, c->sel);
    // The chosen day's fill and text colour win over the grey used for days of other months or
    // outside the range.
    if (chosen) ::FillRect(dc, &cell, ::GetSysColorBrush(COLOR_HIGHLIGHT));
    if (SameDay(day, today) && !(::GetWindowLongPtr(h, GWL_STYLE) & MCS_NOTODAY)) {
      ::Draw3dRect(dc, &cell, RGB(200, 0, 0), RGB(200, 0, 0));
    }
    ::SetTextColor(dc, chosen ? ::GetSysColor(COLOR_HIGHLIGHTTEXT)
                              : !c->range.Holds(day, true) || !inMonth ? ::GetSysColor(COLOR_GRAYTEXT)
                                                                       : ::GetSysColor(COLOR_WINDOWTEXT));
    char number[4];
    std::snprintf(number, sizeof number, "%u", unsigned(day.wDay));
    ::DrawText(dc, number, -1, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  ::SelectObject(dc, oldFont);
  ::EndPaint(h, &ps);
}

LRESULT CALLBACK CalendarProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  Calendar* c = CalendarOf(h);
  switch (msg) {
    case WM_NCCREATE: {
      auto* made = new Calendar;
      made->sel = Now();
      // The time is zeroed because the calendar deals in days. Later moves carry this time of day
      // along with the date.
      made->sel.wHour = made->sel.wMinute = made->sel.wSecond = made->sel.wMilliseconds = 0;
      ::SetWindowLongPtr(h, 0, (LONG_PTR)made);
      return ::DefWindowProc(h, msg, w, l);
    }
    case WM_NCDESTROY:
      // The slot is cleared along with the delete, so a late message finds null and goes to
      // DefWindowProc instead of freed memory.
      delete c;
      ::SetWindowLongPtr(h, 0, 0);
      return 0;
  }
  if (!c) return ::DefWindowProc(h, msg, w, l);
  switch (msg) {
    case MCM_GETCURSEL:
      if (!l) return FALSE;
      *reinterpret_cast<SYSTEMTIME*>(l) = c->sel;
      return TRUE;
    case MCM_SETCURSEL: {
      const auto* st = reinterpret_cast<const SYSTEMTIME*>(l);
      // A day outside the range is refused, not clamped, and a successful change sends no
      // notification. SelectDay differs on both points.
      if (!st || !IsValid(*st) || !c->range.Holds(*st, true)) return FALSE;
      c->sel = *st;
      Normalise(c->sel);
      ::InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case MCM_GETTODAY:
      if (!l) return FALSE;
      *reinterpret_cast<SYSTEMTIME*>(l) = c->ownToday ? c->today : Now();
      return TRUE;
    case MCM_SETTODAY: {
      const auto* st = reinterpret_cast<const SYSTEMTIME*>(l);
      // A null or invalid date goes back to following the system clock.
      c->ownToday = st && IsValid(*st);
      if (c->ownToday) c->today = *st, Normalise(c->today);
      ::InvalidateRect(h, nullptr, TRUE);
      return 0;
    }
    case kNotifyPicker: c->picker = (HWND)l; return 0;
    case MCM_GETRANGE: return c->range.Get(l);
    case MCM_SETRANGE:
      if (!c->range.Set(w, l)) return FALSE;
      // The new range may leave out the current selection, so it is pulled inside, without
      // notifying the parent.
      c->sel = c->range.Clamp(c->sel, true);
      ::InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    // Asks a dialog to pass the arrow keys here rather than use them to move between controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_KEYDOWN: {
      const long long day = DayOf(c->sel);
      switch (w) {
        case VK_LEFT: SelectDay(h, c, FromDay(day - 1, c->sel), false); return 0;
        case VK_RIGHT: SelectDay(h, c, FromDay(day + 1, c->sel), false); return 0;
        case VK_UP: SelectDay(h, c, FromDay(day - 7, c->sel), false); return 0;
        case VK_DOWN: SelectDay(h, c, FromDay(day + 7, c->sel), false); return 0;
        case VK_PRIOR:
        case VK_NEXT: {
          // A month back or on, on the same day where the month has it.
          int y = c->sel.wYear, m = c->sel.wMonth + (w == VK_NEXT ? 1 : -1);
          // The month is brought back into 1 to 12, with the year carried, before DaysInMonth is
          // asked about it below.
          if (m < 1) m = 12, --y;
          if (m > 12) m = 1, ++y;
          SYSTEMTIME st = c->sel;
          // 31 March back one month becomes 28 February, or 29 in a leap year. The shorter day
          // then stays: going forward again gives the 28th or 29th of March.
          st.wYear = WORD(y), st.wMonth = WORD(m), st.wDay = WORD(std::min<int>(st.wDay, DaysInMonth(y, m)));
          SelectDay(h, c, st, false);
          return 0;
        }
        case VK_RETURN:
        case VK_SPACE: SelectDay(h, c, c->sel, true); return 0;
      }
      break;
    }
    case WM_LBUTTONDOWN: {
      const int x = GET_X_LPARAM(l), y = GET_Y_LPARAM(l);
      const int top = kTitleHeight + kHeaderHeight;
      // The title, the weekday row and the space beyond the grid take no clicks.
      if (x < 0 || x >= 7 * kCellWidth || y < top || y >= top + 6 * kCellHeight) return 0;
      // The row is divided out before it is multiplied by 7. A click at x 100, y 70 is in row (70
      // - 42) / 18 = 1 and column 100 / 28 = 3, so it means the first day shown plus 10.
      const long long day = c->FirstShown() + (y - top) / kCellHeight * 7 + x / kCellWidth;
      const SYSTEMTIME st = FromDay(day, c->sel);
      // Tested here because SelectDay would clamp, and a click on a greyed day would then choose a
      // different one.
      if (c->range.Holds(st, true)) SelectDay(h, c, st, true);
      return 0;
    }
    case WM_PAINT: PaintCalendar(h, c); return 0;
  }
  return ::DefWindowProc(h, msg, w, l);
}

// ---- date-time picker ---------------------------------------------------------------------------

// One field of the shown text: where it stands and what it shows.
enum class Part { kText, kDay, kWeekday, kMonth, kYear, kHour12, kHour24, kMinute, kSecond, kAmPm };
struct Field {
  Part part;
  std::string text;
};

struct Picker {
  SYSTEMTIME time{};
  // While false, time keeps its last value.
  bool valid = true;  // false: no time (DTS_SHOWNONE)
  Range range;
  std::string format;  // empty: the style's
  int field = 0;       // the field the arrow keys change (an index among the editable ones)
  // Null while the drop-down is closed; the code uses this as its test for open.
  HWND calendar = nullptr;
};

Picker* PickerOf(HWND h) { return reinterpret_cast<Picker*>(::GetWindowLongPtr(h, 0)); }
DWORD StyleOf(HWND h) { return (DWORD)::GetWindowLongPtr(h, GWL_STYLE); }

std::string StyleFormat(DWORD style) {
  // The whole mask is compared because DTS_TIMEFORMAT has more than one bit and shares one with
  // DTS_UPDOWN, so a plain non-zero test would also match that style alone.
  if ((style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT) return "HH:mm:ss";
  if (style & DTS_LONGDATEFORMAT) return "dddd, MMMM dd, yyyy";
  return "M/d/yyyy";
}

// The format's fields: runs of one letter are elements, 'quoted' text and
// anything else is shown as it stands.
std::vector<Field> Fields(const std::string& format, const SYSTEMTIME& st) {
  static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
  static const char* const kDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                      "Thursday", "Friday", "Saturday"};
  std::vector<Field> out;
  char buf[32];
  for (size_t i = 0; i < format.size();) {
    const char c = format[i];
    if (c == '\'') {
      size_t end = format.find('\'', i + 1);
      // An unclosed quote takes the rest of the format as text. i then ends one past the size,
      // which the loop's test accepts as the end.
      if (end == std::string::npos) end = format.size();
      out.push_back({Part::kText, format.substr(i + 1, end - i - 1)});
      i = end + 1;
      continue;
    }
    size_t n = 1;
    while (i + n < format.size() && format[i + n] == c) ++n;
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    const int hour12 = st.wHour % 12 == 0 ? 12 : st.wHour % 12;
    switch (c) {
      case 'd':
        // Three letters give the short name and four or more the full one, while one or two give
        // the day of the month, so one letter yields two different parts.
        if (n >= 3) out.push_back({Part::kWeekday, n == 3 ? std::string(kDays[st.wDayOfWeek % 7], 3) : kDays[st.wDayOfWeek % 7]});
        else std::snprintf(buf, sizeof buf, n == 2 ? "%02u" : "%u", unsigned(st.wDay)), out.push_back({Part::kDay, buf});
        break;
      case 'M': {
        const char* name = kMonths[(st.wMonth + 11) % 12];
        if (n >= 3) out.push_back({Part::kMonth, n == 3 ? std::string(name, 3) : name});
        else std::snprintf(buf, sizeof buf, n == 2 ? "%02u" : "%u", unsigned(st.wMonth)), out.push_back({Part::kMonth, buf});
        break;
      }
      case 'y':
        // For 2005, "y" shows 5, "yy" shows 05 and three or more letters show 2005.
        if (n <= 2) std::snprintf(buf, sizeof buf, n == 2 ? "%02u" : "%u", unsigned(st.wYear % 100));
        else std::snprintf(buf, sizeof buf, "%u", unsigned(st.wYear));
        out.push_back({Part::kYear, buf});
        break;
      case 'h': std::snprintf(buf, sizeof buf, n >= 2 ? "%02d" : "%d", hour12), out.push_back({Part::kHour12, buf}); break;
      case 'H':
        std::snprintf(buf, sizeof buf, n >= 2 ? "%02u" : "%u", unsigned(st.wHour)), out.push_back({Part::kHour24, buf});
        break;
      case 'm':
        std::snprintf(buf, sizeof buf, n >= 2 ? "%02u" : "%u", unsigned(st.wMinute)), out.push_back({Part::kMinute, buf});
        break;
      case 's':
        std::snprintf(buf, sizeof buf, n >= 2 ? "%02u" : "%u", unsigned(st.wSecond)), out.push_back({Part::kSecond, buf});
        break;
      case 't': out.push_back({Part::kAmPm, std::string(st.wHour < 12 ? "AM" : "PM").substr(0, n >= 2 ? 2 : 1)}); break;
      // Separators and unknown letters come out unchanged, repeats included.
      default: out.push_back({Part::kText, format.substr(i, n)}); break;
    }
    i += n;
  }
  return out;
}

std::vector<Field> PickerFields(HWND h, const Picker* p) {
  // The style is read on each call, so without a custom format the text follows a later style
  // change at the next redraw.
  return Fields(p->format.empty() ? StyleFormat(StyleOf(h)) : p->format, p->time);
}

std::string ShownText(HWND h, const Picker* p) {
  std::string text;
  for (const Field& f : PickerFields(h, p)) text += f.text;
  return text;
}

// The list that Picker::field indexes, in display order. Weekdays are left out because they follow
// from the date: "dddd, MMMM dd, yyyy" gives month 0, day 1, year 2.
std::vector<Part> EditableParts(HWND h, const Picker* p) {
  std::vector<Part> parts;
  for (const Field& f : PickerFields(h, p))
    if (f.part != Part::kText && f.part != Part::kWeekday) parts.push_back(f.part);
  return parts;
}

// Decides how the range is applied. Without a time field the limits compare dates only, so a
// hidden time of day cannot push a date out of range.
bool TimeShown(HWND h, const Picker* p) {
  for (Part part : EditableParts(h, p))
    if (part == Part::kHour12 || part == Part::kHour24 || part == Part::kMinute || part == Part::kSecond ||
        part == Part::kAmPm)
      return true;
  return false;
}

// The window text follows the time (a picker takes no other text).
void ShowTime(HWND h, const Picker* p) {
  ::DefWindowProc(h, WM_SETTEXT, 0, (LPARAM)(p->valid ? ShownText(h, p).c_str() : ""));
  ::InvalidateRect(h, nullptr, TRUE);
}

// For changes made by the user. Messages from the program call ShowTime instead and send nothing.
// The text is updated first, so the parent's handler can already read it.
void Changed(HWND h, Picker* p) {
  ShowTime(h, p);
  NMDATETIMECHANGE n{};
  n.dwFlags = p->valid ? GDT_VALID : GDT_NONE;
  n.st = p->time;
  Notify(h, DTN_DATETIMECHANGE, n.nmhdr);
}

// One step of a field up or down, within its own range and the picker's.
void Step(HWND h, Picker* p, int delta) {
  const std::vector<Part> parts = EditableParts(h, p);
  // The empty test must come before the clamp below, whose upper bound would otherwise be -1.
  if (parts.empty() || !p->valid) return;
  SYSTEMTIME st = p->time;
  // Wraps within lo to hi without carrying into other fields. Month 0 gives 1 + (-1 + 12) % 12 =
  // 12, and a minute stepped up from 59 gives 0 with the hour unchanged.
  auto wrap = [](int v, int lo, int hi) { return lo + ((v - lo) % (hi - lo + 1) + (hi - lo + 1)) % (hi - lo + 1); };
  switch (parts[size_t(std::clamp(p->field, 0, int(parts.size()) - 1))]) {
    case Part::kDay: st.wDay = WORD(wrap(st.wDay + delta, 1, DaysInMonth(st.wYear, st.wMonth))); break;
    case Part::kMonth:
      st.wMonth = WORD(wrap(st.wMonth + delta, 1, 12));
      // The month changes first, then the day is cut to fit: 31 January stepped up becomes 28 or
      // 29 February. The year case does the same for 29 February.
      st.wDay = WORD(std::min<int>(st.wDay, DaysInMonth(st.wYear, st.wMonth)));
      break;
    case Part::kYear:
      st.wYear = WORD(std::clamp(st.wYear + delta, 1601, 30827));
      st.wDay = WORD(std::min<int>(st.wDay, DaysInMonth(st.wYear, st.wMonth)));
      break;
    case Part::kHour12:
    case Part::kHour24: st.wHour = WORD(wrap(st.wHour + delta, 0, 23)); break;
    case Part::kMinute: st.wMinute = WORD(wrap(st.wMinute + delta, 0, 59)); break;
    case Part::kSecond: st.wSecond = WORD(wrap(st.wSecond + delta, 0, 59)); break;
    // Both directions do the same, since there are two halves: 9 becomes 21, and 21 becomes 9.
    case Part::kAmPm: st.wHour = WORD((st.wHour + 12) % 24); break;
    default: return;
  }
  // Clamp also corrects the weekday, which the cases above leave stale.
  p->time = p->range.Clamp(st, !TimeShown(h, p));
  Changed(h, p);
}

void CloseCalendar(HWND h, Picker* p) {
  if (!p->calendar) return;
  HWND calendar = p->calendar;
  // Cleared before the window is destroyed, because destroying it can send messages back to the
  // picker. A nested call then returns at once, and DTN_CLOSEUP goes out once.
  p->calendar = nullptr;
  ::DestroyWindow(calendar);
  NMHDR n{};
  Notify(h, DTN_CLOSEUP, n);
}

void DropDown(HWND h, Picker* p) {
  if (p->calendar || !::IsWindowEnabled(h)) return;
  RECT box;
  ::GetWindowRect(h, &box);
  // The client size is seven columns by six rows plus the title and weekday rows, with 2 added for
  // a one-pixel border on each side: 198 by 152.
  p->calendar = ::CreateWindowExA(0, MONTHCAL_CLASS, "", WS_POPUP | WS_BORDER, box.left, box.bottom,
                                  7 * kCellWidth + 2, kTitleHeight + kHeaderHeight + 6 * kCellHeight + 2, h, nullptr,
                                  nullptr, nullptr);
  if (!p->calendar) return;
  ::SendMessage(p->calendar, kNotifyPicker, 0, (LPARAM)h);
  // An unset limit may be zero or stale here. That does no harm, since Range::Set reads just the
  // entries whose flags are set.
  SYSTEMTIME limits[2] = {p->range.low, p->range.high};
  ::SendMessage(p->calendar, MCM_SETRANGE, p->range.limits, (LPARAM)limits);
  // With no time held, today is offered. If that lies outside the range, MCM_SETCURSEL refuses it
  // and the calendar keeps the day that MCM_SETRANGE clamped.
  SYSTEMTIME shown = p->valid ? p->time : Now();
  ::SendMessage(p->calendar, MCM_SETCURSEL, 0, (LPARAM)&shown);
  NMHDR n{};
  Notify(h, DTN_DROPDOWN, n);
  // Tested again because the parent's DTN_DROPDOWN handler may have closed the calendar. It is
  // shown without activation so that focus and keys stay with the picker, which forwards them.
  if (p->calendar) ::ShowWindow(p->calendar, SW_SHOWNOACTIVATE);
}

void PaintPicker(HWND h, Picker* p) {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(h, &ps);
  RECT rc;
  ::GetClientRect(h, &rc);
  const bool enabled = ::IsWindowEnabled(h);
  ::FillRect(dc, &rc, ::GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
  ::Draw3dRect(dc, &rc, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
  const RECT arrow = AfxDrawDropButton(dc, rc);
  HGDIOBJ oldFont = ::SelectObject(dc, ControlFont());
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ::GetSysColor(enabled && p->valid ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  // The text stops two pixels short of the drop button.
  RECT text{rc.left + 4, rc.top, arrow.left - 2, rc.bottom};
  const std::string shown = ShownText(h, p);
  ::DrawText(dc, shown.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  ::SelectObject(dc, oldFont);
  ::EndPaint(h, &ps);
}

LRESULT CALLBACK PickerProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  Picker* p = PickerOf(h);
  switch (msg) {
    case WM_NCCREATE: {
      auto* made = new Picker;
      made->time = Now();
      ::SetWindowLongPtr(h, 0, (LONG_PTR)made);
      LRESULT r = ::DefWindowProc(h, msg, w, l);
      // Must follow DefWindowProc, which sets the window text from the creation title and would
      // overwrite the time.
      ShowTime(h, made);
      return r;
    }
    case WM_NCDESTROY:
      // The popup goes while p is still alive, since its destruction may send messages here. No
      // DTN_CLOSEUP is sent on this path.
      if (p && p->calendar) ::DestroyWindow(p->calendar);
      delete p;
      ::SetWindowLongPtr(h, 0, 0);
      return 0;
  }
  if (!p) return ::DefWindowProc(h, msg, w, l);
  switch (msg) {
    case DTM_GETSYSTEMTIME:
      if (!l) return GDT_ERROR;
      *reinterpret_cast<SYSTEMTIME*>(l) = p->time;
      return p->valid ? GDT_VALID : GDT_NONE;
    case DTM_SETSYSTEMTIME: {
      if (w == GDT_NONE) {
        // Without DTS_SHOWNONE the picker must hold a time, so clearing it is refused.
        if (!(StyleOf(h) & DTS_SHOWNONE)) return FALSE;
        p->valid = false;
      } else {
        const auto* st = reinterpret_cast<const SYSTEMTIME*>(l);
        if (!st || !IsValid(*st)) return FALSE;
        // A valid time outside the range is moved to the limit and accepted, whereas the
        // calendar's MCM_SETCURSEL refuses one.
        p->time = p->range.Clamp(*st, !TimeShown(h, p));
        p->valid = true;
      }
      ShowTime(h, p);
      return TRUE;
    }
    case DTM_GETRANGE: return p->range.Get(l);
    case DTM_SETRANGE:
      if (!p->range.Set(w, l)) return FALSE;
      p->time = p->range.Clamp(p->time, !TimeShown(h, p));
      ShowTime(h, p);
      return TRUE;
    case DTM_SETFORMATA:
      p->format = l ? reinterpret_cast<LPCSTR>(l) : "";
      // The old index counted the fields of the previous format and could now mean a different
      // one.
      p->field = 0;
      ShowTime(h, p);
      return TRUE;
    case DTM_GETMONTHCAL: return (LRESULT)p->calendar;
    case DTM_CLOSEMONTHCAL: CloseCalendar(h, p); return 0;
    // ShowTime gets past this refusal by calling DefWindowProc directly.
    case WM_SETTEXT: return FALSE;  // the text follows the time only
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(l);
      if (header && header->hwndFrom == p->calendar && header->code == MCN_SELECT) {
        // The picked day, at the time of day the picker holds.
        const auto* pick = reinterpret_cast<const NMSELCHANGE*>(l);
        // Copied out because the notification struct belongs to SelectDay, which is still running
        // below this call.
        SYSTEMTIME st = pick->stSelStart;
        st.wHour = p->time.wHour, st.wMinute = p->time.wMinute, st.wSecond = p->time.wSecond;
        st.wMilliseconds = p->time.wMilliseconds;
        p->time = p->range.Clamp(st, !TimeShown(h, p));
        p->valid = true;
        // The parent hears DTN_DATETIMECHANGE first and DTN_CLOSEUP second.
        Changed(h, p);
        CloseCalendar(h, p);
      }
      return 0;
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
      // An open calendar takes every key but Escape. Enter or Space there comes back as
      // MCN_SELECT, which closes it.
      if (p->calendar) {
        if (w == VK_ESCAPE) CloseCalendar(h, p);
        else ::SendMessage(p->calendar, WM_KEYDOWN, w, l);
        return 0;
      }
      switch (w) {
        case VK_LEFT: p->field = std::max(0, p->field - 1); return 0;
        // With no editable field this gives -1. Step returns early in that case, and VK_LEFT
        // brings the index back to 0.
        case VK_RIGHT: p->field = std::min(int(EditableParts(h, p).size()) - 1, p->field + 1); return 0;
        case VK_UP: Step(h, p, 1); return 0;
        case VK_DOWN:
          if (::GetKeyState(VK_MENU) < 0) DropDown(h, p);
          else Step(h, p, -1);
          return 0;
        case VK_F4: DropDown(h, p); return 0;
      }
      break;
    case WM_LBUTTONDOWN: {
      ::SetFocus(h);
      RECT rc;
      ::GetClientRect(h, &rc);
      // The rightmost 17 pixels act as the button: in a client area 120 wide, clicks from x 103
      // on. A second click there closes the calendar.
      if (GET_X_LPARAM(l) >= rc.right - 17) {
        if (p->calendar) CloseCalendar(h, p);
        else DropDown(h, p);
      }
      return 0;
    }
    case WM_KILLFOCUS:
      // w is the window gaining the focus. Focus moving to the drop-down itself must not close it.
      if (p->calendar && (HWND)w != p->calendar) CloseCalendar(h, p);
      break;
    case WM_ENABLE:
      if (!w) CloseCalendar(h, p);
      ::InvalidateRect(h, nullptr, TRUE);
      break;
    case WM_PAINT: PaintPicker(h, p); return 0;
  }
  return ::DefWindowProc(h, msg, w, l);
}

}  // namespace

// Must run before either control is created, including the calendar that DropDown makes by class
// name.
void AfxRegisterDateTimeClasses() {
  AfxRegisterControlClass(DATETIMEPICK_CLASS, PickerProc);
  AfxRegisterControlClass(MONTHCAL_CLASS, CalendarProc);
}

// Gives local time with zero milliseconds. tm counts years from 1900 and months from 0, hence the
// offsets.
void AfxTimeToSystemTime(time_t t, SYSTEMTIME& st) {
  std::tm tm{};
  localtime_r(&t, &tm);
  st = SYSTEMTIME{};
  st.wYear = WORD(tm.tm_year + 1900), st.wMonth = WORD(tm.tm_mon + 1), st.wDay = WORD(tm.tm_mday);
  st.wDayOfWeek = WORD(tm.tm_wday);
  // A leap second can be reported as 60, which IsValid would refuse, so it is held at 59.
  st.wHour = WORD(tm.tm_hour), st.wMinute = WORD(tm.tm_min), st.wSecond = WORD(std::min(tm.tm_sec, 59));
}

// Reads st as local time and drops the milliseconds. On failure t is left as it was.
bool AfxSystemTimeToTime(const SYSTEMTIME& st, time_t& t) {
  if (!IsValid(st)) return false;
  std::tm tm{};
  tm.tm_year = st.wYear - 1900, tm.tm_mon = st.wMonth - 1, tm.tm_mday = st.wDay;
  tm.tm_hour = st.wHour, tm.tm_min = st.wMinute, tm.tm_sec = st.wSecond;
  // A negative value makes mktime work out whether daylight saving applies on that date.
  tm.tm_isdst = -1;
  const time_t made = std::mktime(&tm);
  if (made == (time_t)-1) return false;
  t = made;
  return true;
}

// ---- wrappers -----------------------------------------------------------------------------------

#define SEND(m, w, l) ::SendMessage(m_hWnd, (m), (WPARAM)(w), (LPARAM)(l))

BOOL CMonthCalCtrl::Create(DWORD s, const RECT& r, CWnd* p, UINT id) {
  return CreateEx(0, MONTHCAL_CLASS, "", s | WS_CHILD, r, p, id);
}
BOOL CMonthCalCtrl::GetCurSel(LPSYSTEMTIME st) const { return (BOOL)SEND(MCM_GETCURSEL, 0, st); }
BOOL CMonthCalCtrl::SetCurSel(const SYSTEMTIME* st) { return (BOOL)SEND(MCM_SETCURSEL, 0, st); }
// Either pointer may be null. A limit that is not set comes back as zeros, so check the returned
// flags before using it.
DWORD CMonthCalCtrl::GetRange(LPSYSTEMTIME lo, LPSYSTEMTIME hi) const {
  SYSTEMTIME both[2] = {};
  DWORD limits = (DWORD)SEND(MCM_GETRANGE, 0, both);
  if (lo) *lo = both[0];
  if (hi) *hi = both[1];
  return limits;
}
// A null pointer means no limit on that side, and it also removes one set earlier, since the
// message replaces the whole range.
BOOL CMonthCalCtrl::SetRange(const SYSTEMTIME* lo, const SYSTEMTIME* hi) {
  SYSTEMTIME both[2] = {lo ? *lo : SYSTEMTIME{}, hi ? *hi : SYSTEMTIME{}};
  return (BOOL)SEND(MCM_SETRANGE, (lo ? GDTR_MIN : 0) | (hi ? GDTR_MAX : 0), both);
}
BOOL CMonthCalCtrl::GetToday(LPSYSTEMTIME st) const { return (BOOL)SEND(MCM_GETTODAY, 0, st); }
void CMonthCalCtrl::SetToday(const SYSTEMTIME* st) { SEND(MCM_SETTODAY, 0, st); }

BOOL CDateTimeCtrl::Create(DWORD s, const RECT& r, CWnd* p, UINT id) {
  return CreateEx(0, DATETIMEPICK_CLASS, "", s | WS_CHILD, r, p, id);
}
DWORD CDateTimeCtrl::GetTime(LPSYSTEMTIME st) const { return (DWORD)SEND(DTM_GETSYSTEMTIME, 0, st); }
BOOL CDateTimeCtrl::SetTime(const SYSTEMTIME* st) {
  // A null time asks for the empty state, which succeeds just for a picker with DTS_SHOWNONE.
  return (BOOL)SEND(DTM_SETSYSTEMTIME, st ? GDT_VALID : GDT_NONE, st);
}
// t is written just when the answer is GDT_VALID. A time that will not convert to time_t gives
// GDT_ERROR, and an empty picker gives GDT_NONE.
DWORD CDateTimeCtrl::GetTime(time_t& t) const {
  SYSTEMTIME st{};
  DWORD answer = GetTime(&st);
  if (answer == GDT_VALID && !AfxSystemTimeToTime(st, t)) return (DWORD)GDT_ERROR;
  return answer;
}
BOOL CDateTimeCtrl::SetTime(const time_t& t) {
  SYSTEMTIME st;
  AfxTimeToSystemTime(t, st);
  return SetTime(&st);
}
DWORD CDateTimeCtrl::GetRange(LPSYSTEMTIME lo, LPSYSTEMTIME hi) const {
  SYSTEMTIME both[2] = {};
  DWORD limits = (DWORD)SEND(DTM_GETRANGE, 0, both);
  if (lo) *lo = both[0];
  if (hi) *hi = both[1];
  return limits;
}
BOOL CDateTimeCtrl::SetRange(const SYSTEMTIME* lo, const SYSTEMTIME* hi) {
  SYSTEMTIME both[2] = {lo ? *lo : SYSTEMTIME{}, hi ? *hi : SYSTEMTIME{}};
  return (BOOL)SEND(DTM_SETRANGE, (lo ? GDTR_MIN : 0) | (hi ? GDTR_MAX : 0), both);
}
BOOL CDateTimeCtrl::SetRange(const time_t* lo, const time_t* hi) {
  SYSTEMTIME a{}, b{};
  if (lo) AfxTimeToSystemTime(*lo, a);
  if (hi) AfxTimeToSystemTime(*hi, b);
  // Null is passed on as null, so a missing limit stays unset instead of becoming a zero date,
  // which Range::Set would refuse.
  return SetRange(lo ? &a : nullptr, hi ? &b : nullptr);
}
// A null format returns the picker to the one its style gives.
BOOL CDateTimeCtrl::SetFormat(LPCSTR format) { return (BOOL)SEND(DTM_SETFORMATA, 0, format); }
// Null unless the calendar is dropped down. The window behind the result is destroyed when it
// closes, so fetch it afresh, for example on DTN_DROPDOWN.
CMonthCalCtrl* CDateTimeCtrl::GetMonthCalCtrl() const {
  HWND calendar = (HWND)SEND(DTM_GETMONTHCAL, 0, 0);
  return calendar ? static_cast<CMonthCalCtrl*>(CWnd::FromHandle(calendar)) : nullptr;
}
