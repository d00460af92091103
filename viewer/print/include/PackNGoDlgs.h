// The pack-and-go sheet: the basic page (resources, markups with their
// passwords, package password, save and mail), the advanced page (expiry,
// native file or streaming metafile, rendition), the TIFF options and the
// password dialog. The choices of the last run are kept in [SorvanoMobile].
#pragma once

#include <PackNGo.h>
#include <afxcmn.h>
#include <afxdlgs.h>
#include <afxdtctl.h>
#include <sftctl.h>
#include <trapropsheet.h>

#include <ctime>
#include <list>
#include <vector>

class CPackNGoManager;
class CPacknGoCreatePSDlg;

class CPngPasswordDlg : public CDialog {
 public:
  enum { IDD = 268 };
  explicit CPngPasswordDlg(CWnd* parent = nullptr);
  CString GetPassword() const { return m_strPassword; }
  BOOL OnInitDialog() override;
  void OnOK() override;
  CString m_strPassword, m_strConfirm;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

struct CPngTiffSubFormat {
  CString name;
  std::vector<int16_t> colorDepths;
};

class CTiffOptionsDlg : public CDialog {
 public:
  enum { IDD = 101 };
  CTiffOptionsDlg(HWND engine, CWnd* parent);
  void LoadDefaults();
  bool GetOptions(CPNGTiffOptions& options) const;
  BOOL OnInitDialog() override;
  void OnOK() override;
  int GetSubFormatCount() const { return (int)m_subFormats.size(); }

 protected:
  void FillColorDepths();
  afx_msg void OnSubFormatChange();
  DECLARE_MESSAGE_MAP()

 private:
  HWND m_hEngine;
  std::vector<CPngTiffSubFormat> m_subFormats;
  bool m_bLoaded = false;
  CPNGTiffOptions m_options{0, 0, 640, 480};
};

class CPacknGoBasicDlg : public CPropertyPage {
 public:
  enum { IDD = 266 };
  CPacknGoBasicDlg(CPacknGoCreatePSDlg* sheet, CPackNGoManager* manager);
  bool ApplyToRequest(CPackNGoRequest& request);
  BOOL OnInitDialog() override;

  // The markup list's cells: column 0 include, 1 password, 2 name. A click
  // on a cell's check and on a column header.
  void OnMarkupCellClick(int row, int column);
  void OnMarkupHeaderClick(int column);
  // The tree grid of the markups (over the placeholder 7366).
  CSftCtl& GetMarkupGrid() { return m_markups; }
  int MarkupIncluded(int row) const;
  int MarkupHasPassword(int row) const;
  void OnSaveAs();
  void OnEmail();

  CString m_strOutputPath, m_strBaseFile, m_strPassword;
  int m_nPasswordProtected = 0, m_nSaveAs = 1, m_nEmail = 0;
  std::list<CPNGResourceRow> m_resourceRows;
  std::list<CPNGMarkupRow> m_markupRows;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  // The grid's clicks: a cell of the caret row under the cursor, a header.
  afx_msg void OnMarkupGridClick();
  afx_msg void OnMarkupGridHeaderClick();
  afx_msg void OnPasswordProtected();
  afx_msg void OnBrowse();
  afx_msg void OnOutputChange();
  afx_msg void OnMarkupPassword();
  DECLARE_MESSAGE_MAP()

 private:
  void EnableOutput(BOOL enable);
  CPNGMarkupRow* MarkupRow(int row);
  void ShowMarkupRow(int row);
  CPacknGoCreatePSDlg* m_pSheet;
  CPackNGoManager* m_pManager;
  void ShowIncludeHeader();
  CListCtrl m_resources;
  CSftCtl m_markups;
  // The include column's header pictures: every markup included (1575), none (1576).
  CBitmap m_allIncluded, m_noneIncluded;
  bool m_bAllIncluded = true;  // the include header shows 1575
  std::vector<int> m_markupPassword;  // the password check of each row
};

class CPacknGoAdvDlg : public CPropertyPage {
 public:
  enum { IDD = 267 };
  CPacknGoAdvDlg(CPacknGoCreatePSDlg* sheet, CPackNGoManager* manager);
  ~CPacknGoAdvDlg() override;
  // False (with a message) when the expiry lies before today.
  bool ApplyToRequest(CPackNGoRequest& request);
  BOOL OnInitDialog() override;
  // The expiry picker's time.
  void SetExpiryTime(time_t t);
  time_t GetExpiryTime();
  CDateTimeCtrl& GetExpiryPicker() { return m_picker; }
  CTiffOptionsDlg* GetTiffDialog() const { return m_pTiffDialog; }

  int m_nExpirySet = 0;
  CPNGTiffOptions m_tiffOptions{};

 protected:
  afx_msg void OnExpiry();
  afx_msg void OnRendition();
  afx_msg void OnTiffOptions();
  DECLARE_MESSAGE_MAP()

 private:
  CPacknGoCreatePSDlg* m_pSheet;
  CPackNGoManager* m_pManager;
  CTiffOptionsDlg* m_pTiffDialog = nullptr;
  CDateTimeCtrl m_picker;
};

class CPacknGoCreatePSDlg : public CTranslatablePropSheet {
 public:
  CPacknGoCreatePSDlg(LPCSTR title, CWnd* parent, CPackNGoManager* manager, UINT firstPage = 0);
  ~CPacknGoCreatePSDlg() override;
  void UpdateOkButton();
  BOOL OnInitDialog() override;
  virtual void ApplyPages();
  CPackNGoRequest& GetRequest() { return *m_pRequest; }
  CPacknGoBasicDlg* GetBasicPage() const { return m_pBasic; }
  CPacknGoAdvDlg* GetAdvancedPage() const { return m_pAdvanced; }

 protected:
  afx_msg void OnOK();
  DECLARE_MESSAGE_MAP()

 private:
  CPackNGoRequest* m_pRequest;
  CPacknGoBasicDlg* m_pBasic;
  CPacknGoAdvDlg* m_pAdvanced;
};
