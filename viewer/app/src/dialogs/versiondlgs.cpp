// The file versions and language change dialogs of the Help menu.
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

// The program and its libraries, as installed side by side.
const char* const kInstalledFiles[] = {"nyxwin",          "libNyxTree.so",   "libthumb.so",
                                       "libdwgacc.so",    "libregmodule.so", "libtxtextract.so",
                                       "librtfconv.so",   "libentlister.so", "libcloudent.so",
                                       "libversig.so",    "plg_*.dll"};

void RegisterTemplates() {
  static std::once_flag once;
  std::call_once(once, [] {
    CDialogTemplateDesc v;
    v.caption = "D_ABOUTVERSIONS_CAPTION";
    v.cx = 420;
    v.cy = 260;
    v.items = {{WC_LISTVIEW, "", IDC_VERSIONS_LIST, WS_BORDER | WS_TABSTOP | LVS_REPORT, 8, 8, 404, 210},
               {"Button", "D_OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 252, 228, 76, 24},
               {"Button", "D_ABOUTVERSIONS_ABOUTVERSIONS_EXPORT", IDC_VERSIONS_EXPORT, WS_TABSTOP, 336, 228, 76, 24}};
    AfxRegisterDialogTemplate(IDD_ABOUT_VERSIONS, v);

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

bool HasPattern(const CString& name) { return name.Find('*') >= 0 || name.Find('?') >= 0; }

}  // namespace

// ---- file versions ------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CFileVersionDlg, CDialog)
  ON_BN_CLICKED(IDC_VERSIONS_EXPORT, &CFileVersionDlg::OnExport)
END_MESSAGE_MAP()

CFileVersionDlg::CFileVersionDlg(CWnd* parent) : CDialog(IDD_ABOUT_VERSIONS, parent) { RegisterTemplates(); }

CStringArray* CFileVersionDlg::BuildFileList(CStringArray& files) {
  char folder[MAX_PATH] = {};
  PANGetLibDir(folder);
  CString dir = folder;
  for (const char* name : kInstalledFiles) {
    CString path = dir + name;
    if (HasPattern(name) || direct_f(path) == 1) files.Add(path);
  }
  CStringArray extra;
  CStringUtils::SplitString(CProfileUtils::GetProfileStringA("Version", "ExtraLibraries", ""), ";", extra);
  for (int i = 0; i < extra.GetSize(); ++i)
    if (!extra[i].IsEmpty()) files.Add(dir + extra[i]);
  return &files;
}

BOOL CFileVersionDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_ABOUT_VERSIONS);
  m_list.SubclassDlgItem(IDC_VERSIONS_LIST, this);
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  CRect client;
  m_list.GetClientRect(&client);
  int u = client.Width() / 100;
  m_list.InsertColumn(0, CTranslationUtils::sTranslate("IDS_ABOUTVER_FILENAME", "Filename"), LVCFMT_LEFT, 50 * u);
  m_list.InsertColumn(1, CTranslationUtils::sTranslate("IDS_ABOUTVER_VERSION", "Version"), LVCFMT_LEFT, 23 * u);
  m_list.InsertColumn(2, CTranslationUtils::sTranslate("IDS_ABOUTVER_DATE", "Build Date"), LVCFMT_LEFT, 23 * u);

  CStringArray names;
  BuildFileList(names);
  std::vector<std::string> files;
  for (int i = 0; i < names.GetSize(); ++i) files.emplace_back(LPCSTR(names[i]));
  std::vector<std::string> texts;
  if (CDllUtil::GetDllFileVersionInfo(
          files, {CDllUtil::FVI_FILENAME, CDllUtil::FVI_FILEVERSION, CDllUtil::FVI_BUILDDATE}, texts)) {
    for (size_t i = 0; i + 2 < texts.size(); i += 3) {
      int row = m_list.InsertItem(m_list.GetItemCount(), texts[i].c_str());
      m_list.SetItemText(row, 1, texts[i + 1].c_str());
      m_list.SetItemText(row, 2, texts[i + 2].c_str());
    }
  }
  return TRUE;
}

BOOL CFileVersionDlg::ExportTo(LPCSTR path) {
  int file = 0;
  if (!PanOpenFile(path, &file, PAN_OPEN_CREATE_WRITE)) return FALSE;
  for (int i = 0; i < m_list.GetItemCount(); ++i)
    PanFPrintf(file, "%s %s %s\n", LPCSTR(m_list.GetItemText(i, 0)), LPCSTR(m_list.GetItemText(i, 1)),
               LPCSTR(m_list.GetItemText(i, 2)));
  PanCloseFile(file);
  return TRUE;
}

void CFileVersionDlg::OnExport() {
  CFileDialog dialog(FALSE, "txt", "fverinfo.txt", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_EXPLORER,
                     "Text Files (*.txt)|*.txt||", this);
  dialog.m_ofn.lpstrTitle = "Export...";
  if (dialog.DoModal() != IDOK) return;
  ExportTo(dialog.GetPathName());
}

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
