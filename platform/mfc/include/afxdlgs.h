// Common dialogs (answered by the modal responder of afxresponder.h) and
// property sheets.
#pragma once

#include "afxwin.h"
#include "afxcmn.h"

#include <commdlg.h>

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_SHOWHELP 0x00000010
#define OFN_ENABLEHOOK 0x00000020
#define OFN_NOVALIDATE 0x00000100
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_EXTENSIONDIFFERENT 0x00000400
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_SHAREAWARE 0x00004000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_EXPLORER 0x00080000
#define OFN_NODEREFERENCELINKS 0x00100000
#define OFN_ENABLESIZING 0x00800000

#define CC_RGBINIT 0x00000001
#define CC_FULLOPEN 0x00000002
#define CC_ENABLETEMPLATE 0x00000020
#define CC_ANYCOLOR 0x00000100

#define CF_SCREENFONTS 0x00000001
#define CF_PRINTERFONTS 0x00000002
#define CF_BOTH (CF_SCREENFONTS | CF_PRINTERFONTS)
#define CF_EFFECTS 0x00000100
#define CF_INITTOLOGFONTSTRUCT 0x00000040
#define CF_LIMITSIZE 0x00002000
#define CF_FORCEFONTEXIST 0x00010000

// Font types a font dialog reports (CHOOSEFONT::nFontType).
#define BOLD_FONTTYPE 0x0100
#define ITALIC_FONTTYPE 0x0200
#define REGULAR_FONTTYPE 0x0400
#define SCREEN_FONTTYPE 0x2000
#define PRINTER_FONTTYPE 0x4000


#define FR_DOWN 0x00000001
#define FR_WHOLEWORD 0x00000002
#define FR_MATCHCASE 0x00000004
#define FR_FINDNEXT 0x00000008
#define FR_REPLACE 0x00000010
#define FR_REPLACEALL 0x00000020
#define FR_DIALOGTERM 0x00000040
#define FINDMSGSTRING "commdlg_FindReplace"

#define PSH_NOAPPLYNOW 0x00000080
#define PSH_HASHELP 0x00000200
#define PSH_WIZARD 0x00000020
#define PSP_HASHELP 0x00000020
#define PSP_USEHICON 0x00000002
#define PSP_USETITLE 0x00000008
#define PSBTN_BACK 0
#define PSBTN_NEXT 1
#define PSBTN_FINISH 2
#define PSBTN_OK 3
#define PSBTN_APPLYNOW 4
#define PSBTN_CANCEL 5
#define PSWIZB_BACK 0x00000001
#define PSWIZB_NEXT 0x00000002
#define PSWIZB_FINISH 0x00000004
#define PSWIZB_DISABLEDFINISH 0x00000008
#define AFX_IDC_TAB_CONTROL 0x3020
#define ID_APPLY_NOW 0x3021
#define ID_WIZBACK 0x3023
#define ID_WIZNEXT 0x3024
#define ID_WIZFINISH 0x3025

typedef struct tagOFNA {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCSTR lpstrFilter;
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;
  LPSTR lpstrFile;
  DWORD nMaxFile;
  LPSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCSTR lpstrDefExt;
  LPARAM lCustData;
  void* lpfnHook;
  LPCSTR lpTemplateName;
} OPENFILENAME, *LPOPENFILENAME;

typedef struct tagCHOOSECOLORA {
  DWORD lStructSize;
  HWND hwndOwner;
  HWND hInstance;
  COLORREF rgbResult;
  COLORREF* lpCustColors;
  DWORD Flags;
  LPARAM lCustData;
  void* lpfnHook;
  LPCSTR lpTemplateName;
} CHOOSECOLOR, *LPCHOOSECOLOR;

