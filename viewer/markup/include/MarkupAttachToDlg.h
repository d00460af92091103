// The modeless 3D attach-to dialog of the markup view.
#pragma once
#include <afxwin.h>

#define IDD_MARKUP_ATTACHTO 4501

class IPanMrkView;

class CMrkAttachToDlg : public CDialog {
 public:
  CMrkAttachToDlg(CWnd* parent, IPanMrkView* callback);
  // Enables exactly the allowed choices (a set of mode bits), moves the mode
  // to an allowed one, shows the dialog only when there is a choice and
  // passes the mode on; the number of allowed modes.
  int SetAllowedModes(int allowed);
  int GetMode() const { return m_nMode; }
  int GetAllowedModes() const { return m_nAllowed; }
  // Keeps the mode in the profile ([3D Markup Options] ATTACHTO).
  void WriteMode() const;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnChoice(UINT id);
  DECLARE_MESSAGE_MAP()

 private:
  IPanMrkView* m_pCallback;
  int m_nMode = 1;
  int m_nAllowed = 0;
};
