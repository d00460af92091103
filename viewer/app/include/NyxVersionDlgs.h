// The Help menu's file versions dialog (version and build date of the
// program and its libraries, exportable as text) and the language change
// dialog (the translation used from the next start).
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include <vector>

struct TranslationFileInfo;

#define IDD_ABOUT_VERSIONS 174
#define IDD_LANGUAGE_CHANGE 178
#define IDC_VERSIONS_LIST 3064
#define IDC_VERSIONS_EXPORT 3065
#define IDC_LANGUAGE_CURRENT 7345
#define IDC_LANGUAGE_LIST 3080

// The Help menu's commands that open them.
#define ID_HELP_FILEVERSIONS 32412
#define ID_HELP_CHANGELANGUAGE 32413

class CFileVersionDlg : public CDialog {
 public:
  explicit CFileVersionDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  afx_msg void OnExport();
  // The files asked about: the program and its libraries in the program's
  // folder (those that exist; patterns as they stand), then the profile's
  // [Version] ExtraLibraries.
  static CStringArray* BuildFileList(CStringArray& files);
  // Writes the rows as "name version date" lines; false when the file
  // cannot be created.
  BOOL ExportTo(LPCSTR path);

  CListCtrl m_list;

 protected:
  DECLARE_MESSAGE_MAP()
};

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