typedef struct tagCHOOSEFONTA {
  DWORD lStructSize;
  HWND hwndOwner;
  HDC hDC;              // the printer whose fonts are offered (CF_PRINTERFONTS)
  LPLOGFONTA lpLogFont;  // initial font (CF_INITTOLOGFONTSTRUCT) and result
  INT iPointSize;        // tenths of a point
  DWORD Flags;
  COLORREF rgbColors;
  LPARAM lCustData;
  void* lpfnHook;
  LPCSTR lpTemplateName;
  HINSTANCE hInstance;
  LPSTR lpszStyle;
  WORD nFontType;
  WORD wReserved;
  INT nSizeMin;
  INT nSizeMax;
} CHOOSEFONTA, *LPCHOOSEFONTA;
typedef CHOOSEFONTA CHOOSEFONT;


typedef struct tagFINDREPLACEA {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  DWORD Flags;
  LPSTR lpstrFindWhat;
  LPSTR lpstrReplaceWith;
  WORD wFindWhatLen;
  WORD wReplaceWithLen;
  LPARAM lCustData;
} FINDREPLACE, *LPFINDREPLACE;

class AFX_EXT_CLASS CCommonDialog : public CDialog {
  DECLARE_DYNAMIC(CCommonDialog)
 public:
  explicit CCommonDialog(CWnd* pParentWnd = nullptr) : CDialog((UINT)0, pParentWnd) {}
  // Asks the modal responder; without one the dialog is cancelled.
  INT_PTR DoModal() override;
};

class AFX_EXT_CLASS CFileDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CFileDialog)
 public:
  explicit CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = nullptr, LPCSTR lpszFileName = nullptr,
                       DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR lpszFilter = nullptr,
                       CWnd* pParentWnd = nullptr, DWORD dwSize = 0, BOOL bVistaStyle = TRUE);
  ~CFileDialog() override;
  OPENFILENAME& GetOFN() { return m_ofn; }
  OPENFILENAME m_ofn;
  BOOL m_bOpenFileDialog;
  CString m_strFilter;  // the filter as given, with "|" separators

  CString GetPathName() const;
  CString GetFileName() const;
  CString GetFileExt() const;
  CString GetFileTitle() const;
  CString GetFolderPath() const;
  BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) != 0; }
  POSITION GetStartPosition() const;
  CString GetNextPathName(POSITION& pos) const;
  // For responders: the chosen files (several with OFN_ALLOWMULTISELECT).
  void SetResultPaths(const CStringArray& paths, DWORD nFilterIndex = 0);
  void SetResultPath(LPCSTR path, DWORD nFilterIndex = 0);
  INT_PTR DoModal() override;

 private:
  CStringArray m_results;
  CString m_strInitialFile;
  CString m_strDefExt;
  char m_szFile[MAX_PATH];
};

// The colour dialog has a window: its own template (or the caller's, with
// CC_ENABLETEMPLATE and a registered id), opened in its short form unless
// CC_FULLOPEN; the define-custom-colours button (719) widens it to the full
// form. The red, green and blue edits (706-708) hold the colour; OK takes it.
class AFX_EXT_CLASS CColorDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CColorDialog)
 public:
  enum { kTemplate = 0xE7C0 };  // the framework's own template id
  explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);
  COLORREF GetColor() const { return m_cc.rgbResult; }
  void SetCurrentColor(COLORREF clr);
  static COLORREF* GetSavedCustomColors();
  // The layout of the framework's template, for callers that register a
  // translated copy of it.
  static const struct CDialogTemplateDesc& GetSystemTemplate();
  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  CHOOSECOLOR m_cc;

 protected:
  void ShowColor();
};

// Font choice; the chosen font is kept as plain fields.
class AFX_EXT_CLASS CFontDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CFontDialog)
 public:
  explicit CFontDialog(void* lplfInitial = nullptr, DWORD dwFlags = CF_EFFECTS | CF_SCREENFONTS, void* pdcPrinter = nullptr,
                       CWnd* pParentWnd = nullptr);
  CString GetFaceName() const { return m_strFaceName; }
  int GetSize() const { return m_nPointSize; }  // tenths of a point
  int GetWeight() const { return m_nWeight; }
  BOOL IsBold() const { return m_nWeight >= 700; }
  BOOL IsItalic() const { return m_bItalic; }
  BOOL IsUnderline() const { return m_bUnderline; }
  BOOL IsStrikeOut() const { return m_bStrikeOut; }
  COLORREF GetColor() const { return m_color; }
  CString m_strFaceName;
  int m_nPointSize = 100;
  int m_nWeight = 400;
  BOOL m_bItalic = FALSE, m_bUnderline = FALSE, m_bStrikeOut = FALSE;
  COLORREF m_color = 0;
  DWORD m_dwFlags;
  void* m_lplfInitial;
};

