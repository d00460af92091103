// The file versions dialog of the viewer and the viewer control.
#include <FileVersionDlg.h>
#include <afxdlgs.h>
#include <afxrescode.h>
#include <appkit.h>
#include <baseio.h>
#include <fileutils.h>
#include <uilang.h>
#include <viewcore/dllutil.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

// The program, then its libraries, as installed side by side.
const char kProgramFile[] = "nyxwin";
const char* const kLibraryFiles[] = {"libNyxTree.so",   "libthumb.so",    "libdwgacc.so",  "libregmodule.so",
                                     "libtxtextract.so", "librtfconv.so",  "libentlister.so", "libcloudent.so",
                                     "libversig.so",     "plg_*.dll"};

// The template is registered once per process, however many dialogs are created. The constructor
// calls this, so the template is there before the dialog can be shown.
void RegisterTemplate() {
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
  });
}

// Tells names that stand for a set of files from names of a single file, which can be tested for
// existence.
bool HasPattern(const CString& name) { return name.Find('*') >= 0 || name.Find('?') >= 0; }

}  // namespace

BEGIN_MESSAGE_MAP(CFileVersionDlg, CDialog)
  ON_BN_CLICKED(IDC_VERSIONS_EXPORT, &CFileVersionDlg::OnExport)
END_MESSAGE_MAP()

CFileVersionDlg::CFileVersionDlg(CWnd* parent, BOOL withProgram)
    : CDialog(IDD_ABOUT_VERSIONS, parent), m_bWithProgram(withProgram) {
  RegisterTemplate();
}

// Appends to files without clearing it: the program if asked for, then the libraries, then the
// extra names from the profile. The result is the address of the argument, so the caller must not
// delete it. Names are joined to the folder with no separator, so the folder has to end with one.
CStringArray* CFileVersionDlg::BuildFileList(CStringArray& files, BOOL withProgram) {
  char folder[MAX_PATH] = {};
  PANGetLibDir(folder);
  CString dir = folder;
  std::vector<const char*> names;
  if (withProgram) names.push_back(kProgramFile);
  names.insert(names.end(), std::begin(kLibraryFiles), std::end(kLibraryFiles));
  for (const char* name : names) {
    CString path = dir + name;
    // A single file that is not there is dropped. A pattern goes in untested, because the test
    // would look for a file literally called "plg_*.dll".
    if (HasPattern(name) || direct_f(path) == 1) files.Add(path);
  }
  CStringArray extra;
  CStringUtils::SplitString(CProfileUtils::GetProfileStringA("Version", "ExtraLibraries", ""), ";", extra);
  // Extra names are not tested for existence. Empty parts are skipped, so "a.so;;b.so" adds two
  // paths; otherwise the bare folder would be listed as a file.
  for (int i = 0; i < extra.GetSize(); ++i)
    if (!extra[i].IsEmpty()) files.Add(dir + extra[i]);
  return &files;
}

BOOL CFileVersionDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_ABOUT_VERSIONS);
  // m_list has no window until this call, so it must come before every other use of the list.
  m_list.SubclassDlgItem(IDC_VERSIONS_LIST, this);
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  CRect client;
  m_list.GetClientRect(&client);
  // One percent of the width, rounded down. A client width of 400 gives 4, so the columns take
  // 200, 92 and 92 and leave 16 pixels free.
  int u = client.Width() / 100;
  m_list.InsertColumn(0, CTranslationUtils::sTranslate("IDS_ABOUTVER_FILENAME", "Filename"), LVCFMT_LEFT, 50 * u);
  m_list.InsertColumn(1, CTranslationUtils::sTranslate("IDS_ABOUTVER_VERSION", "Version"), LVCFMT_LEFT, 23 * u);
  m_list.InsertColumn(2, CTranslationUtils::sTranslate("IDS_ABOUTVER_DATE", "Build Date"), LVCFMT_LEFT, 23 * u);

  CStringArray names;
  BuildFileList(names, m_bWithProgram);
  std::vector<std::string> files;
  for (int i = 0; i < names.GetSize(); ++i) files.emplace_back(LPCSTR(names[i]));
  std::vector<std::string> texts;
  if (CDllUtil::GetDllFileVersionInfo(
          files, {CDllUtil::FVI_FILENAME, CDllUtil::FVI_FILEVERSION, CDllUtil::FVI_BUILDDATE}, texts)) {
    // The texts form one flat sequence, three to a file in the order of the fields requested. Six
    // texts give rows starting at 0 and 3; an incomplete last group is left out.
    for (size_t i = 0; i + 2 < texts.size(); i += 3) {
      int row = m_list.InsertItem(m_list.GetItemCount(), texts[i].c_str());
      m_list.SetItemText(row, 1, texts[i + 1].c_str());
      m_list.SetItemText(row, 2, texts[i + 2].c_str());
    }
  }
  return TRUE;
}

// Writes what the list shows, one line a row with the columns separated by blanks, so the list
// must already be filled.
BOOL CFileVersionDlg::ExportTo(LPCSTR path) {
  std::string text;
  for (int i = 0; i < m_list.GetItemCount(); ++i)
    text += std::string(m_list.GetItemText(i, 0)) + " " + std::string(m_list.GetItemText(i, 1)) + " " +
            std::string(m_list.GetItemText(i, 2)) + "\n";
  // Written beside the chosen file and renamed over it: a failed export
  // leaves a file that was there as it was.
  return CFileUtils::WriteFileReplacing(path, text);
}

void CFileVersionDlg::OnExport() {
  CFileDialog dialog(FALSE, "txt", "fverinfo.txt", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_EXPLORER,
                     "Text Files (*.txt)|*.txt||", this);
  dialog.m_ofn.lpstrTitle = "Export...";
  if (dialog.DoModal() != IDOK) return;
  ExportTo(dialog.GetPathName());
}
