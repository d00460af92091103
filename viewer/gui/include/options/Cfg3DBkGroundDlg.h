// The 3D background page of the options sheet: plain, directional or radial
// gradient, the background images, and the codecs of their two profile keys.
#pragma once

#include <afxcmn.h>
#include <afxdlgs.h>

#include <vector>

class IPanConvertView;

// A push button that paints one gradient preview.
class CBgGradientPreview : public CButton {
 public:
  int m_nStyle = 0;  // 0 to 18

 protected:
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()
};

// Edits one background image entry.
class CBGImageDlg : public CDialog {
 public:
  CBGImageDlg(CWnd* pParent = nullptr);
  CBGImageDlg(LPCSTR path, int stretch, int position, CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;

  CString m_strPath;
  int m_nStretch = 0;
  int m_nPosition = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnBrowse();
  afx_msg void OnPathChanged();
  DECLARE_MESSAGE_MAP()
};

class CCfg3DBkGroundDlg : public CPropertyPage {
 public:
  struct BkGroundImg {
    CString path;
    int stretch = 0;   // 0 to 3
    int position = 0;  // 0 to 8
    bool missing = false;  // the file was not found when the key was read
  };

  explicit CCfg3DBkGroundDlg(IPanConvertView* view = nullptr);
  ~CCfg3DBkGroundDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;

  // "BkType": kind 0 plain, 1 directional, 2 radial and the preview position.
  static void ReadBkType(const CString& text, int& kind, int& position);
  static CString ComposeBkType(int kind, int position);
  // "BkImages": entries "path,POSITION,STRETCH;". Paths holding a separator
  // or a quote are written in double quotes (a quote doubled). Entries whose
  // file is missing are kept and marked; the text from the first entry with
  // an unknown name on is kept unread in tail and written back after the
  // entries.
  static void ReadBkImages(const CString& text, std::vector<BkGroundImg>& entries, CString& tail);
  static CString ComposeBkImages(const std::vector<BkGroundImg>& entries, const CString& tail);

  int m_nGradientKind = 0;
  int m_nPosition = 0;
  CBgGradientPreview m_previews[9];
  std::vector<BkGroundImg> m_images;
  CString m_strUnreadImages;
  BYTE m_bBackgroundChanged = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnKindPlain();
  afx_msg void OnKindDirectional();
  afx_msg void OnKindRadial();
  afx_msg void OnPreview(UINT nID);
  afx_msg void OnAdd();
  afx_msg void OnEdit();
  afx_msg void OnRemove();
  afx_msg void OnMoveUp();
  afx_msg void OnMoveDown();
  afx_msg void OnListClick(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

  CString ItemText(const BkGroundImg& entry) const;
  void FillList();
  void UpdateButtons();
  void Swap(int a, int b);
  void RepaintPreviews();
  CListCtrl m_list;
};
