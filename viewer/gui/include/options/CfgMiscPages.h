// Option pages for measurement units and digits, the engine's base font and
// the streaming-metafile cache.
#pragma once

#include <afxdlgs.h>
#include <afxgdi.h>

// Declares three property pages whose public members hold the values being edited, with
// DoDataExchange as the hook that moves them to and from the controls. The font page starts from a
// LOGFONTA passed to its constructor and hands its current one back through GetFontDescription.
// The metafile page groups its switch handlers with ApplyEnabling.
class IPanConvertView;

class CCfgMeasureDlg : public CPropertyPage {
 public:
  explicit CCfgMeasureDlg(IPanConvertView* view = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;

  int m_nDigits = 6;
  int m_nFileUnits = 1;
  int m_nUnits = 1;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

class CCfgFontDlg : public CPropertyPage {
 public:
  // The engine's base font; without one the desktop's current font.
  explicit CCfgFontDlg(const LOGFONTA* font = nullptr);
  ~CCfgFontDlg() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  // The reference points into the page, so a caller that needs the font after the page is gone
  // must copy it.
  const LOGFONTA& GetFontDescription() const { return m_lf; }

  CString m_strFace;
  CString m_strStyle;
  CString m_strSize;
  int m_bStrikeOut = 0;
  int m_bUnderline = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnFontChanged();
  DECLARE_MESSAGE_MAP()

  void MakeFont();
  // Its destructor deletes the GDI font.
  CFont m_font;
  LOGFONTA m_lf{};
  int m_nLogPixelsY = 96;
};

class CCfgMetafileDlg : public CPropertyPage {
 public:
  CCfgMetafileDlg(IPanConvertView* view = nullptr, int number = 0);
  BOOL OnInitDialog() override;
  void OnOK() override;

  int m_bEnabled = 0;
  CString m_strFolder;
  int m_bWriteEnabled = 1;
  int m_bControlSize = 0;
  int m_nControlSize = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnEnable();
  afx_msg void OnWriteEnable();
  afx_msg void OnControlSize();
  afx_msg void OnBrowse();
  DECLARE_MESSAGE_MAP()

  bool Browse();
  void ApplyEnabling();
  int m_nNumber;
};
