// Date and time controls: the month calendar (a month of days to pick one
// from) and the date-time picker (a date and time shown in fields, changed
// with the arrow keys or picked from a drop-down month calendar), with their
// window messages, notifications and wrapper classes. Headless like the
// other controls: keys, clicks and messages drive them, and they paint.
#pragma once

#include "afxwin.h"

#include <ctime>

#define DATETIMEPICK_CLASS "SysDateTimePick32"
#define MONTHCAL_CLASS "SysMonthCal32"

// Picker styles.
#define DTS_UPDOWN 0x0001
#define DTS_SHOWNONE 0x0002  // a check box: unticked, the picker holds no time
#define DTS_SHORTDATEFORMAT 0x0000
#define DTS_LONGDATEFORMAT 0x0004
#define DTS_TIMEFORMAT 0x0009
#define DTS_RIGHTALIGN 0x0020
// Month calendar styles.
#define MCS_NOTODAY 0x0010

// Answers of the time and range queries.
#define GDT_ERROR (-1)
#define GDT_VALID 0
#define GDT_NONE 1
#define GDTR_MIN 0x0001
#define GDTR_MAX 0x0002

// Picker messages.
#define DTM_FIRST 0x1000
#define DTM_GETSYSTEMTIME (DTM_FIRST + 1)  // l SYSTEMTIME*; GDT_VALID or GDT_NONE
#define DTM_SETSYSTEMTIME (DTM_FIRST + 2)  // w GDT_VALID or GDT_NONE, l SYSTEMTIME*; FALSE for no date
#define DTM_GETRANGE (DTM_FIRST + 3)       // l SYSTEMTIME[2]; the GDTR_ limits set
#define DTM_SETRANGE (DTM_FIRST + 4)       // w GDTR_ limits, l SYSTEMTIME[2]
#define DTM_SETFORMATA (DTM_FIRST + 5)     // l the format ("dd.MM.yyyy HH:mm"), null for the style's
#define DTM_SETFORMAT DTM_SETFORMATA
#define DTM_GETMONTHCAL (DTM_FIRST + 8)    // the drop-down calendar while it is open
#define DTM_CLOSEMONTHCAL (DTM_FIRST + 13)

// Month calendar messages.
#define MCM_FIRST 0x1000
#define MCM_GETCURSEL (MCM_FIRST + 1)  // l SYSTEMTIME*
#define MCM_SETCURSEL (MCM_FIRST + 2)  // l SYSTEMTIME*; FALSE for no date or one out of range
#define MCM_SETTODAY (MCM_FIRST + 12)  // l SYSTEMTIME*, null for the real today
#define MCM_GETTODAY (MCM_FIRST + 13)
#define MCM_GETRANGE (MCM_FIRST + 17)  // l SYSTEMTIME[2]; the GDTR_ limits set
#define MCM_SETRANGE (MCM_FIRST + 18)  // w GDTR_ limits, l SYSTEMTIME[2]

// Notifications (WM_NOTIFY to the parent).
#define DTN_FIRST2 (0U - 753U)
#define DTN_CLOSEUP (DTN_FIRST2)
#define DTN_DROPDOWN (DTN_FIRST2 - 1)
#define DTN_DATETIMECHANGE (DTN_FIRST2 - 6)
#define MCN_FIRST (0U - 746U)
#define MCN_SELECT (MCN_FIRST)
#define MCN_SELCHANGE (MCN_FIRST - 3)

typedef struct tagNMDATETIMECHANGE {
  NMHDR nmhdr;
  DWORD dwFlags;  // GDT_VALID or GDT_NONE
  SYSTEMTIME st;
} NMDATETIMECHANGE, *LPNMDATETIMECHANGE;

typedef struct tagNMSELCHANGE {
  NMHDR nmhdr;
  SYSTEMTIME stSelStart;
  SYSTEMTIME stSelEnd;
} NMSELCHANGE, *LPNMSELCHANGE, NMSELECT, *LPNMSELECT;

class AFX_EXT_CLASS CMonthCalCtrl : public CWnd {
  DECLARE_DYNAMIC(CMonthCalCtrl)
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  BOOL GetCurSel(LPSYSTEMTIME pDateTime) const;
  BOOL SetCurSel(const SYSTEMTIME* pDateTime);
  DWORD GetRange(LPSYSTEMTIME pMinRange, LPSYSTEMTIME pMaxRange) const;
  // A null limit is no limit.
  BOOL SetRange(const SYSTEMTIME* pMinRange, const SYSTEMTIME* pMaxRange);
  BOOL GetToday(LPSYSTEMTIME pDateTime) const;
  void SetToday(const SYSTEMTIME* pDateTime);
};

class AFX_EXT_CLASS CDateTimeCtrl : public CWnd {
  DECLARE_DYNAMIC(CDateTimeCtrl)
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  DWORD GetTime(LPSYSTEMTIME pTimeDest) const;
  // Null: no time (a picker with DTS_SHOWNONE).
  BOOL SetTime(const SYSTEMTIME* pTimeNew = nullptr);
  // The same in local time, as seconds since 1970.
  DWORD GetTime(time_t& timeDest) const;
  BOOL SetTime(const time_t& timeNew);
  DWORD GetRange(LPSYSTEMTIME pMinRange, LPSYSTEMTIME pMaxRange) const;
  BOOL SetRange(const SYSTEMTIME* pMinRange, const SYSTEMTIME* pMaxRange);
  BOOL SetRange(const time_t* pMinRange, const time_t* pMaxRange);
  BOOL SetFormat(LPCSTR pstrFormat);
  // The drop-down calendar while it is open, else null.
  CMonthCalCtrl* GetMonthCalCtrl() const;
};

// Local time of seconds since 1970 and back (false for a time mktime cannot
// give).
AFX_EXT_API void AfxTimeToSystemTime(time_t t, SYSTEMTIME& st);
AFX_EXT_API bool AfxSystemTimeToTime(const SYSTEMTIME& st, time_t& t);

// Registers the two window classes (done with the other controls).
void AfxRegisterDateTimeClasses();
