// The conversion dialog. Its save mode: the document shown in an engine
// control (a conversion or scan result held in a temporary file) is saved
// under a name the user chooses. Its conversion form keeps what the view
// hands it (page range, overlays, markup window and names); the person's
// choice (the output path) comes from a responder until the conversion
// pages exist.
#pragma once

#include <afxwin.h>
#include <ctlbase.h>

#include <string>
#include <vector>

class CDOLVControl;

#define CVTDLG_MODE_SAVE 102

class CCvtDlg : public CWnd {
 public:
  CCvtDlg(CWnd* parent, CDOLVControl* control, int mode);
  CCvtDlg(CWnd* parent, HWND control, const tagPAN_Rect* pageRange, CObject* overlays, HWND markupWindow,
          std::vector<std::string> markups, BYTE quiet, UINT resource);
  // IDOK when the document was saved or converted; IDCANCEL when the user
  // cancelled or the save failed (the shown file is then left alone).
  virtual INT_PTR DoModal();
  const CString& GetSavedPath() const { return m_strSaved; }
  const CString& GetOutputPath() const { return m_strOutput; }

  HWND m_hControl = nullptr;
  tagPAN_Rect m_pageRange{};
  CObject* m_pOverlays = nullptr;
  HWND m_hMarkupWindow = nullptr;
  std::vector<std::string> m_markups;
  BYTE m_bQuiet = 0;
  UINT m_nResource = 0;
  CString m_strOutput;  // set by the person's answer

 private:
  CWnd* m_pParent;
  CDOLVControl* m_pControl;
  int m_nMode;
  bool m_bConversion = false;
  CString m_strSaved;
};
