// The Help menu's language change dialog (the translation used from the
// next start), with the file versions dialog it shares with the control.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>
#include <FileVersionDlg.h>

#include <vector>

struct TranslationFileInfo;

#define IDD_LANGUAGE_CHANGE 178
#define IDC_LANGUAGE_CURRENT 7345
#define IDC_LANGUAGE_LIST 3080

// The Help menu's commands that open them.
#define ID_HELP_FILEVERSIONS 32412
#define ID_HELP_CHANGELANGUAGE 32413

class CLangChangeDlg : public CDialog {
 public:
  // translations: the installed translations; null takes the application's.
  explicit CLangChangeDlg(CWnd* parent = nullptr, const std::vector<TranslationFileInfo>* translations = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;
  // The translated name of a language code ("LANG_DE"), or of the default
  // language for an empty code.
  static CString GetLanguageName(LPCSTR code);
  // The code of the translation file the profile names; empty for the
  // default language.
  static CString GetCurrentCode();

 private:
  const std::vector<TranslationFileInfo>* Translations() const;
  const std::vector<TranslationFileInfo>* m_pTranslations;
};
