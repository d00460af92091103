// Small option dialogs of the viewer: the clipboard formats a copy makes
// per kind of document (kept for the run), the mail options and the
// toolbar options (in the profile), and the content-number prompt.
#pragma once

#include <afxwin.h>

#define IDD_OPTIONS_CLIPBOARD 49
#define IDD_OPTIONS_MAIL 50
#define IDD_TOOLBARS 127
#define IDD_VIEW_CONTENTNO 32110

class CClipBoardOptDlg : public CDialog {
 public:
  explicit CClipBoardOptDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  // The engine's clipboard format bits for a file type (1 raster, 2 vector,
  // 3 database, 4 spreadsheet, 5 text document); 0 for another type.
  DWORD GetFormats(int fileType) const;

  int m_bRasterDib = 1;
  int m_bRasterBitmap = 1;
  int m_bRasterPalette = 0;
  int m_bRasterMetafile = 1;
  int m_bVectorDib = 1;
  int m_bVectorBitmap = 1;
  int m_bVectorPalette = 0;
  int m_bVectorMetafile = 1;
  int m_bDocText = 1;
  int m_bDocRtf = 1;
  int m_bDbText = 1;
  int m_bDbRtf = 1;
  int m_bDbInclude = 1;
  int m_bSpsText = 1;
  int m_bSpsRtf = 1;
  int m_bSpsInclude = 1;
};

class CMailOptionsDlg : public CDialog {
 public:
  explicit CMailOptionsDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;

  CString m_strMailSystem;
  int m_nDocumentOption = -1;  // 0 message only, 1 with a link, 2 with the document
};

class CShowToolbarsDlg : public CDialog {
 public:
  explicit CShowToolbarsDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;
  bool IsLargeButtons() const { return m_nButtonSize > 0; }

  int m_bViewMain = 0;
  int m_bCompareMain = 0;
  int m_bMarkupMain = 0;
  int m_bMarkupEntities = 0;
  int m_bThumbnailMain = 0;
  int m_bMarkupProperties = 0;
  int m_bPdfMain = 0;
  int m_nButtonSize = -1;  // 0 small, 1 large, -1 none chosen yet
};

class CContentNumberDlg : public CDialog {
 public:
  CContentNumberDlg(CWnd* parent, int number);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  int m_nContentNumber;
};
