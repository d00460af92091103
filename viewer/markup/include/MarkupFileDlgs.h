// The markup file dialogs: save-as (extension and the five information
// fields), the save prompt for a changed markup, and the choice of markup
// files of the document's markup folder.
#pragma once

#include <afxwin.h>
#include <notelib.h>

#include <vector>

class CNyxMarkupControl;
class CNyxMarkupFile;
class CMarkupView;

#define IDD_MARKUP_INFO 525
#define IDD_MARKUP_SAVEAS 526
#define IDD_MARKUP_FILES 527
#define IDD_MARKUP_SAVE 528
#define IDD_MARKUP_NEWOROLD 529
#define IDD_MARKUP_CONSOLIDATE 531
#define IDD_MARKUP_SETACTIVE 532
#define IDC_MARKUP_SETACTIVE_COMBO 2099
#define IDC_CONSOLIDATE_OUTPUTID 2097
#define IDC_CONSOLIDATE_OUTPUTLABEL 2176
#define IDC_CONSOLIDATE_LIST 2096
#define IDC_CONSOLIDATE_SELECTALL 502
#define IDC_CONSOLIDATE_UNSELECTALL 504
#define IDC_CONSOLIDATE_CLOSE 2197
#define IDC_MARKUP_NEWMARKUP 2091
#define IDC_MARKUP_OLDMARKUP 2092
#define IDC_MARKUP_FOLDER 202
#define IDC_MARKUP_NEW 2008
#define IDC_MARKUP_NOTIFY 2009
#define IDC_MARKUP_IMPORT 2009
#define IDC_MARKUP_EXPORT 2010
#define IDC_MARKUP_EXTENSION 2053
#define IDC_MARKUP_INFO1 2056  // to 2060
#define IDC_MARKUP_INFOLABEL1 2084  // to 2088
#define IDC_MARKUP_CHANGED 2108
#define IDC_MARKUP_ASKSAVE 2109
#define IDC_MARKUP_FILELIST 2194
#define IDC_MARKUP_ACTIVEFILE 2195
#define IDC_MARKUP_FILELABEL 2196
#define IDC_MARKUP_NOSAVE 7

// User, department, company, location, telephone.
struct MarkupInfoFields {
  CString field[5];
};

class CMarkupSaveAsDlg : public CDialog {
 public:
  explicit CMarkupSaveAsDlg(CWnd* parentView);
  CString m_strExtension = "001";
  MarkupInfoFields m_info;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  afx_msg void OnExtensionKillFocus();
  afx_msg void OnExport();
  afx_msg void OnNotify();
  DECLARE_MESSAGE_MAP()
  CMarkupView* m_pView;
};

class CMarkupSaveDlg : public CDialog {
 public:
  CMarkupSaveDlg(CWnd* parent, BOOL cancelDisabled, const CString& markupName);
  BOOL m_bCancelDisabled;
  CString m_strMarkupName;

 protected:
  BOOL OnInitDialog() override;
  afx_msg void OnNoSave();
  afx_msg void OnNotify();
  DECLARE_MESSAGE_MAP()
};

class CRedFilesDlg : public CDialog {
 public:
  // docFile: the document's file record, owner of the records made here.
  CRedFilesDlg(CWnd* parent, CNyxMarkupControl* control, const CObject* docFile, const CString& dmsLibrary);
  ~CRedFilesDlg() override;

  // The chosen files, in order; the caller takes them (the list is emptied).
  std::vector<CNyxMarkupFile*> TakeChosenFiles();
  const std::vector<CNyxMarkupFile*>& GetChosenFiles() const { return m_chosen; }
  int m_nActive = 0;
  CString m_strActive;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnListSelChange();
  afx_msg void OnComboSelChange();
  afx_msg void OnNew();
  afx_msg void OnImport();
  DECLARE_MESSAGE_MAP()

 private:
  CNyxMarkupFile* MakeRecord(const CString& path) const;
  CNyxMarkupControl* m_pControl;
  const CObject* m_pDocFile;
  CString m_strDMSLibrary;
  std::vector<CNyxMarkupFile*> m_chosen;
  bool m_bAdded = false;
};

// New markup or existing ones: ends with IDC_MARKUP_NEWMARKUP,
// IDC_MARKUP_OLDMARKUP or IDCANCEL.
class CRedNewOrOldDlg : public CDialog {
 public:
  explicit CRedNewOrOldDlg(CWnd* parent);
  // The New button stays disabled (set before the dialog runs).
  void DisableNew() { m_bNewDisabled = TRUE; }
  BOOL m_bNewDisabled = FALSE;

 protected:
  BOOL OnInitDialog() override;
  afx_msg void OnNew();
  afx_msg void OnOld();
  DECLARE_MESSAGE_MAP()
};

// The open markup to make active.
class CMarkupSetActive : public CDialog {
 public:
  explicit CMarkupSetActive(CWnd* parentView);
  int m_nChosen = -1;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  DECLARE_MESSAGE_MAP()
  CMarkupView* m_pView;
};

// The five information fields of the active markup.
class CMarkupInfoDlg : public CDialog {
 public:
  explicit CMarkupInfoDlg(CWnd* parent);
  MarkupInfoFields m_info;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  DECLARE_MESSAGE_MAP()
};

// Layers of the visible markups merged into one new markup file.
class CMarkupConsolidateDlg : public CDialog {
 public:
  // presetOutput: the file to write (the output id is then not asked).
  CMarkupConsolidateDlg(CWnd* parentView, LPCSTR presetOutput);
  CString m_strOutputId;
  CString m_strPresetOutput;
  BOOL m_bCloseConsolidated;
  // One row per listed layer: the layer and the markup and layer it is.
  std::vector<MRK_CtlLayer> m_layers;
  std::vector<int> m_markupOfRow, m_layerOfRow;
  // The written file after IDOK.
  CString m_strOutput;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  afx_msg void OnSelectAll();
  afx_msg void OnUnselectAll();
  DECLARE_MESSAGE_MAP()
  CMarkupView* m_pView;
};

// Profile keys of the information fields.
void WriteMarkupInfoFields(const MarkupInfoFields& info);
class CMarkupControl;
// The five fields of the active markup's information text, and the text
// that holds them.
MarkupInfoFields ReadMarkupInfoFields(CMarkupControl* markup);
CString MarkupInfoText(const MarkupInfoFields& info);