class AFX_EXT_CLASS CPrintDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CPrintDialog)
 public:
  explicit CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE,
                        CWnd* pParentWnd = nullptr);
  PRINTDLG m_pd;
  CString m_strDeviceName;
  CString m_strDriverName;
  CString m_strPortName;
  BOOL GetDefaults();
  CString GetDeviceName() const { return m_strDeviceName; }
  CString GetDriverName() const { return m_strDriverName; }
  CString GetPortName() const { return m_strPortName; }
  int GetCopies() const { return m_pd.nCopies; }
  BOOL PrintAll() const { return !PrintRange() && !PrintSelection(); }
  BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
  BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
  BOOL PrintCollate() const { return (m_pd.Flags & PD_COLLATE) != 0; }
  int GetFromPage() const { return m_pd.nFromPage; }
  int GetToPage() const { return m_pd.nToPage; }
  HDC GetPrinterDC() const { return m_pd.hDC; }
  HDC CreatePrinterDC() { return nullptr; }
};

// Modeless find/replace: the owner gets the registered message
// FINDMSGSTRING with the dialog's FINDREPLACE record.
class AFX_EXT_CLASS CFindReplaceDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CFindReplaceDialog)
 public:
  CFindReplaceDialog();
  ~CFindReplaceDialog() override;
  virtual BOOL Create(BOOL bFindDialogOnly, LPCSTR lpszFindWhat, LPCSTR lpszReplaceWith = nullptr,
                      DWORD dwFlags = FR_DOWN, CWnd* pParentWnd = nullptr);
  static CFindReplaceDialog* GetNotifier(LPARAM lParam);
  CString GetFindString() const { return m_szFindWhat; }
  CString GetReplaceString() const { return m_szReplaceWith; }
  BOOL SearchDown() const { return (m_fr.Flags & FR_DOWN) != 0; }
  BOOL FindNext() const { return (m_fr.Flags & FR_FINDNEXT) != 0; }
  BOOL MatchCase() const { return (m_fr.Flags & FR_MATCHCASE) != 0; }
  BOOL MatchWholeWord() const { return (m_fr.Flags & FR_WHOLEWORD) != 0; }
  BOOL ReplaceCurrent() const { return (m_fr.Flags & FR_REPLACE) != 0; }
  BOOL ReplaceAll() const { return (m_fr.Flags & FR_REPLACEALL) != 0; }
  BOOL IsTerminating() const { return (m_fr.Flags & FR_DIALOGTERM) != 0; }
  // What a person's click does: sets the texts and flags and notifies the owner.
  void Request(LPCSTR lpszFindWhat, LPCSTR lpszReplaceWith, DWORD dwFlags);
  void PostNcDestroy() override;
  FINDREPLACE m_fr;
  char m_szFindWhat[128];
  char m_szReplaceWith[128];
  HWND m_hWndOwnerNotify = nullptr;
};

// Property sheets ------------------------------------------------------------------------

class CPropertySheet;

