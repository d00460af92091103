// The 2D measurement sheet of a view as the view drives it: made for a
// measure kind (its page), switched to another kind, told the view's
// markup-entity mode, asked to make the snap provider of its active page.
// The sheet's pages come with the 2D measurement tools; until then it is a
// tool window with its caption.
#pragma once

#include <afxwin.h>

class IPanConvertView;

class C2DMeasurePropSheetDlg : public CWnd {
 public:
  C2DMeasurePropSheetDlg(LPCSTR caption, CWnd* parentFrame, IPanConvertView* view, BOOL board, int kind, int flags)
      : m_strCaption(caption ? caption : ""), m_pParentFrame(parentFrame), m_pView(view), m_bBoard(board),
        m_nKind(kind), m_nFlags(flags) {}

  // The sheet's window (hidden until shown), owned by the parent frame.
  virtual BOOL CreateSheet() {
    HWND owner = m_pParentFrame ? m_pParentFrame->GetSafeHwnd() : nullptr;
    return CreateEx(0, AFX_WND_CLASS, m_strCaption, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 240, 160, owner,
                    nullptr);
  }
  // The page of a measure kind becomes the active one.
  virtual void SetActiveKind(int kind) { m_nKind = kind; }
  int GetActiveKind() const { return m_nKind; }
  // The active page makes its snap provider; false while it has none.
  virtual BOOL CreateSnapProvider() { return FALSE; }
  virtual void SetMarkupEntityMode(int mode) { m_nMarkupEntityMode = mode; }
  int GetMarkupEntityMode() const { return m_nMarkupEntityMode; }
  BOOL IsBoard() const { return m_bBoard; }
  IPanConvertView* GetPanView() const { return m_pView; }

 private:
  CString m_strCaption;
  CWnd* m_pParentFrame;
  IPanConvertView* m_pView;
  BOOL m_bBoard;
  int m_nKind;
  int m_nFlags;
  int m_nMarkupEntityMode = 0;
};
