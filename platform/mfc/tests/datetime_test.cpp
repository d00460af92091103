// The date-time picker and the month calendar driven by messages, keys and
// clicks: times kept within their range, the shown text, the notifications
// to the parent, and a day picked from the drop-down calendar.
#include <afxcmn.h>
#include <afxdtctl.h>
#include <afxwin.h>
#include <gdi/gdiextra.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

SYSTEMTIME Time(int y, int m, int d, int hh = 0, int mm = 0) {
  SYSTEMTIME st{};
  st.wYear = WORD(y), st.wMonth = WORD(m), st.wDay = WORD(d), st.wHour = WORD(hh), st.wMinute = WORD(mm);
  return st;
}

// A parent that keeps the notifications it gets.
class CNotified : public CWnd {
 public:
  struct Seen {
    UINT code;
    SYSTEMTIME st;
  };
  std::vector<Seen> seen;
  BOOL OnNotify(WPARAM, LPARAM l, LRESULT* result) override {
    auto* h = reinterpret_cast<NMHDR*>(l);
    Seen s{h->code, {}};
    if (h->code == DTN_DATETIMECHANGE) s.st = reinterpret_cast<NMDATETIMECHANGE*>(l)->st;
    if (h->code == MCN_SELECT || h->code == MCN_SELCHANGE) s.st = reinterpret_cast<NMSELCHANGE*>(l)->stSelStart;
    seen.push_back(s);
    *result = 0;
    return TRUE;
  }
  int Count(UINT code) const {
    int n = 0;
    for (const Seen& s : seen) n += s.code == code;
    return n;
  }
};

class DateTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
  }
  void TearDown() override { parent.DestroyWindow(); }
  static void Key(CWnd& w, UINT key) { w.SendMessage(WM_KEYDOWN, key, 0); }
  static bool Same(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay && a.wHour == b.wHour &&
           a.wMinute == b.wMinute;
  }
  CNotified parent;
};

TEST_F(DateTimeTest, APickerKeepsItsTimeWithinItsRangeAndShowsItInItsFormat) {
  CDateTimeCtrl picker;
  ASSERT_TRUE(picker.Create(WS_VISIBLE, CRect(10, 10, 200, 32), &parent, 7379));
  ASSERT_TRUE(picker.SetFormat("yyyy'-'MM'-'dd HH':'mm"));
  SYSTEMTIME st = Time(2024, 2, 29, 14, 5);
  ASSERT_TRUE(picker.SetTime(&st));
  CString text;
  picker.GetWindowText(text);
  EXPECT_EQ(text, "2024-02-29 14:05");
  SYSTEMTIME back{};
  EXPECT_EQ(picker.GetTime(&back), (DWORD)GDT_VALID);
  EXPECT_TRUE(Same(back, st));
  EXPECT_EQ(back.wDayOfWeek, 4) << "a Thursday";
  SYSTEMTIME bad = Time(2023, 2, 29);
  EXPECT_FALSE(picker.SetTime(&bad)) << "no such day";
  EXPECT_FALSE(picker.SetTime(nullptr)) << "no time only with DTS_SHOWNONE";
  // The range pulls the time inside it, now and later.
  SYSTEMTIME low = Time(2024, 3, 1), high = Time(2100, 12, 31);
  ASSERT_TRUE(picker.SetRange(&low, &high));
  picker.GetTime(&back);
  EXPECT_TRUE(Same(back, low)) << "earlier than the range";
  SYSTEMTIME later = Time(2200, 1, 1);
  picker.SetTime(&later);
  picker.GetTime(&back);
  EXPECT_TRUE(Same(back, high));
  SYSTEMTIME a{}, b{};
  EXPECT_EQ(picker.GetRange(&a, &b), (DWORD)(GDTR_MIN | GDTR_MAX));
  EXPECT_TRUE(Same(a, low) && Same(b, high));
  // The system's short date without a format.
  picker.SetFormat(nullptr);
  picker.GetWindowText(text);
  EXPECT_EQ(text, "12/31/2100");
  // A picker with a check box may hold no time.
  CDateTimeCtrl optional;
  ASSERT_TRUE(optional.Create(WS_VISIBLE | DTS_SHOWNONE, CRect(10, 40, 200, 62), &parent, 1));
  EXPECT_TRUE(optional.SetTime(nullptr));
  EXPECT_EQ(optional.GetTime(&back), (DWORD)GDT_NONE);
  // Seconds since 1970 in local time, both ways.
  const time_t noon = 1700000000;
  ASSERT_TRUE(optional.SetTime(noon));
  time_t kept = 0;
  EXPECT_EQ(optional.GetTime(kept), (DWORD)GDT_VALID);
  EXPECT_EQ(kept, noon);
}

