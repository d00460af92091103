// The modeless find dialog of vector drawings: a search text typed or picked
// from the drawing's own texts, match case, whole word and direction; each
// Find Next is handed to the view, which searches and shows the hit.
#pragma once

#include <afxwin.h>

class IPanConvertView;

#define IDD_TEXTSEARCH 2046
#define IDC_TEXTSEARCH_FINDNEXT 6061
#define IDC_TEXTSEARCH_TEXT 6062
#define IDC_TEXTSEARCH_WHOLEWORD 6063
#define IDC_TEXTSEARCH_MATCHCASE 6064
#define IDC_TEXTSEARCH_UP 6065
#define IDC_TEXTSEARCH_DOWN 6066
#define IDC_TEXTSEARCH_LIST 6067

class CTextSearchDlg : public CDialog {
 public:
  // Options word: 0x1 search down, 0x2 whole word, 0x4 match case. With the
  // no-list flag the drawing's texts are not listed.
  CTextSearchDlg(CWnd* parent, IPanConvertView* owner, DWORD options, BOOL noList);
  // Creates the modeless window on the parent.
  BOOL Create();

  // The options word of the dialog's settings.
  DWORD GetFlags() const;
  void SetFlags(DWORD options);
  BOOL IsNoList() const { return m_bNoList; }
  // Searches the text with the dialog's settings; true when it was found.
  BOOL Find(LPCSTR text);
  // The view turned to the page of a hit.
  void Refresh() { ++m_nRefreshes; }
  int GetRefreshCount() const { return m_nRefreshes; }
  // The owner going away forgets the dialog first: no end-of-search is told
  // to it while it is being destroyed.
  void DetachOwner() { m_pOwner = nullptr; }

  int m_bMatchCase = 0;
  int m_bWholeWord = 0;
  BOOL m_bNoList = FALSE;
  int m_nDirection = 1;  // 0 up, 1 down
  CString m_strSearch;
  CString m_strListText;

  void OnFindNext();
  void OnPickString();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnCancel() override;
  void PostNcDestroy() override;
  void OnControlsChanged();
  void OnPickAndFind();
  void UpdateControls();
  void FillStrings();
  DECLARE_MESSAGE_MAP()

 private:
  IPanConvertView* m_pOwner;
  CWnd* m_pParent;
  int m_nRefreshes = 0;
};