class AFX_EXT_CLASS CPropertyPage : public CDialog {
  DECLARE_DYNAMIC(CPropertyPage)
 public:
  CPropertyPage();
  explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0, DWORD dwSize = 0);
  ~CPropertyPage() override;
  void Construct(UINT nIDTemplate, UINT nIDCaption = 0);

  // Activation: FALSE from OnKillActive keeps the page (e.g. failed DDV).
  virtual BOOL OnSetActive();
  virtual BOOL OnKillActive();
  virtual BOOL OnApply();
  virtual void OnReset();
  virtual BOOL OnQueryCancel() { return TRUE; }
  virtual LRESULT OnWizardBack() { return 0; }
  virtual LRESULT OnWizardNext() { return 0; }
  virtual BOOL OnWizardFinish() { return TRUE; }
  void OnOK() override;
  void OnCancel() override;
  void SetModified(BOOL bChanged = TRUE);
  BOOL IsModified() const { return m_bModified; }
  LRESULT QuerySiblings(WPARAM wParam, LPARAM lParam);
  CPropertySheet* GetParentSheet() const { return m_pSheet; }
  CString GetCaption() const { return m_strCaption; }

  CString m_strCaption;
  DWORD m_dwFlags = 0;
  CPropertySheet* m_pSheet = nullptr;
  BOOL m_bModified = FALSE;
  BOOL m_bFirstSetActive = TRUE;
  // With PSP_USETITLE the tab shows pszTitle (kept alive by the owner) in
  // place of the caption; with PSP_USEHICON the tab shows hIcon.
  struct {
    DWORD dwFlags;
    LPCSTR pszTitle;
    HICON hIcon;
  } m_psp{0, nullptr, nullptr};
};

class AFX_EXT_CLASS CPropertySheet : public CWnd {
  DECLARE_DYNAMIC(CPropertySheet)
 public:
  CPropertySheet();
  explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  explicit CPropertySheet(LPCSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  ~CPropertySheet() override;
  void Construct(LPCSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);

  void AddPage(CPropertyPage* pPage);
  void RemovePage(CPropertyPage* pPage);
  void RemovePage(int nPage);
  int GetPageCount() const { return (int)m_pages.GetSize(); }
  CPropertyPage* GetPage(int nPage) const;
  int GetPageIndex(CPropertyPage* pPage) const;
  CPropertyPage* GetActivePage() const;
  int GetActiveIndex() const;
  // Leaves the current page (its OnKillActive may refuse) and shows another.
  BOOL SetActivePage(int nPage);
  BOOL SetActivePage(CPropertyPage* pPage) { return SetActivePage(GetPageIndex(pPage)); }
  CTabCtrl* GetTabControl() const;
  void SetTitle(LPCSTR lpszText, UINT nStyle = 0);
  void SetWizardMode() { m_psh.dwFlags |= PSH_WIZARD; }
  BOOL IsWizard() const { return (m_psh.dwFlags & PSH_WIZARD) != 0; }
  void SetWizardButtons(DWORD dwFlags) { m_dwWizButtons = dwFlags; }
  void EnableStackedTabs(BOOL) {}
  void SetFinishText(LPCSTR) {}
  // OK, Apply, Cancel, Back, Next, Finish as a click on the button would.
  BOOL PressButton(int nButton);
  void EndDialog(int nEndID);

  virtual INT_PTR DoModal();
  virtual BOOL Create(CWnd* pParentWnd = nullptr, DWORD dwStyle = (DWORD)-1, DWORD dwExStyle = 0);
  virtual BOOL OnInitDialog();
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // WM_COMMANDHELP: the help on the page shown.
  virtual LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
  INT_PTR GetModalResult() const { return m_nModalResult; }
  BOOL IsModal() const { return m_bModal; }

  struct {
    DWORD dwFlags;
    UINT nStartPage;
  } m_psh{0, 0};
  CString m_strCaption;
  CWnd* m_pParentWnd = nullptr;
  CPtrArray m_pages;
  DWORD m_dwWizButtons = 0;

 protected:
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL CreateSheetWindow(CWnd* pParentWnd, BOOL bModal);
  BOOL CreatePage(CPropertyPage* pPage);
  BOOL Apply();
  // The tab text and image of a page: its own title and icon when it has them.
  void InsertTab(int nPage);
  CTabCtrl m_tab;
  CImageList* m_pTabImages = nullptr;  // the pages' icons, built with the window
  int m_nActive = -1;
  BOOL m_bModal = FALSE;
  INT_PTR m_nModalResult = -1;
};