TEST_F(DateTimeTest, TheArrowKeysChangeTheFieldTheyStandOnAndTellTheParent) {
  CDateTimeCtrl picker;
  ASSERT_TRUE(picker.Create(WS_VISIBLE, CRect(10, 10, 200, 32), &parent, 7379));
  picker.SetFormat("dd.MM.yyyy HH:mm");
  SYSTEMTIME st = Time(2024, 1, 31, 23, 59);
  picker.SetTime(&st);
  Key(picker, VK_RIGHT);
  Key(picker, VK_UP);  // the month: February has no 31st, the day follows
  Key(picker, VK_LEFT);
  Key(picker, VK_UP);  // the day wraps within its month
  for (int i = 0; i < 3; ++i) Key(picker, VK_RIGHT);
  Key(picker, VK_DOWN);  // the hour
  CString text;
  picker.GetWindowText(text);
  EXPECT_EQ(text, "01.02.2024 22:59");
  ASSERT_EQ(parent.Count(DTN_DATETIMECHANGE), 3);
  EXPECT_TRUE(Same(parent.seen.back().st, Time(2024, 2, 1, 22, 59)));
  // A picker of dates holds its range by whole days; one with a time by the
  // time of day too.
  SYSTEMTIME low = Time(2024, 2, 1, 12, 0), morning = Time(2024, 2, 1, 8, 0), back{};
  picker.SetRange(&low, nullptr);
  picker.SetTime(&morning);
  picker.GetTime(&back);
  EXPECT_EQ(back.wHour, 12);
  picker.SetFormat("dd.MM.yyyy");
  picker.SetTime(&morning);
  picker.GetTime(&back);
  EXPECT_EQ(back.wHour, 8);
}

TEST_F(DateTimeTest, ADayPickedFromTheDropDownCalendarKeepsTheTimeOfDay) {
  CDateTimeCtrl picker;
  ASSERT_TRUE(picker.Create(WS_VISIBLE, CRect(10, 10, 200, 32), &parent, 7379));
  SYSTEMTIME st = Time(2024, 5, 10, 9, 30), high = Time(2024, 5, 12);
  picker.SetTime(&st);
  picker.SetRange(nullptr, &high);
  EXPECT_EQ(picker.GetMonthCalCtrl(), nullptr);
  Key(picker, VK_F4);
  CMonthCalCtrl* calendar = picker.GetMonthCalCtrl();
  ASSERT_NE(calendar, nullptr);
  EXPECT_EQ(parent.Count(DTN_DROPDOWN), 1);
  SYSTEMTIME shown{};
  calendar->GetCurSel(&shown);
  EXPECT_EQ(shown.wDay, 10);
  SYSTEMTIME a{}, b{};
  EXPECT_EQ(calendar->GetRange(&a, &b), (DWORD)GDTR_MAX) << "the picker's range";
  Key(picker, VK_DOWN);  // a week on: beyond the range, the last day it allows
  Key(picker, VK_RETURN);
  EXPECT_EQ(picker.GetMonthCalCtrl(), nullptr) << "closed by the choice";
  EXPECT_EQ(parent.Count(DTN_CLOSEUP), 1);
  SYSTEMTIME back{};
  picker.GetTime(&back);
  EXPECT_TRUE(Same(back, Time(2024, 5, 12, 9, 30)));
  EXPECT_EQ(parent.Count(DTN_DATETIMECHANGE), 1);
  // A click on the arrow opens it, Escape closes it without a change.
  picker.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(185, 10));
  ASSERT_NE(picker.GetMonthCalCtrl(), nullptr);
  Key(picker, VK_ESCAPE);
  EXPECT_EQ(picker.GetMonthCalCtrl(), nullptr);
  EXPECT_EQ(parent.Count(DTN_DATETIMECHANGE), 1);
}

TEST_F(DateTimeTest, AMonthCalendarSelectsDaysByKeyAndClick) {
  CMonthCalCtrl calendar;
  ASSERT_TRUE(calendar.Create(WS_VISIBLE, CRect(0, 0, 200, 160), &parent, 5));
  SYSTEMTIME jan31 = Time(2024, 1, 31), low = Time(2024, 1, 15);
  ASSERT_TRUE(calendar.SetCurSel(&jan31));
  ASSERT_TRUE(calendar.SetRange(&low, nullptr));
  SYSTEMTIME early = Time(2024, 1, 2);
  EXPECT_FALSE(calendar.SetCurSel(&early)) << "before the range";
  Key(calendar, VK_NEXT);  // a month on: the last day of February
  SYSTEMTIME sel{};
  calendar.GetCurSel(&sel);
  EXPECT_TRUE(Same(sel, Time(2024, 2, 29)));
  ASSERT_EQ(parent.Count(MCN_SELCHANGE), 1);
  // February 2024 starts on a Thursday: the first row's Sunday is 28 January,
  // so the cell of the third row's Monday is 12 February.
  calendar.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(28 + 5, 24 + 18 + 2 * 18 + 5));
  ASSERT_EQ(parent.Count(MCN_SELECT), 1);
  EXPECT_TRUE(Same(parent.seen.back().st, Time(2024, 2, 12)));
  // The chosen day is painted highlighted.
  HBITMAP picture = GdiRenderWindow(calendar.GetSafeHwnd());
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, picture);
  EXPECT_EQ(::GetPixel(dc, 28 + 2, 24 + 18 + 2 * 18 + 2), ::GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_NE(::GetPixel(dc, 2 * 28 + 2, 24 + 18 + 2 * 18 + 2), ::GetSysColor(COLOR_HIGHLIGHT));
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ::DeleteObject(picture);
  SYSTEMTIME today = Time(2030, 6, 1), back{};
  calendar.SetToday(&today);
  calendar.GetToday(&back);
  EXPECT_TRUE(Same(back, today));
}

}  // namespace
