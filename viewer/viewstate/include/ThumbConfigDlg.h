// The thumbnail options dialog: image size (32, 64, 128 or a size of the
// user's), file details and spacing, kept in the profile's [Thumbnails].
#pragma once

#include <afxwin.h>

#define IDD_THUMB_CONFIG 314
#define IDC_THUMB_SIZE32 3011
#define IDC_THUMB_SIZE64 3012
#define IDC_THUMB_SIZE128 3013
#define IDC_THUMB_SIZECUSTOM 3014
#define IDC_THUMB_DETAILS_NONE 3015
#define IDC_THUMB_DETAILS_PARTIAL 3016
#define IDC_THUMB_DETAILS_FULL 3017
#define IDC_THUMB_SIZE 3018
#define IDC_THUMB_SPACING 3019

class CThumbConfigDlg : public CDialog {
 public:
  explicit CThumbConfigDlg(CWnd* parent = nullptr);
  // Reads [Thumbnails] ImageSize, Details and Spacing within their ranges.
  void LoadSettings();
  // Writes the choice: 32, 64 or 128, or the user's size; details; spacing.
  void SaveSettings();
  // Hands size, details and spacing to a thumbnail control.
  void Apply(HWND thumb) const;

  int m_nSizeChoice = 1;  // 0 = 32, 1 = 64, 2 = 128, 3 = the user's size
  int m_nDetails = 1;     // 0 none, 1 partial, 2 full file details
  int m_nSize = 64;
  int m_nSpacing = 10;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnSize32() { PresetSize(0); }
  afx_msg void OnSize64() { PresetSize(1); }
  afx_msg void OnSize128() { PresetSize(2); }
  afx_msg void OnSizeCustom();
  afx_msg void OnSizeFocus();
  DECLARE_MESSAGE_MAP()

 private:
  void PresetSize(int choice);
};
