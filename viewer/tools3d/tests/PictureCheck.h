// Whether a button or static of a dialog shows a registered picture: the
// image it holds has the picture's size and pixels.
#pragma once

#include <afxrescode.h>
#include <afxwin.h>

// A null dialog, a missing control, no image or a picture that fails to load all give false.
inline bool ShowsPicture(CWnd* dialog, UINT control, UINT picture) {
  CWnd* item = dialog ? dialog->GetDlgItem(int(control)) : nullptr;
  if (!item) return false;
  char kind[16] = {};
  ::GetClassNameA(item->GetSafeHwnd(), kind, sizeof kind);
  // Statics and buttons answer different messages for their image, so the window class picks which
  // one to send.
  const bool isStatic = CString(kind).CompareNoCase("Static") == 0;
  auto shown = HBITMAP(item->SendMessage(isStatic ? STM_GETIMAGE : BM_GETIMAGE, IMAGE_BITMAP, 0));
  HBITMAP want = AfxLoadBitmap(picture);
  BITMAP a{}, b{};
  // Sizes must match first, since the pixel loop runs over the first bitmap's bounds for both.
  bool same = shown && want && ::GetObject(shown, sizeof a, &a) && ::GetObject(want, sizeof b, &b) &&
              a.bmWidth == b.bmWidth && a.bmHeight == b.bmHeight;
  if (same) {
    HDC da = ::CreateCompatibleDC(nullptr), db = ::CreateCompatibleDC(nullptr);
    HGDIOBJ oa = ::SelectObject(da, shown), ob = ::SelectObject(db, want);
    for (int y = 0; y < a.bmHeight && same; ++y)
      for (int x = 0; x < a.bmWidth && same; ++x) same = ::GetPixel(da, x, y) == ::GetPixel(db, x, y);
    ::SelectObject(da, oa);
    ::SelectObject(db, ob);
    ::DeleteDC(da);
    ::DeleteDC(db);
  }
  // Only the bitmap loaded here is deleted; the shown one stays with the control.
  if (want) ::DeleteObject(want);
  return same;
}
