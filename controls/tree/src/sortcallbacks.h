// Comparators that the pages hand to the grid's dependent sort: each compares
// the two cell texts only and returns negative, 0 or positive.
#pragma once

#include <sfttree.h>

int CALLBACK SortAlphaNumAscending(HWND, LPCSTR text1, LPCSTR text2, ULONG, ULONG);
int CALLBACK SortAlphaNumDescending(HWND, LPCSTR text1, LPCSTR text2, ULONG, ULONG);
int CALLBACK SortTextAscending(HWND, LPCSTR text1, LPCSTR text2, ULONG, ULONG);
int CALLBACK SortTextDescending(HWND, LPCSTR text1, LPCSTR text2, ULONG, ULONG);
int CALLBACK SortIntegerAscending(HWND, LPCSTR text1, LPCSTR text2, ULONG, ULONG);
int CALLBACK SortIntegerDescending(HWND, LPCSTR text1, LPCSTR text2, ULONG, ULONG);
int CALLBACK SortRealAscending(HWND, LPCSTR text1, LPCSTR text2, ULONG, ULONG);
int CALLBACK SortRealDescending(HWND, LPCSTR text1, LPCSTR text2, ULONG, ULONG);

// Markup modification times "month/day/year hour:minute:second day-half":
// 1 when the first is later, 0 when equal (or either date is out of range),
// -1 when earlier.
int CALLBACK CompareMarkupDates(HWND, LPCSTR text1, LPCSTR text2, ULONG, ULONG);
int CALLBACK CompareMarkupDatesDescending(HWND, LPCSTR text1, LPCSTR text2, ULONG, ULONG);
// The same without the grid's arguments.
int CompareMarkupDates(LPCSTR text1, LPCSTR text2);
