// Form settings kept in the profile: the values of a dialog's registered
// controls (check states of buttons, selected index of combo boxes, numbers
// of other controls) stored as one profile string.
#pragma once

#include <afxwin.h>

#include <utility>
#include <vector>

class AFX_EXT_CLASS CSettingUtils {
 public:
  // A control whose value is kept, with the value it takes when the
  // profile holds none.
  void RegisterIntValue(UINT id, int defaultValue);
  // An edit whose text is kept (a text without spaces, such as a number),
  // with the text it takes when the profile holds none.
  void RegisterTextValue(UINT id, LPCSTR defaultText);
  // Sets every registered control of the form from the profile text
  // ("id=value" separated by spaces), or to its default. FALSE without a form.
  BOOL RestoreFormProfile(CWnd* form, LPCSTR section, LPCSTR key);
  // Writes the registered controls' values. FALSE without a form.
  BOOL SaveInProfile(CWnd* form, LPCSTR section, LPCSTR key);

 private:
  std::vector<std::pair<UINT, int>> m_values;
  std::vector<std::pair<UINT, CString>> m_texts;
};

// A bitmap push button with a tooltip text.
class AFX_EXT_CLASS CToolTipButton : public CButton {
 public:
  void SetToolTipText(LPCSTR text, BOOL activate) {
    m_strTip = text ? text : "";
    m_bTipActive = activate;
  }
  const CString& GetToolTipText() const { return m_strTip; }
  BOOL IsToolTipActive() const { return m_bTipActive; }

 private:
  CString m_strTip;
  BOOL m_bTipActive = FALSE;
};
