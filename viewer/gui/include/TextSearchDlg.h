// The text search window of drawings, so far its least: a modeless window
// over the view that keeps the search flags and searches through the view's
// outside interface. Its controls come with the search dialogs.
#pragma once

#include <afxwin.h>

class IPanConvertView;

class CTextSearchDlg : public CWnd {
 public:
  CTextSearchDlg(CWnd* owner, IPanConvertView* view, DWORD flags, BOOL pdf)
      : m_pOwner(owner), m_pView(view), m_dwFlags(flags), m_bPdf(pdf) {}
  BOOL Create();
  // Searches the text with the kept flags (0x1 down, 0x2 whole word, 0x4
  // match case); true when it was found.
  BOOL Find(LPCSTR text);
  // The view turned to the page of a hit.
  void Refresh() { ++m_nRefreshes; }
  DWORD GetFlags() const { return m_dwFlags; }
  void SetFlags(DWORD flags) { m_dwFlags = flags; }
  BOOL IsPdf() const { return m_bPdf; }
  int GetRefreshCount() const { return m_nRefreshes; }

 protected:
  // The view forgets the window (flag 0x40) before it goes.
  void OnDestroyWindow();
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override;
  void PostNcDestroy() override { delete this; }

 private:
  CWnd* m_pOwner;
  IPanConvertView* m_pView;
  DWORD m_dwFlags;
  BOOL m_bPdf;
  int m_nRefreshes = 0;
};
