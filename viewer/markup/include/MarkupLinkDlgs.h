// The dialogs of markup hyperlinks and notes: defining a link or an
// attachment, the link history, the list of links, the choice among several
// links, and the note printing options.
#pragma once

#include <NyxMarkupFile.h>
#include <afxwin.h>
#include <sftctl.h>
#include <viewcore/panfontdlg.h>

#include <string>
#include <vector>

#define IDD_HYPERLINK_ESTABLISH 202
#define IDD_HYPERLINK_HISTORY 518
#define IDD_HYPERLINK_LIST 519
#define IDD_HYPERLINK_MULTI 542
#define IDD_NOTE_PRINT_OPTIONS 547
#define IDC_LINK_DESCRIPTION 2043
#define IDC_LINK_NAME 2044
#define IDC_LINK_TYPE 2168
#define IDC_LINK_NAMELABEL 7358
#define IDC_LINK_TYPELABEL 7360
#define IDC_LINK_FIELD1 2174
#define IDC_LINK_FIELD2 2140
#define IDC_LINK_FIELD3 2141
#define IDC_LINK_FIELD4 2175
#define IDC_LINK_LABEL1 2170  // to 2173
#define IDC_LINK_BROWSE 1006
#define IDC_LINK_SETICON 2010
#define IDC_LINK_EMBED 2199
#define IDC_LINK_OPENINVIEWER 2204
#define IDC_HYPERLINK_HISTORYLIST 2065
#define IDC_HYPERLINK_JUMPTO 2002
#define IDC_HYPERLINK_GRID 2066
#define IDC_HYPERLINK_GRIDCTL 2067  // the grid placed on IDC_HYPERLINK_GRID
#define IDC_HYPERLINK_FIRE 2130
#define IDC_HYPERLINK_MULTILIST 2144
#define IDC_NOTEPRINT_LEFT 1058
#define IDC_NOTEPRINT_TOP 1060
#define IDC_NOTEPRINT_RIGHT 1059
#define IDC_NOTEPRINT_BOTTOM 1057
#define IDC_NOTEPRINT_UNITS 1045
#define IDC_NOTEPRINT_ONEPERPAGE 2164
#define IDC_NOTEPRINT_PRINTER 503
#define IDC_NOTEPRINT_FONT 505

// The link or attachment of a markup entity.
class CHyperEstablishDlg : public CDialog {
 public:
  CHyperEstablishDlg(BOOL setIconAllowed, CWnd* parent, BOOL fileLocked);
  // Link kind: 0 DDE, 1 library function, 2 program, 3 document, 4 script,
  // 5 attachment (the dialog is then in attachment mode).
  void SetLink(int kind, LPCSTR name, LPCSTR description, LPCSTR target, LPCSTR second, LPCSTR icon,
               BOOL openWithViewer);
  void GetLink(int& kind, BOOL& openWithViewer, CString& name, CString& description, CString& target,
               CString& second, CString& icon) const;

  CString m_strName, m_strDescription, m_strField[4], m_strIcon;
  // The document's file record: the document-management library offers its
  // browser and fetches an attachment in its context.
  const CObject* m_pDocRecord = nullptr;
  // After OK in attachment mode: the local copy of the attached file.
  CString m_strLocalCopy;
  int m_nType = 0;        // combo index
  int m_nStartType = 0;   // combo index of the given link
  BOOL m_bAttachment = FALSE;
  BOOL m_bOpenWithViewer = FALSE;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  afx_msg void OnTypeChange();
  afx_msg void OnBrowse();
  afx_msg void OnSetIcon();
  DECLARE_MESSAGE_MAP()

 private:
  void SplitIntoFields();
  void ShowFieldsOfType();
  // The data file of field 1: the document the library's browser chose
  // while the field still names it, else a plain file.
  CNyxMarkupFile DataFile() const;
  CNyxMarkupFile m_browsed;
  BOOL m_bBrowsed = FALSE;
  BOOL m_bSetIconAllowed;
  BOOL m_bFileLocked;
  CString m_strTarget, m_strSecond;  // as given
};

// The combo index of a link kind, and back (attachment mode: data file).
int LinkTypeIndexOf(int kind, BOOL& attachment);
int LinkKindOfTypeIndex(int index, BOOL attachment);

// The document's link history, newest first; the chosen index or -1.
class CHyperHistoryDlg : public CDialog {
 public:
  explicit CHyperHistoryDlg(CWnd* parent);
  std::vector<CString> m_entries;  // display texts, newest first
  int m_nIndex = -1;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnJumpTo();
  DECLARE_MESSAGE_MAP()
};

// One row of the link list.
struct HyperlinkRow {
  int nMarkup = 0;
  int nEntity = 0;
  CString strMarkup, strLink, strLayer;
  int bLayerShown = 1;
};

// The links of the open markups; DoModal answers IDC_HYPERLINK_FIRE with
// the chosen row in m_nChosen.
class CHyperListDlg : public CDialog {
 public:
  explicit CHyperListDlg(CWnd* parent);
  std::vector<HyperlinkRow> m_rows;
  int m_nChosen = -1;
  // Markup, link, layer and layer state, one row a link.
  CSftCtl& GetGrid() { return m_grid; }

 protected:
  BOOL OnInitDialog() override;
  afx_msg void OnFire();
  DECLARE_MESSAGE_MAP()

 private:
  CSftCtl m_grid;
};

// The choice among several links of one entity.
class CMultiHyperlinkDlg : public CDialog {
 public:
  explicit CMultiHyperlinkDlg(CWnd* parent);
  CStringList m_texts;  // moved into the list when the dialog opens
  int m_nChosen = 0;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  DECLARE_MESSAGE_MAP()
};

// The page margins, unit, font and layout of printed notes, kept in the
// section "NyxPrintNotes" of an INI file.
class CNotePrintOptions : public CDialog {
 public:
  CNotePrintOptions(LPCSTR iniPath, CPrintDialog* printDialog, CWnd* parent);
  int m_nUnits = 0;  // 0 inches, 1 millimetres
  double m_dMargin[4] = {0.25, 0.25, 0.25, 0.25};  // left, top, right, bottom
  BOOL m_bOnePerPage = FALSE;
  LOGFONTA m_font{};
  BOOL m_bDefaultPrinter = TRUE;

  // Reads and writes the settings of the INI file.
  void ReadSettings();
  void WriteSettings() const;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  afx_msg void OnUnitsChange();
  afx_msg void OnPrinter();
  afx_msg void OnFont();
  DECLARE_MESSAGE_MAP()

 private:
  CString m_strIni;
  CPrintDialog* m_pPrintDialog;
  // Screen fonts with effects; the Font button adds the printer's.
  CPanFontDialog m_fontDialog;
};
