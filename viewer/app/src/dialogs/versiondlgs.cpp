// The language change dialog of the Help menu.
#include <NyxApp.h>
#include <NyxVersionDlgs.h>
#include <afxdlgs.h>
#include <afxrescode.h>
#include <appkit.h>
#include <baseio.h>
#include <uilang.h>
#include <viewcore/dllutil.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr int kDefaultLanguage = 255;
constexpr int kMostTranslations = 255;

void RegisterTemplates() {
  static std::once_flag once;
  std::call_once(once, [] {
    CDialogTemplateDesc l;
    l.caption = "D_LANGUAGE_DLG_TITLE";
    l.cx = 300;
    l.cy = 140;
    l.items = {{"Static", "CURRENT_LANGUAGE_", 7344, SS_LEFT, 8, 10, 120, 16},
               {"Edit", "", IDC_LANGUAGE_CURRENT, WS_BORDER | ES_READONLY | ES_AUTOHSCROLL, 132, 8, 160, 20},
               {"Static", "D_CHOSE_NEW_LANG", 7346, SS_LEFT, 8, 40, 120, 16},
               {"ComboBox", "", IDC_LANGUAGE_LIST, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP, 132, 38, 160,
                120},
               {"Button", "D_OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 132, 104, 76, 24},
               {"Button", "D_CANCEL", IDCANCEL, WS_TABSTOP, 216, 104, 76, 24}};
    AfxRegisterDialogTemplate(IDD_LANGUAGE_CHANGE, l);
  });
}

}  // namespace

// ---- language change ----------------------------------------------------------------------

CLangChangeDlg::CLangChangeDlg(CWnd* parent, const std::vector<TranslationFileInfo>* translations)
    : CDialog(IDD_LANGUAGE_CHANGE, parent), m_pTranslations(translations) {
  RegisterTemplates();
}

const std::vector<TranslationFileInfo>* CLangChangeDlg::Translations() const {
  if (m_pTranslations) return m_pTranslations;
  CNyxApp* app = NyxGetApp();
  return app ? &app->GetTranslationFiles() : nullptr;
}

CString CLangChangeDlg::GetLanguageName(LPCSTR code) {
  CString key = code && *code ? CString("LANG_") + code : CString("LANG_DEFAULT");
  key.MakeUpper();
  return CTranslationUtils::sTranslate(key);
}

CString CLangChangeDlg::GetCurrentCode() {
  CString code = CProfileUtils::GetProfileStringA("Options", "TRA_NAME", "").Left(2);
  code.MakeLower();
  return code;
}

BOOL CLangChangeDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_LANGUAGE_CHANGE);
  CString current = GetCurrentCode();
  SetDlgItemText(IDC_LANGUAGE_CURRENT, GetLanguageName(current));
  auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_LANGUAGE_LIST));
  if (!list) return TRUE;
  if (!current.IsEmpty()) {
    int item = list->AddString(GetLanguageName(""));
    list->SetItemData(item, kDefaultLanguage);
  }
  const std::vector<TranslationFileInfo>* translations = Translations();
  if (!translations) return TRUE;
  for (int i = 0; i < int(translations->size()) && i < kMostTranslations; ++i) {
    const TranslationFileInfo& t = (*translations)[size_t(i)];
    if (t.fileName.Left(2) == current) continue;
    CString text;
    text.Format("%s (%s)", LPCSTR(t.text1), LPCSTR(t.text2));
    int item = list->AddString(text);
    list->SetItemData(item, DWORD_PTR(i));
  }
  return TRUE;
}

void CLangChangeDlg::OnOK() {
  auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_LANGUAGE_LIST));
  int selected = list ? list->GetCurSel() : CB_ERR;
  if (selected != CB_ERR) {
    DWORD_PTR data = list->GetItemData(selected);
    const std::vector<TranslationFileInfo>* translations = Translations();
    bool written = true;
    if (data == kDefaultLanguage)
      CProfileUtils::WriteProfileStringA("Options", "TRA_NAME", nullptr);
    else if (translations && data < translations->size())
      CProfileUtils::WriteProfileStringA("Options", "TRA_NAME", (*translations)[data].fileName);
    else
      written = false;
    if (written) AfxMessageBox(CTranslationUtils::sTranslate("LANG_CHANGE_WARNING"), MB_OK);
  }
  CDialog::OnOK();
}
